// The searchable lists' item matching and search back ends. Results keep item order and persist
// until the next search; adding items never re-runs one, except that a vector's pushed item joins
// its result at once. Every reader checks its indices, so a path outside the result names nothing.

#include "vorn/component/searchable_items.h"

#include <new>

#include "vorn/component/label.h"

namespace vorn::component {

// Filters items by a query and answers lookups by index path: how many rows a section has, which
// item a path names, and where an id sits. A search copies no items. The plain vector stores the
// indices that matched, while the group vector stores one flat index array for all groups, with
// sections marking slices of it. Lookups go back through those indices to the items, so after a
// new PerformSearch an old path may name another item. An empty query matches everything, even a
// null item; otherwise the label decides.
bool SearchableItemMatches(const SearchableListItem* item, base::Str query) {
  if (query.len <= 0) return true;
  return item && LabelQueryMatches(item->label, query);
}

// Two empty ids are equal without a look at their pointers, which may be null; the bytes are
// compared only for equal, non-zero lengths.
bool SearchableIdEq(base::Str a, base::Str b) { return a.len == b.len && (a.len == 0 || base::StrEqRest(a, b)); }

namespace {

bool SearchableSameId(const SearchableListItem& item, base::Str value) { return SearchableIdEq(item.id, value); }

}  // namespace

// --- SearchableGroup ---

SearchableGroup* SearchableGroup::New(base::Str title) {
  SearchableGroup* g = new (std::nothrow) SearchableGroup();
  if (g) g->title = title;
  return g;
}

void SearchableGroup::Free(SearchableGroup* group) {
  if (!group) return;
  group->items.Free();
  delete group;
}

SearchableGroup* SearchableGroup::Item(const SearchableListItem& item) {
  items.Append(item);
  return this;
}

SearchableGroup* SearchableGroup::Items(const SearchableListItem* list, int count) {
  // A null list adds nothing, whatever the count.
  for (int i = 0; list && i < count; i++) items.Append(list[i]);
  return this;
}

// Appends to out without clearing it, because PerformSearch gathers all groups in one array. A
// null out gives just the yes or no.
bool SearchableGroup::MatchedRows(base::Str query, base::Vec<int>* out) const {
  bool any = false;
  for (int i = 0; i < items.Size(); i++) {
    if (!SearchableItemMatches(&items[i], query)) continue;
    any = true;
    if (out) out->Append(i);
  }
  return any || LabelQueryMatches(title, query);
}

bool SearchableGroup::Matches(base::Str query) const {
  if (LabelQueryMatches(title, query)) return true;
  // Without items only the title can match, so this test must come before the one for an empty
  // query.
  if (items.Size() == 0) return false;
  if (query.len <= 0) return true;
  for (const SearchableListItem& item : items) {
    if (SearchableItemMatches(&item, query)) return true;
  }
  return false;
}

// --- SearchableVec ---

SearchableVec* SearchableVec::New(const SearchableListItem* list, int count) {
  SearchableVec* v = new (std::nothrow) SearchableVec();
  if (!v) return nullptr;
  // Going through Push makes all the items visible before any search has run.
  for (int i = 0; list && i < count; i++) v->Push(list[i]);
  return v;
}

void SearchableVec::Free(SearchableVec* vec) {
  if (!vec) return;
  vec->items.Free();
  vec->matched.Free();
  delete vec;
}

// Keeps both arrays in step: with 3 items, index 3 is appended and the item lands there. If
// storing the item fails, the index is taken back; if storing the index fails, the item is not
// added.
SearchableVec* SearchableVec::Push(const SearchableListItem& item) {
  // The index goes in first: a pushed item shows through whatever query came before.
  if (matched.Append(items.Size()) && !items.Append(item)) matched.len--;
  return this;
}

void SearchableVec::PerformSearch(base::Str query) {
  matched.Clear();
  for (int i = 0; i < items.Size(); i++) {
    if (SearchableItemMatches(&items[i], query)) matched.Append(i);
  }
}

int SearchableVec::ItemsCount(int section) const { return section == 0 ? matched.Size() : 0; }

const SearchableListItem* SearchableVec::Item(IndexPath path) const {
  if (path.section != 0 || path.row < 0 || path.row >= matched.Size()) return nullptr;
  // A row counts within the result, not within items: with matched {1, 4}, row 1 names items[4].
  int at = matched[path.row];
  return at >= 0 && at < items.Size() ? &items[at] : nullptr;
}

// Looks only at matched rows, so an id filtered out is not found. The first of duplicate ids wins,
// and out is untouched on false.
bool SearchableVec::Position(base::Str value, IndexPath* out) const {
  for (int row = 0; row < matched.Size(); row++) {
    int at = matched[row];
    if (at < 0 || at >= items.Size() || !SearchableSameId(items[at], value)) continue;
    if (out) *out = IndexPath{0, row, 0};
    return true;
  }
  return false;
}

// --- SearchableGroupVec ---

SearchableGroupVec* SearchableGroupVec::New(SearchableGroup* const* list, int count) {
  SearchableGroupVec* v = new (std::nothrow) SearchableGroupVec();
  if (!v) {
    // Ownership of the groups passes in with the call, so they are freed even when the vector
    // cannot be made.
    for (int i = 0; list && i < count; i++) SearchableGroup::Free(list[i]);
    return nullptr;
  }
  for (int i = 0; list && i < count; i++) {
    if (!v->groups.Append(list[i])) {
      SearchableGroup::Free(list[i]);
      continue;
    }
    // A start of -1 marks a section that no search has filled: its rows are the group's items
    // directly, counted live.
    v->sections.Append(SearchableSection{v->groups.Size() - 1, -1, 0});
  }
  return v;
}

void SearchableGroupVec::Free(SearchableGroupVec* vec) { delete vec; }

SearchableGroupVec::~SearchableGroupVec() {
  for (SearchableGroup* g : groups) SearchableGroup::Free(g);
  groups.Free();
  sections.Free();
  rows.Free();
}

void SearchableGroupVec::PerformSearch(base::Str query) {
  // Both are cleared together, since sections hold offsets into rows.
  sections.Clear();
  rows.Clear();
  for (int g = 0; g < groups.Size(); g++) {
    const SearchableGroup* group = groups[g];
    if (!group) continue;
    // If group 0 matches items 0 and 2 and group 1 matches item 1, rows is {0, 2, 1} and the
    // sections are {0, 0, 2} and {1, 2, 1}.
    int first = rows.Size();
    bool shown = group->MatchedRows(query, &rows);
    // Rows appended: the group with them; none but a matching title: a bare header.
    if (shown) sections.Append(SearchableSection{g, first, rows.Size() - first});
  }
}

int SearchableGroupVec::SectionsCount() const { return sections.Size(); }

base::Str SearchableGroupVec::SectionTitle(int section) const {
  if (section < 0 || section >= sections.Size()) return base::Str{};
  // Sections count only shown groups: with group 0 filtered out, section 0 stands for group 1.
  int g = sections[section].group;
  return g >= 0 && g < groups.Size() && groups[g] ? groups[g]->title : base::Str{};
}

int SearchableGroupVec::ItemsCount(int section) const {
  if (section < 0 || section >= sections.Size()) return 0;
  const SearchableSection& s = sections[section];
  // Zero is a valid start, so only a negative one means unsearched.
  if (s.start >= 0) return s.count;
  int g = s.group;
  return g >= 0 && g < groups.Size() && groups[g] ? groups[g]->items.Size() : 0;
}

const SearchableListItem* SearchableGroupVec::Item(IndexPath path) const {
  if (path.section < 0 || path.section >= sections.Size() || path.row < 0) return nullptr;
  const SearchableSection& s = sections[path.section];
  if (s.group < 0 || s.group >= groups.Size() || !groups[s.group]) return nullptr;
  int at = path.row;
  if (s.start >= 0) {
    if (path.row >= s.count || s.start + path.row >= rows.Size()) return nullptr;
    at = rows[s.start + path.row];
  }
  const base::Vec<SearchableListItem>& items = groups[s.group]->items;
  return at >= 0 && at < items.Size() ? &items[at] : nullptr;
}

// Sees only what the last search shows, and returns the first match in section order.
bool SearchableGroupVec::Position(base::Str value, IndexPath* out) const {
  for (int section = 0; section < sections.Size(); section++) {
    int n = ItemsCount(section);
    for (int row = 0; row < n; row++) {
      const SearchableListItem* item = Item(IndexPath{section, row, 0});
      if (!item || !SearchableSameId(*item, value)) continue;
      if (out) *out = IndexPath{section, row, 0};
      return true;
    }
  }
  return false;
}

}  // namespace vorn::component
