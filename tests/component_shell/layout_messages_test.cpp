// What a script meets when it builds input groups, resizable panels, textareas, scroll areas and a
// one-time code's groups with values they refuse: each call of the table runs in an application's
// render through the "vorn-component" module and throws a TypeError with its message, or builds.
// Literals outside a method's set meet the shell's schema check before the binding's own.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "component_shell/app_fixture.h"

namespace vorn::component_shell::test {
namespace {

const ThrownCase kLayoutCases[] = {
    {"C.OtpInput(C.OtpState(6)).groups(0)", "TypeError: OtpInput.groups expects a positive integer"},
    {"C.OtpInput(C.OtpState(6)).groups(3)", ""},
    {"C.ResizablePanel().size_range(300, 200)", "TypeError: size_range minimum must not exceed maximum"},
    {"C.ResizablePanel().size_range(200, 200)", ""},
    {"C.ResizablePanel().size_range(0, 200)", "TypeError: minimum expects a positive finite pixel value"},
    {"C.ResizablePanel().size_range(100, 1e39)", "TypeError: maximum expects a positive finite pixel value"},
    {"C.ResizablePanel().size(0)", "TypeError: ResizablePanel.size expects a positive finite pixel value"},
    {"C.Resizable('  ')", "TypeError: Resizable expects a non-empty id"},
    {"C.Resizable('split').axis('vertical').cross_size(240)", ""},
    {"C.Resizable('split').cross_size(-1)", "TypeError: Resizable.cross_size expects a positive finite pixel value"},
    {"C.Resizable('split').axis('diagonal')", "TypeError: Resizable.axis(axis) expects `horizontal`, `vertical`"},
    {"C.InputGroup('g').size('huge')", "TypeError: InputGroup.size(size) expects `xsmall`, `small`, `medium`, `large`"},
    {"C.InputGroup('')", "TypeError: InputGroup expects one nonempty string id"},
    {"C.InputGroupButton('b').variant('warning').size('xsmall').outline()", ""},
    {"C.InputGroupTextarea(C.TextareaState()).auto_grow(3, 2)", "TypeError: auto_grow requires max_rows >= min_rows"},
    {"C.InputGroupTextarea(C.TextareaState('a')).auto_grow(2, 3).rows(4)", ""},
    {"C.InputGroupTextarea(C.TextareaState()).rows(0)", "TypeError: textarea rows must be a positive integer"},
    {"C.InputGroupTextarea(C.ScrollbarHandle())",
     "TypeError: InputGroupTextarea(state) expects a TextareaState entity"},
    {"C.TextareaState(3)", "TypeError: TextareaState(initial_value) expects a string"},
    {"C.Textarea(C.TextareaState('one\\ntwo')).aria_label('   ')",
     "TypeError: Textarea.aria_label expects non-empty text"},
    {"C.Scrollbar('  ', C.ScrollbarHandle())",
     "TypeError: Scrollbar expects a non-empty window-unique id and ScrollbarHandle"},
    {"C.Scrollbar('bar', C.ScrollbarHandle()).mode('hover').scroll_axis('both').viewport_from_layout(true)", ""},
    {"C.Scroll(C.ScrollbarHandle()).scroll_axis('sideways')",
     "TypeError: Scroll.scroll_axis(axis) expects `vertical`, `horizontal`, `both`"},
};

TEST(LayoutMessages, EachCallThrowsItsMessageOrBuilds) {
  std::vector<std::string> thrown = ThrownByCalls(kLayoutCases, std::size(kLayoutCases));
  ASSERT_EQ(thrown.size(), std::size(kLayoutCases));
  for (size_t i = 0; i < thrown.size(); i++) {
    EXPECT_EQ(thrown[i], kLayoutCases[i].thrown) << kLayoutCases[i].call;
  }
}

}  // namespace
}  // namespace vorn::component_shell::test
