/*
 * Tests the XML reader, writer and Base64 coder, from tables of short texts up to files exchanged
 * with Python and xmllint. Parsing tests hand a text and an expected root name to a parse
 * function, which returns a node and fills an XmlResults with code, line and column; the tree is
 * then checked through lookups or through CreateString(false), the text without indentation. File
 * tests share a fixture with a scratch folder, and values exchanged with the scripts travel as
 * hexadecimal text. The call that may end the process runs in a child process.
 */
#include "qvx/files/qvxxmlparser.h"

#include "qv/text/unicode.h"
#include "qvx/text/qvxmessage.h"
#include "support/runcommand.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qvx::XmlBase64;
using qvx::XmlNode;
using qvx::XmlResults;

// ---------------------------------------------------------------------------
// Parsing texts

struct ParseCase {
  const wchar_t* text;
  // The name the first element must have, compared without regard to case: ROOT passes for root,
  // while other gives code 13. An empty text accepts any element.
  const wchar_t* root;
  int error;
  // Line and column count from 1 and stay 0 when the parse succeeds. They are 0 as well for codes
  // 11 and 13, which belong to no place in the text.
  int line;
  int column;
  const wchar_t* written;  // CreateString(false) of the result; null: empty node
};

const ParseCase kParseCases[] = {
    {L"<root/>", L"", 0, 0, 0, L"<root/>"},
    {L"<a/><b/>", L"", 0, 0, 0, L"<a/><b/>"},  // nameless root with both
    {L"<?xml version=\"1.0\"?>\n<root a=\"1\"/>", L"root", 0, 0, 0, L"<root a=\"1\"/>"},
    {L"<?xml version=\"1.0\"?><other/>", L"root", 13, 0, 0, nullptr},
    {L"<ROOT><b/></ROOT>", L"root", 0, 0, 0, L"<ROOT><b/></ROOT>"},
    // An element left open: code 1 just after the parent's end tag, tree complete.
    {L"<a><b></a>", L"", 1, 1, 11, L"<a><b/></a>"},
    {L"<a>\n <b>\n</a>", L"", 1, 3, 5, L"<a><b/></a>"},
    {L"<a><b>", L"", 1, 1, 7, L"<a><b/></a>"},
    {L"<a></b>", L"", 7, 1, 8, nullptr},
    {L"<a></A>", L"", 0, 0, 0, L"<a/>"},
    // Attribute forms: unquoted, without value, single quotes.
    {L"<a x=1 y z='q' w=\"\"/>", L"", 0, 0, 0, L"<a x=\"1\" y z=\"q\" w=\"\"/>"},
    {L"<a v=\"&#x41;&#65;&AMP;&quot;&apos;&lt;&gt;\"/>", L"", 0, 0, 0, L"<a v=\"AA&amp;&quot;'&lt;&gt;\"/>"},
    {L"<a v=\"&foo;\"/>", L"", 14, 1, 13, nullptr},
    {L"<a v=\"&#;\"/>", L"", 14, 1, 11, nullptr},
    {L"<a v=\"&#1a;\"/>", L"", 14, 1, 13, nullptr},
    {L"<a v=\"&#0;\"/>", L"", 14, 1, 12, nullptr},
    {L"<a v=\"&#x110000;\"/>", L"", 14, 1, 18, nullptr},
    {L"<a v=\"&amp\"/>", L"", 14, 1, 12, nullptr},
    {L"<a>x &lt; y &#x1F600;</a>", L"", 0, 0, 0, L"<a>x &lt; y \U0001F600</a>"},
    {L"<a>x &bad; y</a>", L"", 14, 1, 13, nullptr},
    // Verbatim sections stay as they were.
    {L"<a><!-- <c> --><![CDATA[<x>&]]><!DOCTYPE a></a>", L"", 0, 0, 0,
     L"<a><!-- <c> --><![CDATA[<x>&]]><!DOCTYPE a></a>"},
    {L"<a><![CDATA[x</a>", L"", 8, 1, 18, nullptr},
    // A processing instruction inside an element has no end tag to miss.
    {L"<a><?pi x?><b/></a>", L"", 0, 0, 0, L"<a><?pi x?><b/></a>"},
    {L"<?xml?><r/>", L"r", 0, 0, 0, L"<r/>"},
    {L"<>", L"", 4, 1, 3, nullptr},
    {L"<a></>", L"", 5, 1, 7, nullptr},
    {L"<a b=>", L"", 9, 1, 7, nullptr},
    {L"<a b", L"", 9, 1, 5, nullptr},
    {L"", L"", 11, 0, 0, nullptr},
};

TEST(XmlParseTest, ParsesTheTableOfDocuments) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    XmlResults r;
    const XmlNode node = XmlNode::ParseString(c.text, c.root, &r);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.column, c.column);
    // Code 1 comes with a usable tree, the other failures in the table with an empty node, so the
    // error alone does not tell which to expect.
    if (c.written) {
      EXPECT_EQ(node.CreateString(false), wxString(c.written));
    } else {
      EXPECT_TRUE(node.IsEmpty());
    }
  }
}

