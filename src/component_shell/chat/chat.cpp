// The chat family's descriptors, construct and record functions and its one materialize function.
// Literal positions are the kit enum values they select, so an op stores the position and the
// materialize casts it. Texts an element shows are copied into the frame arena.

#include "component_shell/chat/chat.h"

#include <cmath>

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "component_shell/support/entity_state.h"
#include "vorn/base/fmt.h"
#include "vorn/component/attachment.h"
#include "vorn/component/marker.h"
#include "vorn/component/message.h"
#include "vorn/component/message_scroller.h"
#include "vorn/component/shimmer.h"
#include "vorn/elements/element.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::chat {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Turns chat elements described by a script into kit elements, and gives scripts a retained scroll
// state to steer a transcript with. A constructor checks its arguments and fills a Payload, and
// chained methods each add an Op. Materialize then picks a builder by the payload's kind, replays
// the ops on it, adds the children it accepts and returns the styled element. Script calls on the
// scroll state take a separate path: they check their arguments, find the live kit state, act on
// it and leave the answer in call->result. The scroller joins the two, since its element is built
// over the entity held by that state.
Probe<BuilderProbe> gProbe;

// Position is meaning here: RecordEnum stores the index and the materialize step casts it to the
// kit enum, so "failed" becomes 3 and then the AttachmentStatus with value 3. Reordering or
// inserting a literal selects a different status unless the enum changes with it.
constexpr const char* kStatusLiterals[] = {"pending", "uploading", "processing", "failed", "complete"};
// Shared by Bubble and Message, which both cast the position to component::MessageAlignment.
constexpr const char* kAlignmentLiterals[] = {"start", "end"};
// The position is cast to component::BubbleVariant, so "muted" is stored as 2. The descriptor
// further down uses the same array, which keeps the declared values and the accepted ones
// identical.
constexpr const char* kBubbleVariantLiterals[] = {"filled",  "secondary", "muted",      "tinted",
                                                  "outline", "ghost",     "destructive"};
constexpr const char* kMarkerVariantLiterals[] = {"plain", "separator", "border"};
constexpr const char* kLoadingStyleLiterals[] = {"spinner", "shimmer"};

// --- Constructors ---

Payload* NewPayload(PayloadBuild* build, u8 kind) {
  // Null means the allocation failed. Nothing is reported here, so each constructor turns the null
  // into its own "out of memory" failure.
  Payload* payload = build->New<Payload>();
  if (payload) payload->kind = kind;
  return payload;
}

// Trimming serves the test alone: "   " is refused, while " a " passes and callers go on to store
// the text with its spaces.
bool OneNonBlankString(const ComponentArgument* args, i32 count) {
  return args && count == 1 && args[0].kind == shell::ArgumentString && base::StrTrim(args[0].text).len > 0;
}

template <u8 Kind>
bool ConstructWithId(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Any kind other than Attachment is reported as "Marker", so using this template for a third
  // kind needs a name of its own here.
  const char* name = Kind == Payload::Attachment ? "Attachment" : "Marker";
  if (!OneNonBlankString(args, count)) return build->Fail(base::fmt("%s expects a non-empty stable id", name));
  Payload* payload = NewPayload(build, Kind);
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  return true;
}

bool ConstructShimmerText(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Only the argument's type is checked, so empty or blank text is accepted here, unlike the ids.
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::Str("ShimmerText expects text"));
  Payload* payload = NewPayload(build, Payload::ShimmerText);
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->text = args[0].text;
  return true;
}

// The arguments are ignored rather than checked. When the payload is allocated the || stops early
// and Fail is never called.
template <u8 Kind>
bool ConstructNoArg(PayloadBuild* build, const ComponentArgument*, i32) {
  return NewPayload(build, Kind) != nullptr || build->Fail(base::Str("out of memory"));
}

bool ConstructMessageScroller(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // The positions follow kScrollerArguments: id, state, row renderer. The count is tested before
  // any element is read, so a short argument list is never indexed past its end.
  if (!args || count != 3 || args[0].kind != shell::ArgumentString || base::StrTrim(args[0].text).len == 0 ||
      args[1].kind != shell::ArgumentState || args[2].kind != shell::ArgumentCallback) {
    return build->Fail(base::Str("MessageScroller expects a non-empty id, MessageScrollerState, and row renderer"));
  }
  Payload* payload = NewPayload(build, Payload::MessageScroller);
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  // State and callback are kept as the raw arguments. MaterializeScroller looks both up again each
  // time it builds the element, and fails there if either cannot be resolved.
  payload->state = args[1];
  payload->render_item = args[2];
  return true;
}

// --- Methods ---

// One literal of the list: an op with its position (and, for a size op, the size); else
// "%s.%s expects one enum literal" or "unsupported %s.%s value `%s`".
bool RecordEnum(PayloadBuild* build, const char* component, const char* method, u8 kind,
                shell::Slice<const char*> literals, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::fmt("%s.%s expects one enum literal", component, method));
  base::Str text = args[0].text;
  // The first match ends the search with its index as the op's value. For the Bubble variants,
  // "outline" matches at i = 4 and the op stores 4. Leaving the loop without a return means no
  // literal matched.
  for (i32 i = 0; i < literals.count; i++) {
    if (!base::StrEq(text, literals[i])) continue;
    Op* op = NewOp<Op>(build, kind);
    if (!op) return build->Fail(base::Str("out of memory"));
    op->value = i;
    // MaterializeAttachment reads op.size for this kind and not op.value, so the size has to be
    // worked out here while the literal text is still at hand.
    if (kind == Op::AttachmentSize) op->size = UiSize{SizeOfLiteral(text), 0};
    return true;
  }
  return build->Fail(base::fmt("unsupported %s.%s value `%s`", component, method, text));
}

