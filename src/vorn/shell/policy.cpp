// Script policies: creation, the shared part that keeps storages and host modules alive across
// copies, the setters, and the thread's default policy with its copy-on-write updates. A policy's
// record is never edited once scripts run under it, except through the setters its creator calls
// before handing it out; a change of grants for running code always makes a new policy.

#include "vorn/shell/policy.h"

#include <new>

#include "vorn/base/error_out.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/storage.h"

namespace vorn {

namespace {

thread_local Policy* gDefaultPolicy = nullptr;

// Releases the default when the thread ends, so a worker's default does not outlive it.
struct DefaultSlotGuard {
  ~DefaultSlotGuard() {
    Policy* p = gDefaultPolicy;
    gDefaultPolicy = nullptr;
    PolicyRelease(p);
  }
};
thread_local DefaultSlotGuard gDefaultSlotGuard;

base::Str CopyApplicationId(base::Str id) {
  base::Str trimmed = base::StrTrimAscii(id);
  if (trimmed.len <= 0) trimmed = base::Str("app");
  base::Str copy = base::StrDup(trimmed);
  // A copy that fails leaves the id empty rather than a pointer to someone else's text.
  return copy.s ? copy : base::Str();
}

PolicyShared* SharedNew() {
  PolicyShared* shared = new (std::nothrow) PolicyShared();
  if (!shared) return nullptr;
  shared->storage = shell::StorageHolderNew();
  shared->modules = HostModulesNew();
  if (!shared->storage || !shared->modules) {
    shell::StorageHolderRelease(shared->storage);
    HostModulesRelease(shared->modules);
    delete shared;
    return nullptr;
  }
  return shared;
}

void SharedRelease(PolicyShared* shared) {
  if (!shared || --shared->refs > 0) return;
  HostModulesRelease(shared->modules);
  shell::StorageHolderRelease(shared->storage);
  delete shared;
}

Policy* EnsureDefault() {
  if (!gDefaultPolicy) gDefaultPolicy = PolicyNew();
  (void)&gDefaultSlotGuard;  // touching it registers its destructor for this thread
  return gDefaultPolicy;
}

// A copy of the default sharing its shared part; steps 2 to 7 of the update.
void ReplaceDefault(const Capabilities* capabilities, const base::Str* id) {
  Policy* old = EnsureDefault();
  if (!old) return;
  Policy* next = new (std::nothrow) Policy();
  if (!next) return;
  next->capabilities = capabilities ? *capabilities : old->capabilities;
  next->application = CopyApplicationId(id ? *id : old->application);
  next->data_dir = old->data_dir.len > 0 ? base::StrDup(old->data_dir) : base::Str();
  next->shared = old->shared;
  if (next->shared) next->shared->refs++;
  gDefaultPolicy = next;
  PolicyRelease(old);
}

}  // namespace

Policy* PolicyNew() {
  Policy* policy = new (std::nothrow) Policy();
  if (!policy) return nullptr;
  policy->application = CopyApplicationId(base::Str());
  policy->shared = SharedNew();
  return policy;
}

Policy* PolicyNew(const Capabilities& capabilities) {
  Policy* policy = PolicyNew();
  if (policy) policy->capabilities = capabilities;
  return policy;
}

Policy* PolicyRetain(Policy* policy) {
  if (policy) policy->refs++;
  return policy;
}

void PolicyRelease(Policy* policy) {
  if (!policy || --policy->refs > 0) return;
  SharedRelease(policy->shared);
  base::StrFree(policy->application);
  base::StrFree(policy->data_dir);
  delete policy;
}

void PolicySetDataDir(Policy* policy, base::Str dir) {
  if (!policy) return;
  base::StrFree(policy->data_dir);
  policy->data_dir = dir.len > 0 ? base::StrDup(dir) : base::Str();
}

void PolicySetApplication(Policy* policy, base::Str id) {
  if (!policy) return;
  base::StrFree(policy->application);
  policy->application = CopyApplicationId(id);
}

bool PolicySetStoragePath(Policy* policy, base::Str path, base::Str* error) {
  ErrorOutSet(error, base::Str());
  shell::Storage* local = PolicyStorage(policy, false);
  if (!local) return false;
  return local->SetPath(path, error);
}

base::Str PolicyApplication(const Policy* policy) { return policy ? policy->application : base::Str("app"); }

base::Str PolicyDataDir(const Policy* policy) { return policy ? policy->data_dir : base::Str(); }

const Capabilities& PolicyCapabilities(const Policy* policy) {
  static const Capabilities* none = new Capabilities();
  return policy ? policy->capabilities : *none;
}

shell::Storage* PolicyStorage(Policy* policy, bool session) {
  if (!policy || !policy->shared || !policy->shared->storage) return nullptr;
  return session ? &policy->shared->storage->session : &policy->shared->storage->local;
}

void PolicySetDefault(Policy* policy) {
  Policy* old = gDefaultPolicy;
  gDefaultPolicy = policy ? PolicyRetain(policy) : PolicyNew();
  (void)&gDefaultSlotGuard;
  PolicyRelease(old);
}

void PolicyUpdateDefaultCapabilities(const Capabilities& capabilities) { ReplaceDefault(&capabilities, nullptr); }

void PolicyUpdateDefaultApplication(base::Str id) { ReplaceDefault(nullptr, &id); }

Policy* PolicyDefault() { return PolicyRetain(EnsureDefault()); }

Policy* PolicyDefaultBorrowed() { return EnsureDefault(); }

bool ShellSetStoragePath(base::Str path, base::Str* error) {
  return PolicySetStoragePath(EnsureDefault(), path, error);
}

Policy* CurrentPolicy(bool* owned) {
  if (shell::ScopeHasCurrent()) {
    if (owned) *owned = false;
    return shell::ScopeCurrentPolicy();
  }
  if (owned) *owned = true;
  return PolicyDefault();
}

}  // namespace vorn
