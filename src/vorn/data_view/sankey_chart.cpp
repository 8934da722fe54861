// The Sankey chart: its builder and painter. The kit's Sankey layout places nodes and links inside
// the room the node labels leave; links are bands shaded from their source's colour to their
// target's, dimmed away from the hovered node; the chart is revealed from left to right while it
// appears; labels sit beside the outer columns and above the inner ones, shortened to fit; the
// hovered node's card is painted beside the pointer. A link outside the nodes or a cycle draws
// nothing, and values that are not finite count as no flow.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vorn/data_view/chart_builder.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/paint/text_draw.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Applies to a line whose font size is zero or below. Such a line is given a height of 12, the
// same size-plus-two step that an explicit size gets.
constexpr f32 kSankeyDefaultLabelSize = 10;
constexpr f32 kSankeyRoomShare = 0.2f;          // each side's label room at most this share of the width
constexpr f32 kSankeyVerticalRoomShare = 0.6f;  // top and bottom room together at most this share
constexpr f32 kSankeyBottomRoom = 2;
constexpr f32 kSankeyRevealOverhang = 4;
// At full hover progress a link that does not touch the hovered node keeps 1 - 0.7 = 0.3 of its
// opacity, so a link opacity of 0.5 falls to 0.15.
constexpr f32 kSankeyDimPerProgress = 0.7f;
// Labels are measured, shortened and drawn at the normal weight, the one the plot texts' truncation
// measures with: drawn at the default weight, a label of 18 points or more would be semibold and
// overflow the width it was shortened for.
constexpr FontWeight kSankeyLabelWeight = 400;

// The builder's per-node setters change whichever node was added last. Before the first Node call
// this is null, and those setters then do nothing.
SankeyChartNode* SankeyLastNode(base::ArenaVec<SankeyChartNode>& nodes) {
  return nodes.Size() > 0 ? &nodes[nodes.Size() - 1] : nullptr;
}

// One NaN or infinite value would otherwise make a node's whole sum non-finite. Negative values
// pass through unchanged.
f64 SankeyFlow(f64 v) { return std::isfinite(v) ? v : 0; }

}  // namespace

// --- Labels ---

SankeyLabel SankeyLabel::New(base::Str text) {
  SankeyLabel l;
  l.text = text;
  return l;
}

// Works on a copy, so a shared label can be varied without changing it. The separate flag is what
// tells a chosen colour from an unset one; an unset one is painted in the theme's foreground.
SankeyLabel SankeyLabel::Color(Rgba c) const {
  SankeyLabel l = *this;
  l.color = c, l.color_set = true;
  return l;
}

SankeyLabel SankeyLabel::FontSize(f32 size) const {
  SankeyLabel l = *this;
  l.font_size = size;
  return l;
}

// A size of 14 gives 16, and an unset size gives 12. SankeyLineHeightOf applies the same rule to
// the lines being painted, so the two must change together.
f32 SankeyLabel::LineHeight() const { return font_size > 0 ? font_size + 2 : 12; }

// Custom labels replace the standard lines altogether, so a custom node with an empty list has no
// lines. The count must agree with SankeyNodeLine, because callers use it as the bound for the
// line index.
int SankeyNodeLineCount(const SankeyChartNode& node, base::Str value_text) {
  if (node.custom) return node.custom_labels.Size();
  return (value_text.len > 0) + (node.note.len > 0) + (node.name.len > 0);
}

// Standard lines run from top to bottom as value, note, name, with empty ones squeezed out: a node
// with a value and a name but no note has its name at index 1. An index out of range gives an
// empty line there, but the custom branch does not check it, so callers must stay below
// SankeyNodeLineCount.
SankeyLine SankeyNodeLine(const SankeyChartNode& node, base::Str value_text, int line, const Theme& theme) {
  if (node.custom) {
    const SankeyLabel& l = const_cast<SankeyChartNode&>(node).custom_labels[line];
    return SankeyLine{l.text, l.color, l.font_size, l.color_set};
  }
  SankeyLine lines[3];
  int n = 0;
  if (value_text.len > 0) lines[n++] = SankeyLine{value_text, theme.foreground, 0, true};
  if (node.note.len > 0) lines[n++] = SankeyLine{node.note, node.note_color, 0, true};
  if (node.name.len > 0) lines[n++] = SankeyLine{node.name, theme.muted_foreground, 0, true};
  return line >= 0 && line < n ? lines[line] : SankeyLine{};
}

