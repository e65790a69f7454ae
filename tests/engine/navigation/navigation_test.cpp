// Navigation: agents walking around obstacles, stopping, being disabled,
// re-routed and warped; the mesh's inputs and its cache.

#include "engine/navigation/navigation.h"

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/content_test_types.h"
#include "support/physics_fixture.h"

namespace reach::testing {
namespace {

// The mesh caches and their directories are static, so they outlive a test's world. The
// constructor empties the memory cache so that build and hit counts start from a known state, and
// the destructor unsets both directories so that a later test does not use a temporary folder that
// is already gone.
class NavigationTest : public PhysicsTest {
 protected:
  NavigationTest() { NavigationSystem::ClearMemoryCache(); }
  ~NavigationTest() override {
    NavigationSystem::SetCacheDirectory({});
    NavigationSystem::SetBakedDirectory({});
  }

  NavigationSystem& nav() { return *world().GetSystem<NavigationSystem>(); }

  NavMeshAgent* Agent(const Vector3& feet, const std::string& name = "agent") {
    return MakeAt(name, feet)->AddComponent<NavMeshAgent>();
  }

  // Frames until the agent's path ends (or `seconds` pass); `each` sees every frame.
  void WalkOut(
      NavMeshAgent* agent, double seconds, const std::function<void()>& each = [] {}) {
    // Counts 60 frames to the second, so 15 seconds allow at most 900 steps. It returns quietly on
    // a timeout too, so a caller that needs an arrival must check hasPath or the position
    // afterwards.
    for (int i = 0; i < seconds * 60 && agent->hasPath(); ++i) {
      Step();
      each();
    }
  }

  // Overwrites a few bytes in the middle of each mesh file.
  static void DamageFilesIn(const std::filesystem::path& dir) {
    // Opening with both in and out keeps the rest of the file; out alone would truncate it. Bytes
    // 200 to 207 are replaced and the length stays the same for a file that reaches that far, so
    // the damage has to be noticed from the content.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(200);
      file.write("garbage!", 8);
    }
  }

