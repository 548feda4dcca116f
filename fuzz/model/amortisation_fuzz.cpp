// The amortisation calculator's choices file ("custom1/choices.xml"): its
// cases (ReadChoices) and the names of each case's files as the dialog
// resolves them (IsInsideFolder, CaseFilePath).
//
// What must hold: every "choice" of the first "Choices" is one case, in
// order, its power text is the power written "%.2f kW"; a file name that
// resolves gives a path inside the calculator's folder, also where the
// environment holds a variable that climbs out ("$QV_FUZZ_CLIMB" is
// "../../.."), and a name refused lexically never resolves.
//
// Input: the file's bytes.
#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/startup/programfiles.h"
#include "commissioning/amortisation/amortisationdialog.h"
#include "qvx/files/qvxxmlparser.h"
#include "../toolkit.h"

namespace {

const wxString kProgramFolder = wxT("/tmp/amortisation_fuzz");

void CheckName(const wxString& name) {
  const wxString path = ZULAmortisationDialog::CaseFilePath(name);
  if (path.empty()) return;
  if (!ZULAmortisationDialog::IsInsideFolder(name)) std::abort();
  if (!path.StartsWith(kProgramFolder + wxT("/custom1/")) || path.Find(wxT("/../")) != wxNOT_FOUND) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static wxInitializer* const initializer = [] {
    setenv("QV_FUZZ_CLIMB", "../../..", 1);
    app::SetProgramFolder(kProgramFolder);
    fuzzsupport::StopAtAssertions();
    return new wxInitializer;
  }();
  if (!initializer->IsOk()) std::abort();
  if (size > 16384) return 0;
  qvx::XmlResults results;
  const qvx::XmlNode root = qvx::XmlNode::ParseBytes(data, size, wxT("Amortisation"), &results);
  if (root.IsEmpty()) return 0;
  const std::vector<ZULAmortisationDialog::Choice> choices = ZULAmortisationDialog::ReadChoices(root);
  const qvx::XmlNode list = root.GetChildNode(wxT("Choices"));
  const size_t expected = list.IsEmpty() ? 0 : static_cast<size_t>(list.CountChildNodes(wxT("choice")));
  if (choices.size() != expected) std::abort();
  for (size_t i = 0; i < choices.size(); ++i) {
    const ZULAmortisationDialog::Choice& choice = choices[i];
    const wxString* file = list.GetChildNode(wxT("choice"), static_cast<int>(i)).GetAttribute(wxT("file"));
    if (choice.file != (file ? *file : wxString())) std::abort();
    if (choice.powerText != wxString::Format(wxT("%.2f kW"), choice.power)) std::abort();
    for (const wxString* name : {&choice.file, &choice.machineParameterFile, &choice.loadParameterFile}) {
      CheckName(*name);
    }
  }
  return 0;
}
