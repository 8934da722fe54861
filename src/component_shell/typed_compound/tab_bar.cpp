// Tab, TabBar and its Tabs alias: a kit tab bar over copies of the Tab parts of the node's
// children, reporting the clicked tab's index. A Tab on its own draws as the tab of a one-tab bar.

#include "vorn/component/tab_bar.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/checks.h"
#include "component_shell/typed_compound/index_parts.h"
#include "vorn/base/fmt.h"

namespace vorn::component_shell::typed_compound {

namespace {

using namespace catalogue;
using TabOp = Op<TabKind>;

// Records tabs and tab bars from script calls and builds the kit objects from those records. A Tab
// keeps its text in TabOp records and takes its disabled and selected state from the request; a
// TabBar keeps its id in an IdPayload and its settings in TabBarOp records. MaterializeTabBar
// checks the child names, creates the bar, replays the settings in order, and only then
// materializes each tab and adds it. Tabs is a second constructor on the same descriptor, so it
// follows the same path as TabBar.
bool ConstructTab(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<TabPayload>::tag;
  return true;
}

// Serves label and aria_label; the recorded kind is what later decides between them. The text is
// stored as given, and without an argument the operation keeps its default text.
template <u8 Kind>
bool RecordTabString(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  auto* op = build->New<TabOp>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = Kind;
  if (args && count > 0) op->text = args[0].text;
  return true;
}

// The export name is used for the id error alone, so a bad id passed to Tabs is reported under
// Tabs. After this the two exports cannot be told apart, and later messages say TabBar.
template <Name Export>
bool ConstructTabBar(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return component_shell_typed_compound_mod_NonemptyId(build, args, count, Export.text);
}

// On failure the error is already set on the build, so callers only pass the null on as false.
TabBarOp* NewTabBarOp(shell::PayloadBuild* build, u8 kind) {
  auto* op = build->New<TabBarOp>();
  if (!op) return build->Fail(base::Str("out of memory")), nullptr;
  op->kind = kind;
  return op;
}

// Nothing is allocated for an index that breaks the rule. The stored double may exceed the kit's
// range: 3 reaches the bar as 3, and 5e9 as 2147483647.
bool RecordTabBarSelected(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  f64 index = 0;
  if (!IndexOr(build, args, count, "TabBar.selected_index(index)", &index)) return false;
  TabBarOp* op = NewTabBarOp(build, TabBarOp::SelectedIndex);
  if (op) op->index = index;
  return op != nullptr;
}

bool RecordTabBarVariant(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  // The position in this list is the stored variant and is later cast to component::TabVariant, so
  // the order must follow that enum. For example, pill matches at v = 2 and is recorded as 2.
  // Inserting a name in the middle would shift every variant after it.
  static constexpr const char* kNames[] = {"tab", "outline", "pill", "segmented", "underline"};
  base::Str text = args && count > 0 ? args[0].text : base::Str();
  // The bound is written out as 5, so a longer name list needs it raised as well or the added
  // names are never matched.
  for (u8 v = 0; v < 5; v++) {
    if (!base::StrEq(text, kNames[v])) continue;
    TabBarOp* op = NewTabBarOp(build, TabBarOp::Variant);
    if (op) op->variant = v;
    return op != nullptr;
  }
  // Reached when no name matched. A missing argument is compared as an empty string and ends here
  // too.
  return build->Fail(base::fmt("unsupported TabBar variant `%s`", text));
}

// A call without an argument turns the menu off, since the flag is true only for a present, true
// argument.
bool RecordTabBarMenu(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  TabBarOp* op = NewTabBarOp(build, TabBarOp::Menu);
  if (op) op->menu = args && count > 0 && args[0].boolean;
  return op != nullptr;
}

bool RecordTabBarSize(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  TabBarOp* op = NewTabBarOp(build, TabBarOp::Size);
  if (op) op->size = SizeOfLiteral(args && count > 0 ? args[0].text : base::Str());
  return op != nullptr;
}

// The callback is validated first and stored unresolved; it becomes a callable handle in
// WireIndex, once there is a request to resolve it with.
bool RecordTabBarChange(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  shell::ComponentArgument callback;
  if (!CallbackArgument(build, args, count, "TabBar", &callback)) return false;
  TabBarOp* op = NewTabBarOp(build, TabBarOp::Change);
  if (op) op->callback = callback;
  return op != nullptr;
}

El* MaterializeTab(shell::MaterializeRequest* request) {
  // A Tab's payload pointer is null, so only the tag can show that the payload belongs to a Tab.
  if (request->payload.tag != &shell::PayloadTagOf<TabPayload>::tag)
    return request->Fail(base::Str("Tab received an incompatible payload")), nullptr;
  component::Tab* tab = component::Tab::New(request->ctx);
  if (!tab) return nullptr;
  // Both flags are recorded through RecordCommonBehavior, so they are read from the request and
  // not from the TabOp records below.
  tab->Disabled(request->disabled);
  tab->Selected(request->selected);
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const auto* op = PayloadAs<TabOp>(request->Method(i).payload);
    if (!op) continue;
    // Strings pass through FrameText before the kit sees them, as the ids do. Repeated label calls
    // are applied in order, so the last one is the final call on the tab.
    if (op->kind == TabKind::Label) tab->Label(FrameText(request, op->text));
    else if (op->kind == TabKind::AriaLabel) tab->AriaLabel(FrameText(request, op->text));
  }
  // The tab's own element is the one a one-tab bar draws for it, without the bar's strip.
  return FinishKitPart(request, tab);
}

El* MaterializeTabBar(shell::MaterializeRequest* request) {
  const auto* payload = PayloadAs<IdPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("TabBar received an incompatible payload")), nullptr;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  // Child names are checked before the bar exists, so a wrong child fails the request without any
  // tab having been built.
  if (!CheckParts(request, "TabBar", "Tab", &children, &count)) return nullptr;
  component::TabBar* bar = component::TabBar::New(request->ctx, FrameText(request, payload->id));
  if (!bar) return nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const auto* op = PayloadAs<TabBarOp>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case TabBarOp::SelectedIndex:
        bar->Selected(KitIndex(op->index));
        break;
      case TabBarOp::Variant:
        // The cast has no range check of its own; it relies on RecordTabBarVariant storing nothing
        // but positions 0 to 4.
        bar->WithVariant((component::TabVariant)op->variant);
        break;
      case TabBarOp::Menu:
        bar->Menu(op->menu);
        break;
      case TabBarOp::Size:
        bar->WithSize(UiSize{op->size, 0});
        break;
      case TabBarOp::Change: {
        Listener relay = WireIndex(request, op->callback, RunIndex<"TabBar.on_change callback failed">);
        // Without a usable relay the bar is still drawn and simply gets no change handler.
        if (!relay.Empty()) bar->OnChange(relay);
        break;
      }
      default:
        break;
    }
  }
  // The bar keeps copies: each tab's selected and disabled flags and style hook travel with it.
  if (!TakeParts<component::Tab>(request, children, count, "Tab", [&](component::Tab* tab) { bar->Child(tab); }))
    return nullptr;
  return request->ApplyStyle(bar->IntoEl());
}

