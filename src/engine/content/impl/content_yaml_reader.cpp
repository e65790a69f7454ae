// Turns YAML text into a content Document through yaml-cpp's event parser,
// which keeps the mark of every node. Guards what a hostile or broken file can
// do: nesting depth, alias expansion (each alias is copied, within a node
// budget) and aliases that refer to the node that contains them.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include "engine/content/content_document.h"

namespace reach::content {
namespace {

// Also limits the recursion in Copy, which adds its own depth to the size of stack_.
constexpr int kMaxDepth = 256;

// Thrown by Fail to leave yaml-cpp's parser from inside an event callback; line and column are
// already 1-based. It isn't a std::exception, so ParseDocumentYaml needs a handler of its own for
// it.
struct ParseFailure {
  int line, column;
  std::string message;
};

// Builds a flat node array in event order: a collection points to its first child, and each child
// to its next sibling. A map's children alternate key, value, so the parity of its count tells
// which comes next.
class DocumentBuilder final : public YAML::EventHandler {
 public:
  DocumentBuilder(Document& doc, size_t node_budget) : doc_(doc), budget_(node_budget) {}

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}

  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    // Add has already counted this null, so an even count means it's a value: in "a:" the key
    // makes the count 1 and the null 2, with last_key still on "a".
    const NodeId id = Add(NodeKind::Null, mark);
    // An empty value carries the mark of whatever follows it; point at its key.
    if (stack_.size() && doc_[stack_.back().id].kind == NodeKind::Map &&
        doc_[stack_.back().id].count % 2 == 0) {
      const DocNode& key = doc_[stack_.back().last_key];
      if (key.line != doc_[id].line) {
        doc_.nodes[id].line = key.line;
        doc_.nodes[id].column = key.column;
      }
    }
    Anchor(anchor, id);
  }

  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    auto it = anchors_.find(anchor);
    if (it == anchors_.end()) Fail(mark, "unknown alias");
    // Push records an anchor before the children arrive, so "&a [1, *a]" does find its target
    // here. Copying it would walk a child list that the copy itself has just joined.
    for (const Open& open : stack_)
      if (open.id == it->second) Fail(mark, "an alias can't refer to a node that contains it");
    Copy(it->second, mark, 0);
  }

  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& value) override {
    const NodeId id = Add(NodeKind::Scalar, mark);
    doc_.nodes[id].text = value;
    // yaml-cpp passes "?" for a plain untagged scalar and "!" for a quoted one, so a plain scalar
    // with an explicit tag counts as quoted too.
    doc_.nodes[id].quoted = tag != "?";
    Anchor(anchor, id);
  }

  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    // Add runs first so that the node is linked to its parent before Push makes it the parent of
    // what follows.
    Push(Add(NodeKind::Sequence, mark), mark, anchor);
  }
  void OnSequenceEnd() override { stack_.pop_back(); }

  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    Push(Add(NodeKind::Map, mark), mark, anchor);
  }
  void OnMapEnd() override { stack_.pop_back(); }

 private:
  struct Open {
    NodeId id;
    NodeId last_child = kNoNode;
    NodeId last_key = kNoNode;
  };

  std::string TooMany() const {
    return "more than " + std::to_string(budget_) + " YAML nodes (aliases expand too far?)";
  }

  [[noreturn]] static void Fail(const YAML::Mark& mark, std::string message) {
    throw ParseFailure{mark.line + 1, mark.column + 1, std::move(message)};
  }

  NodeId Add(NodeKind kind, const YAML::Mark& mark) {
    if (doc_.nodes.size() >= budget_) Fail(mark, TooMany());
    const NodeId id = static_cast<NodeId>(doc_.nodes.size());
    DocNode& n = doc_.nodes.emplace_back();
    n.kind = kind;
    // yaml-cpp marks count from 0, document positions from 1.
    n.line = mark.line + 1;
    n.column = mark.column + 1;
    Link(id);
    return id;
  }

  // For {a: 1}, "a" arrives at count 0 and becomes both first and last_key; "1" arrives at count 1
  // and becomes the next of "a".
  void Link(NodeId id) {
    if (stack_.empty()) {
      if (doc_.root == kNoNode) doc_.root = id;
      return;
    }
    Open& parent = stack_.back();
    DocNode& p = doc_.nodes[parent.id];
    // Uses the count before this node is added; after the increment below the parity would be
    // reversed.
    if (p.kind == NodeKind::Map && p.count % 2 == 0) parent.last_key = id;
    if (parent.last_child == kNoNode) {
      p.first = id;
    } else {
      doc_.nodes[parent.last_child].next = id;
    }
    ++doc_.nodes[parent.id].count;
    parent.last_child = id;
  }

  void Push(NodeId id, const YAML::Mark& mark, YAML::anchor_t anchor) {
    if (stack_.size() >= kMaxDepth) Fail(mark, "nesting too deep");
    Anchor(anchor, id);
    stack_.push_back(Open{id});
  }

  void Anchor(YAML::anchor_t anchor, NodeId id) {
    if (anchor != YAML::NullAnchor) anchors_[anchor] = id;
  }

  // Appends a copy of the subtree at `source` where the alias stands; the
  // copy keeps the anchored node's marks.
  void Copy(NodeId source, const YAML::Mark& mark, int depth) {
    if (static_cast<size_t>(depth) + stack_.size() >= kMaxDepth) Fail(mark, "nesting too deep");
    if (doc_.nodes.size() >= budget_) Fail(mark, TooMany());  // at the alias, not its anchor
    // Copied by value: Add below may reallocate nodes and leave a reference dangling.
    const DocNode src = doc_[source];
    YAML::Mark m;
    m.line = src.line - 1;
    m.column = src.column - 1;
    const NodeId id = Add(src.kind, m);
    doc_.nodes[id].text = src.text;
    doc_.nodes[id].quoted = src.quoted;
    if (src.kind != NodeKind::Sequence && src.kind != NodeKind::Map) return;
    // While the copy is on the stack, Link attaches the copied children to it. The source is
    // already closed, so its child list doesn't grow during the walk.
    stack_.push_back(Open{id});
    for (NodeId c = src.first; c != kNoNode; c = doc_[c].next) Copy(c, mark, depth + 1);
    stack_.pop_back();
  }

  Document& doc_;
  size_t budget_;
  std::vector<Open> stack_;
  std::unordered_map<YAML::anchor_t, NodeId> anchors_;
};

