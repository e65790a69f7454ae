// The whole level frame, headless: the game's own "MC_maps" loaded at each
// stored chapter and played for a few seconds with the player walking (and,
// where the chapter has one, the monster chasing). Prints per chapter the
// load time, the navigation build, median / p99 / max frame time and heap
// allocations per frame, then boot-to-menu and peak memory, each against
// its target. These are this machine's absolute figures, not ratios: the
// goals are set in microseconds. Every run loads the chapter as a fresh
// process would (a content library of its own, so its assets load again,
// and its navigation mesh from the disk cache); the load figures are the
// median over the runs.
//
//   bench_level [--content DIR] [--seconds S] [--runs N] [--chapter N]...

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <execinfo.h>
#include <sys/resource.h>
#include <time.h>

#include "engine/core/allocations.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/navigation/navigation.h"

#include "all_types.h"
#include "app/caches.h"
#include "app/content_source.h"

namespace {
// REACH_ALLOC_TRACE=N prints where the first N counted allocations came from.
std::atomic<long> g_trace_left{0};

void TraceAllocation() {
  if (g_trace_left.fetch_sub(1) <= 0) return;
  void* frames[16];
  const int n = backtrace(frames, 16);
  std::fprintf(stderr, "allocation in a steady frame:\n");
  backtrace_symbols_fd(frames, n, 2);
}
}  // namespace

namespace reach {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetMedianUs = 100;
constexpr double kTargetP99Us = 250;
constexpr double kTargetLoadMs = 50;
constexpr double kTargetBootMs = 200;
constexpr double kTargetPeakMb = 64;
constexpr float kDt = 1.0f / 60.0f;
// Frames after the load that fill pools and dispatch lists; left out of the
// allocation count (the frame times keep them).
constexpr int kWarmupFrames = 30;

// Walks the way it faces, turns right, walks on, turns back: sweeps along
// floors and into walls, whatever the chapter's layout.
constexpr const char* kWalk = R"(0.3 joystick 0 1 for 1.5
2.0 drag 1000 500 by 450 0 over 0.2
2.4 joystick 0 1 for 1.2
3.8 drag 1000 500 by -900 0 over 0.3
4.3 joystick 0.5 1 for 1.5
6.0 drag 1000 500 by 450 0 over 0.2
6.4 joystick 0 -1 for 1.2
)";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of this thread: on a shared machine the wall clock also counts
// the time slices other processes took (4 ms each at 250 Hz), which is not
// the frame's cost.
double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

const char* Verdict(double value, double target) { return value <= target ? "PASS" : "FAIL"; }

struct Options {
  std::filesystem::path content;
  double seconds = 8;
  int runs = 5;
  std::vector<int> chapters;
};

struct ChapterFigures {
  // Per run: the scene's build, the frame that made or loaded the
  // navigation mesh (runs that have one), and the two together.
  std::vector<double> load_ms, nav_ms, total_ms;
  std::vector<double> frame_us, wall_us;
  long allocations = 0;
  long counted_frames = 0;
  int chase_frames = 0, builds = 0, cache_hits = 0;
  int engine_errors = 0;
};

// Engine errors during the runs: a bench of a broken level measures nothing.
struct ErrorCount : LogSink {
  int errors = 0;
  void Write(const LogLine& line) override {
    if (line.level == LogLevel::Error) ++errors;
  }
};

