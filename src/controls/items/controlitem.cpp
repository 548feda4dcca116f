/*
 * Implements the panel on which the page items are built: it takes colours, position, size and
 * parameter id from the attributes, registers with the document as a listener and lets the user
 * drag its value elsewhere. Positions are computed from the unscaled attributes by
 * ComputeAnchorOffset, which PlaceAt uses to move the item and GetPlacementOrigin to work back to
 * the origin. Drags start as an event from dragMonitor_, which watches the item and the child
 * windows given to AttachDragSource, and run in StartDrag.
 */
#include "controls/items/controlitem.h"

#include <algorithm>
#include <cmath>

#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/sizer.h>

#include "controls/controltexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfparameterids.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/windows/dragstart.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItem, wxPanel);

const wxString kNativeIdFormat = wxS("application/vnd.spf-nativeid");

namespace {

namespace key = ControlItemKeys;

// The parameter that a drag carries when it stands for a whole error list.
constexpr uint32_t kUndraggableId = 0x70077;

// Main thread only: drags run one at a time, inside the toolkit's drag loop.
uint32_t draggedId = 0;

// Truncation toward zero, kept within the int range.
int TruncateToInt(double value) {
  // Converting a double that is not finite or does not fit into int is undefined, so these cases
  // are settled before the cast.
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

bool Contains(const wxString& text, const wxString& word) { return text.Find(word) != wxNOT_FOUND; }

}  // namespace

// Moves the scaled point so that the named edge or corner of the item lies on it; the size is
// taken as already scaled. With x = 100, y = 50, scale 1 and size 40 x 20, "bottom right" gives
// (60, 30), "center" gives (80, 40), and an empty anchor leaves (100, 50) as the top left corner.
wxPoint ComputeAnchorOffset(const wxString& anchor, int x, int y, const wxSize& size, double scale) {
  int X = TruncateToInt(x * scale);
  int Y = TruncateToInt(y * scale);
  const int w = size.GetWidth();
  const int h = size.GetHeight();
  // Beside an edge word, "center" centres along the other axis: "top center" shifts x by half the
  // width, "center right" shifts y by half the height.
  const bool center = Contains(anchor, wxS("center"));
  if (anchor == wxS("center")) {
    X -= w / 2;
    Y -= h / 2;
  } else if (Contains(anchor, wxS("bottom"))) {
    Y -= h;
    if (center) X -= w / 2;
  } else if (Contains(anchor, wxS("top"))) {
    if (center) X -= w / 2;
  }
  if (Contains(anchor, wxS("right"))) {
    X -= w;
    if (center) Y -= h / 2;
  } else if (Contains(anchor, wxS("left"))) {
    if (center) Y -= h / 2;
  }
  return wxPoint(X, Y);
}

ControlItem::ControlItem(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                         wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : attributes_(attributes), document_(document) {
  const wxString background = attributes_.GetText(key::kBackground, wxS("inherit"));
  const bool transparent = background == wxS("transparent");
  if (transparent) {
    // Transparent where the toolkit composes windows; else the item paints
    // its own background (or the parent's shows through nothing erased).
    // The item is not created yet: its parent answers for the display.
    const bool supported = parent != nullptr && parent->IsTransparentBackgroundSupported();
    // The transparent style has to be set before Create, which is why the panel is built in two
    // steps.
    SetBackgroundStyle(supported ? wxBG_STYLE_TRANSPARENT : wxBG_STYLE_PAINT);
  }
  Create(parent, id, pos, size, style | wxTAB_TRAVERSAL, name);
  parameterId_ = attributes_.GetULong(key::kParamObjId, 0);
  polled_ = SPF::IsGroupReadId(parameterId_);
  layout_ = attributes_.GetText(key::kLayout, key::kLeft);
  // Must exist before AttachDragSource is called at the end of the constructor.
  dragMonitor_ = std::make_unique<qvx::DragStartMonitor>(this);
  if (parent && (background == wxS("inherit") || transparent)) {
    SetBackgroundColour(parent->GetBackgroundColour());
    SetForegroundColour(parent->GetForegroundColour());
    if (!transparent) SetBackgroundStyle(wxBG_STYLE_SYSTEM);
  } else if (!transparent) {
    wxColour colour;
    // A text that is no colour leaves the default background.
    if (colour.Set(background)) SetBackgroundColour(colour);
  }
  Bind(qvxEVT_DRAG_START, &ControlItem::OnDragStart, this);
  AttachDragSource(this);
}

ControlItem::~ControlItem() {
  dragMonitor_->RemoveAllWindows();
  // Without this the document would keep a pointer to a destroyed item and send it events.
  if (document_) document_->RemoveListener(this);
  document_ = nullptr;
}

qv::TypedValue ControlItem::GetValueString() const { return qv::TypedValue(); }

void ControlItem::SetValueString(const qv::TypedValue&) {}

void ControlItem::RequestValue() {
  // Only ids that IsGroupReadId accepts are requested here.
  if (document_ && polled_) document_->RequestParameter(parameterId_);
}

void ControlItem::SetDocument(InverterDocument* document) {
  // Registrations are dropped with the old document and not carried over; Listen has to be called
  // again for the new one.
  if (document_) document_->RemoveListener(this);
  document_ = document;
}

void ControlItem::Rescale(double factor, int originX, int originY) {
  if (attributes_.GetString(key::kScaling, wxString()) != wxS("no")) {
    // The size comes from the attributes, not from the current size, so repeated rescaling does
    // not add up rounding: a width of 101 at 0.5 gives 50, and at 1 again 101. With scaling "no"
    // the size stays, but the position still follows the factor.
    SetSize(TruncateToInt(attributes_.GetLong(key::kWidth, 0) * factor),
            TruncateToInt(attributes_.GetLong(key::kHeight, 0) * factor));
  }
  // Comes after SetSize because the anchor offset depends on the current size.
  PlaceAt(originX, originY, factor);
}

int ControlItem::GetValueTextWidth() const { return GetTextExtent(wxS("88.888 ")).GetWidth(); }

int ControlItem::GetLabelTextWidth() const { return GetTextExtent(wxS("MMMMMMMMM")).GetWidth(); }

wxSize ControlItem::GetValueRowBestSize(const wxString& label, int minHeight) const {
  return wxSize(GetTextExtent(label).GetWidth() + GetValueTextWidth() + GetLabelTextWidth() + 25,
                std::max(GetTextExtent(wxS("M")).GetHeight(), minHeight));
}

void ControlItem::SetItemSizer(wxSizer* sizer, std::initializer_list<wxWindow*> dragSources) {
  for (wxWindow* window : dragSources) {
    if (window) AttachDragSource(window);
  }
  // The panel owns the sizer from here on; SetSizeHints then fits the item to its content and
  // makes that its minimum size.
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Layout();
}

void ControlItem::AttachDragSource(wxWindow* window) { dragMonitor_->AddWindow(window); }

bool ControlItem::IsTransparent() const {
  return attributes_.GetText(key::kBackground, wxS("inherit")) == wxS("transparent");
}

bool ControlItem::IsSidebarLayout() const { return layout_ == key::kSidebar; }

void ControlItem::PlaceAt(int originX, int originY, double scale) {
  const wxPoint offset = ComputeAnchorOffset(attributes_.GetString(key::kAnchor, wxString()),
                                             attributes_.GetLong(key::kX, 0), attributes_.GetLong(key::kY, 0),
                                             GetSize(), scale);
  wxPoint target(offset.x + originX, offset.y + originY);
  // The origin is in screen coordinates, whereas Move expects those of the parent.
  if (wxWindow* parent = GetParent()) target = parent->ScreenToClient(target);
  Move(target);
}

// The inverse of PlaceAt, valid for the same scale and size: an item at screen (120, 240) with x =
// 10, y = 20, scale 2 and no anchor has its origin at (100, 200).
wxPoint ControlItem::GetPlacementOrigin(double scale) const {
  wxPoint screen = GetPosition();
  if (wxWindow* parent = GetParent()) screen = parent->ClientToScreen(screen);
  const wxPoint offset = ComputeAnchorOffset(attributes_.GetString(key::kAnchor, wxString()),
                                             attributes_.GetLong(key::kX, 0), attributes_.GetLong(key::kY, 0),
                                             GetSize(), scale);
  return wxPoint(screen.x - offset.x, screen.y - offset.y);
}

void ControlItem::DrawDottedFrame(wxDC& dc, const wxRect& rect) {
  dc.SetPen(wxPen(wxColour(0, 0, 255), 1, wxPENSTYLE_DOT));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(rect);
  // Selecting the null pen and brush puts the original ones back into the device context, so the
  // temporary ones are not left selected.
  dc.SetPen(wxNullPen);
  dc.SetBrush(wxNullBrush);
}

void ControlItem::DrawSolidFrame(wxDC& dc, const wxRect& rect) {
  dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(wxColour(255, 0, 0), wxBRUSHSTYLE_BDIAGONAL_HATCH));
  dc.DrawRectangle(rect);
  dc.SetPen(wxNullPen);
  dc.SetBrush(wxNullBrush);
}

void ControlItem::DrawDottedFrame() {
  // Draws directly, outside a paint event, so the frame lasts only until the area is repainted.
  wxClientDC dc(this);
  DrawDottedFrame(dc, wxRect(GetClientAreaOrigin(), GetClientSize()));
}

void ControlItem::DrawSolidFrame() {
  wxClientDC dc(this);
  DrawSolidFrame(dc, wxRect(GetClientAreaOrigin(), GetClientSize()));
}

void ControlItem::Listen(int windowId, uint32_t id) {
  if (document_) document_->AddListener(this, windowId, id);
}

bool ControlItem::HasBoundParameter() const {
  return parameterId_ != 0 && document_ && document_->HasParameter(parameterId_);
}

// Unlike HasBoundParameter, this shows the reason for a failure as the item's error text.
bool ControlItem::HasDocumentAndParameter() {
  if (!document_) {
    SetErrorText(ControlTexts::NoDocument.GetText());
    return false;
  }
  if (!document_->HasParameter(parameterId_)) {
    SetUnknownParameterError();
    return false;
  }
  return true;
}

void ControlItem::SetUnknownParameterError() {
  // Shows the id as it is written in the attributes, or "-" when there is none.
  SetErrorText(ControlTexts::UnknownParameter.Format(attributes_.GetString(key::kParamObjId, wxS("-"))));
}

wxString ControlItem::GetLabelAttribute(const wxString& fallback) const {
  if (!attributes_.Has(key::kLabel)) return fallback;
  return qvx::ResText::ResolveReference(attributes_.GetText(key::kLabel, fallback));
}

void ControlItem::OnDragStart(wxCommandEvent&) { StartDrag(); }

uint32_t ControlItem::GetDraggedId() { return draggedId; }

void ControlItem::StartDrag() {
  // The dragged id is the value id attribute, which is read separately from parameterId_.
  const uint32_t id = attributes_.GetULong(key::kValueId, 0);
  if (id == 0 || id == kUndraggableId) return;
  const bool sidebar = attributes_.GetText(key::kLayout, key::kLeft) == key::kSidebar;
  dragging_ = true;
  wxCustomDataObject data{wxDataFormat(kNativeIdFormat)};
  // The payload is the id's four raw bytes in the machine's own byte order, so a receiver must
  // read it as a uint32_t.
  const uint32_t bytes = id;
  data.SetData(sizeof bytes, &bytes);
  wxDropSource source(data, this);
  // DoDragDrop returns only when the drag has ended, so GetDraggedId gives a nonzero id just for
  // that time, which lets a drop target look at the id while the mouse is still moving.
  draggedId = id;
  const wxDragResult result = source.DoDragDrop(sidebar ? wxDrag_DefaultMove : wxDrag_CopyOnly);
  draggedId = 0;
  dragging_ = false;
  Refresh(true);
  Update();
  // Reports a drop that no target accepted; a cancelled drag has a different result and is not
  // reported. The event is posted, so the parent handles it after this method has returned.
  if (result == wxDragNone && GetParent()) {
    wxCommandEvent nowhere(ControlItemDropNowhereEvent, static_cast<int>(id));
    wxPostEvent(GetParent(), nowhere);
  }
}
