// The document views, the task-frame base and the main-pane panel bases as
// real windows: frames made through the window registry for a file and for a
// device document, closed by the title-bar road, detached from their
// document; the parameter view by class name; a frame takes the keyboard
// only when its view is activated; the gradient's pixels in a memory DC;
// control items refreshed, hit, framed by a real context menu and copied to
// the side bar by the posted command.

#include "app/views/inverterdocviewframe.h"
#include "app/views/inverterview.h"
#include "app/views/mainpanel.h"
#include "app/startup/parameterid.h"
#include "app/startup/windowfactories.h"
#include "apptestsupport.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "link/deviceport.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/values/qvxpropertymap.h"
#include "widgets/windows/tipwindow.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using app::TaskFrameKind;

TEST(ParameterIdTest, MakeAndChangeGroups) {
  EXPECT_EQ(MakeParameterId(2, 5), 2u * 65536u + 5u);
  EXPECT_EQ(MakeParameterId(2, 0x12345), 0x22345u);  // only the low 16 bits of the index
  EXPECT_EQ(MakeParameterId(0xFFFF, 0xFFFF), 0xFFFFFFFFu);
  const struct {
    uint32_t id, from, to, expected;
  } cases[] = {
      {0x100005, 16, 2, 0x20005},
      {0x60005, 16, 2, 0x60005},  // another group stays
      {0x20005, 2, 16, 0x100005},
      {0x0, 0, 7, 0x70000},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeParameterIdType(c.id, c.from, c.to), c.expected) << c.id;
  EXPECT_EQ(ChangeParameterIdType16To2(MakeParameterId(16, 5)), MakeParameterId(2, 5));
  EXPECT_EQ(ChangeParameterIdType16To2(MakeParameterId(6, 5)), MakeParameterId(6, 5));
}

// A task frame that tells when it is gone and counts the times it is asked
// to take the keyboard.
class ProbeFrame : public InverterDocViewFrame {
 public:
  ProbeFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
             const wxString& name, bool* destroyed)
      : InverterDocViewFrame(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(300, 200),
                             wxDEFAULT_FRAME_STYLE, name),
        destroyed_(destroyed) {}
  ~ProbeFrame() override { *destroyed_ = true; }
  void SetFocus() override {
    ++focusRequests;
    InverterDocViewFrame::SetFocus();
  }
  int focusRequests = 0;

 private:
  bool* destroyed_;
};

// The document's first view, standing in for its main view: its frame is
// the task frames' parent, and as long as it lives the document stays (the
// library deletes a document whose last view goes).
class StandInView : public wxView {
 public:
  void OnDraw(wxDC*) override {}
};

// A document on the heap with its stand-in main view and window; the
// destructor deletes the views left, the stand-in last (which takes the
// document with it).
template <typename Document>
class Opened {
 public:
  Opened() : document(new Document), window(new wxFrame(nullptr, wxID_ANY, wxT("main"))) {
    main->SetDocument(document);
    main->SetFrame(window);
  }
  ~Opened() {
    const wxViewVector views = document->GetViewsVector();
    for (wxView* view : views) {
      if (view == main) continue;
      if (auto* frame = wxDynamicCast(view->GetFrame(), qvx::DocViewFrame)) {
        frame->SetView(nullptr);
        frame->SetDocument(nullptr);
        frame->Destroy();
      }
      view->SetFrame(nullptr);
      delete view;
    }
    main->SetFrame(nullptr);
    delete main;
    window->Destroy();
    apptest::Pump(20);
  }
  Document* operator->() const { return document; }
  Document* get() const { return document; }
  size_t TaskViews() const { return document->GetViewsVector().size() - 1; }

  Document* document;
  wxFrame* window;
  StandInView* main = new StandInView;
};

class ViewsTest : public testing::Test {
 protected:
  void SetUp() override {
    app::ResetWindowFactories();
    for (size_t i = 0; i < static_cast<size_t>(TaskFrameKind::kCount); ++i) {
      app::GetWindowFactories().taskFrames[i] = [this, i](InverterDocument* document, wxView* view,
                                                          wxWindow* parent, const wxString& title,
                                                          const wxString& name) {
        made.push_back(static_cast<TaskFrameKind>(i));
        titles.push_back(title);
        lastParent = parent;
        destroyed = false;
        return new ProbeFrame(document, view, parent, title, name, &destroyed);
      };
    }
  }
  void TearDown() override {
    app::ResetWindowFactories();
    apptest::Pump(20);
  }

