#pragma once
// Free helpers on wide standard strings: comparing, testing, searching,
// extracting, editing in place, splitting and joining, file-name parts, ASCII
// conversion and the C runtime locale's number separators.
//
// Positions and counts are unsigned 32-bit character indexes; kNoIndex (all
// bits set) means "not found" and, as a count, "to the end". A range
// (position, count) is clipped to the end of the text. Character classes and
// case mapping follow the C runtime's wide functions for the current locale.

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

// --- Comparison and matching --------------------------------------------
// Three-way comparisons of the text from `position` with `other`, up to the
// first zero character, -1 when the position is beyond the length. CompareAt
// gives exactly -1, 0 or 1, the others what the C runtime gives.
int CompareAt(const std::wstring& text, uint32_t position, const std::wstring& other);
int CompareAtN(const std::wstring& text, uint32_t position, const std::wstring& other,
               uint32_t n);
int CompareNoCase(const std::wstring& a, const std::wstring& b);
int CompareNoCaseAt(const std::wstring& text, uint32_t position, const std::wstring& other);
int CompareNoCaseAtN(const std::wstring& text, uint32_t position, const std::wstring& other,
                     uint32_t n);
bool EqualsAt(const std::wstring& text, uint32_t position, const std::wstring& other);
bool EqualsAtN(const std::wstring& text, uint32_t position, const std::wstring& other,
               uint32_t n);
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);
bool EqualsNoCaseAt(const std::wstring& text, uint32_t position, const std::wstring& other);
bool EqualsNoCaseAtN(const std::wstring& text, uint32_t position, const std::wstring& other,
                     uint32_t n);
// `other` occurs at `position`.
bool ContainsAt(const std::wstring& text, uint32_t position, const std::wstring& other);
bool ContainsNoCaseAt(const std::wstring& text, uint32_t position, const std::wstring& other);
bool StartsWith(const std::wstring& text, const std::wstring& prefix);
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix);
bool EndsWith(const std::wstring& text, const std::wstring& suffix);
bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix);
// The pieces of at most n characters from the two positions (each clipped to
// its text) are equal, lengths included; false when a position is beyond its
// text.
bool SubstringsEqual(const std::wstring& a, uint32_t positionA, const std::wstring& b,
                     uint32_t positionB, uint32_t n);
bool SubstringsEqualNoCase(const std::wstring& a, uint32_t positionA, const std::wstring& b,
                           uint32_t positionB, uint32_t n);
// Index of the first non-null entry equal to the text without case.
uint32_t FindInList(const std::wstring& text, const wchar_t* const* list, uint32_t count);
// Index of the longest entry that begins the text (later wins a tie).
uint32_t FindLongestPrefix(const std::wstring& text, const std::vector<std::wstring>& entries);
uint32_t FindLongestPrefixNoCase(const std::wstring& text,
                                 const std::vector<std::wstring>& entries);
// Which of the `separator`-separated alternatives occurs at `position`: the
// longest (later wins a tie); advances the position past it.
uint32_t MatchAlternative(const std::wstring& text, uint32_t& position,
                          const std::wstring& alternatives, wchar_t separator);
uint32_t MatchAlternativeNoCase(const std::wstring& text, uint32_t& position,
                                const std::wstring& alternatives, wchar_t separator);

