// The Sankey layout. The topology is checked and ordered by Kahn's algorithm (a cycle leaves
// nodes unqueued and is refused); the vertical layout runs in double precision on heap arrays for
// the call, since relaxation sums many small moves that single precision would round away, and
// the graph keeps floats. Columns and link lists are index arrays sorted by insertion, which is
// near-linear because their orders change little between iterations. A link value that is not
// finite counts as 0 and negative flows size nothing, so no NaN or inverted node reaches a path.

#include "vorn/headless_components/sankey.h"

#include <cmath>

#include "vorn/paint/canvas.h"

namespace vorn {

namespace {

f64 FlowOf(f64 v) { return std::isfinite(v) && v > 0 ? v : 0; }

int* OutList(SankeyGraph* g, int node) { return g->outgoing.els + g->nodes[node].outStart; }
int* InList(SankeyGraph* g, int node) { return g->incoming.els + g->nodes[node].inStart; }

// --- Topology ---

bool CheckEndpoints(int n, const SankeyLink* links, int m, SankeyGraph* g) {
  for (int i = 0; i < m; i++) {
    int ends[2] = {links[i].source, links[i].target};
    for (int e : ends)
      if (e < 0 || e >= n) return g->error = e, false;
  }
  return true;
}

bool MakeRecords(const Sankey& s, int n, const SankeyLink* links, int m, SankeyGraph* g) {
  if (!g->nodes.Resize(n) || !g->links.Resize(m) || !g->outgoing.Resize(m) || !g->incoming.Resize(m)) return false;
  for (int i = 0; i < n; i++) g->nodes[i].index = i;
  for (int i = 0; i < m; i++) {
    SankeyLinkLayout& l = g->links[i];
    l.index = i, l.source = links[i].source, l.target = links[i].target;
    f64 v = std::isfinite(links[i].value) ? links[i].value : 0;
    l.value = s.valueScale == SankeyValueScale::Linear ? v : std::sqrt(v > 0 ? v : 0);
  }
  return true;
}

// Each node's outgoing and incoming runs by prefix sums in node order, filled in link order.
void FillLists(SankeyGraph* g) {
  int n = g->nodes.len, m = g->links.len;
  for (const SankeyLinkLayout& l : g->links) g->nodes[l.source].outCount++, g->nodes[l.target].inCount++;
  for (int i = 0, out = 0, in = 0; i < n; i++) {
    g->nodes[i].outStart = out, g->nodes[i].inStart = in;
    out += g->nodes[i].outCount, in += g->nodes[i].inCount;
    g->nodes[i].outCount = g->nodes[i].inCount = 0;
  }
  for (int i = 0; i < m; i++) {
    SankeyNodeLayout& src = g->nodes[g->links[i].source];
    SankeyNodeLayout& dst = g->nodes[g->links[i].target];
    g->outgoing[src.outStart + src.outCount++] = i;
    g->incoming[dst.inStart + dst.inCount++] = i;
  }
  for (SankeyNodeLayout& node : g->nodes) {
    f64 out = 0, in = 0;
    for (int k = 0; k < node.outCount; k++) out += g->links[g->outgoing[node.outStart + k]].value;
    for (int k = 0; k < node.inCount; k++) in += g->links[g->incoming[node.inStart + k]].value;
    node.value = out > in ? out : in;
  }
}

// Depth by Kahn's order and height walking it backwards; false when a cycle leaves nodes out.
bool DepthAndHeight(SankeyGraph* g) {
  int n = g->nodes.len;
  base::Vec<int> queue, remaining;
  if (!queue.Reserve(n) || !remaining.Resize(n)) return false;
  for (int i = 0; i < n; i++) {
    remaining[i] = g->nodes[i].inCount;
    if (remaining[i] == 0) queue.Append(i);
  }
  for (int q = 0; q < queue.len; q++) {
    int node = queue[q];
    for (int k = 0; k < g->nodes[node].outCount; k++) {
      int t = g->links[OutList(g, node)[k]].target;
      if (g->nodes[t].depth < g->nodes[node].depth + 1) g->nodes[t].depth = g->nodes[node].depth + 1;
      if (--remaining[t] == 0) queue.Append(t);
    }
  }
  if (queue.len != n) return false;
  for (int q = n - 1; q >= 0; q--) {
    SankeyNodeLayout& node = g->nodes[queue[q]];
    for (int k = 0; k < node.outCount; k++) {
      int h = g->nodes[g->links[OutList(g, node.index)[k]].target].height + 1;
      if (node.height < h) node.height = h;
    }
  }
  return true;
}

}  // namespace

int SankeyTopology(const Sankey& s, int n, const SankeyLink* links, int m, SankeyGraph* g) {
  if (!g) return 1;
  g->nodes.Clear(), g->links.Clear(), g->outgoing.Clear(), g->incoming.Clear();
  g->error = 0;
  if (n < 0) n = 0;
  if (!links || m < 0) m = 0;
  if (!CheckEndpoints(n, links, m, g)) return 1;
  if (!MakeRecords(s, n, links, m, g)) return 1;
  if (n == 0) return 0;
  FillLists(g);
  if (!DepthAndHeight(g)) return 2;
  ComputeNodeLayers(s, g);
  return 0;
}

void ComputeNodeLayers(const Sankey& s, SankeyGraph* g) {
  if (!g || g->nodes.len == 0) return;
  int L = 0;
  for (const SankeyNodeLayout& node : g->nodes) L = node.depth + 1 > L ? node.depth + 1 : L;
  f32 kx = L > 1 ? (s.x1 - s.x0 - s.nodeWidth) / f32(L - 1) : 0;
  for (SankeyNodeLayout& node : g->nodes) {
    int layer = node.depth;
    if (s.align == SankeyAlign::Right) {
      layer = L - 1 - node.height;
    } else if (s.align == SankeyAlign::Justify) {
      layer = node.outCount > 0 ? node.depth : L - 1;
    } else if (s.align == SankeyAlign::Center && node.inCount == 0) {
      layer = 0;
      for (int k = 0; k < node.outCount; k++) {
        int d = g->nodes[g->links[OutList(g, node.index)[k]].target].depth - 1;
        if (k == 0 || d < layer) layer = d;
      }
    }
    node.layer = layer < 0 ? 0 : layer > L - 1 ? L - 1 : layer;
    node.x0 = s.x0 + f32(node.layer) * kx;
    node.x1 = node.x0 + s.nodeWidth;
  }
}

int SankeyLayerCount(const SankeyGraph* g) {
  int count = 0;
  for (int i = 0; g && i < g->nodes.len; i++) count = g->nodes[i].layer + 1 > count ? g->nodes[i].layer + 1 : count;
  return count;
}

int SankeyLayout(const Sankey& s, int n, const SankeyLink* links, int m, SankeyGraph* g) {
  int result = SankeyTopology(s, n, links, m, g);
  if (result == 0) SankeyLayoutFrom(s, g);
  return result;
}

// --- Vertical layout ---

namespace {

// The node at the far end of each entry of the graph's link lists, beside them: outTo[k] is the
// target of outgoing[k], inFrom[k] the source of incoming[k]. Sorting moves both together, so the
// relaxation's sorts and walks read no link record.
struct FarEnds {
  base::Vec<int> outTo, inFrom;

