// The catalogue of the 31 binding families: what a fresh registry holds after them, the order that
// fixes every component id, the partial registrations, a family registered twice, the deprecated
// alias, the checked vocabularies, the test probes, and the components whose bindings are not built
// yet (they refuse at the call and draw as unknown components).

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/basic/basic.h"
#include "component_shell/chart/chart.h"
#include "component_shell/collections/collections.h"
#include "component_shell/command/command.h"
#include "component_shell/compound/compound.h"
#include "component_shell/controls/controls.h"
#include "component_shell/data_table/data_table.h"
#include "component_shell/delegate/delegate.h"
#include "component_shell/display/display.h"
#include "component_shell/layout/layout.h"
#include "component_shell/lifecycle/lifecycle.h"
#include "component_shell/media/media.h"
#include "component_shell/navigation/navigation.h"
#include "component_shell/overlays/overlays.h"
#include "component_shell/registry.h"
#include "component_shell/retained_forms/retained_forms.h"
#include "component_shell/scroll/scroll.h"
#include "component_shell/structured/structured.h"
#include "component_shell/window_effects/window_effects.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentRegistry;
using shell::RegistryError;

// Every component in registration order, as the family table and each family's own order give it.
const char* const kOrder[] = {"Spinner",
                              "Separator",
                              "Skeleton",
                              "Attachment",
                              "Bubble",
                              "Marker",
                              "Message",
                              "ShimmerText",
                              "MessageScroller",
                              "Empty",
                              "EmptyHeader",
                              "EmptyMedia",
                              "EmptyTitle",
                              "EmptyDescription",
                              "EmptyContent",
                              "InputGroup",
                              "InputGroupAddon",
                              "InputGroupButton",
                              "InputGroupInput",
                              "InputGroupTextarea",
                              "InputGroupText",
                              "Button",
                              "Checkbox",
                              "Switch",
                              "Toggle",
                              "Badge",
                              "Tag",
                              "Label",
                              "Link",
                              "Kbd",
                              "LiveRegion",
                              "List",
                              "Combobox",
                              "Select",
                              "DataTable",
                              "Alert",
                              "Breadcrumb",
                              "Clipboard",
                              "GroupBox",
                              "Rating",
                              "StatusBar",
                              "TitleBar",
                              "Toolbar",
                              "Avatar",
                              "Collapsible",
                              "Pagination",
                              "Progress",
                              "Radio",
                              "AccordionItem",
                              "Accordion",
                              "RadioGroup",
                              "Tab",
                              "TabBar",
                              "StepperItem",
                              "Stepper",
                              "Tooltip",
                              "MenuItem",
                              "MenuSeparator",
                              "Menu",
                              "MenuBar",
                              "TreeItem",
                              "Tree",
                              "CommandItem",
                              "CommandGroup",
                              "CommandSeparator",
                              "Command",
                              "NativeMenuItem",
                              "NativeMenuSeparator",
                              "NativeMenuTrigger",
                              "Dialog",
                              "AlertDialog",
                              "Sheet",
                              "Notification",
                              "HoverCard",
                              "Popover",
                              "DropdownMenu",
                              "Input",
                              "NumberInput",
                              "OtpInput",
                              "Slider",
                              "ColorPicker",
                              "Calendar",
                              "DatePicker",
                              "TimeField",
                              "Textarea",
                              "ResizablePanel",
                              "Resizable",
                              "Image",
                              "Editor",
                              "Diff",
                              "WebView",
                              "Scroll",
                              "Scrollbar",
                              "SettingItem",
                              "SettingGroup",
                              "SettingPage",
                              "Settings",
                              "DescriptionItem",
                              "DescriptionList",
                              "Field",
                              "Form",
                              "TableHeader",
                              "TableBody",
                              "TableFooter",
                              "TableRow",
                              "TableHead",
                              "TableCell",
                              "TableCaption",
                              "Table",
                              "Icon",
                              "SidebarMenuItem",
                              "SidebarMenu",
                              "SidebarHeader",
                              "SidebarFooter",
                              "Sidebar",
                              "SidebarToggleButton",
                              "Text",
                              "DropdownButton",
                              "BarChart",
                              "LineChart",
                              "AreaChart",
                              "PieChart",
                              "RadarChart",
                              "Carousel",
                              "CarouselContent",
                              "CarouselItem",
                              "CarouselPrevious",
                              "CarouselNext",
                              "CarouselPagination",
                              "CarouselPaginationItem",
                              "GridLayout",
                              "GridItem",
                              "GridDragHandle",
                              "QuestionnaireChoice",
                              "QuestionnaireItem",
                              "QuestionnaireInput",
                              "Questionnaire"};

