#pragma once
// Headless world fixture: a fresh World per test, the log captured, frames
// stepped with a fixed delta.

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace reach::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class WorldTest : public ::testing::Test {
 protected:
  WorldTest();
  ~WorldTest() override;

  World& world() { return *world_; }
  // Steps `frames` frames of `dt` seconds.
  void Step(int frames = 1, float dt = kFrame);
  // Steps whole frames until at least `seconds` of game time have passed.
  void StepSeconds(double seconds, float dt = kFrame);
  GameObject* Make(std::string name, Transform* parent = nullptr) {
    return world_->CreateGameObject(std::move(name), parent);
  }

  CaptureLog log_;
  std::unique_ptr<World> world_;
};

// A directory removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace reach::testing
