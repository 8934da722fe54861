// Compound kinds of script element. Slots are materialized where the kit builder wants them, so
// an accordion item's header and panel see the item's open and disabled state through the
// accordion context, restored afterwards for the next item. None of the fallbacks here writes to
// the render's error sink: they are the script's layout mistakes, told once per node in the log,
// while the nodes materialized for slots report their own errors as usual.

#include "vorn/shell/kind_builders.h"

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/log.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/base_init.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/calendar.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/hover_card.h"
#include "vorn/headless_components/number_input.h"
#include "vorn/headless_components/otp_input.h"
#include "vorn/headless_components/popover.h"
#include "vorn/headless_components/positioner.h"
#include "vorn/headless_components/resizable_group.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/headless_components/slider.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/document_images.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/script_dock_skin.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/stateful.h"
#include "vorn/text_view/text_view.h"

namespace vorn {

AccordionItemContext gAccordionItem;

namespace shell {

El* gDockContent = nullptr;

namespace {

void Log(const char* line) { base::log(base::Str(line)); }

El* SlotOf(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node, const char* name,
           ShellError* error) {
  return SlotElement(ctx, runtime, arena, node, name, error);
}

Listener ViewListener(Ctx* ctx, ListenerArgFn fn, u64 arg) { return ListenerWithArg(ctx->self, fn, arg); }

// --- Accordion ---

El* AccordionItemEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node,
                    const MaterialBehavior& b, ShellError* error) {
  AccordionItem item = AccordionItem::New(ctx);
  item.Open(b.open).KeepMounted(b.keep_mounted);
  AccordionItemContext saved = gAccordionItem;
  gAccordionItem = AccordionItemContext{true, b.open, b.disabled};
  El* header = SlotOf(ctx, runtime, arena, node, "header", error);
  El* panel = SlotOf(ctx, runtime, arena, node, "panel", error);
  if (!header) {
    Log("shell: an AccordionItem with no `header` slot has nothing to open it; the trigger lives in the header\n");
  } else {
    item.Header(header);
  }
  if (panel) item.Panel(panel);  // the item keeps it only while open or kept mounted
  gAccordionItem = saved;
  return item.IntoEl();
}

El* AccordionHeaderEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 index, const SpecNode& node,
                      const MaterialBehavior& b, ShellError* error) {
  if (!gAccordionItem.inside) {
    Log("shell: an AccordionHeader belongs in an AccordionItem's `header` slot; used as an ordinary child it draws "
        "nothing\n");
    return Div(ctx->arena);
  }
  El* trigger = SlotOf(ctx, runtime, arena, node, "trigger", error);
  if (!trigger) {
    trigger = AccordionTrigger::New(ctx, base::fmt("accordion-trigger-%u", index), false, false, Listener{});
  }
  return AccordionHeader::New(ctx, trigger, b.id, b.aria_level > 0 ? b.aria_level : 3);
}

El* AccordionTriggerEl(Ctx* ctx, const SpecNode& node, const MaterialBehavior& b) {
  bool open = gAccordionItem.inside ? gAccordionItem.open : b.open;
  bool disabled = gAccordionItem.inside ? gAccordionItem.disabled : b.disabled;
  Listener change{};
  if (b.on_change) {
    change = BoolListener(ctx, b.on_change, !open);
  } else {
    Log("shell: an AccordionTrigger with no `on_change` cannot open anything: the item's `open` is the script's, and "
        "this is what asks it to flip\n");
  }
  return AccordionTrigger::New(ctx, node.component.id, open, disabled, change);
}

El* AccordionPanelEl(Ctx* ctx, const MaterialBehavior& b) {
  El* el = Div(ctx->arena);
  if (b.id.len > 0) el->Id(b.id)->Role(RoleRegion);
  return el;
}

// --- Avatar, collapsible, popup ---

El* AvatarEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node, ShellError* error) {
  El* image = SlotOf(ctx, runtime, arena, node, "image", error);
  El* fallback = SlotOf(ctx, runtime, arena, node, "fallback", error);
  if (!image && !fallback) Log("shell: an Avatar with neither an `image` nor a `fallback` slot draws nothing\n");
  Avatar avatar = Avatar::New(ctx);
  if (image) avatar.Image(image);
  if (fallback) avatar.Fallback(fallback);
  return avatar.IntoEl();
}

El* CollapsibleEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node,
                  const MaterialBehavior& b, ShellError* error) {
  Collapsible c = Collapsible::New(ctx);
  c.Open(b.open);
  for (u32 child : node.children) {
    if (El* el = MaterializeNode(ctx, runtime, arena, child, error)) c.Child(el);
  }
  if (El* content = SlotOf(ctx, runtime, arena, node, "content", error)) c.Content(content);
  return c.IntoEl();
}

El* PopupEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node, const MaterialBehavior& b,
            ShellError* error) {
  El* trigger = SlotOf(ctx, runtime, arena, node, "trigger", error);
  El* content = SlotOf(ctx, runtime, arena, node, "content", error);
  if (!trigger) return nullptr;
  Popup* popup = Popup::New(ctx, b.id.len > 0 ? b.id : node.component.id, trigger,
                            b.anchor_set ? (Anchor)b.anchor : AnchorTopLeft);
  if (!popup) return nullptr;
  if (content) popup->Content(content);
  return popup->IntoEl();
}

// --- Popover ---

El* PopoverEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node, const MaterialBehavior& b,
              ShellError* error) {
  El* trigger = SlotOf(ctx, runtime, arena, node, "trigger", error);
  El* content = SlotOf(ctx, runtime, arena, node, "content", error);
  if (!trigger) return nullptr;
  base::Str id = b.id.len > 0 ? b.id : node.component.id;
  Entity<PopoverState> state = KeyedEntity<PopoverState>(ctx, OverlayStateKey(ctx->scope, id));
  PopoverState* s = EntityGet(ctx->app, state);
  if (s && !s->initialised) {
    // default_open counts on the popover's first frame only; the user's toggles rule after it.
    s->initialised = true;
    s->open = b.default_open;
  }
  if (s && b.open_set) PopoverSetOpen(ctx, state, b.open);
  bool open = s && s->open;
  Popover* p = Popover::New(ctx, id, state, (MouseButton)b.mouse_button);
  if (!p) return nullptr;
  p->OverlayClosable(b.overlay_closable)->Trigger(trigger);
  if (b.anchor_set) p->Anchor((Anchor)b.anchor);
  if (i32 focus = RetainedFocus(runtime, b.content_focus_handle)) p->TrackedFocus(focus);
  if (open && content) p->Content(content);
  if (b.on_open_change) p->OnOpenChange(ViewListener(ctx, ScriptView::OnOpenChange, b.on_open_change));
  if (b.on_dismiss) p->OnDismiss(ViewListener(ctx, ScriptView::OnClick, b.on_dismiss));
  El* el = p->IntoEl();
  if (open && s) CancelBindKeys(ctx, el, "Popover", id, Listen(state, &PopoverDismiss));
  return el;
}

// --- Hover card ---

// The card's delays and open-change listener are the script's on every frame; the content is an
// overlay anchored to the trigger while the card is open.
El* HoverCardEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node,
                const MaterialBehavior& b, ShellError* error) {
  El* trigger = SlotOf(ctx, runtime, arena, node, "trigger", error);
  El* content = SlotOf(ctx, runtime, arena, node, "content", error);
  base::Str id = b.id.len > 0 ? b.id : node.component.id;
  Entity<HoverCardState> state = KeyedEntity<HoverCardState>(ctx, OverlayStateKey(ctx->scope, id));
  Listener change = b.on_open_change ? ViewListener(ctx, ScriptView::OnOpenChange, b.on_open_change) : Listener{};
  HoverCardSetDelays(ctx, state, b.open_delay_ms, b.close_delay_ms, change);
  HoverCard* card = HoverCard::New(ctx, id, state);
  if (!card) return nullptr;
  card->OnOpenChange(change);
  if (trigger) card->Trigger(trigger);
  if (content && card->IsOpen()) {
    // 8 points between the trigger and the card.
    PopupPlaceContent(content, b.anchor_set ? (Anchor)b.anchor : AnchorTopCenter, 8);
    card->Content(content);
  }
  return card->IntoEl();
}

// --- Text view ---

