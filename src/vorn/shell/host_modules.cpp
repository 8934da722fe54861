// Host modules and their sets: registration with sorted function entries, validation of a
// module's declarations against what it registers, copy-on-write sets numbered by a per-thread
// generation, the policies that hold them, and dispatch by name with the re-entrancy rule.
// Invariants: a function entry's free callback runs exactly once; a set handed out is never
// changed (policies replace theirs); generations start at 1 and grow by one per change.

#include "vorn/shell/host_modules.h"

#include <cstring>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"

namespace vorn {

namespace {

// The next number to hand out, with 0 meaning that this thread has drawn none yet.
thread_local u64 gNextHostModulesGeneration = 0;
// True while a dispatch on this thread runs a handler or releases a set. Being per thread, it does
// not cover asynchronous work running on a worker.
thread_local bool gInHostCall = false;

const char* const kReserved[] = {
    "vorn-kit",    "vorn", "vorn-base", "vorn-shell", "vorn-fps", "buffer", "console",   "crypto",
    "fs/promises", "net",  "os",        "path",       "process",  "url",    "websocket", "zlib",
};

u64 NextGeneration() {
  // The first draw finds 0, returns 1 and stores 2; the second returns 2 and stores 3. 0 is left
  // free for HostModulesGeneration to report a null set.
  u64 gen = gNextHostModulesGeneration < 2 ? 1 : gNextHostModulesGeneration;
  gNextHostModulesGeneration = gNextHostModulesGeneration == 0 ? 2 : gNextHostModulesGeneration + 1;
  return gen;
}

// Bytewise, a shorter name first when it is a prefix of the other.
int CompareNames(base::Str a, base::Str b) {
  int n = a.len < b.len ? a.len : b.len;
  // For "read" and "readAll" the first 4 bytes match, so the lengths decide and "read" sorts
  // first. Case counts: "Read" and "read" are different names.
  int c = n > 0 ? std::memcmp(a.s, b.s, (size_t)n) : 0;
  if (c != 0) return c;
  return a.len < b.len ? -1 : a.len > b.len ? 1 : 0;
}

bool SameName(base::Str a, base::Str b) { return CompareNames(a, b) == 0; }

// ASCII only, so a name in a declaration ends at the first byte of a non-ASCII letter.
bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool StartsWith(base::Str line, const char* prefix, int n) {
  return line.len >= n && std::memcmp(line.s, prefix, (size_t)n) == 0;
}

// The declared names of a declaration text, in order, repetitions kept.
void DeclaredNames(base::Str text, base::Vec<base::Str>* names) {
  // The scan works line by line and knows just these three openings, after leading spaces or tabs.
  // The numbers 16, 24 and 13 below are their lengths with the final space and must change with
  // the text.
  static const char kFunction[] = "export function ";
  static const char kDeclare[] = "export declare function ";
  static const char kConst[] = "export const ";
  int i = 0;
  while (i < text.len) {
    int end = i;
    while (end < text.len && text.s[end] != '\n') end++;
    int at = i;
    while (at < end && (text.s[at] == ' ' || text.s[at] == '\t')) at++;
    base::Str rest(text.s + at, end - at);
    int skip = -1;
    if (StartsWith(rest, kFunction, 16)) skip = 16;
    else if (StartsWith(rest, kDeclare, 24)) skip = 24;
    else if (StartsWith(rest, kConst, 13)) skip = 13;
    if (skip >= 0) {
      // For "export function read(path" the name starts at 16 and stops at the bracket, at 20,
      // giving "read". The names point into text, which must outlive the list.
      int n = skip;
      while (n < rest.len && IsNameByte(rest.s[n])) n++;
      names->Append(base::Str(rest.s + skip, n - skip));
    }
    i = end + 1;
  }
}

bool Contains(const base::Vec<base::Str>& list, base::Str name) {
  for (const base::Str& s : list) {
    if (SameName(s, name)) return true;
  }
  return false;
}

void AppendNameList(base::StrBuilder* out, const base::Vec<base::Str>& names) {
  for (int i = 0; i < names.len; i++) {
    if (i > 0) out->Append(base::Str(", "));
    if (names[i].len > 0) out->Append(names[i]);
  }
}

// The module of a dispatch, with the current set referenced in *set; null with the error set.
HostModule* FindForDispatch(base::Str module, base::Str function, HostModules** set, HostError* error) {
  *set = nullptr;
  // Tested before the set is taken, so a refused nested call leaves *set null and has no reference
  // to give back.
  if (gInHostCall) {
    HostErrorFormat(error,
                    "`%s.%s` was reached from inside another host call: a host function may not call back into the "
                    "script engine",
                    module, function);
    return nullptr;
  }
  *set = HostModulesCurrent();
  HostModule* found = HostModulesGet(*set, module);
  // The set stays referenced even when the module is missing, so the caller must release it on
  // both outcomes.
  if (!found) MissingModule(module, error, *set);
  return found;
}

// Releasing a set may destroy modules and run their free callbacks: still under the flag.
void ReleaseInCall(HostModules* set) {
  // Restores the earlier value instead of clearing it: a refused nested call arrives with the flag
  // already true, and the outer handler is still running.
  bool was = gInHostCall;
  gInHostCall = true;
  HostModulesRelease(set);
  gInHostCall = was;
}

}  // namespace

// --- Modules ---

HostModule* HostModule::New(base::Str name) {
  // Null when memory runs out. If just the name copy fails, the module exists without a name and
  // Validate refuses it.
  HostModule* module = new (std::nothrow) HostModule();
  if (!module) return nullptr;
  module->name = base::StrDup(name);
  return module;
}

void HostModule::Retain() { refs++; }

void HostModule::Release() {
  if (--refs <= 0) delete this;
}

// Runs when the last reference goes, and with it the free callback of each entry still registered.
// Entries replaced earlier had theirs run in SetFunction.
HostModule::~HostModule() {
  base::StrFree(name);
  base::StrFree(declarations);
  for (HostFunction* f : functions) {
    base::StrFree(f->name);
    f->free.Call();
    delete f;
  }
  functions.Free();
}

void HostModule::Function(base::Str fn, base::Func1<HostCall*> handler, base::Func0 free) {
  SetFunction(fn, false, handler, base::Func1<HostAsyncRequest*>{}, free);
}

// The work is stored in the handler slot with begin left empty. Begin reads that as "hand the
// handler over to be run later".
void HostModule::AsyncFunction(base::Str fn, base::Func1<HostCall*> work, base::Func0 free) {
  SetFunction(fn, true, work, base::Func1<HostAsyncRequest*>{}, free);
}

// In this form the begin callback runs during the dispatch and supplies the work itself, or an
// error.
void HostModule::AsyncFunction(base::Str fn, base::Func1<HostAsyncRequest*> begin, base::Func0 free) {
  SetFunction(fn, true, base::Func1<HostCall*>{}, begin, free);
}

void HostModule::SetFunction(base::Str fn, bool isAsync, base::Func1<HostCall*> handler,
                             base::Func1<HostAsyncRequest*> begin, base::Func0 free) {
  for (HostFunction* f : functions) {
    if (!SameName(f->name, fn)) continue;
    // Replacing a function runs the old entry's free callback at once, before its fields are
    // overwritten. The entry keeps its place, since the name and so the sort order are unchanged.
    f->free.Call();
    f->is_async = isAsync;
    f->handler = handler;
    f->begin = begin;
    f->free = free;
    return;
  }
  HostFunction* entry = new (std::nothrow) HostFunction();
  base::Str copy = base::StrDup(fn);
  // Finds the first entry not less than fn. With "close" and "read" present, "open" passes "close"
  // and stops at index 1.
  int at = 0;
  while (at < functions.len && CompareNames(functions[at]->name, fn) < 0) at++;
  // InsertAt is tried last, so on a failure the entry is not in the list and can be deleted. The
  // length test lets an empty name through, for which a null copy is no error.
  if (!entry || (fn.len > 0 && !copy.s) || !functions.InsertAt(at, entry)) {
    // The host's context is consumed whether or not the entry could be kept.
    base::StrFree(copy);
    delete entry;
    free.Call();
    return;
  }
  entry->name = copy;
  entry->is_async = isAsync;
  entry->handler = handler;
  entry->begin = begin;
  entry->free = free;
}

// Keeps its own copy. Empty text removes the declarations, and Validate then no longer compares
// them with the functions.
void HostModule::Declarations(base::Str text) {
  base::StrFree(declarations);
  declarations = text.len > 0 ? base::StrDup(text) : base::Str();
}

// The returned entry still belongs to the module, and a later registration under the same name
// rewrites it in place.
const HostFunction* HostModule::Find(base::Str fn) const {
  for (const HostFunction* f : functions) {
    if (SameName(f->name, fn)) return f;
  }
  return nullptr;
}

bool HostModule::IsAsync(base::Str fn) const {
  const HostFunction* f = Find(fn);
  return f && f->is_async;
}

base::Str HostModule::FunctionName(int i) const {
  return i >= 0 && i < functions.len ? functions[i]->name : base::Str();
}

// Checks the name first, then compares declarations and functions in both directions. A null error
// is allowed for the mismatch report, which then gives just the answer.
bool HostModule::Validate(HostError* error) const {
  if (!name.s || name.len <= 0) {
    if (error) error->Set(base::Str("HostModule name cannot be empty"));
    return false;
  }
  if (HostIsReservedSpecifier(name)) {
    HostErrorFormat(error, "`%s` is one of the runtime's own module names and cannot be registered", name);
    return false;
  }
  // Declarations are optional: without them the registered functions are accepted as they are.
  if (declarations.len <= 0) return true;
  base::Vec<base::Str> declared;
  DeclaredNames(declarations, &declared);
  base::Vec<base::Str> undeclared;
  for (const HostFunction* f : functions) {
    if (!Contains(declared, f->name)) undeclared.Append(f->name);
  }
  base::Vec<base::Str> unregistered;
  // Repeated declarations of one registered name pass, so overloads are allowed. A repeated name
  // that is not registered appears in the message once per declaration.
  for (const base::Str& d : declared) {
    if (!Has(d)) unregistered.Append(d);
  }
  if (undeclared.len == 0 && unregistered.len == 0) return true;
  if (error) {
    base::StrBuilder text;
    text.Append(base::Str("HostModule `"));
    text.Append(name);
    text.Append(base::Str("` declares a different set of functions than it registers"));
    if (undeclared.len > 0) {
      text.Append(base::Str("; registered but not declared: "));
      AppendNameList(&text, undeclared);
    }
    if (unregistered.len > 0) {
      text.Append(base::Str("; declared but not registered: "));
      AppendNameList(&text, unregistered);
    }
    error->Set(text.AsStr().len > 0 ? text.AsStr() : base::Str(""));
  }
  return false;
}

// An asynchronous function is reported as missing here, just as Begin does for a synchronous one,
// so the two kinds cannot be called through each other.
bool HostModule::Call(base::Str fn, HostCall* call) const {
  if (!call) return false;
  const HostFunction* f = Find(fn);
  if (!f || f->is_async || !f->handler.IsSet()) {
    HostErrorFormat(&call->error, "HostModule `%s` has no synchronous function `%s`", name, fn);
    return false;
  }
  f->handler.Call(call);
  // A handler reports failure by setting call->error; there is no separate return value to check.
  return !call->error.IsSet();
}

bool HostModule::Begin(base::Str fn, HostAsyncRequest* request) const {
  if (!request) return false;
  const HostFunction* f = Find(fn);
  if (!f || !f->is_async) {
    HostErrorFormat(&request->error, "HostModule `%s` has no asynchronous function `%s`", name, fn);
    return false;
  }
  if (f->begin.IsSet()) {
    f->begin.Call(request);
  } else {
    // Handed over, not run: the caller moves it into a job, and it runs when that job does.
    request->work = f->handler;
  }
  // A begin callback that sets neither work nor an error would leave a job with nothing to run, so
  // that becomes an error. If it sets both, the error wins.
  if (!request->work.IsSet() && !request->error.IsSet()) {
    request->error.Set(base::Str("asynchronous host function returned no work"));
  }
  return !request->error.IsSet();
}

bool HostIsReservedSpecifier(base::Str name) {
  for (const char* r : kReserved) {
    if (SameName(name, base::Str(r))) return true;
  }
  return false;
}

// The first character may not be a digit, so "_2fa" passes and "2fa" does not. Empty and null text
// fail.
bool HostIsIdentifier(base::Str text) {
  if (!text.s || text.len <= 0) return false;
  char c = text.s[0];
  bool first = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
  if (!first) return false;
  for (int i = 1; i < text.len; i++) {
    if (!IsNameByte(text.s[i])) return false;
  }
  return true;
}

// --- Sets ---

HostModules* HostModulesNew() {
  HostModules* set = new (std::nothrow) HostModules();
  // An empty set gets a number of its own too, so clearing a policy shows as a change of
  // generation.
  if (set) set->generation = NextGeneration();
  return set;
}

void HostModulesRetain(HostModules* set) {
  if (set) set->refs++;
}

void HostModulesRelease(HostModules* set) {
  // The last release also releases the modules, which may destroy them and run their free
  // callbacks. A dispatch therefore does this while its flag is set.
  if (!set || --set->refs > 0) return;
  for (HostModule* m : set->modules) m->Release();
  set->modules.Free();
  delete set;
}

// The modules are shared with the source by reference, not copied; the list and the generation are
// new. A null source gives an empty set.
HostModules* HostModulesClone(const HostModules* set) {
  HostModules* clone = HostModulesNew();
  if (!clone || !set) return clone;
  // Room is made before the loop, so a retained module does not end up without a slot to hold its
  // reference.
  if (!clone->modules.Reserve(set->modules.len)) {
    HostModulesRelease(clone);
    return nullptr;
  }
  for (HostModule* m : set->modules) {
    m->Retain();
    clone->modules.Append(m);
  }
  return clone;
}

u64 HostModulesGeneration(const HostModules* set) { return set ? set->generation : 0; }

int HostModulesCount(const HostModules* set) { return set ? set->modules.len : 0; }

HostModule* HostModulesAt(const HostModules* set, int i) {
  return set && i >= 0 && i < set->modules.len ? set->modules[i] : nullptr;
}

// The module is borrowed from the set; it is not retained, so the caller must hold the set while
// using it.
HostModule* HostModulesGet(const HostModules* set, base::Str name) {
  if (!set) return nullptr;
  for (HostModule* m : set->modules) {
    if (SameName(m->name, name)) return m;
  }
  return nullptr;
}

// Changes the set in place, so it is meant for a set not yet handed out, such as the clone in
// PolicyAddHostModule.
bool HostModulesInsert(HostModules* set, HostModule* module) {
  if (!set || !module) return false;
  for (HostModule*& m : set->modules) {
    if (!SameName(m->name, module->name)) continue;
    // Retained before the old one is released: if both are the same module, releasing first could
    // destroy it.
    module->Retain();
    m->Release();
    m = module;
    set->generation = NextGeneration();
    return true;
  }
  int at = 0;
  while (at < set->modules.len && CompareNames(set->modules[at]->name, module->name) < 0) at++;
  // The reference is taken after the insert succeeds, so a failure leaves the module's count as it
  // was.
  if (!set->modules.InsertAt(at, module)) return false;
  module->Retain();
  // A clone numbered 5 becomes 6 here, so adding one module to a policy draws two generations.
  set->generation = NextGeneration();
  return true;
}

// --- Policies and export ---

bool PolicyAddHostModule(Policy* policy, HostModule* module, HostError* error) {
  if (!policy || !module || !policy->shared) return false;
  // Validation comes before any cloning, so a refused module leaves the policy with the set it
  // had.
  if (!module->Validate(error)) return false;
  HostModules* clone = HostModulesClone(policy->shared->modules);
  if (!clone || !HostModulesInsert(clone, module)) {
    HostModulesRelease(clone);
    if (error) error->Set(base::Str("could not add HostModule within memory limits"));
    return false;
  }
  // The old set is given up once its replacement is complete. Calls in flight that retained it go
  // on with the modules they started with.
  HostModulesRelease(policy->shared->modules);
  policy->shared->modules = clone;
  return true;
}

void PolicyClearHostModules(Policy* policy) {
  if (!policy || !policy->shared) return;
  // Made before the old set is released, so when memory runs out the policy keeps its modules.
  HostModules* fresh = HostModulesNew();
  if (!fresh) return;
  HostModulesRelease(policy->shared->modules);
  policy->shared->modules = fresh;
}

// Both paths return a reference the caller must release, whether the policy's own set or a new
// empty one. Null means memory ran out.
HostModules* PolicyHostModules(Policy* policy) {
  if (!policy || !policy->shared || !policy->shared->modules) return HostModulesNew();
  HostModulesRetain(policy->shared->modules);
  return policy->shared->modules;
}

bool ShellExportModule(HostModule* module, HostError* error) {
  return PolicyAddHostModule(PolicyDefaultBorrowed(), module, error);
}

void ShellClearExportedModules() { PolicyClearHostModules(PolicyDefaultBorrowed()); }

HostModules* HostModulesCurrent() {
  // The policy of the running scope wins; the default policy serves calls made outside a scope and
  // scopes without a policy.
  Policy* policy = shell::ScopeHasCurrent() ? shell::ScopeCurrentPolicy() : nullptr;
  if (policy) return PolicyHostModules(policy);
  return PolicyHostModules(PolicyDefaultBorrowed());
}

// --- Dispatch ---

void MissingModule(base::Str module, HostError* error, const HostModules* set) {
  if (!error) return;
  // A null set counts as 0 and returns here, so the code below can read set->modules. The listed
  // names come out in the set's sorted order.
  if (HostModulesCount(set) == 0) {
    HostErrorFormat(error, "HostModule `%s` is not available: this Host registered none", module);
    return;
  }
  base::StrBuilder text;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  text.Append(base::fmt("unknown HostModule `%s`; this Host registered: ", module));
  if (temp) temp->PopTo(mark);
  for (int i = 0; i < set->modules.len; i++) {
    if (i > 0) text.Append(base::Str(", "));
    text.Append(set->modules[i]->name);
  }
  error->Set(text.AsStr());
}

bool HostDispatch(base::Str module, base::Str function, HostCall* call) {
  if (!call) return false;
  HostModules* set = nullptr;
  HostModule* found = FindForDispatch(module, function, &set, &call->error);
  if (!found) {
    ReleaseInCall(set);
    return false;
  }
  // Plain true and false are enough here, because FindForDispatch returns a module just when the
  // flag was clear.
  gInHostCall = true;
  bool ok = found->Call(function, call);
  // The reference kept the module alive during the handler. If the policy replaced its set
  // meanwhile, this may be the last one, so free callbacks can run here, before the flag is
  // cleared.
  HostModulesRelease(set);
  gInHostCall = false;
  return ok;
}

bool HostDispatchBegin(base::Str module, base::Str function, HostAsyncRequest* request) {
  if (!request) return false;
  HostModules* set = nullptr;
  HostModule* found = FindForDispatch(module, function, &set, &request->error);
  if (!found) {
    ReleaseInCall(set);
    return false;
  }
  gInHostCall = true;
  bool ok = found->Begin(function, request);
  if (ok) {
    // The reference is not released here: it passes to the request and then to the job, so the
    // module outlives the work.
    request->modules = set;  // the request keeps the set while the call runs
  } else {
    HostModulesRelease(set);
  }
  // Cleared once the begin step is over, so other host calls can be dispatched while the work is
  // still pending.
  gInHostCall = false;
  return ok;
}

}  // namespace vorn
