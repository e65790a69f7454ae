// The browser front end: the game in a WebGL 2 canvas, one frame per
// animation callback of the page (emscripten_set_main_loop), stored settings
// on an IndexedDB-backed directory that is copied back after each write.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/registry.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "all_types.h"
#include "app/content_source.h"
#include "app/headless_run.h"
#include "app/log_streams.h"
#include "app/play_tools.h"
#include "app/window_game.h"
#include "app/window_tools.h"

namespace reach::web {
namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kContentDir = "/content";

// IndexedDB's copy of /data, read into memory before the game starts.
EM_JS(void, MountData, (const char* dir), {
  const path = UTF8ToString(dir);
  FS.mkdir(path);
  FS.mount(IDBFS, {}, path);
  Module.reachSync = {busy : false, again : false};
  FS.syncfs(
      true, function(err) {
        if (err) console.error('reach: stored settings unreadable: ' + err);
        Module.ccall('ReachWebStart', null, [], []);
      });
});

// Memory to IndexedDB; one copy at a time, the last write never lost.
EM_JS(void, SyncData, (), {
  const s = Module.reachSync;
  if (s.busy) {
    s.again = true;
    return;
  }
  s.busy = true;
  FS.syncfs(
      false, function done(err) {
        if (err) console.error('reach: settings not stored: ' + err);
        if (s.again) {
          s.again = false;
          FS.syncfs(false, done);
          return;
        }
        s.busy = false;
        if (Module.onSettingsStored) Module.onSettingsStored();
      });
});

EM_JS(void, ReportStopped, (const char* why), {
  if (Module.onStopped) Module.onStopped(UTF8ToString(why));
});

struct Game {
  std::optional<app::OpenedContent> content;
  std::unique_ptr<app::GameWindow> window;
  std::unique_ptr<World> world;
  std::vector<std::string> content_errors;
  std::unique_ptr<app::LogToStreams> log;
};

Game* g_game = nullptr;
// The browser ended the mouse capture (Escape, another window), not the game.
bool g_lock_taken = false;

EM_BOOL OnPointerLockChange(int, const EmscriptenPointerlockChangeEvent* e, void*) {
  // The game lets go by leaving SDL's relative mode first. The browser's
  // Escape, which the page may never see, pauses the level as a lost focus.
  if (!e->isActive && SDL_GetRelativeMouseMode()) g_lock_taken = true;
  return EM_FALSE;
}

void Stop(const char* why) {
  emscripten_cancel_main_loop();
  ReportStopped(why);
}

void Frame() {
  Game& g = *g_game;
  if (!g.window->PumpEvents(*g.world)) return Stop("closed");
  if (g_lock_taken) {
    g_lock_taken = false;
    g.world->input().QueueFocusLost();
  }
  const float dt = g.window->NextDelta();
  app::ApplyToolEdits(g.window->tools(), *g.world, nullptr, std::cerr);
  g.window->tools().BeginFrame(*g.world);
  g.world->Step(dt);
  if (!g.content_errors.empty()) {
    app::ReportContentErrors(g.content_errors, *g.world, std::cerr);
    return Stop("content errors");
  }
  if (g.world->quitRequested()) return Stop("quit");
  g.window->Present();
}

}  // namespace
}  // namespace reach::web

extern "C" {

// Called once the stored settings are in memory.
EMSCRIPTEN_KEEPALIVE void ReachWebStart() {
  using namespace reach;
  using namespace reach::web;
  static Game game;
  g_game = &game;
  game.content = app::OpenContent(kContentDir, std::cerr);
  if (!game.content || game.content->scenes.build_list.empty()) return Stop("no content");
  double css_w = 0, css_h = 0;
  emscripten_get_element_css_size("#canvas", &css_w, &css_h);
  std::string why;
  game.window = app::GameWindow::Open(static_cast<int>(css_w), static_cast<int>(css_h), why);
  if (!game.window) {
    std::cerr << "reach: error: " << why << '\n';
    return Stop("no WebGL 2");
  }
  game.log = std::make_unique<app::LogToStreams>(std::cout, std::cerr);
  game.world = std::make_unique<World>();
  game.world->SetSettings(SettingsStore::Open(kDataDir));
  game.world->settings().SetOnWritten([] { SyncData(); });
  SyncData();  // a corrupt store moved aside at open
  app::AttachSource(*game.world, game.content->scenes, game.content_errors);
  game.window->Attach(*game.world);
  game.window->LoadContentSounds(kContentDir);
  game.window->tools().SetSecrets(game.content->scenes.secrets);
  if (!game.world->LoadSceneNow(game.content->scenes.build_list.front())) {
    app::ReportContentErrors(game.content_errors, *game.world, std::cerr);
    return Stop("content errors");
  }
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                            OnPointerLockChange);
  emscripten_set_main_loop(Frame, 0, false);
}

// For the page's tests: frames stepped, real seconds stepped (what `reach
// play --seconds` counts), whether the game is paused, the scene shown, a
// stored setting, and a write through the game's store.
EMSCRIPTEN_KEEPALIVE double ReachWebFrames() {
  return reach::web::g_game && reach::web::g_game->world
             ? static_cast<double>(reach::web::g_game->world->time().frame_count)
             : 0;
}
EMSCRIPTEN_KEEPALIVE double ReachWebSeconds() {
  return reach::web::g_game && reach::web::g_game->world
             ? reach::web::g_game->world->time().realtime
             : 0;
}
EMSCRIPTEN_KEEPALIVE int ReachWebPaused() {
  return reach::web::g_game && reach::web::g_game->world && reach::web::g_game->world->paused();
}
EMSCRIPTEN_KEEPALIVE const char* ReachWebScene() {
  return reach::web::g_game && reach::web::g_game->world
             ? reach::web::g_game->world->activeSceneName().c_str()
             : "";
}
EMSCRIPTEN_KEEPALIVE int ReachWebGetInt(const char* key, int default_value) {
  return reach::web::g_game && reach::web::g_game->world
             ? reach::web::g_game->world->settings().GetInt(key, default_value)
             : default_value;
}
EMSCRIPTEN_KEEPALIVE void ReachWebSetInt(const char* key, int value) {
  if (reach::web::g_game && reach::web::g_game->world)
    reach::web::g_game->world->settings().SetInt(key, value);
}
}

extern "C" void reach_web_sdl_helpers();

int main() {
  reach_web_sdl_helpers();
  reach::Registry& registry = reach::Registry::Instance();
  reach::RegisterAllTypes(registry);
  registry.Seal();
  reach::web::MountData(reach::web::kDataDir);
  return 0;
}
