// Every item kind in a real frame on a file document, driven by real events:
// what it shows (pixels drawn into memory DCs), what it writes, and how it
// fails.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>
#include <wx/sizer.h>

#include "controls/graphs/controlitembargraph.h"
#include "controls/items/controlitemclickable.h"
#include "controls/items/controlitemerror.h"
#include "controls/items/controlitemfactory.h"
#include "controls/graphs/controlitemgauge.h"
#include "controls/items/controlitemimage.h"
#include "controls/manual/controlitempconoff.h"
#include "controls/manual/controlitempcsetpoint.h"
#include "controls/items/controlitempushbutton.h"
#include "controls/values/controlitemwithedit.h"
#include "controls/manual/manualcontrolparts.h"
#include "controlstestsupport.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/graphs/bargraph.h"
#include "widgets/values/checkbox.h"
#include "widgets/indicators/circulargauge.h"
#include "widgets/values/popupeditor.h"
#include "widgets/values/textwithunit.h"

namespace {

namespace key = ControlItemKeys;
namespace pkey = ctltest::pkey;
using ctltest::Pump;
using ctltest::PumpUntil;
using qv::TypedValue;

// The bitmap must not be selected into a DC at this time, and x and y must lie inside it. The
// whole bitmap is converted for each pixel, which is fine for a few probes but not for a scan.
wxColour PixelAt(const wxBitmap& bitmap, int x, int y) {
  wxImage image = bitmap.ConvertToImage();
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class Items : public ctltest::ItemTest {
 protected:
  // The cast gives null both when the factory fails and when the type name leads to another class.
  // An item that refused its attributes is still returned, with IsCreated false and an error text.
  template <class T>
  T* Create(const wxString& type, const qvx::PropertyMap& attributes, InverterDocument* document = nullptr,
            const wxSize& size = wxDefaultSize) {
    ControlItem* item = ControlItemFactory::Create(type, attributes, document, panel, -1, wxPoint(10, 10), size, 0,
                                                   wxT("ControlItem"));
    return dynamic_cast<T*>(item);
  }
  // Ties an item to one parameter by setting the parameter id and the value id to the same number.
  qvx::PropertyMap Bound(uint32_t id) {
    qvx::PropertyMap a;
    a.SetULong(key::kParamObjId, id);
    a.SetULong(key::kValueId, id);
    return a;
  }
  // The two manual-control parameters, both writable and with the override off. The setpoint's
  // numbers drive the expectations further down: limits of -50 and 50, and a band from -5 to 5 in
  // which no setpoint but 0 is allowed.
  void ManualParameters() {
    const TypedValue writable(0);
    Make(0xD005E, {{&pkey::kValue, TypedValue(false)}, {&pkey::kManualOverride, TypedValue(false)},
                   {&pkey::kLabel, TypedValue(L"Remote control")}, {&pkey::kPwlWr, writable}});
    Make(0xD005D, {{&pkey::kValue, TypedValue(0.0)}, {&pkey::kManualOverride, TypedValue(false)},
                   {&pkey::kLabel, TypedValue(L"Setpoint")}, {&pkey::kUnit, TypedValue(L"Hz")},
                   {&pkey::kPrec, TypedValue(1)}, {&pkey::kLimitLo, TypedValue(-50.0)},
                   {&pkey::kLimitHi, TypedValue(50.0)}, {&pkey::kMinValueNeg, TypedValue(-5.0)},
                   {&pkey::kMinValuePos, TypedValue(5.0)}, {&pkey::kPwlWr, writable}});
  }
};

TEST_F(Items, BarGraphShowsTheValueAgainstItsFullScale) {
  Make(0x60049, {{&pkey::kValue, TypedValue(37.5)}, {&pkey::kUnit, TypedValue(L"Hz")}, {&pkey::kPrec, TypedValue(1)}});
  Make(0x20001, {{&pkey::kValue, TypedValue(50.0)}});
  qvx::PropertyMap a = Bound(0x60049);
  a.SetULong(wxT("maxValueID"), 0x20001);
  a.SetLong(key::kWidth, 120);
  a.SetLong(key::kHeight, 220);
  a.SetULong(wxT("colorBarGraph"), 0x00FF00);  // green, red + green x 256 + blue x 65536
  auto* item = Create<ControlItemBarGraph>(wxT("BarGraph"), a, doc.get());
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->IsCreated()) << item->GetErrorText();
  EXPECT_FALSE(item->AcceptsFocus());
  EXPECT_EQ(item->GetSize(), wxSize(120, 220));
  qvx::BarGraphControl* bar = item->GetBarControl();
  // The bar counts in ten-thousandths of the full scale, which is read from the parameter in
  // maxValueID: 37.5 / 50 = 0.75, hence 7500.
  EXPECT_EQ(bar->GetValue(), 7500);
  EXPECT_EQ(bar->GetRange(), 10000);
  EXPECT_EQ(bar->GetLabel(), wxT("37.5 Hz"));

  wxBitmap bitmap(120, 220);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    bar->Draw(dc, wxSize(120, 220));
  }
  const wxRect barRect = bar->GetLayout().bar;
  ASSERT_GT(barRect.GetHeight(), 4);
  // At three quarters the bar is filled from the bottom, so a pixel just above its lower edge must
  // have the bar colour.
  EXPECT_EQ(PixelAt(bitmap, barRect.GetX() + barRect.GetWidth() / 2, barRect.GetBottom() - 1), wxColour(0, 255, 0));

  // NaN cannot be turned into a length or a text, so the bar goes to 0 and the label is empty.
  Change(0x60049, pkey::kValue, TypedValue(std::nan("")));
  EXPECT_EQ(bar->GetValue(), 0);
  EXPECT_EQ(bar->GetLabel(), wxString()) << "no number, no text";
  // A full scale of 0 would mean a division by zero. The bar then stays at 0, while the label,
  // which does not need the scale, still shows the value.
  Change(0x20001, pkey::kValue, TypedValue(0.0));
  Change(0x60049, pkey::kValue, TypedValue(10.0));
  EXPECT_EQ(bar->GetValue(), 0) << "full scale 0";
  EXPECT_EQ(bar->GetLabel(), wxT("10.0 Hz"));

  // Both windows are checked, because the bar control inside has to be scaled along with the item
  // around it.
  item->Rescale(0.5, 0, 0);
  EXPECT_EQ(item->GetSize(), wxSize(60, 110));
  EXPECT_EQ(bar->GetSize(), wxSize(60, 110));
}

