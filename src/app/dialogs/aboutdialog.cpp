#include "app/dialogs/aboutdialog.h"

#include "app/startup/brand.h"
#include "app/startup/launcher.h"
#include "app/startup/programfiles.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/text/qvxversion.h"
#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/windowgeometry.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/generic/statbmpg.h>
#include <wx/stattext.h>

namespace app {

namespace {

#define ABOUT wxT("About")
const qvx::ResText TextTitle(ABOUT, wxT("Title"), wxT("About $1"));
const qvx::ResText TextVersion(ABOUT, wxT("Version"), wxT("$1\nVersion $2 (Build $3)"));
const qvx::ResText TextDescription(ABOUT, wxT("Description"), wxT("This is the PC user interface for $1 of $2"));
const qvx::ResText TextCopyright(ABOUT, wxT("Copyright"), wxT("Copyright \u00a9 2003-2026 $1. All rights reserved."));
const qvx::ResText TextSoftwareBy(ABOUT, wxT("SWby"), wxT("Software by"));
#undef ABOUT

constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxCLIP_CHILDREN;

// One address shared by all About dialogs, created on first use. It is never deleted, so it stays
// usable until the process ends.
wxString& AuthorUrl() {
  static wxString* url = new wxString(wxT("https://www.example.org/"));
  return *url;
}

// Mouse entering, leaving and the left button released over a link.
template <typename Handler>
void BindLink(wxWindow* control, Handler handler) {
  control->Bind(wxEVT_ENTER_WINDOW, handler);
  control->Bind(wxEVT_LEAVE_WINDOW, handler);
  control->Bind(wxEVT_LEFT_UP, handler);
}

}  // namespace

AboutDialog::AboutDialog(wxWindow* parent, const wxString& title, const wxString& name)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kStyle, name) {
  Bind(wxEVT_KEY_UP, &AboutDialog::OnKeyUp, this);
  Bind(wxEVT_MENU, &AboutDialog::OnCopy, this, kCopyId);
  Bind(wxEVT_CONTEXT_MENU, &AboutDialog::OnContextMenu, this);
  // Building also sizes the dialog, so it comes before PlaceNearParent. The title passed in is
  // replaced right afterwards by the formatted one.
  BuildControls();
  SetTitle(TextTitle.Format(qvx::GetAppDisplayName()));
  qvx::SetAppIcon(this);
  qvx::PlaceNearParent(this);
}

void AboutDialog::SetAuthorUrl(const wxString& url) { AuthorUrl() = url; }

wxString AboutDialog::GetAuthorUrl() { return AuthorUrl(); }

// Gives null when the file is missing or cannot be read as an image, so callers must test the
// result before using it. A picture that loads is a child of the dialog, which destroys it.
wxGenericStaticBitmap* AboutDialog::LoadPicture(const wxString& path) {
  if (!wxFileExists(path)) return nullptr;
  wxImage image;
  {
    const wxLogNull quiet;  // a bad file is left out without a message
    // The format is found by trying the registered image handlers, so those for PNG and JPEG must
    // be installed before the dialog is built, or the pictures are left out.
    image.LoadFile(path, wxBITMAP_TYPE_ANY);
  }
  if (!image.IsOk()) return nullptr;
  return new wxGenericStaticBitmap(this, wxID_ANY, wxBitmap(image), wxDefaultPosition, wxDefaultSize, 0,
                            wxT("staticBitmap"));
}

