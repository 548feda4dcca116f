#pragma once
// Outcome of the library's file functions (a result code and the system's
// error number), the translated messages they turn into, and the small file
// helpers that go with them: existence test, reading the head of a file,
// paths of data files beside the program, the UTF-8 byte-order mark.
//
// Nothing here shows a message or throws: callers show FormatFileError.

#include <wx/filename.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

#include "qvx/text/qvxrestext.h"

class wxFile;

namespace qv::platform {
class AtomicFileWriter;
}

namespace qvx {

// Result codes. The numbers are stable: messages and callers refer to them.
enum FileResultCode : uint32_t {
  kFileOk = 0,
  kFileCannotCreate = 1,
  kFileWriteFailed = 2,
  kFileCannotOpen = 3,
  kFileReadFailed = 4,
  kFileNotFound = 5,
  kFileNotAFile = 6,            // the path names a folder
  kFileInvalidSize = 7,
  kFileInvalidType = 8,         // the format tag differs
  kFileInvalidHeader = 9,       // the kind marker differs
  kFileNoArchiveEntry = 10,     // encoded file: no ZIP entry (or no ZIP archive)
  kFileEntryShort = 11,         // encoded file: the entry's data do not match its declared size
  kFileEntryTooLarge = 12,      // encoded file: the entry is larger than a read buffer may be
  kFileXmlDecodeFailure = 13,   // encoded XML file: the parser's code is the second word
};

// A result code and the system error number at the failure (errno; 0 where
// none applies; the XML parser's code for kFileXmlDecodeFailure).
struct FileResult {
  FileResult() = default;
  explicit FileResult(uint32_t resultCode, uint32_t error = 0) : code(resultCode), systemError(error) {}
  // The code with the calling thread's current system error number.
  static FileResult WithSystemError(uint32_t resultCode);

  bool IsOk() const { return code == kFileOk && systemError == 0; }
  bool operator==(const FileResult& other) const {
    return code == other.code && systemError == other.systemError;
  }
  bool operator!=(const FileResult& other) const { return !(*this == other); }

  uint32_t code = kFileOk;
  uint32_t systemError = 0;
};

// Messages of the encoded container (domain "qvxEncodedFile"); "$1" the file.
extern const ResTextError ErrorZipEntry, ErrorZipSize, ErrorSetBufSize;

// kFileOk when the path names an existing file, kFileNotAFile for an
// existing folder, else kFileNotFound (devices, pipes and sockets included:
// they are no files to read whole).
uint32_t CheckFileExists(const wxString& path);

// The message of a code with "$1" the file name: empty for 0, "Internal
// error." for codes outside 1-12.
wxString GetFileErrorText(uint32_t code, const wxString& fileName);
// GetFileErrorText and, for a system error other than 0, a line feed (when
// the text so far is not empty) and "System error #$1 - '$2'." with the
// number as eight upper-case hexadecimal digits and "H" and the system's
// text for it.
wxString FormatFileError(const wxString& fileName, uint32_t code, uint32_t systemError);
wxString FormatFileError(const wxString& fileName, const FileResult& result);

// Reads the first length1 bytes and the next length2 bytes of a file into two
// texts, one character per byte (ISO 8859-1). Both texts are emptied first;
// both lengths 0 succeed at once. The file must be at most 4 GiB and hold
// both parts (kFileInvalidSize otherwise, with the system error when a read
// came short).
FileResult ReadFileHead(const wxString& path, uint32_t length1, wxString& text1, uint32_t length2,
                        wxString& text2);
FileResult ReadFileHead(const wxString& path, uint32_t length, wxString& text);
FileResult ReadFileHead(const wxFileName& path, uint32_t length1, wxString& text1, uint32_t length2,
                        wxString& text2);
FileResult ReadFileHead(const wxFileName& path, uint32_t length, wxString& text);
// ReadFileHead with the expected head's length; kFileInvalidType when the
// expected head is not empty and the file's differs. The next length2 bytes
// go to `rest`.
FileResult CheckFileHead(const wxString& path, const wxString& expectedHead, uint32_t length2, wxString& rest);

// The base's folder with the relative name's folders appended and the
// relative name's name and extension in place of the base's, normalised
// (environment variables, "." and "..", "~", made absolute; letter case
// kept). With the program's own path as base it reaches the files beside
// the program.
wxFileName MakeFilePath(const wxFileName& base, const wxFileName& relative);
wxFileName MakeFilePath(const wxString& base, const wxString& relative);

// --- Reading, for the container and the head readers -------------------------

// The largest file the readers take: 4 GiB.
constexpr uint64_t kMaxReadFileBytes = uint64_t(4) << 30;

// Opens an existing file for reading (CheckFileExists first: kFileNotFound,
// kFileNotAFile; kFileCannotOpen with the system error). *length (may be
// null) receives its length in bytes.
FileResult OpenFileForReading(const wxString& path, wxFile& file, uint64_t* length);
// Reads up to `size` bytes, fewer only at the end of the file or on an
// error; *systemError (may be null) receives the error number of a failed
// read. Returns the number of bytes read.
size_t ReadFully(wxFile& file, void* data, size_t size, uint32_t* systemError);

// --- Writing --------------------------------------------------------------------

// Writes the bytes as the whole file through a temporary file renamed into
// place, so that an older file of that name is replaced only by a complete
// new one: kFileCannotCreate when the file cannot be made there,
// kFileWriteFailed when writing or committing it failed, each with the
// system's error number.
FileResult WriteWholeFile(const wxString& path, const void* data, size_t size);

// Writes the UTF-8 byte-order mark EF BB BF; true when all three bytes went out.
bool WriteByteOrderMark(qv::platform::AtomicFileWriter& file);

}  // namespace qvx
