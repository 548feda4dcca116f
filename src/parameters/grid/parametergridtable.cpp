// Table operations of the parameter grid: the order of the administration
// lists and its mark in the header, the data-set pictures of the value
// columns, copies between the value columns, the side bar, the clipboard,
// the cell context menu, the commands bound on the frame, and the export.

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <cmath>
#include <limits>

#include "app/views/sharedlook.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "parameters/grid/parametergrid.h"
#include "parameters/grid/parametergridtexts.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/files/qvxcsvstring.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/files/qvxfiletypefilter.h"
#include "qvx/docview/qvxmenu.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/windows/windowgeometry.h"

namespace pkey = qvx::pkey;

namespace {

// Decides which columns carry a unit beside their number. ExportCSV asks it for the header row and
// again for the data rows, and writes an extra unit field after such a column, so both answers
// must agree or the fields shift against their headings.
bool IsUnitBearing(const wxString& key) {
  return key == pkey::kLimitLo || key == pkey::kLimitHi || key == pkey::kValue || key == pkey::kValue2 ||
         key == pkey::kCompareValue || key == pkey::kCompareValue2;
}

// The caption of a value or compare column in the copy texts.
wxString Caption(const wxString& key) {
  // A key other than these three falls through to the caption of the first value column, so a new
  // copyable column needs its own test here or its menu items will name the wrong column.
  if (key == pkey::kValue2) return GridTexts::ColValue2.GetText();
  if (key == pkey::kCompareValue) return GridTexts::ColCompValue.GetText();
  if (key == pkey::kCompareValue2) return GridTexts::ColCompValue2.GetText();
  return GridTexts::ColValue.GetText();
}

// Builds a menu text by looking the key up in the "Application" domain first and in
// "ParameterGrid" second, so an application entry wins when both have the key. The placeholders
// are filled from a1 and a2 only when an entry was found; the last resort is a plain lookup by key
// that takes neither.
wxString MenuText(const wxString& key, const wxString& a1, const wxString& a2 = wxString()) {
  const qvx::ResText* text = qvx::ResText::Find(wxT("Menu"), wxT("Application"), key);
  if (!text) text = qvx::ResText::Find(wxT("Menu"), wxT("ParameterGrid"), key);
  return text ? text->Format(a1, a2) : qvx::ResText::LookupText(wxT("Menu"), wxT("Application"), key);
}

// Adds one copy item whose label and help line come from the keys "x" and "help x". The direction
// is not part of the key: the two captions are put in as arguments, so one text serves several
// copies. With the default captions, a copy from kCompareValue to kValue passes "Compare 1" and
// "Value".
void AppendCopy(wxMenu* menu, int id, const wxString& key, const wxString& source, const wxString& target) {
  if (!menu) return;
  menu->Append(id, MenuText(key, Caption(source), Caption(target)),
               MenuText(wxT("help ") + key, Caption(source), Caption(target)));
}

// Ties a menu id to the two columns of a copy. With allRows the copy runs over the whole list,
// otherwise over the single row on which the context menu was opened.
struct CopyCommand {
  int id;
  const wxString* source;
  const wxString* target;
  bool allRows;
};

// The one place where a command id gets its direction; OnCopyMenu looks here and does nothing for
// an id that has no entry. The entries hold the addresses of the keys, not copies, so the table
// does not depend on the key strings having been constructed before it during program start.
const CopyCommand kCopies[] = {
    {ParameterGrid::kIdCopyValueToValue2, &pkey::kValue, &pkey::kValue2, false},
    {ParameterGrid::kIdCopyValue2ToValue, &pkey::kValue2, &pkey::kValue, false},
    {ParameterGrid::kIdCopyCompareToValue, &pkey::kCompareValue, &pkey::kValue, false},
    {ParameterGrid::kIdCopyCompare2ToValue2, &pkey::kCompareValue2, &pkey::kValue2, false},
    {ParameterGrid::kIdCopyAllValueToValue2, &pkey::kValue, &pkey::kValue2, true},
    {ParameterGrid::kIdCopyAllCompareToValue2, &pkey::kCompareValue, &pkey::kValue2, true},
    {ParameterGrid::kIdCopyAllCompare2ToValue2, &pkey::kCompareValue2, &pkey::kValue2, true},
    {ParameterGrid::kIdCopyAllValue2ToValue, &pkey::kValue2, &pkey::kValue, true},
    {ParameterGrid::kIdCopyAllCompareToValue, &pkey::kCompareValue, &pkey::kValue, true},
    {ParameterGrid::kIdCopyAllCompare2ToValue, &pkey::kCompareValue2, &pkey::kValue, true},
};

// Searches kCopies from the front, so the first entry with the id counts. Returns null for an
// unknown id, which the caller must test.
const CopyCommand* FindCopy(int id) {
  for (const CopyCommand& c : kCopies) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Returns an invalid bitmap when the path is empty, the file is missing or it cannot be decoded;
// callers test IsOk. The existence test comes first because wxImage::LoadFile would log an error
// for a missing file.
wxBitmap LoadPicture(const wxString& path) {
  if (path.empty() || !wxFileName::FileExists(path)) return wxBitmap();
  wxImage image;
  if (!image.LoadFile(path, wxBITMAP_TYPE_ANY)) return wxBitmap();
  return wxBitmap(image);
}

}  // namespace

// ---- Sorting and the column labels -------------------------------------------------

void ParameterGrid::OnLabelLeftClick(wxGridEvent& event) {
  // Row labels and the corner send the same event, with a row of 0 or more or a column of -1.
  // Those are skipped so that wxGrid treats them as usual, while the paths below do not skip and
  // so suppress the built-in reaction to a label click.
  const int col = event.GetCol();
  if (event.GetRow() >= 0 || col < 0) {
    event.Skip();
    return;
  }
  // A click on a value or compare label starts a column drag (its own
  // gesture), never a sort.
  if (UsesValueTable(col)) {
    StartColumnDrag(col);
    return;
  }
  if (!IsSortable()) return;
  // A click selects one of two orders: 1 for the index column, 0 for the id column of
  // kAdministration or the group column of kMMIAdministration. The criterion must be set before
  // RefreshRows, which gets the unchanged filter group and rebuilds the list.
  if (IsAdminMode() && ColumnKeyIs(col, pkey::kIndex)) {
    sortCriteria_ = 1;
    RefreshRows(filterGroup_);
  } else if ((mode_ == kAdministration && ColumnKeyIs(col, pkey::kZelmorId)) ||
             (mode_ == kMMIAdministration && ColumnKeyIs(col, pkey::kGroup))) {
    sortCriteria_ = 0;
    RefreshRows(filterGroup_);
  }
  // The mark of the sorted column is painted by DrawColLabel, so the whole header is repainted to
  // take it off the old column and put it on the new one.
  GetGridColLabelWindow()->Refresh();
}

// Paints a header cell in three steps: the raised border, the choice of at most one picture, then
// the label and the picture to its right. The picture must be known before the text is placed
// because its width narrows the text rectangle.
void ParameterGrid::DrawColLabel(wxDC& dc, int col) {
  const int width = GetColWidth(col);
  const int h = GetColLabelSize();
  if (width < 1 || h < 1) return;
  const int left = GetColLeft(col);
  // GetColRight is the left edge of the next column, so the last pixel that belongs to this one
  // lies one to the left.
  const int right = GetColRight(col) - 1;
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1, wxPENSTYLE_SOLID));
  dc.DrawLine(right, 0, right, h - 1);
  dc.DrawLine(left, 0, right, 0);
  dc.DrawLine(left, h - 1, right + 1, h - 1);
  dc.SetPen(*wxWHITE_PEN);
  dc.DrawLine(left, 1, left, h - 1);
  dc.DrawLine(left, 1, right, 1);

  wxBitmap picture;
  // The sort mark has priority: a sorted column does not get a data-set picture as well.
  if (IsSortable() && col == GetSortColumn()) {
    picture = LoadPicture(qvx::GetAppServices().GetResourcePath(wxT("sortDown.png")));
  } else if (document_) {
    const int active = document_->GetActiveDataSet();
    const bool dataSets = document_->HasDataSetSwitch() || mode_ == kAdministration || mode_ == kDifferences;
    if (dataSets && (ColumnKeyIs(col, pkey::kValue) || ColumnKeyIs(col, pkey::kCompareValue))) {
      // An active data set of 0 makes the condition true for both pictures, 1 for the first only
      // and 2 for the second only. Value and compare columns of the same data set share a picture.
      picture = LoadPicture(app::GetDataSet1ImagePath(active == 0 || active == 1));
    } else if (dataSets && (ColumnKeyIs(col, pkey::kValue2) || ColumnKeyIs(col, pkey::kCompareValue2))) {
      picture = LoadPicture(app::GetDataSet2ImagePath(active == 0 || active == 2));
    }
  }
  dc.SetBackgroundMode(wxTRANSPARENT);
  dc.SetTextForeground(GetLabelTextColour());
  dc.SetFont(GetLabelFont());
  const int blank = dc.GetTextExtent(wxT(" ")).GetWidth();
  // Reserves room for the picture plus a gap of one and a half blanks. With a blank of 4 pixels
  // and a picture 16 wide, the margin is 6 + 5 + 16 = 27, so a column of 100 leaves 73 for the
  // text; without a picture it leaves 95.
  const int margin = picture.IsOk() ? static_cast<int>(1.5 * blank) + 5 + picture.GetWidth() : 5;
  const wxRect rect(left + 2, 2, width - margin, h - 4);
  int hAlign = 0;
  int vAlign = 0;
  GetColLabelAlignment(&hAlign, &vAlign);
  const wxString label = GetColLabelValue(col);
  DrawTextRectangle(dc, label, rect, hAlign, vAlign, GetColLabelTextOrientation());
  if (picture.IsOk()) {
    const int textWidth = dc.GetTextExtent(label).GetWidth();
    // Puts the picture behind the text, reckoned as centred in its rectangle. In a column of 100
    // at left 0 with a text 40 wide and a blank of 4, that is 2 + 36 + 20 + 6 = 64. The second
    // argument, here 99 - 16 = 83, stops a long label from pushing the picture over the right
    // border.
    const int x = std::min(rect.x + rect.width / 2 + textWidth / 2 + static_cast<int>(1.5 * blank),
                           right - picture.GetWidth());
    dc.DrawBitmap(picture, x, (h - picture.GetHeight()) / 2, true);
  }
}

