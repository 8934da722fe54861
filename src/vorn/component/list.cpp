// The styled list: the builder, the delegate sync, the viewport from the previous layout, the
// loading, initial and empty views, measuring the row heights, the rendered range, the virtual
// list of rows with its container, loading more, focus and keys; the item rows, the skeleton
// placeholders and the loading view.

#include "vorn/component/list.h"

#include "vorn/base/hash.h"
#include "vorn/component/icon.h"
#include "vorn/component/input.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/motion_runtime.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kListDefaultViewport = 320;        // before the first layout, without a fixed height
constexpr u32 kSkeletonMotionKey = 0x5C3E7A11u;  // one key: every skeleton pulses in step
constexpr f32 kSkeletonPeriodMs = 2000;
constexpr u64 kListMeasureKey = 0x4C4953544D454153ull;  // the row caches' key of measured rows

ListState* ListStateOf(const List* b) {
  App* app = b->ctx ? b->ctx->app : nullptr;
  return app ? EntityGet(app, b->state) : nullptr;
}

f32 ListFontPx(f32 px, f32 rem) { return px * 16 / rem; }

// Whether the rows differ in height: only header and footer rows can. A list of items alone
// goes by its one row height, so a frame costs the same at a thousand rows and at a million
// (walking or handing on a million equal heights would not).
bool ListRowsVary(const ListState* s, int total) {
  return (s->has_section_headers || s->has_section_footers) && s->row_heights.Size() == total && total > 0;
}

// The rendered range's end: rows through the first one past the viewport, plus two,
// found as the virtual list that renders them finds its range.
int ListRenderedEnd(const ListState* s, int total, f32 viewport) {
  f32 offset = s->scroll_offset;
  if (!ListRowsVary(s, total)) return VirtualListVisibleRows(total, s->item_height, offset, viewport).end;
  if (const double* sums = ListRowSums(s, total)) {
    return VirtualListVisibleRangeFromSums(sums, s->row_heights.els, total, offset, viewport).end;
  }
  return VirtualListVisibleRange(s->row_heights.els, total, offset, viewport).end;
}

bool ListWantsMore(const ListState* s, int total, int end) {
  return s->has_more && !s->loading && i64(s->load_more_threshold) >= i64(total) - end;
}

// Asks for more once when the end comes within the threshold, and again only after the row total
// or the loading answer changed or the rendered end moved further: asking on every frame while the
// end stays in reach would repeat the request until the application happened to answer that it is
// loading. A smaller end (the laid-out viewport came out shorter than assumed) asks nothing new.
void ListLoadMoreOnce(ListState* s, Ctx* ctx, int total, int end, bool wanted) {
  if (total != s->load_more_total || end > s->load_more_end || s->loading != s->load_more_loading)
    s->load_more_asked = false;
  s->load_more_total = total;
  s->load_more_end = end;
  s->load_more_loading = s->loading;
  if (!wanted || s->load_more_asked) return;
  s->load_more_asked = true;
  ListRequestLoadMore(s, ctx);
}

// The laid-out height of an element built alone; 0 without a window. The rows are measured on
// every frame but seldom change, so each kind of row (0 item, 1 header, 2 footer) is measured in
// a layout cache of the list's own that proves an unchanged row unchanged.
f32 ListMeasureHeight(Ctx* ctx, Entity<ListState> state, int kind, El* el) {
  if (!ctx || !ctx->window || !el) return 0;
  Window* w = ctx->window;
  const Theme& t = *ThemeNow(ctx->app);
  u64 entity = state.id.Word();
  u64 key = base::Fnv1a64(kListMeasureKey, &entity, sizeof entity);
  LayoutCache* cache = LayoutRowCache(&w->paint, key, kind);
  return MeasureElKept(cache, &w->paint, el, WindowRemSize(w), t.foreground).h;
}

