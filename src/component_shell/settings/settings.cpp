// The settings family: Settings over pages of groups of items, each level carried up to its parent
// as the kit's own record. Only Settings draws; its kit state, kept per window under the id, holds
// the selected page, the search text and the open groups across renders. An item's field and a
// page's title suffix stay spec until the surface draws that item or page, so the fields of pages
// that are not shown are never built.
//
//   SettingItem ── "content" slot ── Field{DeferredSlot, style} ── Carrier(SettingItem)
//   SettingGroup ── TakeCarried per item ── Carrier(SettingGroup)    (style: the group's section)
//   SettingPage ── TakeCarried per group, "content" as title suffix ── Carrier(SettingPage)
//   Settings ── Settings::New(id) ── SettingsOps ── TakeCarried per page ── IntoEl
//   kit draws an item ── RenderField ── BuildDeferredSlot ── the item's style on the field ── FieldInRow

#include "component_shell/settings/settings.h"

#include <cmath>

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "vorn/base/fmt.h"
#include "vorn/component/settings.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::settings {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Checks script arguments as they are recorded, then builds kit records from them when the tree is
// materialized. The recording functions defined here refuse bad input before they allocate, so a
// refused call leaves no op. Materializing starts at the parent but completes from the leaves up:
// TakeRecords builds each child, unwraps the record it carries and lets the parent append a copy.
// Those records come from the context's arena. Item fields and page title suffixes travel as a
// callback with its data, which the kit calls later.
constexpr f64 kTwoTo64 = 18446744073709551616.0;

// The lazily built field of an item: its slot and the item's style, applied to what the slot
// builds.
struct Field {
  DeferredSlot* slot = nullptr;
  // The style's fn may be null, which RenderField takes to mean that there is nothing to apply.
  shell::DeferredStyle style;
};

// Demands exactly one argument, so extra ones are refused as well. The null and count tests come
// first, and a true result is what lets callers read args[0].
bool OneOf(const ComponentArgument* args, i32 count, u8 kind) { return args && count == 1 && args[0].kind == kind; }
// Takes a word in either argument kind. Layout and size use it; the text methods call OneOf with
// ArgumentString and so refuse a literal.
bool IsLiteral(const ComponentArgument* args, i32 count) {
  return OneOf(args, count, shell::ArgumentLiteral) || OneOf(args, count, shell::ArgumentString);
}

// Which selects only the refusal message: 0 for an item, 1 for a page, 2 for the surface. The
// constructor tables below pass these numbers, so they must stay in step with the order of
// kRefusals.
template <int Which>
bool component_shell_settings_mod_ConstructText(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  static constexpr const char* kRefusals[] = {"SettingItem expects non-empty title",
                                              "SettingPage expects non-empty title", "Settings expects non-empty id"};
  // Trimming serves the test alone. A title of three spaces is refused, while " General " passes
  // and is stored with its spaces.
  if (!OneOf(args, count, shell::ArgumentString) || base::StrTrim(args[0].text).len == 0)
    return build->Fail(base::Str(kRefusals[Which]));
  auto* payload = build->New<Text>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->text = args[0].text;
  return true;
}

// Blank text is accepted here, unlike in the group and page descriptions, so description("") can
// clear one set by an earlier call.
bool RecordItemDescription(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentString)) return build->Fail(base::Str("description expects text"));
  return RecordOp<ItemOp>(build, ItemOp::Description, &ItemOp::description, args[0].text);
}

// Both words are tested, although one flag is stored, so that a third word is refused instead of
// passing as horizontal.
bool RecordItemLayout(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  bool vertical = IsLiteral(args, count) && base::StrEq(args[0].text, "vertical");
  bool horizontal = IsLiteral(args, count) && base::StrEq(args[0].text, "horizontal");
  if (!vertical && !horizontal) return build->Fail(base::Str("layout expects horizontal or vertical"));
  return RecordOp<ItemOp>(build, ItemOp::Layout, &ItemOp::vertical, vertical);
}

