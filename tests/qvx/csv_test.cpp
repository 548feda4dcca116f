#include "qvx/files/qvxcsvstring.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qvtest::ReadBytes;
using qvtest::ScratchDir;
using qvtest::Utf16;
using std::string_literals::operator""s;

const wxString kQuote = wxT("\"");

std::vector<wxString> Split(const wxString& line, const wxString& sep = wxT(",")) {
  wxArrayString fields;
  qvx::SplitCsvLine(line, fields, sep, kQuote);
  return std::vector<wxString>(fields.begin(), fields.end());
}

TEST(CsvDialect, SplitsLinesAsTheDialectSays) {
  struct Case {
    const wchar_t* line;
    std::vector<wxString> fields;
  } cases[] = {
      {L"a,,c", {"a", "", "c"}},
      {L"a,", {"a", ""}},
      {L",b", {"", "b"}},
      {L",", {"", ""}},
      {L"  a  ,b", {"a", "b"}},
      {L"a, b", {"a", " b"}},  // blanks after a separator belong to the field
      {L"", {}},
      {L"   ", {""}},
      {L"\uFEFFa,b", {"a", "b"}},
      {L"\"a,b\",c", {"a,b", "c"}},
      {L"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {L"\"two\nlines\",x", {"two\nlines", "x"}},
      {L"\\5 V,Volt", {"5 V", "Volt"}},
      {L"a\\tb,a\\nb", {"a\tb", "a\nb"}},
      {L"\"open,quote", {""}},
      {L"x,\"open", {"x", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.fields) << wxString(c.line);
  // Without any separator the whole line is one field.
  EXPECT_EQ(Split(wxT("abc"), wxString()), std::vector<wxString>{"abc"});
  EXPECT_EQ(Split(wxT("a;b;c"), wxString()), (std::vector<wxString>{"a", "b", "c"}));
}

TEST(CsvDialect, DetectsTheSeparatorFromTheFirstLine) {
  struct Case {
    const wchar_t* line;
    const wchar_t* separator;
  } cases[] = {
      {L"Text Type;Domain;Key", L";"},
      {L"\"x,y\";a,b", L";"},           // the first quoted field is followed by ";"
      {L"a,b;\"c\"", L";"},             // the character before the first quote
      {L"a,b\tc", L"\t"},               // no quote: TAB before ";" before ","
      {L"a,b;c", L";"},
      {L"a,b", L","},
      {L"plain text", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(qvx::DetectCsvSeparator(c.line, kQuote), c.separator) << wxString(c.line);
}

TEST(CsvDialect, QuotesAndMarksWhatTheReaderWouldChange) {
  struct Case {
    const wchar_t* value;
    bool textCell;
    const wchar_t* written;
  } cases[] = {
      {L"a,b", false, L"\"a,b\""},
      {L"say \"hi\"", false, L"\"say \"\"hi\"\"\""},
      {L"it's", false, L"\"it's\""},
      {L"Volt amp", false, L"Volt amp"},
      {L"5 V", true, L"\\5 V"},
      {L"Volt", true, L"Volt"},
      {L"&Ok", true, L"\\&Ok"},
      {L"a\tb", false, L"a\\tb"},
      {L"a\nb", false, L"\"a\nb\""},
      {L"", true, L""},
      // Backslashes stand as they are unless the reader would change them:
      // a run before "n", "t" or a TAB is doubled, a leading one is marked.
      {L"C:\\readme", false, L"C:\\readme"},
      {L"C:\\new", false, L"C:\\\\new"},
      {L"C:\\\\tmp\tx", false, L"C:\\\\\\\\tmp\\tx"},
      {L"\\\\srv\\x", false, L"\\\\\\srv\\x"},
      {L"\\n", true, L"\\\\\\\\n"},
      {L"a\rb", false, L"\"a\rb\""},
      {L" lead", false, L"\" lead\""},
      {L"trail ", false, L"\"trail \""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qvx::EncodeCsvValue(c.value, wxT(","), kQuote, c.textCell), c.written) << wxString(c.value);
  }
}

// Values that the reader as first specified would corrupt or trim.
const std::vector<wxString> kHardValues = {
    wxT("C:\\new"), wxT("\\\\srv\\x"), wxT("\\n"), wxT("a\\"), wxT("\\"), wxT("\\\\"), wxT("a\rb"),
    wxT("a\r\nb"), wxT("two\nlines\n"), wxT(" lead"), wxT("trail "), wxT("\tx"), wxT("\""), wxT("'"),
    wxT("a,b;c"), wxString(L"\uFEFFx"), wxString(L"\U0001F600 \u00e4"), wxT("&Ok"), wxT("5 V"), wxT(""),
    wxT("\"quoted\""), wxT("\\t"), wxT("\\\"x"), wxT("C:\\readme"), wxT("\\\\n\\\tn"), wxT("n\\"),
    wxT("\\\\\\t\\\\"), wxT("\r")};

// Fields as the dialect's first writer put them (backslashes unescaped) read
// as its reader reads them: only "\n", "\t" and one leading backslash change.
TEST(CsvDialect, ReadsPlainTablesAsTheirReaderDoes) {
  struct Case {
    const wchar_t* field;
    const wchar_t* value;
  } cases[] = {
      {L"C:\\readme", L"C:\\readme"},
      {L"\\\\srv\\x", L"\\srv\\x"},
      {L"\\5 V", L"5 V"},
      {L"a\\r\\\\b", L"a\\r\\\\b"},
      {L"C:\\temp", L"C:\temp"},
      {L"one\\ntwo", L"one\ntwo"},
      {L"end\\", L"end\\"},
      {L"\"\\\\srv\\x\"", L"\\srv\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.field), std::vector<wxString>{c.value}) << wxString(c.field);
}

TEST(CsvDialect, EveryValueWrittenReadsBackUnchanged) {
  ScratchDir dir("csv-roundtrip");
  const wxString path = dir.File("round.csv");
  for (const wxString sep : {wxT(","), wxT(";"), wxT("\t")}) {
    {
      qvx::CsvFileSequential out(sep, kQuote);
      ASSERT_TRUE(out.Create(path));
      for (const wxString& v : kHardValues) ASSERT_TRUE(out.WriteValue(v));
      ASSERT_TRUE(out.EndLine());
      for (const wxString& v : kHardValues) ASSERT_TRUE(out.WriteText(v));
      ASSERT_TRUE(out.Close());
    }
    qvx::CsvTextFile in(path, sep, kQuote);
    ASSERT_TRUE(in.Open());
    for (int row = 0; row < 2; ++row) {
      wxArrayString fields;
      ASSERT_FALSE(in.Eof());
      in.ReadLine(fields);
      ASSERT_EQ(fields.size(), kHardValues.size());
      for (size_t i = 0; i < fields.size(); ++i) {
        // A file gives a line break inside a value back as a line feed.
        wxString expected = kHardValues[i];
        expected.Replace(wxT("\r\n"), wxT("\n"));
        expected.Replace(wxT("\r"), wxT("\n"));
        EXPECT_EQ(fields[i], expected) << "row " << row << " #" << i;
      }
    }
    EXPECT_TRUE(in.Eof());

    // The in-memory forms follow the same rules.
    wxArrayString values;
    for (const wxString& v : kHardValues) values.Add(v);
    wxArrayString back;
    qvx::SplitCsvLine(qvx::JoinCsvFields(values, sep, kQuote), back, sep, kQuote);
    EXPECT_EQ(back, values);
    qvx::CsvTableSequential table(sep, wxT("\r\n"), kQuote);
    table.AddLine(qvx::CsvString(values, sep, kQuote));
    table.AddLine(qvx::CsvString(values, sep, kQuote));
    qvx::CsvTableSequential reader(table.GetText(), sep, wxT("\r\n"), kQuote);
    for (int row = 0; row < 2; ++row) {
      ASSERT_TRUE(reader.ReadLine(back));
      EXPECT_EQ(back, values) << "table row " << row;
    }
  }
}

TEST(CsvFileSequential, WritesUtf16WithByteOrderMarkAndCrLf) {
  ScratchDir dir("csv-bytes");
  const wxString path = dir.File("t.csv");
  {
    qvx::CsvFileSequential out;
    ASSERT_TRUE(out.Create(path));
    out.SetSeparator(wxT(","));
    EXPECT_TRUE(out.WriteValue(wxT("a,b")));
    EXPECT_TRUE(out.WriteValue(wxT("c")));
    EXPECT_TRUE(out.EndLine());
  }
  EXPECT_EQ(ReadBytes(dir.path() / "t.csv"), "\xFF\xFE"s + Utf16(L"\"a,b\",c\r\n"));

  // A small table: TAB separated, text cells marked, a character outside the
  // BMP as a surrogate pair.
  {
    qvx::CsvFileSequential out(wxT("\t"), kQuote);
    ASSERT_TRUE(out.Create(path));
    out.WriteValue(wxT("Button"));
    out.WriteValue(wxT("Application"));
    out.WriteValue(wxT("Ok"));
    out.WriteText(wxT("&Ok"));
    out.EndLine();
    out.WriteValue(wxString(L"\U0001F600"));
    out.WriteText(wxT("it's"));
    // No EndLine: Close ends the line.
  }
  EXPECT_EQ(ReadBytes(dir.path() / "t.csv"),
            "\xFF\xFE"s + Utf16(L"Button\tApplication\tOk\t\\&Ok\r\n") + "\x3D\xD8\x00\xDE"s +
                Utf16(L"\t\"it's\"\r\n"));
}

TEST(CsvFileSequential, RawValuesAtLineStartAreNotFollowedByAnotherLineEnd) {
  ScratchDir dir("csv-raw");
  const wxString path = dir.File("raw.csv");
  {
    qvx::CsvFileSequential out(wxT(";"), kQuote);
    ASSERT_TRUE(out.Create(path));
    out.WriteValue(wxT("x"));
    out.EndLine();
    EXPECT_TRUE(out.WriteRawValue(wxT("a;\"b\r\n")));
  }
  EXPECT_EQ(ReadBytes(dir.path() / "raw.csv"), "\xFF\xFE"s + Utf16(L"x\r\na;\"b\r\n"));
}

TEST(CsvFileSequential, StreamsInPlaceLineByLineOrSavesWhole) {
  ScratchDir dir("csv-stream");
  const wxString path = dir.File("log.csv");
  qvtest::WriteBytes(dir.path() / "log.csv", "old");
  {
    qvx::CsvFileSequential out;
    ASSERT_TRUE(out.Create(path));
    EXPECT_EQ(ReadBytes(dir.path() / "log.csv"), "\xFF\xFE"s);
    out.WriteValue(wxT("one"));
    EXPECT_EQ(ReadBytes(dir.path() / "log.csv"), "\xFF\xFE"s);  // the open line is not written yet
    ASSERT_TRUE(out.EndLine());
    EXPECT_EQ(ReadBytes(dir.path() / "log.csv"), "\xFF\xFE"s + Utf16(L"one\r\n"));
    out.WriteValue(wxT("two"));
    EXPECT_TRUE(out.Close());
    EXPECT_FALSE(out.Close());  // not open any more
  }
  EXPECT_EQ(ReadBytes(dir.path() / "log.csv"), "\xFF\xFE"s + Utf16(L"one\r\ntwo\r\n"));
  // No temporary file is left beside it.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);

  // Saved whole, the old file stays until Close replaces it.
  {
    qvx::CsvFileSequential out;
    out.SetWholeFile(true);
    ASSERT_TRUE(out.Create(path));
    out.WriteValue(wxT("new"));
    out.EndLine();
    EXPECT_EQ(ReadBytes(dir.path() / "log.csv"), "\xFF\xFE"s + Utf16(L"one\r\ntwo\r\n"));
    EXPECT_TRUE(out.Close());
  }
  EXPECT_EQ(ReadBytes(dir.path() / "log.csv"), "\xFF\xFE"s + Utf16(L"new\r\n"));
  files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u) << "the temporary file was renamed into place";

  qvx::CsvFileSequential nowhere;
  EXPECT_FALSE(nowhere.Create(dir.File("missing/folder.csv")));
  EXPECT_FALSE(nowhere.WriteValue(wxT("x")));

  // Opened with a name, the file is read-only: writes fail.
  qvx::CsvFileSequential readOnly(path);
  EXPECT_TRUE(readOnly.IsOpened());
  EXPECT_FALSE(readOnly.WriteValue(wxT("x")));
}

TEST(CsvTextFile, JoinsQuotedRecordsAcrossLinesAndCountsFileLines) {
  ScratchDir dir("csv-read");
  qvtest::WriteUtf16Table(dir.path() / "m.csv",
                          L"Key;Value\r\n"
                          L"one;\"first\r\nsecond\r\nthird\"\r\n"
                          L"\r\n"
                          L"two;plain, with comma\r\n");
  qvx::CsvTextFile in(dir.File("m.csv"));
  ASSERT_TRUE(in.Exists());
  ASSERT_TRUE(in.Open());
  EXPECT_EQ(in.GetSeparator(), wxT(";"));
  struct Row {
    std::vector<wxString> fields;
    size_t line;
  } rows[] = {{{"Key", "Value"}, 1}, {{"one", "first\nsecond\nthird"}, 2}, {{}, 5}, {{"two", "plain, with comma"}, 6}};
  for (const auto& r : rows) {
    ASSERT_FALSE(in.Eof());
    wxArrayString fields;
    EXPECT_TRUE(in.ReadLine(fields));
    EXPECT_EQ(std::vector<wxString>(fields.begin(), fields.end()), r.fields);
    EXPECT_EQ(in.GetLineNumber(), r.line);
  }
  EXPECT_TRUE(in.Eof());
  wxArrayString none;
  EXPECT_TRUE(in.ReadLine(none));
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(in.Close());
  EXPECT_FALSE(in.Close());
}

TEST(CsvTextFile, OpenQuoteJoinsTheRestOfTheFile) {
  ScratchDir dir("csv-open");
  qvtest::WriteUtf16Table(dir.path() / "o.csv", L"a,b\r\n\"broken,x\r\nc,d\r\ne,f\r\n");
  qvx::CsvTextFile in(dir.File("o.csv"));
  ASSERT_TRUE(in.Open());
  EXPECT_EQ(in.GetRecordCount(), 2u);
  wxArrayString fields;
  in.ReadLine(fields);
  in.ReadLine(fields);
  EXPECT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0], wxT(""));
  EXPECT_TRUE(in.Eof());
}

// The file is decoded in pieces of 64 KiB: a surrogate pair, a line end or a
// record split by a piece's end reads as if the file were decoded whole.
TEST(CsvTextFile, ReadsCharactersAndRecordsSplitAtPieceEnds) {
  ScratchDir dir("csv-pieces");
  constexpr size_t kPieceUnits = 1 << 15;  // after the byte-order mark
  const std::vector<uint16_t> pair = {0xD83D, 0xDE00};  // U+1F600
  const wxString smiley(static_cast<wchar_t>(0x1F600));
  struct Case {
    const char* name;
    std::vector<uint16_t> at;  // units placed about the piece's end
    wxString read;             // what they read as
    bool oddByte;              // a stray last byte after the table
  } cases[] = {
      {"pair split", pair, smiley, false},
      {"lone high surrogate", {0xD83D, 'z'}, wxString(L"\uFFFDz"), false},
      {"lone low surrogate", {0xDE00, 'z'}, wxString(L"\uFFFDz"), true},
      {"CR LF split", {'z', '\r', '\n'}, wxT("z"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t shift = 0; shift < 3; ++shift) {
      // The first unit lands one before, on and one after the piece's last.
      std::vector<uint16_t> units = {'a', ';'};
      units.resize(kPieceUnits - 2 + shift, 'x');
      const size_t filler = units.size() - 2;
      units.insert(units.end(), c.at.begin(), c.at.end());
      for (wchar_t ch : std::wstring(L"\r\n\"two\r\nlines\";end\r\n")) units.push_back(static_cast<uint16_t>(ch));
      units.insert(units.end(), pair.begin(), pair.end());
      std::string bytes(qv::kUtf16LEBom, 2);
      for (uint16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
      }
      if (c.oddByte) bytes.push_back('\x41');
      qvtest::WriteBytes(dir.path() / "p.csv", bytes);
      qvx::CsvTextFile in(dir.File("p.csv"));
      ASSERT_TRUE(in.Open());
      ASSERT_EQ(in.GetSeparator(), wxT(";"));
      wxArrayString fields;
      in.ReadLine(fields);
      ASSERT_EQ(fields.size(), 2u);
      EXPECT_EQ(fields[1], wxString(wxT('x'), filler) + c.read);
      // The CR LF case ends the first line itself: the next holds no field
      // of its own before the quoted record.
      if (c.at.back() == '\n') {
        in.ReadLine(fields);
        EXPECT_TRUE(fields.empty());
      }
      in.ReadLine(fields);
      EXPECT_EQ(std::vector<wxString>(fields.begin(), fields.end()), (std::vector<wxString>{"two\nlines", "end"}));
      in.ReadLine(fields);
      EXPECT_EQ(std::vector<wxString>(fields.begin(), fields.end()), std::vector<wxString>{smiley});
      EXPECT_TRUE(in.Eof());
    }
  }
}

TEST(CsvTextFile, DecodesByByteOrderMarkElseUtf8ElseLatin1) {
  ScratchDir dir("csv-enc");
  struct Case {
    std::string bytes;
    wxString first;
  } cases[] = {
      {"\xFF\xFE"s + Utf16(L"\u00e4,b"), wxString(L"\u00e4")},
      {"\xFE\xFF\x00\xE4\x00,\x00\x62"s, wxString(L"\u00e4")},
      {"\xEF\xBB\xBF\xC3\xA4,b"s, wxString(L"\u00e4")},
      {"\xC3\xA4,b"s, wxString(L"\u00e4")},
      {"\xE4,b"s, wxString(L"\u00e4")},  // not UTF-8: Latin-1
  };
  for (const auto& c : cases) {
    qvtest::WriteBytes(dir.path() / "e.csv", c.bytes);
    qvx::CsvTextFile in(dir.File("e.csv"));
    ASSERT_TRUE(in.Open());
    wxArrayString fields;
    in.ReadLine(fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], c.first);
  }
  // An empty file opens and is at its end; a missing one does not open.
  qvtest::WriteBytes(dir.path() / "empty.csv", "");
  qvx::CsvTextFile empty(dir.File("empty.csv"));
  EXPECT_TRUE(empty.Open());
  EXPECT_TRUE(empty.Eof());
  EXPECT_TRUE(empty.GetSeparator().empty());
  qvx::CsvTextFile missing(dir.File("nope.csv"));
  EXPECT_FALSE(missing.Exists());
  EXPECT_FALSE(missing.Open());
}

TEST(CsvTable, LineEndsInsideQuotesDoNotEndARecord) {
  qvx::CsvTableSequential table;
  table.SetSeparator(wxT(";"));
  table.AddValue(wxT("a"));
  table.AddValue(wxT("two\nlines"));
  table.EndLine();
  table.AddValue(wxT("b"));
  table.EndLine();
  EXPECT_EQ(table.GetText(), wxT("a;\"two\nlines\"\nb\n"));

  qvx::CsvTableSequential reader(wxString(L"\uFEFF  a;\"x\ny\"\n\nb;c\n"), wxT(";"), wxT("\n"), kQuote);
  wxArrayString fields;
  ASSERT_TRUE(reader.ReadLine(fields));
  EXPECT_EQ(std::vector<wxString>(fields.begin(), fields.end()), (std::vector<wxString>{"a", "x\ny"}));
  ASSERT_TRUE(reader.ReadLine(fields));
  EXPECT_EQ(std::vector<wxString>(fields.begin(), fields.end()), (std::vector<wxString>{"b", "c"}));
  EXPECT_FALSE(reader.ReadLine(fields));

  const qvx::CsvString record(wxT("x\ty\tz"), wxString(), kQuote);
  EXPECT_EQ(record.GetSeparator(), wxT("\t"));
  EXPECT_EQ(record.Fields().size(), 3u);
}

}  // namespace
