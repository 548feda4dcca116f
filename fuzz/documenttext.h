#pragma once
// For targets that compare parameter documents: the objects of a document
// as one text, ids and every property.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>

#include "documents/inverterdocument.h"
#include "model/parameterobject.h"
#include "qvx/values/qvxpropertymap.h"

namespace fuzzsupport {

inline wxString Describe(const InverterDocument& document) {
  const qvx::ParameterObjectVector* vector = document.GetParameterVector();
  wxString text;
  for (size_t i = 0; i < vector->GetObjectCount(); ++i) {
    text << wxString::Format(wxT("%08X:"), vector->GetIdAt(i));
    wxArrayString keys;
    const qvx::PropertyMap& properties = vector->GetObjectAt(i)->GetProperties();
    properties.GetKeys(keys);
    for (const wxString& key : keys) text << key << wxT("=") << properties.GetString(key, wxString()) << wxT(";");
    text << wxT("\n");
  }
  return text;
}

}  // namespace fuzzsupport
