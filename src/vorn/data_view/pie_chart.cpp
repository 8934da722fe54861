// The pie (or donut) chart: its builder and painter. Slices grow clockwise from the top while the
// chart appears; the slice under the pointer lifts outwards on a spring while the others dim;
// outside labels hang on leader lines, spread apart per side; the hovered slice's card is painted
// beside the pointer. Slices whose values are not finite, and totals that are not, draw nothing.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vorn/base/hash.h"
#include "vorn/data_view/chart_builder.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_draw.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Single precision pi; all pie angles below are in radians, with full turns written as 2 *
// kPiePiF.
constexpr f32 kPiePiF = 3.14159265358979f;
// Share of the element's height used as the outer radius when none is set: a height of 200 gives a
// radius of 80.
constexpr f32 kPiePieShare = 0.4f;
constexpr f32 kPieLift = 6;
// At full hover progress the other slices keep 1 - 0.35 = 0.65 of their alpha.
constexpr f32 kPieDimPerProgress = 0.35f;
constexpr f32 kPieLabelFadeStart = 0.7f;         // labels fade in over the last 30 % of the appear run
constexpr f32 kPieMinLabelSweep = 0.008726646f;  // half a degree
constexpr f32 kPieLabelSpacing = 12;
constexpr f32 kPieLabelMargin = 6;
constexpr f32 kPieLabelSize = 10;

// The total, the hit test, the slice pass and the label pass share this test, so a NaN, infinite,
// zero or negative value takes no angle in any of them and their angles agree.
bool PieUsable(f32 v) { return std::isfinite(v) && v > 0; }

}  // namespace

PieChart* PieChart::New(Ctx* ctx, const char* file, int line) {
  PieChart* c = base::ArenaNew<PieChart>(ctx ? ctx->arena : nullptr);
  if (c) ChartHeadInit(c, ctx, file, line);
  return c;
}

// Appends even an unusable value, so slice indices match the order of the calls. Label,
// TooltipName and TooltipValue act on the slice added last and must follow it.
PieChart* PieChart::Slice(f32 value, Rgba color, f32 inset) {
  PieSlice s;
  s.value = value, s.color = color, s.inset = inset;
  slices.Append(arena, s);
  return this;
}

// The if guards both assignments: before the first Slice the call changes nothing. One labelled
// slice is enough to turn the label pass on for the chart.
PieChart* PieChart::Label(base::Str text) {
  if (slices.Size() > 0) slices[slices.Size() - 1].label = text, labels_on = true;
  return this;
}

PieChart* PieChart::TooltipName(base::Str text) {
  if (slices.Size() > 0) slices[slices.Size() - 1].tooltip_name = text;
  return this;
}

PieChart* PieChart::TooltipValue(base::Str text) {
  if (slices.Size() > 0) slices[slices.Size() - 1].tooltip_value = text;
  return this;
}

PieChart* PieChart::LabelGap(f32 gap) { return label_gap = gap, this; }
PieChart* PieChart::LabelColor(Rgba color) { return label_color = color, label_color_set = true, this; }
PieChart* PieChart::OuterRadius(f32 radius) { return outer_radius = radius, this; }
PieChart* PieChart::InnerRadius(f32 radius) { return inner_radius = radius, inner_is_ratio = false, this; }
// Shares its field with InnerRadius; inner_is_ratio says how to read the number, so the later of
// the two calls wins.
PieChart* PieChart::InnerRadiusRatio(f32 ratio) { return inner_radius = ratio, inner_is_ratio = true, this; }
PieChart* PieChart::PadAngle(f32 radians) { return pad_angle = radians, this; }

f32 PieChart::ResolveOuterRadius(f32 height) const { return outer_radius > 0 ? outer_radius : kPiePieShare * height; }

// An absolute radius is returned unclamped, so callers must cope with zero or less. A ratio is
// forced into 0 to 1, with NaN handled first because clamp would pass it through; 0.6 of an outer
// radius of 80 gives 48.
f32 PieChart::ResolveInnerRadius(f32 outer) const {
  if (!inner_is_ratio) return inner_radius;
  f32 ratio = std::isnan(inner_radius) ? 0 : std::clamp(inner_radius, 0.0f, 1.0f);
  return outer * ratio;
}

