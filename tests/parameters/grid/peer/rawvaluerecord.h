#pragma once
// A value-format data object that keeps whatever record arrives, whatever
// its size, so a test sees the bytes as they travelled.

#include <wx/dataobj.h>

#include <cstring>
#include <vector>

#include "parameters/grid/parameterdataobjects.h"

namespace peer {

class RawValueRecord : public wxDataObjectSimple {
 public:
  RawValueRecord() : wxDataObjectSimple(wxDataFormat(dragformat::kValue)) {}
  using wxDataObjectSimple::GetDataHere;
  using wxDataObjectSimple::GetDataSize;
  using wxDataObjectSimple::SetData;
  size_t GetDataSize() const override { return bytes.size(); }
  bool GetDataHere(void* buf) const override {
    if (!bytes.empty()) std::memcpy(buf, bytes.data(), bytes.size());
    return true;
  }
  bool SetData(size_t len, const void* buf) override {
    const auto* p = static_cast<const unsigned char*>(buf);
    bytes.assign(p, p + len);
    return true;
  }
  std::vector<unsigned char> bytes;
};

}  // namespace peer
