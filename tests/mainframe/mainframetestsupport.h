#pragma once
// Fixtures of the main-window tests: a configuration file of the test's
// own (so that stored geometry survives a new window), the application's
// services, a document manager with the program's templates and main view,
// pumping that also runs the idle step, and the closing of every window.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/startup/accesslevel.h"
#include "app/startup/applicationservices.h"
#include "app/startup/commandline.h"
#include "app/views/inverterview.h"
#include "app/mainframe/mainframe.h"
#include "app/startup/programfiles.h"
#include "documents/documenttemplates.h"
#include "qvx/docview/qvxdocview.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "support/screenshot.h"
#include "widgets/bars/statusbar.h"

namespace mftest {

// Runs pending events and the idle step for about the given time.
inline void Pump(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    wxYield();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

// Pumps until the condition holds, at most `seconds`.
inline bool PumpUntil(const std::function<bool()>& done, double seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Pump(10);
  }
  return true;
}

// A picture of the whole screen (support/screenshot.h).
inline void Screenshot(const char* name) { qvtest::Screenshot(name); }

// The connection lamp shows a connected drive: steady, or in the short flash
// with which it shows each answer (a drive that is polled flashes now and
// then, and a late timer on a busy machine holds the flash a little longer).
inline ::testing::AssertionResult ShowsConnected(const qvx::StatusBar* bar) {
  const int state = bar->GetConnectionState();
  if (state == qvx::StatusBar::kConnected || state == qvx::StatusBar::kActive) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the connection lamp shows state " << state;
}

inline std::vector<app::MainFrame*> MainFrames() {
  std::vector<app::MainFrame*> frames;
  for (qvx::DocFrame* frame : qvx::DocFrame::GetFrames()) {
    if (auto* main = dynamic_cast<app::MainFrame*>(frame); main != nullptr && !main->IsBeingDeleted()) {
      frames.push_back(main);
    }
  }
  return frames;
}

// The labels of a menu's items, "-" for a separator, mnemonics kept.
inline std::vector<wxString> ItemLabels(const wxMenu* menu) {
  std::vector<wxString> labels;
  for (const wxMenuItem* item : menu->GetMenuItems()) {
    labels.push_back(item->IsSeparator() ? wxString(wxT("-")) : item->GetItemLabel().BeforeFirst(wxT('\t')));
  }
  return labels;
}

inline std::vector<wxString> MenuTitles(const wxMenuBar* bar) {
  std::vector<wxString> titles;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) titles.push_back(bar->GetMenuLabel(i));
  return titles;
}

// The command ids of a tool bar's tools, 0 for a separator, -1 for a control.
inline std::vector<int> ToolIds(const wxToolBar* bar) {
  std::vector<int> ids;
  if (bar == nullptr) return ids;
  for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
    const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
    ids.push_back(tool->IsSeparator() ? 0 : tool->IsControl() ? -tool->GetId() : tool->GetId());
  }
  return ids;
}

// Everything a main window needs around it, and nothing left afterwards.
class MainFrameTest : public testing::Test {
 protected:
  MainFrameTest() {
    char path[] = "/tmp/mainframetestXXXXXX";
    folder_ = mkdtemp(path) ? path : "/tmp";
    configFile_ = wxString::FromUTF8(folder_ + "/settings.conf");
    NewConfiguration();
    qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
    app::SetProgramFolder(wxString::FromUTF8(QV_SOURCE_ROOT));
    app::AccessLevels::Reset();
    services_ = std::make_unique<app::ApplicationServices>(line_);
    services_->Install();
    // Every message is recorded, none waits in a box.
    previousHandler_ = qvx::SetMessageHandler([this](const qvx::MessageRequest& request) {
      messages.push_back(request.message);
      return static_cast<int>(wxID_OK);
    });
    manager_ = std::make_unique<qvx::DocManager>();
    RegisterDocumentTemplates(manager_.get(), wxCLASSINFO(InverterViewMain), app::AccessLevels::Get());
  }

  ~MainFrameTest() override {
    CloseEverything();
    manager_.reset();
    qvx::SetMessageHandler(previousHandler_);
    services_->Uninstall();
    app::AccessLevels::SetChangeListener(nullptr);
    app::AccessLevels::Reset();
    app::SetProgramFolder(wxString());
    qvx::ResText::SetResourcesDir(wxString());
    delete wxConfigBase::Set(nullptr);
    std::system(("rm -rf '" + folder_ + "'").c_str());
  }

  // The stored settings written out and read again, as a new run would.
  void NewConfiguration() {
    if (wxConfigBase* old = wxConfigBase::Get(false)) old->Flush();
    delete wxConfigBase::Set(
        new wxFileConfig(wxEmptyString, wxEmptyString, configFile_, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
  }

  // Closes every document (forced) and destroys every main window.
  void CloseEverything() {
    if (manager_) manager_->CloseDocuments(true);
    Pump(20);
    for (app::MainFrame* frame : MainFrames()) frame->Destroy();
    Pump(20);
  }

  // A first main window as start-up makes it, shown, past its first idle.
  app::MainFrame* StartWindow() {
    app::MainFrame* frame = app::MainFrame::GetOrCreate(manager_.get());
    frame->Show();
    Pump(100);
    return frame;
  }

  // The main window that shows the document.
  static app::MainFrame* WindowOf(const wxDocument* document) {
    for (app::MainFrame* frame : MainFrames()) {
      if (frame->qvx::DocFrame::GetDocument() == document) return frame;
    }
    return nullptr;
  }

  wxString Folder() const { return wxString::FromUTF8(folder_); }

  std::vector<wxString> messages;

 protected:
  std::unique_ptr<qvx::DocManager> manager_;

 private:
  std::string folder_;
  wxString configFile_;
  app::CommandLine line_;
  std::unique_ptr<app::ApplicationServices> services_;
  qvx::MessageHandler previousHandler_;
};

}  // namespace mftest
