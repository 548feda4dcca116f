#pragma once
// FamilyDocument: what the documents of both device families do alike with
// their communication thread (of type Thread, which has Create() and
// CreateIfLibraryAvailable()): connect to an address, make the thread,
// start and stop it, lend it to a window and take it back, wait until its
// queue is served, tell the views of the drive and connection states, and
// tell the user once when the link is lost. The family's document holds
// the thread in thread_ and decides how it is closed.
//
// Main thread only.

#include <atomic>
#include <cstdint>
#include <memory>

#include "documents/documentservices.h"
#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "qvx/threads/qvxcommandqueue.h"
#include "qvx/text/qvxmessage.h"

namespace family_document {

// Run on the communication thread after everything queued before it: tells
// the main thread that the queue has been served up to here.
class MarkerCommand : public qvx::ThreadCommandProcessor {
 public:
  explicit MarkerCommand(std::shared_ptr<std::atomic<bool>> done) : done_(std::move(done)) {}
  void Execute(qvx::DeviceComThread*) override { done_->store(true, std::memory_order_release); }

 private:
  std::shared_ptr<std::atomic<bool>> done_;
};

}  // namespace family_document

template <class Thread>
class FamilyDocument : public InverterDocument {
 public:
  using InverterDocument::InverterDocument;

  // Connects to the address: the document takes the port's name, drops its
  // file and reports offline (state 4), then connecting (5) once the
  // communication started; false (state 4) when it could not start.
  bool StartConnection(const wxString& address) {
    port_.Assign(address);
    SetTitle(port_.GetDisplayName());
    SetFilename(wxString(), true);
    state_ = kStateOffline;
    UpdateAllViews();
    if (!StartCommunication()) return false;
    state_ = kStateConnecting;
    return true;
  }

  // The drive state and the connection state are notified as changed.
  void NotifyStateChanged() {
    NotifyParameterChanged(kIdDriveState);
    NotifyParameterChanged(kIdConnectionState);
  }

  // A thread of the simulated drive, or of the drive-support library when
  // it is there; false when the document has one, or with the notice that
  // nothing can work without it (shown also in quiet runs).
  bool CreateCommThread() override {
    if (thread_) return false;
    Thread* made = IsSimulator() ? Thread::Create() : Thread::CreateIfLibraryAvailable();
    if (made == nullptr) {
      qvx::ShowMessage(nullptr, DocumentTexts::NoThreadMsg.GetText(), DocumentTexts::NoThreadTitle.GetText(),
                       qvx::kMsgNotice);
      return false;
    }
    thread_.reset(made);
    return true;
  }

  bool StartCommThread() override {
    if (!thread_ || thread_->IsRunning()) return false;
    thread_->SetReplyHandler(this);
    return thread_->Start() == 0;
  }

  bool StopCommThread(uint32_t tries, uint32_t waitMs) override {
    if (!thread_) return true;
    thread_->RequestStop();
    const bool ended = GetDocumentServices().WaitForThreadEnd(*thread_, tries, waitMs);
    UpdateAllViews();
    NotifyStateChanged();
    return ended;
  }

  // Hands the thread over idle with empty queues (the oscilloscope stopped);
  // the document reports offline.
  InverterComThread* DetachCommThread() override {
    if (!thread_) return nullptr;
    StopOscilloscope();
    thread_->SetReplyHandler(nullptr);
    thread_->ClearQueues();
    thread_->WaitUntilWaiting();
    InverterComThread* thread = thread_.release();
    UpdateAllViews();
    NotifyStateChanged();
    return thread;
  }

  // Takes a thread of the family back (any other is ignored), idle with
  // empty queues, and reports it to the views.
  void AttachCommThread(InverterComThread* thread) override {
    auto* own = dynamic_cast<Thread*>(thread);
    if (own == nullptr) return;
    own->ClearQueues();
    own->WaitUntilWaiting();
    thread_.reset(own);
    thread_->SetReplyHandler(this);
    OnCommThreadAttached();
    attaching_ = true;
    UpdateAllViews();
    NotifyStateChanged();
    attaching_ = false;
  }

  InverterComThread* GetCommThread() const override { return thread_.get(); }
  // Connected, and the connect reply of this connection found the drive
  // the document was read from.
  bool IsDeviceIdentified() const override { return identified_ && IsDeviceConnected(); }
  bool IsOnline() const override { return thread_ != nullptr; }
  bool HasCommThread() const override { return thread_ != nullptr; }

  bool WaitUntilQueueServed(uint32_t rounds, uint32_t ms) override {
    if (!thread_ || !thread_->IsRunning()) return false;
    auto done = std::make_shared<std::atomic<bool>>(false);
    qvx::CommandPtr marker(new family_document::MarkerCommand(done));
    if (!thread_->PostCommand(marker, 50)) return false;
    Thread* thread = thread_.get();
    return GetDocumentServices().WaitUntil(
        [done, thread] { return done->load(std::memory_order_acquire) || !thread->IsRunning(); }, rounds, ms);
  }

 protected:
  // Runs when a lent thread is back, before the views hear of it. A window
  // that borrowed the thread met the loss of the link and told the user
  // itself; the thread reports it to nobody again.
  virtual void OnCommThreadAttached() {
    if (state_ == kStateComplete && linkMade_ && !IsSimulator() && !IsDeviceConnected()) MarkLinkLost(false);
  }

  // The thread's connect reply found the drive the document was read from.
  // After a loss of the link its values are still those read before; the
  // main window has them read again or says it did not.
  void NoteDriveIdentified() {
    identified_ = true;
    linkMade_ = true;
    if (state_ == kStateComplete) MarkLinkRestored();
  }
  // The thread reports its link gone while the drive's data is shown: the
  // user is told once, and what was read before is not confirmed until it
  // is read again. (The simulated drive's reconnects are planned.) A link
  // never made is not lost: a document that holds data before its first
  // connect (a batch step's) only hears that the connect failed.
  void NoteLinkGone() {
    identified_ = false;
    if (state_ == kStateComplete && linkMade_ && thread_ && !IsSimulator()) MarkLinkLost(true);
  }

  std::unique_ptr<Thread> thread_;
  // Set by NoteDriveIdentified; a lost or new connection clears it: until
  // then no value of the document may be written to the drive.
  bool identified_ = false;
  // Some connect of the document found its drive.
  bool linkMade_ = false;
};
