#pragma once
// The modal dialog in which the user chooses how to reach a drive: a serial
// port from a list that fills itself while the dialog is open (ports 1-39
// probed in 100 ms passes), a TCP connection to an IP address for the main
// family, or a serial port with a bus address and a Bluetooth flag for the
// second family. SelectPort gives back the device address text.
//
// Settings under "/LastRun/WndSelectComPortDialog": "Type", "Address",
// "Bluetooth", "InterfaceType", "IPAddress".

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <vector>

#include "link/deviceport.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace app {

class SelectComPortDialog : public wxDialog {
 public:
  enum {
    kIdPortList = 6001,
    kIdType = 6002,
    kIdBusAddress = 6003,
    kIdBluetooth = 6004,
    kIdTimer = 6006,
    kIdInterface = 6007,
    kIdIpAddress = 6008,
  };
  // Type choice: 0 automatic serial detection, 1 main family, 2 second family.
  enum { kTypeAuto = 0, kTypeMain = 1, kTypeSecond = 2 };
  // Probing ends before this port number.
  static constexpr int kProbeLimit = 40;

  // Shows the dialog for the address (mode 0: the saved type applies; 1 and
  // 2 keep the main family); after OK the address is the composed text,
  // after Cancel it is unchanged. The end code, wxID_OK or wxID_CANCEL.
  static int SelectPort(wxWindow* parent, const wxString& title, const wxString& message, wxString& address,
                        int mode, const wxString& extraPort, bool hideTcp);
  // SelectPort with the connect title and message, for the mode, starting
  // from the address last chosen in the owner (its "FilterSelect" setting),
  // hideTcp as there; false after Cancel.
  static bool ChooseAddress(wxWindow* owner, int mode, wxString* address, bool hideTcp = false);
  // Keeps the address as the one last chosen in the owner.
  static void RememberAddress(const wxWindow* owner, const wxString& address);

  SelectComPortDialog(wxWindow* parent, const wxString& title, const wxString& message, int mode,
                      const DevicePort& port, bool hideTcp);
  ~SelectComPortDialog() override;

  void SetExtraPort(const wxString& port) { extraPort_ = port; }
  wxString GetAddress() const;

  // Four dot-separated groups of 1-3 digits, each at most 255.
  static bool IsValidIPAddress(const wxString& text);
  // The number from the leading digits after the first three characters; 0
  // when there are none.
  static unsigned PortNumberOf(const wxString& portText);

  wxListBox* GetPortList() const { return portList_; }
  wxChoice* GetInterfaceChoice() const { return interfaceChoice_; }
  wxTextCtrl* GetIpText() const { return ipText_; }
  wxChoice* GetBusAddressChoice() const { return busChoice_; }
  wxCheckBox* GetBluetoothCheck() const { return bluetoothCheck_; }
  wxChoice* GetTypeChoice() const { return typeChoice_; }
  wxButton* GetOkButton() const { return okButton_; }
  bool IsProbing() const { return nextProbe_ < kProbeLimit; }

  void OnInternalIdle() override;

 private:
  void CreateControls(const wxString& message);
  void LoadSettings();
  void SaveSettings();
  void FirstFill();
  void AddPort(int number, bool known);
  void FillBusAddresses(const wxString& portText);
  void UpdateControls();
  bool IsSelectionValid() const;
  void EnableOk(bool focus);
  void ShowRow(wxStaticText* label, wxWindow* control, bool show);

  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnPortSelected(wxCommandEvent& event);
  void OnTypeChanged(wxCommandEvent& event);
  void OnBusAddressChanged(wxCommandEvent& event);
  void OnInterfaceChanged(wxCommandEvent& event);
  void OnIPAddressChanged(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);

  wxListBox* portList_ = nullptr;
  wxArrayString busAddresses_;
  wxStaticText* typeLabel_ = nullptr;
  wxChoice* typeChoice_ = nullptr;
  wxStaticText* busLabel_ = nullptr;
  wxString busAddress_;
  wxChoice* busChoice_ = nullptr;
  wxStaticText* bluetoothLabel_ = nullptr;
  wxCheckBox* bluetoothCheck_ = nullptr;
  wxString portText_;
  wxButton* okButton_ = nullptr;
  wxString extraPort_;
  bool firstFillPending_ = true;
  int nextProbe_ = 1;
  std::vector<int> foundPorts_;
  wxStaticText* ipLabel_ = nullptr;
  wxStaticText* interfaceLabel_ = nullptr;
  wxChoice* interfaceChoice_ = nullptr;
  wxTextCtrl* ipText_ = nullptr;
  wxTimer timer_;
  int mode_ = 0;
  int initialInterface_ = 0;
  bool hideTcp_ = false;

  wxDECLARE_CLASS(SelectComPortDialog);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace app
