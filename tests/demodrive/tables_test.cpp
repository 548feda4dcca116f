// The program's own CSV and language-table readers read the shipped tables of
// the demo drive as the description-table loaders will: languages found by
// file name, every row with the fields its keyword needs, texts intact.

#include <gtest/gtest.h>
#include <wx/convauto.h>
#include <wx/init.h>

#include <map>
#include <string>
#include <vector>

#include "qvx/files/qvxcsvstring.h"
#include "qvx/text/qvxrestext.h"

namespace {

// Leads from the tests' source directory two levels up to the resources. A table outside them is
// reached by a path that starts with ../ again.
const wxString kResources = wxT(QV_TEST_SOURCE_DIR "/../../resources");

struct Table {
  wxString separator;
  std::vector<wxArrayString> rows;  // header first
};

// Reads a whole table, header included. A file that cannot be opened is reported without ending
// the test, as a function that returns a value cannot use the ASSERT macros; the caller gets an
// empty table and must check for it.
Table ReadTable(const wxString& path) {
  qvx::CsvTextFile file(path);
  Table table;
  EXPECT_TRUE(file.Exists()) << path;
  // Finds the encoding from the byte order mark, if the file has one.
  const wxConvAuto automatic;
  if (!file.Open(automatic)) {
    ADD_FAILURE() << "cannot open " << path;
    return table;
  }
  while (!file.Eof()) {
    wxArrayString fields;
    file.ReadLine(fields);
    // Blank lines are dropped, so each kept row has a first field, but a row's index need not
    // match its line in the file.
    if (!fields.empty()) table.rows.push_back(fields);
  }
  table.separator = file.GetSeparator();
  return table;
}

class DemoDriveTables : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wx_.IsOk());
    qvx::ResText::SetResourcesDir(kResources);
  }
  // The directory is kept for the whole program and not per test, so it is cleared again. This
  // runs while the library is still initialised, as wx_ goes with the fixture afterwards.
  void TearDown() override { qvx::ResText::SetResourcesDir(wxString()); }

 private:
  wxInitializer wx_;  // the text files go through the base library
};

TEST_F(DemoDriveTables, DeviceTextsOfferEnglishAndGermanByFileName) {
  const wxString main = qvx::ResText::GetResourcePath(wxT("zelmorpc.devicetexts.csv"));
  // Each entry reads name|code|column|path. Columns 3 and 4 are the English and German fields that
  // the last test reads as [3] and [4].
  const wxArrayString entries = qvx::ResText::ListLanguages(wxT("devicetexts.csv"));
  const std::vector<wxString> expected = {
      wxT("English (United States)|en_US|3|") + main,
      wxT("Deutsch (Deutschland)|de_DE|4|") + main,
  };
  EXPECT_EQ(std::vector<wxString>(entries.begin(), entries.end()), expected);
  const wxString custom = qvx::ResText::FindLanguage(wxT("de_AT"), wxT("customdevicetexts.csv"), true);
  EXPECT_EQ(qvx::ResText::GetLanguageFilePath(custom),
            qvx::ResText::GetResourcePath(wxT("zelmorpc.customdevicetexts.csv")));
}

TEST_F(DemoDriveTables, EveryRowHasTheFieldsItsKeywordNeeds) {
  // Minimum field count per row kind; label and text rows need both text columns.
  const std::vector<std::pair<wxString, std::map<wxString, size_t>>> tables = {
      {wxT("valueinfo.csv"), {{wxT(""), 3}}},
      {wxT("zelmorpc.devicetexts.csv"), {{wxT(""), 5}, {wxT("copypvalues"), 3}}},
      {wxT("zelmorpc.customdevicetexts.csv"), {{wxT(""), 5}}},
      {wxT("EtherCatDataTypes.csv"), {{wxT(""), 3}}},
      {wxT("../developer/actualvalues.csv"), {{wxT(""), 4}}},
  };
  for (const auto& [name, minimum] : tables) {
    const Table table = ReadTable(kResources + wxT("/") + name);
    ASSERT_FALSE(table.rows.empty()) << name;
    EXPECT_EQ(table.separator, wxT("\t")) << name;
    // Starts at 1 to pass over the header.
    for (size_t i = 1; i < table.rows.size(); ++i) {
      const wxArrayString& row = table.rows[i];
      // The first field is the keyword. One that is not listed falls back to the entry with the
      // empty key: copypvalues needs 3 fields, parameter needs 5.
      const auto special = minimum.find(row[0]);
      const size_t need = special != minimum.end() ? special->second : minimum.at(wxT(""));
      EXPECT_GE(row.size(), need) << name << " row " << i + 1 << ": " << row[0];
    }
  }
}

TEST_F(DemoDriveTables, TextsKeepTheirCharacters) {
  const Table table = ReadTable(kResources + wxT("/zelmorpc.devicetexts.csv"));
  std::map<std::pair<wxString, wxString>, wxArrayString> byKey;
  // Keyed by the first two fields; where a pair occurs twice, the later row wins.
  for (const wxArrayString& row : table.rows) byKey[{row[0], row[1]}] = row;
  // Looking up a missing key yields an empty array, which the size check catches before the fields
  // are indexed.
  const auto ramp = byKey[{wxT("parameter"), wxT("3")}];
  ASSERT_EQ(ramp.size(), 5u);
  EXPECT_EQ(ramp[3], wxT("Ramp-down time"));
  EXPECT_EQ(ramp[4], wxString(L"R\u00fccklaufzeit"));
  const auto type = byKey[{wxT("pvalue"), wxT("25")}];  // the last entry of the run
  EXPECT_EQ(type[4], wxString(L"Strom 0/4-20 mA"));
  const auto unit = byKey[{wxT("pvalue"), wxT("103")}];
  EXPECT_EQ(unit[3], wxT("kPa"));
  const auto state = byKey[{wxT("actstate"), wxT("7")}];
  EXPECT_EQ(state[4], wxString(L"Motor l\u00e4uft"));
}

}  // namespace
