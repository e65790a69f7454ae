#include "world/change_button_mat.h"

#include "engine/core/game_object.h"

namespace reach::game {

void changeButtonMat::Start() { meshRenderer = GetComponent<MeshRenderer>(); }

void changeButtonMat::ChangeMat() {
  // Without a renderer there is nothing to colour.
  if (!meshRenderer) return;
  meshRenderer->material().SetColor(_Color);
}

void changeButtonMat::Reflect(TypeBuilder<changeButtonMat>& t) {
  t.Field("_Color", &changeButtonMat::_Color).Method("ChangeMat", &changeButtonMat::ChangeMat);
}

}  // namespace reach::game
