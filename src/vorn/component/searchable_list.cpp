// The searchable list box and its row. The body is a virtual list over display rows (a header
// row where the section changes, then the item row), each at the fixed height its size gives,
// so only the rows near the viewport are built and a highlighted row can be brought into view by
// arithmetic. A popup placed above its trigger keeps its opening height while the query narrows
// it, so its top edge does not jump under the pointer. Right to left, every row runs reversed.

#include "vorn/component/searchable_list.h"

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/icon.h"
#include "vorn/component/input.h"
#include "vorn/component/label.h"
#include "vorn/component/popover.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/list.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The label's line box and the badge pill's (12-point text at line height 1.4): a row is as
// tall as its tallest part plus its padding, so rows can be laid out before they are built.
constexpr float kSlRowLineHeight = 1.25f;
constexpr float kSlBadgeFont = 12, kSlBadgeLine = 1.4f;
constexpr float kSlHeaderFont = 14;
constexpr float kSlRowGap = 2;
// The search field's own row is 2 rem high; the empty view pads 24 above and below its icon.
constexpr float kSlEmptyPad = 24, kSlEmptyIcon = 32;

// Frame-arena arrays only: the rows are built during paint, after the builder has returned.
template <class T>
T* SlFrameArray(base::Arena* arena, int n) {
  // Gives null for a missing arena or a count of 0 or less, so callers must test the result before
  // writing to it.
  return arena && n > 0 ? static_cast<T*>(base::Alloc(arena, n * int(sizeof(T)))) : nullptr;
}

// Only alpha changes; adding 0.5 before the cast rounds to the nearest step, so an alpha of 255
// scaled by 0.6 becomes 153.
Rgba SlScaled(Rgba c, float alpha) { return Rgba{c.r, c.g, c.b, u8(float(c.a) * alpha + 0.5f)}; }

}  // namespace

// --- Metrics ---

UiListMetrics UiListMetricsOf(const Ctx* ctx, UiSize size) {
  float rem = UiRem(ctx);
  switch (size.kind) {
    case 1:
      return UiListMetrics{1, rem / 4, 12};
    case 2:
      return UiListMetrics{5, rem / 8, 14};
    case 3:
      return UiListMetrics{7, rem / 4, 14};
    case 4:
      return UiListMetrics{9, rem / 2, 16};
    // Kind 0 carries its own size: the font is 7/8 of the value, so 16 gives 14, while the padding
    // stays that of the default case.
    case 0:
      return UiListMetrics{5, rem / 4, 0.875f * size.value};
    default:
      return UiListMetrics{5, rem / 4, 16};
  }
}

El* UiListSize(const Ctx* ctx, El* el, UiSize size) {
  if (!el) return nullptr;
  UiListMetrics m = UiListMetricsOf(ctx, size);
  return el->PadL(m.pad_x)->PadR(m.pad_x)->PadT(m.pad_y)->PadB(m.pad_y)->Font(m.font);
}

// The font alone does not decide the height. With a rem of 16, kind 1 has a 15 high label line,
// but the badge needs 16.8 and wins; with 4 of padding on both sides that is 24.8, returned as 25.
float SearchableListRowHeight(const Ctx* ctx, UiSize size) {
  UiListMetrics m = UiListMetricsOf(ctx, size);
  float rem = UiRem(ctx);
  float line = m.font * kSlRowLineHeight;
  float tallest = line;
  if (kSlBadgeFont * kSlBadgeLine > tallest) tallest = kSlBadgeFont * kSlBadgeLine;
  if (rem * 0.875f > tallest) tallest = rem * 0.875f;  // the item's icon
  // Adding 0.999 before the cast rounds a fraction up, so no part is cut off, and leaves a whole
  // number as it is.
  return float(int(tallest + 2 * m.pad_y + 0.999f));
}

// With a rem of 16: 17.5 for the text line plus twice 2 of padding is 21.5, returned as 22.
// SlHeaderRow uses the same font, line height and padding, so a change here belongs there too.
float SearchableListHeaderHeight(const Ctx* ctx) {
  float rem = UiRem(ctx);
  return float(int(kSlHeaderFont * kSlRowLineHeight + 2 * (rem / 8) + 0.999f));
}

