// Language-table loading and CSV reading speed. The CSV reader is compared
// with Python's csv module on the same file (x_python, median over median).

#include "qvx/files/qvxcsvstring.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "support/reference.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The benchmarks' folders, removed when the process ends.
struct MadeFolders {
  ~MadeFolders() {
    std::error_code ec;
    for (const fs::path& dir : folders) fs::remove_all(dir, ec);
  }
  std::vector<fs::path> folders;
};

fs::path BenchDir(const std::string& name) {
  static MadeFolders made;
  const fs::path dir = fs::temp_directory_path() / ("qvx-bench-" + name + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  made.folders.push_back(dir);
  return dir;
}

wxString Wx(const fs::path& p) { return wxString::FromUTF8(p.string()); }

constexpr int kRows = 2000;
constexpr int kLanguages = 5;
const char* const kIds[kLanguages] = {"de_DE", "en_US", "fr_FR", "it_IT", "es_ES"};

// 2000 texts and a table of 2000 rows in 5 languages, written with the
// program's own writer.
struct LanguageFixture {
  LanguageFixture() : dir(BenchDir("lang")) {
    for (int i = 0; i < kRows; ++i) {
      texts.push_back(std::make_unique<qvx::ResText>(wxString::Format("Bench%d", i % 40),
                                                     wxString::Format("key.%d", i),
                                                     wxString::Format("Default text number %d", i)));
    }
    qvx::CsvFileSequential out(wxT("\t"), wxT("\""));
    out.Create(Wx(dir / "bench.text.csv"));
    out.WriteValue(wxT("Text Type"));
    out.WriteValue(wxT("Domain"));
    out.WriteValue(wxT("Key"));
    for (const char* id : kIds) out.WriteValue(wxString::Format("Language %s|%s", id, id));
    out.EndLine();
    for (int i = 0; i < kRows; ++i) {
      out.WriteValue(wxT("Text"));
      out.WriteValue(wxString::Format("Bench%d", i % 40));
      out.WriteValue(wxString::Format("key.%d", i));
      for (const char* id : kIds) out.WriteText(wxString::Format("%s: \"text\" %d, with 'quotes'\tand a tab", id, i));
      out.EndLine();
    }
    out.Close();
    qvx::ResText::SetResourcesDir(Wx(dir));
  }
  ~LanguageFixture() {
    qvx::ResText::SetResourcesDir(wxString());
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::vector<std::unique_ptr<qvx::ResText>> texts;
};

void BM_LoadLanguageTable(benchmark::State& state) {
  LanguageFixture fixture;
  qvx::MessageCapture capture;
  const wxString entry = qvx::ResText::FindLanguage(kIds[state.range(0)], qvx::ResText::kTextTable, true);
  for (auto _ : state) {
    qvx::ResText::ClearNonBrandTexts();
    benchmark::DoNotOptimize(qvx::ResText::LoadLanguageFile(entry, nullptr, false));
  }
  state.counters["texts"] = static_cast<double>(qvx::ResText::GetStaticCount());
  state.counters["rows"] = kRows;
  state.counters["messages"] = static_cast<double>(capture.Count());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(fixture.dir / "bench.text.csv")));
}
BENCHMARK(BM_LoadLanguageTable)->DenseRange(0, kLanguages - 1)->Unit(benchmark::kMillisecond);

// A CSV file of 40000 records: numbers, words, quoted values with separators,
// doubled quotes and line feeds.
fs::path CsvFile() {
  static const fs::path path = [] {
    const fs::path p = BenchDir("csv") / "data.csv";
    qvx::CsvFileSequential out(wxT(";"), wxT("\""));
    out.Create(Wx(p));
    for (int i = 0; i < 40000; ++i) {
      out.WriteValue(wxString::Format("%d", i));
      out.WriteValue(wxString::Format("%.6f", i * 0.37));
      out.WriteValue(wxT("Motor speed reference"));
      out.WriteValue(wxString::Format("value; with \"quotes\" %d", i));
      out.WriteValue(i % 10 == 0 ? wxString(wxT("two\nlines")) : wxString(wxT("rpm")));
      out.WriteValue(wxString(L"\u00fcber 50 \u00b0C"));
      out.EndLine();
    }
    out.Close();
    return p;
  }();
  return path;
}

// One reading of the file by Python's csv module, timed inside Python
// (without the interpreter's start), in seconds; negative on failure.
double PythonReadingSeconds(const fs::path& file) {
  const std::string command =
      "python3 -c \"import csv,sys,time\n"
      "t=time.perf_counter()\n"
      "n=sum(1 for _ in csv.reader(open(sys.argv[1],encoding='utf-16',newline=''),delimiter=';'))\n"
      "print(time.perf_counter()-t)\" '" +
      file.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double value = -1;
  if (std::fscanf(pipe, "%lf", &value) != 1) value = -1;
  ::pclose(pipe);
  return value;
}

// Reading the whole file record by record, each reading followed by one of
// Python's csv module on the same file, so that both meet the same load of
// the machine: x_python is our median over Python's.
void BM_ReadCsvFile(benchmark::State& state) {
  const fs::path file = CsvFile();
  const wxString name = Wx(file);
  size_t records = 0;
  benchsupport::Laps laps;
  std::vector<double> python;
  for (auto _ : state) {
    laps.Lap([&] {
      qvx::CsvTextFile in(name);
      in.Open();
      wxArrayString fields;
      records = 0;
      while (!in.Eof()) {
        in.ReadLine(fields);
        ++records;
      }
      benchmark::DoNotOptimize(fields);
    });
    state.PauseTiming();
    python.push_back(PythonReadingSeconds(file));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
  state.counters["records"] = static_cast<double>(records);
  const bool failed = std::any_of(python.begin(), python.end(), [](double t) { return t < 0; });
  benchsupport::ReportRatio(state, laps, "python", failed ? -1 : benchsupport::Median(python));
}
BENCHMARK(BM_ReadCsvFile)->Unit(benchmark::kMillisecond)->Iterations(21);

// The same reading without Python's runs in between: each of those forks
// this process, after which every page it writes again takes a fault, so
// BM_ReadCsvFile also counts that cost; this one is the reading alone.
void BM_ReadCsvFileAlone(benchmark::State& state) {
  const fs::path file = CsvFile();
  const wxString name = Wx(file);
  for (auto _ : state) {
    qvx::CsvTextFile in(name);
    in.Open();
    wxArrayString fields;
    while (!in.Eof()) in.ReadLine(fields);
    benchmark::DoNotOptimize(fields);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_ReadCsvFileAlone)->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_WriteCsvFile(benchmark::State& state) {
  const fs::path dir = BenchDir("csvw");
  const wxString name = Wx(dir / "out.csv");
  for (auto _ : state) {
    qvx::CsvFileSequential out(wxT(";"), wxT("\""));
    out.Create(name);
    for (int i = 0; i < 10000; ++i) {
      out.WriteValue(wxT("12345"));
      out.WriteValue(wxT("value; with \"quotes\""));
      out.WriteText(wxT("5 V"));
      out.EndLine();
    }
    out.Close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(dir / "out.csv")));
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_WriteCsvFile)->Unit(benchmark::kMillisecond);

}  // namespace