// A markdown or HTML document under an id scope of the node's id, so its keyed state (parse,
// selection) is its own; links go to the script's on_link_click, or open with the system; images
// load through the script's grants.
El* TextViewEl(Ctx* ctx, const SpecNode& node, const MaterialBehavior& b) {
  IdScope scope(ctx, node.component.id);
  TextView* view =
      node.component.markdown ? TextView::New(ctx, node.component.text) : TextView::NewHtml(ctx, node.component.text);
  if (!view) return nullptr;
  if (b.selectable_set) view->Selectable(b.selectable);
  if (b.scrollable_set) view->Scrollable(b.scrollable);
  view->OnLinkWithContext(ViewListener(ctx, ScriptView::OnTextLink, 0), (i64)b.on_link_click);
  view->ImageSource(&DocumentImageSource, DocumentImagesFor(ctx, node.component.policy));
  return view->IntoEl();
}

// --- Select and combobox ---

// The root's open flag is the script's; the select keys and a click ask the script to change it
// through the root's binding.
El* SelectEl(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, const MaterialBehavior& b, bool combobox) {
  bool open = b.open_set && b.open;
  El* el = Select::New(ctx, node.component.id, open, b.disabled, combobox ? base::Str() : b.accessibility_label,
                       Listener{}, base::Str());
  auto* binding = el && ctx->arena ? base::ArenaNew<ShellSelectBinding>(ctx->arena) : nullptr;
  if (!binding) return el;
  i32 focus = RetainedFocus(runtime, b.focus_handle);
  *binding = ShellSelectBinding{b.on_open_change,
                                b.on_confirm,
                                b.on_dismiss,
                                open,
                                b.disabled,
                                focus,
                                RetainedFocus(runtime, b.content_focus_handle)};
  if (focus != 0) el->FocusId(focus);
  SelectInitKeys();
  el->KeyContext(base::Str("Select"));
  Listener on_action = ViewListener(ctx, ScriptView::OnSelectAction, reinterpret_cast<u64>(binding));
  for (u32 action : {action::SelectUp(), action::SelectDown(), action::Confirm(), action::Cancel()}) {
    el->OnAction(action, on_action);
  }
  if (!b.disabled && b.on_open_change) {
    el->OnClick(ViewListener(ctx, ScriptView::OnSelectActivate, reinterpret_cast<u64>(binding)));
  }
  return el;
}

// A script date picker is the kit's trigger over a retained focus handle (a picker without one
// could never take the keys that open it, so it draws as a plain div). With on_open_change the
// script hears the flipped open flag from a click and from the picker's keys.
El* DatePickerEl(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, const MaterialBehavior& b) {
  i32 focus = RetainedFocus(runtime, node.component.handle);
  if (focus == 0) return Div(ctx->arena);
  bool open = b.open_set && b.open;
  El* el = DatePicker::New(ctx, node.component.id, b.disabled, open, Listener{});
  if (!el) return el;
  el->FocusId(focus);  // a tab stop or not as the node's own tab_stop says (common steps)
  if (b.on_open_change) {
    Listener toggle = BoolListener(ctx, b.on_open_change, !open);
    if (!b.disabled) el->OnClick(toggle);
    DatePickerBindKeys(ctx, el, node.component.id, toggle, Listener{}, open, b.disabled);
  }
  return el;
}

// --- Dock ---

// The kit's dock over the area's state, drawn through the area's script skin; the element's
// chrome hooks become the entry's chrome handlers for this frame and the next ones.
El* DockAreaEl(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, const MaterialBehavior& b) {
  RetainedEntry* entry = runtime ? runtime->retained.Find(node.component.handle) : nullptr;
  Entity<DockState> dock{entry && entry->kind == RetainedDock ? entry->dock : kNoEntity};
  if (!entry || !entry->dock_skin || !EntityGet(ctx->app, dock)) {
    Log("shell: this dock area is no longer live\n");
    return Div(ctx->arena);
  }
  entry->dock_chrome[DockChromeTabBar] = b.tab_bar;
  entry->dock_chrome[DockChromeEmptyGroup] = b.empty_group;
  entry->dock_chrome[DockChromeDropIndicator] = b.drop_indicator;
  entry->dock_chrome[DockChromeDock] = b.dock;
  entry->dock_skin->runtime = runtime;
  return DockArea::New(ctx, entry->dock_skin->area_id, dock, ScriptDockSkin::Renderer(entry->dock_skin));
}

