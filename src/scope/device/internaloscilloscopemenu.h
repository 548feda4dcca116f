#pragma once
// The device-side oscilloscope's scope commands (scope::ScopeMenu): save the
// scope data (device documents only), export the picture, export the data,
// add a comment. Ids 6121-6124, apart from the PC side's 6021-6024.

#include "scope/scopemenu.h"

class InverterDocument;
class wxMenu;

class InternalOscilloscopeMenu : public scope::ScopeMenu {
 public:
  enum Ids { kSaveScopeData = 6121, kExportImage = 6122, kExportData = 6123, kAddComment = 6124 };

  // Appends to `menu`, or to a new menu when it is null, and returns it.
  static wxMenu* CreateMenu(InverterDocument* document, wxMenu* menu);

  InternalOscilloscopeMenu(wxWindow* window, InverterDocument* document);

 private:
  wxDECLARE_CLASS(InternalOscilloscopeMenu);
};
