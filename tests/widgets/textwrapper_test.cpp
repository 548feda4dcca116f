/*
 * Checks the text wrapper, the sizer built from wrapped text, and the small spin button. A
 * recorder subclass collects the lines and line breaks the wrapper reports, with limits measured
 * in the window's own font. The spin button is driven by synthetic mouse and key events and by
 * direct steps, and its drawing is read back from a bitmap.
 */
#include "widgets/windows/textwrapper.h"
#include "widgets/values/spinbutton.h"

#include "widgetstestsupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <vector>

namespace {

// Wrap reports its result through these two virtual calls, so overriding them captures the lines
// without creating any control.
class LineRecorder : public qvx::TextWrapper {
 public:
  std::vector<wxString> lines;
  int newLines = 0;

 protected:
  void OnOutputLine(const wxString& line) override { lines.push_back(line); }
  void OnNewLine() override { ++newLines; }
};

class TextWrapperTest : public testing::Test {
 protected:
  void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, wxT("text")); }
  void TearDown() override { frame_->Destroy(); }
  // Measures with the same window that is passed to Wrap, so the limits fit whatever font the
  // system uses.
  int Width(const wxString& text) const {
    int w = 0;
    frame_->GetTextExtent(text, &w, nullptr);
    return w;
  }
  wxFrame* frame_ = nullptr;
};

// A width that just holds "one two" leaves "three" for the next line, and the blank at the break
// is dropped. A word wider than the limit stays whole on its own line. Without a limit only '\n'
// breaks, and double blanks are kept.
TEST_F(TextWrapperTest, BreaksAtTheLastBlankThatFits) {
  struct Case {
    const wchar_t* text;
    const wchar_t* fits;  // the widest text that must fit, or null for no wrapping
    std::vector<wxString> lines;
  } cases[] = {
      {L"", nullptr, {wxT("")}},
      {L"one two three", nullptr, {wxT("one two three")}},
      {L"one two three", L"one two", {wxT("one two"), wxT("three")}},
      {L"one two three", L"one", {wxT("one"), wxT("two"), wxT("three")}},
      {L"averyveryverylongword x", L"ab", {wxT("averyveryverylongword"), wxT("x")}},
      {L"a\n\nb", nullptr, {wxT("a"), wxT(""), wxT("b")}},
      {L"a  b", nullptr, {wxT("a  b")}},
      {L"first line\nsecond", L"first line", {wxT("first line"), wxT("second")}},
  };
  for (const Case& c : cases) {
    LineRecorder recorder;
    // -1 switches the width limit off.
    recorder.Wrap(frame_, c.text, c.fits ? Width(c.fits) : -1);
    EXPECT_EQ(recorder.lines, c.lines) << wxString(c.text);
    // OnNewLine comes between lines, not after the last: "a\n\nb" gives 3 lines and 2 breaks, and
    // an empty text gives 1 line and none.
    EXPECT_EQ(recorder.newLines, int(recorder.lines.size()) - 1);
  }
}

// "Write & read\n\nsecond" makes three items: a text, a spacer for the empty line, and a text. An
// empty message still gives one spacer.
TEST_F(TextWrapperTest, SizerHoldsStaticTextsAndSpacersWithAmpersandsShown) {
  wxSizer* sizer = qvx::CreateTextSizer(frame_, wxT("Write & read\n\nsecond"));
  ASSERT_EQ(sizer->GetItemCount(), 3u);
  auto* first = dynamic_cast<wxStaticText*>(sizer->GetItem(size_t(0))->GetWindow());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), wxT("staticText"));
  // GetLabelText strips mnemonic marks, so the '&' survives here only if the sizer code escaped it
  // when it set the label.
  EXPECT_EQ(first->GetLabelText(), wxT("Write & read"));
  EXPECT_TRUE(sizer->GetItem(size_t(1))->IsSpacer());
  EXPECT_EQ(sizer->GetItem(size_t(1))->GetSize(), wxSize(5, frame_->GetCharHeight()));
  EXPECT_NE(sizer->GetItem(size_t(2))->GetWindow(), nullptr);
  // The sizer was never given to a window, so the test owns it. Deleting it frees its items but
  // not the static texts, which belong to the frame.
  delete sizer;

  wxSizer* empty = qvx::CreateTextSizer(frame_, wxString());
  ASSERT_EQ(empty->GetItemCount(), 1u);
  EXPECT_TRUE(empty->GetItem(size_t(0))->IsSpacer());
  delete empty;
}

TEST(SpinButton, IsSmallAndCreatableByItsClassName) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("spin"));
  // Creation by name uses the wxWidgets class registry and the default constructor. The object has
  // no parent to delete it, so the test does.
  wxObject* made = wxCreateDynamicObject(wxT("SpinButton"));
  ASSERT_NE(dynamic_cast<qvx::SpinButton*>(made), nullptr);
  delete made;
  auto* spin = new qvx::SpinButton(frame, 1234);
  EXPECT_EQ(spin->GetClassInfo()->GetClassName(), wxString(wxT("SpinButton")));
  const wxSize size = spin->GetBestSize();
  EXPECT_LT(size.x, size.y);  // an up/down pair, not a wide "- +"
  EXPECT_LE(size.x, 20);
  EXPECT_EQ(spin->GetMin(), 0);
  EXPECT_EQ(spin->GetMax(), 100);
  frame->Destroy();
}

