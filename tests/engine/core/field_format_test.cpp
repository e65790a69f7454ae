/*
 * Checks the text that FormatField produces for reflected values, from plain numbers and enums up
 * to containers, object references and event lists. Values go through the Format helper, which
 * pairs the type's description with the value's address. The names in the expected strings come
 * from the enum registration at global scope and from the Reflect functions. Reference tests need
 * a live world, because a target is printed as its path in the hierarchy.
 */
#include "engine/core/field_format.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event_list.h"
#include "engine/core/layers.h"

#include "support/world_fixture.h"

namespace reach::field_format_test {
enum class Mood { Calm = 0, Angry = 3 };
}  // namespace reach::field_format_test

REACH_ENUM(reach::field_format_test::Mood, {{"Calm", 0}, {"Angry", 3}});

namespace reach::field_format_test {
namespace {

template <class T>
std::string Format(const T& value) {
  return FormatField(DescribeType<T>(), &value);
}

struct FormatReach {
  float length = 2.5f;
  std::vector<int> steps{1, 2};
  static void Reflect(TypeBuilder<FormatReach>& t) {
    t.Field("length", &FormatReach::length);
    t.Field("steps", &FormatReach::steps);
  }
};

struct FormatDoor : Component {
  void Open() {}
  void Say(std::string) {}
  static void Reflect(TypeBuilder<FormatDoor>& t) {
    t.Method("Open", &FormatDoor::Open);
    t.Method("Say", &FormatDoor::Say);
  }
};

TEST(FieldFormat, PlainValues) {
  EXPECT_EQ(Format(true), "true");
  EXPECT_EQ(Format(-42), "-42");
  EXPECT_EQ(Format(0.1f), "0.1");
  // The sign of a negative zero is dropped.
  EXPECT_EQ(Format(-0.0f), "0");
  EXPECT_EQ(Format(1e-7f), "1e-07");
  EXPECT_EQ(Format(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(Format(2.0 / 3.0), "0.6666666666666666");
  EXPECT_EQ(Format(std::string("say \"hi\"\n\\\x01")), R"("say \"hi\"\n\\\x01")");
  EXPECT_EQ(Format(Vector3(1, -2.5f, 0)), "(1, -2.5, 0)");
  EXPECT_EQ(Format(Color{1, 0.5f, 0, 1}), "(1, 0.5, 0, 1)");
  // Euler degrees, with the float noise of the round trip rounded away.
  EXPECT_EQ(Format(EulerToQuaternion({10, 90, 0})), "(10, 90, 0)");
  // Angles read back in [0, 360), so -90 prints as 270.
  EXPECT_EQ(Format(EulerToQuaternion({0, -90, 0})), "(0, 270, 0)");
  EXPECT_EQ(Format(Mood::Angry), "Angry");
  // No name is registered for 7, so the number itself is printed.
  EXPECT_EQ(Format(static_cast<Mood>(7)), "7");
  EXPECT_EQ(Format(LayerMask::Everything()), "everything");
  EXPECT_EQ(Format(LayerMask::Nothing()), "nothing");
  // Bits 0 and 4 are set (1 + 16), and the text lists those bit positions, not the mask's value.
  EXPECT_EQ(Format(LayerMask{0b10001}), "layers [0, 4]");
}

TEST(FieldFormat, ContainersAndPlainData) {
  EXPECT_EQ(Format(std::vector<std::string>{"a", "b"}), R"(["a", "b"])");
  EXPECT_EQ(Format(std::vector<int>{}), "[]");
  EXPECT_EQ(Format(std::array<FormatReach, 2>{}),
            "[{length: 2.5, steps: [1, 2]}, {length: 2.5, steps: [1, 2]}]");
}

class FieldFormatRefs : public testing::WorldTest {};

TEST_F(FieldFormatRefs, ReferencesNameTheirTargetsAndSurviveItsDestruction) {
  GameObject* root = Make("Level");
  GameObject* door = Make("Door 1", &root->transform());
  auto* target = door->AddComponent<FormatDoor>();
  EXPECT_EQ(PathOf(*door), "/Level/Door 1");

  EXPECT_EQ(Format(Ref<GameObject>(door)), "{ref: /Level/Door 1}");
  EXPECT_EQ(Format(Ref<FormatDoor>(target)), "{ref: /Level/Door 1, component: FormatDoor}");
  EXPECT_EQ(Format(Ref<FormatDoor>()), "null");

  EventList<> list;
  list.AddPersistentCall({Ref<Object>(target), target->type_info()->FindMethod("Open"), {}});
  list.AddPersistentCall(
      {Ref<Object>(target), target->type_info()->FindMethod("Say"), MethodArg::String("boo")});
  // A listener added in code shows up just as a count after the bracketed persistent calls.
  list.AddListener([] {});
  EXPECT_EQ(Format(list),
            "[{ref: /Level/Door 1, component: FormatDoor}.Open(), "
            "{ref: /Level/Door 1, component: FormatDoor}.Say(\"boo\")] + 1 runtime");

  const Ref<FormatDoor> gone(target);
  world().Destroy(door);
  // Destruction waits for the frame to finish; without this Step the handle would still name its
  // target. An emptied handle prints differently from one that was never set.
  Step();
  EXPECT_EQ(Format(gone), "null (destroyed)");
}

}  // namespace
}  // namespace reach::field_format_test
