// The eleven file natives behind fs/promises: each resolves its path (both, for a rename) against
// the granted roots of the current policy on the main thread, reads its options, and hands a job
// of heap copies to the worker pool as a promise task; the rooted layer (fs_rooted.h) does the
// work and the task settles the promise on the main thread. Everything a call refuses is thrown
// at the call, before any promise exists.

#include <quickjs.h>

#include <cstring>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/engine_compat.h"
#include "vorn/shell/fs_rooted.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_tasks.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

// Carries one file operation from a script call to its promise in a single heap object. NativeFs
// fills the job, FsJobWork then works on the job's own fields and touches no engine value, and
// FsJobError and FsJobResolved turn the outcome into what the promise settles with. NativeFs owns
// the job until the task record takes it, and FsJobDestroy ends it. One operation number steers
// the whole path: the native table, the name list, the option reader, the worker step and the
// result conversion must agree on it.
struct FsJob {
  // The task and its guard are given the address of this header, so a job must not be moved or
  // copied once it is submitted.
  ShellJobHeader header;
  u8 op = 0;
  base::Str root, relative;        // heap
  base::Str to_root, to_relative;  // heap: a rename's destination
  base::Str contents;              // heap: the bytes to write
  shell::FsResult result;
  bool utf8 = false;
  bool with_file_types = false;
  bool recursive = false;
  base::Str error;  // heap; set when the operation failed

  // Clearing the fields after freeing them makes a second call harmless. A new heap field has to
  // be added both to the frees and to the reset.
  void Free() {
    base::StrFree(root);
    base::StrFree(relative);
    base::StrFree(to_root);
    base::StrFree(to_relative);
    base::StrFree(contents);
    base::StrFree(error);
    root = relative = to_root = to_relative = contents = error = base::Str();
    result.Free();
  }
};

// FsJob has no destructor, so delete alone would leak its texts; Free has to run first. Fields not
// yet filled are empty, which lets NativeFs call this at any stage of a refused call.
void FsJobDestroy(FsJob* job) {
  if (!job) return;
  job->Free();
  delete job;
}

// Runs off the main thread, so it may not create values or throw; it leaves its outcome in result
// and error. A rename goes its own way because it has two paths, and FsRun refuses its number.
void FsJobWork(FsJob* job) {
  bool ok =
      job->op == shell::FsRename
          ? shell::FsRenamePaths(job->root, job->relative, job->to_root, job->to_relative, &job->error)
          : shell::FsRun(job->op, job->root, job->relative, job->contents, job->recursive, &job->result, &job->error);
  // A failure always carries a text, so that the settling sees it failed.
  if (!ok && !job->error.s) job->error = base::StrDup(base::Str("the file operation failed"));
}

// Declared ahead of the unnamed namespace because NativeFs calls it, while its definition needs
// the job kind declared in there.
TaskHandle ShellFsTask(TaskGuard guard, FsJob* job);

