#pragma once
// Paired, interleaved measurements: a subject and its baseline are
// registered as pairs of runs, subject and baseline one after the other,
// pair after pair, so both see the same state of the machine. Each pair
// gives one ratio; a goal's figure is the median of the ratios, printed with
// their spread (lowest and highest) and the verdict against the target.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace reach::bench {

// Pairs per goal: enough for a steady median, few enough for `make bench`.
inline constexpr int kPairs = 9;

using BenchFn = void (*)(benchmark::State&);

// Registers `pairs` interleaved runs of subject and baseline, named
// "NAME/pair:N". Call before RatioReport runs them.
inline void RegisterPairs(const std::string& subject, BenchFn subject_fn,
                          const std::string& baseline, BenchFn baseline_fn, int pairs = kPairs) {
  for (int i = 0; i < pairs; ++i) {
    // Alternate which goes first, so a drift in the machine favours neither.
    const std::string tag = "/pair:" + std::to_string(i);
    auto add = [&](const std::string& name, BenchFn fn) {
      benchmark::RegisterBenchmark((name + tag).c_str(), fn)->MinTime(0.2);
    };
    if (i % 2 == 0) {
      add(subject, subject_fn);
      add(baseline, baseline_fn);
    } else {
      add(baseline, baseline_fn);
      add(subject, subject_fn);
    }
  }
}

struct PairedFigure {
  double median = 0, low = 0, high = 0;
  int pairs = 0;
};

class RatioReport {
 public:
  // Initialises the library and runs every benchmark selected on the command line.
  RatioReport(int* argc, char** argv) {
    benchmark::Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks(&collector_);
  }
  ~RatioReport() { benchmark::Shutdown(); }
  RatioReport(const RatioReport&) = delete;
  RatioReport& operator=(const RatioReport&) = delete;

  // Ratio of each pair (subject over baseline), then their median and spread.
  PairedFigure Paired(const std::string& subject, const std::string& baseline) const {
    std::vector<double> ratios;
    for (int i = 0;; ++i) {
      const std::string tag = "/pair:" + std::to_string(i);
      const double a = Time(subject + tag), b = Time(baseline + tag);
      if (a <= 0 || b <= 0) break;
      ratios.push_back(a / b);
    }
    PairedFigure f;
    if (ratios.empty()) return f;
    std::sort(ratios.begin(), ratios.end());
    f.pairs = static_cast<int>(ratios.size());
    f.low = ratios.front();
    f.high = ratios.back();
    const size_t n = ratios.size();
    f.median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    return f;
  }

  // Prints "goal  = median (spread low..high, N pairs; target <= T) PASS|FAIL";
  // returns whether it passed.
  bool PrintGoal(const char* label, const std::string& subject, const std::string& baseline,
                 double target) const {
    const PairedFigure f = Paired(subject, baseline);
    if (f.pairs == 0) {
      std::printf("%-34s = (not run)\n", label);
      return true;
    }
    const bool pass = f.median <= target;
    std::printf("%-34s = %.2f (spread %.2f..%.2f, %d pairs; target <= %.2f) %s\n", label, f.median,
                f.low, f.high, f.pairs, target, pass ? "PASS" : "FAIL");
    return pass;
  }

  // Time of `a` over time of `b` ("reach::BM_Name" or "reach::BM_Name/16");
  // 0 when either didn't run. For figures that are not goals.
  double Ratio(const std::string& a, const std::string& b) const {
    const double ta = Time(a), tb = Time(b);
    return ta <= 0 || tb <= 0 ? 0 : ta / tb;
  }
  // Fastest time of one benchmark in nanoseconds of CPU time (the benches are
  // single-threaded: CPU time leaves out the slices a busy machine gives to
  // other processes); 0 if it didn't run.
  double Time(const std::string& name) const {
    auto it = collector_.ns.find(name);
    return it == collector_.ns.end() ? 0 : it->second;
  }

 private:
  struct Collector : benchmark::ConsoleReporter {
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& r : runs) {
        if (r.run_type != Run::RT_Iteration) continue;
        std::string name = r.run_name.function_name;
        if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
        // In nanoseconds, whatever unit the benchmark reports in.
        const double t =
            r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
        auto [it, fresh] = ns.emplace(name, t);
        if (!fresh && t < it->second) it->second = t;
      }
      ConsoleReporter::ReportRuns(runs);
    }
  };
  Collector collector_;
};

}  // namespace reach::bench
