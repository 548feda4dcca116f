#pragma once
// Serial line settings shared by our protocol library and emulator.

#include <termios.h>

#include <cstdint>

namespace spfframe {

// 8N1: a start bit, eight data bits and a stop bit per byte.
constexpr int kBitsPerCharacter = 10;

// Time one byte takes on the line, in ns.
constexpr int64_t CharacterTimeNs(int baudRate) { return kBitsPerCharacter * 1000000000LL / baudRate; }

// The termios speed of a baud rate (1200 to 1000000 in the standard steps);
// false when there is none.
bool BaudRateToSpeed(int baudRate, speed_t* speed);
// The baud rate of a termios speed of that table; 0 for any other.
int SpeedToBaudRate(speed_t speed);

}  // namespace spfframe
