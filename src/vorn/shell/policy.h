#pragma once
// The grants under which script code runs: its capabilities, its application id and data folder,
// the localStorage and sessionStorage it sees and the host modules the embedder gave it. Every
// call scope carries one; code outside every scope falls back to the thread's default policy,
// which the embedder may replace or update copy-on-write:
//
//   PolicyUpdateDefault*  ── new Policy (copied capabilities / id, same PolicyShared) ── default slot
//                           old Policy lives on in the scopes and callbacks that hold it
//
// Policies are created, retained and released on the main thread; the counts are plain.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/capabilities.h"

namespace vorn {

struct HostModules;

namespace shell {
struct Storage;
struct StorageHolder;
}  // namespace shell

// What a policy shares with the copies that replace it as the default: the storages and the
// host modules.
struct PolicyShared {
  int refs = 1;
  shell::StorageHolder* storage = nullptr;  // persistent local store, memory-only session store
  HostModules* modules = nullptr;           // one reference
};

struct Policy {
  int refs = 1;
  Capabilities capabilities;
  base::Str application;  // heap, never empty ("app" for a blank id)
  base::Str data_dir;     // heap, or the null Str
  PolicyShared* shared = nullptr;
};

// A policy that grants nothing, id "app", no data folder, new empty storages and module set;
// null when memory runs out.
Policy* PolicyNew();
Policy* PolicyNew(const Capabilities& capabilities);
Policy* PolicyRetain(Policy* policy);  // null is allowed
void PolicyRelease(Policy* policy);    // the last reference frees it

void PolicySetDataDir(Policy* policy, base::Str dir);     // empty clears
void PolicySetApplication(Policy* policy, base::Str id);  // trimmed; blank becomes "app"
// Gives the policy's local storage its backing file and loads it; false with the message in
// *error (a heap text the callee first frees).
bool PolicySetStoragePath(Policy* policy, base::Str path, base::Str* error);
base::Str PolicyApplication(const Policy* policy);  // "app" for null
base::Str PolicyDataDir(const Policy* policy);      // empty for null
// A null policy's capabilities grant nothing.
const Capabilities& PolicyCapabilities(const Policy* policy);
shell::Storage* PolicyStorage(Policy* policy, bool session);

// --- The thread's default policy ---
// Makes policy (with a reference of its own) the default, or a new empty one for null.
void PolicySetDefault(Policy* policy);
// Replace the default by a copy with these capabilities or this id; storages and host modules
// stay shared, and whoever holds the old default keeps seeing its old grants.
void PolicyUpdateDefaultCapabilities(const Capabilities& capabilities);
void PolicyUpdateDefaultApplication(base::Str id);
// The default with an added reference (created on first use); null when memory runs out.
Policy* PolicyDefault();
// The default, borrowed, or null when it cannot be made.
Policy* PolicyDefaultBorrowed();
bool ShellSetStoragePath(base::Str path, base::Str* error);
// The innermost scope's policy, borrowed (*owned false); outside every scope the default with an
// added reference (*owned true), which the caller releases.
Policy* CurrentPolicy(bool* owned);

}  // namespace vorn
