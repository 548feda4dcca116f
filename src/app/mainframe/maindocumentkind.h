#pragma once
// What the main window's menus and tool bar need to know of its current
// document: the document class and the connection state, taken once per
// update. Classes of later device families are recognised by their
// run-time class names, so that no family has to be linked here.

class InverterDocument;

namespace app {

struct DocumentKind {
  bool exists = false;
  bool ready = false;      // state 10, data complete
  bool device = false;     // the document stands for a drive address
  bool connected = false;  // a drive is connected
  bool mainFamily = false;          // ZelmorDocument
  bool deviceDocument = false;      // ZelmorDeviceDocument (a drive or a device file)
  bool motorDocument = false;       // ZelmorMotorDocument
  bool downloadDocument = false;    // zelmorDownloadDocument
  bool oscilloscopeFile = false;    // ZelmorOscilloscopeDocument
  bool secondFamilyDevice = false;  // QuendalDeviceDocument

  static DocumentKind Of(const InverterDocument* document);
};

}  // namespace app
