// The document/view bases with real frames (under Xvfb).

#include "qvx/docview/qvxdocview.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../qvx/testsupport.h"
#include "qvx/config/qvxconfig.h"
#include "qvx/text/qvxversion.h"

namespace {

using qvx::DocFrame;
using qvx::DocViewFrame;

// Queued events, then idle time: frames that closed are deleted there.
void Settle() {
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

// Only the pointer is looked up, never followed, so a frame that is already deleted may be passed.
bool IsTopLevel(wxWindow* window) { return wxTopLevelWindows.Find(window) != nullptr; }

wxString AppName() { return wxTheApp->GetAppName(); }

// No configuration installed; the program's store, when one is made, lives
// in a scratch folder.
class NoConfiguration {
 public:
  // The variable is set here because the path of the store depends on it. Declare this object
  // before a DocManager: the manager is then destroyed first and still finds a configuration to
  // write its history to.
  NoConfiguration() : dir_("docview-config"), previous_(wxConfigBase::Set(nullptr)) {
    hadXdg_ = wxGetEnv("XDG_CONFIG_HOME", &xdg_);
    wxSetEnv("XDG_CONFIG_HOME", dir_.wx());
  }
  ~NoConfiguration() {
    // Puts the earlier configuration back and deletes the one installed meanwhile, such as the
    // store a DocManager made. The scratch folder still exists at this point, since members are
    // destroyed after this body, so a store that saves itself on deletion can still write there.
    delete wxConfigBase::Set(previous_);
    // A variable that was not set before is removed again, not left behind as an empty one.
    if (hadXdg_) {
      wxSetEnv("XDG_CONFIG_HOME", xdg_);
    } else {
      wxUnsetEnv("XDG_CONFIG_HOME");
    }
  }
  std::filesystem::path StoreFile() const {
    return std::filesystem::path(qvx::UserConfigurationFile(AppName()).utf8_string());
  }

 private:
  qvtest::ScratchDir dir_;
  wxConfigBase* previous_;
  wxString xdg_;
  bool hadXdg_ = false;
};

class TestView : public wxView {
 public:
  void OnDraw(wxDC*) override {}
  void OnActivateView(bool activate, wxView*, wxView*) override { activations.push_back(activate); }
  bool OnClose(bool deleteWindow) override {
    ++closes;
    // The frame goes only when the caller asks for it, and Destroy() defers the deletion, so tests
    // call Settle() before they check that it is gone.
    if (deleteWindow && GetFrame() != nullptr) GetFrame()->Destroy();
    return true;
  }
  std::vector<bool> activations;
  int closes = 0;
};

class PlainDocument : public wxDocument {};

// A document of the manager with one view that is the current view. The
// document deletes itself with its last view.
template <class Doc>
struct CurrentDocument {
  // The manager is kept by reference and used again in the destructor, so it must outlive this
  // object.
  explicit CurrentDocument(wxDocManager& manager) : manager_(manager) {
    doc = new Doc;
    manager.AddDocument(doc);
    view = new TestView;
    view->SetDocument(doc);
    manager.ActivateView(view, true);
  }
  ~CurrentDocument() {
    manager_.ActivateView(view, false);
    // The document is not deleted here, because it goes with this view; deleting it as well would
    // free it twice.
    delete view;
  }
  wxDocManager& manager_;
  Doc* doc;
  TestView* view;
};

// 1 enabled, 0 disabled, -1 nobody decided.
int UpdateState(wxDocManager& manager, int id) {
  wxUpdateUIEvent event(id);
  manager.ProcessEvent(event);
  return event.GetSetEnabled() ? int(event.GetEnabled()) : -1;
}

TEST(DocManager, WithoutConfigurationInstallsTheProgramStoreAndKeepsTheHistoryThere) {
  NoConfiguration none;
  std::filesystem::create_directories(none.StoreFile().parent_path());
  // Written before the manager exists, because its constructor already loads the history.
  qvtest::WriteBytes(none.StoreFile(), "[LastRun/Files]\nfile1=/data/pump.zel\n");

  auto* manager = new qvx::DocManager;
  // With false, Get() creates nothing on demand, so a result here means the manager installed the
  // configuration.
  wxConfigBase* config = wxConfigBase::Get(false);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->GetPath(), "/LastRun/Files");
  ASSERT_EQ(manager->GetHistoryFilesCount(), 1u);
  EXPECT_EQ(manager->GetHistoryFile(0), "/data/pump.zel");

  manager->AddFileToHistory("/data/motor.zelmot");
  // Moves away from the history group to show that the manager returns to it before writing;
  // otherwise the entries would land at the root. The newest file comes first, so motor becomes
  // file1 and pump moves to file2.
  config->SetPath("/");
  delete manager;
  EXPECT_EQ(config->GetPath(), "/LastRun/Files");
  EXPECT_EQ(config->Read("/LastRun/Files/file1"), "/data/motor.zelmot");
  EXPECT_EQ(config->Read("/LastRun/Files/file2"), "/data/pump.zel");
  delete wxConfigBase::Set(nullptr);  // saves the store
  EXPECT_NE(qvtest::ReadBytes(none.StoreFile()).find("file1=/data/motor.zelmot"),
            std::string::npos);
}

TEST(DocManager, TitleNamesTheDocumentTheApplicationAndTheBuildVersion) {
  NoConfiguration none;
  qvx::DocManager manager;
  // The build's version as the file-version fields ("0.1.0": "0, 1, 0, build").
  wxString fields = QV_EXPECTED_VERSION;
  fields.Replace(".", ", ");
  // The last field is the build number, which the expected version does not contain, so it is cut
  // off.
  EXPECT_EQ(qvx::GetVersionInfoString("FileVersion").BeforeLast(','), fields);
  EXPECT_NE(qvx::GetProgramVersion(), qvx::kVersionNotAvailable);
  const wxString program = AppName() + " " + qvx::GetProgramVersion();
  EXPECT_EQ(manager.MakeFrameTitle(nullptr), program);
  qvx::Document doc;
  doc.SetTitle("Pump 1");
  EXPECT_EQ(manager.MakeFrameTitle(&doc), "Pump 1 - " + program);
}

TEST(DocManager, SaveCommandsFollowTheCurrentDocumentsFlags) {
  NoConfiguration none;
  qvx::DocManager manager;
  int plainSave = 0;
  int plainSaveAs = 0;
  {
    // A document without the two flags supplies the answers to compare with. The block ends its
    // life before the next document becomes the current one.
    CurrentDocument<PlainDocument> plain(manager);
    plainSave = UpdateState(manager, wxID_SAVE);
    plainSaveAs = UpdateState(manager, wxID_SAVEAS);
  }
  CurrentDocument<qvx::Document> current(manager);
  // Flags set: the manager's own rule decides, as for any other document.
  EXPECT_EQ(UpdateState(manager, wxID_SAVE), plainSave);
  EXPECT_EQ(UpdateState(manager, wxID_SAVEAS), plainSaveAs);
  // Each flag can only switch off its own command: with saving forbidden, Save As still gives the
  // plain answer, and the other way round.
  current.doc->SetSaveAllowed(false);
  EXPECT_EQ(UpdateState(manager, wxID_SAVE), 0);
  EXPECT_EQ(UpdateState(manager, wxID_SAVEAS), plainSaveAs);
  current.doc->SetSaveAllowed(true);
  current.doc->SetSaveAsAllowed(false);
  EXPECT_EQ(UpdateState(manager, wxID_SAVE), plainSave);
  EXPECT_EQ(UpdateState(manager, wxID_SAVEAS), 0);
}

TEST(DocClasses, AreRegisteredUnderTheirNames) {
  for (const char* name : {"Document", "DocManager", "DocFrame"}) {
    const wxClassInfo* info = wxClassInfo::FindClass(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(info->IsDynamic()) << name;
  }
  const wxClassInfo* viewFrame = wxClassInfo::FindClass("DocViewFrame");
  ASSERT_NE(viewFrame, nullptr);
  // Known by name for type checks, but it cannot be created by name as the three classes above
  // can.
  EXPECT_FALSE(viewFrame->IsDynamic());
  EXPECT_TRUE(viewFrame->IsKindOf(wxCLASSINFO(wxFrame)));

  wxObject* doc = wxCreateDynamicObject("Document");
  EXPECT_NE(dynamic_cast<qvx::Document*>(doc), nullptr);
  delete doc;
  auto* frame = dynamic_cast<DocFrame*>(wxCreateDynamicObject("DocFrame"));
  ASSERT_NE(frame, nullptr);
  // Construction alone puts a frame on the list, and deleting it takes it off again.
  EXPECT_EQ(DocFrame::GetFrames(), std::vector<DocFrame*>{frame});
  delete frame;
  EXPECT_TRUE(DocFrame::GetFrames().empty());
}

TEST(DocFrame, TakesTheManagersTitleForItsDocument) {
  NoConfiguration none;
  qvx::DocManager manager;
  auto* frame = new DocFrame(&manager, nullptr, wxID_ANY, "start");
  qvx::Document doc;
  doc.SetTitle("Motor 3");
  frame->SetDocument(&doc);
  EXPECT_EQ(frame->GetDocument(), &doc);
  EXPECT_EQ(frame->GetTitle(), manager.MakeFrameTitle(&doc));
  frame->Destroy();
  Settle();
}

TEST(DocFrame, ASpareFrameClosesItselfOnceWhenItLosesItsDocument) {
  // Whether a frame is spare depends on how many others exist, so a frame left by another test
  // would change the results.
  ASSERT_TRUE(DocFrame::GetFrames().empty());
  qvx::Document doc;
  auto* first = new DocFrame(nullptr, nullptr, wxID_ANY, "first");
  auto* second = new DocFrame(nullptr, nullptr, wxID_ANY, "second");
  second->SetDocument(&doc);
  // The first frame is still open, so this one is spare and closes itself.
  second->SetDocument(nullptr);
  Settle();
  EXPECT_FALSE(IsTopLevel(second));
  EXPECT_EQ(DocFrame::GetFrames(), std::vector<DocFrame*>{first});

  // The last frame stays open without a document.
  int firstCloses = 0;
  first->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    ++firstCloses;
    event.Skip();
  });
  // Now no other frame is left, so the same call must not send a close event.
  first->SetDocument(nullptr);
  Settle();
  EXPECT_EQ(firstCloses, 0);
  EXPECT_EQ(DocFrame::FindUnused(), first);

