// Resizable and ResizablePanel. The group refuses shell style (it has no box of its own to style:
// the kit lays its panels and handles out directly) while each panel takes its style as a
// deferred hook that the group runs on the panel's wrapper when it draws it.

#include "component_shell/layout/resizable.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/checks.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/fmt.h"
#include "vorn/component/resizable.h"
#include "vorn/headless_components/resizable_group.h"

namespace vorn::component_shell::layout::resizable {

namespace {

using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// A number argument accepted as a pixel value into *out; else the positive-pixel message naming
// `name` into the build.
bool Pixels(PayloadBuild* build, const ComponentArgument& argument, const char* name, f32* out) {
  // The caller has already checked that the argument is a number; this reads argument.number
  // without looking at the kind.
  base::Str error;
  if (FinitePositive(argument.number, base::Str(name), out, &error)) return true;
  return build->Fail(error);
}

// The address of the tag is the identity of the carried type. MaterializePanel stamps it on the
// carrier and the group asks for the same one, which is what makes the group's static_cast to
// ResizablePanel valid.
const void* PanelTag() { return &shell::PayloadTagOf<ResizablePanel>::tag; }

}  // namespace

// The id is trimmed only for the emptiness test and stored as given: "  " is refused, while " a "
// is kept with its spaces and keys a different group than "a".
bool component_shell_layout_resizable_ConstructGroup(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString || base::StrTrim(args[0].text).len == 0)
    return build->Fail(base::Str("Resizable expects a non-empty id"));
  Id* id = build->New<Id>();
  if (!id) return build->Fail(base::Str("out of memory"));
  id->id = args[0].text;
  return true;
}

bool component_shell_layout_resizable_RecordAxis(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::Str("Resizable.axis expects an axis"));
  // Both accepted words are tested by name, so a misspelt axis fails here and does not silently
  // become horizontal.
  bool vertical = base::StrEq(args[0].text, "vertical");
  if (!vertical && !base::StrEq(args[0].text, "horizontal")) return build->Fail(base::Str("unsupported axis"));
  return RecordOp<GroupOp>(build, GroupOp::Axis, &GroupOp::vertical, vertical);
}

bool RecordCrossSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentNumber)
    return build->Fail(base::Str("Resizable.cross_size expects pixels"));
  f32 pixels = 0;
  // Pixels has already recorded the message when it returns false, so the callers just pass the
  // failure on.
  if (!Pixels(build, args[0], "Resizable.cross_size", &pixels)) return false;
  return RecordOp<GroupOp>(build, GroupOp::CrossSize, &GroupOp::cross_size, pixels);
}

bool component_shell_layout_resizable_RecordVisible(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::Str("ResizablePanel.visible expects boolean"));
  return RecordOp<PanelOp>(build, PanelOp::Visible, &PanelOp::visible, args[0].boolean);
}

bool component_shell_layout_resizable_RecordSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentNumber)
    return build->Fail(base::Str("ResizablePanel.size expects pixels"));
  f32 pixels = 0;
  if (!Pixels(build, args[0], "ResizablePanel.size", &pixels)) return false;
  return RecordOp<PanelOp>(build, PanelOp::Size, &PanelOp::first, pixels);
}

bool RecordSizeRange(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || args[0].kind != shell::ArgumentNumber || args[1].kind != shell::ArgumentNumber)
    return build->Fail(base::Str("ResizablePanel.size_range expects two numbers"));
  f32 minimum = 0, maximum = 0;
  // The minimum is checked first and the second check is skipped if it fails: size_range(-1, -2)
  // reports the minimum.
  if (!Pixels(build, args[0], "minimum", &minimum) || !Pixels(build, args[1], "maximum", &maximum)) return false;
  // Compared as stored: two doubles that round to one float are an equal, accepted range.
  if (minimum > maximum) return build->Fail(base::Str("size_range minimum must not exceed maximum"));
  // This op fills two fields, so it is allocated and set by hand; the other recorders set a single
  // field through RecordOp.
  PanelOp* op = NewOp<PanelOp>(build, PanelOp::SizeRange);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->first = minimum;
  op->second = maximum;
  return true;
}

El* MaterializePanel(MaterializeRequest* request) {
  // Empty has no data to read, so the tag is compared directly to prove that the node was
  // constructed as a ResizablePanel.
  if (request->payload.tag != &shell::PayloadTagOf<Empty>::tag)
    return request->Fail(base::Str("ResizablePanel received an incompatible payload")), nullptr;
  ResizablePanel* panel = ResizablePanel::New(request->ctx);
  if (!panel) return nullptr;
  // Ops are replayed in the script's call order. A method whose payload is not a PanelOp is
  // skipped and is not an error.
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const PanelOp* op = PayloadAs<PanelOp>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case PanelOp::SizeRange:
        panel->SizeRange(op->first, op->second);
        break;
      case PanelOp::Size:
        panel->Size(op->first);
        break;
      case PanelOp::Visible:
        panel->Visible(op->visible);
        break;
      default:
        break;
    }
  }
  // The style is not applied here, because the panel has no element yet. The function and its data
  // are stored as a pair for the group to run when it draws the panel's wrapper.
  shell::DeferredStyle style = request->TakeStyle();
  panel->hook = style.fn;
  panel->hook_data = style.data;
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++) panel->Child(children[i]);
  return Carrier(request->ctx, PanelTag(), panel);
}

El* component_shell_layout_resizable_MaterializeGroup(MaterializeRequest* request) {
  const Id* id = PayloadAs<Id>(&request->payload);
  if (!id) return request->Fail(base::Str("Resizable received an incompatible payload")), nullptr;
  // These are the values for a group with no method calls. Zero can mean "no cross size" because
  // RecordCrossSize accepts positive numbers only. When a method is repeated, the last call wins.
  bool vertical = false;
  f32 cross = 0;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const GroupOp* op = PayloadAs<GroupOp>(request->Method(i).payload);
    if (!op) continue;
    if (op->kind == GroupOp::Axis) vertical = op->vertical;
    if (op->kind == GroupOp::CrossSize) cross = op->cross_size;
  }
  // The kit's axis 1 stacks the panels: a vertical group. The group's element keeps its id for the
  // whole frame, longer than the render description the id was recorded in.
  ResizablePanelGroup* group =
      component::Resizable::New(request->ctx, FrameText(request, id->id), Entity<ResizableState>{}, vertical ? 1 : 0);
  if (!group) return nullptr;
  // The cross axis is the one the panels are not laid along. With axis("vertical") and
  // cross_size(240) the panels stack downwards and 240 is the width; for a horizontal group the
  // same call sets the height.
  if (cross > 0) {
    if (vertical) {
      group->W(cross);
    } else {
      group->H(cross);
    }
  }
  // Marked before the check, so that the style counts as handled by this function whether the
  // check passes or fails.
  request->style_consumed = true;
  base::Str error;
  if (!RequireGroupStyle(request->HasStyle(), &error)) return request->Fail(error), nullptr;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  // Typed children arrive with their component name and not yet materialized, which lets the loop
  // refuse a wrong child before any of its own code runs.
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++) {
    if (!RequirePanelChild(children[i].name, &error)) return request->Fail(error), nullptr;
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    // The element is unwrapped back to the builder by tag; an element carrying anything else gives
    // null and ends the group.
    auto* panel = static_cast<ResizablePanel*>(TakeCarried(request, el, PanelTag(), "ResizablePanel"));
    if (!panel) return nullptr;
    group->Child(panel);
  }
  return group->IntoEl();
}

}  // namespace vorn::component_shell::layout::resizable
