/*
 * Compares, searches, cuts, edits and converts wide strings by 32-bit position and count.
 * Case-sensitive and case-insensitive twins share one internal function with a flag, and many
 * ranges are cut to the text by ClampedEnd near the end. Searches report kNoIndex when nothing is
 * found; edits change the string they are given. Position checks stand ahead of the std::wstring
 * calls that would throw for a start beyond the end. Comparisons through the C runtime stop at a
 * NUL inside the text, while those through RangeEquals or std::wstring go on past it.
 */
#include "qv/text/stringutil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "platform/locale.h"

namespace qv {

namespace {

uint32_t Len(const std::wstring& text) { return static_cast<uint32_t>(text.size()); }

// Independent of the locale, unlike iswalpha: an accented letter is no letter here.
bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// 0-35 for 0-9, A-Z and a-z; 255 for anything else.
uint32_t DigitOrLetterValue(wchar_t c) {
  if (IsAsciiDigit(c)) return static_cast<uint32_t>(c - L'0');
  if (c >= L'A' && c <= L'Z') return static_cast<uint32_t>(c - L'A') + 10;
  if (c >= L'a' && c <= L'z') return static_cast<uint32_t>(c - L'a') + 10;
  // 255 lies above every base up to 36, so callers need one comparison, value < base, to refuse
  // both foreign characters and digits too large for the base.
  return 255;
}

wchar_t Lower(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }
wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }

// n characters equal; with noCase as the C runtime's case-insensitive
// comparisons see them (lower-case mapping of both).
bool RangeEquals(const wchar_t* a, const wchar_t* b, size_t n, bool noCase) {
  // Does no bounds check: both pointers must have n characters, which the callers make sure of
  // first.
  for (size_t i = 0; i < n; ++i) {
    if (noCase ? Lower(a[i]) != Lower(b[i]) : a[i] != b[i]) return false;
  }
  return true;
}

// The text holds `piece` (of length n) at `position`, wholly.
bool HoldsAt(const std::wstring& text, size_t position, const wchar_t* piece, size_t n,
             bool noCase) {
  // The order prevents a wrap: the subtraction runs only once position is known not to exceed the
  // size. Writing position + n <= size instead could overflow.
  return position <= text.size() && n <= text.size() - position &&
         RangeEquals(text.data() + position, piece, n, noCase);
}

template <class Test>
bool TestAt(const std::wstring& text, uint32_t position, Test test) {
  // The bounds test comes first, so a test is not run on a character beyond the end; such a
  // position answers false.
  return position < text.size() && test(text[position]);
}

bool ClassAt(const std::wstring& text, uint32_t position, int (*cls)(wint_t)) {
  // These tests follow the C runtime's current locale, so their answers for characters outside
  // ASCII can change with it.
  return position < text.size() && cls(static_cast<wint_t>(text[position])) != 0;
}

uint32_t FindLongestPrefixImpl(const std::wstring& text, const std::vector<std::wstring>& entries,
                               bool noCase) {
  uint32_t best = kNoIndex;
  size_t bestLength = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::wstring& e = entries[i];
    // With >= a later entry of equal length replaces an earlier one. For "integer" and the entries
    // "in", "int", "i" the result is 1. An empty entry matches any text and wins when nothing
    // longer fits.
    if (e.size() >= bestLength && HoldsAt(text, 0, e.data(), e.size(), noCase)) {
      best = static_cast<uint32_t>(i);
      bestLength = e.size();
    }
  }
  return best;
}

uint32_t MatchAlternativeImpl(const std::wstring& text, uint32_t& position,
                              const std::wstring& alternatives, wchar_t separator, bool noCase) {
  // A position at the very end is let through, because an empty alternative can still match there.
  if (position > text.size() || alternatives.empty()) return kNoIndex;
  uint32_t best = kNoIndex;
  size_t bestLength = 0;
  size_t start = 0;
  for (uint32_t number = 0;; ++number) {
    size_t end = alternatives.find(separator, start);
    if (end == std::wstring::npos) end = alternatives.size();
    const size_t length = end - start;
    // For "integer" at position 0 and the alternatives "in|int", piece 0 matches with length 2 and
    // piece 1 with length 3: the result is 1 and position becomes 3. As in the prefix search, the
    // later of two equal lengths wins.
    if (length >= bestLength &&
        HoldsAt(text, position, alternatives.data() + start, length, noCase)) {
      best = number;
      bestLength = length;
    }
    // A separator at the very end does not stop the loop here; one more round takes the empty
    // piece behind it as an alternative of its own.
    if (end == alternatives.size()) break;
    start = end + 1;
  }
  // position moves only on a match, so after kNoIndex the caller can try something else at the
  // same place. An empty match returns its number without moving.
  if (best != kNoIndex) position += static_cast<uint32_t>(bestLength);
  return best;
}

uint32_t CountImpl(const std::wstring& text, const std::wstring& pattern, uint32_t position,
                   uint32_t count, bool noCase) {
  const uint32_t n = Len(pattern);
  // Besides the trivial cases this makes sure that position lies inside the text, so end is above
  // position and end - i below cannot wrap.
  if (n == 0 || position >= text.size() || count == 0 || n > count) return 0;
  const uint32_t end = ClampedEnd(position, count, Len(text));
  uint32_t found = 0;
  // A match has to lie wholly inside the range. Stepping n characters after a hit counts without
  // overlap: "aaaa" holds "aa" twice, not three times.
  for (uint32_t i = position; end - i >= n;) {
    if (RangeEquals(text.data() + i, pattern.data(), n, noCase)) {
      ++found;
      i += n;
    } else {
      ++i;
    }
  }
  return found;
}

