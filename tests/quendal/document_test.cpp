// The second family's document without a drive: dependent values and access
// rules as tables, the access codes kept out of the vector and the files,
// the fixed answers, the read and write refusals, the connect time-out and
// a drive of neither kind.

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <chrono>

#include "../documents/documenttestsupport.h"
#include "link/threads/lingeringthreads.h"
#include "model/parameterkeys.h"
#include "quendal/quendalcomthread.h"
#include "quendal/quendaldrivesupport.h"
#include "quendal/quendalrequests.h"
#include "quendaltestsupport.h"
#include "quendal/quendaldevicedocument.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalparametertemplates.h"
#include "replydocument.h"

namespace {

namespace pk = qvx::pkey;

// Without further arguments the range is 0 to 30000 with no decimals, so a test passes a maximum
// or minimum only where the record's range matters to it.
QuendalValueRecord Record(int32_t value, int32_t max = 30000, int32_t min = 0, int32_t decimals = 0) {
  QuendalValueRecord r;
  r.value = value;
  r.max = max;
  r.min = min;
  r.decimals = decimals;
  return r;
}

// A document of a kind with its templates, standing for a drive (no thread).
class Document : public quendaltest::ReplyDocument {
 public:
  explicit Document(bool kind1) : ReplyDocument(kind1) {}
  using ReplyDocument::Reply;
  // Wraps the record in a reply with status kOk, as if the drive had answered, and hands it to the
  // base class's Reply. This overload would hide that one, so the using-declaration above must
  // stay.
  void Reply(uint32_t id, const QuendalValueRecord& record) {
    QuendalReplyRecord reply;
    reply.id = id;
    reply.status = SPF::kOk;
    reply.Store(record);
    Reply(reply);
  }
  // A missing property comes back as NaN, which equals nothing. An expectation of 0.0 therefore
  // can't pass merely because the property was never set.
  double Get(uint32_t id, const wxString& key) const { return GetParameterPropertyDouble(id, key, NAN); }
};

// The constructor points the texts at the source tree's resources and drops templates loaded
// earlier, so each test loads them from there. The old directory is read in the initialiser list,
// before the body replaces it.
class QuendalDocumentTest : public ::testing::Test {
 protected:
  QuendalDocumentTest() : previous_(qvx::ResText::GetResourcesDir()) {
    qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
    QuendalParameterTemplates::ResetLoaded();
    QuendalEParameterTemplates::ResetLoaded();
  }
  // Templates are dropped again after the directory is restored, so later tests don't keep the
  // ones loaded here. The brand texts are cleared for the test that loads them.
  ~QuendalDocumentTest() override {
    qvx::ResText::ClearBrandTexts();
    qvx::ResText::SetResourcesDir(previous_);
    QuendalParameterTemplates::ResetLoaded();
    QuendalEParameterTemplates::ResetLoaded();
  }
  wxString previous_;
  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
};

TEST_F(QuendalDocumentTest, Kind2DisplayRangesAndLimitsFollowConfirmedValues) {
  Document doc(false);
  doc.AddManualControlParameters();
  // A trigger without its object runs with 1.0.
  doc.OnParameterChanged(0x20001);
  EXPECT_DOUBLE_EQ(doc.Get(0x70101, pk::kScaleLo), -1.0);
  EXPECT_DOUBLE_EQ(doc.Get(0x70101, pk::kScaleHi), 1.0);

  // The expected ends are 1.2 times the confirmed value 10 here (12.0) and twice the confirmed
  // value 10 for 0x20008 (20.0), not the records' maxima of 500 and 1000.
  doc.Reply(0x20007, Record(10, 500));
  EXPECT_DOUBLE_EQ(doc.Get(0x60007, pk::kScaleLo), -12.0);
  EXPECT_DOUBLE_EQ(doc.Get(0x60007, pk::kScaleHi), 12.0);
  doc.Reply(0x20008, Record(10, 1000));
  EXPECT_DOUBLE_EQ(doc.Get(0x70102, pk::kScaleLo), -20.0);
  EXPECT_DOUBLE_EQ(doc.Get(0x70102, pk::kScaleHi), 20.0);

  // The reference parameters: min^-1 and the setpoint's range.
  doc.Reply(0x20002, Record(600, 30000));
  doc.Reply(0x20001, Record(3000, 30000));
  // The raw count is 60 times the frequency: 3000 / 60 = 50 Hz.
  EXPECT_DOUBLE_EQ(doc.Get(0x20001, pk::kValue), 50.0) << "Hz until the motor's rating is known";
  // The rating gives the pole pairs: 50 Hz * 60 / 1450 is about 2.07, so two. The speed factor
  // becomes 0.5, and the raw 3000 now shows as 1500 min^-1. The values need both replies,
  // frequency and rated speed.
  doc.Reply(0x20009, Record(50, 500, 25));
  doc.Reply(0x2000A, Record(1450, 30000));
  EXPECT_DOUBLE_EQ(doc.Get(0x20001, pk::kValue), 1500.0);
  EXPECT_DOUBLE_EQ(doc.Get(0x70101, pk::kScaleLo), -1500.0) << "the speed's range in its unit";
  EXPECT_DOUBLE_EQ(doc.Get(0x70101, pk::kScaleHi), 1500.0);
  EXPECT_DOUBLE_EQ(doc.Get(0xD005D, pk::kLimitHi), 1500.0);
  EXPECT_DOUBLE_EQ(doc.Get(0x20002, pk::kLimitHi), 1500.0);
  // The raw 600 of 0x20002 times the factor 0.5.
  EXPECT_DOUBLE_EQ(doc.Get(0xD005D, pk::kMinValuePos), 300.0);
  EXPECT_EQ(doc.GetParameterPropertyString(0xD005D, pk::kUnit, wxString()),
            wxString::FromUTF8("min\xE2\x81\xBB\xC2\xB9"));

  // A value the user typed and has not written changes nothing.
  doc.GetParameterVector()->SetProperty(0x20007, pk::kValue, qv::TypedValue(int32_t(100)), qvx::kSetConvert, nullptr);
  // Without this the next check would prove nothing: the value must really be pending when
  // OnParameterChanged runs.
  ASSERT_TRUE(doc.IsParameterPropertyModified(0x20007, pk::kValue));
  doc.OnParameterChanged(0x20007);
  EXPECT_DOUBLE_EQ(doc.Get(0x60007, pk::kScaleHi), 12.0);

  // Every change of the maximum speed resets the PC setpoint.
  doc.GetParameterVector()->SetProperty(0xD005D, pk::kValue, qv::TypedValue(77.0), qvx::kSetAssign, nullptr);
  // The reply repeats the 3000 sent before, so the reset must follow from the reply itself and not
  // from a differing number.
  doc.Reply(0x20001, Record(3000, 30000));
  EXPECT_DOUBLE_EQ(doc.Get(0xD005D, pk::kValue), 0.0);
}

TEST_F(QuendalDocumentTest, AccessRulesAsTables) {
  // With 37 as the drive's code, entering 37 opens group 1 (level 2) but leaves group 2 at 3.
  // Entering 37 plus the offset opens both, and a wrong code such as 36 leaves both at 3.
  const int32_t offset = QuendalDocument::kKind2SecondCodeOffset;
  const struct {
    int32_t entered;
    int32_t group1;
    int32_t group2;
  } kind2[] = {{37, 2, 3}, {37 + offset, 2, 2}, {36, 3, 3}};
  for (const auto& c : kind2) {
    // A new document for each case keeps the levels of the previous case out of this one.
    Document doc(false);
    doc.Reply(0x20001, Record(3000));  // group 0: never changed
    doc.Reply(0x20010, Record(1));     // group 1
    doc.Reply(0x20035, Record(1));     // group 2
    doc.Reply(0x2000E, Record(c.entered));
    // Fails only if a write level exists and is not 3; a property that is absent is accepted too.
    EXPECT_FALSE(doc.GetParameterVector()->HasProperty(0x20010, pk::kPwlWr) &&
                 doc.GetParameterPropertyInt(0x20010, pk::kPwlWr, 0) != 3)
        << "no code read yet: nothing changed";
    // Here the drive's code arrives after the entered one, while the kind 1 loop below sends the
    // entered one last. The rule has to run on either reply.
    doc.Reply(QuendalDocument::kAccessCodeKind2, Record(37));
    EXPECT_EQ(doc.GetParameterPropertyInt(0x20010, pk::kPwlWr, 0), c.group1) << c.entered;
    EXPECT_EQ(doc.GetParameterPropertyInt(0x20035, pk::kPwlRd, 0), c.group2) << c.entered;
    // Getting the default -1 back shows that no level was set.
    EXPECT_EQ(doc.GetParameterPropertyInt(0x20001, pk::kPwlRd, -1), -1) << "group 0";
  }
  // Kind 1: the full code is tested first.
  const struct {
    int32_t entered;
    int32_t menu3;
    int32_t menu6;
  } kind1[] = {{555, 2, 2}, {444, 2, 3}, {1, 3, 3}};
  for (const auto& c : kind1) {
    Document doc(true);
    doc.Reply(0x2012D, Record(1));  // P3-01
    doc.Reply(0x2025D, Record(1));  // P6-05
    doc.Reply(QuendalDocument::kFullAccessCodeKind1, Record(555));
    // For the entered 555 the partial code is made 555 as well, so the entry matches both codes.
    // Testing the partial code first would leave menu 6 at level 3 instead of the expected 2.
    doc.Reply(QuendalDocument::kPartialAccessCodeKind1, Record(c.entered == 555 ? 555 : 444));
    doc.Reply(0x20072, Record(c.entered));
    EXPECT_EQ(doc.GetParameterPropertyInt(0x2012D, pk::kPwlWr, 0), c.menu3) << c.entered;
    EXPECT_EQ(doc.GetParameterPropertyInt(0x2025D, pk::kPwlWr, 0), c.menu6) << c.entered;
  }
}

TEST_F(QuendalDocumentTest, AccessCodesStayOutOfTheVectorAndTheFiles) {
  Document doc(false);
  doc.Reply(QuendalDocument::kAccessCodeKind2, Record(4711));
  // An ordinary parameter as a control: it must turn up in the file, which shows that the search
  // below can find an id at all.
  doc.Reply(0x20005, Record(1, 1));
  EXPECT_TRUE(doc.HasAccessCode(QuendalDocument::kAccessCodeKind2));
  EXPECT_FALSE(doc.HasParameterProperty(QuendalDocument::kAccessCodeKind2, pk::kValue));
  // This id belongs to kind 1, yet a document of kind 2 must treat it as secret too.
  EXPECT_TRUE(doc.IsSecretParameterId(0x20276));
  EXPECT_TRUE(doc.IsSecretParameterId(0x200F0));
  EXPECT_FALSE(doc.IsSecretParameterId(0x200BE)) << "another family's secret";
  doc.Complete();
  const wxString path = wxFileName::CreateTempFileName(wxT("quendalcode")) + wxT(".zelq");
  ASSERT_TRUE(doc.WriteParameterFile(path, QuendalDeviceDocument::FileFormat()));
  // Undoes the file's wrapping: skips the first 11 bytes, XORs the rest with 0xC3, opens the
  // result as a zip and decodes its first entry as UTF-16. The three flags tell whether the code's
  // id, the control's id and the code's value occur in the text.
  const std::string listing = doctest::RunCommand("python3 -c \"import sys,zipfile,io;d=open(sys.argv[1],'rb').read()[11:];"
                                                  "z=zipfile.ZipFile(io.BytesIO(bytes(b^0xC3 for b in d)));"
                                                  "t=z.read(z.namelist()[0]).decode('utf-16');"
                                                  "print('#00020025' in t, '#00020005' in t, '4711' in t)\" " +
                                                  std::string(path.utf8_str()));
  EXPECT_EQ(listing, "False True False");
  wxRemoveFile(path);
  EXPECT_EQ(doc.WriteParameter(QuendalDocument::kAccessCodeKind2, pk::kValue, nullptr, 0), InverterDocument::kErrThread)
      << "without a thread";
}

TEST_F(QuendalDocumentTest, ReadsWritesAndFixedAnswers) {
  Document doc(false);
  EXPECT_FALSE(doc.RequestParameter(0x20001)) << "state 7 and before: not complete";
  doc.Complete();
  EXPECT_FALSE(doc.RequestParameter(0xD005D)) << "group 13 is never read";
  EXPECT_FALSE(doc.RequestParameter(0x20001)) << "no thread";
  doc.SetAutoWrite(false);
  // With automatic writing off the call succeeds without needing a thread; the same call with it
  // on fails with kErrThread.
  EXPECT_EQ(doc.WriteParameter(0x20001, pk::kValue, nullptr, 0), InverterDocument::kErrNone);
  doc.SetAutoWrite(true);
  EXPECT_EQ(doc.WriteParameter(0x20001, pk::kValue2, nullptr, 0), InverterDocument::kErrThread);
  EXPECT_EQ(doc.WriteParameter(0x20001, pk::kValue, nullptr, 0), InverterDocument::kErrThread);
  EXPECT_FALSE(doc.InitSimulation(nullptr)) << "not supported";
  EXPECT_FALSE(doc.ContinueSelfCommissioning(nullptr)) << "not supported";
  EXPECT_FALSE(doc.StopSelfCommissioning(nullptr)) << "no thread: the stop was not sent";
  EXPECT_EQ(doc.SendSetpointController(nullptr), 1);
  EXPECT_EQ(doc.InternalScopeCommand(1, 0, 0, 0, 0), 1);
  EXPECT_TRUE(doc.IsQuendal());
  EXPECT_TRUE(doc.IsQuendalBase());
  EXPECT_FALSE(doc.IsQuendalE());
  EXPECT_TRUE(doc.GetDeviceIdentification()[3].all());
  EXPECT_TRUE(doc.GetCapabilities().set.all());
  EXPECT_EQ(doc.GetCapabilities().code, 0u);
  // The checks come in a fixed order: the parameter must exist, then manual override must be on,
  // then the value must fit, and only then is the thread needed. That is why 1e300 gives
  // kErrInvalidValue although there is no thread either, and 5.0 gets as far as kErrThread.
  EXPECT_EQ(doc.SendPCSetpoint(nullptr), InverterDocument::kErrUnknownParameter);
  doc.AddManualControlParameters();
  EXPECT_EQ(doc.SendPCSetpoint(nullptr), InverterDocument::kErrNone) << "no manual override: nothing sent";
  doc.GetParameterVector()->SetProperty(0xD005D, pk::kManualOverride, qv::TypedValue(true), qvx::kSetAssign, nullptr);
  doc.GetParameterVector()->SetProperty(0xD005D, pk::kValue, qv::TypedValue(1e300), qvx::kSetAssign, nullptr);
  EXPECT_EQ(doc.SendPCSetpoint(nullptr), InverterDocument::kErrInvalidValue) << "beyond 32 bits: never sent";
  doc.GetParameterVector()->SetProperty(0xD005D, pk::kValue, qv::TypedValue(5.0), qvx::kSetAssign, nullptr);
  EXPECT_EQ(doc.SendPCSetpoint(nullptr), InverterDocument::kErrThread);
  EXPECT_TRUE(doc.IsParameterPropertyModified(0xD005D, pk::kValue)) << "not posted: still to be sent";

  // Drive state 2 with manual override drops the remote enable.
  doc.GetParameterVector()->SetProperty(0xD005E, pk::kValue, qv::TypedValue(true), qvx::kSetAssign, nullptr);
  QuendalDriveStatusRecord status;
  status.state = 2;
  QuendalReplyRecord reply;
  reply.id = 0x70058;
  reply.status = SPF::kOk;
  reply.Store(status);
  QuendalValueWxEvent event(reply);
  doc.OnValue(event);
  EXPECT_FALSE(doc.GetParameterPropertyBool(0xD005E, pk::kValue, true));
}

TEST_F(QuendalDocumentTest, AConnectThatHangsEndsWithE100) {
  QuendalDeviceDocument doc;
  doc.SetDevicePort(DevicePort::Parse(wxT("serial.drivesupport:COM9[1]")));
  ASSERT_FALSE(services.timers.empty());
  services.timers.front()->Start(QuendalDocument::kConnectTimeoutMs);
  // The time-out is fired by hand, so the test does not sit through kConnectTimeoutMs.
  services.timers.front()->Fire();
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("E100"))) << capture.Messages()[0].message;
  EXPECT_EQ(doc.GetState(), InverterDocument::kStateFailed);
}

