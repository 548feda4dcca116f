/*
 * Keeps the program's one current access level, tells a single listener about changes and stores
 * the level in the configuration. Load passes the stored number through Set, so it gets the same
 * range check and notification as a change at run time.
 */
#include "app/startup/accesslevel.h"

#include <wx/config.h>

namespace app {

const wxString AccessLevels::kSettingsPath = wxT("/LastRun/App");
const wxString AccessLevels::kSettingKey = wxT("AccessLevel");

namespace {

#define DOMAIN wxT("AccessLevel")
const qvx::ResText NameMmi(DOMAIN, wxT("MMI"), wxT("MMI"));
const qvx::ResText NameUser(DOMAIN, wxT("User"), wxT("User"));
const qvx::ResText NameOem(DOMAIN, wxT("Oem"), wxT("OEM"));
const qvx::ResText NameApplication(DOMAIN, wxT("Application"), wxT("Application"));
const qvx::ResText NameDeveloper(DOMAIN, wxT("Developer"), wxT("Developer"));
#undef DOMAIN

constexpr int kMaxLevel = kAccessDeveloper;

struct State {
  int level = kAccessUser;
  std::function<void(int)> listener;
};

State& GetState() {
  // Never deleted, so the state stays usable while other static objects are being destroyed.
  static State* state = new State;
  return *state;
}

}  // namespace

int AccessLevels::Get() { return GetState().level; }

int AccessLevels::GetMax() { return kMaxLevel; }

bool AccessLevels::Has(int level) { return Get() >= level; }

bool AccessLevels::Set(int level) {
  // A level outside the range changes nothing: no notification, no saving.
  if (level < kAccessUser || level > GetMax()) return false;
  State& state = GetState();
  state.level = level;
  // The listener runs after the new level is in place, so Get already returns it there, but before
  // it is saved.
  if (state.listener) state.listener(level);
  Save();
  return true;
}

// Neither notifies the listener nor touches the stored level.
void AccessLevels::Reset() { GetState().level = kAccessUser; }

void AccessLevels::Load() {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr) return;
  long stored = 0;
  if (config->Read(kSettingsPath + wxT("/") + kSettingKey, &stored)) Set(static_cast<int>(stored));
}

void AccessLevels::Save() {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr) return;
  config->Write(kSettingsPath + wxT("/") + kSettingKey, static_cast<long>(Get()));
  config->Flush();
}

void AccessLevels::SetChangeListener(std::function<void(int)> listener) { GetState().listener = std::move(listener); }

const qvx::ResText* AccessLevels::GetName(int level) {
  static const qvx::ResText* const names[] = {&NameMmi, &NameUser, &NameOem, &NameApplication, &NameDeveloper};
  // Levels count from 1 and the array from 0: level 2 gives names[1], "User".
  return level >= 1 && level <= kMaxLevel ? names[level - 1] : nullptr;
}

}  // namespace app
