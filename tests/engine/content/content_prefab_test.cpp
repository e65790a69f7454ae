// Prefab instances: the prefab's tree with each instance's overrides on top,
// read from the file at every load; later instances are copies of the first.

#include <gtest/gtest.h>

#include "engine/core/transform.h"

#include "support/content_test_types.h"

namespace reach::content_test {
namespace {

using ContentPrefabTest = ContentTest;

constexpr const char* kDoor = R"(name: Door
components:
  - TestProbe:
      count: 1
      label: plain
      receiver: {ref: ./Handle}
children:
  - name: Handle
    components: [TestReceiver]
)";

constexpr const char* kThreeDoors = R"(
objects:
  - prefab: door
  - prefab: door
    name: RedDoor
    tag: LeftHandle
    transform: {position: [5, 0, 0]}
    components:
      - TestProbe: {label: red}
  - prefab: door
    name: BigDoor
    components:
      - TestReceiver: {value: 9}
    children:
      - name: Sign
    overrides:
      Handle:
        active: false
        components:
          - TestReceiver: {value: 2}
)";

TEST_F(ContentPrefabTest, ThreeInstancesTakeTheirOverridesAndFollowThePrefab) {
  Write("prefabs/door.yaml", kDoor);
  ASSERT_TRUE(Build(kThreeDoors)) << ErrorText();
  auto* plain = Get<TestProbe>("/Door");
  auto* red = Get<TestProbe>("/RedDoor");
  auto* big = Get<TestProbe>("/BigDoor");
  ASSERT_TRUE(plain && red && big);
  EXPECT_EQ(plain->label, "plain");
  EXPECT_EQ(red->label, "red");
  EXPECT_EQ(red->count, 1);  // fields it doesn't override come from the prefab
  EXPECT_TRUE(Find("/RedDoor")->CompareTag("LeftHandle"));
  EXPECT_EQ(Find("/RedDoor")->transform().localPosition(), Vector3(5, 0, 0));
  EXPECT_EQ(big->label, "plain");
  EXPECT_EQ(Get<TestReceiver>("/BigDoor")->value, 9);  // an added component
  EXPECT_NE(Find("/BigDoor/Sign"), nullptr);           // an added child
  EXPECT_FALSE(Find("/BigDoor/Handle")->activeSelf());
  EXPECT_EQ(Get<TestReceiver>("/BigDoor/Handle")->value, 2);
  // Each instance's relative reference points into that instance.
  EXPECT_EQ(plain->receiver.get(), Get<TestReceiver>("/Door/Handle"));
  EXPECT_EQ(red->receiver.get(), Get<TestReceiver>("/RedDoor/Handle"));

  // A change to the prefab reaches every instance at the next load.
  std::string changed = kDoor;
  changed.replace(changed.find("count: 1"), 8, "count: 7");
  changed += "  - name: Hinge\n";
  Write("prefabs/door.yaml", changed);
  ASSERT_TRUE(Build(kThreeDoors)) << ErrorText();
  for (const char* path : {"/Door", "/RedDoor", "/BigDoor"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Get<TestProbe>(path)->count, 7);
    EXPECT_NE(Find(std::string(path) + "/Hinge"), nullptr);
  }
  EXPECT_EQ(Get<TestProbe>("/RedDoor")->label, "red");
}

