#pragma once
// Bases of the panels the main window docks as panes (schematic,
// parameters, actual values, error state, control, oscilloscopes,
// connecting, log, ...). MainPanel ties a panel to the document it shows;
// MainPanelWithGradient paints the pale vertical gradient behind a pane,
// optionally sits in a scrolled window of its own and makes the pane's title
// line; MainPanelWithControlItems holds control items, refreshes them
// together and copies one to the side bar from its context menu.

#include <wx/panel.h>
#include <wx/weakref.h>

#include <vector>

#include "documents/inverterdocument.h"
class wxScrolledWindow;
class wxSizer;

namespace qvx {
class TransparentStaticText;
}

namespace app {
class ControlItemInterface;
}

class MainPanel : public wxPanel {
 public:
  // Any id, default position and size, tab traversal and full repaint on
  // resize; hidden until the main window docks it. The document is not
  // owned.
  MainPanel(InverterDocument* document, wxWindow* parent, const wxString& name);
  ~MainPanel() override;

  // Refresh the contents from the document. (Takes the place of wxWindow's
  // repaint-now operation for these panels.)
  void Update() override = 0;
  // Leaves the old document's listeners (when there was one) and keeps the
  // new one; derived panels register with it themselves.
  virtual void SetDocument(InverterDocument* document);
  // The window the main window docks: the panel or its scrolled parent.
  virtual wxWindow* GetPaneWindow() = 0;
  // Whether the side bar stays visible beside this pane.
  virtual bool UsesSideBar() { return false; }

  InverterDocument* GetDocument() const { return document_.get(); }

 protected:
  // Two-step creation (Create) for panels made by class name.
  MainPanel() = default;
  bool Create(InverterDocument* document, wxWindow* parent, const wxString& name);

 private:
  // A panel may outlive its document (a frame deleted after its view):
  // the reference clears itself when the document goes.
  wxWeakRef<InverterDocument> document_;

  wxDECLARE_ABSTRACT_CLASS(MainPanel);
};

class MainPanelWithGradient : public MainPanel {
 public:
  // Gradient top and bottom, and the flat colour below 400 pixels.
  static const wxColour kGradientTop;     // 220, 222, 226
  static const wxColour kGradientBottom;  // 238, 242, 245
  static const wxColour kBackground;      // 232, 232, 232
  static constexpr int kGradientHeight = 400;
  static constexpr int kScrollStep = 20;

  // scrolled 1: the panel is made inside a wxScrolledWindow of its own
  // (name "panel", scrolling 20 px both ways, sized to the panel), which is
  // the pane and shares the gradient.
  MainPanelWithGradient(InverterDocument* document, wxWindow* parent, int scrolled, const wxString& name);

  wxWindow* GetPaneWindow() override;
  // Destroys the scrolled parent (and with it the panel) when scrolled.
  bool Destroy() override;

  // A bold title 1.2 times the panel's font, name "staticText"; the caller
  // places it.
  qvx::TransparentStaticText* CreateTitle(const wxString& text);

  bool IsScrolled() const { return scrolled_ == 1; }
  // The sizer of the pane's title line: framed by a raised box when set.
  void SetTitleBarSizer(wxSizer* sizer) { titleBarSizer_ = sizer; }
  wxSizer* GetTitleBarSizer() const { return titleBarSizer_; }

  // Paints the gradient as for `painted` (the panel or its scrolled parent)
  // into the DC; the title box only when `painted` is the panel.
  void PaintBackground(wxDC& dc, wxWindow* painted);

 protected:
  MainPanelWithGradient() = default;
  bool Create(InverterDocument* document, wxWindow* parent, int scrolled, const wxString& name);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnScrolledPaint(wxPaintEvent& event);

  int scrolled_ = 0;
  wxScrolledWindow* scrolledParent_ = nullptr;
  wxSizer* titleBarSizer_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(MainPanelWithGradient);
  wxDECLARE_EVENT_TABLE();
};

class MainPanelWithControlItems : public MainPanelWithGradient {
 public:
  static constexpr int kAddToSideBarId = 6001;

  // Always scrolled.
  MainPanelWithControlItems(InverterDocument* document, wxWindow* parent, const wxString& name);
  // For creation by class name: call Create.
  MainPanelWithControlItems() = default;
  bool Create(InverterDocument* document, wxWindow* parent, const wxString& name);

  // Nothing without a document; a second-family document's actual-values
  // panel asks only on its first refresh; otherwise every item asks its
  // document for its value, in order.
  void Update() override;

  // The control item for the parameter (control-item library), added to
  // the sizer (proportion 0, expanded) and to the items; nothing when none
  // comes back (or the library is not built).
  void AddParameterItem(wxSizer* sizer, uint32_t parameterId);
  // Adds an item made elsewhere (a child of this panel).
  void AddItem(app::ControlItemInterface* item) { items_.push_back(item); }

  const std::vector<app::ControlItemInterface*>& GetItems() const { return items_; }
  int GetContextItem() const { return contextItem_; }
  bool IsRefreshPending() const { return refreshPending_; }

  // The index of the first item whose rectangle holds the client point, -1.
  int FindItemAt(const wxPoint& clientPoint) const;
  // Posts "add2sidebar(<valueid>)" for the item at the index to the
  // outermost top-level window; nothing for a bad index.
  void PostAddToSideBar(int index);

 private:
  void OnContextMenu(wxContextMenuEvent& event);
  void OnAddToSideBar(wxCommandEvent& event);

  std::vector<app::ControlItemInterface*> items_;
  int contextItem_ = -1;
  bool refreshPending_ = true;

  wxDECLARE_DYNAMIC_CLASS(MainPanelWithControlItems);
  wxDECLARE_EVENT_TABLE();
};
