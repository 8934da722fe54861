#pragma once
// The navigation family's construct, record and materialize functions, and the records its
// nodes hand each other: an Icon draws an asset SVG; SidebarMenuItem and SidebarMenu nodes
// materialize into carriers of their kit builders, which the parent takes back once.
//
//   SidebarMenuItem ── carrier(kit item) ──┬── SidebarMenuItem (submenu)
//                                          └── SidebarMenu ── carrier(kit menu) ── Sidebar
//   Sidebar ── "header" / "footer" slots ── SidebarHeader / SidebarFooter bands ── kit sidebar

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::navigation {

namespace icon {

struct Payload {
  base::Str path;
};

enum OpKind : u8 { OpSize = 0, OpColor = 1, OpRotation = 2 };

struct Op {
  u8 kind = OpSize;
  UiSize size;
  Rgba color{0, 0, 0, 255};
  f32 rotation = 0;  // radians
};

bool Construct(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordSize(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordColor(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordRotate(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
El* Materialize(shell::MaterializeRequest* request);

}  // namespace icon

namespace sidebar {

// The label of a SidebarMenuItem, the id of a Sidebar.
struct IdPayload {
  base::Str text;
};

enum ItemOpKind : u8 { ItemDefaultOpen = 0, ItemClickToOpen = 1, ItemClickToToggle = 2, ItemIcon = 3 };
struct ItemOp {
  u8 kind = ItemDefaultOpen;
  bool flag = false;
  IconName icon = IconNone;
};

enum SidebarOpKind : u8 { SidebarSide = 0, SidebarCollapsibleMode = 1, SidebarCollapsed = 2 };
struct SidebarOp {
  u8 kind = SidebarSide;
  u8 side = 0;         // 0 left, 1 right
  u8 collapsible = 0;  // 0 icon, 1 offcanvas, 2 none
  bool collapsed = false;
};

enum ToggleOpKind : u8 { ToggleSide = 0, ToggleCollapsed = 1 };
struct ToggleOp {
  u8 kind = ToggleSide;
  u8 side = 0;
  bool collapsed = false;
};

// The kit icon of a SidebarMenuItem icon literal; IconNone for another text.
IconName ItemIconOf(base::Str literal);

bool ConstructItem(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool ConstructSidebar(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
template <u8 Kind>
bool RecordItemBool(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordItemIcon(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordSidebarSide(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordCollapsible(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordSidebarCollapsed(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordToggleSide(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordToggleCollapsed(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

El* MaterializeMenuItem(shell::MaterializeRequest* request);
El* MaterializeMenu(shell::MaterializeRequest* request);
El* MaterializeHeader(shell::MaterializeRequest* request);
El* MaterializeFooter(shell::MaterializeRequest* request);
El* MaterializeSidebar(shell::MaterializeRequest* request);
El* MaterializeToggle(shell::MaterializeRequest* request);

}  // namespace sidebar

}  // namespace vorn::component_shell::navigation