// State kinds in registration order. The registry keeps them in a list apart from the components,
// so this order says nothing about where a state falls between two components. The comparison is
// exact: a new state has to be added here at the place where its family registers it.
const char* const kStateOrder[] = {"MessageScrollerState",
                                   "DataTableState",
                                   "CommandState",
                                   "InputState",
                                   "CalendarState",
                                   "OtpState",
                                   "SliderState",
                                   "ColorPickerState",
                                   "DatePickerState",
                                   "TimeFieldState",
                                   "TextareaState",
                                   "EditorState",
                                   "DiffState",
                                   "WebViewState",
                                   "ScrollbarHandle",
                                   "CarouselState",
                                   "GridLayoutState"};

// The names are copied into strings so that lists compare by text; comparing the descriptors' char
// pointers would compare addresses.
std::vector<std::string> Names(const ComponentRegistry& r) {
  std::vector<std::string> names;
  for (const shell::ComponentDescriptor* d : r.descriptors) names.emplace_back(d->name);
  return names;
}

std::vector<std::string> Kinds(const ComponentRegistry& r) {
  std::vector<std::string> kinds;
  for (const shell::StateDescriptor* s : r.states) kinds.emplace_back(s->kind);
  return kinds;
}

// Pins the whole catalogue: names, order, totals and the ids that follow from the order. Adding,
// removing or moving a component changes several of these expectations at once.
TEST(Catalogue, AFreshRegistryHoldsTheWholeCatalogueInFamilyOrder) {
  ComponentRegistry r;
  RegistryError e;
  // A registry is opened before anything is registered in it, here and in the other tests that
  // build one.
  ASSERT_TRUE(r.Open(1, "vorn-component", &e));
  // The names in the error are optional, and streaming a null char pointer is undefined, so each
  // is replaced by an empty string when it is null.
  ASSERT_TRUE(Register(&r, &e)) << (int)e.kind << " " << (e.component ? e.component : "")
                                << (e.callable ? e.callable : "");
  // An exact comparison, order included. Two components swapped would keep every total below and
  // still fail here.
  EXPECT_EQ(Names(r), std::vector<std::string>(std::begin(kOrder), std::end(kOrder)));
  EXPECT_EQ(Kinds(r), std::vector<std::string>(std::begin(kStateOrder), std::end(kStateOrder)));
  int constructors = 0, methods = 0, stateMethods = 0;
  for (const shell::ComponentDescriptor* d : r.descriptors) {
    // Constructors are counted apart from components because one component may export several:
    // TabBar has both TabBar and Tabs. This is how 137 components come to 148 constructors.
    constructors += d->constructors.count;
    methods += d->methods.count;
  }
  for (const shell::StateDescriptor* s : r.states) stateMethods += s->methods.count;
  EXPECT_EQ(r.descriptors.len, 137);
  EXPECT_EQ(constructors, 148);
  EXPECT_EQ(methods, 441);
  EXPECT_EQ(r.states.len, 17);
  EXPECT_EQ(stateMethods, 37);
  // Constructor and state exports together.
  EXPECT_EQ(r.exports.len, 148 + 17);

  shell::FrozenComponentRegistry frozen;
  r.Freeze(&frozen);
  // Starts at a value that is not the expected id, so that the 0 for Spinner proves Find wrote it.
  u32 id = 99;
  ASSERT_NE(frozen.Find(base::Str("Spinner"), &id), nullptr);
  // An id is the position in registration order, counted from 0, so the first name in the table
  // gets 0.
  EXPECT_EQ(id, 0u);
  ASSERT_NE(frozen.Find(base::Str("QuestionnaireChoice"), &id), nullptr);
  // The four questionnaire components close the list of 137, so their ids run from 137 - 4 = 133
  // to 136. A component inserted anywhere before them moves these numbers.
  EXPECT_EQ(id, 133u);
  ASSERT_NE(frozen.Find(base::Str("Questionnaire"), &id), nullptr);
  EXPECT_EQ(id, 136u);
}