// --- The row ---

SearchableListItemElement* SearchableListItemElement::New(Ctx* ctx, u64 index) {
  base::Arena* arena = CtxArena(ctx);
  auto* b = arena ? base::ArenaNew<SearchableListItemElement>(arena) : nullptr;
  if (!b) return nullptr;
  b->ctx = ctx;
  b->index = index;
  return b;
}

SearchableListItemElement* SearchableListItemElement::Checked(bool on) {
  checked = on;
  return this;
}
SearchableListItemElement* SearchableListItemElement::CheckIcon(IconName icon) {
  check_icon = icon;
  return this;
}
SearchableListItemElement* SearchableListItemElement::Disabled(bool on) {
  disabled = on;
  return this;
}
SearchableListItemElement* SearchableListItemElement::Selected(bool on) {
  selected = on;
  return this;
}
SearchableListItemElement* SearchableListItemElement::WithSize(UiSize s) {
  size = s;
  return this;
}
// A null child is dropped, so the result of a failed build can be passed in unchecked.
SearchableListItemElement* SearchableListItemElement::Child(El* el) {
  if (el) children.Append(el);
  return this;
}
// IntoEl applies the refinement after the size and fixed height, so it can override them, but
// before the selected and disabled colours, which therefore win.
SearchableListItemElement* SearchableListItemElement::Refine(const Style& style, u32 fields) {
  refine = style;
  refine_fields = fields;
  return this;
}
bool SearchableListItemElement::IsSelected() const { return selected; }

// Consumes the collected children, so call it once per row. If the inner boxes cannot be
// allocated, the styled but empty row is returned.
El* SearchableListItemElement::IntoEl() {
  base::Arena* arena = CtxArena(ctx);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  float rem = UiRem(ctx);
  El* row = Div(arena);
  if (!row) return nullptr;
  row->PathId(base::StrDup(arena, base::fmt("searchable-list-item-%llu", (unsigned long long)index)));
  const App* app = CtxApp(ctx);
  row->FlexRowDir(app)->Gap(rem / 4)->Radius(t.radius)->ItemsCenter()->JustifyBetween();
  UiListSize(ctx, row, size)->LineHeight(kSlRowLineHeight)->Fg(disabled ? t.muted_foreground : t.foreground);
  // A height of 0 or less leaves the row to its natural layout; inside the virtual list the drawn
  // height has to equal the one used to compute offsets.
  if (height > 0) row->H(height);
  if (refine_fields != 0) row->Refine(refine, refine_fields);
  // Hover colours are left off selected rows, whose highlight must stay put under the pointer, and
  // off disabled rows, which should not look clickable.
  if (!disabled && !selected) {
    row->HoverBg(BackgroundSolidOf(SlScaled(t.accent_background, 0.7f)))->HoverFg(t.accent_foreground);
  }
  if (selected) row->Bg(BackgroundSolidOf(t.accent_background))->Fg(t.accent_foreground);
  // Set after the selected colours on purpose: a row that is both selected and disabled keeps the
  // accent background but shows muted text.
  if (disabled) row->Fg(t.muted_foreground);

  El* inner = Div(arena);
  El* content = Div(arena);
  if (!inner || !content) return row;
  // A basis and minimum width of 0 let the content shrink below its text width, so a long label
  // truncates instead of pushing the check mark out of the row.
  content->Grow(1)->Shrink(1)->Basis(0)->MinW(0)->FlexRowDir(app)->ItemsCenter()->Gap(4);
  for (El* c : children) content->Child(c);
  // The elements now belong to the content box; only the vector that gathered them is released.
  children.Free();
  inner->WFrac(1)->FlexRowDir(app)->ItemsCenter()->Gap(rem / 4)->JustifyBetween()->Child(content);
  Icon* check = Icon::New(ctx, check_icon);
  if (El* mark = check ? check->Size(rem * 0.75f)->IntoEl() : nullptr) {
    inner->Child(mark->Shrink(0)->Opacity(checked ? 1 : 0));
  }
  return row->Child(inner);
}

