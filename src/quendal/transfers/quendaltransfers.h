#pragma once
// Registers the second family's reply events and requests with the transfer
// dialogs of the parameter views (RegisterSecondFamilyTransfers), and its
// link (QuendalRegisterLink). Idempotent; main thread, at start-up.

void QuendalRegisterTransfers();
