// Every command of the main family, built by its request function and run on
// a communication thread object (not started) whose connection talks to a
// scripted protocol library: what goes to the drive, on which bus-address
// slot, and which replies reach which handler on the main thread.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorcommands.h"
#include "link/threads/zelmorrequests.h"
#include "threadtestsupport.h"

namespace {

using spftest::Bytes;
using spftest::MakeRecord;
using spftest::ScriptedLibrary;
using threadtest::Drive;
using threadtest::Pump;
using threadtest::Recorder;
using threadtest::StatusOf;

// The status of a command whose DoExecute gets no thread. A reboot that is stopped during its wait
// ends with it too.
constexpr SPF::ErrorCode kNoThread = 4205;

// Puts each call on a line of its own, so that a failed count shows the whole traffic and not just
// two numbers.
std::string Joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& c : calls) text += "\n  " + c;
  return text;
}

// Each call given by its beginning, all of them in order.
void ExpectTraffic(const std::vector<std::string>& calls, const std::vector<std::string>& expected,
                   const std::string& name) {
  // Guards the indexing below. A fatal failure leaves this helper only, so the calling test goes
  // on with its next check.
  ASSERT_EQ(calls.size(), expected.size()) << name << ":" << Joined(calls);
  for (size_t i = 0; i < calls.size(); ++i) {
    // rfind from position 0 can match at the start only, which makes this a prefix test. It lets a
    // row name a long record by its first bytes, as in "WR_RD_Table 9 0 [11 0c". The price is that
    // a short expectation is loose: "RD_Table 2" would also accept "RD_Table 230".
    EXPECT_EQ(calls[i].rfind(expected[i], 0), 0u) << name << ": call " << i << " is " << calls[i];
  }
}

// Page transfers of an image in blocks of 64 bytes and a shorter last one.
std::vector<std::string> Blocks(const char* call, uint8_t page, uint32_t address, size_t size) {
  std::vector<std::string> calls;
  // With 2344 bytes this gives 36 full blocks, 2304 bytes, and a last one of 40 at address +
  // 0x900. With 2228 bytes it gives 34 full blocks and a last one of 52. A size of 0 gives no
  // calls.
  for (size_t offset = 0; offset < size; offset += 64) {
    char text[64];
    // Must match the library's log text: page in decimal, address as eight hex digits, size in
    // decimal. A change of that format breaks the expectations built here as well as the ones
    // written out by hand.
    std::snprintf(text, sizeof text, "%s %u %08x %zu", call, page, static_cast<unsigned>(address + offset),
                  std::min<size_t>(64, size - offset));
    calls.push_back(text);
  }
  return calls;
}

// Byte i is start + 7 * i, cut to 8 bits: start 1 gives 1, 8, 15 and so on. As 7 is odd, the
// values repeat only after 256 bytes, so neighbouring 64-byte blocks differ and a swapped or
// shifted block shows up in a comparison.
Bytes Pattern(size_t size, uint8_t start) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(start + i * 7);
  return bytes;
}

// The little-endian form in which the drive's tables hold a float: 2.5 becomes 00 00 20 40.
Bytes FloatBytes(float value) {
  Bytes bytes(4);
  SPF::PutFloatLE(bytes.data(), value);
  return bytes;
}

// Compares raw bytes without a bounds check, so the caller must keep offset + size within the
// value's data.
bool DataEquals(const SPF::ValueData& value, const void* bytes, size_t size, size_t offset = 0) {
  return std::memcmp(value.Data() + offset, bytes, size) == 0;
}

// The range includes from and excludes to; an empty range counts as zero.
bool DataIsZero(const SPF::ValueData& value, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (value.Data()[i] != 0) return false;
  }
  return true;
}

// The Bluetooth PIN record on the drive: type 190, value 1234, valid CRC.
void AddBluetoothRecord(ScriptedLibrary& library) {
  SPF::ParameterRecord record;
  record.SetIndex(SPF::PageRecord::kBluetoothPinType);
  record.SetFloat(SPF::ParameterRecord::kValue, 1234.0f);
  SPF::PageRecord page;
  // The record goes through PageRecord because the drive's memory holds it in page form, with the
  // checksum around it. The cases that use it expect one page read of 62 bytes at the address
  // below.
  page.SetRecord(record);
  Bytes bytes(SPF::PageRecord::kSize);
  page.CopyTo(bytes.data());
  library.SetMemory(0, 0x01003180, bytes);
}

// Group 3 adds 3 * 1024 to index 17, which makes 0x0C11 and goes out low byte first as "11 0c".
// The reply is still expected under 0x20011, so a command that built the id from the whole word
// would fail.
SPF::ParameterRecord RecordWithMenuGroup() {
  SPF::ParameterRecord record = MakeRecord(17, "Festfrequenz 7", -400, 400, 25);
  record.SetMenuGroup(3);  // id word 0x0C11: the reply's id comes from the index alone
  return record;
}

// An image filled with Pattern.
template <class Image>
Image Filled(uint8_t start) {
  Image image;
  // The length comes from the image type itself, so the copy fills the image exactly and cannot
  // run past its end.
  const Bytes bytes = Pattern(image.size(), start);
  std::copy(bytes.begin(), bytes.end(), image.begin());
  return image;
}
// These are functions, not shared objects: the request and the later check each build their own
// copy with equal bytes. The different start values keep the header, the table and the pulse map
// apart.
SPF::LutData LutTable() { return Filled<SPF::LutData>(3); }
SPF::LutHeader LutHeader() { return Filled<SPF::LutHeader>(100); }
SPF::PulsMapData PulseMap() { return Filled<SPF::PulsMapData>(9); }

// Four bytes, the size that the flash case expects both in its page write and in the read that
// follows.
SPF::Buffer FlashData() {
  SPF::Buffer data;
  const uint8_t bytes[4] = {1, 2, 3, 4};
  data.CopyIn(bytes, sizeof bytes);
  data.SetLength(sizeof bytes);
  return data;
}

// The i-th reply is a write reply of this id and mode; null (a failure) when not.
const ZelmorParameterSetWxEvent* ExpectWrite(const Recorder& r, size_t i, uint32_t id, uint32_t mode) {
  const auto* e = r.As<ZelmorParameterSetWxEvent>(i);
  // Not an ASSERT, because those need a function that returns void. The null result lets the
  // caller stop with its own ASSERT_NE before it touches the event.
  EXPECT_NE(e, nullptr) << "reply " << i;
  if (e == nullptr) return nullptr;
  EXPECT_EQ(e->GetId(), id);
  EXPECT_EQ(e->GetMode(), mode);
  return e;
}

// For rows that check nothing but id and mode. The lambda captures by value because it is stored
// in the static table and runs long after this call has returned.
std::function<void(const Recorder&, Drive&)> WriteReply(size_t i, uint32_t id, uint32_t mode) {
  return [=](const Recorder& r, Drive&) { ExpectWrite(r, i, id, mode); };
}

// --- Every command built by its request function --------------------------------------------

