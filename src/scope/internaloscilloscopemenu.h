#pragma once
// The device-side oscilloscope's scope commands as a menu: save the scope
// data (6021, device documents only), export the picture (6022), export the
// data (6023), add a comment (6024). The control panel and the diagram append
// them to their context menus; the commands travel to the top-level window,
// which serves them.

class InverterDocument;
class wxMenu;

class InternalOscilloscopeMenu {
 public:
  enum Ids { kSaveScopeData = 6021, kExportImage = 6022, kExportData = 6023, kAddComment = 6024 };

  // Appends to `menu`, or to a new menu when it is null, and returns it.
  static wxMenu* CreateMenu(InverterDocument* document, wxMenu* menu);
};
