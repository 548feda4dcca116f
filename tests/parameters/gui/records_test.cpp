// Record transfers against the drive emulator: the operator-panel records
// read to their end over an own connection (31 and 32 skipped) and written
// back; the lookup table and the pulse map written into the drive's memory
// and read back; the language texts written as the drive's names, ending at
// the first parameter without a label, names the drive takes without
// success (40, 1, 4203) skipped and logged; the self-commissioning read.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "emulatorprocess.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterkeys.h"
#include "parameters/transfers/readmmidatadialog.h"
#include "parameters/transfers/transferblocks.h"
#include "parameters/transfers/writelanguagetextdialog.h"
#include "parameters/transfers/writeparametersdialog.h"
#include "qvx/text/qvxlog.h"
#include "transferfixture.h"

namespace {

using doctest::PumpUntil;
using transfertest::Link;

namespace pkey = qvx::pkey;

// The demonstration drive with operator-panel records 14 to 40 as well.
std::string DataFileWithMoreMmiRecords() {
  const std::string path = ::testing::TempDir() + "/records_demodrive-" + std::to_string(::getpid()) + ".tsv";
  std::ifstream in(driveemu::BinPath("demodrive.tsv"));
  std::ofstream out(path);
  out << in.rdbuf();
  for (int index = 14; index <= 40; ++index) {
    if (index == 31) continue;  // the drive's own
    out << "mmi\t" << index << "\t2\t0\t1\t1\t0\t" << index << "\tTest " << index << "\tTest " << index
        << "\t\t0\t100\t0\t10\n";
  }
  return path;
}

class RecordsTest : public ::testing::Test, protected transfertest::TransferFixture {
 protected:
  // Parameter records 1000 and 1001 answer 40 and 1, operator-panel record
  // 41 answers 1 (an empty record: 4203).
  void ConnectWithRecords() {
    ConnectAndRead(Link::kTcp, {"--data=" + DataFileWithMoreMmiRecords(), "--fault-record=9:1000:40",
                                "--fault-record=9:1001:1", "--fault-record=90:41:1"});
  }

  std::vector<uint32_t> Group(uint32_t group) const {
    std::vector<uint32_t> ids;
    for (uint32_t id : received) {
      if ((id >> 16) == group) ids.push_back(id);
    }
    return ids;
  }
};

TEST_F(RecordsTest, MmiRecordsAreReadToTheFirstEmptyOneAndWrittenBack) {
  ConnectWithRecords();
  received.clear();
  transfertest::ScreenshotOnEvent shot("records-mmi", zelmorEVT_VALUE);
  EXPECT_EQ(ReadMMIDataDialog::Execute(frame, doc.get()), 5100);
  std::vector<uint32_t> expected;
  for (uint32_t index = 0; index <= 40; ++index) {
    if (index != 31 && index != 32) expected.push_back(0xE0000 + index);  // the link skips 31 and 32
  }
  // The document's own last reads may come in between.
  const qvx::ParameterIdList mmi(Group(14));
  for (uint32_t id : expected) EXPECT_TRUE(mmi.Contains(id)) << std::hex << id;
  for (uint32_t id : {0xE001Fu, 0xE0020u, 0xE0029u}) EXPECT_FALSE(mmi.Contains(id)) << std::hex << id;
  EXPECT_EQ(capture.Count(), 0u);
  // The document's own communication starts again.
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }));
  ASSERT_TRUE(doc->HasParameter(0xE0014));

  // A modified record goes to the drive and reads back (records are taken
  // whole in write mode 2, the mode of access level 5).
  ASSERT_EQ(doc->SetParameterValue(0xE0014, pkey::kMmiValue, qv::TypedValue(42u), false, nullptr, -1), 0);
  qvx::ParameterIdList written;
  EXPECT_EQ(WriteParametersDialog::Execute(frame, doc.get(), doc->GetParameterVector(), {0xE0014, 0xE0015}, 5, 2,
                                           &written, 0, wxString()),
            5100);
  for (const qvx::MessageRequest& m : capture.Messages()) ADD_FAILURE() << m.message;
  EXPECT_EQ(written, (qvx::ParameterIdList{0xE0014, 0xE0015}));
  ASSERT_EQ(doc->SetParameterValue(0xE0014, pkey::kMmiValue, qv::TypedValue(10u), false, nullptr, -1), 0);
  EXPECT_EQ(ReadMMIDataDialog::Execute(frame, doc.get()), 5100);
  doctest::Pump();
  EXPECT_EQ(doc->GetParameterPropertyUInt(0xE0014, pkey::kMmiValue, 0), 42u);
}