struct CommandCase {
  // Shown by SCOPED_TRACE, which is how a failure inside the loop is tied to its row.
  const char* name;
  // Held as type_index because type_info itself cannot be copied into a row.
  std::type_index command;
  std::function<void(ScriptedLibrary&)> setup;                   // drive contents (may be empty)
  std::function<bool(ZelmorComThread*, wxEvtHandler*)> request;  // the request function
  // Beginnings of the expected library calls, in order. An empty list demands that the command
  // does not touch the library at all.
  std::vector<std::string> traffic;
  // Expected twice: as the result of the run and as the status inside each reply.
  SPF::ErrorCode status;
  // The bus-address slot that the connection is left on after the run.
  int slot;
  bool toTarget;  // replies at the command's target, else at the reply handler
  // In order of arrival. An empty list means that neither handler may receive anything.
  std::vector<wxEventType> events;
  std::function<void(const Recorder&, Drive&)> check;  // fields beyond the status (may be empty)
};

// Built at the first call and then shared by the two tests that loop over it. Rows must therefore
// keep no state of their own; what a run changes belongs to the Drive that is passed in.
const std::vector<CommandCase>& CommandCases() {
  static const std::vector<CommandCase> cases = {
      {"connect", typeid(ZelmorConnectCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestConnect(t, wxT("serial.spf:COM4"), h); },
       {"Offline", "SetCOMPort 4", "SetBusAdr 0", "Online", "Login", "RD_Table 2", "RD_Table 89", "RD_Table 230",
        "WR_RD_Table 90 1 [1f 00 05]"},
       0, 0, true, {zelmorEVT_CONNECT_INFO},
       [](const Recorder&, Drive& d) { EXPECT_TRUE(d.thread.GetSpfConnection().IsPort(wxT("serial.spf:COM4"))); }},
      {"disconnect", typeid(ZelmorDisconnectCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestDisconnect(t); }, {"Offline"}, 0, 0, false,
       {zelmorEVT_DISCONNECT_INFO},
       [](const Recorder&, Drive& d) { EXPECT_FALSE(d.thread.GetSpfConnection().IsConnected()); }},
      {"set parameter", typeid(ZelmorSetParameterCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestSetParameter(t, RecordWithMenuGroup(), 2, 2); },
       {"WR_RD_Table 9 0 [11 0c"}, 0, 0, false, {zelmorEVT_PARAMETER_SET},
       [](const Recorder& r, Drive&) {
         // The reply id has the group in its upper 16 bits and the index in the lower ones: group
         // 2 and index 17 make 0x20011.
         const ZelmorParameterSetWxEvent* e = ExpectWrite(r, 0, 0x20011, 2);
         ASSERT_NE(e, nullptr);
         const SPF::ParameterRecord record = RecordWithMenuGroup();
         EXPECT_TRUE(DataEquals(e->GetValueData(), record.Bytes(), record.kSize)) << "the record as written back";
       }},
      {"set operator-panel record", typeid(ZelmorSetMMIDataCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestSetMMIData(t, MakeRecord(40, "Anzeige", 0, 9, 1), 2); },
       {"WR_RD_Table 90 0 [28 00"}, 0, 0, false, {zelmorEVT_PARAMETER_SET},
       WriteReply(0, 0xE0028, 2)},
      {"set parameter name", typeid(ZelmorSetNameCommand),
       [](ScriptedLibrary& l) { l.parameters[17] = MakeRecord(17, "Alt", 0, 50, 25); },
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestSetName(t, 0x20011, wxT("Pumpe")); },
       {"WR_RD_Table 9 1 [11 00 05]", "WR_RD_Table 9 0 [11 00"}, 0, 0, false, {zelmorEVT_PARAMETER_SET},
       [](const Recorder& r, Drive&) {
         // The row's traffic is a read of record 17 followed by a write of it: the name is one
         // field of the record, so the rest has to be fetched first. Name writes answer with mode
         // 3.
         const ZelmorParameterSetWxEvent* e = ExpectWrite(r, 0, 0x20011, 3);
         ASSERT_NE(e, nullptr);
         SPF::ParameterRecord answered;
         // The reply carries plain bytes, so they are loaded into a record again to get at the
         // name.
         answered.Assign(e->GetValueData().Data(), SPF::ParameterRecord::kSize);
         EXPECT_EQ(answered.GetName(), wxT("Pumpe"));
       }},
      {"set operator-panel name", typeid(ZelmorSetNameCommand),
       [](ScriptedLibrary& l) { l.mmi[40] = MakeRecord(40, "Alt", 0, 9, 1); },
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestSetName(t, 0xE0028, wxT("Druck")); },
       {"WR_RD_Table 90 1 [28 00 05]", "WR_RD_Table 90 0 [28 00"}, 0, 0, false, {zelmorEVT_PARAMETER_SET},
       WriteReply(0, 0xE0028, 3)},
      {"set PROFINET name", typeid(ZelmorSetNameCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestSetName(t, 0x160001, wxT("ab.cd")); },
       {"WR_Page 0 01007c00 2", "WR_Page 0 01007c3f 2", "WR_Page 0 01007cf0 16"}, 0, 0, false,
       {zelmorEVT_PARAMETER_SET},
       WriteReply(0, 0x160001, 3)},
      {"set name of another group", typeid(ZelmorSetNameCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestSetName(t, 0x70001, wxT("X")); }, {}, 8, 0,
       false, {zelmorEVT_PARAMETER_SET},
       [](const Recorder& r, Drive&) {
         // Group 7 has no name to write. The command refuses with status 8 before any traffic but
         // still replies, under the full id it was given, so the requester is not left waiting.
         const auto* e = r.As<ZelmorParameterSetWxEvent>(0);
         ASSERT_NE(e, nullptr);
         EXPECT_EQ(e->GetId(), 0x70001u);
       }},
      {"read Bluetooth PIN", typeid(ZelmorReadBluetoothPinCommand), AddBluetoothRecord,
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestReadBluetoothPin(t); },
       {"RD_Page 0 01003180 62"}, 0, 0, false, {zelmorEVT_VALUE},
       [](const Recorder& r, Drive&) {
         const auto* e = r.As<ZelmorValueWxEvent>(0);
         ASSERT_NE(e, nullptr);
         // Group 2 with index 0xBE, which is 190, the record type that AddBluetoothRecord stored.
         EXPECT_EQ(e->GetId(), 0x200BEu);
         SPF::ParameterRecord record;
         record.Assign(e->GetValueData().Data(), SPF::ParameterRecord::kSize);
         // 1234 has an exact float form, so plain equality is enough here.
         EXPECT_EQ(record.GetFloat(SPF::ParameterRecord::kValue), 1234.0f);
       }},
      {"write Bluetooth PIN", typeid(ZelmorWriteBluetoothPinCommand), AddBluetoothRecord,
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestWriteBluetoothPin(t, 4321); },
       {"RD_Page 0 01003180 62", "WR_Page 0 01003180 62"}, 0, 0, false, {zelmorEVT_PARAMETER_SET},
       [](const Recorder& r, Drive&) {
         // The row expects a read and then a write of the same 62 bytes: the PIN is replaced
         // inside the record found on the drive. This is why the setup has to store a record even
         // for a write.
         const ZelmorParameterSetWxEvent* e = ExpectWrite(r, 0, 0x200BE, 0);
         ASSERT_NE(e, nullptr);
         SPF::ParameterRecord record;
         record.Assign(e->GetValueData().Data(), SPF::ParameterRecord::kSize);
         EXPECT_EQ(record.GetFloat(SPF::ParameterRecord::kValue), 4321.0f);
         EXPECT_EQ(record.GetIndex(), SPF::PageRecord::kBluetoothPinType) << "the drive's record, value replaced";
       }},
      {"send lookup table", typeid(ZelmorSetSendLUTCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestSendLUT(t, LutTable(), LutHeader(), h); },
       Blocks("WR_Page", 0, 0x0100B000, 2344), 0, 0, true, {zelmorEVT_SEND_LUT_DATA_REPLY, zelmorEVT_PARAMETER_SET},
       [](const Recorder& r, Drive&) {
         // Reply 0 is the command's own answer; the write reply comes second, hence index 1.
         const ZelmorParameterSetWxEvent* e = ExpectWrite(r, 1, 0x180001, 1);
         ASSERT_NE(e, nullptr);
         // In the value the header comes first and the table follows at kLutHeaderSize. The read
         // cases further down show the same order on the drive, with the header at 0100b000 and
         // table data from 0100b020.
         EXPECT_TRUE(DataEquals(e->GetValueData(), LutHeader().data(), SPF::kLutHeaderSize));
         EXPECT_TRUE(DataEquals(e->GetValueData(), LutTable().data(), SPF::kLutDataSize, SPF::kLutHeaderSize));
       }},
      {"send pulse map", typeid(ZelmorSetSendPulsMapCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestSendPulsMap(t, PulseMap(), h); },
       Blocks("WR_Page", 0, 0x0100A740, 2228), 0, 0, true,
       {zelmorEVT_SEND_PULS_MAP_DATA_REPLY, zelmorEVT_PARAMETER_SET},
       [](const Recorder& r, Drive& d) {
         const ZelmorParameterSetWxEvent* e = ExpectWrite(r, 1, 0x1C0001, 1);
         ASSERT_NE(e, nullptr);
         // Unlike the lookup table, the map is not handed back: the value data stays zero. The
         // content is therefore checked in the library's memory.
         EXPECT_TRUE(DataIsZero(e->GetValueData(), 0, SPF::ValueData::kDataSize));
         const SPF::PulsMapData map = PulseMap();
         // Reads the whole map back in one piece, which shows that the 35 blocks joined up without
         // a gap or an overlap. The traffic list alone checks addresses and sizes, not content.
         EXPECT_EQ(d.library->GetMemory(0, 0x0100A740, map.size()), Bytes(map.begin(), map.end()));
       }},
      {"initialise simulation", typeid(ZelmorInitSimulationCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestInitSimulation(t, h); },
       {"WR_RD_Table 224 0 [aa]"}, 0, 0, true, {zelmorEVT_INIT_SIMULATION_REPLY}, {}},
      {"reset simulation", typeid(ZelmorResetSimulationCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestResetSimulation(t, h); },
       {"WR_RD_Table 224 0 [ab]"}, 0, 1, true, {zelmorEVT_RESET_SIMULATION_REPLY}, {}},
      {"write simulation value", typeid(ZelmorWriteSimulationCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestWriteSimulation(t, 0xD8, h, 1.5f); },
       {"WR_Table 216 [00 00 c0 3f]"}, 0, 0, true, {zelmorEVT_PARAMETER_SET},
       WriteReply(0, 0x220000, 0)},
      {"write I/O stimulation", typeid(ZelmorWriteIOStimulationCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) {
         SPF::StimulationBlock24 block;
         SPF::StimulationBlock12 second;
         // The two blocks get different ranges, 01 upwards and a0 upwards, so swapping tables 154
         // and 155 would be noticed. Table 153 with the value 7 is expected last, after both
         // blocks.
         for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i + 1);
         for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<uint8_t>(0xA0 + i);
         return ZelmorRequestWriteIOStimulation(t, 7, block, second, h);
       },
       {"WR_Table 154 [01 02 03", "WR_Table 155 [a0 a1 a2", "WR_RD_Table 153 0 [07 00 00 00]"}, 0, 0, true,
       {zelmorEVT_PARAMETER_SET},
       WriteReply(0, 0xD0000, 0)},
      {"acknowledge error", typeid(ZelmorErrorAckCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestErrorAck(t, h); }, {"WR_Table 133 [01]"}, 0, 0,
       true, {zelmorEVT_ERROR_ACK_REPLY}, {}},
      {"delete error history, flag 1", typeid(ZelmorDeleteErrorHistoryCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestDeleteErrorHistory(t, h, 1); },
       {"WR_Table 83 [0a 00 00 00]"}, 0, 0, true, {zelmorEVT_DELETE_ERROR_HISTORY_REPLY}, {}},
      {"delete error history, other flag", typeid(ZelmorDeleteErrorHistoryCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestDeleteErrorHistory(t, h, 0); },
       {"WR_Table 196 [01]"}, 0, 0, true, {zelmorEVT_DELETE_ERROR_HISTORY_REPLY}, {}},
      {"reset EtherNet/IP parameters", typeid(ZelmorResetEthernetipParameterCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestResetEthernetipParameter(t, h); },
       {"WR_Table 211 [01]"}, 0, 0, true, {zelmorEVT_RESET_ETHERNETIP_PARAMETER_REPLY}, {}},
      {"TFTP status", typeid(ZelmorPutSendTFTPStatusCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestPutTFTPStatus(t, h, 5); },
       {"WR_RD_Table 225 0 [05]"}, 0, 0, true, {zelmorEVT_SEND_TFTP_STATUS_REPLY}, {}},
      {"TFTP MD5 digest", typeid(ZelmorSendTFTPMD5ChecksumCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) {
         SPF::Md5Digest digest;
         // Counting bytes make a wrong order visible in the traffic text, which lists the 16 bytes
         // in full.
         for (size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<uint8_t>(i);
         return ZelmorRequestSendTFTPMD5Checksum(t, h, digest);
       },
       {"WR_RD_Table 227 0 [00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f]"}, 0, 0, true,
       {zelmorEVT_SEND_TFTP_MD5_CHECKSUM_REPLY}, {}},
      {"command byte", typeid(ZelmorSendCommandCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestSendCommand(t, 0x40, 9); }, {"WR_Table 3 [40]"}, 0,
       0, false, {zelmorEVT_COMMAND_REPLY},
       [](const Recorder& r, Drive& d) {
         const auto* e = r.As<ZelmorCommandReplyWxEvent>(0);
         ASSERT_NE(e, nullptr);
         // The tag is the caller's own number, 9 in the request, and comes back unchanged so that
         // a reply can be matched to its request.
         EXPECT_EQ(e->GetTag(), 9u);
         EXPECT_EQ(e->GetCommandByte(), 0x40);
         // Byte 0x40 leaves the connection up, in contrast to the reboot tests, where "Offline"
         // follows the command byte.
         EXPECT_TRUE(d.thread.GetSpfConnection().IsConnected());
       }},
      {"setpoint", typeid(ZelmorSendSetpointCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestSendSetpoint(t, h, 50.0); },
       {"WR_Table 108 [00 00 48 42]"}, 0, 0, true, {zelmorEVT_SEND_SETPOINT_REPLY}, {}},
      {"remote on", typeid(ZelmorSendRemoteOnOffCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestSendRemoteOnOff(t, 2, true, h); },
       {"WR_Table 186 [60 04 00 00]"}, 0, 0, true, {zelmorEVT_SEND_REMOTE_ON_OFF_REPLY}, {}},
      {"remote off", typeid(ZelmorSendRemoteOnOffCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestSendRemoteOnOff(t, 2, false, h); },
       {"WR_Table 186 [00 00 00 00]"}, 0, 0, true, {zelmorEVT_SEND_REMOTE_ON_OFF_REPLY}, {}},
      {"flash record", typeid(ZelmorWriteFlashRecordCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestWriteFlashRecord(t, 0x2000, FlashData(), true); },
       {"WR_Page 128 00002000 4", "RD_Page 128 00002000 4"}, 0, 0, false, {zelmorEVT_WRITE_FLASH_RECORD_REPLY},
       [](const Recorder& r, Drive&) {
         const auto* e = r.As<ZelmorWriteFlashRecordReplyWxEvent>(0);
         ASSERT_NE(e, nullptr);
         // The reply names the address that was written. With the last request argument true, the
         // row expects the 4 bytes to be read back after the write.
         EXPECT_EQ(e->GetAddress(), 0x2000u);
       }},
      {"start self-commissioning", typeid(ZelmorStartSelfComCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestStartSelfCom(t, h); },
       {"WR_RD_Table 121 0 [aa]"}, 0, 0, true, {zelmorEVT_START_SELF_COM_REPLY}, {}},
      {"stop self-commissioning", typeid(ZelmorStopSelfComCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestStopSelfCom(t, h); },
       {"WR_RD_Table 83 0 [0c 00 00 00]"}, 0, 0, true, {zelmorEVT_STOP_SELF_COM_REPLY}, {}},
      {"continue self-commissioning", typeid(ZelmorContinueSelfComCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestContinueSelfCom(t, h); },
       {"WR_RD_Table 83 0 [0d 00 00 00]"}, 0, 0, true, {zelmorEVT_CONTINUE_SELF_COM_REPLY}, {}},
      {"acknowledge multi-pump errors", typeid(ZelmorAckMultipumpErrorsCommand), {},
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestAckMultipumpErrors(t, h); },
       {"WR_RD_Table 83 0 [0e 00 00 00]"}, 0, 0, true, {zelmorEVT_ACK_MULTIPUMP_ERRORS_REPLY}, {}},
      {"drive-type flags", typeid(ZelmorRequestDriveTypFlagsCommand),
       [](ScriptedLibrary& l) {
         // 29 bytes with a 7 in the first and zeros behind it, so the connection's drive-type word
         // must come out as 7. That word is state of the connection; the check reads it there and
         // not from the reply.
         l.tables[232] = Bytes(29, 0);
         l.tables[232][0] = 7;
       },
       [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestDriveTypFlags(t, h); }, {"RD_Table 232"}, 0,
       0, true, {zelmorEVT_REQUEST_DRIVE_TYP_FLAGS_REPLY},
       [](const Recorder&, Drive& d) { EXPECT_EQ(d.thread.GetSpfConnection().GetDriveTypWord(), 7u); }},
      {"start PC oscilloscope without sample store", typeid(ZelmorOscilloscopeCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestStartOscilloscope(t, 1000, 10, false, false, false); },
       {}, 4201, 0, false, {zelmorEVT_OSCILLOSCOPE},
       [](const Recorder& r, Drive&) {
         const auto* e = r.As<ZelmorOscilloscopeWxEvent>(0);
         ASSERT_NE(e, nullptr);
         // Start and stop share one command class and one event type, so the kind is what tells
         // them apart: 1 for start, 2 for stop. Without a sample store the start answers 4201 and
         // sends nothing to the drive.
         EXPECT_EQ(e->GetKind(), 1u);
       }},
      {"stop PC oscilloscope", typeid(ZelmorOscilloscopeCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestStopOscilloscope(t); }, {}, 0, 0, false,
       {zelmorEVT_OSCILLOSCOPE},
       [](const Recorder& r, Drive&) {
         const auto* e = r.As<ZelmorOscilloscopeWxEvent>(0);
         ASSERT_NE(e, nullptr);
         // Stopping succeeds with status 0 and without traffic, although nothing was started
         // before.
         EXPECT_EQ(e->GetKind(), 2u);
       }},
      // The drive's own oscilloscope reports to its notifier, never by event.
      {"configure and arm device oscilloscope without store", typeid(ZelmorInternalScopeCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestInternalScopeConfigure(t, 1, 0, 0, 1.5, 4); }, {},
       4201, 1, false, {}, {}},
      {"configure device oscilloscope without store", typeid(ZelmorInternalScopeCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestInternalScopeConfigure(t, 0, 2, 0, 1.5, 4); }, {},
       4201, 1, false, {}, {}},
      {"configure device oscilloscope, mode 2, without store", typeid(ZelmorInternalScopeCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestInternalScopeMode2(t, 2, 0, 1.5, 4); }, {}, 4201,
       1, false, {}, {}},
      {"device oscilloscope state without store", typeid(ZelmorInternalScopeCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestInternalScopeState(t); }, {}, 4201, 1, false, {},
       {}},
      {"device oscilloscope block without store", typeid(ZelmorInternalScopeCommand), {},
       [](ZelmorComThread* t, wxEvtHandler*) { return ZelmorRequestInternalScopeData(t, 3, 1, 2); }, {}, 4201, 1,
       false, {}, {}},
  };
  return cases;
}

