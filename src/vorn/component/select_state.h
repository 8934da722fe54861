#pragma once
// The select's retained state: a searchable list state with the popup's own search field, the
// fields the select builder hands over each frame, and single-value semantics on top: items
// replaced with the selection kept by id, selection by index or value, a pick that empties the
// search field and reports a SelectEvent (and a DismissEvent when it closed the popup), and blur
// and outside-press handling that close the popup when focus leaves the select.
//
//   SelectState::New ── on_change = OnListChange, on_close = OnListClose (bound to self)
//   Select::IntoEl ── WatchBlur (focus ids, blur subscriptions once per window and query id)
//   row pick ── OnListChange ── ClearQueryAndRestore ── SelectEvent ── DismissEvent (closed)

#include "vorn/base/str.h"
#include "vorn/component/searchable_list_state.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

// An item was picked or the selection cleared (selected false, a zero path, an empty value).
struct SelectEvent {
  bool selected = false;
  IndexPath index{};
  base::Str value{};
};

// The popup closed; carries nothing.
struct DismissEvent {
  u8 unused = 0;
};

struct SelectState : SearchableListState {
  InputState query_input;
  InputState* query = nullptr;  // the search field in use: query_input or a caller's
  bool searchable = false;
  // Handed over by the select builder each frame.
  IconName trigger_icon = IconNone;
  base::Str title_prefix{};
  bool focus_ring = true;
  Entity<SelectState> self{kNoEntity};
  Window* watched_window = nullptr;
  int watched_query_focus = 0;

  SelectState() = default;

  // Wired: self, query, on_change and on_close.
  static Entity<SelectState> New(App* app);

  SelectState* Searchable(bool on);
  // Replaces the items (referenced, not copied), keeping the selection and the highlight by id;
  // every new item is matched until the next build applies the search field again.
  void SetItems(const SearchableListItem* list, int n);
  void SetSelectedIndex(int i, Ctx* ctx);
  void SetSelectedIndex(const IndexPath* path, Ctx* ctx);
  // Empties the search field and selects the first item with that id (clears when none); no event.
  void SetSelectedValue(base::Str value, Ctx* ctx);
  // The highlighted row's item (the selection while closed); false when none.
  bool SelectedIndex(IndexPath* out) const;
  base::Str SelectedValue() const;
  void Focus(Window* window);
  void SetOpen(bool open, Ctx* ctx);
  void ToggleMenu(Ctx* ctx);
  void ClearQueryAndRestore(Ctx* ctx);
  void Clean(Ctx* ctx);
  void WatchBlur(Window* window);

  static void OnToggle(SelectState* s, Ctx* ctx, const ClickEvent* e);
  static void OnBlur(SelectState* s, Ctx* ctx, const void* e);
  static void OnMouseDownOut(SelectState* s, Ctx* ctx, const MouseDownEvent* e);
  static void OnListChange(SelectState* s, Ctx* ctx, const ListEvent* e);
  static void OnListClose(SelectState* s, Ctx* ctx, const TickEvent* e);
};

inline Entity<SearchableListState> SelectListEntity(Entity<SelectState> e) { return Entity<SearchableListState>{e.id}; }

void SelectToggleOpen(SelectState* s, Ctx* ctx);
// Empties the selection and notifies, nothing more.
void SelectClear(SearchableListState* s, Ctx* ctx);
// Empties the selection and the highlight, notifies and reports a cleared SelectEvent.
void SelectClear(SelectState* s, Ctx* ctx);

}  // namespace vorn::component
