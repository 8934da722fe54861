// The element body of the paint pass, in its fixed order: records, focus colour, shadows,
// background, overflow clip, input service, kind content, subtree (children sorted by z-index
// only when some child has one), borders, scrollbars and the focus ring. The paint offset moves
// the element with its subtree for the length of the body only; the clip, the hit index and the
// depth are back at their entry values when the body returns.

#include <cstddef>

#include "vorn/data_view/chart_paint.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/image/draw_ops.h"
#include "vorn/image/image_source.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/boxes.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/paint/scrollbar_paint.h"
#include "vorn/paint/text_draw.h"
#include "vorn/paint/text_el_paint.h"
#include "vorn/paint/text_hit.h"
#include "vorn/paint/vector_draw.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {

namespace {

// What the body restores or finishes after the subtree.
struct BodyState {
  Bounds clip;
  bool hasClip = false;
  int hitIndex = -1;
  bool overflowClip = false;
  bool focused = false;
  int scrollRecord = -1;
  int firstInsideHit = 0;
  bool servicedInput = false;
  int blockIndex = -1;  // the text index of a selectable block
};

f32 MaxF(f32 a, f32 b) { return a > b ? a : b; }

bool Scrolls(const ElStyle& st) { return st.overflowX == 2 || st.overflowY == 2; }

// A walk without a target runs only when the platform asks for one (or the frame is headless,
// where records are all there is to paint).
bool Skipped(const PaintCtx* pc, const El* el) {
  const ElStyle& st = el->style;
  if (!pc->target && pc->platformFlag != 1 && !pc->headless) return true;
  if ((st.flags & StyleGroupHoverVisible) && !pc->groupHovered) return true;
  return (st.layoutBits & 2) || st.display == 3;
}

void SideOutputs(PaintCtx* pc, El* el) {
  // Components read their laid-out geometry through the layout hook, which the layout pass calls.
  if (SliderState* slider = el->Events().sliderBounds) {
    const Bounds& b = el->bounds;
    const Bounds& t = slider->track;
    if (t.x != b.x || t.y != b.y || t.w != b.w || t.h != b.h) slider->track = b;
  }
  if (el->Events().boundsOut) *el->Events().boundsOut = el->bounds;
  ShiftElTree(el, el->Cold().paintOffset.x, el->Cold().paintOffset.y);
}

bool ApplyFocusColour(PaintCtx* pc, El* el) {
  const ElStyle& st = el->style;
  if (!st.focusId || !(st.textBits & 1) || !pc->window || !pc->focusedId) return false;
  if (!WindowFocusContains(pc->window, st.focusId, pc->focusedId)) return false;
  el->style.borderColor = RuntimeStyleNow(pc->app)->focusBorder;
  return true;
}

const Background* ChooseBackground(const PaintCtx* pc, const El* el) {
  const ElStyle& st = el->style;
  if (el->clickId) {
    if ((st.flags & StyleHasActiveBg) && el->clickId == pc->pressedId) return &el->StateColors().activeBg;
    if ((st.flags & StyleHasHoverBg) && el->clickId == pc->hoveredId) return &el->StateColors().hoverBg;
  }
  if ((st.flags & StyleHasGroupHoverBg) && pc->groupHovered) return &el->StateColors().groupHoverBg;
  return (st.flags & StyleHasBg) ? &st.bg : nullptr;
}

// --- Overflow clip ---

void ClampToWholeLines(PaintCtx* pc, El* el, Bounds* clip) {
  base::Vec<LineSpan> spans;
  f32 bottom = el->bounds.y + el->bounds.h;
  f32 content = bottom;
  LineClampCollect(el, &spans, &content);
  bool overflows = content > bottom + 1;
  if (!el->Events().onLineClamp.Empty() && pc->app) {
    u8 event = overflows ? 1 : 0;
    ListenerCall(pc->app, pc->window, el->Events().onLineClamp, &event);
  }
  f32 clipBottom = 0;
  if (overflows && LineSafeClipBottom(spans.els, spans.len, bottom, content, &clipBottom) &&
      clipBottom < clip->y + clip->h)
    clip->h = clipBottom - clip->y;
}

bool PushOverflowClip(PaintCtx* pc, El* el) {
  const ElStyle& st = el->style;
  if (st.overflowX == 0 && st.overflowY == 0) return false;
  Bounds c = el->bounds;
  if (st.borderColor.a != 0) {
    if (st.overflowY != 0) {
      f32 l = MaxF(st.borderL, st.border), r = MaxF(st.borderR, st.border);
      c.x += l, c.w -= l + r;
    }
    if (st.overflowX != 0) {
      f32 t = MaxF(st.borderT, st.border), b = MaxF(st.borderB, st.border);
      c.y += t, c.h -= t + b;
    }
  }
  if (el->elFlags & ElLineClamp) ClampToWholeLines(pc, el, &c);
  c.w = MaxF(c.w, 0), c.h = MaxF(c.h, 0);
  CanvasPushClip(pc, c.x, c.y, c.w, c.h);
  if (Scrolls(st) && c.w > 0 && c.h > 0 && PaintSceneRecording(pc)) PaintSceneScroll(pc, c, el->scrollX, el->scrollY);
  pc->clip = pc->hasClip ? BoundsIntersect(pc->clip, c) : c;
  pc->hasClip = true;
  return true;
}

// --- Content ---

void PaintProgress(PaintCtx* pc, const El* el) {
  const RuntimeStyle* rs = RuntimeStyleNow(pc->app);
  Bounds b = el->bounds;
  FillBackground(pc, b.x, b.y, b.w, b.h, el->style.radius, nullptr, BackgroundOpacity(rs->progressFill, 0.2f));
  f32 filled = b.w * el->Cold().progress / 100;
  if (filled > 0) FillBackground(pc, b.x, b.y, filled, b.h, el->style.radius, nullptr, rs->progressFill);
}

Rgba ForegroundOf(const PaintCtx* pc, const El* el) {
  return (el->style.flags & StyleHasFg) ? el->style.fg : RuntimeStyleNow(pc->app)->foreground;
}

// An icon: its inline SVG text, else its (resolved) asset path, drawn in the foreground colour.
void PaintIcon(PaintCtx* pc, const El* el) {
  const Bounds& b = el->bounds;
  f32 size = b.w > 0 ? b.w : 16;
  Rgba color = ForegroundOf(pc, el);
  const ElCold& cold = el->Cold();
  if (cold.iconSvg.len > 0) {
    SvgDrawXml(pc, cold.iconSvg, b.x, b.y, size, color, cold.rotate);
    return;
  }
  base::Str path = ElIconPath(el);
  if (!(el->elFlags & ElIconPathResolved)) path = IconPathResolve(path, pc->app, base::GetTempArena());
  SvgDraw(pc, path, b.x, b.y, size, color, cold.rotate);
}

// A failed image with alt text shows the text where the image would be, in the element's font
// size, foreground, weight and line height, wrapping when its style wraps, never truncated.
void PaintImageAltText(PaintCtx* pc, El* el, const ImageLookup& lookup) {
  if (el->text.len <= 0 || ImageSourceState(lookup, el->ImageRec().imageSource, nullptr) != ImageFailed) return;
  const Bounds& b = el->bounds;
  DrawTextAt(pc, el->text, b.x, b.y, b.w, ElTextFontSize(el), ForegroundOf(pc, el), false, el->style.flags & StyleWrap,
             -1, ElTextWeight(el), el->style.lineHeight);
}

// A vector source not decoded as pixels: its drawing fitted into the bounds and kept inside them;
// nothing drawn and the source failed: the alt text.
void PaintImageVector(PaintCtx* pc, El* el, const ImageLookup& lookup) {
  int len = 0;
  const u8* ops = ImageVectorForSource(lookup, el->ImageRec().imageSource, &len);
  base::SizeF view{24, 24};
  if (!ops || len < 2) return PaintImageAltText(pc, el, lookup);
  DrawOpsViewBox(ops, len, &view);  // a cut view-box record leaves the default 24 by 24
  Bounds b = el->bounds;
  Bounds fit = ObjectFitBounds(ObjectFit(el->ImageRec().objectFit), b, view);
  CanvasPushClip(pc, b.x, b.y, b.w, b.h);
  SvgDrawOps(pc, ops, len, fit.x, fit.y, fit.w, fit.h, ForegroundOf(pc, el), 0, el->elFlags & ElGrayscale);
  CanvasPopClip(pc);
}

// The image's current frame fitted into the bounds, shown inside them (rounded by the radius).
void PaintImage(PaintCtx* pc, El* el) {
  if (el->ImageRec().shownPlaceholder) return;  // the layout pass shows a placeholder in its place
  ImageLookup lookup{pc->app, pc->window, pc->paintApp, el->ImageRec().imageCache};
  RenderImage* image = ImageForSource(lookup, el->ImageRec().imageSource);
  if (!image) return PaintImageVector(pc, el, lookup);
  bool animating = false;
  int frame = ImageFrameIndex(image, MotionReduced(pc->app), &animating);
  if (animating) pc->wantsFrame = true;
  int count = image->frames.len;
  base::SizeF natural{};
  if (count > 0) {
    const ImageFrame& f = image->frames[frame >= 0 && frame < count ? frame : 0];
    natural = base::SizeF{f32(f.widthPx), f32(f.heightPx)};
  }
  Bounds dest = ObjectFitBounds(ObjectFit(el->ImageRec().objectFit), el->bounds, natural);
  RenderImageDraw(pc, image, el->bounds, dest, frame, el->style.radius, el->elFlags & ElGrayscale);
}

// Each kind with content draws it: text, progress, icons, images and charts.
void PaintContent(PaintCtx* pc, El* el) {
  if (el->kind == ElText && !(el->elFlags & ElPluginSelection) && pc->pluginDepth == 0) PaintTextElement(pc, el);
  if (el->kind == ElProgress) PaintProgress(pc, el);
  if (el->kind == ElIcon) PaintIcon(pc, el);
  if (el->kind == ElImage) PaintImage(pc, el);
  if (el->kind == ElChart) DrawChart(pc, el);
  if (el->kind == ElDiv && el->caret >= 0) PaintFrameCaret(pc, el);
}

// --- Subtree ---

// A text's layout record lies wherever the measurement cache made it, so the first read of it
// in a large frame is a miss to memory. While one child paints, the layouts of the next sibling
// and of its first child (the first text of the next row, say) are fetched.
void PrefetchTextLayouts(const El* next) {
  if (!next) return;
  __builtin_prefetch(next->textLayout);
  if (const El* first = next->firstChild) __builtin_prefetch(first->textLayout);
}

// Whether a child has a z-index. The children of a wide element (thousands of rows) were made one
// after another at a steady distance (each row's own children between them), and the scan only
// follows the sibling links: it fetches the two lines it reads of the sibling eight ahead at that
// distance, so it does not wait on memory for every row in turn.
bool AnyChildZ(const El* first) {
  constexpr size_t kZLine = offsetof(El, style) + offsetof(ElStyle, zIndex);
  for (const El* c = first; c; c = c->next) {
    if (const El* n = c->next) {
      const char* ahead =
          reinterpret_cast<const char*>(n) + 8 * (reinterpret_cast<const char*>(n) - reinterpret_cast<const char*>(c));
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + kZLine);
    }
    if (c->style.zIndex != 0) return true;
  }
  return false;
}

