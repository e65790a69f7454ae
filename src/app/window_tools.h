#pragma once
// The level builders' tools in the window (docs/tools.md), each on a key:
//   F1  the inspector: scene tree, the selected object's components and
//       registered fields (editable), stored settings, its pending routines,
//       timed calls and tweens
//   F3  the frame overlay: frame time and a graph, fixed steps, counts
//   F4  physics and navigation drawn over the view: colliders, triggers,
//       the agents' paths (ray casts are drawn always)
// Everything goes through the registry and the engine's public state; no
// game code knows of it. ImGui calls only, between NewFrame and Render.

#include <array>
#include <cstdint>

#include "engine/core/input.h"
#include "engine/core/object.h"

namespace reach {
class World;
class GameObject;
}  // namespace reach

namespace reach::app {

class WindowTools {
 public:
  // F1, F3, F4 toggle their tool; other keys are not the tools'.
  void OnKeyDown(KeyCode key);
  void SetInspectorOpen(bool open) { inspector_ = open; }
  void SetOverlayOpen(bool open) { overlay_ = open; }
  void SetDebugDrawOpen(bool open) { physics_ = open; }
  // Selects the object at an absolute path in the inspector (tests, tools).
  void Select(World& world, const char* path);
  // Whether the tools take the mouse or the keyboard this frame (the
  // pointer is over a tool's window, a text field is being edited).
  bool WantsPointer() const;
  bool WantsKeyboard() const;

  // Before the 3D view is drawn: F4's lines join the physics debug lines.
  void BeforeView(World& world);
  // After the game's UI: the tools' windows.
  void Draw(World& world, int width, int height);

 private:
  void DrawInspector(World& world, int width, int height);
  void DrawTree(GameObject& go);
  void DrawSelected(World& world, GameObject& go);
  void DrawSchedule(World& world, GameObject& go);
  void DrawSettings(World& world);
  void DrawOverlay(World& world);
  void DrawPhysics(World& world);

  bool inspector_ = false, overlay_ = false, physics_ = false;
  ObjectHandle selected_;
  // The frame overlay's history.
  static constexpr int kHistory = 120;
  std::array<float, kHistory> frame_ms_{};
  int history_next_ = 0;
  uint64_t last_counter_ = 0;
  double last_time_ = 0;
  uint64_t last_frame_ = 0;
};

}  // namespace reach::app
