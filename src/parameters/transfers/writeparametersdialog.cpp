/*
 * Writes a list of parameters to a drive of either device family, one request per reply. Execute
 * borrows the document's thread or opens a connection by address, fills the engine's list and runs
 * the dialog. The first ProcessNext compares board types and, for the second family without a
 * connected document, reads guard values that decide which ids may be written; later calls go
 * straight to WriteNext. Replies return through OnParameterSet or OnSecondFamilyParameterSet,
 * while OnPreRead collects the guard values, and preReading_ decides which of the two
 * second-family handlers accepts an event.
 */
#include "parameters/transfers/writeparametersdialog.h"

#include <algorithm>
#include <utility>

#include "documents/documentcommpause.h"
#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "link/threads/invertercomthread.h"
#include "linktypes/spfmessages.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"
#include "link/threads/zelmorrequests.h"
#include "model/inverterparametertemplates.h"
#include "model/inverterparametervector.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametervector.h"
#include "parameters/transfers/secondfamilytransfers.h"
#include "parameters/transfers/transferblocks.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

namespace {

const qvx::ResText kWriting(wxT("WriteParametersDlg"), wxT("writing"), wxT("Writing parameters"));
const qvx::ResText kErrorMsg(wxT("WriteParametersDlg"), wxT("errormsg"), wxT("Writing parameter failed!\n$1"));
const qvx::ResText kSkipped(wxT("WriteParametersDlg"), wxT("skipped"), wxT("$1 not written (status $2)"));
const qvx::ResText kUnwritable(wxT("WriteParametersDlg"), wxT("unwritable"), wxT("$1 not written: no record can be built"));
const qvx::ResText kOtherFamily(wxT("WriteParametersDlg"), wxT("otherfamily"),
                               wxT("Nothing written: the parameters are of the main device family, the drive is not"));
const qvx::ResText kRefused(wxT("WriteParametersDlg"), wxT("refused"), wxT("Nothing written: the file does not fit the frequency inverter ('$1', '$2')"));
const qvx::ResTextError kE700(wxT("Application"), wxT("E700"),
                              wxT("E700 This file is not compatible with your frequency inverter!\nFile: '$1' and "
                                  "frequency inverter: '$2'"));
const qvx::ResTextError kE701(wxT("Application"), wxT("E701"),
                              wxT("E701 Warning: This parameter file is intended for a different frequency "
                                  "inverter.\nDo you still want to proceed?\nFile: '$1' and frequency inverter: '$2'"));
const qvx::ResText kWriteQuestionTitle(wxT("Application"), wxT("title.writeParameterQuestion"), wxT("Write parameter"));
const qvx::ResText kConnectTitle(wxT("Application"), wxT("ConnectDlgTitle"), wxT("Connect to Device"));
const qvx::ResText kConnectPrompt(wxT("Application"), wxT("ConnectDlgComPort"), wxT("Select com port for device:"));

constexpr uint32_t kIdCheckMode = 0xF0002;
constexpr uint32_t kIdBoardType = 0x5000C;
// The upper 16 bits of an id are its group and the lower 16 its index: 0x180001 is group 24, index
// 1, and 0x1C0001 is group 28, index 1. WriteNext relies on this split.
constexpr uint32_t kIdLookupTable = 0x180001;
constexpr uint32_t kIdPulseMap = 0x1C0001;
// Requested last in the guard read, so its reply tells OnPreRead that the round is over.
constexpr uint32_t kIdPreReadEnd = 0x1000B;

WriteParametersDialog::PortSelector& Selector() {
  // One selector shared by the whole program; it stays empty until SetPortSelector is called, so
  // callers test it first.
  static WriteParametersDialog::PortSelector selector;
  return selector;
}

void ShowDefaultCase(int line) { SPF::ShowDefaultCaseError(wxT("0"), wxString::FromUTF8(__FILE__), line); }

// The mask ignores bits 8 to 11 and those above 15: 0x0302 gives 2 and fits, 0x1002 stays 0x1002
// and does not.
bool IsDriveKind2(uint32_t driveId) { return (driveId & 0xF0FF) == 2; }
bool IsDriveKind1(uint32_t driveId) { return (driveId & 0xF000) == 0x1000; }

// The low half is read as a signed number, so 0x2FFFF has index -1, not 65535.
int SignedIndex(uint32_t id) { return static_cast<int16_t>(id & 0xFFFF); }

}  // namespace

