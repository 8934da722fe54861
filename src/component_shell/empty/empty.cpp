// The empty-state family: Empty with its header and content slots, and the five parts it draws.
// A part drawn alone is its own element; in a slot (or a header's media, title and description)
// the parent takes the part's kit builder back from the element and draws it anew inside its own
// tree, so the part's style, kept as a deferred hook, reaches where it is finally drawn.
//
//   Empty ── last "header" / "content" slot child ── TakeKitPart ── component::Empty
//   EmptyHeader ── last media / title / description op ── TakeKitPart ── component::EmptyHeader
//   EmptyMedia, EmptyTitle, EmptyDescription, EmptyContent ── FinishKitPart

#include "component_shell/empty/empty.h"

#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "vorn/base/fmt.h"
#include "vorn/component/empty_state.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn::component_shell::empty {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;
using typed_compound::FinishKitPart;
using typed_compound::TakeKitPart;

// Part numbers are set by the constructors and read by the switch in
// component_shell_empty_Materialize. They follow the numbering given beside PartPayload in the
// header, so a new part needs its number in both places and its own case in the switch.
enum Part : u8 { PartEmpty = 0, PartHeader = 1, PartMedia = 2, PartTitle = 3, PartDescription = 4, PartContent = 5 };

// One body serves all six exports. The part number is fixed at compile time by the descriptor and
// stored in the payload, which is all the shared materialize function has to tell the parts apart.
// The arguments are ignored because the constructors here are declared with an empty argument
// list.
template <u8 P>
bool component_shell_empty_Construct(PayloadBuild* build, const ComponentArgument*, i32) {
  auto* payload = build->New<PartPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->part = P;
  return true;
}

// Slot has two uses: it indexes kSlots for the error text, and it is the number SlotValue searches
// for later. The order media 0, title 1, description 2 therefore has to agree here, in
// kHeaderMethods and in MaterializeHeader.
template <u8 Slot>
bool RecordSlot(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  static constexpr const char* kSlots[] = {"media", "title", "description"};
  // Only the argument's kind is tested here. An EmptyContent given to title is an element, so it
  // is recorded without complaint and refused in SlotValue, when the element is resolved and its
  // real part is known.
  if (!args || count != 1 || args[0].kind != shell::ArgumentElement)
    return build->Fail(base::fmt("%s expects one registered Empty part", kSlots[Slot]));
  auto* op = build->New<EmptyOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = EmptyOp::Slot;
  op->slot = Slot;
  // The element is kept unresolved. SlotValue resolves just the last op of a slot, so a title
  // replaced by a later call costs no drawing.
  op->argument = args[0];
  return true;
}

bool component_shell_empty_RecordVariant(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  base::Str text = args && count > 0 ? args[0].text : base::Str();
  // The 2 stands for no match. The test below relies on the two enumerators being 0 and 1, as the
  // EmptyOp comment says: "icon" gives 1 and passes, "large" gives 2 and fails.
  u8 variant = base::StrEq(text, "default") ? component::EmptyMediaDefault
               : base::StrEq(text, "icon")  ? component::EmptyMediaIcon
                                            : 2;
  if (variant > 1) return build->Fail(base::Str("EmptyMedia.variant expects default or icon"));
  // The op is made after the check, so a rejected call leaves no op for LastOp to find.
  auto* op = build->New<EmptyOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = EmptyOp::Variant;
  op->variant = variant;
  return true;
}

// The last op of the kind (and slot), or null.
const EmptyOp* LastOp(MaterializeRequest* request, u8 kind, u8 slot) {
  // Scanning forward and overwriting makes the last call win. For title A, media M, title B, a
  // search for slot 1 ends on B and a search for slot 0 ends on M.
  const EmptyOp* last = nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const EmptyOp* op = PayloadAs<EmptyOp>(request->Method(i).payload);
    // The slot is compared for Slot ops only; a Variant search ignores it, which is why the media
    // case passes 0. The null test skips method records that carry no EmptyOp.
    if (op && op->kind == kind && (kind != EmptyOp::Slot || op->slot == slot)) last = op;
  }
  return last;
}

// Whether a child built since `before` failed: its placeholder is no part.
bool ChildFailed(const MaterializeRequest* request, u64 before) {
  // A failed child still comes back as a non-null placeholder, so failure shows in the runtime's
  // counter and not in the pointer. Take `before` right before building the child: an older value
  // would blame this child for a sibling's failure. With no runtime there is no counter, and no
  // child counts as failed.
  return request->runtime && request->runtime->ComponentFailureCount() != before;
}
u64 Failures(const MaterializeRequest* request) {
  return request->runtime ? request->runtime->ComponentFailureCount() : 0;
}

