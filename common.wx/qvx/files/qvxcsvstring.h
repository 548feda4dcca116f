#pragma once
// CSV in the program's one dialect: the reader of every table beside the
// program and the writers of every CSV export.
//
// The dialect: the separator is given or detected from the first line among
// ",", ";" and TAB; the quote is the double quote, doubled inside a value;
// values holding the separator, the quote, a line feed or "'" (or starting or
// ending with a blank) are quoted and may span lines; blanks and a byte-order
// mark are skipped at the start of a line. Inside a value the reader turns
// "\n" into a line feed and "\t" into a TAB, and removes one leading backslash
// (the marker a writer puts before a text cell that does not begin with an
// ASCII letter); every other backslash stands as it is, so tables written for
// that reader ("C:\readme", "\\srv\x") read as they always did. Writers put a
// TAB as "\t" and double a run of backslashes only where it stands before "n",
// "t" or a TAB; the reader takes such an even run back to half its length and
// the letter. So every value written reads back unchanged, except that a file
// gives every line break inside a value (CR, CR LF) back as a line feed.
// Files written as a stream are UTF-16LE with byte-order mark and CR LF line
// ends.
//
// Nothing here shows a message: every operation reports success as a bool.

#include <wx/arrstr.h>
#include <wx/convauto.h>
#include <wx/file.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "qvx/files/qvxfileresult.h"

namespace qv::platform {
class AppendFile;
class AtomicFileWriter;
}

namespace qvx {

class CsvString;

// --- The steps of the dialect -------------------------------------------

// The separator of a line: ",", ";", TAB or empty when the line holds none.
wxString DetectCsvSeparator(const wxString& line, const wxString& quote);
// Doubles the quote; writes a TAB as "\t"; doubles a run of backslashes that
// stands before "n", "t" or a TAB.
wxString EscapeCsvValue(const wxString& value, const wxString& quote);
// Surrounds an escaped value with quotes when it holds a character of the
// separator, the quote, a line feed, a carriage return or "'", or begins or
// ends with white space (which the reader would drop) or a byte-order mark.
wxString QuoteCsvValue(const wxString& escaped, const wxString& separator, const wxString& quote);
// Decodes "\n", "\t", even backslash runs before "n" or "t" and doubled quotes
// in one pass, then removes one leading backslash.
wxString UnescapeCsvValue(const wxString& field, const wxString& quote);
// A value as a writer puts it into a line: escaped, marked and quoted. A text
// cell (`textCell`) that does not begin with an ASCII letter gets the leading
// backslash marker; a value that begins with a backslash always gets one, so
// that the reader's removal of a leading backslash takes the marker and not
// the value's own.
wxString EncodeCsvValue(const wxString& value, const wxString& separator, const wxString& quote, bool textCell);

// Moves `pos` past every character of `chars`.
void SkipCsvBlanks(const wxString& line, size_t& pos, const wxString& chars);
// The raw text of the next field, quotes included; `pos` is left on the
// separator that ends it (or at the end of the line).
wxString NextCsvToken(const wxString& line, size_t& pos, const wxString& separator, const wxString& quote,
                      bool first);
// The next field: the token trimmed at its right end, its surrounding quotes
// removed, unescaped.
wxString NextCsvField(const wxString& line, size_t& pos, const wxString& separator, const wxString& quote,
                      bool first);
// True when the line holds an odd number of quote characters (and is not blank).
bool HasOpenCsvQuote(const wxString& line, const wxString& quote);

// Splits one record; an empty separator is detected from this line.
void SplitCsvLine(const wxString& line, wxArrayString& fields, const wxString& separator, const wxString& quote);
// Joins fields into one record (no line end, no text-cell marker).
wxString JoinCsvFields(const wxArrayString& fields, const wxString& separator, const wxString& quote);

// The UTF-16LE bytes of the byte-order mark and of a CR LF line end.
bool WriteUtf16ByteOrderMark(qv::platform::AppendFile& file);
bool WriteUtf16ByteOrderMark(qv::platform::AtomicFileWriter& file);
bool WriteUtf16LineEnd(qv::platform::AppendFile& file);
bool WriteUtf16LineEnd(qv::platform::AtomicFileWriter& file);

// The default quote of every CSV object.
inline wxString DefaultCsvQuote() { return wxString(wxT('"')); }

// --- Files ----------------------------------------------------------------

// Base of the CSV file classes: name, separator and quote.
class CsvFile {
 public:
  CsvFile();
  CsvFile(const wxString& separator, const wxString& quote);
  virtual ~CsvFile();
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;

