/*
 * Builds the rows in which an item shows one parameter, and carries the item's writes and their
 * errors. ValueRow holds the state of a row: CreateTexts makes its texts, then Arrange picks a row
 * builder by layout and, when a data-set picture was made, follows the drive's active data set.
 * The free functions also serve items that have no ValueRow. A write can fail at two moments, and
 * both end in ShowWriteError: WriteItemProperty handles the immediate result, ReportWriteReplies
 * the later answer.
 */
#include "controls/values/valueitemparts.h"

#include <chrono>

#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "app/views/sharedlook.h"
#include "controls/items/controlitem.h"
#include "controls/controltexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "model/parameterkeys.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/values/qvxpropertymap.h"
#include "widgets/values/checkbox.h"

namespace {

namespace pkey = qvx::pkey;

wxBitmap LoadResourcePicture(const wxString& fileName) {
  wxImage image;
  const wxString path = qvx::GetAppServices().GetResourcePath(fileName);
  // A missing or unreadable file gives an invalid bitmap instead of a failure;
  // DataSetPicture::IsValid then keeps the picture out of the row.
  if (path.empty() || !wxFileExists(path) || !image.LoadFile(path, wxBITMAP_TYPE_ANY)) return wxBitmap();
  return wxBitmap(image);
}

ItemClock& ClockHook() {
  // A function-local static is built at first use, so the hook also works when it is set during
  // the static initialisation of another unit.
  static ItemClock clock;
  return clock;
}

}  // namespace

void SetItemClock(ItemClock clock) { ClockHook() = std::move(clock); }

int64_t ItemNowMs() {
  if (ClockHook()) return ClockHook()();
  using namespace std::chrono;
  // The system clock can be set back while the program runs, so the difference of two readings may
  // be negative.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

wxBoxSizer* BuildSidebarValueRow(const ValueRowParts& parts, int stripWidth, int fieldWidth,
                                 const DataSetPicture& dataSet, int activeDataSet, wxStaticBitmap** dataSetWindow) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const int centred = wxALIGN_CENTER_VERTICAL;
  AddNumberStrip(row, parts.check, parts.number, stripWidth);
  row->Add(parts.label, 1, centred | wxALL, 5);
  if (dataSet.IsValid()) {
    auto* picture = new wxStaticBitmap(parts.item, wxID_ANY, dataSet.PictureFor(activeDataSet), wxDefaultPosition,
                                       wxDefaultSize, 0, wxS("staticBitmap"));
    picture->SetToolTip(dataSet.tip);
    row->Add(picture, 0, centred | wxALL, 5);
    *dataSetWindow = picture;
  }
  // The field's best height is measured once, here, and becomes part of the minimum size, so the
  // field must have its final font before the row is built.
  row->Add(parts.field, 0, centred | wxALL, 5)->SetMinSize(wxSize(fieldWidth, parts.field->GetBestSize().GetHeight()));
  return row;
}

wxBoxSizer* BuildLeftValueRow(const ValueRowParts& parts, int fieldFlags) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const int centred = wxALIGN_CENTER_VERTICAL;
  if (parts.check) row->Add(parts.check, 0, centred | wxTOP | wxBOTTOM | wxLEFT, 5);
  // An empty number would still cost its left border of 5, so it stays out of the sizer and is
  // hidden.
  if (!parts.number->GetLabel().empty()) {
    row->Add(parts.number, 0, centred | wxTOP | wxBOTTOM | wxLEFT, 5);
  } else {
    parts.number->Hide();
  }
  row->Add(parts.label, 1, centred | wxALL, 5);
  row->Add(parts.field, 0, fieldFlags | wxALL, 5);
  return row;
}

DataSetPicture DataSetPicture::For(const InverterDocument* document, uint32_t id, const wxString& displayed) {
  DataSetPicture picture;
  // The upper 16 bits of the id select the group: 0x20014 masks to 0x20000 and passes, 0x700C2
  // masks to 0x70000 and gets no picture.
  if (!document || !document->HasParameter(id) || (id & 0xFFFF0000u) != 0x20000u || !document->HasDataSetSwitch() ||
      document->GetParameterPropertyBool(id, pkey::kNoDataSet, false)) {
    return picture;
  }
  if (displayed == pkey::kValue) {
    picture.dataSet = 1;
    picture.tip = ControlTexts::DataSet1Tip.GetText();
  } else if (displayed == pkey::kValue2) {
    picture.dataSet = 2;
    picture.tip = ControlTexts::DataSet2Tip.GetText();
  } else {
    return picture;
  }
  // Data set 1 loads DataSet1.png and DataSet1_inactive.png. If either fails to load, dataSet is
  // still 1, so callers must ask IsValid and not look at dataSet alone.
  const wxString name = wxString::Format(wxS("DataSet%d"), picture.dataSet);
  picture.active = LoadResourcePicture(name + wxS(".png"));
  picture.inactive = LoadResourcePicture(name + wxS("_inactive.png"));
  return picture;
}