  // Distance on the ground plane. Height is left out because an agent stands on the mesh, which
  // may lie a little off the floor, and the tests check height separately with a wider tolerance.
  static float Flat(const Vector3& a, const Vector3& b) {
    return glm::length(Vector3{a.x - b.x, 0, a.z - b.z});
  }
};

// A wall across the straight line: x in [-1, 1], z in [-4, 4].
constexpr Vector3 kWallCenter{0, 1, 0};
// Full extents, not half: around a centre at height 1 the wall reaches from y = 0 to y = 2.
constexpr Vector3 kWallSize{2, 2, 8};
constexpr Vector3 kStart{-6, 0, 0};
constexpr Vector3 kGoal{6, 0, 0};

// Runs the same walk with and without a stopping distance, checking the route and turning on every
// frame and the resting place at the end.
TEST_F(NavigationTest, WalksAroundAnObstacleAndStopsWithinItsStoppingDistance) {
  for (float stopping : {0.0f, 1.5f}) {
    SCOPED_TRACE(stopping);
    // The second pass has the same geometry as the first, so without this it could take its mesh
    // from memory instead of building it.
    NavigationSystem::ClearMemoryCache();
    Floor();
    Box("wall", kWallCenter, kWallSize);
    NavMeshAgent* agent = Agent(kStart);
    agent->SetStoppingDistance(stopping);
    ASSERT_TRUE(agent->SetDestination(kGoal));
    EXPECT_TRUE(agent->hasPath());

    Transform& t = agent->transform();
    bool touched_wall = false;
    float widest = 0, fastest_turn = 0;
    Quaternion last = t.rotation();
    WalkOut(agent, 15, [&] {
      const Vector3 p = t.position();
      // The centre keeps most of the agent's radius from the wall.
      touched_wall |= std::fabs(p.x) < 1.3f && std::fabs(p.z) < 4.3f;
      widest = std::max(widest, std::fabs(p.z));
      // Compares the facing of neighbouring frames, so `last` must be updated after the
      // comparison. The largest step is later held against what angularSpeed allows in one frame.
      fastest_turn = std::max(fastest_turn, AngleBetween(last, t.rotation()));
      last = t.rotation();
    });

    ASSERT_FALSE(agent->hasPath())
        << "still walking at " << t.position().x << ", " << t.position().z;
    EXPECT_FALSE(touched_wall);
    EXPECT_GT(widest, 4.0f);  // went round, not through
    const float left = Flat(t.position(), kGoal);
    // For a stopping distance of 1.5 the agent must rest between 1.2 and 1.56 from the goal. For 0
    // the lower bound is negative and only the 0.06 limit matters.
    EXPECT_LE(left, stopping + 0.06f);
    EXPECT_GE(left, stopping - 0.3f);  // stopped at the distance, not on the goal
    EXPECT_NEAR(t.position().y, 0, 0.25f);
    EXPECT_LE(fastest_turn, agent->angularSpeed() * kFrame + 0.1f);
    EXPECT_GT(t.forward().x, 0.6f);  // faces the way it last walked

    const Vector3 arrived = t.position();
    Step(60);
    // Exact equality on purpose: an agent that has arrived must not move its transform at all, not
    // even by a small correction.
    EXPECT_EQ(t.position(), arrived);
    EXPECT_EQ(agent->velocity(), Vec3::kZero);
    // Loops over a copy of the root list, so destroying objects cannot disturb the iteration. The
    // Step after it gives the world a frame before the next pass makes its own floor and wall.
    for (GameObject* root : std::vector<GameObject*>(world().roots())) world().Destroy(root);
    Step();
  }
}

// Collects the edges of a built mesh and checks three things: where they lie, that none is
// reported twice, and that the outer ones form closed outlines.
TEST_F(NavigationTest, MeshEdgesOutlineTheFloorAroundTheWallOnceEach) {
  Floor();
  Box("wall", kWallCenter, kWallSize);
  int before = 0;
  nav().ForEachMeshEdge([&](const Vector3&, const Vector3&, bool) { ++before; });
  // Walking the edges does not build a mesh by itself; Build has to come first.
  EXPECT_EQ(before, 0);  // nothing built yet
  ASSERT_TRUE(nav().Build());

  std::map<std::pair<std::array<int, 3>, std::array<int, 3>>, int> edges;
  std::map<std::array<int, 3>, int> outer_ends;
  // Rounds to whole centimetres so that corners which differ by float noise get the same key: x =
  // 1.2304 and x = 1.2296 both become 123.
  auto key = [](const Vector3& v) {
    return std::array<int, 3>{static_cast<int>(std::lround(v.x * 100)),
                              static_cast<int>(std::lround(v.y * 100)),
                              static_cast<int>(std::lround(v.z * 100))};
  };
  const float radius = nav().EffectiveSettings().agent_radius;
  int outer = 0;
  nav().ForEachMeshEdge([&](const Vector3& from, const Vector3& to, bool is_outer) {
    auto a = key(from), b = key(to);
    // Orders the two ends so that an edge counts as the same one in either direction. Two
    // neighbouring polygons that both reported their shared edge would then give a count of 2.
    if (b < a) std::swap(a, b);
    ++edges[{a, b}];
    // On the floor, or on the wall's top (walkable too, if out of reach).
    const Vector3 mid = (from + to) * 0.5f;
    // The floor lies at y = 0 and the wall's top at y = 2, so a height of 1 tells the two surfaces
    // apart.
    const bool on_top = mid.y > 1;
    for (const Vector3& p : {from, to}) {
      EXPECT_NEAR(p.y, on_top ? 2 : 0, 0.3f);
      // The mesh is drawn in from each surface's border by the agent's radius, with 0.3 of slack.
      // With a radius of 0.5, floor corners may reach 19.8 of the 20 and corners on the wall's top
      // 0.8 of the 1.
      EXPECT_LE(std::abs(p.x), (on_top ? 1 : 20) - radius + 0.3f);
      EXPECT_LE(std::abs(p.z), (on_top ? 4 : 20) - radius + 0.3f);
    }
    // The floor's mesh keeps the agent's radius off the wall.
    EXPECT_FALSE(!on_top && std::abs(mid.x) < 1 + radius * 0.5f &&
                 std::abs(mid.z) < 4 + radius * 0.5f)
        << mid.x << ", " << mid.z;
    // Edges between polygons are inside the mesh and would spoil the count of corners on the
    // outlines.
    if (!is_outer) return;
    ++outer;
    ++outer_ends[key(from)];
    ++outer_ends[key(to)];
  });
  // A four-sided rim and a four-sided hole already make 8 edges, and the outline of the wall's top
  // comes on top of these.
  EXPECT_GT(outer, 8);  // the floor's rim and the hole round the wall
  for (const auto& [edge, count] : edges) EXPECT_EQ(count, 1);
  // The outlines are closed: every corner joins two outer edges (or four).
  for (const auto& [corner, count] : outer_ends) EXPECT_EQ(count % 2, 0);
}

// Switches the agent off in two ways, by its component and by its whole object, and expects the
// same from both: no movement, no path, no new destination, and no walking on by itself
// afterwards.
TEST_F(NavigationTest, ADisabledAgentStandsStillAndForgetsItsPath) {
  struct Case {
    const char* name;
    std::function<void(NavMeshAgent*, bool)> set_on;
  };
  const Case cases[] = {
      {"component", [](NavMeshAgent* a, bool on) { a->SetEnabled(on); }},
      {"object", [](NavMeshAgent* a, bool on) { a->gameObject().SetActive(on); }},
  };
  Floor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent* agent = Agent(kStart, c.name);
    Transform& t = agent->transform();
    ASSERT_TRUE(agent->SetDestination(kGoal));
    StepSeconds(0.5);
    const Vector3 walked = t.position();
    // Makes sure the agent was really under way; otherwise standing still after the switch would
    // prove nothing.
    ASSERT_GT(walked.x, kStart.x + 0.5f);

    c.set_on(agent, false);
    // A disabled agent must refuse the destination, not store it for later.
    EXPECT_FALSE(agent->SetDestination(kGoal));
    StepSeconds(2);
    EXPECT_EQ(t.position(), walked);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vec3::kZero);

