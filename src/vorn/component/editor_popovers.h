#pragma once
// The code editor's diagnostic and hover popovers: a small scrollable panel with a diagnostic's
// message or the hover text as markdown, placed beside the hovered range and kept inside the
// window. The editing model decides what is hovered (the hovered diagnostic, the hover text and
// range, the points where the pointer rested and the bounds of the hovered range); these builders
// turn it into a themed, positioned popover and end the hover on a press outside it.
//
//   DiagnosticPopover::IntoEl ── severity colour ── mixed fill, border ─┐
//   HoverPopover::IntoEl ── PopoverSurface ─────────────────────────────┴─ PlaceEditorPopover
//       ── InputMenuView (range remembered: a new one scrolls back to the top) ── anchor ── limits
//       ── TextView (markdown, web links only) ── body ── Scrollbar::Apply ── surface ── Positioner
//
// The per-input view state (InputMenuViewState) is shared with the caret menus: one entity per
// window, input and name.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/text/input_state.h"

namespace vorn {
struct El;
struct Theme;
}  // namespace vorn

namespace vorn::component {

struct InputMenuViewState {
  InputState* input = nullptr;  // refreshed on every lookup
  Selection range{-1, -1};      // of the popover last shown
  f32 scrollOffset = 0;
  El* scrollElement = nullptr;  // the popover's scroll area in the last frame built

  static void PopoverScroll(InputMenuViewState* s, Ctx* ctx, const ScrollEvent* e);
  // Consumes the wheel: the popover scrolls, the editor under it does not.
  static void PopoverWheel(InputMenuViewState* s, Ctx* ctx, const ScrollWheelEvent* e);
  static void PopoverOutside(InputMenuViewState* s, Ctx* ctx, const MouseDownEvent* e);
};

// The window-keyed view state of an input for one name ("%s-%p" of name and input address); its
// input pointer set. kNoEntity without a window.
EntityId InputMenuView(Ctx* ctx, InputState* input, const char* name);

// The severity colour of a diagnostic: 1 base.red, 2 base.yellow, 0 base.cyan, others base.blue.
Rgba DiagnosticSeverityColor(const Theme& theme, u8 severity);
// Per channel (alpha too): round(0.8 x background + 0.2 x colour).
Rgba DiagnosticFill(Rgba background, Rgba color);
// Whether a link in popover markdown may be opened: its target starts with "https://" or
// "http://" (any other scheme, a file path among them, could start a program).
bool EditorPopoverLinkAllowed(base::Str target);

// The markdown of a popover or documentation panel at a font size and block gap: selectable, no
// images, web links only, the documentation colours with the text in the surrounding colour.
El* EditorMarkdownText(Ctx* ctx, base::Str text, f32 fontSize, f32 blockGap);

// Wraps a prepared surface into the positioned popover; null when the view state cannot be had.
El* PlaceEditorPopover(Ctx* ctx, InputState* input, El* surface, const char* name, Selection range, base::Str text,
                       f32 x, f32 y);

struct DiagnosticPopover {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  InputState* input = nullptr;
  int index = -1;

  static DiagnosticPopover* New(Ctx* ctx, InputState* input, int index);
  // Null unless the input exists and 0 <= index < its diagnostic count.
  El* IntoEl();
};

struct HoverPopover {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  InputState* input = nullptr;
  Selection range;
  base::Str text{};

  static HoverPopover* New(Ctx* ctx, InputState* input, Selection range, base::Str text);
  // Null unless the input exists and the text is not empty.
  El* IntoEl();
};

}  // namespace vorn::component
