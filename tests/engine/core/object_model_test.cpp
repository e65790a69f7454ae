// Objects, handles, hierarchy queries and finds.

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

struct Marker : Component {
  int id = 0;
};
// Is not attached to any object, so a search for it must come back empty.
struct OtherMarker : Component {};

using ObjectModelTest = WorldTest;

TEST_F(ObjectModelTest, HandleReadsEmptyAfterDestructionAndSlotReuseDoesNotRevive) {
  GameObject* a = Make("a");
  Marker* m = a->AddComponent<Marker>();
  Ref<GameObject> ref_object(a);
  Ref<Marker> ref_component(m);
  world().Destroy(a);
  EXPECT_TRUE(ref_object) << "destroy is deferred";
  Step();
  EXPECT_FALSE(ref_object);
  EXPECT_FALSE(ref_component);
  // Gives the freed slots a chance to be taken again. A handle that went by slot alone would now
  // find one of these new objects.
  for (int i = 0; i < 10; ++i) Make("new")->AddComponent<Marker>();
  EXPECT_EQ(ref_object.get(), nullptr);
  EXPECT_EQ(ref_component.get(), nullptr);
}

// Ids are handed out in hierarchy order: root 0, a 1, a1 2, b 3. Deactivating a hides a1 with it,
// which leaves 0 and 3 for a search that skips inactive objects.
TEST_F(ObjectModelTest, GetComponentsInChildrenFollowsHierarchyOrderAndActivity) {
  GameObject* root = Make("root");
  GameObject* a = Make("a", &root->transform());
  GameObject* a1 = Make("a1", &a->transform());
  GameObject* b = Make("b", &root->transform());
  int id = 0;
  for (GameObject* g : {root, a, a1, b}) g->AddComponent<Marker>()->id = id++;
  a->SetActive(false);

  auto ids = [](const std::vector<Marker*>& ms) {
    std::vector<int> out;
    for (auto* m : ms) out.push_back(m->id);
    return out;
  };
  EXPECT_EQ(ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{0, 3}));
  EXPECT_EQ(ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{0, 1, 2, 3}));
  // The search starts at the object itself, so a1 finds its own marker (2) before its parent's
  // (1), and does so although a1 is inactive through its parent.
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->id, 2);
  EXPECT_EQ(root->GetComponentInChildren<OtherMarker>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Marker>()->id, 0);
  EXPECT_EQ(world().FindObjectsOfType<Marker>().size(), 2u);
}

TEST_F(ObjectModelTest, FindByTagPathAndChild) {
  GameObject* rig = Make("Rig");
  GameObject* player = Make("Player", &rig->transform());
  player->SetTag("Player");
  GameObject* look = Make("LookAt", &player->transform());
  EXPECT_EQ(world().FindWithTag("Player"), player);
  EXPECT_EQ(world().FindByPath("/Rig/Player/LookAt"), look);
  EXPECT_EQ(world().FindByPath("/Rig/Nobody"), nullptr);
  EXPECT_EQ(player->transform().Find("LookAt"), &look->transform());
  EXPECT_EQ(rig->transform().GetChild(0), &player->transform());
  // An index past the last child gives null.
  EXPECT_EQ(rig->transform().GetChild(1), nullptr);
  player->SetActive(false);
  EXPECT_EQ(world().FindWithTag("Player"), nullptr) << "finds skip inactive objects";
}

TEST_F(ObjectModelTest, SetParentKeepsWorldPlacement) {
  GameObject* cabin = Make("cabin");
  cabin->transform().SetPosition({0, 10, 0});
  cabin->transform().SetEulerAngles({0, 90, 0});
  GameObject* player = Make("player");
  player->transform().SetPosition({1, 2, 3});
  player->transform().SetParent(&cabin->transform());
  EXPECT_NEAR(glm::distance(player->transform().position(), Vector3(1, 2, 3)), 0, 1e-4);
  cabin->transform().SetPosition({0, 0, 0});
  // The cabin dropped from y = 10 to 0 and the player with it: 2 - 10 = -8. Leaving the parent
  // below keeps that height.
  EXPECT_NEAR(player->transform().position().y, -8, 1e-4) << "rides with its parent";
  player->transform().SetParent(nullptr);
  EXPECT_NEAR(player->transform().position().y, -8, 1e-4);
  // An object that leaves its parent is put at the end of the roots.
  EXPECT_EQ(world().roots().back(), player);
}

