#pragma once
// The model behind every selectable list of the kit: a flat run of items grouped into sections,
// shown as rows that may add a header and a footer row per non-empty section. It keeps the
// selected and the right-clicked item, the scroll offset with its viewport, cached row heights, a
// search query fed from a text input and the paging state of lists that load more. Keys, clicks
// and right-clicks become selection changes, confirmations and cancellations, reported to the
// owner's listeners and emitted as ListEvent from the list's own entity. The styled list renders
// the rows and keeps the viewport height, the query input and the entity current.
//
//   "List" keys ── ListOnAction ── ListPerform ── selected / on_confirm / on_cancel ── ListEmit
//   row click ── OnRowClick ── ListClickRow (selects and confirms at once)
//   query field change ── OnQueryInput ── search (trimmed, unchanged queries skipped)
//
// An entry is an item's index over all sections; a row is an index into the displayed rows.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/positive_scroll.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct El;
struct InputState;
struct InputEvent;

// An item's place (IndexPath): its section and its index within the section; column is always 0
// here. The empty path is section 0, row -1.
inline constexpr IndexPath kListEmptyPath{0, -1, 0};

struct ListSelectionChange {
  bool has_selection = false;
  IndexPath path = kListEmptyPath;
};

// kind: 0 item, 1 section header, 2 section footer; entry -1 for all but item rows.
struct ListRow {
  int kind = 0;
  int section = 0;
  int item = 0;
  int entry = -1;
};

enum ListEventKind : u8 { ListEventSelect = 0, ListEventConfirm = 1, ListEventCancel = 2 };

struct ListEvent {
  ListEventKind kind = ListEventSelect;
  int index = -1;
  bool secondary = false;
};

// ListActionOf gives Confirm + 0x100 for the secondary confirmation.
enum ListAction : int {
  ListActionNone = 0,
  ListActionSelectUp = 1,
  ListActionSelectDown = 2,
  ListActionConfirm = 3,
  ListActionCancel = 4,
  ListActionSecondaryConfirm = 0x100 + 3,
};

struct ListState {
  int item_count = 0;
  int selected = -1;
  int right_clicked = -1;
  bool selectable = true;
  bool cancel_clears_selection = true;
  base::Vec<int> section_counts;
  bool has_section_headers = false;
  bool has_section_footers = false;
  float item_height = 32;
  float header_height = 0;
  float footer_height = 0;
  IndexPath item_to_measure;
  base::Vec<float> row_heights;
  // The running totals of row_heights, one more than it (row_sums[i] the rows above row i), kept
  // with it: a frame of a long list with section rows looks its rows up in them instead of
  // summing every row above the viewport. Both are written by ListPrepareRowHeights alone.
  base::Vec<double> row_sums;
  // Which rows the table was made for (the sections with rows and whether each has a header and
  // a footer): sections that move their rows about keep the row total, not the rows' places.
  u64 row_shape = 0;
  float scroll_offset = 0;
  float viewport_height = 0;
  bool loading = false;
  bool has_more = false;
  int load_more_threshold = 20;
  Listener on_event;
  Listener on_search;
  Listener on_search_cancel;
  Listener on_selection;
  Listener on_right_click;
  Listener on_confirm;
  Listener on_cancel;
  Listener on_load_more;
  InputState* query_input = nullptr;  // not owned
  char* last_query = nullptr;         // heap, NUL-terminated; null when none
  int last_query_len = 0;
  EntityId entity;
  // What the styled list keeps here: the content height with the scroll view over the three
  // scroll fields, the entity that last rendered the list and the focus handle (0 = none yet).
  float content_height = 0;
  PositiveScroll scroll_view;
  EntityId owner;
  int focus_handle = 0;
  // The row total, rendered end and loading answer of the last look at loading more, and whether
  // more was asked for since they last changed (the end only counts when it grew): one request
  // per change, not one per frame.
  int load_more_total = -1;
  int load_more_end = -1;
  bool load_more_loading = false;
  bool load_more_asked = false;