// --- The list builder ---

SearchableList* SearchableList::New(Ctx* ctx, base::Str id, Entity<SearchableListState> state, InputState* query) {
  auto* b = BuilderNew<SearchableList>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = id;
  b->state = state;
  b->header.query = query;
  return b;
}

SearchableList* SearchableList::OnQueryFocus(Listener l) {
  header.on_query_focus = l;
  return this;
}
SearchableList* SearchableList::Empty(El* el) {
  empty = el;
  return this;
}
SearchableList* SearchableList::W(float width) {
  w = width;
  return this;
}
SearchableList* SearchableList::MaxH(float height) {
  max_h = height;
  return this;
}
SearchableList* SearchableList::InSelect(bool on) {
  in_select = on;
  return this;
}
// Turns the three-way field into an explicit 0 or 1. Without this call it stays -1 and
// SlScrollBody leaves the kit's setting alone.
SearchableList* SearchableList::ScrollBounce(bool on) {
  scroll_bounce = on ? 1 : 0;
  return this;
}

// The offset is stored unclamped; the next build limits it to the content in SlScrollBody.
void ScrollBounceMetricsOnScroll(ScrollBounceMetrics* m, Ctx* ctx, const ScrollEvent* e) {
  if (!m || !ctx || !e) return;
  m->offset = e->offsetY;
  Notify(ctx);
}

namespace {

// What the row callback needs while the virtual list builds the rows in view (this frame only).
// A display row is an item row (the matched row, 0 or more) or a header (-1 - its section).
struct SlRows {
  SearchableList* list = nullptr;
  SearchableListState* state = nullptr;
  // Null when there are no headers, and the display index is then the matched row itself.
  // Otherwise an entry of 4 is matched row 4, and -3 is the header of section 2, since -1 - (-3) =
  // 2.
  const int* rows = nullptr;
  int count = 0;
  float item_h = 0, header_h = 0;
  base::Str query{};
};

}  // namespace

// Runs on every build, before the search, because it decides which items the search sees. Item
// copies are shallow: the delegate's records need to last only until they are copied, but their
// texts must outlive the copies.
void SearchableListFlatten(Ctx* ctx, SearchableListHeader* header, SearchableListState* s) {
  if (!header || !s) return;
  SearchableListHeader& h = *header;
  if (!h.has_delegate) {
    s->has_delegate = false;
    return;
  }
  const SearchableListDelegate& d = h.delegate;
  int sections = d.SectionsCount(CtxApp(ctx));
  if (sections < 0) sections = 0;
  // Headers depend on groups or a sectionTitle callback; renderSectionHeader alone produces none,
  // because SlHeaderShown requires the title array. If that array cannot be allocated, the list is
  // shown without headers.
  bool titled = d.groups || d.sectionTitle;
  base::Str* titles = titled && sections > 0 ? SlFrameArray<base::Str>(CtxArena(ctx), sections) : nullptr;
  s->flat_items.Clear();
  for (int sec = 0; sec < sections; sec++) {
    if (titles) titles[sec] = d.SectionTitle(sec);
    int n = d.ItemsCount(sec);
    for (int r = 0; r < n; r++) {
      // A null item is skipped and leaves no gap in the flat list.
      const SearchableListItem* it = d.Item(IndexPath{sec, r, 0});
      if (!it) continue;
      SearchableListItem copy = *it;
      // Overwrites whatever section the source record held, since SlBuildRows finds the header
      // positions by comparing this field.
      copy.section = sec;
      s->flat_items.Append(copy);
    }
  }
  // Taken only after the last Append, because growing the vector can move its storage. The pointer
  // holds until flat_items is next changed.
  h.items = s->flat_items.els;
  h.item_count = s->flat_items.Size();
  h.section_titles = titles;
  h.section_count = titles ? sections : 0;
  // The row callbacks run after this build and reach the delegate through the state, so a copy is
  // kept there.
  s->delegate = d;
  s->has_delegate = true;
}

