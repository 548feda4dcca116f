/*
 * Turns the device text tables into complete parameter descriptions and answers text lookups on
 * them. QuendalTemplateStore::Load reads the tables once, pads the text lists, applies the common
 * settings and then calls the completion function it was given. For this class that work is done
 * by CompleteTemplates, which sends each template by its group to a rule deriving number text,
 * sort key and access levels from the id. The fixed settings of single ids follow after that pass.
 */
#include "quendal/quendaleparametertemplates.h"

#include "quendal/quendaltemplatestore.h"

#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "model/zelmorparametertemplates.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxrestext.h"

namespace pk = qvx::pkey;

namespace {

qv::TypedValue Text(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

void Set(qvx::ParameterObjectVector& templates, uint32_t id, const wxString& key, const qv::TypedValue& value) {
  templates.SetProperty(id, key, value, qvx::kSetAssign, nullptr);
}

void SetWhenMissing(qvx::ParameterObjectVector& templates, uint32_t id, const wxString& key,
                    const qv::TypedValue& value) {
  templates.SetProperty(id, key, value, qvx::kSetAddOrKeep, nullptr);
}

// A negative second drops that argument, so the format must then hold one placeholder only. The
// set is shown only above 0: menu 1, number 10 gives "P1-10" for set 0 and "P1-10[2]" for set 2.
wxString NumberText(const wxString& format, int32_t first, int32_t second, int32_t set) {
  wxString text = second < 0 ? wxString::Format(format, first) : wxString::Format(format, first, second);
  if (set > 0) text += wxString::Format(wxS("[%d]"), set);
  return text;
}

}  // namespace

const wxString QuendalEParameterTemplates::kDeviceTextTable = wxS("devicetexts3.csv");
const wxString QuendalEParameterTemplates::kCustomDeviceTextTable = wxS("customdevicetexts3.csv");

QuendalEParameterTemplates::QuendalEParameterTemplates(wxWindow* parent) { Load(parent); }

void QuendalEParameterTemplates::CollectActualValueIds(qvx::ParameterIdList& ids, uint32_t /*version*/) {
  const QuendalActualValuesFilter filter;
  GetTemplateVector().CollectIds(ids, &filter);
}

namespace {

// Id 0x2006E has index 110, so menu 1, number 10, set 0: text "P1-10", sort key 1100. The last
// digit of the key is the set, which keeps the sets of one parameter next to each other. Menus 6,
// 7 and 9 need level 4, the others level 2.
void CompleteParameter(qvx::ParameterObjectVector& templates, uint32_t id, const Quendal::IndexParts& parts) {
  const int level = parts.menu == 6 || parts.menu == 7 || parts.menu == 9 ? 4 : 2;
  Set(templates, id, pk::kGroup, parts.menu);
  Set(templates, id, pk::kGroupIndex, (parts.menu * 100 + parts.number) * 10 + parts.set);
  Set(templates, id, pk::kZelmorId, Text(NumberText(wxS("P%d-%02d"), parts.menu, parts.number, parts.set)));
  Set(templates, id, pk::kPwlRd, level);
  Set(templates, id, pk::kPwlWr, level);
}

// Index 2013 is number 13 of set 2: text "P0-13[2]" and sort key (13 + 50) * 10 + 2 = 632. Only a
// read level is set, 2 up to number 49 and 4 from 50 on.
void CompleteInformation(qvx::ParameterObjectVector& templates, uint32_t id, const Quendal::IndexParts& parts) {
  Set(templates, id, pk::kGroupIndex, (parts.number + 50) * 10 + parts.set);
  Set(templates, id, pk::kZelmorId, Text(NumberText(wxS("P0-%02d"), parts.number, -1, parts.set)));
  Set(templates, id, pk::kPwlRd, parts.number <= 49 ? 2 : 4);
}

}  // namespace

void QuendalEParameterTemplates::CompleteTemplates(qvx::ParameterObjectVector& templates) {
  CompleteTemplatesByGroup(templates, CompleteParameter, CompleteInformation);
  // By their indexes 110 and 608 these are P1-10 and P6-08.
  for (uint32_t id : {0x2006Eu, 0x20260u}) Set(templates, id, pk::kValueTolerable, 0);
  // The indexes are 1051 to 4051 and 1052 to 4052 in steps of 1000, that is numbers 51 and 52 in
  // sets 1 to 4.
  ShowAsHex(templates, {0x6041Bu, 0x60803u, 0x60BEBu, 0x60FD3u, 0x6041Cu, 0x60804u, 0x60BECu, 0x60FD4u});
}

// Runs before the completion by group, which touches only groups 2, 6 and 7. The levels set here
// for other groups therefore stay, and so does the precision of 0x70102, since the group 7 rule
// writes only sort key and read level.
void ApplyQuendalCommonTemplates(qvx::ParameterObjectVector& templates) {
  Set(templates, 0x70102, pk::kPrec, 1);
  for (uint32_t id : {0x50006u, 0x50033u, 0x50034u, 0x50035u, 0x50037u}) Set(templates, id, pk::kPwlRd, 2);
  for (uint32_t id : {0x50032u, 0x50038u, 0x50039u, 0x5003Au, 0x5003Bu, 0x5003Cu}) Set(templates, id, pk::kPwlRd, 4);
  for (uint32_t id = 0x170001; id <= 0x170007; ++id) Set(templates, id, pk::kPwlRd, 4);

  // The manual-control templates: PC setpoint, remote enable, manual control off.
  templates.CreateObject(0xD005D, nullptr);
  Set(templates, 0xD005D, pk::kPwlRd, 2);
  Set(templates, 0xD005D, pk::kPwlWr, 2);
  Set(templates, 0xD005D, pk::kPermitZero, true);
  SetWhenMissing(templates, 0xD005D, pk::kLabel, Text(wxS("Sollwert")));
  templates.CreateObject(0xD005E, nullptr);
  Set(templates, 0xD005E, pk::kPwlRd, 2);
  Set(templates, 0xD005E, pk::kPwlWr, 2);
  SetWhenMissing(templates, 0xD005E, pk::kLabel, Text(wxS("Freigabe")));
  templates.CreateObject(0xD005C, nullptr);
  Set(templates, 0xD005C, pk::kBitmapFile, Text(qvx::GetAppServices().GetResourcePath(wxS("controlstop.png"))));
  SetWhenMissing(templates, 0xD005C, pk::kLabel, Text(wxS("Manuelle Steuerung Aus")));
}

void CompleteTemplatesByGroup(qvx::ParameterObjectVector& templates, CompleteTemplate parameter,
                              CompleteTemplate information) {
  for (size_t position = 0; position < templates.GetObjectCount(); ++position) {
    const uint32_t id = templates.GetIdAt(position);
    const Quendal::IndexParts parts = Quendal::SplitIndex(id);
    switch (id >> 16) {
      case 2:
        parameter(templates, id, parts);
        break;
      case 6:
        information(templates, id, parts);
        break;
      case 7:
        // A drive variable: sorted by its index, read from level 2.
        Set(templates, id, pk::kGroupIndex, static_cast<int>(id & 0xFFFF));
        Set(templates, id, pk::kPwlRd, 2);
        break;
      default:
        break;
    }
  }
}

void ShowAsHex(qvx::ParameterObjectVector& templates, std::initializer_list<uint32_t> ids) {
  for (uint32_t id : ids) {
    Set(templates, id, pk::kDisplayIntAsHex, true);
    Set(templates, id, pk::kPrec, 4);
  }
}

// ---- The shared store --------------------------------------------------------------------

namespace {
// Load resizes to these counts, which also cuts longer lists. Error number 79 is thus the last one
// looked up in the list, and 80 gets the fallback text.
constexpr size_t kErrorTextCount = 80;
constexpr size_t kStateTextCount = 9;
}  // namespace

bool QuendalTemplateStore::Load(InverterParameterTemplates& loader, wxWindow* parent, const wxString& mainTable,
                                const wxString& customTable, Complete complete) {
  if (loaded) return true;
  // Set before the work, so a call arriving while the tables load returns at once, and a load that
  // found no table is not repeated.
  loaded = true;
  vector.Clear();
  groupTexts.clear();
  loader.LoadDeviceTexts(parent, vector, InverterParameterTemplates::kQuendal, errorTexts, stateTexts, mainTable,
                         customTable, groupTexts, false, qvx::ResText::GetDefaultLanguageId());
  // Without a table the lists keep their size all the same.
  errorTexts.resize(kErrorTextCount, wxS("?"));
  stateTexts.resize(kStateTextCount, wxS("?"));
  ApplyQuendalCommonTemplates(vector);
  complete(vector);
  return true;
}

wxString QuendalTemplateStore::GroupName(uint32_t key) const {
  // With duplicate keys the first entry wins; an unknown key gives an empty string.
  for (const InverterParameterTemplates::GroupText& entry : groupTexts) {
    if (entry.key == key) return entry.text;
  }
  return wxString();
}

wxString QuendalTemplateStore::StateText(uint32_t index) const {
  if (index < stateTexts.size()) return stateTexts[index];
  return UnknownErrorText.Format(wxString::Format(wxS("%u"), index));
}

wxString QuendalTemplateStore::ErrorText(uint32_t number) const {
  if (number < errorTexts.size()) return errorTexts[number];
  return UnknownErrorText.Format(wxString::Format(wxS("%u"), number));
}
