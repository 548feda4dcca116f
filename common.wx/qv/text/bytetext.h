#pragma once
// Helpers on NUL-terminated 8-bit texts and caller-supplied buffers: bounded
// copying, trimming, hexadecimal digits and bytes, and the scanning of
// instruction texts whose items are separated by "|".
//
// Nothing allocates. A null text counts as missing and is reported, never
// dereferenced. A buffer's capacity counts its terminating NUL. White space is
// what the C runtime's isspace reports in the current locale.

#include <cstdint>

namespace qv {

// Capacity of the buffer CopyItem fills.
constexpr uint32_t kItemBufferSize = 256;

// --- Length, emptiness, copying -----------------------------------------
uint32_t TextLength(const char* text);
bool IsEmptyText(const char* text);
// p is not empty and starts with white space.
bool IsSpaceAt(const char* p);
bool ContainsChar(const char* text, char c);
// Copies up to n characters of the source (never past its NUL) and a NUL;
// true when nothing was cut. A missing source or n = 0 empties the buffer.
// Without a buffer: true only when there is nothing to copy.
bool CopyChars(char* buffer, uint32_t capacity, const char* source, uint32_t n);
bool CopyText(char* buffer, uint32_t capacity, const char* text);
// Copies [begin, end); false (buffer emptied) when end lies before begin.
bool CopyRange(char* buffer, uint32_t capacity, const char* begin, const char* end);
// Copies the text behind the buffer's content; false when it was cut or the
// buffer holds no NUL within its capacity. A missing text appends nothing.
bool AppendText(char* buffer, uint32_t capacity, const char* text);

// --- Trimming and skipping -------------------------------------------------
// In place: removes trailing (and with Trim also leading) white space.
void TrimRight(char* text);
void Trim(char* text);
// Skips white space.
const char* SkipToItem(const char* p);
// Just behind the next "|", or at the NUL when there is none.
const char* SkipPastSeparator(const char* p);
// p begins with "|", compared over separatorLength characters.
bool IsAtSeparator(const char* p, uint32_t separatorLength);
// Copies the item at the text (white space around it removed) into a buffer
// of kItemBufferSize bytes; returns the "|" or NUL behind it, or null when the
// item does not fit or a pointer is missing.
const char* CopyItem(char* buffer, const char* text);
// Skips one line end: CR LF, LF CR, CR or LF.
const char* SkipLineEnd(const char* p);
// Splits "key <separator> value", both trimmed: -1 when a buffer is missing
// or a part does not fit, 0 for a missing or blank text, 1 for a key without
// separator, 2 with a separator (the value may be empty).
int SplitKeyValue(const char* text, char separator, char* key, uint32_t keyCapacity, char* value,
                  uint32_t valueCapacity);
// The first n characters equal ignoring letter case; n = 0 is true.
bool StartsWithNoCase(const char* text, const char* prefix, uint32_t n);
// Index of the first word the text begins with (ignoring case), with *end
// set behind it; -1 when none.
int FindWordIndex(const char* text, const char* const* words, uint32_t count, const char** end);
bool IsDigitAt(const char* p);

// --- Hexadecimal -------------------------------------------------------------
// 0-15, or 255 for a character that is no hexadecimal digit.
uint8_t HexDigitValue(char c);
bool IsHexDigit(char c);
bool IsHexDigitAt(const char* p);
// Not empty and only hexadecimal digits.
bool IsHexText(const char* text);
// Value of at most maxDigits leading digits.
uint32_t HexToUInt(const char* text, uint32_t maxDigits);
// Value of all leading digits (the low 32 bits) and their count.
uint32_t HexTextValue(const char* text, uint32_t* digitsUsed);
// Value of the first two digits; digitsUsed 0, 1 or 2.
uint8_t HexToByte(const char* text, uint32_t* digitsUsed);
// Converts digit pairs up to the first other character. 0 when a pair is
// incomplete or the bytes reach the capacity; else the bytes written plus 1.
uint32_t HexToBytes(uint8_t* bytes, uint32_t capacity, const char* text);
// "0"-"9", "A"-"F" for the low four bits.
char HexDigitChar(uint8_t nibble);
// Two upper-case digits, no NUL; false when the capacity is below 2.
bool ByteToHex(char* buffer, uint32_t capacity, uint8_t value);
// 2 x count upper-case digits and a NUL; false (nothing written) when they
// do not fit.
bool BytesToHex(char* buffer, uint32_t capacity, const uint8_t* bytes, uint32_t count);

}  // namespace qv
