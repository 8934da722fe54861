// What a script meets when it builds the separators, spinners, action, display and text controls,
// display components and toolbars with values they refuse: each call of one table runs in an
// application's render through the "vorn-component" module and throws a TypeError with its
// message, or builds. A script's own text
// enters a message as text, never as a format.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "component_shell/app_fixture.h"

namespace vorn::component_shell::test {
namespace {

const ThrownCase kCases[] = {
    {"C.Separator().color('nope')", "TypeError: invalid Separator color: `nope` is not a color"},
    {"C.VerticalDashedSeparator().color('')", "TypeError: invalid Separator color: `` is not a color"},
    {"C.Separator().color('%s%n%d')", "TypeError: invalid Separator color: `%s%n%d` is not a color"},
    {"C.Separator().color('#ff0000').label('').dashed()", ""},
    {"C.Spinner().color('#12')", "TypeError: invalid Spinner color: `#12` is not a color"},
    {"C.Spinner().color('#00ff00').icon('loader_circle').ease('ease_out_quint').size('large')", ""},
    {"C.Spinner().icon('wheel')", "TypeError: Spinner.icon(icon) expects `loader`, `loader_circle`"},
    {"C.Skeleton().secondary()", ""},
    {"C.Button('')", "TypeError: Button id must not be empty"},
    {"C.Button(' ').danger().label('x')", ""},
    {"C.Checkbox('')", "TypeError: Checkbox id must not be empty"},
    {"C.Checkbox(' ').checked(true)", ""},
    {"C.Switch('')", "TypeError: Switch id must not be empty"},
    {"C.Switch(' ')", ""},
    {"C.Toggle('')", "TypeError: Toggle id must not be empty"},
    {"C.Toggle(' ').outline()", ""},
    {"C.Toolbar('')", "TypeError: Toolbar id must not be empty"},
    {"C.Toolbar(' ')", ""},
    {"C.GroupBox().title('').variant('fill')", ""},
    {"C.StatusBar().left_content(C.Skeleton()).right_content(C.Spinner())", ""},
    {"C.TitleBar().on_close_window(() => {})", ""},
    {"C.Badge().count(-1)", "TypeError: Badge.count expects a non-negative integer"},
    {"C.Badge().count(1.5)", "TypeError: Badge.count expects a non-negative integer"},
    // Infinity and NaN meet the shell's own number check before the binding's.
    {"C.Badge().max(Infinity)", "TypeError: Badge.max(max) expects a finite number"},
    {"C.Badge().count(NaN)", "TypeError: Badge.count(count) expects a finite number"},
    {"C.Badge().count(-0).max(0).dot()", ""},
    {"C.Badge().color('%s%n')", "TypeError: invalid Badge color: `%s%n` is not a color"},
    {"C.Tag().variant('info').outline().rounded_full().size('small')", ""},
    {"C.Label('')", "TypeError: Label text must not be empty"},
    {"C.Label(' ').secondary('').masked(true).highlights('x')", ""},
    {"C.Link('')", "TypeError: Link id must not be empty"},
    {"C.Link('l').href('ftp://x')", "TypeError: Link.href(url) expects an absolute HTTP(S) URL with a host"},
    {"C.Link('l').href('https://')", "TypeError: Link.href(url) expects an absolute HTTP(S) URL with a host"},
    {"C.Link('l').href('HTTPS://x')", ""},
    {"C.Kbd('bogus-%s')",
     "TypeError: invalid Kbd keystroke: Invalid keystroke \"bogus-%s\". Expected a sequence of modifiers (`ctrl`, "
     "`alt`, `shift`, `fn`, `cmd`, `super`, or `win`) followed by a key, separated by `-`."},
    {"C.Kbd('ctrl-shift-p').appearance(false).outline()", ""},
    {"C.LiveRegion('', 'Saved')", "TypeError: LiveRegion id must not be empty"},
    {"C.LiveRegion('status', '').assertive()", ""},
    {"C.InfoAlert('', 'm')", "TypeError: Alert id must not be empty"},
    {"C.ErrorAlert(' ', '').title('t').banner().visible(false)", ""},
    {"C.Breadcrumb([])", ""},
    {"C.Clipboard('')", "TypeError: Clipboard id must not be empty"},
    {"C.Rating('')", "TypeError: Rating id must not be empty"},
    {"C.Rating('r').value(2.5)", "TypeError: Rating.value(value) expects a non-negative integer, got 2.5"},
    {"C.Rating('r').max(-1)", "TypeError: Rating.max(max) expects a non-negative integer, got -1"},
    {"C.Rating('r').max(2 ** 40).value(3).color('#ff0000')", ""},
};

TEST(BuildMessages, EachCallThrowsItsMessageOrBuilds) {
  std::vector<std::string> thrown = ThrownByCalls(kCases, std::size(kCases));
  ASSERT_EQ(thrown.size(), std::size(kCases));
  for (size_t i = 0; i < thrown.size(); i++) {
    std::string want = kCases[i].thrown;
    // The icon refusal lists every icon name; its start is what the case is about.
    if (want.rfind("TypeError: Spinner.icon", 0) == 0) {
      EXPECT_EQ(thrown[i].rfind(want, 0), 0u) << kCases[i].call << ": " << thrown[i];
    } else {
      EXPECT_EQ(thrown[i], want) << kCases[i].call;
    }
  }
}

}  // namespace
}  // namespace vorn::component_shell::test