// A document that goes while its thread is inside a library call that
// blocks: the document is gone at once; the thread, handed over with the
// oscilloscope store it was given, ends and goes once the call returned.
TEST_F(QuendalDocumentTest, ClosingWhileALibraryCallBlocksHandsTheThreadOverAndReturnsAtOnce) {
  QuendalRegisterLink();
  auto doc = std::make_unique<QuendalDeviceDocument>();
  ASSERT_TRUE(doc->OnOpenDocument(wxT("serial.drivesupport:COM45[1]")));
  // Waits at most 500 * 10 ms, about 5 s of sleep, and pumps events in each round so that the
  // connect reply can reach the document.
  for (int i = 0; i < 500 && !doc->IsDeviceConnected(); ++i) {
    quendaltest::Pump();
    qvx::Thread::Sleep(10);
  }
  ASSERT_TRUE(doc->IsDeviceConnected());
  ASSERT_NE(doc->GetOscilloscope(100, 2), nullptr);
  // Valid only while the document lives: after the reset below the thread may end at any moment,
  // so the pointer is not used again.
  auto* thread = dynamic_cast<QuendalComThread*>(doc->GetCommThread());
  ASSERT_NE(thread, nullptr);
  // Every call waits 2 s from now on (the thread's close of its connection
  // too); the read is taken at once.
  quendaltest::Hooks(*thread->GetQuendalConnection().GetDriveSupport()).SetLatency(2000);
  ASSERT_TRUE(QuendalRequestValue(thread, 0x70058));
  // Gives the thread time to enter the blocking call; a reset before that would test an ordinary
  // close.
  qvx::Thread::Sleep(300);
  const auto start = std::chrono::steady_clock::now();
  doc.reset();
  const auto took = std::chrono::steady_clock::now() - start;
  // About 1700 ms of the 2000 ms call remain when the document goes, so a close that waited for it
  // would exceed this limit.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1000);
  EXPECT_EQ(lingering::Count(), 1u);
  EXPECT_TRUE(lingering::WaitForAll(15000));
  quendaltest::Pump();
}

