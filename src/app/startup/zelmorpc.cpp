/*
 * Runs the program from start to end: an early stage that may finish without any window, then the
 * GUI set-up, the event loop and the shutdown. Control passes from Initialize to OnInit,
 * InitWindows, OnRun and OnExit, and the parsed command line in line_ feeds these stages.
 * Access-level changes come back through a listener that adjusts the template list and the
 * all-files filter and saves the settings. The order matters: templates exist before the settings
 * are loaded, and the listener is dropped before the document manager dies. The document manager
 * owns the templates in its list, so the template pointers kept here are plain observers.
 */
#include "app/startup/zelmorpc.h"

#include "app/startup/accesslevel.h"
#include "app/startup/applicationservices.h"
#include "app/startup/brand.h"
#include "app/views/inverterview.h"
#include "app/mainframe/mainwindowlink.h"
#include "app/startup/programfiles.h"
#include "app/startup/startup.h"
#include "documents/documenttemplates.h"
#include "documents/documenttexts.h"
#include "link/deviceport.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/docview/qvxdocview.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/windows/messagedialog.h"
#include "widgets/windows/windowgeometry.h"

#include <wx/cmdline.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdio>

namespace {

// Returns a reference to the stored function pointer, so the same call serves for reading and for
// assigning. The static lives inside the function and is null before its first use, which lets
// SetWindowRegistration run even during static initialisation.
void (*&Registration())() {
  static void (*registration)() = nullptr;
  return registration;
}

const wxString kSettingsPath = wxT("/LastRun/App");

// Fallback for Get() while the library's current application object is not a ZELMORpc. The newest
// object wins. The destructor clears the pointer only if it is its own, so the end of an older
// object does not hide a newer one.
ZELMORpc* g_instance = nullptr;

wxString Brand(const wxString& key, const wxString& english) { return BrandText(key, english); }

}  // namespace

ZELMORpc::ZELMORpc() { g_instance = this; }

ZELMORpc::~ZELMORpc() {
  if (g_instance == this) g_instance = nullptr;
  // The listener set in InitWindows captures this, so it must not outlive the object.
  app::AccessLevels::SetChangeListener(nullptr);
  if (services_) services_->Uninstall();
  if (earlyEnd_) {
    // The start-up ended before the GUI library's own, so its clean-up,
    // which would delete the configuration, does not run.
    delete wxConfigBase::Set(nullptr);
  }
}

ZELMORpc* ZELMORpc::Get() {
  if (auto* running = dynamic_cast<ZELMORpc*>(wxApp::GetInstance())) return running;
  return g_instance;
}

// Reached from the early start and from OnCmdLineParsed. Whichever comes first installs, and the
// later call returns at once, so the single Uninstall in the destructor matches a single Install.
void ZELMORpc::InstallServices() {
  if (services_) return;
  services_ = std::make_unique<app::ApplicationServices>(line_);
  services_->Install();
}

// Takes effect only if called before OnInit, which reads the pointer once.
void ZELMORpc::SetWindowRegistration(void (*registration)()) { Registration() = registration; }

int& ZELMORpc::StartupExitCode() {
  static int code = -1;
  return code;
}

// Returning false ends the program before any window exists. Both such exits set earlyEnd_, for
// the destructor's clean-up, store the exit code and detach the console. On success the console
// stays attached until OnExit.
bool ZELMORpc::Initialize(int& argc, wxChar** argv) {
  wxLog::EnableLogging(false);
  exitCode_ = 0;
  StartupExitCode() = -1;
  const bool console = qvx::Log::AttachConsole();
  wxArrayString arguments;
  // Starts at 1 to skip the program name.
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  const app::EarlyOutcome outcome =
      app::RunEarlyStart(arguments, line_, [this](const app::CommandLine&) { InstallServices(); });
  if (outcome != app::EarlyOutcome::kContinue) {
    earlyEnd_ = true;
    StartupExitCode() = app::ExitCodeOf(outcome);
    qvx::Log::DetachConsole();
    return false;
  }
  if (wxApp::Initialize(argc, argv)) return true;
  // The toolkit found no window system. Its own message is swallowed with
  // the library's logging, so the reason is given here, in the log file too.
  wxString display;
  // An unset and an empty variable are reported alike. With DISPLAY set to ":5" the reason reads
  // "cannot open display: :5".
  if (!wxGetEnv(wxT("DISPLAY"), &display) || display.empty()) display = wxT("DISPLAY is not set");
  const wxString reason = wxT("cannot open display: ") + display;
  // With a console and without the warnings-only switch, WriteError alone reports the reason.
  // Otherwise it goes straight to stderr, and to WriteError as well if a console is attached.
  if (console && !line_.warningsOnly) {
    qvx::Log::WriteError(reason);
  } else {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(reason.utf8_str()));
    if (console) qvx::Log::WriteError(reason);
  }
  earlyEnd_ = true;
  StartupExitCode() = app::kExitNoDisplay;
  qvx::Log::DetachConsole();
  return false;
}

