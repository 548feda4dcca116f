// The protocol-library binding: copies taken from the program's folder one per
// binding, and the status 112 for every function that could not be resolved.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <wx/filename.h>

#include "link/spf/spfconnection.h"
#include "link/spf/spfqz.h"
#include "platform/files.h"

namespace {

// The path is only put together, not checked, so a name with no file behind it, such as
// NoSuchSpf.so, is accepted here and shows up later as a binding without a library.
wxFileName BesideProgram(const char* name) {
  return wxFileName(wxString::FromUTF8(qv::platform::ProgramFolder()), wxString::FromUTF8(name));
}

// Every function but Offline, with harmless arguments: their statuses.
std::vector<uint8_t> CallAll(SPF::SPF_QZ& lib) {
  SPF::Buffer buffer;
  const uint8_t address = 1;
  // Offline gives no status to collect, so it stands outside the list; the call just has to
  // return, even when the function could not be resolved.
  lib.Offline();
  // A braced list is evaluated from left to right, so the port settings reach the library before
  // Online. WR_RD_Table has to stay last, because the partial library's check picks it out with
  // back().
  return {lib.SetCOMPort(3, 38400),
          lib.SetCOMPortEx(3, 38400, 100),
          lib.SetTCPPort(80, "127.0.0.1"),
          lib.SetTCPPortEx(80, "127.0.0.1", 100),
          lib.SetContrDataFormat(0),
          lib.SetBusAdr(1, &address),
          lib.Online(),
          lib.Login("x"),
          lib.RD_Table(2, buffer.LengthByte(), buffer.Data()),
          lib.WR_Table(3, 0, buffer.Data()),
          lib.RD_Page(1, 0x01000180, 8, buffer.Data()),
          lib.WR_Page(0, 0x01000180, 0, buffer.Data()),
          lib.WR_RD_Table(9, 1, buffer.LengthByte(), buffer.Data())};
}

TEST(SpfQzBinding, MissingLibraryAnswers112EverywhereAndFailsTheOpen) {
  // Declared first so that it outlives the binding and the connection, which both work through its
  // address.
  qvx::DllInstanceSet none(BesideProgram("NoSuchSpf.so"));
  SPF::SPF_QZ lib(&none);
  EXPECT_FALSE(lib.HasLibrary());
  for (uint8_t status : CallAll(lib)) EXPECT_EQ(status, SPF::kFunctionMissing);

  SPF::Connection connection(
      [&none](const DevicePort&) { return std::make_unique<SPF::SPF_QZ>(&none); });
  EXPECT_EQ(connection.SetPortAndConnect(DevicePort(wxT("serial.spf:COM3"))), SPF::kFunctionMissing);
  EXPECT_FALSE(connection.IsConnected());
}

TEST(SpfQzBinding, FunctionMissingFromTheLibraryAnswers112) {
  qvx::DllInstanceSet partial(BesideProgram("SpfPartial.so"));
  ASSERT_EQ(partial.Count(), 1u);
  {
    // The inner scope ends this binding and so frees the set's single copy, which the connection
    // further down needs for its own binding.
    SPF::SPF_QZ lib(&partial);
    ASSERT_TRUE(lib.HasLibrary());
    const std::vector<uint8_t> statuses = CallAll(lib);
    // The loop stops one short of the end, since the last status belongs to the function this
    // library lacks.
    for (size_t i = 0; i + 1 < statuses.size(); ++i) EXPECT_EQ(statuses[i], 0) << "function " << i;
    EXPECT_EQ(statuses.back(), SPF::kFunctionMissing) << "WR_RD_Table";
    EXPECT_EQ(lib.SetContrDataFormat(1), 11) << "the library's own answer";
  }

  // A connection on it opens and logs in; its record reads take the 112 path.
  SPF::Connection connection([&partial](const DevicePort&) { return std::make_unique<SPF::SPF_QZ>(&partial); });
  // Identification is switched off so that the open does not depend on what this library answers
  // to those reads.
  connection.SetReadIdentification(false);
  ASSERT_EQ(connection.SetPortAndConnect(DevicePort(wxT("serial.spf:COM3"))), SPF::kOk);
  SPF::ParameterRecord record;
  EXPECT_EQ(connection.ReadParameterRecord(17, record), SPF::kFunctionMissing);
  EXPECT_TRUE(connection.IsConnected()) << "112 is no lost link";
}

TEST(SpfQzBinding, EachBindingTakesItsOwnCopyUntilNoneIsFree) {
  // This set is shared by the whole process, so the counts hold only while no other binding is
  // alive.
  qvx::DllInstanceSet& copies = SPF::SPF_QZ::Instances();
  ASSERT_EQ(copies.Count(), 4u) << "Spf_QZ.so and three numbered copies beside the program";
  std::vector<std::unique_ptr<SPF::SPF_QZ>> bound;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(SPF::SPF_QZ::IsLibraryAvailable());
    bound.push_back(std::make_unique<SPF::SPF_QZ>());
    EXPECT_TRUE(bound.back()->HasLibrary());
  }
  EXPECT_FALSE(SPF::SPF_QZ::IsLibraryAvailable());
  SPF::SPF_QZ extra;
  EXPECT_FALSE(extra.HasLibrary());
  EXPECT_EQ(extra.Online(), SPF::kFunctionMissing);
  // A bound copy answers for itself: it has no port yet (14).
  EXPECT_EQ(bound[1]->Online(), 14);
  // Destroying a binding gives its copy back, although the extra one, which got none, still
  // exists.
  bound.pop_back();
  EXPECT_TRUE(SPF::SPF_QZ::IsLibraryAvailable());
  EXPECT_EQ(copies.CountFree(), 1u);
}

TEST(SpfQzBinding, ThreadsBindingAtOnceEachGetACopyOfTheirOwn) {
  // The vector has its full size before the threads start, so no element moves and each thread
  // fills a slot of its own without a lock.
  std::vector<std::unique_ptr<SPF::SPF_QZ>> bound(4);
  std::vector<std::thread> threads;
  for (auto& slot : bound) {
    threads.emplace_back([&slot] { slot = std::make_unique<SPF::SPF_QZ>(); });
  }
  // The slots may be read only after the joins.
  for (auto& t : threads) t.join();
  for (auto& lib : bound) EXPECT_TRUE(lib->HasLibrary());
  EXPECT_EQ(SPF::SPF_QZ::Instances().CountFree(), 0u);
  // Releasing all four leaves the shared set as it was found.
  bound.clear();
  EXPECT_EQ(SPF::SPF_QZ::Instances().CountFree(), 4u);
}

}  // namespace
