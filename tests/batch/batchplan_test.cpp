// The batch run's decisions as tables: the update option, the order of the
// downloads, the export targets, the order import's file names and rows.

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <fstream>
#include <iterator>

#include "app/batch/batchimport.h"
#include "app/batch/batchplan.h"
#include "batchprocess.h"
#include "model/parameterkeys.h"

namespace pkey = qvx::pkey;

namespace {

using app::batch::DownloadKind;
using app::batch::ExportTarget;
using app::batch::ImportTable;

// Text without a semicolon is a file name alone. With one, everything after the first belongs to
// the file, so "1.2;a;b.rec" gives version "1.2" and file "a;b.rec". Either part may come out
// empty.
TEST(BatchPlanTest, UpdateOptionSplitsAtTheFirstSemicolon) {
  const struct {
    const char* text;
    const char* version;
    const char* file;
  } cases[] = {
      {"fw.rec", "", "fw.rec"},
      {"1.2;fw.rec", "1.2", "fw.rec"},
      {"1.2;a;b.rec", "1.2", "a;b.rec"},
      {";fw.rec", "", "fw.rec"},
      {"1.2;", "1.2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const app::batch::FirmwareOption option = app::batch::SplitFirmwareOption(c.text);
    EXPECT_EQ(option.version, c.version);
    EXPECT_EQ(option.file, c.file);
  }
}

// The rows of the table set the order, and files of one row keep their order from the command
// line. Extensions match in any case.
TEST(BatchPlanTest, DownloadsRunFirmwareFirstThenUpdateDeviceAndMotorFiles) {
  wxArrayString files;
  for (const wxChar* f : {wxT("x.zel"), wxT("y.REC"), wxT("m.zelmot"), wxT("z.zeldownload"), wxT("t.txt"), wxT("a.Zel"),
                          wxT("noextension")}) {
    files.push_back(f);
  }
  std::vector<size_t> unhandled;
  const auto steps = app::batch::PlanDownloads(files, app::batch::DownloadRows(), &unhandled);
  // Each pair is a file's position in the list above and its kind. y.REC at 1 comes first, then
  // z.zeldownload at 3, then the device files at 0 and 5, and the motor file at 2 last.
  const std::vector<std::pair<size_t, DownloadKind>> expected = {
      {1, DownloadKind::kFirmware},   {3, DownloadKind::kParameters}, {0, DownloadKind::kParameters},
      {5, DownloadKind::kParameters}, {2, DownloadKind::kParameters},
  };
  // The loop below indexes both lists, so a differing length has to end the test here.
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].file, expected[i].first) << i;
    EXPECT_EQ(steps[i].kind, expected[i].second) << i;
  }
  // t.txt and the name without an extension match no row and are reported by position. The
  // parentheses keep the macro from splitting the braces at the comma.
  EXPECT_EQ(unhandled, (std::vector<size_t>{4, 6}));
}

// Each row is matched against the files by itself and a file already planned is not taken out, so
// two rows that differ only in case give two steps for one file.
TEST(BatchPlanTest, AFileMatchingTwoRowsRunsTwice) {
  const std::vector<app::batch::DownloadRow> rows = {{DownloadKind::kParameters, wxT("zel")},
                                                     {DownloadKind::kParameters, wxT("ZEL")}};
  std::vector<size_t> unhandled;
  const auto steps = app::batch::PlanDownloads(wxArrayString(1, wxT("a.zel")), rows, &unhandled);
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_TRUE(unhandled.empty());
}

