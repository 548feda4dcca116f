// Text to double and double to text: ours beside the C and C++ runtimes on
// the same inputs. One iteration converts one number (ns per operation).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "qv/numbers/numbertext.h"

namespace {

// Times conversions between numbers and text, mostly over one shared set of inputs. The doubles
// are generated once, written as wide text by qv::DoubleToText and narrowed from there, so the
// readers parse the same numbers in the same order. Each set is a function-local static built on
// first use, which the benchmarks trigger before their timing loop. The wrapping index relies on
// every set holding exactly kInputs entries; as a multiple of four, 4096 gives 1024 values of each
// kind.
constexpr size_t kInputs = 4096;

// Values as a drive file holds them: mostly short decimals, some integers,
// some full-precision doubles over a wide range of magnitudes.
const std::vector<double>& Doubles() {
  static const std::vector<double> values = [] {
    // The fixed seed repeats the same sequence in every run, so timings of separate runs refer to
    // the same inputs.
    std::mt19937_64 rng(11);
    std::vector<double> v;
    for (size_t i = 0; i < kInputs; ++i) {
      switch (i % 4) {
        case 0: v.push_back(static_cast<double>(rng() % 100000) / 100.0); break;
        case 1: v.push_back(static_cast<double>(static_cast<int32_t>(rng()))); break;
        case 2:
          // The shift by 11 leaves 53 random bits, which a double holds exactly. The exponent runs
          // from -150 to 49, so magnitudes stay below 2^102.
          v.push_back(
              std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 150));
          break;
        // 53 bits scaled by 2^-60 stay below 2^-7, so these are small negative values above
        // -0.0078125.
        default: v.push_back(-std::ldexp(static_cast<double>(rng() >> 11), -60)); break;
      }
    }
    return v;
  }();
  return values;
}

const std::vector<std::wstring>& WideTexts() {
  static const std::vector<std::wstring> texts = [] {
    std::vector<std::wstring> t;
    for (double d : Doubles()) {
      t.push_back(qv::DoubleToText(d));
    }
    return t;
  }();
  return texts;
}

const std::vector<std::string>& NarrowTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (const std::wstring& w : WideTexts()) {
      // Converts character by character without any encoding step, which suits digits, signs,
      // points and exponent letters but not text outside ASCII.
      t.emplace_back(w.begin(), w.end());
    }
    return t;
  }();
  return texts;
}

void TextToDouble_Ours_CLocale(benchmark::State& state) {
  const auto& texts = WideTexts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::TextToDouble(texts[i++ % kInputs], qv::kDoubleInCLocale));
  }
}
BENCHMARK(TextToDouble_Ours_CLocale);

void TextToDouble_Ours_TypedValueFlags(benchmark::State& state) {
  const auto& texts = WideTexts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qv::TextToDouble(texts[i++ % kInputs], qv::kDoubleSpecialWords | qv::kDoubleHashForms));
  }
}
BENCHMARK(TextToDouble_Ours_TypedValueFlags);

void TextToDouble_wcstod(benchmark::State& state) {
  const auto& texts = WideTexts();
  size_t i = 0;
  for (auto _ : state) {
    wchar_t* end = nullptr;
    benchmark::DoNotOptimize(std::wcstod(texts[i++ % kInputs].c_str(), &end));
  }
}
BENCHMARK(TextToDouble_wcstod);

void TextToDouble_strtod(benchmark::State& state) {
  const auto& texts = NarrowTexts();
  size_t i = 0;
  for (auto _ : state) {
    char* end = nullptr;
    benchmark::DoNotOptimize(std::strtod(texts[i++ % kInputs].c_str(), &end));
  }
}
BENCHMARK(TextToDouble_strtod);

void TextToDouble_from_chars(benchmark::State& state) {
  const auto& texts = NarrowTexts();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& t = texts[i++ % kInputs];
    double value = 0;
    // Takes a range, so no terminator is needed. The number arrives through the reference, which
    // is why value is kept alive separately from the returned status.
    benchmark::DoNotOptimize(std::from_chars(t.data(), t.data() + t.size(), value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(TextToDouble_from_chars);

void DoubleToText_Ours(benchmark::State& state) {
  const auto& values = Doubles();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::DoubleToText(values[i++ % kInputs]));
  }
}
BENCHMARK(DoubleToText_Ours);

void DoubleToText_to_chars(benchmark::State& state) {
  const auto& values = Doubles();
  size_t i = 0;
  for (auto _ : state) {
    // Ample for 16 significant digits: sign, digits, point and an exponent such as e-308 take at
    // most 23 characters. to_chars writes no terminator.
    char buffer[64];
    benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, values[i++ % kInputs],
                                           std::chars_format::general, 16));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DoubleToText_to_chars);

void DoubleToText_swprintf(benchmark::State& state) {
  const auto& values = Doubles();
  size_t i = 0;
  for (auto _ : state) {
    wchar_t buffer[256];
    benchmark::DoNotOptimize(std::swprintf(buffer, 256, L"%.*g", 16, values[i++ % kInputs]));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DoubleToText_swprintf);

void TextToInteger_Ours(benchmark::State& state) {
  // The index below wraps at 4, so it must change with this list. The last text is 2^63 - 1, the
  // largest signed 64-bit value.
  const std::wstring texts[] = {L"0", L"42", L"-1234567", L"9223372036854775807"};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::TextToInteger(texts[i++ % 4], 10));
  }
}
BENCHMARK(TextToInteger_Ours);

void CLocaleGuard_NumberCategory(benchmark::State& state) {
  for (auto _ : state) {
    // Built and destroyed within each iteration, so the time covers both entering and leaving the
    // guard.
    qv::CLocaleGuard guard(qv::CLocaleGuard::kNumberCategory);
    benchmark::DoNotOptimize(&guard);
  }
}
BENCHMARK(CLocaleGuard_NumberCategory);

}  // namespace
