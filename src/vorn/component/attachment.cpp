// Attachment cards and groups in the active theme. The card tells its slots its size, status,
// axis, progress and retry control before building them, so a slot reads as the card wants
// whatever the caller set on it. Sizes scale with the window's rem size; text sizes are set as
// their rem-16 value, so a card grows with the rem while its text stays at the size the type
// scale gives it. A card without an id gets no controls: retry, click, card id and remove all
// need the id to name their elements.

#include "vorn/component/attachment.h"

#include <cmath>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/progress.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/headless_components/motion_timing.h"
#include "vorn/headless_components/scrollable_mask.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// m0 ... m9 in rem for xsmall, small, medium and large (see AttachmentMetrics).
constexpr f32 kAttMetricRem[4][10] = {
    {2.5f, 11, 1.75f, 0.875f, 0.25f, 0.375f, 0.25f, 0.375f, 0.6875f, 0.625f},
    {3, 12.5f, 2, 1, 0.375f, 0.5f, 0.375f, 0.5f, 0.75f, 0.6875f},
    {3.5f, 14.5f, 2.375f, 1.25f, 0.5f, 0.75f, 0.5f, 0.625f, 0.8125f, 0.75f},
    {4, 17, 2.75f, 1.5f, 0.625f, 1, 0.75f, 0.75f, 0.875f, 0.8125f},
};

// Each name is the index of a column of kAttMetricRem and so of AttachmentSizes::m, which means
// the order here and in the table must change together. For a medium card at rem 16,
// m[AttMediaSide] is 2.375 * 16 = 38 points.
enum AttMetric { AttHeight, AttWidth, AttMediaSide, AttIcon, AttLead, AttTrail, AttPad, AttGap, AttText, AttDescText };

// A builder without an arena grows its lists in the temp arena, so Append has an arena to work
// with in either case.
base::Arena* AttListArena(base::Arena* arena) { return arena ? arena : base::GetTempArena(); }

// The shared start of the builders here: it allocates one and gives it the context and the
// context's arena. The result is null when the allocation fails, so callers check it before
// setting fields.
template <class T>
T* AttNew(Ctx* ctx) {
  T* b = BuilderNew<T>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

// A text size: the metric's value at rem 16, whatever the window's rem.
f32 AttTextSize(Ctx* ctx, f32 metric) { return metric * 16 / UiRem(ctx); }

// The two states that show an indicator in the media and a shimmering title. Failure is not among
// them and has its own branches.
bool AttBusy(AttachmentStatus s) { return s == AttachmentUploading || s == AttachmentProcessing; }

Rgba AttWithAlpha(Rgba c, u8 a) { return Rgba{c.r, c.g, c.b, a}; }

}  // namespace

// Kinds 1 to 4 pick a table row and scale it by the window's rem. Kind 0 carries its own unit in
// value and uses the medium row: a value of 10 gives a height of 3.5 * 10 = 35 and a width of 145.
// A kind outside 0 to 4 falls back to medium at the window's rem.
AttachmentSizes AttachmentMetrics(Ctx* ctx, UiSize size) {
  AttachmentSizes out;
  int row = size.kind >= 1 && size.kind <= 4 ? size.kind - 1 : 2;
  f32 unit = size.kind == 0 ? size.value : UiRem(ctx);
  for (int i = 0; i < 10; i++) out.m[i] = kAttMetricRem[row][i] * unit;
  return out;
}

// For the id "f1" and the name "retry" this gives "f1/retry". The formatted text is copied into
// the arena, so it can be kept by elements built from the same arena.
base::Str ui_attachment_ControlId(base::Arena* arena, base::Str id, base::Str name) {
  return base::StrDup(arena, base::fmt("%s/%s", id, name));
}

// The list is allocated in the arena, not on the stack, so it is still there after this function
// returns. If the allocation fails, the element simply stays without shadows.
void ui_attachment_ShadowSm(base::Arena* arena, El* el) {
  if (!arena || !el) return;
  auto* list = static_cast<BoxShadow*>(arena->Push(2 * sizeof(BoxShadow), alignof(BoxShadow), true));
  if (!list) return;
  Rgba shade{0, 0, 0, 26};
  list[0] = BoxShadow{0, 1, 3, 0, shade, 0};
  list[1] = BoxShadow{0, 1, 2, -1, shade, 0};
  el->Shadows(list, 2);
}

// Takes the card's id, not a finished control id, and derives "id/retry" from it, so the id should
// not be empty. The listener is attached as given; whether a retry is possible is decided earlier,
// by Attachment::RetryControl.
El* RetryButton(Ctx* ctx, base::Str id, Listener listener) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Arena* arena = CtxArena(ctx);
  Button* b = Button::New(ctx, ui_attachment_ControlId(arena, id, base::Str("retry")));
  if (!b) return nullptr;
  El* icon = IconEl(arena, IconRefreshCw, 12);
  if (icon) icon->Fg(t.danger_background);
  b->Ghost()->AccessibilityLabel(Tr("Attachment.Retry"))->Child(icon)->Size(24)->OnClick(listener);
  El* el = b->IntoEl();
  if (!el) return nullptr;
  // These are set on the built element so that they replace what the button chose for itself: no
  // padding around the icon, and a radius far above half of 24, which makes the button a circle.
  el->Pad(0)->Radius(9999)->Bg(BackgroundSolidOf(t.background));
  ui_attachment_ShadowSm(arena, el);
  return el;
}

