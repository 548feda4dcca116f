#include "parameters/transfers/readparametersdialog.h"

#include <optional>

#include "documents/documentcommpause.h"
#include "documents/inverterdocument.h"
#include "link/threads/invertercomthread.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorevents.h"
#include "link/threads/zelmorrequests.h"
#include "model/inverterparametervector.h"
#include "model/parameteridlist.h"
#include "parameters/transfers/secondfamilytransfers.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

namespace {

const qvx::ResText kReading(wxT("ReadParametersDlg"), wxT("reading"), wxT("Reading parameters"));
const qvx::ResText kErrorMsg(wxT("ReadParametersDlg"), wxT("errormsg"), wxT("Reading parameter failed!\n$1"));
const qvx::ResText kSkipped(wxT("ReadParametersDlg"), wxT("skipped"), wxT("$1 not read (status $2)"));
const qvx::ResText kNothingOnSimulator(wxT("ReadParametersDlg"), wxT("simulator"),
                                       wxT("The simulated drive keeps no parameters to read:\nit runs with the values "
                                           "shown here. Write sends changed values to it."));

// The status a reply for another id than the expected one is reported with.
constexpr int kMismatchStatus = SPF::kInvalidParameter;

// Reads queued ahead over a network connection: more than a drive's whole
// list (some 700 ids).
constexpr size_t kNetworkReadAhead = 4096;

}  // namespace

ReadParametersDialog::ReadParametersDialog(InverterDocument* document, InverterComThread* thread)
    : AccessParametersDialog(thread),
      document_(document),
      secondFamilyValue_(GetSecondFamilyTransfers().value) {
  Bind(zelmorEVT_VALUE, &ReadParametersDialog::OnValue, this);
  BindSecondFamilyEvent(*this, secondFamilyValue_, [this](wxCommandEvent& e) { OnSecondFamilyValue(e); });
}

ReadParametersDialog::ReadParametersDialog(wxWindow* parent, InverterDocument* document, InverterComThread* thread)
    : ReadParametersDialog(document, thread) {
  CreateDialogWindow(parent);
}

ReadParametersDialog::~ReadParametersDialog() {
  // No reply may reach the dialog while it goes.
  ReleaseReplyHandler();
}

int ReadParametersDialog::ExecuteReadAll(wxWindow* parent, InverterDocument* document) {
  return Execute(parent, document, List::kAll);
}

int ReadParametersDialog::ExecuteReadListed(wxWindow* parent, InverterDocument* document) {
  return Execute(parent, document, List::kListed);
}

int ReadParametersDialog::ExecuteReadSelfCommissioning(wxWindow* parent, InverterDocument* document) {
  return Execute(parent, document, List::kSelfCommissioning);
}

int ReadParametersDialog::Execute(wxWindow* parent, InverterDocument* document, List list) {
  if (!document) return TransferEngine::kResultTimeout;
  if (list == List::kSelfCommissioning && !document->UsesSchematics()) return TransferEngine::kResultTimeout;
  if (list != List::kSelfCommissioning && document->IsSimulator()) {
    // It answers no parameter record: one message instead of a failure for
    // each parameter (a batch run logs it).
    qvx::ShowMessage(parent, kNothingOnSimulator.GetText(), kReading.GetText(), qvx::kMsgOk | qvx::kMsgIconInformation);
    return TransferEngine::kResultCancel;
  }
  DocumentCommPause pause;
  pause.Borrow(document);
  int result = TransferEngine::kResultCancel;
  {
    ReadParametersDialog dialog(document, pause.GetThread());
    qvx::ParameterIdList ids;
    if (list == List::kListed || document->UsesSchematics()) ids.Add(0x20101);
    if (list == List::kAll) {
      document->GetCyclicParameterIds(ids);
    } else if (list == List::kListed) {
      document->GetIdentificationGroupIds(ids);
    } else {
      const InverterDocument::FeatureFlags flags = document->GetFeatureFlags();
      if (flags[6] & 0x01) ids.Add(0x1B0001);
      if (flags[2] & 0x40) ids.Add(0x210000);
      // The document fills a list of its own (it starts by emptying it).
      qvx::ParameterIdList group2;
      document->GetRequestGroup2Ids(group2);
      for (uint32_t id : group2) ids.Add(id);
    }
    dialog.Engine().Ids().assign(ids.begin(), ids.end());
    dialog.QueueFirstReads();
    dialog.CreateDialogWindow(parent);
    result = dialog.ShowModal();
  }
  if (result == TransferEngine::kResultOk && list != List::kSelfCommissioning) {
    // Queued behind every forwarded value.
    const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
    if (list == List::kAll && document->IsQuendal() && second.makeValue) {
      document->QueueEvent(second.makeValue(kIdReadComplete, SPF::kOk));
      return result;
    }
    ZelmorValueWxEvent done;
    done.GetValueData().SetId(kIdReadComplete);
    done.GetValueData().SetStatus(SPF::kOk);
    wxPostEvent(document, done);
  }
  return result;
}

