// Python's csv module reads what the writer writes and writes what the reader
// reads: the dialect is the one every other tool speaks, where it overlaps.

#include "qvx/files/qvxcsvstring.h"

#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

using qvtest::HexRecord;
using qvtest::RunCsvPython;
using qvtest::ScratchDir;

// The unquoted header row lets a reader detect the separator; the later rows hold what needs
// quoting or careful encoding: separators, quotes, a line break, an empty last field and a
// character outside the BMP.
const std::vector<std::vector<wxString>> kRecords = {
    {wxT("Key"), wxT("Value"), wxT("Note")},
    {wxT("a,b"), wxT("say \"hi\""), wxT("it's")},
    {wxT("two\nlines"), wxT("a;b"), wxT("")},
    {wxString(L"\u00fcmlaut \u20ac"), wxString(L"\U0001F600"), wxT("plain words")},
};

TEST(CsvWithPython, PythonReadsTheStreamWriterOutput) {
  ScratchDir dir("csv-py-read");
  for (const char* sep : {",", ";", "TAB"}) {
    // A tab travels to the script as the word "TAB"; only the C++ side turns it into the
    // character.
    const wxString separator = std::string(sep) == "TAB" ? wxString(wxT("\t")) : wxString(sep);
    const wxString path = dir.File("out.csv");
    {
      qvx::CsvFileSequential out(separator, wxT("\""));
      ASSERT_TRUE(out.Create(path));
      for (const auto& record : kRecords) {
        for (const wxString& v : record) ASSERT_TRUE(out.WriteValue(v));
        ASSERT_TRUE(out.EndLine());
      }
      ASSERT_TRUE(out.Close());
    }
    std::string expected;
    for (const auto& record : kRecords) expected += HexRecord(record) + "\n";
    EXPECT_EQ(RunCsvPython("read '" + (dir.path() / "out.csv").string() + "' '" + sep + "'"), expected) << sep;
  }
}

TEST(CsvWithPython, ReadsWhatPythonWrites) {
  ScratchDir dir("csv-py-write");
  std::string input;
  for (const auto& record : kRecords) input += HexRecord(record) + "\n";
  for (const char* sep : {",", ";", "TAB"}) {
    const std::string out = RunCsvPython("write '" + (dir.path() / "py.csv").string() + "' '" + sep + "'", input,
                                         dir.path() / "rows.txt");
    // A successful write prints nothing, so any output stops the test before the file is read.
    ASSERT_EQ(out, "");
    // Separator detected from the header line, as the table readers do.
    qvx::CsvTextFile in(dir.File("py.csv"));
    ASSERT_TRUE(in.Open());
    for (const auto& record : kRecords) {
      // ReadLine also succeeds at the end of a file, giving no fields, so Eof is what tells a
      // missing record from an empty one.
      ASSERT_FALSE(in.Eof());
      wxArrayString fields;
      in.ReadLine(fields);
      EXPECT_EQ(std::vector<wxString>(fields.begin(), fields.end()), record) << sep;
    }
    EXPECT_TRUE(in.Eof());
  }
}

}  // namespace
