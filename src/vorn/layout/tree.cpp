// The layout node store: slots, generation-tagged ids, parent/child links, dirty propagation and
// the unreachable-node walk. Invariants: a slot's record is never freed before the tree; a freed
// slot's index sits on `freeIndices` (reused last-in first-out) and its generation is bumped on
// reuse, so ids of removed nodes never address the new node; every mutation marks the changed
// node and its ancestors dirty, stopping at the first cache that is already cleared.
#include "vorn/layout/tree.h"

#include <new>

namespace taffy {

// The low half holds index + 1, so id 0 can stand for "no node"; index 4 at generation 2 gives
// 0x0000000200000005. The generation is widened before the shift, since shifting a 32-bit value by
// 32 is undefined.
static NodeId MakeId(uint32_t index, uint32_t generation) { return (NodeId)(index + 1) | ((NodeId)generation << 32); }

static void ClearParentLink(NodeData* rec) {
  rec->parent = 0;
  rec->hasParent = false;
}

// Resets the bookkeeping by hand, whatever state a reused record was left in; the stored entries
// themselves are not touched.
static void EmptyCache(Cache* cache) {
  cache->filled = 0;
  cache->used = 0;
  cache->hand = 0;
  cache->cleared = true;
  cache->incomplete = false;
}

void GridInfo::Reset() {
  present = false;
  columns.trackEdges.Free();
  columns.collapsedRuns.Free();
  rows.trackEdges.Free();
  rows.collapsedRuns.Free();
}

// --- Lifetime ---

void TaffyTree::Init(int capacity) {
  Free();  // a tree re-initialised while holding records must not leak them
  allocatedCount = 0;
  useRounding = true;
  if (capacity > 0) nodes.Reserve(capacity);
}

// Empties the tree but keeps slots, records and generations, so ids handed out before stay invalid
// when their slots are filled again. Slots are pushed in ascending order, so with three of them
// the next insert takes index 2.
void TaffyTree::Clear() {
  // The loop below pushes free slots as well as live ones. Without this reset a slot already
  // listed would be listed twice and later handed to two nodes.
  freeIndices.Clear();
  changed.Clear();
  for (int32_t i = 0; i < nodes.len; i++) {
    NodeData* rec = nodes[i].rec;
    if (!rec) continue;
    rec->alive = false;
    nodes[i].live = 0;
    // A slot freed earlier has a null style here, which Release ignores, so no holder is counted
    // off twice.
    styles.Release(rec->style);
    rec->style = nullptr;
    rec->children.Clear();
    ClearParentLink(rec);
    freeIndices.Append((uint32_t)i);
  }
  liveCount = 0;
}

void TaffyTree::Free() {
  for (int32_t i = 0; i < nodes.len; i++) {
    NodeData* rec = nodes[i].rec;
    if (!rec) continue;
    // These lists are reached through the records, so they have to go before the chunks that
    // contain the records are deleted.
    rec->children.Free();
    rec->cold->hoistedChildren.Free();
    rec->cold->gridInfo.Reset();
  }
  // The cached outputs' candidate lists go with their records.
  for (int32_t i = 0; i < hotChunks.len; i++) delete[] hotChunks[i];
  for (int32_t i = 0; i < coldChunks.len; i++) delete[] coldChunks[i];
  hotChunks.Free();
  coldChunks.Free();
  // Equal counters make the next NewRecord allocate a new pair of chunks instead of indexing the
  // deleted ones.
  chunkUsed = chunkSize = 0;
  nodes.Free();
  freeIndices.Free();
  // The store drops all its records at once, so the nodes' styles need no Release of their own in
  // the loop above.
  styles.Free();
  changed.Free();
  liveCount = 0;
}

// --- Nodes ---

NodeData* TaffyTree::Get(NodeId node) const {
  uint32_t slot = SlotOf(node);
  // Slot 0 is refused first because the index below is slot - 1.
  if (slot == 0 || slot > (uint32_t)nodes.len) return nullptr;
  const NodeSlot& s = nodes[(int32_t)slot - 1];
  // One comparison of the full id covers both liveness and generation: a free slot holds 0, and a
  // reused one holds an id with a higher generation than the stale id.
  return s.live == node ? s.rec : nullptr;
}

constexpr int32_t kFirstChunk = 16, kLargestChunk = 1024;

// The next unused record of the chunks, with its cold part: a new pair of chunks, as large as
// the tree so far (within bounds), when the last is full. Null when memory cannot be had.
static NodeData* NewRecord(TaffyTree* tree) {
  // Also true for a tree without chunks, where both counters are 0.
  if (tree->chunkUsed == tree->chunkSize) {
    // TakeSlot has already appended the new slot, so nodes.len includes it. Filling an empty tree
    // makes a chunk of 16 at the first node, 17 at the 17th and 34 at the 34th: capacity about
    // doubles until chunks reach 1024.
    int32_t size = tree->nodes.len < kFirstChunk     ? kFirstChunk
                   : tree->nodes.len > kLargestChunk ? kLargestChunk
                                                     : tree->nodes.len;
    NodeData* hot = new (std::nothrow) NodeData[size];
    NodeCold* cold = new (std::nothrow) NodeCold[size];
    if (!hot || !cold || !tree->hotChunks.Append(hot)) {
      delete[] hot;
      delete[] cold;
      return nullptr;
    }
    if (!tree->coldChunks.Append(cold)) {
      // Both chunk lists must stay equally long, because the last entries of the two are used as a
      // pair.
      tree->hotChunks.RemoveAt(tree->hotChunks.len - 1);
      delete[] hot;
      delete[] cold;
      return nullptr;
    }
    tree->chunkUsed = 0;
    tree->chunkSize = size;
  }
  NodeData* rec = &tree->hotChunks.Last()[tree->chunkUsed];
  // Hot and cold parts share one position in their chunks. This link is made once and survives
  // every reuse of the slot, so InsertNode may rely on it.
  rec->cold = &tree->coldChunks.Last()[tree->chunkUsed];
  tree->chunkUsed++;
  return rec;
}

// Takes the most recently freed slot, else appends one; 0 when memory cannot be had.
static NodeData* TakeSlot(TaffyTree* tree, uint32_t* index) {
  int32_t freeCount = tree->freeIndices.len;
  if (freeCount > 0) {
    *index = tree->freeIndices[freeCount - 1];
    tree->freeIndices.RemoveAt(freeCount - 1);
    NodeData* rec = tree->nodes[(int32_t)*index].rec;
    // A listed slot can lack a record when an earlier allocation failed; it then falls through to
    // NewRecord below.
    if (rec) {
      rec->generation++;
      return rec;
    }
  } else {
    *index = (uint32_t)tree->nodes.len;
    if (!tree->nodes.Append(NodeSlot{})) return nullptr;
  }
  NodeData* rec = NewRecord(tree);
  if (!rec) {
    // The slot exists by now even though its record does not. Listing it as free lets a later
    // insert try again with the same slot.
    tree->freeIndices.Append(*index);
    return nullptr;
  }
  rec->generation = 1;
  tree->nodes[(int32_t)*index].rec = rec;
  tree->allocatedCount++;
  return rec;
}

// Acquires the style before taking a slot, so running out of memory there leaves the slots
// untouched; a failure after that gives the style back. A reused record still carries its former
// node's values, so any per-node field added to NodeData or NodeCold needs a reset here too.
NodeId InsertNode(TaffyTree* tree, const Style& style) {
  const Style* held = tree->styles.Acquire(style);
  if (!held) return 0;
  uint32_t index = 0;
  NodeData* rec = TakeSlot(tree, &index);
  if (!rec) {
    tree->styles.Release(held);
    return 0;
  }
  // Nothing is released first: Remove and Clear leave a freed record's style null, and a new
  // record starts with null.
  rec->style = held;
  rec->unroundedLayout = Layout();
  rec->finalLayout = Layout();
  rec->hasContext = false;
  rec->context = nullptr;
  rec->queuedForCheck = false;
  rec->contentBelowChanged = false;
  EmptyCache(&rec->cold->cache);
  EmptyCache(&rec->cold->otherModeCache);
  rec->alive = true;
  // From here on Get accepts the id.
  tree->nodes[(int32_t)index].live = MakeId(index, rec->generation);
  rec->children.Clear();
  rec->cold->hoistedChildren.Clear();
  rec->cold->gridInfo.Reset();
  rec->cold->besideFloats = false;
  ClearParentLink(rec);
  tree->liveCount++;
  return MakeId(index, rec->generation);
}

NodeId TaffyTree::NewLeaf(const Style& style) { return InsertNode(this, style); }

// The flag is kept apart from the pointer, so a node given a null context still counts as having
// one. After a failed insert the id is 0, Get returns null and 0 is passed on.
NodeId TaffyTree::NewLeafWithContext(const Style& style, void* context) {
  NodeId id = InsertNode(this, style);
  NodeData* rec = Get(id);
  if (rec) {
    rec->hasContext = true;
    rec->context = context;
  }
  return id;
}

NodeId TaffyTree::NewWithChildren(const Style& style, const NodeId* ids, int count) {
  NodeId id = InsertNode(this, style);
  NodeData* rec = Get(id);
  if (!rec || !ids) return id;
  for (int i = 0; i < count; i++) {
    NodeData* child = Get(ids[i]);
    // The link is set only once the append has succeeded, so a child never names this node as
    // parent without being in its list. Ids that name no live node are left out.
    if (!child || !rec->children.Append(ids[i])) continue;
    child->parent = id;
    child->hasParent = true;
  }
  return id;
}

// Removes this node alone. Its children stay alive without a parent until they are linked again or
// EachUnreachable reports them.
void TaffyTree::Remove(NodeId node) {
  NodeData* rec = Get(node);
  if (!rec) return;
  NodeData* parent = rec->hasParent ? Get(rec->parent) : nullptr;
  if (parent) {
    // Compacts the list in place and drops every occurrence: for [a, n, b, n] kept ends at 2 and
    // the last two entries are cut.
    int32_t kept = 0;
    for (int32_t i = 0; i < parent->children.len; i++) {
      if (parent->children[i] != node) parent->children[kept++] = parent->children[i];
    }
    if (kept < parent->children.len) parent->children.RemoveAt(kept, parent->children.len - kept);
    // Has to come before this node's own parent link is cleared, as that link supplies the id.
    MarkDirty(rec->parent);
  }
  for (int32_t i = 0; i < rec->children.len; i++) {
    NodeData* child = Get(rec->children[i]);
    // A child that has since been linked to another parent keeps that link.
    if (child && child->parent == node) ClearParentLink(child);
  }
  rec->alive = false;
  nodes[(int32_t)SlotOf(node) - 1].live = 0;
  styles.Release(rec->style);
  rec->style = nullptr;
  rec->children.Clear();
  ClearParentLink(rec);
  liveCount--;
  freeIndices.Append(SlotOf(node) - 1);
}

// --- Dirty state ---

void TaffyTree::MarkDirty(NodeId node) {
  NodeId cur = node;
  for (;;) {
    NodeData* rec = Get(cur);
    // Stopping at a node with nothing to forget relies on its ancestors having been cleared along
    // with it. The same test ends the walk if parent links form a cycle, since the second visit
    // finds the caches empty.
    if (!rec || !rec->ClearCaches() || !rec->hasParent) return;
    cur = rec->parent;
  }
}

void TaffyTree::MarkContentChanged(NodeId node) {
  NodeData* rec = Get(node);
  if (!rec) return;
  rec->ClearCaches();
  changed.Append(node);  // even when already clear: a single-node clear left its ancestors alone
  while (rec->hasParent) {
    rec = Get(rec->parent);
    // An ancestor already flagged had everything above it flagged at that time, so repeated
    // changes under one parent cost a single step each.
    if (!rec || rec->contentBelowChanged) return;
    rec->contentBelowChanged = true;
  }
}

// An id that names no live node counts as dirty.
bool TaffyTree::Dirty(NodeId node) const {
  NodeData* rec = Get(node);
  return !rec || rec->CachesEmpty() || rec->contentBelowChanged;
}

// --- Context ---

void TaffyTree::SetNodeContext(NodeId node, void* context, bool has) {
  NodeData* rec = Get(node);
  if (!rec) return;
  rec->hasContext = has;
  rec->context = has ? context : nullptr;
  MarkDirty(node);
}

void* TaffyTree::GetNodeContext(NodeId node) const {
  NodeData* rec = Get(node);
  return (rec && rec->hasContext) ? rec->context : nullptr;
}

// --- Children ---

static void LinkParent(NodeData* child, NodeId parent) {
  child->parent = parent;
  child->hasParent = true;
}

void TaffyTree::AddChild(NodeId parent, NodeId child) {
  NodeData* p = Get(parent);
  NodeData* c = Get(child);
  if (!p || !c || !p->children.Append(child)) return;
  LinkParent(c, parent);
  MarkDirty(parent);
}

bool TaffyTree::InsertChildAtIndex(NodeId parent, int index, NodeId child) {
  NodeData* p = Get(parent);
  NodeData* c = Get(child);
  // An index equal to the length is allowed and inserts at the end.
  if (!p || !c || index < 0 || index > p->children.len) return false;
  if (!p->children.InsertAt(index, child)) return false;
  LinkParent(c, parent);
  MarkDirty(parent);
  return true;
}

static int32_t FindChild(const NodeData* p, NodeId child) {
  for (int32_t i = 0; i < p->children.len; i++) {
    if (p->children[i] == child) return i;
  }
  return -1;
}

void TaffyTree::SetChildren(NodeId parent, const NodeId* ids, int count) {
  NodeData* p = Get(parent);
  if (!p) return;
  // Old children are all unlinked first; those that appear in the new list are linked again below.
  for (int32_t i = 0; i < p->children.len; i++) {
    NodeData* c = Get(p->children[i]);
    if (c) ClearParentLink(c);
  }
  if (count < 0 || !ids) count = 0;
  for (int i = 0; i < count; i++) {
    NodeData* c = Get(ids[i]);
    if (!c) continue;
    // A child held by another parent is taken out of that list, which also marks that parent
    // dirty. An id given twice already names this parent the second time and skips the move.
    if (c->hasParent && c->parent != parent && Get(c->parent)) {
      int32_t at = FindChild(Get(c->parent), ids[i]);
      if (at >= 0) RemoveChildAtIndex(c->parent, at);
    }
    // Follows the removal above, which clears the child's parent link.
    LinkParent(c, parent);
  }
  // The whole array is passed on, including ids skipped above because they name no live node, so
  // readers of the list must check each entry through Get.
  base::VecCopyFromNT(p->children.NT(), (int)sizeof(NodeId), count, count > 0 ? ids : nullptr, false);
  MarkDirty(parent);
}

NodeId TaffyTree::RemoveChild(NodeId parent, NodeId child) {
  NodeData* p = Get(parent);
  if (!p) return 0;
  int32_t at = FindChild(p, child);
  return at < 0 ? 0 : RemoveChildAtIndex(parent, at);
}

NodeId TaffyTree::RemoveChildAtIndex(NodeId parent, int index) {
  NodeData* p = Get(parent);
  if (!p || index < 0 || index >= p->children.len) return 0;
  NodeId removed = p->children[index];
  p->children.RemoveAt(index, 1);
  NodeData* c = Get(removed);
  if (c) ClearParentLink(c);
  MarkDirty(parent);
  return removed;
}

void TaffyTree::RemoveChildrenRange(NodeId parent, int start, int end) {
  NodeData* p = Get(parent);
  if (!p) return;
  // Bounds are clamped rather than refused: with 5 children, -1 to 9 removes all of them. The end
  // is exclusive.
  if (start < 0) start = 0;
  if (end > p->children.len) end = p->children.len;
  if (start >= end) return;
  // Links are cleared while the ids can still be read from the list.
  for (int i = start; i < end; i++) {
    NodeData* c = Get(p->children[i]);
    if (c) ClearParentLink(c);
  }
  p->children.RemoveAt(start, end - start);
  MarkDirty(parent);
}

NodeId TaffyTree::ReplaceChildAtIndex(NodeId parent, int index, NodeId child) {
  NodeData* p = Get(parent);
  if (!p || index < 0 || index >= p->children.len) return 0;
  NodeId old = p->children[index];
  p->children[index] = child;
  // Replacing a child by itself keeps its link.
  NodeData* o = Get(old);
  if (o && old != child) ClearParentLink(o);
  NodeData* c = Get(child);
  if (c) LinkParent(c, parent);
  MarkDirty(parent);
  return old;
}

NodeId TaffyTree::ChildAtIndex(NodeId parent, int index) const {
  NodeData* p = Get(parent);
  if (!p || index < 0 || index >= p->children.len) return 0;
  return p->children[index];
}

int TaffyTree::ChildCount(NodeId parent) const {
  NodeData* p = Get(parent);
  return p ? p->children.len : 0;
}

NodeId TaffyTree::Parent(NodeId node, bool* has) const {
  NodeData* rec = Get(node);
  bool found = rec && rec->hasParent;
  // The has pointer may be null; the returned 0 then tells that there is no parent.
  if (has) *has = found;
  return found ? rec->parent : 0;
}

int TaffyTree::HoistedChildCount(NodeId node) const {
  NodeData* rec = Get(node);
  return rec ? rec->cold->hoistedChildren.len : 0;
}

NodeId TaffyTree::HoistedChildAt(NodeId node, int index) const {
  NodeData* rec = Get(node);
  if (!rec || index < 0 || index >= rec->cold->hoistedChildren.len) return 0;
  return rec->cold->hoistedChildren[index];
}

void TaffyTree::ClearHoistedChildren(NodeId node) {
  NodeData* rec = Get(node);
  if (rec) rec->cold->hoistedChildren.Clear();
}

// Hoisted ids are only listed: no parent link changes and nothing is marked dirty.
void TaffyTree::AddHoistedChildren(NodeId node, const NodeId* ids, int count) {
  NodeData* rec = Get(node);
  if (!rec || !ids || count <= 0) return;
  base::Vec<NodeId>& list = rec->cold->hoistedChildren;
  void* slots = base::VecInsertSpaceNT(list.NT(), (int)sizeof(NodeId), list.len, count);
  if (slots) memcpy(slots, ids, (size_t)count * sizeof(NodeId));
}

// --- Style and layouts ---

void TaffyTree::SetStyle(NodeId node, const Style& style) {
  NodeData* rec = Get(node);
  if (!rec) return;
  // The node lets go of its old record only: nodes that shared it keep their style.
  const Style* held = styles.Acquire(style);
  // The new record is acquired before the old one is released, so an equal style keeps its record
  // held throughout, and a style reference obtained from GetStyle on this same node stays valid
  // while it is read. If memory runs out the node keeps its old style.
  if (held) {
    styles.Release(rec->style);
    rec->style = held;
  }
  MarkDirty(node);
}

// The reference points into the record the node holds, so it should not be kept past a SetStyle or
// Remove of that node.
const Style& TaffyTree::GetStyle(NodeId node) const {
  NodeData* rec = Get(node);
  return rec ? *rec->style : DefaultStyle();
}

const Layout& TaffyTree::GetLayout(NodeId node) const {
  NodeData* rec = Get(node);
  if (!rec) return DefaultLayout();
  // The flag picks between two stored results and computes nothing, so switching it takes effect
  // on the next read.
  return useRounding ? rec->finalLayout : rec->unroundedLayout;
}

const Layout& TaffyTree::UnroundedLayout(NodeId node) const {
  NodeData* rec = Get(node);
  return rec ? rec->unroundedLayout : DefaultLayout();
}

void TaffyTree::SetUnroundedLayout(NodeId node, const Layout& layout) {
  NodeData* rec = Get(node);
  if (rec) rec->unroundedLayout = layout;
}

void TaffyTree::SetFinalLayout(NodeId node, const Layout& layout) {
  NodeData* rec = Get(node);
  if (rec) rec->finalLayout = layout;
}

// --- Garbage collection ---

// Depth first over `children` with an explicit stack, so neither depth nor a cycle built by a
// careless caller can exhaust the call stack; hoisted lists are not followed.
void MarkReachable(TaffyTree* tree, NodeId root, uint8_t* marks) {
  base::Vec<NodeId> stack;
  if (!stack.Append(root)) return;
  while (stack.len > 0) {
    NodeId id = stack[stack.len - 1];
    stack.RemoveAt(stack.len - 1);
    NodeData* rec = tree->Get(id);
    // The mark test makes a node reached by two paths, or through a cycle, expand only once. It
    // indexes by slot, so marks needs a zeroed byte for each slot of the tree.
    if (!rec || marks[SlotOf(id) - 1]) continue;
    marks[SlotOf(id) - 1] = 1;
    // Pushed last to first so that the first child is popped first.
    for (int32_t i = rec->children.len - 1; i >= 0; i--) stack.Append(rec->children[i]);
  }
  stack.Free();
}

// A root id that names no live node marks nothing, so every live node is then reported.
void TaffyTree::EachUnreachable(NodeId root, void (*fn)(NodeId, void*), void* data) {
  if (!fn || nodes.len == 0) return;
  base::Vec<uint8_t> marks;
  if (!marks.Resize(nodes.len)) return;
  MarkReachable(this, root, marks.els);
  // Ids are collected instead of records, so if the callback removes a node that comes later in
  // the list, its stale id is still passed on but Get rejects it.
  base::Vec<NodeId> found;
  for (int32_t i = 0; i < nodes.len; i++) {
    NodeData* rec = nodes[i].rec;
    if (rec && rec->alive && !marks[i]) found.Append(MakeId((uint32_t)i, rec->generation));
  }
  marks.Free();
  // The callback runs after the walk, so it may remove nodes.
  for (int32_t i = 0; i < found.len; i++) fn(found[i], data);
  found.Free();
}

}  // namespace taffy
