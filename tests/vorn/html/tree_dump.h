// A compact, independent text form of an HTML tree for expectations: an element is its name
// ("svg:" or "math:" before it outside HTML), a "*" when implied, its attributes sorted by name in
// brackets, and its children in parentheses; text is quoted, a comment is <!--...-->, a doctype
// is !name. The walk reads the records directly, not through the serializer.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/html/html.h"

namespace html_test {

struct ArenaGuard {
  base::Arena* arena = base::ArenaNew();
  ~ArenaGuard() { base::ArenaDelete(arena); }
};

inline std::string Get(base::Arena* a, u32 pos) { return Text(base::ArenaStrGet(a, pos)); }

inline std::string DumpAttrs(base::Arena* a, const html5ever::Node* n) {
  std::vector<std::pair<std::string, std::string>> attrs;
  for (auto* at = html5ever::AttributeAt(a, n->attrs); at; at = html5ever::AttributeAt(a, at->next)) {
    attrs.emplace_back(Get(a, at->name), Get(a, at->value));
  }
  if (attrs.empty()) return "";
  std::sort(attrs.begin(), attrs.end());
  std::string out = "[";
  for (size_t i = 0; i < attrs.size(); i++) out += (i ? " " : "") + attrs[i].first + "=" + attrs[i].second;
  return out + "]";
}

inline std::string DumpNode(base::Arena* a, const html5ever::Node* n);

inline std::string DumpChildren(base::Arena* a, const html5ever::Node* n) {
  std::string out;
  for (auto* c = html5ever::NodeAt(a, n->first_child); c; c = html5ever::NodeAt(a, c->next_sibling)) {
    out += (out.empty() ? "" : ", ") + DumpNode(a, c);
  }
  return out;
}

inline std::string DumpNode(base::Arena* a, const html5ever::Node* n) {
  switch (n->kind) {
    case html5ever::kTextNode:
      return "\"" + Get(a, n->data) + "\"";
    case html5ever::kCommentNode:
      return "<!--" + Get(a, n->data) + "-->";
    case html5ever::kDoctypeNode:
      return "!" + Get(a, n->name);
    case html5ever::kElementNode: {
      std::string out = n->ns == html5ever::kNsSvg ? "svg:" : n->ns == html5ever::kNsMathMl ? "math:" : "";
      out += Get(a, n->name) + (n->implied ? "*" : "") + DumpAttrs(a, n);
      std::string kids = DumpChildren(a, n);
      return kids.empty() ? out : out + "(" + kids + ")";
    }
    default:
      return "#document(" + DumpChildren(a, n) + ")";
  }
}

// The document's children only.
inline std::string Dump(base::Arena* a, const html5ever::Node* doc) { return doc ? DumpChildren(a, doc) : "<null>"; }

inline html5ever::ParseOptions Options() { return html5ever::ParseOptions{}; }

inline std::string ParseDump(const std::string& src) {
  ArenaGuard g;
  return Dump(g.arena, html5ever::Parse(g.arena, S(src), base::Str(), Options(), false));
}

inline std::string FragmentDump(const std::string& src, const char* context) {
  ArenaGuard g;
  return Dump(g.arena, html5ever::Parse(g.arena, S(src), base::Str(context), Options(), true));
}

}  // namespace html_test