// ---- Clipboard -----------------------------------------------------------------------

bool ParameterGrid::CopyCurrentCellToClipboard() {
  const int row = GetGridCursorRow();
  const int col = GetGridCursorCol();
  // The cursor is -1 in an empty grid, and such a position is replaced by an empty text, which
  // then becomes the clipboard's content.
  const wxString text = row >= 0 && col >= 0 && row < GetNumberRows() && col < GetNumberCols()
                            ? GetCellValue(row, col)
                            : wxString();
  // The locker opens the clipboard and closes it again on leaving the function. It converts to
  // false if the opening failed, for instance because another program holds the clipboard.
  wxClipboardLocker locker;
  if (!locker) return false;
  // The clipboard takes ownership of the data object, so it must not be deleted here. Flush asks
  // the system to keep the text after the program has ended.
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Flush();
  return true;
}

void ParameterGrid::OnKeyDown(wxKeyEvent& event) {
  // The key is consumed only if the copy worked; if the clipboard could not be opened, or for
  // another key, the event goes on to the grid's own handling.
  if (event.ControlDown() && event.GetKeyCode() == 'C' && CopyCurrentCellToClipboard()) return;
  event.Skip();
}

// ---- Context menu -------------------------------------------------------------------

bool ParameterGrid::CanAddToSidebar(int row, int col) const {
  // The difference view and documents that do not belong to a device offer no side bar entry,
  // whatever the column.
  if (!IsValidCell(row, col) || !document_ || mode_ == kDifferences || !document_->IsDeviceDocument()) return false;
  const wxString& key = columns_[col].key;
  if (key == pkey::kLabel || key == pkey::kZelmorId || key == pkey::kValue) return true;
  // The second value needs more than the first: a text in the cell and a document that switches
  // data sets. The label, id and first value columns are accepted even if their cell is empty.
  if (key == pkey::kValue2) return !GetCellValue(row, col).empty() && document_->HasDataSetSwitch();
  return false;
}

