#pragma once
// Text-view defaults from the theme: the themed text-view style, the heading-size hook, the
// code-block highlighter (the syntax lexer's tokens in the active mode's token colours) and the
// install step that the theme propagation runs on every theme change.
//
//   ThemeSyncBase ── TextViewInstallDefaults ── UiTextViewStyle(active theme)
//       ── UiCodeBlockHighlighter hook ── TextViewDefaults::Install

#include "vorn/rich_text/text_view_style.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme.h"

namespace vorn::component {

// How TextViewHeadingCompatRefine sizes headings: a base size and an optional scale function
// (level, its context, base size, 14) giving the size.
struct TextViewHeadingScale {
  f32 base = 14;
  f32 (*scale)(unsigned char level, void* ctx, f32 base, f32 reference) = nullptr;
  void* ctx = nullptr;
};

const TextViewDefaults* TextViewInstallDefaults(App* app);
TextViewStyle UiTextViewStyle(const Theme& theme);
u32 TextViewHeadingCompatRefine(unsigned char level, Style* style, void* ctx);
void UiCodeBlockHighlighter(void* app, const CodeBlock* block, base::Arena* arena, base::ArenaVec<CodeHighlight>* out);

}  // namespace vorn::component