El* ListDefaultEmpty(Ctx* ctx, const Theme& t, f32 y, f32 rem) {
  El* box = Div(CtxArena(ctx));
  if (!box) return nullptr;
  box->FlexCol()->WFrac(1)->ItemsCenter()->JustifyCenter();
  if (y > 0) {
    box->H(y);
  } else {
    box->Grow(1)->MinH(0);
  }
  Rgba c = ThemeScaleAlpha(t.muted_foreground, 0.6f);
  Icon* icon = Icon::New(ctx, IconInbox);
  if (icon) box->Child(icon->Size(3 * rem)->Color(c)->IntoEl());
  return box;
}

// Step 5: the search row over the rows.
El* ListSearchRow(List* b, const Theme& t, f32 rem) {
  El* row = Div(b->arena);
  if (!row) return nullptr;
  row->FlexRow()->WFrac(1)->H(2 * rem)->Shrink0()->ItemsCenter()->BorderB(1, t.border);
  InputState* q = b->searchInput;
  base::Str placeholder = b->searchPlaceholder.len > 0 ? b->searchPlaceholder : Tr("List.search_placeholder");
  // The field owns its placeholder: replaced only when the text differs.
  if (q->placeholder.len != placeholder.len || !base::StrEqRest(q->placeholder, placeholder))
    InputSetPlaceholder(q, placeholder);
  q->onEvent = Listen(b->state, &ListState::OnQueryInput);
  El* icon = nullptr;
  if (Icon* i = Icon::New(b->ctx, IconSearch)) icon = i->Size(16)->Color(t.muted_foreground)->IntoEl();
  Input* in = Input::New(b->ctx, base::Str("search"), q);
  El* field =
      in ? in->WithSize(b->size)->Appearance(false)->Cleanable(true)->Prefix(icon)->OnFocus(b->onSearchFocus)->IntoEl()
         : nullptr;
  if (field) field->style.padL = field->style.padR = field->style.padT = field->style.padB = 0;
  El* grow = Div(b->arena);
  if (grow) {
    grow->Grow(1)->MinW(0);
    if (field) grow->Child(field);
    row->Child(grow);
  }
  return row;
}

// Step 11: the item, header and footer heights, measured where a renderer gives an element.
void ListMeasureRows(List* b, ListState* s) {
  const ListDelegate& d = b->delegate;
  f32 item = s->item_height;
  if (d.renderItem) {
    int flat = ListEntryOf(s, s->item_to_measure);
    IndexPath p = flat >= 0 ? s->item_to_measure : ListIndexPathOf(s, 0);
    if (flat < 0) flat = 0;
    ListItem* li = d.renderItem(b->ctx, d.userData, p.section, p.row, flat);
    El* el = li ? li->IntoEl(base::Str("list-measure"), Listener{}, Listener{}) : nullptr;
    f32 h = ListMeasureHeight(b->ctx, b->state, 0, el);
    if (h > 0) item = h;
  }
  f32 header = s->header_height, footer = s->footer_height;
  if (s->has_section_headers && d.renderSectionHeader) {
    f32 h = ListMeasureHeight(b->ctx, b->state, 1, d.renderSectionHeader(b->ctx, d.userData, 0));
    if (h > 0) header = h;
  }
  if (s->has_section_footers && d.renderSectionFooter) {
    f32 h = ListMeasureHeight(b->ctx, b->state, 2, d.renderSectionFooter(b->ctx, d.userData, 0));
    if (h > 0) footer = h;
  }
  ListPrepareRowHeights(s, item, header, footer);
}

void ListFill(El* body, El* view) {
  if (body && view) body->Child(view);
}

}  // namespace

// --- Delegate ---

void ListSyncDelegate(Ctx* ctx, ListState* s, const ListDelegate& d, bool resync) {
  if (!s) return;
  s->on_search = d.onSearch;
  s->on_search_cancel = d.onCancelSearch;
  s->on_selection = d.onSelect;
  s->on_right_click = d.onRightClick;
  s->on_confirm = d.onConfirm;
  s->on_cancel = d.onCancel;
  if (!resync) return;
  s->on_load_more = d.onLoadMore;
  if (d.itemsCount) {
    int sections = d.sectionsCount ? d.sectionsCount(ctx, d.userData) : 1;
    if (sections < 1) sections = 1;
    base::Vec<int> counts;
    if (counts.Resize(sections)) {
      for (int i = 0; i < sections; i++) {
        int n = d.itemsCount(ctx, d.userData, i);
        counts[i] = n > 0 ? n : 0;
      }
      ListSetSections(s, counts.els, sections, d.renderSectionHeader != nullptr, d.renderSectionFooter != nullptr);
    }
  }
  s->loading = d.loading ? d.loading(ctx, d.userData) : false;
  s->has_more = d.hasMore ? d.hasMore(ctx, d.userData) : false;
  int threshold = d.loadMoreThreshold ? d.loadMoreThreshold(d.userData) : 20;
  s->load_more_threshold = threshold > 0 ? threshold : 0;
}

