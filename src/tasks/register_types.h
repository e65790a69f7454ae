#pragma once
// Adds the tasks/ folder's types to the registry; called once at start-up, in the
// order of docs/conventions.md, before the registry is sealed.

namespace reach {
class Registry;
}

namespace reach::game::tasks {
void RegisterGameTypes(Registry& registry);
}  // namespace reach::game::tasks
