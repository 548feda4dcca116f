#include "qvx/files/qvxxmlparser.h"

#include <wx/file.h>
#include <wx/log.h>

#include "platform/files.h"
#include "platform/memory.h"
#include "qv/text/unicode.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/text/qvxmessage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace qvx {

// ---------------------------------------------------------------------------
// Element record

namespace {

// An element or attribute name, shared by the siblings that carry it: a list
// of like elements (parameters, properties) holds each name once. Counted
// without atomics, as the tree it belongs to is used by one thread at a time.
class XmlName {
 public:
  XmlName() = default;
  XmlName(const XmlName& other) : shared_(other.shared_) {
    if (shared_) ++shared_->references;
  }
  XmlName& operator=(const XmlName& other) {
    if (other.shared_) ++other.shared_->references;
    Drop();
    shared_ = other.shared_;
    return *this;
  }
  ~XmlName() { Drop(); }
  const wxString& Get() const { return shared_ ? shared_->text : Empty(); }
  // A name of its own, to be filled.
  wxString& Fresh() {
    Drop();
    shared_ = new Shared;
    return shared_->text;
  }
  void Set(const wxString& text, const XmlName* sibling) {
    if (sibling && sibling->Get() == text) {
      *this = *sibling;
    } else {
      Fresh() = text;
    }
  }

 private:
  struct Shared {
    wxString text;
    int references = 1;
  };
  void Drop() {
    if (shared_ && --shared_->references == 0) delete shared_;
    shared_ = nullptr;
  }
  static const wxString& Empty() {
    static const wxString empty;
    return empty;
  }
  Shared* shared_ = nullptr;
};

// Name and value; a value equal to that of the same attribute of the like
// element before (the same child of the previous sibling of an ancestor) is
// shared with it: lists of parameters repeat keys, types and many values.
struct XmlAttribute {
  XmlName name;
  XmlName value;
  bool hasValue = false;
  // A value given when written (XmlNode::AddAttribute with a writer) and
  // not made yet.
  std::shared_ptr<const XmlNode::ValueWriter> write;

  const wxString& Value();
};

// A text of the tree as UTF-16 code units; large ones go to large pages.
using Utf16Text = std::basic_string<char16_t, std::char_traits<char16_t>, qv::platform::LargeAllocator<char16_t>>;

// Texts and verbatim sections are only written back, never handed out, so
// they are kept as UTF-16, the form of the files: half the memory of a wide
// text, and copied as they stand from a UTF-16 source.
struct XmlSection {
  Utf16Text value;  // a text, or a verbatim section between its opening and closing texts
  int tag = -1;     // -1 for a text, kWriterTag for elements a writer writes, else the row of kClearTags
  std::function<bool(XmlTextWriter&)> write;  // kWriterTag only
};

// Elements an XmlTextWriter writes each time the tree is written out.
constexpr int kWriterTag = -2;

enum class EntryKind : unsigned char { kChild, kSection };

struct OrderEntry {
  EntryKind kind;
  int index;
};

// Verbatim sections: opening text (matched without regard to case) and the
// closing text (matched exactly).
struct ClearTag {
  std::wstring_view open;
  std::wstring_view close;
};
constexpr ClearTag kClearTags[] = {
    {L"<![CDATA[", L"]]>"}, {L"<PRE>", L"</PRE>"}, {L"<Script>", L"</Script>"},
    {L"<!--", L"-->"},      {L"<!DOCTYPE", L">"},
};
constexpr int kClearTagCount = int(sizeof(kClearTags) / sizeof(kClearTags[0]));

}  // namespace

struct XmlRecord {
  XmlName name;
  bool hasName = false;  // false for the nameless document root
  bool declaration = false;
  XmlRecord* parent = nullptr;  // not owning
  int references = 0;
  std::vector<XmlNode> children;
  std::vector<XmlSection> sections;
  std::vector<XmlAttribute> attributes;
  // The order of children and sections, kept only while there are sections:
  // an element of children alone (most of them) is written in child order.
  std::vector<OrderEntry> order;

  XmlNode AppendChild(XmlRecord* child) {
    child->parent = this;
    if (!sections.empty()) order.push_back({EntryKind::kChild, int(children.size())});
    children.push_back(XmlNode(child));
    return children.back();
  }
  void AppendText(Utf16Text text) { AppendSection(std::move(text), -1); }
  void AppendClear(Utf16Text value, int tag) { AppendSection(std::move(value), tag); }
  void AppendSection(Utf16Text value, int tag) {
    if (sections.empty()) {
      order.clear();
      for (size_t i = 0; i < children.size(); ++i) order.push_back({EntryKind::kChild, int(i)});
    }
    order.push_back({EntryKind::kSection, int(sections.size())});
    sections.push_back({std::move(value), tag, nullptr});
  }
  // The name of the last child, which a new child of the same name shares.
  const XmlName* LastChildName() const { return children.empty() ? nullptr : &children.back().record_->name; }
  // The index-th attribute name of the previous sibling, which the same
  // attribute of this element shares.
  const XmlName* SiblingAttributeName(size_t index) const {
    if (!parent || parent->children.size() < 2 || parent->children.back().record_ != this) return nullptr;
    const XmlRecord* previous = parent->children[parent->children.size() - 2].record_;
    return index < previous->attributes.size() ? &previous->attributes[index].name : nullptr;
  }
  // The element at the same place below the previous sibling of the
  // ancestor `up` levels above (up 0: the previous sibling itself), while
  // this element is the last child on its way up; null where there is none.
  const XmlRecord* LikeElementBefore(int up) const {
    size_t path[4];
    const XmlRecord* r = this;
    for (int level = 0; level <= up; ++level) {
      const XmlRecord* p = r->parent;
      if (!p || p->children.empty() || p->children.back().record_ != r) return nullptr;
      path[level] = p->children.size() - 1;
      r = p;
    }
    if (path[up] == 0) return nullptr;
    const XmlRecord* like = r->children[path[up] - 1].record_;
    for (int level = up - 1; level >= 0; --level) {
      if (like->children.size() <= path[level]) return nullptr;
      like = like->children[path[level]].record_;
    }
    return like;
  }
  bool IsEmptyElement() const { return children.empty() && sections.empty(); }
  // The element holds one text and nothing else.
  bool HoldsOnlyText() const { return children.empty() && sections.size() == 1 && sections[0].tag == -1; }

  static const XmlRecord* Of(const XmlNode& node) { return node.record_; }
  static void AddReference(XmlRecord* r) {
    if (r) ++r->references;
  }
  // Frees records whose count reaches zero without recursion, so that deep
  // trees cannot exhaust the stack.
  static void Release(XmlRecord* r) {
    if (!r || --r->references > 0) return;
    std::vector<XmlRecord*> dead{r};
    while (!dead.empty()) {
      XmlRecord* d = dead.back();
      dead.pop_back();
      for (XmlNode& child : d->children) {
        XmlRecord* c = std::exchange(child.record_, nullptr);
        c->parent = nullptr;
        if (--c->references == 0) dead.push_back(c);
      }
      delete d;
    }
  }
};

namespace {

constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c + (L'a' - L'A')) : c; }

template <typename Unit>
bool StartsWithNoCase(const Unit* s, size_t n, std::wstring_view prefix) {
  if (n < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(wchar_t(s[i])) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

// The first unit c in p[0, n), or null.
const wchar_t* Find(const wchar_t* p, size_t n, wchar_t c) { return std::wmemchr(p, c, n); }

const char16_t* Find(const char16_t* p, size_t n, char16_t c) {
  // Four units per 64-bit word: a lane of x ^ pattern is zero where c stands.
  constexpr uint64_t kOnes = 0x0001000100010001u, kHighs = 0x8000800080008000u;
  const uint64_t pattern = kOnes * c;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    const uint64_t x = word ^ pattern;
    if (((x - kOnes) & ~x & kHighs) != 0) break;
  }
  for (; i < n; ++i) {
    if (p[i] == c) return p + i;
  }
  return nullptr;
}

// The first unit that is a or b in p[0, n), or null.
const wchar_t* FindEither(const wchar_t* p, size_t n, wchar_t a, wchar_t b) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == a || p[i] == b) return p + i;
  }
  return nullptr;
}

// UTF-16 and UTF-8 source: a 64-bit word at a time, four or eight units;
// a lane of x ^ pattern is zero where a or b stands.
template <typename Unit>
const Unit* FindEither(const Unit* p, size_t n, Unit a, Unit b) {
  static_assert(sizeof(Unit) <= 2, "wide units are searched one by one");
  using Lane = std::make_unsigned_t<Unit>;
  constexpr uint64_t kOnes = ~uint64_t(0) / Lane(~Lane(0));
  constexpr uint64_t kHighs = kOnes << (8 * sizeof(Unit) - 1);
  constexpr size_t kLanes = sizeof(uint64_t) / sizeof(Unit);
  const uint64_t pa = kOnes * Lane(a), pb = kOnes * Lane(b);
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    const uint64_t x = word ^ pa, y = word ^ pb;
    if ((((x - kOnes) & ~x) | ((y - kOnes) & ~y)) & kHighs) break;
  }
  for (; i < n; ++i) {
    if (p[i] == a || p[i] == b) return p + i;
  }
  return nullptr;
}

const char* Find(const char* p, size_t n, char c) { return static_cast<const char*>(std::memchr(p, c, n)); }

