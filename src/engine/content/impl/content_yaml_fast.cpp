// A fast reader for the plain YAML that content is written in: block
// mappings and sequences, one-line flow collections, one-line plain and
// quoted scalars, comments. yaml-cpp costs tens of microseconds per scene
// object; this costs a few. It declines anything else (anchors, tags,
// multi-line scalars or flows, escapes, tabs, non-ASCII, odd indentation,
// and every error), and the file then goes to yaml-cpp, which stays the
// authority on syntax and its messages. Where this reader accepts, it must
// build the very Document that yaml-cpp would (fuzzed differentially).

#include <algorithm>
#include <string_view>

#include "engine/content/content_document.h"

namespace reach::content {
namespace {

constexpr int kMaxDepth = 256;
// yaml-cpp refuses an implicit key spanning more than 1024 characters; past
// 1000 this reader leaves the decision to it.
constexpr size_t kMaxKeySpan = 1000;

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
    if (line_ != lines_.size()) throw Decline{};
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
        if (c == '"' && q == '\\') throw Decline{};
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

  void SkipSpaces() {
    while (At(pos_) == ' ') ++pos_;
  }

  // A one-line flow collection at pos_ ('[' or '{').
  NodeId Flow(NodeId parent, NodeId& last, int depth) {
    if (depth >= kMaxDepth) throw Decline{};
    const char open = At(pos_);
    const char close = open == '[' ? ']' : '}';
    const NodeId id = Add(open == '[' ? NodeKind::Sequence : NodeKind::Map, lines_[line_].number,
                          Column(pos_), parent, last);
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
        if (!key.found || At(pos_) != ':' || pos_ - key.begin > kMaxKeySpan) throw Decline{};
        AddScalar(key, id, child_last);
        ++pos_;
        if (At(pos_) != ' ') throw Decline{};
        SkipSpaces();
      }
      FlowValue(id, child_last, depth);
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
    const Scalar s = ReadScalar(true);
    if (!s.found || At(pos_) == ':') throw Decline{};
    AddScalar(s, parent, last);
  }

  // A value that starts on the current line after a key or a dash: a flow
  // collection or a scalar, which must end the line.
  void InlineValue(NodeId parent, NodeId& last, int depth) {
    const char c = At(pos_);
    if (c == '[' || c == '{') {
      Flow(parent, last, depth + 1);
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
          if (line_ == lines_.size() && !text_.ends_with('\n')) throw Decline{};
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
    NodeId child_last = kNoNode;
    while (true) {
      // At "- ".
      if (At(pos_ + 1) != ' ') throw Decline{};  // "-" alone
      pos_ += 1;
      SkipSpaces();
      if (At(pos_) == '\n' || At(pos_) == '#') throw Decline{};
      const int item_indent = Column(pos_) - 1;
      if (At(pos_) == '-' && (At(pos_ + 1) == ' ' || At(pos_ + 1) == '\n')) throw Decline{};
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
