// The message scroller's state and builder. The state keeps one height and one measure flag per
// row; every change of the rows is one reservation of both arrays before anything moves, so the
// two never differ in length, and a change that cannot be allocated changes nothing. Loading rows
// above a scrolled-up view shifts the offset by what was inserted minus what was removed, so the
// same messages stay in view; while following, a request for the last row is renewed every frame.

#include "vorn/component/message_scroller.h"

#include <climits>
#include <cmath>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/button.h"
#include "vorn/component/virtual_list.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/headless_components/positive_scroll.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

void MsNotify(Ctx* ctx) {
  // Without a context or an app there is nobody to notify, and the change already made to the
  // state stands.
  if (ctx && ctx->app) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

// The request that brings the newest row into view, nearest edge.
void MsRequestTail(MessageScrollerState* s) {
  VirtualListScrollHandle& h = s->handle;
  h.pending = true;
  // An empty list asks for row 0 rather than row -1: counts of 0, 1 and 5 give rows 0, 0 and 4.
  h.pending_item = (h.count > 1 ? h.count : 1) - 1;
  h.pending_delta = 0;
  h.pending_strategy = ScrollNearest;
  h.pending_inset = 0;
}

// A height that is not a finite number counts as nothing, so one bad measurement cannot turn
// every offset after it into a non-number.
float MsHeight(const MessageScrollerState* s, int row) {
  float h = s->row_heights.els[row];
  return std::isfinite(h) ? h : 0;
}

// The sum of the rows before end is the top edge of row end. It runs in double so that rounding
// does not pile up over a long transcript, and an end past the last row stops at the last row.
double MsSumHeights(const MessageScrollerState* s, int end) {
  double sum = 0;
  for (int i = 0; i < end && i < s->row_heights.len; i++) sum += MsHeight(s, i);
  return sum;
}

// Out-of-range rows are ignored, and Splice relies on that: it passes n - 1, which is -1 for an
// emptied list, and count, which equals n when no old row follows the new ones.
void MsMark(MessageScrollerState* s, int row) {
  if (row < 0 || row >= s->row_heights.len) return;
  s->row_heights.els[row] = kMessageRowEstimate;
  s->row_needs_measure.els[row] = 1;
}

// Moves or cancels a pending request of a view that does not follow, after rows [first, end)
// became count rows (step 5 of a splice).
void MsShiftRequest(MessageScrollerState* s, int first, int end, int count) {
  VirtualListScrollHandle& h = s->handle;
  // A following view is skipped because IntoEl writes its request anew at each build. Requests for
  // rows before the change still name the same message.
  if (!h.pending || s->follow_tail || h.pending_item < first) return;
  int n = s->ItemCount();
  if (h.pending_item < end) {
    // The wanted row is gone, so the request goes to whatever now stands in its place, or to the
    // last row. With 5 rows, removing [3, 5) leaves 3, and a request for row 4 becomes one for row
    // 2. The inset belonged to the lost row and goes with it.
    h.pending_item = first < n - 1 ? first : n - 1;
    h.pending_inset = 0;
  } else {
    // Rows after the range keep their message under a new number: when [2, 5) becomes one row, a
    // request for row 10 becomes 10 + 1 - 3 = 8.
    h.pending_item += count - (end - first);
  }
  // Reached with -1 when the splice emptied the list; there is no row left to bring into view.
  if (h.pending_item < 0) h.pending = false;
}

motion::Transition MsTransition(float ms) {
  motion::Transition tr;
  tr.duration = ms;
  tr.easing.kind = EasingFunction;
  tr.easing.function = &EaseOutCubic;
  return tr;
}

// The scroll id: the id's FNV-1a hash in 30 bits, below 2 taken as 1.
int MsScrollId(base::Str id) {
  // The mask keeps the value within a positive int, and a negative length is hashed as an empty
  // text.
  u32 h = base::Fnv1a32(base::kFnv32Offset, id.s, size_t(id.len > 0 ? id.len : 0)) & 0x3FFFFFFFu;
  return int(h < 2 ? 1 : h);
}

}  // namespace

// --- State ---

MessageScrollerState::~MessageScrollerState() {
  row_heights.Free();
  row_needs_measure.Free();
}