// --- Character tests at a position (false beyond the end) ----------------
bool IsAsciiAt(const std::wstring& text, uint32_t position);
bool IsAlnumAt(const std::wstring& text, uint32_t position);
bool IsAlphaAt(const std::wstring& text, uint32_t position);
bool IsControlAt(const std::wstring& text, uint32_t position);
bool IsGraphAt(const std::wstring& text, uint32_t position);
bool IsLowerAt(const std::wstring& text, uint32_t position);
bool IsPrintAt(const std::wstring& text, uint32_t position);
bool IsPunctAt(const std::wstring& text, uint32_t position);
bool IsSpaceAt(const std::wstring& text, uint32_t position);
bool IsUpperAt(const std::wstring& text, uint32_t position);
// Blank or tab.
bool IsBlankAt(const std::wstring& text, uint32_t position);
// Underscore, ASCII letter, or (unless `first`) ASCII digit.
bool IsIdentifierCharAt(const std::wstring& text, uint32_t position, bool first);
// 0-9, A-Z, a-z (10-35) with a value below the base.
bool IsDigitInBaseAt(const std::wstring& text, uint32_t position, uint32_t base);
bool IsOneOfAt(const std::wstring& text, uint32_t position, const std::wstring& characters);
bool IsInRangeAt(const std::wstring& text, uint32_t position, wchar_t low, wchar_t high);
bool IsDecimalPointAt(const std::wstring& text, uint32_t position);
bool IsThousandsSeparatorAt(const std::wstring& text, uint32_t position);
// The position is at most the length.
bool IsValidPos(const std::wstring& text, uint32_t position);
// Value of the digit or letter at the position when below the base (2-36),
// else the default.
uint8_t DigitValueAt(const std::wstring& text, uint32_t position, uint32_t base,
                     uint8_t defaultValue);

// --- Counting and searching ----------------------------------------------
// Non-overlapping occurrences lying wholly in the range.
uint32_t CountOccurrences(const std::wstring& text, const std::wstring& pattern,
                          uint32_t position, uint32_t count);
uint32_t CountOccurrencesNoCase(const std::wstring& text, const std::wstring& pattern,
                                uint32_t position, uint32_t count);
uint32_t FindCharInRange(const std::wstring& text, wchar_t character, uint32_t position,
                         uint32_t count);
bool ContainsCharInRange(const std::wstring& text, wchar_t character, uint32_t position,
                         uint32_t count);
// Every one of `characters` occurs in the range (true for none).
bool ContainsAllChars(const std::wstring& text, const std::wstring& characters,
                      uint32_t position, uint32_t count);
// Some character of the range is one of `characters`.
bool HasAnyOfInRange(const std::wstring& text, const std::wstring& characters,
                     uint32_t position, uint32_t count);
// Every character of the range is one of `characters`.
bool HasOnlyOfInRange(const std::wstring& text, const std::wstring& characters,
                      uint32_t position, uint32_t count);
// Index of the character (not) among `characters` nearest to the position;
// of two equally near the later.
uint32_t FindNearestOf(const std::wstring& text, uint32_t position,
                       const std::wstring& characters);
uint32_t FindNearestNotOf(const std::wstring& text, uint32_t position,
                          const std::wstring& characters);
// Position plus half the remaining length; kNoIndex at or beyond the end.
uint32_t MiddleIndex(const std::wstring& text, uint32_t position);
uint32_t RemainingLength(const std::wstring& text, uint32_t position);
// Length minus n, kNoIndex when n exceeds the length.
uint32_t IndexFromEnd(const std::wstring& text, uint32_t n);
uint32_t LastIndex(const std::wstring& text);

// --- Access and extraction -----------------------------------------------
wchar_t CharAt(const std::wstring& text, uint32_t position, wchar_t defaultValue);
bool SetCharAt(std::wstring& text, uint32_t position, wchar_t character);
// Stores the character when it is below 0xFFFF and the position valid.
void PutCharAt(std::wstring& text, uint32_t position, wchar_t character);
wchar_t FirstChar(const std::wstring& text, wchar_t defaultValue);
// 0 for an empty text.
wchar_t LastChar(const std::wstring& text);
// Remove and return the first (last) character; 0 for an empty text.
wchar_t PopFront(std::wstring& text);
wchar_t PopBack(std::wstring& text);
void PushFront(std::wstring& text, wchar_t character);
void PushBack(std::wstring& text, wchar_t character);
// A copy of the range; empty beyond the length.
std::wstring Mid(const std::wstring& text, uint32_t position, uint32_t count);
std::wstring Substring(const std::wstring& text, uint32_t position, uint32_t count);
std::wstring Right(const std::wstring& text, uint32_t n);
// Remove the first (last) n characters and return them.
std::wstring TakeLeft(std::wstring& text, uint32_t n);
std::wstring TakeRight(std::wstring& text, uint32_t n);
// Cuts the text at the position; the tail receives the rest (empty when the
// position is not below the length).
void SplitAt(std::wstring& text, uint32_t position, std::wstring& tail);
// The text becomes its range.
void KeepMid(std::wstring& text, uint32_t position, uint32_t count);
// The text becomes its range; returns the previous text.
std::wstring ExchangeMid(std::wstring& text, uint32_t position, uint32_t count);
// Copies the range (at most size - 1 characters) and a terminating zero;
// returns the number copied plus 1, or 0 without a buffer.
uint32_t CopyToBuffer(const std::wstring& text, wchar_t* buffer, uint32_t size,
                      uint32_t position, uint32_t count);

