// The encoded container: round trips, Python's zipfile on both sides, and a
// crafted file for every failure code.
#include "qvx/files/qvxencodedfile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "../testsupport.h"
#include "platform/files.h"
#include "support/runcommand.h"
#include "qv/text/unicode.h"
#include "qv/bytes/zipentry.h"

namespace {

using qvtest::ReadBytes;
using qvtest::ScratchDir;
using qvtest::WriteBytes;

// The arguments are the marker, the kind name and the key that scrambles the archive. The format
// tag is left at its default, qvXDPV1. The Python checker gets the same keys in decimal, 60 and
// 107.
const qvx::FileHeaderInfo kDevice(wxT("*TZ*"), wxT("Zelmor"), 0x3C);
const qvx::FileHeaderInfo kMotor(wxT("*TM*"), wxT("ZelmorMotorParameter"), 0x6B);

std::string Path(const wxString& path) { return std::string(path.utf8_str()); }

// Text of tricky characters: markup, a TAB, line ends, umlauts, a character
// beyond the BMP (a surrogate pair in UTF-16).
const wxString kText = wxString(L"<Device type=\"Zelmor\">\r\n <p v=\"\u00e4\u00f6\u00fc \U0001F600\t&amp;\"/>\n</Device>");

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The bytes must be unsigned: as a signed char, 0xE4 would be negative and c >> 4 would index
  // before the digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Quotes keep the shell from splitting paths and from expanding the asterisks of a marker. The
// argument must not contain a single quote itself, as that would end the quoted word.
std::string Shell(const std::string& s) { return "'" + s + "'"; }

// The checker's output, or "FAILED" with its status and output.
std::string RunCheck(const std::string& args) {
  int status = 0;
  // With stderr merged into the output, a Python traceback lands in the returned string and so in
  // the message of the failed comparison.
  const std::string out =
      qvtest::RunCommand("python3 " + Shell(QV_TEST_SOURCE_DIR "/container_check.py") + " " + args + " 2>&1", &status);
  return status == 0 ? out : "FAILED " + std::to_string(status) + ": " + out;
}

// Reads a little-endian value. Each char goes through uint8_t first, since a negative one would be
// sign-extended and set all the higher bits of the result.
uint32_t Get32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}

// Overwrites four bytes, lowest first, without changing the length, so offsets found earlier stay
// valid: 0x0C000000 is stored as 00 00 00 0C.
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

// Offsets of the size fields in the local and central header of the one entry.
struct ZipFields {
  // Start of the header; callers add the offset of a field within it, such as kLocalSize.
  size_t local;
  size_t central;
};

// Expects an unscrambled archive that begins with its one entry, and finds the central header by
// searching for its signature. It can use only EXPECT, because the ASSERT macros need a function
// that returns void.
ZipFields Locate(const std::string& zip) {
  EXPECT_EQ(zip.compare(0, 4, "PK\3\4"), 0);
  const size_t central = zip.find("PK\1\2");
  EXPECT_NE(central, std::string::npos);
  return {0, central};
}

// Rewrites the archive of an encoded file in place.
void PatchArchive(const wxString& path, const qvx::FileHeaderInfo& header,
                  const std::function<void(std::string&)>& patch) {
  std::string bytes = ReadBytes(Path(path));
  // For kDevice this is 7 + 4 = 11 bytes, which stand in clear before the archive and must not be
  // touched by the key.
  const size_t headerLength = Path(header.GetFormatTag()).size() + Path(header.GetMarker()).size();
  std::string zip = bytes.substr(headerLength);
  // XOR with the same byte undoes itself, so one loop serves to unscramble here and to scramble
  // again after the patch. The patch may also change the archive's length.
  for (char& c : zip) c ^= char(header.GetContentKey());
  patch(zip);
  for (char& c : zip) c ^= char(header.GetContentKey());
  WriteBytes(Path(path), bytes.substr(0, headerLength) + zip);
}

