// The select builder, its trigger title and the chevron. The items are installed (and searched
// with the field's text) before the trigger's title is read, so a trigger over a delegate's
// sections shows the selected item as the popup would. While the popup is shown the trigger
// takes no clicks: a press on it reaches the popup's outside-press handler, so one press never
// both closes and reopens it.

#include "vorn/component/select.h"

#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/icon.h"
#include "vorn/component/input.h"
#include "vorn/component/popover.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/popover.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Height (rem), horizontal padding and font size of the trigger per size.
struct SelTriggerMetrics {
  float h_rem = 2, pad_x = 10, font = 14;
};

// Sizes are told apart by kind; kinds not listed take the default metrics. With a rem of 16, kind
// 1 gives a trigger 20 high with font size 12, kind 4 one 44 high with font size 16.
SelTriggerMetrics SelTriggerMetricsOf(UiSize size) {
  switch (size.kind) {
    case 1:
      return SelTriggerMetrics{1.25f, 4, 12};
    case 2:
      return SelTriggerMetrics{1.5f, 8, 14};
    case 4:
      return SelTriggerMetrics{2.75f, 12, 16};
    default:
      return SelTriggerMetrics{2, 10, 14};
  }
}

// The popup fades in over this long and slides down this far.
constexpr float kSelAppearMs = 150, kSelAppearSlide = 8;
// Without a laid-out trigger or a width the popup is this many rem wide; its height is capped at
// this many rem unless told otherwise.
constexpr float kSelPopupRemWide = 15, kSelPopupRemHigh = 20;
// In plain layout units, unlike the rem constants above, so it does not grow with the rem.
constexpr float kSelEmptyTextHeight = 96;

// Step 4: the select state takes this build's search field, trigger fields and items.
void SelLinkState(Select* b, SelectState* ss) {
  // The link runs both ways: a field given to the builder is stored in the state, and a later
  // build without one gets the stored field back. This must precede the search in SelBuild, which
  // reads header.query.
  if (b->header.query) {
    ss->query = b->header.query;
    ss->searchable = true;
  } else if (ss->searchable) {
    b->header.query = ss->query;
  }
  // Copied on each build, so the state holds what the latest builder was given, defaults included.
  ss->trigger_icon = b->trigger_icon;
  ss->title_prefix = b->title_prefix;
  ss->focus_ring = b->focus_ring;
  // Items given through SetItems serve a builder that brings none of its own.
  if (!b->header.items && !b->header.has_delegate && ss->items) {
    b->header.items = ss->items;
    b->header.item_count = ss->item_count;
  }
  ss->WatchBlur(b->ctx ? b->ctx->window : nullptr);
}

El* SelChevronOrClear(Select* b, bool hasSelection, const SelTriggerMetrics& m) {
  const Theme& t = *ThemeNow(CtxApp(b->ctx));
  float rem = UiRem(b->ctx);
  // The clear button takes the place of both the custom icon and the chevron. Its click is stopped
  // there because the trigger row around it has a toggle listener of its own.
  if (hasSelection && b->cleanable && !b->disabled) {
    Button* clear = ClearButton(b->ctx);
    if (!clear) return nullptr;
    if (!b->on_clear.Empty()) clear->OnClick(b->on_clear);
    El* el = clear->IntoEl();
    return el ? el->StopClick() : nullptr;
  }
  if (b->trigger_icon != IconNone) {
    Icon* icon = Icon::New(b->ctx, b->trigger_icon);
    // A custom icon is 0.75 rem at each trigger size; only the chevron below scales with the size
    // kind.
    return icon ? icon->Size(0.75f * rem)->Color(t.muted_foreground)->IntoEl() : nullptr;
  }
  (void)m;
  // With a rem of 16 this gives 14 for kind 2, 12 for kind 1 and 16 otherwise, the same steps as
  // Caret::IconSize.
  float size = b->header.size.kind == 2 ? 0.875f * rem : b->header.size.kind == 1 ? 0.75f * rem : rem;
  Icon* icon = Icon::New(b->ctx, IconChevronDown);
  return icon ? icon->Size(size)->Color(t.muted_foreground)->IntoEl() : nullptr;
}