bool RunChapter(int chapter, const Options& o, const InputScript& walk, ChapterFigures& f) {
  // As a fresh process: its own content library (the assets load again) and
  // the mesh read from the disk cache, not found in memory.
  NavigationSystem::ClearMemoryCache();
  std::ostringstream open_errors;
  const std::optional<app::OpenedContent> content = app::OpenContent(o.content, open_errors);
  if (!content) return false;
  std::vector<std::string> content_errors;
  auto world = std::make_unique<World>();
  world->SetSettings(SettingsStore::OpenInMemory());
  world->settings().SetInt("chapter", chapter);
  app::AttachSource(*world, content->scenes, content_errors);

  const auto load_start = Clock::now();
  if (!world->LoadSceneNow("MC_maps")) {
    for (const std::string& e : content_errors) std::fprintf(stderr, "%s\n", e.c_str());
    return false;
  }
  f.load_ms.push_back(Ms(Clock::now() - load_start));
  double nav_ms = 0;

  auto* nav = world->GetSystem<NavigationSystem>();
  InputScriptPlayer player(walk.events);
  const int frames = static_cast<int>(o.seconds / kDt);
  std::vector<NavMeshAgent*> agents;
  int builds_before = nav->stats().builds + nav->stats().memory_hits + nav->stats().disk_hits;
  for (int frame = 0; frame < frames; ++frame) {
    const bool count = frame >= kWarmupFrames;
    const uint64_t allocations_before = Allocations::Count();
    Allocations::SetCounting(count);
    const auto start = Clock::now();
    const double cpu_start = ThreadCpuUs();
    (void)player.Feed(*world, kDt);
    world->Step(kDt);
    const double cpu_us = ThreadCpuUs() - cpu_start;
    const auto took = Clock::now() - start;
    Allocations::SetCounting(false);
    const NavigationSystem::Stats& s = nav->stats();
    const int builds_now = s.builds + s.memory_hits + s.disk_hits;
    if (builds_now != builds_before) {
      // The frame that made (or loaded) the navigation mesh: a load cost,
      // kept apart from the steady frames.
      nav_ms += Ms(took);
      builds_before = builds_now;
      continue;
    }
    f.frame_us.push_back(cpu_us);
    f.wall_us.push_back(Ms(took) * 1000);
    if (count) {
      f.allocations += static_cast<long>(Allocations::Count() - allocations_before);
      ++f.counted_frames;
    }
    if (frame % 30 == 0) agents = world->FindObjectsOfType<NavMeshAgent>();
    bool chasing = false;
    for (NavMeshAgent* a : agents)
      if (a->hasPath()) chasing = true;
    if (chasing) ++f.chase_frames;
  }
  f.builds += nav->stats().builds;
  f.cache_hits += nav->stats().memory_hits + nav->stats().disk_hits;
  if (nav_ms > 0) f.nav_ms.push_back(nav_ms);
  f.total_ms.push_back(f.load_ms.back() + nav_ms);
  return content_errors.empty();
}

// From opening the content to the menu, with a content library of its own.
double BootToMenuMs(const std::filesystem::path& dir) {
  std::vector<std::string> content_errors;
  const auto start = Clock::now();
  std::ostringstream open_errors;
  const std::optional<app::OpenedContent> content = app::OpenContent(dir, open_errors);
  if (!content) return -1;
  const app::SceneSource& scenes = content->scenes;
  auto world = std::make_unique<World>();
  world->SetSettings(SettingsStore::OpenInMemory());
  app::AttachSource(*world, scenes, content_errors);
  if (!world->LoadSceneNow(scenes.build_list.front())) return -1;
  for (int frame = 0; frame < 600 && world->activeSceneName() != "MainScene"; ++frame)
    world->Step(kDt);
  if (world->activeSceneName() != "MainScene") return -1;
  return Ms(Clock::now() - start);
}

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options o;
  const char* env = std::getenv("REACH_CONTENT_DIR");
  o.content = env && *env ? env : REACH_BENCH_CONTENT_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a.rfind("--benchmark_", 0) == 0) continue;  // `make bench` passes these to every bench
    const char* v = nullptr;
    if (a == "--content" && (v = value())) {
      o.content = v;
    } else if (a == "--seconds" && (v = value())) {
      o.seconds = std::atof(v);
    } else if (a == "--runs" && (v = value())) {
      o.runs = std::max(1, std::atoi(v));
    } else if (a == "--chapter" && (v = value())) {
      o.chapters.push_back(std::atoi(v));
    } else {
      std::fprintf(stderr,
                   "usage: bench_level [--content DIR] [--seconds S] [--runs N] "
                   "[--chapter N]...\n");
      return std::nullopt;
    }
  }
  if (o.chapters.empty())
    for (int n = 0; std::filesystem::exists(o.content / "prefabs/chapters" /
                                            ("chapter_" + std::to_string(n) + ".yaml"));
         ++n)
      o.chapters.push_back(n);
  return o;
}

