// UI rectangle layout: anchors, pivots and sizes on a canvas that scales
// with the screen, and the Transform following the rectangle.

#include <functional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ui.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

// Checks rectangles and canvas scale against worked-out numbers in screen pixels, with y growing
// upwards from the bottom left. The fixture builds a canvas and hangs rects on it; the tests set
// anchors, pivot, position and size, then read the result from the RectTransform or from the
// Transform that follows it. Placement also flows the other way, from a moved Transform back into
// the anchored position. The last test compares the draw list of ordinary frames with that of a
// layout asked for directly.
void ExpectRectNear(const Rect& actual, const Rect& expected, const char* what) {
  // Expected values are rounded to three decimals, so exact equality would fail on numbers such as
  // 1133.333.
  constexpr float kTol = 0.01f;
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
  EXPECT_NEAR(actual.width, expected.width, kTol) << what;
  EXPECT_NEAR(actual.height, expected.height, kTol) << what;
}

class UILayoutTest : public WorldTest {
 protected:
  GameObject* MakeCanvas() {
    GameObject* go = Make("Canvas");
    go->AddComponent<Canvas>();  // 1920 x 1080 reference, match 0.5
    go->AddComponent<RectTransform>();
    return go;
  }
  // Anchors and pivot stay at their defaults, and tests that set neither rely on these being
  // centred: a 400-unit panel on the 1920-unit canvas then spans 760 to 1160.
  RectTransform* MakeRect(const char* name, GameObject* parent) {
    return Make(name, &parent->transform())->AddComponent<RectTransform>();
  }
  UISystem& ui() { return *world().GetSystem<UISystem>(); }
};

TEST_F(UILayoutTest, AnchorsAndPivotsPlaceRectsAtEveryScreenSize) {
  // Position and size are in canvas units, the three rects in pixels. A rect starts at anchor +
  // position - size * pivot, times the scale: the top right corner case gives x = 1920 - 20 - 200
  // = 1700 and y = 1080 - 20 - 100 = 960. Where the two anchors differ, size is added to the span
  // between them, so the stretched case is 1920 - 100 = 1820 wide.
  struct Case {
    const char* name;
    Vector2 anchor_min, anchor_max, pivot, position, size;
    Rect at_1920x1080, at_1280x720, at_2560x1080;
  };
  // 1280 x 720 scales by 2/3; 2560 x 1080 by sqrt(4/3) (width and height
  // blended half and half), which widens the canvas to 2217 units.
  const Case cases[] = {
      {"top right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-20, -20},
       {200, 100},
       {1700, 960, 200, 100},
       {1133.333f, 640, 133.333f, 66.667f},
       {2305.966f, 941.436f, 230.940f, 115.470f}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -40},
       {50, 20, 1820, 1040},
       {33.333f, 13.333f, 1213.333f, 693.333f},
       {57.735f, 23.094f, 2444.530f, 1033.812f}},
      {"bottom left, pivot at its corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 30},
       {300, 50},
       {10, 30, 300, 50},
       {6.667f, 20, 200, 33.333f},
       {11.547f, 34.641f, 346.410f, 57.735f}},
      {"centre, pivot at its bottom",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0},
       {0, -100},
       {400, 200},
       {760, 440, 400, 200},
       {506.667f, 293.333f, 266.667f, 133.333f},
       {1049.060f, 424.530f, 461.880f, 230.940f}},
      {"bar across the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {0, 80},
       {0, 1000, 1920, 80},
       {0, 666.667f, 1280, 53.333f},
       {0, 987.624f, 2560, 92.376f}},
  };
  // The cases share this canvas and their rects stay on it as siblings. Each is placed from the
  // canvas alone, so earlier ones must not shift later ones.
  GameObject* canvas = MakeCanvas();
  for (const Case& c : cases) {
    RectTransform* rt = MakeRect(c.name, canvas);
    rt->SetAnchors(c.anchor_min, c.anchor_max);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.position);
    rt->SetSizeDelta(c.size);
    const struct {
      int w, h;
      Rect expected;
    } screens[] = {
        {1920, 1080, c.at_1920x1080}, {1280, 720, c.at_1280x720}, {2560, 1080, c.at_2560x1080}};
    // The same rect goes through all three sizes, so the later ones also show that nothing is left
    // over from the size before.
    for (const auto& s : screens) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << s.w << "x" << s.h);
      world().input().SetScreenSize(s.w, s.h);
      // Read before UpdateLayout, so the rect has to reflect the screen size just set and not the
      // last layout.
      ExpectRectNear(rt->GetWorldRect(), s.expected, "computed on demand");
      ui().UpdateLayout();
      // The Transform follows: its world position is the pivot, in pixels.
      const Rect r = s.expected;
      // For the top right case at 1920 x 1080 the pivot (1, 1) puts the Transform at (1700 + 200,
      // 960 + 100) = (1900, 1060).
      const Vector3 p = rt->transform().position();
      EXPECT_NEAR(p.x, r.x + r.width * c.pivot.x, 0.01f);
      EXPECT_NEAR(p.y, r.y + r.height * c.pivot.y, 0.01f);
      // Resizing the screen never rewrites the designer's values.
      EXPECT_EQ(rt->anchoredPosition(), c.position);
    }
  }
}