uint32_t FindNearest(const std::wstring& text, uint32_t position, const std::wstring& characters,
                     bool among) {
  const size_t after = among ? text.find_first_of(characters, position)
                             : text.find_first_not_of(characters, position);
  size_t before = std::wstring::npos;
  // At position 0 there is nothing before, and position - 1 would wrap to the largest value and
  // search the whole text.
  if (position > 0 && !text.empty()) {
    before = among ? text.find_last_of(characters, position - 1)
                   : text.find_last_not_of(characters, position - 1);
  }
  if (after == std::wstring::npos) {
    return before == std::wstring::npos ? kNoIndex : static_cast<uint32_t>(before);
  }
  // A tie goes to the character at or after the position. In "a,bc,d" the commas are at 1 and 4:
  // from position 2 the nearest is 1, from position 3 it is 4.
  if (before == std::wstring::npos || after - position <= position - before) {
    return static_cast<uint32_t>(after);
  }
  return static_cast<uint32_t>(before);
}

uint32_t ReplaceAllImpl(std::wstring& text, const std::wstring& search,
                        const std::wstring& replacement, uint32_t maximum, bool noCase) {
  if (maximum == 0 || search.empty() || text.empty() || text.size() < search.size()) return 0;
  // The new text grows apart from the old one, so inserted replacements are not searched again.
  // Since text changes only in the final swap, search or replacement may be the same string as
  // text.
  std::wstring result;
  result.reserve(text.size());
  uint32_t replaced = 0;
  size_t i = 0;
  // i never passes the size, because it moves by a whole match or by one character while at least
  // a match's length remains. "aaa" with "aa" replaced by "b" becomes "ba", with result 1.
  while (text.size() - i >= search.size()) {
    if (RangeEquals(text.data() + i, search.data(), search.size(), noCase)) {
      result += replacement;
      i += search.size();
      if (++replaced == maximum) break;
    } else {
      result += text[i++];
    }
  }
  // Takes over what the loop left: the tail shorter than a match, or everything behind the last
  // allowed replacement.
  result.append(text, i, std::wstring::npos);
  text.swap(result);
  return replaced;
}

// The C string's length, 0 for null.
size_t CLength(const wchar_t* text) { return text ? std::wcslen(text) : 0; }

// At most 64 characters of an 8-bit locale text, through the C runtime's
// multibyte conversion (byte by byte when that fails).
std::wstring LocaleText(const char* text) {
  if (text == nullptr) return std::wstring();
  wchar_t buffer[65];
  std::mbstate_t state{};
  const char* source = text;
  const size_t n = std::mbsrtowcs(buffer, &source, 64, &state);
  // When 64 characters were converted, no NUL has been written, so the string is built from the
  // count and not from the buffer alone.
  if (n != static_cast<size_t>(-1)) return std::wstring(buffer, n);
  std::wstring bytes;
  for (const char* p = text; *p && bytes.size() < 64; ++p) {
    // Going through unsigned char maps byte 0xA0 to character 0xA0; a signed char would give a
    // negative value.
    bytes += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  }
  return bytes;
}

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Index of the last "." of the file name (after the last separator), npos
// when there is none.
size_t ExtensionDot(const std::wstring& path) {
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos) return dot;
  // A separator behind the dot means the dot belongs to a directory: "a.b/c" has no extension. In
  // ".profile" the dot at index 0 does count.
  for (size_t i = dot + 1; i < path.size(); ++i) {
    if (IsPathSeparator(path[i])) return std::wstring::npos;
  }
  return dot;
}

}  // namespace

// --- Comparison and matching --------------------------------------------

int CompareAt(const std::wstring& text, uint32_t position, const std::wstring& other) {
  // A position equal to the size is valid and compares as an empty text. Beyond it the answer is
  // -1, so the Equals and Contains functions built on these comparisons give false there, even for
  // an empty other text.
  if (position > text.size()) return -1;
  const int r = std::wcscmp(text.c_str() + position, other.c_str());
  // Reduced to -1, 0 or 1. The other comparisons return the runtime's value as it is, where only
  // the sign has a meaning.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareAtN(const std::wstring& text, uint32_t position, const std::wstring& other,
               uint32_t n) {
  if (position > text.size()) return -1;
  // Stops after n characters or at a NUL, whichever comes first, so n may exceed both lengths.
  return std::wcsncmp(text.c_str() + position, other.c_str(), n);
}

int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  return ::wcscasecmp(a.c_str(), b.c_str());
}

int CompareNoCaseAt(const std::wstring& text, uint32_t position, const std::wstring& other) {
  if (position > text.size()) return -1;
  return ::wcscasecmp(text.c_str() + position, other.c_str());
}

int CompareNoCaseAtN(const std::wstring& text, uint32_t position, const std::wstring& other,
                     uint32_t n) {
  if (position > text.size()) return -1;
  return ::wcsncasecmp(text.c_str() + position, other.c_str(), n);
}

bool EqualsAt(const std::wstring& text, uint32_t position, const std::wstring& other) {
  return CompareAt(text, position, other) == 0;
}

bool EqualsAtN(const std::wstring& text, uint32_t position, const std::wstring& other,
               uint32_t n) {
  return CompareAtN(text, position, other, n) == 0;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) { return CompareNoCase(a, b) == 0; }

bool EqualsNoCaseAt(const std::wstring& text, uint32_t position, const std::wstring& other) {
  return CompareNoCaseAt(text, position, other) == 0;
}

bool EqualsNoCaseAtN(const std::wstring& text, uint32_t position, const std::wstring& other,
                     uint32_t n) {
  return CompareNoCaseAtN(text, position, other, n) == 0;
}

