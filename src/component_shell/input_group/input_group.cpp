// The input group family: its six descriptors, their construct and record functions, and the
// one materialize function that draws each part. A part is drawn alone as its own element and
// again by its parent: the kit spends a button's inner builder when it draws it, so a part draws
// a copy of its builder for its own element and hands the untouched one to its parent.

#include "component_shell/input_group/input_group.h"

#include "component_shell/input_group/input_binding.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "component_shell/support/state_element_id.h"
#include "vorn/base/fmt.h"
#include "vorn/component/input_group.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/text_state.h"

namespace vorn::component_shell::input_group {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// --- Recording ---

template <u8 P, Name Component>
bool component_shell_input_group_mod_ConstructId(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // The checks run left to right, so args[0] is read only once args is set and count is 1. The id
  // is trimmed for the blank test alone: "  " fails, while " a " passes and is stored with its
  // spaces.
  if (!args || count != 1 || args[0].kind != shell::ArgumentString || base::StrTrim(args[0].text).len == 0)
    return build->Fail(base::fmt("%s expects one nonempty string id", Component.text));
  auto* payload = build->New<PartPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  // The part code is the only thing that tells the shared materialize function which branch to
  // take, so every construct function has to set it.
  payload->part = P;
  payload->id = args[0].text;
  return true;
}

// Used by the two text controls. It keeps the whole argument, not just its text, because
// MaterializeControl needs it both to resolve the state entity and to read the state handle.
template <u8 P, Name Component, Name State>
bool ConstructState(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // This test proves only that the argument is some state entity. Which state type is wanted is
  // settled later, when MaterializeControl asks the request for it by name; State.text here serves
  // just the message.
  if (!args || count != 1 || args[0].kind != shell::ArgumentState)
    return build->Fail(base::fmt("%s expects one %s entity", Component.text, State.text));
  auto* payload = build->New<PartPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->part = P;
  payload->state = args[0];
  return true;
}

// The arguments go unread, since the descriptor of InputGroupText declares none. There is no id to
// keep, so the part code is the whole record.
bool component_shell_input_group_mod_ConstructText(PayloadBuild* build, const ComponentArgument*, i32) {
  auto* payload = build->New<PartPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->part = PartText;
  return true;
}

// Allocates one op and fails the build itself when that is impossible. Callers therefore fill the
// op only if it is non-null and return `op != nullptr`, with no second message.
Op* NewGroupOp(PayloadBuild* build, u8 kind) {
  Op* op = NewOp<Op>(build, kind);
  if (!op) build->Fail(base::Str("out of memory"));
  return op;
}

// Kind is fixed at compile time, so each boolean method gets its own plain function for the
// descriptor table. Component and Method only feed the error text: a wrong name there misleads the
// script's author but does not change what is recorded.
template <u8 Kind, Name Component, Name Method>
bool component_shell_input_group_mod_RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::fmt("%s.%s expects one boolean", Component.text, Method.text));
  Op* op = NewGroupOp(build, Kind);
  if (op) op->value = args[0].boolean;
  return op != nullptr;
}

// The string twin of the boolean recorder. An empty string is accepted here, unlike in the id
// constructor, so a script can pass "" as a label or a value.
template <u8 Kind, Name Component, Name Method>
bool component_shell_input_group_mod_RecordString(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::fmt("%s.%s expects one string", Component.text, Method.text));
  Op* op = NewGroupOp(build, Kind);
  if (op) op->text = args[0].text;
  return op != nullptr;
}

// The position of the literal argument among the literals; -1 after failing the build.
template <int N>
int LiteralIndex(PayloadBuild* build, const char* method, const char* const (&literals)[N],
                 const ComponentArgument* args, i32 count) {
  // The comma operator drops the false that the failure helper returns and yields -1, so the build
  // has already failed whenever a caller sees a negative index.
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return ExpectsOneOf(build, method, literals, N), -1;
  for (int i = 0; i < N; i++)
    if (base::StrEq(args[0].text, literals[i])) return i;
  // Reached only by a literal that matches none of the entries. The message quotes what was
  // passed, whereas an argument of the wrong kind gets the full list of choices instead.
  return Unsupported(build, method, args[0].text), -1;
}

