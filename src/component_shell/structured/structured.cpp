// The structured family's descriptors. Its column and span records are built; the family's
// construct and other record functions are not yet: they refuse, and with no materialize function
// a node draws as an unknown component.

#include "component_shell/structured/structured.h"

#include "component_shell/structured/structured_ops.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::structured {

namespace {

using namespace catalogue;

constexpr auto kDescriptionItemRefusal = Unavailable<"DescriptionItem">;
constexpr ConstructorDescriptor kDescriptionItemConstructors[] = {
    {"DescriptionItem", Str<"label">(), kDescriptionItemRefusal}};
constexpr MethodDescriptor kDescriptionItemMethods[] = {
    {"value", Str<"value">(), "Sets the value shown beside the label.", kDescriptionItemRefusal},
    {"span", Num<"span">(), "Sets how many columns the item spans.", RecordItemSpan},
};
constexpr ComponentDescriptor kDescriptionItem{
    "DescriptionItem", S(kDescriptionItemConstructors), S(kDescriptionItemMethods),
    "A typed label/value child for DescriptionList. It accepts value(string) and span(number), but no children or "
    "common style methods because the native item is not an independently rendered element."};

constexpr auto kDescriptionListRefusal = Unavailable<"DescriptionList">;
constexpr ConstructorDescriptor kDescriptionListConstructors[] = {{"DescriptionList", {}, kDescriptionListRefusal}};
constexpr MethodDescriptor kDescriptionListMethods[] = {
    {"vertical", {}, "Places each value below its label.", kDescriptionListRefusal},
    {"bordered", Bool<"bordered">(), "Controls the horizontal-layout border.", kDescriptionListRefusal},
    {"columns", Num<"columns">(), "Sets the column count from 1 through 10.", RecordListColumns},
    {"size", S(kSizeArguments), kSizeDoc, kDescriptionListRefusal},
};
constexpr ComponentDescriptor kDescriptionList{"DescriptionList", S(kDescriptionListConstructors),
                                               S(kDescriptionListMethods),
                                               "A structured label/value list accepting DescriptionItem children."};

constexpr auto kFieldRefusal = Unavailable<"Field">;
constexpr const char* kAligns[] = {"start", "center", "end"};
constexpr ArgumentDescriptor kAlign[] = {{"align", Literal(kAligns)}};
constexpr ConstructorDescriptor kFieldConstructors[] = {{"Field", {}, kFieldRefusal}};
constexpr MethodDescriptor kFieldMethods[] = {
    {"label", Str<"label">(), kLabelDoc, kFieldRefusal},
    {"description", Str<"description">(), kDescriptionDoc, kFieldRefusal},
    {"required", Bool<"required">(), "Marks the field as required.", kFieldRefusal},
    {"visible", Bool<"visible">(), "Controls whether the field is shown.", kFieldRefusal},
    {"label_indent", Bool<"label_indent">(), "Controls whether the label column indents the field.", kFieldRefusal},
    {"align", S(kAlign), "Aligns the field's controls.", kFieldRefusal},
    {"col_span", Num<"span">(), "Sets how many form columns the field spans.", kFieldRefusal},
};
constexpr ComponentDescriptor kField{"Field", S(kFieldConstructors), S(kFieldMethods),
                                     "A typed form field containing ordinary control children."};

constexpr auto kFormRefusal = Unavailable<"Form">;
constexpr ConstructorDescriptor kFormConstructors[] = {
    {"Form", {}, kFormRefusal}, {"VForm", {}, kFormRefusal}, {"HForm", {}, kFormRefusal}};
constexpr MethodDescriptor kFormMethods[] = {
    {"columns", Num<"columns">(), "Sets the number of field columns.", RecordFormColumns},
    {"label_width", Num<"width">(), "Sets the width of the label column in pixels.", kFormRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kFormRefusal},
};
constexpr ComponentDescriptor kForm{"Form", S(kFormConstructors), S(kFormMethods),
                                    "A vertical or horizontal form accepting Field children."};

constexpr char kTablePart[] = "A typed structural child in a simple Table.";

constexpr ConstructorDescriptor kHeaderConstructors[] = {{"TableHeader", {}, Unavailable<"TableHeader">}};
constexpr ComponentDescriptor kHeader{"TableHeader", S(kHeaderConstructors), {}, kTablePart};
constexpr ConstructorDescriptor kBodyConstructors[] = {{"TableBody", {}, Unavailable<"TableBody">}};
constexpr ComponentDescriptor kBody{"TableBody", S(kBodyConstructors), {}, kTablePart};
constexpr ConstructorDescriptor kFooterConstructors[] = {{"TableFooter", {}, Unavailable<"TableFooter">}};
constexpr ComponentDescriptor kFooter{"TableFooter", S(kFooterConstructors), {}, kTablePart};
constexpr ConstructorDescriptor kRowConstructors[] = {{"TableRow", {}, Unavailable<"TableRow">}};
constexpr ComponentDescriptor kRow{"TableRow", S(kRowConstructors), {}, kTablePart};

constexpr auto kHeadRefusal = Unavailable<"TableHead">;
constexpr ConstructorDescriptor kHeadConstructors[] = {{"TableHead", {}, kHeadRefusal}};
constexpr MethodDescriptor kHeadMethods[] = {
    {"col_span", Num<"span">(), "Sets how many columns the cell spans.", RecordCellSpan},
    {"text_center", {}, "Centers the cell's text.", kHeadRefusal},
    {"text_right", {}, "Aligns the cell's text to the right.", kHeadRefusal},
};
constexpr ComponentDescriptor kHead{"TableHead", S(kHeadConstructors), S(kHeadMethods), kTablePart};

constexpr auto kCellRefusal = Unavailable<"TableCell">;
constexpr ConstructorDescriptor kCellConstructors[] = {{"TableCell", {}, kCellRefusal}};
constexpr MethodDescriptor kCellMethods[] = {
    {"col_span", Num<"span">(), "Sets how many columns the cell spans.", RecordCellSpan},
    {"text_center", {}, "Centers the cell's text.", kCellRefusal},
    {"text_right", {}, "Aligns the cell's text to the right.", kCellRefusal},
};
constexpr ComponentDescriptor kCell{"TableCell", S(kCellConstructors), S(kCellMethods), kTablePart};

constexpr ConstructorDescriptor kCaptionConstructors[] = {{"TableCaption", {}, Unavailable<"TableCaption">}};
constexpr ComponentDescriptor kCaption{"TableCaption", S(kCaptionConstructors), {}, kTablePart};

constexpr auto kTableRefusal = Unavailable<"Table">;
constexpr ConstructorDescriptor kTableConstructors[] = {{"Table", {}, kTableRefusal}};
constexpr MethodDescriptor kTableMethods[] = {
    {"accessibility_label", Str<"label">(), kAccessibilityLabelDoc, kTableRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kTableRefusal},
};
constexpr ComponentDescriptor kTable{"Table", S(kTableConstructors), S(kTableMethods),
                                     "A simple stateless table composed from typed table-part children."};

constexpr Item kItems[] = {C(kDescriptionItem),
                           C(kDescriptionList),
                           C(kField),
                           C(kForm),
                           C(kHeader),
                           C(kBody),
                           C(kFooter),
                           C(kRow),
                           C(kHead),
                           C(kCell),
                           C(kCaption),
                           C(kTable)};

}  // namespace

}  // namespace vorn::component_shell::structured

namespace vorn::component_shell {

bool RegisterStructuredDescriptionList(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(structured::kItems), 0, 2));
}

bool RegisterStructuredForm(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(structured::kItems), 2, 2));
}

bool RegisterStructuredTable(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(structured::kItems), 4, 8));
}

bool RegisterStructured(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterStructuredDescriptionList(registry, error) && RegisterStructuredForm(registry, error) &&
         RegisterStructuredTable(registry, error);
}

}  // namespace vorn::component_shell
