/*
 * Defines the text objects of both oscilloscopes, each tying a domain and a key to an English
 * default. The Shared constructor passes its domain on to every member, so its two instances offer
 * the same set of texts from separate domains; the remaining constants belong to one domain each.
 * All of them are built during static initialisation, whose order across source files C++ leaves
 * open. Static initialisers elsewhere may therefore bind references to these objects, as the scope
 * menu tables do, but must not read their texts.
 */
#include "scope/scopetexts.h"

namespace scopetext {

// Members are initialised in the order of their declaration in the header, whatever the order
// here; since each uses only d, none depends on another. A new shared text needs a member there
// and an entry here, and then exists in both domains at once. The keys are lookup names and not
// shown text, so changing one separates it from its translations, while the default can be
// reworded freely. In the menu labels "&" marks the access key: the image, data and comment items
// use I, D and A, which should stay distinct within one menu.
Shared::Shared(const wxString& d)
    : channel(d, wxS("channel"), wxS("Channel $1")),
      time(d, wxS("time"), wxS("Time")),
      channelOff(d, wxS("channelOff"), wxS("Off")),
      div(d, wxS("div"), wxS("div")),
      autoScale(d, wxS("autoScale"), wxS("Auto scaling")),
      tooltipShowChannel(d, wxS("tooltip.show channel"), wxS("Show channel")),
      titleSaveImage(d, wxS("title.save image"), wxS("Select image file")),
      start(d, wxS("&Start")),
      stop(d, wxS("&Stop")),
      reset(d, wxS("&Reset")),
      exportImage(d, wxS("export image"), wxS("Export &image file")),
      helpExportImage(d, wxS("help export image"), wxS("Export current diagram as image file")),
      exportData(d, wxS("export data"), wxS("Export &data file")),
      helpExportData(d, wxS("help export data"), wxS("Export current data")),
      addComment(d, wxS("add comment"), wxS("&Add comment")),
      helpAddComment(d, wxS("help add comment"), wxS("Add comment")),
      titleSaveData(d, wxS("title.save data"), wxS("Select data file")),
      timestamp(d, wxS("timestamp"), wxS("Timestamp")),
      messageAddComment(d, wxS("message.add comment"), wxS("Enter comment")),
      titleAddComment(d, wxS("title.add comment"), wxS("Add Comment")),
      messageNoSamples(d, wxS("message.no samples"), wxS("The recording holds no samples: no data file was written.")),
      helpChannelSelect(d, wxS("help.channel select"), wxS("Select signal for channel")),
      helpChannelScale(d, wxS("help.channel scale"), wxS("Set scale per grid for channel")),
      helpChannelPosition(d, wxS("help.channel position"), wxS("Set vertical position for channel")),
      helpTimeScale(d, wxS("help.time scale"), wxS("Set scale per grid for time axis")),
      helpTimePosition(d, wxS("help.time position"), wxS("Set horizontal position for start time")),
      helpSamplingDuration(d, wxS("help.sampling duration"), wxS("Set acquisition (memory) length of time")),
      helpSamplingInterval(d, wxS("help.sampling interval"), wxS("Set time interval between two samples")),
      helpRollMode(d, wxS("help.roll mode"), wxS("Roll continuously, don't stop sampling")),
      helpStopOnError(d, wxS("help.stopOnError"), wxS("Stop sampling on error")),
      helpStopOnVirtualOutput(d, wxS("help.stopOnVirtualOutput"), wxS("Stop sampling on virtual output true")),
      helpSamplesNew(d, wxS("help.samples new"),
                     wxS("Number of samples calculated from\nsampling duration and sampling interval")),
      helpSamples(d, wxS("help.samples"), wxS("Number of samples actually sampled")),
      helpAutoScale(d, wxS("help.auto scale"), wxS("Automatically adjust scaling\nto show all channels completely")),
      helpButtonStart(d, wxS("help.button start"), wxS("Start sampling channels with current settings")),
      helpButtonStop(d, wxS("help.button stop"), wxS("Stop sampling\nKeep acquired samples in memory")),
      helpButtonNew(d, wxS("help.button new"), wxS("Clear acquisition memory and allow for new start")),
      helpButtonScaleUp(d, wxS("help.button scale up"), wxS("Increase scale\n(reduce size of signal)")),
      helpButtonScaleDown(d, wxS("help.button scale down"), wxS("Decrease scale\n(increase size of signal)")),
      helpButtonPositionUp(d, wxS("help.button position up"), wxS("Move signal up")),
      helpButtonPositionDown(d, wxS("help.button position down"), wxS("Move signal down")),
      helpButtonTimeScaleUp(d, wxS("help.button time scale up"),
                            wxS("Increase time scale\n(reduce horizontal size of signals)")),
      helpButtonTimeScaleDown(d, wxS("help.button time scale down"),
                              wxS("Decrease time scale\n(increase horizontal size of signals)")),
      helpButtonPositionLeft(d, wxS("help.button position left"), wxS("Move signals left")),
      helpButtonPositionRight(d, wxS("help.button position right"), wxS("Move signals right")) {}

// A const object at namespace scope is normally local to its source file. The extern declarations
// in the included header give these objects, and the constants below, external linkage; one
// defined here without such a declaration could not be linked from other files.
const Shared internal(wxS("InternalOscilloscope"));
// Code written for both families holds a reference to one of these two objects, as
// ScopeMenuFamily::texts does, and so picks the domain without naming it.
const Shared pc(wxS("Oscilloscope"));

// A macro that expands to the literal keeps the domain name in one place without adding another
// static object that would have to be initialised first. It is undefined after the block so that
// it cannot be used beyond it.
#define QV_INTERNAL wxS("InternalOscilloscope")
const qvx::ResText InternalTitle(QV_INTERNAL, wxS("titel"), wxS("Internal Oscilloscope"));
const qvx::ResText InternalActive(QV_INTERNAL, wxS("active"), wxS("Internal Oscilloscope active"));
const qvx::ResText InternalConfigTitle(QV_INTERNAL, wxS("config.titel"), wxS("Internal Oscilloscope Configuration"));
const qvx::ResText InternalPrescaler(QV_INTERNAL, wxS("prescaler"), wxS("Prescaler"));
const qvx::ResText InternalTrigger(QV_INTERNAL, wxS("trigger"), wxS("Trigger"));
const qvx::ResText InternalThreshold(QV_INTERNAL, wxS("threshold"), wxS("Threshold"));
const qvx::ResText InternalControlsTitle(QV_INTERNAL, wxS("controls.titel"), wxS("Internal Oscilloscope Control"));
const qvx::ResText InternalConfigure(QV_INTERNAL, wxS("configure"), wxS("Configure"));
const qvx::ResText InternalPlay(QV_INTERNAL, wxS("play"), wxS("Play"));
const qvx::ResText InternalGetData(QV_INTERNAL, wxS("getData"), wxS("Get Data"));
const qvx::ResText InternalGetDataStop(QV_INTERNAL, wxS("getDataStop"), wxS("Stop Get Data"));
#undef QV_INTERNAL

// Labels in this block and help texts in Shared can live in the same domain because their keys
// differ: "stopOnError" is the check box label here, "help.stopOnError" its explanation there.
#define QV_PC wxS("Oscilloscope")
const qvx::ResText PcAcquisition(QV_PC, wxS("acquisition"), wxS("Acquisition"));
const qvx::ResText PcDuration(QV_PC, wxS("duration"), wxS("Duration"));
const qvx::ResText PcSampleInterval(QV_PC, wxS("sampleInterval"), wxS("Sample interval"));
const qvx::ResText PcSamples(QV_PC, wxS("samples"), wxS("$1 Samples"));
const qvx::ResText PcRollMode(QV_PC, wxS("rollmode"), wxS("Roll mode"));
const qvx::ResText PcStopOnError(QV_PC, wxS("stopOnError"), wxS("Stop on error"));
const qvx::ResText PcStopOnVirtualOutput(QV_PC, wxS("stopOnVirtualOutput"), wxS("Stop on v.output"));
#undef QV_PC

// The frame texts have a domain per family as well. The keys "Name" and "title.scopeData" recur in
// both, so only the domain tells them apart, and the equal defaults of the two titles can still be
// translated differently.
const qvx::ResText InternalFrameName(wxS("InternalOscilloscopeFrame"), wxS("Name"), wxS("InternalOscilloscope"));
const qvx::ResText InternalFrameTitleScopeData(wxS("InternalOscilloscopeFrame"), wxS("title.scopeData"),
                                               wxS("Select scope data file"));
const qvx::ResText PcFrameName(wxS("OscilloscopeFrame"), wxS("Name"), wxS("Oscilloscope"));
const qvx::ResText PcFrameTitleScopeData(wxS("OscilloscopeFrame"), wxS("title.scopeData"),
                                         wxS("Select scope data file"));

}  // namespace scopetext
