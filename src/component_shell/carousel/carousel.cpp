// The carousel family: the CarouselState constructor, the seven parts' construct and record
// functions and their shared materialize function. A part whose state entity has gone renders an
// empty box; a released state fails the part with the store's message.

#include "component_shell/carousel/carousel.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/checks.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/carousel.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::carousel {

namespace {

using shell::ArgumentDescriptor;
using shell::ArgumentSchema;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Indexed by payload kind, so the order must follow the kinds in Payload. The templates below look
// up their part's name here for error messages, and a name out of place would blame the wrong
// part.
const char* const kPartNames[7] = {"Carousel",     "CarouselContent",    "CarouselItem",          "CarouselPrevious",
                                   "CarouselNext", "CarouselPagination", "CarouselPaginationItem"};

// One static per part kind: the keys of their typed elements.
const char kPartKeys[7] = {};

// Tells just that the argument is some state. Whether it is a carousel's is settled in
// Materialize, which passes kStateKind when it looks the state up.
bool IsState(const ComponentArgument& argument) { return argument.kind == shell::ArgumentState; }

}  // namespace

// The holder owns its entity, so letting the holder go drops the carousel's state too. The lookup
// first covers an entity that has already gone, and the null test covers a holder made without an
// app.
StateHolder::~StateHolder() {
  if (app && EntityGet(app, entity.id)) EntityDrop(app, entity.id);
}

// Passes the event's index to the script as a single number. A callback id of 0 stands for a
// carousel rendered without on_change; the relay stays subscribed then, and the event ends here.
void ChangeHost::OnChange(ChangeHost* host, Ctx* ctx, const component::CarouselEvent* event) {
  if (!host || !event || host->callback.id == 0) return;
  shell::ComponentDataValue index = shell::ComponentDataValue::Number(event->index);
  host->callback.InvokeAndReport(host->runtime, "Carousel.on_change callback failed", &index, 1,
                                 ctx ? ctx->window : nullptr, ctx ? ctx->app : nullptr);
}

// --- CarouselState ---

namespace {

bool Is(base::Str text, const char* word) { return base::StrEq(text, word); }

// Checks the four arguments in order before it allocates anything, so a refused call leaves no
// holder or entity behind. The optional ones still take up their position; Some() gives null for
// one that was left out.
bool NewState(shell::StateBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 4)
    return build->Fail(base::Str("CarouselState expects item_count, selected_index, axis, and looping"));
  f64 items = 0;
  if (!CarouselNonnegativeUsize(args[0], &items)) {
    return build->Fail(base::Str("CarouselState(item_count) expects a nonnegative integer"));
  }
  if (args[1].kind != shell::ArgumentOptional)
    return build->Fail(base::Str("CarouselState selected_index must be optional"));
  const ComponentArgument* selection = args[1].Some();
  f64 selected = 0;
  if (selection && !CarouselNonnegativeUsize(*selection, &selected)) {
    return build->Fail(base::Str("CarouselState selected_index expects a nonnegative integer"));
  }
  // Compared as f64, before either number is narrowed to i32. With 3 items, 2 passes and 3 fails;
  // with 0 items every given selection fails, so an empty carousel has to leave the argument out.
  if (selection && !(selected < items))
    return build->Fail(base::Str("CarouselState selected_index must be within item_count"));
  if (args[2].kind != shell::ArgumentOptional) return build->Fail(base::Str("CarouselState axis must be optional"));
  const ComponentArgument* axis = args[2].Some();
  // These words must stay the same as those in kAxes, which the argument's schema offers to
  // scripts.
  if (axis && !(Is(axis->text, "horizontal") || Is(axis->text, "vertical"))) {
    return build->Fail(base::Str("CarouselState axis expects horizontal or vertical"));
  }
  if (args[3].kind != shell::ArgumentOptional) return build->Fail(base::Str("CarouselState looping must be optional"));
  const ComponentArgument* looping = args[3].Some();
  if (looping && looping->kind != shell::ArgumentBoolean)
    return build->Fail(base::Str("CarouselState looping expects a boolean"));