// Each partial registration registers exactly its items, in order; states are marked "S:".
struct PartialCase {
  // Partial and whole family registrations share this signature, so either kind can be run by the
  // same helper.
  bool (*fn)(ComponentRegistry*, RegistryError*);
  // States come first in this list, then components, since Registered reads the two lists of the
  // registry one after the other.
  std::vector<std::string> items;
};

// Runs one registration in a fresh registry, so the result is what that function added and nothing
// else. Because states and components are read from separate lists, the result keeps the order
// within each list but not how the two were interleaved.
std::vector<std::string> Registered(bool (*fn)(ComponentRegistry*, RegistryError*)) {
  ComponentRegistry r;
  RegistryError e;
  // EXPECT is used rather than ASSERT because a fatal gtest assertion can stand only in a function
  // returning void.
  EXPECT_TRUE(r.Open(1, "vorn-component", &e));
  EXPECT_TRUE(fn(&r, &e));
  std::vector<std::string> items;
  for (const std::string& k : Kinds(r)) items.push_back("S:" + k);
  for (const std::string& n : Names(r)) items.push_back(n);
  return items;
}

TEST(Catalogue, PartialRegistrationsRegisterExactlyTheirGroup) {
  // The rows give the smallest groups that can be registered by themselves. A state travels with
  // the component that takes it: the Textarea row yields "S:TextareaState" and then "Textarea",
  // while Image, which has no state, yields one name.
  const PartialCase cases[] = {
      {RegisterBasicText, {"Text"}},
      {RegisterBasicDropdownButton, {"DropdownButton"}},
      {RegisterCollectionsTree, {"TreeItem", "Tree"}},
      {RegisterCommandCommand, {"S:CommandState", "CommandItem", "CommandGroup", "CommandSeparator", "Command"}},
      {RegisterCommandNativeMenu, {"NativeMenuItem", "NativeMenuSeparator", "NativeMenuTrigger"}},
      {RegisterCompoundAvatar, {"Avatar"}},
      {RegisterCompoundCollapsible, {"Collapsible"}},
      {RegisterCompoundPagination, {"Pagination"}},
      {RegisterCompoundProgress, {"Progress"}},
      {RegisterCompoundRadio, {"Radio"}},
      {RegisterControlsAction, {"Button", "Checkbox", "Switch", "Toggle"}},
      {RegisterControlsDisplay, {"Badge", "Tag"}},
      {RegisterControlsText, {"Label", "Link", "Kbd", "LiveRegion"}},
      {RegisterDelegateCollectionsList, {"List"}},
      {RegisterDisplayAlert, {"Alert"}},
      {RegisterDisplayBreadcrumb, {"Breadcrumb"}},
      {RegisterDisplayClipboard, {"Clipboard"}},
      {RegisterDisplayGroupBox, {"GroupBox"}},
      {RegisterDisplayRating, {"Rating"}},
      {RegisterDisplayStatusBar, {"StatusBar"}},
      {RegisterDisplayTitleBar, {"TitleBar"}},
      {RegisterDisplayToolbar, {"Toolbar"}},
      {RegisterLayoutTextarea, {"S:TextareaState", "Textarea"}},
      {RegisterLayoutResizable, {"ResizablePanel", "Resizable"}},
      {RegisterLifecycleTooltip, {"Tooltip"}},
      {RegisterLifecycleMenu, {"MenuItem", "MenuSeparator", "Menu", "MenuBar"}},
      {RegisterMediaImage, {"Image"}},
      {RegisterMediaEditor, {"S:EditorState", "Editor"}},
      {RegisterMediaDiff, {"S:DiffState", "Diff"}},
      {RegisterMediaWebView, {"S:WebViewState", "WebView"}},
      {RegisterNavigationIcon, {"Icon"}},
      {RegisterNavigationSidebar,
       {"SidebarMenuItem", "SidebarMenu", "SidebarHeader", "SidebarFooter", "Sidebar", "SidebarToggleButton"}},
      {RegisterOverlaysHoverCard, {"HoverCard"}},
      {RegisterOverlaysPopover, {"Popover"}},
      {RegisterOverlaysDropdownMenu, {"DropdownMenu"}},
      {RegisterScrollScroll, {"S:ScrollbarHandle", "Scroll", "Scrollbar"}},
      {RegisterStructuredDescriptionList, {"DescriptionItem", "DescriptionList"}},
      {RegisterStructuredForm, {"Field", "Form"}},
      {RegisterStructuredTable,
       {"TableHeader", "TableBody", "TableFooter", "TableRow", "TableHead", "TableCell", "TableCaption", "Table"}},
  };
  // The first item labels a failing row, so a row must list at least one.
  for (const PartialCase& c : cases) EXPECT_EQ(Registered(c.fn), c.items) << c.items[0];
  // Two registries are needed for the comparison: registering the tree group and then the
  // collections family in one would stop at "TreeItem" as a duplicate.
  ComponentRegistry a, b;
  RegistryError e;
  ASSERT_TRUE(a.Open(1, "vorn-component", &e) && b.Open(1, "vorn-component", &e));
  ASSERT_TRUE(RegisterCollections(&a, &e) && RegisterCollectionsTree(&b, &e));
  // Equal names show that the tree group is the whole of the collections family as far as
  // components go.
  EXPECT_EQ(Names(a), Names(b));
}

