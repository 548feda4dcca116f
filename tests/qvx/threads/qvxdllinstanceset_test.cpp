/*
 * Tests DllInstanceSet, which hands out numbered copies of one library so that each user gets
 * separate global state. The test libraries count their calls: a fresh copy answers 1 first, and
 * the address of its counter identifies the instance. The tests check which files are counted, how
 * copies are loaded, refused, freed and reused, and that threads loading at once get different
 * ones. The last test covers the free function LoadLibrary.
 */
#include "qvx/ports/qvxdllinstanceset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "platform/files.h"

namespace {

using qvx::DllInstanceSet;
using qvx::ModuleHandle;

// The test libraries and their copies lie beside the test program (see
// tests/qvx/testlib/CMakeLists.txt for which copies exist).
wxFileName BesideProgram(const wxString& name) { return wxFileName(wxString::FromUTF8(qv::platform::ProgramFolder()), name); }

// The counter goes up from 1, so -1 cannot be mistaken for a real call; it means that the symbol
// was not found.
int CallNext(ModuleHandle module) {
  auto next = reinterpret_cast<int (*)()>(qv::platform::LibrarySymbol(module, "qvtest_next"));
  return next ? next() : -1;
}

// Two handles that share one instance return the same address, so comparing addresses reveals
// shared state.
const void* StateOf(ModuleHandle module) {
  auto state = reinterpret_cast<const int* (*)()>(qv::platform::LibrarySymbol(module, "qvtest_state"));
  return state ? state() : nullptr;
}

TEST(DllInstanceSet, ListsTheLibraryAndItsCopiesUpToTheFirstMissingNumber) {
  struct Case {
    const char* library;
    uint32_t entries;
  } const cases[] = {
      {"qvtestcounter.so", 3},  // .1 and .2; .4 lies behind the gap
      {"qvtestpool.so", 6},
      {"qvtestlinked.so", 1},   // .1 is a link to the library itself
      {"qvtestorphan.so", 0},   // .1 without the library
      {"qvtestmissing.so", 0},
  };
  for (const Case& c : cases) {
    DllInstanceSet set(BesideProgram(c.library));
    EXPECT_EQ(set.Count(), c.entries) << c.library;
    // Constructing the set loads nothing, so all entries are still free.
    EXPECT_EQ(set.CountFree(), c.entries) << c.library;
  }
  DllInstanceSet inMissingFolder(wxFileName("/nonexistent-folder", "qvtestcounter.so"));
  EXPECT_EQ(inMissingFolder.Count(), 0u);
  EXPECT_EQ(inMissingFolder.LoadNext(), nullptr);
  EXPECT_FALSE(inMissingFolder.GetLastError().empty());
}

TEST(DllInstanceSet, ThreeCopiesLoadWithStateOfTheirOwnAndAFourthLoadGivesNone) {
  DllInstanceSet set(BesideProgram("qvtestcounter.so"));
  ASSERT_EQ(set.Count(), 3u);
  ModuleHandle first = set.LoadNext();
  ModuleHandle second = set.LoadNext();
  ModuleHandle third = set.LoadNext();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(set.LoadNext(), nullptr);
  EXPECT_FALSE(set.GetLastError().empty());
  EXPECT_EQ(set.CountFree(), 0u);

  // The first copy's start is read and not assumed; it only has to go on by one, while the other
  // two must begin at 1.
  const int firstStart = CallNext(first);
  EXPECT_EQ(CallNext(first), firstStart + 1);
  EXPECT_EQ(CallNext(second), 1);
  EXPECT_EQ(CallNext(third), 1);
  EXPECT_EQ(CallNext(second), 2);
  const std::set<const void*> states{StateOf(first), StateOf(second), StateOf(third)};
  // Equal addresses would merge in the set, so 3 means three separate counters.
  EXPECT_EQ(states.size(), 3u);

  const wxString firstPath = BesideProgram("qvtestcounter.so").GetFullPath();
  const wxString secondPath = BesideProgram("qvtestcounter.1.so").GetFullPath();
  EXPECT_TRUE(set.IsLoaded(secondPath));
  EXPECT_FALSE(set.IsLoaded(BesideProgram("qvtestcounter.4.so").GetFullPath()));

  // Free copies are taken lowest first.
  ASSERT_TRUE(set.Unload(first));
  EXPECT_FALSE(set.IsLoaded(firstPath));
  EXPECT_EQ(set.CountFree(), 1u);
  EXPECT_FALSE(set.Unload(nullptr));
  // The address of a local is a non-null pointer that the set never handed out, so Unload has to
  // refuse it.
  int notAModule = 0;
  EXPECT_FALSE(set.Unload(&notAModule));
  first = set.LoadNext();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(set.IsLoaded(firstPath));
  // A successful load also clears the message left by the earlier failed one.
  EXPECT_TRUE(set.GetLastError().empty());
  // The rest is unloaded by the set's destructor.
  EXPECT_TRUE(set.Unload(third));
}

TEST(DllInstanceSet, EightThreadsLoadingAtOnceNeverShareACopy) {
  DllInstanceSet set(BesideProgram("qvtestpool.so"));
  ASSERT_EQ(set.Count(), 6u);
  constexpr int kThreads = 8;
  for (int round = 0; round < 10; ++round) {
    // Each thread writes only its own slot of these presized vectors, so no lock is needed.
    std::vector<ModuleHandle> modules(kThreads, nullptr);
    std::vector<int> firstCall(kThreads, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // Threads spin until all eight have arrived, so that their LoadNext calls overlap as much
        // as possible.
        ++ready;
        while (ready < kThreads) std::this_thread::yield();
        modules[t] = set.LoadNext();
        if (modules[t]) firstCall[t] = CallNext(modules[t]);
      });
    }
    for (auto& thread : threads) thread.join();

    std::set<ModuleHandle> distinct;
    for (int t = 0; t < kThreads; ++t) {
      // With eight threads and six copies, two threads get no module in each round.
      if (!modules[t]) continue;
      distinct.insert(modules[t]);
      // On a shared copy one of the two callers would see 2. From the second round on, a 1 also
      // needs Unload to have really dropped the old state.
      EXPECT_EQ(firstCall[t], 1) << "a copy was shared in round " << round;
    }
    EXPECT_EQ(distinct.size(), 6u);
    EXPECT_EQ(set.CountFree(), 0u);
    for (ModuleHandle module : distinct) EXPECT_TRUE(set.Unload(module));
    EXPECT_EQ(set.CountFree(), 6u);
  }
}

TEST(DllInstanceSet, LoadLibraryTakesRelativeNamesFromTheProgramFolderOnly) {
  ModuleHandle module = qvx::LoadLibrary("qvtestcounter.2.so");
  ASSERT_NE(module, nullptr);
  EXPECT_NE(CallNext(module), -1);
  // This module belongs to no set, so the test has to close it itself.
  EXPECT_TRUE(qv::platform::CloseLibrary(module, nullptr));
  EXPECT_EQ(qvx::LoadLibrary("/usr/lib/qvtestcounter.so"), nullptr);
  EXPECT_EQ(qvx::LoadLibrary("../qvtestcounter.so"), nullptr);
}

}  // namespace
