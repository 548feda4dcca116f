/*
 * Walks a description table row by row and gathers the faults of its rows for one closing error
 * box. Callers go on only if Open succeeds, then loop on NextRow, read or check the current row,
 * and finish with ShowMessages. The row's fields and line number are shared state that NextRow
 * replaces, so a fault must be reported before moving on.
 */
#include "model/descriptiontable.h"

#include "model/inverterparametertemplates.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"

DescriptionTableReader::DescriptionTableReader(const wxString& path) : path_(path), file_(path) {}

bool DescriptionTableReader::Open(wxWindow* parent, bool reportMissing) {
  // Tested apart from opening so that an optional file can be absent silently; a file that exists
  // but fails to open is reported regardless of reportMissing.
  if (!file_.Exists()) {
    if (reportMissing) {
      qvx::ShowErrorMessage(parent, qvx::langtext::ErrorFileNotFound.Format(path_), nullptr,
                            qvx::kMsgErrorBox);
    }
    return false;
  }
  if (!file_.Open()) {
    qvx::ShowErrorMessage(parent, FileOpenErrorText.Format(path_), nullptr, qvx::kMsgErrorBox);
    return false;
  }
  // The header names the columns; it is never interpreted.
  file_.ReadLineText();
  return true;
}

bool DescriptionTableReader::NextRow() {
  while (!file_.Eof()) {
    file_.ReadLine(fields_);
    line_ = file_.GetLineNumber();
    if (!fields_.empty()) return true;
  }
  // After the last row Field gives empty text instead of stale values.
  fields_.Clear();
  return false;
}

const wxString& DescriptionTableReader::Field(size_t i) const {
  // Static, because a reference is returned and must outlive the call.
  static const wxString empty;
  return i < fields_.size() ? fields_[i] : empty;
}

wxString DescriptionTableReader::GetLineText() const {
  return wxString::Format(wxS("%zu"), line_);
}

void DescriptionTableReader::Report(const qvx::ResText& text) {
  messages_.Add(text.Format(GetLineText()));
}

void DescriptionTableReader::Report(const qvx::ResText& text, const wxString& a2) {
  messages_.Add(text.Format(GetLineText(), a2));
}

void DescriptionTableReader::Report(const qvx::ResText& text, const wxString& a2,
                                    const wxString& a3) {
  messages_.Add(text.Format(GetLineText(), a2, a3));
}

bool DescriptionTableReader::HasFields(size_t n) {
  if (fields_.size() >= n) return true;
  Report(qvx::langtext::ErrorFields);
  return false;
}

bool DescriptionTableReader::ReadIndex(size_t column, uint16_t& index) {
  if (ParseIndex(Field(column), index)) return true;
  Report(qvx::langtext::ErrorFileFormat);
  return false;
}

void DescriptionTableReader::ShowMessages(wxWindow* parent) const {
  if (messages_.empty()) return;
  qvx::ShowErrorMessage(parent, qvx::langtext::ErrorFile.Format(path_), &messages_,
                        qvx::kMsgErrorBox);
}

bool DescriptionTableReader::ParseIndex(const wxString& text, uint16_t& index) {
  bool error = false;
  // `index` is written only on success, so a caller's preset value survives a faulty field.
  const uint32_t value = qvx::ParseUInt16(text, &error);
  if (error || value > 0xFFFF) return false;
  index = static_cast<uint16_t>(value);
  return true;
}

bool DescriptionTableReader::ParseDigits(const wxString& text, uint32_t max, uint32_t& value) {
  if (text.empty()) return false;
  uint64_t n = 0;
  for (wxUniChar c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c.GetValue() - '0');
    // Checking after each digit keeps n within 32 bits before the next multiplication, so long
    // input cannot overflow. With max 255, "256" passes 2 and 25 and fails at 256; "007" gives 7.
    if (n > max) return false;
  }
  value = static_cast<uint32_t>(n);
  return true;
}
