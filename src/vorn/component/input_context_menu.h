#pragma once
// The right-click menu of the styled text controls: the provider the kit's editing model asks
// for a menu after a right click. It turns the kit's default menu model into a translated native
// menu (or asks the control's own builder), shows it at the click point and performs the chosen
// editing action on the text.
//
//   Input / Textarea IntoEl ── BindInputContextMenu (provider slot of the InputState)
//   right click ── kit job ── InputContextMenu::Show ── DefaultContextMenu | builder ── NativeMenu::Show
//       ── InputContextMenuState::OnSelect ── the row's action, when the row still carries it
//
// A chosen value is a row number of the kit model; the menu state remembers which action each
// row had when the menu was built, and a row whose action changed since (the text became
// read-only, a code editor lost its provider) does nothing.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/text/native_menu.h"

namespace vorn {
struct El;
struct InputState;
struct ClickEvent;
}  // namespace vorn

namespace vorn::component {

struct NativeMenu;

// A control's own menu builder: the empty menu in, the menu to show out (null shows nothing).
using InputContextMenuBuilder = NativeMenu* (*)(Ctx* ctx, NativeMenu* menu, void* data);

// What one row of the kit model stood for when a menu was built.
struct InputContextMenuRow {
  u8 kind = 0;  // the kit model's: 1 item, 0 separator
  InputAction action = InputAction::None;
  u8 isDefinition = 0;
};

// The keyed state (per element id and window) that the default rows' listener acts on.
struct InputContextMenuState {
  InputState* state = nullptr;  // rewritten every frame; acted on only while its provider is bound
  // The rows of the last default menu as built, by row number from 1.
  static constexpr int kRowsMax = 16;
  InputContextMenuRow shown[kRowsMax];
  int shownCount = 0;

  static void OnSelect(InputContextMenuState* menuState, Ctx* ctx, const ClickEvent* click, u64 value);
};

// The provider record in the InputState's provider slot.
struct InputContextMenuBinding {
  InputState* state = nullptr;
  bool disabled = false;
  InputContextMenuBuilder builder = nullptr;
  void* builderData = nullptr;
  EntityId menuState = kNoEntity;
};

struct InputContextMenu {
  static void Show(void* binding, vorn::NativeMenu* kitMenu, InputContextMenuCapabilities caps, base::PointF point,
                   App* app, Window* window);
  static void Drop(void* binding);
};

// Installs or refreshes the provider of the state; the element is not used.
void BindInputContextMenu(Ctx* ctx, El* element, base::Str id, InputState* state, bool disabled,
                          InputContextMenuBuilder builder, void* builderData);

// The menu with the default rows added (labels translated, values the kit model's row numbers).
NativeMenu* DefaultContextMenu(NativeMenu* menu, InputContextMenuCapabilities caps);

}  // namespace vorn::component
