#include "app/play_command.h"

#include <csignal>
#include <ostream>

#include "app/content_source.h"
#include "app/headless_run.h"

namespace reach::app {
namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

}  // namespace

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err) {
  auto content = OpenContent(ResolveContentDir(options.content_dir), err);
  if (!content) return kExitFailed;
  RunOptions run;
  if (options.scene) {
    run.scene = *options.scene;
  } else if (!content->scenes.build_list.empty()) {
    run.scene = content->scenes.build_list.front();
  } else {
    err << kReportPrefix << "error: the build list is empty; nothing to play\n";
    return kExitFailed;
  }
  run.data_dir = options.data_dir;
  run.seconds = options.seconds;
  run.realtime = true;
  g_interrupted.store(false);
  run.stop = &g_interrupted;
  out << kReportPrefix << "the game window isn't built yet; running scene " << run.scene
      << " headless in real time for " << options.seconds << " s (Ctrl-C stops)\n";
  auto previous = std::signal(SIGINT, OnInterrupt);
  const int code = RunHeadless(run, content->scenes, out, err);
  std::signal(SIGINT, previous);
  return code;
}

}  // namespace reach::app
