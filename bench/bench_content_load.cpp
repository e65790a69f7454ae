// Loading a generated scene of 10,000 objects with three components each,
// against creating the same objects in code in the same run. Counters:
// us_per_object (load), code_us_per_object (baseline), ratio_to_code.
// The parse-only and check-only runs show where the load's time goes.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "engine/content/content_document.h"
#include "engine/content/content_library.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include "all_types.h"

namespace reach::bench {

// Times three stages of work on one generated scene: building it through the content library,
// parsing its text, and linting it. Each benchmark makes its own ContentDir, which writes the
// scene to a temporary directory and opens a library on it before timing starts. BM_LoadScene also
// builds the same objects with BuildInCode, so WriteObject and BuildInCode must produce matching
// values or the ratio compares different work. The component types must be registered before any
// benchmark runs, which main does first.
enum class BenchMode { Idle, Patrol, Chase };

class BenchMover : public Component {
 public:
  float speed = 0;
  Vector3 direction{0, 0, 0};
  BenchMode mode = BenchMode::Idle;
  // The strings are the keys WriteObject puts in the YAML, so a renamed field must change in both
  // places.
  static void Reflect(TypeBuilder<BenchMover>& t) {
    t.Field("speed", &BenchMover::speed);
    t.Field("direction", &BenchMover::direction);
    t.Field("mode", &BenchMover::mode);
  }
};

class BenchLabel : public Component {
 public:
  std::string text;
  int priority = 0;
  bool visible = false;
  static void Reflect(TypeBuilder<BenchLabel>& t) {
    t.Field("text", &BenchLabel::text);
    t.Field("priority", &BenchLabel::priority);
    t.Field("visible", &BenchLabel::visible);
  }
};

// Carries the costlier field kinds: a reference to an object, a reference to a component and a
// list. In the scene both references lead to the group, or to itself when the object is the group.
class BenchLink : public Component {
 public:
  Ref<GameObject> target;
  Ref<BenchMover> mover;
  std::vector<float> weights;
  static void Reflect(TypeBuilder<BenchLink>& t) {
    t.Field("target", &BenchLink::target);
    t.Field("mover", &BenchLink::mover);
    t.Field("weights", &BenchLink::weights);
  }
};

}  // namespace reach::bench

// Sits at global scope, hence the namespace closed above and reopened below. The numbers must
// equal the enumerators' implicit values, and the names are what the scene text writes for mode.
REACH_ENUM(reach::bench::BenchMode, {{"Idle", 0}, {"Patrol", 1}, {"Chase", 2}});

