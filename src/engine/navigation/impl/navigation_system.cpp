// The navigation of one World: builds (or takes from the cache) the mesh of
// the scene's static colliders, and steers the enabled agents with a Detour
// crowd once a frame.

#include <algorithm>
#include <cstring>

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/impl/navigation_build.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace reach {
namespace {

// How far (each axis) from a point the mesh is looked for: a destination
// given at a character's centre, about a metre above the floor, still finds it.
constexpr float kQueryHalfExtents[3] = {2, 2, 2};
// Arrival within this when the stopping distance is smaller: the crowd slows
// down near the goal and would otherwise creep toward it for long.
constexpr float kArrivalTolerance = 0.05f;
// A transform further than this from where the agent last put it was moved by code.
constexpr float kWarpToleranceSq = 1e-8f;
constexpr float kTurnMinSpeed = 0.05f;  // m/s: slower than this, the agent keeps its heading
// Size of the polygon buffer handed to findPath. A route with more polygons is cut off there, so
// its last polygon is not the goal's and CalculatePath reports it as incomplete.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
constexpr int kQueryNodes = 4096;
// Floor for the crowd's size. MakeRoom doubles from here when the crowd is full: 16, 32, 64.
constexpr int kInitialCrowdCapacity = 16;
constexpr float kInitialCrowdRadius = 1.0f;

// Detour objects come from Detour's own allocator, so they have to go back through its free
// functions and not through delete.
struct NavMeshFree {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdFree {
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

// Length of the walk from `from` through the corners in order, three floats to a corner. From
// (0,0,0) through (3,0,0) and (3,0,4) it is 3 + 4 = 7; with no corners it is 0.
float PathLength(Vector3 from, const float* corners, int count) {
  float length = 0;
  for (int i = 0; i < count; ++i) {
    const Vector3 c = V(corners + 3 * i);
    length += glm::length(c - from);
    from = c;
  }
  return length;
}

// The cast is unchecked, so pass only handles that came from a NavMeshAgent or empty ones. Callers
// test the result for null before using it.
NavMeshAgent* AgentOf(ObjectHandle h) { return static_cast<NavMeshAgent*>(Object::Resolve(h)); }

// True while the crowd still owes an answer to a move request. A failed request, a finished one
// and no request at all count as not pending.
bool IsPending(unsigned char target_state) {
  return target_state == DT_CROWDAGENT_TARGET_REQUESTING ||
         target_state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         target_state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// Holds the mesh with the query and crowd that refer to it. Query and mesh exist together or not
// at all once Build returns, which is why some methods test just one of them. The crowd appears
// later, when the first agent is placed.
struct NavigationSystem::Impl {
  // Crowd parameters of a placed agent as last applied, by crowd index.
  struct Slot {
    // A default handle marks a free slot.
    ObjectHandle agent;
    float speed = 0, acceleration = 0, radius = 0, height = 0;
    bool stopped = false;
  };

  // Declared before the query and the crowd because members are destroyed in reverse order: both
  // point into the mesh and must go first.
  std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query;
  std::unique_ptr<dtCrowd, CrowdFree> crowd;
  dtQueryFilter filter;
  int polygons = 0;
  // Set even when a build yields no mesh, so an empty level is not built again each frame.
  bool built = false;
  int built_for_load = -1;

  // What the present crowd was initialised with. Detour fixes both the capacity and the largest
  // radius at init, so exceeding either means a new crowd.
  int crowd_capacity = 0;
  float crowd_radius = 0;
  // Number of occupied slots; Place raises it, Remove lowers it and Unplace zeroes it.
  int placed = 0;
  std::vector<Slot> slots;
  std::vector<ObjectHandle> agents;  // enabled agents in enable order; null entries are holes
  bool holes = false;

  // Build input, reused.
  StaticGeometry geometry;
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  // Index of a collected vertex in `vertices`, or -1 while no accepted triangle has used it.
  std::vector<int> remap;
  // Query scratch.
  dtPolyRef path[kMaxPathPolys];
  float straight[kMaxCorners * 3];

  // Snaps `p` to the nearest mesh point inside the box around it. On failure `ref` is 0 and `out`
  // is left as it was.
  bool FindNearest(const Vector3& p, const float* half_extents, dtPolyRef& ref,
                   Vector3& out) const {
    ref = 0;
    if (!query) return false;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no polygon, so the status
    // alone is not enough.
    if (dtStatusFailed(query->findNearestPoly(&p.x, half_extents, &filter, &ref, nearest)) || !ref)
      return false;
    out = V(nearest);
    return true;
  }

  // Turns the component's settings into crowd parameters, clamping values the crowd cannot work
  // with.
  static dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius_, 0.05f);
    p.height = std::max(a.height_, 0.1f);
    p.maxAcceleration = std::max(a.acceleration_, 0.0f);
    // A stopped agent stays in the crowd with its target and merely has no speed, so it walks on
    // when released.
    p.maxSpeed = a.is_stopped_ ? 0.0f : std::max(a.speed_, 0.0f);
    // Both ranges scale with the body: a radius of 0.5 gives 6 for neighbours and 15 for path
    // shortcuts.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  // Keeps the raw settings, not the clamped ones, because Sync compares them with the component's
  // fields. A radius of 0 would otherwise look changed each frame.
  static Slot SlotOf(const NavMeshAgent& a) {
    return {a.handle(), a.speed_, a.acceleration_, a.radius_, a.height_, a.is_stopped_};
  }

  // Does nothing to the crowd for an agent that is not placed, so it may be called repeatedly. The
  // slot must be cleared while the index is still known.
  void Remove(NavMeshAgent& a) {
    if (a.crowd_index_ >= 0 && crowd) {
      crowd->removeAgent(a.crowd_index_);
      slots[a.crowd_index_] = {};
      --placed;
    }
    a.crowd_index_ = -1;
  }

  // Everything placed in the crowd now, to place again after the crowd changes.
  std::vector<ObjectHandle> Unplace() {
    std::vector<ObjectHandle> out;
    for (const Slot& s : slots)
      if (NavMeshAgent* a = AgentOf(s.agent)) {
        // The crowd is dropped whole below, so forgetting the index is enough. The path flag and
        // destination stay, which lets Place with `keep_path` resume the walk.
        a->crowd_index_ = -1;
        out.push_back(s.agent);
      }
    slots.clear();
    placed = 0;
    crowd.reset();
    crowd_capacity = 0;
    crowd_radius = 0;
    return out;
  }

  // Makes room in the crowd for one more agent of `radius`.
  bool MakeRoom(float radius) {
    if (!mesh) return false;
    // Usual case: a free slot exists and the radius fits, so the crowd stays as it is.
    if (crowd && placed < crowd_capacity && radius <= crowd_radius) return true;
    // Must be worked out before Unplace zeroes the old values. The first crowd gets max(16, 0) =
    // 16, a full one of 16 becomes 32, and one that is only too narrow keeps its size.
    const int capacity =
        std::max(kInitialCrowdCapacity, crowd_capacity * (placed >= crowd_capacity ? 2 : 1));
    const float max_radius = std::max({kInitialCrowdRadius, crowd_radius, radius});
    std::vector<ObjectHandle> again = Unplace();
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, max_radius, mesh.get())) {
      // Unplace has already cleared the indices, so the agents count as unplaced and Sync tries to
      // place them again on a later frame.
      Log::EngineError("navigation: could not make the agent crowd");
      crowd.reset();
      return false;
    }
    crowd_capacity = capacity;
    crowd_radius = max_radius;
    slots.assign(capacity, {});
    // Place calls MakeRoom in turn, which returns at its first check as long as the agent fits the
    // new crowd.
    for (ObjectHandle h : again)
      if (NavMeshAgent* a = AgentOf(h)) Place(*a, a->transform().position(), true);
    return true;
  }

  // Walks toward the agent's destination (on the current mesh).
  bool RequestPath(NavMeshAgent& a) {
    dtPolyRef ref;
    Vector3 at;
    // The order of the tests matters: the crowd is touched only once the index shows that the
    // agent is in it.
    if (a.crowd_index_ < 0 || !FindNearest(a.destination_, kQueryHalfExtents, ref, at) ||
        !crowd->requestMoveTarget(a.crowd_index_, ref, &at.x)) {
      a.has_path_ = false;
      return false;
    }
    // Stores the snapped point, so the remaining distance is measured to a place on the mesh and
    // not to the raw request.
    a.destination_ = at;
    a.has_path_ = true;
    return true;
  }

  // Puts the agent on the mesh point nearest `position` and its transform
  // there. With `keep_path` it heads on for its destination.
  bool Place(NavMeshAgent& a, const Vector3& position, bool keep_path) {
    // Comes before MakeRoom for two reasons: the agent's own slot is free again, so moving it in a
    // full crowd does not force growth, and Unplace does not collect it for a second placing.
    Remove(a);
    a.velocity_ = Vec3::kZero;
    dtPolyRef ref;
    Vector3 at;
    if (!FindNearest(position, kQueryHalfExtents, ref, at) || !MakeRoom(a.radius_)) {
      a.has_path_ = false;
      a.wrote_position_ = false;
      return false;
    }
    const dtCrowdAgentParams params = ParamsOf(a);
    const int index = crowd->addAgent(&at.x, &params);
    // addAgent returns -1 when it has no free agent left.
    if (index < 0) {
      a.has_path_ = false;
      a.wrote_position_ = false;
      return false;
    }
    a.crowd_index_ = index;
    slots[index] = SlotOf(a);
    ++placed;
    Transform& t = a.transform();
    t.SetPosition(at);
    // Read back from the transform instead of copying `at`, so that Sync compares like with like
    // and does not take a conversion difference for a move by code.
    a.last_written_ = t.position();
    a.wrote_position_ = true;
    if (keep_path && a.has_path_) {
      RequestPath(a);
    } else {
      a.has_path_ = false;
      // With no path the destination is the agent's own spot, which makes the remaining distance
      // start at zero.
      a.destination_ = at;
    }
    return true;
  }

  // Before the crowd steps: follows code moves of the transform and changed
  // settings; places agents that are not on the mesh yet.
  void Sync(NavMeshAgent& a) {
    if (!mesh) return;
    const Vector3 position = a.transform().position();
    if (a.crowd_index_ < 0) {
      // An agent that was off the mesh starts without a path, even if it had one before.
      Place(a, position, false);
      return;
    }
    const glm::vec3 moved = position - a.last_written_;
    // The tolerance is squared: a shift of 0.001 gives 1e-6 and places the agent anew, while
    // 0.00005 gives 2.5e-9 and is ignored. The path is kept, so a moved agent heads on from its
    // new spot.
    if (!a.wrote_position_ || glm::dot(moved, moved) > kWarpToleranceSq) {
      Place(a, position, true);
      return;
    }
    Slot& s = slots[a.crowd_index_];
    // Exact comparison is right here, since the slot holds plain copies of these fields.
    if (s.speed != a.speed_ || s.acceleration != a.acceleration_ || s.radius != a.radius_ ||
        s.height != a.height_ || s.stopped != a.is_stopped_) {
      const dtCrowdAgentParams params = ParamsOf(a);
      crowd->updateAgentParameters(a.crowd_index_, &params);
      s = SlotOf(a);
    }
  }

  // After the crowd stepped: arrival, then the transform follows.
  void ReadBack(NavMeshAgent& a, float dt) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowd_index_);
    if (!ag || !ag->active) return;
    if (a.has_path_) {
      // No route was found; the request is dropped and the agent stays where it is.
      if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        crowd->resetMoveTarget(a.crowd_index_);
        a.has_path_ = false;
      } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                 (ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))) {
        // Valid as the remaining distance only because the check above made sure the last corner
        // is the path's end. The crowd keeps just the next few corners, so on a long route their
        // sum would fall short. No corners at all gives 0, which counts as arrived.
        const float left = PathLength(V(ag->npos), ag->cornerVerts, ag->ncorners);
        if (left <= std::max(a.stopping_distance_, kArrivalTolerance)) {
          crowd->resetMoveTarget(a.crowd_index_);
          // Dropping the target alone would let the agent glide on while it brakes; clearing its
          // velocities stops it at once.
          for (float* v : {ag->vel, ag->dvel, ag->nvel}) std::fill(v, v + 3, 0.0f);
          a.has_path_ = false;
        }
      }
    }
    // Read after the arrival step, so an agent that has just arrived reports zero velocity.
    a.velocity_ = V(ag->vel);
    Transform& t = a.transform();
    t.SetPosition(V(ag->npos));
    a.last_written_ = t.position();

    // Height is left out so the agent stays upright on slopes.
    const Vector3 flat{a.velocity_.x, 0, a.velocity_.z};
    const float speed = glm::length(flat);
    // The speed test also guards the division by `speed` below.
    if (speed > kTurnMinSpeed && a.angular_speed_ > 0) {
      const Quaternion target = LookRotation(flat / speed);
      const Quaternion current = t.rotation();
      const float angle = AngleBetween(current, target);
      const float step = a.angular_speed_ * dt;
      // Turns by at most `step`: with 90 to go and a step of 9, slerp gets 0.1. The first branch
      // prevents overshooting and also a division by a zero angle.
      t.SetRotation(angle <= step ? target : glm::slerp(current, target, step / angle));
    }
  }

  // Disabling an agent only nulls its entry, so the list does not shift under a loop over it. The
  // gaps are closed here, at the start of the frame's work, and the enable order is kept.
  void Compact() {
    if (!holes) return;
    std::erase_if(agents, [](ObjectHandle h) { return h.IsNull(); });
    holes = false;
  }
};

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) {
  // Room for a level's agents, so one switched on in play allocates nothing.
  impl_->agents.reserve(16);
}
NavigationSystem::~NavigationSystem() = default;

