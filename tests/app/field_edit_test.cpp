// Field edits from text: the one form `--edit`, the inspector and recordings
// share, and values that read back exactly as the dump prints them.

#include "app/field_edit.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/field_format.h"
#include "engine/core/settings_store.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_graphics.h"

#include "support/world_fixture.h"

namespace reach::app {
namespace {

// Builds one small tree for the tests: /Rig/Player with two BoxColliders, a Text and a Light, and
// beside it /Rig/My Door with a Text of its own.
class FieldEditTest : public testing::WorldTest {
 protected:
  FieldEditTest() {
    GameObject* rig = Make("Rig");
    player_ = Make("Player", &rig->transform());
    // Creation order matters: an edit without an index means the first collider, and [1] means the
    // second.
    first_ = player_->AddComponent<BoxCollider>();
    second_ = player_->AddComponent<BoxCollider>();
    text_ = player_->AddComponent<Text>();
    light_ = player_->AddComponent<Light>();
    door_text_ = Make("My Door", &rig->transform())->AddComponent<Text>();
  }

  // Applies one edit to the fixture's world. When asked for, the error text is copied out on
  // success too, so an old message does not linger in the caller's string.
  bool Edit(const std::string& edit, std::string* why = nullptr) {
    std::string error;
    const bool ok = EditField(world(), edit, error);
    if (why) *why = error;
    return ok;
  }

