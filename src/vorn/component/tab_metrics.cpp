// Tab metrics: one column per size kind (extra small, small, medium, large). Explicit sizes and
// unknown kinds read the medium column, so a caller's pixel size never shrinks a tab below the
// lengths its look was drawn for.

#include "vorn/component/tab_metrics.h"

namespace vorn::component {

namespace {

// Column of a size: 0 extra small, 1 small, 2 medium, 3 large.
int Col(UiSize size) { return size.kind >= 1 && size.kind <= 4 ? size.kind - 1 : 2; }

f32 Pick(UiSize size, f32 xs, f32 s, f32 m, f32 l) {
  const f32 v[4] = {xs, s, m, l};
  return v[Col(size)];
}

f32 RadiusFor(UiSize size, f32 r_small, f32 r_large) { return Col(size) <= 1 ? r_small : r_large; }

// The folder tab's height by size; its overhang never passes a third of it, or the feet would
// meet the rounded top corners.
f32 FolderOverhang(UiSize size, f32 r_small, f32 r_large) {
  f32 r = RadiusFor(size, r_small, r_large);
  f32 cap = Pick(size, 20, 24, 32, 36) / 3;
  return r < cap ? r : cap;
}

// 99 is more than half of any tab height: the ends come out fully round.
constexpr f32 kFullyRound = 99;

}  // namespace

f32 TabHeight(TabVariant variant, UiSize size) {
  if (variant == TabVariant::Underline) return Pick(size, 26, 30, 36, 44);
  return Pick(size, 20, 24, 32, 36);
}

f32 TabInnerHeight(TabVariant variant, UiSize size) {
  switch (variant) {
    case TabVariant::Outline:
    case TabVariant::Pill:
      return Pick(size, 18, 22, 26, 36);
    case TabVariant::Segmented:
    case TabVariant::Folder:
      return Pick(size, 16, 18, 24, 28);
    case TabVariant::Underline:
      return Pick(size, 20, 22, 26, 32);
    default:
      return Pick(size, 18, 22, 30, 36);
  }
}

f32 TabPadX(TabVariant variant, UiSize size) {
  if (variant == TabVariant::Underline || variant == TabVariant::Folder) return 0;
  return Pick(size, 8, 10, 12, 16);
}

f32 TabMarginTop(TabVariant variant, UiSize size) {
  return variant == TabVariant::Underline ? Pick(size, 1, 2, 3, 5) : 0;
}

f32 TabMarginBottom(TabVariant variant, UiSize size) {
  return variant == TabVariant::Underline ? Pick(size, 2, 3, 4, 6) : 0;
}

f32 TabBarGap(TabVariant variant, UiSize size) {
  switch (variant) {
    case TabVariant::Outline:
      return Pick(size, 8, 8, 12, 16);
    case TabVariant::Pill:
    case TabVariant::Folder:
      return 4;
    case TabVariant::Segmented:
      return 2;
    case TabVariant::Underline:
      return Pick(size, 10, 12, 16, 20);
    default:
      return 0;
  }
}

f32 TabBarPadX(TabVariant variant, UiSize size) {
  return variant == TabVariant::Segmented ? Pick(size, 2, 3, 4, 4) : 0;
}

f32 TabBarRadius(TabVariant variant, UiSize size, f32 r_small, f32 r_large) {
  return variant == TabVariant::Segmented ? RadiusFor(size, r_small, r_large) : 0;
}

f32 TabRadius(TabVariant variant, UiSize size, f32 r_small, f32 r_large) {
  if (variant == TabVariant::Outline || variant == TabVariant::Pill) return kFullyRound;
  return variant == TabVariant::Segmented ? RadiusFor(size, r_small, r_large) : 0;
}

f32 TabInnerRadius(TabVariant variant, UiSize size, f32 r_small, f32 r_large) {
  if (variant != TabVariant::Segmented) return 0;
  f32 inset = Col(size) == 3 ? 3 : 2;
  f32 r = RadiusFor(size, r_small, r_large) - inset;
  return r > 0 ? r : 0;
}

f32 TabOverhang(TabVariant variant, UiSize size, f32 r_small, f32 r_large) {
  return variant == TabVariant::Folder ? FolderOverhang(size, r_small, r_large) : 0;
}

FolderTabMetrics FolderTabMetricsFor(UiSize size, f32 r_small, f32 r_large) {
  FolderTabMetrics m;
  m.lift = Pick(size, 2, 4, 4, 8);
  m.overhang = FolderOverhang(size, r_small, r_large);
  m.pad_x = Pick(size, 8, 8, 12, 16);
  m.divider_h = Pick(size, 12, 12, 16, 16);
  return m;
}

}  // namespace vorn::component
