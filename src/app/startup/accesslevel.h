#pragma once
// The user's access level: how much of the drive's parameters and of the
// program's tasks the user may see and change. 1 MMI, 2 User, 3 OEM,
// 4 Application, 5 Developer; 2 after start, 5 the highest a user may
// choose. Kept as "AccessLevel" under "/LastRun/App" of the configuration.

#include "qvx/text/qvxrestext.h"

#include <functional>

namespace app {

enum AccessLevel {
  kAccessMmi = 1,
  kAccessUser = 2,
  kAccessOem = 3,
  kAccessApplication = 4,
  kAccessDeveloper = 5,
};

class AccessLevels {
 public:
  static int Get();
  static int GetMax();
  // True when the current level is at least the given one.
  static bool Has(int level);
  // Takes a level from 2 up to the highest, tells the change listener and
  // saves it; any other value changes and saves nothing (false).
  static bool Set(int level);
  // Back to level 2 without saving (start-up; tests).
  static void Reset();
  // Applies a stored level ("/LastRun/App/AccessLevel") when there is one;
  // a stored value outside 2 to 5 is ignored.
  static void Load();
  static void Save();

  // Called with the new level after every accepted Set, before it is saved
  // (the document templates follow the level). Null: none.
  static void SetChangeListener(std::function<void(int)> listener);

  // The level's name (type "Text", domain "AccessLevel"); null outside 1-5.
  static const qvx::ResText* GetName(int level);

  static const wxString kSettingsPath;  // "/LastRun/App"
  static const wxString kSettingKey;    // "AccessLevel"
};

}  // namespace app
