#pragma once
// A headless world with one fixed step per frame, builders for collider
// objects, and a component that records the contacts it receives.

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

#include "support/world_fixture.h"

namespace reach::testing {

inline constexpr float kStep = 0.02f;

// Records every contact callback its object receives.
struct ContactLog : Component {
  struct Hit {
    std::string other;
    ContactPoint contact;
    int count = 0;
  };
  std::vector<std::string> triggers;
  std::vector<Hit> collisions;

  void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name()); }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back({c.gameObject().name(), c.GetContact(0), c.contactCount});
  }
};

class PhysicsTest : public WorldTest {
 public:
  PhysicsTest() { world().SetFixedDeltaTime(kStep); }

  // Frames of exactly one fixed step each.
  void StepFixed(int steps = 1) { Step(steps, kStep); }
  PhysicsWorld& physics() { return *world().GetSystem<PhysicsWorld>(); }

  GameObject* MakeAt(const std::string& name, const Vector3& position) {
    GameObject* go = Make(name);
    go->transform().SetPosition(position);
    return go;
  }
  BoxCollider* AddBox(GameObject* go, const Vector3& size = {1, 1, 1}) {
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  GameObject* Box(const std::string& name, const Vector3& position,
                  const Vector3& size = {1, 1, 1}) {
    GameObject* go = MakeAt(name, position);
    AddBox(go, size);
    return go;
  }
  GameObject* Sphere(const std::string& name, const Vector3& position, float radius = 0.5f) {
    GameObject* go = MakeAt(name, position);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    return go;
  }
  Rigidbody* Body(GameObject* go, bool kinematic = false) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetKinematic(kinematic);
    return rb;
  }
  // A 40 x 40 floor whose top is at y = 0.
  GameObject* Floor(const std::string& name = "floor") {
    return Box(name, {0, -0.5f, 0}, {40, 1, 40});
  }
};

}  // namespace reach::testing
