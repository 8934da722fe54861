#pragma once
// The retained text of a registered component's "InputState" or "TextareaState": the kit's input
// state, with the script handlers subscribed to its events through the state's on(event,
// handler). The component bindings draw the input from it and hand its kit events to the runtime,
// which calls the handlers of the event's kind in subscription order.
//
//   state constructor ── TextStateInit ── component state store (owns the entity)
//   __component_input_on ── callbacks {kind, id} ── runtime set
//   kit input event ── TextStateNotify ── ShellRuntime::DispatchComponentInput ── handlers
//   release, application unload or teardown ── ~TextStateEntity ── ids retired

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/text/input_state.h"

namespace vorn {
struct App;
struct Ctx;
struct ShellRuntime;
}  // namespace vorn

namespace vorn::shell {

// The events a script subscribes to, by the kit's input event kinds.
enum ComponentInputEvent : u8 {
  ComponentInputChange = 0,
  ComponentInputSubmit = 1,
  ComponentInputFocus = 2,
  ComponentInputBlur = 3,
};

// The kind of "change", "submit", "focus" or "blur" (exact); false for any other name.
bool ComponentInputEventOf(base::Str name, u8* kind);

struct TextStateCallback {
  u8 kind = ComponentInputChange;
  u64 id = 0;
};

struct TextStateEntity {
  App* app = nullptr;
  ShellRuntime* runtime = nullptr;  // whose callbacks are subscribed; null before the first and after retirement
  base::Vec<TextStateCallback> callbacks;
  InputState input;
  // While a dispatch runs over the callbacks: cleared by the destructor, so that a handler which
  // releases the state ends the dispatch instead of reading the freed list.
  bool* dispatch_alive = nullptr;

  TextStateEntity() = default;
  TextStateEntity(const TextStateEntity&) = delete;
  TextStateEntity& operator=(const TextStateEntity&) = delete;
  // Drops the caret blink (with a known App), retires the subscribed ids while the runtime's
  // engine lives, and frees the list.
  ~TextStateEntity();

  // The entity whose embedded state this is; only for states that are a TextStateEntity's.
  static TextStateEntity* Of(InputState* state);
};

// A fresh state: multi-line with auto-grow off for a text area, a focus id of its own, the
// placeholder and the initial value when they are not empty.
void TextStateInit(TextStateEntity* entity, App* app, bool multi_line, base::Str placeholder, base::Str value);
// The kit listener of an entity's state: the event goes to the runtime the entity's handlers
// belong to, with the context's window and App. Nothing without all three or a runtime.
void TextStateNotify(InputState* state, const InputEvent* event, Ctx* ctx);

}  // namespace vorn::shell