TEST_F(ContentPrefabTest, PrefabsNestAndOverridesReachInside) {
  Write("prefabs/parts/handle.yaml",
        "name: Handle\ncomponents:\n  - TestReceiver: {value: 1}\n"
        "  - TestProbe: {object: {ref: .}}\n");
  // The outer prefab's override of the inner one may look up to the outer root.
  Write("prefabs/door.yaml",
        "name: Door\nchildren:\n  - prefab: parts/handle\n    components:\n"
        "      - TestReceiver: {value: 2}\n      - TestProbe: {place: {ref: ..}}\n");
  ASSERT_TRUE(Build(R"(
objects:
  - prefab: door
    overrides:
      Handle:
        components:
          - TestProbe: {receiver: {ref: /Door/Handle}}
)")) << ErrorText();
  EXPECT_EQ(Get<TestReceiver>("/Door/Handle")->value, 2);
  auto* probe = Get<TestProbe>("/Door/Handle");
  EXPECT_EQ(probe->object.get(), Find("/Door/Handle"));
  EXPECT_EQ(probe->place.get(), &Find("/Door")->transform());
  EXPECT_EQ(probe->receiver.get(), Get<TestReceiver>("/Door/Handle"));
}

// Copies of a nested prefab placed at the root, under an object and inside
// another prefab: each copy's paths stay inside that copy, and its instance
// keys and overrides reach only it.
TEST_F(ContentPrefabTest, EveryCopyOfAPrefabBindsToItself) {
  Write("prefabs/parts/handle.yaml",
        "name: Handle\ncomponents:\n  - TestReceiver: {value: 1}\n"
        "  - TestProbe: {object: {ref: .}}\n");
  // The door's keys on its handle may look up to the door.
  Write("prefabs/door.yaml",
        "name: Door\ncomponents:\n  - TestProbe: {receiver: {ref: ./Handle}}\n"
        "children:\n  - prefab: parts/handle\n    components:\n"
        "      - TestProbe: {place: {ref: ..}}\n");
  Write("prefabs/frame.yaml", "name: Frame\nchildren:\n  - prefab: door\n");
  ASSERT_TRUE(Build(R"(
objects:
  - prefab: door
  - prefab: door
    name: Second
    overrides:
      Handle:
        components:
          - TestReceiver: {value: 2}
  - name: Hall
    children:
      - prefab: door
        name: Third
  - prefab: frame
  - prefab: frame
    name: Frame2
)")) << ErrorText();
  for (const char* door : {"/Door", "/Second", "/Hall/Third", "/Frame/Door", "/Frame2/Door"}) {
    SCOPED_TRACE(door);
    const std::string handle = std::string(door) + "/Handle";
    ASSERT_NE(Find(handle), nullptr);
    EXPECT_EQ(Get<TestProbe>(door)->receiver.get(), Get<TestReceiver>(handle));
    EXPECT_EQ(Get<TestProbe>(handle)->object.get(), Find(handle));
    EXPECT_EQ(Get<TestProbe>(handle)->place.get(), &Find(door)->transform());
    EXPECT_EQ(Get<TestReceiver>(handle)->value, std::string(door) == "/Second" ? 2 : 1);
    EXPECT_EQ(Find(handle)->transform().childCount(), 0);
  }
  EXPECT_EQ(world().roots().size(), 5u);
}

// What is wrong with one copy is reported where that copy is, as for the first.
TEST_F(ContentPrefabTest, CopiesReportTheirOwnPlaces) {
  Write("prefabs/open.yaml", "name: O\ncomponents:\n  - TestNeedy: {id: x}\n");
  Write("prefabs/escape.yaml",
        "name: E\nchildren:\n  - name: In\n    components:\n"
        "      - TestProbe: {object: {ref: ../../Outside}}\n");
  EXPECT_FALSE(Build(R"(
objects:
  - {prefab: open, name: A}
  - {prefab: open, name: B}
  - name: Deep
    children:
      - {prefab: open, name: C}
  - {prefab: escape, name: E1}
  - {prefab: escape, name: E2}
)"));
  std::vector<std::string> lines;
  for (const ContentError& e : errors_) lines.push_back(e.ToString());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "content/prefabs/escape.yaml:5:35: TestProbe.object: path "
                       "\"../../Outside\" leaves the prefab",
                       "inline:3:5: required field TestNeedy.target of /A is not set",
                       "inline:4:5: required field TestNeedy.target of /B is not set",
                       "inline:7:9: required field TestNeedy.target of /Deep/C is not set",
                   }));
}

// A copy that would nest too deep where it goes is expanded from its files
// there, so the error names the chain that crosses the limit.
TEST_F(ContentPrefabTest, ACopyThatWouldNestTooDeepStopsWhereTheFilesDo) {
  for (int i = 0; i < 200; ++i)  // t0 holds t1 ... holds t199: 200 levels
    Write("prefabs/t" + std::to_string(i) + ".yaml",
          "name: T\n" + (i < 199 ? "children:\n  - prefab: t" + std::to_string(i + 1) + "\n"
                                 : std::string()));
  std::string scene = "objects:\n  - prefab: t0\n  - name: N0\n";
  std::string indent = "    ";
  for (int i = 1; i < 60; ++i) {
    scene += indent + "children:\n" + indent + "  - name: N" + std::to_string(i) + "\n";
    indent += "    ";
  }
  scene += indent + "children:\n" + indent + "  - prefab: t0\n";
  EXPECT_FALSE(Build(scene));
  // Below N0..N59, t0 is at depth 60: t196 would be the 257th level.
  ASSERT_EQ(errors_.size(), 1u) << ErrorText();
  EXPECT_EQ(errors_[0].file, "content/prefabs/t195.yaml");
  EXPECT_EQ(errors_[0].line, 3);
  EXPECT_NE(errors_[0].message.find("objects nest deeper than 256 levels: prefab chain t0 -> t1 -> "
                                    "t2 -> ... -> t192 -> t193 -> t194 -> t195 -> t196"),
            std::string::npos)
      << ErrorText();
}