// Steps 8 to 14: the trigger row.
El* SelTrigger(Select* b, SearchableListState* s, base::Str title, bool shown, bool hasSelection) {
  const Theme& t = *ThemeNow(CtxApp(b->ctx));
  float rem = UiRem(b->ctx);
  SelTriggerMetrics m = SelTriggerMetricsOf(b->header.size);
  El* el = Div(b->arena);
  if (!el) return nullptr;
  bool rtl = LayoutDirectionGlobal(CtxApp(b->ctx)) == LayoutRtl;
  if (rtl) el->FlexRowReverse();
  else el->FlexRow();
  // kSizeFull is a marker, not a length, so it is tested before the plain width.
  if (b->width == kSizeFull) el->WFrac(1);
  else if (b->width > 0) el->W(b->width);
  el->H(m.h_rem * rem)->PadL(m.pad_x)->PadR(m.pad_x)->Gap(rem / 4)->ItemsCenter()->JustifyBetween()->Id(b->id);
  // The layout writes the trigger's bounds to the caller's target if there is one, else to the
  // state. SelBuild reads the same place on the next build to size the popup.
  Bounds* out = b->trigger_bounds_out ? b->trigger_bounds_out : s ? &s->trigger_bounds : nullptr;
  if (out) el->BoundsOut(out);
  // Order decides who wins: the refinement can change the size and padding set above, the
  // appearance block then sets radius, border and background, and the refiner callback runs last
  // over all of them.
  b->trigger_refine.ApplyTo(el);
  if (b->appearance) {
    el->Radius(t.radius)->Border(1, shown ? t.ring : t.input_border);
    el->Bg(BackgroundSolidOf(b->disabled ? t.muted_background : t.input_background));
    if (b->disabled) el->Opacity(0.5f);
  }
  if (b->trigger_refiner.fn) b->trigger_refiner.fn(b->trigger_refiner.user, el);

  // A caller's own trigger element replaces the title as well as the icon or clear button.
  if (b->trigger_el) {
    el->Child(b->trigger_el->WFrac(1)->MinW(0));
  } else {
    El* text = TextEl(b->arena, title);
    if (text) {
      Rgba fg = hasSelection && !b->disabled ? t.foreground : t.muted_foreground;
      // The zero minimum width lets a long title shrink and be truncated, while the end icon, with
      // shrink 0, keeps its size.
      el->Child(text->Font(m.font)->Fg(fg)->MinW(0)->Truncate());
    }
    if (El* end = SelChevronOrClear(b, hasSelection, m)) el->Child(end->Shrink(0));
  }
  if (!b->disabled && !shown) {
    el->PathId(b->id)->FocusRing(b->focus_ring);
    if (!b->on_toggle.Empty()) el->OnClick(b->on_toggle);
  }
  if (s) {
    // The focus handles are created once and kept in the state, since SelectToggleOpen needs the
    // list's handle to move focus on opening. A disabled trigger gets handles too but does not
    // track focus.
    if (s->trigger_focus == 0) s->trigger_focus = FocusHandleNew(b->ctx);
    if (s->list_focus == 0) s->list_focus = FocusHandleNew(b->ctx);
    if (!b->disabled) el->TrackFocus(s->trigger_focus);
  }
  return el;
}

// A caller's element wins over the text. With neither, null is returned and SelPopupList leaves
// the list's own empty display in place.
El* SelEmptyTextBox(Select* b) {
  if (b->empty_el) return b->empty_el;
  if (b->empty_text.len <= 0) return nullptr;
  const Theme& t = *ThemeNow(CtxApp(b->ctx));
  El* box = Div(b->arena);
  El* text = TextEl(b->arena, b->empty_text);
  if (!box || !text) return box;
  box->WFrac(1)->H(kSelEmptyTextHeight)->FlexRow()->ItemsCenter()->JustifyCenter();
  return box->Child(text->Font(SelTriggerMetricsOf(b->header.size).font)->Fg(t.muted_foreground));
}

