#include "qvx/qvxencodedfile.h"

#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "qv/bytebuffer.h"
#include "qv/unicode.h"

namespace qvx {

const ResTextError ErrorXmlParser(wxT("qvxEncodedXMLFile"), wxT("XMLParserErr"),
                                  wxT("E10601 XML decode failure ($1). File = '$2'"));

namespace {

// The smallest first block an entry is unpacked into; it doubles up to the
// declared size when the data go on.
constexpr size_t kInitialEntryBuffer = size_t(1) << 20;
constexpr uint64_t kMaxDeflateRatio = 1032;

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

// The ZIP archive of one entry, in the memory stream.
bool BuildArchive(wxMemoryOutputStream& memory, const wxString& entryName, const wxString& text) {
  const std::string content = qv::ToUtf16LE(View(text));
  wxZipOutputStream zip(memory, -1, wxConvUTF8);
  zip.SetComment(entryName);
  if (!zip.PutNextEntry(entryName, wxDateTime::Now(), static_cast<wxFileOffset>(2 + content.size()))) return false;
  if (!zip.WriteAll(qv::kUtf16LEBom, 2) || !zip.WriteAll(content.data(), content.size())) return false;
  return zip.Close();
}

// The text of an entry: UTF-16LE, a leading byte-order mark skipped, up to
// the first NUL code unit.
wxString EntryText(const uint8_t* data, size_t size) {
  size_t start = 0;
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) start = 2;
  size_t end = start;
  while (end + 1 < size && (data[end] | data[end + 1]) != 0) end += 2;
  wxString text;
  if (end > start) {
    wxStringBufferLength buffer(text, (end - start) / 2);
    buffer.SetLength(qv::FromUtf16LE(data + start, end - start, buffer));
  }
  return text;
}

// The first entry of the archive, checked against its declared size and
// its checksum.
FileResult UnpackFirstEntry(const uint8_t* data, size_t size, wxString& text) {
  wxLogNull noLog;  // the ZIP streams log their complaints; here they are result codes
  wxMemoryInputStream memory(data, size);
  wxZipInputStream zip(memory, wxConvUTF8);
  const std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
  if (!entry) return FileResult(kFileNoArchiveEntry);
  const wxFileOffset declared = entry->GetSize();
  if (declared < 0) return FileResult(kFileEntryShort);
  if (static_cast<uint64_t>(declared) > kMaxEncodedEntryBytes) return FileResult(kFileEntryTooLarge);

  // Deflate expands its input at most 1032-fold, so the archive's size
  // bounds what its entry can really hold: a genuine entry gets its whole
  // block at once, while a small file that declares a huge entry costs no
  // more than its data (the block grows with what really arrives).
  const size_t expected = static_cast<size_t>(declared);
  const uint64_t compressed = std::min<uint64_t>(std::max<wxFileOffset>(entry->GetCompressedSize(), 0), size);
  const uint64_t plausible = std::max<uint64_t>(compressed * kMaxDeflateRatio, kInitialEntryBuffer);
  qv::ByteBuffer bytes(static_cast<int32_t>(std::max<uint64_t>(std::min<uint64_t>(expected, plausible), 1)));
  size_t got = 0;
  while (got < expected) {
    if (got == static_cast<size_t>(bytes.Capacity())) {
      bytes.Reserve(static_cast<int32_t>(std::min(expected, 2 * got)));
      if (got == static_cast<size_t>(bytes.Capacity())) return FileResult(kFileEntryTooLarge);  // no memory
    }
    const size_t n = zip.Read(bytes.Data() + got, static_cast<size_t>(bytes.Capacity()) - got).LastRead();
    if (n == 0) break;
    got += n;
    bytes.SetLength(static_cast<int32_t>(got));  // kept when the block grows
  }
  if (got < expected) return FileResult(kFileEntryShort);
  // The end of the entry must follow: no more data than declared, and the
  // stream's own check of length and checksum passed.
  uint8_t extra = 0;
  if (zip.Read(&extra, 1).LastRead() != 0 || zip.GetLastError() != wxSTREAM_EOF) {
    return FileResult(kFileEntryShort);
  }
  text = EntryText(bytes.Data(), got);
  return FileResult();
}

}  // namespace

// --- Header record -------------------------------------------------------------

FileHeaderInfo::FileHeaderInfo(const wxString& marker, const wxString& kindName, uint8_t contentKey)
    : marker_(marker), kindName_(kindName), contentKey_(contentKey) {}

// --- Container -------------------------------------------------------------------

