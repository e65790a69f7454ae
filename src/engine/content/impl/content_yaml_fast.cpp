// A fast reader for the plain YAML that content is written in: block
// mappings and sequences, one-line flow collections (keys alone in a flow
// mapping too), one-line plain and quoted scalars with the one-character
// escapes, anchors on values and aliases, comments. yaml-cpp costs tens of
// microseconds per scene object; this costs a few. It declines anything
// else (tags, multi-line scalars or flows, other escapes, anchors on keys or
// in flows, tabs, non-ASCII, odd indentation, and every error), and the file
// then goes to yaml-cpp, which stays the authority on syntax and its
// messages. Where this reader accepts, it must build the very Document that
// yaml-cpp would (fuzzed differentially).

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/content_document.h"

namespace reach::content {
namespace {

constexpr int kMaxDepth = 256;
// yaml-cpp refuses an implicit key spanning more than 1024 characters; past
// 1000 this reader leaves the decision to it.
constexpr size_t kMaxKeySpan = 1000;
// Alias copies past this many nodes (content copies far fewer) are
// left to yaml-cpp, whose node budget decides: an alias bomb then costs this
// reader a few milliseconds before yaml-cpp refuses it, not a full budget.
constexpr size_t kMaxCopiedNodes = 100'000;

struct Decline {};

class FastReader {
 public:
  FastReader(std::string_view text, Document& doc) : text_(text), doc_(doc) {}

  void Read() {
    for (unsigned char c : text_)
      if ((c < 0x20 && c != '\n') || c >= 0x7F) throw Decline{};
    SplitLines();
    if (lines_.empty()) return;  // only comments: no document
    const Line& first = lines_[0];
    line_ = 0;
    pos_ = first.begin;
    doc_.root = Block(first.indent, kNoNode, 0);
    if (line_ != lines_.size() || anchor_pending_) throw Decline{};
  }

 private:
  struct Line {
    size_t begin;  // first character after the indentation
    size_t end;    // end of the line
    int indent;
    int number;  // 1-based
  };

  void SplitLines() {
    size_t start = 0;
    int number = 1;
    while (start <= text_.size()) {
      size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      size_t p = start;
      while (p < end && text_[p] == ' ') ++p;
      const bool blank = p == end || text_[p] == '#';
      if (!blank) {
        const std::string_view content = text_.substr(p, end - p);
        if (p == start &&
            (content.starts_with("---") || content.starts_with("...") || content[0] == '%'))
          throw Decline{};
        lines_.push_back(Line{p, end, static_cast<int>(p - start), number});
      }
      if (end == text_.size()) break;
      start = end + 1;
      ++number;
    }
  }

  char At(size_t p) const { return p < lines_[line_].end ? text_[p] : '\n'; }
  int Column(size_t p) const {
    const Line& l = lines_[line_];
    return static_cast<int>(p - l.begin) + l.indent + 1;
  }
  bool AtLineEnd() {
    while (At(pos_) == ' ') ++pos_;
    if (At(pos_) == '#' && text_[pos_ - 1] == ' ') pos_ = lines_[line_].end;
    return At(pos_) == '\n';
  }
  void NextLine() {
    ++line_;
    if (line_ < lines_.size()) pos_ = lines_[line_].begin;
  }
  int NextIndent() const { return line_ < lines_.size() ? lines_[line_].indent : -1; }

  NodeId Add(NodeKind kind, int line, int column, NodeId parent, NodeId& last) {
    if (doc_.nodes.size() >= kMaxDocumentNodes) throw Decline{};  // yaml-cpp reports it
    const auto id = static_cast<NodeId>(doc_.nodes.size());
    DocNode& n = doc_.nodes.emplace_back();
    n.kind = kind;
    n.line = line;
    n.column = column;
    if (anchor_pending_) {
      // yaml-cpp marks an anchored node where its anchor begins.
      anchor_pending_ = false;
      n.line = anchor_line_;
      n.column = anchor_column_;
      anchors_[anchor_name_] = id;
    }
    if (parent != kNoNode) {
      if (last == kNoNode) {
        doc_.nodes[parent].first = id;
      } else {
        doc_.nodes[last].next = id;
      }
      ++doc_.nodes[parent].count;
      last = id;
    }
    return id;
  }