namespace {

// Step 4: the search row over the query field.
El* SlSearchRow(SearchableList* b) {
  const Theme& t = *ThemeNow(CtxApp(b->ctx));
  float rem = UiRem(b->ctx);
  El* row = Div(b->arena);
  if (!row) return nullptr;
  row->WFrac(1)->FlexRowDir(CtxApp(b->ctx))->H(2 * rem)->PadL(4)->PadR(4)->Gap(8)->ItemsCenter()->BorderB(1, t.border);
  if (Icon* icon = Icon::New(b->ctx, IconSearch)) row->Child(icon->Size(16)->Color(t.muted_foreground)->IntoEl());
  El* box = Div(b->arena);
  Input* input = Input::New(b->ctx, base::Str("query"), b->header.query);
  if (box && input) {
    box->Grow(1)->Shrink(1)->Basis(0)->Child(input->Appearance(false)->OnFocus(b->header.on_query_focus)->IntoEl());
    row->Child(box);
  }
  return row;
}

El* SlEmptyView(SearchableList* b) {
  if (b->empty) return b->empty;
  const Theme& t = *ThemeNow(CtxApp(b->ctx));
  El* view = Div(b->arena);
  if (!view) return nullptr;
  view->WFrac(1)->FlexCol()->PadT(kSlEmptyPad)->PadB(kSlEmptyPad)->ItemsCenter()->JustifyCenter();
  if (Icon* icon = Icon::New(b->ctx, IconInbox)) {
    view->Child(icon->Size(kSlEmptyIcon)->Color(SlScaled(t.muted_foreground, 0.6f))->IntoEl());
  }
  return view;
}

// Decides whether a display row is reserved for a header. With a renderSectionHeader callback it
// is reserved even for a null title; if that callback then returns null as well, the space stays
// blank.
bool SlHeaderShown(const SearchableListHeader& h, const SearchableListState* s, int section) {
  if (!h.section_titles || section < 0 || section >= h.section_count) return false;
  if (s->has_delegate && s->delegate.renderSectionHeader) return true;
  // Tests the pointer, not the length: a title of length 0 with a non-null pointer still gets its
  // header row.
  return h.section_titles[section].s != nullptr;
}

// The section needs no range check here, because SlBuildRows enters a header only after
// SlHeaderShown has accepted its index.
El* SlHeaderRow(const SlRows& r, Ctx* ctx, int section) {
  SearchableList* b = r.list;
  if (r.state->has_delegate) {
    if (El* own = r.state->delegate.RenderSectionHeader(ctx, section)) return own;
  }
  base::Str title = b->header.section_titles[section];
  if (!title.s) return nullptr;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  float rem = UiRem(ctx);
  base::Arena* arena = CtxArena(ctx);
  El* box = Div(arena);
  El* text = TextEl(arena, title);
  if (!box || !text) return box;
  // The fixed height and the ban on shrinking keep the title row at the height the virtual list
  // was told.
  box->WFrac(1)->Shrink(0)->H(r.header_h)->FlexRowDir(CtxApp(ctx))->ItemsCenter()->PadL(rem / 2)->PadR(rem / 2);
  box->PadT(rem / 8)->PadB(rem / 8);
  return box->Child(text->Font(kSlHeaderFont)->LineHeight(kSlRowLineHeight)->Fg(t.muted_foreground));
}

El* SlBadge(Ctx* ctx, base::Str badge) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Arena* arena = CtxArena(ctx);
  El* pill = Div(arena);
  El* text = TextEl(arena, badge);
  if (!pill || !text) return pill;
  pill->PadL(4)->PadR(4)->Radius(t.radius / 2)->Bg(BackgroundSolidOf(t.primary_background))->Shrink(0);
  // The font and line height are the constants SearchableListRowHeight reserves space for, 12 *
  // 1.4 = 16.8; a taller pill would overflow its row.
  return pill->Child(text->Font(kSlBadgeFont)->LineHeight(kSlBadgeLine)->Fg(t.primary_foreground));
}