// No screen size is set here, so the numbers rest on the fixture starting at 1920 x 1080, where
// one canvas unit is one pixel. The panel shrinks about its centred pivot: 400 * 0.5 = 200 pixels
// around (960, 540), hence x = 860.
TEST_F(UILayoutTest, TransformScaleScalesTheRectAndItsChildren) {
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("Panel", canvas);
  panel->SetSizeDelta({400, 400});
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  RectTransform* fill = MakeRect("Fill", &panel->gameObject());
  // Stretched over the panel without margins, so it has to cover the panel's scaled rect exactly.
  fill->SetAnchors({0, 0}, {1, 1});
  fill->SetSizeDelta({0, 0});
  RectTransform* badge = MakeRect("Badge", &panel->gameObject());
  // The parent's scale applies to offset and size alike: the pivot lands at 960 + 100 * 0.5 = 1010
  // and the left edge at 1010 - 25 = 985.
  badge->SetAnchoredPosition({100, 0});
  badge->SetSizeDelta({100, 100});

  ExpectRectNear(panel->GetWorldRect(), {860, 440, 200, 200}, "panel");
  ExpectRectNear(fill->GetWorldRect(), {860, 440, 200, 200}, "fill");
  ExpectRectNear(badge->GetWorldRect(), {985, 515, 50, 50}, "badge");
  EXPECT_NEAR(badge->transform().position().x, 1010, 0.01f);
  EXPECT_EQ(fill->rect(), (Rect{-200, -200, 400, 400}));  // own units: scale is not in it
}

// A position written to the Transform has to be turned back into an anchored position, or the next
// layout would return the rect to its old place.
TEST_F(UILayoutTest, MovingTheTransformMovesTheRect) {
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("Panel", canvas);
  panel->SetAnchors({1, 0.5f}, {1, 0.5f});  // hangs on the right edge
  panel->SetSizeDelta({100, 100});
  RectTransform* marker = MakeRect("Marker", canvas);
  marker->SetAnchoredPosition({-300, 200});
  // Puts the marker at (960 - 300, 540 + 200) = (660, 740), the position the panel copies next.
  ui().UpdateLayout();

  // Code that places UI through the Transform (world = screen pixels).
  panel->transform().SetPosition(marker->transform().position());
  // Measured from the panel's own anchor at (1920, 540), not from the marker's: 660 - 1920 = -1260
  // across and 740 - 540 = 200 up.
  EXPECT_NEAR(panel->anchoredPosition().x, -960 - 300, 0.01f);
  EXPECT_NEAR(panel->anchoredPosition().y, 200, 0.01f);
  ExpectRectNear(panel->GetWorldRect(), {610, 690, 100, 100}, "after the move");

  // The move is kept through later layouts, relative to the panel's anchor.
  ui().UpdateLayout();
  world().input().SetScreenSize(1280, 720);
  ui().UpdateLayout();
  // The offset in canvas units stays while its pixels shrink with the scale: 1280 - 1260 * 2/3 =
  // 440.
  EXPECT_NEAR(panel->anchoredPosition().x, -1260, 0.01f);
  EXPECT_NEAR(panel->transform().position().x, 1280 - 1260 * 2.0f / 3.0f, 0.01f);

  // Re-parenting with the world place kept measures from the new parent's anchor.
  world().input().SetScreenSize(1920, 1080);
  ui().UpdateLayout();
  RectTransform* holder = MakeRect("Holder", canvas);
  holder->SetAnchoredPosition({-500, 0});
  holder->SetSizeDelta({10, 10});
  // Taken only after the layout at 1920 x 1080, so it is (660, 740) again and not the place on the
  // smaller screen.
  const Vector3 before = panel->transform().position();
  // The world place stays, so the anchored position has to change with the parent. The holder is
  // centred at x = 460 and its right edge is at 465, which leaves the panel at 660 - 465 = 195
  // units.
  panel->transform().SetParent(&holder->transform());
  ui().UpdateLayout();
  EXPECT_NEAR(panel->transform().position().x, before.x, 0.01f);
  EXPECT_NEAR(panel->transform().position().y, before.y, 0.01f);
  // Anchored at the holder's right edge (x = 5 in the holder's units).
  EXPECT_NEAR(panel->anchoredPosition().x, (before.x - (960 - 500)) - 5, 0.01f);
}

