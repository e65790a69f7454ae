// UI hit testing with 500 widgets against a plain loop over the same 500
// rectangles (topmost first, stop at the first that contains the point).
// Target: a hit test on the laid-out draw list <= 3x the plain loop. The
// full pointer path (layout of all 500 widgets, then the hit test) is
// reported against the same baseline for scale; the ratio lines carry the verdict.

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

#include "all_types.h"
#include "bench_ratio.h"

namespace reach {
namespace {

constexpr int kPanels = 50;
constexpr int kButtonsPerPanel = 9;  // 50 panels + 450 buttons = 500 widgets
constexpr int kQueries = 1024;

// A menu-like screen: panels in a 10 x 5 grid, each with a 3 x 3 grid of
// buttons; every fourth panel sits under a group that lets input through.
struct UIScene {
  World world;
  UISystem* ui = nullptr;
  std::vector<Vector2> queries;

  UIScene() {
    ui = world.GetSystem<UISystem>();
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    for (int p = 0; p < kPanels; ++p) {
      GameObject* panel = world.CreateGameObject("Panel", &canvas->transform());
      auto* rt = panel->AddComponent<RectTransform>();
      rt->SetAnchors({0, 0}, {0, 0});
      rt->SetPivot({0, 0});
      rt->SetAnchoredPosition({20.0f + (p % 10) * 190.0f, 20.0f + (p / 10) * 210.0f});
      rt->SetSizeDelta({180, 200});
      panel->AddComponent<Image>();
      if (p % 4 == 3) panel->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
      for (int b = 0; b < kButtonsPerPanel; ++b) {
        GameObject* go = world.CreateGameObject("Button", &panel->transform());
        auto* brt = go->AddComponent<RectTransform>();
        brt->SetAnchors({0, 0}, {0, 0});
        brt->SetPivot({0, 0});
        brt->SetAnchoredPosition({5.0f + (b % 3) * 58.0f, 5.0f + (b / 3) * 64.0f});
        brt->SetSizeDelta({54, 60});
        go->AddComponent<Image>();
        go->AddComponent<Button>();
      }
    }
    ui->UpdateLayout();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    for (int i = 0; i < kQueries; ++i) queries.push_back({x(rng), y(rng)});
  }
};

// The baseline: the same rectangles and flags as plain data.
struct PlainWidget {
  Rect rect;
  bool raycast;
};

void BM_PlainRectLoop(benchmark::State& state) {
  UIScene scene;
  std::vector<PlainWidget> widgets;
  for (const UIDrawItem& item : scene.ui->drawList())
    widgets.push_back({item.screen_rect, item.raycast});
  if (widgets.size() != kPanels * (1 + kButtonsPerPanel)) state.SkipWithError("widget count");
  size_t q = 0;
  for (auto _ : state) {
    const Vector2 p = scene.queries[q++ % kQueries];
    int hit = -1;
    for (int i = static_cast<int>(widgets.size()) - 1; i >= 0; --i)
      if (widgets[i].raycast && widgets[i].rect.Contains(p)) {
        hit = i;
        break;
      }
    benchmark::DoNotOptimize(hit);
  }
  state.counters["us_per_hit_test"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UIRaycast(benchmark::State& state) {
  UIScene scene;
  size_t q = 0;
  for (auto _ : state) {
    const UIDrawItem* hit = scene.ui->Raycast(scene.queries[q++ % kQueries]);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["us_per_hit_test"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What a frame with a pointer event pays: the layout pass, then the hit test.
void BM_UILayoutAndRaycast(benchmark::State& state) {
  UIScene scene;
  size_t q = 0;
  for (auto _ : state) {
    scene.ui->UpdateLayout();
    const UIDrawItem* hit = scene.ui->Raycast(scene.queries[q++ % kQueries]);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["us_per_hit_test"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace
}  // namespace reach

BENCHMARK(reach::BM_PlainRectLoop);
BENCHMARK(reach::BM_UIRaycast);
BENCHMARK(reach::BM_UILayoutAndRaycast);

// Prints the ratios after the runs, from the times just measured.
int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  const reach::bench::RatioReport report(&argc, argv);
  auto ratio = [&](const char* a, const char* b) { return report.Ratio(a, b); };
  std::printf("ratio ui_raycast/plain_rect_loop         = %.2f (target <= 3.0)\n",
              ratio("reach::BM_UIRaycast", "reach::BM_PlainRectLoop"));
  std::printf("ratio ui_layout_and_raycast/plain_loop   = %.2f (for scale: lays out 500 widgets)\n",
              ratio("reach::BM_UILayoutAndRaycast", "reach::BM_PlainRectLoop"));
  return 0;
}
