#pragma once
// ZelmorParameterObjectVector, the parameter vector of every document of the
// main device family (a connected drive, a device, motor or parameter-update
// file): it turns the drive's 60-byte description records into described
// parameters and back, derives the texts every window shows (label, menu
// number, help text, group names, the input overview's info texts), decodes
// the drive's other value records into time-stamped values, and builds the
// record with which the PC drives the outputs (I/O stimulation).
//
// Records are little-endian. Bytes received from a drive are outside input:
// the decoders read a value record only through ZelmorRecordView, a view of
// the whole 2344-byte data area of a reply, and never past it.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

#include "linktypes/spfdatatypes.h"
#include "model/inverterparametervector.h"
#include "qvx/text/qvxrestext.h"

// "E541 Missing language data for $1!" (domain "Application", key "E541").
extern const qvx::ResTextError MissingLanguageDataText;

// The first three numbers of a text read as "%d:%d:%d" (blanks and a sign
// before each number, saturated to 32 bits); how many were read. The
// operating counters' "h:m:s" texts.
int ParseThreeNumbers(const wxString& text, int64_t (&numbers)[3]);

// Read-only view of the data area of one value reply: 2344 bytes, zero where
// the drive's answer was shorter. A view over fewer bytes (or none) is
// invalid, and decoders refuse it. Reads that would pass the area give 0.
class ZelmorRecordView {
 public:
  static constexpr size_t kSize = 2344;

  // Invalid when data is null or size is below kSize; only kSize bytes are
  // ever read.
  ZelmorRecordView(const uint8_t* data, size_t size)
      : data_(data != nullptr && size >= kSize ? data : nullptr) {}

  bool IsValid() const { return data_ != nullptr; }
  const uint8_t* Data() const { return data_; }

  uint8_t Byte(size_t offset) const { return Fits(offset, 1) ? data_[offset] : 0; }
  uint16_t U16(size_t offset) const { return Fits(offset, 2) ? SPF::GetLE16(data_ + offset) : 0; }
  uint32_t U32(size_t offset) const { return Fits(offset, 4) ? SPF::GetLE32(data_ + offset) : 0; }
  int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
  float Float(size_t offset) const { return Fits(offset, 4) ? SPF::GetFloatLE(data_ + offset) : 0.0f; }

 private:
  bool Fits(size_t offset, size_t n) const {
    return data_ != nullptr && offset <= kSize && n <= kSize - offset;
  }

  const uint8_t* data_;
};

class ZelmorParameterObjectVector : public InverterParameterObjectVector {
 public:
  // The I/O stimulation record: the output values and the extra values.
  using StimulationValues = SPF::ByteRecord<24>;
  using StimulationExtra = SPF::ByteRecord<12>;

  ZelmorParameterObjectVector() = default;

  // Moves the objects like the base, then recomputes the derived properties
  // of every id moved (the list's, or all of the source's).
  void TakeObjects(qvx::ParameterObjectVector& source, const qvx::ParameterIdList* ids) override;
  // The "infotext" of the input overview values: the names of the key
  // parameters (5, 7, 41, 53) whose value text is the value's label.
  void RefreshDerivedTexts(qvx::ParameterObjectObserver* observer) override;
  // For parameters and operator-panel entries: "label" by the UI language;
  // for parameters also "filter_group", "zelmor_id", "helptext" and, for a
  // menu-group entry (group 31), the vector's group name.
  void UpdateDerivedProperties(uint32_t id) override;
  // A described object of group 2 or 14 from an empty record; false for
  // other groups, an index above 1023 or an existing object.
  bool CreateDefaultObject(uint32_t group, uint32_t index, bool markModified) override;
  // One E541 line per readable object the templates do not label; their
  // number.
  size_t ListMissingTexts(wxArrayString& texts) override;
  // "label" and "value_table" again from the templates, then the derived
  // properties of every object.
  void ReloadTemplateTexts() override;
  bool IsZelmor() const override { return true; }

  // --- Description records (groups 2 and 14) ----------------------------

  // Stores a parameter's (operator-panel entry's) description record;
  // parameter 257 also names the vector. False (nothing stored) for the
  // empty record that ends the drive's list.
  bool ApplyParameterInfoRecord(const SPF::ParameterRecord& record,
                                qvx::ParameterObjectObserver* observer);
  bool ApplyMmiInfoRecord(const SPF::ParameterRecord& record, qvx::ParameterObjectObserver* observer);
  // The record of a group-2 (group-14) object; false (record zeroed, or
  // empty) for an id of another group.
  bool BuildParameterInfoRecord(uint32_t id, SPF::ParameterRecord& record) const;
  bool BuildMmiInfoRecord(uint32_t id, SPF::ParameterRecord& record) const;

  // The I/O stimulation record from the control parameters (group 13): their
  // values into the two records and their "manual override" into the mask.
  void BuildControlOverrideRecord(uint32_t& mask, StimulationValues& values,
                                  StimulationExtra& extra) const;
  // An analog output value as the drive takes it: -h..h (h 20 for analog
  // input type 2, else 10) onto 5..0, in single precision.
  static float ScaleStimulationValue(float value, int32_t analogInputType);

