// The connect command: the connection dialog as a real window driven by
// real events (the interface choice, typing the IP address, clicking OK or
// a port of the list), against the drive emulator over TCP and over its
// pseudo-terminal mapped as a COM port; the document the dialog's address
// opens reaches complete data in the main window. The dialog's address
// rules as tables.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/dialogs/selectcomportdialog.h"
#include "documents/inverterdocument.h"
#include "qvx/config/qvxwindowconfig.h"
#include "support/dialogdriver.h"
#include "documents/emulateddrive.h"
#include "mainframetestsupport.h"
#include "platform/syserror.h"

namespace {

using app::MainFrame;
using app::SelectComPortDialog;
using mftest::MainFrames;
using mftest::Pump;
using mftest::Screenshot;
using mftest::PumpUntil;

void Click(wxWindow* window) {
  wxUIActionSimulator sim;
  sim.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(8, 8));
  Pump(50);
  sim.MouseClick();
  Pump(100);
}

TEST(ConnectDialogRules, IpAddressesAndPortNumbers) {
  const struct {
    const char* text;
    bool valid;
  } ips[] = {{"192.168.0.10", true}, {"1.2.3.4", true},      {"255.255.255.255", true}, {"1.2.3", false},
             {"1.2.3.4.5", false},  {"256.1.1.1", false},   {"1.2.3.999", false},      {"", false},
             {"1..3.4", false},     {"1234.1.1.1", false},  {"a.b.c.d", false}};
  for (const auto& c : ips) {
    EXPECT_EQ(SelectComPortDialog::IsValidIPAddress(wxString::FromUTF8(c.text)), c.valid) << c.text;
  }
  const struct {
    const char* text;
    unsigned number;
  } ports[] = {{"COM3", 3}, {"COM10", 10}, {"COM12x", 12}, {"COM", 0}, {"COMa", 0}, {"", 0}, {"COM039", 39}};
  for (const auto& c : ports) {
    EXPECT_EQ(SelectComPortDialog::PortNumberOf(wxString::FromUTF8(c.text)), c.number) << c.text;
  }
}

class ConnectTest : public mftest::MainFrameTest {
 protected:
  // Runs the connect command of the window while `act` works the dialog.
  void Connect(MainFrame* frame, std::function<void(SelectComPortDialog*)> act) {
    qvtest::DialogDriver driver([&](wxDialog* d) {
      auto* dialog = dynamic_cast<SelectComPortDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      Pump(200);
      act(dialog);
      // A failed expectation ends the dialog too.
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    wxCommandEvent connect(wxEVT_MENU, MainFrame::kIdConnect);
    frame->ProcessWindowEvent(connect);
    EXPECT_EQ(driver.seen, 1);
  }

  static wxString Setting(const wxString& key) {
    wxString value;
    wxConfigBase::Get()->Read(wxT("/LastRun/WndSelectComPortDialog/") + key, &value);
    return value;
  }
};

// A connect that nobody answers ends in one message that names the address,
// the port and the system's reason, and the window shows the start page
// again; while it tried, there was nothing to save.
TEST_F(ConnectTest, AFailedConnectShowsOneMessageWithItsReasonAndTheStartPageAgain) {
  const int port = doctest::UnusedTcpPort();
  ASSERT_GT(port, 0);
  ::setenv("QV_SPF_TCP_PORT", std::to_string(port).c_str(), 1);
  MainFrame* frame = StartWindow();
  frame->OpenDevice(wxT("tcp.spf:?127.0.0.9"));
  ASSERT_EQ(manager_->GetDocuments().GetCount(), 1u);
  auto* doc = dynamic_cast<InverterDocument*>(manager_->GetDocuments().GetFirst()->GetData());
  ASSERT_NE(doc, nullptr);
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  ASSERT_NE(frame->GetMenuBar()->FindItem(wxID_SAVE), nullptr);
  EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_SAVE)) << "state " << doc->GetState();
  ASSERT_TRUE(PumpUntil([&] { return manager_->GetDocuments().IsEmpty(); }, 30));
  Pump(300);
  ASSERT_EQ(messages.size(), 1u) << messages.back();
  EXPECT_EQ(messages[0], wxString::Format(wxT("E122 Cannot load data from Device!\n"
                                              "E102 Cannot open socket on IP address '127.0.0.9'!\n"
                                              "127.0.0.9:%d: "),
                                          port) +
                             wxString::FromUTF8(qv::platform::SystemErrorText(ECONNREFUSED)));
  EXPECT_EQ(frame->qvx::DocFrame::GetDocument(), nullptr);
  EXPECT_EQ(frame->GetCenterPaneName(), "Schematic") << "the start page";
  ::unsetenv("QV_SPF_TCP_PORT");
}

