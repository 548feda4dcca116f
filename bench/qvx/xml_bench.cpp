// Parsing and writing large XML files, beside xmllint --noout --huge on the
// same file (--huge lifts libxml2's 10 MB limit on one text node): a parameter vector of 1024 elements with 25 attribute elements each,
// and one element holding a text of about 30 million characters (the shape
// of recorded oscilloscope data), the latter also as UTF-8 without
// byte-order mark, the form of files written by other programs.
#include "qv/text/unicode.h"
#include "qvx/files/qvxxmlparser.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/reference.h"

namespace {

namespace fs = std::filesystem;

qvx::XmlNode MakeVector() {
  qvx::XmlNode list = qvx::XmlNode::CreateTopNode("parameterlist");
  for (int i = 0; i < 1024; ++i) {
    qvx::XmlNode p = list.AddChild("parameter");
    p.AddAttribute("id", wxString::Format("#%08x", 0x20000u + unsigned(i)));
    p.AddAttribute("type", "double");
    p.AddAttribute("value", wxString::Format("%d.25", i));
    qvx::XmlNode map = p.AddChild("property-map");
    for (int k = 0; k < 25; ++k) {
      qvx::XmlNode property = map.AddChild("property");
      property.AddAttribute("key", wxString::Format("key_%d", k));
      property.AddAttribute("type", "string");
      property.AddAttribute("value", wxString::Format("text %d of <parameter> & \"%d\"", k, i));
      property.AddAttribute("state", "1");
    }
  }
  return list;
}

qvx::XmlNode MakeText() {
  wxString text;
  const size_t rows = 30u * 1000 * 1000 / 34;  // two hexadecimal 64-bit words and ";" per row
  text.reserve(rows * 34 + 16);
  for (size_t i = 0; i < rows; ++i) text << wxString::Format("%016llx;%016llx;", 0x1234ull * i, ~i);
  return qvx::XmlNode::ParseString(wxString::FromUTF8("<ScopeRoot Comment=\"Messung \xC3\xBC\x62\x65r 20 \xC2\xB5s\"><RawData>") +
                                   text + "</RawData></ScopeRoot>");
}

void WriteUtf8(const qvx::XmlNode& root, const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << qv::ToUtf8(root.CreateString().ToStdWstring());
}

// The files, made once per run and removed at its end.
struct Files {
  Files() {
    dir = fs::temp_directory_path() / ("qvx-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    MakeVector().WriteToFile((dir / "vector.xml").string());
    const qvx::XmlNode text = MakeText();
    text.WriteToFile((dir / "text.xml").string());
    WriteUtf8(text, dir / "text-utf8.xml");
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

// xmllint's own parse and free time of the file (--timing, whole ms), without
// the process start; negative on failure.
double XmllintTimingSeconds(const std::string& path) {
  FILE* pipe = ::popen(("xmllint --timing --noout --huge '" + path + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  double ms = 0;
  int found = 0;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    double v = 0;
    if (std::sscanf(line, "Parsing took %lf ms", &v) == 1 || std::sscanf(line, "Freeing took %lf ms", &v) == 1) {
      ms += v;
      ++found;
    }
  }
  return ::pclose(pipe) == 0 && found == 2 ? ms / 1e3 : -1;
}

// Parsing (with freeing the tree), each reading followed by one of xmllint
// on the same file, so that both meet the same load: x_xmllint_parse is our
// median over xmllint's own parse and free time, x_xmllint over the median
// of whole xmllint runs (process start included).
void Parse(benchmark::State& state, const char* name) {
  const std::string path = TheFiles().Path(name);
  benchsupport::Laps laps;
  std::vector<double> reference;
  for (auto _ : state) {
    laps.Lap([&] {
      qvx::XmlResults r;
      qvx::XmlNode root = qvx::XmlNode::ParseFile(path, "", &r);
      if (r.error != qvx::kXmlOk) state.SkipWithError("parse failed");
      benchmark::DoNotOptimize(root);
    });
    state.PauseTiming();
    reference.push_back(XmllintTimingSeconds(path));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(path)));
  const bool failed = std::any_of(reference.begin(), reference.end(), [](double t) { return t < 0; });
  benchsupport::ReportRatio(state, laps, "xmllint_parse", failed ? -1 : benchsupport::Median(reference));
  benchsupport::ReportRatio(state, laps, "xmllint",
                            benchsupport::MedianCommandSeconds("xmllint --noout --huge '" + path + "'"));
}

void Write(benchmark::State& state, const char* name) {
  const std::string path = TheFiles().Path(name);
  const qvx::XmlNode root = qvx::XmlNode::ParseFile(path);
  const std::string out = TheFiles().Path("written.xml");
  for (auto _ : state) {
    if (root.WriteToFile(out) != qvx::kXmlOk) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(path)));
}

void Xmllint(benchmark::State& state, const char* name) {
  const std::string command = "xmllint --noout --huge '" + TheFiles().Path(name) + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("xmllint failed or missing");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(TheFiles().Path(name))));
}

// Registered in this order so that each file's three rows stand together;
// wall time, since xmllint runs in a child process.
const bool kRegistered = [] {
  for (const char* file : {"vector.xml", "text.xml", "text-utf8.xml"}) {
    const std::string base = std::string("XmlFile/") + std::string(file, std::strlen(file) - 4);
    benchmark::RegisterBenchmark((base + "/ParseFile").c_str(), Parse, file)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(15);
    benchmark::RegisterBenchmark((base + "/xmllint_noout").c_str(), Xmllint, file)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((base + "/WriteToFile").c_str(), Write, file)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  return true;
}();

}  // namespace