// A node's throughput is the larger of what leaves it and what enters it: receiving 5 and 3 while
// sending 6 gives 8. The outgoing sums are gathered in the output array itself and the incoming
// ones in scratch memory. An end outside the nodes is skipped on its own, while the link's other
// end still counts.
void SankeyChartThroughput(const SankeyLink* links, int link_count, f64* out, int node_count) {
  if (!out || node_count <= 0) return;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  auto* in = static_cast<f64*>(base::Alloc(temp, int(sizeof(f64)) * node_count));
  for (int i = 0; i < node_count; i++) out[i] = 0;
  if (in) {
    for (int i = 0; i < node_count; i++) in[i] = 0;
    for (int k = 0; links && k < link_count; k++) {
      const SankeyLink& l = links[k];
      if (l.source >= 0 && l.source < node_count) out[l.source] += SankeyFlow(l.value);
      if (l.target >= 0 && l.target < node_count) in[l.target] += SankeyFlow(l.value);
    }
    for (int i = 0; i < node_count; i++) out[i] = std::max(out[i], in[i]);
  }
  // Frees only the incoming sums. SankeyPrepare takes the output array from this same arena before
  // the mark, so it survives.
  temp->PopTo(mark);
}

// --- Builder ---

SankeyChart* SankeyChart::New(Ctx* ctx, const char* file, int line) {
  SankeyChart* c = base::ArenaNew<SankeyChart>(ctx ? ctx->arena : nullptr);
  if (c) ChartHeadInit(c, ctx, file, line);
  return c;
}

SankeyChart* SankeyChart::Node(base::Str name) {
  SankeyChartNode n;
  n.name = name;
  nodes.Append(arena, n);
  return this;
}

SankeyChart* SankeyChart::NodeColored(base::Str name, Rgba color) {
  Node(name);
  if (SankeyChartNode* n = SankeyLastNode(nodes)) n->color = color, n->color_set = true;
  return this;
}

// The text is ignored while ShowValues is on, since the computed throughput then takes its place.
SankeyChart* SankeyChart::NodeValue(base::Str text) {
  if (SankeyChartNode* n = SankeyLastNode(nodes)) n->value_text = text;
  return this;
}

SankeyChart* SankeyChart::NodeNote(base::Str text, Rgba color) {
  if (SankeyChartNode* n = SankeyLastNode(nodes)) n->note = text, n->note_color = color;
  return this;
}

SankeyChart* SankeyChart::CustomLabel(const SankeyLabel& label) { return CustomLabels(&label, 1); }

// The node becomes custom even when no labels are passed, which hides its value, note and name.
// Repeated calls add further lines, and a custom node's tooltip also goes without a title.
SankeyChart* SankeyChart::CustomLabels(const SankeyLabel* labels, int count) {
  SankeyChartNode* n = SankeyLastNode(nodes);
  if (!n) return this;
  n->custom = true;
  if (labels && count > 0) n->custom_labels.AppendMany(arena, labels, count);
  return this;
}

SankeyChart* SankeyChart::TooltipName(base::Str text) {
  if (SankeyChartNode* n = SankeyLastNode(nodes)) n->tooltip_name = text;
  return this;
}

SankeyChart* SankeyChart::TooltipValue(base::Str text) {
  if (SankeyChartNode* n = SankeyLastNode(nodes)) n->tooltip_value = text;
  return this;
}

// Source and target are zero-based positions in the order of the Node calls. They are not checked
// here, so links may be added before their nodes; the check comes when the chart is painted.
SankeyChart* SankeyChart::Link(int source, int target, f64 value) {
  links.Append(arena, SankeyLink{source, target, value});
  return this;
}

