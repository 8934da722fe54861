// The find and replace bar. Its state lives per window and bar id and keeps the two field states,
// the target it was last built for and the search generation it last copied the query from: a
// new generation (the search opened again) copies the target's query into the field, focuses it
// and selects it. Every handler goes through the target only while it is alive; replace calls
// reach the model, which refuses them itself on targets that cannot be edited.

#include "vorn/component/search_panel.h"

#include <algorithm>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/component/button.h"
#include "vorn/component/input.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/search_matcher.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Rebuilds the bar's elements on each IntoEl call from a state entity that outlives the call, and
// turns the bar's events into calls on the target editor's search session. IntoEl resolves the
// state, copies the query in when the search was reopened, drops replace mode where the target
// does not allow it, and then lays out the rows from the target's session. The handlers work on
// the target or the two fields and then ask for a redraw, so the next build shows the new label,
// buttons and rows. A static list of live states lets the drop hook clear the target pointer they
// share.
constexpr int kKeyTab = 9;
constexpr int kKeyEscape = 27;

// --- Live states, for the drop hook ---

std::vector<SearchPanelState*>& LiveStates() {
  static std::vector<SearchPanelState*> states;
  return states;
}

// A target being destroyed: every bar over it lets go, and a bar field holding the keyboard
// gives it up, so that keys typed next do not land in a bar nobody sees.
void ForgetTarget(InputState* dying) {
  // Two bars, under different ids or in different windows, can point at the same editor, so the
  // loop goes on after a match.
  for (SearchPanelState* s : LiveStates()) {
    if (s->target != dying) continue;
    // Cleared before the blur calls, so a handler that runs because of them finds no target and
    // returns.
    s->target = nullptr;
    s->synced = false;
    // The drop hook is handed only the dying state, so there is no App to pass; the window comes
    // from the field itself.
    if (s->query.focused) InputBlur(&s->query, nullptr, s->query.window);
    if (s->replacement.focused) InputBlur(&s->replacement, nullptr, s->replacement.window);
  }
}

App* AppOf(Ctx* ctx) { return ctx ? ctx->app : nullptr; }
Window* WindowOf(Ctx* ctx) { return ctx ? ctx->window : nullptr; }

void Redraw(Ctx* ctx) {
  if (ctx) Notify(ctx);
}

bool HasMatches(const InputState* target) { return target && target->search.matcher.matches.len > 0; }

// A field without text may give a Str with a null pointer; callers get a valid pointer with length
// 0 instead.
base::Str ReplacementText(const SearchPanelState* s) {
  base::Str text = InputValue(&s->replacement);
  return text.s ? text : base::Str("", 0);
}

// Closes the session and hands the keyboard back to the editor, because the next build no longer
// contains the bar's fields.
void CloseSearch(SearchPanelState* s, Ctx* ctx) {
  if (!s->target) return;
  InputCloseSearch(s->target, AppOf(ctx), WindowOf(ctx));
  s->synced = false;
  InputFocus(s->target, AppOf(ctx), WindowOf(ctx));
  Redraw(ctx);
}

// Moves the keyboard into a field with its whole text selected.
void FocusField(InputState* field, Ctx* ctx) {
  InputFocus(field, AppOf(ctx), WindowOf(ctx));
  InputSelectAll(field, AppOf(ctx), WindowOf(ctx));
}

// --- IntoEl steps ---

struct PanelBuild {
  // IntoEl fills this in step by step and the row builders read it. They use target without a null
  // test, which holds because IntoEl returns early when there is none.
  Ctx* ctx = nullptr;
  Entity<SearchPanelState> entity;
  SearchPanelState* s = nullptr;
  InputState* target = nullptr;
  const Theme* theme = nullptr;
  // Replaced by UiRem in IntoEl. Spacings are multiples of it: at 16, a gap of 0.5 * r is 8.
  f32 r = 16;
  // Worked out once per build, so the mode button and the second row agree.
  bool replacePossible = false;
};

