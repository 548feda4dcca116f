// The second family's answers as its document takes them: value replies
// (records of 24 or 44 bytes: value, drive information, status, variables),
// parameter lists, failed replies and the drive id of the first connect, in
// any order, into a document of kind 1 or kind 2 with its shipped
// descriptions. Ids come mostly from the templates, so the scaled, packed,
// split and text-built values are reached.
//
// What must hold: an access code is kept beside the vector and never gets a
// value there; a drive id chooses kind 1, kind 2 or nothing (and then
// changes nothing); every value a reply stored reads back as a number or a
// text.
//
// Input: [kind] then steps [op][id: 1 or 4 bytes][record bytes]...
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/init.h>

#include "../bytereader.h"
#include "../../tests/documents/documenttestsupport.h"
#include "model/parameterkeys.h"
#include "quendal/quendaleparametertemplates.h"
#include "replydocument.h"
#include "../toolkit.h"

namespace {

namespace pk = qvx::pkey;

using Reader = fuzzsupport::ByteReader;

class Document : public quendaltest::ReplyDocument {
 public:
  explicit Document(bool kind1) : ReplyDocument(kind1) {}
  void List(std::vector<uint32_t> values, SPF::ErrorCode status) {
    QuendalValueListWxEvent event;
    event.GetValues() = std::move(values);
    event.SetStatus(status);
    OnValueList(event);
  }
};

// Ids the templates describe, and the read-complete and group ids beside them.
uint32_t PickId(Document& doc, Reader& in) {
  const uint8_t how = in.Byte();
  if (how >= 0xF0) return in.Word();
  InverterParameterTemplates* templates = doc.GetTemplates();
  if (templates == nullptr) return in.Word();
  qvx::ParameterObjectVector& described = templates->GetTemplateVector();
  if (described.GetObjectCount() == 0) return in.Word();
  const size_t index = (size_t{how} << 8 | in.Byte()) % described.GetObjectCount();
  const uint32_t id = described.GetIdAt(index);
  // The same number in the groups the family answers in.
  static const uint32_t kGroups[] = {0, 1, 2, 5, 6, 7, 23};
  const uint32_t group = kGroups[how % 7];
  return group == 0 ? id : (group << 16) | (id & 0xFFFF);
}

void CheckStored(Document& doc, uint32_t id) {
  if (doc.IsSecretParameterId(id) && (id >> 16) == 2 && doc.HasParameterProperty(id, pk::kValue)) {
    std::abort();  // an access code in the vector
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseToolkit();
  if (size < 1 || size > 4096) return 0;

  doctest::AppFixture app;
  app.quiet = true;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  Reader in(data + 1, size - 1);
  Document doc((data[0] & 1) != 0);
  if (data[0] & 2) doc.Complete();

  bool kindChosen = false;  // a drive id once per input: the kind's templates load slowly
  for (int step = 0; step < 64 && !in.Empty(); ++step) {
    const uint8_t op = in.Byte();
    switch (op % 5) {
      case 0:
      case 1: {
        QuendalReplyRecord record;
        record.id = PickId(doc, in);
        const size_t bytes = op % 5 == 0 ? sizeof(QuendalValueRecord) : QuendalReplyRecord::kDataSize;
        in.Bytes(record.data, bytes);
        record.status = (op & 0x80) ? static_cast<SPF::ErrorCode>(in.Byte()) : SPF::kOk;
        doc.Reply(record);
        CheckStored(doc, record.id);
        if (record.status == SPF::kOk && (record.id >> 16) == 2 && !doc.IsSecretParameterId(record.id) &&
            doc.HasParameterProperty(record.id, pk::kValue)) {
          const double value = doc.GetParameterPropertyDouble(record.id, pk::kValue, 0.0);
          if (std::isnan(value) && doc.GetParameterPropertyString(record.id, pk::kValue, wxString()).empty()) {
            std::abort();  // neither a number nor a text
          }
        }
        break;
      }
      case 2: {
        std::vector<uint32_t> values(in.Byte());
        for (uint32_t& value : values) value = in.Byte() & 1;
        doc.List(std::move(values), (op & 0x80) ? SPF::kUndefinedError : SPF::kOk);
        break;
      }
      case 3: {
        const uint32_t driveId = in.Word();
        if (kindChosen) break;
        kindChosen = true;
        const bool kind1 = doc.IsKind1();
        const bool known =
            QuendalEParameterTemplates::IsDriveKind1(driveId) || QuendalEParameterTemplates::IsDriveKind2(driveId);
        const bool kind1Id = !QuendalEParameterTemplates::IsDriveKind2(driveId) &&
                             QuendalEParameterTemplates::IsDriveKind1(driveId);
        const bool chosen = doc.ChooseKindFromDrive(driveId);
        if (chosen != known) std::abort();
        if (chosen && doc.IsKind1() != kind1Id) std::abort();
        if (!chosen && doc.IsKind1() != kind1) std::abort();
        break;
      }
      default: {
        doc.OnParameterChanged(PickId(doc, in));
        break;
      }
    }
  }
  for (uint32_t id : {QuendalDocument::kAccessCodeKind2, QuendalDocument::kFullAccessCodeKind1,
                      QuendalDocument::kPartialAccessCodeKind1}) {
    CheckStored(doc, id);
  }
  return 0;
}