TEST_F(Items, ItemsWithoutDocumentOrParameterAreNotCreated) {
  auto* none = Create<ControlItemBarGraph>(wxT("BarGraph"), Bound(0x60049));
  EXPECT_FALSE(none->IsCreated());
  EXPECT_EQ(none->GetErrorText(), wxT("E1007 No document for control item!"));
  // The id appears in decimal in the message: 0x60077 is 393216 + 119 = 393335. An item with no id
  // at all shows '-' instead.
  auto* unknown = Create<ControlItemGauge>(wxT("Gauge"), Bound(0x60077), doc.get());
  EXPECT_FALSE(unknown->IsCreated());
  EXPECT_EQ(unknown->GetErrorText(), wxT("E1008 Unknown parameter '393335'!"));
  auto* nothing = Create<ControlItemBarGraph>(wxT("BarGraph"), qvx::PropertyMap(), doc.get());
  EXPECT_EQ(nothing->GetErrorText(), wxT("E1008 Unknown parameter '-'!"));
}

TEST_F(Items, GaugeScaleAndColoursFollowTheParameterAndTheConnection) {
  Make(0x60049, {{&pkey::kValue, TypedValue(1200.0)}, {&pkey::kLabel, TypedValue(L"Speed")},
                 {&pkey::kUnit, TypedValue(L"rpm")}, {&pkey::kScaleLo, TypedValue(0.0)},
                 {&pkey::kScaleHi, TypedValue(3000.0)}});
  qvx::PropertyMap a = Bound(0x60049);
  a.SetLong(key::kWidth, 101);
  a.SetLong(key::kHeight, 100);
  // 101 x 1.5 = 151.5 is cut to 151, and 100 x 1.5 gives 150; the odd width is there to show the
  // cut.
  a.SetDouble(wxT("scaling factor"), 1.5);
  auto* item = Create<ControlItemGauge>(wxT("Gauge"), a, doc.get());
  ASSERT_TRUE(item->IsCreated()) << item->GetErrorText();
  EXPECT_EQ(item->GetSize(), wxSize(151, 150));
  const qvx::PropertyMap& meter = item->GetMeter()->GetProperties();
  EXPECT_EQ(meter.GetDouble(pkey::kLimitLo, -1), 0.0);
  EXPECT_EQ(meter.GetDouble(pkey::kLimitHi, -1), 3000.0);
  // The end angle is set for the scale 0 to 3000. It is absent for -100 to 3000 and for 10 to 60,
  // both tested below.
  EXPECT_EQ(meter.GetDouble(wxT("end angle"), 0), 90.0);
  EXPECT_EQ(meter.GetText(pkey::kLabel, wxString()), wxT("Speed"));
  // A file is never connected: pointer and value grey, the label dark grey.
  EXPECT_EQ(meter.GetULong(wxT("color pointer"), 0), 192u | 192u << 8 | 192u << 16);
  // Colours are packed with red in the low byte, then green and blue: 192 in all three is a light
  // grey.
  EXPECT_EQ(meter.GetULong(wxT("color value"), 0), 192u | 192u << 8 | 192u << 16);
  EXPECT_EQ(meter.GetULong(wxT("color label"), 0), 96u | 96u << 8 | 96u << 16);
  EXPECT_EQ(item->GetMeter()->GetTarget(), 1200.0);

  Change(0x60049, pkey::kScaleLo, TypedValue(-100.0));
  // The map is fetched anew after the change. A key that merely stayed from the old scale would
  // show here.
  EXPECT_FALSE(item->GetMeter()->GetProperties().Has(wxT("end angle"))) << "a new scale rebuilds the map";
  EXPECT_EQ(item->GetMeter()->GetProperties().GetDouble(pkey::kLimitLo, 0), -100.0);
  Change(0x60049, pkey::kValue, TypedValue(1500.0));
  EXPECT_EQ(item->GetMeter()->GetTarget(), 1500.0);

  // Limits given by the page outrank the parameter's own scale, so the gauge ends at 60 and not at
  // 3000.
  qvx::PropertyMap own = Bound(0x60049);
  own.SetLong(pkey::kLimitLo, 10);
  own.SetLong(pkey::kLimitHi, 60);
  auto* limited = Create<ControlItemGauge>(wxT("Gauge"), own, doc.get(), wxSize(80, 80));
  EXPECT_EQ(limited->GetMeter()->GetProperties().GetDouble(pkey::kLimitHi, 0), 60.0);
  EXPECT_FALSE(limited->GetMeter()->GetProperties().Has(wxT("end angle")));

  own.SetLong(wxT("fontsize"), 10);
  own.SetLong(key::kWidth, 80);
  own.SetLong(key::kHeight, 80);
  auto* scaled = Create<ControlItemGauge>(wxT("Gauge"), own, doc.get());
  const int base = scaled->GetFont().GetPointSize();
  scaled->Rescale(2, 0, 0);
  // With these numbers the scaled size is 10 x 2 x 1.2 + 0.5 = 24.5, cut to 24. The second term is
  // a lower bound taken from the item's own font, so the larger of the two is expected.
  EXPECT_EQ(scaled->GetMeter()->GetFont().GetPointSize(), std::max(static_cast<int>(10 * 2 * 1.2 + 0.5),
                                                                   static_cast<int>(base * 0.7)));
  EXPECT_EQ(scaled->GetMeter()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(scaled->GetMeter()->GetSize(), wxSize(160, 160));
}

// Adds a picture folder of its own to each test. The pictures are made by the test, so size and
// colour are known.
class ImageItem : public Items {
 protected:
  ImageItem() {
    // The call creates a file to reserve a unique name. The file has to go before a folder can
    // take its name.
    folder = wxFileName::CreateTempFileName(wxT("controls-image"));
    wxRemoveFile(folder);
    wxMkdir(folder);
  }
  // Recursive, because the pictures written by the test are still in the folder.
  ~ImageItem() override { wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE); }
  // Writes a picture of one colour, by default 301 x 200: the odd side shows how a scaled size is
  // rounded. A failed ASSERT here leaves this helper only, not the test that called it.
  void Picture(const wxString& name, wxBitmapType type, const wxColour& colour, int w = 301, int h = 200) {
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    ASSERT_TRUE(image.SaveFile(folder + wxT("/") + name, type));
  }
  qvx::PropertyMap Page(const wxString& src) {
    qvx::PropertyMap a;
    a.SetString(wxT("src"), src);
    a.SetString(key::kBasePath, folder);
    return a;
  }
  wxString folder;
};

