#pragma once
// InverterParameterObjectVector, the parameter vector of one device document
// (a connected drive or a device, motor or parameter-update file) and common
// base of the families' vectors: every new object receives its template's
// description, values are set by id with creation, and the vector offers
// display names, value texts, write lists, the file order of ids, calculator
// variables over its parameters and reading of its XML form. What differs
// between the families sits in virtual operations the base leaves empty.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/parametercalcvar.h"
#include "model/parameteridlist.h"
#include "model/parameterobject.h"
#include "qvx/files/qvxfileresult.h"

class InverterParameterTemplates;

namespace qvx {
class EncodedXMLFile;
class ResText;
class XmlNode;
}  // namespace qvx

// The display names: "Parameter $1 $2:" ($1 the index formatted "%d :"
// followed by the menu number, $2 the label) and "MMI data $1:" ($1 the
// index), domain "Application", keys "Parameter" and "MMI data".
extern const qvx::ResText ParameterDisplayNameText;
extern const qvx::ResText MmiDataDisplayNameText;

class InverterParameterObjectVector : public qvx::ParameterObjectVector {
 public:
  // All groups, as the group argument of CollectIdsForWrite.
  static constexpr uint32_t kAllGroups = 9999;
  // Modes of CollectIdsForWrite: objects with any modified property, objects
  // whose "value" or "value_2" is modified; any other mode takes all.
  static constexpr uint32_t kWriteModified = 1;
  static constexpr uint32_t kWriteModifiedValues = 3;

  InverterParameterObjectVector();
  ~InverterParameterObjectVector() override;

  // The base's creation, then a copy of every property of the template with
  // the id (mode 3, not reported to the observer, entries in state 1).
  bool CreateObject(uint32_t id, qvx::ParameterObjectObserver* observer) override;

  // Family hooks; the base does nothing (CreateDefaultObject answers false).
  virtual void RefreshDerivedTexts(qvx::ParameterObjectObserver* observer);
  virtual void UpdateDerivedProperties(uint32_t id);
  virtual bool CreateDefaultObject(uint32_t group, uint32_t index, bool markModified);
  // Appends one line per parameter without translation; their number.
  virtual size_t ListMissingTexts(wxArrayString& texts);
  // Labels and value tables again from the current templates.
  virtual void ReloadTemplateTexts();
  virtual bool IsQuendal() const { return false; }
  virtual bool IsZelmor() const { return false; }
  virtual bool IsQuendalStandard() const { return false; }
  virtual bool IsQuendalE() const { return false; }

  // The family's descriptions (not owned); link them before objects are
  // created. Without templates objects are created bare.
  void SetTemplates(InverterParameterTemplates* templates) { templates_ = templates; }
  InverterParameterTemplates* GetTemplates() const { return templates_; }
  qvx::ParameterObjectRPNCalcVar& GetCalcVar() { return calcVar_; }

  void SetName(const wxString& name) { name_ = name; }
  const wxString& GetName() const { return name_; }
  // The vector's own group name when it has one for the number; else the
  // templates' (empty without templates).
  wxString GetGroupName(uint32_t group) const;

  // "value" set with mode 0 (converted to the type the value already has),
  // the object created first with its template's description when missing.
  void SetValueBool(uint32_t id, bool value, qvx::ParameterObjectObserver* observer);
  void SetValueDouble(uint32_t id, double value, qvx::ParameterObjectObserver* observer);
  void SetValueString(uint32_t id, const wxString& value, qvx::ParameterObjectObserver* observer);
  void SetValueULong(uint32_t id, uint32_t value, qvx::ParameterObjectObserver* observer);
  void SetValueLong(uint32_t id, int32_t value, qvx::ParameterObjectObserver* observer);

  // The name windows and messages give the parameter: the display texts
  // above for groups 2 and 14, else the id as "#%08lX".
  wxString GetDisplayName(uint32_t id) const;
  // The label of the key's value (as a double, truncated toward zero) in the
  // object's "value_table"; the default without table, for a value the table
  // lacks and for a value outside the 32-bit range.
  wxString GetValueText(uint32_t id, const wxString& key, const wxString& defaultText) const;

  bool HasObjectsOfGroup(uint32_t group) const;
  bool HasModifiedObjectsOfGroup(uint32_t group) const;
  // Some parameter (group 2) has "compare_value".
  bool HasParameterWithKey() const;
  // Appends the ids of the group in vector order.
  void CollectIdsOfGroup(uint32_t group, qvx::ParameterIdList& ids) const;
  // Appends, in vector order, the ids a write to the drive sends: objects of
  // the group (or kAllGroups) whose "pwl_wr" (255 when missing) is at most
  // the level, further chosen by the mode.
  void CollectIdsForWrite(qvx::ParameterIdList& ids, uint8_t level, uint32_t group,
                          uint32_t mode) const;
  // The input ids stably sorted by "filter_group" x 1000 + "group_index"
  // (0 unless the object has both), the order of files and exports.
  void SortIdsByGroupOrder(qvx::ParameterIdList& output, const qvx::ParameterIdList& input) const;

  // Reads the parent's "parameterlist" into the vector, then CompleteRead.
  // False (and nothing after the read) when the read failed; what was read
  // stays.
  bool ReadFromXML(const qvx::XmlNode& parent);
  // Loads a parameter file (EncodedXMLFile::Load) into this vector: into an
  // empty one its "parameterlist" is read while the file is parsed where its
  // form allows (ParameterListStream), else from the tree by ReadFromXML. The container's result; *listRead tells whether the list
  // was read (what ReadFromXML answers), only when the file loaded.
  qvx::FileResult ReadFromFile(qvx::EncodedXMLFile& file, const wxString& path, bool* listRead);
  // What follows reading a list: the operating counters 0x40001 and 0x40002
  // (seconds) become "h:mm:ss" texts, "value_def" becomes "value_2" on the
  // parameters, the name is taken from "def_name" of 0x20101 and the
  // template texts are reloaded.
  void CompleteRead();

 protected:
  // The vector's own group names, indexed by group number: the list grows
  // with empty names up to the number. Numbers above 0xFFFF (no group of an
  // id) are refused.
  bool SetGroupName(uint32_t group, const wxString& name);
  void ClearGroupNames() { groupNames_.clear(); }

 private:
  void SetValue(uint32_t id, const qv::TypedValue& value, qvx::ParameterObjectObserver* observer);

  qvx::ParameterObjectRPNCalcVar calcVar_;
  wxString name_;
  std::vector<wxString> groupNames_;
  InverterParameterTemplates* templates_ = nullptr;
};