bool RecordItemKeywords(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // A null item pointer is allowed only with a count of zero. An empty array is valid and becomes
  // an op that clears earlier keywords.
  if (!OneOf(args, count, shell::ArgumentArray) || (args[0].item_count > 0 && !args[0].items))
    return build->Fail(base::Str("keywords expects string array"));
  // All entries are checked before the op exists, so ["a", 3] is refused whole and "a" is not
  // kept.
  for (i32 i = 0; i < args[0].item_count; i++)
    if (args[0].items[i].kind != shell::ArgumentString) return build->Fail(base::Str("keywords expects strings"));
  auto* op = NewOp<ItemOp>(build, ItemOp::Keywords);
  if (!op) return build->Fail(base::Str("out of memory"));
  // The op borrows the argument's array instead of copying it. MaterializeItem reads the texts
  // through this pointer, so the array must last until then.
  op->keywords = args[0].items;
  op->keyword_count = args[0].item_count;
  return true;
}

// False is recorded too, not dropped: it has to override a disabled state that the node itself
// brings to MaterializeItem.
bool RecordItemDisabled(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentBoolean)) return build->Fail(base::Str("disabled expects boolean"));
  return RecordOp<ItemOp>(build, ItemOp::Disabled, &ItemOp::disabled, args[0].boolean);
}

// Kind is both the op's kind and the method name in the message. Blank text is refused, but
// accepted text is stored untrimmed.
template <u8 Kind>
bool component_shell_settings_mod_RecordText(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentString) || base::StrTrim(args[0].text).len == 0)
    return build->Fail(base::fmt("%s expects non-empty text", Kind == TextOp::Title ? "title" : "description"));
  return RecordOp<TextOp>(build, Kind, &TextOp::text, args[0].text);
}

// One function per flag, told apart by Kind. An explicit argument is required, so a bare
// resettable() is refused instead of meaning true.
template <u8 Kind>
bool component_shell_settings_mod_RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentBoolean))
    return build->Fail(
        base::fmt("Setting.%s expects one boolean", Kind == BoolOp::DefaultOpen ? "default_open" : "resettable"));
  return RecordOp<BoolOp>(build, Kind, &BoolOp::value, args[0].boolean);
}

bool component_shell_settings_mod_RecordSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!IsLiteral(args, count)) return build->Fail(base::Str("size expects semantic size"));
  u8 kind = 0;
  // An argument of the wrong kind and an unknown word get different messages; only a word that
  // SizeLiteralKind recognises reaches the op.
  if (!SizeLiteralKind(args[0].text, &kind)) return build->Fail(base::Str("unsupported size"));
  SettingsOp* op = build->New<SettingsOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = SettingsOp::Size;
  op->size = UiSize{kind, 0};
  return true;
}

bool RecordSidebarWidth(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneOf(args, count, shell::ArgumentNumber)) return build->Fail(base::Str("sidebar_width expects number"));
  f32 width = 0;
  base::Str error;
  // Positive does both the range check and the narrowing to f32, and writes the refusal text that
  // is passed on unchanged.
  if (!Positive(args[0].number, base::Str("sidebar_width"), &width, &error)) return build->Fail(error);
  SettingsOp* op = build->New<SettingsOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = SettingsOp::SidebarWidth;
  op->width = width;
  return true;
}

bool RecordSidebarRange(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || args[0].kind != shell::ArgumentNumber || args[1].kind != shell::ArgumentNumber)
    return build->Fail(base::Str("sidebar_size_range expects two numbers"));
  f32 minimum = 0, maximum = 0;
  base::Str error;
  // The minimum is checked first, so when both numbers are bad the script hears about the minimum.
  if (!Positive(args[0].number, base::Str("minimum"), &minimum, &error) ||
      !Positive(args[1].number, base::Str("maximum"), &maximum, &error))
    return build->Fail(error);
  // Compared as stored: two numbers that round to one float are one width.
  if (minimum > maximum) return build->Fail(base::Str("minimum must not exceed maximum"));
  SettingsOp* op = build->New<SettingsOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = SettingsOp::SidebarRange;
  // The op's width field doubles as the lower bound for this kind. MaterializeSettings must
  // therefore look at the kind before reading width.
  op->width = minimum;
  op->maximum = maximum;
  return true;
}

