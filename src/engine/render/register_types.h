#pragma once
// Adds the render module's types to the registry; called once at start-up, in the
// order of docs/conventions.md, before the registry is sealed.

namespace reach {
class Registry;
}

namespace reach::render {
void RegisterEngineTypes(Registry& registry);
}  // namespace reach::render
