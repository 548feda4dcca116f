/*
 * Checks the data types of the drive link against fixed bytes and values: the transfer unit with
 * its length byte, the parameter, page and identification records, and the helpers for texts, BCD
 * numbers, versions, IPv4 addresses and board types. Record tests usually take bytes from
 * hexadecimal text, pass them through Assign and compare the getters; the reverse tests set fields
 * and compare the raw bytes. Many tests loop over a local table of cases and name the case in the
 * failure message. The board type tests also record messages, and one raised on a worker thread
 * appears only after the posted events have been run.
 */
#include "linktypes/spfdatatypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

#include "linktypes/spfmessages.h"
#include "linktestsupport.h"

namespace {

using linktest::Bytes;
using linktest::FromHex;

// Fills the whole unit, not just the first `length` bytes, so byte i holds first + i modulo 256
// and a value read back tells its offset. The bytes behind the length are filled too, so a getter
// that returns 0 there has refused the read and not merely met zeros.
SPF::Buffer Received(size_t length, uint8_t first = 0) {
  SPF::Buffer buffer;
  for (size_t i = 0; i < SPF::Buffer::kDataSize; ++i) buffer.Data()[i] = static_cast<uint8_t>(first + i);
  buffer.SetLength(static_cast<uint8_t>(length));
  return buffer;
}

// --- Transfer unit -------------------------------------------------------------

TEST(Buffer, NewAndClearedBuffersHoldTheFillByte) {
  SPF::Buffer buffer(0x5A);
  EXPECT_EQ(buffer.GetLength(), 0);
  EXPECT_EQ(buffer.Data()[0], 0x5A);
  EXPECT_EQ(buffer.Data()[249], 0x5A);
  buffer.SetLength(7);
  // Clear without an argument zeroes the data even though this buffer was built with 0x5A, and it
  // takes the length from 7 back to 0.
  buffer.Clear();
  EXPECT_EQ(buffer.GetLength(), 0);
  EXPECT_EQ(buffer.Data()[249], 0);
}

TEST(Buffer, CopiesAreBoundedBy250BytesAndTheReceivedLength) {
  // Both arrays are longer than the unit, so the 251-byte cases stay inside them even if a copy
  // were accepted.
  uint8_t source[260] = {1, 2, 3};
  uint8_t target[260];
  // CopyIn is bounded by the 250-byte unit alone, CopyOut by the length byte as well: 32 bytes go
  // into a unit with length 24, but do not come out again. A length byte of 255 does not raise the
  // limit above 250. With SIZE_MAX and offset 2 the plain sum wraps to 1 and would pass a check of
  // offset + n against 250.
  struct Case {
    const char* what;
    size_t length;  // length byte
    size_t n;
    size_t offset;
    SPF::ErrorCode in;
    SPF::ErrorCode out;
  } cases[] = {
      {"whole unit", 250, 250, 0, 0, 0},
      {"one byte past the unit", 250, 251, 0, 4200, 4200},
      {"offset and size end at 250", 250, 10, 240, 0, 0},
      {"offset and size pass 250", 250, 10, 241, 4200, 4200},
      {"32 from 24 received", 24, 32, 0, 0, 4200},
      {"24 from 24 received", 24, 24, 0, 0, 0},
      {"nothing from nothing", 0, 0, 0, 0, 0},
      {"offset beyond everything", 250, 1, 1000, 4200, 4200},
      {"size that wraps around", 250, SIZE_MAX, 2, 4200, 4200},
      {"length byte 255 reads 250 at most", 255, 251, 0, 4200, 4200},
  };
  for (const Case& c : cases) {
    SPF::Buffer buffer = Received(c.length);
    // The marker 0xEE differs from what a wrongly accepted copy would put in target[0], for
    // instance 1 from `source` in the case of 32 from 24.
    std::memset(target, 0xEE, sizeof target);
    // The order matters: CopyIn does not touch the length, so the CopyOut below is still judged by
    // the length that Received set.
    EXPECT_EQ(buffer.CopyIn(source, c.n, c.offset), c.in) << c.what;
    EXPECT_EQ(buffer.GetLength(), c.length) << c.what << ": CopyIn leaves the length byte";
    EXPECT_EQ(buffer.CopyOut(target, c.n, c.offset), c.out) << c.what;
    if (c.out != 0) {
      EXPECT_EQ(target[0], 0xEE) << c.what << ": a refused copy copies nothing";
    }
  }
  SPF::Buffer buffer = Received(250);
  EXPECT_EQ(buffer.CopyIn(nullptr, 1), 4200u);
  EXPECT_EQ(buffer.CopyOut(nullptr, 1), 4200u);
}

TEST(Buffer, ItemsReadLittleEndianInsideUnitAndLength) {
  // The getters take an index in items of their own size, not a byte offset: GetU16(124) reads
  // bytes 248-249 and GetU32(61) bytes 244-247. As 250 is no multiple of 4, the last two bytes
  // belong to no complete 32-bit item.
  SPF::Buffer buffer = Received(250);
  EXPECT_EQ(buffer.GetU16(0), 0x0100);
  EXPECT_EQ(buffer.GetU32(1), 0x07060504u);
  EXPECT_EQ(buffer.GetU16(124), 0xF9F8) << "bytes 248-249 with 250 received";
  EXPECT_EQ(buffer.GetU16(125), 0) << "bytes 250-251 lie beyond the unit";
  EXPECT_EQ(buffer.GetU32(61), 0xF7F6F5F4u);
  EXPECT_EQ(buffer.GetU32(62), 0u) << "bytes 248-251 pass byte 250";
  // Multiplied by 4 this index wraps to SIZE_MAX - 3, and adding the item size gives 0, so a
  // bounds check done on the byte offset would let it through.
  EXPECT_EQ(buffer.GetU32(SIZE_MAX / 2), 0u);
  // GetFloat hands back the caller's default where the integer getters return 0.
  EXPECT_EQ(buffer.GetFloat(62, -1.5f), -1.5f);

  // With 6 bytes received the 16-bit item 2 (bytes 4-5) still fits, while the 32-bit item 1 would
  // need bytes 4-7.
  SPF::Buffer shortAnswer = Received(6);
  EXPECT_EQ(shortAnswer.GetU32(1), 0u) << "bytes 4-7 of 6 received";
  EXPECT_EQ(shortAnswer.GetU16(2), 0x0504);
  EXPECT_EQ(shortAnswer.GetFloat(1, 7.0f), 7.0f);
  SPF::Buffer overlong = Received(255);
  EXPECT_EQ(overlong.GetU16(124), 0xF9F8);
  EXPECT_EQ(overlong.GetU32(62), 0u);
}

TEST(Buffer, SettersKeepToTheSameBounds) {
  // A new buffer has length 0, so the setters refuse until SetLength has made room; they do not
  // extend the length themselves. With length 8, items 0 and 1 fit and item 2 (bytes 8-11) is
  // refused.
  SPF::Buffer buffer;
  EXPECT_FALSE(buffer.SetU32(1)) << "length byte below 4";
  EXPECT_FALSE(buffer.SetFloat(0, 1.0f));
  buffer.SetLength(8);
  EXPECT_TRUE(buffer.SetU32(0x11223344));
  EXPECT_TRUE(buffer.SetFloat(1, 1.0f));
  EXPECT_FALSE(buffer.SetFloat(2, 1.0f));
  // 1.0f has the bit pattern 0x3F800000, stored low byte first as 00 00 80 3f behind the four
  // bytes of 0x11223344.
  const Bytes expected = FromHex("44 33 22 11 00 00 80 3f");
  EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + 8), expected);
  EXPECT_EQ(buffer.GetFloat(1, 0.0f), 1.0f);
}

