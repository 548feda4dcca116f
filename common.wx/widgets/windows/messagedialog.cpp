/*
 * Builds and runs the modal message box and installs it as the handler for message requests. Both
 * constructors end in Build, which lays out the icon, text, picture and buttons and settles what
 * Escape does; SetDetails may follow, before ShowModal. A pressed button ends the modal loop with
 * an id, which ShowMessageDialog returns to its caller. The style word and the custom ids steer
 * both the building and the cancelling, while message_ is the text that is copied and grows by the
 * detail lines.
 */
#include "widgets/windows/messagedialog.h"

#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/stockitem.h"
#include "widgets/windows/textwrapper.h"
#include "widgets/windows/windowgeometry.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/thread.h>

namespace qvx {

namespace {

// Entry i belongs to customIds_[i]; Build and OnCancel index both arrays together, so the order
// must stay the same.
constexpr uint32_t kCustomCancelBits[4] = {kMsgCustomCancel1, kMsgCustomCancel2, kMsgCustomCancel3,
                                           kMsgCustomCancel4};

// The label is held by reference and its text is read only when Build makes the button, not when
// this table is set up.
struct StandardButton {
  uint32_t bit;
  int id;
  const ResTextButton& label;
};

// Left to right as they stand in the dialog.
const StandardButton kStandardButtons[] = {
    {kMsgOk, wxID_OK, stock::ButtonOk},
    {kMsgCancel, wxID_CANCEL, stock::ButtonCancel},
    {kMsgYes, wxID_YES, stock::ButtonYes},
    {kMsgNo, wxID_NO, stock::ButtonNo},
    {kMsgYesToAll, wxID_YESTOALL, stock::ButtonYesToAll},
    {kMsgNoToAll, wxID_NOTOALL, stock::ButtonNoToAll},
    {kMsgAbort, wxID_ABORT, stock::ButtonAbort},
    {kMsgRetry, wxID_RETRY, stock::ButtonRetry},
    {kMsgIgnore, wxID_IGNORE, stock::ButtonIgnore},
    {kMsgClose, wxID_CLOSE, stock::ButtonClose},
};

// The close box appears only when something can answer it: a style bit marking a cancel button, or
// wxID_CANCEL among the four ids.
long CustomDialogStyle(uint32_t style, const int ids[4]) {
  bool cancel = (style & (kMsgCustomCancel1 | kMsgCustomCancel2 | kMsgCustomCancel3 | kMsgCustomCancel4)) != 0;
  for (int i = 0; i < 4; ++i) cancel = cancel || ids[i] == wxID_CANCEL;
  return wxCAPTION | wxSYSTEM_MENU | (cancel ? wxCLOSE_BOX : 0);
}

wxBitmap IconFor(uint32_t style) {
  switch (style & kMsgIconMask) {
    case kMsgIconWarning:
      return wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX);
    case kMsgIconError:
      return wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX);
    case kMsgIconQuestion:
      return wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX);
    case kMsgIconInformation:
      return wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX);
    default:
      return wxBitmap();  // an unknown combination: an empty picture
  }
}

}  // namespace

long MessageDialog::GetDialogStyle(uint32_t style) {
  long window = wxCAPTION | wxSYSTEM_MENU;
  if (style & (kMsgOk | kMsgCancel | kMsgClose)) window |= wxCLOSE_BOX;
  if (style & kMsgDetails) window |= wxRESIZE_BORDER;
  return window;
}

// The search is case-sensitive, and "IP" anywhere in the message rules the picture out first. A
// message starting with E103 then qualifies at once, while one starting with E109 must also
// contain "10:".
bool MessageDialog::WantsHelpPicture(const wxString& message) {
  if (message.Contains(wxT("IP"))) return false;
  return message.StartsWith(wxT("E103")) || (message.StartsWith(wxT("E109")) && message.Contains(wxT("10:")));
}

MessageDialog::MessageDialog(wxWindow* parent, const wxString& message, const wxString& caption, uint32_t style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, GetDialogStyle(style)),
      message_(message),
      style_(style) {
  Build(false);
}

MessageDialog::MessageDialog(wxWindow* parent, const wxString& message, const wxString& caption, uint32_t style,
                             int id1, const wxString& label1, int id2, const wxString& label2, int id3,
                             const wxString& label3, int id4, const wxString& label4)
    : message_(message), style_(style), customIds_{id1, id2, id3, id4}, customLabels_{label1, label2, label3, label4} {
  // The window is created here and not in the initialiser list because a base class is initialised
  // before the members: customIds_ must be filled before CustomDialogStyle reads it.
  wxDialog::Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                   CustomDialogStyle(style, customIds_));
  Build(true);
}

