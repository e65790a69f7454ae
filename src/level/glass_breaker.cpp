/*
 * Turns a prepared pane from a resting mesh into loose flying pieces, in one pass over its child
 * bodies.
 */
#include "level/glass_breaker.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"

namespace reach::game {

void BreakPane(GameObject& glass) {
  RandomSource& random = glass.world().random();
  for (Rigidbody* piece : glass.GetComponentsInChildren<Rigidbody>()) {
    if (auto* renderer = piece->GetComponent<MeshRenderer>()) renderer->SetEnabled(true);
    // A kinematic body ignores forces, so the piece is released for the impulse to move it.
    piece->SetKinematic(false);
    piece->AddForce(piece->transform().right() * random.Range(3.0f, 7.0f), ForceMode::Impulse);
  }
  if (Transform* whole = glass.transform().Find(kWholePaneName))
    whole->gameObject().SetActive(false);
}

}  // namespace reach::game
