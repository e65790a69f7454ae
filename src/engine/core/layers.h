#pragma once
// The 32 physics/render layers by number and name, and layer masks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/type_desc.h"

namespace reach {

class LayerTable {
 public:
  static constexpr int kCount = 32;
  LayerTable();  // 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"

  // Names layer `index`; an empty name frees it. False when out of range.
  bool Define(int index, std::string name);
  int NameToLayer(std::string_view name) const;     // -1 when unknown
  const std::string& LayerToName(int index) const;  // "" when unnamed

 private:
  std::array<std::string, kCount> names_;
};

struct LayerMask {
  uint32_t value = 0xFFFFFFFFu;  // everything
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  static LayerMask Only(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
  static LayerMask Everything() { return {0xFFFFFFFFu}; }
  static LayerMask Nothing() { return {0}; }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

template <>
struct TypeDescriber<LayerMask> {
  static const TypeDesc& Get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = ValueKind::LayerMask;
      t.name = "layer mask";
      return t;
    }();
    return d;
  }
};

}  // namespace reach
