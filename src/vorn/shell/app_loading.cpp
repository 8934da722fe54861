// Loading, reloading, instantiating and mounting script applications, their retirement, and the
// evaluation helpers of every script entry. Invariants: a load that fails after its application
// module exists leaves no module, callback or state of it behind; a view type and a view object
// each hold one runtime reference; a loaded application mounts once. Paths are checked after
// symbolic links are resolved, so an entry cannot leave its folder by ".." or by a link.

#include "vorn/shell/app_loading.h"

#include <quickjs.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/app_module.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/failure_text.h"
#include "vorn/shell/git_dependencies.h"
#include "vorn/shell/modules.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_tasks.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_root.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace {

// Real paths of folders and entries stay below this, as the platform's path buffers do.
constexpr int kPathMax = 1023;

void Fail(ShellError* error, const char* text) { ShellErrorSet(error, base::Str(text)); }

// The format must take exactly two `%.*s` arguments, each fed as a length and a pointer, so a
// message that names one thing passes an empty second Str. A null pointer prints as nothing, and a
// text longer than the buffer is cut, not refused.
void FailF(ShellError* error, const char* format, base::Str a, base::Str b) {
  char text[3 * kPathMax];
  snprintf(text, sizeof text, format, a.len, a.s ? a.s : "", b.len, b.s ? b.s : "");
  ShellErrorSet(error, base::Str(text));
}

// Steps 1 and 2: the folder's real path into real; false with the error.
bool RealFolder(base::Str folder, char (&real)[kPathMax + 1], ShellError* error) {
  if (!folder.s || folder.len == 0 || folder.len > kPathMax) {
    Fail(error, "application directory is empty or too long");
    return false;
  }
  // The platform call needs a terminated string and a Str carries only a length, so the folder is
  // copied first. The length check above leaves room for the terminator at index 1023.
  char given[kPathMax + 1];
  std::memcpy(given, folder.s, (size_t)folder.len);
  given[folder.len] = 0;
  // The real path is what EntryInside compares against, so links are resolved here once; with an
  // unresolved root, a folder reached through a link would seem not to contain its own entry.
  if (!base::PlatCanonicalPath(given, real, (int)sizeof real) || !base::PlatDirExists(real)) {
    FailF(error, "application directory `%.*s` does not exist%.*s", folder, base::Str(""));
    return false;
  }
  return true;
}

// Step 3: the entry's canonical path, which must be a file inside the real folder.
bool EntryInside(const char* real, base::Str folder, base::Str entry, char (&out)[kPathMax + 1], ShellError* error) {
  char joined[2 * kPathMax + 2];
  // The entry is always appended to the root, so an absolute one is not taken as such:
  // `/x/main.js` under `/apps/demo` becomes `/apps/demo//x/main.js`.
  int n = snprintf(joined, sizeof joined, "%s/%.*s", real, entry.len, entry.s ? entry.s : "");
  // Containment is tested on the canonical result, not on the text. With the root `/apps/demo`,
  // the entry `../other/main.js` resolves to `/apps/other/main.js` and WithinRoot refuses it; a
  // link inside the folder that points outside fails in the same way.
  bool ok = n > 0 && n <= kPathMax && base::PlatCanonicalPath(joined, out, (int)sizeof out) &&
            base::PlatFileExists(out) && WithinRoot(base::Str(real), base::Str(out));
  if (!ok) FailF(error, "entry module `%.*s` is not a file inside `%.*s`", entry, folder);
  return ok;
}

// Step 4: the dependency list the application resolves its imports with.
bool Dependencies(ShellRuntimeImpl* impl, const char* real, const shell::MaterializedDependencies* given,
                  shell::MaterializedDependencies* out, ShellError* error) {
  // A list handed in by the caller wins over the manifest, which is then not read here, and
  // nothing is fetched or linked.
  if (given) {
    if (!out->CopyFrom(*given)) {
      Fail(error, "copying the application dependencies failed");
      return false;
    }
    return true;
  }
  // A folder without a manifest is a valid application with an empty dependency list, so this is
  // success.
  if (!shell::ManifestAt(base::Str(real))) return true;
  shell::PluginManifest manifest;
  if (!shell::PluginManifestRead(base::Str(real), &manifest, error)) return false;
  shell::GitDependencyStore store(impl->dependency_cache_root);
  base::Str failure;
  if (!store.MaterializeAll(manifest, out, &failure)) {
    ShellErrorSet(error, failure);
    base::StrFree(failure);
    return false;
  }
  // The links only help an editor; an application runs without them.
  if (impl->editor_files && !store.LinkForEditor(base::Str(real), *out, nullptr, &failure))
    base::log(base::fmt("vorn-shell: editor links of `%s` not written: %s", base::Str(real), failure));
  base::StrFree(failure);
  return true;
}

