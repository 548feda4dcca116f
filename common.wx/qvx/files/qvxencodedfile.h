#pragma once
// The encoded file container of the parameter, motor, parameter-update and
// oscilloscope files: a plain header (format tag and kind marker) followed by
// a ZIP archive of one UTF-16 text entry, every archive byte XOR-ed with the
// kind's one-byte content key. EncodedXMLFile keeps an XML document in one.
//
// Layout (docs/encoded-files.md): the format tag ("qvXDPV1"), the kind marker
// (four characters for the document kinds, may be empty), then the scrambled
// archive to the end of the file. The content key is a fixed constant of the
// file format per kind, not a secret: it only keeps the archive from being
// taken for a plain ZIP file.

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

#include "qvx/files/qvxfileresult.h"
#include "qvx/files/qvxxmlparser.h"

namespace qvx {

// The header record of one encoded file kind. Getters of the inner file
// name, root name and kind name give their default when the field is empty.
class FileHeaderInfo {
 public:
  static constexpr const wchar_t* kDefaultFormatTag = L"qvXDPV1";
  static constexpr const wchar_t* kDefaultFileName = L"file.xml";
  static constexpr const wchar_t* kDefaultRootName = L"Device";
  static constexpr const wchar_t* kDefaultKindName = L"Unknown";
  // The content key of a record that sets none; every document kind has a
  // key of its own that differs from it.
  static constexpr uint8_t kDefaultContentKey = 0xA7;

  FileHeaderInfo() = default;
  // A kind: its marker, kind name and content key; the other fields default.
  FileHeaderInfo(const wxString& marker, const wxString& kindName, uint8_t contentKey);

  const wxString& GetMarker() const { return marker_; }
  void SetMarker(const wxString& marker) { marker_ = marker; }
  const wxString& GetFormatTag() const { return formatTag_; }
  void SetFormatTag(const wxString& tag) { formatTag_ = tag; }
  wxString GetFileName() const { return fileName_.empty() ? wxString(kDefaultFileName) : fileName_; }
  void SetFileName(const wxString& name) { fileName_ = name; }
  wxString GetRootName() const { return rootName_.empty() ? wxString(kDefaultRootName) : rootName_; }
  void SetRootName(const wxString& name) { rootName_ = name; }
  wxString GetKindName() const { return kindName_.empty() ? wxString(kDefaultKindName) : kindName_; }
  void SetKindName(const wxString& name) { kindName_ = name; }
  uint8_t GetContentKey() const { return contentKey_; }
  void SetContentKey(uint8_t key) { contentKey_ = key; }

 private:
  wxString marker_;
  wxString formatTag_ = kDefaultFormatTag;
  wxString fileName_;
  wxString rootName_;
  wxString kindName_;
  uint8_t contentKey_ = kDefaultContentKey;
};

// Outside files are bounded: the entry is unpacked whole, so a declared
// size above this limit is refused (kFileEntryTooLarge) before anything is
// allocated. It is the XML parser's own limit on a file.
constexpr uint64_t kMaxEncodedEntryBytes = kXmlMaxFileBytes;

// Writes the container: header, then the scrambled archive of one entry
// named GetFileName() holding FF FE and the text in UTF-16LE (deflated, time
// stamp now, the archive comment the entry's name). The file is replaced only
// when everything was written (kFileCannotCreate, kFileWriteFailed with the
// system error otherwise); a failure leaves the previous file untouched. A
// text whose entry would exceed kMaxEncodedEntryBytes is not written
// (kFileWriteFailed, EFBIG).
FileResult WriteEncodedFile(const wxString& path, const FileHeaderInfo& header, const wxString& text);
FileResult WriteEncodedFile(const wxFileName& path, const FileHeaderInfo& header, const wxString& text);

// Reads a container of the record's kind back: kFileNotFound, kFileNotAFile,
// kFileCannotOpen, kFileInvalidSize (shorter than the header, or beyond
// 2 GiB), kFileInvalidType (tag), kFileInvalidHeader (marker), then
// kFileNoArchiveEntry, kFileEntryTooLarge and kFileEntryShort for an archive
// that does not unpack. The text is the first entry as UTF-16LE, a leading
// byte-order mark skipped, up to the first NUL.
FileResult ReadEncodedFile(const wxString& path, const FileHeaderInfo& header, wxString& text);
FileResult ReadEncodedFile(const wxFileName& path, const FileHeaderInfo& header, wxString& text);
// The same for the bytes of a whole file already in memory (from the tag
// check on). The bytes behind the header are unscrambled in place.
FileResult DecodeEncodedFile(uint8_t* data, size_t size, const FileHeaderInfo& header, wxString& text);

// Which of the markers a file carries behind the default format tag: *index
// is the first marker of the list that the bytes behind the tag begin with,
// -1 when none does. kFileInvalidType when the file does not begin with the
// tag (also when it is shorter).
FileResult IdentifyFileTag(const wxString& path, const wxArrayString& markers, int* index);

// An XML document kept in an encoded container: the kind's record, the root
// element and the place of the last XML parse error.
class EncodedXMLFile : public FileHeaderInfo {
 public:
  explicit EncodedXMLFile(const FileHeaderInfo& header);

  // A fresh root: an element named GetRootName() with the attribute "type"
  // = GetKindName().
  void InitRoot();
  // Reads the container and parses it, demanding the root element. A failed
  // read leaves a fresh root and returns its code; a parse error returns
  // kFileXmlDecodeFailure with the parser's code as second word, keeps what
  // the parser returned and its line and column. A stream reads the root's
  // child of its name where it can (XmlNode::ParseUtf16LE).
  FileResult Load(const wxString& path, XmlElementStream* stream = nullptr);
  // The root as indented XML text in the container.
  FileResult Save(const wxString& path) const;

  XmlNode& GetRoot() { return root_; }
  const XmlNode& GetRoot() const { return root_; }
  int GetErrorLine() const { return errorLine_; }
  int GetErrorColumn() const { return errorColumn_; }

  // For kFileXmlDecodeFailure "E10601 XML decode failure ($1). File = '$2'"
  // with $1 the parser's code followed by "d" ("3d"); FormatFileError for
  // every other code.
  static wxString FormatError(const wxString& fileName, uint32_t code, uint32_t secondWord);
  static wxString FormatError(const wxString& fileName, const FileResult& result);

 private:
  XmlNode root_;
  int errorLine_ = 0;
  int errorColumn_ = 0;
};

// The message of an XML decode failure (domain "qvxEncodedXMLFile").
extern const ResTextError ErrorXmlParser;

}  // namespace qvx