bool RecordSelectedPage(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // A wrong count or kind becomes -1 and so falls into the same refusal as a negative number. The
  // test below is written as a negated conjunction so that NaN, which fails each comparison, is
  // refused too. Infinity fails the upper bound of kTwoTo64 and 1.5 fails the floor test.
  f64 x = OneOf(args, count, shell::ArgumentNumber) ? args[0].number : -1;
  // Clamped in double before the cast, so 3e9 and 2^64 both land on the largest int.
  if (!(x >= 0 && x <= kTwoTo64 && x == std::floor(x)))
    return build->Fail(base::Str("default_selected_page expects a nonnegative integer"));
  SettingsOp* op = build->New<SettingsOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = SettingsOp::SelectedPage;
  // The clamp keeps the cast in range: 7 is cast to 7, while a double of 2147483647 or more takes
  // the constant and is not cast.
  op->page = x >= 2147483647.0 ? 2147483647 : (i32)x;
  return true;
}

// A field sized as a share of its holder has none to take in a horizontal row, whose holder is as
// wide as its content (an input there shrank to its padding): it gets a holder of the width the
// row gives a text field, 16 rem. Under its label the holder already spans the row.
El* FieldInRow(El* el, const component::RenderOptions* options, Ctx* ctx) {
  // Only the horizontal layout needs the holder. A null element also leaves here, so a field that
  // failed to build stays null for the caller.
  if (!el || !options || !ctx || options->layout != AxisX) return el;
  bool relative = el->style.w == -2 || el->style.wFrac > 0;  // -2: the whole holder
  // With a rem of 16 the holder is 256 wide, so a field with wFrac 0.5 gets 128. Fields with any
  // other width setting are returned unwrapped.
  return relative ? Div(ctx->arena)->W(16 * UiRem(ctx))->Child(el) : el;
}

// The order matters: the style must run on the built field before FieldInRow, because it may set
// the very width that FieldInRow inspects. The data pointer is the Field that MaterializeItem
// stored beside this callback.
El* component_shell_settings_mod_RenderField(void* data, const component::RenderOptions* options, Ctx* ctx) {
  auto* field = static_cast<Field*>(data);
  if (!field) return nullptr;
  El* el = BuildDeferredSlot(field->slot, ctx);
  if (el && field->style.fn) field->style.fn(el, field->style.data);
  return FieldInRow(el, options, ctx);
}

// The data is the bare slot, not a Field: a page rejects style, so there is none to carry along.
// It must match what MaterializePage stores.
El* RenderTitleSuffix(void* data, Ctx* ctx) { return BuildDeferredSlot(static_cast<DeferredSlot*>(data), ctx); }

// The typed children of the node, each of the one allowed name, materialized in order and their
// carried records of type T handed to add; false after failing the request.
template <class T, class Add>
bool TakeRecords(MaterializeRequest* request, const char* owner, const char* child, Add add) {
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return false;
  const char* allowed[] = {child};
  for (i32 i = 0; i < count; i++) {
    // The name is checked before the child is materialized, so a child of the wrong type is
    // refused without being built.
    if (!RequireChild(request, owner, children[i].name, SliceOf(allowed))) return false;
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return false;
    // The carried record is matched by the tag of T, which is what makes the cast from an untyped
    // pointer valid. It has to be the tag the child's materializer gave to Carrier.
    auto* record = static_cast<T*>(TakeCarried(request, el, &shell::PayloadTagOf<T>::tag, child));
    if (!record) return false;
    // Records added before a later child fails stay in the parent's vector. Callers must drop the
    // parent when this function returns false, as the three below do.
    add(record);
  }
  return true;
}

// Null without a context, so callers test the result before allocating from it.
base::Arena* FrameOf(MaterializeRequest* request) { return request->ctx ? request->ctx->arena : nullptr; }

