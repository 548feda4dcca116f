// Arbitrary bytes as the records a drive answers with: the first byte
// selects the decoder, the second and third give the object index and a
// variant, the rest is the record (a value reply's data area is padded with
// zeros to its 2344 bytes, as the link does). Decoders store what they read
// and must never read past the record, crash or hang; a parameter or
// operator-panel record stored builds a record that, stored again, builds
// itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "linktypes/spfdatatypes.h"
#include "model/zelmorparametervector.h"
#include "qv/numbers/scoperawdata.h"
#include "qvx/text/qvxmessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t selector = data[0];
  const uint32_t index = data[1] * 4u;  // 0..1020
  const uint16_t variant = data[2];
  const uint8_t* body = data + 3;
  const size_t length = size - 3;
  // The record exactly as received (ASan sees a read past it) and the padded
  // data area of a value reply.
  const std::vector<uint8_t> exact(body, body + length);
  std::vector<uint8_t> area(ZelmorRecordView::kSize, 0);
  std::copy_n(body, std::min(length, area.size()), area.begin());
  const ZelmorRecordView view(area.data(), area.size());
  SPF::FeatureFlags features{};
  std::copy_n(body, std::min(length, features.size()), features.begin());
  // Board types the drives report (0-13); others are a software error of
  // the program, reported as such.
  const uint32_t boardType = variant % 14;
  static qvx::MessageCapture capture;
  capture.Clear();  // the messages of one input only

  // One vector for the process: it is large to make, and decoders fill it
  // further from run to run as records from one drive would.
  static ZelmorParameterObjectVector vector;
  switch (selector % 24) {
    case 0:
    case 1: {
      SPF::ParameterRecord record;
      if (record.Assign(exact.data(), exact.size()) != SPF::kOk) return 0;
      record.GetName();
      record.GetText();
      record.GetUnit();
      for (int f = 0; f < 4; ++f) record.GetFloat(SPF::ParameterRecord::Field(f));
      // What a record stored builds a record again; that record, stored,
      // builds the same record once more.
      const bool mmi = selector % 24 == 1;
      const uint32_t id = (mmi ? 14u : 2u) << 16 | record.GetIndex();
      auto apply = [&](const SPF::ParameterRecord& r) {
        if (mmi) {
          vector.ApplyMmiInfoRecord(r, nullptr);
        } else {
          vector.ApplyParameterInfoRecord(r, nullptr);
        }
      };
      auto build = [&](SPF::ParameterRecord& r) {
        return mmi ? vector.BuildMmiInfoRecord(id, r) : vector.BuildParameterInfoRecord(id, r);
      };
      apply(record);
      SPF::ParameterRecord back;
      if (!build(back)) break;
      apply(back);
      SPF::ParameterRecord again;
      if (!build(again) || again != back) __builtin_trap();
      break;
    }
    case 2: {
      SPF::PageRecord page;
      if (page.Assign(exact.data(), exact.size()) != SPF::kOk) return 0;
      page.HasValidCrc();
      page.GetRecord().GetName();
      break;
    }
    case 3: {
      SPF::Identification2 id2;
      if (id2.Assign(exact.data(), exact.size()) == SPF::kOk) {
        SPF::GetSerialText(id2);
        SPF::GetVersionText(id2);
      }
      SPF::Identification89 id89;
      if (id89.Assign(exact.data(), exact.size()) == SPF::kOk) id89.GetFirmwareVersion();
      break;
    }
    case 4: {
      SPF::FieldsToText(exact.data(), exact.size());
      SPF::GetText16At16(exact.data(), exact.size());
      if (length >= 2) {
        SPF::VersionToText(body[0], body[1]);
        SPF::BcdVersionToInt(uint16_t(body[0] << 8 | body[1]));
      }
      break;
    }
    case 5:
      if (length >= qv::InternalScopeSetup::kSize) qv::InternalScopeSetup::FromBytes(exact.data());
      break;
    case 6: vector.ApplyInputRecord(view, 3u << 16 | index, features, boardType, nullptr); break;
    case 7: vector.ApplyOperatingDataRecord(view, variant, nullptr); break;
    case 8: vector.ApplyEolDataRecord(view, nullptr); break;
    case 9: vector.ApplyOutputRecord(view, features, boardType, nullptr); break;
    case 10: vector.ApplyAnalogInfoRecord(view, variant, boardType, nullptr); break;
    case 11: vector.ApplyVoltageRecord(view, nullptr); break;
    case 12: vector.ApplyOperatingPointRecord(11u << 16 | index, view, nullptr); break;
    case 13: vector.ApplyVersionRecord(view, nullptr); break;
    case 14: vector.ApplyCountersRecord(view, nullptr); break;
    case 15: vector.ApplySTORecord(view, boardType, nullptr); break;
    case 16: vector.ApplyLutHeaderRecord(view, nullptr); break;
    case 17: vector.ApplyLutDataRecord(25u << 16 | index, view, nullptr); break;
    case 18: vector.ApplyGroup27Record(27u << 16 | index, view, nullptr); break;
    case 19: vector.ApplyPulsMapRecord(28u << 16 | index, view, nullptr); break;
    case 20: vector.ApplyIotDataRecord(30u << 16 | index, view, nullptr); break;
    case 21: vector.ApplyGroup32Record(32u << 16 | index, view, nullptr); break;
    case 22: vector.ApplyGroup33Record(33u << 16 | index, view, nullptr); break;
    default: {
      // A record shorter than the data area is refused.
      const ZelmorRecordView shortView(exact.data(), exact.size());
      if (length < ZelmorRecordView::kSize && shortView.IsValid()) __builtin_trap();
      vector.ApplyVersionRecord(shortView, nullptr);
      break;
    }
  }
  return 0;
}
