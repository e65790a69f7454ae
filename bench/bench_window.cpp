// The window's frame: the level (MC_maps at the first spawn point) drawn at
// 1280 x 720 under SDL's offscreen driver (Mesa's software rasteriser here,
// so the figures say how the renderer scales, not how a phone's GPU runs),
// against the same frame stepped without drawing, in the same run.
// Counters: ms_per_frame, objects (mesh parts drawn), us_per_object (the
// drawing's share of the frame over the parts drawn); the ratio printed at
// the end is the drawn frame over the undrawn one.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "all_types.h"
#include "app/content_source.h"
#include "app/headless_run.h"
#include "app/window_game.h"
#include "bench_ratio.h"

namespace reach {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path() / "content";

struct Level {
  std::unique_ptr<app::GameWindow> window;
  std::optional<app::OpenedContent> content;
  std::unique_ptr<World> world;
  std::vector<std::string> errors;
  std::string error;

  Level() {
    window = app::GameWindow::Open(1280, 720, error);
    if (!window) return;
    std::ostringstream err;
    content = app::OpenContent(kContent, err);
    if (!content) {
      error = err.str();
      return;
    }
    world = std::make_unique<World>();
    world->SetSettings(SettingsStore::OpenInMemory());
    app::AttachSource(*world, content->scenes, errors);
    window->Attach(*world);
    if (!world->LoadSceneNow("MC_maps")) error = "MC_maps did not load";
    // Past the first frames' uploads of meshes and textures.
    for (int i = 0; i < 10 && error.empty(); ++i) Frame(true);
  }
  ~Level() {
    world.reset();
    window.reset();
  }
  void Frame(bool draw) {
    window->PumpEvents(*world);
    window->SetDrawing(draw);
    world->Step(1.0f / 60.0f);
    if (draw) window->Finish();
  }
};

Level& TheLevel() {
  static Level level;
  return level;
}

void Run(benchmark::State& state, bool draw) {
  Level& level = TheLevel();
  if (!level.error.empty() || !level.world) {
    state.SkipWithError(level.error.c_str());
    return;
  }
  for (auto _ : state) level.Frame(draw);
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (draw) state.counters["objects"] = level.window->drawnObjects();
}

void BM_LevelFrameUndrawn(benchmark::State& state) { Run(state, false); }
void BM_LevelFrameDrawn(benchmark::State& state) { Run(state, true); }

}  // namespace
}  // namespace reach

BENCHMARK(reach::BM_LevelFrameUndrawn)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();
BENCHMARK(reach::BM_LevelFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  reach::CaptureLog quiet;
  {
    const reach::bench::RatioReport report(&argc, argv);
    const double drawn = report.Time("reach::BM_LevelFrameDrawn");
    const double undrawn = report.Time("reach::BM_LevelFrameUndrawn");
    const int objects = reach::TheLevel().window ? reach::TheLevel().window->drawnObjects() : 0;
    std::printf(
        "ratio level_frame_drawn/undrawn          = %.1f (the drawing's cost in frames "
        "of simulation)\n",
        report.Ratio("reach::BM_LevelFrameDrawn", "reach::BM_LevelFrameUndrawn"));
    if (objects > 0 && drawn > 0)
      std::printf("drawing per object                      = %.1f us (%d mesh parts drawn)\n",
                  (drawn - undrawn) / objects * 1e-3, objects);
  }
  return 0;
}
