// The request catalogue and the device memory pages of the SPF connection:
// what they send, what they accept of an answer, and how they merge and check
// records, against a scripted protocol library.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scriptedlibrary.h"

namespace {

using spftest::AddDrive;
using spftest::Bytes;
using spftest::MakeRecord;
using spftest::ScriptedConnection;
using SPF::ParameterRecord;

// A scripted drive that is already connected when the test body starts. The constructor checks
// with EXPECT because gtest's ASSERT macros cannot be used in a constructor, so after a failed
// connect the body still runs.
struct Drive : ScriptedConnection {
  explicit Drive(uint8_t board = 4) {
    Bytes features(64, 0);
    features[0] = 0x03;
    AddDrive(*library, board, 0x0152, features);
    EXPECT_EQ(Connect(), SPF::kOk);
  }
  // Needs at least one earlier write to the table, since back() on an empty list is undefined. The
  // reference points into the library's log, so use it before the next write to that table.
  const Bytes& LastWrite(uint16_t table) { return library->tableWrites[table].back(); }
  Bytes Record(const ParameterRecord& r) const { return Bytes(r.Bytes(), r.Bytes() + r.kSize); }
};

// A byte of page memory the drive no longer answers (its reads fail with 30).
void ForgetByte(spftest::ScriptedLibrary& library, uint8_t page, uint32_t address) {
  // Memory is keyed by the page in the upper 32 bits and the address in the lower ones: page 1,
  // address 0x0100A740 becomes 0x10100A740. The page is widened first, because shifting a narrower
  // integer by 32 is undefined.
  library.memory.erase(uint64_t{page} << 32 | address);
}

// --- Records -------------------------------------------------------------------------

TEST(SpfRecords, ModeZeroWriteTakesOnlyTheValueFieldsOverTheDriveRecord) {
  Drive drive;
  drive.library->parameters[17] = MakeRecord(17, "Festfrequenz 7", -400, 400, 25);
  // Name, limits and read level all differ from the drive's record, so one that slipped into the
  // merge would show in the sent bytes. The value 30 lies outside this record's own 0 to 10 but
  // inside the drive's -400 to 400.
  ParameterRecord mine = MakeRecord(17, "Other name", 0, 10, 30);
  mine.SetReadLevel(5);
  mine.SetFloat(ParameterRecord::kValue2, 31);
  ASSERT_EQ(drive.connection.WriteParameterRecord(mine, 5, 0), SPF::kOk);

  ParameterRecord expected = drive.library->parameters[17];
  expected.SetFloat(ParameterRecord::kValue2, 31);
  expected.SetFloat(ParameterRecord::kValue, 30);
  Bytes sent = drive.Record(expected);
  sent.push_back(5);  // the access level
  EXPECT_EQ(drive.LastWrite(9), sent);
  EXPECT_EQ(mine, expected) << "the caller gets the record as written";
}

TEST(SpfRecords, ModeOneAlsoTakesLevelsAndForTextParametersNamesAndLimits) {
  // Index 17 stands for the ordinary parameters and 0x46 for the text ones; only the second lets
  // the caller's name and limits through.
  for (uint16_t index : {17, 0x46}) {
    Drive drive;
    ParameterRecord stored = MakeRecord(index, "Drive", -400, 400, 25);
    // Only the drive's record carries a status, so finding 2 in the sent record shows that it came
    // from there.
    stored.SetStatus(2);
    drive.library->parameters[index] = stored;
    ParameterRecord mine = MakeRecord(index, "Mine", 0, 10, 3);
    mine.SetReadLevel(4);
    mine.SetWriteLevel(3);
    ASSERT_EQ(drive.connection.WriteParameterRecord(mine, 2, 1), SPF::kOk);
    ParameterRecord sent;
    // The write is 61 bytes long; the record is the first 60 and the access level follows it.
    sent.Assign(drive.LastWrite(9).data(), 60);
    EXPECT_EQ(sent.GetReadLevel(), 4);
    EXPECT_EQ(sent.GetWriteLevel(), 3);
    EXPECT_EQ(sent.GetStatus(), 2) << "the status bits stay the drive's";
    EXPECT_EQ(sent.GetFloat(ParameterRecord::kValue), 3.0f);
    const bool texts = index == 0x46;
    EXPECT_EQ(sent.GetName(), texts ? wxT("Mine") : wxT("Drive")) << index;
    EXPECT_EQ(sent.GetFloat(ParameterRecord::kLimitHi), texts ? 10.0f : 400.0f) << index;
  }
}

TEST(SpfRecords, ModeTwoSendsTheRecordUnreadAndTheDriveAnswerComesBack) {
  Drive drive;
  ParameterRecord mine = MakeRecord(17, "Mine", 0, 10, 3);
  ParameterRecord answered = MakeRecord(17, "Stored", 0, 10, 3);
  // The scripted answer to the write differs from the sent record in its name, so the caller's
  // record can match it only by being replaced.
  drive.library->requestAnswers[9] = drive.Record(answered);
  ASSERT_EQ(drive.connection.WriteParameterRecord(mine, 2, 2), SPF::kOk);
  // The log entry gives table, byte count and bytes. A one-byte request on table 9 is the read
  // that a merge starts with, so none of them means the record went out as it was.
  EXPECT_EQ(drive.library->Count("WR_RD_Table 9 1"), 0u);
  EXPECT_EQ(mine, answered) << "an answer of a whole record is what the drive stored";
}

TEST(SpfRecords, SimulatedDriveGetsTheRecordUnmerged) {
  ScriptedConnection drive;
  ASSERT_EQ(drive.Connect("simulator.spf:Simulator"), SPF::kOk);
  EXPECT_EQ(drive.library->Count("RD_Table"), 0u) << "no identification from a simulator";
  ParameterRecord mine = MakeRecord(17, "Mine", 0, 10, 3);
  // No parameter 17 is set up in this library, so the write has nothing it could be merged with.
  ASSERT_EQ(drive.connection.WriteParameterRecord(mine, 2, 0), SPF::kOk);
  // Mode 3 passes here, while the drive further down refuses it for its record 5 as write
  // protected.
  ASSERT_EQ(drive.connection.WriteMmiRecord(mine, 3), SPF::kOk);
  EXPECT_EQ(drive.library->Count("WR_RD_Table 9 1"), 0u);
  EXPECT_EQ(drive.library->Count("WR_RD_Table 90 1"), 0u);
}

TEST(SpfRecords, WriteOfARecordThatIsNowAnotherParameterSendsNothing) {
  Drive drive;
  // The record stored under 17 says it is 18. Merging into it would change a different parameter,
  // so the index inside the answer is compared before anything is written.
  drive.library->parameters[17] = MakeRecord(18, "Moved", 0, 10, 1);
  ParameterRecord mine = MakeRecord(17, "Mine", 0, 10, 3);
  const ParameterRecord before = mine;
  EXPECT_EQ(drive.connection.WriteParameterRecord(mine, 2, 0), SPF::kWrongParameterId);
  EXPECT_TRUE(drive.library->tableWrites[9].empty());
  // A refused write leaves the caller's record as it was, so it can be used again.
  EXPECT_EQ(mine, before);

  // If the read before the merge fails, its status is handed on and no write follows; 30 is
  // kAddressNotAccessible.
  drive.library->FailNext("WR_RD_Table", 30);
  EXPECT_EQ(drive.connection.WriteParameterRecord(mine, 2, 1), SPF::kAddressNotAccessible);
  EXPECT_TRUE(drive.library->tableWrites[9].empty());
}

TEST(SpfRecords, NamesAreCheckedAndWrittenIntoTheDriveRecord) {
  Drive drive;
  drive.library->parameters[17] = MakeRecord(17, "Old", 0, 10, 1);
  ParameterRecord result;
  EXPECT_EQ(drive.connection.WriteParameterName(17, nullptr, result), SPF::kDataSizeError);
  // Sixteen characters are the most a name may have: 17 are refused here and 16 are taken on the
  // next line. A null name gets the same status as one that is too long.
  EXPECT_EQ(drive.connection.WriteParameterName(17, "seventeen chars!!", result), SPF::kDataSizeError);
  ASSERT_EQ(drive.connection.WriteParameterName(17, "sixteen chars!!!", result), SPF::kOk);
  // 60 bytes of record and one of access level. Table 90 below takes the bare 60 bytes without a
  // level.
  EXPECT_EQ(drive.LastWrite(9).size(), 61u);
  EXPECT_EQ(drive.LastWrite(9)[60], 5) << "written with access level 5";
  EXPECT_EQ(result.GetName(), wxT("sixteen chars!!!"));
  // The user text keeps its old content here; for MMI index 35 below both fields change.
  EXPECT_EQ(result.GetText(), wxT("Old"));

  drive.library->mmi[35] = MakeRecord(35, "Old", 0, 10, 1);
  ASSERT_EQ(drive.connection.WriteMmiName(35, "Pump", result), SPF::kOk);
  EXPECT_EQ(drive.LastWrite(90).size(), 60u);
  EXPECT_EQ(result.GetName(), wxT("Pump"));
  EXPECT_EQ(result.GetText(), wxT("Pump")) << "index 35 takes the user name too";
  EXPECT_EQ(drive.connection.WriteMmiName(36, "Pump", result), SPF::kWrongParameterId) << "no record there";
}

TEST(SpfRecords, MmiReadsAndWritesCheckIndexModeAndRecord) {
  Drive drive;
  ParameterRecord record;
  const size_t before = drive.library->calls.size();
  // Index 32 is reserved and 1024 lies outside the records, and each has its own status. Both are
  // turned away before a request is made, whereas index 5 has to be asked of the drive.
  EXPECT_EQ(drive.connection.ReadMmiRecord(32, record), SPF::kReservedIndex);
  EXPECT_EQ(drive.connection.ReadMmiRecord(1024, record), SPF::kEmptyRecord);
  EXPECT_EQ(drive.library->calls.size(), before) << "no request for an index that is no record";
  EXPECT_EQ(drive.connection.ReadMmiRecord(5, record), SPF::kEmptyRecord) << "the drive has none there";

  // A request that fails with 1 is reported as an empty record, and the caller's record is left
  // invalid.
  drive.library->FailNext("WR_RD_Table", 1);
  EXPECT_EQ(drive.connection.ReadParameterRecord90(5, record), SPF::kEmptyRecord);
  EXPECT_FALSE(record.IsValid());

  drive.library->mmi[5] = MakeRecord(5, "Contrast", 0, 100, 50);
  // Name, limits, value and read level all differ from the drive's record 5, so the mode 1 write
  // below shows exactly which of them is taken over.
  ParameterRecord mine = MakeRecord(5, "Other", 0, 1, 7);
  mine.SetReadLevel(3);
  EXPECT_EQ(drive.connection.WriteMmiRecord(mine, 0), SPF::kWriteProtected);
  EXPECT_EQ(drive.connection.WriteMmiRecord(mine, 3), SPF::kWriteProtected);
  ASSERT_EQ(drive.connection.WriteMmiRecord(mine, 1), SPF::kOk);
  ParameterRecord expected = drive.library->mmi[5];
  expected.SetReadLevel(3);
  EXPECT_EQ(drive.LastWrite(90), drive.Record(expected)) << "mode 1 takes only the read level";
  // Mode 2 has no drive record to fall back on, so an empty record is refused.
  ParameterRecord empty;
  empty.SetEmpty();
  EXPECT_EQ(drive.connection.WriteMmiRecord(empty, 2), SPF::kEmptyRecord);
}

// --- Values by group -----------------------------------------------------------------------

TEST(SpfValues, RecordTablesTakeOnlyTheirLengthsAndSetTheKind) {
  struct Case {
    uint16_t table;
    size_t answer;
    SPF::ErrorCode status;
    uint16_t kind;
  };
  // The answer's length alone picks the kind: for table 115, 12 bytes give kind 1, 16 give 2 and
  // 24 give 3. Lengths in between are errors and leave the kind at 0, even when they are longer
  // than an accepted one.
  const Case cases[] = {
      {66, 16, SPF::kOk, 1},  {66, 20, SPF::kDataSizeError, 0}, {66, 30, SPF::kOk, 2},
      {85, 24, SPF::kOk, 1},  {85, 26, SPF::kDataSizeError, 0}, {85, 28, SPF::kOk, 2},
      {115, 12, SPF::kOk, 1}, {115, 16, SPF::kOk, 2},           {115, 20, SPF::kDataSizeError, 0},
      {115, 24, SPF::kOk, 3}, {115, 8, SPF::kDataSizeError, 0},
  };
  for (const Case& c : cases) {
    Drive drive;
    Bytes answer(c.answer);
    // Byte i holds i + 1, so the last byte taken over equals the number of bytes taken.
    for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<uint8_t>(i + 1);
    drive.library->tables[c.table] = answer;
    SPF::ValueData value;
    SPF::ErrorCode status = 0;
    if (c.table == 66) status = drive.connection.ReadInputRecord(value);
    if (c.table == 85) status = drive.connection.ReadOperatingDataRecord(value);
    if (c.table == 115) status = drive.connection.ReadAnalogInfoRecord(value);
    EXPECT_EQ(status, c.status) << c.table << " " << c.answer;
    EXPECT_EQ(value.GetKind(), c.kind) << c.table << " " << c.answer;
    if (status == SPF::kOk) {
      // The most bytes kept for each table. Table 66 accepts an answer of 30 but keeps 24, so
      // Data()[23] is 24 and Data()[24] is 0; a 12-byte answer of table 115 ends with 12 at index
      // 11.
      const size_t full = c.table == 66 ? 24 : (c.table == 85 ? 28 : 24);
      const size_t taken = std::min(c.answer, full);
      EXPECT_EQ(value.Data()[taken - 1], taken);
      EXPECT_EQ(value.Data()[taken], 0) << "zero behind a shorter answer";
    }
  }
}

TEST(SpfValues, SingleValuesAndGroupIds) {
  Drive drive;
  // Little-endian, so the bytes read as 0x41E33333.
  drive.library->tables[76] = {0x33, 0x33, 0xE3, 0x41};  // 28.4f
  drive.library->tables[88] = {2, 0, 0, 0};
  drive.library->tables[114] = {0, 7, 0, 1};
  drive.library->tables[209] = {9};
  SPF::ValueData value;
  ASSERT_EQ(drive.connection.ReadTableFloat(76, value), SPF::kOk);
  // The expected value goes through float as well, because 28.4 as a double is not the same number
  // as 28.4f widened.
  EXPECT_DOUBLE_EQ(value.GetDouble(0), static_cast<double>(28.4f));
  ASSERT_EQ(drive.connection.ReadTableU32(88, value), SPF::kOk);
  EXPECT_EQ(value.GetU32(0), 2u);
  ASSERT_EQ(drive.connection.ReadTableByte(209, value), SPF::kOk);
  EXPECT_EQ(value.Data()[0], 9);
  ASSERT_EQ(drive.connection.ReadOutputRecord(false, value), SPF::kOk);
  // Bytes 1 and 3 are non-zero and set bits 1 and 3, which makes 10; the 7 counts no more than the
  // 1.
  EXPECT_EQ(value.GetU32(0), 0b1010u) << "table 114: one bit per non-zero byte";
  EXPECT_EQ(value.GetId(), 0x80000u);
  // Two bytes are not padded to a 32-bit value, they are an error.
  drive.library->tables[88] = {2, 0};
  EXPECT_EQ(drive.connection.ReadTableU32(88, value), SPF::kDataSizeError);
  EXPECT_EQ(drive.connection.ReadStatisticsRecord(0x1E000B, value), SPF::kInvalidParameter);
}

TEST(SpfValues, OperatingPointWordsDependOnTheFeatureBit) {
  // The answer has all 64 bytes in both rounds, so what differs in the result comes from the
  // feature bit and not from the length.
  Bytes answer(64);
  for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<uint8_t>(i + 1);
  for (bool extended : {false, true}) {
    ScriptedConnection drive;
    Bytes features(64, 0);
    features[0] = 0x03;
    if (extended) features[2] = 0x08;
    AddDrive(*drive.library, 4, 0x0152, features);
    drive.library->tables[116] = answer;
    ASSERT_EQ(drive.Connect(), SPF::kOk);
    SPF::ValueData value;
    ASSERT_EQ(drive.connection.ReadOperatingPoint(3, value), SPF::kOk);
    EXPECT_EQ(drive.library->calls.back(), "WR_RD_Table 116 1 [03]");
    EXPECT_EQ(value.Data()[47], 48);
    // The first 48 bytes are taken either way. With the bit set, the word at 48 is made of bytes
    // 49 to 52, which is 0x34333231; without it that word is 0 and the one at 60 is set to 1.
    EXPECT_EQ(value.GetU32(48), extended ? SPF::GetLE32(answer.data() + 48) : 0u);
    EXPECT_EQ(value.GetU32(60), extended ? SPF::GetLE32(answer.data() + 60) : 1u);
  }
}

TEST(SpfValues, MacAddressTextAndItsFailureText) {
  Drive drive;
  // Eight bytes are stored, and the first six make up the text.
  drive.library->SetMemory(1, 0x01000180, {0x02, 0x5A, 0x44, 0x00, 0x01, 0x17, 0, 0});
  SPF::ValueData value;
  ASSERT_EQ(drive.connection.ReadMacAddress(value), SPF::kOk);
  EXPECT_STREQ(reinterpret_cast<const char*>(value.Data()), "02:5A:44:00:01:17");
  drive.library->FailNext("RD_Page", 30);
  // The same value object still holds the good address, so this also shows that a failed read
  // overwrites the old text instead of leaving it to pass as current.
  EXPECT_EQ(drive.connection.ReadMacAddress(value), SPF::kAddressNotAccessible);
  EXPECT_STREQ(reinterpret_cast<const char*>(value.Data()), "FF:FF:FF:FF:FF:FF");
}

// --- Commands ------------------------------------------------------------------------------

TEST(SpfCommands, SendTheirBytesAndARestartClosesTheLink) {
  Drive drive;
  ASSERT_EQ(drive.connection.SendCommandByte(0x40), SPF::kOk);
  EXPECT_TRUE(drive.connection.IsConnected());
  // 0x40 leaves the link open, but 0x80 makes the connection go offline by itself although the
  // command succeeded. A caller has to expect that after kOk.
  ASSERT_EQ(drive.connection.SendCommandByte(0x80), SPF::kOk);
  EXPECT_FALSE(drive.connection.IsConnected());
  EXPECT_EQ(drive.library->calls.back(), "Offline");

  ASSERT_EQ(drive.connection.DeleteErrorHistory(1), SPF::kOk);
  EXPECT_EQ(drive.LastWrite(83), (Bytes{10, 0, 0, 0}));
  ASSERT_EQ(drive.connection.SendRemoteOnOff(2, true), SPF::kOk);
  EXPECT_EQ(drive.LastWrite(186), (Bytes{0x60, 0x04, 0, 0}));  // 1120
  ASSERT_EQ(drive.connection.StartSelfCommissioning(), SPF::kOk);
  EXPECT_EQ(drive.LastWrite(121), (Bytes{170}));
  SPF::StimulationBlock24 a{};
  SPF::StimulationBlock12 b{};
  // The failures are used up in order: the first WR_Table answers 0 and passes, the second answers
  // 48, which is kInvalidWriteSize. The request on table 153 that would follow is then not sent.
  drive.library->FailNext("WR_Table", 0);
  drive.library->FailNext("WR_Table", 48);
  EXPECT_EQ(drive.connection.WriteIOStimulation(5, a, b), SPF::kInvalidWriteSize);
  EXPECT_EQ(drive.library->Count("WR_RD_Table 153"), 0u) << "the first failure ends it";
}

TEST(SpfCommands, FlashRecordVerifiesWhatWasWritten) {
  Drive drive;
  SPF::Buffer data;
  const uint8_t bytes[] = {1, 2, 3};
  data.CopyIn(bytes, sizeof bytes);
  data.SetLength(sizeof bytes);
  ASSERT_EQ(drive.connection.WriteFlashRecord(0x2000, data, true), SPF::kOk);
  EXPECT_EQ(drive.library->GetMemory(128, 0x2000, 3), (Bytes{1, 2, 3}));
  drive.library->FailNext("WR_Page", 0);  // claims success, stores nothing
  // Flash still holds 1, 2, 3 from the first write, so reading back finds 1 where 9 was sent.
  // Without the verification this write would pass as good.
  data.Data()[0] = 9;
  EXPECT_EQ(drive.connection.WriteFlashRecord(0x2000, data, true), SPF::kInvalidFrame);
}

// --- Memory pages ----------------------------------------------------------------------------

TEST(SpfPages, LookupTableHeaderAndDataByIndex) {
  Drive drive;
  Bytes header(32, 0);
  header[8] = 64;
  std::memcpy(header.data() + 16, "SomeName", 8);
  // The call takes this header for an absent table: it clears the first word, here 7, and writes
  // NoLUT over the first five letters of the name, so SomeName becomes NoLUTame.
  header[0] = 7;
  drive.library->SetMemory(1, 0x0100B000, header);
  SPF::LutHeader h;
  ASSERT_EQ(drive.connection.ReadLutHeader(h), SPF::kOk);
  EXPECT_EQ(SPF::GetLE32(h.data()), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 16), 8), "NoLUTame") << "absent";

  Bytes image(2312);
  // Stepping by 7 gives 256 different bytes before the pattern repeats, so a row copied from a
  // wrong offset nearby would not match.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
  drive.library->SetMemory(1, 0x0100B020, image);
  SPF::LutData data{};
  ASSERT_EQ(drive.connection.ReadLutData(50, data), SPF::kOk);
  // Index 50 is the 32-byte row at offset 168, that is address 0x0100B020 + 0xA8 = 0x0100B0C8.
  // Only that row is filled in, and the byte before it stays 0.
  EXPECT_EQ(Bytes(data.begin() + 168, data.begin() + 200), Bytes(image.begin() + 168, image.begin() + 200));
  EXPECT_EQ(data[167], 0);
  SPF::LutData untouched{};
  ASSERT_EQ(drive.connection.ReadLutData(55, untouched), SPF::kOk);
  EXPECT_EQ(drive.library->calls.back(), "RD_Page 1 0100b0c8 32") << "the row of index 50, not copied";
  EXPECT_EQ(untouched, SPF::LutData{});
  const size_t before = drive.library->calls.size();
  // An index without data is refused before a request goes out.
  EXPECT_EQ(drive.connection.ReadLutData(85, data), SPF::kUndefinedError);
  EXPECT_EQ(drive.library->calls.size(), before);
  ASSERT_EQ(drive.connection.ReadLutData(400, data), SPF::kOk);
  // Index 400 covers offset 1288 to the end at 2312, which is 1024 bytes.
  EXPECT_EQ(Bytes(data.begin() + 1288, data.end()), Bytes(image.begin() + 1288, image.end()));

  // A failed block fails the read, whichever block it is: no zeros of it
  // pass for drive data.
  for (uint32_t failing : {0u, 15u}) {
    const size_t calls = drive.library->Count("RD_Page");
    // Index 100 covers 16 blocks of 64 bytes from offset 264 to 1288. The missing byte is the
    // first of the chosen block: for block 15 that is offset 264 + 960 = 1224, reached on the 16th
    // read.
    ForgetByte(*drive.library, 1, 0x0100B020 + 264 + 64 * failing);
    EXPECT_EQ(drive.connection.ReadLutData(100, data), 30) << "block " << failing;
    EXPECT_EQ(drive.library->Count("RD_Page"), calls + failing + 1) << "reading stops at the failed block";
    // The image still held rows from the reads above, and these are cleared too, so after a
    // failure nothing in it can be used.
    EXPECT_EQ(data, SPF::LutData{}) << "a failed block zeroes the image";
    // Puts the missing byte back for the next round.
    drive.library->SetMemory(1, 0x0100B020, image);
  }
}

