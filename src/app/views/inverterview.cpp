/*
 * Ties documents to their windows through wxView subclasses. A task view first attaches itself to
 * the document and then has a factory make its frame, which receives the view as an argument.
 * InverterView picks that frame from the kKinds table by its kind and by whether the document is a
 * device, while InverterViewParameter passes its mode to the parameter factory. InverterViewMain
 * takes a main window from the application instead of having one made for it alone. Closing a task
 * view destroys its frame; closing the main view only unlinks the window.
 */
#include "app/views/inverterview.h"

#include "app/views/inverterdocviewframe.h"
#include "app/mainframe/mainwindowlink.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/windows/windowgeometry.h"

#include <wx/frame.h>

namespace viewname {
// A const at namespace scope is local to its source file unless declared extern before, so these
// definitions rely on the header's extern declarations to be visible elsewhere.
const char kControl[] = "control";
const char kActualValues[] = "actValues";
const char kDeviceInfo[] = "deviceInfo";
const char kErrorState[] = "errState";
const char kOscilloscope[] = "oscilOnline";
const char kInternalOscilloscope[] = "internalOscilOnline";
const char kDeveloper[] = "Developer";
const char kSimulation[] = "Simulation";
const char kDeviceUtilization[] = "DeviceUtilization";
const char kMultiPump[] = "multipump";
const char kParameter[] = "para";
const char kParameterAdmin[] = "paraAdmin";
const char kMmiAdmin[] = "MMIAdmin";
const char kMain[] = "InverterViewMain";
}  // namespace viewname

wxIMPLEMENT_ABSTRACT_CLASS(TaskFrameView, wxView);
// InverterView has no default constructor, so it can't be a dynamic class. InverterViewParameter
// can, because its mode argument has a default.
wxIMPLEMENT_CLASS(InverterView, TaskFrameView);
wxIMPLEMENT_DYNAMIC_CLASS(InverterViewMain, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(InverterViewParameter, TaskFrameView);

namespace {

using app::TaskFrameKind;

struct KindRow {
  const char* viewName;
  // The frame for a device document and for a file (the same but for the
  // oscilloscopes); kCount: none.
  TaskFrameKind deviceFrame;
  TaskFrameKind fileFrame;
  // The title: text "Name" of the frame's class as domain.
  const char* titleDomain;
  const char* titleDefault;
};

// kCount is one past the real frame kinds, so it can mark an empty column without clashing with a
// frame.
constexpr TaskFrameKind kNoFrame = TaskFrameKind::kCount;

// The row number is the InverterView::FrameType value, so rows must stay in the order of that
// enum: kDeveloper is 5 and finds the sixth row, kInternalOscilloscope is 9 and finds the last. A
// new kind needs its enum value and its row at the same place.
const KindRow kKinds[] = {
    {viewname::kControl, TaskFrameKind::kControl, TaskFrameKind::kControl, "ControlFrame", "Control"},
    {viewname::kActualValues, TaskFrameKind::kActualValues, TaskFrameKind::kActualValues, "ActualValuesFrame",
     "Actual Values"},
    {viewname::kDeviceInfo, TaskFrameKind::kDeviceInfo, TaskFrameKind::kDeviceInfo, "DeviceInfoFrame",
     "Device Info"},
    {viewname::kErrorState, TaskFrameKind::kErrorState, TaskFrameKind::kErrorState, "ErrorStateFrame", "Error"},
    {viewname::kOscilloscope, TaskFrameKind::kOscilloscopeOnline, TaskFrameKind::kOscilloscopeOffline,
     "OscilloscopeFrame", "Oscilloscope"},
    {viewname::kDeveloper, TaskFrameKind::kDeveloper, TaskFrameKind::kDeveloper, "DeveloperFrame", "Developer"},
    {viewname::kSimulation, kNoFrame, kNoFrame, nullptr, nullptr},
    {viewname::kDeviceUtilization, TaskFrameKind::kDeviceUtilization, TaskFrameKind::kDeviceUtilization,
     "DeviceUtilizationFrame", "DeviceUtilization"},
    {viewname::kMultiPump, TaskFrameKind::kMultiPump, TaskFrameKind::kMultiPump, "MultiPumpFrame", "MultiPump"},
    {viewname::kInternalOscilloscope, TaskFrameKind::kInternalOscilloscopeOnline,
     TaskFrameKind::kInternalOscilloscopeOffline, "InternalOscilloscopeFrame", "InternalOscilloscope"},
};

// Takes an int so that values outside the enum can be tested as well. With ten rows, 0 to 9 give a
// row, while -1 and 10 give null.
const KindRow* FindKind(int kind) {
  if (kind < 0 || kind >= static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]))) return nullptr;
  return &kKinds[kind];
}