    // Enabled again, it stands until given a destination.
    c.set_on(agent, true);
    StepSeconds(1);
    // Allows a tiny shift, unlike the exact check while disabled, but any resumed walking would
    // exceed it within the second.
    EXPECT_LT(glm::length(t.position() - walked), 1e-4f);
    ASSERT_TRUE(agent->SetDestination(kGoal));
    WalkOut(agent, 10);
    EXPECT_LE(Flat(t.position(), kGoal), 0.06f);
    world().Destroy(&agent->gameObject());
    Step();
  }
}

TEST_F(NavigationTest, SettingANewDestinationChangesCourse) {
  Floor();
  NavMeshAgent* agent = Agent({0, 0, 0});
  Transform& t = agent->transform();
  const Vector3 first{6, 0, 6}, second{-6, 0, -6};
  ASSERT_TRUE(agent->SetDestination(first));
  StepSeconds(1);
  // The first goal is about 8.49 away at the start, so the agent must have come within 7.49 of it
  // before the course changes.
  ASSERT_LT(Flat(t.position(), first), Flat({0, 0, 0}, first) - 1);

  ASSERT_TRUE(agent->SetDestination(second));
  EXPECT_LT(Flat(agent->destination(), second), 0.01f);
  float nearest_first = 1e9f;
  WalkOut(agent, 15, [&] { nearest_first = std::min(nearest_first, Flat(t.position(), first)); });
  // At the default speed of 3.5 the first second covers at most 3.5 of the 8.49, which leaves
  // about 5. Coming within 3 would mean it kept walking toward the old goal.
  EXPECT_GT(nearest_first, 3.0f);  // turned back well before the first goal
  EXPECT_LE(Flat(t.position(), second), 0.06f);
}

