// A drive's parameter vector at the size of a full device file (3000
// objects): look-ups by id that hit and miss, typed reads through them, and
// writing and reading the XML form of the whole vector; a device file saved
// and loaded whole.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "model/parameterxml.h"
#include "qvx/files/qvxencodedfile.h"
#include "qvx/files/qvxxmlparser.h"

namespace {

namespace pkey = qvx::pkey;
// Serves as fill size and as items per pass in both XML benchmarks. Ids stay distinct only up to
// 3072 objects: i = 3072 would give group 6, index 0 again, the id of i = 2048.
constexpr size_t kObjects = 3000;

// Parameters, actual values and operator-panel data with a typical handful
// of properties each, built once and shared by the benchmarks.
struct Filled {
  Filled();
  qvx::ParameterObjectVector vector;
  std::vector<uint32_t> ids;
};

// Filled on the first call, which each benchmark makes before its timing loop, so the filling is
// never timed. A benchmark that changed the vector would change what the later ones measure.
Filled& Shared() {
  static Filled filled;
  return filled;
}

Filled::Filled() {
  for (size_t i = 0; i < kObjects; ++i) {
    // Three groups of up to 1024 indexes: i = 1023 gives 0x203FF, i = 1024 gives 0xE0000 and i =
    // 2999 gives 0x603B7.
    const uint32_t group = i < 1024 ? 2 : (i < 2048 ? 14 : 6);
    const uint32_t id = group << 16 | static_cast<uint32_t>(i % 1024);
    // Kept beside the vector so that the look-ups can step through ids known to exist.
    ids.push_back(id);
    vector.CreateObject(id, nullptr);
    vector.SetProperty(id, pkey::kValue, qv::TypedValue(0.5 * static_cast<double>(i)),
                       qvx::kSetAssign, nullptr);
    vector.SetProperty(id, pkey::kLabel, qv::TypedValue(std::wstring(L"Parameter label")),
                       qvx::kSetAssign, nullptr);
    vector.SetProperty(id, pkey::kUnit, qv::TypedValue(std::wstring(L"Hz")), qvx::kSetAssign,
                       nullptr);
    vector.SetProperty(id, pkey::kLimitLo, qv::TypedValue(-100.0), qvx::kSetAssign, nullptr);
    vector.SetProperty(id, pkey::kLimitHi, qv::TypedValue(100.0), qvx::kSetAssign, nullptr);
    vector.SetProperty(id, pkey::kPwlWr, qv::TypedValue(int32_t{3}), qvx::kSetAssign, nullptr);
  }
}

void BM_FindObjectHit(benchmark::State& state) {
  qvx::ParameterObjectVector& vector = Shared().vector;
  const std::vector<uint32_t>& ids = Shared().ids;
  size_t i = 0;
  for (auto _ : state) {
    // A stride through the ids defeats the one-entry cache.
    benchmark::DoNotOptimize(vector.FindObject(ids[i]));
    // 7 and 3000 share no factor, so every id is visited once before any repeats: after 2996 comes
    // 3, not 0.
    i = (i + 7) % ids.size();
  }
}
BENCHMARK(BM_FindObjectHit);

void BM_FindObjectMiss(benchmark::State& state) {
  const qvx::ParameterObjectVector& vector = Shared().vector;
  // Group 9 is not among the groups filled above (2, 14 and 6), so each look-up misses. The id
  // cycles through 4096 values, so the same miss is not asked for twice running.
  uint32_t id = 0x90000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vector.FindObject(id));
    id = id == 0x90FFF ? 0x90000 : id + 1;
  }
}
BENCHMARK(BM_FindObjectMiss);

void BM_GetDoubleById(benchmark::State& state) {
  qvx::ParameterObjectVector& vector = Shared().vector;
  const std::vector<uint32_t>& ids = Shared().ids;
  size_t i = 0;
  for (auto _ : state) {
    // Every object was given this limit as a double, so the read always has a stored value to
    // find.
    benchmark::DoNotOptimize(vector.GetDouble(ids[i], pkey::kLimitHi, 0.0));
    i = (i + 7) % ids.size();
  }
}
BENCHMARK(BM_GetDoubleById);

