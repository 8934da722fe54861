/*
 * Defines what a theme holds and how its parts are reached by name, by index or by key. One macro
 * table declares the colour fields of Theme and also feeds the lookup table in theme.cpp, so a
 * colour's index means the same in every accessor. Fills are stored apart from the colours, in an
 * order of their own, and the token index in the macro row joins the two. A key therefore leads to
 * a colour index, and from there to a field or a fill. A new Theme is only a blank: base colours,
 * derived colours and fills must be put in, in that order.
 */
#pragma once
// The theme record: every resolved token of one theme of one mode (colours, background fills,
// radii, fonts, switches, component defaults, motion and caret blink), the two built-in themes
// and the small token records beside it. Derivation and reconciliation of colours and fills are
// in theme_derive.cpp; colour texts in theme_color.h.
//
//   ThemeDefaultLight / ThemeDefaultDark ── Theme::Theme, base colours, ThemeFillDerived,
//                                           ThemeTokensReset

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/theme/runtime_services.h"

namespace vorn {

// The 142 colours of a theme in record order: field, theme-set key (the field name with "."
// for "_"), index of the colour's background token in Theme::tokens (-1: none). The one colour
// without a key is the background of text input fields.
#define VORN_THEME_COLORS(X)                                                      \
  X(background, "background", 0)                                                  \
  X(foreground, "foreground", -1)                                                 \
  X(border, "border", -1)                                                         \
  X(muted_foreground, "muted.foreground", -1)                                     \
  X(input_border, "input.border", -1)                                             \
  X(input_background, nullptr, -1)                                                \
  X(ring, "ring", -1)                                                             \
  X(caret, "caret", -1)                                                           \
  X(selection_background, "selection.background", 18)                             \
  X(drag_border, "drag.border", -1)                                               \
  X(title_bar_background, "title_bar.background", 1)                              \
  X(title_bar_border, "title_bar.border", -1)                                     \
  X(status_bar_background, "status_bar.background", 2)                            \
  X(status_bar_border, "status_bar.border", -1)                                   \
  X(tab_bar_background, "tab_bar.background", 3)                                  \
  X(tab_active_background, "tab.active.background", 4)                            \
  X(tab_active_foreground, "tab.active.foreground", -1)                           \
  X(tab_foreground, "tab.foreground", -1)                                         \
  X(table_background, "table.background", 20)                                     \
  X(table_head_background, "table.head.background", 23)                           \
  X(table_head_foreground, "table.head.foreground", -1)                           \
  X(table_foot_background, "table.foot.background", 24)                           \
  X(table_foot_foreground, "table.foot.foreground", -1)                           \
  X(table_row_border, "table.row.border", -1)                                     \
  X(table_even_background, "table.even.background", 22)                           \
  X(list_active_background, "list.active.background", 19)                         \
  X(list_active_border, "list.active.border", -1)                                 \
  X(table_active_background, "table.active.background", 21)                       \
  X(table_active_border, "table.active.border", -1)                               \
  X(progress_bar_background, "progress.bar.background", 14)                       \
  X(base_red, "base.red", -1)                                                     \
  X(base_green, "base.green", -1)                                                 \
  X(base_blue, "base.blue", -1)                                                   \
  X(base_yellow, "base.yellow", -1)                                               \
  X(base_cyan, "base.cyan", -1)                                                   \
  X(base_magenta, "base.magenta", -1)                                             \
  X(base_red_light, "base.red.light", -1)                                         \
  X(base_green_light, "base.green.light", -1)                                     \
  X(base_blue_light, "base.blue.light", -1)                                       \
  X(base_yellow_light, "base.yellow.light", -1)                                   \
  X(base_cyan_light, "base.cyan.light", -1)                                       \
  X(base_magenta_light, "base.magenta.light", -1)                                 \
  X(chart_1, "chart.1", -1)                                                       \
  X(chart_2, "chart.2", -1)                                                       \
  X(chart_3, "chart.3", -1)                                                       \
  X(chart_4, "chart.4", -1)                                                       \
  X(chart_5, "chart.5", -1)                                                       \
  X(chart_bullish, "chart.bullish", -1)                                           \
  X(chart_bearish, "chart.bearish", -1)                                           \
  X(chart_grid, "chart.grid", -1)                                                 \
  X(danger_background, "danger.background", 10)                                   \
  X(danger_foreground, "danger.foreground", -1)                                   \
  X(popover_background, "popover.background", 9)                                  \
  X(popover_foreground, "popover.foreground", -1)                                 \
  X(secondary_hover_background, "secondary.hover.background", 38)                 \
  X(secondary_active_background, "secondary.active.background", 39)               \
  X(secondary_foreground, "secondary.foreground", -1)                             \
  X(secondary_background, "secondary.background", 6)                              \
  X(muted_background, "muted.background", 8)                                      \
  X(accent_background, "accent.background", 7)                                    \
  X(accent_foreground, "accent.foreground", -1)                                   \
  X(primary_background, "primary.background", 5)                                  \
  X(primary_foreground, "primary.foreground", -1)                                 \
  X(primary_hover_background, "primary.hover.background", 33)                     \
  X(primary_active_background, "primary.active.background", 34)                   \
  X(sidebar_background, "sidebar.background", 76)                                 \
  X(sidebar_foreground, "sidebar.foreground", -1)                                 \
  X(sidebar_primary_background, "sidebar.primary.background", 26)                 \
  X(sidebar_primary_foreground, "sidebar.primary.foreground", -1)                 \
  X(sidebar_accent_background, "sidebar.accent.background", 25)                   \
  X(sidebar_accent_foreground, "sidebar.accent.foreground", -1)                   \
  X(sidebar_border, "sidebar.border", -1)                                         \
  X(scrollbar_thumb_background, "scrollbar.thumb.background", 15)                 \
  X(scrollbar_thumb_hover_background, "scrollbar.thumb.hover.background", 16)     \
  X(scrollbar_background, "scrollbar.background", 75)                             \
  X(info_background, "info.background", 11)                                       \
  X(info_foreground, "info.foreground", -1)                                       \
  X(success_background, "success.background", 12)                                 \
  X(success_foreground, "success.foreground", -1)                                 \
  X(warning_background, "warning.background", 13)                                 \
  X(warning_foreground, "warning.foreground", -1)                                 \
  X(skeleton_background, "skeleton.background", 17)                               \
  X(switch_thumb_background, "switch.thumb.background", 28)                       \
  X(slider_thumb_background, "slider.thumb.background", 29)                       \
  X(overlay, "overlay", 27)                                                       \
  X(group_box_background, "group_box.background", 77)                             \
  X(group_box_foreground, "group_box.foreground", -1)                             \
  X(description_list_label_background, "description_list.label.background", 78)   \
  X(description_list_label_foreground, "description_list.label.foreground", -1)   \
  X(button_background, "button.background", 30)                                   \
  X(button_foreground, "button.foreground", -1)                                   \
  X(button_hover_background, "button.hover.background", 31)                       \
  X(button_active_background, "button.active.background", 32)                     \
  X(button_primary_background, "button.primary.background", 35)                   \
  X(button_primary_foreground, "button.primary.foreground", -1)                   \
  X(button_primary_hover_background, "button.primary.hover.background", 36)       \
  X(button_primary_active_background, "button.primary.active.background", 37)     \
  X(button_secondary_background, "button.secondary.background", 40)               \
  X(button_secondary_foreground, "button.secondary.foreground", -1)               \
  X(button_secondary_hover_background, "button.secondary.hover.background", 41)   \
  X(button_secondary_active_background, "button.secondary.active.background", 42) \
  X(button_danger_background, "button.danger.background", 60)                     \
  X(button_danger_foreground, "button.danger.foreground", -1)                     \
  X(button_danger_hover_background, "button.danger.hover.background", 61)         \
  X(button_danger_active_background, "button.danger.active.background", 62)       \
  X(button_success_background, "button.success.background", 45)                   \
  X(button_success_foreground, "button.success.foreground", -1)                   \
  X(button_success_hover_background, "button.success.hover.background", 46)       \
  X(button_success_active_background, "button.success.active.background", 47)     \
  X(button_info_background, "button.info.background", 50)                         \
  X(button_info_foreground, "button.info.foreground", -1)                         \
  X(button_info_hover_background, "button.info.hover.background", 51)             \
  X(button_info_active_background, "button.info.active.background", 52)           \
  X(button_warning_background, "button.warning.background", 55)                   \
  X(button_warning_foreground, "button.warning.foreground", -1)                   \
  X(button_warning_hover_background, "button.warning.hover.background", 56)       \
  X(button_warning_active_background, "button.warning.active.background", 57)     \
  X(danger_hover_background, "danger.hover.background", 58)                       \
  X(danger_active_background, "danger.active.background", 59)                     \
  X(success_hover_background, "success.hover.background", 43)                     \
  X(success_active_background, "success.active.background", 44)                   \
  X(info_hover_background, "info.hover.background", 48)                           \
  X(info_active_background, "info.active.background", 49)                         \
  X(warning_hover_background, "warning.hover.background", 53)                     \
  X(warning_active_background, "warning.active.background", 54)                   \
  X(accordion_background, "accordion.background", 63)                             \
  X(drop_target_background, "drop_target.background", 64)                         \
  X(link, "link", -1)                                                             \
  X(link_active, "link.active", -1)                                               \
  X(link_hover, "link.hover", -1)                                                 \
  X(list_background, "list.background", 65)                                       \
  X(list_even_background, "list.even.background", 66)                             \
  X(list_head_background, "list.head.background", 67)                             \
  X(list_hover_background, "list.hover.background", 68)                           \
  X(list_highlight_foreground, "list.highlight.foreground", -1)                   \
  X(table_hover_background, "table.hover.background", 73)                         \
  X(slider_background, "slider.background", 69)                                   \
  X(switch_background, "switch.background", 70)                                   \
  X(tab_background, "tab.background", 71)                                         \
  X(tab_bar_segmented_background, "tab_bar.segmented.background", 72)             \
  X(tiles_background, "tiles.background", 74)                                     \
  X(window_border, "window.border", -1)

// Must equal the number of rows in VORN_THEME_COLORS. With more rows than this the table in
// theme.cpp does not compile; with fewer, its last entries are zeroed and claim token 0 with a
// null key. Valid indices run from 0 (background) to 141 (window_border), and a row inserted in
// the middle moves the index of every later colour.
constexpr int kThemeColorCount = 142;
// Token indices run from 0 to 78 without gaps, which a static assertion in theme.cpp checks. The
// other 63 of the 142 colours have -1 and exist only as plain colours. A new fill needs the next
// free index in its row and this count raised by one.
constexpr int kThemeTokenCount = 79;

// Light is zero and is also the initial mode of a Theme. The text-view code tests only for
// ThemeModeDark, so there a value other than dark counts as light.
enum ThemeMode : u8 { ThemeModeLight = 0, ThemeModeDark = 1 };

// The background fills of a theme in token order (not the record order of their colours).
struct ThemeTokens {
  // Indexed by token, never by colour index: table.head.background is colour 19, but its fill is
  // items[23]. ThemeColorToken converts between the two, and ThemeTokenByKey does the whole
  // lookup.
  Background items[kThemeTokenCount];
};

// A colour with its fill.
struct ThemeToken {
  // Nothing ties the two members together after construction, so code that changes the colour must
  // also replace the fill if they are meant to agree.
  Rgba color;
  Background background;

