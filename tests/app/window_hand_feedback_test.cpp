#include "app/window_hand_feedback.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/hands_fixture.h"

namespace reach::app {
namespace {

struct Look {
  bool pinned, reaching, returning;
  HandEvent expect;
};
struct WatchCase {
  const char* name;
  std::vector<Look> looks;
};

class HandWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(HandWatchTest, NamesWhatTheHandDid) {
  HandWatch watch;
  const auto& looks = GetParam().looks;
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE("look " + std::to_string(i));
    EXPECT_EQ(watch.Next(looks[i].pinned, looks[i].reaching, looks[i].returning), looks[i].expect);
  }
}

constexpr auto N = HandEvent::None;
INSTANTIATE_TEST_SUITE_P(
    Hands, HandWatchTest,
    ::testing::Values(
        // A chapter that starts with the hand already out on its handle.
        WatchCase{"first_look_only_learns", {{true, false, false, N}, {true, false, false, N}}},
        WatchCase{"slide_out_and_back_empty",
                  {{false, false, false, N},
                   {false, true, false, N},
                   {false, false, true, HandEvent::Miss},
                   {false, false, true, N},
                   {false, false, false, N}}},
        // R lets go of the handle at once: the hold is gone when the return is seen.
        WatchCase{"pin_then_let_go_by_r",
                  {{false, true, false, N},
                   {true, false, false, HandEvent::Pin},
                   {true, false, false, N},
                   {false, false, true, HandEvent::Release},
                   {false, false, false, N},
                   {false, true, false, N},
                   {false, false, true, HandEvent::Miss}}},
        // The blue hand's release routine returns it still holding.
        WatchCase{"let_go_while_holding",
                  {{false, true, false, N},
                   {true, true, false, HandEvent::Pin},
                   {true, false, true, HandEvent::Release},
                   {false, false, false, N}}},
        // R with the hands at rest sends them out and back: not a miss.
        WatchCase{"r_at_rest", {{false, false, false, N}, {false, false, true, N}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandAccent, EachReactionFadesAndEnds) {
  const Color blue{0.2f, 0.4f, 1, 1};
  for (HandEvent e : {HandEvent::Pin, HandEvent::Miss}) {
    SCOPED_TRACE(static_cast<int>(e));
    HandAccent start, late;
    ASSERT_TRUE(ShapeAccent(e, 0, blue, start));
    ASSERT_TRUE(ShapeAccent(e, 0.3f, blue, late));
    EXPECT_LT(late.flash.a, start.flash.a);
    EXPECT_LT(late.ring.a, start.ring.a);
    HandAccent gone;
    EXPECT_FALSE(ShapeAccent(e, 1, blue, gone));
    EXPECT_FALSE(ShapeAccent(e, -0.1f, blue, gone));
  }
  HandAccent none;
  EXPECT_FALSE(ShapeAccent(HandEvent::Release, 0, blue, none));
}

using game::testing::HandsTest;
using game::testing::kSlideFrames;

const HandAccent* AccentOf(const HandFeedback& feedback, const LineRenderer* line) {
  for (const HandAccent& a : feedback.accents())
    if (a.line.get() == line) return &a;
  return nullptr;
}

// The real hands: the red one catches its handle, the blue one reaches
// nothing. Each gets its own reaction on the frame it happens, none before.
TEST_F(HandsTest, FeedbackFollowsThePinAndTheMiss) {
  Handle(red, "RightHandle", 3);
  HandFeedback feedback;
  controller->Shoot_Blue_Hand();
  controller->Shoot_Red_Hand();
  int pin_frame = -1, miss_frame = -1;
  for (int f = 0; f < 2 * kSlideFrames; ++f) {
    Frames();
    feedback.Update(world());
    const HandAccent* pin = AccentOf(feedback, red.line);
    if (pin && pin_frame < 0) {
      pin_frame = f;
      EXPECT_GT(pin->width_scale, 1) << "a pin swells the line";
      EXPECT_TRUE(Right().selecteInstance);
    }
    const HandAccent* miss = AccentOf(feedback, blue.line);
    if (miss && miss_frame < 0) {
      miss_frame = f;
      EXPECT_LT(miss->width_scale, 1) << "a miss goes slack";
      EXPECT_LT(glm::dot(miss->tip_offset, blue.tip->forward()), 0) << "kicked back";
    }
  }
  // The red tip meets its handle halfway out; the blue one turns at full reach.
  EXPECT_GT(pin_frame, 0);
  EXPECT_LT(pin_frame, kSlideFrames);
  EXPECT_GE(miss_frame, kSlideFrames - 2);
  EXPECT_LE(miss_frame, kSlideFrames + 1);
  // Long after, both have faded.
  EXPECT_TRUE(feedback.accents().empty());
}

}  // namespace
}  // namespace reach::app
