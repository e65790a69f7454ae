// The navigation components' own side: settings, registration, and the
// agent's calls, which the world's NavigationSystem carries out.

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"

namespace reach {
namespace {

// May be null; every caller below checks, so agents still work in a world that has no navigation
// system.
NavigationSystem* SystemOf(const Component& c) { return c.world().GetSystem<NavigationSystem>(); }

}  // namespace

// False when there is no system to take the request; otherwise the system's own answer.
bool NavMeshAgent::SetDestination(const Vector3& target) {
  NavigationSystem* nav = SystemOf(*this);
  return nav && nav->RequestDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  if (NavigationSystem* nav = SystemOf(*this)) nav->ResetPath(*this);
}

// Without a system the object still moves, but the result is false because the agent was not
// placed through navigation.
bool NavMeshAgent::Warp(const Vector3& position) {
  NavigationSystem* nav = SystemOf(*this);
  if (!nav) {
    transform().SetPosition(position);
    return false;
  }
  return nav->Warp(*this, position);
}

bool NavMeshAgent::pathPending() const {
  const NavigationSystem* nav = SystemOf(*this);
  return nav && nav->PathPending(*this);
}

// Also 0 when there is no navigation system, so a zero alone doesn't prove that the agent arrived.
float NavMeshAgent::remainingDistance() const {
  const NavigationSystem* nav = SystemOf(*this);
  return nav ? nav->RemainingDistance(*this) : 0.0f;
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed_);
  t.Field("acceleration", &NavMeshAgent::acceleration_);
  t.Field("angularSpeed", &NavMeshAgent::angular_speed_);
  t.Field("stoppingDistance", &NavMeshAgent::stopping_distance_);
  t.Field("radius", &NavMeshAgent::radius_);
  t.Field("height", &NavMeshAgent::height_);
  t.Field("isStopped", &NavMeshAgent::is_stopped_);
  t.Method("ResetPath", &NavMeshAgent::ResetPath);
}

// Copies the component's fields into the struct the mesh build takes. SetSettings is its exact
// inverse, so a new setting has to be added to both, or a round trip loses it.
NavMeshBuildSettings NavMeshSurface::settings() const {
  NavMeshBuildSettings s;
  s.agent_radius = agent_radius_;
  s.agent_height = agent_height_;
  s.agent_max_climb = agent_climb_;
  s.agent_max_slope = agent_slope_;
  s.cell_size = cell_size_;
  s.cell_height = cell_height_;
  s.layers = layers_;
  return s;
}

// Values are stored as given; limits such as the smallest cell size are applied later, in
// BuildNavMeshData.
void NavMeshSurface::SetSettings(const NavMeshBuildSettings& s) {
  agent_radius_ = s.agent_radius;
  agent_height_ = s.agent_height;
  agent_climb_ = s.agent_max_climb;
  agent_slope_ = s.agent_max_slope;
  cell_size_ = s.cell_size;
  cell_height_ = s.cell_height;
  layers_ = s.layers;
}

// The reflected names are separate from the build struct's: "agentClimb" here feeds
// agent_max_climb, and "layerMask" feeds layers.
void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
  t.Field("agentRadius", &NavMeshSurface::agent_radius_);
  t.Field("agentHeight", &NavMeshSurface::agent_height_);
  t.Field("agentClimb", &NavMeshSurface::agent_climb_);
  t.Field("agentSlope", &NavMeshSurface::agent_slope_);
  t.Field("cellSize", &NavMeshSurface::cell_size_);
  t.Field("cellHeight", &NavMeshSurface::cell_height_);
  t.Field("layerMask", &NavMeshSurface::layers_);
}

}  // namespace reach
