// Markers in the active theme. A marker fills in its content before building it (shimmer on or
// off, alignment, colour), so a content reads as the marker around it wants; outside a marker a
// content is plain wrapping text. A loading marker shows a spinner unless one of its parts is an
// icon already, or shimmers its text; a content without text pulses its opacity instead.

#include "vorn/component/marker.h"

#include <algorithm>
#include <cmath>

#include "vorn/component/progress.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/theme/theme_state.h"

namespace vorn {

// The stored role is narrowed to u8 for the element. Marker::IntoEl and Message::IntoEl call this
// inside their hasId branch, right after setting the path id, so an override on a marker or
// message without an id has no effect.
void RoleOverrideApply(const RoleOverride& role, El* el) {
  if (el && role.kind == 2) el->Role(u8(role.role));
}

}  // namespace vorn

namespace vorn::component {

namespace {

// A builder without an arena still collects its children, in the temporary arena, so the appending
// methods need no null check of their own.
base::Arena* MarkerListArena(base::Arena* arena) { return arena ? arena : base::GetTempArena(); }

// A line beside the content that takes the free room; its margin faces the content.
El* MarkerLine(Marker* m, const Theme& t, bool leading) {
  f32 rem = UiRem(m->ctx);
  const App* app = CtxApp(m->ctx);
  El* line = Div(m->arena);
  if (!line) return nullptr;
  // Grow 1 with basis 0 gives two lines equal shares of the free width, which keeps the content
  // centred between them. A single line takes the whole share and so pushes the content to the
  // opposite edge.
  line->Grow(1)->Shrink(1)->Basis(0)->MinW(0)->H(1)->Bg(BackgroundSolidOf(t.border));
  // The margin adds to the row's own gap of 0.5 rem: with a rem of 16 the line ends 4 + 8 = 12
  // units away from the content.
  if (leading) {
    line->MarginE(0.25f * rem, app);
  } else {
    line->MarginS(0.25f * rem, app);
  }
  // Applied after the defaults, so the caller's separator style can replace the colour, the
  // thickness or the margin, on both lines alike.
  m->separatorStyle.ApplyTo(line);
  return line;
}

}  // namespace

// --- MarkerIcon ---

MarkerIcon* MarkerIcon::New(Ctx* ctx) {
  MarkerIcon* b = BuilderNew<MarkerIcon>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

MarkerIcon* MarkerIcon::Child(El* el) {
  if (el) children.Append(MarkerListArena(arena), el);
  return this;
}

MarkerIcon* MarkerIcon::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

// The box is one rem square and does not flex, so long text beside it cannot squeeze it. The
// refinement follows the defaults and can change that size.
El* MarkerIcon::IntoEl() {
  f32 rem = UiRem(ctx);
  El* el = Div(arena);
  if (el) {
    el->FlexRow()->W(rem)->H(rem)->FlexNone()->ItemsCenter()->JustifyCenter();
    refinement.ApplyTo(el);
    for (El* c : children) el->Child(c);
  }
  BuilderDone(this);
  return el;
}

// --- MarkerContent ---

MarkerContent* MarkerContent::New(Ctx* ctx) {
  MarkerContent* b = BuilderNew<MarkerContent>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

MarkerContent* MarkerContent::Text(base::Str text) {
  // An empty text is stored as a text child too. It therefore counts as text in IntoEl and keeps
  // the opacity pulse from starting.
  children.Append(MarkerListArena(arena), MarkerContentChild{text, nullptr, true});
  return this;
}

MarkerContent* MarkerContent::Child(El* el) {
  if (el) children.Append(MarkerListArena(arena), MarkerContentChild{base::Str(), el, false});
  return this;
}

MarkerContent* MarkerContent::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

El* MarkerContent::IntoEl() {
  const App* app = CtxApp(ctx);
  // Reduced motion switches off both the text shimmer and the opacity pulse; texts then take the
  // plain wrapping branch below.
  bool animate = shimmer && !MotionReduced(app);
  El* el = Div(arena);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  el->MinW(0);
  // Between separator lines the content keeps its natural width and the lines take what is left.
  if (inSeparator) el->FlexNone();
  if (alignment == MarkerCenter) {
    el->TextAlignment(1);
  } else if (alignment == MarkerEnd) {
    el->TextEnd(app);
  } else {
    el->TextStart(app);
  }
  refinement.ApplyTo(el);
  bool anyText = false;
  // Counts element children as well as texts, so each shimmering text gets its own id: text,
  // element, text yields the indices 0 and 2. Reordering the children changes the ids.
  int index = 0;
  for (const MarkerContentChild& c : children) {
    if (!c.isText) {
      el->Child(c.element);
    } else if (animate) {
      anyText = true;
      ShimmerText* s = ShimmerText::New(ctx, c.text)->WithShimmerStyle(shimmerStyle);
      s->Id(ElementIdNamed(arena, base::Str("marker-loading-text"), u64(index)));
      if (textColorSet) s->Fg(textColor);
      el->Child(s->IntoEl());
    } else {
      anyText = true;
      El* text = TextEl(arena, c.text);
      if (text) el->Child(text->Wrap());
    }
    index++;
  }
  // Opacity() would replace a value set by the refinement, so that value is read back and scaled.
  // The factor swings between 0.6 and 1: phase 0 gives 1, phase 0.25 gives 0.8 and phase 0.5 gives
  // 0.6. A refined opacity of 0.5 thus moves between 0.3 and 0.5.
  if (animate && !anyText) {
    f32 base = (refinement.mask & StyleField::Opacity) ? refinement.style.opacity : 1;
    f32 p = ShimmerPhase(ctx, MotionName(ctx, base::Str("marker-loading-content")), shimmerStyle);
    f32 pulse = 0.6f + 0.4f * (0.5f + 0.5f * std::cos(2 * 3.14159265358979f * p));
    el->Opacity(std::clamp(base * pulse, 0.0f, 1.0f));
  }
  BuilderDone(this);
  return el;
}

// --- Marker ---

Marker* Marker::New(Ctx* ctx, base::Str markerId) {
  Marker* b = BuilderNew<Marker>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = markerId;
  b->hasId = markerId.len > 0;
  return b;
}

Marker* Marker::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}
Marker* Marker::Role(RoleOverride r) {
  role = r;
  return this;
}
Marker* Marker::WithVariant(MarkerVariant v) {
  variant = v;
  return this;
}
Marker* Marker::Alignment(MarkerAlignment a) {
  alignment = a;
  // The flag tells an explicit MarkerStart from the default of the same value; without it a
  // separator asked to align at the start would be centred.
  alignmentSet = true;
  return this;
}
MarkerAlignment Marker::ResolvedAlignment() const {
  if (alignmentSet) return alignment;
  return variant == MarkerSeparator ? MarkerCenter : MarkerStart;
}
Marker* Marker::Loading(bool b) {
  loading = b;
  return this;
}
Marker* Marker::WithLoadingStyle(MarkerLoadingStyle s) {
  loadingStyle = s;
  return this;
}
Marker* Marker::WithShimmerStyle(const ShimmerStyle& s) {
  shimmerStyle = s;
  return this;
}
Marker* Marker::SeparatorStyle(const Style& style, u32 mask) {
  separatorStyle.Merge(style, mask);
  return this;
}
// Each part has exactly one of its three pointers set, and IntoEl picks the branch by which one it
// is. Icon, Content and Child share this list, so parts appear in the order of the calls.
Marker* Marker::Icon(MarkerIcon* icon) {
  if (icon) parts.Append(MarkerListArena(arena), MarkerPart{icon, nullptr, nullptr});
  return this;
}
Marker* Marker::Content(MarkerContent* content) {
  if (content) parts.Append(MarkerListArena(arena), MarkerPart{nullptr, content, nullptr});
  return this;
}
Marker* Marker::Child(El* el) {
  if (el) parts.Append(MarkerListArena(arena), MarkerPart{nullptr, nullptr, el});
  return this;
}

El* Marker::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  const App* app = CtxApp(ctx);
  f32 rem = UiRem(ctx);
  // Worked out ahead of the row's refinement because shimmering text is given its colour
  // explicitly, through the content's textColor.
  Rgba text = (refinement.mask & StyleField::Fg) ? refinement.style.fg : t.muted_foreground;
  MarkerAlignment align = ResolvedAlignment();
  El* row = Div(arena);
  if (!row) {
    BuilderDone(this);
    return nullptr;
  }
  row->FlexRowDir(app)->ItemsCenter()->W(kSizeFull)->MinH(rem)->GapX(0.5f * rem)->GapY(0.5f * rem);
  row->Font(14)->LineHeight(1.5f)->Fg(t.muted_foreground);
  if (align == MarkerCenter) {
    row->JustifyCenter()->TextAlignment(1);
  } else if (align == MarkerEnd) {
    row->JustifyFlexEnd()->TextEnd(app);
  } else {
    row->JustifyFlexStart()->TextStart(app);
  }
  if (variant == MarkerBorder) row->BorderB(1, t.border)->PadB(0.5f * rem);
  // Centre alignment gets both lines, end only the leading one and start only the trailing one.
  // Children are laid out in the order added, so this must come before the parts and its
  // counterpart after them.
  if (variant == MarkerSeparator && align != MarkerStart) row->Child(MarkerLine(this, t, true));
  bool anyIcon = false;
  // Only parts added through Icon count here. An element passed to Child leaves the spinner in
  // place, whatever it shows.
  for (const MarkerPart& p : parts) anyIcon = anyIcon || p.icon;
  if (loading && loadingStyle == MarkerSpinner && !anyIcon) {
    MarkerIcon* spin = MarkerIcon::New(ctx);
    // Wrapping the spinner in a MarkerIcon gives it the same one-rem box as a real icon. It goes
    // ahead of the other parts, wherever they were added.
    if (spin) row->Child(spin->Child(Spinner::New(ctx)->WithSize(UiSize::XSmall())->IntoEl())->IntoEl());
  }
  for (const MarkerPart& p : parts) {
    if (p.icon) {
      row->Child(p.icon->IntoEl());
    } else if (p.content) {
      // These fields are overwritten on every build, so values set on the content beforehand are
      // lost. They must be in place before its IntoEl, which reads them.
      p.content->shimmer = loading && loadingStyle == MarkerShimmer;
      p.content->shimmerStyle = shimmerStyle;
      p.content->inSeparator = variant == MarkerSeparator;
      p.content->alignment = align;
      p.content->textColor = text;
      p.content->textColorSet = true;
      row->Child(p.content->IntoEl());
    } else {
      row->Child(p.element);
    }
  }
  if (variant == MarkerSeparator && align != MarkerEnd) row->Child(MarkerLine(this, t, false));
  // Coming last, the base style wins over the variant's border and padding and over the alignment
  // set above.
  refinement.ApplyTo(row);
  if (hasId) {
    row->PathId(id);
    RoleOverrideApply(role, row);
  }
  BuilderDone(this);
  return row;
}

}  // namespace vorn::component
