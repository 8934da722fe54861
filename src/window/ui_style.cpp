// The window's text and style: the UI font size and row height kept in the settings, text
// measured in the UI font, the input style, the scaffolding of every in-window modal, and joined
// lines on the window's clipboard.
#include "window/ui_style.h"

#include <string.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

// The shadow pair of a modal panel: a soft drop and a tight contact line, black at about a tenth.
constexpr u8 kModalShadowAlpha = 0x1a;

bool UiStyleIsEmpty(base::Str s) { return !s.s || s.len <= 0; }

}  // namespace

int UiFont() {
  int size = SettingsUiFontSize();
  if (size <= 0) return kUiFontDefault;
  return size < kUiFontMin ? kUiFontMin : size > kUiFontMax ? kUiFontMax : size;
}

int UiRowH() {
  // Nine points of the row are its padding: 13-point text in a 22-point row.
  constexpr int kRowPadding = 9;
  return UiFont() + kRowPadding;
}

void AppChangeUiFont(vorn::App* app, int delta) {
  (void)app;  // the size is one setting for every window of the process
  int size = UiFont() + delta;
  if (size < kUiFontMin || size > kUiFontMax) return;
  SettingsSetUiFontSize(size);
  AppInvalidateFmWindows();
}

void AppResetUiFont(vorn::App* app) {
  (void)app;
  SettingsSetUiFontSize(kUiFontDefault);
  AppInvalidateFmWindows();
}

u8 UiFontFamily() {
  base::Str name = SettingsUiFontName();
  if (UiStyleIsEmpty(name) || str::EqI(name, "default")) return 0;
  return vorn::FontFamilyIntern(name);
}

base::SizeF UiMeasureText(vorn::PaintCtx* pc, base::Str text, float size, bool bold) {
  constexpr int kBoldWeightClass = 7;  // 700
  int style = (bold ? kBoldWeightClass : 0) | (int(UiFontFamily()) << vorn::kTextFamilyShift);
  return vorn::MeasureText(pc, text, size, 0, false, style, 0);
}

vorn::InputEditorStyle AppInputStyle(const vorn::Theme& theme, float fontSize) {
  constexpr float kSelectionOpacity = 0.4f;
  vorn::InputEditorStyle style;
  style.text_color = theme.foreground;
  style.placeholder_color = theme.muted_foreground;
  style.caret_color = theme.caret;
  style.selection_color = vorn::ThemeScaleAlpha(theme.selection_background, kSelectionOpacity);
  style.font_size = fontSize;
  return style;
}

vorn::El* AppModalPanel(vorn::Ctx* ctx, float width, float maxHeight) {
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  return vorn::Div(vorn::CtxArena(ctx))
      ->FlexCol()
      ->W(width)
      ->MaxH(maxHeight)
      ->Bg(vorn::ThemeTokenByKey(t, "popover.background"))
      ->Border(1, t.border)
      ->Radius(t.radius_lg)
      ->StopMouseDown();
}

vorn::El* AppModalScrim(vorn::Ctx* ctx, vorn::El* panel, vorn::Listener onPress) {
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  if (panel) {
    vorn::Rgba shade{0, 0, 0, kModalShadowAlpha};
    const vorn::BoxShadow shadows[2] = {{0, 1, 1.5f, 0, shade, 0}, {0, 1, 1, -1, shade, 0}};
    panel->Shadows(shadows, 2);
  }
  vorn::El* scrim = vorn::Div(arena)
                        ->Absolute()
                        ->Top(0)
                        ->Right(0)
                        ->Bottom(0)
                        ->Left(0)
                        ->Bg(vorn::ThemeTokenByKey(t, "overlay"))
                        ->Flex()
                        ->ItemsCenter()
                        ->JustifyCenter()
                        ->OnMouseDown(onPress);
  if (panel) scrim->Child(panel);
  return scrim;
}

// --- Clipboard ---

bool ClipboardSetJoinedLines(vorn::Window* window, const base::Str* items, int count, bool quote) {
  if (!window || !items || count <= 0) return false;
  TempArenaScope scope;  // the joined text goes to the clipboard, not to the caller
  int quotes = quote ? 2 : 0, total = 0;
  for (int i = 0; i < count; i++) total += (items[i].len > 0 ? items[i].len : 0) + quotes + (i > 0 ? 2 : 0);
  base::Str text = base::AllocStrTemp(total);
  if (!text.s) return false;
  char* at = text.s;
  for (int i = 0; i < count; i++) {
    if (i > 0) *at++ = '\r', *at++ = '\n';
    if (quote) *at++ = '"';
    if (items[i].s && items[i].len > 0) memcpy(at, items[i].s, size_t(items[i].len)), at += items[i].len;
    if (quote) *at++ = '"';
  }
  *at = 0;
  vorn::ClipboardSetText(window, base::Str(text.s, total));
  return true;
}

vorn::El* AppKeyboardStop(vorn::El* el, int clickId) {
  if (!el || clickId <= 0) return el;
  return el->FocusId(clickId)->FocusOnPress(false)->FocusRing(true);
}