// A known prefix decides before the extension does, so "::x.csv" is still an XML export. Prefixes
// are case-sensitive: ":D:" is not one, and the whole text stays as the path of a device file. The
// extension ".csv" matches in any case but needs its dot.
TEST(BatchPlanTest, ExportTextChoosesTheExport) {
  const struct {
    const char* text;
    ExportTarget target;
    const char* path;
  } cases[] = {
      {"::all.xml", ExportTarget::kXmlAll, "all.xml"},
      {":#:par.xml", ExportTarget::kXmlParameters, "par.xml"},
      {":d:upd.zeldownload", ExportTarget::kUpdateFile, "upd.zeldownload"},
      {"out.csv", ExportTarget::kCsv, "out.csv"},
      {"OUT.CSV", ExportTarget::kCsv, "OUT.CSV"},
      {"::x.csv", ExportTarget::kXmlAll, "x.csv"},
      {"dev.zel", ExportTarget::kDeviceFile, "dev.zel"},
      {"csv", ExportTarget::kDeviceFile, "csv"},
      {":D:upd.zeldownload", ExportTarget::kDeviceFile, ":D:upd.zeldownload"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    wxString path;
    EXPECT_EQ(app::batch::ClassifyExport(c.text, &path), c.target);
    EXPECT_EQ(path, c.path);
  }
}

// With a document thread, the document's family decides and the address is ignored. Without one,
// the address decides and the document's family is ignored: "serial.drivesupport" leads to the
// second family, the "spf" addresses to the main one. With neither a thread nor an address, the
// user has to be asked.
TEST(BatchPlanTest, ADownloadWritesThroughTheDocumentElseToTheAddressesFamily) {
  using app::batch::DownloadTarget;
  const struct {
    bool thread;
    bool secondFamilyDocument;
    const wchar_t* address;
    DownloadTarget target;
  } cases[] = {
      {true, true, L"serial.spf:COM9", DownloadTarget::kSecondFamily},  // the document's thread wins
      {true, false, L"serial.drivesupport:COM5[1]", DownloadTarget::kMainFamily},
      {false, true, L"serial.drivesupport:COM5[1]", DownloadTarget::kSecondFamily},
      {false, false, L"serial.spf:COM9", DownloadTarget::kMainFamily},
      {false, false, L"simulator.spf:1", DownloadTarget::kMainFamily},
      {false, true, L"", DownloadTarget::kAsked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wxString(c.address));
    EXPECT_EQ(app::batch::ClassifyDownloadTarget(c.thread, c.secondFamilyDocument, c.address), c.target);
  }
}

TEST(BatchPlanTest, ImportNamesFollowTheApplicationTable) {
  batchtest::ScratchFolder folder;
  // The working directory belongs to the whole process, so it is put back before the checks for
  // the sake of later tests.
  const wxString cwd = wxGetCwd();
  ASSERT_TRUE(wxSetWorkingDirectory(folder.Path()));
  app::batch::ImportNames names;
  ASSERT_TRUE(app::batch::DeriveImportNames(wxT("sub/../R5X_0815_Appl.csv"), wxT("zeldownload"), &names));
  wxSetWorkingDirectory(cwd);
  // The full path of a directory name ends with a separator, so the file names can be appended
  // directly.
  const wxString dir = wxFileName::DirName(folder.Path()).GetFullPath();
  EXPECT_EQ(names.application, dir + wxT("R5X_0815_Appl.csv"));
  EXPECT_EQ(names.power, dir + wxT("R5X_0815_Power.csv"));
  EXPECT_EQ(names.hmi, dir + wxT("R5X_0815_HMI.csv"));
  EXPECT_EQ(names.updateFile, dir + wxT("R5X_0815.zeldownload"));
  // The extension is "default" followed by the device type in lower case, while deviceType itself
  // keeps its capitals.
  EXPECT_EQ(names.deviceFile, dir + wxT("R5X_0815.defaultr5x"));
  EXPECT_EQ(names.deviceType, wxT("R5X"));
  // The ending "_Appl.csv" must match in exact case, and "Appl.csv" fails because nothing stands
  // before it to name the device and the other files.
  for (const char* bad : {"R5_0815_appl.csv", "R5_0815_Appl.CSV", "R5_0815.csv", "Appl.csv"}) {
    EXPECT_FALSE(app::batch::DeriveImportNames(bad, wxT("zeldownload"), &names)) << bad;
  }
}

// The typed value of a property of a parsed row.
const qv::TypedValue* Find(const app::batch::ImportRow& row, const wxString& key) {
  // The result points into the row, so it is valid only until the row is parsed again or
  // destroyed.
  for (const auto& [k, v] : row.properties) {
    if (k == key) return &v;
  }
  // Null for a missing key lets a test check that a table does not set a property.
  return nullptr;
}

TEST(BatchImportRowTest, ColumnsAreReadByTableAndRow) {
  app::batch::ImportRow row;
  wxString bad;
  ASSERT_TRUE(app::batch::ParseImportRow(wxT(" 70001;3;1;2;0;0;7;A very long default name;usr;Hz;0,5;50;1,25;2.5"),
                                         ImportTable::kApplication, &row, &bad));
  // Only the low 16 bits of the index are kept: 70001 - 65536 = 4465. The blank in front of the
  // number does no harm.
  EXPECT_EQ(row.index, 70001u & 0xFFFF);
  // Fourteen columns, of which the first is the index and not a property.
  ASSERT_EQ(row.properties.size(), 13u);
  EXPECT_EQ(Find(row, pkey::kGroup)->GetType(), qv::TypedValue::kLong);
  EXPECT_EQ(Find(row, pkey::kGroupIndex)->GetLong(0), 7);
  // Names are cut to 16 characters, blanks included.
  EXPECT_EQ(wxString(Find(row, pkey::kDefName)->ToString()), wxT("A very long defa"));
  EXPECT_EQ(Find(row, pkey::kLimitLo)->GetType(), qv::TypedValue::kDouble);
  EXPECT_DOUBLE_EQ(Find(row, pkey::kLimitLo)->GetDouble(0), 0.5);
  // The second value stands before the value in the row. A decimal comma and a decimal point are
  // both accepted, even within one row.
  EXPECT_DOUBLE_EQ(Find(row, pkey::kValue2)->GetDouble(0), 1.25);
  EXPECT_DOUBLE_EQ(Find(row, pkey::kValue)->GetDouble(0), 2.5);

  // An address parameter spans 32 bits whatever its limits say.
  ASSERT_TRUE(app::batch::ParseImportRow(wxT("40;1;1;1;0;0;0;IP;;ipv4;5;6;3232235777;3232235778"),
                                         ImportTable::kApplication, &row, &bad));
  EXPECT_DOUBLE_EQ(Find(row, pkey::kLimitLo)->GetDouble(-1), 0.0);
  EXPECT_DOUBLE_EQ(Find(row, pkey::kLimitHi)->GetDouble(-1), 4294967295.0);
  EXPECT_DOUBLE_EQ(Find(row, pkey::kValue)->GetDouble(-1), 3232235778.0);
  // A text column ends at a NUL character, as the parameter's text does: the
  // unit kept is "ipv4", and so the row is an address parameter's.
  const wchar_t withNul[] = L"40;1;1;1;0;0;0;IP;;ipv4\0 40;5;6;1;2";
  // The length is passed because a plain pointer would end the text at the inner NUL. The -1 drops
  // only the literal's own terminator.
  ASSERT_TRUE(app::batch::ParseImportRow(wxString(withNul, std::size(withNul) - 1), ImportTable::kApplication, &row,
                                         &bad));
  EXPECT_EQ(wxString(Find(row, pkey::kUnit)->ToString()), wxT("ipv4"));
  EXPECT_DOUBLE_EQ(Find(row, pkey::kLimitLo)->GetDouble(-1), 0.0);
  EXPECT_DOUBLE_EQ(Find(row, pkey::kLimitHi)->GetDouble(-1), 4294967295.0);

  // The HMI table: "h" marks a hexadecimal number; any other text reads as a
  // number at its start, never failing.
  ASSERT_TRUE(app::batch::ParseImportRow(wxT("5;1;1;1;0;0;0;M;;;-3;7FH;ffh;abc"), ImportTable::kHmi, &row, &bad));
  EXPECT_EQ(Find(row, pkey::kMmiLimitLo)->GetLong(0), -3);
  // The "h" may be in either case and changes the stored type as well: hexadecimal numbers are
  // unsigned, plain ones such as -3 signed.
  EXPECT_EQ(Find(row, pkey::kMmiLimitHi)->GetType(), qv::TypedValue::kULong);
  EXPECT_EQ(Find(row, pkey::kMmiLimitHi)->GetULong(0), 0x7Fu);
  EXPECT_EQ(Find(row, pkey::kMmiValueDef)->GetULong(0), 0xFFu);
  // The fallback is -1, so the 0 shows that "abc" was stored as a number and not merely left
  // unconverted.
  EXPECT_EQ(Find(row, pkey::kMmiValue)->GetLong(-1), 0);
  // HMI limits have keys of their own. The same row object held kLimitLo after the parses above,
  // so each parse must also discard the properties of the one before.
  EXPECT_EQ(Find(row, pkey::kLimitLo), nullptr);

  // Decimal columns: the leading number, clamped to 32 bits.
  ASSERT_TRUE(app::batch::ParseImportRow(wxT("1;99999999999;-99999999999;x;;;;;;;1;2;3;4"), ImportTable::kPower, &row,
                                         &bad));
  EXPECT_EQ(Find(row, pkey::kGroup)->GetLong(0), INT32_MAX);
  EXPECT_EQ(Find(row, pkey::kPwlRd)->GetLong(0), INT32_MIN);
  EXPECT_EQ(Find(row, pkey::kPwlWr)->GetLong(-1), 0);
}

// A null `bad` marks a row that must parse; otherwise it is the text to be reported. Missing and
// empty number fields both report an empty text. An address row takes no decimal comma, even in
// limits that would be replaced anyway, and the HMI table accepts any text as a number.
TEST(BatchImportRowTest, ValuesThatAreNoNumbersFailTheRow) {
  const struct {
    const char* line;
    ImportTable table;
    const char* bad;
  } cases[] = {
      {"1;1;1;1;0;0;0;a;b;c;1;2;3;4x", ImportTable::kApplication, "4x"},
      {"1;1;1;1;0;0;0;a;b;c;1;2;3", ImportTable::kApplication, ""},
      {"   ", ImportTable::kApplication, ""},
      {"1;1;1;1;0;0;0;a;b;c;1;2;3;4;", ImportTable::kPower, nullptr},  // a trailing ";" adds no field
      {"1;1;1;1;0;0;0;a;b;c;;2;3;4", ImportTable::kPower, ""},
      // The parameter set's row is read in the program's locale: "C" here.
      {"257;1;1;1;0;0;0;a;b;c;1,5;2;3;4", ImportTable::kPower, "1,5"},
      {"257;1;1;1;0;0;0;a;b;c;1.5;2;3;4", ImportTable::kPower, nullptr},
      {"1;1;1;1;0;0;0;a;b;ipv4;1,5;2;3;4", ImportTable::kApplication, "1,5"},
      {"1;1;1;1;0;0;0;a;b;c;x;;;", ImportTable::kHmi, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    app::batch::ImportRow row;
    // Starts as a text no case expects, so an expected empty text proves that the parser set it.
    wxString bad = wxT("-");
    EXPECT_EQ(app::batch::ParseImportRow(c.line, c.table, &row, &bad), c.bad == nullptr);
    if (c.bad != nullptr) {
      EXPECT_EQ(bad, c.bad);
    }
  }
}

// The bytes of a literal, inner zero bytes included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  // The length is given because a constructor from a plain pointer would stop at the first zero
  // byte, which in the UTF-16 case is the second byte of the first character. N counts the
  // terminator, hence the -1.
  return std::string(literal, N - 1);
}

// All four files hold the same five lines, ended by "\r\n", "\n", a lone "\r" or the end of the
// file. The byte 0xE4 before ";" is not valid UTF-8, which is what tells the last file from the
// first.
TEST(BatchImportRowTest, TablesAreReadInTheirEncodingWithAnyLineEnd) {
  batchtest::ScratchFolder folder;
  // Some literals are split in two so that a following character is not drawn into the escape: "a"
  // is itself a hexadecimal digit, and "\0" followed by "1" would be read as one octal escape.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf8", Bytes("a\xc3\xa4;1\r\n\r\nb\nc\rd")},
      {"bom8", Bytes("\xef\xbb\xbf" "a\xc3\xa4;1\r\n\r\nb\nc\rd")},
      {"utf16", Bytes("\xff\xfe" "a\0\xe4\0;\0" "1\0\r\0\n\0\r\0\n\0b\0\n\0c\0\r\0d\0")},
      {"latin1", Bytes("a\xe4;1\r\n\r\nb\nc\rd")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const wxString path = folder.File(c.name);
    std::ofstream(path.utf8_string(), std::ios::binary) << c.bytes;
    const auto lines = app::batch::ReadImportLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].second, wxString::FromUTF8("a\xc3\xa4;1"));
    // Empty lines are dropped but still counted, so "b" keeps number 3, counted from 1, and
    // messages name the line as an editor shows it.
    EXPECT_EQ(lines[1].first, 3u);
    EXPECT_EQ(lines[1].second, wxT("b"));
    EXPECT_EQ(lines[3].second, wxT("d"));
  }
  // A file that cannot be read gives the same empty list as one without rows; the caller cannot
  // tell them apart from the result.
  EXPECT_TRUE(app::batch::ReadImportLines(folder.File(wxT("missing"))).empty());
}

}  // namespace
