#pragma once
// What the online oscilloscope panels remember between runs, under the
// window-settings group of the panel ("/LastRun/Wnd" + its window name),
// each key preceded by the device prefix (empty for a family that shows
// schematics, else the drive's parameter 0x50020 text). A value absent from
// the configuration is absent here too: the panel then keeps its control's
// value, except where a default is named.

#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <vector>

class wxConfigBase;

namespace scope {

struct ChannelSetting {
  std::optional<uint32_t> parameterId;  // "ParameterId%d"
  std::optional<double> scale;          // "Scale%d"; a stored text that is no number reads as 1.0
  std::optional<double> position;       // "Position%d"; such a text reads as 0.0
};

struct PanelSettings {
  long numberOfChannels = 0;  // "NumberOfChannels"; 0: the panel's default layout
  std::vector<ChannelSetting> channels;
  std::optional<double> timeValue;  // "TimeValue"
  std::optional<wxString> timeUnit;  // "TimeUnit"
  std::optional<double> positionX;  // "PositionX"
  bool autoScale = true;            // "AutoScale"
  // Device side.
  std::optional<long> preScaler;  // "PreScaler"
  std::optional<long> trigger;    // "Trigger"
  std::optional<double> threshold;  // "Threshold"
  // PC side.
  double durationValue = 60.0;     // "DurationValue"
  wxString durationUnit = wxS("s");  // "DurationUnit"
  std::optional<double> sampleRate;  // "SampleRate"; missing: the panel's default interval
  bool rollMode = true;              // "RollMode"
  bool stopOnError = true;           // "StopOnError"
  bool stopOnVirtualOutput = false;  // "StopOnVirtualOutput"
  // Written only where the drive offers the condition (its check box exists).
  bool writeStopOnVirtualOutput = true;
};

enum class PanelSide { kDevice, kPc };

// The group of a window name: "/LastRun/Wnd" followed by the name.
wxString PanelConfigPath(const wxString& windowName);

// Reads the keys of one side from `path`; channels as many as
// NumberOfChannels says, at least `minChannels` (the panel's channel rows).
PanelSettings LoadPanelSettings(wxConfigBase& config, const wxString& path, const wxString& prefix, PanelSide side,
                                size_t minChannels);
// Writes every key of one side that holds a value.
void SavePanelSettings(wxConfigBase& config, const wxString& path, const wxString& prefix, PanelSide side,
                       const PanelSettings& settings);

// A stored double's text: a number, "." or "," as separator; NaN counts as
// no number.
bool ParseScopeDoubleKey(const wxString& text, double* value);

// The diagram's refresh interval in milliseconds under the diagram's group:
// 100 when missing, and then 100 is written.
long LoadDiagramUpdateInterval(wxConfigBase& config, const wxString& path);

}  // namespace scope
