// The grid layout family's descriptors. The family's state, construct and record functions are
// not built yet: they refuse, and with no materialize function a node draws as an unknown
// component.

#include "component_shell/grid_layout/grid_layout.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::grid_layout {

namespace {

using namespace catalogue;

constexpr const char* kCompactions[] = {"vertical", "horizontal", "none"};
constexpr ArgumentSchema kCompaction = Literal(kCompactions);
constexpr ArgumentSchema kOptionalCompaction = Optional(&kCompaction);
constexpr ArgumentDescriptor kStateArguments[] = {{"cols", kOptionalNumber}, {"compaction", kOptionalCompaction}};
constexpr StateDescriptor kState{
    "GridLayoutState", "GridLayoutState", S(kStateArguments),
    "Retained GridLayout areas, rules, selection, and drag state. Items join it with the placement their GridItem "
    "declares and keep the place the user gives them.",
    UnavailableState<"GridLayoutState">};

constexpr auto kGridRefusal = Unavailable<"GridLayout">;
constexpr ArgumentDescriptor kIdState[] = {{"id", kString}, {"state", State("GridLayoutState")}};
constexpr ArgumentDescriptor kCompactionArgument[] = {{"compaction", kCompaction}};
constexpr ArgumentDescriptor kOnChange[] = {
    {"callback", Callback("(layout: [id: string, col: number, row: number, col_span: number, row_span: number][], "
                          "cx: Context) => void")}};
constexpr ArgumentDescriptor kOnSelect[] = {{"callback", Callback("(id: string, cx: Context) => void")}};
constexpr ConstructorDescriptor kGridConstructors[] = {{"GridLayout", S(kIdState), kGridRefusal}};
constexpr MethodDescriptor kGridMethods[] = {
    {"accessibility_label", Str<"accessibility_label">(), kAccessibilityLabelDoc, kGridRefusal},
    {"cols", Num<"value">(), "Sets the number of columns.", kGridRefusal},
    {"compaction", S(kCompactionArgument), "Sets the direction in which items close up gaps, or none.", kGridRefusal},
    {"row_height", Num<"value">(), "Sets the height of one row in rems, so rows follow the application's zoom.",
     kGridRefusal},
    {"prevent_collision", Bool<"prevent_collision">(),
     "Refuses a move or resize that would overlap another item instead of pushing it.", kGridRefusal},
    {"draggable", Bool<"draggable">(), "Controls whether items can be moved.", kGridRefusal},
    {"resizable", Bool<"resizable">(), "Controls whether items can be resized.", kGridRefusal},
    {"reflow", Num<"value">(),
     "Shows the items over this many columns without changing the stored layout — a one-column stack for a narrow "
     "window. The grid is read-only while reflowed.",
     kGridRefusal},
    {"on_change", S(kOnChange), "Reports every item's place after the user moves or resizes one.", kGridRefusal},
    {"on_select", S(kOnSelect), "Reports the item the user selects, by pressing it or with Tab, once per change.",
     kGridRefusal},
};
constexpr ComponentDescriptor kGrid{
    "GridLayout", S(kGridConstructors), S(kGridMethods),
    "A grid whose items the user drags and resizes; accepts only GridItem children. Style its gaps with gap, gap_x "
    "and gap_y."};

constexpr auto kGridItemRefusal = Unavailable<"GridItem">;
constexpr ArgumentDescriptor kSpan[] = {{"col_span", kNumber}, {"row_span", kNumber}};
constexpr ConstructorDescriptor kItemConstructors[] = {{"GridItem", S(kIdArguments), kGridItemRefusal}};
constexpr MethodDescriptor kItemMethods[] = {
    {"accessibility_label", Str<"accessibility_label">(), kAccessibilityLabelDoc, kGridItemRefusal},
    {"col", Num<"value">(), "Sets the leading column, from zero, the item takes when it first joins the grid.",
     kGridItemRefusal},
    {"row", Num<"value">(), "Sets the top row, from zero, the item takes when it first joins the grid.",
     kGridItemRefusal},
    {"col_span", Num<"value">(), "Sets how many columns the item first spans.", kGridItemRefusal},
    {"row_span", Num<"value">(), "Sets how many rows the item first spans.", kGridItemRefusal},
    {"min_span", S(kSpan), "Sets the smallest size the user may resize the item to.", kGridItemRefusal},
    {"max_span", S(kSpan), "Sets the largest size the user may resize the item to.", kGridItemRefusal},
    {"locked", Bool<"locked">(), "Keeps the item where it is: it cannot be moved, resized or pushed.",
     kGridItemRefusal},
    {"drag_handle_only", Bool<"drag_handle_only">(), "Moves the item only from a GridDragHandle inside it.",
     kGridItemRefusal},
};
constexpr ComponentDescriptor kItem{"GridItem", S(kItemConstructors), S(kItemMethods),
                                    "One GridLayout item that accepts ordinary content children."};

constexpr ArgumentDescriptor kHandleArguments[] = {{"state", State("GridLayoutState")}, {"item", kString}};
constexpr ConstructorDescriptor kHandleConstructors[] = {
    {"GridDragHandle", S(kHandleArguments), Unavailable<"GridDragHandle">}};
constexpr ComponentDescriptor kHandle{"GridDragHandle",
                                      S(kHandleConstructors),
                                      {},
                                      "The part of a GridItem the pointer moves it by, for an item set to "
                                      "drag_handle_only."};

constexpr Item kItems[] = {St(kState), C(kGrid), C(kItem), C(kHandle)};

}  // namespace

}  // namespace vorn::component_shell::grid_layout

namespace vorn::component_shell {

bool RegisterGridLayout(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(grid_layout::kItems));
}

}  // namespace vorn::component_shell