TEST(Buffer, EqualityComparesTheLengthAndTheReceivedBytesOnly) {
  SPF::Buffer a = Received(10);
  SPF::Buffer b = Received(10);
  // Byte 10 is the first one outside a length of 10 and byte 9 the last one inside, which pins the
  // boundary from both sides.
  b.Data()[10] = 0xAA;  // beyond the length
  EXPECT_EQ(a, b);
  b.Data()[9] = 0xAA;
  EXPECT_NE(a, b);
  EXPECT_NE(Received(10), Received(11));
  EXPECT_EQ(Received(255), Received(255));
}

// --- Record texts --------------------------------------------------------------

TEST(RecordTexts, FieldsReadUpToZeroDroppingControlBytesAsLatin1) {
  // A zero byte ends the text, while tab and line feed are skipped without ending it. Bytes from
  // 0x80 up map to the code point of the same number, so 0x80 becomes U+0080, and a trailing blank
  // is kept.
  struct Case {
    const char* hex;
    const wchar_t* text;
  } cases[] = {
      {"41 42 00 43", L"AB"},
      {"41 09 42 0a 43", L"ABC"},
      {"44 72 65 68 7a 61 68 6c b5 e4 b0", L"Drehzahl\u00b5\u00e4\u00b0"},
      {"ff 80 20", L"\u00ff\u0080 "},
      {"00 41", L""},
  };
  for (const Case& c : cases) {
    const Bytes field = FromHex(c.hex);
    EXPECT_EQ(SPF::FieldsToText(field.data(), field.size()), wxString(c.text)) << c.hex;
  }
  // Without a zero byte the text ends at the field size or at 63 characters, whichever comes
  // first: 200 bytes give 63 characters, 5 bytes give 5.
  const Bytes full(200, 'x');
  EXPECT_EQ(SPF::FieldsToText(full.data(), full.size()).length(), 63u);
  EXPECT_EQ(SPF::FieldsToText(full.data(), 5), wxT("xxxxx")) << "never past the field";
  EXPECT_EQ(SPF::FieldsToText(nullptr, 16), wxString());
}

