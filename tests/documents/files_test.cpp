// Device, motor and parameter-update files: kinds and their detection, save
// and reopen unchanged (checked beside by Python's zipfile), a ZIP built by
// Python opening here, crafted files refused with the document unchanged,
// the data-set question and the access level of update files.

#include <gtest/gtest.h>

#include <array>
#include <type_traits>

#include <wx/ffile.h>
#include <wx/filename.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "documents/documenttexts.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "documenttestsupport.h"
#include "model/parameterkeys.h"
#include "model/parameterxml.h"
#include "qvx/files/qvxencodedfile.h"

namespace {

namespace pkey = qvx::pkey;
using doctest::AppFixture;
using doctest::FakeServices;
using doctest::ReadBytes;
using doctest::RunCommand;

// QV_SOURCE_ROOT is a macro that expands to a string literal, which the compiler joins with the
// path behind it, so the checker is found from whatever folder the test runs in.
const std::string kChecker = QV_SOURCE_ROOT "/tests/documents/checkdocumentfile.py";

// Runs the checker: its output, or "FAIL ..." when it exited non-zero.
std::string RunChecker(const std::string& args) { return RunCommand("python3 " + kChecker + " " + args); }

// Builds the checker's arguments in the order path, marker, content key in decimal, kind name. The
// quotes keep the shell from expanding the asterisks of a marker such as *TZ* into file names.
std::string CheckerArgs(const wxString& path, const FileKind& kind) {
  return "'" + path.ToStdString() + "' '" + kind.GetMarker().ToStdString() + "' " +
         std::to_string(kind.GetContentKey()) + " " + kind.GetKindName().ToStdString();
}

// Both vectors hold the same objects in the same order with equal properties.
void ExpectSameParameters(const InverterParameterObjectVector& a, const InverterParameterObjectVector& b) {
  ASSERT_EQ(a.GetObjectCount(), b.GetObjectCount());
  for (size_t i = 0; i < a.GetObjectCount(); ++i) {
    const qvx::ParameterObject* x = a.GetObjectAt(i);
    const qvx::ParameterObject* y = b.GetObjectAt(i);
    ASSERT_EQ(x->GetId(), y->GetId());
    // Equal counts together with the lookup of each key of x in y make the comparison work both
    // ways: y cannot hold an extra property unnoticed.
    ASSERT_EQ(x->GetProperties().Count(), y->GetProperties().Count()) << std::hex << x->GetId();
    for (size_t p = 0; p < x->GetProperties().Count(); ++p) {
      const qvx::Property* q = x->GetProperties().At(p);
      // Looked up by key, so the order of the properties within a parameter does not matter,
      // unlike the order of the parameters. A key that y lacks gives the empty default value.
      EXPECT_TRUE(q->GetValue() == y->GetValue(q->GetKey(), qv::TypedValue()))
          << std::hex << x->GetId() << " " << q->GetKey();
    }
  }
}

// Gives each test a scratch folder, the fake application and services, and a capture of the
// messages shown. The documents are made in the tests, after these members, so they are also gone
// before them.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    dir = doctest::TestFolder(wxT("documentfiles"));
  }

  // 1024 motor parameters (filter group 9) with equal data sets, a few
  // others, the device type.
  static void Fill(ZelmorDocument& doc) {
    ZelmorParameterObjectVector& v = doc.Values();
    // 1024 parameters; the Bluetooth PIN's index (0xBE) is left out, since
    // no file holds it.
    for (uint32_t i = 1; i <= 1025; ++i) {
      if (i == 0xBE) continue;
      // The index stays below 0x10000, so the OR leaves the group part alone: 1 gives 0x20001 and
      // 1025 gives 0x20401.
      const uint32_t id = 0x20000 | i;
      v.qvx::ParameterObjectVector::CreateObject(id, nullptr);
      // Both data sets get the same number, for example 0.5 for index 1 and 512 for index 1024. A
      // motor or update file is therefore saved without a question until a test changes one of
      // them.
      v.SetProperty(id, pkey::kValue, qv::TypedValue(i * 0.5), qvx::kSetAssign, nullptr);
      v.SetProperty(id, pkey::kValue2, qv::TypedValue(i * 0.5), qvx::kSetAssign, nullptr);
      v.SetProperty(id, pkey::kFilterGroup, qv::TypedValue(static_cast<int32_t>(9)), qvx::kSetAssign, nullptr);
      v.SetProperty(id, pkey::kPwlWr, qv::TypedValue(static_cast<int32_t>(2)), qvx::kSetAssign, nullptr);
      // The label holds angle brackets, an ampersand, quotes and a non-ASCII letter, so each round
      // trip also tests XML escaping and the character encoding.
      v.SetProperty(id, pkey::kLabel, TextValue(wxString::Format(wxT("Motor <%u> & \"ü\""), i)), qvx::kSetAssign,
                    nullptr);
    }
    // The device type, which is the one parameter here outside the 0x20000 group. A file without
    // it would get question marks on opening.
    v.qvx::ParameterObjectVector::CreateObject(0x5000C, nullptr);
    v.SetValueString(0x5000C, wxT("RS"), nullptr);
  }

  wxString Path(const wxString& name) const { return dir + wxT("/") + name; }

  AppFixture app;
  FakeServices services;
  qvx::MessageCapture capture;
  wxString dir;
};