// Stores both the local and the central copy of a 32-bit field of the entry
// (local offset, central offset), transformed by f.
void PatchField(std::string& zip, size_t localOffset, size_t centralOffset,
                const std::function<uint32_t(uint32_t)>& f) {
  const ZipFields at = Locate(zip);
  // f is applied to each copy's own value, so changes such as v + 10 leave two equal copies equal,
  // and the headers do not contradict each other.
  Put32(zip, at.local + localOffset, f(Get32(zip, at.local + localOffset)));
  Put32(zip, at.central + centralOffset, f(Get32(zip, at.central + centralOffset)));
}
// A central header has one more 16-bit field near its start, so each of its offsets is 2 higher
// than the local one.
constexpr size_t kLocalCrc = 14, kCentralCrc = 16;
constexpr size_t kLocalSize = 22, kCentralSize = 24;  // uncompressed size

// Characters that deflate hardly shrinks.
wxString NoiseText(size_t length) {
  wxString text;
  // A fixed seed gives the same text on every run, so a failure can be repeated.
  uint32_t state = 12345;
  for (size_t i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    // Gives 0x21 to 0x7E, printable ASCII without the space, one byte each in UTF-8. The shift
    // skips the low bits, which repeat after short periods in a generator of this sort.
    text += wxUniChar(0x21 + (state >> 16) % 0x5E);
  }
  return text;
}

TEST(EncodedFile, WritingThenReadingGivesTheIdenticalText) {
  ScratchDir dir("encoded-roundtrip");
  const wxString path = dir.File("device.zel");
  // The last text unpacks beyond the first block of the entry buffer.
  for (const wxString& text : {kText, wxString(), wxString(L"\u00ff"), wxString(200000, L'x'), NoiseText(600000)}) {
    ASSERT_TRUE(qvx::WriteEncodedFile(path, kDevice, text).IsOk());
    // The old content proves that reading replaces the string, also when the text read is empty.
    wxString back = wxT("stale");
    ASSERT_TRUE(qvx::ReadEncodedFile(path, kDevice, back).IsOk());
    // Comparing inside EXPECT_TRUE makes a failure print the two lengths rather than up to 600000
    // characters.
    EXPECT_TRUE(back == text) << back.length() << " vs " << text.length();
  }
  // The file begins with the plain header; nothing of the text stands in clear.
  const std::string bytes = ReadBytes(dir.path() / "device.zel");
  EXPECT_EQ(bytes.substr(0, 11), "qvXDPV1*TZ*");
  // Under the key 0x3C the archive's leading 'P' (0x50) becomes 0x6C; a readable PK here would
  // mean that the archive was not scrambled.
  EXPECT_NE(bytes.substr(11, 2), "PK");

  // A file name object: made absolute first.
  const wxFileName name(path);
  // This replaces the device file at the same path, so reading it back must now use the motor's
  // marker and key.
  ASSERT_TRUE(qvx::WriteEncodedFile(name, kMotor, kText).IsOk());
  wxString back;
  ASSERT_TRUE(qvx::ReadEncodedFile(name, kMotor, back).IsOk());
  EXPECT_TRUE(back == kText);
}

TEST(EncodedFile, TextEndsAtTheFirstNul) {
  ScratchDir dir("encoded-nul");
  const wxString path = dir.File("nul.zel");
  wxString text(L"before");
  // The NUL is appended on its own because a wide literal containing it would already end there
  // when converted to wxString.
  text += wxUniChar(0);
  text += L"after";
  ASSERT_TRUE(qvx::WriteEncodedFile(path, kDevice, text).IsOk());
  wxString back;
  ASSERT_TRUE(qvx::ReadEncodedFile(path, kDevice, back).IsOk());
  EXPECT_EQ(back, wxT("before"));
}