El* DockContentEl(Ctx* ctx) {
  El* content = gDockContent;
  gDockContent = nullptr;
  // The dock's panels fill what the handler leaves them, as they would without a handler.
  El* el = Div(ctx->arena)->FlexCol()->Flex1();
  if (!content) {
    Log("shell: dock_content() was used outside a dock's chrome handler, or twice inside one; the dock's content is a "
        "single element and can only be placed once\n");
    return el;
  }
  return el->Child(content->Flex1());
}

// --- One-time-code input ---

// The cell that shows the caret: the next one to fill, or the last when every cell is filled;
// -1 while the input is disabled or not focused.
i32 OtpCursorCell(Ctx* ctx, const OtpState* state) {
  if (state->disabled || !ctx->window || state->focusHandle == 0) return -1;
  if (WindowFocusedId(ctx->window) != state->focusHandle) return -1;
  if (state->length <= 0) return 0;
  return state->count < state->length ? state->count : state->length - 1;
}

El* OtpCell(Ctx* ctx, const SpecArena* arena, const SpecNode& node, const OtpState* state, i32 cell, i32 cursor,
            ShellError* error) {
  const SpecNode* cell_style = StateNode(*arena, node, "cell_style");
  const SpecNode* active_style = StateNode(*arena, node, "cell_active_style");
  const SpecNode* caret_style = StateNode(*arena, node, "caret_style");
  El* el = Div(ctx->arena);
  u32 mask = 0;
  if (cell_style) ApplyStyleNode(*cell_style, el, &mask, error);
  if (cell == cursor && active_style) ApplyStyleNode(*active_style, el, &mask, error);
  if (cell < state->count) {
    // A masked code shows a dot for every entered digit.
    base::Str glyph = state->masked ? base::Str("\u2022") : base::StrDup(ctx->arena, base::Str(&state->value[cell], 1));
    return el->Child(TextEl(ctx->arena, glyph));
  }
  if (cell == cursor && caret_style && OtpCursorVisible(state, ctx->app)) {
    El* caret = Div(ctx->arena);
    u32 caret_mask = 0;
    ApplyStyleNode(*caret_style, caret, &caret_mask, error);
    el->Child(caret);
  }
  return el;
}

// The cells are the script's: each a box styled by its state styles, holding a digit (or a dot
// while masked), or the caret in the cursor cell. A released state draws an empty box and none of
// the node's children.
El* OtpInputEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node, const MaterialBehavior& b,
               ShellError* error) {
  OtpState* state = nullptr;
  const RetainedEntry* entry = BindOtp(ctx, runtime, node.component, b, &state);
  El* el = entry ? OtpElement(ctx, entry) : nullptr;
  if (!el || !state) return Div(ctx->arena);
  i32 cursor = OtpCursorCell(ctx, state);
  for (i32 cell = 0; cell < state->length; cell++) el->Child(OtpCell(ctx, arena, node, state, cell, cursor, error));
  for (u32 child : node.children) {
    if (El* c = MaterializeNode(ctx, runtime, arena, child, error)) el->Child(c);
  }
  return el;
}

// --- Number inputs and sliders ---

