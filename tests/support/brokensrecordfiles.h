#pragma once
// A small valid S-record firmware file (its version block of 1.82 at 0x100)
// and a table of broken variants of it, each with the second line of E121
// the check gives it. The file check refuses each in the firmware tests;
// the batch tests send each to the drive emulator, which must see no byte.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvtest {

// One S1, S2 or S3 record of these data bytes at the address.
inline std::string SRecordLine(int type, uint32_t address, const std::vector<uint8_t>& data) {
  const int addressBytes = type == 1 ? 2 : type == 2 ? 3 : 4;
  std::vector<uint8_t> bytes;
  bytes.push_back(static_cast<uint8_t>(addressBytes + data.size() + 1));
  for (int i = addressBytes - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(address >> (8 * i)));
  bytes.insert(bytes.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  bytes.push_back(static_cast<uint8_t>(0xFF - sum));
  std::string line = "S" + std::to_string(type);
  char hex[3];
  for (uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    line += hex;
  }
  return line;
}

struct SRecordCase {
  const char* name;
  std::string text;     // the whole file
  std::string problem;  // the second line of E121; empty: the file passes
  uint32_t stopLine;    // the line the check stops at
};

inline std::vector<std::string> ValidSRecordLines() {
  return {
      "S00600004844521B",
      SRecordLine(1, 0x100, {1, 'Q', 'V', 'F', 'W', 0x52, 0x01, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
      "S10701100A0B0C0DB9",
      "S5030002FA",
      "S9030100FB",
  };
}

// The valid file, two that pass with blank lines or an exact end at 4 GiB,
// and every kind of broken file.
inline std::vector<SRecordCase> SRecordCases() {
  std::string badChecksumAfterEnd = SRecordLine(1, 0x104, {0x99, 0x09});
  badChecksumAfterEnd.back() = badChecksumAfterEnd.back() == '0' ? '1' : '0';
  struct Edit {
    const char* name;
    size_t line;  // 1-based line to replace; 0 to append, 99 to drop the last
    std::string text;
    const char* problem;
    uint32_t stopLine;
  };
  const std::string longLine = "S1" + std::string(600, 'F');
  const Edit edits[] = {
      {"valid", 0, "", "", 5},
      {"blank lines after the end record", 0, "\n  \t\r\n", "", 5},
      {"a record after the end record", 0, badChecksumAfterEnd, "line 6: text after the end record of line 5", 6},
      {"NUL followed by junk", 3, std::string("S10701100A0B0C0DB9\0junk", 23), "line 3: NUL character in column 19", 3},
      {"NUL at the start of a line", 3, std::string("\0S10701100A0B0C0DB9", 19), "line 3: NUL character in column 1", 3},
      {"wrong checksum", 3, "S10701100A0B0C0DBA", "line 3: checksum BA, computed B9", 3},
      {"a record over the version block", 3, SRecordLine(1, 0x104, {0x99, 0x09}),
       "line 3: record at 0x0104 overlaps line 2", 3},
      {"a record ending on the next one's first byte", 3, SRecordLine(1, 0xF8, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
       "line 3: record at 0x00F8 overlaps line 2", 3},
      {"S1 past 64 KiB", 3, SRecordLine(1, 0xFFFC, std::vector<uint8_t>(8, 1)),
       "line 3: record at 0xFFFC with 8 bytes goes past the end of the S1 address range (0x10000)", 3},
      {"S2 past 16 MiB", 3, SRecordLine(2, 0xFFFFF8, std::vector<uint8_t>(16, 1)),
       "line 3: record at 0xFFFFF8 with 16 bytes goes past the end of the S2 address range (0x1000000)", 3},
      {"S3 wrapping past 4 GiB", 3, SRecordLine(3, 0xFFFFFFF0, std::vector<uint8_t>(32, 1)),
       "line 3: record at 0xFFFFFFF0 with 32 bytes goes past the end of the S3 address range (0x100000000)", 3},
      {"S3 ending exactly at 4 GiB", 3, SRecordLine(3, 0xFFFFFFF0, std::vector<uint8_t>(16, 1)), "", 5},
      {"no end record", 99, "", "no end record (S7, S8 or S9)", 4},
      {"non-hex character", 3, "S10701100A0G0C0DA6", "line 3: 'G' in column 12 is not a hexadecimal digit", 3},
      {"a byte outside ASCII", 3, "S10701100A\xC3" "0B0C0DB9", "line 3: '\\xC3' in column 11 is not a hexadecimal digit", 3},
      {"count beyond the line", 3, "S10801100A0B0C0DB8", "line 3: byte count 8 needs 20 characters, the line has 18", 3},
      {"five characters", 3, "S1070", "line 3: not an S-record (S0 to S9 and at least 6 characters)", 3},
      {"reserved type S4", 3, "S40701100A0B0C0DB9", "line 3: reserved record type S4", 3},
      {"no room for address and checksum", 3, "S102FFFE",
       "line 3: byte count 2 leaves no room for address and checksum", 3},
      {"a line longer than the reader takes", 3, longLine, "line 3: longer than 511 characters", 3},
  };
  std::vector<SRecordCase> cases;
  for (const Edit& e : edits) {
    std::vector<std::string> lines = ValidSRecordLines();
    if (e.line == 99) {
      lines.pop_back();
    } else if (e.line > 0) {
      lines[e.line - 1] = e.text;
    }
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    if (e.line == 0) text += e.text;
    cases.push_back({e.name, text, e.problem, e.stopLine});
  }
  return cases;
}

}  // namespace qvtest
