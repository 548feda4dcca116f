// The digest of a large image file, read in 1 MiB pieces, beside md5sum on
// the same file in the same run. Counter "speed_vs_md5sum" is our throughput
// divided by md5sum's (goal: at least 0.8).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "firmware/md5.h"

namespace {

// Times MD5 two ways: DigestFile reads a 256 MiB fixture from disk, and MD5Hex works on buffers in
// memory. TheFile builds the fixture on first use, before the timed loop, and its static keeps the
// file for later calls of the benchmark function. Each pass digests the file, then runs md5sum
// with the benchmark timer paused; the counters come from separate sums taken with Seconds.
constexpr size_t kFileSize = size_t{256} << 20;

// The fixture file, written once per process and removed at exit.
class BigFile {
 public:
  BigFile() {
    char path[] = "/tmp/md5benchXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return;
    path_ = path;
    // 262144 words of four bytes make a 1 MiB block, so 256 writes fill the file.
    std::vector<uint32_t> block((size_t{1} << 20) / 4);
    // The fixed seed gives the same contents in every process, so runs digest equal data.
    std::minstd_rand random(1);
    for (size_t written = 0; written < kFileSize; written += block.size() * 4) {
      for (auto& w : block) w = random();
      if (write(fd, block.data(), block.size() * 4) != static_cast<ssize_t>(block.size() * 4)) path_.clear();
    }
    close(fd);
  }
  ~BigFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const BigFile& TheFile() {
  static BigFile file;
  return file;
}

bool DigestFile(const std::string& path, std::string* hex) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  std::vector<uint8_t> piece(size_t{1} << 20);
  MD5 md5;
  ssize_t got;
  while ((got = read(fd, piece.data(), piece.size())) > 0) md5.Update(piece.data(), static_cast<size_t>(got));
  close(fd);
  md5.Finalize();
  *hex = md5.HexDigest();
  // read gives 0 at the end of the file and -1 on an error, so a digest cut short by an error
  // returns false, though hex is set by then.
  return got == 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_Md5File256MiB(benchmark::State& state) {
  const std::string& path = TheFile().Path();
  if (path.empty()) {
    state.SkipWithError("could not write the fixture file");
    return;
  }
  const std::string command = "md5sum '" + path + "' >/dev/null";
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    std::string hex;
    auto start = std::chrono::steady_clock::now();
    if (!DigestFile(path, &hex)) state.SkipWithError("read failed");
    ours += Seconds(start);
    benchmark::DoNotOptimize(hex);
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    // The measured time includes starting the shell and md5sum.
    if (std::system(command.c_str()) != 0) state.SkipWithError("md5sum failed or missing");
    theirs += Seconds(start);
    state.ResumeTiming();
  }
  const double mb = static_cast<double>(kFileSize) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["MB_per_s"] = mb / ours;
  state.counters["md5sum_MB_per_s"] = mb / theirs;
  // Both sides digest the same bytes, so the throughput ratio reduces to times: 1.0 s for ours
  // against 0.8 s for md5sum gives 0.8.
  state.counters["speed_vs_md5sum"] = theirs / ours;
}
BENCHMARK(BM_Md5File256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5InMemory(benchmark::State& state) {
  std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0x5A);
  for (auto _ : state) benchmark::DoNotOptimize(MD5Hex(bytes.data(), bytes.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5InMemory)->Arg(64)->Arg(32768)->Arg(1153434);

}  // namespace
