// A protocol library that lacks WR_RD_Table: every other function of the
// interface, each answering a fixed status.

#include <cstdint>

// C linkage keeps the names unmangled and default visibility keeps them in the dynamic symbol
// table, so a lookup by plain name finds them even when the build hides symbols by default.
#define PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))

PARTIAL_EXPORT uint8_t SetCOMPort(int, int) { return 0; }
PARTIAL_EXPORT uint8_t SetCOMPortEx(int, int, int) { return 0; }
PARTIAL_EXPORT uint8_t SetTCPPort(int, const char*) { return 0; }
PARTIAL_EXPORT uint8_t SetTCPPortEx(int, const char*, int) { return 0; }
// Format 0 is accepted; another one, such as 1, answers 11.
PARTIAL_EXPORT uint8_t SetContrDataFormat(int format) { return format == 0 ? 0 : 11; }
PARTIAL_EXPORT uint8_t SetBusAdr(int, const uint8_t*) { return 0; }
PARTIAL_EXPORT uint8_t Online(void) { return 0; }
PARTIAL_EXPORT void Offline(void) {}
PARTIAL_EXPORT uint8_t Login(const char*) { return 0; }
// Succeeds with zero bytes: length is written, the data buffer stays untouched.
PARTIAL_EXPORT uint8_t RD_Table(uint16_t, uint8_t* length, uint8_t*) {
  *length = 0;
  return 0;
}
PARTIAL_EXPORT uint8_t WR_Table(uint16_t, uint8_t, const uint8_t*) { return 0; }
PARTIAL_EXPORT uint8_t RD_Page(uint8_t, uint32_t, uint8_t, uint8_t*) { return 0; }
PARTIAL_EXPORT uint8_t WR_Page(uint8_t, uint32_t, uint8_t, const uint8_t*) { return 0; }