// Moves the agent by transform, by Warp and while disabled. All three must land it on the mesh at
// the new place, but only the moves made while it is enabled keep the path.
TEST_F(NavigationTest, MovingTheTransformByCodeWarpsTheAgent) {
  struct Case {
    const char* name;
    std::function<void(NavMeshAgent*, const Vector3&)> move;
    bool keeps_path;
  };
  const Case cases[] = {
      {"position while walking",
       [](NavMeshAgent* a, const Vector3& p) { a->transform().SetPosition(p); }, true},
      {"Warp while walking", [](NavMeshAgent* a, const Vector3& p) { EXPECT_TRUE(a->Warp(p)); },
       true},
      // As a monster is relocated: disabled, moved, enabled again.
      {"position while disabled",
       [this](NavMeshAgent* a, const Vector3& p) {
         // The agent stays off for 0.4 seconds after the move, so frames pass with the transform
         // away from where the agent last stood. Enabling it must take up the new position and not
         // bring back the old one.
         a->SetEnabled(false);
         a->transform().SetPosition(p);
         StepSeconds(0.4);
         a->SetEnabled(true);
       },
       false},
  };
  Floor();
  const Vector3 target{0, 0.5f, -8};  // a little above the floor
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent* agent = Agent(kStart, c.name);
    Transform& t = agent->transform();
    ASSERT_TRUE(agent->SetDestination(kGoal));
    StepSeconds(0.5);

    c.move(agent, target);
    Step();
    EXPECT_LT(Flat(t.position(), target), 0.1f);
    EXPECT_NEAR(t.position().y, 0, 0.25f);  // onto the mesh
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->hasPath(), c.keeps_path);
    // Disabling dropped the path, so this case needs a new destination or WalkOut would return at
    // once.
    if (!c.keeps_path) {
      EXPECT_TRUE(agent->SetDestination(kGoal));
    }
    WalkOut(agent, 10);
    EXPECT_LE(Flat(t.position(), kGoal), 0.06f);
    world().Destroy(&agent->gameObject());
    Step();
  }
}