bool ContainsAt(const std::wstring& text, uint32_t position, const std::wstring& other) {
  // Comparing exactly the other text's length makes this a test for a beginning: what follows in
  // text does not matter. An empty other text is contained at any valid position.
  return CompareAtN(text, position, other, Len(other)) == 0;
}

bool ContainsNoCaseAt(const std::wstring& text, uint32_t position, const std::wstring& other) {
  return CompareNoCaseAtN(text, position, other, Len(other)) == 0;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return ContainsAt(text, 0, prefix);
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  return ContainsNoCaseAt(text, 0, prefix);
}

bool EndsWith(const std::wstring& text, const std::wstring& suffix) {
  // The size test must come first; without it the difference of the lengths would wrap for a
  // suffix longer than the text.
  return suffix.size() <= text.size() && ContainsAt(text, Len(text) - Len(suffix), suffix);
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix) {
  return suffix.size() <= text.size() && ContainsNoCaseAt(text, Len(text) - Len(suffix), suffix);
}

bool SubstringsEqual(const std::wstring& a, uint32_t positionA, const std::wstring& b,
                     uint32_t positionB, uint32_t n) {
  if (positionA > a.size() || positionB > b.size()) return false;
  // Each side is cut at its own end, so with n too large the rests must be equal in length as
  // well: "ab" and "abc" differ for n = 5 and are equal for n = 2.
  return a.compare(positionA, n, b, positionB, n) == 0;
}

bool SubstringsEqualNoCase(const std::wstring& a, uint32_t positionA, const std::wstring& b,
                           uint32_t positionB, uint32_t n) {
  if (positionA > a.size() || positionB > b.size()) return false;
  return ::wcsncasecmp(a.c_str() + positionA, b.c_str() + positionB, n) == 0;
}

uint32_t FindInList(const std::wstring& text, const wchar_t* const* list, uint32_t count) {
  if (list == nullptr) return kNoIndex;
  for (uint32_t i = 0; i < count; ++i) {
    // Null entries are passed over but keep their index, so the result fits the caller's table.
    if (list[i] != nullptr && ::wcscasecmp(list[i], text.c_str()) == 0) return i;
  }
  return kNoIndex;
}

uint32_t FindLongestPrefix(const std::wstring& text, const std::vector<std::wstring>& entries) {
  return FindLongestPrefixImpl(text, entries, false);
}

uint32_t FindLongestPrefixNoCase(const std::wstring& text,
                                 const std::vector<std::wstring>& entries) {
  return FindLongestPrefixImpl(text, entries, true);
}

uint32_t MatchAlternative(const std::wstring& text, uint32_t& position,
                          const std::wstring& alternatives, wchar_t separator) {
  return MatchAlternativeImpl(text, position, alternatives, separator, false);
}

uint32_t MatchAlternativeNoCase(const std::wstring& text, uint32_t& position,
                                const std::wstring& alternatives, wchar_t separator) {
  return MatchAlternativeImpl(text, position, alternatives, separator, true);
}

// --- Character tests -------------------------------------------------------

bool IsAsciiAt(const std::wstring& text, uint32_t position) {
  // The cast sends a negative wchar_t, possible where the type is signed, to a large value that
  // fails the test.
  return TestAt(text, position, [](wchar_t c) { return static_cast<uint32_t>(c) < 128; });
}
bool IsAlnumAt(const std::wstring& text, uint32_t position) {
  return ClassAt(text, position, std::iswalnum);
}
bool IsAlphaAt(const std::wstring& text, uint32_t position) {
  return ClassAt(text, position, std::iswalpha);
}
bool IsControlAt(const std::wstring& text, uint32_t position) {
  return ClassAt(text, position, std::iswcntrl);
}
bool IsGraphAt(const std::wstring& text, uint32_t position) {
  return ClassAt(text, position, std::iswgraph);
}
bool IsLowerAt(const std::wstring& text, uint32_t position) {
  return ClassAt(text, position, std::iswlower);
}
bool IsPrintAt(const std::wstring& text, uint32_t position) {
  return ClassAt(text, position, std::iswprint);
}
bool IsPunctAt(const std::wstring& text, uint32_t position) {
  return ClassAt(text, position, std::iswpunct);
}
bool IsSpaceAt(const std::wstring& text, uint32_t position) {
  return ClassAt(text, position, std::iswspace);
}
bool IsUpperAt(const std::wstring& text, uint32_t position) {
  return ClassAt(text, position, std::iswupper);
}

bool IsBlankAt(const std::wstring& text, uint32_t position) {
  return TestAt(text, position, [](wchar_t c) { return c == L' ' || c == L'\t'; });
}

bool IsIdentifierCharAt(const std::wstring& text, uint32_t position, bool first) {
  // A digit is accepted except as the first character. MakeIdentifier applies the same rule when
  // it replaces characters.
  return TestAt(text, position, [first](wchar_t c) {
    return c == L'_' || IsAsciiLetter(c) || (!first && IsAsciiDigit(c));
  });
}

bool IsDigitInBaseAt(const std::wstring& text, uint32_t position, uint32_t base) {
  // Meant for bases up to 36, as the digit values run from 0 to 35; both letter cases are
  // accepted.
  return TestAt(text, position, [base](wchar_t c) { return DigitOrLetterValue(c) < base; });
}

bool IsOneOfAt(const std::wstring& text, uint32_t position, const std::wstring& characters) {
  return TestAt(text, position,
                [&](wchar_t c) { return characters.find(c) != std::wstring::npos; });
}