// Records a size as the literal's position plus one.
bool component_shell_input_group_mod_RecordSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  int at = LiteralIndex(build, "size", kSizeLiterals, args, count);
  if (at < 0) return false;
  Op* op = NewGroupOp(build, Op::Size);
  // The first literal is stored as 1, the second as 2, and so on, so 0 is never recorded. The
  // order of kSizeLiterals is thus part of the contract with the kit: moving an entry changes the
  // code that WithSize receives.
  if (op) op->size = (u8)(at + 1);
  return op != nullptr;
}

// The position in this list is the value handed to the kit's Align, with no table between them:
// "block-start" becomes 2. Reordering the list, or inserting into its middle, would silently move
// addons to another side.
constexpr const char* kAligns[] = {"inline-start", "inline-end", "block-start", "block-end"};

// Unlike the size, the alignment is stored as the bare index, so 0 is a real choice,
// "inline-start", and not a mark for unset.
bool component_shell_input_group_mod_RecordAlign(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  int at = LiteralIndex(build, "align", kAligns, args, count);
  if (at < 0) return false;
  Op* op = NewGroupOp(build, Op::Align);
  if (op) op->align = (u8)at;
  return op != nullptr;
}

// In the script's order; the kit numbers info, success and warning the other way round.
constexpr const char* kVariants[] = {"default", "primary", "secondary", "danger", "warning",
                                     "success", "info",    "ghost",     "link",   "text"};
// Runs parallel to kVariants: entry i here is the kit code for literal i there. For example
// "warning" sits at index 4, and index 4 here is ButtonWarning. A new variant has to go into both
// arrays at the same position.
constexpr u8 kVariantCodes[] = {component::ButtonDefault, component::ButtonPrimary, component::ButtonSecondary,
                                component::ButtonDanger,  component::ButtonWarning, component::ButtonSuccess,
                                component::ButtonInfo,    component::ButtonGhost,   component::ButtonLink,
                                component::ButtonText};
// The codes are one byte each, so their sizeof is already the element count, and both sides come
// to 10. This catches an entry missing from one array, but not two entries in a different order.
static_assert(sizeof(kVariants) / sizeof(kVariants[0]) == sizeof(kVariantCodes));

// The literal is translated to the kit's code while recording, so MaterializeButton can pass
// op->variant straight on without knowing the script's order.
bool component_shell_input_group_mod_RecordVariant(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  int at = LiteralIndex(build, "variant", kVariants, args, count);
  if (at < 0) return false;
  Op* op = NewGroupOp(build, Op::Variant);
  if (op) op->variant = kVariantCodes[at];
  return op != nullptr;
}

// The presence of the op is the whole message: it carries no value, and once recorded no later
// method call can turn the outline off again.
bool component_shell_input_group_mod_RecordOutline(PayloadBuild* build, const ComponentArgument*, i32) {
  return NewGroupOp(build, Op::Outline) != nullptr;
}

// Keeps the callback argument as it came. Nothing is subscribed or called while recording.
bool component_shell_input_group_mod_RecordOnChange(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentCallback)
    return build->Fail(base::Str("on_change expects one callback"));
  Op* op = NewGroupOp(build, Op::OnChange);
  if (op) op->argument = args[0];
  return op != nullptr;
}

// --- Materializing ---

const void* ButtonKey() { return &shell::PayloadTagOf<component::InputGroupButton>::tag; }
// The address of a static tag, one for each type, serves as the type's identity. The same key must
// be used when a part wraps its builder and when the parent tests and unwraps it, because the void
// pointer inside is then cast on the strength of that key alone.
const void* AddonKey() { return &shell::PayloadTagOf<component::InputGroupAddon>::tag; }
// One key covers the single-line and the multiline control, since both travel inside a
// BoundControl. That is why the group's input slot can accept either with a single test.
const void* ControlKey() { return &shell::PayloadTagOf<BoundControl>::tag; }

// Guards the parts whose content comes through named slots or methods. With no children it passes;
// otherwise it records a failure naming the part, and the caller gives up.
bool NoOrdinaryChildren(MaterializeRequest* request, const char* name) {
  if (request->ChildrenLen() == 0) return true;
  return request->Fail(base::fmt("%s does not accept ordinary children; use its named parts", name));
}

// Moves the request's deferred style onto the builder, to be run after the kit has built the
// element. Call it before the builder is drawn or copied: an addon or button is copied afterwards,
// so both its own drawing and the builder given to the parent carry the hook.
template <class Builder>
void StyleHook(MaterializeRequest* request, Builder* builder) {
  shell::DeferredStyle style = request->TakeStyle();
  builder->postBuild = style.fn;
  builder->postBuildData = style.data;
}