// The name "drive" has no extension, so the item has to find the file. With the JPEG alone it
// takes that one; once a PNG lies beside it, the PNG wins.
TEST_F(ImageItem, ProbesPngBeforeJpegAndScalesThePicture) {
  Picture(wxT("drive.jpg"), wxBITMAP_TYPE_JPEG, wxColour(0, 0, 255));
  auto* jpeg = Create<ControlItemImage>(wxT("Image"), Page(wxT("drive")));
  ASSERT_TRUE(jpeg->IsCreated()) << jpeg->GetErrorText();
  EXPECT_TRUE(jpeg->GetPath().EndsWith(wxT("drive.jpg")));
  Picture(wxT("drive.png"), wxBITMAP_TYPE_PNG, wxColour(255, 0, 0));
  qvx::PropertyMap half = Page(wxT("drive"));
  half.SetString(wxT("rescale"), wxT("0.5"));
  auto* png = Create<ControlItemImage>(wxT("Image"), half);
  ASSERT_TRUE(png->IsCreated());
  EXPECT_TRUE(png->GetPath().EndsWith(wxT("drive.png")));
  // 301 x 0.5 = 150.5 is cut to 150. The scaled size is also written back into the item's
  // properties, where the layout of the page can read it.
  EXPECT_EQ(png->GetSize(), wxSize(150, 100));
  EXPECT_EQ(png->GetProperties().GetLong(key::kWidth, 0), 150);
  EXPECT_EQ(png->GetProperties().GetLong(key::kHeight, 0), 100);
  EXPECT_EQ(png->GetShownImage().GetSize(), wxSize(150, 100));
  EXPECT_FALSE(png->UsesDeviceValues());
  wxBitmap bitmap(150, 100);
  {
    // The inner block ends the DC's life, which releases the bitmap before PixelAt converts it.
    wxMemoryDC dc(bitmap);
    png->Draw(dc);
  }
  EXPECT_EQ(PixelAt(bitmap, 75, 50), wxColour(255, 0, 0));
  png->SetSize(301, 200);
  Pump();
  // IsSameAs compares the shared data and not the pixels: at the original size no scaled copy is
  // made.
  EXPECT_TRUE(png->GetShownImage().IsSameAs(png->GetLoadedImage())) << "the loaded picture, unscaled";

  auto* missing = Create<ControlItemImage>(wxT("Image"), Page(wxT("pictures/none")));
  EXPECT_FALSE(missing->IsCreated());
  EXPECT_EQ(missing->GetErrorText(), wxT("E1003 Can not open 'pictures/none'!"));
  // This path goes up one level and back into the same folder, so it is judged by where it ends
  // and not by the ".." in it. The next one ends outside the base folder and is refused.
  auto* outside = Create<ControlItemImage>(wxT("Image"), Page(wxT("../") + wxFileName(folder).GetFullName() +
                                                              wxT("/drive.png")));
  EXPECT_TRUE(outside->IsCreated()) << "a way back into the folder stays inside";
  auto* escape = Create<ControlItemImage>(wxT("Image"), Page(wxT("../../etc/hostname")));
  EXPECT_FALSE(escape->IsCreated());
  // The temporary file object is closed at the end of this statement, so the text is on disk
  // before the item reads it. The file opens but is no picture, hence E1004 and not the E1003 of a
  // missing file.
  wxFile(folder + wxT("/broken.png"), wxFile::write).Write(wxT("no picture"));
  auto* broken = Create<ControlItemImage>(wxT("Image"), Page(wxT("broken.png")));
  EXPECT_FALSE(broken->IsCreated());
  EXPECT_EQ(broken->GetErrorText(), wxT("E1004 Invalid bitmap file 'broken.png'!"));
}

// A factor that is no number of at least 0, or that would make a side
// larger than kMaxRescaledSide, leaves the picture at its own size: a page
// cannot make the item hold gigabytes of picture.
TEST_F(ImageItem, AFactorOutOfRangeLeavesThePictureSize) {
  Picture(wxT("drive.png"), wxBITMAP_TYPE_PNG, wxColour(255, 0, 0));
  // 301 x 27.2 = 8187.2 is accepted and cut to 8187; 301 x 27.3 = 8217.3 is over the limit, so the
  // wider side decides. 0 is a valid factor and gives an empty size, whereas negative numbers,
  // nan, inf and words leave 301 x 200.
  const struct {
    const char* rescale;
    wxSize size;
  } cases[] = {
      {"2", wxSize(602, 400)},         {"0", wxSize(0, 0)},           {"27.2", wxSize(8187, 5440)},
      {"27.3", wxSize(301, 200)},      {"1e300", wxSize(301, 200)},   {"-0.5", wxSize(301, 200)},
      {"nan", wxSize(301, 200)},       {"inf", wxSize(301, 200)},     {"half", wxSize(301, 200)},
  };
  for (const auto& c : cases) {
    qvx::PropertyMap page = Page(wxT("drive"));
    page.SetString(wxT("rescale"), wxString::FromUTF8(c.rescale));
    EXPECT_EQ(RescaledPictureSize(wxSize(301, 200), ReadRescale(page)), c.size) << c.rescale;
  }
  // The attribute may also hold a real number instead of text. ReadRescale passes 1e12 through
  // unchanged; the limit is applied in RescaledPictureSize, so a caller must not use the raw
  // factor by itself.
  qvx::PropertyMap typed = Page(wxT("drive"));
  typed.SetDouble(wxT("rescale"), 1e12);
  EXPECT_DOUBLE_EQ(ReadRescale(typed), 1e12);
  auto* item = Create<ControlItemImage>(wxT("Image"), typed);
  ASSERT_TRUE(item->IsCreated()) << item->GetErrorText();
  EXPECT_EQ(item->GetSize(), wxSize(301, 200));
  EXPECT_EQ(item->GetProperties().GetLong(key::kWidth, 0), 301);
  EXPECT_EQ(item->GetShownImage().GetSize(), wxSize(301, 200));
}

// The browser launcher is handed over as a plain function, which cannot capture anything, so the
// addresses it receives are collected at namespace scope.
std::vector<wxString> opened;
bool RecordBrowser(const wxString& url) {
  opened.push_back(url);
  return true;
}