// Step 1.
SearchPanelState* ResolveState(Ctx* ctx, base::Str id, InputState* target, Entity<SearchPanelState>* out) {
  *out = ElementStateEntity<SearchPanelState>(ctx, id, base::Str("search-panel"));
  SearchPanelState* s = EntityGet(ctx->app, *out);
  if (!s) return nullptr;
  if (s->target != target) {
    // The stored generation came from the former target. If it was 3 and the new target also
    // reports 3, SyncFromTarget would return early and leave the old query in the field.
    s->synced = false;
    s->target = target;
  }
  // The fields live as long as the entity, so one binding lasts across builds.
  if (!s->listenersInstalled) {
    s->query.onEvent = Listen(*out, &SearchPanelState::OnQueryEvent);
    s->replacement.onEvent = Listen(*out, &SearchPanelState::OnReplacementEvent);
    s->listenersInstalled = true;
  }
  return s;
}

// Step 3: a search opened again (a new generation) fills the field with its query, focused and
// selected.
void SyncFromTarget(PanelBuild& b) {
  SearchPanelState* s = b.s;
  u64 generation = InputSearchActivationRevision(b.target);
  // With generation 4 stored and 4 reported, this opening was already copied, and what the user
  // typed since then stays. Without this test each build would reselect the text, and the next key
  // typed would replace the whole query.
  if (s->synced && s->lastSyncedGeneration == generation) return;
  s->synced = true;
  s->lastSyncedGeneration = generation;
  base::Str query = b.target->search.query;
  InputSetValue(&s->query, query.s ? query : base::Str("", 0));
  FocusField(&s->query, b.ctx);
  // Focus and selection changed while this frame was being built, so another one is requested.
  if (b.ctx->window) AppInvalidate(b.ctx->window);
}

// Returns the button, not its element, so callers can still set Selected or Disabled. Short ids
// such as "prev" rely on the IdScope opened in IntoEl to stay apart between bars.
Button* SmallIconButton(Ctx* ctx, const char* id, IconName icon, Listener onClick) {
  Button* b = Button::New(ctx, base::Str(id));
  if (!b) return nullptr;
  b->Ghost()->WithSize(UiSize::XSmall())->Icon(icon)->OnClick(onClick);
  return b;
}

El* QueryField(PanelBuild& b) {
  const SearchSession& search = b.target->search;
  El* suffix = nullptr;
  if (Button* c = Button::New(b.ctx, base::Str("case-insensitive"))) {
    c->Text()->Compact()->WithSize(UiSize::XSmall())->Icon(IconCaseSensitive);
    // The button looks pressed when case counts, hence the inversion: ignoreCase false gives
    // Selected(true).
    c->Selected(!search.ignoreCase)->OnClick(Listen(b.entity, &SearchPanelState::OnToggleCase));
    suffix = c->IntoEl();
  }
  Input* in = Input::New(b.ctx, base::Str("q"), &b.s->query);
  in->WithSize(UiSize::Small())->FocusRing(false);
  if (suffix) in->Suffix(suffix);
  El* field = in->IntoEl();
  // The bounds are kept in the state because ReplaceRow takes its field width from them.
  if (field) field->BoundsOut(&b.s->queryBounds);
  // The wrapper takes the row's spare width, and MinW(0) lets it become narrower than its content
  // in a small window.
  El* wrap = Div(b.ctx->arena)->FlexRow()->Grow(1)->Shrink(1)->MinW(0)->Gap(0.25f * b.r)->ItemsCenter();
  return field ? wrap->Child(field) : wrap;
}

// Step 6.
El* FirstRow(PanelBuild& b) {
  Ctx* ctx = b.ctx;
  bool matches = HasMatches(b.target);
  El* row = Div(ctx->arena)->FlexRow()->W(kSizeFull)->Gap(0.5f * b.r)->ItemsCenter();
  row->Child(QueryField(b));
  // A target that cannot be replaced in gets no mode button at all, whereas prev and next stay in
  // place and are merely disabled without matches.
  if (b.replacePossible) {
    Button* mode =
        SmallIconButton(ctx, "replace-mode", IconReplace, Listen(b.entity, &SearchPanelState::OnToggleReplace));
    if (mode) row->Child(mode->Selected(b.target->search.replaceMode)->IntoEl());
  }
  if (Button* prev = SmallIconButton(ctx, "prev", IconChevronLeft, Listen(b.entity, &SearchPanelState::OnPrev))) {
    row->Child(prev->Disabled(!matches)->IntoEl());
  }
  if (Button* next = SmallIconButton(ctx, "next", IconChevronRight, Listen(b.entity, &SearchPanelState::OnNext))) {
    row->Child(next->Disabled(!matches)->IntoEl());
  }
  El* label = TextEl(ctx->arena, SearchMatcherLabel(ctx->arena, &b.target->search.matcher));
  // The minimum width, 64 at r = 16, gives short labels equal room, so the buttons before them do
  // not shift as the count changes.
  label->Font(14)->MinW(4 * b.r)->Fg(matches ? b.theme->foreground : b.theme->muted_foreground);
  row->Child(label);
  // A fixed spacer, 28 at r = 16, which Shrink(0) preserves when the bar gets narrow.
  row->Child(Div(ctx->arena)->W(1.75f * b.r)->Shrink(0));
  Button* close = SmallIconButton(ctx, "close", IconWindowClose, Listen(b.entity, &SearchPanelState::OnClose));
  if (close) row->Child(close->IntoEl());
  return row;
}