wxString Group2NumberText(const InverterDocument* document, uint32_t id) {
  if (!document || (id & 0xFFFF0000u) != 0x20000u) return wxString();
  return document->GetParameterPropertyString(id, pkey::kZelmorId, wxS("?.?"));
}

bool ApplyWrittenLook(wxWindow* window, const InverterDocument* document, uint32_t id, const wxString& key,
                      const wxColour& normal) {
  if (!window) return false;
  if (document && document->IsParameterPropertyModified(id, key)) {
    const bool device = document->IsDevice();
    window->SetFont(device ? app::GetItalicBoldFont() : app::GetItalicBoldFont2());
    window->SetForegroundColour(device ? app::GetRedColour() : app::GetBlackColour2());
    return true;
  }
  // Font and colour are both set in either case, so calling this again after the confirmation
  // fully removes the written look.
  window->SetFont(*wxNORMAL_FONT);
  window->SetForegroundColour(normal);
  return false;
}

void ShowWriteError(wxWindow* parent, InverterDocument* document, uint32_t id, int code) {
  if (!document || code == 0 || code == InverterDocument::kErrDeclined) return;
  qvx::ShowErrorMessage(parent, document->GetParameterErrorMessage(id, code), nullptr, qvx::kMsgErrorBox);
}

void SetToolTips(const wxString& tip, std::initializer_list<wxWindow*> windows) {
  for (wxWindow* window : windows) {
    if (!window) continue;
    if (tip.empty()) {
      window->UnsetToolTip();
    } else {
      window->SetToolTip(tip);
    }
  }
}

int EmptyTextFieldHeight(wxWindow* parent) {
  auto* probe = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxS("text"));
  const int height = probe->GetBestSize().GetHeight();
  // Destroy deletes a child window at once, so the height has to be read before it. The probe must
  // not stay behind as a child of the item.
  probe->Destroy();
  return height;
}

bool IsBoolAttributeSet(const qvx::PropertyMap& attributes, const wxString& key) {
  const qv::TypedValue value = attributes.GetValue(key, qv::TypedValue());
  return value.GetType() == qv::TypedValue::kBool && value.GetBool(false);
}

void AddCentredInStrip(wxSizer* row, wxWindow* window, int width, int strip, int flags) {
  // A box 20 wide in a strip of 41 leaves 21: a spacer of 10 before it and 11 after it. A box
  // wider than the strip gets no spacers and makes the row wider. The border of 5 is not part of
  // this sum.
  const int spare = strip - width;
  if (spare / 2 > 0) row->AddSpacer(spare / 2);
  row->Add(window, 0, flags, 5);
  if (spare - spare / 2 > 0) row->AddSpacer(spare - spare / 2);
}

void AddNumberStrip(wxSizer* row, wxWindow* check, wxStaticText* number, int strip) {
  const int flags = wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT;
  if (check) {
    AddCentredInStrip(row, check, check->GetBestSize().GetWidth(), strip, flags);
  } else {
    // The minimum width excludes the left border, so a strip of 40 takes 45 in the row, the same
    // as with a check box that fits into the strip.
    row->Add(number, 0, flags, 5)->SetMinSize(wxSize(strip, -1));
  }
}

int WriteItemProperty(ControlItem* item, const wxString& key, const qv::TypedValue& value, int replyId) {
  InverterDocument* document = item->GetDocument();
  if (!document) return 0;
  const uint32_t id = item->GetParameterId();
  // A result of 0 means only that nothing was refused at once; the answer to the sent value
  // arrives later as a command event with replyId on the item.
  const int result = document->SetParameterValue(id, key, value, true, item, replyId);
  ShowWriteError(item, document, id, result);
  return result;
}

