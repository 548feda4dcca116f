// The document without a drive: listeners and replies, the status-to-error
// table, rights and the effective level (with the service access code), id
// lists, value changes, change rules and formula cascades.

#include <gtest/gtest.h>

#include <wx/config.h>

#include <map>
#include <memory>

#include "documents/applicationtexts.h"
#include "documents/documenttexts.h"
#include "documents/serviceaccesscode.h"
#include "documents/zelmor/zelmordocument.h"
#include "documenttestsupport.h"
#include "model/parameterkeys.h"

namespace {

namespace pkey = qvx::pkey;
using doctest::AppFixture;
using doctest::FakeServices;
using doctest::Pump;
using doctest::Recorder;

// Drives one fresh document per test through its public calls and checks the parameter values,
// return codes and posted events that come back. Tests usually build parameters with Make, call
// the document, then read Values() or a Recorder. Notifications are queued as events, so a
// Recorder stays empty until Pump runs the application's pending events. AppFixture and
// FakeServices install themselves as the process-wide services for the life of the test and put
// the previous ones back afterwards; tests change their public fields, such as the level or the
// dialog answer, between calls.
class DocumentTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the document is made after the application and
  // document services are installed, though it is the only one named here.
  DocumentTest() : doc(std::make_unique<ZelmorDocument>()) {}

  ZelmorParameterObjectVector& Values() { return doc->Values(); }
  // A parameter with the given properties (created without template).
  void Make(uint32_t id, std::initializer_list<std::pair<const wxString*, qv::TypedValue>> properties) {
    // The qualified name calls the base class function directly and passes over any version in
    // ZelmorParameterObjectVector, so the parameter starts with just what the test gives it.
    Values().qvx::ParameterObjectVector::CreateObject(id, nullptr);
    // Written straight into the vector, not through SetParameterValue, so rights, limits and
    // warnings play no part in the setup.
    for (const auto& p : properties) Values().SetProperty(id, *p.first, p.second, qvx::kSetAssign, nullptr);
  }

  AppFixture app;
  FakeServices services;
  qvx::MessageCapture capture;
  // Keep this member last: it is then destroyed first, while the services it was built with are
  // still installed.
  std::unique_ptr<ZelmorDocument> doc;
};

// ---- Listeners and replies -------------------------------------------------------

TEST_F(DocumentTest, ListenersAreQueuedMergedPerIdAndRemovedWithAllTheirRecords) {
  Recorder a, b;
  // The second identical call must add nothing. Window id 12 on the same parameter is a record of
  // its own, so the count below is 3: a/11, a/12 and b/13.
  doc->AddListener(&a, 11, 0x20005);
  doc->AddListener(&a, 11, 0x20005);
  doc->AddListener(&a, 12, 0x20005);
  doc->AddListener(&b, 13, 0x20006);
  EXPECT_EQ(doc->GetListenerCount(), 3u);

  doc->NotifyParameterChanged(0x20005);
  doc->NotifyParameterChanged(0x20005);
  EXPECT_TRUE(a.notes.empty()) << "queued, never inside the change";
  Pump();
  // Two changes times two window ids would be four events; merging leaves one for each id. The
  // Recorder b listens to another parameter and plays no part.
  ASSERT_EQ(a.notes.size(), 2u) << "one per window id, two notifications merged";
  EXPECT_EQ(a.notes[0].eventId, 11);
  EXPECT_EQ(a.notes[1].eventId, 12);
  EXPECT_EQ(a.notes[0].id, 0x20005u);
  // Merging covers only notifications still waiting. These two have been delivered, so a new
  // change queues two more and the total goes from 2 to 4.
  doc->NotifyParameterChanged(0x20005);
  Pump();
  EXPECT_EQ(a.notes.size(), 4u) << "a delivered notification is sent again";

  doc->AddPendingReply(&a, 77, 0x20005);
  doc->AddScopeListener(&a, 9);
  // One call has to drop the parameter records, the pending reply and the scope listener of this
  // handler. Only the record of b is left, hence the count of 1.
  doc->RemoveListener(&a);
  EXPECT_EQ(doc->GetListenerCount(), 1u);
  EXPECT_EQ(doc->GetPendingReplyCount(), 0u);
  EXPECT_EQ(doc->GetScopeListenerCount(), 0u);
}

