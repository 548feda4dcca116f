#pragma once
// The base of the two confirmations of an action on the connected drive
// that cannot be undone: a warning, the action button (id 6050) and "&Close",
// and a status bar. The action button sends the command, provided the
// access level, the connection and the document's complete data still hold
// at the press (else the failure text says it was not sent); the dialog stays
// open until the drive's reply: success closes it, a failure shows the
// dialog's error text and leaves it open for another try.
//
// Replies reach the dialog only while it exists (the link's reply router
// drops them for a destroyed target).

#include <wx/dialog.h>

class InverterDocument;
class wxButton;
class wxStaticText;
class wxStatusBar;

class ConfirmCommandDialog : public wxDialog {
 public:
  static constexpr int kActionId = 6050;
  static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxCLIP_CHILDREN;

  InverterDocument* GetDocument() const { return document_; }
  wxButton* GetActionButton() const { return action_; }
  wxStaticText* GetMessage() const { return message_; }
  wxStatusBar* GetStatusBar() const { return statusBar_; }

 protected:
  ConfirmCommandDialog(InverterDocument* document, wxWindow* parent, const wxString& title, const wxString& name,
                       const wxString& warning, const wxString& action);

  // Sends the command with the dialog as reply handler; false when it could
  // not be queued.
  virtual bool SendCommand() = 0;
  // The failure text of the dialog's command.
  virtual wxString FailureText() const = 0;
  // The access level the command needs (that of the menu item opening the
  // dialog).
  virtual int RequiredAccessLevel() const = 0;
  // Source file and line for the internal-error text.
  virtual const char* SourceFile() const = 0;

  void OnAction(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  // The reply: 0 closes, anything else reports the failure.
  void OnReply(int status);

 private:
  InverterDocument* document_;
  wxStaticText* message_ = nullptr;
  wxButton* action_ = nullptr;
  wxStatusBar* statusBar_ = nullptr;
};

// Deletes the drive's whole error history (the delete command with flag 1).
class DeleteErrorHistoryDialog : public ConfirmCommandDialog {
 public:
  DeleteErrorHistoryDialog(InverterDocument* document, wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                           long style = kStyle, const wxString& name = wxS("frame"));

 private:
  bool SendCommand() override;
  wxString FailureText() const override;
  int RequiredAccessLevel() const override { return 4; }
  const char* SourceFile() const override { return __FILE__; }
};

// Resets all of the drive's EtherNet/IP parameters.
class EthernetipParameterResetDialog : public ConfirmCommandDialog {
 public:
  EthernetipParameterResetDialog(InverterDocument* document, wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                 long style = kStyle, const wxString& name = wxS("frame"));

 private:
  bool SendCommand() override;
  wxString FailureText() const override;
  int RequiredAccessLevel() const override { return 0; }
  const char* SourceFile() const override { return __FILE__; }
};
