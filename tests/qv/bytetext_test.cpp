/*
 * Checks helpers for NUL-terminated byte strings: bounded copying and appending, trimming in
 * place, scanning items separated by bars, splitting key and value, matching words and converting
 * hexadecimal. The scanning functions return positions in the caller's text, so one call's result
 * feeds the next, as CopyItem and SkipPastSeparator do. Writers take a capacity that includes the
 * terminator and report whether the whole text fitted. Null pointers are passed throughout, since
 * most helpers give them a defined result.
 */
#include "qv/text/bytetext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ByteText, LengthAndEmptinessAcceptMissingTexts) {
  EXPECT_EQ(qv::TextLength(nullptr), 0u);
  EXPECT_EQ(qv::TextLength("abc"), 3u);
  EXPECT_TRUE(qv::IsEmptyText(nullptr));
  EXPECT_TRUE(qv::IsEmptyText(""));
  EXPECT_FALSE(qv::IsEmptyText(" "));
  EXPECT_TRUE(qv::IsSpaceAt("\tx"));
  EXPECT_FALSE(qv::IsSpaceAt(""));
  EXPECT_FALSE(qv::IsSpaceAt(nullptr));
  EXPECT_TRUE(qv::ContainsChar("a|b", '|'));
  EXPECT_FALSE(qv::ContainsChar(nullptr, '|'));
  // strchr would find the terminator here; this function does not count it as part of the text.
  EXPECT_FALSE(qv::ContainsChar("ab", 0));
  EXPECT_TRUE(qv::IsDigitAt("7x"));
  EXPECT_FALSE(qv::IsDigitAt(nullptr));
}

TEST(ByteText, CopyingCutsToTheCapacityAndSaysSo) {
  char buffer[8];
  // The capacity includes the NUL: "abcdef" needs 7, and with 4 just "abc" is kept. A cut copy is
  // still terminated, and a null text counts as a complete copy of nothing.
  struct Case {
    uint32_t capacity;
    const char* text;
    bool whole;
    std::string copied;
  } cases[] = {
      {4, "abcdef", false, "abc"},
      {7, "abcdef", true, "abcdef"},
      {6, "abcdef", false, "abcde"},
      {4, nullptr, true, ""},
      {1, "a", false, ""},
  };
  for (const auto& c : cases) {
    // The filler makes sure that a terminator found afterwards was written by the copy and not
    // left from the previous case.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(qv::CopyText(buffer, c.capacity, c.text), c.whole) << c.capacity;
    EXPECT_EQ(std::string(buffer), c.copied);
  }
  // Without a buffer only "nothing to copy" succeeds.
  EXPECT_TRUE(qv::CopyText(nullptr, 4, ""));
  EXPECT_FALSE(qv::CopyText(nullptr, 4, "a"));
  // With no room even for a NUL, copying zero characters succeeds and copying two fails.
  EXPECT_TRUE(qv::CopyChars(buffer, 0, "abc", 0));
  EXPECT_FALSE(qv::CopyChars(buffer, 0, "abc", 2));
  // n beyond the source's NUL never reads past it.
  const char shortText[] = "ab";
  EXPECT_TRUE(qv::CopyChars(buffer, 8, shortText, 100));
  EXPECT_STREQ(buffer, "ab");
}

TEST(ByteText, CopyRangeChecksItsEnds) {
  const char* text = "hello world";
  char buffer[16] = "old";
  EXPECT_TRUE(qv::CopyRange(buffer, 16, text + 6, text + 11));
  EXPECT_STREQ(buffer, "world");
  // An end before its beginning fails, yet the buffer is emptied, so no stale text stays behind.
  EXPECT_FALSE(qv::CopyRange(buffer, 16, text + 5, text + 2));
  EXPECT_STREQ(buffer, "");
  // Refilled so that the emptying by the next call can be seen. A null start is treated as an
  // empty range, not as an error.
  std::strcpy(buffer, "old");
  EXPECT_TRUE(qv::CopyRange(buffer, 16, nullptr, text));
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(qv::CopyRange(nullptr, 0, text, text));
  EXPECT_FALSE(qv::CopyRange(nullptr, 0, text, text + 1));
}

