#pragma once
// ControlItem: the base of every control item, a panel that shows or sets
// one parameter of a document and is configured entirely by its attribute
// map. It settles what all items share: the background rule, the bound
// parameter and the request of its value, the binding to the document, the
// creation status a container checks, placement by "x", "y" and "anchor",
// rescaling, dragging the parameter to other windows, and the two frames
// containers draw over a selected item. Main thread only.

#include <cstdint>
#include <initializer_list>
#include <memory>

#include <wx/panel.h>

#include "app/startup/windowfactories.h"
#include "qv/numbers/typedvalue.h"
#include "qvx/values/qvxpropertymap.h"

class InverterDocument;
class wxDC;
class wxSizer;

namespace qvx {
class DragStartMonitor;
}

// ControlItemDropNowhereEvent (app/startup/windowfactories.h) is posted to an item's
// parent when a drag from the item ended on no target.

namespace ControlItemKeys {
inline const wxString kParamObjId = wxS("paramobjid");
inline const wxString kValueId = wxS("valueid");
inline const wxString kDisplayedProperty = wxS("displayed property");
inline const wxString kBackground = wxS("background");
inline const wxString kLayout = wxS("layout");
inline const wxString kLabel = wxS("label");
inline const wxString kWidth = wxS("width");
inline const wxString kHeight = wxS("height");
inline const wxString kX = wxS("x");
inline const wxString kY = wxS("y");
inline const wxString kAnchor = wxS("anchor");
inline const wxString kScaling = wxS("scaling");
inline const wxString kQuietFail = wxS("quietfail");
inline const wxString kBasePath = wxS("basepath");
inline const wxString kReadOnly = wxS("readonly");
inline const wxString kSidebar = wxS("sidebar");
inline const wxString kLeft = wxS("left");
}  // namespace ControlItemKeys

// The offset (X, Y) from the placement origin of the item's top-left corner:
// "x" and "y" times the scale (truncated toward zero), moved by the anchor
// for an item of `size` ("center"; texts holding "top", "bottom", "left",
// "right" with or without "center"; case-sensitive).
wxPoint ComputeAnchorOffset(const wxString& anchor, int x, int y, const wxSize& size, double scale);

// The window-drag format of a parameter id ("application/vnd.spf-nativeid",
// the id as 4 bytes).
extern const wxString kNativeIdFormat;

class ControlItem : public wxPanel, public app::ControlItemInterface {
 public:
  ControlItem(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
              const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  ~ControlItem() override;

  // The item's current value (null in the base) and its setter (nothing).
  virtual qv::TypedValue GetValueString() const;
  virtual void SetValueString(const qv::TypedValue& value);
  // Asks the document to read the bound parameter when it is polled.
  void RequestValue() override;
  // Leaves the old document's listener lists and keeps the new one; the
  // item does not register with the new document.
  void SetDocument(InverterDocument* document) override;
  bool IsSelectable() const override { return true; }
  virtual bool UsesDeviceValues() const { return true; }
  // Size from "width"/"height" times the factor (unless "scaling" is "no"),
  // then PlaceAt.
  virtual void Rescale(double factor, int originX, int originY);
  // The parent of items placed inside this one on a page.
  virtual wxWindow* GetWindow() { return this; }

  InverterDocument* GetDocument() const { return document_; }
  qvx::PropertyMap& GetProperties() override { return attributes_; }
  wxWindow* GetItemWindow() override { return this; }
  const qvx::PropertyMap& GetProperties() const { return attributes_; }
  uint32_t GetParameterId() const { return parameterId_; }
  bool IsPolled() const { return polled_; }

  void MarkCreated() { created_ = true; }
  bool IsCreated() const { return created_; }
  void SetErrorText(const wxString& text) { errorText_ = text; }
  wxString GetErrorText() const { return errorText_; }

  // Widths of "88.888 " and of nine capitals in the item's font.
  int GetValueTextWidth() const;
  int GetLabelTextWidth() const;
  // The best size of an item that shows one label in a row with a number
  // strip and a value column: the label's width plus both column widths
  // plus 25; one text line high, or `minHeight` where that is more.
  wxSize GetValueRowBestSize(const wxString& label, int minHeight = 0) const;
  // Gives the item its sizer: the windows (null ones skipped) drag the
  // item's parameter, and the item takes the sizer's size hints and lays
  // itself out.
  void SetItemSizer(wxSizer* sizer, std::initializer_list<wxWindow*> dragSources);

  // A drag gesture over the window drags the item's parameter.
  void AttachDragSource(wxWindow* window);
  bool IsDragging() const override { return dragging_; }
  // Drags "valueid" as a parameter id (nothing for 0 and 0x70077); a drag
  // that no target takes posts ControlItemDropNowhereEvent to the parent.
  void StartDrag() override;
  // The id the running item drag carries, 0 when none runs (drop targets
  // cannot read the data before the drop).
  static uint32_t GetDraggedId();
  bool IsTransparent() const;
  const wxString& GetLayout() const { return layout_; }
  bool IsSidebarLayout() const;

  // Moves the item so that its anchor point lies at the scaled "x"/"y" from
  // the origin (screen coordinates); GetPlacementOrigin is the inverse.
  void PlaceAt(int originX, int originY, double scale);
  wxPoint GetPlacementOrigin(double scale) const;

  // The two frames, drawn on a client DC of the item (not remembered).
  void DrawDottedFrame() override;
  void DrawSolidFrame() override;
  static void DrawDottedFrame(wxDC& dc, const wxRect& rect);
  static void DrawSolidFrame(wxDC& dc, const wxRect& rect);

 protected:
  // Registers the item with its document for the id under the window id.
  void Listen(int windowId, uint32_t id);
  // True when the item is bound to a parameter id and has a document that
  // holds it.
  bool HasBoundParameter() const;
  // False, with "E1007 No document ..." or "E1008 Unknown parameter ..." as
  // error text, when the item has no document or the document lacks the
  // bound parameter.
  bool HasDocumentAndParameter();
  void SetUnknownParameterError();
  // The "label" attribute (text-typed; a "resource:" reference reads as its
  // text in the interface language), else the fallback.
  wxString GetLabelAttribute(const wxString& fallback) const;

 private:
  // The label row of the edit and choice items reads the label attribute
  // and listens for the active data set on the item's behalf.
  friend class ValueRow;

  void OnDragStart(wxCommandEvent& event);

  qvx::PropertyMap attributes_;
  uint32_t parameterId_ = 0;
  bool polled_ = false;
  bool created_ = false;
  wxString errorText_;
  wxString layout_;
  InverterDocument* document_ = nullptr;
  std::unique_ptr<qvx::DragStartMonitor> dragMonitor_;
  bool dragging_ = false;

  wxDECLARE_ABSTRACT_CLASS(ControlItem);
};
