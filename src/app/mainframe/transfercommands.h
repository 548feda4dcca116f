#pragma once
// Reading everything from a drive, shared by the main window's read command
// and the document's read after it connected.

class InverterDocument;
class wxWindow;

namespace app {

// The second family's parameter list first (when that fails while the
// document is still connecting, the connection is marked failed and nothing
// more is read), then every value through the read dialog; a failed read
// while connecting marks the connection failed (state 1). The end code of
// the last dialog run, 5101 (wxID_CANCEL) for a document that is no drive or
// when the parameter views are not built.
int ReadEverything(wxWindow* parent, InverterDocument* document);

}  // namespace app