  static bool IsNullText(std::string_view t) {
    return t == "~" || t == "null" || t == "Null" || t == "NULL";
  }

  // A scalar at pos_, in block or flow context; nullopt-like kNoNode means
  // there is no scalar here. Leaves pos_ after it.
  struct Scalar {
    size_t begin = 0;  // the first character, a quote for quoted scalars
    size_t text_begin = 0, text_end = 0;
    bool quoted = false;
    bool doubled_quotes = false;  // '' stands for ' inside
    bool escaped = false;         // a backslash escape inside double quotes
    bool found = false;
  };

  Scalar ReadScalar(bool flow) {
    Scalar s;
    s.begin = pos_;
    const char c = At(pos_);
    if (c == '\'' || c == '"') {
      s.quoted = true;
      s.found = true;
      ++pos_;
      s.text_begin = pos_;
      while (true) {
        const char q = At(pos_);
        if (q == '\n') throw Decline{};  // multi-line quoted scalar
        if (c == '"' && q == '\\') {
          if (Unescaped(At(pos_ + 1)) < 0) throw Decline{};
          s.escaped = true;
          pos_ += 2;
          continue;
        }
        if (q == c) {
          if (c == '\'' && At(pos_ + 1) == '\'') {
            s.doubled_quotes = true;
            pos_ += 2;
            continue;
          }
          s.text_end = pos_;
          ++pos_;
          break;
        }
        ++pos_;
      }
      const char after = At(pos_);
      if (after != ' ' && after != '\n' && after != ':' &&
          !(flow && (after == ',' || after == ']' || after == '}')))
        throw Decline{};
      return s;
    }
    // Plain: no indicator first, no ':' or '#' inside, ends before ": ",
    // " #", the line's end or (in a flow) a flow indicator.
    switch (c) {
      case '\n':
      case '?':
      case ':':
      case ',':
      case '[':
      case ']':
      case '{':
      case '}':
      case '#':
      case '&':
      case '*':
      case '!':
      case '|':
      case '>':
      case '%':
      case '@':
      case '`':
        return s;
      case '-': {
        const char n = At(pos_ + 1);
        if (n == ' ' || n == '\n') return s;
        if (flow && (n == ',' || n == ']' || n == '}')) throw Decline{};
        break;
      }
      default:
        break;
    }
    size_t end = pos_;
    while (true) {
      const char p = At(end);
      if (p == '\n') break;
      if (p == ':') {
        const char n = At(end + 1);
        if (n == ' ' || n == '\n') break;
        throw Decline{};
      }
      if (p == '#') {
        if (end > pos_ && text_[end - 1] == ' ') break;  // a comment
        throw Decline{};
      }
      if (flow && (p == ',' || p == ']' || p == '}')) break;
      if (flow && p == '?') throw Decline{};  // yaml-cpp ends a flow scalar there
      if (p == '[' || p == ']' || p == '{' || p == '}') throw Decline{};
      ++end;
    }
    size_t trimmed = end;
    while (trimmed > pos_ && text_[trimmed - 1] == ' ') --trimmed;
    if (trimmed == pos_) return s;
    if (At(end) == ':' && trimmed != end) throw Decline{};  // "key :"
    s.text_begin = pos_;
    s.text_end = trimmed;
    s.found = true;
    pos_ = trimmed;
    return s;
  }