  bool Of(const SankeyGraph* g) {
    if (!outTo.Resize(g->outgoing.len) || !inFrom.Resize(g->incoming.len)) return false;
    for (int k = 0; k < g->outgoing.len; k++) outTo[k] = g->links[g->outgoing[k]].target;
    for (int k = 0; k < g->incoming.len; k++) inFrom[k] = g->links[g->incoming[k]].source;
    return true;
  }
  int* OutTo(const SankeyGraph* g, int node) { return outTo.els + g->nodes[node].outStart; }
  int* InFrom(const SankeyGraph* g, int node) { return inFrom.els + g->nodes[node].inStart; }
};

// The layout's working state: positions and widths in double precision, the columns as one
// index array cut by colStart (C + 1 entries), and the far ends of the link lists.
struct Work {
  const Sankey* s = nullptr;
  SankeyGraph* g = nullptr;
  base::Vec<f64> y0, y1, width;
  base::Vec<int> columns, colStart;
  FarEnds ends;
  f64 py = 0, ky = 0;
  int C = 0;

  int* Column(int c) { return columns.els + colStart[c]; }
  int ColumnSize(int c) const { return colStart[c + 1] - colStart[c]; }
};

// A list of links ascending by the y0 of their far ends, ties by link index; stable.
void SortLinks(const f64* y0, int* list, int* ends, int n) {
  // A list is mostly still in order after one node's move: walk the ordered front reading each key
  // once, and insert only from the first link out of place.
  int i = 1;
  for (f64 last = n > 0 ? y0[ends[0]] : 0; i < n; i++) {
    f64 k = y0[ends[i]];
    if (last > k || (last == k && list[i - 1] > list[i])) break;
    last = k;
  }
  for (; i < n; i++) {
    int moving = list[i], end = ends[i];
    f64 k = y0[end];
    int j = i;
    for (; j > 0 && (y0[ends[j - 1]] > k || (y0[ends[j - 1]] == k && list[j - 1] > moving)); j--)
      list[j] = list[j - 1], ends[j] = ends[j - 1];
    list[j] = moving, ends[j] = end;
  }
}

void SortColumn(int* column, int n, const f64* y0) {
  for (int i = 1; i < n; i++) {
    int moving = column[i];
    int j = i;
    for (; j > 0 && y0[column[j - 1]] > y0[moving]; j--) column[j] = column[j - 1];
    column[j] = moving;
  }
}

void Reorder(SankeyGraph* g, FarEnds& e, const f64* y0, int node) {
  const SankeyNodeLayout& n = g->nodes[node];
  const int* sources = e.InFrom(g, node);
  for (int k = 0; k < n.inCount; k++)
    SortLinks(y0, OutList(g, sources[k]), e.OutTo(g, sources[k]), g->nodes[sources[k]].outCount);
  const int* targets = e.OutTo(g, node);
  for (int k = 0; k < n.outCount; k++)
    SortLinks(y0, InList(g, targets[k]), e.InFrom(g, targets[k]), g->nodes[targets[k]].inCount);
}

void Move(f64* y0, f64* y1, int node, f64 dy) { y0[node] += dy, y1[node] += dy; }

void Resolve(f64* y0, f64* y1, const int* column, int n, f64 alpha, f64 py, f64 top, f64 bottom) {
  if (n <= 0) return;
  int subject = column[n / 2];
  auto up = [&](f64 y, int from) {
    for (int i = from; i >= 0; i--) {
      int node = column[i];
      f64 dy = alpha * (y1[node] - y);
      if (dy > 1e-6) Move(y0, y1, node, -dy);
      y = y0[node] - py;
    }
  };
  auto down = [&](f64 y, int from) {
    for (int i = from; i < n; i++) {
      int node = column[i];
      f64 dy = alpha * (y - y0[node]);
      if (dy > 1e-6) Move(y0, y1, node, dy);
      y = y1[node] + py;
    }
  };
  up(y0[subject] - py, n / 2 - 1);
  down(y1[subject] + py, n / 2 + 1);
  up(bottom, n - 1);
  down(top, 0);
}

// The y0 of `source` that would run its link to `target` straight, from the target's side.
f64 TargetTop(Work& w, int source, int target) {
  SankeyGraph* g = w.g;
  f64 y = w.y0[target] - f64(g->nodes[target].inCount - 1) * w.py / 2;
  const int *in = InList(g, target), *from = w.ends.InFrom(g, target);
  for (int k = 0; k < g->nodes[target].inCount && from[k] != source; k++) y += w.width[in[k]] + w.py;
  const int *out = OutList(g, source), *to = w.ends.OutTo(g, source);
  for (int k = 0; k < g->nodes[source].outCount && to[k] != target; k++) y -= w.width[out[k]];
  return y;
}

// The y0 of `target` that would run the link from `source` straight, from the source's side.
f64 SourceTop(Work& w, int source, int target) {
  SankeyGraph* g = w.g;
  f64 y = w.y0[source] - f64(g->nodes[source].outCount - 1) * w.py / 2;
  const int *out = OutList(g, source), *to = w.ends.OutTo(g, source);
  for (int k = 0; k < g->nodes[source].outCount && to[k] != target; k++) y += w.width[out[k]] + w.py;
  const int *in = InList(g, target), *from = w.ends.InFrom(g, target);
  for (int k = 0; k < g->nodes[target].inCount && from[k] != source; k++) y -= w.width[in[k]];
  return y;
}

void SettleColumn(Work& w, int c, f64 beta) {
  SortColumn(w.Column(c), w.ColumnSize(c), w.y0.els);
  Resolve(w.y0.els, w.y1.els, w.Column(c), w.ColumnSize(c), beta, w.py, w.s->y0, w.s->y1);
}

// Moves each node of a column toward the weighted mean of the tops that would run its links
// straight: its outgoing links walking right to left, its incoming ones walking left to right.
void RelaxColumn(Work& w, int c, f64 alpha, f64 beta, bool rightToLeft) {
  SankeyGraph* g = w.g;
  for (int i = 0; i < w.ColumnSize(c); i++) {
    int node = w.Column(c)[i];
    const SankeyNodeLayout& n = g->nodes[node];
    const int* list = rightToLeft ? OutList(g, node) : InList(g, node);
    f64 y = 0, sum = 0;
    for (int k = 0; k < (rightToLeft ? n.outCount : n.inCount); k++) {
      const SankeyLinkLayout& l = g->links[list[k]];
      int other = rightToLeft ? l.target : l.source;
      f64 v = FlowOf(l.value) * f64(rightToLeft ? g->nodes[other].layer - n.layer : n.layer - g->nodes[other].layer);
      y += (rightToLeft ? TargetTop(w, node, other) : SourceTop(w, other, node)) * v, sum += v;
    }
    if (!(sum > 0)) continue;
    Move(w.y0.els, w.y1.els, node, alpha * (y / sum - w.y0[node]));
    Reorder(g, w.ends, w.y0.els, node);
  }
  SettleColumn(w, c, beta);
}

bool BuildColumns(Work& w) {
  SankeyGraph* g = w.g;
  w.C = SankeyLayerCount(g);
  if (!w.colStart.Resize(w.C + 1) || !w.columns.Resize(g->nodes.len)) return false;
  for (const SankeyNodeLayout& node : g->nodes) w.colStart[node.layer + 1]++;
  for (int c = 0; c < w.C; c++) w.colStart[c + 1] += w.colStart[c];
  base::Vec<int> fill;
  if (!fill.Resize(w.C)) return false;
  for (const SankeyNodeLayout& node : g->nodes) w.columns[w.colStart[node.layer] + fill[node.layer]++] = node.index;
  return true;
}

// The padding, the vertical scale and the first positions of every column.
void InitialPositions(Work& w) {
  const Sankey& s = *w.s;
  SankeyGraph* g = w.g;
  f64 extent = f64(s.y1) - s.y0;
  int largest = 0;
  for (int c = 0; c < w.C; c++) largest = w.ColumnSize(c) > largest ? w.ColumnSize(c) : largest;
  w.py = s.nodePadding;
  if (largest > 1 && extent / (largest - 1) < w.py) w.py = extent / (largest - 1);
  bool any = false;
  for (int c = 0; c < w.C; c++) {
    f64 sum = 0;
    for (int i = 0; i < w.ColumnSize(c); i++) sum += FlowOf(g->nodes[w.Column(c)[i]].value);
    if (!(sum > 0)) continue;
    f64 k = (extent - (w.ColumnSize(c) - 1) * w.py) / sum;
    if (!any || k < w.ky) w.ky = k, any = true;
  }
  if (!any || !(w.ky > 0)) w.ky = 0;
  for (int c = 0; c < w.C; c++) {
    f64 y = s.y0;
    int n = w.ColumnSize(c);
    for (int i = 0; i < n; i++) {
      int node = w.Column(c)[i];
      w.y0[node] = y, w.y1[node] = y + w.ky * FlowOf(g->nodes[node].value), y = w.y1[node] + w.py;
    }
    f64 d = n > 0 ? (s.y1 - w.y1[w.Column(c)[n - 1]]) / (n + 1) : 0;
    for (int i = 0; i < n; i++) Move(w.y0.els, w.y1.els, w.Column(c)[i], (i + 1) * d);
  }
  for (int l = 0; l < g->links.len; l++) w.width[l] = w.ky * FlowOf(g->links[l].value);
  for (const SankeyNodeLayout& node : g->nodes) {
    SortLinks(w.y0.els, OutList(g, node.index), w.ends.OutTo(g, node.index), node.outCount);
    SortLinks(w.y0.els, InList(g, node.index), w.ends.InFrom(g, node.index), node.inCount);
  }
}

// Each node's links share its whole height on both sides in proportion to their values.
void LinkEnds(Work& w, base::Vec<f64>& linkY0, base::Vec<f64>& linkY1) {
  SankeyGraph* g = w.g;
  for (const SankeyNodeLayout& node : g->nodes) {
    f64 height = w.y1[node.index] - w.y0[node.index];
    for (int side = 0; side < 2; side++) {
      int* list = side == 0 ? OutList(g, node.index) : InList(g, node.index);
      int n = side == 0 ? node.outCount : node.inCount;
      f64 sum = 0;
      for (int k = 0; k < n; k++) sum += FlowOf(g->links[list[k]].value);
      f64 top = w.y0[node.index];
      for (int k = 0; k < n; k++) {
        SankeyLinkLayout& l = g->links[list[k]];
        f64 thick = sum > 0 ? height * FlowOf(l.value) / sum : 0;
        (side == 0 ? linkY0 : linkY1)[l.index] = top + thick / 2;
        (side == 0 ? l.sourceWidth : l.targetWidth) = f32(thick);
        top += thick;
      }
    }
  }
}

// Per column: the centring shift, then the stagger of runs of equal single nodes.
void ColumnOffsets(Work& w, base::Vec<f64>& offsets) {
  const Sankey& s = *w.s;
  for (int c = 0; c < w.C; c++) {
    int n = w.ColumnSize(c);
    if (n == 0) continue;
    f64 lo = w.y0[w.Column(c)[0]], hi = w.y1[w.Column(c)[0]];
    for (int i = 1; i < n; i++) {
      int node = w.Column(c)[i];
      lo = w.y0[node] < lo ? w.y0[node] : lo;
      hi = w.y1[node] > hi ? w.y1[node] : hi;
    }
    offsets[c] = hi > lo ? (f64(s.y0) + s.y1 - lo - hi) / 2 : 0;
  }
  if (w.C <= 1) return;
  auto single = [&](int c) { return w.ColumnSize(c) == 1; };
  auto height = [&](int c) { return w.y1[w.Column(c)[0]] - w.y0[w.Column(c)[0]]; };
  int run = 0;
  for (int c = 1; c < w.C; c++) {
    if (!single(c) || !single(c - 1) || !(std::fabs(height(c) - height(c - 1)) < 0.001)) {
      run = 0;
      continue;
    }
    if (++run % 2 == 1) {
      f64 room = f64(s.y1) - s.y0 - height(c);
      f64 a = 0.15 * height(c), b = (room > 0 ? room : 0) / 2;
      offsets[c] += a < b ? a : b;
    }
  }
}

}  // namespace

void SankeyLayoutFrom(const Sankey& s, SankeyGraph* g) {
  if (!g || g->nodes.len == 0) return;
  ComputeNodeLayers(s, g);
  Work w;
  w.s = &s, w.g = g;
  int n = g->nodes.len, m = g->links.len;
  if (!BuildColumns(w) || !w.y0.Resize(n) || !w.y1.Resize(n) || !w.width.Resize(m) || !w.ends.Of(g)) return;
  InitialPositions(w);
  for (int i = 0; w.C >= 2 && i < s.iterations; i++) {
    f64 alpha = std::pow(0.99, i);
    f64 beta = 1 - alpha > f64(i + 1) / s.iterations ? 1 - alpha : f64(i + 1) / s.iterations;
    for (int c = w.C - 2; c >= 0; c--) RelaxColumn(w, c, alpha, beta, true);
    for (int c = 1; c < w.C; c++) RelaxColumn(w, c, alpha, beta, false);
  }
  base::Vec<f64> linkY0, linkY1, offsets;
  if (!linkY0.Resize(m) || !linkY1.Resize(m) || !offsets.Resize(w.C)) return;
  LinkEnds(w, linkY0, linkY1);
  ColumnOffsets(w, offsets);
  for (SankeyNodeLayout& node : g->nodes) {
    f64 d = offsets[node.layer];
    node.y0 = f32(w.y0[node.index] + d), node.y1 = f32(w.y1[node.index] + d);
  }
  for (SankeyLinkLayout& l : g->links) {
    l.width = f32(w.width[l.index]);
    l.y0 = f32(linkY0[l.index] + offsets[g->nodes[l.source].layer]);
    l.y1 = f32(linkY1[l.index] + offsets[g->nodes[l.target].layer]);
  }
}

// --- The steps on their own, over the graph's positions ---

namespace {

void PositionsOf(const SankeyGraph* g, base::Vec<f64>* y0, base::Vec<f64>* y1) {
  if (!y0->Resize(g->nodes.len) || (y1 && !y1->Resize(g->nodes.len))) return;
  for (int i = 0; i < g->nodes.len; i++) {
    (*y0)[i] = g->nodes[i].y0;
    if (y1) (*y1)[i] = g->nodes[i].y1;
  }
}

}  // namespace

void ReorderNodeLinks(SankeyGraph* g, int node) {
  if (!g || node < 0 || node >= g->nodes.len) return;
  base::Vec<f64> y0;
  FarEnds ends;
  PositionsOf(g, &y0, nullptr);
  if (y0.len == g->nodes.len && ends.Of(g)) Reorder(g, ends, y0.els, node);
}

void ResolveCollisions(const Sankey& s, SankeyGraph* g, const int* column, int count, f32 alpha, f32 padding) {
  if (!g || !column || count <= 0) return;
  for (int i = 0; i < count; i++)
    if (column[i] < 0 || column[i] >= g->nodes.len) return;
  base::Vec<f64> y0, y1;
  PositionsOf(g, &y0, &y1);
  if (y0.len != g->nodes.len || y1.len != g->nodes.len) return;
  Resolve(y0.els, y1.els, column, count, alpha, padding, s.y0, s.y1);
  for (int i = 0; i < count; i++)
    g->nodes[column[i]].y0 = f32(y0[column[i]]), g->nodes[column[i]].y1 = f32(y1[column[i]]);
}

// --- Painting ---

namespace plot {

Path* SankeyLinkPath(PaintCtx* ctx, const SankeyNodeLayout& source, const SankeyNodeLayout& target,
                     const SankeyLinkLayout& link, f32 minimumWidth, base::PointF origin) {
  f32 s = std::fmax(minimumWidth, link.sourceWidth) / 2, t = std::fmax(minimumWidth, link.targetWidth) / 2;
  f32 xs = origin.x + source.x1, xt = origin.x + target.x0, xm = (xs + xt) / 2;
  f32 ys = origin.y + link.y0, yt = origin.y + link.y1;
  if (!std::isfinite(xs + xt + ys + yt + s + t)) return nullptr;
  Path* path = PathNew(ctx, true);
  if (!path) return nullptr;
  PathMoveTo(ctx, path, xs, ys - s);
  PathCubicTo(ctx, path, xm, ys - s, xm, yt - t, xt, yt - t);
  PathLineTo(ctx, path, xt, yt + t);
  PathCubicTo(ctx, path, xm, yt + t, xm, ys + s, xs, ys + s);
  PathClose(ctx, path);
  return path;
}

}  // namespace plot
}  // namespace vorn