// The small recorders that follow give RecordEnum and RecordFlagOp the plain function signature a
// MethodDescriptor holds, and fix the component and method names that appear in error messages.
bool RecordAttachmentStatus(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordEnum(b, "Attachment", "status", Op::AttachmentStatus, S(kStatusLiterals), a, n);
}
bool RecordAttachmentAxis(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordEnum(b, "Attachment", "axis", Op::AttachmentAxis, S(kAxisLiterals), a, n);
}
bool RecordAttachmentSize(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordEnum(b, "Attachment", "size", Op::AttachmentSize, S(kSizeLiterals), a, n);
}
// Bubble and Message record the same op kind with the same literals. They have separate recorders
// so that a bad value is reported under the right component.
bool RecordBubbleAlignment(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordEnum(b, "Bubble", "alignment", Op::Alignment, S(kAlignmentLiterals), a, n);
}
bool RecordMessageAlignment(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordEnum(b, "Message", "alignment", Op::Alignment, S(kAlignmentLiterals), a, n);
}
bool RecordBubbleVariant(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordEnum(b, "Bubble", "variant", Op::BubbleVariant, S(kBubbleVariantLiterals), a, n);
}
bool RecordMarkerVariant(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordEnum(b, "Marker", "variant", Op::MarkerVariant, S(kMarkerVariantLiterals), a, n);
}
bool RecordMarkerLoadingStyle(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordEnum(b, "Marker", "loading_style", Op::MarkerLoadingStyle, S(kLoadingStyleLiterals), a, n);
}

bool RecordMarkerLoading(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordFlagOp<Op>(b, "Marker", "loading", Op::MarkerLoading, a, n);
}
bool RecordShimmerReverse(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordFlagOp<Op>(b, "ShimmerText", "reverse", Op::ShimmerReverse, a, n);
}
bool RecordShimmerOnce(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordFlagOp<Op>(b, "ShimmerText", "once", Op::ShimmerOnce, a, n);
}
bool RecordScrollerScrollbar(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordFlagOp<Op>(b, "MessageScroller", "scrollbar", Op::ScrollerScrollbar, a, n);
}
bool RecordScrollerJumpButton(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordFlagOp<Op>(b, "MessageScroller", "jump_button", Op::ScrollerJumpButton, a, n);
}

// One string that is not blank, kept untrimmed; else the message.
bool RecordText(PayloadBuild* build, u8 kind, const char* message, const ComponentArgument* args, i32 count) {
  if (!OneNonBlankString(args, count)) return build->Fail(base::Str(message));
  // The text goes into the op as given. Callers later copy it with FrameText when the element is
  // built.
  return RecordOp<Op>(build, kind, &Op::text, args[0].text);
}

bool RecordShimmerId(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordText(b, Op::ShimmerId, "ShimmerText.id expects a non-empty stable id", a, n);
}
bool RecordJumpButtonLabel(PayloadBuild* b, const ComponentArgument* a, i32 n) {
  return RecordText(b, Op::ScrollerJumpButtonLabel, "MessageScroller.jump_button_label expects non-empty text", a, n);
}

// Returns the argument itself, or null for a wrong count or type, so a caller can test for null
// and the number's range in one condition.
const ComponentArgument* OneNumber(const ComponentArgument* args, i32 count) {
  return args && count == 1 && args[0].kind == shell::ArgumentNumber ? &args[0] : nullptr;
}

bool RecordShimmerDuration(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  const ComponentArgument* n = OneNumber(args, count);
  // 2^64 itself passes: the upper bound is inclusive, and the float keeps it.
  if (!n || !std::isfinite(n->number) || n->number < 0 || n->number > 18446744073709551616.0)
    return build->Fail(base::Str("ShimmerText.duration_ms expects a finite non-negative duration"));
  // Fractions of a millisecond are dropped before the narrowing to f32: 1500.9 is stored as 1500,
  // and 0.5 as 0, which the kit later raises to its minimum.
  return RecordOp<Op>(build, Op::ShimmerDuration, &Op::number, (f32)std::floor(n->number));
}

bool RecordShimmerSpread(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  const ComponentArgument* n = OneNumber(args, count);
  // The magnitude is checked before the cast because converting a double beyond the f32 range is
  // undefined. A value such as 1e39 is refused, while 7 or -2 is recorded and left to the kit's
  // clamp.
  if (!n || !std::isfinite(n->number) || std::fabs(n->number) > kF32Max)
    return build->Fail(base::Str("ShimmerText.spread expects a finite f32 fraction"));
  return RecordOp<Op>(build, Op::ShimmerSpread, &Op::number, (f32)n->number);
}

// --- Materialize ---