qvx::ParameterObjectVector* ReadParametersDialog::GetParameterVector() {
  return document_ ? document_->GetParameterVector() : nullptr;
}

bool ReadParametersDialog::ProcessNext() {
  TransferEngine& engine = Engine();
  const std::vector<uint32_t>& ids = engine.Ids();
  if (engine.NextIndex() >= ids.size()) return false;
  UpdateProgress();
  const bool awaited = FillWindow();
  // An answer that came ahead of its step is taken by the loop that took
  // the last one, or else as the next event.
  if (window_.IsAnswered(engine.NextIndex()) && !takingAnswers_) CallAfter([this] { TakeAnswers(); });
  return awaited;
}

bool ReadParametersDialog::FillWindow() {
  const std::vector<uint32_t>& ids = Engine().Ids();
  InverterComThread* thread = GetThread();
  return window_.Fill(
      Engine().NextIndex(), ids.size(), [&](size_t i) { return ReplyIdOf(ids[i]); },
      [&](size_t i) { return InverterRequestValue(thread, ids[i]); });
}

uint32_t ReadParametersDialog::ReplyIdOf(uint32_t id) const {
  // The thread answers with the read id of what was queued (the second
  // family: the drive form of the id).
  if (document_ == nullptr || !document_->IsQuendal()) return SPF::GetReadRequestId(id);
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  return second.toDeviceId ? second.toDeviceId(id) : id;
}

int ReadParametersDialog::AskErrorChoice(const wxString& text) {
  asking_ = true;
  const int choice = AccessParametersDialog::AskErrorChoice(text);
  asking_ = false;
  return choice;
}

void ReadParametersDialog::EndTransfer(int result) {
  // Reads still queued ahead (after an abort or a failure) are not wanted:
  // they leave the lent thread's queue rather than answer its document.
  InverterComThread* thread = GetThread();
  if (window_.IsAwaiting() && thread != nullptr) thread->ClearQueues();
  AccessParametersDialog::EndTransfer(result);
}

wxString ReadParametersDialog::GetTitleText() { return kReading.GetText(); }

wxString ReadParametersDialog::GetFailureText(uint32_t id, int status) {
  const int code = InverterDocument::GetErrorCodeFromSPF(static_cast<SPF::ErrorCode>(status));
  return kErrorMsg.Format(InverterDocument::GetParameterErrorText(code, DescribeId(id)));
}

void ReadParametersDialog::OnValue(ZelmorValueWxEvent& event) {
  Receive(event, event.GetId(), event.GetStatus(), true);
}

void ReadParametersDialog::OnSecondFamilyValue(wxCommandEvent& event) {
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  Receive(event, second.id(event), static_cast<SPF::ErrorCode>(second.status(event)), false);
}

void ReadParametersDialog::QueueFirstReads() {
  // Over a network the whole list is queued: the window may take 10 to 25 ms
  // to open, and the transfer does not start before, while the drive answers
  // a read every 45 us or so. On a serial line, where a read takes its wire
  // time, a few reads ahead keep the line busy.
  if (document_ != nullptr && document_->GetDevicePort().IsTcp()) window_.SetDepth(kNetworkReadAhead);
  if (GetThread() == nullptr || Engine().Ids().empty()) return;
  FillWindow();
}

void ReadParametersDialog::Receive(wxEvent& event, uint32_t id, SPF::ErrorCode status, bool mainFamily) {
  const TransferEngine::State state = Engine().GetState();
  if (state == TransferEngine::State::kWaiting || taking_ || !held_.empty()) {
    // Before the start only replies of the first reads can arrive; they
    // wait for it. Later replies queue behind held ones to keep the order.
    if (state == TransferEngine::State::kWaiting && !window_.IsAwaiting()) return;
    held_.push_back({std::unique_ptr<wxEvent>(event.Clone()), id, status, mainFamily});
    if (state != TransferEngine::State::kWaiting) TakeHeldReplies();
    return;
  }
  HandleValue({std::unique_ptr<wxEvent>(event.Clone()), id, status, mainFamily});
}

