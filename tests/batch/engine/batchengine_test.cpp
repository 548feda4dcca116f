// The batch run's engine alone, without a main window: a plain frame lends
// it a parent, the application's services carry the batch switch and the
// interface option, and the drive emulator on a pseudo-terminal mapped as
// COM9 is the drive. What the run logs, what it writes and its exit code.
// The log is the process's: a run here leaves lines that a test of a
// window's run would find, so these tests have a process of their own.

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/startup/accesslevel.h"
#include "app/startup/applicationservices.h"
#include "app/batch/batchplan.h"
#include "app/batch/batchrun.h"
#include "app/batch/batchsteps.h"
#include "app/startup/commandline.h"
#include "app/startup/programfiles.h"
#include "app/startup/windowfactories.h"
#include "documents/emulateddrive.h"
#include "parameters/parameterswindows.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"
#include "support/emulatorwritelog.h"

namespace {

using app::batch::BatchRun;
using app::batch::kStepOk;

// A flash that ends at once with the given end code.
class FlashDialog : public wxDialog {
 public:
  FlashDialog(wxWindow* parent, int result) : wxDialog(parent, wxID_ANY, wxT("update")), result_(result) {}
  int ShowModal() override { return result_; }

 private:
  int result_;
};

class BatchEngineTest : public testing::Test {
 protected:
  BatchEngineTest() {
    char path[] = "/tmp/batchengineXXXXXX";
    folder_ = mkdtemp(path) ? path : "/tmp";
    delete wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, File(wxT("settings.conf")),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
    app::SetProgramFolder(wxString::FromUTF8(QV_SOURCE_ROOT));
    app::AccessLevels::Reset();
    app::ResetWindowFactories();
    RegisterParametersWindows(app::GetWindowFactories());
    window_ = new wxFrame(nullptr, wxID_ANY, wxT("batch"));
    window_->Show();
  }

  ~BatchEngineTest() override {
    window_->Destroy();
    wxTheApp->ProcessPendingEvents();
    app::ResetWindowFactories();
    app::AccessLevels::Reset();
    app::SetProgramFolder(wxString());
    qvx::ResText::SetResourcesDir(wxString());
    delete wxConfigBase::Set(nullptr);
    std::system(("rm -rf '" + folder_.utf8_string() + "'").c_str());
  }

  wxString File(const wxString& name) const { return folder_ + wxT("/") + name; }

  // Runs the job (or, with a null job, a single step in `step`) with the
  // switches and interface option of a command line; quiet, so that no box
  // waits. The log lines the run added go to *lines.
  int Execute(const app::BatchJob* job, bool batchMode, const wxString& interface,
              std::vector<wxString>* lines = nullptr, const std::function<int(BatchRun&)>& step = {}) {
    app::CommandLine line;
    line.batchMode = batchMode;
    line.quiet = true;
    line.interfaceOption = interface;
    app::ApplicationServices services(line);
    services.Install();
    const size_t before = qvx::Log::GetLines().size();
    BatchRun run(window_, [] { return nullptr; }, job);
    const int result = step ? step(run) : run.Execute();
    services.Uninstall();
    const wxArrayString all = qvx::Log::GetLines();
    if (lines != nullptr) lines->assign(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    return result;
  }

  // The position of the first line that contains the text, or -1.
  static int LineOf(const std::vector<wxString>& lines, const wxString& text) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].Contains(text)) return static_cast<int>(i);
    }
    return -1;
  }

  static std::string Joined(const std::vector<wxString>& lines) {
    std::string text;
    for (const wxString& line : lines) text += line.utf8_string() + "\n";
    return text;
  }

  wxFrame* window_ = nullptr;

 private:
  wxString folder_;
};

// The exit code and where the run stops: with the batch switch the first
// failed step ends it, logged as that step; without it every step runs and
// the exit code stays 0. A job that cannot run fails before any step.
TEST_F(BatchEngineTest, TheBatchSwitchEndsTheRunAtItsFirstFailureWithExitCodeOne) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kPty));
  const wxString interface = wxT("COM9|1000000");
  app::BatchJob job;
  job.exportFile = File(wxT("sub/dir/x.csv"));
  job.eolFile = File(wxT("eol.txt"));
  const wxString exportLine = wxT("Save file: '") + job.exportFile + wxT("'");
  const wxString eolLine = wxT("Save EOL file: '") + job.eolFile + wxT("'");

  std::vector<wxString> lines;
  EXPECT_EQ(Execute(&job, true, interface, &lines), 1);
  EXPECT_EQ(LineOf(lines, wxT("Switch to batch mode")), 0) << Joined(lines);
  const int failed = LineOf(lines, wxT("Batch step failed: ") + exportLine);
  EXPECT_GT(failed, LineOf(lines, exportLine)) << Joined(lines);
  EXPECT_GT(LineOf(lines, wxT("E10202 Unable to create file")), LineOf(lines, exportLine)) << Joined(lines);
  EXPECT_LT(LineOf(lines, eolLine), 0) << Joined(lines);
  EXPECT_FALSE(wxFileExists(job.eolFile));

  // Attended: the failed export does not stop the end-of-line file.
  EXPECT_EQ(Execute(&job, false, interface, &lines), 0);
  EXPECT_LT(LineOf(lines, wxT("Switch to batch mode")), 0) << Joined(lines);
  EXPECT_LT(LineOf(lines, wxT("Batch step failed")), 0) << Joined(lines);
  EXPECT_GT(LineOf(lines, eolLine), LineOf(lines, exportLine)) << Joined(lines);
  wxFFile eol(job.eolFile, wxT("rb"));
  wxString text;
  ASSERT_TRUE(eol.IsOpened() && eol.ReadAll(&text));
  EXPECT_TRUE(text.StartsWith(wxT("DATETIME\t"))) << text;

  struct Case {
    const app::BatchJob* job;
    wxString interface;
    const char* message;
  };
  for (const Case& c : {Case{&job, wxString(), "E130 Interface argument /i=? is missing!"},
                        Case{nullptr, interface, "E131 Batch mode without anything to do!"}}) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Execute(c.job, true, c.interface, &lines), 1);
    EXPECT_EQ(LineOf(lines, wxString::FromUTF8(c.message)), 1) << Joined(lines);
    EXPECT_LT(LineOf(lines, wxT("Save file")), 0) << Joined(lines);
  }
}

