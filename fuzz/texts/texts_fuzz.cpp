// Arbitrary text for the number-, date- and id-text parsers that read what
// files, tables and devices deliver. The first byte selects the parser, the
// rest is the text (UTF-8, invalid sequences as U+FFFD). Every parser must
// answer within the text and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/parametercalcvar.h"
#include "model/parameterxml.h"
#include "qv/text/bytetext.h"
#include "qv/text/datetext.h"
#include "qv/numbers/engtext.h"
#include "qv/text/unicode.h"
#include "qvx/values/qvxformat.h"
#include "qvx/values/qvxvaluetable.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckConsumed(const qv::DoubleParseResult& r, size_t length) { Check(size_t(r.consumed) <= length); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is no selector, and size - 1 below would wrap around.
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::wstring wide = qv::FromUtf8(bytes);
  const wxString text(wide);
  // Remainders 9, 10 and 11 have no case of their own and go to the value table, so selector 21
  // lands there.
  switch (selector % 12) {
    case 0: {
      bool error = false;
      qvx::ParseULong(text, 7, &error);
      qvx::ParseLong(text);
      qvx::ParseUInt16(text, &error);
      // The call works on a copy, so text itself stays const.
      wxString copy = text;
      qvx::DetectNumberBase(copy);
      break;
    }
    case 1: {
      bool ok = false;
      qvx::ParseDoubleSpecial(text, &ok);
      qvx::ParseFloatSpecial(text, &ok);
      qvx::ToDouble(text, 0.5);
      break;
    }
    case 2: CheckConsumed(qv::ParseDuration(wide), wide.size()); break;
    case 3: CheckConsumed(qv::ParseDateTime(wide), wide.size()); break;
    case 4: CheckConsumed(qv::ParseDays(wide), wide.size()); break;
    case 5: CheckConsumed(qv::ParseDaysAndTime(wide), wide.size()); break;
    case 6: {
      int32_t first = 0, separator = 0, last = 0;
      qv::LocateNumber(wide, first, separator, last);
      // Each position may equal the size but not pass it. The comparison is signed, so a negative
      // position passes as well: for 5 characters, -1 to 5 are accepted and 6 is not.
      Check(first < int32_t(wide.size()) + 1 && separator < int32_t(wide.size()) + 1 && last < int32_t(wide.size()) + 1);
      std::wstring lead, integer, sep, fraction, rest;
      qv::SplitNumberText(wide, lead, integer, sep, fraction, rest);
      // The five parts together may leave characters out but never hold more than the text had.
      Check(lead.size() + integer.size() + sep.size() + fraction.size() + rest.size() <= wide.size());
      break;
    }
    case 7: {
      // Byte texts are NUL-terminated device and table texts.
      const std::string z = bytes.substr(0, bytes.find('\0'));
      char key[32], value[32];
      // Selectors that reach this case leave remainder 7, and their upper half picks the
      // separator: 127 uses ':' and 139 uses '='. The results are not read; the call only has to
      // keep within the two 32-byte buffers.
      qv::SplitKeyValue(z.c_str(), selector >= 128 ? '=' : ':', key, sizeof key, value, sizeof value);
      static const char* const kWords[] = {"on", "off", "true", "false", "yes", "no"};
      const char* end = nullptr;
      const int index = qv::FindWordIndex(z.c_str(), kWords, 6, &end);
      // A negative index means no word matched, and end is then not looked at. A match must lie
      // within the six words and leave end inside the text or at its terminator.
      Check(index < 6 && (index < 0 || (end >= z.c_str() && end <= z.c_str() + z.size())));
      break;
    }
    case 8: {
      uint32_t id = 0;
      qvx::ParameterObjectRPNCalcVar::ParseVariableId(text, &id);
      qvx::ParseParameterIdText(text, &id);
      break;
    }
    default: {
      qvx::ValueTable table;
      // Only a table that parsed is written back. The string is discarded, as the call only has to
      // finish without a crash.
      if (table.Parse(text)) table.ToString();
      break;
    }
  }
  return 0;
}
