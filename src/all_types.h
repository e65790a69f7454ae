#pragma once
// Every engine module's and game folder's types, lowest first (the order of
// docs/conventions.md). The reach command calls this once at start-up and
// then seals the registry; the tests call it before their first test.

namespace reach {

class Registry;
void RegisterAllTypes(Registry& registry);

}  // namespace reach