// The frame's "Name" in the current language: the frame library's own text
// when it declares one, else a text of that domain and key.
wxString FrameTitle(const KindRow& row) {
  // The row must have title texts. Those of kSimulation are null, and OnCreate returns before it
  // asks for a title there.
  const wxString domain = wxString::FromAscii(row.titleDomain);
  if (const qvx::ResText* text = qvx::ResText::Find(wxT("Text"), domain, wxT("Name"))) return text->GetText();
  return qvx::ResText::GetOrCreate(domain, wxT("Name"), wxString::FromAscii(row.titleDefault))->GetText();
}

// The frame of the document's first view (the main window), when that is a
// frame.
wxWindow* MainWindowOf(wxDocument* document) {
  wxView* first = document != nullptr ? document->GetFirstView() : nullptr;
  wxWindow* frame = first != nullptr ? first->GetFrame() : nullptr;
  return dynamic_cast<wxFrame*>(frame);
}

// The view's frame as a task frame, when it is one.
qvx::DocViewFrame* TaskFrameOf(wxView* view) { return dynamic_cast<qvx::DocViewFrame*>(view->GetFrame()); }

// Both links are cut before Destroy, because the frame lives on until wxWidgets empties its
// pending list. By then the view may be deleted, and the frame's destructor must find neither view
// nor document to call.
void DestroyTaskFrame(wxView* view, qvx::DocViewFrame* frame) {
  view->SetFrame(nullptr);
  frame->SetView(nullptr);
  frame->SetDocument(nullptr);
  frame->Destroy();
}

}  // namespace

// ---- TaskFrameView ----

void TaskFrameView::OnActivateView(bool activate, wxView* /*activeView*/, wxView* /*deactiveView*/) {
  // Only an activated frame takes the keyboard: focusing a frame that is
  // being deactivated raises it again over the window the user (or the
  // program, opening an in-place editor) has just activated.
  if (!activate) return;
  if (wxWindow* frame = GetFrame()) frame->SetFocus();
}

// wxView declares OnDraw pure virtual, so it needs a body even though nothing is drawn through the
// view.
void TaskFrameView::OnDraw(wxDC* /*dc*/) {}

void TaskFrameView::OnUpdate(wxView* sender, wxObject* hint) {
  if (qvx::DocViewFrame* frame = TaskFrameOf(this)) frame->OnUpdate(sender, hint);
}

// Does not call wxView::OnClose, which would close the whole document and might ask to save.
// Closing one task window therefore leaves the document open.
bool TaskFrameView::OnClose(bool deleteWindow) {
  if (!deleteWindow) return true;
  if (qvx::DocViewFrame* frame = TaskFrameOf(this)) DestroyTaskFrame(this, frame);
  return true;
}

// ---- InverterView ----

InverterView* InverterView::Create(wxDocument* document, FrameType kind) {
  auto* view = new InverterView(kind);
  // The result is dropped on purpose of the contract: SetDocument has already added the view to
  // the document's list, so a view without a frame is still owned there.
  view->OnCreate(document, 0);
  return view;
}

wxString InverterView::GetKindViewName(int kind) {
  const KindRow* row = FindKind(kind);
  return row != nullptr ? wxString::FromAscii(row->viewName) : wxString();
}

bool InverterView::IsKindAvailable(int kind, bool deviceDocument) {
  const KindRow* row = FindKind(kind);
  if (row == nullptr) return false;
  // The oscilloscopes are where this choice matters: kOscilloscope asks for kOscilloscopeOnline
  // with a device document and for kOscilloscopeOffline with a file.
  const TaskFrameKind frame = deviceDocument ? row->deviceFrame : row->fileFrame;
  return frame != kNoFrame && app::HasTaskFrame(frame);
}

