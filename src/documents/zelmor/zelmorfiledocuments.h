#pragma once
// The documents of a motor parameter file, of a parameter-update file and
// of an oscilloscope file. None connects; the first two open read-only for
// save when the file's access level is above the application's.

#include "documents/zelmor/zelmordocument.h"

class ZelmorMotorDocument : public ZelmorDocument {
 public:
  ZelmorMotorDocument() = default;
  bool OnOpenDocument(const wxString& path) override;
  bool OnSaveDocument(const wxString& path) override;
  int GetDocumentAccessLevel() const override { return 3; }

 private:
  wxDECLARE_DYNAMIC_CLASS(ZelmorMotorDocument);
};

// The class name is the one the document templates know.
class zelmorDownloadDocument : public ZelmorDocument {
 public:
  zelmorDownloadDocument() = default;
  bool OnOpenDocument(const wxString& path) override;
  bool OnSaveDocument(const wxString& path) override;
  // The "pwl_user" of the file (3 until one is opened, and when it lacks one).
  int GetDocumentAccessLevel() const override { return fileLevel_; }

 private:
  int32_t fileLevel_ = 3;

  wxDECLARE_DYNAMIC_CLASS(zelmorDownloadDocument);
};

// An oscilloscope file: only its "ScopeRoot" and "InternalScopeRoot" are
// read (a parameter list in it is ignored) and written.
class ZelmorOscilloscopeDocument : public ZelmorDocument {
 public:
  ZelmorOscilloscopeDocument() = default;
  bool OnOpenDocument(const wxString& path) override;
  bool OnSaveDocument(const wxString& path) override;

 private:
  wxDECLARE_DYNAMIC_CLASS(ZelmorOscilloscopeDocument);
};
