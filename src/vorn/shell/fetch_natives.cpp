// The script side of fetch: __fetch_send checks the method, headers and body at the call, and the
// URL against the current policy's grants, then hands a job holding copies of the request and the
// capabilities to the worker pool as a promise task. The worker runs the whole walk of redirects;
// the main thread settles the promise with the response object the prelude builds.

#include <quickjs.h>

#include <cstring>
#include <new>

#include "vorn/shell/call_scope.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/engine_compat.h"
#include "vorn/shell/fetch.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_tasks.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

// Holds everything the worker needs, so the worker touches neither script values nor the policy.
// NativeFetch fills request and capabilities before the task starts, FetchJobWork writes result,
// and the settling functions then read it.
struct ShellFetchJob {
  ShellJobHeader header;
  shell::FetchRequest request;
  Capabilities capabilities;
  shell::FetchResult result;
};

// The destructors of request and result free their heap texts. NativeFetch also calls this for a
// job that never became a task.
void ShellFetchJobDestroy(ShellFetchJob* job) { delete job; }

// The return value of FetchSend is dropped because status and error already tell the outcome.
void FetchJobWork(ShellFetchJob* job) {
  shell::FetchSend(job->request, job->capabilities, &job->result);
  // A failure always carries a text, so that the settling sees it failed.
  if (job->result.error.len <= 0 && job->result.status == 0) {
    // A text of length 0 may still own memory, so it is freed before being replaced.
    base::StrFree(job->result.error);
    job->result.error = base::StrDup(base::Str("fetch failed"));
  }
}

// An empty text means success. The returned text still belongs to the job, so it must not be freed
// or kept beyond the job's life.
base::Str FetchJobError(ShellFetchJob* job) { return job->result.error.len > 0 ? job->result.error : base::Str(); }

// Hands the prelude's __shell_fetch_response four arguments: status, final URL, body as a string
// and body as a Uint8Array. The string is decoded as UTF-8, so only the array is sure to keep the
// exact bytes of a binary body. On failure the exception stays pending in the context and
// JS_EXCEPTION is returned.
JSValue FetchJobResolved(ShellRuntime* runtime, ShellFetchJob* job) {
  JSContext* cx = runtime->impl->context;
  const shell::FetchResult& r = job->result;
  const char* body = r.body.len > 0 ? (const char*)r.body.els : "";
  JSValue args[4] = {
      JS_NewInt32(cx, r.status),
      JS_NewStringLen(cx, r.url.s ? r.url.s : "", (size_t)(r.url.s ? r.url.len : 0)),
      JS_NewStringLen(cx, body, (size_t)r.body.len),
      JS_NewUint8ArrayCopy(cx, (const uint8_t*)body, (size_t)r.body.len),
  };
  JSValue result = JS_EXCEPTION;
  bool built = true;
  // All four values are created before any is checked, so the one freeing loop below serves
  // success and failure alike; freeing an exception value does nothing.
  for (JSValue& v : args) built = built && !JS_IsException(v);
  if (built) {
    JSValue global = JS_GetGlobalObject(cx);
    JSValue fn = JS_GetPropertyStr(cx, global, "__shell_fetch_response");
    JS_FreeValue(cx, global);
    result = JS_IsException(fn) ? fn : JS_Call(cx, fn, JS_UNDEFINED, 4, args);
    JS_FreeValue(cx, fn);
  }
  for (JSValue& v : args) JS_FreeValue(cx, v);
  return result;
}

using ShellFetchJobKind =
    ShellJobKindOf<ShellFetchJob, &FetchJobWork, &FetchJobError, &FetchJobResolved, &ShellFetchJobDestroy>;

TaskHandle ShellFetchTask(TaskGuard guard, ShellFetchJob* job) {
  return shell::ShellJobTask(guard, &job->header, job, &ShellFetchJobKind::kKind);
}