  // A vetoed close is not asked for again.
  auto* third = new DocFrame(nullptr, nullptr, wxID_ANY, "third");
  int thirdCloses = 0;
  third->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    ++thirdCloses;
    event.Veto();
  });
  third->SetDocument(nullptr);
  // The veto kept the frame open, but it still counts as closing, so losing the document a second
  // time sends no further event.
  third->SetDocument(nullptr);
  EXPECT_EQ(thirdCloses, 1);
  EXPECT_TRUE(third->IsClosing());
  // Once the first frame has a document, the search for an unused one passes over it and finds the
  // third, although that is marked as closing.
  first->SetDocument(&doc);
  EXPECT_EQ(DocFrame::FindUnused(), third);

  // Destroy() sends no close event, so the veto of the third frame does not hold it back. The list
  // must be empty again for the tests that start from there.
  first->Destroy();
  third->Destroy();
  Settle();
  EXPECT_TRUE(DocFrame::GetFrames().empty());
}

TEST(DocFrame, HandsActivationToItsViewAndReleasesItWhenDestroyed) {
  NoConfiguration none;
  qvx::DocManager manager;
  CurrentDocument<qvx::Document> current(manager);
  auto* frame = new DocFrame(&manager, nullptr, wxID_ANY, "main");
  frame->SetView(current.view);
  current.view->SetFrame(frame);
  // Drops whatever the setup recorded, so that only the event below counts.
  current.view->activations.clear();
  wxActivateEvent activate(wxEVT_ACTIVATE, true, frame->GetId());
  activate.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(activate);
  EXPECT_EQ(current.view->activations, std::vector<bool>{true});
  frame->Destroy();
  Settle();
  // The view outlives the frame here and must not keep a pointer to it.
  EXPECT_EQ(current.view->GetFrame(), nullptr);
}

