#pragma once
// Adds the ui/ folder's types to the registry; called once at start-up, in the
// order of docs/conventions.md, before the registry is sealed.

namespace reach {
class Registry;
}

namespace reach::game::ui {
void RegisterGameTypes(Registry& registry);
}  // namespace reach::game::ui