TEST(RecordTexts, CopyTextToFieldZeroFillsAndCutsWithoutTerminator) {
  uint8_t field[8];
  // Prefilling with 0xEE shows that the unused rest of the field is really zeroed. The return
  // value counts the characters stored, not the field size.
  std::memset(field, 0xEE, sizeof field);
  EXPECT_EQ(SPF::CopyTextToField(wxT("\u00b0C"), field, 8), 2u);
  EXPECT_EQ(Bytes(field, field + 8), FromHex("b0 43 00 00 00 00 00 00"));
  // Exactly eight characters leave no room for a zero byte, so whoever reads such a field must
  // stop at its size.
  EXPECT_EQ(SPF::CopyTextToField(wxT("12345678"), field, 8), 8u);
  EXPECT_EQ(Bytes(field, field + 8), FromHex("31 32 33 34 35 36 37 38"));
  EXPECT_EQ(SPF::CopyTextToField(wxT("123456789"), field, 8), 8u);
  EXPECT_EQ(field[7], '8');
  EXPECT_EQ(SPF::CopyTextToField(wxT("\u20ac1"), field, 8), 2u) << "no Latin-1 form";
  EXPECT_EQ(field[0], '?');
}

TEST(RecordTexts, Text16At16StaysInsideTheRecord) {
  // The text starts at byte 16 and is cut by the record size: size 18 leaves two characters, size
  // 16 none.
  Bytes header(32, 0);
  std::memcpy(header.data() + 16, "NoLUT", 5);
  EXPECT_EQ(SPF::GetText16At16(header.data(), header.size()), wxT("NoLUT"));
  EXPECT_EQ(SPF::GetText16At16(header.data(), 18), wxT("No"));
  EXPECT_EQ(SPF::GetText16At16(header.data(), 16), wxString());
}

// --- Parameter record ------------------------------------------------------------

// Index 300 (0x12C), menu group 5, menu page set: 0x8000 | 5 << 10 | 0x12C.
const char kRecordHex[] =
    "2c 95"                                            // id word 0x952C
    "d3"                                               // read 3, write 2, status 3
    "07"                                               // group index 7
    "44 72 65 68 7a 61 68 6c 00 00 00 00 00 00 00 00"  // "Drehzahl"
    "53 70 65 65 64 20 b5 00 00 00 00 00 00 00 00 00"  // "Speed µ"
    "31 2f 6d 69 6e 00 00 00"                          // "1/min"
    "00 00 80 bf"                                      // -1.0
    "00 40 1c 46"                                      // 10000.0
    "00 00 48 42"                                      // 50.0
    "00 00 c8 42";                                     // 100.0

TEST(ParameterRecord, DecodesTheLittleEndianLayout) {
  const Bytes bytes = FromHex(kRecordHex);
  // Guards the constant itself: 2 id bytes, 1 levels byte, 1 group index, texts of 16, 16 and 8
  // bytes and four 32-bit values make 60.
  ASSERT_EQ(bytes.size(), 60u);
  SPF::ParameterRecord record;
  ASSERT_EQ(record.Assign(bytes.data(), bytes.size()), 0u);
  EXPECT_EQ(record.GetIdWord(), 0x952C);
  EXPECT_EQ(record.GetIndex(), 300);
  EXPECT_EQ(record.GetMenuGroup(), 5);
  EXPECT_TRUE(record.GetMenuPage());
  // The levels byte 0xD3 is 11 010 011 in binary: status 3 in the top two bits, write level 2 in
  // the middle three, read level 3 in the low three.
  EXPECT_EQ(record.GetReadLevel(), 3);
  EXPECT_EQ(record.GetWriteLevel(), 2);
  EXPECT_EQ(record.GetStatus(), 3);
  EXPECT_EQ(record.GetGroupIndex(), 7);
  EXPECT_EQ(record.GetName(), wxT("Drehzahl"));
  EXPECT_EQ(record.GetText(), wxT("Speed \u00b5"));
  EXPECT_EQ(record.GetUnit(), wxT("1/min"));
  EXPECT_EQ(record.GetFloat(SPF::ParameterRecord::kLimitLo), -1.0f);
  EXPECT_EQ(record.GetFloat(SPF::ParameterRecord::kLimitHi), 10000.0f);
  EXPECT_EQ(record.GetFloat(SPF::ParameterRecord::kValue2), 50.0f);
  EXPECT_EQ(record.GetFloat(SPF::ParameterRecord::kValue), 100.0f);
  // The same four bytes read as raw bits: 0xBF800000 is the pattern of -1.0f, so the integer
  // getters reinterpret the field and do not convert its number.
  EXPECT_EQ(record.GetU32(SPF::ParameterRecord::kLimitLo), 0xBF800000u);
  EXPECT_EQ(record.GetI32(SPF::ParameterRecord::kLimitLo), static_cast<int32_t>(0xBF800000u));
  // Both ids hold the index 300 (0x12C) in the low word, with 2 or 14 (0xE) in the high word; menu
  // group and page bit do not enter them.
  EXPECT_EQ(record.GetParameterId(), 0x2012Cu);
  EXPECT_EQ(record.GetType14Id(), 0xE012Cu);
}

