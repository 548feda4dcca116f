/*
 * Writes oscilloscope recordings as XML and reads them back, checking that the samples survive bit
 * for bit and that damaged text is refused. The smaller tests share one filled recording: Xml()
 * gives its text, a test alters a piece of it, and Parent() and a reader load the result into a
 * model. Device-side and PC-side data have separate write and read calls and separate root
 * elements, which may stand side by side under one parent. The last two tests hand written files
 * to xmllint and Python, so the format is also judged by programs that share no code with the
 * reader.
 */
#include "qvx/scope/qvxscopefile.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "qvx/files/qvxencodedfile.h"
#include "support/runcommand.h"

namespace {

constexpr int64_t kStamp = 0x01DA2F3C4B5A6978;

wxString TestFolder() {
  const char* tmp = std::getenv("QV_TEST_TMP");
  return tmp != nullptr ? wxString::FromUTF8(tmp) : wxString(wxS("/tmp"));
}

// A device-side recording: channels 0 and 2 in use, one NaN value and one
// row with the empty stamp.
struct Recording {
  // Four channels, of which only 0 and 2 get an id, so a row is appended with two values, one for
  // each channel in use.
  Recording() : raw(2000, 4, true), model(&raw) {
    model.SetInvalidID(33);
    model.SetChannelID(0, 0x1A0008);
    model.SetChannelID(2, 0x1A0009);
    model.AppendSampleAt({1.5, -2.0}, kStamp);
    model.AppendSampleAt({std::numeric_limits<double>::quiet_NaN(), 0.1}, kStamp + 10000);
    // 1e-310 is a subnormal double, below the smallest normal one of about 2.2e-308, so the edge
    // of the number range is covered as well.
    model.AppendSampleAt({1e-310, 3.25}, UINT64_MAX);
    model.SetChannelInfo(0, qvx::ScopeChannelInfo(wxS("dc_voltage"), wxS("V"), 1, wxColour(255, 0, 16), 50, -1.5));
    model.SetComment(wxS("a <comment> & \"quotes\""));
    model.SetPreScaler(16);
    model.SetTrigger(3);
    model.SetThreshold(0.2);
    model.SetTimePerDiv(0.001);
    model.SetTimeOffset(-2);
    model.Update();
  }
  // Uses EXPECT because the ASSERT macros return without a value and so compile only in functions
  // returning void.
  wxString Xml(bool internal = true) const {
    qvx::XmlNode root = qvx::XmlNode::CreateTopNode(wxS("Document"));
    if (internal) {
      EXPECT_TRUE(qvx::WriteInternalScopeRoot(root, model));
    } else {
      EXPECT_TRUE(qvx::WriteScopeRoot(root, model));
    }
    return root.CreateString();
  }
  // Must stand before the model, which is built with a pointer to it; members are built in the
  // order of declaration and destroyed in reverse.
  qv::ScopeRawData raw;
  qvx::ScopeData model;
};

// Flattens the held rows into one list, each row giving its stamp and then one cell per channel,
// used or not. The cells are compared as integers because a NaN is unequal to itself as a double,
// while its bits can be compared.
std::vector<int64_t> Cells(const qv::ScopeRawData& raw) {
  std::vector<int64_t> cells;
  const qv::ScopeRowBuffer& record = raw.GetRecord();
  for (uint32_t r = 0; r < record.GetRowsHeld(); ++r) {
    const int64_t* row = record.GetRow(r);
    cells.insert(cells.end(), row, row + raw.GetNoOfChannels() + 1);
  }
  return cells;
}

// The document's root element of a written text.
qvx::XmlNode Parent(const wxString& xml) { return qvx::XmlNode::ParseString(xml, wxS("Document")); }

bool ReadInternal(const wxString& xml, qvx::ScopeData& model) { return qvx::ReadInternalScopeRoot(Parent(xml), model); }

TEST(ScopeFile, ADeviceRecordingReadsBackBitForBit) {
  Recording rec;
  // Starts without rows or channels, so the capacity of 2000 and the four channels checked below
  // can only come from the text.
  qv::ScopeRawData raw(0, 0, false);
  qvx::ScopeData model(&raw);
  ASSERT_TRUE(ReadInternal(rec.Xml(), model));
  EXPECT_EQ(Cells(raw), Cells(rec.raw));
  EXPECT_EQ(raw.GetMaxNoOfSamples(), 2000u);
  EXPECT_EQ(raw.GetInvalidID(), 33u);
  EXPECT_EQ(raw.GetChannelID(2), 0x1A0009u);
  EXPECT_FALSE(raw.IsChannelUsed(1));
  EXPECT_EQ(model.GetComment(), rec.model.GetComment());
  EXPECT_EQ(model.GetPreScaler(), 16u);
  EXPECT_EQ(model.GetTrigger(), 3u);
  EXPECT_EQ(model.GetThreshold(), 0.2);
  EXPECT_EQ(model.GetTimePerDiv(), 0.001);
  EXPECT_EQ(model.GetTimeOffset(), -2);
  // The test sets no state on either model; one read from a file is expected to be paused.
  EXPECT_EQ(model.GetState(), qvx::ScopeData::eScopePaused);
  EXPECT_EQ(model.GetScale(0), 50);
  EXPECT_EQ(model.GetPosition(0), -1.5);
  const qvx::ScopeChannelInfo& info = model.GetChannelInfo(0);
  EXPECT_EQ(info.GetName(), wxS("dc_voltage"));
  EXPECT_EQ(info.GetColour(), wxColour(255, 0, 16));
  EXPECT_EQ(info.GetPrecision(), 1);
  EXPECT_FALSE(qvx::HasScopeRoot(Parent(rec.Xml())));
  EXPECT_TRUE(qvx::HasInternalScopeRoot(Parent(rec.Xml())));
}

TEST(ScopeFile, SamplesAreLowerCaseHexCells) {
  Recording rec;
  const wxString xml = rec.Xml();
  // The first row: the stamp without its leading zero, 1.5 and -2.0 as the bits of a double, then
  // NaN in the two cells left over. The values fill the first cells without gaps, so -2.0 of
  // channel 2 stands directly after 1.5 of channel 0.
  EXPECT_NE(xml.Find(wxS("SampleItems=\"1da2f3c4b5a6978;3ff8000000000000;c000000000000000;7ff8000000000000;"
                         "7ff8000000000000;")),
            wxNOT_FOUND);
  EXPECT_NE(xml.Find(wxS("ffffffffffffffff;")), wxNOT_FOUND);  // the empty stamp
  EXPECT_NE(xml.Find(wxS("color=\"#FF0010\"")), wxNOT_FOUND);
  // 17 significant digits are enough to get any double back exactly, which is why the round trip
  // can compare the threshold with ==.
  EXPECT_NE(xml.Find(wxS("Threshold=\"0.20000000000000001\"")), wxNOT_FOUND);
}

TEST(ScopeFile, BadFilesFailAndSoundOnesRead) {
  Recording rec;
  const wxString good = rec.Xml();
  const wxString cells = wxS("1da2f3c4b5a6978;3ff8000000000000;c000000000000000;7ff8000000000000;7ff8000000000000;");
  struct Case {
    const wchar_t* what;
    wxString from;
    wxString to;
    bool reads;
  };
  // The recording has 3 rows of 5 cells, 15 in all; Mid(16) cuts the 15 digits of the first stamp
  // and its ;, which leaves 14. Attributes are taken away by renaming them to x, so the XML stays
  // well formed and only the scope reader can object. 4294967296 is 2^32, one more than a 32-bit
  // id can hold.
  const Case cases[] = {
      {L"upper-case digits and 0x", cells, wxS("0x1DA2F3C4B5A6978; 3FF8000000000000;c000000000000000;") + cells.Mid(51),
       true},
      {L"a cell too few", wxS("SampleItems=\"") + cells, wxS("SampleItems=\"") + cells.Mid(16), false},
      {L"text after the last cell", wxS(";\"/>"), wxS(";0\"/>"), false},
      {L"a missing ;", wxS("3ff8000000000000;"), wxS("3ff8000000000000 "), false},
      {L"17 digits", wxS("1da2f3c4b5a6978;"), wxS("11da2f3c4b5a69781;"), false},
      {L"more rows than capacity", wxS("NoOfSamples=\"3\""), wxS("NoOfSamples=\"2001\""), false},
      {L"capacity above the device side's", wxS("MaxNoOfSamples=\"2000\""), wxS("MaxNoOfSamples=\"4294967295\""), false},
      {L"nine channels", wxS("NoOfChannels=\"4\""), wxS("NoOfChannels=\"9\""), false},
      {L"a sign in a count", wxS("NoOfChannels=\"4\""), wxS("NoOfChannels=\"+4\""), false},
      {L"an id beyond 32 bits", wxS("ID=\"1703944\""), wxS("ID=\"4294967296\""), false},
      {L"no precision", wxS("precision=\"1\""), wxS("x=\"1\""), false},
      {L"no colour", wxS("color=\"#FF0010\""), wxS("x=\"\""), false},
      {L"no scaling reads 1", wxS("scaling=\"50\""), wxS("x=\"50\""), true},
      {L"decimal comma", wxS("TimeOffset=\"-2\""), wxS("TimeOffset=\"-2,5\""), true},
  };
  for (const Case& c : cases) {
    wxString xml = good;
    // Without this check a pattern that no longer occurs would leave the text sound, and the cases
    // that expect a successful read would pass without testing anything.
    ASSERT_NE(xml.Find(c.from), wxNOT_FOUND) << c.what;
    // The false limits the change to the first match, so a single damaged place has to be enough
    // to fail the read.
    xml.Replace(c.from, c.to, false);
    qv::ScopeRawData raw(0, 0, false);
    qvx::ScopeData model(&raw);
    EXPECT_EQ(ReadInternal(xml, model), c.reads) << c.what;
    if (c.reads) {
      EXPECT_EQ(model.GetValue(0, 0), 1.5) << c.what;
    }
  }
  wxString noScaling = good;
  noScaling.Replace(wxS("scaling=\"50\""), wxS(""));
  qv::ScopeRawData raw(0, 0, false);
  qvx::ScopeData model(&raw);
  ASSERT_TRUE(ReadInternal(noScaling, model));
  EXPECT_EQ(model.GetScale(0), 1.0);
  wxString comma = good;
  comma.Replace(wxS("TimeOffset=\"-2\""), wxS("TimeOffset=\"-2,5\""));
  // Reads into the model already filled above, so the new offset also has to replace the earlier
  // one.
  ASSERT_TRUE(ReadInternal(comma, model));
  EXPECT_EQ(model.GetTimeOffset(), -2.5);
}

TEST(ScopeFile, OptionalAttributesOfTheTwoRoots) {
  Recording rec;
  // PC side without a time scale: 0, every channel scaled once, auto scaling off.
  wxString pc = rec.Xml(false);
  pc.Replace(wxS("TimePerDiv=\"0.001\""), wxS(""));
  pc.Replace(wxS("Duration=\"1\""), wxS("Duration=\"7\""));
  qv::ScopeRawData raw(0, 0, false);
  qvx::ScopeData model(&raw);
  ASSERT_TRUE(qvx::ReadScopeRoot(Parent(pc), model));
  EXPECT_EQ(model.GetTimePerDiv(), 0);
  EXPECT_FALSE(model.GetAutoScale());
  EXPECT_EQ(model.GetScale(2), 1.0);
  EXPECT_EQ(model.GetPosition(2), 0.0);  // 0.1 and 3.25 fit at scale 1
  EXPECT_EQ(model.GetDuration(), 7);     // the attribute wins over the derived one
  // Device side without it: 0.1.
  wxString device = rec.Xml();
  device.Replace(wxS("TimePerDiv=\"0.001\""), wxS(""));
  ASSERT_TRUE(ReadInternal(device, model));
  EXPECT_EQ(model.GetTimePerDiv(), 0.1);
  // A short channel id list leaves the other channels unused.
  device = rec.Xml();
  // Unused channels are written too, with the invalid id 33; the next step relies on these
  // entries.
  const int from = device.Find(wxS("<ChannelID ID=\"33\""));
  ASSERT_NE(from, wxNOT_FOUND);
  // The entries carry no channel number, so their position decides. Of 1703944, 33, 1703945, 33
  // the third goes, and channel 2 is left with a 33.
  device.Replace(wxS("<ChannelID ID=\"1703945\"/>"), wxS(""));
  ASSERT_TRUE(ReadInternal(device, model));
  EXPECT_FALSE(raw.IsChannelUsed(2));
}

TEST(ScopeFile, AnEmptyRecordingAndAParentWithBothRoots) {
  // Has room for 393216 rows but holds none, so the capacity must survive on its own, apart from
  // the row count of 0.
  qv::ScopeRawData pcRaw(393216, 4, false);
  qvx::ScopeData pcModel(&pcRaw);
  Recording rec;
  qvx::XmlNode root = qvx::XmlNode::CreateTopNode(wxS("Document"));
  qvx::WriteScopeRoot(root, pcModel);
  qvx::WriteInternalScopeRoot(root, rec.model);
  const wxString xml = root.CreateString();
  EXPECT_NE(xml.Find(wxS("NoOfSamples=\"0\"")), wxNOT_FOUND);
  EXPECT_NE(xml.Find(wxS("SampleItems=\"\"")), wxNOT_FOUND);
  const qvx::XmlNode parsed = Parent(xml);
  qv::ScopeRawData a(0, 0, false), b(0, 0, false);
  qvx::ScopeData ma(&a), mb(&b);
  ASSERT_TRUE(qvx::ReadScopeRoot(parsed, ma));
  // Each reader has to pick its own root: this one gets the three device-side rows although the
  // empty PC-side root comes first.
  ASSERT_TRUE(qvx::ReadInternalScopeRoot(parsed, mb));
  EXPECT_EQ(a.GetNoOfSamples(), 0u);
  EXPECT_EQ(a.GetMaxNoOfSamples(), 393216u);
  EXPECT_EQ(Cells(b), Cells(rec.raw));
}

// xmllint reads the written file (UTF-16 with its declaration) and finds the
// attributes where the format puts them.
TEST(ScopeFile, XmllintAcceptsTheWrittenFile) {
  Recording rec;
  qvx::XmlNode root = qvx::XmlNode::CreateTopNode(wxS("Document"));
  qvx::WriteInternalScopeRoot(root, rec.model);
  const wxString path = TestFolder() + wxS("/scopefile_xmllint.xml");
  ASSERT_EQ(root.WriteToFile(path), qvx::kXmlOk);
  int status = -1;
  // The XPath joins three values with |: 3 rows, 4 ChannelInfo elements (one per channel, though
  // only channel 0 was described) and the prescaler 16. Error output is merged in, so a failure
  // shows its reason.
  const std::string out = qvtest::RunCommand(
      "xmllint --xpath 'concat(/Document/InternalScopeRoot/RawData/RawDataInfo/@NoOfSamples, \"|\", "
      "count(//ChannelInfo), \"|\", /Document/InternalScopeRoot/@PreScaler)' '" +
          path.ToStdString() + "' 2>&1",
      &status);
  // EXPECT rather than ASSERT, so that the file is still removed below when a check fails.
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "3|4|16\n") << out;
  wxRemoveFile(path);
}