// The part of a header's slot op: true with *out null for no op; false after failing the request
// (not an element, a part that failed with its own message, or another kind of element).
template <class Builder>
bool SlotValue(MaterializeRequest* request, u8 slot, const char* name, Builder** out) {
  *out = nullptr;
  const EmptyOp* op = LastOp(request, EmptyOp::Slot, slot);
  // A missing call is a success with a null part, so a header with only a title is valid. Callers
  // have to test the returned bool for failure and the pointer for presence.
  if (!op) return true;
  u64 before = Failures(request);
  El* el = request->ResolveElement(op->argument);
  if (!el) return false;
  // This has to come before TakeKitPart, or the placeholder would be treated as the named part and
  // the child's own message would not be the one passed on. ChildFailed is true only with a
  // runtime, so the runtime pointer can be used here.
  if (ChildFailed(request, before)) return request->Fail(request->runtime->LastComponentFailure());
  *out = TakeKitPart<Builder>(request, el, name);
  return *out != nullptr;
}

// The element of the last child in the slot that materialized; null for none.
El* LastSlotChild(MaterializeRequest* request, const char* slot) {
  El* kept = nullptr;
  for (;;) {
    // The counter is read again on each turn, so the comparison covers just the child taken in
    // that turn.
    u64 before = Failures(request);
    El* el = request->TakeSlot(slot);
    if (!el || ChildFailed(request, before)) break;
    // Each good child replaces the one before it: with two headers in the slot, the second is the
    // one drawn.
    kept = el;
  }
  return kept;
}

// An unused slot leaves its pointer null and is skipped, but an element that is not the expected
// part fails the whole Empty instead of drawing it without that part.
El* MaterializeEmpty(MaterializeRequest* request) {
  Ctx* ctx = request->ctx;
  component::EmptyHeader* header = nullptr;
  component::EmptyContent* content = nullptr;
  if (El* el = LastSlotChild(request, "header")) {
    header = TakeKitPart<component::EmptyHeader>(request, el, "EmptyHeader");
    if (!header) return nullptr;
  }
  if (El* el = LastSlotChild(request, "content")) {
    content = TakeKitPart<component::EmptyContent>(request, el, "EmptyContent");
    if (!content) return nullptr;
  }
  component::Empty* empty = component::Empty::New(ctx);
  if (!empty) return nullptr;
  if (header) empty->Header(header);
  if (content) empty->Content(content);
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++)
    if (children[i]) empty->Child(children[i]);
  // The parts end in FinishKitPart, which lets a parent take them back. Nothing in this family
  // takes an Empty back, so its style goes straight onto the finished element.
  return request->ApplyStyle(empty->IntoEl());
}

El* MaterializeHeader(MaterializeRequest* request) {
  // Nothing below takes ordinary children, so without this test they would vanish without a
  // message. The comma expression discards the result of Fail and returns a null El.
  if (request->ChildrenLen() > 0)
    return request->Fail(base::Str("EmptyHeader does not accept children; use media, title, and description")), nullptr;
  component::EmptyMedia* media = nullptr;
  component::EmptyTitle* title = nullptr;
  component::EmptyDescription* description = nullptr;
  // Each number has to match the RecordSlot instance of the same name. The first slot that fails
  // stops the rest, and no header has been made by then.
  if (!SlotValue(request, 0, "EmptyMedia", &media) || !SlotValue(request, 1, "EmptyTitle", &title) ||
      !SlotValue(request, 2, "EmptyDescription", &description))
    return nullptr;
  component::EmptyHeader* header = component::EmptyHeader::New(request->ctx);
  if (!header) return nullptr;
  // The kit draws media, title and description in that order, whatever the order of the calls.
  if (media) header->Media(media);
  if (title) header->Title(title);
  if (description) header->Description(description);
  return FinishKitPart(request, header);
}

