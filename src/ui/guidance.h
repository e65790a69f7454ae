#pragma once
// One guidance page: a text and a picture. A shared, read-only asset.

#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_graphics.h"

namespace reach::game {

class Guidance final : public Object {
 public:
  std::string txtDetails;
  Ref<Sprite> spriteDetails;

  static void Reflect(TypeBuilder<Guidance>& t);
};

}  // namespace reach::game