// --- Upload bar ---

int AttachmentUploadBarPath(f32 w, f32 h, f32 progress, f32 radius, base::PointF* points) {
  // The radius of the inner edge: the card's radius less its 1-point border, never negative and at
  // most half the shorter side. A card of 200 by 56 with radius 8 gives r = 7.
  f32 r = std::fmin(std::fmax(std::fmin(w, h) * 0.5f, 0.0f), std::fmax(radius - 1, 0.0f));
  f32 y0 = h - 2;
  // Progress becomes a fraction from 0 to 1: 150 counts as 1, -5 as 0, and a value that is not
  // finite as 0, which draws nothing.
  f32 p = std::isfinite(progress) ? std::fmin(std::fmax(progress / 100, 0.0f), 1.0f) : 0;
  f32 e = w * p;
  // The comparisons are written negated so that a NaN width or height also ends here. A height of
  // exactly 2 gives y0 = 0 and draws no bar either.
  if (!(y0 > 0) || !(e > 0) || !points) return 0;
  // How far the rounded bottom corner cuts in from the side at height y; zero above the corner.
  // With h = 56 and r = 7 the corner starts at y = 49. At y = 54, dy is 5 and the inset is 7 -
  // sqrt(49 - 25), about 2.1; at y = 56 it is the full 7.
  auto inset = [&](f32 y) {
    if (!(r > 0) || !(y > h - r)) return 0.0f;
    f32 dy = y - (h - r);
    return r - std::sqrt(std::fmax(r * r - dy * dy, 0.0f));
  };
  // Seven heights, a third of a point apart, cover the 2-point bar, so that straight segments
  // follow the corner's curve closely.
  const f32 steps[7] = {y0, y0 + 1.0f / 3, y0 + 2.0f / 3, y0 + 1, y0 + 4.0f / 3, y0 + 5.0f / 3, h};
  int n = 0;
  // The outline starts at the top left, goes down the right edge and comes back up the left one: 1
  // + 7 + 7 = 15 points, the size callers must provide. Changing the number of steps changes that
  // size, including the array in PaintUploadBar.
  points[n++] = base::PointF{inset(y0), y0};
  // The right edge is straight at the uploaded width until it meets the right corner. With w =
  // 200, h = 56 and r = 7, half the progress gives x = 100 at each height, while full progress
  // runs from about 197.9 at the top to 193 at the bottom.
  for (f32 y : steps) points[n++] = base::PointF{std::fmin(e, w - inset(y)), y};
  for (int i = 6; i >= 0; i--) points[n++] = base::PointF{inset(steps[i]), steps[i]};
  return n;
}

// The paint hook of the strip that Attachment::IntoEl lays over the whole card. The data pointer
// must be an AttachmentUploadBar that lives until painting. The polygon is computed relative to
// the element and moved by its bounds below.
void PaintUploadBar(PaintCtx* pc, El* el, void* data) {
  auto* bar = static_cast<const AttachmentUploadBar*>(data);
  if (!pc || !el || !bar) return;
  base::PointF points[15];
  int n = AttachmentUploadBarPath(el->bounds.w, el->bounds.h, bar->progress, bar->radius, points);
  if (n == 0) return;
  Path* path = PathNew(pc, true);
  if (!path) return;
  for (int i = 0; i < n; i++) {
    f32 x = el->bounds.x + points[i].x, y = el->bounds.y + points[i].y;
    if (i == 0) {
      PathMoveTo(pc, path, x, y);
    } else {
      PathLineTo(pc, path, x, y);
    }
  }
  PathClose(pc, path);
  PathFill(pc, path, bar->color, 0, 0);
  // The path is made only after the early returns for an empty polygon, so this one call releases
  // it on every route that created it.
  PathFree(pc, path);
}

// --- Media ---

AttachmentMedia* AttachmentMedia::New(Ctx* ctx) {
  AttachmentMedia* m = AttNew<AttachmentMedia>(ctx);
  // Zero counts as known progress, unlike -1. A media marked busy without a card's layout would
  // therefore show the circle at 0%, not the spinner.
  if (m) m->layout.progress = 0;
  return m;
}
AttachmentMedia* AttachmentMedia::Src(base::Str source) {
  src = source;
  // The flag, not the text, selects the picture branch in IntoEl, so an empty source still counts
  // as a picture.
  hasSrc = true;
  return this;
}
// The layers are kept apart from the children because IntoEl adds them last, after the picture and
// any status indicator, and adds them in every status.
AttachmentMedia* AttachmentMedia::Overlay(El* el) {
  if (!el) return this;
  El* layer = Div(arena);
  if (!layer) return this;
  layer->Absolute()->Inset0()->FlexRow()->ItemsCenter()->JustifyCenter()->Child(el);
  overlays.Append(AttListArena(arena), layer);
  return this;
}
AttachmentMedia* AttachmentMedia::Child(El* el) {
  if (el) children.Append(AttListArena(arena), el);
  return this;
}
AttachmentMedia* AttachmentMedia::WithSize(UiSize s) {
  layout.size = s;
  sizeSet = true;
  return this;
}
AttachmentMedia* AttachmentMedia::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}
// A size given through WithSize wins over the card's: a small media in a large card stays small.
// Setting sizeSet at the end makes IntoEl use the card's size instead of the medium default, and
// it also means that a second Layout keeps the size of the first.
AttachmentMedia* AttachmentMedia::Layout(const AttachmentSlotLayout& l) {
  UiSize kept = layout.size;
  layout = l;
  if (sizeSet) layout.size = kept;
  sizeSet = true;
  return this;
}