void PaintChildren(PaintCtx* pc, El* el, bool mainWalk) {
  bool anyZ = AnyChildZ(el->firstChild);
  if (!anyZ) {
    for (El* c = el->firstChild; c; c = c->next) {
      PrefetchTextLayouts(c->next);
      PaintElNode(pc, c, mainWalk);
    }
    return;
  }
  base::Vec<El*> order;
  for (El* c = el->firstChild; c; c = c->next) {
    order.Append(c);
    // A child moves before an earlier one only when its z-index is smaller: equal ones keep tree order.
    for (int j = order.len - 1; j > 0 && order[j]->style.zIndex < order[j - 1]->style.zIndex; j--) {
      El* t = order[j];
      order[j] = order[j - 1];
      order[j - 1] = t;
    }
  }
  for (int i = 0; i < order.len; i++) PaintElNode(pc, order[i], mainWalk);
}

void PaintSubtree(PaintCtx* pc, El* el, bool mainWalk, const BodyState& s) {
  if (ElHookFn hook = el->PaintHookGet()) hook(pc, el, el->HookCtxGet());
  pc->paintDepth++;
  bool plugin = el->elFlags & ElPluginSelection;
  if (plugin) pc->pluginDepth++;
  Bounds savedCell = pc->cellBounds;
  int savedCellDepth = pc->cellDepth;
  if (el->elFlags & ElTableCell) {
    pc->tableCells.Append(el->bounds);
    pc->cellBounds = el->bounds;
    pc->cellDepth++;
  }
  PaintChildren(pc, el, mainWalk);
  if (s.servicedInput) PaintFinishInput(pc, el);
  if (plugin) pc->pluginDepth--;
  pc->cellBounds = savedCell;
  pc->cellDepth = savedCellDepth;
  if (el->ext && el->ext->thirdHook) el->ext->thirdHook(pc, el, el->ext->hookCtx);
  pc->clip = s.clip;
  pc->hasClip = s.hasClip;
  pc->hitIndex = s.hitIndex;
  pc->paintDepth--;
  if (s.overflowClip) CanvasPopClip(pc);
}

