#pragma once
// What the layers below ask of the application (qvx::AppServices) and what
// the documents ask of the windows above them (DocumentServices), answered
// by the running program: the switches and the interface of its command
// line, fixed at start-up so that the log may ask from any thread; the
// access level; the error report; and the dialogs of the parameter views
// and control panels through the window registry (app/startup/windowfactories.h),
// which answer as an unattended run would while their library is not built.

#include "app/startup/commandline.h"
#include "documents/documentservices.h"
#include "qvx/config/qvxappservices.h"

namespace app {

class ApplicationServices : public qvx::AppServices, public DocumentServices {
 public:
  // Takes the switches and the interface option; checks once whether the
  // option is the service access code (against the configured hash).
  explicit ApplicationServices(const CommandLine& line);

  // Installs both (not owned) and remembers what was installed before;
  // Uninstall puts that back.
  void Install();
  void Uninstall();

  bool IsWarningsOnly() const override { return warningsOnly_; }
  bool IsQuiet() const override { return quiet_; }
  bool IsBatchMode() const override { return batchMode_; }
  wxString GetInterfacePort() const override;
  // True for the interface option when it is the service access code; any
  // other text is checked against the configured hash on the main thread
  // only (never on another one).
  bool IsServiceAccessCode(const wxString& text) const override;
  int GetAccessLevel() const override;

  int ShowControlWarningDialog(wxWindow* parent) override;
  int RunWriteParametersDialog(wxWindow* parent, InverterDocument& document, const qvx::ParameterIdList& ids,
                               int accessLevel, int accessClass, qvx::ParameterIdList* written,
                               const wxString& address) override;
  int ShowDifferentValuesDialog(wxWindow* parent, InverterDocument& document,
                                const qvx::ParameterIdList& ids) override;
  bool RunReadAll(InverterDocument& document) override;
  // A document shown in a main window: the window's "cannot load" message
  // carries the connect failure.
  bool ReportsConnectFailure(const InverterDocument& document) const override;

 private:
  bool warningsOnly_;
  bool quiet_;
  bool batchMode_;
  wxString interfaceOption_;
  bool interfaceIsCode_;
  qvx::AppServices* previousApp_ = nullptr;
  DocumentServices* previousDocument_ = nullptr;
  bool installed_ = false;
};

}  // namespace app
