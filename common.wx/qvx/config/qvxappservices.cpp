/*
 * Supplies the default answers of the application services and holds the process-wide pointer to
 * the installed object. A null pointer stands for the default object, so both access functions
 * have a real object to hand out. ReportError asks its switches through virtual calls, so an
 * override changes its behaviour too.
 */
#include "qvx/config/qvxappservices.h"

#include <wx/app.h>
#include <wx/filename.h>

#include <atomic>

#include "platform/files.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

namespace qvx {

namespace {

// Built on first use, so static initialisers elsewhere may already call it.
AppServices& DefaultServices() {
  static AppServices services;
  return services;
}

std::atomic<AppServices*> g_services{nullptr};

}  // namespace

bool AppServices::IsWarningsOnly() const { return false; }
bool AppServices::IsQuiet() const { return false; }
bool AppServices::IsBatchMode() const { return false; }
wxString AppServices::GetInterfacePort() const { return "serial.spf:"; }
bool AppServices::IsServiceAccessCode(const wxString& /*text*/) const { return false; }
int AppServices::GetAccessLevel() const { return 2; }

void AppServices::ReportError(wxWindow* parent, const wxString& text) {
  // Logged once; the box only when someone is there to see it.
  Log::WriteError(text);
  if (IsQuiet() || IsBatchMode() || IsUnattendedRun()) return;
  ShowLoggedErrorMessage(parent, text);
}

wxString AppServices::GetResourcePath(const wxString& fileName) const {
  return ResText::GetResourcePath(fileName);
}

wxString AppServices::GetDeveloperDir(const wxString& fileName) const {
  wxFileName path(wxString::FromUTF8(qv::platform::ProgramFolder()), fileName);
  path.AppendDir("developer");
  return path.GetFullPath();
}

wxWindow* AppServices::GetTopWindow() const {
  const wxAppConsole* app = wxAppConsole::GetInstance();
  // A console application object fails the cast and gives null, like having no application at all.
  const wxApp* gui = app ? dynamic_cast<const wxApp*>(app) : nullptr;
  return gui ? gui->GetTopWindow() : nullptr;
}

wxString AppServices::GetDisplayName() const { return GetAppDisplayName(); }

AppServices& GetAppServices() {
  // Pairs with the exchange in SetAppServices: a thread that sees the new pointer also sees the
  // object as it was built before installation.
  AppServices* services = g_services.load(std::memory_order_acquire);
  return services ? *services : DefaultServices();
}

AppServices* SetAppServices(AppServices* services) {
  AppServices* previous = g_services.exchange(services, std::memory_order_acq_rel);
  // Never null, so a caller can pass the result back later to restore what was there.
  return previous ? previous : &DefaultServices();
}

}  // namespace qvx
