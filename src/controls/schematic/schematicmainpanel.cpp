/*
 * Draws a schematic page read from an XML file: a background picture with control items on top.
 * The panel lives inside a scrolled window it creates itself; Init ties the two together, and Load
 * reads the page, sizes the panel to the picture and creates the items at their page coordinates.
 * Size changes of the scrolled window lead to UpdateScale, which rescales picture and items
 * together. The creation order kept in items_ matters to both the hit test and the destruction,
 * and a reload destroys the old items before it loads again.
 */
#include "controls/schematic/schematicmainpanel.h"

#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <cmath>

#include "app/startup/programfiles.h"
#include "controls/items/controlitem.h"
#include "controls/items/controlitemfactory.h"
#include "controls/controltexts.h"
#include "qv/numbers/numbertext.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

wxIMPLEMENT_DYNAMIC_CLASS(SchematicMainPanel, MainPanel);

wxBEGIN_EVENT_TABLE(SchematicMainPanel, MainPanel)
  EVT_CONTEXT_MENU(SchematicMainPanel::OnContextMenu)
  EVT_MENU(SchematicIds::kReload, SchematicMainPanel::OnReload)
  EVT_MENU(SchematicIds::kToggleGrid, SchematicMainPanel::OnToggleGrid)
  EVT_MENU(SchematicIds::kToggleNaturalSize, SchematicMainPanel::OnToggleNaturalSize)
  EVT_ERASE_BACKGROUND(SchematicMainPanel::OnEraseBackground)
wxEND_EVENT_TABLE()

namespace {

constexpr int kScrollRate = 20;
constexpr int kMargin = 20;
constexpr int kGridStep = 10;

// The pane's background: the system's application-workspace colour.
wxColour WorkspaceColour() { return wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE); }

// Tells whether a file lies below the folder of the given path, judged by the normalised text. The
// folder keeps its trailing separator, so /a/pages2/x.png is not taken to be inside /a/pages.
bool IsInside(const wxFileName& file, const wxFileName& folder) {
  wxFileName f(file);
  f.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
  wxFileName d = wxFileName::DirName(folder.GetPath());
  d.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
  return f.GetFullPath().StartsWith(d.GetPath(wxPATH_GET_SEPARATOR));
}

}  // namespace

// Puts the language before the extension: pump.xml with the id de gives pump.de.xml, used only
// when that file exists.
wxFileName SchematicLanguageVariant(const wxFileName& file, const wxString& languageId) {
  if (languageId.empty()) return file;
  wxFileName variant(file);
  variant.SetName(file.GetName() + wxS(".") + languageId);
  return variant.FileExists() ? variant : file;
}

// Reduces a page name to a relative path with forward slashes, or to an empty string when it would
// leave the folder: a\..\b/./c.xml gives b/c.xml, while ../c.xml gives nothing.
wxString SchematicPageName(const wxString& name) {
  wxString text(name);
  text.Replace(wxS("\\"), wxS("/"));
  // The colon test is separate because the Unix path rules do not see C:/y as absolute.
  if (text.empty() || text[0] == wxS('/') || wxFileName(text, wxPATH_UNIX).IsAbsolute() ||
      (text.length() > 1 && text[1] == wxS(':'))) {
    return wxString();
  }
  wxArrayString steps;
  for (const wxString& step : wxSplit(text, wxS('/'), 0)) {
    if (step.empty() || step == wxS(".")) continue;
    if (step == wxS("..")) {
      if (steps.empty()) return wxString();
      steps.RemoveAt(steps.size() - 1);
      continue;
    }
    steps.Add(step);
  }
  // ".." steps may have brought a drive letter to the front ("x/../C:/y").
  if (steps.empty() || (steps[0].length() > 1 && steps[0][1] == wxS(':'))) return wxString();
  return wxJoin(steps, wxS('/'), 0);
}

wxString SchematicPicturePath(const wxFileName& page, const wxString& source) {
  if (source.empty()) return wxString();
  wxString relative(source);
  relative.Replace(wxS("\\"), wxS("/"));
  if (wxFileName(relative).IsAbsolute()) return wxString();
  // No environment or "~" expansion: the name is outside input.
  wxFileName picture(page.GetPath(wxPATH_GET_SEPARATOR) + relative);
  picture.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
  // Tested after normalising, when the .. steps have been resolved; before that the text could
  // start with the folder and still lead out of it.
  if (!IsInside(picture, page)) return wxString();
  // A name without an extension is tried as png, then as jpg; if neither exists the path goes back
  // without one.
  if (!picture.HasExt()) {
    picture.SetExt(wxS("png"));
    if (!picture.FileExists()) {
      picture.SetExt(wxS("jpg"));
      if (!picture.FileExists()) picture.ClearExt();
    }
  }
  return picture.GetFullPath();
}

