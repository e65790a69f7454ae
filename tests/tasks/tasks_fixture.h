#pragma once
// Frames of 1/64 s (so the sequence's 0.5 s checks fall exactly every 32
// frames, one physics step each) and the bodies that walk into triggers.

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include "support/world_fixture.h"
#include "tasks/task_key.h"
#include "tasks/task_manager.h"

namespace reach::game::testing {

inline constexpr float kDt = 1.0f / 64;
inline constexpr int kCheckFrames = 32;  // TaskManager::kCheckInterval in frames

// A key task that counts how often it is switched on and off.
struct CountingTask : TaskKey {
  int enables = 0;
  int disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

class TasksTest : public reach::testing::WorldTest {
 protected:
  TasksTest() { world().SetFixedDeltaTime(kDt); }

  void Frames(int n) { Step(n, kDt); }

  // A trigger box of `size` at `position`.
  GameObject* TriggerBox(const std::string& name, const Vector3& position, float size = 1) {
    GameObject* go = Make(name);
    go->transform().SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({size, size, size});
    box->SetTrigger(true);
    return go;
  }
  // A small moving sphere: the player's body, a hand's tip, a prop.
  GameObject* Mover(const std::string& name, const std::string& tag = "Untagged") {
    GameObject* go = Make(name);
    go->SetTag(tag);
    go->transform().SetPosition(kAway);
    go->AddComponent<SphereCollider>()->SetRadius(0.2f);
    go->AddComponent<Rigidbody>()->SetKinematic(true);
    return go;
  }
  // Moves `mover` into whatever sits at `position`, then away again.
  void Touch(GameObject* mover, const Vector3& position) {
    mover->transform().SetPosition(position);
    Frames(2);
    mover->transform().SetPosition(kAway);
    Frames(2);
  }

  static constexpr Vector3 kAway{0, -100, 0};
};

}  // namespace reach::game::testing
