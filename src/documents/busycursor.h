#pragma once
// The busy cursor while a document reads, writes or waits, where there is a
// display (console runs and tests without a GUI application have none).

#include <wx/app.h>
#include <wx/utils.h>

#include <optional>

class DocumentBusyCursor {
 public:
  DocumentBusyCursor() {
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (app != nullptr && app->IsGUI()) cursor_.emplace();
  }

 private:
  std::optional<wxBusyCursor> cursor_;
};