// 8-bit files are read as UTF-8 where they are well-formed UTF-8 and as
// Windows-1252 otherwise; after a UTF-8 byte-order mark ill-formed bytes
// read as U+FFFD. Whatever way the parser takes to get there, the result,
// the code and its position are those of parsing the text decoded so.
void ExpectReadAsDecoded(const std::string& bytes) {
  SCOPED_TRACE(qvtest::HexUtf8(bytes));
  const bool bom = bytes.compare(0, 3, qv::kUtf8Bom) == 0;
  const std::string body = bom ? bytes.substr(3) : bytes;
  // The mark settles the encoding by itself. Without one, a single ill-formed byte turns the whole
  // text into Windows-1252, so validity is tested over the complete body and not over the part a
  // parse would reach.
  const std::wstring decoded =
      bom || qv::IsValidUtf8(body) ? qv::FromUtf8(body) : qv::FromWindows1252(body);
  XmlResults expected, got;
  const XmlNode want = XmlNode::ParseString(decoded.data(), decoded.size(), "", &expected);
  const XmlNode node = XmlNode::ParseBytes(bytes.data(), bytes.size(), "", &got);
  EXPECT_EQ(got.error, expected.error);
  EXPECT_EQ(got.line, expected.line);
  EXPECT_EQ(got.column, expected.column);
  ASSERT_EQ(node.IsEmpty(), want.IsEmpty());
  EXPECT_EQ(node.CreateString(false), want.CreateString(false));
}

TEST(XmlParseTest, EightBitTextReadsAsItsDecodedText) {
  // The table of documents in UTF-8 (the empty text is no file).
  for (const ParseCase& c : kParseCases) {
    if (*c.text) ExpectReadAsDecoded(qv::ToUtf8(c.text));
  }
  const std::string euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
  const std::string cases[] = {
      // Non-ASCII names, values, texts and sections; a case-blind end tag.
      "<\xC3\xA4 \xC3\xB6=\"" + euro + "\">" + smile + " t &amp; " + euro + "</\xC3\xA4>",
      "<a><!-- " + euro + " --><![CDATA[" + smile + "]]><b x='" + euro + "'/></a>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r v=\"\xC3\xA4\"/>",
      // Positions count UTF-16 units: a four-byte sequence is two.
      "<a v=\"" + smile + euro + "&foo;\"/>",
      "<a>\n" + smile + "\n <b></a>",
      "<a>" + euro + "</b>",
      // Ill-formed bytes anywhere make the whole text Windows-1252, also
      // after the fault that ends the parse and in what it never decodes.
      "<r v=\"\xE4\x80\"/>",
      "<a v=\"x\"/><!-- \xE4 -->",
      "<a/>\xE2\x82",
      "<\xE4/>",
      "<a \xE4=\"1\"/>",
      "<a>t\xE4</a>",
      "<a>t\xE4 &amp;</a>",
      "<a v=\"&amp;\xE4\"/>",
      "<a></a\xE4>",
      "<a></b>\xE4",
      "<a v=\"\xE4\"></b>",
      "<a v=\"" + euro + "\"></b>\xE4",  // the position counts three characters then
      "<a v=\"&foo;\"/>\xE4",
      "<a><![CDATA[\xE4",
      "<a v=\"\xC0\xAF\"/>",          // overlong
      "<a v=\"\xED\xA0\x80\"/>",      // surrogate
      "<a v=\"\xF4\x90\x80\x80\"/>",  // beyond U+10FFFF
      // After a byte-order mark ill-formed bytes are U+FFFD.
      std::string(qv::kUtf8Bom) + "<a v=\"\xE4" + euro + "\"/>",
      std::string(qv::kUtf8Bom) + "<a>\xE4</b>",
      std::string(qv::kUtf8Bom),
  };
  for (const std::string& c : cases) ExpectReadAsDecoded(c);
  // Long values and texts, with a sequence at every offset around the
  // pieces a value is decoded in, and one that is cut there.
  for (size_t length = 500; length < 530; ++length) {
    // Thirty lengths and four tails move the start of a sequence one byte at a time past a piece
    // boundary. The last tail is the first two bytes of a three-byte sequence, which makes its
    // whole document Windows-1252.
    for (const std::string& tail : {euro, smile, std::string("\xC3\xA4"), std::string("\xE2\x82")}) {
      const std::string v = std::string(length, 'a') + tail + tail + "b";
      ExpectReadAsDecoded("<a v=\"" + v + "\" w=\"" + v + "&amp;" + v + "\">" + v + "</a>");
    }
  }
}