SankeyChart* SankeyChart::NodeWidth(f32 v) { return node_width = v, this; }
SankeyChart* SankeyChart::NodePadding(f32 v) { return node_padding = v, this; }
SankeyChart* SankeyChart::NodeCornerRadius(f32 v) { return node_corner_radius = v, this; }
SankeyChart* SankeyChart::LinkOpacity(f32 v) { return link_opacity = v, this; }
SankeyChart* SankeyChart::MinLinkWidth(f32 v) { return min_link_width = v, this; }
SankeyChart* SankeyChart::LabelGap(f32 v) { return label_gap = v, this; }
SankeyChart* SankeyChart::NodeAlign(SankeyAlign align) { return node_align = align, this; }
SankeyChart* SankeyChart::Iterations(int n) { return iterations = n, this; }
SankeyChart* SankeyChart::ValueScale(SankeyValueScale scale) { return value_scale = scale, this; }
SankeyChart* SankeyChart::ShowValues(bool on) { return show_values = on, this; }

// The element keeps a plain pointer to this chart for its paint hook, so the chart must live as
// long as the element does.
El* SankeyChart::IntoEl() {
  El* el = Div(arena);
  if (!el) return nullptr;
  if (accessible_label.s) el->Role(RoleImage)->AriaLabel(accessible_label);
  return el->PaintHook(PaintSankey, this);
}

// --- Painting ---