  NodeId AddScalar(const Scalar& s, NodeId parent, NodeId& last) {
    const int line = lines_[line_].number;
    const int column = Column(s.begin);
    const std::string_view raw = text_.substr(s.text_begin, s.text_end - s.text_begin);
    if (!s.quoted && IsNullText(raw)) return Add(NodeKind::Null, line, column, parent, last);
    const NodeId id = Add(NodeKind::Scalar, line, column, parent, last);
    DocNode& n = doc_.nodes[id];
    n.quoted = s.quoted;
    if (s.escaped) {
      for (size_t i = 0; i < raw.size(); ++i)
        n.text += raw[i] == '\\' ? static_cast<char>(Unescaped(raw[++i])) : raw[i];
      return id;
    }
    if (!s.doubled_quotes) {
      n.text.assign(raw);
      return id;
    }
    for (size_t i = 0; i < raw.size(); ++i) {
      n.text += raw[i];
      if (raw[i] == '\'') ++i;
    }
    return id;
  }

  // What `\c` stands for inside double quotes, or -1 for the escapes left to
  // yaml-cpp (\x, \u, \U, the non-ASCII ones, its own \', and errors).
  static int Unescaped(char c) {
    switch (c) {
      case '0':
        return 0;
      case 'a':
        return 0x07;
      case 'b':
        return 0x08;
      case 't':
        return 0x09;
      case 'n':
        return 0x0A;
      case 'v':
        return 0x0B;
      case 'f':
        return 0x0C;
      case 'r':
        return 0x0D;
      case 'e':
        return 0x1B;
      case ' ':
      case '"':
      case '/':
      case '\\':
        return c;
      default:
        return -1;
    }
  }

  void SkipSpaces() {
    while (At(pos_) == ' ') ++pos_;
  }

  static bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  }

  // The name after '&' or '*' at pos_, which must end at a space, the line's
  // end or (in a flow) a flow indicator; leaves pos_ after it.
  std::string_view ReadName(bool flow) {
    const size_t begin = ++pos_;
    while (IsNameChar(At(pos_))) ++pos_;
    const char after = At(pos_);
    if (pos_ == begin || (after != ' ' && after != '\n' &&
                          !(flow && (after == ',' || after == ']' || after == '}'))))
      throw Decline{};
    return text_.substr(begin, pos_ - begin);
  }

  // An anchor at pos_ (block context) for the next node made.
  void ReadAnchor() {
    if (anchor_pending_) throw Decline{};
    anchor_line_ = lines_[line_].number;
    anchor_column_ = Column(pos_);
    anchor_name_ = ReadName(false);
    anchor_pending_ = true;
    SkipSpaces();
  }

  // An alias at pos_: a copy of its anchored node, marks included, as
  // yaml-cpp's reader makes it.
  void Alias(NodeId parent, NodeId& last, int depth, bool flow) {
    if (anchor_pending_) throw Decline{};
    const auto it = anchors_.find(ReadName(flow));
    if (it == anchors_.end() || std::find(open_.begin(), open_.end(), it->second) != open_.end())
      throw Decline{};
    Copy(it->second, parent, last, depth);
  }

  void Copy(NodeId source, NodeId parent, NodeId& last, int depth) {
    if (depth + 2 >= kMaxDepth || ++copied_ > kMaxCopiedNodes) throw Decline{};
    const DocNode src = doc_.nodes[source];  // Add may move the nodes
    const NodeId id = Add(src.kind, src.line, src.column, parent, last);
    doc_.nodes[id].text = src.text;
    doc_.nodes[id].quoted = src.quoted;
    NodeId child_last = kNoNode;
    for (NodeId c = src.first; c != kNoNode; c = doc_.nodes[c].next)
      Copy(c, id, child_last, depth + 1);
  }

  // Keeps a collection on open_ while its children are read: an alias may
  // not copy a node that contains it.
  struct Open {
    Open(std::vector<NodeId>& open, NodeId id) : open_(open) { open_.push_back(id); }
    ~Open() { open_.pop_back(); }
    std::vector<NodeId>& open_;
  };

