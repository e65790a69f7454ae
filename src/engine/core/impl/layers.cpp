/*
 * Keeps a fixed table of layer names and looks them up in both directions, answering a failed
 * lookup with -1 or an empty string.
 */
#include "engine/core/layers.h"

namespace reach {

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

bool LayerTable::Define(int index, std::string name) {
  if (index < 0 || index >= kCount) return false;
  names_[index] = std::move(name);
  return true;
}

int LayerTable::NameToLayer(std::string_view name) const {
  // Unnamed slots hold empty strings, so an empty name would otherwise match one of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& LayerTable::LayerToName(int index) const {
  static const std::string empty;
  return index >= 0 && index < kCount ? names_[index] : empty;
}

}  // namespace reach
