#pragma once
// SPF::SPF_QZ_Simulation: the protocol-library binding of a simulator
// connection ("simulator.spf"), whose operations are answered by the
// simulated drive (ZelmorSimulator) instead of the protocol library, so that
// the communication thread, the commands and the request catalogue run
// unchanged against it. It takes no copy of the protocol library.
//
// Answers (status 0 unless said otherwise):
//   RD_Table     waits 20 ms first (the pace of a real link), then answers
//                the tables the motor identification holds (its pause step
//                209 and progress 220, one byte each; once it has results
//                the rating 40 and the result list 42; 117 and 119 while
//                they are not 0; 74 while a test turns the motor), the
//                actual-value tables 73-78, 96-98, 100-102, 104, 106, 107
//                (one float), 85 (28 zero bytes), 88 (the state code), 115
//                (the analog record), 117-119 and 141 (0); any other table
//                41, length and data unchanged.
//   WR_Table     108 setpoint, 154 and 155 stimulation blocks, 133 error
//                acknowledge; any other table is accepted and changes
//                nothing.
//   WR_RD_Table  write (0): table 1 sets the oscilloscope channels (every
//                byte of the request that is not 0), 153 the stimulation
//                mask, 121 with code 170-172 starts the identification and
//                83 with 12 stops it, with 13 continues it (each answering
//                the model's status), any other table or code answers the
//                request unchanged;
//                read (1): table 1 one oscilloscope sample, 116 the request
//                unchanged, any other table 7; another direction 7.
//   RD_Page 41 (nothing read), WR_Page 0 (nothing written); port, bus
//   address, online and log-in 0; Offline nothing. The TCP port operations
//   stay the binding's own (a simulator connection never calls them).
// All numbers little-endian, floats 32-bit IEEE.
//
// Used by the connection's communication thread; several simulator
// connections share the one model, which locks itself.

#include <cstdint>
#include <functional>

#include "link/spf/spfqz.h"

class ZelmorSimulator;

namespace SPF {

class SPF_QZ_Simulation : public SPF_QZ {
 public:
  // Waits `ms` milliseconds; false when a stop of the owning thread was
  // requested (it may then return early).
  using WaitFunction = std::function<bool(uint32_t ms)>;

  static constexpr uint32_t kReadDelayMs = 20;

  // `wait` paces RD_Table (default: a plain sleep); `model` answers (default,
  // and for null: ZelmorSimulator::Get(); not owned).
  explicit SPF_QZ_Simulation(WaitFunction wait = WaitFunction(), ZelmorSimulator* model = nullptr);

  uint8_t SetCOMPort(int port, int baudRate) override;
  uint8_t SetCOMPortEx(int port, int baudRate, int answerTimeoutMs) override;
  uint8_t SetContrDataFormat(int format) override;
  uint8_t SetBusAdr(int length, const uint8_t* address) override;
  uint8_t Online() override;
  void Offline() override;
  uint8_t Login(const char* loginText) override;
  uint8_t RD_Table(uint16_t table, uint8_t* length, uint8_t* data) override;
  uint8_t WR_Table(uint16_t table, uint8_t length, const uint8_t* data) override;
  uint8_t RD_Page(uint8_t page, uint32_t address, uint8_t length, uint8_t* data) override;
  uint8_t WR_Page(uint8_t page, uint32_t address, uint8_t length, const uint8_t* data) override;
  uint8_t WR_RD_Table(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data) override;

 private:
  ZelmorSimulator& Model();

  WaitFunction wait_;
  ZelmorSimulator* model_;
};

}  // namespace SPF