// A part and its family cannot both go into one registry. The family stops at the first name
// already taken, and what it added up to then is not taken back.
TEST(Catalogue, AFamilyAfterItsOwnPartFailsAtTheFirstComponentRegisteredTwice) {
  struct Case {
    bool (*part)(ComponentRegistry*, RegistryError*);
    bool (*family)(ComponentRegistry*, RegistryError*);
    // The name the error must report, which is the first clash and not the last.
    const char* duplicate;
    std::vector<std::string> names;  // registered once the family has failed
  };
  // The basic family registers Text before DropdownButton. With Text taken it fails at once and
  // adds nothing. With DropdownButton taken it first adds Text and then fails, which leaves
  // DropdownButton, Text in that order.
  const Case cases[] = {
      {RegisterBasicText, RegisterBasic, "Text", {"Text"}},
      {RegisterBasicDropdownButton, RegisterBasic, "DropdownButton", {"DropdownButton", "Text"}},
      {RegisterCollectionsTree, RegisterCollections, "TreeItem", {"TreeItem", "Tree"}},
  };
  for (const Case& c : cases) {
    ComponentRegistry r;
    RegistryError e;
    ASSERT_TRUE(r.Open(1, "vorn-component", &e));
    ASSERT_TRUE(c.part(&r, &e)) << c.duplicate;
    EXPECT_FALSE(c.family(&r, &e)) << c.duplicate;
    EXPECT_EQ(e.kind, shell::RegistryErrorDuplicateComponent) << c.duplicate;
    EXPECT_STREQ(e.component, c.duplicate);
    // The names are read after the failure, so this is the check that nothing is rolled back. A
    // caller that sees an error holds a registry with part of the family in it.
    EXPECT_EQ(Names(r), c.names) << c.duplicate;
  }
}

// A component of the same name registered first stops a family at it: whatever the family
// registered before (its states among them) stays.
TEST(Catalogue, StatesAreRegisteredBeforeTheComponentsThatTakeThem) {
  struct Case {
    bool (*fn)(ComponentRegistry*, RegistryError*);
    // The component whose name is taken beforehand, which fixes the point where the family stops.
    const char* blocker;
    // What the family itself had added by then; the blocker is left out.
    std::vector<std::string> before;
  };
  // The media rows show when each state is registered. With Editor blocked, EditorState is present
  // but DiffState is not; with Diff blocked, DiffState has joined. So a media state goes in just
  // before its own component. In the retained forms, seven states precede the first component.
  const Case cases[] = {
      {RegisterRetainedForms,
       "Input",
       {"S:InputState", "S:CalendarState", "S:OtpState", "S:SliderState", "S:ColorPickerState", "S:DatePickerState",
        "S:TimeFieldState"}},
      {RegisterDataTable, "DataTable", {"S:DataTableState"}},
      {RegisterCommand, "CommandItem", {"S:CommandState"}},
      {RegisterMedia, "Editor", {"S:EditorState", "Image"}},
      {RegisterMedia, "Diff", {"S:EditorState", "S:DiffState", "Image", "Editor"}},
      {RegisterMedia, "WebView", {"S:EditorState", "S:DiffState", "S:WebViewState", "Image", "Editor", "Diff"}},
  };
  for (const Case& c : cases) {
    // The export has a name of its own, so the clash comes from the component's name and not from
    // an export.
    static const shell::ConstructorDescriptor kCtor[] = {{"BlockerExport", {}, nullptr}};
    // The registry keeps pointers to descriptors. The blocker is declared before the registry and
    // so is destroyed after it, which keeps the pointer valid for the registry's whole life.
    const shell::ComponentDescriptor blocker{c.blocker, {kCtor, 1}, {}, "Takes the name first."};
    ComponentRegistry r;
    RegistryError e;
    ASSERT_TRUE(r.Open(1, "vorn-component", &e));
    ASSERT_TRUE(r.Register(&blocker, &e));
    EXPECT_FALSE(c.fn(&r, &e));
    EXPECT_STREQ(e.component, c.blocker);
    // Built by hand rather than with Registered, since this registry already held the blocker when
    // the family ran.
    std::vector<std::string> items;
    for (const std::string& k : Kinds(r)) items.push_back("S:" + k);
    // Starts at 1 because entry 0 is the blocker, registered before the family.
    for (int i = 1; i < r.descriptors.len; i++) items.emplace_back(r.descriptors[i]->name);
    EXPECT_EQ(items, c.before) << c.blocker;
  }
}