  ListState() = default;
  ListState(const ListState&) = delete;
  ListState& operator=(const ListState&) = delete;
  ~ListState();

  // Element listeners; the row listeners get the row's entry as their stored argument.
  static void OnRowClick(ListState* s, Ctx* ctx, const ClickEvent* e, u64 entry);
  static void OnRowMouseDown(ListState* s, Ctx* ctx, const MouseDownEvent* e, u64 entry);
  static void OnMouseDownOut(ListState* s, Ctx* ctx, const void* e);
  static void OnScroll(ListState* s, Ctx* ctx, const ScrollEvent* e);
  static void OnQueryInput(ListState* s, Ctx* ctx, const InputEvent* e);
};

// How the styled list draws the active row: filled (the default) or with the accent colours.
struct ListSettings {
  bool active_filled = true;
};

struct ListActiveStyle {
  Background background;
  float border_width = 0;
  Rgba border_color;
  bool overlay = false;
};

// --- Row model ---
void ListSetSections(ListState* s, const int* counts, int count, bool has_headers, bool has_footers);
void ListSetCount(ListState* s, int n);
int ListRowCount(const ListState* s);
ListRow ListRowAt(const ListState* s, int row);
IndexPath ListIndexPathOf(const ListState* s, int entry);
int ListEntryOf(const ListState* s, IndexPath path);
int ListRowOfEntry(const ListState* s, int entry);
int ListNextIndex(const ListState* s);
int ListPrevIndex(const ListState* s);

// --- Heights and scrolling ---
void ListPrepareRowHeights(ListState* s, float item_h, float header_h, float footer_h);
const base::Vec<float>* ListRowHeights(const ListState* s);
// The running totals of the row heights (total + 1 of them), or null while they do not match the
// rows.
const double* ListRowSums(const ListState* s, int total);
void ListScrollToItem(ListState* s, int entry, ScrollStrategy strategy);

// --- Selection and right-click ---
void ListSetSelectedIndex(ListState* s, Ctx* ctx, int entry, bool scroll, ScrollStrategy strategy);
bool ListSelectedIndex(const ListState* s, IndexPath* path_out);
void ListSetRightClickedIndex(ListState* s, Ctx* ctx, int entry);
bool ListRightClickedIndex(const ListState* s, IndexPath* path_out);
void ListRightClickRow(ListState* s, Ctx* ctx, int entry);
void ListClickRow(ListState* s, Ctx* ctx, int entry, bool secondary);
void ListSetItemToMeasureIndex(ListState* s, Ctx* ctx, IndexPath path);

// --- Search ---
void ListSetQuery(ListState* s, Ctx* ctx, base::Str text);
void ListSearchFromInput(ListState* s, Ctx* ctx, base::Str text);
void ListCancelSearch(ListState* s, Ctx* ctx);

// --- Paging ---
bool ListShouldLoadMore(const ListState* s, int last_visible_row);
void ListRequestLoadMore(ListState* s, Ctx* ctx);

// --- Actions and keys ---
void ListPerform(ListState* s, Ctx* ctx, ListAction action, bool secondary);
ListAction ListActionOf(u32 action_id, i64 argument);
void ListOnAction(ListState* s, Ctx* ctx, const ActionEvent* e);

// The "List" key context.
base::Str ListContext();
// Binds the "List" rows once per keymap generation: escape cancels, enter (with the secondary
// modifier: the alternative) confirms, up and down move the selection.
void ListInitKeys();
// Gives the element the "List" key context and the four action listeners on the list entity.
void ListBindKeys(Ctx* ctx, El* el, Entity<ListState> list);

// --- Settings and the active row ---
ListSettings* ListSettingsNow(App* app);
void ListSettingsSet(App* app, const ListSettings& settings);
ListActiveStyle ListActiveStyleOf(const ListSettings* settings, Background first_bg, Rgba color, Background second_bg,
                                  bool use_first);
// An outline laid over the active row: absolutely placed over it, radius and a 1-point border.
El* ListActiveOverlay(base::Arena* arena, Rgba color, float radius);

}  // namespace vorn