int Main(int argc, char** argv) {
  const std::optional<Options> o = ParseArgs(argc, argv);
  if (!o) return 2;
  if (const char* trace = std::getenv("REACH_ALLOC_TRACE")) {
    g_trace_left = std::atol(trace);
    Allocations::SetObserver(TraceAllocation);
  }
  Log::SetConsoleEnabled(false);
  app::UseCaches();
  ErrorCount error_count;
  Log::AddSink(&error_count);

  std::ostringstream open_errors;
  std::optional<app::OpenedContent> content = app::OpenContent(o->content, open_errors);
  if (!content) {
    std::fprintf(stderr, "%s", open_errors.str().c_str());
    return 1;
  }

  std::printf("bench_level: %s, %.1f s per run, %d runs per chapter, dt 1/60\n", o->content.c_str(),
              o->seconds, o->runs);
  // Frame figures in thread CPU time (wall_p99 beside them); load_ms: the
  // scene's build, nav_ms: the frame that made or loaded the mesh, each the
  // median over the runs (wall time); mesh: meshes built by Recast / taken
  // from a cache, over the runs.
  std::printf("%-8s %9s %9s %10s %10s %10s %11s %11s %7s %6s %6s\n", "chapter", "load_ms", "nav_ms",
              "median_us", "p99_us", "max_us", "wall_p99_us", "allocs/frm", "chase", "errors",
              "mesh");
  const InputScript walk = ParseInputScript(kWalk);
  bool all_pass = true;
  double worst_median = 0, worst_p99 = 0, worst_load = 0, worst_allocs = 0;
  double worst_low = 0, worst_high = 0;  // the spread of the worst chapter's loads
  double first_load = -1;                // the process's first, with nothing warm yet
  for (int chapter : o->chapters) {
    ChapterFigures f;
    const int errors_before = error_count.errors;
    bool ok = true;
    for (int run = 0; run < o->runs && ok; ++run) ok = RunChapter(chapter, *o, walk, f);
    if (first_load < 0 && !f.total_ms.empty()) first_load = f.total_ms.front();
    f.engine_errors = error_count.errors - errors_before;
    if (!ok) {
      std::printf("%-8d could not be loaded\n", chapter);
      all_pass = false;
      continue;
    }
    const double load = Percentile(f.total_ms, 0.5);
    const double median = Percentile(f.frame_us, 0.5), p99 = Percentile(f.frame_us, 0.99);
    worst_median = std::max(worst_median, median);
    worst_p99 = std::max(worst_p99, p99);
    if (load > worst_load) {
      worst_load = load;
      worst_low = Percentile(f.total_ms, 0);
      worst_high = Percentile(f.total_ms, 1);
    }
    std::printf("%-8d %9.2f %9.2f %10.1f %10.1f %10.1f %11.1f %11.2f %6d%% %6d %3d/%d\n", chapter,
                Percentile(f.load_ms, 0.5), Percentile(f.nav_ms, 0.5), median, p99,
                Percentile(f.frame_us, 1.0), Percentile(f.wall_us, 0.99),
                f.counted_frames ? static_cast<double>(f.allocations) / f.counted_frames : 0.0,
                f.frame_us.empty()
                    ? 0
                    : static_cast<int>(100 * f.chase_frames / static_cast<long>(f.frame_us.size())),
                f.engine_errors, f.builds, f.cache_hits);
    if (f.counted_frames)
      worst_allocs = std::max(worst_allocs, static_cast<double>(f.allocations) / f.counted_frames);
  }

  const double boot = BootToMenuMs(o->content);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;

  auto line = [&](const char* what, double value, double target, const char* unit) {
    const bool pass = value >= 0 && value <= target;
    all_pass = all_pass && pass;
    std::printf("level %-26s = %8.1f %s (target <= %g) %s\n", what, value, unit, target,
                value < 0 ? "FAIL" : Verdict(value, target));
  };
  line("frame median (worst chapter)", worst_median, kTargetMedianUs, "us");
  line("frame p99 (worst chapter)", worst_p99, kTargetP99Us, "us");
  line("load + nav mesh (worst)", worst_load, kTargetLoadMs, "ms");
  std::printf(
      "      (median of %d loads; that chapter's spread %.1f..%.1f ms; the process's first "
      "load, files and memory cold: %.1f ms)\n",
      o->runs, worst_low, worst_high, first_load);
  line("boot to menu", boot, kTargetBootMs, "ms");
  line("peak memory", peak_mb, kTargetPeakMb, "MB");
  line("allocations per frame (worst)", worst_allocs, 0, "");
  Log::RemoveSink(&error_count);
  return 0;
}

}  // namespace
}  // namespace reach

int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  return reach::Main(argc, argv);
}
