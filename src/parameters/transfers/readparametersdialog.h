#pragma once
// ReadParametersDialog: reads a list of parameter values one id after another
// through a document's communication thread and forwards every value it
// receives to the document, which stores it as if it had asked itself. The
// reads of the next few ids wait in the thread's queue meanwhile
// (ReadAheadWindow), so the thread does not idle between replies. The first
// reads are queued before the window is made, so the drive answers while it
// opens; their replies wait until the transfer starts and are then taken in
// order. The thread hands the replies over in runs (InverterComThread holds
// those of fast reads for a moment), so they do not each wake the event loop.

#include <wx/string.h>

#include <deque>
#include <map>
#include <memory>

#include "linktypes/spfdatatypes.h"

#include "parameters/transfers/accessparametersdialog.h"
#include "parameters/transfers/readaheadwindow.h"

class InverterDocument;
class ZelmorValueWxEvent;

class ReadParametersDialog : public AccessParametersDialog {
 public:
  // The value id that tells the document its complete read has ended.
  static constexpr uint32_t kIdReadComplete = 0x10001;

  ReadParametersDialog(wxWindow* parent, InverterDocument* document, InverterComThread* thread);
  ~ReadParametersDialog() override;

  // The complete read after a connect (0x20101 first for the main family,
  // then the document's connect-time ids); on 5100 the document gets one
  // read-complete value reply after all values. 5115 without a document.
  static int ExecuteReadAll(wxWindow* parent, InverterDocument* document);
  // 0x20101 and the identification groups (the end-of-line information).
  static int ExecuteReadListed(wxWindow* parent, InverterDocument* document);
  // The self-commissioning set of a main-family drive: 0x20101, the
  // self-commissioning groups its feature flags announce, the group-2 ids
  // the document selects. Nothing is posted afterwards; 5115 without a
  // dialog for a second-family document.
  static int ExecuteReadSelfCommissioning(wxWindow* parent, InverterDocument* document);

 protected:
  qvx::ParameterObjectVector* GetParameterVector() override;
  bool ProcessNext() override;
  wxString GetTitleText() override;
  wxString GetFailureText(uint32_t id, int status) override;
  void EndTransfer(int result) override;
  int AskErrorChoice(const wxString& text) override;
  void OnConnectionLost() override;

 private:
  enum class List { kAll, kListed, kSelfCommissioning };
  // Without the window (CreateDialogWindow makes it).
  ReadParametersDialog(InverterDocument* document, InverterComThread* thread);
  static int Execute(wxWindow* parent, InverterDocument* document, List list);
  void OnValue(ZelmorValueWxEvent& event);
  void OnSecondFamilyValue(wxCommandEvent& event);
  // A reply as it arrives: held while the transfer has not started (or held
  // replies are still being taken), else handled.
  void Receive(wxEvent& event, uint32_t id, SPF::ErrorCode status, bool mainFamily);
  // A reply as kept by the dialog: its own copy of the event.
  struct HeldReply {
    std::unique_ptr<wxEvent> event;
    uint32_t id;
    SPF::ErrorCode status;
    bool mainFamily;
  };
  // A reply of the transfer (a copy of the event, taken over): kept as the
  // answer of the entry it belongs to, then the answered steps are taken in
  // list order.
  void HandleValue(HeldReply reply);
  void TakeAnswers();
  // Queues the reads of the window from the step's entry on; true when the
  // step's entry is awaited or answered.
  bool FillWindow();
  // The reply step for the answer of the step's own entry; a value read
  // goes on to the document (the event itself).
  void Step(HeldReply reply);
  // Queues the first reads (before the window is made).
  void QueueFirstReads();
  void TakeHeldReplies();
  // The reads queued ahead were dropped: asked for again from the step on.
  void ResumeAfterConnectionLoss();
  void OnInternalIdle() override;
  // The id the reply to the read of `id` carries.
  uint32_t ReplyIdOf(uint32_t id) const;

  InverterDocument* document_;
  ReadAheadWindow window_;
  bool asking_ = false;  // the Abort/Retry/Ignore box is open
  std::deque<HeldReply> held_;  // replies of the first reads, oldest first
  std::map<size_t, HeldReply> answers_;  // entry: its answer, not taken by a step yet
  bool takingAnswers_ = false;
  bool taking_ = false;          // held replies are being handled
  bool connectionLost_ = false;  // to be resumed once the held replies are taken
  // The second family's value type, as registered when the dialog was made.
  wxEventType secondFamilyValue_ = wxEVT_NULL;
};