TEST(ZelmorCommands, EveryRequestRunsItsCommandAndRepliesToTheRightHandler) {
  for (const CommandCase& c : CommandCases()) {
    SCOPED_TRACE(c.name);
    // A new drive for each row, so that the slot, the queues and the recorded calls of one row
    // cannot influence the next.
    Drive d;
    ASSERT_EQ(d.connected, SPF::kOk);
    // Runs after the connection is made and before the request, so it shapes only what the command
    // itself reads.
    if (c.setup) c.setup(*d.library);
    ASSERT_TRUE(c.request(&d.thread, &d.target));
    // The request function does no work on the drive; it leaves exactly one command with the
    // thread, and nothing runs until RunPosted.
    ASSERT_EQ(d.thread.posted.size(), 1u);
    // typeid needs an lvalue of the polymorphic type to yield the dynamic class. Binding a
    // reference first also keeps the typeid operand free of calls.
    const auto& posted = *d.thread.posted[0];
    EXPECT_EQ(std::type_index(typeid(posted)), c.command);
    // One post, with a timeout of 50.
    EXPECT_EQ(d.thread.timeouts, std::vector<uint32_t>{50});

    // Runs the command and also delivers its events: the recorders are read below without a
    // further Pump.
    EXPECT_EQ(d.RunPosted(), c.status);
    ExpectTraffic(d.library->calls, c.traffic, c.name);
    EXPECT_EQ(d.thread.GetSpfConnection().GetBusAddressSlot(), c.slot);

    // The handler that should stay silent is checked as well, so a reply sent to both places
    // fails.
    const Recorder& got = c.toTarget ? d.target : d.replies;
    const Recorder& other = c.toTarget ? d.replies : d.target;
    EXPECT_TRUE(other.events.empty());
    // Has to be fatal, since the loop uses one index for both lists and the row's check then reads
    // replies by position.
    ASSERT_EQ(got.events.size(), c.events.size());
    for (size_t i = 0; i < c.events.size(); ++i) {
      EXPECT_EQ(got.events[i]->GetEventType(), c.events[i]) << "reply " << i;
      // This is the id of the wxEvent itself, reached through the base class. The value id that
      // ExpectWrite compares has the same method name but belongs to the derived event, so 0 here
      // and 0x20011 there can both hold for one reply.
      EXPECT_EQ(got.events[i]->GetId(), 0);
      EXPECT_EQ(StatusOf(*got.events[i]), c.status) << "reply " << i;
    }
    // Comes last because it relies on the number and type of the replies tested above.
    if (c.check) c.check(got, d);
  }
}

