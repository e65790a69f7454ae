#pragma once
// Adds the ui module's types to the registry; called once at start-up, in the
// order of docs/conventions.md, before the registry is sealed.

namespace reach {
class Registry;
}

namespace reach::ui {
void RegisterEngineTypes(Registry& registry);
}  // namespace reach::ui
