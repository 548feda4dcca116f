/*
 * Keeps one program-wide table of functions that build or run windows, so callers can ask for a
 * window without linking to the code behind it. The entries are filled from outside through
 * GetWindowFactories; the functions here look up an entry by kind or by field, call it if it is
 * set, and otherwise return a neutral result: null, zero or wxID_CANCEL. The Has functions make
 * the same lookup without calling, which lets a caller choose another route beforehand. Nothing
 * here locks the table.
 */
#include "app/startup/windowfactories.h"

#include <wx/defs.h>
#include <wx/dialog.h>

wxDEFINE_EVENT(ControlItemDropNowhereEvent, wxCommandEvent);

namespace app {

namespace {

// Looks up a kind without ever reading past the table. A kind beyond the end yields an empty
// function, so callers treat it just like an unfilled entry; a negative value becomes a huge index
// in the cast and ends the same way.
template <typename E, typename F>
const F& Entry(const FactoryTable<E, F>& table, E kind) {
  // Static because the function returns a reference, which must stay valid after the call.
  static const F empty;
  const size_t index = static_cast<size_t>(kind);
  return index < table.size() ? table[index] : empty;
}

}  // namespace

WindowFactories& GetWindowFactories() {
  // Deliberately left undeleted, so the registered functions are not destroyed at program exit.
  static WindowFactories* factories = new WindowFactories;
  return *factories;
}

// Assigns over the existing object, so references from GetWindowFactories stay valid and see the
// emptied entries.
void ResetWindowFactories() { GetWindowFactories() = WindowFactories(); }

bool HasTaskFrame(TaskFrameKind kind) { return static_cast<bool>(Entry(GetWindowFactories().taskFrames, kind)); }

InverterDocViewFrame* CreateTaskFrame(TaskFrameKind kind, InverterDocument* document, wxView* view, wxWindow* parent,
                                      const wxString& title, const wxString& name) {
  const auto& factory = Entry(GetWindowFactories().taskFrames, kind);
  // Null can mean an unfilled entry or a factory that returned null; HasTaskFrame tells the two
  // apart.
  return factory ? factory(document, view, parent, title, name) : nullptr;
}

bool HasCentrePanel(CentrePanelKind kind) {
  return static_cast<bool>(Entry(GetWindowFactories().centrePanels, kind));
}

MainPanel* CreateCentrePanel(CentrePanelKind kind, InverterDocument* document, wxWindow* parent,
                             const wxString& name) {
  const auto& factory = Entry(GetWindowFactories().centrePanels, kind);
  return factory ? factory(document, parent, name) : nullptr;
}

bool HasDocumentDialog(DocumentDialogKind kind) {
  return static_cast<bool>(Entry(GetWindowFactories().documentDialogs, kind));
}

// Builds the dialog, runs it modally and destroys it, so the factory must hand over a dialog that
// nobody else deletes. A missing factory and a null dialog both count as cancelled.
int ShowDocumentDialog(DocumentDialogKind kind, InverterDocument* document, wxWindow* parent, const wxString& title,
                       const wxString& name) {
  const auto& factory = Entry(GetWindowFactories().documentDialogs, kind);
  wxDialog* dialog = factory ? factory(document, parent, title, name) : nullptr;
  if (dialog == nullptr) return wxID_CANCEL;
  // The result is taken before Destroy, after which the dialog must not be used.
  const int result = dialog->ShowModal();
  dialog->Destroy();
  return result;
}

bool HasDocumentMenu(DocumentMenuKind kind) {
  return static_cast<bool>(Entry(GetWindowFactories().documentMenus, kind));
}

wxMenu* CreateDocumentMenu(DocumentMenuKind kind, InverterDocument* document, wxMenu* menu) {
  const auto& factory = Entry(GetWindowFactories().documentMenus, kind);
  return factory ? factory(document, menu) : nullptr;
}

bool HasDocumentRun(DocumentRunKind kind) { return static_cast<bool>(Entry(GetWindowFactories().documentRuns, kind)); }

int RunDocumentRun(DocumentRunKind kind, wxWindow* parent, InverterDocument* document) {
  const auto& run = Entry(GetWindowFactories().documentRuns, kind);
  // An unfilled entry reads as a cancelled run, so callers that must know the difference ask
  // HasDocumentRun first.
  return run ? run(parent, document) : wxID_CANCEL;
}

ControlItemInterface* CreateControlItemForParameter(uint32_t parameterId, InverterDocument* document,
                                                    const qvx::PropertyMap& attributes, wxWindow* parent, int id,
                                                    const wxPoint& pos, const wxSize& size, long style,
                                                    const wxString& name) {
  const auto& factory = GetWindowFactories().controlItemForParameter;
  return factory ? factory(parameterId, document, attributes, parent, id, pos, size, style, name) : nullptr;
}

ControlItemInterface* CreateControlItemForParameterOrDummy(uint32_t parameterId, InverterDocument* document,
                                                           const qvx::PropertyMap& attributes, wxWindow* parent,
                                                           int id, const wxPoint& pos, const wxSize& size,
                                                           long style, const wxString& name) {
  // This entry is separate from controlItemForParameter: filling one does not fill the other, and
  // with this one empty the result is null, not a dummy.
  const auto& factory = GetWindowFactories().controlItemForParameterOrDummy;
  return factory ? factory(parameterId, document, attributes, parent, id, pos, size, style, name) : nullptr;
}

ControlItemInterface* CreateControlItem(const wxString& type, const qvx::PropertyMap& attributes,
                                        InverterDocument* document, wxWindow* parent, int id, const wxPoint& pos,
                                        const wxSize& size, long style, const wxString& name) {
  const auto& factory = GetWindowFactories().controlItemCreate;
  return factory ? factory(type, attributes, document, parent, id, pos, size, style, name) : nullptr;
}

uint32_t GetDraggedParameterId() {
  const auto& dragged = GetWindowFactories().draggedParameterId;
  // Zero stands for no dragged parameter when no function is registered.
  return dragged ? dragged() : 0;
}

}  // namespace app
