// The tree binding: script items nest as carriers, the tree flattens them each frame and gives the
// native tree state new items only when a fingerprint of ids, labels, flags and depths changed.
// The native side (expansion, selection, focus, scroll) lives in the host's TreeState and survives
// every re-render; a script's `expanded` only seeds ids the state has not held.

#include "component_shell/collections/tree.h"

#include "component_shell/collections/collections.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/keyed_state.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/list.h"
#include "vorn/elements/element.h"

namespace vorn::component_shell::collections::tree {

namespace {

using shell::ComponentArgument;

bool IsText(const ComponentArgument& a) { return a.kind == shell::ArgumentString; }
// Trimming is used for the test only. The payload keeps the text as given, so " a" and "a" both
// pass and count as two different ids.
bool Filled(base::Str text) { return base::StrTrim(text).len > 0; }
// Lengths are compared first, and two empty texts match without their pointers being looked at.
bool SameText(base::Str a, base::Str b) { return a.len == b.len && (a.len == 0 || base::StrEqRest(a, b)); }

// The address of this tag identifies a carried Node. MaterializeItem wraps with it and TakeNodes
// unwraps with it, so both must use the same one.
const void* NodeTag() { return &shell::PayloadTagOf<Node>::tag; }

// count default records in the frame arena; null without memory.
template <class T>
T* NewArray(base::Arena* arena, i32 count) {
  // Bounds the byte size to 2^31, so for 8-byte pointers count may reach 268435456. A count of
  // zero also gives null, which is why callers deal with empty input before they read null as a
  // failure.
  if (!arena || count <= 0 || (u64)count > (1ull << 31) / sizeof(T)) return nullptr;
  T* items = static_cast<T*>(arena->Push((u64)count * sizeof(T), alignof(T), true));
  // Constructs each element in place so that default member initializers apply to the raw arena
  // memory.
  for (i32 i = 0; items && i < count; i++) new (&items[i]) T();
  return items;
}

constexpr const char* kAllowed[] = {"TreeItem"};

// The nodes of the request's typed children, each a TreeItem materialized once; false (request
// failed) at the first child that is not.
bool TakeNodes(shell::MaterializeRequest* request, const char* owner, Node*** out, i32* out_count) {
  *out = nullptr;
  *out_count = 0;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return false;
  // No children is a success with a null array and a zero count, which is what a leaf item ends up
  // with.
  if (count == 0) return true;
  Node** nodes = NewArray<Node*>(request->ctx->arena, count);
  if (!nodes) return request->Fail(base::Str("TreeItem children could not be allocated"));
  for (i32 i = 0; i < count; i++) {
    // The name is checked before the child is materialized, so a child of the wrong kind is
    // refused without being built.
    if (!RequireChild(request, owner, children[i].name, shell::Slice<const char*>{kAllowed, 1})) return false;
    // For a TreeItem this runs MaterializeItem, which calls TakeNodes for its own children. A
    // subtree is therefore complete before its parent stores the pointer.
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return false;
    auto* node = static_cast<Node*>(TakeCarried(request, el, NodeTag(), "TreeItem"));
    if (!node) return false;
    nodes[i] = node;
  }
  *out = nodes;
  *out_count = count;
  return true;
}

// Writes the node and its descendants in pre-order and returns the next free index. Roots A
// (children B, C) and D give A=0, B=1, C=2, D=3, where B and C have parent 0 and depth 1, and A
// and D have parent -1 and depth 0.
i32 FlattenInto(Node* node, i32 parent, i32 depth, TreeItem* items, Fingerprint* prints, i32 next, i32 total) {
  // Keeps the writes inside both arrays if total is smaller than the number of nodes.
  if (next >= total) return next;
  // The node's own index is fixed before the recursion moves next on, because the children need it
  // as their parent.
  i32 self = next++;
  items[self] = TreeItem{node->id, node->label, parent, depth, node->child_count > 0, node->expanded, node->disabled};
  // Parent and has_children are left out of the fingerprint because the depths in pre-order
  // already determine them: an item has children exactly when the next one is deeper.
  prints[self] = Fingerprint{node->id, node->label, node->expanded, node->disabled, depth};
  for (i32 i = 0; i < node->child_count; i++)
    next = FlattenInto(node->children[i], self, depth + 1, items, prints, next, total);
  return next;
}

i32 CountUnder(const Node* node) {
  i32 n = 1;
  for (i32 i = 0; i < node->child_count; i++) n += CountUnder(node->children[i]);
  return n;
}

// An open-addressed set of ids (a power-of-two table of at least twice the ids), so the check
// is linear in the number of items instead of comparing each id with all earlier ones.
struct IdSet {
  base::Str* slots = nullptr;
  u32 mask = 0;

