// Character-level interaction with a diff viewer's code: text selection by character, word or
// line with the mouse and auto-scroll at the edges, a long-press word selection adjusted with the
// window's touch handles, the character under the pointer reported to the caller, and clicks on
// characters and lines. Every point is mapped through the runs the last frame painted
// (`code_runs`) and their text layouts, never by laying text out again.

#include <algorithm>
#include <cmath>

#include "vorn/data_view/diff_view.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/touch_handles.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_word.h"
#include "vorn/text/window_selection.h"

namespace vorn::component {

namespace {

// Auto-scroll: the edge zone, the slowest and the added fastest step, and the distance past
// the zone at which the step is fastest.
constexpr float kEdge = 16, kSlowStep = 12, kExtraStep = 52, kRamp = 96;
// One tick of auto-scroll. At the 12 to 64 units moved per tick, this gives roughly 750 to 4000
// units a second.
constexpr int kTickMs = 16;
// A click counts only within this distance of its press, on both axes.
constexpr float kClickSlop = 3;

// Indices in event records may come from an earlier frame, so handlers check them here before
// LineOf, which indexes without any test.
bool ValidLine(const DiffState* s, int file, DiffSide side, int line) {
  return s->HasFile(file) && line >= 0 && line < s->files.els[file]->LinesCount(side);
}

const DiffSourceLine& LineOf(const DiffState* s, int file, DiffSide side, int line) {
  return s->files.els[file]->Lines(side)[line];
}

// visible is x, y, width, height. The right and bottom edges are excluded, so a point between two
// touching boxes belongs to one of them.
bool InVisible(const DiffCodeRunGeometry& r, base::PointF p) {
  return p.x >= r.visible[0] && p.x < r.visible[0] + r.visible[2] && p.y >= r.visible[1] &&
         p.y < r.visible[1] + r.visible[3];
}

bool ModsEq(Modifiers a, Modifiers b) {
  return a.ctrl == b.ctrl && a.alt == b.alt && a.shift == b.shift && a.cmd == b.cmd && a.fn == b.fn;
}

// The window has a single touch source, which may belong to another view; the touch paths act just
// when this viewer is its owner.
bool TouchOwned(const DiffState* s, Window* w) {
  return w && w->selection && w->selection->hasTouchSource && w->selection->touchSource.owner == s->entity;
}

bool TouchDragging(const DiffState* s, Window* w) { return TouchOwned(s, w) && w->selection->edgeDragActive; }

bool PrimaryHeld(Window* w) { return w && (w->buttonsHeld & 1); }

// A scroll_timer of 0 means that none is armed, so calling this repeatedly is harmless.
void StopTimer(DiffState* s, Window* w) {
  if (s->scroll_timer && w) WindowCancelTimer(w, s->scroll_timer);
  s->scroll_timer = 0;
}

// Arms the 16 ms auto-scroll near the top and bottom edges, and stops it between them.
void UpdateAutoScroll(DiffState* s, Ctx* ctx, base::PointF p) {
  // The point is stored even away from the edges, because the tick scrolls and extends from it
  // while the pointer rests.
  s->pointer[0] = p.x;
  s->pointer[1] = p.y;
  Window* w = ctx ? ctx->window : nullptr;
  float top = s->bounds[1], h = s->bounds[3];
  // With the viewer's top at 100 and a height of 400, scrolling starts above 116 and below 484,
  // including points outside the viewer.
  bool edge = h > 0 && (p.y - top < kEdge || p.y - top > h - kEdge);
  if (edge) {
    // Moves arrive many times during one tick; the check keeps each from arming another timer.
    if (!s->scroll_timer && w) {
      s->scroll_timer =
          WindowArmTimer(w, kTickMs, Listen(Entity<DiffState>{s->entity}, &DiffSelectionScrollTick), true);
    }
  } else {
    StopTimer(s, w);
  }
}

// Run choice: a run whose visible box spans the y wins, then the nearer vertical centre, then the
// nearer box.
bool BetterRun(const DiffCodeRunGeometry& a, const DiffCodeRunGeometry* b, base::PointF p) {
  if (!b) return true;
  auto spans = [&](const DiffCodeRunGeometry& r) { return p.y >= r.visible[1] && p.y < r.visible[1] + r.visible[3]; };
  bool sa = spans(a), sb = spans(*b);
  if (sa != sb) return sa;
  auto centre = [&](const DiffCodeRunGeometry& r) { return std::fabs(p.y - (r.visible[1] + r.visible[3] / 2)); };
  float ca = centre(a), cb = centre(*b);
  if (ca != cb) return ca < cb;
  auto box = [&](const DiffCodeRunGeometry& r) {
    float dx = std::max({r.visible[0] - p.x, 0.0f, p.x - (r.visible[0] + r.visible[2])});
    float dy = std::max({r.visible[1] - p.y, 0.0f, p.y - (r.visible[1] + r.visible[3])});
    return dx * dx + dy * dy;
  };
  // This decides between runs side by side, whose centres tie. At x 50, a box from 60 to 100 is 10
  // away and beats one from 0 to 30, which is 20 away. On a full tie the run found first stays.
  return box(a) < box(*b);
}

// Resets the selection but not the auto-scroll timer, which ClearDiffTouch stops separately.
void ClearTextSelection(DiffState* s) {
  s->text_anchor_run = s->text_head_run = -1;
  s->text_side = DiffSide::Original;
  s->text_range[0] = s->text_range[1] = 0;
  s->text_unit_range[0] = s->text_unit_range[1] = 0;
  s->text_granularity = 1;
  s->text_dragging = s->text_selected = false;
}

// The hover state is stored before the callback runs and even when there is none, since
// SameTextHover compares the next event with it. A null position means the pointer is off the
// text.
void Report(DiffState* s, Ctx* ctx, Diff* b, const DiffTextPosition* position, Modifiers m) {
  s->hover_reported = true;
  s->hover_on_text = position != nullptr;
  s->hover_position = position ? *position : DiffTextPosition{};
  s->hover_modifiers = m;
  if (b && b->on_text_hover) b->on_text_hover(ctx, position, m, b->on_text_hover_data);
}

// The topmost element under the window's pointer in the last frame, when it is a line's code.
const HitRect* CodeUnderPointer(Window* w, base::PointF* at) {
  if (!w || !w->ptr.inside) return nullptr;
  base::PointF p{w->pointerX, w->pointerY};
  *at = p;
  const base::Vec<HitRect>& hits = w->paint.hits;
  // A line's code is recognised by its mouse-move listener: the function must be OnDiffTextMove
  // and the argument its DiffLineHandler. Giving code elements another move handler would break
  // this search and DiffRunBounds.
  u64 mine = reinterpret_cast<u64>(&OnDiffTextMove) & kListenerFnMask;
  // Later hits lie on top, so the scan runs backwards and the first one containing the point
  // decides. If that isn't code, something covers the code and the answer is null.
  for (int i = hits.len - 1; i >= 0; i--) {
    const HitRect& h = hits.els[i];
    if (p.x < h.bounds.x || p.y < h.bounds.y || p.x >= h.bounds.x + h.bounds.w || p.y >= h.bounds.y + h.bounds.h)
      continue;
    if ((h.onMouseMove.fn & kListenerFnMask) == mine && h.onMouseMove.arg) return &h;
    return nullptr;
  }
  return nullptr;
}

}  // namespace

// --- Hit testing ---

bool DiffTextAt(DiffState* s, const DiffLineHandler* rec, base::PointF p, Bounds bounds, DiffTextPosition* out) {
  // Finds the glyph under p and fills out with its line, the source offset within the line and the
  // line's text. Blank space beside the glyphs gives false and leaves out untouched.
  if (!rec || !s->HasFile(rec->file)) return false;
  if (p.x < bounds.x || p.y < bounds.y || p.x >= bounds.x + bounds.w || p.y >= bounds.y + bounds.h) return false;
  if (!ValidLine(s, rec->file, rec->side, rec->line)) return false;
  bool wrap = rec->builder && rec->builder->soft_wrap;
  base::Vec<TextGlyphBox> boxes;
  for (const DiffCodeRunGeometry& r : s->code_runs) {
    if (r.file != rec->file || r.side != rec->side || r.line != rec->line || !r.layout) continue;
    if (p.x < r.visible[0] || p.x >= r.visible[0] + r.visible[2]) continue;
    // A wrapped line has several visual rows, so y must match too. Without wrapping x alone picks
    // the glyph, and points above or below it within the element still count.
    if (wrap && (p.y < r.visible[1] || p.y >= r.visible[1] + r.visible[3])) continue;
    boxes.Clear();
    TextGlyphBoxes(r.layout, r.text, &boxes);
    float x = p.x - r.origin[0], y = p.y - r.origin[1];
    for (const TextGlyphBox& g : boxes) {
      if (x < g.x0 || x >= g.x1) continue;
      if (wrap && (y < g.y || y >= g.y + g.height)) continue;
      const DiffFile* f = s->files.els[rec->file];
      const DiffSourceLine& l = LineOf(s, rec->file, rec->side, rec->line);
      out->position = DiffLinePosition::New(f->path, rec->side, std::max<u64>(l.number, 1));
      // g.start counts from the run's start: a glyph at 3 in a run at offset 20 is display offset
      // 23, which SourceOff maps to the source text.
      out->offset = SourceOff(f, rec->side, rec->line, r.offset + g.start);
      out->text = l.text;
      return true;
    }
  }
  return false;
}

bool SameTextHover(const DiffState* s, const DiffTextPosition* position, Modifiers m) {
  // Before the first report nothing counts as the same, so the first hover gets through, even one
  // that is off the text.
  if (!s->hover_reported || !ModsEq(s->hover_modifiers, m)) return false;
  if (!position || !s->hover_on_text) return !position && !s->hover_on_text;
  const DiffTextPosition& h = s->hover_position;
  // The text is compared by address and length, not by content, so a line whose text was stored
  // anew counts as a new hover.
  return SamePosition(h.position, position->position) && h.offset == position->offset &&
         h.text.len == position->text.len && h.text.s == position->text.s;
}

const DiffCodeRunGeometry* DiffSelectionRun(const DiffState* s, int file, DiffSide side, base::PointF p) {
  const DiffCodeRunGeometry* best = nullptr;
  for (const DiffCodeRunGeometry& r : s->code_runs) {
    // A negative file accepts runs of every file. The side has to match in any case, which keeps a
    // drag within the column where it began.
    if (r.side != side || (file >= 0 && r.file != file)) continue;
    if (BetterRun(r, best, p)) best = &r;
  }
  return best;
}

// Gives the range that the granularity g selects at p: a caret for 1, a word for 2, a line for 3
// and more. Offsets count through the text of the whole side, so they can be compared within one
// file and side but not between files.
void DiffSelectionAt(DiffState* s, PaintCtx* pc, const DiffCodeRunGeometry* run, int g, base::PointF p, int out[2]) {
  const DiffFile* f = s->files.els[run->file];
  const DiffSourceLine& l = LineOf(s, run->file, run->side, run->line);
  if (g >= 3) {
    out[0] = l.start;
    out[1] = l.content_end;
    return;
  }
  TextLayout* layout = run->layout;
  bool own = false;
  // A run without a layout is shaped just for this lookup and released below. If that isn't
  // possible either, bytes stays 0 and the start of the run is used.
  if (!layout && run->text.len > 0 && pc && pc->paintApp) {
    float size = 16;
    if (pc->app) {
      Ctx c{};
      c.app = pc->app;
      size = DiffFontSize(&c);
    }
    layout = TextLayoutShape(pc, run->text, size, 0, false, kTextMono, 0, nullptr, kTextAlignLeft);
    own = layout != nullptr;
  }
  int bytes = 0;
  if (layout) {
    // Clamping x makes a point beside the run select its nearest visible end.
    float x = std::clamp(p.x, run->visible[0], run->visible[0] + run->visible[2]) - run->origin[0];
    float y = p.y - run->origin[1];
    bytes = TextLayoutHitPoint(layout, run->text, x, y);
    // The hit point is a caret position, which may fall after the glyph under the pointer. On the
    // right half of the last letter of "foo" it can be 3, already past the word; the start of the
    // glyph, 2, keeps the lookup inside it.
    if (g == 2) {
      base::Vec<TextGlyphBox> boxes;
      TextGlyphBoxes(layout, run->text, &boxes);
      for (const TextGlyphBox& b : boxes) {
        if (x >= b.x0 && x < b.x1) {
          bytes = b.start;
          break;
        }
      }
    }
    if (own) TextLayoutRelease(layout);
  }
  int c = run->offset + bytes;
  // Where no word is found the range stays empty, which OnDiffCodeLongPress takes as a reason to
  // do nothing.
  int a = c, e = c;
  if (g == 2) {
    int ws = 0, we = 0;
    if (TextWordRangeAt(l.display, c, &ws, &we)) {
      a = ws;
      e = we;
    }
  }
  // The display range is mapped back to the source and shifted by the line's start: source offset
  // 23 in a line starting at 100 becomes 123.
  out[0] = SourceOff(f, run->side, run->line, a) + l.start;
  out[1] = SourceOff(f, run->side, run->line, e) + l.start;
}

bool UpdateDiffTextEndpoint(DiffState* s, PaintCtx* pc, const DiffCodeRunGeometry* run, base::PointF p) {
  int g = 1;
  bool shown = s->text_selected;
  // Over text the drag moves by the chosen unit and the selection becomes visible. Elsewhere it
  // follows single characters, and a drag begun on blank space stays hidden until it reaches text.
  if (run->text.len > 0 && InVisible(*run, p)) {
    g = s->text_granularity;
    shown = true;
  }
  int se[2];
  DiffSelectionAt(s, pc, run, g, p, se);
  int anchor = s->text_range[0], head = se[1];
  if (s->text_granularity >= 2) {
    // Despite their names, text_anchor_run and text_head_run hold file indices. Files are compared
    // first, because offsets of different files have no common order.
    int anchor_file = s->text_anchor_run;
    const int* unit = s->text_unit_range;
    if (run->file == anchor_file) {
      // The unit first clicked stays selected whole. With that word at 10 to 15, dragging back to
      // a word at 3 to 6 gives anchor 15 and head 3; dragging on to 20 to 24 gives anchor 10 and
      // head 24. Within the word, the maximum holds the head at 15.
      if (se[0] < unit[0]) {
        anchor = unit[1];
        head = se[0];
      } else {
        anchor = unit[0];
        head = std::max(se[1], unit[1]);
      }
    } else if (run->file < anchor_file) {
      anchor = unit[1];
      head = se[0];
    } else {
      anchor = unit[0];
      head = se[1];
    }
  }
  // Reports whether anything visible moved, so that callers can skip a redraw for moves within the
  // same character.
  bool changed = shown != s->text_selected || anchor != s->text_range[0] || head != s->text_range[1] ||
                 run->file != s->text_head_run;
  s->text_selected = shown;
  s->text_range[0] = anchor;
  s->text_range[1] = head;
  s->text_head_run = run->file;
  return changed;
}

void ExtendDiffTextSelection(DiffState* s, Ctx* ctx, base::PointF p) {
  if (!s->text_dragging || s->code_runs.len == 0) return;
  const DiffCodeRunGeometry* run = DiffSelectionRun(s, -1, s->text_side, p);
  if (!run) return;
  PaintCtx* pc = ctx && ctx->window ? &ctx->window->paint : nullptr;
  if (UpdateDiffTextEndpoint(s, pc, run, p)) DiffNotify(s, ctx);
}

// --- Handlers ---

void OnDiffSelectionMove(DiffState* s, Ctx* ctx, const MouseMoveEvent* e) {
  // Both the held button and text_dragging are needed, so a press that began outside the code
  // doesn't select while it passes over.
  if (!e || !(e->buttonHeld && e->button == MouseLeft) || !s->text_dragging) return;
  base::PointF p{e->x, e->y};
  ExtendDiffTextSelection(s, ctx, p);
  UpdateAutoScroll(s, ctx, p);
}

void OnDiffSelectionDrag(DiffState* s, Ctx* ctx, const DragMoveEvent* e) {
  OnDiffSelectionMove(s, ctx, e ? &e->move : nullptr);
}

void OnDiffTextMove(DiffState* s, Ctx* ctx, const MouseMoveEvent* e, u64 record) {
  const auto* rec = reinterpret_cast<const DiffLineHandler*>(uintptr_t(record));
  if (!rec || !e) return;
  // Selection is handled before the hover checks, so dragging works in a viewer that has no hover
  // callback.
  if (ctx && ctx->window) OnDiffSelectionMove(s, ctx, e);
  Diff* b = rec->builder;
  if (!b || !b->on_text_hover) return;
  DiffTextPosition at;
  Bounds bounds{e->elementX, e->elementY, e->elementW, e->elementH};
  bool found = DiffTextAt(s, rec, base::PointF{e->x, e->y}, bounds, &at);
  if (SameTextHover(s, found ? &at : nullptr, e->modifiers)) return;
  Report(s, ctx, b, found ? &at : nullptr, e->modifiers);
}

void OnDiffTextLeave(DiffState* s, Ctx* ctx, const HoverEvent* e, u64 record) {
  const auto* rec = reinterpret_cast<const DiffLineHandler*>(uintptr_t(record));
  Window* w = ctx ? ctx->window : nullptr;
  // When the pointer went straight to other code, no report is made, so the caller sees no
  // off-text hover between two lines.
  if (!w || !e || e->hovered || !rec || !rec->builder) return;
  base::PointF at;
  if (CodeUnderPointer(w, &at)) return;  // that code reports
  Modifiers m = w->modifiers;
  if (SameTextHover(s, nullptr, m)) return;
  Report(s, ctx, rec->builder, nullptr, m);
}

void OnDiffModifiersChanged(DiffState* s, Ctx* ctx, const Modifiers* m, u64 builder) {
  auto* b = reinterpret_cast<Diff*>(uintptr_t(builder));
  // The pointer may be still while a key changes, so the position is looked up again from the last
  // frame. This matters just when the last report was on text.
  if (!m || !b || !s->hover_reported || !s->hover_on_text || ModsEq(*m, s->hover_modifiers)) return;
  Window* w = ctx ? ctx->window : nullptr;
  base::PointF at;
  const HitRect* h = CodeUnderPointer(w, &at);
  DiffTextPosition pos;
  bool found =
      h && DiffTextAt(s, reinterpret_cast<const DiffLineHandler*>(uintptr_t(h->onMouseMove.arg)), at, h->bounds, &pos);
  Report(s, ctx, b, found ? &pos : nullptr, *m);
}

void OnDiffTextClick(DiffState* s, Ctx* ctx, const ClickEvent* e, u64 record) {
  const auto* rec = reinterpret_cast<const DiffLineHandler*>(uintptr_t(record));
  // The record may be older than the current files, so its line is checked again before use.
  if (!rec || !e || !ValidLine(s, rec->file, rec->side, rec->line)) return;
  Diff* b = rec->builder;
  if (!b) return;
  Window* w = ctx ? ctx->window : nullptr;
  if (!e->keyboard) {
    if (w) {
      base::PointF press = w->ptr.pressPos;
      // A press at x 100 released at 104 is taken as a drag and not as a click, so selecting text
      // doesn't trigger the callbacks.
      if (std::fabs(e->x - press.x) > kClickSlop || std::fabs(e->y - press.y) > kClickSlop) return;
    }
    if (b->on_text_click && w) {
      DiffTextPosition at;
      // A text click that returns true has been handled and suppresses the line click. Keyboard
      // clicks have no useful point and go directly to the line click.
      if (DiffTextAt(s, rec, base::PointF{e->x, e->y}, e->element, &at) &&
          b->on_text_click(ctx, &at, e, b->on_text_click_data)) {
        return;
      }
    }
  }
  if (b->on_line_click) {
    const DiffFile* f = s->files.els[rec->file];
    DiffLinePosition p =
        DiffLinePosition::New(f->path, rec->side, std::max<u64>(f->LineNumber(rec->side, rec->line), 1));
    b->on_line_click(ctx, &p, e, b->on_line_click_data);
  }
}

void OnDiffCodeDown(DiffState* s, Ctx* ctx, const MouseDownEvent* e, u64 record) {
  const auto* rec = reinterpret_cast<const DiffLineHandler*>(uintptr_t(record));
  if (!rec || !e || e->button != MouseLeft) return;
  base::PointF p{e->x, e->y};
  const DiffCodeRunGeometry* run = DiffSelectionRun(s, rec->file, rec->side, p);
  if (!run) return;
  Window* w = ctx ? ctx->window : nullptr;
  if (w) {
    // This comes before the new selection is set, because letting go of a touch selection calls
    // ClearOf, which resets the same fields. Done later, it would wipe the selection just made.
    WindowSelectionClear(w);
    if (s->focus_handle) WindowSetFocusId(w, s->focus_handle);
  }
  ClearDiffReviewSelection(s, ctx);
  s->has_head = s->has_anchor = false;
  PaintCtx* pc = w ? &w->paint : nullptr;
  // Shift extends a visible selection on the same side; otherwise the press starts a new one.
  if (e->modifiers.shift && s->text_anchor_run >= 0 && s->text_side == run->side && s->text_selected) {
    UpdateDiffTextEndpoint(s, pc, run, p);
  } else {
    s->text_anchor_run = s->text_head_run = run->file;
    s->text_side = run->side;
    bool on_text = run->text.len > 0 && InVisible(*run, p);
    s->text_selected = on_text;
    // The click count becomes the unit: two for words, three or more for lines. A press on blank
    // space uses single characters whatever the count.
    s->text_granularity = on_text ? std::max(e->clickCount, 1) : 1;
    int se[2];
    DiffSelectionAt(s, pc, run, s->text_granularity, p, se);
    // The first unit is kept apart from the range, since UpdateDiffTextEndpoint moves the range
    // but must keep this unit covered.
    s->text_unit_range[0] = s->text_range[0] = se[0];
    s->text_unit_range[1] = s->text_range[1] = se[1];
  }
  s->text_dragging = true;
  DiffNotify(s, ctx);
}

// --- Auto-scroll ---

void DiffSelectionScrollTick(DiffState* s, Ctx* ctx, const void*) {
  Window* w = ctx ? ctx->window : nullptr;
  bool touch = TouchDragging(s, w);
  // The timer ends itself once neither a mouse drag nor a touch drag is running, so a release that
  // went unseen can't leave it scrolling.
  if (!((PrimaryHeld(w) && s->text_dragging) || touch) || !(s->bounds[3] > 0)) {
    StopTimer(s, w);
    return;
  }
  float y = s->pointer[1], top = s->bounds[1], h = s->bounds[3];
  float speed = 0;
  if (y > top + h - kEdge) {
    // Speed grows with the distance past the zone's border: 48 beyond it is half of kRamp, giving
    // 12 + 26 = 38 per tick, and from 96 on it stays at 64.
    speed = kSlowStep + kExtraStep * std::min((y - (top + h - kEdge)) / kRamp, 1.0f);
  } else if (y < top + kEdge) {
    speed = -(kSlowStep + kExtraStep * std::min((top + kEdge - y) / kRamp, 1.0f));
  } else {
    StopTimer(s, w);
    return;
  }
  base::PointF p{s->pointer[0], s->pointer[1]};
  bool moved = false;
  // The selection is extended with the runs already painted, and the scroll follows. Text brought
  // into view is picked up by a later tick, once it has been painted.
  if (touch) {
    MoveDiffTouchEndpoint(s, w, w->selection->dragEdge, p, &moved);
  } else {
    ExtendDiffTextSelection(s, ctx, p);
  }
  // Content shorter than the viewport gives a range of 0, so nothing scrolls and the timer stops
  // below.
  float range = std::max(s->scroll.content - s->scroll.viewport, 0.0f);
  float next = std::clamp(s->scroll.offset + speed, 0.0f, range);
  if (next == s->scroll.offset) {
    StopTimer(s, w);
    // The mouse path has already notified of its own change; the touch path leaves that to this
    // function.
    if (moved) DiffNotify(s, ctx);
    return;
  }
  s->scroll.offset = next;
  s->scroll.pending = false;
  DiffNotify(s, ctx);
}

// --- Touch ---

namespace {

// Asked without a snapshot: whether the viewer holds a touch selection.
bool SnapshotOf(void* state, Window* w, TouchSelectionSnapshot* out) {
  auto* s = static_cast<DiffState*>(state);
  return DiffTouchSnapshot(s, TouchOwned(s, w) ? w : nullptr, out);
}

// Moves the end it is handed (a dragged handle's, else the one that moved last) and answers the
// end that moves now: one dragged past the other becomes it.
u8 DragOf(void* state, Window* w, u8 end, f32 x, f32 y) {
  auto* s = static_cast<DiffState*>(state);
  // A drag for a source that is no longer this viewer's changes nothing and hands back the same
  // end.
  if (!TouchOwned(s, w)) return end;
  return u8(ExtendDiffTouch(s, w, end, base::PointF{x, y}) ? 1 : 0);
}

void ReleaseOf(void* state, Window* w) {
  auto* s = static_cast<DiffState*>(state);
  if (TouchOwned(s, w)) EndDiffTouchDrag(s, w);
}

// The window let go of the touch selection (a press elsewhere, new text in a view): the
// viewer's own selection goes with it.
void ClearOf(void* state, Window* w) { ClearDiffTouch(static_cast<DiffState*>(state), w); }

base::Str TextOf(void* state, Window*, base::Arena* arena) {
  return CopyDiffTouch(static_cast<DiffState*>(state), arena);
}

}  // namespace

void OnDiffCodeLongPress(DiffState* s, Ctx* ctx, const LongPressEvent* e, u64 record) {
  const auto* rec = reinterpret_cast<const DiffLineHandler*>(uintptr_t(record));
  Window* w = ctx ? ctx->window : nullptr;
  if (!rec || !e || !w) return;
  base::PointF p = e->current;
  const DiffCodeRunGeometry* run = DiffSelectionRun(s, rec->file, rec->side, p);
  // Unlike a mouse press, a long press must hit the code itself; the nearest run isn't enough.
  if (!run || !InVisible(*run, p)) return;
  int word[2];
  DiffSelectionAt(s, &w->paint, run, 2, p, word);
  // Leaving here, before anything is cleared, keeps an existing selection when no word is found.
  if (word[0] == word[1]) return;
  WindowSelectionClear(w);
  if (s->focus_handle) WindowSetFocusId(w, s->focus_handle);
  ClearDiffReviewSelection(s, ctx);
  s->text_anchor_run = s->text_head_run = run->file;
  s->text_side = run->side;
  // The word is just the starting range; the handles then move by characters, so no unit is kept.
  s->text_granularity = 1;
  s->text_unit_range[0] = s->text_unit_range[1] = 0;
  s->text_range[0] = word[0];
  s->text_range[1] = word[1];
  s->text_dragging = false;
  s->text_selected = true;
  TouchSelectionSource source;
  source.owner = s->entity;
  source.snapshot = &SnapshotOf;
  source.drag = &DragOf;
  source.clear = &ClearOf;
  source.text = &TextOf;
  source.release = &ReleaseOf;
  // Attached once the range is complete, since the source's callbacks read it from the state.
  WindowSelectionAttachTouchSource(w, source);
  if (WindowSelection* sel = w->selection) {
    sel->touchActive = true;
    sel->present = true;
  }
  // The viewer took the long press: the window's own long-press selection, which would press the
  // window selection and so clear it, letting the viewer go, stays out.
  WindowStopPropagation(ctx);
  DiffNotify(s, ctx);
}

bool DiffTouchSnapshot(DiffState* s, Window*, TouchSelectionSnapshot* out) {
  if (!s->text_selected || !s->HasFile(s->text_anchor_run) || !s->HasFile(s->text_head_run)) return false;
  bool one_file = s->text_anchor_run == s->text_head_run;
  // With no out this answers yes or no, true for a non-empty range in one file, the same condition
  // under which CopyDiffTouch returns text. With out, a range over two files is accepted too, so
  // its handles can be shown.
  if (!out) return one_file && s->text_range[0] != s->text_range[1];
  if (one_file && s->text_range[0] == s->text_range[1]) return false;
  Bounds start{}, end{};
  bool start_visible = DiffTouchCaret(s, s->text_anchor_run, s->text_range[0], false, &start);
  bool end_visible = DiffTouchCaret(s, s->text_head_run, s->text_range[1], true, &end);
  *out = TouchSelectionSnapshot::New(start, end)
             .WithEdgeVisible(SelectionStart, start_visible)
             .WithEdgeVisible(SelectionEnd, end_visible);
  return true;
}

// Finds the painted caret for a source offset on the selected side. False means that no painted
// run shows it, and the handle at that end is then marked as not visible.
bool DiffTouchCaret(DiffState* s, int file, int offset, bool end, Bounds* out) {
  if (!s->HasFile(file)) return false;
  const DiffFile* f = s->files.els[file];
  for (const DiffCodeRunGeometry& r : s->code_runs) {
    if (r.file != file || r.side != s->text_side || r.text.len == 0 || !r.layout) continue;
    const DiffSourceLine& l = LineOf(s, file, r.side, r.line);
    if (offset < l.start || offset > l.content_end) continue;
    // The offset may lie past the line's text, up to content_end, so it is held to the text's
    // length before the mapping.
    int display = DiffDisplayOffset(f, r.side, r.line, std::min(offset - l.start, l.text.len));
    int place = display - r.offset;
    if (place < 0 || place > r.text.len) continue;
    bool upstream = false;
    // A position between two runs belongs to both, and end picks one. With runs 0 to 20 and 20 to
    // 35, offset 20 as a start is place 0 of the second, while as an end it is place 20 of the
    // first, resolved upstream.
    if (end) {
      if (place == 0 && r.offset != 0) continue;  // the caret belongs to the previous run
      upstream = place != 0;
    } else if (place == r.text.len) {
      // A start at the end of a run moves on to the next run, unless this is the line's last one.
      if (r.offset + r.text.len != l.display.len) continue;
      upstream = true;
    }
    float x = 0, y = 0, h = 0;
    if (!TextLayoutPointAt(r.layout, r.text, false, place, &x, &y, &h, upstream)) continue;
    x += r.origin[0];
    y += r.origin[1];
    Bounds box{r.visible[0], r.visible[1], r.visible[2], r.visible[3]};
    // Some of the caret's height has to be in view. Both x edges count, because a caret may stand
    // right after the last visible glyph.
    bool visible = y + h > box.y && y < box.y + box.h && x >= box.x && x <= box.x + box.w;
    if (!visible) continue;
    *out = Bounds{x, y, 1, h};
    return true;
  }
  return false;
}

int ExtendDiffTouch(DiffState* s, Window* w, int end, base::PointF p) {
  // The touch callbacks bring a window but no Ctx, so one is assembled from the state for the
  // timer and the notification.
  Ctx ctx{};
  ctx.app = s->app;
  ctx.window = w;
  ctx.self = s->entity;
  if (TouchDragging(s, w)) UpdateAutoScroll(s, &ctx, p);
  bool changed = false;
  int now = MoveDiffTouchEndpoint(s, w, end, p, &changed);
  if (changed) DiffNotify(s, &ctx);
  return now;
}

// Moves one end, 0 for the start and otherwise the end, and keeps the start before the end. The
// return value tells which end the moved one now is. The caller does the notifying, guided by
// changed.
int MoveDiffTouchEndpoint(DiffState* s, Window* w, int end, base::PointF p, bool* changed) {
  *changed = false;
  const DiffCodeRunGeometry* run = DiffSelectionRun(s, -1, s->text_side, p);
  if (!run) return end;
  int se[2];
  DiffSelectionAt(s, w ? &w->paint : nullptr, run, 1, p, se);
  int moved_file = run->file, moved = se[0];
  int fixed_file = end == 0 ? s->text_head_run : s->text_anchor_run;
  int fixed = end == 0 ? s->text_range[1] : s->text_range[0];
  // Dropping an end onto the other is refused, so dragging can't empty the selection.
  if (moved_file == fixed_file && moved == fixed) return end;
  bool moved_later = moved_file > fixed_file || (moved_file == fixed_file && moved > fixed);
  // Crossing swaps the roles. In the range 10 to 20, dragging the start to 25 leaves 20 fixed, so
  // the range becomes 20 to 25 and the result is 1.
  int af = moved_later ? fixed_file : moved_file, ao = moved_later ? fixed : moved;
  int hf = moved_later ? moved_file : fixed_file, ho = moved_later ? moved : fixed;
  if (af != s->text_anchor_run || hf != s->text_head_run || ao != s->text_range[0] || ho != s->text_range[1]) {
    s->text_anchor_run = af;
    s->text_head_run = hf;
    s->text_range[0] = ao;
    s->text_range[1] = ho;
    *changed = true;
  }
  return moved_later ? 1 : 0;
}

void ClearDiffTouch(DiffState* s, Window* w) {
  StopTimer(s, w);
  ClearTextSelection(s);
  // No Ctx is available for DiffNotify here, so a frame is requested from the window directly.
  if (w) WindowRequestAnimationFrame(w);
}

base::Str CopyDiffTouch(DiffState* s, base::Arena* arena) {
  // The offsets of two files don't form one range, so a selection across files copies as empty.
  if (!s->text_selected || s->text_anchor_run != s->text_head_run || !s->HasFile(s->text_anchor_run) ||
      s->text_range[0] == s->text_range[1]) {
    return base::Str{};
  }
  return s->SelectedText(arena);
}

// Lifting the finger ends the scrolling and leaves the selection and its handles in place.
void EndDiffTouchDrag(DiffState* s, Window* w) { StopTimer(s, w); }

void PaintDiffTouchHandles(PaintCtx* pc, El* root, void* state) {
  auto* s = static_cast<DiffState*>(state);
  Window* w = pc ? pc->window : nullptr;
  if (!s || !TouchOwned(s, w)) return;
  TouchSelectionSnapshot snap = TouchSelectionSnapshot::New(Bounds{}, Bounds{});
  if (!DiffTouchSnapshot(s, w, &snap) || snap.IsEmpty()) return;
  Ctx ctx{};
  ctx.app = pc->app;
  Rgba colour = DiffToken(&ctx, "selection.background");
  // The handles are drawn opaque even if the selection colour is translucent.
  colour.a = 255;
  // The clip keeps the handles within the viewer's bounds. The early returns come before it, so
  // each push is matched by its pop.
  CanvasPushClip(pc, root->bounds.x, root->bounds.y, root->bounds.w, root->bounds.h);
  PaintTouchHandles(pc, snap, colour);
  CanvasPopClip(pc);
}

// Looks up where the last frame put a line's code. The first hit matching side and line fixes the
// record, and further hits are accepted just for that record, so equal line indices in other files
// don't mix in.
bool DiffRunBounds(Window* w, DiffSide side, int line, Bounds* out) {
  if (!w) return false;
  u64 mine = reinterpret_cast<u64>(&OnDiffTextMove) & kListenerFnMask;
  u64 record = 0;
  bool found = false;
  for (const HitRect& h : w->paint.hits) {
    if ((h.onMouseMove.fn & kListenerFnMask) != mine || !h.onMouseMove.arg) continue;
    const auto* rec = reinterpret_cast<const DiffLineHandler*>(uintptr_t(h.onMouseMove.arg));
    if (!record) {
      if (rec->side != side || rec->line != line) continue;
      record = h.onMouseMove.arg;
    }
    if (h.onMouseMove.arg != record) continue;
    // Several hits may share the record, and the narrowest is returned. out is written at the
    // first match before its width is compared, so it needs no initial value and has meaning just
    // when the result is true.
    if (!found || h.bounds.w < out->w) *out = h.bounds;
    found = true;
  }
  return found;
}

}  // namespace vorn::component
