// The command list builder: the framed root, the query row with its spinner, the virtual list of
// display rows over the state's heights (rows without a kept height measured in the list's band),
// the empty text, and the "Command" keys. The list's pre-paint hook records the width and font
// the rows are measured at; a change asks for one more frame, which measures them anew.

#include <cmath>

#include "vorn/component/command.h"
#include "vorn/component/input.h"
#include "vorn/component/progress.h"
#include "vorn/component/translations.h"
#include "vorn/component/virtual_list.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Turns a Command builder into one frame's element tree. IntoEl copies the caller's options into
// the retained CommandState, lets CommandInstall rebuild the rows, and only then composes header,
// query row, list box and footer, because the list box reads the rows and heights that the install
// leaves behind. The callbacks get small arena records holding an entity handle, which they
// resolve again on every call. What must outlast the frame, such as scroll position, measured
// width and query text, sits in the state and not in the builder.
constexpr f32 kCommandMaxRem = 18.75f;
constexpr f32 kCommandRowH = 32;

struct CommandRowSource {
  Entity<CommandState> state;
  f32 radius = 0;
};

// Carries the App because the hook is given a PaintCtx, while resolving the entity takes an App.
struct CommandPaintRec {
  App* app = nullptr;
  Entity<CommandState> state;
};

// The state is looked up afresh for each row, and one that is gone yields an empty div. The hash
// is taken before the row is built, so a height measured for the row can be filed under it.
El* CommandRowEl(void* data, Ctx* ctx, int row) {
  auto* src = static_cast<CommandRowSource*>(data);
  CommandState* s = src && ctx ? EntityGet(ctx->app, src->state) : nullptr;
  if (!s) return Div(CtxArena(ctx));
  CommandTakeRowHash(s, row);
  return BuildCommandRow(ctx, s, row, src->state, src->radius, true);
}

void CommandListPrePaint(PaintCtx* pc, El* el, void* data) {
  auto* rec = static_cast<CommandPaintRec*>(data);
  CommandState* s = rec && pc && el ? EntityGet(rec->app, rec->state) : nullptr;
  if (!s) return;
  f32 rem = pc->window ? WindowRemSize(pc->window) : 16;
  // The list pads 0.25 rem on each side, so rows are 0.5 rem narrower than the box: 400 wide at a
  // rem of 16 leaves 392. The clamp keeps a very narrow box from going negative.
  f32 width = std::fmax(el->bounds.w - 0.5f * rem, 0.0f);
  bool changed = false;
  // A negative measureWidth means no width was recorded yet. After that, differences of up to half
  // a pixel are ignored, so rounding in layout does not ask for frame after frame.
  if (s->measureWidth < 0 || std::fabs(width - s->measureWidth) > 0.5f) {
    s->measureWidth = width;
    changed = true;
  }
  if (el->fontSizeResolved > 0 && el->fontSizeResolved != s->fontSize) {
    s->fontSize = el->fontSizeResolved;
    changed = true;
  }
  // Without rows there is nothing to measure again, and a frame that is already wanted serves this
  // change too.
  if (changed && s->rows.len > 0 && pc->window && !pc->window->animationFrameWanted)
    WindowRequestAnimationFrame(pc->window);
}

// Step 5: the query field, and the spinner while loading.
El* CmdQueryRow(Command* b, CommandState* s, const Theme& t, f32 rem) {
  El* row = Div(b->arena);
  if (!row) return nullptr;
  row->WFrac(1)->Shrink0()->PadX(0.75f * rem)->Gap(8)->FlexRow()->ItemsCenter()->BorderB(1, t.border);
  El* grow = Div(b->arena);
  if (grow) {
    // A minimum width of 0 lets the field shrink below its content's width, which leaves room for
    // the spinner.
    grow->Grow(1)->MinW(0);
    El* icon = nullptr;
    if (Icon* i = Icon::New(b->ctx, IconSearch)) icon = i->Color(t.muted_foreground)->IntoEl();
    Input* in = Input::New(b->ctx, base::Str("query"), &s->query);
    El* field = in ? in->Appearance(false)->Prefix(icon)->IntoEl() : nullptr;
    if (field) {
      // The row already insets its content by 0.75 rem, so the field's own padding is cleared to
      // avoid a double inset.
      field->style.padL = field->style.padR = field->style.padT = field->style.padB = 0;
      grow->Child(field);
    }
    row->Child(grow);
  }
  if (s->isLoading) {
    if (Spinner* sp = Spinner::New(b->ctx)) {
      El* spin = sp->WithSize(UiSize::Small())->Icon(IconLoader)->IntoEl();
      if (spin) row->Child(spin->Id(base::Str("spinner")));
    }
  }
  return row;
}