bool MessageScrollerState::Init(MessageScrollerState* s, int count) {
  if (!s) return false;
  int n = count > 0 ? count : 0;
  // Both reservations come before the first Clear, so a failure returns with the old rows still in
  // place.
  if (!s->row_heights.Reserve(n) || !s->row_needs_measure.Reserve(n)) return false;
  s->row_heights.Clear();
  s->row_needs_measure.Clear();
  float* heights = s->row_heights.AppendBlanks(n);
  u8* flags = s->row_needs_measure.AppendBlanks(n);
  for (int i = 0; heights && flags && i < n; i++) {
    heights[i] = kMessageRowEstimate;
    flags[i] = 1;
  }
  VirtualListScrollHandle& h = s->handle;
  h.axis = 1;
  h.count = n;
  // Zero sizes mean that nothing is laid out yet; ScrollToOffset checks for them before it clamps
  // to the content.
  h.offset = h.viewport = h.content = 0;
  s->follow_tail = true;
  // Must follow the assignment of the count, from which the request takes its last row.
  MsRequestTail(s);
  return true;
}

void MessageScrollerState::Reset(Ctx* ctx, int count) {
  if (Init(this, count)) MsNotify(ctx);
}

bool MessageScrollerState::IsScrolledUp() const {
  float d = handle.content - handle.viewport;
  // Written as a negation so that a range that is not a number also counts as no room to scroll.
  if (!(d > 0) || follow_tail) return false;
  // The half point absorbs rounding. With content 1000 and viewport 400 the bottom is 600: an
  // offset of 599 is scrolled up, 599.6 is not.
  return handle.offset < d - 0.5f;
}

// A pending request answers before the offset does, because the offset may not have caught up with
// it yet.
ListOffset MessageScrollerState::LogicalScrollTop() const {
  int n = ItemCount();
  if (handle.pending) {
    // Item n, one past the last row, stands for the very end of the list.
    if (follow_tail) return ListOffset{n, 0};
    int row = handle.pending_item + handle.pending_delta;
    row = row < 0 ? 0 : row > n ? n : row;
    return ListOffset{row, handle.pending_inset};
  }
  // An offset above the top, as during a bounce, reads as the top.
  float value = handle.offset > 0 ? handle.offset : 0;
  if (n == 0 || !row_heights.els) return ListOffset{0, value};
  int i = 0;
  while (i < n && !(MsHeight(this, i) > 0)) i++;
  if (i == n) return ListOffset{0, value};
  // Takes whole rows off the offset until the rest falls inside one. Heights 64, 100 and 80 with
  // offset 170 leave 106, then 6, so the answer is row 2, 6 points down.
  while (i < n && MsHeight(this, i) > 0 && value >= MsHeight(this, i)) {
    value -= MsHeight(this, i);
    i++;
  }
  return ListOffset{i, value};
}

// The order matters: check, reserve, shift the offset while the old heights can still be read,
// move the rows, then fix the request and mark neighbours against the new length.
bool MessageScrollerState::Splice(Ctx* ctx, int first, int end, int count) {
  if (first < 0 || end < first || count < 0 || end > ItemCount()) return false;
  // Computed in 64 bits, since the row count plus count could overflow an int before the limit is
  // tested.
  i64 grown = i64(ItemCount()) - (end - first) + count;
  if (grown > INT_MAX / 2) return false;
  int n = int(grown);
  if (!row_heights.Reserve(n) || !row_needs_measure.Reserve(n)) return false;
  if (first == 0 && !follow_tail && handle.offset > 0) {
    // New rows count at the estimate of 64. At offset 300, replacing two rows of 50 and 70 by ten
    // new ones gives 300 + 640 - 120 = 820. An offset of 0 is left alone by the test above, so a
    // view at the very top shows the new rows.
    double moved = double(handle.offset) + double(count) * kMessageRowEstimate - MsSumHeights(this, end);
    handle.offset = float(moved > 0 ? moved : 0);
  }
  row_heights.RemoveAt(first, end - first);
  row_needs_measure.RemoveAt(first, end - first);
  // One move of the rows after the range, within the reserved room: these cannot fail.
  auto* heights = static_cast<float*>(base::VecInsertSpaceNT(row_heights.NT(), int(sizeof(float)), first, count));
  auto* flags = static_cast<u8*>(base::VecInsertSpaceNT(row_needs_measure.NT(), 1, first, count));
  for (int i = 0; heights && flags && i < count; i++) {
    heights[i] = kMessageRowEstimate;
    flags[i] = 1;
  }
  handle.count = n;
  // Needs the arrays at their new length, because the request is clamped against ItemCount.
  MsShiftRequest(this, first, end, count);
  // The last row has the list's bottom padding and lacks the gap below, so a row that becomes last
  // or stops being last changes height. Appending one row to five marks row 5 here and the former
  // last row, 4, below.
  MsMark(this, n - 1);
  if (first > 0) MsMark(this, first - 1);
  if (first == 0) {
    MsMark(this, 0);
    // Row 0 carries the top padding in the same way. The old row that now follows the new ones may
    // have been first until now, so its height is stale too.
    MsMark(this, count);
  }
  MsNotify(ctx);
  return true;
}

