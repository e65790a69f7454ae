#pragma once
// A parsed content file: its YAML nodes with 1-based line and column, held
// apart from the YAML library so the loader's checks don't depend on it.
// Internal to the content loader.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_library.h"

namespace reach::content {

using NodeId = uint32_t;
inline constexpr NodeId kNoNode = UINT32_MAX;

enum class NodeKind : uint8_t { Null, Scalar, Sequence, Map };

struct DocNode {
  NodeKind kind = NodeKind::Null;
  bool quoted = false;  // quoted or tagged scalar: always a string
  int line = 1;
  int column = 1;
  NodeId first = kNoNode;  // first child; a map's children alternate key, value
  NodeId next = kNoNode;   // next sibling
  uint32_t count = 0;      // number of children (a map has two per entry)
  std::string text;        // scalar text
};

class Document {
 public:
  std::string file;  // as shown in messages
  NodeId root = kNoNode;
  std::vector<DocNode> nodes;

  const DocNode& operator[](NodeId id) const { return nodes[id]; }
  NodeKind Kind(NodeId id) const { return id == kNoNode ? NodeKind::Null : nodes[id].kind; }
  bool IsNull(NodeId id) const { return Kind(id) == NodeKind::Null; }
  bool IsScalar(NodeId id) const { return Kind(id) == NodeKind::Scalar; }
  bool IsMap(NodeId id) const { return Kind(id) == NodeKind::Map; }
  bool IsSequence(NodeId id) const { return Kind(id) == NodeKind::Sequence; }
  // Scalar text; empty for anything else.
  std::string_view Text(NodeId id) const {
    return IsScalar(id) ? std::string_view(nodes[id].text) : std::string_view();
  }
  uint32_t Size(NodeId id) const { return id == kNoNode ? 0 : nodes[id].count; }

  // Value of the first entry named `key` of a map, or kNoNode.
  NodeId Find(NodeId map, std::string_view key) const;

  // fn(key, value) for each entry of a map.
  template <class Fn>
  void ForEachEntry(NodeId map, Fn&& fn) const {
    if (!IsMap(map)) return;
    for (NodeId k = nodes[map].first; k != kNoNode;) {
      const NodeId v = nodes[k].next;
      fn(k, v);
      k = nodes[v].next;
    }
  }
  // fn(item) for each item of a sequence.
  template <class Fn>
  void ForEachItem(NodeId seq, Fn&& fn) const {
    if (!IsSequence(seq)) return;
    for (NodeId i = nodes[seq].first; i != kNoNode; i = nodes[i].next) fn(i);
  }

  ContentError Error(NodeId at, std::string message) const;
};

// Budgets of one content file, checked before and while it is parsed: the
// game's largest scene is about 17 KB and 3,000 nodes.
inline constexpr size_t kMaxFileBytes = 16u << 20;
// Nodes of one document, alias copies included.
inline constexpr size_t kMaxDocumentNodes = 1'000'000;

// Parses one YAML document. On a syntax error (or input too deep or too
// large) appends the error and returns false; `out` is then unusable.
bool ParseDocument(std::string_view text, std::string file, Document& out,
                   std::vector<ContentError>& errors);
// The two readers behind ParseDocument: a fast one for plain content, which
// declines (false) anything else, and yaml-cpp for everything.
bool ParseDocumentFast(std::string_view text, std::string file, Document& out);
bool ParseDocumentYaml(std::string_view text, std::string file, Document& out,
                       std::vector<ContentError>& errors);
// Reads and parses a file; a missing or unreadable file is an error at `file`.
bool ReadDocument(const std::filesystem::path& path, std::string file, Document& out,
                  std::vector<ContentError>& errors);

// Quoted text for messages: "name".
std::string Quote(std::string_view text);

}  // namespace reach::content