// --- Editing in place ----------------------------------------------------
void AppendSub(std::wstring& text, const std::wstring& source, uint32_t position,
               uint32_t count);
void AppendSubC(std::wstring& text, const wchar_t* source, uint32_t position, uint32_t count);
void AppendRepeated(std::wstring& text, wchar_t character, uint32_t count);
void PrependSub(std::wstring& text, const std::wstring& source, uint32_t position,
                uint32_t count);
void PrependSubC(std::wstring& text, const wchar_t* source, uint32_t position, uint32_t count);
void InsertRepeated(std::wstring& text, uint32_t position, wchar_t character, uint32_t count);
void PrependRepeated(std::wstring& text, wchar_t character, uint32_t count);
// The same, only for a text that is not empty.
void AppendSubIfNotEmpty(std::wstring& text, const std::wstring& source, uint32_t position,
                         uint32_t count);
void AppendSubCIfNotEmpty(std::wstring& text, const wchar_t* source, uint32_t position,
                          uint32_t count);
void AppendRepeatedIfNotEmpty(std::wstring& text, wchar_t character, uint32_t count);
void PrependSubIfNotEmpty(std::wstring& text, const std::wstring& source, uint32_t position,
                          uint32_t count);
void PrependSubCIfNotEmpty(std::wstring& text, const wchar_t* source, uint32_t position,
                           uint32_t count);
void PrependRepeatedIfNotEmpty(std::wstring& text, wchar_t character, uint32_t count);
void EraseFront(std::wstring& text, uint32_t n);
void EraseBack(std::wstring& text, uint32_t n);
void EraseRange(std::wstring& text, uint32_t position, uint32_t count);
// Cuts a longer text to n characters; false when it was not longer.
bool Truncate(std::wstring& text, uint32_t n);
// Replaces n characters at the position (clipped) by the source's range.
void ReplaceRange(std::wstring& text, uint32_t position, uint32_t n, const std::wstring& source,
                  uint32_t sourcePosition, uint32_t sourceCount);
// The same from a C string; a null source or a count of 0 removes the n
// characters.
void ReplaceRangeC(std::wstring& text, uint32_t position, uint32_t n, const wchar_t* source,
                   uint32_t sourcePosition, uint32_t sourceCount);
// Replaces n characters at the position by `count` copies of the character.
void FillRange(std::wstring& text, uint32_t position, uint32_t n, wchar_t character,
               uint32_t count);
// Replaces every occurrence, scanning on behind each replacement.
void ReplaceEvery(std::wstring& text, const std::wstring& search, const std::wstring& replacement);
// Replaces up to `maximum` occurrences from the start; returns their number.
uint32_t ReplaceAll(std::wstring& text, const std::wstring& search,
                    const std::wstring& replacement, uint32_t maximum);
uint32_t ReplaceAllNoCase(std::wstring& text, const std::wstring& search,
                          const std::wstring& replacement, uint32_t maximum);