// All six descriptors share this entry point. Empty and EmptyHeader have work of their own; the
// other parts make a kit builder and hand it to FinishKitPart, which deals with what they have in
// common.
El* component_shell_empty_Materialize(MaterializeRequest* request) {
  const PartPayload* payload = PayloadAs<PartPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Empty received an incompatible payload")), nullptr;
  Ctx* ctx = request->ctx;
  switch (payload->part) {
    case PartEmpty:
      return MaterializeEmpty(request);
    case PartHeader:
      return MaterializeHeader(request);
    case PartMedia: {
      component::EmptyMedia* media = component::EmptyMedia::New(ctx);
      // Without a variant call the builder keeps the kit's own default. With several calls the
      // last one counts.
      const EmptyOp* variant = LastOp(request, EmptyOp::Variant, 0);
      // The cast stays in range because component_shell_empty_RecordVariant stores only 0 or 1.
      if (media && variant) media->WithVariant((component::EmptyMediaVariant)variant->variant);
      return FinishKitPart(request, media);
    }
    case PartTitle:
      return FinishKitPart(request, component::EmptyTitle::New(ctx));
    case PartDescription:
      return FinishKitPart(request, component::EmptyDescription::New(ctx));
    case PartContent:
      return FinishKitPart(request, component::EmptyContent::New(ctx));
    default:
      return request->Fail(base::Str("Empty received an incompatible payload")), nullptr;
  }
}

// These names have to match the ones component_shell_empty_RecordVariant compares with; a name
// added only here would still be refused there.
constexpr const char* kVariants[] = {"default", "icon"};
constexpr ArgumentDescriptor kVariant[] = {{"variant", Literal(kVariants)}};

// The template argument is the sole link between an exported name and its part. A wrong one would
// draw another part under this name.
constexpr ConstructorDescriptor kEmptyConstructors[] = {{"Empty", {}, component_shell_empty_Construct<PartEmpty>}};
constexpr ComponentDescriptor kEmpty{"Empty",
                                     S(kEmptyConstructors),
                                     {},
                                     "A stateless empty state. Ordinary children follow the header and content slots.",
                                     component_shell_empty_Materialize};

constexpr ConstructorDescriptor kHeaderConstructors[] = {
    {"EmptyHeader", {}, component_shell_empty_Construct<PartHeader>}};
constexpr MethodDescriptor kHeaderMethods[] = {
    {"media", Elem<"media">(), "Sets an EmptyMedia, replacing the previous media.", RecordSlot<0>},
    {"title", Elem<"title">(), "Sets an EmptyTitle, replacing the previous title.", RecordSlot<1>},
    {"description", Elem<"description">(), "Sets an EmptyDescription, replacing the previous description.",
     RecordSlot<2>},
};
constexpr ComponentDescriptor kHeader{
    "EmptyHeader", S(kHeaderConstructors), S(kHeaderMethods),
    "An independently styled header. Accepts only named media, title, and description slots, in that order.",
    component_shell_empty_Materialize};

constexpr ConstructorDescriptor kMediaConstructors[] = {{"EmptyMedia", {}, component_shell_empty_Construct<PartMedia>}};
constexpr MethodDescriptor kMediaMethods[] = {{"variant", S(kVariant),
                                               "Sets the unframed default treatment or a muted icon frame.",
                                               component_shell_empty_RecordVariant}};
constexpr ComponentDescriptor kMedia{"EmptyMedia", S(kMediaConstructors), S(kMediaMethods),
                                     "A centered media part accepting arbitrary children such as an icon, avatar, or "
                                     "image.",
                                     component_shell_empty_Materialize};

constexpr ConstructorDescriptor kTitleConstructors[] = {{"EmptyTitle", {}, component_shell_empty_Construct<PartTitle>}};
constexpr ComponentDescriptor kTitle{"EmptyTitle",
                                     S(kTitleConstructors),
                                     {},
                                     "An independently styled title with arbitrary children.",
                                     component_shell_empty_Materialize};

constexpr ConstructorDescriptor kDescriptionConstructors[] = {
    {"EmptyDescription", {}, component_shell_empty_Construct<PartDescription>}};
constexpr ComponentDescriptor kDescription{"EmptyDescription",
                                           S(kDescriptionConstructors),
                                           {},
                                           "An independently styled, wrapping description with arbitrary children.",
                                           component_shell_empty_Materialize};

constexpr ConstructorDescriptor kContentConstructors[] = {
    {"EmptyContent", {}, component_shell_empty_Construct<PartContent>}};
constexpr ComponentDescriptor kContent{
    "EmptyContent",
    S(kContentConstructors),
    {},
    "An independently styled content column for application-owned controls and actions.",
    component_shell_empty_Materialize};

// This table is what RegisterEmpty hands over, so a descriptor left out of it is not registered by
// this family.
constexpr Item kItems[] = {C(kEmpty), C(kHeader), C(kMedia), C(kTitle), C(kDescription), C(kContent)};

}  // namespace

}  // namespace vorn::component_shell::empty

namespace vorn::component_shell {

bool RegisterEmpty(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(empty::kItems));
}

}  // namespace vorn::component_shell
