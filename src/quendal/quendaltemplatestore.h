#pragma once
// The process-wide data of one kind's templates of the second family, and
// the loading and look-ups both template classes share: the device-text
// tables of the kind in the language of the UI texts, the common settings,
// then the kind's own completion rules. Main thread only.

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
