// What the window text selection holds, as text: its format, its text as plain text or markdown,
// the part one owner holds, the text gathered from participants, and the copy to the clipboard.
// Text comes from a select-all of a whole text view (its full text, painted or not), from
// participants, or from the painted text hits of the range. Buffers are cut at a whole UTF-8
// character so that the clipboard never gets broken text, and the copy grows its text as it goes
// rather than reserving room for the largest text every participant could give.

#include <algorithm>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_copy.h"
#include "vorn/rich_text/rendered_index.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_state.h"
#include "vorn/text_view/window_selection_text.h"

namespace vorn {

namespace {

// A participant's copy callback writes into at most this much at a time when the copy grows.
constexpr int kCopyCallbackMax = 65536;

TextViewState* ViewOf(const Window* w, EntityId id) {
  return w && w->app && id.Valid() ? EntityGet(w->app, Entity<TextViewState>{id}) : nullptr;
}

bool UpToDate(const TextViewState* v) { return v->parsed_generation >= v->required_generation; }

// The view's whole text in the format: rendered for plain text and for HTML views, else the source
// of its current parse; nothing while the view is behind its text.
base::Str SelectAllText(const TextViewState* v, SelectionFormat format) {
  if (!v || !UpToDate(v) || !v->rendered) return base::Str{};
  const RenderedIndex* r = v->rendered;
  if (format == SelectionPlain || v->format == TextViewHtml) return base::Str(r->text, r->text_len);
  return base::Str(r->source, r->source_len);
}

// The format a whole view copies in.
SelectionFormat ViewFormat(const TextViewState* v) {
  return v->format == TextViewHtml ? SelectionPlain : v->selection_format;
}

bool HasRange(const WindowSelection* s) { return s->anchor >= 0 && s->focus >= 0 && s->anchor != s->focus; }

// A selection the window holds: a range, or a select-all of a view.
bool Holds(const WindowSelection* s) { return s && (s->selectAllView.Valid() || HasRange(s)); }

// The hits of [lower, upper) in the scope key; an atom counts with length 1, other empty hits not.
template <class Fn>
void ForHitsInRange(const Window* w, const WindowSelection* s, Fn fn) {
  int lo = std::min(s->anchor, s->focus), hi = std::max(s->anchor, s->focus);
  for (const TextHit& h : w->paint.textHits) {
    if (s->scopeKey >= 0 && h.scope != s->scopeKey) continue;
    int len = h.atom || h.customBlock ? 1 : h.text.len;
    if (len <= 0 || h.textStart >= hi || h.textStart + len <= lo) continue;
    if (!fn(h)) return;
  }
}

int PutAll(char* dst, int capacity, base::StrBuilder* builder, base::Str text) {
  CopyOut out;
  out.buf = dst, out.cap = capacity, out.builder = builder;
  CopyPut(&out, text);
  if (!builder) dst[out.written] = 0;
  return out.failed ? 0 : out.written;
}

bool OnlySpace(base::Str t) {
  for (int i = 0; i < t.len; i++) {
    char c = t.s[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The participants holding a part, in document order (equal orders keep list order).
base::Vec<TextSelectionParticipantState*> Contributors(Window* w) {
  base::Vec<TextSelectionParticipantState*> list;
  for (EntityId id : w->selection->participants) {
    auto* p = EntityGet(w->app, Entity<TextSelectionParticipantState>{id});
    if (p && (p->hasSnapshot || p->localSelection)) list.Append(p);
  }
  std::stable_sort(list.begin(), list.end(),
                   [](auto* a, auto* b) { return a->registration.documentOrder < b->registration.documentOrder; });
  return list;
}

// One participant's text, through its callback (into scratch) or its cached or fallback text.
base::Str ParticipantText(TextSelectionParticipantState* p, App* app, base::Vec<char>* scratch, int room) {
  if (!p->copy) return p->cachedTextValid ? p->cachedSelectedText : p->fallbackCopyText;
  int cap = std::max(1, std::min(room, kCopyCallbackMax));
  scratch->Clear();
  if (!scratch->Reserve(cap)) return base::Str{};
  int n = p->copy(p->copyContext, app, scratch->els, cap);
  return base::Str(scratch->els, std::clamp(n, 0, cap - 1));
}

// Participants one after another, a line feed between those that gave more than white space;
// one that gave only white space is overwritten by the next.
int GatherParticipants(Window* w, CopyOut* out) {
  base::Vec<TextSelectionParticipantState*> list = Contributors(w);
  base::Vec<char> scratch;
  bool counted = false;
  for (TextSelectionParticipantState* p : list) {
    if (!out->builder && out->written >= out->cap - 1) break;
    int room = out->builder ? kCopyCallbackMax : out->cap - 1 - out->written;
    base::Str text = ParticipantText(p, w->app, &scratch, room);
    if (!p->copy && (text.len <= 0 || OnlySpace(text))) continue;
    int mark = out->written;
    if (counted) CopyPut(out, base::Str("\n"));
    CopyPut(out, text);
    base::Str wrote = out->builder ? base::Str(out->builder->els + mark, out->written - mark)
                                   : base::Str(out->buf + mark, out->written - mark);
    if (!OnlySpace(wrote)) {
      counted = true;
      continue;
    }
    if (out->builder) out->builder->len = mark;
    out->written = mark;
    out->cut = false;
  }
  return out->failed ? 0 : out->written;
}

// Whether a hit of the range belongs to a text view still behind its text.
bool RangeInStaleView(Window* w, const WindowSelection* s) {
  bool stale = false;
  ForHitsInRange(w, s, [&](const TextHit& h) {
    TextViewState* v = ViewOf(w, h.owner);
    stale = v && !UpToDate(v);
    return !stale;
  });
  return stale;
}

}  // namespace

SelectionFormat WindowSelectionFormat(Window* w) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s) return SelectionPlain;
  SelectionFormat fallback = SelectionFormat(s->defaultFormat);
  if (!Holds(s)) return fallback;
  EntityId owner = s->selectAllView;
  if (!owner.Valid()) {
    bool mixed = false, seen = false;
    ForHitsInRange(w, s, [&](const TextHit& h) {
      mixed = !h.owner.Valid() || (seen && !(h.owner == owner));
      seen = true, owner = h.owner;
      return !mixed;
    });
    if (mixed || !seen) return fallback;
  }
  TextViewState* v = ViewOf(w, owner);
  return v ? ViewFormat(v) : fallback;
}

void WindowSelectionSetFormat(Window* w, SelectionFormat format) {
  if (WindowSelection* s = WindowSelectionEnsure(w)) s->defaultFormat = format;
}

int WindowSelectionTextAs(Window* w, char* dst, int capacity, SelectionFormat format) {
  if (!dst || capacity < 1) return 0;
  dst[0] = 0;
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s) return 0;
  if (TextViewState* v = ViewOf(w, s->selectAllView)) return PutAll(dst, capacity, nullptr, SelectAllText(v, format));
  if (!HasRange(s) || AwaitingSelectionReflow(s)) return 0;
  return CopyTextHitsFiltered(&w->paint, s->anchor, s->focus, s->scopeKey, kNoEntity, dst, capacity, format, nullptr,
                              nullptr);
}

int WindowSelectionText(Window* w, char* dst, int capacity) {
  return WindowSelectionTextAs(w, dst, capacity, WindowSelectionFormat(w));
}

bool WindowSelectionHasEntity(const Window* w, EntityId owner) {
  const WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !owner.Valid() || !Holds(s)) return false;
  if (s->selectAllView.Valid()) return s->selectAllView == owner;
  bool found = false;
  ForHitsInRange(w, s, [&](const TextHit& h) {
    found = h.owner == owner;
    return !found;
  });
  return found;
}