void ToLower(std::wstring& text, uint32_t position, uint32_t count);
void ToUpper(std::wstring& text, uint32_t position, uint32_t count);
// Upper case at the start of each word (after white space), lower case else.
void CapitalizeWords(std::wstring& text, uint32_t position, uint32_t count);
// Remove leading, trailing or both runs of the given characters.
void TrimLeftChars(std::wstring& text, const wchar_t* characters);
void TrimRightChars(std::wstring& text, const wchar_t* characters);
void TrimChars(std::wstring& text, const wchar_t* characters);
// Removes the given characters from the range; returns how many.
uint32_t RemoveChars(std::wstring& text, const std::wstring& characters, uint32_t position,
                     uint32_t count);
// Keeps only the first occurrence of each character in the range.
void RemoveDuplicateChars(std::wstring& text, uint32_t position, uint32_t count);
void SortChars(std::wstring& text, bool descending, uint32_t position, uint32_t count);
// Every character that is no ASCII letter, underscore or (after the first)
// ASCII digit becomes an underscore.
void MakeIdentifier(std::wstring& text);
// Mode 1 adds only what is missing; any other mode always adds both. True
// when something was added.
bool Enclose(std::wstring& text, wchar_t opening, wchar_t closing, int mode);
bool EncloseIn(std::wstring& text, wchar_t character, int mode);
bool IsEnclosed(const std::wstring& text, wchar_t opening, wchar_t closing);
bool Unenclose(std::wstring& text, wchar_t opening, wchar_t closing);
// Alignment 1 pads at the start, 2 on both sides, 3 in the middle, 4 at the
// end. False when the text already has the width or the alignment is not 1-4.
bool PadTo(std::wstring& text, uint32_t width, int alignment, wchar_t pad);
// Cuts to the width, removing characters at the start (1), both ends (2),
// the middle (3) or the end (4) and marking the cut with `mark`. False when
// the text is not longer than the width.
bool ShortenTo(std::wstring& text, uint32_t width, int alignment, wchar_t mark);
// Shortens or pads to exactly the width; false when it already has it.
bool FitTo(std::wstring& text, uint32_t width, int padAlignment, int shortenAlignment,
           wchar_t pad, wchar_t mark);

// --- Construction and conversion -----------------------------------------
// Every character from first to last inclusive.
std::wstring CharRange(wchar_t first, wchar_t last);
// `count` pseudo-random characters from low to high (C runtime generator).
std::wstring RandomText(uint32_t count, wchar_t low, wchar_t high);
// One byte per character: the character below 128, else the replacement
// (with replaceControls also for characters below 32).
std::string ToAscii(const std::wstring& text, char replacement, bool replaceControls);
std::wstring FromAscii(const std::string& text, wchar_t replacement, bool replaceControls);
std::wstring FromAscii(const char* text, wchar_t replacement, bool replaceControls);
// The first non-null text, else an empty one.
const wchar_t* CoalesceText(const wchar_t* first, const wchar_t* second);
// Appends the pieces between separators (empty pieces included).
void Split(const std::wstring& text, std::vector<std::wstring>& pieces, wchar_t separator);
// Up to `count` entries from `first`, with the separator between them.
std::wstring Join(const std::vector<std::wstring>& pieces, const std::wstring& separator,
                  uint32_t first, uint32_t count);

// --- File names (separators backslash, slash and colon) ------------------
// The path without its extension, then "." and the new extension.
std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension);
// Cuts the file name at its last "."; returns that index, or kNoIndex when
// the file name has none.
uint32_t RemoveExtension(std::wstring& path);
// Removes everything up to and including the last separator.
void RemoveDirectory(std::wstring& path);

// --- Locale ---------------------------------------------------------------
// The calling thread's decimal point and thousands separator texts (its
// uselocale locale, else the process locale); safe on any thread.
std::wstring GetDecimalPoint();
std::wstring GetThousandsSeparator();

// --- Support ----------------------------------------------------------------
// End of the range (position, count) within `length`, without wrapping.
uint32_t ClampedEnd(uint32_t position, uint32_t count, uint32_t length);
uint32_t AbsDifference(uint32_t a, uint32_t b);
// Descending order of SortChars.
bool GreaterChar(wchar_t a, wchar_t b);

}  // namespace qv
