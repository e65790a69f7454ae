#pragma once
// The desktop window of `reach play`: an SDL2 window with a GL 3.3 core
// context, SDL input fed into a World, the 3D view and the UI overlay drawn
// at the frame's render step. No SDL, GL or ImGui type leaks out of here.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/load_progress.h"

namespace reach {
class World;
}

namespace reach::app {

class WindowTools;

class GameWindow {
 public:
  // Null, with the reason in `error`, when no window or GL context can be
  // made (no display, no GL driver).
  static std::unique_ptr<GameWindow> Open(int width, int height, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Queues the events since the last call into the world's input and sets
  // its screen size. False once the player has closed the window.
  bool PumpEvents(World& world);
  // Fullscreen and vsync as the player's settings ask (PumpEvents calls it).
  void ApplyDisplaySettings(World& world);
  // Real seconds since the previous call (1/60 the first time), at most 0.1.
  float NextDelta();
  // Draws `world` at its render step from now on and, unless a script plays
  // (`player_closes_ads` off: adverts close as in headless runs), leaves
  // closing full-screen adverts to the player. The world must outlive the
  // window's use of it (or be attached again).
  void Attach(World& world, bool player_closes_ads = true);
  // Draws the world (the render step calls it), unless drawing is off.
  void Render(World& world);
  // Draws the loading screen at a step of a load (Attach wires the world's
  // loads to it) and shows it, once the load has taken a tenth of a second
  // and then at most once a display refresh, so drawing stays a small part
  // of the load and a quick one shows no screen at all.
  void ShowLoading(const LoadProgress& progress);
  // Draws the loading screen without showing it (screenshots).
  void DrawLoading(const LoadProgress& progress);
  // Off: the render step draws nothing (a run stepping ahead to a screenshot).
  void SetDrawing(bool on);
  // The window's own sounds (the hands' pin and miss) from the content in use.
  void LoadContentSounds(const std::filesystem::path& content_dir);
  // The level builders' tools (F1 inspector, F3 overlay, F4 physics drawing).
  WindowTools& tools();
  // Writes what the last Render drew as PNG; call before Present.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error) const;
  void Present();
  // Waits until the GPU has carried out what was drawn (for timing).
  void Finish();
  // Objects (mesh parts) the last Render drew in the main view.
  int drawnObjects() const;

 private:
  struct Impl;
  explicit GameWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace reach::app
