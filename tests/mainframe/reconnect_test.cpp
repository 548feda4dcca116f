// Auto write after a reconnect, against the drive emulator over TCP with its
// write log: the modified values go to the drive only once its connect
// passed the identification check, and a drive that fails the check
// (another serial number on the same address) gets no write at all. A
// thread lent out and taken back is no reconnect and writes nothing.

#include <wx/checkbox.h>
#include <wx/toolbar.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <thread>

#include "app/startup/windowfactories.h"
#include "documents/documentcommpause.h"
#include "documents/documenttemplates.h"
#include "documents/documenttexts.h"
#include "documents/emulateddrive.h"
#include "documents/inverterdocument.h"
#include "emulatorwritelog.h"
#include "linktypes/spfparameterids.h"
#include "mainframetestsupport.h"
#include "model/inverterparametervector.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxlog.h"
#include "parameters/parameterswindows.h"
#include "quendal/quendalcomthread.h"
#include "quendal/quendaldevicedocument.h"
#include "quendal/quendalevents.h"
#include "quendal/quendalrequests.h"
#include "quendal/transfers/quendaltransfers.h"
#include "../quendal/quendaltestsupport.h"
#include "widgets/bars/statusbar.h"

namespace {

using app::MainFrame;
using mftest::Pump;
using mftest::PumpUntil;
using mftest::ShowsConnected;
namespace pkey = qvx::pkey;

// The demonstration drive's identification table 2 with the last character
// of its serial number changed ("ZD22A24000118"): another drive of the same
// kind.
const char kOtherDriveTable2[] = "--table=2:02100152013003410222045a4432324132343030303131380000000004220040";

using mftest::kOperatorPanelTable;
using mftest::kParameterTable;

// The record indexes of the writes to a table, from log line `from` on.
std::multiset<unsigned> WrittenIndexes(const std::string& log, size_t from = 0, unsigned table = kParameterTable) {
  std::multiset<unsigned> indexes;
  const std::vector<mftest::LoggedWrite> writes = mftest::ReadWriteLog(log);
  for (size_t i = from; i < writes.size(); ++i) {
    if (writes[i].table == table) indexes.insert(writes[i].index);
  }
  return indexes;
}

size_t LineCount(const std::string& log) { return mftest::ReadWriteLog(log).size(); }

// Whether the program log holds the line among its lines from index `from` on.
bool LoggedSince(size_t from, const wxString& line) {
  const wxArrayString lines = qvx::Log::GetLines();
  for (size_t i = from; i < lines.size(); ++i) {
    if (lines[i] == line) return true;
  }
  return false;
}

// Waits for the condition without handling any event, so that replies the
// communication thread posts meanwhile stay queued.
bool WaitWithoutEvents(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A connection of its own to a second-family drive: it keeps the library's
// copy loaded (with the drives' state) while the document's connection is
// dropped, and works on the drive behind the document's back.
class DriveKeeper {
 public:
  explicit DriveKeeper(const wxString& address) : thread_(QuendalComThread::Create()) {
    replies_.Bind(quendalEVT_CONNECT_INFO, [this](QuendalConnectInfoWxEvent& e) { connected_ = e.GetStatus() == 0; });
    replies_.Bind(quendalEVT_RESTORE_DEFAULT_PARAM_SET_REPLY,
                  [this](QuendalRestoreDefaultParamSetReplyWxEvent& e) { restored_ = e.GetStatus() == 0; });
    thread_->SetReplyHandler(&replies_);
    if (thread_->Start() == 0) QuendalRequestConnect(thread_.get(), address);
  }
  ~DriveKeeper() {
    thread_->SetReplyHandler(nullptr);
    thread_->RequestStop();
    thread_->WaitWhileRunning(100, 50);
  }
  bool WaitConnected() { return PumpUntil([&] { return connected_; }, 10); }
  // The drive's parameters back at their defaults.
  bool RestoreDefaults() {
    return QuendalRequestRestoreDefaultParamSet(thread_.get(), &replies_) && PumpUntil([&] { return restored_; }, 10);
  }
  quendaltest::Hooks Hooks() { return quendaltest::Hooks(*thread_->GetQuendalConnection().GetDriveSupport()); }

 private:
  wxEvtHandler replies_;
  std::unique_ptr<QuendalComThread> thread_;
  bool connected_ = false;
  bool restored_ = false;
};

class ReconnectTest : public mftest::MainFrameTest {
 protected:
  ReconnectTest() {
    app::ResetWindowFactories();
    RegisterParametersWindows(app::GetWindowFactories());
    // The disconnect item's level.
    app::AccessLevels::Set(3);
  }
  ~ReconnectTest() override { app::ResetWindowFactories(); }

  // The drive's document, data complete, in the first main window, with
  // auto write on; then disconnected by the tool, and one value changed.
  void ConnectChangeAndDisconnect(const wxString& address) {
    ASSERT_NO_FATAL_FAILURE(ConnectWindow(address));
    Toggle(true);
    ASSERT_FALSE(doc_->IsDeviceConnected());
    ASSERT_FALSE(doc_->IsDeviceIdentified());
    ASSERT_EQ(Bar()->GetConnectionState(), qvx::StatusBar::kDisconnected);

    ChooseParameter();
    ASSERT_EQ(doc_->SetParameterValue(id_, pkey::kValue, qv::TypedValue(value_), false, nullptr, -1), 0);
    ASSERT_TRUE(doc_->GetParameterVector()->HasModifiedObjectsOfGroup(2));
  }

  // The drive's document, data complete, in the first main window, with
  // auto write on.
  void ConnectWindow(const wxString& address) {
    StartWindow();
    doc_ = dynamic_cast<InverterDocument*>(manager_->CreateDocument(address, wxDOC_SILENT));
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return doc_->GetState() == InverterDocument::kStateComplete; }, 90));
    Pump(200);
    frame_ = WindowOf(doc_);
    ASSERT_NE(frame_, nullptr);
    ASSERT_NE(frame_->GetAutoWriteCheckBox(), nullptr);
    ASSERT_TRUE(frame_->GetAutoWriteCheckBox()->IsChecked());
    ASSERT_TRUE(doc_->IsDeviceIdentified());
  }

  // A writable parameter of the drive and a whole value inside its limits
  // that it does not hold.
  void ChooseParameter() {
    InverterParameterObjectVector& v = *doc_->GetParameterVector();
    for (size_t i = 0; i < v.GetObjectCount() && id_ == 0; ++i) {
      const uint32_t id = v.GetIdAt(i);
      if ((id >> 16) != 2 || SPF::IsRecordTextParameter(id) || v.GetLong(id, pkey::kPwlWr, 10) > 2) continue;
      if (v.GetString(id, pkey::kUnit, wxString()) == wxT("ipv4")) continue;
      const double lo = v.GetDouble(id, pkey::kLimitLo, NAN);
      const double hi = v.GetDouble(id, pkey::kLimitHi, NAN);
      const double value = v.GetDouble(id, pkey::kValue, NAN);
      if (!(hi - lo >= 4) || !std::isfinite(value)) continue;
      id_ = id;
      value_ = std::round(value == lo + 2 ? lo + 3 : lo + 2);
      first_ = value;
    }
    ASSERT_NE(id_, 0u);
  }

  // The disconnect tool, clicked into the state given.
  void Toggle(bool disconnect) {
    wxToolBar* tools = frame_->GetToolBar();
    ASSERT_NE(tools, nullptr);
    tools->ToggleTool(MainFrame::kIdDisconnectTool, disconnect);
    wxCommandEvent command(wxEVT_MENU, MainFrame::kIdDisconnectTool);
    command.SetInt(disconnect ? 1 : 0);
    frame_->ProcessWindowEvent(command);
  }

  // A document besides the test's holds a drive's complete data.
  bool AnotherDocumentIsComplete() const {
    for (wxList::compatibility_iterator n = manager_->GetDocuments().GetFirst(); n; n = n->GetNext()) {
      auto* other = dynamic_cast<InverterDocument*>(n->GetData());
      if (other != doc_ && other != nullptr && other->GetState() == InverterDocument::kStateComplete) return true;
    }
    return false;
  }

  qvx::StatusBar* Bar() const { return frame_->GetMainStatusBar(); }
  unsigned Index() const { return id_ & 0x3FF; }

  InverterDocument* doc_ = nullptr;
  MainFrame* frame_ = nullptr;
  uint32_t id_ = 0;
  double value_ = NAN;
  double first_ = NAN;  // the drive's own value
};

