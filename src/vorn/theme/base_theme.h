#pragma once
// The base theme: what the headless components, the text view and the plots read of the active
// theme (colours, radii, spacing, typography, shadows, scrollbar look and motion, resize handle
// colours, pointer spring, tooltip and plot transitions, caret blink). One per application (an
// application global); the theme propagation (theme_sync.cpp) rewrites it on every theme change.
//
//   ThemeSyncBase ── BaseThemeSet ── caret blink changed? ── BlinkRetarget

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/theme/runtime_services.h"
#include "vorn/theme/theme.h"

namespace vorn {

struct RadiusTokens {
  f32 none = 0, sm = 3, md = 6, lg = 8, xl = 12, full = 9999;
};

struct SpacingTokens {
  f32 xxs = 2, xs = 4, sm = 8, md = 12, lg = 16, xl = 24, xxl = 32;
};

struct TextStyleToken {
  f32 size = 0;
  f32 line_height = 0;
  u16 weight = 400;
};

struct TypographyTokens {
  base::Str sans = base::Str(".SystemUIFont");
  base::Str mono = base::Str("Menlo");
  TextStyleToken xs{12, 16, 400};
  TextStyleToken sm{14, 20, 400};
  TextStyleToken md{16, 24, 400};
  TextStyleToken lg{18, 28, 400};
  TextStyleToken xl{20, 28, 400};
  TextStyleToken mono_md{13, 20, 400};
};

namespace base_theme {

struct Theme {
  bool is_dark = false;
  ColorTokens colors;
  RadiusTokens radius;
  SpacingTokens spacing;
  TypographyTokens typography;
  ShadowTokens shadows;  // three empty levels by default; copies own their lists
  ScrollbarMode scrollbar_mode = ScrollbarAfterScrollOrHover;
  ScrollbarMotion scrollbar_motion;  // hide delay 2, every duration and entrance 0
  ScrollbarStyles scrollbar_styles;  // every fill solid opaque black, nothing set
  Rgba resize_handle = Rgba{0, 0, 0, 0};
  Rgba resize_handle_active = Rgba{0, 0, 0, 0};
  bool has_resize_handle = false;
  bool has_resize_handle_active = false;
  Spring pointer_spring;
  motion::Transition tooltip_enter;
  motion::Transition tooltip_exit;
  motion::Transition plot_appear;
  CursorBlink caret_blink;

  Theme();

  // A copy of the application's base theme; the defaults when the application is null or has
  // none. Never creates the global.
  static Theme Global(const App* app);
  // The global, created with the defaults on first use; null for a null application.
  static Theme* GlobalMut(App* app);
};

}  // namespace base_theme

// The global when it exists, else null.
base_theme::Theme* BaseThemeGlobal(const App* app);
// Replaces the global's contents (created when missing) with s; retargets running caret blinks
// when the blink setting changed. Nothing for a null application.
void BaseThemeSet(App* app, const base_theme::Theme& s);

namespace plot {
Spring PointerSpring(const App* app);
}

// 1 - (1 - t)^4, unclamped: the ease-out of charts appearing.
float PlotAppearEasing(float t);

}  // namespace vorn