TEST_F(Items, RectangleFramesItselfUnderTheMouseAndRunsItsCommand) {
  ctltest::CommandRecorder recorder(frame);
  std::vector<wxString>& commands = recorder.commands;
  qvx::PropertyMap a;
  a.SetLong(key::kWidth, 80);
  a.SetLong(key::kHeight, 50);
  // This attribute has alpha in the top byte, followed by red, green and blue, so the low byte FF
  // is the blue expected below. It is not the order used by the bar graph's colour.
  a.SetULong(wxT("selected"), 0xFF0000FF);  // opaque blue
  a.SetString(wxT("command"), wxT("schematic(2)"));
  auto* rect = Create<ControlItemRect>(wxT("Rect"), a);
  ASSERT_TRUE(rect->IsCreated());
  EXPECT_EQ(rect->GetSize(), wxSize(80, 50));
  // Draws the frame alone onto a white bitmap, so the answer does not depend on what is on the
  // screen. The bitmap has the item's size, 80 x 50, and leaves the DC before it is read.
  auto frameColourAt = [&](int x, int y) {
    wxBitmap bitmap(80, 50);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    rect->DrawFrame(dc, wxSize(80, 50));
    dc.SelectObject(wxNullBitmap);
    return PixelAt(bitmap, x, y);
  };
  EXPECT_EQ(frameColourAt(1, 1), *wxWHITE) << "no border colour: no frame";
  wxUIActionSimulator sim;
  sim.MouseMove(rect->ClientToScreen(wxPoint(40, 25)));
  // The simulated pointer goes through the window system, so the enter event arrives later and has
  // to be awaited.
  ASSERT_TRUE(PumpUntil([&] { return rect->GetHoverCount() == 1; }, 5));
  EXPECT_EQ(frameColourAt(1, 1), wxColour(0, 0, 255));
  EXPECT_EQ(frameColourAt(40, 25), *wxWHITE) << "a 3-pixel frame";
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }, 5));
  EXPECT_EQ(commands, std::vector<wxString>{wxT("schematic(2)")});
  EXPECT_TRUE(rect->HasItemFocus());
  // The keypad's Enter has a key code of its own and must run the command just as the click does.
  wxKeyEvent enter(wxEVT_CHAR);
  enter.m_keyCode = WXK_NUMPAD_ENTER;
  rect->ProcessWindowEvent(enter);
  Pump();
  EXPECT_EQ(commands.size(), 2u);
  sim.MouseMove(frame->ClientToScreen(wxPoint(400, 400)));
  ASSERT_TRUE(PumpUntil([&] { return rect->GetHoverCount() == 0; }, 5));

  // The launcher is shared by all clickable items, so the previous one is put back as soon as the
  // command has run. The address goes to the launcher and not to the frame: the recorder still
  // holds two commands.
  auto previous = ControlItemClickable::SetBrowserLauncher(&RecordBrowser);
  a.SetString(wxT("command"), wxT("https://example.org/manual"));
  auto* link = Create<ControlItemRect>(wxT("Rect"), a);
  link->RunCommand();
  ControlItemClickable::SetBrowserLauncher(previous);
  EXPECT_EQ(opened, std::vector<wxString>{wxT("https://example.org/manual")});
  EXPECT_EQ(commands.size(), 2u);

  // Without a command the item is inert: no frame, clicks pass.
  qvx::PropertyMap inert;
  inert.SetULong(wxT("selected"), 0xFF0000FF);
  auto* quiet = Create<ControlItemRect>(wxT("Rect"), inert, nullptr, wxSize(60, 40));
  // The selected colour is set, but without a command the hover count stays at 0 and the click
  // sends nothing. There is no event to wait for, so the loop runs for a fixed time.
  sim.MouseMove(quiet->ClientToScreen(wxPoint(20, 20)));
  Pump(50);
  sim.MouseClick();
  Pump(50);
  EXPECT_EQ(quiet->GetHoverCount(), 0);
  EXPECT_EQ(commands.size(), 2u);
}

TEST_F(Items, ErrorListShowsTheFourWords) {
  // The list gathers four parameters although the item is bound to the first one, so all four are
  // made before it is created.
  for (uint32_t id : {0x70075u, 0x70076u, 0x70077u, 0x7008Du}) Make(id, {{&pkey::kValue, TypedValue(0u)}});
  auto* item = Create<ControlItemError>(wxT("ListCtrlError"), Bound(0x70075), doc.get());
  ASSERT_TRUE(item->IsCreated());
  EXPECT_EQ(item->GetResetButton(), nullptr) << "a file offers no reset";
  EXPECT_EQ(item->GetCounter()->GetLabel(), wxT("Number of errors: 0"));
  // With no error the list is not empty: it holds one row that says so, while the counter reads 0.
  ASSERT_EQ(item->GetList()->GetItemCount(), 1);
  EXPECT_EQ(item->GetList()->GetItemText(0, 2), wxT("No error"));

  // Each set bit is one entry, and bit n has the number n + 1: the word 1 gives number 1, the word
  // 2 gives number 2. Entries from 0x7008D are listed as warnings and count along with the errors.
  Change(0x70075, pkey::kValue, TypedValue(1u));
  Change(0x7008D, pkey::kValue, TypedValue(2u));
  EXPECT_EQ(item->GetCounter()->GetLabel(), wxT("Number of errors: 2"));
  ASSERT_EQ(item->GetList()->GetItemCount(), 2);
  EXPECT_EQ(item->GetList()->GetItemText(0, 1), wxT("1"));
  EXPECT_EQ(item->GetList()->GetItemText(1, 1), wxT("2"));
  EXPECT_EQ(item->GetList()->GetItemText(0, 2), doc->GetTemplates()->GetErrorText(1));
  EXPECT_EQ(item->GetList()->GetItemText(1, 2), doc->GetTemplates()->GetErrorText(2) + wxT(" (Warning)"));
  EXPECT_EQ(item->GetList()->GetItemFont(1).GetWeight(), wxFONTWEIGHT_BOLD);

  qvx::PropertyMap side = Bound(0x70075);
  side.SetString(key::kLayout, wxT("sidebar"));
  // 0x7 has three bits set, which with the two entries from before makes five. The counter gives
  // the full number even where the list is cut to three rows.
  Change(0x70077, pkey::kValue, TypedValue(0x7u));
  auto* sidebar = Create<ControlItemError>(wxT("ListCtrlError"), side, doc.get());
  EXPECT_EQ(sidebar->GetErrorCount(), 5);
  EXPECT_EQ(sidebar->GetList()->GetItemCount(), 3) << "the side bar lists three";
  EXPECT_TRUE(sidebar->GetList()->IsShown());
  for (uint32_t id : {0x70075u, 0x70077u, 0x7008Du}) Change(id, pkey::kValue, TypedValue(0u));
  EXPECT_FALSE(sidebar->GetList()->IsShown()) << "collapsed to its counter line";

  qvx::PropertyMap top = Bound(0x70075);
  top.SetString(key::kLayout, wxT("top"));
  // Earlier messages are dropped, so the single message counted below is the one about the refused
  // layout.
  capture.Clear();
  auto* wrong = Create<ControlItemError>(wxT("ListCtrlError"), top, doc.get());
  EXPECT_FALSE(wrong->IsCreated());
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("E99998")));
}

