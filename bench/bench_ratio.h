#pragma once
// Runs the registered benchmarks and keeps each one's fastest run (with
// repetitions, the least disturbed by the rest of the machine), so a program
// can print its figures as ratios against a baseline measured in the same run.

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace reach::bench {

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

  // Time of `a` over time of `b` ("reach::BM_Name" or "reach::BM_Name/16");
  // 0 when either didn't run.
  double Ratio(const std::string& a, const std::string& b) const {
    auto ia = collector_.ns.find(a);
    auto ib = collector_.ns.find(b);
    if (ia == collector_.ns.end() || ib == collector_.ns.end() || ib->second <= 0) return 0;
    return ia->second / ib->second;
  }
  // Fastest time of one benchmark in nanoseconds (adjusted real time); 0 if it didn't run.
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
            r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
        auto [it, fresh] = ns.emplace(name, t);
        if (!fresh && t < it->second) it->second = t;
      }
      ConsoleReporter::ReportRuns(runs);
    }
  };
  Collector collector_;
};

}  // namespace reach::bench