TEST(ZelmorCommands, WithoutThreadEveryCommandAnswers4205AndPostsNothing) {
  for (const CommandCase& c : CommandCases()) {
    SCOPED_TRACE(c.name);
    Drive d;
    // Used here just to build the command with realistic arguments. The command is taken from the
    // posted list and run by hand, not through RunPosted.
    ASSERT_TRUE(c.request(&d.thread, &d.target));
    ASSERT_EQ(d.thread.posted.size(), 1u);
    // The thread holds its commands by a more general type, and DoExecute is called through
    // ZelmorCommandProcessor.
    auto* command = dynamic_cast<ZelmorCommandProcessor*>(d.thread.posted[0].get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->DoExecute(nullptr), kNoThread);
    // Replies arrive as events, so the recorders would be empty in any case until the queue has
    // been worked off. Without this call the next two checks would prove nothing.
    Pump();
    EXPECT_TRUE(d.replies.events.empty());
    EXPECT_TRUE(d.target.events.empty());
    EXPECT_TRUE(d.library->calls.empty());
  }
  // Reading a value and rebooting have no row in the table, so these two commands are made
  // directly.
  Drive d;
  ZelmorReadValueCommand read(0x20011);
  ZelmorRebootCommand reboot(1, &d.target);
  EXPECT_EQ(read.DoExecute(nullptr), kNoThread);
  EXPECT_EQ(reboot.DoExecute(nullptr), kNoThread);
  Pump();
  EXPECT_TRUE(d.replies.events.empty());
  EXPECT_TRUE(d.target.events.empty());
}