  apptest::MessageCapture messages;
  std::vector<TaskFrameKind> made;
  std::vector<wxString> titles;
  wxWindow* lastParent = nullptr;
  bool destroyed = false;
};

TEST_F(ViewsTest, EveryKindNamesItsViewAndMakesItsFrame) {
  Opened<ZelmorMotorDocument> file;
  Opened<ZelmorDeviceDocument> device;
  device->SetDevicePort(DevicePort(wxT("tcp.spf:?127.0.0.1")));
  const struct {
    InverterView::FrameType kind;
    const char* viewName;
    TaskFrameKind fileFrame, deviceFrame;
    const char* title;
  } cases[] = {
      {InverterView::kControl, "control", TaskFrameKind::kControl, TaskFrameKind::kControl, "Control"},
      {InverterView::kActualValues, "actValues", TaskFrameKind::kActualValues, TaskFrameKind::kActualValues,
       "Actual Values"},
      {InverterView::kDeviceInfo, "deviceInfo", TaskFrameKind::kDeviceInfo, TaskFrameKind::kDeviceInfo,
       "Device Info"},
      {InverterView::kErrorState, "errState", TaskFrameKind::kErrorState, TaskFrameKind::kErrorState, "Error"},
      {InverterView::kOscilloscope, "oscilOnline", TaskFrameKind::kOscilloscopeOffline,
       TaskFrameKind::kOscilloscopeOnline, "Oscilloscope"},
      {InverterView::kDeveloper, "Developer", TaskFrameKind::kDeveloper, TaskFrameKind::kDeveloper, "Developer"},
      {InverterView::kDeviceUtilization, "DeviceUtilization", TaskFrameKind::kDeviceUtilization,
       TaskFrameKind::kDeviceUtilization, "DeviceUtilization"},
      {InverterView::kMultiPump, "multipump", TaskFrameKind::kMultiPump, TaskFrameKind::kMultiPump, "MultiPump"},
      {InverterView::kInternalOscilloscope, "internalOscilOnline", TaskFrameKind::kInternalOscilloscopeOffline,
       TaskFrameKind::kInternalOscilloscopeOnline, "InternalOscilloscope"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewName);
    for (InverterDocument* document : {static_cast<InverterDocument*>(file.get()),
                                       static_cast<InverterDocument*>(device.get())}) {
      const bool onFile = document == file.get();
      made.clear();
      titles.clear();
      InverterView* view = InverterView::Create(document, c.kind);
      EXPECT_EQ(view->GetViewName(), wxString::FromUTF8(c.viewName));
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(made[0], document->IsDevice() ? c.deviceFrame : c.fileFrame);
      EXPECT_EQ(titles[0], wxString::FromUTF8(c.title));
      auto* frame = wxDynamicCast(view->GetFrame(), ProbeFrame);
      ASSERT_NE(frame, nullptr);
      EXPECT_TRUE(frame->IsShown());
      EXPECT_EQ(frame->GetName(), wxT("frame"));
      EXPECT_EQ(frame->GetInverterDocument(), document);
      EXPECT_EQ(frame->GetParent(), onFile ? file.window : device.window);  // the main window
      EXPECT_EQ(onFile ? file.TaskViews() : device.TaskViews(), 1u);
      // The title-bar road: the view destroys the frame and goes.
      frame->Close();
      apptest::Pump(20);
      EXPECT_TRUE(destroyed);
      EXPECT_EQ(onFile ? file.TaskViews() : device.TaskViews(), 0u);
    }
  }
  EXPECT_TRUE(messages.requests.empty());
}

