/*
 * Sets up the shipped level for a test. The first LoadLevel opens the library and later calls
 * reuse it, while each call makes a new world and stores its settings before the scene loads.
 */
#include "support/game_level.h"

#include <vector>

#include "engine/core/settings_store.h"

namespace reach::testing {

std::filesystem::path GameLevelTest::ContentDir() {
  // Climbs from this source file through support and tests to the source root, so moving the file
  // changes the result.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

void GameLevelTest::LoadLevel(int chapter, int frames) {
  if (!library_) {
    std::vector<ContentError> errors;
    library_ = ContentLibrary::Open(ContentDir(), errors);
    ASSERT_TRUE(library_ && errors.empty()) << (errors.empty() ? "" : errors[0].ToString());
  }
  world_ = std::make_unique<World>();
  world_->SetSettings(SettingsStore::OpenInMemory());
  world_->settings().SetInt("chapter", chapter);
  world_->settings().SetInt("TotalPassChapter", 6);
  library_->AttachTo(*world_);
  world_->SetDeploySettings([this](std::string_view key) { return library_->Deploy(key); });
  ASSERT_TRUE(world_->LoadSceneNow("MC_maps"));
  for (int i = 0; i < frames; ++i) world_->Step(1.0f / 60);
}

}  // namespace reach::testing