  bool Init(base::Arena* arena, i32 count) {
    // The size doubles from 16 until it holds twice the ids: 8 ids stay at 16, 9 ids need 18 and
    // get 32. Zero ids still get a valid table.
    u32 size = 16;
    while (size < (u32)count * 2u && size < (1u << 30)) size <<= 1;
    slots = NewArray<base::Str>(arena, (i32)size);
    if (!slots) return false;
    mask = size - 1;
    return true;
  }
  // False when the id was there already.
  bool Insert(base::Str id) {
    u32 h = base::Fnv1a32(base::kFnv32Offset, id.s, id.len > 0 ? (size_t)id.len : 0);
    // Linear probing that wraps through the mask. It ends because the table is at least half
    // empty, so a free slot always turns up.
    for (u32 i = h & mask;; i = (i + 1) & mask) {
      // A null pointer marks a free slot. An id without a pointer is therefore stored as an empty
      // text with one, or its slot would still look free.
      if (!slots[i].s) {
        slots[i] = id.s ? id : base::Str("", 0);
        return true;
      }
      if (SameText(slots[i], id)) return false;
    }
  }
};

// Inserts the node before its children, so an id repeated by a descendant is caught too, and the
// walk stops at the first repeat.
bool VisitDuplicates(Node* node, IdSet* seen, base::Str* duplicate) {
  if (!seen->Insert(node->id)) {
    *duplicate = node->id;
    return true;
  }
  for (i32 i = 0; i < node->child_count; i++)
    if (VisitDuplicates(node->children[i], seen, duplicate)) return true;
  return false;
}

// The explicit height the node's style gives, read from a scratch element; 0 without one.
f32 StyleHeight(Ctx* ctx, const shell::DeferredStyle& style) {
  if (!style.fn) return 0;
  // The viewport height is needed before the list element exists, so the style runs once on this
  // throwaway element and again on the real list in MaterializeTree.
  El* scratch = Div(ctx->arena);
  if (!scratch) return 0;
  style.fn(scratch, style.data);
  return scratch->style.h > 0 ? scratch->style.h : 0;
}

}  // namespace

// --- Host ---

Host::~Host() {
  // The entity is looked up first so that a state which is already gone is not dropped a second
  // time.
  if (app && state.Valid() && EntityGet(app, state)) EntityDrop(app, state.id);
  remembered.Free();
  if (arena) base::ArenaDelete(arena);
}

// The comparison goes position by position, so reordering two siblings counts as a change even
// though the set of ids is the same.
bool Host::Matches(const Fingerprint* prints, i32 count) const {
  if (remembered.len != count) return false;
  for (i32 i = 0; i < count; i++) {
    const Fingerprint& a = remembered[i];
    const Fingerprint& b = prints[i];
    if (!SameText(a.id, b.id) || !SameText(a.label, b.label) || a.expanded != b.expanded || a.disabled != b.disabled ||
        a.depth != b.depth)
      return false;
  }
  return true;
}

void Host::Remember(const Fingerprint* prints, i32 count) {
  // The fingerprints passed in point at texts of the current frame, so they are copied into an
  // arena the host owns. If no arena can be made, nothing is remembered and a non-empty tree is
  // handed to the state again next frame.
  base::Arena* next = base::ArenaNew();
  remembered.len = 0;
  for (i32 i = 0; next && i < count; i++) {
    Fingerprint copy = prints[i];
    copy.id = base::StrDup(next, prints[i].id);
    copy.label = base::StrDup(next, prints[i].label);
    remembered.Append(copy);
  }
  // The old arena goes last, once no entry in remembered points into it any more.
  if (arena) base::ArenaDelete(arena);
  arena = next;
}

// --- Build time ---

bool ConstructItem(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || !IsText(args[0]) || !IsText(args[1]) || !Filled(args[0].text) || !Filled(args[1].text))
    return build->Fail(base::Str("TreeItem expects non-empty id and label"));
  ItemPayload* payload = build->New<ItemPayload>();
  if (!payload) return build->Fail(base::Str("TreeItem expects non-empty id and label"));
  payload->id = args[0].text;
  payload->label = args[1].text;
  return true;
}

