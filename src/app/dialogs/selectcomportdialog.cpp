/*
 * Lets the user pick a serial port, or an IP address for the main family, and composes a device
 * address text from the controls. SelectPort creates the dialog, runs it modally and reads the
 * address before destroying it. The constructor loads the saved settings and starts a timer; the
 * first idle or timer event fills the list with the ports already known, and later timer passes
 * probe the rest. The selected type, interface and port are the shared state: the handlers change
 * them, then refill the bus addresses or refresh the controls, and IsSelectionValid decides
 * whether OK is enabled.
 */
#include "app/dialogs/selectcomportdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/regex.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <algorithm>

#include "app/mainframe/maintexts.h"
#include "app/startup/windowfactories.h"
#include "documents/documenttemplates.h"
#include "link/spf/spfqz.h"
#include "qvx/ports/qvxcomport.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/windows/windowgeometry.h"

namespace app {

namespace {

#define DLG wxT("SelectComPortDialog")

const qvx::ResText kTypeLabel(DLG, wxT("type"), wxT("&Type"));
const qvx::ResText kAutoType(wxT("ComPortType"), wxT("auto"), wxT("Auto"));
const qvx::ResText kInterfaceLabel(DLG, wxT("interface"), wxT("&Bluetooth"));
const qvx::ResText kIpLabel(DLG, wxT("ipaddress"), wxT("IP Address"));
const qvx::ResText kAddressLabel(DLG, wxT("address"), wxT("&Address"));
const qvx::ResText kBluetoothLabel(DLG, wxT("bt"), wxT("&Bluetooth"));
const qvx::ResText kBluetoothTip(DLG, wxT("bth"), wxT("Connect via bluetooth"));

// Serves both as the pause between two probing passes and as the time one pass may take.
constexpr int kProbeMs = 100;
constexpr int kBusAddressCount = 63;

// Without an installed hook there are simply no registered ports.
std::vector<wxString> RegisteredSecondFamilyPorts() {
  const auto& hook = GetWindowFactories().registeredSecondFamilyPorts;
  return hook ? hook() : std::vector<wxString>();
}

// A missing hook counts as no driver, which keeps OK disabled for the second family and for
// automatic detection.
bool IsSecondFamilyDriverAvailable() {
  const auto& hook = GetWindowFactories().secondFamilyDriverAvailable;
  return hook && hook();
}

}  // namespace

wxIMPLEMENT_CLASS(SelectComPortDialog, wxDialog);

wxBEGIN_EVENT_TABLE(SelectComPortDialog, wxDialog)
  EVT_BUTTON(wxID_OK, SelectComPortDialog::OnOK)
  EVT_BUTTON(wxID_CANCEL, SelectComPortDialog::OnCancel)
  EVT_LISTBOX(SelectComPortDialog::kIdPortList, SelectComPortDialog::OnPortSelected)
  EVT_LISTBOX_DCLICK(SelectComPortDialog::kIdPortList, SelectComPortDialog::OnOK)
  EVT_CHOICE(SelectComPortDialog::kIdType, SelectComPortDialog::OnTypeChanged)
  EVT_CHOICE(SelectComPortDialog::kIdBusAddress, SelectComPortDialog::OnBusAddressChanged)
  EVT_CHOICE(SelectComPortDialog::kIdInterface, SelectComPortDialog::OnInterfaceChanged)
  EVT_TEXT(SelectComPortDialog::kIdIpAddress, SelectComPortDialog::OnIPAddressChanged)
  EVT_TIMER(SelectComPortDialog::kIdTimer, SelectComPortDialog::OnTimer)
wxEND_EVENT_TABLE()

int SelectComPortDialog::SelectPort(wxWindow* parent, const wxString& title, const wxString& message,
                                    wxString& address, int mode, const wxString& extraPort, bool hideTcp) {
  auto* dialog = new SelectComPortDialog(parent, title, message, mode, DevicePort::Parse(address), hideTcp);
  // Must come before ShowModal: FirstFill reads the extra port once, at the first idle or timer
  // event.
  dialog->SetExtraPort(extraPort);
  const int result = dialog->ShowModal();
  // Cancel leaves the caller's address as it was.
  if (result == wxID_OK) address = dialog->GetAddress();
  // The dialog is on the heap and its address comes from live controls, so it is destroyed only
  // after GetAddress.
  dialog->Destroy();
  return result;
}

// Only the port is taken from the address passed in; type, interface, IP address and Bluetooth
// flag come from the saved settings.
SelectComPortDialog::SelectComPortDialog(wxWindow* parent, const wxString& title, const wxString& message, int mode,
                                         const DevicePort& port, bool hideTcp)
    : wxDialog(parent, wxID_ANY, title, qvx::GetPositionNearParent(parent), wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialog")),
      portText_(port.GetPort()),
      timer_(this, kIdTimer),
      mode_(mode),
      hideTcp_(hideTcp) {
  // The order matters: the settings need the controls, the bus addresses depend on the type just
  // loaded, and UpdateControls judges the result of all three.
  CreateControls(message);
  LoadSettings();
  FillBusAddresses(wxString());
  UpdateControls();
  timer_.StartOnce(kProbeMs);
}

SelectComPortDialog::~SelectComPortDialog() { timer_.Stop(); }

void SelectComPortDialog::CreateControls(const wxString& message) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, message), 0, wxALL, 10);
  portList_ = new wxListBox(this, kIdPortList, wxDefaultPosition, wxSize(-1, 120), 0, nullptr, wxLB_SINGLE);
  top->Add(portList_, 1, wxALL | wxEXPAND, 10);

  auto* grid = new wxFlexGridSizer(2, 5, 5);
  grid->AddGrowableCol(1, 1);
  auto row = [&](wxStaticText* label, wxWindow* control) {
    grid->Add(label, 0, wxRIGHT | wxEXPAND, 10);
    grid->Add(control, 0, wxEXPAND);
  };
  typeLabel_ = new wxStaticText(this, wxID_ANY, kTypeLabel.GetText());
  typeChoice_ = new wxChoice(this, kIdType);
  // The entries must keep the order of kTypeAuto, kTypeMain and kTypeSecond, because the selection
  // index is used directly as the type.
  typeChoice_->Append(kAutoType.GetText());
  typeChoice_->Append(BrandText(wxT("Device"), wxString()));
  typeChoice_->Append(BrandText(wxT("Device2"), wxString()));
  typeChoice_->SetSelection(kTypeMain);
  row(typeLabel_, typeChoice_);
  interfaceLabel_ = new wxStaticText(this, wxID_ANY, kInterfaceLabel.GetText());
  interfaceChoice_ = new wxChoice(this, kIdInterface);
  interfaceChoice_->Append(wxT("COM"));
  // TCP is always index 1. When it is hidden the list has one entry, so the tests for selection 1
  // elsewhere come out false.
  if (!hideTcp_) interfaceChoice_->Append(wxT("TCP"));
  interfaceChoice_->SetSelection(initialInterface_);
  row(interfaceLabel_, interfaceChoice_);
  ipLabel_ = new wxStaticText(this, wxID_ANY, kIpLabel.GetText());
  // The validator only limits the characters typed; whether they form an address is left to
  // IsValidIPAddress. The length of 15 is four groups of three digits and three dots.
  wxTextValidator digits(wxFILTER_INCLUDE_CHAR_LIST);
  digits.SetCharIncludes(wxT(".0123456789"));
  ipText_ = new wxTextCtrl(this, kIdIpAddress, wxString(), wxDefaultPosition, wxDefaultSize, 0, digits);
  ipText_->SetMaxLength(15);
  row(ipLabel_, ipText_);
  busLabel_ = new wxStaticText(this, wxID_ANY, kAddressLabel.GetText());
  busChoice_ = new wxChoice(this, kIdBusAddress);
  row(busLabel_, busChoice_);
  bluetoothLabel_ = new wxStaticText(this, wxID_ANY, kBluetoothLabel.GetText());
  bluetoothCheck_ = new wxCheckBox(this, kIdBluetooth, wxString());
  bluetoothCheck_->SetToolTip(kBluetoothTip.GetText());
  row(bluetoothLabel_, bluetoothCheck_);
  top->Add(grid, 0, wxALL | wxEXPAND, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  okButton_ = new wxButton(this, wxID_OK, qvx::stock::ButtonOk.GetText());
  buttons->Add(okButton_, 0, wxALL, 10);
  buttons->Add(new wxButton(this, wxID_CANCEL, qvx::stock::ButtonCancel.GetText()), 0, wxALL, 10);
  top->Add(buttons, 0, wxEXPAND);
  okButton_->Disable();
  SetSizerAndFit(top);
}

