#pragma once
// XML element trees: a tolerant parser with error code, line and column, and
// a writer of indented text, under every XML file of the program.

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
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
  // ignored); an empty text is code 11.
  static XmlNode ParseUtf16LE(const void* data, size_t size, const wxString& rootName = wxString(),
                              XmlResults* results = nullptr);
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
  // Appends the elements a text writer wrote; they are written back as they
  // stand (indented for the writer's level, also in an unformatted write)
  // and are not children of this element for lookups. The writer is left
  // empty.
  void AddWritten(XmlTextWriter& writer);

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
// elements that are only saved. Begin opens a child of the open element,
// Attribute adds to the element just begun (before any child), End closes
// the innermost open element.
class XmlTextWriter {
 public:
  explicit XmlTextWriter(int level);
  ~XmlTextWriter();
  XmlTextWriter(const XmlTextWriter&) = delete;
  XmlTextWriter& operator=(const XmlTextWriter&) = delete;

  void Begin(const wxString& name);
  void Attribute(const wxString& name, const wxString& value);
  void End();

 private:
  friend class XmlNode;
  struct Text;
  std::unique_ptr<Text> text_;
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