void BM_WriteXml3000(benchmark::State& state) {
  qvx::ParameterObjectVector& vector = Shared().vector;
  for (auto _ : state) {
    // A new root for each pass, otherwise the tree would grow with every iteration. Building the
    // tree and turning it into text are both timed.
    qvx::XmlNode root = qvx::XmlNode::CreateTopNode(wxS("DevParameterVector"));
    qvx::WriteParameterVectorXml(root, vector, nullptr);
    benchmark::DoNotOptimize(root.CreateString());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kObjects));
}
BENCHMARK(BM_WriteXml3000)->Unit(benchmark::kMillisecond);

void BM_ReadXml3000(benchmark::State& state) {
  qvx::ParameterObjectVector& vector = Shared().vector;
  qvx::XmlNode root = qvx::XmlNode::CreateTopNode(wxS("DevParameterVector"));
  qvx::WriteParameterVectorXml(root, vector, nullptr);
  // The text is made once, ahead of the loop, so only parsing and filling are measured.
  const wxString text = root.CreateString();
  for (auto _ : state) {
    const qvx::XmlNode parsed = qvx::XmlNode::ParseString(text, wxS("DevParameterVector"));
    // Starts empty each time, so every pass creates the objects instead of updating them.
    qvx::ParameterObjectVector read;
    qvx::ReadParameterVectorXml(parsed, read);
    benchmark::DoNotOptimize(read.GetObjectCount());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kObjects));
}
BENCHMARK(BM_ReadXml3000)->Unit(benchmark::kMillisecond);

}  // namespace

// A device file of 1024 parameters with 25 properties each (numbers, texts
// with characters XML escapes, integers), saved and loaded whole: vector to
// XML to the encoded container and back. The goal is under 50 ms together.
namespace {

// Owns the filled vector and a temporary directory, which the destructor removes with the saved
// file in it.
struct DeviceFile {
  DeviceFile() {
    for (uint32_t i = 0; i < 1024; ++i) {
      const uint32_t id = 2u << 16 | i;
      vector.CreateObject(id, nullptr);
      for (int k = 0; k < 25; ++k) {
        const wxString key = wxString::Format(wxS("key_%02d"), k);
        qv::TypedValue value;
        switch (k % 3) {
          case 0: value = qv::TypedValue(0.125 * i + k); break;
          case 1: value = qv::TypedValue(std::wstring(wxString::Format(wxS("text %d of <parameter> & \"%u\""), k, i).ToStdWstring())); break;
          default: value = qv::TypedValue(int32_t(i * 25 + k)); break;
        }
        vector.SetProperty(id, key, value, qvx::kSetAssign, nullptr);
      }
    }
    // The process id keeps two runs at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("model-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    path = wxString::FromUTF8((dir / "device.zel").string());
  }
  ~DeviceFile() {
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  qvx::ParameterObjectVector vector;
  std::filesystem::path dir;
  wxString path;
};

const qvx::FileHeaderInfo kDeviceKind(wxS("*TZ*"), wxS("Zelmor"), 0x3C);

void BM_DeviceFileSaveLoad1024x25(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the 25600 properties are set only once, before the timing.
  static DeviceFile file;
  for (auto _ : state) {
    qvx::EncodedXMLFile out(kDeviceKind);
    qvx::WriteParameterVectorXml(out.GetRoot(), file.vector, nullptr);
    if (!out.Save(file.path).IsOk()) state.SkipWithError("save failed");
    // A second container with the same header kind, so the data really comes back from the file
    // and not from the tree just written.
    qvx::EncodedXMLFile in(kDeviceKind);
    if (!in.Load(file.path).IsOk()) state.SkipWithError("load failed");
    qvx::ParameterObjectVector read;
    // The count is looked at only after a successful read, and catches a load that reports success
    // but brings fewer objects.
    if (!qvx::ReadParameterVectorXml(in.GetRoot(), read) ||
        read.GetObjectCount() != 1024) {
      state.SkipWithError("read failed");
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1024));
}
// Wall time, since waiting for the file system does not show up as CPU time.
BENCHMARK(BM_DeviceFileSaveLoad1024x25)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