// Step 5.3: icon, label (highlighted when asked) and badge.
El* SlRowContent(const SlRows& r, Ctx* ctx, const SearchableListItem& it, bool strong) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  float rem = UiRem(ctx);
  base::Arena* arena = CtxArena(ctx);
  El* content = Div(arena);
  El* lead = Div(arena);
  if (!content || !lead) return content;
  content->WFrac(1)->MinW(0)->Gap(4)->FlexRowDir(CtxApp(ctx))->ItemsCenter()->JustifyBetween();
  // The minimum width of 0 is needed here as well as on the label, otherwise this box would hold
  // its full text width and nothing would truncate.
  lead->FlexRowDir(CtxApp(ctx))->Gap(8)->ItemsCenter()->MinW(0);
  if (it.icon != IconNone) {
    if (Icon* icon = Icon::New(ctx, it.icon))
      lead->Child(icon->Size(rem * 0.875f)->Color(t.muted_foreground)->IntoEl());
  }
  El* label = r.list->header.highlight ? HighlightedLabel(ctx, it.label, r.query) : TextEl(arena, it.label);
  if (label) lead->Child(label->MinW(0)->Truncate()->Fg(strong ? t.foreground : t.muted_foreground));
  content->Child(lead);
  if (it.badge.s) content->Child(SlBadge(ctx, it.badge));
  return content;
}

// Goes from matched row to flat item: with matched {4, 9}, row 1 shows item 9. Both indices are
// checked here because the row is built later than the table that names it.
El* SlItemRow(const SlRows& r, Ctx* ctx, int row) {
  SearchableListState* s = r.state;
  if (row < 0 || row >= s->matched.Size()) return nullptr;
  int flat = s->matched[row];
  if (flat < 0 || flat >= s->item_count) return nullptr;
  const SearchableListItem& it = s->items[flat];
  IndexPath path = SearchableListPath(s, flat);
  bool checked = s->has_delegate && s->delegate.isItemChecked
                     ? s->delegate.IsItemChecked(path, &it, s, CtxApp(ctx))
                     : SearchableListIsChecked(s, s->items, s->item_count, flat);
  bool enabled = SearchableListIsEnabled(s, s->items, s->item_count, flat);

  // With highlighting on, renderMatchedContent takes the place of renderContent. A null from
  // whichever one ran leads to the built-in content, not to the other callback.
  El* content = nullptr;
  if (s->has_delegate) {
    const SearchableListDelegate& d = s->delegate;
    if (r.list->header.highlight && d.renderMatchedContent) {
      content = d.renderMatchedContent(d.user_data, ctx, path, &it, r.query);
    } else if (d.renderContent) {
      content = d.renderContent(d.user_data, ctx, path, &it);
    }
  }
  // A checked row that is not enabled still gets the strong label colour, so a fixed choice stays
  // readable.
  if (!content) content = SlRowContent(r, ctx, it, enabled || checked);
  // An element returned here replaces the whole row, content included, while the virtual list
  // still spaces it at item_h.
  El* el = s->has_delegate ? s->delegate.RenderItem(ctx, path, &it, checked) : nullptr;
  if (!el) {
    SearchableListItemElement* b = SearchableListItemElement::New(ctx, u64(row));
    if (!b) return nullptr;
    // The highlight is a position among the matched rows, so it is compared with row and not with
    // the flat index.
    b->Checked(checked)->Disabled(!enabled)->Selected(row == s->list.selected);
    b->CheckIcon(r.list->header.check_icon)->WithSize(r.list->header.size)->Child(content);
    b->height = r.item_h;
    el = b->IntoEl();
    if (!el) return nullptr;
  }
  // Applied to custom and built-in rows alike. Positions count from 1 over the matched items and
  // leave headers out, so the first item is 1 even below a header.
  el->Role(RoleListBoxOption)->AriaLabel(it.label)->AriaSelected(checked)->AriaPositionInSet(row + 1);
  el->AriaSizeOfSet(s->matched.Size())->AriaDisabled(!enabled)->Shrink(0);
  if (enabled) {
    // The path uses the flat index, so an item keeps its identity when the query moves it to
    // another row; the click passes the matched row. Item 9 at row 1 is "row-9" and sends 1.
    el->PathClick(base::StrDup(CtxArena(ctx), base::fmt("row-%d", flat)));
    el->OnClick(ListenWithArg(r.list->state, &SearchableListState::OnRowClick, u64(row)));
  }
  return el;
}