// Called for other components too, which the cast filters out. The search keeps an agent from
// being listed, and so stepped, twice.
void NavigationSystem::OnComponentEnabled(Component& c) {
  auto* agent = dynamic_cast<NavMeshAgent*>(&c);
  if (!agent) return;
  // Placed at its first update or query, when the scene's colliders are in.
  if (std::find(impl_->agents.begin(), impl_->agents.end(), agent->handle()) == impl_->agents.end())
    impl_->agents.push_back(agent->handle());
}

// Takes the agent out of the crowd and forgets its path, so on being enabled again it starts
// afresh from wherever its transform is.
void NavigationSystem::OnComponentDisabled(Component& c) {
  auto* agent = dynamic_cast<NavMeshAgent*>(&c);
  if (!agent) return;
  impl_->Remove(*agent);
  agent->has_path_ = false;
  agent->wrote_position_ = false;
  agent->velocity_ = Vec3::kZero;
  for (ObjectHandle& h : impl_->agents)
    if (h == agent->handle()) {
      h = {};
      impl_->holes = true;
    }
}

// May follow a disable of the same agent; the second pass finds no crowd index and no list entry,
// and changes nothing.
void NavigationSystem::OnComponentDestroyed(Component& c) { OnComponentDisabled(c); }

// All agents are synced before the one crowd step and read back after it, so they avoid each other
// from positions of the same moment.
void NavigationSystem::AfterUpdate(float dt) {
  impl_->Compact();
  // Without agents no mesh is built here; a query or a call to Build still does it.
  if (impl_->agents.empty()) return;
  EnsureBuilt();
  if (!impl_->mesh) return;
  for (ObjectHandle h : impl_->agents)
    if (NavMeshAgent* a = AgentOf(h)) impl_->Sync(*a);
  // The crowd is made when an agent first finds a place on the mesh, so it can be missing even
  // though the mesh exists.
  if (!impl_->crowd) return;
  // With no time passed the crowd does not step, but the read back still runs.
  if (dt > 0) impl_->crowd->update(dt, nullptr);
  for (ObjectHandle h : impl_->agents)
    if (NavMeshAgent* a = AgentOf(h); a && a->crowd_index_ >= 0) impl_->ReadBack(*a, dt);
}