bool ListViewportAt(void* state, Ctx* ctx, El*, float viewport) {
  auto* s = static_cast<ListState*>(state);
  if (!s) return false;
  s->viewport_height = viewport;
  int total = ListRowCount(s);
  int end = ListRenderedEnd(s, total, viewport);
  ListLoadMoreOnce(s, ctx, total, end, s->item_count > 0 && ListWantsMore(s, total, end));
  return false;
}

// --- Builder ---

List* List::New(Ctx* ctx, base::Str id, Entity<ListState> state) {
  List* b = BuilderNew<List>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = id;
  b->state = state;
  return b;
}

List* List::WithDelegate(const ListDelegate& d) {
  delegate = d;
  delegateSet = true;
  return this;
}

List* List::Items(void* user, ListRenderItemFn render) {
  delegate.userData = user;
  delegate.renderItem = render;
  return this;
}

List* List::Headers(ListRenderSectionFn header, ListRenderSectionFn footer) {
  delegate.renderSectionHeader = header;
  delegate.renderSectionFooter = footer;
  if (ListState* s = ListStateOf(this)) {
    s->has_section_headers = header != nullptr;
    s->has_section_footers = footer != nullptr;
  }
  return this;
}

List* List::Count(int n) {
  if (ListState* s = ListStateOf(this)) ListSetCount(s, n);
  return this;
}

List* List::Sections(const int* counts, int n) {
  if (ListState* s = ListStateOf(this))
    ListSetSections(s, counts, n, delegate.renderSectionHeader != nullptr, delegate.renderSectionFooter != nullptr);
  return this;
}

List* List::Searchable(InputState* query, Listener onFocus) {
  searchInput = query;
  onSearchFocus = onFocus;
  return this;
}

List* List::SearchPlaceholder(base::Str text) {
  searchPlaceholder = text;
  return this;
}

List* List::WithSize(UiSize s) {
  size = s;
  return this;
}

List* List::ScrollbarVisible(bool b) {
  scrollbarVisible = b;
  return this;
}

List* List::ScrollBounce(bool b) {
  scrollBounce = b ? 1 : 0;
  return this;
}

List* List::Padding(f32 p) {
  padding = p > 0 ? p : 0;
  return this;
}

List* List::Loading(El* el) {
  loadingEl = el;
  return this;
}

List* List::Initial(El* el) {
  initialEl = el;
  return this;
}

List* List::Empty(El* el) {
  emptyEl = el;
  return this;
}

List* List::H(f32 height) {
  h = height;
  return this;
}

f32 List::ContentHeight(f32 max) const {
  const ListState* s = ListStateOf(this);
  if (!s || s->loading) return max;
  f32 total = s->item_height * f32(s->item_count);
  if (s->has_section_headers || s->has_section_footers) {
    f32 extra = (s->has_section_headers ? s->header_height : 0) + (s->has_section_footers ? s->footer_height : 0);
    for (int n : s->section_counts)
      if (n > 0) total += extra;
  }
  total += 2 * padding;
  return total < max ? total : max;
}

