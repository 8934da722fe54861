// The disk tree's scan: four detached workers share one queue of folders under the scan's mutex,
// list each folder outside the lock and attach its children and add their sums under it, so the
// main thread, holding the same mutex while it paints, always sees consistent totals. Every node
// and name lives in the scan's arena; the scan lives until its last reference is released.
// Links are neither followed nor counted, folders deeper than 255 levels stay empty, and pseudo
// file systems (whose sizes are not disk usage) are never entered.

#include <sys/vfs.h>

#include <algorithm>
#include <vector>

#include "base/op_count.h"
#include "base/temp_arena_scope.h"
#include "file_list/path_names.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "places/disk_tree.h"
#include "vorn/base/exec.h"
#include "vorn/theme/theme.h"

namespace {

// One counter serves all scans in the process and has its own mutex. Workers raise it only after
// letting go of their scan's mutex, so the two locks are never held together.
pthread_mutex_t gDiskChangesMu = PTHREAD_MUTEX_INITIALIZER;
u64 gDiskChanges = 0;

void DiskRaiseChanges() {
  pthread_mutex_lock(&gDiskChangesMu);
  gDiskChanges++;
  pthread_mutex_unlock(&gDiskChangesMu);
}

bool DiskIsSeparator(char c) { return c == '/' || c == '\\'; }

// Only the view gets shorter, the characters stay untouched. The last character is kept even if it
// is a separator, so "/srv//" becomes "/srv" but "/" stays "/".
base::Str DiskDropTrailingSeparators(base::Str s) {
  while (s.len > 1 && DiskIsSeparator(s.s[s.len - 1])) s.len--;
  return s;
}

// Names compare with case on every file system here; a store path always did.
bool DiskRootIgnoresCase(base::Str root) { return !RemoteIsPath(root) && !FsNamesCaseSensitive(root); }

// "/srv/data/" gives "data". For "/" the search stops at once with nothing behind the separator,
// so the whole path is returned and a scan of the root still has a name.
base::Str DiskLastComponent(base::Str path) {
  path = DiskDropTrailingSeparators(path);
  int i = path.len;
  while (i > 0 && !DiskIsSeparator(path.s[i - 1])) i--;
  return i == path.len ? path : base::Str(path.s + i, path.len - i);
}

}  // namespace

u64 DiskChanges() {
  pthread_mutex_lock(&gDiskChangesMu);
  u64 n = gDiskChanges;
  pthread_mutex_unlock(&gDiskChangesMu);
  return n;
}

// --- Kinds ---

namespace {

struct DiskKindRow {
  int kind;
  const char* extensions;
};

// DiskKindOf looks for the extension with a space on either side, so each entry must be lower
// case, at most 8 characters long and have a space before and after it, also where two literals
// join. This is what keeps "ts" from matching inside "ts3".
const DiskKindRow kKinds[] = {
    {2,
     " c h cc cpp cxx hpp hh m mm cs go rs py js mjs ts tsx jsx java kt swift rb php lua sh ps1 bat cmd zig json "
     "yaml yml toml xml html htm css scss md sql "},
    {3, " png jpg jpeg gif bmp webp tif tiff heic heif raw cr2 nef dng svg ico psd avif "},
    {4, " mp4 mkv mov avi wmv webm m4v mpg mpeg flv ts3 "},
    {5, " mp3 wav flac aac ogg m4a opus wma aiff "},
    {6, " zip 7z rar tar gz tgz bz2 xz zst iso dmg cab jar whl nupkg vhd vhdx vmdk qcow2 "},
    {7, " pdf doc docx xls xlsx ppt pptx odt ods epub mobi txt rtf csv "},
    {8, " exe dll sys msi so dylib a lib o obj pdb bin app "},
};

}  // namespace

