/*
 * Copies, trims, scans and splits NUL-terminated 8-bit texts, and converts between bytes and
 * hexadecimal digits. The cutting copies end in CopyChars, which keeps what fits and reports the
 * loss; CopyItem and SplitKeyValue end in CopyWhole, which refuses a piece that does not fit. The
 * skipping functions return pointers into the text they were given, so a caller walks a "|"
 * separated text by taking an item with CopyItem and stepping on with SkipPastSeparator. No state
 * is kept between calls.
 */
#include "qv/text/bytetext.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace qv {

namespace {

constexpr char kSeparator[] = "|";

// The cast matters: isspace is undefined for negative values other than EOF, and bytes above 127
// are negative where char is signed.
bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Saturates instead of wrapping; a plain cast would turn a length of 4294967296 into 0.
uint32_t ClampLength(size_t n) { return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n); }

// The piece [begin, end) without white space at both ends.
void TrimPiece(const char*& begin, const char*& end) {
  while (begin < end && IsWhite(*begin)) ++begin;
  while (end > begin && IsWhite(end[-1])) --end;
}

// Copies [begin, end) with a NUL; false (buffer emptied) when it does not fit.
bool CopyWhole(char* buffer, uint32_t capacity, const char* begin, const char* end) {
  const size_t n = static_cast<size_t>(end - begin);
  // Equality fails too, because the NUL needs a place: capacity 4 holds at most 3 characters. The
  // capacity must be at least 1, since buffer[0] is written either way.
  if (n >= capacity) {
    buffer[0] = 0;
    return false;
  }
  std::memmove(buffer, begin, n);
  buffer[n] = 0;
  return true;
}

}  // namespace

// --- Length, emptiness, copying -----------------------------------------

uint32_t TextLength(const char* text) { return text ? ClampLength(std::strlen(text)) : 0; }

bool IsEmptyText(const char* text) { return text == nullptr || *text == 0; }

bool IsSpaceAt(const char* p) { return p != nullptr && *p != 0 && IsWhite(*p); }

bool ContainsChar(const char* text, char c) {
  // strchr also finds the terminating NUL when asked for character 0, so that case is excluded
  // first.
  return text != nullptr && c != 0 && std::strchr(text, c) != nullptr;
}

bool CopyChars(char* buffer, uint32_t capacity, const char* source, uint32_t n) {
  if (buffer == nullptr || capacity == 0) return n == 0 || IsEmptyText(source);
  if (source == nullptr || n == 0) {
    buffer[0] = 0;
    return true;
  }
  // Never read past the source's NUL, whatever n says.
  const size_t available = strnlen(source, n);
  // With source "abcdef", n = 4 and capacity 4, available is 4 and copied is 3: the buffer gets
  // "abc" and the result is false. The part n leaves out does not count as cut.
  const size_t copied = available < capacity ? available : capacity - 1;
  std::memmove(buffer, source, copied);
  buffer[copied] = 0;
  return available < capacity;
}

bool CopyText(char* buffer, uint32_t capacity, const char* text) {
  if (buffer == nullptr || capacity == 0) return IsEmptyText(text);
  return CopyChars(buffer, capacity, text, TextLength(text));
}

bool CopyRange(char* buffer, uint32_t capacity, const char* begin, const char* end) {
  if (buffer == nullptr || capacity == 0) return begin == end;
  if (begin == nullptr || end == nullptr) {
    buffer[0] = 0;
    return true;
  }
  if (end < begin) {
    buffer[0] = 0;
    return false;
  }
  // A NUL inside the range still ends the copy, because CopyChars measures the source again.
  return CopyChars(buffer, capacity, begin, ClampLength(static_cast<size_t>(end - begin)));
}

bool AppendText(char* buffer, uint32_t capacity, const char* text) {
  if (buffer == nullptr || capacity == 0) return IsEmptyText(text);
  if (text == nullptr) {
    buffer[0] = 0;  // as copying a missing text does
    return true;
  }
  const size_t used = strnlen(buffer, capacity);
  // Without this check the remaining capacity below would be 0 and the write would start behind
  // the buffer. The buffer stays unchanged.
  if (used >= capacity) return false;
  // The old NUL's place is used again: "abc" in a buffer of 8 leaves 5, enough for four more
  // characters and the NUL.
  return CopyChars(buffer + used, capacity - static_cast<uint32_t>(used), text, TextLength(text));
}

