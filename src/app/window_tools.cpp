/*
 * Draws the window's developer tools with ImGui: a frame overlay, an inspector, and debug lines
 * for physics and navigation, each switched by its own key. In a frame, BeginFrame closes the
 * allocation count and sets what gets measured, BeforeView refills lines_, and Draw builds the
 * ImGui windows from the world's state. The widgets work on copies: a change becomes a line of
 * text in edits_, which the caller collects with TakeEdits. The selection is held as a handle and
 * resolved again at each inspector draw.
 */
#include "app/window_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>

#include "engine/core/allocations.h"
#include "engine/core/field_format.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/settings_store.h"
#include "engine/core/timed_calls.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"

#include "app/field_edit.h"
#include "app/headless_run.h"

namespace reach::app {
namespace {

constexpr Color kColliderColor{0.2f, 0.9f, 1.0f, 1};
constexpr Color kTriggerColor{1.0f, 0.8f, 0.1f, 1};
constexpr Color kPathColor{1.0f, 0.3f, 1.0f, 1};
constexpr Color kContactColor{1.0f, 0.45f, 0.1f, 1};
constexpr Color kMeshColor{0.25f, 0.45f, 1.0f, 1};
constexpr Color kMeshEdgeColor{0.45f, 0.7f, 1.0f, 1};
// The mesh lies on the floor it was built from: lift its lines off it.
constexpr float kMeshLift = 0.05f;
constexpr float kContactSize = 0.06f, kNormalLength = 0.25f;

std::string Floats(std::initializer_list<float> parts) {
  std::string out = "(";
  for (const float p : parts) {
    // A size above 1 means that something follows the opening bracket, so the first part gets no
    // comma.
    if (out.size() > 1) out += ", ";
    out += FormatFloat(p);
  }
  return out + ")";
}

// One registered field as an ImGui widget on a copy of its value: a change
// comes back as the edit's value text, applied (and recorded) before the
// next frame, as a replay applies it. Kinds without a widget show their
// formatted value.
std::optional<std::string> FieldWidget(const char* label, const TypeDesc& type, const void* value) {
  // In every case nullopt means that the user changed nothing in this frame, so the caller queues
  // no edit.
  switch (type.kind) {
    case ValueKind::Bool: {
      bool v = *static_cast<const bool*>(value);
      if (ImGui::Checkbox(label, &v)) return v ? "true" : "false";
      return std::nullopt;
    }
    case ValueKind::Int: {
      int v = *static_cast<const int*>(value);
      if (ImGui::DragInt(label, &v)) return std::to_string(v);
      return std::nullopt;
    }
    case ValueKind::Float: {
      float v = *static_cast<const float*>(value);
      if (ImGui::DragFloat(label, &v, 0.01f, 0, 0, "%.4g")) return FormatFloat(v);
      return std::nullopt;
    }
    case ValueKind::Double: {
      double v = *static_cast<const double*>(value);
      if (ImGui::InputDouble(label, &v, 0, 0, "%.6g")) return FormatField(type, &v);
      return std::nullopt;
    }
    case ValueKind::String: {
      const auto& text = *static_cast<const std::string*>(value);
      static char buffer[1024];
      // One byte is kept for the terminating zero, so a text of 2000 bytes gives n = 1023.
      const size_t n = std::min(text.size(), sizeof(buffer) - 1);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
      if (ImGui::InputText(label, buffer, sizeof(buffer))) {
        const std::string edited = buffer;
        return FormatField(type, &edited);  // quoted, so any text reads back
      }
      return std::nullopt;
    }
    case ValueKind::Vector2: {
      Vector2 v = *static_cast<const Vector2*>(value);
      // ImGui gets a pointer to the first component and writes the others behind it, so the vector
      // types must hold their floats side by side in this order. The colour case relies on the
      // same.
      if (ImGui::DragFloat2(label, &v.x, 0.01f, 0, 0, "%.4g")) return Floats({v.x, v.y});
      return std::nullopt;
    }
    case ValueKind::Vector3: {
      Vector3 v = *static_cast<const Vector3*>(value);
      if (ImGui::DragFloat3(label, &v.x, 0.01f, 0, 0, "%.4g")) return Floats({v.x, v.y, v.z});
      return std::nullopt;
    }
    case ValueKind::Vector4: {
      Vector4 v = *static_cast<const Vector4*>(value);
      if (ImGui::DragFloat4(label, &v.x, 0.01f, 0, 0, "%.4g")) return Floats({v.x, v.y, v.z, v.w});
      return std::nullopt;
    }
    case ValueKind::Quaternion: {
      // Edited as Euler angles, so the edit's text holds three numbers although the field is a
      // quaternion.
      Vector3 e = QuaternionToEuler(*static_cast<const Quaternion*>(value));
      if (ImGui::DragFloat3(label, &e.x, 0.5f, 0, 0, "%.4g")) return Floats({e.x, e.y, e.z});
      return std::nullopt;
    }
    case ValueKind::Color: {
      Color c = *static_cast<const Color*>(value);
      if (ImGui::ColorEdit4(label, &c.r)) return Floats({c.r, c.g, c.b, c.a});
      return std::nullopt;
    }
    case ValueKind::Enum: {
      const int current = type.get_enum(value);
      // Stays a question mark when the value matches no enumerator.
      const char* shown = "?";
      for (const EnumEntry& e : type.enumerators)
        if (e.value == current) shown = e.name;
      // The choice is kept until after EndCombo, because an open combo must be closed before the
      // function returns.
      std::optional<std::string> picked;
      if (ImGui::BeginCombo(label, shown)) {
        for (const EnumEntry& e : type.enumerators)
          if (ImGui::Selectable(e.name, e.value == current)) picked = e.name;
        ImGui::EndCombo();
      }
      return picked;
    }
    default:
      ImGui::LabelText(label, "%s", FormatField(type, value).c_str());
      return std::nullopt;
  }
}

using Lines = std::vector<DebugLine>;

void Line(Lines& out, const Vector3& from, const Vector3& to, const Color& color) {
  out.push_back({from, to, color});
}

void Box(Lines& out, const ColliderShape& s, const Color& color) {
  const Vector3 h = s.half_extents;
  Vector3 corner[8];
  for (int i = 0; i < 8; ++i)
    corner[i] = s.position + s.rotation * Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y,
                                                  (i & 4) ? h.z : -h.z);
  // An edge joins two corners that differ in one bit, and is drawn from the end where that bit is
  // clear. Corner 1 leads to 3 and 5; over all corners this makes 12 lines, none twice.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) Line(out, corner[i], corner[i | bit], color);
}

// Three rings round a centre; a capsule gets its straight part too.
void Rings(Lines& out, const ColliderShape& s, const Color& color) {
  constexpr int kSegments = 16;
  Vector3 axis_dir{0, 0, 0};
  axis_dir[s.axis] = 1;
  // The offset from the shape's middle to each end's centre; with a half_height of 0 both centres
  // fall together.
  const Vector3 up = s.rotation * axis_dir * s.half_height;
  for (const Vector3& centre : {s.position - up, s.position + up}) {
    for (int plane = 0; plane < 3; ++plane) {
      Vector3 prev{0, 0, 0};
      for (int i = 0; i <= kSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        Vector3 local{0, 0, 0};
        // The ring lies in the two axes other than `plane`: plane 1 uses z for the cosine and x
        // for the sine.
        local[(plane + 1) % 3] = std::cos(a) * s.radius;
        local[(plane + 2) % 3] = std::sin(a) * s.radius;
        const Vector3 p = centre + s.rotation * local;
        // The first point only sets prev. The loop comes back to the starting angle, so 16
        // segments close the ring.
        if (i > 0) Line(out, prev, p, color);
        prev = p;
      }
    }
    // Without a straight part the second centre would draw the same three rings again.
    if (s.half_height <= 0) break;
  }
  if (s.half_height > 0)
    for (int i = 0; i < 4; ++i) {
      Vector3 side{0, 0, 0};
      // Picks both directions along the two axes across the capsule's own. For axis 1, i = 0 to 3
      // gives +z, +x, -z and -x.
      side[(s.axis + 1 + i % 2) % 3] = (i < 2 ? 1.0f : -1.0f) * s.radius;
      const Vector3 offset = s.rotation * side;
      Line(out, s.position - up + offset, s.position + up + offset, color);
    }
}

const char* EaseName(Ease ease) {
  for (const EnumEntry& e : EnumNames<Ease>::Get())
    if (e.value == static_cast<int>(ease)) return e.name;
  return "?";
}

const char* TypeName(const Object& o) { return o.type_info() ? o.type_info()->name.c_str() : "?"; }

std::string RoutineText(const PendingRoutine& r, double now) {
  switch (r.wait) {
    case WaitKind::NextFrame:
      return "waits for the next frame";
    case WaitKind::Seconds:
      // Clamped, so a routine that is due but not yet resumed shows 0.00 instead of a negative
      // wait.
      return fmt::format("waits {:.2f} s more", std::max(0.0, r.resume_at - now));
    case WaitKind::EndOfFrame:
      return "waits for the end of the frame";
    case WaitKind::None:
      break;
  }
  return "running";
}

std::string CallText(const PendingCall& c, double now) {
  std::string text =
      fmt::format("{} in {:.2f} s", c.method ? c.method->name : "?", std::max(0.0, c.due - now));
  // Only a negative interval is left out; 0 still prints as a repeat.
  if (c.every >= 0) text += fmt::format(", every {:.2f} s", c.every);
  return text;
}

std::string TweenText(const TweenInfo& t) {
  // What is left is the rest of the delay plus the rest of the duration: a delay of 0.5 s and 2 s
  // with nothing elapsed show as 2.50 s.
  if (t.kind == TweenInfo::Kind::DelayedCall)
    return fmt::format("delayed call in {:.2f} s",
                       std::max(0.0, t.delay_left + t.duration - t.elapsed));
  std::string text = fmt::format("{} {:.2f} of {:.2f} s, {}",
                                 t.kind == TweenInfo::Kind::Value ? "value" : "property", t.elapsed,
                                 t.duration, EaseName(t.ease));
  if (t.delay_left > 0) text += fmt::format(", starts in {:.2f} s", t.delay_left);
  // A single leg isn't worth a mention, and a negative count means there is no last one. legs_done
  // counts finished legs, so 1 done of 3 reads as leg 2 of 3.
  if (t.legs != 1)
    text += t.legs < 0 ? fmt::format(", leg {} of ever", t.legs_done + 1)
                       : fmt::format(", leg {} of {}", t.legs_done + 1, t.legs);
  if (t.reverse) text += ", on its way back";
  return text;
}

}  // namespace

