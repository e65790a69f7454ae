// The reusable widgets: click and toggle buttons, canvas fades, pop-up
// panels and the typed intro text.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"

#include "ui/btn_clicker.h"
#include "ui/fade_in_out.h"
#include "ui/panel.h"
#include "ui/type_text.h"
#include "ui/ui_fixture.h"

namespace reach::game {
namespace {

using testing::UITest;

// Runs the widgets frame by frame and checks when their events fire, what state they leave behind
// and which presses they ignore. The fixtures build their objects inside world().Build and attach
// listeners or counters there, and the tests then press, step and compare. Events can land on
// frame boundaries only, so measured times get a slack of 1.5 / 60 = 0.025 s. Many waits are
// picked to fall just before or just after a deadline, so changing a widget's duration means
// working these sums out again.
constexpr double kFrameSlack = 1.5 / 60;

// --- btnClicker ---

class ClickerTest : public UITest {
 protected:
  // All three events go into one list with their times, so a test can check their order and also
  // that one of them did not happen. A frame runs before returning, so the first press meets a
  // widget that is already in the world.
  btnClicker* MakeClicker(bool toggle) {
    world().Build([&](World&) {
      button = MakeButton("Btn");
      clicker = button->gameObject().AddComponent<btnClicker>();
      clicker->useToggle = toggle;
      clicker->onClick.AddListener([this] { events.push_back({"click", Now()}); });
      clicker->OnActive.AddListener([this] { events.push_back({"on", Now()}); });
      clicker->OnDeactive.AddListener([this] { events.push_back({"off", Now()}); });
    });
    Step();
    return clicker;
  }
  struct Event {
    std::string what;
    double at;
  };
  Button* button = nullptr;
  btnClicker* clicker = nullptr;
  std::vector<Event> events;
};

TEST_F(ClickerTest, ClickDuringThePulseIsIgnoredAndOnClickFollowsThePulse) {
  MakeClicker(false);
  const double first = Now();
  Press(*button);
  StepSeconds(0.1);
  Press(*button);  // mid-pulse
  // Now 0.22 s after the first press, just past the 0.2 s pulse, so the button is idle for the
  // next press.
  StepSeconds(0.12);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].what, "click");
  EXPECT_NEAR(events[0].at - first, 0.2, kFrameSlack);
  EXPECT_FLOAT_EQ(button->transform().localScale().x, 1);

  Press(*button);  // idle again: counted
  StepSeconds(0.25);
  // Two events at about 0.47 s also show that the press in mid-pulse was dropped and not merely
  // delayed: its own pulse would have ended at 0.3 s and made a third.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].what, "click");
}

TEST_F(ClickerTest, ToggleAlternatesOnAndOffAfterTenthOfASecondIgnoringPressesMeanwhile) {
  MakeClicker(true);
  struct Expected {
    const char* what;
    float scale;  // stays there after the animation
  };
  const Expected expected[] = {{"on", 1.2f}, {"off", 1}, {"on", 1.2f}, {"off", 1}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const double pressed_at = Now();
    Press(*button);
    Step(2);
    Press(*button);  // during the animation: not counted
    // The ignored press came two frames in, at about 0.03 s. Had it counted, its event would be
    // due by about 0.13 s, inside this wait of about 0.18 s in all, and the count below would be
    // one too high.
    StepSeconds(0.15);
    ASSERT_EQ(events.size(), i + 1);
    EXPECT_EQ(events[i].what, expected[i].what);
    EXPECT_NEAR(events[i].at - pressed_at, 0.1, kFrameSlack);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, expected[i].scale);
  }
  EXPECT_TRUE(
      std::none_of(events.begin(), events.end(), [](const Event& e) { return e.what == "click"; }));
}

// --- FadeInOut ---

class FadeTest : public UITest {
 protected:
  // The listeners are attached inside the build, so a start raised when the fader is first enabled
  // is counted too; the StartOnEnble test relies on that.
  void MakeFade(bool fade_in, bool fade_out, bool start_on_enable = false) {
    world().Build([&](World&) {
      GameObject* panel = MakeUI("Panel");
      group = panel->AddComponent<CanvasGroup>();
      button = MakeButton("Trigger");
      fade = MakeUI("Fader")->AddComponent<FadeInOut>();
      fade->FadeIn = fade_in;
      fade->FadeOut = fade_out;
      fade->StartOnEnble = start_on_enable;
      fade->btn = button;
      fade->obj = group;
      fade->onStart.AddListener([this] { ++started; });
      fade->onComplete.AddListener([this] { ++completed; });
    });
    Step();
  }
  bool Live() const { return group->blocksRaycasts() && group->interactable(); }

  CanvasGroup* group = nullptr;
  Button* button = nullptr;
  FadeInOut* fade = nullptr;
  int started = 0;
  int completed = 0;
};