// A copy of the button whose drawing leaves the original (and its inner button) unspent.
component::InputGroupButton* CopyButton(base::Arena* arena, const component::InputGroupButton* button) {
  auto* copy = base::ArenaNew<component::InputGroupButton>(arena);
  if (!copy) return nullptr;
  *copy = *button;
  // The plain assignment above copied only the pointer, so both objects would share one inner
  // button and drawing the copy would spend it for the original too. The copy gets an inner button
  // of its own; a null pointer simply stays null.
  if (button->button) {
    copy->button = base::ArenaNew<component::Button>(arena);
    if (copy->button) *copy->button = *button->button;
  }
  return copy;
}

// Copies an addon so that drawing the copy leaves the original's buttons unspent. Only button
// children are duplicated; other child elements appear in both lists through the same pointer.
component::InputGroupAddon* CopyAddon(base::Arena* arena, const component::InputGroupAddon* addon) {
  auto* copy = base::ArenaNew<component::InputGroupAddon>(arena);
  if (!copy) return nullptr;
  *copy = *addon;
  // The assignment brought over the original's list, so it is emptied before refilling. Otherwise
  // an addon with two children would end up with four entries, and the first two would still point
  // at the original's buttons.
  copy->children = {};
  // The cast lifts const only so the list can be iterated. Each entry is copied before its button
  // is replaced, so the source addon keeps its own pointers.
  for (const component::InputGroupAddonChild& child : const_cast<component::InputGroupAddon*>(addon)->children) {
    component::InputGroupAddonChild entry = child;
    if (child.button) entry.button = CopyButton(arena, child.button);
    copy->children.Append(arena, entry);
  }
  return copy;
}

// Builds the frame in a fixed order: refuse plain children, attach the control from the input
// slot, replay the recorded methods, then add the style and turn the builder into an element. A
// null return at any step abandons the whole group.
El* MaterializeGroup(MaterializeRequest* request, const PartPayload& payload) {
  Ctx* ctx = request->ctx;
  if (!NoOrdinaryChildren(request, "InputGroup")) return nullptr;
  component::InputGroup* group = component::InputGroup::New(ctx, FrameText(request, payload.id));
  if (!group) return nullptr;
  group->Disabled(request->disabled);
  // The materializer has already consumed every input fill but the last.
  El* candidate = nullptr;
  while (El* el = request->TakeSlot("input")) candidate = el;
  // A group without any input fill is allowed; it is then drawn with its addons and settings only.
  if (candidate) {
    if (!typed_compound::IsTypedElement(candidate, ControlKey())) {
      // A failure recorded earlier says more about the cause than this general message, so it is
      // kept. The addon case below follows the same rule.
      if (!request->failure) request->Fail(base::Str("InputGroup.input expects InputGroupInput or InputGroupTextarea"));
      return nullptr;
    }
    // Unwraps the builder that MaterializeControl stored, so that the group lays out the control
    // itself instead of nesting an element that is already finished.
    auto* control =
        static_cast<BoundControl*>(typed_compound::TakeElement(request, candidate, ControlKey(), "InputGroup control"));
    if (!control) return nullptr;
    // MaterializeControl fills just one of the two pointers, and the branch picks the matching
    // overload of Input.
    if (control->input) {
      group->Input(control->input);
    } else if (control->textarea) {
      group->Input(control->textarea);
    }
  }
  // Methods are replayed in the order the script called them, so addons accumulate in that order
  // and, of two calls to the same setter, the later one is applied last.
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    // Payloads that are not an Op are passed over. The disabled method is recorded by the shared
    // RecordCommonBehavior, and its value was read from request->disabled above.
    if (!op) continue;
    switch (op->kind) {
      // While recording, the argument was only known to be an element. It is resolved here and
      // must carry the addon key; an element that cannot be resolved and one of another type both
      // end in a null addon.
      case Op::Addon: {
        El* el = request->ResolveElement(op->argument);
        auto* addon = el ? static_cast<component::InputGroupAddon*>(
                               typed_compound::TakeElement(request, el, AddonKey(), "InputGroupAddon"))
                         : nullptr;
        if (!addon) {
          if (!request->failure) request->Fail(base::Str("InputGroup.addon expects an InputGroupAddon"));
          return nullptr;
        }
        group->Addon(addon);
        break;
      }
      case Op::Size:
        group->WithSize(UiSize{op->size, 0});
        break;
      case Op::Readonly:
        group->Readonly(op->value);
        break;
      case Op::Invalid:
        group->Invalid(op->value);
        break;
      case Op::FocusRing:
        group->FocusRing(op->value);
        break;
      case Op::AriaLabel:
        group->AriaLabel(FrameText(request, op->text));
        break;
      default:
        break;
    }
  }
  // The hook has to be in place before IntoEl, which builds the element from the builder's present
  // state.
  StyleHook(request, group);
  return group->IntoEl();
}