bool IsInRangeAt(const std::wstring& text, uint32_t position, wchar_t low, wchar_t high) {
  // Both ends belong to the range; with low above high nothing matches.
  return TestAt(text, position, [=](wchar_t c) { return c >= low && c <= high; });
}

bool IsDecimalPointAt(const std::wstring& text, uint32_t position) {
  // The locale is asked on each call. Of its text only the first character is compared, and an
  // empty text matches nothing.
  const std::wstring point = GetDecimalPoint();
  return !point.empty() && TestAt(text, position, [&](wchar_t c) { return c == point[0]; });
}

bool IsThousandsSeparatorAt(const std::wstring& text, uint32_t position) {
  const std::wstring separator = GetThousandsSeparator();
  return !separator.empty() &&
         TestAt(text, position, [&](wchar_t c) { return c == separator[0]; });
}

// The position just behind the last character counts as valid, as it is where an insertion can
// still go.
bool IsValidPos(const std::wstring& text, uint32_t position) { return position <= text.size(); }

uint8_t DigitValueAt(const std::wstring& text, uint32_t position, uint32_t base,
                     uint8_t defaultValue) {
  // The base is checked here, so with base 16 "F" gives 15, "G" the default, and an unusable base
  // gives the default for any character.
  if (base < 2 || base > 36 || position >= text.size()) return defaultValue;
  const uint32_t value = DigitOrLetterValue(text[position]);
  return value < base ? static_cast<uint8_t>(value) : defaultValue;
}

// --- Counting and searching ----------------------------------------------

uint32_t CountOccurrences(const std::wstring& text, const std::wstring& pattern,
                          uint32_t position, uint32_t count) {
  return CountImpl(text, pattern, position, count, false);
}

uint32_t CountOccurrencesNoCase(const std::wstring& text, const std::wstring& pattern,
                                uint32_t position, uint32_t count) {
  return CountImpl(text, pattern, position, count, true);
}

uint32_t FindCharInRange(const std::wstring& text, wchar_t character, uint32_t position,
                         uint32_t count) {
  // For a position beyond the text the clamped end lies below it, so the loop does not run and the
  // result is kNoIndex.
  const uint32_t end = ClampedEnd(position, count, Len(text));
  for (uint32_t i = position; i < end; ++i) {
    if (text[i] == character) return i;
  }
  return kNoIndex;
}

bool ContainsCharInRange(const std::wstring& text, wchar_t character, uint32_t position,
                         uint32_t count) {
  return FindCharInRange(text, character, position, count) != kNoIndex;
}

bool ContainsAllChars(const std::wstring& text, const std::wstring& characters,
                      uint32_t position, uint32_t count) {
  for (wchar_t c : characters) {
    if (!ContainsCharInRange(text, c, position, count)) return false;
  }
  // Also the answer when characters is empty, as there is nothing to miss.
  return true;
}

bool HasAnyOfInRange(const std::wstring& text, const std::wstring& characters,
                     uint32_t position, uint32_t count) {
  if (characters.empty() || position >= text.size()) return false;
  const size_t i = text.find_first_of(characters, position);
  // The search runs to the end of the text; a hit counts only when it lies before the range's end.
  return i != std::wstring::npos && i < ClampedEnd(position, count, Len(text));
}

bool HasOnlyOfInRange(const std::wstring& text, const std::wstring& characters,
                      uint32_t position, uint32_t count) {
  const size_t i = text.find_first_not_of(characters, position);
  // An empty range gives true: with count 0, or a position at or behind the end, there is no
  // character that could break the rule.
  return i == std::wstring::npos || i >= ClampedEnd(position, count, Len(text));
}

uint32_t FindNearestOf(const std::wstring& text, uint32_t position,
                       const std::wstring& characters) {
  return FindNearest(text, position, characters, true);
}

uint32_t FindNearestNotOf(const std::wstring& text, uint32_t position,
                          const std::wstring& characters) {
  return FindNearest(text, position, characters, false);
}

uint32_t MiddleIndex(const std::wstring& text, uint32_t position) {
  if (position >= text.size()) return kNoIndex;
  // Half of the remaining length is added to the position: for "abcdef" and position 2 this is 2 +
  // 4 / 2 = 4. Adding position and length first could overflow.
  return position + (Len(text) - position) / 2;
}

uint32_t RemainingLength(const std::wstring& text, uint32_t position) {
  return position < text.size() ? Len(text) - position : 0;
}

uint32_t IndexFromEnd(const std::wstring& text, uint32_t n) {
  // n = 1 is the last character, n = size the first, and n = 0 gives the position behind the text,
  // which is no character.
  return n <= text.size() ? Len(text) - n : kNoIndex;
}

uint32_t LastIndex(const std::wstring& text) {
  return text.empty() ? kNoIndex : Len(text) - 1;
}

// --- Access and extraction -----------------------------------------------

wchar_t CharAt(const std::wstring& text, uint32_t position, wchar_t defaultValue) {
  return position < text.size() ? text[position] : defaultValue;
}

bool SetCharAt(std::wstring& text, uint32_t position, wchar_t character) {
  if (position >= text.size()) return false;
  text[position] = character;
  return true;
}

void PutCharAt(std::wstring& text, uint32_t position, wchar_t character) {
  // Characters from 0xFFFF up, which include negative ones through the cast, are dropped without a
  // report. SetCharAt writes any character and reports a bad position.
  if (static_cast<uint32_t>(character) < 0xFFFF && position < text.size()) {
    text[position] = character;
  }
}

wchar_t FirstChar(const std::wstring& text, wchar_t defaultValue) {
  return text.empty() ? defaultValue : text.front();
}

