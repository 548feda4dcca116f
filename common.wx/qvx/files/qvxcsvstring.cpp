#include "qvx/files/qvxcsvstring.h"

#include "platform/appendfile.h"
#include "platform/files.h"
#include "qv/text/unicode.h"

#include "platform/memory.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string_view>

static_assert(wxUSE_UNICODE_WCHAR, "the CSV scanner reads wxString as wchar_t code points");

namespace qvx {

namespace {

constexpr wchar_t kBom = 0xFEFF;
constexpr wchar_t kSwappedBom = 0xFFFE;
constexpr char kLineEndBytes[] = "\r\0\n\0";  // CR LF as UTF-16LE

// A view of a wxString's code points (wchar build: no copy).
std::wstring_view View(const wxString& s) { return std::wstring_view(s.wc_str(), s.length()); }

wxString Make(std::wstring_view v) { return wxString(v.data(), v.size()); }

bool IsAsciiLetter(wxUniChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsBlank(wchar_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The quote as one character, or 0 when it is not exactly one character (and
// so matches nothing).
wchar_t QuoteChar(const wxString& quote) { return quote.length() == 1 ? quote.wc_str()[0] : 0; }

bool StartsWith(std::wstring_view s, size_t pos, std::wstring_view what) {
  return !what.empty() && pos + what.size() <= s.size() && s.compare(pos, what.size(), what) == 0;
}

// The scanner behind NextCsvToken, on code points. Returns the token's range.
std::wstring_view Token(std::wstring_view s, size_t& pos, std::wstring_view sep, wchar_t quote, bool first) {
  const size_t n = s.size();
  if (pos == 0) {
    if (n > 0 && (s[0] == kBom || s[0] == kSwappedBom)) pos = 1;
    while (pos < n && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
  }
  if (pos >= n) return {};
  if (!first && (sep.size() == 1 ? s[pos] == sep[0] : StartsWith(s, pos, sep))) {
    pos += sep.size();
    if (pos >= n) return {};
  }
  const size_t start = pos;
  bool inQuotes = false;
  if (sep.size() == 1) {
    const wchar_t sc = sep[0];
    for (; pos < n; ++pos) {
      const wchar_t c = s[pos];
      if (quote != 0 && c == quote) {
        inQuotes = !inQuotes;
      } else if (!inQuotes && c == sc) {
        break;
      }
    }
  } else {
    for (; pos < n; ++pos) {
      const wchar_t c = s[pos];
      if (quote != 0 && c == quote) {
        inQuotes = !inQuotes;
      } else if (!inQuotes && StartsWith(s, pos, sep)) {
        break;
      }
    }
  }
  if (inQuotes) {
    pos = n;
    return {};
  }
  return s.substr(start, pos - start);
}

// True for the characters after which a run of backslashes is doubled by the
// writer: those that the reader would otherwise turn into an escape.
bool IsEscapeLetter(wchar_t c) { return c == 'n' || c == 't'; }

void UnescapeInto(std::wstring_view f, wchar_t quote, wxString& out) {
  const auto special = [quote](wchar_t c) { return c == '\\' || (quote != 0 && c == quote); };
  size_t i = 0;
  while (i < f.size() && !special(f[i])) ++i;
  // Fast path: nothing to decode and no marker.
  if (i == f.size()) {
    out.assign(f.data(), f.size());
    return;
  }
  thread_local std::wstring r;
  r.assign(f.data(), i);
  while (i < f.size()) {
    const wchar_t c = f[i];
    if (c == '\\') {
      // A run of m backslashes before "n" or "t": odd m is (m-1)/2 backslashes
      // and the escape (m = 1 is the plain "\n" or "\t"), even m is m/2
      // backslashes and the letter itself. Any other run stands as it is.
      size_t end = i;
      while (end < f.size() && f[end] == '\\') ++end;
      const size_t m = end - i;
      if (end < f.size() && IsEscapeLetter(f[end])) {
        r.append(m / 2, '\\');
        if (m % 2 != 0) {
          r.push_back(f[end] == 'n' ? '\n' : '\t');
        } else {
          r.push_back(f[end]);
        }
        i = end + 1;
      } else {
        r.append(m, '\\');
        i = end;
      }
      continue;
    }
    if (quote != 0 && c == quote && i + 1 < f.size() && f[i + 1] == quote) {
      r.push_back(quote);
      i += 2;
      continue;
    }
    // A run of plain characters (a lone quote among them) is copied whole.
    size_t end = i + 1;
    while (end < f.size() && !special(f[end])) ++end;
    r.append(f.data() + i, end - i);
    i = end;
  }
  const size_t skip = (!r.empty() && r[0] == '\\') ? 1 : 0;
  out.assign(r.data() + skip, r.size() - skip);
}

// Calls line(start, end) for every line of n units; unit(i) is the code unit at i.
template <typename Unit, typename Line>
void ForEachLine(size_t n, Unit unit, Line line) {
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    while (end < n && unit(end) != '\n' && unit(end) != '\r') ++end;
    line(start, end);
    if (end + 1 < n && unit(end) == '\r' && unit(end + 1) == '\n') ++end;
    start = end + 1;
  }
}

void FieldInto(std::wstring_view token, wchar_t quote, wxString& out) {
  while (!token.empty() && IsBlank(token.back())) token.remove_suffix(1);
  if (token.size() >= 2 && quote != 0 && token.front() == quote && token.back() == quote) {
    token = token.substr(1, token.size() - 2);
  }
  UnescapeInto(token, quote, out);
}

void Split(std::wstring_view s, wxArrayString& fields, std::wstring_view sep, wchar_t quote) {
  // The strings of the last record are written over, so that reading record
  // after record reuses their memory instead of making every field anew.
  size_t count = 0;
  if (!s.empty()) {
    size_t pos = 0;
    bool first = true;
    do {
      if (count == fields.size()) fields.Add(wxString());
      FieldInto(Token(s, pos, sep, quote, first), quote, fields[count++]);
      first = false;
    } while (pos < s.size());
  }
  if (count < fields.size()) fields.RemoveAt(count, fields.size() - count);
}

bool HasOpenQuote(std::wstring_view s, wchar_t q) {
  size_t i = (!s.empty() && (s[0] == kBom || s[0] == kSwappedBom)) ? 1 : 0;
  bool blank = true;
  for (; i < s.size(); ++i) {
    if (s[i] != ' ' && s[i] != '\n' && s[i] != '\r') {
      blank = false;
      break;
    }
  }
  if (blank || q == 0) return false;
  size_t count = 0;
  for (wchar_t c : s) count += (c == q) ? 1 : 0;
  return (count & 1) != 0;
}

}  // namespace

// --- The steps of the dialect -------------------------------------------

wxString DetectCsvSeparator(const wxString& line, const wxString& quote) {
  const std::wstring_view s = View(line);
  static constexpr wchar_t kCandidates[] = {',', ';', '\t'};
  auto isCandidate = [](wchar_t c) { return c == ',' || c == ';' || c == '\t'; };
  int present = 0;
  bool has[3] = {false, false, false};
  for (int i = 0; i < 3; ++i) {
    has[i] = s.find(kCandidates[i]) != std::wstring_view::npos;
    present += has[i] ? 1 : 0;
  }
  if (present == 0) return wxString();
  if (present == 1) {
    for (int i = 0; i < 3; ++i) {
      if (has[i]) return wxString(kCandidates[i]);
    }
  }
  const wchar_t q = QuoteChar(quote);
  const size_t firstQuote = q != 0 ? s.find(q) : std::wstring_view::npos;
  if (firstQuote != std::wstring_view::npos) {
    // The character before the quoted field, blanks passed over.
    size_t i = firstQuote;
    while (i > 0 && s[i - 1] == ' ') --i;
    if (i > 0 && isCandidate(s[i - 1])) return wxString(s[i - 1]);
    // The first candidate after a closing quote.
    bool inQuotes = false;
    for (size_t k = firstQuote; k < s.size(); ++k) {
      const wchar_t c = s[k];
      if (c == q) {
        inQuotes = !inQuotes;
      } else if (!inQuotes) {
        if (isCandidate(c)) return wxString(c);
        if (c != ' ') break;
      }
    }
  }
  if (has[2]) return wxString(wxT('\t'));
  if (has[1]) return wxString(wxT(';'));
  return wxString(wxT(','));
}

wxString EscapeCsvValue(const wxString& value, const wxString& quote) {
  const wchar_t q = QuoteChar(quote);
  const std::wstring_view v = View(value);
  std::wstring r;
  r.reserve(v.size() + 2);
  for (size_t i = 0; i < v.size(); ++i) {
    const wchar_t c = v[i];
    if (c == '\\') {
      // Backslashes stand as they are, except a run before a TAB (written
      // "\t") or before a literal "n" or "t", which is doubled.
      size_t end = i;
      while (end < v.size() && v[end] == '\\') ++end;
      const bool doubled = end < v.size() && (v[end] == '\t' || IsEscapeLetter(v[end]));
      r.append((end - i) * (doubled ? 2 : 1), '\\');
      i = end - 1;
    } else if (c == '\t') {
      r += L"\\t";
    } else {
      r.push_back(c);
      if (q != 0 && c == q) r.push_back(c);
    }
  }
  // A quote of several characters is doubled as a whole.
  wxString result(r);
  if (q == 0 && !quote.empty()) result.Replace(quote, quote + quote);
  return result;
}

wxString QuoteCsvValue(const wxString& escaped, const wxString& separator, const wxString& quote) {
  if (escaped.empty()) return escaped;
  const std::wstring_view v = View(escaped);
  bool needs = false;
  for (wchar_t c : View(separator)) {
    if (v.find(c) != std::wstring_view::npos) needs = true;
  }
  if (!quote.empty() && escaped.find(quote) != wxString::npos) needs = true;
  // A carriage return would end the record in a file.
  if (v.find_first_of(L"\n\r'") != std::wstring_view::npos) needs = true;
  // The reader skips blanks and a byte-order mark at the start of a line and
  // trims blanks at the end of a field: only quotes keep them.
  if (IsBlank(v.front()) || IsBlank(v.back()) || v.front() == kBom || v.front() == kSwappedBom) needs = true;
  return needs ? quote + escaped + quote : escaped;
}

wxString UnescapeCsvValue(const wxString& field, const wxString& quote) {
  wxString out;
  UnescapeInto(View(field), QuoteChar(quote), out);
  return out;
}

wxString EncodeCsvValue(const wxString& value, const wxString& separator, const wxString& quote, bool textCell) {
  // The reader removes one leading backslash: a value that begins with one
  // keeps it only behind a marker, and a text cell not beginning with an
  // ASCII letter gets the marker the dialect gives it.
  const bool marked = !value.empty() && (value[0] == '\\' || (textCell && !IsAsciiLetter(value[0])));
  return QuoteCsvValue(EscapeCsvValue(marked ? wxT("\\") + value : value, quote), separator, quote);
}

void SkipCsvBlanks(const wxString& line, size_t& pos, const wxString& chars) {
  const std::wstring_view s = View(line);
  const std::wstring_view set = View(chars);
  while (pos < s.size() && set.find(s[pos]) != std::wstring_view::npos) ++pos;
}

wxString NextCsvToken(const wxString& line, size_t& pos, const wxString& separator, const wxString& quote,
                      bool first) {
  return Make(Token(View(line), pos, View(separator), QuoteChar(quote), first));
}

wxString NextCsvField(const wxString& line, size_t& pos, const wxString& separator, const wxString& quote,
                      bool first) {
  const wchar_t q = QuoteChar(quote);
  wxString out;
  FieldInto(Token(View(line), pos, View(separator), q, first), q, out);
  return out;
}

bool HasOpenCsvQuote(const wxString& line, const wxString& quote) { return HasOpenQuote(View(line), QuoteChar(quote)); }

void SplitCsvLine(const wxString& line, wxArrayString& fields, const wxString& separator, const wxString& quote) {
  if (separator.empty()) {
    const wxString detected = DetectCsvSeparator(line, quote);
    Split(View(line), fields, View(detected), QuoteChar(quote));
  } else {
    Split(View(line), fields, View(separator), QuoteChar(quote));
  }
}

wxString JoinCsvFields(const wxArrayString& fields, const wxString& separator, const wxString& quote) {
  wxString r;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) r += separator;
    r += EncodeCsvValue(fields[i], separator, quote, false);
  }
  return r;
}

bool WriteUtf16ByteOrderMark(qv::platform::AppendFile& file) { return file.Append(std::string_view(qv::kUtf16LEBom, 2)); }
bool WriteUtf16ByteOrderMark(qv::platform::AtomicFileWriter& file) { return file.Write(qv::kUtf16LEBom, 2); }

bool WriteUtf16LineEnd(qv::platform::AppendFile& file) { return file.Append(std::string_view(kLineEndBytes, 4)); }
bool WriteUtf16LineEnd(qv::platform::AtomicFileWriter& file) { return file.Write(kLineEndBytes, 4); }

wxString DecodeTextFileBytes(const char* bytes, size_t size, const wxMBConv& conversion) {
  const auto* u = reinterpret_cast<const unsigned char*>(bytes);
  if (dynamic_cast<const wxConvAuto*>(&conversion) != nullptr) {
    if (size >= 2 && u[0] == 0xFF && u[1] == 0xFE) return wxString(qv::FromUtf16LE(bytes + 2, size - 2));
    if (size >= 2 && u[0] == 0xFE && u[1] == 0xFF) return wxString(qv::FromUtf16BE(bytes + 2, size - 2));
    std::string_view v(bytes, size);
    if (size >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) v.remove_prefix(3);
    if (qv::IsValidUtf8(v)) return wxString(qv::FromUtf8(v));
    if (dynamic_cast<const ConvAutoWindows1252*>(&conversion) != nullptr) return wxString(qv::FromWindows1252(v));
    return wxString(qv::FromLatin1(v));
  }
  wxString text(bytes, conversion, size);
  if (!text.empty() && text[0] == kBom) text.erase(0, 1);
  return text;
}

// --- CsvFile --------------------------------------------------------------

CsvFile::CsvFile() : quote_(DefaultCsvQuote()) {}
CsvFile::CsvFile(const wxString& separator, const wxString& quote) : separator_(separator), quote_(quote) {}
CsvFile::~CsvFile() = default;

bool CsvFile::Create(const wxString& fileName) {
  fileName_ = fileName;
  Close();
  return DoCreate();
}

bool CsvFile::Open(const wxMBConv& conversion) {
  Close();
  return DoOpen(conversion);
}

bool CsvFile::Open(const wxString& fileName, const wxMBConv& conversion) {
  fileName_ = fileName;
  return Open(conversion);
}

bool CsvFile::Close() { return DoClose(); }

// --- CsvFileSequential ------------------------------------------------------

namespace {
// An open line longer than this (a raw block of many lines) is written out
// before it ends, so memory stays bounded.
constexpr size_t kFlushSize = 1 << 16;
}

CsvFileSequential::CsvFileSequential() = default;
CsvFileSequential::CsvFileSequential(const wxString& separator, const wxString& quote) : CsvFile(separator, quote) {}
CsvFileSequential::CsvFileSequential(const wxString& fileName) { Open(fileName); }
CsvFileSequential::CsvFileSequential(const wxString& fileName, const wxString& separator, const wxString& quote)
    : CsvFile(separator, quote) {
  Open(fileName);
}
CsvFileSequential::~CsvFileSequential() { Close(); }

bool CsvFileSequential::PutBytes(const char* bytes, size_t size) {
  if (!IsWriting() || failed_) return false;
  buffer_.append(bytes, size);
  return buffer_.size() < kFlushSize || Flush();
}

bool CsvFileSequential::Put(const wxString& text) {
  if (text.empty()) return IsWriting() && !failed_;
  const std::string bytes = qv::ToUtf16LE(View(text));
  return PutBytes(bytes.data(), bytes.size());
}

bool CsvFileSequential::Flush() {
  if (!IsWriting() || failed_) return false;
  if (!buffer_.empty() && !(whole_ ? whole_->Write(buffer_.data(), buffer_.size()) : file_->Append(buffer_))) {
    failed_ = true;
    NoteFailure(kFileWriteFailed);
  }
  buffer_.clear();
  return !failed_;
}

void CsvFileSequential::NoteFailure(uint32_t code) {
  if (!failure_.IsOk()) return;  // the first failure is the reason
  const int error = whole_ ? whole_->Error() : file_ ? file_->Error() : 0;
  failure_ = FileResult(code, static_cast<uint32_t>(error));
}

void CsvFileSequential::Clear() {
  if (IsWriting()) {
    buffer_.clear();
    failed_ = !StartFile();
  }
  lineStart_ = true;
}

bool CsvFileSequential::StartFile() {
  const std::string path(fileName_.utf8_string());
  failure_ = FileResult();
  if (whole_) whole_->Abort();
  if (!(whole_ ? whole_->Open(path) : file_->Create(path, std::string_view()))) {
    NoteFailure(kFileCannotCreate);
    return false;
  }
  if (!(whole_ ? WriteUtf16ByteOrderMark(*whole_) : WriteUtf16ByteOrderMark(*file_))) {
    NoteFailure(kFileWriteFailed);
    return false;
  }
  return true;
}

bool CsvFileSequential::Exists() const { return wxFileName::FileExists(fileName_); }

bool CsvFileSequential::IsOpened() const {
  return (file_ && file_->IsOpen()) || (whole_ && whole_->IsOpen()) || readOnly_.IsOpened();
}

bool CsvFileSequential::Eof() const {
  if (readOnly_.IsOpened()) return readOnly_.Eof();
  return true;  // a stream being written is always at its end
}

bool CsvFileSequential::WriteValue(const wxString& value) {
  if (!lineStart_ && !Put(separator_)) return false;
  const bool ok = Put(EncodeCsvValue(value, separator_, quote_, false));
  lineStart_ = false;
  return ok;
}

bool CsvFileSequential::WriteText(const wxString& text) {
  if (!lineStart_ && !Put(separator_)) return false;
  const bool ok = Put(EncodeCsvValue(text, separator_, quote_, true));
  lineStart_ = false;
  return ok;
}

bool CsvFileSequential::EndLine() {
  // A stream reaches the file line by line; a whole file at Close.
  if (!PutBytes(kLineEndBytes, 4) || (!whole_ && !Flush())) return false;
  lineStart_ = true;
  return true;
}

bool CsvFileSequential::WriteRawValue(const wxString& text) {
  if (!lineStart_ && !Put(separator_)) return false;
  // A raw block holds whole lines of its own: it reaches a stream at once.
  return Put(text) && (whole_ || Flush());
}

bool CsvFileSequential::WriteRecord(const CsvString& record) {
  if (!lineStart_ && !EndLine()) return false;
  if (!Put(record.GetText())) return false;
  lineStart_ = false;
  return EndLine();
}

bool CsvFileSequential::ReadLine(wxArrayString& fields) {
  fields.Clear();
  return false;
}

wxString CsvFileSequential::ReadLineText() { return wxString(); }

bool CsvFileSequential::DoOpen(const wxMBConv&) {
  const wxLogNull quiet;  // failures are results here, not log lines
  lineStart_ = true;
  return readOnly_.Open(fileName_, wxFile::read);
}

bool CsvFileSequential::DoCreate() {
  if (wholeFile_) {
    whole_ = std::make_unique<qv::platform::AtomicFileWriter>();
  } else {
    file_ = std::make_unique<qv::platform::AppendFile>();
  }
  buffer_.clear();
  failed_ = false;
  lineStart_ = true;
  if (!StartFile()) {
    file_.reset();
    whole_.reset();
    return false;
  }
  return true;
}

void CsvFileSequential::Discard() {
  if (whole_) {
    whole_->Abort();
    whole_.reset();
    buffer_.clear();
    failed_ = false;
    lineStart_ = true;
    return;
  }
  Close();
}

bool CsvFileSequential::DoClose() {
  if (readOnly_.IsOpened()) return readOnly_.Close();
  if (!IsWriting()) return false;
  if (!lineStart_) EndLine();
  bool ok = Flush();
  // A whole file that failed is dropped and never replaces the old one.
  const bool ended = whole_ ? ok && whole_->Commit() : file_->Close();
  if (ok && !ended) NoteFailure(kFileWriteFailed);
  ok = ended && ok;
  file_.reset();
  whole_.reset();
  failed_ = false;
  return ok;
}

// --- CsvTextFile ------------------------------------------------------------

CsvTextFile::CsvTextFile() = default;
CsvTextFile::CsvTextFile(const wxString& fileName) { fileName_ = fileName; }
CsvTextFile::CsvTextFile(const wxString& separator, const wxString& quote) : CsvFile(separator, quote) {}
CsvTextFile::CsvTextFile(const wxString& fileName, const wxString& separator, const wxString& quote)
    : CsvFile(separator, quote) {
  fileName_ = fileName;
}
CsvTextFile::~CsvTextFile() { Close(); }

void CsvTextFile::Clear() {
  block_.reset();
  blockSize_ = 0;
  blockCapacity_ = 0;
  records_.clear();
  pending_.clear();
  readIndex_ = 0;
  lineNumber_ = 0;
}

bool CsvTextFile::Exists() const { return wxFileName::FileExists(fileName_); }
bool CsvTextFile::IsOpened() const { return opened_; }
bool CsvTextFile::Eof() const { return readIndex_ >= records_.size(); }

bool CsvTextFile::WriteValue(const wxString& value) {
  if (!pending_.empty()) pending_ += separator_;
  pending_ += EncodeCsvValue(value, separator_, quote_, false);
  return true;
}

bool CsvTextFile::WriteText(const wxString& text) {
  if (!pending_.empty()) pending_ += separator_;
  pending_ += EncodeCsvValue(text, separator_, quote_, true);
  return true;
}

void CsvTextFile::AddRecord(std::wstring_view text) {
  if (blockSize_ + text.size() > blockCapacity_) {
    // Lines written one by one: the block grows geometrically.
    const size_t capacity = std::max(blockSize_ + text.size(), std::max<size_t>(2 * blockCapacity_, 256));
    auto grown = qv::platform::MakeLargeArray<wchar_t>(capacity);
    if (!grown) throw std::bad_alloc();
    if (blockSize_ > 0) std::memcpy(grown.get(), block_.get(), blockSize_ * sizeof(wchar_t));
    block_ = std::move(grown);
    blockCapacity_ = capacity;
  }
  if (!text.empty()) std::memcpy(block_.get() + blockSize_, text.data(), text.size() * sizeof(wchar_t));
  records_.push_back({blockSize_, text.size(), records_.empty() ? 1 : records_.back().firstLine + 1});
  blockSize_ += text.size();
}

bool CsvTextFile::EndLine() {
  AddRecord(View(pending_));
  pending_.clear();
  return true;
}

wxString CsvTextFile::ReadLineText() {
  if (readIndex_ >= records_.size()) return wxString();
  const Record& r = records_[readIndex_++];
  lineNumber_ = r.firstLine;
  return Make(RecordText(r));
}

bool CsvTextFile::ReadLine(wxArrayString& fields) {
  if (readIndex_ >= records_.size()) {
    fields.Clear();
    return true;
  }
  const Record& r = records_[readIndex_++];
  lineNumber_ = r.firstLine;
  if (separator_.empty()) {
    SplitCsvLine(Make(RecordText(r)), fields, separator_, quote_);
  } else {
    Split(RecordText(r), fields, View(separator_), QuoteChar(quote_));
  }
  return true;
}

bool CsvTextFile::DoOpen(const wxMBConv& conversion) {
  const wxLogNull quiet;  // failures are results here, not log lines
  Clear();
  wxFile file;
  if (!wxFileName::FileExists(fileName_) || !file.Open(fileName_, wxFile::read)) return false;
  const wxFileOffset length = file.Length();
  if (length < 0) return false;
  const size_t size = static_cast<size_t>(length);
  unsigned char head[2] = {0, 0};
  const ssize_t headSize = size >= 2 ? file.Read(head, 2) : 0;
  if (headSize < 0) return false;
  if (dynamic_cast<const wxConvAuto*>(&conversion) != nullptr && headSize == 2 && head[0] == 0xFF && head[1] == 0xFE) {
    // UTF-16LE, the tables' own encoding, decodes piece by piece straight
    // into the block (surrogate pairs join, so it never needs more than a
    // unit a character): only the block's pages are touched.
    blockCapacity_ = std::max<size_t>((size - 2) / 2, 1);
    block_ = qv::platform::MakeLargeArray<wchar_t>(blockCapacity_);
    if (!block_) return false;
    constexpr size_t kPiece = size_t(1) << 16;
    const std::unique_ptr<unsigned char[]> piece(new unsigned char[kPiece + 3]);
    size_t carried = 0;  // bytes kept for the next piece
    size_t left = size - 2;
    while (left > 0) {
      const size_t want = std::min(kPiece, left);
      if (file.Read(piece.get() + carried, want) != static_cast<ssize_t>(want)) return false;
      left -= want;
      size_t bytes = carried + want;
      carried = 0;
      if (left > 0) {
        // An odd byte, and a unit that may begin a surrogate pair, wait for
        // the next piece.
        carried = bytes % 2;
        if (bytes - carried >= 2 && (piece[bytes - carried - 1] & 0xFC) == 0xD8) carried += 2;
        bytes -= carried;
      }
      blockSize_ += qv::FromUtf16LE(piece.get(), bytes, block_.get() + blockSize_);
      if (carried > 0) std::memmove(piece.get(), piece.get() + bytes, carried);
    }
  } else {
    const auto bytes = qv::platform::MakeLargeArray<char>(std::max<size_t>(size, 1));
    if (!bytes) return false;
    std::memcpy(bytes.get(), head, static_cast<size_t>(headSize));
    const size_t rest = size - static_cast<size_t>(headSize);
    if (rest > 0 && file.Read(bytes.get() + headSize, rest) != static_cast<ssize_t>(rest)) return false;
    const wxString text = DecodeTextFileBytes(bytes.get(), size, conversion);
    blockCapacity_ = std::max<size_t>(text.length(), 1);
    block_ = qv::platform::MakeLargeArray<wchar_t>(blockCapacity_);
    if (!block_) return false;
    blockSize_ = text.length();
    if (blockSize_ > 0) std::memcpy(block_.get(), text.wc_str(), blockSize_ * sizeof(wchar_t));
  }
  // Lines end at LF, CR LF or CR; a final line end makes no empty last line.
  const wchar_t* b = block_.get();
  ForEachLine(blockSize_, [b](size_t i) { return static_cast<unsigned>(b[i]); },
              [&](size_t start, size_t end) { records_.push_back({start, end - start, records_.size() + 1}); });
  opened_ = true;
  if (separator_.empty() && !records_.empty()) separator_ = DetectCsvSeparator(Make(RecordText(records_[0])), quote_);
  JoinContinuedLines();
  return true;
}

void CsvTextFile::JoinContinuedLines() {
  const wchar_t q = QuoteChar(quote_);
  if (q == 0 || records_.size() < 2) return;
  // In place: every line of the file is followed by its line end (one or two
  // code units) in the block, so a joined record, whose lines are separated
  // by one line feed, always fits where its lines lay; records are only
  // moved toward the front.
  wchar_t* b = block_.get();
  size_t kept = 0;
  for (size_t i = 0; i < records_.size();) {
    Record record = records_[i++];
    if (HasOpenQuote(RecordText(record), q)) {
      // The parity of the joined record is kept incrementally; the file's
      // line break becomes a line feed inside the record.
      bool open = true;
      while (open && i < records_.size()) {
        const Record& next = records_[i++];
        const std::wstring_view line = RecordText(next);
        size_t count = 0;
        for (wchar_t c : line) count += (c == q) ? 1 : 0;
        b[record.start + record.length] = L'\n';
        if (!line.empty()) {
          std::memmove(b + record.start + record.length + 1, line.data(), line.size() * sizeof(wchar_t));
        }
        record.length += 1 + line.size();
        if (count & 1) open = false;
      }
    }
    records_[kept++] = record;
  }
  records_.resize(kept);
}

bool CsvTextFile::DoCreate() {
  pending_.clear();
  readIndex_ = 0;
  if (wxFileName::FileExists(fileName_)) return false;
  const wxLogNull quiet;
  wxFile file;
  return file.Create(fileName_, false) && file.Close();
}

bool CsvTextFile::DoClose() {
  if (!opened_) return false;
  if (!pending_.empty()) EndLine();
  Clear();
  opened_ = false;
  return true;
}

// --- Tables -------------------------------------------------------------------

CsvTable::CsvTable() : separator_(wxT(",")), lineEnd_(wxT("\n")), quote_(DefaultCsvQuote()) {}
CsvTable::CsvTable(const wxString& separator, const wxString& lineEnd, const wxString& quote)
    : separator_(separator), lineEnd_(lineEnd), quote_(quote) {}
CsvTable::~CsvTable() = default;

CsvTableSequential::CsvTableSequential() = default;
CsvTableSequential::CsvTableSequential(const wxString& text) : text_(text) {}
CsvTableSequential::CsvTableSequential(const wxString& separator, const wxString& lineEnd, const wxString& quote)
    : CsvTable(separator, lineEnd, quote) {}
CsvTableSequential::CsvTableSequential(const wxString& text, const wxString& separator, const wxString& lineEnd,
                                       const wxString& quote)
    : CsvTable(separator, lineEnd, quote), text_(text) {}

void CsvTableSequential::Clear() {
  text_.clear();
  lineStart_ = true;
  readPos_ = 0;
}

void CsvTableSequential::AddValue(const wxString& value) {
  if (!lineStart_) text_ += separator_;
  // The line end's characters force quoting as the separator's do.
  text_ += EncodeCsvValue(value, separator_ + lineEnd_, quote_, false);
  lineStart_ = false;
}

void CsvTableSequential::EndLine() {
  text_ += lineEnd_;
  lineStart_ = true;
}

void CsvTableSequential::AddLine(const CsvString& record) {
  if (!lineStart_) EndLine();
  for (const wxString& field : record.Fields()) AddValue(field);
  EndLine();
}

wxString CsvTableSequential::ReadLineText() {
  const std::wstring_view s = View(text_);
  const std::wstring_view end = View(lineEnd_);
  if (readPos_ == 0 && !s.empty() && (s[0] == kBom || s[0] == kSwappedBom)) readPos_ = 1;
  while (readPos_ < s.size() && (s[readPos_] == ' ' || end.find(s[readPos_]) != std::wstring_view::npos)) {
    ++readPos_;
  }
  if (readPos_ >= s.size()) return wxString();
  const std::wstring_view record = Token(s, readPos_, end, QuoteChar(quote_), false);
  if (record.empty() && readPos_ >= s.size()) return wxString();
  while (readPos_ < s.size() && end.find(s[readPos_]) != std::wstring_view::npos) ++readPos_;
  return Make(record);
}

bool CsvTableSequential::ReadLine(wxArrayString& fields) {
  fields.Clear();
  if (readPos_ >= text_.length()) return false;
  const wxString line = ReadLineText();
  SplitCsvLine(line, fields, separator_, quote_);
  return true;
}

// --- CsvString ----------------------------------------------------------------

CsvString::CsvString() : separator_(wxT(",")), quote_(DefaultCsvQuote()) {}

CsvString::CsvString(const wxString& line, const wxString& separator, const wxString& quote)
    : separator_(separator), quote_(quote) {
  if (separator_.empty()) separator_ = DetectCsvSeparator(line, quote_);
  SplitCsvLine(line, fields_, separator_, quote_);
}

CsvString::CsvString(const wxArrayString& fields, const wxString& separator, const wxString& quote)
    : fields_(fields), separator_(separator), quote_(quote) {}

wxString CsvString::GetText() const { return JoinCsvFields(fields_, separator_, quote_); }

wxString CsvString::GetText(const wxString& separator, const wxString& quote) {
  separator_ = separator;
  quote_ = quote;
  return GetText();
}

}  // namespace qvx