// Values out of range are ignored and the defaults from CreateControls stay. In modes other than 0
// the saved type is not read, so the main family remains selected.
void SelectComPortDialog::LoadSettings() {
  int type = kTypeMain;
  if (mode_ == 0 && qvx::ReadWindowConfig(this, wxT("Type"), &type) && type >= 0 && type <= kTypeSecond) {
    typeChoice_->SetSelection(type);
  }
  // The bus address is chosen afresh from the free ones of the port.
  bool bluetooth = false;
  if (qvx::ReadWindowConfig(this, wxT("Bluetooth"), &bluetooth)) bluetoothCheck_->SetValue(bluetooth);
  int interface = 0;
  // The check against the entry count also drops a saved TCP choice when TCP is hidden in this
  // run.
  if (qvx::ReadWindowConfig(this, wxT("InterfaceType"), &interface) && interface >= 0 &&
      static_cast<unsigned>(interface) < interfaceChoice_->GetCount()) {
    interfaceChoice_->SetSelection(interface);
  }
  wxString ip;
  if (qvx::ReadWindowConfig(this, wxT("IPAddress"), &ip)) ipText_->SetValue(ip);
}

void SelectComPortDialog::SaveSettings() {
  const int type = typeChoice_->GetSelection();
  qvx::WriteWindowConfig(this, wxT("Type"), type);
  // Automatic detection stores only its type, so the other settings keep the values of an earlier
  // run.
  if (type == kTypeAuto) return;
  // This is the position in the list of free addresses, not the address itself; LoadSettings does
  // not read it back.
  qvx::WriteWindowConfig(this, wxT("Address"), busChoice_->GetSelection());
  qvx::WriteWindowConfig(this, wxT("Bluetooth"), bluetoothCheck_->GetValue());
  qvx::WriteWindowConfig(this, wxT("InterfaceType"), interfaceChoice_->GetSelection());
  qvx::WriteWindowConfig(this, wxT("IPAddress"), ipText_->GetValue());
}