  StateHolder* holder = build->New<StateHolder>();
  if (!holder) return build->Fail(base::Str("out of memory"));
  // Set before the entity is made, because the destructor needs the app to drop it.
  holder->app = build->app;
  // A count beyond the i32 range is held at 2147483647 instead of wrapping to a negative one.
  holder->entity = component::CarouselStateNew(build->app, SaturatingInt(items));
  component::CarouselState* state = build->app ? EntityGet(build->app, holder->entity) : nullptr;
  if (!state) return true;  // parts bound to it render nothing
  // Without an axis the carousel is horizontal, and without looping it does not loop.
  state->axis = axis && Is(axis->text, "vertical") ? AxisY : AxisX;
  state->looping = looping && looping->boolean;
  if (selection) {
    i32 index = SaturatingInt(selected);
    // Narrowing can make two different numbers equal. For 3000000000 items with 2500000000
    // selected both become 2147483647, which is one past the last index, so the selection is
    // pulled back to 2147483646.
    if (index > state->itemCount - 1) index = state->itemCount - 1;
    state->selectedIndex = index < 0 ? 0 : index;
  }
  return true;
}

// --- Constructors ---

Payload* NewPayload(PayloadBuild* build, u8 kind) {
  // Stamps the kind that Materialize later dispatches on. Null means that the allocation failed,
  // and the callers turn that into the "out of memory" message.
  Payload* payload = build->New<Payload>();
  if (payload) payload->kind = kind;
  return payload;
}

// The constructors call this as their last step, so its result is theirs: a wrong argument fails
// the construct even though the payload has been filled by then.
bool StateArgument(PayloadBuild* build, const char* part, const ComponentArgument& argument, Payload* payload) {
  if (!IsState(argument)) return build->Fail(base::fmt("%s expects a CarouselState entity", part));
  payload->state = argument;
  return true;
}

// The id is checked before the payload is allocated. It later names the element and goes into the
// key of the change relay, so it should stay the same from one render to the next.
bool ConstructCarousel(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2)
    return build->Fail(base::Str("Carousel(id, state) expects a nonempty id and CarouselState entity"));
  if (!CarouselNonemptyId(args[0])) return build->Fail(base::Str("Carousel expects a nonempty string id"));
  Payload* payload = NewPayload(build, Payload::Carousel);
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  return StateArgument(build, "Carousel", args[1], payload);
}

// CarouselContent, CarouselPrevious, CarouselNext: (state).
template <u8 Kind>
bool ConstructStatePart(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Kind is known at compile time, so each part gets a function of its own that fits the plain
  // function pointer in its constructor descriptor and still names the part in errors.
  const char* part = kPartNames[Kind];
  if (!args || count != 1) return build->Fail(base::fmt("%s(state) expects one CarouselState entity", part));
  Payload* payload = NewPayload(build, Kind);
  if (!payload) return build->Fail(base::Str("out of memory"));
  return StateArgument(build, part, args[0], payload);
}

// CarouselItem, CarouselPaginationItem: (id, index, state).
template <u8 Kind>
bool ConstructIndexedPart(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  const char* part = kPartNames[Kind];
  if (!args || count != 3) {
    return build->Fail(base::fmt("%s(id, index, state) expects an id, nonnegative index, and CarouselState", part));
  }
  if (!CarouselNonemptyId(args[0])) return build->Fail(base::fmt("%s expects a nonempty string id", part));
  f64 index = 0;
  // Fills index and returns true for a number that is accepted; otherwise the 0 set above is never
  // used, as the construct fails.
  if (!CarouselNonnegativeUsize(args[1], &index)) {
    return build->Fail(base::fmt("%s(id, index, state) expects a nonnegative integer", part));
  }
  Payload* payload = NewPayload(build, Kind);
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  // The index is not compared with the item count here: the state is first looked up in
  // Materialize, and an item_count op can change its count between renders.
  payload->index = SaturatingInt(index);
  return StateArgument(build, part, args[2], payload);
}

// Takes no arguments and binds no state, which is why Materialize handles this kind before its
// state lookup. Fail runs only when the allocation gave null.
bool ConstructPagination(PayloadBuild* build, const ComponentArgument*, i32) {
  return NewPayload(build, Payload::CarouselPagination) != nullptr || build->Fail(base::Str("out of memory"));
}