void ReportWriteReplies(ControlItem* item, int replyId) {
  // The handler is bound on the item itself and so cannot outlive the item pointer it holds.
  // Document and parameter id are looked up when the reply arrives, not remembered from the write.
  item->Bind(
      wxEVT_COMMAND_ENTER,
      [item](wxCommandEvent& event) {
        ShowWriteError(item, item->GetDocument(), item->GetParameterId(), static_cast<int>(event.GetExtraLong()));
      },
      replyId);
}

qvx::CheckBox* CreateOverrideCheckBox(wxWindow* item, int id) {
  auto* check = new qvx::CheckBox(item, id, wxString());
  check->SetToolTip(ControlTexts::OverrideTip.GetText());
  return check;
}

ValueRow::ValueRow(ControlItem* item)
    : item_(item), displayed_(item->GetProperties().GetText(ControlItemKeys::kDisplayedProperty, pkey::kValue)) {
  const InverterDocument* document = item->GetDocument();
  activeDataSet_ = document ? document->GetActiveDataSet() : 0;
  if (item->HasBoundParameter()) dataSet_ = DataSetPicture::For(document, item->GetParameterId(), displayed_);
}

// Must run before Arrange and RefreshLabel, which use the two texts without a null test.
void ValueRow::CreateTexts(const wxString& label, const wxString& number) {
  labelText_ = item_->GetLabelAttribute(label);
  number_ = new wxStaticText(item_, wxID_ANY, number, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                             wxS("staticText"));
  label_ = new wxStaticText(item_, wxID_ANY, labelText_, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
}

bool ValueRow::Arrange(wxWindow* check, wxWindow* field, int leftFieldFlags, const wxString& sourceUnit, int line) {
  const ValueRowParts parts{item_, check, number_, label_, field};
  wxBoxSizer* row = nullptr;
  if (item_->GetLayout() == ControlItemKeys::kSidebar) {
    row = BuildSidebarValueRow(parts, item_->GetValueTextWidth(), item_->GetLabelTextWidth() + 10, dataSet_,
                               activeDataSet_, &dataSetWindow_);
    // dataSetWindow_ is still null when no valid picture was found, and the row then does not
    // subscribe at all.
    if (dataSetWindow_) {
      item_->Listen(kDataSetListenerId, kActiveDataSetId);
      // The handler keeps this, so the row must not be copied or moved afterwards. Write replies
      // use the same event type and differ only by id: an item whose reply id equalled
      // kDataSetListenerId would have both kinds taken by the handler bound last, since neither
      // skips the event.
      item_->Bind(wxEVT_COMMAND_ENTER, [this](wxCommandEvent&) { OnDataSetChanged(); }, kDataSetListenerId);
    }
  } else if (item_->GetLayout() == ControlItemKeys::kLeft) {
    row = BuildLeftValueRow(parts, leftFieldFlags);
  } else {
    // The texts and the field already exist as children of the item at this point; only the sizer
    // is missing, so the caller must heed the false.
    SPF::ShowDefaultCaseError(wxS("0"), sourceUnit, line);
    return false;
  }
  item_->SetItemSizer(row, {label_, field, number_});
  return true;
}

void ValueRow::RefreshLabel(const InverterDocument* document, uint32_t id) {
  labelText_ = document->GetParameterLabel(id);
  // A static text resizes itself when its label is set, so an unchanged text is left alone to keep
  // the width the sizer gave it.
  if (label_->GetLabel() != labelText_) label_->SetLabel(labelText_);
}

void ValueRow::ShowInfoText(const InverterDocument* document, uint32_t id, wxWindow* field) {
  const wxString info = document->GetParameterPropertyString(id, pkey::kInfoText, wxString());
  // An empty info text keeps the earlier tips, whereas calling SetToolTips directly with an empty
  // text would remove them.
  if (!info.empty()) SetToolTips(info, {item_, field, number_, label_});
}

wxSize ValueRow::GetBestSize(const wxWindow* field) const {
  return item_->GetValueRowBestSize(labelText_, field ? field->GetBestSize().GetHeight() : 0);
}

void ValueRow::OnDataSetChanged() {
  const InverterDocument* document = item_->GetDocument();
  if (!document || !dataSetWindow_) return;
  const int active = document->GetActiveDataSet();
  // The data-set numbers are compared, not the pictures: a change from 0 to 1 on a set 1 picture
  // passes this test and sets the same active bitmap again.
  if (active == activeDataSet_) return;
  dataSetWindow_->SetBitmap(dataSet_.PictureFor(active));
  activeDataSet_ = active;
}
