// The language tables beside the program: finding them, listing and choosing
// their languages, loading a language into the texts, reporting what cannot
// be used, and the developer export of all texts as a table.

#include "platform/files.h"
#include "qv/text/unicode.h"
#include "qvx/files/qvxcsvstring.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"

#include <wx/choicdlg.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>

namespace qvx {

const wxString ResText::kTextTable = wxT("text.csv");
const wxString ResText::kCustomTextTable = wxT("customtext.csv");
const wxString ResText::kBrandTable = wxT("brand.csv");
const wxString ResText::kLanguageIdKey = wxT("LanguageId");

namespace {

const wxString kBrandDomain = wxT("Brand");
const wxString kApplicationDomain = wxT("Application");
// An entry has the form name|id|column|path throughout these functions. The "-" in place of the
// path marks the built-in texts, for which no file is opened.
const wxString kBuiltinEntry = wxT("English (United States)|en_US|-|-");
// Enough for 4096 UTF-16 units; a header is read no further than that.
constexpr size_t kHeaderBytes = 8192;

// The language in use. The values here stand until LoadTable has read a table file, whose header
// then replaces name and id.
struct LanguageState {
  wxString id = wxT("en_US");
  wxString name = wxT("English (United States)");
  wxString resourcesDir;  // empty: beside the program
};

LanguageState& State() {
  // Created at first use and never deleted, so it can be reached from the constructors and
  // destructors of static objects in any order.
  static LanguageState* state = new LanguageState;
  return *state;
}

enum class TableKind { Text, Custom, Brand };

// Cuts off one field per step: index 1 of "a|b|c" gives "b", and an index past the end gives an
// empty text. Not for the path, which GetLanguageFilePath takes whole even if it contains a "|".
wxString Field(const wxString& entry, int index) {
  wxString rest = entry;
  for (int i = 0; i < index; ++i) rest = rest.AfterFirst('|');
  return rest.BeforeFirst('|');
}

wxString EntryId(const wxString& entry) { return Field(entry, 1); }

// "en_US" gives "en"; an id without region is returned whole.
wxString LanguagePart(const wxString& id) { return id.BeforeFirst('_'); }

wxString Number(size_t n) { return wxString::Format(wxT("%zu"), n); }

// The tables of a kind directly in the folder: names ending, without regard
// to case, in "." and the table name. Dot files are hidden, except a table
// whose prefix is empty (".text.csv"). Sorted by name, so that the choice
// between two tables offering one language does not depend on the file
// system.
std::vector<wxString> TableFiles(const wxString& folder, const wxString& tableName) {
  std::vector<wxString> files;
  // Keeps the toolkit from reporting a folder that cannot be opened; the caller simply gets no
  // tables.
  const wxLogNull quiet;
  wxDir dir(folder);
  if (!dir.IsOpened()) return files;
  // The leading dot belongs to the ending: without it a search for "text.csv" would also find
  // "app.customtext.csv".
  const wxString ending = (wxT(".") + tableName).Lower();
  wxString name;
  // Hidden files have to be asked for, or ".text.csv" would not turn up.
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name)) {
    const wxString lower = name.Lower();
    if (lower.length() < ending.length() || !lower.EndsWith(ending)) continue;
    if (name.StartsWith(wxT(".")) && lower != ending) continue;
    files.push_back(folder + wxFileName::GetPathSeparator() + name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The header line of a table, read as UTF-16LE from its first bytes.
bool ReadHeaderLine(const wxString& path, wxString& line) {
  const wxLogNull quiet;
  wxFile file;
  if (!file.Open(path, wxFile::read)) return false;
  char buffer[kHeaderBytes];
  const ssize_t n = file.Read(buffer, sizeof(buffer));
  if (n < 0) return false;
  const std::wstring text = qv::FromUtf16LE(buffer, static_cast<size_t>(n));
  // Without a line break find gives npos, and substr then takes all that was read.
  line = wxString(text.substr(0, text.find(L'\n')));
  return true;
}

void ShowError(wxWindow* parent, const wxString& message) { ShowErrorMessage(parent, message, nullptr, kMsgErrorBox); }

// Opens a table with encoding detection; says why when it cannot.
bool OpenTable(CsvTextFile& file, wxWindow* parent) {
  if (!file.Exists()) {
    ShowError(parent, langtext::ErrorFileNotFound.Format(file.GetFileName()));
    return false;
  }
  if (!file.Open(wxConvAuto())) {
    ShowError(parent, langtext::ErrorFileOpen.Format(file.GetFileName()));
    return false;
  }
  return true;
}

void ShowList(wxWindow* parent, const wxString& path, const wxArrayString& lines) {
  if (!lines.empty()) ShowErrorMessage(parent, langtext::ErrorFile.Format(path), &lines, kMsgErrorBox);
}

// Puts one column of a table into the texts. A bad row is collected and skipped, so true means
// that the table was read, not that each row was usable. The texts are not cleared here: for text
// and brand tables the caller does that first, or the old translations would be reported as
// duplicates.
bool LoadTable(const wxString& entry, wxWindow* parent, TableKind kind) {
  // FindLanguage gives an empty entry when it finds nothing, so its result can be passed in
  // unchecked.
  if (ResText::GetStaticCount() == 0 || entry.empty()) return false;
  const wxString path = ResText::GetLanguageFilePath(entry);
  if (path == wxT("-")) {
    // The built-in English: the compiled-in defaults of that kind of table.
    // A brand or custom table has none to give, so it leaves the texts of
    // the other kinds alone.
    if (kind == TableKind::Text) {
      for (size_t i = 0; i < ResText::GetStaticCount(); ++i) {
        const ResText* text = ResText::GetStatic(i);
        if (text->GetDomain() != kBrandDomain) text->SetTranslation(text->GetDefaultText());
      }
    }
    return true;
  }
  const wxString columnField = Field(entry, 2);
  unsigned long column = 0;
  size_t digits = 0;
  while (digits < columnField.length() && columnField[digits] >= '0' && columnField[digits] <= '9') ++digits;
  // Only leading digits count; "-" or a number out of range becomes 0. Column 0 holds the text
  // type and can never be a language, so 0 can stand for a bad entry.
  if (digits == 0 || !columnField.Left(digits).ToULong(&column)) column = 0;
  if (path.empty() || column == 0) {
    ShowError(parent, langtext::ErrorResourceFormat.Format(entry));
    return false;
  }

  CsvTextFile file(path);
  if (!OpenTable(file, parent)) return false;
  const bool custom = kind == TableKind::Custom;
  wxArrayString header;
  // Read apart from the rows, since it holds the name and id that are taken over at the end.
  file.ReadLine(header);
  wxArrayString errors;
  wxArrayString fields;
  while (!file.Eof()) {
    file.ReadLine(fields);
    // Messages name the file line on which the record begins.
    const wxString line = Number(file.GetLineNumber());
    if (fields.empty()) continue;
    // Column 4 needs five fields. The test against 3 covers a small column number, as fields 0 to
    // 2 are read as the key in any case.
    if (fields.size() <= column || fields.size() < 3) {
      errors.Add(langtext::ErrorFields.Format(line));
      continue;
    }
    const wxString& value = fields[column];
    // One row translates every declaration of its text.
    const std::vector<const ResText*> texts = ResText::FindAll(fields[0], fields[1], fields[2]);
    if (!texts.empty()) {
      // A translation already present means that an earlier row had the same key; the later row
      // still wins. A custom table is meant to replace texts already loaded, so there it is no
      // error.
      if (!custom && !texts.front()->GetTranslation().empty()) {
        errors.Add(langtext::ErrorDuplicateEntry.Format(line, fields[0], fields[1], fields[2]));
      }
      for (const ResText* text : texts) text->SetTranslation(value);
    } else if (custom) {
      ResText::GetOrCreate(fields[1], fields[2], value)->SetTranslation(value);
    }
  }
  // The header field has the form name|id. Each table read from a file sets both, so after several
  // the last one loaded decides.
  if (column < header.size()) {
    State().name = header[column].BeforeFirst('|');
    State().id = header[column].AfterFirst('|');
  }
  ShowList(parent, path, errors);
  return true;
}

// Lists the texts that are still without a translation, either those of the brand domain or all
// others. A text whose default is empty may stay untranslated.
void ReportMissing(const wxString& entry, wxWindow* parent, bool brand) {
  wxArrayString lines;
  for (size_t i = 0; i < ResText::GetStaticCount(); ++i) {
    const ResText* text = ResText::GetStatic(i);
    if ((text->GetDomain() == kBrandDomain) != brand) continue;
    if (text->GetTranslation().empty() && !text->GetDefaultText().empty()) {
      lines.Add(langtext::ErrorMissingEntry.Format(text->GetType(), text->GetDomain(), text->GetKey()));
    }
  }
  if (!brand) {
    const wxString& test = stock::TestText.GetText();
    // The test text has to keep both a comma and a semicolon; a translation that lost either is
    // listed like a missing text.
    if (test.Find(',') == wxNOT_FOUND || test.Find(';') == wxNOT_FOUND) lines.Add(langtext::ErrorFileTest.GetText());
  }
  ShowList(parent, ResText::GetLanguageFilePath(entry), lines);
}

// The first variable that is set and not empty decides. "de_DE.UTF-8" and "de_DE@euro" both give
// "de_DE". "C" and "POSIX" name no language and end the search, even if a later variable would
// name one.
wxString EnvironmentLanguageId() {
  for (const wxChar* name : {wxT("LC_ALL"), wxT("LC_MESSAGES"), wxT("LANG")}) {
    wxString value;
    if (!wxGetEnv(name, &value) || value.empty()) continue;
    value = value.BeforeFirst('.').BeforeFirst('@');
    if (value == wxT("C") || value == wxT("POSIX")) return wxString();
    return value;
  }
  return wxString();
}

}  // namespace

wxString ResText::GetResourcesDir() {
  const wxString& custom = State().resourcesDir;
  if (!custom.empty()) return custom;
  return wxString::FromUTF8(qv::platform::ProgramFolder()) + wxFileName::GetPathSeparator() + wxT("resources");
}

// Trailing separators are removed because the path functions add their own; a lone separator, the
// root folder, is kept. An empty folder brings back the default beside the program.
void ResText::SetResourcesDir(const wxString& folder) {
  wxString f = folder;
  while (f.length() > 1 && f.EndsWith(wxFileName::GetPathSeparator())) f.RemoveLast();
  State().resourcesDir = f;
}

wxString ResText::GetResourcePath(const wxString& fileName) {
  return GetResourcesDir() + wxFileName::GetPathSeparator() + fileName;
}

// Makes an entry from each language column of each table: "German|de_DE" in column 3 of
// /r/app.text.csv becomes "German|de_DE|3|/r/app.text.csv". A table that cannot be read is left
// out. The result is never empty, as the built-in English is added when no English is found.
wxArrayString ResText::ListLanguages(const wxString& tableName) {
  wxArrayString entries;
  const wxString folder = GetResourcesDir();
  if (wxDirExists(folder)) {
    for (const wxString& path : TableFiles(folder, tableName)) {
      wxString line;
      if (!ReadHeaderLine(path, line)) continue;
      const CsvString header(line, wxString(), DefaultCsvQuote());
      const wxArrayString& fields = header.Fields();
      // Columns 0 to 2 are the type, domain and key of a text.
      for (size_t i = 3; i < fields.size(); ++i) {
        if (fields[i].empty() || fields[i].Find('|') == wxNOT_FOUND) continue;
        entries.Add(fields[i] + wxT("|") + Number(i) + wxT("|") + path);
      }
    }
  }
  // Any English will do, whatever its region: a table with en_GB keeps the built-in entry out.
  const bool hasEnglish = std::any_of(entries.begin(), entries.end(),
                                      [](const wxString& e) { return LanguagePart(EntryId(e)) == wxT("en"); });
  if (!hasEnglish) entries.Add(kBuiltinEntry);
  return entries;
}

wxString ResText::FindLanguage(const wxString& languageId, const wxString& tableName, bool quiet) {
  if (languageId.empty()) return wxString();
  const wxArrayString entries = ListLanguages(tableName);
  const wxString id = languageId.Lower();
  const wxString part = LanguagePart(id);
  // From the closest match to the loosest: the same id, then the bare language, then the language
  // with any region. For "de_AT", an entry "de" is preferred to "de_DE" wherever it stands in the
  // list. Within a pass the first entry listed wins.
  for (int pass = 1; pass <= 3; ++pass) {
    for (const wxString& entry : entries) {
      const wxString entryId = EntryId(entry).Lower();
      const bool match = pass == 1 ? entryId == id : pass == 2 ? entryId == part : LanguagePart(entryId) == part;
      // The entry as listed: its path keeps its case on a case-sensitive
      // file system.
      if (match) return entry;
    }
  }
  if (!quiet) ShowError(nullptr, langtext::ErrorResource.Format(tableName, languageId));
  return wxString();
}

wxString ResText::GetLanguageFilePath(const wxString& entry) {
  // Steps past the third "|" and takes all the rest, so a "|" within the path does no harm. An
  // entry with fewer separators gives an empty path, which LoadTable reports as a bad format.
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    pos = entry.find('|', pos);
    if (pos == wxString::npos) return wxString();
    ++pos;
  }
  return entry.Mid(pos);
}

bool ResText::LoadLanguageFile(const wxString& entry, wxWindow* parent, bool custom) {
  return LoadTable(entry, parent, custom ? TableKind::Custom : TableKind::Text);
}

// Leaves an empty translation as the sign of a text not yet loaded, on which both the duplicate
// test in LoadTable and ReportMissing rely.
void ResText::ClearNonBrandTexts() {
  for (size_t i = 0; i < GetStaticCount(); ++i) {
    const ResText* text = GetStatic(i);
    if (text->GetDomain() != kBrandDomain) text->SetTranslation(wxString());
  }
}

void ResText::ClearBrandTexts() {
  for (size_t i = 0; i < GetStaticCount(); ++i) {
    const ResText* text = GetStatic(i);
    if (text->GetDomain() == kBrandDomain) text->SetTranslation(wxString());
  }
}

// Loads text, custom and brand table in this order, so that custom rows replace those of the text
// table. The result needs the text and the brand table; a custom table may be absent.
bool ResText::LoadTexts(const wxString& languageId, wxWindow* parent) {
  // Looked up before clearing, so that a message about a missing language can still use the texts
  // loaded so far.
  const wxString textEntry = FindLanguage(languageId, kTextTable, false);
  ClearNonBrandTexts();
  const bool textLoaded = LoadTable(textEntry, parent, TableKind::Text);
  // Quiet, and the result is dropped: a program without custom texts is nothing to report.
  LoadTable(FindLanguage(languageId, kCustomTextTable, true), parent, TableKind::Custom);
  const wxString brandEntry = FindLanguage(languageId, kBrandTable, false);
  ClearBrandTexts();
  const bool brandLoaded = LoadTable(brandEntry, parent, TableKind::Brand);
  // Reported only after all tables are in, since a custom table may supply a text that the text
  // table lacks.
  if (textLoaded) ReportMissingTexts(textEntry, parent);
  if (brandLoaded) ReportMissingBrandTexts(brandEntry, parent);
  return textLoaded && brandLoaded;
}

void ResText::LoadBrandDefaults() {
  ClearBrandTexts();
  // Goes by the language loaded now, not by the one saved in the configuration, which may already
  // differ after SelectLanguage.
  const wxString entry = FindLanguage(GetCurrentLanguageId(), kBrandTable, false);
  LoadTable(entry, nullptr, TableKind::Brand);
  ReportMissingBrandTexts(entry, nullptr);
}

wxString ResText::GetSystemLanguageId() {
  if (const wxLocale* locale = wxGetLocale()) {
    const wxString name = locale->GetCanonicalName();
    if (!name.empty()) return name;
  }
  return EnvironmentLanguageId();
}

bool ResText::InitTexts(wxWindow* parent) {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr) return false;
  wxString id = config->Read(wxT("/") + kLanguageIdKey, wxString());
  if (id.empty()) {
    const wxString system = GetSystemLanguageId();
    // With nothing saved, the system language is taken only if a brand table lookup finds it;
    // otherwise the current id stays, which is en_US until a table has been loaded. The choice is
    // not saved, so it is made again at the next start.
    id = (!system.empty() && !FindLanguage(system, kBrandTable, true).empty()) ? system : GetCurrentLanguageId();
  }
  return LoadTexts(id, parent);
}