// Values equal to those of the like element before are shared with it; each
// element still reads its own values, also where the earlier one differs,
// has fewer attributes, or where an element added to the tree later takes
// values of its own.
TEST(XmlParseTest, RepeatedListsReadEachElementsOwnValues) {
  // Parameters 0 and 1 repeat the pattern of key and type with other values, 2 leaves out one v,
  // empties another and swaps the order of key and type, and 3 returns to full values. Sharing
  // with the wrong predecessor would show up as a value from a neighbour.
  const wchar_t* text =
      L"<list>"
      L"<parameter id='1'><map><p key='value' type='long' v='5'/><p key='unit' type='string' v='Hz'/></map></parameter>"
      L"<parameter id='2'><map><p key='value' type='double' v='5'/><p key='unit' type='string' v='H&amp;z'/>"
      L"<p key='extra' type='bool' v='1'/></map></parameter>"
      L"<parameter id='3'><map><p key='value' type='double'/><p type='string' key='unit' v=''/></map></parameter>"
      L"<parameter id='3'><map><p key='value' type='double' v='5'/><p key='unit' type='string' v='Hz'/></map></parameter>"
      L"</list>";
  XmlResults results;
  XmlNode list = XmlNode::ParseString(wxString(text), wxString(), &results);
  ASSERT_EQ(results.error, qvx::kXmlOk);
  struct Expected {
    int parameter, property;
    const wchar_t* name;
    const wchar_t* value;  // null: no such attribute
  };
  const Expected expected[] = {
      {0, 0, L"key", L"value"}, {0, 0, L"type", L"long"},   {0, 0, L"v", L"5"},    {0, 1, L"v", L"Hz"},
      {1, 0, L"key", L"value"}, {1, 0, L"type", L"double"}, {1, 0, L"v", L"5"},    {1, 1, L"v", L"H&z"},
      {1, 2, L"key", L"extra"}, {2, 0, L"v", nullptr},      {2, 1, L"key", L"unit"}, {2, 1, L"type", L"string"},
      {2, 1, L"v", L""},        {3, 0, L"v", L"5"},         {3, 1, L"v", L"Hz"},   {3, 1, L"key", L"unit"},
  };
  for (const Expected& e : expected) {
    const XmlNode p = list.GetChild(e.parameter).GetChild(0).GetChild(e.property);
    const wxString* value = p.GetAttribute(e.name);
    const wxString where = wxString::Format(wxS("%d/%d %ls"), e.parameter, e.property, e.name);
    // A missing attribute and an empty one differ: null here, a pointer to an empty text for v=''.
    if (!e.value) {
      EXPECT_EQ(value, nullptr) << where;
      continue;
    }
    ASSERT_NE(value, nullptr) << where;
    EXPECT_EQ(*value, wxString(e.value)) << where;
  }
  // An attribute added later is the element's own; the shared ones stay.
  XmlNode fourth = list.GetChild(3).GetChild(0).GetChild(1);
  // The element already has key, type and v at positions 0 to 2, so the new v goes to position 3.
  // A lookup from the start still finds the old value Hz; a lookup that starts at 3 finds kHz.
  fourth.AddAttribute(wxS("v"), wxS("kHz"));
  EXPECT_EQ(*fourth.GetAttribute(wxS("v"), nullptr), wxString("Hz"));
  EXPECT_EQ(*list.GetChild(0).GetChild(0).GetChild(1).GetAttribute(wxS("v")), wxString("Hz"));
  int at = 3;
  EXPECT_EQ(*fourth.GetAttribute(wxS("v"), &at), wxString("kHz"));
  EXPECT_EQ(list.CreateString(false).Find(wxS("v=\"H&amp;z\"")) != wxNOT_FOUND, true);
}

TEST(XmlParseTest, SingleTopElementHasNoParentAndTwoShareTheNamelessRoot) {
  const XmlNode one = XmlNode::ParseString("<root><c/></root>");
  EXPECT_EQ(one.GetName(), "root");
  EXPECT_TRUE(one.GetParent().IsEmpty());
  EXPECT_EQ(one.GetChild(0).GetParent().GetName(), "root");

  const XmlNode two = XmlNode::ParseString("<a/><b/>");
  EXPECT_EQ(two.GetName(), "");
  EXPECT_EQ(two.GetChildCount(), 2);
}

