/*
 * Turns each protocol-library operation into a call on the simulated drive's model and lays the
 * result out in the caller's buffer. RD_Table and WR_Table pick the model call by table number;
 * WR_RD_Table picks it by direction first and then by table. Port, bus, log-in and page operations
 * have fixed results and do not reach the model. Between calls an object keeps nothing but its
 * wait function and model pointer, so settings written through one connection show in the reads of
 * another that uses the same model.
 */
#include "link/simulator/spfqzsimulation.h"

#include <algorithm>
#include <vector>

#include "linktypes/spfdatatypes.h"
#include "link/simulator/zelmorsimulator.h"
#include "platform/clock.h"

namespace SPF {

namespace {

constexpr uint8_t kAnswerOk = static_cast<uint8_t>(kOk);
constexpr uint8_t kAnswerNoAnswer = static_cast<uint8_t>(kNoAnswer);
constexpr uint8_t kAnswerChecksum = static_cast<uint8_t>(kChecksumError);
constexpr uint8_t kAnswerBadArgument = static_cast<uint8_t>(kInvalidParameter);

constexpr uint8_t kDirectionWrite = 0;
constexpr uint8_t kDirectionRead = 1;

constexpr uint16_t kTableScope = 1;
constexpr uint16_t kTableOperatingData = 85;
constexpr uint16_t kTableState = 88;
constexpr uint16_t kTableSetpoint = 108;
constexpr uint16_t kTableAnalogInfo = 115;
constexpr uint16_t kTableOperatingPoint = 116;
constexpr uint16_t kTableStimulationMask = 153;
constexpr uint16_t kTableStimulationA = 154;
constexpr uint16_t kTableStimulationB = 155;
constexpr uint16_t kTableErrorAcknowledge = 133;
// Self-commissioning: start (one code byte) and its stop and continue words.
constexpr uint16_t kTableSelfComStart = 121;
constexpr uint8_t kSelfComFirstCode = 170;
constexpr uint8_t kSelfComLastCode = 172;
constexpr uint16_t kTableSelfComCommand = 83;
constexpr uint32_t kSelfComStop = 12;
constexpr uint32_t kSelfComContinue = 13;

constexpr size_t kOperatingDataSize = 28;

// The default wait. A plain sleep cannot be cut short, so it reports true, meaning no stop was
// requested.
bool PlainSleep(uint32_t ms) {
  qv::platform::SleepMilliseconds(ms);
  return true;
}

// Tables read as one float from the model's GetTableValue. The list has to match the cases there:
// a table added only here would read as 0 instead of being refused.
bool IsFloatTable(uint16_t table) {
  switch (table) {
    case 73: case 74: case 75: case 76: case 77: case 78:
    case 96: case 97: case 98:
    case 100: case 101: case 102:
    case 104: case 106: case 107:
      return true;
    default:
      return false;
  }
}

bool IsZeroWordTable(uint16_t table) { return table == 117 || table == 118 || table == 119 || table == 141; }

}  // namespace

// An empty wait function is replaced here, so RD_Table can call wait_ without a check.
SPF_QZ_Simulation::SPF_QZ_Simulation(WaitFunction wait, ZelmorSimulator* model)
    : SPF_QZ(nullptr), wait_(wait ? std::move(wait) : WaitFunction(PlainSleep)), model_(model) {}

// Looks the shared model up on each use, so constructing a binding does not itself create that
// instance.
ZelmorSimulator& SPF_QZ_Simulation::Model() { return model_ != nullptr ? *model_ : ZelmorSimulator::Get(); }

uint8_t SPF_QZ_Simulation::SetCOMPort(int, int) { return kAnswerOk; }
uint8_t SPF_QZ_Simulation::SetCOMPortEx(int, int, int) { return kAnswerOk; }
uint8_t SPF_QZ_Simulation::SetContrDataFormat(int) { return kAnswerOk; }
uint8_t SPF_QZ_Simulation::SetBusAdr(int, const uint8_t*) { return kAnswerOk; }
uint8_t SPF_QZ_Simulation::Online() { return kAnswerOk; }
void SPF_QZ_Simulation::Offline() {}
uint8_t SPF_QZ_Simulation::Login(const char*) { return kAnswerOk; }

uint8_t SPF_QZ_Simulation::RD_Table(uint16_t table, uint8_t* length, uint8_t* data) {
  // Paces every read like a link, also one that is then refused; a stop of
  // the thread ends the wait early and the read is answered as usual.
  wait_(kReadDelayMs);
  if (length == nullptr || data == nullptr) return kAnswerBadArgument;
  std::vector<uint8_t> identification;
  // The identification is asked first because its values take precedence: table 74 while its motor
  // value is not 0, and 117 and 119 while their words are not 0. Otherwise it returns false and
  // the general answers below apply.
  if (Model().ReadSelfCommissioningTable(table, &identification)) {
    // The caller's buffer must have room for the whole answer. The result list, table 42, takes 16
    // x 2 + 16 x 4 = 96 bytes.
    std::copy(identification.begin(), identification.end(), data);
    *length = static_cast<uint8_t>(identification.size());
  } else if (IsFloatTable(table)) {
    PutFloatLE(data, Model().GetTableValue(table));
    *length = 4;
  } else if (table == kTableOperatingData) {
    std::fill_n(data, kOperatingDataSize, uint8_t{0});
    *length = static_cast<uint8_t>(kOperatingDataSize);
  } else if (table == kTableState) {
    PutLE32(data, Model().GetState());
    *length = 4;
  } else if (table == kTableAnalogInfo) {
    const ZelmorSimulator::AnalogRecord record = Model().GetAnalogRecord();
    std::copy(record.begin(), record.end(), data);
    *length = static_cast<uint8_t>(record.size());
  } else if (IsZeroWordTable(table)) {
    PutLE32(data, 0);
    *length = 4;
  } else {
    return kAnswerChecksum;
  }
  return kAnswerOk;
}

uint8_t SPF_QZ_Simulation::WR_Table(uint16_t table, uint8_t, const uint8_t* data) {
  // Like the drive, the data bytes are taken as the table needs them; the
  // length byte is not looked at.
  switch (table) {
    // Null is refused only by the tables that use the data; the error acknowledge and tables
    // without a case accept it.
    case kTableSetpoint:
      if (data == nullptr) return kAnswerBadArgument;
      return Model().SetSetpoint(GetFloatLE(data));
    case kTableStimulationA: {
      if (data == nullptr) return kAnswerBadArgument;
      ZelmorSimulator::StimulationBlockA block;
      std::copy_n(data, block.size(), block.begin());
      return Model().SetStimulationBlockA(block);
    }
    case kTableStimulationB: {
      if (data == nullptr) return kAnswerBadArgument;
      ZelmorSimulator::StimulationBlockB block;
      std::copy_n(data, block.size(), block.begin());
      return Model().SetStimulationBlockB(block);
    }
    case kTableErrorAcknowledge:
      Model().AcknowledgeError();
      return kAnswerOk;
    default:
      return kAnswerOk;
  }
}

uint8_t SPF_QZ_Simulation::RD_Page(uint8_t, uint32_t, uint8_t, uint8_t*) { return kAnswerChecksum; }

uint8_t SPF_QZ_Simulation::WR_Page(uint8_t, uint32_t, uint8_t, const uint8_t*) { return kAnswerOk; }

uint8_t SPF_QZ_Simulation::WR_RD_Table(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data) {
  // Checked before the pointers, so a wrong direction gives the no-answer status even when length
  // or data is null.
  if (direction != kDirectionWrite && direction != kDirectionRead) return kAnswerNoAnswer;
  if (length == nullptr || data == nullptr) return kAnswerBadArgument;
  if (direction == kDirectionWrite) {
    // The request stays in the buffer as its own answer.
    if (table == kTableScope) {
      std::vector<uint8_t> codes;
      // Takes at most one buffer of codes and skips the zero bytes among them. The bytes 73, 0,
      // 135 therefore set two channels, 73 and 135, and the next sample holds 8 bytes.
      const size_t n = std::min<size_t>(*length, Buffer::kDataSize);
      for (size_t i = 0; i < n; ++i) {
        if (data[i] != 0) codes.push_back(data[i]);
      }
      return Model().SetScopeChannels(std::move(codes));
    }
    if (table == kTableStimulationMask) return Model().SetStimulationMask(GetLE32(data));
    // Codes the drive does not know change nothing.
    if (table == kTableSelfComStart && data[0] >= kSelfComFirstCode && data[0] <= kSelfComLastCode) {
      return Model().StartSelfCommissioning(data[0]);
    }
    if (table == kTableSelfComCommand && GetLE32(data) == kSelfComStop) return Model().StopSelfCommissioning();
    if (table == kTableSelfComCommand && GetLE32(data) == kSelfComContinue) return Model().ContinueSelfCommissioning();
    return kAnswerOk;
  }
  if (table == kTableScope) return Model().ReadScopeSample(length, data);
  if (table == kTableOperatingPoint) return kAnswerOk;
  return kAnswerNoAnswer;
}

}  // namespace SPF
