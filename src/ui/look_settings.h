#pragma once
// What the settings page sets on every view that turns with look input. The
// player's camera takes it, so the page needs nothing from player/.

namespace reach::game {

class LookSettings {
 public:
  virtual ~LookSettings() = default;
  // `scale` multiplies the view's own sensitivity; `invert` reverses up-down turning.
  virtual void SetLook(float scale, bool invert) = 0;
};

}  // namespace reach::game