El* List::IntoEl() {
  Ctx* c = ctx;
  App* app = CtxApp(c);
  const Theme& t = *ThemeNow(app);
  f32 rem = UiRem(c);
  ListState* s = ListStateOf(this);
  if (s) {
    s->entity = state.id;
    s->owner = c ? c->self : kNoEntity;
    s->query_input = searchInput;
    ListSyncDelegate(c, s, delegate, delegateSet);
  }

  El* root = Div(arena);
  El* body = Div(arena);
  if (!root || !body) return root;
  root->Id(id)->FlexCol()->WFrac(1);
  body->FlexCol()->WFrac(1);
  if (h <= 0) {
    root->H(kSizeFull)->MinH(0);
    body->Grow(1)->Shrink(1)->Basis(0)->MinH(0);
  }

  f32 searchH = searchInput ? 2 * rem : 0;
  f32 fallback = h > 0 ? h : kListDefaultViewport;
  LaidOutHeight* laid = UseLaidOutHeight(c, id, fallback);
  f32 viewport = fallback;
  if (laid) {
    laid->contentHeight = true;
    laid->offset = 2 * padding + searchH;
    viewport = laid->inUse;
    TrackLaidOutHeight(c, root, laid, s ? &ListViewportAt : nullptr, s);
  }

  // The children's keyed state (the field, the rows' viewport) lives under the list's id, so two
  // lists of one entity keep theirs apart.
  IdScope scope(c, id);
  if (searchInput) root->Child(ListSearchRow(this, t, rem));
  root->Child(body);
  if (!s) return root;

  s->viewport_height = viewport;
  f32 fixedH = h > 0 ? viewport : 0;
  const ListDelegate& d = delegate;

  if (s->loading) {
    ListLoadMoreOnce(s, c, s->load_more_total, s->load_more_end, false);  // sees the loading answer
    El* view = d.renderLoading ? d.renderLoading(c, d.userData) : nullptr;
    if (!view) view = loadingEl;
    if (!view) view = ListLoadingView(c, fixedH);
    ListFill(body, view);
    return root;
  }
  if (searchInput && InputValue(searchInput).len == 0) {
    El* view = d.renderInitial ? d.renderInitial(c, d.userData) : nullptr;
    if (!view) view = initialEl;
    if (view) {
      ListFill(body, view);
      return root;
    }
  }
  if (s->item_count == 0) {
    El* view = d.renderEmpty ? d.renderEmpty(c, d.userData) : nullptr;
    if (!view) view = emptyEl;
    if (!view) view = ListDefaultEmpty(c, t, fixedH, rem);
    ListFill(body, view);
    return root;
  }

  ListMeasureRows(this, s);
  int total = ListRowCount(s);
  int end = ListRenderedEnd(s, total, viewport);

  ListRowSource* src = base::ArenaNew<ListRowSource>(arena);
  if (!src) return root;
  src->state = s;
  src->delegate = d;
  src->onClick = ListenWithArg(state, &ListState::OnRowClick, 0);
  src->onMouseDown = ListenWithArg(state, &ListState::OnRowMouseDown, 0);

  bool uniform = !ListRowsVary(s, total);
  VirtualListOpts o;
  o.count = total;
  o.item_size = s->item_height;
  o.height = fixedH;
  o.sizes = uniform ? nullptr : s->row_heights.els;
  o.sums = uniform ? nullptr : ListRowSums(s, total);
  o.scroll_y = s->scroll_offset;
  o.padding = padding;
  o.render_item = &ListRowSourceRow;
  o.user_data = src;
  El* rows = VirtualList::New(c, base::Str("body"), o);
  double content = 0;
  if (uniform) {
    content = double(s->item_height) * total;
  } else if (o.sums) {
    content = o.sums[total];
  } else {
    for (int i = 0; i < total; i++) content += s->row_heights[i];
  }
  s->content_height = f32(content);
  s->scroll_view = PositiveScroll{&s->scroll_offset, &s->viewport_height, &s->content_height};
  Listener onScroll = Listen(state, &ListState::OnScroll);
  if (rows) {
    rows->ScrollFromPath()->OnScroll(onScroll);
    if (!scrollbarVisible) rows->HideScrollbar();
  }

  vorn::ScrollBounce* bounce = vorn::ScrollBounce::New(c, base::Str("list-scroll-bounce"), rows);
  El* wrapped = rows;
  if (bounce) {
    bounce->Motion(ScrollBounceMotion::Default())->Measure(&s->scroll_view)->OnScroll(onScroll);
    if (scrollBounce >= 0) bounce->Enabled(scrollBounce == 1);
    wrapped = bounce->IntoEl();
  }
  if (wrapped && h <= 0) wrapped->Grow(1)->Shrink(1)->Basis(0)->MinH(0);
  ListFill(body, wrapped);

  ListLoadMoreOnce(s, c, total, end, ListWantsMore(s, total, end));

  if (s->focus_handle == 0) s->focus_handle = FocusHandleNew(c);
  body->PathId(base::Str("list-state"))->Role(RoleList);
  if (!noFocus) {
    body->TrackFocus(s->focus_handle)->FocusRing(false)->FocusOnPress(true);
    ListBindKeys(c, body, state);
  }
  if (s->right_clicked >= 0) body->OnMouseDownOut(Listen(state, &ListState::OnMouseDownOut));
  return root;
}