void ZELMORpc::OnInitCmdLine(wxCmdLineParser& parser) { app::DeclareCommandLine(parser); }

bool ZELMORpc::OnCmdLineParsed(wxCmdLineParser& parser) {
  // Starts from a fresh CommandLine so that no switch or file of an earlier parse stays behind in
  // line_.
  line_ = app::CommandLine();
  if (!app::StoreCommandLine(parser, line_)) return false;
  InstallServices();
  return true;
}

// Does not call wxApp::OnInit, where the library would parse the command line, so line_ must be
// filled by now. The registration runs first because the windows made in InitWindows may ask for
// the factories.
bool ZELMORpc::OnInit() {
  if (void (*registration)() = Registration()) registration();
  // Kept in a member because a wxLocale restores the previous locale when it is destroyed.
  locale_ = std::make_unique<wxLocale>();
  locale_->Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
  qvx::InstallMessageDialog();
  qvx::SizeDialogsBeforeFirstShow();
  qvx::RaiseModalDialogsWhenShown();
  return InitWindows();
}

bool ZELMORpc::InitWindows() {
  wxInitAllImageHandlers();
  docManager_ = std::make_unique<qvx::DocManager>();
  docManager_->SetAddressTest([](const wxString& entry) { return DevicePort::Parse(entry).IsValid(); });
  CreateTemplates();

  app::AccessLevels::Reset();
  // Set after Reset, so that the reset cannot reach SaveSettings through this listener and
  // overwrite the stored values before LoadSettings has read them. The templates already exist, as
  // the listener changes their list and filter.
  app::AccessLevels::SetChangeListener([this](int level) { OnAccessLevelChanged(level); });
  LoadSettings();
  // Follows LoadSettings because the all-files filter depends on the access level.
  UpdateTemplateTexts();

  wxFrame* window = app::GetOrCreateMainWindow(docManager_.get());
  SetTopWindow(window);
  if (!line_.batchJob.IsEmpty()) app::SetMainWindowBatchJob(window, &line_.batchJob);
  window->Show(true);
  OpenCommandLineFiles(line_.filesToOpen);
  return true;
}

void ZELMORpc::CreateTemplates() {
  // Every template is made (the download one too, as from level 3), then
  // each is found by its document type; the download template stays out of
  // the manager's list below level 3 but alive here.
  RegisterDocumentTemplates(docManager_.get(), wxCLASSINFO(InverterViewMain), 3);
  for (wxObjectList::compatibility_iterator node = docManager_->GetTemplates().GetFirst(); node;
       node = node->GetNext()) {
    auto* docTemplate = static_cast<wxDocTemplate*>(node->GetData());
    const wxString type = docTemplate->GetDocumentName();
    // The class is tested before the document type name, so the all-files template is recognised
    // whatever its type is called.
    if (docTemplate->IsKindOf(wxCLASSINFO(ZelmorpcTemplate))) {
      allFilesTemplate_ = docTemplate;
    } else if (type == wxT("Inverter")) {
      deviceTemplate_ = docTemplate;
    } else if (type == wxT("Motor")) {
      motorTemplate_ = docTemplate;
    } else if (type == wxT("Oscilloscope")) {
      scopeTemplate_ = docTemplate;
    } else if (type == wxT("Download")) {
      downloadTemplate_ = docTemplate;
    } else if (type == wxT("Product2")) {
      product2Template_ = docTemplate;
    } else if (type == wxT("Product3")) {
      product3Template_ = docTemplate;
    }
  }
  // Start-up begins with the download template out of the list. A stored level that is high enough
  // brings it back when LoadSettings sets it.
  AssociateDownloadTemplate(false);
}

bool ZELMORpc::IsDownloadTemplateAssociated() const {
  // The manager is tested first because the template pointer is stale once OnExit has destroyed
  // the manager.
  return docManager_ && downloadTemplate_ && docManager_->GetTemplates().Member(downloadTemplate_);
}