TEST(DocViewFrame, CaptionJoinsDocumentNameFrameTitleAndApplication) {
  NoConfiguration none;
  qvx::DocManager manager;
  CurrentDocument<qvx::Document> current(manager);
  current.doc->SetTitle("Pump 1");
  auto* frame = new DocViewFrame(current.doc, current.view, nullptr, wxID_ANY, "Control");
  // The constructor links the view to the frame, so no SetFrame() call is needed, unlike with
  // DocFrame above.
  EXPECT_EQ(current.view->GetFrame(), frame);
  EXPECT_TRUE(frame->HasDocument());
  EXPECT_EQ(frame->GetTitle(), "Pump 1 - Control : " + AppName());
  current.doc->Modify(true);
  // The star and the new caption appear at once, with no call to the frame.
  EXPECT_EQ(frame->GetTitle(), "Pump 1* - Control : " + AppName());
  frame->SetFrameTitle("Scope");
  EXPECT_EQ(frame->GetTitle(), "Pump 1* - Scope : " + AppName());
  // An unmodified document goes with its last view without a question about saving, which would
  // otherwise wait for an answer when the test ends.
  current.doc->Modify(false);

  // Exit asks the view to close and delete its window.
  wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
  frame->GetEventHandler()->ProcessEvent(exit);
  EXPECT_EQ(current.view->closes, 1);
  Settle();
  EXPECT_FALSE(IsTopLevel(frame));
  EXPECT_EQ(current.view->GetFrame(), nullptr);
}

TEST(DocViewFrame, WithoutAViewKeepsItsCaptionAndExitClosesIt) {
  auto* frame = new DocViewFrame(nullptr, nullptr, nullptr, wxID_ANY, "Scope");
  EXPECT_FALSE(frame->HasView());
  // With no document the title is used as given, without the application name.
  EXPECT_EQ(frame->GetTitle(), "Scope");
  int closes = 0;
  frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    ++closes;
    // Passes the event on to the default handling, which destroys the frame; without it the frame
    // would stay open and the last check would fail.
    event.Skip();
  });
  wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
  frame->GetEventHandler()->ProcessEvent(exit);
  EXPECT_EQ(closes, 1);
  Settle();
  EXPECT_FALSE(IsTopLevel(frame));
}

}  // namespace
