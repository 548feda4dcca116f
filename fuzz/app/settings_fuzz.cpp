// The user's configuration file as the program reads its settings: the
// oscilloscope panels' last run (LoadPanelSettings, both sides), the access
// level, the connection's login text and the TFTP server's port.
//
// What must hold: a panel's settings have at most 20 channels (or the
// panel's rows), no NaN, and written into an empty configuration
// (SavePanelSettings) read back the same; the access level lies between 1
// and its highest; the login text is 8-bit and at most kMaxLoginLength
// bytes; the TFTP server's port is the stored one from 1 to 65535, else 69.
//
// Input: [selector] then the file's text, read as the program reads its own
// (CreateConfiguration). Selector bit 0: the panels' device prefix "P"
// (else none); bits 1-3: rows.
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "../accesslevel.h"
#include "../configfile.h"
#include "app/startup/accesslevel.h"
#include "firmware/tftpfirmwareupdatedialog.h"
#include "link/spf/spflogin.h"
#include "qvx/config/qvxconfig.h"
#include "scope/scopesettings.h"

namespace {

bool Same(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || std::memcmp(&*a, &*b, sizeof(double)) == 0 || (*a == 0 && *b == 0);
}

bool Same(const scope::PanelSettings& a, const scope::PanelSettings& b) {
  if (a.channels.size() != b.channels.size()) return false;
  for (size_t c = 0; c < a.channels.size(); ++c) {
    if (a.channels[c].parameterId != b.channels[c].parameterId || !Same(a.channels[c].scale, b.channels[c].scale) ||
        !Same(a.channels[c].position, b.channels[c].position)) {
      return false;
    }
  }
  return Same(a.timeValue, b.timeValue) && a.timeUnit == b.timeUnit && Same(a.positionX, b.positionX) &&
         a.autoScale == b.autoScale && a.preScaler == b.preScaler && a.trigger == b.trigger &&
         Same(a.threshold, b.threshold) && Same(a.durationValue, b.durationValue) &&
         a.durationUnit == b.durationUnit && Same(a.sampleRate, b.sampleRate) && a.rollMode == b.rollMode &&
         a.stopOnError == b.stopOnError && a.stopOnVirtualOutput == b.stopOnVirtualOutput;
}

bool HasNaN(const scope::PanelSettings& s) {
  auto nan = [](const std::optional<double>& v) { return v && std::isnan(*v); };
  for (const scope::ChannelSetting& c : s.channels) {
    if (nan(c.scale) || nan(c.position)) return true;
  }
  return nan(s.timeValue) || nan(s.positionX) || nan(s.threshold) || std::isnan(s.durationValue) ||
         nan(s.sampleRate);
}

void RunPanels(wxConfigBase& config, const wxString& prefix, size_t rows) {
  const wxString path = scope::PanelConfigPath(wxT("Oscilloscope"));
  for (scope::PanelSide side : {scope::PanelSide::kDevice, scope::PanelSide::kPc}) {
    const scope::PanelSettings read = scope::LoadPanelSettings(config, path, prefix, side, rows);
    if (read.channels.size() > std::max<size_t>(20, rows) || HasNaN(read)) std::abort();
    // Read from an empty stream: a configuration of no file at all.
    wxMemoryInputStream nothing("", 0);
    wxFileConfig written(nothing, wxConvUTF8);
    scope::SavePanelSettings(written, path, prefix, side, read);
    const scope::PanelSettings again = scope::LoadPanelSettings(written, path, prefix, side, rows);
    if (!Same(read, again)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static wxInitializer* const initializer = [] {
    wxConfigBase::DontCreateOnDemand();
    fuzzsupport::StopAtAssertions();
    return new wxInitializer;
  }();
  if (!initializer->IsOk()) std::abort();
  if (size < 1 || size > 8192) return 0;
  wxConfigBase* config = fuzzsupport::ReadConfiguration("settings_fuzz", data + 1, size - 1);
  delete wxConfigBase::Set(config);
  RunPanels(*config, (data[0] & 1) ? wxString(wxT("P")) : wxString(), (data[0] >> 1) & 7);

  app::AccessLevels::Reset();
  app::AccessLevels::Load();
  if (app::AccessLevels::Get() < 1 || app::AccessLevels::Get() > app::AccessLevels::GetMax()) std::abort();
  const std::string login = SPF::GetDefaultLoginText();
  if (login.size() > SPF::kMaxLoginLength) std::abort();
  long stored = 0;
  const bool hasPort = config->Read(wxT("/Settings/TftpServerPort"), &stored);
  const uint16_t port = TFTPFirmwareUpdateDialog::GetServerPort();
  const bool valid = hasPort && stored > 0 && stored <= 65535;
  if (port != (valid ? stored : TFTPFirmwareUpdateDialog::kDefaultServerPort)) std::abort();
  delete wxConfigBase::Set(nullptr);
  return 0;
}
