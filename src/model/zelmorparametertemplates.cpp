/*
 * Builds one process-wide set of parameter templates with the error, state and group texts, and
 * answers look-ups from it. Load fills the set in a fixed order: value descriptions, actual
 * values, device texts, process-data types, and last the settings written out in code. The order
 * matters, because later steps add to objects that earlier ones made. Error texts, state texts and
 * the template vector are loaded on first use; Invalidate clears only the loaded flag, and the
 * next Load rebuilds the set.
 */
#include "model/zelmorparametertemplates.h"

#include <map>
#include <vector>

#include "linktypes/spfparameterids.h"
#include "model/descriptiontable.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/values/qvxvaluetable.h"

const qvx::ResTextError UnknownErrorText(wxS("Application"), wxS("E8001"),
                                         wxS("E8001 Unknown error $1"));
const qvx::ResTextError DeviceTextErrorsText(wxS("Application"), wxS("E8002"),
                                             wxS("E8002 Errors in file '$1'."));
const qvx::ResTextError ItemMissingText(wxS("Application"), wxS("E8003"),
                                        wxS("E8003 Item missing : $1"));
const qvx::ResTextError LabelMissingText(wxS("Application"), wxS("E8004"),
                                         wxS("E8004 Label missing: $1"));

const wxString ZelmorParameterTemplates::kValueInfoTable = wxS("valueinfo.csv");
const wxString ZelmorParameterTemplates::kDeviceTextTable = wxS("devicetexts.csv");
const wxString ZelmorParameterTemplates::kCustomDeviceTextTable = wxS("customdevicetexts.csv");
const wxString ZelmorParameterTemplates::kEtherCatDataTypesTable = wxS("EtherCatDataTypes.csv");