// Only flips the switches. The overlay's measuring follows at the next BeginFrame, and the physics
// lines at the next BeforeView.
void WindowTools::OnKeyDown(KeyCode key) {
  if (key == KeyCode::F1) inspector_ = !inspector_;
  if (key == KeyCode::F3) overlay_ = !overlay_;
  if (key == KeyCode::F4) physics_ = !physics_;
}

void WindowTools::Select(World& world, const char* path) {
  // A path that finds nothing leaves the earlier selection in place.
  if (GameObject* go = world.FindByPath(path)) selected_ = go->handle();
}

bool WindowTools::WantsPointer() const {
  // GetIO needs an ImGui context, so that test must come before it. Only the inspector counts, as
  // the overlay is drawn with NoInputs.
  return inspector_ && ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}

bool WindowTools::WantsKeyboard() const {
  // Asks for text input rather than for any keyboard use, so the game keeps its keys unless a text
  // box is being edited.
  return inspector_ && ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput;
}

// Takes the difference between two calls as the past frame's allocations, less the share Draw
// recorded. With 1000 at the last begin, 1500 now and 120 from the tools, 380 remain. counting()
// must be read before SetCounting changes it, since it has to tell whether the past frame was
// counted; if not, -1 marks the figure as unknown.
void WindowTools::BeginFrame(World& world) {
  const uint64_t now = Allocations::Count();
  frame_allocations_ = Allocations::counting()
                           ? static_cast<int64_t>(now - allocations_at_begin_ - tools_allocations_)
                           : -1;
  allocations_at_begin_ = now;
  tools_allocations_ = 0;
  Allocations::SetCounting(overlay_ && Allocations::Available());
  world.SetTimingSystems(overlay_);
}