// --- Focus ring ---

void FocusLine(PaintCtx* pc, const El* el, Rgba focus) {
  const ElStyle& st = el->style;
  int lineStyle = (st.textBits >> 1) & 3;
  f32 inset = lineStyle == 1 ? 2 : lineStyle == 2 ? -2 : 0;
  Rgba color = focus;
  if (lineStyle == 1) {
    color = st.fg;
    color.a = u8(color.a * 0.6f);
    if (st.textBits2 & (1 << 5)) color = el->Cold().focusLineColor;
  }
  Bounds b = el->bounds;
  f32 x = b.x + inset, y = b.y + inset, w = b.w - 2 * inset, h = b.h - 2 * inset;
  if (st.flags & StylePerCornerRadii) {
    Corners c = StyleCorners(st);
    Corners in{MaxF(c.tl - inset, 0), MaxF(c.tr - inset, 0), MaxF(c.br - inset, 0), MaxF(c.bl - inset, 0)};
    StrokeCorners(pc, x, y, w, h, in, 1, color);
  } else {
    DrawRoundStroke(pc, x, y, w, h, MaxF(st.radius - inset, 0), 1, color);
  }
}

// The runtime style has no outer focus ring to ask for, so a focused element with a border
// shows its focus through the border colour alone, and one without gets the focus line.
void PaintFocusRing(PaintCtx* pc, const El* el) {
  const ElStyle& st = el->style;
  bool bordered = st.border > 0 || st.borderT > 0 || st.borderB > 0 || st.borderL > 0 || st.borderR > 0;
  if (!bordered) FocusLine(pc, el, RuntimeStyleNow(pc->app)->focusBorder);
}

}  // namespace

