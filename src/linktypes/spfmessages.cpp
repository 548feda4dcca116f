#include "linktypes/spfmessages.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <utility>

#include "qvx/text/qvxmessage.h"

namespace SPF {

const qvx::ResTextError DefaultCaseText(
    wxT("Application"), wxT("SW.DefaultCase"),
    wxT("E99998 Software: Unexpected default case encountered, \nvalue=$1 in file \n'$2' \nat line $3"));

const qvx::ResTextError InternalErrorText(wxT("Application"), wxT("SW.Internal"),
                                          wxT("E99999 Software: Internal error encountered, \nin file \n'$1' \nat line $2"));

void RunOnMainThread(std::function<void()> report) {
  if (!report) return;
  wxAppConsole* app = wxAppConsole::GetInstance();
  if (app == nullptr || wxThread::IsMain()) {
    report();
    return;
  }
  // CallAfter queues a thread-safe event; the functor runs on the main thread.
  app->CallAfter(std::move(report));
}

void ShowDefaultCaseError(const wxString& value, const wxString& file, int line) {
  // Formatted where it is shown: the texts belong to the main thread.
  RunOnMainThread([value, file, line] {
    qvx::ShowErrorMessage(nullptr, DefaultCaseText.Format(value, file, wxString::Format(wxT("%d"), line)));
  });
}

void ShowInternalError(const wxString& file, int line) {
  RunOnMainThread([file, line] {
    qvx::ShowErrorMessage(nullptr, InternalErrorText.Format(file, wxString::Format(wxT("%d"), line)));
  });
}

}  // namespace SPF
