#pragma once
// The lengths of the themed tab bar by look and size: heights, paddings, margins, gaps and corner
// radii of the bar and its tabs, and the metrics of folder tabs. Pure functions: an explicit size,
// and any size kind the library does not make, takes the medium column.
//
//   TabBar::IntoEl ── TabHeight, TabInnerHeight, TabPadX, ... ── elements
//   PaintFolderTab ── FolderTabMetricsFor (overhang)

#include "vorn/base/types.h"
#include "vorn/component/builder.h"

namespace vorn::component {

enum class TabVariant : u8 { Tab = 0, Outline = 1, Pill = 2, Segmented = 3, Underline = 4, Folder = 5 };

struct FolderTabMetrics {
  f32 lift;       // the bar is this much taller than a folder tab; also the tab's bottom padding
  f32 overhang;   // width of each flared foot, and the radius of its curve
  f32 pad_x;      // horizontal padding inside a folder tab
  f32 divider_h;  // height of the rule between two plain neighbouring folder tabs
};

f32 TabHeight(TabVariant variant, UiSize size);
f32 TabInnerHeight(TabVariant variant, UiSize size);
f32 TabPadX(TabVariant variant, UiSize size);
f32 TabMarginTop(TabVariant variant, UiSize size);
f32 TabMarginBottom(TabVariant variant, UiSize size);
f32 TabBarGap(TabVariant variant, UiSize size);
f32 TabBarPadX(TabVariant variant, UiSize size);
// r_small serves the extra small and small sizes, r_large the others.
f32 TabBarRadius(TabVariant variant, UiSize size, f32 r_small, f32 r_large);
f32 TabRadius(TabVariant variant, UiSize size, f32 r_small, f32 r_large);
f32 TabInnerRadius(TabVariant variant, UiSize size, f32 r_small, f32 r_large);
f32 TabOverhang(TabVariant variant, UiSize size, f32 r_small, f32 r_large);
FolderTabMetrics FolderTabMetricsFor(UiSize size, f32 r_small, f32 r_large);

}  // namespace vorn::component