// Pins the second family's marker, name and key as plain constants, because files already written
// depend on them, and checks that its key equals none of the main family's four.
TEST_F(FilesTest, TheSecondFamilysKindIsQuendalFileKindWithItsOwnKey) {
  const FileKind quendal = QuendalFileKind();
  EXPECT_EQ(quendal.GetMarker(), wxT("*TQ*"));
  EXPECT_EQ(quendal.GetKindName(), wxT("Quendal"));
  EXPECT_EQ(quendal.GetContentKey(), 195);
  for (const FileKind& main : {ZelmorFileFormat::ParameterFile(), ZelmorFileFormat::MotorParameterFile(),
                               ZelmorFileFormat::ParameterUpdateFile(), ZelmorFileFormat::ScopeFile()}) {
    EXPECT_NE(quendal.GetContentKey(), main.GetContentKey()) << main.GetKindName();
  }
  // The pulse map's record is PulsMapData, 557 words.
  static_assert(std::is_same_v<SPF::PulsMapData, std::array<uint8_t, 2228>>);
}

// Checks that the four kinds share format tag and root name but have distinct content keys, then
// that Detect tells them apart by the header alone, and last what Detect reports for files it does
// not accept.
TEST_F(FilesTest, KindsDifferInMarkerNameAndKeyAndAreDetectedFromTheHeader) {
  const FileKind kinds[] = {ZelmorFileFormat::ParameterFile(), ZelmorFileFormat::MotorParameterFile(),
                            ZelmorFileFormat::ParameterUpdateFile(), ZelmorFileFormat::ScopeFile()};
  for (const FileKind& k : kinds) {
    EXPECT_EQ(k.GetFormatTag(), wxT("qvXDPV1"));
    EXPECT_EQ(k.GetRootName(), wxT("Device"));
    EXPECT_NE(k.GetContentKey(), qvx::FileHeaderInfo::kDefaultContentKey);
    for (const FileKind& other : kinds) {
      // Compares addresses, not contents, to skip only the entry itself; two entries with equal
      // contents would still be caught by the key check.
      if (&other != &k) {
        EXPECT_NE(k.GetContentKey(), other.GetContentKey());
      }
    }
    // The file name has no extension, so detection cannot be going by one.
    const wxString path = Path(wxT("kind") + k.GetKindName());
    ASSERT_TRUE(qvx::WriteEncodedFile(path, k, wxT("<Device/>")).IsOk());
    // Damage the content: detection reads only the header.
    wxFFile(path, wxT("ab")).Write("garbage", 7);
    FileKind found;
    wxString error = wxT("untouched");
    ASSERT_TRUE(ZelmorFileFormat::Detect(path, found, &error)) << k.GetKindName();
    EXPECT_EQ(found.GetMarker(), k.GetMarker());
    EXPECT_EQ(found.GetKindName(), k.GetKindName());
    EXPECT_EQ(found.GetContentKey(), k.GetContentKey());
  }

  // Each case makes its own file, or none, and names the start of the error text expected. The two
  // header cases write 13 bytes: the 7 of the tag, the 4 of the marker and the first 2 of a ZIP.
  struct Case {
    const char* name;
    std::function<void(const wxString&)> make;
    const char* errorStart;  // null: no text set
  } cases[] = {
      {"second family", [](const wxString& p) { wxFFile(p, wxT("wb")).Write("qvXDPV1*TQ*PK", 13); }, nullptr},
      {"wrong tag", [](const wxString& p) { wxFFile(p, wxT("wb")).Write("qvXDPV2*TZ*PK", 13); }, "E10208"},
      {"missing", [](const wxString&) {}, "E10200"},
      {"folder", [](const wxString& p) { wxFileName::Mkdir(p); }, "E10211"},
  };
  for (const Case& c : cases) {
    const wxString path = Path(wxString::FromUTF8(c.name));
    c.make(path);
    FileKind found;
    // A marker text tells "no error text set" apart from "set to an empty text".
    wxString error = wxT("untouched");
    EXPECT_FALSE(ZelmorFileFormat::Detect(path, found, &error)) << c.name;
    if (c.errorStart == nullptr) {
      // A file of the second family is no error here: Detect returns false but leaves the text
      // alone, so a caller can tell it from a broken or unreadable file.
      EXPECT_EQ(error, wxT("untouched")) << c.name;
    } else {
      EXPECT_TRUE(error.StartsWith(wxString::FromUTF8(c.errorStart))) << c.name << ": " << error;
    }
  }
}

