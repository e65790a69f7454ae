// Prefab instances: the prefab's tree with each instance's overrides on top,
// expanded from the file at every load.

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