// The world values are cached: each kind of change, to any link of a chain,
// must reach every cached reader below it.
TEST_F(ObjectModelTest, CachedWorldValuesFollowEveryChangeUpTheChain) {
  GameObject* top = Make("top");
  GameObject* mid = Make("mid", &top->transform());
  GameObject* leaf = Make("leaf", &mid->transform());
  GameObject* other = Make("other");
  other->transform().SetPosition({0, 5, 0});
  Transform& t = top->transform();
  Transform& m = mid->transform();
  Transform& l = leaf->transform();
  l.SetLocalPosition({1, 0, 0});
  // The chain composed by hand from the local values.
  auto expected = [](const Transform& x) {
    // Serves as the reference that owes nothing to the caches: it reads local values alone. The
    // chain is collected from x up to the root and then multiplied in reverse, root first, with
    // translation, rotation and scale applied per link in that order.
    Matrix4 world(1);
    std::vector<const Transform*> chain;
    for (const Transform* p = &x; p; p = p->parent()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      world = world * glm::translate(Matrix4(1), (*it)->localPosition()) *
              glm::mat4_cast((*it)->localRotation()) * glm::scale(Matrix4(1), (*it)->localScale());
    return world;
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes build on one another, so their order matters: "other moved" reaches mid just
  // because the entry before it put mid under other.
  const std::vector<Change> changes = {
      {"top moved",
       [&] {
         t.SetPosition({3, 0, 0});
       }},
      {"top turned",
       [&] {
         t.SetEulerAngles({0, 90, 0});
       }},
      {"top scaled",
       [&] {
         t.SetLocalScale({2, 2, 2});
       }},
      {"mid local position",
       [&] {
         m.SetLocalPosition({0, 1, 0});
       }},
      {"mid rotated about itself",
       [&] {
         m.Rotate({0, 0, 30});
       }},
      {"mid rotated in the world",
       [&] {
         m.Rotate({45, 0, 0}, Transform::Space::World);
       }},
      {"mid moved under another parent", [&] { m.SetParent(&other->transform(), false); }},
      {"other moved, carrying mid",
       [&] {
         other->transform().Translate({0, -2, 1});
       }},
      {"mid back to the root", [&] { m.SetParent(nullptr, false); }},
      {"leaf turned around a point",
       [&] {
         l.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
       }},
      {"leaf moved under top, mid destroyed",
       [&] {
         // Moved out before mid is destroyed, so that the leaf no longer depends on it.
         l.SetParent(&t);
         // This entry has to stay last. The loop reads m before it applies a change, and m is gone
         // once the Step below has run.
         world().Destroy(mid);
         Step();
       }},
  };
  for (const Change& c : changes) {
    // Read first, so a stale cache would show.
    (void)l.position();
    (void)m.localToWorldMatrix();
    c.apply();
    // mid is left out because the last change destroys it; its effect is still seen through the
    // leaf, which hangs below it until then.
    for (const Transform* x : {&t, &l}) {
      const Matrix4 want = expected(*x);
      const Matrix4& got = x->localToWorldMatrix();
      for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
          EXPECT_NEAR(got[col][row], want[col][row], 1e-4)
              << c.name << " " << x->gameObject().name();
      // The matrix's fourth column is the world position. position() and worldPose() are checked
      // separately from the matrix, so one of them left stale is noticed.
      EXPECT_NEAR(glm::distance(x->position(), Vector3(want[3])), 0, 1e-4) << c.name;
      EXPECT_NEAR(glm::distance(x->worldPose().position, Vector3(want[3])), 0, 1e-4) << c.name;
    }
  }
}

TEST_F(ObjectModelTest, LayersByNameAndNumber) {
  world().layers().Define(8, "Interactable");
  GameObject* go = Make("key");
  EXPECT_TRUE(go->SetLayer("Interactable"));
  EXPECT_EQ(go->layer(), 8);
  // An unknown name is refused and leaves the layer as it was.
  EXPECT_FALSE(go->SetLayer("Nope"));
  EXPECT_EQ(go->layer(), 8);
  EXPECT_TRUE(LayerMask::Only(8).Contains(8));
  EXPECT_FALSE(LayerMask::Only(8).Contains(0));
}

TEST_F(ObjectModelTest, DestroyingAComponentKeepsItsObject) {
  GameObject* go = Make("a");
  Marker* m = go->AddComponent<Marker>();
  Ref<Marker> ref(m);
  world().Destroy(m);
  Step();
  // The component's handle empties and the object stops listing it, while the object itself stays
  // alive.
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
  EXPECT_NE(Ref<GameObject>(go).get(), nullptr);
}

TEST_F(ObjectModelTest, SurvivorsOfASceneLoadStayWhileTheRestGoes) {
  world().SetBuildList({"first", "second"});
  // Names the single object after its scene, so the checks below can tell which scene's content is
  // present.
  world().SetSceneBuilder([](World& w, const std::string& name) {
    w.CreateGameObject(name + "-object");
    return true;
  });
  // Loads at once, so the objects can be looked up without a Step. LoadScene, used further down,
  // is followed by a Step before its result is checked.
  ASSERT_TRUE(world().LoadSceneNow("first"));
  GameObject* keeper = Make("keeper");
  world().DontDestroyOnLoad(*keeper);
  Ref<GameObject> first_object(world().FindByPath("/first-object"));
  // Index 1 in the build list is "second".
  EXPECT_TRUE(world().LoadScene(1));
  Step();
  EXPECT_EQ(world().activeSceneBuildIndex(), 1);
  EXPECT_EQ(world().activeSceneName(), "second");
  EXPECT_FALSE(first_object);
  EXPECT_TRUE(Ref<GameObject>(keeper));
  EXPECT_NE(world().FindByPath("/second-object"), nullptr);
  EXPECT_FALSE(world().LoadScene("not-in-the-list"));
}

}  // namespace
}  // namespace reach

