/*
 * Works out the cache directory and hands its navmesh subdirectory to the navigation system.
 */
#include "app/caches.h"

#include <cstdlib>
#include <system_error>

#include "engine/navigation/navigation.h"

namespace reach::app {

std::filesystem::path ResolveCacheDir() {
  if (const char* env = std::getenv("REACH_CACHE_DIR")) return env;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  // Two levels up from the program file: /work/build/bin/reach gives /work/build/cache.
  return exe.parent_path().parent_path() / "cache";
}

void UseCaches() {
  const std::filesystem::path dir = ResolveCacheDir();
  // An empty path must stay empty: joined with "navmesh" it would become a relative directory.
  NavigationSystem::SetCacheDirectory(dir.empty() ? dir : dir / "navmesh");
}

}  // namespace reach::app