// Gathers the children and the alignment into one addon, then draws a copy for the addon's own
// element and wraps the untouched builder for the group.
El* MaterializeAddon(MaterializeRequest* request, const PartPayload& payload) {
  Ctx* ctx = request->ctx;
  component::InputGroupAddon* addon = component::InputGroupAddon::New(ctx, FrameText(request, payload.id));
  if (!addon) return nullptr;
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++) {
    El* child = children[i];
    if (!child) continue;
    // A button is handed over as a builder rather than as its finished element, which leaves the
    // addon able to render it as part of the group. Only direct children are tested: a button
    // nested inside another element is added as an ordinary child.
    if (typed_compound::IsTypedElement(child, ButtonKey())) {
      auto* button = static_cast<component::InputGroupButton*>(
          typed_compound::TakeElement(request, child, ButtonKey(), "InputGroupButton"));
      if (!button) return nullptr;
      addon->Child(button);
    } else {
      addon->Child(child);
    }
  }
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    // Align is called only for a recorded op, so without one the builder keeps its default; with
    // several, the last call is applied last.
    if (op && op->kind == Op::Align) addon->Align(op->align);
  }
  StyleHook(request, addon);
  // The copy must come after the children, alignment and style have been set. Anything changed on
  // the addon later would reach the group but not this drawing.
  component::InputGroupAddon* drawn = CopyAddon(ctx->arena, addon);
  if (!drawn) return nullptr;
  // The element shows the drawn copy while its typed payload is the original. MaterializeGroup
  // takes that original out through the same key.
  return typed_compound::TypedChildElement(ctx, AddonKey(), addon, drawn->RenderInGroup(false));
}

// Size and variant are set only when the script asked for them, so the compact defaults come from
// the kit's own builder.
El* MaterializeButton(MaterializeRequest* request, const PartPayload& payload) {
  Ctx* ctx = request->ctx;
  component::InputGroupButton* button = component::InputGroupButton::New(ctx, FrameText(request, payload.id));
  if (!button) return nullptr;
  button->Disabled(request->disabled);
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case Op::Size:
        button->WithSize(UiSize{op->size, 0});
        break;
      case Op::Variant:
        button->WithVariant(op->variant);
        break;
      case Op::Outline:
        button->Outline();
        break;
      case Op::Loading:
        button->Loading(op->value);
        break;
      case Op::Label:
        button->Label(FrameText(request, op->text));
        break;
      case Op::Icon:
        button->Icon(FrameText(request, op->text));
        break;
      case Op::AriaLabel:
        button->AriaLabel(FrameText(request, op->text));
        break;
      case Op::Tooltip:
        button->Tooltip(FrameText(request, op->text));
        break;
      default:
        break;
    }
  }
  // A click value of 0 means that no handler was recorded, and then no listener is attached. Any
  // other value travels as the listener's argument, which is how the one ScriptView::OnClick can
  // tell callbacks apart.
  if (request->click != 0) button->OnClick(ListenerWithArg(ctx->self, &ScriptView::OnClick, request->click));
  StyleHook(request, button);
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  // Null entries are skipped, and the rest keep the script's order.
  for (i32 i = 0; i < count; i++)
    if (children[i]) button->Child(children[i]);
  // Taken last, so that the drawing has every setting and child, while the button passed to the
  // parent keeps its inner builder unspent.
  component::InputGroupButton* drawn = CopyButton(ctx->arena, button);
  if (!drawn) return nullptr;
  return typed_compound::TypedChildElement(ctx, ButtonKey(), button, drawn->RenderInGroup(false));
}

