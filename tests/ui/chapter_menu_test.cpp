// The chapter menu (unlocking, picking, the stored chapter, the debug hook)
// and the event chapter widgets beside it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/settings_store.h"
#include "engine/render/render_components.h"

#include "ui/chpt_selector.h"
#include "ui/event_btn.h"
#include "ui/event_name.h"
#include "ui/event_object_disabler.h"
#include "ui/event_selector.h"
#include "ui/ui_fixture.h"

namespace reach::game {
namespace {

using testing::UITest;

// Builds a four-chapter menu in code, presses its buttons and checks what reaches the settings
// store and the scene objects. BuildMenu writes the progress first, wires chptSelector inside one
// Build call and steps a frame; after that each test presses a button and advances time, because a
// pick takes effect when the press animation ends. Chapters are stored zero-based, although their
// labels count from 1. The later tests use UITest directly for the event widgets, which write the
// same "chapter" key or switch cameras and objects. Expected values are read back through the raw
// pointers that Build fills in.
class ChapterMenuTest : public UITest {
 protected:
  // The main menu as a scene lays it out: chapter 1 selected and previewed,
  // every chapter locked. Start has run when this returns.
  void BuildMenu(std::optional<int> progress) {
    // The progress has to be in the store before the menu starts, since the locks are set from it
    // at start-up. With nullopt the key stays absent, which is the fresh-install case.
    if (progress) world().settings().SetInt("TotalPassChapter", *progress);
    world().Build([&](World&) {
      GameObject* menu = MakeUI("Menu");
      selector = menu->AddComponent<chptSelector>();
      for (int i = 0; i < 4; ++i) {
        // The selector gets only the item itself, so it has to reach the label, the lock and the
        // selection image through the item's children. Their names must stay as they are here.
        buttons[i] = MakeButton("Chapter" + std::to_string(i + 1), menu);
        GameObject* item = &buttons[i]->gameObject();
        MakeUI("txtChapterNo", item)->AddComponent<Text>()->SetText("CH " + std::to_string(i + 1));
        locks[i] = MakeUI("lock", item);
        locks[i]->AddComponent<Image>();
        GameObject* select = MakeUI("SelectImage", item);
        selects[i] = select->AddComponent<Image>();
        selects[i]->SetType(ImageType::Filled);
        select->SetActive(i == 0);
        selector->Chpts.emplace_back(item);

        cameras[i] = Make("PreviewCamera" + std::to_string(i + 1));
        // Each camera renders into its own texture, and after a pick the preview must show the
        // texture of the picked camera. The distinct addresses let a test tell which chapter is on
        // display.
        cameras[i]->AddComponent<Camera>()->SetTargetTexture(&textures[i]);
        cameras[i]->SetActive(i == 0);
        selector->TextureRendererCameras.emplace_back(cameras[i]);
      }
      GameObject* preview = MakeUI("Preview", menu);
      raw = preview->AddComponent<RawImage>();
      raw->SetTexture(&textures[0]);
      // The overlay is never handed to the selector; it is found as a child of the preview image.
      // It starts off because chapter 1 is open.
      overlay = MakeUI("LockOverlay", preview);
      overlay->AddComponent<Image>();
      overlay->SetActive(false);
      selector->rImage = raw;
      name = MakeUI("ChapterName", menu)->AddComponent<Text>();
      name->SetText("Abandoned Market");
      selector->txtChapterName = name;
    });
    Step();
  }

  // An active lock sign means a locked chapter, so the flag is inverted.
  std::array<bool, 4> Unlocked() const {
    std::array<bool, 4> out{};
    for (int i = 0; i < 4; ++i) out[i] = !locks[i]->activeSelf();
    return out;
  }
  std::array<bool, 4> CamerasOn() const {
    std::array<bool, 4> out{};
    for (int i = 0; i < 4; ++i) out[i] = cameras[i]->activeSelf();
    return out;
  }
  SettingsStore& Settings() { return world().settings(); }