// A number input over its retained input state: the field between its step buttons (or with them
// stacked on the right), which step by the entry's step within its bounds. With an on_step handler
// the field does not step itself: the buttons and the Up and Down keys report the step to the
// script instead. A released state draws an empty box.
El* NumberInputEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node,
                  const MaterialBehavior& b, ShellError* error) {
  InputState* input = nullptr;
  const RetainedEntry* entry = BindNumberInput(ctx, runtime, node.component, b, &input);
  auto* keys = entry && input ? base::ArenaNew<ShellNumberKeyTarget>(ctx->arena) : nullptr;
  if (!keys) return Div(ctx->arena);
  NumberStepTarget& target = keys->target;
  target.hasMin = entry->has_minimum;
  target.min = entry->minimum;
  target.hasMax = entry->has_maximum;
  target.max = entry->maximum;
  target.input = input;
  target.step = NumberStep::Fixed(entry->has_step ? entry->step : 1.0);
  target.apply = b.on_step == 0;
  target.disabled = b.disabled;
  keys->on_step = b.on_step;
  Listener report = b.on_step ? ListenerWithArg(ctx->self, &ScriptView::OnNumberStep, b.on_step) : Listener{};
  El* decrement =
      NumberStepButton(ctx, runtime, arena, SlotId(node, "decrement_button"), base::Str("decrement"), b.disabled,
                       NumberInputStepCallback(ctx, &target, StepAction::Decrement, report), error);
  El* increment =
      NumberStepButton(ctx, runtime, arena, SlotId(node, "increment_button"), base::Str("increment"), b.disabled,
                       NumberInputStepCallback(ctx, &target, StepAction::Increment, report), error);
  El* field = Input::New(ctx, input);
  El* el = NumberInput::Compose(ctx, NumberInputId(ctx, entry), input, b.disabled, decrement, field, increment,
                                b.controls_right, nullptr, true);
  // In the capture phase: the field inside would take Up and Down as caret moves.
  if (el && !b.disabled) el->CaptureKeyDown(ListenerWithArg(ctx->self, &ScriptView::OnNumberKey, (u64)keys));
  return el ? el : Div(ctx->arena);
}

// An Input or Textarea over its retained text state: typing edits the state, its events go to the
// view's input entry point (the script's "change", "submit", "focus" and "blur" handlers), and its
// inline tokens show as chips drawn by the element's token renderer. A released state, or one of
// the other kind, draws an empty box.
El* TextInputEl(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, const MaterialBehavior& b, bool textarea) {
  const RetainedEntry* entry =
      runtime && node.component.handle ? runtime->retained.Find(node.component.handle) : nullptr;
  u8 kind = textarea ? RetainedTextarea : RetainedInput;
  if (!entry || entry->kind != kind || !entry->input) return Div(ctx->arena);
  InputState* input = entry->input;
  input->disabled = b.disabled;
  input->onEvent = ListenerWithArg(ctx->self, &ScriptView::OnInputEvent, entry->local_id);
  InstallShellTokens(ctx, runtime, input, b, textarea);
  El* el = textarea ? Textarea::New(ctx, input) : Input::New(ctx, input);
  return el ? el : Div(ctx->arena);
}

// A Slider or SliderTrack over its retained slider state, which pointer drags and the slider keys
// move; each change and the release at the end of a drag go to the view's slider entry point, so
// the script's "change" and "release" handlers hear them. Pointer positions map onto the track's
// painted bounds: the SliderTrack's, else the Slider's own (a child paints after its parent, so the
// track's bounds are the ones left). A disabled slider shows the state but takes no input; a
// released state draws an empty box.
El* SliderEl(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, const MaterialBehavior& b) {
  const RetainedEntry* entry =
      runtime && node.component.handle ? runtime->retained.Find(node.component.handle) : nullptr;
  SliderState* state =
      entry && entry->kind == RetainedSlider ? RetainedSliderState(ctx, runtime, node.component.handle) : nullptr;
  if (!state) return Div(ctx->arena);
  u8 axis = b.vertical ? SliderVertical : SliderHorizontal;
  SliderState* bound = b.disabled ? nullptr : state;
  if (bound) bound->onChange = ListenerWithArg(ctx->self, &ScriptView::OnSliderEvent, entry->local_id);
  El* el = node.component.kind == SpecSliderTrack
               ? SliderTrack::New(ctx, bound, axis)
               : Slider::New(ctx, bound, axis, FocusHandle{0}, b.accessibility_label);
  if (!el) return Div(ctx->arena);
  el->BindSliderBounds(state);
  if (b.disabled) el->AriaDisabled(true);
  return el;
}

// --- Resizable panel groups ---