El* component_shell_settings_mod_MaterializeItem(MaterializeRequest* request) {
  const Text* payload = PayloadAs<Text>(&request->payload);
  if (!payload) return request->Fail(base::Str("SettingItem payload")), nullptr;
  shell::ComponentElementFactory content = request->TakeSlotFactory("content");
  // An item without content fails here, at materializing, since no single recording call can tell
  // that the slot will stay empty.
  if (!content.valid) return request->Fail(base::Str("SettingItem requires content(element)")), nullptr;
  if (request->ChildrenLen() > 0) return request->Fail(base::Str("SettingItem does not accept children")), nullptr;
  base::Arena* arena = FrameOf(request);
  auto* item = arena ? base::ArenaNew<component::SettingItem>(arena) : nullptr;
  auto* field = arena ? base::ArenaNew<Field>(arena) : nullptr;
  if (!item || !field) return nullptr;
  // Only the factory is wrapped here; the field itself is built when the kit calls RenderField.
  // The text given is for a failure at that later time.
  field->slot = NewDeferredSlot(request, content, "Failed to render setting field");
  if (!field->slot) return nullptr;
  // Style never fails an item: it goes to the field the slot builds.
  field->style = request->TakeStyle();
  item->label = FrameText(request, payload->text);
  // The callback and its data go together: RenderField casts the pointer straight back to Field.
  item->field_render = component::SettingFieldElement{field, component_shell_settings_mod_RenderField};
  // The node's own flag is the starting value and must be set before the ops run, so that
  // disabled(false) can still enable the item.
  item->disabled = request->disabled;
  EachMethod<ItemOp>(request, [&](const ItemOp& op) {
    switch (op.kind) {
      case ItemOp::Description:
        item->description = FrameText(request, op.description);
        break;
      case ItemOp::Layout:
        item->layout = op.vertical ? AxisY : AxisX;
        break;
      case ItemOp::Keywords:
        // Starts from an empty vector so that a repeated call replaces and does not add: ["a",
        // "b"] followed by ["c"] leaves only "c".
        item->keywords = base::ArenaVec<base::Str>{};
        for (i32 k = 0; k < op.keyword_count; k++)
          item->keywords.Append(arena, FrameText(request, op.keywords[k].text));
        break;
      case ItemOp::Disabled:
        item->disabled = op.disabled;
        break;
      default:
        break;
    }
  });
  // The element returned is a wrapper for the record, meant for the group's TakeRecords to open
  // under the same tag.
  return Carrier(request->ctx, &shell::PayloadTagOf<component::SettingItem>::tag, item);
}

El* component_shell_settings_mod_MaterializeGroup(MaterializeRequest* request) {
  // Only the tag is compared, because an Empty payload has no value to read.
  if (request->payload.tag != &shell::PayloadTagOf<Empty>::tag)
    return request->Fail(base::Str("SettingGroup payload")), nullptr;
  base::Arena* arena = FrameOf(request);
  auto* group = arena ? base::ArenaNew<component::SettingGroup>(arena) : nullptr;
  if (!group) return nullptr;
  // Title and description share one op type, so one pass serves both, and a repeated call
  // overwrites the earlier text.
  EachMethod<TextOp>(request, [&](const TextOp& op) {
    if (op.kind == TextOp::Title) group->title = FrameText(request, op.text);
    if (op.kind == TextOp::Description) group->description = FrameText(request, op.text);
  });
  shell::DeferredStyle style = request->TakeStyle();
  // The style is handed on as a function with its data and is not run here; without a style the
  // function may be null.
  group->section_refine = style.fn;
  group->section_refine_data = style.data;
  // Each item is copied by value into the group, in child order. The copy keeps the pointer to its
  // Field, so that Field must outlive the group's drawing.
  bool taken = TakeRecords<component::SettingItem>(
      request, "SettingGroup", "SettingItem", [&](component::SettingItem* item) { group->items.Append(arena, *item); });
  if (!taken) return nullptr;
  return Carrier(request->ctx, &shell::PayloadTagOf<component::SettingGroup>::tag, group);
}