void ReadParametersDialog::TakeHeldReplies() {
  // A choice box opened by one of them lets replies arrive meanwhile: they
  // join the queue and this loop takes them.
  if (taking_) return;
  taking_ = true;
  while (!held_.empty()) {
    HeldReply reply = std::move(held_.front());
    held_.pop_front();
    HandleValue(std::move(reply));
  }
  taking_ = false;
  if (connectionLost_) {
    connectionLost_ = false;
    ResumeAfterConnectionLoss();
  }
}

void ReadParametersDialog::OnConnectionLost() {
  // After the replies that came before the loss (the inbox keeps the order).
  if (Engine().GetState() == TransferEngine::State::kWaiting || taking_ || !held_.empty()) {
    connectionLost_ = true;
    return;
  }
  ResumeAfterConnectionLoss();
}

void ReadParametersDialog::ResumeAfterConnectionLoss() {
  window_.Forget();
  // With the choice box open, its answer decides how the step goes on (and
  // asks again); otherwise the step's read is queued again now.
  if (!asking_) Engine().Continue();
  TakeAnswers();
}

void ReadParametersDialog::OnInternalIdle() {
  const bool waiting = Engine().GetState() == TransferEngine::State::kWaiting;
  AccessParametersDialog::OnInternalIdle();
  // Taken as an event, as replies are: the values they forward then reach
  // the document in the same pass, also when the last one ends the dialog.
  if (waiting && Engine().GetState() != TransferEngine::State::kWaiting && (!held_.empty() || connectionLost_)) {
    CallAfter([this] { TakeHeldReplies(); });
  }
}

void ReadParametersDialog::HandleValue(HeldReply reply) {
  TransferEngine& engine = Engine();
  if (engine.GetState() != TransferEngine::State::kTransferring) return;
  // A reply nothing awaits (a read asked for twice around a lost link, whose
  // first answer counted already) is dropped.
  const std::optional<size_t> entry = window_.TakeReply(reply.id, engine.NextIndex());
  if (entry) answers_[*entry] = std::move(reply);
  if (entry == engine.NextIndex()) {
    TakeAnswers();
    return;
  }
  if (engine.IsAbortRequested() && !asking_) {
    engine.Continue();  // ends the transfer
    return;
  }
  // Not the step's: an entry whose id was awaited for another one may be
  // queued now.
  FillWindow();
}

void ReadParametersDialog::TakeAnswers() {
  // One step after another while the step's entry is answered already; a
  // step that opens the choice box lets replies arrive meanwhile, which wait
  // in the window for this loop.
  if (takingAnswers_ || asking_) return;
  takingAnswers_ = true;
  TransferEngine& engine = Engine();
  while (engine.GetState() == TransferEngine::State::kTransferring) {
    const auto answer = answers_.find(engine.NextIndex());
    if (answer == answers_.end()) break;
    HeldReply reply = std::move(answer->second);
    answers_.erase(answer);
    window_.Consume(engine.NextIndex());
    Step(std::move(reply));
  }
  takingAnswers_ = false;
}

void ReadParametersDialog::Step(HeldReply reply) {
  const uint32_t id = reply.id;
  const SPF::ErrorCode status = reply.status;
  const bool mainFamily = reply.mainFamily;
  TransferEngine& engine = Engine();
  const bool inList = engine.NextIndex() < engine.Ids().size();
  const uint32_t expected = inList ? engine.Ids()[engine.NextIndex()] : 0;
  // The thread answers with the read id of what was queued (the second
  // family: the drive form of the id).
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  const uint32_t readId = mainFamily ? SPF::GetReadRequestId(expected)
                                     : (second.toDeviceId ? second.toDeviceId(expected) : expected);
  const bool matches = inList && readId == id;
  TransferEngine::Reply kind = TransferEngine::Reply::kFailure;
  if (status == SPF::kOk) {
    kind = TransferEngine::Reply::kSuccess;
  } else if ((mainFamily && status == SPF::kLoginRequired) ||
             ((status == SPF::kUndefinedError || status == SPF::kAddressNotAccessible) &&
              !document_->HasParameter(expected))) {
    kind = TransferEngine::Reply::kAcceptedSkip;
  }
  if (matches && kind == TransferEngine::Reply::kSuccess) {
    document_->QueueEvent(reply.event.release());
  } else if (matches && kind == TransferEngine::Reply::kAcceptedSkip) {
    qvx::Log::Write(kSkipped.Format(DescribeId(expected), wxString::Format(wxT("%d"), status)));
  }
  engine.OnReply(matches ? expected : id, kind, status, kMismatchStatus);
}