FileResult WriteEncodedFile(const wxString& path, const FileHeaderInfo& header, const wxString& text) {
  // Never write what the reader refuses.
  if (EntryBytes(text) > kMaxEncodedEntryBytes) return FileResult(kFileWriteFailed, EFBIG);
  wxMemoryOutputStream memory;
  {
    wxLogNull noLog;
    if (!BuildArchive(memory, header.GetFileName(), text)) return FileResult(kFileWriteFailed);
  }
  wxStreamBuffer* archive = memory.GetOutputStreamBuffer();
  auto* bytes = static_cast<uint8_t*>(archive->GetBufferStart());
  const size_t length = static_cast<size_t>(memory.GetLength());
  Scramble(bytes, length, header.GetContentKey());

  const std::string tag = HeaderBytes(header.GetFormatTag());
  const std::string marker = HeaderBytes(header.GetMarker());
  qv::platform::AtomicFileWriter writer;
  if (!writer.Open(std::string(path.utf8_str()))) return FileResult(kFileCannotCreate, writer.Error());
  if (!writer.Write(tag.data(), tag.size()) || !writer.Write(marker.data(), marker.size()) ||
      !writer.Write(bytes, length) || !writer.Commit()) {
    return FileResult(kFileWriteFailed, writer.Error());
  }
  return FileResult();
}

FileResult WriteEncodedFile(const wxFileName& path, const FileHeaderInfo& header, const wxString& text) {
  wxFileName full(path);
  full.MakeAbsolute();
  return WriteEncodedFile(full.GetFullPath(), header, text);
}

FileResult DecodeEncodedFile(uint8_t* data, size_t size, const FileHeaderInfo& header, wxString& text) {
  const std::string tag = HeaderBytes(header.GetFormatTag());
  const std::string marker = HeaderBytes(header.GetMarker());
  const size_t headerLength = tag.size() + marker.size();
  if (size < headerLength) return FileResult(kFileInvalidSize);
  if (std::memcmp(data, tag.data(), tag.size()) != 0) return FileResult(kFileInvalidType);
  if (std::memcmp(data + tag.size(), marker.data(), marker.size()) != 0) return FileResult(kFileInvalidHeader);
  Scramble(data + headerLength, size - headerLength, header.GetContentKey());
  return UnpackFirstEntry(data + headerLength, size - headerLength, text);
}

FileResult ReadEncodedFile(const wxString& path, const FileHeaderInfo& header, wxString& text) {
  wxFile file;
  uint64_t length = 0;
  const FileResult opened = OpenFileForReading(path, file, &length);
  if (!opened.IsOk()) return opened;
  const uint64_t headerLength = HeaderBytes(header.GetFormatTag()).size() + HeaderBytes(header.GetMarker()).size();
  if (length > kMaxReadFileBytes || length > kMaxBufferBytes || length < headerLength) {
    return FileResult(kFileInvalidSize);
  }
  qv::ByteBuffer bytes(static_cast<int32_t>(std::max<uint64_t>(length, 1)));
  if (static_cast<uint64_t>(bytes.Capacity()) < length) return FileResult(kFileInvalidSize);  // no memory
  uint32_t error = 0;
  const size_t read = ReadFully(file, bytes.Data(), static_cast<size_t>(length), &error);
  if (read != length) return FileResult(kFileInvalidSize, error);
  file.Close();
  bytes.SetLength(static_cast<int32_t>(read));
  return DecodeEncodedFile(bytes.Data(), read, header, text);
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

FileResult EncodedXMLFile::Load(const wxString& path) {
  errorLine_ = 0;
  errorColumn_ = 0;
  wxString text;
  const FileResult read = ReadEncodedFile(path, *this, text);
  if (!read.IsOk()) {
    InitRoot();
    return read;
  }
  XmlResults results;
  root_ = XmlNode::ParseString(text, GetRootName(), &results);
  if (results.error != kXmlOk) {
    errorLine_ = results.line;
    errorColumn_ = results.column;
    return FileResult(kFileXmlDecodeFailure, static_cast<uint32_t>(results.error));
  }
  return FileResult();
}

FileResult EncodedXMLFile::Save(const wxString& path) const {
  return WriteEncodedFile(path, *this, root_.CreateString(true));
}

wxString EncodedXMLFile::FormatError(const wxString& fileName, uint32_t code, uint32_t secondWord) {
  if (code == kFileXmlDecodeFailure) return ErrorXmlParser.Format(wxString::Format(wxT("%ud"), secondWord), fileName);
  return FormatFileError(fileName, code, secondWord);
}

wxString EncodedXMLFile::FormatError(const wxString& fileName, const FileResult& result) {
  return FormatError(fileName, result.code, result.systemError);
}

}  // namespace qvx
