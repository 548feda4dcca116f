#pragma once
// ZelmorDeviceDocument: the document the main family's template creates for
// a device address (opened like a file name) and for a device parameter
// file. An address connects at once (FamilyDocument::StartConnection).

#include "documents/zelmor/zelmordocument.h"

class ZelmorDeviceDocument;

// Work that the next simulator document does once it is open (a tool
// registers it before it opens the simulator file).
class ZelmorDocumentProcessor {
 public:
  virtual ~ZelmorDocumentProcessor() = default;
  virtual void Process(ZelmorDeviceDocument& document) = 0;
};

class ZelmorDeviceDocument : public ZelmorDocument {
 public:
  ZelmorDeviceDocument() = default;
  ~ZelmorDeviceDocument() override;

  // A "serial.auto", "serial.spf" or "tcp.spf" address connects; a
  // "simulator.spf" address takes the demonstration drive's shipped
  // parameter file ("files/01.52.defaultrss") and connects to the simulated
  // drive, like a simulator file that is not saved back; any other
  // text is a device parameter file, which is completed by the overlays; a
  // file whose name starts with "@SIMULATOR@" (any case) also connects to
  // the simulated drive.
  bool OnOpenDocument(const wxString& pathOrAddress) override;
  // Not owned; consumed by the next simulator document that opens.
  static void SetProcessor(ZelmorDocumentProcessor* processor);
  static bool IsSimulatorFileName(const wxString& path);
  // A device parameter file; the modified marks are cleared after writing.
  bool OnSaveDocument(const wxString& path) override;
  // For a document with complete data that is not the simulator: a drive's
  // changed parameters may be written first (or the closing aborted), then
  // the file's save question; manual control ends before it closes.
  bool OnSaveModified() override;
  bool IsDeviceDocument() const override { return true; }

 private:
  // The simulator's part of opening: start it, connect, overlays, rules.
  void ConnectToSimulator();

  wxDECLARE_DYNAMIC_CLASS(ZelmorDeviceDocument);
};
