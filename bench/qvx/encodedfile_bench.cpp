// Saving and loading a parameter document of about 20 MB (its XML text as
// UTF-16, the entry the container holds) in the encoded container, beside
// the ZIP tools on the same payload in the same run: the container alone
// against `zip` (save) and `unzip -p` and Python's zipfile (load), and the
// whole document with its XML text written and parsed.
#include "qvx/files/qvxencodedfile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "qv/text/unicode.h"
#include "support/reference.h"

namespace {

namespace fs = std::filesystem;

const qvx::FileHeaderInfo kKind(wxT("*TZ*"), wxT("Zelmor"), 0x3C);

void AddParameter(qvx::XmlNode& list, int id) {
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

// Parameters with property maps, as a device document stores them, until the
// XML text reaches 10 million characters: one parameter is measured and the
// count follows from it, so the fixture is built in linear time.
qvx::EncodedXMLFile MakeDocument() {
  constexpr size_t kCharacters = 10u * 1000 * 1000;
  qvx::XmlNode sample = qvx::XmlNode::CreateTopNode(wxT("parameterlist"));
  AddParameter(sample, 0);
  const size_t perParameter = sample.GetChild(0).CreateString().length() + 2;  // one indentation level more
  qvx::EncodedXMLFile file(kKind);
  qvx::XmlNode list = file.GetRoot().AddChild(wxT("parameterlist"));
  for (int id = 0; size_t(id) * perParameter < kCharacters; ++id) AddParameter(list, id);
  return file;
}

struct Fixture {
  Fixture() : document(MakeDocument()), text(document.GetRoot().CreateString()) {
    dir = fs::temp_directory_path() / ("qvx-encoded-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = wxString::FromUTF8((dir / "device.zel").string());
    document.Save(path);
    // The same payload for the tools: the entry as a plain file, and our
    // archive without header and scrambling.
    const std::string entry = std::string(qv::kUtf16LEBom, 2) + qv::ToUtf16LE(std::wstring_view(text.wc_str(), text.length()));
    std::ofstream(dir / "file.xml", std::ios::binary).write(entry.data(), std::streamsize(entry.size()));
    std::ifstream in(dir / "device.zel", std::ios::binary);
    std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    archive.erase(0, 11);  // "qvXDPV1" and "*TZ*"
    for (char& c : archive) c = char(c ^ kKind.GetContentKey());
    std::ofstream(dir / "plain.zip", std::ios::binary).write(archive.data(), std::streamsize(archive.size()));
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Quoted(const char* name) const { return "'" + (dir / name).string() + "'"; }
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
  benchsupport::Laps laps;
  for (auto _ : state) {
    laps.Lap([&] {
      if (!qvx::WriteEncodedFile(f.path, kKind, f.text).IsOk()) state.SkipWithError("write failed");
    });
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * EntryBytes());
  state.counters["file_bytes"] = double(fs::file_size(f.dir / "device.zel"));
  // zip at its default level, as the container deflates at zlib's.
  const std::string zip = "cd '" + f.dir.string() + "' && rm -f out.zip && zip -q out.zip file.xml";
  benchsupport::ReportRatio(state, laps, "zip", benchsupport::MedianCommandSeconds(zip));
}

void ContainerLoad(benchmark::State& state) {
  Fixture& f = TheFixture();
  qvx::WriteEncodedFile(f.path, kKind, f.text);
  benchsupport::Laps laps;
  for (auto _ : state) {
    laps.Lap([&] {
      wxString text;
      if (!qvx::ReadEncodedFile(f.path, kKind, text).IsOk()) state.SkipWithError("read failed");
      benchmark::DoNotOptimize(text);
    });
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * EntryBytes());
  benchsupport::ReportRatio(state, laps, "unzip", benchsupport::MedianCommandSeconds("unzip -p " + f.Quoted("plain.zip") + " >/dev/null"));
  const std::string python = "python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); z.read(z.namelist()[0])\" " + f.Quoted("plain.zip");
  benchsupport::ReportRatio(state, laps, "python_zipfile", benchsupport::MedianCommandSeconds(python, 3));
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