namespace {

El* AttProgress(AttachmentMedia* m, Rgba color) {
  const AttachmentSlotLayout& l = m->layout;
  bool xs = l.size.kind == 1;
  // A value of zero or more is drawn as a labelled circle, a negative one as a spinner.
  // LayoutSlots sends -1 for every status but uploading, so a processing card gets the spinner.
  if (l.progress >= 0) {
    ProgressCircle* c = ProgressCircle::New(m->ctx);
    if (!c) return nullptr;
    base::Str id =
        l.hasId ? ui_attachment_ControlId(m->arena, l.id, base::Str("progress")) : base::Str("attachment-progress");
    f32 v = std::fmin(std::fmax(l.progress, 0.0f), 100.0f);
    return c->Value(v)->Size(xs ? 14 : 20)->Color(color)->Label(true)->Id(id)->IntoEl();
  }
  Spinner* s = Spinner::New(m->ctx);
  return s ? s->WithSize(xs ? UiSize::XSmall() : UiSize::Small())->Color(color)->IntoEl() : nullptr;
}

// The retry button with a listener and an id, else the "ban" icon.
El* AttFailedMark(AttachmentMedia* m, f32 side, Rgba color) {
  // The side applies to the icon only, as the retry button has a fixed size. The listener arrives
  // empty from LayoutSlots unless the card has failed, has an id and was given a retry listener.
  const AttachmentSlotLayout& l = m->layout;
  if (!l.retry.Empty() && l.hasId) return RetryButton(m->ctx, l.id, l.retry);
  El* ban = IconEl(m->arena, IconBan, side);
  return ban ? ban->Fg(color) : nullptr;
}

}  // namespace

// With a picture, the children stay and a busy or failed status is drawn on a veil above them.
// Without one, the indicator takes the place of the children, which appear only while the card is
// pending or complete.
El* AttachmentMedia::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  UiSize size = sizeSet ? layout.size : UiSize::Medium();
  AttachmentSizes ms = AttachmentMetrics(ctx, size);
  bool xs = size.kind == 1;
  // A media that fills its tile follows the inside of the card's border, so it takes the card's
  // radius less 1 point: 8 becomes 7. Beside or above content it uses the smaller radius of an
  // inner box.
  f32 radius = layout.mediaOnly ? std::fmax((xs ? t.radius : t.radius_lg) - 1, 0.0f) : (xs ? t.radius / 2 : t.radius);
  // The caller's radius is read before anything is built because the picture and the veil need it
  // too; the refinement at the end reaches only the outer box.
  if (refinement.mask & StyleField::Radius) radius = refinement.style.radius;
  El* box = Div(arena);
  if (!box) {
    // Every exit of the IntoEl methods here passes through BuilderDone, the failed ones included.
    // A new early return must do the same.
    BuilderDone(this);
    return nullptr;
  }
  box->Flex()->ItemsCenter()->JustifyCenter()->Shrink(0)->ClipX()->ClipY()->Font(AttTextSize(ctx, ms.m[AttIcon]));
  // In a tile the media takes the full width and stays square, so its side comes from the card and
  // the metric is not used.
  if (layout.axis == AttachmentVertical) {
    box->W(kSizeFull)->Aspect(1);
  } else {
    box->W(ms.m[AttMediaSide])->H(ms.m[AttMediaSide]);
  }
  box->Radius(radius);
  Rgba text = t.foreground;
  bool failed = layout.status == AttachmentFailed;
  // The danger tint is the failure sign for a media without a picture. With a picture the box
  // keeps its muted ground and the veil below carries the sign.
  if (failed && !hasSrc) {
    text = t.danger_background;
    box->Bg(BackgroundSolidOf(ThemeScaleAlpha(t.danger_background, 0.1f)))->Fg(text);
  } else {
    box->Bg(BackgroundSolidOf(t.muted_background))->Fg(text);
  }
  if (hasSrc) {
    El* image = ImageEl(arena, src, base::Str());
    if (image) {
      image->Absolute()->Inset0()->W(kSizeFull)->H(kSizeFull)->Grow(1)->Radius(radius);
      image->PathId(layout.hasId ? ui_attachment_ControlId(arena, layout.id, base::Str("image"))
                                 : base::Str("attachment-image"));
      box->Child(image);
    }
    for (El* c : children) box->Child(c);
    if (AttBusy(layout.status) || failed) {
      // A dark veil keeps the white indicator readable over any picture.
      El* veil = Div(arena);
      if (veil) {
        veil->Absolute()->Inset0()->FlexRow()->ItemsCenter()->JustifyCenter()->Radius(radius);
        // An alpha of 140 is about 55% black for a failure, 89 about 35% while busy.
        veil->Bg(BackgroundSolidOf(Rgba{0, 0, 0, u8(failed ? 140 : 89)}));
        Rgba white = RgbaHex(0xFFFFFF);
        veil->Child(failed ? AttFailedMark(this, ms.m[AttIcon], white) : AttProgress(this, white));
        box->Child(veil);
      }
    }
  } else if (AttBusy(layout.status)) {
    box->Child(AttProgress(this, t.primary_background));
  } else if (failed) {
    box->Child(AttFailedMark(this, ms.m[AttIcon], text));
  } else {
    for (El* c : children) box->Child(c);
  }
  for (El* o : overlays) box->Child(o);
  // The caller's style is applied after the defaults above, so the fields it sets win over them.
  refinement.ApplyTo(box);
  BuilderDone(this);
  return box;
}

