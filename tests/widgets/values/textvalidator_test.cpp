/*
 * Checks the verdict that number, hex, string and time validators give on a text: 0 valid, 1 bad
 * form or failed conversion, 2 below the minimum, 3 above the maximum, 4 too long. Tables of text
 * and expected code run through one helper. Cases without a decimal separator run under both the
 * "C" locale and a decimal-comma locale, because the conversion of doubles follows the locale that
 * the fixture sets. The last test attaches a validator to a real text control and sends keys and
 * whole texts through it.
 */
#include "widgets/values/textvalidator.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>

#include "qvx/text/qvxmessage.h"
#include "support/commalocale.h"
#include "support.h"

namespace {

using namespace qvx;

// The thread on the "C" locale, whatever the process took from GTK.
class CLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // uselocale affects this thread alone and takes precedence over the process locale, which
    // stays as it is for others.
    locale_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    uselocale(locale_);
  }
  void TearDown() override {
    // The thread must leave the locale before it is freed; freeing one still in use is undefined.
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(locale_);
  }
  locale_t locale_{};
};

struct Case {
  const char* text;
  int result;
};

// The kind and the text go into the failure message, since the line number is the same for all
// tables. FromUTF8 is needed for the texts with umlauts.
void ExpectResults(const TextValidator& validator, std::initializer_list<Case> cases, const char* kind) {
  for (const Case& c : cases) {
    EXPECT_EQ(validator.CheckText(wxString::FromUTF8(c.text)), c.result) << kind << " '" << c.text << "'";
  }
}

// Texts whose verdict does not depend on the decimal separator.
void ExpectLocaleFreeCases() {
  const TextValidatorDouble plain;
  // 1e999 is well formed but overflows a double, so it counts as a failed conversion (1) and not
  // as too large (3).
  ExpectResults(plain,
                {{"1e5", 0}, {"1E-3", 0}, {".", 1}, {"+", 1}, {"1e", 1}, {"1e+", 1}, {"e5", 1}, {"1.5.3", 1},
                 {"1 5", 1}, {"", 1}, {"1e999", 1}},
                "double");
  // The prefix picks the base as in C: 010 is octal, and 08 fails because 8 is no octal digit.
  ExpectResults(TextValidatorInt(),
                {{"0x1A", 0}, {"0X1a", 0}, {"010", 0}, {"0x", 1}, {"0xG", 1}, {"08", 1}, {"-5", 0}},
                "int");
  // 2147483648 is one more than a signed 32-bit number holds; that too is 1, not 3.
  ExpectResults(TextValidatorDecimal(),
                {{"2147483647", 0}, {"2147483648", 1}, {"-2147483648", 0}, {"+7", 0}, {"", 1}, {"0x1", 1}},
                "decimal");
  ExpectResults(TextValidatorUnsignedDecimal(), {{"-1", 1}, {"4294967295", 0}, {"4294967296", 1}}, "unsigned");
  ExpectResults(TextValidatorUnsignedInt(), {{"0xFFFFFFFF", 0}, {"0x100000000", 1}, {"-1", 1}}, "unsigned int");
  // The program writes hex values with an "h" suffix; its editor text must
  // read back.
  ExpectResults(TextValidatorHex(),
                {{"ff", 0}, {"00FFh", 0}, {"FFH", 0}, {"0xff", 1}, {"h", 1}, {"fhh", 1}, {"100000000", 1}},
                "hex");
  // Limits are numbers, texts are hex: f is 15 and too small, 10 is 16 and just fits, 100 is 256
  // and too large.
  ExpectResults(TextValidatorHex(16, 255), {{"f", 2}, {"10", 0}, {"100", 3}}, "hex limits");
  // The three umlauts take six bytes in UTF-8 but pass a limit of 3, so characters are counted.
  ExpectResults(TextValidatorString(3), {{"abc", 0}, {"abcd", 4}, {"\xc3\xa4\xc3\xb6\xc3\xbc", 0}}, "string");
}

TEST_F(CLocaleTest, ValidatorsJudgeTextsByFormConversionAndLimits) {
  ExpectLocaleFreeCases();
  ExpectResults(TextValidatorDouble(),
                {{"-.5", 0}, {".5e3", 0}, {"1.", 0}, {"2.5", 0}, {"2,5", 1}, {",5", 1}, {"+2,5e+10", 1}},
                "double C");

  TextValidatorDouble minimumOne(1.0);
  // The first text is about 1e-16 below the minimum and falls within the default tolerance; the
  // second is 1e-7 below and does not.
  ExpectResults(minimumOne, {{"0.9999999999999999", 0}, {"0.9999999", 2}}, "tolerant minimum");
  TextValidatorDouble band(10.0, 20.0);
  // One value outside the band is let through: 0 passes although the minimum is 10, while 5 is
  // still too small. The last text below is so close to 20 that it converts to exactly 20.
  band.SetTolerable(0.0);
  ExpectResults(band, {{"0", 0}, {"5", 2}, {"25", 3}, {"20.000000000000001", 0}}, "tolerable");
  TextValidatorDouble wide(0.0, 100.0);
  // A relative tolerance of 0.01 at the limit 100 allows 1 more: 100.5 passes, 101.5 does not.
  wide.SetEpsilon(0.01, 0.0);
  ExpectResults(wide, {{"100.5", 0}, {"101.5", 3}}, "relative epsilon");
  // Replaces the one percent by a far smaller tolerance: 0.00001 above 100 passes, 0.001 does not.
  wide.SetFloatEpsilon();
  ExpectResults(wide, {{"100.00001", 0}, {"100.001", 3}}, "float epsilon");

  TextValidatorDecimal decimal(-10, 10);
  decimal.SetTolerable(99);
  ExpectResults(decimal, {{"99", 0}, {"98", 3}, {"-11", 2}}, "decimal tolerable");
  TextValidatorSignedHex signedHex(-1, 100);
  // The digits are read as 32-bit two's complement: FFFFFFFFh is -1 and fits, FFFFFFFEh is -2 and
  // too small. 64h is 100, the maximum, and 65h is 101.
  ExpectResults(signedHex, {{"FFFFFFFFh", 0}, {"FFFFFFFEh", 2}, {"64h", 0}, {"65h", 3}}, "signed hex");
}