// Both replies wait for the same parameter under different event ids, and the first NotifyError
// answers them together. The second finds nobody waiting: there is no third note, and the extra
// value still carries the code of the first status, not that of kOk.
TEST_F(DocumentTest, EachPendingReplyIsAnsweredOnceWithTheMappedStatus) {
  Recorder a;
  doc->AddPendingReply(&a, 77, 0x20005);
  doc->AddPendingReply(&a, 78, 0x20005);
  doc->NotifyError(0x20005, SPF::kNoAnswer);
  doc->NotifyError(0x20005, SPF::kOk);
  Pump();
  ASSERT_EQ(a.notes.size(), 2u);
  EXPECT_EQ(a.notes[0].eventId, 77);
  EXPECT_EQ(a.notes[1].eventId, 78);
  EXPECT_EQ(a.notes[0].extra, 8) << "status 7 is E214";
  EXPECT_EQ(doc->GetPendingReplyCount(), 0u);
}

// Covers both moments at which a handler can disappear: one is destroyed while it is merely
// registered, the other when its notification and its reply are already queued. Neither is removed
// by the test through RemoveListener, so the document has to notice it by itself.
TEST_F(DocumentTest, ADestroyedListenerIsNeverCalled) {
  auto gone = std::make_unique<Recorder>();
  auto late = std::make_unique<Recorder>();
  Recorder kept;
  doc->AddListener(gone.get(), 1, 0x20005);
  doc->AddListener(late.get(), 1, 0x20005);
  doc->AddListener(&kept, 1, 0x20005);
  doc->AddPendingReply(late.get(), 5, 0x20005);
  // The record is still registered here; the next notification for this parameter has to drop it
  // instead of posting to it.
  gone.reset();
  doc->NotifyParameterChanged(0x20005);
  doc->NotifyError(0x20005, SPF::kOk);
  // Destroyed after its events were queued, before they are handled.
  late.reset();
  Pump();
  EXPECT_EQ(kept.notes.size(), 1u);
  // Three records minus the one dropped during the notification. The other handler died after
  // that, so its record still counts.
  EXPECT_EQ(doc->GetListenerCount(), 2u) << "the destroyed one went at the next notification";
}

// Three rounds over 3000 ids give 9000 notifications before any event is handled. Merging must
// bring them down to 3000 notes, one for each id.
TEST_F(DocumentTest, ABurstOverThousandsOfIdsReachesEachListenerOnce) {
  Recorder r;
  for (uint32_t i = 0; i < 3000; ++i) doc->AddListener(&r, 1, 0x20000 + i);
  for (int round = 0; round < 3; ++round) {
    for (uint32_t i = 0; i < 3000; ++i) doc->NotifyParameterChanged(0x20000 + i);
  }
  Pump();
  EXPECT_EQ(r.notes.size(), 3000u);
}

// ---- Status codes ------------------------------------------------------------------

TEST_F(DocumentTest, StatusCodesMapOverTheWholeRangeAndOddOnesAreReportedOnce) {
  // When quiet, ReportError only adds to app.reported. Otherwise each unexpected status would also
  // bring up a message, and the capture count at the end would not be 0.
  app.quiet = true;
  // The irregular pairs are listed one by one and the runs are added below as offsets. A status
  // found in neither, such as 15 or 527, must give 7, a code that no listed status maps to.
  std::map<uint32_t, int> expected = {{0, 0}, {1, 9}, {2, 10}, {3, 5}, {4, 6}, {5, 11}, {6, 12}, {7, 8},
                                      {513, 40}, {514, 41}, {515, 42}, {516, 43}, {518, 44}, {533, 53},
                                      {614, 95}, {623, 96}, {4200, 97}, {4201, 98}, {4202, 99}, {4203, 100},
                                      {4204, 101}, {4205, 4}, {4206, 103}, {4207, 104}, {4251, 105}, {4252, 106}};
  // Runs of neighbouring statuses share one offset: 8 to 14 give 13 to 19 here, and 30 to 49 give
  // 20 to 39 in the next line.
  for (uint32_t s = 8; s <= 14; ++s) expected[s] = static_cast<int>(s) + 5;
  for (uint32_t s = 30; s <= 49; ++s) expected[s] = static_cast<int>(s) - 10;
  for (uint32_t s = 523; s <= 526; ++s) expected[s] = static_cast<int>(s) - 478;
  for (uint32_t s = 528; s <= 531; ++s) expected[s] = static_cast<int>(s) - 479;
  // 544 to 564 give 54 to 74, and the run after it continues without a gap: 592 to 611 give 75 to
  // 94.
  for (uint32_t s = 544; s <= 564; ++s) expected[s] = static_cast<int>(s) - 490;
  for (uint32_t s = 592; s <= 611; ++s) expected[s] = static_cast<int>(s) - 517;
  size_t unexpected = 0;
  // The second pass asks for the same statuses again and must add no reports, so unexpected values
  // are counted in the first pass only. Of the 5001 statuses 102 are listed, which leaves 4899
  // reports.
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t s = 0; s <= 5000; ++s) {
      const auto it = expected.find(s);
      const int want = it == expected.end() ? 7 : it->second;
      ASSERT_EQ(InverterDocument::GetErrorCodeFromSPF(s), want) << "status " << s;
      if (pass == 0 && it == expected.end()) ++unexpected;
    }
  }
  EXPECT_EQ(app.reported.size(), unexpected) << "one report per unexpected value, in the log when quiet";
  EXPECT_EQ(capture.Count(), 0u);
  // Code 100 is a valid result of the table (status 4203) but has no text here, so the number
  // itself is shown. Code 1 puts the given name into its text, while the text of code 40 leaves
  // the name out.
  EXPECT_EQ(InverterDocument::GetParameterErrorText(100, wxT("P:")), wxT("E299 P: unknown error 100!"));
  EXPECT_EQ(InverterDocument::GetParameterErrorText(1, wxT("P:")), wxT("E201 P: Invalid value!"));
  EXPECT_EQ(InverterDocument::GetParameterErrorText(40, wxT("P:")), wxT("E900 Invalid key!"));
}