  // The EtherCAT data-type name of a process-data parameter's value; the
  // default without object, table or entry.
  wxString GetEtherCatDataTypeText(uint32_t id, const wxString& defaultText) const;

  // --- Value records (decoders) ---------------------------------------------
  // Each returns false, storing nothing, for an invalid view; the decoders
  // that take the id also for an id of another group.

  bool ApplyInputRecord(const ZelmorRecordView& record, uint32_t id,
                        const SPF::FeatureFlags& features, uint32_t boardType,
                        qvx::ParameterObjectObserver* observer);                          // group 3
  bool ApplyOperatingDataRecord(const ZelmorRecordView& record, uint16_t variant,
                                qvx::ParameterObjectObserver* observer);                  // group 4
  bool ApplyEolDataRecord(const ZelmorRecordView& record, qvx::ParameterObjectObserver* observer);  // 5
  bool ApplyOutputRecord(const ZelmorRecordView& record, const SPF::FeatureFlags& features,
                         uint32_t boardType, qvx::ParameterObjectObserver* observer);     // group 8
  bool ApplyAnalogInfoRecord(const ZelmorRecordView& record, uint16_t variant, uint32_t boardType,
                             qvx::ParameterObjectObserver* observer);                     // group 9
  bool ApplyVoltageRecord(const ZelmorRecordView& record, qvx::ParameterObjectObserver* observer);  // 10
  bool ApplyOperatingPointRecord(uint32_t id, const ZelmorRecordView& record,
                                 qvx::ParameterObjectObserver* observer);                 // group 11
  bool ApplyVersionRecord(const ZelmorRecordView& record, qvx::ParameterObjectObserver* observer);  // 12
  bool ApplyCountersRecord(const ZelmorRecordView& record, qvx::ParameterObjectObserver* observer);  // 19
  bool ApplySTORecord(const ZelmorRecordView& record, uint32_t boardType,
                      qvx::ParameterObjectObserver* observer);                            // group 21
  bool ApplyLutHeaderRecord(const ZelmorRecordView& record, qvx::ParameterObjectObserver* observer);  // 24
  bool ApplyLutDataRecord(uint32_t id, const ZelmorRecordView& record,
                          qvx::ParameterObjectObserver* observer);                        // group 25
  bool ApplyGroup27Record(uint32_t id, const ZelmorRecordView& record,
                          qvx::ParameterObjectObserver* observer);
  bool ApplyPulsMapRecord(uint32_t id, const ZelmorRecordView& record,
                          qvx::ParameterObjectObserver* observer);                        // group 28
  bool ApplyIotDataRecord(uint32_t id, const ZelmorRecordView& record,
                          qvx::ParameterObjectObserver* observer);                        // group 30
  bool ApplyGroup32Record(uint32_t id, const ZelmorRecordView& record,
                          qvx::ParameterObjectObserver* observer);
  bool ApplyGroup33Record(uint32_t id, const ZelmorRecordView& record,
                          qvx::ParameterObjectObserver* observer);

  // The value setter of the type, then "timestamp" (ms since 1970-01-01 UTC,
  // uint64, not reported), then the observer's OnValueUpdated. True.
  bool SetValueULongStamped(uint32_t id, uint32_t value, qvx::ParameterObjectObserver* observer);
  bool SetValueLongStamped(uint32_t id, int32_t value, qvx::ParameterObjectObserver* observer);
  bool SetValueDoubleStamped(uint32_t id, double value, qvx::ParameterObjectObserver* observer);
  // A raw analog value: "unscaled_value", and "value" = raw x "phys slop"
  // when the object has a slope (else false). The three actual values of
  // the analog inputs also drive their input parameter (true for them).
  bool SetRawValue(uint32_t id, qvx::ParameterObjectObserver* observer, double raw);

  // "timestamp" now (a value arrived from the drive), then the observer's
  // OnValueUpdated.
  void StampValue(uint32_t id, qvx::ParameterObjectObserver* observer);

 private:
  // The label comes from the default name (else the user name), a choice
  // that holds for the whole vector.
  bool LabelsUseDefaultName() const;
  void UpdateDerivedProperties(uint32_t id, bool useDefaultName);
  void ApplyRecordHeader(uint32_t id, const SPF::ParameterRecord& record,
                         qvx::ParameterObjectObserver* observer);
  void SetRecordHeader(uint32_t id, SPF::ParameterRecord& record) const;
  // CreateObject, then "value" and "pwl_wr" 2 (the lookup-table and similar
  // groups the user may write).
  void SetWritableValue(uint32_t id, const qv::TypedValue& value,
                        qvx::ParameterObjectObserver* observer);
  // SetProperty with mode 0 and the observer.
  void Store(uint32_t id, const wxString& key, const qv::TypedValue& value,
             qvx::ParameterObjectObserver* observer);
};