  std::array<RenderTexture, 4> textures;
  chptSelector* selector = nullptr;
  std::array<Button*, 4> buttons{};
  std::array<GameObject*, 4> locks{};
  std::array<Image*, 4> selects{};
  std::array<GameObject*, 4> cameras{};
  RawImage* raw = nullptr;
  GameObject* overlay = nullptr;
  Text* name = nullptr;
};

// One row of the unlock table; the label becomes the test's name suffix, so it must be unique and
// alphanumeric.
struct UnlockCase {
  const char* label;
  std::optional<int> progress;
  std::array<bool, 4> unlocked;
};

class ChapterUnlockTest : public ChapterMenuTest,
                          public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ChapterUnlockTest, LocksFallUpToTheStoredProgress) {
  BuildMenu(GetParam().progress);
  EXPECT_EQ(Unlocked(), GetParam().unlocked);
}

// Item i is open when i <= progress, with an absent key counting as 0. Progress 2 therefore opens
// items 0, 1 and 2, progress 6 runs past the last item and opens all four, and -1 leaves even item
// 0 locked.
INSTANTIATE_TEST_SUITE_P(
    Progress, ChapterUnlockTest,
    ::testing::Values(UnlockCase{"FreshInstall", std::nullopt, {true, false, false, false}},
                      UnlockCase{"Two", 2, {true, true, true, false}},
                      UnlockCase{"SixOpensAllFour", 6, {true, true, true, true}},
                      UnlockCase{"NegativeOpensNothing", -1, {false, false, false, false}}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return info.param.label; });

// The press animation lasts about 0.2 s and peaks at scale 1.2 halfway. The checks fall at 0.1 s,
// 0.15 s and 0.21 s: grown, still nothing stored, then stored with the scale back at 1.
TEST_F(ChapterMenuTest, ChapterIsStoredWhenThePressAnimationEndsNotAtThePress) {
  BuildMenu(std::nullopt);
  Press(*buttons[0]);
  EXPECT_FALSE(Settings().HasKey("chapter"));
  StepSeconds(0.1);
  EXPECT_NEAR(buttons[0]->transform().localScale().x, 1.2f, 0.02f) << "grown at half time";
  StepSeconds(0.05);
  EXPECT_FALSE(Settings().HasKey("chapter"));
  StepSeconds(0.06);
  ASSERT_TRUE(Settings().HasKey("chapter"));
  EXPECT_EQ(Settings().GetInt("chapter", -1), 0);
  EXPECT_FLOAT_EQ(buttons[0]->transform().localScale().x, 1);
}

TEST_F(ChapterMenuTest, PickingShowsPreviewNameAndLockAndStoresOnlyUnlockedChapters) {
  BuildMenu(1);
  struct Pick {
    int item;
    bool locked;
    const char* name;
    int stored;
  };
  // Progress 1 opens items 0 and 1. The order matters: the first pick stores 1, so the 0 expected
  // after the locked item 3 shows that a locked pick writes chapter 0 rather than leaving the
  // earlier choice in place.
  const Pick picks[] = {{1, false, "Misty Mystery", 1},
                        {3, true, "Midnight Thriller", 0},
                        {2, true, "Market Adventure", 0},
                        {0, false, "Abandoned Market", 0}};
  // Item 0 counts as the previous pick because BuildMenu starts with its selection image on.
  int previous = 0;
  for (const Pick& pick : picks) {
    SCOPED_TRACE(pick.name);
    Press(*buttons[pick.item]);
    StepSeconds(0.21);
    std::array<bool, 4> expected_cameras{};
    expected_cameras[pick.item] = true;
    EXPECT_EQ(CamerasOn(), expected_cameras);
    EXPECT_EQ(raw->texture().get(), &textures[pick.item]);
    EXPECT_EQ(overlay->activeSelf(), pick.locked);
    EXPECT_EQ(name->text(), pick.name);
    EXPECT_EQ(selector->isLocked, pick.locked);
    EXPECT_EQ(selector->selectedChpt, pick.stored);
    EXPECT_EQ(Settings().GetInt("chapter", -1), pick.stored);
    EXPECT_EQ(selector->chpterNumber, "CH " + std::to_string(pick.item + 1));
    // The locked chapter keeps its lock sign; only the picked selection image shows.
    EXPECT_EQ(locks[pick.item]->activeSelf(), pick.locked);
    // Picking the same item twice running must leave its image on, so the check on the previous
    // image is skipped then.
    if (previous != pick.item) {
      EXPECT_FALSE(selects[previous]->gameObject().activeSelf());
    }
    EXPECT_TRUE(selects[pick.item]->gameObject().activeSelf());
    EXPECT_EQ(selector->activeSelectImage.get(), selects[pick.item]);
    EXPECT_EQ(selector->SelectedImage.get(), selects[pick.item]);

    // The selection image fills from empty over roughly 0.8 s, starting when the press animation
    // ends: nearly 0 now, about half after 0.4 s more, and exactly 1 after another 0.4 s.
    EXPECT_LT(selects[pick.item]->fillAmount(), 0.1f);
    StepSeconds(0.4);
    EXPECT_NEAR(selects[pick.item]->fillAmount(), 0.5f, 0.05f);
    StepSeconds(0.4);
    EXPECT_FLOAT_EQ(selects[pick.item]->fillAmount(), 1);
    previous = pick.item;
  }
}

TEST_F(ChapterMenuTest, NumberOutsideTheFourChaptersSwitchesEveryPreviewOff) {
  BuildMenu(6);
  // The chapter comes from the first number in the label, not from the button's position. "Chapter
  // 9 of 4" on the third button gives 9 - 1 = 8, which has no camera, name or texture, yet is
  // still stored.
  buttons[2]
      ->transform()
      .Find("txtChapterNo")
      ->gameObject()
      .GetComponent<Text>()
      ->SetText("Chapter 9 of 4");
  Press(*buttons[2]);
  StepSeconds(0.21);
  EXPECT_EQ(CamerasOn(), (std::array<bool, 4>{}));
  EXPECT_EQ(raw->texture().get(), &textures[0]) << "preview stays as it was";
  EXPECT_EQ(name->text(), "Abandoned Market");
  EXPECT_EQ(Settings().GetInt("chapter", -1), 8);

  // A label without a number names no chapter: nothing changes but the selection image.
  Settings().SetInt("chapter", 2);
  buttons[1]->transform().Find("txtChapterNo")->gameObject().GetComponent<Text>()->SetText("?");
  Press(*buttons[1]);
  StepSeconds(0.21);
  // The 2 differs from both this button's index 1 and the 8 stored earlier, so finding it
  // unchanged shows that no chapter was written.
  EXPECT_EQ(Settings().GetInt("chapter", -1), 2);
  EXPECT_TRUE(selects[1]->gameObject().activeSelf());
}

TEST_F(ChapterMenuTest, DebugHookStoresProgressAndOnlyEverRemovesLocks) {
  BuildMenu(std::nullopt);
  selector->degubcurrent_chpter = 3;
  // The flag is a one-shot request: the next frame stores the number as progress, refreshes the
  // locks and clears the flag.
  selector->debugchpter = true;
  Step();
  EXPECT_FALSE(selector->debugchpter);
  EXPECT_EQ(Settings().GetInt("TotalPassChapter", -1), 3);
  EXPECT_EQ(Unlocked(), (std::array<bool, 4>{true, true, true, true}));

  // Lowering the progress to 0 would lock items 1 to 3 in a fresh menu. Here the signs are already
  // gone and stay gone, since the refresh only switches them off.
  selector->degubcurrent_chpter = 0;
  selector->debugchpter = true;
  Step();
  EXPECT_EQ(Settings().GetInt("TotalPassChapter", -1), 0);
  EXPECT_EQ(Unlocked(), (std::array<bool, 4>{true, true, true, true}));

  // Set-up points the selection back at chapter 1, and the menu still picks.
  EXPECT_EQ(selector->activeSelectImage.get(), selects[0]);
  // Item 3 lies beyond the stored progress of 0 but has no lock sign any more, so the pick stores
  // 3 instead of falling back to 0.
  Press(*buttons[3]);
  StepSeconds(0.21);
  EXPECT_EQ(Settings().GetInt("chapter", -1), 3);
  EXPECT_EQ(name->text(), "Midnight Thriller");
}

TEST_F(ChapterMenuTest, MissingChapterItemsAndImagesAreSkipped) {
  BuildMenu(6);
  // With its selection image destroyed, item 1 can still be picked and stored; only the image
  // handle ends up empty.
  world().Destroy(&selects[1]->gameObject());
  Press(*buttons[1]);
  StepSeconds(0.21);
  EXPECT_EQ(Settings().GetInt("chapter", -1), 1);
  EXPECT_FALSE(selector->activeSelectImage);
  selector->SetSelectFill(0.5f);  // no image: nothing to fill

  // The list now holds a null entry and item 1, whose image is destroyed. Set-up run again through
  // the debug flag must pass over both and finish without a selected image.
  selector->Chpts[0] = nullptr;
  selector->Chpts.resize(2);
  Settings().SetInt("TotalPassChapter", 6);
  selector->debugchpter = true;
  selector->degubcurrent_chpter = 6;
  Step();
  EXPECT_FALSE(selector->SelectedImage);
}

// --- event chapters ---

struct SaveCase {
  int event_id;
  std::optional<int> progress;
  int stored;
};

TEST_F(UITest, SaveEventLIDStoresTheEventCappedAtTheProgressAfterThePress) {
  // The stored value is the smaller of event and progress: min(5, 3) = 3, min(5, 6) = 5, and an
  // absent progress counts as 0.
  const SaveCase cases[] = {{5, 3, 3}, {5, 6, 5}, {5, std::nullopt, 0}};
  // The method is looked up by name through the registry, so that the call can be wired as a
  // persistent one. Finding onClick on EventBtn shows that inherited fields are visible too.
  const TypeInfo* type = Registry::Instance().Find("EventBtn");
  ASSERT_NE(type, nullptr);
  const MethodInfo* save = type->FindMethod("SaveEventLID");
  ASSERT_NE(save, nullptr);
  ASSERT_NE(type->FindField("onClick"), nullptr) << "inherits btnClicker's fields";
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.event_id);
    // Each case needs an empty store. A leftover "chapter" would fail the HasKey check below, and
    // the second case's progress of 6 would turn the third result from 0 into 5.
    world().settings().DeleteAll();
    if (c.progress) world().settings().SetInt("TotalPassChapter", *c.progress);
    EventBtn* event = nullptr;
    Button* button = nullptr;
    world().Build([&](World&) {
      button = MakeButton("Event");
      event = button->gameObject().AddComponent<EventBtn>();
      // As a scene wires it: the click list calls it with the event chapter.
      event->onClick.AddPersistentCall({event, save, MethodArg::Int(c.event_id)});
    });
    Step();
    Press(*button);
    EXPECT_FALSE(world().settings().HasKey("chapter"));
    StepSeconds(0.21);
    EXPECT_EQ(world().settings().GetInt("chapter", -1), c.stored);
  }
}

