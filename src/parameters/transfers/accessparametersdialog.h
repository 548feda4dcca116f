#pragma once
// AccessParametersDialog: the modal progress dialog that moves a list of
// parameters between the program and a drive through a communication thread:
// a message, a gauge and an Abort button over a TransferEngine that holds the
// state machine. Borrowed-thread mode uses a connected document's thread as
// it is; own-thread mode creates, connects, disconnects and deletes one for a
// device address. Subclasses give the ids, one step and their reply handlers.

#include <cstdint>
#include <memory>

#include <wx/dialog.h>

#include "link/deviceport.h"
#include "parameters/transfers/transferengine.h"

class InverterComThread;
class ZelmorConnectInfoWxEvent;
class ZelmorDisconnectInfoWxEvent;
class wxBoxSizer;
class wxButton;
class wxGauge;

namespace qvx {
class ParameterObjectVector;
}

class AccessParametersDialog : public wxDialog, protected TransferShell {
 public:
  static constexpr int kCloseTimerId = 6001;
  static constexpr int kAbortTimerId = 6002;

  // Borrowed-thread mode; a null thread makes one for an empty address.
  AccessParametersDialog(wxWindow* parent, InverterComThread* thread);
  // Own-thread mode for the device address text.
  AccessParametersDialog(wxWindow* parent, const wxString& address);
  ~AccessParametersDialog() override;

  void OnInternalIdle() override;

  TransferEngine& Engine() { return *engine_; }
  const wxString& GetMessageText() const { return message_; }
  int GetGaugeValue() const;
  // The parameter's description in messages: "Parameter $1 $2:", "MMI data
  // $1:" or the id as "#%08lX".
  wxString DescribeId(uint32_t id);

 protected:
  // Borrowed-thread mode without the window: the subclass may queue its
  // first requests before CreateDialogWindow builds it, so that the drive
  // answers while the window is made (the replies wait for the start).
  explicit AccessParametersDialog(InverterComThread* thread);
  void CreateDialogWindow(wxWindow* parent);

  bool PrepareTransfer() override { return true; }
  // The values that name the parameters in messages; none by default
  // (the ids are described without names).
  virtual qvx::ParameterObjectVector* GetParameterVector() { return nullptr; }

  InverterComThread* GetThread() const;
  void SetMessage(const wxString& text);
  void PulseProgress();
  void UpdateProgress();
  int AskErrorChoiceBox(const wxString& text, bool withRetry);
  // The thread's reply handler from now on (exchanged atomically).
  void BecomeReplyHandler(InverterComThread* thread);
  // No longer the thread's reply handler (when it still was).
  void ReleaseReplyHandler();
  // The thread lost its connection before or while the transfer ran: it has
  // dropped every request still waiting in its queues (and connects again
  // at the next one).
  virtual void OnConnectionLost() {}

  // TransferShell
  int AskErrorChoice(const wxString& text) override { return AskErrorChoiceBox(text, true); }
  bool IsBatchMode() override;
  std::unique_ptr<TransferThread> CreateThread() override;
  void ShowMessage(const wxString& text) override { SetMessage(text); }
  void SetProgress(int percent) override;
  void ReportNoThread() override;
  void ShowConnectError(int status) override;
  void EnableAbort(bool enable) override;
  wxString GetPortText() override { return devicePort_.ToString(); }
  void ShowNow() override;
  void EndTransfer(int result) override;

 private:
  void Build();
  void OnConnectInfo(ZelmorConnectInfoWxEvent& event);
  // A connect-info status of either family.
  void OnConnectStatus(int status);
  void OnDisconnectInfo(ZelmorDisconnectInfoWxEvent& event);

  class BorrowedThread;
  class OwnThread;
  std::unique_ptr<BorrowedThread> borrowed_;
  std::unique_ptr<TransferEngine> engine_;
  InverterComThread* borrowedThread_ = nullptr;
  DevicePort devicePort_;
  wxGauge* gauge_ = nullptr;
  wxButton* abortButton_ = nullptr;
  wxBoxSizer* messageSizer_ = nullptr;
  wxString message_;
  int lastProgress_ = 1000;
  bool firstIdle_ = true;
};
