#pragma once
// InverterParameterTemplates, the one source of a device family's parameter
// descriptions: a template vector whose objects' properties every new
// parameter object of a document receives, and the family's group names,
// drive state texts and error texts. Implementations keep their data
// process-wide, loaded once per family from the description tables, so any
// number of template objects of one family share one set of templates.

#include <wx/string.h>

#include <cstdint>

#include "model/parameteridlist.h"

class wxWindow;

namespace qvx {
class ParameterObjectVector;
}

class InverterParameterTemplates {
 public:
  // The family whose id rule and table rules apply.
  enum DeviceType : int {
    kZelmor = 0,   // the main family
    kQuendal = 1,  // the second family
  };

  // Documents own their templates object and delete it through this
  // interface; the process-wide data stays.
  virtual ~InverterParameterTemplates() = default;

  // Name of a parameter menu group; empty when the key has none.
  virtual wxString GetGroupName(uint32_t key) = 0;
  // Called by the device-text loader after the family's device-text table at
  // path was read into the vector.
  virtual void ApplyDeviceTexts(wxWindow* parent, const wxString& path,
                                qvx::ParameterObjectVector& vector) = 0;
  // Forgets the process-wide data and loads everything again.
  virtual bool Reload(wxWindow* parent) = 0;
  // The family's template vector, loaded first when needed.
  virtual qvx::ParameterObjectVector& GetTemplateVector() = 0;
  // Text of a drive state number.
  virtual wxString GetStateText(uint32_t index) = 0;
  // Appends the ids of the templates that are actual values (simulation
  // values) valid for a device version (major << 16 | minor).
  virtual void CollectActualValueIds(qvx::ParameterIdList& ids, uint32_t version) = 0;
  virtual void CollectSimulationValueIds(qvx::ParameterIdList& ids, uint32_t version) = 0;
  // Text of a drive error number.
  virtual wxString GetErrorText(uint32_t number) = 0;

 protected:
  InverterParameterTemplates() = default;
  InverterParameterTemplates(const InverterParameterTemplates&) = default;
  InverterParameterTemplates& operator=(const InverterParameterTemplates&) = default;
};