// A resizable_panel child sets its own size, range and visibility; any other child grows from a
// basis of 100.
El* ResizableEl(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, const SpecNode& node,
                const MaterialBehavior& b, ShellError* error) {
  u8 axis = node.component.kind == SpecVResizable ? 1 : 0;
  ResizablePanelGroup* group = ResizablePanelGroup::New(ctx, node.component.id, Entity<ResizableState>{}, axis);
  if (!group) return Div(ctx->arena);
  if (b.on_resize) group->OnResize(ListenerWithArg(ctx->self, &ScriptView::OnResize, b.on_resize));
  for (u32 index : node.children) {
    El* el = MaterializeNode(ctx, runtime, arena, index, error);
    const SpecNode* child = arena->Node(index);
    if (!el || !child) continue;
    if (child->component.kind != SpecResizablePanel) {
      group->Grow(el, 100);
      continue;
    }
    MaterialBehavior panel_behavior;
    ResolveBehavior(*child, &panel_behavior);
    ResizablePanel* panel = ResizablePanel::New(ctx);
    if (!panel) continue;
    panel->Child(el);
    if (panel_behavior.panel_size_set) panel->Size(panel_behavior.panel_size);
    if (panel_behavior.size_range_set) panel->SizeRange(panel_behavior.size_range_min, panel_behavior.size_range_max);
    if (panel_behavior.panel_visible_set) panel->Visible(panel_behavior.panel_visible);
    if (el->style.grow <= 0) panel->FlexNone();
    group->Child(panel);
  }
  return group->IntoEl();
}

// A nested script view drawn in place; the nesting guard inside its render stops a view from
// appearing inside itself. A released or foreign token draws an empty box.
El* ChildViewEl(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node) {
  EntityId view = runtime ? runtime->NestedView((u32)node.component.handle, ctx->app) : kNoEntity;
  El* el = view.Valid() ? EntityRender(ctx->app, ctx->window, ctx->arena, view) : nullptr;
  return el ? el : Div(ctx->arena);
}

}  // namespace

u32 OverlayStateKey(u32 scope, base::Str id) {
  u32 h = scope == 0 ? 0x2A0C975Eu : (scope ^ 0x2Fu) * base::kFnv32Prime;
  return base::Fnv1a32(h, id.s, size_t(id.len));
}

El* ConstructCompound(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 index, const SpecNode& node,
                      const MaterialBehavior& b, bool* children_done, ShellError* error) {
  if (!ctx) return nullptr;
  switch (node.component.kind) {
    case SpecAccordionItem:
      return AccordionItemEl(ctx, runtime, arena, node, b, error);
    case SpecAccordionHeader:
      return AccordionHeaderEl(ctx, runtime, arena, index, node, b, error);
    case SpecAccordionTrigger:
      return AccordionTriggerEl(ctx, node, b);
    case SpecAccordionPanel:
      return AccordionPanelEl(ctx, b);
    case SpecAvatar:
      return AvatarEl(ctx, runtime, arena, node, error);
    case SpecCollapsible:
      *children_done = true;
      return CollapsibleEl(ctx, runtime, arena, node, b, error);
    case SpecPopover:
      return PopoverEl(ctx, runtime, arena, node, b, error);
    case SpecPopup:
      return PopupEl(ctx, runtime, arena, node, b, error);
    case SpecTextView:
      return TextViewEl(ctx, node, b);
    case SpecSelect:
    case SpecCombobox:
      return SelectEl(ctx, runtime, node, b, node.component.kind == SpecCombobox);
    case SpecDatePicker:
      return DatePickerEl(ctx, runtime, node, b);
    case SpecHoverCard:
      return HoverCardEl(ctx, runtime, arena, node, b, error);
    case SpecDockArea:
      *children_done = true;
      return DockAreaEl(ctx, runtime, node, b);
    case SpecDockContent:
      *children_done = true;
      return DockContentEl(ctx);
    case SpecChildView:
      *children_done = true;
      return ChildViewEl(ctx, runtime, node);
    case SpecOtpInput:
      *children_done = true;
      return OtpInputEl(ctx, runtime, arena, node, b, error);
    case SpecNumberInput:
      *children_done = true;
      return NumberInputEl(ctx, runtime, arena, node, b, error);
    case SpecInput:
    case SpecTextarea:
      *children_done = true;
      return TextInputEl(ctx, runtime, node, b, node.component.kind == SpecTextarea);
    case SpecSlider:
    case SpecSliderTrack:
      return SliderEl(ctx, runtime, node, b);
    case SpecHResizable:
    case SpecVResizable:
      *children_done = true;
      return ResizableEl(ctx, runtime, arena, node, b, error);
    default:
      return nullptr;
  }
}

}  // namespace shell
}  // namespace vorn