TEST(XmlParseTest, DeclarationHoldsTheFollowingElements) {
  const XmlNode doc = XmlNode::ParseString("<?xml version=\"1.0\" encoding='utf-8'?><root/>");
  // With no root name asked for, the declaration itself is the result, and the document element is
  // its child.
  ASSERT_TRUE(doc.IsDeclaration());
  EXPECT_EQ(doc.GetName(), "xml");
  ASSERT_EQ(doc.GetAttributeCount(), 2);
  EXPECT_EQ(*doc.GetAttribute("encoding"), "utf-8");
  EXPECT_EQ(doc.GetChild(0).GetName(), "root");
  // The child of a declaration is written at the margin, without the blank an ordinary child gets,
  // and the single quotes come back as double ones.
  EXPECT_EQ(doc.CreateString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root/>\n");
}

TEST(XmlParseTest, BoundsNestingDepth) {
  std::wstring deep;
  // None of these elements is closed, which alone would give code 1; the depth limit has to stop
  // the parse first, before 100000 open levels build up.
  for (int i = 0; i < 100000; ++i) deep += L"<a>";
  XmlResults r;
  EXPECT_TRUE(XmlNode::ParseString(deep.c_str(), deep.size(), "", &r).IsEmpty());
  EXPECT_EQ(r.error, qvx::kXmlNestedTooDeep);

  // Each declaration holds what follows it, so a run of them nests as well.
  std::wstring declarations;
  for (int i = 0; i < 100000; ++i) declarations += L"<?a?>";
  EXPECT_TRUE(XmlNode::ParseString(declarations.c_str(), declarations.size(), "", &r).IsEmpty());
  EXPECT_EQ(r.error, qvx::kXmlNestedTooDeep);

  // Well-formed nesting: 256 levels are read, one more is refused.
  ASSERT_EQ(qvx::kXmlMaxDepth, 256);
  // The depths lie on both sides of the limit: 255 and 256 parse, 257 and 1000 do not. The texts
  // close what they open, so depth is their only fault.
  for (int depth : {255, 256, 257, 1000}) {
    std::wstring text;
    for (int i = 0; i < depth; ++i) text += L"<a>";
    for (int i = 0; i < depth; ++i) text += L"</a>";
    const bool readable = depth <= 256;
    EXPECT_EQ(XmlNode::ParseString(text.c_str(), text.size(), "", &r).IsEmpty(), !readable) << depth;
    EXPECT_EQ(r.error, readable ? qvx::kXmlOk : qvx::kXmlNestedTooDeep) << depth;
  }
}

TEST(XmlParseTest, ErrorTextsIncludeUnknownCodes) {
  EXPECT_EQ(XmlNode::GetErrorText(0), "No error");
  EXPECT_EQ(XmlNode::GetErrorText(13), "Error: First Tag not found");
  EXPECT_EQ(XmlNode::GetErrorText(21), "Error: Base64 decode output buffer is too small");
  EXPECT_EQ(XmlNode::GetErrorText(-1), "Unknown");
  EXPECT_EQ(XmlNode::GetErrorText(99), "Unknown");
}

// ---------------------------------------------------------------------------
// Lookups

TEST(XmlLookupTest, NamesIgnoreCaseAndIteratorsResume) {
  const XmlNode root = XmlNode::ParseString(
      "<map><property k='1'/><other/><Property k='2' K='3' flag/><PROPERTY/></map>");
  EXPECT_EQ(root.CountChildNodes("property"), 3);
  // The index counts matching children, not all of them: index 1 is the third child, with k, K and
  // flag.
  EXPECT_EQ(root.GetChildNode("PROPERTY", 1).GetAttributeCount(), 3);
  EXPECT_TRUE(root.GetChildNode("property", 3).IsEmpty());
  EXPECT_TRUE(root.GetChildNode("property", -1).IsEmpty());

  // The iterator is a child position to start from, and a hit moves it one past the child found.
  // The matches sit at 0, 2 and 3, hence 1, 3 and 4; the final failing call leaves 4 as it is.
  int it = 0;
  std::vector<int> found;
  for (XmlNode n = root.GetChildNode("property", &it); !n.IsEmpty(); n = root.GetChildNode("property", &it)) {
    found.push_back(it);
  }
  EXPECT_EQ(found, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(it, 4);  // unchanged by the failed lookup

  const XmlNode p = root.GetChildNode("property", 1);
  // The same scheme works on attributes: k is found at position 0, K at 1, and the search from 2
  // finds nothing more.
  int ai = 0;
  EXPECT_EQ(*p.GetAttribute("k", &ai), "2");
  EXPECT_EQ(*p.GetAttribute("k", &ai), "3");
  EXPECT_EQ(p.GetAttribute("k", &ai), nullptr);
  // Null does not tell a valueless attribute from an absent one; the name at its position does.
  EXPECT_EQ(p.GetAttribute("flag"), nullptr);  // present, but without value
  EXPECT_EQ(*p.GetAttributeName(2), "flag");
  EXPECT_EQ(p.GetAttributeValue(2), nullptr);
  EXPECT_EQ(p.GetAttributeName(3), nullptr);
  EXPECT_EQ(p.GetAttributeValue(-1), nullptr);
}

TEST(XmlLookupTest, EmptyNodeAnswersNothingAndTakesNothing) {
  // A default node stands for nothing, and calls on it must neither fail nor create data.
  // Functions that return nodes give back empty ones, so a chain of lookups can be checked once,
  // at its end.
  XmlNode empty;
  EXPECT_TRUE(empty.AddChild("x").IsEmpty());
  empty.AddAttribute("a", "b");
  EXPECT_EQ(empty.GetAttributeCount(), 0);
  EXPECT_EQ(empty.GetChildCount(), 0);
  EXPECT_EQ(empty.GetAttribute("a"), nullptr);
  EXPECT_TRUE(empty.GetChildNode("x").IsEmpty());
  EXPECT_TRUE(empty.GetChild(0).IsEmpty());
  EXPECT_TRUE(empty.GetParent().IsEmpty());
  EXPECT_FALSE(empty.IsDeclaration());
  EXPECT_EQ(empty.CreateString(), "");
}

TEST(XmlLookupTest, ChildOutlivesDroppedParentWithoutLink) {
  // Declared outside the block so that it outlives top. The child keeps its own data alive, but
  // its link does not keep the parent: after the block GetParent is empty, while the attribute is
  // still there.
  XmlNode child;
  {
    XmlNode top = XmlNode::CreateTopNode("top");
    child = top.AddChild("child");
    child.AddAttribute("a", "1");
    EXPECT_EQ(child.GetParent().GetName(), "top");
  }
  EXPECT_TRUE(child.GetParent().IsEmpty());
  EXPECT_EQ(child.CreateString(false), "<child a=\"1\"/>");
}

// ---------------------------------------------------------------------------
// Writing

TEST(XmlWriteTest, IndentsOneBlankPerLevel) {
  XmlNode list = XmlNode::CreateTopNode("list");
  // AddChild returns a handle on the node inside the tree, so an attribute added through the
  // temporary ends up in the list.
  list.AddChild("item").AddAttribute("id", "1");
  XmlNode second = list.AddChild("item");
  second.AddAttribute("id", "2");
  second.AddChild("sub");
  EXPECT_EQ(list.CreateString(),
            "<list>\n"
            " <item id=\"1\"/>\n"
            " <item id=\"2\">\n"
            "  <sub/>\n"
            " </item>\n"
            "</list>\n");

  // An element with nothing but text stays on one line. Once text and elements mix, as in u, the
  // pieces get lines of their own, so the indented form adds blanks to the content and
  // CreateString(false) is the one for exact comparison.
  const XmlNode parsed = XmlNode::ParseString("<a><t>one text</t><!--c--><u>x<v/>y</u></a>");
  EXPECT_EQ(parsed.CreateString(),
            "<a>\n"
            " <t>one text</t>\n"
            " <!--c-->\n"
            " <u>\n"
            "  x\n"
            "  <v/>\n"
            "  y\n"
            " </u>\n"
            "</a>\n");
}

// ---------------------------------------------------------------------------
// Files

class XmlFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.File(name); }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Runs a shell command; its standard output, and the exit status in *status.
  static std::string Run(const std::string& command, int* status) {
    return qvtest::RunCommand(command, status);
  }
  static std::string Script() { return std::string(QV_TEST_SOURCE_DIR) + "/data/xml_etree.py"; }
  // Hexadecimal keeps tabs and line breaks inside a value from splitting the line-based files and
  // output of the scripts.
  static std::string Hex(const wxString& text) { return qvtest::HexUtf8(text.utf8_string()); }

  qvtest::ScratchFolder folder_{"xml"};
  // A reference into folder_, which must therefore be declared first.
  const fs::path& dir_ = folder_.Path();
};

