#pragma once
// One line of the developer's tool table ("developer/tools.csv"): name,
// "wait" or "nowait", and the program to start.

#include <wx/string.h>

namespace app {

struct ToolRecord {
  wxString name;
  wxString type;
  wxString command;
  bool IsValid() const { return !name.empty() && (type == wxT("wait") || type == wxT("nowait")) && !command.empty(); }
};

// The first three fields of the line (separator detected, '"' quotes);
// missing fields stay empty.
ToolRecord ParseToolLine(const wxString& line);

}  // namespace app
