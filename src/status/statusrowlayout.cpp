/*
 * Decides which parameter ids stand in which column, then turns the id lists into rows inside a
 * wxWidgets sizer. The list functions yield plain ids, and RowBlock makes a row for each through
 * CreateRow, silently leaving out those the document cannot show, so a list may name more ids than
 * appear. Actual values are cut into columns by a dealing function the caller passes in. When a
 * room is given, the finished columns are measured and StackGroups decides which of them stand
 * under one another. RowBlock then forwards document changes and refreshes to the rows it made.
 */
#include "status/statusrowlayout.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "status/statusrows.h"
#include "status/statustexts.h"

namespace status {

IdList InputOutputColumnIds() {
  IdList ids = {0x30005, 0x30001, 0x30002, 0x30003, 0x30004, 0x3000F, 0x30010,
                0x30006, 0x30007, 0x30008, 0x30009, 0x150011, 0x150012};
  for (uint32_t i = 0; i < 8; ++i) ids.push_back(0x30100 + i);
  ids.push_back(kGap);
  for (uint32_t id : {0x80001u, 0x80002u, 0x80007u, 0x80003u, 0x80004u, 0x80005u, 0x80006u}) ids.push_back(id);
  for (uint32_t i = 0; i < 5; ++i) ids.push_back(0x80100 + i);
  return ids;
}

IdList AnalogColumnIds(const InverterDocument& document) {
  IdList ids = {0x30023};
  const std::pair<uint32_t, uint32_t> scaled[] = {{0x90001, 0x60090}, {0x90002, 0x60091}, {0x90007, 0x600EB}};
  for (const auto& [input, value] : scaled) {
    ids.push_back(input);
    // The input id goes in regardless, as CreateRow drops it when the document lacks it. The
    // second id needs this test, or it could appear without its input above it.
    if (document.HasParameter(input)) ids.push_back(value);
  }
  for (uint32_t id : {0x90005u, 0x90006u, 0x90009u, kGap, 0x90003u}) ids.push_back(id);
  return ids;
}

namespace {
// Fills columns in order, so the last ones may be short or empty. Because take is capped by what
// is left, next never passes ids.size() and the unsigned subtraction cannot wrap. Ids beyond
// perColumn * columns would be dropped, so callers must round up.
IdColumns Deal(const IdList& ids, size_t perColumn, size_t columns) {
  IdColumns result(columns);
  size_t next = 0;
  for (IdList& column : result) {
    const size_t take = std::min(perColumn, ids.size() - next);
    column.assign(ids.begin() + next, ids.begin() + next + take);
    next += take;
  }
  return result;
}
}  // namespace

IdColumns DealFrameColumns(const IdList& ids) {
  const size_t n = ids.size();
  // For 30 ids this gives two columns of 15. For 31, per would be 16, so it becomes 33 / 3 = 11
  // and the three columns take 11, 11 and 9.
  size_t per = (n + 1) / 2, columns = 2;
  if (per > 15) {
    per = (n + 2) / 3;
    columns = 3;
  }
  return Deal(ids, per, columns);
}

IdColumns DealPaneColumns(const IdList& ids) {
  constexpr size_t kPerColumn = 500;
  // Rounds up: 501 ids make 1001 / 500 = 2 columns, holding 500 and 1.
  return Deal(ids, kPerColumn, (ids.size() + kPerColumn - 1) / kPerColumn);
}

std::vector<size_t> StackGroups(const std::vector<wxSize>& groups, const GroupRoom& room) {
  const size_t n = groups.size();
  std::vector<size_t> row(n, 1);
  // Each of the n - 1 places between two groups either starts a new stack
  // or not; a window shows a handful of groups.
  if (n < 2 || n > 16) return row;
  std::vector<size_t> best;
  int bestHeight = 0, bestWidth = 0;
  // Bit i set means a cut after group i. Counting down from all ones tries the single row first.
  // With sizes 100x50, 100x30 and 100x20 and a room 220 wide, the row needs 300 and fails; binary
  // 10 gives stacks {2, 1}, 200 wide and 80 high; binary 01 gives {1, 2}, as wide but only 50
  // high, and wins.
  for (uint32_t cuts = (1u << (n - 1)) - 1;; --cuts) {
    std::vector<size_t> stacks;
    int total = 0, height = 0, stackWidth = 0, stackHeight = 0;
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
      stackWidth = std::max(stackWidth, groups[i].x);
      stackHeight += groups[i].y;
      ++count;
      if (i + 1 == n || ((cuts >> i) & 1u) != 0) {
        stacks.push_back(count);
        total += stackWidth;
        height = std::max(height, stackHeight);
        stackWidth = stackHeight = 0;
        count = 0;
      }
    }
    const bool better = best.empty() || height < bestHeight ||
                        (height == bestHeight && (stacks.size() > best.size() ||
                                                  (stacks.size() == best.size() && total < bestWidth)));
    const bool fits = total <= room.width || (total <= room.wideWidth && height <= room.height);
    if (fits && better) {
      best = stacks;
      bestHeight = height;
      bestWidth = total;
    }
    // The test stands at the end because cuts is unsigned: zero, the single stack, must still be
    // tried, and one more decrement would wrap.
    if (cuts == 0) break;
  }
  return best.empty() ? row : best;
}

