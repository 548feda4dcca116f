/*
 * Fills a set of plain flags from a document's state and run-time class.
 */
#include "app/mainframe/maindocumentkind.h"

#include <wx/object.h>

#include "documents/inverterdocument.h"

namespace app {

namespace {

bool IsKindOf(const InverterDocument* document, const wxChar* className) {
  // The lookup by name gives null when no such class is registered in the program; the flag is
  // then false.
  const wxClassInfo* info = wxClassInfo::FindClass(className);
  return info != nullptr && document->IsKindOf(info);
}

}  // namespace

DocumentKind DocumentKind::Of(const InverterDocument* document) {
  DocumentKind kind;
  // Without a document the flags keep their defaults, all false, so callers need no null check.
  if (document == nullptr) return kind;
  kind.exists = true;
  kind.ready = document->GetState() == InverterDocument::kStateComplete;
  kind.device = document->IsDevice();
  kind.connected = document->IsDeviceConnected();
  kind.mainFamily = IsKindOf(document, wxT("ZelmorDocument"));
  kind.deviceDocument = IsKindOf(document, wxT("ZelmorDeviceDocument"));
  kind.motorDocument = IsKindOf(document, wxT("ZelmorMotorDocument"));
  kind.downloadDocument = IsKindOf(document, wxT("zelmorDownloadDocument"));
  kind.oscilloscopeFile = IsKindOf(document, wxT("ZelmorOscilloscopeDocument"));
  kind.secondFamilyDevice = IsKindOf(document, wxT("QuendalDeviceDocument"));
  return kind;
}

}  // namespace app