bool ConstructTree(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || !IsText(args[0]) || !Filled(args[0].text))
    return build->Fail(base::Str("Tree expects non-empty id"));
  TreePayload* payload = build->New<TreePayload>();
  if (!payload) return build->Fail(base::Str("Tree expects non-empty id"));
  payload->id = args[0].text;
  return true;
}

bool RecordExpanded(shell::PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::Str("TreeItem.expanded expects one boolean"));
  ExpandedOp* op = build->New<ExpandedOp>();
  if (!op) return build->Fail(base::Str("TreeItem.expanded expects one boolean"));
  op->expanded = args[0].boolean;
  return true;
}

// --- Render time ---

El* MaterializeItem(shell::MaterializeRequest* request) {
  const ItemPayload* payload = PayloadAs<ItemPayload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("TreeItem incompatible payload"));
    return nullptr;
  }
  Node* node = base::ArenaNew<Node>(request->ctx->arena);
  if (!node) return nullptr;
  node->id = payload->id;
  node->label = payload->label;
  // Ops are visited in call order, so the last expanded call decides.
  EachMethod<ExpandedOp>(request, [&](const ExpandedOp& op) { node->expanded = op.expanded; });
  node->disabled = request->disabled;
  request->style_consumed = true;
  // An item yields data for the tree and no visible element of its own, so there is nothing a
  // style could apply to.
  if (request->HasStyle()) {
    request->Fail(base::Str("TreeItem is data and does not support shell style"));
    return nullptr;
  }
  if (!TakeNodes(request, "TreeItem", &node->children, &node->child_count)) return nullptr;
  return Carrier(request->ctx, NodeTag(), node);
}

bool FindDuplicate(Node* const* roots, i32 count, base::Arena* arena, base::Str* duplicate) {
  // One set is shared by all roots, so the same id under two different roots is found as well.
  IdSet seen;
  if (!seen.Init(arena, CountNodes(roots, count))) return false;
  for (i32 i = 0; i < count; i++)
    if (VisitDuplicates(roots[i], &seen, duplicate)) return true;
  return false;
}

i32 CountNodes(Node* const* roots, i32 count) {
  i32 n = 0;
  for (i32 i = 0; i < count; i++) n += CountUnder(roots[i]);
  return n;
}

void Flatten(Node* const* roots, i32 count, TreeItem* items, Fingerprint* prints, i32 total) {
  i32 next = 0;
  for (i32 i = 0; i < count; i++) next = FlattenInto(roots[i], -1, 0, items, prints, next, total);
}

// Must run before TreeSetItems, while the state still holds the old items. If the user opened "a"
// and the script sends "a" with expanded false plus a new child, "a" stays open. An id the state
// has not held keeps the script's value.
void PreserveExpansion(const TreeState* state, TreeItem* items, i32 count) {
  if (!state) return;
  // The cost is new items times held items, paid only on frames where the fingerprints differ.
  for (i32 i = 0; i < count; i++)
    for (const TreeItem& held : state->items)
      if (SameText(held.id, items[i].id)) {
        items[i].expanded = held.expanded;
        break;
      }
}