class CommaLocale : public qvtest::CommaLocaleTest {};

TEST_F(CommaLocale, DoubleConversionTakesOnlyTheLocalesSeparator) {
  ExpectLocaleFreeCases();
  // The point is refused here just as the comma is under the "C" locale; neither is accepted as a
  // substitute.
  ExpectResults(TextValidatorDouble(),
                {{"-,5", 0}, {",5e3", 0}, {"2,5", 0}, {"+2,5e+10", 0}, {"2.5", 1}, {"-.5", 1}}, "double de");
  TextValidatorDouble band(10.0, 20.0);
  band.SetTolerable(0.0);
  ExpectResults(band, {{"0", 0}, {"5,5", 2}, {"20,5", 3}}, "tolerable de");
}

TEST(TimeChecker, TimesByFlags) {
  struct TimeCase {
    int flags;
    const char* text;
    bool valid;
    int hour, minute, second, millisecond;
  };
  // The rows show the flag bits: 1 takes am or pm, 2 hours up to 23, 4 seconds, 8 a fraction of a
  // second. 12:30am becomes hour 0 and 1:00 PM hour 13, while a missing suffix leaves the hour as
  // written. Leading zeros do not count: 005 is 5, but 060 is 60 and refused.
  const TimeCase cases[] = {
      {0, "12:30", true, 12, 30, 0, 0},       {0, "13:00", false, 0, 0, 0, 0},
      {0, "12:30:10", false, 0, 0, 0, 0},     {2, "23:59", true, 23, 59, 0, 0},
      {2, "24:00", false, 0, 0, 0, 0},        {4, "1:02:03", true, 1, 2, 3, 0},
      {4, "1:02:03.5", false, 0, 0, 0, 0},    {8, "1:02:03.456", true, 1, 2, 3, 456},
      {8, "1:2:3.4567", false, 0, 0, 0, 0},   {1, "12:30 pm", true, 12, 30, 0, 0},
      {1, "12:30am", true, 0, 30, 0, 0},      {1, "1:00 PM", true, 13, 0, 0, 0},
      {1, "0:30 am", false, 0, 0, 0, 0},      {1, "12:30 p", false, 0, 0, 0, 0},
      {1, "12:30", true, 12, 30, 0, 0},       {0, "1:005", true, 1, 5, 0, 0},
      {0, "1:060", false, 0, 0, 0, 0},        {0, "", false, 0, 0, 0, 0},
      {15, "23:59:59.999", true, 23, 59, 59, 999},
  };
  for (const TimeCase& c : cases) {
    const wxString text = wxString::FromUTF8(c.text);
    // The date in 2000 tells the outcomes apart: success moves it to today, failure must leave it
    // alone.
    wxDateTime time(1, wxDateTime::Jan, 2000);
    EXPECT_EQ(ParseTime(text, &time, c.flags), c.valid) << c.flags << " '" << c.text << "'";
    EXPECT_EQ(SyntaxCheckerTime(c.flags).IsValidText(text), c.valid) << c.text;
    EXPECT_EQ(TextValidatorTime(c.flags).CheckText(text), c.valid ? 0 : 1) << c.text;
    if (c.valid) {
      EXPECT_EQ(time.GetHour(), c.hour) << c.text;
      EXPECT_EQ(time.GetMinute(), c.minute) << c.text;
      EXPECT_EQ(time.GetSecond(), c.second) << c.text;
      EXPECT_EQ(time.GetMillisecond(), c.millisecond) << c.text;
      EXPECT_TRUE(time.IsSameDate(wxDateTime::Today())) << c.text;
    } else {
      EXPECT_EQ(time.GetYear(), 2000) << "untouched on failure: " << c.text;
    }
  }
  // The character filter follows the same flags: the point needs 8, the letter p needs 1.
  EXPECT_FALSE(SyntaxCheckerTime(0).IsValidChar(L'.'));
  EXPECT_TRUE(SyntaxCheckerTime(8).IsValidChar(L'.'));
  EXPECT_FALSE(SyntaxCheckerTime(0).IsValidChar(L'p'));
  EXPECT_TRUE(SyntaxCheckerTime(1).IsValidChar(L'P'));
  TextValidatorTime validator(2);
  validator.SetFlags(1);
  EXPECT_EQ(validator.GetFlags(), 1);
  // Clone hands over a new object, so the pointer owns it. It must carry the flags set last (1),
  // not those of the constructor (2).
  auto clone = std::unique_ptr<wxObject>(validator.Clone());
  EXPECT_EQ(dynamic_cast<TextValidatorTime&>(*clone).GetFlags(), 1);
}