std::string Utf16BE(const std::wstring& text) {
  // Starts from the little-endian bytes and swaps them in pairs: U+20AC goes from AC 20 to 20 AC.
  // Testing i + 1 against the size avoids a subtraction that would wrap for an empty text.
  std::string le = qv::ToUtf16LE(text);
  for (size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
  return le;
}

TEST_F(XmlFileTest, ReadsEveryEncodingOfTheProgramsFiles) {
  // In Windows-1252 the two characters are the bytes E4 80. E4 opens a three-byte sequence in
  // UTF-8, and the quote after 80 breaks it, so these bytes cannot pass as UTF-8.
  const std::wstring doc = L"<r v=\"\u00e4\u20ac\"/>";
  const std::wstring decl = L"<?xml version=\"1.0\"?>\n" + doc;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-16LE with BOM", std::string("\xFF\xFE", 2) + qv::ToUtf16LE(decl)},
      {"UTF-16LE without BOM", qv::ToUtf16LE(doc)},
      {"UTF-16BE with BOM", std::string("\xFE\xFF", 2) + Utf16BE(decl)},
      {"UTF-16BE without BOM", Utf16BE(decl)},
      {"UTF-8 with BOM", std::string("\xEF\xBB\xBF") + qv::ToUtf8(decl)},
      {"UTF-8 without BOM", qv::ToUtf8(decl)},
      {"Windows-1252", "<r v=\"\xE4\x80\"/>"},
      {"Windows-1252 with UTF-8 BOM", "\xEF\xBB\xBF<r v=\"\xC3\xA4\xE2\x82\xAC\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("in.xml");
    WriteBytes(path, c.bytes);
    XmlResults r;
    const XmlNode root = XmlNode::ParseFile(path, "r", &r);
    EXPECT_EQ(r.error, qvx::kXmlOk);
    ASSERT_FALSE(root.IsEmpty());
    ASSERT_NE(root.GetAttribute("v"), nullptr);
    EXPECT_EQ(*root.GetAttribute("v"), wxString(L"\u00e4\u20ac"));
  }
}

TEST_F(XmlFileTest, ReadsLargeUtf16FilesWithAPairAcrossPieces) {
  // The file is read in pieces of 1 MiB: put a surrogate pair across the
  // first boundary (2 bytes of byte-order mark, then 2 bytes per unit).
  const size_t before = ((size_t(1) << 20) - 4) / 2;
  // before is (1048576 - 4) / 2 = 524286 units, of which the opening tag up to the quote takes 6.
  // With the mark, 2 + 2 * 524286 = 1048574 bytes come before the pair: its high half fills the
  // last two bytes of the first piece and its low half starts the second.
  std::wstring value(before - 6, L'a');
  const std::wstring doc = L"<r v=\"" + value + L"\U0001F600\"/>";
  const std::string path = Path("large.xml");
  WriteBytes(path, std::string("\xFF\xFE", 2) + qv::ToUtf16LE(doc));
  XmlResults r;
  const XmlNode root = XmlNode::ParseFile(path, "r", &r);
  ASSERT_EQ(r.error, qvx::kXmlOk);
  EXPECT_EQ(*root.GetAttribute("v"), wxString(value + L"\U0001F600"));
}

TEST_F(XmlFileTest, ReportsFilesThatCannotBeRead) {
  XmlResults r;
  const std::string empty = Path("empty.xml");
  WriteBytes(empty, "");
  EXPECT_TRUE(XmlNode::ParseFile(empty, "", &r).IsEmpty());
  EXPECT_EQ(r.error, qvx::kXmlNoData);

  EXPECT_TRUE(XmlNode::ParseFile(Path("missing.xml"), "", &r).IsEmpty());
  EXPECT_EQ(r.error, qvx::kXmlFileNotFound);
  // A folder exists under its path but counts as a file not found.
  EXPECT_TRUE(XmlNode::ParseFile(dir_.string(), "", &r).IsEmpty());
  EXPECT_EQ(r.error, qvx::kXmlFileNotFound);

  // A sparse file larger than the bound is refused before it is read.
  const std::string huge = Path("huge.xml");
  WriteBytes(huge, "<a/>");
  // One byte above the bound is the smallest size that must be refused.
  fs::resize_file(huge, qvx::kXmlMaxFileBytes + 1);
  EXPECT_TRUE(XmlNode::ParseFile(huge, "", &r).IsEmpty());
  EXPECT_EQ(r.error, qvx::kXmlFileTooLarge);
}

// Attribute values that need references; ElementTree and xmllint must read
// our files as we do.
const wchar_t* const kAwkwardValues[] = {
    L"",
    L"plain",
    L"<&>\"'",
    L"a\tb",
    L"line1\nline2",
    L"cr\r\nlf",
    L"  leading and trailing  ",
    L"&amp; as text",
    L"\u00e4\u00f6\u00fc \u20ac \U0001F600",
    L"]]> -->",
};

TEST_F(XmlFileTest, WrittenFileIsWellFormedAndReadBackIdentically) {
  XmlNode top = XmlNode::CreateTopNode("values");
  // Tabs and line breaks must be written as references: an XML reader turns raw ones in an
  // attribute value into blanks, and the other programs would then report a different text.
  for (const wchar_t* v : kAwkwardValues) top.AddChild("v").AddAttribute("value", v);
  XmlNode text = top.AddChild("t");
  const std::string path = Path("out.xml");
  ASSERT_EQ(top.WriteToFile(path), qvx::kXmlOk);

  // Our own reader.
  XmlResults r;
  const XmlNode back = XmlNode::ParseFile(path, "values", &r);
  ASSERT_EQ(r.error, qvx::kXmlOk);
  ASSERT_EQ(back.CountChildNodes("v"), int(std::size(kAwkwardValues)));
  for (int i = 0; i < int(std::size(kAwkwardValues)); ++i) {
    EXPECT_EQ(*back.GetChildNode("v", i).GetAttribute("value"), wxString(kAwkwardValues[i]));
  }

  int status = 0;
  const std::string lint = Run("xmllint --noout '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;

  // The script's output is compared as a whole: one line per attribute with the tag, a tab, the
  // name, a tab and the value in hexadecimal, in document order.
  const std::string etree = Run("python3 '" + Script() + "' read '" + path + "'", &status);
  ASSERT_EQ(status, 0);
  std::string expected;
  for (const wchar_t* v : kAwkwardValues) expected += "v\tvalue\t" + Hex(v) + "\n";
  EXPECT_EQ(etree, expected);
}

// Value tables separate their entries with U+001F, which XML 1.0 does not
// allow; stored files carry it as it is, so it is written and read as it is.
TEST_F(XmlFileTest, UnitSeparatorOfValueTablesSurvivesTheRoundTrip) {
  // The literal is cut after the separator because a hexadecimal escape takes in all hexadecimal
  // digits that follow: unsplit, the 1 of 1:on would become part of the character.
  const wxString table = wxString(L"0:off\x1F" L"1:on\x1F" L"2:auto");
  XmlNode top = XmlNode::CreateTopNode("parameter");
  top.AddAttribute("value_table", table);
  const std::string path = Path("table.xml");
  ASSERT_EQ(top.WriteToFile(path), qvx::kXmlOk);
  const XmlNode back = XmlNode::ParseFile(path, "parameter");
  ASSERT_NE(back.GetAttribute("value_table"), nullptr);
  EXPECT_EQ(*back.GetAttribute("value_table"), table);
}

TEST_F(XmlFileTest, ReadsWhatElementTreeWrites) {
  const std::string values = Path("values.txt");
  {
    // The inner block closes the values file before the script reads it.
    std::ofstream out(values);
    for (const wchar_t* v : kAwkwardValues) out << Hex(v) << "\n";
  }
  const std::string path = Path("etree.xml");
  int status = 0;
  Run("python3 '" + Script() + "' write '" + path + "' '" + values + "'", &status);
  ASSERT_EQ(status, 0);

  XmlResults r;
  const XmlNode root = XmlNode::ParseFile(path, "values", &r);
  ASSERT_EQ(r.error, qvx::kXmlOk);
  ASSERT_EQ(root.CountChildNodes("v"), int(std::size(kAwkwardValues)));
  for (int i = 0; i < int(std::size(kAwkwardValues)); ++i) {
    const wxString* value = root.GetChildNode("v", i).GetAttribute("value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, wxString(kAwkwardValues[i])) << i;
  }
}

TEST_F(XmlFileTest, WriteFailureKeepsTheOldFile) {
  XmlNode top = XmlNode::CreateTopNode("a");
  EXPECT_EQ(top.WriteToFile(Path("no/such/folder/a.xml")), qvx::kXmlCannotOpenForWriting);

  const std::string path = Path("keep.xml");
  ASSERT_EQ(top.WriteToFile(path), qvx::kXmlOk);
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // The file is fixed to the byte: FF FE, then UTF-16LE text whose declaration names utf-16, with
  // a line feed after the declaration and after the element.
  EXPECT_EQ(s.str(), std::string("\xFF\xFE", 2) +
                         qv::ToUtf16LE(L"<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<a/>\n"));
}

// A file the program cannot run without: parsed, or the process ends with
// 255 after the message. The child's message goes to a file.
TEST_F(XmlFileTest, OpenFileOrExitReturnsTheTreeOrEndsTheProcessWithTheMessage) {
  const std::string good = Path("good.xml");
  WriteBytes(good, "<?xml version=\"1.0\"?><root><c/></root>");
  const XmlNode root = XmlNode::OpenFileOrExit(good, "root");
  EXPECT_EQ(root.GetName(), "root");
  EXPECT_EQ(root.GetChildCount(), 1);

  const std::string open = Path("open.xml");
  WriteBytes(open, "<root>\n<a>\n</root>");
  const struct {
    std::string path;
    const char* root;
    std::string message;
  } cases[] = {
      {good, "Other",
       "XML Parsing error inside file '" + good + "'.\nError: First Tag not found\nAt line 0, column 0.\n"
       "First Tag should be 'Other'.\n"},
      {open, "root", "XML Parsing error inside file '" + open + "'.\nError: Unmatched end tag\nAt line 3, column 8.\n"},
      {Path("missing.xml"), "root",
       "XML Parsing error inside file '" + Path("missing.xml") + "'.\nError: File not found\nAt line 0, column 0.\n"},
  };
  const std::string said = Path("said.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The statement runs in a child process, so the exit does not end the test program and the
    // handler set there does not stay behind. Variables changed in the child are lost to the
    // parent, which is why the message needs a file.
    EXPECT_EXIT(
        {
          qvx::SetMessageHandler([&said](const qvx::MessageRequest& r) {
            std::ofstream(said, std::ios::binary)
                << r.caption.utf8_string() << "|" << r.style << "|" << r.message.utf8_string();
            // Answers as if OK had been pressed, so no box waits for a user.
            return int(wxID_OK);
          });
          XmlNode::OpenFileOrExit(c.path, c.root);
        },
        ::testing::ExitedWithCode(255), "");
    std::ifstream in(said, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "XML Parsing error|" + std::to_string(qvx::kMsgOk | qvx::kMsgIconError) + "|" + c.message);
  }
}

// ---------------------------------------------------------------------------
// Base64

std::string Bytes(const std::vector<unsigned char>& data) { return std::string(data.begin(), data.end()); }

TEST(XmlBase64Test, EncodesAndDecodesTheStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(XmlBase64::Encode(plain, std::strlen(plain)), encoded);
    // The leftover x shows that Decode replaces the contents of the vector and does not append,
    // for the empty text as well.
    std::vector<unsigned char> data{'x'};
    EXPECT_EQ(XmlBase64::Decode(encoded, data), qvx::kXmlOk);
    EXPECT_EQ(Bytes(data), plain);
    EXPECT_EQ(XmlBase64::GetDecodeSize(encoded), std::strlen(plain));
  }
  // Every byte value, both ways.
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(char(i));
  std::vector<unsigned char> back;
  EXPECT_EQ(XmlBase64::Decode(XmlBase64::Encode(all.data(), all.size()), back), qvx::kXmlOk);
  EXPECT_EQ(Bytes(back), all);
}

TEST(XmlBase64Test, LineBreaksFollowEvery72ndCharacter) {
  const std::string data(110, '\xA5');  // 148 characters: two full lines and 4
  const wxString text = XmlBase64::Encode(data.data(), data.size(), true);
  const wxString plain = XmlBase64::Encode(data.data(), data.size());
  // Breaks follow full lines, so the last four characters stand without one.
  EXPECT_EQ(text, plain.Mid(0, 72) + "\n" + plain.Mid(72, 72) + "\n" + plain.Mid(144));
  // 54 bytes fill exactly one line, which ends with its line feed too.
  EXPECT_EQ(XmlBase64::Encode(data.data(), 54, true), plain.Mid(0, 72) + "\n");
  std::vector<unsigned char> back;
  EXPECT_EQ(XmlBase64::Decode(text, back), qvx::kXmlOk);
  EXPECT_EQ(Bytes(back), data);
}

struct DecodeCase {
  const wchar_t* text;
  qvx::XmlError code;
  const char* bytes;
};

// Missing fill is a warning with the bytes kept: Zm9vYg has two characters in its last group,
// enough for one byte, so foob comes out. A single character holds six bits, less than a byte, and
// that group is dropped. An illegal character discards even the complete groups before it, so
// Zm9v!mFy gives no bytes at all.
const DecodeCase kDecodeCases[] = {
    {L"", qvx::kXmlOk, ""},
    {L" \t\r\n", qvx::kXmlOk, ""},
    {L" Zm9v\r\n\tYmFy \n", qvx::kXmlOk, "foobar"},
    {L"Zm 9v Yg = =", qvx::kXmlOk, "foob"},
    // Missing fill: the bytes are there, with the warning.
    {L"Zm9vYg", qvx::kXmlBase64Length, "foob"},
    {L"Zm9vYmE", qvx::kXmlBase64Length, "fooba"},
    {L"Zm9vYg=", qvx::kXmlBase64Length, "foob"},
    // One character into a group carries no whole byte.
    {L"Zm9vY", qvx::kXmlBase64Truncated, "foo"},
    {L"Z", qvx::kXmlBase64Truncated, ""},
    // Outside the alphabet, fill out of place, data after the fill.
    {L"Zm9v!mFy", qvx::kXmlBase64IllegalCharacter, ""},
    {L"Zm9v-_", qvx::kXmlBase64IllegalCharacter, ""},
    {L"Zm9v\u00e9", qvx::kXmlBase64IllegalCharacter, ""},
    {L"Zm9v\U0001F600", qvx::kXmlBase64IllegalCharacter, ""},
    {L"Zm9v\x0b", qvx::kXmlBase64IllegalCharacter, ""},
    {L"=Zm9", qvx::kXmlBase64IllegalCharacter, ""},
    {L"Z===", qvx::kXmlBase64IllegalCharacter, ""},
    {L"Zg=A", qvx::kXmlBase64IllegalCharacter, ""},
    {L"Zg==Zg==", qvx::kXmlBase64IllegalCharacter, ""},
    {L"Zm8==", qvx::kXmlBase64IllegalCharacter, ""},
};

TEST(XmlBase64Test, MalformedTextGivesItsCode) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(wxString(c.text).utf8_string());
    std::vector<unsigned char> data{'x'};
    EXPECT_EQ(XmlBase64::Decode(c.text, data), c.code);
    EXPECT_EQ(Bytes(data), c.bytes);
    // The size is that of the bytes Decode delivers, 0 for an illegal text, so a buffer can be
    // sized before decoding.
    EXPECT_EQ(XmlBase64::GetDecodeSize(c.text), std::strlen(c.bytes));

    // Into a buffer of exactly the size: the same.
    std::string buffer(std::strlen(c.bytes), '\0');
    // In and out: the capacity on entry, the number of bytes decoded on return.
    size_t size = buffer.size();
    EXPECT_EQ(XmlBase64::Decode(c.text, buffer.data(), &size), c.code);
    EXPECT_EQ(buffer.substr(0, size), c.bytes);
  }
  // The embedded NUL of a text is no blank either.
  EXPECT_EQ(XmlBase64::GetDecodeSize(wxString(L"Zm9v\0Zm9v", 9)), 0u);
}