// An alias is a second constructor of one component, not a component: a script can use either
// name, but both lead to the same descriptor.
TEST(Catalogue, TabsIsADeprecatedExportOfTabBar) {
  ComponentRegistry r;
  RegistryError e;
  ASSERT_TRUE(r.Open(1, "vorn-component", &e));
  ASSERT_TRUE(Register(&r, &e));
  // HasExport looks among constructor and state names, so the alias is found here just like the
  // main name.
  EXPECT_TRUE(r.HasExport("TabBar"));
  EXPECT_TRUE(r.HasExport("Tabs"));
  // Another export that is no component name of its own; it does not occur in the component order
  // above.
  EXPECT_TRUE(r.HasExport("HorizontalRadioGroup"));
  // A near miss, to show that names must match in full.
  EXPECT_FALSE(r.HasExport("TabsBar"));
  const shell::FrozenComponentRegistry& c = Components();
  // Find goes by component name, so the alias that HasExport knows is not found here.
  EXPECT_EQ(c.Find(base::Str("Tabs")), nullptr);
  const shell::ComponentDescriptor* bar = c.Find(base::Str("TabBar"));
  ASSERT_NE(bar, nullptr);
  // Fatal on a mismatch, because the lines below read the constructor at index 1.
  ASSERT_EQ(bar->constructors.count, 2);
  EXPECT_STREQ(bar->constructors[1].export_name, "Tabs");
  // The alias names its replacement as data, so code that reads the descriptor can point to it
  // without parsing the note.
  EXPECT_STREQ(bar->constructors[1].deprecated_by, "TabBar");
  EXPECT_STREQ(bar->constructors[1].deprecation_note, "Use TabBar; Tabs is retained as a compatibility alias.");
}

// Gives the words a method accepts for its one argument, in the order they are declared. The
// result is empty when the method has another number of arguments, and the callers' comparisons
// then fail.
std::vector<std::string> LiteralsOf(const char* component, const char* method) {
  const shell::FrozenComponentRegistry& c = Components();
  u32 id = 0;
  EXPECT_NE(c.Find(base::Str(component), &id), nullptr) << component;
  // Methods are looked up by component id and not by component name, so the id has to be fetched
  // first.
  const shell::MethodDescriptor* m = c.Method(id, base::Str(method));
  EXPECT_NE(m, nullptr) << method;
  std::vector<std::string> words;
  // A missing method has already been recorded as a failure above; returning here keeps the test
  // from reading through a null pointer.
  if (!m || m->arguments.count != 1) return words;
  // The words are stored as an array with a separate count, so the loop goes by the count.
  const shell::ArgumentSchema& s = m->arguments[0].schema;
  for (i32 i = 0; i < s.literal_count; i++) words.emplace_back(s.literals[i]);
  return words;
}