// Only the text after the last dot counts: "a.tar.GZ" becomes the needle " gz " and yields 6. A
// name without a dot or ending in one has length 0 here and yields 1, while ".zip" counts as an
// extension and yields 6.
int DiskKindOf(base::Str name) {
  int dot = -1;
  for (int i = name.len - 1; i >= 0; i--) {
    if (name.s[i] == '.') {
      dot = i;
      break;
    }
  }
  int n = dot < 0 ? 0 : name.len - dot - 1;
  if (n < 1 || n > 8) return 1;
  char key[11];
  key[0] = ' ';
  for (int i = 0; i < n; i++) {
    char c = name.s[dot + 1 + i];
    key[1 + i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  key[n + 1] = ' ';
  base::Str needle(key, n + 2);
  for (const DiskKindRow& row : kKinds) {
    if (base::StrFind(base::Str(row.extensions), needle) >= 0) return row.kind;
  }
  return 1;
}

vorn::Rgba DiskKindColor(const vorn::Theme& t, int kind) {
  switch (kind) {
    case 2:
      return t.base_blue;
    case 3:
      return t.base_magenta;
    case 4:
      return t.base_red;
    case 5:
      return t.base_cyan;
    case 6:
      return t.base_yellow;
    case 7:
      return t.base_green;
    case 8:
      return vorn::RgbaMix(t.base_red, t.base_yellow, 0.5f);
    // Folders (0) and files of no known kind (1) end up here.
    default:
      return t.muted_foreground;
  }
}

// --- Paths ---

bool DiskNameEq(base::Str a, base::Str b, bool ignoreCase) {
  a = DiskDropTrailingSeparators(a);
  b = DiskDropTrailingSeparators(b);
  if (a.len != b.len) return false;
  return ignoreCase ? base::StrEqIRest(a, b) : base::StrCmp(a, b) == 0;
}

// With base "/srv", the path "/srv/data/x/" leaves "data/x" and "/srv" itself leaves an empty
// rest. The rest is a view into path and is written only on success.
bool DiskRelPath(base::Str base, base::Str path, base::Str* rest) {
  base = DiskDropTrailingSeparators(base);
  path = DiskDropTrailingSeparators(path);
  if (path.len < base.len) return false;
  base::Str head(path.s, base.len);
  bool same = DiskRootIgnoresCase(base) ? base::StrEqIRest(head, base) : base::StrCmp(head, base) == 0;
  if (!same) return false;
  int at = base.len;
  bool baseEndsWithSeparator = base.len > 0 && DiskIsSeparator(base.s[base.len - 1]);
  // Rejects "/srvold" for base "/srv". A base such as "/" already ends in a separator, so the
  // character after it may be the start of a name.
  if (at < path.len && !DiskIsSeparator(path.s[at]) && !baseEndsWithSeparator) return false;
  while (at < path.len && DiskIsSeparator(path.s[at])) at++;
  *rest = base::Str(path.s + at, path.len - at);
  return true;
}

// Takes no lock itself, yet reads children, listed and done, which workers change under the scan's
// mutex; the caller has to hold that mutex while workers run.
DiskNode* DiskFindNode(DiskScan* scan, base::Str path, bool* notFoundYet) {
  if (notFoundYet) *notFoundYet = false;
  base::Str rest;
  if (!scan || !scan->rootNode || !DiskRelPath(scan->root, path, &rest)) return nullptr;
  bool ignoreCase = DiskRootIgnoresCase(scan->root);
  DiskNode* node = scan->rootNode;
  while (rest.len > 0) {
    int end = 0;
    while (end < rest.len && !DiskIsSeparator(rest.s[end])) end++;
    base::Str name(rest.s, end);
    while (end < rest.len && DiskIsSeparator(rest.s[end])) end++;
    rest = base::Str(rest.s + end, rest.len - end);
    if (!node->listed) {
      node = nullptr;
      break;
    }
    DiskNode* found = nullptr;
    for (int i = 0; i < node->childCount && !found; i++) {
      DiskNode* c = node->children[i];
      // A file never matches, even if its name equals the component: only folders can be navigated
      // to.
      if (c->folder && DiskNameEq(c->name, name, ignoreCase)) found = c;
    }
    node = found;
    if (!node) break;
  }
  // Until the scan is done this is true for any missing path inside the root, even when its parent
  // has been listed already. A path outside the root has returned above with false.
  if (!node && notFoundYet) *notFoundYet = !scan->done;
  return node;
}

base::Str DiskNodePathTemp(base::Str rootPath, const DiskNode* node) {
  const DiskNode* chain[kDiskMaxScanDepth + 2];
  int n = 0;
  // Collects the nodes from the bottom up and leaves out the root node, which has no parent and
  // whose full path is rootPath; the loop below then joins the names from the top down.
  for (const DiskNode* p = node; p && p->parent && n < kDiskMaxScanDepth + 2; p = p->parent) chain[n++] = p;
  base::Str path = base::StrDupTemp(rootPath);
  for (int i = n - 1; i >= 0; i--) path = FsChildPathTemp(path, chain[i]->name);
  return path;
}

// --- Pseudo file systems ---

bool DiskIsPseudoFileSystem(base::Str path) {
  if (RemoteIsPath(path)) return false;
  struct statfs st;
  TempArenaScope scope;
  base::Str z = base::StrDupTemp(path);
  // When statfs fails the folder counts as an ordinary one, so the listing that follows gets to
  // report the error.
  if (!z.s || statfs(z.s, &st) != 0) return false;
  switch ((unsigned long)st.f_type) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0x6165676c:  // pstore
    case 0xcafe4a11:  // bpf
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case 0x1cd1:      // devpts
    case 0x19800202:  // mqueue
    case 0x42494e4d:  // binfmt_misc
    case 0xde5e81e4:  // efivarfs
    case 0xf97cff8c:  // selinuxfs
    case 0x6e736673:  // nsfs
      return true;
    default:
      return false;
  }
}

// --- Scans ---

namespace {

// Runs once the last reference is gone, so no lock is taken. The previous scan had to be held
// until now because grafted nodes live in its arena, not in this one.
void DiskScanFree(DiskScan* scan) {
  if (scan->previous) DiskScanRelease(scan->previous);
  base::ArenaDelete(scan->arena);
  base::StrFree(scan->root);
  base::StrFree(scan->rootError);
  base::StrFree(scan->graftName);
  pthread_mutex_destroy(&scan->mutex);
  pthread_cond_destroy(&scan->cond);
  delete scan;
}

// A worker that never ran or has left: its count and reference go; the last one finishes.
void DiskWorkerLeaves(DiskScan* scan) {
  pthread_mutex_lock(&scan->mutex);
  scan->activeWorkers--;
  bool last = scan->activeWorkers == 0;
  // Set after a cancelled scan too, so done alone does not mean complete; DiskScanStart therefore
  // checks cancel as well before it grafts.
  if (last) scan->done = 1;
  pthread_cond_broadcast(&scan->cond);
  pthread_mutex_unlock(&scan->mutex);
  if (last) AppOpEnd();
  DiskRaiseChanges();
  // Must stay last: it may free the scan.
  DiskScanRelease(scan);
}

struct DiskChildRecord {
  base::Str name;  // temp arena
  bool folder, link;
  u64 size;
};

// Called by FsForEachChild for each entry, with DiskListFolder's own vector as ctx, so no lock is
// needed. The copied names last only as long as that function's temp scope.
void DiskCollectChild(const FsChild* child, void* ctx) {
  auto* out = static_cast<std::vector<DiskChildRecord>*>(ctx);
  base::Str name = DiskDropTrailingSeparators(child->name);
  if (name.len == 0) return;
  out->push_back(DiskChildRecord{base::StrDupTemp(name), child->isDir, child->isLink, child->size});
}

int DiskDepthOf(const DiskNode* node) {
  int d = 0;
  for (const DiskNode* p = node->parent; p; p = p->parent) d++;
  return d;
}

DiskNode* DiskNewNode(DiskScan* scan, DiskNode* parent, base::Str name) {
  DiskNode* n = base::ArenaNew<DiskNode>(scan->arena);
  if (!n) return nullptr;
  n->name = base::StrDup(scan->arena, name);
  n->parent = parent;
  return n;
}

// Steps 3 to 6 under the mutex: the folder's children become nodes, folders are queued, sums go up.
void DiskAttachChildren(DiskScan* scan, DiskNode* folder, const std::vector<DiskChildRecord>& kids, bool failed,
                        base::Str error) {
  // The root has depth 0. A folder at depth 254 still queues its subfolders; one at 255 does not,
  // and those are marked as listed below so that lookups don't take them for pending.
  bool queueFolders = DiskDepthOf(folder) < kDiskMaxScanDepth;
  bool ignoreCase = DiskRootIgnoresCase(scan->root);
  int count = 0;
  for (const DiskChildRecord& k : kids) count += !k.link;
  DiskNode** children = count > 0 ? (DiskNode**)scan->arena->Push(u64(count) * sizeof(DiskNode*), 8, true) : nullptr;
  int n = 0;
  u64 bytes = 0, files = 0, unreadable = failed ? 1 : 0;
  for (const DiskChildRecord& k : kids) {
    if (k.link || !children) continue;
    DiskNode* node = nullptr;
    // Only a direct child of the root can be the graft. It is not queued, so its subtree is not
    // walked again, and its finished totals enter the sums below.
    if (scan->previous && folder == scan->rootNode && k.folder && DiskNameEq(k.name, scan->graftName, ignoreCase)) {
      // The finished scan of this child folder hangs here with all its results.
      node = scan->previous->rootNode;
      node->name = base::StrDup(scan->arena, k.name);
      node->parent = folder;
    } else {
      node = DiskNewNode(scan, folder, k.name);
      if (!node) continue;
      if (k.folder) {
        node->folder = 1;
        if (queueFolders) {
          scan->queue.Append(node);
        } else {
          node->listed = 1;
        }
      } else {
        node->bytes = k.size;
        node->files = 1;
        node->kind = u8(DiskKindOf(k.name));
      }
    }
    // A newly made folder adds 0 here; its content reaches the ancestors when its own listing is
    // attached.
    bytes += node->bytes;
    files += node->files;
    unreadable += node->unreadableBelow;  // a grafted folder brings its own
    children[n++] = node;
  }
  folder->children = children;
  folder->childCount = n;
  folder->listed = 1;
  if (failed) {
    folder->unreadable = 1;
    scan->foldersUnreadable++;
    if (folder == scan->rootNode) {
      base::StrFree(scan->rootError);
      scan->rootError = base::StrDup(error);
    }
  }
  // If /srv/a/b holds files of 10 and 20 bytes, then b, a and the root each gain 30 bytes and 2
  // files. Each folder is attached once, so nothing is counted twice.
  for (DiskNode* p = folder; p; p = p->parent) {
    p->bytes += bytes;
    p->files += files;
    p->unreadableBelow += unreadable;
  }
}

// Step 2: lists one folder outside the lock.
void DiskListFolder(DiskScan* scan, DiskNode* folder) {
  // Has to span the attach step, which copies the children's names from the temp arena into the
  // scan's arena.
  TempArenaScope scope;
  pthread_mutex_lock(&scan->mutex);
  base::Str path = base::StrDupTemp(DiskNodePathTemp(scan->root, folder));
  pthread_mutex_unlock(&scan->mutex);
  std::vector<DiskChildRecord> kids;
  char err[256];
  err[0] = 0;
  bool failed = false;
  // A pseudo file system gives no children and no failure: the folder ends up listed and empty,
  // not unreadable.
  if (!DiskIsPseudoFileSystem(path)) failed = !FsForEachChild(path, &DiskCollectChild, &kids, err, int(sizeof err));
  // An empty rootError means that the root was read, so a failure without a message needs a text.
  if (failed && err[0] == 0) base::StrCopyZ(err, int(sizeof err), "The folder could not be read.");
  pthread_mutex_lock(&scan->mutex);
  DiskAttachChildren(scan, folder, kids, failed, base::Str(err));
  scan->foldersListed++;
  // Lowered in the same locked section that queued the subfolders. Otherwise another worker could
  // see an empty queue with nothing in progress and leave too early.
  scan->inProgress--;
  pthread_cond_broadcast(&scan->cond);
  pthread_mutex_unlock(&scan->mutex);
  DiskRaiseChanges();
}

}  // namespace

void DiskScanWorker(DiskScan* scan) {
  pthread_mutex_lock(&scan->mutex);
  for (;;) {
    // Checked between folders only; a listing under way runs to its end after a cancel.
    if (scan->cancel) break;
    if (scan->next < scan->queue.len) {
      DiskNode* folder = scan->queue[scan->next++];
      scan->inProgress++;
      pthread_mutex_unlock(&scan->mutex);
      DiskListFolder(scan, folder);
      pthread_mutex_lock(&scan->mutex);
      continue;
    }
    // An empty queue is not the end while another worker is still listing, since that folder may
    // bring new ones. Only when both are exhausted can no more work appear.
    if (scan->inProgress == 0) break;
    pthread_cond_wait(&scan->cond, &scan->mutex);
  }
  pthread_mutex_unlock(&scan->mutex);
  DiskWorkerLeaves(scan);
}

DiskScan* DiskScanStart(base::Str root, DiskScan* previous) {
  auto* scan = new DiskScan;
  pthread_mutex_init(&scan->mutex, nullptr);
  pthread_cond_init(&scan->cond, nullptr);
  scan->arena = base::ArenaNew();
  scan->root = base::StrDup(root);
  scan->rootNode = DiskNewNode(scan, nullptr, DiskLastComponent(root));
  scan->rootNode->folder = 1;
  scan->queue.Append(scan->rootNode);
  if (previous) {
    pthread_mutex_lock(&previous->mutex);
    bool usable = previous->done && !previous->cancel;
    pthread_mutex_unlock(&previous->mutex);
    base::Str rest;
    // For a new root "/srv", a previous root "/srv/data" leaves "data" and can be grafted;
    // "/srv/a/b" leaves "a/b" and is refused below, and an equal root leaves nothing.
    if (usable && DiskRelPath(root, previous->root, &rest) && rest.len > 0) {
      bool oneComponent = true;
      for (int i = 0; i < rest.len; i++) oneComponent = oneComponent && !DiskIsSeparator(rest.s[i]);
      if (oneComponent) {
        pthread_mutex_lock(&previous->mutex);
        previous->refs++;
        pthread_mutex_unlock(&previous->mutex);
        scan->previous = previous;
        scan->graftName = base::StrDup(rest);
      }
    }
  }
  // Both counts are complete before the first thread starts, because a worker may finish and
  // release its reference while the loop is still running.
  scan->refs = 1 + kDiskWorkers;
  scan->activeWorkers = kDiskWorkers;
  AppOpBegin();
  for (int i = 0; i < kDiskWorkers; i++) {
    // A thread that fails to start is signed off here in its place. If all four fail, the scan
    // comes back done with its root unlisted, still held by the owner's reference.
    if (!base::PlatThreadRun(base::MakeFunc0(&DiskScanWorker, scan))) DiskWorkerLeaves(scan);
  }
  return scan;
}

// Neither waits for the workers nor drops a reference; the owner still has to call
// DiskScanRelease.
void DiskScanCancel(DiskScan* scan) {
  if (!scan) return;
  pthread_mutex_lock(&scan->mutex);
  scan->cancel = 1;
  pthread_cond_broadcast(&scan->cond);
  pthread_mutex_unlock(&scan->mutex);
}

void DiskScanRelease(DiskScan* scan) {
  if (!scan) return;
  pthread_mutex_lock(&scan->mutex);
  bool last = --scan->refs == 0;
  // Unlocked before the free, which destroys this mutex. The count changes under the lock, so just
  // one caller sees it reach zero.
  pthread_mutex_unlock(&scan->mutex);
  if (last) DiskScanFree(scan);
}

bool DiskScanDone(DiskScan* scan) {
  if (!scan) return true;
  pthread_mutex_lock(&scan->mutex);
  bool done = scan->done;
  pthread_mutex_unlock(&scan->mutex);
  return done;
}
