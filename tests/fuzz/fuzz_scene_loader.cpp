// Scene text of any bytes against a small content directory with prefabs and
// assets: the loader answers with errors or a scene, never a crash or a hang.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

#include "engine/content/content_library.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace reach::fuzz {

// Feeds scene text to the content library and traps when its answer contradicts itself. The Fuzz
// types give the loader a wide range of field kinds, references, methods and events to fill from
// text. On the first input they are registered and a library is opened over a small directory of
// prefabs and assets. Each input within the size limit is then built into one shared world,
// stepped if it succeeded, and cleared away, so the next starts with no root objects.
enum class FuzzMode { Off, On, Both };

// A plain struct, neither Object nor Component, so it exercises nested values: FuzzProbe holds one
// directly and a list of them.
struct FuzzPart {
  float length = 0;
  std::vector<int> stops;
  static void Reflect(TypeBuilder<FuzzPart>& t) {
    t.Field("length", &FuzzPart::length);
    t.Field("stops", &FuzzPart::stops);
  }
};

// An asset type that can point at its own kind, which lets asset files form chains and cycles.
// Leaving out itemName is an error, leaving out next is not.
class FuzzItem : public Object {
 public:
  std::string itemName;
  Ref<FuzzItem> next;
  static void Reflect(TypeBuilder<FuzzItem>& t) {
    t.RequiredField("itemName", &FuzzItem::itemName);
    t.Field("next", &FuzzItem::next);
  }
};

// The methods differ in their parameter: none, int, float, string and object pointer. Scene text
// can name them as event handlers, so each kind of argument conversion is reached.
class FuzzTarget : public Component {
 public:
  int value = 0;
  void Ping() {}
  void Set(int v) { value = v; }
  void Scale(float) {}
  void Name(std::string) {}
  void Take(GameObject*) {}
  static void Reflect(TypeBuilder<FuzzTarget>& t) {
    t.Field("value", &FuzzTarget::value);
    t.Method("Ping", &FuzzTarget::Ping);
    t.Method("Set", &FuzzTarget::Set);
    t.Method("Scale", &FuzzTarget::Scale);
    t.Method("Name", &FuzzTarget::Name);
    t.Method("Take", &FuzzTarget::Take);
  }
};

// Has one field for each kind of value under test, among them references to different types, a
// fixed-size array, lists, and events with and without an argument. A field left out of Reflect
// would be out of reach for the inputs.
class FuzzProbe : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  double precise = 0;
  std::string label;
  Vector2 v2{0, 0};
  Vector3 v3{0, 0, 0};
  Vector4 v4{0, 0, 0, 0};
  Quaternion turn{1, 0, 0, 0};
  Color tint;
  FuzzMode mode = FuzzMode::Off;
  LayerMask mask;
  Ref<GameObject> object;
  Ref<Transform> place;
  Ref<FuzzTarget> target;
  Ref<Object> anything;
  Ref<FuzzItem> item;
  std::vector<Ref<FuzzTarget>> targets;
  std::array<float, 2> pair{};
  std::vector<FuzzPart> parts;
  FuzzPart part;
  EventList<> OnDone;
  EventList<int> OnCount;
  static void Reflect(TypeBuilder<FuzzProbe>& t) {
    t.Field("flag", &FuzzProbe::flag);
    t.Field("count", &FuzzProbe::count);
    t.Field("speed", &FuzzProbe::speed);
    t.Field("precise", &FuzzProbe::precise);
    t.Field("label", &FuzzProbe::label);
    t.Field("v2", &FuzzProbe::v2);
    t.Field("v3", &FuzzProbe::v3);
    t.Field("v4", &FuzzProbe::v4);
    t.Field("turn", &FuzzProbe::turn);
    t.Field("tint", &FuzzProbe::tint);
    t.Field("mode", &FuzzProbe::mode);
    t.Field("mask", &FuzzProbe::mask);
    t.Field("object", &FuzzProbe::object);
    t.Field("place", &FuzzProbe::place);
    t.Field("target", &FuzzProbe::target);
    t.Field("anything", &FuzzProbe::anything);
    t.Field("item", &FuzzProbe::item);
    t.Field("targets", &FuzzProbe::targets);
    t.Field("pair", &FuzzProbe::pair);
    t.Field("parts", &FuzzProbe::parts);
    t.Field("part", &FuzzProbe::part);
    t.Field("OnDone", &FuzzProbe::OnDone);
    t.Field("OnCount", &FuzzProbe::OnCount);
  }
};

// Its reference is required, so a component written without a target has to end in an error.
class FuzzNeedy : public Component {
 public:
  Ref<FuzzTarget> target;
  static void Reflect(TypeBuilder<FuzzNeedy>& t) { t.RequiredField("target", &FuzzNeedy::target); }
};

}  // namespace reach::fuzz