  // A one-line flow collection at pos_ ('[' or '{').
  NodeId Flow(NodeId parent, NodeId& last, int depth) {
    if (depth >= kMaxDepth) throw Decline{};
    const char open = At(pos_);
    const char close = open == '[' ? ']' : '}';
    const NodeId id = Add(open == '[' ? NodeKind::Sequence : NodeKind::Map, lines_[line_].number,
                          Column(pos_), parent, last);
    const Open open_here(open_, id);
    ++pos_;
    SkipSpaces();
    NodeId child_last = kNoNode;
    if (At(pos_) == close) {
      ++pos_;
      return id;
    }
    while (true) {
      if (open == '{') {
        const Scalar key = ReadScalar(true);
        if (!key.found || pos_ - key.begin > kMaxKeySpan) throw Decline{};
        AddScalar(key, id, child_last);
        if (At(pos_) == ':') {
          ++pos_;
          if (At(pos_) != ' ') throw Decline{};
          SkipSpaces();
          FlowValue(id, child_last, depth);
        } else {
          // A key alone ({BoxCollider}): yaml-cpp marks its empty value at
          // the ',' or '}' that ends the entry.
          SkipSpaces();
          if (At(pos_) != ',' && At(pos_) != close) throw Decline{};
          Add(NodeKind::Null, lines_[line_].number, Column(pos_), id, child_last);
        }
      } else {
        FlowValue(id, child_last, depth);
      }
      SkipSpaces();
      const char c = At(pos_);
      if (c == close) {
        ++pos_;
        return id;
      }
      if (c != ',') throw Decline{};
      ++pos_;
      SkipSpaces();
      if (At(pos_) == close || At(pos_) == ',') throw Decline{};
    }
  }

  void FlowValue(NodeId parent, NodeId& last, int depth) {
    const char c = At(pos_);
    if (c == '[' || c == '{') {
      Flow(parent, last, depth + 1);
      return;
    }
    if (c == '*') {
      Alias(parent, last, depth + 1, true);
      return;
    }
    const Scalar s = ReadScalar(true);
    if (!s.found || At(pos_) == ':') throw Decline{};
    AddScalar(s, parent, last);
  }

  // A value that starts on the current line after a key or a dash: a flow
  // collection or a scalar, which must end the line.
  void InlineValue(NodeId parent, NodeId& last, int depth) {
    if (At(pos_) == '&') ReadAnchor();
    const char c = At(pos_);
    if (c == '[' || c == '{') {
      Flow(parent, last, depth + 1);
    } else if (c == '*') {
      Alias(parent, last, depth + 1, false);
    } else {
      const Scalar s = ReadScalar(false);
      if (!s.found) throw Decline{};
      AddScalar(s, parent, last);
    }
    if (!AtLineEnd()) throw Decline{};
    NextLine();
  }

  // True when the text at pos_ is a mapping key ("key:" then space or end).
  bool KeyAhead() {
    const size_t saved = pos_;
    const Scalar s = ReadScalar(false);
    const bool key = s.found && At(pos_) == ':' && (At(pos_ + 1) == ' ' || At(pos_ + 1) == '\n');
    pos_ = saved;
    return key;
  }

  // The block node that starts at pos_ on the current line, whose column is `indent`.
  NodeId Block(int indent, NodeId parent, int depth) {
    NodeId last = kNoNode;
    return Block(indent, parent, last, depth);
  }

  NodeId Block(int indent, NodeId parent, NodeId& last, int depth) {
    if (depth >= kMaxDepth) throw Decline{};
    if (At(pos_) == '-' && (At(pos_ + 1) == ' ' || At(pos_ + 1) == '\n'))
      return Sequence(indent, parent, last, depth, false);
    if (KeyAhead()) return Mapping(indent, parent, last, depth);
    // A lone value: only as the whole document.
    if (parent != kNoNode) throw Decline{};
    NodeId none = kNoNode;
    const size_t before = doc_.nodes.size();
    InlineValue(kNoNode, none, depth);
    return static_cast<NodeId>(before);
  }