BoardTypeCheck CheckBoardType(int mode, bool fileHasType, const wxString& fileType, const wxString& driveType) {
  // With no mode, no type in the file or no type from the drive there is nothing to compare, and
  // the write goes ahead.
  if (mode == -1 || !fileHasType || driveType.empty()) return BoardTypeCheck::kWrite;
  // A file type of RD/SD counts as equal to a drive that reports R.
  const wxString file = fileType == wxT("RD/SD") ? wxString(wxT("R")) : fileType;
  if (file == driveType) return BoardTypeCheck::kWrite;
  if (mode == 2) return BoardTypeCheck::kRefuse;
  if (mode == 0 || mode == 1) return BoardTypeCheck::kAsk;
  // Any other mode lets differing types through without a question.
  return BoardTypeCheck::kWrite;
}

// Removes the group 2 ids that the drive's guard values rule out. The values must be in the order
// in which they were requested, since they are used by position. False means that no decision was
// possible, and the list is then unchanged.
bool ApplyParameterSetFilter(SecondFamilyVariant variant, const std::vector<uint32_t>& values, int accessLevel,
                             std::vector<uint32_t>& ids) {
  if (variant == SecondFamilyVariant::kNone) return false;
  const size_t needed = variant == SecondFamilyVariant::kBase ? 2 : 3;
  // Tested before the number of values, so at level 3 and above the list stays whole even if too
  // few values arrived.
  if (accessLevel >= 3) return true;
  if (values.size() < needed) return false;
  // Remainders and quotients truncate toward zero: a negative index never matches.
  std::function<bool(int)> removed;
  if (variant == SecondFamilyVariant::kBase) {
    const uint32_t a = values[0];
    const uint32_t b = values[1];
    // Compared in 64 bits so that adding the offset cannot wrap around.
    if (static_cast<int64_t>(a) == int64_t{b} + kQuendalKind2SecondCodeOffset) return true;
    removed = [a, b](int index) {
      const int rest = index % 100;
      // The last two digits decide: index 160 gives 60 and always goes, 120 gives 20 and goes only
      // when a and b differ, 110 gives 10 and stays.
      return rest > 50 || (rest >= 15 && rest <= 50 && a != b);
    };
  } else {
    const uint32_t a = values[0];
    const uint32_t b = values[1];
    const uint32_t c = values[2];
    if (a == c) return true;
    removed = [a, b](int index) {
      // The hundreds digit decides: index 650 gives 6 and always goes, 250 gives 2 and goes only
      // when a and b differ, 150 gives 1 and stays.
      const int digit = (index / 100) % 10;
      if (digit == 6 || digit == 7 || digit == 9) return true;
      return (digit >= 2 && digit <= 5) || digit == 8 ? a != b : false;
    };
  }
  // Ids of other groups are kept, and the remaining ids keep their order.
  ids.erase(std::remove_if(ids.begin(), ids.end(),
                           [&](uint32_t id) { return (id >> 16) == 2 && removed(SignedIndex(id)); }),
            ids.end());
  return true;
}

WriteParametersDialog::WriteParametersDialog(wxWindow* parent, InverterDocument* document, InverterComThread* thread,
                                             InverterParameterObjectVector* vector, uint8_t accessLevel,
                                             uint32_t writeMode)
    : AccessParametersDialog(parent, thread),
      vector_(vector),
      accessLevel_(accessLevel),
      writeMode_(writeMode),
      document_(document) {
  Init();
}

// document_ stays null here, so the family is judged by the vector and confirmed writes are not
// posted to a document.
WriteParametersDialog::WriteParametersDialog(wxWindow* parent, const wxString& address,
                                             InverterParameterObjectVector* vector, uint8_t accessLevel,
                                             uint32_t writeMode)
    : AccessParametersDialog(parent, address), vector_(vector), accessLevel_(accessLevel), writeMode_(writeMode) {
  Init();
}

void WriteParametersDialog::Init() {
  Bind(zelmorEVT_PARAMETER_SET, &WriteParametersDialog::OnParameterSet, this);
  // The second family's event types come from this table at run time; their handlers take a plain
  // wxCommandEvent and read its id and status through the same table.
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  BindSecondFamilyEvent(*this, second.parameterSet, [this](wxCommandEvent& e) { OnSecondFamilyParameterSet(e); });
  BindSecondFamilyEvent(*this, second.value, [this](wxCommandEvent& e) { OnPreRead(e); });
}