// Tells whether the cell holds something to copy. An empty cell is refused, so CopyColumnValues
// passes over rows without a source value instead of reporting them as errors.
bool ParameterGrid::IsCopySourceCell(int row, int col) const {
  if (!IsValidCell(row, col) || GetCellValue(row, col).empty()) return false;
  return UsesValueTable(col) || ColumnKeyIs(col, pkey::kLimitLo) || ColumnKeyIs(col, pkey::kLimitHi);
}

// The counterpart of IsCopySourceCell: here an empty cell is fine, but a read-only one is not, and
// the compare columns are left out because only value and limit columns are accepted.
bool ParameterGrid::IsCopyTargetCell(int row, int col) const {
  if (!IsValidCell(row, col) || !document_ || IsReadOnly(row, col)) return false;
  return IsValueColumn(col) || ColumnKeyIs(col, pkey::kLimitLo) || ColumnKeyIs(col, pkey::kLimitHi);
}

// This and the three functions below share one text key and differ in command id and captions.
// They are members with a menu argument, so a menu other than the cell menu can take the same
// items; a null menu is ignored by AppendCopy.
void ParameterGrid::AppendCopyAllValueToValue2Item(wxMenu* menu) {
  AppendCopy(menu, kIdCopyAllValueToValue2, wxT("para.CopyAllDisplValues1To2"), pkey::kValue, pkey::kValue2);
}

