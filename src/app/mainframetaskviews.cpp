// Which oscilloscope diagram the main window's centre pane shows. The
// diagram panels belong to the oscilloscope library, which the application
// does not link: they are recognised by their run-time class names.

#include <wx/object.h>

#include "app/mainframe.h"
#include "app/mainpanel.h"

namespace app {

namespace {

bool CentreIsKindOf(const MainPanel* panel, const wxChar* className) {
  const wxClassInfo* info = wxClassInfo::FindClass(className);
  return panel != nullptr && info != nullptr && panel->IsKindOf(info);
}

}  // namespace

bool MainFrame::IsScopeDiagramShown() const { return CentreIsKindOf(centerPanel_, wxT("OscilloscopeDiagramPanel")); }

bool MainFrame::IsInternalScopeDiagramShown() const {
  return CentreIsKindOf(centerPanel_, wxT("InternalOscilloscopeDiagramPanel"));
}

}  // namespace app
