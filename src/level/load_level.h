#pragma once
// A menu button's scene change, after giving the ad controller a chance to
// show an app-open advert.

#include <string>

#include "engine/core/component.h"

namespace reach::game {

class LoadLevel : public Component {
 public:
  std::string loadLevel;  // the scene this button loads

  void _LoadLevel();
  void Awake() override;

  static void Reflect(TypeBuilder<LoadLevel>& t);
};

}  // namespace reach::game
