#pragma once
// The script callbacks of one input's inline tokens for one frame (renderer, click and hover
// listeners, with the runtime and the state they belong to), and the kit hooks that call them.
// The record lives in the frame arena: a hook installed with it must be installed again every
// frame.
//
//   binding ── InlineTokenCallbacks::New ── WithHover ── input's token hooks ── Render/Click/HoverInlineToken

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_tokens.h"

namespace vorn {
struct ShellRuntime;
struct InputState;
}  // namespace vorn

namespace vorn::shell {

struct InlineTokenCallbacks {
  ShellRuntime* runtime = nullptr;
  InputState* state = nullptr;
  u64 renderer = 0;  // callback ids; 0: none
  u64 click = 0;
  u64 hover = 0;

  // In the context's frame arena (the heap without one), with no hover listener; null without
  // memory.
  static InlineTokenCallbacks* New(Ctx* ctx, ShellRuntime* runtime, InputState* state, u64 renderer, u64 click);
  InlineTokenCallbacks* WithHover(u64 listener);

  using RenderFn = El* (*)(Ctx* ctx, const InlineTokenContext* token, void* data);
  using ClickFn = void (*)(const InlineTokenClickEvent* event, Ctx* ctx, void* data);
  using HoverFn = void (*)(const InlineTokenHoverEvent* event, Ctx* ctx, void* data);
  // The hook of each role, with this record as its data; null when the role has no callback.
  RenderFn Renderer() const;
  ClickFn Listener() const;
  HoverFn HoverListener() const;
};

// The hooks, data = an InlineTokenCallbacks. The renderer gets {token, range, selected, disabled,
// readonly, line_height, available_width}; a renderer that fails (logged) or gives nothing leaves
// a chip showing the token's label. Click ({token, range, bounds, modifiers}) and hover ({token,
// range, hovered, bounds}) failures are logged and never reach the input.
El* RenderInlineToken(Ctx* ctx, const InlineTokenContext* token, void* data);
void ClickInlineToken(const InlineTokenClickEvent* event, Ctx* ctx, void* data);
void HoverInlineToken(const InlineTokenHoverEvent* event, Ctx* ctx, void* data);

}  // namespace vorn::shell
