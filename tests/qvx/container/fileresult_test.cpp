// File results, their messages and the small file helpers.
#include "qvx/files/qvxfileresult.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "../testsupport.h"
#include "platform/files.h"

namespace {

using qvtest::ReadBytes;
using qvtest::ScratchDir;
using qvtest::WriteBytes;

std::string Path(const wxString& path) { return std::string(path.utf8_str()); }

TEST(FileResult, EveryCodeHasItsMessage) {
  const wxString file = wxT("/data/a.zel");
  struct Case {
    uint32_t code;
    const wchar_t* text;
  };
  // The codes are written as plain numbers, so renumbering a constant shows up here. Codes 10 to
  // 12 share their wording and differ only in the E number.
  const Case cases[] = {
      {0, L""},
      {1, L"E10202 Unable to create file '/data/a.zel'!"},
      {2, L"E10205 Unable to write to file '/data/a.zel'!"},
      {3, L"E10203 Unable to open file '/data/a.zel'!"},
      {4, L"E10204 Unable to read from file '/data/a.zel'!"},
      {5, L"E10200 File '/data/a.zel' not found!"},
      {6, L"E10211 Incorrect file system object. '/data/a.zel' is not a file!"},
      {7, L"E10207 Invalid size. File = '/data/a.zel'!"},
      {8, L"E10208 Invalid type. File = '/data/a.zel'!"},
      {9, L"E10210 Invalid file header. File = '/data/a.zel'!"},
      {10, L"E10501 Unable to decrypt file '/data/a.zel'!"},
      {11, L"E10502 Unable to decrypt file '/data/a.zel'!"},
      {12, L"E10503 Unable to decrypt file '/data/a.zel'!"},
      {13, L"Internal error."},  // only the XML file formats its own code
      {0xFFFFFFFF, L"Internal error."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvx::GetFileErrorText(c.code, file), wxString(c.text)) << c.code;
    // A system error of 0 adds no second line, so both functions must give the same text.
    EXPECT_EQ(qvx::FormatFileError(file, c.code, 0), wxString(c.text)) << c.code;
  }
}

TEST(FileResult, SystemErrorsAddALineWithNumberAndText) {
  const wxString file = wxT("a.zel");
  const wxString eio = wxString::FromUTF8(std::strerror(EIO));
  EXPECT_EQ(qvx::FormatFileError(file, qvx::kFileCannotOpen, EIO),
            wxT("E10203 Unable to open file 'a.zel'!\nSystem error #00000005H - '") + eio + wxT("'."));
  // With kFileOk there is no first line, and the text starts directly with the system error,
  // without a line break. The number is shown as eight hex digits.
  EXPECT_EQ(qvx::FormatFileError(file, qvx::FileResult(qvx::kFileOk, 0x1C)),
            wxT("System error #0000001CH - '") + wxString::FromUTF8(std::strerror(0x1C)) + wxT("'."));
  // WithSystemError picks up errno, so it has to be called before anything else can change that
  // value.
  errno = ENOSPC;
  EXPECT_EQ(qvx::FileResult::WithSystemError(qvx::kFileWriteFailed), qvx::FileResult(2, ENOSPC));
  EXPECT_TRUE(qvx::FileResult().IsOk());
  // A result counts as OK only if both its code and its system error are zero.
  EXPECT_FALSE(qvx::FileResult(0, 5).IsOk());
}

TEST(FileResult, ChecksWhatAPathNames) {
  ScratchDir dir("fileresult-exists");
  const wxString file = dir.File("f.txt");
  WriteBytes(Path(file), "x");
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(qvx::CheckFileExists(file), qvx::kFileOk);
  EXPECT_EQ(qvx::CheckFileExists(dir.wx()), qvx::kFileNotAFile);
  EXPECT_EQ(qvx::CheckFileExists(dir.File("missing")), qvx::kFileNotFound);
  // A FIFO exists but is neither a regular file nor a folder; it is reported as not found.
  EXPECT_EQ(qvx::CheckFileExists(wxString::FromUTF8(fifo)), qvx::kFileNotFound);
}

TEST(FileResult, ReadsTheHeadOfAFile) {
  ScratchDir dir("fileresult-head");
  const wxString path = dir.File("head.bin");
  // The length 16 cuts the literal after "re": 11 header bytes, three bytes outside printable
  // ASCII and two letters. The limits tested below depend on this size.
  WriteBytes(Path(path), std::string("qvXDPV1*TZ*\xE4\xFF\x01rest", 16));

  wxString head = wxT("old");
  wxString rest = wxT("old");
  EXPECT_TRUE(qvx::ReadFileHead(path, 7, head, 7, rest).IsOk());
  EXPECT_EQ(head, wxT("qvXDPV1"));
  EXPECT_EQ(rest, wxString(L"*TZ*\u00e4\u00ff\u0001"));  // one character per byte
  EXPECT_TRUE(qvx::ReadFileHead(wxFileName(path), 3, head).IsOk());
  EXPECT_EQ(head, wxT("qvX"));
  // 16 + 0 reaches exactly the end of the file and is allowed.
  EXPECT_TRUE(qvx::ReadFileHead(path, 16, head, 0, rest).IsOk());
  EXPECT_EQ(rest, wxString());

  // 10 + 7 = 17 is one byte more than the file has. Both strings are emptied, not left with old or
  // partial content.
  EXPECT_EQ(qvx::ReadFileHead(path, 10, head, 7, rest), qvx::FileResult(qvx::kFileInvalidSize));
  EXPECT_EQ(head, wxString());
  EXPECT_EQ(rest, wxString());
  // A request for no bytes succeeds without the file having to exist.
  EXPECT_TRUE(qvx::ReadFileHead(dir.File("missing"), 0, head, 0, rest).IsOk());  // nothing to read
  EXPECT_EQ(qvx::ReadFileHead(dir.File("missing"), 1, head), qvx::FileResult(qvx::kFileNotFound));
  EXPECT_EQ(qvx::ReadFileHead(dir.wx(), 1, head), qvx::FileResult(qvx::kFileNotAFile));

  EXPECT_TRUE(qvx::CheckFileHead(path, wxT("qvXDPV1"), 4, rest).IsOk());
  EXPECT_EQ(rest, wxT("*TZ*"));
  EXPECT_EQ(qvx::CheckFileHead(path, wxT("qvXDPV2"), 4, rest), qvx::FileResult(qvx::kFileInvalidType));
  // An empty tag matches any file and takes up no bytes, so the four characters come from the very
  // start.
  EXPECT_TRUE(qvx::CheckFileHead(path, wxString(), 4, rest).IsOk());
  EXPECT_EQ(rest, wxT("qvXD"));
}

TEST(FileResult, MakesPathsBesideABaseFile) {
  const wxString base = wxT("/opt/zelmor/bin/zelmorpc");
  struct Case {
    const wchar_t* relative;
    const wchar_t* expected;
  };
  // The last part of the base, zelmorpc, is dropped and the relative path is appended to its
  // folder. Dots are then resolved: /opt/zelmor/bin/../lib/. becomes /opt/zelmor/lib.
  const Case cases[] = {
      {L"resources/logo.png", L"/opt/zelmor/bin/resources/logo.png"},
      {L"Spf_QZ.so", L"/opt/zelmor/bin/Spf_QZ.so"},
      {L"../lib/./Spf_QZ.so", L"/opt/zelmor/lib/Spf_QZ.so"},
      {L"schematics/Welcome.XML", L"/opt/zelmor/bin/schematics/Welcome.XML"},  // case kept
      {L"/etc/passwd", L"/opt/zelmor/bin/etc/passwd"},  // folders are appended, never replace the base's
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvx::MakeFilePath(base, wxString(c.relative)).GetFullPath(), wxString(c.expected)) << c.relative;
  }
  // A relative base is made absolute against the working folder.
  const wxFileName made = qvx::MakeFilePath(wxT("prog"), wxT("resources/a.csv"));
  EXPECT_TRUE(made.IsAbsolute());
  // The base "prog" has no folder of its own, so the result lies directly in the working folder.
  EXPECT_EQ(made.GetFullPath(), wxFileName::GetCwd() + wxT("/resources/a.csv"));
}

TEST(FileResult, WritesTheUtf8ByteOrderMark) {
  ScratchDir dir("fileresult-bom");
  const std::string path = (dir.path() / "bom.txt").string();
  qv::platform::AtomicFileWriter writer;
  ASSERT_TRUE(writer.Open(path));
  EXPECT_TRUE(qvx::WriteByteOrderMark(writer));
  // The file is read back only after Commit; the comparison then shows that the mark is exactly
  // three bytes with nothing after it.
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF");
}

}  // namespace
