// Child processes for scripts: process.run (a bounded run on the worker pool settling a promise),
// process.spawn (a streamed child whose output the task driver delivers every 10 ms until its
// exit event) and process.exit (a request to the embedding host). Every start passes the
// application's execute grant; a working directory must be a folder inside a read root. The child
// always gets an empty environment.
// Invariants: a spawned child lives in one slot of its runtime's stream table and in one
// ProcessStream task; destroying the task kills and releases the child and empties the slot, and
// slots are never reused, so a child's functions never reach another child.

#include <quickjs.h>

#include <cstring>
#include <new>
#include <string>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/process_run.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/fs_rooted.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/process_stream.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_tasks.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

struct ProcessJob {
  ShellJobHeader header;
  shell::ProcessCancellation cancellation;
  base::Str command;          // heap
  base::Vec<base::Str> args;  // heap strings
  base::Str cwd;              // heap, or empty
  double timeout = 0;         // seconds; 0 for the default
  shell::ProcessOutput output;
  base::Str error;  // heap; set when the run failed

  void Free() {
    base::StrFree(command);
    for (base::Str& a : args) base::StrFree(a);
    args.Free();
    base::StrFree(cwd);
    base::StrFree(error);
    command = cwd = error = base::Str();
    output.Free();
  }
};

void ProcessJobDestroy(ProcessJob* job) {
  if (!job) return;
  job->Free();
  delete job;
}

void ProcessJobWork(ProcessJob* job) {
  shell::ProcessOptions options{};
  options.workingDir = job->cwd;
  options.timeLimitSeconds = job->timeout;
  bool ok = shell::ProcessRunBounded(job->command, job->args.els, job->args.len, &job->cancellation, &job->output,
                                     &job->error, &options);
  if (!ok && !job->error.s) {
    base::Str message = base::fmt("running `%s` failed", job->command);
    job->error = base::StrDup(message.s ? message : base::Str("running a child failed"));
  }
}

TaskHandle ShellProcessTask(TaskGuard guard, ProcessJob* job);