// The first enabled surface decides; the system's own settings serve when there is none.
NavMeshBuildSettings NavigationSystem::EffectiveSettings() const {
  for (NavMeshSurface* surface : world().FindObjectsOfType<NavMeshSurface>())
    if (surface->enabled()) return surface->settings();
  return settings_;
}

// Gathers the geometry, gets tile data from memory, disk or a fresh build, then swaps the mesh and
// places the agents again. Returns whether a mesh exists afterwards.
bool NavigationSystem::Build() {
  Impl& m = *impl_;
  world().ReportLoadProgress(LoadStage::Navigation, 0);
  const NavMeshBuildSettings settings = EffectiveSettings();

  // The walkable static geometry: no bodies (kinematic ones move), nothing
  // an agent carries, only the chosen layers.
  m.geometry = StaticGeometry{};
  if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>())
    physics->CollectStaticGeometry(m.geometry);
  m.vertices.clear();
  m.triangles.clear();
  // Only vertices used by accepted triangles are copied, so the build key does not depend on
  // colliders that were left out.
  m.remap.assign(m.geometry.vertices.size(), -1);
  for (const StaticGeometry::Source& source : m.geometry.sources) {
    Collider* collider = source.collider.get();
    if (!collider || source.kinematic || !settings.layers.Contains(source.layer) ||
        collider->GetComponentInParent<NavMeshAgent>())
      continue;
    // Triangles become index positions: first triangle 4 with a count of 2 covers positions 12 to
    // 17.
    const int first = source.first_triangle * 3;
    const int end = first + source.triangle_count * 3;
    for (int i = first; i < end; ++i) {
      const int v = m.geometry.triangles[i];
      // New numbers follow first use: triangles 7,3,9 and 9,3,5 become 0,1,2 and 2,1,3.
      if (m.remap[v] < 0) {
        m.remap[v] = static_cast<int>(m.vertices.size());
        m.vertices.push_back(m.geometry.vertices[v]);
      }
      m.triangles.push_back(m.remap[v]);
    }
  }

  const uint64_t key = nav_detail::BuildKey(m.vertices, m.triangles, settings);
  std::shared_ptr<const nav_detail::NavMeshData> data = nav_detail::FindCached(key);
  if (data) {
    ++stats_.memory_hits;
  } else {
    nav_detail::NavMeshData from_disk;
    if (nav_detail::ReadDiskCache(key, from_disk)) {
      ++stats_.disk_hits;
      data = std::make_shared<const nav_detail::NavMeshData>(std::move(from_disk));
    } else {
      ++stats_.builds;
      data = std::make_shared<const nav_detail::NavMeshData>(nav_detail::BuildNavMeshData(
          m.vertices, m.triangles, settings,
          [this](float f) { world().ReportLoadProgress(LoadStage::Navigation, f); }));
      // An empty result is not written to disk, but it is kept in memory below, so the same input
      // is not built again while it stays there.
      nav_detail::WriteDiskCache(key, *data);
    }
    // Disk hits are stored as well, so the next request for this key is met from memory.
    nav_detail::StoreCached(key, data);
  }

  // The old mesh goes; agents are placed again on the new one.
  std::vector<ObjectHandle> again = m.Unplace();
  // Adds enabled agents that had no place on the old mesh, since the new one may reach them.
  for (ObjectHandle h : m.agents)
    if (!h.IsNull() && std::find(again.begin(), again.end(), h) == again.end()) again.push_back(h);
  // The query points into the mesh, so it goes first; Unplace has already dropped the crowd.
  m.query.reset();
  m.mesh.reset();
  m.polygons = 0;
  // Recorded before the data is loaded, so a failure below also counts as built for this scene
  // load.
  m.built = true;
  m.built_for_load = world().sceneLoadCount();
  if (!data->empty()) {
    const int size = static_cast<int>(data->size());
    // The mesh needs its own copy: Detour writes links into tile data and, with DT_TILE_FREE_DATA,
    // releases it through dtFree, whereas the cached bytes are shared and const.
    auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    std::memcpy(copy, data->data(), size);
    m.mesh.reset(dtAllocNavMesh());
    if (!m.mesh || dtStatusFailed(m.mesh->init(copy, size, DT_TILE_FREE_DATA))) {
      Log::EngineError("navigation: could not load the mesh data");
      dtFree(copy);
      m.mesh.reset();
    } else {
      m.query.reset(dtAllocNavMeshQuery());
      if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), kQueryNodes))) {
        Log::EngineError("navigation: could not make the mesh query");
        m.query.reset();
        // A mesh without a query is of no use, and hasNavMesh tests the mesh alone, so both go.
        m.mesh.reset();
      } else {
        const dtNavMesh& mesh = *m.mesh;
        // The data is one tile for the whole input, so tile 0 holds the full polygon count.
        m.polygons = mesh.getTile(0)->header ? mesh.getTile(0)->header->polyCount : 0;
      }
    }
  }
  for (ObjectHandle h : again)
    if (NavMeshAgent* a = AgentOf(h); a && a->isActiveAndEnabled()) {
      // Destinations are looked up again here, because polygon references of the old mesh mean
      // nothing on the new one.
      m.Place(*a, a->transform().position(), true);
    } else if (a) {
      a->has_path_ = false;
    }
  world().ReportLoadProgress(LoadStage::Navigation, 1);
  return hasNavMesh();
}

