#include "app/window_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>

#include "engine/core/field_format.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/settings_store.h"
#include "engine/core/timed_calls.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"

namespace reach::app {
namespace {

constexpr Color kColliderColor{0.2f, 0.9f, 1.0f, 1};
constexpr Color kTriggerColor{1.0f, 0.8f, 0.1f, 1};
constexpr Color kPathColor{1.0f, 0.3f, 1.0f, 1};

// One registered field as an ImGui widget on the field itself: edits land in
// the running game at once. Kinds without a widget show their formatted value.
void FieldWidget(const char* label, const TypeDesc& type, void* value) {
  switch (type.kind) {
    case ValueKind::Bool:
      ImGui::Checkbox(label, static_cast<bool*>(value));
      return;
    case ValueKind::Int:
      ImGui::DragInt(label, static_cast<int*>(value));
      return;
    case ValueKind::Float:
      ImGui::DragFloat(label, static_cast<float*>(value), 0.01f, 0, 0, "%.4g");
      return;
    case ValueKind::Double:
      ImGui::InputDouble(label, static_cast<double*>(value), 0, 0, "%.6g");
      return;
    case ValueKind::String: {
      auto& text = *static_cast<std::string*>(value);
      static char buffer[1024];
      const size_t n = std::min(text.size(), sizeof(buffer) - 1);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
      if (ImGui::InputText(label, buffer, sizeof(buffer))) text = buffer;
      return;
    }
    case ValueKind::Vector2:
      ImGui::DragFloat2(label, &static_cast<Vector2*>(value)->x, 0.01f, 0, 0, "%.4g");
      return;
    case ValueKind::Vector3:
      ImGui::DragFloat3(label, &static_cast<Vector3*>(value)->x, 0.01f, 0, 0, "%.4g");
      return;
    case ValueKind::Vector4:
      ImGui::DragFloat4(label, &static_cast<Vector4*>(value)->x, 0.01f, 0, 0, "%.4g");
      return;
    case ValueKind::Quaternion: {
      auto& q = *static_cast<Quaternion*>(value);
      Vector3 euler = QuaternionToEuler(q);
      if (ImGui::DragFloat3(label, &euler.x, 0.5f, 0, 0, "%.4g")) q = EulerToQuaternion(euler);
      return;
    }
    case ValueKind::Color:
      ImGui::ColorEdit4(label, &static_cast<Color*>(value)->r);
      return;
    case ValueKind::Enum: {
      const int current = type.get_enum(value);
      const char* shown = "?";
      for (const EnumEntry& e : type.enumerators)
        if (e.value == current) shown = e.name;
      if (ImGui::BeginCombo(label, shown)) {
        for (const EnumEntry& e : type.enumerators)
          if (ImGui::Selectable(e.name, e.value == current)) type.set_enum(value, e.value);
        ImGui::EndCombo();
      }
      return;
    }
    default:
      ImGui::LabelText(label, "%s", FormatField(type, value).c_str());
      return;
  }
}

void Box(const ColliderShape& s, const Color& color) {
  const Vector3 h = s.half_extents;
  Vector3 corner[8];
  for (int i = 0; i < 8; ++i)
    corner[i] = s.position + s.rotation * Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y,
                                                  (i & 4) ? h.z : -h.z);
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) Physics::DrawLine(corner[i], corner[i | bit], color);
}

// Three rings round a centre; a capsule gets its straight part too.
void Rings(const ColliderShape& s, const Color& color) {
  constexpr int kSegments = 16;
  Vector3 axis_dir{0, 0, 0};
  axis_dir[s.axis] = 1;
  const Vector3 up = s.rotation * axis_dir * s.half_height;
  for (const Vector3& centre : {s.position - up, s.position + up}) {
    for (int plane = 0; plane < 3; ++plane) {
      Vector3 prev{0, 0, 0};
      for (int i = 0; i <= kSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        Vector3 local{0, 0, 0};
        local[(plane + 1) % 3] = std::cos(a) * s.radius;
        local[(plane + 2) % 3] = std::sin(a) * s.radius;
        const Vector3 p = centre + s.rotation * local;
        if (i > 0) Physics::DrawLine(prev, p, color);
        prev = p;
      }
    }
    if (s.half_height <= 0) break;
  }
  if (s.half_height > 0)
    for (int i = 0; i < 4; ++i) {
      Vector3 side{0, 0, 0};
      side[(s.axis + 1 + i % 2) % 3] = (i < 2 ? 1.0f : -1.0f) * s.radius;
      const Vector3 offset = s.rotation * side;
      Physics::DrawLine(s.position - up + offset, s.position + up + offset, color);
    }
}

}  // namespace

