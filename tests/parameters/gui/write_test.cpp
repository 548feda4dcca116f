// The write dialog on screen against the drive emulator: modified values
// reach the drive and read back equal, the confirmed ids come back in order,
// also when the drive stalls in the middle of the write;
// a value the drive refuses asks Abort/Retry/Ignore after its repeats (in
// batch runs only the log) and never ends with 5100; an id the file does not
// hold is not sent; the board-type check refuses, asks or lets a file
// through; without a drive the connection dialog asks for one.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../mainframe/emulatorwritelog.h"
#include "app/dialogs/selectcomportdialog.h"
#include "app/startup/windowfactories.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametervector.h"
#include "parameters/parameterswindows.h"
#include "parameters/transfers/writelanguagetextdialog.h"
#include "parameters/transfers/writeparametersdialog.h"
#include "qvx/text/qvxlog.h"
#include "support/dialogdriver.h"
#include "transferfixture.h"

namespace {

using doctest::PumpUntil;
using transfertest::AsTransfer;
using transfertest::Link;

namespace pkey = qvx::pkey;

// The first group-2 number the application's level 2 may write; 0 when none.
uint32_t FirstWritable(InverterParameterObjectVector& v) {
  for (size_t i = 0; i < v.GetObjectCount(); ++i) {
    const uint32_t id = v.GetIdAt(i);
    if ((id >> 16) == 2 && !SPF::IsRecordTextParameter(id) && v.GetLong(id, pkey::kPwlWr, 10) <= 2) return id;
  }
  return 0;
}

// Group-2 numbers the application's level 2 may write, the drive's
// limits apart: value and the value it gets.
struct Change {
  uint32_t id;
  double before;
  double after;
};

class WriteTest : public ::testing::TestWithParam<Link>, protected transfertest::TransferFixture {
 protected:
  InverterParameterObjectVector& Values() { return *doc->GetParameterVector(); }

  // Up to `count` writable numbers with room between their limits.
  std::vector<Change> PickChanges(size_t count) {
    std::vector<Change> changes;
    InverterParameterObjectVector& v = Values();
    for (size_t i = 0; i < v.GetObjectCount() && changes.size() < count; ++i) {
      const uint32_t id = v.GetIdAt(i);
      if ((id >> 16) != 2 || SPF::IsRecordTextParameter(id)) continue;
      if (v.GetLong(id, pkey::kPwlWr, 10) > 2 || v.GetString(id, pkey::kUnit, wxString()) == wxT("ipv4")) continue;
      const double lo = v.GetDouble(id, pkey::kLimitLo, NAN);
      const double hi = v.GetDouble(id, pkey::kLimitHi, NAN);
      const double value = v.GetDouble(id, pkey::kValue, NAN);
      if (!(hi - lo >= 4) || !std::isfinite(value)) continue;
      const double after = std::round(value == lo + 2 ? lo + 3 : lo + 2);
      changes.push_back({id, value, after});
    }
    return changes;
  }

  void SetLocal(uint32_t id, double value) {
    ASSERT_EQ(doc->SetParameterValue(id, pkey::kValue, qv::TypedValue(value), false, nullptr, -1), 0) << id;
  }

  // Up to six values changed here, their ids in `ids`.
  std::vector<Change> ChangeSome(qvx::ParameterIdList* ids) {
    std::vector<Change> changes = PickChanges(6);
    for (const Change& c : changes) {
      SetLocal(c.id, c.after);
      ids->Add(c.id);
    }
    return changes;
  }

  // The values are forgotten here and read back from the drive: it holds
  // the changed ones.
  void ExpectTheDriveHolds(const std::vector<Change>& changes) {
    doctest::Pump();
    for (const Change& c : changes) SetLocal(c.id, c.before);
    ASSERT_EQ(ReadParametersDialog::ExecuteReadAll(frame, doc.get()), 5100);
    doctest::Pump();
    for (const Change& c : changes) {
      EXPECT_NEAR(Values().GetDouble(c.id, pkey::kValue, NAN), c.after, 1e-4) << std::hex << c.id;
    }
  }