// Step 7.
El* ReplaceRow(PanelBuild& b) {
  Ctx* ctx = b.ctx;
  bool matches = HasMatches(b.target);
  El* row = Div(ctx->arena)->FlexRow()->W(kSizeFull)->Gap(0.5f * b.r)->ItemsCenter();
  // This build has not been laid out yet, so the width is from an earlier frame: a measured 240
  // gives 240, while 1 or less passes -2.
  f32 width = b.s->queryBounds.w > 1 ? b.s->queryBounds.w : -2;
  Input* in = Input::New(ctx, base::Str("r"), &b.s->replacement);
  if (El* field = in->WithSize(UiSize::Small())->FocusRing(false)->W(width)->IntoEl()) row->Child(field);
  struct Action {
    const char* id;
    const char* key;
    void (*fn)(SearchPanelState*, Ctx*, const ClickEvent*);
  };
  // Array order is button order in the row. The id names the button, and the key is what Tr looks
  // up for its label.
  const Action actions[] = {{"replace-one", "Input.Replace", &SearchPanelState::OnReplaceOne},
                            {"replace-all", "Input.Replace All", &SearchPanelState::OnReplaceAll}};
  for (const Action& a : actions) {
    Button* button = Button::New(ctx, base::Str(a.id));
    if (!button) continue;
    // Only the buttons depend on matches here; Enter in the replacement field goes through
    // OnReplacementEvent, which does not test for them.
    button->Label(Tr(a.key))->WithSize(UiSize::Small())->Disabled(!matches)->OnClick(Listen(b.entity, a.fn));
    row->Child(button->IntoEl());
  }
  return row;
}

// Step 5.
El* PanelColumn(PanelBuild& b, base::Str id) {
  const Theme& t = *b.theme;
  El* panel = Div(b.ctx->arena)->Id(id)->FlexCol()->W(kSizeFull)->Shrink(0);
  panel->PadX(0.75f * b.r)->PadY(0.5f * b.r)->Gap(0.25f * b.r);
  panel->Bg(ThemeTokenByKey(t, "popover.background"))->BorderB(1, t.border)->Radius(t.radius / 2);
  // One binding on the column serves both fields, since keys and actions travel up from the
  // focused one.
  panel->OnKeyDown(Listen(b.entity, &SearchPanelState::OnKey));
  panel->OnAction(input::Search(), Listen(b.entity, &SearchPanelState::OnFindAction));
  panel->OnAction(input::Replace(), Listen(b.entity, &SearchPanelState::OnFindAction));
  return panel;
}

}  // namespace

// --- State ---

SearchPanelState::SearchPanelState() {
  InputAddDropHook(&ForgetTarget);
  LiveStates().push_back(this);
}