El* SlDisplayRow(void* data, Ctx* ctx, int index) {
  auto* r = static_cast<SlRows*>(data);
  if (!r || index < 0 || index >= r->count) return nullptr;
  int entry = r->rows ? r->rows[index] : index;
  return entry < 0 ? SlHeaderRow(*r, ctx, -1 - entry) : SlItemRow(*r, ctx, entry);
}

// The display rows of the matched items and their heights; the display index of the
// highlighted row goes to *highlighted (-1 when it is not shown).
SlRows* SlBuildRows(SearchableList* b, SearchableListState* s, base::Str query, float** heights, int* highlighted) {
  int n = s->matched.Size();
  auto* r = b->arena ? base::ArenaNew<SlRows>(b->arena) : nullptr;
  if (!r) return nullptr;
  r->list = b;
  r->state = s;
  r->item_h = SearchableListRowHeight(b->ctx, b->header.size);
  r->header_h = SearchableListHeaderHeight(b->ctx);
  r->query = query;
  *heights = nullptr;
  // Leaves rows and heights null, which SlDisplayRow and SlScrollBody take to mean one item per
  // display row, all at item_h.
  if (!b->header.section_titles) {
    // No headers: display rows are the matched rows, all of one height; nothing to tabulate.
    r->count = n;
    *highlighted = s->list.selected >= 0 && s->list.selected < n ? s->list.selected : -1;
    return r;
  }
  // Twice the matched count is the upper bound: at most one header precedes each item.
  int* rows = SlFrameArray<int>(b->arena, 2 * n);
  float* h = SlFrameArray<float>(b->arena, 2 * n);
  if (!rows || !h) return nullptr;
  int count = 0, previous = -1;
  bool first = true;
  *highlighted = -1;
  // Matched items of sections 0, 0 and 2, all titled, give the entries -1, 0, 1, -3, 2. A selected
  // row of 2 is then highlighted at display index 4.
  for (int row = 0; row < n; row++) {
    int flat = s->matched[row];
    int section = flat >= 0 && flat < s->item_count ? s->items[flat].section : 0;
    // One header per change of section, also when a section comes back later.
    if ((first || section != previous) && SlHeaderShown(b->header, s, section)) {
      rows[count] = -1 - section;
      h[count++] = r->header_h;
    }
    first = false;
    previous = section;
    // Read after the header has been added and before the item is, so it names the item's own
    // display row.
    if (row == s->list.selected) *highlighted = count;
    rows[count] = row;
    h[count++] = r->item_h;
  }
  r->rows = rows;
  r->count = count;
  *heights = h;
  return r;
}

