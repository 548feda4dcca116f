#pragma once
// InverterParameterTemplates, the one source of a device family's parameter
// descriptions: a template vector whose objects' properties every new
// parameter object of a document receives, and the family's group names,
// drive state texts and error texts. Implementations keep their data
// process-wide, loaded once per family from the description tables, so any
// number of template objects of one family share one set of templates.
//
// The statics are what both families share: the group keywords with which the
// tables name parameter groups, the families' id rules, and the readers of
// the description tables. Tables are outside input: every faulty row is
// reported with its line number (the header is line 1) and dropped, and the
// messages of one file are shown once, through the message seam
// (qvx::ShowErrorMessage), never directly.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/parameteridlist.h"
#include "qvx/text/qvxrestext.h"

class wxWindow;

namespace qvx {
class ParameterObjectVector;
}

// "E1003 Can not open '$1'!" (domain "Application", key "E1003"): a table
// that exists but cannot be read.
extern const qvx::ResTextError FileOpenErrorText;
// "E8005 Key ='$1' ID = $2" (key "E8005"): an id as group keyword and index.
extern const qvx::ResTextError IdLabelText;

// The second family's kind-2 drives open their second access level with
// the stored access code plus this offset (the drive's own scheme).
constexpr int32_t kQuendalKind2SecondCodeOffset = 100;

class InverterParameterTemplates {
 public:
  // The family whose id rule and table rules apply.
  enum DeviceType : int {
    kZelmor = 0,   // the main family
    kQuendal = 1,  // the second family
  };

  // A name of a parameter menu group: {number, text}, in the order set.
  struct GroupText {
    uint32_t key;
    wxString text;
  };
  using GroupTextList = std::vector<GroupText>;
  // Error or state texts indexed by number.
  using TextList = std::vector<wxString>;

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

  // --- Group keywords and ids ----------------------------------------------

  // The group of the first keyword equal to the text, case ignored; 0 when
  // none ("parameter" and "nodatasets" are both group 2).
  static uint32_t FindGroupByName(const wxString& keyword);
  // The group's first keyword; "#%u" for a group without one ("#11").
  static wxString GetGroupKeyword(uint32_t group);
  static wxString GetGroupKeywordOfId(uint32_t id);
  // The family's id of (keyword, index); 0 for an unknown keyword or an index
  // the family's rule refuses (main family: groups 2 and 14 up to 1023;
  // second family: group 2 up to 3999). Any other family value is an
  // internal error, shown as such; 0.
  static uint32_t MakeId(const wxString& keyword, uint16_t index, DeviceType family);
  // The E8005 text of an id: its group keyword and its index in decimal,
  // above 9 followed by " (" four upper-case hexadecimal digits "H)".
  static wxString FormatIdLabel(uint32_t id);
  // Replaces the text of the first entry with the key, or appends one.
  static void SetText(uint32_t key, const wxString& text, GroupTextList& list);

  // --- Description tables --------------------------------------------------

  // Field i exists and is not empty; GetFieldOr gives it or the default.
  static bool HasField(const wxArrayString& fields, size_t i);
  static wxString GetFieldOr(const wxArrayString& fields, size_t i, const wxString& defaultText);
  // A version pair of a value-info row into the key of the object (ulong,
  // major << 16 | minor): nothing when both fields are empty; E10106 (added
  // to the messages, nothing set) for a minor without major or a part above
  // 65535. An empty or unreadable minor takes minorDefault.
  static void ReadVersionFields(const wxArrayString& fields, wxArrayString& messages, size_t line,
                                size_t majorColumn, size_t minorColumn, uint32_t minorDefault,
                                uint32_t id, const wxString& key, qvx::ParameterObjectVector& vector);
  // The value-info table of that name in the folder "resources" into the
  // vector: default labels, units, precisions, group indexes, version
  // ranges and the parameters without data sets. False when the file is
  // missing or cannot be read (reported); else true, row faults reported.
  static bool LoadValueInfo(wxWindow* parent, DeviceType family, qvx::ParameterObjectVector& vector,
                            const wxString& fileName);
  // The developer's "actualvalues.csv" (folder "developer") into the vector,
  // only at access level 4 and above; a missing file is no error. True when
  // the table was read.
  static bool LoadActualValues(wxWindow* parent, qvx::ParameterObjectVector& vector);

  // The device-text tables in a language: the main table's texts into the
  // vector and the lists, then the family hook ApplyDeviceTexts, then the
  // custom table (full load only). A full load (reload false) first resets
  // the error and state texts to "?"; a label reload (reload true) applies
  // only rows that name an id. False, reported, when the main table offers
  // no column for the language.
  bool LoadDeviceTexts(wxWindow* parent, qvx::ParameterObjectVector& vector, DeviceType family,
                       TextList& errorTexts, TextList& stateTexts, const wxString& mainTable,
                       const wxString& customTable, GroupTextList& groupTexts, bool reload,
                       const wxString& languageId);
  // One device-text file with the given text column; false only when the
  // file is missing or cannot be read (reported).
  static bool LoadDeviceTextRows(wxWindow* parent, const wxString& path, uint32_t column,
                                 qvx::ParameterObjectVector& vector, bool reload, DeviceType family,
                                 TextList& errorTexts, TextList& stateTexts,
                                 GroupTextList& groupTexts);

 protected:
  InverterParameterTemplates() = default;
  InverterParameterTemplates(const InverterParameterTemplates&) = default;
  InverterParameterTemplates& operator=(const InverterParameterTemplates&) = default;
};