template <class Builder>
El* Finish(MaterializeRequest* request, u8 kind, Builder* builder) {
  // Reported after the ops and children have been applied but before IntoEl, so the probe sees the
  // builder in its final configuration.
  gProbe.Report(kind, static_cast<const void*>(builder));
  El* el = builder->IntoEl();
  // The style is applied only to an element that exists; a null from IntoEl is passed on as null.
  return el ? request->ApplyStyle(el) : nullptr;
}

// The node's ordinary children; false (the request failed) when they cannot be taken.
bool Children(MaterializeRequest* request, El*** out, i32* count) {
  *out = nullptr;
  *count = 0;
  // The outputs are cleared first, so a failed take leaves the caller with an empty list rather
  // than stale values.
  return request->TakeChildren(out, count);
}

El* MaterializeAttachment(MaterializeRequest* request, const Payload& payload) {
  Ctx* ctx = request->ctx;
  component::Attachment* attachment = component::Attachment::New(ctx, FrameText(request, payload.id));
  if (!attachment) return nullptr;
  // Each op matches at most one of these tests, and a kind that matches none is skipped. The casts
  // rely on RecordEnum having stored an index inside the matching literal list.
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::AttachmentStatus) attachment->Status((component::AttachmentStatus)op.value);
    if (op.kind == Op::AttachmentAxis) attachment->WithAxis((u8)op.value);
    if (op.kind == Op::AttachmentSize) attachment->WithSize(op.size);
  });
  El** children = nullptr;
  i32 count = 0;
  if (!Children(request, &children, &count)) return nullptr;
  // The content slot is created only when there are children, so an attachment without any is
  // built with no content at all. The loop then skips null entries, which means a list of nothing
  // but nulls still produces an empty slot.
  if (count > 0) {
    component::AttachmentContent* content = component::AttachmentContent::New(ctx);
    if (!content) return nullptr;
    for (i32 i = 0; i < count; i++)
      if (children[i]) content->Child(children[i]);
    attachment->Content(content);
  }
  return Finish(request, Payload::Attachment, attachment);
}

El* MaterializeBubble(MaterializeRequest* request) {
  component::Bubble* bubble = component::Bubble::New(request->ctx);
  if (!bubble) return nullptr;
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::Alignment) bubble->Alignment((component::MessageAlignment)op.value);
    if (op.kind == Op::BubbleVariant) bubble->WithVariant((component::BubbleVariant)op.value);
  });
  El** children = nullptr;
  i32 count = 0;
  if (!Children(request, &children, &count)) return nullptr;
  // Children go straight onto the bubble, without the separate content builder that Attachment and
  // Message use. Null entries are skipped.
  for (i32 i = 0; i < count; i++)
    if (children[i]) bubble->Child(children[i]);
  return Finish(request, Payload::Bubble, bubble);
}

El* MaterializeMarker(MaterializeRequest* request, const Payload& payload) {
  component::Marker* marker = component::Marker::New(request->ctx, FrameText(request, payload.id));
  if (!marker) return nullptr;
  // The loading flag and the loading style are separate ops, so setting a style does not switch
  // loading on by itself.
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::MarkerVariant) marker->WithVariant((component::MarkerVariant)op.value);
    if (op.kind == Op::MarkerLoading) marker->Loading(op.flag);
    if (op.kind == Op::MarkerLoadingStyle) marker->WithLoadingStyle((component::MarkerLoadingStyle)op.value);
  });
  El** children = nullptr;
  i32 count = 0;
  if (!Children(request, &children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++)
    if (children[i]) marker->Child(children[i]);
  return Finish(request, Payload::Marker, marker);
}

El* MaterializeMessage(MaterializeRequest* request) {
  Ctx* ctx = request->ctx;
  component::Message* message = component::Message::New(ctx);
  if (!message) return nullptr;
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::Alignment) message->Alignment((component::MessageAlignment)op.value);
  });
  El** children = nullptr;
  i32 count = 0;
  if (!Children(request, &children, &count)) return nullptr;
  // As with Attachment, the children are wrapped in a content builder, and a message without
  // children gets no content slot.
  if (count > 0) {
    component::MessageContent* content = component::MessageContent::New(ctx);
    if (!content) return nullptr;
    for (i32 i = 0; i < count; i++)
      if (children[i]) content->Child(children[i]);
    message->Content(content);
  }
  return Finish(request, Payload::Message, message);
}

El* MaterializeShimmerText(MaterializeRequest* request, const Payload& payload) {
  // The check comes before anything is built, since the text is the element's whole content. The
  // comma operator drops the result of Fail so that the function can return a null element.
  if (request->ChildrenLen() != 0) return request->Fail(base::Str("ShimmerText does not accept children")), nullptr;
  component::ShimmerText* shimmer = component::ShimmerText::New(request->ctx, FrameText(request, payload.text));
  if (!shimmer) return nullptr;
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::ShimmerId) shimmer->Id(FrameText(request, op.text));
    if (op.kind == Op::ShimmerDuration) shimmer->Duration(op.number);  // the kit keeps at least 1 ms
    if (op.kind == Op::ShimmerSpread) shimmer->Spread(op.number);      // relative: the kit clamps to 0.05 ... 1
    if (op.kind == Op::ShimmerReverse) shimmer->Reverse(op.flag);
    if (op.kind == Op::ShimmerOnce) shimmer->Once(op.flag);
  });
  return Finish(request, Payload::ShimmerText, shimmer);
}