// Skips three characters and reads digits up to the first other character: "COM12" gives 1, then
// 12. A text of three characters or fewer gives 0.
unsigned SelectComPortDialog::PortNumberOf(const wxString& portText) {
  unsigned number = 0;
  bool any = false;
  for (size_t i = 3; i < portText.length() && wxIsdigit(portText[i]); ++i) {
    number = number * 10 + static_cast<unsigned>(portText[i].GetValue() - '0');
    any = true;
    // Stops long digit strings before they overflow; the number can reach 1000009 at most.
    if (number > 100000) break;
  }
  return any ? number : 0;
}

bool SelectComPortDialog::IsValidIPAddress(const wxString& text) {
  static const wxRegEx pattern(wxT("^[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"), wxRE_EXTENDED);
  if (!pattern.Matches(text)) return false;
  // An octet above 255 names no host.
  for (const wxString& group : wxSplit(text, wxT('.'), wxT('\0'))) {
    long value = 0;
    if (!group.ToLong(&value) || value > 255) return false;
  }
  return true;
}

// A known port is listed without being probed, any other only when it proves available. A name
// already in the list is left alone, which also saves the probe.
void SelectComPortDialog::AddPort(int number, bool known) {
  const wxString name = qvx::FormatComPortName(static_cast<uint16_t>(number));
  if (portList_->FindString(name, true) != wxNOT_FOUND) return;
  if (!known && !qvx::IsComPortAvailable(static_cast<uint16_t>(number))) return;
  // Looks for the first entry with a higher number, so the order is numeric, not alphabetic: 7
  // goes between COM3 and COM10. Without a higher one the port goes to the end.
  unsigned at = portList_->GetCount();
  for (unsigned i = 0; i < portList_->GetCount(); ++i) {
    if (PortNumberOf(portList_->GetString(i)) > static_cast<unsigned>(number)) {
      at = i;
      break;
    }
  }
  portList_->Insert(name, at);
  // Records only ports that were probed, so that OnTypeChanged can list them again without another
  // probe. Registered ports are asked for afresh there.
  if (!known) foundPorts_.push_back(number);
}

