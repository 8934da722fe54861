#pragma once
// The Sankey layout: from a node count and weighted links it builds the topology (refusing bad
// endpoints and cycles), puts every node in a column, sizes nodes by the flow through them,
// relaxes their heights over a number of iterations so links run as straight as they can without
// overlaps, places both ends of every link, then centres each column and staggers runs of equal
// single nodes. SankeyLinkPath builds the closed band of one link for painting.
//
//   SankeyLayout ── SankeyTopology (lists, values, depth, height) ── ComputeNodeLayers
//               └─ SankeyLayoutFrom ── columns ── ky ── initial ── relax ×iterations
//                  (ReorderNodeLinks, ResolveCollisions) ── link ends ── centring ── staggering

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct PaintCtx;
struct Path;

enum class SankeyAlign : u8 { Left = 0, Right = 1, Center = 2, Justify = 3 };
// Sqrt (and any value but Linear) lays out the square root of each link value.
enum class SankeyValueScale : u8 { Linear = 0, Sqrt = 1 };

// The layout settings: the extent is the rectangle the diagram fills.
struct Sankey {
  f32 nodeWidth = 24;
  f32 nodePadding = 8;  // the wanted vertical gap between the nodes of a column
  SankeyAlign align = SankeyAlign::Justify;
  int iterations = 6;
  SankeyValueScale valueScale = SankeyValueScale::Linear;
  f32 x0 = 0, y0 = 0, x1 = 1, y1 = 1;
};

struct SankeyLink {
  int source = 0, target = 0;
  f64 value = 0;
};

struct SankeyNodeLayout {
  int index = 0;
  f64 value = 0;   // the larger of its outgoing and incoming sums
  int depth = 0;   // the longest path from a source
  int height = 0;  // the longest path to a sink
  int layer = 0;   // its column
  f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  int outStart = 0, outCount = 0;
  int inStart = 0, inCount = 0;
};

struct SankeyLinkLayout {
  int index = 0;
  int source = 0, target = 0;
  f64 value = 0;        // after the value scale
  f32 y0 = 0, y1 = 0;   // the band's centre where it leaves its source and enters its target
  f32 width = 0;        // value times the vertical scale
  f32 sourceWidth = 0;  // its thickness at the source
  f32 targetWidth = 0;  // its thickness at the target
};

// Owns its vectors. Each node's outgoing and incoming links are a run of link indexes in
// `outgoing` and `incoming`.
struct SankeyGraph {
  base::Vec<SankeyNodeLayout> nodes;
  base::Vec<SankeyLinkLayout> links;
  base::Vec<int> outgoing;
  base::Vec<int> incoming;
  int error = 0;  // the offending endpoint of a refused link
};

// 0 when built; 1 when a link has an endpoint outside 0..n-1 (the graph's error is that endpoint,
// the graph is left empty); 2 when the links hold a cycle. A link value that is not finite counts
// as 0.
int SankeyTopology(const Sankey& settings, int nodeCount, const SankeyLink* links, int linkCount, SankeyGraph* graph);
// Columns and x positions by the alignment.
void ComputeNodeLayers(const Sankey& settings, SankeyGraph* graph);
// The whole vertical layout of a graph SankeyTopology built; it recomputes the layers first, so it
// may run again with other settings.
void SankeyLayoutFrom(const Sankey& settings, SankeyGraph* graph);
// SankeyTopology, then SankeyLayoutFrom when the topology was built; the topology's result.
int SankeyLayout(const Sankey& settings, int nodeCount, const SankeyLink* links, int linkCount, SankeyGraph* graph);
// One more than the largest layer; 0 without nodes.
int SankeyLayerCount(const SankeyGraph* graph);
// Sorts the lists that meet at the node by the other end's y0 (ties by link index).
void ReorderNodeLinks(SankeyGraph* graph, int node);
// Pushes the nodes of one column (sorted by y0) apart by the padding and into the extent.
void ResolveCollisions(const Sankey& settings, SankeyGraph* graph, const int* column, int count, f32 alpha,
                       f32 padding);

namespace plot {

// The closed band of a link between its nodes, at least minimumWidth thick, offset by the origin;
// null when no path can be made.
Path* SankeyLinkPath(PaintCtx* ctx, const SankeyNodeLayout& source, const SankeyNodeLayout& target,
                     const SankeyLinkLayout& link, f32 minimumWidth, base::PointF origin);

}  // namespace plot
}  // namespace vorn