TEST_F(ReconnectTest, TheSameDriveGetsTheModifiedValuesOnlyAfterItsIdentificationCheck) {
  doctest::Drive drive;
  const std::string log = std::string(Folder().utf8_str()) + "/writes.log";
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp, {"--write-log=" + log}));
  ASSERT_NO_FATAL_FAILURE(ConnectChangeAndDisconnect(drive.Address()));
  const size_t before = LineCount(log);
  EXPECT_EQ(WrittenIndexes(log, before).count(Index()), 0u);

  Toggle(false);
  // The new thread connects on its own; its connect reply, which runs the
  // identification check, waits in the event queue. An update of the
  // window meanwhile (any view refresh gives one) writes nothing.
  ASSERT_TRUE(WaitWithoutEvents([&] { return doc_->IsDeviceConnected(); }, 30));
  EXPECT_FALSE(doc_->IsDeviceIdentified());
  frame_->UpdateFromDocument();
  EXPECT_EQ(LineCount(log), before) << "written before the identification check";
  EXPECT_EQ(Bar()->GetConnectionState(), qvx::StatusBar::kDisconnected);

  // The reply: the same drive, and then the value goes out once.
  ASSERT_TRUE(PumpUntil([&] { return WrittenIndexes(log, before).count(Index()) > 0; }, 30))
      << std::hex << id_;
  Pump(300);
  EXPECT_TRUE(doc_->IsDeviceIdentified());
  EXPECT_TRUE(ShowsConnected(Bar()));
  EXPECT_EQ(WrittenIndexes(log, before), std::multiset<unsigned>{Index()}) << "the modified value only";
  EXPECT_FALSE(doc_->GetParameterVector()->HasModifiedObjectsOfGroup(2));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(ReconnectTest, ADriveThatFailsTheIdentificationCheckGetsNoWrite) {
  doctest::Drive first;
  ASSERT_TRUE(first.Start(doctest::Link::kTcp));
  ASSERT_NO_FATAL_FAILURE(ConnectChangeAndDisconnect(first.Address()));

  // Another drive now answers on the same address.
  doctest::Drive other;
  const std::string log = std::string(Folder().utf8_str()) + "/other.log";
  ASSERT_TRUE(other.Start(doctest::Link::kTcp, {"--write-log=" + log, kOtherDriveTable2}));
  first.Kill();
  Toggle(false);
  ASSERT_TRUE(WaitWithoutEvents([&] { return doc_->IsDeviceConnected(); }, 30));
  frame_->UpdateFromDocument();
  EXPECT_EQ(LineCount(log), 0u) << "written before the identification check";

  // The check fails: the document lets the drive go, and the drive gets a
  // document of its own, which reads it and writes nothing.
  ASSERT_TRUE(PumpUntil([&] { return !doc_->HasCommThread(); }, 30));
  ASSERT_TRUE(PumpUntil([&] { return AnotherDocumentIsComplete(); }, 90));
  Pump(500);
  // (The new document sends its setpoint as every connect does.)
  EXPECT_TRUE(WrittenIndexes(log).empty());
  EXPECT_TRUE(WrittenIndexes(log, 0, kOperatorPanelTable).empty());
  EXPECT_TRUE(doc_->GetParameterVector()->HasModifiedObjectsOfGroup(2)) << "the value is kept";
  EXPECT_EQ(doc_->GetParameterVector()->GetDouble(id_, pkey::kValue, NAN), value_);
  EXPECT_EQ(Bar()->GetConnectionState(), qvx::StatusBar::kDisconnected);
}