void SelectComPortDialog::FirstFill() {
  wxBusyCursor busy;
  // Cleared before the work starts, so that no later idle or timer event repeats the fill.
  firstFillPending_ = false;
  if (!extraPort_.empty()) {
    portList_->Append(extraPort_);
    foundPorts_.push_back(static_cast<int>(PortNumberOf(extraPort_)));
  }
  for (const wxString& port : RegisteredSecondFamilyPorts()) AddPort(static_cast<int>(PortNumberOf(port)), true);
  // The current port is tried at once instead of waiting for its turn in the timer passes. The
  // range check keeps the number within the 16 bits AddPort casts it to.
  if (const unsigned own = PortNumberOf(portText_); own > 0 && own < 65536) AddPort(static_cast<int>(own), false);
  const int at = portText_.empty() ? wxNOT_FOUND : portList_->FindString(portText_, true);
  if (at != wxNOT_FOUND) {
    portList_->SetSelection(at);
    // SetSelection sends no event, so the handler is called directly to set the type, the bus
    // addresses and the OK button.
    wxCommandEvent selected(wxEVT_LISTBOX, kIdPortList);
    OnPortSelected(selected);
  }
  timer_.StartOnce(kProbeMs);
  Layout();
}

// Whichever comes first, idle time or the constructor's timer, does the first fill; the flag keeps
// the other from doing it again.
void SelectComPortDialog::OnInternalIdle() {
  wxDialog::OnInternalIdle();
  if (firstFillPending_) FirstFill();
}

void SelectComPortDialog::OnTimer(wxTimerEvent& /*event*/) {
  if (firstFillPending_) {
    FirstFill();
    return;
  }
  // Each pass probes at least one port and stops once 100 ms are used up. The clock is read only
  // between ports, so a slow probe can make a pass longer.
  const wxLongLong start = wxGetLocalTimeMillis();
  while (nextProbe_ < kProbeLimit) {
    AddPort(nextProbe_++, false);
    if (wxGetLocalTimeMillis() - start >= kProbeMs) break;
  }
  // The one-shot timer is started again only while ports are left, which gives the window time for
  // its events between passes. After port 39 it stays off.
  if (nextProbe_ < kProbeLimit) timer_.StartOnce(kProbeMs);
}

// Rebuilds the list from 1 to 63 and, for the second family, takes out the addresses the hook
// reports for the port. Callers must have set the type and busAddress_ before, as both steer the
// result.
void SelectComPortDialog::FillBusAddresses(const wxString& portText) {
  busAddresses_.clear();
  for (int i = 1; i <= kBusAddressCount; ++i) busAddresses_.push_back(wxString::Format(wxT("%d"), i));
  const int type = typeChoice_->GetSelection();
  if (type == kTypeSecond) {
    if (const auto& used = GetWindowFactories().secondFamilyBusAddresses) {
      for (uint32_t address : used(portText)) {
        // Looked up by text each time, because every removal shifts the later positions.
        const int at = busAddresses_.Index(wxString::Format(wxT("%u"), address));
        if (at != wxNOT_FOUND) busAddresses_.RemoveAt(static_cast<size_t>(at));
      }
    }
  }
  busChoice_->Clear();
  busChoice_->Append(busAddresses_);
  if (type == kTypeSecond) {
    // Keeps the address wanted if it is still free, otherwise takes the first free one: with 1 and
    // 2 in use, "1" becomes "3". If none is free nothing is selected, and IsSelectionValid refuses
    // the second family.
    if (busAddress_.empty()) busAddress_ = wxT("1");
    const int at = busAddresses_.Index(busAddress_);
    if (at != wxNOT_FOUND) {
      busChoice_->SetSelection(at);
    } else if (!busAddresses_.empty()) {
      busChoice_->SetSelection(0);
      busAddress_ = busAddresses_[0];
    }
  } else if (type == kTypeAuto) {
    busAddress_ = wxT("1");
    busChoice_->SetSelection(0);
  }
}

