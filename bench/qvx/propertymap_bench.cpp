// Property maps of the size a parameter carries (20 to 50 entries): look-ups
// of present and missing keys, writes, typed reads, copies (a new parameter
// copies its template's map), and the XML form; plus display formatting.

#include <benchmark/benchmark.h>

#include <vector>

#include "qvx/values/qvxformat.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/files/qvxxmlparser.h"

namespace {

// The description keys of a parameter, then numbered extra attributes.
const wchar_t* const kKeys[] = {
    L"value",    L"label",          L"unit",  L"prec",   L"limit_lo", L"limit_hi", L"value_table",
    L"helptext", L"group",          L"index", L"pwl_rd", L"pwl_wr",   L"default",  L"type",
    L"format",   L"scaling factor", L"width", L"height", L"x",        L"y",
};

// The first 20 keys come from kKeys and the rest are numbered by position: a count of 50 adds
// attribute_20 to attribute_49. All keys are distinct, so a map built from them has one entry for
// each key.
std::vector<wxString> MakeKeys(int count) {
  std::vector<wxString> keys;
  for (int i = 0; i < count; ++i) {
    keys.push_back(i < static_cast<int>(std::size(kKeys)) ? wxString(kKeys[i])
                                                          : wxString::Format("attribute_%d", i));
  }
  return keys;
}

// Chooses the type by position: a double, a long, then a string, repeating. Entry 3 becomes the
// double 4.5, entry 4 the long 4 and entry 5 the string "text 5". Benchmarks that read or write
// typed values depend on this pattern.
qvx::PropertyMap MakeMap(const std::vector<wxString>& keys) {
  qvx::PropertyMap map;
  for (size_t i = 0; i < keys.size(); ++i) {
    switch (i % 3) {
      case 0:
        map.AddDouble(keys[i], 1.5 * static_cast<double>(i));
        break;
      case 1:
        map.AddLong(keys[i], static_cast<int32_t>(i));
        break;
      default:
        map.AddString(keys[i], wxString::Format("text %d", static_cast<int>(i)));
        break;
    }
  }
  return map;
}

// Every key once per iteration, in map order.
void BM_FindEveryKey(benchmark::State& state) {
  const std::vector<wxString> keys = MakeKeys(static_cast<int>(state.range(0)));
  const qvx::PropertyMap map = MakeMap(keys);
  for (auto _ : state) {
    for (const wxString& key : keys) benchmark::DoNotOptimize(map.Find(key));
  }
  // One iteration looks up the whole key list, so the item rate is what compares across map sizes;
  // the iteration time grows with the count.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_FindEveryKey)->Arg(20)->Arg(50);

void BM_FindMissingKey(benchmark::State& state) {
  const qvx::PropertyMap map = MakeMap(MakeKeys(static_cast<int>(state.range(0))));
  // Matches neither a name in kKeys nor the attribute_ pattern, so the look-up fails at both
  // sizes.
  const wxString missing = wxS("not_there");
  for (auto _ : state) benchmark::DoNotOptimize(map.Find(missing));
}
BENCHMARK(BM_FindMissingKey)->Arg(20)->Arg(50);

// The parameter value: the first entry, and the last of 50.
void BM_GetDouble(benchmark::State& state) {
  const std::vector<wxString> keys = MakeKeys(static_cast<int>(state.range(0)));
  const qvx::PropertyMap map = MakeMap(keys);
  // The second argument is a position in the key list. It must be below the first argument, the
  // number of keys.
  const wxString& key = keys[state.range(1)];
  for (auto _ : state) benchmark::DoNotOptimize(map.GetDouble(key, 0.0));
}
// Position 48 is the last entry that MakeMap stores as a double, 72.0, since 48 is divisible by 3;
// entry 49 is a long.
BENCHMARK(BM_GetDouble)->Args({50, 0})->Args({50, 48});

// Writes of new values into every entry (mode 3, same type).
void BM_SetEveryKey(benchmark::State& state) {
  const std::vector<wxString> keys = MakeKeys(static_cast<int>(state.range(0)));
  qvx::PropertyMap map = MakeMap(keys);
  // Two sets of values, prepared before timing, that differ from each other and from the map's
  // starting contents. With a single set, every pass after the first would write what the map
  // already holds.
  std::vector<qv::TypedValue> values[2];
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < keys.size(); ++i) {
      // Find is dereferenced without a check, which holds because the map was built from these
      // same keys. The map is not written until the timed loop, so the reference stays good while
      // the new values are derived.
      const qv::TypedValue& old = map.Find(keys[i])->GetValue();
      if (old.GetType() == qv::TypedValue::kDouble) {
        // For entry 3, which starts at 4.5, the two rounds hold 5.5 and 6.5.
        values[round].emplace_back(old.GetDouble(0) + round + 1);
      } else if (old.GetType() == qv::TypedValue::kLong) {
        values[round].emplace_back(old.GetLong(0) + round + 1);
      } else {
        values[round].emplace_back(round ? std::wstring(L"other") : std::wstring(L"new"));
      }
    }
  }
  int round = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < keys.size(); ++i)
      benchmark::DoNotOptimize(map.Set(keys[i], values[round][i]));
    // Switches between the two sets, so each pass changes every entry again.
    round ^= 1;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_SetEveryKey)->Arg(20)->Arg(50);

// Building a map of n entries with Set (mode 3 appends).
void BM_BuildBySet(benchmark::State& state) {
  const std::vector<wxString> keys = MakeKeys(static_cast<int>(state.range(0)));
  const qv::TypedValue value(2.5);
  for (auto _ : state) {
    // A fresh map in each iteration keeps every Set an append; declared outside the loop, it would
    // be full after the first pass and later calls would overwrite. The map's destruction is timed
    // too.
    qvx::PropertyMap map;
    for (const wxString& key : keys) map.Set(key, value);
    benchmark::DoNotOptimize(map.Count());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_BuildBySet)->Arg(20)->Arg(50);

void BM_CopyMap(benchmark::State& state) {
  const qvx::PropertyMap map = MakeMap(MakeKeys(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // Destroyed at the end of each iteration, so the figure is for copying and freeing together.
    qvx::PropertyMap copy(map);
    benchmark::DoNotOptimize(copy.Count());
  }
}
BENCHMARK(BM_CopyMap)->Arg(20)->Arg(50);

void BM_XmlWriteAndRead(benchmark::State& state) {
  const qvx::PropertyMap map = MakeMap(MakeKeys(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // The node and the map read back are both new in each pass, so nothing carries over from the
    // one before. The round trip goes through nodes in memory; no XML text is requested or parsed
    // here.
    qvx::XmlNode top = qvx::XmlNode::CreateTopNode(wxS("parameter"));
    qvx::WritePropertyMap(top, map);
    qvx::PropertyMap back;
    benchmark::DoNotOptimize(qvx::ReadPropertyMap(top, back));
  }
}
BENCHMARK(BM_XmlWriteAndRead)->Arg(50);

void BM_FormatDoubleAuto(benchmark::State& state) {
  double value = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qvx::FormatDouble(wxS("rpm"), -1, -1, qvx::Blank, qvx::Blank, wxString(), value));
    // Moves the input on, from 1234.5678 to about 1234.5688 and so forth, so successive calls do
    // not format the same number.
    value += 0.001;
  }
}
BENCHMARK(BM_FormatDoubleAuto);

}  // namespace