// --- Methods ---

template <u8 Kind>
bool RecordLabel(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Checked here as well as in the method's schema, since args[0] is read right after. The
  // template parameter serves only to name the part in the message.
  if (!args || count != 1 || args[0].kind != shell::ArgumentString) {
    return build->Fail(base::fmt("%s.accessibility_label expects one string", kPartNames[Kind]));
  }
  Op* op = NewOp<Op>(build, Op::AccessibilityLabel);
  if (op) op->text = args[0].text;
  return op != nullptr;
}

// Shared by the two controls and the pagination item. The word becomes a number now, so
// MaterializePart can pass it straight to WithSize.
template <u8 Kind>
bool RecordSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral) {
    return build->Fail(base::fmt("%s.size(size) expects a semantic size", kPartNames[Kind]));
  }
  Op* op = NewOp<Op>(build, Op::Size);
  if (op) op->size = SizeOfLiteral(args[0].text);
  return op != nullptr;
}

// Stores the flag even when it is false, because focus_ring(false) has to reach the element,
// unlike a node without the call, which keeps the element's own default.
bool RecordFocusRing(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean) {
    return build->Fail(base::Str("Carousel.focus_ring expects one boolean"));
  }
  Op* op = NewOp<Op>(build, Op::FocusRing);
  if (op) op->flag = args[0].boolean;
  return op != nullptr;
}

// The body of item_count and selected_index, which differ in the op kind and the name used in
// errors. The first check reports a wrong type or number of arguments, the second a number that is
// negative or not whole.
bool RecordCount(PayloadBuild* build, const ComponentArgument* args, i32 count, u8 kind, const char* method) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentNumber) {
    return build->Fail(base::fmt("Carousel.%s(value) expects one number", method));
  }
  f64 value = 0;
  if (!CarouselNonnegativeUsize(args[0], &value)) {
    return build->Fail(base::fmt("Carousel.%s(value) expects a nonnegative integer", method));
  }
  Op* op = NewOp<Op>(build, kind);
  if (op) op->value = SaturatingInt(value);
  return op != nullptr;
}

bool RecordItemCount(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordCount(build, args, count, Op::ItemCount, "item_count");
}

bool RecordSelectedIndex(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordCount(build, args, count, Op::SelectedIndex, "selected_index");
}

// Keeps the callback as an unresolved argument. MaterializeCarousel resolves it on each render, so
// the relay gets the id that belongs to that render.
bool RecordOnChange(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentCallback) {
    return build->Fail(base::Str("Carousel.on_change(callback) expects one callback"));
  }
  Op* op = NewOp<Op>(build, Op::OnChange);
  if (op) op->callback = args[0];
  return op != nullptr;
}

// --- Materialize ---

// The last op of each kind, in recording order.
struct Ops {
  // One slot per op kind, null where the method was not called. A new kind numbered 6 or more
  // would be skipped by ReadOps and read as absent by Of until the size and both tests are raised.
  const Op* last[6] = {};
  const Op* Of(u8 kind) const { return kind < 6 ? last[kind] : nullptr; }
};

// A later op overwrites an earlier one of its kind, so item_count(3) followed by item_count(5)
// leaves 5. Records that are not carousel ops are passed over.
Ops ReadOps(const MaterializeRequest* request) {
  Ops ops;
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    if (op && op->kind < 6) ops.last[op->kind] = op;
  }
  return ops;
}

// Empty both when there is no label op and when the label itself is empty. A caller that must tell
// the two apart asks ops.Of first.
base::Str LabelOf(const MaterializeRequest* request, const Ops& ops) {
  const Op* op = ops.Of(Op::AccessibilityLabel);
  return op ? FrameText(request, op->text) : base::Str();
}

// The address is the key and the byte behind it is never read, so it is enough that the seven
// elements have different addresses. The kind must be below 7.
const void* KeyOf(u8 kind) { return &kPartKeys[kind]; }

