#pragma once
// The resizable panel group of a script: Resizable with its ResizablePanel children, drawn by the
// kit's panel group with the styled resize handle. A panel hands its kit builder to the group as
// a carrier; the group keeps the panel sizes in keyed kit state of its own (keyed by the id), so
// the script's sizes are only the initial ones and a user's drags persist across renders.
//
//   Resizable(id) ── axis / cross_size ── GroupOp
//   ResizablePanel() ── visible / size / size_range ── PanelOp
//   MaterializeGroup ── typed children (ResizablePanel only) ── MaterializePanel ── Carrier
//       ── TakeCarried ── ResizablePanelGroup::Child ── IntoEl

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::layout::resizable {

// The payload of Resizable: the id as the script passed it.
struct Id {
  base::Str id;
};

struct GroupOp {
  enum Kind : u8 { Axis = 0, CrossSize = 1 };
  u8 kind = Axis;
  bool vertical = false;
  f32 cross_size = 0;
};

struct PanelOp {
  enum Kind : u8 { Visible = 0, Size = 1, SizeRange = 2 };
  u8 kind = Visible;
  bool visible = false;
  f32 first = 0;   // the size, or the range's minimum
  f32 second = 0;  // the range's maximum
};

bool component_shell_layout_resizable_ConstructGroup(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                                     i32 count);
bool component_shell_layout_resizable_RecordAxis(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                                 i32 count);
bool RecordCrossSize(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool component_shell_layout_resizable_RecordVisible(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                                    i32 count);
bool component_shell_layout_resizable_RecordSize(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                                 i32 count);
bool RecordSizeRange(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

// A carrier of the panel's kit builder (ResizablePanel's payload tag); null after failing.
El* MaterializePanel(shell::MaterializeRequest* request);
// The kit group; null after failing (wrong payload, style, a child that is not a panel).
El* component_shell_layout_resizable_MaterializeGroup(shell::MaterializeRequest* request);

}  // namespace vorn::component_shell::layout::resizable
