#pragma once
// The course of a motor identification, free of windows: which page follows
// which, what the wizard sends to the drive on entering, leaving or
// cancelling a page, how it reads the drive's notifications and its 500 ms
// poll, and every way to the error page. The wizard (selfcommissioning.h)
// feeds it the page events and the time, and carries out what it decides
// through SelfComView; the drive is reached through SelfComDrive.
//
// Main thread only.

#include <cstdint>
#include <set>
#include <vector>

#include <wx/string.h>

enum class SelfComPageId {
  kIntro,
  kConfig,
  kRelease,
  kStandstill,
  kStart,
  kActivation,
  kMeasurement,
  kPaused,
  kReset,
  kDone,
  kError,
  kCount
};

// kMain: a document that uses schematics; kSecond: the second family;
// kNone: neither (only the unexpected-case message).
enum class SelfComFamily { kNone, kMain, kSecond };

// Drive values the wizard reads (group << 16 | index).
namespace selfcomid {
constexpr uint32_t kDriveState = 0x70058;
constexpr uint32_t kStandstill = 0x6004A;
constexpr uint32_t kActualB = 0x6004B;
constexpr uint32_t kControlA = 0x70075;
constexpr uint32_t kControlB = 0x70077;
constexpr uint32_t kPauseStep = 0x1400D1;
constexpr uint32_t kProgress = 0x1400DC;
constexpr uint32_t kMode = 0x2016E;
constexpr uint32_t kModeRDSD = 0x20170;
constexpr uint32_t kRating = 0x1B0001;
constexpr uint32_t kSaliency = 0x1B0002;
constexpr uint32_t kHarmonics = 0x1B0003;
}  // namespace selfcomid

// What the wizard uses of the document.
class SelfComDrive {
 public:
  virtual ~SelfComDrive() = default;
  virtual SelfComFamily GetFamily() const = 0;
  virtual bool IsTypeRDSD() const = 0;
  // Bit n of the 64-byte feature block (byte n / 8, mask 1 << n % 8).
  virtual bool HasFeature(unsigned bit) const = 0;
  // "value" of the parameter; defaults 0 (int, unsigned) and -1.0 (double).
  virtual uint32_t GetUInt(uint32_t id) const = 0;
  virtual int32_t GetInt(uint32_t id) const = 0;
  virtual double GetDouble(uint32_t id) const = 0;
  virtual bool IsConnected() const = 0;
  virtual void Request(uint32_t id) = 0;
  // False when the command could not be queued (no reply will come).
  virtual bool StartMeasurement() = 0;
  virtual void StopMeasurement() = 0;
  virtual bool ContinueMeasurement() = 0;
  // True when the acknowledgement was sent.
  virtual bool AcknowledgeFault() = 0;
  virtual void RequestFilteredParameters() = 0;
  // Asks for the same values and waits until the drive has answered them;
  // false when they could not be asked for or no answer came in time.
  virtual bool ReadFilteredParameters() = 0;
  // Notifications of the id reach SelfComController::OnNotification until
  // StopListening.
  virtual void Listen(uint32_t id) = 0;
  virtual void StopListening() = 0;
};

// What the wizard's window does for the controller.
class SelfComView {
 public:
  virtual ~SelfComView() = default;
  // Shows the page going forward (after the shown page has been left).
  virtual void ShowPage(SelfComPageId page) = 0;
  virtual void StartTimer() = 0;
  virtual void StopTimer() = 0;
  // The modal read of the identified parameters with the page as parent;
  // 5100 when the read completed.
  virtual int ReadResults(SelfComPageId page) = 0;
  // Shows rating and result list on the done page; true when the list holds
  // the motor-control mode (a second pass through the config page follows).
  virtual bool ShowDoneResults() = 0;
  // Offers the second pass (done chained to config) or ends on the done page.
  virtual void FinishDonePage(bool secondPass) = 0;
  // The error page's reading text, then its list with the comparison column.
  virtual void ShowErrorReading() = 0;
  virtual void ShowErrorResults() = 0;
  // Asks the operator whether a drive fault is to be acknowledged.
  virtual bool ConfirmAcknowledge() = 0;
  virtual void ReportUnexpectedCase(int line) = 0;
};