bool IsSurrogateUnit(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// The number of leading bytes of p[0, n) below 0x80, eight at a time.
size_t AsciiPrefix(const char* p, size_t n) {
  constexpr uint64_t kHighs = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if (word & kHighs) break;
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

// Decodes UTF-8 into `out`, which has room for n units (no sequence is
// shorter than the units it makes): code points as they are for wide
// characters, as surrogate pairs beyond the BMP for UTF-16. The number of
// units written, or size_t(-1) at an ill-formed sequence.
template <typename Out>
size_t DecodeUtf8Into(const char* p, size_t n, Out* out) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  size_t i = 0, k = 0;
  while (i < n) {
    const size_t ascii = i + AsciiPrefix(p + i, n - i);
    for (; i < ascii; ++i) out[k++] = Out(b[i]);
    if (i == n) break;
    char32_t c;
    const size_t length = qv::DecodeUtf8(b + i, n - i, &c);
    if (length == 0) return size_t(-1);
    i += length;
    if (sizeof(Out) == 2 && c >= 0x10000) {
      c -= 0x10000;
      out[k++] = Out(0xD800 + (c >> 10));
      out[k++] = Out(0xDC00 + (c & 0x3FF));
    } else {
      out[k++] = Out(c);
    }
  }
  return k;
}

// Appends source units as wide characters. UTF-16 source joins surrogate
// pairs and turns an unpaired surrogate into U+FFFD, as the whole-text
// conversion does; it goes through a small block so that a large text is
// written once into its reserved string.
template <typename String>
void AppendUnits(String* out, const wchar_t* p, size_t n) {
  out->append(p, n);
}

template <typename String>
void AppendUnits(String* out, const char16_t* p, size_t n) {
  wchar_t block[1024];
  if (n > sizeof block / sizeof block[0]) out->reserve(out->length() + n);
  while (n > 0) {
    size_t take = std::min(n, sizeof block / sizeof block[0]);
    // A pair is never split between blocks.
    if (take < n && p[take - 1] >= 0xD800 && p[take - 1] <= 0xDBFF) --take;
    const size_t made = qv::FromUtf16LE(p, 2 * take, block);
    out->append(block, made);
    p += take;
    n -= take;
  }
}

const wxString& XmlAttribute::Value() {
  if (write) {
    wxString& text = value.Fresh();
    (*write)([&text](const char16_t* p, size_t n) { AppendUnits(&text, p, n); });
    write.reset();
  }
  return value.Get();
}

// The same into a UTF-16 text: wide characters beyond the BMP become pairs,
// values that are no characters U+FFFD; UTF-16 source is copied, in one pass
// that also notices surrogates, which are then checked for pairing.
void PutChar(Utf16Text* out, uint32_t c) {
  if (c > 0x10FFFF || IsSurrogateUnit(c)) c = 0xFFFD;
  if (c >= 0x10000) {
    c -= 0x10000;
    out->push_back(char16_t(0xD800 + (c >> 10)));
    out->push_back(char16_t(0xDC00 + (c & 0x3FF)));
  } else {
    out->push_back(char16_t(c));
  }
}

template <typename String>
void PutChar(String* out, uint32_t c) {
  out->append(size_t(1), wchar_t(c));
}

void AppendUnits(Utf16Text* out, const wchar_t* p, size_t n) {
  out->reserve(out->size() + n);
  for (size_t i = 0; i < n; ++i) PutChar(out, uint32_t(p[i]));
}

void AppendUnits(Utf16Text* out, const char16_t* p, size_t n) {
  const size_t at = out->size();
  out->resize(at + n);
  char16_t* d = out->data() + at;
  unsigned surrogates = 0;
  for (size_t i = 0; i < n; ++i) {
    d[i] = p[i];
    surrogates |= (p[i] & 0xF800) == 0xD800;
  }
  if (!surrogates) return;
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = d[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && d[i + 1] >= 0xDC00 && d[i + 1] <= 0xDFFF) {
      ++i;
    } else if (IsSurrogateUnit(u)) {
      d[i] = 0xFFFD;
    }
  }
}

// UTF-8 source, checked as it is decoded: false at an ill-formed sequence
// (the text is then read as another encoding; what was appended is of no use).
bool AppendUnits(Utf16Text* out, const char* p, size_t n) {
  const size_t at = out->size();
  out->resize(at + n);
  const size_t made = DecodeUtf8Into(p, n, out->data() + at);
  if (made == size_t(-1)) return false;
  out->resize(at + made);
  return true;
}

template <typename String>
bool AppendUnits(String* out, const char* p, size_t n) {
  wchar_t block[512];
  while (n > 0) {
    size_t take = std::min(n, sizeof block / sizeof block[0]);
    // A sequence is never split between blocks: the last one of a block
    // goes to the next.
    if (take < n) {
      size_t lead = take - 1;
      while (lead + 4 > take && (static_cast<unsigned char>(p[lead]) & 0xC0) == 0x80) --lead;
      if (static_cast<unsigned char>(p[lead]) >= 0xC0) take = lead;
    }
    const size_t made = DecodeUtf8Into(p, take, block);
    if (made == size_t(-1)) return false;
    out->append(block, made);
    p += take;
    n -= take;
  }
  return true;
}

// Equal without regard to case, character by character as towlower maps
// them; ASCII, the names of the program's files, without a library call.
bool SameName(const wxString& a, const wxString& b) {
  const size_t n = a.length();
  if (b.length() != n) return false;
  const wchar_t* p = a.wc_str();
  const wchar_t* q = b.wc_str();
  for (size_t i = 0; i < n; ++i) {
    const wchar_t c = p[i], d = q[i];
    if (c == d) continue;
    if (c < 0x80 && d < 0x80) {
      if (AsciiLower(c) != AsciiLower(d)) return false;
    } else if (std::towlower(wint_t(c)) != std::towlower(wint_t(d))) {
      return false;
    }
  }
  return true;
}

bool NameMatches(const XmlRecord* r, const wxString& name) { return r->hasName && SameName(r->name.Get(), name); }

// The name as source units are, exactly; UTF-16 surrogates never match (the
// name is decoded fresh then).
template <typename Unit>
bool SameUnits(const wxString& name, const Unit* p, size_t n) {
  if (name.length() != n) return false;
  const wchar_t* q = name.wc_str();
  for (size_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<Unit, char16_t>) {
      if (IsSurrogateUnit(p[i])) return false;
    } else if constexpr (std::is_same_v<Unit, char>) {
      if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    }
    if (wchar_t(p[i]) != q[i]) return false;
  }
  return true;
}

// UTF-16 without byte-order mark: markup is mostly ASCII, so one byte of
// most code units is zero, while 8-bit text holds no zero bytes at all.
// Returns 1 for little-endian, 2 for big-endian, 0 for 8-bit text.
int DetectBomlessUtf16(const unsigned char* p, size_t n) {
  const size_t pairs = std::min<size_t>(n, 4096) / 2;
  size_t little = 0, big = 0;
  for (size_t i = 0; i < pairs; ++i) {
    const unsigned char a = p[2 * i], b = p[2 * i + 1];
    if (a != 0 && b == 0) ++little;
    if (a == 0 && b != 0) ++big;
  }
  if (pairs == 0) return 0;
  if (little > big && little * 4 >= pairs) return 1;
  if (big > little && big * 4 >= pairs) return 2;
  return 0;
}

enum class Encoding { kUtf16LE, kUtf16BE, kUtf8, kEightBit };

// The encoding of a file from its first bytes, and the length of its
// byte-order mark.
Encoding DetectEncoding(const unsigned char* p, size_t n, size_t* bomLength) {
  *bomLength = 0;
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    *bomLength = 2;
    return Encoding::kUtf16LE;
  }
  if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
    *bomLength = 2;
    return Encoding::kUtf16BE;
  }
  if (n >= 3 && std::memcmp(p, qv::kUtf8Bom, 3) == 0) {
    *bomLength = 3;
    return Encoding::kUtf8;
  }
  switch (DetectBomlessUtf16(p, n)) {
    case 1: return Encoding::kUtf16LE;
    case 2: return Encoding::kUtf16BE;
    default: return Encoding::kEightBit;
  }
}

// Decodes a whole text after its byte-order mark.
std::wstring DecodeText(Encoding encoding, const unsigned char* p, size_t n) {
  const std::string_view bytes(reinterpret_cast<const char*>(p), n);
  switch (encoding) {
    case Encoding::kUtf16LE: return qv::FromUtf16LE(p, n);
    case Encoding::kUtf16BE: return qv::FromUtf16BE(p, n);
    case Encoding::kUtf8: return qv::FromUtf8(bytes);
    case Encoding::kEightBit: break;
  }
  return qv::IsValidUtf8(bytes) ? qv::FromUtf8(bytes) : qv::FromWindows1252(bytes);
}

template <typename Unit>
void CountPosition(const Unit* s, size_t end, int* line, int* column) {
  int l = 1, c = 1;
  for (size_t i = 0; i < end; ++i) {
    if (s[i] == L'\n') {
      ++l;
      c = 1;
    } else {
      c += (static_cast<uint32_t>(s[i]) > 0xFFFF) ? 2 : 1;  // a surrogate pair in UTF-16
    }
  }
  *line = l;
  *column = c;
}

// UTF-8 source (well-formed: the position is counted only then): a
// character per lead byte, two units for a four-byte sequence.
void CountPosition(const char* s, size_t end, int* line, int* column) {
  int l = 1, c = 1;
  for (size_t i = 0; i < end; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == '\n') {
      ++l;
      c = 1;
    } else if ((b & 0xC0) != 0x80) {
      c += b >= 0xF0 ? 2 : 1;
    }
  }
  *line = l;
  *column = c;
}

