// Bad content is refused whole, with every error at once at its file, line
// and column; hostile YAML gets an error, never a crash or a hang.

#include <string>

#include <gtest/gtest.h>

#include "support/content_test_types.h"

namespace reach::content_test {
namespace {

using ContentErrorsTest = ContentTest;

constexpr const char* kTenErrors = R"(objects:
  - name: Root
    layer: Nowhere
    components:
      - TestMissing: {}
      - TestProbe:
          sped: 3
          count: lots
          object: {ref: /Nope}
          receiver: {ref: /Twin}
          item: {asset: items/none}
          mode: Warp
      - TestNeedy: {id: x}
  - name: Twin
  - name: Twin
  - prefab: nowhere/door
)";

// Line and column count from 1. The message may be just a part of the full text, since ExpectTen
// searches for it.
struct Expected {
  int line, column;
  const char* message;
};

// In file order, because ExpectTen compares index by index. A bad value is reported where the
// value starts: in "    layer: Nowhere" eleven characters come before the N, hence column 12. A
// required field that is absent has no place of its own, so TestNeedy.target is reported at the
// component's name, 13:9.
const Expected kTen[] = {
    {3, 12, "unknown layer \"Nowhere\""},
    {5, 9, "unknown component type \"TestMissing\""},
    {7, 11, "TestProbe has no field \"sped\""},
    {8, 18, "TestProbe.count: expected an int, got \"lots\""},
    {9, 25, "no object named \"Nope\" at the scene root"},
    {10, 27, "ambiguous path: 2 objects named \"Twin\" at the scene root"},
    {11, 25, "no asset \"items/none\" (content/assets/items/none.yaml)"},
    {12, 17, "expected one of Slow, Fast, Ludicrous"},
    {13, 9, "required field TestNeedy.target of /Root is not set"},
    {16, 13, "no prefab \"nowhere/door\" (content/prefabs/nowhere/door.yaml)"},
};

void ExpectTen(const std::vector<ContentError>& errors) {
  // This has to be fatal: it leaves the helper before the loop can index kTen past its end when
  // there are too many errors.
  ASSERT_EQ(errors.size(), std::size(kTen));
  for (size_t i = 0; i < errors.size(); ++i) {
    SCOPED_TRACE(errors[i].ToString());
    EXPECT_EQ(errors[i].file, "content/scenes/Broken.yaml");
    EXPECT_EQ(errors[i].line, kTen[i].line);
    EXPECT_EQ(errors[i].column, kTen[i].column);
    EXPECT_NE(errors[i].message.find(kTen[i].message), std::string::npos);
  }
}

TEST_F(ContentErrorsTest, TenDistinctErrorsAreAllReportedWhereTheyAre) {
  // Layer 8 is named so that "Nowhere" is unknown among real names, and nothing in build.yaml adds
  // an eleventh error.
  Write("build.yaml", "scenes: [Broken]\nlayers: {8: Interactable}\n");
  Write("scenes/Broken.yaml", kTenErrors);
  auto library = Open();
  ExpectTen(library->Lint());

  std::vector<ContentError> errors;
  // Lint and a scene build must give the same ten errors, so a scene that passes one isn't refused
  // by the other for a different reason.
  EXPECT_FALSE(library->BuildScene(world(), "Broken", errors));
  ExpectTen(errors);
  EXPECT_TRUE(world().roots().empty()) << "a scene with errors builds nothing";
  EXPECT_EQ(errors[0].ToString(), "content/scenes/Broken.yaml:3:12: " + errors[0].message);
}

// Long lists of children are looked up by name, not scanned per path: the
// answers, found or not, unique or not, stay those of a short list.
TEST_F(ContentErrorsTest, PathsThroughLongListsAnswerAsThroughShortOnes) {
  // The fillers go after the last line of kTenErrors and continue its root list, so the ten
  // positions stay as they are while the lookups of /Nope and /Twin now run over more than a
  // hundred siblings.
  std::string scene = kTenErrors;
  for (int i = 0; i < 100; ++i) scene += "  - name: Filler" + std::to_string(i) + "\n";
  Write("build.yaml", "scenes: [Broken]\nlayers: {8: Interactable}\n");
  Write("scenes/Broken.yaml", scene);
  auto library = Open();
  ExpectTen(library->Lint());

  std::string hall = "objects:\n  - name: Hall\n    children:\n";
  for (int i = 0; i < 100; ++i) hall += "      - name: C" + std::to_string(i) + "\n";
  // Door covers both forms of path: "../C57" climbs from Door to Hall and down again, while
  // "/Hall/C3" starts at the scene root.
  hall +=
      "      - name: Door\n        components:\n"
      "          - TestProbe: {object: {ref: ../C57}, place: {ref: /Hall/C3}}\n";
  ASSERT_TRUE(Build(hall)) << ErrorText();
  EXPECT_EQ(Get<TestProbe>("/Hall/Door")->object.get(), Find("/Hall/C57"));
  // The field place takes the Transform of the object that the path names, not the object itself.
  EXPECT_EQ(Get<TestProbe>("/Hall/Door")->place.get(), &Find("/Hall/C3")->transform());
  // The indentation makes this a second C57 under Hall. Only the ref to C57 turns ambiguous;
  // /Hall/C3 is still unique, so exactly one error is due.
  hall += "      - name: C57\n";
  EXPECT_FALSE(Build(hall));
  ASSERT_EQ(errors_.size(), 1u) << ErrorText();
  EXPECT_EQ(errors_[0].message,
            "TestProbe.object: ambiguous path: 2 objects named \"C57\" under /Hall");
}

TEST_F(ContentErrorsTest, SceneBuilderLogsErrorsAndBuildsNothing) {
  Write("build.yaml", "scenes: [Broken]\n");
  Write("scenes/Broken.yaml", "objects:\n  - name: A\n    components: [TestMissing]\n");
  auto library = Open();
  // Attaching the library is what lets the world find "Broken" by name. LoadSceneNow returns just
  // a bool, so the details are looked for in the log.
  library->AttachTo(world());
  EXPECT_FALSE(world().LoadSceneNow("Broken"));
  EXPECT_TRUE(
      log_.Contains("content/scenes/Broken.yaml:3:18: unknown component type \"TestMissing\""));
  EXPECT_TRUE(world().roots().empty());
}

TEST_F(ContentErrorsTest, SyntaxErrorsCarryTheirPosition) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"objects:\n  - name: A\n    components: [TestReceiver\n", 4},
      {"objects:\n  - name: A\n    tag: a: b\n", 3},
      {"objects:\n  - name: A\n - name: B\n", 3},
      {"objects: [{name: A}]\n---\nobjects: []\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Build(c.text));
    ASSERT_EQ(errors_.size(), 1u) << ErrorText();
    EXPECT_EQ(errors_[0].line, c.line) << errors_[0].ToString();
    EXPECT_GE(errors_[0].column, 1);
  }
}

