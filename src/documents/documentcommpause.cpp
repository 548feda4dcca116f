/*
 * Takes a document's communication away for a while and gives it back in Resume, at the latest
 * from the destructor. After the constructor's close Resume starts the communication anew; after
 * Borrow it attaches the same thread again, and thread_ tells the two cases apart.
 */
#include "documents/documentcommpause.h"

#include "documents/documentservices.h"
#include "documents/inverterdocument.h"
#include "link/threads/invertercomthread.h"

DocumentCommPause::DocumentCommPause(InverterDocument* document) : document_(document) {
  if (document_ && document_->IsDevice() && document_->HasCommThread()) {
    paused_ = true;
    document_->CloseCommunication();
  }
}

DocumentCommPause::~DocumentCommPause() {
  Resume();
  document_ = nullptr;
  if (thread_) StopBorrowedThread();
}

void DocumentCommPause::Borrow(InverterDocument* document) {
  document_ = document;
  paused_ = false;
  if (document_ && document_->IsDevice() && document_->HasCommThread()) {
    paused_ = true;
    thread_ = document_->DetachCommThread();
  }
}

wxString DocumentCommPause::GetPortText() const {
  return document_ && document_->IsDevice() ? document_->GetDevicePort().ToString() : wxString();
}

bool DocumentCommPause::Resume() {
  if (!document_ || !paused_) return false;
  // Cleared first, so the destructor does nothing more after an explicit Resume, even one whose
  // restart failed.
  paused_ = false;
  if (thread_) {
    document_->AttachCommThread(thread_);
    thread_ = nullptr;
    return true;
  }
  return document_->StartCommunication();
}

void DocumentCommPause::StopBorrowedThread() {
  thread_->SetReplyHandler(nullptr);
  thread_->RequestStop();
  // Waits for up to 100 tries of 50 ms, about 5 seconds.
  GetDocumentServices().WaitForThreadEnd(*thread_, 100, 50);
  // Deleting joins a thread that did not end in time.
  delete thread_;
  thread_ = nullptr;
}