double ComputeSchematicScale(const wxSize& window, const wxSize& picture, double minScale, double maxScale,
                             double current) {
  if (picture.x <= 0 || picture.y <= 0) return current;
  const double sy = double(window.y - kMargin) / picture.y;
  const double sx = double(window.x - kMargin) / picture.x;
  // A window no larger than the margin leaves no room, so the current scale stays.
  if (sx <= 0 || sy <= 0) return current;
  // Cuts down to whole tenths so that the picture still fits: an 870 by 620 window and a 1000 by
  // 500 picture give 0.85 and 1.2, hence 0.8.
  double s = static_cast<int>(std::min(sx, sy) * 10) / 10.0;
  s = std::max(s, minScale);
  s = std::min(s, maxScale);
  return s;
}

SchematicMainPanel::SchematicMainPanel(const wxFileName& page, InverterDocument* document, wxWindow* parent,
                                       wxWindowID, const wxPoint&, const wxSize&, long, const wxString& name)
    : page_(page) {
  scrolled_ = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE, wxS("panel"));
  MainPanel::Create(document, scrolled_, name);
  Init();
}

SchematicMainPanel::~SchematicMainPanel() {
  // Without this a size event of the scrolled window could still call into the destroyed panel.
  // After Destroy() the pointer is null and the handler already gone.
  if (scrolled_ != nullptr) scrolled_->Unbind(wxEVT_SIZE, &SchematicMainPanel::OnParentSize, this);
}