void WriteParametersDialog::SetPortSelector(PortSelector selector) { Selector() = std::move(selector); }

// An empty result means that no port is available, either because no selector is set or because
// the selector returned none.
wxString WriteParametersDialog::SelectPort(wxWindow* parent, InverterDocument* document, int option) {
  if (document && document->IsDevice()) return document->GetDevicePort().ToString();
  if (!Selector()) return wxString();
  return Selector()(parent, kConnectTitle.GetText(), kConnectPrompt.GetText(), option);
}

int WriteParametersDialog::Execute(wxWindow* parent, InverterDocument* document, InverterParameterObjectVector* vector,
                                   const qvx::ParameterIdList& ids, uint8_t accessLevel, uint32_t writeMode,
                                   qvx::ParameterIdList* written, int portOption, const wxString& address) {
  // Declared before the dialog so that a borrowed thread is given back only after the dialog using
  // it is gone.
  DocumentCommPause pause;
  std::unique_ptr<WriteParametersDialog> dialog;
  std::vector<uint32_t> list(ids.begin(), ids.end());
  if (document && document->HasCommThread()) {
    pause.Borrow(document);
    dialog = std::make_unique<WriteParametersDialog>(parent, document, pause.GetThread(), vector, accessLevel,
                                                     writeMode);
  } else {
    wxString port = address;
    if (port.empty() && Selector()) {
      port = Selector()(parent, kConnectTitle.GetText(), kConnectPrompt.GetText(), portOption);
    }
    if (port.empty()) return TransferEngine::kResultCancel;
    dialog = std::make_unique<WriteParametersDialog>(parent, port, vector, accessLevel, writeMode);
    if (document && document->IsDevice()) {
      if (document->IsQuendalBase()) {
        // These two go out first. Their indexes, 9 and 10, lie below 15 in the last two digits, so
        // ApplyParameterSetFilter keeps them. An id already in the list is then written twice but
        // reported once.
        list.insert(list.begin(), {0x20009, 0x2000A});
      } else if (document->IsQuendalE()) {
        // Indexes 109 and 110 have hundreds digit 1, which the filter for this variant keeps.
        list.insert(list.begin(), {0x2006D, 0x2006E});
      }
    }
  }
  dialog->Engine().Ids() = std::move(list);
  const int result = dialog->ShowModal();
  if (written) {
    // Filled whatever the result is, so after an abort the caller still learns which ids were
    // confirmed.
    written->Clear();
    written->AddAll(dialog->Engine().DoneIds());
  }
  return result;
}

// The document decides when there is one; the vector is asked only without it. With neither, the
// answer is false.
bool WriteParametersDialog::IsMainFamily() const {
  if (document_) return document_->UsesSchematics();
  return vector_ && vector_->IsZelmor();
}

SecondFamilyVariant WriteParametersDialog::GetVariant() const {
  if (document_) {
    if (document_->IsQuendalBase()) return SecondFamilyVariant::kBase;
    if (document_->IsQuendalE()) return SecondFamilyVariant::kE;
    return SecondFamilyVariant::kNone;
  }
  if (vector_ && vector_->IsQuendalStandard()) return SecondFamilyVariant::kBase;
  if (vector_ && vector_->IsQuendalE()) return SecondFamilyVariant::kE;
  return SecondFamilyVariant::kNone;
}

qvx::ParameterObjectVector* WriteParametersDialog::GetParameterVector() { return vector_; }

wxString WriteParametersDialog::GetTitleText() { return kWriting.GetText(); }

wxString WriteParametersDialog::GetFailureText(uint32_t id, int status) {
  const int code = InverterDocument::GetErrorCodeFromSPF(static_cast<SPF::ErrorCode>(status));
  return kErrorMsg.Format(InverterDocument::GetParameterErrorText(code, DescribeId(id)));
}

