// Badge and Tag: their descriptors, records and materialize functions. The count and maximum are
// checked as whole numbers when recorded and converted to the kit's unsigned count only when the
// node is drawn, clamped in double first so that no value reaches an undefined conversion.

#include "component_shell/controls/display.h"

#include "component_shell/controls/controls.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "vorn/base/fmt.h"
#include "vorn/component/badge.h"
#include "vorn/component/tag.h"
#include "vorn/elements/element.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::controls::display {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Badge and Tag: only the tag, no payload object.
bool Nullary(PayloadBuild* build, const ComponentArgument*, i32) {
  // The payload pointer stays null because Badge and Tag have nothing to keep; the tag's address
  // alone marks the build, and IsUnit compares that address when the node is drawn.
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<UnitPayload>::tag;
  return true;
}

// --- Badge ---

bool RecordDot(PayloadBuild* build, const ComponentArgument*, i32) {
  return NewOp<BadgeOp>(build, BadgeOp::Dot) || build->Fail(base::Str("out of memory"));
}

// Shared record function of count and max. K picks both the op's kind and the method name in the
// error, so count(-1) fails with "Badge.count expects a non-negative integer".
template <BadgeOp::Kind K>
bool RecordNatural(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  const char* method = K == BadgeOp::Count ? "count" : "max";
  bool number = args && count == 1 && args[0].kind == shell::ArgumentNumber;
  // number is false for null args or an argument count other than one, so the || never reaches
  // args[0] then. Refusing before NewOp leaves no op for a bad value.
  if (!number || !IsUsizeNumber(args[0].number)) {
    return build->Fail(base::fmt("Badge.%s expects a non-negative integer", method));
  }
  BadgeOp* op = NewOp<BadgeOp>(build, K);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->number = args[0].number == 0 ? 0.0 : args[0].number;  // -0 is 0
  return true;
}

bool RecordBadgeColor(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  Rgba colour = RgbaBlack();
  if (!ParseColorArgument(build, "Badge", FirstText(args, count), &colour)) return false;
  return RecordOp<BadgeOp>(build, BadgeOp::Color, &BadgeOp::colour, colour);
}

bool RecordBadgeSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordOp<BadgeOp>(build, BadgeOp::Size, &BadgeOp::size, UiSize{SizeOfLiteral(FirstText(args, count)), 0});
}

// True for a payload recorded by Nullary. Tag addresses are compared, not the payload pointer,
// which is null for these exports. Badge and Tag share UnitPayload, so this tells a payload
// without arguments from other payload types, not Badge from Tag.
bool IsUnit(const MaterializeRequest* request) {
  return request->payload.tag == &shell::PayloadTagOf<UnitPayload>::tag;
}

// Draws a badge by replaying its ops on a fresh component::Badge, adding the children and putting
// the result in a Div. A null return means failure; the payload mismatch sets its message here,
// the other exits return null directly.
El* MaterializeBadge(MaterializeRequest* request) {
  if (!IsUnit(request)) return request->Fail(base::Str("Badge received an incompatible payload")), nullptr;
  // Children first: a failure then leaves no builder behind.
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  Ctx* ctx = request->ctx;
  component::Badge* badge = component::Badge::New(ctx);
  if (!badge) return nullptr;
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const BadgeOp* op = PayloadAs<BadgeOp>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case BadgeOp::Size:
        badge->WithSize(op->size);
        break;
      case BadgeOp::Dot:
        badge->Dot();
        break;
      case BadgeOp::Count:
        badge->Count(BadgeCountOf(op->number));
        break;
      case BadgeOp::Max:
        badge->Max(BadgeCountOf(op->number));
        break;
      case BadgeOp::Color:
        badge->Color(op->colour);
        break;
      default:
        break;
    }
  }
  for (i32 i = 0; i < count; i++)
    if (children[i]) badge->Child(children[i]);
  // The node's style goes to this wrapper and not to the badge's own element. If IntoEl gave null,
  // the wrapper is still returned, without a badge in it.
  El* wrapper = Div(ctx ? ctx->arena : nullptr);
  El* el = badge->IntoEl();
  if (!wrapper) return nullptr;
  if (el) wrapper->Child(el);
  return request->ApplyStyle(wrapper);
}

// --- Tag ---

constexpr const char* kVariantNames[] = {"primary", "secondary", "danger", "success", "warning", "info"};

// Stores the literal's position in kVariantNames as the variant. "danger" matches at i = 2, and
// ApplyVariant then compares 2 with the component::Tag constants, so the order of the names must
// follow those constants. The loop bound of 6 is the array's length and has to change with it. A
// name that matches nothing keeps TagSecondary.
bool RecordTagVariant(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  TagOp* op = NewOp<TagOp>(build, TagOp::Variant);
  if (!op) return build->Fail(base::Str("out of memory"));
  base::Str name = FirstText(args, count);
  op->variant = component::TagSecondary;
  for (u8 i = 0; i < 6; i++)
    if (base::StrEq(name, kVariantNames[i])) op->variant = i;
  return true;
}

