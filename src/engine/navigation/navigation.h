#pragma once
// Navigation: a navigation mesh built from the scene's static colliders, and
// agents that walk over it.
//
// The mesh is built with Recast from every enabled, non-trigger collider
// without a Rigidbody (see Physics::CollectStaticGeometry), except colliders
// on an agent's own object or below it. It is built at the first need after
// a scene load (the first agent update, SetDestination or query), or at once
// by NavigationSystem::Build. It is not rebuilt when geometry moves later.
// Built meshes are cached by a hash of their input triangles and settings,
// in memory for the process and, when a cache directory is set, on disk.
//
// Agents are steered by a Detour crowd once a frame at step 5 (after
// routines and timed calls), so a destination set in Update or by a timed
// call is acted on in the same frame. The agent writes its transform's
// position (its feet, on the mesh surface) and turns its yaw toward its
// motion at angularSpeed. Moving the transform by code warps the agent, so
// an agent's object should not also carry a dynamic Rigidbody (a kinematic
// one, for contacts, is fine).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/function_ref.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/world_system.h"

namespace reach {

class NavMeshAgent;

// How the navigation mesh is built. Distances in metres, angles in degrees.
struct NavMeshBuildSettings {
  float agent_radius = 0.5f;     // the mesh keeps this far from walls and edges
  float agent_height = 2.0f;     // clearance needed under overhangs
  float agent_max_climb = 0.4f;  // highest step walked up or down
  float agent_max_slope = 45;    // steepest walkable surface
  float cell_size = 0.25f;   // horizontal voxel size: smaller is finer and slower (cost ~ 1/size²)
  float cell_height = 0.2f;  // vertical voxel size: the mesh meets level ground within half of it
  LayerMask layers;          // layers of the colliders that take part

  friend bool operator==(const NavMeshBuildSettings&, const NavMeshBuildSettings&) = default;
};

// Build settings of a scene's navigation mesh, set in content. The first
// active and enabled one in hierarchy order wins; without one the system's
// own settings apply. Changes take effect at the next build.
class NavMeshSurface final : public Component {
 public:
  NavMeshBuildSettings settings() const;
  void SetSettings(const NavMeshBuildSettings& settings);

  static void Reflect(TypeBuilder<NavMeshSurface>& t);

 private:
  float agent_radius_ = 0.5f;
  float agent_height_ = 2.0f;
  float agent_climb_ = 0.4f;
  float agent_slope_ = 45;
  float cell_size_ = 0.25f;
  float cell_height_ = 0.2f;
  LayerMask layers_;
};

// The navigation of one World. Game code talks to NavMeshAgent; this is the
// engine side, plus path queries for tools and benchmarks.
class NavigationSystem final : public WorldSystem {
 public:
  // Counters of this system's builds since it was made.
  struct Stats {
    int builds = 0;       // meshes made by Recast
    int memory_hits = 0;  // meshes taken from the in-process cache
    int disk_hits = 0;    // meshes read from the cache directory
  };

  NavigationSystem();
  ~NavigationSystem() override;

  void OnComponentEnabled(Component& c) override;
  void OnComponentDisabled(Component& c) override;
  void OnComponentDestroyed(Component& c) override;
  void AfterUpdate(float dt) override;

  // Builds the mesh now from the static colliders as they are, or takes it
  // from the cache; agents are placed again on the new mesh and keep their
  // destinations. Milliseconds for a level when built, far less from the
  // cache. True when the mesh has walkable polygons.
  bool Build();
  // Builds when nothing was built since the last scene load. Refuses while a
  // scene is being constructed (its colliders aren't all there yet).
  bool EnsureBuilt();
  bool hasNavMesh() const;
  int polygonCount() const;
  // Each edge of the built mesh's polygons once, world space, for drawing;
  // `outer` marks an edge with no polygon beyond it (a wall or a drop).
  // Nothing before a build. Read-only; allocates nothing.
  void ForEachMeshEdge(
      FunctionRef<void(const Vector3& from, const Vector3& to, bool outer)> visit) const;
  const Stats& stats() const { return stats_; }

  // Used when the scene has no NavMeshSurface.
  void SetBuildSettings(const NavMeshBuildSettings& settings) { settings_ = settings; }
  const NavMeshBuildSettings& buildSettings() const { return settings_; }
  // The settings the next build uses: the scene's NavMeshSurface, else the above.
  NavMeshBuildSettings EffectiveSettings() const;

