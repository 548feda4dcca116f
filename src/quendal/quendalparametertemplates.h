#pragma once
// QuendalParameterTemplates: the parameter descriptions of the second
// family's kind-2 drives, which number their parameters without menus
// (P-10, actual values P00-05). Loaded once per process, on first use, from
// "devicetexts2.csv" and "customdevicetexts2.csv" in the language of the UI
// texts, apart from the kind-1 data; then completed by rules that give every
// parameter its number text, group, sort key and access levels. The id
// rules are QuendalEParameterTemplates' (quendaleparametertemplates.h).
// Main thread only.

#include <cstdint>

#include <wx/string.h>

#include "model/inverterparametertemplates.h"

class QuendalParameterTemplates : public InverterParameterTemplates {
 public:
  static const wxString kDeviceTextTable;        // "devicetexts2.csv"
  static const wxString kCustomDeviceTextTable;  // "customdevicetexts2.csv"

  // Loads unless loaded; loading messages go to the parent (may be null).
  explicit QuendalParameterTemplates(wxWindow* parent = nullptr);

  static bool Load(wxWindow* parent);
  static void ResetLoaded();

  wxString GetGroupName(uint32_t key) override;
  void ApplyDeviceTexts(wxWindow* parent, const wxString& path, qvx::ParameterObjectVector& vector) override;
  bool Reload(wxWindow* parent) override;
  qvx::ParameterObjectVector& GetTemplateVector() override;
  wxString GetStateText(uint32_t index) override;
  // Group 6, and groups 7 and 36 with a "group_index", in template order,
  // each once.
  void CollectActualValueIds(qvx::ParameterIdList& ids, uint32_t version) override;
  void CollectSimulationValueIds(qvx::ParameterIdList& ids, uint32_t version) override;
  wxString GetErrorText(uint32_t number) override;

  // Number texts ("P-%02d", "P00-%02d", "[set]"), groups by number (0-14,
  // 15-50, 51 and above), sort keys and levels, and the fixed settings.
  static void CompleteTemplates(qvx::ParameterObjectVector& templates);

 private:
  struct NoLoad {};
  explicit QuendalParameterTemplates(NoLoad) {}
};
