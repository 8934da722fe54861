// Projecting a frame's element tree: collect the nodes, give every node the platform id its
// identity had in the last frame (new identities get fresh ids, never reused in a window), and
// tell the platform only when something it can see changed: a digest over every field the
// bridge reads, live regions whose text changed, documents whose text or selection stamps moved.
// An unchanged frame whose identities come in the same order as the last frame's reuses the
// last ids in one pass, so a large steady tree costs no sort.

#include <algorithm>

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/accessibility_hash.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

constexpr u64 kMaxPlatformId = 0xFFFFFFFFull;

u32 NextId(AccessibilityTree* t) {
  if (t->nextId > kMaxPlatformId) return 0;  // ids are 32-bit: later nodes get none
  return u32(t->nextId++);
}

// Gives every node the id the last frame's node at its index had, when the identities come in
// the same order; false when they do not (the ids given so far are then given again by sorting).
bool ReuseLastIds(AccessibilityTree* t, const base::Vec<AccessibilityIdRecord>& last) {
  if (last.len != t->nodes.len) return false;
  for (const AccessibilityIdRecord& r : last) {
    if (r.index >= t->nodes.len || t->nodes[r.index].identity != r.identity) return false;
    t->nodes[r.index].id = r.id;
  }
  return true;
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

// Step 3: stable platform ids.
bool AssignIds(AccessibilityTree* t) {
  base::Vec<AccessibilityIdRecord>& last = t->ids[t->idParity ^ 1];
  if (ReuseLastIds(t, last)) return true;
  base::Vec<AccessibilityIdRecord>& cur = t->ids[t->idParity];
  cur.Clear();
  if (!cur.Reserve(t->nodes.len)) return false;
  for (int i = 0; i < t->nodes.len; i++) cur.Append(AccessibilityIdRecord{t->nodes[i].identity, 0, i});
  std::sort(cur.begin(), cur.end(), CompareAccessibilityIdentities);
  PairWithLast(t, cur, last);
  for (const AccessibilityIdRecord& r : cur) t->nodes[r.index].id = r.id;
  t->idParity ^= 1;
  return true;
}

u64 DigestStr(u64 h, base::Str s) { return DigestBytes(h, s.s, s.s ? s.len : -1); }

u64 DigestInput(u64 h, const AccessibilityNode& n) {
  const InputState* in = n.input;
  if (!in) return DigestWord(h, 0);
  h = DigestWord(h, u64(in->disabled) | u64(in->readOnly) << 1 | u64(in->masked) << 2 | u64(in->mode) << 8);
  if (!WindowAccessibilityHasText(n)) return h;
  h = DigestWord(h, in->version);
  return DigestWord(h, u64(u32(in->selection.start)) | u64(u32(in->selection.end)) << 32 | u64(in->selectionReversed));
}

u64 DigestNode(u64 h, const AccessibilityNode& n) {
  h = DigestWord(h, u64(n.id) | u64(u32(n.parent)) << 32);
  h = DigestWord(h, u64(n.actions) | u64(n.role) << 8 | u64(n.live) << 16 | u64(n.toggled) << 24 |
                        u64(n.orientation) << 32 | u64(n.elementFlags) << 40 | u64(n.attrs) << 48);
  h = DigestWord(h, u64(u32(n.focusId)) | u64(u32(n.providerStart)) << 32);
  u32 f[4];
  std::memcpy(f, &n.x, 16);
  h = DigestWord(DigestWord(h, u64(f[0]) | u64(f[1]) << 32), u64(f[2]) | u64(f[3]) << 32);
  std::memcpy(f, &n.numericValue, 16);
  h = DigestWord(DigestWord(h, u64(f[0]) | u64(f[1]) << 32), u64(f[2]) | u64(f[3]) << 32);
  h = DigestBytes(h, reinterpret_cast<const char*>(&n.positionInSet), 7 * 4);
  h = DigestStr(DigestStr(DigestStr(h, n.identifier), n.name), n.description);
  h = DigestStr(DigestStr(DigestStr(h, n.value), n.placeholder), n.textWindow);
  h = DigestWord(h, u64(u32(n.textWindowStart)) | u64(u32(n.providerEnd)) << 32);
  if (n.document) h = DigestWord(DigestWord(h, n.document->textStamp), n.document->selectionStamp);
  return DigestInput(h, n);
}

// Each node is digested from the same seed and folded in after, so the nodes' digests do not wait
// for one another.
u64 Digest(const AccessibilityTree* t) {
  u64 h = DigestWord(kFnv64Basis, u64(t->nodes.len));
  for (const AccessibilityNode& n : t->nodes) h = DigestWord(h, DigestNode(kFnv64Basis, n));
  return h;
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
  for (AccessibilityNode& n : t->nodes) {
    if (!n.live || n.name.len <= 0) continue;
    u64 hash = Fnv64Bytes(Fnv64Bytes(kFnv64Basis, &n.name.len, 4), n.name.s, n.name.len);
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
  for (AccessibilityNode& n : t->nodes) {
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
  for (int i = 0; i < t->nodes.len; i++) {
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
  for (int i = 0; i < 2; i++) {
    ids[i].Free();
    live[i].Free();
    documents[i].Free();
  }
}

AccessibilityTree* WindowAccessibilityTree(Window* w) {
  if (!w) return nullptr;
  if (!w->accessibility) w->accessibility = new (std::nothrow) AccessibilityTree();
  return w->accessibility;
}

const AccessibilityTree* WindowAccessibilityTreeIf(const Window* w) { return w ? w->accessibility : nullptr; }

void WindowAccessibilityFree(Window* w) {
  if (!w) return;
  delete w->accessibility;
  w->accessibility = nullptr;
}

void AccessibilityFrameBegin(Window* w) {
  if (w && w->accessibility) w->accessibility->nodes.Clear();
}

void AccessibilityProject(Window* w, El* root) {
  AccessibilityTree* t = WindowAccessibilityTree(w);
  if (!t) return;
  if (!t->announce.Empty() && !EntityGet(w->app, t->announce.target)) {
    t->announce = Listener{};
    t->announceAll = false;
  }
  AccessibilityCollect(root, &t->nodes, w->frameArena);
  if (!AssignIds(t)) {
    t->nodes.Clear();
    t->ids[t->idParity].Clear();
  }
  u64 digest = Digest(t);
  bool liveChanged = MarkLiveChanges(t);
  if (liveChanged || digest != t->digest) {
    MarkDocumentChanges(t);
    t->digest = digest;
    PlatAccessibilityTreeChanged(w);
  }
  Announce(w, t, liveChanged);
}

}  // namespace vorn
