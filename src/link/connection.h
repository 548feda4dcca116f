#pragma once
// The abstract connection to one drive: its address, whether it is
// connected, and whether the last operation made or lost the connection.
// Each device family implements it (the main family over SPF). A connection
// is used by its communication thread only.

#include <atomic>
#include <wx/string.h>

#include "link/deviceport.h"
#include "linktypes/spfdatatypes.h"

class Connection {
 public:
  Connection() = default;
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Every status is an SPF::ErrorCode, 0 meaning success.
  virtual SPF::ErrorCode Open() = 0;
  virtual SPF::ErrorCode Connect() = 0;
  virtual SPF::ErrorCode Close() = 0;
  virtual SPF::ErrorCode GetProgress() = 0;
  // Clears the changed flag; when connected returns 0 at once, else
  // connects and, when that succeeds, sets the changed flag. Returns the
  // status of Connect().
  virtual SPF::ErrorCode EnsureConnected();

  // Takes the address and connects; the status of Connect().
  SPF::ErrorCode SetPortAndConnect(const DevicePort& port);
  // The address text of the connection equals the text exactly (case counts).
  bool IsPort(const wxString& text) const;

  const DevicePort& GetPort() const { return port_; }
  // Also read by the owning document on the main thread.
  bool IsConnected() const { return connected_.load(std::memory_order_acquire); }
  // The connection was made or lost during the last operation: the thread
  // then reports the new connection state to its document.
  bool IsConnectionChanged() const { return connectionChanged_; }
  void SetConnectionChanged(bool changed) { connectionChanged_ = changed; }
  // Whether connecting also reads the drive's identification (default true).
  bool GetReadIdentification() const { return readIdentification_; }
  void SetReadIdentification(bool read) { readIdentification_ = read; }

 protected:
  void SetConnected(bool connected) { connected_.store(connected, std::memory_order_release); }
  void SetPort(const DevicePort& port) { port_ = port; }

 private:
  DevicePort port_;
  std::atomic<bool> connected_{false};
  bool connectionChanged_ = false;
  bool readIdentification_ = true;
};
