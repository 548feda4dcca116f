#pragma once
// What the main window's command texts ask of its side bar: a control for
// one more parameter. The side bar's panel implements it beside its window
// base, so the main window finds it with dynamic_cast on its side-bar
// window; the side bar's name is its window name (wxWindow::SetName).

#include <cstdint>

namespace app {

class SideBarCommands {
 public:
  virtual ~SideBarCommands() = default;
  // Adds a control for the parameter at the end of the side bar's list;
  // false when none was added.
  virtual bool AddParameter(uint32_t parameterId) = 0;
};

}  // namespace app
