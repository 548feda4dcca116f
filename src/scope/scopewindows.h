#pragma once
// The oscilloscope library's windows for the application: both families'
// task frames, diagrams as centre panes, control panels of the task bar and
// scope menus. Called once at start-up, before the first
// window.

class InverterDocument;
namespace qvx {
class ScopeData;
}
namespace app {
struct WindowFactories;
}

void RegisterScopeWindows(app::WindowFactories& factories);

// The document's PC-side oscilloscope model as every PC-side window shows
// it: the document's own, made on first use with room for 393216 samples of
// 4 channels. Null for no document.
qvx::ScopeData* PcScopeModelOf(InverterDocument* document);

// The document's device-side oscilloscope model as every device-side window
// shows it: the document's own, made on first use with room for 2000 samples
// of 4 channels. Null for no document.
qvx::ScopeData* InternalScopeModelOf(InverterDocument* document);