// The firmware step: a drive that runs the asked version is left alone;
// inside a job a flash is followed by the update file of the same name,
// and the job's download of that very file does not write it again.
TEST_F(BatchEngineTest, AFlashInAJobWritesItsUpdateFileOnce) {
  doctest::Drive drive;
  const wxString writes = File(wxT("writes.txt"));
  ASSERT_TRUE(drive.Start(doctest::Link::kPty, {"--write-log=" + writes.utf8_string()}));
  const wxString interface = wxT("COM9|1000000");
  const wxString address = wxT("serial.spf:") + interface;
  const wxString update = File(wxT("fw.zeldownload"));
  const wxString firmware = File(wxT("fw.rec"));
  EXPECT_EQ(Execute(nullptr, true, interface, nullptr,
                    [&](BatchRun& run) { return run.Export(wxT(":d:") + update, address); }),
            kStepOk);
  ASSERT_TRUE(wxFileExists(update));
  ASSERT_TRUE(qvtest::ReadWriteLog(writes.utf8_string()).empty()) << "an export only reads";

  std::vector<wxString> flashed;
  app::WindowFactories& factories = app::GetWindowFactories();
  factories.firmwareFileCheck = [](const wxString&, uint32_t* lines, int* kind, wxString*) {
    *lines = 12;
    *kind = 1;
    return true;
  };
  factories.firmwareUpdateDialog = [&](wxWindow* parent, const wxString& to, const wxString& file, uint32_t,
                                       int) -> wxDialog* {
    flashed.push_back(to + wxT(" ") + file);
    return new FlashDialog(parent, wxID_OK);
  };

  // The drive's own version: nothing to flash.
  uint32_t version = 0;
  Execute(nullptr, true, interface, nullptr, [&](BatchRun&) {
    app::batch::StepDevice device;
    if (device.Connect(address)) version = device.GetFirmwareVersion();
    return kStepOk;
  });
  ASSERT_NE(version, 0u);
  const wxString own = wxString::Format(wxT("%u.%u"), version >> 16, version & 0xFFFF);
  std::vector<wxString> lines;
  EXPECT_EQ(Execute(nullptr, true, interface, &lines,
                    [&](BatchRun& run) { return run.FirmwareUpdate(firmware, own, address); }),
            kStepOk);
  EXPECT_EQ(LineOf(lines, wxString::Format(wxT("Firmware in device: '%02u.%02u'"), version >> 16, version & 0xFFFF)),
            0)
      << Joined(lines);
  EXPECT_EQ(LineOf(lines, wxT("Firmware update not necessary.")), 1) << Joined(lines);
  EXPECT_TRUE(flashed.empty());

  app::BatchJob job;
  job.firmwareUpdate = firmware;
  job.downloadFiles.push_back(update);
  EXPECT_EQ(Execute(&job, true, interface, &lines), 0) << Joined(lines);
  ASSERT_EQ(flashed, std::vector<wxString>{address + wxT(" ") + firmware});
  const int done = LineOf(lines, wxT("Firmware update done."));
  const int followUp = LineOf(lines, wxT("File download: '") + update + wxT("'"));
  EXPECT_GT(done, LineOf(lines, wxT("Firmware update: '") + firmware + wxT("'"))) << Joined(lines);
  EXPECT_GT(followUp, done) << Joined(lines);
  // The job's own download line follows; the file is not written again.
  int downloads = 0;
  for (const wxString& line : lines) downloads += line.Contains(wxT("File download: ")) ? 1 : 0;
  EXPECT_EQ(downloads, 2) << Joined(lines);
  std::map<unsigned, int> times;
  for (const qvtest::LoggedWrite& w : qvtest::ReadWriteLog(writes.utf8_string())) {
    if (w.table == 9) ++times[w.index];
  }
  EXPECT_GT(times.size(), 100u);
  for (const auto& [index, count] : times) EXPECT_EQ(count, 1) << index;
}

}  // namespace
