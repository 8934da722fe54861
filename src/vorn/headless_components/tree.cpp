// The tree model: stored items with their heap blocks, the entries rebuilt from the expansion,
// expanding, collapsing and revealing with their events, the selection and the key actions.
// Entries are rebuilt without recursion through one child index made per rebuild, so a chain of
// any depth costs linear time and no stack. Walks up parent links take at most item-count steps.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/tree.h"

namespace vorn {

namespace {

// The longest id and label pair a block holds: two lengths and two NULs within an int.
constexpr i64 kTreeTextMax = 2147483645;

// The id pointer is the start of each item's single block and the label points into that same
// block, so freeing the id releases both. An item whose text was not stored has a null id, which
// free accepts.
void TreeFreeItems(TreeState* s) {
  for (int i = 0; i < s->items.len; i++) std::free(const_cast<char*>(s->items[i].id.s));
  s->items.Clear();
}

// One block of id, NUL, label, NUL; both empty when too long or out of memory.
void TreeStoreText(TreeItem* item, base::Str id, base::Str label) {
  i64 a = id.s ? id.len : 0, b = label.s ? label.len : 0;
  // Cleared before any early return: the item may be a copy that still carries the caller's
  // pointers, and TreeFreeItems would later free those.
  item->id = base::Str{};
  item->label = base::Str{};
  // The sum is taken in 64 bits, so two long lengths cannot wrap before the comparison.
  if (a < 0 || b < 0 || a + b > kTreeTextMax) return;
  char* block = static_cast<char*>(std::malloc(size_t(a + b + 2)));
  if (!block) return;
  if (a) std::memcpy(block, id.s, size_t(a));
  // With id "ab" and label "xyz" the block has 7 bytes: the id at 0, its NUL at 2, the label at 3
  // and its NUL at 6.
  block[a] = 0;
  if (b) std::memcpy(block + a + 1, label.s, size_t(b));
  block[a + 1 + b] = 0;
  item->id = base::Str(block, int(a));
  item->label = base::Str(block + a + 1, int(b));
}

// A null string equals an empty one, and memcmp is not reached for either.
bool TreeSameId(base::Str a, base::Str b) {
  int la = a.s ? a.len : 0, lb = b.s ? b.len : 0;
  return la == lb && (la == 0 || std::memcmp(a.s, b.s, size_t(la)) == 0);
}

bool TreeValidItem(const TreeState* s, int item) { return item >= 0 && item < s->items.len; }
bool TreeValidEntry(const TreeState* s, int entry) { return entry >= 0 && entry < s->entries.len; }

int TreeFindItem(const TreeState* s, base::Str id) {
  for (int i = 0; i < s->items.len; i++)
    if (TreeSameId(s->items[i].id, id)) return i;
  return -1;
}

int TreeEntryOfItem(const TreeState* s, int item) {
  for (int e = 0; e < s->entries.len; e++)
    if (s->entries[e] == item) return e;
  return -1;
}

// Prefers the tree's own entity, which TreeList::New stores; until then the calling context's
// entity is notified.
void TreeNotify(TreeState* s, Ctx* ctx) {
  if (!ctx || !ctx->app) return;
  NotifyEntity(ctx->app, s->entity.Valid() ? s->entity : ctx->self, ctx->window);
}

// Reaches both the on_event listener and the entity's subscribers. Without a context nothing is
// sent, which is how the reveal overload without one expands silently. The event's id still points
// into the item's block.
void TreeEmit(TreeState* s, Ctx* ctx, TreeEventKind kind, base::Str id, int index) {
  if (!ctx) return;
  TreeEvent e{kind, id, index};
  ListenerCall(ctx->app, ctx->window, s->on_event, &e);
  if (s->entity.Valid()) EntityEmit(ctx->app, ctx->window, s->entity, e);
}

// The offset too: a collapse that shortened the rows below the view would leave an offset past
// the new end, where the visible range starts over at row 0 and every remaining row is built for
// a frame. It lands where the shorter tree ends, against the viewport last laid out.
void TreeClampPositions(TreeState* s) {
  int n = s->entries.len;
  // A selection past the end moves to the last row, or to -1 when no rows remain, while a
  // right-clicked row past the end is dropped.
  if (s->selected >= n) s->selected = n - 1;
  if (s->right_clicked >= n) s->right_clicked = -1;
  // Ten rows of 34 in a viewport of 200 end at 140, so an offset of 300 becomes 140. Three rows
  // give 102 - 200 = -98, and the offset becomes 0.
  double end = double(n) * s->row_height - s->viewport_height;
  if (s->row_height > 0 && s->scroll_offset > 0 && s->scroll_offset > end) s->scroll_offset = end > 0 ? float(end) : 0;
}

// The offset that shows row `entry` by the strategy; the offset unchanged for an invalid entry.
float TreeOffsetFor(const TreeState* s, int entry, ScrollStrategy strategy) {
  if (!TreeValidEntry(s, entry)) return s->scroll_offset;
  double r = s->row_height;
  return VirtualListScrollTo(double(entry) * r, r, s->scroll_offset, s->viewport_height, double(s->entries.len) * r,
                             strategy);
}

}  // namespace

// The text blocks are raw heap memory that the vector of items does not release. Copying a state
// is deleted because two copies would free the same blocks.
TreeState::~TreeState() { TreeFreeItems(this); }

// --- Items and entries ---

void TreeRebuild(TreeState* s) {
  if (!s) return;
  s->entries.Clear();
  int n = s->items.len;
  // Children by parent, in array order: only later items count as children, as display order
  // requires, which also keeps a cyclic parent chain out of the entries.
  base::Vec<int> start, kids, stack, cursor, fill;
  // The entries are already cleared here, so running out of memory leaves an empty tree with its
  // selection reset, not stale rows.
  if (!start.Resize(n + 1) || !fill.Resize(n)) return TreeClampPositions(s);
  for (int i = 0; i <= n; i++) start[i] = 0;
  for (int i = 0; i < n; i++) {
    int p = s->items[i].parent;
    // Counts go one slot to the right, so that the running sum below turns them into start
    // positions. For four items with parents -1, 0, 0, 1 the starts become 0, 2, 3, 3, 3: item 0
    // owns kids[0..2) and item 1 owns kids[2..3).
    if (p >= 0 && p < i) start[p + 1]++;
  }
  for (int i = 0; i < n; i++) start[i + 1] += start[i];
  if (!kids.Resize(start[n])) return TreeClampPositions(s);
  // A separate write position per parent keeps `start` intact, since the walk below still needs it
  // as the bounds of each child range.
  for (int i = 0; i < n; i++) fill[i] = start[i];
  for (int i = 0; i < n; i++) {
    int p = s->items[i].parent;
    if (p >= 0 && p < i) kids[fill[p]++] = i;
  }
  for (int root = 0; root < n; root++) {
    if (s->items[root].parent >= 0) continue;
    stack.Append(root);
    cursor.Append(-1);
    while (stack.len) {
      int top = stack.len - 1, item = stack[top];
      // A cursor of -1 marks an item not yet listed. It is appended before its children, and a
      // collapsed item gets its range's end as cursor, so it is popped at once and its descendants
      // are not visited. With parents -1, 0, 0, 1 and all expanded the order is 0, 1, 3, 2.
      if (cursor[top] < 0) {
        s->entries.Append(item);
        cursor[top] = s->items[item].expanded ? start[item] : start[item + 1];
      }
      if (cursor[top] >= start[item + 1]) {
        stack.len--;
        cursor.len--;
        continue;
      }
      int child = kids[cursor[top]++];
      stack.Append(child);
      cursor.Append(-1);
    }
  }
  TreeClampPositions(s);
}

void TreeSetItems(TreeState* s, Ctx* ctx, const TreeItem* items, int count) {
  if (!s) return;
  // The old blocks go before the new items are read, so `items` must not refer to this state's own
  // items or text.
  TreeFreeItems(s);
  for (int i = 0; items && i < count; i++) {
    TreeItem copy = items[i];
    TreeStoreText(&copy, items[i].id, items[i].label);
    s->items.Append(copy);
  }
  s->selected = -1;
  s->right_clicked = -1;
  TreeRebuild(s);
  if (ctx && ctx->app) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

// Does not rebuild: the row appears only after TreeRebuild. A valid parent already sits earlier in
// the array, which is the order the rebuild requires; any other parent value makes the item a
// root.
int TreeAddItem(TreeState* s, base::Str id, base::Str label, int parent) {
  if (!s) return -1;
  TreeItem item;
  if (TreeValidItem(s, parent)) {
    item.parent = parent;
    item.depth = s->items[parent].depth + 1;
    s->items[parent].has_children = true;
  }
  TreeStoreText(&item, id, label);
  s->items.Append(item);
  return s->items.len - 1;
}

// The result points into the item array, so it must not be held across TreeSetItems.
const TreeItem* TreeEntryItem(const TreeState* s, int entry) {
  if (!s || !TreeValidEntry(s, entry)) return nullptr;
  int item = s->entries[entry];
  return TreeValidItem(s, item) ? &s->items[item] : nullptr;
}

TreeEntry TreeEntryAt(const TreeState* s, int entry) {
  TreeEntry e;
  const TreeItem* item = TreeEntryItem(s, entry);
  if (!item) return e;
  e.item = item;
  e.index = s->entries[entry];
  e.depth = item->depth;
  return e;
}

int TreeIndexOf(const TreeState* s, base::Str id) {
  if (!s) return -1;
  for (int e = 0; e < s->entries.len; e++) {
    const TreeItem* item = TreeEntryItem(s, e);
    if (item && TreeSameId(item->id, id)) return e;
  }
  return -1;
}

// --- Expansion ---

bool TreeToggleExpandAt(TreeState* s, int entry, bool* expanded_out) {
  const TreeItem* found = TreeEntryItem(s, entry);
  if (!found || !found->has_children) return false;
  TreeItem* item = &s->items[s->entries[entry]];
  item->expanded = !item->expanded;
  if (expanded_out) *expanded_out = item->expanded;
  // This is a row number, and the rebuild shifts the rows after the toggled one, so it could come
  // to name a different item.
  s->right_clicked = -1;
  TreeRebuild(s);
  return true;
}

// The toggled row keeps its own number, because only rows after it appear or vanish; the entry in
// the event therefore holds both before and after the rebuild.
bool TreeToggleExpand(TreeState* s, Ctx* ctx, int entry) {
  if (!s || !ctx) return false;
  const TreeItem* item = TreeEntryItem(s, entry);
  if (!item) return false;
  base::Str id = item->id;  // the block stays: toggling frees no item
  bool expanded = false;
  if (!TreeToggleExpandAt(s, entry, &expanded)) return false;
  TreeEmit(s, ctx, expanded ? TreeEventExpand : TreeEventCollapse, id, entry);
  TreeNotify(s, ctx);
  return true;
}

// Opens the ancestors but not the item itself, and leaves the entries stale: callers run
// TreeRebuild afterwards. That is also why the events carry index -1.
void TreeExpandAncestors(TreeState* s, Ctx* ctx, int item) {
  if (!s || !TreeValidItem(s, item)) return;
  base::Vec<int> chain;
  int p = s->items[item].parent;
  for (int steps = 0; steps < s->items.len && TreeValidItem(s, p); steps++) {
    chain.Append(p);
    p = s->items[p].parent;
  }
  // The chain was gathered from the item upwards, so walking it backwards sends the outermost
  // ancestor's event first. A parent repeated by a cycle is already expanded the second time and
  // sends nothing.
  for (int i = chain.len - 1; i >= 0; i--) {
    TreeItem* a = &s->items[chain[i]];
    if (a->expanded) continue;
    a->expanded = true;
    TreeEmit(s, ctx, TreeEventExpand, a->id, -1);
  }
}

int TreeRevealItem(TreeState* s, base::Str id) {
  if (!s) return -1;
  int item = TreeFindItem(s, id);
  if (item < 0) return -1;
  TreeExpandAncestors(s, nullptr, item);
  TreeRebuild(s);
  return TreeEntryOfItem(s, item);
}

int TreeRevealItem(TreeState* s, Ctx* ctx, base::Str id, ScrollStrategy strategy) {
  if (!s) return -1;
  int item = TreeFindItem(s, id);
  if (item < 0) return -1;
  TreeExpandAncestors(s, ctx, item);
  // Must come before the lookup and the scroll, as both the row number and the content length
  // depend on the new entries.
  TreeRebuild(s);
  int entry = TreeEntryOfItem(s, item);
  TreeScrollToItem(s, entry, strategy);
  TreeNotify(s, ctx);
  return entry;
}

// --- Selection and scrolling ---

void TreeSetSelected(TreeState* s, Ctx* ctx, int entry) {
  if (!s) return;
  s->selected = entry;
  TreeNotify(s, ctx);
}

void TreeSetSelectedItem(TreeState* s, Ctx* ctx, base::Str id) {
  if (!s) return;
  int entry = -1;
  if (id.s && id.len > 0) {
    // Visible rows are tried first, so selecting one expands nothing and sends no expand event. An
    // empty or unknown id leaves -1 and clears the selection.
    entry = TreeIndexOf(s, id);
    int item = entry < 0 ? TreeFindItem(s, id) : -1;
    if (item >= 0) {
      TreeExpandAncestors(s, ctx, item);
      TreeRebuild(s);
      entry = TreeEntryOfItem(s, item);
    }
  }
  s->selected = entry;
  TreeNotify(s, ctx);
}

// Wraps at the top: of 5 rows, 3 gives 2, while 0, -1 and an out-of-range 7 all give 4.
int TreeSelectPrev(int selected, int count) {
  if (count <= 0) return -1;
  if (selected <= 0 || selected >= count) return count - 1;
  return selected - 1;
}

// Wraps at the bottom: of 5 rows, 2 gives 3 and 4 gives 0. No selection counts as standing on row
// 0, so -1 gives 1, or 0 when there is a single row.
int TreeSelectNext(int selected, int count) {
  if (count <= 0) return -1;
  if (selected < 0) return count >= 2 ? 1 : 0;
  if (selected >= count - 1) return 0;
  return selected + 1;
}

void TreeScrollToItem(TreeState* s, int entry, ScrollStrategy strategy) {
  // The viewport height stays 0 until the rows are first built, and no offset can be worked out
  // against it.
  if (!s || !(s->viewport_height > 0) || !TreeValidEntry(s, entry)) return;
  s->scroll_offset = TreeOffsetFor(s, entry, strategy);
}

void TreeClickEntry(TreeState* s, Ctx* ctx, int entry) {
  const TreeItem* item = TreeEntryItem(s, entry);
  if (!item || item->disabled) return;
  s->selected = entry;
  TreeToggleExpand(s, ctx, entry);
  // A leaf makes the toggle return early without notifying, yet its selection still has to be
  // redrawn.
  TreeNotify(s, ctx);
}

void TreePerform(TreeState* s, Ctx* ctx, TreeAction action) {
  if (!s) return;
  int n = s->entries.len;
  if (action == TreeActionUp || action == TreeActionDown) {
    s->selected = action == TreeActionUp ? TreeSelectPrev(s->selected, n) : TreeSelectNext(s->selected, n);
    if (s->viewport_height > 0) TreeScrollToItem(s, s->selected, ScrollNearest);
    TreeNotify(s, ctx);
    return;
  }
  const TreeItem* item = TreeEntryItem(s, s->selected);
  if (!item || !item->has_children) return;
  // A toggle changes item->expanded, but each of these lines tests a different action, so at most
  // one toggle happens per call.
  if (action == TreeActionLeft && item->expanded) TreeToggleExpand(s, ctx, s->selected);
  if (action == TreeActionRight && !item->expanded) TreeToggleExpand(s, ctx, s->selected);
  if (action == TreeActionConfirm) TreeToggleExpand(s, ctx, s->selected);
}

TreeAction TreeActionOf(u32 action_id) {
  if (action_id == action::SelectUp()) return TreeActionUp;
  if (action_id == action::SelectDown()) return TreeActionDown;
  if (action_id == action::SelectLeft()) return TreeActionLeft;
  if (action_id == action::SelectRight()) return TreeActionRight;
  if (action_id == action::Confirm()) return TreeActionConfirm;
  return TreeActionNone;
}

void TreeOnAction(TreeState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s || !e) return;
  TreeAction a = TreeActionOf(e->action);
  // Swapped here, before TreePerform, so that there left means collapse and right means expand in
  // either direction.
  if (ctx && LayoutIsRtl(ctx->app)) {
    if (a == TreeActionLeft) {
      a = TreeActionRight;
    } else if (a == TreeActionRight) {
      a = TreeActionLeft;
    }
  }
  if (a == TreeActionNone) {
    // An action the tree does not know is passed on to other handlers instead of ending here.
    const_cast<ActionEvent*>(e)->propagate = true;
    return;
  }
  TreePerform(s, ctx, a);
}

// --- Row and list listeners ---

void TreeState::OnRowClick(TreeState* s, Ctx* ctx, const ClickEvent* e, u64 entry) {
  // A missing event counts as a primary click; the press listener below requires one. The entry
  // was stored when the row was built, so TreeClickEntry checks it against the current rows.
  if (!s || (e && e->button != 0)) return;
  TreeClickEntry(s, ctx, int(entry));
}

void TreeState::OnRowMouseDown(TreeState* s, Ctx* ctx, const MouseDownEvent* e, u64 entry) {
  if (!s || !e || e->button != 1) return;
  const TreeItem* item = TreeEntryItem(s, int(entry));
  if (!item || item->disabled) return;
  // Only the mark changes; the selection stays where it was.
  s->right_clicked = int(entry);
  TreeNotify(s, ctx);
}

void TreeState::OnScroll(TreeState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  s->scroll_offset = e->offsetY;
  TreeNotify(s, ctx);
}

}  // namespace vorn