TEST(SpinButton, ClicksStepWithinTheRangeWrapAndMayBeVetoed) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("spin"), wxDefaultPosition, wxSize(200, 200));
  auto* spin = new qvx::SpinButton(frame, 1234, wxDefaultPosition, wxSize(16, 24));
  frame->Show();
  widgetstest::Pump(30);
  spin->SetRange(0, 2);
  std::vector<wxString> events;
  bool veto = false;
  // Spin events travel up from the control to its parent, so handlers on the frame see them.
  frame->Bind(wxEVT_SPIN_UP, [&](wxSpinEvent& e) {
    events.push_back(wxString::Format(wxT("up %d"), e.GetPosition()));
    if (veto) e.Veto();
  });
  frame->Bind(wxEVT_SPIN_DOWN, [&](wxSpinEvent& e) { events.push_back(wxString::Format(wxT("down %d"), e.GetPosition())); });
  frame->Bind(wxEVT_SPIN, [&](wxSpinEvent& e) { events.push_back(wxString::Format(wxT("spin %d"), e.GetPosition())); });

  // A click is a press and a release at the same point, given straight to the control's handler;
  // the real pointer does not move.
  auto click = [&](const wxPoint& at) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(at);
    spin->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(at);
    spin->GetEventHandler()->ProcessEvent(up);
  };
  const wxSize client = spin->GetClientSize();
  const wxPoint top(client.x / 2, 2), bottom(client.x / 2, client.y - 3);
  EXPECT_EQ(spin->HitTest(top), qvx::SpinButton::kUpPart);
  EXPECT_EQ(spin->HitTest(bottom), qvx::SpinButton::kDownPart);
  click(top);
  click(top);
  click(top);  // at the top, no wrap: nothing
  EXPECT_EQ(spin->GetValue(), 2);
  click(bottom);
  // Each step sends the direction event first and then the plain spin event, both with the new
  // position. The third click at the top adds no entry, because 2 is the maximum.
  EXPECT_EQ(events, (std::vector<wxString>{wxT("up 1"), wxT("spin 1"), wxT("up 2"), wxT("spin 2"), wxT("down 1"),
                                           wxT("spin 1")}));
  veto = true;
  // The vetoed up event would have carried 2. Step reports false and the value stays at 1.
  EXPECT_FALSE(spin->Step(1));
  EXPECT_EQ(spin->GetValue(), 1);
  frame->Destroy();

  auto* frame2 = new wxFrame(nullptr, wxID_ANY, wxT("wrap"));
  auto* wrapping = new qvx::SpinButton(frame2, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxSP_VERTICAL | wxSP_ARROW_KEYS | wxSP_WRAP);
  wrapping->SetRange(0, 2);
  // With wxSP_WRAP a step down from 0 lands on the maximum 2, and the Up key then takes 2 back to
  // 0.
  EXPECT_TRUE(wrapping->Step(-1));
  EXPECT_EQ(wrapping->GetValue(), 2);
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_UP;
  wrapping->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(wrapping->GetValue(), 0);
  frame2->Destroy();
}

TEST(SpinButton, DrawsTwoArrowsPointingApart) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("spin"));
  wxBitmap bitmap(16, 24);
  {
    // The inner block ends the memory DC's life, and with it the selection of the bitmap, before
    // the bitmap is converted.
    wxMemoryDC dc(bitmap);
    qvx::SpinButton::Draw(frame, dc, wxRect(0, 0, 16, 24), true, qvx::SpinButton::kNoPart, true);
  }
  const wxImage image = bitmap.ConvertToImage();
  const wxColour arrow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
  auto isArrow = [&](int x, int y) {
    return image.GetRed(x, y) == arrow.Red() && image.GetGreen(x, y) == arrow.Green() &&
           image.GetBlue(x, y) == arrow.Blue();
  };
  // Each half's centre column carries its arrow; the up arrow's tip is above
  // its base, the down arrow's below.
  int upTop = -1, upBottom = -1, downTop = -1, downBottom = -1;
  // Walks down centre column 8 of 16, first through the upper half, rows 0 to 11, then through
  // rows 12 to 23. The first hit is kept as the top, and the last one overwrites the bottom.
  for (int y = 0; y < 12; ++y) {
    if (isArrow(8, y)) {
      if (upTop < 0) upTop = y;
      upBottom = y;
    }
  }
  for (int y = 12; y < 24; ++y) {
    if (isArrow(8, y)) {
      if (downTop < 0) downTop = y;
      downBottom = y;
    }
  }
  // A top still at -1 means that no arrow pixel was found. Stopping here keeps width from reading
  // row -1.
  ASSERT_GE(upTop, 0);
  ASSERT_GE(downTop, 0);
  // Counts the arrow pixels in one row. The tip is the narrower end, so the up arrow must be
  // narrower at its top row and the down arrow at its bottom row.
  auto width = [&](int y) {
    int w = 0;
    for (int x = 0; x < 16; ++x) w += isArrow(x, y) ? 1 : 0;
    return w;
  };
  EXPECT_LT(width(upTop), width(upBottom));
  EXPECT_GT(width(downTop), width(downBottom));
  frame->Destroy();
}

}  // namespace
