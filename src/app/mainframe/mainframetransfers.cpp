// The main window's commands that move parameter data between its document
// and a drive: read everything, write values, download all data, automatic
// writing, self-commissioning and closing the device. A file document is
// written to a drive the user picks in the connection dialog.

#include <wx/menu.h>

#include "app/views/inverterview.h"
#include "app/mainframe/mainframe.h"
#include "app/mainframe/maintexts.h"
#include "app/dialogs/selectcomportdialog.h"
#include "app/mainframe/transfercommands.h"
#include "app/startup/windowfactories.h"
#include "documents/documenttemplates.h"
#include "documents/inverterdocument.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "link/deviceport.h"
#include "model/parameteridlist.h"

namespace app {

int ReadEverything(wxWindow* parent, InverterDocument* document) {
  if (document == nullptr || !document->IsDevice()) return wxID_CANCEL;
  const auto failWhileConnecting = [document] {
    if (document->GetState() == InverterDocument::kStateConnected) {
      document->SetConnectionState(InverterDocument::kStateFailed);
      return true;
    }
    return false;
  };
  if (document->IsQuendal()) {
    const int list = RunDocumentRun(DocumentRunKind::kReadParameterList, parent, document);
    if (list != wxID_OK && failWhileConnecting()) return list;
  }
  // A complete read tells the document, which then reads the parameter
  // descriptions.
  const int result = RunDocumentRun(DocumentRunKind::kReadAll, parent, document);
  if (result != wxID_OK) failWhileConnecting();
  return result;
}

namespace {

// The drive a file is written to: the connection dialog, starting from the
// last address; empty when the user cancelled.
wxString ChooseDrive(MainFrame* frame, int mode) {
  wxString address;
  return SelectComPortDialog::ChooseAddress(frame, mode, &address) ? address : wxString();
}

wxDocTemplate* DeviceTemplate(wxDocManager* manager) {
  for (wxList::compatibility_iterator node = manager->GetTemplates().GetFirst(); node; node = node->GetNext()) {
    if (auto* found = dynamic_cast<ZelmorDocTemplate*>(node->GetData())) return found;
  }
  return nullptr;
}

}  // namespace

void MainFrame::OnReadParameters(wxCommandEvent& /*event*/) { ReadEverything(this, GetDocument()); }

void MainFrame::OnWrite(wxCommandEvent& /*event*/) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  if (document->IsDevice()) {
    document->WriteToDevice(this, 4, nullptr);
    return;
  }
  const wxString address = ChooseDrive(this, document->IsQuendal() ? 2 : 1);
  if (address.empty()) return;
  document->SetDevicePort(DevicePort::Parse(address));
  qvx::ParameterIdList written;
  if (document->WriteToDevice(this, 2, &written) != wxID_OK) {
    document->ResetConnection();
    return;
  }
  CloseTaskWindows();
  document->ReplaceParameters(written);
  document->ConnectTo(wxString());
}

void MainFrame::OnDownload(wxCommandEvent& /*event*/) {
  InverterDocument* file = GetDocument();
  if (file == nullptr) return;
  if (file->IsDevice()) {
    file->WriteToDevice(this, 0, nullptr);
    return;
  }
  if (!file->OnSaveModified()) return;
  const wxString address = ChooseDrive(this, 1);
  if (address.empty()) return;
  file->SetDevicePort(DevicePort::Parse(address));
  qvx::ParameterIdList written;
  const int result = file->WriteToDevice(this, 0, &written);
  file->ResetConnection();
  if (result != wxID_OK) return;
  ReplaceFileByDrive(file, written, address);
}

void MainFrame::ReplaceFileByDrive(InverterDocument* file, const qvx::ParameterIdList& written,
                                   const wxString& address) {
  wxDocManager* manager = GetDocumentManager();
  if (manager == nullptr) return;
  file->RemoveListener(this);
  // The side bar and the task bar hold the file too; it is closed below,
  // before the layout of the drive's document builds them anew.
  HideSideBar();
  HideTaskBar();
  CloseTaskWindows();
  if (wxView* old = GetView()) old->SetFrame(nullptr);
  SetView(nullptr);
  qvx::DocFrame::SetDocument(nullptr);

  auto* drive = new ZelmorDeviceDocument;
  drive->CopyParametersFrom(file, &written);
  auto* view = new InverterViewMain;
  view->SetDocument(drive);
  view->SetViewName(wxT("InverterViewMain"));
  manager->AddDocument(drive);
  drive->SetDocumentTemplate(DeviceTemplate(manager));
  view->SetFrame(this);
  SetView(view);
  SetDocument(drive);
  view->Activate(true);

  file->Modify(false);
  manager->CloseDocument(file, true);
  ShowDocumentLayout();
  drive->ConnectTo(address);
}

void MainFrame::OnAutoWrite(wxCommandEvent& /*event*/) {
  InverterDocument* document = GetDocument();
  wxMenuBar* menus = GetMenuBar();
  wxMenuItem* item = menus != nullptr ? menus->FindItem(kIdAutoWriteItem) : nullptr;
  if (document == nullptr || item == nullptr || !item->IsEnabled()) return;
  document->SetAutoWrite(item->IsChecked());
  if (item->IsChecked()) document->WriteToDevice(this, 3, nullptr);
}

void MainFrame::OnSelfCommissioning(wxCommandEvent& /*event*/) {
  InverterDocument* document = GetDocument();
  const auto& wizard = GetWindowFactories().selfCommissioning;
  if (document != nullptr && wizard) wizard(document, this);
}

void MainFrame::OnCloseDocument(wxCommandEvent& /*event*/) {
  wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
  wxPostEvent(this, close);
}

}  // namespace app
