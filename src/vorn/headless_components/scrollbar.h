#pragma once
// The kit's scroll areas: builders that make an element scroll along one or both axes with the
// kit's scrollbar look, and the resolution of scrollbar styles (explicit, then the base theme's,
// then built-in defaults) into the element's scrollbar look that the painter reads. The track
// and thumb themselves are painted and hit-tested by the painter and the runtime, from the
// geometry of scrollbar_geometry.h.
//
//   Scrollbar::Apply ── ApplyScrollbarTheme ── (visibility settings, ResolveScrollbarStyles)
//                    ── display mode, overflow per axis, id, scroll identity, on_scroll
//   Scrollbar::ApplyStyles ── ResolveScrollbarStyles (given over theme) ── visibility settings

#include "vorn/base/str.h"
#include "vorn/elements/el_records.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;

enum ScrollbarAxis : u8 { ScrollbarAxisVertical = 0, ScrollbarAxisHorizontal = 1, ScrollbarAxisBoth = 2 };

struct Scrollbar {
  // A new element with the base theme's display mode and scrollbar look.
  static El* New(Ctx* ctx);
  // A scroll area of el (a new element for null): the theme's look, the display mode, vertical
  // overflow clipped or scrolled at v, horizontal clipped or scrolled at h, the id ("scrollbar"
  // for a null id), the scroll identity from its path and on_scroll when it has a function.
  static El* Apply(Ctx* ctx, El* el, base::Str id, f32 v, f32 h, Listener on_scroll, ScrollbarAxis axis,
                   ScrollbarMode mode);
  // The mode is the base theme's (2 without a base theme).
  static El* Apply(Ctx* ctx, El* el, base::Str id, f32 v, f32 h, Listener on_scroll, ScrollbarAxis axis);
  static El* New(Ctx* ctx, base::Str id, f32 v, f32 h, Listener on_scroll, ScrollbarAxis axis);
  static El* New(Ctx* ctx, base::Str id, f32 v, f32 h, Listener on_scroll, ScrollbarAxis axis, ScrollbarMode mode);
  static El* Vertical(Ctx* ctx, base::Str id, f32 offset, Listener on_scroll);
  static El* Vertical(Ctx* ctx, base::Str id, f32 offset, Listener on_scroll, ScrollbarMode mode);
  // Stores the placement bits (ScrollbarPlacement) on the element.
  static El* Placement(El* el, u8 placement);
  // styles over the base theme's styles, then the theme's visibility settings.
  static El* ApplyStyles(Ctx* ctx, El* el, const ScrollbarStyles& styles);
};

// The base theme's visibility settings and styles onto the element; returns it.
El* ApplyScrollbarTheme(Ctx* ctx, El* el);
// Fills the element's scrollbar look from the explicit styles over the theme styles, with the
// built-in defaults (track 16 wide, thumb 6 thick at rest and 8 hovered or dragged, 4 from the
// edge, 48 long at least, filled with colour at 35 % and 55 % of its alpha), and marks it
// resolved. Nothing for a null element.
void ResolveScrollbarStyles(El* el, const ScrollbarStyles& explicitStyles, const ScrollbarStyles& themeStyles,
                            Rgba color);

}  // namespace vorn