  // Stores both arguments as given. The fill may differ from the colour, for example when it is a
  // gradient.
  static ThemeToken New(Rgba color, Background fill);
  // Makes the fill from the colour itself, so both show the same value.
  static ThemeToken Solid(Rgba color);
};

// A plainly constructed record has zero durations and distances. Default() supplies usable values,
// and Theme initialises its motion member with it.
struct MotionTokens {
  f32 duration_instant = 0;  // milliseconds
  // Default() sets the three steps from here to 120, 180 and 280, in rising order.
  f32 duration_fast = 0;
  f32 duration_normal = 0;
  f32 duration_slow = 0;
  // The three curves are separate so that something appearing, something leaving and a change in
  // place can each move differently. Default() assigns each of them.
  Easing ease_enter;
  Easing ease_exit;
  Easing ease_standard;
  // Default() gives the two springs different parameters; neither is computed from the other, so a
  // change to one does not carry over.
  Spring spring;
  Spring spring_soft;
  // The value is relative to that base size: the default 4 is a quarter of it, and the 8 of
  // slide_distance_lg is half.
  f32 slide_distance = 0;  // points at a 16-point base size
  f32 slide_distance_lg = 0;

  // Returns a fresh record by value, so a caller can alter its copy without touching any theme.
  static MotionTokens Default();
};

// The base kit's 18 semantic colours; the constructor gives the light set.
struct ColorTokens {
  // The members must stay contiguous and all of type Rgba, because operator== walks them as an
  // array that starts at background. A new colour needs a value in the constructor and in Dark(),
  // and the count of 18 in the comparison raised.
  Rgba background, foreground, surface, surface_foreground, primary, primary_foreground, secondary,
      secondary_foreground, muted, muted_foreground, accent, accent_foreground, destructive, destructive_foreground,
      border, input, ring, selection;

