#pragma once
// ControlItemImage ("Image"): a picture file shown at the item's size; a
// clickable item, so a click runs its "command". The file name "src" is
// taken relative to "basepath" (the page's folder).

#include <wx/image.h>

#include "controls/items/controlitemclickable.h"

// The full path of a picture named relative to a folder (the resources
// folder when `basePath` is empty): no environment or "~" expansion, "\"
// read as "/", and empty for a name that leads out of the folder (an
// absolute name must lie in the folder or in the resources folder).
wxString ResolveItemFilePath(const wxString& basePath, const wxString& name);

// "rescale" as a number in the "C" conventions: 1.0 when it is none, or
// not a finite number of at least 0.
double ReadRescale(const qvx::PropertyMap& attributes);

// The largest side a rescaled picture gets: a factor that would make one
// larger (a page asking for gigabytes of picture) leaves the picture's size.
constexpr int kMaxRescaledSide = 8192;

// The item's size for a picture of the given size: each side times the
// factor, truncated; the picture's own size when a side would pass
// kMaxRescaledSide.
wxSize RescaledPictureSize(const wxSize& picture, double rescale);

class ControlItemImage : public ControlItemClickable {
 public:
  ControlItemImage(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                   const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  bool UsesDeviceValues() const override { return false; }

  void ScaleImage(int width, int height);
  const wxString& GetPath() const { return path_; }
  const wxImage& GetShownImage() const { return shown_; }
  const wxImage& GetLoadedImage() const { return loaded_; }
  void Draw(wxDC& dc) const;

 protected:
  // The rescaled picture's size ("width" and "height"), so that sizers keep it.
  wxSize DoGetBestSize() const override;

 private:
  void OnSize(wxSizeEvent& event);
  void OnPaint(wxPaintEvent& event);

  wxString path_;
  wxImage loaded_;
  wxImage shown_;

  wxDECLARE_ABSTRACT_CLASS(ControlItemImage);
};
