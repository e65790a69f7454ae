#pragma once
// The level builders' tools in the window (docs/tools.md), each on a key:
//   F1  the inspector: scene tree, the selected object's components and
//       registered fields (editable), stored settings, its pending routines,
//       timed calls and tweens
//   F3  the frame overlay: frame time and a graph, fixed steps, counts,
//       physics and navigation time, allocations
//   F4  physics and navigation drawn over the view: colliders, triggers,
//       contacts, the navigation mesh, the agents' paths (ray casts are
//       drawn always)
// Everything goes through the registry and the engine's public state; no
// game code knows of it. ImGui calls only, between NewFrame and Render.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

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
  // Mesh parts the renderer drew from the main camera this frame (the
  // overlay's figure; those outside the view are not drawn).
  void SetMeshesDrawn(int count) { meshes_drawn_ = count; }
  // Deployment values the inspector shows as "(secret)", as --dump does.
  void SetSecrets(std::vector<std::string> secrets) { secrets_ = std::move(secrets); }
  // Selects the object at an absolute path in the inspector (tests, tools).
  void Select(World& world, const char* path);
  // The inspector's edits since the last call, as EditField reads them
  // ("/Path Type.field=VALUE", "setting KEY=VALUE"), in the order made.
  // The game applies them before its next frame (ApplyToolEdits).
  std::vector<std::string> TakeEdits();
  // Whether the tools take the mouse or the keyboard this frame (the
  // pointer is over a tool's window, a text field is being edited).
  bool WantsPointer() const;
  bool WantsKeyboard() const;

  // Right before each World::Step, drawn or not: the overlay's timing and
  // allocation count of the frame.
  void BeginFrame(World& world);
  // Before the 3D view is drawn: gathers F4's lines.
  void BeforeView(World& world);
  // F4's lines, for the 3D view to draw with the physics debug lines.
  std::span<const DebugLine> lines() const { return lines_; }
  // After the game's UI: the tools' windows.
  void Draw(World& world, int width, int height);

 private:
  void DrawInspector(World& world, int width, int height);
  void DrawTree(GameObject& go);
  void DrawSelected(World& world, GameObject& go);
  void DrawSchedule(World& world, GameObject& go);
  void DrawSettings(World& world);
  void QueueEdit(const GameObject& go, std::string_view target, std::string_view value);
  void DrawOverlay(World& world);
  void GatherLines(World& world);

  bool inspector_ = false, overlay_ = false, physics_ = false;
  std::vector<std::string> secrets_;
  ObjectHandle selected_;
  // The frame overlay's history.
  static constexpr int kHistory = 120;
  std::array<float, kHistory> frame_ms_{};
  int history_next_ = 0;
  uint64_t last_counter_ = 0;
  double last_time_ = 0;
  uint64_t last_frame_ = 0;
  // Allocations from one BeginFrame to the next, less the tools' own in Draw.
  uint64_t allocations_at_begin_ = 0, tools_allocations_ = 0;
  int meshes_drawn_ = 0;
  int64_t frame_allocations_ = -1;  // of the last whole frame; -1 until one was counted
  std::vector<DebugLine> lines_;
  std::vector<std::string> edits_;
  std::vector<Vector3> corners_;
};

}  // namespace reach::app
