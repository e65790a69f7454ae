#pragma once
// Registered field values as stable, readable text, for `reach run --dump`,
// the inspector and bug reports. The same value always prints the same way:
//
//   bool, int        true, 42
//   float, double    shortest text that reads back exactly (0.1, 2.5, -3)
//   string           "text" with \" \\ \n \t and \xNN escapes
//   vectors, colour  (1, 2, 3)   colour as (r, g, b, a)
//   rotation         Euler degrees (pitch, yaw, roll), rounded to 0.001
//   enum             the enumerator's name, else its number
//   reference        {ref: /Root/Child}, {ref: /Root/Child, component: Door},
//                    {asset: items/key}; null, or "null (destroyed)" once gone
//   list, array      [a, b, c]
//   plain data       {field: value, other: value}
//   event list       [{ref: /A, component: Door}.Open(), ...] + 2 runtime
//   layer mask       everything, nothing, or layers [0, 4]

#include <string>

#include "engine/core/type_desc.h"

namespace reach {

class GameObject;

// `value` points at a field of type `type` (FieldInfo::AddressIn gives it).
std::string FormatField(const TypeDesc& type, const void* value);

// Shortest text that reads back as the same float; "0" for -0.
std::string FormatFloat(float value);

// Absolute path of an object in its scene: "/Root/Child".
std::string PathOf(const GameObject& object);

}  // namespace reach
