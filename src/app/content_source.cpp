/*
 * Turns a content directory into the callbacks a run builds its scenes with, or into a lint
 * verdict. OpenContent hands out the build list, the deploy values and closures that call back
 * into the opened library, while LintContent opens the same kind of library just to gather and
 * count its errors.
 */
#include "app/content_source.h"

#include <cstdlib>
#include <ostream>

#include <fmt/format.h>

#include "engine/content/content_library.h"
#include "engine/navigation/navigation.h"

namespace reach::app {

std::filesystem::path ResolveContentDir(const std::optional<std::filesystem::path>& cli_dir) {
  if (cli_dir && !cli_dir->empty()) return *cli_dir;
  // An empty variable counts as unset.
  if (const char* env = std::getenv("REACH_CONTENT_DIR"); env && *env) return env;
  return "content";
}

namespace {

void PrintErrors(const std::vector<ContentError>& errors, std::ostream& err) {
  for (const ContentError& e : errors) err << e.ToString() << '\n';
}

}  // namespace

std::optional<OpenedContent> OpenContent(const std::filesystem::path& dir, std::ostream& err) {
  std::vector<ContentError> errors;
  std::shared_ptr<ContentLibrary> library = ContentLibrary::Open(dir, errors);
  // A library that opened but reported errors is refused too.
  if (!library || !errors.empty()) {
    PrintErrors(errors, err);
    if (errors.empty())
      err << kReportPrefix << "error: can't open content in " << dir.string() << '\n';
    return std::nullopt;
  }
  // Navigation meshes baked for this content ship beside it.
  NavigationSystem::SetBakedDirectory(dir / "navmesh");
  // The closures below hold a plain pointer to the library, so `opened.library` has to outlive
  // every world that uses `scenes`.
  OpenedContent opened;
  opened.scenes.build_list = library->buildList();
  opened.scenes.secrets = library->DeployValues();
  // Whatever the library wires into a world comes along; the run then puts its
  // own scene builder in, to report errors as they are.
  opened.scenes.attach = [lib = library.get()](World& world) {
    lib->AttachTo(world);
    world.SetDeploySettings([lib](std::string_view key) { return lib->Deploy(key); });
  };
  opened.scenes.build = [lib = library.get()](World& world, const std::string& scene,
                                              std::vector<std::string>& out) {
    // Errors are gathered per call, so what earlier scenes left in `out` can't fail this one.
    std::vector<ContentError> errors;
    const bool built = lib->BuildScene(world, scene, errors);
    for (const ContentError& e : errors) out.push_back(e.ToString());
    return built && errors.empty();
  };
  opened.library = std::move(library);
  return opened;
}

int LintContent(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(dir, errors);
  if (library) {
    // Linting goes ahead even if opening reported errors, so one pass lists both.
    std::vector<ContentError> more = library->Lint();
    errors.insert(errors.end(), more.begin(), more.end());
  }
  PrintErrors(errors, err);
  if (!errors.empty()) {
    size_t count = 0;  // the last entry may stand for the errors not listed
    // Two plain entries and one with `more` = 12 count as 14.
    for (const ContentError& e : errors) count += e.more > 0 ? e.more : 1;
    err << fmt::format("{}lint: {} error{} in {}\n", kReportPrefix, count, count == 1 ? "" : "s",
                       dir.string());
    return kExitFailed;
  }
  // Reached when opening failed without listing a reason.
  if (!library) {
    err << kReportPrefix << "error: can't open content in " << dir.string() << '\n';
    return kExitFailed;
  }
  out << fmt::format("{}lint: {} OK ({} scenes in the build list)\n", kReportPrefix, dir.string(),
                     library->buildList().size());
  return kExitOk;
}

}  // namespace reach::app
