#pragma once
// The styled code editor applications place in a view: a syntax-highlighted editor over an
// InputState with line numbers, folding, the find panel, completion and diagnostics, framed and
// bordered in the theme's input look, with paddings from its component size. Every render
// configures the input for code-editor mode again, so toggling Disabled or Readonly takes effect
// on the next frame (and withholds the paste handler while set).
//
//   Editor::New ── setters ── IntoEl ── input: mode, disabled, read-only, paste handler
//       ── Highlighter (language, decorations, flags, diagnostics, height, font, gutter style)
//       ── paddings (the input's own, else from the size, capped at 6 on the gutter's side)
//       ── accessibility ── body ── look (fill, border, radius, fade, refinement)
//       ── touch selection layer ── context menu

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/component/highlighter.h"
#include "vorn/component/input_context_menu.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

// The component size's paddings: vertical and horizontal points.
struct EditorPaddings {
  f32 vertical = 8;
  f32 horizontal = 10;
};
EditorPaddings EditorPaddingsFor(UiSize size);

struct Editor {
  // Direct fields: no setter; the caller writes them on the record before IntoEl.
  InputPasteHandler pasteHandler;
  InputContextMenuBuilder menuBuilder = nullptr;
  void* menuBuilderData = nullptr;
  // Chained fields.
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  InputState* input = nullptr;
  f32 height = 0;  // positive px, -2 fill; anything else natural
  f32 fontSize = 0;
  base::Str fontFamily{};
  UiSize size;
  bool appearance = true;
  bool bordered = true;
  bool disabled = false;
  bool readOnly = false;
  int tabIndex = 0;
  AccessibilityRole role = RoleMultilineTextInput;
  base::Str ariaLabel{};
  base::Str language{};
  const TextSpan* decorations = nullptr;
  int decorationCount = 0;
  bool activeLine = true;
  bool indentGuides = true;
  bool searchable = true;
  const Diagnostic* diagnostics = nullptr;
  int diagnosticCount = 0;
  bool folding = true;
  component::GutterStyle gutter;
  Refinement refinement;

  static Editor* New(Ctx* ctx, InputState* input);
  static Editor* New(Ctx* ctx, base::Str id, InputState* input);
  Editor* H(f32 h);
  Editor* Font(f32 size);
  Editor* FontFamily(base::Str family);
  Editor* WithSize(UiSize s);
  Editor* Appearance(bool on);
  Editor* Bordered(bool on);
  Editor* Disabled(bool on);
  Editor* Readonly(bool on);
  Editor* TabIndex(int n);
  Editor* Role(AccessibilityRole r);
  Editor* AriaLabel(base::Str text);
  Editor* Language(base::Str name);
  Editor* Decorations(const TextSpan* spans, int count);
  Editor* ActiveLine(bool on);
  Editor* IndentGuides(bool on);
  Editor* Searchable(bool on);
  Editor* Diagnostics(const Diagnostic* list, int count);
  Editor* Folding(bool on);
  Editor* GutterStyle(const component::GutterStyle& style);
  Editor* Refine(const Style& style, u32 mask);

  // The editor element; an empty plain element without an input.
  El* IntoEl();
};

}  // namespace vorn::component
