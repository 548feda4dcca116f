/*
 * Saves and loads the settings of the oscilloscope panels through configurations held in memory.
 * One test writes a device-side set and reads it back beside a second set kept under a serial
 * number prefix. The other starts from text with damaged or absent entries and checks which
 * defaults take their place, for the device side, the PC side and the diagram's update interval.
 */
#include "scope/scopesettings.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "scope/device/internalscopesignals.h"

namespace {

const wxString kPath = scope::PanelConfigPath(wxS("InternalOscilloscopeControlPanelOnline"));

TEST(ScopeSettings, DeviceSideKeysRoundTripThroughAConfiguration) {
  // The style asks for neither a local nor a global file, so nothing on disk is read or written.
  wxFileConfig config(wxS("scope_test"), wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_RELATIVE_PATH);
  scope::PanelSettings s;
  s.channels.resize(4);
  s.channels[0] = {0x1A0008u, 0.5, -1.5};
  s.channels[1] = {33u, std::nullopt, std::nullopt};
  s.timeValue = 0.2;
  s.timeUnit = wxS("s/div");
  s.positionX = -3;
  s.autoScale = false;
  s.preScaler = 16;
  s.trigger = 3;
  s.threshold = 0.2;
  scope::SavePanelSettings(config, kPath, wxS(""), scope::PanelSide::kDevice, s);
  // A second device of a family without schematics keeps its own set.
  scope::SavePanelSettings(config, kPath, wxS("SN42"), scope::PanelSide::kDevice, scope::PanelSettings());

  const scope::PanelSettings r = scope::LoadPanelSettings(config, kPath, wxS(""), scope::PanelSide::kDevice, 4);
  ASSERT_EQ(r.channels.size(), 4u);
  EXPECT_EQ(r.channels[0].parameterId, 0x1A0008u);
  // An optional without a value is unequal to any number, so this also proves that the scale was
  // stored.
  EXPECT_EQ(r.channels[0].scale, 0.5);
  EXPECT_EQ(r.channels[0].position, -1.5);
  EXPECT_EQ(r.channels[1].parameterId, 33u);
  EXPECT_FALSE(r.channels[1].scale.has_value());  // kept by the panel
  EXPECT_FALSE(r.channels[3].parameterId.has_value());
  EXPECT_EQ(r.timeValue, 0.2);
  EXPECT_EQ(r.timeUnit, wxString(wxS("s/div")));
  EXPECT_EQ(r.positionX, -3);
  EXPECT_FALSE(r.autoScale);
  EXPECT_EQ(r.preScaler, 16);
  EXPECT_EQ(r.trigger, 3);
  EXPECT_EQ(r.threshold, 0.2);
  EXPECT_TRUE(config.Exists(kPath + wxS("/SN42NumberOfChannels")));
  // The fallback of -1 tells a missing key from a stored count of 0, which the default settings
  // with their empty channel list give.
  EXPECT_EQ(config.Read(kPath + wxS("/SN42NumberOfChannels"), -1L), 0L);
}

TEST(ScopeSettings, UnreadableValuesAndMissingKeys) {
  wxStringInputStream text(
      wxS("[LastRun/WndInternalOscilloscopeControlPanelOnline]\n"
          "Scale0=nan\nPosition0=abc\nScale1=0,5\nParameterId0=123456\nParameterId1=1703968\n"));
  wxFileConfig config(text);
  const scope::PanelSettings r = scope::LoadPanelSettings(config, kPath, wxS(""), scope::PanelSide::kDevice, 4);
  // The text nan would parse as a floating point number, yet it must not become a scale; the
  // default of 1 is used.
  EXPECT_EQ(r.channels[0].scale, 1.0);
  EXPECT_EQ(r.channels[0].position, 0.0);
  EXPECT_EQ(r.channels[1].scale, 0.5);  // written under a decimal comma
  EXPECT_TRUE(r.autoScale);             // missing: on
  // An id the drive does not offer switches the channel off; the last signal stays.
  EXPECT_EQ(scope::ResolveInternalSignal(*r.channels[0].parameterId), scope::kInternalNoSignal);
  // 1703968 is 0x1A0020, which resolves to itself, while the next id up already gives no signal.
  EXPECT_EQ(scope::ResolveInternalSignal(*r.channels[1].parameterId), 0x1A0020u);
  EXPECT_EQ(scope::ResolveInternalSignal(0x1A0021), scope::kInternalNoSignal);

  // The text has no group for this path, so every value checked here is a default; the sample rate
  // has none and stays empty.
  const scope::PanelSettings pc = scope::LoadPanelSettings(config, wxS("/LastRun/WndOscilloscopeControlPanelOnline"),
                                                           wxS(""), scope::PanelSide::kPc, 4);
  EXPECT_EQ(pc.durationValue, 60.0);
  EXPECT_EQ(pc.durationUnit, wxS("s"));
  EXPECT_TRUE(pc.rollMode);
  EXPECT_TRUE(pc.stopOnError);
  EXPECT_FALSE(pc.stopOnVirtualOutput);
  EXPECT_FALSE(pc.sampleRate.has_value());

  // A damaged file may hold characters UTF-8 cannot encode (beyond
  // U+10FFFF): no number, and no assertion of the toolkit's.
  static int assertions = 0;
  // A static is initialised only once, so a repeated run in the same process needs this reset. It
  // is static because the handler is a plain function pointer and its lambda can capture nothing.
  assertions = 0;
  const wxAssertHandler_t previous = wxSetAssertHandler(
      [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++assertions; });
  config.Write(kPath + wxS("/Scale2"), wxString(wxS("1.5")) + wxUniChar(0x110000));
  // This character can be encoded, but it follows a digit: the value must be dropped as a whole
  // and not read as 2.
  config.Write(kPath + wxS("/Scale3"), wxString(wxS("2")) + wxUniChar(0xE4));
  const scope::PanelSettings damaged = scope::LoadPanelSettings(config, kPath, wxS(""), scope::PanelSide::kDevice, 4);
  // The handler applies to the whole process, so it is put back before the checks.
  wxSetAssertHandler(previous);
  EXPECT_EQ(assertions, 0);
  EXPECT_EQ(damaged.channels[2].scale, 1.0);
  EXPECT_EQ(damaged.channels[3].scale, 1.0);

  const wxString diagram = wxS("/LastRun/WndInternalOscilloscopeDiagramPanel");
  EXPECT_EQ(scope::LoadDiagramUpdateInterval(config, diagram), 100);
  // Loading also stored the default: the key was absent before, and a read with fallback -1 now
  // finds 100.
  EXPECT_EQ(config.Read(diagram + wxS("/UpdateInterval"), -1L), 100L);
}

}  // namespace