TEST_F(UITest, EventSelectorShowsEachPreviewAndSwitchesCamerasAfterThePress) {
  std::array<RenderTexture, 3> textures;
  std::array<GameObject*, 3> cameras{};
  std::array<Button*, 3> buttons{};
  std::array<RawImage*, 3> previews{};
  world().Build([&](World&) {
    auto* selector = MakeUI("Events")->AddComponent<EventSelector>();
    for (int i = 0; i < 3; ++i) {
      cameras[i] = Make("EventCamera" + std::to_string(i));
      cameras[i]->AddComponent<Camera>()->SetTargetTexture(&textures[i]);
      buttons[i] = MakeButton("Event" + std::to_string(i));
      // The selector is given the event button and the camera, not this image or the texture, so
      // it has to find the preview below the button and take the texture from the camera.
      previews[i] = MakeUI("Preview", &buttons[i]->gameObject())->AddComponent<RawImage>();
      auto* event = buttons[i]->gameObject().AddComponent<EventBtn>();
      (i == 0 ? selector->Event0 : i == 1 ? selector->Event1 : selector->Event2) = event;
      (i == 0 ? selector->Camera0 : i == 1 ? selector->Camera1 : selector->Camera2) = cameras[i];
    }
  });
  Step();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(previews[i]->texture().get(), &textures[i]);

  // All three cameras start on, so the first press must switch two off. Ending with 0 makes camera
  // 0 come back after being off.
  for (int pressed : {1, 2, 0}) {
    SCOPED_TRACE(pressed);
    const std::array<bool, 3> before = {cameras[0]->activeSelf(), cameras[1]->activeSelf(),
                                        cameras[2]->activeSelf()};
    Press(*buttons[pressed]);
    StepSeconds(0.15);
    EXPECT_EQ(before[0], cameras[0]->activeSelf()) << "not before the press animation ends";
    StepSeconds(0.06);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cameras[i]->activeSelf(), i == pressed) << i;
  }
}

