// A custom parameter file (an overlay beside the program, and the machine
// and load files of an amortisation case) laid over a document
// (LoadCustomParameterFile), then what the document makes of the values it
// got: the device name joined from its characters, the device type code
// from the firmware text and the factory-settings file named after it.
//
// What must hold:
// - a file the XML reader refuses gives one message and changes nothing;
// - a file that reads gives no message, leaves every property clean, and
//   laid over the same document again, or over a fresh one, gives the same
//   objects;
// - the device name has at most 20 characters; the type code is two
//   numbers below 100 or the invalid marker, and the factory-settings file
//   lies in the program's "files" folder, named "NN.NN.default" and a suffix.
//
// Input: the file's bytes.
#include <unistd.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/regex.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../accesslevel.h"
#include "../documenttext.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "model/parameterkeys.h"
#include "platform/files.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/files/qvxxmlparser.h"

namespace {

class Services : public qvx::AppServices {
 public:
  int GetAccessLevel() const override { return 2; }
};

struct World {
  wxString path;      // the file, written for every input
  wxString relative;  // the same from the program's folder
  wxString files;     // the program's "files" folder, with the separator
  qvx::MessageCapture* capture = nullptr;
};

World& TheWorld() {
  static World* const world = [] {
    fuzzsupport::StopAtAssertions();
    static wxInitializer initializer;
    if (!initializer.IsOk()) std::abort();
    qvx::SetAppServices(new Services);
    auto* made = new World;
    made->capture = new qvx::MessageCapture;
    made->path = wxFileName::GetTempDir() + wxString::Format(wxT("/overlays_fuzz.%ld.xml"), long(getpid()));
    wxFileName relative(made->path);
    const wxFileName program(wxString::FromUTF8(qv::platform::ProgramFile()));
    if (!relative.MakeRelativeTo(program.GetPath())) std::abort();
    made->relative = relative.GetFullPath();
    made->files = program.GetPath(wxPATH_GET_SEPARATOR) + wxT("files/");
    std::atexit([] { wxRemoveFile(TheWorld().path); });
    return made;
  }();
  return *world;
}

bool AllClean(const InverterDocument& document) {
  const qvx::ParameterObjectVector* vector = document.GetParameterVector();
  for (size_t i = 0; i < vector->GetObjectCount(); ++i) {
    const qvx::ParameterObject* object = vector->GetObjectAt(i);
    wxArrayString keys;
    object->GetProperties().GetKeys(keys);
    for (const wxString& key : keys) {
      if (object->IsPropertyModified(key)) return false;
    }
  }
  return true;
}

void CheckDerived(ZelmorDeviceDocument& document, const wxString& files) {
  const wxString name = document.GetParameterPropertyString(0x110401, qvx::pkey::kValue, wxString());
  if (name.length() > 20) std::abort();
  document.DeriveDeviceTypeCode();
  const uint32_t code = document.GetDeviceTypeCode();
  if (code != 0 && code != 0xFFFFFFFF && ((code >> 16) > 99 || (code & 0xFFFF) > 99)) std::abort();
  document.DetermineFactorySettingsFile();
  const wxString factory = document.GetFactorySettingsFile();
  if (factory.empty()) return;
  static const wxRegEx kName(wxT("^[0-9]{2}\\.[0-9]{2}\\.default(rs|rsr|rss|rd1)?$"));
  if (!factory.StartsWith(files) || !kName.Matches(factory.Mid(files.length()))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  if (size > 16384) return 0;
  {
    wxFFile file(world.path, wxT("wb"));
    if (!file.IsOpened() || file.Write(data, size) != size || !file.Close()) std::abort();
  }
  qvx::XmlResults results;
  const qvx::XmlNode root = qvx::XmlNode::ParseFile(world.path, wxT("CustomParameterVector"), &results);

  world.capture->Clear();
  ZelmorDeviceDocument first;
  const wxString before = fuzzsupport::Describe(first);
  first.LoadCustomParameterFile(nullptr, world.relative);
  if (results.error != qvx::kXmlOk) {
    if (world.capture->Count() != 1 || fuzzsupport::Describe(first) != before) std::abort();
    return 0;
  }
  if (world.capture->Count() != 0 || !AllClean(first)) std::abort();
  const wxString made = fuzzsupport::Describe(first);
  first.LoadCustomParameterFile(nullptr, world.relative);
  if (fuzzsupport::Describe(first) != made || !AllClean(first)) std::abort();
  ZelmorDeviceDocument second;
  second.LoadCustomParameterFile(nullptr, world.relative);
  if (fuzzsupport::Describe(second) != made) std::abort();
  CheckDerived(first, world.files);
  return 0;
}
