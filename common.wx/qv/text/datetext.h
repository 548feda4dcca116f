#pragma once
// Readers of time values written as text, each giving seconds as a double: a
// duration with colons ("1:02:03.5"), an ISO date with an optional time of
// day (seconds since 1970-01-01 00:00), a number of days, and days followed
// by "d" and a time of day ("2d12:00:00").
//
// Every reader exists for wide and 8-bit texts and reports through a
// DoubleParseResult: consumed counts characters from the start of the given
// text, complete means the reading ended at the text's end. A missing text,
// and every failure unless stated otherwise, gives the caller's default with
// failed set, consumed 0 and complete false. Leading blanks are spaces only.

#include <string>

#include "qv/numbers/numbertext.h"

namespace qv {

// Days since 1970-01-01 in the proleptic Gregorian calendar; days beyond the
// end of a month run into the next month.
int DaysFromCivil(int year, int month, int day);

// "[-]h:m:s[.f]" or "[-]m:s[.f]": at least one and at most two ":"; the
// first field is unlimited, the others at most 59. A fraction needs the
// current locale's decimal point and must be below 1; a trailing decimal
// point is accepted.
DoubleParseResult ParseDuration(const wchar_t* text, double defaultValue = 0.0);
DoubleParseResult ParseDuration(const std::wstring& text, double defaultValue = 0.0);
DoubleParseResult ParseDuration(const char* text, double defaultValue = 0.0);
DoubleParseResult ParseDuration(const std::string& text, double defaultValue = 0.0);

// "YYYY-MM-DD" or "YYYYMMDD" (year at most 2500, month 1-12, day 1-31), then
// optionally a space or "T" and a time of day below 24 h read as a duration.
// A digit or decimal point right behind the date fails; any other character
// ends the date (complete is then true, as after the date alone).
DoubleParseResult ParseDateTime(const wchar_t* text, double defaultValue = 0.0);
DoubleParseResult ParseDateTime(const std::wstring& text, double defaultValue = 0.0);
DoubleParseResult ParseDateTime(const char* text, double defaultValue = 0.0);
DoubleParseResult ParseDateTime(const std::string& text, double defaultValue = 0.0);

// An integer number of days times 86400. The wide form reads C prefixes
// (base 0: "0x" hexadecimal, a leading 0 octal), fails only on a range error
// and counts consumed from behind the leading blanks. The 8-bit form reads
// base 10 into 32 bits (clamped), never fails (no digits read as 0 days) and
// counts consumed from the start of the text.
DoubleParseResult ParseDays(const wchar_t* text, double defaultValue = 0.0);
DoubleParseResult ParseDays(const std::wstring& text, double defaultValue = 0.0);
DoubleParseResult ParseDays(const char* text, double defaultValue = 0.0);
DoubleParseResult ParseDays(const std::string& text, double defaultValue = 0.0);

// Days alone, or days, "d" and a time of day below 24 h. When the time
// behind the "d" does not read, the result is the days alone (not failed,
// not complete); any other character behind the days fails with the days
// as value and consumed.
DoubleParseResult ParseDaysAndTime(const wchar_t* text, double defaultValue = 0.0);
DoubleParseResult ParseDaysAndTime(const std::wstring& text, double defaultValue = 0.0);
DoubleParseResult ParseDaysAndTime(const char* text, double defaultValue = 0.0);
DoubleParseResult ParseDaysAndTime(const std::string& text, double defaultValue = 0.0);

}  // namespace qv