// The button handler is bound for this id alone. Key events do not climb to the parent window, so
// the button, which usually has the focus, needs its own key handler for Ctrl+C to work.
void MessageDialog::AddButton(wxBoxSizer* row, int id, const wxString& label) {
  auto* button = new wxButton(this, id, label);
  row->Add(button, 0, wxALL, 10);
  Bind(wxEVT_BUTTON, &MessageDialog::OnButton, this, id);
  button->Bind(wxEVT_KEY_UP, &MessageDialog::OnKeyUp, this);
}

void MessageDialog::Build(bool custom) {
  column_ = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const bool small = IsSmallScreen();

  if (style_ & kMsgIconMask) {
    auto* icon = new wxStaticBitmap(this, wxID_ANY, IconFor(style_));
    if (small) {
      column_->Add(icon, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    } else {
      row->Add(icon, 0, wxALIGN_TOP);
    }
  }
  row->Add(qvx::CreateTextSizer(this, message_), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
  column_->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 10);

  if (!custom && WantsHelpPicture(message_)) {
    const wxString path = ResText::GetResourcePath(wxT("mmifaq.png"));
    if (wxFileName::FileExists(path)) {
      wxLogNull quiet;  // a picture that does not load is simply left out
      wxImage picture;
      if (picture.LoadFile(path, wxBITMAP_TYPE_ANY) && picture.IsOk()) {
        helpPicture_ = new wxStaticBitmap(this, wxID_ANY, wxBitmap(picture));
        column_->Add(helpPicture_, 0, wxLEFT | wxRIGHT | wxTOP, 10);
      }
    }
  }

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  if (custom) {
    int escape = wxID_NONE;
    for (int i = 0; i < 4; ++i) {
      if (customIds_[i] == 0 || customLabels_[i].empty()) continue;
      AddButton(buttons, customIds_[i], customLabels_[i]);
      // A button with the standard cancel id answers Escape by default; the loop below may
      // override it with a marked button. With neither, escape stays wxID_NONE and the key does
      // nothing.
      if (customIds_[i] == wxID_CANCEL && escape == wxID_NONE) escape = wxID_CANCEL;
    }
    // The first custom button marked as the cancel button answers Escape.
    for (int i = 3; i >= 0; --i) {
      // Counting down lets the lowest index write last: with the bits of buttons 2 and 3 both set,
      // button 2 wins, the same one that OnCancel finds counting up.
      if ((style_ & kCustomCancelBits[i]) && customIds_[i] != 0) escape = customIds_[i];
    }
    SetEscapeId(escape);
    if (style_ & (kMsgCustomCancel1 | kMsgCustomCancel2 | kMsgCustomCancel3 | kMsgCustomCancel4)) {
      // wxWidgets tries the handler bound last first, so a wxID_CANCEL press reaches OnCancel
      // before the OnButton bound in AddButton.
      Bind(wxEVT_BUTTON, &MessageDialog::OnCancel, this, wxID_CANCEL);
    }
  } else {
    for (const StandardButton& b : kStandardButtons) {
      if (style_ & b.bit) AddButton(buttons, b.id, b.label.GetText());
    }
    // Close takes Escape even when OK or Cancel is there too. With OK or Cancel but no Close the
    // id keeps its default, wxID_ANY, for which wxDialog looks for a Cancel button and then the
    // affirmative one. A box with just Yes and No gets wxID_NONE.
    if (style_ & kMsgClose) {
      SetEscapeId(wxID_CLOSE);
    } else if (!(style_ & (kMsgOk | kMsgCancel))) {
      SetEscapeId(wxID_NONE);  // the user must press one of the buttons
    }
    // Both bits are needed, since without kMsgNo there is no button to focus. This must come after
    // the loop that creates the buttons.
    if ((style_ & kMsgFocusNo) && (style_ & kMsgNo)) {
      if (wxWindow* no = FindWindow(wxID_NO)) no->SetFocus();
    }
  }
  column_->Add(buttons, 0, wxALL, 10);

  Bind(wxEVT_KEY_UP, &MessageDialog::OnKeyUp, this);
  Bind(wxEVT_MENU, &MessageDialog::OnCopy, this, wxID_COPY);
  if (!custom) Bind(wxEVT_CONTEXT_MENU, &MessageDialog::OnContextMenu, this);
  Bind(wxEVT_CLOSE_WINDOW, &MessageDialog::OnClose, this);

  SetSizer(column_);
  // This fits the window to its contents and makes that its least size; SetDetails repeats it once
  // the list has been added.
  column_->SetSizeHints(this);
  AdjustDialogAspect(this);
  PlaceNearParent(this);
  SetAppIcon(this);
}

// Meant to be called after construction and before the box is shown. The text rows already exist
// by then, so the additions to message_ change only what is copied: message "A" with the lines "x"
// and "y" becomes "A", an empty line, "x" and "y", each detail line ending in a line break.
void MessageDialog::SetDetails(const wxArrayString* lines) {
  if (lines == nullptr) return;
  message_ << wxT("\n\n");
  // Its one column has no heading, so the list shows no empty header strip.
  details_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(500, 300), wxLC_REPORT | wxLC_NO_HEADER);
  details_->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, 1024);
  long index = 0;
  for (const wxString& line : *lines) {
    details_->InsertItem(index++, line);
    message_ << line << wxT('\n');
  }
  details_->Bind(wxEVT_KEY_UP, &MessageDialog::OnKeyUp, this);
  // Proportion 1 gives the list the extra height when the user enlarges the box; the other entries
  // have proportion 0.
  column_->Insert(1, details_, 1, wxEXPAND | wxALL, 10);
  Layout();
  column_->SetSizeHints(this);
}