TEST(ZelmorCommands, ExecuteWithoutZelmorThreadKeepsResult1) {
  // A thread of the general base class, not of the family these commands need.
  qvx::DeviceComThread other;
  Drive d;
  ZelmorErrorAckCommand command(&d.target);
  command.Execute(nullptr);
  // Execute does not reach the command's work without a fitting thread, so the result keeps its
  // initial value. This differs from calling DoExecute(nullptr) directly, which returns 4205.
  EXPECT_EQ(command.GetResult(), SPF::kUndefinedError);
  command.Execute(&other);
  EXPECT_EQ(command.GetResult(), SPF::kUndefinedError);
  // The same object is run again, so the two earlier attempts must not have spoiled it.
  command.Execute(&d.thread);
  EXPECT_EQ(command.GetResult(), SPF::kOk);
  Pump();
  EXPECT_EQ(d.target.events.size(), 1u) << "only the run on the main family's thread replied";
}

TEST(ZelmorCommands, FailedRequestRepliesItsStatusUnchanged) {
  Drive d;
  // Makes the next WR_Table call answer 39. Acknowledging an error sends exactly one such call, so
  // the failure hits the command itself.
  d.library->FailNext("WR_Table", 39);
  ASSERT_TRUE(ZelmorRequestErrorAck(&d.thread, &d.target));
  EXPECT_EQ(d.RunPosted(), 39u);
  ASSERT_NE(d.target.As<ZelmorErrorAckReplyWxEvent>(0), nullptr);
  // The library's code reaches the handler as it is, without being mapped to a general failure
  // code.
  EXPECT_EQ(d.target.As<ZelmorErrorAckReplyWxEvent>(0)->GetStatus(), 39u);
}

// --- Bus-address slots on a drive with two bus addresses ---------------------------------------