TEST_F(ContentPrefabTest, PrefabMistakesAreErrors) {
  Write("prefabs/a.yaml", "name: A\nchildren:\n  - prefab: b\n");
  Write("prefabs/b.yaml", "name: B\nchildren:\n  - prefab: a\n");
  Write("prefabs/escape.yaml",
        "name: E\ncomponents:\n  - TestProbe: {object: {ref: ../Outside}}\n");
  Write("prefabs/absolute.yaml",
        "name: F\ncomponents:\n  - TestProbe: {object: {ref: /Missing}}\n");
  Write("prefabs/open.yaml", "name: O\ncomponents:\n  - TestNeedy: {id: x}\n");
  Write("prefabs/probe.yaml",
        "name: P\ncomponents:\n  - TestProbe: {label: a}\nchildren:\n  - name: C\n");
  const struct {
    const char* scene;
    const char* file;
    int line, column;
    const char* message;
  } cases[] = {
      {"objects:\n  - prefab: a\n", "content/prefabs/b.yaml", 3, 13, "prefab cycle: a -> b -> a"},
      {"objects:\n  - prefab: escape\n", "content/prefabs/escape.yaml", 3, 31, "leaves the prefab"},
      {"objects:\n  - prefab: absolute\n", "content/prefabs/absolute.yaml", 3, 31,
       "no object named \"Missing\" at the scene root"},
      {"objects:\n  - prefab: open\n", "inline", 2, 5, "TestNeedy.target of /O is not set"},
      {"objects:\n  - prefab: ../x\n", "inline", 2, 13, "expected a prefab name"},
      {"objects:\n  - prefab: open\n    overrides: {Nothing: {}}\n", "inline", 3, 17,
       "no object named \"Nothing\" under /O"},
      {"objects:\n  - prefab: open\n    overrides: {'': {}}\n", "inline", 3, 17, "empty name"},
      // Both entries would merge into the one component, setting its fields twice.
      {"objects:\n  - prefab: probe\n    components:\n      - TestProbe: {label: b}\n"
       "      - TestProbe: {label: c}\n",
       "inline", 5, 9, "\"TestProbe\" is listed twice"},
      {"objects:\n  - prefab: probe\n    overrides:\n      C:\n        components:\n"
       "          - TestReceiver: {value: 1}\n          - TestReceiver: {value: 2}\n",
       "inline", 7, 13, "\"TestReceiver\" is listed twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    EXPECT_FALSE(Build(c.scene));
    ASSERT_FALSE(errors_.empty());
    bool found = false;
    for (const ContentError& e : errors_)
      found = found || (e.file == c.file && e.line == c.line && e.column == c.column &&
                        e.message.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << ErrorText();
  }
}

// A level's chapter prefab names the scene's own objects ("/UI/Guides"): the
// path resolves in the scene that instances it, and is checked there.
TEST_F(ContentPrefabTest, AbsolutePathsInAPrefabNameTheInstancingScene) {
  Write("prefabs/chapter.yaml",
        "name: Chapter\ncomponents:\n  - TestProbe: {object: {ref: /Frame/Panel}}\n");
  ASSERT_TRUE(Build(R"(
objects:
  - name: Frame
    children: [{name: Panel}]
  - prefab: chapter
)")) << ErrorText();
  EXPECT_EQ(Get<TestProbe>("/Chapter")->object.get(), Find("/Frame/Panel"));
}

TEST_F(ContentPrefabTest, LintChecksPrefabsOnTheirOwnButLeavesRequiredFieldsToInstances) {
  Write("prefabs/open.yaml", "name: O\ncomponents:\n  - TestNeedy: {id: x}\n");
  Write("prefabs/scene_ref.yaml", "name: S\ncomponents:\n  - TestProbe: {object: {ref: /UI}}\n");
  Write("prefabs/bad.yaml", "name: B\ncomponents:\n  - TestProbe: {count: x}\n");
  auto library = Open();
  const std::vector<ContentError> errors = library->Lint();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(),
            "content/prefabs/bad.yaml:3:24: TestProbe.count: expected an int, got \"x\"");
}

}  // namespace
}  // namespace reach::content_test
