/*
 * Translates between numeric baud rates and termios speed codes by searching one shared table for
 * an exact match, so a row added there serves both directions.
 */
#include "spf/spfline.h"

namespace spfframe {

namespace {

const struct {
  int rate;
  speed_t speed;
} kRates[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},       {19200, B19200},
    {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},   {460800, B460800},
    {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

}  // namespace

bool BaudRateToSpeed(int baudRate, speed_t* speed) {
  for (const auto& r : kRates) {
    if (r.rate == baudRate) {
      *speed = r.speed;
      return true;
    }
  }
  // *speed is left untouched here, for example for 14400, so check the result before using it.
  return false;
}

int SpeedToBaudRate(speed_t speed) {
  for (const auto& r : kRates) {
    // A speed_t is a code, not necessarily the number of bauds, hence the search.
    if (r.speed == speed) {
      return r.rate;
    }
  }
  return 0;
}

}  // namespace spfframe