bool MessageScrollerState::Append(Ctx* ctx, int count) { return Splice(ctx, ItemCount(), ItemCount(), count); }

bool MessageScrollerState::Prepend(Ctx* ctx, int count) { return Splice(ctx, 0, 0, count); }

void MessageScrollerState::Remeasure(Ctx* ctx) {
  for (int i = 0; i < ItemCount(); i++) MsMark(this, i);
  MsNotify(ctx);
}

bool MessageScrollerState::RemeasureItems(Ctx* ctx, int first, int end) {
  // An empty range is valid: it marks nothing but still notifies and returns true.
  if (!ValidRange(first, end)) return false;
  for (int i = first; i < end; i++) MsMark(this, i);
  MsNotify(ctx);
  return true;
}

bool MessageScrollerState::ScrollToItem(Ctx* ctx, int item) { return ScrollToOffset(ctx, ListOffset{item, 0}); }

bool MessageScrollerState::ScrollToOffset(Ctx* ctx, ListOffset at) {
  if (at.item < 0 || at.item >= ItemCount()) return false;
  float inset = std::isfinite(at.offset) && at.offset > 0 ? at.offset : 0;
  // Following has to end here, or the next IntoEl would replace this request by one for the last
  // row.
  follow_tail = false;
  handle.pending = true;
  handle.pending_item = at.item;
  handle.pending_delta = 0;
  handle.pending_strategy = ScrollStart;
  handle.pending_inset = inset;
  float row = MsHeight(this, at.item);
  // The offset is set at once from the known heights, so IsScrolledUp answers for the new place
  // before the list handles the request. The inset counts up to the row's own height: for row 2
  // after two rows of 64, a height of 100 and an inset of 150 give 128 + 100 = 228.
  double target = MsSumHeights(this, at.item) + (inset < row ? inset : row);
  double room = double(handle.content) - handle.viewport;
  // Before the first layout both sizes are 0, and clamping then would turn every target into 0.
  if (handle.viewport > 0 && handle.content > 0 && target > room) target = room > 0 ? room : 0;
  handle.offset = float(target > 0 ? target : 0);
  MsNotify(ctx);
  return true;
}

void MessageScrollerState::ScrollToEnd(Ctx* ctx) {
  follow_tail = true;
  MsRequestTail(this);
  MsNotify(ctx);
}

void MessageScrollerState::OnScroll(MessageScrollerState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e || !std::isfinite(e->offsetY)) return;
  // A scroll event overrides an earlier request, which would otherwise pull the view back.
  s->handle.pending = false;
  float y = e->offsetY;
  s->handle.offset = y;
  float d = s->handle.content - s->handle.viewport;
  // Position alone decides whether to follow. With a range of 600, y = 599.5 turns following on
  // and 599 turns it off; content that fits the viewport keeps it on.
  s->follow_tail = !(d > 0) || y >= d - 0.5f;
  MsNotify(ctx);
}

void MessageScrollerState::OnJumpToLatest(MessageScrollerState* s, Ctx* ctx, const ClickEvent*) {
  if (s) s->ScrollToEnd(ctx);
}

// --- Builder ---

MessageScroller* MessageScroller::New(Ctx* ctx, base::Str id, Entity<MessageScrollerState> state,
                                      MessageRowFn rowBuilder, void* user) {
  MessageScroller* b = BuilderNew<MessageScroller>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = id;
  b->state = state;
  b->rowBuilder = rowBuilder;
  b->user = user;
  return b;
}

MessageScroller* MessageScroller::H(float h) {
  height = h;
  return this;
}
MessageScroller* MessageScroller::Refine(const Style& style, u32 mask) {
  base.Merge(style, mask);
  return this;
}
MessageScroller* MessageScroller::WithContentStyle(const Style& style, u32 mask) {
  content.Merge(style, mask);
  return this;
}
MessageScroller* MessageScroller::WithListStyle(const Style& style, u32 mask) {
  list.Merge(style, mask);
  return this;
}
MessageScroller* MessageScroller::WithRowStyle(const Style& style, u32 mask) {
  row.Merge(style, mask);
  return this;
}
MessageScroller* MessageScroller::WithJumpButtonStyle(const Style& style, u32 mask) {
  jumpButton.Merge(style, mask);
  return this;
}
MessageScroller* MessageScroller::WithJumpButtonRenderer(JumpButtonRenderer fn) {
  jumpRenderer = fn;
  return this;
}
MessageScroller* MessageScroller::WithJumpButtonTransition(float ms) {
  // A duration that is not finite keeps the earlier one.
  if (std::isfinite(ms)) jumpTransition = ms;
  return this;
}
MessageScroller* MessageScroller::WithBottomFade(Rgba color) {
  fadeColor = color;
  fadeOn = true;
  return this;
}
MessageScroller* MessageScroller::Scrollbar(bool on) {
  scrollbar = on;
  return this;
}
MessageScroller* MessageScroller::JumpButton(bool on) {
  jumpOn = on;
  return this;
}
MessageScroller* MessageScroller::WithJumpButtonLabel(base::Str label) {
  jumpLabel = label;
  return this;
}

