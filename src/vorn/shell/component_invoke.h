#pragma once
// The engine side of component callbacks: plain component data to and from script values (with
// the depth and count limits that keep one conversion bounded), a live callback's lookup, the
// pending exception as text, and the layout-phase call that snapshots and element builds share.
// Main thread only.

#include <quickjs.h>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_calls.h"

namespace vorn {

struct CallbackEntry;
struct RenderSnapshot;
struct ShellRuntime;
struct ShellRuntimeImpl;

namespace shell {
struct SpecArena;
}  // namespace shell

// Conversion limits: a value more than this many levels below the top fails, and one conversion
// visits at most kComponentDataValues values (containers count too).
inline constexpr int kComponentDataDepth = 32;
inline constexpr int kComponentDataValues = 10000;

JSValue ComponentDataToJs(JSContext* cx, const shell::ComponentDataValue& value);
// False with the exception thrown. *visits counts across one conversion; depth starts at 0.
bool ComponentDataFromJs(JSContext* cx, JSValueConst value, base::Arena* arena, int depth, int* visits,
                         shell::ComponentDataValue* out);
// 1 converted (null, undefined, a boolean, a finite number, a string copied into arena), 0 not a
// scalar or a number that is not finite, -1 an exception was thrown.
int ScalarDataFromJs(JSContext* cx, JSValueConst value, base::Arena* arena, shell::ComponentDataValue* out);

// The live entry of id, checked against its owner view; null with the reason in *error (in arena,
// or on the heap without one).
const CallbackEntry* LiveComponentCallback(ShellRuntimeImpl* impl, u64 id, App* app, base::Str* error,
                                           base::Arena* arena);
// The pending exception's text, consumed, in arena (the heap without one).
base::Str TakeException(ShellRuntimeImpl* impl, base::Arena* arena);

// Calls entry's function in a layout scope of its view, with spec as the current spec arena and a
// fresh cx after the converted arguments. Interactive calls accept the handlers the function
// registers (pinned to frame when not 0, else to the materialization's token frame); others
// refuse them. The caller frees the result (JS_EXCEPTION with the exception pending).
JSValue CallInLayout(ShellRuntime* runtime, const CallbackEntry* entry, const shell::ComponentDataValue* args,
                     i32 count, Ctx* ctx, shell::SpecArena* spec, bool interactive, u64 frame);

namespace shell {
// A snapshot over spec, with a lease on the runtime that retires frame's callbacks when it goes.
RenderSnapshot* NewRuntimeSnapshot(ShellRuntime* runtime, u64 frame, u32 root, SpecArena* spec);
}  // namespace shell

}  // namespace vorn
