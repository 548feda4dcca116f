// Parameter files as a user opens them: the input is the XML text of a
// device, motor, parameter-update or oscilloscope file of the main family
// or a parameter file of the second (either drive kind), put into its
// encoded container (so that the container is no obstacle), opened by the
// kind's document (OnOpenDocument: the parameter list with the shipped
// descriptions, the oscilloscope roots, capabilities and feature bits, the
// type code), saved, and the saved file opened again.
//
// What must hold: a refused file gives a message and leaves the document
// without data; a file that opened and was saved opens again, and its
// objects, saved and opened once more, are the same (a saved file reads
// back as it was written).
//
// Input: [kind] then the file's XML text (UTF-8, else read as Latin-1).
// Kinds 0-3: the main family's device, motor, update and oscilloscope
// files; 4 and 5: the second family's files of drive kinds 2 and 1.
#include <unistd.h>

#include <wx/filename.h>
#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../accesslevel.h"
#include "../documenttext.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "quendal/quendaldevicedocument.h"
#include "qvx/files/qvxencodedfile.h"
#include "qvx/text/qvxmessage.h"

namespace {

constexpr int kKinds = 6;

// The files of one input: read, saved, saved again. The second family's
// kind follows the file name's extension.
const wxString& Path(int kind, int which) {
  static const wxString* const paths = [] {
    auto* made = new wxString[kKinds * 3];
    const wxString base = wxFileName::GetTempDir() + wxString::Format(wxT("/documentfiles_fuzz.%ld."), long(getpid()));
    for (int k = 0; k < kKinds; ++k) {
      for (int w = 0; w < 3; ++w) {
        made[k * 3 + w] = base + wxString::Format(wxT("%d%d"), k, w) + (k == 5 ? wxT(".?") : wxT(".x"));
      }
    }
    if (!QuendalDeviceDocument::IsKind1FileName(made[15]) || QuendalDeviceDocument::IsKind1FileName(made[12])) {
      std::abort();
    }
    return made;
  }();
  static const bool removed = std::atexit([] {
                                for (int i = 0; i < kKinds * 3; ++i) ::unlink(paths[i].utf8_str());
                              }) == 0;
  (void)removed;
  return paths[kind * 3 + which];
}

std::unique_ptr<InverterDocument> Make(int kind) {
  switch (kind) {
    case 0: return std::make_unique<ZelmorDeviceDocument>();
    case 1: return std::make_unique<ZelmorMotorDocument>();
    case 2: return std::make_unique<zelmorDownloadDocument>();
    case 3: return std::make_unique<ZelmorOscilloscopeDocument>();
    default: return std::make_unique<QuendalDeviceDocument>();
  }
}

FileKind KindOf(int kind) {
  switch (kind) {
    case 0: return ZelmorFileFormat::ParameterFile();
    case 1: return ZelmorFileFormat::MotorParameterFile();
    case 2: return ZelmorFileFormat::ParameterUpdateFile();
    case 3: return ZelmorFileFormat::ScopeFile();
    default: return QuendalFileKind();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseAtLevel(5);  // every file opens for saving
  static qvx::MessageCapture* const capture = new qvx::MessageCapture;
  if (size < 1 || size > 16384) return 0;
  const int kind = data[0] % kKinds;
  const char* xml = reinterpret_cast<const char*>(data + 1);
  wxString text = wxString::FromUTF8(xml, size - 1);
  if (text.empty() && size > 1) text = wxString(xml, wxConvISO8859_1, size - 1);
  if (!qvx::WriteEncodedFile(Path(kind, 0), KindOf(kind), text).IsOk()) return 0;

  capture->Clear();
  std::unique_ptr<InverterDocument> first = Make(kind);
  if (!first->OnOpenDocument(Path(kind, 0))) {
    if (capture->Count() == 0 && kind != 3) std::abort();
    if (first->GetState() == InverterDocument::kStateComplete) std::abort();
    return 0;
  }
  if (!first->OnSaveDocument(Path(kind, 1))) return 0;  // a save may be refused (a question, a level)
  std::unique_ptr<InverterDocument> second = Make(kind);
  if (!second->OnOpenDocument(Path(kind, 1))) std::abort();
  if (!second->OnSaveDocument(Path(kind, 2))) std::abort();
  std::unique_ptr<InverterDocument> third = Make(kind);
  if (!third->OnOpenDocument(Path(kind, 2))) std::abort();
  if (fuzzsupport::Describe(*third) != fuzzsupport::Describe(*second)) std::abort();
  return 0;
}
