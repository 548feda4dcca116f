#pragma once
// How a control writes its value, read from its attribute map: decimal or
// hexadecimal with digits, prefix and suffix, a unit, the text of an invalid
// number, the time format; and the display text of any typed value for an
// attribute map, where a value table or choice list wins over the format.

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

#include "qv/numbers/typedvalue.h"

namespace qvx {

class PropertyMap;

struct DisplayFormat {
  DisplayFormat() = default;
  // The defaults, then the map's "display ..." keys, "prec" and "unit".
  explicit DisplayFormat(const PropertyMap& attributes);

  wxString FormatBool(bool value) const { return value ? trueText : falseText; }
  wxString FormatLong(int32_t value) const;
  wxString FormatInt64(int64_t value) const;
  wxString FormatUInt64(uint64_t value) const;
  wxString FormatDouble(double value) const;
  wxString FormatTime(const wxDateTime& value) const;
  wxString Format(const qv::TypedValue& value) const;

  wxString falseText = wxT("0");
  wxString trueText = wxT("1");
  int32_t intPrecision = -1;
  wxString hexPrefix;
  wxString hexSuffix = wxT("H");
  wxString nanText;
  int32_t doublePrecision = -1;
  int32_t doubleWidth = -1;
  wxString groupSeparator;
  bool intAsHex = false;
  bool intUnit = false;
  wxString timeFormat = wxT("%x %X");
  wxString unit;
  wxString unitPrefix;
  wxString unitSuffix;

 private:
  wxString WithIntUnit(const wxString& text) const;
};

// The selection text when the map has a selection, else DisplayFormat of
// the map applied to the value.
wxString FormatValue(const qv::TypedValue& value, const PropertyMap& attributes);
// FormatValue of the map's own entry under the key.
wxString FormatProperty(const PropertyMap& attributes, const wxString& key);

}  // namespace qvx
