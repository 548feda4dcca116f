#pragma once
// The rows of the actual values and device information windows: which ids
// stand in which column or grid, in which order, how the actual values are
// dealt into columns, and one block of rows built into a parent window
// through the row factory.

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class InverterDocument;
class wxSizer;
class wxWindow;

namespace app {
class ControlItemInterface;
}

namespace status {

using IdList = std::vector<uint32_t>;
using IdColumns = std::vector<IdList>;

// The marker whose answer ends one refresh pass of the actual values.
constexpr uint32_t kActualValuesMarker = 0x10004;
// A gap in a column (a vertical spacer), not a parameter.
constexpr uint32_t kGap = 0;

// The input/output column, gaps included.
IdList InputOutputColumnIds();
// The analog column for a document (0x60090, 0x60091 and 0x600EB only
// where the document holds their analog input), gaps included.
IdList AnalogColumnIds(const InverterDocument& document);
// The frame's actual-value columns: two of (n + 1) / 2, or three of
// (n + 2) / 3 when that exceeds 15; all are there even when empty.
IdColumns DealFrameColumns(const IdList& ids);
// The pane's: columns of at most 500 (none for no value).
IdColumns DealPaneColumns(const IdList& ids);

// The room of groups laid side by side: `width` beside a vertical scroll
// bar, `wideWidth` without one, which they have while no taller than
// `height`.
struct GroupRoom {
  int width = 0;
  int wideWidth = 0;
  int height = 0;
};

// Groups laid side by side, each given as its size with its border: how
// many consecutive groups stand one under the other in each stack, left to
// right. One row (a stack per group) whenever it fits the room; else the
// lowest of the stackings that fit (of two as low the one with more stacks,
// then the narrower); one row again when none fits.
std::vector<size_t> StackGroups(const std::vector<wxSize>& groups, const GroupRoom& room);

// The device information grids (before the document's conditions).
IdList IdentificationIds(const InverterDocument& document, const wxString& vendor);
IdList OperatingDataIds();
// True when the program-version grid is shown (0x1F0001 held, level >= 4).
bool ShowsProgramVersion(const InverterDocument& document, int accessLevel);

// The hint of the second family's device documents (bold italic on
// yellow): their values refresh only where the user placed them.
wxWindow* CreateSecondFamilyHint(wxWindow* parent);

// Rows made through the row factory, in creation order. The windows belong
// to their parent; the block only remembers them.
class RowBlock {
 public:
  // Adds a row for the id into the sizer (a gap for kGap); false when the
  // factory made none.
  bool Add(wxSizer* sizer, uint32_t id, InverterDocument* document, wxWindow* parent);
  // Adds a gap: the height of a single-line text field plus 10 px.
  static void AddGap(wxSizer* sizer, wxWindow* parent);

  const std::vector<app::ControlItemInterface*>& Rows() const { return rows_; }
  // The first row whose rectangle in its parent holds the point, or -1.
  int FindAt(const wxPoint& point) const;
  void SetDocument(InverterDocument* document);
  // The input/output, the analog and the actual-value columns side by side
  // in the row sizer, each column with a 10 px border; the actual values
  // dealt by `deal`. Given a room, columns that would reach past it stand
  // under the ones before them (StackGroups). Returns the actual-value
  // columns.
  IdColumns AddActualValueColumns(wxSizer* rowSizer, InverterDocument& document, wxWindow* parent,
                                  IdColumns (*deal)(const IdList&), const GroupRoom* room = nullptr);
  // Reads every row, then 0x150011 on boards RSR and RSS, then the marker.
  void Refresh(InverterDocument& document);

 private:
  std::vector<app::ControlItemInterface*> rows_;
};

}  // namespace status