// The hook keeps a raw pointer to this chart, which must therefore live until the element has been
// painted. A set outer radius fixes the element at the pie's diameter; otherwise it fills its
// parent and the radius comes from the height at paint time.
El* PieChart::IntoEl() {
  El* el = Div(arena);
  if (!el) return nullptr;
  if (accessible_label.s) el->Role(RoleImage)->AriaLabel(accessible_label);
  if (outer_radius > 0) el->W(2 * outer_radius)->H(2 * outer_radius);
  else el->SizeFull();
  return el->PaintHook(PaintPie, this);
}

// Returns the spring value for the hovered slice and 0 for the others, which therefore drop back
// at once. The slice pass and the label pass both call it with the same key, so a leader line
// starts at the lifted edge.
f32 PieSliceLift(PaintCtx* pc, const PieChart& chart, int slice, int hovered, f32 q) {
  if (!pc || !pc->window || !pc->app || slice != hovered || !(q > 0)) return 0;
  char key[32];
  int n = std::snprintf(key, sizeof key, "pie-slice-%d", hovered);
  // Hashes a text such as "pie-slice-2" and clears the top two bits; results 0 and 1 both become 1
  // below, so the spring's id is not zero.
  u32 h = base::Fnv1a32(base::kFnv32Offset, key, size_t(n > 0 ? n : 0)) & 0x3FFFFFFFu;
  Ctx ctx{pc->app, pc->window, pc->window->frameArena, kNoEntity, chart.id};
  return SpringValue(&ctx, h < 2 ? 1 : h, 1, vorn::plot::PointerSpring(pc->app));
}

// Sorts one side by height, pushes labels down to keep the spacing, then pulls them back up from
// the lower limit. With heights 20, 24, 28 and highest 40, the push gives 20, 32, 44, the last is
// cut to 40, and the pull gives 16, 28, 40. Heights are relative to the pie's centre, y grows
// downwards, and the caller's array is reordered in place.
void PieSpreadLabels(PieLabelLayout* labels, int count, f32 lowest, f32 highest) {
  if (!labels || count <= 0) return;
  for (int i = 1; i < count; i++) {  // stable insertion sort by elbow height
    PieLabelLayout item = labels[i];
    int j = i - 1;
    for (; j >= 0 && labels[j].elbow.y > item.elbow.y; j--) labels[j + 1] = labels[j];
    labels[j + 1] = item;
  }
  for (int i = 1; i < count; i++)
    labels[i].elbow.y = std::max(labels[i].elbow.y, labels[i - 1].elbow.y + kPieLabelSpacing);
  if (labels[count - 1].elbow.y > highest) labels[count - 1].elbow.y = highest;
  for (int i = count - 2; i >= 0; i--)
    labels[i].elbow.y = std::min(labels[i].elbow.y, labels[i + 1].elbow.y - kPieLabelSpacing);
  if (labels[0].elbow.y < lowest) labels[0].elbow.y = lowest;
}

// --- Painting ---

