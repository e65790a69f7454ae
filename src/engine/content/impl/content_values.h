#pragma once
// Field values from content nodes, driven by the registry's TypeDesc. One
// reader serves both passes of a load: checking (no destination; errors are
// reported) and applying (writes into the field; the check already passed).
// Internal to the content loader.

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/content/content_document.h"
#include "engine/core/event_list.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/type_desc.h"

namespace reach::content {

// What a value may point at: scene objects, assets, methods for event lists.
class ValueContext {
 public:
  virtual ~ValueContext() = default;

  virtual void Error(const Document& doc, NodeId at, std::string message) = 0;
  // `{ref: path[, component: Type]}` for a reference to a `want`. The handle
  // (empty when checking), or nullopt after reporting an error.
  virtual std::optional<ObjectHandle> Reference(const Document& doc, NodeId node,
                                                std::type_index want) = 0;
  // `{asset: path}` for a reference to a `want`.
  virtual std::optional<ObjectHandle> AssetReference(const Document& doc, NodeId node,
                                                     std::type_index want) = 0;
  // One listener `{target, component, method, argument}`; fills `out` when applying.
  virtual bool EventCall(const Document& doc, NodeId node, int event_arg_count,
                         PersistentCall* out) = 0;
  // The text of `{deploy: setting.name}` (the key node given), or nullopt
  // after reporting an error. Only scenes and prefabs name deployment settings.
  virtual std::optional<std::string> DeploySetting(const Document& doc, NodeId key);
  virtual const LayerTable& layers() const = 0;
};

// Reads `node` as a `type` into `dest`, or only checks it when `dest` is null.
bool ReadValue(const TypeDesc& type, const Document& doc, NodeId node, void* dest,
               ValueContext& ctx);

// A fixed argument of a method called by name.
bool ReadMethodArg(ArgKind kind, std::type_index object_type, const Document& doc, NodeId node,
                   MethodArg* out, ValueContext& ctx);

// The value counts as "left empty" for a required field.
bool IsEmptyValue(const Document& doc, NodeId node);

// Plain scalars as content writes them; nullopt when the text doesn't fit.
std::optional<bool> ParseBool(std::string_view text);
std::optional<long long> ParseInteger(std::string_view text);
std::optional<double> ParseNumber(std::string_view text);

// A layer by number (0..31) or by name; -1 when neither.
int ParseLayer(const LayerTable& layers, std::string_view text);

// "bool", "int", "string", "object reference": for messages.
const char* ArgKindName(ArgKind kind);

}  // namespace reach::content
