// The main window's serial firmware update (8059) and language-text
// download (8061) against the drive emulator over TCP: what the file and
// language choices are asked, what a cancel leaves alone, and what reaches
// the update dialog and the drive after a choice, and what the user reads
// when the chosen firmware file fails its check; the toolkit's list dialog
// behind the language choice.

#include <wx/choicdlg.h>
#include <wx/dialog.h>
#include <wx/filename.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/filechoice.h"
#include "app/startup/windowfactories.h"
#include "documents/emulateddrive.h"
#include "documents/inverterdocument.h"
#include "emulatorwritelog.h"
#include "firmware/firmwarewindows.h"
#include "mainframetestsupport.h"
#include "parameters/parameterswindows.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/config/qvxwindowconfig.h"
#include "support/brokensrecordfiles.h"
#include "support/dialogdriver.h"
#include "support/screenshot.h"
#include "widgets/windows/messagedialog.h"

namespace {

using app::MainFrame;
using mftest::Pump;
using mftest::PumpUntil;

class FirmwareLanguageTest : public mftest::MainFrameTest {
 protected:
  FirmwareLanguageTest() {
    app::ResetWindowFactories();
    RegisterParametersWindows(app::GetWindowFactories());
    log_ = std::string(Folder().utf8_str()) + "/writes.log";
  }
  ~FirmwareLanguageTest() override {
    app::SetFileChooser(app::FileChooser());
    app::SetItemChooser(app::ItemChooser());
    app::ResetWindowFactories();
  }

  void Connect() {
    ASSERT_TRUE(drive_.Start(doctest::Link::kTcp, {"--write-log=" + log_}));
    frame_ = StartWindow();
    doc_ = dynamic_cast<InverterDocument*>(manager_->CreateDocument(drive_.Address(), wxDOC_SILENT));
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return doc_->GetState() == InverterDocument::kStateComplete; }, 90));
    Pump(200);
    ASSERT_EQ(WindowOf(doc_), frame_);
    messages.clear();
  }

  void Command(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    frame_->ProcessWindowEvent(command);
  }

  doctest::Drive drive_;
  std::string log_;
  MainFrame* frame_ = nullptr;
  InverterDocument* doc_ = nullptr;
};

TEST_F(FirmwareLanguageTest, FirmwareUpdateChoosesAFileClosesTheTaskWindowsAndFreesTheDrivesPort) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  struct Started {
    wxString address;
    wxString file;
    uint32_t lines;
    bool portFree;
  };
  std::vector<Started> started;
  std::vector<wxString> checked;
  app::WindowFactories& factories = app::GetWindowFactories();
  factories.firmwareFileCheck = [&](const wxString& file, uint32_t* lines, int* kind, wxString*) {
    checked.push_back(file);
    *lines = 12;
    *kind = 0;
    return true;
  };
  factories.firmwareUpdateDialog = [&](wxWindow* parent, const wxString& address, const wxString& file,
                                       uint32_t lines, int) -> wxDialog* {
    started.push_back({address, file, lines, !doc_->HasCommThread()});
    return new wxDialog(parent, wxID_ANY, wxT("update"));
  };
  std::vector<app::FileChoiceRequest> requests;
  wxString answer;
  app::SetFileChooser([&](wxWindow*, const app::FileChoiceRequest& request) {
    requests.push_back(request);
    return answer;
  });
  frame_->OpenParameterView(wxT("para"), 0);
  Pump(300);
  ASSERT_NE(doc_->FindView(wxT("para")), nullptr);

  // Cancel: no folder stored, the task window stays, nothing starts.
  Command(MainFrame::kIdFirmwareUpdate);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].save);
  EXPECT_EQ(requests[0].title, "Select firmware update file");
  EXPECT_TRUE(requests[0].wildcard.StartsWith(wxT("Firmware update file (*.rec)|*.rec|"))) << requests[0].wildcard;
  EXPECT_TRUE(requests[0].folder.empty());
  wxString folder;
  EXPECT_FALSE(qvx::ReadWindowConfig(frame_, wxT("FirmwarePath"), &folder));
  EXPECT_TRUE(checked.empty());
  EXPECT_NE(doc_->FindView(wxT("para")), nullptr);

  // A file: its folder is stored, the task windows close, and the update
  // dialog gets the drive's address while the document's thread is stopped.
  qvx::WriteWindowConfig(frame_, wxT("FirmwarePath"), Folder());
  answer = Folder() + wxT("/images/drive.rec");
  {
    qvtest::DialogDriver driver([](wxDialog* d) { d->EndModal(wxID_OK); });
    Command(MainFrame::kIdFirmwareUpdate);
    EXPECT_EQ(driver.seen, 1);
  }
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].folder, Folder());
  ASSERT_TRUE(qvx::ReadWindowConfig(frame_, wxT("FirmwarePath"), &folder));
  EXPECT_EQ(folder, Folder() + wxT("/images"));
  EXPECT_EQ(checked, std::vector<wxString>{answer});
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].address, "tcp.spf:?127.0.0.1");
  EXPECT_EQ(started[0].file, answer);
  EXPECT_EQ(started[0].lines, 12u);
  EXPECT_TRUE(started[0].portFree);
  EXPECT_EQ(doc_->FindView(wxT("para")), nullptr);
  // The document takes its drive back.
  EXPECT_TRUE(PumpUntil([&] { return doc_->IsDeviceConnected(); }, 30));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// A file that fails its check is refused in a box whose second line says
// where and what, in English (0) and in German (1), and no update starts.
// With QV_SCREENSHOT_DIR set the box is also shown and pictured (the screen
// is read once per process: one language a run, --gtest_filter=*/N).
class BrokenFirmwareFile : public FirmwareLanguageTest, public testing::WithParamInterface<int> {};

