// Press-outside links: while the walk is inside an element that listens for presses outside it,
// a link with its focus id heads the context's chain, and a deferred element remembers the
// chain it was declared under, so the hit records of a popup name the owners a press inside it
// is not outside of. Links live as long as the frame (the element's arena, else the thread's
// temp arena, which the frame driver rewinds). Also the diagnostic text of an id path.

#include <cstdio>

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {

namespace {

constexpr int kIdPathMax = 64;  // links written at most, innermost first

// Kinds of the element-id registry: an integer id, and a named integer whose extra value is
// the length of its name part (the digits follow a '-').
constexpr int kIdKindInteger = 1, kIdKindNamedInteger = 2;

void AppendQuoted(base::StrBuilder& b, base::Str s) {
  b.AppendChar('"');
  b.Append(s);
  b.AppendChar('"');
}

void AppendLink(base::StrBuilder& b, const PaintIdDebugLink* l) {
  if (l->entityIndex >= 0 && l->entityGeneration != 0) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "View(EntityId(%dv%u))", l->entityIndex, l->entityGeneration);
    b.Append(base::Str(buf, n));
    return;
  }
  int split = 0;
  int kind = ElementIdKindOf(l->name, &split);
  base::Str name = l->name;
  if (kind == kIdKindInteger) {
    b.Append(base::Str("Integer("));
    b.Append(name);
  } else if (kind == kIdKindNamedInteger && split > 0 && split < name.len) {
    int after = split + 1 < name.len ? split + 1 : name.len;
    b.Append(base::Str("NamedInteger("));
    AppendQuoted(b, base::Str(name.s, split));
    b.Append(base::Str(", "));
    b.Append(base::Str(name.s + after, name.len - after));
  } else {
    b.Append(base::Str("Name("));
    AppendQuoted(b, name);
  }
  b.AppendChar(')');
}

}  // namespace

void PaintPushIdLink(PaintCtx* pc, const El* el) {
  if (!pc || !el || !el->style.focusId || el->Events().onMouseDownOut.Empty()) return;
  base::Arena* arena = el->arena ? el->arena : base::GetTempArena();
  auto* link = static_cast<PaintIdLink*>(arena->Push(sizeof(PaintIdLink), alignof(PaintIdLink), true));
  if (!link) return;  // the subtree then shares its parent's chain
  link->focusId = el->style.focusId;
  link->next = pc->idChain;
  pc->idChain = link;
}

base::Str PaintIdChainDebug(base::Arena* arena, const PaintIdDebugLink* chain) {
  const PaintIdDebugLink* links[kIdPathMax];
  int n = 0;
  for (const PaintIdDebugLink* l = chain; l && n < kIdPathMax; l = l->next) links[n++] = l;
  base::StrBuilder b;
  b.arena = arena;
  b.Append(base::Str("GlobalElementId(["));
  for (int i = n - 1; i >= 0; i--) {
    AppendLink(b, links[i]);
    if (i > 0) b.Append(base::Str(", "));
  }
  b.Append(base::Str("])"));
  return b.TakeStr();
}

}  // namespace vorn
