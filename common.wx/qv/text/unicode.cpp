/*
 * Converts between wide strings holding one code point per element and UTF-16, UTF-8, Latin-1 and
 * Windows-1252 bytes. Both UTF-16 byte orders share one decoding template, and the UTF-8 decoder
 * and validator both step through DecodeUtf8, so they agree on what is well-formed. Bad input
 * never stops a conversion: the Unicode paths substitute U+FFFD and Latin-1 output substitutes
 * '?'. The functions keep no state between calls.
 */
#include "qv/text/unicode.h"

namespace qv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Low byte first, whatever the byte order of the host.
void AppendUtf16(std::string& out, uint16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The output cannot outrun size / 2 characters: a single unit yields one character, and a
// surrogate pair uses two units for one.
template <bool kBigEndian>
size_t FromUtf16(const void* bytes, size_t size, wchar_t* out) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  const size_t units = size / 2;
  // Building the unit from single bytes lets the input start at an odd address and makes the
  // host's byte order irrelevant.
  auto unit = [p](size_t i) -> uint16_t {
    return kBigEndian ? static_cast<uint16_t>(p[2 * i] << 8 | p[2 * i + 1])
                      : static_cast<uint16_t>(p[2 * i + 1] << 8 | p[2 * i]);
  };
  wchar_t* const start = out;
  size_t i = 0;
  while (i < units) {
    // Runs of eight units without a surrogate widen as a block (the common
    // case, which the compiler turns into vector code).
    constexpr size_t kRun = 8;
    while (i + kRun <= units) {
      uint16_t run[kRun];
      unsigned surrogates = 0;
      for (size_t k = 0; k < kRun; ++k) {
        run[k] = unit(i + k);
        // 0xD800 to 0xDFFF are exactly the values whose top five bits are 11011, so one mask finds
        // both halves of a pair.
        surrogates |= (run[k] & 0xF800u) == 0xD800u ? 1u : 0u;
      }
      // Neither i nor out has moved yet, so the code below rereads this run from its first unit,
      // handles one character and then tries a block again.
      if (surrogates != 0) break;
      for (size_t k = 0; k < kRun; ++k) out[k] = static_cast<wchar_t>(run[k]);
      out += kRun;
      i += kRun;
    }
    // The blocks may have used up the input, as with exactly 8 units; reading on would pass its
    // end.
    if (i >= units) break;
    const uint16_t u = unit(i);
    ++i;
    // A high surrogate in the last unit has no partner to read and falls through to the
    // replacement.
    if (u >= 0xD800 && u <= 0xDBFF && i < units) {
      const uint16_t low = unit(i);
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A unit that is no low surrogate
      // is not consumed: D83D 0041 gives U+FFFD, then 'A'.
      if (low >= 0xDC00 && low <= 0xDFFF) {
        *out++ = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    *out++ = IsSurrogate(u) ? static_cast<wchar_t>(kReplacement) : static_cast<wchar_t>(u);
  }
  return static_cast<size_t>(out - start);
}

template <bool kBigEndian>
std::wstring FromUtf16(const void* bytes, size_t size) {
  std::wstring out(size / 2, L'\0');
  // The string starts at its largest possible length and is cut to the characters written, since
  // each joined pair leaves one spare.
  out.resize(FromUtf16<kBigEndian>(bytes, size, out.data()));
  return out;
}

}  // namespace

size_t DecodeUtf8(const unsigned char* p, size_t left, char32_t* cp) {
  const unsigned char b = p[0];
  size_t len;
  char32_t c;
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    c = b & 0x07;
  } else {
    // No sequence starts with a continuation byte (80 to BF), with C0 or C1 (overlong only) or
    // with F5 and above (beyond U+10FFFF). On every 0 return *cp stays unset.
    return 0;
  }
  if (left < len) return 0;
  // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[i] & 0x3F);
  }
  // Reject overlong forms, surrogates and values beyond U+10FFFF.
  if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || IsSurrogate(c)) return 0;
  *cp = c;
  return len;
}

std::string ToUtf16LE(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
    if (c >= 0x10000) {
      // The remainder fits 20 bits, ten for each half: U+10437 leaves 0x437, giving D801 DC37.
      c -= 0x10000;
      AppendUtf16(out, static_cast<uint16_t>(0xD800 + (c >> 10)));
      AppendUtf16(out, static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      AppendUtf16(out, static_cast<uint16_t>(c));
    }
  }
  return out;
}

std::wstring FromUtf16LE(const void* bytes, size_t size) { return FromUtf16<false>(bytes, size); }
std::wstring FromUtf16BE(const void* bytes, size_t size) { return FromUtf16<true>(bytes, size); }
size_t FromUtf16LE(const void* bytes, size_t size, wchar_t* out) { return FromUtf16<false>(bytes, size, out); }

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    // A negative wchar_t turns into a huge unsigned value in the cast, so it is replaced here too.
    if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::wstring FromUtf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t c;
    const size_t len = DecodeUtf8(p + i, bytes.size() - i, &c);
    if (len == 0) {
      out.push_back(static_cast<wchar_t>(kReplacement));
      // Skipping one byte, not the length the lead byte announced, keeps valid text after a broken
      // sequence: E2 82 41 gives two U+FFFD, then 'A'.
      ++i;
    } else {
      out.push_back(static_cast<wchar_t>(c));
      i += len;
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t c;
    const size_t len = DecodeUtf8(p + i, bytes.size() - i, &c);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string ToLatin1(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  // The unsigned comparison also sends negative values to '?'.
  for (wchar_t c : text) out.push_back(static_cast<uint32_t>(c) <= 0xFF ? static_cast<char>(c) : '?');
  return out;
}

std::wstring FromLatin1(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  // Without the step through unsigned char, 0xE9 would sign-extend where char is signed.
  for (char b : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(b)));
  return out;
}

namespace {
// 0x80-0x9F of Windows-1252; its five unassigned bytes map to the C1
// controls of the same value, as the system conversion does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

std::wstring FromWindows1252(std::string_view bytes) {
  std::wstring out(bytes.size(), L'\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Only 0x80 to 0x9F go through the table (0x80 gives U+20AC); other bytes equal their code
    // points.
    out[i] = (b >= 0x80 && b < 0xA0) ? wchar_t(kWindows1252High[b - 0x80]) : wchar_t(b);
  }
  return out;
}

}  // namespace qv