TEST(ParameterRecord, EncodesTheSameBytesFromItsFields) {
  SPF::ParameterRecord record;
  record.SetIndex(300);
  record.SetMenuGroup(5);
  record.SetMenuPage(true);
  record.SetReadLevel(3);
  record.SetWriteLevel(2);
  record.SetStatus(3);
  record.SetGroupIndex(7);
  record.SetName(wxT("Drehzahl"));
  record.SetText(wxT("Speed \u00b5"));
  record.SetUnit(wxT("1/min"));
  record.SetFloat(SPF::ParameterRecord::kLimitLo, -1.0f);
  record.SetFloat(SPF::ParameterRecord::kLimitHi, 10000.0f);
  record.SetFloat(SPF::ParameterRecord::kValue2, 50.0f);
  record.SetFloat(SPF::ParameterRecord::kValue, 100.0f);
  // Compared with the same constant the decoding test reads, so both directions are tied to one
  // layout, including the zero padding behind the short texts.
  EXPECT_EQ(Bytes(record.Bytes(), record.Bytes() + 60), FromHex(kRecordHex));
}

TEST(ParameterRecord, BitFieldSettersMaskAndKeepTheirNeighbours) {
  SPF::ParameterRecord record;
  // Starting from all ones, a setter that clears a neighbour's bit is exposed at once. Index 0
  // leaves 0xFC00, that is page bit and menu group; clearing the page bit then leaves 0x7C00, the
  // group alone.
  record.SetIdWord(0xFFFF);
  record.SetIndex(0x7FF);  // 11 bits: only 10 are kept
  EXPECT_EQ(record.GetIdWord(), 0xFFFF);
  record.SetIndex(0);
  EXPECT_EQ(record.GetIdWord(), 0xFC00);
  // Group 0x3F has six bits. The sixth would land on the page bit, so the value must be masked to
  // 0x1F before it is shifted in.
  record.SetMenuGroup(0x3F);
  EXPECT_EQ(record.GetMenuGroup(), 0x1F);
  record.SetMenuPage(false);
  EXPECT_EQ(record.GetIdWord(), 0x7C00);
  record.SetLevelsByte(0xFF);
  // Write level 0 clears bits 3-5 only: 0xFF becomes 0xC7. Status 4 is then masked to 0, and the
  // read level in the low bits must still be 7.
  record.SetWriteLevel(0);
  EXPECT_EQ(record.GetLevelsByte(), 0xC7);
  record.SetStatus(4);  // 2 bits
  EXPECT_EQ(record.GetStatus(), 0);
  EXPECT_EQ(record.GetReadLevel(), 7);
}

TEST(ParameterRecord, RoundTripsAnyRecordThroughItsFields) {
  // The fixed seed gives the same records in every run, so a failing round can be repeated.
  std::mt19937 random(1234);
  for (int round = 0; round < 200; ++round) {
    Bytes bytes(60);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    SPF::ParameterRecord in;
    ASSERT_EQ(in.Assign(bytes.data(), bytes.size()), 0u);
    SPF::ParameterRecord out;
    out.SetIndex(in.GetIndex());
    out.SetMenuGroup(in.GetMenuGroup());
    out.SetMenuPage(in.GetMenuPage());
    out.SetReadLevel(in.GetReadLevel());
    out.SetWriteLevel(in.GetWriteLevel());
    out.SetStatus(in.GetStatus());
    out.SetGroupIndex(in.GetGroupIndex());
    // Bytes 4-43 are the three text fields. They are copied raw because random bytes would not
    // survive the text getters, which stop at zero and drop control bytes.
    for (size_t i = 4; i < 44; ++i) out.Bytes()[i] = in.Bytes()[i];
    // Raw 32-bit fields: a float round trip would turn signalling NaNs quiet.
    for (auto field : {SPF::ParameterRecord::kLimitLo, SPF::ParameterRecord::kLimitHi, SPF::ParameterRecord::kValue2,
                       SPF::ParameterRecord::kValue}) {
      out.SetU32(field, in.GetU32(field));
    }
    EXPECT_EQ(out, in);
    EXPECT_EQ(Bytes(out.Bytes(), out.Bytes() + 60), bytes);
  }
}

TEST(ParameterRecord, TextsRoundTripInTheirFields) {
  SPF::ParameterRecord record;
  record.SetName(wxT("Sollwert \u00c4\u00d6\u00dc \u00df"));
  record.SetText(wxT("0123456789abcdefXYZ"));  // 19 characters: cut at 16
  record.SetUnit(wxT("\u00b0C"));
  EXPECT_EQ(record.GetName(), wxT("Sollwert \u00c4\u00d6\u00dc \u00df"));
  EXPECT_EQ(record.GetText(), wxT("0123456789abcdef"));
  EXPECT_EQ(record.GetUnit(), wxT("\u00b0C"));
  // The unit starts at byte 36, behind 4 leading bytes and two 16-byte texts; 0xB0 is the degree
  // sign in Latin-1.
  EXPECT_EQ(record.Bytes()[36], 0xB0);
  EXPECT_EQ(record.Bytes()[44], 0) << "the full text field did not run into the unit";
}

TEST(ParameterRecord, EmptyOnlyWhenBothIdBytesAreFF) {
  SPF::ParameterRecord record;
  // A zeroed record counts as valid, so emptiness has to be marked explicitly with SetEmpty.
  EXPECT_TRUE(record.IsValid());
  record.SetEmpty();
  EXPECT_FALSE(record.IsValid());
  EXPECT_EQ(Bytes(record.Bytes(), record.Bytes() + 4), FromHex("ff ff 00 00"));
  // The id word is now 0x03FF, which is index 1023 in group 0. Testing the first byte alone would
  // take that record for an empty one.
  record.Bytes()[1] = 0x03;
  EXPECT_TRUE(record.IsValid()) << "0xFF 0x03 is a record";
  record.Clear();
  EXPECT_EQ(record, SPF::ParameterRecord());
}