// Serves both text controls. The flag selects the state type, the id prefix and the builder; just
// one of control->input and control->textarea is set, so every later step has to branch on the
// flag before touching either.
El* MaterializeControl(MaterializeRequest* request, const PartPayload& payload, bool textarea) {
  Ctx* ctx = request->ctx;
  if (!NoOrdinaryChildren(request, textarea ? "InputGroupTextarea" : "InputGroupInput")) return nullptr;
  auto* entity =
      static_cast<shell::TextStateEntity*>(request->State(payload.state, textarea ? "TextareaState" : "InputState"));
  if (!entity) return nullptr;
  const ComponentArgument* handle_argument = payload.state.Some();
  // A missing state argument gives handle 0 instead of a read through a null pointer.
  u64 handle = handle_argument ? handle_argument->state_handle : 0;
  // The builder works on the input held inside the entity, not on a copy, so the text belongs to
  // the state entity and not to this render's arena.
  InputState* state = &entity->input;
  binding::Binding bound;
  input_tokens::Binding tokens;
  // Both Prepare calls must succeed before Apply runs. If the token step fails, the function
  // returns with the bound settings not yet applied.
  if (!binding::Prepare(request, entity, handle, textarea, &bound)) return nullptr;
  if (!input_tokens::Prepare(request, entity, handle, &tokens)) return nullptr;
  binding::Apply(bound, ctx);
  auto* control = base::ArenaNew<BoundControl>(ctx->arena);
  if (!control) return nullptr;
  // These parts take no id from the script, so one is derived from the state handle. The prefix
  // keeps inputs and textareas apart.
  base::Str id = retained_forms::StateElementId(ctx, textarea ? "textarea" : "input", handle);
  if (textarea) {
    control->textarea = component::Textarea::New(ctx, id, state);
    if (!control->textarea) return nullptr;
    input_tokens::ApplyTextarea(tokens, control->textarea);
    control->textarea->Disabled(request->disabled);
  } else {
    control->input = component::Input::New(ctx, id, state);
    if (!control->input) return nullptr;
    input_tokens::ApplyInput(tokens, control->input);
    control->input->Disabled(request->disabled);
  }
  // Four kinds act on the builder here: Readonly, AriaLabel, AccessibilityId and ContentType.
  // Others, such as Value or Placeholder, fall to the default case and change nothing in this
  // loop.
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case Op::Readonly:
        if (textarea) control->textarea->Readonly(op->value);
        else control->input->Readonly(op->value);
        break;
      case Op::AriaLabel:
        if (textarea) control->textarea->AriaLabel(FrameText(request, op->text));
        else control->input->AriaLabel(FrameText(request, op->text));
        break;
      case Op::AccessibilityId:
        if (textarea) control->textarea->AccessibilityId(FrameText(request, op->text));
        else control->input->AccessibilityId(FrameText(request, op->text));
        break;
      case Op::ContentType:
        // The test is needed because control->input is null for a textarea, whose method table
        // offers no content type.
        if (!textarea) control->input->ContentType(op->content_type);
        break;
      default:
        break;
    }
  }
  El* el = nullptr;
  if (textarea) {
    StyleHook(request, control->textarea);
    el = control->textarea->IntoEl();
  } else {
    StyleHook(request, control->input);
    el = control->input->IntoEl();
  }
  // Unlike an addon or a button, the control is not copied: the payload refers to the same builder
  // that has just produced this element.
  return typed_compound::TypedChildElement(ctx, ControlKey(), control, el);
}

}  // namespace

// Fails the build with every choice spelled out, such as "align expects one of inline-start,
// inline-end, block-start, block-end". The count must match the array, because the list has no end
// mark.
bool ExpectsOneOf(PayloadBuild* build, const char* method, const char* const* literals, i32 count) {
  base::StrBuilder names;
  for (i32 i = 0; i < count; i++) {
    if (i > 0) names.Append(base::Str(", "));
    names.Append(base::Str(literals[i]));
  }
  // The message is formatted while the joined names are still alive. The result is held in a
  // variable so that the builder can be freed before returning.
  bool ok = build->Fail(base::fmt("%s expects one of %s", method, names.AsStr()));
  names.Free();
  return ok;
}

// For an argument of the right kind with an unknown value: align given "left" reports "unsupported
// align `left`".
bool Unsupported(PayloadBuild* build, const char* method, base::Str text) {
  return build->Fail(base::fmt("unsupported %s `%s`", method, text));
}