TEST_F(ContentErrorsTest, ObjectKeysAreChecked) {
  // Each text holds one mistake, and the loop expects one error, so a mistake must not set off
  // follow-up errors. The last case differs from a missing required field: target is given, but as
  // null, and has its own message.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"objects:\n  - name: A\n    tag: Nobody\n", "unknown tag \"Nobody\""},
      {"objects:\n  - name: A\n    active: maybe\n", "active: is true or false"},
      {"objects:\n  - name: A\n    nmae: B\n", "unknown key \"nmae\" of an object"},
      {"objects:\n  - name: A\n    name: B\n", "duplicate key \"name\""},
      {"objects:\n  - tag: Player\n", "an object needs a name:"},
      {"objects:\n  - name: A/B\n", "without /"},
      {"objects:\n  - name: A\n    transform: {position: [1, 2]}\n", "3 numbers, got 2"},
      {"objects:\n  - name: A\n    transform: {spin: 1}\n", "unknown key \"spin\" of a transform"},
      {"objects:\n  - name: A\n    components: [TestAbstract]\n", "abstract"},
      {"objects:\n  - name: A\n    components: [Transform]\n", "set with transform:"},
      {"objects:\n  - name: A\n    components: [TestItem]\n", "not a component type"},
      {"objects:\n  - name: A\n    overrides: {}\n", "belongs on a prefab instance"},
      {"objects: 3\n", "objects: is a list of objects"},
      {"stuff: []\n", "unknown key \"stuff\" in a scene"},
      {"objects:\n  - name: A\n    components:\n      - TestNeedy: {target: ~, id: x}\n",
       "TestNeedy.target of /A is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Build(c.text));
    ASSERT_EQ(errors_.size(), 1u) << ErrorText();
    EXPECT_NE(errors_[0].message.find(c.message), std::string::npos) << errors_[0].ToString();
  }
}

TEST_F(ContentErrorsTest, AliasesCopyButCannotLoopOrExplode) {
  // An alias is a copy of its anchor.
  ASSERT_TRUE(Build(R"(
objects:
  - name: A
    components:
      - TestProbe: &probe {count: 4}
  - name: B
    components:
      - TestProbe: *probe
)")) << ErrorText();
  EXPECT_EQ(Get<TestProbe>("/B")->count, 4);

  // The list is named a and holds an alias to itself, so copying it would never end.
  EXPECT_FALSE(Build("objects: &a [*a]\n"));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].message.find("contains it"), std::string::npos);

  // Every level lists the one before ten times: a0 has 10 scalars, a1 has 100, and a5 already has
  // 1,000,000, which with its lists is over the budget. Fully copied, a11 alone would hold 10^12.
  std::string laughs = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i < 12; ++i) {
    const std::string p = "*a" + std::to_string(i - 1);
    laughs += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + p + ", " + p + ", " +
              p + ", " + p + ", " + p + ", " + p + ", " + p + ", " + p + ", " + p + ", " + p +
              "]\n";
  }
  EXPECT_FALSE(Build(laughs));
  // None of these keys belongs in a scene, yet the budget's error is the only one expected, so the
  // limit must stop the work before the keys are checked.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].message.find("more than 1000000 YAML nodes"), std::string::npos);
}

TEST_F(ContentErrorsTest, DeepNestingIsRefused) {
  // Brackets nested this deep must come back as an ordinary error instead of exhausting the stack.
  EXPECT_FALSE(Build(std::string(100000, '[')));
  ASSERT_EQ(errors_.size(), 1u);
  std::string deep = "objects:\n";
  // Each object sits four columns further in than its parent, which gives 300 valid nested
  // objects. This tests the depth limit with block style, where the text has no syntax error to
  // stop at first.
  for (int i = 0; i < 300; ++i)
    deep += std::string(2 + 4 * static_cast<size_t>(i), ' ') + "- name: N\n" +
            std::string(4 + 4 * static_cast<size_t>(i), ' ') + "children:\n";
  EXPECT_FALSE(Build(deep));
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_[0].message.find("nesting too deep"), std::string::npos) << ErrorText();
}

}  // namespace
}  // namespace reach::content_test
