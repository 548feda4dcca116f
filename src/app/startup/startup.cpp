/*
 * Runs the windowless start as a fixed chain in which each step needs the one before: brand texts
 * name the configuration, the configuration gives the language, and the loaded texts describe the
 * switches when the arguments are parsed. Any outcome but kContinue tells the caller to end.
 */
#include "app/startup/startup.h"

#include "app/startup/brand.h"
#include "qvx/config/qvxconfig.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"

#include <wx/config.h>
#include <wx/arrstr.h>
#include <wx/msgout.h>

namespace app {

wxArrayString ShippedLanguageIds() {
  wxArrayString ids;
  for (const wxString& entry : qvx::ResText::ListLanguages(qvx::ResText::kTextTable)) {
    // The id is the second field between bars: "x|de_DE|y" gives "de_DE". An entry without a bar
    // gives an empty id and is skipped, as is a repeated one.
    const wxString id = entry.AfterFirst('|').BeforeFirst('|');
    if (!id.empty() && ids.Index(id) == wxNOT_FOUND) ids.Add(id);
  }
  return ids;
}

EarlyOutcome RunEarlyStart(const wxArrayString& arguments, CommandLine& line,
                           const std::function<void(const CommandLine&)>& parsed) {
  qvx::ResText::LoadBrandDefaults();
  // Passing false keeps the library from creating a default configuration, so null really means
  // that none is installed.
  if (wxConfigBase::Get(false) == nullptr) {
    wxConfigBase::Set(qvx::CreateConfiguration(brand::Name.GetText(), brand::Vendor.GetText()));
  }
  qvx::ResText::InitTexts(nullptr);

  wxString message;
  const ParseOutcome parse = ParseCommandLine(arguments, line, &message);
  if (parse != ParseOutcome::kRun) {
    // A refused line is an error line, on stderr and in the log, so that
    // the log ends "Return (1)" as the exit code says; the usage of the
    // help switch is an ordinary output.
    if (parse == ParseOutcome::kError && qvx::Log::IsConsoleAttached()) {
      // One trailing newline is cut, so "text\n" is logged as "text".
      qvx::Log::WriteError(message.EndsWith(wxT("\n")) ? message.Left(message.length() - 1) : message);
    } else if (wxMessageOutput* out = wxMessageOutput::Get()) {
      out->Output(message);
    }
    return parse == ParseOutcome::kError ? EarlyOutcome::kRefused : EarlyOutcome::kEnded;
  }
  if (parsed) parsed(line);
  if (!line.languageOption.empty()) {
    // Checked before saving, so a refused id leaves the stored language as it was.
    if (qvx::ResText::FindLanguage(line.languageOption, qvx::ResText::kTextTable, true).empty()) {
      wxString known;
      for (const wxString& id : ShippedLanguageIds()) known << (known.empty() ? wxT("") : wxT(", ")) << id;
      qvx::Log::WriteError(brand::Name.GetText() + wxT(": unknown language '") + line.languageOption +
                           wxT("'; the languages are ") + known);
      return EarlyOutcome::kRefused;
    }
    qvx::ResText::SaveLanguageId(line.languageOption);
    wxConfigBase* config = wxConfigBase::Get(false);
    // Flushing here brings a write failure to light while it can still change the exit code.
    if (config != nullptr && !config->Flush()) {
      qvx::Log::WriteError(brand::Name.GetText() + wxT(": the language '") + line.languageOption +
                           wxT("' could not be stored in the settings"));
      return EarlyOutcome::kNotSaved;
    }
    qvx::Log::Write(brand::Name.GetText() + wxT(": ") + line.languageOption);
    return EarlyOutcome::kEnded;
  }
  return EarlyOutcome::kContinue;
}

}  // namespace app
