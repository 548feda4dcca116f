/*
 * Runs a document either on a live connection or on a parameter file. OnOpenDocument parses its
 * argument to choose between them, saving writes a parameter file in both cases, and the
 * destructor closes the communication thread before it stops the simulator.
 */
#include "documents/zelmordevicedocument.h"

#include "link/zelmorsimulator.h"

wxIMPLEMENT_DYNAMIC_CLASS(ZelmorDeviceDocument, ZelmorDocument);

ZelmorDeviceDocument::~ZelmorDeviceDocument() {
  // Manual control ends on the drive before its thread goes.
  CloseCommThread(50, 50);
  if (IsSimulator()) ZelmorSimulator::Get().Stop();
}

bool ZelmorDeviceDocument::OnOpenDocument(const wxString& pathOrAddress) {
  const DevicePort port = DevicePort::Parse(pathOrAddress);
  if (port.IsSerialAuto() || port.IsSpf()) {
    if (!StartConnection(pathOrAddress)) return false;
    UpdateAllViews();
    return true;
  }
  return OpenParameterFile(pathOrAddress, ZelmorFileFormat::ParameterFile());
}

bool ZelmorDeviceDocument::OnSaveDocument(const wxString& path) {
  if (!WriteParameterFile(path, ZelmorFileFormat::ParameterFile())) return false;
  ClearModified();
  Modify(false);
  return true;
}

bool ZelmorDeviceDocument::OnSaveModified() {
  if (!ZelmorDocument::OnSaveModified()) return false;
  // Reached only when the base class agrees; a refusal returns before any value is sent.
  SendManualControlValues(nullptr, -1);
  return true;
}