// Takes the length from the array itself, so the slice stays right when a name is added to a list.
template <u8 N>
shell::Slice<const char*> Allowed(const char* const (&names)[N]) {
  return shell::Slice<const char*>{names, N};
}

// The relay of this carousel and state: made and subscribed once per window, pointed at this
// render's runtime and callback every time.
void BindChangeHost(MaterializeRequest* request, base::Str id, Entity<component::CarouselState> state, u64 callback) {
  Ctx* ctx = request->ctx;
  if (!ctx || !ctx->window || !ctx->app) return;
  // The generation is part of the text, so a new state that reuses the slot of an old one gets a
  // fresh relay and a new subscription. For id "hero" and slot 4, generation 2 gives
  // "shell-carousel:hero:4:2" and generation 3 another text.
  base::Str text = base::fmt("shell-carousel:%s:%d:%u", id, state.id.index, state.id.gen);
  // A hash of 0 is replaced with 1 below, so the key handed over is never 0.
  u32 key = base::Fnv1a32(base::kFnv32Offset, text.s, (size_t)(text.len > 0 ? text.len : 0));
  Entity<ChangeHost> relay{WindowKeyedEntity(ctx->window, ctx->app, key ? key : 1, new (std::nothrow) ChangeHost(),
                                             &EntityDropT<ChangeHost>)};
  ChangeHost* host = EntityGet(ctx->app, relay);
  if (!host) return;
  // Guards against one more subscription per render, which would report each change several times.
  // The flag takes the result of the call, so a failed subscription is tried again on the next
  // render.
  if (!host->subscribed) {
    host->subscribed = EntitySubscribeRaw(ctx->app, state.id, AppGlobalKey<component::CarouselEvent>(),
                                          Listen(relay, &ChangeHost::OnChange)) > 0;
  }
  // Refreshed outside the guard, because the relay outlives the render that made it. A render
  // without on_change stores 0 here, which stops reports to a callback given earlier.
  host->runtime = request->runtime;
  host->callback = shell::ComponentCallback{callback};
}

// Resolves the callback, builds the carousel, brings the state in line with the script's ops, ties
// the relay and then adds the children. A callback that can't be resolved fails the node before an
// element is made or the state is touched.
El* MaterializeCarousel(MaterializeRequest* request, const Payload& payload, Entity<component::CarouselState> entity) {
  Ops ops = ReadOps(request);
  u64 callback = 0;
  if (const Op* change = ops.Of(Op::OnChange)) {
    callback = request->ResolveCallback(change->callback);
    if (callback == 0) return request->Fail(base::Str("component argument is not a callback")), nullptr;
  }
  base::Str id = FrameText(request, payload.id);
  component::Carousel* carousel = component::Carousel::New(request->ctx, id, entity);
  if (!carousel) return nullptr;
  // Tests for the op and not for its text, so an empty label set by the script is still applied
  // here; the other state parts skip an empty one.
  if (ops.Of(Op::AccessibilityLabel)) carousel->AccessibilityLabel(LabelOf(request, ops));
  if (const Op* ring = ops.Of(Op::FocusRing)) carousel->FocusRing(ring->flag);
  if (component::CarouselState* state = EntityGet(request->ctx->app, entity)) {
    const Op* items = ops.Of(Op::ItemCount);
    // This runs on every render, so the setter is called only when the number differs. The count
    // goes first because the selection below is tested against the state's new itemCount.
    if (items && items->value != state->itemCount) state->SetItemCount(items->value, request->ctx);
    const Op* selected = ops.Of(Op::SelectedIndex);
    // The script's index wins over the state's: with selected_index(2), a user's move to 3 goes
    // back to 2 on the next render unless the script passes 3 by then. With no items there is
    // nothing to select, and the op is left alone.
    if (selected && state->itemCount > 0 && selected->value != state->selectedIndex) {
      state->SetSelectedIndex(selected->value, request->ctx);
    }
    // Called without an on_change too, with a callback of 0, so that a relay from an earlier
    // render is switched off.
    BindChangeHost(request, id, entity, callback);
  }
  // Static because the slice only points at the array; a local one would be gone once this
  // function returns.
  static const char* const kAllowed[] = {"CarouselContent", "CarouselPrevious", "CarouselNext", "CarouselPagination"};
  return typed_compound::FinishTypedChildren(request, carousel, KeyOf(Payload::Carousel), "Carousel",
                                             Allowed(kAllowed));
}

