// The navigation meshes baked into content/navmesh/ are those the level's
// chapters need today: a chapter whose monster hunts reads its mesh and
// builds none. When this fails, a chapter's floors or walls changed: run
// scripts/bake-navmesh and commit what it writes.

#include <gtest/gtest.h>

#include "engine/navigation/navigation.h"

#include "support/game_level.h"

namespace reach::game {
namespace {

class BakedNavMeshTest : public reach::testing::GameLevelTest {
 protected:
  BakedNavMeshTest() {
    NavigationSystem::SetBakedDirectory(ContentDir() / "navmesh");
    NavigationSystem::SetCacheDirectory({});
  }
  ~BakedNavMeshTest() override { NavigationSystem::SetBakedDirectory({}); }
};

TEST_F(BakedNavMeshTest, TheChaptersWithAMonsterReadTheirMeshAndBuildNone) {
  for (int chapter : {4, 6}) {
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    NavigationSystem::ClearMemoryCache();
    LoadLevel(chapter, 0);
    const NavigationSystem::Stats& stats = world().GetSystem<NavigationSystem>()->stats();
    for (int frame = 0; frame < 600 && stats.builds + stats.disk_hits == 0; ++frame)
      world().Step(1.0f / 60);
    EXPECT_EQ(stats.disk_hits, 1) << "the monster's mesh, read from content/navmesh";
    EXPECT_EQ(stats.builds, 0) << "out of date: run scripts/bake-navmesh";
  }
}

}  // namespace
}  // namespace reach::game
