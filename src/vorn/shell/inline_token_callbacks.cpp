// The frame record of a registered input's token callbacks and its hooks, which call the
// script's renderer and handlers through their component callbacks with plain data: the token,
// its range in UTF-16 units of the input's text, and what the kit reported.

#include "vorn/shell/inline_token_callbacks.h"

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/elements/element.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/input_tokens.h"
#include "vorn/text/input_state.h"

namespace vorn::shell {

namespace {

using input_tokens::Object;
using input_tokens::RangeData;
using input_tokens::TokenData;

// The names pair with the values by index, so the two arrays must stay in the same order. The
// value array may live on the stack because Object copies its elements into the arena, while the
// names must be static because Object keeps no copy of their characters.
ComponentDataValue BoundsData(base::Arena* arena, const Bounds& b) {
  static const char* const kNames[] = {"x", "y", "width", "height"};
  ComponentDataValue values[] = {ComponentDataValue::Number(b.x), ComponentDataValue::Number(b.y),
                                 ComponentDataValue::Number(b.w), ComponentDataValue::Number(b.h)};
  return Object(arena, kNames, values, 4);
}

// Reads the input's text at the moment of the call, which is the text the token's byte offsets are
// then converted against. A missing record or state gives an empty text, so the hooks need no
// check of their own.
base::Str TextOf(const InlineTokenCallbacks* callbacks) {
  return callbacks && callbacks->state ? InputValue(callbacks->state) : base::Str();
}

// The error is printed by its length, since a Str carries one and need not end in a NUL. A null
// pointer is replaced by an empty literal before it reaches the format.
void LogFailure(const char* what, base::Str error) {
  base::log(base::fmt("%s: %.*s\n", what, error.len, error.s ? error.s : ""));
}

}  // namespace

// A null context is passed on as a null arena. The hover id keeps its default of 0, so
// HoverListener gives null until WithHover has run.
InlineTokenCallbacks* InlineTokenCallbacks::New(Ctx* ctx, ShellRuntime* runtime, InputState* state, u64 renderer,
                                                u64 click) {
  InlineTokenCallbacks* record = base::ArenaNew<InlineTokenCallbacks>(ctx ? ctx->arena : nullptr);
  if (!record) return nullptr;
  record->runtime = runtime;
  record->state = state;
  record->renderer = renderer;
  record->click = click;
  return record;
}

// Changes the record in place and returns it, so the call can be chained. New may return null, and
// this must not be called on that result.
InlineTokenCallbacks* InlineTokenCallbacks::WithHover(u64 listener) {
  hover = listener;
  return this;
}

// The id is tested when the hook is asked for, so ids must be set before the hooks are installed.
// With renderer 0 the input gets no render hook at all, which differs from installing
// RenderInlineToken and having it draw the label.
InlineTokenCallbacks::RenderFn InlineTokenCallbacks::Renderer() const { return renderer ? RenderInlineToken : nullptr; }
InlineTokenCallbacks::ClickFn InlineTokenCallbacks::Listener() const { return click ? ClickInlineToken : nullptr; }
InlineTokenCallbacks::HoverFn InlineTokenCallbacks::HoverListener() const { return hover ? HoverInlineToken : nullptr; }

// Falls through to the label chip in three cases: no renderer or arena, a renderer that failed,
// and one that returned nothing. Only a missing context or token gives null.
El* RenderInlineToken(Ctx* ctx, const InlineTokenContext* token, void* data) {
  auto* callbacks = static_cast<InlineTokenCallbacks*>(data);
  if (!ctx || !token) return nullptr;
  base::Arena* arena = ctx->arena;
  El* el = nullptr;
  base::Str error;
  if (callbacks && callbacks->renderer != 0 && arena) {
    static const char* const kNames[] = {"token",    "range",       "selected",       "disabled",
                                         "readonly", "line_height", "available_width"};
    // Must keep the order of kNames, and the count given to Object must match both arrays.
    ComponentDataValue values[] = {TokenData(arena, token->span.token),
                                   RangeData(arena, TextOf(callbacks), token->span.start, token->span.end),
                                   ComponentDataValue::Boolean(token->selected != 0),
                                   ComponentDataValue::Boolean(token->disabled != 0),
                                   ComponentDataValue::Boolean(token->read_only != 0),
                                   ComponentDataValue::Number(token->line_height),
                                   ComponentDataValue::Number(token->available_width)};
    ComponentDataValue context = Object(arena, kNames, values, 7);
    el = ComponentCallback{callbacks->renderer}.BuildWith(callbacks->runtime, &context, 1, ctx, &error);
  }
  // An element wins even if error text was also set. Without one, an empty error means the
  // renderer simply gave nothing, which is not logged.
  if (el) return el;
  if (error.len > 0) LogFailure("inline token renderer failed", error);
  // What the token says of itself stands in for a renderer that gave nothing.
  return Div(arena)->Child(TextEl(arena, token->span.token.label));
}

// The checks run before any data is built, so a record without a click id costs nothing. The
// handler receives one object argument, built in the frame arena.
void ClickInlineToken(const InlineTokenClickEvent* event, Ctx* ctx, void* data) {
  auto* callbacks = static_cast<InlineTokenCallbacks*>(data);
  if (!callbacks || callbacks->click == 0 || !event || !ctx || !ctx->arena) return;
  base::Arena* arena = ctx->arena;
  // The script sees neutral names: ctrl is reported as "control" and cmd as "platform".
  const Modifiers& m = event->click.modifiers;
  static const char* const kModifierNames[] = {"shift", "alt", "control", "platform"};
  ComponentDataValue modifier_values[] = {ComponentDataValue::Boolean(m.shift), ComponentDataValue::Boolean(m.alt),
                                          ComponentDataValue::Boolean(m.ctrl), ComponentDataValue::Boolean(m.cmd)};
  static const char* const kNames[] = {"token", "range", "bounds", "modifiers"};
  ComponentDataValue values[] = {TokenData(arena, event->span.token),
                                 RangeData(arena, TextOf(callbacks), event->span.start, event->span.end),
                                 BoundsData(arena, event->chip), Object(arena, kModifierNames, modifier_values, 4)};
  ComponentDataValue click = Object(arena, kNames, values, 4);
  base::Str error;
  if (!ComponentCallback{callbacks->click}.InvokeWith(callbacks->runtime, &click, 1, ctx->window, ctx->app, nullptr,
                                                      &error, arena)) {
    LogFailure("inline token activation failed", error);
  }
}

// Serves both entering and leaving, told apart by event->entered. Without a frame arena the data
// is built in the temp arena, so the listener is still called.
void HoverInlineToken(const InlineTokenHoverEvent* event, Ctx* ctx, void* data) {
  auto* callbacks = static_cast<InlineTokenCallbacks*>(data);
  if (!callbacks || callbacks->hover == 0 || !event || !ctx) return;
  base::Arena* arena = ctx->arena ? ctx->arena : base::GetTempArena();
  // The event carries the token's strings as separate fields. They are gathered here without
  // copying, and TokenData makes the arena copies.
  InlineToken token{event->id, event->text, event->label};
  static const char* const kRangeNames[] = {"start", "end"};
  // These offsets are already in UTF-16 units, so they go out unconverted. Converting byte offsets
  // on leaving would measure them against a text that may have changed since.
  ComponentDataValue entered_range[] = {ComponentDataValue::Number(event->utf16Start),
                                        ComponentDataValue::Number(event->utf16End)};
  // Leaving, the chip may have moved with an edit: the range it had when the pointer came in.
  ComponentDataValue range = event->entered ? RangeData(arena, TextOf(callbacks), event->start, event->end)
                                            : Object(arena, kRangeNames, entered_range, 2);
  static const char* const kNames[] = {"token", "range", "hovered", "bounds"};
  ComponentDataValue values[] = {TokenData(arena, token), range, ComponentDataValue::Boolean(event->entered != 0),
                                 BoundsData(arena, event->bounds)};
  ComponentDataValue hover = Object(arena, kNames, values, 4);
  base::Str error;
  if (!ComponentCallback{callbacks->hover}.InvokeWith(callbacks->runtime, &hover, 1, ctx->window, ctx->app, nullptr,
                                                      &error, arena)) {
    LogFailure("inline token hover failed", error);
  }
}

}  // namespace vorn::shell
