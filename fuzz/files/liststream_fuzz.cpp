// Arbitrary bytes as the UTF-16LE text of a device file, parsed once with
// the parameter-list stream and once without: both give the same parse
// result and, read into a vector (by the stream where it read the list,
// else from the tree), the same objects, entries and states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/parameterobject.h"
#include "model/parameterxml.h"
#include "qvx/files/qvxxmlparser.h"

namespace {

std::wstring Dump(const qvx::ParameterObjectVector& vector) {
  std::wstring text;
  for (size_t i = 0; i < vector.GetObjectCount(); ++i) {
    const qvx::ParameterObject* object = vector.GetObjectAt(i);
    text += std::to_wstring(object->GetId()) + L"\n";
    const qvx::PropertyMap& map = object->GetProperties();
    for (size_t k = 0; k < map.Count(); ++k) {
      const qvx::Property* p = map.At(k);
      text += p->GetKey().ToStdWstring() + L"|" + p->GetTypeName().ToStdWstring() + L"|" +
              p->GetValue().ToString(L"<null>") + L"|" + std::to_wstring(p->GetState()) + L"\n";
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const wxString root = wxT("Device");
  qvx::ParameterObjectVector streamed;
  qvx::ParameterListStream stream(streamed);
  qvx::XmlResults withStream;
  const qvx::XmlNode streamRoot = qvx::XmlNode::ParseUtf16LE(data, size, root, &withStream, &stream);
  qvx::XmlResults plain;
  const qvx::XmlNode treeRoot = qvx::XmlNode::ParseUtf16LE(data, size, root, &plain);
  if (withStream.error != plain.error || withStream.line != plain.line || withStream.column != plain.column) {
    std::abort();
  }
  if (plain.error != qvx::kXmlOk && plain.error != qvx::kXmlElementLeftOpen) return 0;
  const bool streamOk = stream.HasRead() || qvx::ReadParameterVectorXml(streamRoot, streamed);
  qvx::ParameterObjectVector fromTree;
  const bool treeOk = qvx::ReadParameterVectorXml(treeRoot, fromTree);
  if (streamOk != treeOk || Dump(streamed) != Dump(fromTree)) std::abort();
  return 0;
}