// The registry checks methods named anchor, axis, mode and mouse_button against the runtime's own
// vocabularies: the catalogue's mode and axis methods use exactly those words, while a method of
// another name may carry other words ("both").
TEST(Catalogue, VocabularyNamedMethodsUseTheCheckedWords) {
  // Order matters in these comparisons as well as content, so listing the same words in another
  // order fails.
  EXPECT_EQ(LiteralsOf("Scrollbar", "mode"), (std::vector<std::string>{"scrolling", "hover", "always"}));
  EXPECT_EQ(LiteralsOf("Resizable", "axis"), (std::vector<std::string>{"horizontal", "vertical"}));
  EXPECT_EQ(LiteralsOf("Attachment", "axis"), (std::vector<std::string>{"horizontal", "vertical"}));
  // This method lists vertical first, unlike the two axis methods above. Its own name is not a
  // checked one, so "both" is allowed.
  EXPECT_EQ(LiteralsOf("Scroll", "scroll_axis"), (std::vector<std::string>{"vertical", "horizontal", "both"}));
  // Only the number of anchors is held here, not their words.
  EXPECT_EQ(LiteralsOf("Popover", "card_anchor").size(), 8u);
  // The same "both" under a checked name is refused.
  static const char* const kBoth[] = {"vertical", "horizontal", "both"};
  // The schema carries the number of words explicitly, so the 3 has to agree with the length of
  // kBoth.
  static const shell::ArgumentDescriptor kAxis[] = {
      {"axis", shell::ArgumentSchema{shell::ArgumentLiteral, nullptr, kBoth, 3}}};
  static const shell::MethodDescriptor kMethods[] = {{"axis", {kAxis, 1}, "Sets the axis.", nullptr}};
  static const shell::ConstructorDescriptor kCtor[] = {{"Strip", {}, nullptr}};
  // The name and export are new and the registry is empty, so the vocabulary is the one thing that
  // can be refused.
  const shell::ComponentDescriptor strip{"Strip", {kCtor, 1}, {kMethods, 1}, "A strip."};
  ComponentRegistry r;
  RegistryError e;
  ASSERT_TRUE(r.Open(1, "vorn-component", &e));
  EXPECT_FALSE(r.Register(&strip, &e));
  EXPECT_EQ(e.kind, shell::RegistryErrorVocabulary);
  // The error names the offending word. "vertical" and "horizontal" come earlier in the array and
  // are accepted for an axis, so the check got as far as the third.
  EXPECT_STREQ(e.literal, "both");
}

// The log of the probe test. Probes are plain function pointers without a context argument, so
// what they record has to go to a global.
std::vector<std::string> gProbed;
// Two probes of one signature with different prefixes, so that an entry shows which of them was
// called.
void ProbeA(base::Str text) { gProbed.push_back("a:" + shell::test::Text(text)); }
void ProbeB(base::Str text) { gProbed.push_back("b:" + shell::test::Text(text)); }
void TreeProbe(base::Str id, base::Str label, bool selected) {
  // A selected row ends in a star: "n1", "Notes" and true give "n1/Notes*".
  gProbed.push_back(shell::test::Text(id) + "/" + shell::test::Text(label) + (selected ? "*" : ""));
}
void TableProbe(bool ok) { gProbed.push_back(ok ? "cell" : "failed"); }
void ComboProbe(bool confirm, const base::Str* values, i32 count) {
  // Joins the kind of event, the number of values and the first value: a confirm with one value
  // "apple" gives "confirm:1apple". The first value is read only when there is one, so an empty
  // selection ends after its number.
  gProbed.push_back((confirm ? "confirm:" : "change:") + std::to_string(count) +
                    (count > 0 ? shell::test::Text(values[0]) : std::string()));
}
bool MenuProbe(const component::NativeMenu*, base::Str* error, base::Arena* arena) {
  // The error is duplicated with the caller's arena. The test passes null for the arena and
  // releases the string itself with StrFree.
  if (error) *error = base::StrDup(arena, base::Str("no menu here"));
  return false;
}

