#pragma once
// Motorola S-record firmware files of the serial update path: the check of a
// whole file before anything is sent, and the reader that turns its data
// records into flash records while the update runs.

#include <cstdint>
#include <cstdio>

#include <wx/string.h>

#include "link/types/spfdatatypes.h"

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
  // Checks every line of the file up to its termination record (S7, S8, S9):
  // form, hexadecimal digits, byte count, checksum, record type (S4 is
  // reserved) and the room a data record needs (address and checksum inside
  // its count, at most 240 data bytes). *lineCount is the number of the last
  // line read whenever the file opened; *imageKind the first data byte of
  // line 2 once that line was reached. Images of kind 2 and 3 need access
  // level 4; a kind-2 image lengthens the programming-start wait for the rest
  // of the process.
  static bool Check(const wxString& fileName, uint32_t* lineCount, int* imageKind);

  // The wait after the programming-start command: 4000 ms, 6000 ms once a
  // kind-2 image was checked.
  static int GetProgrammingStartWait();
  static void ResetProgrammingStartWait();  // for tests

  enum class Next { kRecord, kEnd, kSyntaxError };

  SRecordFile() = default;
  SRecordFile(const SRecordFile&) = delete;
  SRecordFile& operator=(const SRecordFile&) = delete;
  ~SRecordFile() { Close(); }

  bool Open(const wxString& fileName);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Reads on to the next data record (S1, S2, S3) and builds its flash
  // record; other lines are skipped. kSyntaxError for a data record that does
  // not hold what its count says (the file changed after its check).
  Next ReadNext(FlashRecord* record);
  // Lines read so far, skipped ones included.
  uint32_t GetLinesRead() const { return linesRead_; }

 private:
  std::FILE* file_ = nullptr;
  uint32_t linesRead_ = 0;
};