namespace reach {
namespace {

TEST_F(ObjectModelTest, ComponentAndItsObjectDestroyedInOneFrameSeeOnDestroyOnce) {
  struct Counted : Component {
    int* destroyed = nullptr;
    void OnDestroy() override { ++*destroyed; }
  };
  int destroyed = 0;
  GameObject* go = Make("a");
  Counted* c = go->AddComponent<Counted>();
  c->destroyed = &destroyed;
  c->Invoke("NoSuchMethod", 1);  // harmless: reported, nothing pending
  // Queues the component by itself and then again through its object. The count of 1 shows that
  // the two requests do not lead to two OnDestroy calls.
  world().Destroy(c);
  world().Destroy(go);
  Step();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(world().roots().size(), 0u);
}

}  // namespace
}  // namespace reach

namespace reach {
namespace {

TEST_F(ObjectModelTest, SiblingIndexReordersChildrenAndRoots) {
  GameObject* a = Make("a");
  GameObject* b = Make("b");
  GameObject* c1 = Make("c1", &a->transform());
  GameObject* c2 = Make("c2", &a->transform());
  // Roots have sibling indices among themselves: the order a, b becomes b, a, which puts a at 1.
  b->transform().SetSiblingIndex(0);
  EXPECT_EQ(world().roots().front(), b);
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  // Children shift in the same way: c2 takes the front and pushes c1 from 0 to 1.
  c2->transform().SetSiblingIndex(0);
  EXPECT_EQ(a->transform().GetChild(0), &c2->transform());
  EXPECT_EQ(c1->transform().GetSiblingIndex(), 1);
}

}  // namespace
}  // namespace reach