// Builds the parts that need a live state, apart from the Carousel itself. Labels and sizes are
// read once up front and applied in the branches of the parts that declare those methods.
El* MaterializePart(MaterializeRequest* request, const Payload& payload, Entity<component::CarouselState> entity) {
  Ctx* ctx = request->ctx;
  Ops ops = ReadOps(request);
  const void* key = KeyOf(payload.kind);
  base::Str label = LabelOf(request, ops);
  // Null when no size was given; the control then keeps the size its own New set.
  const Op* size = ops.Of(Op::Size);
  switch (payload.kind) {
    case Payload::CarouselContent: {
      static const char* const kAllowed[] = {"CarouselItem"};
      return typed_compound::FinishTypedChildren(request, component::CarouselContent::New(ctx, entity), key,
                                                 "CarouselContent", Allowed(kAllowed));
    }
    case Payload::CarouselItem: {
      auto* item = component::CarouselItem::New(ctx, FrameText(request, payload.id), payload.index, entity);
      if (item && label.len > 0) item->AccessibilityLabel(label);
      return typed_compound::FinishPart(request, item, key);
    }
    // Both directions share one branch, as they differ in nothing but the type that is created.
    case Payload::CarouselPrevious:
    case Payload::CarouselNext: {
      component::CarouselControl* control = payload.kind == Payload::CarouselNext
                                                ? component::CarouselNext::New(ctx, entity)
                                                : component::CarouselPrevious::New(ctx, entity);
      if (control && size) control->WithSize(UiSize{size->size, 0});
      if (control && label.len > 0) control->AccessibilityLabel(label);
      return typed_compound::FinishPart(request, control, key);
    }
    case Payload::CarouselPaginationItem: {
      auto* item = component::CarouselPaginationItem::New(ctx, FrameText(request, payload.id), payload.index, entity);
      if (item && size) item->WithSize(UiSize{size->size, 0});
      if (item && label.len > 0) item->AccessibilityLabel(label);
      return typed_compound::FinishPart(request, item, key);
    }
    // Carousel and CarouselPagination are handled before this function is called, so a kind that
    // gets here has no builder.
    default:
      return request->Fail(base::Str("Carousel component received an incompatible payload")), nullptr;
  }
}

// The entry point of all seven descriptors; the payload's kind picks the builder. The order of the
// steps matters: pagination first, as it has no state, then the state's holder, then the entity
// inside it.
El* Materialize(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Carousel component received an incompatible payload")), nullptr;
  if (payload->kind == Payload::CarouselPagination) {
    auto* pagination = component::CarouselPagination::New(request->ctx);
    Ops ops = ReadOps(request);
    if (pagination && ops.Of(Op::AccessibilityLabel)) pagination->AccessibilityLabel(LabelOf(request, ops));
    static const char* const kAllowed[] = {"CarouselPaginationItem"};
    return typed_compound::FinishTypedChildren(request, pagination, KeyOf(Payload::CarouselPagination),
                                               "CarouselPagination", Allowed(kAllowed));
  }
  // The lookup also checks the kind, which is what makes the cast to StateHolder valid. With a
  // null result the part ends here.
  auto* holder = static_cast<StateHolder*>(request->State(payload->state, kStateKind));
  if (!holder) return nullptr;
  Ctx* ctx = request->ctx;
  // The holder can still exist while its entity does not, as when NewState could not create one.
  // That is not treated as an error: the part becomes an empty box and the rest of the tree still
  // renders.
  if (!ctx || !EntityGet(ctx->app, holder->entity)) return Div(ctx ? ctx->arena : nullptr);
  if (payload->kind == Payload::Carousel) return MaterializeCarousel(request, *payload, holder->entity);
  return MaterializePart(request, *payload, holder->entity);
}

// --- Descriptors ---

