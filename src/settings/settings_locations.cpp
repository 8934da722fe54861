// Store ids and stored locations. A location is kept as an id, ':' and a path ("win32:" and a
// local path, or a store's Id and the path inside it), so favourites and tabs follow a store
// when its name changes. Ids have the form Name-8hex and are unique among all stores ignoring
// case; they are written under gStoresMutex so readers on other threads never see half of one.
#include <stdint.h>
#include <time.h>

#include "base/str_util.h"
#include "fs/remote_path.h"
#include "settings/settings.h"

namespace {

uint64_t gIdState;

uint64_t NextRandom() {
  if (gIdState == 0) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    gIdState = (uint64_t)ts.tv_sec * 1000000007ull ^ (uint64_t)ts.tv_nsec ^ (uint64_t)clock() << 32 ^
               (uint64_t)(uintptr_t)&gIdState;
    if (gIdState == 0) gIdState = 0x9E3779B97F4A7C15ull;
  }
  uint64_t x = gIdState;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  gIdState = x;
  return x;
}

bool IdTaken(const base::Vec<StoreRef>& stores, base::Str id) {
  for (const StoreRef& r : stores) {
    if (str::EqI(*r.id, id)) return true;
  }
  return false;
}

// The Name, '-' and eight lowercase hex digits of a fresh random value, least significant first.
base::Str NewStoreIdDup(base::Str name, const base::Vec<StoreRef>& stores) {
  static const char kHex[] = "0123456789abcdef";
  for (;;) {
    uint32_t v = (uint32_t)NextRandom();
    char digits[8];
    for (int i = 0; i < 8; i++) digits[i] = kHex[(v >> (4 * i)) & 15];
    base::Str id = str::Join(nullptr, name, "-", base::Str(digits, 8));
    if (!IdTaken(stores, id)) return id;
    str::Free(id);
  }
}

template <typename T>
void CollectKind(base::Vec<StoreRef>& out, base::Vec<T*>* list, const char* scheme) {
  if (!list) return;
  for (T* store : *list) out.Append(StoreRef{scheme, store->Name, &store->Id});
}

// The first store of the scheme whose Id is set and whose Name equals name (exactly, else
// ignoring ASCII case).
const StoreRef* FindStoreByName(const base::Vec<StoreRef>& stores, base::Str scheme, base::Str name) {
  for (int pass = 0; pass < 2; pass++) {
    for (const StoreRef& r : stores) {
      if (r.id->len <= 0 || !str::EqI(base::Str(r.scheme), scheme)) continue;
      if (pass == 0 ? str::Eq(r.name, name) : str::EqI(r.name, name)) return &r;
    }
  }
  return nullptr;
}

// A store path as scheme, name and rest (trailing '/' removed); false without "://".
bool SplitStorePath(base::Str path, base::Str* scheme, base::Str* name, base::Str* rest) {
  int sep = str::IndexOf(path, "://");
  if (sep <= 0) return false;
  *scheme = base::Str(path.s, sep);
  base::Str after(path.s + sep + 3, path.len - sep - 3);
  int slash = str::IndexOfChar(after, '/');
  *name = base::Str(after.s, slash < 0 ? after.len : slash);
  *rest = slash < 0 ? base::Str() : base::Str(after.s + slash + 1, after.len - slash - 1);
  while (rest->len > 0 && rest->s[rest->len - 1] == '/') rest->len--;
  return true;
}

}  // namespace

void CollectStores(base::Vec<StoreRef>& out) {
  if (!gSettings) return;
  CollectKind(out, gSettings->S3Stores, "s3");
  CollectKind(out, gSettings->PutioStores, "putio");
  CollectKind(out, gSettings->PixeldrainStores, "pixeldrain");
  CollectKind(out, gSettings->SftpStores, "sftp");
}

bool AssignStoreIds() {
  base::Vec<StoreRef> stores;
  CollectStores(stores);
  bool any = false;
  for (StoreRef& r : stores) {
    if (r.id->len > 0) continue;
    base::Str id = NewStoreIdDup(r.name, stores);
    gStoresMutex.Lock();
    str::Free(*r.id);
    *r.id = id;
    gStoresMutex.Unlock();
    any = true;
  }
  return any;
}

base::Str StoredFromPathDup(base::Str path) {
  base::Str scheme, name, rest;
  // Archive paths are remote paths too; no store has their scheme, so they have no stored form.
  if (RemoteIsPath(path)) {
    if (!SplitStorePath(path, &scheme, &name, &rest)) return base::Str();
    base::Vec<StoreRef> stores;
    CollectStores(stores);
    const StoreRef* r = FindStoreByName(stores, scheme, name);
    if (!r) return base::Str();
    return str::Join(nullptr, *r->id, ":", rest);
  }
  return str::Join(nullptr, "win32:", path, base::Str());
}

base::Str PathFromStoredDup(base::Str stored) {
  int c = str::IndexOfChar(stored, ':');
  bool idForm = c >= 2;
  for (int i = 0; idForm && i < c; i++) idForm = stored.s[i] != '/' && stored.s[i] != '\\';
  if (!idForm) return str::Dup(stored);
  base::Str id(stored.s, c);
  base::Str after(stored.s + c + 1, stored.len - c - 1);
  if (str::StartsWith(after, "//")) return str::Dup(stored);
  if (str::EqI(id, "win32")) return str::Dup(after);
  base::Vec<StoreRef> stores;
  CollectStores(stores);
  for (const StoreRef& r : stores) {
    if (!str::EqI(*r.id, id)) continue;
    base::Str root = str::Join(nullptr, base::Str(r.scheme), "://", r.name);
    if (after.len <= 0) return root;
    base::Str full = str::Join(nullptr, root, "/", after);
    str::Free(root);
    return full;
  }
  return base::Str();
}
