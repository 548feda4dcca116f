// Number texts from files and user input: every parser and the typed value
// built from a type name and a text must stay within the text and agree with
// their own results.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qv/numbers/numbertext.h"
#include "qv/numbers/typedvalue.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

// Zero bytes are dropped, so the text has no inner NUL and the calls that take c_str() see all of
// its length characters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes as characters: Latin-1, plus a second plane through 0xFF 0xNN pairs.
  std::wstring text;
  for (size_t i = 0; i < size; ++i) {
    // The pair takes both bytes: FF 35 gives 0x100 + 0x35 * 0x101 = 0x3635. A 0xFF at the very end
    // has no partner and stays U+00FF.
    if (data[i] == 0xFF && i + 1 < size) {
      text += static_cast<wchar_t>(0x100 + data[++i] * 0x101);
    } else if (data[i] != 0) {
      text += static_cast<wchar_t>(data[i]);
    }
  }
  const uint32_t length = static_cast<uint32_t>(text.size());

  for (uint32_t flags = 0; flags < 16; ++flags) {
    const qv::DoubleParseResult r = qv::TextToDouble(text, flags);
    Check(r.consumed <= length);
    // Holds for empty text too: 0 of 0 characters consumed must count as complete.
    Check(r.complete == (r.consumed == length));
  }
  for (uint32_t base : {0u, 2u, 10u, 16u, 36u}) {
    const qv::IntegerParseResult i = qv::TextToInteger(text, base);
    Check(i.consumed <= length);
    const qv::UnsignedParseResult u = qv::TextToUnsigned(text, base);
    Check(u.consumed <= length);
  }
  qv::RadixMarkers markers(qv::RadixMarkers::kCPrefixes);
  markers.AddBuiltIn(qv::RadixMarkers::kSuffixes).AddBuiltIn(qv::RadixMarkers::kHashPrefixes);
  for (uint32_t bits : {0u, 8u, 16u, 63u}) {
    const qv::IntegerParseResult m = qv::TextToIntegerWithMarkers(text, markers, bits);
    Check(m.consumed <= length);
    // A number too wide for the given bits must also be reported as failed, so a caller may test
    // failed alone.
    Check(!m.outOfWidth || m.failed);
  }
  Check(qv::TextToUnsignedWithMarkers(text, markers).consumed <= length);

  wchar_t separator = 0;
  uint32_t consumed = 0;
  const int kind = qv::ClassifyNumberText(text.c_str(), &separator, &consumed);
  Check(kind >= 0 && kind <= 6 && consumed <= length);
  // Narrowing keeps the low byte, so 0x3635 becomes '5', while FF 00 (0x100) becomes an inner NUL
  // where the parser may stop early.
  const std::string narrow(text.begin(), text.end());
  const char* end = nullptr;
  char narrowSeparator = '.';
  qv::ClassifyNumberText(narrow.c_str(), &narrowSeparator, &end);
  // end starts as null, so this also requires the call to set it.
  Check(end >= narrow.c_str() && end <= narrow.c_str() + narrow.size());

  for (const wchar_t* type :
       {L"double", L"float", L"int8", L"uint16", L"long", L"uint64", L"bool", L"string"}) {
    const qv::TypedValue value(type, text);
    Check(value.GetFlagsWord() == 0);
    qv::TypedValue copy(value);
    // Going through the string form makes the integer conversion start from text, and the type
    // must change even where that text is no number.
    copy.ChangeType(qv::TypedValue::kString);
    copy.ChangeType(qv::TypedValue::kInt64);
    Check(copy.GetType() == qv::TypedValue::kInt64);
  }
  return 0;
}
