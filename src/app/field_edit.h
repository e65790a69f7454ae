#pragma once
// Sets one registered field of a running game from text, through the
// registry: what `reach play --edit` gives, what the inspector's edits
// become, and what a recording replays. One form for all three:
//
//   /Path/To/Object Type.field=VALUE       the first component of that type
//   /Path/To/Object Type[2].field=VALUE    the third one
//   /Path/To/Object Type.enabled=false     a component's enabled flag
//   /Path/To/Object GameObject.activeSelf=false
//   /Path/To/Object Transform.localPosition=(1, 2, 3)   also localEulerAngles,
//                                                       localScale
//   setting KEY=VALUE                      a stored setting (an integer)
//
// Values are written as `reach run --dump` prints them: true, 42, 0.1,
// "text" (or bare text), an enumerator's name, (x, y, z) for vectors,
// colours (r, g, b, a) and rotations (Euler degrees).

#include <string>
#include <string_view>

namespace reach {
class World;
class GameObject;
class Component;
}  // namespace reach

namespace reach::app {

// False, with the reason in `error`, when the path, type, field or value
// doesn't fit; nothing changes then.
bool EditField(World& world, std::string_view edit, std::string& error);

// The "Type.field" or "Type[N].field" that names `field` of `component` on
// its object, for an edit's text.
std::string EditTarget(const Component& component, std::string_view field);

}  // namespace reach::app