// --- Trimming and skipping -------------------------------------------------

void TrimRight(char* text) {
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  while (n > 0 && IsWhite(text[n - 1])) --n;
  text[n] = 0;
}

void Trim(char* text) {
  if (text == nullptr) return;
  // With the right end cut first, a text of white space is already empty here and the move below
  // carries fewer characters.
  TrimRight(text);
  const char* first = text;
  while (*first && IsWhite(*first)) ++first;
  // Source and target overlap, hence memmove; the + 1 moves the NUL along.
  if (first != text) std::memmove(text, first, std::strlen(first) + 1);
}

const char* SkipToItem(const char* p) {
  if (p == nullptr) return p;
  while (*p && *p != kSeparator[0] && IsWhite(*p)) ++p;
  return p;
}

const char* SkipPastSeparator(const char* p) {
  if (IsEmptyText(p)) return p;
  const char* at = std::strchr(p, kSeparator[0]);
  return at ? at + std::strlen(kSeparator) : p + std::strlen(p);
}

// Length 1 tests for a leading "|", 0 is true for any text, and 2 or more also compares the NUL,
// so that "|" must then be the whole text.
bool IsAtSeparator(const char* p, uint32_t separatorLength) {
  return p != nullptr && std::strncmp(p, kSeparator, separatorLength) == 0;
}

// For " ab | cd" the buffer gets "ab" and the result points at the "|", not at the trimmed end. An
// empty item succeeds with an empty buffer.
const char* CopyItem(char* buffer, const char* text) {
  if (buffer == nullptr || text == nullptr) return nullptr;
  const char* begin = SkipToItem(text);
  const char* behind = begin;
  while (*behind && *behind != kSeparator[0]) ++behind;
  const char* end = behind;
  TrimPiece(begin, end);
  return CopyWhole(buffer, kItemBufferSize, begin, end) ? behind : nullptr;
}

const char* SkipLineEnd(const char* p) {
  if (p == nullptr) return p;
  // Reading p[1] is within the text because p[0] is not the NUL. Two equal characters, such as LF
  // LF, are two line ends, and one call skips the first.
  if (p[0] == '\r') return p[1] == '\n' ? p + 2 : p + 1;
  if (p[0] == '\n') return p[1] == '\r' ? p + 2 : p + 1;
  return p;
}

int SplitKeyValue(const char* text, char separator, char* key, uint32_t keyCapacity, char* value,
                  uint32_t valueCapacity) {
  if (key == nullptr || keyCapacity == 0 || value == nullptr || valueCapacity == 0) return -1;
  // Both outputs are emptied before the text is looked at, so results 0 and 1 leave no old content
  // behind.
  key[0] = 0;
  value[0] = 0;
  if (text == nullptr) return 0;
  const char* textEnd = text + std::strlen(text);
  const char* first = text;
  const char* last = textEnd;
  TrimPiece(first, last);
  if (first == last) return 0;  // empty or white space only
  // Separator 0 must not reach strchr, which would return the terminating NUL and put the value's
  // start behind the text. The first separator splits: "a=b=c" gives key "a" and value "b=c".
  const char* at = separator != 0 ? std::strchr(text, separator) : nullptr;
  const char* keyBegin = text;
  const char* keyEnd = at ? at : textEnd;
  TrimPiece(keyBegin, keyEnd);
  if (!CopyWhole(key, keyCapacity, keyBegin, keyEnd)) return -1;
  if (at == nullptr) return 1;
  const char* valueBegin = at + 1;
  const char* valueEnd = textEnd;
  TrimPiece(valueBegin, valueEnd);
  // When the value does not fit, the key copied before it stays in its buffer although the result
  // is -1.
  return CopyWhole(value, valueCapacity, valueBegin, valueEnd) ? 2 : -1;
}

bool StartsWithNoCase(const char* text, const char* prefix, uint32_t n) {
  if (text == nullptr || prefix == nullptr) return false;
  return n == 0 || ::strncasecmp(text, prefix, n) == 0;
}

