// The key/value store behind scripts' localStorage and sessionStorage, its JSON file, and the
// write cycle that keeps the file up to date without blocking the main thread:
//
//   Set / Remove / Clear (main) -> Touch: generation + 1
//   DriveStorage (main) -> BeginWrite: snapshot of generation g -> StoragePersist (worker)
//     -> FinishWrite(g) (main): persisted / failed, flush waiters of targets <= g answered
//
// Every Storage member runs on the main thread. StoragePersist touches only its snapshot.
#pragma once

#include <atomic>

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn::shell {

// Limits, all inclusive.
constexpr int kStorageMaxItemBytes = 1048576;  // a key or a value
constexpr int kStorageMaxKeys = 4096;
constexpr int kStorageMaxFileBytes = 8388608;  // the file and the encoded store
constexpr int kStorageMaxWaiters = 1024;

struct StorageEntry {
  base::Str key;    // heap
  base::Str value;  // heap
};

struct StorageOutcome {
  bool ok;
  base::Str message;  // empty on success
};

struct StorageWaiter {
  u64 target;  // the generation that must reach the disk
  base::Func1<StorageOutcome> callback;
};

// What a worker needs to write the file: owns copies of the path and the encoded data.
struct StorageWrite {
  u64 generation;  // 0: nothing to write
  base::Str path;
  base::Str data;
  void Free();
};

struct Storage {
  base::Vec<StorageEntry*> entries;   // insertion order
  base::Vec<StorageWaiter*> waiters;  // request order
  base::Str path;                     // heap; empty when none was set
  bool persistent;
  u64 generation = 0;
  u64 persisted = 0;
  u64 writing = 0;
  u64 failed = 0;
  // A file that failed to load and could not be set aside: never written over.
  bool blocked = false;

  explicit Storage(bool persistent);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  void ResetEntries();
  bool SetPath(base::Str path, base::Str* error);
  bool Load(base::Str* error);
  base::Str Get(base::Str key) const;
  base::Str Key(int index) const;
  int Length() const { return entries.len; }
  bool Set(base::Str key, base::Str value, base::Str* error);
  bool Remove(base::Str key, base::Str* error);
  bool Clear(base::Str* error);
  bool Encode(base::Str* out, base::Str* error) const;
  bool ValidateEncoded(base::Str* error) const { return Encode(nullptr, error); }
  void Touch();
  bool IsDirty() const { return persistent && generation > persisted; }
  bool BeginWrite(StorageWrite* out, base::Str* error);
  void FinishWrite(u64 generation, bool ok, base::Vec<StorageWaiter*>* ready);
  void AbortWrite(u64 generation, base::Vec<StorageWaiter*>* ready);
  void ReadyThrough(u64 generation, base::Vec<StorageWaiter*>* ready);
  bool Wait(base::Func1<StorageOutcome> callback, StorageWaiter** out, bool* done, base::Str* error);
  void CancelWaiter(StorageWaiter* waiter);
};

// Writes the snapshot beside its path under a unique 0600 temporary name, flushes it to the
// device and renames it over the path. Any thread.
bool StoragePersist(const StorageWrite& write, base::Str* error);
bool StorageReplaceFile(base::Str from, base::Str to, base::Str* error);

// The two stores of a script context (a persistent localStorage, a memory-only sessionStorage),
// shared by reference count so that a write in flight keeps them alive.
struct StorageHolder {
  std::atomic<int> refs{1};
  Storage local{true};
  Storage session{false};
};
StorageHolder* StorageHolderNew();
void StorageHolderRetain(StorageHolder* holder);
void StorageHolderRelease(StorageHolder* holder);

// The localStorage write driver (main thread): starts the next write on the worker pool when
// there is one to make; its completion answers the released flush waiters and drives again.
void DriveStorage(StorageHolder* holder);

}  // namespace vorn::shell
