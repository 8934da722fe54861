// The text controls' right-click menu provider: binding it into an InputState's provider slot,
// building the translated default menu from the kit's model, showing it, and performing a chosen
// row on the text as it is now.

#include "vorn/component/input_context_menu.h"

#include <cstdio>
#include <new>

#include "vorn/component/native_menu.h"
#include "vorn/component/translations.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

namespace {

constexpr const char* kInputContextMenuType = "component::InputContextMenu";

// The bindings alive now (main thread only). A text can go away while a platform menu's nested
// loop runs; its binding leaves this list as it goes, so a late choice finds nothing to act on.
base::Vec<InputContextMenuBinding*> gInputMenuBindings;

bool InputMenuBound(const InputState* state, EntityId menuState) {
  for (const InputContextMenuBinding* b : gInputMenuBindings) {
    if (b->state == state && b->menuState == menuState) return true;
  }
  return false;
}

InputContextMenuState* InputMenuStateOf(App* app, EntityId id) {
  return EntityGet(app, Entity<InputContextMenuState>{id});
}

// The label of a model row: its translation under "Input.<label>", in the menu's arena when the
// table has no row for it (the key itself then comes back, and the key is a local buffer).
base::Str InputMenuLabel(NativeMenu* menu, base::Str modelLabel) {
  char key[96];
  int n = std::snprintf(key, sizeof key, "Input.%.*s", modelLabel.len > 0 ? modelLabel.len : 0,
                        modelLabel.s ? modelLabel.s : "");
  if (n <= 0 || n >= int(sizeof key)) return base::StrDup(menu->arena, modelLabel);
  base::Str text = Tr(key);
  if (text.s == key) return base::StrDup(menu->arena, text);
  return text;
}

}  // namespace

// --- Binding ---

void BindInputContextMenu(Ctx* ctx, El*, base::Str id, InputState* state, bool disabled,
                          InputContextMenuBuilder builder, void* builderData) {
  if (!state) return;
  Entity<InputContextMenuState> menuState = ElementStateEntity<InputContextMenuState>(ctx, id, kInputContextMenuType);
  App* app = ctx ? ctx->app : nullptr;
  if (InputContextMenuState* ms = InputMenuStateOf(app, menuState.id)) ms->state = state;
  auto* binding = static_cast<InputContextMenuBinding*>(state->contextMenuContext);
  if (state->contextMenuBuilder != &InputContextMenu::Show || !binding) {
    binding = new (std::nothrow) InputContextMenuBinding();
    if (!binding) return;
    if (!gInputMenuBindings.Append(binding)) {
      delete binding;
      return;
    }
    // A different provider's record is dropped and its pending menu requests come to nothing.
    InputOnContextMenu(state, &InputContextMenu::Show, binding, &InputContextMenu::Drop);
  }
  binding->state = state;
  binding->disabled = disabled;
  binding->builder = builder;
  binding->builderData = builderData;
  binding->menuState = menuState.id;
}

void InputContextMenu::Drop(void* record) {
  auto* binding = static_cast<InputContextMenuBinding*>(record);
  if (!binding) return;
  for (int i = 0; i < gInputMenuBindings.len; i++) {
    if (gInputMenuBindings[i] == binding) {
      gInputMenuBindings.RemoveAt(i);
      break;
    }
  }
  delete binding;
}

// --- Showing ---

void InputContextMenu::Show(void* record, vorn::NativeMenu*, InputContextMenuCapabilities caps, base::PointF point,
                            App* app, Window* window) {
  auto* binding = static_cast<InputContextMenuBinding*>(record);
  if (!binding || !binding->state || !window || binding->disabled) return;
  Ctx ctx{app, window, window->frameArena, binding->menuState, 0};
  NativeMenu* menu = NativeMenu::New(&ctx);
  if (!menu) return;
  NativeMenu* shown =
      binding->builder ? binding->builder(&ctx, menu, binding->builderData) : DefaultContextMenu(menu, caps);
  if (shown && shown->items.Size() > 0) shown->Show(point.x, point.y);
  if (shown != menu) NativeMenu::Free(shown);
  NativeMenu::Free(menu);
}

NativeMenu* DefaultContextMenu(NativeMenu* menu, InputContextMenuCapabilities caps) {
  if (!menu || !menu->ctx) return menu;
  Ctx* ctx = menu->ctx;
  vorn::NativeMenu model;
  InputDefaultNativeMenu(caps, &model);
  Listener listener{};
  InputContextMenuState* ms = nullptr;
  if (EntityHasDrop(ctx->app, ctx->self, &EntityDropT<InputContextMenuState>)) {
    ms = InputMenuStateOf(ctx->app, ctx->self);
    // Not flagged to pass a stored argument: the menu hands over the chosen row's value.
    listener = NativeMenuListener(Entity<InputContextMenuState>{ctx->self}, &InputContextMenuState::OnSelect);
  }
  if (ms) ms->shownCount = 0;
  for (int i = 0; i < model.items.len; i++) {
    const vorn::NativeMenuItem& row = model.items[i];
    if (ms && ms->shownCount < InputContextMenuState::kRowsMax) {
      ms->shown[ms->shownCount++] = InputContextMenuRow{row.kind, row.action, row.isDefinition};
    }
    if (row.kind != 1) {
      if (NativeMenuItem* item = PushItem(menu)) item->kind = NativeMenuKindSeparator;
      continue;
    }
    menu->MenuWithDisabled(InputMenuLabel(menu, row.label), row.disabled != 0, i + 1, listener);
  }
  return menu;
}

// --- Choosing ---

void InputContextMenuState::OnSelect(InputContextMenuState* ms, Ctx* ctx, const ClickEvent*, u64 chosen) {
  if (!ms || !ms->state || !ctx || !InputMenuBound(ms->state, ctx->self)) return;
  InputState* state = ms->state;
  i64 value = i64(chosen);
  vorn::NativeMenu model;
  InputDefaultNativeMenu(InputContextMenuCapabilities::Of(state), &model);
  if (value < 1 || value > model.items.len) return;
  const vorn::NativeMenuItem& row = model.items[int(value - 1)];
  // The row must still stand for what the menu showed under this number: capabilities that
  // changed in between move the rows, and another row's action must not run in its place.
  bool same = value <= ms->shownCount && ms->shown[value - 1].kind == row.kind &&
              ms->shown[value - 1].action == row.action && ms->shown[value - 1].isDefinition == row.isDefinition;
  if (same) InputPerformNativeMenuItem(state, ctx->app, ctx->window, row);
  NotifyEntity(ctx->app, ctx->self, ctx->window);
}

}  // namespace vorn::component
