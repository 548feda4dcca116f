// The XML form of a parameter vector: a round trip that keeps keys, types,
// values and order under a decimal-comma locale, checked by xmllint; the id
// texts; and reading files that are malformed or name objects twice.

#include "model/parameterxml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qv/text/unicode.h"
#include "qvx/files/qvxxmlparser.h"
#include "qvx/testfolder.h"
#include "support/commalocale.h"
#include "support/runcommand.h"

namespace {

using qv::TypedValue;
using qvx::ParameterObjectVector;
using qvx::XmlNode;
namespace pkey = qvx::pkey;

// Every entry of every object as "id key type value state" lines.
std::vector<std::string> Dump(const ParameterObjectVector& vector) {
  // Each object gives one line with its id, followed by one line for each property in map order.
  // DumpWithStates relies on this layout to find the line of a property.
  std::vector<std::string> lines;
  for (size_t i = 0; i < vector.GetObjectCount(); ++i) {
    const qvx::ParameterObject* object = vector.GetObjectAt(i);
    const qvx::PropertyMap& map = object->GetProperties();
    lines.push_back(qvx::FormatParameterIdText(object->GetId()).ToStdString());
    for (size_t k = 0; k < map.Count(); ++k) {
      const qvx::Property* p = map.At(k);
      // The type name is part of the line, so two values with the same text but different types
      // compare as different.
      lines.push_back(" " + p->GetKey().ToStdString() + "|" + p->GetTypeName().ToStdString() +
                      "|" + p->GetString(wxS("<null>")).ToUTF8().data());
    }
  }
  return lines;
}

XmlNode Parse(const wchar_t* text) {
  qvx::XmlResults results;
  XmlNode root = XmlNode::ParseString(wxString(text), wxString(), &results);
  // A failed parse is recorded without leaving the function, because the fatal ASSERT forms of
  // gtest need a function that returns void.
  EXPECT_EQ(results.error, qvx::kXmlOk) << wxString(text);
  return root;
}

// With a comma as decimal sign, number formatting that follows the locale would give 0,5 in place
// of 0.5, an error that stays hidden under a locale with a decimal point.
class ParameterXmlCommaLocale : public qvtest::CommaLocaleTest {};

TEST_F(ParameterXmlCommaLocale, RoundTripKeepsKeysTypesValuesAndOrder) {
  ParameterObjectVector vector;
  // The result of CreateObject is ignored on purpose: it is false from the second property of an
  // object onwards. The ASSERT leaves only the lambda, not the whole test.
  auto set = [&](uint32_t id, const wxString& key, const TypedValue& value) {
    vector.CreateObject(id, nullptr);
    ASSERT_TRUE(vector.SetProperty(id, key, value, qvx::kSetAssign, nullptr));
  };
  set(0xD005D, pkey::kValue, TypedValue(0.5));
  set(0xD005D, pkey::kPhysSlop, TypedValue(-1.25e-7));
  set(0xD005D, pkey::kManualOverride, TypedValue(true));
  set(0x20001, pkey::kLabel, TypedValue(std::wstring(L"Ramp <up> & \"down\" \u00e4\u20ac")));
  set(0x20001, pkey::kPwlWr, TypedValue(int32_t{3}));
  set(0x20001, pkey::kMinVersionNumber, TypedValue(0x30000u));
  set(0x20001, pkey::kTimestamp, TypedValue(uint64_t{1700000000123}));
  set(0x20001, pkey::kLimitLo, TypedValue(-3.0f));
  set(0x20001, pkey::kUnit, TypedValue(std::wstring()));
  vector.CreateObject(0x60001, nullptr);  // no properties: no property-map

  qvtest::ScratchFolder folder("parameterxml");
  XmlNode root = XmlNode::CreateTopNode(wxS("DevParameterVector"));
  ASSERT_TRUE(qvx::WriteParameterVectorXml(root, vector, nullptr));
  const wxString text = root.CreateString();
  // Checks the text itself, since a writer and a reader that both used the comma would still agree
  // in the round trip below.
  EXPECT_NE(text.find(wxS("\"0.5\"")), wxString::npos) << text;
  EXPECT_EQ(text.find(wxS("0,5")), wxString::npos) << text;
  EXPECT_NE(text.find(wxS("id=\"#000d005d\"")), wxString::npos) << text;
  // A key containing a blank is stored as an attribute value, not as an element or attribute name,
  // so it needs no rewriting.
  EXPECT_NE(text.find(wxS("key=\"phys slop\"")), wxString::npos) << text;

  const std::string path = folder.File("vector.xml");
  ASSERT_EQ(root.WriteToFile(wxString::FromUTF8(path)), qvx::kXmlOk);
  int status = 0;
  // The error stream is merged into the output, so the messages of xmllint end up in the text
  // shown when its status is not 0.
  const std::string lint = qvtest::RunCommand("xmllint --noout '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;

  qvx::XmlResults results;
  const XmlNode back = XmlNode::ParseFile(wxString::FromUTF8(path), wxS("DevParameterVector"),
                                          &results);
  ASSERT_EQ(results.error, qvx::kXmlOk);
  ParameterObjectVector read;
  ASSERT_TRUE(qvx::ReadParameterVectorXml(back, read));
  // Comparing the dumps as lists makes the order of objects and properties count, not merely their
  // contents.
  EXPECT_EQ(Dump(read), Dump(vector));
  // The value 0.5 is exact in binary, so it can be compared without a tolerance.
  EXPECT_EQ(read.GetDouble(0xD005D, pkey::kValue, 0.0), 0.5);
  EXPECT_TRUE(read.FindObject(0x60001)->GetProperties().IsEmpty());
}

// Saving writes the list as text without building its elements: the file
// text is the one the element tree gives, for every kind of content, with
// the list in its place among the root's other children.
TEST(ParameterXml, TheListWrittenAsTextIsTheTreesText) {
  // The properties go to object 0x20001 alone. The loop adds two further objects that are the same
  // for all cases.
  struct Case {
    const char* name;
    std::vector<std::pair<const wchar_t*, TypedValue>> properties;  // of object 0x20001
    std::vector<uint32_t> listed;                                   // empty: every object
  };
  // The rows cover limits and special characters: the largest 64-bit number, markup characters,
  // tab and line breaks inside an attribute, a character needing two UTF-16 units, and lists that
  // name an object the vector lacks.
  const std::vector<Case> cases = {
      {"numbers", {{L"value", TypedValue(0.1)}, {L"prec", TypedValue(int32_t{-2})}, {L"f", TypedValue(1.5f)},
                   {L"u", TypedValue(uint64_t{18446744073709551615ull})}, {L"b", TypedValue(true)}}, {}},
      {"escapes", {{L"label", TypedValue(std::wstring(L"<a> & \"b\" 'c'\t\n\r end"))}}, {}},
      {"beyond the BMP", {{L"unit", TypedValue(std::wstring(L"\U0001F600 \u00e4\u20ac"))}}, {}},
      {"empty and null", {{L"empty", TypedValue(std::wstring())}, {L"null", TypedValue()}}, {}},
      {"no properties", {}, {}},
      {"listed ones only", {{L"value", TypedValue(int32_t{7})}}, {0x20001, 0x99}},
      {"none listed", {{L"value", TypedValue(int32_t{7})}}, {0x99}},
  };
  for (const Case& c : cases) {
    ParameterObjectVector vector;
    vector.CreateObject(0x20001, nullptr);
    for (const auto& [key, value] : c.properties) {
      ASSERT_TRUE(vector.SetProperty(0x20001, key, value, qvx::kSetAssign, nullptr)) << c.name;
    }
    // Two more objects follow the one under test, one with a value and one without properties, so
    // the text must also be right between elements and in the last place.
    vector.CreateObject(0xD005D, nullptr);
    vector.SetProperty(0xD005D, pkey::kValue, TypedValue(0.5), qvx::kSetAssign, nullptr);
    vector.CreateObject(0x60001, nullptr);
    const qvx::ParameterIdList listed(c.listed);
    // An empty list in the table means no restriction and is passed as null. The row meant to
    // select nothing therefore names the unknown id 0x99 instead of being empty.
    const qvx::ParameterIdList* ids = c.listed.empty() ? nullptr : &listed;
    // Both roots are built by the same code with the same attribute, so any difference in the
    // final text comes from how the list was written.
    auto makeRoot = [] {
      XmlNode root = XmlNode::CreateTopNode(wxS("Device"));
      root.AddAttribute(wxS("type"), wxS("Parameter"));
      return root;
    };
    XmlNode tree = makeRoot();
    XmlNode text = makeRoot();
    ASSERT_TRUE(qvx::WriteParameterVectorXml(tree, vector, ids)) << c.name;
    qvx::WriteParameterVectorText(text, vector, ids);
    // Another child is added after the list in both roots. It shows whether the list written as
    // text keeps its place among siblings instead of moving to the front or the end.
    for (XmlNode* root : {&tree, &text}) root->AddChild(wxS("scope")).AddAttribute(wxS("n"), wxS("1"));
    const wxString expected = tree.CreateString();
    EXPECT_EQ(text.CreateString(), expected) << c.name;

    std::string bytes;
    // The output may arrive in several pieces, so the callback appends each one to the buffer,
    // which then holds the complete UTF-16 text.
    ASSERT_TRUE(text.WriteUtf16LE([&bytes](const void* p, size_t n) {
      bytes.append(static_cast<const char*>(p), n);
      return true;
    }));
    qvx::XmlResults results;
    const XmlNode back = XmlNode::ParseUtf16LE(bytes.data(), bytes.size(), wxString(), &results);
    ASSERT_EQ(results.error, qvx::kXmlOk) << c.name;
    // Parsing turns the list that was stored as text back into elements. Writing those again must
    // give the tree's text, which shows that the inserted text was well formed and correctly
    // escaped.
    EXPECT_EQ(back.CreateString(), expected) << c.name;
    ParameterObjectVector read;
    ASSERT_TRUE(qvx::ReadParameterVectorXml(back, read)) << c.name;
    ParameterObjectVector readFromTree;
    ASSERT_TRUE(qvx::ReadParameterVectorXml(tree, readFromTree)) << c.name;
    // The comparison is between the two reading results and not with the original vector, so it
    // tests that both ways of writing are equivalent, whatever the XML form itself does to a
    // value.
    EXPECT_EQ(Dump(read), Dump(readFromTree)) << c.name;
  }
}

// Every entry with its state, as "id", " key|type|value|state" lines.
std::vector<std::string> DumpWithStates(const ParameterObjectVector& vector) {
  // Starts from the lines of Dump and appends the state to each property line. Both functions must
  // therefore walk objects and properties in the same order.
  std::vector<std::string> lines = Dump(vector);
  size_t line = 0;
  for (size_t i = 0; i < vector.GetObjectCount(); ++i) {
    const qvx::PropertyMap& map = vector.GetObjectAt(i)->GetProperties();
    // Steps over the object's id line, which has no state. An object with two properties takes
    // three lines: the first is skipped here and the inner loop extends the other two.
    ++line;
    for (size_t k = 0; k < map.Count(); ++k) lines[line++] += "|" + std::to_string(map.At(k)->GetState());
  }
  return lines;
}

// A file's list read while the file is parsed gives what reading the parsed
// list gives: for the writer's own text and other forms the stream reads,
// and, where it declines, the tree's result (also its errors).
TEST(ParameterXml, TheListReadWhileParsingIsTheListReadFromTheTree) {
  // This vector supplies the writer's own text as the first case. Its second object has no
  // properties, so the stream also meets a parameter without a map.
  ParameterObjectVector written;
  written.CreateObject(0x20001, nullptr);
  for (const auto& [key, value] : std::vector<std::pair<const wchar_t*, TypedValue>>{
           {L"value", TypedValue(0.1)}, {L"prec", TypedValue(int32_t{-2})}, {L"f", TypedValue(1.5f)},
           {L"u", TypedValue(uint64_t{18446744073709551615ull})}, {L"b", TypedValue(true)},
           {L"label", TypedValue(std::wstring(L"<a> & \"b\" 'c'\t\n\r end"))},
           {L"unit", TypedValue(std::wstring(L"\u00e4\u20ac"))}, {L"empty", TypedValue(std::wstring())},
           {L"null", TypedValue()}, {L"e", TypedValue(-1.25e-300)}}) {
    written.SetProperty(0x20001, key, value, qvx::kSetAssign, nullptr);
  }
  written.CreateObject(0x60001, nullptr);
  XmlNode root = XmlNode::CreateTopNode(wxS("Device"));
  qvx::WriteParameterVectorText(root, written, nullptr);
  const std::wstring writerText = root.CreateString().ToStdWstring();

  const std::wstring property = L"<property key=\"value\" type=\"double\" value=\"1.5\"/>";
  const std::wstring one = L"<parameter id=\"#00020001\"><property-map>" + property + L"</property-map></parameter>";
  // Wraps a list in a root named Device, the name given to both parse calls below. Cases that need
  // a different surrounding spell out their whole text.
  auto device = [](const std::wstring& list) {
    return L"<Device type=\"Zelmor\"><parameterlist>" + list + L"</parameterlist></Device>";
  };
  struct Case {
    const char* name;
    std::wstring text;
    // Tells whether the stream is expected to read the list by itself. The value is checked only
    // when the text parses without error; for a malformed text just the errors are compared.
    bool streamed;
  };
  // The streamed rows vary blanks, quotes, references and attributes within the form the stream
  // handles. Most of the others are forms that it must leave to the tree, such as comments, names
  // in upper case, two maps in one parameter or an id without hash.
  const std::vector<Case> cases = {
      {"the writer's text", writerText, true},
      {"one parameter", device(one), true},
      {"blanks and single quotes",
       L"<Device>\n <parameterlist >\r\n\t<parameter  id = '#2' >\n<property-map>\n"
       L"  <property  key='a' type = 'long'\tvalue='-7' />\n </property-map>\n</parameter>\n</parameterlist>\n"
       L"<ScopeRoot n=\"1\"><x/></ScopeRoot></Device>",
       true},
      {"references", device(L"<parameter id=\"#3\"><property-map><property key=\"k&amp;&#65;\" type=\"string\" "
                            L"value=\"&lt;&gt;&quot;&apos;&#x42;&#10;\"/></property-map></parameter>"),
       true},
      {"typed parameters", device(L"<parameter id=\"#2000A\" type=\"double\" value=\"1.5\"/>"
                                  L"<parameter value=\"42\" id=\"#20005\" type=\"ulong\"></parameter>"),
       true},
      {"empty maps", device(L"<parameter id=\"#1\"><property-map/></parameter><parameter id=\"#2\"/>"), true},
      {"missing and other attributes",
       device(L"<parameter id=\"#1\" x=\"y\"><property-map><property key=\"a\" value=\"1\"/>"
              L"<property type=\"long\" value=\"1\"/><property key=\"b\" type=\"long\" value=\"2\" extra=\"x\"/>"
              L"<property key=\"c\" type=\"LONG\" value=\"3\"/><property key=\"d\" type=\"long\" value=\" 4\"/>"
              L"<property key=\"a\" type=\"long\" value=\"5\"/></property-map></parameter>"),
       true},
      {"a declaration first", L"<?xml version=\"1.0\"?>" + device(one), true},
      {"a second list", L"<Device><parameterlist>" + one + L"</parameterlist><parameterlist><parameter id=\"#9\"/>"
                        L"</parameterlist></Device>",
       true},
      {"upper-case names", device(L"<Parameter id=\"#1\"><PROPERTY-MAP><property KEY=\"a\" type=\"long\" "
                                  L"value=\"1\"/></PROPERTY-MAP></Parameter>"),
       false},
      {"a comment", device(one + L"<!-- more -->" + one), false},
      {"text in the list", device(L"junk" + one), false},
      {"an upper-case reference", device(L"<parameter id=\"#1\"><property-map><property key=\"a\" type=\"string\" "
                                         L"value=\"&AMP;&Lt;\"/></property-map></parameter>"),
       true},
      {"an unknown reference", device(L"<parameter id=\"#1\"><property-map><property key=\"a\" type=\"string\" "
                                      L"value=\"&bad;\"/></property-map></parameter>"),
       false},
      {"a NUL reference", device(L"<parameter id=\"#1\" type=\"string\" value=\"&#0;\"/>"), false},
      {"an unquoted value", device(L"<parameter id=#1/>"), false},
      {"attributes without a blank between", device(L"<parameter id=\"#1\"type=\"long\" value=\"2\"/>"), false},
      {"a doubled attribute", device(L"<parameter id=\"#1\" id=\"#2\"/>"), false},
      {"an id without hash", device(one + L"<parameter id=\"00020002\"/>" + one), false},
      {"a property with content", device(L"<parameter id=\"#1\"><property-map><property key=\"a\" type=\"long\" "
                                          L"value=\"1\"></property></property-map></parameter>"),
       false},
      {"two maps", device(L"<parameter id=\"#1\"><property-map>" + property + L"</property-map><property-map>"
                          L"<property key=\"b\" type=\"long\" value=\"2\"/></property-map></parameter>"),
       false},
      {"another element first", device(L"<parameter id=\"#1\"><x/><property-map>" + property +
                                       L"</property-map></parameter>"),
       false},
      {"another element in the list", device(one + L"<other/>"), false},
      {"a blank in the end tag", L"<Device><parameterlist>" + one + L"</parameterlist ></Device>", false},
      {"a pair beyond the BMP", device(L"<parameter id=\"#1\" type=\"string\" value=\"\U0001F600\"/>"), false},
      {"a list left open", L"<Device><parameterlist>" + one + L"</Device>", false},
      {"a quote cut by a tag", device(L"<parameter id=\"#1<x/>\"/>"), false},
      {"the list of a nested root",
       L"<Device><x><Device><parameterlist>" + one + L"</parameterlist></Device></x><parameterlist>"
       L"<parameter id=\"#7\"/></parameterlist></Device>",
       false},
      {"the list of a second root",
       L"<Device><x/></Device><Device><parameterlist>" + one + L"</parameterlist></Device>", false},
  };
  for (const Case& c : cases) {
    const std::string bytes = qv::ToUtf16LE(c.text);
    ParameterObjectVector streamed;
    // The stream holds on to the vector and fills it during the parse call below, so the vector
    // has to be declared before it.
    qvx::ParameterListStream stream(streamed);
    qvx::XmlResults streamResults;
    const XmlNode streamRoot =
        XmlNode::ParseUtf16LE(bytes.data(), bytes.size(), wxS("Device"), &streamResults, &stream);
    qvx::XmlResults treeResults;
    // The same bytes are parsed again without a stream. This result is the reference for errors,
    // contents and the rest of the document.
    const XmlNode treeRoot = XmlNode::ParseUtf16LE(bytes.data(), bytes.size(), wxS("Device"), &treeResults);
    // Using a stream must not change how a malformed text is reported, so the code, line and
    // column of the error are compared before anything else.
    EXPECT_EQ(streamResults.error, treeResults.error) << c.name;
    EXPECT_EQ(streamResults.line, treeResults.line) << c.name;
    EXPECT_EQ(streamResults.column, treeResults.column) << c.name;
    // After a parse error there is no list to compare, and the case ends with the matching error
    // positions.
    if (treeResults.error != qvx::kXmlOk) continue;
    EXPECT_EQ(stream.HasRead(), c.streamed) << c.name;
    // When the stream has read the list, the tree is not read again. When it declined, the list is
    // read from the tree into the same vector, so entries left over from a broken-off attempt
    // would show up as a difference below.
    const bool streamOk = stream.HasRead() || qvx::ReadParameterVectorXml(streamRoot, streamed);
    ParameterObjectVector fromTree;
    const bool treeOk = qvx::ReadParameterVectorXml(treeRoot, fromTree);
    // The return values must agree as well: for the id without hash both ways answer false and
    // keep just the first parameter.
    EXPECT_EQ(streamOk, treeOk) << c.name;
    // States are included because a property set twice, or set through another mode, could end
    // with the right value but a different state.
    EXPECT_EQ(DumpWithStates(streamed), DumpWithStates(fromTree)) << c.name;
    // The element behind the list must survive: a stream that consumed too much of the text would
    // damage or lose it. In cases without this element both sides are equally empty.
    EXPECT_EQ(streamRoot.GetChildNode(wxS("ScopeRoot")).CreateString(),
              treeRoot.GetChildNode(wxS("ScopeRoot")).CreateString())
        << c.name;
  }
}

TEST(ParameterXml, WritesLowerCaseEightDigitIdsAndOnlyTheListedObjects) {
  ParameterObjectVector vector;
  for (uint32_t id : {0x20001u, 0xD005Du, 0xFFFFFFFFu}) vector.CreateObject(id, nullptr);
  EXPECT_EQ(qvx::FormatParameterIdText(0x20001), wxS("#00020001"));
  EXPECT_EQ(qvx::FormatParameterIdText(0xD005D), wxS("#000d005d"));

  XmlNode root = XmlNode::CreateTopNode(wxS("root"));
  // One of the two ids is unknown to the vector. It produces no element, so the list contains a
  // single parameter.
  const qvx::ParameterIdList ids{0xD005D, 0x99};
  ASSERT_TRUE(qvx::WriteParameterVectorXml(root, vector, &ids));
  const XmlNode list = root.GetChildNode(wxS("parameterlist"));
  // The count is asserted first because the next line dereferences an attribute of that element.
  ASSERT_EQ(list.CountChildNodes(wxS("parameter")), 1);
  EXPECT_EQ(*list.GetChildNode(wxS("parameter")).GetAttribute(wxS("id")), wxS("#000d005d"));

  XmlNode none = XmlNode::CreateTopNode(wxS("root"));
  const qvx::ParameterIdList other{0x99};
  EXPECT_TRUE(qvx::WriteParameterVectorXml(none, vector, &other));
  // An empty list element is written even when nothing matches. This matters to the reader, which
  // returns false for a root without a parameterlist but true for an empty one.
  EXPECT_FALSE(none.GetChildNode(wxS("parameterlist")).IsEmpty());
  EXPECT_EQ(none.GetChildNode(wxS("parameterlist")).GetChildCount(), 0);
}

TEST(ParameterXml, IdTextsNeedTheHashAndReadTheirLeadingHexDigits) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t id;
  };
  // Reading stops at the first character that is no hex digit: #2000Agarbage gives 0x2000A and #-1
  // gives 0. Nine significant digits, as in #100020001, end at 0xFFFFFFFF, while leading zeros do
  // no harm. The hash has to be the very first character.
  const Case cases[] = {
      {"#000d005d", true, 0xD005D}, {"#2000A", true, 0x2000A},     {"#", true, 0},
      {"#xyz", true, 0},           {"#2000Agarbage", true, 0x2000A}, {"#-1", true, 0},
      {"#FFFFFFFF", true, 0xFFFFFFFF}, {"#100020001", true, 0xFFFFFFFF},
      {"#0000000000020001", true, 0x20001}, {"00020002", false, 0}, {"", false, 0},
      {" #1", false, 0},
  };
  for (const Case& c : cases) {
    // Starts with a value no row expects, so the rows with id 0 prove that the function really
    // stored a zero.
    uint32_t id = 12345;
    EXPECT_EQ(qvx::ParseParameterIdText(wxString(c.text), &id), c.ok) << c.text;
    // The id is compared only after success, so this test promises nothing about its value after a
    // failure.
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.text;
    }
  }
}