TEST(EncodedFile, PythonZipfileReadsWhatWeWrite) {
  ScratchDir dir("encoded-python-read");
  const wxString path = dir.File("device.zel");
  qvx::EncodedXMLFile file(kDevice);
  qvx::XmlNode list = file.GetRoot().AddChild(wxT("parameterlist"));
  for (int i = 0; i < 50; ++i) {
    qvx::XmlNode p = list.AddChild(wxT("parameter"));
    p.AddAttribute(wxT("id"), wxString::Format(wxT("#%08x"), 0x20000 + i));
    // The value mixes characters that XML must escape with an umlaut and one beyond the BMP, so
    // that an error in escaping or in encoding changes the text Python reads.
    p.AddAttribute(wxT("value"), wxString(L"\u00c4 & <\U0001F600> \"") + wxString::Format(wxT("%d"), i));
  }
  ASSERT_TRUE(file.Save(path).IsOk());
  // Hex digits carry the text byte for byte through the pipe, whatever line ends or non-ASCII
  // characters it holds.
  const std::string expected = "root=Device type=Zelmor\ntext=" +
                               Hex(std::string(file.GetRoot().CreateString(true).utf8_str())) + "\n";
  EXPECT_EQ(RunCheck("read " + Shell(Path(path)) + " qvXDPV1 '*TZ*' 60 file.xml"), expected);
}

TEST(EncodedFile, ReadsWhatPythonZipfileWrites) {
  ScratchDir dir("encoded-python-write");
  const std::string textFile = (dir.path() / "text.txt").string();
  WriteBytes(textFile, std::string(kText.utf8_str()));
  // These are the two methods the reader unpacks; a test below has it refuse others.
  for (const char* method : {"deflated", "stored"}) {
    const wxString path = dir.File(std::string("python-") + method + ".zel");
    // Another entry name: the reader takes the first entry, whatever its name.
    ASSERT_EQ(RunCheck("write " + Shell(Path(path)) + " qvXDPV1 '*TM*' 107 other.xml " + Shell(textFile) + " " +
                       method),
              "");
    wxString back;
    const qvx::FileResult result = qvx::ReadEncodedFile(path, kMotor, back);
    ASSERT_TRUE(result.IsOk()) << method << " " << result.code;
    EXPECT_TRUE(back == kText) << method;
  }
}