TEST(SpfPages, LookupTableAndPulseMapGoInBlocks) {
  Drive drive;
  SPF::LutData data{};
  SPF::LutHeader header{};
  data.back() = 0xAB;
  ASSERT_EQ(drive.connection.WriteLut(data, header), SPF::kOk);
  // The 32-byte header and the 2312 bytes of data go out as one run of 2344 bytes from 0x0100B000:
  // 36 blocks of 64 and a last one of 40.
  ASSERT_EQ(drive.library->pageWrites.size(), 37u);
  EXPECT_EQ(drive.library->pageWrites.back().first, 0x0100B900u);
  EXPECT_EQ(drive.library->pageWrites.back().second.size(), 40u);
  // The last data byte, at 0x0100B020 + 2311, lies at the end of that short block.
  EXPECT_EQ(drive.library->GetMemory(0, 0x0100B927, 1), (Bytes{0xAB}));

  SPF::PulsMapData map{};
  // The fill differs from the drive's 0x22, so each byte tells whether it was read.
  map.fill(0x11);
  drive.library->SetMemory(1, 0x0100A740, Bytes(2228, 0x22));
  // The last block lacks a byte: the read fails although the blocks before
  // it were good.
  ForgetByte(*drive.library, 1, 0x0100A740 + 2227);
  EXPECT_EQ(drive.connection.ReadPulseMap(map), 30);
  // Unlike the lookup table, the map is not cleared on failure: the good blocks are already in it,
  // so a caller must go by the status and not by the content.
  EXPECT_EQ(map[0], 0x22);
  EXPECT_EQ(map[2227], 0x11) << "the failed block is not taken";
  drive.library->SetMemory(1, 0x0100A740, Bytes(2228, 0x22));
  drive.library->FailNext("RD_Page", 30);
  const size_t reads = drive.library->Count("RD_Page");
  EXPECT_EQ(drive.connection.ReadPulseMap(map), 30) << "a failed first block fails the read";
  EXPECT_EQ(drive.library->Count("RD_Page"), reads + 1) << "and ends it";
  ASSERT_EQ(drive.connection.ReadPulseMap(map), SPF::kOk);
  EXPECT_EQ(map[2227], 0x22);
  // The 2228 bytes are 34 blocks of 64 and one of 52 at offset 2176. That last block was asked for
  // in the first read and in the good one, but not in the read that ended at its first block.
  EXPECT_EQ(drive.library->Count("RD_Page 1 0100afc0 52"), 2u);
}