TEST(ZelmorCommands, SimulationResetUsesSlot1AndItsInitialisationOnlyOnBoardRS) {
  struct SlotCase {
    uint8_t board;
    std::function<bool(ZelmorComThread*, wxEvtHandler*)> request;
    // Holds the address change too, when one is needed: "SetBusAdr 1 2" moves to slot 1 and
    // "SetBusAdr 1 1" back to slot 0, in both cases followed by "Online" before the command's own
    // call.
    std::vector<std::string> traffic;
    int slot;
    bool fromSlot1 = false;  // a command on slot 1 ran before
  };
  const auto init = [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestInitSimulation(t, h); };
  const auto reset = [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestResetSimulation(t, h); };
  // The table number is the request's second argument: 0xD5 is 213, which gives "WR_Table 213".
  const auto write = [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestWriteSimulation(t, 0xD5, h, 0); };
  const auto ack = [](ZelmorComThread* t, wxEvtHandler* h) { return ZelmorRequestErrorAck(t, h); };
  // The reset ends on slot 1 for both boards, but on kBoardR this costs no SetBusAdr call.
  // Initialisation and value writes use slot 1 on kBoardRS and stay on slot 0 for the other boards
  // listed. Acknowledging an error belongs to slot 0, so it needs no switch unless a command on
  // slot 1 ran before it.
  const std::vector<SlotCase> cases = {
      {SPF::kBoardRS, init, {"SetBusAdr 1 2", "Online", "WR_RD_Table 224 0 [aa]"}, 1},
      {SPF::kBoardR, init, {"WR_RD_Table 224 0 [aa]"}, 0},
      {SPF::kBoardRS, reset, {"SetBusAdr 1 2", "Online", "WR_RD_Table 224 0 [ab]"}, 1},
      {SPF::kBoardR, reset, {"WR_RD_Table 224 0 [ab]"}, 1},
      {SPF::kBoardRS, write, {"SetBusAdr 1 2", "Online", "WR_Table 213 [00 00 00 00]"}, 1},
      {SPF::kBoardRSR, write, {"WR_Table 213 [00 00 00 00]"}, 0},
      {SPF::kBoardRS, ack, {"WR_Table 133 [01]"}, 0},
      {SPF::kBoardRS, ack, {"SetBusAdr 1 1", "Online", "WR_Table 133 [01]"}, 0, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Drive d(cases[i].board);
    ASSERT_EQ(d.connected, SPF::kOk);
    if (cases[i].fromSlot1) {
      // Run directly instead of being posted, to bring the connection to slot 1. Nobody looks at
      // its reply, hence the null target.
      ZelmorResetSimulationCommand(nullptr).Execute(&d.thread);
      // Drops the calls of the preparing command, so the expected traffic starts with the switch
      // back to slot 0.
      d.library->calls.clear();
    }
    ASSERT_TRUE(cases[i].request(&d.thread, &d.target));
    EXPECT_EQ(d.RunPosted(), SPF::kOk);
    ExpectTraffic(d.library->calls, cases[i].traffic, std::to_string(i));
    EXPECT_EQ(d.thread.GetSpfConnection().GetBusAddressSlot(), cases[i].slot);
  }
}

// --- Reading values ---------------------------------------------------------------------------

struct ReadCase {
  // Group in the upper 16 bits, index in the lower: 0x20011 is group 2, index 17.
  uint32_t id;
  std::function<void(ScriptedLibrary&)> setup;
  std::vector<std::string> traffic;
  // Differs from id where a group is read as a whole: 0x30005 is answered as 0x30000. Where the
  // index picks a single item, as in 0x20011, the id comes back unchanged.
  uint32_t replyId;
  SPF::ErrorCode status;
  // Slot 0 except for two rows, 0x1B0000 and 0x210000, which end on slot 1.
  int slot;
  std::function<void(const SPF::ValueData&)> check;
};

TEST(ZelmorReadValue, EachGroupReadsItsRequestAndRepliesToTheReplyHandler) {
  // 128 bytes, so the counters need two page reads of 64.
  const Bytes counters = Pattern(128, 1);
  Bytes header = Pattern(32, 1);
  SPF::PutLE32(header.data() + 8, 5);  // below 64: a lookup table is present
  const Bytes pulses = Pattern(SPF::kPulseMapSize, 5);
  // Several lambdas capture the byte images above by reference. That holds because the table is
  // local and is used up before those images go out of scope; a static table, as in CommandCases,
  // would not allow it. Rows with status 8 have no traffic: the id is turned down before the
  // library is called, yet a reply is still expected.
  const std::vector<ReadCase> cases = {
      {0x10002, [](ScriptedLibrary& l) { l.tables[88] = {1, 2, 3, 4}; }, {"RD_Table 88"}, 0x10002, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.GetU32(0), 0x04030201u); }},
      {0x10001, {}, {}, 0x10001, 0, 0,
       [](const SPF::ValueData& v) {
         // Id 0x10001 ends with status 0 although nothing was read from the drive.
         EXPECT_TRUE(DataIsZero(v, 0, SPF::ValueData::kDataSize)) << "the read-complete signal carries no data";
       }},
      {0x20011, [](ScriptedLibrary& l) { l.parameters[17] = MakeRecord(17, "Festfrequenz 7", -400, 400, 25); },
       {"WR_RD_Table 9 1 [11 00 05]"}, 0x20011, 0, 0,
       [](const SPF::ValueData& v) {
         const SPF::ParameterRecord record = MakeRecord(17, "Festfrequenz 7", -400, 400, 25);
         EXPECT_TRUE(DataEquals(v, record.Bytes(), record.kSize));
       }},
      {0x30005, [](ScriptedLibrary& l) { l.tables[66] = Pattern(16, 1); }, {"RD_Table 66"}, 0x30000, 0, 0,
       [](const SPF::ValueData& v) {
         // The kind follows the length of the table: 16 bytes give kind 1 and leave the places of
         // the longer form, bytes 16 to 23, at zero. The queue test below serves 24 bytes and gets
         // kind 2.
         EXPECT_EQ(v.GetKind(), 1u);
         EXPECT_TRUE(DataIsZero(v, 16, 24));
       }},
      {0x40003, [](ScriptedLibrary& l) { l.tables[85] = Pattern(28, 1); }, {"RD_Table 85"}, 0x40000, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.GetKind(), 2u); }},
      {0x50002, {}, {"RD_Table 2"}, 0x50000, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_TRUE(DataEquals(v, "ZD22A", 5, 11)); }},
      {0x60010, [](ScriptedLibrary& l) { l.tables[16] = FloatBytes(2.5f); }, {"RD_Table 16"}, 0x60010, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.GetDouble(0), 2.5); }},
      {0x70058, [](ScriptedLibrary& l) { l.tables[88] = {5, 0, 0, 0}; }, {"RD_Table 88"}, 0x70058, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.GetU32(0), 5u); }},
      {0x80001, [](ScriptedLibrary& l) { l.tables[114] = {0, 1, 0, 1}; }, {"RD_Table 114"}, 0x80000, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.GetU32(0), 0xAu); }},
      {0x90007, [](ScriptedLibrary& l) { l.tables[115] = Pattern(12, 1); }, {"RD_Table 115"}, 0x90000, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.GetKind(), 1u); }},
      {0xA0002, [](ScriptedLibrary& l) { l.tables[84] = Pattern(12, 1); }, {"RD_Table 84"}, 0xA0000, 0, 0, {}},
      {0xB0003, [](ScriptedLibrary& l) { l.tables[116] = Bytes(48, 0); }, {"WR_RD_Table 116 1 [03]"}, 0xB0003, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.GetU32(60), 1u); }},
      // The request names the point in one byte: a larger index is no point.
      {0xB0100, {}, {}, 0xB0100, 8, 0, {}},
      {0xC0001, {}, {"RD_Table 89"}, 0xC0000, 0, 0, [](const SPF::ValueData& v) { EXPECT_EQ(v.GetKind(), 1u); }},
      {0xD0001, {}, {}, 0xD0001, 8, 0, {}},
      {0xE0028, [](ScriptedLibrary& l) { l.mmi[40] = MakeRecord(40, "Anzeige", 0, 9, 1); },
       {"WR_RD_Table 90 1 [28 00 05]"}, 0xE0028, 0, 0,
       [](const SPF::ValueData& v) {
         const SPF::ParameterRecord record = MakeRecord(40, "Anzeige", 0, 9, 1);
         EXPECT_TRUE(DataEquals(v, record.Bytes(), record.kSize));
       }},
      {0x130000, [&](ScriptedLibrary& l) { l.SetMemory(1, 0x01007300, counters); },
       {"RD_Page 1 01007300 64", "RD_Page 1 01007340 64"}, 0x130000, 0, 0,
       [&](const SPF::ValueData& v) { EXPECT_TRUE(DataEquals(v, counters.data(), counters.size())); }},
      {0x140005, [](ScriptedLibrary& l) { l.tables[5] = {0x7F}; }, {"RD_Table 5"}, 0x140005, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.Data()[0], 0x7F); }},
      {0x150012, [](ScriptedLibrary& l) { l.tables[188] = {1, 0, 0, 0}; }, {"RD_Table 188"}, 0x150000, 0, 0, {}},
      {0x160001,
       [](ScriptedLibrary& l) {
         // Filling with 0xFF first marks the labels as absent; the four bytes set next then
         // describe label 0 alone. That is why one label read of 5 bytes follows the descriptor
         // read.
         Bytes descriptor(16, 0xFF);
         descriptor[0] = 5;  // label 0: 5 bytes, CRC 0; label 1 absent
         descriptor[1] = 0;
         descriptor[2] = 0;
         descriptor[3] = 0;
         l.SetMemory(0, 0x01007CF0, descriptor);
         // Five characters without a terminator. The check reads the value as a C string, so it
         // also shows that the byte behind the name is zero.
         l.SetMemory(0, 0x01007C00, {'d', 'r', 'i', 'v', 'e'});
       },
       {"RD_Page 0 01007cf0 16", "RD_Page 0 01007c00 5"}, 0x160001, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_STREQ(reinterpret_cast<const char*>(v.Data()), "drive"); }},
      {0x180000, [&](ScriptedLibrary& l) { l.SetMemory(1, 0x0100B000, header); }, {"RD_Page 1 0100b000 32"},
       0x180000, 0, 0, [&](const SPF::ValueData& v) { EXPECT_TRUE(DataEquals(v, header.data(), header.size())); }},
      {0x190051, [](ScriptedLibrary& l) { l.SetMemory(1, 0x0100B020, {9, 8, 7, 6}); }, {"RD_Page 1 0100b020 4"},
       0x190051, 0, 0,
       [](const SPF::ValueData& v) {
         // The part is read from 0100b020, 32 bytes behind the header's address 0100b000, and must
         // land behind the header's place in the value too, not at its start.
         const uint8_t part[4] = {9, 8, 7, 6};
         EXPECT_TRUE(DataIsZero(v, 0, SPF::kLutHeaderSize)) << "the header's slot stays free";
         EXPECT_TRUE(DataEquals(v, part, 4, SPF::kLutHeaderSize));
       }},
      {0x1B0000, [](ScriptedLibrary& l) { l.tables[40] = Pattern(12, 1); }, {"RD_Table 40"}, 0x1B0000, 0, 1, {}},
      {0x1C0000, [&](ScriptedLibrary& l) { l.SetMemory(1, 0x0100A740, pulses); },
       Blocks("RD_Page", 1, 0x0100A740, SPF::kPulseMapSize), 0x1C0000, 0, 0,
       [&](const SPF::ValueData& v) { EXPECT_TRUE(DataEquals(v, pulses.data(), pulses.size())); }},
      {0x1D0000, [](ScriptedLibrary& l) { l.SetMemory(1, 0x01000180, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0}); },
       {"RD_Page 1 01000180 8"}, 0x1D0000, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_STREQ(reinterpret_cast<const char*>(v.Data()), "00:1A:2B:3C:4D:5E"); }},
      {0x1E001E, [](ScriptedLibrary& l) { l.tables[205] = Pattern(56, 1); }, {"RD_Table 205"}, 0x1E001E, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.Data()[36], 1); }},
      {0x200000, [](ScriptedLibrary& l) { l.tables[203] = Pattern(124, 1); }, {"RD_Table 203"}, 0x200000, 0, 0, {}},
      {0x210000, [](ScriptedLibrary& l) { l.tables[42] = Pattern(20, 1); }, {"RD_Table 42"}, 0x210000, 0, 1, {}},
      {0x220010, [](ScriptedLibrary& l) { l.tables[16] = FloatBytes(-1.0f); }, {"RD_Table 16"}, 0x220010, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.GetDouble(0), -1.0); }},
      {0x240007, [](ScriptedLibrary& l) { l.tables[7] = {0xFF, 0xFF, 0xFF, 0xFF}; }, {"RD_Table 7"}, 0x240007, 0, 0,
       [](const SPF::ValueData& v) { EXPECT_EQ(v.GetU32(0), 0xFFFFFFFFu); }},
      {0x100005, {}, {}, 0x100005, 8, 0, {}},
      {0x170000, {}, {}, 0x170000, 8, 0, {}},
      {0x250000, {}, {}, 0x250000, 8, 0, {}},
      {0xFFFF, {}, {}, 0xFFFF, 8, 0, {}},
  };
  for (const ReadCase& c : cases) {
    const std::string name = "id " + std::to_string(c.id);
    SCOPED_TRACE(name);
    // On the default board. Group 34 in particular depends on the board, which the next test
    // covers.
    Drive d;
    ASSERT_EQ(d.connected, SPF::kOk);
    if (c.setup) c.setup(*d.library);
    {
      // The command lives in a block of its own and is gone before Pump delivers the reply. The
      // event must therefore own its data and not refer back to the command.
      ZelmorReadValueCommand command(c.id);
      command.Execute(&d.thread);
      EXPECT_EQ(command.GetResult(), c.status);
    }
    Pump();
    ExpectTraffic(d.library->calls, c.traffic, name);
    EXPECT_EQ(d.thread.GetSpfConnection().GetBusAddressSlot(), c.slot);
    // One reply per read, also for ids that are turned down and for the pulse map, which takes
    // many page reads.
    ASSERT_EQ(d.replies.events.size(), 1u);
    const auto* e = d.replies.As<ZelmorValueWxEvent>(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetId(), c.replyId);
    EXPECT_EQ(e->GetStatus(), c.status);
    if (c.check) c.check(e->GetValueData());
  }
}

