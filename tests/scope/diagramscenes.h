#pragma once
// Recordings that exercise every way a curve is drawn: a full store of four
// channels, sparse samples whose joins cross many columns, gaps (NaN),
// samples left and right of the plot, values far beyond the edges and
// infinite, a trimmed roll-mode record, rows arriving between repaints, a
// channel without scale and time stamps that run backwards. Each scene
// renders its pictures through the diagram it is given; the pictures of the
// program's earlier drawing lie in tests/scope/diagrams/<name>.png.

#include <wx/bitmap.h>
#include <wx/colour.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "qvx/scope/qvxscopedata.h"
#include "scope/diagram/scopediagram.h"

namespace diagramscenes {

constexpr int64_t kBase = 133000000000000000LL;
constexpr int64_t kTicks = 10000000;

// A store and model of four channels, ids 0x1A0000 + c.
struct Recording {
  explicit Recording(uint32_t rows) : raw(rows, 4, true), model(&raw) {
    model.SetInvalidID(33);
    model.SetDurationTolerance(0);
    static const wxColour kColours[4] = {wxColour(255, 0, 0), wxColour(0, 0, 255), wxColour(0, 160, 0),
                                         wxColour(160, 0, 160)};
    for (uint32_t c = 0; c < 4; ++c) {
      model.SetChannelID(c, 0x1A0000 + c);
      qvx::ScopeChannelInfo info(wxString::Format(wxS("signal_%u"), c), wxS("V"), 1, kColours[c], 1, 0);
      info.SetPerDiv(wxS("1 V/div"));
      model.SetChannelInfo(c, info);
    }
  }
  void Append(double seconds, const std::vector<double>& values) {
    model.AppendSampleAt(values, static_cast<uint64_t>(kBase + std::llround(seconds * kTicks)));
  }
  qv::ScopeRawData raw;
  qvx::ScopeData model;
};

// A fixed pseudo-random sequence in [-1, 1).
class Noise {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 4503599627370496.0 - 1.0;
  }

