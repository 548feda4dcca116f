#pragma once
// Checks of typed input. A syntax checker decides whether one character may
// be typed and whether a whole text has the right form; a text validator owns
// one checker, filters the characters typed into its text control and checks
// a finished text completely: form, conversion (the C library's wide-string
// conversions under the process locale), tolerant limits, a tolerable value
// accepted outside them, and a maximum length. Main thread only.
//
// Hexadecimal texts may end in one "h" or "H" (the program writes hex values
// as "00FFh"); the checker and the conversion agree on it.

#include <wx/datetime.h>
#include <wx/valtext.h>

#include <cstdint>

namespace qvx {

// Accepts every character and every text.
class SyntaxChecker {
 public:
  virtual ~SyntaxChecker() = default;
  virtual bool IsValidChar(wchar_t character) const;
  virtual bool IsValidText(const wxString& text) const;
  virtual SyntaxChecker* Clone() const;
};

// Sign, digits, one "." or ",", exponent.
class SyntaxCheckerDouble : public SyntaxChecker {
 public:
  bool IsValidChar(wchar_t character) const override;
  bool IsValidText(const wxString& text) const override;
  SyntaxChecker* Clone() const override;
};

// Optional sign, digits.
class SyntaxCheckerDecimal : public SyntaxChecker {
 public:
  bool IsValidChar(wchar_t character) const override;
  bool IsValidText(const wxString& text) const override;
  SyntaxChecker* Clone() const override;
};

// Digits.
class SyntaxCheckerUnsignedDecimal : public SyntaxChecker {
 public:
  bool IsValidChar(wchar_t character) const override;
  bool IsValidText(const wxString& text) const override;
  SyntaxChecker* Clone() const override;
};

// "0x" and hexadecimal digits, else as Decimal.
class SyntaxCheckerInt : public SyntaxChecker {
 public:
  bool IsValidChar(wchar_t character) const override;
  bool IsValidText(const wxString& text) const override;
  SyntaxChecker* Clone() const override;
};

// "0x" and hexadecimal digits, else as UnsignedDecimal.
class SyntaxCheckerUnsignedInt : public SyntaxChecker {
 public:
  bool IsValidChar(wchar_t character) const override;
  bool IsValidText(const wxString& text) const override;
  SyntaxChecker* Clone() const override;
};

// Hexadecimal digits, optionally followed by one "h" or "H".
class SyntaxCheckerHex : public SyntaxChecker {
 public:
  bool IsValidChar(wchar_t character) const override;
  bool IsValidText(const wxString& text) const override;
  SyntaxChecker* Clone() const override;
};

// Time flags of SyntaxCheckerTime and ParseTime.
enum TimeFlags : int {
  kTimeAmPm = 1,      // "am"/"pm" may follow
  kTime24Hours = 2,   // hours to 23, else to 12
  kTimeSeconds = 4,   // a seconds field may follow
  kTimeMillis = 8,    // seconds and then milliseconds may follow
  kTimeAll = 15,
};

// "h:mm[:ss[.mmm]][ am|pm]" by the flags.
class SyntaxCheckerTime : public SyntaxChecker {
 public:
  explicit SyntaxCheckerTime(int flags) : flags_(flags) {}
  int GetFlags() const { return flags_; }
  void SetFlags(int flags) { flags_ = flags; }
  bool IsValidChar(wchar_t character) const override;
  bool IsValidText(const wxString& text) const override;
  SyntaxChecker* Clone() const override;

 private:
  int flags_;
};

// Checks the text by the time rules; on success *result becomes today with
// the parsed hour, minute, second and millisecond. *result is untouched on
// failure (and may be null).
bool ParseTime(const wxString& text, wxDateTime* result, int flags);

// Results of a check.
enum TextCheckResult : int {
  kTextValid = 0,
  kTextInvalidNumber = 1,
  kTextTooSmall = 2,
  kTextTooLarge = 3,
  kTextTooLong = 4,
};

class TextValidator : public wxTextValidator {
 public:
  // The checker is cloned; none gives the accept-all checker.
  explicit TextValidator(const SyntaxChecker* checker = nullptr);
  // Links a string variable that the transfer functions fill.
  TextValidator(const SyntaxChecker& checker, wxString* linkedValue);
  TextValidator(const TextValidator& other);
  ~TextValidator() override;
  TextValidator& operator=(const TextValidator&) = delete;

