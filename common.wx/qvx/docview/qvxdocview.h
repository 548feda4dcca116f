#pragma once
// The thin layer over wxWidgets' document/view framework from which the
// application derives: the document base, the document manager with its file
// history and main-window title, the main window's frame base and the base
// of every task frame that shows one document through one view.

#include <wx/docview.h>
#include <wx/frame.h>

#include <functional>
#include <utility>
#include <vector>

namespace qvx {

// Base of every document: two flags that let a subclass forbid Save and
// Save As while it is the current document. Run-time class "Document".
class Document : public wxDocument {
 public:
  Document();

  virtual ~Document() = default;
  // A subclass may forbid Save for states of its own as well.
  virtual bool IsSaveAllowed() const { return saveAllowed_; }
  bool IsSaveAsAllowed() const { return saveAsAllowed_; }
  void SetSaveAllowed(bool allowed) { saveAllowed_ = allowed; }
  void SetSaveAsAllowed(bool allowed) { saveAsAllowed_ = allowed; }

 private:
  bool saveAllowed_ = true;
  bool saveAsAllowed_ = true;

  wxDECLARE_DYNAMIC_CLASS(Document);
};

// The document manager: keeps the file history in the configuration under
// kHistoryPath (loaded on construction, saved on destruction; wxWidgets'
// keys "file1", "file2", ...) and gives the main window its title.
// Run-time class "DocManager". Main thread only.
class DocManager : public wxDocManager {
 public:
  static const char kHistoryPath[];  // "/LastRun/Files"

  // Uses the global configuration (wxConfigBase::Get); when none is
  // installed it makes and installs the program's own store
  // (qvx::CreateConfiguration with the application's and vendor's names).
  // Leaves the configuration's current path at kHistoryPath.
  DocManager();
  ~DocManager() override;

  // With a document: its user-readable name, " - ", the application name, a
  // blank and the program version; without: the application name, a blank
  // and the version.
  wxString MakeFrameTitle(wxDocument* doc) override;

  // Tells which entries of the recent-files list are no file but an address
  // a document is made for (a device address). Picking such an entry makes
  // its document from the text as it stands; a file entry is the library's.
  void SetAddressTest(std::function<bool(const wxString&)> isAddress) { isAddress_ = std::move(isAddress); }

 private:
  void OnRecentFile(wxCommandEvent& event);

  // Save and Save As are disabled while the current document is a
  // qvx::Document that forbids them; otherwise the base decides.
  void OnUpdateSave(wxUpdateUIEvent& event);
  void OnUpdateSaveAs(wxUpdateUIEvent& event);

  std::function<bool(const wxString&)> isAddress_;

  wxDECLARE_DYNAMIC_CLASS(DocManager);
  wxDECLARE_EVENT_TABLE();
};

// The title of a window that shows one document: "<document> - <window> :
// <program>".
wxString DocumentWindowTitle(const wxString& document, const wxString& window, const wxString& program);
// The main window's title: the program's name, a blank and its version.
wxString ProgramTitle(const wxString& program);

// Removes every entry of the recent-files list for which the test holds,
// keeping the others in their order; nothing without a list.
void RemoveHistoryFiles(wxFileHistory* history, const std::function<bool(const wxString&)>& remove);

// Base of the main window: a document parent frame that shows one document
// at a time. Every live DocFrame is in a process-wide list (creation order).
// Run-time class "DocFrame". Main thread only.
class DocFrame : public wxDocParentFrame {
 public:
  // For dynamic creation: no window yet (call Create).
  DocFrame();
  DocFrame(wxDocManager* manager, wxFrame* parent, wxWindowID id, const wxString& title,
           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
           long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxASCII_STR(wxFrameNameStr));
  ~DocFrame() override;

  // With a document: stores it and takes the manager's title for it. With
  // null: the frame is free; when another DocFrame exists, it asks itself to
  // close (once in its life; the close may be vetoed), so that one free
  // frame at most stays.
  virtual void SetDocument(wxDocument* doc);
  virtual void SetView(wxView* view);

  wxDocument* GetDocument() const { return document_; }
  wxView* GetView() const { return view_; }
  bool IsClosing() const { return closing_; }

  static const std::vector<DocFrame*>& GetFrames();
  // The first frame of the list without a document, or null.
  static DocFrame* FindUnused();

 private:
  // Activation is handed to the stored view after the default handling.
  void OnActivate(wxActivateEvent& event);

  wxDocument* document_ = nullptr;
  wxView* view_ = nullptr;
  bool closing_ = false;

  wxDECLARE_DYNAMIC_CLASS(DocFrame);
  wxDECLARE_EVENT_TABLE();
};

// Base of every task frame: a top-level frame that shows one document
// through one view. Its caption is the view's label (the document's name,
// "*" when modified), " - ", the frame's own title, " : " and the
// application name. Run-time class "DocViewFrame" (not creatable by name).
class DocViewFrame : public wxFrame {
 public:
  // With a view, the view's frame becomes this one and the caption is
  // computed at once.
  DocViewFrame(wxDocument* doc, wxView* view, wxWindow* parent, wxWindowID id,
               const wxString& title, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
               const wxString& name = wxASCII_STR(wxFrameNameStr));
  ~DocViewFrame() override;

  bool HasDocument() const { return document_ != nullptr; }
  bool HasView() const { return view_ != nullptr; }
  wxDocument* GetDocument() const { return document_; }
  wxView* GetView() const { return view_; }

  // Store the pointer only.
  virtual void SetDocument(wxDocument* doc);
  virtual void SetView(wxView* view);
  // Called by the application's views when their document updates them;
  // task frames refresh their contents here. Empty.
  virtual void OnUpdate(wxView* sender, wxObject* hint);

  // The frame's own part of the caption; recomputes the caption through the
  // view when there is one.
  void SetFrameTitle(const wxString& title);
  const wxString& GetFrameTitle() const { return title_; }

  // The caption from the view's label (see the class comment).
  void SetLabel(const wxString& label) override;

 private:
  // Exit: without a view the frame closes (may be vetoed); with one the view
  // is asked to close and delete its window.
  void OnExit(wxCommandEvent& event);
  void OnActivate(wxActivateEvent& event);

  wxDocument* document_ = nullptr;
  wxView* view_ = nullptr;
  wxString title_;

  wxDECLARE_CLASS(DocViewFrame);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace qvx
