#pragma once
// QuendalDeviceDocument: the document the second family's templates create
// for a drive-support address ("serial.drivesupport", opened like a file
// name) and for a parameter file of the family ("*TQ*"). An address
// connects at once and the drive kind follows from the drive at the first
// connect; a file's kind follows from its extension (the brand text
// "FileExtension3", compared exactly, is kind 1; anything else kind 2).

#include <memory>

#include "documents/zelmor/zelmorfileformat.h"
#include "quendal/quendaldocument.h"

class wxWindow;

class QuendalDeviceDocument : public QuendalDocument {
 public:
  QuendalDeviceDocument() = default;
  ~QuendalDeviceDocument() override;

  static FileKind FileFormat() { return QuendalFileKind(); }
  // Kind 1 for the brand's kind-1 extension, else kind 2.
  static bool IsKind1FileName(const wxString& path);

  bool OnOpenDocument(const wxString& pathOrAddress) override;
  bool OnSaveDocument(const wxString& path) override;
  // For a connected drive with complete data: its changed parameters may be
  // written first (or the closing aborted), then the file's save question;
  // manual control ends before it closes. Nothing is asked otherwise.
  bool OnSaveModified() override;
  bool IsDeviceDocument() const override { return true; }

 private:
  wxDECLARE_DYNAMIC_CLASS(QuendalDeviceDocument);
};

// An empty vector for one of the family's parameter files read outside a
// document (the batch download): its drive kind and descriptions follow the
// file name as a document's open chooses them; the vector owns its
// descriptions. `parent` is the parent of their messages.
std::unique_ptr<InverterParameterObjectVector> QuendalNewFileVector(const wxString& path, wxWindow* parent);

// Links the family's documents into the program so that its templates find
// the document class by name; call once at start-up.
void QuendalRegisterDocuments();