namespace {

constexpr const char* kProcessRunCall = "process.run(command, args, options)";
constexpr const char* kProcessRunArgsCall = "process.run(command, args)";
constexpr const char* kProcessSpawnCall = "process.spawn(command, args, options)";
constexpr int kProcessMaxArguments = 4096;
constexpr long long kProcessMaxArgumentBytes = 1048576;
constexpr int kStreamPollMs = 10;

JSValue ProcessJobResolved(ShellRuntime* runtime, ProcessJob* job) {
  JSContext* cx = runtime->impl->context;
  JSValue object = JS_NewObject(cx);
  if (JS_IsException(object)) return object;
  const shell::ProcessOutput& o = job->output;
  JS_SetPropertyStr(cx, object, "code", JS_NewInt32(cx, o.status));
  JS_SetPropertyStr(cx, object, "stdout",
                    JS_NewStringLen(cx, o.out.s ? o.out.s : "", (size_t)(o.out.s ? o.out.len : 0)));
  JS_SetPropertyStr(cx, object, "stderr",
                    JS_NewStringLen(cx, o.err.s ? o.err.s : "", (size_t)(o.err.s ? o.err.len : 0)));
  return object;
}

base::Str ProcessJobError(ProcessJob* job) { return job->error; }

using ProcessJobKind =
    ShellJobKindOf<ProcessJob, &ProcessJobWork, &ProcessJobError, &ProcessJobResolved, &ProcessJobDestroy>;

JSValue ProcessThrowError(JSContext* cx, base::Str text) {
  JSValue error = shell::ShellNewError(cx, text);
  if (JS_IsException(error)) return error;
  return JS_Throw(cx, error);
}

// Whether an exception is pending; it stays pending.
bool ProcessExceptionPending(JSContext* cx) {
  JSValue e = JS_GetException(cx);
  int tag = JS_VALUE_GET_TAG(e);
  if (tag == JS_TAG_NULL || tag == JS_TAG_UNDEFINED || tag == JS_TAG_UNINITIALIZED) return false;
  JS_Throw(cx, e);
  return true;
}

bool ProcessHoldsNul(base::Str s) { return s.len > 0 && memchr(s.s, 0, (size_t)s.len) != nullptr; }

// The command as a string in the arena, checked against the execute grant.
bool GrantedCommandFromJs(JSContext* cx, int argc, JSValueConst* argv, base::Arena* arena, const char* call,
                          base::Str* out) {
  if (argc < 1) {
    JS_ThrowTypeError(cx, "%s is missing its command", call);
    return false;
  }
  if (!JsString(cx, argc > 0 ? argv[0] : JS_UNDEFINED, arena, out)) return false;
  // A NUL would cut the program's name short at the system call: a different program than the
  // one the grant allowed.
  if (ProcessHoldsNul(*out)) {
    JS_ThrowTypeError(cx, "%s: the command may not hold a NUL character", call);
    return false;
  }
  if (!CurrentCapabilities().MayRun(*out)) {
    JS_ThrowTypeError(cx, "running `%.*s` is not granted; add it to capabilities.fs.execute", out->len,
                      out->s ? out->s : "");
    return false;
  }
  return true;
}

bool ProcessArgsFromJs(JSContext* cx, JSValueConst value, base::Arena* arena, const char* call, const char* short_name,
                       base::Vec<base::Str>* out) {
  if (JS_IsUndefined(value) || JS_IsNull(value)) return true;
  int is_array = JS_IsArray(cx, value);
  if (is_array < 0) return false;
  if (!is_array) {
    JS_ThrowTypeError(cx, "%s expects args to be an array of strings", call);
    return false;
  }
  i64 length = 0;
  if (!JsLength(cx, value, &length)) return false;
  if (length > kProcessMaxArguments) {
    JS_ThrowRangeError(cx, "%s accepts at most 4096 arguments", call);
    return false;
  }
  long long total = 0;
  for (i64 i = 0; i < length; i++) {
    JSValue item = JS_GetPropertyUint32(cx, value, (u32)i);
    if (JS_IsException(item)) return false;
    base::Str text;
    bool ok = JsString(cx, item, arena, &text);
    JS_FreeValue(cx, item);
    if (!ok) return false;
    total += text.len;
    if (total > kProcessMaxArgumentBytes) {
      JS_ThrowRangeError(cx, "%s arguments exceed the 1 MiB limit", short_name);
      return false;
    }
    if (ProcessHoldsNul(text)) {
      JS_ThrowTypeError(cx, "%s: an argument may not hold a NUL character", call);
      return false;
    }
    if (!out->Append(text)) {
      JS_ThrowOutOfMemory(cx);
      return false;
    }
  }
  return true;
}

struct ProcessParsedOptions {
  base::Str cwd;  // in the arena; empty for the shell's own
  double timeout = 0;
  bool stdin_pipe = false;
  bool lines = false;
};

bool ProcessReadCwd(JSContext* cx, JSValueConst value, const char* call, base::Arena* arena, base::Str* out) {
  if (JS_IsUndefined(value) || JS_IsNull(value)) return true;
  if (!JS_IsString(value)) {
    JS_ThrowTypeError(cx, "%s: options.cwd must be a string", call);
    return false;
  }
  base::Str path;
  if (!JsString(cx, value, arena, &path)) return false;
  if (ProcessHoldsNul(path)) {
    JS_ThrowTypeError(cx, "%s: options.cwd may not hold a NUL character", call);
    return false;
  }
  CapabilityPath resolved;
  CapabilityError denial;
  if (!CurrentCapabilities().ResolvePath(path, CapabilityAccess::Read, &resolved, &denial)) {
    base::Str text = GrantDenial(arena, denial);
    JS_ThrowTypeError(cx, "%s: %.*s", call, text.len, text.s ? text.s : "");
    CapabilityErrorFree(&denial);
    return false;
  }
  shell::FsResult stat;
  base::Str error;
  bool folder = shell::FsRun(shell::FsStat, resolved.root, resolved.relative.s ? resolved.relative : base::Str("."),
                             base::Str(), false, &stat, &error) &&
                stat.is_directory;
  stat.Free();
  base::StrFree(error);
  if (folder) *out = JoinGrantedPath(arena, resolved);
  resolved.Free();
  if (!folder) {
    JS_ThrowTypeError(cx, "%s: options.cwd `%.*s` is not a directory", call, path.len, path.s ? path.s : "");
    return false;
  }
  return true;
}

bool ParseProcessOptions(JSContext* cx, JSValueConst options, const char* call, bool streaming, base::Arena* arena,
                         ProcessParsedOptions* out) {
  if (!JS_IsObject(options) || JS_IsArray(cx, options) > 0) return true;
  JSValue cwd = JS_GetPropertyStr(cx, options, "cwd");
  if (JS_IsException(cwd)) return false;
  bool ok = ProcessReadCwd(cx, cwd, call, arena, &out->cwd);
  JS_FreeValue(cx, cwd);
  if (!ok) return false;
  JSValue timeout = JS_GetPropertyStr(cx, options, "timeoutMs");
  if (JS_IsException(timeout)) return false;
  if (!JS_IsUndefined(timeout) && !JS_IsNull(timeout)) {
    double ms = 0;
    bool number = JS_IsNumber(timeout) && JS_ToFloat64(cx, &ms, timeout) == 0;
    if (!number || !(ms > 0) || ms > 4294967295.0) {
      JS_FreeValue(cx, timeout);
      JS_ThrowTypeError(cx, "%s: options.timeoutMs must be a positive number of milliseconds", call);
      return false;
    }
    out->timeout = ms / 1000.0;
  }
  JS_FreeValue(cx, timeout);
  if (!streaming) return true;
  JSValue stdin_value = JS_GetPropertyStr(cx, options, "stdin");
  if (JS_IsException(stdin_value)) return false;
  if (!JS_IsUndefined(stdin_value)) {
    base::Str mode;
    bool text = JS_IsString(stdin_value);
    ok = text && JsString(cx, stdin_value, arena, &mode);
    bool known = ok && mode.len == 4 && (memcmp(mode.s, "pipe", 4) == 0 || memcmp(mode.s, "null", 4) == 0);
    if (known) out->stdin_pipe = memcmp(mode.s, "pipe", 4) == 0;
    if (!known && (!text || ok)) JS_ThrowTypeError(cx, "%s: options.stdin must be \"pipe\" or \"null\"", call);
    ok = known;
  }
  JS_FreeValue(cx, stdin_value);
  if (!ok) return false;
  JSValue lines = JS_GetPropertyStr(cx, options, "lines");
  if (JS_IsException(lines)) return false;
  if (!JS_IsUndefined(lines)) {
    ok = JS_IsBool(lines);
    if (ok) out->lines = JS_ToBool(cx, lines) > 0;
    if (!ok) JS_ThrowTypeError(cx, "%s: options.lines must be a boolean", call);
  }
  JS_FreeValue(cx, lines);
  return ok;
}

JSValue NativeProcessRun(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ScratchMark mark;
  base::Str command;
  base::Vec<base::Str> args;
  ProcessParsedOptions options;
  bool ok =
      GrantedCommandFromJs(cx, argc, argv, mark.arena, kProcessRunCall, &command) &&
      ProcessArgsFromJs(cx, argc > 1 ? argv[1] : JS_UNDEFINED, mark.arena, kProcessRunArgsCall, "process.run", &args) &&
      (argc < 3 || ParseProcessOptions(cx, argv[2], kProcessRunCall, false, mark.arena, &options));
  if (!ok) {
    args.Free();
    return JS_EXCEPTION;
  }
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active || !impl) {
    args.Free();
    return JS_ThrowTypeError(cx, "process.run() needs a live host task");
  }
  auto* job = new (std::nothrow) ProcessJob();
  ok = job != nullptr;
  if (ok) {
    job->command = base::StrDup(command);
    job->cwd = options.cwd.len > 0 ? base::StrDup(options.cwd) : base::Str();
    job->timeout = options.timeout;
    ok = job->command.s && (options.cwd.len == 0 || job->cwd.s);
    for (int i = 0; ok && i < args.len; i++) {
      base::Str copy = base::StrDup(args[i]);
      if (!copy.s) copy = base::StrDup(base::Str(""));
      ok = copy.s && job->args.Append(copy);
    }
  }
  args.Free();
  if (!ok) {
    ProcessJobDestroy(job);
    return JS_ThrowOutOfMemory(cx);
  }
  JSValue promise = JS_UNDEFINED;
  u32 id = shell::NewJobTask(cx, impl, &job->header, ShellTaskProcessRun, host, &promise);
  if (id == 0) {
    ProcessJobDestroy(job);
    return JS_EXCEPTION;
  }
  shell::FindTask(impl, id)->process_job = job;
  TaskGuard guard{&shell::ShellTaskOwnerAlive, &job->header};
  if (!TaskLive(ShellProcessTask(guard, job))) {
    JS_FreeValue(cx, promise);
    return JS_ThrowInternalError(cx, "process.run could not start background work");
  }
  return promise;
}