// Takes the device, motor and update kinds through save, an outside check, reopening and a second
// save, and then offers the file to a document of another kind.
TEST_F(FilesTest, EveryKindSavesAndReopensUnchangedAndPassesPythonsZipfile) {
  // This level is stamped into the files as parameter 0xF0001, and at 3 the reopened documents may
  // be saved again.
  app.level = 3;
  struct Case {
    const char* name;
    FileKind kind;
    std::function<std::unique_ptr<ZelmorDocument>()> make;
    // The 1024 parameters of Fill plus those beside them: three in device and motor files, two in
    // update files, which carry no program version.
    size_t parameters;  // in the file
  } cases[] = {
      {"device.zel", ZelmorFileFormat::ParameterFile(), [] { return std::make_unique<ZelmorDeviceDocument>(); },
       1024 + 3},  // + device type, program version, access level
      {"motor.zelmot", ZelmorFileFormat::MotorParameterFile(),
       [] { return std::make_unique<ZelmorMotorDocument>(); }, 1024 + 3},
      {"update.zeldownload", ZelmorFileFormat::ParameterUpdateFile(),
       [] { return std::make_unique<zelmorDownloadDocument>(); }, 1024 + 2},  // no program version
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ZelmorDocument> doc = c.make();
    Fill(*doc);
    const wxString path = Path(wxString::FromUTF8(c.name));
    // Removes what an earlier run left, so the save has to create the file and the checker cannot
    // be reading an old one.
    if (wxFileExists(path)) wxRemoveFile(path);
    ASSERT_TRUE(doc->OnSaveDocument(path)) << capture.Count();
    // The save writes the level into the open document as well as into the file, so it can be read
    // from the object just saved.
    EXPECT_EQ(doc->Values().GetLong(0xF0001, pkey::kPwlUser, -1), 3);
    // The checker prints the number of parameters it found, so this one comparison covers the
    // header, the key, the ZIP and the XML.
    EXPECT_EQ(RunChecker(CheckerArgs(path, c.kind)), std::to_string(c.parameters));

    std::unique_ptr<ZelmorDocument> reopened = c.make();
    ASSERT_TRUE(reopened->OnOpenDocument(path));
    EXPECT_EQ(reopened->GetState(), InverterDocument::kStateComplete);
    // The title is the file name without its folder.
    EXPECT_EQ(reopened->GetTitle(), wxString::FromUTF8(c.name));
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_TRUE(reopened->IsSaveAllowed());
    // The reopened document saves the same parameters again.
    const wxString again = path + wxT(".again");
    ASSERT_TRUE(reopened->OnSaveDocument(again));
    std::unique_ptr<ZelmorDocument> third = c.make();
    ASSERT_TRUE(third->OnOpenDocument(again));
    // Compares the two reopened documents, not the first one, so the save and load must be stable:
    // whatever the first pass made of the parameters, the second must not change it.
    ExpectSameParameters(reopened->Values(), third->Values());
    // The first and last of the range checked, expected as 0.5 and 512. The defaults differ, 0 and
    // 1, so a parameter missing on both sides fails instead of comparing equal.
    for (uint32_t id : {0x20001u, 0x20400u}) {
      EXPECT_DOUBLE_EQ(reopened->Values().GetDouble(id, pkey::kValue, 0), doc->Values().GetDouble(id, pkey::kValue, 1));
    }
    // A kind's file given to another kind's reader fails in the header check.
    std::unique_ptr<ZelmorDocument> wrong =
        c.kind.GetMarker() == wxT("*TZ*") ? std::unique_ptr<ZelmorDocument>(std::make_unique<ZelmorMotorDocument>())
                                          : std::unique_ptr<ZelmorDocument>(std::make_unique<ZelmorDeviceDocument>());
    // Cleared so that the count below covers only the refused opening.
    capture.Clear();
    // A device file goes to a motor document and the other two kinds to a device document. The
    // refusal must come from the header check, as E10210, and be reported just once.
    EXPECT_FALSE(wrong->OnOpenDocument(path));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("E10210"))) << capture.Messages()[0].message;
  }
}

