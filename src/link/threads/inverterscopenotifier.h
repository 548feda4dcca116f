#pragma once
// How a communication thread reports oscilloscope events: one interface for
// the PC-side oscilloscope (sampled by the thread itself) and one for the
// drive's own oscilloscope (configured and read back by commands). The
// thread calls them on its own thread; the document's implementations only
// queue events to the main thread. The thread holds them without owning them.

class InverterScopeEventNotifier {
 public:
  virtual ~InverterScopeEventNotifier() = default;
  // The status of the start request (0 = success).
  virtual void OnStarted(int status) = 0;
  // The status of the stop (0 from the present threads).
  virtual void OnStopped(int status) = 0;
  // The status of a failed sample.
  virtual void OnError(int code) = 0;
  // The connection's connected flag after it was made or lost while sampling.
  virtual void OnConnectionChanged(int connected) = 0;
};

class InverterInternalScopeEventNotifier {
 public:
  virtual ~InverterInternalScopeEventNotifier() = default;
  // Configured and armed (or with a trigger mode): the status of the write.
  virtual void OnStarted(int status) = 0;
  // Configured without arming: the status of the write.
  virtual void OnStopped(int status) = 0;
  virtual void OnError(int code) = 0;
  virtual void OnConnectionChanged(int connected) = 0;
  // The state and setup records are stored in the device-side data.
  virtual void OnStateRead() = 0;
  // One block of 16 values is stored in the device-side data.
  virtual void OnDataBlockRead() = 0;
};