wchar_t LastChar(const std::wstring& text) { return text.empty() ? 0 : text.back(); }

wchar_t PopFront(std::wstring& text) {
  if (text.empty()) return 0;
  const wchar_t c = text.front();
  text.erase(0, 1);
  return c;
}

wchar_t PopBack(std::wstring& text) {
  if (text.empty()) return 0;
  const wchar_t c = text.back();
  text.pop_back();
  return c;
}

void PushFront(std::wstring& text, wchar_t character) { text.insert(text.begin(), character); }

void PushBack(std::wstring& text, wchar_t character) { text.push_back(character); }

std::wstring Mid(const std::wstring& text, uint32_t position, uint32_t count) {
  // substr throws for a start beyond the size; a start equal to the size gives an empty string. A
  // count too large is cut to what remains.
  if (position > text.size()) return std::wstring();
  return text.substr(position, count);
}

std::wstring Substring(const std::wstring& text, uint32_t position, uint32_t count) {
  return Mid(text, position, count);
}

std::wstring Right(const std::wstring& text, uint32_t n) {
  return n >= text.size() ? text : text.substr(text.size() - n);
}

std::wstring TakeLeft(std::wstring& text, uint32_t n) {
  std::wstring head = text.substr(0, n);
  text.erase(0, n);
  return head;
}

std::wstring TakeRight(std::wstring& text, uint32_t n) {
  // Handing over the whole string by swap avoids a copy and keeps size() - n below from wrapping.
  if (n >= text.size()) {
    std::wstring all;
    all.swap(text);
    return all;
  }
  std::wstring tail = text.substr(text.size() - n);
  text.resize(text.size() - n);
  return tail;
}

void SplitAt(std::wstring& text, uint32_t position, std::wstring& tail) {
  if (position < text.size()) {
    // The tail must be copied before the resize discards it.
    tail = text.substr(position);
    text.resize(position);
  } else {
    tail.clear();
  }
}

void KeepMid(std::wstring& text, uint32_t position, uint32_t count) {
  if (count == 0 || position >= text.size()) {
    text.clear();
    return;
  }
  text = text.substr(position, count);
}

std::wstring ExchangeMid(std::wstring& text, uint32_t position, uint32_t count) {
  // The old text is copied first, because the new one is cut from it and the caller gets it back
  // whole.
  std::wstring previous = text;
  text = Mid(previous, position, count);
  return previous;
}

uint32_t CopyToBuffer(const std::wstring& text, wchar_t* buffer, uint32_t size,
                      uint32_t position, uint32_t count) {
  if (buffer == nullptr || size == 0) return 0;
  uint32_t copied = 0;
  if (count != 0 && position < text.size()) {
    // size - 1 keeps a place for the NUL. "abcdef" from position 1 with count 10 and size 4 copies
    // "bcd" and returns 4.
    copied = std::min(ClampedEnd(position, count, Len(text)) - position, size - 1);
    std::wmemcpy(buffer, text.data() + position, copied);
  }
  buffer[copied] = 0;
  // The result counts the NUL, so 1 means an empty text was written and 0 that there was no room
  // at all.
  return copied + 1;
}

// --- Editing -----------------------------------------------------------------

void AppendSub(std::wstring& text, const std::wstring& source, uint32_t position,
               uint32_t count) {
  // A start beyond the source would make append throw; this way it adds nothing.
  if (position < source.size()) text.append(source, position, count);
}

void AppendSubC(std::wstring& text, const wchar_t* source, uint32_t position, uint32_t count) {
  const size_t length = CLength(source);
  // A null source has length 0 and returns here, before any arithmetic on the pointer.
  if (count == 0 || position >= length) return;
  text.append(source + position, std::min<size_t>(count, length - position));
}

void AppendRepeated(std::wstring& text, wchar_t character, uint32_t count) {
  text.append(count, character);
}

void PrependSub(std::wstring& text, const std::wstring& source, uint32_t position,
                uint32_t count) {
  if (position < source.size()) text.insert(0, source, position, count);
}

void PrependSubC(std::wstring& text, const wchar_t* source, uint32_t position, uint32_t count) {
  const size_t length = CLength(source);
  if (count == 0 || position >= length) return;
  text.insert(0, source + position, std::min<size_t>(count, length - position));
}

void InsertRepeated(std::wstring& text, uint32_t position, wchar_t character, uint32_t count) {
  // position == size is allowed and appends; beyond it nothing happens, where insert would throw.
  if (position <= text.size()) text.insert(position, count, character);
}

void PrependRepeated(std::wstring& text, wchar_t character, uint32_t count) {
  InsertRepeated(text, 0, character, count);
}

void AppendSubIfNotEmpty(std::wstring& text, const std::wstring& source, uint32_t position,
                         uint32_t count) {
  // The IfNotEmpty forms suit separators between parts: ", " is added to "a" but not to an empty
  // text, so a list does not begin with a separator.
  if (!text.empty()) AppendSub(text, source, position, count);
}

void AppendSubCIfNotEmpty(std::wstring& text, const wchar_t* source, uint32_t position,
                          uint32_t count) {
  if (!text.empty()) AppendSubC(text, source, position, count);
}

void AppendRepeatedIfNotEmpty(std::wstring& text, wchar_t character, uint32_t count) {
  if (!text.empty()) AppendRepeated(text, character, count);
}

void PrependSubIfNotEmpty(std::wstring& text, const std::wstring& source, uint32_t position,
                          uint32_t count) {
  if (!text.empty()) PrependSub(text, source, position, count);
}