TEST_F(FadeTest, WithBothFlagsAPressRunsTheShowOnly) {
  MakeFade(true, true);
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_FALSE(group->interactable());

  Press(*button);
  EXPECT_TRUE(fade->busy());
  StepSeconds(0.21);  // pulse over, the show starts (no ad controller: skipped)
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(Live());
  // The fade takes 0.5 s from the end of the 0.2 s pulse. At 0.46 s it has run for 0.26 s, so
  // alpha is near 0.5, and the next wait, to 0.76 s, passes its end at 0.7 s.
  StepSeconds(0.25);
  EXPECT_NEAR(group->alpha(), 0.5f, 0.05f);
  StepSeconds(0.3);
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(fade->busy());
  StepSeconds(1);
  EXPECT_EQ(group->alpha(), 1) << "no hide followed";
  EXPECT_EQ(started, 1);
}

TEST_F(FadeTest, DirectShowIsUnguardedButItsCompletionEndsAPressedFadesBusyState) {
  MakeFade(false, true);
  fade->Fade_Out_Method();
  EXPECT_FALSE(fade->busy());
  StepSeconds(0.6);
  EXPECT_EQ(completed, 1);

  // Times from this press: its pulse ends at 0.2 s and its fade at 0.7 s. The direct fade runs
  // from 0.05 to 0.55 s and clears the busy state on completion, so the check at 0.6 s finds the
  // widget free with one fade still running.
  Press(*button);  // busy until a fade completes
  StepSeconds(0.05);
  fade->Fade_Out_Method();  // direct: completes at about 0.55 s
  StepSeconds(0.1);
  Press(*button);  // still busy: ignored
  StepSeconds(0.45);
  EXPECT_EQ(completed, 2) << "the direct fade completed";
  EXPECT_FALSE(fade->busy()) << "the pressed fade is still running, yet the widget is free";
  Press(*button);
  EXPECT_TRUE(fade->busy());
  StepSeconds(1);
  // The fade of the first press ends at 0.7 s and that of the last press, made at 0.6 s, at 1.3 s,
  // which brings the count from 2 to 4. The press at 0.15 s would have added a fifth had it been
  // accepted.
  EXPECT_EQ(completed, 4) << "the first pressed fade, then the second";
  EXPECT_FALSE(fade->busy());
}

TEST_F(FadeTest, HideLetsInputThroughOnlyWhenItCompletes) {
  MakeFade(true, false);
  group->SetAlpha(1);
  // Switched off by hand, so the check during the fade proves that the hide itself turns blocking
  // back on.
  group->SetBlocksRaycasts(false);
  Press(*button);
  StepSeconds(0.21);
  EXPECT_TRUE(Live()) << "it blocks input while it fades away";
  EXPECT_EQ(started, 1);
  StepSeconds(0.55);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_FALSE(group->interactable());
}

TEST_F(FadeTest, StartOnEnbleRaisesOnEnableAndAtShowsButNotAtHides) {
  MakeFade(false, false, true);
  EXPECT_EQ(started, 1) << "enabled when built";
  fade->gameObject().SetActive(false);
  fade->gameObject().SetActive(true);
  EXPECT_EQ(started, 2);
  fade->Fade_Out_Method();
  StepSeconds(0.6);
  EXPECT_EQ(started, 3);
  // Fade_Out_Method shows the group and Fade_In_Method hides it. This direct hide adds no start,
  // although the pressed hide in the test before this one counted one.
  fade->Fade_In_Method();
  StepSeconds(0.6);
  EXPECT_EQ(started, 3);
  EXPECT_EQ(completed, 2);
}

// --- Panel ---

class PanelTest : public UITest {
 protected:
  // The popup is left inactive and at scale 0, so Fade_Out has to activate it as well as grow it.
  void SetUp() override {
    world().Build([&](World&) { panel = MakeUI("Popup")->AddComponent<Panel>(); });
    panel->transform().SetLocalScale({0, 0, 0});
    panel->gameObject().SetActive(false);
    Step();
  }
  // Down and up are queued for separate frames, so a tap takes two frames.
  void Tap() {
    PointerDown();
    Step();
    PointerUp();
    Step();
  }
  bool Open() const { return panel->gameObject().activeSelf(); }
  Panel* panel = nullptr;
};

TEST_F(PanelTest, TapsCloseItOnlyFromTwoSecondsAfterTheFirstShowThenAlwaysAtOnce) {
  panel->Fade_Out();
  StepSeconds(0.15);
  EXPECT_TRUE(Open());
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1);
  StepSeconds(1.5);
  Tap();
  StepSeconds(0.2);
  EXPECT_TRUE(Open()) << "a tap before InvokeClick does nothing";
  // About 2.4 s after the show. The 2.1 s limit is the 0.1 s show animation plus the two seconds.
  StepSeconds(0.5);  // past 2.1 s
  EXPECT_TRUE(panel->clickEnabledNow());
  Tap();
  StepSeconds(0.12);
  EXPECT_FALSE(Open());
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0);

  panel->Fade_Out();
  StepSeconds(0.15);
  ASSERT_TRUE(Open());
  // Only about 0.15 s after the second show, so nothing but the flag kept from the first show can
  // let this tap close the panel.
  Tap();
  StepSeconds(0.12);
  EXPECT_FALSE(Open()) << "clickEnabled stays on";
}

