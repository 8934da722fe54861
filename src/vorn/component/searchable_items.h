#pragma once
// The data side of the searchable lists, the select and the combobox: the item record they share
// and three search back ends that filter copies of items by a query and answer the sectioned
// questions a list asks (one group, a flat vector, a vector of groups). Nothing here renders or
// touches a window; every text match is LabelQueryMatches over an item's label (a group's title
// where stated), never its id, badge or title.
//
//   SearchableVec::PerformSearch ── matched (item order) ── ItemsCount / Item / Position
//   SearchableGroupVec::PerformSearch ── per group: SearchableGroup matches ── sections + rows

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/elements/el_records.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

// Copied by value; its texts are views the caller keeps alive.
struct SearchableListItem {
  base::Str label{};  // shown and matched
  base::Str id{};     // the value: selection and look-up compare it byte for byte
  int section = 0;    // of a flattened sectioned source; 0 in a flat list
  bool disabled = false;
  IconName icon = IconNone;
  bool locked = false;  // counts as checked whatever the selection, and cannot be clicked
  base::Str badge{};    // null: none
  base::Str title{};    // null: the label, on a trigger showing this item alone
};

// True for a query of length 0 or less, else whether the label matches; false for a null item
// and a query to match.
bool SearchableItemMatches(const SearchableListItem* item, base::Str query);
// Whether two item ids are the same selection: byte for byte.
bool SearchableIdEq(base::Str a, base::Str b);

struct SearchableGroup;
struct SearchableListState;

// One step of a selection change: remove (true) or add (false) the item at an index of the items.
struct SearchableListChange {
  bool remove = false;
  int index = 0;
};

// What a caller fills to drive a searchable list. Every callback may be null; a null callback
// falls back to the static items or groups of the record (groups win when both are set). The
// member functions are the one way the list asks, so the fallbacks live in one place.
struct SearchableListDelegate {
  void* user_data = nullptr;
  const SearchableListItem* items = nullptr;
  int item_count = 0;
  SearchableGroup* const* groups = nullptr;
  int group_count = 0;
  int (*sectionsCount)(void* user, App* app) = nullptr;
  base::Str (*sectionTitle)(void* user, int section) = nullptr;
  int (*itemsCount)(void* user, int section) = nullptr;
  const SearchableListItem* (*item)(void* user, IndexPath path) = nullptr;
  bool (*position)(void* user, base::Str value, IndexPath* out) = nullptr;
  bool (*matches)(void* user, const SearchableListItem* item, base::Str query) = nullptr;
  El* (*renderItem)(void* user, Ctx* ctx, IndexPath path, const SearchableListItem* item, bool checked) = nullptr;
  El* (*renderSectionHeader)(void* user, Ctx* ctx, int section) = nullptr;
  El* (*renderContent)(void* user, Ctx* ctx, IndexPath path, const SearchableListItem* item) = nullptr;
  bool (*isItemEnabled)(void* user, IndexPath path, const SearchableListItem* item, App* app) = nullptr;
  bool (*isItemChecked)(void* user, IndexPath path, const SearchableListItem* item, const SearchableListState* state,
                        App* app) = nullptr;
  void (*onWillChange)(void* user, SearchableListState* state, const SearchableListChange* changes,
                       int count) = nullptr;
  void (*onConfirm)(void* user, SearchableListState* state, IndexPath path, bool secondary) = nullptr;
  El* (*renderMatchedContent)(void* user, Ctx* ctx, IndexPath path, const SearchableListItem* item,
                              base::Str query) = nullptr;

  // A delegate with only that data set.
  static SearchableListDelegate Items(const SearchableListItem* list, int count);
  static SearchableListDelegate Groups(SearchableGroup* const* list, int count);

  int SectionsCount(const App* app) const;
  base::Str SectionTitle(int section) const;
  int ItemsCount(int section) const;
  const SearchableListItem* Item(IndexPath path) const;
  bool Matches(const SearchableListItem* item, base::Str query) const;
  El* RenderItem(Ctx* ctx, IndexPath path, const SearchableListItem* item, bool checked) const;
  El* RenderSectionHeader(Ctx* ctx, int section) const;
  bool IsItemEnabled(IndexPath path, const SearchableListItem* item, const App* app) const;
  bool IsItemChecked(IndexPath path, const SearchableListItem* item, const SearchableListState* state,
                     const App* app) const;
  void OnWillChange(SearchableListState* state, const SearchableListChange* changes, int count) const;
  // The callback's answer; without one the first item over all sections and rows whose id is
  // value.
  bool Position(base::Str value, IndexPath* out) const;
  void OnConfirm(SearchableListState* state, IndexPath path, bool secondary) const;
};

// A titled group of item copies (the title is not owned).
struct SearchableGroup {
  base::Str title{};
  base::Vec<SearchableListItem> items;

  // Null when out of memory.
  static SearchableGroup* New(base::Str title);
  static void Free(SearchableGroup* group);
  // Append copies; return the group for chaining.
  SearchableGroup* Item(const SearchableListItem& item);
  SearchableGroup* Items(const SearchableListItem* list, int count);
  // Appends the index of every matching item, in item order; true when one matched, else
  // whether the title matches.
  bool MatchedRows(base::Str query, base::Vec<int>* out) const;
  // The title matches; or, for a group with items, an empty query or any matching label.
  bool Matches(base::Str query) const;
};

// A flat vector of item copies with the current search result (indices, in item order).
struct SearchableVec {
  base::Vec<SearchableListItem> items;
  base::Vec<int> matched;

  // Shows every item. Null when out of memory.
  static SearchableVec* New(const SearchableListItem* list, int count);
  static void Free(SearchableVec* vec);
  // The new item is visible whatever the last query was.
  SearchableVec* Push(const SearchableListItem& item);
  void PerformSearch(base::Str query);
  // The number of matched items for section 0; 0 for any other section.
  int ItemsCount(int section) const;
  // The matched item at the path (section 0); null otherwise.
  const SearchableListItem* Item(IndexPath path) const;
  // The first matched item whose id is value; out (when given) gets its path.
  bool Position(base::Str value, IndexPath* out) const;
};

// A visible section of a group vector: start < 0 shows every item of the group; otherwise its
// count rows are the item indices at rows[start ..].
struct SearchableSection {
  int group = 0;
  int start = -1;
  int count = 0;
};

// Groups (owned) with the sections a search left visible, in group order.
struct SearchableGroupVec {
  base::Vec<SearchableGroup*> groups;
  base::Vec<SearchableSection> sections;
  base::Vec<int> rows;

  // Takes the groups; one section per group showing all its items. Null when out of memory (the
  // groups are then freed).
  static SearchableGroupVec* New(SearchableGroup* const* list, int count);
  static void Free(SearchableGroupVec* vec);
  ~SearchableGroupVec();
  void PerformSearch(base::Str query);
  int SectionsCount() const;
  base::Str SectionTitle(int section) const;
  int ItemsCount(int section) const;
  const SearchableListItem* Item(IndexPath path) const;
  // The first visible item whose id is value, sections and rows in order.
  bool Position(base::Str value, IndexPath* out) const;
};

}  // namespace vorn::component
