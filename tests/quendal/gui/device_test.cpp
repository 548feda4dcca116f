// A second-family drive from its address to a saved file, against our
// drive-support library, with the parameter views' read-all dialog on
// screen: for each drive kind the document connects, reads everything and
// reaches state 10, shows its parameters in the grid, writes a value the
// drive then holds, sends a speed setpoint, saves a "*TQ*" file (checked
// with Python's zipfile) and opens it again; the write dialog writes the
// file's values to the drive, the parameter list sets the levels and the
// parameter-set reset brings the defaults back. Another drive answering on the
// address after a reconnect turns the document into an offline copy and
// asks the main window for a new document.

#include <gtest/gtest.h>

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "../../documents/documenttestsupport.h"
#include "../../parameters/grid/gridtestsupport.h"
#include "../quendaltestsupport.h"
#include "link/threads/lingeringthreads.h"
#include "model/parameterkeys.h"
#include "parameters/grid/parametergrid.h"
#include "parameters/grid/parametermenu.h"
#include "parameters/transfers/readparameterlistdialog.h"
#include "parameters/transfers/readparametersdialog.h"
#include "parameters/transfers/resetparametersetdialog.h"
#include "parameters/transfers/writeparametersdialog.h"
#include "qvx/threads/qvxevents.h"
#include "quendal/quendaldevicedocument.h"
#include "quendal/quendalrequests.h"
#include "quendal/transfers/quendaltransfers.h"

namespace {

namespace pk = qvx::pkey;
using gridtest::Pump;
using gridtest::PumpUntil;

// The application's read of all values: the parameter views' dialog, run
// while the connect reply is handled, as the program does.
class ReadAllServices : public DocumentServices {
 public:
  explicit ReadAllServices(wxWindow* parent) : parent_(parent), previous_(SetDocumentServices(this)) {}
  ~ReadAllServices() override { SetDocumentServices(previous_); }
  bool RunReadAll(InverterDocument& document) override {
    ++runs;
    result = ReadParametersDialog::ExecuteReadAll(parent_, &document);
    return true;
  }
  int runs = 0;
  int result = 0;

 private:
  wxWindow* parent_;
  DocumentServices* previous_;
};

// The document's window: what the main window is to a real document.
class FrameView : public wxView {
 public:
  explicit FrameView(wxFrame* frame) { SetFrame(frame); }
  void OnDraw(wxDC*) override {}
};

// A document that stays when its last view goes (the test owns it).
class Document : public QuendalDeviceDocument {
 public:
  void OnChangedViewList() override {}
};

std::string RunShell(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = pipe ? pclose(pipe) : -1;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return status == 0 ? out : "FAIL " + out;
}

// A connection of its own to another drive on the port: it keeps the
// library's copy loaded (and with it the drives' state and call counts)
// while the document's connection is closed and made again.
class PortKeeper {
 public:
  explicit PortKeeper(const wxString& address) : thread_(QuendalComThread::Create()) {
    thread_->SetReplyHandler(&replies_);
    EXPECT_EQ(thread_->Start(), 0);
    EXPECT_TRUE(QuendalRequestConnect(thread_.get(), address));
    EXPECT_TRUE(PumpUntil([&] { return !replies_.events.empty(); }, 10000));
  }
  ~PortKeeper() {
    thread_->SetReplyHandler(nullptr);
    thread_->RequestStop();
    thread_->WaitWhileRunning(100, 50);
  }
  quendaltest::Hooks Hooks() { return quendaltest::Hooks(*thread_->GetQuendalConnection().GetDriveSupport()); }

 private:
  quendaltest::Recorder replies_;
  std::unique_ptr<QuendalComThread> thread_;
};

class QuendalDeviceTest : public ::testing::Test {
 protected:
  QuendalDeviceTest() {
    QuendalRegisterTransfers();
    QuendalRegisterDocuments();
    qvx::ResText::LoadBrandDefaults();
    app.level = 3;
    frame = new wxFrame(nullptr, wxID_ANY, wxT("second family"), wxDefaultPosition, wxSize(1000, 600));
    grid = new ParameterGrid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("panel"));
    state = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(state, 0, wxEXPAND);
    sizer->Add(grid, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    frame->Bind(qvxEVT_COMMAND, [this](wxCommandEvent& e) { commands.push_back(e.GetString()); });
    services = std::make_unique<ReadAllServices>(frame);
    Pump();
  }
  ~QuendalDeviceTest() override {
    grid->SetDocument(nullptr);
    for (auto& doc : docs) {
      if (doc->GetFirstView()) doc->RemoveView(doc->GetFirstView());
    }
    views.clear();
    docs.clear();
    services.reset();
    frame->Destroy();
    Pump();
    qvx::ResText::ClearBrandTexts();
  }
  Document* Open(const wxString& name) {
    docs.push_back(std::make_unique<Document>());
    Document* doc = docs.back().get();
    views.push_back(std::make_unique<FrameView>(frame));
    views.back()->SetDocument(doc);
    return doc->OnOpenDocument(name) ? doc : nullptr;
  }

