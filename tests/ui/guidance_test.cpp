// Chapter guide panels (offer, pages, clamped leafing), the tip panels'
// slide-in and delayed hide, and which guide the level switches on.

#include "ui/guidance.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "level/level_fixture.h"
#include "ui/guidance_implementer.h"
#include "ui/guidance_manager.h"
#include "ui/in_game_guide.h"
#include "ui/ui_fixture.h"

namespace reach::game {
namespace {

using testing::UITest;

// --- which guide is on ---

struct GuideCase {
  // The number indexes Chapter_Guides directly, so it is zero-based: chapter 2 switches on slot 2,
  // the third guide.
  int chapter;
  std::array<bool, 4> on;
};

// Each GuideCase builds its own level; the LevelTest base supplies BuildLevel and the guidance
// manager that is inspected here.
class ChapterGuideTest : public testing::LevelTest,
                         public ::testing::WithParamInterface<GuideCase> {};

TEST_P(ChapterGuideTest, LevelSwitchesOnTheGuideOfItsChapterOnly) {
  BuildLevel(GetParam().chapter);
  std::array<bool, 4> on{};
  for (int i = 0; i < 4; ++i) on[i] = guidance->Chapter_Guides[i]->activeSelf();
  EXPECT_EQ(on, GetParam().on);
}

// Chapter 5 has no slot among the four guides, so all of them must stay off.
INSTANTIATE_TEST_SUITE_P(Chapters, ChapterGuideTest,
                         ::testing::Values(GuideCase{2, {false, false, true, false}},
                                           GuideCase{3, {false, false, false, true}},
                                           GuideCase{5, {false, false, false, false}}));

// --- a guide panel ---

// Three pages "page 0".."page 2" behind an advert offer.
struct GuidePanel {
  // The pages and sprites belong to this struct, and the guide receives plain pointers to them.
  // Holding each in a unique_ptr keeps its address fixed while the vectors grow, so the struct has
  // to stay alive as long as the guide is used.
  std::vector<std::unique_ptr<Guidance>> pages;
  std::vector<std::unique_ptr<Sprite>> sprites;
  GuidanceImplementer* guide = nullptr;
  Button* ads = nullptr;
  Button* no_thanks = nullptr;
  Button* next = nullptr;
  Button* previous = nullptr;
  Text* details = nullptr;
  Image* picture = nullptr;
  Text* counter = nullptr;

  using MakeUIFn = std::function<GameObject*(const char* name, GameObject* parent)>;

  // Object creation is passed in because the panel is built from two fixtures with different
  // helpers. A page_count of 0 gives a guide with an empty page list.
  void Build(World& world, const MakeUIFn& make_ui, int page_count = 3) {
    world.Build([&](World&) {
      GameObject* panel = make_ui("Guide", nullptr);
      guide = panel->AddComponent<GuidanceImplementer>();
      // Returns the new button so that one chained assignment can set both the guide's field and
      // the pointer kept for the test.
      auto button = [&](const char* name) {
        GameObject* go = make_ui(name, panel);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
      };
      guide->btnAds = ads = button("Ads");
      guide->noThanks = no_thanks = button("NoThanks");
      guide->btnNext = next = button("Next");
      guide->btnPervious = previous = button("Previous");
      guide->txtDetails = details = make_ui("Details", panel)->AddComponent<Text>();
      guide->imgDetails = picture = make_ui("Picture", panel)->AddComponent<Image>();
      guide->txtCounter = counter = make_ui("Counter", panel)->AddComponent<Text>();
      // The counter text and the offer sprite are marker values: a test that finds them later
      // knows that the guide has not written there.
      counter->SetText("earlier");
      picture->SetSprite(&offer_sprite);
      for (int i = 0; i < page_count; ++i) {
        pages.push_back(std::make_unique<Guidance>());
        sprites.push_back(std::make_unique<Sprite>());
        pages.back()->txtDetails = "page " + std::to_string(i);
        pages.back()->spriteDetails = sprites.back().get();
        guide->guadicanes.emplace_back(pages.back().get());
      }
    });
    // The panel needs one frame before it is used; by then the guide has hidden the details and
    // the counter, which Build leaves visible.
    world.Step(1.0f / 60);
  }

