#pragma once
// XML element trees: a tolerant parser with error code, line and column, and
// a writer of indented text, under every XML file of the program.

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// Result codes of parsing and writing. The numbers are stable: callers and
// messages refer to them.
enum XmlError : int {
  kXmlOk = 0,
  kXmlElementLeftOpen = 1,        // the tree is still returned
  kXmlNoData = 2,                 // empty file
  kXmlFirstTokenNotStartTag = 3,  // not raised
  kXmlMissingStartTagName = 4,
  kXmlMissingEndTagName = 5,
  kXmlUnmatchedQuote = 6,         // not raised
  kXmlUnmatchedEndTag = 7,
  kXmlUnmatchedClearTagEnd = 8,
  kXmlUnexpectedToken = 9,
  kXmlInvalidTag = 10,            // not raised
  kXmlNoElements = 11,
  kXmlFileNotFound = 12,
  kXmlFirstTagNotFound = 13,
  kXmlUnknownEntity = 14,
  kXmlConversionFailed = 15,
  kXmlCannotOpenForWriting = 16,
  kXmlCannotWrite = 17,
  kXmlBase64Length = 18,          // codes 18-21 belong to Base64 decoding
  kXmlBase64IllegalCharacter = 19,
  kXmlBase64Truncated = 20,
  kXmlBase64BufferTooSmall = 21,
  kXmlFileTooLarge = 22,          // above kXmlMaxFileBytes
  kXmlNestedTooDeep = 23,         // above kXmlMaxDepth
};

// Outside files are bounded: a file is read whole, and the parser recurses
// once per open element.
constexpr size_t kXmlMaxFileBytes = size_t(256) << 20;
constexpr int kXmlMaxDepth = 256;

// Outcome of a parse: the code and, for codes other than 0, where the error
// was noticed. Line and column count from 1 in UTF-16 code units of the text
// as parsed; both are 0 where no position applies.
struct XmlResults {
  XmlError error = kXmlOk;
  int line = 0;
  int column = 0;
};

struct XmlRecord;
class XmlTextWriter;
class XmlElementStream;

// Handle to one element of an XML tree; copies share the element (reference
// counted, one thread at a time). A parent holds its children, so a child
// lives at least as long as its parent. Element and attribute names compare
// without regard to letter case. The empty node (no element) answers every
// lookup with nothing, and adding to it does nothing.
class XmlNode {
 public:
  XmlNode() = default;
  XmlNode(const XmlNode& other);
  XmlNode(XmlNode&& other) noexcept;
  XmlNode& operator=(const XmlNode& other);
  XmlNode& operator=(XmlNode&& other) noexcept;
  ~XmlNode();

  // A new element without parent.
  static XmlNode CreateTopNode(const wxString& name);

  // Parses a file: UTF-16 (little- or big-endian, with or without byte-order
  // mark), UTF-8 with byte-order mark, else 8-bit text (UTF-8 when it is
  // well-formed UTF-8, otherwise Windows-1252). With a root name the element
  // of that name is returned, also when it stands inside a declaration.
  // Returns the empty node on failure; code 1 still returns the tree.
  static XmlNode ParseFile(const wxString& path, const wxString& rootName = wxString(),
                           XmlResults* results = nullptr);
  // The same for the bytes of a file already in memory.
  static XmlNode ParseBytes(const void* data, size_t size, const wxString& rootName = wxString(),
                            XmlResults* results = nullptr);
  // The same for UTF-16LE text without byte-order mark (an odd last byte is
  // ignored); an empty text is code 11. With a stream, the root's first
  // child element of the stream's name is offered to it when its start tag
  // has been read: where the stream reads its content, the element stays in
  // the tree without content (XmlElementStream::HasRead tells).
  static XmlNode ParseUtf16LE(const void* data, size_t size, const wxString& rootName = wxString(),
                              XmlResults* results = nullptr, XmlElementStream* stream = nullptr);
  // Parses a text; an empty text is code 11.
  static XmlNode ParseString(const wxString& text, const wxString& rootName = wxString(),
                             XmlResults* results = nullptr);
  static XmlNode ParseString(const wchar_t* text, size_t length, const wxString& rootName,
                             XmlResults* results);

  // The English text of a code ("Unknown" for any other value).
  static wxString GetErrorText(int code);

