/*
 * Defines the library's event types and the command event, whose text FormatCommandText can build.
 */
#include "qvx/threads/qvxevents.h"

wxDEFINE_EVENT(qvxEVT_REFRESH_TIMER, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_DRAG_BUTTON_DOWN, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_DRAG_START, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_COMMAND, wxCommandEvent);

qvxCommandEvent::qvxCommandEvent(const wxString& commandText) : wxCommandEvent(qvxEVT_COMMAND, 0) {
  SetString(commandText);
}

qvxCommandEvent::qvxCommandEvent(wxEventType type, int id) : wxCommandEvent(type, id) {}

// Clone comes through here, and wxPostEvent queues a clone, so a handler of a posted event sees
// just what is copied here.
qvxCommandEvent::qvxCommandEvent(const qvxCommandEvent& other) : wxCommandEvent(other.GetEventType(), other.GetId()) {
  SetString(other.GetString());
}

wxString FormatCommandText(const wxString& command, int argument) {
  return command + wxT("(") + wxString::Format(wxT("%d"), argument) + wxT(")");
}

wxString FormatCommandText(const wxString& command, const wxString& argument) {
  // The argument goes in unescaped: Load and a(b) give Load(a(b)).
  return command + wxT("(") + argument + wxT(")");
}