constexpr ConstructorDescriptor kTabConstructorsOf[] = {{"Tab", {}, ConstructTab}};
constexpr MethodDescriptor kTabMethodsOf[] = {
    {"label", Str<"label">(), "Sets the visible tab label.", RecordTabString<TabKind::Label>},
    {"aria_label", Str<"label">(), "Sets the accessible tab label.", RecordTabString<TabKind::AriaLabel>},
    {"disabled", S(kDisabledArguments), "Disables the tab.", RecordCommonBehavior},
    {"selected", S(kSelectedArguments), "Controls selected state.", RecordCommonBehavior},
};

// Declares to the catalogue the literals that RecordTabBarVariant accepts. The two lists are
// separate and must change together, or a declared name would be refused while recording.
constexpr const char* kTabBarVariantsOf[] = {"tab", "outline", "pill", "segmented", "underline"};
constexpr ArgumentDescriptor kTabBarVariantOf[] = {{"variant", Literal(kTabBarVariantsOf)}};
// The Tabs entry names TabBar as its replacement and carries the advice text. Both entries lead to
// MaterializeTabBar through the shared descriptor.
constexpr ConstructorDescriptor kTabBarConstructorsOf[] = {{"TabBar", S(kIdArguments), ConstructTabBar<"TabBar">},
                                                           {"Tabs", S(kIdArguments), ConstructTabBar<"Tabs">, "TabBar",
                                                            "Use TabBar; Tabs is retained as a compatibility alias."}};
constexpr MethodDescriptor kTabBarMethodsOf[] = {
    {"selected_index", Num<"index">(), "Controls the selected zero-based tab index.", RecordTabBarSelected},
    {"variant", S(kTabBarVariantOf), "Sets one of the component's five tab variants.", RecordTabBarVariant},
    {"menu", Bool<"menu">(), "Enables the overflow menu.", RecordTabBarMenu},
    {"size", S(kSizeArguments), "Sets the semantic component size.", RecordTabBarSize},
    {"on_change", S(kIndexChangeArguments), "Reports the newly selected zero-based index.", RecordTabBarChange},
};

}  // namespace

const shell::ComponentDescriptor kTabDescriptor{"Tab", S(kTabConstructorsOf), S(kTabMethodsOf),
                                                "A tab accepted only as a direct TabBar child.", MaterializeTab};
const shell::ComponentDescriptor kTabBarDescriptor{
    "TabBar", S(kTabBarConstructorsOf), S(kTabBarMethodsOf),
    "A typed tab list accepting only Tab children; Tabs is a deprecated alias.", MaterializeTabBar};

}  // namespace vorn::component_shell::typed_compound
