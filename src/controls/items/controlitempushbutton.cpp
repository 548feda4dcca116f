/*
 * Shows a label beside a button, and a click writes true to the item's parameter. Picture, button
 * text and label come from the document's parameter, and the page's attributes override them. The
 * constructor builds the children and arranges them for one of two layouts. When a picture loaded,
 * size events of the button lead to FitPicture, which shrinks or restores it from the kept
 * original. The click handler reports a failed write in a message box.
 */
#include "controls/items/controlitempushbutton.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "controls/items/controlitemimage.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxmessage.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemPushButton, ControlItem);

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

}  // namespace

ControlItemPushButton::ControlItemPushButton(const qvx::PropertyMap& attributes, InverterDocument* document,
                                             wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name) {
  const uint32_t pid = GetParameterId();
  wxString picture, buttonText;
  // Without a parameter or a document the texts stay empty and the attributes alone decide.
  if (pid != 0 && document) {
    picture = document->GetParameterPropertyString(pid, pkey::kBitmapFile, wxString());
    buttonText = document->GetParameterPropertyString(pid, pkey::kButtonLabel, wxString());
    labelText_ = document->GetParameterLabel(pid);
  }
  const qvx::PropertyMap& a = GetProperties();
  // The document's value is passed as the default, so it stands only where the page gives none.
  picture = a.GetText(pkey::kBitmapFile, picture);
  buttonText = a.GetText(pkey::kButtonLabel, buttonText);
  labelText_ = GetLabelAttribute(labelText_);
  labelWindow_ = new wxStaticText(this, wxID_ANY, labelText_, wxDefaultPosition, wxDefaultSize, 0,
                                  wxS("staticText"));
  // The picture lies in the page's folder or in the resources folder.
  const wxString path = ResolveItemFilePath(a.GetText(key::kBasePath, wxString()), picture);
  wxImage image;
  if (!path.empty() && wxFileName::FileExists(path)) {
    // Silences the toolkit's message for an unreadable picture; the button then simply shows its
    // text.
    wxLogNull quiet;
    image.LoadFile(path, wxBITMAP_TYPE_ANY);
  }
  if (image.IsOk()) {
    // Its own size: the toolkit's frame around the picture is part of it.
    button_ = new wxBitmapButton(this, kButtonId, wxBitmap(image), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, wxS("button"));
    image_ = image;
    shownHeight_ = image.GetHeight();
    // Measured while the button holds the full picture: a best height of 42 around a 32 px picture
    // gives a margin of 10. FitPicture needs this value, so it is set before the size handler is
    // bound.
    pictureMargin_ = std::max(0, button_->GetBestSize().GetHeight() - image.GetHeight());
    button_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      FitPicture(event.GetSize().GetHeight());
      // Lets the button's own size handling run as well.
      event.Skip();
    });
  } else {
    button_ = new wxButton(this, kButtonId, buttonText, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           wxS("button"));
  }
  wxBoxSizer* sizer = nullptr;
  if (IsSidebarLayout()) {
    spacerText_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                                   wxS("staticText"));
    sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(spacerText_, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5)
        ->SetMinSize(wxSize(GetValueTextWidth(), -1));
    sizer->Add(labelWindow_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(button_, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
    // A button wider than the strip gets no negative spacer.
    sizer->Add(std::max(0, GetLabelTextWidth() + 5 - button_->GetMinSize().GetWidth()), 0);
  } else if (GetLayout() == key::kLeft) {
    sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(labelWindow_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(button_, 0, wxEXPAND | wxALL, 5);
  } else {
    // Another layout reports an error and leaves the item without a sizer, without a click handler
    // and not marked created.
    SPF::ShowDefaultCaseError(wxS("0"), wxS("controlitempushbutton"), __LINE__);
    return;
  }
  SetSizer(sizer);
  AttachDragSource(labelWindow_);
  if (spacerText_) AttachDragSource(spacerText_);
  AttachDragSource(button_);
  sizer->SetSizeHints(this);
  Layout();
  Bind(wxEVT_BUTTON, &ControlItemPushButton::OnButton, this, kButtonId);
  MarkCreated();
}

// The height follows the button but never drops below one line of text; button_ is null until the
// constructor has made it.
wxSize ControlItemPushButton::DoGetBestSize() const {
  const int height = std::max(GetTextExtent(wxS("M")).GetHeight(), button_ ? button_->GetSize().GetHeight() : 0);
  return wxSize(GetTextExtent(labelText_).GetWidth() + GetValueTextWidth() + GetLabelTextWidth() + 25, height);
}

// With a 48 x 32 picture and a margin of 10, a button 30 high leaves 20, so the picture is drawn
// 30 x 20. It is never enlarged beyond its own height.
void ControlItemPushButton::FitPicture(int buttonHeight) {
  if (!image_.IsOk() || buttonHeight <= 0) return;
  // Never below 8 px: a smaller picture says nothing.
  const int height = std::min(image_.GetHeight(), std::max(8, buttonHeight - pictureMargin_));
  // Skips needless scaling. The new height is stored before SetBitmap, so a size event that
  // SetBitmap might cause at the same height ends here.
  if (height == shownHeight_) return;
  shownHeight_ = height;
  if (height == image_.GetHeight()) {
    button_->SetBitmap(wxBitmap(image_));
    return;
  }
  // Integer division can reach 0 for a narrow picture: 2 x 64 at height 8 gives 2 * 8 / 64 = 0,
  // which is raised to 1 because a bitmap needs a width.
  const int width = std::max(1, image_.GetWidth() * height / image_.GetHeight());
  button_->SetBitmap(wxBitmap(image_.Scale(width, height, wxIMAGE_QUALITY_HIGH)));
}

void ControlItemPushButton::OnButton(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document) return;
  // A result of 0 means success; another value is turned into a message by the document.
  const int result = document->SetParameterValue(GetParameterId(), pkey::kValue, qv::TypedValue(true), true,
                                                 nullptr, -1);
  if (result != 0) {
    qvx::ShowErrorMessage(this, document->GetParameterErrorMessage(GetParameterId(), result), nullptr,
                          qvx::kMsgErrorBox);
  }
}