// The body runs before the members are destroyed, so this state has left the list by the time its
// own two fields go.
SearchPanelState::~SearchPanelState() {
  std::vector<SearchPanelState*>& live = LiveStates();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool SearchPanelReplacePossible(const InputState* target) {
  return target && target->replaceEnabled && !target->disabled && !target->readOnly;
}

void SearchPanelState::OnQueryEvent(SearchPanelState* s, Ctx* ctx, const InputEvent* e) {
  if (!s || !e || !s->target) return;
  if (e->kind == InputEventChange) {
    base::Str query = InputValue(&s->query);
    // The call sets query and case flag together, so the current flag is passed back unchanged.
    InputSetSearchQuery(s->target, AppOf(ctx), WindowOf(ctx), query.s ? query : base::Str("", 0),
                        s->target->search.ignoreCase);
  } else if (e->kind == InputEventSubmit) {
    // The submit event carries shift in its second flag.
    if (e->flagB) InputSearchPrev(s->target, AppOf(ctx), WindowOf(ctx), nullptr);
    else InputSearchNext(s->target, AppOf(ctx), WindowOf(ctx), nullptr);
  } else {
    return;
  }
  Redraw(ctx);
}

void SearchPanelState::OnReplacementEvent(SearchPanelState* s, Ctx* ctx, const InputEvent* e) {
  if (!s || !e || !s->target) return;
  if (e->kind == InputEventChange) {
    // Typing only stores the text in the session; a replacement happens on submit.
    SearchSessionSetReplacement(&s->target->search, ReplacementText(s));
  } else if (e->kind == InputEventSubmit) {
    InputSearchReplaceOne(s->target, AppOf(ctx), WindowOf(ctx), ReplacementText(s));
  } else {
    return;
  }
  Redraw(ctx);
}

void SearchPanelState::OnToggleCase(SearchPanelState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !s->target) return;
  // A copy: setting the query frees the session's own.
  base::Str query = base::StrDupTemp(s->target->search.query.s ? s->target->search.query : base::Str("", 0));
  // The same query goes in with the flag flipped, because the old matches no longer hold: for
  // "Ab", the text "ab" matches only while case is ignored.
  InputSetSearchQuery(s->target, AppOf(ctx), WindowOf(ctx), query, !s->target->search.ignoreCase);
  Redraw(ctx);
}

void SearchPanelState::OnToggleReplace(SearchPanelState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !s->target) return;
  // Switching off needs no permission: with replaceMode true, the result is false whatever the
  // target allows. Only switching on depends on the second test.
  bool on = !s->target->search.replaceMode && SearchPanelReplacePossible(s->target);
  InputSetSearchReplaceMode(s->target, AppOf(ctx), WindowOf(ctx), on);
  Redraw(ctx);
}

void SearchPanelState::OnPrev(SearchPanelState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !s->target) return;
  InputSearchPrev(s->target, AppOf(ctx), WindowOf(ctx), nullptr);
  Redraw(ctx);
}

void SearchPanelState::OnNext(SearchPanelState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !s->target) return;
  InputSearchNext(s->target, AppOf(ctx), WindowOf(ctx), nullptr);
  Redraw(ctx);
}

void SearchPanelState::OnClose(SearchPanelState* s, Ctx* ctx, const ClickEvent*) {
  if (s) CloseSearch(s, ctx);
}

void SearchPanelState::OnReplaceOne(SearchPanelState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !s->target) return;
  // The text is read from the field at the click, not from the session's copy.
  InputSearchReplaceOne(s->target, AppOf(ctx), WindowOf(ctx), ReplacementText(s));
  Redraw(ctx);
}

void SearchPanelState::OnReplaceAll(SearchPanelState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !s->target) return;
  InputSearchReplaceAll(s->target, AppOf(ctx), WindowOf(ctx), ReplacementText(s));
  Redraw(ctx);
}

void SearchPanelState::OnReplaceAction(SearchPanelState* s, Ctx* ctx, const ActionEvent* e) {
  if (!e) return;
  auto* event = const_cast<ActionEvent*>(e);
  if (!s || !s->target || !s->target->search.open || !s->target->search.replaceMode) {
    // An action ends at this handler unless told to go on. Bound on a parent, the handler also
    // hears these actions while the bar is closed or out of replace mode, and must then pass them
    // on.
    event->propagate = true;
    return;
  }
  // IntoEl binds two actions to this handler, so whatever is not ReplaceNext is taken as
  // ReplaceAll; binding a third would need its own branch.
  if (e->action == input::ReplaceNext()) {
    InputSearchReplaceOne(s->target, AppOf(ctx), WindowOf(ctx), ReplacementText(s));
  } else {
    InputSearchReplaceAll(s->target, AppOf(ctx), WindowOf(ctx), ReplacementText(s));
  }
  Redraw(ctx);
}

