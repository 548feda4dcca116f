// Typed-value conversions and tolerant comparison, ns per operation.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "qv/numbers/numbercompare.h"
#include "qv/numbers/typedvalue.h"

namespace {

using qv::TypedValue;

// The value is built before the loop, so only the read is timed. DoNotOptimize keeps the unused
// result from being discarded; the other read benchmarks below follow the same pattern.
void TypedValue_GetIntFromLong(benchmark::State& state) {
  const TypedValue value(12345);
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.GetInt(0));
  }
}
BENCHMARK(TypedValue_GetIntFromLong);

void TypedValue_GetDoubleFromDouble(benchmark::State& state) {
  const TypedValue value(12.5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.GetDouble(0));
  }
}
BENCHMARK(TypedValue_GetDoubleFromDouble);

// The source is text here, so compare this with the read from a stored double above to see what
// starting from text costs.
void TypedValue_GetDoubleFromText(benchmark::State& state) {
  const TypedValue value(L"1234.5678");
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.GetDouble(0));
  }
}
BENCHMARK(TypedValue_GetDoubleFromText);

void TypedValue_GetIntFromText(benchmark::State& state) {
  const TypedValue value(L"-123456");
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.GetInt(0));
  }
}
BENCHMARK(TypedValue_GetIntFromText);

void TypedValue_ToStringOfDouble(benchmark::State& state) {
  const TypedValue value(0.1234567890123);
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.ToString());
  }
}
BENCHMARK(TypedValue_ToStringOfDouble);

void TypedValue_SetFromTextDouble(benchmark::State& state) {
  // Lives across iterations: only the first call meets a default-constructed value, and later ones
  // set an object that was already set from the same text.
  TypedValue value;
  const std::wstring text = L"3.14159";
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.SetFromText(TypedValue::kDouble, text));
  }
}
BENCHMARK(TypedValue_SetFromTextDouble);

void TypedValue_ConstructFromTypeNameAndText(benchmark::State& state) {
  const std::wstring type = L"ulong";
  // Above the signed 32-bit maximum of 2147483647 but below the unsigned one of 4294967295, so it
  // needs the full unsigned range.
  const std::wstring text = L"4000000000";
  for (auto _ : state) {
    TypedValue value(type, text);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(TypedValue_ConstructFromTypeNameAndText);

void TypedValue_ChangeTypeDoubleToLong(benchmark::State& state) {
  for (auto _ : state) {
    // Built anew in each iteration so that the conversion starts from a double each time; the time
    // therefore includes construction and destruction. 2.5 has no exact integer form, so this is
    // not a lossless case.
    TypedValue value(2.5);
    benchmark::DoNotOptimize(value.ChangeType(TypedValue::kLong));
  }
}
BENCHMARK(TypedValue_ChangeTypeDoubleToLong);

void TypedValue_SetDoubleUnchanged(benchmark::State& state) {
  // Starts at the same number the loop sets, so even the first call brings no new value.
  TypedValue value(1.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.SetDouble(1.0));
  }
}
BENCHMARK(TypedValue_SetDoubleUnchanged);

void TypedValue_CopyString(benchmark::State& state) {
  const TypedValue value(L"a parameter label");
  for (auto _ : state) {
    // The copy dies at the end of each iteration, so its destruction is timed along with the
    // copying.
    TypedValue copy(value);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(TypedValue_CopyString);

// Both operands stand for the number five, but one is built from an int and the other from a
// double, so this is the equal case across two types.
void TypedValue_CompareLongWithDouble(benchmark::State& state) {
  const TypedValue a(5);
  const TypedValue b(5.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.Compare(b));
  }
}
BENCHMARK(TypedValue_CompareLongWithDouble);

void TypedValue_CompareStrings(benchmark::State& state) {
  // The texts differ only in their twelfth and last character, so a comparison from the left has
  // to pass eleven equal ones first.
  const TypedValue a(L"parameter 12");
  const TypedValue b(L"parameter 13");
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.Compare(b));
  }
}
BENCHMARK(TypedValue_CompareStrings);

void Tolerant_IsEqualDouble(benchmark::State& state) {
  double a = 1.0;
  // This is the double next above 1.0, about 2.2e-16 away, so the operands are unequal in their
  // bits yet as close as they can be.
  const double b = 1.0000000000000002;
  for (auto _ : state) {
    // Makes the compiler assume that a may have changed, so it cannot work out the comparison once
    // at compile time. This is why a is not const.
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(qv::IsEqualDouble(a, b));
  }
}
BENCHMARK(Tolerant_IsEqualDouble);

void Tolerant_IsEqualExplicit(benchmark::State& state) {
  double a = 1.0;
  const double b = 1.0000000000000002;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    // The gap of about 2.2e-16 lies far below both 1e-9 and 1e-12.
    benchmark::DoNotOptimize(qv::IsEqual(a, b, 1e-9, 1e-12));
  }
}
BENCHMARK(Tolerant_IsEqualExplicit);

void Tolerant_CompareNumbersFloatInt(benchmark::State& state) {
  float a = 3.0f;
  // 3 is exact both as a float and as a 64-bit integer, so no rounding enters the comparison.
  const int64_t b = 3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(qv::CompareNumbers(a, b));
  }
}
BENCHMARK(Tolerant_CompareNumbersFloatInt);

void Tolerant_MakeNumberComparator(benchmark::State& state) {
  double a = 3.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    // The comparator is a temporary that lives until the end of the full expression, so every
    // iteration pays for making it, one Compare and its destruction.
    benchmark::DoNotOptimize(qv::MakeNumberComparator(a)->Compare(int64_t{3}));
  }
}
BENCHMARK(Tolerant_MakeNumberComparator);

}  // namespace