TEST(XmlBase64Test, SmallBufferIsRefusedWithoutWriting) {
  char buffer[8] = "-------";
  // The text decodes to six bytes. A capacity of 5 is refused, the buffer keeps its seven dashes,
  // and size tells what is needed, so the second call with 6 succeeds.
  size_t size = 5;
  EXPECT_EQ(XmlBase64::Decode("Zm9vYmFy", buffer, &size), qvx::kXmlBase64BufferTooSmall);
  EXPECT_EQ(size, 6u);
  EXPECT_STREQ(buffer, "-------");
  size = 6;
  EXPECT_EQ(XmlBase64::Decode("Zm9vYmFy", buffer, &size), qvx::kXmlOk);
  EXPECT_EQ(std::string(buffer, size), "foobar");
  size = 8;
  // A null buffer is refused although size says 8, yet the needed size 3 comes back. Without a
  // size pointer the capacity is unknown, and the call is refused too.
  EXPECT_EQ(XmlBase64::Decode("Zm9v", nullptr, &size), qvx::kXmlBase64BufferTooSmall);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(XmlBase64::Decode("Zm9v", buffer, nullptr), qvx::kXmlBase64BufferTooSmall);
  size = 0;
  // Blanks decode to nothing, so no buffer is needed and null is accepted.
  EXPECT_EQ(XmlBase64::Decode("  ", nullptr, &size), qvx::kXmlOk);
  EXPECT_EQ(size, 0u);
}

