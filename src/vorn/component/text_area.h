#pragma once
// The themed multi-line text field: a frame of fixed or row-derived height around the kit's
// multi-line editor over a caller-owned InputState. It scrolls vertically (and horizontally with
// soft wrap off), keeps the caret in view when its height changes, and carries the same paste,
// inline-token and accessibility hooks as the single-line field. Unlike that field, a disabled
// area keeps its fill and full opacity and still shows and selects its text.
//
//   Textarea::New ── setters ── IntoEl ── ThemeNow ── editor style ── state: paste handler,
//       tokens, soft wrap, rows ── height ── caret kept in view ── accessibility ── frame (bound
//       when enabled) ── kit text area ── look ── touch layer, context menu ── press ── hook

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/component/input.h"
#include "vorn/component/input_context_menu.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

struct Textarea {
  // Direct fields: no setter; the caller writes them on the record before IntoEl.
  InputPasteHandler pasteHandler;
  InputContextMenuBuilder menuBuilder = nullptr;
  void* menuBuilderData = nullptr;
  InputTokenHooks tokens;
  // Chained fields.
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  InputState* state = nullptr;
  int rows = 0;  // 0: the state's own row count
  UiSize size;
  f32 height = 0;  // above 0: fixed; -2: fill; else from the rows
  bool softWrap = true;
  AccessibilityRole role = RoleMultilineTextInput;
  base::Str ariaLabel{};
  base::Str accessibilityId{};
  bool appearance = true;
  bool bordered = true;
  bool disabled = false;
  bool readOnly = false;  // withholds the paste handler only; typing follows the state's own flag
  bool focusRing = true;
  Listener onFocus;
  InputPostBuildFn postBuild = nullptr;
  void* postBuildData = nullptr;

  static Textarea* New(Ctx* ctx, base::Str id, InputState* state);

  Textarea* Rows(int n);
  Textarea* WithSize(UiSize s);
  Textarea* H(f32 h);
  Textarea* SoftWrap(bool b);
  Textarea* Disabled(bool b);
  Textarea* Readonly(bool b);
  Textarea* Appearance(bool b);
  Textarea* Bordered(bool b);
  Textarea* FocusRing(bool b);
  Textarea* Role(AccessibilityRole r);
  Textarea* AriaLabel(base::Str text);
  Textarea* AccessibilityId(base::Str text);
  Textarea* OnFocus(Listener l);

  El* IntoEl();
};

// The height of an area of `rows` text rows with a vertical padding: the rows' text block
// rounded up to whole device pixels of the building window, both paddings and the 2-point border.
f32 TextareaHeightForRows(const Ctx* ctx, int rows, f32 padY);

}  // namespace vorn::component