// The drive vanishes while its data is shown: the user is told at once and
// once (lamp, status line, one message), the values read before count as not
// confirmed, and the same drive back on its address is read again: the
// window shows what it holds now and writes it nothing.
TEST_F(ReconnectTest, ALostLinkIsToldOnceAndTheSameDriveBackIsReadAgain) {
  doctest::Drive drive;
  const std::string log = std::string(Folder().utf8_str()) + "/writes.log";
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp, {"--write-log=" + log}));
  ASSERT_NO_FATAL_FAILURE(ConnectWindow(drive.Address()));
  ASSERT_NO_FATAL_FAILURE(ChooseParameter());
  // The drive takes a value of the user's (auto write is on) ...
  ASSERT_EQ(doc_->SetParameterValue(id_, pkey::kValue, qv::TypedValue(value_), true, nullptr, -1), 0);
  ASSERT_TRUE(PumpUntil(
      [&] { return WrittenIndexes(log).count(Index()) == 1 && !doc_->GetParameterVector()->HasModifiedObjectsOfGroup(2); }));
  Pump(200);
  ASSERT_TRUE(messages.empty()) << messages.front();

  // ... and goes.
  drive.Kill();
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }, 5)) << "told at once";
  Pump(1000);
  EXPECT_EQ(messages, std::vector<wxString>{DocumentTexts::LinkLost.Format(wxT("127.0.0.1"))});
  EXPECT_EQ(Bar()->GetConnectionState(), qvx::StatusBar::kDisconnected);
  EXPECT_EQ(Bar()->GetStatusText(0), DocumentTexts::LinkLostNotice.GetText());
  EXPECT_EQ(doc_->GetParameterVector()->GetDouble(id_, pkey::kValue, NAN), value_);
  EXPECT_FALSE(doc_->IsValueConfirmed(id_));

  // A drive with its first values comes back on the address.
  const std::string second = std::string(Folder().utf8_str()) + "/second.log";
  ASSERT_TRUE(drive.Restart({"--write-log=" + second}));
  ASSERT_TRUE(PumpUntil([&] { return doc_->IsValueConfirmed(id_) && ShowsConnected(Bar()); }, 30));
  ASSERT_TRUE(PumpUntil([&] { return Bar()->GetStatusText(0) == DocumentTexts::LinkBackRead.GetText(); }, 30))
      << Bar()->GetStatusText(0);
  Pump(300);
  EXPECT_EQ(doc_->GetParameterVector()->GetDouble(id_, pkey::kValue, NAN), first_) << "what the drive holds now";
  EXPECT_EQ(messages.size(), 1u) << messages.back();
  EXPECT_TRUE(WrittenIndexes(second).empty()) << "nothing the user did not ask for";
}

