#pragma once
// The retained state of a searchable list, and through it of the select and the combobox: the
// installed items, the rows that pass the query, the selected items (by index, compared by id),
// the open popup with its placement and focus bookkeeping, and the selection rules: which items
// are checked and which can be picked, how a pick changes the selection in single and multiple
// mode, the limit on selected items, and the "List" and "Select" key actions.
//
//   SearchableListSearch ── items, matched, list.item_count
//   row click / Confirm ── OnRowClick ── SearchableListClick ── ChangesFor ── delegate or Apply
//                                    └─ closes (single) ── focus back ── on_change ── OnConfirm
//   "Select" keys ── OnAction ── SelectToggleOpen (closed) / highlight, click, close (open)
//
// Every reader skips selected indices that no longer name an item, so items may shrink under a
// selection without a crash; callers that replace items remap the selection (the select does).

#include "vorn/base/geometry.h"
#include "vorn/base/vec.h"
#include "vorn/component/searchable_items.h"
#include "vorn/headless_components/list.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn::component {

struct SearchableListState {
  // The row count is the number of matched rows; the selected index is the highlighted row, an
  // index into matched (-1 none).
  ListState list;
  bool multiple = false;
  base::Vec<int> selected;  // indices into items, in the order they were selected
  bool open = false;
  u8 placement = 255;      // the open popup's first side: 0 above, 1 below, 255 not yet placed
  float popup_height = 0;  // the open list's height after its first paint; 0 not measured
  bool was_open = false;   // only while on_change runs for a click that closed the popup
  bool close_on_pick = true;
  base::Vec<int> matched;  // indices into items that pass the query, in item order
  const SearchableListItem* items = nullptr;
  int item_count = 0;
  base::Vec<SearchableListItem> flat_items;  // a delegate's sections, flattened
  int max_selected = 0;                      // 0 or less: no limit
  Listener on_change;                        // a ListEvent of kind 1 after a pick
  Listener on_close;                         // when the popup closes
  int trigger_focus = 0, list_focus = 0, restore_focus = 0;
  SearchableListDelegate delegate;
  bool has_delegate = false;
  bool suppress_confirm = false;  // the owner calls the delegate's OnConfirm itself
  // The trigger's laid-out bounds, written by the select when it has no other target.
  Bounds trigger_bounds;
  // The list box builds only the rows near its viewport; the handle keeps the offset between
  // frames and brings a highlighted row into view. reveal asks for that once (-1 none).
  VirtualListScrollHandle scroll;
  int reveal = -1;

  SearchableListState() = default;
  SearchableListState(const SearchableListState&) = delete;
  SearchableListState& operator=(const SearchableListState&) = delete;
  ~SearchableListState();

  // Values of the selected items in selection order, invalid indices skipped; a null vector is
  // ignored.
  void SelectedValues(base::Vec<base::Str>* out) const;
  // Selection by path (the path maps to the item of that section and row): duplicates and paths
  // naming no item are skipped.
  void SetSelectedIndices(const IndexPath* paths, int n);
  bool AddSelectedIndex(IndexPath path);
  bool RemoveSelectedIndex(IndexPath path);

  // Element listeners bound to the state's entity.
  static void OnRowClick(SearchableListState* s, Ctx* ctx, const ClickEvent* e, u64 row);
  static void OnListAction(SearchableListState* s, Ctx* ctx, const ActionEvent* e);
  static void OnAction(SearchableListState* s, Ctx* ctx, const ActionEvent* e);
};

// The searchable list state behind an entity that begins with one (a plain state, a select's or
// a combobox's); null for a dead entity or any other type.
SearchableListState* SearchableListStateOf(App* app, EntityId id);
inline SearchableListState* SearchableListStateOf(App* app, Entity<SearchableListState> e) {
  return SearchableListStateOf(app, e.id);
}

// --- Paths over the installed items ---
// The item of an array at a path (the row-th item whose section is the path's); -1 when none.
int SearchableListItemOfPath(const SearchableListItem* items, int count, IndexPath path);
// The path of item `flat`: (its section, the number of earlier items of that section); (0, -1)
// for a null state, no items or an index out of range.
IndexPath SearchableListPath(const SearchableListState* s, int flat);
// The inverse; -1 for a null state, no items, a negative part or no item with that path.
int SearchableListFlatIndex(const SearchableListState* s, IndexPath path);

// --- Selection rules ---
bool SearchableListIsChecked(const SearchableListState* s, const SearchableListItem* items, int count, int flat);
bool SearchableListIsEnabled(const SearchableListState* s, const SearchableListItem* items, int count, int flat);
void SearchableListChangesFor(const SearchableListState* s, const SearchableListItem* items, int count, int flat,
                              base::Vec<SearchableListChange>* out);
void SearchableListApply(SearchableListState* s, const SearchableListItem* items, int count,
                         const SearchableListChange* changes, int n);
// Makes the pick; true when it should close the popup.
bool SearchableListClick(SearchableListState* s, int flat);
// Clears the selection; a non-negative index becomes its only entry (unchecked, no notification).
void SearchableListSelectOnly(SearchableListState* s, int flat);
void SearchableListSetMultiple(SearchableListState* s, bool multiple);

// Installs the items, trims the query and refills matched in item order (the delegate's match
// callback when one is in use, asked even for an empty query); the highlight stays.
void SearchableListSearch(SearchableListState* s, const SearchableListItem* items, int n, base::Str query);
// The matched row of an item, -1 when it is filtered out.
int SearchableListMatchedRow(const SearchableListState* s, int flat);
// Moves the highlight to a matched row (-1 none) and asks the list box to bring it into view.
void SearchableListHighlight(SearchableListState* s, int row);

// Opens or closes the popup: opening remembers the window's focus and focuses the list;
// closing gives focus back when it was inside the list and resets the placement; both highlight
// the first selected item's row. Nothing for a null state.
void SelectToggleOpen(SearchableListState* s, Ctx* ctx);
// Makes an element answer the "Select" key actions on the state; nothing without a context,
// element or valid entity.
void SelectBindKeys(Ctx* ctx, El* el, Entity<SearchableListState> state);

}  // namespace vorn::component
