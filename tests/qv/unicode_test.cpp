/*
 * Checks conversions of wide text to and from UTF-16, UTF-8 and Latin-1 bytes, with round trips
 * for valid text and exact replacement characters for malformed input. The tests share no state,
 * so they run in any order.
 */
#include "qv/text/unicode.h"

#include <gtest/gtest.h>

namespace {

using std::string_literals::operator""s;

TEST(Unicode, Utf16LERoundTripsAllPlanes) {
  const std::wstring text = L"A\u00e4\u20ac\U0001F600z";
  const std::string bytes = qv::ToUtf16LE(text);
  // A, ä, €, then the surrogate pair D83D DE00, then z.
  EXPECT_EQ(bytes, "A\0\xE4\0\xAC\x20\x3D\xD8\x00\xDE" "z\0"s);
  EXPECT_EQ(qv::FromUtf16LE(bytes.data(), bytes.size()), text);
}

TEST(Unicode, Utf16DecodingReplacesUnpairedSurrogatesAndIgnoresAnOddByte) {
  const std::string bytes = "\x00\xD8" "a\0" "\x00\xDC" "b"s;  // lone high, 'a', lone low, odd byte
  EXPECT_EQ(qv::FromUtf16LE(bytes.data(), bytes.size()), L"\uFFFDa\uFFFD");
  // D83D and DE00 combine as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  const std::string be = "\0A\xD8\x3D\xDE\x00"s;
  EXPECT_EQ(qv::FromUtf16BE(be.data(), be.size()), L"A\U0001F600");
}

TEST(Unicode, Utf8RoundTripAndInvalidInput) {
  const std::wstring text = L"\u00e4\u0800\U0010FFFF";
  EXPECT_EQ(qv::FromUtf8(qv::ToUtf8(text)), text);
  EXPECT_TRUE(qv::IsValidUtf8(qv::ToUtf8(text)));
  struct Case {
    std::string bytes;
    std::wstring decoded;
  } cases[] = {
      {"\xC0\xAF", L"\uFFFD\uFFFD"},          // overlong '/'
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"a\xE2\x82", L"a\uFFFD\uFFFD"},          // truncated sequence
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  // Each undecodable byte gives its own U+FFFD: the cut-off E2 82 yields two, not one for the
  // sequence.
  for (const auto& c : cases) {
    EXPECT_FALSE(qv::IsValidUtf8(c.bytes));
    EXPECT_EQ(qv::FromUtf8(c.bytes), c.decoded);
  }
}

TEST(Unicode, Latin1KeepsEveryByteAndMarksWhatItCannotHold) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(qv::ToLatin1(qv::FromLatin1(all)), all);
  // The literal is split because "\xB0C" would be read as one hex escape.
  EXPECT_EQ(qv::ToLatin1(L"\u00b0C \u20ac"), "\xB0" "C ?");
}

}  // namespace
