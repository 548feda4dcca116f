/*
 * Serves two service interfaces from one object, so both are installed and taken back together.
 * Answers about the run come from values copied out of the command line at construction, while the
 * access level is asked for afresh on each call. Requests for windows go first to the window
 * registry, read at the time of the call, and fall back to the DocumentServices base
 * implementation when the registry has no entry. The object must outlive the span between Install
 * and Uninstall, since only its address is handed over.
 */
#include "app/startup/applicationservices.h"

#include "app/startup/accesslevel.h"
#include "app/batch/batchtexts.h"
#include "app/mainframe/mainframe.h"
#include "app/mainframe/transfercommands.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "documents/serviceaccesscode.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"

#include <wx/defs.h>
#include <wx/thread.h>

namespace app {

// An empty option skips the hash comparison, so a run without "i" has interfaceIsCode_ false.
ApplicationServices::ApplicationServices(const CommandLine& line)
    : warningsOnly_(line.warningsOnly),
      quiet_(line.quiet),
      batchMode_(line.batchMode),
      interfaceOption_(line.interfaceOption),
      interfaceIsCode_(!line.interfaceOption.empty() && ServiceAccessCode::MatchesConfigured(line.interfaceOption)) {}

void ApplicationServices::Install() {
  // A second Install would record this object as its own predecessor, and Uninstall would then put
  // back the object being removed.
  if (installed_) return;
  previousApp_ = qvx::SetAppServices(this);
  previousDocument_ = SetDocumentServices(this);
  installed_ = true;
}

void ApplicationServices::Uninstall() {
  if (!installed_) return;
  qvx::SetAppServices(previousApp_);
  SetDocumentServices(previousDocument_);
  installed_ = false;
}

wxString ApplicationServices::GetInterfacePort() const { return InterfacePortAddress(interfaceOption_); }

bool ApplicationServices::IsServiceAccessCode(const wxString& text) const {
  if (text.empty()) return false;
  // The stored answer comes first, so asking about the interface option needs no hash check and
  // works from any thread.
  if (text == interfaceOption_) return interfaceIsCode_;
  // Off the main thread the left side is false and the configured hash is not touched.
  return wxThread::IsMain() && ServiceAccessCode::MatchesConfigured(text);
}

int ApplicationServices::GetAccessLevel() const { return AccessLevels::Get(); }

int ApplicationServices::ShowControlWarningDialog(wxWindow* parent) {
  const auto& dialog = GetWindowFactories().controlWarningDialog;
  return dialog ? dialog(parent) : DocumentServices::ShowControlWarningDialog(parent);
}

int ApplicationServices::RunWriteParametersDialog(wxWindow* parent, InverterDocument& document,
                                                  const qvx::ParameterIdList& ids, int accessLevel, int accessClass,
                                                  qvx::ParameterIdList* written, const wxString& address) {
  const auto& write = GetWindowFactories().writeParameters;
  InverterParameterObjectVector* vector = document.GetParameterVector();
  // The registered function takes the vector by reference, so a document without one has to go to
  // the base implementation.
  if (!write || vector == nullptr) {
    return DocumentServices::RunWriteParametersDialog(parent, document, ids, accessLevel, accessClass, written,
                                                      address);
  }
  return write(parent, &document, *vector, ids, accessLevel, accessClass, written, 0, address);
}

int ApplicationServices::ShowDifferentValuesDialog(wxWindow* parent, InverterDocument& document,
                                                   const qvx::ParameterIdList& ids) {
  // Nobody answers in a batch or quiet run: the question takes its default.
  if (qvx::IsUnattendedRun()) {
    qvx::Log::Write(batch::texts::UnattendedCancel.GetText());
    return wxID_CANCEL;
  }
  const auto& dialog = GetWindowFactories().differentValuesDialog;
  return dialog ? dialog(parent, document, ids) : DocumentServices::ShowDifferentValuesDialog(parent, document, ids);
}

bool ApplicationServices::ReportsConnectFailure(const InverterDocument& document) const {
  // The cast gives null both for a document without a window and for a window of another type;
  // either way the answer is false.
  return dynamic_cast<MainFrame*>(document.GetDocumentWindow()) != nullptr;
}

bool ApplicationServices::RunReadAll(InverterDocument& document) {
  // The registry is asked before ReadEverything is called; once that path is taken the result is
  // true, whatever the reading did.
  if (!HasDocumentRun(DocumentRunKind::kReadAll)) return DocumentServices::RunReadAll(document);
  ReadEverything(document.GetDocumentWindow(), &document);
  return true;
}

}  // namespace app
