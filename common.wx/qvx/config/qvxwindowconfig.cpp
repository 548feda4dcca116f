#include "qvx/config/qvxwindowconfig.h"

#include <wx/config.h>
#include <wx/window.h>

namespace qvx {

namespace {

// Reads into a local first: a value that is there but does not convert
// leaves the caller's value as it was.
template <typename Stored, typename Value>
bool ReadAs(const wxWindow* window, const wxString& key, Value* value) {
  wxConfigBase* config = wxConfigBase::Get();
  if (!config || !value) return false;
  WindowConfigGroup group(config, window);
  Stored read{};
  if (!config->Read(key, &read)) return false;
  *value = static_cast<Value>(read);
  return true;
}

template <typename Stored>
bool WriteAs(const wxWindow* window, const wxString& key, Stored value) {
  wxConfigBase* config = wxConfigBase::Get();
  if (!config) return false;
  WindowConfigGroup group(config, window);
  return config->Write(key, value);
}

}  // namespace

WindowConfigGroup::WindowConfigGroup(wxConfigBase* config, const wxWindow* window)
    : config_(config), previous_(config->GetPath()) {
  config_->SetPath(GetWindowConfigPath(window));
}

WindowConfigGroup::~WindowConfigGroup() { config_->SetPath(previous_); }

wxString GetWindowConfigPath(const wxWindow* window) {
  wxString path = wxT("/LastRun/Wnd");
  if (!window) return path;
  const wxString name = window->GetName();
  if (!name.empty() && name != wxT("frame") && name != wxT("dialog")) return path + name;
  const wxClassInfo* info = window->GetClassInfo();
  if (info && info->GetClassName()) path += info->GetClassName();
  return path;
}

bool ReadWindowConfig(const wxWindow* window, const wxString& key, wxString* value) {
  return ReadAs<wxString>(window, key, value);
}
bool ReadWindowConfig(const wxWindow* window, const wxString& key, long* value) {
  return ReadAs<long>(window, key, value);
}
bool ReadWindowConfig(const wxWindow* window, const wxString& key, uint32_t* value) {
  return ReadAs<long>(window, key, value);
}
bool ReadWindowConfig(const wxWindow* window, const wxString& key, int* value) {
  return ReadAs<int>(window, key, value);
}
bool ReadWindowConfig(const wxWindow* window, const wxString& key, double* value) {
  return ReadAs<double>(window, key, value);
}
bool ReadWindowConfig(const wxWindow* window, const wxString& key, bool* value) {
  return ReadAs<bool>(window, key, value);
}

bool WriteWindowConfig(const wxWindow* window, const wxString& key, const wxString& value) {
  return WriteAs<const wxString&>(window, key, value);
}
bool WriteWindowConfig(const wxWindow* window, const wxString& key, long value) {
  return WriteAs<long>(window, key, value);
}
bool WriteWindowConfig(const wxWindow* window, const wxString& key, uint32_t value) {
  return WriteAs<long>(window, key, long(value));
}
bool WriteWindowConfig(const wxWindow* window, const wxString& key, int value) {
  return WriteAs<long>(window, key, long(value));
}
bool WriteWindowConfig(const wxWindow* window, const wxString& key, double value) {
  return WriteAs<double>(window, key, value);
}
bool WriteWindowConfig(const wxWindow* window, const wxString& key, bool value) {
  return WriteAs<bool>(window, key, value);
}

}  // namespace qvx