// Step 16: the open popup list on its surface, faded in, closing on an outside press.
El* SelPopupList(Select* b, float popupW) {
  float rem = UiRem(b->ctx);
  SearchableList* list = SearchableList::New(b->ctx, base::Str("list"), b->state, b->header.query);
  if (!list) return nullptr;
  // The whole header is copied over the new list's, so this has to come before the setters that
  // follow.
  list->header = b->header;
  list->InSelect(true)->W(b->menu_width > 0 ? b->menu_width : popupW);
  // Without a limit from the caller the height is capped at 20 rem, 320 with a rem of 16.
  list->MaxH(b->menu_max_h > 0 ? b->menu_max_h : kSelPopupRemHigh * rem);
  // A negative value means the caller made no choice, and the list keeps its own setting.
  if (b->scroll_bounce >= 0) list->ScrollBounce(b->scroll_bounce == 1);
  if (El* empty = SelEmptyTextBox(b)) list->Empty(empty);
  El* el = PopoverSurface(b->ctx, list->IntoEl());
  if (!el) return nullptr;
  float p = MotionAppear(b->ctx, MotionName(b->ctx, base::Str("open")), kSelAppearMs, &EaseOutCubic);
  if (p < 1) {
    float o = p < 0 ? 0 : p;
    // At p = 0.5 the popup has opacity 0.5 and sits 4 above its final place. From p = 1 on neither
    // is set.
    el->Opacity(o)->PaintOffset(0, -kSelAppearSlide * (1 - p));
  }
  // A caller's outside-press listener replaces the state's own handler, so it then has to do the
  // closing.
  if (!b->on_mouse_down_out.Empty()) {
    el->OnMouseDownOut(b->on_mouse_down_out);
  } else if (b->select_state.id.Valid()) {
    el->OnMouseDownOut(Listen(b->select_state, &SelectState::OnMouseDownOut));
  }
  return el;
}

El* SelBuild(Select* b) {
  // The scope puts the fixed names used inside, such as "list" and "open", under this select's id,
  // so two selects don't share them.
  IdScope scope(b->ctx, b->id);
  App* app = CtxApp(b->ctx);
  float rem = UiRem(b->ctx);
  SearchableListState* s = SearchableListStateOf(app, b->state);
  // A toggle listener set by the caller is kept; the state's own is only the default.
  if (b->on_toggle.Empty() && b->select_state.id.Valid()) {
    b->on_toggle = Listen(b->select_state, &SelectState::OnToggle);
  }
  // Runs before the items are flattened and searched, because it may fill in the header's items
  // and query from the state.
  if (SelectState* ss = EntityGet(app, b->select_state)) SelLinkState(b, ss);

  // A disabled select shows no popup even if its state still says open.
  bool shown = s && s->open && !b->disabled;
  // Items first, so the title reads the items the popup shows.
  if (s) {
    SearchableListFlatten(b->ctx, &b->header, s);
    base::Str text = b->header.query ? InputValue(b->header.query) : base::Str("");
    // Only a hidden popup is searched here; while it is shown, this function leaves matched as it
    // is.
    if (!shown) SearchableListSearch(s, b->header.items, b->header.item_count, text);
  }
  bool hasSelection = s && s->selected.Size() > 0;
  base::Str title = SelectTriggerTitle(s, b->placeholder, b->title_prefix, b->arena);
  El* trigger = SelTrigger(b, s, title, shown, hasSelection);

  float popupW = 0;
  // These bounds come from an earlier layout. On the first build the width is still 0, so the
  // popup falls back to the given width, then to 15 rem, 240 with a rem of 16.
  Bounds last = b->trigger_bounds_out ? *b->trigger_bounds_out : s ? s->trigger_bounds : Bounds{};
  if (last.w > 0) popupW = last.w;
  else if (b->width > 0) popupW = b->width;
  else popupW = kSelPopupRemWide * rem;
  El* listEl = shown ? SelPopupList(b, popupW) : nullptr;

  // The qualifier is needed because inside this namespace plain Select names the builder, not the
  // element factory used here.
  El* root = vorn::Select::New(b->ctx, b->id, shown, b->disabled, b->accessibility_label, b->on_toggle, title);
  if (!root) return trigger;
  if (b->width == kSizeFull) root->WFrac(1);
  else if (b->width > 0) root->W(b->width);
  if (trigger) root->Child(trigger);
  // The formatted id is copied into the arena so that it lasts as long as the elements. For the id
  // "fruit" it reads "fruit-popup".
  base::Str popupId = base::StrDup(b->arena, base::fmt("%s-popup", b->id));
  Popup* popup = Popup::New(b->ctx, popupId, root, AnchorTopLeft);
  if (!popup) return root;
  // The popup element is built in either case and just has no content while closed.
  popup->Content(shown ? SearchableListPlaceMenu(b->ctx, listEl, s) : nullptr);
  El* out = popup->IntoEl();
  // The keys are bound on the outermost element, which covers the trigger and the popup alike. A
  // disabled select answers none.
  if (!b->disabled) SelectBindKeys(b->ctx, out, b->state);
  return out;
}

}  // namespace

// --- Builder ---

Select* Select::New(Ctx* ctx, base::Str id, Entity<SearchableListState> state) {
  Select* b = BuilderNew<Select>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = id;
  b->state = state;
  return b;
}

