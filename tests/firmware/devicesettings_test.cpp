// The field checks of the device-setting dialogs: Bluetooth name and PIN,
// and the PROFINET station-name rules in their order.

#include <gtest/gtest.h>

#include "firmware/bluetoothnamedialog.h"
#include "firmware/bluetoothpindialog.h"
#include "firmware/profinetnamedialog.h"

namespace {

// "Ab-9 _zZ0q" has exactly ten characters and passes, while the eleven of "ABCDEFGHIJK" fail.
// "nicht verwendet" uses only permitted characters, so its length of 15 alone makes it invalid. An
// umlaut is refused: letters means a to z in either case. The empty name passes.
TEST(BluetoothNameCheck, LettersDigitsHyphenBlankUnderscoreUpToTen) {
  struct Case {
    const wchar_t* name;
    bool invalid;
  } cases[] = {
      {L"", false},          {L"Ab-9 _zZ0q", false}, {L"drive", false},       {L"ABCDEFGHIJK", true},
      {L"drive#1", true},    {L"drive.1", true},     {L"dr\u00e4ve", true},   {L"back\\slash", true},
      {L"nicht verwendet", true},
  };
  for (const Case& c : cases) EXPECT_EQ(BluetoothNameDialog::IsInvalidName(c.name), c.invalid) << c.name;
}

TEST(BluetoothPinCheck, ExactlySixDigitsAndZeroPadded) {
  struct Case {
    const wchar_t* pin;
    bool invalid;
    // Weak is separate from invalid: "000000" is well formed and yet weak, and a malformed PIN is
    // expected not to count as weak.
    bool weak;
  } cases[] = {
      {L"123456", false, false}, {L"000000", false, true}, {L"999999", false, false}, {L"", true, false},
      {L"12345", true, false},   {L"1234567", true, false}, {L"12a456", true, false}, {L"12 456", true, false},
      {L"-12345", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BluetoothPinDialog::IsInvalidPin(c.pin), c.invalid) << c.pin;
    EXPECT_EQ(BluetoothPinDialog::IsWeakPin(c.pin), c.weak) << c.pin;
  }
  // A number carries no leading zeros, so the padding must restore them: 1234 becomes "001234",
  // again six digits that the check above accepts.
  EXPECT_EQ(BluetoothPinDialog::FormatPin(0), wxT("000000"));
  EXPECT_EQ(BluetoothPinDialog::FormatPin(1234), wxT("001234"));
  EXPECT_EQ(BluetoothPinDialog::FormatPin(999999), wxT("999999"));
}

TEST(ProfinetNameCheck, RulesInOrder) {
  // A name that passes gives an empty message.
  const wxString valid;
  const wxString name = wxT("Invalid PROFINET name");
  const wxString substring = wxT("Invalid substring");
  struct Case {
    wxString text;
    // Decides the empty text only: the same "" is an error with false and passes with true.
    bool emptyValid;
    wxString message;
  } cases[] = {
      {wxT("drive-1.hall-a"), false, valid},
      {wxT(""), false, name},
      {wxT(""), true, valid},
      {wxString(127, 'a') + wxString(), false, wxT("Substring too long")},
      {wxString(128, 'a'), false, wxT("PROFINET name too long")},
      {wxString(63, 'a') + wxT(".") + wxString(63, 'b'), false, valid},
      {wxT("Drive-1"), false, wxT("Invalid character at position 1")},
      {wxT("drive 1"), false, wxT("Invalid character at position 6")},
      {wxT("drive_1"), false, wxT("Invalid character at position 6")},
      {wxT("-drive"), false, wxT("Invalid first character")},
      {wxT(".drive"), false, wxT("Invalid first character")},
      {wxT("drive."), false, wxT("Invalid last character")},
      {wxT("drive-"), false, wxT("Invalid last character")},
      {wxT("drive..a"), false, substring},
      {wxT("drive.-a"), false, substring},
      {wxT("drive-.a"), false, substring},
      {wxT("a.b..c"), false, substring},
      {wxT("port-123"), false, name},
      {wxT("port-123-45678"), false, name},
      {wxT("port-12"), false, valid},
      {wxT("port-1234"), false, valid},
      {wxT("port-123.hall"), false, valid},
      {wxT("192.168.0.1"), false, name},
      {wxT("192.168.0.1x"), false, valid},
      {wxT("a.b.c.d"), false, valid},
      {wxT("a.b.c.d.e"), false, name},
      {wxT("a.b.c.") + wxString(64, 'd'), false, wxT("Substring too long")},
  };
  // Whole messages are compared, so a text that breaks two rules shows which is tested first. 128
  // letters break both length limits and report the name, 127 report the substring; two parts of
  // 63 with their dot make 127 and pass. "drive-" reports its last character, not a substring.
  // Positions count from 1.
  for (const Case& c : cases) {
    EXPECT_EQ(ProfinetNameDialog::CheckName(c.text, c.emptyValid), c.message) << c.text;
  }
}

}  // namespace
