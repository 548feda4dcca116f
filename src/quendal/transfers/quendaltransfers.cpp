/*
 * Fills the table of event types and functions through which the family-independent transfer
 * dialogs work with this family. Requests run from the table through a cast of the thread to the
 * request functions, and replies come back as events that StatusOf, IdOf and FirstWordOf take
 * apart. The functions keep no state of their own, so one table serves whichever thread or vector
 * is passed in.
 */
#include "quendal/transfers/quendaltransfers.h"

#include <cstring>

#include "parameters/transfers/secondfamilytransfers.h"
#include "quendal/quendalcomthread.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalevents.h"
#include "quendal/quendalparametervector.h"
#include "quendal/quendalrequests.h"

namespace {

// Gives null for a null thread and for one of another family; the request functions answer that
// with false.
QuendalComThread* AsQuendal(InverterComThread* thread) { return dynamic_cast<QuendalComThread*>(thread); }

int StatusOf(const wxEvent& event) {
  if (auto* status = dynamic_cast<const ZelmorStatusWxEvent*>(&event)) return status->GetStatus();
  if (auto* value = dynamic_cast<const QuendalValueWxEvent*>(&event)) return value->GetStatus();
  if (auto* set = dynamic_cast<const QuendalParameterSetWxEvent*>(&event)) return set->GetStatus();
  if (auto* list = dynamic_cast<const QuendalValueListWxEvent*>(&event)) return list->GetStatus();
  return SPF::kUndefinedError;
}

// Events that carry no id, such as the value list, give 0.
uint32_t IdOf(const wxEvent& event) {
  if (auto* value = dynamic_cast<const QuendalValueWxEvent*>(&event)) return value->GetId();
  if (auto* set = dynamic_cast<const QuendalParameterSetWxEvent*>(&event)) return set->GetId();
  return 0;
}

// Copies the first four data bytes in the byte order of the machine: 2C 01 00 00 reads as 300 on a
// little-endian one. The copy avoids an unaligned or wrongly typed access. Another kind of event
// also gives 0, so a 0 alone does not prove that a value was read.
uint32_t FirstWordOf(const wxEvent& event) {
  auto* value = dynamic_cast<const QuendalValueWxEvent*>(&event);
  if (!value) return 0;
  uint32_t word = 0;
  std::memcpy(&word, value->GetRecord().data, sizeof word);
  return word;
}

}  // namespace

void QuendalRegisterTransfers() {
  QuendalRegisterLink();
  SecondFamilyTransfers t;
  t.connectInfo = quendalEVT_CONNECT_INFO;
  t.disconnectInfo = quendalEVT_DISCONNECT_INFO;
  t.value = quendalEVT_VALUE;
  t.valueList = quendalEVT_VALUE_LIST;
  t.parameterSet = quendalEVT_PARAMETER_SET;
  t.restoreDefaults = quendalEVT_RESTORE_DEFAULT_PARAM_SET_REPLY;
  t.status = StatusOf;
  t.id = IdOf;
  t.firstWord = FirstWordOf;
  // Makes a value reply without the drive, with just the id and status filled in, which IdOf and
  // StatusOf read back. The caller owns the new event.
  t.makeValue = [](uint32_t id, int status) -> wxEvent* {
    QuendalReplyRecord record;
    record.id = id;
    record.status = static_cast<SPF::ErrorCode>(status);
    return new QuendalValueWxEvent(record);
  };
  t.requestValues = [](InverterComThread* thread, const std::vector<uint32_t>& ids) {
    return QuendalRequestValues(AsQuendal(thread), ids);
  };
  t.requestSetParameter = [](InverterComThread* thread, uint32_t id, uint16_t value, wxEvtHandler* target) {
    // The address is that of this function's own parameter and is valid during the call only.
    return QuendalRequestSetParameter(AsQuendal(thread), id, &value, target);
  };
  t.requestParameterList = [](InverterComThread* thread, wxEvtHandler* target) {
    return QuendalRequestReadParameterList(AsQuendal(thread), target);
  };
  t.requestRestoreDefaults = [](InverterComThread* thread, wxEvtHandler* target) {
    return QuendalRequestRestoreDefaultParamSet(AsQuendal(thread), target);
  };
  t.driveId = [](InverterComThread* thread) {
    QuendalComThread* quendal = AsQuendal(thread);
    return quendal ? quendal->GetDriveId() : 0u;
  };
  t.toDeviceId = QuendalEParameterTemplates::ToDeviceId;
  // A packed parameter's word is composed of all its fields.
  t.linkedValue = [](InverterParameterObjectVector& vector, uint32_t deviceId, uint16_t* value) {
    // A vector of another family gives false and leaves the word untouched. GetDriveValue also
    // refuses while a field is still unread, so false means that there is nothing to write.
    auto* quendal = dynamic_cast<QuendalParameterObjectVector*>(&vector);
    return quendal != nullptr && quendal->GetDriveValue(deviceId, value);
  };
  RegisterSecondFamilyTransfers(t);
}