TEST(ParameterXml, ReadingStopsAtAnElementWithoutHashIdAndKeepsWhatWasRead) {
  // The faulty element stands between two good ones, which shows both that the earlier one is kept
  // and that the later one is not reached.
  const XmlNode root = Parse(
      L"<root><parameterlist>"
      L"<parameter id=\"#00020001\"><property-map>"
      L"<property key=\"value\" type=\"double\" value=\"1.5\"/></property-map></parameter>"
      L"<parameter id=\"00020002\"/>"
      L"<parameter id=\"#00020003\"/>"
      L"</parameterlist></root>");
  ParameterObjectVector vector;
  // False here does not mean an empty vector: object 0x20001 has been read with its value. A
  // caller who wants all or nothing must discard the vector.
  EXPECT_FALSE(qvx::ReadParameterVectorXml(root, vector));
  EXPECT_EQ(vector.GetObjectCount(), 1u);
  EXPECT_EQ(vector.GetDouble(0x20001, pkey::kValue, 0.0), 1.5);

  ParameterObjectVector missingId;
  // A missing id attribute is treated like an id without hash, and as it is the first element
  // nothing has been read before it.
  EXPECT_FALSE(qvx::ReadParameterVectorXml(
      Parse(L"<root><parameterlist><parameter/></parameterlist></root>"), missingId));
  EXPECT_TRUE(missingId.IsEmpty());
  // A root without a parameterlist is a failure, whereas an empty parameterlist is a valid file
  // with no objects.
  EXPECT_FALSE(qvx::ReadParameterVectorXml(Parse(L"<root><other/></root>"), missingId));
  EXPECT_TRUE(qvx::ReadParameterVectorXml(Parse(L"<root><parameterlist/></root>"), missingId));
}

