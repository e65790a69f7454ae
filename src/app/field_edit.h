#pragma once
// Sets one registered field of a running game from text, through the
// registry: "/Path/To/Object Type.field=value" (`reach play --edit`, the
// inspector's edits from the command line). Numbers, flags, strings and
// enumerator names.

#include <string>
#include <string_view>

namespace reach {
class World;
}

namespace reach::app {

// False, with the reason in `error`, when the path, type, field or value
// doesn't fit.
bool EditField(World& world, std::string_view edit, std::string& error);

}  // namespace reach::app
