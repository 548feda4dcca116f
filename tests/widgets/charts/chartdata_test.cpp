// The shared slice data: replacement as one change, listeners, opaque colours.
#include "widgets/graphs/chart.h"

#include <gtest/gtest.h>

namespace {

// Counts the notifications and then runs an optional hook, which lets a test change the listener
// list in the middle of a notification.
class CountingListener : public qvx::ChartDataListener {
 public:
  void OnChartDataChanged() override {
    ++changes;
    if (onChange) onChange();
  }
  int changes = 0;
  std::function<void()> onChange;
};

// Three slices whose values grow with the scale: 2 gives 2, 4 and 6. The same scale gives an equal
// list, another scale a different one.
std::vector<qvx::ChartSlice> Classes(double scale) {
  return {{1 * scale, wxColour(247, 70, 74), wxT("< 50 %")},
          {2 * scale, wxColour(70, 191, 189), wxT("50-80 %")},
          {3 * scale, wxColour(245, 242, 66), wxT("> 80 %")}};
}

TEST(ChartData, FullReplacementIsOneChange) {
  qvx::ChartDataPtr data = qvx::ChartData::Create();
  CountingListener listener;
  data->AddListener(&listener);
  data->AddListener(&listener);  // once only
  // Three slices arrive but the count rises by one, which also shows that the second AddListener
  // of the same pointer had no effect.
  data->SetSlices(Classes(1));
  EXPECT_EQ(listener.changes, 1);
  EXPECT_EQ(data->GetCount(), 3u);
  data->SetSlices(Classes(1));
  EXPECT_EQ(listener.changes, 1) << "an equal list is no change";
  data->SetSlices(Classes(2));
  EXPECT_EQ(listener.changes, 2);
  EXPECT_EQ(data->GetValues(), (std::vector<double>{2, 4, 6}));
  data->AddSlice({7, *wxBLUE, wxT("more")});
  EXPECT_EQ(listener.changes, 3);
  data->Clear();
  EXPECT_EQ(listener.changes, 4);
  EXPECT_EQ(data->GetCount(), 0u);
  data->RemoveListener(&listener);
  // The slices do change here, from none to three. The count stays at 4 because the listener has
  // been removed.
  data->SetSlices(Classes(3));
  EXPECT_EQ(listener.changes, 4);
}

TEST(ChartData, ListenersMayLeaveWhileBeingTold) {
  qvx::ChartDataPtr data = qvx::ChartData::Create();
  CountingListener first;
  CountingListener second;
  // The first removes the second before the second's turn: the second is
  // not told (it may be gone).
  first.onChange = [&] { data->RemoveListener(&second); };
  data->AddListener(&first);
  data->AddListener(&second);
  // The list is being walked when the hook removes the second listener, so the walk must notice
  // removals made after it began.
  data->SetSlices(Classes(1));
  EXPECT_EQ(first.changes, 1);
  EXPECT_EQ(second.changes, 0);
}

// An alpha of 128 is raised to opaque while red and blue stay as given, and an invalid colour is
// replaced by a valid one. The last two checks show that a blue of 31 instead of 30 makes slices
// differ, and that the alpha originally passed plays no part in equality.
TEST(ChartData, ColoursAreOpaque) {
  const qvx::ChartSlice translucent(1, wxColour(10, 20, 30, 128), wxT("a"));
  EXPECT_EQ(translucent.colour.Alpha(), wxALPHA_OPAQUE);
  EXPECT_EQ(translucent.colour.Red(), 10);
  EXPECT_EQ(translucent.colour.Blue(), 30);
  const qvx::ChartSlice invalid(1, wxColour(), wxT("b"));
  EXPECT_TRUE(invalid.colour.IsOk());
  EXPECT_NE(translucent, qvx::ChartSlice(1, wxColour(10, 20, 31), wxT("a")));
  EXPECT_EQ(translucent, qvx::ChartSlice(1, wxColour(10, 20, 30), wxT("a")));
}

}  // namespace