TEST_F(PanelTest, NoClickingKeepsItOpen) {
  panel->noClicking = true;
  panel->Fade_Out();
  // Past 2.1 s, when a tap would otherwise close it, so noClicking is what keeps it open.
  StepSeconds(2.5);
  Tap();
  StepSeconds(0.2);
  EXPECT_TRUE(Open());
}

TEST_F(PanelTest, ShowFindingAnyTimedCallPendingSchedulesNoInvokeClick) {
  // An earlier InvokeClick: the second show adds none, so only one is due.
  panel->Fade_Out();
  StepSeconds(1);
  panel->Fade_Out();
  StepSeconds(1.15);  // past 2.1 s: the first one ran
  EXPECT_TRUE(panel->clickEnabledNow());
  EXPECT_FALSE(panel->IsInvoking("InvokeClick")) << "none left for 3.1 s";
}

TEST_F(PanelTest, PendingCallOfAnotherMethodAlsoBlocksInvokeClick) {
  panel->Invoke("Fade_In", 5);
  panel->Fade_Out();
  // Long enough for InvokeClick to have run at 2.1 s, yet before the pending Fade_In is due at 5
  // s, so that call stays pending for the whole test.
  StepSeconds(3);
  EXPECT_FALSE(panel->clickEnabledNow());
  EXPECT_FALSE(panel->IsInvoking("InvokeClick"));
}

// --- TypeText ---

class TypeTextTest : public UITest {
 protected:
  // Unlike the other fixtures this one steps no frame, so tests see the typing from its first
  // frame. The label starts with a mark of its own to show that text is appended to it and does
  // not replace it.
  void MakeTyper(const std::string& text) {
    world().Build([&](World&) {
      intro = MakeUI("Intro");
      label = MakeUI("Label", intro)->AddComponent<Text>();
      label->SetText(">");
      typer = MakeUI("Typer")->AddComponent<TypeText>();
      typer->text = text;
      typer->Parent = intro;
      typer->txtComponent = label;
    });
  }
  // Steps one frame, noting the time when the label grew.
  void StepNoting() {
    const size_t before = label->text().size();
    Step();
    if (label->text().size() != before) typed_at.push_back(Now());
  }
  GameObject* intro = nullptr;
  Text* label = nullptr;
  TypeText* typer = nullptr;
  std::vector<double> typed_at;
};

TEST_F(TypeTextTest, PressShortensTheWaitsStartedAfterItAndReleaseRestoresThem) {
  MakeTyper("abcdefghij");
  while (typed_at.size() < 3) StepNoting();
  PointerDown();  // while the third character's wait runs
  while (typed_at.size() < 7) StepNoting();
  PointerUp();
  while (typed_at.size() < 10) StepNoting();
  EXPECT_EQ(label->text(), ">abcdefghij");

  // The gaps show that a wait keeps the length it started with. The press falls in the third wait,
  // which stays 0.1, and the next four are 0.03. The release falls in the seventh, which stays
  // 0.03, and the last two are 0.1 again.
  const double expected_gaps[] = {0.1, 0.1, 0.1, 0.03, 0.03, 0.03, 0.03, 0.1, 0.1};
  for (size_t i = 0; i + 1 < typed_at.size(); ++i)
    EXPECT_NEAR(typed_at[i + 1] - typed_at[i], expected_gaps[i], kFrameSlack) << "gap " << i;
  // The tenth character has just appeared and the typing is not complete yet: completion comes
  // later than the last character.
  EXPECT_FALSE(typer->typingComplete);
  EXPECT_FALSE(log_.Contains("Typing is Complete"));
}

TEST_F(TypeTextTest, TapBeforeCompletionDoesNotCloseButOneAfterDoes) {
  MakeTyper("ab");
  Step(3);
  PointerDown();
  Step();
  PointerUp();
  StepSeconds(0.6);
  EXPECT_TRUE(typer->typingComplete);
  EXPECT_FLOAT_EQ(intro->transform().localScale().x, 1) << "the early tap didn't close it";
  EXPECT_EQ(log_.Count("Typing is Complete"), 1);

  PointerDown();
  Step();
  PointerUp();
  // Closing shrinks the intro over 0.5 s, so its scale is about half here and 0 after the next
  // wait.
  StepSeconds(0.25);
  EXPECT_NEAR(intro->transform().localScale().x, 0.5f, 0.05f);
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(intro->transform().localScale().x, 0);
}

TEST_F(TypeTextTest, EmptyTextCompletesTwoFrameEndsAfterStart) {
  MakeTyper("");
  Step();
  EXPECT_FALSE(typer->typingComplete);
  EXPECT_FALSE(log_.Contains("Typing is Complete"));
  Step();
  EXPECT_TRUE(typer->typingComplete);
  EXPECT_EQ(log_.GameTexts(), std::vector<std::string>{"Typing is Complete"});
  EXPECT_EQ(label->text(), ">");
}

}  // namespace
}  // namespace reach::game