  doctest::AppFixture app;
  qvx::MessageCapture capture;
  gridtest::ScratchConfig config;
  wxFrame* frame = nullptr;
  ParameterGrid* grid = nullptr;
  wxTextCtrl* state = nullptr;
  std::unique_ptr<ReadAllServices> services;
  std::vector<std::unique_ptr<FrameView>> views;
  std::vector<std::unique_ptr<Document>> docs;
  std::vector<wxString> commands;
};

TEST_F(QuendalDeviceTest, EachKindConnectsReadsWritesSavesAndOpensAgain) {
  const struct {
    const char* address;
    const char* other;  // another drive on the port
    bool kind1;
    const char* typeCode;
    uint32_t written;  // a parameter the user may write at level 3
    const char* extension;
    const char* shot;
  } kinds[] = {
      {"serial.drivesupport:COM41[1]", "serial.drivesupport:COM41[2]", false, "0x0102", 0x20010, "zelq",
       "quendal-kind2"},
      {"serial.drivesupport:COM42[2]", "serial.drivesupport:COM42[1]", true, "0x10", 0x2006F, "zelqe",
       "quendal-kind1"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.address);
    PortKeeper keeper(wxString::FromUTF8(k.other));
    quendaltest::Hooks hooks = keeper.Hooks();
    Document* doc = Open(wxString::FromUTF8(k.address));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetState(), InverterDocument::kStateConnecting);
    ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60000))
        << "state " << doc->GetState();
    EXPECT_EQ(services->result, 5100);
    EXPECT_EQ(doc->IsQuendalE(), k.kind1);
    EXPECT_EQ(doc->GetParameterPropertyString(0x50032, pk::kValue, wxString()), wxString(k.typeCode));
    EXPECT_FALSE(doc->GetParameterPropertyString(0x50006, pk::kValue, wxString()).empty()) << "the serial number";
    EXPECT_TRUE(doc->GetPropertyBool(wxT("FactorySettings")));
    EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());

    // The grid shows the drive's values.
    grid->ShowFilterGroup(doc, -1);
    Pump(100);
    const int row = grid->FindRow(k.written);
    ASSERT_GE(row, 0);
    const double before = doc->GetParameterPropertyDouble(k.written, pk::kValue, -1);
    EXPECT_TRUE(grid->GetCellValue(row, grid->FindColumn(pk::kValue)).StartsWith(wxString::Format(wxT("%g"), before)))
        << grid->GetCellValue(row, grid->FindColumn(pk::kValue));
    doc->ShowActualState(state);
    EXPECT_EQ(state->GetValue(), wxT("Stopped"));
    EXPECT_EQ(state->GetBackgroundColour(), wxColour(244, 197, 66));
    gridtest::Screenshot(k.shot);

    // A write reaches the drive: read back after the vector forgot it.
    EXPECT_EQ(doc->SetParameterValue(k.written, pk::kValue, qv::TypedValue(7.0), true, nullptr, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return !doc->IsParameterPropertyModified(k.written, pk::kValue); }, 10000));
    doc->GetParameterVector()->SetProperty(k.written, pk::kValue, qv::TypedValue(int32_t(1)), qvx::kSetAssign, nullptr);
    ASSERT_TRUE(doc->RequestParameter(k.written));
    EXPECT_TRUE(PumpUntil([&] { return doc->GetParameterPropertyDouble(k.written, pk::kValue, -1) == 7.0; }, 10000));

    // A speed setpoint: the shown speed over the speed factor, as the drive's raw count.
    const int bus = k.kind1 ? 2 : 1;
    doc->GetParameterVector()->SetProperty(0xD005D, pk::kManualOverride, qv::TypedValue(true), qvx::kSetAssign, nullptr);
    doc->GetParameterVector()->SetProperty(0xD005D, pk::kValue, qv::TypedValue(1234.5), qvx::kSetAssign, nullptr);
    const double factor = doc->Values().GetSpeedFactor();
    EXPECT_DOUBLE_EQ(factor, 0.5) << "50 Hz and 1450 min^-1: two pole pairs";
    EXPECT_EQ(doc->SendPCSetpoint(nullptr), 0);
    EXPECT_TRUE(PumpUntil([&] { return hooks.Setpoint(bus) == 2469; }, 10000)) << hooks.Setpoint(bus);

    // Saved as the family's file and opened again.
    const wxString path = wxFileName::CreateTempFileName(wxT("quendaldevice")) + wxT(".") + k.extension;
    ASSERT_TRUE(doc->OnSaveDocument(path));
    const std::string count = RunShell(std::string("python3 " QV_SOURCE_ROOT "/tests/documents/checkdocumentfile.py '") +
                                  std::string(path.utf8_str()) + "' '*TQ*' 195 Quendal");
    EXPECT_GT(std::atoi(count.c_str()), 100) << count;
    Document* copy = Open(path);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetState(), InverterDocument::kStateComplete);
    EXPECT_EQ(copy->IsQuendalE(), k.kind1) << "the kind from the extension";
    EXPECT_DOUBLE_EQ(copy->GetParameterPropertyDouble(k.written, pk::kValue, -1), 7.0);
    EXPECT_FALSE(copy->GetParameterPropertyString(k.written, pk::kLabel, wxString()).empty());
    EXPECT_FALSE(copy->HasParameterProperty(k.kind1 ? 0x20276 : 0x20025, pk::kValue)) << "no access code in the file";
    // The file as compare values of the drive's document.
    qvx::FileHeaderInfo compareKind;
    ASSERT_TRUE(ParameterMenu::IdentifyCompareFile(frame, doc, path, &compareKind));
    EXPECT_EQ(compareKind.GetMarker(), wxT("*TQ*"));
    ASSERT_TRUE(ParameterMenu::LoadCompareFile(frame, doc, path, compareKind));
    EXPECT_TRUE(doc->HasCompareValues());
    doc->ClearCompareValues();
    wxRemoveFile(path);

    // The file's values written to the drive by the write dialog over its own connection.
    copy->GetParameterVector()->SetProperty(k.written, pk::kValue, qv::TypedValue(9.0), qvx::kSetConvert, nullptr);
    EXPECT_EQ(WriteParametersDialog::Execute(frame, nullptr, copy->GetParameterVector(), {k.written}, 3, 0, nullptr, 0,
                                             wxString::FromUTF8(k.address)),
              5100);
    ASSERT_TRUE(doc->RequestParameter(k.written));
    EXPECT_TRUE(PumpUntil([&] { return doc->GetParameterPropertyDouble(k.written, pk::kValue, -1) == 9.0; }, 10000));

    // The drive's parameter list sets the levels; a reset brings the defaults back.
    EXPECT_EQ(ReadParameterListDialog::Execute(frame, doc), 5100);
    const uint32_t locked = k.kind1 ? 0x20262 : 0x20029;  // P6-10, P-41
    EXPECT_TRUE(PumpUntil([&] { return doc->GetParameterPropertyInt(locked, pk::kPwlRd, 0) == 3; }, 5000));
    EXPECT_EQ(doc->GetParameterPropertyInt(k.written, pk::kPwlRd, 0), 2);
    const int resets = hooks.Calls("RestoreDefaultParamSet");
    EXPECT_EQ(ResetParameterSetDialog::Execute(frame, doc), 5100);
    EXPECT_EQ(hooks.Calls("RestoreDefaultParamSet"), resets + 1);
    ASSERT_TRUE(doc->RequestParameter(k.written));
    EXPECT_TRUE(PumpUntil([&] { return doc->GetParameterPropertyDouble(k.written, pk::kValue, -1) == before; }, 10000));
    EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
    grid->SetDocument(nullptr);
    doc->CloseCommThread(100, 50);
  }
}

