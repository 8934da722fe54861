#pragma once
// Inline token chips in the library's look: a mention or file reference embedded in the text of
// an input, drawn as a small rounded chip with an optional leading icon. The default renderer is
// what the styled input and text area install when their caller gives none.

#include "vorn/editor_view/token_chips.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// Without a frame arena the builder and its element are on the heap.
struct InputToken {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  InlineTokenContext token;  // a copy; its strings are borrowed for the frame
  IconName icon = IconNone;
  bool iconSet = false;

  // Copies the token context; a null context gives a default one.
  static InputToken* New(Ctx* ctx, const InlineTokenContext* token);
  InputToken* Icon(IconName name);
  // The chip: line height high (1.25 rem without one), at most the available width (the parent's
  // width without one), selection colours when selected, half opacity when disabled.
  El* IntoEl();
};

// The token renderer of the styled inputs; the data word is ignored.
El* DefaultInputTokenRender(Ctx* ctx, const InlineTokenContext* token, void* data);

}  // namespace vorn::component
