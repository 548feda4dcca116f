#pragma once
// What the items that show and write one parameter share: the label row of
// the edit and choice items (number text, label, data-set picture of the
// side-bar layout switching with the drive's active data set), the number
// strip of the side bar, the manual-override check box, the look of a
// written but unconfirmed value, the write with its error box and the
// replies to it, and the tool tip spread over several windows. Main thread
// only.

#include <cstdint>
#include <functional>
#include <initializer_list>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class ControlItem;
class InverterDocument;
namespace qv {
class TypedValue;
}
namespace qvx {
class CheckBox;
class PropertyMap;
}  // namespace qvx
class wxBoxSizer;
class wxSizer;
class wxStaticBitmap;
class wxStaticText;
class wxWindow;

// The picture of the parameter's data set in the side bar: only for a group-2
// parameter of a document with a data-set switch that is not marked
// "no_data_set", and only for "value" (data set 1) or "value_2" (2).
struct DataSetPicture {
  int dataSet = 0;  // 1 or 2; 0 when the parameter shows none
  wxBitmap active;
  wxBitmap inactive;
  wxString tip;

  static DataSetPicture For(const InverterDocument* document, uint32_t id, const wxString& displayed);
  bool IsValid() const { return dataSet != 0 && active.IsOk() && inactive.IsOk(); }
  // Active while the drive's active data set is this one or 0 (both).
  bool IsActiveFor(int activeDataSet) const { return activeDataSet == 0 || activeDataSet == dataSet; }
  const wxBitmap& PictureFor(int activeDataSet) const { return IsActiveFor(activeDataSet) ? active : inactive; }
};

// The windows of one value row, children of the item.
struct ValueRowParts {
  wxWindow* item = nullptr;
  wxWindow* check = nullptr;  // the override box, or null
  wxStaticText* number = nullptr;
  wxStaticText* label = nullptr;
  wxWindow* field = nullptr;
};

// The window, `width` wide, centred in a strip `strip` wide (with a border
// of 5 on the sides `flags` name): the spare width is split into a spacer of
// half (rounded toward zero) before it and one of the rest after it, each
// only when positive.
void AddCentredInStrip(wxSizer* row, wxWindow* window, int width, int strip, int flags);

// The number strip of a side-bar row: the override box centred in it when
// there is one, else the number at the strip's width.
void AddNumberStrip(wxSizer* row, wxWindow* check, wxStaticText* number, int strip);

// The side-bar row: the number strip; the label taking the spare width; the
// data-set picture when it is valid (made here, for the active data set,
// with its tip; *dataSetWindow is set, else left alone); the field at least
// fieldWidth wide.
wxBoxSizer* BuildSidebarValueRow(const ValueRowParts& parts, int stripWidth, int fieldWidth,
                                 const DataSetPicture& dataSet, int activeDataSet, wxStaticBitmap** dataSetWindow);

// The left-aligned row: the override box, the number (hidden when it has no
// text), the label taking the spare width, the field with `fieldFlags`.
wxBoxSizer* BuildLeftValueRow(const ValueRowParts& parts, int fieldFlags);

// The "zelmor_id" of a group-2 parameter ("?.?" when it has none), empty for
// other groups.
wxString Group2NumberText(const InverterDocument* document, uint32_t id);

// Italic bold red (device) or italic bold black (file) while the property
// was written and not yet confirmed; otherwise the normal font and `normal`.
// True in the first case.
bool ApplyWrittenLook(wxWindow* window, const InverterDocument* document, uint32_t id, const wxString& key,
                      const wxColour& normal);

// The document's message for the code in the common error box over the
// parent; nothing for 0 and for a declined safety warning.
void ShowWriteError(wxWindow* parent, InverterDocument* document, uint32_t id, int code);

// Writes the property of the item's parameter through its document with
// send, the item as requester and `replyId` for the answer; a refusal shows
// in the error box as ShowWriteError does. The document's result (0 without
// a document).
int WriteItemProperty(ControlItem* item, const wxString& key, const qv::TypedValue& value, int replyId);

// The answers to the item's writes (command events `replyId` on the item,
// the result in the extra long) show a non-zero result in the error box.
void ReportWriteReplies(ControlItem* item, int replyId);

// The manual-override check box of an item: no label, the tip "Enable".
qvx::CheckBox* CreateOverrideCheckBox(wxWindow* item, int id);

// The same tool tip on every window given (null windows are skipped); an
// empty text removes the tips.
void SetToolTips(const wxString& tip, std::initializer_list<wxWindow*> windows);

// True when the attribute is a bool and true; a text such as "true" from a
// page does not count.
bool IsBoolAttributeSet(const qvx::PropertyMap& attributes, const wxString& key);

// The single-line height of an empty text field of default size (measured
// with a temporary control on the parent).
int EmptyTextFieldHeight(wxWindow* parent);

// The label row of the edit and choice items: the number text and the label
// in front of the field, the data-set picture of the side-bar layout, and
// what the row follows in the document: the parameter's label, the drive's
// active data set (parameter 0x700C2, notification kDataSetListenerId) and
// the parameter's info text as the tip of the row. The windows are children
// of the item; the row lives as long as the item.
class ValueRow {
 public:
  static constexpr int kDataSetListenerId = 6051;
  static constexpr uint32_t kActiveDataSetId = 0x700C2;

  // Reads "displayed property" (default "value"), remembers the document's
  // active data set (0 without a document) and finds the data-set picture
  // of the bound parameter.
  explicit ValueRow(ControlItem* item);

  // Creates the number text (right-aligned) and the label, whose text is
  // the "label" attribute over `label`.
  void CreateTexts(const wxString& label, const wxString& number);
  // Lays the row out by "layout", with the override box (or null) and the
  // field: "sidebar" (following the active data set when a picture shows)
  // or "left" (the field with `leftFieldFlags`); the label, the number and
  // the field drag the item's parameter. Any other layout shows the
  // internal error of `sourceUnit` at `line`, builds nothing and gives
  // false.
  bool Arrange(wxWindow* check, wxWindow* field, int leftFieldFlags, const wxString& sourceUnit, int line);
  // The label as the document names the parameter now.
  void RefreshLabel(const InverterDocument* document, uint32_t id);
  // A non-empty "infotext" of the parameter becomes the tip of the item,
  // the field, the number and the label.
  void ShowInfoText(const InverterDocument* document, uint32_t id, wxWindow* field);
  // The item's best size: the value-row rule, at least the field's height.
  wxSize GetBestSize(const wxWindow* field) const;

  const wxString& GetDisplayed() const { return displayed_; }
  wxStaticText* GetNumberWindow() const { return number_; }
  wxStaticText* GetLabelWindow() const { return label_; }
  wxStaticBitmap* GetDataSetWindow() const { return dataSetWindow_; }

 private:
  void OnDataSetChanged();

  ControlItem* item_;
  wxString labelText_;
  wxStaticText* number_ = nullptr;
  wxStaticText* label_ = nullptr;
  wxStaticBitmap* dataSetWindow_ = nullptr;
  DataSetPicture dataSet_;
  wxString displayed_;
  int activeDataSet_ = 0;
};

// The wall clock of the items in milliseconds since 1970 (UTC): the age of a
// value and the time axis of the time graph. Tests put a fake clock in
// (an empty one restores the system clock).
using ItemClock = std::function<int64_t()>;
void SetItemClock(ItemClock clock);
int64_t ItemNowMs();