// A drive-support call that blocks while the document closes: the close
// returns at once (the window does not hang), and the thread ends, and goes
// with what it used, once the call returned.
TEST_F(QuendalDeviceTest, ClosingWhileALibraryCallBlocksReturnsAtOnceAndTheThreadEndsAfterTheCall) {
  PortKeeper keeper(wxT("serial.drivesupport:COM44[2]"));
  Document* doc = Open(wxT("serial.drivesupport:COM44[1]"));
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60000));
  quendaltest::Hooks hooks = keeper.Hooks();
  // From now on every call waits 4 s first (holding the library's lock);
  // the thread takes the next read at once.
  hooks.SetLatency(4000);
  ASSERT_TRUE(doc->RequestParameter(0x20010));
  Pump(1000);
  const auto start = std::chrono::steady_clock::now();
  grid->SetDocument(nullptr);
  views.pop_back();  // (its document first lets it go)
  docs.pop_back();
  const auto closed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(closed).count(), 1000) << "the close waited";
  EXPECT_EQ(lingering::Count(), 1u) << "the thread is still in the call";
  hooks.SetLatency(0);  // (takes the library's lock: after the blocked call)
  EXPECT_TRUE(lingering::WaitForAll(15000)) << "the thread ended after the call";
  Pump(100);
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
}