TEST_P(BrokenFirmwareFile, IsRefusedWithTheLineAndTheReason) {
  frame_ = StartWindow();
  app::WindowFactories& factories = app::GetWindowFactories();
  RegisterFirmwareWindows(factories);
  int dialogs = 0;
  factories.firmwareUpdateDialog = [&](wxWindow*, const wxString&, const wxString&, uint32_t, int) -> wxDialog* {
    ++dialogs;
    return nullptr;
  };
  const wxString file = Folder() + wxT("/broken.rec");
  for (const qvtest::SRecordCase& c : qvtest::SRecordCases()) {
    if (std::string(c.name) == "wrong checksum") std::ofstream(file.utf8_string(), std::ios::binary) << c.text;
  }
  app::SetFileChooser([&](wxWindow*, const app::FileChoiceRequest&) { return file; });
  const bool german = GetParam() == 1;
  if (german) {
    qvx::ResText::ClearNonBrandTexts();
    ASSERT_TRUE(qvx::ResText::LoadLanguageFile(wxT("Deutsch|de_DE|4|" QV_SOURCE_ROOT "/resources/zelmorpc.text.csv"),
                                               nullptr, false));
  }
  Command(MainFrame::kIdFirmwareUpdate);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], german ? wxT("E121 Die Datei ") + file +
                                      wxString::FromUTF8(" ist keine gültige SREC-Datei!\nZeile 3: Prüfsumme BA, berechnet B9")
                                : wxT("E121 File ") + file + wxT(" is not a valid SREC file!\nline 3: checksum BA, computed B9"));
  if (!qvtest::ScreenshotFolder().empty()) {
    const qvx::MessageHandler captured = qvx::SetMessageHandler(nullptr);
    qvx::InstallMessageDialog();
    qvtest::DialogDriver driver([german](wxDialog* box) {
      qvtest::Screenshot(*box, german ? "firmware-refused-de" : "firmware-refused-en");
      box->EndModal(wxID_CLOSE);
    });
    Command(MainFrame::kIdFirmwareUpdate);
    EXPECT_EQ(driver.seen, 1);
    qvx::SetMessageHandler(captured);
  }
  qvx::ResText::ClearNonBrandTexts();
  EXPECT_EQ(dialogs, 0);
}
INSTANTIATE_TEST_SUITE_P(EnglishThenGerman, BrokenFirmwareFile, testing::Range(0, 2));

TEST_F(FirmwareLanguageTest, LanguageDownloadOffersTheLanguagesButEnglishAndWritesTheChosenOne) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  std::vector<app::ItemChoiceRequest> requests;
  int answer = -1;
  app::SetItemChooser([&](wxWindow*, const app::ItemChoiceRequest& request) {
    requests.push_back(request);
    return answer;
  });
  struct Written {
    wxString address;
    size_t ids;
    bool hasDocument;
  };
  std::vector<Written> written;
  app::WindowFactories& factories = app::GetWindowFactories();
  factories.writeLanguageText = [&, real = factories.writeLanguageText](
                                    wxWindow* parent, InverterDocument* document, InverterParameterObjectVector& vector,
                                    const qvx::ParameterIdList& ids, int level, int option, const wxString& address) {
    written.push_back({address, ids.Count(), document == doc_});
    return real(parent, document, vector, ids, level, option, address);
  };
  const size_t before = mftest::ReadWriteLog(log_).size();

  // Cancel: nothing is written. The table's ids are "en_US" and "de_DE":
  // only an id of exactly "en" would be left out.
  Command(MainFrame::kIdLanguageDownload);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].message, "Available languages:");
  EXPECT_EQ(requests[0].caption, "Select language");
  ASSERT_EQ(requests[0].items.size(), 2u);
  EXPECT_EQ(requests[0].items[0], "English (United States)");
  EXPECT_EQ(requests[0].items[1], "Deutsch (Deutschland)");
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(mftest::ReadWriteLog(log_).size(), before);

  // German: the texts go to the current drive, every one accepted.
  answer = 1;
  Command(MainFrame::kIdLanguageDownload);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(written[0].address.empty());
  EXPECT_TRUE(written[0].hasDocument);
  EXPECT_GT(written[0].ids, 100u);
  const std::vector<mftest::LoggedWrite> writes = mftest::ReadWriteLog(log_);
  ASSERT_GT(writes.size(), before + 100);
  for (size_t i = before; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].status, 0u) << "table " << writes[i].table;
  }
  for (const wxString& m : messages) ADD_FAILURE() << m;
}

// Without a chooser of its own the choice is the toolkit's list dialog,
// with the request's texts and items: OK gives the selected index, Cancel -1.
TEST_F(FirmwareLanguageTest, TheDefaultItemChoiceIsTheToolkitsListDialog) {
  MainFrame* frame = StartWindow();
  app::ItemChoiceRequest request;
  request.message = wxT("Available languages:");
  request.caption = wxT("Select language");
  request.items.Add(wxT("English (United States)"));
  request.items.Add(wxT("Deutsch (Deutschland)"));
  for (const int button : {wxID_OK, wxID_CANCEL}) {
    wxString caption;
    qvtest::DialogDriver driver([&](wxDialog* d) {
      auto* dialog = dynamic_cast<wxSingleChoiceDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      caption = dialog->GetTitle();
      dialog->SetSelection(1);
      if (button == wxID_OK) mftest::Screenshot("language-choice");
      d->EndModal(button);
    });
    const int chosen = app::ChooseItem(frame, request);
    EXPECT_EQ(driver.seen, 1);
    EXPECT_EQ(caption, "Select language");
    EXPECT_EQ(chosen, button == wxID_OK ? 1 : -1);
  }
}

}  // namespace