// Step 6: the body in a virtual list, scrolled at the metrics' offset, in the rubber band.
El* SlScrollBody(SearchableList* b, SearchableListState* s, SlRows* rows, float* heights, int highlighted) {
  int n = rows->count;
  // Row heights plus one gap between neighbours; n is at least 1 here. Ten rows of 28 make 280 +
  // 18 = 298, which fits a limit of 320, while twenty make 598 and scroll.
  float content = (heights ? VirtualListContentSize(heights, n) : rows->item_h * float(n)) + kSlRowGap * float(n - 1);
  float view = content < b->max_h ? content : b->max_h;
  // Placement 0 is above the trigger. A popup that opened at 298 stays 298 high when the query
  // leaves one row, unless max_h has since become smaller.
  if (b->in_select && s->open && s->placement == 0 && s->popup_height > 0) {
    float keep = s->popup_height < b->max_h ? s->popup_height : b->max_h;
    if (view < keep) view = keep;
  }
  // Written only while no height is held, so later builds compare with the opening height and not
  // with an already narrowed one.
  if (b->in_select && s->open && s->popup_height <= 0 && view > 0) s->popup_height = view;

  Entity<ScrollBounceMetrics> e = ElementStateEntity<ScrollBounceMetrics>(b->ctx, base::Str("searchable-list-bounce"),
                                                                          base::Str("ScrollBounceMetrics"));
  ScrollBounceMetrics* m = EntityGet(CtxApp(b->ctx), e);
  // Scrolls only on request; doing so on every build would pull the list back to the highlighted
  // row whenever the user scrolled away.
  if (m && s->reveal >= 0 && highlighted >= 0) {
    float before = heights ? VirtualListItemOrigin(heights, n, highlighted) : rows->item_h * float(highlighted);
    float size = heights ? heights[highlighted] : rows->item_h;
    m->offset =
        VirtualListScrollTo(before + kSlRowGap * float(highlighted), size, m->offset, view, content, ScrollNearest);
  }
  // Cleared even if nothing was scrolled, so one request acts at most once.
  s->reveal = -1;
  if (m) {
    // An offset kept from a longer result may lie past the end of a shorter one. Content of 598 in
    // a view of 320 allows at most 278; content that fits allows only 0.
    float most = content > view ? content - view : 0;
    if (m->offset > most) m->offset = most;
    if (m->offset < 0) m->offset = 0;
  }

  // Sizes, gap and offset must be the ones used in the sums above, or a revealed row would land in
  // the wrong place.
  VirtualListOpts o;
  o.count = rows->count;
  o.sizes = heights;
  o.item_size = rows->item_h;
  o.height = view;
  o.gap = kSlRowGap;
  o.scroll_y = m ? m->offset : 0;
  o.render_item = &SlDisplayRow;
  o.user_data = rows;
  El* list = vorn::VirtualList::New(b->ctx, base::Str("rows"), o);
  if (!list || !m) return list;
  Listener onScroll = Listen(e, &ScrollBounceMetricsOnScroll);
  list->ScrollFromPath()->OnScroll(onScroll);
  m->content = content;
  m->viewport = view;
  // These pointers refer to fields of the same metrics object, so it has to stay in the element
  // state; a copy would still point at the original.
  m->scroll = PositiveScroll{&m->offset, &m->viewport, &m->content};
  vorn::ScrollBounce* bounce = vorn::ScrollBounce::New(b->ctx, base::Str("searchable-list-bounce"), list);
  if (!bounce) return list;
  // The list and the bounce wrapper report to the same listener, so both keep a single offset up
  // to date.
  bounce->Measure(&m->scroll)->OnScroll(onScroll);
  if (b->scroll_bounce >= 0) bounce->Enabled(b->scroll_bounce == 1);
  El* wrapped = bounce->IntoEl();
  return wrapped ? wrapped : list;
}

// Step 8: the popup's list focus, or the standalone list's own focus and "List" keys.
void SlFocusAndKeys(SearchableList* b, SearchableListState* s, El* root) {
  // Pressable by its path, so a press anywhere in the box reaches its focus-on-press.
  root->PathClick(b->id);
  if (b->in_select) {
    // A press on a row takes focus into the list rather than out of the search field to nothing,
    // which the select would read as focus leaving it and close the popup under the pointer.
    if (s->list_focus != 0) root->TrackFocus(s->list_focus)->TabStop(false)->FocusRing(false)->FocusOnPress(true);
    return;
  }
  ListInitKeys();
  u32 hash = b->id.len > 0 ? base::Fnv1a32(base::kFnv32Offset, b->id.s, size_t(b->id.len)) : base::kFnv32Offset;
  // The mask keeps 30 bits, so the id is never negative, and 0 is raised to 1. The same list id
  // gives the same focus id on each build, and two lists sharing an id share it too.
  int focus = int(hash & 0x3FFFFFFF);
  if (focus == 0 || focus == 1) focus = 1;
  root->FocusId(focus)->FocusRing(false)->FocusOnPress(true)->KeyContext(base::Str("List"));
  Listener l = Listen(b->state, &SearchableListState::OnListAction);
  const u32 actions[] = {action::Cancel(), action::Confirm(), action::SelectUp(), action::SelectDown()};
  for (u32 a : actions) root->OnAction(a, l);
}