TEST_F(ViewsTest, SimulationKindShowsTheDefaultCaseAndMakesNoFrame) {
  Opened<ZelmorMotorDocument> document;
  InverterView* view = InverterView::Create(document.get(), InverterView::kSimulation);
  EXPECT_EQ(view->GetViewName(), wxT("InverterView"));
  EXPECT_EQ(view->GetFrame(), nullptr);
  EXPECT_TRUE(made.empty());
  ASSERT_EQ(messages.requests.size(), 1u);
  EXPECT_TRUE(messages.requests[0].message.StartsWith(wxT("E99998"))) << messages.requests[0].message;
  EXPECT_NE(messages.requests[0].message.Find(wxT("value=6")), wxNOT_FOUND) << messages.requests[0].message;
  EXPECT_NE(messages.requests[0].message.Find(wxT("inverterview.cpp")), wxNOT_FOUND);
}

TEST_F(ViewsTest, KindsWithoutTheirLibraryAreNotOffered) {
  app::ResetWindowFactories();
  EXPECT_FALSE(InverterView::IsKindAvailable(InverterView::kControl, true));
  EXPECT_FALSE(InverterView::IsKindAvailable(InverterView::kSimulation, true));
  {
    Opened<ZelmorMotorDocument> document;
    InverterView* view = InverterView::Create(document.get(), InverterView::kControl);
    EXPECT_EQ(view->GetFrame(), nullptr);
    EXPECT_EQ(view->GetViewName(), wxT("InverterView"));
    EXPECT_TRUE(messages.requests.empty());  // not built is not an error
  }
  SetUp();
  EXPECT_TRUE(InverterView::IsKindAvailable(InverterView::kOscilloscope, false));
}

TEST_F(ViewsTest, FramesLeaveTheirDocumentsListsWhenDetachedClosedOrDestroyed) {
  Opened<ZelmorMotorDocument> opened;
  ZelmorMotorDocument& document = *opened.get();
  InverterView* view = InverterView::Create(&document, InverterView::kActualValues);
  auto* frame = wxDynamicCast(view->GetFrame(), ProbeFrame);
  ASSERT_NE(frame, nullptr);
  document.AddListener(frame, 7, 0x20005);
  document.AddPendingReply(frame, 3, 0x20006);
  document.AddScopeListener(frame, 7);
  // Detached: it no longer hears the document; closing then removes nothing
  // from any document and still destroys the frame.
  frame->SetDocument(nullptr);
  EXPECT_EQ(document.GetListenerCount(), 0u);
  EXPECT_EQ(document.GetPendingReplyCount(), 0u);
  EXPECT_EQ(document.GetScopeListenerCount(), 0u);
  document.AddListener(&document, 1, 0x20005);  // someone else's stays
  frame->Close();
  apptest::Pump(20);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(document.GetListenerCount(), 1u);

  // Destroyed from elsewhere (its main window closing): out of the lists.
  view = InverterView::Create(&document, InverterView::kErrorState);
  frame = wxDynamicCast(view->GetFrame(), ProbeFrame);
  document.AddListener(frame, 7, 0x20007);
  EXPECT_EQ(document.GetListenerCount(), 2u);
  delete frame;
  EXPECT_EQ(document.GetListenerCount(), 1u);
  EXPECT_EQ(view->GetFrame(), nullptr);
  document.RemoveListener(&document);
}

TEST_F(ViewsTest, ParameterViewByClassNameIsNamedPara) {
  std::vector<int> modes, seconds;
  app::GetWindowFactories().parameterFrame = [&](int mode, int second, InverterDocument* document, wxView* view,
                                                 wxWindow* parent, const wxString& title, const wxString& name) {
    modes.push_back(mode);
    seconds.push_back(second);
    EXPECT_TRUE(title.empty());
    return new ProbeFrame(document, view, parent, title, name, &destroyed);
  };
  Opened<ZelmorMotorDocument> opened;
  ZelmorMotorDocument& document = *opened.get();
  auto* view = wxDynamicCast(wxClassInfo::FindClass(wxT("InverterViewParameter"))->CreateObject(),
                             InverterViewParameter);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->OnCreate(&document, 0));
  EXPECT_EQ(view->GetFrame()->GetParent(), opened.window);
  EXPECT_EQ(view->GetViewName(), wxT("para"));
  EXPECT_EQ(modes, std::vector<int>{0});
  EXPECT_EQ(seconds, std::vector<int>{-1});
  ASSERT_NE(view->GetFrame(), nullptr);
  EXPECT_FALSE(view->GetFrame()->IsShown());  // the parameter frame shows itself
  const struct {
    int mode;
    const char* name;
  } names[] = {{1, "paraAdmin"}, {3, "MMIAdmin"}, {2, "InverterViewParameter"}};
  for (const auto& n : names) {
    InverterViewParameter* other = InverterViewParameter::Create(&document, n.mode);
    EXPECT_EQ(other->GetViewName(), wxString::FromUTF8(n.name));
    EXPECT_EQ(modes.back(), n.mode);
  }
  EXPECT_EQ(opened.TaskViews(), 4u);
}