namespace {

El* MsList(MessageScroller* b, MessageScrollerState* s) {
  // The context lives in the arena because the list calls MessageScrollerRow through this pointer,
  // beyond the locals of this function.
  MessageScrollerRowContext* rows = b->arena ? base::ArenaNew<MessageScrollerRowContext>(b->arena) : nullptr;
  if (rows) {
    rows->rowBuilder = b->rowBuilder;
    rows->user = b->user;
    rows->row = b->row;
    rows->count = s->ItemCount();
    const Style& ls = b->list.style;
    rows->padL = ls.padL, rows->padR = ls.padR, rows->padT = ls.padT, rows->padB = ls.padB;
    // Padding set on the list is handed to the rows, and IntoEl strips it from the scrolling
    // element.
    rows->listSetsPadding = (b->list.mask & StyleField::Pad) != 0;
  }
  VirtualList* list = VirtualList::New(b->ctx, s->ItemCount());
  if (!list) return nullptr;
  list->Id(b->id)->RowH(kMessageRowEstimate)->Handle(&s->handle)->Axis(0);
  // These are the state's own arrays, not copies. A Splice that grows them can move them, so the
  // pointers serve this build alone.
  if (s->ItemCount() > 0) list->Sizes(s->row_heights.els)->MeasureRows(s->row_needs_measure.els);
  list->Scroll(MsScrollId(b->id), Listen(b->state, &MessageScrollerState::OnScroll));
  list->Row(&MessageScrollerRow, rows);
  El* el = list->IntoEl();
  if (el && !b->scrollbar) el->HideScrollbarY();
  return el;
}

El* MsBottomFade(MessageScroller* b, const MessageScrollerState* s) {
  // Asked for before the early return, so the motion also runs towards 0 and the fade stays in the
  // tree until it has died away.
  float v = MotionValueWithStatus<float>(b->ctx, MotionName(b->ctx, base::Str("bottom-fade-visibility")),
                                         s->IsScrolledUp() ? 1.0f : 0.0f, MsTransition(200))
                .value;
  if (!(v > 0)) return nullptr;
  float rem = UiRem(b->ctx);
  Background fade;
  fade.kind = BackgroundLinearGradient;
  fade.angle = 180;
  // The clear end keeps the fade's own colour at alpha 0, so only the opacity varies along the
  // gradient.
  fade.from = ColorStop{Rgba{b->fadeColor.r, b->fadeColor.g, b->fadeColor.b, 0}, 0};
  fade.to = ColorStop{b->fadeColor, 1};
  El* el = Div(b->arena);
  if (!el) return nullptr;
  return el->Absolute()->Left(0)->Right(0)->Bottom(0)->H(3 * rem)->Opacity(v < 1 ? v : 1)->Bg(fade);
}

El* MsJumpRow(MessageScroller* b, const MessageScrollerState* s, const Theme& t) {
  bool up = s->IsScrolledUp();
  float j = MotionValueWithStatus<float>(b->ctx, MotionName(b->ctx, base::Str("jump-button-visibility")),
                                         up ? 1.0f : 0.0f, MsTransition(b->jumpTransition))
                .value;
  if (!(j > 0)) return nullptr;
  Button* button = Button::New(b->ctx, base::Str("jump-to-latest"));
  if (!button) return nullptr;
  // A theme with square corners gets a square button; otherwise it is fully round.
  button->Icon(IconArrowDown)->Secondary()->Tooltip(b->jumpLabel)->Rounded(t.radius > 0 ? 9999.0f : 0.0f);
  button->OnClick(Listen(b->state, &MessageScrollerState::OnJumpToLatest));
  if (b->jumpRenderer) b->jumpRenderer(button);
  // Set after the custom renderer has run, so a button that is fading out is disabled whatever the
  // renderer chose.
  button->Disabled(!up);
  El* el = button->IntoEl();
  if (!el) return nullptr;
  // Applied to the built element, over the colours of the secondary variant; the caller's button
  // style follows and has the last word.
  el->Border(1, t.border)->Bg(BackgroundSolidOf(t.background))->Fg(t.foreground);
  b->jumpButton.ApplyTo(el);
  float rem = UiRem(b->ctx);
  El* rowEl = Div(b->arena);
  if (!rowEl) return el;
  rowEl->Absolute()->Left(0)->Right(0)->FlexRow()->JustifyCenter();
  // The button rises as it appears: its bottom edge goes from 0.5 rem at j = 0 through 0.75 at j =
  // 0.5 to 1 rem.
  rowEl->Bottom((0.5f + 0.5f * j) * rem)->Opacity(j < 1 ? j : 1);
  return rowEl->Child(el);
}

}  // namespace