El* MaterializePage(MaterializeRequest* request) {
  const Text* payload = PayloadAs<Text>(&request->payload);
  if (!payload) return request->Fail(base::Str("SettingPage payload")), nullptr;
  base::Arena* arena = FrameOf(request);
  auto* page = arena ? base::ArenaNew<component::SettingPage>(arena) : nullptr;
  if (!page) return nullptr;
  page->title = FrameText(request, payload->text);
  // These defaults must come before the ops that override them. Since resettable starts true, only
  // resettable(false) changes the page.
  page->resettable = true;
  page->default_open = false;
  page->icon = IconNone;
  // A page's title comes from its export alone; its text ops set only the description.
  EachMethod<TextOp>(request, [&](const TextOp& op) {
    if (op.kind == TextOp::Description) page->description = FrameText(request, op.text);
  });
  // Flags are a separate op type and need their own pass. Running them after the texts is
  // harmless, as the two passes write different fields.
  EachMethod<BoolOp>(request, [&](const BoolOp& op) {
    if (op.kind == BoolOp::DefaultOpen) page->default_open = op.value;
    if (op.kind == BoolOp::Resettable) page->resettable = op.value;
  });
  shell::ComponentElementFactory suffix = request->TakeSlotFactory("content");
  // The suffix is optional, unlike an item's content: without the slot the builder is left as the
  // new page had it.
  if (suffix.valid) {
    DeferredSlot* slot = NewDeferredSlot(request, suffix, "Failed to render title suffix");
    if (!slot) return nullptr;
    page->title_suffix_builder = RenderTitleSuffix;
    page->title_suffix_builder_data = slot;
  }
  // Style is refused before the groups are taken, so a styled page fails without materializing its
  // children.
  if (!RejectStyle(request, "SettingPage")) return nullptr;
  bool taken =
      TakeRecords<component::SettingGroup>(request, "SettingPage", "SettingGroup",
                                           [&](component::SettingGroup* group) { page->groups.Append(arena, *group); });
  if (!taken) return nullptr;
  return Carrier(request->ctx, &shell::PayloadTagOf<component::SettingPage>::tag, page);
}

El* MaterializeSettings(MaterializeRequest* request) {
  const Text* payload = PayloadAs<Text>(&request->payload);
  if (!payload) return request->Fail(base::Str("Settings payload")), nullptr;
  // The id text is what ties this surface to its kept state, so a script that changes the id
  // between renders moves to other state. The entity passed is a default one.
  component::Settings* surface =
      component::Settings::New(request->ctx, FrameText(request, payload->text), Entity<component::SettingsState>());
  if (!surface) return nullptr;
  // The surface is configured before its pages are appended, with ops replayed one by one, so a
  // second sidebar_width replaces the first.
  EachMethod<SettingsOp>(request, [&](const SettingsOp& op) {
    switch (op.kind) {
      case SettingsOp::Size:
        surface->WithSize(op.size);
        break;
      case SettingsOp::SidebarWidth:
        surface->SidebarWidth(op.width);
        break;
      case SettingsOp::SidebarRange:
        surface->SidebarSizeRange(op.width, op.maximum);
        break;
      case SettingsOp::SelectedPage:
        // The page number was already clamped to the i32 range while recording, so it needs no
        // further conversion here.
        surface->DefaultSelectedIndex(component::SelectIndex{op.page, -1});
        break;
      default:
        break;
    }
  });
  if (!RejectStyle(request, "Settings")) return nullptr;
  base::Arena* arena = FrameOf(request);
  // Pages are appended in child order. A page that fails makes the whole surface return null, not
  // a surface with fewer pages.
  bool taken = TakeRecords<component::SettingPage>(
      request, "Settings", "SettingPage", [&](component::SettingPage* page) { surface->pages.Append(arena, *page); });
  if (!taken) return nullptr;
  return surface->IntoEl();
}

constexpr ArgumentDescriptor kKeywords[] = {{"keywords", kStringArray}};
constexpr ConstructorDescriptor kItemConstructors[] = {
    {"SettingItem", Str<"title">(), component_shell_settings_mod_ConstructText<0>}};