// Declared ahead because Materialize dispatches to it, while its definition needs RowContext and
// RenderRow, which come later.
El* MaterializeScroller(MaterializeRequest* request, const Payload& payload);

El* Materialize(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  // The bound relies on MessageScroller being the highest kind. Together with the cases below it
  // leaves the default branch to MessageScroller; a new kind with a higher value is refused here
  // until both the bound and the switch know it.
  if (!payload || payload->kind > Payload::MessageScroller)
    return request->Fail(base::Str("chat component received an incompatible payload")), nullptr;
  switch (payload->kind) {
    case Payload::Attachment:
      return MaterializeAttachment(request, *payload);
    case Payload::Bubble:
      return MaterializeBubble(request);
    case Payload::Marker:
      return MaterializeMarker(request, *payload);
    case Payload::Message:
      return MaterializeMessage(request);
    case Payload::ShimmerText:
      return MaterializeShimmerText(request, *payload);
    default:
      return MaterializeScroller(request, *payload);
  }
}

// --- MessageScroller ---

using ScrollerState = EntityState<component::MessageScrollerState>;

// Passed to both lookups of the state, at materialize time and on a script call. The descriptors
// near the end spell out the same name, so the two must change together.
constexpr const char* kStateName = "MessageScrollerState";
// Small enough for an int, so row counts that have passed this limit can be cast without loss. The
// error messages contain the figure as text and have to be changed along with it.
constexpr u64 kMaxRows = 1000000;
// A power of two, so an f64 holds it exactly. It is one more than the largest u64, which is why
// CountOf treats it separately.
constexpr f64 kTwoTo64 = 18446744073709551616.0;

// What the kit hands back for every row it lays out, in the frame arena.
struct RowContext {
  // Copied from the request because RenderRow receives only this context, the Ctx and a row index.
  // The context lives in the arena since the scroller keeps using it after MaterializeScroller has
  // returned, when a local would be gone.
  ShellRuntime* runtime = nullptr;
  shell::ComponentCallback render_item;
};

// There are three outcomes: the element the callback built, a box showing the error text, or an
// empty box when the callback gave neither element nor error. One failing row therefore shows its
// own message and leaves the other rows to render.
El* RenderRow(void* user, Ctx* ctx, int row) {
  auto* context = static_cast<RowContext*>(user);
  base::Arena* memory = ctx ? ctx->arena : nullptr;
  El* box = nullptr;
  if (context && ctx) {
    // The row index is the callback's single argument, matching the (index: number) signature
    // declared in kScrollerArguments.
    shell::ComponentDataValue index = shell::ComponentDataValue::Number(row);
    base::Str error;
    El* el = context->render_item.BuildInteractiveWith(context->runtime, &index, 1, ctx, &error);
    if (el) return el;
    // The error text is what separates a failure from a callback that chose to return null.
    // Without this test a broken renderer would look like a blank row.
    if (error.len > 0) {
      box = Div(memory);
      if (box) box->Child(TextEl(memory, base::StrDup(memory, base::fmt("Failed to render message row: %s", error))));
      return box;
    }
  }
  return Div(memory);
}

El* MaterializeScroller(MaterializeRequest* request, const Payload& payload) {
  if (request->ChildrenLen() != 0) return request->Fail(base::Str("MessageScroller does not accept children")), nullptr;
  // The record supplies the entity the scroller is built over, so scroll position and row count
  // live in the retained state and survive the rebuilding of the element.
  auto* record = static_cast<ScrollerState*>(request->State(payload.state, kStateName));
  if (!record) return nullptr;
  Ctx* ctx = request->ctx;
  auto* context = ctx && ctx->arena ? base::ArenaNew<RowContext>(ctx->arena) : nullptr;
  if (!context) return nullptr;
  context->runtime = request->runtime;
  context->render_item.id = request->ResolveCallback(payload.render_item);
  // An id of 0 means the argument did not resolve to a callback. It is refused before the scroller
  // is created, so RenderRow never runs with it.
  if (context->render_item.id == 0) return request->Fail(base::Str("component argument is not a callback")), nullptr;
  component::MessageScroller* scroller =
      component::MessageScroller::New(ctx, FrameText(request, payload.id), record->entity, RenderRow, context);
  if (!scroller) return nullptr;
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::ScrollerScrollbar) scroller->Scrollbar(op.flag);
    if (op.kind == Op::ScrollerJumpButton) scroller->JumpButton(op.flag);
    if (op.kind == Op::ScrollerJumpButtonLabel) scroller->WithJumpButtonLabel(FrameText(request, op.text));
  });
  // Does the work of Finish by hand: same probe report and IntoEl, but the style is taken from the
  // request and its function is called on the element directly. The style is taken even if IntoEl
  // gave no element.
  gProbe.Report(Payload::MessageScroller, static_cast<const void*>(scroller));
  El* el = scroller->IntoEl();
  shell::DeferredStyle style = request->TakeStyle();
  if (el && style.fn) style.fn(el, style.data);
  return el;
}

// --- MessageScrollerState ---

