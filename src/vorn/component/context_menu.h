#pragma once
// A popup menu attached to an element: a right press or a long press on the element opens the
// menu at the pointer. The menu's own state stays its PopupMenuState; the context menu keeps a
// small element-keyed record of where it opened, whether it may open and the focus handle of
// its target.
//
//   ContextMenu::New ── Child ── Menu ── IntoEl ── target (listeners) ── open: menu at the press
//   right press / long press ── ContextMenuOpenAt ── veto ── PopupMenuOpen ── focus into the menu

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn::component {

struct PopupMenu;

using ContextMenuCanOpenFn = bool (*)(Ctx* ctx, void* user, EntityId menu, float x, float y, Bounds target);

struct ContextMenuState {
  EntityId menu;                           // the popup menu's PopupMenuState
  u8 disabled = 0;                         // the menu has no items (set every frame)
  ContextMenuCanOpenFn canOpen = nullptr;  // null: `disabled` decides
  void* userData = nullptr;
  u8 open = 0;              // this context menu opened the menu (mirrors its open flag every frame)
  base::PointF localPoint;  // the press, relative to the target's top-left corner
  base::PointF pressPoint;  // the press in window coordinates
  u32 focusHandle = 0;      // the target's focus handle, 0 until allocated

  static void OnMouseDown(ContextMenuState* state, Ctx* ctx, const MouseDownEvent* event);
  static void OnLongPress(ContextMenuState* state, Ctx* ctx, const LongPressEvent* event);
  static void OnMouseUpOut(ContextMenuState* state, Ctx* ctx, const MouseUpEvent* event);
};

struct ContextMenu {
  base::Arena* arena = nullptr;  // null: a heap builder
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<ContextMenuState> state{kNoEntity};
  El* child = nullptr;
  PopupMenu* menu = nullptr;

  // The builder over the element-keyed state of `id`.
  static ContextMenu* New(Ctx* ctx, base::Str id);
  ContextMenu* Child(El* el);
  ContextMenu* Menu(PopupMenu* menu);
  // The target with its listeners and, while open, the menu.
  El* IntoEl();
};

struct ContextMenuExt {
  static ContextMenu* Wrap(Ctx* ctx, base::Str id, El* el, PopupMenu* menu);
};

// Opens the menu at a window point over the target's bounds; false when the menu state is gone
// or the veto (or an empty menu) refuses.
bool ContextMenuOpenAt(ContextMenuState* state, Ctx* ctx, float x, float y, Bounds target);

}  // namespace vorn::component