// Values that no short decimal text holds: a float widened to double, thirds,
// the extremes, the neighbours of 1; each must come back with every bit.
TEST_F(FilesTest, DoublesReadBackBitEqualThroughADeviceFile) {
  app.level = 3;
  // Each of these loses bits when written with too few digits or read through a narrower type. The
  // two zeros differ only in the sign bit, and the smallest denormal and the largest finite values
  // mark the ends of the range.
  const double values[] = {11.399999618530273,
                           static_cast<double>(11.4f),
                           0.1,
                           1.0 / 3.0,
                           -2.0 / 3.0 * 1e22,
                           3.141592653589793,
                           std::nextafter(1.0, 2.0),
                           std::nextafter(1.0, 0.0),
                           123456789.12345678,
                           1e-300 / 3.0,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           1e16 + 2.0,
                           -0.0,
                           0.0,
                           2.5};
  ZelmorDeviceDocument doc;
  ZelmorParameterObjectVector& v = doc.Values();
  const uint32_t count = static_cast<uint32_t>(std::size(values));
  // One parameter per number, with ids counting up from 0x20001, so the failing id in the trace
  // leads back to the index in the list.
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = 0x20001 + i;
    v.qvx::ParameterObjectVector::CreateObject(id, nullptr);
    v.SetProperty(id, pkey::kValue, qv::TypedValue(values[i]), qvx::kSetAssign, nullptr);
    // The second data set holds the value's neighbour: one bit apart.
    v.SetProperty(id, pkey::kValue2, qv::TypedValue(std::nextafter(values[i], 1.0)), qvx::kSetAssign, nullptr);
  }
  const wxString path = Path(wxT("doubles.zel"));
  ASSERT_TRUE(doc.OnSaveDocument(path)) << capture.Count();
  ZelmorDeviceDocument reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  // Compares the bit patterns, because == treats -0.0 and 0.0 as equal and would miss a lost sign.
  // memcpy is the well-defined way to look at a double's bits.
  auto bits = [](double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  };
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = 0x20001 + i;
    SCOPED_TRACE(::testing::Message() << std::hex << id);
    const qv::TypedValue value = reopened.Values().GetValue(id, pkey::kValue, qv::TypedValue());
    const qv::TypedValue value2 = reopened.Values().GetValue(id, pkey::kValue2, qv::TypedValue());
    // The type is checked before the number, so a value that came back as another type and was
    // merely converted on reading does not pass.
    ASSERT_EQ(value.GetType(), qv::TypedValue::kDouble);
    ASSERT_EQ(value2.GetType(), qv::TypedValue::kDouble);
    EXPECT_EQ(bits(value.GetDouble(-1)), bits(values[i])) << value.GetDouble(-1);
    EXPECT_EQ(bits(value2.GetDouble(-1)), bits(std::nextafter(values[i], 1.0)));
  }
}

