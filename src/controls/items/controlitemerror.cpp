/*
 * Shows a drive's errors as a counter, a list and, for a device document, a reset button, all
 * derived from four words held by the document. The constructor builds one of two layouts, listens
 * for the words and fills the list. Later changes arrive as events and end in RefreshList, which
 * reads the four words afresh and rebuilds the rows if one differs from the last reading. In the
 * side bar the list and the button are hidden while the error count is 0, and each switch lays out
 * the parent again.
 */
#include "controls/items/controlitemerror.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/sidebar/sidebarpanel.h"
#include "controls/controltexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametertemplates.h"
#include "widgets/windows/columnpersistence.h"
#include "widgets/windows/listcolumnfit.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemError, ControlItem);

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

constexpr int kWordChangedId = 6050;
constexpr size_t kSidebarRows = 3;
// The widest error number (five digits at most).
constexpr const wxChar* kWidestNumber = wxS("00000");

// Adds the rows of one error/pending pair in ascending order, numbering bit k as first + k. With
// error 1, pending 5 and first 1, pendingOnly is 4: bit 0 gives row 1, bold and no warning, and
// bit 2 gives row 3, bold and a warning.
void AddPairRows(std::vector<ErrorListRow>& rows, uint32_t error, uint32_t pending, uint32_t first) {
  const uint32_t pendingOnly = pending & ~error;
  for (uint32_t k = 0; k <= 30; ++k) {
    const uint32_t bit = 1u << k;
    if ((error & bit) || (pendingOnly & bit)) {
      rows.push_back({first + k, (pending & bit) != 0, (pendingOnly & bit) != 0});
    }
  }
}

int Bits(uint32_t word) {
  int n = 0;
  // word & (word - 1) clears the lowest set bit, so the loop runs once per set bit: 12 becomes 8,
  // then 0, which gives 2.
  for (; word; word &= word - 1) ++n;
  return n;
}

}  // namespace

std::vector<ErrorListRow> ComputeErrorRows(const ErrorWords& w) {
  std::vector<ErrorListRow> rows;
  AddPairRows(rows, w.error1, w.pending1, 1);
  AddPairRows(rows, w.error2, w.pending2, 32);
  return rows;
}

int CountErrors(const ErrorWords& w) {
  // Masking the pending words with ~error keeps an error that is also pending from counting twice:
  // error1 = 1 and pending1 = 5 give 1 + 1 = 2.
  return Bits(w.error1) + Bits(w.error2) + Bits(w.pending1 & ~w.error1) + Bits(w.pending2 & ~w.error2);
}

bool IsResetEnabled(const ErrorWords& w) {
  // error1 = 1 with pending1 = 5 shares bit 0 and disables the reset; with pending1 = 4 it is
  // enabled. Warnings alone, with both error words 0, leave it disabled.
  return (w.pending1 & w.error1) == 0 && (w.pending2 & w.error2) == 0 && (w.error1 | w.error2) != 0;
}