// --- Title and description ---

AttachmentTitle* AttachmentTitle::New(Ctx* ctx, base::Str text) {
  AttachmentTitle* b = AttNew<AttachmentTitle>(ctx);
  if (b) b->text = text;
  return b;
}
// Marks the status as chosen by the caller, so AttachmentContent::Layout leaves it alone. A title
// that never gets a status does not shimmer.
AttachmentTitle* AttachmentTitle::Status(AttachmentStatus s) {
  status = s;
  statusSet = true;
  return this;
}
AttachmentTitle* AttachmentTitle::WithShimmerStyle(const ShimmerStyle& s) {
  shimmer = s;
  shimmerSet = true;
  return this;
}
AttachmentTitle* AttachmentTitle::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

// A busy title is drawn by a ShimmerText, any other by a plain truncated label. The zero minimum
// width lets the box become narrower than its text inside a flex parent; without it a long name
// would push the card's layout instead of being cut.
El* AttachmentTitle::IntoEl() {
  El* el = Div(arena);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  el->MaxWFrac(1)->MinW(0)->Medium()->Truncate();
  if (statusSet && AttBusy(status)) {
    ShimmerText* s = ShimmerText::New(ctx, text);
    if (s) {
      if (shimmerSet) s->WithShimmerStyle(shimmer);
      // The shimmer is given the caller's text colour directly, in addition to the refinement
      // applied to the surrounding box at the end.
      if (refinement.mask & StyleField::Fg) s->Fg(refinement.style.fg);
      el->Child(s->IntoEl());
    }
  } else {
    El* label = TextEl(arena, text);
    if (label) el->Child(label->Truncate()->MaxWFrac(1));
  }
  refinement.ApplyTo(el);
  BuilderDone(this);
  return el;
}

AttachmentDescription* AttachmentDescription::New(Ctx* ctx, base::Str text) {
  AttachmentDescription* b = AttNew<AttachmentDescription>(ctx);
  if (b) b->text = text;
  return b;
}
AttachmentDescription* AttachmentDescription::Status(AttachmentStatus s) {
  status = s;
  statusSet = true;
  return this;
}
AttachmentDescription* AttachmentDescription::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

El* AttachmentDescription::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  // The size has no setter of its own. AttachmentContent::Layout fills it in from the card, and a
  // description built outside a card is medium.
  AttachmentSizes ms = AttachmentMetrics(ctx, sizeSet ? size : UiSize::Medium());
  El* el = Div(arena);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  el->MaxWFrac(1)->MinW(0)->Font(AttTextSize(ctx, ms.m[AttDescText]))->LineHeight(1.25f);
  // Only a status that was actually set can turn the text to the danger colour.
  el->Fg(statusSet && status == AttachmentFailed ? t.danger_background : t.muted_foreground);
  El* label = TextEl(arena, text);
  if (label) el->Child(label->Truncate()->MaxWFrac(1));
  refinement.ApplyTo(el);
  BuilderDone(this);
  return el;
}

// --- Content and actions ---

AttachmentContent* AttachmentContent::New(Ctx* ctx) { return AttNew<AttachmentContent>(ctx); }
// Each of the three adders fills exactly one pointer of a part and ignores null. One list for all
// kinds keeps the caller's order, which IntoEl follows.
AttachmentContent* AttachmentContent::Title(AttachmentTitle* title) {
  if (title) parts.Append(AttListArena(arena), AttachmentContentPart{title, nullptr, nullptr});
  return this;
}
AttachmentContent* AttachmentContent::Description(AttachmentDescription* d) {
  if (d) parts.Append(AttListArena(arena), AttachmentContentPart{nullptr, d, nullptr});
  return this;
}
AttachmentContent* AttachmentContent::Child(El* el) {
  if (el) parts.Append(AttListArena(arena), AttachmentContentPart{nullptr, nullptr, el});
  return this;
}
AttachmentContent* AttachmentContent::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