  bool Shown(const Component* c) const { return c->gameObject().activeSelf(); }
  // The picture is visible in both states, showing the offer first and a page later. The other
  // four parts swap, so a panel caught halfway matches neither check.
  bool OfferState() const {
    return !Shown(details) && Shown(picture) && !Shown(counter) && Shown(ads) && Shown(no_thanks);
  }
  bool PagesState() const {
    return Shown(details) && Shown(picture) && Shown(counter) && !Shown(ads) && !Shown(no_thanks);
  }
  const Sprite* SpriteOf(int page) const { return sprites[page].get(); }

  Sprite offer_sprite;
};

class GuidePanelTest : public UITest {
 protected:
  void SetUp() override {
    panel.Build(world(),
                [this](const char* name, GameObject* parent) { return MakeUI(name, parent); });
  }
  GuidePanel panel;
};

TEST_F(GuidePanelTest, AdvertButtonOpensPageZeroAtOnceWithoutAnAdController) {
  EXPECT_TRUE(panel.OfferState());
  EXPECT_EQ(panel.picture->sprite().get(), &panel.offer_sprite);
  // A planted index tells two behaviours apart: opening displays page 0, but leaves idIndex at 2
  // instead of resetting it.
  panel.guide->idIndex = 2;
  Press(*panel.ads);
  EXPECT_TRUE(panel.PagesState());
  EXPECT_EQ(panel.details->text(), "page 0");
  EXPECT_EQ(panel.picture->sprite().get(), panel.SpriteOf(0));
  EXPECT_EQ(panel.counter->text(), "earlier") << "the counter keeps its earlier text";
  EXPECT_EQ(panel.guide->idIndex, 2) << "the page index is left as it was";
}

// The counter reads index/last index, so three pages run from "0/2" to "2/2". The first step
// presses Previous while the offer is still showing: the index stays at 0, but the page and
// counter are written and the pages open without the advert button.
TEST_F(GuidePanelTest, NextAndPreviousClampAtBothEndsAndWriteZeroBasedCounters) {
  struct Stepped {
    const char* action;
    int page;
    const char* counter;
  };
  // Both debug requests in one frame: next first, then previous.
  const Stepped steps[] = {{"previous", 0, "0/2"},   {"next", 1, "1/2"},
                           {"next", 2, "2/2"},       {"next", 2, "2/2"},
                           {"debug both", 1, "1/2"}, {"debug previous", 0, "0/2"},
                           {"debug next", 1, "1/2"}, {"previous", 0, "0/2"}};
  for (const Stepped& s : steps) {
    SCOPED_TRACE(s.action);
    const std::string action = s.action;
    if (action == "next") Press(*panel.next);
    if (action == "previous") Press(*panel.previous);
    // Both flags are set on every step, so a request never carries over. "debug both" starts from
    // page 2: next clamps at 2, then previous gives 1. In the opposite order it would go to 1 and
    // back to 2, so the expected 1 fixes the order.
    panel.guide->nextGuide = action == "debug next" || action == "debug both";
    panel.guide->previousGuide = action == "debug previous" || action == "debug both";
    Step();
    EXPECT_FALSE(panel.guide->nextGuide);
    EXPECT_FALSE(panel.guide->previousGuide);
    EXPECT_EQ(panel.guide->idIndex, s.page);
    EXPECT_EQ(panel.counter->text(), s.counter);
    EXPECT_EQ(panel.details->text(), "page " + std::to_string(s.page));
    EXPECT_EQ(panel.picture->sprite().get(), panel.SpriteOf(s.page));
    EXPECT_TRUE(panel.PagesState());
  }
}

// Without pages the offer still gives way to the page layout, but leafing has nothing to write:
// the index stays 0, the marker text remains in the counter and the details stay blank.
TEST_F(UITest, GuidePanelWithoutPagesOpensEmpty) {
  GuidePanel empty;
  empty.Build(
      world(), [this](const char* n, GameObject* p) { return MakeUI(n, p); }, 0);
  Press(*empty.ads);
  Press(*empty.next);
  Press(*empty.previous);
  EXPECT_TRUE(empty.PagesState());
  EXPECT_EQ(empty.guide->idIndex, 0);
  EXPECT_EQ(empty.counter->text(), "earlier");
  EXPECT_EQ(empty.details->text(), "");
}

class GuideAdvertTest : public testing::AdsTest {};

TEST_F(GuideAdvertTest, AdvertButtonShowsTheRewardedAdvertAndOpensThePages) {
  ConfigureNetwork(1.0f);
  MakeController();
  // The controller is created and given a second to run before the panel exists, so the press
  // below meets a working ad controller, unlike the presses in the other panel tests.
  StepSeconds(1);
  GuidePanel panel;
  panel.Build(world(), [this](const char* name, GameObject* parent) {
    GameObject* go = Make(name, parent ? &parent->transform() : nullptr);
    go->AddComponent<RectTransform>();
    return go;
  });
  // No frame is stepped between the click and the checks, so both the open pages and the shown
  // advert must result from the click call itself.
  ASSERT_TRUE(world().GetSystem<UISystem>()->Click(*panel.ads));
  EXPECT_TRUE(panel.PagesState()) << "the pages don't wait for the advert";
  EXPECT_EQ(panel.details->text(), "page 0");
  ASSERT_NE(Sdk().ShownFullscreen(), nullptr);
  EXPECT_EQ(Sdk().ShownFullscreen()->format, AdFormat::Rewarded);
}

// --- tip panels ---

class TipPanelTest : public UITest {
 protected:
  // Nothing is assigned to the guide, which has to find its panel, text and markers by these child
  // names. The three positions differ so that each can be recognised: rest at (0, -300), hide at y
  // -700, start at x -900.
  void SetUp() override {
    world().Build([&](World&) {
      GameObject* tips = MakeUI("Tips");
      guide = tips->AddComponent<InGameGuide>();
      bg = MakeUI("BGPanel", tips)->GetComponent<RectTransform>();
      bg->SetAnchoredPosition({0, -300});
      text = MakeUI("TextDetails", &bg->gameObject())->AddComponent<Text>();
      GameObject* hide = MakeUI("hidePanel", tips);
      hide->GetComponent<RectTransform>()->SetAnchoredPosition({0, -700});
      GameObject* start = MakeUI("startPanel", tips);
      start->GetComponent<RectTransform>()->SetAnchoredPosition({-900, -300});

      GameObject* holder = Make("Guidance");
      manager = holder->AddComponent<GuidanceManager>();
      manager->inGameGuide = guide;
    });
    Step();
    // Shrinking the panel after set-up makes it start hidden; otherwise Showing would already hold
    // before any tip had been requested.
    bg->transform().SetLocalScale({0, 0, 0});
  }

