// Which token chip the pointer is over: one owned snapshot per store, compared with every chip
// hover and with the spans after an edit, so the owner hears one enter and one leave per token
// and a leave for a token an edit removed. The event's strings are temp copies.

#include <cstring>

#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

// The UTF-16 range is the one recorded when the pointer entered: by the time it leaves, an edit
// may have moved the text under the chip's old byte offsets, and converting them against the new
// text would name characters the chip never covered.
void FillEvent(const InlineTokenHoverSnapshot& h, bool entered, InlineTokenHoverEvent* out) {
  out->start = h.start, out->end = h.end;
  out->id = base::StrDupTemp(h.token.id);
  out->text = base::StrDupTemp(h.token.text);
  out->label = base::StrDupTemp(h.token.label);
  out->bounds = h.bounds;
  out->entered = entered ? 1 : 0;
  out->utf16Start = h.utf16Start;
  out->utf16End = h.utf16End;
}

void Forget(InlineTokenStore* store) {
  InlineTokenFree(&store->hover.token);
  store->hover = InlineTokenHoverSnapshot{};
  store->hovering = false;
}

}  // namespace

bool InputTokenHover(InputState* state, int start, Bounds bounds, bool inside, const InlineTokenSpan& span,
                     InlineTokenHoverEvent* out) {
  InlineTokenStore* store = InputTokens(state);
  if (!store || !out) return false;
  bool same = store->hovering && store->hover.start == start && InlineTokenEq(store->hover.token, span.token);
  if (inside == same) {
    if (same) store->hover.bounds = bounds;
    return false;
  }
  if (!inside) {
    FillEvent(store->hover, false, out);
    Forget(store);
    return true;
  }
  Forget(store);
  store->hover.start = start, store->hover.end = span.end;
  store->hover.token = InlineTokenDup(span.token);
  store->hover.bounds = bounds;
  base::Str text = InputValue(state);
  store->hover.utf16Start = Utf8OffsetToUtf16(text, start);
  store->hover.utf16End = Utf8OffsetToUtf16(text, span.end);
  store->hovering = true;
  store->hoverRevision++;
  FillEvent(store->hover, true, out);
  return true;
}

bool InputReconcileTokenHover(InputState* state, InlineTokenHoverEvent* out) {
  InlineTokenStore* store = InputTokens(state);
  if (!store || !store->hovering || !out) return false;
  for (const InlineTokenSpan& s : store->spans)
    if (s.start == store->hover.start && s.end == store->hover.end && InlineTokenEq(s.token, store->hover.token))
      return false;
  FillEvent(store->hover, false, out);
  Forget(store);
  return true;
}

}  // namespace vorn