void PrependSubCIfNotEmpty(std::wstring& text, const wchar_t* source, uint32_t position,
                           uint32_t count) {
  if (!text.empty()) PrependSubC(text, source, position, count);
}

void PrependRepeatedIfNotEmpty(std::wstring& text, wchar_t character, uint32_t count) {
  if (!text.empty()) PrependRepeated(text, character, count);
}

void EraseFront(std::wstring& text, uint32_t n) { text.erase(0, n); }

void EraseBack(std::wstring& text, uint32_t n) {
  text.resize(n >= text.size() ? 0 : text.size() - n);
}

void EraseRange(std::wstring& text, uint32_t position, uint32_t count) {
  if (count != 0 && position < text.size()) text.erase(position, count);
}

bool Truncate(std::wstring& text, uint32_t n) {
  if (text.size() <= n) return false;
  text.resize(n);
  return true;
}

void ReplaceRange(std::wstring& text, uint32_t position, uint32_t n, const std::wstring& source,
                  uint32_t sourcePosition, uint32_t sourceCount) {
  // A source position at or behind the source's end leaves the text alone, whereas a sourceCount
  // of 0 with a valid position erases the n characters.
  if (position >= text.size() || sourcePosition >= source.size()) return;
  // A copy: the source may be the text itself.
  const std::wstring piece = source.substr(sourcePosition, sourceCount);
  text.replace(position, n, piece);
}

void ReplaceRangeC(std::wstring& text, uint32_t position, uint32_t n, const wchar_t* source,
                   uint32_t sourcePosition, uint32_t sourceCount) {
  if (position >= text.size()) return;
  // Here a missing source means replacing by nothing, so the range is erased; a source position
  // behind a given source's end changes nothing.
  if (source == nullptr || sourceCount == 0) {
    text.erase(position, n);
    return;
  }
  const size_t length = std::wcslen(source);
  if (sourcePosition >= length) return;
  // Copied before the text changes, as the source may point into the text's own storage.
  const std::wstring piece(source + sourcePosition,
                           std::min<size_t>(sourceCount, length - sourcePosition));
  text.replace(position, n, piece);
}

void FillRange(std::wstring& text, uint32_t position, uint32_t n, wchar_t character,
               uint32_t count) {
  // n characters give way to count copies, so the length may change: "abcdef" at position 1 with n
  // = 3 and one "*" becomes "a*ef".
  if (position < text.size()) text.replace(position, n, count, character);
}

void ReplaceEvery(std::wstring& text, const std::wstring& search,
                  const std::wstring& replacement) {
  if (search.empty()) return;
  // The search resumes behind the inserted text, so replacing "a" by "aa" comes to an end. Both
  // arguments are read again in each round and must not be the text itself; ReplaceAll has no such
  // limit.
  for (size_t at = text.find(search); at != std::wstring::npos;
       at = text.find(search, at + replacement.size())) {
    text.replace(at, search.size(), replacement);
  }
}

uint32_t ReplaceAll(std::wstring& text, const std::wstring& search,
                    const std::wstring& replacement, uint32_t maximum) {
  return ReplaceAllImpl(text, search, replacement, maximum, false);
}

uint32_t ReplaceAllNoCase(std::wstring& text, const std::wstring& search,
                          const std::wstring& replacement, uint32_t maximum) {
  return ReplaceAllImpl(text, search, replacement, maximum, true);
}

void ToLower(std::wstring& text, uint32_t position, uint32_t count) {
  const uint32_t end = ClampedEnd(position, count, Len(text));
  // Maps one character to one character, so the length stays and the range's end remains valid.
  for (uint32_t i = position; i < end; ++i) text[i] = Lower(text[i]);
}

void ToUpper(std::wstring& text, uint32_t position, uint32_t count) {
  const uint32_t end = ClampedEnd(position, count, Len(text));
  for (uint32_t i = position; i < end; ++i) text[i] = Upper(text[i]);
}

void CapitalizeWords(std::wstring& text, uint32_t position, uint32_t count) {
  const uint32_t end = ClampedEnd(position, count, Len(text));
  // The range's start counts as a word's start, even when position lies inside a word.
  bool wordStart = true;
  for (uint32_t i = position; i < end; ++i) {
    const wint_t c = static_cast<wint_t>(text[i]);
    if (std::iswspace(c)) {
      wordStart = true;
    } else {
      if (std::iswalpha(c)) text[i] = wordStart ? Upper(text[i]) : Lower(text[i]);
      // Any character other than white space ends the word's start, not just letters: "3RD floor"
      // becomes "3rd Floor", and "o'NEIL" becomes "O'neil".
      wordStart = false;
    }
  }
}

void TrimLeftChars(std::wstring& text, const wchar_t* characters) {
  if (characters == nullptr || *characters == 0) return;
  // When the text consists of these characters alone, the search gives npos and erase removes
  // everything.
  text.erase(0, text.find_first_not_of(characters));
}

void TrimRightChars(std::wstring& text, const wchar_t* characters) {
  if (characters == nullptr || *characters == 0) return;
  const size_t last = text.find_last_not_of(characters);
  text.resize(last == std::wstring::npos ? 0 : last + 1);
}

void TrimChars(std::wstring& text, const wchar_t* characters) {
  TrimRightChars(text, characters);
  TrimLeftChars(text, characters);
}

