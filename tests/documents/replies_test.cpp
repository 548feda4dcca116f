// Replies handed to a document as the thread would queue them, and the
// document's own derivations: the description read, stimulation answers,
// groups that store nothing, lookup-table data, feature flags, capabilities,
// reads before data complete and the ids read in a formula's place.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "documents/zelmor/zelmordocument.h"
#include "documenttestsupport.h"
#include "linktypes/spfdatatypes.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterkeys.h"

namespace {

namespace pkey = qvx::pkey;
using doctest::Pump;
using doctest::Recorder;

// Replies are built here as events and handed straight to ProcessEvent, so no drive or thread
// takes part. The document's own state changes within that call and can be checked at once, while
// what listeners and requesters receive is queued and needs Pump() first. The document is declared
// last, so it is destroyed before the services, the capture and the application it works with.
class RepliesTest : public ::testing::Test {
 protected:
  RepliesTest() : doc(std::make_unique<ZelmorDocument>()) {
    doc->SetDevicePort(DevicePort(wxT("tcp.spf:?127.0.0.1")));
  }
  // The status goes both into the event and into its value data, so the two cannot disagree in a
  // test.
  void Value(uint32_t id, SPF::ErrorCode status) {
    ZelmorValueWxEvent event(status);
    event.GetValueData().SetId(id);
    event.GetValueData().SetStatus(status);
    doc->ProcessEvent(event);
  }

  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  std::unique_ptr<ZelmorDocument> doc;
};

// Index 0 and 1 are answered as reserved, so the read steps on to 2. An empty record ends it: the
// index becomes -1 and the progress range falls from 300 to 0.
TEST_F(RepliesTest, TheDescriptionReadSkipsIndexes31And32AndEndsAtTheEmptyRecord) {
  Recorder r;
  doc->AddListener(&r, 1, InverterDocument::kIdNewValues);
  doc->SetDataComplete();
  doc->ReadParameterDescriptions();
  ASSERT_EQ(doc->GetDescriptionIndex(), 0);
  EXPECT_EQ(doc->GetProgressRange(), 300);
  Value(SPF::Type14Id(0), SPF::kReservedIndex);
  Value(SPF::Type14Id(1), SPF::kReservedIndex);
  EXPECT_EQ(doc->GetDescriptionIndex(), 2);
  Value(SPF::Type14Id(2), SPF::kNoAnswer);
  EXPECT_EQ(doc->GetDescriptionIndex(), 2) << "another failure leaves the read where it is";
  Value(SPF::Type14Id(2), SPF::kEmptyRecord);
  EXPECT_EQ(doc->GetDescriptionIndex(), -1);
  EXPECT_EQ(doc->GetProgressRange(), 0);
  Pump();
  // One note for the whole read, not one for each of the four replies.
  EXPECT_EQ(r.Count(InverterDocument::kIdNewValues), 1u);
}

// The shift binds tighter than the bar, so group 13 becomes id 0xD0001. Both signs of a stored
// value are checked: a note to a listener and a new object in the store.
TEST_F(RepliesTest, ValuesOfGroupsWithoutAStoreChangeNothing) {
  Recorder r;
  for (uint32_t group : {13u, 15u, 16u, 17u, 18u, 23u, 26u, 31u, 35u}) doc->AddListener(&r, 1, group << 16 | 1);
  const size_t before = doc->Values().GetObjectCount();
  for (uint32_t group : {13u, 15u, 16u, 17u, 18u, 23u, 26u, 31u, 35u}) Value(group << 16 | 1, SPF::kOk);
  Pump();
  EXPECT_TRUE(r.notes.empty());
  EXPECT_EQ(doc->Values().GetObjectCount(), before);
}

TEST_F(RepliesTest, LookupTableDataBehindItsHeaderIsStored) {
  // The reply holds the whole table as it lies in the drive's memory: the
  // 32-byte header, then the data (scalars, 8 x 8 floats, two tables).
  const auto reply = [&](uint32_t id, const std::function<void(uint8_t*)>& fill) {
    ZelmorValueWxEvent event(SPF::kOk);
    event.GetValueData().SetId(id);
    event.GetValueData().SetStatus(SPF::kOk);
    // The fill functions get a pointer past the 32-byte header, so their offsets count from the
    // start of the data.
    fill(event.GetValueData().Data() + 32);
    doc->ProcessEvent(event);
  };
  reply(0x190051, [](uint8_t* data) { SPF::PutFloatLE(data, 2.5f); });
  // Two 4-byte scalars come first (8 bytes), then rows of eight floats (32 bytes each). Row 2,
  // column 1 therefore lies at 8 + 64 + 4 = 76.
  reply(0x190014, [](uint8_t* data) { SPF::PutFloatLE(data + 8 + 2 * 32 + 4, -1.25f); });
  reply(0x190064, [](uint8_t* data) {
    // The first table starts behind the scalars and the 8 x 8 floats: 8 + 256 = 264. Entry i holds
    // 100 + i and belongs to id 0x190065 + i, so entry 255 is 0x190164 with the value 355.
    for (uint32_t i = 0; i < 256; ++i) SPF::PutLE32(data + 264 + 4 * i, 100 + i);
  });
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x190051, pkey::kValue, 0), 2.5);
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x190016, pkey::kValue, 0), -1.25) << "row 2, column 1";
  EXPECT_EQ(doc->GetParameterPropertyUInt(0x190065, pkey::kValue, 0), 100u);
  EXPECT_EQ(doc->GetParameterPropertyUInt(0x190164, pkey::kValue, 0), 355u);
}