void ResText::ReportMissingTexts(const wxString& entry, wxWindow* parent) {
  // The built-in entry sets each of these texts to its default, so there is nothing to compare.
  if (GetStaticCount() == 0 || GetLanguageFilePath(entry) == wxT("-")) return;
  ReportMissing(entry, parent, false);
}

// Makes no exception for the built-in entry: it gives no brand texts, so after clearing, each one
// with a default is listed.
void ResText::ReportMissingBrandTexts(const wxString& entry, wxWindow* parent) {
  if (GetStaticCount() == 0) return;
  ReportMissing(entry, parent, true);
}

wxArrayString ResText::GetLanguageChoices(int* preselected) {
  wxArrayString entries = ListLanguages(kTextTable);
  std::sort(entries.begin(), entries.end(), [](const wxString& a, const wxString& b) { return a.Cmp(b) < 0; });
  int selection = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Without a break the last match is kept when two tables offer the same id. With no match the
    // selection stays -1.
    if (EntryId(entries[i]) == GetCurrentLanguageId()) selection = static_cast<int>(i);
  }
  if (preselected != nullptr) *preselected = selection;
  return entries;
}

bool ResText::SelectLanguage(wxWindow* parent) {
  int selection = -1;
  const wxArrayString entries = GetLanguageChoices(&selection);
  wxArrayString names;
  // In the order of entries, so that the index chosen in the dialog is valid for both lists.
  for (const wxString& entry : entries) names.Add(Field(entry, 0));
  wxSingleChoiceDialog dialog(parent, langtext::SelectMessage.GetText(), langtext::SelectTitle.GetText(), names);
  if (selection >= 0) dialog.SetSelection(selection);
  if (dialog.ShowModal() != wxID_OK) return false;
  const int chosen = dialog.GetSelection();
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr || chosen < 0 || static_cast<size_t>(chosen) >= entries.size()) return false;
  // Compared with the saved id, not the loaded one. On a first run nothing is saved, so confirming
  // the preselected language also returns true. No texts are loaded here; that is left to the
  // caller.
  const wxString before = GetLanguageId();
  const wxString id = EntryId(entries[static_cast<size_t>(chosen)]);
  SaveLanguageId(id);
  return id != before;
}