// A list as narrow as the cockpit gives it (232 x 176), at the page's full
// scale and at its smallest (0.8), in English and German: the columns up to the message end
// inside the list, so "No error" shows with no scroll bar, and the message
// column holds its heading whole.
TEST_F(Items, ANarrowErrorListShowsItsMessageColumnInsideTheList) {
  for (uint32_t id : {0x70075u, 0x70076u, 0x70077u, 0x7008Du}) Make(id, {{&pkey::kValue, TypedValue(0u)}});
  for (const wxString& language : {wxString(wxT("en_US")), wxString(wxT("de_DE"))}) {
    for (const double scale : {1.0, 0.8}) {
    SCOPED_TRACE(language + wxString::Format(wxT(" at the scale %.1f"), scale));
    // The texts are loaded for the whole program, not for this item, so they must be in place
    // before it is created, and the last line of the test loads English again.
    ASSERT_TRUE(qvx::ResText::LoadTexts(language, nullptr));
    qvx::PropertyMap attributes = Bound(0x70075);
    attributes.SetLong(key::kWidth, 232);
    attributes.SetLong(key::kHeight, 176);
    auto* item = Create<ControlItemError>(wxT("ListCtrlError"), attributes, doc.get(), wxSize(232, 176));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsCreated());
    item->Rescale(scale, 0, 0);
    Pump(100);
    // Cut to whole pixels: 176 x 0.8 = 140.8 gives 140.
    EXPECT_EQ(item->GetSize().y, static_cast<int>(176 * scale));
    wxListCtrl* list = item->GetList();
    ASSERT_EQ(list->GetColumnCount(), 3);
    // The client size leaves out the border and a scroll bar, so it is the width the three columns
    // really have.
    const int room = list->GetClientSize().x;
    ASSERT_GT(room, 0);
    int right = 0;
    for (int column = 0; column < 3; ++column) right += list->GetColumnWidth(column);
    EXPECT_LE(right, room) << "the message column ends inside the list";
    EXPECT_GE(list->GetColumnWidth(2), list->GetTextExtent(list->GetItemText(0, 2)).x)
        << "'" << list->GetItemText(0, 2) << "' whole";
    wxListItem heading;
    // GetColumn fills in just the fields named in the mask; without it the heading's text would
    // stay empty and the check below would pass with any width.
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(2, heading);
    EXPECT_GE(list->GetColumnWidth(2), list->GetTextExtent(heading.GetText()).x) << "its heading whole";
    list->GetColumn(1, heading);
    EXPECT_GE(list->GetColumnWidth(1), list->GetTextExtent(heading.GetText()).x) << "the number's heading whole";
    item->Destroy();
    Pump(20);
    }
  }
  ASSERT_TRUE(qvx::ResText::LoadTexts(wxT("en_US"), nullptr));
}

TEST_F(Items, PushButtonWritesTrueOnEveryClick) {
  Make(0xD005C, {{&pkey::kValue, TypedValue(false)}, {&pkey::kLabel, TypedValue(L"Manual control off")},
                 {&pkey::kButtonLabel, TypedValue(L"Off")}});
  doctest::Recorder writes;
  doc->AddListener(&writes, 1, 0xD005C);
  qvx::PropertyMap a = Bound(0xD005C);
  // The file does not exist, so the button falls back to its text. Text and label are two
  // properties: kButtonLabel goes onto the button, kLabel beside it.
  a.SetString(pkey::kBitmapFile, wxT("no-such-picture.png"));
  auto* item = Create<ControlItemPushButton>(wxT("ControlItemPushButton"), a, doc.get());
  ASSERT_TRUE(item->IsCreated());
  EXPECT_FALSE(item->HasPicture());
  EXPECT_EQ(item->GetButton()->GetLabel(), wxT("Off"));
  EXPECT_EQ(item->GetLabelWindow()->GetLabel(), wxT("Manual control off"));
  frame->Layout();
  // The button has to have its final place and size before a click can be aimed at it.
  panel->SetSize(frame->GetClientSize());
  item->SetSize(item->GetBestSize());
  Pump(50);
  Click(item->GetButton());
  ASSERT_TRUE(PumpUntil([&] { return writes.Count(0xD005C) >= 1; }, 5));
  EXPECT_TRUE(doc->GetParameterPropertyBool(0xD005C, pkey::kValue, false));
  // The value is set back behind the item's back. If the button toggled, or remembered its last
  // write, the second click would not give true again.
  doc->Values().SetProperty(0xD005C, pkey::kValue, TypedValue(false), qvx::kSetAssign, nullptr);
  Click(item->GetButton());
  Pump();
  EXPECT_TRUE(doc->GetParameterPropertyBool(0xD005C, pkey::kValue, false)) << "never false";

  qvx::PropertyMap empty = Bound(0xD005C);
  // An empty text that is present counts as a choice of the page and replaces the parameter's
  // label; a missing one would leave that label in place.
  empty.SetString(key::kLabel, wxString());
  auto* relabelled = Create<ControlItemPushButton>(wxT("ControlItemPushButton"), empty, doc.get());
  EXPECT_EQ(relabelled->GetLabelWindow()->GetLabel(), wxString()) << "a present text replaces the label";
  qvx::PropertyMap top = Bound(0xD005C);
  top.SetString(key::kLayout, wxT("top"));
  EXPECT_FALSE(Create<ControlItemPushButton>(wxT("ControlItemPushButton"), top, doc.get())->IsCreated());
}

