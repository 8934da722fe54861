// The frame record of an input's token callbacks and its hooks, which hand the token to the
// shell's own token hooks (the one place that waits for the runtime's script call).

#include "vorn/shell/inline_token_callbacks.h"

#include "vorn/base/arena.h"
#include "vorn/shell/stateful.h"

namespace vorn::shell {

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

InlineTokenCallbacks* InlineTokenCallbacks::WithHover(u64 listener) {
  hover = listener;
  return this;
}

El* RenderInlineToken(Ctx* ctx, const InlineTokenContext* token, void* data) {
  auto* callbacks = static_cast<InlineTokenCallbacks*>(data);
  if (!callbacks || callbacks->renderer == 0) return nullptr;
  return ShellRenderToken(ctx, token, nullptr);
}

void ClickInlineToken(const InlineTokenClickEvent* event, Ctx* ctx, void* data) {
  auto* callbacks = static_cast<InlineTokenCallbacks*>(data);
  if (callbacks && callbacks->click != 0) ShellClickToken(event, ctx, nullptr);
}

void HoverInlineToken(const InlineTokenHoverEvent* event, Ctx* ctx, void* data) {
  auto* callbacks = static_cast<InlineTokenCallbacks*>(data);
  if (callbacks && callbacks->hover != 0) ShellHoverToken(event, ctx, nullptr);
}

}  // namespace vorn::shell