// Passes the card's values on to the parts present at this moment, so the parts must be added
// before the card is built. A status already set on a title or description is kept, as is a
// description's size.
AttachmentContent* AttachmentContent::Layout(const AttachmentSlotLayout& l) {
  vertical = l.axis == AttachmentVertical;
  status = l.status;
  retry = l.retry;
  id = l.id;
  progress = l.progress;
  for (AttachmentContentPart& p : parts) {
    if (p.title && !p.title->statusSet) p.title->Status(l.status);
    if (p.description && !p.description->statusSet) p.description->Status(l.status);
    if (p.description && !p.description->sizeSet) {
      p.description->size = l.size;
      p.description->sizeSet = true;
    }
  }
  return this;
}

namespace {

// A failed card's first description, a middle dot and the retry link.
El* AttRetryRow(AttachmentContent* c, El* description, const Theme& t) {
  f32 rem = UiRem(c->ctx);
  El* row = Div(c->arena);
  // If the row cannot be made, the description is returned alone, so the card loses the link but
  // not its text.
  if (!row) return description;
  row->FlexRowDir(CtxApp(c->ctx))->ItemsCenter()->MaxWFrac(1)->MinW(0)->Gap(0.25f * rem);
  row->Child(description);
  El* dot = TextEl(c->arena, base::Str("\xC2\xB7"));
  if (dot) row->Child(dot->Font(12)->Fg(t.muted_foreground));
  // Layout hands over a retry listener only for a card with an id, so the id used here is not
  // empty when the content is laid out by a card.
  Button* link = Button::New(c->ctx, ui_attachment_ControlId(c->arena, c->id, base::Str("retry")));
  if (link)
    row->Child(link->Link()->WithSize(UiSize::XSmall())->Label(Tr("Attachment.Retry"))->OnClick(c->retry)->IntoEl());
  return row;
}

}  // namespace

El* AttachmentContent::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  El* col = Div(arena);
  if (!col) {
    BuilderDone(this);
    return nullptr;
  }
  col->FlexCol()->MaxWFrac(1)->MinW(0)->Grow(1)->Gap(0.125f * rem)->LineHeight(1.25f);
  // In a tile the content sits below the media and takes its full width, with a small padding on
  // both sides: 4 points at rem 16.
  if (vertical) col->W(kSizeFull)->PadL(0.25f * rem)->PadR(0.25f * rem);
  bool firstDescription = true;
  for (AttachmentContentPart& p : parts) {
    if (p.title) {
      col->Child(p.title->IntoEl());
    } else if (p.element) {
      col->Child(p.element);
    } else if (p.description) {
      // Only the first description gets the retry link, so a card with several shows it once here.
      // Titles and other elements before it do not count, as the flag is cleared only after a
      // description.
      if (status == AttachmentFailed && !retry.Empty() && firstDescription) {
        col->Child(AttRetryRow(this, p.description->IntoEl(), t));
      } else {
        // Every description gets the percentage, not just the first: "2 MB" at 41.6 becomes "2 MB
        // · 42%". A progress of -1 adds nothing. The text of the part itself is replaced, which
        // relies on a content being built once.
        if (status == AttachmentUploading && progress >= 0) {
          int percent = int(std::lround(progress));
          p.description->text = base::StrDup(arena, base::fmt("%s \xC2\xB7 %d%%", p.description->text, percent));
        }
        col->Child(p.description->IntoEl());
      }
      firstDescription = false;
    }
  }
  refinement.ApplyTo(col);
  BuilderDone(this);
  return col;
}

AttachmentActions* AttachmentActions::New(Ctx* ctx) { return AttNew<AttachmentActions>(ctx); }
AttachmentActions* AttachmentActions::Child(El* el) {
  if (el) children.Append(AttListArena(arena), el);
  return this;
}
AttachmentActions* AttachmentActions::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}
// In a tile the actions float in the top corner over the media; in a row they are an ordinary last
// item.
AttachmentActions* AttachmentActions::LayoutForAxis(u8 axis) {
  overlay = axis == AttachmentVertical;
  return this;
}

El* AttachmentActions::IntoEl() {
  f32 rem = UiRem(ctx);
  El* el = Div(arena);
  if (el) {
    el->FlexRow()->ItemsCenter()->Shrink(0)->Gap(0.25f * rem)->StopMouseDown();
    if (overlay) {
      el->Absolute()->Top(0.75f * rem);
      // The floating actions keep to the end side: right in left-to-right layouts, left in
      // right-to-left ones, 12 points from the edges at rem 16.
      if (LayoutIsRtl(CtxApp(ctx))) {
        el->Left(0.75f * rem);
      } else {
        el->Right(0.75f * rem);
      }
    }
    for (El* c : children) el->Child(c);
    refinement.ApplyTo(el);
  }
  BuilderDone(this);
  return el;
}

// --- Card ---