void SchematicMainPanel::Init() {
  if (scrolled_ != nullptr) {
    scrolled_->SetScrollRate(kScrollRate, kScrollRate);
    scrolled_->SetBackgroundColour(WorkspaceColour());
    scrolled_->Bind(wxEVT_SIZE, &SchematicMainPanel::OnParentSize, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddStretchSpacer(1);
    sizer->Add(this, 0, wxALIGN_CENTER);
    sizer->AddStretchSpacer(1);
    scrolled_->SetSizer(sizer);
    sizer->SetSizeHints(scrolled_);
  }
  if (page_.GetFullPath().empty()) {
    SetBackgroundColour(WorkspaceColour());
    return;
  }
  Load();
}

// Fills the panel step by step and stops at the first missing part: without a description there is
// no name, without a readable picture no size and no controls.
void SchematicMainPanel::Load() {
  const wxFileName file(app::ProgramFilePath(page_.GetFullPath()));
  pageFile_ = SchematicLanguageVariant(file, qvx::ResText::GetDefaultLanguageId());
  qvx::XmlResults results;
  const qvx::XmlNode root = qvx::XmlNode::ParseFile(pageFile_.GetFullPath(), wxS("schematic"), &results);
  if (root.IsEmpty()) {
    qvx::ShowErrorMessage(this, ControlTexts::XmlFileError.Format(pageFile_.GetFullPath(),
                                                                  wxString::Format(wxS("%d"), results.line),
                                                                  wxString::Format(wxS("%d"), results.column),
                                                                  qvx::XmlNode::GetErrorText(results.error)));
    return;
  }
  const qvx::XmlNode description = root.GetChildNode(wxS("description"));
  if (description.IsEmpty()) return;
  const wxString* name = description.GetAttribute(wxS("name"));
  SetName(name ? *name : wxString());
  const qvx::XmlNode background = root.GetChildNode(wxS("background"));
  if (background.IsEmpty()) return;
  const wxString* scaling = root.GetAttribute(wxS("scaling"));
  if (scaling != nullptr && *scaling == wxS("auto")) autoScaling_ = true;
  {
    qv::CLocaleGuard guard;
    // A bound that is no positive finite number keeps the one before.
    auto bound = [&root](const wxChar* key, double current) {
      const wxString* text = root.GetAttribute(key);
      const double value = text ? qvx::ToDouble(*text, current) : current;
      return std::isfinite(value) && value > 0 ? value : current;
    };
    minScale_ = bound(wxS("minscale"), minScale_);
    maxScale_ = bound(wxS("maxscale"), maxScale_);
  }
  const wxString* source = background.GetAttribute(wxS("src"));
  const wxString picture = SchematicPicturePath(pageFile_, source ? *source : wxString());
  picture_ = wxImage();
  if (!picture.empty() && wxFileName::FileExists(picture)) {
    wxLogNull quiet;
    picture_.LoadFile(picture, wxBITMAP_TYPE_ANY);
  }
  scaled_ = picture_;
  if (!picture_.IsOk()) return;
  const wxSize size(picture_.GetWidth(), picture_.GetHeight());
  SetSize(size);
  // Equal minimum and maximum keep the sizer from stretching or shrinking the panel away from the
  // picture.
  SetMinSize(size);
  SetMaxSize(size);
  if (scrolled_ != nullptr) {
    scrolled_->Layout();
    scrolled_->SetVirtualSize(size);
  }
  // Runs last because items are placed from the panel's screen origin, which the layout above
  // settles.
  CreateControls(root);
}

void SchematicMainPanel::CreateControls(const qvx::XmlNode& root) {
  const int count = root.CountChildNodes(wxS("control"));
  for (int i = 0; i < count; ++i) CreateControl(root.GetChildNode(wxS("control"), i));
}

void SchematicMainPanel::CreateControl(const qvx::XmlNode& control) {
  const wxString* typeText = control.GetAttribute(wxS("type"));
  const wxString type = typeText ? *typeText : wxString();
  qvx::PropertyMap attributes;
  // Set before the page's attributes so that the page can override it; the base path further down
  // is set after them so that the page cannot replace it.
  attributes.SetString(ControlItemKeys::kBackground, wxS("transparent"));
  for (int i = 0; i < control.GetAttributeCount(); ++i) {
    const wxString* key = control.GetAttributeName(i);
    const wxString* value = control.GetAttributeValue(i);
    if (key != nullptr && !key->empty()) attributes.SetString(*key, value ? *value : wxString());
  }
  attributes.SetString(ControlItemKeys::kBasePath, pageFile_.GetFullPath());

  const int x = attributes.GetLong(ControlItemKeys::kX, -1);
  const int y = attributes.GetLong(ControlItemKeys::kY, -1);
  // An earlier item under this point becomes the parent, so a page has to list a container before
  // what lies in it.
  ControlItem* container = FindItemAt(x, y);
  wxWindow* parent = container ? container->GetWindow() : this;
  ControlItem* item = ControlItemFactory::Create(type, attributes, GetDocument(), parent, wxID_ANY,
                                                 wxDefaultPosition, wxDefaultSize, 0, wxS("ControlItem"));
  if (item == nullptr) {
    qvx::ShowErrorMessage(this, ControlTexts::InvalidControl.Format(pageFile_.GetFullPath(), type,
                                                                    wxS("unknown type")));
    return;
  }
  if (!item->IsCreated()) {
    const wxString error = item->GetErrorText();
    item->Destroy();
    if (!attributes.GetBool(ControlItemKeys::kQuietFail, false)) {
      qvx::ShowErrorMessage(this, ControlTexts::InvalidControl.Format(pageFile_.GetFullPath(), type, error));
    }
    return;
  }
  const wxPoint origin = ClientToScreen(wxPoint(0, 0));
  item->PlaceAt(origin.x, origin.y, scale_);
  items_.push_back(item);
  if (item->UsesDeviceValues()) usesSideBar_ = true;
}

ControlItem* SchematicMainPanel::FindItemAt(int x, int y) const {
  const wxPoint point = ClientToScreen(wxPoint(0, 0)) + wxPoint(x, y);
  // Searched from the newest item back, so where a nested item lies over its container the nested
  // one is found. Screen coordinates make items with different parents comparable.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const wxRect rect((*it)->GetScreenPosition(), (*it)->GetSize());
    if (rect.Contains(point)) return *it;
  }
  return nullptr;
}

void SchematicMainPanel::UpdateScale() {
  if (!autoScaling_ || !picture_.IsOk() || scrolled_ == nullptr) return;
  const wxSize picture(picture_.GetWidth(), picture_.GetHeight());
  double s = ComputeSchematicScale(scrolled_->GetSize(), picture, minScale_, maxScale_, scale_);
  if (naturalSize_) s = 1.0;
  // Whatever the bounds say, the scaled picture stays within kMaxPageSide
  // (a picture of more than ten times that keeps the scale 0.1).
  const double largest = static_cast<int>(10.0 * kMaxPageSide / std::max(picture.x, picture.y)) / 10.0;
  // A picture whose longer side equals kMaxPageSide gets at most 1.0 here, one twice as long 0.5.
  s = std::min(s, std::max(largest, 0.1));
  // Besides saving work this ends a recursion: a size event raised by the layout below finds
  // scale_ already set and returns here when the result is unchanged.
  if (s == scale_) return;
  scale_ = s;
  const wxSize size(static_cast<int>(picture.x * s), static_cast<int>(picture.y * s));
  if (size.x <= 0 || size.y <= 0) return;
  // Scaled from the original picture each time, so repeated size changes do not add up losses.
  scaled_ = picture_.Scale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
  SetMinSize(size);
  SetMaxSize(size);
  SetSize(size);
  scrolled_->Layout();
  Refresh();
  const wxPoint origin = ClientToScreen(wxPoint(0, 0));
  for (ControlItem* item : items_) item->Rescale(s, origin.x, origin.y);
  scrolled_->SetVirtualSize(size);
  scrolled_->AdjustScrollbars();
  scrolled_->Refresh();
}

