#pragma once
// Opens a content directory as the scenes of a run.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

#include "app/headless_run.h"

namespace reach::app {

// `--content DIR`, else $REACH_CONTENT_DIR if non-empty, else ./content.
std::filesystem::path ResolveContentDir(const std::optional<std::filesystem::path>& cli_dir);

// The content library opened for a run; keeps the library alive for `scenes`.
struct OpenedContent {
  std::shared_ptr<void> library;
  SceneSource scenes;
};

// Null after writing every error to `err` ("file:line:col: message").
std::optional<OpenedContent> OpenContent(const std::filesystem::path& dir, std::ostream& err);

// `reach lint`: every error of every scene, prefab and asset; an exit code.
int LintContent(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

}  // namespace reach::app
