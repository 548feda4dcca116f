/*
 * Moves an online panel's settings between PanelSettings and wxConfigBase. Loading and saving
 * build their keys with the same helper, so each finds what the other wrote. The side selects
 * which half of the structure is used; on loading, the other half keeps its defaults. Optional
 * fields carry absence in both directions: a missing key loads as empty, and an empty field is not
 * written, which leaves an older stored value in place.
 */
#include "scope/scopesettings.h"

#include <wx/config.h>

#include <algorithm>
#include <cmath>

#include "qvx/scope/qvxscopenumbers.h"

namespace scope {

namespace {

// wxConfigBase keeps the path as state; every call names its key in full.
wxString Key(const wxString& path, const wxString& prefix, const wxString& name) {
  // The prefix joins the name without a separator: path "/LastRun/WndA", prefix "X" and name
  // "TimeValue" give "/LastRun/WndA/XTimeValue".
  return path + wxS("/") + prefix + name;
}

// A stored double: absent, a number, or a text that is no number (then the
// fallback).
std::optional<double> ReadDouble(wxConfigBase& config, const wxString& key, std::optional<double> fallback) {
  wxString text;
  // The fallback is not used for a missing key, so callers can tell "never stored" from "stored
  // but unreadable".
  if (!config.Read(key, &text)) return std::nullopt;
  double value = 0;
  if (ParseScopeDoubleKey(text, &value)) return value;
  return fallback;
}

}  // namespace

// NaN is tested only after a successful parse. In that case *value already holds the NaN, so
// callers must not use it when the result is false.
bool ParseScopeDoubleKey(const wxString& text, double* value) {
  return qvx::ParseScopeDouble(text, value) && !std::isnan(*value);
}

wxString PanelConfigPath(const wxString& windowName) { return wxS("/LastRun/Wnd") + windowName; }

PanelSettings LoadPanelSettings(wxConfigBase& config, const wxString& path, const wxString& prefix, PanelSide side,
                                size_t minChannels) {
  PanelSettings s;
  config.Read(Key(path, prefix, wxS("NumberOfChannels")), &s.numberOfChannels, 0L);
  // Clamped while still signed, as a negative count would turn into a huge size. Only the vector
  // is limited: with minChannels 4, a stored 50 gives 20 channels and a stored -1 gives 4, while
  // s.numberOfChannels keeps the stored number.
  const long count = std::clamp<long>(s.numberOfChannels, 0, 20);
  s.channels.resize(std::max(static_cast<size_t>(count), minChannels));
  for (size_t c = 0; c < s.channels.size(); ++c) {
    ChannelSetting& ch = s.channels[c];
    long id = 0;
    if (config.Read(Key(path, prefix, wxString::Format(wxS("ParameterId%d"), static_cast<int>(c))), &id)) {
      // Where long has 32 bits, an id such as 0x80000000 is stored as a negative number; this cast
      // restores the original bits.
      ch.parameterId = static_cast<uint32_t>(id);
    }
    ch.scale = ReadDouble(config, Key(path, prefix, wxString::Format(wxS("Scale%d"), static_cast<int>(c))), 1.0);
    ch.position =
        ReadDouble(config, Key(path, prefix, wxString::Format(wxS("Position%d"), static_cast<int>(c))), 0.0);
  }
  s.timeValue = ReadDouble(config, Key(path, prefix, wxS("TimeValue")), std::nullopt);
  wxString text;
  if (config.Read(Key(path, prefix, wxS("TimeUnit")), &text)) s.timeUnit = text;
  s.positionX = ReadDouble(config, Key(path, prefix, wxS("PositionX")), std::nullopt);
  config.Read(Key(path, prefix, wxS("AutoScale")), &s.autoScale, true);
  long number = 0;
  if (side == PanelSide::kDevice) {
    // number is shared by both reads, but it is copied only after a successful one, so a missing
    // "Trigger" cannot take over the prescaler.
    if (config.Read(Key(path, prefix, wxS("PreScaler")), &number)) s.preScaler = number;
    if (config.Read(Key(path, prefix, wxS("Trigger")), &number)) s.trigger = number;
    s.threshold = ReadDouble(config, Key(path, prefix, wxS("Threshold")), std::nullopt);
  } else {
    // Always ends up with a number: the fallback argument covers unreadable text, value_or a
    // missing key.
    s.durationValue = ReadDouble(config, Key(path, prefix, wxS("DurationValue")), 60.0).value_or(60.0);
    config.Read(Key(path, prefix, wxS("DurationUnit")), &s.durationUnit, wxS("s"));
    s.sampleRate = ReadDouble(config, Key(path, prefix, wxS("SampleRate")), std::nullopt);
    config.Read(Key(path, prefix, wxS("RollMode")), &s.rollMode, true);
    config.Read(Key(path, prefix, wxS("StopOnError")), &s.stopOnError, true);
    config.Read(Key(path, prefix, wxS("StopOnVirtualOutput")), &s.stopOnVirtualOutput, false);
  }
  return s;
}

void SavePanelSettings(wxConfigBase& config, const wxString& path, const wxString& prefix, PanelSide side,
                       const PanelSettings& s) {
  // Doubles are stored as text, the form that ReadDouble parses on loading.
  auto writeDouble = [&](const wxString& name, double value) {
    config.Write(Key(path, prefix, name), qvx::FormatScopeDouble(value));
  };
  // The size of the vector is written, not s.numberOfChannels. Settings loaded from a stored 2
  // with minChannels 4 are therefore saved as 4.
  config.Write(Key(path, prefix, wxS("NumberOfChannels")), static_cast<long>(s.channels.size()));
  for (size_t c = 0; c < s.channels.size(); ++c) {
    const ChannelSetting& ch = s.channels[c];
    const int n = static_cast<int>(c);
    if (ch.parameterId) {
      config.Write(Key(path, prefix, wxString::Format(wxS("ParameterId%d"), n)), static_cast<long>(*ch.parameterId));
    }
    if (ch.scale) writeDouble(wxString::Format(wxS("Scale%d"), n), *ch.scale);
    if (ch.position) writeDouble(wxString::Format(wxS("Position%d"), n), *ch.position);
  }
  if (s.timeValue) writeDouble(wxS("TimeValue"), *s.timeValue);
  if (s.timeUnit) config.Write(Key(path, prefix, wxS("TimeUnit")), *s.timeUnit);
  if (s.positionX) writeDouble(wxS("PositionX"), *s.positionX);
  config.Write(Key(path, prefix, wxS("AutoScale")), s.autoScale);
  if (side == PanelSide::kDevice) {
    if (s.preScaler) config.Write(Key(path, prefix, wxS("PreScaler")), *s.preScaler);
    if (s.trigger) config.Write(Key(path, prefix, wxS("Trigger")), *s.trigger);
    if (s.threshold) writeDouble(wxS("Threshold"), *s.threshold);
  } else {
    writeDouble(wxS("DurationValue"), s.durationValue);
    config.Write(Key(path, prefix, wxS("DurationUnit")), s.durationUnit);
    if (s.sampleRate) writeDouble(wxS("SampleRate"), *s.sampleRate);
    config.Write(Key(path, prefix, wxS("RollMode")), s.rollMode);
    config.Write(Key(path, prefix, wxS("StopOnError")), s.stopOnError);
    // When the flag is off, a value stored earlier stays in the configuration.
    if (s.writeStopOnVirtualOutput) config.Write(Key(path, prefix, wxS("StopOnVirtualOutput")), s.stopOnVirtualOutput);
  }
}

long LoadDiagramUpdateInterval(wxConfigBase& config, const wxString& path) {
  long interval = 100;
  // A failed Read leaves interval at its initial 100, the same value that is then written. A
  // stored value is returned as it stands.
  if (!config.Read(path + wxS("/UpdateInterval"), &interval)) config.Write(path + wxS("/UpdateInterval"), 100L);
  return interval;
}

}  // namespace scope