namespace {

// Everything one paint needs, passed from step to step. The arrays come from the temporary arena
// and are valid only until PaintSankey rolls it back. PaintSankey fills the first four members by
// position, so their order matters.
struct SankeyFrame {
  PaintCtx* pc;
  El* el;
  SankeyChart* chart;
  const Theme* theme;
  SankeyGraph graph;
  int layers = 0;
  const SankeyChartNode* nodes = nullptr;  // flattened
  f64* throughput = nullptr;
  base::Str* value_texts = nullptr;
  Rgba* colors = nullptr;
  // Each node's lines' widths, measured once: node i's from line_widths + line_start[i].
  int* line_start = nullptr;
  f32* line_widths = nullptr;
  f32 left = 0, right = 0, top = 0, bottom = 0;  // label room
  bool any_line = false;
  // The appearance progress, where 1 shows the chart whole and is kept when no appearance is
  // tracked. Below it, h is the hovered node or -1, and q is how far its highlight has come.
  f32 o = 1;
  int h = -1;
  f32 q = 0;
  base::PointF tip;
  vorn::plot::PlotAppear appear;
};

f32 SankeyLineSize(const SankeyLine& l) { return l.font_size > 0 ? l.font_size : kSankeyDefaultLabelSize; }
f32 SankeyLineHeightOf(const SankeyLine& l) { return l.font_size > 0 ? l.font_size + 2 : 12; }

// A line without text still adds its height, so an empty custom label works as a spacer.
// SankeyPaintLabels moves down by the same heights.
f32 SankeyLinesHeight(SankeyFrame& f, int i) {
  f32 s = 0;
  int n = SankeyNodeLineCount(f.nodes[i], f.value_texts[i]);
  for (int k = 0; k < n; k++) s += SankeyLineHeightOf(SankeyNodeLine(f.nodes[i], f.value_texts[i], k, *f.theme));
  return s;
}

// Measures every line of every node at the labels' weight (0 for a line without text); false
// without memory.
bool SankeyMeasureLines(SankeyFrame& f) {
  int n = f.graph.nodes.len, total = 0;
  base::Arena* temp = base::GetTempArena();
  // The extra entry closes the last node's range, so node i owns the widths from line_start[i] up
  // to line_start[i + 1]. Line counts of 2, 0 and 3 give starts of 0, 2, 2 and 5.
  f.line_start = static_cast<int*>(base::Alloc(temp, int(sizeof(int)) * (n + 1)));
  if (!f.line_start) return false;
  for (int i = 0; i < n; i++) f.line_start[i] = total, total += SankeyNodeLineCount(f.nodes[i], f.value_texts[i]);
  f.line_start[n] = total;
  // At least one element is requested, because a null result is taken as a failure and a chart
  // without any labels must still be drawn.
  f.line_widths = static_cast<f32*>(base::Alloc(temp, int(sizeof(f32)) * std::max(total, 1)));
  if (!f.line_widths) return false;
  for (int i = 0; i < n; i++) {
    for (int k = 0; k < f.line_start[i + 1] - f.line_start[i]; k++) {
      SankeyLine l = SankeyNodeLine(f.nodes[i], f.value_texts[i], k, *f.theme);
      f.line_widths[f.line_start[i] + k] =
          l.text.len > 0 ? vorn::plot::MeasureTextWidth(f.pc, l.text, SankeyLineSize(l)) : 0;
    }
  }
  return true;
}

f32 SankeyWidestLine(SankeyFrame& f, int i) {
  f32 w = 0;
  for (int k = f.line_start[i]; k < f.line_start[i + 1]; k++) w = std::max(w, f.line_widths[k]);
  return w;
}

// Needs the layers from the topology and the measured widths, and must run before the layout,
// which is confined to what is left. In a 300-wide element with a gap of 6, a widest left line of
// 70 asks for 76 but gets 60, so its text has 54 to fit in.
void SankeyComputeRoom(SankeyFrame& f, const Bounds& b) {
  int n = f.graph.nodes.len;
  f32 widestLeft = 0, widestRight = 0, inner = 0;
  for (int i = 0; i < n; i++) {
    if (SankeyNodeLineCount(f.nodes[i], f.value_texts[i]) <= 0) continue;
    f.any_line = true;
    int layer = f.graph.nodes[i].layer;
    if (layer == 0) widestLeft = std::max(widestLeft, SankeyWidestLine(f, i));
    else if (layer == f.layers - 1) widestRight = std::max(widestRight, SankeyWidestLine(f, i));
    else inner = std::max(inner, SankeyLinesHeight(f, i) + 2);
  }
  // Without any line the rooms stay zero and the nodes may use the whole element.
  if (!f.any_line) return;
  f.left = std::min(widestLeft + f.chart->label_gap, kSankeyRoomShare * b.w);
  f.right = f.layers > 1 ? std::min(widestRight + f.chart->label_gap, kSankeyRoomShare * b.w) : 0;
  f.top = f.layers < 3 ? 0 : inner;
  f.bottom = kSankeyBottomRoom;
  f32 limit = kSankeyVerticalRoomShare * b.h;
  if (f.top + f.bottom > limit) {
    // Both rooms shrink by the same factor. At a height of 50 the limit is 30, so a top of 40 and
    // a bottom of 2 are scaled by 30 / 42 to about 28.6 and 1.4.
    f32 scale = limit / (f.top + f.bottom);
    f.top *= scale, f.bottom *= scale;
  }
}

Rgba SankeyNodeColor(const SankeyChartNode& node, const Theme& t, int i) {
  if (node.color_set) return node.color;
  const Rgba cycle[5] = {t.base_blue, t.base_green, t.base_yellow, t.base_magenta, t.base_cyan};
  // The position counts nodes with their own colour too, so setting one node's colour leaves the
  // others' as they were. The sixth node starts the cycle again.
  return cycle[i % 5];
}

// The node under a point of the element (the last one wins), or -1.
int SankeyNodeUnder(const SankeyFrame& f, base::PointF p) {
  int hit = -1;
  for (int i = 0; i < f.graph.nodes.len; i++) {
    const SankeyNodeLayout& n = f.graph.nodes[i];
    // The height is raised to at least 1 as it is when painting, so a node thinner than that can
    // still be hovered. Taking the last match agrees with the paint order, in which later nodes
    // cover earlier ones.
    if (n.x0 <= p.x && p.x <= n.x1 && n.y0 <= p.y && p.y <= std::max(n.y1, n.y0 + 1)) hit = i;
  }
  return hit;
}

Rgba SankeyAlpha(Rgba c, f32 factor) {
  // Scales the alpha the colour already has, so a translucent node colour stays translucent. The
  // clamp comes before the cast because converting an out-of-range float to an integer is
  // undefined.
  c.a = u8(std::clamp(f32(c.a) * factor, 0.0f, 255.0f));
  return c;
}

// A link's band: from the source's right edge to the target's left edge, at least the minimum
// width at each end, centred on the link's ends.
FlowBand SankeyLinkBand(const SankeyFrame& f, const SankeyLinkLayout& l, const Bounds& b) {
  const SankeyNodeLayout &s = f.graph.nodes[l.source], &t = f.graph.nodes[l.target];
  // These are half widths: with a minimum of 2, an end 0.5 wide gets 1 on each side of its centre.
  // When one argument is NaN, fmax returns the other, so a NaN width falls back to the minimum.
  f32 a = std::fmax(f.chart->min_link_width, l.sourceWidth) / 2,
      c = std::fmax(f.chart->min_link_width, l.targetWidth) / 2;
  f32 y0 = b.y + l.y0, y1 = b.y + l.y1;
  return FlowBand{b.x + s.x1, y0 - a, y0 + a, b.x + t.x0, y1 - c, y1 + c};
}

void SankeyPaintLinksAndNodes(SankeyFrame& f, const Bounds& b) {
  for (int k = 0; k < f.graph.links.len; k++) {
    const SankeyLinkLayout& l = f.graph.links[k];
    // Written as a negation so that NaN is skipped along with zero and negative values. Without
    // this the minimum width would make a link with no flow visible.
    if (!(l.value > 0)) continue;
    f32 alpha = f.chart->link_opacity;
    if (f.h >= 0 && l.source != f.h && l.target != f.h) alpha *= 1 - kSankeyDimPerProgress * f.q;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    FlowBand band = SankeyLinkBand(f, l, b);
    // A NaN or infinity in any term carries into the sum, so one test covers all six coordinates.
    if (!std::isfinite(band.x0 + band.top0 + band.bottom0 + band.x1 + band.top1 + band.bottom1)) continue;
    // The band's gradient runs between the middles of its ends, which are the link's ends.
    CanvasFillFlowBand(f.pc, band, SankeyAlpha(f.colors[l.source], alpha), SankeyAlpha(f.colors[l.target], alpha));
  }
  // Nodes are painted after the links so that they lie over the ends of the bands.
  for (int i = 0; i < f.graph.nodes.len; i++) {
    const SankeyNodeLayout& n = f.graph.nodes[i];
    f32 w = n.x1 - n.x0, h = std::max(n.y1, n.y0 + 1) - n.y0;
    if (!std::isfinite(w + h + n.x0 + n.y0)) continue;
    // The radius is held to half the shorter side, so a node 10 wide and 1 high is rounded by at
    // most 0.5.
    f32 radius = std::min(f.chart->node_corner_radius, std::max(std::min(w, h) / 2, 0.0f));
    CanvasFillRound(f.pc, b.x + n.x0, b.y + n.y0, w, h, radius, f.colors[i]);
  }
}

// Positions are worked out in the element's coordinates, and the element's origin is added only
// when drawing. The appearance progress fades the text in, since the labels are painted outside
// the reveal clip.
void SankeyPaintLabels(SankeyFrame& f, const Bounds& b) {
  f32 g = std::clamp(f.o, 0.0f, 1.0f);
  f32 gap = f.chart->label_gap;
  for (int i = 0; i < f.graph.nodes.len; i++) {
    const SankeyNodeLayout& n = f.graph.nodes[i];
    int count = SankeyNodeLineCount(f.nodes[i], f.value_texts[i]);
    f32 s = SankeyLinesHeight(f, i);
    if (count <= 0 || !(s > 0)) continue;
    // Centres the block on its node but keeps it inside the element: a block 24 high around a
    // middle of 5 would start at -7 and is moved to 0. A block taller than the element starts at 0
    // as well. Inner columns replace this value below.
    f32 mid = (n.y0 + n.y1) / 2, top = std::clamp(mid - s / 2, 0.0f, std::max(b.h - s, 0.0f));
    // A centred line can extend only as far as the nearer side edge allows, so a node centred at
    // 30 in a 300-wide element has 60 for its text.
    f32 m = (n.x0 + n.x1) / 2, avail = 2 * std::min(m, b.w - m);
    u8 align = 1;  // 0 ends at the anchor, 1 centred, 2 starts at it
    f32 anchor = m;
    if (n.layer == 0) align = 0, anchor = n.x0 - gap, avail = f.left - gap;
    else if (n.layer == f.layers - 1) align = 2, anchor = n.x1 + gap, avail = f.right - gap;
    else top = n.y0 - s - 2;
    for (int k = 0; k < count; k++) {
      SankeyLine l = SankeyNodeLine(f.nodes[i], f.value_texts[i], k, *f.theme);
      f32 size = SankeyLineSize(l);
      if (l.text.len > 0 && avail > 0) {
        // A line that fits is drawn as measured; only a longer one is shortened and measured again.
        base::Str text = l.text;
        f32 w = f.line_widths[f.line_start[i] + k];
        if (!(w <= avail)) {
          text = vorn::plot::TruncateTextToWidth(f.pc, base::GetTempArena(), l.text, size, avail);
          // Lines that end at or are centred on the anchor are placed by their width, so the
          // shortened text's own width is needed.
          w = vorn::plot::MeasureTextWidth(f.pc, text, size);
        }
        f32 x = align == 0 ? anchor - w : align == 1 ? anchor - w / 2 : anchor;
        Rgba color = SankeyAlpha(l.color_applies ? l.color : f.theme->foreground, g);
        DrawTextAt(f.pc, text, b.x + x, b.y + top, 0, size, color, false, false, -1,
                   u16(vorn::plot::FontWeightIndex(kSankeyLabelWeight)), 0);
      }
      // Moves on for lines that were not drawn too, which keeps the others where SankeyLinesHeight
      // assumed them.
      top += SankeyLineHeightOf(l);
    }
  }
}

void PaintSankeyTooltip(SankeyFrame& f) {
  if (f.h < 0 || !(f.q > 0) || !f.pc->app || f.h >= f.graph.nodes.len) return;
  const SankeyChartNode& node = f.nodes[f.h];
  // The node's own tooltip value comes first, then the text shown on its label, and last the
  // computed throughput.
  base::Str value = node.tooltip_value.len > 0 ? node.tooltip_value : f.value_texts[f.h];
  if (value.len <= 0) {
    char text[64];
    int n = std::snprintf(text, sizeof text, "%g", f.throughput[f.h]);
    // The text is copied because the local buffer ends with this block while the value is used
    // after it.
    value = n > 0 ? base::StrDupTemp(text, n) : base::Str{};
  }
  base::Str title = node.custom ? base::Str{} : node.name;
  PaintChartTooltip(f.pc, f.el, *f.theme, f.tip, f.q, title, f.colors[f.h], node.tooltip_name, value);
}

// The order is fixed by what each step needs: the topology gives the layers, the value texts and
// widths give the label room, and only then can the layout place nodes in the rest. False means
// that nothing is drawn. The caller has already ruled out a chart without nodes or links.
bool SankeyPrepare(SankeyFrame& f, const Bounds& b) {
  SankeyChart& c = *f.chart;
  int n = c.nodes.Size(), m = c.links.Size();
  base::Arena* temp = base::GetTempArena();
  f.nodes = c.nodes.Flatten(temp);
  const SankeyLink* links = c.links.Flatten(temp);
  f.throughput = static_cast<f64*>(base::Alloc(temp, int(sizeof(f64)) * n));
  f.value_texts = static_cast<base::Str*>(base::Alloc(temp, int(sizeof(base::Str)) * n));
  f.colors = static_cast<Rgba*>(base::Alloc(temp, int(sizeof(Rgba)) * n));
  if (!f.nodes || !links || !f.throughput || !f.value_texts || !f.colors) return false;
  Sankey settings;
  settings.nodeWidth = c.node_width, settings.nodePadding = c.node_padding, settings.align = c.node_align;
  settings.iterations = c.iterations, settings.valueScale = c.value_scale;
  if (SankeyTopology(settings, n, links, m, &f.graph) != 0) return false;
  f.layers = SankeyLayerCount(&f.graph);
  SankeyChartThroughput(links, m, f.throughput, n);
  for (int i = 0; i < n; i++) {
    char text[64];
    int len = c.show_values ? std::snprintf(text, sizeof text, "%.0f", f.throughput[i]) : 0;
    f.value_texts[i] = c.show_values ? base::StrDupTemp(text, len > 0 ? len : 0) : f.nodes[i].value_text;
    f.colors[i] = SankeyNodeColor(f.nodes[i], *f.theme, i);
  }
  if (!SankeyMeasureLines(f)) return false;
  SankeyComputeRoom(f, b);
  settings.x0 = f.left, settings.y0 = f.top;
  // Keeps the layout area at least one point wide and high, even in an element so small that the
  // label room leaves less.
  settings.x1 = std::max(b.w - f.right, f.left + 1), settings.y1 = std::max(b.h - f.bottom, f.top + 1);
  SankeyLayoutFrom(settings, &f.graph);
  return true;
}

}  // namespace

