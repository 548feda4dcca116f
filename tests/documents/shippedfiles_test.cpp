// The files shipped beside the program for the demonstration drive (the
// custom parameter overlays, the factory-settings file, the EtherCAT
// template) load and do what they are for; the device document's file road
// with its overlays and the simulator file; the EtherCAT description export
// (checked by xmllint); and the analog input type rule.

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstdio>
#include <memory>
#include <string>

#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "documenttestsupport.h"
#include "model/parameterkeys.h"
#include "qvx/files/qvxencodedfile.h"

namespace {

namespace pkey = qvx::pkey;
using doctest::FakeServices;
using doctest::Quoted;
using doctest::ReadBytes;
using doctest::RunCommand;

// QV_SOURCE_ROOT has to expand to a string literal, because the checker command further down
// pastes it between other literals at compile time.
const wxString kSource = wxString::FromUTF8(QV_SOURCE_ROOT);

// The application's resources, or a folder of the test's own.
class Resources : public doctest::AppFixture {
 public:
  wxString GetResourcePath(const wxString& name) const override {
    // The folder is looked up at each call, so a test can switch it halfway through, after a first
    // export with the normal resources, and the next lookup already goes to the new place. Nothing
    // checks that the file exists, which is how the missing-template case is produced.
    return folder.empty() ? AppFixture::GetResourcePath(name) : folder + wxT("/") + name;
  }
  // Empty means the fixture's own resources. Otherwise it is a folder without a trailing slash,
  // since the slash is added on lookup.
  wxString folder;
};

// googletest builds a new fixture for each test, so no messages or folder override carry over.
// Within one test the capture keeps adding up: a count of 0 at the end covers all steps since the
// start or the last Clear().
class ShippedFilesTest : public ::testing::Test {
 protected:
  ShippedFilesTest() {
    dir = doctest::TestFolder(wxT("documentshipped"));
  }
  wxString Path(const wxString& name) const { return dir + wxT("/") + name; }

  // A device file of the demonstration drive: version 01.52, board RSS.
  wxString DemoFile(const wxString& name) {
    // The three parameters get the value 5.0 and nothing else, no unit, help text or limit.
    // Whatever else a test finds after opening the file therefore came from an overlay, and a
    // value other than 5.0 shows that an overlay replaced it.
    ZelmorDeviceDocument doc;
    for (uint32_t id : {0x20002u, 0x2006Cu, 0x20001u}) {
      doc.Values().CreateObject(id, nullptr);
      doc.Values().SetProperty(id, pkey::kValue, qv::TypedValue(5.0), qvx::kSetAssign, nullptr);
    }
    // Board and version together select the factory settings: RSS and 01.52 lead to the file name
    // 01.52.defaultrss that a later test expects.
    doc.Values().CreateObject(0x5000C, nullptr);
    doc.Values().SetValueString(0x5000C, wxT("RSS"), nullptr);
    doc.Values().CreateObject(0xC0001, nullptr);
    doc.Values().SetValueString(0xC0001, wxT("01.52"), nullptr);
    const wxString path = Path(name);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile
    // in a function that returns a wxString. After a failed save the path is still returned, and
    // the caller's ASSERT on opening stops the test.
    EXPECT_TRUE(doc.OnSaveDocument(path));
    return path;
  }