TEST(ByteText, AppendTextFillsTheRemainingCapacity) {
  char buffer[8] = "abc";
  EXPECT_TRUE(qv::AppendText(buffer, 8, "de"));
  EXPECT_STREQ(buffer, "abcde");
  // Five characters and the NUL leave room for two more of the eight, so "fg" is appended and the
  // loss is reported.
  EXPECT_FALSE(qv::AppendText(buffer, 8, "fghij"));
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_TRUE(qv::AppendText(buffer, 8, nullptr));  // a missing text empties the buffer
  EXPECT_STREQ(buffer, "");
  char full[4] = {'a', 'b', 'c', 'd'};  // no NUL within the capacity
  EXPECT_FALSE(qv::AppendText(full, 4, "x"));
  // Emptying needs no search for the old end, so it works even on a buffer without a terminator.
  EXPECT_TRUE(qv::AppendText(full, 4, nullptr));
  EXPECT_EQ(full[0], 0);
  EXPECT_TRUE(qv::AppendText(nullptr, 0, ""));
}

TEST(ByteText, TrimsWhiteSpace) {
  struct Case {
    const char* text;
    const char* right;
    const char* both;
  } cases[] = {
      {"  ab c \t\r\n", "  ab c", "ab c"},
      {" \t ", "", ""},
      {"", "", ""},
      {"x", "x", "x"},
  };
  for (const auto& c : cases) {
    char right[32], both[32];
    // Trimming changes the text in place, so the literals are first copied into writable arrays.
    std::strcpy(right, c.text);
    std::strcpy(both, c.text);
    qv::TrimRight(right);
    qv::Trim(both);
    EXPECT_STREQ(right, c.right);
    EXPECT_STREQ(both, c.both);
  }
  qv::Trim(nullptr);
  qv::TrimRight(nullptr);
}

TEST(ByteText, ScansItemsSeparatedByBars) {
  const char* program = "  push 1   | add";
  char item[qv::kItemBufferSize];
  // CopyItem skips leading blanks, copies up to the bar or the end, drops trailing blanks and
  // returns where it stopped. The inner blank of "push 1" stays.
  const char* at = qv::CopyItem(item, program);
  ASSERT_NE(at, nullptr);
  EXPECT_STREQ(item, "push 1");
  EXPECT_EQ(*at, '|');
  // With a second argument of 1 the position itself must hold the bar, so "x|" fails below. With 0
  // the text "x" passes, but null is still refused.
  EXPECT_TRUE(qv::IsAtSeparator(at, 1));
  // Just the bar is passed; the blank behind it is left for the next CopyItem to skip.
  const char* next = qv::SkipPastSeparator(at);
  EXPECT_STREQ(next, " add");
  at = qv::CopyItem(item, next);
  EXPECT_STREQ(item, "add");
  EXPECT_EQ(*at, 0);
  EXPECT_EQ(qv::SkipPastSeparator(at), at);  // the end stays

  at = qv::CopyItem(item, "|x");  // an item that begins at the bar is empty
  EXPECT_STREQ(item, "");
  EXPECT_EQ(*at, '|');
  // Without a bar the search runs to the end of the text instead of staying put.
  EXPECT_STREQ(qv::SkipPastSeparator("abc"), "");
  EXPECT_STREQ(qv::SkipToItem(" \t|x"), "|x");
  EXPECT_FALSE(qv::IsAtSeparator("x|", 1));
  EXPECT_TRUE(qv::IsAtSeparator("x", 0));
  EXPECT_FALSE(qv::IsAtSeparator(nullptr, 0));

  const std::string tooLong(300, 'a');
  EXPECT_EQ(qv::CopyItem(item, tooLong.c_str()), nullptr);
  const std::string fits(255, 'a');
  // The limit applies to the trimmed item: 255 characters fit, and the two blanks before the bar
  // do not count against it.
  EXPECT_NE(qv::CopyItem(item, (fits + "  |").c_str()), nullptr);
  EXPECT_EQ(std::strlen(item), 255u);
  EXPECT_EQ(qv::CopyItem(nullptr, "a"), nullptr);
  EXPECT_EQ(qv::CopyItem(item, nullptr), nullptr);
}

