// The main family's descriptions: storing a drive's 1024 parameter
// description records in a document's vector, and loading every shipped
// description table into the process-wide templates, once cold (the first
// load of a process) and again warm.

#include <benchmark/benchmark.h>

#include <vector>

#include "model/zelmorparametertemplates.h"
#include "model/zelmorparametervector.h"
#include "qvx/config/qvxappservices.h"

namespace {

// Reads the developer's table as well, as at access level 4.
class ApplicationLevel : public qvx::AppServices {
 public:
  int GetAccessLevel() const override { return 4; }
};

// Call this before any templates are built, as each benchmark here does, so that the access level
// is in place when the tables load. The object is static because its address stays registered
// after the return.
ApplicationLevel& Services() {
  static ApplicationLevel services;
  qvx::SetAppServices(&services);
  return services;
}

std::vector<SPF::ParameterRecord> DescriptionRecords() {
  std::vector<SPF::ParameterRecord> records(1024);
  // Index i makes each record a separate parameter, while the menu fields repeat with different
  // periods: i = 14 gets menu group 2, a true menu page and group index 14; i = 27 gets group 2,
  // false and 27.
  for (uint16_t i = 0; i < records.size(); ++i) {
    SPF::ParameterRecord& r = records[i];
    r.SetIndex(i);
    r.SetMenuGroup(static_cast<uint8_t>(1 + i % 13));
    r.SetMenuPage(i % 7 == 0);
    r.SetGroupIndex(static_cast<uint8_t>(i % 40));
    r.SetReadLevel(2);
    r.SetWriteLevel(3);
    r.SetName(wxS("Sollfrequenz"));
    r.SetText(wxS("Set frequency"));
    r.SetUnit(wxS("Hz"));
    r.SetFloat(SPF::ParameterRecord::kLimitLo, 0.0f);
    r.SetFloat(SPF::ParameterRecord::kLimitHi, 400.0f);
    r.SetFloat(SPF::ParameterRecord::kValue2, 25.0f);
    r.SetFloat(SPF::ParameterRecord::kValue, 50.0f);
  }
  return records;
}

void BM_LoadShippedTablesCold(benchmark::State& state) {
  Services();
  for (auto _ : state) {
    // Drops the process-wide templates so that the constructor below has to load them, inside the
    // timed part.
    ZelmorParameterTemplates::Invalidate();
    ZelmorParameterTemplates templates;
    benchmark::DoNotOptimize(templates.GetTemplateVector().GetObjectCount());
  }
}
// One iteration only, as just one load can be the first of the process; further passes would mix
// warm loads into the figure. It is also registered ahead of the other benchmarks here, which load
// the tables too.
BENCHMARK(BM_LoadShippedTablesCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadShippedTablesWarm(benchmark::State& state) {
  Services();
  // Constructed outside the loop, so the first load is left out and only the reloads are timed.
  ZelmorParameterTemplates templates;
  for (auto _ : state) {
    templates.Reload(nullptr);
    benchmark::DoNotOptimize(templates.GetTemplateVector().GetObjectCount());
  }
  // Shows how many templates the last reload gave, so a change in time can be told from a change
  // in the size of the tables.
  state.counters["templates"] = static_cast<double>(templates.GetTemplateVector().GetObjectCount());
}
BENCHMARK(BM_LoadShippedTablesWarm)->Unit(benchmark::kMillisecond);

void BM_Apply1024DescriptionRecords(benchmark::State& state) {
  Services();
  ZelmorParameterTemplates templates;
  const std::vector<SPF::ParameterRecord> records = DescriptionRecords();
  for (auto _ : state) {
    // A new vector for each pass keeps this the case where no object exists yet; its construction
    // and destruction are part of the time.
    ZelmorParameterObjectVector vector;
    // Set before the first record is applied. The vector gets a pointer, so the templates are
    // declared outside the loop and outlive it.
    vector.SetTemplates(&templates);
    for (const SPF::ParameterRecord& record : records) vector.ApplyParameterInfoRecord(record, nullptr);
    benchmark::DoNotOptimize(vector.GetObjectCount());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_Apply1024DescriptionRecords)->Unit(benchmark::kMillisecond);

// The records of a drive that is read again: every object exists already.
void BM_Reapply1024DescriptionRecords(benchmark::State& state) {
  Services();
  ZelmorParameterTemplates templates;
  const std::vector<SPF::ParameterRecord> records = DescriptionRecords();
  ZelmorParameterObjectVector vector;
  vector.SetTemplates(&templates);
  // This untimed pass creates the objects, so the timed loop only meets existing ones, with the
  // same contents again.
  for (const SPF::ParameterRecord& record : records) vector.ApplyParameterInfoRecord(record, nullptr);
  for (auto _ : state) {
    for (const SPF::ParameterRecord& record : records) vector.ApplyParameterInfoRecord(record, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_Reapply1024DescriptionRecords)->Unit(benchmark::kMillisecond);

}  // namespace