TEST(ZelmorReadValue, Group34UsesSlot1OnBoardRS) {
  // Group 34 is the 0x22 in 0x220010. On the default board the same id is read on slot 0 without
  // any address change, as the table above expects.
  Drive d(SPF::kBoardRS);
  d.library->tables[16] = FloatBytes(3.0f);
  ZelmorReadValueCommand(0x220010).Execute(&d.thread);
  // The switch to slot 1 has to come before the table read, or the value would be taken from the
  // other bus address.
  ExpectTraffic(d.library->calls, {"SetBusAdr 1 2", "Online", "RD_Table 16"}, "group 34");
}

// --- Value queues ------------------------------------------------------------------------------

TEST(ZelmorReadValue, SameIdRequestedTwiceIsReadOnce) {
  Drive d;
  d.library->tables[88] = {1, 0, 0, 0};
  // Both requests report success, although the second adds nothing to the queue while the first is
  // still waiting.
  EXPECT_TRUE(ZelmorRequestValue(&d.thread, 0x70058));
  EXPECT_TRUE(ZelmorRequestValue(&d.thread, 0x70058));
  EXPECT_TRUE(d.thread.ProcessNextValueB());
  // False means the queue is empty, which shows that the double request was merged when it was
  // queued and not just skipped on reading.
  EXPECT_FALSE(d.thread.ProcessNextValueB());
  Pump();
  EXPECT_EQ(d.library->Count("RD_Table 88"), 1u);
  EXPECT_EQ(d.replies.events.size(), 1u);
}

TEST(ZelmorReadValue, TwoIdsOfAGroupReadTheGroupOnceAnsweredWithTheGroupId) {
  Drive d;
  // The long form of the table, 24 bytes, which makes the kind below 2.
  d.library->tables[66] = Pattern(24, 1);
  // This id and the next are both turned into the group id 0x30000 before they are queued, and so
  // they become the same entry.
  EXPECT_TRUE(ZelmorRequestValue(&d.thread, 0x30001));
  EXPECT_TRUE(ZelmorRequestValue(&d.thread, 0x30005));
  // Runs until the queue reports that it is empty, so a second read of the group would be counted
  // below.
  while (d.thread.ProcessNextValueB()) {
  }
  Pump();
  EXPECT_EQ(d.library->Count("RD_Table 66"), 1u);
  ASSERT_EQ(d.replies.events.size(), 1u);
  EXPECT_EQ(d.replies.As<ZelmorValueWxEvent>(0)->GetId(), 0x30000u);
  EXPECT_EQ(d.replies.As<ZelmorValueWxEvent>(0)->GetValueData().GetKind(), 2u);
}

