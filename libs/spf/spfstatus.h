#pragma once
// Status bytes of the SPF protocol used by our library and emulator: the
// status field of answers, and the library's own results (0 success).

#include <cstdint>

namespace spfstatus {

constexpr uint8_t kOk = 0;
// Results of the library itself.
constexpr uint8_t kPortNotAvailable = 2;
constexpr uint8_t kOffline = 3;
constexpr uint8_t kSendFailed = 4;
constexpr uint8_t kInvalidCommand = 5;
constexpr uint8_t kInvalidDataLength = 6;
constexpr uint8_t kNoAnswer = 7;
constexpr uint8_t kInvalidParameter = 8;
constexpr uint8_t kChecksumError = 10;
constexpr uint8_t kInvalidFormat = 11;
constexpr uint8_t kInvalidMessageLength = 12;
constexpr uint8_t kInvalidStringLength = 13;
constexpr uint8_t kPortUnknown = 14;
// Answers of the drive.
constexpr uint8_t kAddressNotAccessible = 30;
constexpr uint8_t kInvalidRequest = 32;
constexpr uint8_t kInvalidLogin = 35;
constexpr uint8_t kPageNotSupported = 38;
constexpr uint8_t kMessageNotProcessed = 39;
constexpr uint8_t kLoginRequired = 40;
constexpr uint8_t kRecordChecksumError = 41;  // a page record whose CRC does not match
constexpr uint8_t kWrongDirection = 42;
constexpr uint8_t kInvalidWriteSize = 48;
constexpr uint8_t kWriteProtected = 49;

}  // namespace spfstatus