template <TagOp::Kind K>
bool RecordTagFlag(PayloadBuild* build, const ComponentArgument*, i32) {
  return NewOp<TagOp>(build, K) || build->Fail(base::Str("out of memory"));
}

bool RecordTagSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordOp<TagOp>(build, TagOp::Size, &TagOp::size, UiSize{SizeOfLiteral(FirstText(args, count)), 0});
}

// The default branch draws TagSecondary and also any value outside the named constants, so each
// call sets exactly one variant.
void ApplyVariant(component::Tag* tag, u8 variant) {
  switch (variant) {
    case component::TagPrimary:
      tag->Primary();
      break;
    case component::TagDanger:
      tag->Danger();
      break;
    case component::TagSuccess:
      tag->Success();
      break;
    case component::TagWarning:
      tag->Warning();
      break;
    case component::TagInfo:
      tag->Info();
      break;
    default:
      tag->Secondary();
      break;
  }
}

// Follows the steps of MaterializeBadge, children taken before the builder is created, but returns
// the tag's own element without a wrapper, so the node's style lands on the tag itself.
El* MaterializeTag(MaterializeRequest* request) {
  if (!IsUnit(request)) return request->Fail(base::Str("Tag received an incompatible payload")), nullptr;
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  component::Tag* tag = component::Tag::New(request->ctx, base::Str());
  if (!tag) return nullptr;
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const TagOp* op = PayloadAs<TagOp>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case TagOp::Size:
        tag->WithSize(op->size);
        break;
      case TagOp::Variant:
        ApplyVariant(tag, op->variant);
        break;
      case TagOp::Outline:
        tag->Outline();
        break;
      case TagOp::RoundedFull:
        tag->Radius(16);
        break;
      default:
        break;
    }
  }
  for (i32 i = 0; i < count; i++)
    if (children[i]) tag->Child(children[i]);
  return request->ApplyStyle(tag->IntoEl());
}

// --- Descriptors ---

constexpr char kSemanticSizeDoc[] = "Sets the semantic component size.";

constexpr ConstructorDescriptor kBadgeConstructors[] = {{"Badge", {}, Nullary}};
constexpr MethodDescriptor kBadgeMethods[] = {
    {"dot", {}, "Displays a dot instead of a numeric count.", RecordDot},
    {"count", Num<"count">(), "Sets the displayed count; zero hides a numeric badge.", RecordNatural<BadgeOp::Count>},
    {"max", Num<"max">(), "Sets the largest count displayed before the plus suffix.", RecordNatural<BadgeOp::Max>},
    {"color", Str<"color">(), "Sets the badge background from a supported color token.", RecordBadgeColor},
    {"size", S(kSizeArguments), kSemanticSizeDoc, RecordBadgeSize},
};

// The declared literals come from the same array RecordTagVariant searches, so the names offered
// to scripts and the names looked up share one source.
constexpr ArgumentDescriptor kTagVariant[] = {{"variant", Literal(kVariantNames)}};
constexpr ConstructorDescriptor kTagConstructors[] = {{"Tag", {}, Nullary}};
constexpr MethodDescriptor kTagMethods[] = {
    {"variant", S(kTagVariant), "Sets the semantic tag variant.", RecordTagVariant},
    {"outline", {}, "Uses the outline presentation.", RecordTagFlag<TagOp::Outline>},
    {"rounded_full", {}, "Uses pill-shaped corners.", RecordTagFlag<TagOp::RoundedFull>},
    {"size", S(kSizeArguments), kSemanticSizeDoc, RecordTagSize},
};

}  // namespace

u64 BadgeCountOf(f64 number) {
  // Written as a negated comparison so that NaN, for which number > 0 is false, lands here with
  // zero and the negatives; a test for number <= 0 would let it through.
  if (!(number > 0)) return 0;
  // The bound is 2^64, which a double holds exactly. The nearest double below it is 2^64 - 2048,
  // which fits in a u64, so the cast that follows is defined for what remains; a fraction is cut,
  // 2.7 giving 2.
  if (number >= 18446744073709551616.0) return ~u64{0};
  return (u64)number;
}

const shell::ComponentDescriptor kBadge{"Badge", S(kBadgeConstructors), S(kBadgeMethods),
                                        "A count or dot badge positioned over its ordinary children.",
                                        MaterializeBadge};
const shell::ComponentDescriptor kTag{"Tag", S(kTagConstructors), S(kTagMethods),
                                      "A compact semantic status tag that renders ordinary children.", MaterializeTag};

}  // namespace vorn::component_shell::controls::display

namespace vorn::component_shell {

// Registers Badge before Tag and stops at the first failure. A null registry gives false without
// touching error. The registry is handed the descriptors' addresses, and both are namespace-scope
// constants that live as long as the program.
bool RegisterControlsDisplay(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return registry && registry->Register(&controls::display::kBadge, error) &&
         registry->Register(&controls::display::kTag, error);
}

}  // namespace vorn::component_shell