bool NewScrollerState(shell::StateBuild* build, const ComponentArgument* args, i32 count) {
  // The checks run left to right: the number is read only once count and type are known to be
  // right, and the row limit is tested last. 0 and 1000000 are both accepted.
  if (!args || count != 1 || args[0].kind != shell::ArgumentNumber || !IsUsizeNumber(args[0].number) ||
      args[0].number > (f64)kMaxRows) {
    return build->Fail(base::Str("MessageScrollerState expects an integer item_count from 0 to 1000000"));
  }
  ScrollerState* record = build->New<ScrollerState>();
  if (!record) return build->Fail(base::Str("out of memory"));
  record->app = build->app;
  // The entity is created only when there is an app, and it must be assigned before Get is called,
  // since Get is how the new kit state is reached for Init.
  if (build->app) record->entity = EntityNewState<component::MessageScrollerState>(build->app);
  component::MessageScrollerState* state = record->Get();
  // Without its entity the state exists but every method reports it gone.
  if (state && !component::MessageScrollerState::Init(state, (int)args[0].number))
    return build->Fail(base::Str("out of memory"));
  return true;
}

// The calling window is redrawn: the change names no entity.
Ctx CallCtx(const shell::StateCall* call) { return Ctx{call->app, call->window, call->arena, kNoEntity, 0}; }

bool FailText(shell::StateCall* call, base::Str text) { return call->Fail(text); }

// Accepts whole numbers from 0 to max inclusive: 2.0 passes, while 2.5, -1, NaN and infinity do
// not. A null value is refused too, which lets RangeOf pass on the result of a missing key
// unchecked.
bool Whole(const shell::ComponentDataValue* value, f64 max) {
  return value && value->kind == shell::ComponentDataNumber && std::isfinite(value->number) && value->number >= 0 &&
         value->number <= max && value->number == std::floor(value->number);
}

// A count: 0 to 2^64, which stands for the largest count.
bool CountOf(const shell::ComponentDataValue* value, u64* out) {
  // 2^64 is allowed through but does not fit a u64, and casting it would be undefined, so it
  // becomes the largest u64 instead. Other values are whole and below the limit, so their cast is
  // exact. On failure out is left untouched.
  if (!Whole(value, kTwoTo64)) return false;
  *out = value->number >= kTwoTo64 ? ~u64(0) : (u64)value->number;
  return true;
}

// Half-open, with start included and end excluded. The default [0, 0) is empty, which prepend uses
// as an insertion at the front.
struct Range {
  i32 start = 0, end = 0;
};

bool RangeOf(const shell::ComponentDataValue* value, Range* out) {
  if (!value || value->kind != shell::ComponentDataObject) return false;
  const shell::ComponentDataValue* start = value->Get(base::Str("start"));
  const shell::ComponentDataValue* end = value->Get(base::Str("end"));
  // The limit is the largest i32, so both casts below are exact. Order is not checked: { start: 5,
  // end: 2 } is read successfully, counts as removing nothing in CheckRowTotal, and is then judged
  // by the kit.
  if (!Whole(start, 2147483647.0) || !Whole(end, 2147483647.0)) return false;
  *out = Range{(i32)start->number, (i32)end->number};
  return true;
}

// A null result means the call has already been failed as gone, so callers simply return false
// without adding a message.
component::MessageScrollerState* Live(shell::StateCall* call, void* object) {
  if (!object) return FailGone(call, kStateName), nullptr;
  return static_cast<ScrollerState*>(object)->Live(call, kStateName);
}

// The rows a splice of [start, end) by count would leave, saturating; false (call failed) above
// the transcript's limit.
bool CheckRowTotal(shell::StateCall* call, const char* method, u64 existing, Range range, u64 count) {
  // Negative bounds become 0 before the conversion, since a negative i32 cast to u64 would turn
  // into a huge row number. The end is then cut to the rows that exist.
  u64 stop = range.end < 0 ? 0 : (u64)range.end;
  if (stop > existing) stop = existing;
  u64 first = range.start < 0 ? 0 : (u64)range.start;
  // With 1000 rows, a splice of [990, 1200) by 50 has its end cut to 1000, removes 10 and leaves
  // 1040. A reversed range, or one starting past the end, removes 0.
  u64 removed = first < stop ? stop - first : 0;
  // Unsigned addition wraps, so a sum smaller than one of its parts shows an overflow: 10 rows
  // plus the largest u64 gives 9. Without the saturation such a count would pass the limit.
  // Subtracting afterwards cannot underflow, as removed is at most existing and total is at least
  // that.
  u64 total = existing + count < existing ? ~u64(0) : existing + count;
  total -= removed;
  if (total <= kMaxRows) return true;
  return FailText(call, base::fmt("MessageScrollerState.%s would leave %llu rows; a transcript holds at most 1000000",
                                  method, (unsigned long long)total));
}

bool NoArguments(shell::StateCall* call, const char* method, i32 count) {
  if (count == 0) return true;
  return FailText(call, base::fmt("MessageScrollerState.%s expects no arguments", method));
}

