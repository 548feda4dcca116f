/*
 * Turns a message request into a button id, either by asking a handler or by choosing an answer
 * itself. The Show functions build a MessageRequest and pass it to ShowMessageRequest. In a batch
 * or quiet run that one logs the text and takes the answer from UnattendedMessageResult without
 * calling a handler; otherwise it calls the installed handler, or DefaultMessageHandler when none
 * is set. The installed handler is shared state under handlerMutex, and MessageCapture replaces it
 * for its own lifetime to record requests.
 */
#include "qvx/text/qvxmessage.h"

#include "platform/files.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"

#include <wx/app.h>
#include <wx/defs.h>
#include <wx/filename.h>

#include <cstdio>

namespace qvx {

const ResText ErrorMessageTitle(wxT("ErrorMessage"), wxT("Title"), wxT("Error - $1"));

namespace {

// Guards the object behind CurrentHandler and is held only to copy or swap it, never while a
// handler runs.
std::mutex handlerMutex;

// Returns a reference to the shared handler, so callers hold handlerMutex for as long as they use
// it. An empty handler stands for the default one.
MessageHandler& CurrentHandler() {
  static MessageHandler* handler = new MessageHandler;
  return *handler;
}

void WriteToLog(const MessageRequest& r) {
  // One log line per text line; an error box's lines count as errors.
  const bool error = (r.style & kMsgIconError) != 0;
  auto write = [error](const wxString& line) {
    if (line.empty()) return;
    if (error) {
      Log::WriteError(line);
    } else {
      Log::Write(line);
    }
  };
  wxString lines = r.message;
  lines.Replace(wxT("\r"), wxString());
  // The escape character 0 turns escaping off; otherwise a line ending in a backslash would be
  // joined to the next one. Empty lines are skipped, so "A\r\n\r\nB" logs just "A" and "B".
  for (const wxString& line : wxSplit(lines, wxT('\n'), 0)) write(line);
  for (const wxString& line : r.details) write(line);
}

}  // namespace

// Picks the answer for a box nobody can click, preferring the button that declines. Among custom
// buttons with ids 10, 11 and 12, kMsgCustomCancel2 gives 11, and without a cancel bit the result
// is 10. With no usable button it is 0.
int UnattendedMessageResult(const MessageRequest& request) {
  if (request.customButtons) {
    static constexpr long kCancelBits[] = {kMsgCustomCancel1, kMsgCustomCancel2, kMsgCustomCancel3,
                                           kMsgCustomCancel4};
    int first = 0;
    for (size_t i = 0; i < 4; ++i) {
      const MessageRequest::Button& b = request.buttons[i];
      // A slot without an id or label is no button, so a cancel bit pointing at it is ignored.
      if (b.id == 0 || b.label.empty()) continue;
      if (request.style & kCancelBits[i]) return b.id;
      if (first == 0) first = b.id;
    }
    return first;
  }
  const long style = request.style;
  // The order of these tests decides: Yes, No and Cancel together give Cancel, Yes and No give No,
  // and Yes is returned only when none of the buttons tested before it is present.
  if (style & kMsgCancel) return wxID_CANCEL;
  if (style & kMsgClose) return wxID_CLOSE;
  if (style & (kMsgNo | kMsgNoToAll)) return wxID_NO;
  if (style & kMsgAbort) return wxID_ABORT;
  if (style & kMsgOk) return wxID_OK;
  if (style & (kMsgYes | kMsgYesToAll)) return wxID_YES;
  return wxID_OK;
}

bool IsUnattendedRun() {
  const AppServices& services = GetAppServices();
  return services.IsBatchMode() || services.IsQuiet();
}

int ShowMessageRequest(const MessageRequest& request) {
  if (IsUnattendedRun()) {
    if (!request.logged) WriteToLog(request);
    return UnattendedMessageResult(request);
  }
  // With a user present the log gets a copy only when a console is attached. The logged flag keeps
  // text that is already in the log from appearing twice.
  if (!request.logged && Log::IsConsoleAttached()) WriteToLog(request);
  MessageHandler handler;
  {
    std::lock_guard<std::mutex> lock(handlerMutex);
    // The handler is copied and called after the lock is released, so it may show another message
    // or install a handler without a deadlock.
    handler = CurrentHandler();
  }
  return handler ? handler(request) : DefaultMessageHandler(request);
}

MessageHandler SetMessageHandler(MessageHandler handler) {
  std::lock_guard<std::mutex> lock(handlerMutex);
  // Taking the old handler and storing the new one under one lock keeps another thread from seeing
  // the moved-from state between the two steps.
  MessageHandler previous = std::move(CurrentHandler());
  CurrentHandler() = std::move(handler);
  return previous;
}

int DefaultMessageHandler(const MessageRequest& request) {
  wxString text;
  if (!request.caption.empty()) text << request.caption << wxT(": ");
  text << request.message;
  if (!text.EndsWith(wxT("\n"))) text << wxT('\n');
  for (const wxString& line : request.details) text << wxT("  ") << line << wxT('\n');
  std::fputs(text.utf8_str().data(), stderr);
  std::fflush(stderr);
  // Printing to standard error gets no reply, so the answer is chosen as in an unattended run.
  return UnattendedMessageResult(request);
}

wxString GetAppDisplayName() {
  if (const wxAppConsole* app = wxAppConsole::GetInstance()) return app->GetAppDisplayName();
  // Without an application object the program file's name is used, stripped of directory and
  // extension.
  return wxFileName(wxString::FromUTF8(qv::platform::ProgramFile())).GetName();
}

namespace {

MessageRequest ErrorRequest(wxWindow* parent, const wxString& message, const wxArrayString* details, long style) {
  MessageRequest request;
  request.parent = parent;
  request.message = message;
  request.caption = ErrorMessageTitle.Format(GetAppDisplayName());
  request.style = style;
  // A null pointer means no details, while an empty array still marks the request as having them.
  if (details != nullptr) {
    request.hasDetails = true;
    request.details = *details;
    request.style |= kMsgDetails;
  }
  return request;
}

}  // namespace

int ShowErrorMessage(wxWindow* parent, const wxString& message, const wxArrayString* details, long style) {
  return ShowMessageRequest(ErrorRequest(parent, message, details, style));
}

int ShowLoggedErrorMessage(wxWindow* parent, const wxString& message) {
  MessageRequest request = ErrorRequest(parent, message, nullptr, kMsgErrorBox);
  // For callers that have already logged the message: it is shown or answered but not written to
  // the log again.
  request.logged = true;
  return ShowMessageRequest(request);
}

int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) {
  MessageRequest request;
  request.parent = parent;
  request.message = message;
  request.caption = caption;
  request.style = style;
  return ShowMessageRequest(request);
}

MessageCapture::MessageCapture(int result) {
  // The handler holds a pointer to this object, which therefore has to stay at its address while
  // installed. Nested captures must end in reverse order, since each one puts back the handler it
  // found. Unattended runs bypass handlers, so nothing is recorded there.
  previous_ = SetMessageHandler([this, result](const MessageRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(request);
    return result;
  });
}

MessageCapture::~MessageCapture() { SetMessageHandler(std::move(previous_)); }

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