// --- Spawned children ---

shell::ProcessStream* ProcessStreamOfSlot(ShellRuntimeImpl* impl, int slot) {
  if (!impl || slot < 1 || slot > impl->streams.len) return nullptr;
  return impl->streams[slot - 1];
}

JSValue NativeChildWrite(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int slot) {
  shell::ProcessStream* stream = ProcessStreamOfSlot(shell::RuntimeImplOf(cx), slot);
  if (!stream) return ProcessThrowError(cx, base::Str("the process is gone"));
  size_t len = 0;
  const char* text = JS_ToCStringLen(cx, &len, argc > 0 ? argv[0] : JS_UNDEFINED);
  if (!text) {
    if (ProcessExceptionPending(cx)) return JS_EXCEPTION;
    return JS_ThrowTypeError(cx, "ChildProcess.write(text) expects a string");
  }
  base::Str refusal;
  bool ok = shell::ProcessStreamWrite(stream, base::Str(text, (int)len), &refusal);
  JS_FreeCString(cx, text);
  if (ok) {
    base::StrFree(refusal);
    return JS_UNDEFINED;
  }
  JSValue thrown = JS_EXCEPTION;
  base::Str r = refusal.s ? refusal : base::Str("stdin is closed");
  static const char kNeedsPipe[] = "needs a child spawned";
  bool needs_pipe = false;
  for (int i = 0; i + (int)sizeof kNeedsPipe - 1 <= r.len && !needs_pipe; i++) {
    needs_pipe = memcmp(r.s + i, kNeedsPipe, sizeof kNeedsPipe - 1) == 0;
  }
  if (needs_pipe) {
    JS_ThrowTypeError(cx, "%.*s", r.len, r.s);
  } else {
    std::string message = "ChildProcess.write(text): " + std::string(r.s, (size_t)r.len);
    ProcessThrowError(cx, base::Str(message.data(), (int)message.size()));
  }
  base::StrFree(refusal);
  return thrown;
}