// 8- and 16-bit integers are stored as "long" with their value; other
// types stay as they are.
// The device files the program ships are of the form whose list is read
// while the file is parsed, and give what reading the parsed list gives.
TEST_F(FilesTest, TheShippedDeviceFilesAreReadWhileTheyAreParsed) {
  // Loads each shipped file twice, once filling the vector during parsing and once from the
  // finished tree, and expects the same parameters in the same order.
  for (const char* name : {"/files/01.52.defaultrss", "/custom1/@SIMULATOR@amortisation.zel"}) {
    const wxString path = wxString::FromUTF8(QV_SOURCE_ROOT) + wxString::FromUTF8(name);
    ZelmorParameterObjectVector streamed;
    qvx::EncodedXMLFile file(ZelmorFileFormat::ParameterFile());
    // The list writes into the vector it is given while Load runs, so that vector must outlive it;
    // no separate reading step follows.
    qvx::ParameterListStream list(streamed);
    ASSERT_TRUE(file.Load(path, &list).IsOk()) << name;
    // Makes sure that the list really was read during parsing; otherwise the comparison below
    // would not test that path.
    EXPECT_TRUE(list.HasRead()) << name;
    // Guards against two empty vectors comparing equal.
    EXPECT_GT(streamed.GetObjectCount(), 100u) << name;
    qvx::EncodedXMLFile tree(ZelmorFileFormat::ParameterFile());
    ASSERT_TRUE(tree.Load(path).IsOk()) << name;
    ZelmorParameterObjectVector fromTree;
    // The second way: Load without a list keeps the parameter elements in the tree, and they are
    // read from its root afterwards.
    ASSERT_TRUE(qvx::ReadParameterVectorXml(tree.GetRoot(), fromTree)) << name;
    ExpectSameParameters(streamed, fromTree);
  }
}

TEST_F(FilesTest, SmallIntegersAreSavedAsLong) {
  app.level = 3;
  ZelmorDeviceDocument doc;
  ZelmorParameterObjectVector& v = doc.Values();
  // One row per integer type: the property key, the value set, the type expected after reopening
  // and the number expected. 1 << 40 does not fit into 32 bits, so it has to stay an int64.
  const struct {
    const char* key;
    qv::TypedValue value;
    qv::TypedValue::Type saved;
    int64_t number;
  } cases[] = {
      {"a int8", qv::TypedValue(static_cast<signed char>(-5)), qv::TypedValue::kLong, -5},
      {"b uint8", qv::TypedValue(static_cast<unsigned char>(200)), qv::TypedValue::kLong, 200},
      {"c int16", qv::TypedValue(static_cast<short>(-30000)), qv::TypedValue::kLong, -30000},
      {"d uint16", qv::TypedValue(static_cast<unsigned short>(60000)), qv::TypedValue::kLong, 60000},
      {"e long", qv::TypedValue(7), qv::TypedValue::kLong, 7},
      {"f int64", qv::TypedValue(static_cast<long long>(1) << 40), qv::TypedValue::kInt64, int64_t(1) << 40},
  };
  v.qvx::ParameterObjectVector::CreateObject(0x20001, nullptr);
  // All values hang on one parameter under keys made up for this test, so property names the
  // program does not know must survive the file too.
  for (const auto& c : cases) v.SetProperty(0x20001, wxString::FromUTF8(c.key), c.value, qvx::kSetAssign, nullptr);
  const wxString path = Path(wxT("small.zel"));
  ASSERT_TRUE(doc.OnSaveDocument(path)) << capture.Count();
  ZelmorDeviceDocument reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const qv::TypedValue value = reopened.Values().GetValue(0x20001, wxString::FromUTF8(c.key), qv::TypedValue());
    EXPECT_EQ(value.GetType(), c.saved);
    // The number shows that signs are handled by type: the unsigned 200 must not return as -56,
    // nor 60000 as -5536. The default of -1 is none of the expected numbers, so a failed read
    // cannot pass.
    EXPECT_EQ(value.GetInt64(-1), c.number);
  }
}