// The character of the reference whose "&" stands before p[*i], the text
// ending before p[end]: one of the five named ones (in any case) or a
// numeric one; *i moves behind its ";". False for any other text, and for
// NUL, surrogates and values beyond U+10FFFF, which are no characters of a
// text.
template <typename Unit>
bool ReadReference(const Unit* p, size_t end, size_t* i, uint32_t* character) {
  size_t at = *i;
  if (at < end && p[at] == Unit('#')) {
    ++at;
    const bool hex = at < end && (p[at] == Unit('x') || p[at] == Unit('X'));
    if (hex) ++at;
    const size_t digits = at;
    uint32_t value = 0;
    for (; at < end; ++at) {
      const wchar_t d = AsciiLower(wchar_t(p[at]));
      uint32_t v;
      if (d >= L'0' && d <= L'9') {
        v = uint32_t(d - L'0');
      } else if (hex && d >= L'a' && d <= L'f') {
        v = uint32_t(d - L'a' + 10);
      } else {
        break;
      }
      value = value * (hex ? 16 : 10) + v;
      if (value > 0x10FFFF) break;
    }
    if (at == digits || at >= end || p[at] != Unit(';') || value == 0 || value > 0x10FFFF ||
        IsSurrogateUnit(value)) {
      return false;
    }
    *character = value;
    *i = at + 1;
    return true;
  }
  static constexpr struct {
    std::wstring_view name;
    wchar_t character;
  } kNamed[] = {{L"amp;", L'&'}, {L"lt;", L'<'}, {L"gt;", L'>'}, {L"quot;", L'"'}, {L"apos;", L'\''}};
  for (const auto& e : kNamed) {
    if (StartsWithNoCase(p + at, end - at, e.name)) {
      *character = uint32_t(e.character);
      *i = at + e.name.size();
      return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Parser

template <typename Unit>
class XmlParser {
 public:
  XmlParser(const Unit* s, size_t n) : s_(s), n_(n) {}

  XmlNode Run(const wxString& rootName, XmlResults* results);
  // UTF-8 source: an ill-formed sequence was met, the result is of no use.
  bool IllFormed() const { return illFormed_; }
  // UTF-16 source: the stream is offered the first element of its name
  // that is the first such child of an element named rootName.
  void SetStream(XmlElementStream* stream, const wxString& rootName) {
    if (!rootName.empty()) {
      stream_ = stream;
      rootName_ = &rootName;
    }
  }
  // The stream read an element other than the returned root's first child
  // of that name: the text is to be parsed again without it.
  bool StreamedElsewhere() const { return streamedElsewhere_; }
  // Makes the stream forget what it read.
  static void Withdraw(XmlElementStream* stream) {
    stream->read_ = false;
    stream->Forget();
  }
  static void ClearRead(XmlElementStream* stream) { stream->read_ = false; }

 private:
  enum class Tok { kEnd, kClear, kQuoted, kShortClose, kEndTagStart, kDeclStart, kTagStart, kEquals, kClose, kText };
  struct Token {
    Tok kind = Tok::kEnd;
    size_t start = 0;
    size_t end = 0;
  };
  // How the content of an element ended.
  enum class Outcome { kEnd, kClosed, kPassUp, kFatal };

  Token Next();
  int MatchClear(size_t at) const;
  Outcome Content(XmlRecord* element, int depth);
  Outcome Tag(XmlRecord* element, int depth);
  Outcome EndTagFrom(XmlRecord* element);
  bool AddText(XmlRecord* element, size_t start, size_t end, bool entities);
  bool AddAttribute(XmlRecord* element, size_t nameStart, size_t nameEnd, bool dropQuestionMark);
  // Decodes the references in s_[start, end); without `entities` the range
  // is known to hold no "&".
  template <typename String>
  bool Decode(size_t start, size_t end, String* out, bool entities = true);
  bool EndTagMatches(const XmlRecord* element);
  // Appends source units as decoded text, noting an ill-formed UTF-8 source.
  template <typename String>
  void Put(String* out, const Unit* p, size_t n) {
    if constexpr (std::is_same_v<Unit, char>) {
      if (!illFormed_ && !AppendUnits(out, p, n)) {
        illFormed_ = true;
        Fatal(kXmlConversionFailed, size_t(p - s_));
      }
    } else {
      AppendUnits(out, p, n);
    }
  }
  // Sets a name from source units, sharing the sibling's when it is the same.
  // The decoded value_ as the last attribute's value, shared with the same
  // attribute of a like element before when the two are equal.
  void SetValue(const XmlRecord* element, XmlAttribute* a) {
    const size_t index = element->attributes.size() - 1;
    for (int up : {2, 0}) {
      const XmlRecord* like = element->LikeElementBefore(up);
      if (!like || like->attributes.size() <= index) continue;
      const XmlAttribute& before = like->attributes[index];
      if (before.hasValue && before.value.Get() == value_) {
        a->value = before.value;
        return;
      }
    }
    a->value.Fresh().assign(value_.wc_str(), value_.length());
  }
  void SetName(XmlName* name, const Unit* p, size_t n, const XmlName* sibling) {
    if (sibling && SameUnits(sibling->Get(), p, n)) {
      *name = *sibling;
    } else {
      Put(&name->Fresh(), p, n);
    }
  }
  // Where `needle` first stands at or after `from`, counted from `from`;
  // size_t(-1) when it does not.
  size_t Search(size_t from, std::wstring_view needle) const {
    for (size_t at = from; at + needle.size() <= n_;) {
      const Unit* first = Find(s_ + at, n_ - at, Unit(needle[0]));
      if (!first) break;
      at = size_t(first - s_);
      if (at + needle.size() > n_) break;
      size_t i = 1;
      while (i < needle.size() && wchar_t(s_[at + i]) == needle[i]) ++i;
      if (i == needle.size()) return at - from;
      ++at;
    }
    return size_t(-1);
  }
  // Hands the content of an element whose start tag was just read to the
  // stream, where it is the one the stream reads; true when the stream read
  // it through its end tag. A stream is offered one element at most.
  bool Offer(XmlRecord* element) {
    if constexpr (std::is_same_v<Unit, char16_t>) {
      const XmlRecord* parent = element->parent;
      if (element->declaration || !parent || !NameMatches(element, stream_->GetElementName()) ||
          !NameMatches(parent, *rootName_)) {
        return false;
      }
      for (size_t i = 0; i + 1 < parent->children.size(); ++i) {
        if (NameMatches(parent->children[i].record_, stream_->GetElementName())) return false;
      }
      XmlElementStream* stream = std::exchange(stream_, nullptr);
      size_t at = pos_;
      if (stream->Read(s_, n_, &at)) {
        pos_ = at;
        stream->read_ = true;
        streamed_ = element;
        return true;
      }
      stream->Forget();
    }
    return false;
  }
  void Fatal(XmlError code, size_t at) {
    error_ = code;
    errorAt_ = at;
  }
  void LeftOpen(size_t at) {
    if (error_ == kXmlOk) {
      error_ = kXmlElementLeftOpen;
      errorAt_ = at;
    }
  }

  const Unit* s_;
  size_t n_;
  size_t pos_ = 0;
  XmlError error_ = kXmlOk;
  size_t errorAt_ = 0;
  bool illFormed_ = false;
  size_t endTagStart_ = 0;  // text of the end tag being passed up
  size_t endTagEnd_ = 0;
  wxString value_;  // the attribute value being read
  XmlElementStream* stream_ = nullptr;  // until it was offered an element
  const wxString* rootName_ = nullptr;
  const XmlRecord* streamed_ = nullptr;  // the element the stream read
  bool streamedElsewhere_ = false;
};

template <typename Unit>
int XmlParser<Unit>::MatchClear(size_t at) const {
  for (int i = 0; i < kClearTagCount; ++i) {
    if (StartsWithNoCase(s_ + at, n_ - at, kClearTags[i].open)) return i;
  }
  return -1;
}

template <typename Unit>
typename XmlParser<Unit>::Token XmlParser<Unit>::Next() {
  while (pos_ < n_ && IsBlank(s_[pos_])) ++pos_;
  Token t;
  t.start = pos_;
  if (pos_ >= n_) {
    t.end = pos_;
    return t;
  }
  const wchar_t c = wchar_t(s_[pos_]);
  auto take = [&](Tok kind, size_t length) {
    t.kind = kind;
    pos_ += length;
    t.end = pos_;
    return t;
  };
  if (c == L'<') {
    const int clear = MatchClear(pos_);
    if (clear >= 0) return take(Tok::kClear, kClearTags[clear].open.size());
    if (pos_ + 1 < n_ && s_[pos_ + 1] == L'/') return take(Tok::kEndTagStart, 2);
    if (pos_ + 1 < n_ && s_[pos_ + 1] == L'?') return take(Tok::kDeclStart, 2);
    return take(Tok::kTagStart, 1);
  }
  if (c == L'"' || c == L'\'') {
    size_t j = pos_ + 1;
    while (j < n_ && s_[j] != c && s_[j] != L'<') ++j;
    if (j < n_ && s_[j] == c) return take(Tok::kQuoted, j + 1 - pos_);
    // No closing quote before the next tag: the quote starts a text token.
  } else if (c == L'/' && pos_ + 1 < n_ && s_[pos_ + 1] == L'>') {
    return take(Tok::kShortClose, 2);
  } else if (c == L'=') {
    return take(Tok::kEquals, 1);
  } else if (c == L'>') {
    return take(Tok::kClose, 1);
  }
  size_t j = pos_;
  while (j < n_) {
    const wchar_t d = wchar_t(s_[j]);
    if (IsBlank(d) || d == L'<' || d == L'>' || d == L'=') break;
    if (d == L'/' && j + 1 < n_ && s_[j + 1] == L'>') break;
    ++j;
  }
  t.kind = Tok::kText;
  t.end = j;
  pos_ = j;
  if (pos_ < n_ && IsBlank(s_[pos_])) ++pos_;
  return t;
}

template <typename Unit>
template <typename String>
bool XmlParser<Unit>::Decode(size_t start, size_t end, String* out, bool entities) {
  const Unit* amp = entities ? Find(s_ + start, end - start, Unit('&')) : nullptr;
  if (!amp) {
    out->clear();
    Put(out, s_ + start, end - start);
    return !illFormed_;
  }
  out->clear();
  out->reserve(end - start);
  size_t i = start;
  while (i < end) {
    amp = Find(s_ + i, end - i, Unit('&'));
    const size_t stop = amp ? size_t(amp - s_) : end;
    Put(out, s_ + i, stop - i);
    if (illFormed_) return false;
    if (!amp) break;
    i = stop + 1;
    uint32_t character = 0;
    if (!ReadReference(s_, end, &i, &character)) {
      Fatal(kXmlUnknownEntity, pos_);
      return false;
    }
    PutChar(out, character);
  }
  return true;
}

template <typename Unit>
bool XmlParser<Unit>::AddText(XmlRecord* element, size_t start, size_t end, bool entities) {
  while (end > start && IsBlank(wchar_t(s_[end - 1]))) --end;
  if (end == start) return true;
  Utf16Text text;
  if (!Decode(start, end, &text, entities)) return false;
  element->AppendText(std::move(text));
  return true;
}

template <typename Unit>
bool XmlParser<Unit>::AddAttribute(XmlRecord* element, size_t nameStart, size_t nameEnd, bool dropQuestionMark) {
  if (dropQuestionMark && nameEnd > nameStart && s_[nameEnd - 1] == L'?') --nameEnd;
  if (nameEnd == nameStart) return false;
  const XmlName* sibling = element->SiblingAttributeName(element->attributes.size());
  XmlAttribute& a = element->attributes.emplace_back();
  SetName(&a.name, s_ + nameStart, nameEnd - nameStart, sibling);
  return true;
}

// The element's name, without regard to case, is a prefix of the end tag's
// text, and the text ends there or goes on with "/".
template <typename Unit>
bool XmlParser<Unit>::EndTagMatches(const XmlRecord* element) {
  if (!element->hasName) return false;
  const wchar_t* name = element->name.Get().wc_str();
  const size_t nameLength = element->name.Get().length();
  std::wstring decoded;  // UTF-16 and UTF-8 source: the end tag's text as characters
  const wchar_t* tag;
  size_t length;
  if constexpr (std::is_same_v<Unit, wchar_t>) {
    tag = s_ + endTagStart_;
    length = endTagEnd_ - endTagStart_;
  } else {
    Put(&decoded, s_ + endTagStart_, endTagEnd_ - endTagStart_);
    if (illFormed_) return false;
    tag = decoded.data();
    length = decoded.size();
  }
  if (nameLength == 0 || nameLength > length) return false;
  for (size_t i = 0; i < nameLength; ++i) {
    if (std::towlower(wint_t(name[i])) != std::towlower(wint_t(tag[i]))) return false;
  }
  return nameLength == length || tag[nameLength] == L'/';
}

// An end tag that does not close `element`: recorded as code 1 (a declaration
// has no end tag, so it passes one on silently) and handed to the parent; at
// the document root nothing can match any more.
template <typename Unit>
typename XmlParser<Unit>::Outcome XmlParser<Unit>::EndTagFrom(XmlRecord* element) {
  if (EndTagMatches(element)) return Outcome::kClosed;
  if (!element->hasName) {
    Fatal(kXmlUnmatchedEndTag, pos_);
    return Outcome::kFatal;
  }
  if (!element->declaration) LeftOpen(pos_);
  return Outcome::kPassUp;
}

template <typename Unit>
typename XmlParser<Unit>::Outcome XmlParser<Unit>::Content(XmlRecord* element, int depth) {
  constexpr size_t kNone = size_t(-1);
  size_t textStart = kNone;
  bool textEntities = false;  // the text holds a "&"
  for (;;) {
    if (illFormed_) return Outcome::kFatal;
    if (textStart == kNone) {
      while (pos_ < n_ && IsBlank(wchar_t(s_[pos_]))) ++pos_;
    }
    if (pos_ >= n_) {
      if (textStart != kNone && !AddText(element, textStart, n_, textEntities)) return Outcome::kFatal;
      if (element->parent && !element->declaration) LeftOpen(pos_);
      return Outcome::kEnd;
    }
    if (s_[pos_] != L'<') {
      // Every token up to the next "<" belongs to the text.
      if (textStart == kNone) {
        textStart = pos_;
        textEntities = false;
      }
      // One pass finds the end of the text and whether it holds references.
      const Unit* lt = FindEither(s_ + pos_, n_ - pos_, Unit('<'), Unit('&'));
      if (lt && *lt == Unit('&')) {
        textEntities = true;
        lt = Find(lt, n_ - size_t(lt - s_), Unit('<'));
      }
      pos_ = lt ? size_t(lt - s_) : n_;
      continue;
    }
    if (textStart != kNone) {
      if (!AddText(element, textStart, pos_, textEntities)) return Outcome::kFatal;
      textStart = kNone;
    }
    const int clear = MatchClear(pos_);
    if (clear >= 0) {
      const size_t valueStart = pos_ + kClearTags[clear].open.size();
      const size_t close = Search(valueStart, kClearTags[clear].close);
      if (close == kNone) {
        pos_ = n_;
        Fatal(kXmlUnmatchedClearTagEnd, pos_);
        return Outcome::kFatal;
      }
      Utf16Text value;
      Put(&value, s_ + valueStart, close);
      if (illFormed_) return Outcome::kFatal;
      element->AppendClear(std::move(value), clear);
      pos_ = valueStart + close + kClearTags[clear].close.size();
      continue;
    }
    const Token open = Next();
    if (open.kind == Tok::kEndTagStart) {
      const Token name = Next();
      const Token close = name.kind == Tok::kText ? Next() : Token();
      if (name.kind != Tok::kText || close.kind != Tok::kClose) {
        Fatal(kXmlMissingEndTagName, pos_);
        return Outcome::kFatal;
      }
      endTagStart_ = name.start;
      endTagEnd_ = name.end;
      return EndTagFrom(element);
    }
    // "<" or "<?": a child element.
    const bool declaration = open.kind == Tok::kDeclStart;
    const Token name = Next();
    if (name.kind != Tok::kText) {
      Fatal(kXmlMissingStartTagName, pos_);
      return Outcome::kFatal;
    }
    if (depth >= kXmlMaxDepth) {
      Fatal(kXmlNestedTooDeep, pos_);
      return Outcome::kFatal;
    }
    size_t nameEnd = name.end;
    // "<?xml?>": the question mark closes the declaration, it is no part of the name.
    if (declaration && nameEnd - name.start > 1 && s_[nameEnd - 1] == L'?') --nameEnd;
    auto* child = new XmlRecord;
    SetName(&child->name, s_ + name.start, nameEnd - name.start, element->LastChildName());
    child->hasName = true;
    child->declaration = declaration;
    element->AppendChild(child);
    if (illFormed_) return Outcome::kFatal;
    const Outcome r = Tag(child, depth + 1);
    if (r == Outcome::kFatal) return r;
    if (r == Outcome::kPassUp) return EndTagFrom(element);  // the child's end tag may be ours
    // kClosed: the child is complete; kEnd: the loop sees the end of the text.
  }
}

template <typename Unit>
typename XmlParser<Unit>::Outcome XmlParser<Unit>::Tag(XmlRecord* element, int depth) {
  enum class State { kName, kEquals, kValue } state = State::kName;
  size_t nameStart = 0, nameEnd = 0;
  const bool declaration = element->declaration;
  for (;;) {
    if (illFormed_) return Outcome::kFatal;
    const Token t = Next();
    switch (state) {
      case State::kName:
        if (t.kind == Tok::kText) {
          nameStart = t.start;
          nameEnd = t.end;
          state = State::kEquals;
          continue;
        }
        if (t.kind == Tok::kClose) {
          if (stream_ && Offer(element)) return Outcome::kClosed;
          return Content(element, depth);
        }
        if (t.kind == Tok::kShortClose) return Outcome::kClosed;
        break;
      case State::kEquals:
        if (t.kind == Tok::kText) {
          AddAttribute(element, nameStart, nameEnd, false);
          nameStart = t.start;
          nameEnd = t.end;
          continue;
        }
        if (t.kind == Tok::kClose || t.kind == Tok::kShortClose) {
          AddAttribute(element, nameStart, nameEnd, declaration);
          return t.kind == Tok::kClose ? Content(element, depth) : Outcome::kClosed;
        }
        if (t.kind == Tok::kEquals) {
          state = State::kValue;
          continue;
        }
        break;
      case State::kValue:
        if (t.kind == Tok::kText || t.kind == Tok::kQuoted) {
          size_t start = t.start, end = t.end;
          if (t.kind == Tok::kQuoted) {
            ++start;
            --end;
          }
          if (declaration && end > start && s_[end - 1] == L'?') --end;
          // Built in place: wxString (3.2) copies where it could move.
          if (element->attributes.empty()) element->attributes.reserve(4);
          const XmlName* sibling = element->SiblingAttributeName(element->attributes.size());
          XmlAttribute& a = element->attributes.emplace_back();
          SetName(&a.name, s_ + nameStart, nameEnd - nameStart, sibling);
          if (!Decode(start, end, &value_)) return Outcome::kFatal;
          SetValue(element, &a);
          a.hasValue = true;
          state = State::kName;
          continue;
        }
        break;
    }
    Fatal(kXmlUnexpectedToken, pos_);
    return Outcome::kFatal;
  }
}

template <typename Unit>
XmlNode XmlParser<Unit>::Run(const wxString& rootName, XmlResults* results) {
  XmlNode result;
  {
    XmlNode document(new XmlRecord);
    Content(document.record_, 0);
    if (error_ == kXmlOk || error_ == kXmlElementLeftOpen) {
      const XmlRecord* d = document.record_;
      result = (d->children.size() == 1 && d->sections.empty()) ? d->children[0] : document;
    }
  }  // a single top element loses its link to the nameless root here

  XmlResults r;
  r.error = error_;
  if (error_ != kXmlOk) CountPosition(s_, errorAt_, &r.line, &r.column);

  // The tree as parsed stays whole until the end: the element the stream
  // read may lie outside the part the root search keeps.
  const XmlNode parsed = result;
  if (!rootName.empty() && !result.IsEmpty() && !NameMatches(result.record_, rootName)) {
    const XmlRecord* searched = result.record_;
    XmlNode found;
    for (size_t i = 0; i < searched->children.size();) {
      const XmlNode& child = searched->children[i];
      if (NameMatches(child.record_, rootName)) {
        found = child;
        break;
      }
      if (child.record_->declaration) {
        searched = child.record_;
        i = 0;
        continue;
      }
      ++i;
    }
    result = found;
    if (result.IsEmpty()) r = XmlResults{kXmlFirstTagNotFound, 0, 0};
  }
  if (streamed_) {
    const XmlRecord* first = nullptr;
    if (!result.IsEmpty()) {
      for (const XmlNode& child : result.record_->children) {
        if (NameMatches(child.record_, streamed_->name.Get())) {
          first = child.record_;
          break;
        }
      }
    }
    streamedElsewhere_ = first != streamed_;
  }
  if (results) *results = r;
  return result;
}

// ---------------------------------------------------------------------------
// Markup reader of the element streams

namespace {

bool IsMarkupNameUnit(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-'; }

}  // namespace

XmlMarkupReader::XmlMarkupReader(const char16_t* text, size_t size, size_t at) : text_(text), size_(size), at_(at) {}

namespace {

const char16_t* SkipBlankUnits(const char16_t* p, const char16_t* end) {
  while (p != end && (*p == u' ' || *p == u'\n' || *p == u'\r' || *p == u'\t')) ++p;
  return p;
}

// Names are short: compared in place, without a library call.
bool SameUnits(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

void XmlMarkupReader::SkipBlanks() { at_ = size_t(SkipBlankUnits(text_ + at_, text_ + size_) - text_); }

bool XmlMarkupReader::Decode(Attribute* attribute) {
  const std::u16string_view units = attribute->units;
  std::wstring& value = attribute->value;
  value.clear();
  value.reserve(units.size());
  for (size_t i = 0; i < units.size();) {
    if (units[i] != u'&') {
      value.push_back(wchar_t(units[i++]));
      continue;
    }
    ++i;
    uint32_t character = 0;
    if (!ReadReference(units.data(), units.size(), &i, &character)) return false;
    value.push_back(wchar_t(character));
  }
  attribute->decoded = true;
  return true;
}

// Attribute values are taken as the parser takes them; surrogates, NUL and
// references the parser does not know fail.
bool XmlMarkupReader::StartTag(std::u16string_view name, bool* empty) {
  if (failed_) return false;
  SkipBlanks();
  const char16_t* const end = text_ + size_;
  const char16_t* p = text_ + at_;
  if (size_t(end - p) <= 1 + name.size() || p[0] != u'<' || !SameUnits(std::u16string_view(p + 1, name.size()), name)) {
    return false;
  }
  p += 1 + name.size();
  if (!IsBlank(wchar_t(*p)) && *p != u'>' && *p != u'/') return false;
  attributeCount_ = 0;
  for (;;) {
    const char16_t* const before = p;
    p = SkipBlankUnits(p, end);
    if (p == end) break;
    if (*p == u'>') {
      at_ = size_t(p + 1 - text_);
      *empty = false;
      return true;
    }
    if (*p == u'/') {
      if (p + 1 == end || p[1] != u'>') break;
      at_ = size_t(p + 2 - text_);
      *empty = true;
      return true;
    }
    // A blank before every attribute, then name = quoted value.
    const char16_t* const nameStart = p;
    while (p != end && IsMarkupNameUnit(*p)) ++p;
    if (nameStart == before || p == nameStart) break;
    const std::u16string_view attribute(nameStart, size_t(p - nameStart));
    p = SkipBlankUnits(p, end);
    if (p == end || *p != u'=') break;
    p = SkipBlankUnits(p + 1, end);
    bool duplicate = false;
    for (size_t i = 0; i < attributeCount_; ++i) duplicate = duplicate || SameUnits(attributes_[i].name, attribute);
    if (duplicate || p == end || (*p != u'"' && *p != u'\'')) break;
    const char16_t quote = *p++;
    const char16_t* const valueStart = p;
    bool references = false;
    for (; p != end && *p != quote; ++p) {
      const char16_t c = *p;
      if (c == u'<' || c == 0 || (c >= 0xD800 && c <= 0xDFFF)) break;
      references = references || c == u'&';
    }
    if (p == end || *p != quote) break;
    if (attributeCount_ == attributes_.size()) attributes_.emplace_back();
    Attribute& a = attributes_[attributeCount_++];
    a.name = attribute;
    a.units = std::u16string_view(valueStart, size_t(p - valueStart));
    a.references = references;
    a.decoded = false;
    ++p;
    // A value with references is decoded at once: a bad one fails the tag.
    if (references && !Decode(&a)) break;
  }
  failed_ = true;
  return false;
}

bool XmlMarkupReader::EndTag(std::u16string_view name) {
  if (failed_) return false;
  SkipBlanks();
  if (at_ + 3 + name.size() > size_ || text_[at_] != u'<' || text_[at_ + 1] != u'/' ||
      !SameUnits(std::u16string_view(text_ + at_ + 2, name.size()), name) || text_[at_ + 2 + name.size()] != u'>') {
    return false;
  }
  at_ += 3 + name.size();
  return true;
}

bool XmlMarkupReader::AtEndTag() {
  if (failed_) return false;
  SkipBlanks();
  return at_ + 1 < size_ && text_[at_] == u'<' && text_[at_ + 1] == u'/';
}

const std::wstring* XmlMarkupReader::GetAttribute(std::u16string_view name) {
  for (size_t i = 0; i < attributeCount_; ++i) {
    Attribute& a = attributes_[i];
    if (!SameUnits(a.name, name)) continue;
    if (!a.decoded) {
      a.value.assign(a.units.begin(), a.units.end());
      a.decoded = true;
    }
    return &a.value;
  }
  return nullptr;
}

bool XmlMarkupReader::GetAttributeUnits(std::u16string_view name, std::u16string_view* units) const {
  for (size_t i = 0; i < attributeCount_; ++i) {
    const Attribute& a = attributes_[i];
    if (!SameUnits(a.name, name)) continue;
    *units = a.units;
    return !a.references;
  }
  return false;
}

size_t XmlMarkupReader::CountTagsBeforeEndTag() const {
  size_t count = 0;
  for (size_t at = at_; at < size_;) {
    const char16_t* lt = Find(text_ + at, size_ - at, u'<');
    if (!lt) break;
    at = size_t(lt - text_) + 1;
    if (at < size_ && text_[at] == u'/') break;
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Writer

namespace {

// Output of the writer. The text is measured first (CountSink) and then
// written into one buffer of that size: straight into the result string, or
// as UTF-16LE bytes for a file, without a wide copy in between.
struct CountSink {
  size_t units = 0;
  bool failed = false;
  void Append(const wchar_t* p, size_t n) {
    units += n;
    for (size_t i = 0; i < n; ++i) units += static_cast<uint32_t>(p[i]) > 0xFFFF;  // surrogate pairs
  }
  void Append(const char16_t*, size_t n) { units += n; }
  void Append(wchar_t c) { Append(&c, 1); }
};

struct WideSink {
  wxString& out;
  bool failed = false;
  void Append(const wchar_t* p, size_t n) { out.append(p, n); }
  void Append(const char16_t* p, size_t n) { AppendUnits(&out, p, n); }
  void Append(wchar_t c) { out.append(size_t(1), c); }
};

// UTF-16LE bytes handed out in pieces of about kPiece bytes.
struct Utf16Sink {
  static constexpr size_t kPiece = size_t(64) << 10;
  const std::function<bool(const void*, size_t)>& put;
  std::string buffer;
  bool failed = false;

  explicit Utf16Sink(const std::function<bool(const void*, size_t)>& p) : put(p) { buffer.reserve(2 * kPiece); }
  void Flush() {
    if (!buffer.empty() && !failed && !put(buffer.data(), buffer.size())) failed = true;
    buffer.clear();
  }
  void Append(const wchar_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) Append(p[i]);
  }
  void Append(const char16_t* p, size_t n) {
    if constexpr (kLittleEndianHost) {
      if (2 * n >= kPiece) {  // a large text goes out as it stands
        Flush();
        if (!failed && !put(p, 2 * n)) failed = true;
        return;
      }
      buffer.append(reinterpret_cast<const char*>(p), 2 * n);
    } else {
      for (size_t i = 0; i < n; ++i) {
        buffer.push_back(char(p[i] & 0xFF));
        buffer.push_back(char(p[i] >> 8));
      }
    }
    if (buffer.size() >= kPiece) Flush();
  }
  void Append(wchar_t c) {
    const auto u = static_cast<uint32_t>(c);
    if (u < 0xD800 || (u >= 0xE000 && u < 0x10000)) {
      buffer.push_back(char(u & 0xFF));
      buffer.push_back(char(u >> 8));
    } else {
      buffer += qv::ToUtf16LE(std::wstring_view(&c, 1));  // surrogate pairs and invalid values
    }
    if (buffer.size() >= kPiece) Flush();
  }
};

template <typename Sink>
void AppendText(Sink& out, std::wstring_view text) {
  out.Append(text.data(), text.size());
}

// Whether a piece may hold a character AppendEscaped replaces: one below
// "0" or one of "<" and ">" (the test "c | 2 is >" takes both). Written as a
// test of the whole piece without an early exit, which the compiler turns
// into a few vector compares per 16 bytes.
template <typename Char>
bool MayNeedEscapes(const Char* p, size_t n) {
  using Unit = typename std::make_unsigned<Char>::type;
  Unit any = 0;
  for (size_t i = 0; i < n; ++i) {
    const Unit c = static_cast<Unit>(p[i]);
    any |= static_cast<Unit>((c < 0x30) | ((c | 2) == 0x3E));
  }
  return any != 0;
}

template <typename Sink, typename Char>
void AppendEscaped(Sink& out, const Char* p, size_t n, bool attribute) {
  constexpr size_t kBlock = 256;
  size_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    // Blocks without such a character are passed over whole.
    if (i % kBlock == 0 && !MayNeedEscapes(p + i, std::min(kBlock, n - i))) {
      i += std::min(kBlock, n - i) - 1;
      continue;
    }
    const wchar_t* reference = nullptr;
    switch (p[i]) {
      case L'&': reference = L"&amp;"; break;
      case L'<': reference = L"&lt;"; break;
      case L'>': reference = L"&gt;"; break;
      case L'\t': reference = L"&#09;"; break;
      case L'\n': reference = L"&#10;"; break;
      // A bare CR would reach other readers as a line end (or a blank in an
      // attribute); the reference keeps it.
      case L'\r': reference = L"&#13;"; break;
      case L'"':
        if (attribute) reference = L"&quot;";
        break;
      default: break;
    }
    if (reference) {
      out.Append(p + run, i - run);
      AppendText(out, reference);
      run = i + 1;
    }
  }
  out.Append(p + run, n - run);
}

template <typename Sink>
void Indent(Sink& out, int level) {
  static const std::wstring kBlanks(64, L' ');
  for (size_t left = level > 0 ? size_t(level) : 0; left > 0;) {
    const size_t n = std::min(left, kBlanks.size());
    out.Append(kBlanks.data(), n);
    left -= n;
  }
}

template <typename Sink>
void WriteContent(Sink& out, const XmlRecord* r, int level, bool onlyText);

template <typename Sink>
void WriteElement(Sink& out, const XmlRecord* r, int level) {
  const bool formatted = level >= 0;
  if (!r->hasName) {
    WriteContent(out, r, level, false);
    return;
  }
  Indent(out, level);
  out.Append(L'<');
  if (r->declaration) out.Append(L'?');
  const wxString& name = r->name.Get();
  out.Append(name.wc_str(), name.length());
  for (const XmlAttribute& a : r->attributes) {
    const wxString& attributeName = a.name.Get();
    if (attributeName.empty()) continue;
    out.Append(L' ');
    out.Append(attributeName.wc_str(), attributeName.length());
    if (a.write) {
      AppendText(out, L"=\"");
      (*a.write)([&out](const char16_t* p, size_t n) { AppendEscaped(out, p, n, true); });
      out.Append(L'"');
    } else if (a.hasValue) {
      AppendText(out, L"=\"");
      const wxString& value = a.value.Get();
      AppendEscaped(out, value.wc_str(), value.length(), true);
      out.Append(L'"');
    }
  }
  if (r->declaration) {
    AppendText(out, L"?>");
    if (formatted) out.Append(L'\n');
    WriteContent(out, r, level, false);
    return;
  }
  if (r->IsEmptyElement()) {
    AppendText(out, L"/>");
    if (formatted) out.Append(L'\n');
    return;
  }
  const bool onlyText = r->HoldsOnlyText();
  out.Append(L'>');
  if (formatted && !onlyText) out.Append(L'\n');
  WriteContent(out, r, formatted ? level + 1 : -1, onlyText);
  if (!onlyText) Indent(out, level);
  AppendText(out, L"</");
  out.Append(name.wc_str(), name.length());
  out.Append(L'>');
  if (formatted) out.Append(L'\n');
}

template <typename Sink>
void WriteContent(Sink& out, const XmlRecord* r, int level, bool onlyText) {
  const bool formatted = level >= 0;
  if (r->sections.empty()) {
    for (const XmlNode& child : r->children) WriteElement(out, XmlRecord::Of(child), level);
    return;
  }
  for (const OrderEntry& e : r->order) {
    if (e.kind == EntryKind::kChild) {
      WriteElement(out, XmlRecord::Of(r->children[size_t(e.index)]), level);
      continue;
    }
    const XmlSection& c = r->sections[size_t(e.index)];
    if (c.tag == kWriterTag) {
      XmlTextWriter writer(formatted ? level : 0, [&out](const char16_t* p, size_t n) { out.Append(p, n); });
      if (!c.write(writer)) out.failed = true;
      writer.Finish();
      continue;
    }
    if (c.tag < 0) {
      if (c.value.empty()) continue;
      if (!onlyText && formatted) Indent(out, level);
      AppendEscaped(out, c.value.data(), c.value.size(), false);
      if (!onlyText && formatted) out.Append(L'\n');
      continue;
    }
    Indent(out, level);
    AppendText(out, kClearTags[c.tag].open);
    out.Append(c.value.data(), c.value.size());
    AppendText(out, kClearTags[c.tag].close);
    if (formatted) out.Append(L'\n');
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// XmlNode

XmlNode::XmlNode(XmlRecord* record) : record_(record) { XmlRecord::AddReference(record_); }

XmlNode::XmlNode(const XmlNode& other) : record_(other.record_) { XmlRecord::AddReference(record_); }

XmlNode::XmlNode(XmlNode&& other) noexcept : record_(std::exchange(other.record_, nullptr)) {}

XmlNode& XmlNode::operator=(const XmlNode& other) {
  XmlRecord::AddReference(other.record_);
  XmlRecord::Release(record_);
  record_ = other.record_;
  return *this;
}

XmlNode& XmlNode::operator=(XmlNode&& other) noexcept {
  if (this != &other) {
    XmlRecord::Release(record_);
    record_ = std::exchange(other.record_, nullptr);
  }
  return *this;
}

XmlNode::~XmlNode() { XmlRecord::Release(record_); }

XmlNode XmlNode::CreateTopNode(const wxString& name) {
  auto* r = new XmlRecord;
  r->name.Fresh() = name;
  r->hasName = true;
  return XmlNode(r);
}

XmlNode XmlNode::ParseString(const wchar_t* text, size_t length, const wxString& rootName, XmlResults* results) {
  if (!text || length == 0) {
    if (results) *results = XmlResults{kXmlNoElements, 0, 0};
    return XmlNode();
  }
  XmlParser<wchar_t> parser(text, length);
  return parser.Run(rootName, results);
}

XmlNode XmlNode::ParseString(const wxString& text, const wxString& rootName, XmlResults* results) {
  return ParseString(text.wc_str(), text.length(), rootName, results);
}

namespace {

// UTF-16 is parsed as it stands, without a wide copy of the whole text: the
// parser reads code units and converts only what it keeps. Units in the
// host's order and aligned are used in place, others are copied first.
XmlNode ParseUtf16(Encoding encoding, const unsigned char* p, size_t n, const wxString& rootName, XmlResults* results,
                   XmlElementStream* stream = nullptr) {
  const size_t units = n / 2;  // an odd last byte is no unit
  const bool inPlace = (encoding == Encoding::kUtf16LE) == kLittleEndianHost &&
                       reinterpret_cast<uintptr_t>(p) % alignof(char16_t) == 0;
  Utf16Text copy;
  const char16_t* text = reinterpret_cast<const char16_t*>(p);
  if (!inPlace) {
    copy.resize(units);
    const bool swap = (encoding == Encoding::kUtf16LE) != kLittleEndianHost;
    for (size_t i = 0; i < units; ++i) {
      const auto u = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
      copy[i] = swap ? static_cast<char16_t>(u >> 8 | u << 8) : u;
    }
    text = copy.data();
  }
  if (units == 0) {
    if (results) *results = XmlResults{kXmlNoElements, 0, 0};
    return XmlNode();
  }
  XmlParser<char16_t> parser(text, units);
  if (stream) parser.SetStream(stream, rootName);
  XmlNode node = parser.Run(rootName, results);
  if (!parser.StreamedElsewhere()) return node;
  // A text with more than one candidate: the stream read the wrong one.
  XmlParser<char16_t>::Withdraw(stream);
  node = XmlNode();
  XmlParser<char16_t> again(text, units);
  return again.Run(rootName, results);
}

}  // namespace

XmlNode XmlNode::ParseUtf16LE(const void* data, size_t size, const wxString& rootName, XmlResults* results,
                              XmlElementStream* stream) {
  if (stream) XmlParser<char16_t>::ClearRead(stream);
  if (size > kXmlMaxFileBytes) {
    if (results) *results = XmlResults{kXmlFileTooLarge, 0, 0};
    return XmlNode();
  }
  return ParseUtf16(Encoding::kUtf16LE, static_cast<const unsigned char*>(data), size, rootName, results, stream);
}

XmlNode XmlNode::ParseBytes(const void* data, size_t size, const wxString& rootName, XmlResults* results) {
  if (size == 0) {
    if (results) *results = XmlResults{kXmlNoData, 0, 0};
    return XmlNode();
  }
  if (size > kXmlMaxFileBytes) {
    if (results) *results = XmlResults{kXmlFileTooLarge, 0, 0};
    return XmlNode();
  }
  const auto* p = static_cast<const unsigned char*>(data);
  size_t bom = 0;
  const Encoding encoding = DetectEncoding(p, size, &bom);
  if (encoding == Encoding::kUtf16LE || encoding == Encoding::kUtf16BE) {
    return ParseUtf16(encoding, p + bom, size - bom, rootName, results);
  }
  // 8-bit text is parsed as UTF-8 in place, checked while it is decoded;
  // only a text that is no well-formed UTF-8 is decoded whole first.
  if (size > bom) {
    XmlResults r;
    XmlParser<char> parser(reinterpret_cast<const char*>(p + bom), size - bom);
    XmlNode node = parser.Run(rootName, &r);
    // A parse that stopped at a fault has not seen the rest of the text.
    const bool wellFormed = !parser.IllFormed() &&
        (r.error == kXmlOk || r.error == kXmlElementLeftOpen || r.error == kXmlFirstTagNotFound ||
         qv::IsValidUtf8(std::string_view(reinterpret_cast<const char*>(p + bom), size - bom)));
    if (wellFormed) {
      if (results) *results = r;
      return node;
    }
  }
  const std::wstring text = DecodeText(encoding, p + bom, size - bom);
  return ParseString(text.data(), text.size(), rootName, results);
}

XmlNode XmlNode::ParseFile(const wxString& path, const wxString& rootName, XmlResults* results) {
  auto fail = [results](XmlError code) {
    if (results) *results = XmlResults{code, 0, 0};
    return XmlNode();
  };
  const std::filesystem::path file(std::string(path.utf8_str()));
  std::error_code ec;
  // Only regular files: a device or a pipe could be read without end.
  if (!std::filesystem::is_regular_file(file, ec)) return fail(kXmlFileNotFound);
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return fail(kXmlFileNotFound);
  if (size > kXmlMaxFileBytes) return fail(kXmlFileTooLarge);
  wxFile in;
  {
    wxLogNull quiet;  // a failure is a result here, never a log box
    if (!in.Open(path, wxFile::read)) return fail(kXmlFileNotFound);
  }
  // Read whole into an uninitialised block (aligned for UTF-16 units), which
  // UTF-16, the program's own files, is parsed in.
  const size_t room = size_t(size);
  const auto block = qv::platform::MakeLargeArray<char16_t>(room / 2 + 1);
  if (!block) return fail(kXmlFileTooLarge);  // no memory for it
  auto* bytes = reinterpret_cast<char*>(block.get());
  const size_t got = ReadFully(in, bytes, room, nullptr);  // less for a file that shrank meanwhile
  if (got == 0) return fail(kXmlNoData);
  return ParseBytes(bytes, got, rootName, results);
}

XmlNode XmlNode::OpenFileOrExit(const wxString& path, const wxString& rootName) {
  XmlResults r;
  XmlNode node = ParseFile(path, rootName, &r);
  if (r.error == kXmlOk) return node;
  wxString hint;
  if (r.error == kXmlFirstTagNotFound) hint << wxT("First Tag should be '") << rootName << wxT("'.\n");
  const wxString message = wxString::Format(wxT("XML Parsing error inside file '%s'.\n%s\nAt line %i, column %i.\n%s"),
                                            path, GetErrorText(r.error), r.line, r.column, hint);
  ShowMessage(nullptr, message, wxT("XML Parsing error"), kMsgOk | kMsgIconError);
  std::exit(255);
}

wxString XmlNode::GetErrorText(int code) {
  static const char* const kTexts[] = {
      "No error",
      "Error: Unmatched end tag",
      "Error: No XML data",
      "Error: First token not start tag",
      "Error: Missing start tag name",
      "Error: Missing end tag name",
      "Error: Unmatched quote",
      "Error: Unmatched end tag",
      "Error: Unmatched clear tag end",
      "Error: Unexpected token found",
      "Error: Invalid tag found",
      "Error: No elements found",
      "Error: File not found",
      "Error: First Tag not found",
      "Error: Unknown character entity",
      "Error: unable to convert between UNICODE and MultiByte chars",
      "Error: unable to open file for writing",
      "Error: cannot write into file",
      "Warning: Base64-string length is not a multiple of 4",
      "Error: Base64-string contains an illegal character",
      "Warning: Base64-string is truncated",
      "Error: Base64 decode output buffer is too small",
      "Error: File too large",
      "Error: Elements nested too deeply",
  };
  if (code < 0 || size_t(code) >= sizeof(kTexts) / sizeof(kTexts[0])) return "Unknown";
  return kTexts[code];
}

wxString XmlNode::CreateString(bool formatted) const {
  wxString out;
  if (!record_) return out;
  const int level = formatted ? 0 : -1;
  CountSink count;
  WriteElement(count, record_, level);
  out.reserve(count.units);
  qv::platform::AdviseLargePages(const_cast<wchar_t*>(out.wc_str()), count.units * sizeof(wchar_t));
  WideSink sink{out};
  WriteElement(sink, record_, level);
  return out;
}

bool XmlNode::WriteUtf16LE(const std::function<bool(const void*, size_t)>& put, bool formatted) const {
  Utf16Sink sink(put);
  if (record_) WriteElement(sink, record_, formatted ? 0 : -1);
  if (!sink.failed) sink.Flush();
  return !sink.failed;
}

XmlError XmlNode::WriteToFile(const wxString& path, bool formatted) const {
  static constexpr std::wstring_view kDeclaration = L"<?xml version=\"1.0\" encoding=\"utf-16\"?>\n";
  qv::platform::AtomicFileWriter writer;
  if (!writer.Open(std::string(path.utf8_str()))) return kXmlCannotOpenForWriting;
  const std::function<bool(const void*, size_t)> put = [&writer](const void* p, size_t n) { return writer.Write(p, n); };
  Utf16Sink sink(put);
  sink.buffer.append(qv::kUtf16LEBom, 2);
  if (!IsDeclaration()) AppendText(sink, kDeclaration);
  if (record_) WriteElement(sink, record_, formatted ? 0 : -1);
  if (!sink.failed) sink.Flush();
  if (sink.failed || !writer.Commit()) return kXmlCannotWrite;
  return kXmlOk;
}

wxString XmlNode::GetName() const { return record_ ? record_->name.Get() : wxString(); }

bool XmlNode::IsDeclaration() const { return record_ && record_->declaration; }

XmlNode XmlNode::GetParent() const { return XmlNode(record_ ? record_->parent : nullptr); }

XmlNode XmlNode::AddChild(const wxString& name) {
  if (!record_) return XmlNode();
  auto* child = new XmlRecord;
  child->name.Set(name, record_->LastChildName());
  child->hasName = true;
  return record_->AppendChild(child);
}

namespace {

// A new attribute of the element, named, without value yet. Built in place,
// with room for a few more: wxString (3.2) copies where it could move, on
// every growth of the vector.
XmlAttribute& NewAttribute(XmlRecord& record, const wxString& name) {
  std::vector<XmlAttribute>& attributes = record.attributes;
  if (attributes.size() == attributes.capacity()) attributes.reserve(std::max<size_t>(4, 2 * attributes.size()));
  const XmlName* sibling = record.SiblingAttributeName(attributes.size());
  XmlAttribute& a = attributes.emplace_back();
  a.name.Set(name, sibling);
  a.hasValue = true;
  return a;
}

}  // namespace

void XmlNode::AddAttribute(const wxString& name, const wxString& value) {
  if (record_) NewAttribute(*record_, name).value.Fresh() = value;
}

void XmlNode::AddAttribute(const wxString& name, ValueWriter write) {
  if (record_) NewAttribute(*record_, name).write = std::make_shared<const ValueWriter>(std::move(write));
}

// ---------------------------------------------------------------------------
// XmlTextWriter

struct XmlTextWriter::Text {
  // The text goes out in pieces of about this many code units.
  static constexpr size_t kPieceUnits = size_t(32) << 10;
  std::function<void(const char16_t*, size_t)> put;
  // The text not yet handed out, written through raw pointers into a block
  // that grows by doubling.
  std::unique_ptr<char16_t[]> block;
  size_t size = 0;
  size_t capacity = 0;
  std::u16string names;            // the names of the open elements, innermost last
  std::vector<size_t> nameStarts;  // where each of them begins in `names`
  int level = 0;
  bool tagOpen = false;  // the start tag of the innermost element still takes attributes

  // Room for n more units at the end of the text.
  char16_t* Room(size_t n) {
    if (capacity - size < n) Grow(n);
    return block.get() + size;
  }
  void Grow(size_t n) {
    const size_t grown = std::max({2 * capacity, size + n, size_t(1024)});
    std::unique_ptr<char16_t[]> bigger(new char16_t[grown]);
    if (size > 0) std::memcpy(bigger.get(), block.get(), size * sizeof(char16_t));
    block = std::move(bigger);
    capacity = grown;
  }
  // Wide characters as UTF-16 (beyond the BMP as pairs, values that are no
  // characters as U+FFFD) at d, which has room for UnitsRoom of them; with
  // `escaped` the references of an attribute value where AppendEscaped puts
  // them. The end of what was written.
  static size_t UnitsRoom(size_t n, bool escaped) { return (escaped ? 6 : 2) * n; }  // "&quot;", pairs
  static char16_t* PutUnits(char16_t* d, const wchar_t* p, size_t n, bool escaped) {
    for (size_t i = 0; i < n; ++i) {
      const auto c = static_cast<uint32_t>(p[i]);
      if (c < 0x80) {
        if (!escaped || !kReferenced[c]) {
          *d++ = char16_t(c);
          continue;
        }
        for (const char* reference = ReferenceOf(c); *reference;) *d++ = char16_t(*reference++);
      } else if (c < 0xD800 || (c >= 0xE000 && c < 0x10000)) {
        *d++ = char16_t(c);
      } else if (c >= 0x10000 && c <= 0x10FFFF) {
        *d++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
        *d++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        *d++ = 0xFFFD;
      }
    }
    return d;
  }
  // The ASCII characters ReferenceOf replaces.
  static constexpr std::array<bool, 128> kReferenced = [] {
    std::array<bool, 128> marked{};
    for (const char c : {'&', '<', '>', '\t', '\n', '\r', '"'}) marked[size_t(c)] = true;
    return marked;
  }();
  static const char* ReferenceOf(uint32_t c) {
    switch (c) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '>': return "&gt;";
      case '\t': return "&#09;";
      case '\n': return "&#10;";
      case '\r': return "&#13;";
      case '"': return "&quot;";
      default: return nullptr;
    }
  }
};

XmlTextWriter::XmlTextWriter(int level, std::function<void(const char16_t*, size_t)> put)
    : text_(std::make_unique<Text>()) {
  text_->level = std::max(level, 0);
  text_->put = std::move(put);
  text_->Room(Text::kPieceUnits + 1024);
}

XmlTextWriter::~XmlTextWriter() = default;

void XmlTextWriter::Begin(const wxString& name) {
  Text& t = *text_;
  const size_t depth = size_t(t.level) + t.nameStarts.size();
  char16_t* const start = t.Room(2 + depth + 1 + Text::UnitsRoom(name.length(), false));
  char16_t* d = start;
  if (t.tagOpen) {
    *d++ = u'>';
    *d++ = u'\n';
  }
  for (size_t i = 0; i < depth; ++i) *d++ = u' ';
  *d++ = u'<';
  char16_t* const nameAt = d;
  d = Text::PutUnits(d, name.wc_str(), name.length(), false);
  t.nameStarts.push_back(t.names.size());
  t.names.append(nameAt, size_t(d - nameAt));
  t.size += size_t(d - start);
  t.tagOpen = true;
}

void XmlTextWriter::Attribute(const wxString& name, const wxString& value) {
  Attribute(name, value.wc_str(), value.length());
}

void XmlTextWriter::Attribute(const wxString& name, const wchar_t* value, size_t length) {
  Text& t = *text_;
  if (!t.tagOpen || name.empty()) return;
  char16_t* const start = t.Room(4 + Text::UnitsRoom(name.length(), false) + Text::UnitsRoom(length, true));
  char16_t* d = start;
  *d++ = u' ';
  d = Text::PutUnits(d, name.wc_str(), name.length(), false);
  *d++ = u'=';
  *d++ = u'"';
  d = Text::PutUnits(d, value, length, true);
  *d++ = u'"';
  t.size += size_t(d - start);
}

void XmlTextWriter::End() {
  Text& t = *text_;
  if (t.nameStarts.empty()) return;
  const size_t start = t.nameStarts.back();
  if (t.tagOpen) {
    char16_t* const d = t.Room(3);
    d[0] = u'/';
    d[1] = u'>';
    d[2] = u'\n';
    t.size += 3;
  } else {
    const size_t depth = size_t(t.level) + t.nameStarts.size() - 1;
    const size_t n = t.names.size() - start;
    char16_t* d = t.Room(depth + n + 4);
    for (size_t i = 0; i < depth; ++i) *d++ = u' ';
    *d++ = u'<';
    *d++ = u'/';
    std::memcpy(d, t.names.data() + start, n * sizeof(char16_t));
    d += n;
    *d++ = u'>';
    *d++ = u'\n';
    t.size += depth + n + 4;
  }
  t.names.resize(start);
  t.nameStarts.pop_back();
  t.tagOpen = false;
  if (t.size >= Text::kPieceUnits) {
    t.put(t.block.get(), t.size);
    t.size = 0;
  }
}

void XmlTextWriter::Finish() {
  Text& t = *text_;
  while (!t.nameStarts.empty()) End();
  if (t.size > 0) t.put(t.block.get(), t.size);
  t.size = 0;
}

void XmlNode::AddWriter(std::function<bool(XmlTextWriter&)> write) {
  if (!record_ || !write) return;
  record_->AppendSection(Utf16Text(), kWriterTag);
  record_->sections.back().write = std::move(write);
}

int XmlNode::GetChildCount() const { return record_ ? int(record_->children.size()) : 0; }

XmlNode XmlNode::GetChild(int index) const {
  if (!record_ || index < 0 || size_t(index) >= record_->children.size()) return XmlNode();
  return record_->children[size_t(index)];
}

int XmlNode::CountChildNodes(const wxString& name) const {
  if (!record_) return 0;
  int count = 0;
  for (const XmlNode& c : record_->children) {
    if (NameMatches(c.record_, name)) ++count;
  }
  return count;
}

XmlNode XmlNode::GetChildNode(const wxString& name, int* iterator) const {
  if (!record_) return XmlNode();
  const size_t n = record_->children.size();
  for (size_t i = iterator ? size_t(std::max(*iterator, 0)) : 0; i < n; ++i) {
    if (NameMatches(record_->children[i].record_, name)) {
      if (iterator) *iterator = int(i) + 1;
      return record_->children[i];
    }
  }
  return XmlNode();
}

XmlNode XmlNode::GetChildNode(const wxString& name, int index) const {
  if (!record_ || index < 0) return XmlNode();
  for (const XmlNode& c : record_->children) {
    if (NameMatches(c.record_, name) && index-- == 0) return c;
  }
  return XmlNode();
}

const wxString* XmlNode::GetAttribute(const wxString& name, int* iterator) const {
  if (!record_) return nullptr;
  const size_t n = record_->attributes.size();
  for (size_t i = iterator ? size_t(std::max(*iterator, 0)) : 0; i < n; ++i) {
    XmlAttribute& a = record_->attributes[i];
    if (SameName(a.name.Get(), name)) {
      if (iterator) *iterator = int(i) + 1;
      return a.hasValue ? &a.Value() : nullptr;
    }
  }
  return nullptr;
}

int XmlNode::GetAttributeCount() const { return record_ ? int(record_->attributes.size()) : 0; }

const wxString* XmlNode::GetAttributeName(int index) const {
  if (!record_ || index < 0 || size_t(index) >= record_->attributes.size()) return nullptr;
  return &record_->attributes[size_t(index)].name.Get();
}

const wxString* XmlNode::GetAttributeValue(int index) const {
  if (!record_ || index < 0 || size_t(index) >= record_->attributes.size()) return nullptr;
  XmlAttribute& a = record_->attributes[size_t(index)];
  return a.hasValue ? &a.Value() : nullptr;
}

// ---------------------------------------------------------------------------
// Base64

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kBase64LineLength = 72;

// The 6-bit value of an alphabet character, else -1.
int Base64Value(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return int(c - L'A');
  if (c >= L'a' && c <= L'z') return int(c - L'a') + 26;
  if (c >= L'0' && c <= L'9') return int(c - L'0') + 52;
  if (c == L'+') return 62;
  if (c == L'/') return 63;
  return -1;
}

// One pass over a Base64 text: checks it and counts its bytes in *produced;
// with `out` (room for the count of a checking pass) it also writes them.
XmlError Base64Pass(const wxString& text, unsigned char* out, size_t* produced) {
  const wchar_t* p = text.wc_str();
  const size_t n = text.length();
  size_t symbols = 0;  // alphabet and fill characters, blanks passed over
  size_t fill = 0;
  size_t count = 0;
  uint32_t bits = 0;  // fewer than 8 pending bits between characters
  int pending = 0;
  *produced = 0;
  for (size_t i = 0; i < n; ++i) {
    const wchar_t c = p[i];
    if (IsBlank(c)) continue;
    if (c == L'=') {
      // Fill stands only in the last two places of a group, and nothing but
      // fill follows it there; a group that the fill completed ends the data.
      if (symbols % 4 < 2) return kXmlBase64IllegalCharacter;
      ++fill;
      ++symbols;
      continue;
    }
    const int value = Base64Value(c);
    if (value < 0 || fill > 0) return kXmlBase64IllegalCharacter;
    ++symbols;
    bits = (bits << 6) | uint32_t(value);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      if (out) out[count] = static_cast<unsigned char>(bits >> pending);
      ++count;
      bits &= (uint32_t(1) << pending) - 1;
    }
  }
  *produced = count;
  const size_t rest = symbols % 4;
  if (rest == 0) return kXmlOk;
  if (rest == 1 && fill == 0) return kXmlBase64Truncated;
  return kXmlBase64Length;
}

}  // namespace

wxString XmlBase64::Encode(const void* data, size_t size, bool lineBreaks) {
  const auto* p = static_cast<const unsigned char*>(data);
  const size_t characters = (size + 2) / 3 * 4;
  std::wstring out;
  out.reserve(characters + (lineBreaks ? characters / kBase64LineLength : 0));
  size_t column = 0;
  auto put = [&](wchar_t c) {
    out.push_back(c);
    if (lineBreaks && ++column == kBase64LineLength) {
      out.push_back(L'\n');
      column = 0;
    }
  };
  auto digit = [](uint32_t group, int shift) { return wchar_t(kBase64Alphabet[(group >> shift) & 0x3F]); };
  for (size_t i = 0; i < size; i += 3) {
    const size_t left = std::min<size_t>(3, size - i);
    const uint32_t group = uint32_t(p[i]) << 16 | (left > 1 ? uint32_t(p[i + 1]) << 8 : 0) | (left > 2 ? p[i + 2] : 0);
    put(digit(group, 18));
    put(digit(group, 12));
    put(left > 1 ? digit(group, 6) : L'=');
    put(left > 2 ? digit(group, 0) : L'=');
  }
  return wxString(out);
}

size_t XmlBase64::GetDecodeSize(const wxString& text) {
  size_t size = 0;
  return Base64Pass(text, nullptr, &size) == kXmlBase64IllegalCharacter ? 0 : size;
}

XmlError XmlBase64::Decode(const wxString& text, void* data, size_t* size) {
  if (!size) return kXmlBase64BufferTooSmall;
  const size_t room = data ? *size : 0;
  size_t needed = 0;
  const XmlError checked = Base64Pass(text, nullptr, &needed);
  if (checked == kXmlBase64IllegalCharacter) {
    *size = 0;
    return checked;
  }
  *size = needed;
  if (needed > room) return kXmlBase64BufferTooSmall;
  return Base64Pass(text, static_cast<unsigned char*>(data), size);
}

XmlError XmlBase64::Decode(const wxString& text, std::vector<unsigned char>& data) {
  size_t needed = 0;
  const XmlError checked = Base64Pass(text, nullptr, &needed);
  data.clear();
  if (checked == kXmlBase64IllegalCharacter) return checked;
  data.resize(needed);
  return Base64Pass(text, data.data(), &needed);
}

}  // namespace qvx
