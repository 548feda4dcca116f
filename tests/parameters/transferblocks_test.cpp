// The lookup-table and pulse-map blocks, byte for byte, checked against
// Python's struct packing of the same values.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "parameters/transfers/transferblocks.h"

namespace {

// Gives the vector one object with a value; the block builders under test read their input from
// there.
void Set(qvx::ParameterObjectVector& v, uint32_t id, const qv::TypedValue& value) {
  v.CreateObject(id, nullptr);
  v.SetProperty(id, qvx::pkey::kValue, value, qvx::kSetAssign, nullptr);
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Two hex digits and the terminator: "%02x" of a uint8_t is at most "ff".
  char buf[3];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

// The output of a Python expression that yields bytes, as hex.
std::string Python(const std::string& expression) {
  // The program stands in single quotes for the shell, so an expression may hold double quotes and
  // backslashes but no single quote.
  const std::string command = "python3 -c 'import struct,sys; sys.stdout.write((" + expression + ").hex())'";
  // unique_ptr skips pclose for a null pipe; the result is then empty and fails the comparison
  // with a filled block.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  char buf[4096];
  size_t n;
  while (pipe && (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

TEST(TransferBlocks, TheLookupTablePacksPresentIdsInIdOrder) {
  qvx::ParameterObjectVector v;
  Set(v, 0x180001, qv::TypedValue(0x01020304u));
  Set(v, 0x180002, qv::TypedValue(0x12345u));  // low 16 bits only
  Set(v, 0x180003, qv::TypedValue(7u));
  Set(v, 0x180004, qv::TypedValue(0xA0B0C0D0u));
  Set(v, 0x180005, qv::TypedValue(5u));
  Set(v, 0x180006, qv::TypedValue(L"Motor \u00c4"));
  // These two are set first and also lead the table, although 0x190001 has a lower id.
  Set(v, 0x190051, qv::TypedValue(1.5));
  Set(v, 0x190052, qv::TypedValue(-2.25));
  Set(v, 0x190001, qv::TypedValue(0.1));
  Set(v, 0x19000A, qv::TypedValue(99.0));  // a multiple of 10: not in the packed area
  Set(v, 0x19000B, qv::TypedValue(3.0));
  Set(v, 0x190066, qv::TypedValue(11u));
  Set(v, 0x190164, qv::TypedValue(12u));
  Set(v, 0x190191, qv::TypedValue(13u));
  LookupTableBlock block;
  ASSERT_TRUE(BuildLookupTableBlock(v, &block));
  EXPECT_EQ(Hex(block.header),
            Python("struct.pack(\"<IHHII16s\", 0x01020304, 0x2345, 7, 0xA0B0C0D0, 5, \"Motor \\xc4\".encode(\"latin-1\"))"));
  // The two leading floats are followed by 64 places: 0.1 and 3.0 fill two, and 62 * 4 = 248 zero
  // bytes remain. The integers come in two runs of 1024 bytes: 8 + 1016 and 4 + 1020.
  EXPECT_EQ(Hex(block.table),
            Python("struct.pack(\"<ffff\", 1.5, -2.25, 0.1, 3.0) + bytes(248) + struct.pack(\"<II\", 11, 12)"
                   " + bytes(1016) + struct.pack(\"<I\", 13) + bytes(1020)"));
}

TEST(TransferBlocks, MoreFloatsThanPlacesAreRefused) {
  qvx::ParameterObjectVector v;
  // 78 indexes less the seven multiples of ten (10 to 70) leave 71.
  for (uint32_t index = 1; index <= 78; ++index) {
    if (index % 10 != 0) Set(v, 0x190000 + index, qv::TypedValue(1.0));
  }
  LookupTableBlock block;
  EXPECT_FALSE(BuildLookupTableBlock(v, &block)) << "71 floats for 64 places";
  EXPECT_TRUE(block.table.empty());
}

TEST(TransferBlocks, ThePulseMapHasEveryValueInIdOrderAndZeroForMissing) {
  qvx::ParameterObjectVector v;
  Set(v, 0x1C0001, qv::TypedValue(1u));
  Set(v, 0x1C022D, qv::TypedValue(0xFFFFFFFFu));
  // Ids 0x001 to 0x22D are 557 values: the first, 555 zeros (2220 bytes) and the last.
  EXPECT_EQ(Hex(BuildPulseMapBlock(v)), Python("struct.pack(\"<I\", 1) + bytes(2220) + struct.pack(\"<I\", 0xFFFFFFFF)"));
}

}  // namespace