El* MessageScroller::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  MessageScrollerState* s = ctx && ctx->app ? EntityGet(ctx->app, state) : nullptr;
  // Without a living state an empty element takes the scroller's place. BuilderDone comes after
  // the last use of the builder on each path.
  if (!s) {
    El* empty = Div(arena);
    BuilderDone(this);
    return empty;
  }
  // Comes before MsList, which hands this handle to the list.
  if (s->follow_tail) MsRequestTail(s);
  El* listEl = MsList(this, s);
  base::Str bounceId = base::StrDup(arena, base::fmt("%s-bounce", id));
  ScrollBounce* bounce = ScrollBounce::New(ctx, bounceId, VirtualListScrollbar(&s->handle), listEl);
  El* bounceEl = bounce ? bounce->OnScroll(Listen(state, &MessageScrollerState::OnScroll))->IntoEl() : listEl;
  if (bounceEl) {
    bounceEl->W(kSizeFull)->H(kSizeFull)->MinW(0)->MinH(0);
    Refinement noPad = list;
    // The rows already carry this padding through their context, so applying it here as well would
    // count it twice.
    noPad.mask &= ~u32(StyleField::Pad);
    noPad.ApplyTo(bounceEl);
  }
  El* contentEl = Div(arena);
  El* outer = Div(arena);
  if (!contentEl || !outer) {
    BuilderDone(this);
    return outer ? outer : bounceEl;
  }
  contentEl->Role(u8(RoleLog))->W(kSizeFull)->H(kSizeFull)->MinW(0)->MinH(0);
  contentEl->Child(bounceEl);
  if (fadeOn) contentEl->Child(MsBottomFade(this, s));
  content.ApplyTo(contentEl);
  outer->PathId(id)->W(kSizeFull)->H(height > 0 ? height : kSizeFull)->MinH(0)->ClipX()->ClipY();
  outer->Child(contentEl);
  // The button row is a child of the outer box, so the caller's content style does not act on it.
  if (jumpOn) outer->Child(MsJumpRow(this, s, t));
  base.ApplyTo(outer);
  BuilderDone(this);
  return outer;
}

// --- Rows ---

El* MessageScrollerRow(void* rowContext, Ctx* ctx, int r) {
  auto* rc = static_cast<const MessageScrollerRowContext*>(rowContext);
  if (!rc) return nullptr;
  base::Arena* arena = CtxArena(ctx);
  float rem = UiRem(ctx);
  bool last = r == rc->count - 1;
  El* inner = Div(arena);
  El* outer = Div(arena);
  if (!inner || !outer) return inner;
  inner->W(kSizeFull)->MinW(0);
  if (rc->listSetsPadding) {
    inner->PadL(rc->padL)->PadR(rc->padR);
  } else {
    inner->PadL(0.75f * rem)->PadR(0.75f * rem);
  }
  // The gap between messages is bottom padding of the upper one, so it is part of that row's
  // measured height. With a rem of 16 it is 32 points.
  if (!last) inner->PadB(2 * rem);
  // The caller's row style comes after the defaults above and can replace both the side padding
  // and the gap.
  rc->row.ApplyTo(inner);
  if (rc->rowBuilder) inner->Child(rc->rowBuilder(rc->user, ctx, r));
  outer->W(kSizeFull)->Child(inner);
  // The end paddings sit on the outer box, out of reach of the row style on the inner one. A
  // single row is both first and last and gets both.
  if (r == 0) outer->PadT(rc->listSetsPadding ? rc->padT : 0.5f * rem);
  if (last) outer->PadB(rc->listSetsPadding ? rc->padB : 0.5f * rem);
  return outer;
}

}  // namespace vorn::component