  Resources app;
  FakeServices services;
  qvx::MessageCapture capture;
  wxString dir;
};

TEST_F(ShippedFilesTest, EveryOverlayIsWellFormedWithItsRootAndLoadsWithoutAnError) {
  struct Case {
    const char* file;
    uint32_t id;
    const wxString* key;
    const char* starts;  // the property's text begins so
  } cases[] = {
      {"customParameter.xml", 0x2006B, &pkey::kUnit, "bar"},
      {"customParameter.xml", 0x2006C, &pkey::kUnit, "bar"},
      {"customParameter.file.xml", 0x5000C, &pkey::kHelpText, "Device type of the drive"},
      {"customParameter.simulator.xml", 0x20002, &pkey::kValue, "2"},
      {"customParameter.simulator.xml", 0x20003, &pkey::kValue, "2"},
      {"customParameter.online.xml", 0x20001, &pkey::kLimitHi, "60"},
  };
  wxArrayString shipped;
  // Without wxDIR_DIRS the search stays in the resources folder itself and does not descend. The
  // four files expected are the four different names in the table above, so a new overlay needs a
  // new count and should get a row of its own.
  wxDir::GetAllFiles(kSource + wxT("/resources"), &shipped, wxT("customParameter*.xml"), wxDIR_FILES);
  EXPECT_EQ(shipped.size(), 4u);
  for (const wxString& f : shipped) {
    // With --noout xmllint does not print the document, so a well-formed file gives empty output.
    // The second call asks for the root element's name, which the first does not look at.
    EXPECT_EQ(RunCommand("xmllint --noout " + Quoted(f)), "") << f;
    EXPECT_EQ(RunCommand("xmllint --xpath 'name(/*)' " + Quoted(f)), "CustomParameterVector") << f;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new document for each row, so that a property merged from one overlay cannot satisfy the
    // check of another.
    ZelmorDeviceDocument doc;
    doc.LoadCustomParameterFile(nullptr, wxT("resources/") + wxString::FromUTF8(c.file));
    EXPECT_EQ(capture.Count(), 0u);
    // Comparing the beginning lets the help text row give just its first words, and lets a number
    // pass whether it reads "2" or "2.0".
    EXPECT_TRUE(doc.Values().GetString(c.id, *c.key, wxString()).StartsWith(wxString::FromUTF8(c.starts)))
        << std::hex << c.id << ": " << doc.Values().GetString(c.id, *c.key, wxString());
    // Overlay values must not count as changes by the user; otherwise loading one would make
    // parameters look as if they still had to be written to the drive.
    EXPECT_FALSE(doc.Values().IsPropertyModified(c.id, *c.key)) << "merged clean";
  }
}

TEST_F(ShippedFilesTest, ADeviceFileIsCompletedByTheOverlaysAndFindsTheShippedFactorySettings) {
  const wxString path = DemoFile(wxT("pump.zel"));
  ZelmorDeviceDocument doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_FALSE(doc.IsSimulator());
  // DemoFile stored no unit for this parameter, so "bar" can come only from an overlay.
  EXPECT_EQ(doc.Values().GetString(0x2006C, pkey::kUnit, wxString()), wxT("bar")) << "the overlay for all";
  EXPECT_FALSE(doc.Values().GetString(0x5000C, pkey::kHelpText, wxString()).empty()) << "the file overlay";
  // 5.0 is what DemoFile saved; the simulator overlay would have made it 2.
  EXPECT_EQ(doc.Values().GetDouble(0x20002, pkey::kValue, 0), 5.0) << "not the simulator's";
  // The online overlay sets this limit to 60. A document without the limit returns the fallback 0,
  // which passes as well.
  EXPECT_NE(doc.Values().GetDouble(0x20001, pkey::kLimitHi, 0), 60.0) << "not the online one";

  // The factory-settings file of the drive is the shipped one, and it is a
  // device file of the drive's parameters that names its own drive.
  const wxString factory = doc.GetFactorySettingsFile();
  // The name is the drive's version followed by its board in lower case, so 01.52 and RSS give
  // 01.52.defaultrss.
  EXPECT_TRUE(factory.EndsWith(wxT("/files/01.52.defaultrss"))) << factory;
  ASSERT_TRUE(wxFileName::FileExists(factory));
  const FileKind kind = ZelmorFileFormat::ParameterFile();
  const std::string count = RunCommand("python3 " QV_SOURCE_ROOT "/tests/documents/checkdocumentfile.py " +
                                       Quoted(factory) + " '*TZ*' " + std::to_string(kind.GetContentKey()) +
                                       " Zelmor");
  // atoi reads the leading digits of the script's output and gives 0 for anything else, so an
  // error text fails the comparison and is then shown as the failure message.
  EXPECT_GE(std::atoi(count.c_str()), 150) << count;
  ZelmorDeviceDocument settings;
  // The count is tested before the first message is read, since a failure without a message would
  // otherwise index an empty list.
  ASSERT_TRUE(settings.OnOpenDocument(factory)) << (capture.Count() ? capture.Messages()[0].message : wxString());
  // The settings file carries the same version and board as the drive, so the lookup from it leads
  // back to the file itself.
  EXPECT_EQ(settings.GetFactorySettingsFile(), factory);
  EXPECT_EQ(settings.Values().GetDouble(0x20001, pkey::kValue, 0), 50.0) << "max. frequency";
  EXPECT_EQ(settings.Values().GetDouble(0x20001, pkey::kValue2, 0), 60.0);
  // The fallback 255 differs from the expected level 2, so a missing property cannot pass for a
  // writable one.
  EXPECT_EQ(settings.Values().GetLong(0x20001, pkey::kPwlWr, 255), 2) << "writable at the user's level";
  EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(ShippedFilesTest, AFileNamedForTheSimulatorConnectsToTheSimulatedDrive) {
  struct Case {
    const char* name;
    bool simulator;
  } cases[] = {{"@simulator@.zel", true}, {"@SIMULATOR@ pump.zel", true}, {"pump @SIMULATOR@.zel", false},
               {"simulator.zel", false}};
  for (const Case& c : cases) {
    // The marker counts at the start of the file name, in upper or lower case, and needs both @
    // signs. Path() puts the test folder in front, so these rows also show that the folder part is
    // skipped.
    EXPECT_EQ(ZelmorDeviceDocument::IsSimulatorFileName(Path(wxString::FromUTF8(c.name))), c.simulator) << c.name;
  }
  const wxString path = DemoFile(wxT("@simulator@.zel"));
  // Notes whether the document already knew it was a simulator at the moment of the call; checking
  // after OnOpenDocument would not show that order.
  struct Counting : ZelmorDocumentProcessor {
    void Process(ZelmorDeviceDocument& d) override {
      ++calls;
      connected = d.IsSimulator();
    }
    int calls = 0;
    bool connected = false;
  } processor;
  // The registration is static and holds a pointer, so the processor is declared outside the block
  // and outlives the document opened in it.
  ZelmorDeviceDocument::SetProcessor(&processor);
  {
    ZelmorDeviceDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(doc.IsSimulator());
    EXPECT_EQ(processor.calls, 1);
    EXPECT_TRUE(processor.connected);
    // The file says 5.0, so 2.0 shows that the overlay is merged after the file's own values and
    // wins over them.
    EXPECT_EQ(doc.Values().GetDouble(0x20002, pkey::kValue, 0), 2.0) << "the simulator overlay's short ramp";
    // The connection is not awaited by OnOpenDocument, so events have to be pumped until it is
    // reported.
    EXPECT_TRUE(doctest::PumpUntil([&] { return doc.IsDeviceConnected(); }));
  }
  // The registration was used up.
  ZelmorDeviceDocument again;
  // The same file is opened a second time with no new SetProcessor call; the count staying at 1
  // shows that a registration serves a single document.
  ASSERT_TRUE(again.OnOpenDocument(path));
  EXPECT_EQ(processor.calls, 1);
}

TEST_F(ShippedFilesTest, ClosingADriveWithChangedParametersAsksToWriteThemFirst) {
  ZelmorDeviceDocument doc;
  // The port is merely set and the document never opened, so the test needs no drive. Completeness
  // is set by hand below, which lets the incomplete state be checked first.
  doc.SetDevicePort(DevicePort::Parse(wxT("tcp.spf:192.0.2.1")));
  doc.Values().CreateObject(0x20002, nullptr);
  EXPECT_TRUE(doc.OnSaveModified()) << "data not complete: closes at once";
  EXPECT_EQ(capture.Count(), 0u);
  doc.SetDataComplete();
  EXPECT_TRUE(doc.OnSaveModified()) << "nothing changed: no question about the drive";
  EXPECT_EQ(capture.Count(), 0u);
  doc.Values().SetProperty(0x20002, pkey::kValue, qv::TypedValue(5.0), qvx::kSetAssign, nullptr);
  // Setting 5.0 and marking it clean gives a known starting value; the 7.0 that follows is then a
  // real change against it.
  doc.Values().FindObject(0x20002)->MarkAllClean();
  doc.Values().SetProperty(0x20002, pkey::kValue, qv::TypedValue(7.0), qvx::kSetAssign, nullptr);
  ASSERT_TRUE(doc.HasModifiedGroup2Or14());
  // Saving a drive's document to a file keeps its parameters marked as changed.
  ASSERT_TRUE(doc.OnSaveDocument(Path(wxT("drive.zel"))));
  // Two separate states: saving clears the document's own modified flag, while the parameters
  // still differ from what the drive holds. If saving cleared both, closing would no longer ask
  // and the changes would never reach the drive.
  EXPECT_TRUE(doc.HasModifiedGroup2Or14());
  EXPECT_FALSE(doc.IsModified());
  struct Case {
    int button;  // 1 write, 2 discard, 3 abort
    bool closes;
  } cases[] = {{3, false}, {1, false}, {2, true}};  // the write dialog of the defaults writes nothing
  // Discard stands last. The two answers before it leave the document open with its changes, which
  // the next pass needs in order to be asked again.
  for (const Case& c : cases) {
    // A capture for this pass alone, which also supplies the button pressed. Its list starts
    // empty, so index 0 is this pass's question.
    qvx::MessageCapture answer(c.button);
    EXPECT_EQ(doc.OnSaveModified(), c.closes) << c.button;
    ASSERT_GE(answer.Count(), 1u);
    const qvx::MessageRequest request = answer.Messages()[0];
    EXPECT_EQ(request.message, wxT("There are changed parameters. Write changed parameters to device?"));
    EXPECT_EQ(request.caption, wxT("close - ") + qvx::GetAppDisplayName());
    EXPECT_EQ(request.buttons[0].label, wxT("&Write and close"));
    EXPECT_EQ(request.buttons[1].label, wxT("&Discard and close"));
    EXPECT_EQ(request.buttons[2].label, wxT("&Abort"));
    EXPECT_TRUE(request.style & qvx::kMsgCustomCancel3);
  }
}

// ---- EtherCAT description --------------------------------------------------------

class EtherCatTest : public ShippedFilesTest {
 protected:
  // The process-data slots; a slot given 0 is left without a parameter
  // (so its value has no text).
  void Configure(ZelmorDocument& doc, std::initializer_list<double> inputs, std::initializer_list<double> outputs) {
    // The id advances for zeros too, so a value's place in the list fixes its slot. Inputs {0, 0,
    // 5} set only 0x20072 and leave 0x20070 and 0x20071 without an object.
    uint32_t id = 0x20070;
    for (double v : inputs) {
      if (v != 0) Set(doc, id, v);
      ++id;
    }
    id = 0x20086;
    for (double v : outputs) {
      if (v != 0) Set(doc, id, v);
      ++id;
    }
  }
  static void Set(ZelmorDocument& doc, uint32_t id, double value) {
    doc.Values().CreateObject(id, nullptr);
    doc.Values().SetProperty(id, pkey::kValue, qv::TypedValue(value), qvx::kSetAssign, nullptr);
  }
  std::string XPath(const wxString& file, const char* expression) {
    // The expression is put between single quotes for the shell, so it must not contain any
    // itself.
    return RunCommand(std::string("xmllint --xpath '") + expression + "' " + Quoted(file));
  }
};

TEST_F(EtherCatTest, TheDescriptionHasOneEntryPerConfiguredSlotAndPassesXmllint) {
  ZelmorDocument doc;
  Configure(doc, {1, 2, 3, 16, 0, 0, 0, 0}, {1, 2, 0, 0});
  const wxString out = Path(wxT("drive.xml"));
  ASSERT_TRUE(doc.ExportEtherCatFile(out)) << (capture.Count() ? capture.Messages()[0].message : wxString());
  EXPECT_EQ(capture.Count(), 0u);
  EXPECT_EQ(RunCommand("xmllint --noout " + Quoted(out)), "");
  EXPECT_EQ(XPath(out, "count(//TxPdo/Entry)"), "4");
  EXPECT_EQ(XPath(out, "count(//RxPdo/Entry)"), "2");
  // Neither marker element may survive, since the entries take the place of the marker lines.
  EXPECT_EQ(XPath(out, "count(//QvxInputEntry | //QvxOutputEntry)"), "0");
  EXPECT_EQ(XPath(out, "string(//TxPdo/Entry[1]/Name)"), "Status word");
  EXPECT_EQ(XPath(out, "string(//TxPdo/Entry[1]/DataType)"), "UDINT");
  EXPECT_EQ(XPath(out, "string(//TxPdo/Entry[2]/DataType)"), "REAL");
  // The sub-index is the slot's position counted from 1, plus 2: the fourth input gives 6, and the
  // first gives 3 in the template test below.
  EXPECT_EQ(XPath(out, "string(//TxPdo/Entry[4]/SubIndex)"), "6");
  EXPECT_EQ(XPath(out, "string(//RxPdo/Entry[2]/Index)"), "#x2000");
  EXPECT_EQ(XPath(out, "string(//RxPdo/Entry[2]/Name)"), "Frequency setpoint");
  const std::string bytes = ReadBytes(out);
  // find("\r\n") gives the position of the CR, so the first LF must lie one further on. This looks
  // at the first line end; the template test compares whole files.
  EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1) << "CR LF";
  // These three bytes are the UTF-8 byte order mark, which the file must not begin with.
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");

  // Slots without a value are left out; the others keep their sub-index.
  ZelmorDocument sparse;
  Configure(sparse, {0, 0, 5, 0, 0, 0, 0, 0}, {0, 0, 0, 0});
  ASSERT_TRUE(sparse.ExportEtherCatFile(out));
  EXPECT_EQ(XPath(out, "count(//Entry)"), "1");
  // The one configured input is the third, so its sub-index is 3 + 2 = 5. Numbering by entries
  // written would have given 3.
  EXPECT_EQ(XPath(out, "string(//TxPdo/Entry/SubIndex)"), "5");
  EXPECT_EQ(XPath(out, "string(//TxPdo/Entry/Name)"), "DC-link voltage");
}

TEST_F(EtherCatTest, AMissingTypeOrTemplateFailsAndLeavesThePreviousFile) {
  ZelmorDocument doc;
  Configure(doc, {1, 2, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0});
  const wxString out = Path(wxT("kept.xml"));
  // This good export supplies the bytes that both failures below must leave untouched.
  ASSERT_TRUE(doc.ExportEtherCatFile(out));
  const std::string before = ReadBytes(out);

  // A slot with a name but no data type.
  doc.Values().SetProperty(0x20086, pkey::kEthercatDataTypes, TextValue(wxString()), qvx::kSetAssign, nullptr);
  EXPECT_FALSE(doc.ExportEtherCatFile(out));
  ASSERT_EQ(capture.Count(), 1u);
  // The ID in the message is the low half of the parameter id in decimal: 0x20086 gives 0x86,
  // which is 134. The value is the 1 that Configure stored.
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("E1403 Unknown EtherCAT data type, ID='134', value='1")))
      << capture.Messages()[0].message;
  EXPECT_TRUE(capture.Messages()[0].message.Contains(wxT("EtherCatDataTypes.csv")));
  EXPECT_EQ(ReadBytes(out), before);

  // No template.
  app.folder = Path(wxT("empty"));
  // The folder exists but holds nothing, so the template alone is missing. The data type is still
  // blank from the step above, yet just E1402 is expected, so the template has to be checked
  // before the slots.
  wxFileName::Mkdir(app.folder, 0700, wxPATH_MKDIR_FULL);
  capture.Clear();
  EXPECT_FALSE(doc.ExportEtherCatFile(out));
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message,
            wxT("E1402 EtherCAT template file '") + app.folder + wxT("/EtherCatTemplate.xml' is missing!"));
  EXPECT_EQ(ReadBytes(out), before);
}

