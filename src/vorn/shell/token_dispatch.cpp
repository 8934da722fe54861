// A script element's inline-token callbacks: the renderer that draws one chip (called inside the
// frame's materialization, writing a spec arena of its own) and the click and hover handlers
// (delivered like any other event). Ranges reach the script in UTF-16 units of the input's text.

#include <quickjs.h>

#include <new>

#include "vorn/base/log.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/dock_areas.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/token_values.h"
#include "vorn/text/input_tokens.h"

namespace vorn {

namespace {

// JS_SetPropertyStr takes over the value it is given, so the numbers need no release here; the
// caller owns the returned object.
JSValue BoundsJs(JSContext* cx, const Bounds& b) {
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "x", JS_NewFloat64(cx, b.x));
  JS_SetPropertyStr(cx, o, "y", JS_NewFloat64(cx, b.y));
  JS_SetPropertyStr(cx, o, "width", JS_NewFloat64(cx, b.w));
  JS_SetPropertyStr(cx, o, "height", JS_NewFloat64(cx, b.h));
  return o;
}

// Writes the two offsets as they come, so they must already be UTF-16 units; shell::RangeJs is the
// one that is handed the text.
JSValue RangeUnits(JSContext* cx, int start, int end) {
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "start", JS_NewInt32(cx, start));
  JS_SetPropertyStr(cx, o, "end", JS_NewInt32(cx, end));
  return o;
}

}  // namespace

// Calls the script's renderer for one chip, then materializes the node it built in a private
// arena. Null means no element: a missing callback, a view that is gone, a script error, a failed
// materialization, or a renderer that produced nothing.
El* ShellRuntime::RenderInlineToken(u64 callback, const InlineTokenContext* token, base::Str text, Ctx* ctx) {
  if (callback == 0 || !ctx || !token || !impl || !impl->context) return nullptr;
  const CallbackEntry* entry = impl->callbacks.Find(callback);
  if (!entry || entry->id != callback || !ctx->window || !ctx->app) return nullptr;
  // A callback bound to a view is skipped once that view's entity is gone; one without a view goes
  // ahead.
  if (entry->view.Valid() && !EntityGet(ctx->app, entry->view)) return nullptr;
  JSContext* cx = impl->context;
  // The renderer's handlers live as long as the token frame of the materialization drawing the
  // chip: the frame is opened under that materialization's key, so that the chips drawn before
  // this one keep theirs.
  impl->callbacks.BeginTokenFrame(cx, token_frame);
  // Saved rather than assumed false: if the flag was already true on entry, it is true again
  // afterwards.
  bool token_mode = impl->callbacks.token_mode;
  impl->callbacks.token_mode = true;
  auto* spec = new (std::nothrow) shell::SpecArena(ctx->arena);
  if (!spec) {
    // Only the flag needs undoing here, since the arena is not yet swapped in and no function
    // reference is held.
    impl->callbacks.token_mode = token_mode;
    return nullptr;
  }
  shell::SpecArena* previous = impl->spec;
  impl->spec = spec;
  // Holds a reference of its own, so the function outlives its registration should the script drop
  // it while running. No field of entry is read once script code starts.
  JSValue function = JS_DupValue(cx, entry->function);
  u32 root = 0;
  bool produced = false;
  {
    shell::CallScopeGuard scope = shell::ScopeEnter(ctx->window, ctx->app, ScopePhaseRender, entry->view, entry->policy,
                                                    this, entry->application);
    shell::ScopeAdopt(entry->generation);
    shell::HostEntry host(impl);
    JSValue info = JS_NewObject(cx);
    JS_SetPropertyStr(cx, info, "token", shell::TokenJs(cx, token->span.token));
    JS_SetPropertyStr(cx, info, "range", shell::RangeJs(cx, text, token->span.start, token->span.end));
    JS_SetPropertyStr(cx, info, "selected", JS_NewBool(cx, token->selected != 0));
    JS_SetPropertyStr(cx, info, "disabled", JS_NewBool(cx, token->disabled != 0));
    JS_SetPropertyStr(cx, info, "readonly", JS_NewBool(cx, token->read_only != 0));
    JS_SetPropertyStr(cx, info, "line_height", JS_NewFloat64(cx, token->line_height));
    JS_SetPropertyStr(cx, info, "available_width", JS_NewFloat64(cx, token->available_width));
    JSValue generation = JS_NewInt64(cx, (i64)shell::ScopeCurrentGeneration());
    JSValue context = CallGlobal(cx, "__context", 1, &generation);
    // Starting as an exception sends a failed __context down the same path as a renderer that
    // threw.
    JSValue result = JS_EXCEPTION;
    if (!JS_IsException(context)) {
      JSValueConst args[] = {info, context};
      result = JS_Call(cx, function, JS_UNDEFINED, 2, args);
    }
    impl->callbacks.token_mode = token_mode;
    // ok and produced are separate answers: ok without produced gives a null element and logs
    // nothing, while a failure is logged and clears produced so that materialization is skipped.
    bool ok = shell::ProducedElement(cx, result, &root, &produced);
    // A result naming no node of this renderer's own arena is no element.
    if (ok && produced && !spec->IsLive(root)) {
      // Raised as a pending exception so that LogException below reports it just like an error
      // thrown by the script.
      JS_ThrowTypeError(cx, "render(cx) must return an element");
      ok = false;
    }
    if (!ok) {
      LogException(cx);
      produced = false;
    }
    // JS_Call only borrows its arguments, so all three values are still owned here; freeing an
    // exception value does nothing.
    JS_FreeValue(cx, result);
    JS_FreeValue(cx, context);
    JS_FreeValue(cx, info);
  }
  JS_FreeValue(cx, function);
  // Put back before the pending jobs run, so that they see the earlier arena and not this chip's.
  // The call scope has closed by then too.
  impl->spec = previous;
  DrainJobsLogged(this);
  El* el = nullptr;
  if (produced) {
    ShellError error;
    // The arena is passed explicitly because impl->spec no longer points at it, and it is deleted
    // only after this call. A reported error discards the element even if one came back.
    el = MaterializeNode(ctx, this, spec, root, &error);
    if (!ShellErrorIsEmpty(error)) {
      base::log(base::Str(error.text, (int)error.len));
      el = nullptr;
    }
    ShellErrorClear(&error);
  }
  delete spec;
  return el;
}