// Checks after an own connection that the drive belongs to the family of the parameters, before a
// single value is sent.
bool WriteParametersDialog::PrepareTransfer() {
  if (IsMainFamily()) {
    // Records of the main family mean nothing to a drive of the second.
    if (dynamic_cast<ZelmorComThread*>(GetThread()) != nullptr) return true;
    qvx::ShowErrorMessage(this, kOtherFamily.GetText(), nullptr, 0x20400);
    return false;
  }
  const SecondFamilyVariant variant = GetVariant();
  if (variant == SecondFamilyVariant::kNone) {
    ShowDefaultCase(__LINE__);
    return false;
  }
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  // Without the hook the id is 0, which fits neither kind, so the transfer is refused.
  const uint32_t driveId = second.driveId ? second.driveId(GetThread()) : 0;
  const bool fits = variant == SecondFamilyVariant::kBase ? IsDriveKind2(driveId) : IsDriveKind1(driveId);
  if (fits) return true;
  qvx::ShowErrorMessage(this, DocumentTexts::InvalidDevice.Format(wxString::Format(wxT("%u"), driveId)), nullptr, 0x20400);
  return false;
}

bool WriteParametersDialog::PassesBoardTypeCheck() {
  if (!vector_ || !vector_->IsZelmor()) return true;
  // A vector without this value gives -1, which CheckBoardType takes as no check wanted.
  const int mode = vector_->GetLong(kIdCheckMode, qvx::pkey::kValue, -1);
  auto* zelmor = dynamic_cast<ZelmorComThread*>(GetThread());
  // A thread of another type gives an empty name, and that also lets the write through.
  const wxString driveType = zelmor ? zelmor->GetBoardTypeName() : wxString();
  const wxString fileType = vector_->GetString(kIdBoardType, qvx::pkey::kValue, wxString());
  const BoardTypeCheck check = CheckBoardType(mode, vector_->HasObject(kIdBoardType), fileType, driveType);
  bool write = true;
  if (check == BoardTypeCheck::kRefuse) {
    qvx::ShowErrorMessage(this, kE700.Format(fileType, driveType), nullptr, 0x20400);
    write = false;
  } else if (check == BoardTypeCheck::kAsk) {
    // Any answer but Yes counts as a refusal.
    write = qvx::ShowMessage(this, kE701.Format(fileType, driveType), kWriteQuestionTitle.GetText(), 0x18) == wxID_YES;
  }
  if (!write) qvx::Log::WriteError(kRefused.Format(fileType, driveType));
  return write;
}

bool WriteParametersDialog::ProcessNext() {
  TransferEngine& engine = Engine();
  if (firstStep_) {
    // The engine calls this method again for each further request, repeats included, so the flag
    // keeps the question and the guard read to the first call.
    firstStep_ = false;
    if (!PassesBoardTypeCheck()) {
      // Nothing was written: a failure for the caller, not a completed write.
      engine.FinishTransfer(TransferEngine::kResultCancel);
      return true;
    }
    // A connected document needs no guard read, and its list is written unfiltered.
    const bool connected = document_ && document_->IsDeviceConnected();
    if (!IsMainFamily() && !connected) {
      const SecondFamilyVariant variant = GetVariant();
      if (variant == SecondFamilyVariant::kNone) {
        ShowDefaultCase(__LINE__);
        engine.FinishTransfer(TransferEngine::kResultCancel);
        return true;
      }
      // The index does not move during the guard read; when it is complete, OnPreRead calls
      // Continue, which comes back here and starts writing at the first id.
      return RequestPreRead();
    }
  }
  return WriteNext();
}

bool WriteParametersDialog::RequestPreRead() {
  std::vector<uint32_t> reads = InverterDocument::GetParameterSetGuardIds(GetVariant() == SecondFamilyVariant::kE);
  reads.push_back(kIdPreReadEnd);
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  // A missing hook counts like a request that could not be posted: false ends the transfer with
  // 5101.
  preReading_ = second.requestValues && second.requestValues(GetThread(), reads);
  return preReading_;
}

// Leaves the id out and lets the list go on. The mark makes the final result 5101 even if the
// remaining ids are confirmed.
void WriteParametersDialog::SkipUnwritable(uint32_t id) {
  qvx::Log::WriteError(kUnwritable.Format(DescribeId(id)));
  Engine().MarkIncomplete();
  Engine().Advance();
}

