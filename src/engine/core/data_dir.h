#pragma once
// Where the game keeps its stored settings.

#include <filesystem>
#include <optional>

namespace reach {

// First of: cli_data_dir (an empty value counts as not given), $REACH_DATA_DIR if non-empty,
// $XDG_DATA_HOME/reach if absolute, $HOME/.local/share/reach, ./reach-data. Only reads the
// environment; creates nothing.
std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& cli_data_dir);

}  // namespace reach
