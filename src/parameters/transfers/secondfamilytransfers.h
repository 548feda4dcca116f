#pragma once
// What the transfer dialogs use of the second device family. The family
// builds on the device link and the parameter model, not on the parameter
// views, and the views cannot name its classes; the program registers the
// family's reply event types and request functions here at start-up. Without
// a registration every second-family step fails (its request gives false)
// and its replies are never bound.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/event.h>

class InverterComThread;
class InverterParameterObjectVector;

struct SecondFamilyTransfers {
  // Reply event types (each event a wxCommandEvent): connect and disconnect
  // info, a value, the whole parameter list, a parameter write, the reset of
  // the parameter set.
  wxEventType connectInfo = wxEVT_NULL;
  wxEventType disconnectInfo = wxEVT_NULL;
  wxEventType value = wxEVT_NULL;
  wxEventType valueList = wxEVT_NULL;
  wxEventType parameterSet = wxEVT_NULL;
  wxEventType restoreDefaults = wxEVT_NULL;

  // The status, the id and the first 32-bit word of the value record of a
  // reply of those types.
  std::function<int(const wxEvent&)> status;
  std::function<uint32_t(const wxEvent&)> id;
  std::function<uint32_t(const wxEvent&)> firstWord;
  // A new value reply of the family (the read-complete reply of a read).
  std::function<wxEvent*(uint32_t id, int status)> makeValue;

  // Requests on a thread of the family; false for another thread or when
  // the post failed. Replies go to `target`, null: the thread's handler.
  std::function<bool(InverterComThread*, const std::vector<uint32_t>&)> requestValues;
  std::function<bool(InverterComThread*, uint32_t id, uint16_t value, wxEvtHandler* target)> requestSetParameter;
  std::function<bool(InverterComThread*, wxEvtHandler* target)> requestParameterList;
  std::function<bool(InverterComThread*, wxEvtHandler* target)> requestRestoreDefaults;
  // The drive id read at connect (0 for another thread).
  std::function<uint32_t(InverterComThread*)> driveId;
  // The drive form of a program id (group 2: the index modulo 1000).
  std::function<uint32_t(uint32_t id)> toDeviceId;
  // The 16-bit drive value of a parameter of the vector, by its drive-form
  // id; false when the vector gives none.
  std::function<bool(InverterParameterObjectVector&, uint32_t deviceId, uint16_t* value)> linkedValue;
};

void RegisterSecondFamilyTransfers(const SecondFamilyTransfers& transfers);
const SecondFamilyTransfers& GetSecondFamilyTransfers();

// Binds `handler` for a registered event type; nothing for wxEVT_NULL.
template <class Handler>
void BindSecondFamilyEvent(wxEvtHandler& owner, wxEventType type, Handler handler) {
  if (type != wxEVT_NULL) owner.Bind(wxEventTypeTag<wxCommandEvent>(type), handler);
}
