// Saving and loading a parameter document of about 20 MB (its XML text as
// UTF-16, the entry the container holds) in the encoded container: the
// container alone (ZIP, scrambling, file) and the whole document with its XML
// text written and parsed.
#include "qvx/qvxencodedfile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const qvx::FileHeaderInfo kKind(wxT("*TZ*"), wxT("Zelmor"), 0x3C);

// Parameters with property maps, as a device document stores them, until the
// XML text reaches 10 million characters.
qvx::EncodedXMLFile MakeDocument() {
  qvx::EncodedXMLFile file(kKind);
  qvx::XmlNode list = file.GetRoot().AddChild(wxT("parameterlist"));
  for (int i = 0; list.CreateString().length() < 10u * 1000 * 1000; ++i) {
    for (int j = 0; j < 1000; ++j) {
      const int id = i * 1000 + j;
      qvx::XmlNode p = list.AddChild(wxT("parameter"));
      p.AddAttribute(wxT("id"), wxString::Format(wxT("#%08x"), 0x20000 + id));
      p.AddAttribute(wxT("value"), wxString::Format(wxT("%d.25"), id));
      qvx::XmlNode map = p.AddChild(wxT("property-map"));
      for (int k = 0; k < 8; ++k) {
        qvx::XmlNode property = map.AddChild(wxT("property"));
        property.AddAttribute(wxT("key"), wxString::Format(wxT("key_%d"), k));
        property.AddAttribute(wxT("value"), wxString::Format(wxT("text %d of parameter %d"), k, id));
      }
    }
  }
  return file;
}

struct Fixture {
  Fixture() : document(MakeDocument()), text(document.GetRoot().CreateString()) {
    dir = fs::temp_directory_path() / ("qvx-encoded-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = wxString::FromUTF8((dir / "device.zel").string());
    document.Save(path);
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  qvx::EncodedXMLFile document;
  wxString text;
  fs::path dir;
  wxString path;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

int64_t EntryBytes() { return int64_t(TheFixture().text.length()) * 2; }

void ContainerSave(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    if (!qvx::WriteEncodedFile(f.path, kKind, f.text).IsOk()) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * EntryBytes());
  state.counters["file_bytes"] = double(fs::file_size(f.dir / "device.zel"));
}

void ContainerLoad(benchmark::State& state) {
  Fixture& f = TheFixture();
  qvx::WriteEncodedFile(f.path, kKind, f.text);
  for (auto _ : state) {
    wxString text;
    if (!qvx::ReadEncodedFile(f.path, kKind, text).IsOk()) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * EntryBytes());
}

void DocumentSave(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    if (!f.document.Save(f.path).IsOk()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * EntryBytes());
}

void DocumentLoad(benchmark::State& state) {
  Fixture& f = TheFixture();
  f.document.Save(f.path);
  for (auto _ : state) {
    qvx::EncodedXMLFile loaded(kKind);
    if (!loaded.Load(f.path).IsOk()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded.GetRoot());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * EntryBytes());
}

BENCHMARK(ContainerSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ContainerLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DocumentSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DocumentLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
