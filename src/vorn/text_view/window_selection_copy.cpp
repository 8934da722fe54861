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

TextViewState* ViewOf(const Window* w, EntityId id) { return w ? TextViewForSelectionOwner(w->app, id) : nullptr; }

bool UpToDate(const TextViewState* v) { return v->parsed_generation >= v->required_generation; }

// The format a whole view copies in.
SelectionFormat ViewFormat(const TextViewState* v) {
  return v->format == TextViewHtml ? SelectionPlain : v->selection_format;
}

// The outside owner's selected text, when an owner that gives text is installed and alive; the
// text lies in the calling thread's temp arena.
bool OwnerText(Window* w, base::Str* out) {
  const TouchSelectionSource* o = nullptr;
  void* state = WindowSelectionTouchSourceState(w, &o);
  if (!state || !o->text) return false;
  *out = o->text(state, w, base::GetTempArena());
  return true;
}

bool OwnerGivesText(Window* w) {
  const TouchSelectionSource* o = nullptr;
  return WindowSelectionTouchSourceState(w, &o) && o->text;
}

// Gives back the temp arena's room an owner's text took once that text has been copied out.
struct TempMark {
  base::Arena* arena = base::GetTempArena();
  u64 pos = arena ? base::ArenaUsed(arena) : 0;
  ~TempMark() {
    if (arena) arena->PopTo(pos);
  }
};

bool HasRange(const WindowSelection* s) { return s->anchor >= 0 && s->focus >= 0 && s->anchor != s->focus; }

// A selection the window holds: a range, or a select-all of a view.
bool Holds(const WindowSelection* s) { return s && (s->selectAllView.Valid() || HasRange(s)); }

// The last hit of a block starting at hit i that lies wholly in [lo, hi) and whose hits share one
// owner and scope (they read as one text); i itself when there is none. *nextBlock is the first
// block not passed over yet.
int LastHitOfOwnerBlock(const PaintCtx& pc, int i, int lo, int hi, int* nextBlock) {
  const base::Vec<SourceBlock>& blocks = pc.selSources;
  int& k = *nextBlock;
  while (k < blocks.len && blocks[k].hitsStart < i) k++;
  int last = i;
  for (int q = k; q < blocks.len && blocks[q].hitsStart == i; q++) {
    const SourceBlock& b = blocks[q];
    if (!b.hitsText.s || b.hitsEnd <= i || b.hitsEnd > pc.textHits.len) continue;
    const TextHit& end = pc.textHits[b.hitsEnd - 1];
    if (lo <= pc.textHits[i].textStart && end.textStart + end.text.len <= hi) last = std::max(last, b.hitsEnd - 1);
  }
  return last;
}

// The owners of the hits of [lower, upper) in the scope key (an atom counts with length 1, other
// empty hits not), hit by hit in paint order; a block wholly in the range whose hits share one
// owner is told through its first hit alone.
template <class Fn>
void ForOwnersInRange(const Window* w, const WindowSelection* s, Fn fn) {
  int lo = std::min(s->anchor, s->focus), hi = std::max(s->anchor, s->focus);
  const base::Vec<TextHit>& hits = w->paint.textHits;
  int nextBlock = 0;
  for (int i = 0; i < hits.len; i++) {
    const TextHit& h = hits[i];
    int last = LastHitOfOwnerBlock(w->paint, i, lo, hi, &nextBlock);
    if (s->scopeKey >= 0 && h.scope != s->scopeKey) {
      i = last;
      continue;
    }
    int len = h.atom || h.customBlock ? 1 : h.text.len;
    if (len > 0 && h.textStart < hi && h.textStart + len > lo && !fn(h)) return;
    i = last;
  }
}

int PutAll(char* dst, int capacity, base::StrBuilder* builder, base::Str text) {
  CopyOut out;
  out.buf = dst, out.cap = capacity, out.builder = builder;
  CopyPut(&out, text);
  if (!builder) dst[out.written] = 0;
  return out.failed ? 0 : out.written;
}

// One block's text after those before it: blocks of markdown apart by a blank line (their
// trailing line breaks dropped), plain blocks on lines of their own.
void AppendSelectionBlock(base::StrBuilder* b, base::Str block, bool markdown) {
  int n = block.s ? block.len : 0;
  if (markdown)
    while (n > 0 && block.s[n - 1] == '\n') n--;
  if (n <= 0) return;
  base::Str have = b->AsStr();
  if (have.len > 0) {
    if (markdown) b->Append(base::Str("\n\n"));
    else if (have.s[have.len - 1] != '\n') b->Append(base::Str("\n"));
  }
  b->Append(base::Str(block.s, n));
}