TEST(ParameterXml, ReadsTypedValueAttributesAndFillsPresentObjectsFurther) {
  const XmlNode root = Parse(
      L"<root><parameterlist>"
      L"<parameter id=\"#2000A\" type=\"double\" value=\"1.5\"/>"
      L"<parameter id=\"#20005\" type=\"ulong\" value=\"42\"><property-map>"
      L"<property key=\"label\" type=\"string\" value=\"from file\"/>"
      L"<property key=\"unit\" type=\"string\" value=\"Hz\"/>"
      L"<property key=\"limit_hi\" type=\"string\" value=\"text\"/>"
      L"</property-map></parameter>"
      L"<parameter id=\"#\"/>"
      L"</parameterlist></root>");
  ParameterObjectVector vector;
  // The object exists before reading, with one entry for each outcome: the label is replaced,
  // limit_hi has a type the file does not match, and unit is locked.
  vector.CreateObject(0x20005, nullptr);
  vector.SetProperty(0x20005, pkey::kLabel, TypedValue(std::wstring(L"old")), qvx::kSetAssign,
                     nullptr);
  vector.SetProperty(0x20005, pkey::kLimitHi, TypedValue(10.0), qvx::kSetAssign, nullptr);
  vector.SetProperty(0x20005, pkey::kUnit, TypedValue(std::wstring(L"V")), qvx::kSetAssign,
                     nullptr);
  // Locking comes after the value V is set, since a locked entry would refuse it.
  vector.GetPropertyMap(0x20005).SetState(pkey::kUnit, qvx::Property::kLocked);
  // Reading succeeds although two properties of the file are refused. The result tells whether the
  // elements could be read, not whether each value was taken over.
  ASSERT_TRUE(qvx::ReadParameterVectorXml(root, vector));
  // Three objects: 0x20005, which was already there, 0x2000A and the one with id 0. The present
  // object is filled further and not duplicated.
  EXPECT_EQ(vector.GetObjectCount(), 3u);
  EXPECT_EQ(vector.GetDouble(0x2000A, pkey::kValue, 0.0), 1.5);
  EXPECT_TRUE(vector.PropertyTypeIs(0x2000A, pkey::kValue, TypedValue::kDouble));
  // The type and value attributes of a parameter element become its value property, and the
  // property map inside the same element is read as well.
  EXPECT_EQ(vector.GetULong(0x20005, pkey::kValue, 0), 42u);
  EXPECT_EQ(vector.GetString(0x20005, pkey::kLabel, wxString()), wxS("from file"));
  // Mode 3: a locked entry and one of another type keep their values.
  EXPECT_EQ(vector.GetString(0x20005, pkey::kUnit, wxString()), wxS("V"));
  EXPECT_EQ(vector.GetDouble(0x20005, pkey::kLimitHi, 0.0), 10.0);
  // A lone hash counts as an id without digits and yields 0, so the last element creates an object
  // with id 0.
  EXPECT_TRUE(vector.HasObject(0));
}

}  // namespace