// A change that could not be written while the drive was away (E216) is
// written when the same drive is back, and the log and the status line
// name it; it is not overwritten by the new read.
TEST_F(ReconnectTest, AChangeThatFailedWhileTheDriveWasAwayIsWrittenOnItsReturnAndNamed) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  ASSERT_NO_FATAL_FAILURE(ConnectWindow(drive.Address()));
  ASSERT_NO_FATAL_FAILURE(ChooseParameter());
  drive.Kill();
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }, 5));
  ASSERT_EQ(doc_->SetParameterValue(id_, pkey::kValue, qv::TypedValue(value_), true, nullptr, -1), 0);
  Pump(1000);
  ASSERT_TRUE(doc_->GetParameterVector()->HasModifiedObjectsOfGroup(2)) << "not written";

  const std::string log = std::string(Folder().utf8_str()) + "/writes.log";
  ASSERT_TRUE(drive.Restart({"--write-log=" + log}));
  ASSERT_TRUE(PumpUntil([&] { return WrittenIndexes(log).count(Index()) > 0; }, 30));
  ASSERT_TRUE(PumpUntil([&] { return doc_->IsValueConfirmed(id_) && ShowsConnected(Bar()); }, 30));
  Pump(500);
  EXPECT_EQ(WrittenIndexes(log), std::multiset<unsigned>{Index()}) << "the changed value only, once";
  EXPECT_EQ(doc_->GetParameterVector()->GetDouble(id_, pkey::kValue, NAN), value_) << "read back after the write";
  EXPECT_FALSE(doc_->GetParameterVector()->HasModifiedObjectsOfGroup(2));
  const wxString named = DocumentTexts::LinkBackWritten.Format(
      doc_->GetParameterDisplayName(id_) + wxT(" = ") +
      doc_->GetParameterVector()->GetValueText(id_, pkey::kValue, wxString()) +
      (doc_->GetParameterUnitText(id_, pkey::kValue).empty() ? wxString()
                                                             : wxT(" ") + doc_->GetParameterUnitText(id_, pkey::kValue)));
  EXPECT_EQ(Bar()->GetStatusText(0), named);
  const wxArrayString lines = qvx::Log::GetLines();
  EXPECT_NE(lines.Index(named), wxNOT_FOUND) << "the log names it too";
  EXPECT_EQ(messages.size(), 1u) << "the loss only: " << messages.back();
}

