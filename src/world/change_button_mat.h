#pragma once
// Recolours the button it sits on. The colour goes into the renderer's own
// material copy, so other objects sharing the material keep theirs.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_components.h"

namespace reach::game {

class changeButtonMat : public Component {
 public:
  Color _Color{1, 1, 1, 1};  // applied by ChangeMat

  void ChangeMat();

  void Start() override;

  static void Reflect(TypeBuilder<changeButtonMat>& t);

 private:
  Ref<MeshRenderer> meshRenderer;  // on the same object, found at start
};

}  // namespace reach::game