// Builds once per scene load. Colliders that change later do not trigger it; that takes a call to
// Build.
bool NavigationSystem::EnsureBuilt() {
  if (impl_->built && impl_->built_for_load == world().sceneLoadCount()) return hasNavMesh();
  // While the world is under construction its colliders may be incomplete, so the answer comes
  // from whatever mesh is there now.
  if (world().constructing()) return hasNavMesh();
  return Build();
}

bool NavigationSystem::hasNavMesh() const { return impl_->mesh != nullptr; }
int NavigationSystem::polygonCount() const { return impl_->polygons; }

void NavigationSystem::ForEachMeshEdge(
    FunctionRef<void(const Vector3& from, const Vector3& to, bool outer)> visit) const {
  const dtNavMesh* mesh = impl_->mesh.get();
  if (!mesh) return;
  for (int t = 0; t < mesh->getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh->getTile(t);
    // Unused tile slots have no header.
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        // Detour stores the neighbour's index plus one, with 0 for none. In polygon 5 a value of 3
        // means polygon 2, which has already shown that edge, so it is skipped.
        const unsigned short next = poly.neis[j];
        const bool outer = next == 0;
        // An edge inside the tile belongs to both its polygons: draw it from the lower.
        if (!outer && !(next & DT_EXT_LINK) && next - 1 < p) continue;
        const float* a = &tile->verts[poly.verts[j] * 3];
        // The modulo closes the outline: with 5 vertices, the edge from vertex 4 leads back to 0.
        const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
        visit(V(a), V(b), outer);
      }
    }
  }
}

