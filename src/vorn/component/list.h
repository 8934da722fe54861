#pragma once
// The themed, virtualised list of the component library over a kit ListState entity: optional
// sections with header and footer rows, a search field above the rows, loading, initial and empty
// views, rubber-band scrolling, keyboard selection and a request for more items near the end.
// Rows are ListItem builders that the application returns from its delegate; ListItem also serves
// on its own for one-off rows. Skeleton is a pulsing placeholder bar and ListLoadingView three
// placeholder rows made of them.
//
//   List::New ── WithDelegate / Count / H / Padding ── IntoEl
//       ── ListSyncDelegate (listeners, counts, paging) ── root, search row ── viewport height
//       ── loading | initial | empty view, or: measure heights ── VirtualList (visible rows:
//          ListRowSource) ── ScrollBounce ── load more ── focus and "List" keys
//
// Everything that lasts is in the ListState entity that the application keeps.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/list.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct InputState;
}

namespace vorn::component {

struct ListItem;

struct ListDelegate {
  void* userData = nullptr;
  int (*sectionsCount)(Ctx* ctx, void* user) = nullptr;
  int (*itemsCount)(Ctx* ctx, void* user, int section) = nullptr;
  ListItem* (*renderItem)(Ctx* ctx, void* user, int section, int row, int flatIndex) = nullptr;
  El* (*renderSectionHeader)(Ctx* ctx, void* user, int section) = nullptr;
  El* (*renderSectionFooter)(Ctx* ctx, void* user, int section) = nullptr;
  El* (*renderEmpty)(Ctx* ctx, void* user) = nullptr;
  El* (*renderInitial)(Ctx* ctx, void* user) = nullptr;
  bool (*loading)(Ctx* ctx, void* user) = nullptr;
  El* (*renderLoading)(Ctx* ctx, void* user) = nullptr;
  bool (*hasMore)(Ctx* ctx, void* user) = nullptr;
  int (*loadMoreThreshold)(void* user) = nullptr;
  Listener onSearch;
  Listener onCancelSearch;
  Listener onSelect;
  Listener onRightClick;
  Listener onConfirm;
  Listener onCancel;
  Listener onLoadMore;
};

using ListRenderItemFn = ListItem* (*)(Ctx* ctx, void* user, int section, int row, int flatIndex);
using ListRenderSectionFn = El* (*)(Ctx* ctx, void* user, int section);

// The row callback's data: the state, the delegate and the two row listeners (bound to the list
// state's entity, each receiving the row's flat item index).
struct ListRowSource {
  ListState* state = nullptr;
  ListDelegate delegate;
  Listener onClick;
  Listener onMouseDown;
};

// Builds one displayed row (a section header, an item or a section footer); null for rows out of
// range or whose renderer is absent or returns null.
El* ListRowSourceRow(void* source, Ctx* ctx, int row);

struct List {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<ListState> state;
  ListDelegate delegate;
  bool delegateSet = false;
  InputState* searchInput = nullptr;
  Listener onSearchFocus;
  El* loadingEl = nullptr;
  El* initialEl = nullptr;
  El* emptyEl = nullptr;
  base::Str searchPlaceholder{};
  UiSize size;
  bool scrollbarVisible = true;
  bool noFocus = false;  // written directly by owners that keep the keyboard focus elsewhere
  f32 padding = 0;
  f32 h = 0;
  i32 scrollBounce = -1;

  static List* New(Ctx* ctx, base::Str id, Entity<ListState> state);
  List* WithDelegate(const ListDelegate& d);
  List* Items(void* user, ListRenderItemFn render);
  List* Headers(ListRenderSectionFn header, ListRenderSectionFn footer);
  List* Count(int n);
  List* Sections(const int* counts, int n);
  List* Searchable(InputState* query, Listener onFocus);
  List* SearchPlaceholder(base::Str text);
  List* WithSize(UiSize s);
  List* ScrollbarVisible(bool b);
  List* ScrollBounce(bool b);
  List* Padding(f32 p);
  List* Loading(El* el);
  List* Initial(El* el);
  List* Empty(El* el);
  List* H(f32 height);
  El* IntoEl();
  // The natural height of the rows (capped at max); max itself when the state is dead or loading.
  f32 ContentHeight(f32 max) const;
};

// Copies the delegate's listeners into the state; with resync also its counts and paging answers.
void ListSyncDelegate(Ctx* ctx, ListState* state, const ListDelegate& delegate, bool resync);

// The pre-paint callback of the list's laid-out height: stores the viewport and asks for more
// items when the rendered range nears the end. Always false (no second layout).
bool ListViewportAt(void* state, Ctx* ctx, El* el, float viewport);

struct ListItem {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  El* content = nullptr;
  bool selected = false;
  bool secondarySelected = false;
  bool confirmed = false;
  bool disabled = false;
  u8 checkIcon = 0;  // an IconName; 0 for none
  StateStyle style;
  base::Str accessibilityLabel{};

  static ListItem* New(Ctx* ctx, El* content);
  ListItem* Selected(bool b);
  ListItem* SecondarySelected(bool b);
  ListItem* Confirmed(bool b);
  ListItem* CheckIcon(IconName icon);
  ListItem* Disabled(bool b);
  ListItem* Style(const StateStyle& s);
  ListItem* AccessibilityLabel(base::Str text);
  El* IntoEl(base::Str id, Listener onClick, Listener onSecondary);
};

// A disabled item holding the content.
ListItem* ListSeparatorItem(Ctx* ctx, El* content);
// Three placeholder rows; the given height when positive.
El* ListLoadingView(Ctx* ctx, f32 height);

struct Skeleton {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  bool secondary = false;
  f32 w = kSizeFull;
  f32 h = 16;  // 1 rem

  static Skeleton* New(Ctx* ctx);
  Skeleton* W(f32 width);
  Skeleton* H(f32 height);
  Skeleton* Secondary();
  El* IntoEl();
};

}  // namespace vorn::component
