#pragma once
// Motorola S-record firmware files of the serial update path. One pass reads
// the whole file, checks every line and keeps the data records in memory;
// the update sends those records and nothing else, so a file that fails any
// check never reaches the drive, and what is sent is exactly what was checked.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "linktypes/spfdatatypes.h"

// The largest data record that fits a flash record once padded to 16 bytes
// inside the 250 data bytes of one transfer unit.
constexpr size_t kMaxFlashRecordData = 240;

// A flash record: the target address and the transfer unit whose data bytes
// are the record's data, padded with 0xFF to a multiple of 16 (the length).
struct FlashRecord {
  uint32_t address = 0;
  SPF::Buffer buffer{0xFF};
};

// Fills the record's buffer: data at its start, 0xFF behind, length rounded
// up to a multiple of 16. False (the record untouched) for more than 240 bytes.
bool BuildFlashRecord(uint32_t address, const uint8_t* data, size_t count, FlashRecord* record);

class SRecordFile {
 public:
  // A data record (S1, S2, S3) of a checked file.
  struct Record {
    uint32_t address;
    uint32_t line;    // its line in the file, from 1
    uint32_t offset;  // of its data in the decoded bytes
    uint32_t count;   // data bytes, at most 240
  };

  // Checks the whole file (see Parse) and the image kind (see CheckImageKind).
  // *lineCount is the number of the end record's line, or of the line at
  // which the check stopped, whenever the file opened; *imageKind the first
  // data byte of line 2 once that line was reached. *problem, when given,
  // says what is wrong ("line 61: checksum 3A, computed 7C"), or, when the
  // file could not be opened, the system's reason ("System error #00000002H -
  // 'No such file or directory'.").
  static bool Check(const wxString& fileName, uint32_t* lineCount, int* imageKind, wxString* problem = nullptr);

  // The wait after the programming-start command: 4000 ms, 6000 ms once a
  // kind-2 image was checked.
  static int GetProgrammingStartWait();
  static void ResetProgrammingStartWait();  // for tests

  SRecordFile() = default;

  // Reads the file whole and parses it; false when it cannot be read (the
  // problem stays empty, the system's error number is kept) or is refused.
  bool Load(const wxString& fileName);
  // Checks every line: form, hexadecimal digits (a NUL anywhere refuses the
  // line), byte count, checksum, record type (S4 is reserved), the room a data
  // record needs (address and checksum inside its count, at most 240 data
  // bytes) and its address range (S1 below 64 KiB, S2 below 16 MiB, S3 below
  // 4 GiB). Only blank lines may follow the end record (S7, S8, S9), and no
  // two data records may cover the same byte. Lines hold at most 511
  // characters before their trailing white space is cut. On success the data
  // records are kept; on failure none are.
  bool Parse(const char* text, size_t size);
  // Images of kind 2 and 3 need access level 4; a kind-2 image lengthens the
  // programming-start wait for the rest of the process. False (with the
  // problem set) when the kind is refused.
  bool CheckImageKind();
  void Clear();

  size_t GetRecordCount() const { return records_.size(); }
  const Record& GetRecord(size_t index) const { return records_[index]; }
  const uint8_t* GetData(const Record& record) const { return bytes_.data() + record.offset; }
  void BuildRecord(size_t index, FlashRecord* record) const;

  uint32_t GetLineCount() const { return lineCount_; }
  // The first data byte of line 2; -1 when the check did not reach it.
  int GetImageKind() const { return imageKind_; }
  // What the check found wrong, in the program's language; empty when the
  // file passed or could not be read.
  const wxString& GetProblem() const { return problem_; }

 private:
  bool Fail(uint32_t line, const wxString& reason);
  bool CheckOverlaps();

  std::vector<Record> records_;
  std::vector<uint8_t> bytes_;
  uint32_t lineCount_ = 0;
  int imageKind_ = -1;
  wxString problem_;
  int openError_ = 0;  // why the file did not open
};
