#pragma once
// The combobox: a searchable, optionally multi-selecting select whose state decides about
// commits, events and focus. ComboboxState extends the searchable list state with its own query
// field and a snapshot of the last committed selection; the list's picks become change events
// (when the selection differs from the snapshot) and confirm events (a single pick, a press
// outside the popup). The Combobox builder fills a Select from its own fields and the state.
//
//   row pick ── on_change = ComboboxState::OnListChange ── change? ── confirm (single) ── close
//   press outside ── OnMouseDownOut ── confirm ── close ── focus back on the trigger
//   Combobox::IntoEl ── search placeholder ── items to the state ── Select::IntoEl

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/component/searchable_list_state.h"
#include "vorn/component/select.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

enum ComboboxEventKind : u8 { ComboboxEventChange = 0, ComboboxEventConfirm = 1 };

// The values of the selected items in selection order; the array lives for the emission only.
struct ComboboxEvent {
  u8 kind = ComboboxEventChange;
  const base::Str* values = nullptr;
  int count = 0;
};

struct ComboboxState : SearchableListState {
  InputState query;
  base::Vec<int> snapshot;  // the selection at the last commit
  bool multi_select = false;
  bool searchable = false;
  EntityId entity = kNoEntity;

  ComboboxState() = default;
  ~ComboboxState();

  // The entity with its id stored and OnListChange installed; invalid without an application.
  static Entity<ComboboxState> New(App* app);

  ComboboxState* Multiple(bool on);
  ComboboxState* Searchable(bool on);
  // All items pass whatever the query field holds.
  void SetItems(const SearchableListItem* list, int n);
  void SetDelegate(const SearchableListDelegate& d);
  base::Str SelectedValue() const;
  // The list's focus while open, else the trigger's.
  int FocusHandleNow() const;
  // The path setters commit: the snapshot follows and the entity is marked changed; no event.
  void SetSelectedIndices(const IndexPath* paths, int n, Ctx* ctx);
  bool AddSelectedIndex(IndexPath path, Ctx* ctx);
  bool RemoveSelectedIndex(IndexPath path, Ctx* ctx);
  // Selects every value that names an item (neither single mode nor the limit applies); no event.
  void SetSelectedValues(const base::Str* values, int n, Ctx* ctx);
  void ClearSelection(Ctx* ctx);
  void Emit(Ctx* ctx, ComboboxEventKind kind);
  void SetQuery(base::Str text, Ctx* ctx);
  void SetOpen(bool open, Ctx* ctx);
  void Focus(Window* window) const;

  static void OnListChange(ComboboxState* s, Ctx* ctx, const ListEvent* e);
  static void OnToggle(ComboboxState* s, Ctx* ctx, const ClickEvent* e);
  static void OnClear(ComboboxState* s, Ctx* ctx, const ClickEvent* e);
  static void OnMouseDownOut(ComboboxState* s, Ctx* ctx, const MouseDownEvent* e);
};

inline Entity<SearchableListState> ComboboxListEntity(Entity<ComboboxState> e) {
  return Entity<SearchableListState>{e.id};
}

// What a trigger renderer is told, for the duration of its call.
struct ComboboxTriggerContext {
  ComboboxState* state = nullptr;
  base::Str placeholder{};
  bool has_placeholder = false;
  bool open = false;
  bool disabled = false;
  UiSize size{};

  int SelectionCount() const;
  int SelectionIndex(int i) const;
  const SearchableListItem* SelectionItem(int i) const;
  base::Str Placeholder() const;
};

using ComboboxTriggerFn = El* (*)(Ctx* ctx, void* user, const ComboboxTriggerContext* trigger);
using ComboboxElFn = El* (*)(Ctx* ctx, void* user);

struct Combobox {
  // The select's common fields (items, search field, footer, sizes, listeners, ...): set them
  // here directly; IntoEl hands them to the select it builds.
  Select select;
  Entity<ComboboxState> combo_state{kNoEntity};
  base::Str search_placeholder{};  // empty: the translated "Search..."
  ComboboxTriggerFn render_trigger = nullptr;
  void* render_trigger_user = nullptr;
  ComboboxElFn render_footer = nullptr;
  void* render_footer_user = nullptr;
  ComboboxElFn render_empty = nullptr;
  void* render_empty_user = nullptr;
  Refinement refine;
  ElRefiner refiner;

  // Over a plain searchable list state with the caller's query field.
  static Combobox* New(Ctx* ctx, base::Str id, Entity<SearchableListState> state, InputState* query);
  // Over a combobox state: its query field, searchable, OnListChange installed.
  static Combobox* New(Ctx* ctx, base::Str id, Entity<ComboboxState> state);
  Combobox* SearchPlaceholder(base::Str text);
  Combobox* Multiple(bool on);
  Combobox* MaxSelected(int n);
  Combobox* OnQueryFocus(Listener l);
  Combobox* RenderTrigger(void* user, ComboboxTriggerFn fn);
  Combobox* RenderFooter(void* user, ComboboxElFn fn);
  Combobox* RenderEmpty(void* user, ComboboxElFn fn);
  Combobox* Refine(const Style& style, u32 mask);
  Combobox* Refiner(ElRefiner r);
  El* IntoEl();
};

}  // namespace vorn::component
