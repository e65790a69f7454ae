#pragma once
// Adds the ads module's types to the registry; called once at start-up, in the
// order of docs/conventions.md, before the registry is sealed.

namespace reach {
class Registry;
}

namespace reach::ads {
void RegisterEngineTypes(Registry& registry);
}  // namespace reach::ads