constexpr MethodDescriptor kItemMethods[] = {
    {"description", Str<"text">(), "Sets the supporting description shown under the title.", RecordItemDescription},
    {"layout", S(kAxisArguments), "Lays the item's label and field out along the given axis.", RecordItemLayout},
    {"keywords", S(kKeywords), "Adds search keywords that match this item.", RecordItemKeywords},
    {"disabled", S(kDisabledArguments), "Disables the item's field.", RecordItemDisabled},
};
constexpr ComponentDescriptor kSettingItem{"SettingItem", S(kItemConstructors), S(kItemMethods),
                                           "A typed native setting item requiring lazy content(element); style "
                                           "applies to the field.",
                                           component_shell_settings_mod_MaterializeItem};

constexpr ConstructorDescriptor kGroupConstructors[] = {{"SettingGroup", {}, RecordEmpty}};
constexpr MethodDescriptor kGroupMethods[] = {
    {"title", Str<"text">(), "Sets the displayed title.", component_shell_settings_mod_RecordText<TextOp::Title>},
    {"description", Str<"text">(), "Sets the supporting description shown under the title.",
     component_shell_settings_mod_RecordText<TextOp::Description>},
};
constexpr ComponentDescriptor kSettingGroup{"SettingGroup", S(kGroupConstructors), S(kGroupMethods),
                                            "A styled native setting group accepting only SettingItem children.",
                                            component_shell_settings_mod_MaterializeGroup};

constexpr ConstructorDescriptor kPageConstructors[] = {
    {"SettingPage", Str<"title">(), component_shell_settings_mod_ConstructText<1>}};
// There is no title method here: the page's title is the constructor's argument, and
// MaterializePage ignores a TextOp of kind Title.
constexpr MethodDescriptor kPageMethods[] = {
    {"description", Str<"text">(), "Sets the supporting description shown under the title.",
     component_shell_settings_mod_RecordText<TextOp::Description>},
    {"default_open", Bool<"default_open">(), "Opens the page's groups by default.",
     component_shell_settings_mod_RecordBool<BoolOp::DefaultOpen>},
    {"resettable", Bool<"resettable">(), "Shows the control that restores the default value.",
     component_shell_settings_mod_RecordBool<BoolOp::Resettable>},
};
constexpr ComponentDescriptor kSettingPage{
    "SettingPage", S(kPageConstructors), S(kPageMethods),
    "A typed native setting page accepting SettingGroup children and lazy content(element) as its title suffix; "
    "style is rejected.",
    MaterializePage};

constexpr ConstructorDescriptor kSettingsConstructors[] = {
    {"Settings", S(kIdArguments), component_shell_settings_mod_ConstructText<2>}};
constexpr MethodDescriptor kSettingsMethods[] = {
    {"size", S(kSizeArguments), "Sets the settings surface's semantic size.", component_shell_settings_mod_RecordSize},
    {"sidebar_width", Num<"pixels">(), "Sets the sidebar's width in pixels.", RecordSidebarWidth},
    {"sidebar_size_range", S(kRangeArguments), "Bounds how far the sidebar can be resized, in pixels.",
     RecordSidebarRange},
    {"default_selected_page", Num<"index">(), "Selects the page shown when the surface first opens.",
     RecordSelectedPage},
};
constexpr ComponentDescriptor kSettings{
    "Settings", S(kSettingsConstructors), S(kSettingsMethods),
    "A native keyed-state settings container accepting only SettingPage children; style is rejected.",
    MaterializeSettings};

// A component has to be listed here to be registered, since RegisterSettings passes on this array
// and nothing else.
constexpr Item kItems[] = {C(kSettingItem), C(kSettingGroup), C(kSettingPage), C(kSettings)};

}  // namespace

}  // namespace vorn::component_shell::settings

namespace vorn::component_shell {

bool RegisterSettings(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(settings::kItems));
}

}  // namespace vorn::component_shell