// Returns a new reference that the caller frees. The property lookup takes its own reference, so
// the global object can be released before the function is used.
JSValue GlobalFunction(JSContext* cx, const char* name) {
  JSValue global = JS_GetGlobalObject(cx);
  JSValue fn = JS_GetPropertyStr(cx, global, name);
  JS_FreeValue(cx, global);
  return fn;
}

}  // namespace

// A name that is not defined reads as undefined, and JS_Call on it throws, so a missing function
// reaches the caller as JS_EXCEPTION like a throw inside it. The arguments stay owned by the
// caller.
JSValue CallGlobal(JSContext* cx, const char* name, int argc, JSValueConst* argv) {
  JSValue fn = GlobalFunction(cx, name);
  if (JS_IsException(fn)) return fn;
  JSValue result = JS_Call(cx, fn, JS_UNDEFINED, argc, argv);
  JS_FreeValue(cx, fn);
  return result;
}

// Reads the generation at the moment of the call, so the caller must already have entered its
// scope, as InstantiateObject does before asking for a context.
JSValue NewScopeContext(JSContext* cx) {
  JSValue generation = JS_NewInt64(cx, (i64)shell::ScopeCurrentGeneration());
  JSValue context = CallGlobal(cx, "__context", 1, &generation);
  JS_FreeValue(cx, generation);
  return context;
}

// --- Loading ---

ViewType* ShellRuntime::ReloadApp(base::Str folder, base::Str entry, Policy* policy,
                                  const shell::MaterializedDependencies* dependencies, ShellError* error) {
  ShellErrorClear(error);
  if (!impl || !impl->context) {
    Fail(error, "the script runtime has no JavaScript engine");
    return nullptr;
  }
  char real[kPathMax + 1], entry_path[kPathMax + 1];
  if (!RealFolder(folder, real, error) || !EntryInside(real, folder, entry, entry_path, error)) return nullptr;
  // Folder, entry and dependencies are settled before an AppModule exists, so a failure up to here
  // has nothing to discard.
  shell::MaterializedDependencies deps;
  if (!Dependencies(impl, real, dependencies, &deps, error)) return nullptr;
  AppModule* application = new (std::nothrow) AppModule();
  // The module joins the runtime's list before any script runs, so every later failure can go
  // through DiscardApplication. If the append fails it is in no list yet, and a plain delete is
  // enough.
  if (!application || !impl->applications.Append(application)) {
    delete application;
    Fail(error, "out of memory");
    return nullptr;
  }
  application->root = base::StrDup(base::Str(real));
  application->assets = new (std::nothrow) AppAssets(application->root);
  // The result is not checked: an application whose folder finds no room in the asset registry
  // still loads.
  if (application->assets) application->assets->Install();
  application->load_number = impl->application_counter++;
  // The counter was already advanced above; when it wraps round to 0 it skips to 1, keeping 0
  // free.
  if (impl->application_counter == 0) impl->application_counter = 1;  // 0 names no load
  application->dependencies = static_cast<shell::MaterializedDependencies&&>(deps);
  // The source text lives in the temporary arena. The mark is taken before the read and popped
  // only after LoadModule returns, because that call still reads the text.
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  ViewType* type = nullptr;
  base::Str source = ReadModuleFileTemp(base::Str(entry_path), error);
  if (source.s) {
    char name[kPathMax + 16];
    // QuickJS finds modules by name, so the load number gives each load a name of its own and a
    // reload evaluates the file again: load 3 of `/apps/demo/main.js` is `/apps/demo/main.js?v=3`.
    // The buffer holds the longest case: 1023 path bytes, 3 for `?v=`, 10 digits and the
    // terminator make 1037 of 1039.
    snprintf(name, sizeof name, "%s?v=%u", entry_path, application->load_number);
    type = LoadModule(this, base::Str(name), source, application, policy, error);
  }
  temp->PopTo(mark);
  // One exit for an unreadable source and a failed module; *error already holds the reason.
  if (!type) DiscardApplication(impl, application);
  return type;
}