Attachment* Attachment::New(Ctx* ctx, base::Str cardId) {
  Attachment* a = AttNew<Attachment>(ctx);
  if (!a) return nullptr;
  a->id = cardId;
  // This flag gates the click layer, the retry listener, the tooltip and the remove button,
  // because each of them derives an element id from the card's.
  a->hasId = cardId.len > 0;
  return a;
}
Attachment* Attachment::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}
Attachment* Attachment::OnClick(Listener l) {
  onClick = l;
  return this;
}
Attachment* Attachment::OnRemove(Listener l) {
  onRemove = l;
  return this;
}
Attachment* Attachment::OnRetry(Listener l) {
  onRetry = l;
  return this;
}
Attachment* Attachment::Progress(f32 percent) {
  // A value that is not finite leaves the earlier progress in place, so a card that never had one
  // stays at -1, meaning unknown.
  if (std::isfinite(percent)) progress = std::fmin(std::fmax(percent, 0.0f), 100.0f);
  return this;
}
Attachment* Attachment::Tooltip(base::Str text) {
  tooltip = text;
  hasTooltip = true;
  return this;
}
Attachment* Attachment::Status(AttachmentStatus s) {
  status = s;
  return this;
}
Attachment* Attachment::WithAxis(u8 a) {
  axis = a;
  return this;
}
Attachment* Attachment::Media(AttachmentMedia* m) {
  media = m;
  return this;
}
Attachment* Attachment::Content(AttachmentContent* c) {
  content = c;
  return this;
}
Attachment* Attachment::Actions(AttachmentActions* a) {
  actions = a;
  return this;
}
Attachment* Attachment::WithSize(UiSize s) {
  size = s;
  return this;
}

// With an empty listener the slots fall back on their own: the media shows the ban icon, and the
// content shows its description without a link.
Listener Attachment::RetryControl() const { return status == AttachmentFailed && hasId ? onRetry : Listener{}; }

// Must run before the slots are built, since they read these values in their IntoEl. The tile
// counts as media only when it has no content, which makes the media match the card's corners.
void Attachment::LayoutSlots() {
  AttachmentSlotLayout l;
  l.size = size;
  l.status = status;
  l.axis = axis;
  l.mediaOnly = axis == AttachmentVertical && !content;
  if (status == AttachmentFailed) {
    l.retry = RetryControl();
    l.progress = -1;
  } else {
    // An upload whose progress was never set passes on its -1 and gets the spinner, like a
    // processing card. Progress left over from an upload is hidden once the status changes.
    l.progress = status == AttachmentUploading ? progress : -1;
  }
  l.id = id;
  l.hasId = hasId;
  if (media) media->Layout(l);
  if (content) content->Layout(l);
  if (actions) actions->LayoutForAxis(axis);
}

namespace {

El* AttRemoveWrapper(Attachment* a, El* card, const Theme& t) {
  const App* app = CtxApp(a->ctx);
  El* wrap = Div(a->arena);
  El* layer = Div(a->arena);
  Button* remove = Button::New(a->ctx, ui_attachment_ControlId(a->arena, a->id, base::Str("remove")));
  // If any of the three pieces is missing, the plain card is returned, without a remove button but
  // otherwise whole.
  if (!wrap || !layer || !remove) return card;
  // The 6 points at the top and at the end side make room for the button to stick out of the
  // card's corner. The wrapper is the hover group, so hovering this margin also reveals the
  // button.
  wrap->FlexNone()->MaxWFrac(1)->MinW(0)->Group()->PadT(6)->PadE(6, app);
  wrap->Child(card);
  layer->Absolute()->Top(0)->GroupHoverVisible();
  // The layer must sit on the same side as the end padding above, which follows the layout
  // direction too.
  if (LayoutIsRtl(app)) {
    layer->Left(0);
  } else {
    layer->Right(0);
  }
  ButtonCustomVariant look = ButtonCustomVariant::New(app)
                                 .Color(RgbaTransparent())
                                 .Foreground(t.foreground)
                                 .Shadow(false)
                                 .Hover(t.muted_background)
                                 .Active(t.muted_background);
  El* icon = IconEl(a->arena, IconClose, 10);
  if (icon) icon->Fg(t.foreground);
  remove->Custom(look)->AccessibilityLabel(Tr("Attachment.Remove"))->Child(icon)->Size(20)->OnClick(a->onRemove);
  El* button = remove->IntoEl();
  if (button) {
    button->Pad(0)->Radius(9999)->Bg(BackgroundSolidOf(t.background))->Border(1, t.border);
    ui_attachment_ShadowSm(a->arena, button);
  }
  layer->Child(button);
  wrap->Child(layer);
  return wrap;
}

// A tile with content has a fixed width, 120 points at rem 16, and grows downwards. A tile without
// content is a square of the card height, 56 for medium. A row has a fixed height.
void AttCardBox(Attachment* a, El* card, const AttachmentSizes& ms, const Theme& t) {
  const App* app = CtxApp(a->ctx);
  f32 rem = UiRem(a->ctx);
  if (a->axis == AttachmentVertical) {
    if (a->content) {
      card->FlexCol()->ItemsStart()->W(7.5f * rem)->Gap(ms.m[AttGap])->Pad(ms.m[AttPad]);
    } else {
      card->W(ms.m[AttHeight])->H(ms.m[AttHeight]);
    }
    return;
  }
  card->ItemsCenter()->H(ms.m[AttHeight])->Gap(ms.m[AttGap]);
  // With neither media nor content both sides get the trailing padding, so what remains is evenly
  // spaced: 12 points each for medium at rem 16 instead of 8 and 12.
  f32 lead = !a->content && !a->media ? ms.m[AttTrail] : ms.m[AttLead];
  card->PadS(lead, app)->PadE(ms.m[AttTrail], app);
  // Only content fixes the width, 232 points for medium at rem 16. A row without it is as wide as
  // its children.
  if (a->content) card->W(ms.m[AttWidth]);
  (void)t;
}

}  // namespace

