#pragma once
// SPF::SPF_QZ binds one loaded copy of the SPF protocol library "Spf_QZ.so"
// (spf/spfqz.h: framing, transport and log-in live there) and offers its 14
// functions as virtual operations, so that a stand-in (the simulated drive)
// can answer them instead.
//
// The copies come from one process-wide qvx::DllInstanceSet over the library
// file in the program's folder: the file itself and its numbered copies
// "Spf_QZ.1.so", "Spf_QZ.2.so", ... Each SPF_QZ takes the next free copy and
// frees it when destroyed, so every connection has a library instance of its
// own. A function that could not be resolved (no free copy, or the copy
// lacks it) answers kFunctionMissing (112); Offline then does nothing.
//
// One object is used by one thread (its connection's communication thread).

#include <cstdint>

#include "linktypes/spfdatatypes.h"
#include "qvx/ports/qvxdllinstanceset.h"
#include "spf/spfqz.h"

namespace SPF {

class SPF_QZ {
 public:
  // File name of the protocol library beside the program.
  static const char kLibraryFileName[];

  // Takes the next free copy of the process-wide set.
  SPF_QZ();
  // Takes the next free copy of `instances` (not owned; it must outlive this
  // object). With null no copy is taken: every function is missing until a
  // subclass answers it.
  explicit SPF_QZ(qvx::DllInstanceSet* instances);
  // Frees the copy.
  virtual ~SPF_QZ();
  SPF_QZ(const SPF_QZ&) = delete;
  SPF_QZ& operator=(const SPF_QZ&) = delete;

  // The process-wide set of copies, created on first use (thread-safe).
  static qvx::DllInstanceSet& Instances();
  // True while a copy of the process-wide set is free.
  static bool IsLibraryAvailable();

  // Whether this object holds a loaded copy.
  bool HasLibrary() const { return module_ != nullptr; }

  // The library's functions, in the library's order. Lengths and data are
  // the length byte and the 250 data bytes of one SPF::Buffer.
  virtual uint8_t SetCOMPort(int port, int baudRate);
  virtual uint8_t SetCOMPortEx(int port, int baudRate, int answerTimeoutMs);
  virtual uint8_t SetTCPPort(int port, const char* address);
  virtual uint8_t SetTCPPortEx(int port, const char* address, int answerTimeoutMs);
  virtual uint8_t SetContrDataFormat(int format);
  virtual uint8_t SetBusAdr(int length, const uint8_t* address);
  virtual uint8_t Online();
  virtual void Offline();
  virtual uint8_t Login(const char* loginText);
  virtual uint8_t RD_Table(uint16_t table, uint8_t* length, uint8_t* data);
  virtual uint8_t WR_Table(uint16_t table, uint8_t length, const uint8_t* data);
  virtual uint8_t RD_Page(uint8_t page, uint32_t address, uint8_t length, uint8_t* data);
  virtual uint8_t WR_Page(uint8_t page, uint32_t address, uint8_t length, const uint8_t* data);
  virtual uint8_t WR_RD_Table(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data);

 private:
  void Bind(qvx::DllInstanceSet* instances);

  qvx::DllInstanceSet* instances_ = nullptr;
  qvx::ModuleHandle module_ = nullptr;

  SpfSetCOMPortFn setComPort_ = nullptr;
  SpfSetCOMPortExFn setComPortEx_ = nullptr;
  SpfSetTCPPortFn setTcpPort_ = nullptr;
  SpfSetTCPPortExFn setTcpPortEx_ = nullptr;
  SpfSetContrDataFormatFn setContrDataFormat_ = nullptr;
  SpfSetBusAdrFn setBusAdr_ = nullptr;
  SpfOnlineFn online_ = nullptr;
  SpfOfflineFn offline_ = nullptr;
  SpfLoginFn login_ = nullptr;
  SpfRdTableFn rdTable_ = nullptr;
  SpfWrTableFn wrTable_ = nullptr;
  SpfRdPageFn rdPage_ = nullptr;
  SpfWrPageFn wrPage_ = nullptr;
  SpfWrRdTableFn wrRdTable_ = nullptr;
};

}  // namespace SPF