  // Showing and Hidden leave a gap between them, so a panel in the middle of scaling counts as
  // neither.
  bool Showing() const { return bg->transform().localScale().x > 0.99f; }
  bool Hidden() const { return bg->transform().localScale().x < 0.01f; }

  InGameGuide* guide = nullptr;
  GuidanceManager* manager = nullptr;
  RectTransform* bg = nullptr;
  Text* text = nullptr;
};

TEST_F(TipPanelTest, FindsItsPartsAndSlidesInFromTheStartMarker) {
  EXPECT_EQ(guide->bgPanel.get(), &bg->gameObject());
  EXPECT_EQ(guide->detailsText.get(), &text->gameObject());
  ASSERT_TRUE(guide->hideMarker);
  ASSERT_TRUE(guide->startMarker);
  EXPECT_EQ(guide->hideMarker->name(), "hidePanel");
  EXPECT_EQ(guide->startMarker->name(), "startPanel");

  // The manager forwards the text to its guide, which adds the "Tips: " prefix. The slide then
  // takes about 0.5 s from x -900 to the rest position, so at 0.25 s it is near -450 while the
  // scale is already full.
  manager->InGameGuide("Find the key");
  EXPECT_EQ(text->text(), "Tips: Find the key");
  EXPECT_NEAR(bg->anchoredPosition().x, -900, 0.5f) << "enters at the start marker";
  StepSeconds(0.25);
  EXPECT_TRUE(Showing());
  EXPECT_NEAR(bg->anchoredPosition().x, -450, 40);
  StepSeconds(0.3);
  EXPECT_NEAR(bg->anchoredPosition().x, 0, 0.01f);
  EXPECT_NEAR(bg->anchoredPosition().y, -300, 0.01f);

  manager->InGameTopGuide("no top panel: nothing happens");
}

TEST_F(TipPanelTest, TipHidesItselfAfterDisableTimeUnlessNoHides) {
  struct Case {
    bool no_hides;
    const char* shown;
    bool hidden_after;
  };
  // The hiding case runs first and its timer is spent before the second tip appears, so it can't
  // disturb the case that must stay. NoHides also drops the prefix.
  for (const Case c : {Case{false, "Tips: Crouch", true}, Case{true, "Crouch", false}}) {
    SCOPED_TRACE(c.no_hides);
    guide->NoHides = c.no_hides;
    guide->SetText("Crouch");
    EXPECT_EQ(text->text(), c.shown);
    // The hide is due 2 s after the tip: at 1.95 s the panel is still up, and at 2.55 s the
    // closing animation has finished too.
    StepSeconds(1.95);
    EXPECT_TRUE(Showing());
    StepSeconds(0.6);
    EXPECT_EQ(Hidden(), c.hidden_after);
    if (c.hidden_after) {
      EXPECT_NEAR(bg->anchoredPosition().y, -700, 0.01f) << "rests at the hide marker";
    } else {
      StepSeconds(10);
      EXPECT_TRUE(Showing());
      EXPECT_FALSE(guide->IsInvoking());
    }
  }
}

// A new tip doesn't cancel the pending hide of the one before. The first hide is due at 2 s and
// the second at 1.5 + 2 = 3.5 s, so the second tip is visible at 1.95 s, gone by 2.55 s, and its
// own hide still runs later.
TEST_F(TipPanelTest, EarlierScheduledHideCutsALaterTipShort) {
  guide->SetText("first");
  StepSeconds(1.5);
  guide->SetText("second");
  StepSeconds(0.45);
  EXPECT_TRUE(Showing());
  StepSeconds(0.6);  // the first tip's hide ran at 2 s
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(text->text(), "Tips: second");
  EXPECT_TRUE(guide->IsInvoking("DisableInGameGuide")) << "the second tip's hide is still due";
  StepSeconds(1.5);  // past 3.5 s: the second hide has run
  EXPECT_FALSE(guide->IsInvoking("DisableInGameGuide"));
}

TEST_F(TipPanelTest, DebugRequestsShowThenHide) {
  // With NoHides set no timer closes the panel, so its disappearance at the end can only come from
  // the HidelPanel request. Each flag is cleared by the frame that serves it.
  guide->NoHides = true;
  guide->ShowPanel = true;
  Step();
  EXPECT_FALSE(guide->ShowPanel);
  StepSeconds(0.6);
  EXPECT_TRUE(Showing());
  guide->HidelPanel = true;
  Step();
  EXPECT_FALSE(guide->HidelPanel);
  StepSeconds(0.6);
  EXPECT_TRUE(Hidden());
}

}  // namespace
}  // namespace reach::game
