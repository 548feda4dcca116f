/*
 * Turns the outcome of file operations into result codes, and those codes into translated
 * messages. Reading runs through one chain: the head readers open the file with
 * OpenFileForReading, which tests for existence first, then fetch the bytes with ReadFully, and
 * CheckFileHead compares what came back. Writing hands one whole buffer to an atomic writer and
 * commits it. A failure travels up as a code with a system error number, which FormatFileError
 * turns into text.
 */
#include "qvx/files/qvxfileresult.h"

#include <wx/file.h>
#include <wx/log.h>

#include <string>

#include "platform/files.h"
#include "platform/syserror.h"
#include "qv/text/unicode.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxstocktexts.h"

namespace qvx {

#define QVX_ENCODED_FILE wxT("qvxEncodedFile")
// The three texts differ only in their E number, which is what tells codes 10, 11 and 12 apart in
// a message.
const ResTextError ErrorZipEntry(QVX_ENCODED_FILE, wxT("error.zipentry"), wxT("E10501 Unable to decrypt file '$1'!"));
const ResTextError ErrorZipSize(QVX_ENCODED_FILE, wxT("error.zipsize"), wxT("E10502 Unable to decrypt file '$1'!"));
const ResTextError ErrorSetBufSize(QVX_ENCODED_FILE, wxT("error.setbufsize"),
                                   wxT("E10503 Unable to decrypt file '$1'!"));
#undef QVX_ENCODED_FILE

// Call this directly after the failing operation, as a later system call may overwrite the
// thread's error number.
FileResult FileResult::WithSystemError(uint32_t resultCode) {
  return FileResult(resultCode, static_cast<uint32_t>(qv::platform::LastSystemError()));
}

uint32_t CheckFileExists(const wxString& path) {
  if (wxFileName::FileExists(path)) return kFileOk;
  if (wxFileName::DirExists(path)) return kFileNotAFile;
  return kFileNotFound;
}

wxString GetFileErrorText(uint32_t code, const wxString& fileName) {
  // Indexed by the code itself, so the rows must keep the order of FileResultCode: code 8 picks
  // ErrorFileType. Row 0 is null and is not reached, because kFileOk returns before the lookup.
  // Code 13 lies past the end and yields ErrorUnknown.
  static const ResText* const kTexts[] = {
      nullptr,
      &stock::ErrorFileCreate,
      &stock::ErrorFileWrite,
      &stock::ErrorFileOpen,
      &stock::ErrorFileRead,
      &stock::ErrorFileNotFound,
      &stock::ErrorFileNotAFile,
      &stock::ErrorFileSize,
      &stock::ErrorFileType,
      &stock::ErrorFileHeader2,
      &ErrorZipEntry,
      &ErrorZipSize,
      &ErrorSetBufSize,
  };
  if (code == kFileOk) return wxString();
  if (code >= sizeof(kTexts) / sizeof(kTexts[0])) return stock::ErrorUnknown.GetText();
  return kTexts[code]->Format(fileName);
}

wxString FormatFileError(const wxString& fileName, uint32_t code, uint32_t systemError) {
  wxString text = GetFileErrorText(code, fileName);
  if (systemError != 0) {
    if (!text.empty()) text += wxT("\n");
    text += stock::ErrorSystem.Format(wxString::Format(wxT("%08XH"), systemError), GetSystemErrorText(systemError));
  }
  return text;
}

wxString FormatFileError(const wxString& fileName, const FileResult& result) {
  return FormatFileError(fileName, result.code, result.systemError);
}

FileResult OpenFileForReading(const wxString& path, wxFile& file, uint64_t* length) {
  if (const uint32_t code = CheckFileExists(path)) return FileResult(code);
  wxLogNull noLog;  // failures are results here, never log boxes
  if (!file.Open(path, wxFile::read)) return FileResult(kFileCannotOpen, static_cast<uint32_t>(file.GetLastError()));
  if (length) {
    // A failed length query is negative and becomes 0, which ReadFileHead then rejects as too
    // short, since it wants at least one byte here.
    const wxFileOffset n = file.Length();
    *length = n < 0 ? 0 : static_cast<uint64_t>(n);
  }
  return FileResult();
}

size_t ReadFully(wxFile& file, void* data, size_t size, uint32_t* systemError) {
  wxLogNull noLog;
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  // One read may deliver less than asked, so the loop goes on until the size is reached, the file
  // ends (0) or a read fails (negative). Bytes read before a failure still count in the result.
  while (done < size) {
    const ssize_t n = file.Read(bytes + done, size - done);
    if (n < 0) {
      if (systemError) *systemError = static_cast<uint32_t>(file.GetLastError());
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

FileResult ReadFileHead(const wxString& path, uint32_t length1, wxString& text1, uint32_t length2,
                        wxString& text2) {
  text1.clear();
  text2.clear();
  // Decided before the file is opened, so a missing path succeeds here too.
  if (length1 == 0 && length2 == 0) return FileResult();
  wxFile file;
  uint64_t fileLength = 0;
  const FileResult opened = OpenFileForReading(path, file, &fileLength);
  if (!opened.IsOk()) return opened;
  // Widened before adding, as two 32-bit lengths could wrap: 0xFFFFFFFF + 1 would become 0.
  const uint64_t wanted = uint64_t(length1) + length2;
  if (fileLength > kMaxReadFileBytes || fileLength < wanted) return FileResult(kFileInvalidSize);
  std::string bytes(static_cast<size_t>(wanted), '\0');
  uint32_t error = 0;
  // A file that shrank after its length was taken ends up here with system error 0.
  if (ReadFully(file, bytes.data(), bytes.size(), &error) != bytes.size()) {
    return FileResult(kFileInvalidSize, error);
  }
  // Latin-1 makes one character of each byte, so length1 splits the text at the same place as the
  // bytes.
  const std::wstring head = qv::FromLatin1(bytes);
  text1 = wxString(head.substr(0, length1));
  text2 = wxString(head.substr(length1));
  return FileResult();
}

FileResult ReadFileHead(const wxString& path, uint32_t length, wxString& text) {
  wxString unused;
  return ReadFileHead(path, length, text, 0, unused);
}

FileResult ReadFileHead(const wxFileName& path, uint32_t length1, wxString& text1, uint32_t length2,
                        wxString& text2) {
  return ReadFileHead(path.GetFullPath(), length1, text1, length2, text2);
}

FileResult ReadFileHead(const wxFileName& path, uint32_t length, wxString& text) {
  return ReadFileHead(path.GetFullPath(), length, text);
}

FileResult CheckFileHead(const wxString& path, const wxString& expectedHead, uint32_t length2, wxString& rest) {
  wxString head;
  const FileResult result = ReadFileHead(path, static_cast<uint32_t>(expectedHead.length()), head, length2, rest);
  // `rest` is already filled at this point and keeps its bytes when the type is refused. A file
  // shorter than both parts has failed earlier with kFileInvalidSize, not kFileInvalidType.
  if (result.IsOk() && !expectedHead.empty() && head != expectedHead) return FileResult(kFileInvalidType);
  return result;
}

// Base "/opt/app/prog" and relative "../data/x.xml" give "/opt/data/x.xml". Normalising comes
// last, because the appended ".." can only be resolved against the base's folders.
wxFileName MakeFilePath(const wxFileName& base, const wxFileName& relative) {
  wxFileName path(base);
  for (const wxString& dir : relative.GetDirs()) path.AppendDir(dir);
  path.SetFullName(relative.GetFullName());
  path.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                 wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
  return path;
}

wxFileName MakeFilePath(const wxString& base, const wxString& relative) {
  return MakeFilePath(wxFileName(base), wxFileName(relative));
}

FileResult WriteWholeFile(const wxString& path, const void* data, size_t size) {
  qv::platform::AtomicFileWriter writer;
  if (!writer.Open(path.utf8_string())) return FileResult(kFileCannotCreate, static_cast<uint32_t>(writer.Error()));
  if (!writer.Write(data, size) || !writer.Commit()) {
    return FileResult(kFileWriteFailed, static_cast<uint32_t>(writer.Error()));
  }
  return FileResult();
}

bool WriteByteOrderMark(qv::platform::AtomicFileWriter& file) { return file.Write(qv::kUtf8Bom, 3); }

}  // namespace qvx
