// Misuse the engine refuses with a message and survives, in every build type:
// these were asserts that a release build stepped past into a null pointer.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"

namespace reach {
namespace {

struct Note : Object {};  // an asset: no world of its own

Routine WaitsASecond(bool& resumed) {
  co_await WaitForSeconds{1};
  resumed = true;
}

TEST(FailurePaths, ATweenOfAnAssetWithNoWorldAliveNeverRuns) {
  Note note;
  int calls = 0;
  CaptureLog log;
  (void)Tween::Value(note, 0, 1, 0.5f, [&](float) { ++calls; });
  EXPECT_TRUE(log.Contains("tween: started outside any world; it never runs"));
  EXPECT_EQ(calls, 0);
}

TEST(FailurePaths, ARoutineWaitingWithoutStartCoroutineStaysSuspended) {
  bool resumed = false;
  Routine routine = WaitsASecond(resumed);
  Routine::Handle handle = routine.Release();
  CaptureLog log;
  handle.resume();
  EXPECT_TRUE(log.Contains("routine: a Routine waited without StartCoroutine; it never resumes"));
  EXPECT_FALSE(handle.done());
  EXPECT_FALSE(resumed);
  handle.destroy();
}

}  // namespace
}  // namespace reach
