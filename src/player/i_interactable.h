#pragma once
// The contract of everything the player can act on. Implementations are
// components; find one on an object with GameObject::GetComponent<I_Interactable>().

namespace reach::game {

class UIManager;

class I_Interactable {
 public:
  virtual ~I_Interactable() = default;

  // The object's action has been carried out (a read-write property).
  virtual bool isActionComplete() const = 0;
  virtual void SetIsActionComplete(bool value) = 0;
  // Carry out the action: from the object's own button listener, and from the
  // blue hand's grab when it catches the object.
  virtual void DoAnimation() = 0;
  // The scanner has just acquired the object: fill and show the box (or not).
  virtual void ShowMessage(UIManager* manager) = 0;
  // The scanner has lost the object.
  virtual void HideMessage(UIManager* manager) = 0;
  // Right after ShowMessage on acquisition: wire the box's button (or not).
  virtual void ButtonClick(UIManager* manage) = 0;
};

}  // namespace reach::game