ControlItemError::ControlItemError(const qvx::PropertyMap& attributes, InverterDocument* document,
                                   wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name) {
  SPF::AddControlBitIds(wordIds_);
  const wxString& layout = GetLayout();
  const bool device = document && document->IsDevice();
  counter_ = new wxStaticText(this, wxID_ANY, ControlTexts::ErrorCount.Format(wxS("0")));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  if (layout == key::kSidebar) {
    sidebar_ = true;
    CreateList();
    sizer->Add(counter_, 0, wxLEFT | wxTOP | wxBOTTOM, 5);
    // wxFIXED_MINSIZE holds the list at the size it has now, while the other layout lets it grow
    // with the item.
    sizer->Add(list_, 0, wxLEFT | wxTOP | wxBOTTOM | wxFIXED_MINSIZE, 5);
    if (device) {
      reset_ = new wxButton(this, kResetId, ControlTexts::ErrorReset.GetText());
      auto* row = new wxBoxSizer(wxHORIZONTAL);
      row->AddStretchSpacer();
      row->Add(reset_, 0);
      sizer->Add(row, 0, wxLEFT | wxTOP | wxBOTTOM, 5);
    }
    counter_->Bind(wxEVT_LEFT_DCLICK, &ControlItemError::ForwardDoubleClick, this);
    list_->Bind(wxEVT_LEFT_DCLICK, &ControlItemError::ForwardDoubleClick, this);
  } else if (layout == key::kLeft) {
    CreateList();
    sizer->Add(counter_, 0, wxTOP | wxBOTTOM, 5);
    sizer->Add(list_, 1, wxEXPAND | wxTOP | wxBOTTOM, 5);
    if (device) {
      reset_ = new wxButton(this, kResetId, ControlTexts::ErrorReset.GetText());
      auto* row = new wxBoxSizer(wxHORIZONTAL);
      row->AddStretchSpacer();
      row->Add(reset_, 0);
      sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
  } else {
    // No window owns the sizer before SetSizer, so it is deleted by hand. The early return leaves
    // list_ and reset_ null, which the other methods check for, and IsCreated() false.
    delete sizer;
    SPF::ShowDefaultCaseError(wxS("0"), wxS("controlitemerror"), __LINE__);
    return;
  }
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Layout();
  Bind(wxEVT_COMMAND_ENTER, &ControlItemError::OnErrorWordChanged, this, kWordChangedId);
  Bind(wxEVT_BUTTON, &ControlItemError::OnReset, this, kResetId);
  // The bound parameter id serves only as a switch here: any non-zero id makes the item listen,
  // but for the words in wordIds_. With an id and no document the item is left not created.
  if (GetParameterId() != 0) {
    if (!document) return;
    // The words share one window id, since the handler reads them all again whichever one changed.
    for (uint32_t word : wordIds_) Listen(kWordChangedId, word);
  }
  qvx::RestoreListColumnWidths(list_);
  // The message column takes the room the number leaves: no scroll bar
  // hides "No error" in a narrow list.
  if (list_) unfit_ = qvx::FitMessageColumn(list_, 2, 0, kWidestNumber);
  // lastWords_ starts as all ones, so a first reading of four zeros still counts as a change and
  // produces the "No error" row.
  RefreshList();
  MarkCreated();
}

ControlItemError::~ControlItemError() {
  if (list_) {
    // The fitted widths are undone before saving, so that the stored widths are those from before
    // the fit. The list is still alive here, because child windows are destroyed later, by the
    // base class.
    if (unfit_) unfit_();
    qvx::SaveListColumnWidths(list_);
  }
}

void ControlItemError::CreateList() {
  const int messageWidth = GetTextExtent(wxS("MMMMMMMMMMMMMMMMMMMMMMMMM")).GetWidth();
  list_ = new wxListCtrl(this, kListId, wxDefaultPosition, wxSize(messageWidth, 50), wxLC_REPORT | wxBORDER_SUNKEN);
  list_->SetName(wxS("ErrorStateList"));
  // The Windows list control keeps its leftmost column left-aligned whatever format it is given;
  // with this narrow blank column in front, the number in column 1 can be right-aligned.
  list_->InsertColumn(0, wxS(" "), wxLIST_FORMAT_RIGHT, 1);
  const wxString number = ControlTexts::ErrorNumber.GetText();
  list_->InsertColumn(1, number, wxLIST_FORMAT_RIGHT, GetTextExtent(number).GetWidth() + 30);
  list_->InsertColumn(2, ControlTexts::ErrorMessage.GetText(), wxLIST_FORMAT_LEFT, messageWidth);
  list_->SetMinSize(wxSize(messageWidth, -1));
}

void ControlItemError::Rescale(double factor, int originX, int originY) {
  ControlItem::Rescale(factor, originX, originY);
  if (list_ == nullptr || !list_->IsShown()) return;
  // A message column whose heading and "No error" show whole, beside the
  // number at its heading's width.
  const int heading = qvx::HeadingWidth(list_, ControlTexts::ErrorMessage.GetText());
  const int noError = list_->GetTextExtent(ControlTexts::NoError.GetText()).x + 8;
  // Swaps the heading's share of the least width for the wider of heading and "No error". With a
  // least width of 120, a heading of 50 and a text of 70 this gives 140; if the item is 20 wider
  // than the list's client area, it needs 160.
  const int columns = qvx::LeastFittedWidth(list_, 2, kWidestNumber) - heading + std::max(heading, noError);
  const int needed = columns + (GetSize().x - list_->GetClientSize().x);
  if (GetSize().x >= needed) return;
  SetSize(needed, GetSize().y);
  // The anchor offset depends on the item's size, so an item anchored at its centre or right would
  // be out of place after widening without a second placement.
  PlaceAt(originX, originY, factor);
}

// The reset button is the only child that counts for the focus, so the item refuses it while the
// button is absent, hidden or disabled.
bool ControlItemError::AcceptsFocus() const { return reset_ && reset_->IsShown() && reset_->IsEnabled(); }

wxSize ControlItemError::DoGetBestSize() const {
  const wxSize text = GetTextExtent(wxS("XXXXXXXXXXX"));
  return wxSize(text.GetWidth() + GetLabelTextWidth() + 25, text.GetHeight());
}

void ControlItemError::RequestValue() {
  if (InverterDocument* document = GetDocument()) {
    for (uint32_t word : wordIds_) document->RequestParameter(word);
  }
}

void ControlItemError::RefreshList() {
  InverterDocument* document = GetDocument();
  if (!document) return;
  ErrorWords w;
  w.error1 = document->GetParameterPropertyUInt(0x70075, pkey::kValue, 0);
  w.error2 = document->GetParameterPropertyUInt(0x70077, pkey::kValue, 0);
  w.pending1 = document->GetParameterPropertyUInt(0x7008D, pkey::kValue, 0);
  w.pending2 = document->GetParameterPropertyUInt(0x70076, pkey::kValue, 0);
  const std::array<uint32_t, 4> words{{w.error1, w.error2, w.pending1, w.pending2}};
  if (words == lastWords_) return;
  lastWords_ = words;
  const bool second = document->IsQuendal();
  // For this kind of document error2 holds an error number, not bits, so the count is 1 or 0 and
  // the number itself is shown below.
  errorCount_ = second ? (w.error2 != 0 ? 1 : 0) : CountErrors(w);
  if (sidebar_) {
    // Decided before the rows are filled, on the new count, so the parent is laid out only when
    // the list really appears or disappears.
    if (errorCount_ == 0) {
      HideDetails();
    } else {
      ShowDetails();
    }
  }
  if (list_) list_->DeleteAllItems();
  counter_->SetLabel(ControlTexts::ErrorCount.Format(wxString::Format(wxS("%d"), errorCount_)));
  if (errorCount_ == 0) AddRow(wxString(), ControlTexts::NoError.GetText(), false, false);
  if (reset_) reset_->Enable(IsResetEnabled(w));
  if (second) {
    if (w.error2 != 0) {
      AddRow(wxString::Format(wxS("%d"), static_cast<int>(w.error2)), document->GetDeviceErrorText(w.error2), false,
             false);
    }
    return;
  }
  InverterParameterTemplates* templates = document->GetTemplates();
  for (const ErrorListRow& row : ComputeErrorRows(w)) {
    const wxString text = templates ? templates->GetErrorText(row.number)
                                    : ZelmorParameterTemplates(nullptr).GetErrorText(row.number);
    AddRow(wxString::Format(wxS("%u"), row.number), text, row.bold, row.warning);
  }
}

void ControlItemError::AddRow(const wxString& number, const wxString& message, bool bold, bool warning) {
  if (!list_) return;
  // The side bar list stops at three rows. As rows come in ascending order, five errors show the
  // three lowest numbers while the counter still says 5.
  if (sidebar_ && static_cast<size_t>(list_->GetItemCount()) >= kSidebarRows) return;
  const long row = list_->InsertItem(list_->GetItemCount(), wxS(" "));
  list_->SetItem(row, 1, number);
  list_->SetItem(row, 2, warning ? message + ControlTexts::ErrorWarning.GetText() : message);
  if (bold) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetUnderlined(false);
    list_->SetItemFont(row, font);
  }
}

