// The checks before a write: the board-type rule of main-family files and the
// parameter-set filter of the second family's drives.

#include <gtest/gtest.h>

#include <vector>

#include "parameters/transfers/writeparametersdialog.h"

namespace {

struct BoardRow {
  int mode;
  bool fileHasType;
  const char* file;
  const char* drive;
  BoardTypeCheck expected;
};

TEST(BoardTypeCheckTest, Table) {
  const BoardRow rows[] = {
      {-1, true, "RS", "R", BoardTypeCheck::kWrite},      // no 0xF0002: no check
      {2, true, "RS", "R", BoardTypeCheck::kRefuse},      // E700
      {1, true, "RS", "R", BoardTypeCheck::kAsk},         // E701
      {0, true, "RS", "R", BoardTypeCheck::kAsk},
      {3, true, "RS", "R", BoardTypeCheck::kWrite},       // other modes write
      {2, true, "RD/SD", "R", BoardTypeCheck::kWrite},    // "RD/SD" counts as "R"
      {2, true, "RD/SD", "RS", BoardTypeCheck::kRefuse},
      {2, true, "R", "R", BoardTypeCheck::kWrite},
      {2, false, "", "R", BoardTypeCheck::kWrite},        // the file names no type
      {2, true, "RS", "", BoardTypeCheck::kWrite},        // no thread: no drive type
      {2, true, "RSS", "???", BoardTypeCheck::kRefuse},
  };
  for (const BoardRow& row : rows) {
    EXPECT_EQ(CheckBoardType(row.mode, row.fileHasType, wxString::FromUTF8(row.file), wxString::FromUTF8(row.drive)),
              row.expected)
        << row.mode << " '" << row.file << "' '" << row.drive << "'";
  }
}

constexpr uint32_t Id(int index) { return 0x20000u | (static_cast<uint32_t>(index) & 0xFFFF); }

std::vector<uint32_t> Filtered(SecondFamilyVariant variant, std::vector<uint32_t> values, int level, bool* ok) {
  std::vector<uint32_t> ids = {Id(5), Id(14), Id(15), Id(50), Id(51), Id(99), Id(115), Id(151), Id(-60),
                               Id(210), Id(610), Id(720), Id(850), Id(990), Id(1099), 0x30033, 0xE0001};
  *ok = ApplyParameterSetFilter(variant, values, level, ids);
  return ids;
}

TEST(ParameterSetFilterTest, BaseVariant) {
  bool ok = false;
  // A = B + 100: everything stays.
  EXPECT_EQ(Filtered(SecondFamilyVariant::kBase, {300, 200}, 2, &ok).size(), 17u);
  EXPECT_TRUE(ok);
  // A = B: only indexes above 50 modulo 100 go.
  EXPECT_EQ(Filtered(SecondFamilyVariant::kBase, {7, 7}, 2, &ok),
            (std::vector<uint32_t>{Id(5), Id(14), Id(15), Id(50), Id(115), Id(-60), Id(210), Id(610), Id(720),
                                   Id(850), 0x30033, 0xE0001}));
  // A differs from B: 15 and more modulo 100 go as well; a negative index never matches.
  EXPECT_EQ(Filtered(SecondFamilyVariant::kBase, {7, 8}, 2, &ok),
            (std::vector<uint32_t>{Id(5), Id(14), Id(-60), Id(210), Id(610), 0x30033, 0xE0001}));
  EXPECT_TRUE(ok);
  Filtered(SecondFamilyVariant::kBase, {7}, 2, &ok);
  EXPECT_FALSE(ok) << "fewer than two values";
}

TEST(ParameterSetFilterTest, EVariant) {
  bool ok = false;
  EXPECT_EQ(Filtered(SecondFamilyVariant::kE, {4, 5, 4}, 2, &ok).size(), 17u) << "A = C";
  // A = B: hundreds digits 6, 7 and 9 go.
  EXPECT_EQ(Filtered(SecondFamilyVariant::kE, {4, 4, 5}, 2, &ok),
            (std::vector<uint32_t>{Id(5), Id(14), Id(15), Id(50), Id(51), Id(99), Id(115), Id(151), Id(-60),
                                   Id(210), Id(850), Id(1099), 0x30033, 0xE0001}));
  // A differs from B: 2, 3, 4, 5 and 8 go too; 0 and 1 stay.
  EXPECT_EQ(Filtered(SecondFamilyVariant::kE, {4, 6, 5}, 2, &ok),
            (std::vector<uint32_t>{Id(5), Id(14), Id(15), Id(50), Id(51), Id(99), Id(115), Id(151), Id(-60),
                                   Id(1099), 0x30033, 0xE0001}));
  EXPECT_TRUE(ok);
  Filtered(SecondFamilyVariant::kE, {4, 6}, 2, &ok);
  EXPECT_FALSE(ok) << "fewer than three values";
}

TEST(ParameterSetFilterTest, LevelThreeKeepsEverythingAndNoVariantFails) {
  bool ok = false;
  EXPECT_EQ(Filtered(SecondFamilyVariant::kBase, {7, 8}, 3, &ok).size(), 17u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Filtered(SecondFamilyVariant::kE, {}, 5, &ok).size(), 17u);
  EXPECT_TRUE(ok);
  Filtered(SecondFamilyVariant::kNone, {1, 2, 3}, 5, &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
