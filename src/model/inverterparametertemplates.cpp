/*
 * Turns rows of description tables into property assignments on a template vector and supplies the
 * keyword and id rules they depend on. A row's keyword gives a group number, group and index are
 * packed into an id by the family's rule, and the object with that id receives the row's fields.
 * An id of 0 means refusal, which LoadValueInfo tests before it creates an object. Where both
 * loaders describe an actual value, LoadActualValues has to run second: it removes the version
 * range and replaces the unit and sorting that LoadValueInfo assigned.
 */
#include "model/inverterparametertemplates.h"

#include <algorithm>
#include <utility>

#include "linktypes/spfdatatypes.h"
#include "linktypes/spfmessages.h"
#include "linktypes/spfparameterids.h"
#include "model/descriptiontable.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxstocktexts.h"

const qvx::ResTextError FileOpenErrorText(wxS("Application"), wxS("E1003"),
                                          wxS("E1003 Can not open '$1'!"));
const qvx::ResTextError IdLabelText(wxS("Application"), wxS("E8005"),
                                    wxS("E8005 Key ='$1' ID = $2"));

namespace {

// Ties a table keyword to the group half of an id. One group may have several keywords, and group
// 0 must stay unused because FindGroupByName returns 0 for "not found".
struct GroupKeyword {
  uint32_t group;
  const wchar_t* keyword;
};

// The order matters: look-ups by number take the first entry, so group 2
// prints as "nodatasets".
constexpr GroupKeyword kGroupKeywords[] = {
    {6, L"actvalue"},    {7, L"actvalint"},    {36, L"actvalintsigned"}, {20, L"actvalint8"},
    {3, L"input"},       {8, L"output"},       {4, L"opdata"},           {5, L"eoldata"},
    {9, L"infoanalog"},  {10, L"voltmeasure"}, {12, L"version"},         {13, L"control"},
    {2, L"nodatasets"},  {2, L"parameter"},    {14, L"mmi"},             {21, L"sto"},
    {17, L"custom"},     {24, L"lutheader"},   {25, L"lutdata"},         {28, L"pulsmapdata"},
    {29, L"macaddress"}, {30, L"iotdata"},     {31, L"corvantaversion"}, {34, L"simvalue"},
};

// The second family numbers its parameters up to 3999.
constexpr uint32_t kQuendalMaxParameterIndex = 3999;

// Keyword, index and label are required in a value-info row; the columns from the unit on are
// optional, and an empty one leaves its property untouched.
constexpr size_t kValueInfoKeyword = 0;
constexpr size_t kValueInfoIndex = 1;
constexpr size_t kValueInfoLabel = 2;
constexpr size_t kValueInfoUnit = 3;
constexpr size_t kValueInfoPrec = 4;
constexpr size_t kValueInfoGroupIndex = 5;
constexpr size_t kValueInfoMinMajor = 6;
constexpr size_t kValueInfoMinMinor = 7;
constexpr size_t kValueInfoMaxMajor = 8;
constexpr size_t kValueInfoMaxMinor = 9;
// The largest signed 32-bit value. It bounds both LeadingNumber and the digit fields that are
// stored as int32_t, so that no cast turns a large number negative.
constexpr uint32_t kLargestLong = 0x7FFFFFFF;

const wxString kActualValuesTable = wxS("actualvalues.csv");
constexpr uint32_t kActualValueGroup = 6;
// Actual values of the developer's table: shown from this level on, and
// sorted behind the described ones (group index 99 + line).
constexpr int kActualValuesAccessLevel = 4;
// Objects from the developer's table get read level 4, while those from the value-info table get
// level 2. An id found in both ends with the level of the loader that ran last.
constexpr int32_t kActualValuesReadLevel = 4;
constexpr uint32_t kActualValuesGroupIndexBase = 99;
constexpr int32_t kValueInfoReadLevel = 2;

qv::TypedValue Text(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

void Assign(qvx::ParameterObjectVector& vector, uint32_t id, const wxString& key,
            const qv::TypedValue& value) {
  vector.SetProperty(id, key, value, qvx::kSetAssign, nullptr);
}

// The leading decimal number of a field (blanks and a sign allowed before
// it, as the C runtime reads one), saturated to 32 bits; -1 without one.
int32_t LeadingNumber(const wxString& text) {
  size_t i = 0;
  while (i < text.length() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The index moves past the sign in the same step that reads it. Blanks are allowed before the
  // sign but not behind it, so "- 5" has no number and gives -1.
  if (i < text.length() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.length() || text[i] < '0' || text[i] > '9') return -1;
  int64_t n = 0;
  for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Once n exceeds the limit, further digits are passed over without being added, so n cannot
    // overflow 64 bits however long the field is. "99999999999" stops growing at 9999999999 and is
    // then cut to 2147483647.
    if (n <= kLargestLong) n = n * 10 + (text[i].GetValue() - '0');
  }
  if (negative) n = -n;
  if (n > kLargestLong) return static_cast<int32_t>(kLargestLong);
  // The negative limit is one further from zero than the positive one, so -2147483648 is kept
  // exactly and only lower numbers are cut.
  if (n < -int64_t{kLargestLong} - 1) return static_cast<int32_t>(-int64_t{kLargestLong} - 1);
  return static_cast<int32_t>(n);
}

}  // namespace

// --- Group keywords and ids --------------------------------------------------------

uint32_t InverterParameterTemplates::FindGroupByName(const wxString& keyword) {
  // The comparison ignores case, so "MMI" and "mmi" both give 14. Both keywords of group 2 lead to
  // the same number, and with it to the same objects.
  for (const GroupKeyword& entry : kGroupKeywords) {
    if (keyword.IsSameAs(entry.keyword, false)) return entry.group;
  }
  return 0;
}

wxString InverterParameterTemplates::GetGroupKeyword(uint32_t group) {
  for (const GroupKeyword& entry : kGroupKeywords) {
    if (entry.group == group) return entry.keyword;
  }
  return wxString::Format(wxS("#%u"), group);
}

wxString InverterParameterTemplates::GetGroupKeywordOfId(uint32_t id) {
  return GetGroupKeyword(SPF::GetIdGroup(id));
}

uint32_t InverterParameterTemplates::MakeId(const wxString& keyword, uint16_t index,
                                            DeviceType family) {
  const uint32_t group = FindGroupByName(keyword);
  if (group == 0) return 0;
  switch (family) {
    case kZelmor:
      // The index limits of this family are left to SPF::MakeId, which gives 0 for a refused
      // index.
      return SPF::MakeId(group, index);
    case kQuendal:
      if (group == SPF::kGroupParameter) {
        // The shift binds tighter than the "or", and both tighter than the condition, so the
        // choice is between the whole id and 0. Index 100 gives 0x20064; index 4000 gives 0.
        return index <= kQuendalMaxParameterIndex ? SPF::kGroupParameter << 16 | index : 0;
      }
      // The other groups take the full 16-bit index, which cannot reach into the group half of the
      // id.
      return group << 16 | index;
  }
  // Reached only with a value outside the enumeration, since both families return above.
  SPF::ShowDefaultCaseError(wxString::Format(wxS("%d"), static_cast<int>(family)),
                            wxS("inverterparametertemplates.cpp"), __LINE__);
  return 0;
}

wxString InverterParameterTemplates::FormatIdLabel(uint32_t id) {
  const uint32_t index = SPF::GetIdIndex(id);
  wxString number = wxString::Format(wxS("%u"), index);
  // Up to 9 the decimal and hexadecimal forms are the same, so the second is left out. Index 12
  // becomes "12 (000CH)".
  if (index > 9) number += wxString::Format(wxS(" (%04XH)"), index);
  return IdLabelText.Format(GetGroupKeywordOfId(id), number);
}

// The search is linear, and a replaced entry keeps its place, so the list stays in the order in
// which the keys first appeared.
void InverterParameterTemplates::SetText(uint32_t key, const wxString& text, GroupTextList& list) {
  for (GroupText& entry : list) {
    if (entry.key == key) {
      entry.text = text;
      return;
    }
  }
  list.push_back({key, text});
}

// --- Description tables ------------------------------------------------------------

bool InverterParameterTemplates::HasField(const wxArrayString& fields, size_t i) {
  return i < fields.size() && !fields[i].empty();
}

wxString InverterParameterTemplates::GetFieldOr(const wxArrayString& fields, size_t i,
                                                const wxString& defaultText) {
  return HasField(fields, i) ? fields[i] : defaultText;
}

void InverterParameterTemplates::ReadVersionFields(const wxArrayString& fields,
                                                   wxArrayString& messages, size_t line,
                                                   size_t majorColumn, size_t minorColumn,
                                                   uint32_t minorDefault, uint32_t id,
                                                   const wxString& key,
                                                   qvx::ParameterObjectVector& vector) {
  const bool hasMajor = HasField(fields, majorColumn);
  const bool hasMinor = HasField(fields, minorColumn);
  // A row without version fields has no bound on this side; the key is not set and nothing is
  // reported.
  if (!hasMajor && !hasMinor) return;
  const wxString lineText = wxString::Format(wxS("%zu"), line);
  if (!hasMajor) {
    messages.Add(qvx::langtext::ErrorFileFormat.Format(lineText));
    return;
  }
  const uint32_t major = qvx::ParseULong(fields[majorColumn], 0xFFFFFFFF, nullptr);
  const uint32_t minor =
      hasMinor ? qvx::ParseULong(fields[minorColumn], minorDefault, nullptr) : minorDefault;
  const uint32_t version = SPF::MakeVersion(major, minor);
  // Tested before the assignment, so a refused pair leaves the key as it was. A major of 3 with an
  // empty minor and a default of 0 gives 0x30000.
  if (version == SPF::kInvalidVersion) {
    messages.Add(qvx::langtext::ErrorFileFormat.Format(lineText));
    return;
  }
  Assign(vector, id, key, qv::TypedValue(version));
}

// Faults are handled at two levels. A row without a usable index, label or id is dropped before an
// object is created, while a bad number or version in an optional field costs just that property
// and the rest of the row still applies.
bool InverterParameterTemplates::LoadValueInfo(wxWindow* parent, DeviceType family,
                                               qvx::ParameterObjectVector& vector,
                                               const wxString& fileName) {
  DescriptionTableReader table(qvx::GetAppServices().GetResourcePath(fileName));
  if (!table.Open(parent)) return false;
  while (table.NextRow()) {
    const wxArrayString& fields = table.Fields();
    uint16_t index = 0;
    if (!table.HasFields(2) || !table.ReadIndex(kValueInfoIndex, index)) continue;
    if (!HasField(fields, kValueInfoLabel)) {
      table.Report(qvx::langtext::ErrorFields);
      continue;
    }
    const wxString& keyword = fields[kValueInfoKeyword];
    const uint32_t id = MakeId(keyword, index, family);
    if (id == 0) {
      // MakeId returns 0 for two reasons, and the second look-up tells them apart. For kQuendal,
      // "parameter" with 4000 is reported as a wrong index, a keyword missing from the group table
      // as an unknown key.
      if (FindGroupByName(keyword) == 0) {
        table.Report(qvx::langtext::ErrorFileUnknownKey, keyword);
      } else {
        table.Report(qvx::langtext::ErrorFileIndex, wxString::Format(wxS("%u"), index));
      }
      continue;
    }
    // A repeated row updates the object it described before.
    vector.CreateObject(id, nullptr);
    // Stored under its own key, apart from the kLabel that the device-text tables write, so the
    // default text and the language text exist side by side.
    Assign(vector, id, qvx::pkey::kIptvDefaultLabel, Text(fields[kValueInfoLabel]));
    if (keyword == wxS("nodatasets")) {
      // The id is the same as that of a "parameter" row with this index, so the mark lands on the
      // parameter itself. The row ends here: read level, unit and version range come from the
      // "parameter" row.
      Assign(vector, id, qvx::pkey::kNoDataSet, qv::TypedValue(true));
      continue;
    }
    Assign(vector, id, qvx::pkey::kPwlRd, qv::TypedValue(kValueInfoReadLevel));
    if (HasField(fields, kValueInfoUnit)) {
      Assign(vector, id, qvx::pkey::kUnit, Text(fields[kValueInfoUnit]));
    }
    // Both fields follow the same rule: digits only, at most 2147483647, stored as int32_t. The
    // pairs hold pointers to the keys, which avoids copying the key strings.
    for (const auto& [column, key] : {std::make_pair(kValueInfoPrec, &qvx::pkey::kPrec),
                                      std::make_pair(kValueInfoGroupIndex, &qvx::pkey::kGroupIndex)}) {
      if (!HasField(fields, column)) continue;
      uint32_t number = 0;
      if (DescriptionTableReader::ParseDigits(fields[column], kLargestLong, number)) {
        Assign(vector, id, *key, qv::TypedValue(static_cast<int32_t>(number)));
      } else {
        table.Report(qvx::langtext::ErrorFileFormat);
      }
    }
    // An empty minor counts as 0 for the lower bound, so the range starts with the first version
    // of that major.
    ReadVersionFields(fields, table.Messages(), table.GetLine(), kValueInfoMinMajor,
                      kValueInfoMinMinor, 0, id, qvx::pkey::kMinVersionNumber, vector);
    ReadVersionFields(fields, table.Messages(), table.GetLine(), kValueInfoMaxMajor,
                      kValueInfoMaxMinor, 0xFFFFFFFF, id, qvx::pkey::kMaxVersionNumber, vector);
  }
  table.ShowMessages(parent);
  return true;
}

bool InverterParameterTemplates::LoadActualValues(wxWindow* parent,
                                                  qvx::ParameterObjectVector& vector) {
  const qvx::AppServices& app = qvx::GetAppServices();
  // Checked before the file is looked for, so at lower levels the table has no effect and causes
  // no message.
  if (app.GetAccessLevel() < kActualValuesAccessLevel) return false;
  DescriptionTableReader table(app.GetDeveloperDir(kActualValuesTable));
  if (!table.Open(parent, false)) return false;
  while (table.NextRow()) {
    const wxArrayString& fields = table.Fields();
    uint16_t index = 0;
    // This table has no keyword column: the index stands first, followed by label, unit and
    // precision, and the group is fixed. All four fields must be present.
    if (!table.HasFields(4) || !table.ReadIndex(0, index)) continue;
    const uint32_t id = SPF::MakeId(kActualValueGroup, index);
    // The developer's entry holds for every device version.
    if (vector.HasObject(id)) {
      // CreateObject below keeps the properties of an existing object, so a version range from the
      // value-info table would remain in force without these two calls.
      vector.RemoveProperty(id, qvx::pkey::kMaxVersionNumber);
      vector.RemoveProperty(id, qvx::pkey::kMinVersionNumber);
    }
    vector.CreateObject(id, nullptr);
    Assign(vector, id, qvx::pkey::kLabel, Text(fields[1]));
    Assign(vector, id, qvx::pkey::kUnit, Text(fields[2]));
    // A field without a leading number gives a precision of -1.
    Assign(vector, id, qvx::pkey::kPrec, qv::TypedValue(LeadingNumber(fields[3])));
    const uint64_t groupIndex = kActualValuesGroupIndexBase + uint64_t{table.GetLine()};
    Assign(vector, id, qvx::pkey::kGroupIndex,
           qv::TypedValue(static_cast<uint32_t>(std::min<uint64_t>(groupIndex, 0xFFFFFFFF))));
    Assign(vector, id, qvx::pkey::kPwlRd, qv::TypedValue(kActualValuesReadLevel));
  }
  table.ShowMessages(parent);
  return true;
}
