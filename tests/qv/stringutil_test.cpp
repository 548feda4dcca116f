/*
 * Pins down the edge behaviour of the wide string helpers: positions at and past the end, counts
 * that reach too far, null sources, empty patterns and ties. Functions with many such cases are
 * driven by tables whose rows hold a start text, an edit as a lambda and the expected result; the
 * loop below each table applies the row to a fresh copy. Single checks cover the rest. The last
 * tests depend on the C locale of the calling thread, and one of them runs several threads on
 * different locales at once.
 */
#include "qv/text/stringutil.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/commalocale.h"

namespace {

using qv::kNoIndex;

// Runs one in-place edit on a copy and returns the result.
std::wstring Edited(std::wstring text, const std::function<void(std::wstring&)>& edit) {
  edit(text);
  return text;
}

TEST(StringUtil, ComparesAtAPosition) {
  const std::wstring text = L"Hello World";
  // The whole rest of the text takes part, and the result is -1, 0 or 1: 'd' sorts after 'c' and
  // gives 1, 'W' before 'Z' gives -1.
  EXPECT_EQ(qv::CompareAt(text, 6, L"World"), 0);
  EXPECT_EQ(qv::CompareAt(text, 6, L"Worlc"), 1);
  EXPECT_EQ(qv::CompareAt(text, 6, L"Zzz"), -1);
  EXPECT_EQ(qv::CompareAt(text, 12, L""), -1);  // beyond the length
  EXPECT_EQ(qv::CompareAt(text, 11, L""), 0);   // at the end: the empty rest
  // The N forms look at no more than the given number of characters, so "Hel" agrees at 3 and 'l'
  // against 'p' differs at 4.
  EXPECT_TRUE(qv::EqualsAtN(text, 0, L"Help", 3));
  EXPECT_FALSE(qv::EqualsAtN(text, 0, L"Help", 4));
  EXPECT_TRUE(qv::EqualsNoCaseAt(text, 6, L"wORLD"));
  EXPECT_TRUE(qv::EqualsNoCase(L"ABC", L"abc"));
  EXPECT_LT(qv::CompareNoCase(L"abc", L"ABD"), 0);
  EXPECT_TRUE(qv::EqualsNoCaseAtN(text, 0, L"HELP", 3));
  // Unlike CompareAt, a match may be followed by more text: "rld" is left over here.
  EXPECT_TRUE(qv::ContainsAt(text, 4, L"o W"));
  EXPECT_FALSE(qv::ContainsAt(text, 9, L"ldx"));  // runs past the end
  EXPECT_TRUE(qv::ContainsNoCaseAt(text, 4, L"O w"));
}

TEST(StringUtil, PrefixesSuffixesAndPieces) {
  EXPECT_TRUE(qv::StartsWith(L"file.txt", L"file"));
  EXPECT_FALSE(qv::StartsWith(L"file.txt", L"File"));
  EXPECT_TRUE(qv::StartsWithNoCase(L"file.txt", L"FILE"));
  EXPECT_TRUE(qv::EndsWith(L"file.txt", L".txt"));
  EXPECT_TRUE(qv::EndsWithNoCase(L"file.txt", L".TXT"));
  EXPECT_FALSE(qv::EndsWith(L"txt", L".txt"));  // suffix longer than the text
  // Each side is first clipped to its own text, and then both the lengths and the characters have
  // to agree.
  EXPECT_TRUE(qv::SubstringsEqual(L"abcdef", 2, L"xcd", 1, 2));
  EXPECT_FALSE(qv::SubstringsEqual(L"abcdef", 4, L"xefg", 1, 3));  // "ef" against "efg"
  EXPECT_TRUE(qv::SubstringsEqual(L"abcdef", 4, L"xef", 1, 5));   // both clip to "ef"
  EXPECT_FALSE(qv::SubstringsEqual(L"abc", 4, L"abc", 0, 1));     // position beyond the text
  EXPECT_TRUE(qv::SubstringsEqualNoCase(L"abCD", 2, L"cd", 0, 2));
}

TEST(StringUtil, FindsInListsAndLongestPrefixes) {
  const wchar_t* list[] = {L"red", nullptr, L"Green", L"green"};
  // Null entries are passed over and case is ignored. The first match wins, so the answer is 2 for
  // "Green" and not 3 for "green".
  EXPECT_EQ(qv::FindInList(L"GREEN", list, 4), 2u);
  EXPECT_EQ(qv::FindInList(L"blue", list, 4), kNoIndex);
  EXPECT_EQ(qv::FindInList(L"red", nullptr, 4), kNoIndex);
  EXPECT_EQ(qv::FindInList(L"red", list, 0), kNoIndex);
  const std::vector<std::wstring> prefixes = {L"G", L"GO", L"GOTO", L"GOSUB", L"goto"};
  // "G", "GO" and "GOTO" all fit, and the longest gives index 2. With case ignored, "goto" at
  // index 4 is just as long.
  EXPECT_EQ(qv::FindLongestPrefix(L"GOTO 10", prefixes), 2u);
  EXPECT_EQ(qv::FindLongestPrefixNoCase(L"GOTO 10", prefixes), 4u);  // later wins the tie
  EXPECT_EQ(qv::FindLongestPrefix(L"X", prefixes), kNoIndex);
}

// The result is the zero-based index of the alternative, and the position moves on by the length
// of the match. From 5 in "GOTO 10", "10" beats both "1" entries and leaves the position at 7. An
// empty alternatives text matches nothing, although an empty entry between two separators does
// match.
TEST(StringUtil, MatchAlternativeTakesTheLongestAndAdvances) {
  struct Case {
    std::wstring text;
    uint32_t start;
    std::wstring alternatives;
    uint32_t result;
    uint32_t position;
  } cases[] = {
      {L"GOTO 10", 0, L"GO|GOTO|G", 1, 4},
      {L"GOTO 10", 0, L"X|Y", kNoIndex, 0},
      {L"GOTO 10", 5, L"1|10|1", 1, 7},
      {L"ab", 0, L"x||y", 1, 0},          // an empty alternative matches with length 0
      {L"ab", 3, L"a", kNoIndex, 3},      // position beyond the text
      {L"ab", 0, L"", kNoIndex, 0},
      {L"ab", 0, L"a|ab|AB", 1, 2},
  };
  for (const auto& c : cases) {
    // The position is passed by reference, so each row needs its own variable. Without a match it
    // has to come back unchanged.
    uint32_t position = c.start;
    EXPECT_EQ(qv::MatchAlternative(c.text, position, c.alternatives, L'|'), c.result)
        << c.alternatives;
    EXPECT_EQ(position, c.position) << c.alternatives;
  }
  uint32_t position = 0;
  EXPECT_EQ(qv::MatchAlternativeNoCase(L"goto", position, L"GO|GOTO", L'|'), 1u);
  EXPECT_EQ(position, 4u);
}

TEST(StringUtil, CharacterTestsAtAPosition) {
  // Indexes used below: a 0, Z 1, 5 2, space 3, underscore 4, tab 5, dot 6, the accented letter 7,
  // the control character 8. The length is 9.
  const std::wstring text = L"aZ5 _\t.\u00e9\x01";
  EXPECT_TRUE(qv::IsAlphaAt(text, 0));
  EXPECT_TRUE(qv::IsUpperAt(text, 1));
  EXPECT_TRUE(qv::IsLowerAt(text, 0));
  EXPECT_TRUE(qv::IsAlnumAt(text, 2));
  EXPECT_TRUE(qv::IsSpaceAt(text, 3));
  EXPECT_TRUE(qv::IsBlankAt(text, 3));
  EXPECT_TRUE(qv::IsBlankAt(text, 5));
  EXPECT_TRUE(qv::IsPunctAt(text, 6));
  EXPECT_TRUE(qv::IsGraphAt(text, 6));
  EXPECT_TRUE(qv::IsPrintAt(text, 3));
  EXPECT_TRUE(qv::IsControlAt(text, 8));
  EXPECT_TRUE(qv::IsAsciiAt(text, 6));
  EXPECT_FALSE(qv::IsAsciiAt(text, 7));
  // The last argument asks for the first character of an identifier, where a digit is refused;
  // with false the same digit is accepted.
  EXPECT_TRUE(qv::IsIdentifierCharAt(text, 4, true));
  EXPECT_FALSE(qv::IsIdentifierCharAt(text, 2, true));
  EXPECT_TRUE(qv::IsIdentifierCharAt(text, 2, false));
  EXPECT_FALSE(qv::IsIdentifierCharAt(text, 7, false));  // not an ASCII letter
  EXPECT_TRUE(qv::IsOneOfAt(text, 6, L",."));
  EXPECT_TRUE(qv::IsInRangeAt(text, 2, L'0', L'9'));
  EXPECT_FALSE(qv::IsInRangeAt(text, 0, L'0', L'9'));
  // Every test is false beyond the end.
  for (auto test : {qv::IsAlphaAt, qv::IsSpaceAt, qv::IsAsciiAt, qv::IsBlankAt, qv::IsPrintAt}) {
    EXPECT_FALSE(test(text, 9));
  }
  // A position may equal the length, so 9 is valid here although there is no character at it; 10
  // is not.
  EXPECT_TRUE(qv::IsValidPos(text, 9));
  EXPECT_FALSE(qv::IsValidPos(text, 10));
}

TEST(StringUtil, DigitsInABase) {
  struct Case {
    wchar_t c;
    uint32_t base;
    uint8_t value;  // 99: the default
  } cases[] = {
      {L'7', 8, 7}, {L'8', 8, 99}, {L'f', 16, 15}, {L'F', 16, 15}, {L'z', 36, 35},
      {L'z', 37, 99}, {L'1', 1, 99}, {L'-', 10, 99}, {L'g', 16, 99},
  };
  for (const auto& c : cases) {
    const std::wstring text(1, c.c);
    // 99 works as a default because the largest digit value is 35, for 'z' in base 36. Letters
    // count in either case, and bases 1 and 37 give the default.
    EXPECT_EQ(qv::DigitValueAt(text, 0, c.base, 99), c.value) << c.c << " base " << c.base;
    // Above base 36 the two functions differ: 'z' is still a digit for IsDigitInBaseAt in base 40,
    // while DigitValueAt gives the default in base 37. Only smaller bases can be compared this
    // way.
    if (c.base <= 36) {
      EXPECT_EQ(qv::IsDigitInBaseAt(text, 0, c.base), c.value != 99) << c.c;
    }
  }
  EXPECT_TRUE(qv::IsDigitInBaseAt(L"z", 0, 40));
  EXPECT_EQ(qv::DigitValueAt(L"7", 1, 10, 99), 99);
}

TEST(StringUtil, CountsAndFindsInRanges) {
  // Matches do not overlap: "aaaa" holds "aa" at 0 and 2, which makes two and not three. The last
  // two arguments are start and count, and kNoIndex as the count reaches to the end.
  EXPECT_EQ(qv::CountOccurrences(L"aaaa", L"aa", 0, kNoIndex), 2u);
  EXPECT_EQ(qv::CountOccurrences(L"aaaa", L"aa", 1, 1), 0u);  // range shorter than the pattern
  EXPECT_EQ(qv::CountOccurrences(L"aaaa", L"aa", 1, 3), 1u);
  EXPECT_EQ(qv::CountOccurrences(L"aaaa", L"", 0, 4), 0u);
  EXPECT_EQ(qv::CountOccurrences(L"aaaa", L"a", 4, 4), 0u);
  EXPECT_EQ(qv::CountOccurrencesNoCase(L"AbaB", L"ab", 0, kNoIndex), 2u);

  // The range covers indexes 3 to 5, and the result counts from the start of the text, not of the
  // range. With a count of 2 the 'c' at 5 is outside.
  EXPECT_EQ(qv::FindCharInRange(L"abcabc", L'c', 3, 3), 5u);
  EXPECT_EQ(qv::FindCharInRange(L"abcabc", L'c', 3, 2), kNoIndex);
  EXPECT_TRUE(qv::ContainsCharInRange(L"abc", L'a', 0, kNoIndex));
  // The order of the wanted characters does not matter. Starting at 1 leaves out the only 'a', so
  // the next check fails to find it.
  EXPECT_TRUE(qv::ContainsAllChars(L"abcdef", L"fa", 0, kNoIndex));
  EXPECT_FALSE(qv::ContainsAllChars(L"abcdef", L"fa", 1, kNoIndex));
  // An empty set asks for nothing and so is contained even in an empty range, while
  // HasAnyOfInRange below finds nothing for an empty set.
  EXPECT_TRUE(qv::ContainsAllChars(L"abc", L"", 0, 0));
  EXPECT_TRUE(qv::HasAnyOfInRange(L"abc;d", L";,", 1, 3));
  EXPECT_FALSE(qv::HasAnyOfInRange(L"abc;d", L";,", 1, 2));
  EXPECT_FALSE(qv::HasAnyOfInRange(L"abc;d", L"", 0, kNoIndex));
  EXPECT_TRUE(qv::HasOnlyOfInRange(L"1234x", L"0123456789", 0, 4));
  EXPECT_FALSE(qv::HasOnlyOfInRange(L"1234x", L"0123456789", 0, 5));
}

TEST(StringUtil, NearestCharacterPrefersTheLaterOnATie) {
  // The dots at 1 and 3 are both one step from 2, so the later one is taken. In "a.bbb." the dot
  // at 1 is one step away and the one at 5 three, so distance decides.
  EXPECT_EQ(qv::FindNearestOf(L"a.b.c", 2, L"."), 3u);
  EXPECT_EQ(qv::FindNearestOf(L"a.b.c", 1, L"."), 1u);
  EXPECT_EQ(qv::FindNearestOf(L"a.bbb.", 2, L"."), 1u);
  EXPECT_EQ(qv::FindNearestOf(L"a.b", 10, L"."), 1u);  // from beyond the end
  EXPECT_EQ(qv::FindNearestOf(L"abc", 1, L"."), kNoIndex);
  EXPECT_EQ(qv::FindNearestNotOf(L"..x..", 1, L"."), 2u);
  EXPECT_EQ(qv::FindNearestNotOf(L"x...y", 2, L"."), 4u);
}

TEST(StringUtil, IndexHelpers) {
  // From 1 to the end there are five characters, at 1 to 5, and the middle one is at 3. A start
  // equal to the length leaves no middle.
  EXPECT_EQ(qv::MiddleIndex(L"abcdef", 1), 3u);
  EXPECT_EQ(qv::MiddleIndex(L"abc", 3), kNoIndex);
  EXPECT_EQ(qv::RemainingLength(L"abc", 1), 2u);
  EXPECT_EQ(qv::RemainingLength(L"abc", 5), 0u);
  // The distance is taken off the length: 3 - 3 is the first character, and 4 would lie before the
  // text.
  EXPECT_EQ(qv::IndexFromEnd(L"abc", 3), 0u);
  EXPECT_EQ(qv::IndexFromEnd(L"abc", 4), kNoIndex);
  EXPECT_EQ(qv::LastIndex(L"abc"), 2u);
  EXPECT_EQ(qv::LastIndex(L""), kNoIndex);
  EXPECT_EQ(qv::ClampedEnd(5, kNoIndex, 10), 10u);  // saturates instead of wrapping
  EXPECT_EQ(qv::ClampedEnd(2, 3, 10), 5u);
  EXPECT_EQ(qv::AbsDifference(3, 10), 7u);
}

TEST(StringUtil, AccessesSingleCharacters) {
  std::wstring text = L"abc";
  EXPECT_EQ(qv::CharAt(text, 1, L'?'), L'b');
  EXPECT_EQ(qv::CharAt(text, 3, L'?'), L'?');
  EXPECT_TRUE(qv::SetCharAt(text, 0, L'x'));
  // Index 3 equals the length, so nothing is stored and the text does not grow.
  EXPECT_FALSE(qv::SetCharAt(text, 3, L'x'));
  qv::PutCharAt(text, 1, static_cast<wchar_t>(0xFFFF));  // not stored
  qv::PutCharAt(text, 2, L'z');
  EXPECT_EQ(text, L"xbz");
  EXPECT_EQ(qv::FirstChar(L"", L'd'), L'd');
  EXPECT_EQ(qv::LastChar(L""), 0);
  qv::PushFront(text, L'<');
  qv::PushBack(text, L'>');
  EXPECT_EQ(text, L"<xbz>");
  EXPECT_EQ(qv::PopFront(text), L'<');
  EXPECT_EQ(qv::PopBack(text), L'>');
  EXPECT_EQ(text, L"xbz");
  std::wstring empty;
  // An empty text gives the character 0, so a caller that can meet stored zero characters has to
  // test for empty first.
  EXPECT_EQ(qv::PopFront(empty), 0);
  EXPECT_EQ(qv::PopBack(empty), 0);
}

TEST(StringUtil, ExtractsPieces) {
  EXPECT_EQ(qv::Mid(L"abcdef", 2, 3), L"cde");
  EXPECT_EQ(qv::Substring(L"abcdef", 4, 10), L"ef");
  // A start past the end gives an empty text, where std::wstring::substr would throw.
  EXPECT_EQ(qv::Mid(L"abc", 4, 1), L"");
  EXPECT_EQ(qv::Right(L"abcdef", 2), L"ef");
  EXPECT_EQ(qv::Right(L"abc", 5), L"abc");

  std::wstring text = L"abcdef";
  // The take functions remove what they return: "ab" leaves "cdef", then "ef" leaves "cd". A count
  // that is too large takes all that is left.
  EXPECT_EQ(qv::TakeLeft(text, 2), L"ab");
  EXPECT_EQ(qv::TakeRight(text, 2), L"ef");
  EXPECT_EQ(text, L"cd");
  EXPECT_EQ(qv::TakeRight(text, 9), L"cd");
  EXPECT_EQ(text, L"");

  std::wstring head = L"key=value", tail = L"old";
  // The character at the split position goes to the tail, whose earlier content is replaced.
  // Splitting again at the end of the head therefore clears the tail.
  qv::SplitAt(head, 3, tail);
  EXPECT_EQ(head, L"key");
  EXPECT_EQ(tail, L"=value");
  qv::SplitAt(head, 3, tail);
  EXPECT_EQ(head, L"key");
  EXPECT_EQ(tail, L"");

  EXPECT_EQ(Edited(L"abcdef", [](auto& t) { qv::KeepMid(t, 1, 2); }), L"bc");
  EXPECT_EQ(Edited(L"abcdef", [](auto& t) { qv::KeepMid(t, 1, 0); }), L"");
  EXPECT_EQ(Edited(L"abcdef", [](auto& t) { qv::KeepMid(t, 6, 1); }), L"");
  std::wstring exchanged = L"abcdef";
  // Returns the text as it was and keeps only the chosen piece; the count of 5 is clipped to the
  // two characters from index 4.
  EXPECT_EQ(qv::ExchangeMid(exchanged, 4, 5), L"abcdef");
  EXPECT_EQ(exchanged, L"ef");
}

TEST(StringUtil, CopyToBufferBoundsAndTerminates) {
  wchar_t buffer[8];
  // The arguments after the buffer are its size, the start and the count. The result includes the
  // closing zero, so a size of 3 holds "uv" and gives 3.
  EXPECT_EQ(qv::CopyToBuffer(L"uvwxyz", buffer, 3, 0, 10), 3u);
  EXPECT_EQ(std::wstring(buffer), L"uv");
  EXPECT_EQ(qv::CopyToBuffer(L"uvwxyz", buffer, 8, 2, 2), 3u);
  EXPECT_EQ(std::wstring(buffer), L"wx");
  // A start at the end of the text still writes the closing zero, and that alone gives 1.
  EXPECT_EQ(qv::CopyToBuffer(L"uvwxyz", buffer, 8, 6, 2), 1u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(qv::CopyToBuffer(L"uvwxyz", nullptr, 8, 0, 2), 0u);
  // The mark shows that a size of 0 writes nothing at all, not even a closing zero.
  buffer[0] = L'!';
  EXPECT_EQ(qv::CopyToBuffer(L"uvwxyz", buffer, 0, 0, 2), 0u);
  EXPECT_EQ(buffer[0], L'!');
}

TEST(StringUtil, AppendsAndPrependsPieces) {
  // std::function gives the generic lambdas one type, so a single table can hold calls with
  // different parameters. The C forms take a plain pointer, and a null one adds nothing.
  struct Case {
    std::wstring start;
    std::function<void(std::wstring&)> edit;
    std::wstring result;
  } cases[] = {
      {L"ab", [](auto& t) { qv::AppendSub(t, L"xyz", 1, 5); }, L"abyz"},
      {L"ab", [](auto& t) { qv::AppendSub(t, L"xyz", 3, 5); }, L"ab"},
      {L"ab", [](auto& t) { qv::AppendSubC(t, L"xyz", 0, 2); }, L"abxy"},
      {L"ab", [](auto& t) { qv::AppendSubC(t, nullptr, 0, 2); }, L"ab"},
      {L"ab", [](auto& t) { qv::AppendSubC(t, L"xyz", 1, 0); }, L"ab"},
      {L"ab", [](auto& t) { qv::AppendSubC(t, L"xyz", 2, 9); }, L"abz"},
      {L"ab", [](auto& t) { qv::AppendRepeated(t, L'-', 3); }, L"ab---"},
      {L"ab", [](auto& t) { qv::PrependSub(t, L"xyz", 0, 2); }, L"xyab"},
      {L"ab", [](auto& t) { qv::PrependSubC(t, L"xyz", 1, 9); }, L"yzab"},
      {L"ab", [](auto& t) { qv::InsertRepeated(t, 1, L'.', 2); }, L"a..b"},
      {L"ab", [](auto& t) { qv::InsertRepeated(t, 3, L'.', 2); }, L"ab"},
      {L"ab", [](auto& t) { qv::PrependRepeated(t, L'0', 2); }, L"00ab"},
      {L"", [](auto& t) { qv::AppendSubIfNotEmpty(t, L"xyz", 0, 3); }, L""},
      {L"", [](auto& t) { qv::AppendSubCIfNotEmpty(t, L"xyz", 0, 3); }, L""},
      {L"", [](auto& t) { qv::AppendRepeatedIfNotEmpty(t, L'x', 3); }, L""},
      {L"", [](auto& t) { qv::PrependSubIfNotEmpty(t, L"xyz", 0, 3); }, L""},
      {L"", [](auto& t) { qv::PrependSubCIfNotEmpty(t, L"xyz", 0, 3); }, L""},
      {L"", [](auto& t) { qv::PrependRepeatedIfNotEmpty(t, L'x', 3); }, L""},
      {L"a", [](auto& t) { qv::AppendSubIfNotEmpty(t, L"xyz", 0, 3); }, L"axyz"},
      {L"a", [](auto& t) { qv::PrependRepeatedIfNotEmpty(t, L'x', 1); }, L"xa"},
  };
  // Counts are clipped to the source, and a start at its end adds nothing. InsertRepeated ignores
  // a position past the text, such as 3 in "ab". The IfNotEmpty forms leave an empty target empty
  // and otherwise behave like the plain ones.
  for (const auto& c : cases) EXPECT_EQ(Edited(c.start, c.edit), c.result) << c.result;
}

// Counts past the end are clipped, and a start at the end of the text changes nothing.
// ReplaceRange also leaves the text whole when the source start is at the end of the source,
// whereas ReplaceRangeC with a null source or a count of 0 still removes the range: "abcdef"
// becomes "adef".
TEST(StringUtil, ErasesAndReplacesRanges) {
  struct Case {
    std::wstring start;
    std::function<void(std::wstring&)> edit;
    std::wstring result;
  } cases[] = {
      {L"abcdef", [](auto& t) { qv::EraseFront(t, 2); }, L"cdef"},
      {L"abcdef", [](auto& t) { qv::EraseFront(t, 9); }, L""},
      {L"abcdef", [](auto& t) { qv::EraseBack(t, 2); }, L"abcd"},
      {L"abcdef", [](auto& t) { qv::EraseBack(t, 9); }, L""},
      {L"abcdef", [](auto& t) { qv::EraseBack(t, 0); }, L"abcdef"},
      {L"abcdef", [](auto& t) { qv::EraseRange(t, 1, 2); }, L"adef"},
      {L"abcdef", [](auto& t) { qv::EraseRange(t, 6, 2); }, L"abcdef"},
      {L"abcdef", [](auto& t) { qv::ReplaceRange(t, 1, 2, L"XYZ", 1, 5); }, L"aYZdef"},
      {L"abcdef", [](auto& t) { qv::ReplaceRange(t, 4, 9, L"XYZ", 0, 1); }, L"abcdX"},
      {L"abcdef", [](auto& t) { qv::ReplaceRange(t, 6, 1, L"XYZ", 0, 1); }, L"abcdef"},
      {L"abcdef", [](auto& t) { qv::ReplaceRange(t, 0, 1, L"XYZ", 3, 1); }, L"abcdef"},
      {L"abcdef", [](auto& t) { qv::ReplaceRangeC(t, 1, 2, L"XYZ", 2, 5); }, L"aZdef"},
      {L"abcdef", [](auto& t) { qv::ReplaceRangeC(t, 1, 2, nullptr, 0, 5); }, L"adef"},
      {L"abcdef", [](auto& t) { qv::ReplaceRangeC(t, 1, 2, L"XYZ", 0, 0); }, L"adef"},
      {L"abcdef", [](auto& t) { qv::FillRange(t, 2, 1, L'*', 3); }, L"ab***def"},
      {L"abcdef", [](auto& t) { qv::FillRange(t, 6, 1, L'*', 3); }, L"abcdef"},
      {L"abcabc", [](auto& t) { qv::ReplaceEvery(t, L"b", L"bb"); }, L"abbcabbc"},
      {L"abcabc", [](auto& t) { qv::ReplaceEvery(t, L"", L"x"); }, L"abcabc"},
      {L"aaaa", [](auto& t) { qv::ReplaceEvery(t, L"aa", L"a"); }, L"aa"},
  };
  // ReplaceEvery goes on behind what it has inserted: "aaaa" with "aa" to "a" ends as "aa", and
  // "b" to "bb" comes to an end. An empty search text changes nothing.
  for (const auto& c : cases) EXPECT_EQ(Edited(c.start, c.edit), c.result) << c.result;
  std::wstring text = L"abc";
  // The result tells whether the text became shorter, so the same call gives false the second
  // time.
  EXPECT_TRUE(qv::Truncate(text, 2));
  EXPECT_FALSE(qv::Truncate(text, 2));
  EXPECT_EQ(text, L"ab");
  std::wstring self = L"abc";
  // Source and target are the same string. The 'a' gives way to "bc" as it stood before the edit,
  // followed by the remaining "bc".
  qv::ReplaceRange(self, 0, 1, self, 1, 2);
  EXPECT_EQ(self, L"bcbc");
}

TEST(StringUtil, ReplaceAllStopsAtTheMaximum) {
  struct Case {
    std::wstring text, search, replacement;
    uint32_t maximum;
    bool noCase;
    std::wstring result;
    uint32_t count;
  } cases[] = {
      {L"aaaa", L"aa", L"b", 1, false, L"baa", 1},
      {L"aaaa", L"aa", L"b", 10, false, L"bb", 2},
      {L"aaaa", L"aa", L"b", 0, false, L"aaaa", 0},
      {L"a", L"aa", L"b", 10, false, L"a", 0},
      {L"xAbyab", L"ab", L"-", 10, true, L"x-y-", 2},
      {L"xAbyab", L"ab", L"-", 10, false, L"xAby-", 1},
      {L"abab", L"ab", L"abab", kNoIndex, false, L"abababab", 2},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    // The return value is the number of replacements, which stops at the maximum. In the last row
    // the replacement contains the search text twice, but inserted text is not searched again, so
    // the count is 2.
    const uint32_t n = c.noCase ? qv::ReplaceAllNoCase(text, c.search, c.replacement, c.maximum)
                                : qv::ReplaceAll(text, c.search, c.replacement, c.maximum);
    EXPECT_EQ(text, c.result) << c.text;
    EXPECT_EQ(n, c.count) << c.text;
  }
}

TEST(StringUtil, CaseTrimAndCharacterSets) {
  // The numbers after the text are a start and a count. CapitalizeWords treats the range start as
  // a word start, so "ab cd" from 1 becomes "aB Cd", while the 'n' after the digit in "2nd" stays
  // small.
  struct Case {
    std::wstring start;
    std::function<void(std::wstring&)> edit;
    std::wstring result;
  } cases[] = {
      {L"hELLO wORLD 2nd", [](auto& t) { qv::CapitalizeWords(t, 0, kNoIndex); },
       L"Hello World 2nd"},
      {L"ab cd", [](auto& t) { qv::CapitalizeWords(t, 1, kNoIndex); }, L"aB Cd"},
      {L"abcdef", [](auto& t) { qv::ToUpper(t, 2, 2); }, L"abCDef"},
      {L"ABCDEF", [](auto& t) { qv::ToLower(t, 4, 10); }, L"ABCDef"},
      {L"--a-b--", [](auto& t) { qv::TrimChars(t, L"-"); }, L"a-b"},
      {L"--a-b--", [](auto& t) { qv::TrimLeftChars(t, L"-"); }, L"a-b--"},
      {L"--a-b--", [](auto& t) { qv::TrimRightChars(t, L"-"); }, L"--a-b"},
      {L"----", [](auto& t) { qv::TrimChars(t, L"-"); }, L""},
      {L"--a", [](auto& t) { qv::TrimChars(t, nullptr); }, L"--a"},
      {L"--a", [](auto& t) { qv::TrimChars(t, L""); }, L"--a"},
      {L"abracadabra", [](auto& t) { qv::RemoveDuplicateChars(t, 0, kNoIndex); }, L"abrcd"},
      {L"abracadabra", [](auto& t) { qv::RemoveDuplicateChars(t, 7, kNoIndex); },
       L"abracadabr"},
      {L"dcba", [](auto& t) { qv::SortChars(t, false, 0, kNoIndex); }, L"abcd"},
      {L"abcd", [](auto& t) { qv::SortChars(t, true, 1, 2); }, L"acbd"},
      {L"abcd", [](auto& t) { qv::SortChars(t, true, 0, 1); }, L"abcd"},
      {L"9a b-c_1", [](auto& t) { qv::MakeIdentifier(t); }, L"_a_b_c_1"},
      {L"\u00e4x", [](auto& t) { qv::MakeIdentifier(t); }, L"_x"},
  };
  // RemoveDuplicateChars looks for repeats inside its range only: from 7, "abra" loses its last
  // 'a' although earlier letters occur before it too. The flag of SortChars selects falling order.
  // MakeIdentifier puts an underscore in place of a leading digit and of each character that does
  // not fit.
  for (const auto& c : cases) EXPECT_EQ(Edited(c.start, c.edit), c.result) << c.result;
  std::wstring text = L"a1b2c3";
  // The digits at 1 and 5 lie outside the range and stay; the result is the number of characters
  // removed.
  EXPECT_EQ(qv::RemoveChars(text, L"0123456789", 2, 3), 1u);  // only "b2c" is looked at
  EXPECT_EQ(text, L"a1bc3");
}

TEST(StringUtil, EnclosesOnlyWhatIsMissingInMode1) {
  // Mode 0 adds both marks even if they are there, mode 1 adds just the missing ones. The result
  // tells whether anything was added.
  struct Case {
    std::wstring text;
    int mode;
    std::wstring result;
    bool added;
  } cases[] = {
      {L"x", 1, L"(x)", true},   {L"(x)", 1, L"(x)", false}, {L"(x)", 0, L"((x))", true},
      {L"(x", 1, L"(x)", true},  {L"x)", 1, L"(x)", true},   {L"(", 1, L"()", true},
      {L"", 1, L"()", true},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    EXPECT_EQ(qv::Enclose(text, L'(', L')', c.mode), c.added) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
  // A single quote must not count as opening and closing mark at once. It serves as the opening
  // one, so a second is added, and IsEnclosed refuses it for the same reason.
  std::wstring quote = L"\"";
  EXPECT_TRUE(qv::EncloseIn(quote, L'"', 1));
  EXPECT_EQ(quote, L"\"\"");
  std::wstring quoted = L"\"a\"";
  EXPECT_TRUE(qv::IsEnclosed(quoted, L'"', L'"'));
  EXPECT_FALSE(qv::IsEnclosed(L"\"", L'"', L'"'));
  EXPECT_TRUE(qv::Unenclose(quoted, L'"', L'"'));
  EXPECT_EQ(quoted, L"a");
  EXPECT_FALSE(qv::Unenclose(quoted, L'"', L'"'));
}

TEST(StringUtil, PadsShortensAndFits) {
  // Modes 1 to 4 name the place that is filled or cut: front, both sides, middle, end. When
  // padding both sides by an odd number, the extra character goes behind: three fill characters
  // around "ab" give "#ab##".
  struct Case {
    std::wstring text;
    std::function<bool(std::wstring&)> edit;
    std::wstring result;
    bool changed;
  } cases[] = {
      {L"ab", [](auto& t) { return qv::PadTo(t, 5, 1, L'#'); }, L"###ab", true},
      {L"ab", [](auto& t) { return qv::PadTo(t, 5, 2, L'#'); }, L"#ab##", true},
      {L"abcd", [](auto& t) { return qv::PadTo(t, 6, 3, L'#'); }, L"ab##cd", true},
      {L"ab", [](auto& t) { return qv::PadTo(t, 5, 4, L'#'); }, L"ab###", true},
      {L"ab", [](auto& t) { return qv::PadTo(t, 5, 5, L'#'); }, L"ab", false},
      {L"ab", [](auto& t) { return qv::PadTo(t, 2, 1, L'#'); }, L"ab", false},
      {L"abcdefghij", [](auto& t) { return qv::ShortenTo(t, 4, 1, L'~'); }, L"~hij", true},
      {L"abcdefghij", [](auto& t) { return qv::ShortenTo(t, 4, 2, L'~'); }, L"~ef~", true},
      {L"abcdefghij", [](auto& t) { return qv::ShortenTo(t, 4, 3, L'~'); }, L"ab~j", true},
      {L"abcdefghij", [](auto& t) { return qv::ShortenTo(t, 4, 4, L'~'); }, L"abc~", true},
      {L"abcdefghij", [](auto& t) { return qv::ShortenTo(t, 1, 3, L'~'); }, L"~", true},
      {L"abcdefghij", [](auto& t) { return qv::ShortenTo(t, 0, 1, L'~'); }, L"", true},
      {L"abcdefghij", [](auto& t) { return qv::ShortenTo(t, 4, 7, L'~'); }, L"abcdefghij", true},
      {L"abcd", [](auto& t) { return qv::ShortenTo(t, 4, 1, L'~'); }, L"abcd", false},
      {L"abcdef", [](auto& t) { return qv::FitTo(t, 4, 1, 4, L' ', L'~'); }, L"abc~", true},
      {L"ab", [](auto& t) { return qv::FitTo(t, 4, 1, 4, L' ', L'~'); }, L"  ab", true},
      {L"abcd", [](auto& t) { return qv::FitTo(t, 4, 1, 4, L' ', L'~'); }, L"abcd", false},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    // The mark counts towards the length when shortening: "~hij" is four long, a limit of 1 leaves
    // the mark alone and 0 leaves nothing. For mode 7 ShortenTo returns true with the text as it
    // was. FitTo takes the length, the padding mode, the shortening mode, the fill character and
    // the mark.
    EXPECT_EQ(c.edit(text), c.changed) << c.result;
    EXPECT_EQ(text, c.result);
  }
}

TEST(StringUtil, BuildsAndConvertsTexts) {
  EXPECT_EQ(qv::CharRange(L'a', L'e'), L"abcde");
  // Both ends belong to the range, and a reversed range is empty. RandomText below needs two
  // different ends and gives an empty text for 'a' to 'a'.
  EXPECT_EQ(qv::CharRange(L'e', L'a'), L"");
  EXPECT_EQ(qv::RandomText(5, L'a', L'a'), L"");
  std::srand(1);
  const std::wstring random = qv::RandomText(200, L'0', L'9');
  // Only the length and the allowed characters are checked, so the test does not depend on a
  // particular random sequence.
  ASSERT_EQ(random.size(), 200u);
  EXPECT_TRUE(qv::HasOnlyOfInRange(random, L"0123456789", 0, kNoIndex));

  EXPECT_EQ(qv::ToAscii(L"\u00e9", '?', false), "?");
  // With the last argument false the tab is kept and only the character outside ASCII is replaced;
  // with true, control characters are replaced as well.
  EXPECT_EQ(qv::ToAscii(L"a\tb\u20ac", '?', false), "a\tb?");
  EXPECT_EQ(qv::ToAscii(L"a\tb", '?', true), "a?b");
  EXPECT_EQ(qv::FromAscii(std::string("a\xE9\n"), L'?', false), L"a?\n");
  EXPECT_EQ(qv::FromAscii("a\xE9\n", L'?', true), L"a??");
  EXPECT_EQ(qv::FromAscii(static_cast<const char*>(nullptr), L'?', true), L"");

  EXPECT_STREQ(qv::CoalesceText(nullptr, L"b"), L"b");
  EXPECT_STREQ(qv::CoalesceText(L"a", L"b"), L"a");
  // Two null pointers give an empty text and not null, so the result can be read without a test.
  EXPECT_STREQ(qv::CoalesceText(nullptr, nullptr), L"");
}

TEST(StringUtil, SplitKeepsEmptyPiecesAndJoinClips) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> pieces;
  } cases[] = {
      {L"a;;b;", {L"a", L"", L"b", L""}},
      {L"", {L""}},
      {L";", {L"", L""}},
      {L"abc", {L"abc"}},
  };
  for (const auto& c : cases) {
    // The entry put in first shows that Split appends. If it cleared the list, the erase below
    // would remove a real piece and the comparison would fail.
    std::vector<std::wstring> pieces = {L"kept"};
    qv::Split(c.text, pieces, L';');
    pieces.erase(pieces.begin());
    // There is one piece more than there are separators: "a;;b;" has three and gives four pieces,
    // the last one empty.
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
  const std::vector<std::wstring> parts = {L"a", L"b", L"c", L"d"};
  EXPECT_EQ(qv::Join(parts, L", ", 0, kNoIndex), L"a, b, c, d");
  // Start and count select the parts, and separators stand only between selected ones. A start
  // equal to the number of parts gives an empty text.
  EXPECT_EQ(qv::Join(parts, L"|", 1, 2), L"b|c");
  EXPECT_EQ(qv::Join(parts, L"|", 3, 10), L"d");
  EXPECT_EQ(qv::Join(parts, L"|", 4, 1), L"");
}

TEST(StringUtil, FileNameParts) {
  struct Case {
    std::wstring path, extension, changed;
  } cases[] = {
      {L"file.old", L"new", L"file.new"},
      {L"dir.d\\file", L"txt", L"dir.d\\file.txt"},
      {L"/home/u/.config/file", L"txt", L"/home/u/.config/file.txt"},
      {L"file", L"", L"file."},
      {L"a.b.c", L"d", L"a.b.d"},
  };
  // Only the last dot of the file name itself counts, so "dir.d\\file" gets a new extension
  // instead of losing part of its folder. A name without a dot gets one even if the extension is
  // empty.
  for (const auto& c : cases) EXPECT_EQ(qv::ChangeExtension(c.path, c.extension), c.changed);

  std::wstring path = L"/tmp/a.b/name.ext";
  // The result is the index where the dot stood, which is also the new length: "/tmp/a.b/name" has
  // 13 characters.
  EXPECT_EQ(qv::RemoveExtension(path), 13u);
  EXPECT_EQ(path, L"/tmp/a.b/name");
  EXPECT_EQ(qv::RemoveExtension(path), kNoIndex);  // the dot belongs to a folder
  EXPECT_EQ(path, L"/tmp/a.b/name");

  struct Dir {
    std::wstring path, name;
  } dirs[] = {{L"c:name", L"name"}, {L"a\\b/c", L"c"}, {L"name", L"name"}, {L"dir/", L""}};
  for (const auto& d : dirs) {
    std::wstring p = d.path;
    // The cut is made behind the last slash, backslash or colon, so a path that ends in a slash
    // leaves an empty name.
    qv::RemoveDirectory(p);
    EXPECT_EQ(p, d.name) << d.path;
  }
}

TEST(StringUtil, LocaleSeparatorsFollowTheCRuntime) {
  EXPECT_EQ(qv::GetDecimalPoint(), L".");  // the "C" locale of a test run
  EXPECT_EQ(qv::GetThousandsSeparator(), L"");
  EXPECT_TRUE(qv::IsDecimalPointAt(L"1.5", 1));
  EXPECT_FALSE(qv::IsDecimalPointAt(L"1,5", 1));
  EXPECT_FALSE(qv::IsThousandsSeparatorAt(L"1,5", 1));  // "C" has none
}

class StringUtilCommaLocale : public qvtest::CommaLocaleTest {};

TEST_F(StringUtilCommaLocale, SeparatorsAreTheCallingThreadsOwn) {
  // The expected values depend on the fixture having put the test thread on a locale with a comma
  // as decimal point.
  EXPECT_EQ(qv::GetDecimalPoint(), L",");
  EXPECT_EQ(qv::GetThousandsSeparator(), L".");
  EXPECT_TRUE(qv::IsDecimalPointAt(L"1,5", 1));
  EXPECT_TRUE(qv::IsThousandsSeparatorAt(L"1.000", 1));

  // Threads on other locales at the same time each see their own.
  std::atomic<int> wrong{0};
  auto run = [&wrong](locale_t locale, const wchar_t* point) {
    // A null locale leaves the thread as it started. A new thread starts on the global locale,
    // which here has to use a dot.
    if (locale) uselocale(locale);
    for (int i = 0; i < 20000; ++i) {
      // The threads count mismatches in an atomic, and the test thread checks the total once at
      // the end.
      if (qv::GetDecimalPoint() != point) ++wrong;
    }
    // uselocale changes the calling thread only. Going back to the global locale means that no
    // thread still uses the passed locale when its run ends.
    uselocale(LC_GLOBAL_LOCALE);
  };
  std::thread comma(run, qvtest::CommaLocale(), L",");
  std::thread dot(run, static_cast<locale_t>(0), L".");
  // The test thread runs the same loop before it joins the others, so that all three can overlap.
  // The count is final only after both joins.
  run(qvtest::CommaLocale(), L",");
  comma.join();
  dot.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
