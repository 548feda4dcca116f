// Batch downloads for the second device family as real program runs: a
// "*TQ*" file saved from a drive of our drive-support library is written to
// such a drive (the library's write log, kept by the program's process,
// shows the values), and files of the other family or of the other drive
// kind are refused with their reason and exit code 1.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/ffile.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "batchprocess.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxrestext.h"
#include "quendal/quendaldevicedocument.h"
#include "quendal/quendalrequests.h"

namespace {

using batchtest::ProgramRun;
using batchtest::ReadFile;
using batchtest::SplitLines;

// The kind-2 drive at bus 1 and the kind-1 drive at bus 2 of any port (the
// library's drives without a configuration).
const char kKind2Drive[] = "serial.drivesupport:COM7[1]";
const char kKind1Drive[] = "serial.drivesupport:COM7[2]";

// "Digital input function" of the kind-2 drive: a plain number, 13 on a
// fresh drive, written at level 2 whatever the drive's parameter sets.
constexpr uint32_t kChanged = 0x2000D;
constexpr int kChangedValue = 123;

bool PumpUntil(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The drive's parameters and write levels read in this process and saved
// as the family's file, with one value changed in the file only.
::testing::AssertionResult SaveFromDrive(const wxString& path) {
  const wxString resources = qvx::ResText::GetResourcesDir();
  qvx::ResText::SetResourcesDir(wxT(QV_SOURCE_ROOT "/resources"));
  QuendalDeviceDocument document;
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  if (!document.OnOpenDocument(wxString::FromUTF8(kKind2Drive))) {
    result = ::testing::AssertionFailure() << "no connection";
  } else if (!PumpUntil([&] { return document.GetState() == InverterDocument::kStateComplete; }, 60000)) {
    result = ::testing::AssertionFailure() << "not read whole, state " << document.GetState();
  } else if (!QuendalRequestReadParameterList(document.GetQuendalThread(), nullptr) ||
             !PumpUntil([&] { return document.GetParameterPropertyInt(kChanged, qvx::pkey::kPwlWr, 10) == 2; },
                        20000)) {
    // The program reads the drive's parameter list, which sets the write levels, before its values.
    result = ::testing::AssertionFailure() << "no write levels";
  } else {
    document.GetParameterVector()->SetProperty(kChanged, qvx::pkey::kValue, qv::TypedValue(double{kChangedValue}),
                                               qvx::kSetConvert, nullptr);
    if (!document.OnSaveDocument(path)) result = ::testing::AssertionFailure() << "not saved";
  }
  qvx::ResText::SetResourcesDir(resources);
  return result;
}

// One single-parameter write the library logged.
struct Write {
  std::string port;
  int bus = 0;
  int part1 = 0;
  int part2 = 0;
  unsigned value = 0;
  int status = -1;
};

std::vector<Write> ReadWrites(const wxString& path) {
  std::vector<Write> writes;
  for (const std::string& line : SplitLines(ReadFile(path))) {
    std::istringstream in(line);
    Write w;
    in >> w.port >> w.bus >> w.part1 >> w.part2 >> w.value >> w.status;
    writes.push_back(w);
  }
  return writes;
}

// Without the toolkit's error for a file that is not there (its log would
// open a window at the next idle time).
void RemoveIfThere(const wxString& path) {
  if (wxFileExists(path)) wxRemoveFile(path);
}

int LineOf(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

class BatchSecondFamilyTest : public ::testing::Test {
 protected:
  // The run with the library's write log; its exit code.
  int Download(const std::string& interface, const std::string& file) {
    return run.Run("-b -q '-i=" + interface + "' -d " + file, std::string(),
                   "QV_DRIVESUPPORT_WRITE_LOG='" + writeLog.utf8_string() + "'");
  }
  ProgramRun run;
  const wxString writeLog = run.WorkFile(wxT("writes.txt"));
};

TEST_F(BatchSecondFamilyTest, AFileSavedFromADriveIsWrittenToADriveOfItsKind) {
  ASSERT_TRUE(SaveFromDrive(run.WorkFile(wxT("drive.zelq"))));
  ASSERT_EQ(ReadFile(run.WorkFile(wxT("drive.zelq"))).substr(0, 11), "qvXDPV1*TQ*");

  EXPECT_EQ(Download(kKind2Drive, "drive.zelq"), 0) << run.Printed() << run.Log();
  const std::vector<std::string> lines = run.LogLines();
  EXPECT_GE(LineOf(lines, "File download: 'drive.zelq'"), 0) << run.Log();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Return (0)") << run.Log();

  // The drive took every value it was sent, the changed one among them, and
  // never the values that decide its parameter sets (14 and 37).
  const std::vector<Write> writes = ReadWrites(writeLog);
  EXPECT_GT(writes.size(), 5u) << ReadFile(writeLog);
  bool changed = false;
  for (const Write& w : writes) {
    EXPECT_EQ(w.port, "COM7");
    EXPECT_EQ(w.bus, 1);
    EXPECT_EQ(w.status, 0) << "parameter " << w.part1;
    EXPECT_TRUE(w.part1 != 14 && w.part1 != 37) << w.part1;
    changed = changed || (w.part1 == static_cast<int>(kChanged & 0xFFFF) && w.value == kChangedValue);
  }
  EXPECT_TRUE(changed) << ReadFile(writeLog);
}

TEST_F(BatchSecondFamilyTest, AFileOfTheOtherFamilyOrDriveKindIsRefused) {
  // The family is told by the file's tag, before anything is read or connected.
  wxFFile(run.WorkFile(wxT("main.zel")), wxT("wb")).Write("qvXDPV1*TZ*PK", 13);
  ASSERT_TRUE(SaveFromDrive(run.WorkFile(wxT("kind2.zelq"))));
  const struct {
    const char* interface;
    const char* file;
    const char* reason;
  } cases[] = {
      {kKind2Drive, "main.zel", "'main.zel' is a parameter file of the main device family"},
      {"COM9", "kind2.zelq", "'kind2.zelq' is a parameter file of the second device family"},
      // The drive of the other kind answers with its drive id (0x1002).
      {kKind1Drive, "kind2.zelq", "E414 Invalid device! [4098]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    RemoveIfThere(writeLog);
    EXPECT_EQ(Download(c.interface, c.file), 1) << run.Printed() << run.Log();
    const std::vector<std::string> lines = run.LogLines();
    EXPECT_GT(LineOf(lines, c.reason), LineOf(lines, std::string("File download: '") + c.file + "'")) << run.Log();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Return (1)") << run.Log();
    EXPECT_TRUE(ReadWrites(writeLog).empty()) << ReadFile(writeLog);
    for (const wxChar* log : {wxT("Log-COM7_1_.txt"), wxT("Log-COM7_2_.txt"), wxT("Log-COM9.txt")}) {
      RemoveIfThere(run.WorkFile(log));
    }
  }
}

}  // namespace