bool ItemCount(shell::StateCall* call, void* object, const shell::ComponentDataValue*, i32 count) {
  // Arguments are checked before the state is looked up, here and in the methods that follow, so a
  // wrong call on a state that is gone reports the argument error.
  if (!NoArguments(call, "item_count", count)) return false;
  component::MessageScrollerState* s = Live(call, object);
  if (!s) return false;
  call->result = shell::ComponentDataValue::Number(s->ItemCount());
  return true;
}

bool IsFollowingTail(shell::StateCall* call, void* object, const shell::ComponentDataValue*, i32 count) {
  if (!NoArguments(call, "is_following_tail", count)) return false;
  component::MessageScrollerState* s = Live(call, object);
  if (!s) return false;
  call->result = shell::ComponentDataValue::Boolean(s->IsFollowingTail());
  return true;
}

bool IsScrolledUp(shell::StateCall* call, void* object, const shell::ComponentDataValue*, i32 count) {
  if (!NoArguments(call, "is_scrolled_up", count)) return false;
  component::MessageScrollerState* s = Live(call, object);
  if (!s) return false;
  call->result = shell::ComponentDataValue::Boolean(s->IsScrolledUp());
  return true;
}

bool LogicalScrollTop(shell::StateCall* call, void* object, const shell::ComponentDataValue*, i32 count) {
  if (!NoArguments(call, "logical_scroll_top", count)) return false;
  component::MessageScrollerState* s = Live(call, object);
  if (!s) return false;
  component::ListOffset top = s->LogicalScrollTop();
  // The result only points at its keys and values, so both arrays come from the call's arena;
  // local arrays would be gone once the method returns.
  auto* keys = static_cast<base::Str*>(base::Alloc(call->arena, 2 * (i32)sizeof(base::Str)));
  auto* values =
      static_cast<shell::ComponentDataValue*>(base::Alloc(call->arena, 2 * (i32)sizeof(shell::ComponentDataValue)));
  if (!keys || !values) return call->Fail(base::Str("out of memory"));
  // keys[i] names values[i]. The two names are also part of the signature declared for
  // logical_scroll_top in kScrollerStateMethods and must stay equal to it.
  keys[0] = base::Str("item_ix");
  keys[1] = base::Str("offset_in_item");
  values[0] = shell::ComponentDataValue::Number(top.item);
  values[1] = shell::ComponentDataValue::Number(top.offset);
  // Starts from a default value so that nothing set earlier in the result remains beside the
  // object's fields.
  call->result = shell::ComponentDataValue{};
  call->result.kind = shell::ComponentDataObject;
  call->result.keys = keys;
  call->result.items = values;
  call->result.count = 2;
  return true;
}

bool ResetCount(shell::StateCall* call, void* object, const shell::ComponentDataValue* args, i32 count) {
  u64 rows = 0;
  if (count != 1 || !CountOf(&args[0], &rows))
    return call->Fail(base::Str("MessageScrollerState.reset expects a non-negative integer"));
  component::MessageScrollerState* s = Live(call, object);
  // A reset replaces every row, so the limit is tested as if the transcript were empty: 0 existing
  // rows, an empty range, and the new count alone. Passing it also makes the cast to int below
  // lossless.
  if (!s || !CheckRowTotal(call, "reset", 0, Range{}, rows)) return false;
  Ctx ctx = CallCtx(call);
  s->Reset(&ctx, (int)rows);
  call->result = shell::ComponentDataValue::Null();
  return true;
}

// A splice once its arguments are read: the row limit, then the kit's own checks.
bool Splice(shell::StateCall* call, component::MessageScrollerState* s, const char* method, Range range, u64 count) {
  // Must come before the cast of count to int. At most the existing rows are removed, so a total
  // within the limit means count itself is within it; an unchecked 2^32 would otherwise be cut
  // down to some other number.
  if (!CheckRowTotal(call, method, (u64)s->ItemCount(), range, count)) return false;
  Ctx ctx = CallCtx(call);
  // A refusal by the kit is an answer and not an error: the script receives false while this
  // function still returns true. Only a breach of the row limit fails the call.
  call->result = shell::ComponentDataValue::Boolean(s->Splice(&ctx, range.start, range.end, (int)count));
  return true;
}

bool SpliceRows(shell::StateCall* call, void* object, const shell::ComponentDataValue* args, i32 count) {
  Range range;
  u64 rows = 0;
  // Testing count first keeps args[1] from being read when only one argument was passed.
  if (count != 2 || !RangeOf(&args[0], &range) || !CountOf(&args[1], &rows))
    return call->Fail(base::Str("MessageScrollerState.splice expects an ItemRange and a non-negative integer count"));
  component::MessageScrollerState* s = Live(call, object);
  return s && Splice(call, s, "splice", range, rows);
}

bool AppendRows(shell::StateCall* call, void* object, const shell::ComponentDataValue* args, i32 count) {
  u64 rows = 0;
  if (count != 1 || !CountOf(&args[0], &rows))
    return call->Fail(base::Str("MessageScrollerState.append expects a non-negative integer"));
  component::MessageScrollerState* s = Live(call, object);
  // Appending is a splice of the empty range at the end. With 40 rows, append(3) splices [40, 40)
  // by 3, removes nothing and leaves 43.
  return s && Splice(call, s, "append", Range{s->ItemCount(), s->ItemCount()}, rows);
}