// --- Rows ---

El* ListRowSourceRow(void* source, Ctx* ctx, int row) {
  auto* src = static_cast<ListRowSource*>(source);
  ListState* s = src ? src->state : nullptr;
  if (!s || row < 0 || row >= ListRowCount(s)) return nullptr;
  const ListDelegate& d = src->delegate;
  ListRow r = ListRowAt(s, row);
  if (r.kind == 1) return d.renderSectionHeader ? d.renderSectionHeader(ctx, d.userData, r.section) : nullptr;
  if (r.kind == 2) return d.renderSectionFooter ? d.renderSectionFooter(ctx, d.userData, r.section) : nullptr;
  if (!d.renderItem) return nullptr;
  ListItem* item = d.renderItem(ctx, d.userData, r.section, r.item, r.entry);
  if (!item) return nullptr;
  item->selected = s->selectable && r.entry == s->selected;
  item->secondarySelected = r.entry == s->right_clicked;
  Listener click = src->onClick, press = src->onMouseDown;
  click.arg = press.arg = u64(i64(r.entry));
  base::Str id = IndexPathIdStr(CtxArena(ctx), IndexPath{r.section, r.item, 0});
  El* el = item->IntoEl(id, click, press);
  if (el) el->AriaPositionInSet(r.item + 1)->AriaSizeOfSet(s->item_count);
  return el;
}

// --- Items ---

ListItem* ListItem::New(Ctx* ctx, El* content) {
  ListItem* b = BuilderNew<ListItem>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->content = content;
  return b;
}

ListItem* ListItem::Selected(bool b) {
  selected = b;
  return this;
}
ListItem* ListItem::SecondarySelected(bool b) {
  secondarySelected = b;
  return this;
}
ListItem* ListItem::Confirmed(bool b) {
  confirmed = b;
  return this;
}
ListItem* ListItem::CheckIcon(IconName icon) {
  checkIcon = u8(icon);
  return this;
}
ListItem* ListItem::Disabled(bool b) {
  disabled = b;
  return this;
}
ListItem* ListItem::Style(const StateStyle& s) {
  style = s;
  return this;
}
ListItem* ListItem::AccessibilityLabel(base::Str text) {
  accessibilityLabel = text;
  return this;
}