El* CmdEmptyView(Command* b, const Theme& t, f32 rem) {
  if (b->emptyEl) return b->emptyEl;
  El* box = Div(b->arena);
  if (!box) return nullptr;
  box->WFrac(1)->PadY(1.5f * rem)->FlexCol()->ItemsCenter()->JustifyCenter();
  if (El* text = TextEl(b->arena, Tr("Command.empty")))
    box->Child(text->Font(14)->Fg(t.muted_foreground)->TextAlignment(1));
  return box;
}

// Steps 7 to 9: the list container with the rows, or the empty view.
El* CmdListBox(Command* b, CommandState* s, const Theme& t, f32 rem) {
  f32 p = 0.25f * rem;
  // A negative maxH selects the default: 18.75 rem, or 300 at a rem of 16. Zero is a real limit
  // and is kept.
  f32 maxH = b->maxH >= 0 ? b->maxH : kCommandMaxRem * rem;
  El* box = Div(b->arena);
  if (!box) return nullptr;
  box->Role(RoleListBox)->WFrac(1)->FlexCol()->MaxH(maxH)->ClipY();
  if (auto* rec = base::ArenaNew<CommandPaintRec>(b->arena)) {
    rec->app = CtxApp(b->ctx);
    rec->state = b->state;
    box->LayoutHook(&CommandListPrePaint, rec);
  }
  // While loading, an empty result leaves the box blank, so the empty text is not shown before the
  // entries have arrived.
  if (s->rows.len == 0) {
    if (!s->isLoading) box->Pad(p)->Child(CmdEmptyView(b, t, rem));
    return box;
  }
  // Summed in double, since adding up a very long list in f32 would lose fractions of the row
  // heights. The view is the smaller of content and limit: with maxH 300 and p 4, three 32 high
  // rows give 96, a long list 292.
  double sum = 0;
  for (int i = 0; i < s->rowHeights.len; i++) sum += s->rowHeights[i];
  f32 view = f32(std::fmin(sum, double(maxH - 2 * p)));
  // A scroll request is used once and reset to -1. If it stayed set, each later frame would pull
  // the list back to that row against the user's scrolling.
  if (s->scrollToRow >= 0) {
    VirtualListScrollToItemDeferred(&s->scroll, s->scrollToRow, ScrollNearest);
    s->scrollToRow = -1;
  }
  // The list builds rows by calling CommandRowEl with this record, so it lives in the arena and
  // not on this function's stack.
  auto* src = base::ArenaNew<CommandRowSource>(b->arena);
  if (!src) return box;
  src->state = b->state;
  // Inside a border, the row corners follow the frame's: its radius less the padding and the 1
  // pixel border. A radius_lg of 8 with p 4 gives 3, and small radii stop at 0.
  src->radius = b->bordered ? std::fmax(t.radius_lg - p - 1, 0.0f) : t.radius;
  El* list = VirtualList::New(b->ctx, s->rows.len)
                 ->Id(base::Str("list"))
                 ->RowH(kCommandRowH)
                 ->Sizes(s->rowHeights.els)
                 ->MeasureRows(s->rowMeasure.els)
                 ->ViewH(view)
                 ->Handle(&s->scroll)
                 ->Axis(0)
                 ->Pad(p)
                 ->Row(&CommandRowEl, src)
                 ->IntoEl();
  // The pointers aim at the scroll handle in the same state, so they hold as long as the state
  // does.
  s->scrollView = PositiveScroll{&s->scroll.offset, &s->scroll.viewport, &s->scroll.content};
  vorn::ScrollBounce* bounce = vorn::ScrollBounce::New(b->ctx, base::Str("command-scroll-bounce"), list);
  El* wrapped = list;
  if (bounce) {
    bounce->Motion(ScrollBounceMotion::Default())->Measure(&s->scrollView);
    // A negative scrollBounce leaves the wrapper's own default in force; only an explicit 0 or 1
    // overrides it.
    if (b->scrollBounce >= 0) bounce->Enabled(b->scrollBounce == 1);
    wrapped = bounce->IntoEl();
  }
  if (wrapped) box->Child(wrapped);
  return box;
}

void CmdBindKeys(Command* b, El* root) {
  CommandInitKeys();
  root->PathId(b->id)->FocusRing(false)->KeyContext(CommandContext());
  // The text input's move and enter actions go to the same handler as the list's own, so the list
  // reacts whichever of the two a key resolves to.
  const u32 actions[] = {action::SelectUp(), action::SelectDown(), action::Confirm(), action::Cancel(),
                         input::MoveUp(),    input::MoveDown(),    input::Enter()};
  for (u32 a : actions) root->OnAction(a, Listen(b->state, &CommandState::OnAction));
}

}  // namespace