const char* const kSizes[] = {"xsmall", "small", "medium", "large"};
const char* const kAxes[] = {"horizontal", "vertical"};

// Named objects rather than temporaries, because the optional arguments below hold pointers to
// these schemas, which must therefore last as long as the descriptors do.
const ArgumentSchema kNumber{shell::ArgumentNumber};
const ArgumentSchema kAxis{shell::ArgumentLiteral, nullptr, kAxes, 2};
const ArgumentSchema kBoolean{shell::ArgumentBoolean};

// NewState reads its arguments by position, so this order must match its args[0] to args[3]. The
// three optional entries wrap the schema of the value they may hold.
const ArgumentDescriptor kStateArguments[] = {
    {"item_count", kNumber},
    {"selected_index", ArgumentSchema{shell::ArgumentOptional, nullptr, nullptr, 0, &kNumber}},
    {"axis", ArgumentSchema{shell::ArgumentOptional, nullptr, nullptr, 0, &kAxis}},
    {"looping", ArgumentSchema{shell::ArgumentOptional, nullptr, nullptr, 0, &kBoolean}},
};

// Shared by every part that takes a state. The name is the one kState is declared with below, so
// the two must be changed together.
const ArgumentSchema kStateSchema{shell::ArgumentState, "CarouselState"};
const ArgumentDescriptor kIdState[] = {{"id", ArgumentSchema{shell::ArgumentString}}, {"state", kStateSchema}};
const ArgumentDescriptor kState1[] = {{"state", kStateSchema}};
// The order ConstructIndexedPart reads: id, index, state.
const ArgumentDescriptor kIdIndexState[] = {
    {"id", ArgumentSchema{shell::ArgumentString}}, {"index", kNumber}, {"state", kStateSchema}};

const ArgumentDescriptor kLabel[] = {{"accessibility_label", ArgumentSchema{shell::ArgumentString}}};
const ArgumentDescriptor kFocusRing[] = {{"focus_ring", kBoolean}};
const ArgumentDescriptor kValue[] = {{"value", kNumber}};
// The signature shown to scripts; ChangeHost::OnChange fills its index with the one number it
// passes.
const ArgumentDescriptor kCallback[] = {
    {"callback", ArgumentSchema{shell::ArgumentCallback, "(index: number, cx: Context) => void"}}};
const ArgumentDescriptor kSize[] = {{"size", ArgumentSchema{shell::ArgumentLiteral, nullptr, kSizes, 4}}};

const char kLabelDoc[] = "Sets the name announced by accessibility clients.";
const char kSizeDoc[] = "Sets the semantic control size.";

// Binds the recorder made for this kind, so that an error names the part on which the method was
// called.
template <u8 Kind>
constexpr shell::MethodDescriptor LabelMethod() {
  return shell::MethodDescriptor{"accessibility_label", SliceOf(kLabel), kLabelDoc, RecordLabel<Kind>};
}
template <u8 Kind>
constexpr shell::MethodDescriptor SizeMethod() {
  return shell::MethodDescriptor{"size", SliceOf(kSize), kSizeDoc, RecordSize<Kind>};
}

// The calls may come in any order in a script: MaterializeCarousel reads the ops by kind, and sets
// the count before the selection whatever order they were recorded in.
const shell::MethodDescriptor kCarouselMethods[] = {
    LabelMethod<Payload::Carousel>(),
    {"focus_ring", SliceOf(kFocusRing), "Controls whether keyboard focus draws a focus ring.", RecordFocusRing},
    {"item_count", SliceOf(kValue), "Sets the number of logical items the state tracks.", RecordItemCount},
    {"selected_index", SliceOf(kValue),
     "Selects an item without emitting a change event, for a script that owns the selection.", RecordSelectedIndex},
    {"on_change", SliceOf(kCallback), "Reports the newly selected zero-based item index.", RecordOnChange},
};
const shell::MethodDescriptor kItemMethods[] = {LabelMethod<Payload::CarouselItem>()};
const shell::MethodDescriptor kPreviousMethods[] = {LabelMethod<Payload::CarouselPrevious>(),
                                                    SizeMethod<Payload::CarouselPrevious>()};