// Checks only that the argument is an element. Whether it really is an addon cannot be told until
// MaterializeGroup resolves it, so that error appears later than the others.
bool RecordAddon(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentElement)
    return build->Fail(base::Str("addon expects one registered InputGroup part"));
  Op* op = NewGroupOp(build, Op::Addon);
  if (op) op->argument = args[0];
  return op != nullptr;
}

// All six descriptors name this function, and the part code stored at construction selects the
// branch. The payload's type is checked first, since the code cannot be read from a foreign
// payload.
El* component_shell_input_group_mod_Materialize(MaterializeRequest* request) {
  const PartPayload* payload = PayloadAs<PartPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("InputGroup received an incompatible payload")), nullptr;
  switch (payload->part) {
    case PartGroup:
      return MaterializeGroup(request, *payload);
    case PartAddon:
      return MaterializeAddon(request, *payload);
    case PartButton:
      return MaterializeButton(request, *payload);
    case PartInput:
      return MaterializeControl(request, *payload, false);
    case PartTextarea:
      return MaterializeControl(request, *payload, true);
    case PartText:
      // Helper text has no methods and no parent that unwraps it, so it needs neither a key nor a
      // copy and goes through the common finishing step.
      return typed_compound::FinishKitPart(request, component::InputGroupText::New(request->ctx));
    default:
      return nullptr;
  }
}

namespace {

// --- InputGroup ---

constexpr ConstructorDescriptor kGroupConstructors[] = {
    {"InputGroup", S(kIdArguments), component_shell_input_group_mod_ConstructId<PartGroup, "InputGroup">}};
// The method name appears up to three times in a row: as the script name, as the argument name and
// in the error text. Nothing checks that they agree, so change them together.
constexpr MethodDescriptor kGroupMethods[] = {
    {"addon", Elem<"addon">(), "Appends an InputGroupAddon at its logical side.", RecordAddon},
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"readonly", Bool<"readonly">(), "Prevents text edits while leaving addon actions available.",
     component_shell_input_group_mod_RecordBool<Op::Readonly, "InputGroup", "readonly">},
    {"invalid", Bool<"invalid">(), "Displays the caller's validation result without rejecting input.",
     component_shell_input_group_mod_RecordBool<Op::Invalid, "InputGroup", "invalid">},
    {"focus_ring", Bool<"focus_ring">(), "Controls the outward focus and error ring, also respecting Theme.focus_ring.",
     component_shell_input_group_mod_RecordBool<Op::FocusRing, "InputGroup", "focus_ring">},
    {"aria_label", Str<"aria_label">(), "Names the group independently of its text control.",
     component_shell_input_group_mod_RecordString<Op::AriaLabel, "InputGroup", "aria_label">},
    {"size", S(kSizeArguments), "Sets the group's semantic control size.", component_shell_input_group_mod_RecordSize},
};
constexpr ComponentDescriptor kGroup{
    "InputGroup", S(kGroupConstructors), S(kGroupMethods),
    "A shared themed frame. The common input(...) slot accepts InputGroupInput or InputGroupTextarea; addons "
    "accumulate in insertion order.",
    component_shell_input_group_mod_Materialize};

// --- InputGroupAddon ---

constexpr ArgumentDescriptor kAlign[] = {{"align", Literal(kAligns)}};
constexpr ConstructorDescriptor kAddonConstructors[] = {
    {"InputGroupAddon", S(kIdArguments), component_shell_input_group_mod_ConstructId<PartAddon, "InputGroupAddon">}};
constexpr MethodDescriptor kAddonMethods[] = {{"align", S(kAlign),
                                               "Places the addon relative to the control; default is inline-start.",
                                               component_shell_input_group_mod_RecordAlign}};
// The inheritance described here depends on MaterializeAddon passing such buttons on as builders.
constexpr ComponentDescriptor kAddon{"InputGroupAddon", S(kAddonConstructors), S(kAddonMethods),
                                     "An aligned addon. Children retain insertion order; direct InputGroupButton "
                                     "children inherit the group disabled state.",
                                     component_shell_input_group_mod_Materialize};

// --- InputGroupButton ---

constexpr ArgumentDescriptor kVariant[] = {{"variant", Literal(kVariants)}};
constexpr ConstructorDescriptor kButtonConstructors[] = {
    {"InputGroupButton", S(kIdArguments), component_shell_input_group_mod_ConstructId<PartButton, "InputGroupButton">}};