void ParameterGrid::AppendCopyAllValue2ToValueItem(wxMenu* menu) {
  AppendCopy(menu, kIdCopyAllValue2ToValue, wxT("para.CopyAllDisplValues1To2"), pkey::kValue2, pkey::kValue);
}

void ParameterGrid::AppendCopyAllCompareToValueItem(wxMenu* menu) {
  AppendCopy(menu, kIdCopyAllCompareToValue, wxT("para.CopyAllDisplValues1To2"), pkey::kCompareValue, pkey::kValue);
}

void ParameterGrid::AppendCopyAllCompare2ToValue2Item(wxMenu* menu) {
  AppendCopy(menu, kIdCopyAllCompare2ToValue2, wxT("para.CopyAllDisplValues1To2"), pkey::kCompareValue2,
             pkey::kValue2);
}

// Fills the menu for one cell and prepares what the later steps need: contextRow_ for the command
// handlers and contextFrame_ for the dotted frame. Returns false where the cell has no menu. A
// true result can still leave the menu empty, so OnCellRightClick checks the item count too.
bool ParameterGrid::FillCellMenu(wxMenu& menu, int row, int col) {
  if (mode_ == kMMIAdministration || !document_ || !IsValidCell(row, col)) return false;
  // The menu commands carry only an id, so the cell is remembered here; OnCopyMenu and the side
  // bar handlers read contextRow_ when the command arrives.
  contextRow_ = row;
  contextColumn_ = col;
  const wxString& key = columns_[col].key;
  const bool dataSets = mode_ == kAdministration || mode_ == kDifferences || document_->HasDataSetSwitch();
  const uint32_t id = rows_[row];
  // Guards the single-cell copies: the clicked cell must have a value and the parameter must be
  // writable. The items that copy the whole column do not depend on it, since CopyColumnValues
  // examines each row by itself.
  const bool canCopyHere = IsCopySourceCell(row, col) && document_->CanWriteParameter(id);
  const int valueCol = FindColumn(pkey::kValue);
  const int value2Col = FindColumn(pkey::kValue2);
  const auto addA = [&] {
    if (CanAddToSidebar(row, valueCol)) {
      menu.Append(kIdAddToSidebar, GridTexts::Add2Sidebar.Format(GridTexts::ColValue.GetText()),
                  GridTexts::Add2SidebarHelp.GetText());
    }
  };
  const auto addB = [&] {
    if (CanAddToSidebar(row, value2Col)) {
      menu.Append(kIdAddValue2ToSidebar, GridTexts::Add2Sidebar2.Format(GridTexts::ColValue2.GetText()),
                  GridTexts::Add2SidebarHelp.GetText());
    }
  };
  const auto single = [&](int commandId, const wxString& source, const wxString& target) {
    if (canCopyHere) AppendCopy(&menu, commandId, wxT("para.CopyValue1To2"), source, target);
  };
  int frameFrom = col;
  int frameTo = col;
  if (key == pkey::kZelmorId || key == pkey::kLabel) {
    addA();
    addB();
    // The id and label columns stand for the whole parameter, so the frame runs from the first
    // column to the label column instead of round the clicked cell.
    frameFrom = 0;
    frameTo = FindColumn(pkey::kLabel);
  } else if (key == pkey::kValue) {
    addA();
    menu.AppendSeparator();
    if (dataSets) single(kIdCopyValueToValue2, pkey::kValue, pkey::kValue2);
    menu.AppendSeparator();
    if (dataSets) AppendCopyAllValueToValue2Item(&menu);
  } else if (key == pkey::kValue2) {
    addB();
    menu.AppendSeparator();
    if (dataSets) single(kIdCopyValue2ToValue, pkey::kValue2, pkey::kValue);
    menu.AppendSeparator();
    if (dataSets) AppendCopyAllValue2ToValueItem(&menu);
  } else if (key == pkey::kCompareValue) {
    menu.AppendSeparator();
    single(kIdCopyCompareToValue, pkey::kCompareValue, pkey::kValue);
    menu.AppendSeparator();
    AppendCopyAllCompareToValueItem(&menu);
  } else if (key == pkey::kCompareValue2) {
    if (!document_->HasDataSetSwitch()) return false;
    menu.AppendSeparator();
    single(kIdCopyCompare2ToValue2, pkey::kCompareValue2, pkey::kValue2);
    menu.AppendSeparator();
    AppendCopyAllCompare2ToValue2Item(&menu);
  } else {
    return false;
  }
  // The branches add separators without looking at whether items stand around them; a cell that
  // allows no single copy, for example, gets two in a row. This call comes after the last item so
  // that it sees the complete menu.
  qvx::RemoveSurplusSeparators(&menu);
  // FindColumn gives a negative number if the label column is absent; the frame then shrinks to
  // its first column.
  if (frameTo < frameFrom) frameTo = frameFrom;
  // The rectangle is kept in unscrolled grid coordinates, which stay valid while the grid scrolls.
  // Drawing and erasing convert it to window coordinates at the time they run.
  contextFrame_ = wxRect(GetColLeft(frameFrom), GetRowTop(row), GetColRight(frameTo) - 2 - GetColLeft(frameFrom),
                         GetRowBottom(row) - 2 - GetRowTop(row));
  return true;
}

