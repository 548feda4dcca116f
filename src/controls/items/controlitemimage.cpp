/*
 * Finds a picture file, loads it and paints it scaled to the window. The constructor resolves the
 * name within the permitted folders, loads the file and sets the item's size from the rescale
 * factor. After that each size event makes a new shown picture from the loaded one, and painting
 * only copies the shown one. A failure sets an error text and leaves before the handlers are bound
 * and the item is marked created.
 */
#include "controls/items/controlitemimage.h"

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cmath>

#include "controls/controltexts.h"
#include "qvx/config/qvxappservices.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemImage, ControlItemClickable);

namespace {

namespace key = ControlItemKeys;

constexpr int kNormalizeFlags = wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE;

// Asks for the path of a placeholder name and strips the name again, which leaves the folder.
wxString ResourcesFolder() {
  return wxFileName(qvx::GetAppServices().GetResourcePath(wxS("x"))).GetPath();
}

}  // namespace

// Zero is accepted and gives a picture of no size; negative, infinite and NaN factors fall back to
// 1.0.
double ReadRescale(const qvx::PropertyMap& attributes) {
  const qv::TypedValue& value = attributes.GetValueRef(wxS("rescale"));
  double number = 1.0;
  if (value.GetType() == qv::TypedValue::kString) {
    const wxString text(value.ToString());
    if (!text.ToCDouble(&number)) return 1.0;
  } else {
    number = value.GetDouble(1.0);
  }
  return std::isfinite(number) && number >= 0 ? number : 1.0;
}

wxSize RescaledPictureSize(const wxSize& picture, double rescale) {
  const double width = picture.GetWidth() * rescale;
  const double height = picture.GetHeight() * rescale;
  // Written as a negated "fits" test so that a NaN side also keeps the original size. A 101 x 50
  // picture at 0.5 becomes 50 x 25; one 5000 wide at 2 would be 10000 and stays as it is.
  if (!(width <= kMaxRescaledSide && height <= kMaxRescaledSide)) return picture;
  return wxSize(static_cast<int>(width), static_cast<int>(height));
}

wxString ResolveItemFilePath(const wxString& basePath, const wxString& name) {
  if (name.empty()) return wxString();
  wxString relativeText(name);
  relativeText.Replace(wxS("\\"), wxS("/"));
  wxFileName base = wxFileName::DirName(basePath.empty() ? ResourcesFolder() : basePath);
  base.Normalize(kNormalizeFlags);
  wxFileName path(relativeText);
  // The slash is tested separately because on Windows a path without a drive does not count as
  // absolute.
  if (path.IsAbsolute() || relativeText.StartsWith(wxS("/"))) {
    // An absolute name (the description tables name their pictures so) must
    // lie in the folder or in the resources folder.
    path.Normalize(kNormalizeFlags);
    const wxString full = path.GetFullPath();
    wxFileName resources = wxFileName::DirName(ResourcesFolder());
    resources.Normalize(kNormalizeFlags);
    // The trailing separator belongs to the comparison: without it a folder /data/pages would also
    // admit /data/pages2/a.png.
    if (full.StartsWith(base.GetPath(wxPATH_GET_SEPARATOR)) ||
        full.StartsWith(resources.GetPath(wxPATH_GET_SEPARATOR))) {
      return full;
    }
    return wxString();
  }
  const wxFileName relative(path);
  path = base;
  // The parts are appended first and ".." is resolved afterwards, so the prefix test sees the
  // final place: "../q/a.png" under /data/pages becomes /data/q/a.png and is refused.
  for (const wxString& dir : relative.GetDirs()) path.AppendDir(dir);
  path.SetFullName(relative.GetFullName());
  path.Normalize(kNormalizeFlags);
  if (!path.GetFullPath().StartsWith(base.GetPath(wxPATH_GET_SEPARATOR))) return wxString();
  return path.GetFullPath();
}

ControlItemImage::ControlItemImage(const qvx::PropertyMap& attributes, InverterDocument* document,
                                   wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style, const wxString& name)
    : ControlItemClickable(attributes, document, parent, id, pos, size, style | wxTRANSPARENT_WINDOW, name) {
  const wxString source = GetProperties().GetText(wxS("src"), wxString());
  wxFileName file(ResolveItemFilePath(GetProperties().GetText(key::kBasePath, wxString()), source));
  // A name without extension is tried as png, then as jpg; the first existing file wins.
  if (file.IsOk() && !file.HasExt()) {
    for (const wchar_t* ext : {L"png", L"jpg"}) {
      wxFileName probe(file);
      probe.SetExt(ext);
      if (probe.FileExists()) {
        file = probe;
        break;
      }
    }
  }
  if (!file.IsOk() || !file.FileExists()) {
    SetErrorText(ControlTexts::CanNotOpen.Format(source));
    return;
  }
  path_ = file.GetFullPath();
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  {
    wxLogNull quiet;  // an unreadable file is reported as E1004
    if (!loaded_.LoadFile(path_, wxBITMAP_TYPE_ANY, 0) || !loaded_.IsOk()) {
      SetErrorText(ControlTexts::InvalidBitmap.Format(source));
      return;
    }
  }
  const wxSize rescaled = RescaledPictureSize(loaded_.GetSize(), ReadRescale(GetProperties()));
  const int width = rescaled.GetWidth();
  const int height = rescaled.GetHeight();
  // Stored before SetSize and MarkCreated, because DoGetBestSize answers from these two
  // properties.
  GetProperties().SetLong(key::kWidth, width);
  GetProperties().SetLong(key::kHeight, height);
  ScaleImage(width, height);
  Bind(wxEVT_SIZE, &ControlItemImage::OnSize, this);
  Bind(wxEVT_PAINT, &ControlItemImage::OnPaint, this);
  SetSize(width, height);
  MarkCreated();
}

// Scales from loaded_ each time, never from shown_, so repeated resizing does not add up losses.
void ControlItemImage::ScaleImage(int width, int height) {
  if (!loaded_.IsOk()) return;
  if (width == loaded_.GetWidth() && height == loaded_.GetHeight()) {
    shown_ = loaded_;
    return;
  }
  if (width <= 0 || height <= 0) {
    // wxImage cannot scale to an empty size; the invalid image makes Draw paint nothing.
    shown_ = wxImage();
    return;
  }
  if (GetProperties().GetString(key::kScaling, wxString()) == wxS("hq")) {
    // A mask is turned into an alpha channel first, so that the bicubic filter smooths the edges
    // and does not mix the mask colour into them.
    if (loaded_.HasMask() && !loaded_.HasAlpha()) loaded_.InitAlpha();
    shown_ = loaded_.Scale(width, height, wxIMAGE_QUALITY_BICUBIC);
  } else {
    shown_ = loaded_.Scale(width, height, wxIMAGE_QUALITY_NORMAL);
  }
}

wxSize ControlItemImage::DoGetBestSize() const {
  if (!loaded_.IsOk()) return ControlItemClickable::DoGetBestSize();
  return wxSize(GetProperties().GetLong(ControlItemKeys::kWidth, 0), GetProperties().GetLong(ControlItemKeys::kHeight, 0));
}

void ControlItemImage::Draw(wxDC& dc) const {
  if (shown_.IsOk()) dc.DrawBitmap(wxBitmap(shown_), 0, 0, true);
}

void ControlItemImage::OnSize(wxSizeEvent& event) { ScaleImage(event.GetSize().GetWidth(), event.GetSize().GetHeight()); }

void ControlItemImage::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  Draw(dc);
}