  wxObject* Clone() const override { return new TextValidator(*this); }
  // 0 or the message of the result in an error box and false.
  bool Validate(wxWindow* parent) override;

  bool IsValidChar(wchar_t character) const { return checker_->IsValidChar(character); }
  // 1 when the form is wrong, else CheckValue.
  int CheckText(const wxString& text) const;
  // For a text that has the right form: conversion and limits.
  virtual int CheckValue(const wxString& text) const;
  // The result for the attached text control's text; 0 without one, for a
  // window that is no text control and for a disabled one.
  int GetValidationResult() const;
  static wxString GetResultText(int result);

  const SyntaxChecker& GetChecker() const { return *checker_; }

 protected:
  SyntaxChecker& Checker() { return *checker_; }

 private:
  void OnChar(wxKeyEvent& event);

  SyntaxChecker* checker_;

  wxDECLARE_DYNAMIC_CLASS(TextValidator);
  wxDECLARE_EVENT_TABLE();
};

class TextValidatorString : public TextValidator {
 public:
  explicit TextValidatorString(int maxLength = 0x7FFFFFFF);
  wxObject* Clone() const override { return new TextValidatorString(*this); }
  int CheckValue(const wxString& text) const override;
  void SetMaxLength(int maxLength) { maxLength_ = maxLength; }
  int GetMaxLength() const { return maxLength_; }

 private:
  int maxLength_;
  wxDECLARE_DYNAMIC_CLASS(TextValidatorString);
};

// Defaults of the double kind: the double epsilon and the smallest normal
// double.
inline constexpr double kDefaultRelativeEpsilon = 2.220446049250313e-16;
inline constexpr double kDefaultAbsoluteEpsilon = 2.2250738585072014e-308;

class TextValidatorDouble : public TextValidator {
 public:
  explicit TextValidatorDouble(double minimum = -1.7976931348623157e+308,
                               double maximum = 1.7976931348623157e+308,
                               double relativeEpsilon = kDefaultRelativeEpsilon,
                               double absoluteEpsilon = kDefaultAbsoluteEpsilon);
  wxObject* Clone() const override { return new TextValidatorDouble(*this); }
  int CheckValue(const wxString& text) const override;
  void SetRange(double minimum, double maximum);
  // Sets the tolerable flag; nothing clears it.
  void SetTolerable(double value);
  void SetEpsilon(double relative, double absolute);
  // The single-precision epsilon and smallest normal float.
  void SetFloatEpsilon();
  double GetRelativeEpsilon() const { return relative_; }
  double GetAbsoluteEpsilon() const { return absolute_; }
  double GetMinimum() const { return minimum_; }
  double GetMaximum() const { return maximum_; }
  bool HasTolerable() const { return hasTolerable_; }
  double GetTolerable() const { return tolerable_; }

 private:
  double minimum_, maximum_, relative_, absolute_;
  bool hasTolerable_ = false;
  double tolerable_ = 0.0;
  wxDECLARE_DYNAMIC_CLASS(TextValidatorDouble);
};

// The four integer kinds share their limit logic; the conversion base and
// signedness differ.
template <typename T>
struct IntegerLimits {
  T minimum;
  T maximum;
  bool hasTolerable = false;
  T tolerable = 0;
  // 0, 2 or 3 for a converted value.
  int Check(T value) const {
    if (hasTolerable && value == tolerable) return kTextValid;
    if (value < minimum) return kTextTooSmall;
    if (value > maximum) return kTextTooLarge;
    return kTextValid;
  }
};

class TextValidatorDecimal : public TextValidator {
 public:
  explicit TextValidatorDecimal(int32_t minimum = INT32_MIN, int32_t maximum = INT32_MAX);
  wxObject* Clone() const override { return new TextValidatorDecimal(*this); }
  int CheckValue(const wxString& text) const override;
  void SetRange(int32_t minimum, int32_t maximum) { limits_.minimum = minimum, limits_.maximum = maximum; }
  void SetTolerable(int32_t value) { limits_.hasTolerable = true, limits_.tolerable = value; }
  const IntegerLimits<int32_t>& GetLimits() const { return limits_; }