TEST_F(EtherCatTest, MarkersKeepTheirIndentationAndOtherLinesAreCopied) {
  app.folder = Path(wxT("own"));
  wxFileName::Mkdir(app.folder, 0700, wxPATH_MKDIR_FULL);
  // ISO 8859-1 text: "ü" is one byte; LF line ends become CR LF.
  const char tmpl[] = "<a k=\"\xFC\">\n\t\t<QvxOutputEntry/> <QvxInputEntry/>\n  <QvxOutputEntry/>\n</a>\n";
  // Two TAB characters before the output marker are kept on every line.
  wxFFile(app.folder + wxT("/EtherCatTemplate.xml"), wxT("wb")).Write(tmpl, sizeof tmpl - 1);
  // The template is complete on disk by now: the temporary wxFFile closed at the end of its
  // statement. Its length leaves out the literal's terminating zero, which would otherwise end up
  // in the exported file.
  ZelmorDocument doc;
  Configure(doc, {1, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0});
  // The entry's name is the value table's text for the current value, here 1. The characters & and
  // < must come out escaped, or the result would not be well-formed XML.
  doc.Values().SetProperty(0x20070, pkey::kValueTable, TextValue(wxT("1:A & <B>")), qvx::kSetAssign, nullptr);
  const wxString out = Path(wxT("own.xml"));
  ASSERT_TRUE(doc.ExportEtherCatFile(out)) << (capture.Count() ? capture.Messages()[0].message : wxString());
  // The two slots show both indexes: inputs use #x3000 and outputs #x2000, each starting at
  // sub-index 3. Lines inside an entry get the marker's prefix and then one more TAB. The byte FC
  // of the template becomes C3 BC, its UTF-8 form.
  const std::string expected =
      "<a k=\"\xC3\xBC\">\r\n"
      // The line with both markers is the input marker's; its prefix is all before that marker.
      "\t\t<QvxOutputEntry/> <Entry>\r\n"
      "\t\t<QvxOutputEntry/> \t<Index>#x3000</Index>\r\n"
      "\t\t<QvxOutputEntry/> \t<SubIndex>3</SubIndex>\r\n"
      "\t\t<QvxOutputEntry/> \t<BitLen>32</BitLen>\r\n"
      "\t\t<QvxOutputEntry/> \t<Name>A &amp; &lt;B&gt;</Name>\r\n"
      "\t\t<QvxOutputEntry/> \t<DataType>UDINT</DataType>\r\n"
      "\t\t<QvxOutputEntry/> </Entry>\r\n"
      "  <Entry>\r\n  \t<Index>#x2000</Index>\r\n  \t<SubIndex>3</SubIndex>\r\n  \t<BitLen>32</BitLen>\r\n"
      "  \t<Name>Frequency setpoint</Name>\r\n  \t<DataType>REAL</DataType>\r\n  </Entry>\r\n"
      "</a>\r\n";
  EXPECT_EQ(ReadBytes(out), expected);
  // The output marker left in the repeated prefix is an empty element, so the file still parses.
  EXPECT_EQ(RunCommand("xmllint --noout " + Quoted(out)), "");
}

