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
