// Keyboard activation of an inline token: when the primary selection covers exactly one shown
// token, its chip is "clicked" with bounds taken from the caret points of its two ends as last
// painted (so the handler can place a popover beside the chip).

#include <algorithm>

#include "vorn/runtime/window.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"

namespace vorn {

void ActivateSelectedToken(InputState* s, App* app, Window* window) {
  InlineTokenStore* store = s ? InputTokens(s) : nullptr;
  if (!store || !store->onClick || !InputTokensVisible(s)) return;
  int lo = std::min(s->selection.start, s->selection.end), hi = std::max(s->selection.start, s->selection.end);
  const InlineTokenSpan* span = nullptr;
  for (const InlineTokenSpan& sp : store->spans) {
    if (sp.start == lo && sp.end == hi) span = &sp;
  }
  base::PointF a, b;
  if (!span || !InputLastCaretPoint(s, window, lo, &a) || !InputLastCaretPoint(s, window, hi, &b)) return;
  f32 lineHeight = s->lineHeight > 0 ? s->lineHeight : 20;
  InlineTokenClickEvent e;
  e.span = *span;
  e.bounds = Bounds{a.x, a.y, b.x - a.x, b.y - a.y + lineHeight};
  e.chip = e.bounds;
  e.click.clickCount = 1;
  e.activation = true;
  Ctx ctx{};
  ctx.app = app;
  ctx.window = window;
  ctx.arena = window ? window->frameArena : nullptr;
  store->onClick(&e, &ctx, store->clickData);
}

}  // namespace vorn