  virtual void Clear() = 0;
  virtual bool Exists() const = 0;
  virtual bool IsOpened() const = 0;
  virtual bool Eof() const = 0;
  virtual bool WriteValue(const wxString& value) = 0;
  // A text cell: marked with a leading backslash when it does not begin with
  // an ASCII letter, so that the reader gives it back unchanged.
  virtual bool WriteText(const wxString& text) = 0;
  virtual bool EndLine() = 0;
  virtual bool ReadLine(wxArrayString& fields) = 0;
  virtual wxString ReadLineText() = 0;

  // Sets the name, closes, then creates the file.
  bool Create(const wxString& fileName);
  // Closes, then opens the named file with the given conversion (wxConvAuto:
  // a byte-order mark decides, else UTF-8 when valid, else Latin-1).
  bool Open(const wxMBConv& conversion = wxConvAuto());
  bool Open(const wxString& fileName, const wxMBConv& conversion = wxConvAuto());
  bool Close();

  void SetSeparator(const wxString& separator) { separator_ = separator; }
  void SetQuote(const wxString& quote) { quote_ = quote; }
  const wxString& GetSeparator() const { return separator_; }
  const wxString& GetQuote() const { return quote_; }
  const wxString& GetFileName() const { return fileName_; }

 protected:
  virtual bool DoOpen(const wxMBConv& conversion) = 0;
  virtual bool DoCreate() = 0;
  virtual bool DoClose() = 0;

  wxString fileName_;
  wxString separator_;
  wxString quote_;
};

// Write-only CSV file streamed to disk as UTF-16LE with byte-order mark and
// CR LF line ends. It is written in place, as logs are: Create replaces an
// older file with one holding the byte-order mark, and every ended line goes
// to the file at once (one write), so a reader can watch it grow and a crash
// loses at most the open line. Close flushes to disk. A file saved whole (an
// export) is made with SetWholeFile(true) before Create: its bytes go to a
// temporary file that Close renames over the target, so a failed save never
// destroys the file it replaces and no partial file is left.
class CsvFileSequential : public CsvFile {
 public:
  CsvFileSequential();
  CsvFileSequential(const wxString& separator, const wxString& quote);
  // These two open the named file read-only at once (writes then fail).
  explicit CsvFileSequential(const wxString& fileName);
  CsvFileSequential(const wxString& fileName, const wxString& separator, const wxString& quote);
  ~CsvFileSequential() override;

  // Starts the file over: what was written so far is dropped.
  void Clear() override;
  bool Exists() const override;
  bool IsOpened() const override;
  bool Eof() const override;
  bool WriteValue(const wxString& value) override;
  bool WriteText(const wxString& text) override;
  bool EndLine() override;
  bool ReadLine(wxArrayString& fields) override;
  wxString ReadLineText() override;

  // Before Create: the next file is saved whole (see above) instead of
  // streamed.
  void SetWholeFile(bool wholeFile) { wholeFile_ = wholeFile; }

  // Writes the text unchanged (after a separator when a line is open) and
  // leaves the line-start flag as it was.
  bool WriteRawValue(const wxString& text);
  // Ends the file without keeping what was written to a whole file, whose
  // old file stays as it was (a cancelled export); a streamed file is
  // closed as it stands.
  void Discard();
  // Ends an open line, writes the record and ends its line.
  bool WriteRecord(const CsvString& record);
  // Why the file written since the last Create failed, also after Close:
  // kFileCannotCreate or kFileWriteFailed with the system's error number;
  // success while nothing failed. The caller's message is
  // FormatFileError(GetFileName(), GetFailure()).
  const FileResult& GetFailure() const { return failure_; }

 protected:
  bool DoOpen(const wxMBConv& conversion) override;
  bool DoCreate() override;
  bool DoClose() override;

 private:
  bool Put(const wxString& text);
  bool PutBytes(const char* bytes, size_t size);
  bool Flush();
  bool StartFile();
  bool IsWriting() const { return file_ || whole_; }
  // The writer's error number, for a failure of the given code.
  void NoteFailure(uint32_t code);

  std::unique_ptr<qv::platform::AppendFile> file_;           // a stream
  std::unique_ptr<qv::platform::AtomicFileWriter> whole_;    // a whole file
  bool wholeFile_ = false;
  wxFile readOnly_;
  std::string buffer_;  // UTF-16LE bytes of the open line, not yet written
  bool lineStart_ = true;
  bool failed_ = false;
  FileResult failure_;
};

// A CSV file read whole into memory; records whose quoted value spans lines
// are joined on reading. What is written through it stays in memory.
class CsvTextFile : public CsvFile {
 public:
  CsvTextFile();
  explicit CsvTextFile(const wxString& fileName);
  CsvTextFile(const wxString& separator, const wxString& quote);
  CsvTextFile(const wxString& fileName, const wxString& separator, const wxString& quote);
  ~CsvTextFile() override;

  void Clear() override;
  bool Exists() const override;
  bool IsOpened() const override;
  bool Eof() const override;
  bool WriteValue(const wxString& value) override;
  bool WriteText(const wxString& text) override;
  bool EndLine() override;
  bool ReadLine(wxArrayString& fields) override;
  wxString ReadLineText() override;