TEST(ByteText, SkipsOneLineEnd) {
  // A CR and an LF in either order form one line end. Two equal characters are two line ends, so
  // "\n\n" advances by just 1.
  struct Case {
    const char* text;
    size_t skipped;
  } cases[] = {{"\r\nx", 2}, {"\n\rx", 2}, {"\rx", 1}, {"\nx", 1}, {"\n\nx", 1}, {"x", 0}, {"", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(qv::SkipLineEnd(c.text) - c.text, static_cast<ptrdiff_t>(c.skipped));
  }
  EXPECT_EQ(qv::SkipLineEnd(nullptr), nullptr);
}

TEST(ByteText, SplitsKeyAndValue) {
  // The result is 2 for key and value, 1 for a key without separator, 0 for blank or null text and
  // -1 for a part that does not fit. With capacity 8 a part may have seven characters. A key that
  // is too long empties both outputs, while a value that is too long leaves the key in place.
  struct Case {
    const char* text;
    int result;
    const char* key;
    const char* value;
  } cases[] = {
      {" name = motor 1 ", 2, "name", "motor 1"},
      {"name=", 2, "name", ""},
      {"name", 1, "name", ""},
      {" \t ", 0, "", ""},
      {nullptr, 0, "", ""},
      {"averyverylongkey=1", -1, "", ""},
      {"k=averyverylongvalue", -1, "k", ""},
  };
  for (const auto& c : cases) {
    // Left uninitialised on purpose of the check: each outcome, failures included, has to
    // terminate both outputs.
    char key[8], value[8];
    EXPECT_EQ(qv::SplitKeyValue(c.text, '=', key, 8, value, 8), c.result) << c.text;
    EXPECT_STREQ(key, c.key);
    EXPECT_STREQ(value, c.value);
  }
  char key[8];
  EXPECT_EQ(qv::SplitKeyValue("a=b", '=', key, 8, nullptr, 8), -1);
}

TEST(ByteText, MatchesWordsIgnoringCase) {
  EXPECT_TRUE(qv::StartsWithNoCase("SPLINE 1", "spline", 6));
  // A length of 0 matches whatever the texts are, but a null text fails even then.
  EXPECT_TRUE(qv::StartsWithNoCase("abc", "xyz", 0));
  EXPECT_FALSE(qv::StartsWithNoCase(nullptr, "x", 0));
  EXPECT_FALSE(qv::StartsWithNoCase("ab", "abc", 3));
  const char* words[] = {"sin", nullptr, "SQRT", "sq"};
  const char* end = nullptr;
  // The search goes in list order and skips null entries. "sq" would match too, so a longer word
  // has to stand before its own prefix.
  EXPECT_EQ(qv::FindWordIndex("sqrt(2)", words, 4, &end), 2);
  EXPECT_STREQ(end, "(2)");
  EXPECT_EQ(qv::FindWordIndex("cos", words, 4, &end), -1);
  EXPECT_EQ(qv::FindWordIndex(nullptr, words, 4, &end), -1);
}

TEST(ByteText, ReadsHexadecimalDigits) {
  EXPECT_EQ(qv::HexDigitValue('a'), 10);
  EXPECT_EQ(qv::HexDigitValue('F'), 15);
  EXPECT_EQ(qv::HexDigitValue('g'), 255);
  EXPECT_TRUE(qv::IsHexDigitAt("c"));
  EXPECT_FALSE(qv::IsHexDigitAt(nullptr));
  EXPECT_TRUE(qv::IsHexText("09afAF"));
  EXPECT_FALSE(qv::IsHexText("09x"));
  EXPECT_FALSE(qv::IsHexText(""));
  // The second argument limits the digits read: four of the six give 0x1A2B. A non-hex character
  // ends the number earlier.
  EXPECT_EQ(qv::HexToUInt("1A2B3C", 4), 0x1A2Bu);
  EXPECT_EQ(qv::HexToUInt("1Az", 8), 0x1Au);
  EXPECT_EQ(qv::HexToUInt(nullptr, 8), 0u);
  // Preset to a wrong number so that the 0 written for a null text below can be recognised.
  uint32_t used = 99;
  EXPECT_EQ(qv::HexTextValue("ff10;", &used), 0xFF10u);
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(qv::HexTextValue(nullptr, &used), 0u);
  EXPECT_EQ(used, 0u);

  // At most two digits are taken. The used count tells a failed read of "x" from a genuine zero
  // byte.
  struct Case {
    const char* text;
    uint8_t value;
    uint32_t used;
  } bytes[] = {{"7", 7, 1}, {"7G", 7, 1}, {"7F", 127, 2}, {"7F3", 127, 2}, {"x", 0, 0}};
  for (const auto& c : bytes) {
    EXPECT_EQ(qv::HexToByte(c.text, &used), c.value) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
}

TEST(ByteText, ConvertsHexTextToBytesWithinTheCapacity) {
  // Success returns the byte count plus 1, so that 0 can mean failure and empty text gives 1. The
  // capacity must be larger than the byte count: "AB01" makes two bytes and needs 3.
  struct Case {
    const char* text;
    uint32_t capacity;
    uint32_t result;
  } cases[] = {
      {"ABC", 8, 0},    // odd number of digits
      {"AB01", 2, 0},   // the bytes reach the capacity
      {"AB01", 3, 3},   // two bytes plus 1
      {"AB01;xx", 8, 3},
      {"", 8, 1},
      {"AB", 0, 0},
  };
  for (const auto& c : cases) {
    uint8_t out[8] = {};
    EXPECT_EQ(qv::HexToBytes(out, c.capacity, c.text), c.result) << c.text << " " << c.capacity;
  }
  // The last byte lies outside the stated capacity of 3 and acts as a guard against writing too
  // far.
  uint8_t out[4] = {0, 0, 0, 0x55};
  ASSERT_EQ(qv::HexToBytes(out, 3, "AB01"), 3u);
  EXPECT_EQ(out[0], 0xAB);
  EXPECT_EQ(out[1], 0x01);
  ASSERT_EQ(qv::HexToBytes(out, 3, "AB01CD"), 0u);
  EXPECT_EQ(out[3], 0x55);  // nothing beyond the capacity
  EXPECT_EQ(qv::HexToBytes(nullptr, 3, "AB"), 0u);
}

TEST(ByteText, WritesHexadecimalBytes) {
  EXPECT_EQ(qv::HexDigitChar(11), 'B');
  // The low four bits alone choose the digit: 0x1F gives the one for 15.
  EXPECT_EQ(qv::HexDigitChar(0x1F), 'F');
  char two[2];
  EXPECT_TRUE(qv::ByteToHex(two, 2, 0x3C));
  // ByteToHex writes two characters without a NUL, so the string needs an explicit length.
  EXPECT_EQ(std::string(two, 2), "3C");
  EXPECT_FALSE(qv::ByteToHex(two, 1, 0x3C));
  const uint8_t bytes[] = {0x01, 0xAB};
  char text[5] = "xxxx";
  // Two bytes need 2 * 2 + 1 = 5 characters; a smaller capacity fails before anything is written.
  EXPECT_FALSE(qv::BytesToHex(text, 4, bytes, 2));
  EXPECT_STREQ(text, "xxxx");
  EXPECT_TRUE(qv::BytesToHex(text, 5, bytes, 2));
  EXPECT_STREQ(text, "01AB");
  EXPECT_FALSE(qv::BytesToHex(text, 5, nullptr, 2));
}

}  // namespace
