#pragma once
// The second family's device operations as command objects, queued on a
// QuendalComThread and run there once. Each posts exactly one reply event
// (quendalevents.h) to its target, or without one to the thread's reply
// handler, and keeps the status it reported as its result. Library
// statuses arrive translated; a request that finds the connection closed
// connects again first.

#include <cstdint>

#include <wx/event.h>
#include <wx/string.h>

#include "link/threads/invertercommand.h"

class QuendalComThread;

class QuendalCommandProcessor : public InverterCommandProcessor {
 public:
  using InverterCommandProcessor::InverterCommandProcessor;

  // result = DoExecute(thread) for a QuendalComThread, else 1.
  void Execute(qvx::DeviceComThread* thread) override;
  // The operation; here 1.
  virtual SPF::ErrorCode DoExecute(QuendalComThread* thread);
};

// Connects the thread to the address; QuendalConnectInfoWxEvent.
class QuendalConnectCommand : public QuendalCommandProcessor {
 public:
  explicit QuendalConnectCommand(const wxString& address) : address_(address) {}
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;

 private:
  wxString address_;
};

// Closes the connection; QuendalDisconnectInfoWxEvent.
class QuendalDisconnectCommand : public QuendalCommandProcessor {
 public:
  explicit QuendalDisconnectCommand(wxEvtHandler* target = nullptr) : QuendalCommandProcessor(target) {}
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;
};

// The drive's parameter list; QuendalValueListWxEvent. 4205 without a
// thread, no reply.
class QuendalReadParameterListCommand : public QuendalCommandProcessor {
 public:
  explicit QuendalReadParameterListCommand(wxEvtHandler* target) : QuendalCommandProcessor(target) {}
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;
};

// One device id, read by its group: 0x10002 the drive id (other group-1
// ids: 0, nothing read); groups 2 and 6 one value, split by the drive kind
// (4251 for neither kind); 5 the information block (reply id 0x50000); 7
// the status block (0x70058); 23 the variables block (0x170000); any other
// group 8. QuendalValueWxEvent; 4205 without a thread, no reply.
class QuendalReadValueCommand : public QuendalCommandProcessor {
 public:
  explicit QuendalReadValueCommand(uint32_t id) : id_(id) {}
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;

 private:
  uint32_t id_;
};

// Writes the 16-bit value to the parameter (its device id) at the address
// of the drive kind; QuendalParameterSetWxEvent. 4251 for neither kind.
class QuendalSetParameterCommand : public QuendalCommandProcessor {
 public:
  QuendalSetParameterCommand(const uint16_t* value, uint32_t id, wxEvtHandler* target)
      : QuendalCommandProcessor(target), value_(value != nullptr ? *value : 0), id_(id) {}
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;

 private:
  uint16_t value_;
  uint32_t id_;
};

// The speed reference, taken to single precision and truncated toward zero;
// QuendalSendSetpointReplyWxEvent. A reference outside the signed 32-bit
// range (or not a number) is refused with 4252 and nothing is sent.
class QuendalSendSetpointCommand : public QuendalCommandProcessor {
 public:
  QuendalSendSetpointCommand(wxEvtHandler* target, double speed) : QuendalCommandProcessor(target), speed_(speed) {}
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;
  double GetSpeed() const { return speed_; }

  // The integer the reference is sent as; false when it has none.
  static bool ToSpeedReference(double speed, int32_t& reference);

 private:
  double speed_;
};

// Runs or stops the drive; QuendalSendRemoteOnOffReplyWxEvent.
class QuendalSendRemoteOnOffCommand : public QuendalCommandProcessor {
 public:
  QuendalSendRemoteOnOffCommand(bool run, wxEvtHandler* target) : QuendalCommandProcessor(target), run_(run) {}
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;

 private:
  bool run_;
};

// Restores parameter set 1, then resets the drive when that succeeded;
// QuendalRestoreDefaultParamSetReplyWxEvent with the restore's status.
class QuendalRestoreDefaultParamSetCommand : public QuendalCommandProcessor {
 public:
  explicit QuendalRestoreDefaultParamSetCommand(wxEvtHandler* target) : QuendalCommandProcessor(target) {}
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;

 private:
  int set_ = 1;
};

// Resets the drive; QuendalResetDriveReplyWxEvent.
class QuendalResetDriveCommand : public QuendalCommandProcessor {
 public:
  explicit QuendalResetDriveCommand(wxEvtHandler* target) : QuendalCommandProcessor(target) {}
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;
};

// Starts (mode 0) or stops (mode 1) the PC-side oscilloscope;
// QuendalOscilloscopeWxEvent (kind 1 start, 2 stop, 0 for another mode).
class QuendalOscilloscopeCommand : public QuendalCommandProcessor {
 public:
  static constexpr uint32_t kStart = 0;
  static constexpr uint32_t kStop = 1;

  explicit QuendalOscilloscopeCommand(uint32_t mode) : mode_(mode) {}
  void SetStart(uint32_t durationMs, uint32_t periodMs, bool endless, bool option1, bool option2);
  SPF::ErrorCode DoExecute(QuendalComThread* thread) override;

 private:
  uint32_t mode_;
  uint32_t durationMs_ = 0;
  uint32_t periodMs_ = 0;
  bool endless_ = false;
  bool option1_ = false;
  bool option2_ = false;
};
