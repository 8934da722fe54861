// Host module calls from scripts: the generated "host:" modules call __host_call (synchronous) and
// __host_async_call (work on the worker pool, settled as a promise task). Only plain data
// crosses, in both directions, at most 16 levels deep and 10,000 items or fields per level, so a
// call's conversion cost is bounded; functions never cross.
// Invariant: every request's free callback runs exactly once, and its module set is released
// once, whether the call is refused, fails, settles or is dropped with its owner.

#include <quickjs.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_tasks.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

namespace {

// The check is depth > 16 with an argument itself at depth 0. A number inside 16 nested arrays
// sits at depth 16 and passes; one more array around it puts the number at 17 and throws. The
// limit also ends the walk through an object that contains itself.
constexpr int kHostMaxDepth = 16;
// Counted per array, object or argument list, not over the whole value: 10,000 items pass and
// 10,001 throw.
constexpr int kHostMaxItems = 10000;

// The decoded call: its two names in a per-call arena, and its arguments.
struct HostCallJs {
  // Holds the bytes of both names below, so neither name may be read once Free has run.
  base::Arena* arena = nullptr;
  base::Str module;
  base::Str function;
  HostArguments arguments;

  ~HostCallJs() { Free(); }
  // Runs twice on the asynchronous path, once early and once from the destructor, so the arena
  // pointer is cleared to keep the arena from being deleted again.
  void Free() {
    arguments.Free();
    if (arena) base::ArenaDelete(arena);
    arena = nullptr;
  }
};

// Converts by the script's own string rules, so a number passed as a name becomes its text. The
// bytes are copied into the arena because the engine's string is released before returning.
bool HostNameFromJs(JSContext* cx, JSValueConst value, base::Arena* arena, base::Str* out) {
  size_t len = 0;
  const char* text = JS_ToCStringLen(cx, &len, value);
  if (!text) return false;
  char* copy = (char*)base::Alloc(arena, (int)len + 1);
  if (!copy) {
    JS_FreeCString(cx, text);
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  memcpy(copy, text, len);
  copy[len] = 0;
  JS_FreeCString(cx, text);
  *out = base::Str(copy, (int)len);
  return true;
}

// Arrays and objects call back into this for their children. False means a script exception is
// pending; out may then be partly filled, and freeing it stays with whoever made it.
bool HostFromJs(JSContext* cx, JSValueConst value, int depth, HostValue* out);

bool HostArrayFromJs(JSContext* cx, JSValueConst value, int depth, HostValue* out) {
  i64 length = 0;
  if (!JsLength(cx, value, &length)) return false;
  if (length > kHostMaxItems) {
    JS_ThrowRangeError(cx, "host arrays accept at most 10000 items");
    return false;
  }
  out->kind = HostArray;
  for (i64 i = 0; i < length; i++) {
    // An ordinary property read: a hole in the array reads as undefined and so arrives as a null
    // item, keeping the later items at their indices.
    JSValue item = JS_GetPropertyUint32(cx, value, (u32)i);
    if (JS_IsException(item)) return false;
    HostValue* converted = new (std::nothrow) HostValue();
    bool ok = converted && HostFromJs(cx, item, depth + 1, converted);
    JS_FreeValue(cx, item);
    // Append is not a script engine call, so its failure needs an exception raised here. Once
    // appended, the item belongs to out.
    if (ok && !out->items.Append(converted)) ok = false, JS_ThrowOutOfMemory(cx);
    if (!ok) {
      // With no HostValue the conversion was not tried and nothing is pending yet. When HostFromJs
      // itself failed, it has already thrown its own, more exact error.
      if (!converted) JS_ThrowOutOfMemory(cx);
      delete converted;
      return false;
    }
  }
  return true;
}

bool HostObjectFromJs(JSContext* cx, JSValueConst value, int depth, HostValue* out) {
  JSPropertyEnum* props = nullptr;
  u32 count = 0;
  // Takes own enumerable string keys, so inherited fields and symbol keys are left out of what the
  // host receives.
  if (JS_GetOwnPropertyNames(cx, &props, &count, value, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0) return false;
  bool ok = true;
  // Clears ok instead of returning, because the property list and its atoms must still be freed at
  // the end.
  if (count > (u32)kHostMaxItems) {
    JS_ThrowRangeError(cx, "host objects accept at most 10000 fields");
    ok = false;
  }
  out->kind = HostObject;
  for (u32 i = 0; ok && i < count; i++) {
    size_t len = 0;
    const char* name = JS_AtomToCString(cx, props[i].atom);
    // Without a name the field is set to the exception marker, which makes ok false below and
    // needs no special case when it is freed.
    JSValue field = name ? JS_GetProperty(cx, value, props[i].atom) : JS_EXCEPTION;
    HostValue* converted = nullptr;
    ok = name && !JS_IsException(field);
    if (ok) {
      len = strlen(name);
      converted = new (std::nothrow) HostValue();
      ok = converted && HostFromJs(cx, field, depth + 1, converted);
      if (!converted) JS_ThrowOutOfMemory(cx);
    }
    JS_FreeValue(cx, field);
    if (ok) {
      HostField f;
      f.name = (char*)malloc(len + 1);
      if (f.name) {
        memcpy(f.name, name, len + 1);
        f.name_len = (int)len;
        f.value = converted;
      }
      // The name and the value pass to out together when Append succeeds. On failure the name is
      // freed here and the value by the delete below.
      if (!f.name || !out->fields.Append(f)) {
        free(f.name);
        ok = false;
        JS_ThrowOutOfMemory(cx);
      }
    }
    if (!ok) delete converted;
    JS_FreeCString(cx, name);
  }
  // Runs over the full count, since a failed field ends the loop above early and the atoms after
  // it would otherwise leak.
  for (u32 i = 0; i < count; i++) JS_FreeAtom(cx, props[i].atom);
  js_free(cx, props);
  return ok;
}

// Fills a fresh HostValue from a script value. The depth is checked before the type, so plain
// numbers and strings count as a level too. BigInts and symbols match no branch and end in the
// last TypeError.
bool HostFromJs(JSContext* cx, JSValueConst value, int depth, HostValue* out) {
  if (depth > kHostMaxDepth) {
    JS_ThrowTypeError(cx, "a host argument may not nest more than 16 levels deep");
    return false;
  }
  int tag = JS_VALUE_GET_TAG(value);
  // Both leave out as it was constructed, so the host cannot tell undefined from null.
  if (tag == JS_TAG_NULL || tag == JS_TAG_UNDEFINED) return true;
  if (tag == JS_TAG_BOOL) {
    out->SetBool(JS_ToBool(cx, value) > 0);
    return true;
  }
  if (JS_IsNumber(value)) {
    double d = 0;
    JS_ToFloat64(cx, &d, value);
    out->SetNumber(d);
    return true;
  }
  if (JS_IsString(value)) {
    size_t len = 0;
    const char* text = JS_ToCStringLen(cx, &len, value);
    if (!text) return false;
    // HostValue keeps its length as an int, so a longer string is refused, with the same
    // out-of-memory error as a failed copy.
    bool ok = len <= 0x7fffffff && out->SetString(base::Str(text, (int)len));
    JS_FreeCString(cx, text);
    if (!ok) JS_ThrowOutOfMemory(cx);
    return ok;
  }
  // Must come before the object test: functions are objects too and would otherwise cross as a set
  // of fields.
  if (JS_IsFunction(cx, value)) {
    JS_ThrowTypeError(cx, "a host function cannot be passed a callback; host calls take and return plain data only");
    return false;
  }
  if (JS_IsObject(value)) {
    int is_array = JS_IsArray(cx, value);
    if (is_array < 0) return false;
    // The depth is passed on unchanged because the container is this level; its children add one.
    // Other object classes take the field path, so a Date, having no own enumerable fields,
    // arrives as an empty object.
    return is_array ? HostArrayFromJs(cx, value, depth, out) : HostObjectFromJs(cx, value, depth, out);
  }
  JS_ThrowTypeError(cx,
                    "unsupported host argument; expected null, a boolean, a number, a string, an array or a plain "
                    "object");
  return false;
}

// Builds a new script value owned by the caller and leaves the HostValue as it was. Failure
// returns JS_EXCEPTION with the error pending, and a half-built array or object is freed first.
JSValue HostIntoJs(JSContext* cx, const HostValue* value, int depth) {
  if (depth > kHostMaxDepth) return JS_ThrowRangeError(cx, "a host result may not nest more than 16 levels deep");
  if (!value) return JS_NULL;
  switch (value->kind) {
    case HostBoolean:
      return JS_NewBool(cx, value->boolean);
    case HostNumber:
      return shell::ShellNumber(cx, value->number);
    case HostString:
      return JS_NewStringLen(cx, value->string ? value->string : "", (size_t)(value->string ? value->string_len : 0));
    case HostArray: {
      if (value->items.len > kHostMaxItems) return JS_ThrowRangeError(cx, "host result array exceeds 10000 items");
      JSValue array = JS_NewArray(cx);
      for (int i = 0; i < value->items.len && !JS_IsException(array); i++) {
        JSValue item = HostIntoJs(cx, value->items[i], depth + 1);
        // JS_SetPropertyUint32 takes over the item even when it fails, so just the array is freed
        // here. Storing JS_EXCEPTION in array both ends the loop and becomes the result.
        if (JS_IsException(item) || JS_SetPropertyUint32(cx, array, (u32)i, item) < 0) {
          JS_FreeValue(cx, array);
          array = JS_EXCEPTION;
        }
      }
      return array;
    }
    case HostObject: {
      if (value->fields.len > kHostMaxItems) return JS_ThrowRangeError(cx, "host result object exceeds 10000 fields");
      JSValue object = JS_NewObject(cx);
      for (int i = 0; i < value->fields.len && !JS_IsException(object); i++) {
        const HostField& f = value->fields[i];
        JSValue item = HostIntoJs(cx, f.value, depth + 1);
        JSAtom atom = JS_IsException(item) ? JS_ATOM_NULL : JS_NewAtomLen(cx, f.name ? f.name : "", (size_t)f.name_len);
        // Defines an own property instead of assigning, so a field named __proto__ becomes
        // ordinary data and does not change the object's prototype. The call consumes item on
        // success and on failure.
        bool ok = atom != JS_ATOM_NULL && JS_DefinePropertyValue(cx, object, atom, item, JS_PROP_C_W_E) >= 0;
        // Without an atom the define was skipped and item is still owned here.
        if (atom == JS_ATOM_NULL) JS_FreeValue(cx, item);
        if (atom != JS_ATOM_NULL) JS_FreeAtom(cx, atom);
        if (!ok) {
          JS_FreeValue(cx, object);
          object = JS_EXCEPTION;
        }
      }
      return object;
    }
    default:
      return JS_NULL;
  }
}

// False with an exception pending, or with none when there were fewer than three arguments.
bool HostCallFromJs(JSContext* cx, int argc, JSValueConst* argv, HostCallJs* call) {
  call->arena = base::ArenaNew();
  // The generated modules always pass all three; a hand-made call without them is told which.
  static const char* const kMissing[] = {"module name", "function name", "array of arguments"};
  if (argc < 3) {
    // The count of arguments given is the index of the first one missing: with argc 1 the module
    // name is there and the message says "function name".
    JS_ThrowTypeError(cx, "a host call is missing its %s", kMissing[argc < 0 ? 0 : argc]);
    return false;
  }
  if (!call->arena) {
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  if (!HostNameFromJs(cx, argv[0], call->arena, &call->module)) return false;
  if (!HostNameFromJs(cx, argv[1], call->arena, &call->function)) return false;
  int is_array = JS_IsArray(cx, argv[2]);
  if (is_array < 0) return false;
  if (!is_array) {
    JS_ThrowTypeError(cx, "host call arguments must be an array");
    return false;
  }
  i64 length = 0;
  if (!JsLength(cx, argv[2], &length)) return false;
  if (length > kHostMaxItems) {
    JS_ThrowRangeError(cx, "host calls accept at most 10000 arguments");
    return false;
  }
  for (i64 i = 0; i < length; i++) {
    JSValue item = JS_GetPropertyUint32(cx, argv[2], (u32)i);
    if (JS_IsException(item)) return false;
    HostValue* value = new (std::nothrow) HostValue();
    // Depth restarts at 0 for each argument, so the array that carries the arguments does not use
    // up a level.
    bool ok = value && HostFromJs(cx, item, 0, value);
    JS_FreeValue(cx, item);
    if (ok && !call->arguments.values.Append(value)) ok = false, JS_ThrowOutOfMemory(cx);
    if (!ok) {
      if (!value) JS_ThrowOutOfMemory(cx);
      delete value;
      return false;
    }
  }
  return true;
}

// Gives messages of the form `files.read`: disk full. The names are read from the call's arena, so
// this must run before the call is freed.
JSValue HostThrowCallFailed(JSContext* cx, const HostCallJs& call, const HostError& error) {
  base::Str text = error.text && error.len > 0 ? error.Text() : base::Str("host call failed");
  return JS_ThrowTypeError(cx, "`%.*s.%.*s`: %.*s", call.module.len, call.module.s, call.function.len, call.function.s,
                           text.len, text.s);
}

// Decodes, dispatches and converts the result on the calling thread. The timer spans the dispatch
// alone, leaving both conversions out of the native time.
JSValue NativeHostCall(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  HostCallJs decoded;
  if (!HostCallFromJs(cx, argc, argv, &decoded)) return JS_EXCEPTION;
  HostCall call;
  call.args = &decoded.arguments;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::MetricsTimer timer = shell::MetricsBegin(impl ? &impl->metrics : nullptr, shell::MetricsNative);
  bool ok = HostDispatch(decoded.module, decoded.function, &call);
  shell::MetricsEnd(&timer);
  if (!ok) return HostThrowCallFailed(cx, decoded, call.error);
  return HostIntoJs(cx, &call.result, 0);
}

}  // namespace

// One asynchronous call in flight.
struct HostAsyncJob {
  ShellJobHeader header;
  HostArguments arguments;
  // Run once by HostAsyncWork. It is handed a HostCall and no script context.
  base::Func1<HostCall*> work;
  base::Func0 free_work;
  HostModules* modules = nullptr;  // one reference
  HostValue result;
  HostError error;

  void Free() {
    arguments.Free();
    result.Free();
    error.Clear();
    // Copied out and cleared before the call, so a second Free does not run the callback again.
    // The module set is released afterwards, which keeps the modules alive while the callback
    // runs.
    base::Func0 free = free_work;
    free_work = base::Func0{};
    free.Call();
    HostModulesRelease(modules);
    modules = nullptr;
  }
};

// The job has no destructor of its own that runs the callback or drops the set reference, so a
// bare delete would skip both. Destroy jobs through here.
void HostAsyncDestroy(HostAsyncJob* job) {
  if (!job) return;
  job->Free();
  delete job;
}

// Runs off the script thread, so it handles HostValues and leaves the building of script values to
// HostAsyncResolved.
void HostAsyncWork(HostAsyncJob* job) {
  HostCall call;
  call.args = &job->arguments;
  job->work.Call(&call);
  job->result.Free();
  // The result moves into the job without a copy: its children change owner.
  job->result.kind = call.result.kind;
  job->result.boolean = call.result.boolean;
  job->result.number = call.result.number;
  job->result.string = call.result.string;
  job->result.string_len = call.result.string_len;
  job->result.items = static_cast<base::Vec<HostValue*>&&>(call.result.items);
  job->result.fields = static_cast<base::Vec<HostField>&&>(call.result.fields);
  // The string pointer was copied, not moved, so it is cleared here to leave the job as its one
  // owner.
  call.result.string = nullptr;
  call.result.string_len = 0;
  call.result.kind = HostNull;
  // An error without text is stored as an empty string, so the call still counts as failed.
  if (call.error.IsSet()) job->error.Set(call.error.Text().s ? call.error.Text() : base::Str(""));
}

namespace {

// The null Str means success. A failure without text returns an empty but non-null Str, so the two
// stay distinct.
base::Str HostAsyncError(HostAsyncJob* job) {
  if (!job->error.IsSet()) return base::Str();
  return job->error.text ? job->error.Text() : base::Str("");
}

// Applies the same depth and size limits as a synchronous result, so an oversized one surfaces as
// an exception at this point, after the work has run.
JSValue HostAsyncResolved(ShellRuntime* runtime, HostAsyncJob* job) {
  return HostIntoJs(runtime->impl->context, &job->result, 0);
}

using HostAsyncKind =
    ShellJobKindOf<HostAsyncJob, &HostAsyncWork, &HostAsyncError, &HostAsyncResolved, &HostAsyncDestroy>;

TaskHandle ShellHostAsyncTask(TaskGuard guard, HostAsyncJob* job) {
  return shell::ShellJobTask(guard, &job->header, job, &HostAsyncKind::kKind);
}

// For a request whose parts no job has taken yet. Once a job holds them, HostAsyncDestroy does
// this work, and calling both would run the free callback twice.
void HostDropRequest(HostAsyncRequest* request) {
  request->free_work.Call();
  request->free_work = base::Func0{};
  HostModulesRelease(request->modules);
  request->modules = nullptr;
}

JSValue NativeHostAsyncCall(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  HostCallJs decoded;
  if (!HostCallFromJs(cx, argc, argv, &decoded)) return JS_EXCEPTION;
  HostAsyncRequest request;
  request.args = &decoded.arguments;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::MetricsTimer timer = shell::MetricsBegin(impl ? &impl->metrics : nullptr, shell::MetricsNative);
  bool ok = HostDispatchBegin(decoded.module, decoded.function, &request);
  shell::MetricsEnd(&timer);
  // A begin handler may have set free_work before reporting its error, so the request is dropped
  // here too. Its modules field was not filled by the failed dispatch.
  if (!ok) {
    HostDropRequest(&request);
    return HostThrowCallFailed(cx, decoded, request.error);
  }
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active || !impl) {
    HostDropRequest(&request);
    return JS_ThrowTypeError(cx, "an asynchronous HostModule call needs a live host task");
  }
  auto* job = new (std::nothrow) HostAsyncJob();
  if (!job) {
    HostDropRequest(&request);
    return JS_ThrowOutOfMemory(cx);
  }
  // The arguments move without a copy, and the next lines hand over the callbacks and the set
  // reference. From here on a failure must go through the job and not through HostDropRequest.
  job->arguments.values = static_cast<base::Vec<HostValue*>&&>(decoded.arguments.values);
  job->work = request.work;
  job->free_work = request.free_work;
  job->modules = request.modules;
  decoded.Free();
  JSValue promise = JS_UNDEFINED;
  u32 id = shell::NewJobTask(cx, impl, &job->header, ShellTaskHostAsync, host, &promise);
  // No task took the job, so it is destroyed here, which also runs the free callback.
  if (id == 0) {
    HostAsyncDestroy(job);
    return JS_EXCEPTION;
  }
  TaskGuard guard{&shell::ShellTaskOwnerAlive, &job->header};
  // Unlike the branch above, this one does not destroy the job: it was handed over together with
  // HostAsyncDestroy in its kind table. The promise is still held here and is freed.
  if (!TaskLive(ShellHostAsyncTask(guard, job))) {
    JS_FreeValue(cx, promise);
    return JS_ThrowInternalError(cx, "asynchronous HostModule work could not start");
  }
  return promise;
}

}  // namespace

const ShellNative kHostCallNatives[] = {
    {"__host_call", 3, -1, NativeHostCall},
    {"__host_async_call", 3, -1, NativeHostAsyncCall},
};
// Must equal the number of rows in the table above; change both together.
const int kHostCallNativeCount = 2;

}  // namespace vorn
