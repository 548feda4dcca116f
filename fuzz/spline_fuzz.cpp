// Reads the input as a UTF-8 point text and evaluates the curve at and
// between its points and beyond its ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "qv/spline.h"
#include "qv/unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text =
      qv::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  qv::SplineCurve curve;
  curve.SetText(text.c_str());
  const auto& xs = curve.Xs();
  volatile double sink = 0;
  for (size_t i = 0; i < xs.size() && i < 64; ++i) {
    sink = sink + curve.Evaluate(xs[i], 0.0);
    if (i + 1 < xs.size()) sink = sink + curve.Evaluate((xs[i] + xs[i + 1]) * 0.5, 0.0);
    sink = sink + curve.Evaluate(xs[i] - 1.0, 0.0) + curve.Evaluate(xs[i] * 1.0001, 0.0);
  }
  return 0;
}
