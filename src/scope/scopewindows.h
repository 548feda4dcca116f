#pragma once
// The oscilloscope library's windows for the application: the device-side
// diagram as a centre pane, the device-side control panels of the task bar
// and the device-side scope menu. Called once at start-up, before the first
// window.

class InverterDocument;
namespace qvx {
class ScopeData;
}
namespace app {
struct WindowFactories;
}

void RegisterScopeWindows(app::WindowFactories& factories);

// The document's device-side oscilloscope model as every device-side window
// shows it: the document's own, made on first use with room for 2000 samples
// of 4 channels. Null for no document.
qvx::ScopeData* InternalScopeModelOf(InverterDocument* document);