// The same edit with another drive on the address when it comes back:
// nothing is written to that drive, the change stays in the document.
TEST_F(ReconnectTest, AChangeThatFailedWhileTheDriveWasAwayIsNotWrittenToAnotherDrive) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  ASSERT_NO_FATAL_FAILURE(ConnectWindow(drive.Address()));
  ASSERT_NO_FATAL_FAILURE(ChooseParameter());
  drive.Kill();
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }, 5));
  ASSERT_EQ(doc_->SetParameterValue(id_, pkey::kValue, qv::TypedValue(value_), true, nullptr, -1), 0);
  Pump(1000);

  const std::string log = std::string(Folder().utf8_str()) + "/other.log";
  ASSERT_TRUE(drive.Restart({"--write-log=" + log, kOtherDriveTable2}));
  ASSERT_TRUE(PumpUntil([&] { return !doc_->HasCommThread(); }, 30)) << "the other drive is let go";
  ASSERT_TRUE(PumpUntil([&] { return AnotherDocumentIsComplete(); }, 90));
  Pump(500);
  EXPECT_TRUE(WrittenIndexes(log).empty());
  EXPECT_TRUE(doc_->GetParameterVector()->HasModifiedObjectsOfGroup(2)) << "the change is kept";
  EXPECT_EQ(doc_->GetParameterVector()->GetDouble(id_, pkey::kValue, NAN), value_);
}

TEST_F(ReconnectTest, AThreadTakenBackIsNoReconnectAndWritesNothing) {
  doctest::Drive drive;
  const std::string log = std::string(Folder().utf8_str()) + "/writes.log";
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp, {"--write-log=" + log}));
  ASSERT_NO_FATAL_FAILURE(ConnectChangeAndDisconnect(drive.Address()));
  // Connected again with auto write off, so that the value stays modified;
  // then auto write on, which by itself writes nothing.
  doc_->SetAutoWrite(false);
  Toggle(false);
  ASSERT_TRUE(PumpUntil([&] { return doc_->IsDeviceIdentified(); }, 30));
  Pump(300);
  doc_->SetAutoWrite(true);
  Pump(200);
  ASSERT_TRUE(frame_->GetAutoWriteCheckBox()->IsChecked());
  ASSERT_TRUE(doc_->GetParameterVector()->HasModifiedObjectsOfGroup(2));
  const size_t before = LineCount(log);
  ASSERT_EQ(WrittenIndexes(log).count(Index()), 0u);

  // A transfer borrows the thread (the window shows the drive disconnected)
  // and gives it back.
  {
    DocumentCommPause pause;
    pause.Borrow(doc_);
    ASSERT_NE(pause.GetThread(), nullptr);
    Pump(200);
    EXPECT_EQ(Bar()->GetConnectionState(), qvx::StatusBar::kDisconnected);
    EXPECT_TRUE(pause.Resume());
  }
  Pump(500);
  EXPECT_TRUE(ShowsConnected(Bar()));
  EXPECT_EQ(LineCount(log), before) << "written on taking the thread back";
  EXPECT_TRUE(doc_->GetParameterVector()->HasModifiedObjectsOfGroup(2));
}

// A Reset chosen from the Device menu reboots the drive: the link goes
// while it restarts, as asked for, and that is no lost link: no box, no
// notice, the values stay confirmed; the drive is back by itself.
TEST_F(ReconnectTest, AResetChosenFromTheDeviceMenuIsNoLostLink) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  ASSERT_NO_FATAL_FAILURE(ConnectWindow(drive.Address()));
  ASSERT_NO_FATAL_FAILURE(ChooseParameter());
  ASSERT_TRUE(messages.empty()) << messages.front();
  const size_t logFrom = qvx::Log::GetLines().size();
  wxCommandEvent reset(wxEVT_MENU, MainFrame::kIdReset);
  frame_->ProcessWindowEvent(reset);
  ASSERT_TRUE(PumpUntil([&] { return Bar()->GetConnectionState() == qvx::StatusBar::kDisconnected; }, 10))
      << "the drive reboots";
  Pump(1500);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_NE(Bar()->GetStatusText(0), DocumentTexts::LinkLostNotice.GetText());
  EXPECT_TRUE(doc_->IsValueConfirmed(id_));
  ASSERT_TRUE(PumpUntil([&] { return ShowsConnected(Bar()); }, 40)) << "and is back";
  Pump(1500);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_NE(Bar()->GetStatusText(0), DocumentTexts::LinkLostNotice.GetText());
  EXPECT_TRUE(doc_->IsValueConfirmed(id_));
  EXPECT_EQ(doc_->GetParameterVector()->GetDouble(id_, pkey::kValue, NAN), first_) << "the values kept";
  EXPECT_FALSE(LoggedSince(logFrom, DocumentTexts::LinkLostNotice.GetText())) << "nor in the log";
}

