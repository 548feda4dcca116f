#pragma once
// Conversions between the program's wide texts (32-bit wchar_t on Linux, one
// code point per character) and the byte encodings of files and devices.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// UTF-16 little-endian bytes; characters outside the BMP become surrogate pairs.
std::string ToUtf16LE(std::wstring_view text);
// Decodes UTF-16LE bytes (an odd last byte is ignored); surrogate pairs join
// into one character, an unpaired surrogate becomes U+FFFD.
std::wstring FromUtf16LE(const void* bytes, size_t size);
// The same for big-endian bytes.
std::wstring FromUtf16BE(const void* bytes, size_t size);
// FromUtf16LE into a caller's buffer of size / 2 characters (large texts
// decode straight into their final string); returns the characters written.
size_t FromUtf16LE(const void* bytes, size_t size, wchar_t* out);

// UTF-8. Invalid sequences decode as U+FFFD, one per offending byte.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// The length of the well-formed UTF-8 sequence at p (left >= 1 bytes from
// there) and its code point in *cp; 0 when it is not well-formed (overlong
// forms, surrogates and values beyond U+10FFFF are not).
size_t DecodeUtf8(const unsigned char* p, size_t left, char32_t* cp);

// ISO 8859-1, the 8-bit texts of device records: one byte per character;
// characters above U+00FF become '?'.
std::string ToLatin1(std::wstring_view text);
std::wstring FromLatin1(std::string_view bytes);
// Windows-1252, the 8-bit code page of text files written on Windows.
std::wstring FromWindows1252(std::string_view bytes);

// Byte-order marks as they stand at the start of a file.
constexpr char kUtf16LEBom[] = "\xFF\xFE";
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

}  // namespace qv
