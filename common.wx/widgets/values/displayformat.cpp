/*
 * Turns typed values into display text by the rules of an attribute map. FormatValue first looks
 * for a choice text and only without one builds a DisplayFormat, whose Format picks the method for
 * the value's type. The integer methods meet in WithIntUnit, which appends the unit, while doubles
 * handle their unit themselves.
 */
#include "widgets/values/displayformat.h"

#include "qv/numbers/numbercompare.h"
#include "qvx/values/qvxformat.h"
#include "qvx/values/qvxpropertymap.h"
#include "widgets/values/valuetable.h"

namespace qvx {

// Each member's default is passed as the fallback of its own lookup, so a key missing from the map
// leaves that default in force.
DisplayFormat::DisplayFormat(const PropertyMap& a) {
  intPrecision = a.GetLong(wxT("display int precision"), intPrecision);
  hexPrefix = a.GetString(wxT("display hex base prefix"), hexPrefix);
  hexSuffix = a.GetString(wxT("display hex base suffix"), hexSuffix);
  nanText = a.GetString(wxT("display NAN text"), nanText);
  doublePrecision = a.GetLong(wxT("prec"), doublePrecision);
  doubleWidth = a.GetLong(wxT("display double width"), doubleWidth);
  groupSeparator = a.GetString(wxT("display group separator"), groupSeparator);
  intAsHex = a.GetBool(wxT("display int as hex"), intAsHex);
  intUnit = a.GetBool(wxT("display int unit"), intUnit);
  timeFormat = a.GetString(wxT("display time format"), timeFormat);
  unit = a.GetString(wxT("unit"), unit);
  unitPrefix = a.GetString(wxT("display unit prefix"), unitPrefix);
  unitSuffix = a.GetString(wxT("display unit suffix"), unitSuffix);
}

wxString DisplayFormat::WithIntUnit(const wxString& text) const {
  return intUnit && !unit.empty() ? text + unitPrefix + unit + unitSuffix : text;
}

wxString DisplayFormat::FormatLong(int32_t value) const {
  // The cast to 32 bits unsigned keeps a negative number at eight hex digits: -1 goes on as
  // FFFFFFFF instead of being sign-extended to sixteen.
  return intAsHex ? FormatUInt64(static_cast<uint32_t>(value)) : FormatInt64(value);
}

// Signed 64-bit values are written in decimal even when intAsHex is set.
wxString DisplayFormat::FormatInt64(int64_t value) const { return WithIntUnit(qvx::FormatInt64(value)); }

wxString DisplayFormat::FormatUInt64(uint64_t value) const {
  return WithIntUnit(intAsHex ? FormatHex(intPrecision, value, hexPrefix, hexSuffix) : qvx::FormatUInt64(value));
}

wxString DisplayFormat::FormatDouble(double value) const {
  // The unit follows the NaN text whenever there is one; intUnit governs integers only.
  if (qv::IsNaN(value)) return unit.empty() ? nanText : nanText + unitPrefix + unit + unitSuffix;
  return qvx::FormatDouble(unit, doublePrecision, doubleWidth, groupSeparator, unitPrefix, unitSuffix, value);
}

wxString DisplayFormat::FormatTime(const wxDateTime& value) const {
  // An invalid date gives an empty text, as it must not be passed to wxDateTime::Format.
  return value.IsValid() ? value.Format(timeFormat, wxDateTime::Local) : wxString();
}

wxString DisplayFormat::Format(const qv::TypedValue& value) const {
  switch (value.GetType()) {
    case qv::TypedValue::kString: return wxString(value.ToString());
    case qv::TypedValue::kBool: return FormatBool(value.GetBool(false));
    case qv::TypedValue::kDouble: return FormatDouble(value.GetDouble(qv::GetNaN()));
    case qv::TypedValue::kLong: return FormatLong(value.GetLong(0));
    case qv::TypedValue::kULong: return FormatUInt64(value.GetULong(0));
    default: return wxString(value.ToString());
  }
}

wxString FormatValue(const qv::TypedValue& value, const PropertyMap& attributes) {
  wxString text;
  if (GetChoiceText(attributes, value.GetLong(0), &text)) return text;
  return DisplayFormat(attributes).Format(value);
}

wxString FormatProperty(const PropertyMap& attributes, const wxString& key) {
  return FormatValue(attributes.GetValueRef(key), attributes);
}

}  // namespace qvx
