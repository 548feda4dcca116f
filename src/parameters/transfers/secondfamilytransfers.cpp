/*
 * Keeps the one registration of second-family functions that the dialogs share; registering again
 * overwrites it in place.
 */
#include "parameters/transfers/secondfamilytransfers.h"

namespace {

SecondFamilyTransfers& Registered() {
  // Built on first use, so a lookup before registration finds null event types and empty
  // functions.
  static SecondFamilyTransfers transfers;
  return transfers;
}

}  // namespace

void RegisterSecondFamilyTransfers(const SecondFamilyTransfers& transfers) { Registered() = transfers; }

const SecondFamilyTransfers& GetSecondFamilyTransfers() { return Registered(); }