void PaintSankey(PaintCtx* pc, El* el, void* data) {
  auto* chart = static_cast<SankeyChart*>(data);
  if (!pc || !el || !chart || chart->nodes.Size() <= 0 || chart->links.Size() <= 0) return;
  const Bounds& b = el->bounds;
  // The negated comparisons turn away NaN sizes as well as zero and negative ones.
  if (!(b.w > 0) || !(b.h > 0)) return;
  base::Arena* temp = base::GetTempArena();
  // Everything taken from the temporary arena during this paint lies above this mark and is given
  // back at the end, including when SankeyPrepare fails.
  u64 mark = base::ArenaUsed(temp);
  {
    SankeyFrame f{pc, el, chart, ThemeNow(pc->app)};
    if (SankeyPrepare(f, b)) {
      if (chart->appear.enabled && pc->window && pc->app) {
        Ctx ctx{pc->app, pc->window, pc->window->frameArena, kNoEntity, chart->id};
        // Must come before the hover tracking, which is passed the appearance state.
        f.appear = vorn::plot::TrackAppear(&ctx, chart->appear.key);
        f.o = f.appear.Progress();
      }
      if (chart->hover_tooltip && pc->window && pc->app) {
        PaintFollowsPointer(pc, b);
        // The layout is relative to the element, so the pointer has to be as well before nodes are
        // tested against it.
        base::PointF local{pc->pointer.x - b.x, pc->pointer.y - b.y};
        ChartTrackIndexHover(pc, chart->id, f.appear, local, SankeyNodeUnder(f, local), &f.h, &f.q, &f.tip);
      }
      bool clip = f.o < 1;
      if (clip) {
        // The clip starts 4 points outside the element and its width grows with the progress.
        // Halfway through, a 300-wide element has a clip of 308 * 0.5 = 154, whose right edge
        // stands 150 into the element.
        CanvasPushClip(pc, b.x - kSankeyRevealOverhang, b.y - kSankeyRevealOverhang,
                       (b.w + 2 * kSankeyRevealOverhang) * f.o, b.h + 2 * kSankeyRevealOverhang);
      }
      SankeyPaintLinksAndNodes(f, b);
      // Removed before the labels, which would otherwise be cut off at the reveal edge while they
      // fade in.
      if (clip) CanvasPopClip(pc);
      if (f.any_line) SankeyPaintLabels(f, b);
      // Painted last so that the card lies over the labels.
      PaintSankeyTooltip(f);
    }
  }  // the graph's vectors are released here
  temp->PopTo(mark);
}

}  // namespace vorn::component