void ResText::SaveLanguageId(const wxString& languageId) {
  // The leading "/" makes the key absolute, whatever path is current in the configuration.
  if (wxConfigBase* config = wxConfigBase::Get()) config->Write(wxT("/") + kLanguageIdKey, languageId);
}

wxString ResText::GetLanguageId() {
  wxConfigBase* config = wxConfigBase::Get();
  return config != nullptr ? config->Read(wxT("/") + kLanguageIdKey, wxString()) : wxString();
}

const wxString& ResText::GetCurrentLanguageId() { return State().id; }
const wxString& ResText::GetCurrentLanguageName() { return State().name; }

// --- The export of all texts as a table ------------------------------------

wxString ResText::GetExportPath() {
  // The name without folder and extension: for "scope.exe" the table is "scope.text.csv" in the
  // working directory, a name that TableFiles would accept.
  const wxString program = wxFileName(wxString::FromUTF8(qv::platform::ProgramFile())).GetName();
  wxFileName path(wxGetCwd(), program + wxT(".") + kTextTable);
  path.MakeAbsolute();
  return path.GetFullPath();
}

bool ResText::ReadTextTableRows(const wxString& path, wxWindow* parent, std::vector<wxArrayString>& rows) {
  CsvTextFile file(path);
  if (!OpenTable(file, parent)) return false;
  wxArrayString errors;
  wxArrayString fields;
  while (!file.Eof()) {
    file.ReadLine(fields);
    if (fields.empty()) continue;
    // Four fields are the least a row with a language can have. Since shorter rows are dropped,
    // WriteLanguageFileRow can read fields 0 to 2 without a check.
    if (fields.size() <= 3) {
      errors.Add(langtext::ErrorFields.Format(Number(file.GetLineNumber())));
      continue;
    }
    rows.push_back(fields);
  }
  ShowList(parent, path, errors);
  return true;
}

