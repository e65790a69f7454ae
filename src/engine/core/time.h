#pragma once
// Frame time. Game time advances by the frame delta; headless runs use a
// fixed delta so a run is a pure function of its inputs.

#include <cstdint>

namespace reach {

struct Time {
  static constexpr float kDefaultFixedDeltaTime = 0.02f;
  // Slack for "has this time come": frame deltas are floats, and fifty 0.02 s
  // frames add up to a hair under 1 s. Far below any real frame length.
  static constexpr double kSlack = 1e-5;

  // Seconds of game time since the world started (at the start of this frame).
  static double time();
  // Duration of this frame; inside FixedUpdate and the physics step, the fixed step.
  // 0 while the game is paused.
  static float deltaTime();
  // Seconds since the world started that keep running while the game is
  // paused (wall clock in the window; headless, the sum of frame deltas).
  static double realtime();
  // Duration of this frame on that clock: what UI animates with while paused.
  static float unscaledDeltaTime();
  // World::SetPaused: game time, physics, timed calls and non-UI tweens stand still.
  static bool paused();
  static float fixedDeltaTime();
  // Frames begun so far; 1 during the first frame.
  static uint64_t frameCount();
};

struct TimeState {
  double time = 0;
  float delta_time = 0;
  double realtime = 0;
  float unscaled_delta_time = 0;
  bool paused = false;
  float fixed_delta_time = Time::kDefaultFixedDeltaTime;
  uint64_t frame_count = 0;
};

}  // namespace reach