  // The nearest point of the mesh within `max_distance` (each axis) of
  // `position`; false when there is none.
  bool SamplePosition(const Vector3& position, float max_distance, Vector3& out);
  // Corners of the shortest path over the mesh, start and end included.
  // True when the path reaches `to`; a partial path toward it still fills
  // `corners`. Reuses `corners`' storage.
  bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);

  // Also keeps built meshes in `directory` (created when missing), for later
  // runs; empty turns the disk cache off (the default). Process-wide.
  static void SetCacheDirectory(const std::filesystem::path& directory);
  // Meshes baked ahead of play (scripts/bake-navmesh), read before the cache
  // directory and never written; empty for none (the default). Process-wide.
  static void SetBakedDirectory(const std::filesystem::path& directory);
  // Forgets the in-process cache (tests, benchmarks).
  static void ClearMemoryCache();

 private:
  friend class NavMeshAgent;
  struct Impl;

  bool RequestDestination(NavMeshAgent& agent, const Vector3& target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const Vector3& position);
  float RemainingDistance(const NavMeshAgent& agent) const;
  bool PathPending(const NavMeshAgent& agent) const;

  std::unique_ptr<Impl> impl_;
  NavMeshBuildSettings settings_;
  Stats stats_;
};

// Walks its object over the navigation mesh toward a destination. While the
// component is disabled (or its object inactive) the agent stands still and
// forgets its path; when enabled again it stands where its transform is
// until given a destination. Setting the transform's position by code warps
// the agent there (onto the nearest point of the mesh); it keeps walking to
// its destination from there.
class NavMeshAgent final : public Component {
 public:
  float speed() const { return speed_; }  // m/s, top speed
  void SetSpeed(float v) { speed_ = v; }
  float acceleration() const { return acceleration_; }  // m/s²
  void SetAcceleration(float a) { acceleration_ = a; }
  float angularSpeed() const { return angular_speed_; }  // degrees per second, turning
  void SetAngularSpeed(float d) { angular_speed_ = d; }
  // Stops when the path's remaining length is within this (metres).
  float stoppingDistance() const { return stopping_distance_; }
  void SetStoppingDistance(float d) { stopping_distance_ = d; }
  // Size for keeping clear of other agents (the mesh itself is shaped by
  // the build settings).
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; }
  float height() const { return height_; }
  void SetHeight(float h) { height_ = h; }
  // A stopped agent brakes to a halt but keeps its path.
  bool isStopped() const { return is_stopped_; }
  void SetStopped(bool stopped) { is_stopped_ = stopped; }

  // Walks to the point of the mesh nearest `target` (within 2 m across and
  // up or down). False, and nothing changes, when the agent is disabled or
  // off the mesh, there is no mesh, or no mesh near the target.
  bool SetDestination(const Vector3& target);
  // Drops the path; the agent brakes to a halt.
  void ResetPath();
  // Moves the agent (and its transform) to the mesh point nearest
  // `position`. False when there is none: the transform still moves and the
  // agent stands until placed on a mesh.
  bool Warp(const Vector3& position);

  // The point being walked to (on the mesh); without a path, the last one,
  // or where the agent was last placed without one.
  const Vector3& destination() const { return destination_; }
  // True from SetDestination until the agent arrives, its path fails, or the
  // path is dropped.
  bool hasPath() const { return has_path_; }
  // The path is still being searched for (frames of a long search).
  bool pathPending() const;
  bool isOnNavMesh() const { return crowd_index_ >= 0; }
  // Metres along the path to the destination; the straight distance while
  // the path is pending or once it has ended.
  float remainingDistance() const;
  // World space, m/s, as of the last navigation update.
  const Vector3& velocity() const { return velocity_; }

  static void Reflect(TypeBuilder<NavMeshAgent>& t);

 private:
  friend class NavigationSystem;

  float speed_ = 3.5f;
  float acceleration_ = 8;
  float angular_speed_ = 120;
  float stopping_distance_ = 0;
  float radius_ = 0.5f;
  float height_ = 2;
  bool is_stopped_ = false;

  // Run-time state, kept by the NavigationSystem.
  int crowd_index_ = -1;  // slot in the crowd, -1 when not placed
  bool has_path_ = false;
  bool wrote_position_ = false;  // last_written_ holds what the agent last wrote
  Vector3 destination_{0, 0, 0};
  Vector3 last_written_{0, 0, 0};
  Vector3 velocity_{0, 0, 0};
};

}  // namespace reach