// The reverse of the outside check: Python writes the file and the program reads it, so reader and
// writer cannot merely agree on a mistake of their own.
TEST_F(FilesTest, AZipBuiltByPythonOpensAndAFileWithoutDeviceTypeGetsQuestionMarks) {
  const wxString xml = Path(wxT("python.xml"));
  // The temporary file object is destroyed at the end of this statement, which flushes and closes
  // the XML before Python reads it.
  wxFFile(xml, wxT("w"))
      .Write(wxT("<Device type=\"Zelmor\"><parameterlist><parameter id=\"#00020005\"><property-map>"
                 "<property key=\"value\" type=\"double\" value=\"2.5\"/></property-map></parameter>"
                 "</parameterlist></Device>"),
             wxConvUTF8);
  const wxString path = Path(wxT("python.zel"));
  const FileKind kind = ZelmorFileFormat::ParameterFile();
  // In this mode the checker takes the XML as an extra argument and prints nothing on success; a
  // failure would show up as text starting with FAIL.
  ASSERT_EQ(RunChecker("--make '" + path.ToStdString() + "' '*TZ*' " + std::to_string(kind.GetContentKey()) +
                       " Zelmor '" + xml.ToStdString() + "'"),
            "");
  ZelmorDeviceDocument doc;
  // The first captured message is printed as the reason; the count is tested first because the
  // list may be empty.
  ASSERT_TRUE(doc.OnOpenDocument(path)) << (capture.Count() ? capture.Messages()[0].message : wxString());
  EXPECT_DOUBLE_EQ(doc.Values().GetDouble(0x20005, pkey::kValue, 0), 2.5);
  // The XML has only parameter 0x20005, so opening the file must have added the device type
  // itself, with question marks as its value.
  EXPECT_EQ(doc.Values().GetString(0x5000C, pkey::kValue, wxString()), wxT("???"));
}