TEST(SpfPages, BluetoothPinChecksItsRecordAndReplacesOnlyTheValue) {
  Drive drive;
  SPF::PageRecord page;
  ParameterRecord pin = MakeRecord(190, "PIN", 0, 9999, 1234);
  page.SetRecord(pin);
  Bytes bytes(62);
  page.CopyTo(bytes.data());
  drive.library->SetMemory(0, 0x01003180, bytes);

  // Only the value is set. The index, name and limits written come from the record in the drive,
  // and the caller gets the full record back.
  ParameterRecord wanted;
  wanted.SetFloat(ParameterRecord::kValue, 4321);
  ASSERT_EQ(drive.connection.WriteBluetoothPin(wanted), SPF::kOk);
  SPF::PageRecord written;
  const Bytes stored = drive.library->GetMemory(0, 0x01003180, 62);
  written.Assign(stored.data(), stored.size());
  EXPECT_TRUE(written.HasValidCrc());
  pin.SetFloat(ParameterRecord::kValue, 4321);
  EXPECT_EQ(written.GetRecord(), pin);
  EXPECT_EQ(wanted, pin);

  // One flipped bit in the last byte breaks the checksum. The record is checked before the value
  // is replaced, because writing it back with a fresh checksum would make damaged data look valid.
  bytes[61] ^= 1;
  drive.library->SetMemory(0, 0x01003180, bytes);
  const size_t writes = drive.library->pageWrites.size();
  EXPECT_EQ(drive.connection.WriteBluetoothPin(wanted), SPF::kChecksumError);
  EXPECT_EQ(drive.library->pageWrites.size(), writes);

  // This record has a matching checksum but the wrong index, so it passes the first check and must
  // be caught by the second.
  page.SetRecord(MakeRecord(191, "Other", 0, 1, 0));
  page.CopyTo(bytes.data());
  drive.library->SetMemory(0, 0x01003180, bytes);
  EXPECT_EQ(drive.connection.ReadBluetoothPinRecord(wanted), SPF::kWrongParameterId);
}