 protected:
  TextValidatorDecimal(const SyntaxChecker& checker, int32_t minimum, int32_t maximum, int base);

 private:
  IntegerLimits<int32_t> limits_;
  int base_;
  wxDECLARE_DYNAMIC_CLASS(TextValidatorDecimal);
};

// Base 0: "0x" hexadecimal, a leading "0" octal.
class TextValidatorInt : public TextValidatorDecimal {
 public:
  explicit TextValidatorInt(int32_t minimum = INT32_MIN, int32_t maximum = INT32_MAX);
  wxObject* Clone() const override { return new TextValidatorInt(*this); }
  wxDECLARE_DYNAMIC_CLASS(TextValidatorInt);
};

class TextValidatorUnsignedDecimal : public TextValidator {
 public:
  explicit TextValidatorUnsignedDecimal(uint32_t minimum = 0, uint32_t maximum = UINT32_MAX);
  wxObject* Clone() const override { return new TextValidatorUnsignedDecimal(*this); }
  int CheckValue(const wxString& text) const override;
  void SetRange(uint32_t minimum, uint32_t maximum) { limits_.minimum = minimum, limits_.maximum = maximum; }
  void SetTolerable(uint32_t value) { limits_.hasTolerable = true, limits_.tolerable = value; }
  const IntegerLimits<uint32_t>& GetLimits() const { return limits_; }

 protected:
  TextValidatorUnsignedDecimal(const SyntaxChecker& checker, uint32_t minimum, uint32_t maximum, int base);

 private:
  IntegerLimits<uint32_t> limits_;
  int base_;
  wxDECLARE_DYNAMIC_CLASS(TextValidatorUnsignedDecimal);
};

class TextValidatorUnsignedInt : public TextValidatorUnsignedDecimal {
 public:
  explicit TextValidatorUnsignedInt(uint32_t minimum = 0, uint32_t maximum = UINT32_MAX);
  wxObject* Clone() const override { return new TextValidatorUnsignedInt(*this); }
  wxDECLARE_DYNAMIC_CLASS(TextValidatorUnsignedInt);
};

// Base 16, an optional "h" suffix; no tolerable value.
class TextValidatorHex : public TextValidator {
 public:
  explicit TextValidatorHex(uint32_t minimum = 0, uint32_t maximum = UINT32_MAX);
  wxObject* Clone() const override { return new TextValidatorHex(*this); }
  int CheckValue(const wxString& text) const override;
  void SetRange(uint32_t minimum, uint32_t maximum) { minimum_ = minimum, maximum_ = maximum; }

 private:
  uint32_t minimum_, maximum_;
  wxDECLARE_DYNAMIC_CLASS(TextValidatorHex);
};

// Hexadecimal text of a signed 32-bit value: the 32-bit pattern (with the
// optional "h" suffix) read back as signed and checked against signed limits
// and a tolerable value.
class TextValidatorSignedHex : public TextValidatorHex {
 public:
  explicit TextValidatorSignedHex(int32_t minimum = INT32_MIN, int32_t maximum = INT32_MAX);
  wxObject* Clone() const override { return new TextValidatorSignedHex(*this); }
  int CheckValue(const wxString& text) const override;
  void SetRange(int32_t minimum, int32_t maximum) { limits_.minimum = minimum, limits_.maximum = maximum; }
  void SetTolerable(int32_t value) { limits_.hasTolerable = true, limits_.tolerable = value; }

 private:
  IntegerLimits<int32_t> limits_;
};

class TextValidatorTime : public TextValidator {
 public:
  explicit TextValidatorTime(int flags = kTimeAll);
  TextValidatorTime(int flags, wxString* linkedValue);
  wxObject* Clone() const override { return new TextValidatorTime(*this); }
  int GetFlags() const;
  void SetFlags(int flags);
  wxDECLARE_DYNAMIC_CLASS(TextValidatorTime);
};

// The whole text (an optional "h"/"H" suffix removed) as an unsigned number
// of base 16 that fits 32 bits; false otherwise. Shared by the hex
// validator and the fields that show values as hex.
bool ParseHexText(const wxString& text, uint32_t* value);

}  // namespace qvx