// The disabled and on_click rows use the shared recorder, so their values arrive as
// request->disabled and request->click. The other rows record an Op, and each kind used here needs
// a case in MaterializeButton to have any effect.
constexpr MethodDescriptor kButtonMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"on_click", S(kOnClickArguments), "Invokes the callback when this component is activated.", RecordCommonBehavior},
    {"label", Str<"label">(), "Sets the visible label.",
     component_shell_input_group_mod_RecordString<Op::Label, "InputGroupButton", "label">},
    {"icon", Str<"icon">(), "Sets the icon path in the application's asset bundle.",
     component_shell_input_group_mod_RecordString<Op::Icon, "InputGroupButton", "icon">},
    {"aria_label", Str<"aria_label">(), "Names an icon-only action.",
     component_shell_input_group_mod_RecordString<Op::AriaLabel, "InputGroupButton", "aria_label">},
    {"tooltip", Str<"tooltip">(), "Sets the native tooltip.",
     component_shell_input_group_mod_RecordString<Op::Tooltip, "InputGroupButton", "tooltip">},
    {"loading", Bool<"loading">(), "Displays progress and prevents duplicate activation.",
     component_shell_input_group_mod_RecordBool<Op::Loading, "InputGroupButton", "loading">},
    {"outline", {}, "Uses the native outlined button treatment.", component_shell_input_group_mod_RecordOutline},
    {"size", S(kSizeArguments), "Sets the button size; xsmall and small are the compact input-group sizes.",
     component_shell_input_group_mod_RecordSize},
    {"variant", S(kVariant), "Selects a native semantic button variant.",
     component_shell_input_group_mod_RecordVariant},
};
constexpr ComponentDescriptor kButton{
    "InputGroupButton", S(kButtonConstructors), S(kButtonMethods),
    "A native Button with compact input-group presentation and group disabled inheritance. Defaults to the ghost "
    "variant and xsmall size; a button with only an icon is square.",
    component_shell_input_group_mod_Materialize};

// --- InputGroupInput and InputGroupTextarea ---

constexpr ArgumentDescriptor kContentType[] = {{"content_type", Literal(content_type::kLiterals)}};
// Shared by the input and the textarea tables, as are the two doc strings below, so an edit here
// changes both controls.
constexpr ArgumentDescriptor kOnChange[] = {{"callback", Callback("(value: string, cx: Context) => void")}};
constexpr ArgumentDescriptor kAutoGrow[] = {{"min_rows", kNumber}, {"max_rows", kNumber}};
constexpr char kOnChangeDoc[] =
    "Reports edits from the retained input without duplicating subscriptions across renders.";
constexpr char kValueDoc[] =
    "Controls the retained text. Equal values preserve the caret and undo history; programmatic changes do not emit "
    "on_change.";

// The state name given here appears again as a string in MaterializeControl, where the entity is
// looked up; the two have to stay equal.
constexpr ConstructorDescriptor kInputConstructors[] = {
    {"InputGroupInput", StateArg<"InputState">(), ConstructState<PartInput, "InputGroupInput", "InputState">}};
// The rows record through several owners: Op kinds from this file, content_type::Record, and the
// token functions of input_tokens, whose results MaterializeControl collects through
// input_tokens::Prepare.
constexpr MethodDescriptor kInputMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"readonly", Bool<"readonly">(), "Prevents edits while preserving selection and copying.",
     component_shell_input_group_mod_RecordBool<Op::Readonly, "InputGroupInput", "readonly">},
    {"aria_label", Str<"aria_label">(), "Names the text control for accessibility.",
     component_shell_input_group_mod_RecordString<Op::AriaLabel, "InputGroupInput", "aria_label">},
    {"accessibility_id", Str<"accessibility_id">(), "Sets the developer-assigned accessibility identifier.",
     component_shell_input_group_mod_RecordString<Op::AccessibilityId, "InputGroupInput", "accessibility_id">},
    {"value", Str<"value">(), kValueDoc,
     component_shell_input_group_mod_RecordString<Op::Value, "InputGroupInput", "value">},
    {"placeholder", Str<"placeholder">(), "Sets the empty-value prompt on the retained state.",
     component_shell_input_group_mod_RecordString<Op::Placeholder, "InputGroupInput", "placeholder">},
    {"on_change", S(kOnChange), kOnChangeDoc, component_shell_input_group_mod_RecordOnChange},
    {"masked", Bool<"masked">(), "Controls password masking on InputState.",
     component_shell_input_group_mod_RecordBool<Op::Masked, "InputGroupInput", "masked">},
    {"content_type", S(kContentType), "Sets the native content type; names follow InputContentType in snake_case.",
     content_type::Record},
    {"token", S(kTokenArguments), kTokenDoc, input_tokens::RecordRender},
    {"on_token_click", S(kTokenClickArguments), kTokenClickDoc, input_tokens::RecordClick},
    {"on_token_hover", S(kTokenHoverArguments), kTokenHoverDoc, input_tokens::RecordHover},
};
constexpr ComponentDescriptor kInput{
    "InputGroupInput", S(kInputConstructors), S(kInputMethods),
    "An unframed single-line input using the existing retained InputState and native editing engine.",
    component_shell_input_group_mod_Materialize};