  // Gives every member a value, so a ColorTokens is never partly set and can be overridden colour
  // by colour.
  ColorTokens();
  // Returns a default-constructed set; the name only makes the choice of mode visible at the call.
  static ColorTokens Light();
  static ColorTokens Dark();
  // Compares member by member and stops at the first difference, so a change in a single colour
  // makes two sets unequal.
  friend bool operator==(const ColorTokens& a, const ColorTokens& b);
};

// Three shadow levels, level 1 first; the lists own their shadows.
struct ShadowTokens {
  // The index is one less than the level: levels[0] is level 1, the sm shadow of the semantic
  // tokens, and levels[2] is lg. A list may be empty, so read its first shadow through ShadowFirst
  // and check for null.
  base::Vec<BoxShadow> levels[3];

  // Puts one shadow of the given colour into each list. The offset grows from 1 to 4 to 12 and the
  // blur from 2 to 8 to 24, while the spread goes from 0 to -2 to -4.
  static ShadowTokens Elevations(Rgba color);
};

// A default-constructed theme has black colours, zero radii and light mode, so it is not ready for
// display. BuildDefault in theme.cpp shows the steps that complete it. The built-in themes are
// handed out as const; take a copy to change one.
struct Theme {
// Turns each macro row into one Rgba field and ignores the key and token columns. The fields are
// therefore declared in record order, and each starts black until a value is stored.
#define VORN_THEME_COLOR_FIELD(field, key, token) Rgba field = RgbaBlack();
  VORN_THEME_COLORS(VORN_THEME_COLOR_FIELD)
#undef VORN_THEME_COLOR_FIELD
  f32 radius = 0;
  // Set on its own and not computed from radius: the built-in themes use 6 for radius and 8 here.
  f32 radius_lg = 0;
  f32 window_radius = 0;
  // Nothing in the record enforces this link, so code that sets radius to 0 must clear this field
  // as well, and code that raises radius from 0 must restore 9999.
  f32 radius_full = 0;  // 9999 while radius is above 0, else 0
  // Has to agree with the slot in which the theme is kept. The text-view code picks the light or
  // dark theme by the mode of the app's state, but then chooses syntax colours by this field.
  ThemeMode mode = ThemeModeLight;
  base::Str font_family;  // static text or text interned by the theme registry
  f32 font_size = 16;
  // The constructor fills it with the platform's monospace font name. As with font_family, the
  // text must outlive every copy of the theme.
  base::Str mono_font_family;
  f32 mono_font_size = 13;
  u8 shadow = 1;
  u8 focus_ring = 1;
  ScrollbarMode scrollbar_mode = ScrollbarAfterScrollOrHover;
  Rgba transparent = RgbaTransparent();
  Anchor notification_placement = AnchorTopRight;
  f32 notification_spacing[4] = {16, 16, 50, 16};
  u32 notification_limit = 10;
  f32 notification_width = 382;
  u8 notification_delivery = 0;  // a component::NotificationDelivery
  f32 sheet_top = 34;
  // Starts with the default motion, not with zeros; BuildDefault does not assign it, so the
  // built-in themes rely on this initialiser.
  MotionTokens motion = MotionTokens::Default();
  CursorBlink caret_blink;
  // Writing a colour field does not change its fill here. After such a write the fill has to be
  // updated too, or code that reads fills and code that reads colours will show different values.
  // UiTextViewStyle reads both kinds: the table head's background from here and its foreground
  // from the field.
  ThemeTokens tokens;