namespace {

// The process-wide data of the main family, built and read on the main
// thread only. Never destroyed: documents may still copy from it while the
// program ends.
struct TemplateData {
  // True from the start of Load, not from its end, so code that runs during loading already sees
  // it set.
  bool loaded = false;
  qvx::ParameterObjectVector vector;
  InverterParameterTemplates::TextList errorTexts;
  InverterParameterTemplates::TextList stateTexts;
  InverterParameterTemplates::GroupTextList groupTexts;
};

TemplateData& Data() {
  static TemplateData* data = new TemplateData;
  return *data;
}

// Errors whose text only higher access levels may read; below it the text
// of error 5 stands in.
constexpr uint32_t kStandInError = 5;
constexpr uint32_t kOemErrors[] = {5, 37};
constexpr uint32_t kApplicationErrors[] = {8, 30, 55, 62};
// The lowest access level that sees the real text: error 37 needs level 3, error 30 needs level 4.
constexpr int kOemLevel = 3;
constexpr int kApplicationLevel = 4;

// The groups whose fixed ids must exist after the device texts, and the
// actual-value groups that, with them, must be labelled.
const std::vector<uint32_t> kCheckedGroups = {21, 3, 4, 5, 8, 9, 10, 12, 13, 24, 25, 28};
constexpr uint32_t kLabelledGroups[] = {6, 7, 36, 20};

// The process-data parameters and the direction of their data types.
constexpr uint32_t kProcessDataInFirst = 0x20086;
// Both ends of a range are included: four ids in, 0x20086 to 0x20089, and eight out, 0x20070 to
// 0x20077.
constexpr uint32_t kProcessDataInLast = 0x20089;
constexpr uint32_t kProcessDataOutFirst = 0x20070;
constexpr uint32_t kProcessDataOutLast = 0x20077;

// Keys matched against the first field of a data type row, ignoring case. They are file content,
// not display text, so translating them would break the match.
const wxString kProcessDataIn = wxS("Prozessda In");
const wxString kProcessDataOut = wxS("Prozessda Out");

bool Contains(const uint32_t* first, const uint32_t* last, uint32_t value) {
  for (; first != last; ++first) {
    if (*first == value) return true;
  }
  return false;
}

template <size_t N>
bool Contains(const uint32_t (&values)[N], uint32_t value) {
  return Contains(values, values + N, value);
}

qv::TypedValue Text(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

// One property of a built-in template.
struct Setting {
  // Points at the key without copying it, so the key must outlive the setting.
  const wxString* key;
  qv::TypedValue value;
  int mode;
};

}  // namespace

ZelmorParameterTemplates::ZelmorParameterTemplates(wxWindow* parent) { Load(parent); }

bool ZelmorParameterTemplates::IsLoaded() { return Data().loaded; }

void ZelmorParameterTemplates::Invalidate() { Data().loaded = false; }

// A nested call during loading returns true at once and works with what has been filled so far.
// The result is true on every path, so it does not tell whether the tables could be read.
bool ZelmorParameterTemplates::Load(wxWindow* parent) {
  TemplateData& data = Data();
  if (data.loaded) return true;
  // Set first: the steps below create objects whose vectors ask for the
  // templates again.
  data.loaded = true;
  data.vector.Clear();
  data.groupTexts.clear();
  LoadValueInfo(parent, kZelmor, data.vector, kValueInfoTable);
  LoadActualValues(parent, data.vector);
  ZelmorParameterTemplates hook{NoLoad{}};
  hook.LoadDeviceTexts(parent, data.vector, kZelmor, data.errorTexts, data.stateTexts,
                       kDeviceTextTable, kCustomDeviceTextTable, data.groupTexts, false,
                       qvx::ResText::GetDefaultLanguageId());
  BuildProcessDataTemplates(parent);
  // Must follow the device texts: its add-or-keep labels fill in only where those texts gave none.
  BuildBuiltInTemplates();
  return true;
}

bool ZelmorParameterTemplates::Reload(wxWindow* parent) {
  Invalidate();
  return Load(parent);
}

// Works on the caller's vector, but the error, state and group texts go into the shared lists, so
// later look-ups by any caller see the new ones.
bool ZelmorParameterTemplates::ReloadTexts(wxWindow* parent, qvx::ParameterObjectVector& vector,
                                           const wxString& languageId) {
  TemplateData& data = Data();
  return LoadDeviceTexts(parent, vector, kZelmor, data.errorTexts, data.stateTexts,
                         kDeviceTextTable, kCustomDeviceTextTable, data.groupTexts, true,
                         languageId);
}

// Refers to the shared vector itself. Reload clears and refills it, so do not keep object pointers
// from it across one.
qvx::ParameterObjectVector& ZelmorParameterTemplates::GetTemplateVector() {
  Load(nullptr);
  return Data().vector;
}

// Does not trigger loading: before Load, or for an unknown key, the result is empty. If a key is
// listed twice, the first entry counts.
wxString ZelmorParameterTemplates::GetGroupName(uint32_t key) {
  for (const GroupText& entry : Data().groupTexts) {
    if (entry.key == key) return entry.text;
  }
  return wxString();
}

wxString ZelmorParameterTemplates::GetErrorText(uint32_t number) {
  Load(nullptr);
  const TextList& texts = Data().errorTexts;
  if (number == 0 || number >= texts.size()) {
    return UnknownErrorText.Format(wxString::Format(wxS("%u"), number));
  }
  const int level = qvx::GetAppServices().GetAccessLevel();
  // The level is asked for at each call, so a change takes effect without a reload. At level 3
  // error 30 gives the text of error 5, at level 4 its own. Index 5 exists here, because every
  // restricted number is at least 5 and has passed the size check above.
  if ((Contains(kOemErrors, number) && level < kOemLevel) ||
      (Contains(kApplicationErrors, number) && level < kApplicationLevel)) {
    return texts[kStandInError];
  }
  return texts[number];
}

// Index 0 is a valid state, unlike error number 0. An index past the end gives the unknown-error
// text with that index in it.
wxString ZelmorParameterTemplates::GetStateText(uint32_t index) {
  Load(nullptr);
  const TextList& texts = Data().stateTexts;
  if (index < texts.size()) return texts[index];
  return UnknownErrorText.Format(wxString::Format(wxS("%u"), index));
}

void ZelmorParameterTemplates::CollectActualValueIds(qvx::ParameterIdList& ids, uint32_t version) {
  const ZelmorActualValuesFilter filter(version);
  GetTemplateVector().CollectIds(ids, &filter);
}

void ZelmorParameterTemplates::CollectSimulationValueIds(qvx::ParameterIdList& ids,
                                                         uint32_t version) {
  const ZelmorSimulationValuesFilter filter(version);
  GetTemplateVector().CollectIds(ids, &filter);
}

void ZelmorParameterTemplates::CollectIdsOfGroups(qvx::ParameterIdList& ids, uint32_t group) {
  const ZelmorSPFGroupFilter filter(group);
  GetTemplateVector().CollectIds(ids, &filter);
}

wxString ZelmorParameterTemplates::GetEtherCatDataTypesFile() {
  return qvx::GetAppServices().GetResourcePath(kEtherCatDataTypesTable);
}

wxArrayString ZelmorParameterTemplates::GetDeviceTextsFile() {
  return qvx::ResText::ListLanguages(kDeviceTextTable);
}

// Checks the vector once the device texts are in and settles the label of each checked object.
// Problems do not stop the work; they are collected and shown in one message at the end.
void ZelmorParameterTemplates::ApplyDeviceTexts(wxWindow* parent, const wxString& path,
                                                qvx::ParameterObjectVector& vector) {
  wxArrayString messages;
  SPF::IdList required;
  SPF::AddGroupsIds(kCheckedGroups, required);
  for (uint32_t id : required) {
    if (!vector.HasObject(id)) messages.Add(ItemMissingText.Format(FormatIdLabel(id)));
  }
  for (size_t i = 0; i < vector.GetObjectCount(); ++i) {
    qvx::ParameterObject* object = vector.GetObjectAt(i);
    const uint32_t group = object->GetGroup();
    // The label check covers both group lists, while the presence check above covers only
    // kCheckedGroups.
    bool checked = Contains(kLabelledGroups, group);
    for (uint32_t g : kCheckedGroups) checked = checked || g == group;
    if (!checked) continue;
    // A label from the texts makes the default one superfluous, so the default is dropped. Without
    // a label the gap is reported and the default takes over the label key.
    if (object->HasProperty(qvx::pkey::kLabel)) {
      object->RemoveProperty(qvx::pkey::kIptvDefaultLabel);
    } else {
      messages.Add(LabelMissingText.Format(FormatIdLabel(object->GetId())));
      object->RenameProperty(qvx::pkey::kIptvDefaultLabel, qvx::pkey::kLabel);
    }
  }
  if (!messages.empty()) {
    qvx::ShowErrorMessage(parent, DeviceTextErrorsText.Format(path), &messages, qvx::kMsgErrorBox);
  }
}

// False only when the table cannot be opened. A row with fewer than three fields is passed over,
// and one with an unknown direction or a bad number is reported and skipped, so the remaining rows
// still count.
bool ZelmorParameterTemplates::ReadEtherCatDataTypes(wxWindow* parent, qvx::ValueTable& input,
                                                     qvx::ValueTable& output) {
  DescriptionTableReader table(GetEtherCatDataTypesFile());
  if (!table.Open(parent)) return false;
  while (table.NextRow()) {
    if (!table.HasFields(3)) continue;
    const wxString& direction = table.Field(0);
    qvx::ValueTable* target = nullptr;
    if (direction.IsSameAs(kProcessDataIn, false)) {
      target = &input;
    } else if (direction.IsSameAs(kProcessDataOut, false)) {
      target = &output;
    } else {
      table.Report(qvx::langtext::ErrorFileUnknownKey, direction);
      continue;
    }
    uint32_t value = 0;
    // The limit is the largest int32_t, so the cast below cannot make a value negative.
    if (!DescriptionTableReader::ParseDigits(table.Field(1), 0x7FFFFFFF, value)) {
      table.Report(qvx::langtext::ErrorFileFormat);
      continue;
    }
    // A value given twice keeps its first label, the one a look-up in a
    // table holding both would find.
    target->AddUnique(static_cast<int32_t>(value), table.Field(2));
  }
  table.ShowMessages(parent);
  return true;
}

void ZelmorParameterTemplates::BuildProcessDataTemplates(wxWindow* parent) {
  qvx::ValueTable input;
  qvx::ValueTable output;
  // Without the table the templates stay as they are, rather than being given empty type lists.
  if (!ReadEtherCatDataTypes(parent, input, output)) return;
  qvx::ParameterObjectVector& vector = Data().vector;
  const auto apply = [&vector](uint32_t first, uint32_t last, const qvx::ValueTable& types) {
    const qv::TypedValue text = Text(types.ToString());
    for (uint32_t id = first; id <= last; ++id) {
      vector.SetProperty(id, qvx::pkey::kEthercatDataTypes, text, qvx::kSetAssign, nullptr);
    }
  };
  apply(kProcessDataInFirst, kProcessDataInLast, input);
  apply(kProcessDataOutFirst, kProcessDataOutLast, output);
}

// Works in two passes. Settings are first gathered by id; then the loop at the end walks the order
// list, creates each object and applies its settings in the order they were added. Settings for an
// id that is not in the order list are not applied, so a new template needs an entry in both.
void ZelmorParameterTemplates::BuildBuiltInTemplates() {
  namespace pkey = qvx::pkey;
  std::map<uint32_t, std::vector<Setting>> settings;
  // Stores the address of the key, so pass one of the pkey constants; a temporary string would be
  // gone before the last loop reads it.
  const auto set = [&settings](uint32_t id, const wxString& key, const qv::TypedValue& value) {
    settings[id].push_back({&key, value, qvx::kSetAssign});
  };
  // Labels from the device texts win.
  const auto label = [&settings](uint32_t id, const wxString& text) {
    settings[id].push_back({&pkey::kLabel, Text(text), qvx::kSetAddOrKeep});
  };
  const qv::TypedValue level2(int32_t{2});
  const auto readWrite2 = [&](uint32_t id) {
    set(id, pkey::kPwlRd, level2);
    set(id, pkey::kPwlWr, level2);
  };

  // The root mean square of lookup-table values 8 and 18.
  const wxString formula = wxString::Format(
      wxS("pushvar #%08x | sqr | pushvar #%08x | sqr | + | push 2 | / | sqrt | popvar #%08x"),
      0x190008u, 0x190012u, 0x192710u);
  set(0x192710, pkey::kPrec, qv::TypedValue(int32_t{2}));
  set(0x192710, pkey::kUnit, Text(wxS("A")));
  // The formula set next is in postfix form: with inputs 3 and 4 it computes 9 + 16 = 25, halves
  // it to 12.5 and stores the root, about 3.54, under 0x192710.
  readWrite2(0x192710);
  set(0x192710, pkey::kFormula, Text(formula));
  for (uint32_t id : {0x700B9u, 0x70098u}) {
    set(id, pkey::kDisplayIntAsHex, qv::TypedValue(true));
    set(id, pkey::kPrec, qv::TypedValue(int32_t{4}));
    set(id, pkey::kPwlRd, level2);
  }
  for (uint32_t id : {0x700C1u, 0x1D0001u}) {
    set(id, pkey::kPwlRd, level2);
    set(id, pkey::kValueTableGenerateTemplate, Text(wxS("$")));
  }
  set(0x30009, pkey::kDisplayIntAsHex, qv::TypedValue(true));
  set(0x30009, pkey::kPrec, qv::TypedValue(int32_t{1}));
  set(0x700C2, pkey::kPwlRd, level2);
  set(0x700C2, pkey::kGroupIndex, qv::TypedValue(int32_t{27}));
  readWrite2(0x2200D5);
  readWrite2(0x2200D6);
  set(0x40007, pkey::kPwlRd, level2);
  set(0x40007, pkey::kUnit, Text(wxS("W")));
  set(0x20173, pkey::kPrec, qv::TypedValue(int32_t{2}));

  // Control ids in call order. They are added to the order list further down, so a control needs
  // no separate entry there.
  std::vector<uint32_t> controls;
  // Gives read and write level 2. An empty text adds no label, which leaves it to a separate label
  // call, as for 0xD0015 below.
  const auto control = [&](uint32_t id, const wxString& text) {
    controls.push_back(id);
    readWrite2(id);
    if (!text.empty()) label(id, text);
  };
  // Ids count up from the first one while labels start at 1: k = 5 gives 0xD0010 and "Setze
  // Digitaleingang 6". The next three loops work the same way.
  for (uint32_t k = 0; k < 6; ++k) control(0xD000B + k, wxString::Format(wxS("Setze Digitaleingang %u"), k + 1));
  for (uint32_t k = 0; k < 3; ++k) control(0xD001F + k, wxString::Format(wxS("Setze Digitalausgang %u"), k + 1));
  for (uint32_t k = 0; k < 2; ++k) control(0xD0029 + k, wxString::Format(wxS("Setze Relais %u"), k + 1));
  for (uint32_t k = 0; k < 3; ++k) control(0xD0001 + k, wxString::Format(wxS("Setze Analogeingang %u"), k + 1));
  control(0xD0015, wxString());
  set(0xD0015, pkey::kLimitLo, qv::TypedValue(0.0));
  set(0xD0015, pkey::kLimitHi, qv::TypedValue(10.0));
  label(0xD0015, wxS("Setze Analogausgang 1"));
  control(0xD005B, wxString());
  set(0xD005B, pkey::kSpcIsStarted, qv::TypedValue(false));
  set(0xD005B, pkey::kPermitZero, qv::TypedValue(true));
  set(0xD005B, pkey::kMinValueNeg, qv::TypedValue(0.0));
  set(0xD005B, pkey::kMinValuePos, qv::TypedValue(0.0));
  label(0xD005B, wxS("Fernsteuerung"));
  control(0xD005D, wxString());
  set(0xD005D, pkey::kPermitZero, qv::TypedValue(true));
  set(0xD005D, pkey::kMinValueNeg, qv::TypedValue(0.0));
  set(0xD005D, pkey::kMinValuePos, qv::TypedValue(0.0));
  label(0xD005D, wxS("Sollwert"));
  control(0xD005E, wxS("Freigabe"));
  // Added directly instead of through control, so no read or write level is set for it here.
  controls.push_back(0xD005C);
  set(0xD005C, pkey::kBitmapFile,
      Text(qvx::GetAppServices().GetResourcePath(wxS("controlstop.png"))));
  label(0xD005C, wxS("Manuelle Steuerung Aus"));
  set(0x160001, pkey::kLabel, Text(wxS("Profinet Name")));
  set(0x160001, pkey::kZelmorId, Text(wxString()));
  // The station name is writable at the level the program starts at; the
  // drive's own flag ("FeatureWriteProfiNetName") decides whether it takes it.
  set(0x160001, pkey::kPwlWr, qv::TypedValue(2));

  // Templates that carry only their read level.
  const auto readLevel = [&](int32_t level, uint32_t group, std::initializer_list<uint32_t> indexes) {
    // Touches the read level only; a write level that the tables gave stays as it is.
    for (uint32_t index : indexes) set(SPF::MakeId(group, index), pkey::kPwlRd, qv::TypedValue(level));
  };
  readLevel(2, 20, {209});
  readLevel(2, 7, {169, 165});
  readLevel(2, 6, {228, 229, 150, 151, 78, 104, 73, 96, 74, 75, 158, 101, 100, 138,
                   139, 184, 170, 171, 172, 166, 167, 168, 198, 144, 145, 235, 77, 97});
  readLevel(2, 34, {215, 216});
  readLevel(2, 30, {19, 20, 21});
  readLevel(2, 4, {1, 2, 3, 4, 5, 6});
  readLevel(2, 5, {1, 5, 6, 10, 11, 12});
  readLevel(2, 12, {1, 2, 3});
  readLevel(2, 36, {107});
  readLevel(3, 7, {176, 177, 178});
  readLevel(3, 6, {76, 102, 106});
  readLevel(4, 5, {2, 3, 4, 8, 9});
  readLevel(4, 6, {98, 107});
  readLevel(5, 5, {7});

  // The order in which missing templates are appended.
  std::vector<uint32_t> order = {0x192710, 0x700B9, 0x70098, 0x700C1, 0x1D0001, 0x1400D1,
                                 0x30009,  0x700C2, 0x700A9, 0x700A5, 0x700B0, 0x700B1, 0x700B2};
  // The position in this list decides where a new object lands in the vector, and walks by index
  // follow that order. Objects the tables already created keep their place.
  for (uint32_t index : {228, 229, 150, 151, 78, 104, 73, 96, 74, 75, 158, 101, 100, 138,
                         139, 184, 170, 171, 172, 166, 167, 168, 198, 144, 145, 235}) {
    order.push_back(SPF::MakeId(6, index));
  }
  for (uint32_t index = 213; index <= 216; ++index) order.push_back(SPF::MakeId(34, index));
  for (uint32_t index = 19; index <= 21; ++index) order.push_back(SPF::MakeId(30, index));
  for (uint32_t index = 1; index <= 7; ++index) order.push_back(SPF::MakeId(4, index));
  // Deliberately kept out of numeric order, with index 11 following only after group 12: sorting
  // these would move newly created objects in the vector.
  for (uint32_t index : {1, 2, 4, 5, 10, 6, 12, 7, 8, 9, 3}) order.push_back(SPF::MakeId(5, index));
  for (uint32_t index : {2, 1, 3}) order.push_back(SPF::MakeId(12, index));
  order.push_back(SPF::MakeId(5, 11));
  for (uint32_t index : {76, 77, 98, 97, 102, 106, 107}) order.push_back(SPF::MakeId(6, index));
  order.push_back(SPF::MakeId(36, 107));
  order.push_back(SPF::MakeId(2, 371));
  order.insert(order.end(), controls.begin(), controls.end());
  order.push_back(0x160001);

  qvx::ParameterObjectVector& vector = Data().vector;
  // An object that already exists is filled further, not replaced. Assigned settings overwrite the
  // value of their key, while an add-or-keep label leaves an existing one alone.
  for (uint32_t id : order) {
    vector.CreateObject(id, nullptr);
    // The look-up by id yields an empty list for an id without settings, so such an entry would
    // still get its bare object.
    for (const Setting& setting : settings[id]) {
      vector.SetProperty(id, *setting.key, setting.value, setting.mode, nullptr);
    }
  }
}