void WindowTools::BeforeView(World& world) {
  // Cleared even when the physics view is off, so that switching it off also removes the lines of
  // the frame before.
  lines_.clear();
  if (physics_) GatherLines(world);
}

void WindowTools::Draw(World& world, int width, int height) {
  const uint64_t allocations_before = Allocations::Count();
  // The frame time is measured between draws, so it holds whatever the frame did.
  const uint64_t now = SDL_GetPerformanceCounter();
  // The first draw has no earlier counter to measure from, so it adds nothing to the history.
  if (last_counter_ != 0) {
    frame_ms_[history_next_] =
        static_cast<float>(1000.0 * static_cast<double>(now - last_counter_) /
                           static_cast<double>(SDL_GetPerformanceFrequency()));
    history_next_ = (history_next_ + 1) % kHistory;
  }
  last_counter_ = now;
  if (overlay_) DrawOverlay(world);
  if (inspector_) DrawInspector(world, width, height);
  // Stored only after the overlay is drawn, which compares the world's time with the previous
  // draw's. Set any earlier, the fixed step count would come out as 0.
  last_time_ = world.time().time;
  last_frame_ = world.time().frame_count;
  // BeginFrame takes this off the frame's total and starts it again from 0.
  tools_allocations_ += Allocations::Count() - allocations_before;
}

