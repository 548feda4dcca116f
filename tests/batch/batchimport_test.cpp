// The order import as a real program run: three tables into a device
// parameter file and a parameter-update file, read back here; a value that
// is no number writes nothing; without the service access code the import
// is skipped and says why.

#include <gtest/gtest.h>

#include <fstream>

#include "batchprocess.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametertemplates.h"
#include "model/zelmorparametervector.h"
#include "qvx/files/qvxencodedfile.h"

namespace pkey = qvx::pkey;

namespace {

using batchtest::ProgramRun;
using batchtest::ReadFile;
using batchtest::SplitLines;

// StoreServiceCode puts only a hash of this into the configuration, while the tests pass the text
// itself as the -i= argument. Both must come from this one constant for the import to be allowed.
const wxString kCode = wxT("Hv3kQ9zR2mW7pL5x");

// Written in binary so that "\r\n" and the zero bytes of UTF-16 reach the disk unchanged. The
// stream is a temporary, closed at the end of the statement, so the file is complete before the
// program starts.
void WriteTable(const ProgramRun& run, const wxString& name, const std::string& text) {
  std::ofstream(run.WorkFile(name).utf8_string(), std::ios::binary) << text;
}

// Only the application table varies between tests. The power and HMI tables are found by the
// program from the application table's name, so the three names must share the start "R5_0815_".
void WriteTables(const ProgramRun& run, const std::string& application) {
  WriteTable(run, wxT("R5_0815_Appl.csv"), application);
  // Index 1 is in the application table too: its row there wins. Index 257
  // comes first whatever its place.
  WriteTable(run, wxT("R5_0815_Power.csv"),
             "1;1;0;2;0;0;11;Max;Max power;Hz;5;400;99;99\r\n"
             "7;1;0;2;0;0;12;Current;Current;A;0;10;2,5;3,5\r\n"
             "257;31;0;4;0;0;0;PS 0815;Parameter set;;0;0;0;0\r\n");
  // UTF-16 with its byte-order mark; 31 and 32 are not imported.
  const std::string hmi = "5;1;0;2;0;0;0;Lang;Lang;;0;FFh;1Ah;7\n31;1;0;2;0;0;0;x;x;;0;0;0;0\n";
  std::string utf16 = "\xff\xfe";
  // Widens each character by a zero high byte, low byte first as the mark announces. This holds
  // only while the text is plain ASCII.
  for (char c : hmi) {
    utf16 += c;
    utf16 += '\0';
  }
  WriteTable(run, wxT("R5_0815_HMI.csv"), utf16);
}

const std::string kApplication =
    "0;1;0;2;0;0;10;Min. Frequenz;Min. frequency;Hz;0;400;1,5;2,5\r\n"
    "\r\n"
    "1;1;0;3;0;0;11;Max. Frequenz;Max. frequency;Hz;5;400;60;50\r\n"
    "40;7;0;2;0;0;1;IP Adresse;IP address;ipv4;1;2;3232235777;3232235778\r\n";

// The kind must match the file's format. The vector needs its templates set before the call, and
// the root is read only after a load that succeeded.
bool Load(const wxString& path, const FileKind& kind, ZelmorParameterObjectVector& vector) {
  qvx::EncodedXMLFile file(kind);
  return file.Load(path).IsOk() && vector.ReadFromXML(file.GetRoot());
}

TEST(BatchImportTest, TablesBecomeTheDeviceAndTheUpdateFile) {
  ProgramRun run;
  run.StoreServiceCode(kCode);
  WriteTables(run, kApplication);
  // The import runs alone: the reset would need a drive.
  EXPECT_EQ(run.Run("-b -q -r -i=" + kCode.utf8_string() + " -c=R5_0815_Appl.csv"), 0) << run.Printed() << run.Log();
  const std::string log = run.Log();
  EXPECT_EQ(log.find(kCode.utf8_string()), std::string::npos);
  // -r was given, yet no reset may appear in the log.
  EXPECT_EQ(log.find("Reset error"), std::string::npos) << log;
  EXPECT_NE(log.find("Save file: 'R5_0815_Appl.csv'"), std::string::npos) << log;
  EXPECT_EQ(SplitLines(log).back(), "Return (0)");

  // Declared before the vectors that keep a pointer to it, so it is destroyed after them.
  ZelmorParameterTemplates templates;
  ZelmorParameterObjectVector device;
  device.SetTemplates(&templates);
  ASSERT_TRUE(Load(run.WorkFile(wxT("R5_0815.defaultr5")), ZelmorFileFormat::ParameterFile(), device));
  EXPECT_EQ(ReadFile(run.WorkFile(wxT("R5_0815.defaultr5"))).substr(0, 11), "qvXDPV1*TZ*");
  // No table holds this text: it is the part of the file name before the first underscore.
  EXPECT_EQ(device.GetString(0x5000C, pkey::kValue, wxString()), wxT("R5"));
  // Rows of the application and power tables land at 0x20000 plus their index, HMI rows at 0xE0000
  // plus theirs. Index 40 is thus 0x20028, and index 257 is 0x20101.
  EXPECT_DOUBLE_EQ(device.GetDouble(0x20000, pkey::kValue, -1), 2.5);
  EXPECT_DOUBLE_EQ(device.GetDouble(0x20000, pkey::kValue2, -1), 1.5);
  // The power table has write level 2 and value 99 for index 1, so 3 and 50 can only come from the
  // application table.
  EXPECT_EQ(device.GetLong(0x20001, pkey::kPwlWr, -1), 3);
  EXPECT_DOUBLE_EQ(device.GetDouble(0x20001, pkey::kValue, -1), 50);
  EXPECT_DOUBLE_EQ(device.GetDouble(0x20007, pkey::kValue, -1), 3.5);
  // The row gives limits 1 and 2, but the unit "ipv4" replaces them with the full 32-bit range.
  EXPECT_DOUBLE_EQ(device.GetDouble(0x20028, pkey::kLimitHi, -1), 4294967295.0);
  EXPECT_DOUBLE_EQ(device.GetDouble(0x20028, pkey::kLimitLo, -1), 0);
  EXPECT_DOUBLE_EQ(device.GetDouble(0x20028, pkey::kValue, -1), 3232235778.0);
  EXPECT_EQ(device.GetString(0x20101, pkey::kDefName, wxString()), wxT("PS 0815"));
  EXPECT_EQ(device.GetULong(0xE0005, pkey::kMmiLimitHi, 0), 0xFFu);
  EXPECT_EQ(device.GetULong(0xE0005, pkey::kMmiValueDef, 0), 0x1Au);
  // 0x1F is index 31, one of the two HMI rows that are left out.
  EXPECT_FALSE(device.HasObject(0xE001F));

  ZelmorParameterObjectVector update;
  update.SetTemplates(&templates);
  ASSERT_TRUE(Load(run.WorkFile(wxT("R5_0815.zeldownload")), ZelmorFileFormat::ParameterUpdateFile(), update));
  EXPECT_DOUBLE_EQ(update.GetDouble(0x20000, pkey::kValue, -1), 2.5);
}

TEST(BatchImportTest, AValueThatIsNoNumberWritesNothing) {
  ProgramRun run;
  run.StoreServiceCode(kCode);
  // The value ends in the letter O, not a zero. The good rows before it must not be written
  // either: one bad row stops both files.
  WriteTables(run, kApplication + "9;1;0;2;0;0;1;Bad;Bad;s;0;10;1;1O\r\n");
  EXPECT_EQ(run.Run("-b -q -i=" + kCode.utf8_string() + " -c=R5_0815_Appl.csv"), 1) << run.Printed();
  EXPECT_FALSE(wxFileExists(run.WorkFile(wxT("R5_0815.defaultr5"))));
  EXPECT_FALSE(wxFileExists(run.WorkFile(wxT("R5_0815.zeldownload"))));
  const std::string log = run.Log();
  EXPECT_NE(log.find("line 5: '1O' is not a number."), std::string::npos) << log;
  EXPECT_EQ(SplitLines(log).back(), "Return (1)");
}

// The second case differs from the stored code only in the case of its last letter, so the
// comparison must be exact. In both cases the argument is taken as an ordinary interface name, and
// the log file is named after it in upper case.
TEST(BatchImportTest, WithoutTheServiceAccessCodeTheImportIsSkipped) {
  const struct {
    const char* arguments;
    const char* log;
  } cases[] = {
      {"-b -q -i=COM7 -c=R5_0815_Appl.csv", "Log-COM7.txt"},
      {"-b -q -i=Hv3kQ9zR2mW7pL5X -c=R5_0815_Appl.csv", "Log-HV3KQ9ZR2MW7PL5X.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // A fresh run for each case gives it its own folders, so no file or log of the case before can
    // satisfy a check.
    ProgramRun run;
    run.StoreServiceCode(kCode);
    WriteTables(run, kApplication);
    EXPECT_EQ(run.Run(c.arguments), 1) << run.Printed();
    EXPECT_FALSE(wxFileExists(run.WorkFile(wxT("R5_0815.defaultr5"))));
    EXPECT_FALSE(wxFileExists(run.WorkFile(wxT("R5_0815.zeldownload"))));
    const std::string log = ReadFile(run.WorkFile(c.log));
    EXPECT_NE(log.find("Order import skipped"), std::string::npos) << log;
    EXPECT_EQ(SplitLines(log).back(), "Return (1)");
  }
}

}  // namespace