// One answer with the id 0xD0000 stands for all 15 ids of the write. Each value is marked modified
// beforehand, so that a confirmation can be seen by the mark going away.
TEST_F(RepliesTest, AStimulationAnswerConfirmsAllItsIdsAndTellsTheirRequesters) {
  SPF::IdList ids;
  SPF::AddIOStimulationIds(ids);
  ASSERT_EQ(ids.size(), 15u);
  Recorder requester, listener;
  for (uint32_t id : ids) {
    doc->Values().CreateObject(id, nullptr);
    doc->Values().SetProperty(id, pkey::kValue, qv::TypedValue(0.0), qvx::kSetAssign, nullptr);
    doc->Values().MarkPropertyModified(id, pkey::kValue);
    doc->AddPendingReply(&requester, 9, id);
    doc->AddListener(&listener, 2, id);
  }
  ZelmorParameterSetWxEvent failed;
  failed.GetValueData().SetId(0xD0000);
  failed.GetValueData().SetStatus(SPF::kNoAnswer);
  doc->ProcessEvent(failed);
  Pump();
  EXPECT_EQ(requester.notes.size(), 15u);
  EXPECT_TRUE(listener.notes.empty()) << "a failed write marks and tells nothing";
  EXPECT_TRUE(doc->IsParameterPropertyModified(0xD0001, pkey::kValue));
  // The requester is entered again for the second answer. Its notes are not cleared in between, so
  // the 15 of the failed write and the 15 of the good one add up to 30.
  for (uint32_t id : ids) doc->AddPendingReply(&requester, 9, id);
  ZelmorParameterSetWxEvent ok;
  ok.GetValueData().SetId(0xD0000);
  ok.GetValueData().SetStatus(SPF::kOk);
  doc->ProcessEvent(ok);
  Pump();
  EXPECT_EQ(listener.notes.size(), 15u);
  EXPECT_EQ(requester.notes.size(), 30u);
  EXPECT_EQ(requester.notes.back().extra, 0);
  EXPECT_FALSE(doc->IsParameterPropertyModified(0xD0001, pkey::kValue));
}

TEST_F(RepliesTest, FeatureFlagsFromTheirTextOrFromTypeAndVersion) {
  doc->Values().CreateObject(0x230002, nullptr);
  std::wstring bits(512, L'0');
  // Eight characters make one byte, the first of them being bit 0. Character 8 is thus bit 0 of
  // byte 1, and the other 63 of the 512 / 8 = 64 bytes stay zero.
  bits[8] = L'1';
  doc->Values().SetProperty(0x230002, pkey::kValue, qv::TypedValue(bits), qvx::kSetAssign, nullptr);
  doc->ReadFeatureFlags();
  InverterDocument::FeatureFlags flags = doc->GetFeatureFlags();
  EXPECT_EQ(flags[1], 0x01);
  EXPECT_EQ(std::count(flags.begin(), flags.end(), 0), 63);
}

TEST_F(RepliesTest, CapabilitiesFromTheirTextKeepTheOldBlockOnAWrongCharacter) {
  doc->Values().CreateObject(0x230001, nullptr);
  std::wstring text(201, L'0');
  // The text runs from the highest bit down: character i is bit 199 - i. The 201st character lies
  // beyond the block and is not counted.
  text[199] = L'1';  // the last of the first 200: bit 0
  doc->Values().SetProperty(0x230001, pkey::kValue, qv::TypedValue(text), qvx::kSetAssign, nullptr);
  doc->Values().SetProperty(0x230001, pkey::kValue2, qv::TypedValue(uint32_t{120}), qvx::kSetAssign, nullptr);
  ASSERT_TRUE(doc->ReadCapabilities());
  InverterDocument::Capabilities caps = doc->GetCapabilities();
  EXPECT_EQ(caps.code, 120u);
  EXPECT_TRUE(caps.set[0]);
  EXPECT_EQ(caps.set.count(), 1u);
  // The 2 in this text is neither 0 nor 1, so the read fails and the set from the read before
  // stays.
  doc->Values().SetProperty(0x230001, pkey::kValue, TextValue(wxT("0120")), qvx::kSetAssign, nullptr);
  EXPECT_FALSE(doc->ReadCapabilities());
  EXPECT_TRUE(doc->GetCapabilities().set[0]);
}

TEST_F(RepliesTest, ReadsWaitForDataCompleteAndFormulasReadTheirSources) {
  EXPECT_FALSE(doc->RequestParameter(0x20005)) << "before state 10";
  doc->SetDataComplete();
  EXPECT_FALSE(doc->RequestParameter(0x20005)) << "no thread";
  // A formula parameter reading itself and an actual value: the request
  // reads the sources, and its own id is not read again for ever.
  doc->Values().CreateObject(0x20040, nullptr);
  // The list mixes decimal ids, a hexadecimal one and the piece "x1", parted by bars. The first id
  // is the parameter's own, which would make a request that follows it blindly call itself without
  // end.
  doc->Values().SetProperty(0x20040, pkey::kRequestIds,
                            TextValue(wxString::Format(wxT("%d|%d|x1|0x%x"), 0x20040, 0x60091, 0x700C2)),
                            qvx::kSetAssign, nullptr);
  EXPECT_FALSE(doc->RequestParameter(0x20040));
  qvx::ParameterIdList ids;
  doc->GetCyclicParameterIds(ids);
  // The request returned false, as there is still no thread, yet ids were noted for cyclic
  // reading.
  EXPECT_FALSE(ids.IsEmpty());
}

}  // namespace