// Compares the wanted state with the present one, so repeated calls for the same level change
// nothing.
void ZELMORpc::AssociateDownloadTemplate(bool associate) {
  if (!docManager_ || downloadTemplate_ == nullptr) return;
  const bool associated = IsDownloadTemplateAssociated();
  if (associate && !associated) docManager_->AssociateTemplate(downloadTemplate_);
  if (!associate && associated) docManager_->DisassociateTemplate(downloadTemplate_);
}

// The event loop's own result is dropped. The process reports exitCode_, which is 0 unless
// SetExitCodeFailed made it 1.
int ZELMORpc::OnRun() {
  wxApp::OnRun();
  return exitCode_;
}

int ZELMORpc::OnExit() {
  // Must come before the manager is destroyed, as the last folder is read from it.
  SaveSettings();
  app::AccessLevels::SetChangeListener(nullptr);
  // The manager deletes just the templates in its list. Putting the download template back lets it
  // be freed with the others.
  AssociateDownloadTemplate(true);
  docManager_.reset();
  wxApp::OnExit();
  qvx::Log::DetachConsole();
  return 0;
}

wxString ZELMORpc::GetInterfacePort() const { return app::InterfacePortAddress(line_.interfaceOption); }

int ZELMORpc::GetAccessLevel() { return app::AccessLevels::Get(); }

int ZELMORpc::GetMaxAccessLevel() { return app::AccessLevels::GetMax(); }

bool ZELMORpc::HasAccessLevel(int level) { return app::AccessLevels::Has(level); }

void ZELMORpc::SetAccessLevel(int level) {
  // AccessLevels tells OnAccessLevelChanged, which saves the settings.
  app::AccessLevels::Set(level);
}

void ZELMORpc::OnAccessLevelChanged(int level) {
  AssociateDownloadTemplate(level >= app::kAccessOem);
  if (allFilesTemplate_ != nullptr) allFilesTemplate_->SetFileFilter(BuildAllFilesFilter());
  SaveSettings();
}

void ZELMORpc::LoadSettings() {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr) return;
  long level = 0;
  // A missing key leaves its value alone: without a stored level, the one set by
  // AccessLevels::Reset stays in force.
  const bool hasLevel = config->Read(kSettingsPath + wxT("/") + app::AccessLevels::kSettingKey, &level);
  // The folder is read first: setting the level saves the settings, which
  // would replace the stored folder by the manager's current one.
  wxString folder;
  const bool hasFolder = config->Read(kSettingsPath + wxT("/FilePath"), &folder);
  if (docManager_ && hasFolder) docManager_->SetLastDirectory(folder);
  if (hasLevel) SetAccessLevel(static_cast<int>(level));
}

void ZELMORpc::SaveSettings() {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr) return;
  config->Write(kSettingsPath + wxT("/") + app::AccessLevels::kSettingKey, static_cast<long>(GetAccessLevel()));
  // Without a manager the stored folder is left as it is.
  if (docManager_) config->Write(kSettingsPath + wxT("/FilePath"), docManager_->GetLastDirectory());
  config->Flush();
}

qvx::DocManager* ZELMORpc::GetDocManager() {
  ZELMORpc* self = Get();
  return self != nullptr ? self->docManager_.get() : nullptr;
}

wxString ZELMORpc::GetResourcePath(const wxString& fileName) { return qvx::ResText::GetResourcePath(fileName); }

// Building a wxFileName from the folder and an empty name makes GetPath return the folder without
// a trailing separator, which GetManualFiles then adds itself.
wxString ZELMORpc::GetManualsDir() { return wxFileName(app::ProgramFilePath(wxT("manuals")), wxString()).GetPath(); }

void ZELMORpc::GetManualFiles(wxArrayString& files) {
  const wxString folder = GetManualsDir();
  wxDir dir(folder);
  // A missing or unreadable folder leaves the list untouched. Found files are appended in the
  // order the directory yields them, unsorted.
  if (!wxDir::Exists(folder) || !dir.IsOpened()) return;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxT("*.pdf"), wxDIR_FILES); more; more = dir.GetNext(&name)) {
    files.push_back(folder + wxFileName::GetPathSeparator() + name);
  }
}

wxString ZELMORpc::GetDeveloperDir(const wxString& fileName) {
  return app::ProgramFilePath(wxT("developer/") + fileName);
}

// The result has no leading "*.", which the callers add. For the one vendor it holds two patterns,
// for example "zovadura;*.ZELMORScope", so it is not usable as a default extension.
wxString ZELMORpc::GetScopeFileFilter() {
  wxString filter = Brand(wxT("ScopeFileExtension"), wxT("zovadura"));
  if (Brand(wxT("Vendor"), app::brand::Vendor.GetText()) == wxT("Trabek")) filter += wxT(";*.ZELMORScope");
  return filter;
}