void ParameterGrid::DrawContextFrame(int, int, int) {
  if (contextFrame_.IsEmpty()) return;
  // The frame is painted straight onto the cell window, outside a paint event, so it lasts only
  // until that area is repainted. RefreshContextFrame relies on this to remove it.
  wxClientDC dc(GetGridWindow());
  int x = 0;
  int y = 0;
  CalcScrolledPosition(contextFrame_.x, contextFrame_.y, &x, &y);
  dc.SetPen(wxPen(*wxBLUE, 1, wxPENSTYLE_DOT));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(x, y, contextFrame_.width, contextFrame_.height);
}

void ParameterGrid::RefreshContextFrame() {
  if (contextFrame_.IsEmpty()) return;
  int x = 0;
  int y = 0;
  CalcScrolledPosition(contextFrame_.x, contextFrame_.y, &x, &y);
  // One pixel more in each direction makes sure that the right and bottom lines of the frame are
  // repainted as well. Emptying the rectangle afterwards turns a second call into a no-op.
  GetGridWindow()->RefreshRect(wxRect(x, y, contextFrame_.width + 1, contextFrame_.height + 1));
  contextFrame_ = wxRect();
}

// Runs the steps in a fixed order: FillCellMenu sets the frame, the frame is drawn, the menu is
// shown, and the frame is erased after Popup returns. Without a menu the frame rectangle is
// emptied, so no old one stays behind.
void ParameterGrid::OnCellRightClick(wxGridEvent& event) {
  qvx::PopupMenu menu(this);
  if (!FillCellMenu(menu, event.GetRow(), event.GetCol()) || menu.GetMenuItemCount() == 0) {
    contextFrame_ = wxRect();
    return;
  }
  DrawContextFrame(event.GetRow(), 0, 0);
  menu.Popup();
  RefreshContextFrame();
}

// ---- Side bar -----------------------------------------------------------------------