IdList IdentificationIds(const InverterDocument& document, const wxString& vendor) {
  IdList ids = {0x50020};
  if (vendor == wxS("Trabek")) ids.push_back(0x5000C);
  for (uint32_t id : {0x50001u, 0x50002u, 0xC0001u, 0xC0003u, 0x50003u, 0xC0002u, 0x50004u, 0x50005u, 0x5000Au,
                      0x50006u, 0x50008u, 0x50009u, 0x50007u}) {
    ids.push_back(id);
  }
  for (uint32_t i = 0; i < 4; ++i) ids.push_back(0x50032 + i);
  for (uint32_t i = 0; i < 4; ++i) ids.push_back(0x50037 + i);
  ids.push_back(0x5003B);
  ids.push_back(0x5003C);
  // A missing value reads as 0 here, which leaves out both this id and the one nested below.
  if (document.GetParameterPropertyUInt(0x700C1, qvx::pkey::kValue, 0) != 0) {
    ids.push_back(0x700C1);
    if (document.GetParameterPropertyString(0x1D0001, qvx::pkey::kValue, wxString()) != wxS("FF:FF:FF:FF:FF:FF")) {
      ids.push_back(0x1D0001);
    }
  }
  return ids;
}

IdList OperatingDataIds() {
  IdList ids;
  for (uint32_t i = 0; i < 7; ++i) ids.push_back(0x40001 + i);
  for (uint32_t i = 0; i < 3; ++i) ids.push_back(0x1E0013 + i);
  return ids;
}

bool ShowsProgramVersion(const InverterDocument& document, int accessLevel) {
  return document.HasParameter(0x1F0001) && accessLevel >= 4;
}

wxWindow* CreateSecondFamilyHint(wxWindow* parent) {
  auto* hint = new wxStaticText(parent, wxID_ANY, statustext::AppText(wxS("actualValuesTip")), wxDefaultPosition,
                                wxDefaultSize, 0, wxS("staticText"));
  // Bold and Italic return changed copies, so the parent's own font stays as it is.
  hint->SetFont(parent->GetFont().Bold().Italic());
  hint->SetBackgroundColour(wxColour(255, 255, 0));
  return hint;
}

IdColumns RowBlock::AddActualValueColumns(wxSizer* rowSizer, InverterDocument& document, wxWindow* parent,
                                          IdColumns (*deal)(const IdList&), const GroupRoom* room) {
  constexpr int kBorder = 10;
  std::vector<wxSizer*> groups;
  auto addColumn = [&](const IdList& ids) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (uint32_t id : ids) Add(column, id, &document, parent);
    groups.push_back(column);
  };
  addColumn(InputOutputColumnIds());
  addColumn(AnalogColumnIds(document));
  qvx::ParameterIdList actual;
  document.GetActualValueIds(actual);
  const IdColumns columns = deal(IdList(actual.begin(), actual.end()));
  for (const IdList& ids : columns) addColumn(ids);
  // The columns' sizes come from their rows' texts in the language shown.
  std::vector<size_t> stacks(groups.size(), 1);
  if (room != nullptr) {
    std::vector<wxSize> sizes;
    // The rows must exist before this, since an empty sizer has no useful size. The added 20 px
    // each way match the 10 px border given below, so the measured and the laid out widths agree.
    for (wxSizer* group : groups) sizes.push_back(group->GetMinSize() + wxSize(2 * kBorder, 2 * kBorder));
    stacks = StackGroups(sizes, *room);
  }
  size_t next = 0;
  for (size_t count : stacks) {
    if (count == 1) {
      rowSizer->Add(groups[next++], 0, wxALL, kBorder);
      continue;
    }
    auto* stack = new wxBoxSizer(wxVERTICAL);
    // The border goes on each group and not on the stack, which keeps the heights as StackGroups
    // summed them.
    for (size_t i = 0; i < count; ++i) stack->Add(groups[next++], 0, wxALL, kBorder);
    rowSizer->Add(stack, 0, 0, 0);
  }
  return columns;
}

void RowBlock::AddGap(wxSizer* sizer, wxWindow* parent) {
  // A throwaway text field supplies the height, so the gap follows the platform's font and theme.
  auto* probe = new wxTextCtrl(parent, wxID_ANY);
  const int height = probe->GetBestSize().y;
  probe->Destroy();
  sizer->AddSpacer(height + 10);
}

bool RowBlock::Add(wxSizer* sizer, uint32_t id, InverterDocument* document, wxWindow* parent) {
  if (id == kGap) {
    AddGap(sizer, parent);
    return true;
  }
  app::ControlItemInterface* row = CreateRow(id, document, parent);
  // Nothing is added to the sizer or to rows_ here, so a skipped id leaves no hole in the column.
  if (row == nullptr) return false;
  sizer->Add(row->GetItemWindow(), 0, wxEXPAND);
  rows_.push_back(row);
  return true;
}

int RowBlock::FindAt(const wxPoint& point) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i]->GetItemWindow()->GetRect().Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

void RowBlock::SetDocument(InverterDocument* document) {
  for (app::ControlItemInterface* row : rows_) row->SetDocument(document);
}

void RowBlock::Refresh(InverterDocument& document) {
  for (app::ControlItemInterface* row : rows_) row->RequestValue();
  // Asked for directly, so these boards read it even when no row was made for it.
  if (document.IsTypeRSR() || document.IsTypeRSS()) document.RequestParameter(0x150011);
  document.RequestParameter(kActualValuesMarker);
}

}  // namespace status