TEST_F(QuendalDocumentTest, ADriveOfNeitherKindGivesE414) {
  Document doc(false);
  QuendalDeviceDocument fresh;
  // The using-declaration makes ChooseKindFromDrive callable from the test.
  struct Probe : QuendalDeviceDocument {
    using QuendalDocument::ChooseKindFromDrive;
  } probe;
  EXPECT_FALSE(probe.ChooseKindFromDrive(0));
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxT("E414 Invalid device! [0]"));
  EXPECT_EQ(probe.GetState(), InverterDocument::kStateFailed);
  EXPECT_EQ(probe.GetTemplates(), nullptr);
  // The kinds' identification values.
  const struct {
    // Kind 2 shows the whole identification with four digits, 0x302 as "0x0302". Kind 1 shows only
    // the high byte: 0x1203 gives "0x12" and 0x1002 gives "0x10".
    uint32_t id;
    bool kind1;
    const char* code;
  } cases[] = {{0x302, false, "0x0302"}, {0x1203, true, "0x12"}, {0x1002, true, "0x10"}};
  for (const auto& c : cases) {
    Probe p;
    ASSERT_TRUE(p.ChooseKindFromDrive(c.id));
    EXPECT_EQ(p.IsKind1(), c.kind1);
    EXPECT_EQ(p.GetParameterPropertyString(0x50032, pk::kValue, wxString()), wxString(c.code));
    EXPECT_NE(p.GetTemplates(), nullptr);
  }
}

TEST_F(QuendalDocumentTest, TheFileKindFollowsTheExtensionExactly) {
  // The fixture's destructor clears what is loaded here.
  qvx::ResText::LoadBrandDefaults();
  EXPECT_TRUE(QuendalDeviceDocument::IsKind1FileName(wxT("/tmp/a.zelqe")));
  EXPECT_FALSE(QuendalDeviceDocument::IsKind1FileName(wxT("/tmp/a.ZELQE"))) << "case counts";
  EXPECT_FALSE(QuendalDeviceDocument::IsKind1FileName(wxT("/tmp/a.zelq")));
}

}  // namespace
