/*
 * Carries a message to the user: the two show functions fill in a request and Dispatch hands it to
 * the installed handler or, without one, to the default. The default opens a modal box in a GUI
 * application's main thread and otherwise writes to stderr and picks an answer itself. The handler
 * is shared by the whole program and guarded by a mutex. MessageCapture swaps in a recording
 * handler for its lifetime and puts the former one back.
 */
#include "qvx/qvxmessage.h"

#include "platform/files.h"
#include "qvx/qvxrestext.h"
#include "qvx/qvxstocktexts.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/thread.h>

#include <cstdio>

namespace qvx {

const ResText ErrorMessageTitle(wxT("ErrorMessage"), wxT("Title"), wxT("Error - $1"));

namespace {

// Guards CurrentHandler(); it is not held while a handler runs.
std::mutex handlerMutex;

// Call with handlerMutex held. The object is never deleted, so messages shown while static objects
// are destroyed at exit still find it.
MessageHandler& CurrentHandler() {
  static MessageHandler* handler = new MessageHandler;
  return *handler;
}

int Dispatch(const MessageRequest& request) {
  // The handler is copied under the lock and called after its release, so a handler may itself
  // show a message or call SetMessageHandler without deadlock.
  MessageHandler handler;
  {
    std::lock_guard<std::mutex> lock(handlerMutex);
    handler = CurrentHandler();
  }
  return handler ? handler(request) : DefaultMessageHandler(request);
}

// The order of the tests decides: a style with Yes, No and Cancel gives Cancel, one with Yes and
// No gives No, and Yes results only when none of the earlier buttons is offered.
int UnattendedResult(long style) {
  if (style & kMsgCancel) return wxID_CANCEL;
  if (style & kMsgClose) return wxID_CLOSE;
  if (style & (kMsgNo | kMsgNoToAll)) return wxID_NO;
  if (style & kMsgAbort) return wxID_ABORT;
  if (style & kMsgOk) return wxID_OK;
  if (style & (kMsgYes | kMsgYesToAll)) return wxID_YES;
  return wxID_OK;
}

int ShowBox(const MessageRequest& r) {
  // A plain box until the widget library installs its own dialog: OK (or
  // Close), Cancel, Yes and No; the detail lines as extended message. The
  // generic box runs the library's own modal loop on every platform.
  long flags = 0;
  // wxYES_NO brings both buttons, even when the style names just one of them.
  const bool yesNo = (r.style & (kMsgYes | kMsgNo)) != 0;
  if (yesNo) flags |= wxYES_NO;
  if (r.style & kMsgCancel) flags |= wxCANCEL;
  // The box has no Close button of its own, so OK is relabelled and its result translated back at
  // the end. When the style has both OK and Close, OK stays as it is.
  const bool closeAsOk = (r.style & kMsgClose) && !(r.style & kMsgOk);
  if (!yesNo || (r.style & (kMsgOk | kMsgClose))) flags |= wxOK;
  if (r.style & kMsgIconError) {
    flags |= wxICON_ERROR;
  } else if (r.style & kMsgIconWarning) {
    flags |= wxICON_WARNING;
  } else {
    flags |= wxICON_INFORMATION;
  }
  wxGenericMessageDialog box(r.parent, r.message, r.caption, flags);
  if (closeAsOk) box.SetOKLabel(stock::ButtonClose.GetText());
  if (!r.details.empty()) {
    constexpr size_t kMaxLines = 40;
    wxString lines;
    // With 43 detail lines, 40 are shown and "... (3)" follows.
    for (size_t i = 0; i < r.details.size() && i < kMaxLines; ++i) lines << r.details[i] << wxT('\n');
    if (r.details.size() > kMaxLines) lines << wxString::Format(wxT("... (%zu)"), r.details.size() - kMaxLines);
    box.SetExtendedMessage(lines);
  }
  const int result = box.ShowModal();
  return (closeAsOk && result == wxID_OK) ? wxID_CLOSE : result;
}

}  // namespace

// Returns the former handler so that the caller can restore it; an empty handler brings back the
// default.
MessageHandler SetMessageHandler(MessageHandler handler) {
  std::lock_guard<std::mutex> lock(handlerMutex);
  MessageHandler previous = std::move(CurrentHandler());
  CurrentHandler() = std::move(handler);
  return previous;
}

int DefaultMessageHandler(const MessageRequest& request) {
  // wxAppConsole: the application object may be a console one (wxTheApp
  // assumes a GUI application).
  const wxAppConsole* app = wxAppConsole::GetInstance();
  // Message boxes may run only in the main thread, so other threads take the text path even in a
  // GUI application.
  if (app != nullptr && app->IsGUI() && wxThread::IsMain()) return ShowBox(request);
  wxString text;
  if (!request.caption.empty()) text << request.caption << wxT(": ");
  text << request.message;
  if (!text.EndsWith(wxT("\n"))) text << wxT('\n');
  for (const wxString& line : request.details) text << wxT("  ") << line << wxT('\n');
  std::fputs(text.utf8_str().data(), stderr);
  std::fflush(stderr);
  return UnattendedResult(request.style);
}

wxString GetAppDisplayName() {
  if (const wxAppConsole* app = wxAppConsole::GetInstance()) return app->GetAppDisplayName();
  return wxFileName(wxString::FromUTF8(qv::platform::ProgramFile())).GetName();
}

int ShowErrorMessage(wxWindow* parent, const wxString& message, const wxArrayString* details, long style) {
  MessageRequest request;
  request.parent = parent;
  request.message = message;
  request.caption = ErrorMessageTitle.Format(GetAppDisplayName());
  request.style = style;
  // A non-null array sets the details flag even when it is empty.
  if (details != nullptr) {
    request.details = *details;
    request.style |= kMsgDetails;
  }
  return Dispatch(request);
}

int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) {
  MessageRequest request;
  request.parent = parent;
  request.message = message;
  request.caption = caption;
  request.style = style;
  return Dispatch(request);
}

// The handler keeps `this`, so captures must end in the reverse order of their creation; otherwise
// a destructor would reinstall the handler of a capture already gone.
MessageCapture::MessageCapture(int result) {
  previous_ = SetMessageHandler([this, result](const MessageRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(request);
    return result;
  });
}

MessageCapture::~MessageCapture() { SetMessageHandler(std::move(previous_)); }

// Returns a copy, since other threads may still be adding messages.
std::vector<MessageRequest> MessageCapture::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

size_t MessageCapture::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_.size();
}

void MessageCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.clear();
}

}  // namespace qvx