  // The element and everything below it as text, indented by one blank per
  // level and one line per element when formatted.
  wxString CreateString(bool formatted = true) const;
  // The text of CreateString as UTF-16LE bytes, handed to `put` in pieces;
  // false when `put` refused one (nothing more is handed then).
  bool WriteUtf16LE(const std::function<bool(const void*, size_t)>& put, bool formatted = true) const;
  // ParseFile for files the program cannot run without: on any code other
  // than 0 it shows "XML Parsing error" with the file, the code's text and
  // the position, and ends the process with exit code 255.
  static XmlNode OpenFileOrExit(const wxString& path, const wxString& rootName);

  // Writes UTF-16LE with byte-order mark and, unless this node is itself a
  // declaration, the line <?xml version="1.0" encoding="utf-16"?>. The file is
  // replaced only when everything was written. Codes 0, 16 or 17.
  XmlError WriteToFile(const wxString& path, bool formatted = true) const;

  bool IsEmpty() const { return record_ == nullptr; }
  // The element name; empty for the nameless document root and the empty node.
  wxString GetName() const;
  bool IsDeclaration() const;
  XmlNode GetParent() const;

  // Appends a child element and returns it.
  XmlNode AddChild(const wxString& name);
  // Appends an attribute; a name may occur more than once.
  void AddAttribute(const wxString& name, const wxString& value);
  // The text of a value in UTF-16 pieces, handed to `put` one after the other.
  using ValueWriter = std::function<void(const std::function<void(const char16_t*, size_t)>& put)>;
  // Appends an attribute whose value `write` gives when the element is
  // written, escaped as any value, without keeping it: for long values that
  // are only saved. A lookup of the value makes and keeps it. `write` must
  // give the same text every time, from what lives until the last write.
  void AddAttribute(const wxString& name, ValueWriter write);
  // Appends elements that `write` writes with a text writer each time the
  // tree is written out, straight into the output (at the level of this
  // element's children, level 0 in an unformatted write); they are no
  // children of this element for lookups. What `write` reads must stay as
  // it is as long as the tree is written. A `write` that returns false
  // makes the writing fail (WriteUtf16LE, WriteToFile).
  void AddWriter(std::function<bool(XmlTextWriter&)> write);

  int GetChildCount() const;
  XmlNode GetChild(int index) const;
  int CountChildNodes(const wxString& name) const;
  // The first child of that name at or after *iterator (0 without iterator);
  // on success *iterator becomes the found index plus 1.
  XmlNode GetChildNode(const wxString& name, int* iterator = nullptr) const;
  // The index-th child of that name, counted from 0.
  XmlNode GetChildNode(const wxString& name, int index) const;

  // The value of the first attribute of that name at or after *iterator (the
  // iterator becomes its index plus 1); null when there is none or it has no
  // value. Pointers stay valid until attributes are added to this element.
  const wxString* GetAttribute(const wxString& name, int* iterator = nullptr) const;
  int GetAttributeCount() const;
  const wxString* GetAttributeName(int index) const;
  const wxString* GetAttributeValue(int index) const;

 private:
  explicit XmlNode(XmlRecord* record);  // takes one reference
  friend struct XmlRecord;
  template <typename Unit>
  friend class XmlParser;
  XmlRecord* record_ = nullptr;
};

// Elements written as text straight away, in the formatted form of the tree's
// writer at the given level, without building them: for long lists of like
// elements that are only saved (XmlNode::AddWriter). Begin opens a child of
// the open element, Attribute adds to the element just begun (before any
// child), End closes the innermost open element. The text goes to `put` in
// UTF-16 code units, in pieces as it grows; Finish closes what is open and
// hands out the rest.
class XmlTextWriter {
 public:
  XmlTextWriter(int level, std::function<void(const char16_t*, size_t)> put);
  ~XmlTextWriter();
  XmlTextWriter(const XmlTextWriter&) = delete;
  XmlTextWriter& operator=(const XmlTextWriter&) = delete;

  void Begin(const wxString& name);
  void Attribute(const wxString& name, const wxString& value);
  void Attribute(const wxString& name, const wchar_t* value, size_t length);
  void End();
  void Finish();

 private:
  struct Text;
  std::unique_ptr<Text> text_;
};