// The cockpit's "Manual off" is a picture button. Its item is too low for
// the 32-pixel picture in the toolkit's button frame at the page's scales
// (0.8 to 1.2): the picture then shows smaller and whole (its red disc as
// high as it is wide), not cut off at the edges, and larger at the larger
// scale.
TEST_F(Items, APictureButtonShowsItsWholePictureAtEveryScale) {
  Make(0xD005C, {{&pkey::kValue, TypedValue(false)}, {&pkey::kLabel, TypedValue(L"Manual control off")},
                 {&pkey::kBitmapFile, TypedValue(L"controlstop.png")}});
  frame->SetSize(640, 480);
  // Carries the width measured at 0.8 over to the pass at 1.2, so the scales must stay in rising
  // order.
  int smallWidth = 0;
  for (const double scale : {0.8, 1.2}) {
    SCOPED_TRACE(wxString::Format(wxT("at the scale %.1f"), scale));
    qvx::PropertyMap a = Bound(0xD005C);
    a.SetLong(key::kWidth, 288);
    // 38 pixels become about 30 at 0.8 and about 45 at 1.2, before the button's frame takes its
    // share.
    a.SetLong(key::kHeight, 38);
    auto* item = Create<ControlItemPushButton>(wxT("ControlItemPushButton"), a, doc.get(), wxSize(288, 38));
    ASSERT_TRUE(item->IsCreated());
    ASSERT_TRUE(item->HasPicture());
    item->Rescale(scale, 10, 10);
    Pump(100);
    wxButton* button = item->GetButton();
    const wxSize size = button->GetClientSize();
    ASSERT_GT(size.y, 0);
    // What the button shows, read back from its window.
    wxBitmap shot(size);
    {
      // Reads from the window itself, so the button must be visible and painted by now; the pump
      // above gives it time for that.
      wxClientDC screen(button);
      wxMemoryDC copy(shot);
      copy.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    const wxImage image = shot.ConvertToImage();
    // The box starts inside out. If no red pixel is found, right stays below left and the ASSERT
    // after the loop stops the test before a width is calculated.
    int left = size.x, right = -1, top = size.y, bottom = -1;
    for (int y = 0; y < size.y; ++y) {
      for (int x = 0; x < size.x; ++x) {
        // Keeps pixels that are clearly red. The limits leave room for the softened colours at the
        // edge of a scaled picture.
        if (image.GetRed(x, y) < 150 || image.GetGreen(x, y) > 80 || image.GetBlue(x, y) > 80) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, left) << "the picture shows";
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    // A disc cut at the top or bottom is lower than it is wide. Two pixels of difference are
    // allowed for the scaling.
    EXPECT_GE(height, width - 2) << "the disc is whole: " << width << " x " << height << " in a button of "
                                 << size.x << " x " << size.y;
    if (scale > 1.0) {
      EXPECT_GT(width, smallWidth) << "larger where the button is higher";
    }
    smallWidth = width;
    item->Destroy();
    Pump(20);
  }
}

TEST_F(Items, OnOffStoresStartAndStopAndAsksBeforeTheOverride) {
  ManualParameters();
  auto* item = Create<ControlItemPCOnOff>(wxT("ItemPCOnOff"), Bound(0xD005E), doc.get());
  ASSERT_TRUE(item->IsCreated());
  wxSize best = item->GetBestSize();
  // Enlarges the best size where it is below 300 x 80 and leaves it alone where it is above.
  best.IncTo(wxSize(300, 80));
  item->SetSize(best);
  Pump(50);
  // The item reports its state as a number: 1 for started, 2 for stopped and 0 while both buttons
  // are released.
  EXPECT_EQ(item->GetValueString().GetLong(-1), 2) << "stopped";
  EXPECT_EQ(item->GetLabelWindow()->GetLabel(), wxT("Remote control"));
  Click(item->GetStartButton());
  ASSERT_TRUE(PumpUntil([&] { return doc->GetParameterPropertyBool(0xD005E, pkey::kValue, false); }, 5));
  EXPECT_EQ(item->GetValueString().GetLong(-1), 1);
  EXPECT_FALSE(item->GetStartButton()->IsEnabled());
  EXPECT_TRUE(item->GetStopButton()->IsEnabled());

  // The warning refused: nothing stored, the box unticked, no error box.
  services.warningAnswer = wxID_CANCEL;
  Click(item->GetOverrideCheckBox()->GetCheckBox());
  Pump(50);
  EXPECT_EQ(services.warnings, 1);
  EXPECT_FALSE(item->GetOverrideCheckBox()->GetValue());
  // The default passed is the opposite of the value expected, so a property that is missing would
  // fail the check.
  EXPECT_FALSE(doc->GetParameterPropertyBool(0xD005E, pkey::kManualOverride, true));
  EXPECT_EQ(capture.Count(), 0u);
  // Accepted: the override alone never runs the drive (the stored start is
  // taken back first).
  services.warningAnswer = wxID_FORWARD;
  // A second click on the same box too soon would count as a double click, and the box would not
  // see a new tick.
  Pump(600);  // not a double click
  Click(item->GetOverrideCheckBox()->GetCheckBox());
  Pump(50);
  EXPECT_EQ(services.warnings, 2);
  EXPECT_TRUE(doc->GetParameterPropertyBool(0xD005E, pkey::kManualOverride, false));
  // The start stored above would take effect the moment the override is on. It must therefore be
  // false by now, and the item shows stopped again.
  EXPECT_FALSE(doc->GetParameterPropertyBool(0xD005E, pkey::kValue, true));
  EXPECT_TRUE(item->GetOverrideCheckBox()->GetValue());
  EXPECT_EQ(item->GetValueString().GetLong(-1), 2);

  // Without write access only the way out remains.
  doc->Values().SetProperty(0xD005E, pkey::kPwlWr, TypedValue(5), qvx::kSetAssign, nullptr);
  // The property is set directly in the store, so the item is told to read it again.
  item->UpdateFromDocument();
  EXPECT_FALSE(item->GetStartButton()->IsEnabled());
  EXPECT_FALSE(item->GetStopButton()->IsEnabled());
  EXPECT_TRUE(item->GetOverrideCheckBox()->IsEnabled()) << "the override can still be switched off";
  // A value that is no bool leaves the display alone.
  Make(0xD0070, {{&pkey::kValue, TypedValue(1.0)}, {&pkey::kManualOverride, TypedValue(true)}});
  // The value is a double where a bool is expected. The item then takes over nothing at all, not
  // even the override, which is true in the document.
  auto* odd = Create<ControlItemPCOnOff>(wxT("ItemPCOnOff"), Bound(0xD0070), doc.get());
  EXPECT_FALSE(odd->GetOverrideCheckBox()->GetValue());
  EXPECT_EQ(odd->GetValueString().GetLong(-1), 0) << "both released: never updated";
}

TEST_F(Items, SetpointEntriesGoThroughTheRangeAndAreCoalesced) {
  ManualParameters();
  auto* item = Create<ControlItemPCSetpoint>(wxT("CtrlItemPCSetpoint"), Bound(0xD005D), doc.get());
  ASSERT_TRUE(item->IsCreated());
  item->SetSize(wxSize(420, item->GetBestSize().GetHeight() + 60));
  item->Layout();
  Pump(50);
  EXPECT_EQ(item->GetValueField()->GetLabel(), wxT("0.0"));
  EXPECT_EQ(item->GetValueField()->GetUnitDisplayText().Strip(wxString::both), wxT("Hz"));

  // Typed in the value field's editor and confirmed with Enter.
  item->GetValueField()->SetFocus();
  item->GetValueField()->OpenPopup(wxT("2"), true);
  qvx::TextEditWithUnitPopupWindow* editor = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    // The editor is a top-level window of its own and no child of the item, so it is looked for
    // among all top-level windows. It appears through the event loop, hence the wait.
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* e = dynamic_cast<qvx::TextEditWithUnitPopupWindow*>(w); e && e->IsShown()) editor = e;
    }
    return editor != nullptr;
  }, 5));
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  enter.SetEventObject(editor->GetTextBox());
  editor->GetTextBox()->ProcessWindowEvent(enter);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetParameterPropertyDouble(0xD005D, pkey::kValue, 0) == 5.0; }, 5))
      << "2 lies in the band: 5";
  EXPECT_EQ(item->GetCurrentSetpoint(), 5.0);
  // Each half of the slider spans from the edge of the band to the limit: 5 lies at 0 and 50 at
  // kSliderMax, so the forbidden values have no place on it.
  EXPECT_EQ(item->GetSlider()->GetValue(), 0) << "the band's edge lies at the centre";

  // Slider keys: the latest value wins, at most ten writes a second.
  doctest::Recorder told;
  doc->AddListener(&told, 3, 0xD005D);
  auto press = [&](int code) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = code;
    key.SetEventObject(item->GetSlider());
    item->GetSlider()->ProcessWindowEvent(key);
  };
  // Ten writes a second are 100 ms apart. Waiting 120 ms makes the next key press count as the
  // first again, so it is written at once and not held back.
  wxMilliSleep(120);
  press(WXK_PAGEUP);   // 6: written at once
  press(WXK_PAGEUP);   // 7: waits
  press(WXK_END);      // 50: replaces it
  Pump();
  // Of the three presses the first is stored, which is 5 + 1 = 6. The other two share one pending
  // write; 7 is replaced by 50 before it is due and does not reach the document.
  EXPECT_EQ(doc->GetParameterPropertyDouble(0xD005D, pkey::kValue, 0), 6.0);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetParameterPropertyDouble(0xD005D, pkey::kValue, 0) == 50.0; }, 5));
  EXPECT_EQ(item->GetSlider()->GetValue(), kSliderMax);
  wxMilliSleep(120);
  press(WXK_HOME);
  Pump();
  EXPECT_EQ(doc->GetParameterPropertyDouble(0xD005D, pkey::kValue, 0), -50.0);
  wxMilliSleep(120);
  // A digit picks tenths of the range, on the side where the setpoint stands: from -50, the key 5
  // leads to -25.
  press('5');
  Pump();
  EXPECT_EQ(doc->GetParameterPropertyDouble(0xD005D, pkey::kValue, 0), -25.0);

  // The slider itself: a position near the centre is 0.
  wxMilliSleep(120);
  // Half the dead zone is surely inside it. Without the zone a position just beside the centre
  // would mean at least 5, and 0 could hardly be reached with the mouse.
  item->GetSlider()->SetValue(item->GetSliderDeadZone() / 2);
  wxScrollEvent scroll(wxEVT_SCROLL_THUMBRELEASE, SetpointItemBase::kSliderId, item->GetSlider()->GetValue());
  scroll.SetEventObject(item->GetSlider());
  item->GetSlider()->ProcessWindowEvent(scroll);
  Pump();
  EXPECT_EQ(doc->GetParameterPropertyDouble(0xD005D, pkey::kValue, 1), 0.0);

  // Ticking the override starts from zero.
  wxMilliSleep(120);
  // The setpoint goes to 50 first, so that the 0 expected after the tick is a real change.
  press(WXK_END);
  Pump();
  services.warningAnswer = wxID_FORWARD;
  // The box is ticked and its event sent by hand, with the id and the state a real click would
  // carry. The answer set above accepts the warning.
  item->GetOverrideCheckBox()->SetValue(true);
  wxCommandEvent check(wxEVT_CHECKBOX, SetpointItemBase::kCheckId);
  check.SetInt(1);
  item->GetOverrideCheckBox()->GetCheckBox()->ProcessWindowEvent(check);
  Pump();
  EXPECT_TRUE(doc->GetParameterPropertyBool(0xD005D, pkey::kManualOverride, false));
  EXPECT_EQ(doc->GetParameterPropertyDouble(0xD005D, pkey::kValue, 1), 0.0);
  EXPECT_EQ(item->GetValueField()->GetLabel(), wxT("0.0"));
}

}  // namespace