void WindowTools::OnKeyDown(KeyCode key) {
  if (key == KeyCode::F1) inspector_ = !inspector_;
  if (key == KeyCode::F3) overlay_ = !overlay_;
  if (key == KeyCode::F4) physics_ = !physics_;
}

void WindowTools::Select(World& world, const char* path) {
  if (GameObject* go = world.FindByPath(path)) selected_ = go->handle();
}

bool WindowTools::WantsPointer() const {
  return inspector_ && ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}

bool WindowTools::WantsKeyboard() const {
  return inspector_ && ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput;
}

void WindowTools::BeforeView(World& world) {
  if (physics_) DrawPhysics(world);
}

void WindowTools::Draw(World& world, int width, int height) {
  // The frame time is measured between draws, so it holds whatever the frame did.
  const uint64_t now = SDL_GetPerformanceCounter();
  if (last_counter_ != 0) {
    frame_ms_[history_next_] =
        static_cast<float>(1000.0 * static_cast<double>(now - last_counter_) /
                           static_cast<double>(SDL_GetPerformanceFrequency()));
    history_next_ = (history_next_ + 1) % kHistory;
  }
  last_counter_ = now;
  if (overlay_) DrawOverlay(world);
  if (inspector_) DrawInspector(world, width, height);
  last_time_ = world.time().time;
  last_frame_ = world.time().frame_count;
}

void WindowTools::DrawOverlay(World& world) {
  ImGui::SetNextWindowPos({10, 10}, ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.7f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                 ImGuiWindowFlags_NoInputs;
  if (!ImGui::Begin("Frame (F3)", nullptr, flags)) {
    ImGui::End();
    return;
  }
  const int last = (history_next_ + kHistory - 1) % kHistory;
  float worst = 0, sum = 0;
  for (float ms : frame_ms_) {
    worst = std::max(worst, ms);
    sum += ms;
  }
  ImGui::Text("frame %.2f ms (mean %.2f, worst %.2f)", frame_ms_[last], sum / kHistory, worst);
  ImGui::PlotLines("##frames", frame_ms_.data(), kHistory, history_next_, nullptr, 0,
                   std::max(33.4f, worst), {260, 48});
  const TimeState& t = world.time();
  // Fixed steps run while the accumulator holds a step: the steps between
  // the last frame's game time and this one's.
  const double fixed = t.fixed_delta_time;
  const auto steps = static_cast<int64_t>(std::floor(t.time / fixed + 1e-9)) -
                     static_cast<int64_t>(std::floor(last_time_ / fixed + 1e-9));
  ImGui::Text("frame %llu, %.3f s, fixed steps %lld",
              static_cast<unsigned long long>(t.frame_count), t.time,
              static_cast<long long>(std::max<int64_t>(steps, 0)));
  int objects = 0, components = 0, meshes = 0;
  world.ForEachObject([&](GameObject& go) {
    ++objects;
    components += static_cast<int>(go.components().size());
    if (go.activeInHierarchy())
      for (const auto& c : go.components())
        if (c->enabled() && dynamic_cast<const MeshRenderer*>(c.get())) ++meshes;
  });
  ImGui::Text("objects %d, components %d, meshes drawn %d", objects, components, meshes);
  ImGui::Text("routines %d, timed calls %d, tweens %d", world.routines().ActiveCount(),
              world.timedCalls().PendingCount(), world.tweens().ActiveCount());
  ImGui::Text("debug lines %zu", Physics::DebugLines().size());
  ImGui::End();
}

void WindowTools::DrawPhysics(World& world) {
  world.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
      const auto* collider = dynamic_cast<const Collider*>(c.get());
      if (!collider || !collider->enabled()) continue;
      const ColliderShape s = collider->worldShape();
      const Color color = collider->isTrigger() ? kTriggerColor : kColliderColor;
      if (s.kind == ColliderShapeKind::Box) {
        Box(s, color);
      } else if (s.kind == ColliderShapeKind::Sphere || s.kind == ColliderShapeKind::Capsule) {
        Rings(s, color);
      }
    }
  });
  // The agents' way to their destinations, as the mesh gives it now.
  if (auto* nav = world.GetSystem<NavigationSystem>()) {
    static std::vector<Vector3> corners;
    for (NavMeshAgent* agent : world.FindObjectsOfType<NavMeshAgent>()) {
      if (!agent->hasPath()) continue;
      const Vector3 from = agent->transform().position();
      if (!nav->CalculatePath(from, agent->destination(), corners)) continue;
      for (size_t i = 1; i < corners.size(); ++i)
        Physics::DrawLine(corners[i - 1], corners[i], kPathColor);
    }
  }
}