// Posts the request for the next id that needs one, passing over ids that do not. False means the
// list is at its end or the request could not be posted; the engine tells the two apart by the
// index.
bool WriteParametersDialog::WriteNext() {
  TransferEngine& engine = Engine();
  const std::vector<uint32_t>& ids = engine.Ids();
  // Looked up in the whole list, not just the rest, because the block may already have been sent
  // when its members come up.
  const bool hasLookupTable = std::find(ids.begin(), ids.end(), kIdLookupTable) != ids.end();
  const bool hasPulseMap = std::find(ids.begin(), ids.end(), kIdPulseMap) != ids.end();
  InverterComThread* thread = GetThread();
  auto* zelmor = dynamic_cast<ZelmorComThread*>(thread);
  // Each turn either returns or moves the index on, so the loop ends with the list.
  for (;;) {
    while (engine.NextIndex() < ids.size() && !SPF::IsParameterLikeGroup(ids[engine.NextIndex()])) engine.Advance();
    UpdateProgress();
    if (engine.NextIndex() >= ids.size()) return false;
    const uint32_t id = ids[engine.NextIndex()];
    const uint32_t group = id >> 16;
    if (group == 2 && vector_ && vector_->IsQuendal()) {
      if (document_) {
        // Must come before the lookup below, which reads from the document's own vector when there
        // is a document.
        document_->SetParameterValue(id, qvx::pkey::kValue, vector_->GetValue(id, qvx::pkey::kValue, qv::TypedValue()),
                                     true, nullptr, -1);
      }
      const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
      InverterParameterObjectVector* current = document_ ? document_->GetParameterVector() : vector_;
      uint16_t value = 0;
      // The translated id serves the lookup only; the request carries the id from the list, which
      // is what the reply is compared with.
      const uint32_t deviceId = second.toDeviceId ? second.toDeviceId(id) : id;
      // If no value is found, control falls through to SkipUnwritable at the end of the loop.
      if (current && second.linkedValue && second.linkedValue(*current, deviceId, &value)) {
        return second.requestSetParameter && second.requestSetParameter(thread, id, value, nullptr);
      }
    } else if (group == 2) {
      // Record n goes to index n. The vector builds an empty record for an
      // id it does not hold, which would land on index 0 (so for group 14).
      SPF::ParameterRecord record;
      auto* zelmorVector = dynamic_cast<ZelmorParameterObjectVector*>(vector_);
      if (zelmorVector && zelmorVector->HasObject(id) && zelmorVector->BuildParameterInfoRecord(id, record)) {
        return ZelmorRequestSetParameter(zelmor, record, accessLevel_, writeMode_);
      }
    } else if (group == 14) {
      SPF::ParameterRecord record;
      auto* zelmorVector = dynamic_cast<ZelmorParameterObjectVector*>(vector_);
      if (zelmorVector && zelmorVector->HasObject(id) && zelmorVector->BuildMmiInfoRecord(id, record)) {
        return ZelmorRequestSetMMIData(zelmor, record, writeMode_);
      }
      SkipUnwritable(id);
      continue;
    }
    if (id == kIdLookupTable) {
      LookupTableBlock block;
      // One request carries header and table together. A block that cannot be built falls through
      // to SkipUnwritable and makes the result 5101.
      if (vector_ && BuildLookupTableBlock(*vector_, &block)) {
        SPF::LutHeader header{};
        SPF::LutData table{};
        std::copy(block.header.begin(), block.header.end(), header.begin());
        std::copy(block.table.begin(), block.table.end(), table.begin());
        return ZelmorRequestSendLUT(zelmor, table, header, nullptr);
      }
    } else if (id == kIdPulseMap && vector_) {
      const std::vector<uint8_t> bytes = BuildPulseMapBlock(*vector_);
      SPF::PulsMapData map{};
      // std::copy tests no sizes, so BuildPulseMapBlock must not return more elements than the map
      // holds.
      std::copy(bytes.begin(), bytes.end(), map.begin());
      return ZelmorRequestSendPulsMap(zelmor, map, nullptr);
    } else if (((group == 24 || group == 25) && hasLookupTable) || (group == 28 && hasPulseMap)) {
      // Carried by its block.
      engine.Advance();
      continue;
    }
    // Reached by ids whose value, record or block could not be made and by groups with no request
    // of their own.
    SkipUnwritable(id);
  }
}

