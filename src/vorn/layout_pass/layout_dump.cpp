// The layout dump's element lines: one per element in tree order, children indented two spaces
// per level, with the kind, the click id, the laid-out box and the start of the element's text
// (at most 40 bytes, so a long text never floods the dump). Like every walk of the tree, it
// stops kMaxTreeDepth levels down.

#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/layout_pass/layout_el.h"

namespace vorn {

namespace {

constexpr int kDumpTextBytes = 40;

// kind, click id, the laid-out box, then a space and the text's first 40 bytes with tabs and
// line breaks made spaces, so every element stays on one line.
void DumpOne(FILE* out, const El* el, int depth) {
  int textLen = el->text.s && el->text.len > 0 ? el->text.len : 0;
  if (textLen > kDumpTextBytes) textLen = kDumpTextBytes;
  char text[kDumpTextBytes + 1];
  for (int i = 0; i < textLen; i++) {
    char c = el->text.s[i];
    text[i] = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  }
  text[textLen] = 0;
  std::fprintf(out, "%*s%d id=%d x=%.1f y=%.1f w=%.1f h=%.1f%s%s\n", depth * 2, "", int(el->kind), el->clickId,
               el->bounds.x, el->bounds.y, el->bounds.w, el->bounds.h, textLen ? " " : "", text);
}

}  // namespace

void LayoutDumpEl(FILE* out, El* el, int depth) {
  if (!out || !el || depth >= kMaxTreeDepth) return;
  DumpOne(out, el, depth);
  for (El* c = el->firstChild; c; c = c->next) LayoutDumpEl(out, c, depth + 1);
}

}  // namespace vorn
