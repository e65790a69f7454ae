#pragma once
// The game's own content (content/ of the source tree) opened once per
// fixture, and "MC_maps" loaded in a fresh world at a stored chapter, for
// tests that check what the shipped level does.

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/world.h"

namespace reach::testing {

class GameLevelTest : public ::testing::Test {
 protected:
  // Loads the level with `chapter` stored (every chapter unlocked) and steps
  // `frames` frames of 1/60 s.
  void LoadLevel(int chapter, int frames = 5);
  World& world() { return *world_; }
  // The game's content folder in the source tree.
  static std::filesystem::path ContentDir();
  GameObject* Find(const char* path) { return world_->FindByPath(path); }

  std::unique_ptr<ContentLibrary> library_;
  std::unique_ptr<World> world_;
};

}  // namespace reach::testing