// A port must be selected unless the interface is TCP. The main family then needs a valid IP
// address or, on a serial port, the library; automatic detection needs both the library and the
// second family's driver.
bool SelectComPortDialog::IsSelectionValid() const {
  const bool tcp = interfaceChoice_->GetSelection() == 1;
  if (portList_->GetSelection() == wxNOT_FOUND && !tcp) return false;
  switch (typeChoice_->GetSelection()) {
    case kTypeMain:
      return tcp ? IsValidIPAddress(ipText_->GetValue()) : SPF::SPF_QZ::IsLibraryAvailable();
    case kTypeSecond:
      return IsSecondFamilyDriverAvailable() && busChoice_->GetSelection() != wxNOT_FOUND;
    case kTypeAuto:
      return SPF::SPF_QZ::IsLibraryAvailable() && IsSecondFamilyDriverAvailable();
    default:
      return false;
  }
}

// The focus moves only to an enabled button. OnIPAddressChanged enables the button itself, since
// taking the focus would interrupt typing.
void SelectComPortDialog::EnableOk(bool focus) {
  const bool valid = IsSelectionValid();
  okButton_->Enable(valid);
  if (valid && focus) okButton_->SetFocus();
}

void SelectComPortDialog::OnPortSelected(wxCommandEvent& /*event*/) {
  portText_ = portList_->GetStringSelection();
  const std::vector<wxString> registered = RegisteredSecondFamilyPorts();
  // A port registered for the second family switches the type to it and keeps the current bus
  // address as the one wanted; any other port resets that address to "1". Both must happen before
  // the refill below.
  if (std::find(registered.begin(), registered.end(), portText_) != registered.end()) {
    typeChoice_->SetSelection(kTypeSecond);
    busChoice_->Enable();
  } else {
    busAddress_ = wxT("1");
  }
  FillBusAddresses(portText_);
  EnableOk(true);
}

void SelectComPortDialog::OnTypeChanged(wxCommandEvent& /*event*/) {
  FillBusAddresses(portText_);
  portList_->Clear();
  std::vector<int> found;
  // AddPort does not record known ports, so the numbers are set aside for the loop and put back
  // after it.
  found.swap(foundPorts_);
  for (int number : found) AddPort(number, true);
  foundPorts_ = found;
  // Registered ports are listed again only for the types that can use the second family. TCP
  // belongs to the main family alone, so the interface returns to COM.
  if (typeChoice_->GetSelection() != kTypeMain) {
    for (const wxString& port : RegisteredSecondFamilyPorts()) AddPort(static_cast<int>(PortNumberOf(port)), true);
    interfaceChoice_->SetSelection(0);
  }
  const int at = portText_.empty() ? wxNOT_FOUND : portList_->FindString(portText_, true);
  if (at != wxNOT_FOUND) {
    portList_->SetSelection(at);
  } else {
    portList_->SetSelection(wxNOT_FOUND);
  }
  UpdateControls();
}

void SelectComPortDialog::OnBusAddressChanged(wxCommandEvent& /*event*/) {
  busAddress_ = busChoice_->GetStringSelection();
  EnableOk(true);
}

void SelectComPortDialog::OnInterfaceChanged(wxCommandEvent& /*event*/) { UpdateControls(); }