Select* Select::New(Ctx* ctx, base::Str id, Entity<SelectState> state) {
  Select* b = New(ctx, id, SelectListEntity(state));
  if (!b) return nullptr;
  b->select_state = state;
  if (SelectState* s = EntityGet(CtxApp(ctx), state)) {
    // The state's listeners are set again on each build, replacing whatever on_change and on_close
    // held before.
    s->self = state;
    s->on_change = Listen(state, &SelectState::OnListChange);
    s->on_close = Listen(state, &SelectState::OnListClose);
  }
  return b;
}

Select* Select::AccessibilityLabel(base::Str text) {
  accessibility_label = text;
  return this;
}
Select* Select::TitlePrefix(base::Str text) {
  title_prefix = text;
  return this;
}
Select* Select::Searchable(InputState* query, Listener on_focus) {
  // A null field is allowed; SelLinkState then restores the state's field if it is searchable.
  header.query = query;
  header.on_query_focus = on_focus;
  return this;
}
Select* Select::ScrollBounce(bool on) {
  // Stored as 1 or 0 so that a negative value can mean not set.
  scroll_bounce = on ? 1 : 0;
  return this;
}
Select* Select::Multiple(bool on) {
  // Takes effect at once on the retained state rather than at IntoEl, and resets close_on_pick
  // with it.
  SearchableListSetMultiple(SearchableListStateOf(CtxApp(ctx), state), on);
  return this;
}
Select* Select::TriggerRefine(const Style& style, u32 mask) {
  trigger_refine.style = style;
  trigger_refine.mask = mask;
  return this;
}
Select* Select::TriggerRefiner(ElRefiner refiner) {
  trigger_refiner = refiner;
  return this;
}
Select* Select::Empty(El* el) {
  empty_el = el;
  return this;
}
Select* Select::OnMouseDownOut(Listener l) {
  on_mouse_down_out = l;
  return this;
}
Select* Select::TriggerBoundsOut(Bounds* out) {
  trigger_bounds_out = out;
  return this;
}

El* Select::IntoEl() {
  El* root = SelBuild(this);
  // The builder is finished with only after SelBuild has read its fields, so it must not be used
  // after this call.
  BuilderDone(this);
  return root;
}

// --- Trigger title ---

base::Str SelectTriggerTitle(const SearchableListState* s, base::Str placeholder, base::Str prefix,
                             base::Arena* arena) {
  base::Str shown = placeholder.s && placeholder.len > 0 ? placeholder : Tr("Select.placeholder");
  // Nothing selected and nothing installed look the same: the placeholder, or its translated
  // default when the caller gave none.
  if (!s || s->selected.Size() == 0 || !s->items || s->item_count <= 0) return shown;
  if (s->selected.Size() == 1) {
    int at = s->selected[0];
    // A single selection left over from longer items shows the placeholder instead of reading past
    // the array.
    if (at < 0 || at >= s->item_count) return shown;
    const SearchableListItem& it = s->items[at];
    // The title is preferred whenever its pointer is set, even if it has no characters. With the
    // prefix "Fruit: " and the title "Apple" the trigger reads "Fruit: Apple".
    base::Str text = it.title.s ? it.title : it.label;
    if (!prefix.s) return text;
    base::Str joined = base::StrDup(arena, base::fmt("%s%s", prefix, text));
    return joined.s ? joined : base::Str("");
  }
  // Counts the entries of the selection without checking them against the items, and the prefix is
  // not used here.
  base::Str many = base::StrDup(arena, base::fmt("%d selected", s->selected.Size()));
  return many.s ? many : base::Str("");
}

// --- Caret ---

Caret Caret::New(UiSize size) {
  Caret c;
  c.size = size;
  return c;
}

Caret Caret::TextColor(Rgba c) const {
  // Works on a copy, so the caret it is called on keeps its colour and the result must be used.
  Caret copy = *this;
  copy.color = c;
  copy.has_color = true;
  return copy;
}

float Caret::IconSize(const Ctx* ctx) const {
  float rem = UiRem(ctx);
  if (size.kind == 2) return rem * 0.875f;
  if (size.kind == 1) return rem * 0.75f;
  return rem;
}

El* Caret::IntoEl(const Ctx* ctx, base::Arena* arena) const {
  float px = IconSize(ctx);
  El* el = IconEl(arena, IconChevronDown, px);
  if (!el) return nullptr;
  el->W(px)->H(px);
  // Without a chosen colour the icon's foreground is left as IconEl made it.
  if (has_color) el->Fg(color);
  return el;
}

}  // namespace vorn::component
