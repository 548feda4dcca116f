#pragma once
// The document views. Every document has one main view, InverterViewMain,
// which puts the document into a main window of its own. Every task window
// of a document is a further view that owns one top-level frame:
// InverterView opens the frame of its kind, InverterViewParameter the
// parameter frame in one of its modes. The frames come from the libraries
// that build them (app/startup/windowfactories.h); a kind whose library is not built
// opens nothing.

#include <wx/docview.h>

class InverterDocument;

// View names by which the main window finds a document's views.
namespace viewname {
extern const char kControl[];              // "control"
extern const char kActualValues[];         // "actValues"
extern const char kDeviceInfo[];           // "deviceInfo"
extern const char kErrorState[];           // "errState"
extern const char kOscilloscope[];         // "oscilOnline"
extern const char kInternalOscilloscope[]; // "internalOscilOnline"
extern const char kDeveloper[];            // "Developer"
extern const char kSimulation[];           // "Simulation"
extern const char kDeviceUtilization[];    // "DeviceUtilization"
extern const char kMultiPump[];            // "multipump"
extern const char kParameter[];            // "para"
extern const char kParameterAdmin[];       // "paraAdmin"
extern const char kMmiAdmin[];             // "MMIAdmin"
extern const char kMain[];                 // "InverterViewMain"
}  // namespace viewname

// What both task views do with the one frame they own. Run-time class
// "TaskFrameView" (not creatable by name).
class TaskFrameView : public wxView {
 public:
  // The frame gets the keyboard focus when the view is activated.
  void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
  void OnDraw(wxDC* dc) override;
  // Task frames refresh themselves (qvx::DocViewFrame::OnUpdate).
  void OnUpdate(wxView* sender, wxObject* hint = nullptr) override;
  // With true: the frame loses view and document and is destroyed.
  bool OnClose(bool deleteWindow = true) override;

 private:
  wxDECLARE_ABSTRACT_CLASS(TaskFrameView);
};

// A task view: one frame of its kind. Run-time class "InverterView" (not
// creatable by name).
class InverterView : public TaskFrameView {
 public:
  enum FrameType {
    kControl = 0,
    kActualValues = 1,
    kDeviceInfo = 2,
    kErrorState = 3,
    kOscilloscope = 4,
    kDeveloper = 5,
    kSimulation = 6,  // a view name only; no frame
    kDeviceUtilization = 7,
    kMultiPump = 8,
    kInternalOscilloscope = 9,
  };

  explicit InverterView(FrameType kind) : kind_(kind) {}

  // A view of that kind, created for the document (OnCreate with no flags);
  // returned whether or not a frame was made. Ownership goes to the document.
  static InverterView* Create(wxDocument* document, FrameType kind);

  // The view name of a kind; empty for a value outside the table.
  static wxString GetKindViewName(int kind);
  // Whether the library of the kind's frame is built (the task commands
  // offer only these; kSimulation never has a frame).
  static bool IsKindAvailable(int kind, bool deviceDocument);

  FrameType GetKind() const { return kind_; }

  // Attaches to the document. Not an InverterDocument: no frame (false). A
  // kind outside the table shows the default-case error, takes the name
  // "InverterView" and returns false; a kind whose library is not built
  // takes the same name and returns false without a message. Otherwise the
  // kind's frame (parent: the frame of the document's first view, title: its
  // "Name" text, window name "frame"), the kind's view name, the frame shown
  // and the view activated.
  bool OnCreate(wxDocument* document, long flags) override;

 private:
  FrameType kind_;

  wxDECLARE_CLASS(InverterView);
};

// The main view: ties its document to a main window. Run-time class
// "InverterViewMain", creatable by name (the document templates' view
// class).
class InverterViewMain : public wxView {
 public:
  InverterViewMain() = default;

  // Attaches to the document, names itself "InverterViewMain", takes the
  // first main window without a document (or a new one) as its frame, shows
  // it, activates itself and makes the document the window's current one.
  bool OnCreate(wxDocument* document, long flags) override;
  void OnDraw(wxDC* dc) override;
  // The main window follows its current document.
  void OnUpdate(wxView* sender, wxObject* hint = nullptr) override;
  // The main window's title from the document manager's title rule.
  void OnChangeFilename() override;
  // The library's closing first (the document may ask to save); refused:
  // false, nothing changes. Otherwise the main window loses this view and
  // its document and refreshes.
  bool Close(bool deleteWindow = true) override;

 private:
  wxDECLARE_DYNAMIC_CLASS(InverterViewMain);
};

// The parameter editor's view. Run-time class "InverterViewParameter",
// creatable by name with mode 0.
class InverterViewParameter : public TaskFrameView {
 public:
  enum Mode { kParameters = 0, kParameterAdmin = 1, kMmiAdmin = 3 };

  explicit InverterViewParameter(int mode = kParameters) : mode_(mode) {}

  static InverterViewParameter* Create(wxDocument* document, int mode);
  // "para", "paraAdmin", "MMIAdmin"; the class name for any other mode.
  static wxString GetModeViewName(int mode);

  int GetMode() const { return mode_; }

  // Attaches, takes the mode's name and creates the parameter frame (parent:
  // the main window; empty title; name "frame") without showing it; true.
  bool OnCreate(wxDocument* document, long flags) override;

 private:
  int mode_;
  int second_ = -1;  // handed to the parameter frame unchanged

  wxDECLARE_DYNAMIC_CLASS(InverterViewParameter);
};
