#pragma once
// The PC-side oscilloscope's scope commands (scope::ScopeMenu): 6021 save the
// scope data (device documents only), 6022 export the picture, 6023 export
// the data, 6024 add a comment.

#include "scope/scopemenu.h"

class InverterDocument;
class wxMenu;

class OscilloscopeMenu : public scope::ScopeMenu {
 public:
  enum Ids { kSaveScopeData = 6021, kExportImage = 6022, kExportData = 6023, kAddComment = 6024 };

  // Appends to `menu`, or to a new menu when it is null, and returns it.
  static wxMenu* CreateMenu(InverterDocument* document, wxMenu* menu);

  OscilloscopeMenu(wxWindow* window, InverterDocument* document);

 private:
  wxDECLARE_CLASS(OscilloscopeMenu);
};
