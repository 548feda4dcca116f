#pragma once
// Fixtures of the developer window tests: a main-family document whose
// lookup table and pulse map are made as a drive's read makes them, which
// records what it would send; a file chooser that answers from a queue;
// a frame to put a panel in; screenshots.

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../documents/documenttestsupport.h"
#include "app/dialogs/filechoice.h"
#include "commissioning/developer/lutrecords.h"
#include "documents/zelmor/zelmordocument.h"
#include "linktypes/spfdatatypes.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametervector.h"
#include "support/hostframe.h"

namespace devtest {

namespace pkey = qvx::pkey;
using developer::LutBinImage;

// A lookup-table image with recognisable values: header value 1 `value1`,
// lengths 3 and 256, value 4 7, flags `flags`, text `text`; scalars 1.5 and
// -2.25; grid entry n = n + 0.5; table 1 entry i = 1000 + i, table 2 i * 3.
inline LutBinImage SampleImage(uint32_t value1 = 1234, uint32_t flags = 0x01, const char* text = "ABC") {
  LutBinImage image{};
  uint8_t* p = image.data();
  SPF::PutLE32(p, value1);
  SPF::PutLE16(p + 4, 3);
  SPF::PutLE16(p + 6, 256);
  SPF::PutLE32(p + 8, 7);
  SPF::PutLE32(p + 12, flags);
  std::memcpy(p + 16, text, std::min<size_t>(std::strlen(text), 16));
  uint8_t* d = p + SPF::kLutHeaderSize;
  SPF::PutFloatLE(d, 1.5f);
  SPF::PutFloatLE(d + 4, -2.25f);
  for (int n = 0; n < 64; ++n) SPF::PutFloatLE(d + developer::kGridOffset + 4 * n, static_cast<float>(n) + 0.5f);
  for (uint32_t i = 0; i < 256; ++i) {
    SPF::PutLE32(d + developer::kTable1Offset + 4 * i, 1000 + i);
    SPF::PutLE32(d + developer::kTable2Offset + 4 * i, 3 * i);
  }
  return image;
}

inline SPF::PulsMapData SamplePulseMap(uint32_t base = 7) {
  SPF::PulsMapData map{};
  for (size_t i = 0; i < developer::kPulseMapEntries; ++i) SPF::PutLE32(map.data() + 4 * i, base + 11 * i);
  return map;
}

class TestDocument : public ZelmorDocument {
 public:
  bool HasCommThread() const override { return thread; }
  bool RequestParameter(uint32_t id) override {
    requested.push_back(id);
    return true;
  }
  bool SendLUT(const SPF::LutData& table, const SPF::LutHeader& header, wxEvtHandler*) override {
    sentHeaders.push_back(header);
    sentTables.push_back(table);
    return true;
  }
  bool SendPulsMap(const SPF::PulsMapData& map, wxEvtHandler*) override {
    sentMaps.push_back(map);
    return true;
  }

  // The parameters of groups 24 and 25 (and 28) from an image, as a read
  // from the drive creates them.
  void LoadImage(const LutBinImage& image, bool pulseMap, const SPF::PulsMapData& map = SamplePulseMap()) {
    std::vector<uint8_t> bytes(2 * ZelmorRecordView::kSize, 0);
    std::copy(image.begin(), image.end(), bytes.begin());
    const ZelmorRecordView view(bytes.data(), bytes.size());
    const ZelmorRecordView lut(bytes.data() + SPF::kLutHeaderSize, bytes.size() - SPF::kLutHeaderSize);
    Values().ApplyLutHeaderRecord(view, nullptr);
    SPF::IdList parts;
    SPF::AddGroup25Ids(parts);
    for (uint32_t part : parts) Values().ApplyLutDataRecord(part, lut, nullptr);
    if (pulseMap) {
      std::vector<uint8_t> pulses(ZelmorRecordView::kSize, 0);
      std::copy(map.begin(), map.end(), pulses.begin());
      Values().ApplyPulsMapRecord(developer::kPulseMapRecordId, ZelmorRecordView(pulses.data(), pulses.size()),
                                  nullptr);
    }
  }
  // A group-2 parameter with the properties of a drive's record.
  void MakeParameter(uint32_t id, double value, const wxString& unit = wxString(), int filterGroup = 0) {
    Values().qvx::ParameterObjectVector::CreateObject(id, nullptr);
    const auto set = [&](const wxString& key, const qv::TypedValue& v) {
      Values().SetProperty(id, key, v, qvx::kSetAssign, nullptr);
    };
    set(pkey::kValue, qv::TypedValue(value));
    set(pkey::kValue2, qv::TypedValue(value));
    set(pkey::kUnit, qv::TypedValue(unit.ToStdWstring()));
    set(pkey::kFilterGroup, qv::TypedValue(filterGroup));
    set(pkey::kIndex, qv::TypedValue(static_cast<int>(id & 0x3FF)));
    set(pkey::kGroup, qv::TypedValue(2));
  }
  void Tell(uint32_t id) { NotifyParameterChanged(id); }
  ZelmorParameterObjectVector& Vector() { return Values(); }

  bool thread = true;
  std::vector<uint32_t> requested;
  std::vector<SPF::LutHeader> sentHeaders;
  std::vector<SPF::LutData> sentTables;
  std::vector<SPF::PulsMapData> sentMaps;
};

// Answers the file dialogs from a queue of paths (an empty path cancels)
// and keeps every request.
class Chooser {
 public:
  Chooser() {
    previous_ = app::SetFileChooser([this](wxWindow*, const app::FileChoiceRequest& request) {
      requests.push_back(request);
      if (answers.empty()) return wxString();
      const wxString answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  ~Chooser() { app::SetFileChooser(previous_); }
  Chooser(const Chooser&) = delete;
  Chooser& operator=(const Chooser&) = delete;

  std::deque<wxString> answers;
  std::vector<app::FileChoiceRequest> requests;

 private:
  app::FileChooser previous_;
};

class HostFrame : public qvtest::HostFrame {
 public:
  explicit HostFrame(const wxSize& size = wxSize(900, 900)) : qvtest::HostFrame(size, wxT("developer test")) {}
};

// A picture of the whole screen (support/screenshot.h).
inline void Screenshot(const std::string& name) { qvtest::Screenshot("developer_" + name); }

inline std::string Run(const std::string& command) { return doctest::RunCommand(command); }
inline std::string Q(const wxString& path) { return doctest::Quoted(path); }
// od's output for the bytes `args` select, blanks squeezed ("od -An ARGS | xargs").
inline std::string Od(const std::string& args, const wxString& path) {
  return Run("od -An " + args + " " + Q(path) + " | xargs");
}

}  // namespace devtest