namespace {

// One panel with an item of every kind of this library, on a file document
// (screenshot "control-items" with QV_SCREENSHOT_DIR).
TEST_F(Items, GalleryOfEveryKind) {
  // The values are chosen so that the items have something to show: 1234 of 3000 on the bar and
  // the gauge, and error words with bits set. The checks themselves ask for no more than that each
  // item is created.
  ManualParameters();
  Make(0xD005B, {{&pkey::kValue, TypedValue(12.5)}, {&pkey::kManualOverride, TypedValue(false)},
                 {&pkey::kSpcIsStarted, TypedValue(false)}, {&pkey::kLabel, TypedValue(L"Controller setpoint")},
                 {&pkey::kUnit, TypedValue(L"%")}, {&pkey::kPrec, TypedValue(1)}, {&pkey::kPwlWr, TypedValue(0)}});
  Make(0xD005C, {{&pkey::kValue, TypedValue(false)}, {&pkey::kLabel, TypedValue(L"Manual control off")},
                 {&pkey::kBitmapFile, TypedValue(L"controlstop.png")}});
  Make(0x60049, {{&pkey::kValue, TypedValue(1234.0)}, {&pkey::kLabel, TypedValue(L"Speed")},
                 {&pkey::kUnit, TypedValue(L"rpm")}, {&pkey::kPrec, TypedValue(0)},
                 {&pkey::kScaleLo, TypedValue(0.0)}, {&pkey::kScaleHi, TypedValue(3000.0)}});
  Make(0x20001, {{&pkey::kValue, TypedValue(3000.0)}});
  for (uint32_t id : {0x70076u, 0x70077u}) Make(id, {{&pkey::kValue, TypedValue(0u)}});
  Make(0x70075, {{&pkey::kValue, TypedValue(5u)}});
  Make(0x7008D, {{&pkey::kValue, TypedValue(4u)}});
  frame->SetSize(1000, 700);
  auto* grid = new wxFlexGridSizer(3, 10, 10);
  // The attributes are taken by value, so each item has its own copy. A failed ASSERT leaves the
  // lambda only: the item concerned is missing from the grid and the others are still added.
  auto add = [&](const wxString& type, qvx::PropertyMap a, const wxSize& size = wxDefaultSize) {
    ControlItem* item = ControlItemFactory::Create(type, a, doc.get(), panel, -1, wxDefaultPosition, size, 0,
                                                   wxT("ControlItem"));
    ASSERT_TRUE(item && item->IsCreated()) << type << " " << (item ? item->GetErrorText() : wxString());
    grid->Add(item, 0, wxALL, 5);
  };
  qvx::PropertyMap bar = Bound(0x60049);
  bar.SetULong(wxT("maxValueID"), 0x20001);
  bar.SetLong(key::kWidth, 120);
  bar.SetLong(key::kHeight, 200);
  add(wxT("BarGraph"), bar);
  qvx::PropertyMap gauge = Bound(0x60049);
  gauge.SetLong(key::kWidth, 200);
  gauge.SetLong(key::kHeight, 200);
  add(wxT("Gauge"), gauge);
  qvx::PropertyMap picture;
  picture.SetString(wxT("src"), wxT("logo"));
  picture.SetString(wxT("command"), wxT("schematic(1)"));
  picture.SetULong(wxT("border"), 0xFF808080);
  add(wxT("Image"), picture);
  add(wxT("ListCtrlError"), Bound(0x70075));
  qvx::PropertyMap rect;
  rect.SetLong(key::kWidth, 120);
  rect.SetLong(key::kHeight, 60);
  rect.SetULong(wxT("border"), 0xFF0000FF);
  rect.SetString(wxT("command"), wxT("cockpit(0)"));
  add(wxT("Rect"), rect);
  add(wxT("ControlItemPushButton"), Bound(0xD005C));
  add(wxT("ItemPCOnOff"), Bound(0xD005E));
  add(wxT("CtrlItemPCSetpoint"), Bound(0xD005D));
  add(wxT("ItemSetpointController"), Bound(0xD005B));
  // The panel takes over the sizer, so it is not deleted here.
  panel->SetSizer(grid);
  panel->Layout();
  frame->Layout();
  Pump(200);
  ctltest::Screenshot("control-items");
}

}  // namespace