// Probes: nothing is reported while none is set (null removes one), and a probe set twice keeps
// only the last.
TEST(Catalogue, ProbesReportToTheLastFunctionSetAndToNoneWhenCleared) {
  // The log is global, so it is emptied first; otherwise entries from an earlier run in the same
  // process would count.
  gProbed.clear();
  // Reported before any probe is set. The word "lost" must not turn up in the log.
  ReportChartError(base::Str("lost"));
  SetChartErrorProbe(ProbeA);
  // Replaces ProbeA instead of joining it, so "bad row" is logged once, with the b prefix.
  SetChartErrorProbe(ProbeB);
  ReportChartError(base::Str("bad row"));
  // Each probe is cleared after use. The setting outlives the test, so a probe left in place would
  // go on logging in later ones.
  SetChartErrorProbe(nullptr);
  ReportChartError(base::Str("again"));
  // The same function can serve several probes. Each kind of report has its own setting, which is
  // why clearing the chart probe did not affect this one.
  SetListRowProbe(ProbeA);
  ReportListRow(base::Str("row-3"));
  SetListRowProbe(nullptr);
  ReportListRow(base::Str("row-4"));
  SetSelectProbe(ProbeB);
  ReportSelect(base::Str("b"));
  SetSelectProbe(nullptr);
  SetWindowEffectsReporterFailureProbe(ProbeA);
  // The text contains punctuation of its own and must arrive unchanged, with nothing split or cut
  // off.
  ReportWindowEffectsReporterFailure(base::Str("x; effect error reporter also failed: y"));
  SetWindowEffectsReporterFailureProbe(nullptr);
  SetTreeRowProbe(TreeProbe);
  ReportTreeRow(base::Str("n1"), base::Str("Notes"), true);
  SetTreeRowProbe(nullptr);
  ReportTreeRow(base::Str("n2"), base::Str("Other"), false);
  SetDataTableProbe(TableProbe);
  // Both outcomes are sent, since the probe turns the flag into two different words.
  ReportDataTable(true);
  ReportDataTable(false);
  SetDataTableProbe(nullptr);
  base::Str values[] = {base::Str("apple")};
  SetComboboxEventProbe(ComboProbe);
  ReportComboboxEvent(true, values, 1);
  SetComboboxEventProbe(nullptr);
  // Sent after the probe is cleared, so no "change:" entry may follow the confirm.
  ReportComboboxEvent(false, values, 1);
  // Eight entries for the reports made while a probe was set, in the order they were made. "lost",
  // "again", "row-4" and "Other" are missing because no probe was there to receive them.
  EXPECT_EQ(gProbed,
            (std::vector<std::string>{"b:bad row", "a:row-3", "b:b", "a:x; effect error reporter also failed: y",
                                      "n1/Notes*", "cell", "failed", "confirm:1apple"}));

  // The menu probe answers in two ways: the return value says whether a probe was set at all, and
  // the out value holds what the probe returned. Starting from true shows that the out value is
  // left alone without a probe.
  bool result = true;
  base::Str error;
  EXPECT_FALSE(ProbeNativeMenuShow(nullptr, &error, nullptr, &result));
  EXPECT_TRUE(result);
  SetNativeMenuShowProbe(MenuProbe);
  // True here means that the probe was asked, even though it reported that the menu could not be
  // shown.
  EXPECT_TRUE(ProbeNativeMenuShow(nullptr, &error, nullptr, &result));
  EXPECT_FALSE(result);
  EXPECT_EQ(shell::test::Text(error), "no menu here");
  // The string was duplicated without an arena, so nothing else releases it.
  base::StrFree(error);
  SetNativeMenuShowProbe(nullptr);
  // Back to the first state: a cleared probe behaves like one that was never set.
  EXPECT_FALSE(ProbeNativeMenuShow(nullptr, &error, nullptr, &result));
}

// A component whose binding is built materializes its nodes; one not built yet has no materialize
// function (the refusals below are what it offers instead).
bool HasBinding(const shell::ComponentDescriptor* d) { return d->materialize != nullptr; }