bool InverterView::OnCreate(wxDocument* document, long /*flags*/) {
  SetDocument(document);
  auto* inverter = dynamic_cast<InverterDocument*>(document);
  if (inverter == nullptr) return false;

  const KindRow* row = FindKind(kind_);
  // Testing the device column alone is enough as long as a row leaves both columns empty or
  // neither, as the table does.
  if (row == nullptr || row->deviceFrame == kNoFrame) {
    SPF::ShowDefaultCaseError(wxString::Format(wxT("%d"), static_cast<int>(kind_)), wxT(__FILE__), __LINE__);
    SetViewName(GetClassInfo()->GetClassName());
    return false;
  }
  const TaskFrameKind frameKind = inverter->IsDevice() ? row->deviceFrame : row->fileFrame;
  InverterDocViewFrame* frame =
      app::CreateTaskFrame(frameKind, inverter, this, MainWindowOf(document), FrameTitle(*row), wxT("frame"));
  if (frame == nullptr) {
    // The frame's library is not built: the task is not offered anywhere.
    qvx::Log::Write(wxString::Format(wxT("View '%s': no window"), row->viewName));
    SetViewName(GetClassInfo()->GetClassName());
    return false;
  }
  SetViewName(wxString::FromAscii(row->viewName));
  // Placed while still hidden, so the frame first appears at its final position. Activate comes
  // last because it leads to OnActivateView, which focuses the frame.
  qvx::PlaceNewFrame(frame);
  frame->Show(true);
  Activate(true);
  return true;
}

// ---- InverterViewMain ----

bool InverterViewMain::OnCreate(wxDocument* document, long /*flags*/) {
  SetDocument(document);
  SetViewName(wxString::FromAscii(viewname::kMain));
  wxFrame* window = app::GetOrCreateMainWindow(document != nullptr ? document->GetDocumentManager() : nullptr);
  SetFrame(window);
  window->Show(true);
  Activate(true);
  // The window learns its document and view only after the view has its frame and is active.
  app::SetMainWindowDocument(window, document);
  app::SetMainWindowAttachedView(window, this);
  return true;
}

void InverterViewMain::OnDraw(wxDC* /*dc*/) {}

// Sender and hint are ignored: any change refreshes the main window as a whole.
void InverterViewMain::OnUpdate(wxView* /*sender*/, wxObject* /*hint*/) {
  if (auto* window = dynamic_cast<wxFrame*>(GetFrame())) app::UpdateMainWindow(window);
}

void InverterViewMain::OnChangeFilename() {
  auto* window = dynamic_cast<wxFrame*>(GetFrame());
  wxDocument* document = GetDocument();
  if (window == nullptr || document == nullptr || document->GetDocumentManager() == nullptr) return;
  window->SetTitle(document->GetDocumentManager()->MakeFrameTitle(document));
}

bool InverterViewMain::Close(bool deleteWindow) {
  // The base class goes first because it can still refuse, for instance when the user cancels
  // saving. The window's links must then be untouched.
  if (!wxView::Close(deleteWindow)) return false;
  if (auto* window = dynamic_cast<wxFrame*>(GetFrame())) {
    app::SetMainWindowAttachedView(window, nullptr);
    app::SetMainWindowDocument(window, nullptr);
    // Refreshed after both links are cleared, so that the window shows its state without a
    // document.
    app::UpdateMainWindow(window);
  }
  return true;
}

// ---- InverterViewParameter ----

InverterViewParameter* InverterViewParameter::Create(wxDocument* document, int mode) {
  auto* view = new InverterViewParameter(mode);
  view->OnCreate(document, 0);
  return view;
}

wxString InverterViewParameter::GetModeViewName(int mode) {
  switch (mode) {
    case kParameters:
      return wxString::FromAscii(viewname::kParameter);
    case kParameterAdmin:
      return wxString::FromAscii(viewname::kParameterAdmin);
    case kMmiAdmin:
      return wxString::FromAscii(viewname::kMmiAdmin);
    // Mode 2 has no enumerator and ends here too, as does any other unknown value.
    default:
      return wxT("InverterViewParameter");
  }
}

bool InverterViewParameter::OnCreate(wxDocument* document, long /*flags*/) {
  SetDocument(document);
  SetViewName(GetModeViewName(mode_));
  const auto& factory = app::GetWindowFactories().parameterFrame;
  // An empty factory is no error: the view stays attached without a frame, and OnActivateView
  // copes with that because it tests the frame for null.
  if (factory) {
    factory(mode_, second_, dynamic_cast<InverterDocument*>(document), this, MainWindowOf(document), wxString(),
            wxT("frame"));
  }
  Activate(true);
  return true;
}
