// State styles described on detached nodes, slots, scroll-area keys, focus handles and the link
// opener. A state style is applied to a scratch element and only the fields its ops set (the
// bridge's field masks) reach the element's hover, active, focus or group-hover style, so an
// unset field never overrides the element's own value.

#include "vorn/shell/stateful.h"

#include <cstdio>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/otp_input.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/style_bridge.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/open_url.h"

namespace vorn::shell {

namespace {

bool IsStyleOp(const SpecOp& op) { return op.kind == SpecOpNullaryStyle || op.kind == SpecOpStyle; }

// The scratch element's style as a whole style record.
Style StyleOf(const El* el) {
  Style s;
  static_cast<ElStyle&>(s) = el->style;
  return s;
}

}  // namespace

const SpecNode* StateNode(const SpecArena& arena, const SpecNode& node, const char* state) {
  const SpecNode* found = nullptr;
  for (const SpecOp& op : node.ops) {
    if (op.kind != SpecOpStateStyle || !base::StrEq(op.name, state)) continue;
    found = arena.IsLive(op.node) ? arena.nodes[(int)op.node] : nullptr;
  }
  return found;
}

u32 SlotId(const SpecNode& node, const char* slot) {
  u32 id = 0;
  for (const SpecOp& op : node.ops) {
    if (op.kind == SpecOpSlot && base::StrEq(op.name, slot)) id = op.node;
  }
  return id;
}

El* SlotElement(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node, const char* slot,
                ShellError* error) {
  u32 id = SlotId(node, slot);
  if (id == 0 || !arena) return nullptr;
  return MaterializeNode(ctx, runtime, arena, id, error);
}

void ApplyStyleNode(const SpecNode& state, El* element, u32* mask, ShellError* error) {
  if (!element) return;
  for (const SpecOp& op : state.ops) {
    if (!IsStyleOp(op)) continue;
    bool applied =
        op.kind == SpecOpStyle ? ApplyParamStyle(element, op, error, ShellRemSize()) : ApplyNullary(element, op.name);
    if (applied) {
      if (mask) *mask |= StyleFieldsOf(op.name);
      continue;
    }
    if (error && ShellErrorIsEmpty(*error)) ShellErrorSet(error, base::fmt("invalid state style call `%s`", op.name));
  }
}

u32 ApplyStateNode(Ctx* ctx, const SpecNode& state, El* scratch, const char* name, ShellError* error) {
  (void)ctx;
  (void)name;
  u32 mask = 0;
  ApplyStyleNode(state, scratch, &mask, error);
  return mask;
}

namespace {

constexpr const char* kStates[] = {"hover", "active", "focus"};

// Works out the node's hover, active and focus styles into out; each scratch element is freed
// unless it lives in a frame arena.
void ComputeStateStyles(Ctx* ctx, const SpecArena& arena, const SpecNode& node, base::Arena* memory, StateStyle* out,
                        ShellError* error) {
  for (int s = 0; s < 3; s++) {
    out[s] = StateStyle{};
    const SpecNode* state = StateNode(arena, node, kStates[s]);
    if (!state) continue;
    El* scratch = Div(memory);
    if (!scratch) continue;
    u32 mask = ApplyStateNode(ctx, *state, scratch, kStates[s], error);
    if (mask != 0) out[s] = StateStyle{StyleOf(scratch), mask};
    if (!memory) ElFree(scratch);
  }
}

void ApplyGroupStyles(const SpecArena& arena, const SpecNode& node, base::Arena* memory, El* element,
                      ShellError* error) {
  bool grouped = false;
  base::Str group;
  const SpecOp* group_hover = nullptr;
  for (const SpecOp& op : node.ops) {
    if (op.kind == SpecOpCall && base::StrEq(op.name, "group")) {
      grouped = op.arg_count > 0 && op.args && op.args[0].kind == BridgedString;
      group = grouped ? op.args[0].string : base::Str();
    }
    if (op.kind == SpecOpGroupHover) group_hover = &op;
  }
  // El::Group copies the name into the element's arena.
  if (grouped && group.len > 0) element->Group(group);
  if (!group_hover || !arena.IsLive(group_hover->node)) return;
  El* scratch = Div(memory);
  if (!scratch) return;
  u32 mask = 0;
  ApplyStyleNode(*arena.nodes[(int)group_hover->node], scratch, &mask, error);
  if (mask != 0) element->GroupHover(StateStyle{StyleOf(scratch), mask}, group_hover->name);
  if (!memory) ElFree(scratch);
}

void InstallStateStyles(El* element, const StateStyle* styles) {
  if (styles[0].mask != 0) element->Hover(styles[0]);
  if (styles[1].mask != 0) element->Active(styles[1]);
  if (styles[2].mask != 0) element->Focus(styles[2]);
}

}  // namespace

bool ResolveStateStyles(Ctx* ctx, const SpecArena& arena, const SpecNode& node, base::Arena* memory,
                        ShellStateStyles* out) {
  if (!out || !memory) return false;
  ShellError error;
  out->rem = ShellRemSize();
  ComputeStateStyles(ctx, arena, node, memory, out->styles, &error);
  bool clean = ShellErrorIsEmpty(error);
  ShellErrorClear(&error);
  return clean;
}

void ApplyStateStyles(Ctx* ctx, const SpecArena& arena, const SpecNode& node, El* element, ShellError* error,
                      const ShellStateStyles* resolved) {
  if (!element) return;
  // Most nodes have no state styles and no group: one pass decides before the scans below.
  bool any = false, grouped = false;
  for (const SpecOp& op : node.ops) {
    if (op.kind == SpecOpStateStyle) any = true;
    if (op.kind == SpecOpGroupHover || (op.kind == SpecOpCall && base::StrEq(op.name, "group"))) grouped = true;
  }
  if (!any && !grouped) return;
  base::Arena* memory = ctx ? ctx->arena : element->arena;
  if (resolved) {
    InstallStateStyles(element, resolved->styles);
  } else if (any) {
    StateStyle styles[3];
    ComputeStateStyles(ctx, arena, node, memory, styles, error);
    InstallStateStyles(element, styles);
  }
  if (grouped) ApplyGroupStyles(arena, node, memory, element, error);
}

// --- Inline tokens ---

namespace {

void ClearTokenHooks(InlineTokenStore* store) {
  store->render = nullptr;
  store->renderData = nullptr;
  store->onClick = nullptr;
  store->clickData = nullptr;
  store->onHover = nullptr;
  store->hoverData = nullptr;
}

}  // namespace

void InstallShellTokens(Ctx* ctx, ShellRuntime* runtime, InputState* state, const MaterialBehavior& b, bool textarea) {
  (void)textarea;  // single-line inputs and textareas are wired the same way
  if (!state) return;
  base::Arena* memory = ctx ? ctx->arena : nullptr;
  bool wanted = b.token || b.on_token_click || b.on_token_hover;
  if (!wanted || !memory) {
    if (InlineTokenStore* store = InputTokenStore(state, false)) ClearTokenHooks(store);
    return;
  }
  auto* user = base::ArenaNew<ShellTokenUser>(memory);
  InlineTokenStore* store = InputTokenStore(state, true);
  if (!store) return;
  if (!user) {
    ClearTokenHooks(store);
    return;
  }
  *user = ShellTokenUser{runtime, b.token, b.on_token_click, b.on_token_hover, state};
  store->render = ShellRenderToken;
  store->renderData = user;
  store->onClick = b.on_token_click ? ShellClickToken : nullptr;
  store->clickData = b.on_token_click ? user : nullptr;
  store->onHover = b.on_token_hover ? ShellHoverToken : nullptr;
  store->hoverData = b.on_token_hover ? user : nullptr;
}

El* ShellRenderToken(Ctx* ctx, const InlineTokenContext* token, void* data) {
  if (!ctx || !token) return nullptr;
  auto* user = static_cast<ShellTokenUser*>(data);
  El* el = user && user->runtime && user->render
               ? user->runtime->RenderInlineToken(user->render, token, InputValue(user->state), ctx)
               : nullptr;
  // A renderer that gives nothing leaves the chip showing what the token says of itself.
  return el ? el : Div(ctx->arena)->Child(TextEl(ctx->arena, token->span.token.label));
}

void ShellClickToken(const InlineTokenClickEvent* event, Ctx* ctx, void* data) {
  auto* user = static_cast<ShellTokenUser*>(data);
  if (user && user->runtime && user->click) {
    user->runtime->DispatchTokenClick(user->click, event, InputValue(user->state), ctx);
  }
}

void ShellHoverToken(const InlineTokenHoverEvent* event, Ctx* ctx, void* data) {
  auto* user = static_cast<ShellTokenUser*>(data);
  if (user && user->runtime && user->hover) {
    user->runtime->DispatchTokenHover(user->hover, event, InputValue(user->state), ctx);
  }
}

const RetainedEntry* BindOtp(Ctx* ctx, ShellRuntime* runtime, const Component& component,
                             const MaterialBehavior& behavior, OtpState** state) {
  if (state) *state = nullptr;
  const RetainedEntry* entry = runtime && component.handle ? runtime->retained.Find(component.handle) : nullptr;
  if (!entry || entry->kind != RetainedOtp || !ctx) return nullptr;
  auto* otp = static_cast<OtpState*>(EntityGet(ctx->app, entry->otp));
  if (!otp) return nullptr;
  otp->disabled = behavior.disabled;
  otp->onEvent = ListenerWithArg(ctx->self, &ScriptView::OnOtpEvent, entry->local_id);
  if (state) *state = otp;
  return entry;
}

namespace {

// "<prefix><entry id>" in the frame arena (the temp arena without one); empty when it does not fit.
base::Str EntryId(Ctx* ctx, const char* prefix, u32 id) {
  char text[48];
  int len = std::snprintf(text, sizeof(text), "%s%u", prefix, id);
  if (len <= 0 || len >= (int)sizeof(text)) return base::Str();
  return base::StrDup(ctx && ctx->arena ? ctx->arena : base::GetTempArena(), base::Str(text, len));
}

}  // namespace

El* OtpElement(Ctx* ctx, const RetainedEntry* entry) {
  if (!ctx || !entry) return nullptr;
  return OtpInput::New(ctx, EntryId(ctx, "vorn-shell-otp-", entry->local_id), Entity<OtpState>{entry->otp});
}

const RetainedEntry* BindNumberInput(Ctx* ctx, ShellRuntime* runtime, const Component& component,
                                     const MaterialBehavior& behavior, InputState** state) {
  if (state) *state = nullptr;
  const RetainedEntry* entry = runtime && component.handle ? runtime->retained.Find(component.handle) : nullptr;
  if (!entry || entry->kind != RetainedInput || !entry->input || !ctx) return nullptr;
  entry->input->disabled = behavior.disabled;
  entry->input->onEvent = ListenerWithArg(ctx->self, &ScriptView::OnInputEvent, entry->local_id);
  if (state) *state = entry->input;
  return entry;
}

base::Str NumberInputId(Ctx* ctx, const RetainedEntry* entry) {
  return entry ? EntryId(ctx, "vorn-shell-number-input-", entry->local_id) : base::Str();
}

// --- Slider parts ---

SliderState* RetainedSliderState(Ctx* ctx, ShellRuntime* runtime, u64 handle) {
  const RetainedEntry* entry = runtime && handle ? runtime->retained.Find(handle) : nullptr;
  if (!entry || entry->kind != RetainedSlider || !ctx) return nullptr;
  return EntityGet(ctx->app, Entity<SliderState>{entry->slider});
}

void AddSliderRange(Ctx* ctx, ShellRuntime* runtime, const SpecArena& arena, const SpecNode& node, bool vertical,
                    El* indicator, ShellError* error) {
  SliderState* state = indicator ? RetainedSliderState(ctx, runtime, node.component.handle) : nullptr;
  const SpecNode* range = state ? StateNode(arena, node, "range_style") : nullptr;
  El* child = range ? Div(ctx->arena) : nullptr;
  if (!child) return;
  child->Absolute();
  if (vertical) {
    child->BottomRel(state->thumbStart)->TopRel(1 - state->thumbValue)->Left(0)->Right(0);
  } else {
    child->LeftRel(state->thumbStart)->RightRel(1 - state->thumbValue)->Top(0)->Bottom(0);
  }
  ApplyStyleNode(*range, child, nullptr, error);
  indicator->Child(child);
}

void PlaceSliderThumb(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, bool vertical, bool start, El* thumb) {
  SliderState* state = thumb ? RetainedSliderState(ctx, runtime, node.component.handle) : nullptr;
  if (!state) return;
  f32 at = start ? state->thumbStart : state->thumbValue;
  thumb->Absolute();
  if (vertical) {
    thumb->BottomRel(at);
  } else {
    thumb->LeftRel(at);
  }
}

El* NumberStepButton(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 slot, base::Str action, bool disabled,
                     base::Func0 step, ShellError* error) {
  El* button = Button::New(ctx, action, disabled, Listener{}, true, nullptr, false);
  if (!button) return nullptr;
  if (!disabled && step.IsSet()) button->OnClick(step);
  const SpecNode* node = slot != 0 && arena ? arena->Node(slot) : nullptr;
  if (!node) return button;
  if (node->component.kind == 1) button->FlexRow()->ItemsCenter();  // h_flex
  if (node->component.kind == 2) button->FlexCol();                 // v_flex
  ApplyStyleNode(*node, button, nullptr, error);
  ApplyStateStyles(ctx, *arena, *node, button, error);
  MaterialBehavior b;
  ResolveBehavior(*node, &b);
  if (b.accessibility_label.len > 0) button->AriaLabel(b.accessibility_label);
  for (u32 child : node->children) {
    if (El* el = MaterializeNode(ctx, runtime, arena, child, error)) button->Child(el);
  }
  return button;
}

i32 RetainedFocus(ShellRuntime* runtime, u64 handle) {
  // Focus handles live in the runtime's retained store; without one no handle resolves.
  if (!runtime || handle == 0) return 0;
  const RetainedEntry* entry = runtime->retained.Find(handle);
  return entry && entry->kind == RetainedFocusHandle ? entry->focus_id : 0;
}

u32 ShellScrollKey(base::Str identity) {
  u32 k = base::Fnv1a32(base::kFnv32Offset, identity.s, identity.len > 0 ? (size_t)identity.len : 0) & 0x3fffffffu;
  if (k < 2) k = 1;
  u32 a = k * 0x9E3779B1u;
  u32 b = k * 0x8DDE6C40u + (a >> 2) + 0xD63ABB69u;
  return a == b ? 1 : a ^ b;
}

void MaterialOpenUrlRun(MaterialOpenUrl* open) {
  if (!open || !open->url || open->len <= 0) return;
  OpenUrl(base::Str(open->url, open->len));
}

base::Func0 OpenUrlCallback(Ctx* ctx, base::Str url) {
  if (url.len <= 0) return base::Func0{};
  base::Arena* memory = ctx ? ctx->arena : nullptr;
  if (!memory) return base::Func0{};
  auto* open = base::ArenaNew<MaterialOpenUrl>(memory);
  base::Str copy = base::StrDup(memory, url);
  if (!open || !copy.s) return base::Func0{};
  open->url = copy.s;
  open->len = copy.len;
  return base::MakeFunc0(MaterialOpenUrlRun, open);
}

}  // namespace vorn::shell
