// The device-text tables: labels, value tables, menu-group names, error and
// state texts of a family in one language column, from the main table and
// the custom table that overrides it.

#include "linktypes/spfparameterids.h"
#include "model/descriptiontable.h"
#include "model/inverterparametertemplates.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/values/qvxvaluetable.h"

namespace {

// Columns 0 to 2 have fixed places in a row, while the text column depends on the language entry.
// What the extra column holds depends on the keyword: the source index of a "copypvalues" row, the
// value of a value-table row, or the unit of a kQuendal label row.
constexpr size_t kKeywordColumn = 0;
constexpr size_t kIndexColumn = 1;
constexpr size_t kExtraColumn = 2;

// The drive's name and text fields hold 16 characters.
constexpr size_t kRecordTextLength = 16;
// Error numbers of the first range; the second range ("pwrerror") follows it.
constexpr uint32_t kErrorRangeSize = 31;
// The same group number as the keyword "actvalint", so an "actvalint_tab" row attaches its table
// to the object that an "actvalint" row labels.
constexpr uint32_t kActualValueIntGroup = 7;

// The two sizes count entry 0 as well: 64 error texts hold the numbers 0 to 63. lastAppError is
// the highest index an "apperror" row may use. Where the list size is the tighter limit, it
// decides.
struct FamilyLists {
  size_t stateTexts;
  size_t errorTexts;
  uint32_t lastAppError;
};

// Returns false for any other family value and leaves lists as it was. Callers therefore pass a
// zeroed structure, so that an unknown family has empty lists and accepts no error or state row.
bool GetFamilyLists(InverterParameterTemplates::DeviceType family, FamilyLists& lists) {
  switch (family) {
    case InverterParameterTemplates::kZelmor:
      lists = {12, 64, kErrorRangeSize};
      return true;
    case InverterParameterTemplates::kQuendal:
      lists = {9, 80, 80};
      return true;
  }
  return false;
}

// Cuts off index leading fields and returns the text up to the next '|'. With "a|b|3", index 2
// gives "3". An index behind the last field gives an empty string, because AfterFirst returns
// nothing when no separator is left.
wxString EntryField(const wxString& entry, int index) {
  wxString rest = entry;
  for (int i = 0; i < index; ++i) rest = rest.AfterFirst('|');
  return rest.BeforeFirst('|');
}

// The text column of a language entry: the leading decimal number of its
// third field; 0 without one (the built-in entry's "-").
uint32_t EntryColumn(const wxString& entry) {
  const wxString field = EntryField(entry, 2);
  uint64_t column = 0;
  for (wxUniChar c : field) {
    if (c < '0' || c > '9') break;
    // The limit is checked after each digit, so column is at most 0xFFFFFFFF before the
    // multiplication and cannot overflow 64 bits. "4x" gives 4. A number above 32 bits gives 0,
    // which callers treat like a missing column.
    column = column * 10 + (c.GetValue() - '0');
    if (column > 0xFFFFFFFF) return 0;
  }
  return static_cast<uint32_t>(column);
}

qv::TypedValue Text(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

wxString Decimal(uint32_t value) { return wxString::Format(wxS("%u"), value); }

// Consecutive value-table rows of one id, collected in the text form of a
// value table and written to the object as a whole.
class PendingValueTable {
 public:
  explicit PendingValueTable(qvx::ParameterObjectVector& vector) : vector_(vector) {}

  uint32_t GetId() const { return id_; }
  bool IsEmpty() const { return text_.empty(); }
  void SetId(uint32_t id) { id_ = id; }
  void Append(const wxString& value, const wxString& label) {
    if (!text_.empty()) text_ += qvx::ValueTable::kSeparator;
    text_ += value;
    text_ += ':';
    text_ += label;
  }
  // Without collected text this does nothing, so it can be called at any boundary. id_ stays set.
  // If rows of the same id follow later, they start a new text that is assigned as a whole; rows
  // of one table must therefore not be split by value rows of another id or by a copy row.
  void Flush() {
    if (text_.empty()) return;
    vector_.CreateObject(id_, nullptr);
    vector_.SetProperty(id_, qvx::pkey::kValueTable, Text(text_), qvx::kSetAssign, nullptr);
    text_.clear();
  }

 private:
  qvx::ParameterObjectVector& vector_;
  uint32_t id_ = 0;
  wxString text_;
};

}  // namespace

// The lists are reset before the language is looked up, so a failed full load leaves "?" texts and
// not those of an earlier language. groupTexts is not cleared here; its entries are replaced by
// number. True means that the main table offers a column, not that each file could be opened.
bool InverterParameterTemplates::LoadDeviceTexts(wxWindow* parent,
                                                 qvx::ParameterObjectVector& vector,
                                                 DeviceType family, TextList& errorTexts,
                                                 TextList& stateTexts, const wxString& mainTable,
                                                 const wxString& customTable,
                                                 GroupTextList& groupTexts, bool reload,
                                                 const wxString& languageId) {
  if (!reload) {
    errorTexts.clear();
    stateTexts.clear();
    FamilyLists lists{};
    if (GetFamilyLists(family, lists)) {
      // The size set here is also the range check for the rows read later: a number at or behind
      // the end is reported and not stored. Numbers without a row keep the "?".
      errorTexts.assign(lists.errorTexts, wxS("?"));
      stateTexts.assign(lists.stateTexts, wxS("?"));
    }
  }
  qvx::AppServices& app = qvx::GetAppServices();
  const wxString entry = qvx::ResText::FindLanguage(languageId, mainTable, true);
  if (entry.empty()) {
    app.ReportError(parent, qvx::langtext::ErrorResource.Format(mainTable, languageId));
    return false;
  }
  const wxString path = qvx::ResText::GetLanguageFilePath(entry);
  const uint32_t column = EntryColumn(entry);
  // 0 can stand for "no column" because column 0 holds the keywords and is not a text column.
  if (path.empty() || column == 0) {
    app.ReportError(parent, qvx::langtext::ErrorResource.Format(mainTable, EntryField(entry, 0)));
    return false;
  }
  LoadDeviceTextRows(parent, path, column, vector, reload, family, errorTexts, stateTexts,
                     groupTexts);
  ApplyDeviceTexts(parent, path, vector);
  if (!reload) {
    // Read after the family's check: the customer's texts override the main
    // table's and are not checked.
    const wxString custom = qvx::ResText::FindLanguage(languageId, customTable, true);
    // A missing custom entry is no error: EntryColumn gives 0 for an empty entry, and the custom
    // table is skipped without a message.
    const wxString customPath = qvx::ResText::GetLanguageFilePath(custom);
    const uint32_t customColumn = EntryColumn(custom);
    if (!customPath.empty() && customColumn != 0) {
      LoadDeviceTextRows(parent, customPath, customColumn, vector, false, family, errorTexts,
                         stateTexts, groupTexts);
    }
  }
  return true;
}

// Each row is tried in a fixed order: copy of a value table, value-table entry, label of an id,
// then list text. The first kind that fits ends the row. With reload set, only the label rows take
// effect.
bool InverterParameterTemplates::LoadDeviceTextRows(wxWindow* parent, const wxString& path,
                                                    uint32_t column,
                                                    qvx::ParameterObjectVector& vector, bool reload,
                                                    DeviceType family, TextList& errorTexts,
                                                    TextList& stateTexts,
                                                    GroupTextList& groupTexts) {
  DescriptionTableReader table(path);
  if (!table.Open(parent)) return false;
  FamilyLists lists{};
  const bool knownFamily = GetFamilyLists(family, lists);
  PendingValueTable pending(vector);
  while (table.NextRow()) {
    const wxArrayString& fields = table.Fields();
    uint16_t index = 0;
    if (!table.HasFields(2) || !table.ReadIndex(kIndexColumn, index)) continue;
    const wxString& keyword = fields[kKeywordColumn];

    // Handled before the check for the text column, because a copy row has no text and needs just
    // three fields.
    if (keyword == wxS("copypvalues")) {
      if (reload) continue;
      if (!table.HasFields(3)) continue;
      // The source's rows may stand directly above this one and still be pending. Without this
      // step the copy would miss them, and a pending table of the destination would later be
      // written over the copied one.
      pending.Flush();
      uint16_t sourceIndex = 0;
      if (!table.ReadIndex(kExtraColumn, sourceIndex)) continue;
      const uint32_t destination = SPF::ParameterId(index);
      const uint32_t source = SPF::ParameterId(sourceIndex);
      // Ids beyond the parameter range would name no parameter (id 0).
      if (destination == 0 || source == 0) {
        table.Report(qvx::langtext::ErrorFileIndex, Decimal(destination == 0 ? index : sourceIndex));
        continue;
      }
      // The source's table as it is at this row (none: nothing copied).
      const qvx::ParameterObjectVector& sources = vector;
      vector.CreateObject(destination, nullptr);
      vector.CopyPropertyFrom(destination, qvx::pkey::kValueTable, sources.GetPropertyMap(source),
                              qvx::pkey::kValueTable, qvx::kSetAssign, true, nullptr);
      continue;
    }

    // The column counts from 0, so column 3 needs four fields. Widening before the addition keeps
    // the largest column from wrapping to 0 where size_t has 64 bits.
    if (!table.HasFields(size_t{column} + 1)) continue;
    const wxString& text = fields[column];

    const bool parameterValue = keyword == wxS("pvalue");
    if (parameterValue || keyword == wxS("actvalint_tab")) {
      if (reload) continue;
      // An entry the value table could not read would cut off the entries
      // behind it.
      if (!qvx::ValueTable::IsValidText(table.Field(kExtraColumn) + wxS(":") + text)) {
        table.Report(qvx::langtext::ErrorFileFormat);
        continue;
      }
      const uint32_t target =
          parameterValue ? SPF::ParameterId(index) : SPF::MakeId(kActualValueIntGroup, index);
      // A new target ends the table collected so far. Label rows in between do not, as they leave
      // the pending table alone.
      if (target != pending.GetId() && !pending.IsEmpty()) pending.Flush();
      pending.SetId(target);
      // The previous table is already written at this point and nothing is appended for id 0, so
      // Flush does not create an object 0.
      if (target == 0) continue;
      pending.Append(table.Field(kExtraColumn), text);
      continue;
    }

    // A keyword of the group table makes this a label row. The list keywords below are not in that
    // table, so they give 0 and fall through.
    const uint32_t id = MakeId(keyword, index, family);
    if (id != 0) {
      wxString label = text;
      if (family == kZelmor && (keyword == wxS("parameter") || keyword == wxS("mmi")) &&
          label.length() > kRecordTextLength) {
        table.Report(qvx::langtext::ErrorTextTooLong, keyword, Decimal(index));
        label.Truncate(kRecordTextLength);
      }
      vector.CreateObject(id, nullptr);
      vector.SetProperty(id, qvx::pkey::kLabel, Text(label), qvx::kSetAssign, nullptr);
      // An empty unit field leaves the unit set earlier, for example by the value-info table.
      if (family == kQuendal && !table.Field(kExtraColumn).empty()) {
        vector.SetProperty(id, qvx::pkey::kUnit, Text(table.Field(kExtraColumn)), qvx::kSetAssign,
                           nullptr);
      }
      continue;
    }
    if (reload) continue;

    bool indexInRange = false;
    if (keyword == wxS("group")) {
      // The number has no range check, since the list is searched by key. A custom row with the
      // same number replaces the main table's text.
      SetText(index, text, groupTexts);
      continue;
    }
    if (keyword == wxS("apperror")) {
      indexInRange = knownFamily && index >= 1 && index <= lists.lastAppError &&
                     index < errorTexts.size();
      if (indexInRange) errorTexts[index] = text;
    } else if (keyword == wxS("pwrerror")) {
      // Both ranges share one list: "pwrerror" 1 is stored at 32 and 31 at 62, directly behind
      // "apperror" 31 of kZelmor.
      const size_t entry = size_t{index} + kErrorRangeSize;
      indexInRange = index >= 1 && index <= kErrorRangeSize && entry < errorTexts.size();
      if (indexInRange) errorTexts[entry] = text;
    } else if (keyword == wxS("actstate")) {
      // State numbers start at 0, unlike the error numbers: 12 texts accept 0 to 11.
      indexInRange = index < stateTexts.size();
      if (indexInRange) stateTexts[index] = text;
    } else {
      table.Report(qvx::langtext::ErrorFileUnknownKey, keyword);
      continue;
    }
    if (!indexInRange) table.Report(qvx::langtext::ErrorFileIndex, Decimal(index));
  }
  // A table is otherwise written when the next one starts, so the last one needs this call.
  pending.Flush();
  table.ShowMessages(parent);
  return true;
}
