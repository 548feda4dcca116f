#pragma once
// The parameter views' entries of the application's window registry.

namespace app {
struct WindowFactories;
}

// The parameter frame, the parameter pane, the parameter menu and the
// differing-values question.
void RegisterParametersWindows(app::WindowFactories& factories);