  NodeId Mapping(int indent, NodeId parent, NodeId& last, int depth) {
    const NodeId id = Add(NodeKind::Map, lines_[line_].number, Column(pos_), parent, last);
    const Open open_here(open_, id);
    NodeId child_last = kNoNode;
    while (true) {
      const Scalar key = ReadScalar(false);
      if (!key.found || At(pos_) != ':' || (At(pos_ + 1) != ' ' && At(pos_ + 1) != '\n') ||
          pos_ - key.begin > kMaxKeySpan)
        throw Decline{};
      const int key_line = lines_[line_].number;
      const int key_column = Column(key.begin);
      AddScalar(key, id, child_last);
      ++pos_;  // ':'
      SkipSpaces();
      if (At(pos_) == '&') ReadAnchor();  // on the value, which may start on the next line
      if (AtLineEnd()) {
        NextLine();
        const int next = NextIndent();
        if (next > indent) {
          Block(next, id, child_last, depth + 1);
        } else if (next == indent && At(pos_) == '-' &&
                   (At(pos_ + 1) == ' ' || At(pos_ + 1) == '\n')) {
          Sequence(indent, id, child_last, depth + 1, true);  // "key:\n- item"
        } else {
          // yaml-cpp marks a value missing at the very end on the key's line.
          if (anchor_pending_ || (line_ == lines_.size() && !text_.ends_with('\n')))
            throw Decline{};
          Add(NodeKind::Null, key_line, key_column, id, child_last);
        }
      } else {
        InlineValue(id, child_last, depth);
        if (NextIndent() > indent) throw Decline{};  // a continued scalar
      }
      const int next = NextIndent();
      if (next < indent) return id;
      if (next > indent || At(pos_) == '-') throw Decline{};
    }
  }

  // `indentless`: the value of a key at the same indentation ("key:\n- a").
  NodeId Sequence(int indent, NodeId parent, NodeId& last, int depth, bool indentless) {
    const NodeId id = Add(NodeKind::Sequence, lines_[line_].number, Column(pos_), parent, last);
    const Open open_here(open_, id);
    NodeId child_last = kNoNode;
    while (true) {
      // At "- ".
      if (At(pos_ + 1) != ' ') throw Decline{};  // "-" alone
      pos_ += 1;
      SkipSpaces();
      if (At(pos_) == '\n' || At(pos_) == '#') throw Decline{};
      const int item_indent = Column(pos_) - 1;
      if (At(pos_) == '-' && (At(pos_ + 1) == ' ' || At(pos_ + 1) == '\n')) throw Decline{};
      if (At(pos_) == '&') {
        // On a scalar or flow item only: before a key it would anchor the key.
        ReadAnchor();
        if (AtLineEnd() || KeyAhead()) throw Decline{};
      }
      if (KeyAhead()) {
        Mapping(item_indent, id, child_last, depth + 1);
      } else {
        InlineValue(id, child_last, depth);
        if (NextIndent() > indent) throw Decline{};
      }
      const int next = NextIndent();
      if (next < indent) return id;
      if (next > indent) throw Decline{};
      if (!(At(pos_) == '-' && (At(pos_ + 1) == ' ' || At(pos_ + 1) == '\n'))) {
        // An indentless sequence ends where its mapping's next key begins.
        if (indentless) return id;
        throw Decline{};
      }
    }
  }

  std::string_view text_;
  Document& doc_;
  std::vector<Line> lines_;
  size_t line_ = 0;
  size_t pos_ = 0;
  std::vector<NodeId> open_;                              // collections being read
  std::unordered_map<std::string_view, NodeId> anchors_;  // a later anchor of a name wins
  size_t copied_ = 0;                                     // nodes made by alias copies
  bool anchor_pending_ = false;
  int anchor_line_ = 0, anchor_column_ = 0;
  std::string_view anchor_name_;
};

}  // namespace

bool ParseDocumentFast(std::string_view text, std::string file, Document& out) {
  out = Document{};
  out.file = std::move(file);
  // Plain content takes about six bytes a node; untouched capacity costs nothing.
  out.nodes.reserve(std::min(text.size() / 4, kMaxDocumentNodes) + 16);
  try {
    FastReader(text, out).Read();
    return true;
  } catch (const Decline&) {
    out.nodes.clear();
    out.root = kNoNode;
    return false;
  }
}

}  // namespace reach::content