constexpr ConstructorDescriptor kTextareaConstructors[] = {
    {"InputGroupTextarea", StateArg<"TextareaState">(),
     ConstructState<PartTextarea, "InputGroupTextarea", "TextareaState">}};
// Mirrors the input's table, with rows and auto_grow in place of masked and content_type. A method
// meant for both controls has to be added to both tables.
constexpr MethodDescriptor kTextareaMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"readonly", Bool<"readonly">(), "Prevents edits while preserving selection and copying.",
     component_shell_input_group_mod_RecordBool<Op::Readonly, "InputGroupTextarea", "readonly">},
    {"aria_label", Str<"aria_label">(), "Names the text control for accessibility.",
     component_shell_input_group_mod_RecordString<Op::AriaLabel, "InputGroupTextarea", "aria_label">},
    {"accessibility_id", Str<"accessibility_id">(), "Sets the developer-assigned accessibility identifier.",
     component_shell_input_group_mod_RecordString<Op::AccessibilityId, "InputGroupTextarea", "accessibility_id">},
    {"value", Str<"value">(), kValueDoc,
     component_shell_input_group_mod_RecordString<Op::Value, "InputGroupTextarea", "value">},
    {"placeholder", Str<"placeholder">(), "Sets the empty-value prompt on the retained state.",
     component_shell_input_group_mod_RecordString<Op::Placeholder, "InputGroupTextarea", "placeholder">},
    {"on_change", S(kOnChange), kOnChangeDoc, component_shell_input_group_mod_RecordOnChange},
    {"rows", Num<"rows">(), "Sets a fixed row count on TextareaState. Use h(...) for an explicit viewport height.",
     binding::RecordRows},
    {"auto_grow", S(kAutoGrow), "Grows the native textarea between the minimum and maximum row counts.",
     binding::RecordAutoGrow},
    {"token", S(kTokenArguments), kTokenDoc, input_tokens::RecordRender},
    {"on_token_click", S(kTokenClickArguments), kTokenClickDoc, input_tokens::RecordClick},
    {"on_token_hover", S(kTokenHoverArguments), kTokenHoverDoc, input_tokens::RecordHover},
};
constexpr ComponentDescriptor kTextarea{
    "InputGroupTextarea", S(kTextareaConstructors), S(kTextareaMethods),
    "An unframed multiline input using the existing retained TextareaState and native editing engine.",
    component_shell_input_group_mod_Materialize};

// --- InputGroupText ---

constexpr ConstructorDescriptor kTextConstructors[] = {
    {"InputGroupText", {}, component_shell_input_group_mod_ConstructText}};
// The empty braces are the method list: this part can be constructed and given content, but has no
// methods of its own.
constexpr ComponentDescriptor kText{"InputGroupText",
                                    S(kTextConstructors),
                                    {},
                                    "Muted text or rich helper content inside an input group.",
                                    component_shell_input_group_mod_Materialize};

// A descriptor becomes known to scripts only by being listed here; a new part also needs its own
// part code and a case in the materialize function.
constexpr Item kItems[] = {C(kGroup), C(kAddon), C(kButton), C(kInput), C(kTextarea), C(kText)};

}  // namespace

}  // namespace vorn::component_shell::input_group

namespace vorn::component_shell {

// The family's single entry point, outside the unnamed namespace so that other files can call it.
// The error object is passed through, and the result is whatever RegisterItems reports for the
// list.
bool RegisterInputGroup(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(input_group::kItems));
}

}  // namespace vorn::component_shell