void ShellRuntime::DispatchTokenClick(u64 callback, const InlineTokenClickEvent* event, base::Str text, Ctx* ctx) {
  // Only the pointers used here are checked; the callback id, window and app go on to DispatchArgs
  // as they are.
  if (callback == 0 || !event || !ctx || !impl || !impl->context) return;
  JSContext* cx = impl->context;
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "token", shell::TokenJs(cx, event->span.token));
  JS_SetPropertyStr(cx, o, "range", shell::RangeJs(cx, text, event->span.start, event->span.end));
  JS_SetPropertyStr(cx, o, "bounds", BoundsJs(cx, event->chip));
  // The script sees other names than the struct's: ctrl becomes "control", cmd "platform" and fn
  // "function".
  const Modifiers& m = event->click.modifiers;
  JSValue modifiers = JS_NewObject(cx);
  JS_SetPropertyStr(cx, modifiers, "shift", JS_NewBool(cx, m.shift));
  JS_SetPropertyStr(cx, modifiers, "control", JS_NewBool(cx, m.ctrl));
  JS_SetPropertyStr(cx, modifiers, "alt", JS_NewBool(cx, m.alt));
  JS_SetPropertyStr(cx, modifiers, "platform", JS_NewBool(cx, m.cmd));
  JS_SetPropertyStr(cx, modifiers, "function", JS_NewBool(cx, m.fn));
  JS_SetPropertyStr(cx, o, "modifiers", modifiers);
  shell::DispatchArgs(this, callback, &o, 1, ctx->window, ctx->app);
}

void ShellRuntime::DispatchTokenHover(u64 callback, const InlineTokenHoverEvent* event, base::Str text, Ctx* ctx) {
  if (callback == 0 || !event || !ctx || !impl || !impl->context) return;
  JSContext* cx = impl->context;
  JSValue o = JS_NewObject(cx);
  // A hover event carries the token's parts instead of a span, so they are put together again for
  // TokenJs, giving the script the same kind of token value as a click.
  InlineToken token{event->id, event->text, event->label};
  JS_SetPropertyStr(cx, o, "token", shell::TokenJs(cx, token));
  // Leaving, the chip may no longer be where it was: the range it had when the pointer came in.
  JS_SetPropertyStr(cx, o, "range",
                    event->entered ? shell::RangeJs(cx, text, event->start, event->end)
                                   : RangeUnits(cx, event->utf16Start, event->utf16End));
  JS_SetPropertyStr(cx, o, "hovered", JS_NewBool(cx, event->entered != 0));
  JS_SetPropertyStr(cx, o, "bounds", BoundsJs(cx, event->bounds));
  shell::DispatchArgs(this, callback, &o, 1, ctx->window, ctx->app);
}

}  // namespace vorn
