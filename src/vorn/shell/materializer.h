#pragma once
// Turning a render snapshot into kit elements, once per frame: each spec node becomes one element
// built by its kind, configured from its behaviour record, styled by its style ops, animated by
// its motions, wired to the script view's listeners, and given its children. Registered
// components go to their binding through a materialize request. A failing node never stops the
// frame: it draws a placeholder, the render's error sink keeps the first message, the log the
// rest.
//
//   ShellMaterialize ── ShellMaterializeSpec ── MaterializeNode ── behaviour │ kind │ styles
//     │ motions │ state styles │ behaviour fields │ scrolling │ handlers │ dock commands │ children

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/shell_error.h"

namespace vorn {

struct Ctx;
struct DockCtx;
struct DockTabGroup;
struct El;
struct RenderSnapshot;
struct ShellRuntime;

namespace shell {
struct SpecArena;

// The dock chrome being drawn while a dock area's chrome handler output is materialized: the
// area's handle (0 outside chrome rendering), the tab group and the side dock being drawn (each
// may be absent). Dock commands bind only inside it. Main thread only; the dock area sets it and
// puts the previous one back.
struct ChromeFrame {
  u64 area = 0;
  const DockTabGroup* group = nullptr;
  const DockCtx* dock = nullptr;
};
extern ChromeFrame gChromeFrame;

// A listener of the context's script view that hands callback the value (ScriptView::OnBoundBool
// over a frame-arena record); empty without a frame arena.
Listener BoolListener(Ctx* ctx, u64 callback, bool value);
}  // namespace shell

// The error frame ShellTryMaterialize installs while it runs: the first failure of a registered
// component in the tree.
struct MaterializeErrorFrame {
  ShellError message;
};
extern MaterializeErrorFrame* gMaterializeErrorFrame;

El* ShellMaterialize(Ctx* ctx, ShellRuntime* runtime, const RenderSnapshot* snapshot, ShellError* error);
// As ShellMaterialize, but null when anything in the tree failed to materialize.
El* ShellTryMaterialize(Ctx* ctx, ShellRuntime* runtime, const RenderSnapshot* snapshot, ShellError* error);
// One node with its subtree; never null for a non-null context.
El* MaterializeNode(Ctx* ctx, ShellRuntime* runtime, const shell::SpecArena* arena, u32 index, ShellError* error);
// MaterializeNode for bindings: an empty element without an arena, null without a context.
El* ShellMaterializeSpec(Ctx* ctx, ShellRuntime* runtime, const shell::SpecArena* arena, u32 index, ShellError* error);
// A node's style ops, behaviour and motions applied to an element the caller built.
void ShellApplyNodeStyle(Ctx* ctx, const shell::SpecArena* arena, u32 index, El* element, ShellError* error);

}  // namespace vorn
