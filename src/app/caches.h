#pragma once
// Where the command keeps what it works out once and reuses across runs:
// built navigation meshes, keyed by a hash of their input, so a level loads
// its mesh instead of building it and builds again when its geometry or
// settings change.

#include <filesystem>

namespace reach::app {

// $REACH_CACHE_DIR if set (empty turns the caches off), else cache/ beside
// the directory of the running program (the build tree: build/cache/).
std::filesystem::path ResolveCacheDir();

// Points the process-wide caches at ResolveCacheDir().
void UseCaches();

}  // namespace reach::app
