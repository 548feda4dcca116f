#pragma once
// The state machine of a modal parameter transfer, free of windows: it moves
// a list of ids one request at a time through a communication thread,
// repeats failed requests, asks what to do after the fourth consecutive
// failure, connects and disconnects a thread of its own, and ends with a
// dialog result (5100 success, 5101 failure or abort, 5115 abort time-out).
// The dialog forwards the thread's replies and its buttons and timers here
// and shows what the engine tells its shell.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/string.h>

class DocumentTimer;

// The communication thread as the engine uses it.
class TransferThread {
 public:
  virtual ~TransferThread() = default;
  // Starts the thread and posts the connect request; false when it cannot.
  virtual bool StartAndConnect() = 0;
  virtual bool RequestDisconnect() = 0;
  virtual bool IsConnected() const = 0;
  // Clears the reply handler and asks the thread to stop.
  virtual void Stop() = 0;
  // Waits up to tries x 50 ms for the end; true when the thread has ended.
  virtual bool WaitEnded(uint32_t tries) = 0;
  virtual wxString GetSerialNumber() = 0;
};

// What the engine asks of the window around it (and of the subclass that
// knows what one step transfers).
class TransferShell {
 public:
  virtual ~TransferShell() = default;
  // Posts the request of ids[nextIndex] (or the one operation); true when a
  // reply is awaited.
  virtual bool ProcessNext() = 0;
  // After an own thread connected, before the first step; false ends with 5101.
  virtual bool PrepareTransfer() { return true; }
  // The message shown while the transfer runs.
  virtual wxString GetTitleText() = 0;
  // The "errormsg" text of a failed id with the given status.
  virtual wxString GetFailureText(uint32_t id, int status) = 0;
  // Abort/Retry/Ignore: 5115, 5116 or 5117.
  virtual int AskErrorChoice(const wxString& text) = 0;
  virtual bool IsBatchMode() = 0;
  // An own thread for the address, null when none can be made.
  virtual std::unique_ptr<TransferThread> CreateThread() = 0;
  virtual void ShowMessage(const wxString& text) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void ReportNoThread() = 0;
  virtual void ShowConnectError(int status) = 0;
  virtual void EnableAbort(bool enable) = 0;
  virtual wxString GetPortText() = 0;
  // Lets the events waiting in the application run, then paints the window
  // at once, so the transfer's message shows before the first step.
  virtual void ShowNow() {}
  // Ends the modal loop with the result.
  virtual void EndTransfer(int result) = 0;
};

class TransferEngine {
 public:
  enum class State { kWaiting, kConnecting, kTransferring, kDisconnecting, kClosing, kEnded };
  // How a subclass classifies one reply.
  enum class Reply { kSuccess, kAcceptedSkip, kFailure };

  static constexpr int kResultOk = 5100;
  static constexpr int kResultCancel = 5101;
  static constexpr int kResultTimeout = 5115;
  static constexpr int kChoiceAbort = 5115;
  static constexpr int kChoiceRetry = 5116;
  static constexpr int kChoiceIgnore = 5117;
  static constexpr int kMaxRepeats = 3;
  static constexpr int kAbortTimeoutMs = 5000;
  static constexpr int kCloseDelayMs = 200;

  // A borrowed thread (not owned, may be null: then an own one is made) or,
  // with `ownThread`, always an own one made when the transfer starts.
  TransferEngine(TransferShell& shell, TransferThread* borrowed, bool ownThread);
  ~TransferEngine();
  TransferEngine(const TransferEngine&) = delete;
  TransferEngine& operator=(const TransferEngine&) = delete;

  std::vector<uint32_t>& Ids() { return ids_; }
  const std::vector<uint32_t>& DoneIds() const { return doneIds_; }
  uint32_t NextIndex() const { return nextIndex_; }
  bool IsExpectedId(uint32_t id) const { return nextIndex_ < ids_.size() && ids_[nextIndex_] == id; }
  bool IsAbortRequested() const { return abortRequested_; }
  State GetState() const { return state_; }
  int GetResult() const { return result_; }
  TransferThread* GetThread() const { return thread_; }
  bool HasOwnThread() const { return own_ != nullptr; }
  // The share of the list done, 0..100 (100 for an empty list).
  int ComputeProgress() const;

  // The first idle call while the dialog is on screen.
  void Start();
  void OnConnectReply(int status);
  void OnDisconnectReply();
  // The reply step: `id` is what the reply answers; a reply for another id
  // than the expected one is a failure reported with `mismatchStatus`.
  void OnReply(uint32_t id, Reply kind, int status, int mismatchStatus);
  // The same step for transfers that read records to their end rather than
  // a list: the reply is not compared with the list.
  void OnRecordReply(uint32_t id, Reply kind, int status);
  // After the subclass handled a reply itself: abort test, then the next step.
  void Continue();
  void Abort();
  // The end of the list or of the one operation: 5100 only when every id was
  // confirmed or skipped on an accepted status; 5101 after an ignored id or a
  // request that could not be posted.
  void FinishTransfer(int code);
  // For subclasses that step without an id list (records read to their end).
  void Advance() { ++nextIndex_; }
  // An id that was left out (reported by the subclass): the end gives 5101.
  void MarkIncomplete() { incomplete_ = true; }
  void AddDone(uint32_t id);
  // Releases an own thread that did not stop in time (the destructor's call).
  bool ReleaseOwnThread(uint32_t tries);

 private:
  void StartTransfer();
  void Disconnected();
  void CloseNow();
  void AfterStep();
  void Step(uint32_t id, Reply kind, int status);

  TransferShell& shell_;
  std::vector<uint32_t> ids_;
  std::vector<uint32_t> doneIds_;  // in the order they were done
  std::unordered_set<uint32_t> done_;  // the same, for the duplicate test
  uint32_t nextIndex_ = 0;
  bool abortRequested_ = false;
  bool ownMode_;
  TransferThread* thread_;
  std::unique_ptr<TransferThread> own_;
  std::unique_ptr<DocumentTimer> closeTimer_;
  std::unique_ptr<DocumentTimer> abortTimer_;
  int result_ = kResultCancel;
  int failureCount_ = 0;
  bool incomplete_ = false;  // an id ignored after its failures
  State state_ = State::kWaiting;
};