uint32_t RemoveChars(std::wstring& text, const std::wstring& characters, uint32_t position,
                     uint32_t count) {
  const uint32_t end = ClampedEnd(position, count, Len(text));
  // Ensures that both iterators below lie in the text and in order; for a position behind the end,
  // end is smaller than position.
  if (position >= end) return 0;
  const auto first = text.begin() + position;
  const auto last = text.begin() + end;
  // remove_if moves the kept characters to the front of the range in their order and returns where
  // they end. The erase then closes the gap up to the untouched rest of the text.
  const auto kept = std::remove_if(
      first, last, [&](wchar_t c) { return characters.find(c) != std::wstring::npos; });
  const uint32_t removed = static_cast<uint32_t>(last - kept);
  text.erase(kept, last);
  return removed;
}

void RemoveDuplicateChars(std::wstring& text, uint32_t position, uint32_t count) {
  const uint32_t end = ClampedEnd(position, count, Len(text));
  if (position >= end) return;
  std::wstring kept;
  for (uint32_t i = position; i < end; ++i) {
    // The first occurrence stays and the order is kept: "banana" becomes "ban". Characters outside
    // the range neither count as seen nor get removed.
    if (kept.find(text[i]) == std::wstring::npos) kept += text[i];
  }
  text.replace(position, end - position, kept);
}

void SortChars(std::wstring& text, bool descending, uint32_t position, uint32_t count) {
  // Fewer than two characters need no sorting. The position test also keeps the iterators inside
  // the text.
  if (position >= text.size() || count < 2) return;
  const auto first = text.begin() + position;
  const auto last = text.begin() + ClampedEnd(position, count, Len(text));
  if (descending) {
    std::sort(first, last, GreaterChar);
  } else {
    std::sort(first, last);
  }
}

void MakeIdentifier(std::wstring& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // The length does not change, and an empty text stays empty: "2 b-1" becomes "__b_1", its
    // leading digit replaced because of its place.
    if (!(IsAsciiLetter(c) || c == L'_' || (i > 0 && IsAsciiDigit(c)))) text[i] = L'_';
  }
}

bool Enclose(std::wstring& text, wchar_t opening, wchar_t closing, int mode) {
  // Mode 1 adds just the missing ends: "(a" becomes "(a)", and "(a)" stays with result false. An
  // empty text, or any other mode, gets both characters without looking.
  if (mode == 1 && !text.empty()) {
    const bool opened = text.front() == opening;
    // A single character counts as the opening one, not also as the closing.
    const bool closed = text.size() >= (opened ? 2u : 1u) && text.back() == closing;
    // Both ends were judged before this insertion, which would otherwise change what front and
    // size report.
    if (!opened) text.insert(text.begin(), opening);
    if (!closed) text.push_back(closing);
    return !opened || !closed;
  }
  text.insert(text.begin(), opening);
  text.push_back(closing);
  return true;
}

bool EncloseIn(std::wstring& text, wchar_t character, int mode) {
  return Enclose(text, character, character, mode);
}

bool IsEnclosed(const std::wstring& text, wchar_t opening, wchar_t closing) {
  // The minimum of 2 keeps a single quotation mark from passing as both ends, and lets Unenclose
  // remove two characters.
  return text.size() >= 2 && text.front() == opening && text.back() == closing;
}

bool Unenclose(std::wstring& text, wchar_t opening, wchar_t closing) {
  if (!IsEnclosed(text, opening, closing)) return false;
  text.pop_back();
  text.erase(0, 1);
  return true;
}

bool PadTo(std::wstring& text, uint32_t width, int alignment, wchar_t pad) {
  if (text.size() >= width || alignment < 1 || alignment > 4) return false;
  // Cannot wrap, since texts of at least the width have returned. The cases choose where the n
  // pads go: in front, on both sides, in the middle, or behind.
  const size_t n = width - text.size();
  switch (alignment) {
    case 1:
      text.insert(0, n, pad);
      break;
    case 2:
      // The odd pad goes to the right: "abc" to width 6 gets one in front and two behind.
      text.insert(0, n / 2, pad);
      text.append(n - n / 2, pad);
      break;
    case 3:
      // Splits the text at its middle: "abcd" to width 6 becomes "ab", two pads, "cd".
      text.insert(text.size() / 2, n, pad);
      break;
    default:
      text.append(n, pad);
      break;
  }
  return true;
}

bool ShortenTo(std::wstring& text, uint32_t width, int alignment, wchar_t mark) {
  if (text.size() <= width) return false;
  // Handled ahead of the alignments, because with no character left there is no place for the
  // mark, and front() or back() of an empty string is undefined.
  if (width == 0) {
    text.clear();
    return true;
  }
  if (alignment < 1 || alignment > 4) return true;
  // The mark takes the place of a kept character, so the result has exactly the width. "abcdefgh"
  // to width 5 with mark "*" gives "*efgh", "*cde*", "ab*gh" and "abcd*" for alignments 1 to 4.
  const size_t n = text.size() - width;
  switch (alignment) {
    case 1:
      text.erase(0, n);
      text.front() = mark;
      break;
    case 2:
      // n is divided between the two ends, the odd character falling on the right; with width 1
      // both marks land on the same character.
      text.resize(text.size() - (n - n / 2));
      text.erase(0, n / 2);
      text.front() = mark;
      text.back() = mark;
      break;
    case 3:
      text.erase(width / 2, n);
      text[width / 2] = mark;
      break;
    default:
      text.resize(width);
      text.back() = mark;
      break;
  }
  return true;
}

bool FitTo(std::wstring& text, uint32_t width, int padAlignment, int shortenAlignment,
           wchar_t pad, wchar_t mark) {
  // Nothing to do at the exact width. Otherwise one of the two alignments is used, depending on
  // whether the text is too long or too short.
  if (text.size() == width) return false;
  if (text.size() > width) return ShortenTo(text, width, shortenAlignment, mark);
  return PadTo(text, width, padAlignment, pad);
}