namespace {

// Bounds the operation number before it indexes the name list, so it must grow together with that
// list and the native table.
constexpr int kFsNativeOperations = 11;

// Calls a prelude function of the global object with the arguments (which it frees).
JSValue FsCallGlobal(JSContext* cx, const char* name, JSValue* args, int count) {
  JSValue global = JS_GetGlobalObject(cx);
  JSValue fn = JS_GetPropertyStr(cx, global, name);
  JS_FreeValue(cx, global);
  // A failed lookup is passed on as the result, and the arguments are still freed below, so
  // callers give them up whatever happens.
  JSValue result = JS_IsException(fn) ? fn : JS_Call(cx, fn, JS_UNDEFINED, count, args);
  JS_FreeValue(cx, fn);
  for (int i = 0; i < count; i++) JS_FreeValue(cx, args[i]);
  return result;
}

// The engine hands back only the pointer when the buffer dies, so this relies on StrFree needing
// no length.
void FsFreeBytes(JSRuntime*, void*, void* bytes) { base::StrFree(base::Str((const char*)bytes, 0)); }

// The file's bytes as a Uint8Array without a copy: the array's buffer takes the job's bytes.
JSValue FsBytesArray(JSContext* cx, FsJob* job) {
  base::Str data = job->result.data;
  if (!data.s) return JS_NewUint8ArrayCopy(cx, (const uint8_t*)"", 0);
  JSValue buffer = JS_NewArrayBuffer(cx, (uint8_t*)data.s, (size_t)data.len, &FsFreeBytes, nullptr, 0);
  if (JS_IsException(buffer)) return buffer;
  // Ownership moves only once the buffer exists. Before this line a failure leaves the bytes with
  // the job; after it the buffer frees them, and keeping the pointer here would free them twice.
  job->result.data = base::Str();
  JSValue array = JS_NewUint8ArrayOver(cx, buffer);
  // The array holds its own reference to the buffer, so the local one is dropped, also when making
  // the array failed.
  JS_FreeValue(cx, buffer);
  return array;
}

// Builds the value the promise resolves with. It may take parts out of the job, as FsBytesArray
// does, so it can be called only once for a job.
JSValue FsJobResolved(ShellRuntime* runtime, FsJob* job) {
  JSContext* cx = runtime->impl->context;
  const shell::FsResult& r = job->result;
  switch (job->op) {
    case shell::FsRead:
      if (job->utf8) return JS_NewStringLen(cx, r.data.s ? r.data.s : "", (size_t)(r.data.s ? r.data.len : 0));
      return FsBytesArray(cx, job);
    case shell::FsList: {
      JSValue array = JS_NewArray(cx);
      for (int i = 0; i < r.entries.len && !JS_IsException(array); i++) {
        const shell::FsEntry& e = r.entries[i];
        JSValue name = JS_NewStringLen(cx, e.name.s ? e.name.s : "", (size_t)(e.name.s ? e.name.len : 0));
        JSValue item = name;
        // A failed name is not handed to the prelude; it stays in item and is caught by the check
        // below.
        if (job->with_file_types && !JS_IsException(name)) {
          JSValue args[2] = {name, JS_NewBool(cx, e.is_directory)};
          item = FsCallGlobal(cx, "__shell_fs_dirent", args, 2);
        }
        // Setting the property consumes item even when it fails, so item is never freed here. Only
        // the half-filled array is, and the exception value then ends the loop.
        if (JS_IsException(item) || JS_SetPropertyUint32(cx, array, (u32)i, item) < 0) {
          JS_FreeValue(cx, array);
          array = JS_EXCEPTION;
        }
      }
      return array;
    }
    case shell::FsExists:
      return JS_NewBool(cx, r.exists);
    case shell::FsStat:
    case shell::FsLinkStat: {
      // The prelude function takes these by position, so the order here and its parameter list
      // must change together.
      JSValue args[8] = {JS_NewBool(cx, r.is_file),          JS_NewBool(cx, r.is_directory),
                         JS_NewBool(cx, r.is_symbolic_link), shell::ShellNumber(cx, (double)r.size),
                         JS_NewInt64(cx, (i64)r.mode),       shell::ShellNumber(cx, r.mtime_ms),
                         shell::ShellNumber(cx, r.atime_ms), shell::ShellNumber(cx, r.birthtime_ms)};
      return FsCallGlobal(cx, "__shell_fs_stats", args, 8);
    }
    case shell::FsReadLink:
      return JS_NewStringLen(cx, r.data.s ? r.data.s : "", (size_t)(r.data.s ? r.data.len : 0));
    // Write, unlink, rmdir, mkdir and rename have nothing to report but success, so they resolve
    // with undefined.
    default:
      return JS_UNDEFINED;
  }
}

// Lends the text without giving it up; the job still frees it.
base::Str FsJobError(FsJob* job) { return job->error; }

using FsJobKind = ShellJobKindOf<FsJob, &FsJobWork, &FsJobError, &FsJobResolved, &FsJobDestroy>;

// The path resolved for the access, heap copies in *root and *relative; false with the TypeError.
bool FsResolveFor(JSContext* cx, JSValueConst value, CapabilityAccess access, base::Str* root, base::Str* relative) {
  // The converted path and the denial's message live in this scratch arena, so nothing from it may
  // be stored in the job.
  ScratchMark mark;
  base::Str path;
  if (!JsString(cx, value, mark.arena, &path)) return false;
  // A NUL would cut the path short at the system call, and cut the denial's text as well.
  if (path.len > 0 && memchr(path.s, 0, (size_t)path.len)) {
    JS_ThrowTypeError(cx, "a filesystem path may not hold a NUL character");
    return false;
  }
  CapabilityPath resolved;
  CapabilityError error;
  if (!CurrentCapabilities().ResolvePath(path, access, &resolved, &error)) {
    // The message is built before the error is freed, and the throw formats it into the exception
    // before the arena goes away.
    base::Str message = CapabilityErrorMessage(mark.arena, error);
    JS_ThrowTypeError(cx, "%.*s", message.len, message.s ? message.s : "");
    CapabilityErrorFree(&error);
    return false;
  }
  *root = resolved.root;
  *relative = resolved.relative;  // the job owns them now
  // No relative part means the root itself. The rooted layer knows that as ".", and would refuse
  // an empty component. It is a heap copy because the job frees it.
  if (!relative->s) *relative = base::StrDup(base::Str("."));
  return true;
}

// The object's own enumerable string keys other than allowed are refused by name.
bool ObjectOnlyOption(JSContext* cx, JSValueConst options, const char* allowed, const char* context) {
  JSPropertyEnum* props = nullptr;
  u32 count = 0;
  // Only string keys that are enumerable are listed, so a symbol key passes unnoticed.
  if (JS_GetOwnPropertyNames(cx, &props, &count, options, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0) return false;
  bool ok = true;
  for (u32 i = 0; i < count && ok; i++) {
    const char* key = JS_AtomToCString(cx, props[i].atom);
    if (!key) {
      ok = false;
    } else if (strcmp(key, allowed) != 0) {
      JS_ThrowTypeError(cx, "unknown option `%s` for %s; expected %s", key, context, allowed);
      ok = false;
    }
    JS_FreeCString(cx, key);
  }
  // The loop above stops at the first bad key, so the atoms are freed in a loop of their own that
  // covers the whole list.
  for (u32 i = 0; i < count; i++) JS_FreeAtom(cx, props[i].atom);
  js_free(cx, props);
  return ok;
}

// Missing or null options, and an undefined value, leave the option false. Nothing is coerced: {
// recursive: 1 } is a TypeError, not true.
bool FsBoolOption(JSContext* cx, JSValueConst options, const char* key, const char* context, bool* out) {
  *out = false;
  if (JS_IsUndefined(options) || JS_IsNull(options)) return true;
  if (!JS_IsObject(options)) {
    JS_ThrowTypeError(cx, "%s expects an options object", context);
    return false;
  }
  if (!ObjectOnlyOption(cx, options, key, context)) return false;
  JSValue v = JS_GetPropertyStr(cx, options, key);
  if (JS_IsException(v)) return false;
  bool ok = true;
  if (JS_IsBool(v)) {
    *out = JS_ToBool(cx, v) > 0;
  } else if (!JS_IsUndefined(v)) {
    JS_ThrowTypeError(cx, "%s.%s must be boolean", context, key);
    ok = false;
  }
  JS_FreeValue(cx, v);
  return ok;
}

bool FsIsUtf8Name(base::Str s) {
  // The length check also bounds the copy: five characters at most leave the sixth byte of lower
  // as the terminator. "UTF-8" becomes "utf-8" and matches.
  if (s.len != 4 && s.len != 5) return false;
  char lower[6] = {};
  for (int i = 0; i < s.len; i++) lower[i] = (char)((s.s[i] >= 'A' && s.s[i] <= 'Z') ? s.s[i] + 32 : s.s[i]);
  return strcmp(lower, "utf8") == 0 || strcmp(lower, "utf-8") == 0;
}

// No options at all means raw bytes. An options object must name the encoding, so {} is refused,
// because its undefined encoding is not a string.
bool FsReadEncoding(JSContext* cx, JSValueConst options, bool* utf8) {
  *utf8 = false;
  if (JS_IsUndefined(options) || JS_IsNull(options)) return true;
  JSValue encoding = JS_UNDEFINED;
  if (JS_IsString(options)) {
    // Duplicated so that the single free at the end is right for both the string form and the
    // object form.
    encoding = JS_DupValue(cx, options);
  } else if (JS_IsObject(options) && !JS_IsFunction(cx, options)) {
    if (!ObjectOnlyOption(cx, options, "encoding", "fs.readFile options")) return false;
    encoding = JS_GetPropertyStr(cx, options, "encoding");
    if (JS_IsException(encoding)) return false;
  } else {
    JS_ThrowTypeError(cx, "fs.readFile encoding must be \"utf8\" or { encoding: \"utf8\" }");
    return false;
  }
  bool ok = false;
  if (JS_IsString(encoding)) {
    ScratchMark mark;
    base::Str name;
    ok = JsString(cx, encoding, mark.arena, &name);
    if (ok && !FsIsUtf8Name(name)) ok = false, JS_ThrowTypeError(cx, "fs.readFile only supports UTF-8 text decoding");
    *utf8 = ok;
  } else {
    JS_ThrowTypeError(cx, "fs.readFile only supports UTF-8 text decoding");
  }
  JS_FreeValue(cx, encoding);
  return ok;
}

// Copies the contents at the call, so a script that changes its array afterwards does not change
// what is written.
bool FsReadContents(JSContext* cx, JSValueConst value, base::Str* out) {
  if (JS_IsString(value)) {
    size_t len = 0;
    const char* text = JS_ToCStringLen(cx, &len, value);
    if (!text) return false;
    // The limit counts UTF-8 bytes, not characters: 5000000 letters "é" are 10000000 bytes and are
    // refused. Checking first also keeps the cast to int below in range.
    if ((i64)len > shell::kFsWriteLimit) {
      JS_FreeCString(cx, text);
      JS_ThrowRangeError(cx, "fs.writeFile contents exceed the 8388608-byte write limit");
      return false;
    }
    *out = base::StrDup(base::Str(text, (int)len));
    JS_FreeCString(cx, text);
  } else {
    size_t size = 0;
    uint8_t* bytes = JS_IsObject(value) ? JS_GetUint8Array(cx, &size, value) : nullptr;
    if (!bytes) {
      // Drops the engine's own type error, if there is one, so that the message naming the call
      // replaces it.
      JS_FreeValue(cx, JS_GetException(cx));
      JS_ThrowTypeError(cx, "fs.writeFile(path, contents) expects a string or Uint8Array");
      return false;
    }
    // 2147483648 is the first size an int cannot hold, so it is turned away before the cast.
    if (size >= ((size_t)1 << 31)) {
      JS_ThrowRangeError(cx, "fs.writeFile contents are too large");
      return false;
    }
    if ((i64)size > shell::kFsWriteLimit) {
      JS_ThrowRangeError(cx, "fs.writeFile contents exceed the 8388608-byte write limit");
      return false;
    }
    *out = base::StrDup(base::Str((const char*)bytes, (int)size));
  }
  if (out->len > 0 && !out->s) {
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  if (!out->s) *out = base::StrDup(base::Str(""));
  return true;
}

// Reads what the operation takes besides its path; false with the exception pending.
bool FsReadOptions(JSContext* cx, FsJob* job, int argc, JSValueConst* argv) {
  JSValueConst second = argc > 1 ? argv[1] : JS_UNDEFINED;
  switch (job->op) {
    case shell::FsRead:
      return FsReadEncoding(cx, second, &job->utf8);
    case shell::FsWrite:
      return FsReadContents(cx, second, &job->contents);
    case shell::FsList:
      return FsBoolOption(cx, second, "withFileTypes", "fs.readdir(path, options)", &job->with_file_types);
    case shell::FsCreateDirectory:
      return FsBoolOption(cx, second, "recursive", "fs.mkdir(path, options)", &job->recursive);
    // The others take only a path. A rename's second argument is a path too, which NativeFs has
    // already resolved.
    default:
      return true;
  }
}

JSValue NativeFs(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  if (magic < 0 || magic >= kFsNativeOperations) return JS_ThrowInternalError(cx, "invalid filesystem operation");
  static const char* const kNames[] = {"readFile", "writeFile", "readdir", "exists",   "unlink", "rmdir",
                                       "mkdir",    "stat",      "lstat",   "readlink", "rename"};
  // A missing path would otherwise be read as the text "undefined", a file of that name.
  if (argc < 1) return JS_ThrowTypeError(cx, "fs.%s is missing its path argument", kNames[magic]);
  if (magic == shell::FsRename && argc < 2) return JS_ThrowTypeError(cx, "fs.rename is missing its destination path");
  auto* job = new (std::nothrow) FsJob();
  if (!job) return JS_ThrowOutOfMemory(cx);
  job->op = (u8)magic;
  // FsOperationWrites does not count a rename, so it is added here. Both of its paths then need
  // write access, as the source loses its name.
  bool writes = shell::FsOperationWrites(job->op) || job->op == shell::FsRename;
  CapabilityAccess access = writes ? CapabilityAccess::Write : CapabilityAccess::Read;
  bool ok = FsResolveFor(cx, argc > 0 ? argv[0] : JS_UNDEFINED, access, &job->root, &job->relative);
  if (ok && job->op == shell::FsRename) {
    ok = FsResolveFor(cx, argc > 1 ? argv[1] : JS_UNDEFINED, access, &job->to_root, &job->to_relative);
  }
  // Options are read only after the paths are granted, so a denied path is reported ahead of a bad
  // option.
  ok = ok && FsReadOptions(cx, job, argc, argv);
  if (!ok) {
    FsJobDestroy(job);
    return JS_EXCEPTION;
  }
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active || !impl) {
    FsJobDestroy(job);
    return JS_ThrowTypeError(cx, "filesystem access needs a live host task");
  }
  JSValue promise = JS_UNDEFINED;
  u32 id = shell::NewJobTask(cx, impl, &job->header, ShellTaskFs, host, &promise);
  // Zero means no task was made and an exception is pending; the job still belongs to this call.
  if (id == 0) {
    FsJobDestroy(job);
    return JS_EXCEPTION;
  }
  // The task record holds the job from here on, before the pool sees it. Later failures therefore
  // release the promise but must not destroy the job.
  shell::FindTask(impl, id)->fs_job = job;
  TaskGuard guard{&shell::ShellTaskOwnerAlive, &job->header};
  TaskHandle handle = ShellFsTask(guard, job);
  if (!TaskLive(handle)) {
    JS_FreeValue(cx, promise);
    return JS_ThrowInternalError(cx, "fs could not start background work");
  }
  return promise;
}

}  // namespace

TaskHandle ShellFsTask(TaskGuard guard, FsJob* job) {
  return shell::ShellJobTask(guard, &job->header, job, &FsJobKind::kKind);
}

// The third column is the operation number: "__fs_stat" passes 7, which picks "stat" from the name
// list and becomes job->op. Reordering rows is harmless, renumbering them is not.
const ShellNative kFsNatives[] = {
    {"__fs_read", 2, 0, nullptr, NativeFs},    {"__fs_write", 2, 1, nullptr, NativeFs},
    {"__fs_readdir", 2, 2, nullptr, NativeFs}, {"__fs_exists", 1, 3, nullptr, NativeFs},
    {"__fs_unlink", 1, 4, nullptr, NativeFs},  {"__fs_rmdir", 1, 5, nullptr, NativeFs},
    {"__fs_mkdir", 2, 6, nullptr, NativeFs},   {"__fs_stat", 1, 7, nullptr, NativeFs},
    {"__fs_lstat", 1, 8, nullptr, NativeFs},   {"__fs_readlink", 1, 9, nullptr, NativeFs},
    {"__fs_rename", 2, 10, nullptr, NativeFs},
};
// Kept by hand, so it has to follow the number of rows above.
const int kFsNativeCount = 11;

}  // namespace vorn
