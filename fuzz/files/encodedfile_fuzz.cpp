// Arbitrary bytes as an encoded file: the reader must answer with a result
// code, never crash, hang or allocate beyond its entry limit. The record's
// content key is 0, so the mutations reach the ZIP structures directly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvx/files/qvxencodedfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qvx::FileHeaderInfo kKind(wxT("*TZ*"), wxT("Fuzz"), 0);
  std::vector<uint8_t> bytes(data, data + size);
  wxString text;
  const qvx::FileResult result = qvx::DecodeEncodedFile(bytes.data(), bytes.size(), kKind, text);
  if (result.code > qvx::kFileEntryTooLarge) __builtin_trap();
  if (!result.IsOk() && !text.empty()) __builtin_trap();  // a failure delivers no text
  if (text.length() > qvx::kMaxEncodedEntryBytes / 2) __builtin_trap();
  return 0;
}
