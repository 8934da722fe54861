#pragma once
// Geometry shared by everything that docks or resizes panels: the zone of a target a dragged
// panel is over, the rectangle that previews a drop, side-dock sizes from the pointer with their
// clamps, the physical side of a dock under right-to-left layout, and panel drag sessions.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/positioner.h"
#include "vorn/runtime/app.h"

namespace vorn {

// Panel identity; 0 means that no id has been given yet.
using PanelId = u64;
// Identity of a pane-tree node.
using NodeId = u64;

enum DockPlacement : u8 { DockCenter = 0, DockLeft = 1, DockBottom = 2, DockRight = 3 };

// Where a dropped panel goes relative to the target group: its centre makes it a tab there, a
// side splits the target on that side.
enum DockDrop : int { DockDropCenter = 0, DockDropLeft = 1, DockDropRight = 2, DockDropTop = 3, DockDropBottom = 4 };

// The smallest size of a side dock or a panel.
inline constexpr f32 kDockMinSize = 100;

// The zone of b that (x, y) lies in: bands of 35 % from each edge, the horizontal ones first so
// corners belong to the left and right zones. The point need not lie inside b.
DockDrop DockDropAt(Bounds b, f32 x, f32 y);
// The half of b that a drop into the zone would fill (b itself for the centre), in b's coordinates.
Bounds DockDropPlaceholder(Bounds b, DockDrop d);
// The same bands as kit placements; false in the centre, where *out is left alone.
bool split_placement_at(Bounds b, base::PointF p, Placement* out);

struct DropPlaceholderBounds {
  // The half of b that the placement fills, relative to b's origin; all of b for null or others.
  static Bounds ForPlacement(Bounds b, const Placement* p);
};

// The payload of a panel drag: the panel, its node and a session that no other drag shares.
struct DragPanel {
  PanelId panel = 0;
  NodeId node = 0;
  u64 reserved[2] = {0, 0};
  u64 session = 0;

  static DragPanel New(PanelId panel, NodeId node);
};

// Sizing of one side dock from the pointer inside the dock area.
struct DockSizing {
  DockPlacement placement = DockCenter;
  Bounds area;
  f32 oppositeDockSize = 0;  // the other horizontal side dock's size

  static DockSizing New(DockPlacement placement);
  DockSizing WithAreaBounds(Bounds b) const;
  DockSizing WithAreaWidth(f32 w) const;
  DockSizing WithAreaHeight(f32 h) const;
  DockSizing WithOppositeDockSize(f32 size) const;
  // The dock's extent with its edge at p: the distance from the area's edge it stands on.
  f32 SizeFromPointer(base::PointF p) const;
  // The size kept between 100 and what leaves the centre (and the opposite dock) 100.
  f32 Clamp(f32 size) const;
};

// Left and right docks are drawn mirrored under right-to-left layout.
DockPlacement DockPhysicalPlacement(DockPlacement placement, const App* app);

}  // namespace vorn
