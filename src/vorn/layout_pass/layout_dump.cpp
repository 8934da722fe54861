// The layout dump's element lines: one per element in tree order, children indented two spaces
// per level, with the laid-out box and the start of the element's text (at most 40 bytes, so a
// long text never floods the dump).

#include "vorn/elements/element.h"
#include "vorn/layout_pass/layout_el.h"

namespace vorn {

namespace {

constexpr int kDumpTextBytes = 40;

const char* KindName(u8 kind) {
  switch (kind) {
    case ElDiv: return "div";
    case ElText: return "text";
    case ElChart: return "chart";
    case ElProgress: return "progress";
    case ElIcon: return "icon";
    case ElImage: return "image";
    default: return "el";
  }
}

void DumpOne(FILE* out, const El* el, int depth) {
  int textLen = el->text.s && el->text.len > 0 ? el->text.len : 0;
  if (textLen > kDumpTextBytes) textLen = kDumpTextBytes;
  int idLen = el->id.s && el->id.len > 0 ? el->id.len : 0;
  std::fprintf(out, "%*s%s id=%.*s x=%.1f y=%.1f w=%.1f h=%.1f text=\"%.*s\"\n", depth * 2, "", KindName(el->kind),
               idLen, idLen ? el->id.s : "", el->bounds.x, el->bounds.y, el->bounds.w, el->bounds.h, textLen,
               textLen ? el->text.s : "");
}

}  // namespace

void LayoutDumpEl(FILE* out, El* el, int depth) {
  if (!out || !el) return;
  DumpOne(out, el, depth);
  for (El* c = el->firstChild; c; c = c->next) LayoutDumpEl(out, c, depth + 1);
}

}  // namespace vorn