// The children are added from bottom to top: media, content, upload bar, click layer, actions. The
// click layer thus covers the first three, and the actions stay above it. The remove wrapper comes
// last, around the finished card.
El* Attachment::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  AttachmentSizes ms = AttachmentMetrics(ctx, size);
  f32 radius = size.kind == 1 ? t.radius : t.radius_lg;
  bool clickable = hasId && !onClick.Empty();
  // Only a row with known progress gets the bar. A tile shows its progress in the media and in the
  // description.
  bool bar = progress >= 0 && status == AttachmentUploading && axis == AttachmentHorizontal;
  // Comes before the slots' IntoEl calls below; built earlier, they would show their defaults
  // instead of the card's status and size.
  LayoutSlots();
  El* card = Div(arena);
  if (!card) {
    BuilderDone(this);
    return nullptr;
  }
  card->Flex()->FlexNone()->MaxWFrac(1)->MinW(0)->Radius(radius);
  card->Border(1, status == AttachmentFailed ? t.danger_background : t.border);
  card->Bg(BackgroundSolidOf(t.background))->Fg(t.foreground)->LineHeight(1.25f);
  card->Font(AttTextSize(ctx, ms.m[AttText]));
  if (status == AttachmentPending) card->Dashed();
  if (clickable) card->HoverBg(BackgroundSolidOf(ThemeScaleAlpha(t.muted_background, 0.5f)));
  AttCardBox(this, card, ms, t);
  if (media) card->Child(media->IntoEl());
  if (content) card->Child(content->IntoEl());
  if (bar) {
    // The bar's values go into the arena because the hook reads them when painting, after this
    // function has returned. A card without an arena gets no bar.
    auto* data = arena ? base::ArenaNew<AttachmentUploadBar>(arena) : nullptr;
    El* strip = data ? Div(arena) : nullptr;
    if (strip) {
      *data = AttachmentUploadBar{progress, radius, t.primary_background};
      // The strip covers the whole card, so its bounds give the hook the width and height from
      // which it works out the bottom edge and the corners.
      card->Child(strip->Absolute()->Inset0()->PaintHook(&PaintUploadBar, data));
    }
  }
  if (clickable) {
    El* layer = Div(arena);
    if (layer) card->Child(layer->Absolute()->Inset0()->PathClick(id)->OnClick(onClick));
  }
  if (actions) card->Child(actions->IntoEl());
  // Applied before the wrapper is made, so the caller's style lands on the card and not on the
  // space kept for the remove button.
  refinement.ApplyTo(card);
  if (hasId && hasTooltip) {
    // The click layer already uses the bare id as its path, so the card gets one of its own:
    // "f1/card" next to "f1".
    base::Str cardId = ui_attachment_ControlId(arena, id, base::Str("card"));
    card->PathId(cardId)->PathClick(cardId)->Tip(tooltip);
  }
  El* result = hasId && !onRemove.Empty() ? AttRemoveWrapper(this, card, t) : card;
  BuilderDone(this);
  return result;
}

// --- Group ---