// SetDestination has to fail both when there is no mesh at all and when the target is too far from
// the mesh, sideways or upwards. In either case the agent keeps its place and has no path.
TEST_F(NavigationTest, WithoutAMeshUnderItTheAgentRefusesDestinationsAndStays) {
  struct Case {
    const char* name;
    bool floor;
    Vector3 target;
  };
  const Case cases[] = {
      {"no floor", false, {5, 0, 0}},
      {"target far off the floor", true, {100, 0, 100}},
      {"target high above the floor", true, {0, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* floor = c.floor ? Floor() : nullptr;
    if (floor) nav().Build();
    NavMeshAgent* agent = Agent({1, 0, 1});
    EXPECT_FALSE(agent->SetDestination(c.target));
    EXPECT_FALSE(agent->hasPath());
    StepSeconds(1);
    // Only the horizontal place must hold. With a floor the agent may still be set onto the mesh,
    // which is why height has its own, looser check.
    EXPECT_LT(Flat(agent->transform().position(), {1, 0, 1}), 1e-4f);
    EXPECT_NEAR(agent->transform().position().y, 0, 0.15f);  // onto the mesh, if any
    EXPECT_EQ(nav().hasNavMesh(), c.floor);
    EXPECT_EQ(agent->isOnNavMesh(), c.floor);
    world().Destroy(&agent->gameObject());
    if (floor) world().Destroy(floor);
    Step();
    // Builds again after the floor is gone, so that the next case does not begin with the mesh of
    // this one.
    nav().Build();
  }
}

TEST_F(NavigationTest, OnlyStaticCollidersOffAgentsShapeTheMesh) {
  Floor();
  // Across the straight line, but all of them may move: none blocks it.
  Body(Box("dynamic", {-3, 0.5f, 0}, {1, 1, 4}));
  // Has the same centre and size as the static wall added further down. The only difference is its
  // kinematic body, so the change in the path comes from that alone.
  Body(Box("kinematic", {0, 1, 0}, kWallSize), true);
  // Stands on the straight line without a body, so its collider would count as static. Having an
  // agent on the object is what keeps it out of the mesh.
  GameObject* walker = Box("walker", {3, 1, 0}, {1, 2, 1});
  walker->AddComponent<NavMeshAgent>();
  std::vector<Vector3> corners;
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(nav().CalculatePath(kStart, kGoal, corners));
  // Two corners are just the start and the goal, which means a straight line.
  EXPECT_EQ(corners.size(), 2u);

  Box("wall", kWallCenter, kWallSize);
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(nav().CalculatePath(kStart, kGoal, corners));
  ASSERT_GT(corners.size(), 2u);
  // Corners must stay 0.3 clear of the wall, whose half extents are 1 and 4.
  for (const Vector3& c : corners) EXPECT_FALSE(std::fabs(c.x) < 1.3f && std::fabs(c.z) < 4.3f);
  EXPECT_LT(Flat(corners.back(), kGoal), 0.01f);
}

TEST_F(NavigationTest, TheScenesSurfaceChoosesTheBuildSettings) {
  Floor();
  Box("wall", kWallCenter, kWallSize)->SetLayer(8);
  auto* surface = Make("navigation")->AddComponent<NavMeshSurface>();
  NavMeshBuildSettings settings;
  // All layers but number 8, the one the wall was put on.
  settings.layers = LayerMask{~(1u << 8)};
  surface->SetSettings(settings);
  std::vector<Vector3> corners;
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(nav().CalculatePath(kStart, kGoal, corners));
  EXPECT_EQ(corners.size(), 2u);  // the wall's layer takes no part

  // Disabling the surface does not change the mesh already built; the new settings show in the
  // Build that follows.
  surface->SetEnabled(false);  // the system's own settings again
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(nav().CalculatePath(kStart, kGoal, corners));
  EXPECT_GT(corners.size(), 2u);
}

TEST_F(NavigationTest, ASceneLoadedAgainTakesItsMeshFromTheCache) {
  world().SetBuildList({"level", "other"});
  world().SetSceneBuilder([](World& w, const std::string& name) {
    GameObject* floor = w.CreateGameObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    GameObject* wall = w.CreateGameObject("wall");
    // Moving the wall to z = 5 in the other scene gives the build a different input, so the mesh
    // of "level" must not be served for it.
    wall->transform().SetPosition(name == "level" ? kWallCenter : Vector3{0, 1, 5});
    wall->AddComponent<BoxCollider>()->SetSize(kWallSize);
    w.CreateGameObject("agent")->AddComponent<NavMeshAgent>()->transform().SetPosition(kStart);
    return true;
  });
  // Looks the agent up again at every use, because a load replaces the scene and a pointer kept
  // from before would dangle.
  auto agent = [&] { return world().FindObjectOfType<NavMeshAgent>(); };

  ASSERT_TRUE(world().LoadSceneNow("level"));
  Step();
  EXPECT_EQ(nav().stats().builds, 1);
  EXPECT_EQ(nav().stats().memory_hits, 0);
  EXPECT_TRUE(agent()->isOnNavMesh());

  ASSERT_TRUE(world().LoadSceneNow("level"));
  ASSERT_TRUE(agent()->SetDestination(kGoal));  // the first need builds
  // The counters run on across scene loads, so the second load shows as one more memory hit while
  // the number of builds stays at 1.
  EXPECT_EQ(nav().stats().builds, 1);
  EXPECT_EQ(nav().stats().memory_hits, 1);
  WalkOut(agent(), 15);
  EXPECT_LE(Flat(agent()->transform().position(), kGoal), 0.06f);

  ASSERT_TRUE(world().LoadSceneNow("other"));  // other geometry: a build of its own
  Step();
  EXPECT_EQ(nav().stats().builds, 2);
  EXPECT_EQ(nav().stats().memory_hits, 1);
}

// A front end draws a loading screen from these steps: the new scene's
// name, fractions that only rise within a stage, the mesh after the scene,
// and steps inside a build (a mesh from the cache has only its ends).
TEST_F(NavigationTest, LoadsReportTheSceneThenTheMeshStepByStep) {
  world().SetBuildList({"menu", "level"});
  world().SetSceneBuilder([](World& w, const std::string& name) {
    GameObject* floor = w.CreateGameObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    if (name == "level")
      w.CreateGameObject("agent")->AddComponent<NavMeshAgent>()->transform().SetPosition(kStart);
    return true;
  });
  // Holds its own copy of the scene name, so the record stays valid after the callback returns.
  struct Seen {
    LoadStage stage;
    std::string scene;
    float fraction;
  };
  std::vector<Seen> seen;
  world().SetLoadProgressCallback([&](const LoadProgress& p) {
    seen.push_back({p.stage, std::string(p.scene), p.fraction});
  });
  // Reads the recorded reports as one run per stage, Scene first and then Navigation if a mesh is
  // expected, and clears them for the next load. A failed ASSERT leaves only this lambda, so the
  // test goes on with the old reports still in the list.
  auto check = [&](const char* scene, bool mesh, bool built) {
    SCOPED_TRACE(scene);
    ASSERT_FALSE(seen.empty());
    size_t i = 0;
    for (LoadStage stage : {LoadStage::Scene, LoadStage::Navigation}) {
      if (stage == LoadStage::Navigation && !mesh) break;
      const size_t first = i;
      for (; i < seen.size() && seen[i].stage == stage; ++i) {
        EXPECT_EQ(seen[i].scene, scene);
        // The first report of a stage is not compared with the one before it, since the fraction
        // starts again from 0 there.
        if (i > first) {
          EXPECT_GE(seen[i].fraction, seen[i - 1].fraction);
        }
      }
      ASSERT_GE(i - first, 2u);
      EXPECT_EQ(seen[first].fraction, 0);
      EXPECT_EQ(seen[i - 1].fraction, 1);
      if (stage == LoadStage::Navigation) {
        // A mesh from the cache reports exactly 0 and 1, while a real build must report at least
        // one step between them.
        EXPECT_EQ(i - first > 2, built);
      }
    }
    // Nothing may be left over, such as a Scene report that arrives after the mesh.
    EXPECT_EQ(i, seen.size());
    seen.clear();
  };

  ASSERT_TRUE(world().LoadSceneNow("menu"));
  Step();
  check("menu", false, false);
  world().LoadScene("level");
  Step();  // loads at its end
  Step();  // the agent's first update builds the mesh
  check("level", true, true);
  ASSERT_TRUE(world().LoadSceneNow("level"));
  Step();
  check("level", true, false);
}

TEST_F(NavigationTest, TheDiskCacheServesALaterRunAndSurvivesADamagedFile) {
  TempDir dir;
  NavigationSystem::SetCacheDirectory(dir.path() / "navmesh");
  Floor();
  Box("wall", kWallCenter, kWallSize);
  ASSERT_TRUE(nav().Build());
  const int polygons = nav().polygonCount();
  EXPECT_EQ(nav().stats().builds, 1);

  NavigationSystem::ClearMemoryCache();  // as a new process would start
  ASSERT_TRUE(nav().Build());
  EXPECT_EQ(nav().stats().disk_hits, 1);
  EXPECT_EQ(nav().stats().builds, 1);
  EXPECT_EQ(nav().polygonCount(), polygons);

  DamageFilesIn(dir.path() / "navmesh");
  NavigationSystem::ClearMemoryCache();
  ASSERT_TRUE(nav().Build());
  // The damaged file does not count as a hit: disk_hits stays at 1 and the mesh is built anew,
  // with the same number of polygons as before.
  EXPECT_EQ(nav().stats().disk_hits, 1);
  EXPECT_EQ(nav().stats().builds, 2);
  EXPECT_EQ(nav().polygonCount(), polygons);
}

// Meshes baked with the content are read before the cache and never
// written; a baked file of another input, or a damaged one, is no mesh.
TEST_F(NavigationTest, ABakedMeshIsReadFirstAndNeverWritten) {
  TempDir dir;
  NavigationSystem::SetCacheDirectory(dir.path() / "bake");
  Floor();
  Box("wall", kWallCenter, kWallSize);
  ASSERT_TRUE(nav().Build());  // the bake: a mesh in what becomes the baked folder
  const int polygons = nav().polygonCount();

  // The folder just filled becomes the baked one, and the cache moves to a folder that does not
  // exist yet. Its absence afterwards proves that nothing was written. The memory cache must be
  // emptied as well, or the mesh would come from there and no file would be read.
  NavigationSystem::SetBakedDirectory(dir.path() / "bake");
  NavigationSystem::SetCacheDirectory(dir.path() / "cache");
  NavigationSystem::ClearMemoryCache();
  ASSERT_TRUE(nav().Build());
  // A read from the baked folder counts as a disk hit too, so the one build is still the bake
  // itself.
  EXPECT_EQ(nav().stats().disk_hits, 1);
  EXPECT_EQ(nav().stats().builds, 1);
  EXPECT_EQ(nav().polygonCount(), polygons);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "cache")) << "nothing written";

  DamageFilesIn(dir.path() / "bake");
  NavigationSystem::ClearMemoryCache();
  ASSERT_TRUE(nav().Build());
  EXPECT_EQ(nav().stats().builds, 2) << "a damaged baked mesh is built again";
  EXPECT_EQ(nav().polygonCount(), polygons);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "cache")) << "and kept in the cache";
}