base::Str CommandContext() { return base::Str("Command"); }

// Returns null when the builder cannot be allocated, so check the result before chaining setters.
Command* Command::New(Ctx* ctx, base::Str id, Entity<CommandState> state) {
  Command* c = BuilderNew<Command>(ctx);
  if (!c) return nullptr;
  c->arena = CtxArena(ctx);
  c->ctx = ctx;
  c->id = id;
  c->state = state;
  return c;
}

// The array is kept by pointer, not copied, so it must stay valid at least until IntoEl hands it
// to the state.
Command* Command::Entries(const CommandEntry* list, int n) {
  entries = list;
  entryCount = list && n > 0 ? n : 0;
  return this;
}

Command* Command::Items(const CommandItem* list, int n) {
  // Cleared first, so a null list, a count of 0 or a failed allocation leaves the command empty
  // and not with earlier entries.
  entries = nullptr;
  entryCount = 0;
  if (!list || n <= 0 || !arena) return this;
  auto* copy = static_cast<CommandEntry*>(base::Alloc(arena, int(sizeof(CommandEntry)) * n));
  if (!copy) return this;
  // The arena hands out raw memory, so each entry is constructed in place.
  for (int i = 0; i < n; i++) new (&copy[i]) CommandEntry(CommandEntryOf(list[i]));
  entries = copy;
  entryCount = n;
  return this;
}

// Each use defines a setter that stores its argument and returns the builder for chaining. Header
// is expanded twice, as overloads for a finished element and for a function.
#define VORN_COMMAND_SET(Name, Type, field) \
  Command* Command::Name(Type v) {          \
    field = v;                              \
    return this;                            \
  }
VORN_COMMAND_SET(Searchable, bool, searchable)
VORN_COMMAND_SET(Filterable, bool, filterable)
VORN_COMMAND_SET(HighlightMatches, bool, highlight)
VORN_COMMAND_SET(Placeholder, base::Str, placeholder)
VORN_COMMAND_SET(Empty, El*, emptyEl)
VORN_COMMAND_SET(Header, El*, headerEl)
VORN_COMMAND_SET(Header, CommandHeaderFn, headerFn)
VORN_COMMAND_SET(Footer, El*, footerEl)
VORN_COMMAND_SET(MaxH, f32, maxH)
VORN_COMMAND_SET(Bordered, bool, bordered)
VORN_COMMAND_SET(W, f32, w)
VORN_COMMAND_SET(OnQuery, Listener, onQuery)
VORN_COMMAND_SET(OnSelect, Listener, onSelect)
VORN_COMMAND_SET(OnConfirm, Listener, onConfirm)
VORN_COMMAND_SET(OnCancel, Listener, onCancel)
#undef VORN_COMMAND_SET

Command* Command::ScrollBounce(bool b) {
  scrollBounce = b ? 1 : 0;
  return this;
}

Command* Command::Refine(const Style& style, u32 mask) {
  // Refinements accumulate over calls, and IntoEl applies them after its own root styling, so they
  // win over the defaults.
  refine.Merge(style, mask);
  return this;
}

// If the state cannot be resolved, the result is the styled root without children or keys.
// BuilderDone runs on every path.
El* Command::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  El* root = Div(arena);
  if (root) {
    root->FlexCol()->W(w)->ClipY()->Bg(BackgroundSolidOf(t.popover_background))->Fg(t.popover_foreground);
    if (bordered) root->Radius(t.radius_lg)->Border(1, t.border);
    if (refine.mask) refine.ApplyTo(root);
  }
  CommandState* s = root ? EntityGet(CtxApp(ctx), state) : nullptr;
  if (s) {
    // Listeners are copied again on each build, so the state calls those of the latest one.
    s->onQuery = onQuery;
    s->onSelect = onSelect;
    s->onConfirm = onConfirm;
    s->onCancel = onCancel;
    base::Str hint = placeholder.len > 0 ? placeholder : Tr("Command.placeholder");
    // The placeholder is set only when its text differs. Lengths are compared first, and StrEqRest
    // runs only on equal ones.
    if (s->query.placeholder.len != hint.len || !base::StrEqRest(s->query.placeholder, hint))
      InputSetPlaceholder(&s->query, hint);
    s->highlight = highlight;
    CommandInstall(s, ctx, entries, entryCount, searchable, filterable);
    // A header function wins over a header element. It runs after the install, so it sees this
    // frame's rows and matches.
    El* header = headerFn ? headerFn(ctx, s) : headerEl;
    if (header) root->Child(header);
    if (searchable) root->Child(CmdQueryRow(this, s, t, rem));
    root->Child(CmdListBox(this, s, t, rem));
    if (footerEl) root->Child(footerEl);
    CmdBindKeys(this, root);
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
