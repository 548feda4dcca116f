/*
 * Creates the four event types that the header only declares.
 */
#include "qvx/qvxevents.h"

wxDEFINE_EVENT(qvxEVT_REFRESH_TIMER, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_DRAG_PRESS, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_DRAG_START, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_COMMAND, wxCommandEvent);