TEST(ParameterRecord, ShortDataIsRefusedAndLeavesTheRecord) {
  const Bytes bytes = FromHex(kRecordHex);
  SPF::ParameterRecord record;
  // One byte too few is refused before anything is stored: the record still equals a new one. A
  // null pointer is refused even with the right size.
  EXPECT_EQ(record.Assign(bytes.data(), 59), SPF::kDataSizeError);
  EXPECT_EQ(record, SPF::ParameterRecord());
  EXPECT_EQ(record.Assign(nullptr, 60), SPF::kDataSizeError);

  SPF::Buffer buffer;
  // CopyIn does not set the length, so the test does. A record at byte offset 1 ends at byte 61,
  // hence length 60 is refused and 61 accepted.
  ASSERT_EQ(buffer.CopyIn(bytes.data(), 60, 1), 0u);
  buffer.SetLength(60);
  EXPECT_EQ(record.Assign(buffer, 1), SPF::kDataSizeError) << "the record would end behind the received bytes";
  buffer.SetLength(61);
  ASSERT_EQ(record.Assign(buffer, 1), 0u);
  EXPECT_EQ(record.GetIndex(), 300);
}

// --- Page record and CRC ----------------------------------------------------------

TEST(PageRecord, CrcIsArcOverTheRecordStoredLittleEndian) {
  // 0xBB3D is the published check value of CRC-16/ARC for these nine ASCII digits.
  EXPECT_EQ(SPF::CRC16("123456789", 9), 0xBB3D);
  // Reference CRCs from a separate bitwise CRC-16/ARC (reflected polynomial
  // 0xA001, start 0), not from the code under test.
  const struct {
    Bytes record;
    uint16_t crc;
  } cases[] = {
      {FromHex("be 00 55 7a 9f c4 e9 0e 33 58 7d a2 c7 ec 11 36 5b 80 a5 ca ef 14 39 5e 83 a8 cd f2 17 3c "
               "61 86 ab d0 f5 1a 3f 64 89 ae d3 f8 1d 42 67 8c b1 d6 fb 20 45 6a 8f b4 d9 fe 23 48 6d 92"),
       0x29D9},
      {Bytes(60, 0xFF), 0x1400},
      {Bytes(60, 0x00), 0x0000},
  };
  // Each record gets its reference CRC appended low byte first, so 0x29D9 follows as d9 29.
  // Because the CRC starts at 0, the all-zero record has CRC 0 and a page of 62 zero bytes passes
  // as valid.
  for (const auto& c : cases) {
    ASSERT_EQ(c.record.size(), 60u);
    Bytes stored = c.record;
    stored.push_back(static_cast<uint8_t>(c.crc));
    stored.push_back(static_cast<uint8_t>(c.crc >> 8));
    SPF::PageRecord read;
    ASSERT_EQ(read.Assign(stored.data(), stored.size()), 0u);
    EXPECT_TRUE(read.HasValidCrc()) << std::hex << c.crc;
    EXPECT_EQ(read.ComputeCrc(), c.crc);

    // Only the 60 record bytes are handed over here, so the CRC that CopyTo delivers must have
    // been computed by the page record itself.
    SPF::PageRecord made;
    made.SetRecord(read.GetRecord());
    uint8_t bytes[62];
    made.CopyTo(bytes);
    EXPECT_EQ(Bytes(bytes, bytes + 62), stored) << "the CRC stored low byte first";

    // One flipped bit in the record makes the CRC fail, yet Assign still returns 0. It does not
    // report a CRC error, so callers must ask HasValidCrc separately.
    stored[57] ^= 0x01;
    ASSERT_EQ(read.Assign(stored.data(), stored.size()), 0u);
    EXPECT_FALSE(read.HasValidCrc());
  }
  SPF::PageRecord read;
  const Bytes shorter(61, 0);
  EXPECT_EQ(read.Assign(shorter.data(), shorter.size()), SPF::kDataSizeError);
}

// --- Identification records --------------------------------------------------