bool PrependRows(shell::StateCall* call, void* object, const shell::ComponentDataValue* args, i32 count) {
  u64 rows = 0;
  if (count != 1 || !CountOf(&args[0], &rows))
    return call->Fail(base::Str("MessageScrollerState.prepend expects a non-negative integer"));
  component::MessageScrollerState* s = Live(call, object);
  // The default range [0, 0) inserts before the first row and removes nothing.
  return s && Splice(call, s, "prepend", Range{}, rows);
}

bool RemeasureAll(shell::StateCall* call, void* object, const shell::ComponentDataValue*, i32 count) {
  if (!NoArguments(call, "remeasure", count)) return false;
  component::MessageScrollerState* s = Live(call, object);
  if (!s) return false;
  Ctx ctx = CallCtx(call);
  s->Remeasure(&ctx);
  call->result = shell::ComponentDataValue::Null();
  return true;
}

bool RemeasureRange(shell::StateCall* call, void* object, const shell::ComponentDataValue* args, i32 count) {
  Range range;
  if (count != 1 || !RangeOf(&args[0], &range)) {
    return call->Fail(
        base::Str("MessageScrollerState.remeasure_items expects an ItemRange of non-negative integer start and end"));
  }
  component::MessageScrollerState* s = Live(call, object);
  if (!s) return false;
  Ctx ctx = CallCtx(call);
  // No row limit is checked because remeasuring does not change the number of rows. Whether the
  // range fits the transcript is left to the kit, whose boolean goes back to the script.
  call->result = shell::ComponentDataValue::Boolean(s->RemeasureItems(&ctx, range.start, range.end));
  return true;
}

bool ScrollToItem(shell::StateCall* call, void* object, const shell::ComponentDataValue* args, i32 count) {
  // The bound only makes the cast to int exact. The index is not compared with the row count here;
  // the kit's boolean carries the outcome.
  if (count != 1 || !Whole(&args[0], 2147483647.0))
    return call->Fail(base::Str("MessageScrollerState.scroll_to_item expects a non-negative integer"));
  component::MessageScrollerState* s = Live(call, object);
  if (!s) return false;
  Ctx ctx = CallCtx(call);
  call->result = shell::ComponentDataValue::Boolean(s->ScrollToItem(&ctx, (int)args[0].number));
  return true;
}

bool ScrollToEnd(shell::StateCall* call, void* object, const shell::ComponentDataValue*, i32 count) {
  if (!NoArguments(call, "scroll_to_end", count)) return false;
  component::MessageScrollerState* s = Live(call, object);
  if (!s) return false;
  Ctx ctx = CallCtx(call);
  s->ScrollToEnd(&ctx);
  // Methods declared as void set an explicit null as their result.
  call->result = shell::ComponentDataValue::Null();
  return true;
}

// --- Descriptors ---

constexpr ArgumentDescriptor kAlignment[] = {{"alignment", Literal(kAlignmentLiterals)}};

// Built from the same array that RecordAttachmentStatus searches, so a literal added there is
// declared and accepted in one step.
constexpr ArgumentDescriptor kStatus[] = {{"status", Literal(kStatusLiterals)}};
constexpr ConstructorDescriptor kAttachmentConstructors[] = {
    {"Attachment", S(kIdArguments), ConstructWithId<Payload::Attachment>}};
constexpr MethodDescriptor kAttachmentMethods[] = {
    {"status", S(kStatus), "Sets the attachment lifecycle status.", RecordAttachmentStatus},
    {"axis", S(kAxisArguments), "Sets the attachment layout axis.", RecordAttachmentAxis},
    {"size", S(kSizeArguments), "Sets the semantic attachment size.", RecordAttachmentSize},
};
// Every component descriptor in this family names the same Materialize function. What tells them
// apart at that point is the kind their constructor stored in the payload.
constexpr ComponentDescriptor kAttachment{
    "Attachment", S(kAttachmentConstructors), S(kAttachmentMethods),
    "A file or image attachment. Ordinary children are composed into its metadata content slot.", Materialize};

constexpr ArgumentDescriptor kBubbleVariant[] = {{"variant", Literal(kBubbleVariantLiterals)}};
constexpr ConstructorDescriptor kBubbleConstructors[] = {{"Bubble", {}, ConstructNoArg<Payload::Bubble>}};
constexpr MethodDescriptor kBubbleMethods[] = {
    {"alignment", S(kAlignment), "Sets the message-edge alignment.", RecordBubbleAlignment},
    {"variant", S(kBubbleVariant), "Sets the semantic bubble treatment.", RecordBubbleVariant},
};
constexpr ComponentDescriptor kBubble{"Bubble", S(kBubbleConstructors), S(kBubbleMethods),
                                      "A message bubble whose ordinary children form its visible content.",
                                      Materialize};

constexpr ArgumentDescriptor kMarkerVariant[] = {{"variant", Literal(kMarkerVariantLiterals)}};
constexpr ArgumentDescriptor kLoadingStyle[] = {{"loading_style", Literal(kLoadingStyleLiterals)}};
constexpr ConstructorDescriptor kMarkerConstructors[] = {{"Marker", S(kIdArguments), ConstructWithId<Payload::Marker>}};
constexpr MethodDescriptor kMarkerMethods[] = {
    {"variant", S(kMarkerVariant), "Sets the marker treatment.", RecordMarkerVariant},
    {"loading", Bool<"loading">(), "Sets whether the marker displays a loading treatment.", RecordMarkerLoading},
    {"loading_style", S(kLoadingStyle), "Sets the loading treatment.", RecordMarkerLoadingStyle},
};
constexpr ComponentDescriptor kMarker{"Marker", S(kMarkerConstructors), S(kMarkerMethods),
                                      "A compact conversation status marker with composable children.", Materialize};