El* MaterializeTree(shell::MaterializeRequest* request) {
  const TreePayload* payload = PayloadAs<TreePayload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("Tree incompatible payload"));
    return nullptr;
  }
  Ctx* ctx = request->ctx;
  Node** roots = nullptr;
  i32 root_count = 0;
  if (!TakeNodes(request, "Tree", &roots, &root_count)) return nullptr;
  i32 total = CountNodes(roots, root_count);
  base::Str duplicate;
  // Runs before the host is touched, so a tree refused for a repeated id leaves the retained state
  // as it was.
  if (FindDuplicate(roots, root_count, ctx->arena, &duplicate)) {
    request->Fail(base::fmt("TreeItem id `%s` is duplicated; ids must be unique within a Tree", duplicate));
    return nullptr;
  }
  // An empty tree keeps both arrays null with a total of 0, and only a non-zero total makes null
  // an allocation failure.
  TreeItem* items = total > 0 ? NewArray<TreeItem>(ctx->arena, total) : nullptr;
  Fingerprint* prints = total > 0 ? NewArray<Fingerprint>(ctx->arena, total) : nullptr;
  if (total > 0 && (!items || !prints)) return nullptr;
  Flatten(roots, root_count, items, prints, total);

  // The tree id is part of the key: "files" becomes "shell-tree:files". Another tree using the
  // same key would get the same host, and with it the same expansion and selection.
  Entity<Host> host_id = UseKeyedState<Host>(ctx, base::fmt("shell-tree:%s", payload->id), base::Str("shell-tree"));
  Host* host = EntityGet(ctx->app, host_id);
  if (!host) return request->ApplyStyle(Div(ctx->arena));
  TreeState* state = host->state.Valid() ? EntityGet(ctx->app, host->state) : nullptr;
  // The first render, or one after the state entity has gone. There is no earlier expansion to
  // keep, so the script's expanded flags go in unchanged.
  if (!state) {
    host->app = ctx->app;
    host->state = EntityNewState<TreeState>(ctx->app);
    state = EntityGet(ctx->app, host->state);
    if (state) TreeSetItems(state, nullptr, items, total);
    host->Remember(prints, total);
  } else if (!host->Matches(prints, total)) {
    PreserveExpansion(state, items, total);
    // The selection is an index into the visible entries, which stops being valid once the items
    // are replaced. It is carried over by id: if a row is inserted above, selected index 2 is
    // found again at 3.
    bool selected = state->selected >= 0 && state->selected < state->entries.len;
    base::Str keep;
    if (selected) {
      const TreeItem* item = TreeEntryItem(state, state->selected);
      // Copied because TreeSetItems replaces the items this id belongs to.
      if (item) keep = base::StrDup(ctx->arena, item->id);
      selected = item != nullptr;
    }
    TreeSetItems(state, nullptr, items, total);
    state->selected = selected ? TreeIndexOf(state, keep) : -1;
    host->Remember(prints, total);
  }

  shell::DeferredStyle style = request->TakeStyle();
  f32 viewport = StyleHeight(ctx, style);
  El* list = TreeList::New(ctx, payload->id, host->state, viewport, &Row, nullptr);
  // The style was already taken from the request to measure the height, so it is applied here
  // directly and not through ApplyStyle.
  if (list && style.fn) style.fn(list, style.data);
  return list;
}

El* Row(void*, Ctx* ctx, int, TreeEntry entry, TreeEntryState entry_state) {
  const TreeItem* item = entry.item;
  if (!item || !ctx) return nullptr;
  ReportTreeRow(item->id, item->label, entry_state.selected);
  base::Arena* arena = ctx->arena;
  // A leaf shows the file icon even when its expanded flag is set, because has_children is tested
  // first.
  IconName icon = !item->has_children ? IconFile : item->expanded ? IconFolderOpen : IconFolder;
  El* content = Div(arena);
  El* glyph = IconEl(arena, icon, 16);
  El* label = TextEl(arena, item->label);
  if (!content || !glyph || !label) return nullptr;
  glyph->W(16)->H(16);
  content->FlexRow()->ItemsCenter()->Gap(8)->Child(glyph)->Child(label);
  component::ListItem* row = component::ListItem::New(ctx, content);
  if (!row) return nullptr;
  row->Selected(entry_state.selected);
  El* el = row->IntoEl(item->id, Listener{}, Listener{});
  // Each level indents by 16 on top of a base of 12, so depth 0 starts at 12 and depth 2 at 44.
  if (el) el->WFrac(1)->PadL(12 + 16 * (f32)entry.depth)->PadR(12);
  return el;
}

}  // namespace vorn::component_shell::collections::tree