  // Assigns only the two font families; every other member takes its value from the initialisers
  // above.
  Theme();
};

// --- Colour tables ---
// The theme-set key of colour i in record order (null for the input background).
const char* ThemeColorKey(int i);
// Colour i of the record order; null outside 0..kThemeColorCount-1.
Rgba* ThemeColorAt(Theme* t, int i);
// Uses the same bounds check and offset as the overload above, and likewise returns null for a
// null theme.
const Rgba* ThemeColorAt(const Theme* t, int i);
// The record index of the colour whose key is `key` (exact), else -1.
int ThemeColorIndex(base::Str key);
// The token index of colour i, else -1; and the colour index of token i, else -1.
int ThemeColorToken(int i);
// The inverse of ThemeColorToken for colours with a fill: token 23 gives colour 19, and colour 19
// gives token 23. The two index ranges overlap, so a mixed-up index can still return a plausible
// but wrong colour.
int ThemeTokenColor(int token);
// The fill of a colour key that has one (the key must name a fill colour).
Background& ThemeTokenByKey(Theme& t, const char* key);
// Returns a reference into the theme, not a copy, and has the same precondition on the key as the
// overload above.
const Background& ThemeTokenByKey(const Theme& t, const char* key);

// --- Built-in themes: built on the first call, never written afterwards ---
const Theme* ThemeDefaultLight();
// The dark theme is built separately from the light one, so asking for one does not build the
// other.
const Theme* ThemeDefaultDark();
// Returns the same pointer as ThemeDefaultLight, not a second record, and ThemeDark does the same
// for the dark theme.
const Theme* ThemeLight();
const Theme* ThemeDark();

// The first shadow of a list, null when it is empty.
const BoxShadow* ShadowFirst(const base::Vec<BoxShadow>& list);
// Allows the first shadow to be edited in place. The pointer refers to the list's own storage, so
// do not keep it across a change in the list's length.
BoxShadow* ShadowFirst(base::Vec<BoxShadow>& list);
// Forwards to ShadowTokens::Elevations and gives the same three levels.
ShadowTokens SemanticShadowElevations(Rgba color);

// --- Derivation and reconciliation (theme_derive.cpp) ---
void ThemeFillDerived(Theme* t, bool dark);
// In the building of a default theme this runs after ThemeFillDerived, once the colours have their
// final values.
void ThemeTokensReset(Theme* t);
void ThemeTokensReconcile(Theme* live, const Theme* before, const ThemeTokens* tokensBefore);
bool ThemeTokensEq(const ThemeTokens& a, const ThemeTokens& b);
void ThemeSetColors(Theme* dst, const Theme& src);

// The colour operations of derivation, shared with theme-set resolution. Over composites c,
// its alpha scaled by k, over the background b; Fade keeps c's colour at alpha times t (the
// Oklab mix with transparent); ScaleAlpha multiplies the alpha; Shade scales HSL lightness.
Rgba ThemeOver(Rgba c, float k, Rgba b);
Rgba ThemeFade(Rgba c, float t);
// With k at 0.5 an alpha of 200 becomes 100, and the colour channels stay as they are.
Rgba ThemeScaleAlpha(Rgba c, float k);
// A factor of 1 keeps the lightness, a smaller one darkens and a larger one lightens: lightness
// 0.5 with factor 0.8 becomes 0.4.
Rgba ThemeShade(Rgba c, float factor);

}  // namespace vorn
