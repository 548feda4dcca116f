#pragma once
// The document's oscilloscope notifiers: what the communication thread calls
// while it samples (PC side) or talks to the drive's own oscilloscope
// (device side). Each call only queues a plain wxCommandEvent of the
// notifier's own event type to the document (id = the call's id, integer =
// the call's status for the start, stop and error calls, 0 otherwise), so
// every reaction runs on the main thread. The target is read and posted to
// under a lock, so that Detach (on the main thread, before the target goes
// while the thread may still call) leaves no post half done.

#include <mutex>

#include <wx/event.h>

#include "link/threads/inverterscopenotifier.h"

wxDECLARE_EVENT(EVT_OSCILLOSCOPE_NOTIFIER, wxCommandEvent);
wxDECLARE_EVENT(EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, wxCommandEvent);

class OscilloscopeEventNotifier : public InverterScopeEventNotifier {
 public:
  // Event ids: started, stopped, error, connection changed.
  static constexpr int kStartedId = 6050;
  static constexpr int kStoppedId = 6051;
  static constexpr int kErrorId = 6052;
  static constexpr int kConnectionChangedId = 6053;

  // The target (the document) is not owned: it must outlive the thread's
  // use or be detached before it goes.
  explicit OscilloscopeEventNotifier(wxEvtHandler* target) : target_(target) {}
  // From now on the calls post nothing.
  void Detach();

  void OnStarted(int status) override;
  void OnStopped(int status) override;
  void OnError(int code) override;
  // The flag is not forwarded: the handler updates the views from the
  // document's own state.
  void OnConnectionChanged(int connected) override;

 private:
  void Queue(int id, int value);

  std::mutex mutex_;
  wxEvtHandler* target_;
};

class InternalOscilloscopeEventNotifier : public InverterInternalScopeEventNotifier {
 public:
  static constexpr int kStartedId = 6055;
  static constexpr int kStoppedId = 6056;
  static constexpr int kErrorId = 6057;
  static constexpr int kConnectionChangedId = 6058;
  static constexpr int kStateReadId = 6059;
  static constexpr int kDataBlockReadId = 6060;

  explicit InternalOscilloscopeEventNotifier(wxEvtHandler* target) : target_(target) {}
  void Detach();

  void OnStarted(int status) override;
  void OnStopped(int status) override;
  void OnError(int code) override;
  void OnConnectionChanged(int connected) override;
  void OnStateRead() override;
  void OnDataBlockRead() override;

 private:
  void Queue(int id, int value);

  std::mutex mutex_;
  wxEvtHandler* target_;
};
