#pragma once
// Fixtures of the amortisation calculator tests: a program folder of the
// test's own with a "custom1" folder written by the test, every message
// recorded, every launched address recorded, and driving the dialog by its
// own events.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <string>
#include <vector>

#include "app/apptestsupport.h"
#include "app/startup/launcher.h"
#include "app/startup/programfiles.h"
#include "commissioning/amortisation/amortisationdialog.h"
#include "qvx/text/qvxmessage.h"

namespace amtest {

// Writes a file below the folder, making the folders on the way.
inline void WriteFile(const wxString& folder, const wxString& relative, const std::string& content) {
  const wxFileName name(folder + wxT("/") + relative);
  wxFileName::Mkdir(name.GetPath(), 0700, wxPATH_MKDIR_FULL);
  wxFFile file(name.GetFullPath(), wxT("wb"));
  ASSERT_TRUE(file.IsOpened()) << name.GetFullPath();
  file.Write(content.data(), content.size());
}

// A choices file of these "choice" lines.
inline std::string ChoicesFile(const std::string& choices) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Amortisation>\n <Choices>\n" + choices +
         " </Choices>\n</Amortisation>\n";
}

class FolderTest : public testing::Test {
 protected:
  FolderTest() {
    app::SetProgramFolder(Folder());
    previousHandler_ = qvx::SetMessageHandler([this](const qvx::MessageRequest& request) {
      messages.push_back(request.message);
      return static_cast<int>(wxID_CLOSE);
    });
    previousLauncher_ = app::SetUrlLauncher([this](const wxString& url) {
      launched.push_back(url);
      return true;
    });
  }
  ~FolderTest() override {
    app::SetUrlLauncher(previousLauncher_);
    qvx::SetMessageHandler(previousHandler_);
    app::SetProgramFolder(wxString());
  }

  wxString Folder() const { return folder_.Path(); }
  void Write(const wxString& relative, const std::string& content) { WriteFile(Folder(), relative, content); }

  std::vector<wxString> messages;
  std::vector<wxString> launched;

 private:
  apptest::ScratchFolder folder_;
  qvx::MessageHandler previousHandler_;
  app::UrlLauncher previousLauncher_;
};

inline std::vector<wxString> Entries(const wxComboBox* list) {
  std::vector<wxString> entries;
  for (unsigned int i = 0; i < list->GetCount(); ++i) entries.push_back(list->GetString(i));
  return entries;
}

// Chooses the entry as a user does: the selection, then its event.
inline void Choose(wxComboBox* list, const wxString& entry) {
  const int index = list->FindString(entry, true);
  ASSERT_NE(index, wxNOT_FOUND) << entry;
  list->SetSelection(index);
  wxCommandEvent event(wxEVT_COMBOBOX, list->GetId());
  event.SetEventObject(list);
  event.SetInt(index);
  event.SetString(entry);
  list->ProcessWindowEvent(event);
}

inline void Press(wxWindow* dialog, int id) {
  auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

}  // namespace amtest