namespace {

// State of a single paint, filled by PaintPie and then passed through hover, slices, labels and
// tooltip. The defaults describe a fully drawn pie with nothing hovered.
struct PieFrame {
  PaintCtx* pc;
  El* el;
  const PieChart* chart;
  const Theme* theme;
  base::PointF c;  // the centre in window coordinates
  f32 R = 0, total = 0;
  f32 d = 1;         // drawn fraction of the appear run
  int h = -1;        // hovered slice
  f32 q = 0;         // hover progress
  base::PointF tip;  // tooltip position within the element
  vorn::plot::PlotAppear appear;
};

// The slice under the pointer, or -1.
int PieSliceUnder(const PieFrame& f) {
  const Bounds& b = f.el->bounds;
  f32 dx = f.pc->pointer.x - b.x - b.w / 2, dy = f.pc->pointer.y - b.y - b.h / 2;
  // Adding a quarter turn moves angle zero from the right to the top, clockwise because y grows
  // downwards. fmod keeps the sign, so the upper left quarter comes out negative: -135 degrees
  // becomes -45 and is wrapped to 315 on the next line.
  f32 a = std::fmod(std::atan2(dy, dx) + kPiePiF / 2, 2 * kPiePiF);
  if (a < 0) a += 2 * kPiePiF;
  f32 r = std::sqrt(dx * dx + dy * dy), inner = std::max(f.chart->ResolveInnerRadius(f.R), 0.0f);
  f32 start = 0;
  int i = 0;
  for (const PieSlice& s : f.chart->slices) {
    // The full sweep, neither scaled by the appear run nor shortened by the pad angle, so the gap
    // after a slice still counts as that slice.
    f32 sweep = PieUsable(s.value) ? s.value / f.total * 2 * kPiePiF : 0;
    // The start is inclusive and the end exclusive, so a shared border belongs to the later slice
    // and a zero sweep cannot match. The radius test uses the resting outline without the lift.
    if (start <= a && a < start + sweep && inner <= r && r <= std::max(f.R - s.inset, 0.0f)) return i;
    start += sweep, i++;
  }
  return -1;
}

// Must run before the paint passes, which read the hovered index and progress it stores. On an
// early return the defaults stay: no slice, progress 0.
void PieTrackPieHover(PieFrame& f) {
  const PieChart& chart = *f.chart;
  if (!chart.hover_tooltip || !f.pc->app || !f.pc->window) return;
  const Bounds& b = f.el->bounds;
  PaintFollowsPointer(f.pc, b);
  base::PointF local{f.pc->pointer.x - b.x, f.pc->pointer.y - b.y};
  ChartTrackIndexHover(f.pc, chart.id, f.appear, local, PieSliceUnder(f), &f.h, &f.q, &f.tip);
  // Without a hovered slice the progress must not linger, since it drives the dimming.
  if (f.h < 0) f.q = 0;
}

void PiePaintSlices(PieFrame& f) {
  const PieChart& chart = *f.chart;
  f32 angle = -kPiePiF / 2;
  f32 dim = std::clamp(1 - kPieDimPerProgress * f.q, 0.0f, 1.0f);
  int i = 0;
  for (const PieSlice& s : chart.slices) {
    // The appear fraction scales each sweep, so the pie opens from the top as a whole: at 0.5 a
    // slice worth a quarter of the total spans 45 degrees and all slices together fill half the
    // circle.
    f32 sweep = PieUsable(s.value) ? f.d * s.value / f.total * 2 * kPiePiF : 0;
    // The gap is cut from the end of the drawn arc while the angle advances by the full sweep, so
    // gaps don't shift later slices. A slice no wider than the gap is skipped.
    f32 m = sweep - chart.pad_angle;
    int index = i++;
    f32 start = angle;
    angle += sweep;
    if (!(m > 0)) continue;
    // Inset and lift move only the outer edge; the hole is resolved from the common radius and
    // stays round across slices.
    f32 outer = f.R - s.inset + kPieLift * PieSliceLift(f.pc, chart, index, f.h, f.q);
    f32 inner = chart.ResolveInnerRadius(f.R);
    Path* path = PathNew(f.pc, true);
    // Runs forwards along the outer arc, then backwards along the inner one to form a ring
    // segment. Without a hole, a line to the centre makes a wedge instead.
    PathArcTo(f.pc, path, f.c.x, f.c.y, outer, start, start + m, true);
    if (inner > 0) PathArcTo(f.pc, path, f.c.x, f.c.y, inner, start + m, start, false);
    else PathLineTo(f.pc, path, f.c.x, f.c.y);
    PathClose(f.pc, path);
    Rgba color = s.color;
    if (f.h >= 0 && index != f.h) color.a = u8(f32(color.a) * dim);
    PathFill(f.pc, path, color, 0, 0);
    PathFree(f.pc, path);
  }
}

// Draws one side's labels. Spreading changes only the elbow heights, so a leader may slant from
// the slice to its elbow, but its second part stays level.
void PiePaintSide(PieFrame& f, PieLabelLayout* side, int n, bool right, f32 g) {
  const PieChart& chart = *f.chart;
  Rgba text = chart.label_color_set ? chart.label_color : f.theme->foreground, leader = f.theme->border;
  text.a = u8(f32(text.a) * g), leader.a = u8(f32(leader.a) * g);
  PieSpreadLabels(side, n, kPieLabelMargin - f.c.y, f.c.y - kPieLabelMargin);
  f32 reach = f.R + chart.label_gap;
  for (int k = 0; k < n; k++) {
    const PieLabelLayout& l = side[k];
    f32 ex = f.c.x + l.elbow.x, ey = f.c.y + l.elbow.y;
    CanvasLine(f.pc, f.c.x + l.edge.x, f.c.y + l.edge.y, ex, ey, 1, leader, nullptr);
    CanvasLine(f.pc, ex, ey, f.c.x + (right ? reach : -reach), ey, 1, leader, nullptr);
    f32 x = f.c.x + reach + 4;
    // Left labels must end 4 units beyond the leader, so their width is measured and subtracted;
    // right labels simply start there.
    if (!right) x = f.c.x - (reach + 4) - MeasureText(f.pc, l.text, kPieLabelSize, 0, false, 0, 0).w;
    DrawTextBaseline(f.pc, l.text, x, ey + 4, kPieLabelSize, text, 0);
  }
}

void PiePaintLabels(PieFrame& f) {
  const PieChart& chart = *f.chart;
  // Maps the last part of the appear run to 0 to 1: a drawn fraction of 0.85 gives 0.5, and at 0.7
  // or below the labels are skipped.
  f32 g = std::min((f.d - kPieLabelFadeStart) / (1 - kPieLabelFadeStart), 1.0f);
  if (!chart.labels_on || !(g > 0)) return;
  int n = chart.slices.Size();
  // One block holds both sides, each with room for all n slices, because every label may land on
  // the same side.
  auto* all = static_cast<PieLabelLayout*>(base::Alloc(base::GetTempArena(), int(sizeof(PieLabelLayout)) * 2 * n));
  if (!all) return;
  PieLabelLayout *left = all, *right = all + n;
  int nl = 0, nr = 0, i = 0;
  f32 start = -kPiePiF / 2, reach = f.R + chart.label_gap;
  for (const PieSlice& s : chart.slices) {
    // Full sweeps again, so labels fade in at their final angles instead of travelling with the
    // growing slices.
    f32 sweep = PieUsable(s.value) ? s.value / f.total * 2 * kPiePiF : 0;
    f32 mid = start + sweep / 2;
    int index = i++;
    start += sweep;
    if (s.label.len <= 0 || sweep < kPieMinLabelSweep) continue;
    // The leader's start is capped at the elbow's distance. With radius 80, gap 4 and full lift 6,
    // the edge would be 86 and is held at 84, so the line can't run backwards.
    f32 e = std::min(f.R - s.inset + kPieLift * PieSliceLift(f.pc, chart, index, f.h, f.q), reach);
    PieLabelLayout l{{e * std::cos(mid), e * std::sin(mid)}, {reach * std::cos(mid), reach * std::sin(mid)}, s.label};
    if (l.elbow.x > 0) right[nr++] = l;
    else left[nl++] = l;
  }
  PiePaintSide(f, right, nr, true, g);
  PiePaintSide(f, left, nl, false, g);
}

void PaintPieTooltip(PieFrame& f) {
  if (f.h < 0 || !(f.q > 0) || !f.pc->app || f.h >= f.chart->slices.Size()) return;
  PieChart& chart = const_cast<PieChart&>(*f.chart);
  const PieSlice& s = chart.slices[f.h];
  base::Str name = s.tooltip_name.len > 0 ? s.tooltip_name : chart.tooltip_label;
  base::Str value = s.tooltip_value;
  // Without a given text, shows the value and its share: 30 out of 120 becomes "30 (25.0%)". The
  // text is copied to temporary storage because the buffer ends with this block.
  if (value.len <= 0) {
    char text[64];
    int n = std::snprintf(text, sizeof text, "%g (%.1f%%)", f64(s.value), f64(s.value) / f64(f.total) * 100);
    value = n > 0 ? base::StrDupTemp(text, n) : base::Str{};
  }
  PaintChartTooltip(f.pc, f.el, *f.theme, f.tip, f.q, base::Str{}, s.color, name, value);
}

}  // namespace