// A document with a good file open is given one bad file after the other. Each must be refused
// with a single message and leave the parameters, the file name and the state as they were.
TEST_F(FilesTest, ACraftedFileIsRefusedAndLeavesTheOpenDocumentAsItWas) {
  ZelmorDeviceDocument source;
  Fill(source);
  const wxString good = Path(wxT("good.zel"));
  ASSERT_TRUE(source.OnSaveDocument(good));
  ZelmorDeviceDocument doc;
  ASSERT_TRUE(doc.OnOpenDocument(good));
  // Taken from the reopened document and not from the source, since saving adds parameters of its
  // own to those of Fill.
  const size_t count = doc.Values().GetObjectCount();
  const std::string bytes = ReadBytes(good);

  const FileKind kind = ZelmorFileFormat::ParameterFile();
  // The error is the start of the text expected: a full number where the failing step is certain,
  // just "E10" where several checks could be the first to notice the damage.
  struct Case {
    const char* name;
    std::string content;
    const char* error;
  } cases[] = {
      {"truncated", bytes.substr(0, bytes.size() / 2), "E10"},
      {"header only", bytes.substr(0, 11), "E10"},
      {"wrong marker", "qvXDPV1*TM*" + bytes.substr(11), "E10210"},
      {"wrong key", [&] {
         std::string s = bytes;
         // Swaps the key in one pass: XOR with the kind's key removes the encoding and XOR with
         // 0x11 puts another on. It starts at 11, behind the 7 bytes of tag and 4 of marker, so
         // the header stays valid and the failure has to come from the content.
         for (size_t i = 11; i < s.size(); ++i) s[i] = static_cast<char>(s[i] ^ kind.GetContentKey() ^ 0x11);
         return s;
       }(), "E10"},
      {"no parameter list", "", "E1301"},
  };
  // A well-formed file whose parameter list holds an element without an id.
  ASSERT_TRUE(qvx::WriteEncodedFile(Path(wxT("nolist.zel")), kind,
                                    wxT("<Device type=\"Zelmor\"><parameterlist><parameter/></parameterlist></Device>"))
                  .IsOk());
  // Index 4 is the last row above, whose content has to go through the encoder first. A row
  // inserted before it shifts the index.
  cases[4].content = ReadBytes(Path(wxT("nolist.zel")));
  for (const Case& c : cases) {
    const wxString path = Path(wxString::FromUTF8(c.name) + wxT(".zel"));
    // Writes the exact bytes under a name of the case's own, so good.zel, the open document's
    // file, is not touched. The temporary closes the file before it is opened below.
    wxFFile(path, wxT("wb")).Write(c.content.data(), c.content.size());
    capture.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(path)) << c.name;
    ASSERT_EQ(capture.Count(), 1u) << c.name;
    EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxString::FromUTF8(c.error)))
        << c.name << ": " << capture.Messages()[0].message;
    EXPECT_EQ(doc.Values().GetObjectCount(), count) << c.name;
    // The name must still be the good file's, or a later save would go to the path of the refused
    // one.
    EXPECT_EQ(doc.GetFilename(), good) << c.name;
    EXPECT_EQ(doc.GetState(), InverterDocument::kStateComplete);
  }
}

TEST_F(FilesTest, DifferingDataSetsAreAskedAndARefusalLeavesTheFileByteIdentical) {
  ZelmorMotorDocument doc;
  Fill(doc);
  const wxString path = Path(wxT("refused.zelmot"));
  app.level = 3;
  // A first save without differences, which succeeds without asking although the services would
  // refuse; it also creates the file that must stay unchanged later.
  ASSERT_TRUE(doc.OnSaveDocument(path));
  // Within the single-precision tolerance: no question.
  doc.Values().SetProperty(0x20002, pkey::kValue2, qv::TypedValue(1.0 + 1e-8), qvx::kSetAssign, nullptr);
  // Parameter 0x20002 holds 1.0 and now 1.00000001. In single precision both are the same number,
  // so the data sets count as equal.
  ASSERT_TRUE(doc.OnSaveDocument(path));
  // Now 3.5 stands against 99, far outside the tolerance, so the save has to ask.
  doc.Values().SetProperty(0x20007, pkey::kValue2, qv::TypedValue(99.0), qvx::kSetAssign, nullptr);
  // Read after the last successful save and before the refused one, so it is the state the refusal
  // must leave on disk.
  const std::string saved = ReadBytes(path);
  EXPECT_FALSE(doc.OnSaveDocument(path)) << "the default services refuse";
  EXPECT_EQ(ReadBytes(path), saved);
  // A refusal is the user's choice and not a failure, so no message is shown for it.
  EXPECT_EQ(capture.Count(), 0u);
  // A refused first save stamps nothing into the document.
  ZelmorMotorDocument fresh;
  Fill(fresh);
  fresh.Values().SetProperty(0x20007, pkey::kValue2, qv::TypedValue(99.0), qvx::kSetAssign, nullptr);
  // Here the path has never been saved to, so even an empty file left behind would be noticed. The
  // question must come before the file is created and before 0x1F0001 and 0xF0001 are added to the
  // document.
  EXPECT_FALSE(fresh.OnSaveDocument(Path(wxT("never.zelmot"))));
  EXPECT_FALSE(wxFileExists(Path(wxT("never.zelmot"))));
  EXPECT_FALSE(fresh.Values().HasObject(0x1F0001));
  EXPECT_FALSE(fresh.Values().HasObject(0xF0001));

  // In a batch run the update file is written without asking.
  app.batch = true;
  zelmorDownloadDocument update;
  Fill(update);
  update.Values().SetProperty(0x20007, pkey::kValue2, qv::TypedValue(99.0), qvx::kSetAssign, nullptr);
  // The services still refuse, so success shows that the question was not put. The data sets
  // differ as before, 3.5 against 99.
  EXPECT_TRUE(update.OnSaveDocument(Path(wxT("batch.zeldownload"))));
}