void SelectComPortDialog::OnIPAddressChanged(wxCommandEvent& /*event*/) {
  // The text field is created before the button, so a text event from that time would find no
  // button yet.
  if (okButton_ != nullptr) okButton_->Enable(IsSelectionValid());
}

void SelectComPortDialog::ShowRow(wxStaticText* label, wxWindow* control, bool show) {
  label->Show(show);
  control->Show(show);
}

void SelectComPortDialog::UpdateControls() {
  const int type = typeChoice_->GetSelection();
  const bool tcp = interfaceChoice_->GetSelection() == 1;
  // The type row stays hidden, yet its selection still decides which other rows appear and what
  // address is composed.
  ShowRow(typeLabel_, typeChoice_, false);
  typeChoice_->Enable(mode_ == 0);
  // The main family over TCP needs no serial port, so the list is greyed out.
  portList_->Enable(!(type == kTypeMain && tcp));
  ShowRow(interfaceLabel_, interfaceChoice_, type == kTypeMain);
  ShowRow(ipLabel_, ipText_, type == kTypeMain && tcp);
  ShowRow(busLabel_, busChoice_, type == kTypeSecond);
  ShowRow(bluetoothLabel_, bluetoothCheck_, type == kTypeSecond);
  okButton_->Enable(IsSelectionValid());
  // Rows have appeared or gone, so the window is laid out and resized to what is left.
  GetSizer()->Layout();
  GetSizer()->Fit(this);
}

void SelectComPortDialog::OnOK(wxCommandEvent& /*event*/) {
  // A double-click in the list confirms only what the OK button would.
  if (!IsSelectionValid()) return;
  portText_ = portList_->GetStringSelection();
  // For the second family busAddress_ already follows the list, through OnBusAddressChanged and
  // FillBusAddresses. The other types take the text shown, which is empty when nothing is
  // selected.
  if (typeChoice_->GetSelection() != kTypeSecond) busAddress_ = busChoice_->GetStringSelection();
  SaveSettings();
  EndModal(wxID_OK);
}

void SelectComPortDialog::OnCancel(wxCommandEvent& /*event*/) {
  portText_.clear();
  busAddress_.clear();
  EndModal(wxID_CANCEL);
}

// The type picks the kind of device port, and only the second family carries the bus address. The
// Bluetooth flag, TCP flag and IP text are then set for every type, hidden rows included.
wxString SelectComPortDialog::GetAddress() const {
  DevicePort port(DevicePort::kSpf, portText_, wxString(), wxString(), wxString());
  switch (typeChoice_->GetSelection()) {
    case kTypeAuto:
      port = DevicePort(DevicePort::kSerialAuto, portText_, wxString(), wxString(), wxString());
      break;
    case kTypeSecond:
      port = DevicePort(DevicePort::kDriveSupport, portText_, busAddress_, wxString(), wxString());
      break;
    default:
      break;
  }
  port.SetBluetooth(bluetoothCheck_->GetValue());
  port.SetTcp(interfaceChoice_->GetSelection() == 1);
  port.SetOptions(ipText_->GetValue());
  return port.ToString();
}

namespace {

const wxChar kLastAddressKey[] = wxT("FilterSelect");

}  // namespace

// The address must not be null: it receives the owner's saved text as the starting point and the
// new text after OK. The new choice is not saved here; the caller does that with RememberAddress,
// which uses the same key.
bool SelectComPortDialog::ChooseAddress(wxWindow* owner, int mode, wxString* address, bool hideTcp) {
  qvx::ReadWindowConfig(owner, kLastAddressKey, address);
  return SelectPort(owner, texts::ConnectDialogTitle(), texts::ConnectDialogMessage(), *address, mode, wxString(),
                    hideTcp) == wxID_OK;
}

void SelectComPortDialog::RememberAddress(const wxWindow* owner, const wxString& address) {
  qvx::WriteWindowConfig(owner, kLastAddressKey, address);
}

}  // namespace app