// The text of a selection whose ends lie in two blocks that were not painted together: the
// earlier end's block after it, the whole blocks between, the later end's block before it.
base::Str AssembleRetained(const WindowSelection* s, const TextViewState* v, bool markdown) {
  const TextSelectionCopyProjection& p = s->projection;
  const TextSelectionAnchorCopy* a = nullptr;
  const TextSelectionAnchorCopy* f = nullptr;
  for (const TextSelectionAnchorCopy& c : s->anchorCopies) {
    if (c.view != p.view || c.parsedGeneration != p.parsedGeneration || c.layoutRevision != p.layoutRevision) continue;
    if (c.point == p.anchorPoint) a = &c;
    if (c.point == p.focusPoint) f = &c;
  }
  if (!a || !f) return base::Str{};
  bool focusFirst = f->point.Before(a->point);
  const TextSelectionAnchorCopy& e = focusFirst ? *f : *a;
  const TextSelectionAnchorCopy& l = focusFirst ? *a : *f;
  SelectionFormat format = markdown ? SelectionSource : SelectionPlain;
  base::StrBuilder b;
  AppendSelectionBlock(&b, markdown ? e.markdownAfter : e.plainAfter, markdown);
  for (int block = e.point.block + 1; block < l.point.block; block++)
    AppendSelectionBlock(&b, v->SelectionBlockText(block, format), markdown);
  AppendSelectionBlock(&b, markdown ? l.markdownBefore : l.plainBefore, markdown);
  return b.TakeStr();
}

// The kept text of a selection that waits in one text view, in the format asked (the automatic
// format takes markdown when the kept range crosses styles), assembled on first use when it was
// kept as its ends' block copies; false unless such a selection waits.
bool RetainedText(const Window* w, SelectionFormat format, base::Str* out) {
  const TextViewState* v = RetainedSelectionView(w);
  if (!v) return false;
  TextSelectionCopyProjection& p = w->selection->projection;
  bool markdown = format == SelectionSource || (format == SelectionAuto && p.crossesStyles);
  if (v->format == TextViewHtml) markdown = false;
  base::Str& slot = markdown ? p.markdown : p.plain;
  if (p.assemble && !slot.s) slot = AssembleRetained(w->selection, v, markdown);
  *out = slot;
  return true;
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

// What the hits of the range say of their owners: whether they all have one valid owner (and
// which), and, when asked, whether one of them belongs to a text view still behind its text. The
// hits of one owner come in runs, so each run looks its owner up once; one walk answers both
// for a copy, whose hits may be many.
struct RangeOwners {
  EntityId single = kNoEntity;
  bool seen = false, mixed = false, stale = false;
};

RangeOwners OwnersOfRange(Window* w, const WindowSelection* s, bool wantStale) {
  RangeOwners o;
  EntityId looked = kNoEntity;
  bool lookedAny = false;
  ForOwnersInRange(w, s, [&](const TextHit& h) {
    if (!o.seen) o.single = h.owner;
    o.seen = true;
    o.mixed = o.mixed || !h.owner.Valid() || !(h.owner == o.single);
    if (!wantStale) return !o.mixed;
    if (lookedAny && h.owner == looked) return true;
    lookedAny = true, looked = h.owner;
    TextViewState* v = ViewOf(w, h.owner);
    o.stale = v && !UpToDate(v);
    return !o.stale;
  });
  return o;
}

// The format: a single text view owner (or the select-all view) decides, else the default.
SelectionFormat FormatWith(Window* w, const WindowSelection* s, const RangeOwners& o) {
  SelectionFormat fallback = SelectionFormat(s->defaultFormat);
  if (OwnerGivesText(w) || !Holds(s)) return fallback;
  EntityId owner = s->selectAllView;
  if (!owner.Valid()) {
    if (o.mixed || !o.seen) return fallback;
    owner = o.single;
  }
  TextViewState* v = ViewOf(w, owner);
  return v ? ViewFormat(v) : fallback;
}

}  // namespace

SelectionFormat WindowSelectionFormat(Window* w) {
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s) return SelectionPlain;
  bool scan = Holds(s) && !s->selectAllView.Valid() && !OwnerGivesText(w);
  return FormatWith(w, s, scan ? OwnersOfRange(w, s, false) : RangeOwners{});
}

void WindowSelectionSetFormat(Window* w, SelectionFormat format) {
  if (WindowSelection* s = WindowSelectionEnsure(w)) s->defaultFormat = format;
}

int WindowSelectionTextAs(Window* w, char* dst, int capacity, SelectionFormat format) {
  if (!dst || capacity < 1) return 0;
  dst[0] = 0;
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s) return 0;
  base::Str owned;
  TempMark mark;
  if (OwnerText(w, &owned)) return PutAll(dst, capacity, nullptr, owned);
  if (TextViewState* v = ViewOf(w, s->selectAllView)) return PutAll(dst, capacity, nullptr, v->SelectAllText(format));
  base::Str kept;
  if (RetainedText(w, format, &kept)) return PutAll(dst, capacity, nullptr, kept);
  if (!HasRange(s) || AwaitingSelectionReflow(s)) return 0;
  return CopyTextHitsFiltered(&w->paint, s->anchor, s->focus, s->scopeKey, kNoEntity, dst, capacity, format, nullptr,
                              nullptr);
}

int WindowSelectionText(Window* w, char* dst, int capacity) {
  return WindowSelectionTextAs(w, dst, capacity, WindowSelectionFormat(w));
}