// Writes a file at one level and opens it at another. Opening works at any of these levels, but
// saving needs an application level at least as high as the document's: a level 4 file opened at 2
// is read-only, at 4 or 5 it can be saved.
TEST_F(FilesTest, TheAccessLevelOfAFileLimitsSaving) {
  // In the motor rows fileLevel is not used for writing and appears only in the failure text;
  // those files are written at level 3.
  struct Case {
    bool motor;
    int fileLevel;  // update files: "pwl_user" written (application level at writing)
    int openLevel;
    bool saveAllowed;
    int documentLevel;
  } cases[] = {
      {false, 4, 2, false, 4}, {false, 4, 4, true, 4}, {false, 4, 5, true, 4},
      {false, 3, 2, false, 3}, {true, 0, 2, false, 3}, {true, 0, 3, true, 3},
  };
  for (const Case& c : cases) {
    const wxString path = Path(c.motor ? wxT("level.zelmot") : wxT("level.zeldownload"));
    // The level at the time of saving is what goes into the file, so it is set before the writer
    // saves and changed only afterwards.
    app.level = c.motor ? 3 : c.fileLevel;
    std::unique_ptr<ZelmorDocument> writer =
        c.motor ? std::unique_ptr<ZelmorDocument>(std::make_unique<ZelmorMotorDocument>())
                : std::unique_ptr<ZelmorDocument>(std::make_unique<zelmorDownloadDocument>());
    Fill(*writer);
    ASSERT_TRUE(writer->OnSaveDocument(path));
    // Has to be set before the document is opened and queried, since the same application object
    // served the writer at its own level.
    app.level = c.openLevel;
    std::unique_ptr<ZelmorDocument> doc =
        c.motor ? std::unique_ptr<ZelmorDocument>(std::make_unique<ZelmorMotorDocument>())
                : std::unique_ptr<ZelmorDocument>(std::make_unique<zelmorDownloadDocument>());
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->GetDocumentAccessLevel(), c.documentLevel) << c.fileLevel << "/" << c.openLevel;
    EXPECT_EQ(doc->IsSaveAllowed(), c.saveAllowed) << c.fileLevel << "/" << c.openLevel;
    // Saving under another name follows the same rule; otherwise a copy would get round the level.
    EXPECT_EQ(doc->IsSaveAsAllowed(), c.saveAllowed);
  }
  // An update file without 0xF0001 has level 3.
  const wxString bare = Path(wxT("bare.zeldownload"));
  // Encoded directly instead of saved by a document, because a save would add 0xF0001, the very
  // parameter that has to be absent here.
  ASSERT_TRUE(qvx::WriteEncodedFile(bare, ZelmorFileFormat::ParameterUpdateFile(),
                                    wxT("<Device type=\"ZelmorParameterUpdate\"><parameterlist/></Device>"))
                  .IsOk());
  app.level = 2;
  zelmorDownloadDocument doc;
  ASSERT_TRUE(doc.OnOpenDocument(bare));
  EXPECT_EQ(doc.GetDocumentAccessLevel(), 3);
  // The level of 3 assumed for such a file is above the application's 2, so a missing entry
  // restricts saving and does not open it up.
  EXPECT_FALSE(doc.IsSaveAllowed());
}

}  // namespace
