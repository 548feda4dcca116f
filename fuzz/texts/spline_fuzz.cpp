// Reads the input as a UTF-8 point text and evaluates the curve at and
// between its points and beyond its ends.
//
// What must hold: the points read, written back in full precision, read to
// the same points; where the points rise in x and are of moderate size
// (|x|, |y| below 1e6, neighbours at least 1e-3 apart), the curve is finite
// at and between them. (It need not give a point's own y there: a piece's
// x(t) may turn back, and then another t of the same x is found.)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "qv/numbers/spline.h"
#include "qv/text/unicode.h"

namespace {

bool Moderate(const qv::SplineCurve& curve) {
  const auto& xs = curve.Xs();
  const auto& ys = curve.Ys();
  if (xs.size() < 2) return false;
  for (size_t i = 0; i < xs.size(); ++i) {
    if (!(std::fabs(xs[i]) < 1e6 && std::fabs(ys[i]) < 1e6)) return false;
    if (i > 0 && !(xs[i] - xs[i - 1] >= 1e-3)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text =
      qv::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  qv::SplineCurve curve;
  curve.SetText(text.c_str());
  const auto& xs = curve.Xs();
  const auto& ys = curve.Ys();
  if (xs.size() != ys.size()) std::abort();

  std::wstring written;
  for (size_t i = 0; i < xs.size(); ++i) {
    wchar_t point[80];
    std::swprintf(point, 80, L"%.17g;%.17g|", xs[i], ys[i]);
    written += point;
  }
  qv::SplineCurve again;
  if (!again.SetText(written.c_str()) || again.Xs().size() != xs.size()) std::abort();
  for (size_t i = 0; i < xs.size(); ++i) {
    if (std::memcmp(&again.Xs()[i], &xs[i], sizeof(double)) != 0 && !(std::isnan(again.Xs()[i]) && std::isnan(xs[i]))) {
      std::abort();
    }
    if (std::memcmp(&again.Ys()[i], &ys[i], sizeof(double)) != 0 && !(std::isnan(again.Ys()[i]) && std::isnan(ys[i]))) {
      std::abort();
    }
  }

  const bool moderate = Moderate(curve);
  volatile double sink = 0;
  for (size_t i = 0; i < xs.size() && i < 64; ++i) {
    const double at = curve.Evaluate(xs[i], 0.0);
    if (moderate && !std::isfinite(at)) std::abort();
    sink = sink + at;
    if (i + 1 < xs.size()) {
      const double between = curve.Evaluate((xs[i] + xs[i + 1]) * 0.5, 0.0);
      if (moderate && !std::isfinite(between)) std::abort();
      sink = sink + between;
    }
    sink = sink + curve.Evaluate(xs[i] - 1.0, 0.0) + curve.Evaluate(xs[i] * 1.0001, 0.0);
  }
  return 0;
}
