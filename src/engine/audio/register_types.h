#pragma once
// Adds the audio module's types to the registry; called once at start-up, in the
// order of docs/conventions.md, before the registry is sealed.

namespace reach {
class Registry;
}

namespace reach::audio {
void RegisterEngineTypes(Registry& registry);
}  // namespace reach::audio
