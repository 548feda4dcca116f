/*
 * Fills a context menu with the scope commands, adding the save entry only for a device document.
 */
#include "scope/internaloscilloscopemenu.h"

#include <wx/menu.h>

#include "documents/inverterdocument.h"
#include "qvx/qvxstocktexts.h"
#include "scope/scopetexts.h"

wxMenu* InternalOscilloscopeMenu::CreateMenu(InverterDocument* document, wxMenu* menu) {
  // A menu created here belongs to the caller.
  if (menu == nullptr) menu = new wxMenu;
  const scopetext::Shared& t = scopetext::internal;
  // A null document is treated like one without a device: the other three entries still appear.
  if (document != nullptr && document->IsDevice()) {
    menu->Append(kSaveScopeData, qvx::stock::MenuFileSaveScope.GetText(), qvx::stock::HelpFileSaveScope.GetText());
  }
  menu->Append(kExportImage, t.exportImage.GetText(), t.helpExportImage.GetText());
  menu->Append(kExportData, t.exportData.GetText(), t.helpExportData.GetText());
  menu->Append(kAddComment, t.addComment.GetText(), t.helpAddComment.GetText());
  return menu;
}