void WindowTools::DrawInspector(World& world, int width, int height) {
  ImGui::SetNextWindowPos({static_cast<float>(width) * 0.58f, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({static_cast<float>(width) * 0.4f, static_cast<float>(height) - 20},
                           ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (!ImGui::Begin("Inspector (F1)")) {
    ImGui::End();
    return;
  }
  if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) {
    ImGui::BeginChild("tree", {0, ImGui::GetContentRegionAvail().y * 0.35f}, true);
    for (GameObject* root : world.roots()) DrawTree(*root);
    ImGui::EndChild();
  }
  auto* selected = dynamic_cast<GameObject*>(Object::Resolve(selected_));
  if (selected) DrawSelected(world, *selected);
  DrawSettings(world);
  ImGui::End();
}

void WindowTools::DrawTree(GameObject& go) {
  ImGui::PushID(&go);
  bool active = go.activeSelf();
  if (ImGui::Checkbox("##active", &active)) go.SetActive(active);
  ImGui::SameLine();
  const auto& children = go.transform().children();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (go.handle() == selected_) flags |= ImGuiTreeNodeFlags_Selected;
  if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
  const bool open = ImGui::TreeNodeEx(go.name().c_str(), flags);
  if (!go.activeInHierarchy()) ImGui::PopStyleColor();
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = go.handle();
  if (open) {
    for (Transform* child : children) DrawTree(child->gameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void WindowTools::DrawSelected(World& world, GameObject& go) {
  if (!ImGui::CollapsingHeader(go.name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
  bool active = go.activeSelf();
  if (ImGui::Checkbox("activeSelf", &active)) go.SetActive(active);
  ImGui::SameLine();
  ImGui::TextDisabled("tag %s, layer %d", go.tag().c_str(), go.layer());
  int nth = 0;
  for (const auto& component : go.components()) {
    ImGui::PushID(++nth);
    const TypeInfo* type = component->type_info();
    const std::string name = type ? type->name : "?";
    if (ImGui::TreeNodeEx(name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      if (auto* t = dynamic_cast<Transform*>(component.get())) {
        Vector3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
        if (ImGui::DragFloat3("localPosition", &p.x, 0.01f, 0, 0, "%.4g")) t->SetLocalPosition(p);
        if (ImGui::DragFloat3("localRotation", &e.x, 0.5f, 0, 0, "%.4g")) t->SetLocalEulerAngles(e);
        if (ImGui::DragFloat3("localScale", &s.x, 0.01f, 0, 0, "%.4g")) t->SetLocalScale(s);
      } else {
        bool enabled = component->enabled();
        if (ImGui::Checkbox("enabled", &enabled)) component->SetEnabled(enabled);
      }
      if (type)
        for (const FieldInfo* f : type->AllFields())
          FieldWidget(f->name.c_str(), *f->type, f->AddressIn(*component));
      ImGui::TreePop();
    }
    ImGui::PopID();
  }
  DrawSchedule(world, go);
}

void WindowTools::DrawSchedule(World& world, GameObject& go) {
  if (!ImGui::TreeNodeEx("Pending", ImGuiTreeNodeFlags_DefaultOpen)) return;
  int shown = 0;
  // Timed calls go by method name: ask for each method the registry knows.
  TimedCalls& calls = world.timedCalls();
  for (const auto& component : go.components())
    for (const TypeInfo* type = component->type_info(); type; type = type->base())
      for (const MethodInfo& method : type->methods)
        if (calls.IsPending(component->handle(), method.name)) {
          ++shown;
          ImGui::Text("timed call %s.%s", type->name.c_str(), method.name.c_str());
        }
  if (shown == 0) ImGui::TextDisabled("no timed calls");
  ImGui::TextDisabled("in the world: %d routines, %d timed calls, %d tweens",
                      world.routines().ActiveCount(), calls.PendingCount(),
                      world.tweens().ActiveCount());
  ImGui::TreePop();
}

void WindowTools::DrawSettings(World& world) {
  if (!ImGui::CollapsingHeader("Stored settings")) return;
  SettingsStore& store = world.settings();
  for (const auto& [key, value] : store.All()) {
    int v = value;
    // Stored on Enter: each write is a durable commit.
    if (ImGui::InputInt(key.c_str(), &v, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
      store.SetInt(key, v);
  }
}

}  // namespace reach::app
