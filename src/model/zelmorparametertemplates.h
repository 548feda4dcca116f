#pragma once
// ZelmorParameterTemplates, the main family's parameter descriptions: one
// process-wide template vector loaded once from the value-info table, the
// developer's actual values, the device-text tables in the language of the
// user interface, the EtherCAT data types of the process-data parameters and
// a fixed set of built-in templates; with the drive's error and state texts,
// the names of the parameter menu groups, and the ids of the actual and
// simulation values of a device version.
//
// Every object shares the one set of data; the first object (or the first
// operation that needs the data) loads it. Main thread only, no locks.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

#include "model/inverterparametertemplates.h"
#include "qvx/text/qvxrestext.h"

namespace qvx {
class ValueTable;
}

// Texts of the templates (domain "Application"): "E8001 Unknown error $1",
// "E8002 Errors in file '$1'.", "E8003 Item missing : $1", "E8004 Label
// missing: $1".
extern const qvx::ResTextError UnknownErrorText;
extern const qvx::ResTextError DeviceTextErrorsText;
extern const qvx::ResTextError ItemMissingText;
extern const qvx::ResTextError LabelMissingText;

class ZelmorParameterTemplates : public InverterParameterTemplates {
 public:
  // The main family's tables.
  static const wxString kValueInfoTable;       // "valueinfo.csv"
  static const wxString kDeviceTextTable;      // "devicetexts.csv"
  static const wxString kCustomDeviceTextTable;  // "customdevicetexts.csv"
  static const wxString kEtherCatDataTypesTable;  // "EtherCatDataTypes.csv"

  // Loads the data unless it is loaded; messages go to the parent.
  explicit ZelmorParameterTemplates(wxWindow* parent = nullptr);

  // Loads everything when the data is not loaded; always true.
  static bool Load(wxWindow* parent);
  // Makes the next use load again from scratch (what Reload does, without
  // loading at once).
  static void Invalidate();
  static bool IsLoaded();

  wxString GetGroupName(uint32_t key) override;
  // The check after the main device-text table: E8003 for every id of the
  // fixed groups the vector lacks, E8004 for every object of those groups and
  // of the actual values without "label" (its value-info default label
  // becomes the label); "iptv default label" is dropped where a label exists.
  void ApplyDeviceTexts(wxWindow* parent, const wxString& path,
                        qvx::ParameterObjectVector& vector) override;
  bool Reload(wxWindow* parent) override;
  qvx::ParameterObjectVector& GetTemplateVector() override;
  wxString GetStateText(uint32_t index) override;
  void CollectActualValueIds(qvx::ParameterIdList& ids, uint32_t version) override;
  void CollectSimulationValueIds(qvx::ParameterIdList& ids, uint32_t version) override;
  // Entries 5 and 37 need access level 3, 8, 30, 55 and 62 level 4; below it
  // entry 5 stands in. 0 and numbers beyond the list give E8001.
  wxString GetErrorText(uint32_t number) override;

  // The device texts of another language into the vector's labels (the
  // language download of a drive's display); false when no table offers it.
  bool ReloadTexts(wxWindow* parent, qvx::ParameterObjectVector& vector,
                   const wxString& languageId);
  // Appends the template ids of one group, in vector order.
  void CollectIdsOfGroups(qvx::ParameterIdList& ids, uint32_t group);

  // Full path of "EtherCatDataTypes.csv" in the folder "resources".
  static wxString GetEtherCatDataTypesFile();
  // The language entries the device-text tables offer.
  static wxArrayString GetDeviceTextsFile();

  // Reads "EtherCatDataTypes.csv" into the input ("Prozessda In") and output
  // ("Prozessda Out") tables. Each value keeps the first label the file
  // gives it. False when the file is missing or cannot be read.
  static bool ReadEtherCatDataTypes(wxWindow* parent, qvx::ValueTable& input,
                                    qvx::ValueTable& output);
  // Steps of loading: "ethercat_data_types" of the process-data parameters,
  // and the built-in templates.
  static void BuildProcessDataTemplates(wxWindow* parent);
  static void BuildBuiltInTemplates();

 private:
  struct NoLoad {};
  explicit ZelmorParameterTemplates(NoLoad) {}
};