bool ResText::WriteLanguageFileRow(size_t index, CsvFileSequential& file, const std::vector<wxArrayString>& rows) {
  const ResText* text = GetStatic(index);
  if (text == nullptr) return false;
  const wxString type = text->GetType();
  // Row 0 is the header. A row with the same type, domain and key is copied with all its
  // languages; a text that the table does not have gets a new row with its default text.
  for (size_t r = 1; r < rows.size(); ++r) {
    const wxArrayString& row = rows[r];
    if (row[0] == type && row[1] == text->GetDomain() && row[2] == text->GetKey()) {
      bool ok = true;
      // The write stands ahead of "&& ok" so that it is still made after an earlier failure; the
      // other way round, the fields after it would be skipped.
      for (const wxString& field : row) ok = file.WriteText(field) && ok;
      return file.EndLine() && ok;
    }
  }
  bool ok = file.WriteValue(type);
  ok = file.WriteValue(text->GetDomain()) && ok;
  ok = file.WriteValue(text->GetKey()) && ok;
  ok = file.WriteText(text->GetDefaultText()) && ok;
  return file.EndLine() && ok;
}

void ResText::WriteLanguageFile(const wxString& existingTable, wxWindow* parent) {
  std::vector<wxArrayString> rows;
  // An unreadable table ends the export before any file is created; OpenTable has already told the
  // user why.
  if (!existingTable.empty() && !ReadTextTableRows(existingTable, parent, rows)) return;
  const wxString path = GetExportPath();
  // An existing file is never overwritten, as it may hold translations made by hand.
  if (wxFileExists(path)) {
    ShowError(parent, langtext::ErrorFileExists.Format(path));
    return;
  }
  CsvFileSequential file;
  file.SetWholeFile(true);  // a table appears complete or not at all
  if (!file.Create(path)) {
    ShowError(parent, langtext::ErrorFileOpen.Format(path));
    return;
  }
  file.SetSeparator(wxT("\t"));
  bool ok = true;
  // Also the case when the given table had no usable row. The new header then has a single
  // language column, the current one, in the name|id form that ListLanguages looks for.
  if (rows.empty()) {
    ok = file.WriteValue(wxT("Text Type")) && file.WriteValue(wxT("Domain")) && file.WriteValue(wxT("Key")) &&
         file.WriteValue(GetCurrentLanguageName() + wxT("|") + GetCurrentLanguageId());
  } else {
    for (const wxString& field : rows[0]) ok = file.WriteValue(field) && ok;
  }
  ok = file.EndLine() && ok;
  // Two passes put the texts of the application domain first and the remaining ones after them.
  // Brand texts are left out, as they belong in a table of their own.
  for (size_t i = 0; i < GetStaticCount(); ++i) {
    if (GetStatic(i)->GetDomain() == kApplicationDomain) ok = WriteLanguageFileRow(i, file, rows) && ok;
  }
  for (size_t i = 0; i < GetStaticCount(); ++i) {
    const wxString& domain = GetStatic(i)->GetDomain();
    if (domain != kApplicationDomain && domain != kBrandDomain) ok = WriteLanguageFileRow(i, file, rows) && ok;
  }
  // A failed write leaves no file behind (the temporary file is dropped), so
  // it must not be reported as written.
  if (!file.Close() || !ok) {
    ShowError(parent, stock::ErrorFileWrite.Format(path));
    return;
  }
  ShowMessage(parent, langtext::FileWritten.Format(path), GetAppDisplayName(), kMsgNotice);
}

}  // namespace qvx
