// The script runtime's handle: creation (store id, state proof, control block, engine with an
// allocator that records refusals, script library), reference counting and the teardown order,
// the process-wide switches, the counters the materializer keeps and the retained store's lookup.
// Counters saturate rather than wrap, so a long session never reports a small total. No store id
// is ever given twice.

#include "vorn/shell/shell_runtime.h"

#include <quickjs.h>

#include <cstdlib>
#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/random.h"
#include "vorn/headless_components/base_init.h"
#include "vorn/shell/app_module.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/modules.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_tasks.h"
#include "vorn/shell/spec_arena.h"

namespace vorn {

namespace {

// Written by the host before it creates runtimes, on the main thread.
bool gDevelopmentMode = false;
ShellExitHandler gExitHandler = nullptr;

// 1 MiB: deep enough for any sane script's recursion, and well inside the main thread's stack.
constexpr size_t kScriptStackLimit = 1u << 20;

void Fail(ShellError* error, const char* text) {
  if (error) ShellErrorSet(error, base::Str(text));
}

base::Str NewStateProof() {
  u8 bytes[16] = {};
  if (!shell::SecureRandom(bytes, (int)sizeof bytes)) return base::Str();
  static const char kHex[] = "0123456789abcdef";
  char text[17 + 32 + 1] = "vorn-shell-state-";
  for (int i = 0; i < 16; i++) {
    text[17 + 2 * i] = kHex[bytes[i] >> 4];
    text[17 + 2 * i + 1] = kHex[bytes[i] & 15];
  }
  return base::StrDup(base::Str(text, 17 + 32));
}

// The engine's allocator: the engine's own accounting (a block counts its usable size and a
// word of bookkeeping; the count is checked against the limit before the system is asked), with
// every refusal recorded on the runtime, so that a failure can be explained as an exhausted heap
// even when the engine had no room left to make its out-of-memory error. The checks are written
// so that a huge request or a use already above a lowered limit cannot wrap around.
constexpr size_t kHeapBlockOverhead = 8;

void HeapRefused(JSMallocState* state, bool by_limit) {
  ShellRuntimeImpl* impl = static_cast<ShellRuntimeImpl*>(state->opaque);
  if (!impl) return;
  if (by_limit) {
    impl->heap_limit_refused = true;
    impl->heap_refused_limit = state->malloc_limit;
  } else {
    impl->heap_system_refused = true;
  }
}

// Whether in_use bytes (already counted) and size more would pass the limit.
bool HeapOverLimit(const JSMallocState* state, size_t in_use, size_t size) {
  return size > state->malloc_limit || in_use > state->malloc_limit - size;
}

void* HeapMalloc(JSMallocState* state, size_t size) {
  if (HeapOverLimit(state, state->malloc_size, size)) {
    HeapRefused(state, true);
    return nullptr;
  }
  void* p = malloc(size);
  if (!p) {
    HeapRefused(state, false);
    return nullptr;
  }
  state->malloc_count++;
  state->malloc_size += base::PlatHeapBlockSize(p) + kHeapBlockOverhead;
  return p;
}

void HeapFree(JSMallocState* state, void* p) {
  if (!p) return;
  state->malloc_count--;
  state->malloc_size -= base::PlatHeapBlockSize(p) + kHeapBlockOverhead;
  free(p);
}

void* HeapRealloc(JSMallocState* state, void* p, size_t size) {
  if (!p) return size == 0 ? nullptr : HeapMalloc(state, size);
  size_t old_size = base::PlatHeapBlockSize(p);
  if (size == 0) {
    HeapFree(state, p);
    return nullptr;
  }
  if (HeapOverLimit(state, state->malloc_size - old_size, size)) {
    HeapRefused(state, true);
    return nullptr;
  }
  void* grown = realloc(p, size);
  if (!grown) {
    HeapRefused(state, false);
    return nullptr;
  }
  state->malloc_size = state->malloc_size - old_size + base::PlatHeapBlockSize(grown);
  return grown;
}

size_t HeapBlockSize(const void* p) { return base::PlatHeapBlockSize(const_cast<void*>(p)); }

const JSMallocFunctions kHeapFunctions = {&HeapMalloc, &HeapFree, &HeapRealloc, &HeapBlockSize};

// Steps 6 to 9 of creation: the engine runtime with its stack limit and watchdog, the context
// carrying the record, then the script library.
bool StartEngine(ShellRuntimeImpl* impl, ShellError* error) {
  impl->engine = JS_NewRuntime2(&kHeapFunctions, impl);
  if (!impl->engine) {
    Fail(error, "could not create the QuickJS runtime");
    return false;
  }
  JS_SetRuntimeOpaque(impl->engine, impl);
  JS_SetMaxStackSize(impl->engine, kScriptStackLimit);
  JS_SetMemoryLimit(impl->engine, (size_t)kScriptHeapLimitMiB << 20);
  JS_SetInterruptHandler(impl->engine, &Interrupt, impl);
  JS_SetModuleLoaderFunc(impl->engine, &ModuleNormalize, &ModuleLoad, impl);
  impl->context = JS_NewContext(impl->engine);
  if (!impl->context) {
    Fail(error, "could not create the QuickJS context");
    return false;
  }
  JS_SetContextOpaque(impl->context, impl);
  return InstallRuntime(impl, error);
}

void Destroy(ShellRuntime* runtime) {
  if (runtime->control) runtime->control->runtime = nullptr;
  if (ShellRuntimeImpl* impl = runtime->impl) {
    // The functions go while the context that owns them still exists.
    shell::FreeTasks(impl);
    shell::FreeComponentAppEffects(impl);
    shell::FreeTemplates(impl, nullptr);
    runtime->retained.Clear(nullptr);
    shell::FreeDockRuntimeState(impl);
    impl->callbacks.FreeAll(impl->context);
    shell::FreeNestedViews(impl);
    impl->script_views.Free();
    base::StrFree(impl->state_proof);
    base::StrFree(impl->catalog_source);
    delete impl->spec;
    delete impl->spare_spec;
    base::StrFree(impl->dependency_cache_root);
    for (AppModule* app : impl->applications) delete app;
    impl->applications.Free();
    if (impl->context) {
      shell::FreeMethodNames(impl);
      JS_FreeValue(impl->context, impl->apply_native);
      impl->apply_native = JS_UNDEFINED;
      if (impl->apply_atom != JS_ATOM_NULL) JS_FreeAtom(impl->context, impl->apply_atom);
      impl->apply_atom = JS_ATOM_NULL;
      JS_SetContextOpaque(impl->context, nullptr);
      JS_FreeContext(impl->context);
    }
    if (impl->engine) JS_FreeRuntime(impl->engine);
    delete impl;
    runtime->impl = nullptr;
  }
  ControlRelease(runtime->control);
  runtime->control = nullptr;
  delete runtime;
}

}  // namespace

thread_local ScriptInterruption gInterruption;

void ShellSetDevelopmentMode(bool on) { gDevelopmentMode = on; }
bool ShellDevelopmentMode() { return gDevelopmentMode; }
void ShellOnExitRequest(ShellExitHandler handler) { gExitHandler = handler; }
ShellExitHandler ShellExitRequestHandler() { return gExitHandler; }

void ShellInit(App* app) { BaseInit(app); }

void ShellInitWithComponents(App* app, const shell::FrozenComponentRegistry* registry) {
  if (registry && registry->initializer) registry->initializer(app);
  ShellInit(app);
}

ShellRuntime* ShellRuntime::New(App* app, ShellError* error, const shell::FrozenComponentRegistry* registry) {
  if (error) ShellErrorClear(error);
  ShellRuntime* runtime = new (std::nothrow) ShellRuntime();
  if (runtime && runtime->retained.store_id == 0) {
    // Past 21 bits a retained id would no longer be an exact JavaScript number, and reusing an id
    // would let a stale handle reach another runtime's entries.
    delete runtime;
    Fail(error, "could not create the QuickJS runtime: every script store id has been used");
    return nullptr;
  }
  ShellRuntimeImpl* impl = runtime ? new (std::nothrow) ShellRuntimeImpl() : nullptr;
  RuntimeControl* control = impl ? new (std::nothrow) RuntimeControl() : nullptr;
  if (!control) {
    delete impl;
    delete runtime;
    Fail(error, "could not create the QuickJS runtime");
    return nullptr;
  }
  runtime->impl = impl;
  runtime->control = control;
  control->runtime = runtime;
  runtime->registry = registry;
  impl->owner = runtime;
  impl->state_proof = NewStateProof();
  impl->spec = new (std::nothrow) shell::SpecArena();
  if (!impl->state_proof.s || !impl->spec) {
    Fail(error, "could not create the QuickJS runtime");
    runtime->Release();
    return nullptr;
  }
  if (!StartEngine(impl, error)) {
    runtime->Release();
    return nullptr;
  }
  return runtime;
}

ShellRuntime* ShellRuntime::Retain() {
  ref_count++;
  return this;
}

void ShellRuntime::Release() {
  if (--ref_count > 0) return;
  Destroy(this);
}

void ShellRuntime::SetEditorFiles(bool on) {
  if (impl) impl->editor_files = on;
}

void ShellRuntime::SetDependencyCacheRoot(base::Str root) {
  if (!impl) return;
  base::StrFree(impl->dependency_cache_root);
  impl->dependency_cache_root = (root.s && root.len >= 0) ? base::StrDup(root) : base::Str();
}

RuntimeMetrics ShellRuntime::ReadMetrics() const { return shell::MetricsRead(impl ? &impl->metrics : nullptr); }

void ShellRuntime::RecordStructure(bool repeated) {
  if (impl) shell::MetricsRecordStructure(&impl->metrics, repeated);
}

i64 ShellRuntime::MallocLimit() const {
  if (!impl || !impl->engine) return 0;
  JSMemoryUsage usage;
  JS_ComputeMemoryUsage(impl->engine, &usage);
  return usage.malloc_limit;
}

void ShellRuntime::SetHeapLimit(u32 mib) {
  if (impl && impl->engine && mib > 0) JS_SetMemoryLimit(impl->engine, (size_t)mib << 20);
}

void ShellRuntime::BeginTokenFrame() {
  token_frame++;
  if (impl) impl->callbacks.BeginTokenFrame(impl->context, token_frame);
}

void ShellRuntime::ReleaseOwnedEntities(EntityId view) {
  if (!impl) return;
  shell::ReleaseNestedViewsOf(impl, view);
  shell::ReleaseTasksOf(impl, view);
  base::Vec<u64> ids;
  retained.ReleaseOwner(view, &ids);
  shell::RetireRetainedCallbacks(impl->context, this, &ids);
}

void ShellRuntime::RecordMaterialize(i64 nanoseconds) {
  constexpr u64 kMax = ~0ull;
  if (materialize_count != kMax) materialize_count++;
  u64 add = nanoseconds > 0 ? (u64)nanoseconds : 0;
  materialize_ns = materialize_ns > kMax - add ? kMax : materialize_ns + add;
  // The monitor reads the runtime's counters, so a pass counts there too.
  if (impl) shell::MetricsAdd(&impl->metrics, shell::MetricsMaterialization, add);
}

void ShellRuntimeRetireSnapshot(RuntimeControl* control, u64 snapshot_key) {
  if (!control || !control->runtime || !control->runtime->impl) return;
  ShellRuntimeImpl* impl = control->runtime->impl;
  impl->callbacks.RetireOwner(impl->context, snapshot_key);
}

RuntimeControl* ControlRetain(RuntimeControl* control) {
  if (control) control->count++;
  return control;
}

void ControlRelease(RuntimeControl* control) {
  if (control && --control->count <= 0) delete control;
}

}  // namespace vorn