const shell::MethodDescriptor kNextMethods[] = {LabelMethod<Payload::CarouselNext>(),
                                                SizeMethod<Payload::CarouselNext>()};
// A label but no size: the pagination container is not a control, and Materialize reads no size op
// for it.
const shell::MethodDescriptor kPaginationMethods[] = {LabelMethod<Payload::CarouselPagination>()};
const shell::MethodDescriptor kPaginationItemMethods[] = {LabelMethod<Payload::CarouselPaginationItem>(),
                                                          SizeMethod<Payload::CarouselPaginationItem>()};

const shell::ConstructorDescriptor kCarouselConstructor[] = {{"Carousel", SliceOf(kIdState), ConstructCarousel}};
const shell::ConstructorDescriptor kContentConstructor[] = {
    {"CarouselContent", SliceOf(kState1), ConstructStatePart<Payload::CarouselContent>}};
const shell::ConstructorDescriptor kItemConstructor[] = {
    {"CarouselItem", SliceOf(kIdIndexState), ConstructIndexedPart<Payload::CarouselItem>}};
const shell::ConstructorDescriptor kPreviousConstructor[] = {
    {"CarouselPrevious", SliceOf(kState1), ConstructStatePart<Payload::CarouselPrevious>}};
const shell::ConstructorDescriptor kNextConstructor[] = {
    {"CarouselNext", SliceOf(kState1), ConstructStatePart<Payload::CarouselNext>}};
const shell::ConstructorDescriptor kPaginationConstructor[] = {{"CarouselPagination", {}, ConstructPagination}};
const shell::ConstructorDescriptor kPaginationItemConstructor[] = {
    {"CarouselPaginationItem", SliceOf(kIdIndexState), ConstructIndexedPart<Payload::CarouselPaginationItem>}};

// Each part has its own constructor and methods, but all share Materialize. The Carousel and its
// content and pagination name the children they accept both here in the text and in a kAllowed
// list, which is the one that is enforced.
const shell::ComponentDescriptor kParts[7] = {
    {"Carousel", SliceOf(kCarouselConstructor), SliceOf(kCarouselMethods),
     "A retained snapping viewport composed from Carousel parts.", Materialize},
    {"CarouselContent",
     SliceOf(kContentConstructor),
     {},
     "The clipped Carousel viewport; accepts only CarouselItem children.",
     Materialize},
    {"CarouselItem", SliceOf(kItemConstructor), SliceOf(kItemMethods),
     "One indexed Carousel slide that accepts ordinary content children.", Materialize},
    {"CarouselPrevious", SliceOf(kPreviousConstructor), SliceOf(kPreviousMethods),
     "The previous-item control for a CarouselState.", Materialize},
    {"CarouselNext", SliceOf(kNextConstructor), SliceOf(kNextMethods), "The next-item control for a CarouselState.",
     Materialize},
    {"CarouselPagination", SliceOf(kPaginationConstructor), SliceOf(kPaginationMethods),
     "A container that accepts only CarouselPaginationItem children.", Materialize},
    {"CarouselPaginationItem", SliceOf(kPaginationItemConstructor), SliceOf(kPaginationItemMethods),
     "One indexed Carousel pagination control.", Materialize},
};

}  // namespace

// Ties the script's CarouselState constructor to NewState under kStateKind, the same kind
// Materialize asks for when it looks a state up.
const shell::StateDescriptor kState{"CarouselState",
                                    kStateKind,
                                    SliceOf(kStateArguments),
                                    "Retained Carousel selection, axis, looping, and interaction state.",
                                    NewState,
                                    {},
                                    0};

}  // namespace vorn::component_shell::carousel

namespace vorn::component_shell {

// The state goes first because the parts' schemas refer to it by name. The first failure ends the
// loop with the registry's error, and parts registered before it are not taken back here.
bool RegisterCarousel(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  if (!registry || !registry->RegisterState(&carousel::kState, error)) return false;
  for (const shell::ComponentDescriptor& part : carousel::kParts)
    if (!registry->Register(&part, error)) return false;
  return true;
}

}  // namespace vorn::component_shell