JSValue NativeChildEnd(JSContext* cx, JSValueConst, int, JSValueConst*, int slot) {
  shell::ProcessStreamEnd(ProcessStreamOfSlot(shell::RuntimeImplOf(cx), slot));
  return JS_UNDEFINED;
}

JSValue NativeChildKill(JSContext* cx, JSValueConst, int, JSValueConst*, int slot) {
  shell::ProcessStreamKill(ProcessStreamOfSlot(shell::RuntimeImplOf(cx), slot));
  return JS_UNDEFINED;
}

JSValue ProcessChildObject(JSContext* cx, int slot, int pid) {
  JSValue child = JS_NewObject(cx);
  if (JS_IsException(child)) return child;
  JS_SetPropertyStr(cx, child, "pid", JS_NewInt32(cx, pid));
  JS_SetPropertyStr(cx, child, "write",
                    JS_NewCFunctionMagic(cx, NativeChildWrite, "write", 1, JS_CFUNC_generic_magic, slot));
  JS_SetPropertyStr(cx, child, "end", JS_NewCFunctionMagic(cx, NativeChildEnd, "end", 0, JS_CFUNC_generic_magic, slot));
  JS_SetPropertyStr(cx, child, "kill",
                    JS_NewCFunctionMagic(cx, NativeChildKill, "kill", 0, JS_CFUNC_generic_magic, slot));
  return child;
}