void WriteParametersDialog::OnParameterSet(ZelmorParameterSetWxEvent& event) {
  TransferEngine& engine = Engine();
  if (engine.GetState() != TransferEngine::State::kTransferring) return;
  // Compared before OnReply moves the index. A reply for another id must neither reach the
  // document nor be logged as skipped.
  const bool matches = engine.IsExpectedId(event.GetId());
  const SPF::ErrorCode status = event.GetStatus();
  TransferEngine::Reply kind = TransferEngine::Reply::kFailure;
  if (status == SPF::kOk) {
    kind = TransferEngine::Reply::kSuccess;
  } else if (status == SPF::kLoginRequired) {
    // Moves on without a repeat or a question; the id is logged but not added to the done ids.
    kind = TransferEngine::Reply::kAcceptedSkip;
  }
  if (matches && kind == TransferEngine::Reply::kSuccess && document_) {
    wxPostEvent(document_, event);
  } else if (matches && kind == TransferEngine::Reply::kAcceptedSkip) {
    qvx::Log::Write(kSkipped.Format(DescribeId(event.GetId()), wxString::Format(wxT("%d"), status)));
  }
  engine.OnReply(event.GetId(), kind, status, SPF::kWrongParameterId);
}

void WriteParametersDialog::OnSecondFamilyParameterSet(wxCommandEvent& event) {
  TransferEngine& engine = Engine();
  // While the guard values are being read no write is pending, so such a reply must not move the
  // index.
  if (engine.GetState() != TransferEngine::State::kTransferring || preReading_) return;
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  const uint32_t id = second.id(event);
  const int status = second.status(event);
  // This family has no accepted skip: any status other than 0 is a failure and is repeated.
  const TransferEngine::Reply kind = status == 0 ? TransferEngine::Reply::kSuccess : TransferEngine::Reply::kFailure;
  if (kind == TransferEngine::Reply::kSuccess && engine.IsExpectedId(id) && document_) wxPostEvent(document_, event);
  engine.OnReply(id, kind, status, SPF::kWrongParameterId);
}

// Takes the replies of the guard read one by one until the end marker, then filters the list and
// starts the writing. A failure leads to a question at once, without the engine's silent repeats.
void WriteParametersDialog::OnPreRead(wxCommandEvent& event) {
  TransferEngine& engine = Engine();
  if (engine.GetState() != TransferEngine::State::kTransferring || !preReading_) return;
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  const uint32_t id = second.id(event);
  const int status = second.status(event);
  // Once a repeat is chosen, further failures of the same round raise no second question.
  if (status != 0 && !preReadRepeat_) {
    const wxString text = GetFailureText(id, status);
    if (IsBatchMode()) {
      qvx::Log::WriteError(text);
    } else {
      // The replies to the rest of the failed request still come, up to its
      // end marker; the request goes again after them.
      preReadRepeat_ = AskErrorChoice(text) == TransferEngine::kChoiceRetry;
    }
    // Also reached in batch mode, where nobody is asked and the flag is still false.
    if (!preReadRepeat_) {
      preReading_ = false;
      engine.FinishTransfer(TransferEngine::kResultCancel);
      return;
    }
  }
  if (id != kIdPreReadEnd) {
    // Values are stored by arrival, and the filter reads them by position; a round that will be
    // repeated adds no more.
    if (!preReadRepeat_) preReadValues_.push_back(second.firstWord(event));
    // The engine's own abort test is not reached before the end marker, so it is made here.
    if (engine.IsAbortRequested()) {
      preReading_ = false;
      engine.FinishTransfer(TransferEngine::kResultCancel);
    }
    return;
  }
  if (preReadRepeat_) {
    preReadRepeat_ = false;
    // Emptied before the new request; values left from the failed round would shift the positions
    // the filter relies on.
    preReadValues_.clear();
    if (engine.IsAbortRequested() || !RequestPreRead()) engine.FinishTransfer(TransferEngine::kResultCancel);
    return;
  }
  // Cleared before Continue, because OnSecondFamilyParameterSet drops write replies while it is
  // set.
  preReading_ = false;
  // The filter uses the application's current access level, not the accessLevel_ given to the
  // dialog.
  const int level = qvx::GetAppServices().GetAccessLevel();
  // The engine's list can be shortened here because the index is still 0 and nothing has been
  // written.
  if (!ApplyParameterSetFilter(GetVariant(), preReadValues_, level, engine.Ids())) {
    engine.FinishTransfer(TransferEngine::kResultCancel);
    return;
  }
  // If the filter left no ids, WriteNext finds the end at once and the transfer closes with 5100.
  engine.Continue();
}
