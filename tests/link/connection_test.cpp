/*
 * Checks the state a Connection keeps about itself, using a subclass that opens no real link: the
 * tests choose what Connect() returns, call the base class, and then look at the connected and
 * changed flags, the port and the number of attempts.
 */
#include "link/connection.h"

#include <gtest/gtest.h>

namespace {

// Connects (or fails) without a drive and counts the attempts.
class FakeConnection : public Connection {
 public:
  SPF::ErrorCode Open() override { return SPF::kOk; }
  SPF::ErrorCode Connect() override {
    ++connects;
    // Only a successful attempt marks the link as up; after kNoAnswer it stays down, so the next
    // EnsureConnected has to try again.
    if (answer == SPF::kOk) SetConnected(true);
    return answer;
  }
  SPF::ErrorCode Close() override {
    SetConnected(false);
    return SPF::kOk;
  }
  SPF::ErrorCode GetProgress() override { return SPF::kOk; }

  SPF::ErrorCode answer = SPF::kOk;
  int connects = 0;
};

TEST(Connection, StartsDisconnectedAndReadingTheIdentification) {
  FakeConnection connection;
  EXPECT_FALSE(connection.IsConnected());
  EXPECT_FALSE(connection.IsConnectionChanged());
  EXPECT_TRUE(connection.GetReadIdentification());
  EXPECT_EQ(connection.GetPort().ToString(), wxString());
}

TEST(Connection, EnsureConnectedConnectsOnlyWhenNeededAndMarksTheChange) {
  FakeConnection connection;
  connection.answer = SPF::kNoAnswer;
  EXPECT_EQ(connection.EnsureConnected(), SPF::kNoAnswer);
  EXPECT_FALSE(connection.IsConnectionChanged()) << "a failed connect changes nothing";
  EXPECT_EQ(connection.connects, 1);

  // The same object is still disconnected here, so this call makes a second attempt and the count
  // goes from 1 to 2.
  connection.answer = SPF::kOk;
  EXPECT_EQ(connection.EnsureConnected(), SPF::kOk);
  EXPECT_TRUE(connection.IsConnectionChanged());
  EXPECT_EQ(connection.connects, 2);

  // Connected: nothing is sent and the flag from before is cleared.
  EXPECT_EQ(connection.EnsureConnected(), SPF::kOk);
  EXPECT_FALSE(connection.IsConnectionChanged());
  EXPECT_EQ(connection.connects, 2);
}

TEST(Connection, SetPortAndConnectTakesTheAddress) {
  FakeConnection connection;
  // With the connect refused, the IsPort checks below show that the address is kept even when
  // connecting fails.
  connection.answer = SPF::kPortNotAvailable;
  EXPECT_EQ(connection.SetPortAndConnect(DevicePort(wxT("serial.spf:COM3|9600"))), SPF::kPortNotAvailable);
  EXPECT_EQ(connection.connects, 1);
  EXPECT_TRUE(connection.IsPort(wxT("serial.spf:COM3|9600")));
  EXPECT_FALSE(connection.IsPort(wxT("serial.spf:com3|9600"))) << "letter case counts";
  EXPECT_FALSE(connection.IsPort(wxT("serial.spf:COM3|9600 ")));
  // A matching beginning is not enough; the part after the bar counts too.
  EXPECT_FALSE(connection.IsPort(wxT("serial.spf:COM3")));
}

}  // namespace