JSValue NativeProcessSpawn(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ScratchMark mark;
  base::Str command;
  if (!GrantedCommandFromJs(cx, argc, argv, mark.arena, kProcessSpawnCall, &command)) return JS_EXCEPTION;
  if (argc < 4 || !JS_IsFunction(cx, argv[3]))
    return JS_ThrowTypeError(cx, "%s expects a dispatch function", kProcessSpawnCall);
  base::Vec<base::Str> args;
  ProcessParsedOptions options;
  bool ok = ProcessArgsFromJs(cx, argv[1], mark.arena, kProcessSpawnCall, kProcessSpawnCall, &args) &&
            ParseProcessOptions(cx, argv[2], kProcessSpawnCall, true, mark.arena, &options);
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host;
  if (ok) {
    host = shell::ScopeCurrentHost();
    if (!host.active || !impl) {
      JS_ThrowTypeError(cx, "process.spawn() needs a live host task");
      ok = false;
    }
  }
  shell::ProcessStream* stream = nullptr;
  if (ok) {
    shell::ProcessSpawnOptions spawn{};
    spawn.workingDirectory = options.cwd;
    spawn.pipedStdin = options.stdin_pipe;
    spawn.lines = options.lines;
    spawn.timeoutSeconds = options.timeout;
    base::Str error;
    ok = shell::ProcessStreamStart(command, args.els, args.len, &spawn, &stream, &error);
    if (!ok) ProcessThrowError(cx, error.s ? error : base::Str("process.spawn could not start"));
    base::StrFree(error);
  }
  args.Free();
  if (!ok) return JS_EXCEPTION;
  if (!impl->streams.Append(stream)) {
    shell::ProcessStreamKill(stream);
    shell::ReleaseStream(stream);
    return JS_ThrowOutOfMemory(cx);
  }
  int slot = impl->streams.len;
  EntityId driver = shell::TaskDriverOf(impl, host.app);
  if (!driver.Valid()) {
    shell::ReleaseStreamSlot(impl, slot, stream);
    return JS_ThrowInternalError(cx, "creating the shell task driver failed");
  }
  u32 id = shell::NewTask(impl, ShellTaskProcessStream, argv[3], host.app, host.window, false, JS_UNDEFINED);
  if (id == 0) {
    shell::ReleaseStreamSlot(impl, slot, stream);
    return JS_ThrowRangeError(cx, "the runtime reached its outstanding host task limit");
  }
  ShellTask* task = shell::FindTask(impl, id);
  task->stream = stream;
  task->stream_slot = slot;
  if (!shell::ArmTaskTimerOf(impl, id, driver, host.window, kStreamPollMs, true)) {
    return JS_ThrowInternalError(cx, "arming process.spawn failed");
  }
  return ProcessChildObject(cx, slot, shell::ProcessStreamPid(stream));
}

JSValue NativeProcessExit(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  i32 code = 0;
  if (JS_ToInt32(cx, &code, argc > 0 ? argv[0] : JS_UNDEFINED) != 0) return JS_EXCEPTION;
  if (!CurrentCapabilities().MayExit()) {
    return JS_ThrowTypeError(cx, "process.exit() is not granted; set capabilities.process.exit to true");
  }
  ShellExitHandler handler = ShellExitRequestHandler();
  if (!handler) {
    return JS_ThrowInternalError(cx, "process.exit() is granted but the host installed no ShellOnExitRequest handler");
  }
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active) return JS_ThrowTypeError(cx, "%s needs a live host call", "process.exit()");
  ShellExitRequest request{code, shell::ScopeCurrentView()};
  Ctx ctx{host.app, host.window, host.window ? host.window->frameArena : nullptr, shell::ScopeCurrentView(), 0};
  handler(request, &ctx);
  return JS_UNDEFINED;
}

