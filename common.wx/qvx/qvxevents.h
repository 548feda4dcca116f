#pragma once
// The library's own event types, created once at start-up: the refresh tick
// of the refresh-timer control, the two reports of the drag-start monitor,
// and the type that the library's command event carries.

#include <wx/event.h>

// Sent to the parent window on every tick of a refresh-timer control (the
// event's id is the control's window id).
wxDECLARE_EVENT(qvxEVT_REFRESH_TIMER, wxCommandEvent);
// Posted to its owner by the drag-start monitor: a left press starts a watch,
// the third motion with a button held starts the drag.
wxDECLARE_EVENT(qvxEVT_DRAG_PRESS, wxCommandEvent);
wxDECLARE_EVENT(qvxEVT_DRAG_START, wxCommandEvent);
// The type of every command event built from a command text.
wxDECLARE_EVENT(qvxEVT_COMMAND, wxCommandEvent);
