#pragma once
// What the edit, choice and LED items share: the number text of a group-2
// parameter, the data-set picture of the side-bar layout (active or
// inactive, switching with the drive's active data set), the look of a
// written but unconfirmed value, the error box of a write, and the tool tip
// spread over several windows. Main thread only.

#include <cstdint>
#include <functional>
#include <initializer_list>

#include <wx/bitmap.h>
#include <wx/string.h>

class InverterDocument;
namespace qvx {
class PropertyMap;
}
class wxBoxSizer;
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

// The side-bar row: the override box centred in the number strip, or the
// number at the strip's width; the label taking the spare width; the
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

// The same tool tip on every window given (null windows are skipped); an
// empty text removes the tips.
void SetToolTips(const wxString& tip, std::initializer_list<wxWindow*> windows);

// True when the attribute is a bool and true; a text such as "true" from a
// page does not count.
bool IsBoolAttributeSet(const qvx::PropertyMap& attributes, const wxString& key);

// The single-line height of an empty text field of default size (measured
// with a temporary control on the parent).
int EmptyTextFieldHeight(wxWindow* parent);

// The wall clock of the items in milliseconds since 1970 (UTC): the age of a
// value and the time axis of the time graph. Tests put a fake clock in
// (an empty one restores the system clock).
using ItemClock = std::function<int64_t()>;
void SetItemClock(ItemClock clock);
int64_t ItemNowMs();
