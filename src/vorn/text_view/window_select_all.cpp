// Select-all for one owner of selectable text. It lives with the text view because a text view
// owner is special: its whole text is selected, painted or not, and the selection remembers the
// view so that a copy takes the full source.
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {

void WindowSelectionSelectAll(Window* w, EntityId owner) {
  if (!w || !owner.Valid()) return;
  WindowSelection* s = WindowSelectionEnsure(w);
  if (!s) return;
  int key = s->scope.value == 0 ? -1 : s->scopeKey;  // -1: any key, the first kept hit fixes it
  bool found = false;
  int start = -1, end = -1;
  base::PointF anchorPoint, focusPoint;
  for (const TextHit& h : w->paint.textHits) {
    if (!(h.owner == owner)) continue;
    if (key >= 0 && h.scope != key) continue;
    key = h.scope;
    if (!found) {
      start = h.textStart;
      anchorPoint = base::PointF{h.box.x, h.box.y};
      found = true;
    }
    end = h.textStart + (h.atom || h.customBlock ? 1 : h.text.len);
    focusPoint = base::PointF{h.box.x + h.box.w, h.box.y + h.box.h};
  }
  bool textView = TextViewForSelectionOwner(w->app, owner) != nullptr;
  if (!textView && (!found || end <= start)) return;
  if (!found) {
    // A text view that painted nothing of its text is still selected whole, without a range.
    key = s->scope.value == 0 ? 0 : s->scopeKey;
    start = end = -1;
  }
  s->scopeKey = key;
  if (s->scope.value == 0) s->scope.value = (u64)key;
  s->selectAllView = textView ? owner : kNoEntity;
  s->anchor = start;
  s->focus = end;
  s->anchorPoint = anchorPoint;
  s->focusPoint = focusPoint;
  s->pointsValid = found;
  s->anchorOnText = found;
  s->anchorParticipant = kNoEntity;
  s->clipToBounds = false;
  s->unitExtension = false;
  s->selecting = false;
  s->hasText = true;
  WindowSelectionPublish(w);
  WindowSelectionApply(w);
}

}  // namespace vorn