void WindowTools::DrawOverlay(World& world) {
  ImGui::SetNextWindowPos({10, 10}, ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.7f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                 ImGuiWindowFlags_NoInputs;
  // ImGui wants End after every Begin, even when Begin returns false.
  if (!ImGui::Begin("Frame (F3)", nullptr, flags)) {
    ImGui::End();
    return;
  }
  // history_next_ is the slot to be written next, so the newest entry is the one before it. Adding
  // kHistory first keeps the index from going negative when it is 0.
  const int last = (history_next_ + kHistory - 1) % kHistory;
  float worst = 0, sum = 0;
  for (float ms : frame_ms_) {
    worst = std::max(worst, ms);
    sum += ms;
  }
  ImGui::Text("frame %.2f ms (mean %.2f, worst %.2f)", frame_ms_[last], sum / kHistory, worst);
  // Passing history_next_ as the offset starts the plot at the oldest entry. The scale reaches at
  // least 33.4 ms, so short frames don't fill the height, and grows with the worst one.
  ImGui::PlotLines("##frames", frame_ms_.data(), kHistory, history_next_, nullptr, 0,
                   std::max(33.4f, worst), {260, 48});
  const TimeState& t = world.time();
  // Fixed steps run while the accumulator holds a step: the steps between
  // the last frame's game time and this one's.
  const double fixed = t.fixed_delta_time;
  // With a step of 0.02 s, a last time of 0.05 and a time of 0.09, floor(4.5) - floor(2.5) gives 2
  // steps. The small addend lifts a quotient that rounding left just under a whole number. The
  // step length must not be 0.
  const auto steps = static_cast<int64_t>(std::floor(t.time / fixed + 1e-9)) -
                     static_cast<int64_t>(std::floor(last_time_ / fixed + 1e-9));
  // Game time that went backwards would give a negative count, shown as 0.
  ImGui::Text("frame %llu, %.3f s, fixed steps %lld",
              static_cast<unsigned long long>(t.frame_count), t.time,
              static_cast<long long>(std::max<int64_t>(steps, 0)));
  int objects = 0, components = 0;
  world.ForEachObject([&](GameObject& go) {
    ++objects;
    components += static_cast<int>(go.components().size());
  });
  ImGui::Text("objects %d, components %d, meshes drawn %d", objects, components, meshes_drawn_);
  ImGui::Text("routines %d, timed calls %d, tweens %d", world.routines().ActiveCount(),
              world.timedCalls().PendingCount(), world.tweens().ActiveCount());
  // Either system may be absent from the world; its time then shows as 0.
  const auto* physics = world.GetSystem<PhysicsWorld>();
  const auto* nav = world.GetSystem<NavigationSystem>();
  ImGui::Text("physics %.3f ms, navigation %.3f ms", physics ? physics->frameSeconds() * 1000 : 0.0,
              nav ? nav->frameSeconds() * 1000 : 0.0);
  // Three cases: this build can't count, the past frame wasn't counted (-1), or there is a figure
  // to show.
  if (!Allocations::Available())
    ImGui::TextDisabled("allocations: not counted in this build");
  else if (frame_allocations_ < 0)
    ImGui::Text("allocations: counted from the next frame");
  else
    ImGui::Text("allocations last frame %lld (the tools' own left out)",
                static_cast<long long>(frame_allocations_));
  ImGui::Text("debug lines %zu, tool lines %zu", Physics::DebugLines().size(), lines_.size());
  ImGui::End();
}

// Collects colliders first, then contacts, then navigation, all as plain lines in lines_. Objects
// inactive in the hierarchy and disabled colliders are passed over.
void WindowTools::GatherLines(World& world) {
  world.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
      const auto* collider = dynamic_cast<const Collider*>(c.get());
      if (!collider || !collider->enabled()) continue;
      const ColliderShape s = collider->worldShape();
      const Color color = collider->isTrigger() ? kTriggerColor : kColliderColor;
      // A collider of some other kind adds no lines.
      if (s.kind == ColliderShapeKind::Box) {
        Box(lines_, s, color);
      } else if (s.kind == ColliderShapeKind::Sphere || s.kind == ColliderShapeKind::Capsule) {
        Rings(lines_, s, color);
      }
    }
  });
  // Each contact point as a small cross, with its normal.
  Physics::ForEachContact([this](const ContactInfo& c) {
    const Vector3 p = c.point.point;
    for (int axis = 0; axis < 3; ++axis) {
      Vector3 d{0, 0, 0};
      d[axis] = kContactSize;
      Line(lines_, p - d, p + d, kContactColor);
    }
    Line(lines_, p, p + c.point.normal * kNormalLength, kContactColor);
  });
  auto* nav = world.GetSystem<NavigationSystem>();
  // Everything below needs the navigation system, so lines that don't must be gathered above this
  // return.
  if (!nav) return;
  const Vector3 lift{0, kMeshLift, 0};
  nav->ForEachMeshEdge([&](const Vector3& from, const Vector3& to, bool outer) {
    Line(lines_, from + lift, to + lift, outer ? kMeshEdgeColor : kMeshColor);
  });
  // The agents' way to their destinations, as the mesh gives it now.
  for (NavMeshAgent* agent : world.FindObjectsOfType<NavMeshAgent>()) {
    if (!agent->hasPath()) continue;
    const Vector3 from = agent->transform().position();
    // The path is worked out here from the agent's present position, not read from the agent.
    // corners_ is a member, so its storage can be reused from one agent to the next. An agent
    // without a result is skipped, and fewer than two corners draw nothing.
    if (!nav->CalculatePath(from, agent->destination(), corners_)) continue;
    for (size_t i = 1; i < corners_.size(); ++i)
      Line(lines_, corners_[i - 1] + lift, corners_[i] + lift, kPathColor);
  }
}