TEST(EncodedFile, EveryHeaderAndArchiveFaultHasItsCode) {
  ScratchDir dir("encoded-faults");
  const wxString good = dir.File("good.zel");
  ASSERT_TRUE(qvx::WriteEncodedFile(good, kDevice, kText).IsOk());
  const std::string goodBytes = ReadBytes(Path(good));
  const std::string header = "qvXDPV1*TZ*";

  struct Case {
    const char* name;
    std::function<void(const wxString&)> make;
    uint32_t code;
  };
  // The content is captured by value because the returned lambda outlives this parameter; a
  // reference would dangle when the case runs.
  const auto bytes = [](const std::string& content) {
    return [content](const wxString& p) { WriteBytes(Path(p), content); };
  };
  // goodBytes can be captured by reference, as it lives until the test ends, but patch is a
  // parameter and must be copied. Each case starts again from the intact bytes, so damage does not
  // add up.
  const auto patched = [&](std::function<void(std::string&)> patch) {
    return [&goodBytes, patch](const wxString& p) {
      WriteBytes(Path(p), goodBytes);
      PatchArchive(p, kDevice, patch);
    };
  };
  // The cases also fix the order of the checks: size first, then tag, then marker, then archive. A
  // file with both tag and marker wrong therefore reports kFileInvalidType, and 9 bytes of a
  // correct header report kFileInvalidSize.
  const Case cases[] = {
      {"shorter than the header", bytes("qvXDPV1*T"), qvx::kFileInvalidSize},
      {"empty", bytes(""), qvx::kFileInvalidSize},
      {"another tag", bytes("qvXDPV2*TZ*" + goodBytes.substr(11)), qvx::kFileInvalidType},
      {"another tag and marker", bytes("qvXDPV2*TM*" + goodBytes.substr(11)), qvx::kFileInvalidType},
      {"another marker", bytes("qvXDPV1*TM*" + goodBytes.substr(11)), qvx::kFileInvalidHeader},
      {"header alone", bytes(header), qvx::kFileNoArchiveEntry},
      {"no ZIP archive", bytes(header + std::string(300, '\x5A')), qvx::kFileNoArchiveEntry},
      {"plain ZIP, not scrambled", patched([](std::string& zip) {
         // This XOR and the one PatchArchive applies afterwards cancel out, so the file holds a
         // plain ZIP behind its header.
         for (char& c : zip) c ^= char(kDevice.GetContentKey());
       }),
       qvx::kFileNoArchiveEntry},
      {"archive without entries", patched([](std::string& zip) {
         // An end record alone, 4 + 18 = 22 bytes with every count zero, is a well-formed archive
         // with nothing in it.
         zip = std::string("PK\5\6", 4) + std::string(18, '\0');
       }),
       qvx::kFileNoArchiveEntry},
      {"declared longer than the data",
       patched([](std::string& zip) { PatchField(zip, kLocalSize, kCentralSize, [](uint32_t v) { return v + 10; }); }),
       qvx::kFileEntryShort},
      {"declared shorter than the data",
       patched([](std::string& zip) { PatchField(zip, kLocalSize, kCentralSize, [](uint32_t v) { return v - 10; }); }),
       qvx::kFileEntryShort},
      {"checksum differs",
       patched([](std::string& zip) { PatchField(zip, kLocalCrc, kCentralCrc, [](uint32_t v) { return v ^ 1; }); }),
       qvx::kFileEntryShort},
      {"compressed data damaged", patched([](std::string& zip) {
         const size_t central = Locate(zip).central;
         const size_t start = 30 + 8;  // local header and the name "file.xml"
         // XOR with 0xFF changes every byte it touches. The 16 bytes lie halfway through the
         // compressed data, so both headers stay intact and the entry is still found; only
         // unpacking it fails.
         for (size_t i = 0; i < 16; ++i) zip[start + (central - start) / 2 + i] ^= char(0xFF);
       }),
       qvx::kFileEntryShort},
      {"declared far beyond the data", patched([](std::string& zip) {
         // 0x0C000000 is 192 MiB, which is still within the limit, so the failure comes from the
         // missing data. The next case declares almost 2 GiB and is turned away for its size
         // alone.
         PatchField(zip, kLocalSize, kCentralSize, [](uint32_t) { return 0x0C000000u; });
       }),
       qvx::kFileEntryShort},
      {"declared beyond the limit", patched([](std::string& zip) {
         PatchField(zip, kLocalSize, kCentralSize, [](uint32_t) { return 0x7FFFFFF0u; });
       }),
       qvx::kFileEntryTooLarge},
  };
  for (const Case& c : cases) {
    const wxString path = dir.File("crafted.zel");
    c.make(path);
    wxString text = wxT("stale");
    const qvx::FileResult result = qvx::ReadEncodedFile(path, kDevice, text);
    EXPECT_EQ(result, qvx::FileResult(c.code)) << c.name << ": " << result.code;
    EXPECT_EQ(text, wxT("stale")) << c.name;  // untouched on failure
  }

  wxString text;
  EXPECT_EQ(qvx::ReadEncodedFile(dir.File("missing.zel"), kDevice, text), qvx::FileResult(qvx::kFileNotFound));
  EXPECT_EQ(qvx::ReadEncodedFile(dir.wx(), kDevice, text), qvx::FileResult(qvx::kFileNotAFile));
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO has to be recognised before it is opened, since opening one for reading blocks until a
  // writer comes.
  EXPECT_EQ(qvx::ReadEncodedFile(wxString::FromUTF8(fifo), kDevice, text), qvx::FileResult(qvx::kFileNotFound));

  // The right file read with another kind: the marker differs; with the
  // marker right but another key the archive does not open.
  EXPECT_EQ(qvx::ReadEncodedFile(good, kMotor, text), qvx::FileResult(qvx::kFileInvalidHeader));
  qvx::FileHeaderInfo otherTag = kDevice;
  otherTag.SetFormatTag(wxT("qvXDPV2"));
  EXPECT_EQ(qvx::ReadEncodedFile(good, otherTag, text), qvx::FileResult(qvx::kFileInvalidType));
  qvx::FileHeaderInfo otherKey = kDevice;
  // One differing bit is enough: the leading 'P' comes out as 0x51, and no archive signature is
  // found.
  otherKey.SetContentKey(0x3D);
  EXPECT_EQ(qvx::ReadEncodedFile(good, otherKey, text), qvx::FileResult(qvx::kFileNoArchiveEntry));
}

