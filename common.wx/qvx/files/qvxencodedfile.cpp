#include "qvx/files/qvxencodedfile.h"

#include <wx/datetime.h>
#include <wx/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/memory.h"
#include "qv/bytes/bytebuffer.h"
#include "qv/text/unicode.h"
#include "qv/bytes/zipentry.h"

namespace qvx {

const ResTextError ErrorXmlParser(wxT("qvxEncodedXMLFile"), wxT("XMLParserErr"),
                                  wxT("E10601 XML decode failure ($1). File = '$2'"));

namespace {

// A ByteBuffer holds at most this many bytes.
constexpr uint64_t kMaxBufferBytes = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

std::string HeaderBytes(const wxString& text) { return std::string(text.utf8_str()); }

std::wstring_view View(const wxString& text) { return std::wstring_view(text.wc_str(), text.length()); }

void Scramble(uint8_t* data, size_t size, uint8_t key) {
  for (size_t i = 0; i < size; ++i) data[i] ^= key;
}

// The entry's size for a text: the byte-order mark and two bytes per UTF-16
// code unit (characters beyond the BMP take two).
uint64_t EntryBytes(const wxString& text) {
  uint64_t units = text.length();
  for (wchar_t c : View(text)) units += static_cast<uint32_t>(c) > 0xFFFF ? 1 : 0;
  return 2 + 2 * units;
}

uint32_t DosTimeNow() {
  const wxDateTime now = wxDateTime::Now();
  return qv::DosTimeStamp(now.GetYear(), int(now.GetMonth()) + 1, now.GetDay(), now.GetHour(), now.GetMinute(),
                          now.GetSecond());
}

// Writes the container whose entry `fill` writes (the byte-order mark is
// written before it): header, then the archive scrambled piece by piece as
// it is made, through a temporary file, so that nothing of the size of the
// entry or the archive is held. The entry is capped at kMaxEncodedEntryBytes
// (EFBIG), so that nothing is written that the reader refuses.
FileResult WriteContainer(const wxString& path, const FileHeaderInfo& header, uint64_t sizeHint,
                          const std::function<bool(qv::ZipEntryWriter&, bool* tooLarge)>& fill) {
  const std::string tag = HeaderBytes(header.GetFormatTag());
  const std::string marker = HeaderBytes(header.GetMarker());
  qv::platform::AtomicFileWriter writer;
  if (!writer.Open(std::string(path.utf8_str()))) return FileResult(kFileCannotCreate, writer.Error());
  if (!writer.Write(tag.data(), tag.size()) || !writer.Write(marker.data(), marker.size())) {
    return FileResult(kFileWriteFailed, writer.Error());
  }
  const uint64_t archiveAt = tag.size() + marker.size();
  const uint8_t key = header.GetContentKey();
  qv::ZipEntryWriter zip;
  zip.SetOutput(
      [&](uint8_t* bytes, size_t size) {
        Scramble(bytes, size, key);
        return writer.Write(bytes, size);
      },
      [&](uint64_t offset, uint8_t* bytes, size_t size) {
        Scramble(bytes, size, key);
        return writer.WriteAt(archiveAt + offset, bytes, size);
      });
  const std::string name(header.GetFileName().utf8_str());
  bool tooLarge = false;
  if (!zip.Begin(name, name, DosTimeNow(), sizeHint) || !zip.Write(qv::kUtf16LEBom, 2) || !fill(zip, &tooLarge) ||
      !zip.Finish()) {
    // The temporary file goes with the writer; the target stays as it was.
    if (tooLarge) return FileResult(kFileWriteFailed, EFBIG);
    return writer.Error() != 0 ? FileResult(kFileWriteFailed, writer.Error()) : FileResult(kFileWriteFailed);
  }
  if (!writer.Commit()) return FileResult(kFileWriteFailed, writer.Error());
  return FileResult();
}

// The first entry of the archive, unpacked whole and checked against its
// declared size and checksum, into one block of the entry's size.
FileResult UnpackFirstEntry(const uint8_t* data, size_t size, qv::platform::LargeArray<uint8_t>* block,
                            size_t* length) {
  qv::ZipEntryInfo entry;
  switch (qv::FindFirstZipEntry(data, size, kMaxEncodedEntryBytes, &entry)) {
    case qv::ZipStatus::kOk: break;
    case qv::ZipStatus::kNoEntry: return FileResult(kFileNoArchiveEntry);
    case qv::ZipStatus::kTooLarge: return FileResult(kFileEntryTooLarge);
    case qv::ZipStatus::kBadEntry: return FileResult(kFileEntryShort);
  }
  const size_t expected = static_cast<size_t>(entry.size);
  *block = qv::platform::MakeLargeArray<uint8_t>(std::max<size_t>(expected, 1));
  if (!*block) return FileResult(kFileEntryTooLarge);  // no memory
  if (qv::UnpackZipEntry(data, size, entry, block->get()) != qv::ZipStatus::kOk) return FileResult(kFileEntryShort);
  *length = expected;
  return FileResult();
}

// The text of an entry: UTF-16LE, a leading byte-order mark skipped, up to
// the first NUL code unit; the bytes as [*start, *end).
void EntryTextRange(const uint8_t* data, size_t size, size_t* start, size_t* end) {
  *start = size >= 2 && data[0] == 0xFF && data[1] == 0xFE ? 2 : 0;
  *end = *start;
  // Four code units at a time while none of them is NUL.
  constexpr uint64_t kOnes = 0x0001000100010001u, kHighs = 0x8000800080008000u;
  for (; *end + 8 <= size; *end += 8) {
    uint64_t word;
    std::memcpy(&word, data + *end, sizeof word);
    if (((word - kOnes) & ~word & kHighs) != 0) break;
  }
  while (*end + 1 < size && (data[*end] | data[*end + 1]) != 0) *end += 2;
}

// Reads and checks the container and unpacks its entry (DecodeEncodedFile
// without the text).
FileResult DecodeEntry(uint8_t* data, size_t size, const FileHeaderInfo& header,
                       qv::platform::LargeArray<uint8_t>* block, size_t* length) {
  const std::string tag = HeaderBytes(header.GetFormatTag());
  const std::string marker = HeaderBytes(header.GetMarker());
  const size_t headerLength = tag.size() + marker.size();
  if (size < headerLength) return FileResult(kFileInvalidSize);
  if (std::memcmp(data, tag.data(), tag.size()) != 0) return FileResult(kFileInvalidType);
  if (std::memcmp(data + tag.size(), marker.data(), marker.size()) != 0) return FileResult(kFileInvalidHeader);
  Scramble(data + headerLength, size - headerLength, header.GetContentKey());
  return UnpackFirstEntry(data + headerLength, size - headerLength, block, length);
}

FileResult ReadEntry(const wxString& path, const FileHeaderInfo& header, qv::platform::LargeArray<uint8_t>* block,
                     size_t* length) {
  wxFile file;
  uint64_t fileLength = 0;
  const FileResult opened = OpenFileForReading(path, file, &fileLength);
  if (!opened.IsOk()) return opened;
  const uint64_t headerLength = HeaderBytes(header.GetFormatTag()).size() + HeaderBytes(header.GetMarker()).size();
  if (fileLength > kMaxReadFileBytes || fileLength > kMaxBufferBytes || fileLength < headerLength) {
    return FileResult(kFileInvalidSize);
  }
  qv::ByteBuffer bytes(static_cast<int32_t>(std::max<uint64_t>(fileLength, 1)));
  if (static_cast<uint64_t>(bytes.Capacity()) < fileLength) return FileResult(kFileInvalidSize);  // no memory
  uint32_t error = 0;
  const size_t read = ReadFully(file, bytes.Data(), static_cast<size_t>(fileLength), &error);
  if (read != fileLength) return FileResult(kFileInvalidSize, error);
  file.Close();
  bytes.SetLength(static_cast<int32_t>(read));
  return DecodeEntry(bytes.Data(), read, header, block, length);
}

// The entry's text as a wide string, written once into its reserved room
// (in place: wxString 3.2 copies where it could move).
void EntryText(const uint8_t* data, size_t size, wxString& text) {
  size_t start = 0, end = 0;
  EntryTextRange(data, size, &start, &end);
  text.clear();
  const size_t units = (end - start) / 2;
  text.reserve(units);
  qv::platform::AdviseLargePages(const_cast<wchar_t*>(text.wc_str()), units * sizeof(wchar_t));
  wchar_t piece[4096];
  for (size_t at = start; at < end;) {
    size_t n = std::min<size_t>(sizeof piece / sizeof piece[0], (end - at) / 2);
    // A surrogate pair is never split between pieces.
    const uint8_t* lastHigh = data + at + 2 * n - 1;
    if (at + 2 * n < end && *lastHigh >= 0xD8 && *lastHigh <= 0xDB) --n;
    text.append(piece, qv::FromUtf16LE(data + at, 2 * n, piece));
    at += 2 * n;
  }
}

}  // namespace

// --- Header record -------------------------------------------------------------

FileHeaderInfo::FileHeaderInfo(const wxString& marker, const wxString& kindName, uint8_t contentKey)
    : marker_(marker), kindName_(kindName), contentKey_(contentKey) {}

// --- Container -------------------------------------------------------------------

FileResult WriteEncodedFile(const wxString& path, const FileHeaderInfo& header, const wxString& text) {
  // Never write what the reader refuses.
  const uint64_t entryBytes = EntryBytes(text);
  if (entryBytes > kMaxEncodedEntryBytes) return FileResult(kFileWriteFailed, EFBIG);
  return WriteContainer(path, header, entryBytes, [&text](qv::ZipEntryWriter& zip, bool*) {
    const std::wstring_view all = View(text);
    for (size_t at = 0; at < all.size();) {
      const size_t n = std::min<size_t>(all.size() - at, 16384);
      const std::string piece = qv::ToUtf16LE(all.substr(at, n));
      if (!zip.Write(piece.data(), piece.size())) return false;
      at += n;
    }
    return true;
  });
}

FileResult WriteEncodedFile(const wxFileName& path, const FileHeaderInfo& header, const wxString& text) {
  wxFileName full(path);
  full.MakeAbsolute();
  return WriteEncodedFile(full.GetFullPath(), header, text);
}

FileResult DecodeEncodedFile(uint8_t* data, size_t size, const FileHeaderInfo& header, wxString& text) {
  qv::platform::LargeArray<uint8_t> block;
  size_t length = 0;
  const FileResult decoded = DecodeEntry(data, size, header, &block, &length);
  if (decoded.IsOk()) EntryText(block.get(), length, text);
  return decoded;
}

FileResult ReadEncodedFile(const wxString& path, const FileHeaderInfo& header, wxString& text) {
  qv::platform::LargeArray<uint8_t> block;
  size_t length = 0;
  const FileResult read = ReadEntry(path, header, &block, &length);
  if (read.IsOk()) EntryText(block.get(), length, text);
  return read;
}

FileResult ReadEncodedFile(const wxFileName& path, const FileHeaderInfo& header, wxString& text) {
  wxFileName full(path);
  full.MakeAbsolute();
  return ReadEncodedFile(full.GetFullPath(), header, text);
}

FileResult IdentifyFileTag(const wxString& path, const wxArrayString& markers, int* index) {
  *index = -1;
  if (markers.empty()) return FileResult();
  if (const uint32_t code = CheckFileExists(path)) return FileResult(code);
  size_t longest = 0;
  for (const wxString& marker : markers) longest = std::max(longest, HeaderBytes(marker).size());
  if (longest == 0) return FileResult();
  wxFile file;
  uint64_t length = 0;
  const FileResult opened = OpenFileForReading(path, file, &length);
  if (!opened.IsOk()) return opened;
  if (length > kMaxReadFileBytes) return FileResult(kFileInvalidSize);
  // Always the default tag, whatever the kinds' records say.
  const std::string tag = HeaderBytes(FileHeaderInfo::kDefaultFormatTag);
  std::string head(tag.size() + longest, '\0');
  head.resize(ReadFully(file, head.data(), head.size(), nullptr));
  if (head.compare(0, tag.size(), tag) != 0) return FileResult(kFileInvalidType);
  const std::string_view behind = std::string_view(head).substr(tag.size());
  for (size_t i = 0; i < markers.size(); ++i) {
    const std::string marker = HeaderBytes(markers[i]);
    if (behind.substr(0, marker.size()) == marker) {
      *index = static_cast<int>(i);
      break;
    }
  }
  return FileResult();
}

// --- XML document ------------------------------------------------------------------

EncodedXMLFile::EncodedXMLFile(const FileHeaderInfo& header) : FileHeaderInfo(header) { InitRoot(); }

void EncodedXMLFile::InitRoot() {
  root_ = XmlNode::CreateTopNode(GetRootName());
  root_.AddAttribute(wxT("type"), GetKindName());
}

FileResult EncodedXMLFile::Load(const wxString& path, XmlElementStream* stream) {
  errorLine_ = 0;
  errorColumn_ = 0;
  qv::platform::LargeArray<uint8_t> block;
  size_t length = 0;
  const FileResult read = ReadEntry(path, *this, &block, &length);
  if (!read.IsOk()) {
    InitRoot();
    return read;
  }
  // The entry's UTF-16 is parsed as it stands (the text ReadEncodedFile gives).
  size_t start = 0, end = 0;
  EntryTextRange(block.get(), length, &start, &end);
  XmlResults results;
  root_ = XmlNode::ParseUtf16LE(block.get() + start, end - start, GetRootName(), &results, stream);
  if (results.error != kXmlOk) {
    errorLine_ = results.line;
    errorColumn_ = results.column;
    return FileResult(kFileXmlDecodeFailure, static_cast<uint32_t>(results.error));
  }
  return FileResult();
}

FileResult EncodedXMLFile::Save(const wxString& path) const {
  // The XML text goes into the archive as it is written, without a copy of it.
  return WriteContainer(path, *this, 0, [this](qv::ZipEntryWriter& zip, bool* tooLarge) {
    uint64_t written = 2;
    return root_.WriteUtf16LE([&](const void* p, size_t n) {
      written += n;
      if (written > kMaxEncodedEntryBytes) {
        *tooLarge = true;
        return false;
      }
      return zip.Write(p, n);
    });
  });
}

wxString EncodedXMLFile::FormatError(const wxString& fileName, uint32_t code, uint32_t secondWord) {
  if (code == kFileXmlDecodeFailure) return ErrorXmlParser.Format(wxString::Format(wxT("%ud"), secondWord), fileName);
  return FormatFileError(fileName, code, secondWord);
}

wxString EncodedXMLFile::FormatError(const wxString& fileName, const FileResult& result) {
  return FormatError(fileName, result.code, result.systemError);
}

}  // namespace qvx