El* SlBuildList(SearchableList* b) {
  const Theme& t = *ThemeNow(CtxApp(b->ctx));
  El* root = Div(b->arena);
  if (!root) return nullptr;
  root->Id(b->id)->FlexCol()->Role(RoleListBox)->W(b->w)->Pad(4)->Gap(kSlRowGap)->Radius(t.radius);
  root->Border(1, t.border)->Bg(BackgroundSolidOf(t.background));
  SearchableListState* s = SearchableListStateOf(CtxApp(b->ctx), b->state);
  if (!s) return root;
  // Has to precede the search, because with a delegate it replaces the header's items and count,
  // which are read just below.
  SearchableListFlatten(b->ctx, &b->header, s);
  base::Str query = b->header.query ? base::StrTrim(InputValue(b->header.query)) : base::Str("");
  SearchableListSearch(s, b->header.items, b->header.item_count, query);
  if (b->header.query) root->Child(SlSearchRow(b));

  El* body = Div(b->arena);
  if (body) body->WFrac(1)->FlexCol()->Shrink(0);
  float* heights = nullptr;
  int highlighted = -1;
  // Null both when nothing matched and when the row tables could not be allocated; either way the
  // empty view is shown.
  SlRows* rows = s->matched.Size() > 0 ? SlBuildRows(b, s, query, &heights, &highlighted) : nullptr;
  if (body) {
    body->Child(rows ? SlScrollBody(b, s, rows, heights, highlighted) : SlEmptyView(b));
    root->Child(body);
  }
  // Without a scroll body nothing consumes the reveal request, and left standing it would scroll
  // the list when matches return.
  if (!rows) s->reveal = -1;
  if (b->header.footer) {
    El* foot = Div(b->arena);
    // The footer is a sibling of the body, so it stays in view while the rows scroll.
    if (foot) root->Child(foot->WFrac(1)->BorderT(1, t.border)->Pad(UiRem(b->ctx) / 4)->Child(b->header.footer));
  }
  SlFocusAndKeys(b, s, root);
  return root;
}

// --- Placement ---

// Placement runs in the layout of the frame that built the menu, while the state still lives.
void SlRecordPlacement(Bounds, void* context, const AnchoredPlacement* placed) {
  // Placement 255 means not yet decided. Only the first top or bottom result of an open popup is
  // kept, as 0 or 1; any other side leaves it undecided.
  auto* s = static_cast<SearchableListState*>(context);
  if (!s || !placed || !s->open || s->placement != 255) return;
  if (placed->side == AnchoredSideTop) s->placement = 0;
  else if (placed->side == AnchoredSideBottom) s->placement = 1;
}

}  // namespace

El* SearchableList::IntoEl() {
  El* root = SlBuildList(this);
  // Comes last because SlBuildList reads the builder throughout.
  BuilderDone(this);
  return root;
}

El* SearchableListPlaceMenu(Ctx* ctx, El* menu, SearchableListState* state) {
  if (!menu) return nullptr;
  DropdownPlaceContent(menu, 4);
  if (!state) return menu;
  // While the side is undecided, the menu keeps its freedom to flip and carries a hook that
  // records where it landed. If the hook cannot be allocated, the menu is still placed and the
  // next build tries again.
  if (state->placement == 255) {
    // The hook lives in the frame arena because layout calls it after this function has returned.
    base::Arena* arena = CtxArena(ctx);
    auto* hook = arena ? base::ArenaNew<PlacedCallback>(arena) : nullptr;
    ElEvents* events = menu->EnsureEvents();
    if (hook && events) {
      *hook = PlacedCallback{&SlRecordPlacement, state};
      events->onPlaced = hook;
    }
    return menu;
  }
  // The first side holds for as long as the popup stays open: no flipping while the query
  // changes its height.
  menu->style.flags &= ~u32(StyleAnchorBelow | StyleAnchorAbove);
  if (state->placement == 0) menu->AnchorAbove(4);
  else menu->AnchorBelow(4);
  // Flipping is turned off only once a side is recorded; before that it is what lets the menu find
  // the side that fits.
  return menu->AnchorFlip(false);
}

}  // namespace vorn::component