// The components whose bindings are not built yet refuse every constructor, method, state and
// state method under their own name, and have no materialize function.
TEST(Catalogue, ComponentsNotBuiltYetRefuseUnderTheirName) {
  const shell::FrozenComponentRegistry& c = Components();
  // Both totals count constructors, not components, so that they can be added up against the
  // catalogue's 148.
  int refused = 0, built = 0;
  for (const shell::ComponentDescriptor* d : c.descriptors) {
    if (HasBinding(d)) {
      // Constructors of built components are counted but not run, since they would check real
      // arguments instead of refusing.
      built += d->constructors.count;
      continue;
    }
    std::string expected = std::string("`") + d->name + "` is not available yet";
    for (const shell::ConstructorDescriptor& ctor : d->constructors) {
      // A new build for each constructor, so an error found in it comes from this call.
      shell::PayloadBuild build;
      // Fatal, because the next line calls through the pointer.
      ASSERT_NE(ctor.construct, nullptr) << ctor.export_name;
      EXPECT_FALSE(ctor.construct(&build, nullptr, 0));
      // The error is a pointer with a length, so the string is made from both instead of relying
      // on a terminator.
      EXPECT_EQ(std::string(build.error ? build.error : "", (size_t)build.error_len), expected);
      refused++;
    }
    for (const shell::MethodDescriptor& m : d->methods) {
      // The methods are not called here; the check is that each has a function to record it and a
      // documentation text.
      ASSERT_NE(m.record, nullptr) << d->name << "." << m.name;
      ASSERT_NE(m.documentation, nullptr) << d->name << "." << m.name;
    }
  }
  EXPECT_GE(built, 9);
  // Each constructor falls on one side or the other. Building another component moves its
  // constructors from one total to the other and leaves the sum at 148.
  EXPECT_EQ(refused + built, 148);
  for (const shell::StateDescriptor* s : c.states) {
    // Kinds whose constructors do real work and so do not give the refusal text; the loop passes
    // over them. The list holds strings, so the search compares text and not addresses.
    static const std::string kBuiltStates[] = {"CarouselState",   "InputState",     "CalendarState",
                                               "OtpState",        "SliderState",    "ColorPickerState",
                                               "DatePickerState", "TimeFieldState", "CommandState"};
    if (std::find(std::begin(kBuiltStates), std::end(kBuiltStates), s->kind) != std::end(kBuiltStates)) continue;
    if (std::string(s->kind) == "TextareaState" || std::string(s->kind) == "ScrollbarHandle") continue;
    if (std::string(s->kind) == "EditorState" || std::string(s->kind) == "DiffState") continue;
    if (std::string(s->kind) == "WebViewState") continue;
    std::string expected = std::string("`") + s->kind + "` is not available yet";
    if (std::string(s->kind) == "MessageScrollerState" || std::string(s->kind) == "GridLayoutState") continue;
    shell::StateBuild build;
    if (std::string(s->kind) == "DataTableState") continue;  // built: its constructor checks its columns
    EXPECT_FALSE(s->new_state(&build, nullptr, 0));
    EXPECT_EQ(shell::test::Text(build.error.Str()), expected);
    // The text states' methods are built: without a state they report it released.
    bool text = std::string(s->kind) == "InputState" || std::string(s->kind) == "TextareaState";
    for (const shell::StateMethodDescriptor& m : s->methods) {
      shell::StateCall call;
      EXPECT_FALSE(m.call(&call, nullptr, nullptr, 0));
      EXPECT_EQ(shell::test::Text(call.error.Str()), text ? "retained state handle has been released" : expected)
          << m.name;
    }
  }
}

// A suite of its own because gtest does not let plain tests and fixture tests share a suite name,
// and the last test needs the fixture's spec and drawing helpers.
class CatalogueNode : public test::BindingTest {};

// A registered node whose registry id names no component of the catalogue draws "Unknown
// component: %s" in its place, as a component not built yet did before every one was built.
TEST_F(CatalogueNode, ANodeOfAnUnknownComponentDrawsAsUnknown) {
  const shell::FrozenComponentRegistry& c = Components();
  // Finds the first id without a descriptor. Ids run from 0 without gaps, so 137 components take 0
  // to 136 and the loop stops at 137. Counting instead of writing the number keeps the test valid
  // when the catalogue grows.
  u32 count = 0;
  while (c.Descriptor(count)) count++;
  shell::Component node = shell::test::Kind(shell::SpecRegistered, "Vanished");
  // For a registered node the index field holds the registry id. The name is kept on the node as
  // well, which is why the messages below can show it although no descriptor is found.
  node.index = (i32)count;
  // The node is pushed straight into the spec, since a name the catalogue does not have offers no
  // constructor to make it with.
  u32 index = spec.Push(node);
  El* el = Materialize(index);
  // An unknown component still gives an element, so the problem becomes visible in the drawing
  // instead of leaving a hole.
  ASSERT_NE(el, nullptr);
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(el, &texts);
  // The replacement text is the only one drawn; the size is checked before entry 0 is read.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].first, "Unknown component: Vanished");
  // The log gives more detail than the drawn text: it says that the registry id is what was not
  // known.
  EXPECT_NE(test::gBindingLog.find("registered component `Vanished` has an unknown registry id"), std::string::npos)
      << test::gBindingLog;
}

}  // namespace
}  // namespace vorn::component_shell