// Reads the content of one element straight from the parser's UTF-16 text
// instead of the parser building it: for long lists of like elements that
// are only read (XmlNode::ParseUtf16LE). A stream reads only the forms it
// knows and declines the rest, which the parser then builds as usual.
class XmlElementStream {
 public:
  virtual ~XmlElementStream() = default;
  // The name of the element it reads, compared as element names are.
  virtual const wxString& GetElementName() const = 0;
  // True when the stream read the element of the last parse.
  bool HasRead() const { return read_; }

 protected:
  // Reads the content behind the element's start tag, text[*at] on, through
  // the element's end tag and sets *at behind it; false (*at untouched, and
  // Forget follows) when the content is not of the form it reads.
  virtual bool Read(const char16_t* text, size_t size, size_t* at) = 0;
  // Forgets everything Read took.
  virtual void Forget() = 0;

 private:
  template <typename Unit>
  friend class XmlParser;
  bool read_ = false;
};

// Plain markup of UTF-16 text, for the element streams: start tags with
// quoted attributes, empty-element tags and end tags with blanks between
// them, names of lower-case letters, digits, "_" and "-", and in values the
// references the parser knows and characters of the BMP. Anything else
// (text, comments, sections, other names, pairs beyond the BMP) makes it
// fail, and the stream declines.
class XmlMarkupReader {
 public:
  XmlMarkupReader(const char16_t* text, size_t size, size_t at);

  // The next markup is a start tag of that name: it is read, its attributes
  // can be asked for, *empty tells an empty-element tag. False (nothing
  // read) for other markup; an ill-formed tag also fails the reader.
  bool StartTag(std::u16string_view name, bool* empty);
  // The next markup is the end tag of that name: it is read.
  bool EndTag(std::u16string_view name);
  // The next markup is an end tag (of any name); nothing is read.
  bool AtEndTag();
  // The value of an attribute of the last start tag, decoded; null when the
  // tag has none of that name.
  const std::wstring* GetAttribute(std::u16string_view name);
  // The value's code units as they stand, where the attribute is there and
  // its value holds no reference; else false.
  bool GetAttributeUnits(std::u16string_view name, std::u16string_view* units) const;
  // The number of "<" between the reader's place and the next "</".
  size_t CountTagsBeforeEndTag() const;

  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }
  size_t Position() const { return at_; }

 private:
  struct Attribute {
    std::u16string_view name;
    std::u16string_view units;  // between the quotes
    bool references = false;    // the units hold references
    bool decoded = false;       // `value` holds the decoded value
    std::wstring value;
  };
  void SkipBlanks();
  bool Decode(Attribute* attribute);

  const char16_t* text_;
  size_t size_;
  size_t at_;
  bool failed_ = false;
  std::vector<Attribute> attributes_;
  size_t attributeCount_ = 0;
};

// Base64 of RFC 4648 (alphabet A-Z a-z 0-9 + /, "=" as fill) for binary data
// in XML texts. The decoder passes over spaces, TABs, line feeds and carriage
// returns. Its codes:
//   kXmlOk                      the text was whole;
//   kXmlBase64Length            (warning) the fill of the last group is
//                               missing: its bytes are decoded all the same;
//   kXmlBase64Truncated         (warning) the text ends one character into a
//                               group: that character carries no whole byte
//                               and is dropped, the bytes before it are decoded;
//   kXmlBase64IllegalCharacter  a character outside the alphabet, a "=" where
//                               no fill may stand, or data after the fill:
//                               nothing is decoded;
//   kXmlBase64BufferTooSmall    the caller's buffer is smaller than the data:
//                               nothing is written.
class XmlBase64 {
 public:
  // With line breaks a line feed follows every 72nd character.
  static wxString Encode(const void* data, size_t size, bool lineBreaks = false);

  // The number of bytes Decode gives for the text (0 when it holds an
  // illegal character).
  static size_t GetDecodeSize(const wxString& text);
  // Decodes into `data`, which holds *size bytes; *size receives the number
  // of bytes decoded, or for kXmlBase64BufferTooSmall the number needed.
  static XmlError Decode(const wxString& text, void* data, size_t* size);
  // Decodes into `data`, sized to fit.
  static XmlError Decode(const wxString& text, std::vector<unsigned char>& data);
};

}  // namespace qvx