  int Write(const qvx::ParameterIdList& ids, qvx::ParameterIdList* written) {
    return WriteParametersDialog::Execute(frame, doc.get(), doc->GetParameterVector(), ids, 2, 0, written, 0,
                                          wxString());
  }
};

TEST_P(WriteTest, ModifiedValuesReachTheDriveAndReadBackEqual) {
  ConnectAndRead(GetParam());
  qvx::ParameterIdList ids;
  const std::vector<Change> changes = ChangeSome(&ids);
  ASSERT_GE(changes.size(), 3u);
  qvx::ParameterIdList written;
  transfertest::ScreenshotOnEvent shot("write", zelmorEVT_PARAMETER_SET);
  qvtest::DialogDriver driver([&](wxDialog* dialog) { ASSERT_NE(AsTransfer(dialog), nullptr); });
  EXPECT_EQ(Write(ids, &written), 5100);
  EXPECT_LE(driver.seen, 1) << "one dialog (a short write may end before the driver looks)";
  EXPECT_EQ(written, ids) << "every id confirmed once, in order";
  EXPECT_EQ(capture.Count(), 0u);

  ExpectTheDriveHolds(changes);
  EXPECT_TRUE(doc->HasCommThread()) << "the thread went back to the document";
}

// The drive stops as a write begins and goes on 1.2 s later, more than twice
// the link's answer time: the write that waited is given up, the link is
// made again and the write sent again, and the write ends 5100 with every
// value confirmed once, in order, and held by the drive; the write asks
// nothing (the lost link's own box is the document's, on its timer), every
// write was answered and none written more than twice.
TEST_P(WriteTest, AWriteThatStallsIsWrittenAgainAndEveryValueArrivesOnce) {
  const std::string log = ::testing::TempDir() + "/write_stall-" + std::to_string(::getpid()) + ".log";
  std::remove(log.c_str());
  ConnectAndRead(GetParam(), {"--write-log=" + log});
  qvx::ParameterIdList ids;
  const std::vector<Change> changes = ChangeSome(&ids);
  ASSERT_GE(changes.size(), 3u);
  const size_t before = mftest::ReadWriteLog(log).size();
  // The link is made again while the drive is stopped (its lines in the log).
  const auto connects = [] {
    size_t n = 0;
    for (const wxString& line : qvx::Log::GetLines()) n += line.Contains(wxS("Connected to Device")) ? 1 : 0;
    return n;
  };
  const size_t connectsBefore = connects();
  // The drive is stopped as the write begins; a timer lets it go on.
  wxTimer resume;
  resume.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { drive.Freeze(false); });
  drive.Freeze(true);
  resume.StartOnce(1200);
  qvx::ParameterIdList written;
  EXPECT_EQ(Write(ids, &written), 5100);
  drive.Freeze(false);
  EXPECT_GT(connects(), connectsBefore) << "the stalled write was given up and sent again";
  EXPECT_EQ(written, ids) << "every id confirmed once, in order";
  EXPECT_EQ(capture.Count(), 0u);
  std::map<unsigned, int> times;
  const std::vector<mftest::LoggedWrite> writes = mftest::ReadWriteLog(log);
  for (size_t k = before; k < writes.size(); ++k) {
    EXPECT_EQ(writes[k].status, 0u) << writes[k].index;
    ++times[writes[k].index];
  }
  EXPECT_EQ(times.size(), changes.size());
  for (const auto& [index, n] : times) EXPECT_LE(n, 2) << index;
  ExpectTheDriveHolds(changes);
  std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(Links, WriteTest, ::testing::Values(Link::kTcp, Link::kPty), transfertest::LinkName);

// A refused value: three repeats, then the choice (or the log in a batch run).
struct RefusalCase {
  const char* name;
  int answer;  // of the error choice box
  bool batch;
  size_t boxes;
  bool laterIdWritten;
};

class WriteRefusal : public ::testing::TestWithParam<RefusalCase>, protected transfertest::TransferFixture {};

TEST_P(WriteRefusal, ARefusedValueNeverEndsWith5100) {
  const RefusalCase& param = GetParam();
  ConnectAndRead(Link::kTcp);
  InverterParameterObjectVector& v = *doc->GetParameterVector();
  std::vector<uint32_t> picked;
  for (size_t i = 0; i < v.GetObjectCount() && picked.size() < 2; ++i) {
    const uint32_t id = v.GetIdAt(i);
    if ((id >> 16) == 2 && !SPF::IsRecordTextParameter(id) && v.GetLong(id, pkey::kPwlWr, 10) <= 2 &&
        std::isfinite(v.GetDouble(id, pkey::kLimitHi, NAN)) && v.GetString(id, pkey::kUnit, wxString()) != wxT("ipv4")) {
      picked.push_back(id);
    }
  }
  ASSERT_EQ(picked.size(), 2u);
  // Beyond the drive's limit, past the vector's own checks.
  const double tooHigh = v.GetDouble(picked[0], pkey::kLimitHi, 0) + 1000;
  ASSERT_TRUE(v.SetProperty(picked[0], pkey::kValue, qv::TypedValue(tooHigh), 3, nullptr));
  app.batch = param.batch;
  qvx::MessageCapture answers(param.answer);
  qvx::ParameterIdList written;
  const int result = WriteParametersDialog::Execute(frame, doc.get(), &v, qvx::ParameterIdList{picked[0], picked[1]},
                                                    2, 0, &written, 0, wxString());
  EXPECT_EQ(result, 5101);
  ASSERT_EQ(answers.Count(), param.boxes);
  if (param.boxes > 0) {
    EXPECT_TRUE(answers.Messages()[0].message.StartsWith(wxT("Writing parameter failed!\n")))
        << answers.Messages()[0].message;
  }
  EXPECT_EQ(written.Contains(picked[1]), param.laterIdWritten);
  EXPECT_FALSE(written.Contains(picked[0]));
}

INSTANTIATE_TEST_SUITE_P(Answers, WriteRefusal,
                         ::testing::Values(RefusalCase{"Abort", wxID_ABORT, false, 1, false},
                                           RefusalCase{"Ignore", wxID_IGNORE, false, 1, true},
                                           RefusalCase{"Batch", wxID_ABORT, true, 0, false}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

class WriteMissing : public ::testing::Test, protected transfertest::TransferFixture {};

TEST_F(WriteMissing, AnIdTheVectorDoesNotHoldIsNotSent) {
  const std::string log = ::testing::TempDir() + "/write_missing-" + std::to_string(::getpid()) + ".log";
  std::remove(log.c_str());
  ConnectAndRead(Link::kTcp, {"--write-log=" + log});
  InverterParameterObjectVector& v = *doc->GetParameterVector();
  const uint32_t present = FirstWritable(v);
  ASSERT_NE(present, 0u);
  uint32_t missing = 0x203FF;
  while (v.HasObject(missing)) --missing;
  uint32_t missingMmi = 0xE03FF;  // an operator-panel record
  while (v.HasObject(missingMmi)) --missingMmi;
  qvx::ParameterIdList written;
  EXPECT_EQ(WriteParametersDialog::Execute(frame, doc.get(), &v, {missing, missingMmi, present}, 2, 0, &written, 0,
                                           wxString()),
            5101);
  EXPECT_EQ(written, qvx::ParameterIdList{present});
  EXPECT_EQ(capture.Count(), 0u) << "a skip, not a failure";
  std::vector<unsigned> indexes;
  size_t panelWrites = 0;
  for (const mftest::LoggedWrite& w : mftest::ReadWriteLog(log)) {
    if (w.table == mftest::kParameterTable) indexes.push_back(w.index);
    if (w.table == mftest::kOperatorPanelTable) ++panelWrites;
  }
  EXPECT_EQ(indexes, std::vector<unsigned>{static_cast<unsigned>(v.GetLong(present, pkey::kIndex, -1))});
  EXPECT_EQ(panelWrites, 0u);
  std::remove(log.c_str());
}

// The drive emulator is board type "RSS".
struct BoardCase {
  const char* name;
  int mode;  // 0xF0002, -1: missing
  const char* fileType;
  int answer;  // to the question E701
  int result;
  size_t messages;
  bool written;
};

class WriteBoardType : public ::testing::TestWithParam<BoardCase>, protected transfertest::TransferFixture {};

TEST_P(WriteBoardType, TheFileMustFitTheDrive) {
  const BoardCase& param = GetParam();
  ConnectAndRead(Link::kTcp);
  InverterParameterObjectVector& v = *doc->GetParameterVector();
  const uint32_t id = FirstWritable(v);
  ASSERT_NE(id, 0u);
  v.RemoveProperty(0xF0002, pkey::kValue);
  if (param.mode >= 0) {
    v.CreateObjectAndSetProperty(0xF0002, pkey::kValue, qv::TypedValue(param.mode), 3, nullptr);
    ASSERT_EQ(v.GetLong(0xF0002, pkey::kValue, -1), param.mode);
  }
  ASSERT_TRUE(v.HasObject(0x5000C));
  ASSERT_TRUE(v.SetProperty(0x5000C, pkey::kValue, TextValue(wxString::FromUTF8(param.fileType)), 3, nullptr));
  qvx::MessageCapture answers(param.answer);
  qvx::ParameterIdList written;
  EXPECT_EQ(WriteParametersDialog::Execute(frame, doc.get(), &v, qvx::ParameterIdList{id}, 2, 0, &written, 0,
                                           wxString()),
            param.result);
  ASSERT_EQ(answers.Count(), param.messages);
  if (param.messages > 0) {
    const wxString text = answers.Messages()[0].message;
    EXPECT_TRUE(text.StartsWith(param.mode == 2 ? wxT("E700 ") : wxT("E701 "))) << text;
    EXPECT_TRUE(text.Contains(wxString::Format(wxT("File: '%s' and frequency inverter: 'RSS'"), param.fileType)));
  }
  EXPECT_EQ(written.Contains(id), param.written);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WriteBoardType,
    ::testing::Values(BoardCase{"RefusedInMode2", 2, "RS", wxID_YES, 5101, 1, false},
                      BoardCase{"AskedInMode1Yes", 1, "RS", wxID_YES, 5100, 1, true},
                      BoardCase{"AskedInMode0No", 0, "R", wxID_NO, 5101, 1, false},
                      BoardCase{"NotAskedInMode3", 3, "RS", wxID_NO, 5100, 0, true},
                      BoardCase{"NotAskedWithoutMode", -1, "RS", wxID_NO, 5100, 0, true},
                      BoardCase{"MatchingType", 2, "RSS", wxID_NO, 5100, 0, true}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return info.param.name; });

// No drive and no address: the connection dialog asks for one (through the
// application's registration); Cancel gives 5101 without a transfer dialog,
// a drive chosen there is written.
struct PortCase {
  const char* name;
  bool languageTexts;
  bool choose;  // TCP to the emulator and OK, else Cancel
  int result;
};

class WritePortChoice : public ::testing::TestWithParam<PortCase>, protected transfertest::TransferFixture {
 protected:
  WritePortChoice() { RegisterParametersWindows(app::GetWindowFactories()); }
  ~WritePortChoice() override {
    WriteParametersDialog::SetPortSelector(nullptr);
    app::ResetWindowFactories();
  }
};

TEST_P(WritePortChoice, TheConnectionDialogChoosesTheDrive) {
  const PortCase& param = GetParam();
  ConnectAndRead(Link::kTcp);
  InverterParameterObjectVector& v = *doc->GetParameterVector();
  const uint32_t id = FirstWritable(v);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(v.SetProperty(id, pkey::kLabel, TextValue(wxT("Gewaehlt")), 3, nullptr));
  int portDialogs = 0;
  int transferDialogs = 0;
  qvtest::DialogDriver* self = nullptr;
  qvtest::DialogDriver driver([&](wxDialog* d) {
    if (AsTransfer(d) != nullptr) {
      ++transferDialogs;  // it ends by itself
      return;
    }
    auto* dialog = dynamic_cast<app::SelectComPortDialog*>(d);
    if (dialog == nullptr) {
      ADD_FAILURE() << "another dialog";
      d->EndModal(wxID_CANCEL);
      return;
    }
    ++portDialogs;
    wxButton* button = dialog->GetOkButton();
    if (param.choose) {
      dialog->GetInterfaceChoice()->SetSelection(1);
      wxCommandEvent chosen(wxEVT_CHOICE, app::SelectComPortDialog::kIdInterface);
      chosen.SetEventObject(dialog->GetInterfaceChoice());
      chosen.SetInt(1);
      dialog->GetInterfaceChoice()->ProcessWindowEvent(chosen);
      dialog->GetIpText()->SetValue(wxT("127.0.0.1"));
      EXPECT_TRUE(button->IsEnabled());
    } else {
      button = static_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
    }
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    self->Start(20);
  });
  self = &driver;
  qvx::ParameterIdList written;
  const int result = param.languageTexts
                         ? WriteLanguageTextDialog::Execute(frame, nullptr, &v, {id}, 2, 0, wxString())
                         : WriteParametersDialog::Execute(frame, nullptr, &v, {id}, 2, 0, &written, 0, wxString());
  driver.Stop();
  EXPECT_EQ(result, param.result);
  EXPECT_EQ(portDialogs, 1);
  if (!param.choose) {
    EXPECT_EQ(transferDialogs, 0);
  }
  if (!param.languageTexts) {
    EXPECT_EQ(written.Contains(id), param.choose);
  }
  for (const qvx::MessageRequest& m : capture.Messages()) ADD_FAILURE() << m.message;
}

INSTANTIATE_TEST_SUITE_P(Answers, WritePortChoice,
                         ::testing::Values(PortCase{"ParametersCancelled", false, false, 5101},
                                           PortCase{"ParametersToTheChosenDrive", false, true, 5100},
                                           PortCase{"LanguageTextsCancelled", true, false, 5101},
                                           PortCase{"LanguageTextsToTheChosenDrive", true, true, 5100}),
                         [](const ::testing::TestParamInfo<PortCase>& info) { return info.param.name; });

}  // namespace
