#pragma once
// QuendalComThread: the communication thread of one drive of the second
// family. It owns the drive's Quendal::Connection and serves, one unit of
// work per pass:
//   1. the first queued command;
//   2. else a PC-side oscilloscope sample when one is due (strictly past
//      its time); samples missed during a wait are taken back to back;
//   3. else the first id of value queue A, else of value queue B (each read
//      through a QuendalReadValueCommand);
//   4. else it waits for a post, at most 50 ms.
// After every command, id read and sample a made or lost connection is
// reported (QuendalConnectInfoWxEvent, 0 or 3). Leaving the loop closes the
// connection.
//
// Sampling reads each channel through the library: one single-parameter
// read per actual-value channel, at most one status and one variables read
// per sample, whatever number of channels use them.

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "link/threads/invertercomthread.h"
#include "quendal/quendalconnection.h"

class QuendalComThread : public InverterComThread {
 public:
  // One sampled channel: its id, the device id it is read as, and for
  // groups 2 and 6 the drive's address words.
  struct ChannelRecord {
    uint32_t channelId = 0;
    uint32_t deviceId = 0;
    uint32_t part1 = 0;
    uint32_t part2 = 0;
    uint32_t part3 = 0;
  };

  QuendalComThread();
  // Tests: the connection's bindings come from the factory.
  explicit QuendalComThread(Quendal::Connection::BindingFactory factory);
  // Waits for the thread's end; then the connection closes and goes.
  ~QuendalComThread() override;

  // A new thread, not started, owned by the caller: without a check (the
  // simulator address), or only while a copy of the library is free.
  static QuendalComThread* Create();
  static QuendalComThread* CreateIfLibraryAvailable();

  bool ExecuteCommand(qvx::ThreadCommandProcessor* command) override;
  // Reads the id at once through a QuendalReadValueCommand without target.
  bool HandleValue(uint32_t id) override;

  // Nothing (0) when the connection has exactly this address and is
  // connected; else closes an open connection and connects to the address.
  SPF::ErrorCode Connect(const wxString& address) override;
  Connection* GetConnection() override { return &connection_; }
  const Connection* GetConnection() const override { return &connection_; }
  // Any thread: copies of what the last connect read.
  wxString GetSerialNumber() override;
  uint32_t GetDriveId() const;
  // Builds the channel list (nothing is sent): 4201 without a sample store,
  // 4251 for an actual-value channel of a drive of neither kind.
  SPF::ErrorCode StartOscilloscope(uint32_t durationMs, uint32_t periodMs, bool endless, bool option1,
                                   bool option2) override;
  SPF::ErrorCode StopOscilloscope() override;
  // Closes the connection; 0.
  virtual SPF::ErrorCode Disconnect();

  // The connection itself, for the commands (thread) and tests.
  Quendal::Connection& GetQuendalConnection() { return connection_; }

  // One sample (the loop calls it when one is due).
  void SampleOscilloscope();
  // One pass of the loop; false when nothing was done (the loop then waits).
  bool RunOnePass();
  // Reports a made or lost connection when the connection says it changed,
  // and clears the mark.
  void CheckConnectionChange();

  const std::vector<ChannelRecord>& GetChannels() const { return channels_; }
  uint32_t GetOptionCode() const { return firstChannelWord_; }
  bool GetOption1() const { return stateTrigger_; }

 protected:
  void Run() override;

 private:
  Quendal::Connection connection_;
  std::vector<ChannelRecord> channels_;

  wxDECLARE_ABSTRACT_CLASS(QuendalComThread);
};

// Posts a QuendalConnectInfoWxEvent (0 connected, 3 not) to the thread's
// reply handler; nothing without a thread or a handler.
void QuendalPostConnectInfo(QuendalComThread* thread, bool connected);