void ParameterGrid::OnAddToSidebar(wxCommandEvent&) {
  // The row was stored when the menu was filled; it is checked against the present list before it
  // is used as an index.
  if (contextRow_ < 0 || static_cast<size_t>(contextRow_) >= rows_.size()) return;
  wxWindow* root = qvx::GetRootWindow(this);
  if (!root) return;
  const int id = static_cast<int>(rows_[contextRow_]);
  // The request goes to the root window as a command text holding the id. It is posted, not sent,
  // so it is handled from the event loop after this handler has returned.
  wxPostEvent(root, qvxCommandEvent(FormatCommandText(wxT("add2sidebar"), id)));
}

void ParameterGrid::OnAddValue2ToSidebar(wxCommandEvent&) {
  if (contextRow_ < 0 || static_cast<size_t>(contextRow_) >= rows_.size()) return;
  const uint32_t id = rows_[contextRow_];
  // The upper 16 bits of an id are the group and the lower 16 the index; other groups have no
  // second-value id and are ignored.
  if ((id >> 16) != 2) return;
  wxWindow* root = qvx::GetRootWindow(this);
  if (!root) return;
  // Group 16 stands for the second data set's value of a group-2 parameter.
  const uint32_t second = (id & 0xFFFF) | (0x10u << 16);
  wxPostEvent(root, qvxCommandEvent(FormatCommandText(wxT("add2sidebar"), static_cast<int>(second))));
}

// ---- Copies ---------------------------------------------------------------------------

wxString ParameterGrid::CopyValue(uint32_t id, const wxString& targetKey, double value) {
  if (!document_) return wxString();
  int code = 0;
  if ((id >> 16) != 2 || !document_->CanWriteParameter(id) ||
      (targetKey == pkey::kValue2 && document_->HasParameterProperty(id, pkey::kNoDataSet))) {
    code = InverterDocument::kErrNotWritable;
  } else if ((targetKey == pkey::kValue || targetKey == pkey::kValue2) && !IsValueValid(id, value)) {
    code = InverterDocument::kErrInvalidValue;
  } else {
    // The drive's verdict comes back to the grid (6002), so a copy that the
    // drive refuses is reported like an edit.
    code = document_->SetParameterValue(id, targetKey, qv::TypedValue(value), SendsToDevice(), this, kIdWriteReply);
  }
  return code == 0 ? wxString() : document_->GetParameterErrorMessage(id, code);
}

// Copies one row by reading the source from the document, not from the displayed text, so the
// rounding of the display does not get into the copy. Returns an empty string on success, like
// CopyValue, which does the writing.
wxString ParameterGrid::CopyCellValue(int row, const wxString& sourceKey, const wxString& targetKey) {
  if (!document_ || row < 0 || static_cast<size_t>(row) >= rows_.size()) {
    return GridTexts::InternalError.Format(wxString::FromUTF8(__FILE__), wxString::Format(wxT("%d"), __LINE__));
  }
  const uint32_t id = rows_[row];
  const int targetCol = FindColumn(targetKey);
  // The target must be a column this grid shows, and its cell must be editable; the copy is not a
  // way round the grid's own read-only rule.
  if (targetCol < 0 || IsReadOnly(row, targetCol)) {
    return document_->GetParameterErrorMessage(id, InverterDocument::kErrNotWritable);
  }
  // Refuses a source the parameter does not have. A parameter marked kNoDataSet has no second
  // value of its own, so kValue2 is refused for it even if the property exists.
  if (!document_->HasParameterProperty(id, sourceKey) ||
      (sourceKey == pkey::kValue2 && document_->HasParameterProperty(id, pkey::kNoDataSet))) {
    return document_->GetParameterErrorMessage(id, InverterDocument::kErrInvalidValue);
  }
  return CopyValue(id, targetKey,
                   document_->GetParameterPropertyDouble(id, sourceKey, std::numeric_limits<double>::quiet_NaN()));
}

// Runs the single copy over the list. Rows outside group 2, with a target that cannot be edited or
// with an empty source are passed over silently; a refused copy does not stop the loop, and the
// messages are gathered into one box at the end.
void ParameterGrid::CopyColumnValues(const wxString& sourceKey, const wxString& targetKey) {
  if (!document_) return;
  const int source = FindColumn(sourceKey);
  const int target = FindColumn(targetKey);
  wxArrayString lines;
  for (size_t r = 0; r < rows_.size(); ++r) {
    const int row = static_cast<int>(r);
    if ((rows_[r] >> 16) != 2 || !IsCopyTargetCell(row, target) || !IsCopySourceCell(row, source)) continue;
    const wxString result = CopyCellValue(row, sourceKey, targetKey);
    if (!result.empty()) lines.Add(result);
  }
  if (!lines.IsEmpty()) qvx::ShowErrorMessage(this, GridTexts::CopyErrors.GetText(), &lines);
}

