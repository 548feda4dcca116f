// Uploads to tftpd-hpa on loopback with our client, beside tftp-hpa's tftp
// (block size 512 only) and atftp at the same block size, in the same run on
// the same file. Counters: our MB/s, and our speed divided by each reference
// client's ("vs_tftp", "vs_atftp"; goal at least 1). BM_Tftp10MB: upload
// (0) and download (1) of 10 MB at 512-byte blocks beside tftp's put and
// get of the same file from the same server ("vs_tftp", goal at least 1);
// "allocs_per_block" counts the heap allocations of our transfer, start and
// end included, per block (goal: none per block).

#include <arpa/inet.h>
#include <sys/stat.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "firmware/tftp.h"
#include "platform/datagram.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Every allocation of the process is counted.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// gcc takes the free below, once inlined where a new expression's memory is
// deleted, for a mismatch; it is this file's own pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

// One tftpd-hpa daemon per process serving a scratch folder, and the files
// to upload beside it.
class Fixture {
 public:
  Fixture() {
    char folder[] = "/tmp/tftpbenchXXXXXX";
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    int error = 0;
    const int probe = qv::platform::CreateUdpSocket(&error);
    qv::platform::BindSocket(probe, htonl(INADDR_LOOPBACK), 0, &error);
    port_ = qv::platform::SocketLocalPort(probe);
    qv::platform::CloseSocket(probe, &error);
    ::mkdir((folder_ + "/srv").c_str(), 0755);
    const std::string start = "/usr/sbin/in.tftpd --listen --address 127.0.0.1:" + std::to_string(port_) +
                              " --create --permissive --secure --user root --pidfile '" + folder_ + "/pid' '" +
                              folder_ + "/srv'";
    running_ = std::system(start.c_str()) == 0;
    usleep(200000);
  }
  ~Fixture() {
    if (folder_.empty()) return;
    std::system(("kill $(cat '" + folder_ + "/pid') 2>/dev/null; rm -rf '" + folder_ + "'").c_str());
  }
  bool IsRunning() const { return running_; }
  uint16_t Port() const { return port_; }

  // The file of the given size, written on first use.
  const std::vector<uint8_t>& Data(size_t size, std::string* path) {
    *path = folder_ + "/upload" + std::to_string(size);
    auto& data = data_[size];
    if (data.empty()) {
      data.resize(size);
      std::minstd_rand random(static_cast<unsigned>(size));
      for (auto& b : data) b = static_cast<uint8_t>(random());
      std::ofstream(*path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                  static_cast<long>(data.size()));
    }
    return data;
  }

 private:
  std::string folder_;
  uint16_t port_ = 0;
  bool running_ = false;
  std::map<size_t, std::vector<uint8_t>> data_;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double TimeCommand(const std::string& command, benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  return Seconds(start);
}

void BM_TftpUpload(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  if (!fixture.IsRunning()) {
    state.SkipWithError("tftpd-hpa did not start");
    return;
  }
  const size_t size = static_cast<size_t>(state.range(0));
  const uint32_t blockSize = static_cast<uint32_t>(state.range(1));
  std::string path;
  const std::vector<uint8_t>& data = fixture.Data(size, &path);
  const TftpAddress server{htonl(INADDR_LOOPBACK), fixture.Port()};
  const std::string port = std::to_string(fixture.Port());
  double ours = 0, tftp = 0, atftp = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    wxTFTP client;
    client.SetBlockSize(blockSize);
    client.SetTransferSize(static_cast<int>(size));
    const bool ok = client.StartWrite(server, "ours") && client.Write(data.data(), data.size()) == data.size() &&
                    (size % blockSize != 0 || client.FinishWrite());
    if (!ok) state.SkipWithError("upload failed");
    ours += Seconds(start);
    state.PauseTiming();
    if (blockSize == 512) tftp += TimeCommand("tftp 127.0.0.1 " + port + " -m binary -c put '" + path + "' hpa", state);
    atftp += TimeCommand("atftp --option 'blksize " + std::to_string(blockSize) + "' --option 'tsize " +
                             std::to_string(size) + "' -p -l '" + path + "' -r at 127.0.0.1 " + port,
                         state);
    state.ResumeTiming();
  }
  const double mb = static_cast<double>(size) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["MB_per_s"] = mb / ours;
  if (blockSize == 512) state.counters["vs_tftp"] = tftp / ours;
  state.counters["vs_atftp"] = atftp / ours;
}
BENCHMARK(BM_TftpUpload)
    ->ArgsProduct({{1153434, 30 << 20}, {512, 1428, 8192, 65464}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Tftp10MB(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  if (!fixture.IsRunning()) {
    state.SkipWithError("tftpd-hpa did not start");
    return;
  }
  const bool download = state.range(0) == 1;
  const size_t size = 10000000;
  std::string path;
  const std::vector<uint8_t>& data = fixture.Data(size, &path);
  const TftpAddress server{htonl(INADDR_LOOPBACK), fixture.Port()};
  const std::string port = std::to_string(fixture.Port());
  // The server's copy that both clients read.
  const std::string served = "served10mb";
  if (download) {
    wxTFTP client;
    client.SetTransferSize(static_cast<int>(size));
    if (!(client.StartWrite(server, served) && client.Write(data.data(), data.size()) == data.size())) {
      state.SkipWithError("could not place the file on the server");
      return;
    }
    usleep(100000);
  }
  std::vector<uint8_t> received(size + 1);
  double ours = 0, tftp = 0;
  long allocated = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long allocatedBefore = allocations.load(std::memory_order_relaxed);
    wxTFTP client;
    bool ok;
    if (download) {
      ok = client.StartRead(server, served) && client.Read(received.data(), received.size()) == size &&
           std::equal(data.begin(), data.end(), received.begin());
    } else {
      client.SetTransferSize(static_cast<int>(size));
      ok = client.StartWrite(server, "ours10mb") && client.Write(data.data(), data.size()) == data.size();
    }
    if (!ok) state.SkipWithError(download ? "download failed" : "upload failed");
    ours += Seconds(start);
    allocated += allocations.load(std::memory_order_relaxed) - allocatedBefore;
    state.PauseTiming();
    tftp += download ? TimeCommand("tftp 127.0.0.1 " + port + " -m binary -c get " + served + " '" + path + ".got'",
                                   state)
                     : TimeCommand("tftp 127.0.0.1 " + port + " -m binary -c put '" + path + "' hpa10mb", state);
    state.ResumeTiming();
  }
  state.counters["MB_per_s"] = static_cast<double>(size) * static_cast<double>(state.iterations()) / 1e6 / ours;
  state.counters["vs_tftp"] = tftp / ours;
  state.counters["allocs_per_block"] =
      static_cast<double>(allocated) / static_cast<double>(state.iterations()) / static_cast<double>(size / 512 + 1);
}
BENCHMARK(BM_Tftp10MB)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
