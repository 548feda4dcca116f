// The main window's device and administration commands that hand their work
// to a dialog or a document operation: the device-setting dialogs, factory
// settings, the device reset, the device-text check, the user-interface
// language, the amortisation calculator and the manuals.

#include <wx/filename.h>

#include <vector>

#include "app/startup/launcher.h"
#include "app/mainframe/mainframe.h"
#include "app/mainframe/maintexts.h"
#include "app/startup/windowfactories.h"
#include "app/startup/zelmorpc.h"
#include "documents/inverterdocument.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "model/parameteridlist.h"
#include "model/zelmorparametertemplates.h"
#include "model/zelmorparametervector.h"
#include "qvx/files/qvxencodedfile.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/windows/messagedialog.h"

namespace app {

namespace {

// Error icon and a Close button.
constexpr long kErrorStyle = 0x20400;
// The question icon; the bit names the button that closing the box stands for.
constexpr uint32_t kThreeButtons = 0x440000;
constexpr uint32_t kTwoButtons = 0x240000;

const qvx::ResTextError kDeviceTextError(wxT("Application"), wxT("E540"), wxT("E540 Error in device text!"));
const qvx::ResText kFactoryTitle(wxT("FactorySettingsDialog"), wxT("Name"), wxT("Factory Settings"));
const qvx::ResText kFactoryQuestion(wxT("FactorySettingsDialog"), wxT("Factory Settings"),
                                    wxT("You really want the device to factory settings? \nAll settings will be ")
                                        wxT("deleted!"));
const qvx::ResText kFactoryAdvice(wxT("FactorySettingsDialog"), wxT("Factory Settings Save"),
                                  wxT("It is recommended to save the settings first!"));
const qvx::ResTextButton kFactoryReset(wxT("FactorySettingsDialog"), wxT("Reset Factory Settings"));

// Gives for example "PROFINET Name : " followed by the program's display name.
wxString Titled(const wxString& name) { return name + wxT(" : ") + qvx::GetAppDisplayName(); }

wxString Text(const wxString& type, const wxString& domain, const wxString& key, const wxString& english) {
  return texts::Lookup(type, domain, key, english);
}

// One device-setting dialog: the menu id that opens it, the kind handed to ShowDocumentDialog, and
// the domain and English wording for looking up its title under the key "Name".
struct DeviceDialog {
  int id;
  DocumentDialogKind kind;
  const wxChar* domain;
  const wxChar* name;
};

// OnDeviceDialog finds its dialog only through this table; a command id without a row here opens
// nothing.
const DeviceDialog kDeviceDialogs[] = {
    {MainFrame::kIdProfinetName, DocumentDialogKind::kProfinetName, wxT("ProfinetNameDialog"), wxT("PROFINET Name")},
    {MainFrame::kIdBluetoothName, DocumentDialogKind::kBluetoothName, wxT("BluetoothNameDialog"),
     wxT("Bluetooth Name")},
    {MainFrame::kIdBluetoothPin, DocumentDialogKind::kBluetoothPin, wxT("BluetoothPinDialog"), wxT("Bluetooth PIN")},
    {MainFrame::kIdDeleteErrorHistory, DocumentDialogKind::kDeleteErrorHistory, wxT("DeleteErrorHistoryDialog"),
     wxT("Delete error history")},
    {MainFrame::kIdResetEthernetIp, DocumentDialogKind::kEthernetipParameterReset,
     wxT("EthernetipParameterResetDialog"), wxT("Reset EtherNet/IP parameter")},
    {MainFrame::kIdTftpUpdate, DocumentDialogKind::kTftpFirmwareUpdate, wxT("TFTPFirmwareUpdateDialog"),
     wxT("Firmware update via TFTP")},
};

}  // namespace

// One handler serves all these menu items and tells them apart by the event's id. The title is
// looked up at each call, so it follows a change of language.
void MainFrame::OnDeviceDialog(wxCommandEvent& event) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  for (const DeviceDialog& dialog : kDeviceDialogs) {
    if (dialog.id != event.GetId()) continue;
    const wxString title = Titled(Text(wxT("Text"), dialog.domain, wxT("Name"), dialog.name));
    ShowDocumentDialog(dialog.kind, document, this, title, wxT("frame"));
    return;
  }
}

// Confirms in one or two steps, then resets by the way that suits the drive. An unmodified
// document gets the two-button question alone; a modified one is first offered saving.
void MainFrame::OnFactorySettings(wxCommandEvent& /*event*/) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  const wxString title = Titled(kFactoryTitle.GetText());
  const wxString abort = Text(wxT("Button"), wxT("Application"), wxT("Abort"), wxT("&Abort"));
  bool ask = true;
  if (document->IsModified()) {
    const wxString save = Text(wxT("Button"), wxT("Application"), wxT("Save"), wxT("&Save"));
    // Three outcomes: the reset button counts as the confirmation and skips the second question;
    // saving that succeeds goes on to the second question; abort, or a save that fails, ends the
    // command with the drive untouched.
    const int answer = qvx::ShowMessageWithButtons(
        this, kFactoryQuestion.GetText() + wxT("\n\n") + kFactoryAdvice.GetText(), title, kThreeButtons, wxID_SAVE,
        save, wxID_OK, kFactoryReset.GetText(), wxID_ABORT, abort);
    if (answer == wxID_OK) {
      ask = false;
    } else if (answer != wxID_SAVE || !document->Save()) {
      return;
    }
  }
  if (ask && qvx::ShowMessageWithButtons(this, kFactoryQuestion.GetText(), title, kTwoButtons, wxID_OK,
                                         kFactoryReset.GetText(), wxID_ABORT, abort) != wxID_OK) {
    return;
  }
  // The message boxes and the save can process events, so the document is fetched anew instead of
  // using the pointer from before them.
  if (GetDocument() == nullptr) return;
  if (GetDocument()->UsesSchematics()) {
    ResetToFactoryFile();
  } else {
    ResetParameterSet();
  }
}