// With no dependency list given, ReloadApp takes the dependencies from the folder's manifest.
ViewType* ShellRuntime::LoadApp(base::Str folder, base::Str entry, Policy* policy, ShellError* error) {
  return ReloadApp(folder, entry, policy, nullptr, error);
}

ViewType* ShellRuntime::LoadApp(base::Str folder, base::Str entry, ShellError* error) {
  return ReloadApp(folder, entry, nullptr, nullptr, error);
}

// The reference LoadApp returns moves into the result, so the type is released here only when the
// result cannot be allocated. The stored policy is the default one and is what MountApplication
// gives the view.
LoadedApplication* ShellRuntime::LoadApplication(base::Str folder, base::Str entry, ShellError* error) {
  ViewType* type = LoadApp(folder, entry, error);
  if (!type) return nullptr;
  LoadedApplication* loaded = new (std::nothrow) LoadedApplication();
  if (!loaded) {
    ViewTypeRelease(type);
    Fail(error, "out of memory");
    return nullptr;
  }
  loaded->type = type;
  loaded->policy = PolicyDefault();
  return loaded;
}

void LoadedApplicationFree(LoadedApplication* loaded) {
  if (!loaded) return;
  ViewTypeRelease(loaded->type);
  PolicyRelease(loaded->policy);
  delete loaded;
}

// --- View objects ---

ViewObject* ViewObjectRetain(ViewObject* object) {
  if (object) object->ref_count++;
  return object;
}

// The script value is freed through the runtime's context, so that must happen before the runtime
// reference is dropped, which may be the last one. When the context is already gone the value is
// left alone.
void ViewObjectRelease(ViewObject* object) {
  if (!object || --object->ref_count > 0) return;
  if (object->runtime) {
    if (object->runtime->impl && object->runtime->impl->context) {
      JS_FreeValue(object->runtime->impl->context, object->object);
    }
    object->runtime->Release();
  }
  delete object;
}

ViewObject* InstantiateObject(ShellRuntime* runtime, ViewType* type, Window* window, App* app, Policy* policy,
                              JSValueConst properties, ShellError* error, EntityId view) {
  ShellErrorClear(error);
  // A class belongs to the engine that created it, so a type of another runtime is refused before
  // any of its values reach this context.
  if (!runtime || !runtime->impl || !runtime->impl->context || !type || type->runtime != runtime || !window || !app) {
    Fail(error, "instantiate needs a view type from this runtime and a live Window/App");
    return nullptr;
  }
  ShellRuntimeImpl* impl = runtime->impl;
  JSContext* cx = impl->context;
  // The scope is entered before the first script call and stays open until return, so the
  // constructor, the context object and init all run under the same window, view and policy.
  shell::CallScopeGuard scope =
      shell::ScopeEnter(window, app, ScopePhaseEvent, view, policy, runtime, type->application);
  shell::HostEntry entry(impl);
  // What construction or init make before they throw (nested views, tasks) goes with them.
  ScriptCheckpoint checkpoint = shell::ScriptCheckpointTake(impl);
  JSValue instance = CallGlobal(cx, "__construct", 1, &type->cls);
  if (JS_IsException(instance)) {
    CaptureException(impl, error);
    shell::ScriptCheckpointRollback(impl, checkpoint);
    return nullptr;
  }
  JSValue context = NewScopeContext(cx);
  // Starting as an exception sends a failed NewScopeContext down the same path as a throwing init:
  // capture the error, free the instance, roll back.
  JSValue result = JS_EXCEPTION;
  if (!JS_IsException(context)) {
    // The arguments are borrowed: init gets the instance without taking it over, and it is still
    // ours to free on failure or to store below.
    JSValueConst args[] = {instance, properties, context};
    result = CallGlobal(cx, "__initialize", 3, args);
  }
  JS_FreeValue(cx, context);
  if (JS_IsException(result)) {
    CaptureException(impl, error);
    JS_FreeValue(cx, instance);
    shell::ScriptCheckpointRollback(impl, checkpoint);
    return nullptr;
  }
  JS_FreeValue(cx, result);
  ViewObject* object = new (std::nothrow) ViewObject();
  if (!object) {
    JS_FreeValue(cx, instance);
    Fail(error, "out of memory");
    return nullptr;
  }
  // The view object takes over the instance reference and adds its own runtime reference;
  // ViewObjectRelease gives back both.
  object->runtime = runtime->Retain();
  object->object = instance;
  object->application = type->application;
  return object;
}

