#pragma once
// The searchable list box: a framed list over a SearchableListState with an optional search row,
// section headers, rows of icon, label, badge and check mark, an empty view and a footer. It
// stands alone (taking focus and the "List" keys) or fills the popup of a select or combobox
// (InSelect). The body is the kit's virtual list: only the rows near the viewport are built, so a
// frame over 100,000 matched items costs what a screenful costs; headers are rows of their own.
//
//   SearchableList::New ── setters ── IntoEl
//       ── flatten a delegate ── SearchableListSearch (trimmed query) ── search row
//       ── display rows (header, item) with heights ── VirtualList (rows in view) ── bounce
//       ── footer ── focus and keys ("List", or the select's list focus)
//   SearchableListPlaceMenu ── DropdownPlaceContent (4) ── the first side kept while open

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/component/searchable_list_state.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
struct InputState;
struct ScrollBounceMetrics;
}  // namespace vorn

namespace vorn::component {

// The part of the builder the select and the combobox hand to their popup list whole.
struct SearchableListHeader {
  const SearchableListItem* items = nullptr;
  int item_count = 0;
  const base::Str* section_titles = nullptr;  // one per section; null: no section headers
  int section_count = 0;
  InputState* query = nullptr;  // null: not searchable
  Listener on_query_focus;
  El* footer = nullptr;
  IconName check_icon = IconCheck;
  UiSize size{};
  bool highlight = false;  // mark the query's matches inside labels
  SearchableListDelegate delegate;
  bool has_delegate = false;
};

struct SearchableList {
  SearchableListHeader header;
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<SearchableListState> state{kNoEntity};
  El* empty = nullptr;  // null: the built-in empty view
  float w = 240;
  float max_h = 320;
  bool in_select = false;
  int scroll_bounce = -1;  // -1 the kit's default, 0 off, 1 on

  static SearchableList* New(Ctx* ctx, base::Str id, Entity<SearchableListState> state, InputState* query);
  SearchableList* OnQueryFocus(Listener l);
  SearchableList* Empty(El* el);
  SearchableList* W(float width);
  SearchableList* MaxH(float height);
  SearchableList* InSelect(bool on);
  SearchableList* ScrollBounce(bool on);
  El* IntoEl();
};

// One row: icon, label and badge as children, the check mark at the end (laid out but invisible
// when unchecked, so labels of checked and unchecked rows line up).
struct SearchableListItemElement {
  Ctx* ctx = nullptr;
  u64 index = 0;
  UiSize size{};
  bool selected = false;  // the keyboard-highlighted row
  bool checked = false;
  bool disabled = false;
  IconName check_icon = IconCheck;
  base::Vec<El*> children;  // in the frame arena
  Style refine{};
  u32 refine_fields = 0;
  float height = -1;  // the row's fixed height inside a virtual list; -1 as laid out

  static SearchableListItemElement* New(Ctx* ctx, u64 index);
  SearchableListItemElement* Checked(bool on);
  SearchableListItemElement* CheckIcon(IconName icon);
  SearchableListItemElement* Disabled(bool on);
  SearchableListItemElement* Selected(bool on);
  SearchableListItemElement* WithSize(UiSize s);
  SearchableListItemElement* Child(El* el);
  SearchableListItemElement* Refine(const Style& style, u32 fields);
  bool IsSelected() const;
  El* IntoEl();
};

// With a delegate in the header: its sections flattened into the state's items (each item's
// section written), the header pointed at those copies and the delegate copied into the state.
// Without one the state's delegate is switched off.
void SearchableListFlatten(Ctx* ctx, SearchableListHeader* header, SearchableListState* s);

// Row padding and font of a list size.
struct UiListMetrics {
  float pad_x = 5, pad_y = 4, font = 16;
};
UiListMetrics UiListMetricsOf(const Ctx* ctx, UiSize size);
// Sets the element's row padding and font size; returns it.
El* UiListSize(const Ctx* ctx, El* el, UiSize size);
// The fixed heights of an item row and of a section header row at a size (what the virtual
// list lays the rows out at).
float SearchableListRowHeight(const Ctx* ctx, UiSize size);
float SearchableListHeaderHeight(const Ctx* ctx);

// Floats the popup list at its trigger (below, flipping above when it does not fit) and keeps
// the first side for as long as the popup stays open. Null for a null menu.
El* SearchableListPlaceMenu(Ctx* ctx, El* menu, SearchableListState* state);

// The list's scroll listener: stores the vertical offset and notifies.
void ScrollBounceMetricsOnScroll(ScrollBounceMetrics* m, Ctx* ctx, const ScrollEvent* e);

}  // namespace vorn::component
