// Field values from scene files: every kind the registry knows, and the
// errors a wrong value gets, each at the node that is wrong.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/transform.h"

#include "support/content_test_types.h"

namespace reach::content_test {
namespace {

using ContentValuesTest = ContentTest;

// Holder is written before Other, yet its references to /Other resolve, so the whole scene's
// objects have to exist before references are looked up. The checks below go from plain values to
// references, then raise both events to prove that the listeners were bound.
TEST_F(ContentValuesTest, EveryFieldKindReadsFromContent) {
  ASSERT_TRUE(Build(R"(
objects:
  - name: Holder
    components:
      - TestProbe:
          flag: yes
          count: -12
          speed: 2.5
          precise: 0.125
          label: "hello: world"
          v2: [1, 2]
          v3: {x: 1, z: 3}
          v4: [1, 2, 3, 4]
          turn: [0, 90, 0]
          tint: "#FF000080"
          mode: Ludicrous
          mask: [Default, Interactable]
          object: {ref: /Other}
          place: {ref: /Other/Child}
          receiver: {ref: /Other}
          anything: {ref: /Other, component: TestReceiver}
          weights: [0.5, 1, 2]
          triple: [7, 8, 9]
          receivers: [{ref: /Other}, ~, {ref: ./Inner}]
          left: {length: 3, stops: [1, 2]}
          right: {segments: 9}
          OnDone:
            - {target: /Other, component: TestReceiver, method: Ping}
            - {target: /Other, component: TestLoudReceiver, method: Shout}
            - {target: ../Other, component: TestReceiver, method: SetScale, argument: 2}
            - {target: ./Inner, component: TestReceiver, method: Take, argument: {ref: /Other}}
          OnCount:
            - {target: /Other, component: TestReceiver, method: SetValue}
    children:
      - name: Inner
        components: [TestReceiver]
  - name: Other
    components:
      - TestLoudReceiver: {value: 3}
    children:
      - name: Child
)")) << ErrorText();
  // Later checks compare against these objects by address, so a reference has to reach the very
  // object in the world and not an equal one.
  auto* p = Get<TestProbe>("/Holder");
  ASSERT_NE(p, nullptr);
  GameObject* other = Find("/Other");
  auto* loud = other->GetComponent<TestLoudReceiver>();
  auto* inner = Get<TestReceiver>("/Holder/Inner");
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, -12);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_DOUBLE_EQ(p->precise, 0.125);
  EXPECT_EQ(p->label, "hello: world");
  EXPECT_EQ(p->v2, Vector2(1, 2));
  // The mapping for v3 leaves y out, and it comes out as 0.
  EXPECT_EQ(p->v3, Vector3(1, 0, 3));
  EXPECT_EQ(p->v4, Vector4(1, 2, 3, 4));
  // Content gives the rotation as Euler angles in degrees, but the field is a quaternion.
  // Converting there and back rounds, hence the tolerance.
  EXPECT_NEAR(QuaternionToEuler(p->turn).y, 90, 1e-3);
  EXPECT_FLOAT_EQ(p->tint.r, 1);
  EXPECT_FLOAT_EQ(p->tint.g, 0);
  // The fourth hex pair is alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->mode, TestSpeed::Ludicrous);
  // Layer names turn into bits that are or-ed together: Default is bit 0 and Interactable is bit
  // 8, giving 1 + 256 = 257.
  EXPECT_EQ(p->mask.value, (1u << 0) | (1u << 8));
  EXPECT_EQ(p->object.get(), other);
  EXPECT_EQ(p->place.get(), other->transform().Find("Child"));
  EXPECT_EQ(p->receiver.get(), loud);  // a subtype fits a reference to its base
  // This field takes objects of other types too, so component: picks what it points at. Asking for
  // TestReceiver finds the TestLoudReceiver, as it is a subtype.
  EXPECT_EQ(p->anything.get(), loud);
  EXPECT_EQ(p->weights, (std::vector<float>{0.5f, 1, 2}));
  EXPECT_EQ(p->triple, (std::array<int, 3>{7, 8, 9}));
  ASSERT_EQ(p->receivers.size(), 3u);
  EXPECT_EQ(p->receivers[0].get(), loud);
  // A ~ in a list keeps its slot as an empty reference, so the entry after it stays at index 2.
  EXPECT_FALSE(p->receivers[1]);
  EXPECT_EQ(p->receivers[2].get(), inner);
  EXPECT_FLOAT_EQ(p->left.length, 3);
  EXPECT_EQ(p->left.segments, 2);  // untouched fields keep their defaults
  EXPECT_EQ(p->left.stops, (std::vector<int>{1, 2}));
  EXPECT_EQ(p->right.segments, 9);
  EXPECT_EQ(loud->value, 3);

  // The calls are recorded as text with their arguments, which lets one comparison check the
  // order, the target and the value of each listener.
  p->OnDone.Invoke();
  p->OnCount.Invoke(7);
  // SetScale gets the 2 fixed in content, printed as a float. SetValue has no argument in content,
  // so it receives the 7 passed to Invoke. The ../Other target starts at Holder, climbs to the
  // scene root and comes down to the same object as /Other.
  EXPECT_EQ(loud->calls,
            (std::vector<std::string>{"Ping", "Shout", "SetScale 2.000000", "SetValue 7"}));
  // The argument of Take is itself a reference. It arrives as the object, whose name is what gets
  // recorded.
  EXPECT_EQ(inner->calls, (std::vector<std::string>{"Take Other"}));
}

TEST_F(ContentValuesTest, ColoursVectorsAndMasksAcceptTheirOtherSpellings) {
  ASSERT_TRUE(Build(R"(
objects:
  - name: A
    components:
      - TestProbe: {tint: [0, 0.5, 1], v2: {y: 4}, mask: 768, turn: {y: 45}}
  - name: B
    components:
      - TestProbe: {tint: {g: 0.25}, mask: Everything, mode: 1}
)")) << ErrorText();
  auto* a = Get<TestProbe>("/A");
  // A list of three numbers sets red, green and blue and leaves alpha at 1.
  EXPECT_EQ(a->tint, (Color{0, 0.5f, 1, 1}));
  EXPECT_EQ(a->v2, Vector2(0, 4));
  // A mask may also be the raw bits: 768 is 256 + 512, layers 8 and 9.
  EXPECT_EQ(a->mask.value, 768u);
  EXPECT_NEAR(QuaternionToEuler(a->turn).y, 45, 1e-3);
  auto* b = Get<TestProbe>("/B");
  EXPECT_EQ(b->tint, (Color{1, 0.25f, 1, 1}));  // a mapping sets only what it names
  EXPECT_EQ(b->mask, LayerMask::Everything());
  // An enum field takes a number as well as a name; 1 is Fast.
  EXPECT_EQ(b->mode, TestSpeed::Fast);
}

// One wrong value each: the message, and the column of the node it names
// (the first occurrence of `at` in the value).
struct BadValue {
  // Field of TestProbe, written into the scene as the YAML key.
  const char* field;
  // Raw YAML put after the key, so any quotes in it belong to the scene text.
  const char* value;
  // Only the position of the match counts, so the start of a node is enough: "9" finds
  // 99999999999.
  const char* at;
  // Part of the expected message, matched as a substring.
  const char* message;
};

// The entries lean on the scene built by the test below: A has only a TestProbe and B only a
// TestReceiver. So {ref: /A} fails for lack of a receiver, and from /A the path .. already names
// the scene while ../.. goes above it. An entry must cause exactly one error.
const BadValue kBadValues[] = {
    {"flag", "maybe", "maybe", "TestProbe.flag: expected a bool"},
    {"count", "1.5", "1.5", "TestProbe.count: expected an int, got \"1.5\""},
    {"count", "99999999999", "9", "int out of range"},
    {"speed", "1e39", "1", "number out of range"},
    {"speed", "\"3\"", "\"", "expected a number, got string \"3\""},
    {"speed", ".nan", ".", "expected a number"},
    {"label", "[a]", "[", "expected a string, got a list"},
    {"v3", "[1, 2]", "[", "3 numbers, got 2"},
    {"v3", "{x: 1, q: 2}", "q", "has no component \"q\""},
    {"tint", "\"#12345\"", "\"", "#RRGGBB"},
    {"mode", "Warp", "Warp", "expected one of Slow, Fast, Ludicrous"},
    {"mask", "[Default, Nowhere]", "Nowhere", "unknown layer \"Nowhere\""},
    {"triple", "[1, 2]", "[", "expected 3 items, got 2"},
    {"left", "{length: 1, reach: 2}", "reach", "TestHand has no field \"reach\""},
    {"object", "/B", "/B", "({ref: /Path} or {asset: path})"},
    {"receiver", "{ref: /B, component: TestProbe}", "TestProbe}",
     "TestProbe is not a TestReceiver"},
    {"receiver", "{ref: /A}", "/A", "/A has no TestReceiver component"},
    {"receiver", "{ref: B}", "B}", "starts with / (the scene root), ./ or ../"},
    {"receiver", "{ref: ../..}", "../..", "goes above the scene root"},
    {"receiver", "{ref: ..}", "..", "names the scene, not an object"},
    {"receiver", "{ref: /B, kind: x}", "kind", "unknown key \"kind\" in a reference"},
    {"item", "{ref: /B}", "/B", "TestItem asset: use {asset: path}"},
    {"item", "{asset: \"../x\"}", "\"", "expected an asset path"},
    {"OnDone", "[{target: /B, component: TestReceiver, method: Pong}]", "Pong",
     "has no method \"Pong\""},
    {"OnDone", "[{target: /B, component: TestReceiver, method: SetValue}]", "SetValue",
     "takes an int argument"},
    {"OnDone", "[{target: /B, component: TestReceiver, method: Ping, argument: 1}]", "1}",
     "takes no argument"},
    {"OnDone", "[{target: /B, component: TestReceiver, method: SetFlag, argument: 2}]", "2}",
     "expected a bool argument"},
    {"OnDone", "[{target: /B, component: TestProbe, method: Ping}]", "TestProbe",
     "/B has no TestProbe"},
    {"OnDone", "[{target: /B, method: Ping}]", "{target", "a listener needs component:"},
    {"OnDone", "[{target: /Z, component: TestReceiver, method: Ping}]", "/Z",
     "no object named \"Z\""},
};

// All cases share one world, so each failed build has to leave it empty for the next. The count of
// one error likewise needs Build to start with a fresh list.
TEST_F(ContentValuesTest, AWrongValueIsReportedAtItsNodeAndNothingIsBuilt) {
  for (const BadValue& c : kBadValues) {
    SCOPED_TRACE(std::string(c.field) + ": " + c.value);
    // Ten spaces nest the field under TestProbe. The line is kept apart from the scene because the
    // expected column is worked out from it.
    const std::string line = std::string("          ") + c.field + ": " + c.value;
    const std::string scene = "objects:\n  - name: A\n    components:\n      - TestProbe:\n" +
                              line + "\n  - name: B\n    components: [TestReceiver]\n";
    EXPECT_FALSE(Build(scene));
    ASSERT_EQ(errors_.size(), 1u) << ErrorText();
    const ContentError& e = errors_[0];
    EXPECT_EQ(e.file, "inline");
    EXPECT_EQ(e.line, 5);
    // The search starts at the colon so that a match inside the field's name can't count. For
    // "flag: maybe" the colon is at index 14 and the value at 16; columns count from 1, so 17 is
    // expected.
    EXPECT_EQ(e.column, static_cast<int>(line.find(c.at, line.find(':'))) + 1) << e.ToString();
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    EXPECT_TRUE(world().roots().empty());
  }
}

TEST_F(ContentValuesTest, ReferencesToAnObjectsPartsResolveByTheFieldsType) {
  ASSERT_TRUE(Build(R"(
objects:
  - name: A
    components:
      - TestProbe:
          place: {ref: /B, component: Transform}
          anything: {ref: /B}
          receivers: [{ref: /B, component: TestLoudReceiver}]
  - name: B
    components: [TestReceiver, TestLoudReceiver]
)")) << ErrorText();
  auto* p = Get<TestProbe>("/A");
  GameObject* b = Find("/B");
  // A Transform can be named like any other component, although B doesn't list one.
  EXPECT_EQ(p->place.get(), &b->transform());
  EXPECT_EQ(p->anything.get(), b);  // no component named: the object itself
  // B has two components that fit a TestReceiver reference, its plain one and the subtype;
  // component: decides between them.
  EXPECT_EQ(p->receivers[0].get(), b->GetComponent<TestLoudReceiver>());
}

}  // namespace
}  // namespace reach::content_test