TEST(ZelmorReadValue, ValueRequestsQueueTheReadRequestIdInTheirQueue) {
  Drive d;
  EXPECT_TRUE(ZelmorRequestValue(&d.thread, 0x90002));
  // Group 16 is queued as group 2 with the index kept: 0x100007 becomes 0x20007. The request
  // function has to do this, because a read command given a group 16 id answers status 8.
  EXPECT_TRUE(ZelmorRequestValueFirst(&d.thread, 0x100007));
  EXPECT_TRUE(InverterRequestValue(&d.thread, 0x70058));
  EXPECT_TRUE(InverterRequestValueFirst(&d.thread, 0x40002));
  ASSERT_EQ(d.thread.values.size(), 4u);
  // The plain requests go to queue B and the "First" variants to queue A. Ids of groups 9 and 4
  // lose their index because the group is read as a whole, while 0x70058 keeps its own.
  const std::vector<std::pair<uint32_t, int32_t>> expected = {{0x90000, qvx::DeviceComThread::kQueueB},
                                                              {0x20007, qvx::DeviceComThread::kQueueA},
                                                              {0x70058, qvx::DeviceComThread::kQueueB},
                                                              {0x40000, qvx::DeviceComThread::kQueueA}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.thread.values[i].value, expected[i].first) << i;
    EXPECT_EQ(d.thread.values[i].queue, expected[i].second) << i;
  }
  // Four separate posts, each with the timeout of 50.
  EXPECT_EQ(d.thread.timeouts, std::vector<uint32_t>(4, 50));
}

TEST(ZelmorReadValue, GroupRequestsPostTheirIdsInOneCallIntoQueueB) {
  Drive d;
  EXPECT_TRUE(ZelmorRequestGroup11Values(&d.thread));
  EXPECT_TRUE(ZelmorRequestAllParameters(&d.thread));
  // One list per request: the ids are handed over together, not in 20 or 600 single posts.
  ASSERT_EQ(d.thread.valueLists.size(), 2u);
  SPF::IdList group11;
  SPF::IdList parameters;
  // Gives 0xB0000 to 0xB0013.
  for (uint32_t i = 0; i < 20; ++i) group11.push_back(0xB0000 + i);
  // Gives 0x20000 to 0x20257. The comparison below includes the order, so the ids have to be
  // queued in ascending order.
  for (uint32_t i = 0; i < 600; ++i) parameters.push_back(0x20000 + i);
  EXPECT_EQ(d.thread.valueLists[0].ids, group11);
  EXPECT_EQ(d.thread.valueLists[1].ids, parameters);
  EXPECT_EQ(d.thread.valueLists[0].queue, qvx::DeviceComThread::kQueueB);
  EXPECT_EQ(d.thread.valueLists[1].queue, qvx::DeviceComThread::kQueueB);
}

// --- Reboot --------------------------------------------------------------------------------------

TEST(ZelmorReboot, CommandByteByBoardAndFirmwareThenConnectionLostAndStopEndsTheWait) {
  struct RebootCase {
    uint8_t board;
    uint16_t firmware;  // BCD, major in the high byte
    const char* sent;
  };
  // On kBoardR the limit lies between 0x0380 and 0x0381: up to it the byte is 80, above it c0. A
  // plain number comparison is enough for BCD, as 0x0250 < 0x0380 < 0x0381, and 0x03AB with its
  // non-decimal digits also counts as newer. kBoardR255 at 0x0380 behaves like kBoardR, while
  // kBoardRSS gets c0 at the same version.
  const RebootCase cases[] = {
      {SPF::kBoardR, 0x0380, "WR_Table 3 [80]"},   {SPF::kBoardR, 0x0250, "WR_Table 3 [80]"},
      {SPF::kBoardR255, 0x0380, "WR_Table 3 [80]"}, {SPF::kBoardR, 0x0381, "WR_Table 3 [c0]"},
      {SPF::kBoardR, 0x03AB, "WR_Table 3 [c0]"},   {SPF::kBoardRSS, 0x0380, "WR_Table 3 [c0]"},
  };
  for (const RebootCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.board) + " " + std::to_string(c.firmware));
    Drive d(c.board, c.firmware);
    ASSERT_EQ(d.connected, SPF::kOk);
    // Leaves a value waiting, so that the check for emptied queues further down has something to
    // prove.
    ASSERT_TRUE(ZelmorRequestValue(&d.thread, 0x70058));
    ASSERT_TRUE(ZelmorRequestReboot(&d.thread, 12, &d.target));
    // Asked for before the command runs, so the restart wait ends early and the test need not sit
    // through it. The command byte and "Offline" are still expected, as both come before the wait.
    d.thread.RequestStop();
    EXPECT_EQ(d.RunPosted(), kNoThread);
    ExpectTraffic(d.library->calls, {c.sent, "Offline"}, "reboot");
    EXPECT_FALSE(d.thread.ProcessNextValueB()) << "the queues were emptied";
    ASSERT_EQ(d.replies.events.size(), 1u);
    ASSERT_NE(d.replies.As<ZelmorConnectInfoWxEvent>(0), nullptr);
    // The loss of the connection is announced to the general reply handler, although the reboot
    // was requested with a target of its own.
    EXPECT_EQ(d.replies.As<ZelmorConnectInfoWxEvent>(0)->GetStatus(), SPF::kOffline);
    EXPECT_TRUE(d.target.events.empty()) << "a stopped reboot posts no command reply";
  }
}

// Waits the drive's restart time (12 s).
TEST(ZelmorReboot, AfterTheRestartWaitTheCommandReplyReachesTheTarget) {
  Drive d(SPF::kBoardR, 0x0381);
  // The 12 is the tag that comes back in the reply; it is not the waiting time, which happens to
  // be the same number.
  ASSERT_TRUE(ZelmorRequestReboot(&d.thread, 12, &d.target));
  EXPECT_EQ(d.RunPosted(), SPF::kOk);
  // The two messages go different ways: the lost connection to the reply handler, the command's
  // result to the target.
  ASSERT_EQ(d.replies.events.size(), 1u);
  EXPECT_EQ(d.replies.events[0]->GetEventType(), zelmorEVT_CONNECT_INFO);
  ASSERT_EQ(d.target.events.size(), 1u);
  const auto* reply = d.target.As<ZelmorCommandReplyWxEvent>(0);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->GetStatus(), SPF::kOk);
  EXPECT_EQ(reply->GetTag(), 12u);
  // Firmware 0x0381 on kBoardR is just above the limit, so the reply names 0xC0, the byte that was
  // chosen and not one given by the caller.
  EXPECT_EQ(reply->GetCommandByte(), 0xC0);
}

}  // namespace
