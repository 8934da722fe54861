// The upkeep of an input's four decoration records that the editing model calls: the shift after
// every splice, the reset after a whole-text rewrite and the release at the state's destruction.
// Nothing here notifies or bumps a revision on a shift; the overview ruler's layout notices edits
// through the text version in its key. After the release the state's record pointers are null and
// every surviving handle finds its record dead.

#include "vorn/editor_view/decoration_marks.h"
#include "vorn/editor_view/range_decorations.h"
#include "vorn/editor_view/text_decorations.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

template <class State>
bool DuMarksLive(const State* st) {
  return st && st->alive && st->input;
}

template <class State>
void DuReleaseMarks(State* st, void (*release)(State*)) {
  if (!st) return;
  st->alive = false;
  st->input = nullptr;
  while (st->collections.entries.len > 0) st->collections.Remove(st->collections.entries[0]->id);
  release(st);
}

}  // namespace

void InputDecorationsAdjustForEdit(InputState* s, Selection replaced, int newLength) {
  if (!s) return;
  int len = InputValue(s).len;  // the text after the edit bounds every shifted offset
  DecorationsAdjust(s->textDecorations, replaced, newLength, len);
  if (s->rangeDecorations) s->rangeDecorations->collections.AdjustForEdit(replaced, newLength, len);
  if (DuMarksLive(s->gutterDecorations)) s->gutterDecorations->collections.Adjust(replaced, newLength, len);
  if (DuMarksLive(s->overviewRuler)) s->overviewRuler->collections.Adjust(replaced, newLength, len);
}

void InputDecorationsReset(InputState* s) {
  if (!s) return;
  if (DecorationCollectionsState* t = s->textDecorations; t && t->alive)
    for (TextDecorationEntries* e : t->entries) e->items.len = 0;
  if (s->rangeDecorations) s->rangeDecorations->collections.Clear();
  if (DuMarksLive(s->gutterDecorations)) s->gutterDecorations->collections.Reset();
  if (DuMarksLive(s->overviewRuler)) s->overviewRuler->collections.Reset();
}

void InputDecorationsFree(InputState* s) {
  if (!s) return;
  if (DecorationCollectionsState* t = s->textDecorations) {
    t->alive = false;
    t->input = nullptr;
    DecorationCollectionsRelease(t);
    s->textDecorations = nullptr;
  }
  if (RangeDecorationsState* r = s->rangeDecorations) {
    r->alive = false;
    r->input = nullptr;
    while (r->collections.entries.len > 0) r->collections.Remove(r->collections.entries[0]->id);
    r->line_entries.Free();
    RangeDecorationsRelease(r);
    s->rangeDecorations = nullptr;
  }
  DuReleaseMarks(s->gutterDecorations, &GutterDecorationsRelease);
  s->gutterDecorations = nullptr;
  DuReleaseMarks(s->overviewRuler, &OverviewDecorationsRelease);
  s->overviewRuler = nullptr;
}

}  // namespace vorn