// One step of the page order: `to` follows `from`; a chained step lets the
// user go back from `to`, a linked one does not.
struct SelfComLink {
  SelfComPageId from;
  SelfComPageId to;
  bool chained;
};

class SelfComController {
 public:
  // Measurement states seen before the measurement counts as run.
  static constexpr uint32_t kMainRunsNeeded = 2;
  static constexpr uint32_t kSecondRunsNeeded = 1;
  // How long the measurement page waits for the drive's measuring state,
  // and, after a pause was confirmed, for the drive to go on.
  static constexpr int64_t kMeasuringTimeoutMs = 30000;
  static constexpr int kReadOk = 5100;

  // The pages the wizard creates for the family and board type.
  static bool HasPage(SelfComFamily family, bool rdsd, SelfComPageId page);
  // The chains and links between the pages at construction.
  static std::vector<SelfComLink> PageLinks(SelfComFamily family, bool rdsd);

  SelfComController(SelfComDrive& drive, SelfComView& view, int accessLevel);

  // The page-changed event of the page now shown, at time `nowMs`.
  void OnEnter(SelfComPageId page, int64_t nowMs);
  // The page-changing event of the page being left (either direction).
  void OnLeave(SelfComPageId page);
  // The wizard's cancel event on the shown page.
  void OnCancel(SelfComPageId page);
  // A notification of a listened id on the shown page.
  void OnNotification(uint32_t id, int64_t nowMs);
  // The 500 ms poll.
  void OnTick(int64_t nowMs);
  // Replies of the start and continue commands (status 0: done).
  void OnStartReply(int status);
  void OnContinueReply(int status);
  // The result pages have finished (done without second pass).
  bool IsFinished() const { return finished_; }

  SelfComPageId GetShownPage() const { return shown_; }
  SelfComFamily GetFamily() const { return family_; }
  const wxString& GetErrorText() const { return errorText_; }
  void SetErrorText(const wxString& text) { errorText_ = text; }
  uint32_t GetActiveCount() const { return activeCount_; }
  bool IsSwitchingAllowed() const { return switchingAllowed_; }
  bool IsListening(uint32_t id) const { return listened_.count(id) != 0; }

  // Drive-state roles (false for a document of neither family).
  bool IsReleased() const;
  bool IsAwaitingRelease() const;
  bool IsFault() const;
  bool IsReleaseLost() const;
  bool IsStandstill() const;

 private:
  void Show(SelfComPageId page);
  void Fail(const wxString& text);
  void Listen(uint32_t id);
  void StopListening();
  void TryAcknowledge();
  void EnterDone();
  void OnMeasurementValue(uint32_t id);
  void OnErrorPageValue(uint32_t id);
  uint32_t State() const;
  uint32_t RunsNeeded() const;

  SelfComDrive& drive_;
  SelfComView& view_;
  const SelfComFamily family_;
  const bool rdsd_;
  const int accessLevel_;
  SelfComPageId shown_ = SelfComPageId::kIntro;
  wxString errorText_;
  uint32_t activeCount_ = 0;
  bool switchingAllowed_ = true;
  std::set<uint32_t> listened_;
  // Release page: acknowledgements sent, the operator's refusal, the question
  // being open, the stored control words.
  int acknowledged_ = 0;
  bool declined_ = false;
  bool asking_ = false;
  int32_t controlA_ = -1;
  int32_t controlB_ = -1;
  // Measurement page: its entry time; after a pause, whether the drive has
  // yet to report that it goes on (a running step or the end).
  int64_t measurementSince_ = 0;
  bool leftPause_ = false;
  bool awaitingResume_ = false;
  // Error page: the stored control words.
  int32_t errorControlA_ = -1;
  int32_t errorControlB_ = -1;
  bool finished_ = false;
};
