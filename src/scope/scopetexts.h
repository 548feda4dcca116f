#pragma once
// The texts of both oscilloscopes. Most keys exist in the device-side domain
// "InternalOscilloscope" and in the PC-side domain "Oscilloscope" with the
// same default; each domain is translated on its own.

#include "qvx/text/qvxrestext.h"

namespace scopetext {

// The texts present in both scope domains.
struct Shared {
  explicit Shared(const wxString& domain);

  const qvx::ResText channel, time, channelOff, div, autoScale;
  const qvx::ResTextMenu tooltipShowChannel;
  const qvx::ResText titleSaveImage;
  const qvx::ResTextButton start, stop, reset;
  // The scope menus.
  const qvx::ResTextMenu exportImage, helpExportImage, exportData, helpExportData, addComment, helpAddComment;
  const qvx::ResText titleSaveData, timestamp, messageAddComment, titleAddComment;
  // The data export of a recording without samples.
  const qvx::ResText messageNoSamples;
  // Help and tool tips.
  const qvx::ResText helpChannelSelect, helpChannelScale, helpChannelPosition, helpTimeScale, helpTimePosition,
      helpSamplingDuration, helpSamplingInterval, helpRollMode, helpStopOnError, helpStopOnVirtualOutput,
      helpSamplesNew, helpSamples, helpAutoScale, helpButtonStart, helpButtonStop, helpButtonNew,
      helpButtonScaleUp, helpButtonScaleDown, helpButtonPositionUp, helpButtonPositionDown,
      helpButtonTimeScaleUp, helpButtonTimeScaleDown, helpButtonPositionLeft, helpButtonPositionRight;
};

extern const Shared internal;  // "InternalOscilloscope"
extern const Shared pc;        // "Oscilloscope"

// "InternalOscilloscope" only: the recording in the drive.
extern const qvx::ResText InternalTitle, InternalActive, InternalConfigTitle, InternalPrescaler, InternalTrigger,
    InternalThreshold, InternalControlsTitle, InternalConfigure, InternalPlay, InternalGetData, InternalGetDataStop;

// "Oscilloscope" only: the PC-side acquisition settings.
extern const qvx::ResText PcAcquisition, PcDuration, PcSampleInterval, PcSamples, PcRollMode, PcStopOnError,
    PcStopOnVirtualOutput;

// The frames ("InternalOscilloscopeFrame", "OscilloscopeFrame").
extern const qvx::ResText InternalFrameName, InternalFrameTitleScopeData, PcFrameName, PcFrameTitleScopeData;

}  // namespace scopetext
