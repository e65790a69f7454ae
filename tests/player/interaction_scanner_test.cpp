// The view scanner: what it finds along its 5-unit ray, and which of
// ShowMessage / ButtonClick / HideMessage go out as the view moves.

#include <map>

#include <gtest/gtest.h>

#include "scanner_fixture.h"

namespace reach::game::testing {
namespace {

// Lanes the camera looks down (+z): two interactables, a masked object
// without the contract, and an empty lane.
constexpr float kLaneA = 0, kLaneB = 3, kLanePlain = 6, kLaneEmpty = 9;

struct ViewCase {
  const char* name;
  std::vector<std::string> views;  // "A", "B", "plain", "-" (nothing), "A off" (A deactivated)
  std::vector<std::string> calls;
  bool showing;
  const char* target;  // name of currentTarget's object, "" for none
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ScannerStates : public ScannerTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ScannerStates, CallsFollowAcquisitionAndMiss) {
  const ViewCase& c = GetParam();
  ProbeInteractable* a = nullptr;
  BuildRig([&] {
    a = Probe("A", kLaneA, 3);
    Probe("B", kLaneB, 3);
    Box("plain", kLanePlain, 3);
  });
  const std::map<std::string, float> lane = {
      {"A", kLaneA}, {"B", kLaneB}, {"plain", kLanePlain}, {"-", kLaneEmpty}};
  for (const std::string& view : c.views) {
    if (view == "A off") {
      a->gameObject().SetActive(false);
      LookFrom(kLaneA);
    } else {
      LookFrom(lane.at(view));
    }
  }
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(scanner->isShowing, c.showing);
  Component* target = scanner->currentTarget.get();
  EXPECT_EQ(target ? target->gameObject().name() : "", c.target);
  for (UIManager* m : a->managers) EXPECT_EQ(m, ui_manager);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ScannerStates,
    ::testing::Values(
        ViewCase{"AtAwayBack",
                 {"A", "-", "A"},
                 {"show A", "click A", "hide A", "show A", "click A"},
                 true,
                 "A"},
        ViewCase{
            "RestingOnTargetCallsOnce", {"A", "A", "A", "A"}, {"show A", "click A"}, true, "A"},
        ViewCase{"SweepAToBThenAway", {"A", "B", "-"}, {"show A", "click A", "hide B"}, false, "B"},
        ViewCase{"SweepBackToAStaysSilent", {"A", "B", "A"}, {"show A", "click A"}, true, "A"},
        ViewCase{"SweepOntoPlainThenAwayLeavesBoxUp",
                 {"A", "plain", "-"},
                 {"show A", "click A"},
                 false,
                 ""},
        ViewCase{"PlainWhileIdleThenA", {"plain", "A"}, {"show A", "click A"}, true, "A"},
        ViewCase{"MissWhileIdle", {"-", "-"}, {}, false, ""},
        ViewCase{"MissKeepsTarget", {"A", "-", "-"}, {"show A", "click A", "hide A"}, false, "A"},
        ViewCase{"DeactivatedTargetStillHidden",
                 {"A", "A off"},
                 {"show A", "click A", "hide A"},
                 false,
                 "A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScannerTest, RayReachesFiveUnitsOnTheMaskedLayersOnly) {
  struct Case {
    const char* name;
    float lane;
    bool found;
  };
  // Each lane holds one arrangement; "probe" is the interactable looked for.
  ProbeInteractable* at_limit = nullptr;
  ProbeInteractable* beyond = nullptr;
  ProbeInteractable* behind_wall = nullptr;
  ProbeInteractable* unmasked = nullptr;
  BuildRig([&] {
    at_limit = Probe("at 5.0", 0, 5.0f);
    beyond = Probe("at 5.05", 3, 5.05f);
    Box("wall", 6, 1, /*layer=*/0);  // off the mask, in front of the probe
    behind_wall = Probe("behind wall", 6, 3);
    unmasked = Probe("unmasked", 9, 3, /*layer=*/0);
  });
  const std::vector<std::pair<ProbeInteractable*, Case>> cases = {
      {at_limit, {"near face exactly 5 away", 0, true}},
      {beyond, {"near face 5.05 away", 3, false}},
      {behind_wall, {"behind an unmasked wall", 6, true}},
      {unmasked, {"interactable off the mask", 9, false}},
  };
  for (const auto& [probe, c] : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    LookFrom(c.lane);
    EXPECT_EQ(!calls.empty(), c.found);
    if (c.found) {
      EXPECT_EQ(calls.front(), "show " + probe->gameObject().name());
    }
    // The cast's own debug line: 5 long from the eye, green on a hit, red on a miss.
    const auto lines = Physics::DebugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(glm::length(lines[0].to - lines[0].from), 5.0f, 1e-4f);
    EXPECT_EQ(lines[0].from, (Vector3{c.lane, 0, 0}));
    EXPECT_EQ(lines[0].color, c.found ? (Color{0, 1, 0, 1}) : (Color{1, 0, 0, 1}));
    LookFrom(100);  // a miss between arrangements resets the scanner
  }
}

TEST_F(ScannerTest, FollowsTheCameraAsItTurns) {
  BuildRig([&] { Probe("side", 3, -0.5f); });  // to the right of the eye
  LookFrom(0);
  EXPECT_TRUE(calls.empty());
  eye->transform().SetEulerAngles({0, 90, 0});  // +z turned to +x
  eye->transform().SetPosition({0, 0, 0});
  Step(1, kStep);
  EXPECT_EQ(calls, (std::vector<std::string>{"show side", "click side"}));
}

}  // namespace
}  // namespace reach::game::testing
