#pragma once
// ZelmorComThread: the communication thread of one drive of the main family.
// It owns the drive's SPF::Connection and serves, one unit of work per pass:
//   1. the first queued command;
//   2. else a PC-side oscilloscope sample when one is due;
//   3. else the first id of value queue A, else of value queue B; while
//      sampling only an id whose read ends before the next sample is due
//      (LineTiming: the line's speed, the read's size and what the drive
//      added to recent exchanges), so the samples keep their slots and the
//      values are read in the gaps the line leaves;
//   4. else it waits for a post (at most 50 ms, while sampling only until the
//      next sample is due).
// An idle connection sends nothing. After every command and every value the
// connection-change check reports a connection that was lost or made again
// (ZelmorConnectInfoWxEvent, status 3 or 0; a loss also empties the queues).
// Leaving the loop closes the connection.
//
// Identification accessors marked "main thread" read what the connect wrote
// on the thread; they are valid after the connect's reply reached the main
// thread, which orders the two.

#include <cstdint>

#include <wx/string.h>

#include "link/threads/invertercomthread.h"
#include "link/linetiming.h"
#include "link/spf/spfconnection.h"

class ZelmorComThread : public InverterComThread {
 public:
  // The protocol library comes from the connection's address (a free copy of
  // the library, or the simulated drive for the simulator address).
  ZelmorComThread();
  // Tests: the connection's library comes from the factory.
  explicit ZelmorComThread(SPF::Connection::LibraryFactory factory);
  // Waits for the thread's end, then the connection (and its library copy) goes.
  ~ZelmorComThread() override;

  // A new thread when a copy of the protocol library is free, else null.
  static ZelmorComThread* CreateIfLibraryAvailable();
  // A new thread without asking for the library (the simulator address).
  static ZelmorComThread* Create();

  void Signal() override;
  bool ExecuteCommand(qvx::ThreadCommandProcessor* command) override;
  // Reads the id at once (a ZelmorReadValueCommand without target handler).
  bool HandleValue(uint32_t id) override;
  // How long exchanges take on the connected line (thread, and tests of a
  // stopped thread).
  const LineTiming& GetLineTiming() const { return lineTiming_; }

  // Nothing when the connection's port prints as exactly this address (0);
  // else closes a connected connection and connects to the address.
  SPF::ErrorCode Connect(const wxString& address) override;
  Connection* GetConnection() override { return &connection_; }
  const Connection* GetConnection() const override { return &connection_; }
  // Main thread: the serial text of identification table 2.
  wxString GetSerialNumber() override;
  SPF::ErrorCode StartOscilloscope(uint32_t durationMs, uint32_t periodMs, bool endless, bool stateTrigger,
                                   bool inputTrigger) override;
  SPF::ErrorCode StopOscilloscope() override;
  // Goes offline; 0.
  virtual SPF::ErrorCode Disconnect();

  // The connection itself, for the commands (thread) and tests.
  SPF::Connection& GetSpfConnection() { return connection_; }
  const SPF::Connection& GetSpfConnection() const { return connection_; }

  // (major << 16) | minor of the firmware version, 0xFFFFFFFF when not BCD.
  uint32_t GetFirmwareVersion() const;
  // "R", "RS", "RSR", "RSS", "RD1" or "???" for the identified board type.
  wxString GetBoardTypeName() const;
  // Main thread: the device name read at connect.
  wxString GetDeviceName() const;
  // Main thread: the address's baud rate (115200 when it gives none) is 115200.
  bool HasDefaultBaudRate() const;
  // Main thread, before the connect is posted: the next connect opens and
  // logs in but reads no identification.
  void SkipIdentification();

  // One PC-side sample (the loop calls it when one is due).
  void SampleOscilloscope();
  // The drive's own oscilloscope (bus-address slot 1).
  SPF::ErrorCode ConfigureInternalScope(uint32_t arm, uint32_t triggerMode, uint32_t triggerValue, double threshold,
                                        uint32_t prescaler);
  SPF::ErrorCode ReadInternalScopeState();
  SPF::ErrorCode ReadInternalScopeData(uint32_t block, uint8_t selectorA, uint8_t selectorB);

  // Reports a made or lost connection when the connection says it changed,
  // and clears the mark (a loss emptied the queues already, when a request
  // met it).
  void CheckConnectionChange();
  // Posts a ZelmorConnectInfoWxEvent (0 connected, 3 disconnected, with the
  // drive a connection read) to the reply handler, when there is one; the
  // queues stay as they are.
  void PostConnectInfo(bool connected);

  // The wait of a pass that found nothing to do, in 100-ns ticks: 50 ms idle;
  // while sampling the time left until the next sample, at most 50 ms, and
  // none once it is due.
  static uint64_t ChooseWait(bool sampling, uint64_t now, uint64_t nextSample);

 protected:
  void Run() override;

 private:
  // One pass of the loop; false when nothing was done (`waitTicks` is then
  // the wait before the next pass, 0 for none).
  bool RunOnePass(uint64_t& waitTicks);

  SPF::Connection connection_;
  LineTiming lineTiming_;

  wxDECLARE_ABSTRACT_CLASS(ZelmorComThread);
};

// Empties all queues when `connected` is false, then posts a
// ZelmorConnectInfoWxEvent (0 connected, 3 disconnected) to the thread's reply
// handler, when it has one (PostConnectInfo). Nothing for a null thread.
void ZelmorPostConnectInfo(ZelmorComThread* thread, bool connected);
