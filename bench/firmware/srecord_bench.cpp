// Checking and reading an S-record file made from a 16 MiB image (S3, 240
// data bytes a record), beside srec_cat converting the same file to binary.
// Counter "speed_vs_srec_cat" is srec_cat's time divided by ours.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "firmware/srecordfile.h"

namespace {

// Builds a temporary S-record file with srec_cat, then times SRecordFile loading it and building
// every record. The benchmark holds the fixture in a static, so the conversion runs once, ahead of
// the timed loop, and the folder goes at process exit. An empty Path means that the folder or the
// conversion failed, and the benchmark is skipped.
class SRecordFixture {
 public:
  SRecordFixture() {
    char folder[] = "/tmp/srecbenchXXXXXX";
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    std::vector<char> image(size_t{16} << 20);
    std::minstd_rand random(3);
    for (auto& c : image) c = static_cast<char>(random());
    image[0] = 1;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // image before srec_cat reads it.
    std::ofstream(folder_ + "/image.bin", std::ios::binary).write(image.data(), static_cast<long>(image.size()));
    // At 240 bytes a record, 16777216 bytes need 69906 data records, the last holding 16.
    const std::string command = "srec_cat '" + folder_ + "/image.bin' -binary -o '" + folder_ +
                                "/image.srec' -motorola -address-length=4 -obs=240 -execution-start-address=0";
    if (std::system(command.c_str()) == 0) path_ = folder_ + "/image.srec";
  }
  ~SRecordFixture() {
    if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string folder_, path_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_SRecordCheckAndRead16MiB(benchmark::State& state) {
  static SRecordFixture fixture;
  if (fixture.Path().empty()) {
    state.SkipWithError("srec_cat failed or missing");
    return;
  }
  const std::string reference = "srec_cat '" + fixture.Path() + "' -o /dev/null -binary";
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // A new object each pass makes Load start afresh; it is destroyed after ours is summed.
    SRecordFile file;
    if (!file.Load(fixture.Path())) state.SkipWithError("check failed");
    FlashRecord record;
    size_t records = 0;
    for (size_t r = 0; r < file.GetRecordCount(); ++r) {
      file.BuildRecord(r, &record);
      ++records;
    }
    benchmark::DoNotOptimize(record);
    benchmark::DoNotOptimize(records);
    ours += Seconds(start);
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    if (std::system(reference.c_str()) != 0) state.SkipWithError("srec_cat failed");
    theirs += Seconds(start);
    state.ResumeTiming();
  }
  // Both sums cover the same passes, so 6 s against our 2 s gives 3.
  state.counters["speed_vs_srec_cat"] = theirs / ours;
}
BENCHMARK(BM_SRecordCheckAndRead16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
