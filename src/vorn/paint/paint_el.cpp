// The paint walk before the painter exists: it visits the tree in paint order and runs the
// elements' hooks, which is how components read their laid-out geometry; it draws nothing and
// records no hit rectangles yet. The paint pass replaces it.

#include "vorn/paint/paint_el.h"

#include "vorn/elements/element.h"

namespace vorn {

void PaintEl(PaintCtx* pc, El* root) {
  if (!root) return;
  if (root->layoutHook) root->layoutHook(pc, root, root->hookCtx);
  for (El* c = root->firstChild; c; c = c->next) PaintEl(pc, c);
  if (root->paintHook) root->paintHook(pc, root, root->hookCtx);
}

}  // namespace vorn
