#pragma once
// Settings that belong to one window, in the window's own group of the
// process-wide configuration (wxConfigBase::Get): "/LastRun/Wnd" directly
// followed by the window's name, or by its class-information name when the
// name is empty, "frame" or "dialog" (the library's default names). Windows
// that share a name share a group.
//
// Each read or write returns false, and does nothing else, when there is no
// configuration object; otherwise it works in the window's group and puts
// the configuration's current path back afterwards. Main thread only: the
// current path is process-wide.

#include <wx/string.h>

#include <cstdint>

class wxConfigBase;
class wxWindow;

namespace qvx {

// Makes the window's group the configuration's current path while it lives
// and restores the path before it.
class WindowConfigGroup {
 public:
  WindowConfigGroup(wxConfigBase* config, const wxWindow* window);
  ~WindowConfigGroup();
  WindowConfigGroup(const WindowConfigGroup&) = delete;
  WindowConfigGroup& operator=(const WindowConfigGroup&) = delete;

 private:
  wxConfigBase* config_;
  wxString previous_;
};

// The window's group; "/LastRun/Wnd" alone for a window without a usable
// name or class name (and for no window).
wxString GetWindowConfigPath(const wxWindow* window);

// True when the key exists in the window's group and was read; the value is
// left unchanged otherwise. An unsigned value is stored as a long, an int is
// read from the stored long.
bool ReadWindowConfig(const wxWindow* window, const wxString& key, wxString* value);
bool ReadWindowConfig(const wxWindow* window, const wxString& key, long* value);
bool ReadWindowConfig(const wxWindow* window, const wxString& key, uint32_t* value);
bool ReadWindowConfig(const wxWindow* window, const wxString& key, int* value);
bool ReadWindowConfig(const wxWindow* window, const wxString& key, double* value);
bool ReadWindowConfig(const wxWindow* window, const wxString& key, bool* value);

// Writes the key in the window's group; the configuration's result.
bool WriteWindowConfig(const wxWindow* window, const wxString& key, const wxString& value);
bool WriteWindowConfig(const wxWindow* window, const wxString& key, long value);
bool WriteWindowConfig(const wxWindow* window, const wxString& key, uint32_t value);
bool WriteWindowConfig(const wxWindow* window, const wxString& key, int value);
bool WriteWindowConfig(const wxWindow* window, const wxString& key, double value);
bool WriteWindowConfig(const wxWindow* window, const wxString& key, bool value);

}  // namespace qvx