// --- Construction and conversion -----------------------------------------

std::wstring CharRange(wchar_t first, wchar_t last) {
  std::wstring range;
  if (first > last) return range;
  range.reserve(static_cast<size_t>(last - first) + 1);
  // The counter is wider than wchar_t, so the loop also ends when last is the type's largest
  // value, where a wchar_t counter could not go past it.
  for (int64_t c = first; c <= last; ++c) range += static_cast<wchar_t>(c);
  return range;
}

std::wstring RandomText(uint32_t count, wchar_t low, wchar_t high) {
  std::wstring text;
  // Needs high above low; equal bounds give an empty text.
  if (high <= low || count == 0) return text;
  // The + 1 makes high reachable: "a" to "c" is a span of 3, and the remainders 0 to 2 select one
  // of the three. Working in 64 bits keeps the difference from overflowing.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
  text.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // std::rand follows the seed set with srand, so an equal seed and state repeat the text.
    text += static_cast<wchar_t>(low + static_cast<int64_t>(
                                           static_cast<uint64_t>(std::rand()) % span));
  }
  return text;
}

std::string ToAscii(const std::wstring& text, char replacement, bool replaceControls) {
  std::string ascii;
  ascii.reserve(text.size());
  for (wchar_t c : text) {
    const uint32_t u = static_cast<uint32_t>(c);
    // Each character gives exactly one, so positions in both texts agree. Controls are the codes
    // below 32, tab and line ends among them; 127 passes unchanged.
    ascii += (u < 128 && !(replaceControls && u < 32)) ? static_cast<char>(u) : replacement;
  }
  return ascii;
}

std::wstring FromAscii(const std::string& text, wchar_t replacement, bool replaceControls) {
  std::wstring wide;
  wide.reserve(text.size());
  for (char c : text) {
    const unsigned u = static_cast<unsigned char>(c);
    wide += (u < 128 && !(replaceControls && u < 32)) ? static_cast<wchar_t>(u) : replacement;
  }
  return wide;
}

std::wstring FromAscii(const char* text, wchar_t replacement, bool replaceControls) {
  // std::string must not be built from a null pointer, so that case answers with an empty text
  // first.
  return text ? FromAscii(std::string(text), replacement, replaceControls) : std::wstring();
}

const wchar_t* CoalesceText(const wchar_t* first, const wchar_t* second) {
  // An empty first text still counts as present; only null moves on to the second. The result is
  // not null and belongs to whoever owns the chosen text.
  if (first) return first;
  if (second) return second;
  return L"";
}

void Split(const std::wstring& text, std::vector<std::wstring>& pieces, wchar_t separator) {
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::wstring::npos) {
      // The last piece is added even when empty, so n separators give n + 1 pieces: "a,,b" gives
      // "a", "" and "b", and an empty text one empty piece. Pieces already in the vector stay, as
      // it is not cleared.
      pieces.push_back(text.substr(start));
      return;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::wstring Join(const std::vector<std::wstring>& pieces, const std::wstring& separator,
                  uint32_t first, uint32_t count) {
  std::wstring joined;
  if (first >= pieces.size()) return joined;
  const size_t end = std::min<size_t>(pieces.size(), static_cast<size_t>(first) + count);
  for (size_t i = first; i < end; ++i) {
    // Compared with first and not with 0, so a join from the middle does not begin with a
    // separator.
    if (i > first) joined += separator;
    joined += pieces[i];
  }
  return joined;
}

// --- File names ----------------------------------------------------------------

std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension) {
  std::wstring changed = path;
  const size_t dot = ExtensionDot(changed);
  // Without an extension the new one is added to the whole path. "a.tar.gz" with "zip" becomes
  // "a.tar.zip", since the last dot decides; the extension is passed without its dot.
  if (dot != std::wstring::npos) changed.resize(dot);
  changed += L'.';
  changed += extension;
  return changed;
}

uint32_t RemoveExtension(std::wstring& path) {
  const size_t dot = ExtensionDot(path);
  if (dot == std::wstring::npos) return kNoIndex;
  path.resize(dot);
  // The dot's old index is also the new length of the path.
  return static_cast<uint32_t>(dot);
}

void RemoveDirectory(std::wstring& path) {
  // The colon counts as well, so "C:name" becomes "name". A path ending in a separator becomes
  // empty.
  const size_t at = path.find_last_of(L"\\/:");
  if (at != std::wstring::npos) path.erase(0, at + 1);
}

// --- Locale ---------------------------------------------------------------------

std::wstring GetDecimalPoint() {
  return LocaleText(platform::ThreadDecimalPointText().c_str());
}

std::wstring GetThousandsSeparator() {
  return LocaleText(platform::ThreadThousandsSeparatorText().c_str());
}

// --- Support --------------------------------------------------------------------

uint32_t ClampedEnd(uint32_t position, uint32_t count, uint32_t length) {
  // Comparing count with the room left up to kNoIndex avoids a sum that wraps, so a huge count can
  // mean "to the end". Position 5 with length 8 gives 8 for count 10 and 7 for count 2. A position
  // beyond the length gives an end below the position, so callers must check this before
  // subtracting.
  const uint32_t end = count > kNoIndex - position ? kNoIndex : position + count;
  return end < length ? end : length;
}

// Subtracts the smaller from the larger, as an unsigned difference the other way round would wrap.
uint32_t AbsDifference(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// Strict, as std::sort requires of the order SortChars passes for descending; >= would break that
// rule for equal characters.
bool GreaterChar(wchar_t a, wchar_t b) { return a > b; }

}  // namespace qv
