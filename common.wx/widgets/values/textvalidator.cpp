/*
 * Checks what is typed into value fields, in stages. OnChar filters single keys through a syntax
 * checker; later CheckText has the same checker judge the whole text and, if it passes, calls the
 * virtual CheckValue, which converts the text and compares it with the limits. The outcome is a
 * result code, which Validate turns into a message through GetResultText. Every validator owns its
 * own clone of a checker, so copies never share one. The syntaxes are built from small helpers
 * that advance a position through the text, and time texts have one parser for both checking and
 * converting.
 */
#include "widgets/values/textvalidator.h"

#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cwctype>
#include <memory>

#include "qv/numbers/numbercompare.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

namespace qvx {

namespace {

const ResTextError ResultOk(wxT("TextValidator"), wxT("OK"), wxT("valid."));
const ResTextError ResultInvalidNumber(wxT("TextValidator"), wxT("InvalidNumber"), wxT("Invalid number!"));
const ResTextError ResultTooSmall(wxT("TextValidator"), wxT("ErrMin"), wxT("Value too small!"));
const ResTextError ResultTooLarge(wxT("TextValidator"), wxT("ErrMax"), wxT("Value too large!"));
const ResTextError ResultTooLong(wxT("TextValidator"), wxT("ErrLen"), wxT("Text too long!"));
const ResTextError ResultUnknown(wxT("TextValidator"), wxT("Unknown"), wxT("Unknown error # $1!"));

bool IsDigit(wchar_t c) { return std::iswdigit(static_cast<wint_t>(c)) != 0; }
// ReadTimeField computes a digit's value as its distance from '0', which needs exactly these ten
// characters; IsDigit leaves the decision to the C library.
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsHexLetter(wchar_t c) { return (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }
bool IsHexDigit(wchar_t c) { return IsDigit(c) || IsHexLetter(c); }
bool IsSign(wchar_t c) { return c == L'+' || c == L'-'; }

// Skips digits from pos; their number.
size_t SkipDigits(const wxString& text, size_t& pos) {
  const size_t start = pos;
  while (pos < text.length() && IsDigit(text[pos])) ++pos;
  return pos - start;
}

// Needs at least one digit up to the very end of the text, so an empty text or a lone sign fails.
bool AllDigits(const wxString& text, size_t from) {
  size_t pos = from;
  return SkipDigits(text, pos) > 0 && pos == text.length();
}

bool AllHexDigits(const wxString& text, size_t from, size_t to) {
  // An empty range is refused, which makes a bare "h" an invalid hexadecimal text.
  if (to <= from) return false;
  for (size_t i = from; i < to; ++i) {
    if (!IsHexDigit(text[i])) return false;
  }
  return true;
}

bool IsDecimalText(const wxString& text) {
  return AllDigits(text, !text.empty() && IsSign(text[0]) ? 1 : 0);
}

// At least one character must follow the prefix; "0x" alone is therefore treated as decimal and
// fails there at the x.
bool HasHexPrefix(const wxString& text) {
  return text.length() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
}

// One number field of a time: one to three ASCII digits, read greedily; with
// two or three digits the value so far must not exceed the maximum.
bool ReadTimeField(const wxString& text, size_t& pos, int maximum, int* value) {
  int v = 0;
  int digits = 0;
  while (digits < 3 && pos < text.length() && IsAsciiDigit(text[pos])) {
    v = v * 10 + (text[pos] - L'0');
    ++digits;
    ++pos;
    // A single digit needs no check, since the smallest maximum in use is 12. With maximum 23,
    // "24" fails at its second digit while "007" gives 7. A fourth digit is left for the caller,
    // which then finds no separator.
    if (digits >= 2 && v > maximum) return false;
  }
  if (digits == 0) return false;
  *value = v;
  return true;
}

struct TimeFields {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Reads hour:minute, then optional :second, .millisecond and am/pm as far as the flags allow. The
// output is written only on success, so a failed parse leaves the caller's fields as they were.
bool ParseTimeFields(const wxString& text, int flags, TimeFields* out) {
  TimeFields f;
  size_t pos = 0;
  if (!ReadTimeField(text, pos, (flags & kTime24Hours) ? 23 : 12, &f.hour)) return false;
  if (pos >= text.length() || text[pos] != L':') return false;
  ++pos;
  if (!ReadTimeField(text, pos, 59, &f.minute)) return false;
  if (pos < text.length() && text[pos] == L':') {
    // kTimeMillis alone also admits seconds, because milliseconds can only follow them.
    if (!(flags & (kTimeSeconds | kTimeMillis))) return false;
    ++pos;
    if (!ReadTimeField(text, pos, 59, &f.second)) return false;
    if (pos < text.length() && text[pos] == L'.') {
      if (!(flags & kTimeMillis)) return false;
      ++pos;
      // The digits are a plain count of milliseconds, not a decimal fraction: ".5" gives 5 and
      // ".500" gives 500.
      if (!ReadTimeField(text, pos, 999, &f.millisecond)) return false;
    }
  }
  if (pos < text.length()) {
    // Whatever is left can only be the am/pm suffix, which needs an hour from 1 to 12, so "13:00
    // pm" fails. The suffix is optional: a text that ends before it never gets here.
    if (!(flags & kTimeAmPm) || f.hour < 1 || f.hour > 12) return false;
    while (pos < text.length() && text[pos] == L' ') ++pos;
    if (pos >= text.length()) return false;
    const wchar_t c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[pos])));
    // Converts to the 24-hour count: 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15.
    if (c == L'a') {
      if (f.hour == 12) f.hour = 0;
    } else if (c == L'p') {
      if (f.hour < 12) f.hour += 12;
    } else {
      return false;
    }
    ++pos;
    if (pos >= text.length() || (text[pos] != L'm' && text[pos] != L'M')) return false;
    ++pos;
    if (pos != text.length()) return false;
  }
  *out = f;
  return true;
}

// Whole-text conversions under the current locale; false when nothing was
// converted, text is left over or the number is out of range.
bool ToInt64(const wxString& text, int base, long long* value) { return text.ToLongLong(value, base); }
bool ToUInt64(const wxString& text, int base, unsigned long long* value) {
  return text.ToULongLong(value, base);
}

bool ToInt32(const wxString& text, int base, int32_t* value) {
  long long v = 0;
  // Converting in 64 bits first makes the range test possible: 2147483648 is read in full and then
  // refused instead of being cut down to a negative number.
  if (!ToInt64(text, base, &v) || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool ToUInt32(const wxString& text, int base, uint32_t* value) {
  // The unsigned syntaxes admit no sign, so "-1" never wraps here.
  unsigned long long v = 0;
  if (!ToUInt64(text, base, &v) || v > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

// Accepts one trailing h or H but neither a sign nor a 0x prefix: "1Fh" gives 31. More than 32
// bits, as in "100000000", fails, and the value is then left untouched.
bool ParseHexText(const wxString& text, uint32_t* value) {
  wxString digits = text;
  if (!digits.empty() && (digits.Last() == L'h' || digits.Last() == L'H')) digits.RemoveLast();
  if (!AllHexDigits(digits, 0, digits.length())) return false;
  return ToUInt32(digits, 16, value);
}

// --- Checkers -------------------------------------------------------------------

bool SyntaxChecker::IsValidChar(wchar_t) const { return true; }
bool SyntaxChecker::IsValidText(const wxString&) const { return true; }
// Each subclass overrides this with its own type; a copy made through the base pointer would
// otherwise lose the subclass's rules. The caller owns the result.
SyntaxChecker* SyntaxChecker::Clone() const { return new SyntaxChecker(*this); }

// Judges a character without its position, since a half-typed text such as "1e" must be possible;
// IsValidText decides about the whole.
bool SyntaxCheckerDouble::IsValidChar(wchar_t c) const {
  return IsDigit(c) || c == L'.' || c == L',' || c == L'e' || c == L'E' || IsSign(c);
}

// Digits are counted across the separator, so "5." and ".5" pass while "." fails with a count of
// 0. In "-1,5e3" the count is 2, and the exponent must then have a digit of its own.
bool SyntaxCheckerDouble::IsValidText(const wxString& text) const {
  size_t pos = 0;
  if (pos < text.length() && IsSign(text[pos])) ++pos;
  size_t digits = SkipDigits(text, pos);
  if (pos < text.length() && (text[pos] == L'.' || text[pos] == L',')) {
    ++pos;
    digits += SkipDigits(text, pos);
  }
  if (digits == 0) return false;
  if (pos < text.length() && (text[pos] == L'e' || text[pos] == L'E')) {
    ++pos;
    if (pos < text.length() && IsSign(text[pos])) ++pos;
    if (SkipDigits(text, pos) == 0) return false;
  }
  return pos == text.length();
}

SyntaxChecker* SyntaxCheckerDouble::Clone() const { return new SyntaxCheckerDouble(*this); }

bool SyntaxCheckerDecimal::IsValidChar(wchar_t c) const { return IsDigit(c) || IsSign(c); }
bool SyntaxCheckerDecimal::IsValidText(const wxString& text) const { return IsDecimalText(text); }
SyntaxChecker* SyntaxCheckerDecimal::Clone() const { return new SyntaxCheckerDecimal(*this); }

bool SyntaxCheckerUnsignedDecimal::IsValidChar(wchar_t c) const { return IsDigit(c); }
bool SyntaxCheckerUnsignedDecimal::IsValidText(const wxString& text) const { return AllDigits(text, 0); }
SyntaxChecker* SyntaxCheckerUnsignedDecimal::Clone() const { return new SyntaxCheckerUnsignedDecimal(*this); }

bool SyntaxCheckerInt::IsValidChar(wchar_t c) const {
  return IsHexDigit(c) || IsSign(c) || c == L'x' || c == L'X';
}
bool SyntaxCheckerInt::IsValidText(const wxString& text) const {
  // A sign and the hexadecimal prefix exclude each other: "-0x10" does not start with 0x, is
  // tested as decimal and fails at the x.
  return HasHexPrefix(text) ? AllHexDigits(text, 2, text.length()) : IsDecimalText(text);
}
SyntaxChecker* SyntaxCheckerInt::Clone() const { return new SyntaxCheckerInt(*this); }

bool SyntaxCheckerUnsignedInt::IsValidChar(wchar_t c) const { return IsHexDigit(c) || c == L'x' || c == L'X'; }
bool SyntaxCheckerUnsignedInt::IsValidText(const wxString& text) const {
  return HasHexPrefix(text) ? AllHexDigits(text, 2, text.length()) : AllDigits(text, 0);
}
SyntaxChecker* SyntaxCheckerUnsignedInt::Clone() const { return new SyntaxCheckerUnsignedInt(*this); }

bool SyntaxCheckerHex::IsValidChar(wchar_t c) const { return IsHexDigit(c) || c == L'h' || c == L'H'; }
// The same form as ParseHexText takes, but without its size limit: "123456789" passes here and
// fails only when converted.
bool SyntaxCheckerHex::IsValidText(const wxString& text) const {
  size_t end = text.length();
  if (end > 0 && (text[end - 1] == L'h' || text[end - 1] == L'H')) --end;
  return AllHexDigits(text, 0, end);
}
SyntaxChecker* SyntaxCheckerHex::Clone() const { return new SyntaxCheckerHex(*this); }

// The flags decide which keys are let through, so a dot cannot be typed without kTimeMillis, nor
// the am/pm letters and the space without kTimeAmPm.
bool SyntaxCheckerTime::IsValidChar(wchar_t c) const {
  if (IsAsciiDigit(c) || c == L':') return true;
  if (c == L'.') return (flags_ & kTimeMillis) != 0;
  switch (c) {
    case L'a': case L'A': case L'p': case L'P': case L'm': case L'M': case L' ':
      return (flags_ & kTimeAmPm) != 0;
    default:
      return false;
  }
}

bool SyntaxCheckerTime::IsValidText(const wxString& text) const {
  TimeFields fields;
  return ParseTimeFields(text, flags_, &fields);
}

SyntaxChecker* SyntaxCheckerTime::Clone() const { return new SyntaxCheckerTime(*this); }

// A null result only checks the text. Otherwise the time is set on today's date, and on failure
// the result is not touched.
bool ParseTime(const wxString& text, wxDateTime* result, int flags) {
  TimeFields f;
  if (!ParseTimeFields(text, flags, &f)) return false;
  if (result) {
    *result = wxDateTime::Today();
    result->Set(static_cast<wxDateTime::wxDateTime_t>(f.hour), static_cast<wxDateTime::wxDateTime_t>(f.minute),
                static_cast<wxDateTime::wxDateTime_t>(f.second),
                static_cast<wxDateTime::wxDateTime_t>(f.millisecond));
  }
  return true;
}

// --- Validators -------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(TextValidator, wxTextValidator);
wxIMPLEMENT_DYNAMIC_CLASS(TextValidatorString, TextValidator);
wxIMPLEMENT_DYNAMIC_CLASS(TextValidatorDouble, TextValidator);
wxIMPLEMENT_DYNAMIC_CLASS(TextValidatorDecimal, TextValidator);
wxIMPLEMENT_DYNAMIC_CLASS(TextValidatorInt, TextValidatorDecimal);
wxIMPLEMENT_DYNAMIC_CLASS(TextValidatorUnsignedDecimal, TextValidator);
wxIMPLEMENT_DYNAMIC_CLASS(TextValidatorUnsignedInt, TextValidatorUnsignedDecimal);
wxIMPLEMENT_DYNAMIC_CLASS(TextValidatorHex, TextValidator);
wxIMPLEMENT_DYNAMIC_CLASS(TextValidatorTime, TextValidator);

// This table is searched before that of wxTextValidator, so a key OnChar does not skip never
// reaches the base class's handler.
wxBEGIN_EVENT_TABLE(TextValidator, wxTextValidator)
  EVT_CHAR(TextValidator::OnChar)
wxEND_EVENT_TABLE()

TextValidator::TextValidator(const SyntaxChecker* checker)
    : wxTextValidator(wxFILTER_NONE), checker_(checker ? checker->Clone() : new SyntaxChecker) {}

// The checker is cloned, so the caller may pass a temporary.
TextValidator::TextValidator(const SyntaxChecker& checker, wxString* linkedValue)
    : wxTextValidator(wxFILTER_NONE, linkedValue), checker_(checker.Clone()) {}

// wxWidgets copies a validator when it is set on a window. Each copy needs its own checker because
// each destructor deletes one.
TextValidator::TextValidator(const TextValidator& other)
    : wxTextValidator(other), checker_(other.checker_->Clone()) {}

TextValidator::~TextValidator() { delete checker_; }

int TextValidator::CheckText(const wxString& text) const {
  // CheckValue runs only on text that passed the syntax check, so overrides can rely on its form.
  return checker_->IsValidText(text) ? CheckValue(text) : kTextInvalidNumber;
}

int TextValidator::CheckValue(const wxString&) const { return kTextValid; }

int TextValidator::GetValidationResult() const {
  auto* text = dynamic_cast<wxTextCtrl*>(GetWindow());
  // A disabled field counts as valid; its content, which the user cannot change, does not block
  // the dialog.
  if (!text || !text->IsEnabled()) return kTextValid;
  return CheckText(text->GetValue());
}

bool TextValidator::Validate(wxWindow* parent) {
  const int result = GetValidationResult();
  if (result == kTextValid) return true;
  ShowErrorMessage(parent, GetResultText(result), nullptr, kMsgErrorBox);
  return false;
}

wxString TextValidator::GetResultText(int result) {
  switch (result) {
    case kTextValid: return ResultOk.GetText();
    case kTextInvalidNumber: return ResultInvalidNumber.GetText();
    case kTextTooSmall: return ResultTooSmall.GetText();
    case kTextTooLarge: return ResultTooLarge.GetText();
    case kTextTooLong: return ResultTooLong.GetText();
    // A code without a text of its own is shown by its number.
    default: return ResultUnknown.Format(wxString::Format(wxT("%d"), result));
  }
}

void TextValidator::OnChar(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  // Control characters such as Backspace and Tab, Delete (127) and the library's special keys
  // above 300 pass unfiltered, or the field could not be edited. Pasted text does not come through
  // here and is judged only by CheckText.
  if (GetWindow() && code >= 32 && code != 127 && code <= 300 &&
      !checker_->IsValidChar(static_cast<wchar_t>(code))) {
    if (!wxValidator::IsSilent()) wxBell();
    return;  // swallowed
  }
  event.Skip();
}

TextValidatorString::TextValidatorString(int maxLength) : maxLength_(maxLength) {}

int TextValidatorString::CheckValue(const wxString& text) const {
  // Length in UTF-16 code units, as the drive's texts count them.
  long length = 0;
  // A character above 0xFFFF takes a surrogate pair in UTF-16 and counts as two: one emoji is
  // already too long for a maximum of 1.
  for (wxUniChar c : text) length += c.GetValue() > 0xFFFF ? 2 : 1;
  return length > maxLength_ ? kTextTooLong : kTextValid;
}

// The temporary checker lives until the base constructor has returned, by which time it has been
// cloned. The other constructors that use make_unique rely on the same.
TextValidatorDouble::TextValidatorDouble(double minimum, double maximum, double relativeEpsilon,
                                         double absoluteEpsilon)
    : TextValidator(std::make_unique<SyntaxCheckerDouble>().get()),
      minimum_(minimum), maximum_(maximum), relative_(relativeEpsilon), absolute_(absoluteEpsilon) {}

void TextValidatorDouble::SetRange(double minimum, double maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
}

// Admits one extra value that may lie outside the range: with 0 to 10 and a tolerable value of -1,
// both 5 and -1 pass but -2 does not, given small epsilons.
void TextValidatorDouble::SetTolerable(double value) {
  hasTolerable_ = true;
  tolerable_ = value;
}

void TextValidatorDouble::SetEpsilon(double relative, double absolute) {
  relative_ = relative;
  absolute_ = absolute;
}

void TextValidatorDouble::SetFloatEpsilon() { SetEpsilon(1.1920928955078125e-07, 1.1754943508222875e-38); }

int TextValidatorDouble::CheckValue(const wxString& text) const {
  double value = 0.0;
  // The syntax takes both point and comma, but this conversion follows the current locale, so a
  // text with the other separator is refused here.
  if (!text.ToDouble(&value)) return kTextInvalidNumber;
  if (hasTolerable_ && qv::IsEqual(value, tolerable_, relative_, absolute_)) return kTextValid;
  // Each limit is widened by its own tolerance, so a value that rounding has put just beyond the
  // limit still passes.
  if (value < minimum_ - qv::GetTolerance(minimum_, relative_, absolute_)) return kTextTooSmall;
  if (value > maximum_ + qv::GetTolerance(maximum_, relative_, absolute_)) return kTextTooLarge;
  return kTextValid;
}

TextValidatorDecimal::TextValidatorDecimal(int32_t minimum, int32_t maximum)
    : TextValidatorDecimal(SyntaxCheckerDecimal(), minimum, maximum, 10) {}

// The checker and the base must match: a checker that admits 0x needs base 0, since base 10 would
// stop at the x and report an invalid number.
TextValidatorDecimal::TextValidatorDecimal(const SyntaxChecker& checker, int32_t minimum, int32_t maximum,
                                           int base)
    : TextValidator(&checker), limits_{minimum, maximum}, base_(base) {}

int TextValidatorDecimal::CheckValue(const wxString& text) const {
  int32_t value = 0;
  // A number beyond 32 bits is reported as invalid, not as too large: 3000000000 never gets as far
  // as the limits.
  return ToInt32(text, base_, &value) ? limits_.Check(value) : kTextInvalidNumber;
}

// Base 0 picks the number system by C's prefix rules: "0x1F" is 31, and a leading zero means
// octal, so "010" is 8.
TextValidatorInt::TextValidatorInt(int32_t minimum, int32_t maximum)
    : TextValidatorDecimal(SyntaxCheckerInt(), minimum, maximum, 0) {}

TextValidatorUnsignedDecimal::TextValidatorUnsignedDecimal(uint32_t minimum, uint32_t maximum)
    : TextValidatorUnsignedDecimal(SyntaxCheckerUnsignedDecimal(), minimum, maximum, 10) {}

TextValidatorUnsignedDecimal::TextValidatorUnsignedDecimal(const SyntaxChecker& checker, uint32_t minimum,
                                                           uint32_t maximum, int base)
    : TextValidator(&checker), limits_{minimum, maximum}, base_(base) {}

int TextValidatorUnsignedDecimal::CheckValue(const wxString& text) const {
  uint32_t value = 0;
  return ToUInt32(text, base_, &value) ? limits_.Check(value) : kTextInvalidNumber;
}

TextValidatorUnsignedInt::TextValidatorUnsignedInt(uint32_t minimum, uint32_t maximum)
    : TextValidatorUnsignedDecimal(SyntaxCheckerUnsignedInt(), minimum, maximum, 0) {}

TextValidatorHex::TextValidatorHex(uint32_t minimum, uint32_t maximum)
    : TextValidator(std::make_unique<SyntaxCheckerHex>().get()), minimum_(minimum), maximum_(maximum) {}

int TextValidatorHex::CheckValue(const wxString& text) const {
  uint32_t value = 0;
  if (!ParseHexText(text, &value)) return kTextInvalidNumber;
  if (value < minimum_) return kTextTooSmall;
  if (value > maximum_) return kTextTooLarge;
  return kTextValid;
}

TextValidatorSignedHex::TextValidatorSignedHex(int32_t minimum, int32_t maximum) : limits_{minimum, maximum} {}

int TextValidatorSignedHex::CheckValue(const wxString& text) const {
  uint32_t pattern = 0;
  // The 32-bit pattern is reinterpreted as signed before the limits are checked: "FFFFFFFF" is
  // compared as -1 and "7FFFFFFF" as 2147483647.
  return ParseHexText(text, &pattern) ? limits_.Check(static_cast<int32_t>(pattern)) : kTextInvalidNumber;
}

TextValidatorTime::TextValidatorTime(int flags) : TextValidator(std::make_unique<SyntaxCheckerTime>(flags).get()) {}

TextValidatorTime::TextValidatorTime(int flags, wxString* linkedValue)
    : TextValidator(SyntaxCheckerTime(flags), linkedValue) {}

// The flags are kept only in the checker, so SetFlags changes the key filter and the text check
// together. With a checker of another type this returns 0 and SetFlags does nothing.
int TextValidatorTime::GetFlags() const {
  const auto* checker = dynamic_cast<const SyntaxCheckerTime*>(&GetChecker());
  return checker ? checker->GetFlags() : 0;
}

void TextValidatorTime::SetFlags(int flags) {
  if (auto* checker = dynamic_cast<SyntaxCheckerTime*>(&Checker())) checker->SetFlags(flags);
}

}  // namespace qvx