// Collects nothing: used to find out whether a second document follows.
class NullHandler final : public YAML::EventHandler {
 public:
  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
  void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
  void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t,
                const std::string&) override {}
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                       YAML::EmitterStyle::value) override {}
  void OnSequenceEnd() override {}
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                  YAML::EmitterStyle::value) override {}
  void OnMapEnd() override {}
};

}  // namespace

// Steps from key to key by skipping the value between, which relies on each key having one.
// Returns the value node, from the first match if a key is repeated.
NodeId Document::Find(NodeId map, std::string_view key) const {
  if (!IsMap(map)) return kNoNode;
  for (NodeId k = nodes[map].first; k != kNoNode; k = nodes[nodes[k].next].next)
    if (nodes[k].kind == NodeKind::Scalar && nodes[k].text == key) return nodes[k].next;
  return kNoNode;
}

ContentError Document::Error(NodeId at, std::string message) const {
  ContentError e;
  e.file = file;
  e.line = at == kNoNode ? 1 : nodes[at].line;
  e.column = at == kNoNode ? 1 : nodes[at].column;
  e.message = std::move(message);
  return e;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text.substr(0, 120)) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would turn into question marks.
    if (static_cast<unsigned char>(c) < 0x20) {
      out += '?';
    } else {
      out += c;
    }
  }
  if (text.size() > 120) out += "...";
  out += '"';
  return out;
}

bool ParseDocument(std::string_view text, std::string file, Document& out,
                   std::vector<ContentError>& errors) {
  if (text.size() > kMaxFileBytes) {
    out = Document{};
    errors.push_back(
        ContentError{std::move(file), 1, 1,
                     "text too large (at most " + std::to_string(kMaxFileBytes >> 20) + " MB)"});
    return false;
  }
  // False here is no error yet: the full parser gets the same text, starts from a cleared document
  // and reports what is wrong. file is passed without a move because that second call still needs
  // it.
  if (ParseDocumentFast(text, file, out)) return true;
  return ParseDocumentYaml(text, std::move(file), out, errors);
}

bool ParseDocumentYaml(std::string_view text, std::string file, Document& out,
                       std::vector<ContentError>& errors) {
  out = Document{};
  out.file = std::move(file);
  // A fixed budget, not one that grows with the file: a few aliased lists
  // multiply each other (an "alias bomb"), and a long comment must not buy room.
  const size_t budget = kMaxDocumentNodes;
  // Only a guess to save reallocations, one node per 6 bytes: 600 bytes reserve 116 nodes if the
  // budget allows.
  out.nodes.reserve(std::min(text.size() / 6, budget) + 16);
  // Leaves no partial tree behind on failure, but keeps out.file. Returns false so that callers
  // can return its result directly.
  auto fail = [&](int line, int column, std::string message) {
    errors.push_back(ContentError{out.file, line, column, std::move(message)});
    out.nodes.clear();
    out.root = kNoNode;
    return false;
  };
  try {
    std::istringstream in{std::string(text)};
    YAML::Parser parser(in);
    DocumentBuilder builder(out, budget);
    if (!parser.HandleNextDocument(builder)) return true;  // empty file
    NullHandler rest;
    // Parsing on also brings up syntax errors after the first document, which the handlers below
    // report.
    if (parser.HandleNextDocument(rest))
      return fail(out.root == kNoNode ? 1 : out[out.root].line, 1,
                  "a content file holds one YAML document");
    return true;
  } catch (const ParseFailure& f) {
    return fail(f.line, f.column, f.message);
  } catch (const YAML::Exception& e) {
    const bool marked = !e.mark.is_null();
    // yaml-cpp quotes the offending character raw ("unknown escape
    // character: " and a newline or a NUL): an error stays one printable line.
    std::string message = "YAML syntax: ";
    for (const char c : e.msg) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F) {
        constexpr char kHex[] = "0123456789abcdef";
        message += "\\x";
        // High digit first, then low: a newline (0x0A) becomes \x0a.
        message += kHex[u >> 4];
        message += kHex[u & 15];
      } else {
        message += c;
      }
    }
    return fail(marked ? e.mark.line + 1 : 1, marked ? e.mark.column + 1 : 1, std::move(message));
  } catch (const std::exception& e) {
    return fail(1, 1, std::string("can't read YAML: ") + e.what());
  }
}

bool ReadDocument(const std::filesystem::path& path, std::string file, Document& out,
                  std::vector<ContentError>& errors) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    errors.push_back(ContentError{file, 1, 1, "no such file"});
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes) {
    errors.push_back(ContentError{file, 1, 1,
                                  ec ? "can't read the file"
                                     : "file too large (" + std::to_string(size >> 20) +
                                           " MB; at most " + std::to_string(kMaxFileBytes >> 20) +
                                           " MB)"});
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  // A file that shrank since file_size was taken gives a short read, which sets failbit and ends
  // here; an empty file reads 0 bytes and goes on to the parser.
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    errors.push_back(ContentError{file, 1, 1, "can't read the file"});
    return false;
  }
  return ParseDocument(text, std::move(file), out, errors);
}

}  // namespace reach::content