// Follows wxDialog's own rule for Escape: wxID_NONE means no answer, a definite id counts only if
// its button exists, and wxID_ANY stands for Cancel or else the affirmative button.
bool MessageDialog::HasCancelAnswer() const {
  const int escape = GetEscapeId();
  if (escape == wxID_NONE) return false;
  if (escape != wxID_ANY) return FindWindow(escape) != nullptr;
  return FindWindow(wxID_CANCEL) != nullptr || FindWindow(GetAffirmativeId()) != nullptr;
}

void MessageDialog::OnButton(wxCommandEvent& event) { EndModal(event.GetId()); }

// Turns a cancel press into the caller's own id. With the bit of button 2 set and ids 101 and 102,
// the box returns 102; the kMsgCancel bit comes first and returns wxID_CANCEL. If nothing matches,
// the box stays open.
void MessageDialog::OnCancel(wxCommandEvent& /*event*/) {
  if (style_ & kMsgCancel) {
    EndModal(wxID_CANCEL);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    if ((style_ & kCustomCancelBits[i]) && customIds_[i] != 0) {
      EndModal(customIds_[i]);
      return;
    }
  }
}

void MessageDialog::OnClose(wxCloseEvent& event) {
  // A box whose buttons have no cancelling answer cannot be closed by the
  // window manager either: one of its buttons must be pressed.
  if (!HasCancelAnswer() && event.CanVeto()) {
    event.Veto();
    return;
  }
  // Skipping hands the close on to wxDialog, which answers it with the escape button.
  event.Skip();
}

void MessageDialog::OnKeyUp(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Only plain Ctrl+C is taken; other keys and combinations are skipped so that the controls still
  // get them.
  if (IsShownOnScreen() && (key == 'C' || key == 'c') && event.ControlDown() && !event.ShiftDown() &&
      !event.AltDown()) {
    CopyToClipboard();
    return;
  }
  event.Skip();
}

void MessageDialog::OnCopy(wxCommandEvent& /*event*/) { CopyToClipboard(); }

void MessageDialog::OnContextMenu(wxContextMenuEvent& /*event*/) {
  // GTK has no system menu: the context menu carries its "Copy" entry.
  wxMenu menu;
  // The choice comes back as a menu event with this id, which Build has bound to OnCopy.
  menu.Append(wxID_COPY, stock::MenuEditCopy.GetText());
  PopupMenu(&menu);
}

bool MessageDialog::CopyToClipboard() { return SetClipboardText(message_); }

int ShowMessageDialog(const MessageRequest& r) {
  const wxAppConsole* app = wxAppConsole::GetInstance();
  // Windows may be created only on the main thread of a GUI application, so other cases are
  // answered by the default handler and no dialog is made.
  if (app == nullptr || !app->IsGUI() || !wxThread::IsMain()) return DefaultMessageHandler(r);
  const uint32_t style = uint32_t(r.style);
  if (r.customButtons) {
    // All four pairs are passed on, used or not; Build leaves out those with id 0 or an empty
    // label.
    const MessageRequest::Button* b = r.buttons;
    MessageDialog dialog(r.parent, r.message, r.caption, style, b[0].id, b[0].label, b[1].id, b[1].label,
                         b[2].id, b[2].label, b[3].id, b[3].label);
    if (r.hasDetails) dialog.SetDetails(&r.details);
    return dialog.ShowModal();
  }
  MessageDialog dialog(r.parent, r.message, r.caption, style);
  if (r.hasDetails) dialog.SetDetails(&r.details);
  return dialog.ShowModal();
}

int ShowMessageWithButtons(wxWindow* parent, const wxString& message, const wxString& caption, uint32_t style,
                           int id1, const wxString& label1, int id2, const wxString& label2, int id3,
                           const wxString& label3, int id4, const wxString& label4) {
  // The pairs are packed into a request instead of opening the dialog here, so that this form
  // takes the same road as other messages.
  MessageRequest request;
  request.parent = parent;
  request.message = message;
  request.caption = caption;
  request.style = long(style);
  request.customButtons = true;
  request.buttons[0] = {id1, label1};
  request.buttons[1] = {id2, label2};
  request.buttons[2] = {id3, label3};
  request.buttons[3] = {id4, label4};
  return ShowMessageRequest(request);
}

void InstallMessageDialog() {
  UseProgramStockLabels();
  SetMessageHandler(&ShowMessageDialog);
}

}  // namespace qvx