// Serves both kinds of copy. The single one works on contextRow_, so it needs a preceding
// FillCellMenu; the other kind needs no row and can therefore also come from a menu of the frame.
void ParameterGrid::OnCopyMenu(wxCommandEvent& event) {
  const CopyCommand* copy = FindCopy(event.GetId());
  if (!copy) return;
  if (copy->allRows) {
    CopyColumnValues(*copy->source, *copy->target);
    return;
  }
  const wxString result = CopyCellValue(contextRow_, *copy->source, *copy->target);
  if (!result.empty()) qvx::ShowErrorMessage(this, result);
}

// ---- Commands bound on the frame -------------------------------------------------------

void ParameterGrid::BindFrameHandlers() {
  wxWindow* frame = qvx::GetTopLevelParent(this);
  // Without a separate top-level window nothing is bound, and boundFrame_ stays unset, which makes
  // UnbindFrameHandlers do nothing.
  if (!frame || frame == this) return;
  boundFrame_ = frame;
  frame->Bind(wxEVT_MENU, &ParameterGrid::OnFrameExport, this, kIdExport);
  // Binds an inclusive id range, so the whole-list copies must have ids between these two. An id
  // inside the range but absent from kCopies reaches OnCopyMenu and is dropped there.
  frame->Bind(wxEVT_MENU, &ParameterGrid::OnCopyMenu, this, kIdCopyAllValueToValue2, kIdCopyAllCompare2ToValue);
  frame->Bind(wxEVT_UPDATE_UI, &ParameterGrid::OnUpdateDataSets, this, kIdDataSets);
  frame->Bind(wxEVT_UPDATE_UI, &ParameterGrid::OnUpdateCopyCompare, this, kIdCopyAllCompareToValue);
  frame->Bind(wxEVT_UPDATE_UI, &ParameterGrid::OnUpdateCopyCompare2, this, kIdCopyAllCompare2ToValue2);
  GetGridWindow()->Bind(wxEVT_RIGHT_DOWN, &ParameterGrid::OnCellWindowRightDown, this);
}

// Mirrors BindFrameHandlers: Unbind finds an entry by the same event type, ids, method and object,
// so a change to one list must be made in the other. The stored frame is used rather than looked
// up again, because the parent chain may differ by now.
void ParameterGrid::UnbindFrameHandlers() {
  if (!boundFrame_) return;
  boundFrame_->Unbind(wxEVT_MENU, &ParameterGrid::OnFrameExport, this, kIdExport);
  boundFrame_->Unbind(wxEVT_MENU, &ParameterGrid::OnCopyMenu, this, kIdCopyAllValueToValue2, kIdCopyAllCompare2ToValue);
  boundFrame_->Unbind(wxEVT_UPDATE_UI, &ParameterGrid::OnUpdateDataSets, this, kIdDataSets);
  boundFrame_->Unbind(wxEVT_UPDATE_UI, &ParameterGrid::OnUpdateCopyCompare, this, kIdCopyAllCompareToValue);
  boundFrame_->Unbind(wxEVT_UPDATE_UI, &ParameterGrid::OnUpdateCopyCompare2, this, kIdCopyAllCompare2ToValue2);
  if (GetGridWindow()) GetGridWindow()->Unbind(wxEVT_RIGHT_DOWN, &ParameterGrid::OnCellWindowRightDown, this);
  boundFrame_ = nullptr;
}

void ParameterGrid::OnFrameExport(wxCommandEvent&) { OnExport(); }

void ParameterGrid::OnUpdateDataSets(wxUpdateUIEvent& event) {
  // Enables the command in the administration list even if the document has no data-set switch.
  event.Enable(document_ && (document_->HasDataSetSwitch() || mode_ == kAdministration));
}

void ParameterGrid::OnUpdateCopyCompare(wxUpdateUIEvent& event) {
  event.Enable(document_ && document_->HasCompareValues());
}

