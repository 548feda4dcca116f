#pragma once
// The three clipboard and drag formats with which parameters move between
// windows and program instances:
//
//   "application/vnd.qv-wxgrid-column"  a grid column index      4 bytes
//   "application/vnd.spf-nativeid"      a parameter id           4 bytes
//   "application/vnd.qv-double-value"   a value with its unit  208 bytes
//
// Each is a single-format data object whose format is registered with the
// display server under its name (an X atom on GTK), so records cross
// processes. All numbers are little-endian. GetDataHere writes exactly the
// record size; SetData refuses a missing or short buffer and then changes
// nothing.
//
// While a drag runs, its source objects also publish what a drop target of
// the same process needs during drag-over, before the record is fetched:
// the source grid, the parameter id, the unit. A drop from another process
// sees none of it (IsDraggedUnitKnown is false then).
//
// Main thread only: the published values are plain process-wide variables,
// read while the drag runs modally on the same thread.

#include <wx/dataobj.h>
#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dragformat {
inline const wxChar* const kColumn = wxT("application/vnd.qv-wxgrid-column");
inline const wxChar* const kNativeId = wxT("application/vnd.spf-nativeid");
inline const wxChar* const kValue = wxT("application/vnd.qv-double-value");
}  // namespace dragformat

// A data object of one format whose record has a fixed size.
template <size_t N>
class FixedRecordDataObject : public wxDataObjectSimple {
 public:
  static constexpr size_t kRecordSize = N;

  explicit FixedRecordDataObject(const wxChar* format) : wxDataObjectSimple(wxDataFormat(format)) {}

  using wxDataObjectSimple::GetDataHere;
  using wxDataObjectSimple::GetDataSize;
  using wxDataObjectSimple::SetData;
  size_t GetDataSize() const override { return N; }
  bool GetDataHere(void* buf) const override {
    if (!buf) return false;
    std::memcpy(buf, record_.data(), N);
    return true;
  }
  bool SetData(size_t len, const void* buf) override {
    if (!buf || len < N) return false;
    std::memcpy(record_.data(), buf, N);
    return true;
  }

  const std::array<unsigned char, N>& GetRecord() const { return record_; }

 protected:
  std::array<unsigned char, N> record_{};
};

class DataObjectColumn : public FixedRecordDataObject<4> {
 public:

  // Empty record, nothing published (a drop target's object).
  DataObjectColumn();
  // A drag source: the record holds the column, and the source grid's
  // token is published until the object is destroyed.
  DataObjectColumn(int column, const void* source);
  ~DataObjectColumn() override;

  int GetColumn() const;
  // The token of the grid whose column drag runs in this process; null
  // when none runs.
  static const void* GetDraggedSource();

 private:
  bool publishes_ = false;
};

class DataObjectSPFNativeID : public FixedRecordDataObject<4> {
 public:

  // The record holds the id; a non-zero id is published until the object
  // is destroyed (the side bar's drop target makes one with 0).
  explicit DataObjectSPFNativeID(uint32_t id = 0);
  ~DataObjectSPFNativeID() override;

  uint32_t GetId() const;
  // The id of the parameter drag that runs in this process; 0 when none.
  static uint32_t GetDragged();

 private:
  bool publishes_ = false;
};

class DataObjectValue : public FixedRecordDataObject<208> {
 public:
  static constexpr size_t kUnitOffset = 8;
  // Code units of the unit field, the terminating zero included.
  static constexpr size_t kUnitUnits = 100;
  // The longest unit a record carries, in UTF-16 code units.
  static constexpr size_t kMaxUnitUnits = kUnitUnits - 1;

  // Value NaN, unit "#noUnit#"; publishes "#noUnit#".
  DataObjectValue();
  // Sets both and publishes the unit (a value-table text in place of the
  // unit for a parameter with a value table).
  DataObjectValue(double value, const wxString& unit);
  // Publishes "#noUnit#" again.
  ~DataObjectValue() override;

  double GetValue() const;
  // The unit as the record holds it, read up to the first zero code unit and
  // never past the field's 100 code units (a record made here holds at most
  // 99, one from elsewhere may fill the field).
  wxString GetUnit() const;
  // True when the record's unit is `text` cut to 99 code units, compared
  // code unit by code unit.
  bool UnitMatches(const wxString& text) const;

  static const wxString& NoUnit();
  // The unit published by the value drag that runs in this process.
  static const wxString& GetDraggedUnit();
  // False when no value drag of this process runs (a drag from another
  // process, or none at all).
  static bool IsDraggedUnitKnown();

 private:
  void SetRecord(double value, const wxString& unit);

};