using NavigationContentTest = content_test::ContentTest;

TEST_F(NavigationContentTest, AnAgentSetUpInASceneWalksWithItsSettings) {
  ASSERT_TRUE(Build(R"(
objects:
  - name: Floor
    transform: {position: [0, -0.5, 0]}
    components:
      - BoxCollider: {size: [40, 1, 40]}
  - name: Monster
    transform: {position: [-6, 0, 0]}
    components:
      - NavMeshAgent: {speed: 7, acceleration: 30, angularSpeed: 360, stoppingDistance: 1}
)")) << ErrorText();
  NavMeshAgent* agent = Get<NavMeshAgent>("/Monster");
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->speed(), 7);
  EXPECT_EQ(agent->radius(), 0.5f);  // unset fields keep their defaults
  Step();
  ASSERT_TRUE(agent->SetDestination(kGoal));
  double walked = 0;
  // The limit of 10 seconds keeps a stuck agent from looping forever.
  while (agent->hasPath() && walked < 10) {
    Step();
    walked += kFrame;
  }
  // The agent stops 1 short of a goal 12 away. 11 / 7 is about 1.6 seconds, and speeding up at 30
  // adds little; at 3.5 it would take over 3 seconds and fail.
  EXPECT_LT(walked, 2.2);  // 11 m at 7 m/s, not at the default 3.5
  EXPECT_NEAR(glm::length(agent->transform().position() - kGoal), 1, 0.1f);
}

}  // namespace
}  // namespace reach::testing
