// Parsing and writing large XML files, beside xmllint --noout --huge on the
// same file (--huge lifts libxml2's 10 MB limit on one text node): a parameter vector of 1024 elements with 25 attribute elements each,
// and one element holding a text of about 30 million characters (the shape
// of recorded oscilloscope data).
#include "qvx/qvxxmlparser.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
  return qvx::XmlNode::ParseString("<ScopeRoot Comment=\"bench\"><RawData>" + text + "</RawData></ScopeRoot>");
}

// The files, made once per run and removed at its end.
struct Files {
  Files() {
    dir = fs::temp_directory_path() / ("qvx-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    MakeVector().WriteToFile((dir / "vector.xml").string());
    MakeText().WriteToFile((dir / "text.xml").string());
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

// Parsing, with xmllint's median on the same file as the ratio x_xmllint.
void Parse(benchmark::State& state, const char* name) {
  const std::string path = TheFiles().Path(name);
  benchsupport::Laps laps;
  for (auto _ : state) {
    laps.Lap([&] {
      qvx::XmlResults r;
      qvx::XmlNode root = qvx::XmlNode::ParseFile(path, "", &r);
      if (r.error != qvx::kXmlOk) state.SkipWithError("parse failed");
      benchmark::DoNotOptimize(root);
    });
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(path)));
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
  for (const char* file : {"vector.xml", "text.xml"}) {
    const std::string base = std::string("XmlFile/") + (file[0] == 'v' ? "vector" : "text");
    benchmark::RegisterBenchmark((base + "/ParseFile").c_str(), Parse, file)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((base + "/xmllint_noout").c_str(), Xmllint, file)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((base + "/WriteToFile").c_str(), Write, file)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  return true;
}();

}  // namespace