void ParameterGrid::OnUpdateCopyCompare2(wxUpdateUIEvent& event) {
  // Copying the second compare value needs both compare values and a second data set to receive
  // them.
  event.Enable(document_ && document_->HasCompareValues() && document_->HasDataSetSwitch());
}

void ParameterGrid::OnCellWindowRightDown(wxMouseEvent& event) {
  int x = 0;
  int y = 0;
  // Mouse positions are relative to the visible part, while XToCol and YToRow expect coordinates
  // of the whole grid.
  CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
  // A click beside the cells is turned into a context menu event for the parent, so
  // ParameterMainPanel::OnContextMenu can show the general menu there. A click on a cell is
  // skipped on to wxGrid, which reports it as a cell right click.
  if ((XToCol(x) == wxNOT_FOUND || YToRow(y) == wxNOT_FOUND) && GetParent()) {
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, 0, wxDefaultPosition);
    wxPostEvent(GetParent(), menu);
    return;
  }
  event.Skip();
}

// ---- Export ---------------------------------------------------------------------------

void ParameterGrid::OnExport() {
  qvx::FileTypeFilter filter;
  // The order matters: the dialog returns a position in this list, and position 0 selects the tab
  // as separator further down.
  filter.AddExcelUnicodeCsv();
  filter.AddCsv();
  filter.AddTxt();
  wxString folder;
  qvx::ReadWindowConfig(this, wxT("ExportPath"), &folder);
  long type = 0;
  // The stored position may be missing or no longer fit the list; the first type is then used.
  if (!qvx::ReadWindowConfig(this, wxT("ExportFilter"), &type) || type < 0 ||
      static_cast<size_t>(type) >= filter.GetCount()) {
    type = 0;
  }
  wxFileDialog dialog(this, GridTexts::ExportCsvFile.GetText(), folder, wxString(), filter.GetWildcard(),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
  dialog.SetFilterIndex(static_cast<int>(type));
  if (dialog.ShowModal() != wxID_OK) return;
  const wxString path = dialog.GetPath();
  const int chosen = dialog.GetFilterIndex();
  // Folder and type are remembered as soon as the dialog is confirmed, so they are kept even if
  // the export then fails.
  qvx::WriteWindowConfig(this, wxT("ExportPath"), wxFileName(path).GetPath());
  qvx::WriteWindowConfig(this, wxT("ExportFilter"), static_cast<long>(chosen));
  qvx::FileResult failure;
  if (!ExportCSV(path, chosen == 0 ? wxString(wxT("\t")) : wxString(wxT(",")), &failure)) {
    qvx::ShowErrorMessage(this, qvx::FormatFileError(path, failure));
  }
}

// Writes the header line and then the rows, with a unit field after each unit-bearing column.
// Returns false on failure and, if failure is not null, stores the file object's reason there.
bool ParameterGrid::ExportCSV(const wxString& path, const wxString& separator, qvx::FileResult* failure) {
  qvx::CsvFileSequential file(separator, wxT("\""));
  // The table is written whole into a temporary file that replaces the
  // target only when every line was written.
  file.SetWholeFile(true);
  const auto failed = [&] {
    if (failure != nullptr) *failure = file.GetFailure();
    return false;
  };
  if (!file.Create(path)) return failed();
  bool ok = true;
  for (const ColumnInfo& column : columns_) {
    // The write stands to the left of && so that it is carried out in any case, while ok stays
    // false once a write has failed.
    ok = file.WriteValue(GetColLabelValue(column.column)) && ok;
    if (IsUnitBearing(column.key)) ok = file.WriteValue(GridTexts::ColUnit.GetText()) && ok;
  }
  ok = file.EndLine() && ok;
  for (int row = 0; row < GetNumberRows() && ok; ++row) {
    for (int col = 0; col < GetNumberCols(); ++col) {
      qvx::PropertyMap cell;
      GetCellProperties(row, col, cell);
      ok = file.WriteValue(FormatCellValue(cell, true)) && ok;
      if (static_cast<size_t>(col) < columns_.size() && IsUnitBearing(columns_[col].key)) {
        ok = file.WriteValue(cell.GetText(pkey::kUnit, wxString())) && ok;
      }
    }
    ok = file.EndLine() && ok;
  }
  // A failed write leaves the file object failed: Close then drops the
  // temporary file and the old one stays.
  return (file.Close() && ok) || failed();
}