ViewObject* ShellRuntime::Instantiate(ViewType* type, Window* window, App* app, Policy* policy, ShellError* error,
                                      EntityId view) {
  return InstantiateObject(this, type, window, app, policy, JS_UNDEFINED, error, view);
}

// --- Mounting ---

EntityId ShellRuntime::MountApplication(LoadedApplication* loaded, Window* window, App* app, ShellError* error) {
  ShellErrorClear(error);
  if (!loaded || !loaded->type || loaded->type->runtime != this) {
    Fail(error, "loaded application belongs to a different ShellRuntime");
    return kNoEntity;
  }
  if (loaded->mounted) {
    Fail(error, "loaded application has already been mounted");
    return kNoEntity;
  }
  // Set before the attempt, so a mount that fails further down also uses up the loaded
  // application; another try needs a new LoadApplication.
  loaded->mounted = true;
  EntityId view = ScriptView::New(app, this, loaded->type, loaded->policy);
  ScriptView* record = ScriptView::Of(app, view);
  if (!record) {
    Fail(error, "could not create the application view");
    return kNoEntity;
  }
  // The entity is created first because the instance is constructed in a scope that carries the
  // view's id. If construction fails, the half-made view is dropped again.
  record->object = Instantiate(loaded->type, window, app, record->policy, error, view);
  if (!record->object) {
    EntityDrop(app, view);
    return kNoEntity;
  }
  return view;
}

namespace shell {

EntityId ShellLoadApplication(ShellRuntime* runtime, base::Str folder, Window* window, App* app, Policy* policy,
                              ShellError* error, base::Str* entry) {
  ShellErrorClear(error);
  PluginManifest manifest;
  // A missing manifest is fine and leaves the defaults; one that exists but does not validate
  // stops here, before *entry is written.
  if (ManifestAt(folder) && !PluginManifestRead(folder, &manifest, error)) return kNoEntity;
  // The limit is applied before ReloadApp so that it already holds while the entry module is
  // evaluated.
  if (runtime) runtime->SetHeapLimit(manifest.memory_limit_mib);
  base::Str entry_path = manifest.entry.len > 0 ? manifest.entry : base::Str("main.js");
  // Written before the load is tried, so the caller owns this copy even when the invalid handle
  // comes back.
  if (entry) *entry = base::StrDup(entry_path);
  // From here one policy reference is held whichever way it came, and every path runs down to the
  // single release at the end.
  Policy* held = policy ? PolicyRetain(policy) : PolicyDefault();
  EntityId root = kNoEntity;
  ViewType* type = runtime ? runtime->ReloadApp(folder, entry_path, held, nullptr, error) : nullptr;
  if (!runtime) ShellErrorSet(error, base::Str("the script runtime has no JavaScript engine"));
  if (type) {
    EntityId view = ScriptView::New(app, runtime, type, held);
    ScriptView* record = ScriptView::Of(app, view);
    if (!record) {
      ShellErrorSet(error, base::Str("could not create the application view"));
    } else if (!(record->object = runtime->Instantiate(type, window, app, record->policy, error, view))) {
      EntityDrop(app, view);
    } else {
      root = ShellRoot::New(app, view);
    }
    // Gives back the reference from ReloadApp, after a mount and after a failed one alike.
    ViewTypeRelease(type);
  }
  PolicyRelease(held);
  return root;
}

base::Str ShellCheckApplication(base::Arena* arena, ShellRuntime* runtime, base::Str folder, Window* window, App* app,
                                Policy* policy, ShellError* error) {
  EntityId root = ShellLoadApplication(runtime, folder, window, app, policy, error, nullptr);
  if (!root.Valid()) return base::Str();
  ShellRoot* shell_root = ShellRoot::Of(app, root);
  ScriptView* view = shell_root ? ScriptView::Of(app, shell_root->content) : nullptr;
  base::Str text;
  // The text is built in the caller's arena, so it outlives the root that is dropped right after.
  if (view) text = ScriptViewCheckRender(arena, view, window, app, error);
  EntityDrop(app, root);
  return text;
}

}  // namespace shell