void ControlItemError::HideDetails() {
  // IsShown() reads the list's own flag, not that of its parents, so the check also holds while
  // the whole page is hidden.
  if (!list_ || !list_->IsShown()) return;
  list_->Hide();
  if (reset_) reset_->Hide();
  RelayoutParent(false);
}

void ControlItemError::ShowDetails() {
  if (!list_ || list_->IsShown()) return;
  list_->Show();
  if (reset_) reset_->Show();
  RelayoutParent(true);
}

void ControlItemError::RelayoutParent(bool scrollToEnd) {
  // Hidden windows take no room in a sizer, so the item's minimum size must be worked out again
  // before the parent lays itself out.
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  wxWindow* parent = GetParent();
  if (!parent) return;
  // The side bar lays its column out itself and, when the list opened,
  // shows its end.
  if (auto* sideBar = dynamic_cast<app::SideBarPanel*>(parent)) {
    sideBar->RelayoutScrolled();
    if (scrollToEnd) sideBar->Scroll(-1, 100000);
    return;
  }
  parent->Layout();
  if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(parent)) {
    scrolled->FitInside();
    // -1 leaves the horizontal position alone, and a position far past the end is limited to the
    // last one, which brings the opened list into view.
    if (scrollToEnd) scrolled->Scroll(-1, 100000);
    scrolled->Refresh();
  }
}

void ControlItemError::OnErrorWordChanged(wxCommandEvent&) { RefreshList(); }

void ControlItemError::OnReset(wxCommandEvent&) {
  // The rows are not touched here; they change when the document reports new words.
  if (InverterDocument* document = GetDocument()) document->AcknowledgeError(this);
}

void ControlItemError::ForwardDoubleClick(wxMouseEvent& event) {
  wxWindow* child = dynamic_cast<wxWindow*>(event.GetEventObject());
  wxWindow* parent = GetParent();
  if (!child || !parent) return;
  wxMouseEvent copy(event);
  // Converts the position from child to item to parent coordinates: a click at (5, 6) in a child
  // at (5, 30) of an item at (0, 100) becomes (10, 136).
  copy.SetPosition(event.GetPosition() + child->GetPosition() + GetPosition());
  copy.SetEventObject(parent);
  wxPostEvent(parent, copy);
}