// The same for a drive of the second family, whose link is the
// drive-support library: it stops answering, the user is told once and its
// values are grey; it answers again, and the window shows what it holds now.
TEST_F(ReconnectTest, ASecondFamilyDriveLostIsToldOnceAndReadAgainWhenItIsBack) {
  QuendalRegisterDocuments();
  QuendalRegisterTransfers();
  // (Its document template, as a brand with the family has it.)
  new QuendalDocTemplate(manager_.get(), wxT("second family"), wxT("*.zelq"), wxString(), wxT("zelq"), wxT("Product2"),
                         wxT("Inverter View"), wxCLASSINFO(InverterViewMain));
  const wxString address = wxT("serial.drivesupport:COM47[1]");
  DriveKeeper keeper(address);
  ASSERT_TRUE(keeper.WaitConnected());
  quendaltest::Hooks hooks = keeper.Hooks();
  ASSERT_NO_FATAL_FAILURE(ConnectWindow(address));
  ASSERT_TRUE(doc_->IsQuendal());
  // A parameter the user may write at level 3; the drive takes a value of
  // the user's (auto write is on) ...
  constexpr uint32_t kWritable = 0x20010;
  const double first = doc_->GetParameterVector()->GetDouble(kWritable, pkey::kValue, NAN);
  ASSERT_TRUE(std::isfinite(first));
  ASSERT_NE(first, 7.0);
  ASSERT_EQ(doc_->SetParameterValue(kWritable, pkey::kValue, qv::TypedValue(7.0), true, nullptr, -1), 0);
  ASSERT_TRUE(PumpUntil([&] { return !doc_->IsParameterPropertyModified(kWritable, pkey::kValue); }, 10));
  ASSERT_EQ(doc_->GetParameterVector()->GetDouble(kWritable, pkey::kValue, NAN), 7.0);
  EXPECT_TRUE(doc_->IsValueConfirmed(kWritable));
  // ... which another connection resets behind the window's back.
  ASSERT_TRUE(keeper.RestoreDefaults());
  Pump(200);
  ASSERT_TRUE(messages.empty()) << messages.front();

  // The drive stops answering.
  const size_t logFrom = qvx::Log::GetLines().size();
  hooks.DropCalls(1 << 30);
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }, 5)) << "told at once";
  Pump(1000);
  EXPECT_EQ(messages, std::vector<wxString>{DocumentTexts::LinkLost.Format(doc_->GetDevicePort().GetDisplayName())});
  EXPECT_EQ(Bar()->GetConnectionState(), qvx::StatusBar::kDisconnected);
  EXPECT_EQ(Bar()->GetStatusText(0), DocumentTexts::LinkLostNotice.GetText());
  EXPECT_TRUE(LoggedSince(logFrom, DocumentTexts::LinkLostNotice.GetText())) << "and the log";
  EXPECT_EQ(doc_->GetParameterVector()->GetDouble(kWritable, pkey::kValue, NAN), 7.0);
  EXPECT_FALSE(doc_->IsValueConfirmed(kWritable)) << "grey until read again";

  // It answers again: the same drive, read again.
  hooks.DropCalls(0);
  ASSERT_TRUE(PumpUntil([&] { return doc_->IsValueConfirmed(kWritable) && ShowsConnected(Bar()); }, 30));
  ASSERT_TRUE(PumpUntil([&] { return Bar()->GetStatusText(0) == DocumentTexts::LinkBackRead.GetText(); }, 30))
      << Bar()->GetStatusText(0);
  Pump(300);
  EXPECT_EQ(doc_->GetParameterVector()->GetDouble(kWritable, pkey::kValue, NAN), first) << "what the drive holds now";
  EXPECT_EQ(messages.size(), 1u) << messages.back();
}

}  // namespace
