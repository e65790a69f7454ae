// Object paths in content: "/Root/Child" from the scene root, "./Child",
// "../Sibling", "." and ".." from the object holding the value. A name that
// two siblings share is ambiguous on a path, never a silent first match.

#include <algorithm>

#include "engine/content/impl/content_scene.h"

namespace reach::content {
namespace {

// Lists this long or longer are indexed by name.
constexpr size_t kIndexedChildren = 32;

// Goes on counting after the first match, since a second one makes the path an error. Both ways of
// searching give the same first match and count.
PathLookup Child(const SceneDraft& draft, uint32_t parent, std::string_view name,
                 const ChildIndex* index) {
  const std::vector<uint32_t>& list =
      parent == kNoObject ? draft.roots : draft.objects[parent].children;
  uint32_t found = kNoObject;
  uint32_t count = 0;
  if (const auto* by_name = index ? index->Of(parent) : nullptr) {
    if (auto it = by_name->find(name); it != by_name->end()) {
      found = it->second.first;
      count = it->second.count;
    }
  } else {
    for (const uint32_t c : list)
      if (draft.objects[c].name == name) {
        if (count++ == 0) found = c;
      }
  }
  if (count == 1) return {found, {}};
  const std::string where =
      parent == kNoObject ? "at the scene root" : "under " + draft.PathOf(parent);
  if (count > 1)
    return {kNoObject, "ambiguous path: " + std::to_string(count) + " objects named " +
                           Quote(name) + " " + where};
  if (parent != kNoObject && draft.objects[parent].placeholder) return {kNoObject, {}};
  return {kNoObject, "no object named " + Quote(name) + " " + where};
}

// Walks `names` ("a/b/c") down from `from`, which may be kNoObject (the roots).
PathLookup Walk(const SceneDraft& draft, uint32_t from, std::string_view names,
                const ChildIndex* index = nullptr) {
  uint32_t at = from;
  while (true) {
    const size_t slash = names.find('/');
    const std::string_view name = names.substr(0, slash);
    // Catches a doubled or trailing slash: "Frame/" leaves an empty rest after Frame, which ends
    // up here.
    if (name.empty()) return {kNoObject, "empty name in path"};
    PathLookup next = Child(draft, at, name, index);
    if (next.object == kNoObject || slash == std::string_view::npos) return next;
    at = next.object;
    names.remove_prefix(slash + 1);
  }
}

}  // namespace

// The keys are views of the names inside the draft, so no object may be added, moved or renamed
// while the index is in use.
ChildIndex::ChildIndex(const SceneDraft& draft) {
  auto add = [&](uint32_t parent, const std::vector<uint32_t>& list) {
    if (list.size() < kIndexedChildren) return;
    auto& by_name = lists_[parent];
    by_name.reserve(list.size());
    for (const uint32_t c : list) {
      Entry& e = by_name[draft.objects[c].name];
      if (e.count++ == 0) e.first = c;
    }
  };
  // The roots are filed under kNoObject, which can't clash with a real index because the object
  // limit is far lower.
  add(kNoObject, draft.roots);
  for (uint32_t o = 0; o < draft.objects.size(); ++o) add(o, draft.objects[o].children);
}

const std::unordered_map<std::string_view, ChildIndex::Entry>* ChildIndex::Of(
    uint32_t parent) const {
  const auto it = lists_.find(parent);
  return it == lists_.end() ? nullptr : &it->second;
}

std::string SceneDraft::PathOf(uint32_t object) const {
  // Collected from the object upwards, then joined in reverse. kNoObject gives an empty path.
  std::vector<const std::string*> names;
  for (uint32_t o = object; o != kNoObject; o = objects[o].parent)
    names.push_back(&objects[o].name);
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + **it;
  return path;
}

// Works without an index because overrides are applied while names and children still change,
// which would make one stale.
PathLookup FindBelow(const SceneDraft& draft, uint32_t from, std::string_view names) {
  return Walk(draft, from, names);
}

PathLookup ResolvePath(const SceneDraft& draft, std::string_view path, uint32_t holder,
                       const Scope& scope, const ChildIndex* index) {
  if (path.empty()) return {kNoObject, "empty reference path"};
  if (path[0] == '/') {
    // An empty error means that the path can't be judged here, so callers must not report it as
    // broken.
    if (!scope.scene_known) return {kNoObject, {}};
    return Walk(draft, kNoObject, path.substr(1), index);
  }
  if (path[0] != '.')
    return {kNoObject,
            "a reference path starts with / (the scene root), ./ or ../ (this object), not " +
                Quote(path)};
  // kNoObject stands for the scene itself, whose children are the roots.
  uint32_t at = holder;
  std::string_view rest = path;
  while (!rest.empty()) {
    // From an object 5 whose parent is 2, "../Door" first moves to 2 and then looks for Door among
    // its children.
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Without this test "./A/" would pass as "./A", since an empty rest simply ends the loop.
    if (slash != std::string_view::npos && rest.empty()) return {kNoObject, "path ends with /"};
    if (part == ".") continue;
    if (part == "..") {
      // The climb takes one parent at a time, so from any holder below the root it must land on
      // the root before it could pass it.
      if (scope.in_prefab && at == scope.root)
        return {kNoObject, "path " + Quote(path) + " leaves the prefab"};
      // One step above a root object is allowed, so "../Other" finds another root; only a second
      // ".." goes too far.
      if (at == kNoObject) return {kNoObject, "path " + Quote(path) + " goes above the scene root"};
      at = draft.objects[at].parent;
      continue;
    }
    if (part.empty()) return {kNoObject, "empty name in path"};
    PathLookup next = Child(draft, at, part, index);
    if (next.object == kNoObject) return next;
    at = next.object;
  }
  // Reached by ".." from a root object: that is a fine place to pass through, but not a target.
  if (at == kNoObject)
    return {kNoObject, "path " + Quote(path) + " names the scene, not an object"};
  return {at, {}};
}

bool IsValidContentName(std::string_view name) {
  if (name.empty() || name.size() > 256) return false;
  size_t start = 0;
  // The bound is inclusive so that a trailing slash shows up as an empty part: "doors/" has size 6
  // and starts its last part at 6. For "door" the next start is 5, past the size of 4, and the
  // loop ends.
  while (start <= name.size()) {
    const size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    // The cast matters where char is signed: bytes of non-ASCII letters would be negative there
    // and be refused as control characters.
    for (const char c : part)
      if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace reach::content
