// The drive's memory pages as the connection reads them: the lookup table
// header and its data by index, the pulse map, the Bluetooth PIN record and
// the PROFINET name (descriptor, labels, alternative record), from a drive
// whose page memory holds the input (bytes beyond it are missing, and their
// reads fail). Reads must stay inside their buffers, a name must end with
// its zero inside the name's array, and a failed read must not crash later
// ones.
//
// Input: [selector][feature byte 0][feature byte 1][index] memory...
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scriptedlibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t selector = data[0] % 5;
  const spftest::Bytes memory(data + 4, data + size);

  spftest::ScriptedConnection drive;
  spftest::Bytes features(64, 0);
  features[0] = data[1];
  features[1] = data[2];
  spftest::AddDrive(*drive.library, 4, 0x0152, features);
  // Some feature flags ask for tables this drive lacks: no connection.
  if (drive.Connect() != SPF::kOk) return 0;

  switch (selector) {
    case 0: {
      drive.library->SetMemory(1, 0x0100B000, memory);
      SPF::LutHeader header;
      drive.connection.ReadLutHeader(header);
      SPF::LutData lut;
      // Indexes 0-99 and the two big blocks, as the table's ids ask for them.
      const uint32_t index = data[3] < 200 ? data[3] / 2u : (data[3] & 1 ? 400u : 100u);
      drive.connection.ReadLutData(index, lut);
      break;
    }
    case 1: {
      drive.library->SetMemory(1, 0x0100A740, memory);
      SPF::PulsMapData map;
      drive.connection.ReadPulseMap(map);
      break;
    }
    case 2: {
      drive.library->SetMemory(0, 0x01003180, memory);
      SPF::ParameterRecord record;
      drive.connection.ReadBluetoothPinRecord(record);
      break;
    }
    default: {
      // The labels from 0x01007C00, the descriptor at 0x01007CF0 and the
      // alternative record at 0x01007D20 lie in one stretch.
      drive.library->SetMemory(0, 0x01007C00, memory);
      SPF::ProfinetName name;
      name.fill('\xAA');
      if (selector == 3) {
        drive.connection.ReadProfinetName(name);
      } else {
        drive.connection.ReadAlternativeProfinetName(name);
      }
      if (std::memchr(name.data(), '\0', name.size()) == nullptr && name[0] != '\xAA') std::abort();
      break;
    }
  }
  return 0;
}