void AboutDialog::BuildControls() {
  versionText_ = TextVersion.Format(qvx::GetAppDisplayName(), qvx::GetProgramVersion(), qvx::GetProgramBuildNumber());
  const wxString info = TextDescription.Format(brand::Product.GetText(), brand::VendorLong.GetText()) +
                        wxT("\n\n") + TextCopyright.Format(brand::VendorLong.GetText());

  wxString logoPath = ProgramFilePath(wxT("resources/logo.png"));
  if (!wxFileExists(logoPath)) logoPath = ProgramFilePath(wxT("resources/logo.jpg"));
  logo_ = LoadPicture(logoPath);
  const wxString vendorUrl = brand::VendorUrl.GetText();
  if (logo_ != nullptr && !vendorUrl.empty()) {
    // The vendor address is captured by copy because the local variable ends with this method,
    // long before the first mouse event.
    BindLink(logo_, [this, vendorUrl](wxMouseEvent& e) { OnLinkMouse(e, logo_, vendorUrl); });
  }
  picture_ = LoadPicture(ProgramFilePath(wxT("resources/pkorvald.png")));
  if (picture_ != nullptr) {
    // The author address is read at each mouse event, so a later SetAuthorUrl also reaches a
    // dialog that is already open.
    BindLink(picture_, [this](wxMouseEvent& e) { OnLinkMouse(e, picture_, AuthorUrl()); });
  }

  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  // Pushes the version text down to the bottom of the row when the logo beside it is taller.
  left->AddStretchSpacer();
  left->Add(CreateTextSizer(versionText_), 0, wxEXPAND | wxALL, 10);
  top->Add(left, 1, wxEXPAND);
  if (logo_ != nullptr) top->Add(logo_, 0, wxALL, 10);
  column->Add(top, 0, wxEXPAND);
  column->Add(CreateTextSizer(info), 0, wxALIGN_CENTER | wxALL, 10);
  // The "Software by" label is tied to the picture: without the picture neither is shown.
  if (picture_ != nullptr) {
    auto* labelRow = new wxBoxSizer(wxHORIZONTAL);
    labelRow->AddStretchSpacer();
    labelRow->Add(new wxStaticText(this, wxID_ANY, TextSoftwareBy.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                                   wxT("staticText")),
                  0, wxTOP | wxRIGHT, 10);
    column->Add(labelRow, 0, wxEXPAND);
    auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
    pictureRow->AddStretchSpacer();
    pictureRow->Add(picture_, 0, wxBOTTOM | wxRIGHT, 10);
    column->Add(pictureRow, 0, wxEXPAND);
  }
  // Labelled OK but carrying wxID_CANCEL, so that wxDialog's own handling closes the dialog for
  // the button, Escape and the close box alike.
  auto* ok = new wxButton(this, wxID_CANCEL, qvx::stock::ButtonOk.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, wxT("button"));
  // Key events do not travel up to the parent window, so Ctrl+C must also be caught on the button,
  // which can hold the focus.
  ok->Bind(wxEVT_KEY_UP, &AboutDialog::OnKeyUp, this);
  column->Add(ok, 0, wxALIGN_CENTER | wxALL, 10);
  SetSizer(column);
  // Fits the dialog to its contents and makes that its minimum size, so every control must already
  // be in the sizer.
  column->SetSizeHints(this);
}

// Copies when C is released while Ctrl is still held. With Shift or Alt down as well, and for
// other keys, the event is skipped on to the default handling.
void AboutDialog::OnKeyUp(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if ((key == 'c' || key == 'C') && event.ControlDown() && !event.AltDown() && !event.ShiftDown()) {
    CopyToClipboard();
    return;
  }
  event.Skip();
}

void AboutDialog::OnCopy(wxCommandEvent& /*event*/) { CopyToClipboard(); }

void AboutDialog::OnContextMenu(wxContextMenuEvent& /*event*/) {
  wxMenu menu;
  menu.Append(kCopyId, qvx::stock::MenuEditCopy.GetText());
  // Returns once the menu is dismissed, so the menu can live on the stack; choosing Copy arrives
  // in OnCopy through kCopyId.
  PopupMenu(&menu);
}

void AboutDialog::CopyToClipboard() { qvx::SetClipboardText(versionText_); }

void AboutDialog::OnLinkMouse(wxMouseEvent& event, wxWindow* control, const wxString& url) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_ENTER_WINDOW) {
    SetCursor(wxCursor(wxCURSOR_HAND));
    control->SetCursor(wxCursor(wxCURSOR_HAND));
    control->SetToolTip(url);
  } else if (type == wxEVT_LEAVE_WINDOW) {
    // Undoes what entering set, on the dialog as well as on the picture; otherwise the hand would
    // stay over the rest of the dialog.
    SetCursor(wxNullCursor);
    control->SetCursor(wxNullCursor);
    control->UnsetToolTip();
  } else if (type == wxEVT_LEFT_UP) {
    LaunchUrl(url);
  } else {
    event.Skip();
  }
}

}  // namespace app
