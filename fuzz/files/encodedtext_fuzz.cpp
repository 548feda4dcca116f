// What lies behind an encoded file's ZIP records: the input is the entry's
// content, packed by our own ZIP writer into a container in memory (the
// byte-order mark before it or not, deflated by the system's zlib, whose
// inside libFuzzer cannot see, so mutations of whole files hardly reach
// the text), then read by DecodeEncodedFile; the text it gives is written
// with WriteEncodedFile and read again with ReadEncodedFile.
//
// What must hold: the container reads; its text is the content's UTF-16
// up to the first NUL unit, each unpaired surrogate one U+FFFD, with no NUL
// in it; the text written and read again is the same text.
//
// Input: [flags] then the entry's content. Flags bit 0: no byte-order mark
// is written before it; bits 1-7: the content key.
#include <unistd.h>

#include <wx/filename.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../toolkit.h"
#include "qv/text/unicode.h"
#include "qv/bytes/zipentry.h"
#include "qvx/files/qvxencodedfile.h"

namespace {

// A file of this process's own, rewritten for every input, removed at the end.
const wxString& ScratchPath() {
  static const wxString* const path =
      new wxString(wxFileName::GetTempDir() + wxString::Format(wxT("/encodedtext_fuzz.%ld.zel"), long(getpid())));
  static const bool removed = std::atexit([] { ::unlink(ScratchPath().utf8_str()); }) == 0;
  (void)removed;
  return *path;
}

std::vector<uint8_t> Container(const qvx::FileHeaderInfo& kind, bool mark, const uint8_t* content, size_t size) {
  qv::ZipEntryWriter zip;
  const std::string name(kind.GetFileName().utf8_str());
  if (!zip.Begin(name, name, qv::DosTimeStamp(2026, 12, 19, 8, 0, 0), size + 2) ||
      (mark && !zip.Write(qv::kUtf16LEBom, 2)) || !zip.Write(content, size) || !zip.Finish()) {
    std::abort();
  }
  const std::string head = std::string(kind.GetFormatTag().utf8_str()) + std::string(kind.GetMarker().utf8_str());
  std::vector<uint8_t> bytes(head.begin(), head.end());
  const size_t at = bytes.size();
  bytes.insert(bytes.end(), zip.Data(), zip.Data() + zip.Size());
  for (size_t i = at; i < bytes.size(); ++i) bytes[i] ^= kind.GetContentKey();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseToolkit();
  if (size < 1 || size > 65536 * 3) return 0;
  const bool mark = (data[0] & 1) == 0;
  const qvx::FileHeaderInfo kind(wxT("*TZ*"), wxT("Fuzz"), static_cast<uint8_t>(data[0] >> 1));
  const uint8_t* content = data + 1;
  const size_t length = size - 1;

  std::vector<uint8_t> bytes = Container(kind, mark, content, length);
  wxString text;
  const qvx::FileResult decoded = qvx::DecodeEncodedFile(bytes.data(), bytes.size(), kind, text);
  if (!decoded.IsOk()) std::abort();

  // The expected text: a leading mark (written or in the content) skipped,
  // then the units up to the first NUL.
  size_t start = 0;
  if (!mark && length >= 2 && content[0] == 0xFF && content[1] == 0xFE) start = 2;
  size_t end = start;
  while (end + 1 < length && (content[end] | content[end + 1]) != 0) end += 2;
  const std::wstring expected = qv::FromUtf16LE(content + start, end - start);
  if (text.ToStdWstring() != expected || text.Find(wxT('\0')) != wxNOT_FOUND) std::abort();

  if (!qvx::WriteEncodedFile(ScratchPath(), kind, text).IsOk()) std::abort();
  wxString again;
  if (!qvx::ReadEncodedFile(ScratchPath(), kind, again).IsOk() || again != text) std::abort();
  return 0;
}