TEST(Identification, Table2GivesSerialAndVersionTexts) {
  const Bytes bytes = FromHex(
      "12 34"                    // hardware version
      "03 45"                    // software 03.45
      "01 02"                    // further version
      "07"                       // BCD byte
      "20 24 01 31"              // four BCD bytes
      "41 42 43 44 45"           // "ABCDE"
      "30 31 32 33 34 35 36 37"  // "01234567"
      "00 00 00 00"              // not interpreted
      "03"                       // board type RSR
      "12 34"                    // 1234
      "56");                     // 56
  ASSERT_EQ(bytes.size(), 32u);
  SPF::Identification2 record;
  ASSERT_EQ(record.Assign(bytes.data(), bytes.size()), 0u);
  // The serial text joins bytes 11-15 and 16-23. The version text does not follow the record
  // order: the four BCD bytes 7-10 come before byte 6, and of the hardware version 12 34 only the
  // first byte appears.
  EXPECT_EQ(SPF::GetSerialText(record), wxT("ABCDE01234567"));
  EXPECT_EQ(SPF::GetVersionText(record), wxT("SNABCDE01234567/3OS20240131-07/HW12/SW03.45"));
  EXPECT_EQ(record.GetBoardType(), SPF::kBoardRSR);
  EXPECT_EQ(SPF::Bcd2ToInt(record.Byte(29), record.Byte(30)), 1234u);
  EXPECT_EQ(SPF::BcdToInt(record.Byte(31)), 56u);
  EXPECT_EQ(record.Byte(32), 0) << "beyond the record";

  SPF::Identification2 shortRecord;
  EXPECT_EQ(shortRecord.Assign(bytes.data(), 31), SPF::kDataSizeError);
  SPF::Buffer buffer;
  buffer.CopyIn(bytes.data(), bytes.size());
  // All 32 bytes are in the buffer, but the length byte says 24 were received, and Assign goes by
  // that. After both refusals the serial text is still empty.
  buffer.SetLength(24);
  EXPECT_EQ(shortRecord.Assign(buffer), SPF::kDataSizeError);
  EXPECT_EQ(SPF::GetSerialText(shortRecord), wxString());
}

TEST(Identification, Table89HoldsVersionWords) {
  Bytes bytes(40, 0);
  bytes[0] = 0x07;  // minor
  bytes[1] = 0x02;  // major
  bytes[8] = 0x45;
  bytes[9] = 0xB2;
  bytes[38] = 0x11;
  bytes[39] = 0x22;
  SPF::Identification89 record;
  ASSERT_EQ(record.Assign(bytes.data(), bytes.size()), 0u);
  EXPECT_EQ(record.GetFirmwareVersion(), 0x0207);
  // GetWord takes a byte offset, not a word index: offset 8 reads 45 b2 as 0xB245, shown as b2.45.
  // Offset 39 would need byte 40 and gives 0.
  EXPECT_EQ(SPF::VersionWordToText(record.GetWord(8)), wxT("b2.45"));
  EXPECT_EQ(record.GetWord(38), 0x2211);
  EXPECT_EQ(record.GetWord(39), 0) << "a word that would pass the record";
  EXPECT_EQ(record.Assign(bytes.data(), 39), SPF::kDataSizeError);
}

// --- BCD numbers and versions ------------------------------------------------

