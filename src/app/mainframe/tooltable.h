#pragma once
// The program's named tools: one command each, with its icon file beside
// the program and its label, tool tip and status-bar help. Tool bars name
// tools and let the table add them. A ToolTable value holds one tool's
// handle, its row number 1 to 29; 0 is no tool.

#include <wx/bitmap.h>
#include <wx/string.h>

class wxToolBar;
class wxWindow;

namespace app {

// An icon file as a bitmap. A file that does not exist gives an empty
// bitmap, after E1101 when reportMissing is set; a file that is no valid
// picture gives an empty bitmap after E1102 in any case. The messages name
// `name` ("$1"), `label` ("$2") and the path ("$3"), in an error box over
// the parent.
wxBitmap LoadIconBitmap(const wxString& path, const wxString& name, const wxString& label, bool reportMissing,
                        wxWindow* parent);

class ToolTable {
 public:
  static constexpr int kToolCount = 29;

  ToolTable() = default;
  explicit ToolTable(int handle) : handle_(handle >= 0 && handle <= kToolCount ? handle : 0) {}

  // The tool of that name, compared exactly (case counts, nothing trimmed);
  // handle 0 when none has it.
  static ToolTable Find(const wxString& name);

  bool IsValid() const { return handle_ != 0; }
  int GetHandle() const { return handle_; }
  wxString GetName() const;
  int GetCommandId() const;
  // The icon file resolved against the program's folder (the folder itself
  // for handle 0).
  wxString GetIconPath() const;
  // The icon; an empty bitmap for handle 0, and after reporting E1101 (no
  // such file) or E1102 (not a valid picture).
  wxBitmap GetBitmap() const;
  // A single blank when the tool has no label.
  wxString GetLabel() const;
  // Empty when the tool has none.
  wxString GetShortHelp() const;
  wxString GetLongHelp() const;
  // Adds the tool as a button of that kind (normal or check) with its id,
  // label, icon and help texts; nothing for handle 0 or without a valid
  // icon. The caller realises the tool bar.
  void AddToToolBar(wxToolBar* toolBar, int kind) const;

 private:
  int handle_ = 0;
};

}  // namespace app