void PaintElNodeInner(PaintCtx* pc, El* el, bool mainWalk) {
  if (Skipped(pc, el)) return;
  SideOutputs(pc, el);
  Bounds visible = pc->hasClip ? BoundsIntersect(el->bounds, pc->clip) : el->bounds;
  PaintOccluder(pc, el, visible);
  PaintInspectorPick(pc, el, visible);
  BodyState s;
  s.clip = pc->clip, s.hasClip = pc->hasClip, s.hitIndex = pc->hitIndex;
  PaintHitRecord(pc, el, visible);
  s.scrollRecord = PaintScrollRecord(pc, el);
  s.firstInsideHit = pc->hits.len;
  s.focused = ApplyFocusColour(pc, el);
  const Background* bg = ChooseBackground(pc, el);
  PaintBoxShadows(pc, el);
  if (bg) PaintBoxBackground(pc, el, el->bounds, *bg);
  s.overflowClip = PushOverflowClip(pc, el);
  s.blockIndex = PaintBlockHit(pc, el);
  s.servicedInput = PaintServiceInput(pc, el, s.scrollRecord);
  PaintContent(pc, el);
  PaintSubtree(pc, el, mainWalk, s);
  PaintBlockSelection(pc, el, s.blockIndex);
  PaintBoxBorders(pc, el, el->bounds, pc->groupHovered);
  ShiftElTree(el, -el->Cold().paintOffset.x, -el->Cold().paintOffset.y);
  if (Scrolls(el->style)) PaintScrollRecordDone(pc, el, s.scrollRecord, s.firstInsideHit, PaintScrollbars(pc, el));
  if (s.focused) PaintFocusRing(pc, el);
}

}  // namespace vorn
