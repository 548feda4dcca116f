#pragma once
// QuendalParameterObjectVector: the parameters and live values of one drive
// (or one parameter file) of the second family. It turns the records the
// drive-support library delivers into the properties the views show
// ("value", "prec", "scalingfactor", limits, units, texts), and a shown
// parameter value back into the 16-bit word written to the drive.
//
// One vector serves one drive kind: kind 1 (menu-numbered parameters,
// QuendalEParameterTemplates) or kind 2 (QuendalParameterTemplates, the
// default until SetKind1). Speed parameters are shown in min^-1 or Hz by
// the drive's reference parameters a and b (kind 2: 0x20009, 0x2000A;
// kind 1: 0x2006D, 0x2006E). Five kind-2 drive parameters hold bit fields,
// each field a parameter of its own in sets 1 to 3 (index + 1000 x set).
//
// Main thread only; no lock.

#include <cstdint>
#include <vector>

#include "drivesupport/drivesupport.h"
#include "model/inverterparametervector.h"

namespace qvx {
class ParameterObjectObserver;
}

class QuendalParameterObjectVector : public InverterParameterObjectVector {
 public:
  // A field of a packed kind-2 parameter: field = (word & mask) >> shift.
  struct PackedField {
    uint32_t fieldId;
    uint32_t mask;
    uint32_t shift;
  };
  struct PackedParameter {
    uint32_t driveId;
    std::vector<PackedField> fields;
  };
  static const std::vector<PackedParameter>& PackedParameters();
  static const std::vector<uint32_t>& SpeedIdsKind2();
  static const std::vector<uint32_t>& SpeedIdsKind1();
  static const std::vector<uint32_t>& SymmetricLimitIdsKind1();

  QuendalParameterObjectVector() = default;
  ~QuendalParameterObjectVector() override = default;

  void SetKind1(bool kind1) { kind1_ = kind1; }
  bool IsKind1() const { return kind1_; }

  // Replies of the drive; each needs an observer (told of every device
  // value) and answers true.
  bool ApplyValueRecord(uint32_t id, const QuendalValueRecord& record, qvx::ParameterObjectObserver* observer);
  bool ApplyDriveInfoRecord(const QuendalDriveInfoRecord& record, qvx::ParameterObjectObserver* observer);
  bool ApplyDriveStatusRecord(const QuendalDriveStatusRecord& record, qvx::ParameterObjectObserver* observer);
  bool ApplyDriveVariablesRecord(const QuendalDriveVariablesRecord& record, qvx::ParameterObjectObserver* observer);
  // One flag per drive parameter, in the drive's order: set raises the
  // parameter's read and write levels to 3, clear gives 2.
  bool ApplyParameterAccessList(const std::vector<uint32_t>& flags, qvx::ParameterObjectObserver* observer);

  // The 16-bit word to write for a drive parameter (device id of group 2);
  // false with 0 for another group, for a value that is no number or lies
  // beyond 16 bits, and for a packed parameter one of whose fields has not
  // been read (a write would clear that field on the drive).
  bool GetDriveValue(uint32_t id, uint16_t* out) const;
  // Shown speed = raw speed x this factor (never 0, never from a division by 0).
  double GetSpeedFactor() const;
  double GetSpeedBaseFactor() const;
  bool IsSpeedParameter(uint32_t id) const;
  void RescaleSpeedParameters(qvx::ParameterObjectObserver* observer);
  void RescaleSpeedParameter(uint32_t id, qvx::ParameterObjectObserver* observer);
  // Kind 1: the symmetric limits +-"value" of 0x20065; kind 2: nothing.
  void UpdateSymmetricLimits(qvx::ParameterObjectObserver* observer);

  void RefreshDerivedTexts(qvx::ParameterObjectObserver* observer) override;
  void UpdateDerivedProperties(uint32_t id) override;
  bool CreateDefaultObject(uint32_t group, uint32_t index, bool markModified) override;
  size_t ListMissingTexts(wxArrayString& texts) override;
  void ReloadTemplateTexts() override;
  bool IsQuendal() const override { return true; }
  bool IsQuendalStandard() const override { return !kind1_; }
  bool IsQuendalE() const override { return kind1_; }

  // The time of arrival (ms since 1970) as the value's time stamp.
  void StampNow(uint32_t id);

  // Inner steps, public for their tests.
  void ApplyPlainValueRecord(uint32_t id, const QuendalValueRecord& record, qvx::ParameterObjectObserver* observer);
  bool ApplyKind2Value(uint32_t id, QuendalValueRecord record, qvx::ParameterObjectObserver* observer);
  bool ApplyKind1Value(uint32_t id, QuendalValueRecord record, qvx::ParameterObjectObserver* observer);
  // The values both kinds store alike (the run times and the serial number);
  // false for any other id.
  bool ApplyKindsValue(uint32_t id, const QuendalValueRecord& record, qvx::ParameterObjectObserver* observer);
  static QuendalValueRecord ExtractField(const QuendalValueRecord& record, uint32_t mask, uint32_t shift);
  static uint32_t PackField(uint32_t value, uint32_t mask, uint32_t shift);

 private:
  void SetAccessLevels(uint32_t id, qvx::ParameterObjectObserver* observer, bool raised);
  // "value" stored as a device value (mode 0, the observer told).
  void StoreDevice(uint32_t id, const wxString& key, const qv::TypedValue& value,
                   qvx::ParameterObjectObserver* observer);
  // Stored without telling anyone (mode 3).
  void StoreQuietly(uint32_t id, const wxString& key, const qv::TypedValue& value);
  void ApplyTime(uint32_t id, const wxString& text, qvx::ParameterObjectObserver* observer);
  void ApplyRunTime(const QuendalValueRecord& record, qvx::ParameterObjectObserver* observer);
  void ApplyRunTimeOfSet(uint32_t id, const QuendalValueRecord& record, qvx::ParameterObjectObserver* observer);
  void ApplySplitInFour(uint32_t id, const QuendalValueRecord& record, qvx::ParameterObjectObserver* observer);
  void ApplySerialNumber(uint32_t id, const QuendalValueRecord& record, qvx::ParameterObjectObserver* observer);
  const PackedParameter* FindPacked(uint32_t driveId) const;
  const std::vector<uint32_t>& SpeedIds() const { return kind1_ ? SpeedIdsKind1() : SpeedIdsKind2(); }

  bool kind1_ = false;
};