// An entry the reader cannot unpack (another method, encrypted) is refused
// when it is found, so that its declared size (here 192 MiB from a few
// bytes) is never reserved.
TEST(EncodedFile, AnEntryItCannotUnpackIsRefusedBeforeItsSizeIsReserved) {
  ScratchDir dir("encoded-unpackable");
  const wxString good = dir.File("good.zel");
  ASSERT_TRUE(qvx::WriteEncodedFile(good, kDevice, kText).IsOk());
  const std::string header = "qvXDPV1*TZ*";
  constexpr size_t kLocalFlags = 6, kCentralFlags = 8;  // the method follows the flags
  const struct {
    const char* name;
    uint16_t flags;
    uint16_t method;
  } cases[] = {{"method 99", 0, 99}, {"method 12", 0, 12}, {"encrypted, deflated", 1, 8}, {"encrypted, stored", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const wxString path = dir.File("crafted.zel");
    WriteBytes(Path(path), ReadBytes(Path(good)));
    PatchArchive(path, kDevice, [&c](std::string& zip) {
      const ZipFields at = Locate(zip);
      // Writes flags and method as two adjacent little-endian 16-bit values, in both headers:
      // "encrypted, deflated" becomes 01 00 08 00.
      for (size_t field : {at.local + kLocalFlags, at.central + kCentralFlags}) {
        zip[field] = char(c.flags);
        zip[field + 1] = char(c.flags >> 8);
        zip[field + 2] = char(c.method);
        zip[field + 3] = char(c.method >> 8);
      }
      if (c.method != 0 && c.method != 8) {
        PatchField(zip, kLocalSize, kCentralSize, [](uint32_t) { return 0x0C000000u; });
      }
    });
    std::string zip = ReadBytes(Path(path)).substr(header.size());
    for (char& b : zip) b ^= char(kDevice.GetContentKey());
    qv::ZipEntryInfo entry;
    // The direct call shows that the lookup itself refuses the entry. ReadEncodedFile reports
    // kFileEntryShort here, the same code as for data that fails to unpack, so it could not tell
    // the two apart.
    EXPECT_EQ(qv::FindFirstZipEntry(reinterpret_cast<const uint8_t*>(zip.data()), zip.size(),
                                    qvx::kMaxEncodedEntryBytes, &entry),
              qv::ZipStatus::kBadEntry);
    wxString text = wxT("stale");
    EXPECT_EQ(qvx::ReadEncodedFile(path, kDevice, text), qvx::FileResult(qvx::kFileEntryShort));
    EXPECT_EQ(text, wxT("stale"));
  }
}

// Lowers a resource limit of the process for one scope.
class ResourceLimit {
 public:
  // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise the soft
  // one again without privileges.
  ResourceLimit(int resource, rlim_t soft) : resource_(resource) {
    getrlimit(resource_, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    setrlimit(resource_, &lowered);
  }
  ~ResourceLimit() { setrlimit(resource_, &saved_); }

 private:
  int resource_;
  rlimit saved_{};
};

TEST(EncodedFile, FailedSaveKeepsThePreviousFile) {
  ScratchDir dir("encoded-failed-save");
  const wxString path = dir.File("device.zel");
  ASSERT_TRUE(qvx::WriteEncodedFile(path, kDevice, kText).IsOk());
  const std::string before = ReadBytes(Path(path));

  // Declared outside the block so that the checks run after the limit is lifted.
  qvx::FileResult result;
  {
    // A file size limit makes the writes fail (EFBIG) once 4 KiB are out.
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    // Past the limit the kernel sends SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns EFBIG instead.
    ResourceLimit limit(RLIMIT_FSIZE, 4096);
    // Noise is needed here: a repetitive text of this length could shrink below 4096 bytes and be
    // saved without an error.
    result = qvx::WriteEncodedFile(path, kDevice, NoiseText(100000));
    ::signal(SIGXFSZ, previous);
  }
  EXPECT_EQ(result, qvx::FileResult(qvx::kFileWriteFailed, EFBIG));
  EXPECT_EQ(ReadBytes(Path(path)), before);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);  // no temporary file left behind

  // Here the failure comes before any write, as the folder is missing, and so has its own code.
  EXPECT_EQ(qvx::WriteEncodedFile(dir.File("no/such/folder.zel"), kDevice, kText),
            qvx::FileResult(qvx::kFileCannotCreate, ENOENT));
}

TEST(EncodedFile, FileThatCannotBeOpenedGivesTheSystemError) {
  ScratchDir dir("encoded-open");
  const wxString path = dir.File("device.zel");
  ASSERT_TRUE(qvx::WriteEncodedFile(path, kDevice, kText).IsOk());
  // No descriptor left: the lowest free one is the limit.
  const int lowest = ::dup(0);
  // dup returns the lowest free number. If 0 to 4 are open it gives 5, and a limit of 5 allows
  // just 0 to 4, all of them taken. Another open in between would break this.
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  qvx::FileResult result;
  wxString text;
  {
    ResourceLimit limit(RLIMIT_NOFILE, rlim_t(lowest));
    result = qvx::ReadEncodedFile(path, kDevice, text);
  }
  EXPECT_EQ(result, qvx::FileResult(qvx::kFileCannotOpen, EMFILE));
}

TEST(EncodedFile, IdentifiesTheKindByItsMarker) {
  ScratchDir dir("encoded-identify");
  const wxString device = dir.File("device.zel");
  ASSERT_TRUE(qvx::WriteEncodedFile(device, kDevice, kText).IsOk());
  const wxString xml = dir.File("plain.xml");
  WriteBytes(Path(xml), "<?xml version=\"1.0\"?><Device/>");
  const wxString tagOnly = dir.File("tag.zel");
  WriteBytes(Path(tagOnly), "qvXDPV1*T");
  const wxString tiny = dir.File("tiny.zel");
  WriteBytes(Path(tiny), "qvX");

  wxArrayString markers;
  // The result is a position in this list, so the order counts: *TZ* is at index 1.
  for (const wxChar* m : {wxT("*TM*"), wxT("*TZ*"), wxT("*U2*"), wxT("*TS*")}) markers.Add(m);
  struct Case {
    wxString path;
    qvx::FileResult result;
    int index;
  };
  const Case cases[] = {
      {device, qvx::FileResult(), 1},
      {xml, qvx::FileResult(qvx::kFileInvalidType), -1},
      {tagOnly, qvx::FileResult(), -1},  // the marker is not all there
      {tiny, qvx::FileResult(qvx::kFileInvalidType), -1},
      {dir.File("missing"), qvx::FileResult(qvx::kFileNotFound), -1},
      {dir.wx(), qvx::FileResult(qvx::kFileNotAFile), -1},
  };
  for (const Case& c : cases) {
    // Starting from 7 shows that the index is set to -1 on failure too, not left alone.
    int index = 7;
    EXPECT_EQ(qvx::IdentifyFileTag(c.path, markers, &index), c.result) << c.path;
    EXPECT_EQ(index, c.index) << c.path;
  }
  int index = 7;
  // Without markers there is nothing to look for, so even a missing file gives success.
  EXPECT_TRUE(qvx::IdentifyFileTag(dir.File("missing"), wxArrayString(), &index).IsOk());
  EXPECT_EQ(index, -1);
}

TEST(EncodedXMLFile, SavesAndLoadsTheTree) {
  ScratchDir dir("encoded-xml");
  const wxString path = dir.File("device.zel");
  qvx::EncodedXMLFile saved(kDevice);
  EXPECT_EQ(saved.GetRoot().GetName(), wxT("Device"));
  // A fatal check, because the next line dereferences the pointer.
  ASSERT_NE(saved.GetRoot().GetAttribute(wxT("type")), nullptr);
  EXPECT_EQ(*saved.GetRoot().GetAttribute(wxT("type")), wxT("Zelmor"));
  saved.GetRoot().AddChild(wxT("parameterlist")).AddChild(wxT("parameter")).AddAttribute(wxT("value"), wxT("1.5"));
  ASSERT_TRUE(saved.Save(path).IsOk());

  qvx::EncodedXMLFile loaded(kDevice);
  ASSERT_TRUE(loaded.Load(path).IsOk());
  EXPECT_EQ(loaded.GetRoot().CreateString(), saved.GetRoot().CreateString());

  // A failed read leaves a fresh root of the kind.
  qvx::EncodedXMLFile motor(kMotor);
  EXPECT_EQ(motor.Load(path), qvx::FileResult(qvx::kFileInvalidHeader));
  EXPECT_EQ(motor.GetRoot().GetChildCount(), 0);
  EXPECT_EQ(*motor.GetRoot().GetAttribute(wxT("type")), wxT("ZelmorMotorParameter"));
}

TEST(EncodedXMLFile, ParseErrorsReportTheParserCodeAndPlace) {
  ScratchDir dir("encoded-xml-errors");
  const wxString path = dir.File("device.zel");
  ASSERT_TRUE(qvx::WriteEncodedFile(path, kDevice, wxT("<Other/>")).IsOk());
  qvx::EncodedXMLFile file(kDevice);
  // The text is well-formed, but its root is not the expected Device. The second field of the
  // result holds the parser's code here, not an errno value.
  EXPECT_EQ(file.Load(path), qvx::FileResult(qvx::kFileXmlDecodeFailure, qvx::kXmlFirstTagNotFound));

  ASSERT_TRUE(qvx::WriteEncodedFile(path, kDevice, wxT("<Device>\n <a></b>\n</Device>")).IsOk());
  const qvx::FileResult result = file.Load(path);
  EXPECT_EQ(result.code, qvx::kFileXmlDecodeFailure);
  EXPECT_NE(result.systemError, 0u);
  EXPECT_EQ(file.GetErrorLine(), 2);
  EXPECT_GT(file.GetErrorColumn(), 0);
}

TEST(EncodedXMLFile, FormatsDecodeFailuresWithTheParserCode) {
  // The detail is a parser code, printed in decimal with a trailing d. Other codes, as below, get
  // the general file message.
  EXPECT_EQ(qvx::EncodedXMLFile::FormatError(wxT("a.zel"), qvx::kFileXmlDecodeFailure, 3),
            wxT("E10601 XML decode failure (3d). File = 'a.zel'"));
  EXPECT_EQ(qvx::EncodedXMLFile::FormatError(wxT("a.zel"), qvx::FileResult(qvx::kFileNoArchiveEntry)),
            wxT("E10501 Unable to decrypt file 'a.zel'!"));
}

TEST(FileHeaderInfo, EmptyFieldsGiveTheDefaults) {
  qvx::FileHeaderInfo info;
  EXPECT_EQ(info.GetFormatTag(), wxT("qvXDPV1"));
  EXPECT_EQ(info.GetMarker(), wxString());
  EXPECT_EQ(info.GetFileName(), wxT("file.xml"));
  EXPECT_EQ(info.GetRootName(), wxT("Device"));
  EXPECT_EQ(info.GetKindName(), wxT("Unknown"));
  EXPECT_EQ(info.GetContentKey(), qvx::FileHeaderInfo::kDefaultContentKey);
  info.SetFileName(wxT("scope.xml"));
  info.SetRootName(wxT("Scope"));
  qvx::FileHeaderInfo copy = info;
  const qvx::FileHeaderInfo& self = copy;
  copy = self;
  EXPECT_EQ(copy.GetFileName(), wxT("scope.xml"));
  EXPECT_EQ(copy.GetRootName(), wxT("Scope"));
  // Setting an empty name brings back the default instead of storing an empty root name.
  copy.SetRootName(wxString());
  EXPECT_EQ(copy.GetRootName(), wxT("Device"));
}

}  // namespace