TEST_F(ConnectTest, TcpAndTheEmulatorsAddressConnectTheWindowsDocument) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  MainFrame* frame = StartWindow();
  Connect(frame, [&](SelectComPortDialog* dialog) {
    EXPECT_EQ(dialog->GetTitle(), "Connect to Device");
    EXPECT_FALSE(dialog->GetIpText()->IsShown()) << "COM first";
    EXPECT_FALSE(dialog->GetBusAddressChoice()->IsShown());
    // The interface choice to "TCP", as a user's pick sends it.
    dialog->GetInterfaceChoice()->SetSelection(1);
    wxCommandEvent chosen(wxEVT_CHOICE, SelectComPortDialog::kIdInterface);
    chosen.SetEventObject(dialog->GetInterfaceChoice());
    chosen.SetInt(1);
    dialog->GetInterfaceChoice()->ProcessWindowEvent(chosen);
    Pump(100);
    ASSERT_TRUE(dialog->GetIpText()->IsShown());
    EXPECT_FALSE(dialog->GetPortList()->IsEnabled());
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    Click(dialog->GetIpText());
    dialog->GetIpText()->SetFocus();
    Pump(100);
    wxUIActionSimulator sim;
    sim.Text("127.0.x0.1");  // the letter is refused
    Pump(200);
    EXPECT_EQ(dialog->GetIpText()->GetValue(), "127.0.0.1");
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    Screenshot("connectdialog-tcp");
    Click(dialog->GetOkButton());
  });
  ASSERT_EQ(manager_->GetDocuments().GetCount(), 1u);
  auto* doc = dynamic_cast<InverterDocument*>(manager_->GetDocuments().GetFirst()->GetData());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDevicePort().ToString(), "tcp.spf:?127.0.0.1");
  EXPECT_EQ(WindowOf(doc), frame);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60))
      << doc->GetState();
  Pump(300);
  EXPECT_EQ(frame->GetCenterPaneName(), "Schematic");
  EXPECT_TRUE(doc->IsDeviceConnected());
  wxString filter;
  ASSERT_TRUE(qvx::ReadWindowConfig(frame, wxT("FilterSelect"), &filter));
  EXPECT_EQ(filter, "tcp.spf:?127.0.0.1");
  EXPECT_EQ(Setting(wxT("Type")), "1");
  EXPECT_EQ(Setting(wxT("InterfaceType")), "1");
  EXPECT_EQ(Setting(wxT("IPAddress")), "127.0.0.1");
  EXPECT_TRUE(messages.empty()) << messages.front();
  Screenshot("connect-emulator-tcp");

  // The next connect proposes the address and the saved interface; Cancel
  // opens nothing and keeps the proposal.
  Connect(frame, [&](SelectComPortDialog* dialog) {
    EXPECT_TRUE(dialog->GetIpText()->IsShown());
    EXPECT_EQ(dialog->GetIpText()->GetValue(), "127.0.0.1");
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    Click(dialog->FindWindow(wxID_CANCEL));
  });
  EXPECT_EQ(manager_->GetDocuments().GetCount(), 1u);
  ASSERT_TRUE(qvx::ReadWindowConfig(frame, wxT("FilterSelect"), &filter));
  EXPECT_EQ(filter, "tcp.spf:?127.0.0.1");
}

TEST_F(ConnectTest, TheEmulatorsPseudoTerminalIsListedAsItsComPortAndChosenByAClick) {
  doctest::Drive drive;
  // The dialog's address names no baud rate: the link talks at its default.
  ASSERT_TRUE(drive.Start(doctest::Link::kPty, {}, 38400));
  MainFrame* frame = StartWindow();
  const wxString port = wxString::Format(wxT("COM%d"), doctest::kComPort);
  Connect(frame, [&](SelectComPortDialog* dialog) {
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsProbing(); }, 20));
    wxListBox* list = dialog->GetPortList();
    const int at = list->FindString(port, true);
    ASSERT_NE(at, wxNOT_FOUND) << "the mapped pseudo-terminal";
    for (unsigned i = 1; i < list->GetCount(); ++i) {
      EXPECT_LT(SelectComPortDialog::PortNumberOf(list->GetString(i - 1)),
                SelectComPortDialog::PortNumberOf(list->GetString(i)));
    }
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // A click on the port's row selects it.
    const wxRect row = list->GetScreenRect();
    const int height = list->GetCharHeight() + 8;
    wxUIActionSimulator sim;
    sim.MouseMove(row.GetPosition() + wxPoint(20, at * height + height / 2 + 2));
    Pump(50);
    sim.MouseClick();
    Pump(200);
    EXPECT_EQ(list->GetStringSelection(), port);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    Screenshot("connectdialog-com");
    Click(dialog->GetOkButton());
  });
  ASSERT_EQ(manager_->GetDocuments().GetCount(), 1u);
  auto* doc = dynamic_cast<InverterDocument*>(manager_->GetDocuments().GetFirst()->GetData());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDevicePort().ToString(), "serial.spf:" + port);
  EXPECT_EQ(WindowOf(doc), frame);
  // About 17 s of line time at 38400 baud on an idle machine.
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 240))
      << doc->GetState();
  EXPECT_TRUE(doc->IsDeviceConnected());
  EXPECT_EQ(frame->GetCenterPaneName(), "Schematic");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