// The first match wins, not the longest: with words "in" and "int", "integer" gives 0. A longer
// word must therefore stand ahead of its own beginnings. Without a match *end is left as it was.
int FindWordIndex(const char* text, const char* const* words, uint32_t count, const char** end) {
  if (text == nullptr || words == nullptr) return -1;
  for (uint32_t i = 0; i < count; ++i) {
    if (words[i] == nullptr) continue;
    const uint32_t n = TextLength(words[i]);
    if (StartsWithNoCase(text, words[i], n)) {
      if (end) *end = text + n;
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool IsDigitAt(const char* p) {
  return p != nullptr && std::isdigit(static_cast<unsigned char>(*p)) != 0;
}

// --- Hexadecimal -------------------------------------------------------------

uint8_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return 255;
}

bool IsHexDigit(char c) { return HexDigitValue(c) != 255; }

bool IsHexDigitAt(const char* p) { return p != nullptr && IsHexDigit(*p); }

bool IsHexText(const char* text) {
  if (IsEmptyText(text)) return false;
  for (; *text; ++text) {
    if (!IsHexDigit(*text)) return false;
  }
  return true;
}

uint32_t HexToUInt(const char* text, uint32_t maxDigits) {
  uint32_t value = 0;
  for (uint32_t i = 0; text != nullptr && i < maxDigits && IsHexDigit(text[i]); ++i) {
    // "1F" goes 0, 1, 1 * 16 + 15 = 31. Beyond eight digits the earliest ones are shifted out.
    value = value << 4 | HexDigitValue(text[i]);
  }
  return value;
}

uint32_t HexTextValue(const char* text, uint32_t* digitsUsed) {
  uint32_t value = 0;
  uint32_t n = 0;
  for (; text != nullptr && IsHexDigit(text[n]); ++n) value = value << 4 | HexDigitValue(text[n]);
  // The count tells a text without digits (0) from one whose value is 0.
  if (digitsUsed) *digitsUsed = n;
  return value;
}

uint8_t HexToByte(const char* text, uint32_t* digitsUsed) {
  uint32_t n = 0;
  uint8_t value = 0;
  for (; text != nullptr && n < 2 && IsHexDigit(text[n]); ++n) {
    value = static_cast<uint8_t>(value << 4 | HexDigitValue(text[n]));
  }
  if (digitsUsed) *digitsUsed = n;
  return value;
}

uint32_t HexToBytes(uint8_t* bytes, uint32_t capacity, const char* text) {
  if (bytes == nullptr || text == nullptr) return 0;
  uint32_t written = 0;
  for (const char* p = text; IsHexDigit(*p); p += 2) {
    // An odd digit or a full buffer ends in 0, but the bytes converted before that remain in the
    // buffer.
    if (!IsHexDigit(p[1]) || written >= capacity) return 0;
    bytes[written++] = static_cast<uint8_t>(HexDigitValue(p[0]) << 4 | HexDigitValue(p[1]));
  }
  // The added 1 tells an empty conversion (1) from a failure (0). The capacity must exceed the
  // byte count: "0AFF" gives 3 with capacity 3 and 0 with capacity 2.
  return written >= capacity ? 0 : written + 1;
}

char HexDigitChar(uint8_t nibble) { return "0123456789ABCDEF"[nibble & 0x0F]; }

bool ByteToHex(char* buffer, uint32_t capacity, uint8_t value) {
  if (buffer == nullptr || capacity < 2) return false;
  buffer[0] = HexDigitChar(static_cast<uint8_t>(value >> 4));
  buffer[1] = HexDigitChar(value);
  return true;
}

bool BytesToHex(char* buffer, uint32_t capacity, const uint8_t* bytes, uint32_t count) {
  if (buffer == nullptr || bytes == nullptr) return false;
  // Computed in 64 bits, since 2 * count would wrap to 0 for a count of 2147483648. Passing the
  // check also keeps 2 * i below within 32 bits.
  if (static_cast<uint64_t>(capacity) < 2ull * count + 1) return false;
  for (uint32_t i = 0; i < count; ++i) ByteToHex(buffer + 2 * i, 2, bytes[i]);
  buffer[2 * static_cast<size_t>(count)] = 0;
  return true;
}

}  // namespace qv