TEST_F(RecordsTest, LookupTableAndPulseMapReachTheDrivesMemory) {
  ConnectAndRead(Link::kTcp);
  InverterParameterObjectVector& v = *doc->GetParameterVector();
  // The blocks' values, set in the vector as a file would hold them.
  const std::vector<std::pair<uint32_t, double>> values = {
      {0x180001, 2}, {0x180002, 5}, {0x180003, 6}, {0x180004, 7}, {0x180005, 8},
      {0x190051, 1.5}, {0x190052, -2.25}, {0x190001, 3.5}, {0x190065, 77}, {0x190191, 99},
      {0x1C0001, 11}, {0x1C0002, 12}, {0x1C022D, 557}};
  for (const auto& [id, value] : values) {
    v.CreateObjectAndSetProperty(id, pkey::kValue, qv::TypedValue(value), 3, nullptr);
    ASSERT_TRUE(v.SetProperty(id, pkey::kValue, qv::TypedValue(value), 3, nullptr));
  }
  v.CreateObjectAndSetProperty(0x180006, pkey::kValue, TextValue(wxT("TEST LUT")), 3, nullptr);
  LookupTableBlock block;
  ASSERT_TRUE(BuildLookupTableBlock(v, &block));
  const std::vector<uint8_t> pulses = BuildPulseMapBlock(v);

  qvx::ParameterIdList written;
  EXPECT_EQ(WriteParametersDialog::Execute(frame, doc.get(), &v, {0x180001, 0x180002, 0x190051, 0x1C0001, 0x1C0002},
                                           2, 0, &written, 0, wxString()),
            5100);
  EXPECT_EQ(written, (qvx::ParameterIdList{0x180001, 0x1C0001})) << "the members travel in their block";

  // Read the memory back through the document's thread.
  std::vector<uint8_t> header;
  std::vector<uint8_t> map;
  doc->Bind(zelmorEVT_VALUE, [&](ZelmorValueWxEvent& event) {
    const uint8_t* data = event.GetValueData().Data();
    if ((event.GetId() >> 16) == 24) header.assign(data, data + kLookupTableHeaderSize);
    if ((event.GetId() >> 16) == 28) map.assign(data, data + kPulseMapSize);
    event.Skip();
  });
  ASSERT_TRUE(doc->RequestParameter(0x180001));
  ASSERT_TRUE(doc->RequestParameter(0x1C0001));
  ASSERT_TRUE(PumpUntil([&] { return !header.empty() && !map.empty(); }));
  EXPECT_EQ(header, block.header);
  EXPECT_EQ(map, pulses);
}

TEST_F(RecordsTest, LanguageTextsBecomeTheDrivesNamesUpToTheFirstEmptyLabel) {
  ConnectWithRecords();
  EXPECT_EQ(ReadMMIDataDialog::Execute(frame, doc.get()), 5100);
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }));
  InverterParameterObjectVector& v = *doc->GetParameterVector();
  std::vector<uint32_t> group2;
  for (size_t i = 0; i < v.GetObjectCount() && group2.size() < 3; ++i) {
    const uint32_t id = v.GetIdAt(i);
    if ((id >> 16) == 2 && !v.GetString(id, pkey::kLabel, wxString()).empty()) group2.push_back(id);
  }
  ASSERT_EQ(group2.size(), 3u);
  ASSERT_TRUE(v.SetProperty(group2[0], pkey::kLabel, TextValue(wxT("Sprache eins")), 3, nullptr));
  ASSERT_TRUE(v.SetProperty(0xE0014, pkey::kLabel, TextValue(wxT("Anzeige")), 3, nullptr));
  // Names the drive takes without success (see ConnectWithRecords).
  for (uint32_t id : {0x203E8u, 0x203E9u, 0xE0029u}) {
    v.CreateObjectAndSetProperty(id, pkey::kLabel, TextValue(wxT("Abgelehnt")), 3, nullptr);
  }
  ASSERT_TRUE(v.SetProperty(group2[1], pkey::kLabel, TextValue(wxString()), 3, nullptr));
  const wxString untouched = v.GetString(group2[2], pkey::kLabel, wxString());
  ASSERT_TRUE(v.SetProperty(group2[2], pkey::kLabel, TextValue(wxT("Nie geschrieben")), 3, nullptr));

  transfertest::ScreenshotOnEvent shot("records-language", zelmorEVT_PARAMETER_SET);
  std::vector<uint32_t> confirmed;
  doc->Bind(zelmorEVT_PARAMETER_SET, [&](ZelmorParameterSetWxEvent& event) {
    confirmed.push_back(event.GetId());
    event.Skip();
  });
  const size_t logged = qvx::Log::GetLines().size();
  EXPECT_EQ(WriteLanguageTextDialog::Execute(frame, doc.get(), &v,
                                             {0x30001, group2[0], 0x203E8, 0xE0014, 0x203E9, 0xE0029, group2[1],
                                              group2[2]},
                                             2, 0, wxString()),
            5100);
  doctest::Pump();
  // The drive confirmed the two names before the empty label, and the
  // document received them; the skips are in the log.
  ASSERT_GE(confirmed.size(), 2u);
  EXPECT_EQ(std::vector<uint32_t>(confirmed.begin(), confirmed.begin() + 2), (std::vector<uint32_t>{group2[0], 0xE0014}));
  std::vector<wxString> skips;
  const wxArrayString lines = qvx::Log::GetLines();
  for (size_t i = logged; i < lines.size(); ++i) {
    if (lines[i].Contains(wxT(" not written (status "))) skips.push_back(lines[i].AfterLast(wxT('(')));
  }
  EXPECT_EQ(skips, (std::vector<wxString>{wxT("status 40)"), wxT("status 1)"), wxT("status 4203)")}));
  for (const qvx::MessageRequest& m : capture.Messages()) ADD_FAILURE() << m.message;
  (void)untouched;
}

TEST_F(RecordsTest, TheSelfCommissioningReadBringsItsSetWithoutCompletingAgain) {
  ConnectAndRead(Link::kTcp);
  received.clear();
  const int before = completions;
  EXPECT_EQ(ReadParametersDialog::ExecuteReadSelfCommissioning(frame, doc.get()), 5100);
  doctest::Pump();
  EXPECT_EQ(completions, before) << "no read-complete reply";
  EXPECT_EQ(ReadParametersDialog::ExecuteReadSelfCommissioning(frame, nullptr), 5115);
}

}  // namespace
