// Oscilloscope recordings as files hold them: "ScopeRoot" (PC side),
// "InternalScopeRoot" (device side), a "RawData" element alone (its cells
// through ParseCells) and a channel description list, below the root
// element of an XML file.
//
// What must hold: what a reader accepts, written back and read again, is
// accepted again and writes the same text (a fixed point after one round);
// the store holds no more rows than the reader's limit and at most eight
// channels.
//
// Input: [selector] XML file bytes...
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <wx/init.h>

#include "qvx/scope/qvxscopefile.h"
#include "../toolkit.h"

namespace {

// A small row limit for the raw-data reader keeps a run fast; the roots use
// their own limits.
constexpr uint32_t kRawRows = 4096;

qvx::XmlNode Parse(const wxString& text) { return qvx::XmlNode::ParseString(text, wxS("Document")); }

void CheckStore(const qv::ScopeRawData& raw, uint32_t maxRows) {
  if (raw.GetNoOfChannels() > qvx::kScopeFileMaxChannels) std::abort();
  if (raw.GetRecord().GetRowsHeld() > maxRows) std::abort();
}

template <class Read, class Write>
void RoundTrip(const qvx::XmlNode& root, Read read, Write write, uint32_t maxRows) {
  qv::ScopeRawData raw(0, 0, false);
  qvx::ScopeData model(&raw);
  if (!read(root, model)) return;
  CheckStore(raw, maxRows);
  qvx::XmlNode first = qvx::XmlNode::CreateTopNode(wxS("Document"));
  if (!write(first, model)) std::abort();
  const wxString text = first.CreateString();

  qv::ScopeRawData raw2(0, 0, false);
  qvx::ScopeData model2(&raw2);
  if (!read(Parse(text), model2)) std::abort();  // our own file refused
  qvx::XmlNode second = qvx::XmlNode::CreateTopNode(wxS("Document"));
  if (!write(second, model2)) std::abort();
  if (second.CreateString() != text) std::abort();
}

void RawData(const qvx::XmlNode& root) {
  qv::ScopeRawData raw(0, 0, false);
  if (!qvx::ReadScopeRawData(root, raw, kRawRows)) return;
  CheckStore(raw, kRawRows);
  qvx::XmlNode first = qvx::XmlNode::CreateTopNode(wxS("Document"));
  if (!qvx::WriteScopeRawData(first, raw)) std::abort();
  const wxString text = first.CreateString();
  qv::ScopeRawData raw2(0, 0, false);
  if (!qvx::ReadScopeRawData(Parse(text), raw2, kRawRows)) std::abort();
  qvx::XmlNode second = qvx::XmlNode::CreateTopNode(wxS("Document"));
  if (!qvx::WriteScopeRawData(second, raw2) || second.CreateString() != text) std::abort();
}

void ChannelInfos(const qvx::XmlNode& root) {
  std::vector<qvx::ScopeChannelInfo> infos;
  if (!qvx::ReadScopeChannelInfoList(root, infos)) return;
  qvx::XmlNode first = qvx::XmlNode::CreateTopNode(wxS("Document"));
  if (!qvx::WriteScopeChannelInfoList(first, infos)) std::abort();
  const wxString text = first.CreateString();
  std::vector<qvx::ScopeChannelInfo> again;
  if (!qvx::ReadScopeChannelInfoList(Parse(text), again) || again.size() != infos.size()) std::abort();
  qvx::XmlNode second = qvx::XmlNode::CreateTopNode(wxS("Document"));
  if (!qvx::WriteScopeChannelInfoList(second, again) || second.CreateString() != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseToolkit();
  if (size < 1 || size > 65536) return 0;
  const qvx::XmlNode root = qvx::XmlNode::ParseBytes(data + 1, size - 1);
  if (root.IsEmpty()) return 0;
  switch (data[0] % 4) {
    case 0:
      RoundTrip(root, qvx::ReadScopeRoot, qvx::WriteScopeRoot, qvx::kScopeFileMaxRows);
      break;
    case 1:
      RoundTrip(root, qvx::ReadInternalScopeRoot, qvx::WriteInternalScopeRoot, qvx::kInternalScopeFileMaxRows);
      break;
    case 2:
      RawData(root);
      break;
    default:
      ChannelInfos(root);
      break;
  }
  return 0;
}