void SchematicMainPanel::DrawBackground(wxDC& dc) {
  if (!scaled_.IsOk()) return;
  dc.DrawBitmap(wxBitmap(scaled_), 0, 0, true);
  if (!grid_) return;
  const wxSize size = GetSize();
  auto penFor = [this](int coordinate) {
    // Lines at multiples of 100 are solid, other multiples of 50 dashed, the rest dotted. The
    // steps are panel pixels, so at scale 0.5 the line at 100 marks page coordinate 200.
    const wxPenStyle style = coordinate % 100 == 0 ? wxPENSTYLE_SOLID
                             : coordinate % 50 == 0 ? wxPENSTYLE_LONG_DASH
                                                    : wxPENSTYLE_DOT;
    return wxPen(gridColour_, 1, style);
  };
  for (int x = kGridStep; x < size.x; x += kGridStep) {
    dc.SetPen(penFor(x));
    dc.DrawLine(x, 0, x, size.y);
  }
  for (int y = kGridStep; y < size.y; y += kGridStep) {
    dc.SetPen(penFor(y));
    dc.DrawLine(0, y, size.x, y);
  }
}

// Destroys the scrolled window instead, which takes the panel with it as its child. The pointer is
// cleared beforehand so that the destructor does not unbind a second time.
bool SchematicMainPanel::Destroy() {
  if (scrolled_ != nullptr) {
    wxScrolledWindow* scrolled = scrolled_;
    scrolled_->Unbind(wxEVT_SIZE, &SchematicMainPanel::OnParentSize, this);
    scrolled_ = nullptr;
    return scrolled->Destroy();
  }
  return MainPanel::Destroy();
}

void SchematicMainPanel::Update() {
  for (ControlItem* item : items_) item->RequestValue();
}

void SchematicMainPanel::SetDocument(InverterDocument* document) {
  MainPanel::SetDocument(document);
  for (ControlItem* item : items_) item->SetDocument(document);
}

wxWindow* SchematicMainPanel::GetPaneWindow() { return scrolled_ ? static_cast<wxWindow*>(scrolled_) : this; }

void SchematicMainPanel::DestroyItems() {
  // Newest first, because a container destroys its child windows with it; in the other order
  // items_ would still hold pointers to nested items already gone.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) (*it)->Destroy();
  items_.clear();
}

void SchematicMainPanel::OnParentSize(wxSizeEvent& event) {
  UpdateScale();
  event.Skip();
}

void SchematicMainPanel::OnEraseBackground(wxEraseEvent& event) {
  // Without a picture the toolkit paints the background colour.
  if (!scaled_.IsOk()) {
    event.Skip();
    return;
  }
  if (wxDC* dc = event.GetDC()) {
    DrawBackground(*dc);
  } else {
    wxClientDC client(this);
    DrawBackground(client);
  }
}

// Handled without Skip(), so the request does not go on to the parent windows.
void SchematicMainPanel::OnContextMenu(wxContextMenuEvent&) {}

void SchematicMainPanel::OnReload(wxCommandEvent&) {
  DestroyItems();
  // Load sizes the panel to the unscaled picture and places the items with scale_, so the scale
  // has to be 1 before it; UpdateScale then fits the page to the window again.
  scale_ = 1.0;
  usesSideBar_ = false;
  Load();
  UpdateScale();
}

void SchematicMainPanel::OnToggleGrid(wxCommandEvent&) {
  grid_ = !grid_;
  Refresh();
}

void SchematicMainPanel::OnToggleNaturalSize(wxCommandEvent&) {
  // Takes effect only on auto-scaled pages, since UpdateScale returns early for the others.
  naturalSize_ = !naturalSize_;
  UpdateScale();
}