// `max_distance` is the reach of the search box along each axis.
bool NavigationSystem::SamplePosition(const Vector3& position, float max_distance, Vector3& out) {
  EnsureBuilt();
  const float half[3] = {max_distance, max_distance, max_distance};
  dtPolyRef ref;
  return impl_->FindNearest(position, half, ref, out);
}

// True only for a route that gets all the way. False with corners filled in means a partial route
// to the nearest point found; false with none means an end is off the mesh or no path came back.
bool NavigationSystem::CalculatePath(const Vector3& from, const Vector3& to,
                                     std::vector<Vector3>& corners) {
  corners.clear();
  EnsureBuilt();
  Impl& m = *impl_;
  dtPolyRef start_ref, end_ref;
  Vector3 start, end;
  if (!m.FindNearest(from, kQueryHalfExtents, start_ref, start) ||
      !m.FindNearest(to, kQueryHalfExtents, end_ref, end))
    return false;
  int count = 0;
  m.query->findPath(start_ref, end_ref, &start.x, &end.x, &m.filter, m.path, &count, kMaxPathPolys);
  if (count == 0) return false;
  const bool complete = m.path[count - 1] == end_ref;
  if (!complete) {
    Vector3 closest = end;
    // The path ends in another polygon than the goal's, so the route is drawn to that polygon's
    // point closest to the goal.
    m.query->closestPointOnPoly(m.path[count - 1], &end.x, &closest.x, nullptr);
    end = closest;
  }
  int corner_count = 0;
  m.query->findStraightPath(&start.x, &end.x, m.path, count, m.straight, nullptr, nullptr,
                            &corner_count, kMaxCorners);
  for (int i = 0; i < corner_count; ++i) corners.push_back(V(m.straight + 3 * i));
  return complete;
}

