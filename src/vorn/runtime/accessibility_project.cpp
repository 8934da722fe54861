// Projecting a frame's element tree: collect the nodes (keeping in place every node made from the
// same sources as the last frame's at its index), give every node the platform id its identity
// had in the last frame (new identities get fresh ids, never reused in a window), and tell the
// platform only when something it can see changed: a node that differs for it, a node count or
// an id that moved, live regions whose text changed, documents whose text or selection stamps
// moved. When every identity is the one at its index last frame the ids stay as they are, so a
// large steady tree costs no sort and no pass over its nodes.

#include <algorithm>
#include <chrono>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/hash.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/accessibility_hash.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

constexpr u64 kMaxPlatformId = 0xFFFFFFFFull;
// The text store is compacted when what it gained since its last compaction passes what that
// compaction kept and this much.
constexpr u64 kTextsSlack = 256 << 10;

u32 NextId(AccessibilityTree* t) {
  if (t->nextId > kMaxPlatformId) return 0;  // ids are 32-bit: later nodes get none
  return u32(t->nextId++);
}

void PairWithLast(AccessibilityTree* t, base::Vec<AccessibilityIdRecord>& cur,
                  const base::Vec<AccessibilityIdRecord>& last) {
  int j = 0;
  for (int i = 0; i < cur.len;) {
    u64 identity = cur[i].identity;
    while (j < last.len && last[j].identity < identity) j++;
    for (; i < cur.len && cur[i].identity == identity; i++) {
      bool paired = j < last.len && last[j].identity == identity;
      cur[i].id = paired ? last[j++].id : NextId(t);
    }
  }
}

// Step 3: stable platform ids, when the identities moved (otherwise every node kept the id of its
// index). A node whose id is not the one at its index last frame is a change.
bool AssignIds(AccessibilityTree* t, bool* changed) {
  base::Vec<AccessibilityIdRecord>& last = t->ids[t->idParity ^ 1];
  base::Vec<AccessibilityIdRecord>& cur = t->ids[t->idParity];
  cur.Clear();
  if (!cur.Reserve(t->nodes.len)) return false;
  for (int i = 0; i < t->nodes.len; i++) cur.Append(AccessibilityIdRecord{t->nodes[i].identity, 0, i});
  std::sort(cur.begin(), cur.end(), CompareAccessibilityIdentities);
  PairWithLast(t, cur, last);
  for (const AccessibilityIdRecord& r : cur) {
    AccessibilityNode& n = t->nodes[r.index];
    if (n.id != r.id) *changed = true;
    n.id = r.id;
  }
  t->idParity ^= 1;
  return true;
}

// Copies the texts and document sources of every node into a fresh store and frees the old one,
// once the old one holds more dropped texts than kept ones. Text runs are slices of their
// owner's value (they follow it) and move with it.
void CompactTexts(AccessibilityTree* t) {
  if (t->textsAdded <= t->textsLive + kTextsSlack) return;
  base::Arena* fresh = base::ArenaNew();
  if (!fresh) return;
  u64 live = 0;
  auto copy = [&](base::Str s) {
    if (!s.s) return s;
    base::Str c = base::StrDup(fresh, s.len > 0 ? s : base::Str(""));
    live += u64(c.len) + 1;
    return c;
  };
  base::Vec<AccessibilityNode>& v = t->nodes;
  for (int i = 0; i < v.len; i++) {
    AccessibilityNode& n = v[i];
    const char* oldValue = n.value.s;
    n.identifier = copy(n.identifier), n.name = copy(n.name), n.description = copy(n.description);
    n.value = copy(n.value), n.placeholder = copy(n.placeholder), n.textWindow = copy(n.textWindow);
    if (n.document) {
      auto* d = static_cast<AccessibilityDocumentSource*>(
          fresh->Push(sizeof(AccessibilityDocumentSource), alignof(AccessibilityDocumentSource), false));
      if (d) *d = *n.document;
      n.document = d;
      live += sizeof(AccessibilityDocumentSource);
    }
    for (int owner = i;
         i + 1 < v.len && !t->sources[i + 1].el && v[i + 1].parent == owner && v[i + 1].role == RoleTextRun;) {
      AccessibilityNode& run = v[++i];
      long from = run.name.s && oldValue && n.value.s ? long(run.name.s - oldValue) : -1;
      run.name = run.value =
          from >= 0 && from + run.name.len <= n.value.len ? base::Str(n.value.s + from, run.name.len) : base::Str();
    }
  }
  base::ArenaDelete(t->texts);
  t->texts = fresh;
  t->textsLive = live;
  t->textsAdded = 0;
}
bool ById(const AccessibilityStampRecord& a, const AccessibilityStampRecord& b) { return a.id < b.id; }

const AccessibilityStampRecord* Lookup(const base::Vec<AccessibilityStampRecord>& table, u32 id) {
  const AccessibilityStampRecord* end = table.begin() + table.len;
  const AccessibilityStampRecord* it = std::lower_bound(table.begin(), end, AccessibilityStampRecord{id, 0, 0}, ById);
  return it != end && it->id == id ? it : nullptr;
}

