#pragma once
// DocumentCommPause: a modal window takes a document's communication for its
// own run. Constructed with a document, it closes the document's
// communication and starts it again at the end (the whole connect road runs
// again); constructed empty and then Borrow()ed, it takes the thread away
// (queues emptied, reply handler cleared, thread idle), lends it to the
// window and gives it back at the end. While the thread is away the
// document's own device operations fail. Main thread only.

#include <wx/string.h>

class InverterComThread;
class InverterDocument;
class wxWindow;

class DocumentCommPause {
 public:
  explicit DocumentCommPause(InverterDocument* document = nullptr);
  ~DocumentCommPause();
  DocumentCommPause(const DocumentCommPause&) = delete;
  DocumentCommPause& operator=(const DocumentCommPause&) = delete;

  void Borrow(InverterDocument* document);
  InverterComThread* GetThread() const { return thread_; }
  wxString GetPortText() const;
  // Gives the thread back, or starts the communication again; false when
  // nothing was paused or the restart failed.
  bool Resume();
  bool IsPaused() const { return paused_; }

 private:
  void StopBorrowedThread();

  bool paused_ = false;
  InverterDocument* document_ = nullptr;
  InverterComThread* thread_ = nullptr;
};