// A full PC-side recording, 393216 rows of four channels, saved in an
// encoded container: Python's zipfile unpacks the entry, and every cell of
// every row stands in the samples' text, in order.
TEST(ScopeFile, EveryCellOfAFullRecordingIsInTheFileAsPythonReadsIt) {
  constexpr uint32_t kRows = 393216;
  qv::ScopeRawData raw(kRows, 4, false);
  raw.SetInvalidID(0);
  for (uint32_t c = 0; c < 4; ++c) raw.SetChannelID(c, 0x60049 + c);
  qv::ScopeRowBuffer& record = raw.GetRecord();
  // Both sums wrap modulo 2^64, which unsigned arithmetic defines. The plain sum would miss two
  // swapped cells; the weighted one shows them.
  uint64_t sum = 0;
  uint64_t mixed = 0;
  for (uint32_t r = 0; r < kRows; ++r) {
    int64_t* row = record.RowAt(r);
    row[0] = kStamp + static_cast<int64_t>(r) * 200000;
    for (uint32_t c = 1; c <= 4; ++c) {
      // Each channel gets a NaN once in 1000 rows, channel 1 in rows 1, 1001 and so on, channel 2
      // in rows 2, 1002 and so on.
      const double value = r % 1000 == c ? std::numeric_limits<double>::quiet_NaN() : std::sin(r * 0.001 * c) * 100;
      // Copies the bits of the double; an assignment would convert the number to an integer.
      std::memcpy(&row[c], &value, sizeof value);
    }
    // The cells' sum, and a sum that weighs each by its place.
    for (uint32_t k = 0; k <= 4; ++k) {
      sum += static_cast<uint64_t>(row[k]);
      // The weight is the cell's place in the whole list, counted from 1: row 2, cell 3 gives 5 *
      // 2 + 3 + 1 = 14.
      mixed += static_cast<uint64_t>(row[k]) * (5 * r + k + 1);
    }
  }
  ASSERT_TRUE(record.SetCount(kRows));
  qvx::ScopeData model(&raw);
  model.SetState(qvx::ScopeData::eScopePaused);

  // The script below depends on these values: TEST ends the plain text prefix it skips, and 0x5A
  // is the byte it XORs the rest with.
  const qvx::FileHeaderInfo kind(wxS("TEST"), wxS("Scope"), 0x5A);
  qvx::EncodedXMLFile file(kind);
  ASSERT_TRUE(qvx::WriteScopeRoot(file.GetRoot(), model));
  const wxString path = TestFolder() + wxS("/scopefile_full.test");
  ASSERT_TRUE(file.Save(path).IsOk());
  int status = -1;
  // Skips the prefix, undoes the XOR with a 256-entry table and opens the result as a zip archive.
  // The text ends in ;, so split leaves an empty last piece, which [:-1] drops. Python's integers
  // do not wrap, hence the mask m to match the 64-bit sums above.
  const std::string out = qvtest::RunCommand(
      "python3 -c \"import io,re,sys,zipfile\n"
      "d=open(sys.argv[1],'rb').read()[len(b'qvXDPV1TEST'):]\n"
      "z=zipfile.ZipFile(io.BytesIO(d.translate(bytes(i ^ 0x5A for i in range(256)))))\n"
      "t=z.read(z.namelist()[0]).decode('utf-16')\n"
      "c=[int(x,16) for x in re.search('SampleItems=\\\"([0-9a-f;]*)\\\"',t).group(1).split(';')[:-1]]\n"
      "m=(1<<64)-1\n"
      "print(len(c), sum(c)&m, sum(v*(i+1) for i,v in enumerate(c))&m)\" '" +
          path.ToStdString() + "' 2>&1",
      &status);
  EXPECT_EQ(status, 0) << out;
  // The first number is 393216 * 5 = 1966080 cells.
  EXPECT_EQ(out, std::to_string(kRows * 5) + " " + std::to_string(sum) + " " + std::to_string(mixed) + "\n");
  wxRemoveFile(path);
}

}  // namespace