namespace {

// A second failure while the error box of an item class is open is dropped;
// a declined safety warning shows no box at all.
TEST_F(Items, OneErrorBoxAtATimePerItemClass) {
  Make(0xD005E, {{&pkey::kValue, TypedValue(false)}, {&pkey::kLabel, TypedValue(L"Remote control")}});
  // The flag belongs to the caller and says that a box is open. ShowParameterError is given it by
  // reference, and each item class can have one of its own.
  bool guard = false;
  std::vector<wxString> shown;
  // The handler stands in for the open box and reports another failure from inside it. If the flag
  // did not hold that one back, the handler would call itself without end.
  qvx::MessageHandler previous = qvx::SetMessageHandler([&](const qvx::MessageRequest& request) {
    shown.push_back(request.message);
    ShowParameterError(guard, panel, doc.get(), InverterDocument::kErrThread, 0xD005E);
    return static_cast<int>(wxID_CLOSE);
  });
  ShowParameterError(guard, panel, doc.get(), InverterDocument::kErrNotWritable, 0xD005E);
  // By now the first box is closed and the flag is free again, so it is the error code that keeps
  // this one silent.
  ShowParameterError(guard, panel, doc.get(), InverterDocument::kErrDeclined, 0xD005E);
  // The handler refers to variables of this function, so the previous one is put back before
  // anything can leave the test early.
  qvx::SetMessageHandler(previous);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], doc->GetParameterErrorMessage(0xD005E, InverterDocument::kErrNotWritable));
  EXPECT_FALSE(guard);
}

}  // namespace

namespace {

// Real Tab and arrow keys (XTest) move the focus through a page's controls:
// from a button onto a clickable item, on to a value item's field and the
// button after it, and back with Shift+Tab and Up; Down moves on like Tab.
TEST_F(Items, RealTabAndArrowKeysMoveTheFocusThroughAPage) {
  Make(0x20005, {{&pkey::kValue, TypedValue(5.0)}, {&pkey::kLabel, TypedValue(L"Max. frequency")},
                 {&pkey::kUnit, TypedValue(L"Hz")}, {&pkey::kPrec, TypedValue(1)}, {&pkey::kPwlWr, TypedValue(0)}});
  // Tab follows the order in which the children of the panel are created, so the four windows are
  // made in the order in which the steps visit them.
  auto* before = new wxButton(panel, wxID_ANY, wxT("before"), wxPoint(10, 10));
  qvx::PropertyMap a;
  a.SetLong(key::kWidth, 80);
  a.SetLong(key::kHeight, 40);
  a.SetString(wxT("command"), wxT("schematic(2)"));
  auto* rect = Create<ControlItemRect>(wxT("Rect"), a);
  ASSERT_TRUE(rect && rect->IsCreated());
  qvx::PropertyMap value = Bound(0x20005);
  value.SetString(key::kLayout, wxT("left"));
  auto* edit = Create<ControlItemWithEdit>(wxT("EditwithLabel"), value, doc.get());
  ASSERT_TRUE(edit && edit->IsCreated());
  auto* after = new wxButton(panel, wxID_ANY, wxT("after"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The four pointers have different types, so the list has to name the common base class.
  for (wxWindow* w : std::initializer_list<wxWindow*>{before, rect, edit, after}) sizer->Add(w, 0, wxALL, 4);
  panel->SetSizer(sizer);
  panel->Layout();
  frame->Raise();
  wxUIActionSimulator sim;
  // The pointer is parked in the frame's corner, away from the items under test.
  sim.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(5, 5));
  Pump(100);
  before->SetFocus();
  // The key presses go to whichever window has the focus, so the first one has to wait until the
  // button really has it.
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == before; }, 5));
  // The focus lands on the field inside the value item and not on the item around it, so the steps
  // compare against the field.
  wxWindow* field = edit->GetField();
  ASSERT_NE(field, nullptr);
  struct Step {
    int key;
    int modifiers;
    wxWindow* focus;
    const char* name;
  };
  const Step steps[] = {{WXK_TAB, wxMOD_NONE, rect, "Tab onto the clickable item"},
                        {WXK_TAB, wxMOD_NONE, field, "Tab onto the value field"},
                        {WXK_TAB, wxMOD_NONE, after, "Tab onto the button after"},
                        {WXK_TAB, wxMOD_SHIFT, field, "Shift+Tab back onto the field"},
                        {WXK_UP, wxMOD_NONE, rect, "Up back onto the item"},
                        {WXK_DOWN, wxMOD_NONE, field, "Down on to the field"},
                        {WXK_TAB, wxMOD_SHIFT, rect, "Shift+Tab back onto the item"},
                        {WXK_TAB, wxMOD_SHIFT, before, "Shift+Tab back onto the first button"}};
  for (const Step& step : steps) {
    sim.Char(step.key, step.modifiers);
    // Real keys arrive through the window system, so the focus is awaited after each of them.
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == step.focus; }, 5))
        << step.name << ": the focus is on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "none");
    // After a missed step the focus is set by hand, so the next step starts where it should and
    // one fault does not make the later rows fail too.
    if (wxWindow::FindFocus() != step.focus) step.focus->SetFocus();
  }
}

}  // namespace