int WindowSelectionTextForEntity(Window* w, EntityId owner, char* dst, int capacity, SelectionFormat format) {
  if (!dst || capacity < 1) return 0;
  dst[0] = 0;
  if (!WindowSelectionHasEntity(w, owner)) return 0;
  WindowSelection* s = w->selection;
  if (TextViewState* v = ViewOf(w, s->selectAllView)) return PutAll(dst, capacity, nullptr, SelectAllText(v, format));
  if (AwaitingSelectionReflow(s)) return 0;
  return CopyTextHitsFiltered(&w->paint, s->anchor, s->focus, s->scopeKey, owner, dst, capacity, format, nullptr,
                              nullptr);
}

int SelectedTextInto(Window* w, App* app, char* dst, int capacity, base::StrBuilder* builder) {
  if (dst && capacity >= 1) dst[0] = 0;
  if (!builder && (!dst || capacity < 1)) return 0;
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !app) return 0;
  if (TextViewState* v = ViewOf(w, s->selectAllView)) {
    if (builder) builder->Reset(base::Str{});
    return PutAll(dst, capacity, builder, SelectAllText(v, ViewFormat(v)));
  }
  CopyOut out;
  out.buf = dst, out.cap = capacity, out.builder = builder;
  if (builder) builder->Reset(base::Str{});
  int n = GatherParticipants(w, &out);
  if (!builder) dst[out.written] = 0;
  if (n > 0) return n;
  if (builder) builder->Reset(base::Str{});
  if (Holds(s) && RangeInStaleView(w, s)) return 0;
  SelectionFormat format = WindowSelectionFormat(w);
  if (!builder || !HasRange(s) || AwaitingSelectionReflow(s)) {
    return dst ? WindowSelectionTextAs(w, dst, capacity, format) : 0;
  }
  return CopyTextHitsFiltered(&w->paint, s->anchor, s->focus, s->scopeKey, kNoEntity, nullptr, 0, format, nullptr,
                              builder);
}

namespace TextSelection {

int SelectedText(Window* w, App* app, char* dst, int capacity) {
  return SelectedTextInto(w, app, dst, capacity, nullptr);
}

bool HasSelection(Window* w, const App* app) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !app) return false;
  if (WindowSelectionHas(w)) return true;
  for (EntityId id : s->participants) {
    auto* p = EntityGet(const_cast<App*>(app), Entity<TextSelectionParticipantState>{id});
    if (p && p->localSelection) return true;
  }
  return false;
}

}  // namespace TextSelection

bool WindowSelectionCopy(Window* w, bool trim) {
  if (!w || !TextSelection::HasSelection(w, w->app)) return false;
  base::StrBuilder text;
  SelectedTextInto(w, w->app, nullptr, 0, &text);
  base::Str t = text.AsStr();
  if (trim) t = base::StrTrimAscii(t);
  if (!t.s || t.len <= 0) return false;
  ClipboardSetText(w, t);
  return true;
}

}  // namespace vorn