void AttachmentGroupScroll::OnScroll(AttachmentGroupScroll* s, Ctx* ctx, const ScrollEvent* e) {
  // An offset that is not finite is dropped, which keeps the stored one usable for the fade
  // comparisons in IntoEl.
  if (!s || !e || !std::isfinite(e->offsetX)) return;
  s->offset = e->offsetX;
  if (ctx && ctx->app) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

AttachmentGroup* AttachmentGroup::New(Ctx* ctx, base::Str groupId) {
  AttachmentGroup* g = AttNew<AttachmentGroup>(ctx);
  if (g) g->id = groupId;
  return g;
}
AttachmentGroup* AttachmentGroup::Child(El* el) {
  if (el) children.Append(AttListArena(arena), el);
  return this;
}
AttachmentGroup* AttachmentGroup::ScrollX(f32 offset) {
  // The value is used only together with a scroll listener, or when the group has no state of its
  // own. Otherwise IntoEl takes the offset from the stored state, so TrackScroll sets both.
  if (std::isfinite(offset)) scrollX = offset;
  return this;
}
AttachmentGroup* AttachmentGroup::OnScroll(Listener l) {
  onScroll = l;
  return this;
}
AttachmentGroup* AttachmentGroup::TrackScroll(f32 offset, Listener l) { return ScrollX(offset)->OnScroll(l); }
AttachmentGroup* AttachmentGroup::WithEdgeFade(Rgba color) {
  fadeColor = color;
  fadeOn = true;
  return this;
}
AttachmentGroup* AttachmentGroup::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

namespace {

motion::Transition AttFadeTransition() {
  motion::Transition tr;
  tr.duration = 200;
  tr.easing.kind = EasingFunction;
  tr.easing.function = &EaseOutCubic;
  return tr;
}

// The strip runs from the fade colour at the row's outer edge to the same colour at alpha 0.
// Keeping the colour in the clear stop means that only the opacity changes along the strip, with
// no tint of another colour in between.
El* AttFadeStrip(AttachmentGroup* g, f32 value, bool leading) {
  El* strip = Div(g->arena);
  if (!strip) return nullptr;
  Background fade;
  fade.kind = BackgroundLinearGradient;
  fade.angle = 90;
  Rgba clear = AttWithAlpha(g->fadeColor, 0);
  fade.from = ColorStop{leading ? g->fadeColor : clear, 0};
  fade.to = ColorStop{leading ? clear : g->fadeColor, 1};
  strip->Absolute()->Top(0)->Bottom(0)->W(1.5f * UiRem(g->ctx));
  if (leading) {
    strip->Left(0);
  } else {
    strip->Right(0);
  }
  return strip->Opacity(std::fmin(std::fmax(value, 0.0f), 1.0f))->Bg(fade);
}

}  // namespace

El* AttachmentGroup::IntoEl() {
  f32 rem = UiRem(ctx);
  // The state is looked up by the group's id, so the offset survives rebuilds as long as the id
  // stays the same and is not shared with another group in the window. Without a window there is
  // no state.
  Entity<AttachmentGroupScroll> stateId =
      ctx && ctx->window ? ElementStateEntity<AttachmentGroupScroll>(ctx, id, base::Str("AttachmentGroupScroll"))
                         : Entity<AttachmentGroupScroll>{};
  AttachmentGroupScroll* state = ctx && ctx->app ? EntityGet(ctx->app, stateId) : nullptr;
  // A scroll listener from the caller means the caller keeps the offset, and the group's own state
  // is then neither read for it nor updated. A missing state also falls back to the caller's
  // values.
  bool callerOwns = !onScroll.Empty() || !state;
  f32 offset = callerOwns ? scrollX : state->offset;
  Listener listener = callerOwns ? onScroll : Listen(stateId, &AttachmentGroupScroll::OnScroll);
  // The same number is given to the row and used below to find the row's last scroll rectangle. If
  // the two differed, the range would stay 0 and no fade would appear.
  int scrollId = int(MotionName(ctx, id));
  El* row = Div(arena);
  if (!row) {
    BuilderDone(this);
    return nullptr;
  }
  row->FlexRowDir(CtxApp(ctx))->ItemsCenter()->PathId(id)->W(kSizeFull)->MinW(0)->Gap(0.75f * rem);
  row->PadT(0.25f * rem)->PadB(0.25f * rem)->ScrollX(offset)->ClipY()->ScrollMask(0);
  ScrollableMask::ApplyVerticalWheel(row);
  row->ScrollId(scrollId)->OnScroll(listener);
  refinement.ApplyTo(row);
  for (El* c : children) row->Child(c);
  // Without fades the row itself is the result, with no wrapper around it.
  if (!fadeOn) {
    BuilderDone(this);
    return row;
  }
  if (state && !state->frameRequested) {
    // The row's extent is known only after its first layout: one more frame shows the fades.
    state->frameRequested = true;
    MotionWantsFrame(ctx);
  }
  // How far the row can scroll. It stays 0 until a rectangle is recorded, which leaves both fades
  // off.
  f32 range = 0;
  if (ctx && ctx->window) {
    if (const ScrollRect* r = WindowLastScrollRect(ctx->window, scrollId))
      range = r->contentWidth - ScrollVisibleWidth(r);
  }
  // One point of tolerance hides a fade at either end despite rounding. With 500 points of content
  // and 300 visible the range is 200: offset 0 shows only the trailing fade, 100 shows both, and
  // 199.5 only the leading one.
  bool leadingOn = offset > 1 && range > 1, trailingOn = range > 1 && offset < range - 1;
  // The two fades animate under separate ids made from the group's id, so one can fade in while
  // the other fades out.
  f32 lead = MotionValueWithStatus<float>(ctx, motion::TransitionId(id, base::Str("attachment-fade-leading")).id,
                                          leadingOn ? 1.0f : 0.0f, AttFadeTransition())
                 .value;
  f32 trail = MotionValueWithStatus<float>(ctx, motion::TransitionId(id, base::Str("attachment-fade-trailing")).id,
                                           trailingOn ? 1.0f : 0.0f, AttFadeTransition())
                  .value;
  El* wrap = Div(arena);
  // Without a wrapper the finished row is still returned; only the fades are lost.
  if (!wrap) {
    BuilderDone(this);
    return row;
  }
  // The strips follow the row, so they lie over its edges. They belong to the wrapper and not to
  // the row, so they stay in place while the row scrolls.
  wrap->W(kSizeFull)
      ->MinW(0)
      ->Child(row)
      ->Child(AttFadeStrip(this, lead, true))
      ->Child(AttFadeStrip(this, trail, false));
  BuilderDone(this);
  return wrap;
}

}  // namespace vorn::component
