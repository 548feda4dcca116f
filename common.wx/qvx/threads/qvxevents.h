#pragma once
// The library's own event types, created once at start-up: the refresh tick
// of the refresh-timer control, the two reports of the drag-start monitor,
// and the type that the library's command event carries.

#include <wx/event.h>
#include <wx/string.h>

// Sent to the parent window on every tick of a refresh-timer control (the
// event's id is the control's window id).
wxDECLARE_EVENT(qvxEVT_REFRESH_TIMER, wxCommandEvent);
// Posted to its owner by the drag-start monitor: a left press starts a watch,
// the third motion with a button held starts the drag.
wxDECLARE_EVENT(qvxEVT_DRAG_BUTTON_DOWN, wxCommandEvent);
wxDECLARE_EVENT(qvxEVT_DRAG_START, wxCommandEvent);
// The type of every command event built from a command text.
wxDECLARE_EVENT(qvxEVT_COMMAND, wxCommandEvent);

// The program's text command: a command event of type qvxEVT_COMMAND whose
// string is a command text, "name(argument)". Windows post it to the
// outermost top-level window, whose handler parses and runs it.
class qvxCommandEvent : public wxCommandEvent {
 public:
  // Type qvxEVT_COMMAND, window id 0, the text as the event's string.
  explicit qvxCommandEvent(const wxString& commandText);
  // An event of that type and id with an empty text.
  qvxCommandEvent(wxEventType type, int id);
  // Type, window id and text; the integer, extra value and client data are
  // not copied.
  qvxCommandEvent(const qvxCommandEvent& other);
  ~qvxCommandEvent() override = default;
  wxEvent* Clone() const override { return new qvxCommandEvent(*this); }
};

// "%s(%d)" and "%s(%s)": a command name and its argument in parentheses.
wxString FormatCommandText(const wxString& command, int argument);
wxString FormatCommandText(const wxString& command, const wxString& argument);