  // The number of the file line (from 1) on which the record last read
  // begins; 0 before the first read.
  size_t GetLineNumber() const { return lineNumber_; }
  size_t GetRecordCount() const { return records_.size(); }

 protected:
  bool DoOpen(const wxMBConv& conversion) override;
  bool DoCreate() override;
  bool DoClose() override;

 private:
  // A record: its code points in the block, and the file line it begins on.
  struct Record {
    size_t start;
    size_t length;
    size_t firstLine;
  };
  std::wstring_view RecordText(const Record& r) const { return std::wstring_view(block_.get() + r.start, r.length); }
  void AddRecord(std::wstring_view text);
  void JoinContinuedLines();

  // Every record's text in one block (the file's lines lie in it as read, a
  // record joined over several lines in place), so that reading a table of
  // megabytes makes no allocation per line.
  qv::platform::LargeArray<wchar_t> block_;
  size_t blockSize_ = 0;
  size_t blockCapacity_ = 0;
  std::vector<Record> records_;
  wxString pending_;
  size_t readIndex_ = 0;
  size_t lineNumber_ = 0;
  bool opened_ = false;
};

// wxConvAuto whose last resort is Windows-1252 instead of Latin-1: for text
// files written on Windows (a byte-order mark decides, else UTF-8 when
// valid, else the Windows code page).
class ConvAutoWindows1252 : public wxConvAuto {
 public:
  ConvAutoWindows1252() : wxConvAuto(wxFONTENCODING_CP1252) {}
  wxMBConv* Clone() const override { return new ConvAutoWindows1252; }
};

// Decodes the bytes of a text file: with wxConvAuto a byte-order mark decides
// (UTF-16LE, UTF-16BE, UTF-8), else UTF-8 when the bytes are valid UTF-8,
// else Latin-1 (Windows-1252 with ConvAutoWindows1252); any other
// conversion is used as given. The mark is dropped.
wxString DecodeTextFileBytes(const char* bytes, size_t size, const wxMBConv& conversion);

// --- In-memory tables and records --------------------------------------------

// Base of the in-memory CSV tables.
class CsvTable {
 public:
  CsvTable();
  CsvTable(const wxString& separator, const wxString& lineEnd, const wxString& quote);
  virtual ~CsvTable();

  virtual void Clear() = 0;
  virtual void AddValue(const wxString& value) = 0;
  virtual void EndLine() = 0;
  virtual void AddLine(const CsvString& record) = 0;
  virtual const wxString& GetText() const = 0;
  virtual bool ReadLine(wxArrayString& fields) = 0;
  virtual wxString ReadLineText() = 0;

  void SetSeparator(const wxString& separator) { separator_ = separator; }
  void SetLineEnd(const wxString& lineEnd) { lineEnd_ = lineEnd; }
  void SetQuote(const wxString& quote) { quote_ = quote; }

 protected:
  wxString separator_;
  wxString lineEnd_;
  wxString quote_;
};

// A CSV text built by appending, or read record by record.
class CsvTableSequential : public CsvTable {
 public:
  CsvTableSequential();
  explicit CsvTableSequential(const wxString& text);
  CsvTableSequential(const wxString& separator, const wxString& lineEnd, const wxString& quote);
  CsvTableSequential(const wxString& text, const wxString& separator, const wxString& lineEnd,
                     const wxString& quote);

  void Clear() override;
  void AddValue(const wxString& value) override;
  void EndLine() override;
  void AddLine(const CsvString& record) override;
  const wxString& GetText() const override { return text_; }
  bool ReadLine(wxArrayString& fields) override;
  wxString ReadLineText() override;

 private:
  wxString text_;
  bool lineStart_ = true;
  size_t readPos_ = 0;
};

// One record: its fields, separator and quote.
class CsvString {
 public:
  CsvString();
  // Splits the line; an empty separator is detected from it and kept.
  CsvString(const wxString& line, const wxString& separator, const wxString& quote);
  CsvString(const wxArrayString& fields, const wxString& separator, const wxString& quote);

  void GetFields(wxArrayString& fields) const { fields = fields_; }
  const wxArrayString& Fields() const { return fields_; }
  wxString GetText() const;
  wxString GetText(const wxString& separator, const wxString& quote);
  void AddField(const wxString& field) { fields_.Add(field); }
  void Clear() { fields_.Clear(); }
  const wxString& GetSeparator() const { return separator_; }
  void SetSeparator(const wxString& separator) { separator_ = separator; }
  const wxString& GetQuote() const { return quote_; }
  void SetQuote(const wxString& quote) { quote_ = quote; }

 private:
  wxArrayString fields_;
  wxString separator_;
  wxString quote_;
};

}  // namespace qvx
