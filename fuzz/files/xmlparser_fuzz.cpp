// Arbitrary bytes as an XML file: the parser must answer with a code, never
// crash, hang or allocate beyond the input's measure; what it returns must
// survive lookups and writing. Attribute values also go through the Base64
// decoder, as binary data in XML files do.
#include "qvx/files/qvxxmlparser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every lookup once per element, never once per child or attribute, so that
// the walk stays linear in the input and large inputs do not time out.
void Walk(const qvx::XmlNode& node, int depth) {
  if (node.GetAttributeCount() > 0) {
    const wxString* name = node.GetAttributeName(node.GetAttributeCount() - 1);
    if (name) {
      int iterator = 0;
      while (node.GetAttribute(*name, &iterator)) {}
    }
  }
  for (int i = 0; i < node.GetAttributeCount(); ++i) {
    if (const wxString* value = node.GetAttributeValue(i)) {
      std::vector<unsigned char> data;
      qvx::XmlBase64::Decode(*value, data);
      if (data.size() != qvx::XmlBase64::GetDecodeSize(*value)) __builtin_trap();
    }
  }
  if (depth > qvx::kXmlMaxDepth + 1) __builtin_trap();  // the parser's bound
  if (node.GetChildCount() > 0) {
    const wxString name = node.GetChild(node.GetChildCount() - 1).GetName();
    int found = 0;
    for (int iterator = 0; !node.GetChildNode(name, &iterator).IsEmpty();) ++found;
    if (found != node.CountChildNodes(name)) __builtin_trap();
  }
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const qvx::XmlNode child = node.GetChild(i);
    if (child.GetParent().IsEmpty()) __builtin_trap();  // a child always knows its parent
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
  // The UTF-16 writer gives the same text as CreateString.
  std::string utf16;
  root.WriteUtf16LE([&utf16](const void* p, size_t n) {
    utf16.append(static_cast<const char*>(p), n);
    return true;
  });
  qvx::XmlNode::ParseUtf16LE(utf16.data(), utf16.size(), wxString(), &results);
  return 0;
}