TEST_F(QuendalDeviceTest, AnotherDriveAfterAReconnectLeavesAnOfflineCopy) {
  PortKeeper keeper(wxT("serial.drivesupport:COM43[2]"));
  Document* doc = Open(wxT("serial.drivesupport:COM43[1]"));
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60000));
  const wxString serial = doc->GetParameterPropertyString(0x50006, pk::kValue, wxString());
  quendaltest::Hooks hooks = keeper.Hooks();
  hooks.SetSerial(1, L"7777777");
  // The drive id read fails and drops the connection; the next read makes it again.
  hooks.DropCalls(1);
  ASSERT_TRUE(doc->RequestParameter(0x10002));
  ASSERT_TRUE(PumpUntil(
      [&] {
        if (doc->IsOnline()) doc->RequestParameter(0x20010);
        return !doc->IsOnline();
      },
      20000));
  ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }, 5000));
  EXPECT_EQ(commands[0], wxT("deviceconnect(serial.drivesupport:COM43[1])"));
  EXPECT_FALSE(doc->IsDevice()) << "an offline copy";
  EXPECT_TRUE(doc->GetFilename().EndsWith(wxT(" ") + serial)) << doc->GetFilename();
  EXPECT_EQ(doc->GetParameterPropertyString(0x50006, pk::kValue, wxString()), serial) << "the old drive's data";
}

}  // namespace

namespace {

TEST_F(QuendalDeviceTest, WithoutTheReadAllDialogTheDocumentReadsItself) {
  services.reset();
  Document* doc = Open(wxT("serial.drivesupport:COM44[2]"));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsConnectTimerRunning());
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60000))
      << "state " << doc->GetState();
  EXPECT_FALSE(doc->IsConnectTimerRunning());
  EXPECT_TRUE(doc->IsQuendalE());
  EXPECT_FALSE(doc->IsReadingAll());
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x2006F, pk::kValue, -1), 111.0);  // P1-11
  EXPECT_TRUE(doc->HasAccessCode(QuendalDocument::kFullAccessCodeKind1));
  EXPECT_FALSE(doc->HasParameterProperty(QuendalDocument::kFullAccessCodeKind1, pk::kValue));
  // The access rule ran: the entered 114 opens nothing, menus 2 to 9 need level 3.
  EXPECT_EQ(doc->GetParameterPropertyInt(0x2012D, pk::kPwlWr, 0), 3);
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  doc->CloseCommThread(100, 50);
}

// The state field refreshes often: a state the drive's family has no text
// for is reported once per value, never once per refresh.
TEST_F(QuendalDeviceTest, AnUnknownDriveStateGivesOneBoxPerValue) {
  PortKeeper keeper(wxT("serial.drivesupport:COM43[2]"));
  Document* doc = Open(wxT("serial.drivesupport:COM43[1]"));
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60000));
  capture.Clear();
  const struct {
    uint32_t state;
    const wchar_t* text;
    size_t boxes;  // after three refreshes
  } cases[] = {{1, L"Running", 0}, {9, L"", 1}, {4, L"Standby", 1}, {9, L"", 1}, {250, L"", 2}, {0, L"Stopped", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    doc->GetParameterVector()->SetProperty(0x70058, pk::kValue, qv::TypedValue(c.state), qvx::kSetAssign, nullptr);
    for (int refresh = 0; refresh < 3; ++refresh) doc->ShowActualState(state);
    EXPECT_EQ(state->GetValue(), wxString(c.text));
    ASSERT_EQ(capture.Count(), c.boxes);
  }
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("E99998"))) << capture.Messages()[0].message;
  EXPECT_NE(capture.Messages()[1].message.Find(wxT("value=250")), wxNOT_FOUND) << capture.Messages()[1].message;
}

}  // namespace