// A frame that takes the keyboard as its view is deactivated raises itself
// again over the window just activated (under GTK a focus request brings
// its window to the front): an in-place editor that opens over the frame
// would lose the keyboard at once.
TEST_F(ViewsTest, OnlyAnActivatedViewGivesItsFrameTheKeyboard) {
  app::GetWindowFactories().parameterFrame = [&](int, int, InverterDocument* document, wxView* view,
                                                 wxWindow* parent, const wxString& title, const wxString& name) {
    return new ProbeFrame(document, view, parent, title, name, &destroyed);
  };
  Opened<ZelmorMotorDocument> opened;
  wxView* views[] = {InverterView::Create(opened.get(), InverterView::kActualValues),
                     InverterViewParameter::Create(opened.get(), 0)};
  for (wxView* view : views) {
    auto* frame = wxDynamicCast(view->GetFrame(), ProbeFrame);
    ASSERT_NE(frame, nullptr) << view->GetViewName();
    const int before = frame->focusRequests;
    view->OnActivateView(false, view, view);
    EXPECT_EQ(frame->focusRequests, before) << view->GetViewName() << ": deactivated";
    view->OnActivateView(true, view, view);
    EXPECT_EQ(frame->focusRequests, before + 1) << view->GetViewName() << ": activated";
  }
}

// ---- Panels ----

class GradientPanel : public MainPanelWithGradient {
 public:
  GradientPanel(wxWindow* parent, int scrolled) : MainPanelWithGradient(nullptr, parent, scrolled, wxT("probe")) {}
  void Update() override { ++updates; }
  int updates = 0;
};