// --- Retirement ---

void RetireApplicationState(ShellRuntimeImpl* impl, AppModule* application) {
  // The module itself stays in the runtime's list and is not freed, so this also serves an
  // application that remains loaded, as ReleaseApplicationState uses it.
  if (!impl || !application) return;
  impl->callbacks.RetireApplication(impl->context, application);
  shell::RetireNestedViews(impl, application);
  shell::RetireTasks(impl, application);
  if (impl->owner) {
    base::Vec<u64> ids;
    // The retained store hands back the ids of what it released, and the script callbacks
    // registered under those ids are then retired with them.
    impl->owner->retained.ReleaseApplication(application, &ids);
    shell::RetireRetainedCallbacks(impl->context, impl->owner, &ids);
  }
  if (impl->owner) impl->owner->component_states.ReleaseApplication(application);
  shell::FreeTemplates(impl, application);
}

void DiscardApplication(ShellRuntimeImpl* impl, AppModule* application) {
  if (!impl || !application) return;
  // Goes first because everything the application owns is found by its module pointer, which must
  // still be valid. The pointer is dangling for the caller afterwards.
  RetireApplicationState(impl, application);
  for (int i = 0; i < impl->applications.len; i++) {
    if (impl->applications[i] != application) continue;
    impl->applications.RemoveAt(i);
    break;
  }
  delete application;
}

void ShellRuntime::ReleaseApplicationState(ViewObject* object) {
  if (!object || object->runtime != this || !impl) return;
  if (object->application) RetireApplicationState(impl, object->application);
}

// --- Evaluation ---

bool ShellRuntime::Eval(base::Str source, const char* file, ShellError* error) {
  ShellErrorClear(error);
  if (!impl || !impl->context) {
    Fail(error, "the script runtime has no JavaScript engine");
    return false;
  }
  shell::HostEntry entry(impl);
  JSValue result = shell::EvalText(impl, source, file ? file : "<eval>", JS_EVAL_TYPE_GLOBAL, error);
  // EvalText was given the error, so a throw needs no capture here.
  if (JS_IsException(result)) return false;
  bool ok = Await(impl, result, error);
  JS_FreeValue(impl->context, result);
  return ok;
}

bool ShellRuntime::DrainJobs(int limit, ShellError* error) {
  ShellErrorClear(error);
  if (!impl || !impl->engine) return true;
  // Jobs queued by other jobs count as well, so a promise chain that feeds itself ends at the
  // limit. With limit 1024, exactly 1024 jobs succeed; a 1025th still pending gives the error
  // below.
  for (int ran = 0; ran < limit && JS_IsJobPending(impl->engine); ran++) {
    JSContext* job_context = nullptr;
    // The first job that throws ends the drain, and the jobs behind it stay queued for a later
    // one.
    if (JS_ExecutePendingJob(impl->engine, &job_context) < 0) {
      CaptureException(impl, error);
      return false;
    }
  }
  if (!JS_IsJobPending(impl->engine)) return true;
  Fail(error, "the QuickJS job queue exceeded its drain limit");
  return false;
}

void LogException(JSContext* cx) {
  base::Str text = ExceptionText(nullptr, cx);
  // An exception can have an empty text, and a fixed one then still leaves a trace in the log.
  base::log(text.len > 0 ? text : base::Str("JavaScript exception"));
  base::StrFree(text);
}

void DrainJobsLogged(ShellRuntime* runtime) {
  constexpr int kScriptJobLimit = 1024;
  ShellError error;
  if (!runtime->DrainJobs(kScriptJobLimit, &error)) base::log(base::Str(error.text, (int)error.len));
  ShellErrorClear(&error);
}

// Takes over the result, so callers must not free it. After a throw the jobs are not drained here
// and wait for the next drain.
void FinishScriptCall(ShellRuntime* runtime, JSContext* cx, JSValue result) {
  if (JS_IsException(result)) {
    LogException(cx);
    return;
  }
  JS_FreeValue(cx, result);
  DrainJobsLogged(runtime);
}

}  // namespace vorn