// Joins the patterns with semicolons. With the fallback texts and neither a second nor a third
// extension, a level below kAccessOem gives "*.zel;*.zelmot;*.zovadura", and from kAccessOem up
// ";*.zeldownload" follows. The scope part stands last in the first case but third in the second.
wxString ZELMORpc::BuildAllFilesFilter() const {
  const wxString device = wxT("*.") + Brand(wxT("FileExtension"), wxT("zel"));
  const wxString motor = wxT(";*.") + Brand(wxT("MotorFileExtension"), wxT("zelmot"));
  const wxString scope = wxT(";*.") + GetScopeFileFilter();
  const wxString second = Brand(wxT("FileExtension2"), wxString());
  const wxString third = Brand(wxT("FileExtension3"), wxString());
  // An empty extension drops out whole, otherwise a bare ";*." would be left in the filter.
  const wxString secondPart = second.empty() ? wxString() : wxT(";*.") + second;
  const wxString thirdPart = third.empty() ? wxString() : wxT(";*.") + third;
  if (GetAccessLevel() < app::kAccessOem) return device + motor + secondPart + thirdPart + scope;
  return device + motor + scope + secondPart + thirdPart + wxT(";*.") +
         Brand(wxT("DownloadFileExtension"), wxT("zeldownload"));
}

void ZELMORpc::UpdateTemplateTexts() {
  SetAppName(app::brand::Name.GetText());
  SetVendorName(app::brand::Vendor.GetText());
  if (allFilesTemplate_ != nullptr) {
    allFilesTemplate_->SetDescription(DocumentTexts::AllFiles.Format(app::brand::Name.GetText()));
    allFilesTemplate_->SetFileFilter(BuildAllFilesFilter());
  }
  struct Row {
    wxDocTemplate* docTemplate;
    const wchar_t* descriptionKey;
    const wchar_t* descriptionDefault;
    const wchar_t* extensionKey;
    const wchar_t* extensionDefault;
  };
  // Built anew on each call, so it picks up the current template pointers. The scope template is
  // handled separately below because its filter can hold more than one pattern.
  const Row rows[] = {
      {deviceTemplate_, L"files", L"zel files", L"FileExtension", L"zel"},
      {motorTemplate_, L"motorfiles", L"zelmot files", L"MotorFileExtension", L"zelmot"},
      {downloadTemplate_, L"DownloadFiles", L"parameter download files", L"DownloadFileExtension", L"zeldownload"},
      {product2Template_, L"Files2", L"", L"FileExtension2", L""},
      {product3Template_, L"Files3", L"", L"FileExtension3", L""},
  };
  for (const Row& row : rows) {
    if (row.docTemplate == nullptr) continue;
    const wxString extension = Brand(row.extensionKey, row.extensionDefault);
    row.docTemplate->SetDescription(Brand(row.descriptionKey, row.descriptionDefault));
    row.docTemplate->SetFileFilter(wxT("*.") + extension);
    row.docTemplate->SetDefaultExtension(extension);
  }
  if (scopeTemplate_ != nullptr) {
    scopeTemplate_->SetDescription(Brand(wxT("ScopeFiles"), wxT("oscilloscope files")));
    scopeTemplate_->SetFileFilter(wxT("*.") + GetScopeFileFilter());
    scopeTemplate_->SetDefaultExtension(Brand(wxT("ScopeFileExtension"), wxT("zovadura")));
  }
}

void ZELMORpc::ReportError(wxWindow* parent, const wxString& text) { qvx::GetAppServices().ReportError(parent, text); }

void ZELMORpc::OpenCommandLineFiles(const wxArrayString& files) {
  if (!docManager_) return;
  for (const wxString& entry : files) {
    if (entry.empty()) continue;
    if (!app::IsSerialPortArgument(entry)) {
      // The result is not looked at, so an entry that fails to open does not stop those after it.
      docManager_->CreateDocument(entry, wxDOC_SILENT);
      continue;
    }
    const wxString address = app::SerialPortAddress(entry);
    docManager_->CreateDocument(address, wxDOC_SILENT);
    // For "com3" the address is "serial.spf:com3" and the scheme "serial.spf". Each recent-files
    // entry that starts with it is removed, including those left from earlier runs.
    const wxString scheme = address.BeforeFirst(wxT(':'));
    qvx::RemoveHistoryFiles(docManager_->GetFileHistory(),
                            [&scheme](const wxString& entry) { return entry.StartsWith(scheme); });
  }
}