bool WindowSelectionHasEntity(const Window* w, EntityId owner) {
  const WindowSelection* s = w ? w->selection : nullptr;
  const TextViewState* retained = s && owner.Valid() ? RetainedSelectionView(w) : nullptr;
  if (retained) return retained->self == owner;
  if (!s || !owner.Valid() || !Holds(s)) return false;
  if (s->selectAllView.Valid()) return s->selectAllView == owner;
  bool found = false;
  ForOwnersInRange(w, s, [&](const TextHit& h) {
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
  if (TextViewState* v = ViewOf(w, s->selectAllView)) return PutAll(dst, capacity, nullptr, v->SelectAllText(format));
  base::Str kept;
  if (RetainedText(w, format, &kept)) return PutAll(dst, capacity, nullptr, kept);
  if (AwaitingSelectionReflow(s)) return 0;
  return CopyTextHitsFiltered(&w->paint, s->anchor, s->focus, s->scopeKey, owner, dst, capacity, format, nullptr,
                              nullptr);
}

int SelectedTextInto(Window* w, App* app, char* dst, int capacity, base::StrBuilder* builder) {
  if (dst && capacity >= 1) dst[0] = 0;
  if (!builder && (!dst || capacity < 1)) return 0;
  WindowSelection* s = w ? w->selection : nullptr;
  if (!s || !app) return 0;
  bool owned = OwnerGivesText(w);
  TextViewState* whole = owned ? nullptr : ViewOf(w, s->selectAllView);
  if (whole) {
    if (builder) builder->Reset(base::Str{});
    return PutAll(dst, capacity, builder, whole->SelectAllText(ViewFormat(whole)));
  }
  const TextViewState* retained = owned ? nullptr : RetainedSelectionView(w);
  if (retained) {
    if (builder) builder->Reset(base::Str{});
    base::Str kept;
    RetainedText(w, ViewFormat(retained), &kept);
    return PutAll(dst, capacity, builder, kept);
  }
  CopyOut out;
  out.buf = dst, out.cap = capacity, out.builder = builder;
  if (builder) builder->Reset(base::Str{});
  int n = GatherParticipants(w, &out);
  if (!builder) dst[out.written] = 0;
  if (n > 0) return n;
  if (builder) builder->Reset(base::Str{});
  RangeOwners owners = Holds(s) ? OwnersOfRange(w, s, true) : RangeOwners{};
  if (owners.stale) return 0;
  SelectionFormat format = FormatWith(w, s, owners);
  base::Str text;
  TempMark mark;
  if (builder && OwnerText(w, &text)) return PutAll(dst, capacity, builder, text);
  if (!builder || owned || !HasRange(s) || AwaitingSelectionReflow(s)) {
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
  if (WindowSelectionHas(w) || RetainedSelectionView(w)) return true;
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
  base::Str t;
  TempMark mark;
  if (!OwnerText(w, &t)) {
    SelectedTextInto(w, w->app, nullptr, 0, &text);
    t = text.AsStr();
  }
  if (trim) t = base::StrTrimAscii(t);
  if (!t.s || t.len <= 0) return false;
  ClipboardSetText(w, t);
  return true;
}

// --- A view's side of the selection ---

base::Str TextViewState::SelectAllText(SelectionFormat format) const {
  if (!UpToDate(this) || !rendered) return base::Str{};
  if (format == SelectionPlain || this->format == TextViewHtml) return base::Str(rendered->text, rendered->text_len);
  return base::Str(rendered->source, rendered->source_len);
}

base::Str TextViewState::SelectionBlockText(int block, SelectionFormat format) const {
  if (!UpToDate(this) || !rendered || block < 0 || block >= rendered->block_text.len) return base::Str{};
  const char* text = rendered->text;
  int len = rendered->text_len, start = rendered->block_text[block].start, end = rendered->block_text[block].end;
  if (format != SelectionPlain && this->format != TextViewHtml) {
    if (block >= rendered->block_source.len) return base::Str{};
    text = rendered->source, len = rendered->source_len;
    start = rendered->block_source[block].start, end = rendered->block_source[block].end;
  }
  if (!text || start < 0 || end < start || end > len) return base::Str{};
  return base::Str(text + start, end - start);
}

int TextViewState::SelectedText(Window* window, char* dst, int capacity) const {
  if (!dst || capacity < 1) return 0;
  dst[0] = 0;
  if (!UpToDate(this)) return 0;
  const WindowSelection* s = window ? window->selection : nullptr;
  if (s && self.Valid() && s->selectAllView == self)
    return PutAll(dst, capacity, nullptr, SelectAllText(ViewFormat(this)));
  return WindowSelectionTextForEntity(window, self, dst, capacity, ViewFormat(this));
}

bool TextViewState::HasSelection(const Window* window) const { return WindowSelectionHasEntity(window, self); }

void TextViewState::ClearSelection(Window* window, App*) { WindowSelectionClear(window); }

void TextViewState::SelectAll(Window* window, App*) { WindowSelectionSelectAll(window, self); }

}  // namespace vorn
