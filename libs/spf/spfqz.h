/* The C interface of the SPF protocol library "Spf_QZ.so" and the function
 * pointer types a loader resolves it into. Every function but Offline
 * returns a status byte, 0 meaning success.
 *
 * Lengths and data are those of one transfer unit: a length byte and 250
 * data bytes. `data` points to the first data byte; the library never reads
 * or writes beyond 250 bytes from it. Each loaded copy of the library has
 * its own port, bus address and connection; one copy is used by one thread. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Serial port COM<port>, raw 8N1 at the given baud rate; opens the port. */
uint8_t SetCOMPort(int port, int baudRate);
/* As SetCOMPort, with the answer time-out in ms (0 or less: the default). */
uint8_t SetCOMPortEx(int port, int baudRate, int answerTimeoutMs);
/* TCP to an IPv4 address in dotted form; connects. When the connect fails
   (status 2), errno holds the system's reason on return. */
uint8_t SetTCPPort(int port, const char* address);
uint8_t SetTCPPortEx(int port, const char* address, int answerTimeoutMs);
/* Only format 0, the drive's little-endian data, is known. */
uint8_t SetContrDataFormat(int format);
/* length 0: no bus addressing; length 1: address[0] is the bus address. */
uint8_t SetBusAdr(int length, const uint8_t* address);
uint8_t Online(void);
void Offline(void);
/* Zero-terminated 8-bit text of at most 63 characters. */
uint8_t Login(const char* loginText);
/* *length: in, the bytes wanted (0 = all); out, the bytes received. */
uint8_t RD_Table(uint16_t table, uint8_t* length, uint8_t* data);
uint8_t WR_Table(uint16_t table, uint8_t length, const uint8_t* data);
/* Fills exactly `length` bytes; the answer must have that length. */
uint8_t RD_Page(uint8_t page, uint32_t address, uint8_t length, uint8_t* data);
uint8_t WR_Page(uint8_t page, uint32_t address, uint8_t length, const uint8_t* data);
/* direction 1 read, 0 write; the request bytes in data are replaced by the
 * answer and *length by its size. */
uint8_t WR_RD_Table(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data);

typedef uint8_t (*SpfSetCOMPortFn)(int, int);
typedef uint8_t (*SpfSetCOMPortExFn)(int, int, int);
typedef uint8_t (*SpfSetTCPPortFn)(int, const char*);
typedef uint8_t (*SpfSetTCPPortExFn)(int, const char*, int);
typedef uint8_t (*SpfSetContrDataFormatFn)(int);
typedef uint8_t (*SpfSetBusAdrFn)(int, const uint8_t*);
typedef uint8_t (*SpfOnlineFn)(void);
typedef void (*SpfOfflineFn)(void);
typedef uint8_t (*SpfLoginFn)(const char*);
typedef uint8_t (*SpfRdTableFn)(uint16_t, uint8_t*, uint8_t*);
typedef uint8_t (*SpfWrTableFn)(uint16_t, uint8_t, const uint8_t*);
typedef uint8_t (*SpfRdPageFn)(uint8_t, uint32_t, uint8_t, uint8_t*);
typedef uint8_t (*SpfWrPageFn)(uint8_t, uint32_t, uint8_t, const uint8_t*);
typedef uint8_t (*SpfWrRdTableFn)(uint16_t, uint8_t, uint8_t*, uint8_t*);

#ifdef __cplusplus
}
#endif