namespace reach::bench {

namespace {

// The generated scenes name them.
void RegisterBenchTypes() {
  Registry& registry = Registry::Instance();
  registry.Add<BenchMover>("BenchMover");
  registry.Add<BenchLabel>("BenchLabel");
  registry.Add<BenchLink>("BenchLink");
}

using Clock = std::chrono::steady_clock;

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;  // the group object and 99 children
// Also the divisor for the per-object counters, so it must stay equal to what SceneText and
// BuildInCode create.
constexpr int kObjects = kGroups * kPerGroup;

// Writes one list item whose dash stands at indent and whose keys stand two spaces further in. For
// g = 3, i = 5 it gives Item5 at [5, 0, 3], speed 6.5, mode Patrol, text "Label 3.5" and
// references "..", the parent; a group (i = 0) refers to itself with ".".
void WriteObject(std::ostringstream& s, const std::string& indent, int g, int i) {
  const bool root = i == 0;
  s << indent << "- name: " << (root ? "Group" + std::to_string(g) : "Item" + std::to_string(i))
    << "\n"
    << indent << "  transform: {position: [" << i << ", 0, " << g << "], rotation: [0, " << i % 360
    << ", 0]}\n"
    << indent << "  components:\n"
    << indent << "    - BenchMover: {speed: " << 1.5 + i
    << ", direction: [0, 0, 1], mode: " << (i % 2 ? "Patrol" : "Chase") << "}\n"
    << indent << "    - BenchLabel: {text: \"Label " << g << "." << i << "\", priority: " << i
    << ", visible: true}\n"
    << indent << "    - BenchLink: {target: {ref: " << (root ? "." : "..")
    << "}, mover: {ref: " << (root ? "." : "..") << "}, weights: [0.5, 1]}\n";
}

std::string SceneText() {
  std::ostringstream s;
  s << "objects:\n";
  for (int g = 0; g < kGroups; ++g) {
    WriteObject(s, "  ", g, 0);
    // Four spaces line this key up with the group's other keys, whose dash is at two; the
    // children's dashes then go at six.
    s << "    children:\n";
    for (int i = 1; i < kPerGroup; ++i) WriteObject(s, "      ", g, i);
  }
  return s.str();
}

// The same objects, made by code.
void BuildInCode(World& world) {
  world.Build([](World& w) {
    for (int g = 0; g < kGroups; ++g) {
      // Lives outside the inner loop because the object made at i = 0 is the parent and link
      // target of the 99 that follow.
      GameObject* group = nullptr;
      for (int i = 0; i < kPerGroup; ++i) {
        const bool root = i == 0;
        GameObject* go =
            w.CreateGameObject(root ? "Group" + std::to_string(g) : "Item" + std::to_string(i),
                               root ? nullptr : &group->transform());
        if (root) group = go;
        go->transform().SetLocalPosition(Vector3(float(i), 0, float(g)));
        go->transform().SetLocalEulerAngles(Vector3(0, float(i % 360), 0));
        auto* mover = go->AddComponent<BenchMover>();
        mover->speed = 1.5f + float(i);
        mover->direction = Vector3(0, 0, 1);
        mover->mode = i % 2 ? BenchMode::Patrol : BenchMode::Chase;
        auto* label = go->AddComponent<BenchLabel>();
        label->text = "Label " + std::to_string(g) + "." + std::to_string(i);
        label->priority = i;
        label->visible = true;
        auto* link = go->AddComponent<BenchLink>();
        link->target = group;
        // For the group itself this finds the mover added a few lines above, so BenchMover has to
        // be added before the link is filled in.
        link->mover = group->GetComponent<BenchMover>();
        link->weights = {0.5f, 1};
      }
    }
  });
}

// Owns the temporary directory, the scene text and the library opened on them. Any setup failure
// it checks for aborts the process, so a constructed object always has a library.
class ContentDir {
 public:
  ContentDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reach-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so root_ can only be taken from pattern
    // afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "content" / "scenes");
    std::ofstream(root_ / "content" / "build.yaml") << "scenes: [Big]\n";
    text_ = SceneText();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the library opens the directory.
    std::ofstream(root_ / "content" / "scenes" / "Big.yaml") << text_;
    std::vector<ContentError> errors;
    library_ = ContentLibrary::Open(root_ / "content", errors);
    if (!library_ || !errors.empty()) std::abort();
  }
  ~ContentDir() {
    // The library goes before the files it was opened on. The error_code overload below keeps a
    // failed removal from throwing out of the destructor.
    library_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ContentLibrary& library() { return *library_; }
  const std::string& text() const { return text_; }

 private:
  std::filesystem::path root_;
  std::string text_;
  std::unique_ptr<ContentLibrary> library_;
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Averages over all iterations and objects: 100,000 us in 5 iterations is 100,000 / 50,000 = 2 us
// per object. Call it after the timing loop, when the iteration count is final.
void SetPerObject(benchmark::State& state, const char* name, double total_us) {
  state.counters[name] =
      total_us / (static_cast<double>(state.iterations()) * static_cast<double>(kObjects));
}

void BM_LoadScene(benchmark::State& state) {
  ContentDir content;
  double load_us = 0, code_us = 0;
  for (auto _ : state) {
    {
      // A fresh world each time, destroyed at the end of this block after the clock has been read,
      // so teardown is not counted.
      World world;
      std::vector<ContentError> errors;
      const auto start = Clock::now();
      const bool ok = content.library().BuildScene(world, "Big", errors);
      const auto took = Clock::now() - start;
      // Only the groups are roots; their children hang below them, so 100 is expected here, not
      // 10,000.
      if (!ok || world.roots().size() != kGroups) state.SkipWithError("the scene did not load");
      // Manual timing takes seconds and needs a value in every iteration. Only the load is
      // reported as the benchmark's time; the baseline shows up in the counters alone.
      state.SetIterationTime(std::chrono::duration<double>(took).count());
      load_us += Micros(took);
    }
    {
      // Runs right after the load in the same iteration, so slow spells of the machine tend to
      // affect both sides of the ratio.
      World world;
      const auto start = Clock::now();
      BuildInCode(world);
      code_us += Micros(Clock::now() - start);
    }
  }
  SetPerObject(state, "us_per_object", load_us);
  SetPerObject(state, "code_us_per_object", code_us);
  state.counters["ratio_to_code"] = code_us > 0 ? load_us / code_us : 0;
}
BENCHMARK(BM_LoadScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Parsing the YAML into a document: the share of the load the parser takes.
void BM_ParseOnly(benchmark::State& state) {
  ContentDir content;
  double us = 0;
  for (auto _ : state) {
    content::Document doc;
    std::vector<ContentError> errors;
    const auto start = Clock::now();
    // Parses the text held in memory, so no file reading is included.
    content::ParseDocument(content.text(), "Big", doc, errors);
    const auto took = Clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    us += Micros(took);
  }
  SetPerObject(state, "us_per_object", us);
}
BENCHMARK(BM_ParseOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Parse and every check, nothing built.
void BM_LintOnly(benchmark::State& state) {
  ContentDir content;
  double us = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const auto errors = content.library().Lint();
    const auto took = Clock::now() - start;
    if (!errors.empty()) state.SkipWithError(errors[0].ToString().c_str());
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    us += Micros(took);
  }
  SetPerObject(state, "us_per_object", us);
}
BENCHMARK(BM_LintOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// Registers what the game registers at start-up, and the bench's own types.
void RegisterTypes() {
  RegisterAllTypes(Registry::Instance());
  RegisterBenchTypes();
}

}  // namespace reach::bench

int main(int argc, char** argv) {
  reach::bench::RegisterTypes();
  // Removes the flags it recognises from argv; whatever is left makes the next line end the
  // program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