namespace {

// The method as the script gave it, checked and upper-cased into the request.
bool FetchReadMethod(JSContext* cx, JSValueConst value, base::Arena* arena, shell::FetchRequest* request) {
  base::Str method("GET");
  if (!JS_IsUndefined(value) && !JsString(cx, value, arena, &method)) return false;
  if (!shell::FetchIsHttpMethod(method)) {
    JS_ThrowTypeError(cx, "fetch(url, options).method `%.*s` is not an HTTP method", method.len,
                      method.s ? method.s : "");
    return false;
  }
  // The request frees its method itself, so it needs a heap copy of its own instead of the text
  // JsString delivered.
  request->method = base::StrDup(method);
  if (!request->method.s) {
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  // Only ASCII letters change, in place on the copy: "post" becomes "POST".
  for (int i = 0; i < request->method.len; i++) {
    char& c = request->method.s[i];
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  }
  return true;
}

// The list is flat: name, value, name, value. With length 5 the pairs at 0 and 2 are read and the
// fifth element is ignored. Anything but an array counts as no headers. On false a script
// exception is pending and the headers added so far stay in the request, which goes away with the
// job.
bool FetchReadHeaders(JSContext* cx, JSValueConst list, base::Arena* arena, shell::FetchRequest* request) {
  if (!JS_IsArray(cx, list)) return true;
  i64 length = 0;
  JSValue len_value = JS_GetPropertyStr(cx, list, "length");
  if (JS_IsException(len_value) || JS_ToInt64(cx, &length, len_value) < 0) {
    // A failing length is not reported to the script: the exception is taken out and dropped, and
    // the list counts as empty.
    JS_FreeValue(cx, JS_GetException(cx));
    length = 0;
  }
  JS_FreeValue(cx, len_value);
  // Element indices are passed as u32, so the length is capped to keep the casts below from
  // wrapping.
  if (length > 0xFFFFFFFFll) length = 0xFFFFFFFFll;
  for (i64 i = 0; i + 1 < length; i += 2) {
    JSValue name_value = JS_GetPropertyUint32(cx, list, (u32)i);
    JSValue value_value = JS_GetPropertyUint32(cx, list, (u32)(i + 1));
    base::Str name, value;
    bool ok = !JS_IsException(name_value) && !JS_IsException(value_value) && JsString(cx, name_value, arena, &name) &&
              JsString(cx, value_value, arena, &value);
    // Both values are released before ok is tested, so every exit below is free of them.
    JS_FreeValue(cx, name_value);
    JS_FreeValue(cx, value_value);
    if (!ok) return false;
    if (!shell::FetchHeaderIsValid(name, value)) {
      JS_ThrowTypeError(cx, "fetch(url, options).headers has an invalid header name or value");
      return false;
    }
    if (shell::FetchHeaderIsProhibited(name)) {
      JS_ThrowTypeError(cx, "fetch(url, options).headers may not set `%.*s`", name.len, name.s);
      return false;
    }
    if (!request->AddHeader(name, value)) {
      JS_ThrowOutOfMemory(cx);
      return false;
    }
  }
  return true;
}

// A string is sent as its UTF-8 bytes, and any other value except undefined and null has to be a
// Uint8Array. The bytes are copied because the worker reads them later, when the script may have
// changed or dropped the original. An empty body leaves request->body untouched.
bool FetchReadBody(JSContext* cx, JSValueConst value, shell::FetchRequest* request) {
  if (JS_IsUndefined(value) || JS_IsNull(value)) return true;
  const char* bytes = nullptr;
  size_t size = 0;
  const char* text = nullptr;
  if (JS_IsString(value)) {
    text = JS_ToCStringLen(cx, &size, value);
    if (!text) return false;
    bytes = text;
  } else {
    bytes = (const char*)JS_GetUint8Array(cx, &size, value);
    if (!bytes) return false;
  }
  bool ok = true;
  // The size is compared as size_t before the narrowing to int below. Exactly 8388608 bytes pass,
  // one more is refused.
  if (size > (size_t)shell::kFetchBodyLimit) {
    JS_ThrowRangeError(cx, "fetch request body exceeded the %d byte limit", shell::kFetchBodyLimit);
    ok = false;
  } else if (size > 0) {
    request->body = base::StrDup(base::Str(bytes, (int)size));
    if (!request->body.s) ok = false, JS_ThrowOutOfMemory(cx);
  }
  // Must follow the copy, since bytes points into this text. For an array text is null and there
  // is nothing to release.
  if (text) JS_FreeCString(cx, text);
  return ok;
}

// Reads the arguments, authorises the URL, copies the capabilities and only then creates the
// promise and the task. Faults found before the promise exists are thrown at the call instead of
// rejecting it. Until NewJobTask returns a non-zero id, each failing exit has to destroy the job
// here.
JSValue NativeFetch(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ScratchMark mark;
  auto* job = new (std::nothrow) ShellFetchJob();
  if (!job) return JS_ThrowOutOfMemory(cx);
  JSValueConst undefined = JS_UNDEFINED;
  auto arg = [&](int i) { return i < argc ? argv[i] : undefined; };
  base::Str url;
  bool ok = JsString(cx, arg(0), mark.arena, &url);
  if (ok) {
    job->request.url = base::StrDup(url);
    if (!job->request.url.s) ok = false, JS_ThrowOutOfMemory(cx);
  }
  // The chain stops at the first failure, so no later reader runs while an exception is pending.
  ok = ok && FetchReadMethod(cx, arg(1), mark.arena, &job->request);
  ok = ok && FetchReadHeaders(cx, arg(2), mark.arena, &job->request);
  ok = ok && FetchReadBody(cx, arg(3), &job->request);
  if (!ok) {
    ShellFetchJobDestroy(job);
    return JS_EXCEPTION;
  }
  bool owned = false;
  Policy* policy = CurrentPolicy(&owned);
  const Capabilities& capabilities = PolicyCapabilities(policy);
  base::Str refusal;
  if (!shell::FetchAuthorize(job->request.url, job->request.method, capabilities, &refusal)) {
    if (owned) PolicyRelease(policy);
    ShellFetchJobDestroy(job);
    base::Str text = refusal.len > 0 ? refusal : base::Str("fetch URL is not granted");
    JSValue e = JS_ThrowTypeError(cx, "%.*s", text.len, text.s);
    // Freed only after the throw, because text may be a view of refusal.
    base::StrFree(refusal);
    return e;
  }
  // capabilities refers into the policy, so the copy has to be taken before the policy is
  // released.
  job->capabilities = capabilities;
  if (owned) PolicyRelease(policy);
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active || !impl) {
    ShellFetchJobDestroy(job);
    return JS_ThrowTypeError(cx, "fetch() needs a live host task");
  }
  JSValue promise = JS_UNDEFINED;
  u32 id = shell::NewJobTask(cx, impl, &job->header, ShellTaskFetch, host, &promise);
  if (id == 0) {
    ShellFetchJobDestroy(job);
    return JS_EXCEPTION;
  }
  TaskGuard guard{&shell::ShellTaskOwnerAlive, &job->header};
  TaskHandle handle = ShellFetchTask(guard, job);
  if (!TaskLive(handle)) {
    // The promise is not returned on this path, so its reference is dropped here.
    JS_FreeValue(cx, promise);
    return JS_ThrowInternalError(cx, "fetch could not start background work");
  }
  return promise;
}

}  // namespace

const ShellNative kFetchNatives[] = {
    {"__fetch_send", 4, -1, NativeFetch, nullptr},
};
// Has to equal the number of entries in the table above.
const int kFetchNativeCount = 1;

}  // namespace vorn
