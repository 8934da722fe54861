#pragma once
// What script elements keep beyond a render or describe apart from the element itself:
// hover, active, focus and group-hover styles described on detached nodes, slots, scroll positions
// kept per scroll area, focus handles, an input's inline-token hooks and the closure a link opens
// its address with.
//
//   node ── ApplyStateStyles ── StateNode ── ApplyStateNode ── ApplyStyleNode ── El::Hover/...
//   scroll area ── ShellScrollKey ── KeyedState<ShellScrollPosition>

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/style.h"
#include "vorn/shell/shell_error.h"

namespace vorn {
struct Ctx;
struct El;
struct InlineTokenClickEvent;
struct InlineTokenContext;
struct InlineTokenHoverEvent;
struct InputState;
struct MaterialBehavior;
struct OtpState;
struct ShellRuntime;
struct SliderState;

// What an input's inline-token hooks point at: frame-arena data of the render that installed
// them.
struct ShellTokenUser {
  ShellRuntime* runtime = nullptr;
  u64 render = 0, click = 0, hover = 0;
  InputState* state = nullptr;
};

// A scroll area's offsets, in the window's keyed states; saved by the area's scroll listener.
struct ShellScrollPosition {
  f32 x = 0, y = 0;
  bool saved = false;
};

// A node's hover, active and focus styles worked out once (a zero mask: none), with the rem size
// they were worked out under.
struct ShellStateStyles {
  f32 rem = 0;
  StateStyle styles[3];
};

struct MaterialOpenUrl {
  const char* url = nullptr;
  i32 len = 0;
};

}  // namespace vorn

namespace vorn::shell {

struct Component;
struct RetainedEntry;
struct SpecArena;
struct SpecNode;

// The detached node of the node's state style op with that name; null when none or out of range.
const SpecNode* StateNode(const SpecArena& arena, const SpecNode& node, const char* state);
// The node index that fills the named slot (the last fill wins), 0 without one.
u32 SlotId(const SpecNode& node, const char* slot);
// The slot's node materialized; null without one. (Not `Slot`: that names the template slot record.)
El* SlotElement(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node, const char* slot,
                ShellError* error);

// Applies every style op of a detached node to the element and ORs the fields they set into mask.
void ApplyStyleNode(const SpecNode& state, El* element, u32* mask, ShellError* error);
// The state node applied to a scratch element; the mask of the fields it set.
u32 ApplyStateNode(Ctx* ctx, const SpecNode& state, El* scratch, const char* name, ShellError* error);
// Installs the node's hover, active, focus and group-hover styles on the element; the first three
// come from resolved when given (ResolveStateStyles of the same node).
void ApplyStateStyles(Ctx* ctx, const SpecArena& arena, const SpecNode& node, El* element, ShellError* error,
                      const ShellStateStyles* resolved = nullptr);
// The node's hover, active and focus styles as ApplyStateStyles installs them, under the current
// rem size, with the scratch elements (and what their styles point to) in memory; false when one
// of them records an error, which every render must then report.
bool ResolveStateStyles(Ctx* ctx, const SpecArena& arena, const SpecNode& node, base::Arena* memory,
                        ShellStateStyles* out);

// Wires an input's inline-token hooks to the script's token renderer and handlers. A render
// without token behaviours clears all three hooks with their data, so no hook outlives the frame
// whose data it points to.
void InstallShellTokens(Ctx* ctx, ShellRuntime* runtime, InputState* state, const MaterialBehavior& behavior,
                        bool textarea);
// The hooks: the script's renderer and handlers called through the runtime. A chip whose
// renderer gives no element shows the token's label as plain text.
El* ShellRenderToken(Ctx* ctx, const InlineTokenContext* token, void* data);
void ShellClickToken(const InlineTokenClickEvent* event, Ctx* ctx, void* data);
void ShellHoverToken(const InlineTokenHoverEvent* event, Ctx* ctx, void* data);

// The retained OTP state of an OtpInput node (its component's handle): its disabled flag and its
// event listener (the view's OTP entry point with the entry id) are set for this render; null,
// and *state null, when the handle does not resolve to an OTP entry with a live state.
const RetainedEntry* BindOtp(Ctx* ctx, ShellRuntime* runtime, const Component& component,
                             const MaterialBehavior& behavior, OtpState** state);
// The kit's one-time-code input over the entry's state, id "vorn-shell-otp-<entry id>".
El* OtpElement(Ctx* ctx, const RetainedEntry* entry);
// As BindOtp for a NumberInput node's retained input state (the view's input entry point).
const RetainedEntry* BindNumberInput(Ctx* ctx, ShellRuntime* runtime, const Component& component,
                                     const MaterialBehavior& behavior, InputState** state);
// The live slider state of a retained handle (a slider entry whose state entity is live); null
// otherwise.
SliderState* RetainedSliderState(Ctx* ctx, ShellRuntime* runtime, u64 handle);
// A SliderIndicator's range: with a live slider state and a "range_style" state style, a child
// placed absolutely over the state's start to end fraction along the axis, styled by that node.
void AddSliderRange(Ctx* ctx, ShellRuntime* runtime, const SpecArena& arena, const SpecNode& node, bool vertical,
                    El* indicator, ShellError* error);
// A SliderThumb with a live slider state sits absolutely at the state's fraction (the range's
// start thumb when start, else its end): its left edge there horizontally, its bottom edge there
// vertically; the opposite edge is left free.
void PlaceSliderThumb(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, bool vertical, bool start, El* thumb);
// "vorn-shell-number-input-<entry id>" in the frame arena; empty without an entry.
base::Str NumberInputId(Ctx* ctx, const RetainedEntry* entry);
// One step button of a number input, named by its action ("decrement" or "increment"): a kit
// button with that id that runs step when pressed unless disabled. The node filling its slot (0:
// none) lends it a flex direction, its styles, state styles, accessibility label and children;
// never its id, disabled flag or click.
El* NumberStepButton(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 slot, base::Str action, bool disabled,
                     base::Func0 step, ShellError* error);
// The kit focus id a focus-handle entry holds; 0 when the handle does not resolve.
i32 RetainedFocus(ShellRuntime* runtime, u64 handle);

// The keyed-state key of a scroll area's identity.
u32 ShellScrollKey(base::Str identity);
// A closure that opens the URL with the kit's opener; empty for an empty URL.
base::Func0 OpenUrlCallback(Ctx* ctx, base::Str url);
void MaterialOpenUrlRun(MaterialOpenUrl* open);

}  // namespace vorn::shell
