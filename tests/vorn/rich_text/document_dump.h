// Test helper of the document tests: a document tree dumped one node a line ("Kind" and its
// fields that differ from a new node's), each run below its node as its quoted text, its marks
// and its source segments "[text start-end>source start-end]" ("~" after a segment that is not
// linear). Walked without recursion, so a deep tree cannot exhaust the test's stack.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "vorn/rich_text/document.h"

namespace doc_test {

// Line feeds, tabs and double quotes are escaped, so a text holding line breaks still takes one
// line of the dump.
inline std::string Quoted(base::Str s) {
  std::string out = "\"";
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '"') out += "\\\"";
    else out += c;
  }
  return out + "\"";
}

inline std::string KindName(vorn::MdKind k) {
  static const char* const kNames[] = {"Document",   "Paragraph", "Heading",   "Blockquote", "Surface",   "List",
                                       "ListItem",   "Code",      "Table",     "TableRow",   "TableCell", "Rule",
                                       "Definition", "Html",      "Container", "Plugin"};
  // The table is indexed by the enum's value, so its order has to follow MdKind. A kind numbered
  // 16 or more dumps as "?" until a name is added and this bound raised.
  return (int)k < 16 ? kNames[(int)k] : "?";
}

inline std::string Range(const char* name, int a, int b) {
  // Nothing is written when both ends are negative, the unset state. A half-set range such as 4
  // and -1 still shows, as " item=4--1".
  if (a < 0 && b < 0) return "";
  return std::string(" ") + name + "=" + std::to_string(a) + "-" + std::to_string(b);
}

// Fields at their defaults (start 1, offsets -1, flags 0) write nothing. The golden strings spell
// out the order used here, so reordering these lines breaks them.
inline std::string NodeFields(const vorn::MdNode* n) {
  std::string s = KindName(n->kind);
  if (n->level) s += " level=" + std::to_string(n->level);
  if (n->ordered) s += " ordered";
  if (n->start != 1) s += " start=" + std::to_string(n->start);
  if (n->task) s += n->checked ? " [x]" : " [ ]";
  if (n->header) s += " header";
  if (n->align) s += " align=" + std::to_string(n->align);
  if (n->lang.len) s += " lang=" + Quoted(n->lang);
  if (n->meta.len) s += " meta=" + Quoted(n->meta);
  // An Html node's raw source is left out; its dump shows the nodes projected below it instead.
  if (n->raw.len && n->kind != vorn::MdKind::Html) s += " raw=" + Quoted(n->raw);
  if (n->surface.len) s += " surface=" + Quoted(n->surface);
  if (n->plugin_name.len) s += " plugin=" + Quoted(n->plugin_name) + " text=" + Quoted(n->plugin_text);
  if (n->src_start >= 0) s += " src=" + std::to_string(n->src_start);
  if (n->src_ordinal) s += " ord=" + std::to_string(n->src_ordinal);
  s += Range("item", n->item_src_start, n->item_src_end);
  s += Range("check", n->check_src_start, n->check_src_end);
  s += Range("block", n->block_src_start, n->block_src_end);
  return s;
}

inline std::string Hex(vorn::Rgba c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

inline std::string RunLine(const vorn::MdRun* r) {
  // For an image run the quoted text that follows is its alternative text, hence the prefix ending
  // in "alt=".
  std::string s = r->image.len ? "img " + Quoted(r->image) + " alt=" : "";
  s += Quoted(r->text);
  // The letter at index i stands for mark bit 1 << i, so marks of 24 (8 + 16) write " s u".
  static const char kMarks[] = "bicsulh";
  for (int i = 0; i < 7; i++) {
    if (r->marks & (1 << i)) s += std::string(" ") + kMarks[i];
  }
  // The target follows the last mark letter, not the "l": a highlighted link to u reads " l h(u)".
  // An unset link has a null pointer, which std::string must not be given.
  if (r->marks & vorn::kMarkLink) s += "(" + std::string(r->link.s ? r->link.s : "", (size_t)r->link.len) + ")";
  if (r->has_highlight) s += Hex(r->highlight);
  // Sizes are cut to whole numbers and written as a pair when either is set: no width and a height
  // of 12.5 read "0x12".
  if (r->width || r->height) s += " " + std::to_string((int)r->width) + "x" + std::to_string((int)r->height);
  if (r->image_has_src) s += Range("src", r->image_src_start, r->image_src_end);
  if (r->atomic) s += " atomic" + Range("src", r->plugin_src_start, r->plugin_src_end);
  for (int i = 0; i < r->segment_count; i++) {
    const vorn::SourceSegment& g = r->segments[i];
    s += " [" + std::to_string(g.text_start) + "-" + std::to_string(g.text_end) + ">" + std::to_string(g.src_start) +
         "-" + std::to_string(g.src_end) + "]" + (g.linear ? "" : "~");
  }
  return s;
}

inline std::string Dump(const vorn::MdNode* root) {
  if (!root) return "null\n";
  std::string out;
  struct Frame {
    const vorn::MdNode* node;
    int depth;
  };
  std::vector<Frame> todo = {{root, 0}};
  while (!todo.empty()) {
    Frame f = todo.back();
    todo.pop_back();
    std::string pad((size_t)f.depth * 2, ' ');
    // The root gets no line of its own, so its children, at depth 1, drop one indent step and
    // start at the left edge. Skipping the root also keeps substr(2) off its empty pad, where it
    // would throw.
    if (f.node != root) out += pad.substr(2) + NodeFields(f.node) + "\n";
    for (const vorn::MdRun* r = f.node->first_run; r; r = r->next) out += pad + RunLine(r) + "\n";
    std::vector<const vorn::MdNode*> kids;
    for (const vorn::MdNode* c = f.node->first_child; c; c = c->next) kids.push_back(c);
    // Pushed last to first, so the first child is popped next and its whole subtree is written
    // before its sibling.
    for (size_t i = kids.size(); i-- > 0;) todo.push_back({kids[i], f.depth + 1});
  }
  return out;
}

}  // namespace doc_test
