// The main window's save commands (motor, parameter-update and EtherCAT
// files) with the file choice answered by the test: the file types and
// titles offered, the folder each command remembers on its own, Cancel,
// and the files written for the simulated drive's document.

#include <wx/ffile.h>
#include <wx/filename.h>

#include <vector>

#include "app/dialogs/filechoice.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "link/simulator/zelmorsimulator.h"
#include "mainframetestsupport.h"
#include "qvx/config/qvxwindowconfig.h"

namespace {

using app::MainFrame;
using mftest::Pump;
using mftest::PumpUntil;

// The installed file chooser records each request and returns answer, so a test sets answer first,
// sends the command, then looks at the request, the stored setting and the file.
class FileCommandsTest : public mftest::MainFrameTest {
 protected:
  FileCommandsTest() {
    ZelmorSimulator::Get();
    // The question before saving parameters whose two data sets differ.
    app::ResetWindowFactories();
    app::GetWindowFactories().differentValuesDialog = [](wxWindow*, InverterDocument&, const qvx::ParameterIdList&) {
      return static_cast<int>(wxID_OK);
    };
    before_ = app::SetFileChooser([this](wxWindow*, const app::FileChoiceRequest& request) {
      requests.push_back(request);
      return answer;
    });
  }
  // The chooser holds a pointer to this fixture, so it is taken out before requests and answer are
  // destroyed.
  ~FileCommandsTest() override {
    app::SetFileChooser(before_);
    app::ResetWindowFactories();
  }

  static void Command(MainFrame* frame, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    frame->ProcessWindowEvent(command);
  }

  // The read's result is ignored and the value starts empty, so a key that was never stored reads
  // as an empty string.
  static wxString Setting(MainFrame* frame, const wxString& key) {
    wxString value;
    qvx::ReadWindowConfig(frame, key, &value);
    return value;
  }

  // Returns the first 11 bytes of a file, or an empty string if it is missing, cannot be opened or
  // is shorter. Eleven is the length of the markers compared below, such as qvXDPV1*TM*. The
  // length is passed on because the buffer has no room for a terminating zero.
  static wxString Header(const wxString& path) {
    if (!wxFileName::FileExists(path)) return wxString();
    wxFFile file(path, wxT("rb"));
    char bytes[11] = {};
    if (!file.IsOpened() || file.Read(bytes, 11) != 11) return wxString();
    return wxString::FromAscii(bytes, 11);
  }

  std::vector<app::FileChoiceRequest> requests;
  // Read at the moment the chooser is called, not when it is installed; an empty string stands for
  // Cancel.
  wxString answer;

 private:
  app::FileChooser before_;
};

TEST_F(FileCommandsTest, EachSaveCommandOffersItsTypeAndRemembersItsOwnFolder) {
  MainFrame* frame = StartWindow();
  ASSERT_NE(manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT), nullptr);
  Pump(200);
  ASSERT_NE(frame->GetDocument(), nullptr);
  const wxString motorFolder = Folder() + wxT("/motor");
  const wxString updateFolder = Folder() + wxT("/update");
  // Both folders have to exist before the commands write into them.
  wxFileName::Mkdir(motorFolder);
  wxFileName::Mkdir(updateFolder);

  answer = motorFolder + wxT("/drive.zelmot");
  Command(frame, MainFrame::kIdSaveMotor);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].title, "Select motor parameter file");
  EXPECT_EQ(requests[0].wildcard, "zelmot files (*.zelmot)|*.zelmot");
  EXPECT_TRUE(requests[0].folder.empty());
  // Only the folder part of the chosen path is stored: for motor/drive.zelmot that is motor.
  EXPECT_EQ(Setting(frame, wxT("PathMotorParameter")), motorFolder);
  EXPECT_EQ(Header(answer), "qvXDPV1*TM*");

  answer = updateFolder + wxT("/drive.zeldownload");
  Command(frame, MainFrame::kIdSaveDownload);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].title, "Select parameter update file");
  EXPECT_EQ(requests[1].wildcard, "parameter download files (*.zeldownload)|*.zeldownload");
  EXPECT_TRUE(requests[1].folder.empty()) << "each command has its own folder";
  EXPECT_EQ(Header(answer), "qvXDPV1*U2*");
  // Reports each message as a failure of its own, so the log shows all their texts.
  for (const wxString& m : messages) ADD_FAILURE() << m;

  // The next motor dialog starts where the last motor file went; Cancel
  // stores nothing.
  answer.clear();
  Command(frame, MainFrame::kIdSaveMotor);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].folder, motorFolder);
  Command(frame, MainFrame::kIdSaveEtherCat);
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[3].title, "Select EtherCAT file");
  EXPECT_TRUE(requests[3].wildcard.Contains(wxT("*.xml")));
  // Cancel leaves this key unset, while the folder of the earlier update file, checked next, is
  // still there.
  EXPECT_TRUE(Setting(frame, wxT("PathEtherCATFile")).empty());
  EXPECT_EQ(Setting(frame, wxT("PathParameterUpdate")), updateFolder);
}

// The command asks for a file and stores its folder even when no document is open, but it writes
// no file and shows no message.
TEST_F(FileCommandsTest, WithoutADocumentOnlyTheFolderIsStored) {
  MainFrame* frame = StartWindow();
  answer = Folder() + wxT("/nothing.zelmot");
  Command(frame, MainFrame::kIdSaveMotor);
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(Setting(frame, wxT("PathMotorParameter")), Folder());
  EXPECT_FALSE(wxFileName::FileExists(answer));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
