// What a script meets when it builds settings pages, description lists, forms, tables and
// questionnaires with values they refuse: each call of one table runs in an application's render
// through the "vorn-component" module and throws a TypeError with its message, or builds. Calls the
// shell's own schema check refuses never reach the binding; those rows show the shell's message.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "component_shell/app_fixture.h"

namespace vorn::component_shell::test {
namespace {

// Pairs script expressions with the complete error text each must raise, and runs them all in one
// test that compares the results row by row. A row is either a refusal or a chain of calls that
// has to build. Many rows come in pairs around one limit: 65535 builds as a Field's col_span and
// 65536 is refused, a range of 200 to 200 builds and 300 to 200 is refused. ThrownByCalls hands
// back its results in table order, so a result is tied to its row by index alone.
const ThrownCase kCases[] = {
    // Questionnaires.
    {"C.QuestionnaireChoice(' ', 'Yes')", "TypeError: QuestionnaireChoice expects a non-empty value and label"},
    {"C.QuestionnaireChoice(' a ', 'A').description('').disabled(true).default_selected(true)", ""},
    {"C.QuestionnaireItem('q', '')", "TypeError: QuestionnaireItem expects a non-empty name and label"},
    {"C.QuestionnaireItem('q', 'Q').description('').required(true).multiple(false).disabled(false)", ""},
    {"C.QuestionnaireInput(C.InputState(undefined, undefined), ' ')",
     "TypeError: QuestionnaireInput expects an InputState entity and a non-empty label"},
    {"C.QuestionnaireInput(C.InputState(undefined, undefined), 'Other').disabled(true)", ""},
    {"C.Questionnaire(' ')", "TypeError: Questionnaire expects a non-empty id"},
    {"C.Questionnaire('trip').shortcuts('Letters')",
     "TypeError: Questionnaire.shortcuts(mode) expects `letters`, `numbers`"},
    {"C.Questionnaire('trip').shortcuts('numbers').shortcuts('letters')", ""},
    // Settings.
    {"C.SettingItem(' ')", "TypeError: SettingItem expects non-empty title"},
    {"C.SettingItem('Theme').description('').layout('vertical').keywords([]).disabled(true)", ""},
    {"C.SettingItem('Theme').layout('diagonal')",
     "TypeError: SettingItem.layout(axis) expects `horizontal`, `vertical`"},
    {"C.SettingItem('Theme').keywords(['dark', 1])", "TypeError: SettingItem.keywords(keywords) expects a string"},
    {"C.SettingGroup().title('')", "TypeError: title expects non-empty text"},
    {"C.SettingGroup().title('General').description(' ')", "TypeError: description expects non-empty text"},
    {"C.SettingPage('')", "TypeError: SettingPage expects non-empty title"},
    {"C.SettingPage('Look').description('Colours').default_open(true).resettable(false)", ""},
    {"C.Settings('\\t')", "TypeError: Settings expects non-empty id"},
    {"C.Settings('s').sidebar_width(0)", "TypeError: sidebar_width expects a positive finite pixel value"},
    {"C.Settings('s').sidebar_width(-1)", "TypeError: sidebar_width expects a positive finite pixel value"},
    {"C.Settings('s').sidebar_width(1e39)", "TypeError: sidebar_width expects a positive finite pixel value"},
    {"C.Settings('s').sidebar_width(3.4028234663852886e38).size('large')", ""},
    {"C.Settings('s').sidebar_size_range(300, 200)", "TypeError: minimum must not exceed maximum"},
    {"C.Settings('s').sidebar_size_range(200, 200)", ""},
    {"C.Settings('s').sidebar_size_range(16777217, 16777216)", ""},
    {"C.Settings('s').sidebar_size_range(0, 10)", "TypeError: minimum expects a positive finite pixel value"},
    {"C.Settings('s').sidebar_size_range(10, 1e39)", "TypeError: maximum expects a positive finite pixel value"},
    {"C.Settings('s').default_selected_page(0).default_selected_page(-0).default_selected_page(3e9)", ""},
    {"C.Settings('s').default_selected_page(1.5)", "TypeError: default_selected_page expects a nonnegative integer"},
    {"C.Settings('s').default_selected_page(-1)", "TypeError: default_selected_page expects a nonnegative integer"},
    {"C.Settings('s').size('huge')", "TypeError: Settings.size(size) expects `xsmall`, `small`, `medium`, `large`"},
    // Description lists.
    {"C.DescriptionItem('').value('').span(2)", ""},
    {"C.DescriptionItem('%s%n').value('%d')", ""},
    {"C.DescriptionItem('a').span(0)",
     "TypeError: DescriptionItem.span expects an exactly representable positive integer"},
    {"C.DescriptionList().columns(11)", "TypeError: DescriptionList.columns expects an integer from 1 through 10"},
    {"C.DescriptionList().columns(10).vertical().bordered(false).size('small')", ""},
    // Forms.
    {"C.Field().col_span(65535)", ""},
    {"C.Field().col_span(65536)", "TypeError: Field.col_span expects an integer no greater than 65535"},
    {"C.Field().col_span(2.5)", "TypeError: Field.col_span expects an exactly representable positive integer"},
    {"C.Field().label('').description('').required(true).visible(false).label_indent(false).align('end')", ""},
    {"C.Form().label_width(0).label_width(-0).columns(2)", ""},
    {"C.Form().label_width(-1)",
     "TypeError: Form.label_width expects a nonnegative finite number representable as f32"},
    {"C.VForm().label_width(1e39)",
     "TypeError: Form.label_width expects a nonnegative finite number representable as f32"},
    {"C.HForm().size('large').columns(65535)", ""},
    // Tables.
    {"C.Table().size('large').accessibility_label('')", ""},
    {"C.Table().size('huge')", "TypeError: Table.size(size) expects `xsmall`, `small`, `medium`, `large`"},
    {"C.TableCell().col_span(0)", "TypeError: col_span expects an exactly representable positive integer"},
    {"C.TableHead().text_center().text_right().col_span(2 ** 40)", ""},
};

// The numeric limits hold for the value after it is narrowed to f32. The range 16777217 to
// 16777216 builds although its minimum is the larger double: f32 has 24 bits of precision, so
// 16777217 rounds to 16777216 and the two ends become equal. In the same way
// 3.4028234663852886e38, the largest finite f32, builds as a width while 1e39 has no finite f32
// and is refused. Negative zero passes where zero does.
TEST(StructuredMessages, EachCallThrowsItsMessageOrBuilds) {
  // The table and its length are passed together, so a row added to kCases is run without any
  // other change here.
  std::vector<std::string> thrown = ThrownByCalls(kCases, std::size(kCases));
  // This must stop the test rather than just record a failure. The loop below runs to
  // thrown.size() and indexes kCases with the same i, so a longer result would read past the table
  // and a shorter one would leave the last rows unchecked without a word.
  ASSERT_EQ(thrown.size(), std::size(kCases));
  for (size_t i = 0; i < thrown.size(); i++) {
    // The whole text is compared, including the leading error type, so the right words thrown as
    // another kind of error still fail. The expression is printed because the index says little in
    // a long table, and a mismatch does not keep the later rows from being checked.
    EXPECT_EQ(thrown[i], kCases[i].thrown) << kCases[i].call;
  }
}

}  // namespace
}  // namespace vorn::component_shell::test
