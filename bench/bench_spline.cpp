// Spline evaluation against a direct lerp between two points, in the same
// run. Targets: evaluating a 16-point spline <= 30x the lerp; a 512-point
// spline <= 2x the 16-point one (the arc-length look-up is a binary search);
// pinning one point and evaluating again (the rope's per-frame work) is
// reported for scale. The ratio lines carry the verdict.

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/animation/spline.h"
#include "engine/core/registry.h"

#include "all_types.h"
#include "bench_ratio.h"

namespace reach {

constexpr int kQueries = 1024;  // evaluations per timed iteration

namespace {

// Percents spread over 0..1 in a scattered order, so neither the look-up nor
// the branch predictor sees a pattern.
const std::vector<double>& Percents() {
  static const std::vector<double> percents = [] {
    std::vector<double> p(kQueries);
    double x = 0;
    for (double& v : p) {
      x = std::fmod(x + 0.6180339887498949, 1.0);
      v = x;
    }
    return p;
  }();
  return percents;
}

// A winding rope-like curve.
Spline MakeSpline(int points) {
  std::vector<SplinePoint> p;
  for (int i = 0; i < points; ++i) {
    const float a = static_cast<float>(i) * 0.7f;
    p.emplace_back(Vector3(std::cos(a) * 2, static_cast<float>(i) * 0.3f, std::sin(a) * 2));
  }
  return Spline(p);
}

// The baseline: position and direction between two points, no look-up.
void BM_LerpTwoPoints(benchmark::State& state) {
  const Vector3 a(0, 0, 0), b(3, 1, 7);
  const Vector3 forward = glm::normalize(b - a);
  SplineSample out;
  for (auto _ : state) {
    for (double p : Percents()) {
      out.position = glm::mix(a, b, static_cast<float>(p));
      out.forward = forward;
      out.percent = p;
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_SplineEvaluate(benchmark::State& state) {
  const Spline spline = MakeSpline(static_cast<int>(state.range(0)));
  SplineSample out;
  spline.Evaluate(0, out);  // builds the table outside the timing
  for (auto _ : state) {
    for (double p : Percents()) {
      spline.Evaluate(p, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

// One frame of a pinned rope: move the last point, then sample the curve as a
// renderer would (64 rings).
void BM_SplinePinAndSample(benchmark::State& state) {
  Spline spline = MakeSpline(static_cast<int>(state.range(0)));
  const Vector3 end = spline.points().back().position;
  SplineSample out;
  float wobble = 0;
  for (auto _ : state) {
    wobble += 0.01f;
    spline.SetPoint(spline.pointCount() - 1, Vector3(end.x + std::sin(wobble), end.y, end.z));
    for (int k = 0; k <= 64; ++k) {
      spline.Evaluate(k / 64.0, out);
      benchmark::DoNotOptimize(out);
    }
  }
}

}  // namespace
}  // namespace reach

BENCHMARK(reach::BM_LerpTwoPoints);
BENCHMARK(reach::BM_SplineEvaluate)->Arg(16)->Arg(512);
BENCHMARK(reach::BM_SplinePinAndSample)->Arg(16);

// Prints the ratios after the runs, from the times just measured.
int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  const reach::bench::RatioReport report(&argc, argv);
  auto ratio = [&](const char* a, const char* b) { return report.Ratio(a, b); };
  std::printf("ratio evaluate_16/lerp          = %.2f (target <= 30)\n",
              ratio("reach::BM_SplineEvaluate/16", "reach::BM_LerpTwoPoints"));
  std::printf("ratio evaluate_512/evaluate_16  = %.2f (target <= 2.0)\n",
              ratio("reach::BM_SplineEvaluate/512", "reach::BM_SplineEvaluate/16"));
  // One pinned frame (a table rebuild and 65 evaluations), in single lerps.
  std::printf(
      "ratio pin_and_sample_16/lerp    = %.0f (for scale)\n",
      ratio("reach::BM_SplinePinAndSample/16", "reach::BM_LerpTwoPoints") * reach::kQueries);
  return 0;
}
