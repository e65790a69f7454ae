// A level of many instances of one prefab (with a prefab nested in it): its
// load costs about the same per instance at 16,000 instances as at 4,000
// (the target leaves room for the build's sort of components by execution
// order; work redone per instance would show 4), and each instance after the
// first is a copy of the prefab's first expansion. The same objects written
// out in the scene are the other baseline: instances cost less than them.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "engine/content/content_library.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

#include "all_types.h"
#include "bench_ratio.h"

namespace reach::bench {

class BenchPart : public Component {
 public:
  float weight = 0;
  Ref<GameObject> owner;
  static void Reflect(TypeBuilder<BenchPart>& t) {
    t.Field("weight", &BenchPart::weight);
    t.Field("owner", &BenchPart::owner);
  }
};

namespace {

constexpr int kPerGroup = 100;
// Both beyond the caches (about 7 objects an instance), which a smaller
// level fits: per instance it loads faster for that, not for less work.
constexpr int kFew = 4000;
constexpr int kMany = 16000;

constexpr const char* kLid =
    "name: Lid\ncomponents:\n  - BenchPart: {weight: 0.5, owner: {ref: .}}\n"
    "children:\n  - name: Hinge\n  - name: Latch\n    components:\n"
    "      - BenchPart: {owner: {ref: ..}}\n";
constexpr const char* kCrate =
    "name: Crate\ncomponents:\n  - BenchPart: {weight: 1, owner: {ref: .}}\n"
    "children:\n  - name: Visual\n    transform: {position: [0, 0.5, 0]}\n"
    "    components:\n      - BenchPart: {weight: 2, owner: {ref: ..}}\n"
    "  - name: Handle\n  - prefab: lid\n    transform: {position: [0, 1, 0]}\n";

// The crate's objects as a scene writes them without the prefabs.
std::string InlineCrate(const std::string& in, int i) {
  return in + "- name: C" + std::to_string(i) + "\n" + in + "  transform: {position: [" +
         std::to_string(i) + ", 0, 0]}\n" + in + "  components:\n" + in +
         "    - BenchPart: {weight: 1, owner: {ref: .}}\n" + in + "  children:\n" + in +
         "    - name: Visual\n" + in + "      transform: {position: [0, 0.5, 0]}\n" + in +
         "      components:\n" + in + "        - BenchPart: {weight: 2, owner: {ref: ..}}\n" + in +
         "    - name: Handle\n" + in + "    - name: Lid\n" + in +
         "      transform: {position: [0, 1, 0]}\n" + in + "      components:\n" + in +
         "        - BenchPart: {weight: 0.5, owner: {ref: .}}\n" + in + "      children:\n" + in +
         "        - name: Hinge\n" + in + "        - name: Latch\n" + in +
         "          components:\n" + in + "            - BenchPart: {owner: {ref: ..}}\n";
}

std::string SceneText(int instances, bool inline_objects) {
  std::string s = "objects:\n";
  for (int i = 0; i < instances; ++i) {
    if (i % kPerGroup == 0)
      s += "  - name: G" + std::to_string(i / kPerGroup) + "\n    children:\n";
    if (inline_objects) {
      s += InlineCrate("      ", i);
    } else {
      s += "      - {prefab: crate, name: C" + std::to_string(i) + ", transform: {position: [" +
           std::to_string(i) + ", 0, 0]}}\n";
    }
  }
  return s;
}

class Level {
 public:
  Level() {
    Log::SetConsoleEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "reach-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    const auto dir = root_ / "content";
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "build.yaml") << "scenes: [Few, Many, Inline]\n";
    std::ofstream(dir / "prefabs" / "crate.yaml") << kCrate;
    std::ofstream(dir / "prefabs" / "lid.yaml") << kLid;
    std::ofstream(dir / "scenes" / "Few.yaml") << SceneText(kFew, false);
    std::ofstream(dir / "scenes" / "Many.yaml") << SceneText(kMany, false);
    std::ofstream(dir / "scenes" / "Inline.yaml") << SceneText(kFew, true);
    std::vector<ContentError> errors;
    library_ = ContentLibrary::Open(dir, errors);
    if (!library_ || !errors.empty()) std::abort();
  }
  ~Level() {
    library_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // One load of `scene` into a fresh world, the world's making and ending untimed.
  void Load(benchmark::State& state, const char* scene, int groups) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    state.ResumeTiming();
    std::vector<ContentError> errors;
    if (!library_->BuildScene(*world, scene, errors) ||
        world->roots().size() != static_cast<size_t>(groups)) {
      state.SkipWithError(errors.empty() ? "the scene did not load" : errors[0].message.c_str());
      return;
    }
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }

 private:
  std::filesystem::path root_;
  std::unique_ptr<ContentLibrary> library_;
};

Level& TheLevel() {
  static Level level;
  return level;
}

void BM_ManyInstances(benchmark::State& state) {
  for (auto _ : state) TheLevel().Load(state, "Many", kMany / kPerGroup);
}

// As many instances in all, in loads of a few.
void BM_FewInstancesRepeated(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < kMany / kFew; ++i) TheLevel().Load(state, "Few", kFew / kPerGroup);
}

void BM_FewInstances(benchmark::State& state) {
  for (auto _ : state) TheLevel().Load(state, "Few", kFew / kPerGroup);
}

void BM_InlineObjects(benchmark::State& state) {
  for (auto _ : state) TheLevel().Load(state, "Inline", kFew / kPerGroup);
}

}  // namespace
}  // namespace reach::bench

int main(int argc, char** argv) {
  using namespace reach::bench;
  reach::Registry& registry = reach::Registry::Instance();
  reach::RegisterAllTypes(registry);
  registry.Add<BenchPart>("BenchPart");
  RegisterPairs("BM_ManyInstances", BM_ManyInstances, "BM_FewInstancesRepeated",
                BM_FewInstancesRepeated);
  RegisterPairs("BM_FewInstances", BM_FewInstances, "BM_InlineObjects", BM_InlineObjects);
  const RatioReport report(&argc, argv);
  report.PrintGoal("goal 16k_instances/4x4k_instances", "BM_ManyInstances",
                   "BM_FewInstancesRepeated", 1.4);
  report.PrintGoal("goal instances/inline_objects", "BM_FewInstances", "BM_InlineObjects", 1.0);
  return 0;
}