// The directory is held per process, so it applies to every World in it.
void NavigationSystem::SetCacheDirectory(const std::filesystem::path& directory) {
  nav_detail::SetDiskCacheDirectory(directory);
}

void NavigationSystem::SetBakedDirectory(const std::filesystem::path& directory) {
  nav_detail::SetBakedDirectory(directory);
}

// Meshes in use are unaffected, since Build gave them their own copy of the data.
void NavigationSystem::ClearMemoryCache() { nav_detail::ClearCached(); }

// ---- agents ----

bool NavigationSystem::RequestDestination(NavMeshAgent& agent, const Vector3& target) {
  if (!agent.isActiveAndEnabled()) return false;
  EnsureBuilt();
  Impl& m = *impl_;
  // Places the agent if needed and follows a transform moved earlier this frame, so the path
  // starts from where the agent really is.
  m.Sync(agent);
  if (agent.crowd_index_ < 0) return false;
  dtPolyRef ref;
  Vector3 at;
  // If the target is off the mesh, the agent keeps its earlier path and destination.
  if (!m.FindNearest(target, kQueryHalfExtents, ref, at) ||
      !m.crowd->requestMoveTarget(agent.crowd_index_, ref, &at.x))
    return false;
  agent.destination_ = at;
  agent.has_path_ = true;
  return true;
}