TEST(SpfPages, ProfinetNameWrittenAndReadBackByLabels) {
  struct Case {
    const char* written;
    const char* read;
  };
  const std::string long70(70, 'n');
  const std::string first63(63, 'n');
  // The name is kept as separate labels: at most four of them, so the fifth is dropped, and at
  // most 63 characters in each, so 70 are cut to 63.
  const Case cases[] = {
      {"a.b", "a.b"},
      {"one.two.three.four.five", "one.two.three.four"},
      {long70.c_str(), first63.c_str()},
      {"a..b", "a"},  // an empty label ends the name
  };
  for (const Case& c : cases) {
    for (bool crcFlag : {false, true}) {
      ScriptedConnection drive;
      Bytes features(64, 0);
      // The top bit of the first feature byte is the CRC flag. The name must come back the same
      // with and without it.
      features[0] = crcFlag ? 0x83 : 0x03;
      AddDrive(*drive.library, 4, 0x0152, features);
      ASSERT_EQ(drive.Connect(), SPF::kOk);
      ASSERT_EQ(drive.connection.WriteProfinetName(c.written), SPF::kOk);
      SPF::ProfinetName name;
      ASSERT_EQ(drive.connection.ReadProfinetName(name), SPF::kOk);
      EXPECT_STREQ(name.data(), c.read) << c.written;
    }
  }
  ScriptedConnection drive;
  Bytes features(64, 0);
  features[0] = 0x03;
  AddDrive(*drive.library, 4, 0x0152, features);
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  ASSERT_EQ(drive.connection.WriteProfinetName("a.b"), SPF::kOk);
  // Each entry has four bytes: the label's length, a zero and the CRC with its low byte first, so
  // C1 E8 is 0xE8C1 for the letter a.
  EXPECT_EQ(drive.library->GetMemory(0, 0x01007CF0, 16),
            (Bytes{1, 0, 0xC1, 0xE8, 1, 0, 0x81, 0xE9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
      << "entries 3 and 4 empty; CRC-16/ARC of 'a' and 'b'";
}

TEST(SpfPages, EmptyProfinetNameResetsItAndReadsAsTheStoredOrTheDefaultName) {
  for (bool stored : {false, true}) {
    ScriptedConnection drive;
    Bytes features(64, 0);
    features[0] = 0x03;
    // This bit decides what an empty name reads as: the stored name, which is empty after the
    // reset, or the default one.
    features[1] = stored ? 0x02 : 0x00;
    AddDrive(*drive.library, 4, 0x0152, features);
    ASSERT_EQ(drive.Connect(), SPF::kOk);
    ASSERT_EQ(drive.connection.WriteProfinetName(""), SPF::kOk);
    const Bytes record = drive.library->GetMemory(0, 0x01007D20, 32);
    // The sum runs over bytes 2 to 31 and leaves out the first two bytes of the record.
    EXPECT_EQ(SPF::CRC16(record.data() + 2, 30), 0x5001) << "the reset record's CRC is its own";
    SPF::ProfinetName name;
    ASSERT_EQ(drive.connection.ReadProfinetName(name), SPF::kOk);
    EXPECT_STREQ(name.data(), stored ? "" : "trabek-zelmor");
  }
}

TEST(SpfPages, UnusableLabelsFallBackWithoutAnError) {
  Drive drive;
  // A label's CRC is 0xFFFF (no CRC flag): the default name.
  drive.library->SetMemory(0, 0x01007CF0, {3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0});
  // A readable label is in place, so the default name below can only come from the CRC in its
  // entry.
  drive.library->SetMemory(0, 0x01007C00, {'a', 'b', 'c'});
  SPF::ProfinetName name;
  // The fallback answers kOk, so a caller cannot tell from the status that the name is not the
  // drive's own.
  ASSERT_EQ(drive.connection.ReadProfinetName(name), SPF::kOk);
  EXPECT_STREQ(name.data(), "trabek-zelmor");
  // A second label longer than its area: the alternative record (no flag:
  // the default name).
  drive.library->SetMemory(0, 0x01007CF0, {3, 0, 0x00, 0x00, 0xF0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
  drive.library->SetMemory(0, 0x01007D20, Bytes(32, 0));
  ASSERT_EQ(drive.connection.ReadProfinetName(name), SPF::kOk);
  EXPECT_STREQ(name.data(), "trabek-zelmor");
  // The second label starts 63 bytes after the first, at 0x01007C3F. Reading 240 bytes from there
  // would run into the entries at 0x01007CF0, so the length has to be checked before the read.
  EXPECT_EQ(drive.library->Count("RD_Page 0 01007c3f 240"), 0u) << "never read past the label's area";
}

}  // namespace