// Step 5: live regions whose text is new or changed; true when any is.
bool MarkLiveChanges(AccessibilityTree* t) {
  const base::Vec<AccessibilityStampRecord>& last = t->live[t->liveParity ^ 1];
  base::Vec<AccessibilityStampRecord>& cur = t->live[t->liveParity];
  cur.Clear();
  bool any = false;
  for (int i : t->liveNodes) {
    AccessibilityNode& n = t->nodes[i];
    n.liveChanged = 0;
    if (!n.live || n.name.len <= 0) continue;
    u64 hash = base::Fnv1a64(base::Fnv1a64(base::kFnv64Offset, &n.name.len, 4), n.name.s, size_t(n.name.len));
    const AccessibilityStampRecord* before = Lookup(last, n.id);
    n.liveChanged = !before || before->a != hash;
    any = any || n.liveChanged;
    cur.Append(AccessibilityStampRecord{n.id, hash, 0});
  }
  std::sort(cur.begin(), cur.end(), ById);
  t->liveParity ^= 1;
  return any;
}

// Step 6: documents whose stamps moved since the last told frame.
void MarkDocumentChanges(AccessibilityTree* t) {
  const base::Vec<AccessibilityStampRecord>& last = t->documents[t->documentParity ^ 1];
  base::Vec<AccessibilityStampRecord>& cur = t->documents[t->documentParity];
  cur.Clear();
  for (int i : t->documentNodes) {
    AccessibilityNode& n = t->nodes[i];
    if (!n.document) continue;
    const AccessibilityStampRecord* before = Lookup(last, n.id);
    n.documentTextChanged = !before || before->a != n.document->textStamp;
    n.documentSelectionChanged = !before || before->b != n.document->selectionStamp;
    cur.Append(AccessibilityStampRecord{n.id, n.document->textStamp, n.document->selectionStamp});
  }
  std::sort(cur.begin(), cur.end(), ById);
  t->documentParity ^= 1;
}

// Step 7: the window's listener hears the changed live regions (all of them once after it was set).
void Announce(Window* w, AccessibilityTree* t, bool liveChanged) {
  if (t->announce.Empty() || !(liveChanged || t->announceAll)) return;
  bool all = t->announceAll;
  t->announceAll = false;
  Listener l = t->announce;
  for (int i : t->liveNodes) {
    const AccessibilityNode& n = t->nodes[i];
    if (!n.live || n.name.len <= 0 || !(all || n.liveChanged)) continue;
    AccessibilityAnnouncement a{n.id, n.name, n.live};
    ListenerCall(w->app, w, l, &a);
    if (t->announce.fn != l.fn || t->announce.target != l.target || t->announce.arg != l.arg) return;
  }
}

}  // namespace

bool CompareAccessibilityIdentities(const AccessibilityIdRecord& a, const AccessibilityIdRecord& b) {
  return a.identity != b.identity ? a.identity < b.identity : a.index < b.index;
}

AccessibilityTree::~AccessibilityTree() {
  nodes.Free();
  sources.Free();
  for (int i = 0; i < 2; i++) {
    ids[i].Free();
    live[i].Free();
    documents[i].Free();
  }
  liveNodes.Free();
  documentNodes.Free();
  if (texts) base::ArenaDelete(texts);
}

AccessibilityTree* WindowAccessibilityTree(Window* w) {
  if (!w) return nullptr;
  if (!w->accessibility) {
    AccessibilityTree* t = new (std::nothrow) AccessibilityTree();
    if (!t) return nullptr;
    t->texts = base::ArenaNew();
    if (!t->texts) {
      delete t;
      return nullptr;
    }
    // The source hashes start from a seed of this tree, so texts cannot be chosen to collide.
    u64 clock = u64(std::chrono::steady_clock::now().time_since_epoch().count());
    t->seed = MulFold(clock ^ reinterpret_cast<uintptr_t>(t), SourceHash::kB) | 1;
    w->accessibility = t;
  }
  return w->accessibility;
}

const AccessibilityTree* WindowAccessibilityTreeIf(const Window* w) { return w ? w->accessibility : nullptr; }

void WindowAccessibilityFree(Window* w) {
  if (!w) return;
  delete w->accessibility;
  w->accessibility = nullptr;
}

// The nodes point into the frame arena being rewound: they are hidden until the projection,
// which compares the new nodes with them.
void AccessibilityFrameBegin(Window* w) {
  AccessibilityTree* t = w ? w->accessibility : nullptr;
  if (!t || t->nodes.len == 0) return;
  t->kept = t->nodes.len;
  t->nodes.len = 0;
  t->sources.len = 0;
}

void AccessibilityProject(Window* w, El* root) {
  AccessibilityTree* t = WindowAccessibilityTree(w);
  if (!t) return;
  if (!t->announce.Empty() && !EntityGet(w->app, t->announce.target)) {
    t->announce = Listener{};
    t->announceAll = false;
  }
  bool moved = false;
  bool changed = AccessibilityCollectTree(t, root, &moved);
  if (moved && !AssignIds(t, &changed)) {
    t->nodes.Clear();
    t->sources.Clear();
    t->liveNodes.Clear();
    t->documentNodes.Clear();
    t->ids[t->idParity].Clear();
    changed = true;
  }
  CompactTexts(t);
  bool liveChanged = MarkLiveChanges(t);
  if (liveChanged || changed) {
    MarkDocumentChanges(t);
    t->stamp++;
    PlatAccessibilityTreeChanged(w);
  } else {
    for (int i : t->documentNodes) t->nodes[i].documentTextChanged = t->nodes[i].documentSelectionChanged = false;
  }
  Announce(w, t, liveChanged);
}

}  // namespace vorn
