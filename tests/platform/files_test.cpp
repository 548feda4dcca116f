/*
 * Exercises whole-file reads and atomic replacement on a real file system, inside a folder that
 * carries the process id. A save writes to a temporary beside the target, named like it plus
 * ".tmp-" and six letters or digits, and puts it in the target's place on commit. The tests
 * therefore check two things: the bytes at the target path and the names or number of entries left
 * in the folder. SetUp empties that folder and TearDown deletes it, so no test sees another's
 * files.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("QV_TEST_TMP");
    dir_ = fs::path(base ? base : "/tmp") / ("atomic-" + std::to_string(::getpid()));
    // A killed run with the same process id may have left this folder, and the entry counts need
    // it empty.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // One test takes the folder's write permission away; it is given back first, as the entries
  // could not be deleted otherwise.
  void TearDown() override {
    ::chmod(dir_.c_str(), 0755);
    fs::remove_all(dir_);
  }
  // A missing file reads as empty text, so a comparison proves that the file exists only if it
  // expects some content.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts direct entries only: a subfolder is one entry, whatever it holds.
  size_t EntryCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheOldFileOnlyOnCommit) {
  const std::string path = (dir_ / "doc.zel").string();
  ASSERT_TRUE(qv::platform::WriteFileReplacing(path, "old", 3, nullptr));

  qv::platform::AtomicFileWriter writer;
  ASSERT_TRUE(writer.Open(path));
  ASSERT_TRUE(writer.Write("new contents", 12));
  EXPECT_EQ(Read(path), "old");  // nothing visible before the commit
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(Read(path), "new contents");
  EXPECT_EQ(EntryCount(), 1u);  // no temporary file left
}

TEST_F(AtomicFileTest, AbandonedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string path = (dir_ / "doc.zel").string();
  ASSERT_TRUE(qv::platform::WriteFileReplacing(path, "old", 3, nullptr));
  {
    qv::platform::AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    ASSERT_TRUE(writer.Write("half", 4));
  }  // destroyed without Commit
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, ASaveRemovesTheTemporariesAKilledSaveOfTheSameFileLeft) {
  const std::string path = (dir_ / "dev.zel").string();
  ASSERT_TRUE(qv::platform::WriteFileReplacing(path, "old", 3, nullptr));
  // A save still running holds its temporary file.
  qv::platform::AtomicFileWriter running;
  ASSERT_TRUE(running.Open(path));
  ASSERT_TRUE(running.Write("running", 7));
  // Only the exact file name, ".tmp-" and six letters or digits make a leftover of this file.
  // "abc" is too short, "abcdefg" too long, "ab_d.f" has other characters, and "other.zel" and
  // "xdev.zel" are different files.
  const struct {
    const char* name;
    bool removed;
  } entries[] = {
      {"dev.zel.tmp-a1B2c3", true},    {"dev.zel.tmp-ZZZZZZ", true},  {"dev.zel.tmp-abc", false},
      {"dev.zel.tmp-abcdefg", false},  {"dev.zel.tmp-ab_d.f", false}, {"dev.zel.tmp-", false},
      {"other.zel.tmp-a1B2c3", false}, {"xdev.zel.tmp-a1B2c3", false}, {"dev.zel", false},
  };
  for (const auto& e : entries) {
    // dev.zel is in the table but already exists; opening it here would truncate it.
    if (fs::exists(dir_ / e.name)) continue;
    std::ofstream(dir_ / e.name) << "killed";
  }
  // A leftover that is a folder is no temporary file of ours.
  fs::create_directories(dir_ / "dev.zel.tmp-D1r000");

  ASSERT_TRUE(qv::platform::WriteFileReplacing(path, "new", 3, nullptr));
  EXPECT_EQ(Read(path), "new");
  for (const auto& e : entries) EXPECT_EQ(fs::exists(dir_ / e.name), !e.removed) << e.name;
  EXPECT_TRUE(fs::is_directory(dir_ / "dev.zel.tmp-D1r000"));
  // The running save's file was kept, and that save still ends well.
  ASSERT_TRUE(running.Commit());
  // The running save commits last, so its bytes replace "new".
  EXPECT_EQ(Read(path), "running");
  size_t temporaries = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    // The prefix has 12 characters and six more make 18, so the character search starts at 12. The
    // folder dev.zel.tmp-D1r000 fits the name pattern too, and only the file type keeps it out of
    // the count.
    const bool ours = name.rfind("dev.zel.tmp-", 0) == 0 && name.size() == 18 &&
                      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 12) ==
                          std::string::npos;
    temporaries += ours && fs::is_regular_file(entry.path());
  }
  EXPECT_EQ(temporaries, 0u) << "the running save's temporary became the file";
}

TEST_F(AtomicFileTest, FolderThatRefusesTheTemporaryReportsTheError) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  const std::string path = (dir_ / "doc.zel").string();
  ASSERT_TRUE(qv::platform::WriteFileReplacing(path, "old", 3, nullptr));
  ::chmod(dir_.c_str(), 0555);
  int error = 0;
  EXPECT_FALSE(qv::platform::WriteFileReplacing(path, "new", 3, &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(Read(path), "old");
}

TEST_F(AtomicFileTest, RenameOntoAFolderFailsAndRemovesTheTemporary) {
  // Works as root too: rename() cannot put a file over a non-empty folder.
  const fs::path target = dir_ / "occupied";
  fs::create_directories(target / "inner");
  int error = 0;
  EXPECT_FALSE(qv::platform::WriteFileReplacing(target.string(), "x", 1, &error));
  EXPECT_NE(error, 0);
  EXPECT_TRUE(fs::is_directory(target));
  // The one entry is the folder "occupied"; a temporary left behind would make two.
  EXPECT_EQ(EntryCount(), 1u);
}

// A save through a symbolic link replaces the file the link names and
// leaves the link: a settings file kept in another folder, a site's file
// opened under a second name. A chain of links that never ends is refused
// and changes nothing.
TEST_F(AtomicFileTest, ASaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
  fs::create_directories(dir_ / "sites");
  // The save goes through the first link of a case; further links continue the chain. A relative
  // target counts from the folder of its link, so sites/current.zel holding "a.zel" names
  // sites/a.zel.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    const char* file;  // the file that gets the new bytes
  } cases[] = {
      {"relative", {{"current.zel", "sites/a.zel"}}, "sites/a.zel"},
      {"absolute", {{"current.zel", (dir_ / "sites/a.zel").string()}}, "sites/a.zel"},
      {"chain", {{"current.zel", "second.zel"}, {"second.zel", "sites/a.zel"}}, "sites/a.zel"},
      {"link in a folder", {{"sites/current.zel", "a.zel"}}, "sites/a.zel"},
      {"to a file not yet there", {{"current.zel", "sites/new.zel"}}, "sites/new.zel"},
  };
  for (const auto& c : cases) {
    // Each case starts without new.zel and with "old" in a.zel, whatever the case before it wrote.
    fs::remove(dir_ / "sites/new.zel");
    std::ofstream(dir_ / "sites/a.zel", std::ios::trunc) << "old";
    for (const auto& [link, target] : c.links) fs::create_symlink(target, dir_ / link);
    const fs::path saved = dir_ / c.links.front().first;
    int error = 0;
    EXPECT_TRUE(qv::platform::WriteFileReplacing(saved.string(), "new", 3, &error)) << c.name << ": " << error;
    EXPECT_EQ(Read(dir_ / c.file), "new") << c.name;
    for (const auto& [link, target] : c.links) {
      EXPECT_TRUE(fs::is_symlink(dir_ / link)) << c.name << ": " << link;
      EXPECT_EQ(fs::read_symlink(dir_ / link), target) << c.name;
    }
    EXPECT_EQ(Read(saved), "new") << c.name;
    // A save to new.zel must leave the neighbouring a.zel alone.
    if (std::string(c.file) != "sites/a.zel") {
      EXPECT_EQ(Read(dir_ / "sites/a.zel"), "old") << c.name;
    }
    for (const auto& [link, target] : c.links) fs::remove(dir_ / link);
    // Subfolders are searched as well, since a temporary could lie beside the link or beside the
    // file it names.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << c.name << ": " << entry.path();
    }
  }

  fs::create_symlink("loop.zel", dir_ / "loop.zel");
  int error = 0;
  EXPECT_FALSE(qv::platform::WriteFileReplacing((dir_ / "loop.zel").string(), "new", 3, &error));
  EXPECT_EQ(error, ELOOP);
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop.zel"));
  // The two entries are the folder "sites" and the link itself.
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(AtomicFileTest, WritableByOthersMeansTheGroupOrOthersWriteBit) {
  const fs::path file = dir_ / "tools.csv";
  std::ofstream(file) << "h\n";
  // 0664 sets the group's write bit and 0646 that of others. The owner's bit alone, as in 0644 and
  // 0600, does not count.
  const struct {
    mode_t mode;
    bool open;
  } cases[] = {{0644, false}, {0600, false}, {0664, true}, {0646, true}, {0444, false}};
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    EXPECT_EQ(qv::platform::IsWritableByOthers(file.string()), c.open) << std::oct << c.mode;
  }
  EXPECT_FALSE(qv::platform::IsWritableByOthers((dir_ / "missing").string()));
}

TEST_F(AtomicFileTest, ReadsAWholeFileAndRefusesWhatIsNoFile) {
  std::string large(200000, '\0');
  // 7 and 256 share no factor, so the bytes run through all 256 values. A read that stopped at a
  // zero byte or converted line ends would show.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  for (const std::string& content : {large, std::string()}) {
    const std::string path = (dir_ / "image.bin").string();
    ASSERT_TRUE(qv::platform::WriteFileReplacing(path, content.data(), content.size(), nullptr));
    // The three bytes already present have to be replaced, not added to; with the empty file the
    // vector must end up empty.
    std::vector<uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(qv::platform::ReadFileWhole(path, &bytes, nullptr));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
  }
  // A missing name and a folder give different error codes, so a caller can tell them apart.
  const struct {
    fs::path path;
    int error;
  } refused[] = {{dir_ / "missing.bin", ENOENT}, {dir_, EISDIR}};
  for (const auto& c : refused) {
    std::vector<uint8_t> bytes;
    int error = 0;
    EXPECT_FALSE(qv::platform::ReadFileWhole(c.path.string(), &bytes, &error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
  const std::string file = qv::platform::ProgramFile();
  ASSERT_FALSE(file.empty());
  // The expected name is that of the test executable, so renaming that build target breaks this
  // test.
  EXPECT_EQ(fs::path(file).filename(), "platform_test");
  EXPECT_EQ(fs::path(file).parent_path().string(), qv::platform::ProgramFolder());
}

}  // namespace
