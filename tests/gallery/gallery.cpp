#include "gallery.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "support/screenshot.h"
#include "support/wholewindow.h"

namespace gallery {

bool Maximised() {
  const char* size = std::getenv("QV_GALLERY_SIZE");
  return size != nullptr && std::string(size) == "maximised";
}

std::string SizeTag() { return Maximised() ? "maximised" : "first-run"; }

namespace {

void Settle(int milliseconds) {
  const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
  do {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  } while (wxGetLocalTimeMillis() < end);
}

}  // namespace

std::vector<std::string> Take(wxTopLevelWindow* window, const std::string& name, const std::string& what,
                              const std::string& language) {
  if (Maximised() && dynamic_cast<wxDialog*>(window) == nullptr && !window->IsMaximized()) {
    window->Maximize();
    Settle(400);
  }
  Settle(100);
  const std::string file = name + "-" + language + "-" + SizeTag();
  const std::string folder = qvtest::ScreenshotFolder();
  if (!folder.empty()) {
    qvtest::Screenshot(*window, file);
    std::ofstream index(folder + "/index.txt", std::ios::app);
    const wxSize size = window->GetSize();
    index << file << ".png\t" << what << ", " << language << ", " << SizeTag() << " (" << size.x << " x "
          << size.y << ")\n";
  }
  std::vector<std::string> faults;
  for (const std::string& fault : qvtest::WholeWindowFaults(window)) faults.push_back(file + ": " + fault);
  if (!folder.empty() && !faults.empty()) {
    std::ofstream list(folder + "/faults.txt", std::ios::app);
    for (const std::string& fault : faults) list << fault << "\n";
  }
  return faults;
}

std::vector<wxWindow*> ShownWindows() {
  std::vector<wxWindow*> shown;
  for (wxWindow* window : wxTopLevelWindows) {
    if (window->IsShown() && !window->IsBeingDeleted()) shown.push_back(window);
  }
  return shown;
}

std::vector<wxTopLevelWindow*> NewWindows(const std::vector<wxWindow*>& before) {
  std::vector<wxTopLevelWindow*> found;
  for (wxWindow* window : ShownWindows()) {
    if (std::find(before.begin(), before.end(), window) != before.end()) continue;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) found.push_back(top);
  }
  return found;
}

wxDialog* ShownModalDialog() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog != nullptr && dialog->IsModal() && dialog->IsShownOnScreen()) return dialog;
  }
  return nullptr;
}

}  // namespace gallery
