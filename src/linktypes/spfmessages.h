#pragma once
// Messages of the device link that may be raised on any thread: they are
// shown on the main thread only, posted there from a communication thread.

#include <wx/string.h>

#include <functional>

#include "qvx/text/qvxrestext.h"

namespace SPF {

// "E99998 Software: Unexpected default case encountered, ..." ($1 the value,
// $2 the source file, $3 the line; type "Error", domain "Application", key
// "SW.DefaultCase").
extern const qvx::ResTextError DefaultCaseText;

// "E99999 Software: Internal error encountered, ..." ($1 the source file, $2
// the line; type "Error", domain "Application", key "SW.Internal").
extern const qvx::ResTextError InternalErrorText;

// Runs `report` on the main thread: at once when called there; from another
// thread it is posted to the application object's event queue (run when the
// main loop next processes events). Without an application object it runs
// at once on the calling thread, where the installed message handler decides
// (the default one writes to stderr off the main thread).
void RunOnMainThread(std::function<void()> report);

// The default-case error in the common error box, naming the value, the
// source file and the line; callable from any thread (RunOnMainThread). The
// caller goes on after it.
void ShowDefaultCaseError(const wxString& value, const wxString& file, int line);

// The internal error in the common error box, naming the source file and
// line; callable from any thread like ShowDefaultCaseError.
void ShowInternalError(const wxString& file, int line);

}  // namespace SPF