TEST(Bcd, BytesAndVersionsAsText) {
  // A nibble above 9 shows as X, but as the high nibble of the first byte it can stay a lower-case
  // letter: 0xB2 gives b2 and 0xFE gives fX. 0xFF is the exception and gives XX.
  struct Case {
    uint8_t first;
    uint8_t second;
    const wchar_t* version;
  } cases[] = {
      {0x03, 0x45, L"03.45"}, {0xB2, 0x07, L"b2.07"}, {0x0F, 0x10, L"0X.10"}, {0xA0, 0x00, L"a0.00"},
      {0xFE, 0x99, L"fX.99"}, {0xFF, 0xFF, L"XX.XX"}, {0x9A, 0x1B, L"9X.1X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SPF::VersionToText(c.first, c.second), wxString(c.version)) << c.version;
  }
  // The digits are appended to the existing text even when the function returns false; the result
  // only tells whether both nibbles were decimal.
  wxString text = wxT(">");
  EXPECT_TRUE(SPF::BcdByteToText(0x59, text));
  EXPECT_FALSE(SPF::BcdByteToText(0x5A, text));
  EXPECT_FALSE(SPF::BcdByteToText(0xC1, text));
  EXPECT_EQ(text, wxT(">595XX1"));
  EXPECT_EQ(SPF::Bcd4ToText({0x20, 0x24, 0x0C, 0x31}), wxT("20240X31"));
}

TEST(Bcd, NumbersAndVersionWords) {
  EXPECT_EQ(SPF::BcdToInt(0x00), 0u);
  EXPECT_EQ(SPF::BcdToInt(0x99), 99u);
  // An invalid byte gives 65535, which no valid pair of BCD bytes can reach, as those end at 9999.
  EXPECT_EQ(SPF::BcdToInt(0x1A), 65535u);
  EXPECT_EQ(SPF::BcdToInt(0xA1), 65535u);
  EXPECT_EQ(SPF::Bcd2ToInt(0x99, 0x99), 9999u);
  EXPECT_EQ(SPF::Bcd2ToInt(0x01, 0x02), 102u);

  // The result holds the major number in the high word and the minor in the low word, both
  // converted from BCD: 0x0345 gives 3 and 45 (0x2D). 0xF909 still counts as 9.9, but 0xFE09 is
  // invalid because its low nibble E is no digit.
  struct Case {
    uint16_t word;
    uint32_t version;
  } cases[] = {
      {0x0345, 0x0003002D},  // 3.45
      {0xA345, 0x0003002D},  // high byte 0x9A-0xFE: only its low nibble
      {0xF909, 0x00090009}, {0xFE09, 0xFFFFFFFF}, {0xFF45, 0xFFFFFFFF},
      {0x034A, 0xFFFFFFFF}, {0x9A00, 0xFFFFFFFF},  // low nibble A is no digit either
      {0x9901, 0x00630001}, {0x0000, 0x00000000},
  };
  for (const Case& c : cases) EXPECT_EQ(SPF::BcdVersionToInt(c.word), c.version) << std::hex << c.word;
}

TEST(Bcd, ParseAndMakeVersion) {
  // Accepted are decimal digits, optionally followed by one dot and more digits; a missing minor
  // part counts as 0. Leading zeros do no harm: 012.034 is 12 (0x0C) and 34 (0x22). Signs, blanks
  // and a second dot are refused, and a number too long for an integer must not wrap into a valid
  // one.
  struct Case {
    const wchar_t* text;
    uint32_t version;
  } cases[] = {
      {L"3.5", 0x00030005},         {L"3", 0x00030000},
      {L"3.x", 0xFFFFFFFF},         {L"", 0xFFFFFFFF},
      {L".5", 0xFFFFFFFF},          {L"3.", 0xFFFFFFFF},
      {L"65535.65535", 0xFFFFFFFF},  // would be the invalid value
      {L"65535.65534", 0xFFFFFFFE}, {L"65536.0", 0xFFFFFFFF},
      {L"1.65536", 0xFFFFFFFF},     {L"99999999999999999999999.1", 0xFFFFFFFF},
      {L"-1.0", 0xFFFFFFFF},        {L" 3.5", 0xFFFFFFFF},
      {L"3.5.1", 0xFFFFFFFF},       {L"012.034", 0x000C0022},
  };
  for (const Case& c : cases) EXPECT_EQ(SPF::ParseVersion(c.text), c.version) << wxString(c.text);
  EXPECT_EQ(SPF::MakeVersion(2, 7), 0x00020007u);
  // A part above 65535 does not fit its 16 bits and makes the whole version invalid instead of
  // being cut.
  EXPECT_EQ(SPF::MakeVersion(0x10000, 0), SPF::kInvalidVersion);
  EXPECT_EQ(SPF::MakeVersion(0, UINT64_MAX), SPF::kInvalidVersion);
}

// --- Times, numbers, addresses -------------------------------------------------

TEST(Numbers, SecondsRoundingAndSpecialTypes) {
  // 3725 is 1 * 3600 + 2 * 60 + 5. Hours are neither padded nor carried into days, so the largest
  // 32-bit value shows 1193046 hours.
  EXPECT_EQ(SPF::FormatSeconds(3725), wxT("1:02:05"));
  EXPECT_EQ(SPF::FormatSeconds(0), wxT("0:00:00"));
  EXPECT_EQ(SPF::FormatSeconds(UINT32_MAX), wxT("1193046:28:15"));
  EXPECT_EQ(SPF::UnsignedToDouble(UINT32_MAX), 4294967295.0);

  EXPECT_EQ(SPF::RoundToInt(2.5), 3);
  EXPECT_EQ(SPF::RoundToInt(2.4999), 2);
  EXPECT_EQ(SPF::RoundToInt(-1.7), -1) << "0.5 added, then truncated toward zero";
  EXPECT_EQ(SPF::RoundToInt(4294967295.0), 4294967295);
  // Converting NaN or an out-of-range double to an integer is undefined in C++, so these inputs
  // need handling of their own: NaN gives 0, the others the nearest 64-bit limit.
  EXPECT_EQ(SPF::RoundToInt(std::nan("")), 0);
  EXPECT_EQ(SPF::RoundToInt(1e300), INT64_MAX);
  EXPECT_EQ(SPF::RoundToInt(-1e300), INT64_MIN);

  EXPECT_TRUE(SPF::IsSpecialDataType(31));
  EXPECT_TRUE(SPF::IsSpecialDataType(63));
  EXPECT_FALSE(SPF::IsSpecialDataType(32));
}

TEST(IPv4, TextAndValueBothWays) {
  // The first number is the most significant byte. A double holds every 32-bit value exactly, so
  // comparing for equality is sound, and NaN remains free to mean a refused text.
  const double address = SPF::TextToIPv4(wxT("192.168.1.10"));
  EXPECT_EQ(address, 3232235786.0);
  EXPECT_EQ(SPF::IPv4ToText(address), wxT("192.168.1.10"));

  // Four numbers up to 255 are required. Leading zeros stay decimal, not octal: 010 is 10, and 10
  // * 16777216 + 1 is 167772161.
  struct Case {
    const wchar_t* text;
    double value;  // NaN: refused
  } cases[] = {
      {L"0.0.0.0", 0.0},
      {L"255.255.255.255", 4294967295.0},
      {L"10.0.0.1.99", 167772161.0},  // behind a fourth "." is ignored
      {L"010.000.000.001", 167772161.0},
      {L"192.168.1", NAN},
      {L"192.168.1.", NAN},
      {L"192.168..1", NAN},
      {L"256.1.1.1", NAN},
      {L"1.1.1.99999999999999999999", NAN},
      {L"1.1.1.x", NAN},
      {L"-1.1.1.1", NAN},
      {L"", NAN},
  };
  for (const Case& c : cases) {
    const double v = SPF::TextToIPv4(c.text);
    // NaN compares unequal even to itself, so refused texts need isnan instead of EXPECT_EQ.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(v)) << wxString(c.text);
    } else {
      EXPECT_EQ(v, c.value) << wxString(c.text);
    }
  }
  // 4294967296 drops out and 258 remains, which is 1 * 256 + 2. By the same wrapping -1 becomes
  // all ones; fractions are cut, and NaN and infinity give 0.
  EXPECT_EQ(SPF::IPv4ToText(4294967296.0 + 258.0), wxT("0.0.1.2")) << "truncated to 32 bits";
  EXPECT_EQ(SPF::IPv4ToText(-1.0), wxT("255.255.255.255"));
  EXPECT_EQ(SPF::IPv4ToText(1.9), wxT("0.0.0.1"));
  EXPECT_EQ(SPF::IPv4ToText(std::nan("")), wxT("0.0.0.0"));
  EXPECT_EQ(SPF::IPv4ToText(std::numeric_limits<double>::infinity()), wxT("0.0.0.0"));
}

