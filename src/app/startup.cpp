/*
 * Prepares texts and configuration, then lets the command line decide whether start-up goes on.
 * The order matters: the brand texts name the configuration, which in turn holds the language for
 * InitTexts.
 */
#include "app/startup.h"

#include "app/brand.h"
#include "qvx/qvxconfig.h"
#include "qvx/qvxlog.h"
#include "qvx/qvxrestext.h"

#include <wx/config.h>
#include <wx/msgout.h>

namespace app {

EarlyOutcome RunEarlyStart(const wxArrayString& arguments, CommandLine& line,
                           const std::function<void(const CommandLine&)>& parsed) {
  qvx::ResText::LoadBrandDefaults();
  // Passing false keeps wxWidgets from creating a default configuration, which would then be kept
  // instead of this one.
  if (wxConfigBase::Get(false) == nullptr) {
    wxConfigBase::Set(qvx::CreateConfiguration(brand::Name.GetText(), brand::Vendor.GetText()));
  }
  qvx::ResText::InitTexts(nullptr);

  wxString message;
  if (ParseCommandLine(arguments, line, &message) != ParseOutcome::kRun) {
    if (wxMessageOutput* out = wxMessageOutput::Get()) out->Output(message);
    return EarlyOutcome::kEnded;
  }
  if (parsed) parsed(line);
  if (!line.languageOption.empty()) {
    qvx::ResText::SaveLanguageId(line.languageOption);
    // Written out at once, because the program ends after this step.
    if (wxConfigBase* config = wxConfigBase::Get(false)) config->Flush();
    qvx::Log::Write(brand::Name.GetText() + wxT(": ") + line.languageOption);
    return EarlyOutcome::kEnded;
  }
  return EarlyOutcome::kContinue;
}

}  // namespace app
