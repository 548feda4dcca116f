// Which ids stand where: the actual values' columns and their dealing, the
// device information grids and their conditions, the command text, the
// time texts and the history order.

#include <gtest/gtest.h>

#include "statustestsupport.h"
#include "status/errorstatepanel.h"
#include "qvx/threads/qvxevents.h"
#include "status/statusrowlayout.h"

namespace {

using status::IdColumns;
using status::IdList;
using statustest::TestDocument;

IdList Sequence(size_t n) {
  IdList ids;
  for (size_t i = 0; i < n; ++i) ids.push_back(0x60001 + static_cast<uint32_t>(i));
  return ids;
}

std::vector<size_t> Sizes(const IdColumns& columns) {
  std::vector<size_t> sizes;
  for (const IdList& c : columns) sizes.push_back(c.size());
  return sizes;
}

TEST(StatusLayout, ActualValuesAreDealtIntoColumnsInOrder) {
  struct Case {
    size_t n;
    std::vector<size_t> frame;
    std::vector<size_t> pane;
  };
  const Case cases[] = {
      {30, {15, 15}, {30}},      {31, {11, 11, 9}, {31}}, {1, {1, 0}, {1}}, {0, {0, 0}, {}},
      {500, {167, 167, 166}, {500}}, {501, {167, 167, 167}, {500, 1}}, {29, {15, 14}, {29}},
  };
  for (const Case& c : cases) {
    const IdList ids = Sequence(c.n);
    const IdColumns frame = status::DealFrameColumns(ids);
    EXPECT_EQ(Sizes(frame), c.frame) << c.n;
    EXPECT_EQ(Sizes(status::DealPaneColumns(ids)), c.pane) << c.n;
    IdList joined;
    for (const IdList& column : frame) joined.insert(joined.end(), column.begin(), column.end());
    EXPECT_EQ(joined, ids) << "order kept";
  }
}

// The frame's columns as the actual values frame measures them in German
// and English at the developer's level (input/output, analog, three columns
// of actual values; width and height with their borders), on a 1280 px
// screen less the vertical scroll bar.
TEST(StatusLayout, ColumnsWiderThanTheScreenStandUnderTheOnesBefore) {
  const std::vector<wxSize> german = {{172, 381}, {253, 242}, {285, 538}, {330, 538}, {306, 464}};
  struct Case {
    std::vector<wxSize> groups;
    int width;
    std::vector<size_t> stacks;
  };
  const Case cases[] = {
      {german, 1346, {1, 1, 1, 1, 1}},  // one row wherever it fits
      {german, 1265, {2, 1, 1, 1}},     // the two short columns one over the other, the lowest that fits
      {german, 1040, {1, 1, 1, 2}},     // the narrowest that fits is the only one
      {german, 1039, {1, 2, 2}},        // as low and as many stacks: the narrower
      {german, 329, {1, 1, 1, 1, 1}},   // a column wider than the screen: one row, as wide as it is
      {{{168, 381}, {248, 242}, {280, 538}, {266, 538}, {306, 464}}, 1265, {2, 1, 1, 1}},  // English: 3 px over
      {{{100, 100}, {100, 100}}, 150, {2}},
      {{{100, 100}}, 50, {1}},
      {{}, 50, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(status::StackGroups(c.groups, {c.width, c.width + 15, 0}), c.stacks)
        << c.groups.size() << " groups in " << c.width;
  }
  // The second family's columns in German, 1271 px side by side once the
  // two short ones stand one over the other: without a vertical scroll bar
  // they fit the 1280 px, while no taller than the room.
  const std::vector<wxSize> second = {{62, 192}, {20, 57}, {376, 723}, {471, 723}, {362, 649}};
  EXPECT_EQ(status::StackGroups(second, {1265, 1280, 911}), (std::vector<size_t>{2, 1, 1, 1}));
  EXPECT_EQ(status::StackGroups(second, {1265, 1280, 722}), (std::vector<size_t>{3, 1, 1})) << "too low for it";
}

TEST(StatusLayout, FixedColumnsFollowTheDocument) {
  doctest::AppFixture app;
  TestDocument doc;
  const IdList io = status::InputOutputColumnIds();
  ASSERT_EQ(io.size(), 34u);
  EXPECT_EQ(io[0], 0x30005u);
  EXPECT_EQ(io[11], 0x150011u);
  EXPECT_EQ(io[13], 0x30100u);
  EXPECT_EQ(io[21], status::kGap);
  EXPECT_EQ(io[22], 0x80001u);
  EXPECT_EQ(io[24], 0x80007u);
  EXPECT_EQ(io.back(), 0x80104u);

  EXPECT_EQ(status::AnalogColumnIds(doc),
            (IdList{0x30023, 0x90001, 0x90002, 0x90007, 0x90005, 0x90006, 0x90009, status::kGap, 0x90003}));
  doc.SetD(0x90002, 1.0);
  EXPECT_EQ(status::AnalogColumnIds(doc), (IdList{0x30023, 0x90001, 0x90002, 0x60091, 0x90007, 0x90005, 0x90006,
                                                  0x90009, status::kGap, 0x90003}));
}

TEST(StatusLayout, IdentificationRowsFollowVendorAndValues) {
  doctest::AppFixture app;
  TestDocument doc;
  IdList ids = status::IdentificationIds(doc, wxT("Trabek"));
  EXPECT_EQ(ids[0], 0x50020u);
  EXPECT_EQ(ids[1], 0x5000Cu);
  ids = status::IdentificationIds(doc, wxT("trabek"));
  EXPECT_EQ(ids[1], 0x50001u) << "exact vendor text only";
  EXPECT_EQ(ids.back(), 0x5003Cu) << "no 0x700C1 while its value is 0 or missing";
  EXPECT_EQ(ids.size(), 24u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x50036u), 0);

  doc.SetU(0x700C1, 1);
  doc.Set(0x1D0001, qvx::pkey::kValue, TextValue(wxT("FF:FF:FF:FF:FF:FF")));
  ids = status::IdentificationIds(doc, wxT("x"));
  EXPECT_EQ(ids.back(), 0x700C1u) << "an all-FF MAC hides its row";
  doc.Set(0x1D0001, qvx::pkey::kValue, TextValue(wxT("")));
  ids = status::IdentificationIds(doc, wxT("x"));
  EXPECT_EQ(ids.back(), 0x1D0001u) << "an empty MAC text still shows";

  EXPECT_EQ(status::OperatingDataIds(),
            (IdList{0x40001, 0x40002, 0x40003, 0x40004, 0x40005, 0x40006, 0x40007, 0x1E0013, 0x1E0014, 0x1E0015}));
  EXPECT_FALSE(status::ShowsProgramVersion(doc, 5)) << "needs 0x1F0001";
  doc.SetU(0x1F0001, 1);
  for (int level = 1; level <= 5; ++level) EXPECT_EQ(status::ShowsProgramVersion(doc, level), level >= 4) << level;
}

TEST(StatusLayout, CommandAndTimeTexts) {
  EXPECT_EQ(FormatCommandText(wxT("add2sidebar"), 0x30005), wxT("add2sidebar(196613)"));

  const std::pair<uint32_t, const wchar_t*> times[] = {{3725, L"1:02:05"},   {360000, L"100:00:00"},
                                                       {59, L"0:00:59"},     {90061, L"25:01:01"},
                                                       {0, L"0:00:00"},      {4294967295u, L"1193046:28:15"}};
  for (const auto& [seconds, text] : times) EXPECT_EQ(ErrorStatePanel::FormatTime(seconds), text) << seconds;
}

TEST(StatusLayout, HistoryIsNewestFirstAndEqualTimesKeepTheirRule) {
  using Entry = ErrorStatePanel::HistoryEntry;
  auto make = [](uint32_t id, uint32_t time) {
    Entry e;
    e.id = id;
    e.time = time;
    e.number = 1;
    return e;
  };
  auto ids = [](const std::vector<Entry>& list) {
    std::vector<uint32_t> out;
    for (const Entry& e : list) out.push_back(e.id);
    return out;
  };
  std::vector<Entry> list;
  for (uint32_t i = 0; i < 4; ++i) ErrorStatePanel::InsertByTime(list, make(0xB0000 + i, i == 2 ? 50 : 100));
  EXPECT_EQ(ids(list), (std::vector<uint32_t>{0xB0003, 0xB0001, 0xB0000, 0xB0002})) << "later read first among ties";

  list.clear();
  ErrorStatePanel::InsertByTime(list, make(0xB0000, 7));
  ErrorStatePanel::InsertByTime(list, make(0xB0013, 7));
  EXPECT_EQ(ids(list), (std::vector<uint32_t>{0xB0000, 0xB0013})) << "0xB0013 does not pass 0xB0000";
  ErrorStatePanel::InsertByTime(list, make(0xB0005, 7));
  EXPECT_EQ(ids(list), (std::vector<uint32_t>{0xB0005, 0xB0000, 0xB0013}));
}

}  // namespace