// ---- Rights and the effective level ----------------------------------------------------

TEST_F(DocumentTest, RightsDefaultsAndLevels) {
  // With no level properties a parameter is readable and not writable, even at level 5.
  Make(0x20001, {});
  // Reading needs level 4 and writing only 3, so level 3 may write what it cannot read. The two
  // rights are checked independently of each other.
  Make(0x20002, {{&pkey::kPwlRd, qv::TypedValue(int32_t{4})}, {&pkey::kPwlWr, qv::TypedValue(int32_t{3})}});
  struct Row {
    int level;
    uint32_t id;
    bool read, write;
  };
  const Row rows[] = {{2, 0x20001, true, false}, {5, 0x20001, true, false}, {2, 0x20002, false, false},
                      {3, 0x20002, false, true}, {4, 0x20002, true, true}};
  for (const Row& row : rows) {
    // The level is changed on the same document between calls, so it must be asked from the
    // application services each time and not kept from an earlier call.
    app.level = row.level;
    EXPECT_EQ(doc->CanReadParameter(row.id), row.read) << row.level << " " << row.id;
    EXPECT_EQ(doc->CanWriteParameter(row.id), row.write) << row.level << " " << row.id;
    EXPECT_EQ(doc->GetAccessLevel(), row.level);
  }
}

// Covers storing the code, comparing it and its effect on the level. A stored code changes nothing
// by itself; the level rises only when a batch run names it in its interface port.
TEST_F(DocumentTest, TheServiceAccessCodeRaisesABatchRunAndIsKeptOnlyAsASaltedHash) {
  const wxString code = wxT("Qv7-service-2026");
  ASSERT_EQ(code.length(), 16u);
  ASSERT_TRUE(ServiceAccessCode::StoreConfigured(code, true));
  const wxString stored = wxConfigBase::Get()->Read(wxString::FromUTF8(ServiceAccessCode::kConfigKey), wxString());
  EXPECT_FALSE(stored.Contains(code));
  // Two hashes of the same code differ, so hashes cannot be compared as strings; a check has to go
  // through Matches.
  EXPECT_NE(ServiceAccessCode::MakeHash(code, true), ServiceAccessCode::MakeHash(code, true)) << "salted";
  // An empty code and an empty stored hash both count as no match, so a missing configuration
  // entry never raises the level.
  EXPECT_FALSE(ServiceAccessCode::Matches(stored, wxString()));
  EXPECT_FALSE(ServiceAccessCode::Matches(wxString(), code));
  // A code that is too short gives an empty hash instead of a usable one.
  EXPECT_TRUE(ServiceAccessCode::MakeHash(wxT("short"), true).empty());
  struct Row {
    bool batch;
    wxString port;
    int level;
  };
  // Only the first row meets all three conditions: batch run, the serial port prefix and the right
  // code. Each other row breaks one of them, by a wrong last character, no code, no batch run or
  // another prefix, and stays at the fixture's level 2.
  const Row rows[] = {{true, wxT("serial.spf:") + code, 5},
                      {true, wxT("serial.spf:Qv7-service-2027"), 2},
                      {true, wxT("serial.spf:"), 2},
                      {false, wxT("serial.spf:") + code, 2},
                      {true, wxT("tcp.spf:") + code, 2}};
  for (const Row& row : rows) {
    app.batch = row.batch;
    app.interfacePort = row.port;
    // The port text contains the code, so a failure prints only its length.
    EXPECT_EQ(doc->GetAccessLevel(), row.level) << row.batch << " " << row.port.length();
  }
  // The configuration outlives the test, so the entry must go. The checks since the code was
  // stored are EXPECTs, which carry on after a failure and still reach this line.
  wxConfigBase::Get()->DeleteEntry(wxString::FromUTF8(ServiceAccessCode::kConfigKey));
}

