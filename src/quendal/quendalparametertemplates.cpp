/*
 * Fills in the parameter templates of kind-2 drives after loading. CompleteTemplates passes two
 * rules to CompleteTemplatesByGroup, one for parameters and one for actual values, then applies
 * settings for single ids. The rules work on the parts that an id's index splits into.
 */
#include "quendal/quendalparametertemplates.h"

#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendaltemplatestore.h"

namespace pk = qvx::pkey;

namespace {

void Set(qvx::ParameterObjectVector& templates, uint32_t id, const wxString& key, const qv::TypedValue& value) {
  templates.SetProperty(id, key, value, qvx::kSetAssign, nullptr);
}

// The set is appended only above 0: number 30 gives "P-30", and with set 1 "P-30[1]".
qv::TypedValue NumberText(const wchar_t* format, int32_t number, int32_t set) {
  wxString text = wxString::Format(format, number);
  if (set > 0) text += wxString::Format(wxS("[%d]"), set);
  return qv::TypedValue(text.ToStdWstring());
}

}  // namespace

const wxString QuendalParameterTemplates::kDeviceTextTable = wxS("devicetexts2.csv");
const wxString QuendalParameterTemplates::kCustomDeviceTextTable = wxS("customdevicetexts2.csv");

QuendalParameterTemplates::QuendalParameterTemplates(wxWindow* parent) { Load(parent); }

void QuendalParameterTemplates::CollectActualValueIds(qvx::ParameterIdList& ids, uint32_t version) {
  const ZelmorActualValuesFilter filter(version);
  qvx::ParameterIdList found;
  GetTemplateVector().CollectIds(found, &filter);
  for (uint32_t id : found) {
    // Ids the caller already collected are not added twice.
    if (!ids.Contains(id)) ids.Add(id);
  }
}

namespace {

// The menu digit is left out: kind-2 drives have no menus.
void CompleteParameter(qvx::ParameterObjectVector& templates, uint32_t id, const Quendal::IndexParts& parts) {
  if (parts.number <= 14) {
    Set(templates, id, pk::kGroup, 0);
  } else {
    // Only numbers above 14 have their access levels set here; the lower ones keep what they have.
    Set(templates, id, pk::kGroup, parts.number <= 50 ? 1 : 2);
    Set(templates, id, pk::kPwlRd, 3);
    Set(templates, id, pk::kPwlWr, 3);
  }
  // The set takes the units digit, so P-30 sorts at 300 and its set 1 at 301.
  Set(templates, id, pk::kGroupIndex, parts.number * 10 + parts.set);
  Set(templates, id, pk::kZelmorId, NumberText(L"P-%02d", parts.number, parts.set));
}

void CompleteInformation(qvx::ParameterObjectVector& templates, uint32_t id, const Quendal::IndexParts& parts) {
  Set(templates, id, pk::kGroupIndex, (parts.number + 50) * 10 + parts.set);
  Set(templates, id, pk::kZelmorId, NumberText(L"P00-%02d", parts.number, parts.set));
}

}  // namespace

void QuendalParameterTemplates::CompleteTemplates(qvx::ParameterObjectVector& templates) {
  CompleteTemplatesByGroup(templates, CompleteParameter, CompleteInformation);
  Set(templates, 0x2000A, pk::kValueTolerable, 0);
  // These are the four parts that ApplySplitInFour makes of actual values 21 and 22, at index
  // offsets 1000 to 4000.
  ShowAsHex(templates, {0x603FDu, 0x607E5u, 0x60BCDu, 0x60FB5u, 0x603FEu, 0x607E6u, 0x60BCEu, 0x60FB6u});
}