void PaintPie(PaintCtx* pc, El* el, void* data) {
  auto* chart = static_cast<PieChart*>(data);
  if (!pc || !el || !chart || chart->slices.Size() <= 0) return;
  PieFrame f{pc, el, chart, ThemeNow(pc->app)};
  // The total must be complete before any angle is computed, since each sweep divides by it.
  // Finite values can still overflow the sum to infinity, which the next check rejects.
  for (const PieSlice& s : chart->slices) f.total += PieUsable(s.value) ? s.value : 0;
  if (!(f.total > 0) || !std::isfinite(f.total)) return;
  const Bounds& b = el->bounds;
  f.c = base::PointF{b.x + b.w / 2, b.y + b.h / 2};
  f.R = chart->ResolveOuterRadius(b.h);
  if (chart->appear.enabled && pc->window && pc->app) {
    Ctx ctx{pc->app, pc->window, pc->window->frameArena, kNoEntity, chart->id};
    f.appear = vorn::plot::TrackAppear(&ctx, chart->appear.key);
    f.d = f.appear.Progress();
  }
  // Hover comes first because the other passes depend on it; the tooltip comes last so that it
  // lies over slices and labels.
  PieTrackPieHover(f);
  PiePaintSlices(f);
  PiePaintLabels(f);
  PaintPieTooltip(f);
}

}  // namespace vorn::component
