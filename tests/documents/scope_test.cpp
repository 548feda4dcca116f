// The oscilloscope data of a document: both recordings in a device file and
// an oscilloscope file, read back bit for bit (the files checked beside by
// Python's zipfile, the whole export by xmllint), only paused recordings in a
// device file, bad oscilloscope data refused with the open document
// unchanged, and the notifier events with the states and reports they give.

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "documents/oscilloscopenotifiers.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "documenttestsupport.h"
#include "model/parameterkeys.h"
#include "qvx/files/qvxencodedfile.h"
#include "qvx/scope/qvxscopefile.h"

namespace {

namespace pkey = qvx::pkey;
using doctest::AppFixture;
using doctest::FakeServices;
using doctest::Quoted;
using doctest::ReadBytes;
using doctest::RunCommand;
using doctest::Recorder;
using ScopeState = qvx::ScopeData::ScopeState;

// The path is joined from string literals, so QV_SOURCE_ROOT must be defined as a quoted string.
// The script reads the files without the program's own reader, so a mistake that writer and reader
// share still shows.
const std::string kChecker = QV_SOURCE_ROOT "/tests/documents/checkdocumentfile.py";

// The result is the script's output, one line for each recording with its rows and channels, such
// as "ScopeRoot 300x4", and empty if the file has none. Path and marker stand in single quotes
// because the tests use file names with blanks; a name that itself holds a single quote would
// break the command.
std::string CheckScopes(const wxString& path, const FileKind& kind) {
  return RunCommand("python3 " + kChecker + " --scope '" + path.ToStdString() + "' '" + kind.GetMarker().ToStdString() +
             "' " + std::to_string(kind.GetContentKey()) + " " + kind.GetKindName().ToStdString());
}

// Doubles are compared by their bit pattern, since a NaN is unequal to itself and 0.0 equals -0.0.
// memcpy reads the bits without breaking the aliasing rules.
int64_t Bits(double value) {
  int64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// `rows` rows over `channels` columns: time stamps 2 ms apart, values that
// use every bit pattern class (fractions, negatives, a NaN, a signalling NaN
// and the empty stamp in row 2); channel 2 unused.
void FillRecording(qvx::ScopeData& model, uint32_t rows, uint32_t channels, bool internal) {
  qv::ScopeRawData& raw = *model.GetRawData();
  for (uint32_t c = 0; c < channels; ++c) {
    // Channel 2 gets no id and keeps the model's invalid one, so the files also carry an unused
    // channel. With four channels the ids are 4, 5 and 7 on the device side, and 0x60040, 0x60041
    // and 0x60043 on the PC side.
    if (c != 2) model.SetChannelID(c, internal ? c + 4 : 0x60040 + c);
  }
  qv::ScopeRowBuffer& record = raw.GetRecord();
  for (uint32_t r = 0; r < rows; ++r) {
    int64_t* row = record.RowAt(r);
    // A fatal assertion leaves only this helper. The calling test goes on with a half-filled model
    // and is still reported as failed.
    ASSERT_NE(row, nullptr);
    // Column 0 is the time stamp and columns 1 to `channels` hold the values, so a row is one cell
    // longer than the channel count. 2 ms are 20000 steps, which makes one step 100 ns.
    row[0] = 0x01DA2F3C4B5A6978LL + static_cast<int64_t>(r) * 20000;
    // Odd columns keep the sign and even ones turn it: row 1 holds 0.369 in column 1 and -0.368 in
    // column 2.
    for (uint32_t k = 1; k <= channels; ++k) row[k] = Bits((r * 0.37 - k * 1e-3) * (k % 2 ? 1 : -1));
  }
  if (rows > 2) {
    record.RowAt(1)[1] = Bits(std::nan(""));
    // Written as an integer, because a signalling NaN that passes through floating-point code may
    // come out as a quiet one with other bits.
    record.RowAt(1)[2] = 0x7FF0000000000001LL;
    record.RowAt(2)[0] = -1;
  }
  // The rows are written first and counted afterwards; setting the count is what makes them part
  // of the recording.
  ASSERT_TRUE(record.SetCount(rows));
  for (uint32_t c = 0; c < channels; ++c) {
    // The name holds characters that XML must escape and one outside ASCII. The colour of channel
    // 0 is (0, 200, 255), that is #00C8FF, and its precision is 0; the test with altered files
    // searches for just these two texts, so a change here must be made there too.
    qvx::ScopeChannelInfo info(wxString::Format(wxT("signal <%u> & \"ü\""), c), c ? wxT("A") : wxT("1/min"),
                               static_cast<int>(c), wxColour(10 * c, 200, 255 - c), 0.5 * (c + 1), -1.25 * c);
    info.SetPerDiv(wxString::Format(wxT("%u %s"), c + 1, info.GetUnit()));
    model.SetChannelInfo(c, info);
  }
  // The semicolon is also what parts the cells of the sample text, and the apostrophe and line
  // break test the escaping of attributes.
  model.SetComment(internal ? wxT("drive's own; line\nbreak") : wxT("run 7 at 50 Hz"));
  model.SetSampleInterval(internal ? 0.001 : 0.002);
  model.SetState(qvx::ScopeData::eScopePaused);
  model.SetTimePerDiv(0.05);
  model.SetTimeOffset(1.5);
  // Only the device-side recording is given these three, and ExpectSameRecording compares them
  // only for it.
  if (internal) {
    model.SetPreScaler(3);
    model.SetTrigger(2);
    model.SetThreshold(1.25);
  }
}

// Everything the file carries, equal bit for bit.
void ExpectSameRecording(const qvx::ScopeData& a, const qvx::ScopeData& b, bool internal) {
  const qv::ScopeRawData& x = *a.GetRawData();
  const qv::ScopeRawData& y = *b.GetRawData();
  // The sizes are asserted and not merely expected, because the loops below take their bounds from
  // the first recording and index both with them.
  ASSERT_EQ(x.GetNoOfChannels(), y.GetNoOfChannels());
  ASSERT_EQ(x.GetNoOfSamples(), y.GetNoOfSamples());
  EXPECT_EQ(x.GetMaxNoOfSamples(), y.GetMaxNoOfSamples());
  EXPECT_EQ(x.GetInvalidID(), y.GetInvalidID());
  for (uint32_t c = 0; c < x.GetNoOfChannels(); ++c) EXPECT_EQ(x.GetChannelID(c), y.GetChannelID(c)) << c;
  const qv::ScopeRowBuffer& rx = x.GetRecord();
  const qv::ScopeRowBuffer& ry = y.GetRecord();
  for (uint32_t r = 0; r < rx.GetRowsHeld(); ++r) {
    // Each buffer adds its own first index, so rows are matched by their place in the recording
    // and not by their absolute number.
    const int64_t* p = rx.GetRow(rx.GetFirstIndex() + r);
    const int64_t* q = ry.GetRow(ry.GetFirstIndex() + r);
    // The time stamp counts as a column: with four channels, 5 x 8 = 40 bytes of each row are
    // compared.
    ASSERT_EQ(std::memcmp(p, q, (x.GetNoOfChannels() + 1) * sizeof(int64_t)), 0) << "row " << r;
  }
  EXPECT_EQ(a.GetComment(), b.GetComment());
  EXPECT_EQ(Bits(a.GetSampleInterval()), Bits(b.GetSampleInterval()));
  EXPECT_EQ(Bits(a.GetDuration()), Bits(b.GetDuration()));
  EXPECT_EQ(Bits(a.GetDurationTolerance()), Bits(b.GetDurationTolerance()));
  EXPECT_EQ(Bits(a.GetTimePerDiv()), Bits(b.GetTimePerDiv()));
  EXPECT_EQ(Bits(a.GetTimeOffset()), Bits(b.GetTimeOffset()));
  for (uint32_t c = 0; c < a.GetNoOfChannels(); ++c) {
    const qvx::ScopeChannelInfo& i = a.GetChannelInfo(c);
    const qvx::ScopeChannelInfo& j = b.GetChannelInfo(c);
    EXPECT_EQ(i.GetName(), j.GetName());
    EXPECT_EQ(i.GetUnit(), j.GetUnit());
    EXPECT_EQ(i.GetPerDiv(), j.GetPerDiv());
    EXPECT_EQ(i.GetPrecision(), j.GetPrecision());
    EXPECT_EQ(i.GetColour(), j.GetColour());
    EXPECT_EQ(Bits(i.GetScaling()), Bits(j.GetScaling()));
    EXPECT_EQ(Bits(i.GetOffset()), Bits(j.GetOffset()));
    // The scaling is reachable by two ways in the model that was read, the channel info and
    // GetScale; both must give the written value.
    EXPECT_EQ(Bits(b.GetScale(c)), Bits(i.GetScaling()));
  }
  if (internal) {
    EXPECT_EQ(a.GetPreScaler(), b.GetPreScaler());
    EXPECT_EQ(a.GetTrigger(), b.GetTrigger());
    EXPECT_EQ(Bits(a.GetThreshold()), Bits(b.GetThreshold()));
  }
  // Only the read recording is checked for this state. The written one may be running, as in the
  // test of the oscilloscope files, and still comes back paused.
  EXPECT_EQ(b.GetState(), qvx::ScopeData::eScopePaused);
}

// Each test fills documents through Fill, writes them to a folder of its own, and looks at the
// files from two sides: with the outside checker and by opening them in a fresh document. The
// capture holds the messages meanwhile, so a test can demand none or exactly one.
class ScopeFilesTest : public ::testing::Test {
 protected:
  ScopeFilesTest() {
    dir = doctest::TestFolder(wxT("documentscope"));
  }

  // A few parameters, a PC-side recording of 300 rows and a device-side one
  // of 2000 rows, both over four channels and paused.
  static void Fill(ZelmorDocument& doc) {
    for (uint32_t i = 1; i <= 20; ++i) {
      // The qualified name calls the base class's CreateObject directly, even if the class of
      // Values() has one of its own.
      doc.Values().qvx::ParameterObjectVector::CreateObject(0x20000 | i, nullptr);
      // The value is 1.5 times the number, so parameter 0x20014 (number 20) holds 30.0, which is
      // checked after reopening.
      doc.Values().SetProperty(0x20000 | i, pkey::kValue, qv::TypedValue(i * 1.5), qvx::kSetAssign, nullptr);
    }
    // There is room for 500 rows but only 300 are filled, so count and maximum differ and cannot
    // be mixed up unnoticed. The device-side recording below is filled to its limit.
    FillRecording(*doc.GetOscilloscope(500, 4), 300, 4, false);
    FillRecording(*doc.GetInternalOscilloscope(2000, 4), 2000, 4, true);
  }

  wxString Path(const wxString& name) const { return dir + wxT("/") + name; }

  AppFixture app;
  FakeServices services;
  qvx::MessageCapture capture;
  wxString dir;
};

TEST_F(ScopeFilesTest, ADeviceFileCarriesBothPausedRecordingsBitForBit) {
  ZelmorDeviceDocument doc;
  Fill(doc);
  const wxString path = Path(wxT("withscope.zel"));
  ASSERT_TRUE(doc.OnSaveDocument(path));
  EXPECT_EQ(CheckScopes(path, ZelmorFileFormat::ParameterFile()), "ScopeRoot 300x4\nInternalScopeRoot 2000x4");

  ZelmorDeviceDocument reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path)) << capture.Count();
  ASSERT_NE(reopened.FindOscilloscope(), nullptr);
  ASSERT_NE(reopened.FindInternalOscilloscope(), nullptr);
  ExpectSameRecording(*doc.FindOscilloscope(), *reopened.FindOscilloscope(), false);
  ExpectSameRecording(*doc.FindInternalOscilloscope(), *reopened.FindInternalOscilloscope(), true);
  EXPECT_EQ(reopened.GetState(), InverterDocument::kStateComplete);
  EXPECT_EQ(reopened.Values().GetDouble(0x20014, pkey::kValue, 0), 30.0);

