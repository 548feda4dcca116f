#pragma once
// The program's one message box: an icon, the message lines, a row of
// buttons chosen by the program's own style word (qvx/text/qvxmessage.h), an
// optional list of detail lines and, for the serial-port connection
// failures, a help picture. Ctrl+C and the context menu's "Copy" put the
// message on the clipboard.
//
// Callers show messages through qvx::ShowMessage and qvx::ShowErrorMessage
// (qvx/text/qvxmessage.h); InstallMessageDialog makes this dialog the one they
// reach.

#include "qvx/text/qvxmessage.h"

#include <wx/dialog.h>

#include <cstdint>

class wxBoxSizer;
class wxListCtrl;
class wxStaticBitmap;

namespace qvx {

class MessageDialog : public wxDialog {
 public:
  // Buttons from the style bits, in the order OK, Cancel, Yes, No, Yes to
  // All, No to All, Abort, Retry, Ignore, Close; each returns its standard
  // id.
  MessageDialog(wxWindow* parent, const wxString& message, const wxString& caption, uint32_t style);
  // Up to four buttons with the caller's ids and labels (a pair with id 0 or
  // an empty label makes none); style bits 0x100000 to 0x800000 make button
  // 1 to 4 the one that Escape and the close box press.
  MessageDialog(wxWindow* parent, const wxString& message, const wxString& caption, uint32_t style, int id1,
                const wxString& label1, int id2 = 0, const wxString& label2 = wxString(), int id3 = 0,
                const wxString& label3 = wxString(), int id4 = 0, const wxString& label4 = wxString());

  // Adds the list of detail lines below the message (null: nothing); the
  // copied text gets an empty line and every detail line.
  void SetDetails(const wxArrayString* lines);

  // The window style for a style word: caption and system menu, the close
  // box with OK, Cancel or Close, a resizable border with 0x10000000.
  static long GetDialogStyle(uint32_t style);
  // Whether a message gets the help picture: the serial-port variants of
  // the connection failures E103 and E109.
  static bool WantsHelpPicture(const wxString& message);

  const wxString& GetMessage() const { return message_; }
  uint32_t GetStyle() const { return style_; }
  wxStaticBitmap* GetHelpPicture() const { return helpPicture_; }
  wxListCtrl* GetDetailsList() const { return details_; }
  // Puts the message on the clipboard; false when the clipboard could not
  // be opened or refused it.
  bool CopyToClipboard();

 private:
  void Build(bool custom);
  void AddButton(wxBoxSizer* row, int id, const wxString& label);
  void OnButton(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnClose(wxCloseEvent& event);
  bool HasCancelAnswer() const;

  wxString message_;
  uint32_t style_;
  wxStaticBitmap* helpPicture_ = nullptr;
  wxListCtrl* details_ = nullptr;
  wxBoxSizer* column_ = nullptr;
  int customIds_[4] = {0, 0, 0, 0};
  wxString customLabels_[4];
};

// The custom-button form of qvx::ShowMessage, through the same road (the log
// in unattended runs, where the cancel button, else the first, answers).
int ShowMessageWithButtons(wxWindow* parent, const wxString& message, const wxString& caption, uint32_t style,
                           int id1, const wxString& label1, int id2 = 0, const wxString& label2 = wxString(),
                           int id3 = 0, const wxString& label3 = wxString(), int id4 = 0,
                           const wxString& label4 = wxString());

// Makes the message dialog the handler behind qvx::ShowMessage and
// qvx::ShowErrorMessage (messages from other threads, and those without a
// GUI application, keep the default: the console), and the program's texts
// the labels of stock buttons and menus. The application calls it once at
// start-up.
void InstallMessageDialog();

// Shows one request in the dialog (the installed handler).
int ShowMessageDialog(const MessageRequest& request);

}  // namespace qvx
