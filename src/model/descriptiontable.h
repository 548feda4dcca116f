#pragma once
// DescriptionTableReader, the common reading of every description table of
// the device families: the file is read whole (separator detected from the
// first line among ",", ";" and TAB, double-quote quoting), its header line
// skipped, empty rows passed over, and each faulty row's message collected
// with the file line on which the row begins (the header is line 1) so that
// all messages of one file are shown once, in one error box, at the end.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

#include "qvx/files/qvxcsvstring.h"

class wxWindow;

namespace qvx {
class ResText;
}

class DescriptionTableReader {
 public:
  explicit DescriptionTableReader(const wxString& path);
  DescriptionTableReader(const DescriptionTableReader&) = delete;
  DescriptionTableReader& operator=(const DescriptionTableReader&) = delete;

  // Reads the file and skips its header line. A missing file is reported
  // with E10102 (unless reportMissing is false), one that cannot be read with
  // E1003; false then.
  bool Open(wxWindow* parent, bool reportMissing = true);
  // Moves to the next row that has a field; false after the last.
  bool NextRow();

  const wxArrayString& Fields() const { return fields_; }
  size_t FieldCount() const { return fields_.size(); }
  // Field i, empty beyond the row.
  const wxString& Field(size_t i) const;
  size_t GetLine() const { return line_; }
  wxString GetLineText() const;
  const wxString& GetPath() const { return path_; }

  // A row message: the text formatted with the line as $1 and the further
  // arguments as $2 and $3.
  void Report(const qvx::ResText& text);
  void Report(const qvx::ResText& text, const wxString& a2);
  void Report(const qvx::ResText& text, const wxString& a2, const wxString& a3);
  wxArrayString& Messages() { return messages_; }

  // Row checks that report their fault: at least n fields (E10103), and the
  // field at the column as an index (E10106).
  bool HasFields(size_t n);
  bool ReadIndex(size_t column, uint16_t& index);

  // "Errors in file '$1':" with the collected messages as detail lines, in
  // one error box; nothing when there are none.
  void ShowMessages(wxWindow* parent) const;

  // An index field: decimal, or hexadecimal with "#", "0X" or a final "H"
  // (case ignored); false for anything else and above 65535.
  static bool ParseIndex(const wxString& text, uint16_t& index);
  // A number field: decimal digits only (no sign, no blanks) of at most
  // `max`; false otherwise.
  static bool ParseDigits(const wxString& text, uint32_t max, uint32_t& value);

 private:
  wxString path_;
  qvx::CsvTextFile file_;
  wxArrayString fields_;
  wxArrayString messages_;
  size_t line_ = 0;
};