  // Saved again from the reopened document, the recordings are the same.
  const wxString again = Path(wxT("again.zel"));
  // The second round writes from models that were themselves filled by a read, so anything the
  // reader loses or alters would show against the first document.
  ASSERT_TRUE(reopened.OnSaveDocument(again));
  ZelmorDeviceDocument third;
  ASSERT_TRUE(third.OnOpenDocument(again));
  ExpectSameRecording(*doc.FindOscilloscope(), *third.FindOscilloscope(), false);
  ExpectSameRecording(*doc.FindInternalOscilloscope(), *third.FindInternalOscilloscope(), true);
  EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(ScopeFilesTest, OnlyPausedRecordingsGoWithADeviceFileAndTheWholeExport) {
  ZelmorDeviceDocument doc;
  Fill(doc);
  struct Case {
    const char* name;
    ScopeState pc;
    ScopeState internal;
    const char* roots;  // what the checker finds in the device file
  } cases[] = {
      {"both paused", qvx::ScopeData::eScopePaused, qvx::ScopeData::eScopePaused,
       "ScopeRoot 300x4\nInternalScopeRoot 2000x4"},
      {"pc running", qvx::ScopeData::eScopeRunning, qvx::ScopeData::eScopePaused, "InternalScopeRoot 2000x4"},
      {"device-side waiting", qvx::ScopeData::eScopePaused, qvx::ScopeData::eScopeWaitForTrigger, "ScopeRoot 300x4"},
      {"neither", qvx::ScopeData::eScopeWaitForMotor, qvx::ScopeData::eScopeRunning, ""},
  };
  // One document serves all cases and only its two states change. Saving must therefore leave out
  // a recording that is not paused without removing it, or the later cases would miss it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.SetScopeState(c.pc);
    doc.SetInternalScopeState(c.internal);
    const wxString path = Path(wxString::FromUTF8(c.name) + wxT(".zel"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(CheckScopes(path, ZelmorFileFormat::ParameterFile()), c.roots);
    ZelmorDeviceDocument reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    // A root missing from the file must also leave the reopened document without that model, not
    // with an empty one.
    EXPECT_EQ(reopened.FindOscilloscope() != nullptr, c.pc == qvx::ScopeData::eScopePaused);
    EXPECT_EQ(reopened.FindInternalOscilloscope() != nullptr, c.internal == qvx::ScopeData::eScopePaused);

    const wxString xml = Path(wxString::FromUTF8(c.name) + wxT(".xml"));
    ASSERT_TRUE(doc.ExportXml(xml, true));
    // The case names contain blanks, so the path needs its quotes in the shell.
    const std::string q = "'" + xml.ToStdString() + "'";
    // With --noout, xmllint prints nothing for well-formed XML, so empty output means success.
    EXPECT_EQ(RunCommand("xmllint --noout " + q), "");
    // The two counts come back as one text, "1/0" for instance. std::to_string turns the
    // comparisons into 1 or 0, which gives the same form.
    EXPECT_EQ(RunCommand("xmllint --xpath 'concat(count(/DevParameterVector/ScopeRoot), \"/\","
                  " count(/DevParameterVector/InternalScopeRoot))' " + q),
              std::to_string(c.pc == qvx::ScopeData::eScopePaused) + "/" +
                  std::to_string(c.internal == qvx::ScopeData::eScopePaused));
    // The parameters-only export never carries recordings.
    ASSERT_TRUE(doc.ExportXml(xml, false));
    // The export went to the same path, so this also shows that the former file was replaced. The
    // double slash searches at every depth, not just below the root element.
    EXPECT_EQ(RunCommand("xmllint --xpath 'count(//ScopeRoot | //InternalScopeRoot)' " + q), "0");
  }
  EXPECT_EQ(capture.Count(), 0u);
}

// Each case writes a file, has it checked, opens it as an oscilloscope document and saves it
// again. A document without recordings still writes a file that opens, only without a root in it.
TEST_F(ScopeFilesTest, OscilloscopeFilesHoldTheRecordingsTheDocumentHas) {
  ZelmorDeviceDocument both;
  Fill(both);
  // Written in any state, unlike a device file.
  both.SetScopeState(qvx::ScopeData::eScopeRunning);
  ZelmorDeviceDocument internalOnly;
  FillRecording(*internalOnly.GetInternalOscilloscope(2000, 4), 2000, 4, true);
  ZelmorDeviceDocument none;
  const FileKind kind = ZelmorFileFormat::ScopeFile();

  struct Case {
    const char* name;
    ZelmorDeviceDocument* doc;
    bool internalFileOnly;  // WriteInternalScopeFile
    const char* roots;
  } cases[] = {
      {"both.zovadura", &both, false, "ScopeRoot 300x4\nInternalScopeRoot 2000x4"},
      {"both-internal.zovadura", &both, true, "InternalScopeRoot 2000x4"},
      {"internal.zovadura", &internalOnly, false, "InternalScopeRoot 2000x4"},
      {"none.zovadura", &none, true, ""},
      {"none-both.zovadura", &none, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const wxString path = Path(wxString::FromUTF8(c.name));
    ASSERT_TRUE(c.internalFileOnly ? c.doc->WriteInternalScopeFile(path) : c.doc->WriteScopeFile(path));
    EXPECT_EQ(CheckScopes(path, kind), c.roots);
    EXPECT_EQ(RunCommand("python3 " + kChecker + " '" + path.ToStdString() + "' '*TS*' " +
                  std::to_string(kind.GetContentKey()) + " ZelmorScope"),
              "0")
        << "no parameter list";
    ZelmorOscilloscopeDocument opened;
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_EQ(opened.GetState(), InverterDocument::kStateComplete);
    EXPECT_EQ(opened.GetTitle(), wxString::FromUTF8(c.name));
    EXPECT_FALSE(opened.IsModified());
    EXPECT_EQ(opened.Values().GetObjectCount(), 0u);
    const std::string roots = c.roots;
    // "ScopeRoot" alone would also be found inside "InternalScopeRoot". The row count settles it,
    // as only the PC-side recording has 300 rows.
    const bool pc = roots.find("ScopeRoot 300") != std::string::npos;
    EXPECT_EQ(opened.FindOscilloscope() != nullptr, pc);
    EXPECT_EQ(opened.FindInternalOscilloscope() != nullptr, roots.find("InternalScopeRoot") != std::string::npos);
    if (pc) ExpectSameRecording(*c.doc->FindOscilloscope(), *opened.FindOscilloscope(), false);
    if (opened.FindInternalOscilloscope()) {
      ExpectSameRecording(*c.doc->FindInternalOscilloscope(), *opened.FindInternalOscilloscope(), true);
    }
    // The oscilloscope document saves what it read.
    const wxString again = path + wxT(".again");
    ASSERT_TRUE(opened.OnSaveDocument(again));
    EXPECT_EQ(CheckScopes(again, kind), c.roots);
  }
  // A device file is no oscilloscope file.
  ASSERT_TRUE(both.OnSaveDocument(Path(wxT("device.zel"))));
  ZelmorOscilloscopeDocument wrong;
  // Cleared so that the one message counted below is the refusal itself.
  capture.Clear();
  EXPECT_FALSE(wrong.OnOpenDocument(Path(wxT("device.zel"))));
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("E10210"))) << capture.Messages()[0].message;
}

TEST_F(ScopeFilesTest, BadOscilloscopeDataIsRefusedAndLeavesTheOpenDocumentAsItWas) {
  ZelmorDeviceDocument source;
  Fill(source);
  const wxString good = Path(wxT("good.zel"));
  ASSERT_TRUE(source.OnSaveDocument(good));
  ZelmorDeviceDocument doc;
  ASSERT_TRUE(doc.OnOpenDocument(good));
  const size_t count = doc.Values().GetObjectCount();
  // The addresses are kept to show that a refused file neither replaces nor removes the models,
  // which a comparison of their content alone would not tell.
  const qvx::ScopeData* pc = doc.FindOscilloscope();
  const qvx::ScopeData* internal = doc.FindInternalOscilloscope();

  // The good file's XML, altered by one replacement per case.
  qvx::EncodedXMLFile file(ZelmorFileFormat::ParameterFile());
  ASSERT_TRUE(file.Load(good).IsOk());
  const wxString xml = file.GetRoot().CreateString(false);
  // 13 is the length of the searched text with its opening quote, so this is the place of the
  // first cell's first digit.
  const int firstCell = xml.Find(wxT("SampleItems=\"")) + 13;
  // The first cell is the start stamp without its leading zero, 15 digits, so the 16 characters
  // cut out are the cell and its semicolon. With "ff" in front it has 17 digits, one more than 64
  // bits can hold. 299 is one less than the 300 rows present. The last case spoils only the
  // device-side root, as the PC side's invalid id is 0 and not 33; the good PC-side data must then
  // not be taken over either.
  struct Case {
    const char* name;
    wxString from;
    wxString to;
  } cases[] = {
      {"one cell too few", wxT("SampleItems=\"1da2f3c4b5a6978;"), wxT("SampleItems=\"")},
      {"text after the last cell", wxT(";\"/></RawData></ScopeRoot>"), wxT(";0\"/></RawData></ScopeRoot>")},
      {"more rows than room", wxT("MaxNoOfSamples=\"500\""), wxT("MaxNoOfSamples=\"299\"")},
      {"a 17-digit cell", xml.Mid(firstCell, 16), wxT("ff") + xml.Mid(firstCell, 16)},
      {"more rows than a file may hold", wxT("MaxNoOfSamples=\"500\""), wxT("MaxNoOfSamples=\"393217\"")},
      {"a channel info without precision", wxT("precision=\"0\""), wxT("prezision=\"0\"")},
      {"a colour that is none", wxT("color=\"#00C8FF\""), wxT("color=\"sky\"")},
      {"a signed invalid id in the device-side root", wxT("InvalidID=\"33\""), wxT("InvalidID=\"-33\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wxString text = xml;
    // Only the first match is replaced, and exactly one replacement is demanded. If the written
    // XML ever changes its form, the case fails here and does not go on with an unaltered file.
    ASSERT_TRUE(text.Replace(c.from, c.to, false) == 1) << c.from;
    const wxString path = Path(wxString::FromUTF8(c.name) + wxT(".zel"));
    // The altered text is packed again as a proper file of its kind, so the opening gets as far as
    // the oscilloscope data and fails there, as the message shows.
    ASSERT_TRUE(qvx::WriteEncodedFile(path, ZelmorFileFormat::ParameterFile(), text).IsOk());
    capture.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, wxT("E1302 Unable to get scope data from file!"));
    EXPECT_EQ(doc.Values().GetObjectCount(), count);
    EXPECT_EQ(doc.GetFilename(), good);
    EXPECT_EQ(doc.FindOscilloscope(), pc);
    EXPECT_EQ(doc.FindInternalOscilloscope(), internal);
    // Compared with the source document, which no file was read into, so even a partly overwritten
    // model would be noticed.
    ExpectSameRecording(*source.FindOscilloscope(), *doc.FindOscilloscope(), false);
    ExpectSameRecording(*source.FindInternalOscilloscope(), *doc.FindInternalOscilloscope(), true);

    // The oscilloscope document refuses the same data.
    const wxString scopePath = path + wxT(".zovadura");
    // The same text goes out under the other file kind, as a device file would be refused for its
    // kind before its data is looked at.
    ASSERT_TRUE(qvx::WriteEncodedFile(scopePath, ZelmorFileFormat::ScopeFile(), text).IsOk());
    ZelmorOscilloscopeDocument scopeDoc;
    capture.Clear();
    EXPECT_FALSE(scopeDoc.OnOpenDocument(scopePath));
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(scopeDoc.GetState(), InverterDocument::kStateNew);
  }

  // A good file with other recordings is read into the models the windows hold.
  ZelmorDeviceDocument other;
  // The new recording is smaller in both rows and channels, so the model has to take on another
  // shape while keeping its address.
  FillRecording(*other.GetOscilloscope(40, 2), 40, 2, false);
  const wxString otherPath = Path(wxT("other.zel"));
  ASSERT_TRUE(other.OnSaveDocument(otherPath));
  ASSERT_TRUE(doc.OnOpenDocument(otherPath));
  EXPECT_EQ(doc.FindOscilloscope(), pc);
  ExpectSameRecording(*other.FindOscilloscope(), *doc.FindOscilloscope(), false);
  EXPECT_EQ(doc.FindInternalOscilloscope(), internal) << "a file without one keeps the document's";
}

// The document has both models in these tests where they ask for them, but no port is opened.
// States therefore change only through the notifiers or direct calls.
class ScopeEventsTest : public ::testing::Test {
 protected:
  AppFixture app;
  FakeServices services;
  qvx::MessageCapture capture;
  ZelmorDeviceDocument doc;
  Recorder listener;
};

TEST_F(ScopeEventsTest, NotifierEventsSetTheStateAndTellTheScopeListeners) {
  doc.AddScopeListener(&listener, 77);
  Recorder blocks;
  doc.AddListener(&blocks, 5, InverterDocument::kIdInternalScopeState);
  doc.AddListener(&blocks, 6, InverterDocument::kIdInternalScopeData);
  qvx::ScopeData* pc = doc.GetOscilloscope(100, 2);
  qvx::ScopeData* internal = doc.GetInternalOscilloscope(100, 2);
  // The sizes of a later call are ignored: the model keeps its room for 100 samples, although 5
  // are asked for here.
  EXPECT_EQ(doc.GetOscilloscope(5, 1), pc) << "a second call returns the same model";
  EXPECT_EQ(pc->GetMaxNoOfSamples(), 100u);
  EXPECT_EQ(pc->GetInvalidID(), 0u);
  // This default is the InvalidID="33" that the test with altered files looks for in the
  // device-side root.
  EXPECT_EQ(internal->GetInvalidID(), 33u);
  EXPECT_EQ(internal->GetDurationTolerance(), 0.0);
  EXPECT_EQ(pc->GetDurationTolerance(), 0.05);
  OscilloscopeEventNotifier pcNotifier(&doc);
  InternalOscilloscopeEventNotifier internalNotifier(&doc);
  // Only the time stamps are written. What matters for the cases is whether a model holds samples,
  // not what is in them.
  const auto holdSamples = [](qvx::ScopeData* model, uint32_t n) {
    qv::ScopeRowBuffer& record = model->GetRawData()->GetRecord();
    for (uint32_t r = 0; r < n; ++r) record.RowAt(r)[0] = r;
    record.SetCount(n);
  };
  // Listeners get the mapped code, not the raw one. The expected value comes from the same
  // function, so this test checks that the mapping is applied, not what it yields.
  const int mapped4201 = InverterDocument::GetErrorCodeFromSPF(4201);
  const int mapped7 = InverterDocument::GetErrorCodeFromSPF(7);

  // The cases build on each other: the document is not reset, so each expected pair also contains
  // what the cases before left. The order of the entries must be kept.
  struct Case {
    const char* name;
    std::function<void()> call;  // on another thread, as the communication thread calls
    ScopeState pc;
    ScopeState internal;
    std::vector<long> told;  // extra longs the scope listener receives
  } cases[] = {
      {"pc started", [&] { pcNotifier.OnStarted(0); }, qvx::ScopeData::eScopeRunning,
       qvx::ScopeData::eScopeWaitForMotor, {}},
      {"pc stopped with samples", [&] { pcNotifier.OnStopped(0); }, qvx::ScopeData::eScopePaused,
       qvx::ScopeData::eScopeWaitForMotor, {}},
      {"pc start failed", [&] { pcNotifier.OnStarted(4201); }, qvx::ScopeData::eScopeWaitForMotor,
       qvx::ScopeData::eScopeWaitForMotor, {mapped4201}},
      {"pc error", [&] { pcNotifier.OnError(7); }, qvx::ScopeData::eScopeWaitForMotor,
       qvx::ScopeData::eScopeWaitForMotor, {mapped7}},
      {"pc connection changed", [&] { pcNotifier.OnConnectionChanged(1); }, qvx::ScopeData::eScopeWaitForMotor,
       qvx::ScopeData::eScopeWaitForMotor, {}},
      {"device side started", [&] { internalNotifier.OnStarted(0); }, qvx::ScopeData::eScopeWaitForMotor,
       qvx::ScopeData::eScopeRunning, {}},
      {"device side stopped without samples", [&] { internalNotifier.OnStopped(0); },
       qvx::ScopeData::eScopeWaitForMotor, qvx::ScopeData::eScopeWaitForMotor, {0}},
      {"device side start failed", [&] { internalNotifier.OnStarted(4201); }, qvx::ScopeData::eScopeWaitForMotor,
       qvx::ScopeData::eScopeWaitForMotor, {mapped4201}},
      {"device side error", [&] { internalNotifier.OnError(4201); }, qvx::ScopeData::eScopeWaitForMotor,
       qvx::ScopeData::eScopeWaitForMotor, {mapped4201}},
  };
  // The PC-side model gets three samples and the device-side one none. That is why the first stop
  // ends in paused, and the other one in waiting for the motor with a 0 sent to the listener.
  holdSamples(pc, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three samples would still be there from the stop case. They are removed so that the
    // failed start is tested with an empty model.
    if (std::string(c.name) == "pc start failed") pc->Clear();
    listener.notes.clear();
    // The thread has ended before the count is checked, so an empty list proves that the notes
    // wait in the queue and are not just late. Pump() then delivers them on this thread.
    std::thread(c.call).join();
    EXPECT_EQ(listener.notes.size(), 0u) << "queued, never sent from the thread";
    doctest::Pump();
    EXPECT_EQ(doc.GetScopeState(), c.pc);
    EXPECT_EQ(doc.GetInternalScopeState(), c.internal);
    std::vector<long> told;
    for (const Recorder::Note& n : listener.notes) {
      EXPECT_EQ(n.eventId, 77);
      told.push_back(n.extra);
    }
    EXPECT_EQ(told, c.told);
  }

  // The state event must arrive exactly once. For the two data blocks at least one note is
  // demanded, so the test holds whether or not they are merged.
  std::thread([&] {
    internalNotifier.OnStateRead();
    internalNotifier.OnDataBlockRead();
    internalNotifier.OnDataBlockRead();
  }).join();
  doctest::Pump();
  EXPECT_EQ(blocks.Count(InverterDocument::kIdInternalScopeState), 1u);
  EXPECT_GE(blocks.Count(InverterDocument::kIdInternalScopeData), 1u);
  EXPECT_EQ(capture.Count(), 0u);
}

// Creating the model moves the state from off to waiting for the motor; only then does
// SetScopeState have something to act on.
TEST_F(ScopeEventsTest, StatesChangeOnlyWithAModelAndStoppingWithoutAThreadDoesNothing) {
  doc.SetScopeState(qvx::ScopeData::eScopeRunning);
  EXPECT_EQ(doc.GetScopeState(), qvx::ScopeData::eScopeOff) << "no model, nothing set";
  EXPECT_EQ(doc.FindOscilloscope(), nullptr);
  qvx::ScopeData* pc = doc.GetOscilloscope(10, 1);
  EXPECT_EQ(pc->GetState(), qvx::ScopeData::eScopeWaitForMotor);
  doc.SetScopeState(qvx::ScopeData::eScopeRunning);
  // The count is taken after the first change to running, so the repeated call alone could raise
  // it.
  const uint32_t changes = pc->GetChangeCount();
  doc.SetScopeState(qvx::ScopeData::eScopeRunning);
  EXPECT_EQ(pc->GetChangeCount(), changes) << "the same state changes nothing";
  doc.StopOscilloscope();
  EXPECT_EQ(doc.GetScopeState(), qvx::ScopeData::eScopeRunning) << "no thread: nothing to stop";
}

// NaN marks a missing parameter because 0 is a real value here: a drive state of 0 still wins over
// switch 3 and gives 0. The switch parameter counts only when the state is missing altogether, and
// with neither the result is 0.
TEST_F(ScopeEventsTest, TheActiveDataSetComesFromTheDriveStateElseTheSwitchParameter) {
  struct Case {
    const char* name;
    double active;  // 0x700C2, NaN: missing
    double chosen;  // 0x2008A, NaN: missing
    int expected;
  } cases[] = {
      {"state 5", 5, 1, 5}, {"state 0, switch 3", 0, 3, 0}, {"no state, switch 2", NAN, 2, 2},
      {"no state, switch 1", NAN, 1, 1}, {"neither", NAN, NAN, 0},
  };
  for (const Case& c : cases) {
    // Each case has a document of its own, as a parameter left from the case before would no
    // longer count as missing.
    ZelmorDeviceDocument d;
    for (auto [id, v] : {std::pair<uint32_t, double>{0x700C2, c.active}, {0x2008A, c.chosen}}) {
      // Skipped before the cast below, since converting NaN to an integer is undefined.
      if (std::isnan(v)) continue;
      d.Values().qvx::ParameterObjectVector::CreateObject(id, nullptr);
      d.Values().SetProperty(id, pkey::kValue, qv::TypedValue(static_cast<int32_t>(v)), qvx::kSetAssign, nullptr);
    }
    EXPECT_EQ(d.GetActiveDataSet(), c.expected) << c.name;
  }
}

}  // namespace
