#pragma once
// Adds the player/ folder's types to the registry; called once at start-up, in the
// order of docs/conventions.md, before the registry is sealed.

namespace reach {
class Registry;
}

namespace reach::game::player {
void RegisterGameTypes(Registry& registry);
}  // namespace reach::game::player