void SearchPanelState::OnFindAction(SearchPanelState* s, Ctx* ctx, const ActionEvent* e) {
  if (!e) return;
  auto* event = const_cast<ActionEvent*>(e);
  if (!s || !s->target || !s->target->search.open) {
    event->propagate = true;
    return;
  }
  // On a read-only target Replace changes neither mode nor focus, yet the action still ends here.
  if (e->action == input::Replace() && SearchPanelReplacePossible(s->target)) {
    InputSetSearchReplaceMode(s->target, AppOf(ctx), WindowOf(ctx), true);
    // Asking for replace on an open bar means the query is there: the next keys are the
    // replacement. An empty query still needs typing first.
    base::Str query = InputValue(&s->query);
    FocusField(query.len > 0 ? &s->replacement : &s->query, ctx);
  }
  if (e->action == input::Search()) FocusField(&s->query, ctx);
  Redraw(ctx);
}

void SearchPanelState::OnKey(SearchPanelState* s, Ctx* ctx, const KeyEvent* e) {
  if (!s || !e || !e->down || !s->target) return;
  // Shift is left out and tested per key below, so Shift+Tab and Shift+Escape reach the last
  // branch and stay unhandled.
  bool plain = !e->ctrl && !e->alt && !e->cmd;
  if (!plain) return;
  auto* event = const_cast<KeyEvent*>(e);
  if (e->key == kKeyTab && !e->shift) {
    // Outside replace mode Tab is the window's (focus moves on as anywhere else).
    if (!s->target->search.replaceMode) return;
    // Tab goes from the query to the replacement, and from anywhere else in the bar, buttons
    // included, to the query.
    FocusField(s->query.focused ? &s->replacement : &s->query, ctx);
  } else if (e->key == kKeyEscape && !e->shift) {
    CloseSearch(s, ctx);
  } else {
    return;
  }
  // Keys travel on unless stopped, the reverse of actions. Preventing the default as well keeps
  // the window from moving the focus again after Tab.
  event->propagate = false;
  WindowPreventDefault(ctx);
  Redraw(ctx);
}

// --- Builder ---

SearchPanel* SearchPanel::New(Ctx* ctx, base::Str id, InputState* target) {
  SearchPanel* p = BuilderNew<SearchPanel>(ctx);
  if (!p) return nullptr;
  p->arena = CtxArena(ctx);
  p->ctx = ctx;
  p->id = id;
  p->target = target;
  return p;
}

El* SearchPanel::IntoEl(El* parent) {
  PanelBuild b;
  b.ctx = ctx;
  b.target = target;
  b.s = ctx && ctx->app ? ResolveState(ctx, id, target, &b.entity) : nullptr;
  // Step 2.
  if (!b.s || !target || !target->search.open) {
    // Covers a search closed by other means than CloseSearch, so the next opening copies the query
    // afresh.
    if (b.s) b.s->synced = false;
    El* empty = Div(CtxArena(ctx));
    BuilderDone(this);
    return empty;
  }
  b.theme = ThemeNow(ctx->app);
  b.r = UiRem(ctx);
  SyncFromTarget(b);
  // Step 4.
  b.replacePossible = SearchPanelReplacePossible(target);
  // An editor can become read-only while the second row is showing. The mode is switched off in
  // the model before the rows read it, and OnReplaceAction then lets the actions pass too.
  if (!b.replacePossible && target->search.replaceMode) {
    InputSetSearchReplaceMode(target, ctx->app, ctx->window, false);
  }
  El* panel = PanelColumn(b, id);
  {
    // The column's own id is given outside this scope, the ids of its children inside it.
    IdScope scope(ctx, id);
    panel->Child(FirstRow(b));
    if (b.replacePossible && target->search.replaceMode) panel->Child(ReplaceRow(b));
  }
  // Step 8.
  El* actions = parent ? parent : panel;
  // With a parent given, the actions are heard from a focus anywhere inside it, not just from the
  // bar's fields.
  actions->OnAction(input::ReplaceNext(), Listen(b.entity, &SearchPanelState::OnReplaceAction));
  actions->OnAction(input::ReplaceAll(), Listen(b.entity, &SearchPanelState::OnReplaceAction));
  BuilderDone(this);
  return panel;
}

}  // namespace vorn::component
