#pragma once
// The process-wide data of one kind's templates of the second family, and
// the loading and look-ups both template classes share: the device-text
// tables of the kind in the language of the UI texts, the common settings,
// then the kind's own completion rules. QuendalTemplatesOf<Kind> gives a
// template class every override but the actual-value ids over one such
// store. Main thread only.

#include <cstdint>

#include <wx/string.h>

#include "model/inverterparametertemplates.h"
#include "model/parameterobject.h"

struct QuendalTemplateStore {
  using Complete = void (*)(qvx::ParameterObjectVector&);

  bool loaded = false;
  qvx::ParameterObjectVector vector;
  InverterParameterTemplates::GroupTextList groupTexts;
  InverterParameterTemplates::TextList errorTexts;
  InverterParameterTemplates::TextList stateTexts;

  // Unless loaded: the tables through `loader` (its LoadDeviceTexts), the
  // common templates, then `complete`. True.
  bool Load(InverterParameterTemplates& loader, wxWindow* parent, const wxString& mainTable,
            const wxString& customTable, Complete complete);
  wxString GroupName(uint32_t key) const;
  // "?" where the tables give none; numbers beyond the lists the E8001 text.
  wxString StateText(uint32_t index) const;
  wxString ErrorText(uint32_t number) const;
};

// The base of a kind's template class. `Kind` gives kDeviceTextTable,
// kCustomDeviceTextTable, CompleteTemplates and a constructor from NoLoad
// that loads nothing (the loader's hook while loading), open to this base.
template <typename Kind>
class QuendalTemplatesOf : public InverterParameterTemplates {
 public:
  // Loads everything unless the data is loaded; true. Loading messages go
  // to the parent (may be null).
  static bool Load(wxWindow* parent) {
    if (Store().loaded) return true;
    Kind hook{NoLoad{}};
    return Store().Load(hook, parent, Kind::kDeviceTextTable, Kind::kCustomDeviceTextTable, &Kind::CompleteTemplates);
  }
  // The next use loads again (after a change of the UI language).
  static void ResetLoaded() { Store().loaded = false; }

  wxString GetGroupName(uint32_t key) override { return Store().GroupName(key); }
  // Nothing: the family's texts need no check.
  void ApplyDeviceTexts(wxWindow*, const wxString&, qvx::ParameterObjectVector&) override {}
  bool Reload(wxWindow* parent) override {
    ResetLoaded();
    Load(parent);
    return true;
  }
  qvx::ParameterObjectVector& GetTemplateVector() override {
    Load(nullptr);
    return Store().vector;
  }
  // States 0-8 ("?" where the tables give none); others the E8001 text.
  wxString GetStateText(uint32_t index) override {
    Load(nullptr);
    return Store().StateText(index);
  }
  // Nothing: the family has no simulation values.
  void CollectSimulationValueIds(qvx::ParameterIdList&, uint32_t) override {}
  // Errors 0-79 ("?" where the tables give none); others the E8001 text.
  wxString GetErrorText(uint32_t number) override {
    Load(nullptr);
    return Store().ErrorText(number);
  }

 protected:
  struct NoLoad {};
  QuendalTemplatesOf() = default;

 private:
  static QuendalTemplateStore& Store() {
    static QuendalTemplateStore store;
    return store;
  }
};
