/*
 * Gives each test its own World, advanced only by explicit steps, and temporary folders that
 * remove themselves.
 */
#include "support/world_fixture.h"

#include <atomic>
#include <random>
#include <string>

namespace reach::testing {

WorldTest::WorldTest() : world_(std::make_unique<World>()) {}
WorldTest::~WorldTest() { world_.reset(); }

void WorldTest::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) world_->Step(dt);
}

void WorldTest::StepSeconds(double seconds, float dt) {
  // The small slack keeps a sum of steps that rounds to just under the target from costing an
  // extra frame.
  const double end = world_->time().time + seconds - 1e-9;
  while (world_->time().time < end) world_->Step(dt);
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("reach-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace reach::testing