void NavigationSystem::ResetPath(NavMeshAgent& agent) {
  if (agent.crowd_index_ >= 0) impl_->crowd->resetMoveTarget(agent.crowd_index_);
  agent.has_path_ = false;
}

// The transform moves even when the agent is disabled or no mesh is near; the return value tells
// whether it was placed on the mesh.
bool NavigationSystem::Warp(NavMeshAgent& agent, const Vector3& position) {
  agent.transform().SetPosition(position);
  if (!agent.isActiveAndEnabled()) return false;
  EnsureBuilt();
  return impl_->Place(agent, position, true);
}

float NavigationSystem::RemainingDistance(const NavMeshAgent& agent) const {
  const Impl& m = *impl_;
  const Vector3 position = agent.transform().position();
  // Fallback for when there is no route to measure, such as while a path is pending and the
  // corridor does not yet lead to the new target.
  const float straight = glm::length(agent.destination_ - position);
  if (!agent.has_path_ || agent.crowd_index_ < 0 || !m.crowd) return straight;
  const dtCrowdAgent* ag = m.crowd->getAgent(agent.crowd_index_);
  if (!ag || IsPending(ag->targetState) || ag->corridor.getPathCount() == 0) return straight;
  float corners[kMaxCorners * 3];
  int count = 0;
  m.query->findStraightPath(ag->corridor.getPos(), ag->corridor.getTarget(), ag->corridor.getPath(),
                            ag->corridor.getPathCount(), corners, nullptr, nullptr, &count,
                            kMaxCorners);
  // Starts at the agent's simulated position, so the leg to the first corner is included.
  float length = PathLength(V(ag->npos), corners, count);
  // A full buffer may have cut the route short, so the rest is estimated as a straight line from
  // the last corner. If that corner is already the target, this adds 0.
  if (count == kMaxCorners)
    length += glm::length(V(ag->corridor.getTarget()) - V(corners + 3 * (count - 1)));
  return length;
}

// False without a path or a place in the crowd, so a caller waiting on it does not wait for an
// answer that was never requested.
bool NavigationSystem::PathPending(const NavMeshAgent& agent) const {
  if (!agent.has_path_ || agent.crowd_index_ < 0 || !impl_->crowd) return false;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(agent.crowd_index_);
  return ag && IsPending(ag->targetState);
}

}  // namespace reach