// The events of one tick, as the dispatcher takes them: name, payload, then the context.
JSValue ProcessEventPayload(JSContext* cx, const shell::ProcessStreamEvent& e) {
  if (e.kind != shell::ProcessStreamEvent::kExit) {
    return JS_NewStringLen(cx, e.text.s ? e.text.s : "", (size_t)(e.text.s ? e.text.len : 0));
  }
  JSValue exit = JS_NewObject(cx);
  if (JS_IsException(exit)) return exit;
  JS_SetPropertyStr(cx, exit, "code", e.exited ? JS_NewInt32(cx, e.code) : JS_NULL);
  JS_SetPropertyStr(cx, exit, "signal",
                    e.signal.s && e.signal.len > 0 ? JS_NewStringLen(cx, e.signal.s, (size_t)e.signal.len) : JS_NULL);
  if (e.text.s && e.text.len > 0)
    JS_SetPropertyStr(cx, exit, "error", JS_NewStringLen(cx, e.text.s, (size_t)e.text.len));
  return exit;
}

const char* ProcessEventName(u8 kind) {
  return kind == shell::ProcessStreamEvent::kStdout   ? "stdout"
         : kind == shell::ProcessStreamEvent::kStderr ? "stderr"
                                                      : "exit";
}

}  // namespace

TaskHandle ShellProcessTask(TaskGuard guard, ProcessJob* job) {
  return shell::ShellJobTask(guard, &job->header, job, &ProcessJobKind::kKind);
}

namespace shell {

void ProcessJobCancel(ProcessJob* job) {
  if (job) job->cancellation.Cancel();
}

void ReleaseStreamSlot(ShellRuntimeImpl* impl, i32 slot, ProcessStream* stream) {
  ProcessStreamKill(stream);
  ReleaseStream(stream);
  if (impl && slot >= 1 && slot <= impl->streams.len) impl->streams[slot - 1] = nullptr;
}

void DeliverStreamEvents(ShellRuntime* runtime, u32 id, Window* window, App* app) {
  ShellRuntimeImpl* impl = runtime->impl;
  ShellTask* task = FindTask(impl, id);
  if (!task || !task->stream) return;
  base::Vec<ProcessStreamEvent> events;
  ProcessStreamPoll(task->stream, &events);
  if (events.len == 0) return;
  JSContext* cx = impl->context;
  JSValue callback = JS_DupValue(cx, task->resolve);
  Policy* policy = PolicyRetain(task->policy);
  bool exited = false;
  runtime->Retain();
  {
    CallScopeGuard scope = ScopeEnter(window, app, ScopePhaseTask, task->view, policy, runtime, task->application);
    PolicyRelease(policy);
    HostEntry entry(impl);
    JSValue global = JS_GetGlobalObject(cx);
    for (ProcessStreamEvent& e : events) {
      if (e.kind == ProcessStreamEvent::kExit) exited = true;
      // A handler that released the child's view cancelled the rest of its events.
      if (!FindTask(impl, id)) continue;
      JSValue args[3] = {JS_NewString(cx, ProcessEventName(e.kind)), ProcessEventPayload(cx, e),
                         JS_GetPropertyStr(cx, global, "__ambient_context")};
      JSValue result = JS_IsException(args[1]) ? JS_EXCEPTION : JS_Call(cx, callback, JS_UNDEFINED, 3, args);
      for (JSValue& a : args) JS_FreeValue(cx, a);
      FinishScriptCall(runtime, cx, result);
    }
    JS_FreeValue(cx, global);
    JS_FreeValue(cx, callback);
  }
  for (ProcessStreamEvent& e : events) e.Free();
  events.Free();
  if (exited) ForgetTask(impl, id, true);
  runtime->Release();
}

}  // namespace shell

const ShellNative kProcessNatives[] = {
    {"__process_run", 3, -1, NativeProcessRun},
    {"__process_spawn", 4, -1, NativeProcessSpawn},
    {"__process_exit", 1, -1, NativeProcessExit},
};
const int kProcessNativeCount = 3;

}  // namespace vorn
