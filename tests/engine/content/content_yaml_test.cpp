// The fast YAML reader builds exactly what yaml-cpp builds, or declines and
// leaves the file to yaml-cpp.

#include <string>

#include <gtest/gtest.h>

#include "engine/content/content_document.h"

namespace reach::content {
namespace {

std::string Dump(const Document& d, NodeId n) {
  if (n == kNoNode) return "-";
  const DocNode& x = d[n];
  std::string out = std::to_string(x.line) + ":" + std::to_string(x.column);
  switch (x.kind) {
    case NodeKind::Null:
      return out + " ~";
    case NodeKind::Scalar:
      return out + (x.quoted ? " '" : " ") + x.text + (x.quoted ? "'" : "");
    case NodeKind::Sequence:
      out += " [";
      break;
    case NodeKind::Map:
      out += " {";
      break;
  }
  for (NodeId c = x.first; c != kNoNode; c = d[c].next) out += Dump(d, c) + ", ";
  return out + (x.kind == NodeKind::Map ? "}" : "]");
}

const char* const kAccepted[] = {
    "",
    "# only a comment\n",
    "objects:\n",
    "objects:\n  - name: A\n    components:\n      - TestProbe: {count: -3, label: 'it''s'}\n",
    "a: 1\nb:\nc: ~\nd: \"~\"\ne: [1, 2, [3]]\nf: {x: 1, y: {z: 2}}\n",
    "list:\n- a\n- b\nnext: 1\n",
    "- name: A\n  children:\n  - name: B\n  - name: C\n- name: D\n",
    "key: some words  # a comment\n  # an indented comment\nother:   spaced\n",
    "  indented: root\n  second: 2\n",
    "[a, b]\n",
    "m: {}\ns: []\nq: \"\"\n",
    "objects:\n  - name: Holder\n    transform: {position: [1, 2, 3], rotation: [0, 90, 0]}\n",
    "x: a-b.c/d\n",
    // Escapes of one character, in keys and values, flows included.
    "text: \"two\\nlines, a \\\"quote\\\", a \\\\ and \\t\\0\\a\\b\\v\\f\\r\\e\\ \\/\"\n",
    "\"k\\ty\": [\"\\n\", {\"a\\\"\": \"\\\\\"}]\n",
    // Keys alone in a flow mapping: the empty value is marked at the ',' or '}'.
    "components: [{BoxCollider}, {Rigidbody: {mass: 0.5}}, {A , b: 1}, {'q' }, {~}, {x y,z}]\n",
    // Anchors on values, block and flow; aliases copy the anchored node with its marks.
    "a: &x 1\nb: *x\n",
    "parts: &p\n  - name: A\n    children: [{name: B}]\nagain: *p\nflow: [*p, {c: *p}]\n",
    "list: &l\n- 1\n- &s two\nl: *l\ns: *s # a comment\n",
    "a: &x-y_1  [1, {b: 2}]\nb: &m # a comment\n  k: v\nc: [*x-y_1, *m]\n",
    "a: &x 1\nb: &x 2\nc: *x\n",  // a later anchor of a name wins
    "a: &n ~\nb: *n\nc: &q \"q\"\nd: *q\n",
    "- &i item\n- *i\n- &f [1]\n- *f\n",
};

TEST(ContentYamlTest, TheFastReaderBuildsWhatYamlCppBuilds) {
  for (const char* text : kAccepted) {
    SCOPED_TRACE(text);
    Document fast, slow;
    std::vector<ContentError> errors;
    ASSERT_TRUE(ParseDocumentFast(text, "t", fast));
    ASSERT_TRUE(ParseDocumentYaml(text, "t", slow, errors)) << errors[0].ToString();
    EXPECT_EQ(Dump(fast, fast.root), Dump(slow, slow.root));
  }
}

TEST(ContentYamlTest, TheFastReaderDeclinesWhatItDoesNotKnow) {
  const char* const declined[] = {
      "a: !!str 1\n",             // tags
      "a: |\n  text\n",           // block scalars
      "a: plain\n  continued\n",  // multi-line scalars
      "a: [1,\n  2]\n",           // multi-line flows
      "a: \"\\x41\\u00e9\"\n",    // escapes of more than one character
      "a: \"\\N\"\n",             // escapes to non-ASCII
      "a: \"it\\'s\"\n",          // yaml-cpp's own escape
      "a: \"\\q\"\n",             // errors
      "a: \"line\\\n  on\"\n",    // an escaped line break
      "a:\n  &x k: 1\n",          // anchors on keys
      "a: [&x 1]\n",              // anchors in flows
      "- &x\n  k: 1\n",           // an anchored block node in a list
      "- &x k: 1\n",
      "a: &x\nb: 1\n",  // an anchored empty value
      "a: &x &y 1\n",
      "a: &x.y 1\n",  // names beyond letters, digits, '-' and '_'
      "a: *x*\n",
      "a: *nothing\n",     // an unknown alias: yaml-cpp reports it
      "a: &x\n  b: *x\n",  // an alias inside its own anchor
      "a: &x [1, *x]\n",
      "a: {b:}\n",
      "a: {b ]}\n",
      "a:\tb\n",    // tabs
      "a: b: c\n",  // errors are yaml-cpp's to report
      "- a\nb: 1\n",
      "a: 1\n---\nb: 2\n",
      "? complex\n: key\n",
      "a: caf\xc3\xa9\n",  // non-ASCII
      "a: [1, ]\n",
      "a: x#y\n",
      "a:\n-\n",
      "a: {ta?get: 1}\n",  // found by fuzzing: yaml-cpp ends a flow scalar at '?'
      "'': ''\n'':x\n",    // found by fuzzing: a key's ':' wants a space after it
  };
  for (const char* text : declined) {
    SCOPED_TRACE(text);
    Document doc;
    EXPECT_FALSE(ParseDocumentFast(text, "t", doc));
    std::vector<ContentError> errors;
    Document through;
    ParseDocument(text, "t", through, errors);  // still answered, by yaml-cpp
  }
}

TEST(ContentYamlTest, BothReadersAgreeOnKeysAroundYamlsLengthLimit) {
  // yaml-cpp refuses an implicit key of more than 1024 characters; the fast
  // reader once accepted it, and lint then reported an unknown field.
  for (const size_t n : {999u, 1000u, 1001u, 1022u, 1023u, 1024u, 1025u, 1100u}) {
    const std::string key(n, 'k');
    for (const std::string& text :
         {key + ": 1\n", "a:\n  " + key + ": 1\n", "a: {" + key + ": 1}\n",
          "'" + key.substr(2) + "': 1\n", "- " + key + ": 1\n"}) {
      SCOPED_TRACE(text.substr(0, 12) + "... " + std::to_string(n));
      Document fast, slow, through;
      std::vector<ContentError> errors;
      const bool yaml_cpp = ParseDocumentYaml(text, "t", slow, errors);
      if (ParseDocumentFast(text, "t", fast)) {
        ASSERT_TRUE(yaml_cpp) << errors[0].ToString();
        EXPECT_EQ(Dump(fast, fast.root), Dump(slow, slow.root));
      }
      std::vector<ContentError> through_errors;
      EXPECT_EQ(ParseDocument(text, "t", through, through_errors), yaml_cpp);
      EXPECT_EQ(yaml_cpp, n <= 1024);
    }
  }
}

}  // namespace
}  // namespace reach::content