// Stands outside the namespace and so spells the type in full. The numbers have to match the
// enumerators, which count up from 0.
REACH_ENUM(reach::fuzz::FuzzMode, {{"Off", 0}, {"On", 1}, {"Both", 2}});

namespace reach::fuzz {

namespace {

// The prefabs and assets below name them.
void RegisterFuzzTypes() {
  Registry& registry = Registry::Instance();
  registry.Add<FuzzPart>("FuzzPart");
  registry.Add<FuzzItem>("FuzzItem");
  registry.Add<FuzzTarget>("FuzzTarget");
  registry.Add<FuzzProbe>("FuzzProbe");
  registry.Add<FuzzNeedy>("FuzzNeedy");
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// the library reads it.
void WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Prefabs and assets the inputs can name: nested, cyclic, broken, fine.
ContentLibrary* MakeLibrary() {
  // mkdtemp replaces the X characters in place, so the buffer must be writable and holds the real
  // directory name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "reach-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) abort();
  const std::filesystem::path dir = std::filesystem::path(pattern) / "content";
  WriteFile(dir / "build.yaml",
            "scenes: [Seed]\nlayers: {8: Interactable, 9: ground}\ntags: [Hand]\n");
  WriteFile(dir / "scenes/Seed.yaml", "objects: [{name: A}]\n");
  // References inside the prefab go to a child by path and to the prefab's own root.
  WriteFile(dir / "prefabs/door.yaml",
            "name: Door\ncomponents:\n  - FuzzTarget: {value: 1}\n"
            "  - FuzzProbe: {target: {ref: ./Handle}, object: {ref: .}}\n"
            "children:\n  - name: Handle\n    components: [FuzzTarget]\n");
  WriteFile(dir / "prefabs/frame.yaml", "name: Frame\nchildren:\n  - prefab: door\n");
  // The two loop prefabs include each other, so a loader that followed them without a check would
  // never end.
  WriteFile(dir / "prefabs/loop_a.yaml", "name: LA\nchildren:\n  - prefab: loop_b\n");
  WriteFile(dir / "prefabs/loop_b.yaml", "name: LB\nchildren:\n  - prefab: loop_a\n");
  // Names FuzzNeedy without its required target, which is left for the scene that uses the prefab
  // to supply.
  WriteFile(dir / "prefabs/open.yaml", "name: Open\ncomponents: [FuzzNeedy]\n");
  WriteFile(dir / "prefabs/broken.yaml", "name: [\n");
  // Key and coin refer to each other, a cycle that runs through asset references instead of
  // nesting.
  WriteFile(dir / "assets/items/key.yaml",
            "type: FuzzItem\nfields: {itemName: Key, next: {asset: items/coin}}\n");
  WriteFile(dir / "assets/items/coin.yaml",
            "type: FuzzItem\nfields: {itemName: Coin, next: {asset: items/key}}\n");
  WriteFile(dir / "assets/items/bad.yaml", "type: FuzzItem\nfields: {next: 3}\n");
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(dir, errors);
  // Opening has to succeed although broken.yaml and bad.yaml are in the directory; their faults
  // are met only when something uses them.
  if (!library || !errors.empty()) abort();
  return library.release();  // lives for the whole run, like a game's library
}

}  // namespace
}  // namespace reach::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reach;
  static ContentLibrary* library = [] {
    Log::SetConsoleEnabled(false);
    // Types come first, because the prefabs and assets refer to them by name.
    fuzz::RegisterFuzzTypes();
    return fuzz::MakeLibrary();
  }();
  // One world for every input: a fresh one builds a physics world each time,
  // which cost most of the run. Each input's objects are destroyed after it.
  static World& world = *new World();
  // Skips texts above 65536 bytes; one of exactly that size still runs.
  if (size > (1u << 16)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ContentError> errors;
  const bool built = library->BuildSceneFromText(world, text, "fuzz", errors);
  // Either a scene or the reasons why not; never both, never neither.
  if (built != errors.empty()) __builtin_trap();
  // The last input left no roots, so any found here were left behind by this failed build.
  if (!built && !world.roots().empty()) __builtin_trap();
  for (const ContentError& e : errors)
    if (e.line < 1 || e.column < 1 || e.message.empty()) __builtin_trap();
  if (built) world.Step(1.0f / 60.0f);
  // A copy, so the loop does not depend on the world's own list while objects are being destroyed.
  const std::vector<GameObject*> roots = world.roots();
  for (GameObject* root : roots) world.Destroy(root);
  world.Step(1.0f / 60.0f);  // carries the destroys out
  // Keeps the rule the check after the build relies on: each input begins without roots.
  if (!world.roots().empty()) __builtin_trap();
  return 0;
}
