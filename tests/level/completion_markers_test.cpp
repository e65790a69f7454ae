// Completion markers and their chapter groups.

#include <gtest/gtest.h>

#include "engine/core/settings_store.h"

#include "level/save_chapter.h"
#include "level/save_on_complete.h"
#include "support/world_fixture.h"

namespace reach::game {
namespace {

using reach::testing::WorldTest;

class MarkerTest : public WorldTest {
 protected:
  // The listener keeps the raw fired pointer, so the counter has to outlive every call that can
  // complete the marker. The tests use locals declared before the marker for this.
  SaveOnComplete* Marker(GameObject* parent, const std::string& id, int* fired) {
    GameObject* go = Make(id, &parent->transform());
    auto* m = go->AddComponent<SaveOnComplete>();
    m->Identifier = id;
    m->OnAlreadyCompleteEvent().AddListener([fired] { ++*fired; });
    return m;
  }
  // A result of -1 means the key was never written, which the tests need to tell apart from a
  // cleared key's 0.
  int Stored(const std::string& key) { return world().settings().GetInt(key, -1); }
};

TEST_F(MarkerTest, OperationsWriteTheirKeyAndOnlyAutoCompleteFires) {
  GameObject* root = Make("chapter");
  int fired = 0;
  SaveOnComplete* m = Marker(root, "door1", &fired);
  m->SaveAction();
  EXPECT_TRUE(m->alreadyComplete);
  EXPECT_EQ(Stored("door1"), 1);
  EXPECT_EQ(fired, 0);
  m->DeleteComplete();
  EXPECT_EQ(Stored("door1"), 0);
  EXPECT_TRUE(m->alreadyComplete) << "clearing the key doesn't reopen the step";
  // The marker already counts as complete here, yet its event still fires and the key goes from 0
  // back to 1.
  m->AutoComplete();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Stored("door1"), 1);
}

TEST_F(MarkerTest, GroupWithBothFlagsCompletesEverythingThenClearsEveryKey) {
  GameObject* root = Make("chapter");
  auto* group = root->AddComponent<SaveChapter>();
  int fired_a = 0, fired_b = 0, fired_hidden = 0;
  SaveOnComplete* a = Marker(root, "a", &fired_a);
  GameObject* nested = Make("nested", &root->transform());
  Marker(nested, "b", &fired_b);
  GameObject* hidden = Make("hidden", &root->transform());
  Marker(hidden, "h", &fired_hidden);
  // Hidden before the first Step, so the group neither completes nor clears this marker and its
  // key stays unwritten at -1.
  hidden->SetActive(false);

  a->SaveAction();  // done by the player earlier in this load
  group->AutoComplete = true;
  group->AutoDeleteComplete = true;
  Step();
  EXPECT_EQ(fired_a, 1) << "fired once, by the group";
  EXPECT_EQ(fired_b, 1);
  EXPECT_EQ(fired_hidden, 0) << "inactive markers are not part of the group";
  // Both flags are raised in one frame, and a 0 next to a fired event shows that completing ran
  // before clearing. The reverse order would leave 1.
  EXPECT_EQ(Stored("a"), 0);
  EXPECT_EQ(Stored("b"), 0);
  EXPECT_EQ(Stored("h"), -1);
  EXPECT_FALSE(group->AutoComplete);
  EXPECT_FALSE(group->AutoDeleteComplete);
  ASSERT_EQ(group->SOCs.size(), 2u);
  EXPECT_EQ(group->SOCs[0].get(), a) << "hierarchy order";
  Step();
  EXPECT_EQ(fired_a, 1) << "requests run once";
}

}  // namespace
}  // namespace reach::game
