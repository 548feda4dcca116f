#pragma once
// The program's message boxes as one replaceable handler: the library shows
// every message through ShowMessage/ShowErrorMessage, and whoever owns the
// user interface decides how (a modal box, the console, a test's capture).

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <mutex>
#include <vector>

class wxWindow;

namespace qvx {

class ResText;

// The caption of every error box, "Error - $1" ("$1" the application's
// display name).
extern const ResText ErrorMessageTitle;

// Style word of a message: one button per bit, an icon, and the flag that a
// list of detail lines comes with it.
enum MessageStyle : long {
  kMsgOk = 0x1,
  kMsgCancel = 0x2,
  kMsgYes = 0x8,
  kMsgNo = 0x10,
  kMsgYesToAll = 0x20,
  kMsgNoToAll = 0x40,
  kMsgAbort = 0x80,
  kMsgRetry = 0x100,
  kMsgIgnore = 0x200,
  kMsgClose = 0x400,
  kMsgIconWarning = 0x10000,
  kMsgIconError = 0x20000,
  kMsgIconQuestion = 0x40000,
  kMsgIconInformation = 0x80000,
  kMsgIconMask = 0xF0000,
  // Custom button 1, 2, 3 or 4 is the cancel button (custom-button form).
  kMsgCustomCancel1 = 0x100000,
  kMsgCustomCancel2 = 0x200000,
  kMsgCustomCancel3 = 0x400000,
  kMsgCustomCancel4 = 0x800000,
  // The No button takes the keyboard focus.
  kMsgFocusNo = 0x2000000,
  // A resizable border (set with a list of detail lines).
  kMsgDetails = 0x10000000,
  // The common error box: Close button, error icon.
  kMsgErrorBox = kMsgClose | kMsgIconError,
  // A notice: OK button, warning icon.
  kMsgNotice = kMsgOk | kMsgIconWarning,
};

// One message to show.
struct MessageRequest {
  wxWindow* parent = nullptr;
  wxString message;
  wxString caption;
  // Shown as a list below the message when hasDetails is set (an empty list
  // is still a list).
  bool hasDetails = false;
  wxArrayString details;
  long style = kMsgErrorBox;
  // The custom-button form: up to four buttons with the caller's ids and
  // labels in place of the standard ones; a pair with id 0 or an empty label
  // makes no button.
  struct Button {
    int id = 0;
    wxString label;
  };
  bool customButtons = false;
  Button buttons[4];
  // The message is in the program log already (AppServices::ReportError
  // logs before it shows), so showing it writes no second copy.
  bool logged = false;
};

// Shows a message and returns the standard identifier of the button chosen
// (wxID_OK, wxID_CANCEL, wxID_CLOSE, ...).
using MessageHandler = std::function<int(const MessageRequest&)>;

// Installs the handler and returns the one before it; an empty handler
// restores the default.
MessageHandler SetMessageHandler(MessageHandler handler);

// The handler when none is installed (the widget library installs the
// program's message dialog, qvx::InstallMessageDialog): the lines on stderr,
// and the answer of an unattended run.
int DefaultMessageHandler(const MessageRequest& request);

// The button an unattended run chooses: Cancel, Close, No, Abort, OK, Yes in
// this order of preference; in the custom-button form the cancel button,
// else the first button.
int UnattendedMessageResult(const MessageRequest& request);

// True in batch and quiet runs (qvx::AppServices): every message then goes
// to the program log and answers with UnattendedMessageResult, so that no
// box waits for a user who is not there.
bool IsUnattendedRun();

// The one road of every message: the log in an unattended run, else the
// installed handler (or the default). In a run from a command line (a log
// file is kept) a shown message goes to the log as well, so that the file
// holds everything the user saw.
int ShowMessageRequest(const MessageRequest& request);

// Shows the message with the error caption ("Error - " and the application's
// display name); with details the style gets kMsgDetails.
int ShowErrorMessage(wxWindow* parent, const wxString& message, const wxArrayString* details = nullptr,
                     long style = kMsgErrorBox);
// The same for a message the caller has logged already.
int ShowLoggedErrorMessage(wxWindow* parent, const wxString& message);
int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style);

// The application's display name (the program's base name without an
// application object).
wxString GetAppDisplayName();

// Collects every message while it lives, instead of showing it (tests,
// batch runs). Restores the handler before it on destruction.
class MessageCapture {
 public:
  explicit MessageCapture(int result = 0);
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  std::vector<MessageRequest> Messages() const;
  size_t Count() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<MessageRequest> messages_;
  MessageHandler previous_;
};

}  // namespace qvx
