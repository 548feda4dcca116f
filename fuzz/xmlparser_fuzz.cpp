// Arbitrary bytes as an XML file: the parser must answer with a code, never
// crash, hang or allocate beyond the input's measure; what it returns must
// survive lookups and writing. Attribute values also go through the Base64
// decoder, as binary data in XML files do.
#include "qvx/qvxxmlparser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Walk(const qvx::XmlNode& node, int depth) {
  for (int i = 0; i < node.GetAttributeCount(); ++i) {
    const wxString* name = node.GetAttributeName(i);
    if (name) node.GetAttribute(*name);
    if (const wxString* value = node.GetAttributeValue(i)) {
      std::vector<unsigned char> data;
      qvx::XmlBase64::Decode(*value, data);
      if (data.size() != qvx::XmlBase64::GetDecodeSize(*value)) __builtin_trap();
    }
  }
  if (depth > qvx::kXmlMaxDepth + 1) __builtin_trap();  // the parser's bound
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const qvx::XmlNode child = node.GetChild(i);
    if (child.GetParent().IsEmpty()) __builtin_trap();  // a child always knows its parent
    node.CountChildNodes(child.GetName());
    Walk(child, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::XmlResults results;
  const qvx::XmlNode root = qvx::XmlNode::ParseBytes(data, size, wxString(), &results);
  if (results.error != qvx::kXmlOk && results.error != qvx::kXmlElementLeftOpen && !root.IsEmpty()) {
    __builtin_trap();  // failures return the empty node
  }
  if (root.IsEmpty()) return 0;
  Walk(root, 0);
  const wxString text = root.CreateString(true);
  qvx::XmlNode::ParseString(text, "root", &results);
  root.CreateString(false);
  return 0;
}
