// The component text state's lifetime, its kit listener and the runtime's delivery of its events
// to the script handlers subscribed with on(event, handler).

#include "vorn/shell/text_state.h"

#include <quickjs.h>

#include <cstddef>

#include "vorn/runtime/app.h"
#include "vorn/runtime/focus.h"
#include "vorn/shell/runtime_impl.h"

namespace vorn {

namespace shell {

bool ComponentInputEventOf(base::Str name, u8* kind) {
  static const char* const kNames[] = {"change", "submit", "focus", "blur"};
  for (u8 i = 0; i < 4; i++) {
    if (!base::StrEq(name, kNames[i])) continue;
    *kind = i;
    return true;
  }
  return false;
}

TextStateEntity::~TextStateEntity() {
  if (dispatch_alive) *dispatch_alive = false;
  if (app && input.caretBlink.Valid()) EntityDrop(app, input.caretBlink);
  if (runtime) runtime->RetireTextState(this);
  callbacks.Free();
}

TextStateEntity* TextStateEntity::Of(InputState* state) {
  if (!state) return nullptr;
  return reinterpret_cast<TextStateEntity*>(reinterpret_cast<char*>(state) - offsetof(TextStateEntity, input));
}

void TextStateInit(TextStateEntity* entity, App* app, bool multi_line, base::Str placeholder, base::Str value) {
  if (!entity) return;
  entity->app = app;
  InputState* state = &entity->input;
  if (multi_line) {
    state->mode = InputMultiLine;
    state->layoutMode.kind = LayoutModeFixedRows;
  }
  state->focusId = FocusHandleNew(app);
  if (placeholder.s && placeholder.len > 0) {
    base::StrFree(state->placeholder);
    state->placeholder = base::StrDup(placeholder);
  }
  if (value.s && value.len > 0) InputSetValue(state, value);
}

void TextStateNotify(InputState* state, const InputEvent* event, Ctx* ctx) {
  TextStateEntity* entity = TextStateEntity::Of(state);
  if (!entity || !event || !ctx || !entity->runtime) return;
  entity->runtime->DispatchComponentInput(entity, *event, ctx->window, ctx->app);
}

}  // namespace shell

void ShellRuntime::DispatchComponentInput(shell::TextStateEntity* entity, const InputEvent& event, Window* window,
                                          App* app) {
  if (!entity || !impl || !impl->context) return;
  JSContext* cx = impl->context;
  bool alive = true;
  bool* outer = entity->dispatch_alive;
  entity->dispatch_alive = &alive;
  // The count is read again after every call: a handler subscribed at the end of the list during
  // the dispatch runs in it, and one that releases the state ends it.
  for (int i = 0; alive && i < entity->callbacks.len; i++) {
    shell::TextStateCallback callback = entity->callbacks[i];
    if (callback.kind != event.kind) continue;
    JSValue object = JS_NewObject(cx);
    if (event.kind == shell::ComponentInputSubmit) {
      JS_SetPropertyStr(cx, object, "secondary", JS_NewBool(cx, event.flagA != 0));
      JS_SetPropertyStr(cx, object, "shift", JS_NewBool(cx, event.flagB != 0));
    }
    shell::DispatchArgs(this, callback.id, &object, 1, window, app);
  }
  if (alive) {
    entity->dispatch_alive = outer;
  } else if (outer) {
    *outer = false;  // the entity is gone for the dispatch this one ran inside, too
  }
}

void ShellRuntime::RetireTextState(shell::TextStateEntity* entity) {
  if (!entity) return;
  if (impl && impl->context) {
    for (const shell::TextStateCallback& callback : entity->callbacks)
      impl->callbacks.RetireId(impl->context, callback.id);
  }
  entity->callbacks.Free();
  entity->runtime = nullptr;
}

}  // namespace vorn