TEST_F(EtherCatTest, ANonAsciiNameReadsBackTheSameInAnOutsideXmlParser) {
  ZelmorDocument doc;
  Configure(doc, {1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0});
  // The literal is split after \xBC because a hex escape takes in all hex digits that follow, and
  // the b and e of "ber" are such digits.
  doc.Values().SetProperty(0x20070, pkey::kValueTable, TextValue(wxString::FromUTF8("1:Drehmoment \xC3\xBC" "ber")),
                           qvx::kSetAssign, nullptr);
  const wxString out = Path(wxT("umlaut.xml"));
  ASSERT_TRUE(doc.ExportEtherCatFile(out)) << (capture.Count() ? capture.Messages()[0].message : wxString());
  // The shipped template declares its own character set; the file written
  // from it must be read the way it was written.
  const std::string parse =
      "python3 -c 'import sys, xml.etree.ElementTree as E; "
      "t = E.parse(sys.argv[1]).find(\".//TxPdo/Entry/Name\").text; "
      "sys.stdout.buffer.write(t.encode(\"utf-8\"))' ";
  // The script writes UTF-8 bytes straight to the output buffer, so the result does not depend on
  // the character set Python would choose for its console.
  EXPECT_EQ(RunCommand(parse + Quoted(out)), "Drehmoment \xC3\xBC" "ber");
  EXPECT_EQ(RunCommand("xmllint --xpath 'string(//TxPdo/Entry/Name)' " + Quoted(out)), "Drehmoment \xC3\xBC" "ber");
  // The declaration is exactly 38 characters long, so this also shows that nothing stands before
  // it.
  EXPECT_EQ(ReadBytes(out).substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

// ---- Analog input type rule --------------------------------------------------------

TEST_F(ShippedFilesTest, TheAnalogInputTypeSetsLimitsUnitsAndScalingOncePerChange) {
  ZelmorDocument doc;
  ZelmorParameterObjectVector& v = doc.Values();
  // The qualified call runs the base class's CreateObject and not an override, so the objects
  // start bare. 0x90001 is left out on purpose: the rule has to create it, as the loop checks.
  for (uint32_t id : {0x20019u, 0xD0001u, 0x60090u}) v.qvx::ParameterObjectVector::CreateObject(id, nullptr);
  // Sets the type and applies the rule. The result says that the id is a type parameter, not that
  // something changed: the repeated type after the loop also returns true.
  const auto type = [&](double t) {
    v.SetProperty(0x20019, pkey::kValue, qv::TypedValue(t), qvx::kSetAssign, nullptr);
    return doc.ApplyAnalogInputType(0x20019, nullptr);
  };
  struct Case {
    const char* name;
    double type;
    const char* board;
    double lo, hi;
    const char* unit;
    int prec;
    double slope;
  } cases[] = {
      {"current", 2, "RS", 0.0, 20.0, "mA", 1, 2.0},
      {"voltage", 1, "RS", -10.0, 10.0, "V", 2, 1.0},
      {"current again", 2, "RSS", 0.0, 20.0, "mA", 1, 2.0},
      {"voltage on RSS", 1, "RSS", 0.0, 10.0, "V", 2, 1.0},
      {"current again", 2, "RSR", 0.0, 20.0, "mA", 1, 2.0},
      {"voltage on RSR", 0, "RSR", 0.0, 10.0, "V", 2, 1.0},
  };
  // Neighbouring rows change between current and voltage, because applying the same type again
  // does nothing. The voltage range depends on the board: -10 to 10 on RS, but 0 to 10 on RSS and
  // RSR. Type 0 counts as voltage, like type 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.qvx::ParameterObjectVector::CreateObject(0x5000C, nullptr);
    v.SetValueString(0x5000C, wxString::FromUTF8(c.board), nullptr);
    ASSERT_TRUE(type(c.type));
    // The fallback 99 is not an expected number in any row, so a property the rule failed to set
    // cannot pass.
    EXPECT_EQ(v.GetDouble(0xD0001, pkey::kLimitLo, 99), c.lo);
    EXPECT_EQ(v.GetDouble(0xD0001, pkey::kLimitHi, 99), c.hi);
    EXPECT_EQ(v.GetString(0xD0001, pkey::kUnit, wxString()), wxString::FromUTF8(c.unit));
    EXPECT_EQ(v.GetLong(0xD0001, pkey::kPrec, 99), c.prec);
    EXPECT_EQ(v.GetLong(0xD0001, pkey::kAnalogInputType, 99), static_cast<long>(c.type));
    // A change of type also sets the input's value to 0, since a reading in mA means nothing in V.
    EXPECT_EQ(v.GetDouble(0xD0001, pkey::kValue, 99), 0.0);
    for (uint32_t id : {0x90001u, 0x60090u}) {
      ASSERT_TRUE(v.HasObject(id)) << "the companion is made";
      EXPECT_EQ(v.GetString(id, pkey::kUnit, wxString()), wxString::FromUTF8(c.unit));
      EXPECT_EQ(v.GetLong(id, pkey::kPrec, 99), c.prec);
      EXPECT_EQ(v.GetDouble(id, pkey::kPhysSlop, 99), c.slope);
      EXPECT_EQ(v.GetDouble(id, pkey::kPhysYIntercept, 99), 0.0);
    }
  }
  // The same type again changes nothing; another id is not a type parameter.
  v.SetProperty(0xD0001, pkey::kValue, qv::TypedValue(3.5), qvx::kSetAssign, nullptr);
  EXPECT_TRUE(type(0));
  EXPECT_EQ(v.GetDouble(0xD0001, pkey::kValue, 0), 3.5);
  EXPECT_FALSE(doc.ApplyAnalogInputType(0x2001A, nullptr));
  // Without a value the type is 1 (voltage).
  v.SetProperty(0x20019, pkey::kValue, qv::TypedValue(2.0), qvx::kSetAssign, nullptr);
  doc.ApplyAnalogInputType(0x20019, nullptr);
  // An empty value with kSetRemoveOrAdd takes the property away altogether; the ASSERT below makes
  // sure of it before the default is tested.
  v.SetProperty(0x20019, pkey::kValue, qv::TypedValue(), qvx::kSetRemoveOrAdd, nullptr);
  ASSERT_FALSE(v.HasProperty(0x20019, pkey::kValue));
  EXPECT_TRUE(doc.ApplyAnalogInputType(0x20019, nullptr));
  EXPECT_EQ(v.GetString(0xD0001, pkey::kUnit, wxString()), wxT("V"));
  EXPECT_EQ(v.GetLong(0xD0001, pkey::kAnalogInputType, 0), 1);
}

TEST_F(ShippedFilesTest, ManualControlIsActiveOnlyWhileAGroup13ValueIsOverridden) {
  ZelmorDocument doc;
  EXPECT_FALSE(doc.IsManualControlActive());
  // The group is the part of the id above the low 16 bits: 0x20001 is in group 2, and 0xD0002
  // below is in group 13.
  doc.Values().qvx::ParameterObjectVector::CreateObject(0x20001, nullptr);
  doc.Values().SetProperty(0x20001, pkey::kManualOverride, qv::TypedValue(true), qvx::kSetAssign, nullptr);
  EXPECT_FALSE(doc.IsManualControlActive()) << "group 2 does not count";
  doc.Values().qvx::ParameterObjectVector::CreateObject(0xD0002, nullptr);
  // A group 13 object alone is not enough; its override flag has to be set, which the next step
  // does.
  EXPECT_FALSE(doc.IsManualControlActive());
  doc.Values().SetProperty(0xD0002, pkey::kManualOverride, qv::TypedValue(true), qvx::kSetAssign, nullptr);
  EXPECT_TRUE(doc.IsManualControlActive());
}

}  // namespace