  GameObject* player_;
  BoxCollider *first_, *second_;
  Text *text_, *door_text_;
  Light* light_;
};

TEST_F(FieldEditTest, EachFormSetsItsField) {
  EXPECT_TRUE(Edit("/Rig/Player BoxCollider.isTrigger=true"));
  EXPECT_TRUE(first_->isTrigger());
  // Checks the sibling as well, since an edit that hit both colliders would pass the line above.
  EXPECT_FALSE(second_->isTrigger());

  EXPECT_TRUE(Edit("/Rig/Player BoxCollider[1].center=(1, 2.5, -3)"));
  EXPECT_EQ(second_->center(), Vector3(1, 2.5f, -3));
  EXPECT_EQ(first_->center(), Vector3(0, 0, 0));
  EXPECT_TRUE(Edit("/Rig/Player BoxCollider[1].enabled=false"));
  EXPECT_FALSE(second_->enabled());
  EXPECT_TRUE(first_->enabled());

  // The raw string hands the escapes over undecoded, so the edit itself has to turn them into a
  // quote, a newline and the byte 1.
  EXPECT_TRUE(Edit(R"(/Rig/Player Text.text="a \"b\"\n#c\x01")"));
  EXPECT_EQ(text_->text(), "a \"b\"\n#c\x01");
  // Unquoted text runs to the end of the edit; the first equals sign after the field separates,
  // and the later one belongs to the value.
  EXPECT_TRUE(Edit("/Rig/Player Text.text=plain words = fine"));
  EXPECT_EQ(text_->text(), "plain words = fine");
  EXPECT_TRUE(Edit("/Rig/Player Text.alignment=MiddleCenter"));
  EXPECT_EQ(text_->alignment(), TextAnchor::MiddleCenter);
  EXPECT_TRUE(Edit("/Rig/My Door Text.fontSize=12"));  // a path with a space
  EXPECT_EQ(door_text_->fontSize(), 12);

  EXPECT_TRUE(Edit("/Rig/Player Light.color=(0.1, 0.2, 0.3, 1)"));
  EXPECT_EQ(light_->color(), (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_TRUE(Edit("/Rig/Player Light.intensity=2.5"));
  EXPECT_EQ(light_->intensity(), 2.5f);

  EXPECT_TRUE(Edit("/Rig/Player Transform.localPosition=(1, 2, 3)"));
  EXPECT_EQ(player_->transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_TRUE(Edit("/Rig/Player Transform.localEulerAngles=(0, 90, 0)"));
  // Angles are compared with a tolerance of 0.001, while the position above must match exactly.
  EXPECT_NEAR(player_->transform().localEulerAngles().y, 90, 1e-3f);

  // This form has no object path and writes an integer to the world's settings store.
  EXPECT_TRUE(Edit("setting chapter=3"));
  EXPECT_EQ(world().settings().GetInt("chapter"), 3);

  EXPECT_TRUE(Edit("/Rig/Player GameObject.activeSelf=false"));
  EXPECT_FALSE(player_->activeSelf());
}

TEST_F(FieldEditTest, WhatDoesNotFitIsRefusedAndChangesNothing) {
  struct Case {
    const char* edit;
    const char* message;  // part of it
  };
  // Each row breaks one part of the form: the path, the component index or type, the field name,
  // or the value. Text[1] fails because the player has a single Text, and a color with two or five
  // numbers fails on its count.
  const Case cases[] = {
      {"no path here", "expected \"/Path/To/Object Type.field=value\""},
      {"/Nope Text.text=x", "/Nope: no object at that path"},
      {"/Rig/Player Text[1].text=x", "no Text[1] on it"},
      {"/Rig/Player Camera.depth=1", "no Camera on it"},
      {"/Rig/Player Text.nope=1", "Text has no field \"nope\""},
      {"/Rig/Player Light.color=(1, 2)", "(1, 2) does not fit Light.color"},
      {"/Rig/Player Light.color=(1, 2, 3, 4, 5)", "does not fit Light.color"},
      {"/Rig/Player Light.intensity=bright", "does not fit Light.intensity"},
      {"/Rig/Player Text.alignment=Sideways", "does not fit Text.alignment"},
      {R"(/Rig/Player Text.text="bad \q")", "does not fit Text.text"},
      {"/Rig/Player BoxCollider.enabled=yes", "expected BoxCollider.enabled=true or false"},
      {"/Rig/Player Transform.rotation=(0, 0, 0)", "Transform has no field \"rotation\""},
      {"/Rig/Player Transform.localScale=(1, 1)", "does not fit Transform.localScale"},
      {"/Rig/Player GameObject.active=false", "expected GameObject.activeSelf"},
      {"setting chapter=two", "expected \"setting KEY=INTEGER\""},
  };
  // Taken before the edits as text, so the color check at the end compares all its components at
  // once.
  const std::string before = FormatField(DescribeType<Color>(), &light_->color());
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(Edit(c.edit, &why)) << c.edit;
    EXPECT_NE(why.find(c.message), std::string::npos) << c.edit << " -> " << why;
  }
  // Checked after the whole table, so a refused edit that had already written part of its value
  // would show up here.
  EXPECT_EQ(FormatField(DescribeType<Color>(), &light_->color()), before);
  EXPECT_EQ(text_->text(), "");
  EXPECT_TRUE(player_->activeSelf());
}

// The inspector writes what it set as the dump prints it; the replay must
// read back the very same bits.
TEST_F(FieldEditTest, FormattedValuesReadBackExactly) {
  // The values cover decimals with no exact binary form, a small negative exponent and the top of
  // the float range, where printing too few digits would lose bits.
  for (const float v : {0.1f, 1.0f / 3, -2.5e-7f, 123456.79f, 3.4028235e38f}) {
    const std::string text = FormatFloat(v);
    ASSERT_TRUE(Edit("/Rig/Player Light.intensity=" + text)) << text;
    const float read = light_->intensity();
    // Compares the raw bytes, so a value that is merely close does not pass.
    EXPECT_EQ(std::memcmp(&v, &read, sizeof v), 0) << text;
    const Vector3 center{v, -v, v / 7};
    ASSERT_TRUE(
        Edit("/Rig/Player BoxCollider.center=" + FormatField(DescribeType<Vector3>(), &center)));
    EXPECT_EQ(first_->center(), center) << text;
  }
  // Holds characters that need escaping or could be taken for syntax: a quote, a backslash, a tab,
  // newlines and a hash.
  const std::string tricky = "tab\tquote\" back\\ newline\n hash # end";
  ASSERT_TRUE(Edit("/Rig/Player Text.text=" + FormatField(DescribeType<std::string>(), &tricky)));
  EXPECT_EQ(text_->text(), tricky);
}

// The index is left out for the first component of a type and written from the second on, the same
// convention the edits above read.
TEST_F(FieldEditTest, EditTargetNamesTheNthComponentOfItsType) {
  EXPECT_EQ(EditTarget(*first_, "size"), "BoxCollider.size");
  EXPECT_EQ(EditTarget(*second_, "size"), "BoxCollider[1].size");
  EXPECT_EQ(EditTarget(*light_, "enabled"), "Light.enabled");
}

}  // namespace
}  // namespace reach::app
