#pragma once
// The code editor's two caret menus over its editing state: the completion list (with the
// selected item's documentation beside it, or under it near the right edge) and the code-action
// list. The editing model owns the sessions (items, selection, query); these builders draw them
// next to the caret inside the window and turn clicks, hovers and outside presses into model
// updates through the per-input view state of editor_popovers.h.
//
//   CompletionMenu::IntoEl ── session active with items? ── CaretMenuAnchor ── width, stacking
//       ── CompletionMenuContent (list rows, documentation panel) ── wrapper (fixed, deferred)
//       ── PlaceCaretMenu (after layout: width check, vertical flip, ShiftMenu)
//   CodeActionMenu::IntoEl ── session active with items? ── CodeActionMenuContent ── the same

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_state.h"
#include "vorn/text/lsp.h"

namespace vorn {
struct El;
struct PaintCtx;
}  // namespace vorn

namespace vorn::component {

// The caret's window point a caret menu hangs from: x = caret x - 4 when the caret x is known,
// else the input's window x; y = the caret's bottom when known, else the input's window y plus
// its line height (20 when unknown).
struct CaretMenuAnchor {
  f32 x = 0, y = 0;
  f32 lineHeight = 20;
};
CaretMenuAnchor CaretMenuAnchorOf(const InputState* input);

// The completion list's width and whether its documentation goes under it, for a window width
// (0 or less: unknown, the list keeps the maximum width beside its documentation).
struct CompletionMenuLayout {
  f32 width = 0;
  bool stacked = false;
};
CompletionMenuLayout CompletionMenuLayoutFor(f32 maxWidth, f32 x, f32 windowWidth);
// The code-action list's width: the room right of x (120 when there is none), within 120..320.
f32 CodeActionMenuWidthFor(f32 x, f32 windowWidth);
// Where a caret menu of the given height goes: below the caret line (y) unless it is taller than
// the room below and the room above is larger; then with its bottom 4 above the caret line's top,
// never above 0. The menu's top.
f32 CaretMenuTop(f32 y, f32 lineHeight, f32 menuHeight, f32 viewportHeight);

// The first line of a text (up to its first line feed).
base::Str FirstLine(base::Str text);

struct CompletionMenu {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  InputState* input = nullptr;
  base::Str query{};

  static CompletionMenu* New(Ctx* ctx, InputState* input);
  CompletionMenu* UpdateQuery(int start, base::Str query);
  void Show(int start, const CompletionItem* items, int count);
  void Hide();
  bool HandleAction(InputAction action);
  // Null unless the session is active and has items.
  El* IntoEl();
};

struct CodeActionMenu {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  InputState* input = nullptr;

  static CodeActionMenu* New(Ctx* ctx, InputState* input);
  void Show(int start, const CodeActionItem* items, int count);
  void Hide();
  bool HandleAction(InputAction action);
  // Null unless the session is active and has items.
  El* IntoEl();
};

// The view-state handlers of the two menus (bound to the input's view state; the row listeners
// carry the row index).
struct CaretMenuHandlers {
  static void CompletionClick(struct InputMenuViewState* s, Ctx* ctx, const ClickEvent* e, u64 row);
  static void CompletionHover(struct InputMenuViewState* s, Ctx* ctx, const HoverEvent* e, u64 row);
  static void CompletionOutside(struct InputMenuViewState* s, Ctx* ctx, const MouseDownEvent* e);
  static void CodeActionClick(struct InputMenuViewState* s, Ctx* ctx, const ClickEvent* e, u64 row);
  static void CodeActionHover(struct InputMenuViewState* s, Ctx* ctx, const HoverEvent* e, u64 row);
  static void CodeActionOutside(struct InputMenuViewState* s, Ctx* ctx, const MouseDownEvent* e);
  // A press on a menu: the window's default (the editor under it taking the press, moving its
  // caret and focus) is skipped.
  static void MenuPress(struct InputMenuViewState* s, Ctx* ctx, const MouseDownEvent* e);
};

}  // namespace vorn::component