void WindowTools::DrawInspector(World& world, int width, int height) {
  // FirstUseEver makes this a default only: a window the user has moved or resized stays as it is.
  // At a width of 1000 it starts at 580 and is 400 wide, which leaves 20 on the right.
  ImGui::SetNextWindowPos({static_cast<float>(width) * 0.58f, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({static_cast<float>(width) * 0.4f, static_cast<float>(height) - 20},
                           ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (!ImGui::Begin("Inspector (F1)")) {
    ImGui::End();
    return;
  }
  if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) {
    // The tree scrolls in its own child window, about a third of the height left, so a long scene
    // doesn't push the fields out of reach. EndChild is needed whatever BeginChild returns.
    ImGui::BeginChild("tree", {0, ImGui::GetContentRegionAvail().y * 0.35f}, true);
    for (GameObject* root : world.roots()) DrawTree(*root);
    ImGui::EndChild();
  }
  // Resolved at each draw instead of keeping a pointer. A null result, or an object that isn't a
  // GameObject, simply leaves the section out.
  auto* selected = dynamic_cast<GameObject*>(Object::Resolve(selected_));
  if (selected) DrawSelected(world, *selected);
  DrawSettings(world);
  ImGui::End();
}

// Builds one line of text from the object's path, a space, the target, an equals sign and the
// value, for example a path followed by GameObject.activeSelf=false.
void WindowTools::QueueEdit(const GameObject& go, std::string_view target, std::string_view value) {
  edits_.push_back(PathOf(go) + " " + std::string(target) + "=" + std::string(value));
}

// Hands the list over and leaves an empty one, so each edit is given out once.
std::vector<std::string> WindowTools::TakeEdits() { return std::exchange(edits_, {}); }

void WindowTools::DrawTree(GameObject& go) {
  // The address serves as the ID, so siblings with the same name don't share their widgets' state.
  ImGui::PushID(&go);
  bool active = go.activeSelf();
  if (ImGui::Checkbox("##active", &active))
    QueueEdit(go, "GameObject.activeSelf", active ? "true" : "false");
  ImGui::SameLine();
  const auto& children = go.transform().children();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (go.handle() == selected_) flags |= ImGuiTreeNodeFlags_Selected;
  // The push and the pop below test the same condition and must stay paired. The colour is popped
  // before the children are drawn, so each row decides its own.
  if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
  const bool open = ImGui::TreeNodeEx(go.name().c_str(), flags);
  if (!go.activeInHierarchy()) ImGui::PopStyleColor();
  // A click on the arrow opens or closes the row without changing the selection.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = go.handle();
  if (open) {
    // TreePop belongs only to a node that reported itself open. The recursion follows the
    // transform hierarchy, one level of indent for each generation.
    for (Transform* child : children) DrawTree(child->gameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void WindowTools::DrawSelected(World& world, GameObject& go) {
  if (!ImGui::CollapsingHeader(go.name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
  bool active = go.activeSelf();
  if (ImGui::Checkbox("activeSelf", &active))
    QueueEdit(go, "GameObject.activeSelf", active ? "true" : "false");
  ImGui::SameLine();
  ImGui::TextDisabled("tag %s, layer %d", go.tag().c_str(), go.layer());
  // Edits name their object by path: another object on the same path would take them.
  if (world.FindByPath(PathOf(go)) != &go)
    ImGui::TextColored({1, 0.6f, 0.2f, 1}, "an earlier object has this path: edits go to that one");
  // What is pending first: it changes while the fields mostly don't.
  DrawSchedule(world, go);
  int nth = 0;
  for (const auto& component : go.components()) {
    // Components of the same type have the same label, so their position in the list keeps their
    // IDs apart.
    ImGui::PushID(++nth);
    const TypeInfo* type = component->type_info();
    const std::string name = type ? type->name : "?";
    if (ImGui::TreeNodeEx(name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      // A Transform gets its three local values here instead of an enabled box. The registered
      // fields further down are shown for both kinds.
      if (auto* t = dynamic_cast<Transform*>(component.get())) {
        Vector3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
        if (ImGui::DragFloat3("localPosition", &p.x, 0.01f, 0, 0, "%.4g"))
          QueueEdit(go, "Transform.localPosition", Floats({p.x, p.y, p.z}));
        if (ImGui::DragFloat3("localEulerAngles", &e.x, 0.5f, 0, 0, "%.4g"))
          QueueEdit(go, "Transform.localEulerAngles", Floats({e.x, e.y, e.z}));
        if (ImGui::DragFloat3("localScale", &s.x, 0.01f, 0, 0, "%.4g"))
          QueueEdit(go, "Transform.localScale", Floats({s.x, s.y, s.z}));
      } else {
        bool enabled = component->enabled();
        if (ImGui::Checkbox("enabled", &enabled))
          QueueEdit(go, EditTarget(*component, "enabled"), enabled ? "true" : "false");
      }
      // A component without type information shows as a question mark and has no fields to list.
      if (type)
        for (const FieldInfo* f : type->AllFields()) {
          const void* value = f->AddressIn(*component);
          // A deployment value (SDK key, ad unit id) is shown masked, as
          // --dump prints it, and is not offered for editing.
          if (!secrets_.empty()) {
            // Masking changes only a text that holds a secret, so comparing the two texts finds
            // the fields to hide. With no secrets set, the formatting is skipped altogether.
            const std::string shown = FormatField(*f->type, value);
            if (MaskSecrets(shown, secrets_) != shown) {
              ImGui::LabelText(f->name.c_str(), "(secret)");
              continue;
            }
          }
          // The widget returns the text and the edit is queued here, so the component keeps its
          // old value during this draw.
          if (auto edited = FieldWidget(f->name.c_str(), *f->type, value))
            QueueEdit(go, EditTarget(*component, f->name), *edited);
        }
      ImGui::TreePop();
    }
    ImGui::PopID();
  }
}

void WindowTools::DrawSchedule(World& world, GameObject& go) {
  if (!ImGui::TreeNodeEx("Pending", ImGuiTreeNodeFlags_DefaultOpen)) return;
  const double now = world.time().time;
  int routines = 0, calls = 0, tweens = 0;
  // The object and each component own their own routines, calls and tweens.
  auto each_owner = [&](auto&& fn) {
    fn(static_cast<const Object&>(go));
    for (const auto& component : go.components()) fn(static_cast<const Object&>(*component));
  };
  // The owners are walked three times, so that all routines come first, then all timed calls, then
  // all tweens, rather than a mix for each component.
  each_owner([&](const Object& owner) {
    world.routines().ForEachOwnedBy(owner.handle(), [&](const PendingRoutine& r) {
      ++routines;
      ImGui::Text("routine of %s: %s", TypeName(owner), RoutineText(r, now).c_str());
    });
  });
  each_owner([&](const Object& owner) {
    world.timedCalls().ForEachOwnedBy(owner.handle(), [&](const PendingCall& c) {
      ++calls;
      ImGui::Text("timed call %s.%s", TypeName(owner), CallText(c, now).c_str());
    });
  });
  each_owner([&](const Object& owner) {
    world.tweens().ForEachOwnedBy(owner.handle(), [&](const TweenInfo& t) {
      ++tweens;
      ImGui::Text("tween of %s: %s", TypeName(owner), TweenText(t).c_str());
    });
  });
  // These counters cover just this object and its components; the line after it gives the totals
  // for the whole world.
  if (routines + calls + tweens == 0) ImGui::TextDisabled("no routines, timed calls or tweens");
  ImGui::TextDisabled("in the world: %d routines, %d timed calls, %d tweens",
                      world.routines().ActiveCount(), world.timedCalls().PendingCount(),
                      world.tweens().ActiveCount());
  ImGui::TreePop();
}

void WindowTools::DrawSettings(World& world) {
  if (!ImGui::CollapsingHeader("Stored settings")) return;
  SettingsStore& store = world.settings();
  for (const auto& [key, value] : store.All()) {
    // The widget changes this copy, and the store isn't written while its entries are being
    // walked. Setting a key named coins to 5 queues the text "setting coins=5", which has no
    // object path in front, unlike the lines from QueueEdit.
    int v = value;
    // Stored on Enter: each write is a durable commit.
    if (ImGui::InputInt(key.c_str(), &v, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
      edits_.push_back("setting " + key + "=" + std::to_string(v));
  }
}

}  // namespace reach::app