wxColour PixelAt(const wxBitmap& bitmap, int x, int y) {
  wxImage image = bitmap.ConvertToImage();
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

wxBitmap PaintPanel(GradientPanel& panel, wxWindow* painted) {
  wxBitmap bitmap(panel.GetPaneWindow()->GetClientSize());
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  panel.PaintBackground(dc, painted);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

TEST(MainPanelTest, GradientInTheTopFourHundredPixelsFlatBelow) {
  wxFrame frame(nullptr, wxID_ANY, wxT("panels"));
  auto* panel = new GradientPanel(&frame, 0);
  EXPECT_FALSE(panel->IsShown());  // the main window shows it when it docks it
  EXPECT_EQ(panel->GetPaneWindow(), panel);
  EXPECT_EQ(panel->GetBackgroundColour(), wxColour(232, 232, 232));
  panel->SetSize(300, 600);
  wxBitmap tall = PaintPanel(*panel, panel);
  EXPECT_EQ(PixelAt(tall, 10, 0), wxColour(220, 222, 226));
  const wxColour bottom(238, 242, 245);
  for (int y : {400, 450, 599}) EXPECT_EQ(PixelAt(tall, 150, y), bottom) << y;
  const wxColour middle = PixelAt(tall, 150, 200);
  EXPECT_GT(middle.Red(), 220);
  EXPECT_LT(middle.Red(), 238);

  panel->SetSize(300, 200);  // a short pane shows only the upper part
  wxBitmap shorter = PaintPanel(*panel, panel);
  EXPECT_EQ(PixelAt(shorter, 10, 0), wxColour(220, 222, 226));
  EXPECT_LT(PixelAt(shorter, 10, 199).Red(), 238);

  // The title box: filled with the background and a raised border.
  panel->SetSize(300, 600);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(panel->CreateTitle(wxT("Actual values")), 0, wxALL, 8);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(sizer, 0, wxEXPAND | wxALL, 10);
  panel->SetSizer(column);
  panel->Layout();
  panel->SetTitleBarSizer(sizer);
  wxBitmap titled = PaintPanel(*panel, panel);
  const wxRect box(sizer->GetPosition(), sizer->GetSize());
  EXPECT_EQ(PixelAt(titled, box.x + box.width / 2, box.y + box.height / 2), wxColour(232, 232, 232));
  EXPECT_NE(PixelAt(titled, box.x, box.y), wxColour(232, 232, 232));  // the border
  // Painting for another window than the panel leaves the box out.
  wxBitmap other = PaintPanel(*panel, &frame);
  EXPECT_NE(PixelAt(other, box.x + box.width / 2, box.y + box.height / 2), wxColour(232, 232, 232));
}

TEST(MainPanelTest, TitleIsBoldAndLarger) {
  wxFrame frame(nullptr, wxID_ANY, wxT("panels"), wxPoint(0, 0), wxSize(400, 560));
  auto* panel = new GradientPanel(&frame, 0);
  auto* title = panel->CreateTitle(wxT("Error"));
  EXPECT_EQ(title->GetName(), wxT("staticText"));
  EXPECT_EQ(title->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(title->GetFont().GetPointSize(), static_cast<int>(panel->GetFont().GetPointSize() * 1.2));
  // As a pane: the title line in its raised box over the gradient.
  auto* line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(title, 1, wxALL, 6);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(line, 0, wxEXPAND | wxALL, 8);
  panel->SetSizer(column);
  panel->SetTitleBarSizer(line);
  panel->Show();
  frame.Show();
  frame.Layout();
  apptest::Pump(200);
  qvtest::Screenshot("gradientpanel");
}

TEST(MainPanelTest, ScrolledPanelDocksAndGoesWithItsScrolledWindow) {
  wxFrame frame(nullptr, wxID_ANY, wxT("panels"));
  auto* panel = new GradientPanel(&frame, 1);
  auto* scrolled = wxDynamicCast(panel->GetPaneWindow(), wxScrolledWindow);
  ASSERT_NE(scrolled, nullptr);
  EXPECT_EQ(scrolled->GetName(), wxT("panel"));
  EXPECT_EQ(panel->GetParent(), scrolled);
  EXPECT_EQ(scrolled->GetParent(), &frame);
  int x = 0, y = 0;
  scrolled->GetScrollPixelsPerUnit(&x, &y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 20);
  panel->Destroy();
  apptest::Pump(20);
  EXPECT_TRUE(frame.GetChildren().empty());
}

// A control item of the test: records requests and frames.
class ProbeItem : public wxPanel, public app::ControlItemInterface {
 public:
  ProbeItem(wxWindow* parent, uint32_t id, bool withId) : wxPanel(parent, wxID_ANY) {
    SetMinSize(wxSize(200, 30));
    if (withId) properties_.SetULong(wxT("valueid"), id);
  }
  wxWindow* GetItemWindow() override { return this; }
  qvx::PropertyMap& GetProperties() override { return properties_; }
  void RequestValue() override { ++requests; }
  void SetDocument(InverterDocument*) override {}
  bool IsSelectable() const override { return true; }
  void DrawDottedFrame() override { ++dottedFrames; }
  void DrawSolidFrame() override {}
  bool IsDragging() const override { return false; }
  void StartDrag() override {}

  int requests = 0;
  int dottedFrames = 0;

 private:
  qvx::PropertyMap properties_;
};

class ItemsPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    app::ResetWindowFactories();
    app::GetWindowFactories().controlItemForParameter =
        [this](uint32_t id, InverterDocument*, const qvx::PropertyMap&, wxWindow* parent, int, const wxPoint&,
               const wxSize&, long, const wxString& name) -> app::ControlItemInterface* {
      EXPECT_EQ(name, wxT("ControlItem"));
      if (id == 0) return nullptr;  // no item fits
      auto* item = new ProbeItem(parent, id, id != 0x70077);
      items.push_back(item);
      return item;
    };
    frame = new wxFrame(nullptr, wxID_ANY, wxT("items"), wxPoint(50, 50), wxSize(400, 300));
    frame->Bind(qvxEVT_COMMAND, [this](wxCommandEvent& event) { commands.push_back(event.GetString()); });
    panel = new MainPanelWithControlItems(nullptr, frame, wxT("items"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (uint32_t id : {0x2000Au, 0u, 0x70077u, 0x2000Bu}) {
      panel->AddParameterItem(sizer, id);
      sizer->AddSpacer(20);
    }
    panel->SetSizer(sizer);
    panel->GetPaneWindow()->SetSize(frame->GetClientSize());
    panel->Show();
    panel->GetPaneWindow()->Layout();
    panel->Fit();
    frame->Show();
    apptest::Pump(100);
  }
  void TearDown() override {
    frame->Destroy();
    apptest::Pump(20);
    app::ResetWindowFactories();
  }

  wxFrame* frame = nullptr;
  MainPanelWithControlItems* panel = nullptr;
  std::vector<ProbeItem*> items;
  std::vector<wxString> commands;
};

TEST_F(ItemsPanelTest, ItemsAreAddedInOrderAndRefreshedWithADocumentOnly) {
  ASSERT_EQ(panel->GetItems().size(), 3u);  // the id without an item adds nothing
  EXPECT_TRUE(panel->IsRefreshPending());
  panel->Update();  // no document
  for (ProbeItem* item : items) EXPECT_EQ(item->requests, 0);
  Opened<ZelmorMotorDocument> document;
  panel->SetDocument(document.get());
  panel->Update();
  panel->Update();
  for (ProbeItem* item : items) EXPECT_EQ(item->requests, 2);
  EXPECT_FALSE(panel->IsRefreshPending());
  document->AddListener(panel, 1, 0x2000A);
  panel->SetDocument(nullptr);  // leaves the old document's listeners
  EXPECT_EQ(document->GetListenerCount(), 0u);
}

TEST_F(ItemsPanelTest, AddToSideBarPostsTheItemsIdToTheOutermostWindow) {
  panel->PostAddToSideBar(0);
  panel->PostAddToSideBar(1);  // no "valueid": 0
  panel->PostAddToSideBar(7);  // no such item: nothing
  apptest::Pump(20);
  EXPECT_EQ(commands, (std::vector<wxString>{wxT("add2sidebar(131082)"), wxT("add2sidebar(0)")}));
}

TEST_F(ItemsPanelTest, RightClickOnAnItemFramesItAndOffersTheSideBar) {
  ProbeItem* second = items[2];
  const wxRect between(items[0]->GetRect().GetBottomLeft() + wxPoint(5, 8), wxSize(1, 1));
  EXPECT_EQ(panel->FindItemAt(between.GetPosition()), -1);
  EXPECT_EQ(panel->FindItemAt(second->GetRect().GetPosition() + wxPoint(3, 3)), 2);

  // Between the items: no menu, no frame.
  wxContextMenuEvent miss(wxEVT_CONTEXT_MENU, panel->GetId(), panel->ClientToScreen(between.GetPosition()));
  miss.SetEventObject(panel);
  panel->GetEventHandler()->ProcessEvent(miss);
  EXPECT_EQ(panel->GetContextItem(), -1);
  for (ProbeItem* item : items) EXPECT_EQ(item->dottedFrames, 0);

  // On the last item: the frame, then the menu, whose entry is chosen with
  // the keyboard while it is open.
  wxTimer choose;
  choose.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    sim.Char(WXK_RETURN);
  });
  choose.StartOnce(300);
  wxContextMenuEvent hit(wxEVT_CONTEXT_MENU, second->GetId(),
                         second->ClientToScreen(wxPoint(5, 5)));
  hit.SetEventObject(second);
  second->GetEventHandler()->ProcessEvent(hit);  // travels up to the panel
  EXPECT_EQ(panel->GetContextItem(), 2);
  EXPECT_EQ(second->dottedFrames, 1);
  apptest::Pump(50);
  EXPECT_EQ(commands, std::vector<wxString>{wxT("add2sidebar(131083)")});
}

}  // namespace