// Every text of up to five characters from a set that mixes data, fill,
// blanks and strangers: each gets a code; the two forms agree; what decodes
// encodes to a text that decodes to the same bytes.
TEST(XmlBase64Test, EveryShortTextGetsACodeAndBothFormsAgree) {
  const wchar_t alphabet[] = L"AQ/= -";
  // The array has a seventh element, its terminator, which must not be drawn as a letter.
  const size_t letters = 6;
  std::wstring text;
  size_t texts = 0;
  for (size_t length = 1; length <= 5; ++length) {
    size_t combinations = 1;
    for (size_t i = 0; i < length; ++i) combinations *= letters;
    // n is read as a number in base 6, one digit per character and the lowest digit first, so the
    // loop reaches each text of this length once. Lengths 1 to 5 give 6 + 36 + 216 + 1296 + 7776 =
    // 9330 texts.
    for (size_t n = 0; n < combinations; ++n) {
      text.clear();
      for (size_t i = 0, k = n; i < length; ++i, k /= letters) text.push_back(alphabet[k % letters]);
      std::vector<unsigned char> data;
      const qvx::XmlError code = XmlBase64::Decode(text, data);
      // The range test relies on the Base64 codes being numbered in a row from kXmlBase64Length to
      // kXmlBase64Truncated.
      ASSERT_TRUE(code == qvx::kXmlOk || (code >= qvx::kXmlBase64Length && code <= qvx::kXmlBase64Truncated))
          << wxString(text).utf8_string();
      // Five characters carry at most 30 bits, so at most three whole bytes; with 8 no text here
      // is refused for its size.
      unsigned char buffer[8];
      size_t size = sizeof(buffer);
      ASSERT_EQ(XmlBase64::Decode(text, buffer, &size), code);
      ASSERT_EQ(std::string(buffer, buffer + size), Bytes(data));
      // There are no bytes to encode again, and the text is left out of the count below, which
      // guards against a run that skipped nearly everything.
      if (code == qvx::kXmlBase64IllegalCharacter) continue;
      std::vector<unsigned char> again;
      ASSERT_EQ(XmlBase64::Decode(XmlBase64::Encode(data.data(), data.size()), again), qvx::kXmlOk);
      ASSERT_EQ(again, data);
      ++texts;
    }
  }
  EXPECT_GT(texts, 100u);
}