constexpr ConstructorDescriptor kMessageConstructors[] = {{"Message", {}, ConstructNoArg<Payload::Message>}};
constexpr MethodDescriptor kMessageMethods[] = {
    {"alignment", S(kAlignment), "Sets the sender-edge alignment.", RecordMessageAlignment}};
constexpr ComponentDescriptor kMessage{"Message", S(kMessageConstructors), S(kMessageMethods),
                                       "A message row. Ordinary children are composed into its content slot.",
                                       Materialize};

constexpr ConstructorDescriptor kShimmerConstructors[] = {{"ShimmerText", Str<"text">(), ConstructShimmerText}};
constexpr MethodDescriptor kShimmerMethods[] = {
    {"id", Str<"id">(), "Sets an explicit stable animation identity.", RecordShimmerId},
    {"duration_ms", Num<"duration_ms">(), "Sets one shimmer sweep duration in milliseconds.", RecordShimmerDuration},
    {"spread", Num<"spread">(), "Sets the relative highlight half-width.", RecordShimmerSpread},
    {"reverse", Bool<"reverse">(), "Reverses the shimmer direction.", RecordShimmerReverse},
    {"once", Bool<"once">(), "Runs one sweep instead of looping.", RecordShimmerOnce},
};
constexpr ComponentDescriptor kShimmer{"ShimmerText", S(kShimmerConstructors), S(kShimmerMethods),
                                       "Theme-aware animated loading text.", Materialize};

// The signatures are plain text beside hand-written checks, and nothing ties the two together. A
// change to a method's arguments or result has to be made in both, including the start and end
// fields of ItemRange that RangeOf reads by name.
constexpr StateMethodDescriptor kScrollerStateMethods[] = {
    {"item_count", "(): number", 1, ItemCount},
    {"is_following_tail", "(): boolean", 1, IsFollowingTail},
    {"is_scrolled_up", "(): boolean", 1, IsScrolledUp},
    {"logical_scroll_top", "(): { item_ix: number; offset_in_item: number }", 1, LogicalScrollTop},
    {"reset", "(item_count: number): void", 0, ResetCount},
    {"splice", "(range: import(\"vorn-kit\").ItemRange, count: number): boolean", 0, SpliceRows},
    {"append", "(count: number): boolean", 0, AppendRows},
    {"prepend", "(count: number): boolean", 0, PrependRows},
    {"remeasure", "(): void", 0, RemeasureAll},
    {"remeasure_items", "(range: import(\"vorn-kit\").ItemRange): boolean", 0, RemeasureRange},
    {"scroll_to_item", "(index: number): boolean", 0, ScrollToItem},
    {"scroll_to_end", "(): void", 0, ScrollToEnd},
};
constexpr StateDescriptor kScrollerState{
    "MessageScrollerState", "MessageScrollerState",
    Num<"item_count">(),    "Retained virtual-list and tail-following state for a message transcript.",
    NewScrollerState,       S(kScrollerStateMethods)};

// The order must match the positions ConstructMessageScroller reads. The renderer may return null,
// which RenderRow turns into an empty box.
constexpr ArgumentDescriptor kScrollerArguments[] = {{"id", kString},
                                                     {"state", State("MessageScrollerState")},
                                                     {"render_item", Callback("(index: number) => Element | null")}};
constexpr ConstructorDescriptor kScrollerConstructors[] = {
    {"MessageScroller", S(kScrollerArguments), ConstructMessageScroller}};
constexpr MethodDescriptor kScrollerMethods[] = {
    {"scrollbar", Bool<"scrollbar">(), "Enables its virtual-list scrollbar.", RecordScrollerScrollbar},
    {"jump_button", Bool<"jump_button">(), "Enables the jump-to-latest button.", RecordScrollerJumpButton},
    {"jump_button_label", Str<"jump_button_label">(), "Sets the jump-to-latest button label.", RecordJumpButtonLabel},
};
constexpr ComponentDescriptor kScroller{
    "MessageScroller", S(kScrollerConstructors), S(kScrollerMethods),
    "A virtualized message transcript with retained scroll and tail-following state.", Materialize};

// The list RegisterChat hands to the registry; a descriptor that is defined above but not entered
// here is not registered by it.
constexpr Item kItems[] = {C(kAttachment), C(kBubble),         C(kMarker),  C(kMessage),
                           C(kShimmer),    St(kScrollerState), C(kScroller)};

}  // namespace

// The probe receives the payload kind and an untyped pointer to the builder, so it has to use the
// kind to know which builder type to cast to.
void SetBuilderProbe(BuilderProbe probe) { gProbe.Set(probe); }

}  // namespace vorn::component_shell::chat

namespace vorn::component_shell {

bool RegisterChat(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(chat::kItems));
}

}  // namespace vorn::component_shell