// The expected factors follow a geometric blend, (w / 1920)^(1 - match) * (h / 1080)^match. At 960
// x 1080 and match 0.5 that is sqrt(0.5 * 1) = 0.7071, where a plain average would give 0.75. At
// 1080 x 1920 the ratios 0.5625 and 1.7778 cancel out to 1.
TEST_F(UILayoutTest, CanvasScaleFactorBlendsWidthAndHeight) {
  GameObject* go = MakeCanvas();
  Canvas* canvas = go->GetComponent<Canvas>();
  struct Case {
    float match;
    int w, h;
    float expected;
  };
  const Case cases[] = {
      {0.5f, 1920, 1080, 1}, {0.5f, 3840, 2160, 2},      {0.0f, 960, 1080, 0.5f},
      {1.0f, 960, 1080, 1},  {0.5f, 960, 1080, 0.7071f}, {0.5f, 1080, 1920, 1},
  };
  for (const Case& c : cases) {
    canvas->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->ScaleFactorFor(c.w, c.h), c.expected, 1e-4f)
        << "match " << c.match << " at " << c.w << "x" << c.h;
  }
  // In this mode the screen size plays no part: 640 x 480 gives back the factor that was set.
  canvas->SetUiScaleMode(CanvasScaleMode::ConstantPixelSize);
  canvas->SetScaleFactor(1.5f);
  EXPECT_FLOAT_EQ(canvas->ScaleFactorFor(640, 480), 1.5f);
}

// The layout runs only when something it reads changed: after each kind of
// change, the frame's draw list must be what a fresh layout gives.
TEST_F(UILayoutTest, LayoutOnChangeMatchesAFreshLayoutAfterEveryKindOfChange) {
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("panel", canvas);
  panel->SetSizeDelta({400, 300});
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  RectTransform* icon = MakeRect("icon", &panel->gameObject());
  icon->SetSizeDelta({50, 50});
  auto* image = icon->gameObject().AddComponent<Image>();
  auto* button = icon->gameObject().AddComponent<Button>();
  RectTransform* label = MakeRect("label", &panel->gameObject());
  label->SetSizeDelta({100, 20});
  label->gameObject().AddComponent<Text>();
  GameObject* loose = Make("loose", &canvas->transform());  // not yet a UI object
  // Settles the starting scene, so that each change below meets a layout that has already run.
  Step();
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes are applied in this order to one scene and add up. A new entry that uses label has
  // to stand before "destroyed", since the pointer is not valid after it.
  const std::vector<Change> changes = {
      {"anchored position",
       [&] {
         icon->SetAnchoredPosition({30, 10});
       }},
      {"size",
       [&] {
         panel->SetSizeDelta({500, 200});
       }},
      {"anchors and pivot",
       [&] {
         label->SetAnchors({0, 1}, {0, 1});
       }},
      {"transform moved",
       [&] {
         icon->transform().SetLocalPosition({-60, 0, 0});
       }},
      {"transform scaled",
       [&] {
         panel->transform().SetLocalScale({1.5f, 1.5f, 1});
       }},
      {"group alpha", [&] { group->SetAlpha(0.25f); }},
      {"group blocks raycasts", [&] { group->SetBlocksRaycasts(false); }},
      {"colour",
       [&] {
         image->SetColor({1, 0, 0, 1});
       }},
      {"raycast target", [&] { image->SetRaycastTarget(false); }},
      {"button not interactable", [&] { button->SetInteractable(false); }},
      {"graphic disabled", [&] { image->SetEnabled(false); }},
      {"graphic enabled", [&] { image->SetEnabled(true); }},
      {"object hidden", [&] { label->gameObject().SetActive(false); }},
      {"object shown", [&] { label->gameObject().SetActive(true); }},
      {"sibling order", [&] { label->transform().SetSiblingIndex(0); }},
      {"re-parented", [&] { icon->transform().SetParent(&canvas->transform()); }},
      {"becomes a UI object",
       [&] {
         loose->AddComponent<RectTransform>()->SetSizeDelta({10, 10});
         loose->AddComponent<Image>();
       }},
      {"destroyed", [&] { world().Destroy(&label->gameObject()); }},
      {"screen resized", [&] { world().input().SetScreenSize(1280, 720); }},
      {"canvas sorting order", [&] { canvas->GetComponent<Canvas>()->SetSortingOrder(3); }},
  };
  // Copies the draw list into plain values, so the frame's result outlives the next layout. The
  // vectors compare in order, so a wrong drawing order fails just as a wrong rect or colour does.
  auto snapshot = [&] {
    std::vector<std::tuple<uint32_t, float, float, float, float, float, float, bool, int>> out;
    for (const UIDrawItem& i : ui().drawList())
      out.emplace_back(i.graphic.handle().index, i.screen_rect.x, i.screen_rect.y,
                       i.screen_rect.width, i.screen_rect.height, i.color.r, i.color.a, i.raycast,
                       i.sorting_order);
    return out;
  };
  for (const Change& c : changes) {
    c.apply();
    Step();  // lays out at step 1 if it sees the change; destroys at step 10
    Step();
    const auto frame = snapshot();
    // Had the frames missed the change, their list would still show the old state and differ from
    // this one.
    ui().UpdateLayout();
    EXPECT_EQ(frame, snapshot()) << c.name;
  }
}

}  // namespace
}  // namespace reach