// Python's base64 module reads what the encoder writes, with and without
// line breaks, and the decoder reads what Python writes, its 76-column
// lines included.
TEST_F(XmlFileTest, Base64AgreesWithPython) {
  std::vector<std::string> samples;
  uint32_t seed = 12345;
  // 54 bytes fill a 72-character line of this encoder and 57 a 76-character line of Python's, so
  // the lengths around them test the break just before, at and after the end of a line.
  for (size_t length : {0, 1, 2, 3, 4, 5, 53, 54, 55, 56, 57, 58, 108, 200, 1000}) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) {
      // The fixed seed makes the samples the same in every run. The arithmetic wraps at 32 bits,
      // and the byte is taken from the upper half because the low bits of such a generator repeat
      // quickly.
      seed = seed * 1103515245u + 12345u;
      bytes.push_back(char(seed >> 16));
    }
    samples.push_back(bytes);
  }
  const std::string script = std::string(QV_TEST_SOURCE_DIR) + "/data/base64_python.py";
  const std::string hexBytes = Path("bytes.txt");
  const std::string hexTexts = Path("texts.txt");
  {
    std::ofstream bytes(hexBytes), texts(hexTexts);
    for (const std::string& s : samples) {
      bytes << qvtest::HexUtf8(s) << "\n";
      texts << Hex(XmlBase64::Encode(s.data(), s.size(), true)) << "\n";
    }
  }
  int status = 0;
  // The answers are read line by line in sample order. For encode a line holds the text without
  // breaks, a tab, and the text with breaks in hexadecimal, since its line feeds would otherwise
  // split the line.
  std::istringstream encoded(Run("python3 '" + script + "' encode '" + hexBytes + "'", &status));
  ASSERT_EQ(status, 0);
  std::istringstream decoded(Run("python3 '" + script + "' decode '" + hexTexts + "'", &status));
  ASSERT_EQ(status, 0);
  for (const std::string& s : samples) {
    SCOPED_TRACE(s.size());
    std::string line;
    ASSERT_TRUE(std::getline(encoded, line));
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(XmlBase64::Encode(s.data(), s.size()), wxString(line.substr(0, tab)));
    std::string lines;
    // Two digits make one byte; 0A becomes the line feed that the decoder must skip.
    for (size_t i = tab + 1; i + 1 < line.size(); i += 2) lines.push_back(char(std::stoi(line.substr(i, 2), nullptr, 16)));
    std::vector<unsigned char> data;
    EXPECT_EQ(XmlBase64::Decode(wxString::FromUTF8(lines), data), qvx::kXmlOk);
    EXPECT_EQ(Bytes(data), s);

    ASSERT_TRUE(std::getline(decoded, line));
    EXPECT_EQ(line, qvtest::HexUtf8(s));
  }
}

}  // namespace
