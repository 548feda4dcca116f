// Arbitrary bytes as an XML file read by the readers above the parser: the
// first byte selects the property map, the parameter vector or the drive's
// vector (with its own rules for ids and values), the rest is the file.
// Readers answer with false or a count, never crash, and what they read
// writes back.
#include <cstddef>
#include <cstdint>

#include "model/inverterparametervector.h"
#include "model/parameterobject.h"
#include "model/parameterxml.h"
#include "qvx/qvxpropertymap.h"
#include "qvx/qvxxmlparser.h"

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
      break;
    }
    case 1: {
      qvx::ParameterObjectVector vector;
      qvx::ReadParameterVectorXml(root, vector);
      qvx::XmlNode out = qvx::XmlNode::CreateTopNode(wxT("Device"));
      qvx::WriteParameterVectorXml(out, vector, nullptr);
      break;
    }
    default: {
      InverterParameterObjectVector vector;
      vector.ReadFromXML(root);
      break;
    }
  }
  return 0;
}
