// The fast YAML reader against yaml-cpp: wherever the fast one accepts a
// text, both must build the same document, marks included.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/content/content_document.h"

namespace {

using reach::content::Document;
using reach::content::NodeId;

// Parses each input with both readers and walks the two trees in step from their roots, trapping
// on a difference. Texts the fast reader turns down are skipped, so only those it accepts are
// compared; the other reader must then accept them too.
bool Same(const Document& a, NodeId x, const Document& b, NodeId y) {
  using reach::content::kNoNode;
  if ((x == kNoNode) != (y == kNoNode)) return false;
  if (x == kNoNode) return true;
  const reach::content::DocNode& n = a[x];
  const reach::content::DocNode& m = b[y];
  if (n.kind != m.kind || n.line != m.line || n.column != m.column || n.count != m.count)
    return false;
  if (n.kind == reach::content::NodeKind::Scalar && (n.text != m.text || n.quoted != m.quoted))
    return false;
  NodeId j = m.first;
  // Stops with a mismatch if the second child list is the shorter one.
  for (NodeId i = n.first; i != kNoNode; i = a[i].next, j = b[j].next)
    if (j == kNoNode || !Same(a, i, b, j)) return false;
  // Catches the opposite case, where the second list still has a child left.
  return j == kNoNode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Document fast, slow;
  if (!reach::content::ParseDocumentFast(text, "fuzz", fast)) return 0;
  std::vector<reach::ContentError> errors;
  if (!reach::content::ParseDocumentYaml(text, "fuzz", slow, errors)) __builtin_trap();
  if (!Same(fast, fast.root, slow, slow.root)) __builtin_trap();
  return 0;
}