TEST_F(UITest, EventNameWritesItsOwnTextAndNeedsOne) {
  GameObject* label = MakeUI("Name");
  auto* text = label->AddComponent<Text>();
  label->AddComponent<EventName>()->SetEventName("Haunted Mall");
  EXPECT_EQ(text->text(), "Haunted Mall");
  MakeUI("Bare")->AddComponent<EventName>()->SetEventName("ignored");  // no text: nothing
}

TEST_F(UITest, EventObjectDisablerSwitchesItsObjectsOffOnEveryEnable) {
  GameObject* root = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  EventObjectDisabler* disabler = nullptr;
  int raised = 0;
  // No Step follows this Build: components are enabled after the callback returns, when the list
  // and the listener are already in place. That first enable accounts for the one raise, and the
  // null entry in the list is skipped.
  world().Build([&](World&) {
    a = Make("A");
    b = Make("B");
    root = Make("Chapter6");
    disabler = root->AddComponent<EventObjectDisabler>();
    disabler->objs = {a, nullptr, b};
    disabler->OnDisables.AddListener([&] { ++raised; });
  });
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(raised, 1);

  // The round number equals the raises expected by its end, and Build has already caused one.
  // EnableObjects switches the objects on without raising; despite its name, OnDisables fires when
  // the root is enabled, not when it is disabled.
  for (int round = 2; round <= 3; ++round) {
    disabler->EnableObjects();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    root->SetActive(false);
    EXPECT_EQ(raised, round - 1) << "disabling does nothing";
    EXPECT_TRUE(a->activeSelf());
    root->SetActive(true);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(raised, round);
  }
}

}  // namespace
}  // namespace reach::game
