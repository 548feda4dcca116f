/*
 * Checks how translation tables are found, chosen, loaded, reported on and exported. A test writes
 * tables into a scratch folder, gets an entry of the form "name|id|column|path" from ListLanguages
 * or FindLanguage, hands it to LoadLanguageFile, and then reads the result through ResText objects
 * it declared beforehand. LoadTexts and InitTexts run that whole path for the text, custom and
 * brand tables. The texts, the current language, the configuration and the environment belong to
 * the process, so the fixture sets them up and puts them back around each test. Messages are
 * captured and compared word for word, so a changed wording breaks these tests.
 */
#include "qvx/files/qvxcsvstring.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"

#include "testsupport.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/sstream.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace {

using qvtest::ScratchDir;
using qvx::ResText;

// The entry for the English compiled into the program: "-" stands where other entries have a
// column and a path. It is listed when no table of the kind offers en_US.
const wxString kBuiltin = wxT("English (United States)|en_US|-|-");

// Points the text system at a scratch resources folder with an in-memory
// configuration, captures every message, and leaves the texts as they were
// (no translation, language en_US).
class LanguageTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mixed case in the folder name would expose code that folds the case of a path while
    // comparing names or ids.
    dir_ = std::make_unique<ScratchDir>("Lang-MixedCase");
    ResText::SetResourcesDir(dir_->wx());
    wxStringInputStream empty(wxString{});
    // Set hands back the previous configuration object, which the caller has to delete; the new
    // one then belongs to the global slot until TearDown takes it out.
    delete wxConfigBase::Set(new wxFileConfig(empty));
    capture_ = std::make_unique<qvx::MessageCapture>();
    // The values must be saved before they are changed below. All three variables can decide the
    // system language, so a developer's own locale would otherwise change the results.
    SaveEnv("LC_ALL");
    SaveEnv("LC_MESSAGES");
    SaveEnv("LANG");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C", 1);
  }

  void TearDown() override {
    // Back to en_US: a custom table of no rows sets only the language.
    ScratchDir reset("lang-reset");
    // A header without rows is enough: its fourth field, index 3, names en_US, which is the column
    // the entry below asks for.
    qvtest::WriteUtf16Table(reset.path() / "r.text.csv", L"Text Type\tDomain\tKey\tEnglish (United States)|en_US\r\n");
    ResText::LoadLanguageFile(wxT("English (United States)|en_US|3|") + reset.File("r.text.csv"), nullptr, true);
    ResText::ClearNonBrandTexts();
    ResText::ClearBrandTexts();
    ResText::SetResourcesDir(wxString());
    // The capture ends only after the reset load, so a message from that load is not shown to
    // anyone.
    capture_.reset();
    delete wxConfigBase::Set(nullptr);
    for (const auto& [name, value] : env_) {
      // A variable that was not set before is removed again, since an empty value is not the same
      // as none.
      if (value.has_value()) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  // The value is copied at once because the pointer from getenv may become invalid with the next
  // setenv or unsetenv.
  void SaveEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    env_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }

  // Writes a table below the scratch folder, creating subfolders as needed. Tests call it again
  // with the same name to replace a table between two loads.
  void Table(const std::string& name, const std::wstring& text) {
    qvtest::fs::create_directories((dir_->path() / name).parent_path());
    qvtest::WriteUtf16Table(dir_->path() / name, text);
  }
  wxString Path(const std::string& name) const { return dir_->File(name); }

  // Every line of every message: the message, then its details.
  std::vector<wxString> Lines() const {
    std::vector<wxString> lines;
    for (const auto& m : capture_->Messages()) {
      lines.push_back(m.message);
      for (const wxString& d : m.details) lines.push_back(d);
    }
    return lines;
  }
  // Compares whole lines, so the expected text needs every quote and the closing "!".
  bool Said(const wxString& line) const {
    const auto lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The lines of the message about a file, its E10105 lines left out.
  std::vector<wxString> ErrorsOf(const wxString& path) const {
    std::vector<wxString> errors;
    for (const auto& m : capture_->Messages()) {
      // Messages are matched by their heading, including its line feed. An empty result therefore
      // means either no message for the file or one with nothing but E10105 lines; tests that care
      // check for the heading as well.
      if (m.message != wxT("Errors in file '") + path + wxT("':\n")) continue;
      for (const wxString& d : m.details) {
        if (!d.StartsWith(wxT("E10105"))) errors.push_back(d);
      }
    }
    return errors;
  }

  std::unique_ptr<ScratchDir> dir_;
  std::unique_ptr<qvx::MessageCapture> capture_;
  // Name and former value of each changed variable; no value means it was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> env_;
};

TEST_F(LanguageTables, ListsTheLanguagesOfEveryTableOfAKind) {
  // The last two columns are not offered: one is empty and the other, "plain", has no "|" with an
  // id after it.
  Table("b.text.csv", L"Text Type;Domain;Key;Deutsch|de_DE;English (United States)|en_US;;plain\r\n");
  Table("a.text.csv", L"Text Type\tDomain\tKey\tFran\u00e7ais|fr_FR\r\nText\tX\tY\tZ\r\n");
  Table(".text.csv", L"Text Type,Domain,Key,Espa\u00f1ol|es_ES\r\n");     // empty prefix: a table
  Table(".hidden.text.csv", L"Text Type,Domain,Key,Dansk|da_DK\r\n");     // hidden file
  Table("UPPER.TEXT.CSV", L"Text Type,Domain,Key,Italiano|it_IT\r\n");     // ending without regard to case
  Table("text.csv", L"Text Type,Domain,Key,Suomi|fi_FI\r\n");             // no prefix and no dot
  Table("x.customtext.csv", L"Text Type,Domain,Key,Polski|pl_PL\r\n");    // another kind
  Table("sub/c.text.csv", L"Text Type,Domain,Key,Norsk|nb_NO\r\n");       // subfolder
  qvtest::WriteBytes(dir_->path() / "u.text.csv", "Text Type,Domain,Key,Svenska|sv_SE\r\n");  // not UTF-16
  const wxArrayString entries = ResText::ListLanguages(ResText::kTextTable);
  // Files come in character code order, "." before "U" before "a", and the languages of one file
  // in column order. The number is the field's index counted from 0, so the first language after
  // type, domain and key is 3 and English in the second table is 4.
  const std::vector<wxString> expected = {
      wxString(L"Espa\u00f1ol|es_ES|3|") + Path(".text.csv"),
      wxT("Italiano|it_IT|3|") + Path("UPPER.TEXT.CSV"),
      wxString(L"Fran\u00e7ais|fr_FR|3|") + Path("a.text.csv"),
      wxT("Deutsch|de_DE|3|") + Path("b.text.csv"),
      wxT("English (United States)|en_US|4|") + Path("b.text.csv"),
  };
  EXPECT_EQ(std::vector<wxString>(entries.begin(), entries.end()), expected);
  const wxArrayString custom = ResText::ListLanguages(ResText::kCustomTextTable);
  EXPECT_EQ(std::vector<wxString>(custom.begin(), custom.end()),
            (std::vector<wxString>{wxT("Polski|pl_PL|3|") + Path("x.customtext.csv"), kBuiltin}));
  // The path keeps its case: the entry found loads.
  const wxString entry = ResText::FindLanguage(wxT("IT_it"), ResText::kTextTable, false);
  EXPECT_EQ(ResText::GetLanguageFilePath(entry), Path("UPPER.TEXT.CSV"));
  EXPECT_TRUE(ResText::LoadLanguageFile(entry, nullptr, false));
  EXPECT_EQ(ResText::GetCurrentLanguageId(), wxT("it_IT"));
  EXPECT_EQ(capture_->Count(), 0u);
}

TEST_F(LanguageTables, WithoutTablesOnlyTheBuiltInEnglishIsOffered) {
  // This name has nothing before "text.csv", not even a dot, so it is no table; a missing folder
  // below gives the same result as one without tables.
  Table("text.csv", L"Text Type,Domain,Key,Deutsch|de_DE\r\n");
  EXPECT_EQ(ResText::ListLanguages(ResText::kTextTable), wxArrayString(1, &kBuiltin));
  ResText::SetResourcesDir(Path("missing"));
  EXPECT_EQ(ResText::ListLanguages(ResText::kBrandTable), wxArrayString(1, &kBuiltin));
}

// The passes are: the same id, then an id equal to the language part of the request, then an id
// with the same language part. For "de_LU" no id is equal, so "de" is taken in the second pass
// although "de_CH" stands further left.
TEST_F(LanguageTables, ChoosesAColumnInThreePasses) {
  Table("a.text.csv",
        L"Text Type;Domain;Key;Schweiz|de_CH;Deutsch|de;\u00d6sterreich|de_AT;Fran\u00e7ais|fr_FR;"
        L"Portugu\u00eas|pt;English|en_US\r\n");
  Table("b.text.csv", L"Text Type;Domain;Key;Fran\u00e7ais (B)|fr_FR;Dansk|da_DK\r\n");
  struct Case {
    const wchar_t* request;
    const wchar_t* id;  // empty: none
    const char* file;
  } cases[] = {
      {L"de_AT", L"de_AT", "a"},  // pass 1 beats the earlier de_CH
      {L"DE_at", L"de_AT", "a"},  // case is ignored
      {L"de_LU", L"de", "a"},     // pass 2: a column named by the language part
      {L"pt_BR", L"pt", "a"},
      {L"fr_CA", L"fr_FR", "a"},  // pass 3; the first file in the listing wins
      {L"da", L"da_DK", "b"},
      {L"en_GB", L"en_US", "a"},
      {L"ja_JP", L"", ""},
  };
  for (const auto& c : cases) {
    // The last argument keeps a failed search silent, as the count of 0 after the loop shows; with
    // false the search for "ja_JP" below reports E10100.
    const wxString entry = ResText::FindLanguage(c.request, ResText::kTextTable, true);
    // The id is the second part of the entry. An entry that was not found is empty and yields an
    // empty id, which is what the "ja_JP" case expects.
    EXPECT_EQ(entry.AfterFirst('|').BeforeFirst('|'), c.id) << wxString(c.request);
    if (*c.file) {
      EXPECT_EQ(ResText::GetLanguageFilePath(entry), Path(std::string(c.file) + ".text.csv"));
    }
  }
  EXPECT_EQ(capture_->Count(), 0u);
  EXPECT_TRUE(ResText::FindLanguage(wxT("ja_JP"), ResText::kTextTable, false).empty());
  EXPECT_TRUE(Said(wxT("E10100 No language file '*.text.csv' for language 'ja_JP' found!")));
  capture_->Clear();
  // An empty request finds nothing and is not reported, even when messages are wanted.
  EXPECT_TRUE(ResText::FindLanguage(wxString(), ResText::kTextTable, false).empty());
  EXPECT_EQ(capture_->Count(), 0u);
}

TEST_F(LanguageTables, LoadingCollectsUnusableRowsWithTheirFileLines) {
  // A text takes part in loading and reporting once it is declared, so these must exist before the
  // table is loaded.
  const ResText one(wxT("LT"), wxT("one"), wxT("one"));
  // The same text declared a second time (another library): one row serves both.
  const ResText oneElsewhere(wxT("LT"), wxT("one"), wxT("one, elsewhere"));
  const ResText multi(wxT("LT"), wxT("multi"), wxT("multi"));
  const ResText three(wxT("LT"), wxT("three"), wxT("three"));
  const qvx::ResTextButton button(wxT("LT"), wxT("&Ok"));
  Table("t.text.csv",
        L"Text Type;Domain;Key;Deutsch|de_DE\r\n"  // 1
        L"Text;LT;one;eins\r\n"                    // 2
        L"Text;LT;two\r\n"                         // 3: too few fields
        L"Text;LT;one;nochmal\r\n"                 // 4: duplicate, taken all the same
        L"\r\n"                                    // 5
        L"Text;LT;multi;\"zwei\r\nZeilen\"\r\n"    // 6-7
        L"Text;LT;three;\r\n"                      // 8: empty translation
        L"Menu;LT;one;anderer Typ\r\n"             // 9: no such text: ignored
        L"Button;LT;&Ok;nicht\r\n"                 // 10: keys have no "&"
        L"Text;LT\r\n");                           // 11
  const wxString entry = ResText::FindLanguage(wxT("de_DE"), ResText::kTextTable, false);
  ASSERT_TRUE(ResText::LoadLanguageFile(entry, nullptr, false));
  EXPECT_EQ(ErrorsOf(Path("t.text.csv")),
            (std::vector<wxString>{wxT("E10103 Format error in line 3: too few fields!"),
                                   wxT("E10107 Line 4: duplicate text entry type='Text', domain='LT', key='one'!"),
                                   wxT("E10103 Format error in line 11: too few fields!")}));
  // All errors of one file are gathered in a single message, so a bad table does not open one box
  // per row.
  ASSERT_EQ(capture_->Count(), 1u);
  EXPECT_EQ(capture_->Messages()[0].style, qvx::kMsgErrorBox | qvx::kMsgDetails);
  // The later of two rows wins, and both objects with this type, domain and key receive it.
  EXPECT_EQ(one.GetText(), wxT("nochmal"));
  EXPECT_EQ(oneElsewhere.GetText(), wxT("nochmal"));
  EXPECT_EQ(multi.GetText(), wxT("zwei\nZeilen"));
  // An empty translation counts as none: the text falls back to its built-in wording, and the
  // report below lists it as missing.
  EXPECT_EQ(three.GetText(), wxT("three"));
  EXPECT_EQ(button.GetText(), wxT("&Ok"));
  EXPECT_EQ(ResText::GetCurrentLanguageId(), wxT("de_DE"));
  EXPECT_EQ(ResText::GetCurrentLanguageName(), wxT("Deutsch"));

  // The missing-translation report names the texts and checks the test text.
  capture_->Clear();
  ResText::ReportMissingTexts(entry, nullptr);
  EXPECT_TRUE(Said(wxT("E10105 Missing entry type='Text', domain='LT', key='three'!")));
  // The key of a button is its text without the "&", which is why the row with "&Ok" did not match
  // and the report names 'Ok'.
  EXPECT_TRUE(Said(wxT("E10105 Missing entry type='Button', domain='LT', key='Ok'!")));
  EXPECT_FALSE(Said(wxT("E10105 Missing entry type='Text', domain='LT', key='one'!")));
  EXPECT_FALSE(Said(wxT("E10114 Format error!")));
  capture_->Clear();
  // Called directly with the built-in entry, the report stays silent even though texts without a
  // translation exist.
  ResText::ReportMissingTexts(kBuiltin, nullptr);
  EXPECT_EQ(capture_->Count(), 0u);
}

TEST_F(LanguageTables, EntriesThatCannotBeLoadedSayWhy) {
  Table("bad.text.csv", L"Text Type;Domain;Key;Deutsch|de|CH\r\n");
  const wxString entry = ResText::FindLanguage(wxT("de"), ResText::kTextTable, false);
  // The search takes the second part of the header field as the id, so "Deutsch|de|CH" is found
  // under "de". The extra "|" then gives the entry five parts instead of four, and loading rejects
  // it.
  EXPECT_EQ(entry, wxT("Deutsch|de|CH|3|") + Path("bad.text.csv"));
  EXPECT_FALSE(ResText::LoadLanguageFile(entry, nullptr, false));
  EXPECT_TRUE(Said(wxT("E10101 Resource description invalid: '") + entry + wxT("'!")));
  // Columns 0 to 2 hold type, domain and key, so 0 cannot be a language column. The next call has
  // a valid column but no path.
  EXPECT_FALSE(ResText::LoadLanguageFile(wxT("x|y|0|") + Path("bad.text.csv"), nullptr, false));
  EXPECT_FALSE(ResText::LoadLanguageFile(wxT("x|y|3|"), nullptr, false));
  EXPECT_FALSE(ResText::LoadLanguageFile(wxT("x|y|3|") + Path("gone.text.csv"), nullptr, false));
  EXPECT_TRUE(Said(wxT("E10102 File '") + Path("gone.text.csv") + wxT("' not found!")));
  EXPECT_FALSE(ResText::LoadLanguageFile(wxString(), nullptr, false));
  // Five loads failed but four messages came: one of the failures is silent.
  EXPECT_EQ(capture_->Count(), 4u);
}

TEST_F(LanguageTables, LoadsTextCustomAndBrandTablesOfALanguage) {
  const ResText title(wxT("LT"), wxT("title"), wxT("Title"));
  const ResText hint(wxT("LT"), wxT("hint"), wxT("Hint"));
  const ResText name(wxT("Brand"), wxT("Name"), wxT("Drive Tool"));
  const ResText vendor(wxT("Brand"), wxT("Vendor"), wxT("Maker"));
  Table("app.text.csv",
        L"Text Type;Domain;Key;Deutsch|de_DE;English|en_US\r\n"
        L"Text;LT;title;Titel;Title (en)\r\n"
        L"Text;LT;hint;Hinweis;Hint (en)\r\n"
        L"Text;Application;Test;test.;\"test,.;\"\r\n");
  Table("app.customtext.csv",
        L"Text Type;Domain;Key;Deutsch|de_DE;English|en_US\r\n"
        L"Text;LT;hint;Tipp;Tip\r\n"                  // overrides without E10107
        L"Text;Panel;Pump;Pumpe 1;Pump 1\r\n");        // a text no module declares
  Table("app.brand.csv",
        L"Text Type;Domain;Key;Deutsch|de_DE\r\n"
        L"Text;Brand;Name;Antriebswerkzeug\r\n"
        L"Text;LT;title;Marke\r\n");                  // another domain: a duplicate
  // The tables are applied in the order text, custom, brand, and a later one overrides. The title
  // goes from "Titel" to "Marke" and the hint from "Hinweis" to "Tipp".
  EXPECT_TRUE(ResText::LoadTexts(wxT("de_DE"), nullptr));
  EXPECT_EQ(title.GetText(), wxT("Marke"));
  EXPECT_EQ(hint.GetText(), wxT("Tipp"));
  EXPECT_EQ(name.GetText(), wxT("Antriebswerkzeug"));
  // The custom table created this text, since no object declares it; it can be reached by
  // reference.
  EXPECT_EQ(ResText::ResolveReference(wxT("resource:Text|Panel|Pump")), wxT("Pumpe 1"));
  EXPECT_TRUE(ErrorsOf(Path("app.customtext.csv")).empty());
  // A brand table may set texts of other domains, but overriding one that already has a
  // translation is reported, unlike in a custom table.
  EXPECT_EQ(ErrorsOf(Path("app.brand.csv")),
            std::vector<wxString>{wxT("E10107 Line 3: duplicate text entry type='Text', domain='LT', key='title'!")});
  // The damaged test text is reported with the missing texts of the table.
  EXPECT_TRUE(Said(wxT("E10114 Format error!")));
  EXPECT_TRUE(Said(wxT("E10105 Missing entry type='Text', domain='Brand', key='Vendor'!")));
  EXPECT_FALSE(Said(wxT("E10105 Missing entry type='Text', domain='LT', key='hint'!")));

  // English: the brand tables offer none, so the built-in entry stands in.
  // It leaves the English of the text and custom tables as they set it.
  capture_->Clear();
  // The German brand values must not survive the change of language: the title is the English of
  // the text table, not "Marke", and the name returns to its built-in wording.
  EXPECT_TRUE(ResText::LoadTexts(wxT("en_US"), nullptr));
  EXPECT_EQ(title.GetText(), wxT("Title (en)"));
  EXPECT_EQ(hint.GetText(), wxT("Tip"));
  EXPECT_EQ(ResText::ResolveReference(wxT("resource:Text|Panel|Pump")), wxT("Pump 1"));
  EXPECT_EQ(name.GetText(), wxT("Drive Tool"));
  // The built-in entry has no brand rows, so LoadTexts reports the brand texts as missing here.
  EXPECT_TRUE(Said(wxT("E10105 Missing entry type='Text', domain='Brand', key='Name'!")));
  EXPECT_FALSE(Said(wxT("E10114 Format error!")));

  // A language whose custom table lacks the created text: it shows what the
  // custom table gave it and is reported missing.
  Table("app.text.csv", L"Text Type;Domain;Key;Deutsch|de_DE;Dansk|da_DK\r\nText;LT;title;Titel;Titel (da)\r\n");
  // Danish is added to the text and brand tables only; the custom table still offers just German
  // and English.
  Table("app.brand.csv", L"Text Type;Domain;Key;Deutsch|de_DE;Dansk|da_DK\r\n");
  capture_->Clear();
  EXPECT_TRUE(ResText::LoadTexts(wxT("da_DK"), nullptr));
  EXPECT_EQ(title.GetText(), wxT("Titel (da)"));
  // The created text has no Danish, so it falls back to the first language column of the row that
  // made it, "Pumpe 1", and not to the "Pump 1" shown last.
  EXPECT_EQ(ResText::ResolveReference(wxT("resource:Text|Panel|Pump")), wxT("Pumpe 1"));
  EXPECT_TRUE(Said(wxT("E10105 Missing entry type='Text', domain='Panel', key='Pump'!")));
  // A text created from a custom row is not tied to this test's scope, so it is deleted here
  // before it can turn up in later tests.
  delete ResText::FindDynamic(wxT("Panel"), wxT("Pump"));
}

TEST_F(LanguageTables, StartUpChoosesConfiguredThenSystemThenCurrentLanguage) {
  const ResText word(wxT("LT"), wxT("word"), wxT("word"));
  const std::wstring header = L"Text Type;Domain;Key;Deutsch|de_DE;Deutsch|de;Fran\u00e7ais|fr_FR;English|en_US\r\n";
  Table("app.text.csv", header + L"Text;LT;word;Wort;Wort (de);mot;word (en)\r\n");
  // The brand table needs the same languages but no rows; it lets each language be found there
  // too.
  Table("app.brand.csv", header);
  struct Case {
    const char* configured;
    const char* lang;
    const wchar_t* language;
    const wchar_t* word;
  } cases[] = {
      {"de_DE", "C", L"de_DE", L"Wort"},
      {"DE_de", "C", L"de_DE", L"Wort"},          // ids match without regard to case
      {"de_LU", "C", L"de", L"Wort (de)"},        // the part before "_"
      {"fr_CA", "C", L"fr_FR", L"mot"},           // equal parts before "_"
      {"", "fr_FR.UTF-8", L"fr_FR", L"mot"},      // the system locale
      {"", "de_AT@euro", L"de", L"Wort (de)"},
      {"", "ja_JP.UTF-8", L"en_US", L"word (en)"},  // not offered: the current language
      {"", "C", L"en_US", L"word (en)"},
  };
  // The configured id comes first, then the system locale, then the language in use. For
  // "de_AT@euro" the ids hold no de_AT, so the language part picks "de". Japanese is not offered,
  // so English stays, which holds only because every round ends by loading en_US.
  for (const auto& c : cases) {
    wxConfigBase::Get()->Write(wxT("/LanguageId"), wxString(c.configured));
    ::setenv("LANG", c.lang, 1);
    EXPECT_TRUE(ResText::InitTexts(nullptr)) << c.configured << " " << c.lang;
    EXPECT_EQ(ResText::GetCurrentLanguageId(), c.language) << c.configured << " " << c.lang;
    EXPECT_EQ(word.GetText(), c.word) << c.configured << " " << c.lang;
    // Back to English for the next case.
    ResText::LoadTexts(wxT("en_US"), nullptr);
  }
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  // LC_ALL overrides LANG, which still holds "C" from the last case.
  EXPECT_EQ(ResText::GetSystemLanguageId(), wxT("de_DE"));

  // Stored language and a missing configuration object.
  ResText::SaveLanguageId(wxT("fr_FR"));
  EXPECT_EQ(ResText::GetLanguageId(), wxT("fr_FR"));
  // From here on there is no configuration. Start-up then fails and the stored id reads as empty;
  // TearDown's own delete receives a null pointer, which does nothing.
  delete wxConfigBase::Set(nullptr);
  EXPECT_FALSE(ResText::InitTexts(nullptr));
  EXPECT_TRUE(ResText::GetLanguageId().empty());
}

TEST_F(LanguageTables, LanguageDialogListsSortedNamesAndPreselectsTheCurrentId) {
  Table("app.text.csv", L"Text Type;Domain;Key;Zulu|zu_ZA;English|en_us;Deutsch|DE_DE\r\n");
  // Starts at 0 so that the -1 below is seen to come from the call.
  int selected = 0;
  wxArrayString choices = ResText::GetLanguageChoices(&selected);
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_TRUE(choices[0].StartsWith(wxT("Deutsch|")));
  EXPECT_TRUE(choices[2].StartsWith(wxT("Zulu|")));
  EXPECT_EQ(selected, -1);  // the current "en_US" differs in case from "en_us"
  ASSERT_TRUE(ResText::LoadLanguageFile(choices[0], nullptr, false));
  ResText::GetLanguageChoices(&selected);
  // Loading makes the id current exactly as the header spells it, "DE_DE", so the exact comparison
  // now matches the first name in the sorted list.
  EXPECT_EQ(selected, 0);
}

TEST_F(LanguageTables, BrandDefaultsAtStartUpReportMissingBrandTexts) {
  const ResText name(wxT("Brand"), wxT("Name"), wxT("Drive Tool"));
  // With no folder there are no brand tables, so the built-in entry is used and "-" takes the
  // place of the file name in the message.
  ResText::SetResourcesDir(Path("none"));
  ResText::LoadBrandDefaults();
  // ErrorsOf leaves the E10105 lines out, so this says that nothing but missing texts was
  // reported; the next check proves that the message came at all.
  EXPECT_TRUE(ErrorsOf(wxT("-")).empty());
  EXPECT_TRUE(Said(wxT("Errors in file '-':\n")));
  EXPECT_TRUE(Said(wxT("E10105 Missing entry type='Text', domain='Brand', key='Name'!")));
  EXPECT_EQ(name.GetText(), wxT("Drive Tool"));
}

TEST_F(LanguageTables, ALanguageTableWrittenByPythonLoads) {
  const ResText said(wxT("PyT"), wxT("said"), wxT("said"));
  const ResText lines(wxT("PyT"), wxT("lines"), wxT("lines"));
  const ResText apostrophe(wxT("PyT"), wxT("apostrophe"), wxT("apostrophe"));
  // The values contain the separator ";", quotes, a line break and a character outside the BMP, so
  // the load succeeds only if both sides agree on quoting and encoding.
  const std::vector<std::vector<wxString>> rows = {
      {wxT("Text Type"), wxT("Domain"), wxT("Key"), wxT("Deutsch|de_DE")},
      {wxT("Text"), wxT("PyT"), wxT("said"), wxString(L"Er sagte \"Hallo\"; tsch\u00fc\u00df")},
      {wxT("Text"), wxT("PyT"), wxT("lines"), wxT("zwei\nZeilen")},
      {wxT("Text"), wxT("PyT"), wxT("apostrophe"), wxString(L"l'\u00e9t\u00e9 \U0001F600")},
  };
  std::string input;
  for (const auto& r : rows) input += qvtest::HexRecord(r) + "\n";
  ASSERT_EQ(qvtest::RunCsvPython("write '" + (dir_->path() / "py.text.csv").string() + "' ';'", input,
                                 dir_->path() / "rows.txt"),
            "");
  const wxString entry = ResText::FindLanguage(wxT("de_DE"), ResText::kTextTable, false);
  ASSERT_TRUE(ResText::LoadLanguageFile(entry, nullptr, false));
  // Field 3 of each row is its translation, and row 0 is the header.
  EXPECT_EQ(said.GetText(), rows[1][3]);
  EXPECT_EQ(lines.GetText(), rows[2][3]);
  EXPECT_EQ(apostrophe.GetText(), rows[3][3]);
  EXPECT_EQ(capture_->Count(), 0u);
}

TEST_F(LanguageTables, ShippedTablesLoadWithoutAnyMessage) {
  ResText::SetResourcesDir(wxString());  // the folder beside the program
  const wxArrayString languages = ResText::ListLanguages(ResText::kTextTable);
  // The number of shipped languages is fixed here: adding one means changing this count and the
  // list of ids below.
  ASSERT_EQ(languages.size(), 2u);
  for (const wxString id : {wxT("de_DE"), wxT("en_US")}) {
    EXPECT_TRUE(ResText::LoadTexts(id, nullptr)) << id;
    // Messages are not cleared between the rounds, so one raised for German makes the English
    // round fail as well.
    EXPECT_EQ(Lines(), std::vector<wxString>{}) << id;
    EXPECT_EQ(ResText::GetCurrentLanguageId(), id);
    for (size_t i = 0; i < ResText::GetStaticCount(); ++i) {
      const ResText* t = ResText::GetStatic(i);
      // Every declared text needs a row in each shipped language, so a new text in the code fails
      // here until the tables have it.
      EXPECT_FALSE(t->GetTranslation().empty()) << t->GetDomain() << "/" << t->GetKey();
      // The English column is the built-in English (texts made from custom
      // rows have no built-in text: theirs is the row of the first language).
      if (id == wxString(wxT("en_US")) && ResText::FindDynamic(t->GetDomain(), t->GetKey()) != t) {
        EXPECT_EQ(t->GetTranslation(), t->GetDefaultText()) << t->GetKey();
      }
    }
  }
  ResText::LoadTexts(wxT("de_DE"), nullptr);
  // Three samples show that the "&" for the access key, the tab before a shortcut and the place
  // for an argument survive the way through the table.
  EXPECT_EQ(qvx::stock::ButtonCancel.GetText(), wxT("&Abbrechen"));
  EXPECT_EQ(qvx::stock::MenuFileOpen.GetText(), wxString(L"\u00d6&ffnen\tCTRL+O"));
  EXPECT_EQ(qvx::langtext::ErrorFile.Format(wxT("x")), wxT("Fehler in Datei 'x':\n"));
}

// The export, run in a scratch working directory.
class TextExport : public LanguageTables {
 protected:
  void SetUp() override {
    // The base has to run first, because it creates the folder that becomes the working directory.
    LanguageTables::SetUp();
    cwd_ = wxGetCwd();
    wxSetWorkingDirectory(dir_->wx());
  }
  void TearDown() override {
    // The old directory is restored before the base class cleans up, so the process does not stay
    // inside the scratch folder.
    wxSetWorkingDirectory(cwd_);
    LanguageTables::TearDown();
  }
  wxString cwd_;
};

TEST_F(TextExport, WritesEveryTextOutsideBrandAndReadsBackAsATable) {
  const ResText brand(wxT("Brand"), wxT("Name"), wxT("Drive Tool"));
  // A leading digit, a tab and a backslash are each treated specially by the writer, so this value
  // shows whether the export reads back unchanged.
  const ResText digit(wxT("LT"), wxT("digit"), wxT("5 V\tand\\more"));
  const wxString path = ResText::GetExportPath();
  // The file lies in the working directory and its name starts with the test program's name, so
  // renaming the program breaks this check.
  EXPECT_EQ(path, Path("qvx_test.text.csv"));
  // An empty source path asks for a fresh export with the built-in English as its only language.
  ResText::WriteLanguageFile(wxString(), nullptr);
  ASSERT_EQ(capture_->Count(), 1u);
  const auto written = capture_->Messages()[0];
  EXPECT_EQ(written.message, wxT("Text resources written to file '") + path + wxT("'."));
  EXPECT_EQ(written.style, qvx::kMsgNotice);

  qvx::CsvTextFile in(path);
  ASSERT_TRUE(in.Open());
  EXPECT_EQ(in.GetSeparator(), wxT("\t"));
  wxArrayString fields;
  in.ReadLine(fields);
  EXPECT_EQ(std::vector<wxString>(fields.begin(), fields.end()),
            (std::vector<wxString>{"Text Type", "Domain", "Key", "English (United States)|en_US"}));
  size_t rows = 0;
  // Once a row of another domain was seen, a further "Application" row is an error; this checks
  // the grouping without fixing the order inside it.
  bool otherDomainSeen = false;
  while (!in.Eof()) {
    in.ReadLine(fields);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_NE(fields[1], wxT("Brand"));
    // "Application" first, then the rest.
    if (fields[1] != wxT("Application")) otherDomainSeen = true;
    EXPECT_FALSE(otherDomainSeen && fields[1] == wxT("Application"));
    const ResText* text = ResText::Find(fields[0], fields[1], fields[2]);
    ASSERT_NE(text, nullptr) << fields[2];
    EXPECT_EQ(fields[3], text->GetDefaultText());
    ++rows;
  }
  // The header is read before the loop and not counted. The one text left out is the Brand text
  // declared above, so a second Brand text in the program would upset this sum.
  EXPECT_EQ(rows + 1, ResText::GetStaticCount());  // all but the Brand text

  // The export is a table: it loads without a message.
  capture_->Clear();
  // The entry is put together by hand: column 3 is the only language column of the export.
  ASSERT_TRUE(ResText::LoadLanguageFile(wxT("English|en_US|3|") + path, nullptr, false));
  EXPECT_EQ(capture_->Count(), 0u);
  EXPECT_EQ(digit.GetTranslation(), digit.GetDefaultText());

  // A second export in the same place refuses to overwrite.
  const std::string before = qvtest::ReadBytes(dir_->path() / "qvx_test.text.csv");
  capture_->Clear();
  ResText::WriteLanguageFile(wxString(), nullptr);
  // Reporting the error is not enough: the bytes are compared too, so that a refused export is
  // known to leave the file alone.
  EXPECT_TRUE(Said(wxT("E10111 File '") + path + wxT("' already exists!")));
  EXPECT_EQ(qvtest::ReadBytes(dir_->path() / "qvx_test.text.csv"), before);
}

TEST_F(TextExport, CarriesAnExistingTableOver) {
  const ResText kept(wxT("LT"), wxT("kept"), wxT("Kept"));
  const ResText added(wxT("LT"), wxT("added"), wxT("&Added"));
  const ResText brand(wxT("Brand"), wxT("Vendor"), wxT("Maker"));
  Table("src/old.text.csv",
        L"Text Type;Domain;Key;Deutsch|de_DE;English|en_US\r\n"
        L"Text;LT;kept;Behalten;Kept (en)\r\n"
        L"Text;LT\r\n"
        L"Text;Brand;Vendor;Hersteller;Maker\r\n");
  // The short row in the source is reported under the source's name, but it does not stop the
  // export.
  ResText::WriteLanguageFile(Path("src/old.text.csv"), nullptr);
  EXPECT_EQ(ErrorsOf(Path("src/old.text.csv")),
            std::vector<wxString>{wxT("E10103 Format error in line 3: too few fields!")});
  qvx::CsvTextFile in(ResText::GetExportPath());
  ASSERT_TRUE(in.Open());
  std::map<wxString, std::vector<wxString>> byKey;
  wxArrayString fields;
  in.ReadLine(fields);
  // Type, domain and key plus the two languages carried over from the source.
  EXPECT_EQ(fields.size(), 5u);
  while (!in.Eof()) {
    in.ReadLine(fields);
    byKey[fields[1] + wxT("/") + fields[2]] = std::vector<wxString>(fields.begin() + 3, fields.end());
  }
  EXPECT_EQ(byKey[wxT("LT/kept")], (std::vector<wxString>{"Behalten", "Kept (en)"}));
  // A text the source does not know gets its built-in wording in the first language column and
  // nothing after it, so its row has four fields, not five.
  EXPECT_EQ(byKey[wxT("LT/added")], std::vector<wxString>{"&Added"});
  // Brand texts are left out even when the source table has a row for them.
  EXPECT_EQ(byKey.count(wxT("Brand/Vendor")), 0u);

  capture_->Clear();
  // The earlier export has to go first, or its presence would be reported instead of the missing
  // source, and the last check could not tell whether a file was written.
  wxRemoveFile(ResText::GetExportPath());
  ResText::WriteLanguageFile(Path("src/none.text.csv"), nullptr);
  EXPECT_TRUE(Said(wxT("E10102 File '") + Path("src/none.text.csv") + wxT("' not found!")));
  EXPECT_FALSE(wxFileExists(ResText::GetExportPath()));
}

TEST(MessageHandler, WithoutAGuiApplicationMessagesGoToStderr) {
  qvx::MessageRequest request;
  request.caption = wxT("Error - tool");
  request.message = wxT("E10200 File 'a.txt' not found!");
  request.details.Add(wxT("first"));
  request.style = qvx::kMsgErrorBox;
  testing::internal::CaptureStderr();
  const int result = qvx::DefaultMessageHandler(request);
  const std::string err = testing::internal::GetCapturedStderr();
  // With nobody to ask, the answer is that of a closed box. The output puts caption and message on
  // one line and each detail, indented by two spaces, on its own.
  EXPECT_EQ(result, wxID_CLOSE);
  EXPECT_EQ(err, "Error - tool: E10200 File 'a.txt' not found!\n  first\n");

  // While the capture lives it takes the messages in place of the default handler and answers each
  // with the id given here.
  qvx::MessageCapture capture(wxID_YES);
  wxArrayString details;
  details.Add(wxT("d"));
  EXPECT_EQ(qvx::ShowErrorMessage(nullptr, wxT("m"), &details), wxID_YES);
  EXPECT_EQ(qvx::ShowMessage(nullptr, wxT("n"), wxT("c"), qvx::kMsgNotice), wxID_YES);
  const auto messages = capture.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].caption, wxT("Error - ") + qvx::GetAppDisplayName());
  // ShowErrorMessage builds the caption itself and adds the details flag for the list passed in;
  // ShowMessage passes its caption on as given.
  EXPECT_EQ(messages[0].style, qvx::kMsgErrorBox | qvx::kMsgDetails);
  EXPECT_EQ(messages[1].caption, wxT("c"));
}

}  // namespace
