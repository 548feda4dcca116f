#pragma once
// The pattern the device-setting dialogs share: a modal dialog on the current
// document with one edit field, Read and Write buttons, Close and a status
// bar for messages. The dialog listens to its one parameter (window id 6054)
// and hands the cookie 6053 with every read or write, so the drive's answer
// comes back as a document reply with that id. Derived dialogs check the
// field on every change and say what Read and Write send.
//
// Main thread only.

#include <cstdint>

#include <wx/dialog.h>

class InverterDocument;
class wxButton;
class wxTextCtrl;
namespace qvx {
class ResText;
class StatusBar;
}  // namespace qvx

class DeviceSettingDialog : public wxDialog {
 public:
  static constexpr int kTextId = 6050;
  static constexpr int kReadId = 6051;
  static constexpr int kWriteId = 6052;
  static constexpr int kReplyCookie = 6053;
  static constexpr int kListenerId = 6054;

  ~DeviceSettingDialog() override;

  wxTextCtrl* GetField() const { return field_; }
  wxButton* GetReadButton() const { return read_; }
  wxButton* GetWriteButton() const { return write_; }
  wxString GetStatusMessage() const;

 protected:
  // Creates the window (caption, system menu, close and minimise box, clip
  // children), the program icon and the controls; `fieldStyle` is added to
  // the edit field's style. Derived constructors call Start() last.
  DeviceSettingDialog(InverterDocument* document, wxWindow* parent, const wxString& title,
                      const wxString& name, uint32_t parameterId, const qvx::ResText& readText,
                      const qvx::ResText& writeText, long fieldStyle = 0);

  // Places the dialog near its parent and registers the listener.
  void Start();

  InverterDocument* GetDocument() const { return document_; }
  uint32_t GetParameterId() const { return parameterId_; }
  void SetStatusMessage(const wxString& text);
  // The document's message for a nonzero ParameterError code of this
  // dialog's parameter, in the common error box; 0 shows nothing.
  void ShowParameterError(int code);
  // The internal-error box naming the source file and line (nothing was sent).
  static void ShowInternalError(const char* file, int line);
  // Shows the check's message (empty: valid) and enables Write only for a
  // valid text when `writable` is true; an invalid text always disables it.
  void ApplyCheck(const wxString& message, bool writable);
  // Limits typing (not the program's own changes, nor what the drive
  // sends) to `characters`; 0 lifts the limit. GTK's own limit would also
  // cut a longer text that the program puts into the field.
  void LimitTyping(size_t characters);
  // Replaces the edit field by one with `style` added, keeping its text
  // and place (GTK cannot switch a password field in place).
  void RecreateField(long style);

  virtual void OnText(wxCommandEvent& event) = 0;
  virtual void OnRead(wxCommandEvent& event) = 0;
  virtual void OnWrite(wxCommandEvent& event) = 0;
  virtual void OnParameterChanged(wxCommandEvent& event) = 0;
  // The reply to a read or write: the error box for a nonzero code.
  virtual void OnReply(wxCommandEvent& event);
  virtual void OnExit(wxCommandEvent& event);

 private:
  void BuildControls(const qvx::ResText& readText, const qvx::ResText& writeText, long fieldStyle);
  void OnFieldChar(wxKeyEvent& event);

  InverterDocument* document_;
  wxTextCtrl* field_ = nullptr;
  wxButton* read_ = nullptr;
  wxButton* write_ = nullptr;
  qvx::StatusBar* statusBar_ = nullptr;
  uint32_t parameterId_;
  size_t typingLimit_ = 0;
};