TEST(ValidatorMessages, ResultTexts) {
  EXPECT_EQ(TextValidator::GetResultText(0), "valid.");
  EXPECT_EQ(TextValidator::GetResultText(1), "Invalid number!");
  EXPECT_EQ(TextValidator::GetResultText(2), "Value too small!");
  EXPECT_EQ(TextValidator::GetResultText(3), "Value too large!");
  EXPECT_EQ(TextValidator::GetResultText(4), "Text too long!");
  EXPECT_EQ(TextValidator::GetResultText(7), "Unknown error # 7!");
}

TEST(ValidatorCopies, CloneKeepsSettingsAndKind) {
  TextValidatorDouble source(1.0, 2.0, 0.5, 0.25);
  source.SetTolerable(7.0);
  std::unique_ptr<wxObject> clone(source.Clone());
  auto* copy = dynamic_cast<TextValidatorDouble*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetRelativeEpsilon(), 0.5);
  EXPECT_EQ(copy->GetAbsoluteEpsilon(), 0.25);
  // 7 is beyond the maximum of 2 even with the tolerances, so it passes only if the tolerable
  // value was copied.
  EXPECT_EQ(copy->CheckText(wxT("7")), 0);
  EXPECT_EQ(copy->CheckText(wxT("12")), 3);
  // Each validator needs a checker of its own, or changing the settings of one would change the
  // other.
  EXPECT_NE(&copy->GetChecker(), &source.GetChecker());
  EXPECT_STREQ(copy->GetClassInfo()->GetClassName(), wxT("TextValidatorDouble"));
  EXPECT_NE(wxClassInfo::FindClass(wxT("TextValidatorHex")), nullptr);
  // Creation by class name goes through the default constructor, so the object must work without
  // further settings.
  std::unique_ptr<wxObject> made(wxCreateDynamicObject(wxT("TextValidatorUnsignedInt")));
  ASSERT_NE(dynamic_cast<TextValidator*>(made.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TextValidator*>(made.get())->CheckText(wxT("0x10")), 0);
}

// The filter and the whole-text check on a real text control.
class AttachedValidator : public valuetest::FrameTest {};

TEST_F(AttachedValidator, FiltersCharactersAndValidatesTheControlsText) {
  // This switch is process-wide, so it is put back at the end.
  wxValidator::SuppressBellOnError(true);
  auto* text = new wxTextCtrl(panel, wxID_ANY, wxT("7"), wxDefaultPosition, wxDefaultSize, 0,
                              TextValidatorHex(0, 0xFF));
  // The control keeps a clone of the validator passed to it, so the one in use has to be fetched
  // from the control.
  auto* validator = dynamic_cast<TextValidator*>(text->GetValidator());
  ASSERT_NE(validator, nullptr);
  // True means that the validator consumed the key. The x is among them because hex texts take no
  // 0x prefix.
  for (const int code : {int{'g'}, int{'x'}, int{' '}}) {
    wxKeyEvent key = valuetest::Key(wxEVT_CHAR, code, 0, false, text);
    EXPECT_TRUE(text->ProcessWindowEvent(key)) << "swallowed: " << code;
  }
  // False means that the event was skipped and goes on to the control. The h is the allowed
  // suffix, and editing keys must get through any filter.
  for (const int code : {int{'a'}, int{'F'}, int{'7'}, int{'h'}, int{WXK_BACK}, int{WXK_DELETE}, int{WXK_LEFT}}) {
    wxKeyEvent key = valuetest::Key(wxEVT_CHAR, code, 0, false, text);
    EXPECT_FALSE(text->ProcessWindowEvent(key)) << "passed on: " << code;
  }

  EXPECT_EQ(validator->GetValidationResult(), 0);
  // 1FF is 511 and above the limit of 255.
  text->ChangeValue(wxT("1FF"));
  EXPECT_EQ(validator->GetValidationResult(), 3);
  // Collects the message, so Validate can report without a box that waits for a click.
  qvx::MessageCapture capture(wxID_CLOSE);
  EXPECT_FALSE(validator->Validate(frame));
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, "Value too large!");
  EXPECT_EQ(capture.Messages()[0].style, qvx::kMsgErrorBox);
  // A disabled control counts as valid although its text is still 1FF, and no second message
  // appears.
  text->Disable();
  EXPECT_EQ(validator->GetValidationResult(), 0);
  EXPECT_TRUE(validator->Validate(frame));
  EXPECT_EQ(capture.Count(), 1u);
  wxValidator::SuppressBellOnError(false);
}

}  // namespace