El* ListItem::IntoEl(base::Str id, Listener onClick, Listener onSecondary) {
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  f32 rem = UiRem(ctx);
  El* row = Div(arena);
  if (!row) return nullptr;
  row->Role(RoleListItem)->AriaSelected(selected)->AriaDisabled(disabled);
  row->FlexRowDir(app)->WFrac(1)->PadX(0.75f * rem)->PadY(0.25f * rem)->Gap(0.25f * rem);
  row->Font(ListFontPx(16, rem))->Fg(disabled ? t.muted_foreground : t.foreground);
  row->ItemsCenter()->JustifyBetween()->Radius(t.radius);
  if (!(confirmed || selected || secondarySelected || disabled))
    row->HoverBg(BackgroundSolidOf(t.list_hover_background));
  if (style.mask) ElApplyStyleFields(row, style.style, style.mask);
  if (accessibilityLabel.len > 0) row->AriaLabel(accessibilityLabel);
  if (selected && !disabled) {
    const ListSettings* settings = ListSettingsNow(app);
    if (!settings || settings->active_filled) {
      row->Bg(BackgroundSolidOf(t.list_active_background));
    } else {
      row->Bg(BackgroundSolidOf(t.accent_background))->Fg(t.accent_foreground);
    }
  }

  // The content box fills the row. Only beside a check column does it share an inner row of its
  // own, whose gap stays the column's whatever style the row takes; alone, the inner row would
  // lay the box out exactly where the row itself does (it spans the row, centred across it, and
  // the overlay below is placed absolutely), so it is left out: one element fewer to build, lay
  // out, paint and walk in every row of a long list.
  El* box = Div(arena);
  if (box) {
    box->WFrac(1);
    if (content) box->Child(content);
    El* inner = checkIcon ? Div(arena) : nullptr;
    if (inner) {
      inner->FlexRowDir(app)->WFrac(1)->ItemsCenter()->JustifyBetween()->Gap(0.25f * rem);
      inner->Child(box);
      El* column = Div(arena);
      if (column) {
        column->W(1.25f * rem)->Shrink0()->FlexRow()->ItemsCenter()->JustifyCenter();
        Icon* icon = confirmed ? Icon::New(ctx, IconName(checkIcon)) : nullptr;
        if (icon) column->Child(icon->Size(0.875f * rem)->Color(t.muted_foreground)->IntoEl());
        inner->Child(column);
      }
    }
    row->Child(inner ? inner : box);
  }

  if (!disabled) {
    if (secondarySelected) row->Child(ListActiveOverlay(arena, t.selection_background, t.radius));
    row->PathId(id);
    if (!onClick.Empty()) row->OnClick(onClick);
    if (!onSecondary.Empty()) row->OnMouseDown(onSecondary, 1);
  }
  return row;
}

ListItem* ListSeparatorItem(Ctx* ctx, El* content) {
  ListItem* item = ListItem::New(ctx, content);
  return item ? item->Disabled(true) : nullptr;
}

// --- Placeholders ---

Skeleton* Skeleton::New(Ctx* ctx) {
  Skeleton* b = BuilderNew<Skeleton>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->h = UiRem(ctx);
  return b;
}

Skeleton* Skeleton::W(f32 width) {
  w = width;
  return this;
}
Skeleton* Skeleton::H(f32 height) {
  h = height;
  return this;
}
Skeleton* Skeleton::Secondary() {
  secondary = true;
  return this;
}

El* Skeleton::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  El* el = Div(arena);
  if (!el) return nullptr;
  if (w == kSizeFull) {
    el->WFrac(1);
  } else {
    el->W(w);
  }
  Rgba bg = t.skeleton_background;
  if (secondary) bg = ThemeScaleAlpha(bg, 0.5f);
  el->H(h)->Radius(4)->Bg(BackgroundSolidOf(bg));
  f32 m = MotionRepeat(ctx, kSkeletonMotionKey, kSkeletonPeriodMs, &EaseBounceInOut);
  f32 opacity = 1 - 0.5f * m;
  el->Opacity(opacity < 0 ? 0 : opacity > 1 ? 1 : opacity);
  return el;
}

El* ListLoadingView(Ctx* ctx, f32 height) {
  base::Arena* arena = CtxArena(ctx);
  f32 rem = UiRem(ctx);
  El* view = Div(arena);
  if (!view) return nullptr;
  view->FlexCol()->WFrac(1)->PadY(0.625f * rem)->Gap(0.75f * rem);
  if (height > 0) view->H(height);
  for (int i = 0; i < 3; i++) {
    El* row = Div(arena);
    if (!row) break;
    row->FlexCol()->WFrac(1)->PadX(0.75f * rem)->PadY(0.25f * rem)->Gap(0.375f * rem)->ItemsStart()->ClipX();
    Skeleton* a = Skeleton::New(ctx);
    Skeleton* b = Skeleton::New(ctx);
    if (a) row->Child(a->W(12 * rem)->H(1.25f * rem)->IntoEl());
    if (b) row->Child(b->Secondary()->W(16 * rem)->H(0.75f * rem)->IntoEl());
    view->Child(row);
  }
  return view;
}

}  // namespace vorn::component
