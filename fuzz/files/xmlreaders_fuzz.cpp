// Arbitrary bytes as an XML file read by the readers above the parser: the
// first byte selects the property map, the parameter vector or the drive's
// vector (with its own rules for ids and values), the rest is the file.
//
// What must hold: what a reader took (a vector only when it read the file
// whole), written back and read into a fresh map or vector, reads the same
// (ids, keys, types and value texts); the drive's vector reads its own
// writing again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/inverterparametervector.h"
#include "model/parameterobject.h"
#include "model/parameterxml.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/files/qvxxmlparser.h"

namespace {

wxString Describe(const qvx::PropertyMap& map) {
  wxString text;
  wxArrayString keys;
  map.GetKeys(keys);
  for (const wxString& key : keys) {
    const qv::TypedValue& value = map.GetValueRef(key);
    text << key << wxT(":") << static_cast<int>(value.GetType()) << wxT("=") << map.GetString(key, wxString())
         << wxT(";");
  }
  return text;
}

wxString Describe(const qvx::ParameterObjectVector& vector) {
  wxString text;
  for (size_t i = 0; i < vector.GetObjectCount(); ++i) {
    text << wxString::Format(wxT("%08X{"), vector.GetIdAt(i)) << Describe(vector.GetObjectAt(i)->GetProperties())
         << wxT("}\n");
  }
  return text;
}

// Written into a tree and parsed again from its text, as a saved file is.
qvx::XmlNode Reparsed(const qvx::XmlNode& written) {
  const wxString text = written.CreateString(true);
  const wxScopedCharBuffer utf8 = text.utf8_str();
  qvx::XmlResults results;
  const qvx::XmlNode back =
      qvx::XmlNode::ParseBytes(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.length(), wxString(), &results);
  if (back.IsEmpty()) std::abort();
  return back;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  qvx::XmlResults results;
  const qvx::XmlNode root = qvx::XmlNode::ParseBytes(data + 1, size - 1, wxString(), &results);
  if (root.IsEmpty()) return 0;
  switch (data[0] % 3) {
    case 0: {
      qvx::PropertyMap map;
      qvx::ReadPropertyMap(root, map);
      qvx::XmlNode out = qvx::XmlNode::CreateTopNode(wxT("parameter"));
      qvx::WritePropertyMap(out, map);
      qvx::PropertyMap again;
      qvx::ReadPropertyMap(Reparsed(out), again);
      if (Describe(again) != Describe(map)) std::abort();
      break;
    }
    case 1: {
      qvx::ParameterObjectVector vector;
      if (!qvx::ReadParameterVectorXml(root, vector)) break;
      qvx::XmlNode out = qvx::XmlNode::CreateTopNode(wxT("Device"));
      qvx::WriteParameterVectorXml(out, vector, nullptr);
      qvx::ParameterObjectVector again;
      qvx::ReadParameterVectorXml(Reparsed(out), again);
      if (Describe(again) != Describe(vector)) std::abort();
      break;
    }
    default: {
      // A refused file is not taken (the open fails), whatever it left.
      InverterParameterObjectVector vector;
      if (!vector.ReadFromXML(root)) break;
      qvx::XmlNode out = qvx::XmlNode::CreateTopNode(wxT("Device"));
      qvx::WriteParameterVectorXml(out, vector, nullptr);
      InverterParameterObjectVector again;
      if (vector.GetObjectCount() > 0 && !again.ReadFromXML(Reparsed(out))) std::abort();
      if (Describe(again) != Describe(vector)) std::abort();
      break;
    }
  }
  return 0;
}
