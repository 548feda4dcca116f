/*
 * Opens a device document from an address or a parameter file and ties it to a real drive, the
 * simulated drive or none. OnOpenDocument parses the text once and picks the route; the simulator
 * address and the simulator files both end in ConnectToSimulator. A registered processor waits in
 * a file-level pointer until that method takes it.
 */
#include "documents/zelmor/zelmordevicedocument.h"

#include <wx/filename.h>

#include <utility>

#include "documents/documenttexts.h"
#include "link/simulator/zelmorsimulator.h"
#include "qvx/text/qvxstocktexts.h"
#include "platform/files.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "widgets/windows/messagedialog.h"

wxIMPLEMENT_DYNAMIC_CLASS(ZelmorDeviceDocument, ZelmorDocument);

namespace {
// Main thread only, like the documents.
ZelmorDocumentProcessor* g_processor = nullptr;
}  // namespace

ZelmorDeviceDocument::~ZelmorDeviceDocument() {
  // Manual control ends on the drive before its thread goes.
  CloseCommThread(50, 50);
  // Comes after the thread has gone, because ending manual control may still call the simulator.
  // The base destructor closes the thread again, which then does nothing.
  if (IsSimulator()) ZelmorSimulator::Get().Stop();
}

bool ZelmorDeviceDocument::OnOpenDocument(const wxString& pathOrAddress) {
  const DevicePort port = DevicePort::Parse(pathOrAddress);
  if (port.IsSimulator()) {
    // The simulated drive answers only the values of its model, not a whole
    // read: its parameter set is the demonstration drive's shipped file,
    // which the document takes but never writes back.
    const wxString file = qvx::MakeFilePath(wxString::FromUTF8(qv::platform::ProgramFile()),
                                            wxT("files/01.52.defaultrss")).GetFullPath();
    if (!OpenParameterFile(file, ZelmorFileFormat::ParameterFile())) return false;
    LoadCustomParameterFile(nullptr, wxT("resources/customParameter.xml"));
    ConnectToSimulator();
    SetFilename(wxString(), true);
    SetTitle(port.GetDisplayName());
    return true;
  }
  if (port.IsSerialAuto() || port.IsSpf()) {
    if (!StartConnection(pathOrAddress)) return false;
    UpdateAllViews();
    return true;
  }
  if (!OpenParameterFile(pathOrAddress, ZelmorFileFormat::ParameterFile())) return false;
  LoadCustomParameterFile(nullptr, wxT("resources/customParameter.xml"));
  // A simulator file skips this block, since ConnectToSimulator loads its own overlay and prepares
  // the formulas after it.
  if (!IsSimulatorFileName(pathOrAddress)) {
    LoadCustomParameterFile(nullptr, wxT("resources/customParameter.file.xml"));
    PrepareFormulas();
    UpdateAllViews();
    return true;
  }
  ConnectToSimulator();
  return true;
}

void ZelmorDeviceDocument::ConnectToSimulator() {
  // Set before StartCommunication, whose Connect hands port_ to the thread; a simulator file was
  // opened by its path, not by this address.
  port_ = DevicePort::Parse(wxT("simulator.spf:"));
  ZelmorSimulator::Get().Start();
  StartCommunication();
  CreateManualControlParameters();
  for (uint32_t id : {0x20147u, 0x20149u, 0x20146u, 0x20144u}) OnParameterChanged(id);
  LoadCustomParameterFile(nullptr, wxT("resources/customParameter.simulator.xml"));
  PrepareFormulas();
  ChooseSchematic();
  // The pointer is cleared before Process runs, so a simulator document opened from inside Process
  // does not run the same processor again.
  if (ZelmorDocumentProcessor* processor = std::exchange(g_processor, nullptr)) processor->Process(*this);
  UpdateFeatureProperties();
  // Comes after the overlay, the formulas and the processor, so the simulator is given the values
  // as these left them.
  ZelmorSimulator::Get().Synchronize(Values());
  UpdateAllViews();
}

void ZelmorDeviceDocument::SetProcessor(ZelmorDocumentProcessor* processor) { g_processor = processor; }

bool ZelmorDeviceDocument::IsSimulatorFileName(const wxString& path) {
  return wxFileName(path).GetName().Upper().StartsWith(wxT("@SIMULATOR@"));
}

bool ZelmorDeviceDocument::OnSaveDocument(const wxString& path) {
  return SaveDeviceParameterFile(path, ZelmorFileFormat::ParameterFile());
}

bool ZelmorDeviceDocument::OnSaveModified() { return AskDeviceCloseQuestions(); }
