/*
 * Picks the data directory from the first source that gives one: the command line, REACH_DATA_DIR,
 * XDG_DATA_HOME, HOME, then the working directory.
 */
#include "engine/core/data_dir.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace reach {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> EnvPath(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset, so the search goes on to the next source.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return fs::path(value);
}

}  // namespace

fs::path ResolveDataDir(const std::optional<fs::path>& cli_data_dir) {
  if (cli_data_dir && !cli_data_dir->empty()) return *cli_data_dir;
  if (auto dir = EnvPath("REACH_DATA_DIR")) return *dir;
  // XDG base directories must be absolute; a relative value is ignored.
  if (auto xdg = EnvPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "reach";
  if (auto home = EnvPath("HOME")) return *home / ".local" / "share" / "reach";
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  return ec ? fs::path("reach-data") : cwd / "reach-data";
}

}  // namespace reach
