#pragma once
// The window's text and style: the UI font size and row height kept in the settings, text
// measured in the UI font, the input style, the scaffolding of every in-window modal, and joined
// lines on the window's clipboard.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct Ctx;
struct El;
struct PaintCtx;
struct Theme;
struct Window;
}  // namespace vorn

// --- UI metrics and style ---
constexpr int kUiFontDefault = 13;
constexpr int kUiFontMin = 10;
constexpr int kUiFontMax = 16;
int UiFont();  // points
int UiRowH();  // file-list row height in points
// Stores UiFont() + delta when it lies within 10..16 and refreshes every window; else nothing.
void AppChangeUiFont(vorn::App* app, int delta);
void AppResetUiFont(vorn::App* app);  // back to 13 points, every window refreshed
u8 UiFontFamily();                    // 0: the system UI font
base::SizeF UiMeasureText(vorn::PaintCtx* pc, base::Str text, float size, bool bold);
vorn::InputEditorStyle AppInputStyle(const vorn::Theme& theme, float fontSize);
// A column of that width and maximum height in the popover look that keeps presses to itself.
vorn::El* AppModalPanel(vorn::Ctx* ctx, float width, float maxHeight);
// The full-window scrim that centres panel (shadowed when given) and calls onPress when pressed.
vorn::El* AppModalScrim(vorn::Ctx* ctx, vorn::El* panel, vorn::Listener onPress);

// Puts a control that answers a click on the window's Tab path under its click id, so the
// keyboard reaches it in reading order and Enter or Space on it is its click. A press leaves the
// keyboard where it was, as before, and the focus shows as a ring.
vorn::El* AppKeyboardStop(vorn::El* el, int clickId);

// --- Clipboard ---
// Joins the items with CR LF (each in '"' when quote) onto the window's clipboard; false when
// there is no window or nothing to join.
bool ClipboardSetJoinedLines(vorn::Window* window, const base::Str* items, int count, bool quote);