// Reads the factory file into a parameter vector, collects the ids that may be written at the
// current access level and hands both to the write function. The caller has already made sure that
// a document exists.
void MainFrame::ResetToFactoryFile() {
  InverterDocument* document = GetDocument();
  const wxString path = document->GetFactorySettingsFile();
  qvx::EncodedXMLFile file(ZelmorFileFormat::ParameterFile());
  ZelmorParameterObjectVector vector;
  vector.SetTemplates(document->GetTemplates());
  // Tells apart two failures: a file that cannot be loaded, reported with its path, and one that
  // loads but yields no parameter list, reported as E1401. Either ends the reset before anything
  // is written.
  bool listRead = false;
  const qvx::FileResult loaded = vector.ReadFromFile(file, path, &listRead);
  if (!loaded.IsOk()) {
    qvx::ShowErrorMessage(this, qvx::EncodedXMLFile::FormatError(path, loaded), nullptr, kErrorStyle);
    return;
  }
  if (!listRead) {
    qvx::ShowErrorMessage(this,
                          Text(wxT("Error"), wxT("Application"), wxT("E1401"),
                               wxT("E1401 Unable to add parameters to XML data!")),
                          nullptr, kErrorStyle);
    return;
  }
  // Taken once, so that the choice of ids and the write itself work with the same access level.
  const int level = ZELMORpc::GetAccessLevel();
  qvx::ParameterIdList ids;
  vector.CollectIdsForWrite(ids, static_cast<uint8_t>(level), 2, 0);
  const auto& write = GetWindowFactories().writeParameters;
  if (write) write(this, document, vector, ids, level, 0, nullptr, 0, document->GetDevicePort().ToString());
}

void MainFrame::ResetParameterSet() {
  InverterDocument* document = GetDocument();
  // A document that is not a device has no parameter set to reset, so nothing runs for it.
  if (document == nullptr || !document->IsDevice()) return;
  RunDocumentRun(DocumentRunKind::kResetParameterSet, this, document);
  // Must follow the reset: the values held from before it no longer describe the drive.
  RunDocumentRun(DocumentRunKind::kReadAll, this, document);
}

void MainFrame::OnReset(wxCommandEvent& /*event*/) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  document->Reboot(nullptr, 0);
  document->SendManualControlValues(nullptr, -1);
}

void MainFrame::OnCheckDeviceTexts(wxCommandEvent& /*event*/) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  wxArrayString missing;
  // The box needs both a non-zero result and at least one entry to list; otherwise the check ends
  // without a message.
  if (document->CheckDeviceTexts(missing) == 0 || missing.empty()) return;
  qvx::ShowErrorMessage(this, kDeviceTextError.GetText(), &missing, kErrorStyle);
}

// The order matters: texts and description tables are renewed first, then the other main windows
// are rebuilt, and this one last. When SelectLanguage returns false, nothing is reloaded or
// rebuilt.
void MainFrame::OnLanguage(wxCommandEvent& /*event*/) {
  if (!qvx::ResText::SelectLanguage(this)) return;
  wxBusyCursor busy;
  qvx::ResText::InitTexts(this);
  if (ZELMORpc* application = ZELMORpc::Get()) application->UpdateTemplateTexts();
  // The description tables are read again in the new language on next use.
  ZelmorParameterTemplates::Invalidate();
  if (const auto& second = GetWindowFactories().resetSecondFamilyTexts) second();
  // Works on a copy of the list, because each rebuild adds a new window and closes an old one. The
  // new windows are not in the copy and so are not rebuilt again.
  const std::vector<qvx::DocFrame*> frames = qvx::DocFrame::GetFrames();
  for (qvx::DocFrame* frame : frames) {
    auto* main = dynamic_cast<MainFrame*>(frame);
    // Rebuilding closes the window it is called on, so this one is left out until the loop is
    // done.
    if (main == nullptr || main == this) continue;
    // The document reloads before its window is rebuilt, so the new window is filled from the
    // descriptions in the new language.
    if (InverterDocument* document = main->GetDocument()) document->ReloadTemplates();
    main->RebuildMainWindow(false);
  }
  if (InverterDocument* document = GetDocument()) document->ReloadTemplates();
  // This window closes here and the new one takes the focus, so no member should be used after
  // this call.
  RebuildMainWindow(true);
}

void MainFrame::OnAmortisation(wxCommandEvent& /*event*/) {
  const auto& factory = GetWindowFactories().amortisationDialog;
  if (!factory) return;
  if (wxDialog* dialog = factory(this, wxString(), wxT("frame"))) {
    dialog->ShowModal();
    dialog->Destroy();
  }
}

// The menu id carries the index into manualFiles_: with kIdFirstManual at 8080, id 8082 opens the
// third file. An id outside the list is ignored.
void MainFrame::OnOpenManual(wxCommandEvent& event) {
  const int n = event.GetId() - kIdFirstManual;
  if (n < 0 || static_cast<size_t>(n) >= manualFiles_.size()) return;
  wxBusyCursor busy;
  LaunchUrl(wxFileName::FileNameToURL(wxFileName(manualFiles_[static_cast<size_t>(n)])));
}

}  // namespace app