// ---- Id lists ------------------------------------------------------------------------------

TEST_F(DocumentTest, ParameterListsKeepVectorOrderForEqualKeysAndFilterTheSpecialGroups) {
  const qv::TypedValue one(int32_t{1});
  // Three parameters share filter group 1. Index 5 sorts this one last although it was created
  // first; the next two tie at index 3 and differ in their data set values, the no_data_set mark
  // and the compare value.
  Make(0x20010, {{&pkey::kFilterGroup, one}, {&pkey::kGroupIndex, qv::TypedValue(int32_t{5})},
                 {&pkey::kValue, qv::TypedValue(1.0)}, {&pkey::kValue2, qv::TypedValue(2.0)}});
  Make(0x20011, {{&pkey::kFilterGroup, one}, {&pkey::kGroupIndex, qv::TypedValue(int32_t{3})},
                 {&pkey::kValue, qv::TypedValue(1.0)}, {&pkey::kValue2, qv::TypedValue(1.0)}});
  Make(0x20012, {{&pkey::kFilterGroup, one}, {&pkey::kGroupIndex, qv::TypedValue(int32_t{3})},
                 {&pkey::kValue, qv::TypedValue(1.0)}, {&pkey::kValue2, qv::TypedValue(3.0)},
                 {&pkey::kNoDataSet, qv::TypedValue(true)}, {&pkey::kCompareValue, qv::TypedValue(4.0)}});
  Make(0x20013, {{&pkey::kFilterGroup, qv::TypedValue(int32_t{2})}, {&pkey::kGroup, qv::TypedValue(int32_t{31})}});
  qvx::ParameterIdList ids;
  doc->GetParameterIds(ids, 1, false, 0);
  EXPECT_EQ(ids.Ids(), (std::vector<uint32_t>{0x20011, 0x20012, 0x20010}));
  // 0x20011 has 1 in both data sets and drops out. 0x20012 has 1 and 3 but is marked as having no
  // data sets, so the difference does not count.
  doc->GetParameterIds(ids, InverterDocument::kFilterDataSetsDifferent, false, 0);
  EXPECT_EQ(ids.Ids(), (std::vector<uint32_t>{0x20010})) << "no_data_set leaves 0x20012 out";
  // 0x20012 holds 1 against a compare value of 4. The others have no compare value, and that is
  // not taken as a difference.
  doc->GetParameterIds(ids, InverterDocument::kFilterCompareDifferent, false, 0);
  EXPECT_EQ(ids.Ids(), (std::vector<uint32_t>{0x20012})) << "only parameters with a compare value";
  doc->GetParameterIds(ids, InverterDocument::kFilterAll, false, 1);
  EXPECT_FALSE(ids.Contains(0x20013)) << "group 31 only with all";
  doc->GetParameterIds(ids, InverterDocument::kFilterAll, true, 1);
  EXPECT_TRUE(ids.Contains(0x20013));
  EXPECT_EQ(doc->GetFilterGroupTableText(true, false).Find(wxT("-2:")), wxNOT_FOUND);
  EXPECT_NE(doc->GetFilterGroupTableText(false, false).Find(wxT("-2:")), wxNOT_FOUND);

  // One parameter for each group 0 to 3. Groups 2 and 3 are listed from level 4 on, so level 3
  // sees just 0 and 1.
  for (int g : {0, 1, 2, 3}) Make(0xE0000 + g, {{&pkey::kGroup, qv::TypedValue(int32_t{g})}});
  app.level = 3;
  EXPECT_EQ(doc->GetUsedMMIGroups(), (std::vector<int>{0, 1}));
  app.level = 4;
  EXPECT_EQ(doc->GetUsedMMIGroups(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(DocumentTest, TextsOfParameters) {
  // These unit entries name a number format rather than a unit to print, so both unit texts come
  // out empty.
  Make(0x20005, {{&pkey::kUnit, TextValue(wxT("ipv4"))}, {&pkey::kUnit2, TextValue(wxT("int"))}});
  EXPECT_EQ(doc->GetParameterUnitText(0x20005, pkey::kValue), wxString());
  EXPECT_EQ(doc->GetParameterUnitText(0x20005, pkey::kValue2), wxString());
  // This id was never created and is shown as eight hex digits. 0x20005 exists without a name, so
  // its text is made from the number 5 and a placeholder.
  EXPECT_EQ(doc->GetParameterDisplayName(0x40001), wxT("#00040001"));
  EXPECT_EQ(doc->GetParameterDisplayName(0x20005), wxT("Parameter 5 ???:"));
}

// ---- Value changes --------------------------------------------------------------------------

TEST_F(DocumentTest, SetParameterValueStoresMirrorsChecksAndRefuses) {
  app.level = 3;
  const qv::TypedValue writable(int32_t{2});
  // Writable from level 2 while the application runs at 3, so refusals for this parameter come
  // from the value and not from the rights. The limits 0 to 10 decide the checks below.
  Make(0x20020, {{&pkey::kPwlWr, writable}, {&pkey::kValue, qv::TypedValue(1.0)}, {&pkey::kValue2, qv::TypedValue(1.0)},
                 {&pkey::kNoDataSet, qv::TypedValue(true)}, {&pkey::kLimitLo, qv::TypedValue(0.0)},
                 {&pkey::kLimitHi, qv::TypedValue(10.0)}, {&pkey::kUnit, TextValue(wxT("V"))}});
  Make(0x2008A, {{&pkey::kValue, qv::TypedValue(int32_t{1})}});
  Make(0x20021, {{&pkey::kValue, qv::TypedValue(1.0)}});
  Recorder r;
  doc->AddListener(&r, 3, 0x20020);

  EXPECT_EQ(doc->SetParameterValue(0x20020, pkey::kValue, qv::TypedValue(4.0), false, nullptr, 0), 0);
  EXPECT_EQ(Values().GetDouble(0x20020, pkey::kValue2, 0), 4.0) << "no_data_set mirrors, switch or not";
  EXPECT_TRUE(doc->IsModified());
  // 10.5 is above the upper limit of 10, and the text in the next call is no number. Both are
  // refused before anything is stored, so the value read afterwards is still 4.
  EXPECT_EQ(doc->SetParameterValue(0x20020, pkey::kValue, qv::TypedValue(10.5), false, nullptr, 0),
            InverterDocument::kErrInvalidValue);
  EXPECT_EQ(doc->SetParameterValue(0x20020, pkey::kValue, TextValue(wxT("abc")), false, nullptr, 0),
            InverterDocument::kErrInvalidValue);
  EXPECT_EQ(Values().GetDouble(0x20020, pkey::kValue, 0), 4.0);
  EXPECT_EQ(doc->SetParameterValue(0x20021, pkey::kValue, qv::TypedValue(2.0), false, nullptr, 0),
            InverterDocument::kErrNotWritable) << "no write level: never writable";
  EXPECT_EQ(doc->SetParameterValue(0x20099, pkey::kValue, qv::TypedValue(2.0), false, nullptr, 0),
            InverterDocument::kErrUnknownParameter);
  // Setting this unit also widens the upper limit from 10 to 4294967295, the largest unsigned
  // 32-bit number, so that a whole IPv4 address fits.
  EXPECT_EQ(doc->SetParameterValue(0x20020, pkey::kUnit, TextValue(wxT("ipv4")), false, nullptr, 0), 0);
  EXPECT_EQ(Values().GetDouble(0x20020, pkey::kLimitHi, 0), 4294967295.0);
  Pump();
  // Waiting notifications are merged, so only a lower bound is checked, not one note for each
  // change.
  EXPECT_GE(r.Count(0x20020), 1u);

  // Unchanged value on a device document: still written (no thread: 4).
  doc->SetDevicePort(DevicePort(wxT("tcp.spf:?127.0.0.1")));
  EXPECT_EQ(doc->SetParameterValue(0x20020, pkey::kValue, qv::TypedValue(4.0), true, nullptr, 0),
            InverterDocument::kErrThread);
  // With automatic writing off, the same call that just failed for want of a thread stops at the
  // stored value and succeeds.
  doc->SetAutoWrite(false);
  EXPECT_EQ(doc->SetParameterValue(0x20020, pkey::kValue, qv::TypedValue(4.0), true, nullptr, 0), 0);
}

TEST_F(DocumentTest, TheManualControlWarningIsAskedOncePerConnectionAndDecliningFails) {
  doc->CreateManualControlParameters();
  ASSERT_TRUE(Values().HasObject(0xD005B));
  Recorder r;
  doc->AddListener(&r, 4, 0xD005B);
  // Switching the override off asks nothing; only switching it on brings up the warning.
  EXPECT_EQ(doc->SetParameterValue(0xD005B, pkey::kManualOverride, qv::TypedValue(false), false, nullptr, 0), 0);
  EXPECT_EQ(services.warnings, 0);
  services.warningAnswer = wxID_CANCEL;
  // Declining leaves the stored value as it was. The check that follows passes true as its
  // default, so a missing property would fail it too.
  EXPECT_EQ(doc->SetParameterValue(0xD005B, pkey::kManualOverride, qv::TypedValue(true), false, nullptr, 0),
            InverterDocument::kErrDeclined);
  EXPECT_FALSE(Values().GetBool(0xD005B, pkey::kManualOverride, true));
  Pump();
  EXPECT_EQ(r.Count(0xD005B), 1u) << "the control shows the old value again";
  services.warningAnswer = wxID_FORWARD;
  EXPECT_EQ(doc->SetParameterValue(0xD005B, pkey::kManualOverride, qv::TypedValue(true), false, nullptr, 0), 0);
  EXPECT_EQ(doc->SetParameterValue(0xD005B, pkey::kManualOverride, qv::TypedValue(true), false, nullptr, 0), 0);
  // The declined question counts as one and the accepted one as the second. The repeated call
  // after acceptance asks nothing.
  EXPECT_EQ(services.warnings, 2);
  doc->ResetManualControlConfirmation();
  doc->SetParameterValue(0xD005B, pkey::kManualOverride, qv::TypedValue(true), false, nullptr, 0);
  EXPECT_EQ(services.warnings, 3) << "asked again after a new connection";
  // Level 1 may no longer switch the override on, even though the warning has been accepted.
  // Switching it off and the stop button must still work, so that an operator can always end
  // manual control.
  app.level = 1;
  EXPECT_EQ(doc->SetParameterValue(0xD005B, pkey::kManualOverride, qv::TypedValue(true), false, nullptr, 0),
            InverterDocument::kErrNotWritable);
  EXPECT_EQ(doc->SetParameterValue(0xD005B, pkey::kManualOverride, qv::TypedValue(false), false, nullptr, 0), 0)
      << "ending manual control is never refused";
  EXPECT_EQ(doc->SetParameterValue(0xD005C, pkey::kValue, qv::TypedValue(true), false, nullptr, 0), 0)
      << "nor is its stop button";
}

TEST_F(DocumentTest, TheDeviceNameSpreadsOverItsCharacterParameters) {
  // One text parameter stands for ten parameters that hold a character code each. They start at 7
  // so that an untouched one can be told from one set to 0.
  Make(0x110401, {{&pkey::kPwlWr, qv::TypedValue(int32_t{2})}, {&pkey::kValue, TextValue(wxT(""))}});
  for (uint32_t i = 0; i < 10; ++i) {
    Make(0x20046 + i, {{&pkey::kPwlWr, qv::TypedValue(int32_t{2})}, {&pkey::kValue, qv::TypedValue(int32_t{7})}});
  }
  // A and B become 65 and 66. The tilde is replaced by a question mark, 63, and the next parameter
  // gets 0 as the end of the text. The name itself is stored with the replacement, not as it was
  // entered.
  EXPECT_EQ(doc->SetParameterValue(0x110401, pkey::kValue, TextValue(wxT("AB~")), false, nullptr, 0), 0);
  EXPECT_EQ(Values().GetLong(0x20046, pkey::kValue, 0), 65);
  EXPECT_EQ(Values().GetLong(0x20047, pkey::kValue, 0), 66);
  EXPECT_EQ(Values().GetLong(0x20048, pkey::kValue, 0), 63);
  EXPECT_EQ(Values().GetLong(0x20049, pkey::kValue, 0), 0);
  EXPECT_EQ(Values().GetLong(0x2004A, pkey::kValue, 0), 7) << "the rest is not touched";
  EXPECT_EQ(Values().GetString(0x110401, pkey::kValue, wxString()), wxT("AB?"));
}

TEST_F(DocumentTest, WritingToTheDeviceAsksWhenNothingIsModified) {
  EXPECT_EQ(doc->WriteToDevice(nullptr, 5, nullptr), wxID_CANCEL) << "not a device document";
  doc->SetDevicePort(DevicePort(wxT("tcp.spf:?127.0.0.1")));
  Make(0x20020, {{&pkey::kPwlWr, qv::TypedValue(int32_t{2})}, {&pkey::kValue, qv::TypedValue(1.0)}});
  // Without this the parameter could count as modified, and the question under test is asked only
  // when nothing is.
  Values().MarkClean(0x20020);
  // The newest capture receives the messages and gives the answer, so the question lands here and
  // not in the fixture's capture. The one made below takes over in the same way.
  qvx::MessageCapture no(wxID_NO);
  EXPECT_EQ(doc->WriteToDevice(nullptr, 5, nullptr), wxID_NO);
  ASSERT_EQ(no.Count(), 1u);
  EXPECT_EQ(no.Messages()[0].message, DocumentTexts::WriteParameterQuestion.GetText());
  qvx::MessageCapture yes(wxID_YES);
  EXPECT_EQ(doc->WriteToDevice(nullptr, 5, nullptr), wxID_CANCEL) << "the write dialog's answer (none here)";
  EXPECT_EQ(doc->WriteToDevice(nullptr, 99, nullptr), wxID_CANCEL);
}

// ---- Change rules and formulas ---------------------------------------------------------------

TEST_F(DocumentTest, SetpointLimitsFollowTheMaximum) {
  // A maximum of 0 does not give limits of 0: the setpoint falls back to -50 and 50, and its value
  // of 80 is cut to 50.
  Make(0x20001, {{&pkey::kValue, qv::TypedValue(0.0)}});
  Make(0xD005B, {{&pkey::kValue, qv::TypedValue(80.0)}});
  doc->OnParameterChanged(0x20001);
  EXPECT_EQ(Values().GetDouble(0xD005B, pkey::kLimitLo, 0), -50.0);
  EXPECT_EQ(Values().GetDouble(0xD005B, pkey::kLimitHi, 0), 50.0);
  EXPECT_EQ(Values().GetDouble(0xD005B, pkey::kValue, 0), 50.0);
  // Setting the property directly leaves the maximum marked as modified, and the rule skips a
  // modified value, so the 80 stays. After MarkClean the same call cuts it to 60.
  Values().SetProperty(0x20001, pkey::kValue, qv::TypedValue(60.0), qvx::kSetAssign, nullptr);
  Values().SetProperty(0xD005B, pkey::kValue, qv::TypedValue(80.0), qvx::kSetAssign, nullptr);
  doc->OnParameterChanged(0x20001);
  EXPECT_EQ(Values().GetDouble(0xD005B, pkey::kValue, 0), 80.0) << "a modified value runs no rule";
  Values().MarkClean(0x20001);
  doc->OnParameterChanged(0x20001);
  EXPECT_EQ(Values().GetDouble(0xD005B, pkey::kValue, 0), 60.0);
}

// Takes four settings and the input's mode to the straight line that converts a reading. The
// result appears in 0x90005, which the test never creates itself.
TEST_F(DocumentTest, AnalogInputScalingOfInput1) {
  const std::pair<uint32_t, double> inputs[] = {{0x2001A, 20.0}, {0x2001B, 100.0}, {0x20068, 0.0}, {0x20069, 100.0}};
  for (const auto& in : inputs) Make(in.first, {{&pkey::kValue, qv::TypedValue(in.second)}});
  Make(0x20019, {{&pkey::kValue, qv::TypedValue(int32_t{1})}});
  doc->OnParameterChanged(0x2001A);
  // The inputs 20 and 100 count as 2 and 10 on the reading's scale, and these must give 0 and 100.
  // The slope is 100 / (10 - 2) = 12.5 and the intercept 0 - 12.5 * 2 = -25.
  EXPECT_DOUBLE_EQ(Values().GetDouble(0x90005, pkey::kPhysSlop, 0), 12.5);
  EXPECT_DOUBLE_EQ(Values().GetDouble(0x90005, pkey::kPhysYIntercept, 0), -25.0);
  EXPECT_EQ(Values().GetLong(0x90005, pkey::kPrec, -1), 1);
  EXPECT_DOUBLE_EQ(Values().GetDouble(0x90005, pkey::kScaleLo, -1), 0.0);
  EXPECT_DOUBLE_EQ(Values().GetDouble(0x90005, pkey::kScaleHi, -1), 100.0);
}

// Formulas are small stack programs: pushvar loads a parameter by its hex id, push a number, and
// popvar ## stores the result in the parameter that owns the formula.
TEST_F(DocumentTest, FormulasCascadeAndACycleEnds) {
  const qv::TypedValue writable(int32_t{2});
  for (uint32_t id : {0x20030u, 0x20031u, 0x20032u}) {
    Make(id, {{&pkey::kPwlWr, writable}, {&pkey::kValue, qv::TypedValue(1.0)}});
  }
  Make(0x60090, {{&pkey::kValue, qv::TypedValue(3.0)}});
  // 0x20031 = 2 x 0x20030; 0x20032 = 0x20031 + 1; and 0x20030 = 0x20032 (a cycle).
  Values().SetProperty(0x20031, pkey::kFormula, TextValue(wxT("pushvar #20030 | push 2 | * | popvar ##")),
                       qvx::kSetAssign, nullptr);
  Values().SetProperty(0x20032, pkey::kFormula, TextValue(wxT("pushvar #20031 | push 1 | + | popvar ##")),
                       qvx::kSetAssign, nullptr);
  // Formulas take effect only once they are prepared. This step also marks their sources, so
  // 0x20030 becomes known as having dependents although it has no formula itself.
  doc->PrepareFormulas();
  EXPECT_TRUE(Values().GetBool(0x20030, pkey::kHasDependent, false));
  EXPECT_EQ(doc->GetFormulaCount(), 2u);
  Recorder r;
  doc->AddListener(&r, 1, 0x20032);
  // Setting 5 gives 2 * 5 = 10 in 0x20031, and that change triggers 10 + 1 = 11 in 0x20032. The
  // listener on the last one gets a single note for the whole cascade.
  ASSERT_EQ(doc->SetParameterValue(0x20030, pkey::kValue, qv::TypedValue(5.0), false, nullptr, 0), 0);
  EXPECT_EQ(Values().GetDouble(0x20031, pkey::kValue, 0), 10.0);
  EXPECT_EQ(Values().GetDouble(0x20032, pkey::kValue, 0), 11.0);
  Pump();
  EXPECT_EQ(r.Count(0x20032), 1u);

  // Closes the circle, so a change to one of the three comes back to where it started. The call
  // further down must return instead of cascading without end.
  Values().SetProperty(0x20030, pkey::kFormula, TextValue(wxT("pushvar #20032 | popvar ##")), qvx::kSetAssign,
                       nullptr);
  Make(0x20033, {{&pkey::kFormula, TextValue(wxT("pushvar #60090 | pushvar #20010 | + | popvar ##"))}});
  Make(0x20010, {});
  // Needed again because formulas were added since the last preparation. For 0x20033 the request
  // list names only 0x60090, not its other source 0x20010, and it holds the id in decimal, 393360.
  doc->PrepareFormulas();
  EXPECT_EQ(Values().GetString(0x20033, pkey::kRequestIds, wxString()), wxString::Format(wxT("%d"), 0x60090));
  // The cycle 0x20030 -> 0x20031 -> 0x20032 -> 0x20030 ends.
  EXPECT_EQ(doc->SetParameterValue(0x20031, pkey::kValue, qv::TypedValue(2.0), false, nullptr, 0), 0);
  doc->ClearFormulas();
  EXPECT_EQ(doc->GetFormulaCount(), 0u);
}

}  // namespace

namespace {

// Needs no document and no fixture, as the texts are registered by the program itself. An entry is
// found by kind, section and key together, so the same key under another kind gives null.
TEST(ApplicationTexts, TheCatalogueIsRegisteredWithItsDefaults) {
  ASSERT_GT(ApplicationTextCount(), 100u);
  const qvx::ResText* read = qvx::ResText::Find(wxT("Menu"), wxT("Application"), wxT("device.read"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetDefaultText(), wxT("&Read everything")) << "the mnemonic stays in the default";
  EXPECT_EQ(qvx::ResText::Find(wxT("Text"), wxT("Application"), wxT("device.read")), nullptr)
      << "a Text row does not match a Menu entry";
  const qvx::ResText* level = qvx::ResText::Find(wxT("Text"), wxT("AccessLevel"), wxT("Oem"));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetText(), wxT("OEM"));
}

}  // namespace
