/*
 * Shared steps around each family's Connect(), which takes no argument, so SetPortAndConnect has
 * to store the address before calling it.
 */
#include "link/connection.h"

SPF::ErrorCode Connection::EnsureConnected() {
  connectionChanged_ = false;
  if (connected_) return SPF::kOk;
  const SPF::ErrorCode status = Connect();
  if (status == SPF::kOk) connectionChanged_ = true;
  return status;
}

SPF::ErrorCode Connection::SetPortAndConnect(const DevicePort& port) {
  port_ = port;
  return Connect();
}

bool Connection::IsPort(const wxString& text) const { return port_.ToString() == text; }
