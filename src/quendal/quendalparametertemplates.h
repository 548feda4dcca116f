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

#include "quendal/quendaltemplatestore.h"

class QuendalParameterTemplates : public QuendalTemplatesOf<QuendalParameterTemplates> {
 public:
  static const wxString kDeviceTextTable;        // "devicetexts2.csv"
  static const wxString kCustomDeviceTextTable;  // "customdevicetexts2.csv"

  // Loads unless loaded; loading messages go to the parent (may be null).
  explicit QuendalParameterTemplates(wxWindow* parent = nullptr);

  // Group 6, and groups 7 and 36 with a "group_index", in template order,
  // each once.
  void CollectActualValueIds(qvx::ParameterIdList& ids, uint32_t version) override;

  // Number texts ("P-%02d", "P00-%02d", "[set]"), groups by number (0-14,
  // 15-50, 51 and above), sort keys and levels, and the fixed settings.
  static void CompleteTemplates(qvx::ParameterObjectVector& templates);

 private:
  friend class QuendalTemplatesOf<QuendalParameterTemplates>;
  explicit QuendalParameterTemplates(NoLoad) {}
};
