/*
 * Loads real shared libraries that lie beside the test program and checks which paths are
 * accepted, when two handles mean one instance, and how files are told apart. Instances are
 * recognised by the counter behind qvtest_next: handles that share it continue each other's count.
 * Refusals are matched by fragments of the error text, so rewording a message needs a change here.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"

namespace {

using qv::platform::CloseLibrary;
using qv::platform::LibraryHandle;
using qv::platform::LibrarySymbol;
using qv::platform::OpenLibrary;

// The test libraries are built beside the test programs (tests/qvx/testlib).
std::string BesideProgram(const std::string& name) { return qv::platform::ProgramFolder() + "/" + name; }

// Advances the instance's counter and returns it, or -1 if the symbol is absent.
int CallNext(LibraryHandle library) {
  auto next = reinterpret_cast<int (*)()>(LibrarySymbol(library, "qvtest_next"));
  return next ? next() : -1;
}

TEST(Library, LoadsOnlyAbsolutePathsInTheProgramFolder) {
  std::string error;
  EXPECT_EQ(OpenLibrary("qvtestcounter.so", &error), nullptr);
  EXPECT_NE(error.find("not absolute"), std::string::npos);

  const char* tmp = std::getenv("QV_TEST_TMP");
  ASSERT_NE(tmp, nullptr);
  const std::filesystem::path folder = std::filesystem::path(tmp) / "library_outside";
  std::filesystem::create_directories(folder);
  // An identical copy of a library that loads, so only its folder can be the reason for the
  // refusal.
  const std::filesystem::path outside = folder / "qvtestcounter.so";
  std::filesystem::copy_file(BesideProgram("qvtestcounter.so"), outside,
                             std::filesystem::copy_options::overwrite_existing);
  error.clear();
  EXPECT_EQ(OpenLibrary(outside.string(), &error), nullptr);
  EXPECT_NE(error.find("not in the program's folder"), std::string::npos);

  error.clear();
  EXPECT_EQ(OpenLibrary(BesideProgram("qvtestmissing.so"), &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(CloseLibrary(nullptr, &error));
}

TEST(Library, OneFileIsOneInstanceAndACopyIsAnother) {
  LibraryHandle first = OpenLibrary(BesideProgram("qvtestcounter.so"), nullptr);
  LibraryHandle again = OpenLibrary(BesideProgram("qvtestcounter.so"), nullptr);
  LibraryHandle copy = OpenLibrary(BesideProgram("qvtestcounter.1.so"), nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, copy);

  // The shared counter is compared with its own earlier value, but the copy has to answer 1, so
  // nothing else in this process may have advanced it.
  const int before = CallNext(first);
  EXPECT_EQ(CallNext(again), before + 1);  // the same counter
  EXPECT_EQ(CallNext(copy), 1);            // a counter of its own
  EXPECT_EQ(LibrarySymbol(first, "qvtest_absent"), nullptr);

  EXPECT_TRUE(CloseLibrary(copy, nullptr));
  // first and again are one handle from two opens, so it is closed twice.
  EXPECT_TRUE(CloseLibrary(again, nullptr));
  EXPECT_TRUE(CloseLibrary(first, nullptr));
}

TEST(Library, FileIdentityIsTheSameForALinkAndDiffersForACopy) {
  qv::platform::FileIdentity library, link, copy;
  ASSERT_TRUE(qv::platform::GetFileIdentity(BesideProgram("qvtestlinked.so"), &library));
  ASSERT_TRUE(qv::platform::GetFileIdentity(BesideProgram("qvtestlinked.1.so"), &link));
  ASSERT_TRUE(qv::platform::GetFileIdentity(BesideProgram("qvtestlinked.2.so"), &copy));
  EXPECT_EQ(library, link);
  EXPECT_NE(library, copy);
  EXPECT_FALSE(qv::platform::GetFileIdentity(BesideProgram("qvtestmissing.so"), &copy));
}

}  // namespace
