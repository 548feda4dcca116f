// Arbitrary bytes as a file on disk for the readers that take a path: the
// first byte selects the reader (CSV file, description table, device-text
// table, language table, XML file, encoded file and its kind marker, the
// value-info table), the rest is the file. Messages go to a capture; readers report and go on, and
// must never crash or hang. An XML or encoded file read from disk gives what
// the same bytes give in memory (result, position of an error, tree, text).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/filename.h>

#include "model/descriptiontable.h"
#include "model/inverterparametertemplates.h"
#include "model/parameterobject.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/files/qvxcsvstring.h"
#include "qvx/files/qvxencodedfile.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/files/qvxxmlparser.h"
#include "../toolkit.h"

namespace {

// One file per process, rewritten for every input.
const std::string& FilePath() {
  static const std::string path = wxFileName::GetTempDir().ToStdString() + "/qv-files-fuzz-" + std::to_string(::getpid()) + ".csv";
  return path;
}

// Resource names are the fuzzed file itself.
class FileServices : public qvx::AppServices {
 public:
  wxString GetResourcePath(const wxString& fileName) const override { return fileName; }
};

// A tree as its UTF-16 text.
std::string Written(const qvx::XmlNode& node) {
  std::string bytes;
  node.WriteUtf16LE([&bytes](const void* p, size_t n) {
    bytes.append(static_cast<const char*>(p), n);
    return true;
  });
  return bytes;
}

struct RemoveAtExit {
  ~RemoveAtExit() { ::unlink(FilePath().c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzzsupport::InitialiseToolkit();
  static RemoveAtExit remover;
  static qvx::MessageCapture capture;
  capture.Clear();  // the messages of one input only
  const uint8_t selector = data[0];
  const uint8_t option = data[1];
  {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
  }
  const wxString path = wxString::FromUTF8(FilePath());
  switch (selector % 8) {
    case 0: {
      qvx::CsvTextFile file(path, option & 1 ? wxT(";") : wxT("\t"), wxT("\""));
      if (file.Open()) {
        wxArrayString fields;
        while (!file.Eof() && file.ReadLine(fields)) file.GetLineNumber();
      }
      break;
    }
    case 1: {
      DescriptionTableReader table(path);
      if (table.Open(nullptr)) {
        uint16_t index = 0;
        while (table.NextRow()) {
          if (table.HasFields(2)) table.ReadIndex(option % 3, index);
          table.GetLineText();
        }
      }
      break;
    }
    case 2: {
      qvx::ParameterObjectVector vector;
      InverterParameterTemplates::TextList errors, states;
      InverterParameterTemplates::GroupTextList groups;
      InverterParameterTemplates::LoadDeviceTextRows(
          nullptr, path, option % 4, vector, (option & 4) != 0,
          (option & 8) ? InverterParameterTemplates::kQuendal : InverterParameterTemplates::kZelmor, errors, states,
          groups);
      break;
    }
    case 3: {
      // A language entry: "name|id|column|path".
      const wxString entry = wxString::Format(wxT("Fuzz|xx_XX|%d|"), 1 + option % 3) + path;
      qvx::ResText::LoadLanguageFile(entry, nullptr, (option & 4) != 0);
      break;
    }
    case 4: {
      // The file and the same bytes in memory read alike.
      const wxString root = option & 1 ? wxT("Device") : wxString();
      qvx::XmlResults results;
      const qvx::XmlNode fromFile = qvx::XmlNode::ParseFile(path, root, &results);
      qvx::XmlResults inMemory;
      const qvx::XmlNode fromBytes = qvx::XmlNode::ParseBytes(data + 2, size - 2, root, &inMemory);
      if (results.error != inMemory.error || results.line != inMemory.line || results.column != inMemory.column) {
        __builtin_trap();
      }
      if (results.error == qvx::kXmlOk && Written(fromFile) != Written(fromBytes)) __builtin_trap();
      break;
    }
    case 5: {
      const qvx::FileHeaderInfo kind(wxT("*TZ*"), wxT("Zelmor"), option);
      wxString text;
      const qvx::FileResult read = qvx::ReadEncodedFile(path, kind, text);
      // The file and the same bytes in memory decode alike.
      std::vector<uint8_t> bytes(data + 2, data + size);
      wxString decodedText;
      const qvx::FileResult decoded = qvx::DecodeEncodedFile(bytes.data(), bytes.size(), kind, decodedText);
      if (read.code != decoded.code || text != decodedText) __builtin_trap();
      qvx::EncodedXMLFile document(kind);
      document.Load(path);
      break;
    }
    case 6: {
      static FileServices services;
      qvx::SetAppServices(&services);
      qvx::ParameterObjectVector vector;
      InverterParameterTemplates::LoadValueInfo(
          nullptr, (option & 1) ? InverterParameterTemplates::kQuendal : InverterParameterTemplates::kZelmor, vector,
          path);
      break;
    }
    default: {
      wxArrayString markers;
      for (const wxChar* m : {wxT("*TM*"), wxT("*TZ*"), wxT("*U2*"), wxT("*TS*"), wxT("")}) markers.Add(m);
      int index = 0;
      qvx::IdentifyFileTag(path, markers, &index);
      if (index < -1 || index >= int(markers.size())) __builtin_trap();
      break;
    }
  }
  return 0;
}