 private:
  uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

struct Scene {
  const char* name;
  int width;
  int height;
  // Renders the scene's picture into the bitmap with the diagram.
  std::function<void(scope::ScopeDiagram&, wxBitmap&)> render;
};

inline std::vector<Scene> Scenes() {
  std::vector<Scene> scenes;
  // 393216 rows of four channels at 10 us: a sine with noise, a square wave,
  // a saw tooth and a random walk; one channel hidden, positions and scales
  // set, time offset half a division.
  scenes.push_back({"fullstore", 1000, 600, [](scope::ScopeDiagram& d, wxBitmap& b) {
                      auto r = std::make_unique<Recording>(393216);
                      Noise noise;
                      double walk = 0;
                      for (uint32_t i = 0; i < 393216; ++i) {
                        const double t = i * 1e-5;
                        walk += 0.01 * noise.Next();
                        r->Append(t, {4 * std::sin(2 * M_PI * 3 * t) + 0.3 * noise.Next(),
                                      (std::fmod(t, 0.4) < 0.2 ? 2.0 : -2.0) + 0.05 * noise.Next(),
                                      std::fmod(t, 0.25) * 12 - 1.5, walk});
                      }
                      r->model.SetState(qvx::ScopeData::eScopePaused);
                      r->model.SetTimePerDiv(0.5);
                      r->model.SetTimeOffset(0.5);
                      r->model.SetPosition(1, 1.5);
                      r->model.SetScale(2, 2);
                      r->model.SetPosition(3, -2);
                      r->model.SetChannelVisible(3, false);
                      d.Render(b, wxSize(1000, 600), &r->model);
                      // Moved once more: the whole recording mapped anew.
                      r->model.SetTimeOffset(0.25);
                      r->model.SetPosition(0, -1);
                      r->model.SetChannelVisible(3, true);
                      d.Render(b, wxSize(1000, 600), &r->model);
                    }});
  // 300 samples 10 ms apart at 20 ms per division: the joins cross many
  // columns, the first and last samples lie left and right of the plot,
  // single NaNs and a run of them break the curves.
  scenes.push_back({"sparse", 600, 400, [](scope::ScopeDiagram& d, wxBitmap& b) {
                      auto r = std::make_unique<Recording>(1000);
                      const double nan = std::nan("");
                      for (int i = 0; i < 300; ++i) {
                        const double t = i * 0.01;
                        r->Append(t, {i % 37 == 15 ? nan : 3 * std::sin(t * 9),
                                      i >= 12 && i < 20 ? nan : 2 * std::cos(t * 5) - 1,
                                      (i % 7) * 0.5 - 1.5, i % 2 == 0 ? 4.0 : -4.0});
                      }
                      r->model.SetState(qvx::ScopeData::eScopePaused);
                      r->model.SetTimePerDiv(0.02);
                      r->model.SetTimeOffset(-3);
                      d.Render(b, wxSize(600, 400), &r->model);
                    }});
  // 20000 rows, about 33 to a pixel column, with gaps: runs of 1 to 40
  // NaNs, single ones, runs of 5000 and a channel that is nearly all gap.
  scenes.push_back({"gaps", 600, 400, [](scope::ScopeDiagram& d, wxBitmap& b) {
                      auto r = std::make_unique<Recording>(20000);
                      const double nan = std::nan("");
                      for (int i = 0; i < 20000; ++i) {
                        const double t = i * 1e-4;
                        const int run = i % 500 - 100;
                        r->Append(t, {run >= 0 && run < 1 + (i / 500) % 40 ? nan : 3 * std::sin(t * 11),
                                      i % 97 == 0 ? nan : 2 * std::cos(t * 3) - 1,
                                      (i / 5000) % 2 == 1 ? nan : std::fmod(t, 0.13) * 20 - 1,
                                      i % 1733 < 3 ? -3.0 + (i % 1733) : nan});
                      }
                      r->model.SetState(qvx::ScopeData::eScopePaused);
                      r->model.SetTimePerDiv(0.2);
                      d.Render(b, wxSize(600, 400), &r->model);
                    }});
  // Values far beyond the edges, infinities and a channel whose scale is 0.
  scenes.push_back({"extremes", 600, 400, [](scope::ScopeDiagram& d, wxBitmap& b) {
                      auto r = std::make_unique<Recording>(2000);
                      const double inf = std::numeric_limits<double>::infinity();
                      for (int i = 0; i < 2000; ++i) {
                        const double t = i * 0.0005;
                        r->Append(t, {(i / 100) % 2 == 0 ? 1e300 : -1e300, i < 700 ? std::sin(t * 20) : (i < 1300 ? inf : -inf),
                                      std::sin(t * 7) * 3, 1});
                      }
                      r->model.SetState(qvx::ScopeData::eScopePaused);
                      r->model.SetScale(0, 0.5);
                      r->model.SetPosition(2, -4);
                      r->model.SetScale(3, 0);
                      d.Render(b, wxSize(600, 400), &r->model);
                    }});
  // Roll mode: 3 s recorded, the oldest trimmed to the duration of 1 s.
  scenes.push_back({"roll", 600, 400, [](scope::ScopeDiagram& d, wxBitmap& b) {
                      auto r = std::make_unique<Recording>(5000);
                      r->model.SetRollMode(true);
                      r->model.SetDuration(1);
                      r->model.SetTimePerDiv(0.1);
                      for (int i = 0; i < 3000; ++i) {
                        const double t = i * 0.001;
                        r->Append(t, {3 * std::sin(t * 13), t - 2, std::fmod(t, 0.3) * 10 - 1.5, -1});
                        if (i % 500 == 499) d.Render(b, wxSize(600, 400), &r->model);
                      }
                      r->model.SetState(qvx::ScopeData::eScopePaused);
                      d.Render(b, wxSize(600, 400), &r->model);
                    }});
  // Rows arriving between repaints, the newest beyond the right edge.
  scenes.push_back({"incremental", 800, 500, [](scope::ScopeDiagram& d, wxBitmap& b) {
                      auto r = std::make_unique<Recording>(393216);
                      Noise noise;
                      uint32_t next = 0;
                      auto append = [&](uint32_t n) {
                        for (uint32_t k = 0; k < n; ++k, ++next) {
                          const double t = next * 1e-4;
                          r->Append(t, {3 * std::sin(t * 4) + 0.2 * noise.Next(), 2 * std::cos(t * 1.3),
                                        noise.Next(), std::fmod(t, 1.0) * 4 - 2});
                        }
                      };
                      r->model.SetTimePerDiv(0.5);
                      append(40000);
                      d.Render(b, wxSize(800, 500), &r->model);
                      for (int k = 0; k < 12; ++k) {
                        append(k < 6 ? 100 : 3000);
                        d.Render(b, wxSize(800, 500), &r->model);
                      }
                      r->model.SetState(qvx::ScopeData::eScopePaused);
                      d.Render(b, wxSize(800, 500), &r->model);
                    }});
  // Time stamps that run backwards halfway: the samples are drawn in the
  // order they were taken.
  scenes.push_back({"unordered", 600, 400, [](scope::ScopeDiagram& d, wxBitmap& b) {
                      auto r = std::make_unique<Recording>(1000);
                      for (int i = 0; i < 800; ++i) {
                        const double t = i < 400 ? i * 0.002 : (i - 300) * 0.002;
                        r->Append(t, {2 * std::sin(i * 0.05), i * 0.01 - 4, 0.5, -0.5});
                      }
                      r->model.SetState(qvx::ScopeData::eScopePaused);
                      r->model.SetTimePerDiv(0.1);
                      d.Render(b, wxSize(600, 400), &r->model);
                    }});
  return scenes;
}

}  // namespace diagramscenes