// --- Board types ---------------------------------------------------------------------

TEST(BoardType, NamesAndClasses) {
  // The position in the array is the board type. Types 0 and 6 have no name, though the class
  // table below still puts 6 into class 2; 255 is named like type 1.
  const wchar_t* names[] = {L"???", L"R", L"RS", L"RSR", L"RSS", L"RD1", L"???"};
  for (uint32_t b = 0; b < 7; ++b) EXPECT_EQ(SPF::BoardTypeName(b), wxString(names[b])) << b;
  EXPECT_EQ(SPF::BoardTypeName(255), wxT("R"));
  EXPECT_EQ(SPF::BoardTypeName(256), wxT("???"));
  const int classes[] = {0, 0, 0, 1, 1, 2, 2};
  for (uint32_t b = 0; b < 7; ++b) EXPECT_EQ(SPF::BoardTypeClass(b), classes[b]) << b;
}

TEST(BoardType, MaskBitsForTypes0To13) {
  // Installed before the first call, so that a default-case message from any of the checks below
  // would be recorded.
  linktest::ThreadRecordingHandler messages;
  // 0x1E99 admits 0, 3, 4, 7, 9, 10, 11 and 12.
  std::vector<uint32_t> admitted;
  // Bit b of the mask stands for board type b.
  for (uint32_t b = 0; b < 14; ++b) {
    if (SPF::IsInBoardTypeMask(b, 0x1E99)) admitted.push_back(b);
  }
  EXPECT_EQ(admitted, (std::vector<uint32_t>{0, 3, 4, 7, 9, 10, 11, 12}));
  EXPECT_TRUE(SPF::IsInBoardTypeMask(13, 0x2000));
  // 255 is board "R" as well: masked like 1, without an error.
  EXPECT_TRUE(SPF::IsInBoardTypeMask(255, 0x0002));
  EXPECT_FALSE(SPF::IsInBoardTypeMask(255, 0x1E99));
  EXPECT_TRUE(messages.Entries().empty());
}

TEST(BoardType, TypeOutsideTheMaskReportsDefaultCaseAndAdmits) {
  linktest::ThreadRecordingHandler messages;
  // Type 14 has no mask bit. It is admitted even with an empty mask, and the report is the only
  // sign of it.
  EXPECT_TRUE(SPF::IsInBoardTypeMask(14, 0));
  const auto entries = messages.Entries();
  ASSERT_EQ(entries.size(), 1u);
  // Only the start of the text is compared, up to the line number, which would change with edits
  // to the source file.
  EXPECT_TRUE(
      entries[0].message.StartsWith(wxT("E99998 Software: Unexpected default case encountered, \nvalue=14 "
                                        "in file \n'spfdatatypes.cpp' \nat line ")))
      << entries[0].message;
}

TEST(BoardType, DefaultCaseOnAnotherThreadIsShownOnTheMainThread) {
  linktest::ThreadRecordingHandler messages;
  bool admitted = false;
  // The result comes back on the worker at once; only the message is deferred. Joining first makes
  // it valid to read `admitted` here, and the handler must still be empty until the events are
  // run.
  std::thread worker([&admitted] { admitted = SPF::IsInBoardTypeMask(200, 0); });
  worker.join();
  EXPECT_TRUE(admitted);
  EXPECT_TRUE(messages.Entries().empty()) << "nothing is shown on the worker";
  linktest::RunPostedEvents();
  const auto entries = messages.Entries();
  ASSERT_EQ(entries.size(), 1u);
  // The test body runs on the main thread, so its own id is the one expected.
  EXPECT_EQ(entries[0].thread, std::this_thread::get_id());
  EXPECT_NE(entries[0].message.Find(wxT("value=200")), wxNOT_FOUND);
}

TEST(DefaultCase, TextIsTheApplicationsErrorText) {
  EXPECT_EQ(SPF::DefaultCaseText.GetType(), wxT("Error"));
  EXPECT_EQ(SPF::DefaultCaseText.GetDomain(), wxT("Application"));
  EXPECT_EQ(SPF::DefaultCaseText.GetKey(), wxT("SW.DefaultCase"));
}

}  // namespace
