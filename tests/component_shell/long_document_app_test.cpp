// A long markdown document in a script application loaded as the run command loads it, with the
// component library initialised (its text-view defaults make every view inherit its text colour):
// a view that scrolls builds only the blocks its viewport shows, a view in a scrolling page lays out
// only the blocks near the visible part once a frame has measured them all, both in the colour
// the page gives, and a scroll brings the blocks there.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "component_shell/app_fixture.h"
#include "el_tree.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::test {
namespace {

constexpr int kParagraphs = 600;

// The page: a scrolling text view filling it, or (page_scrolls) a page that scrolls a text view
// that does not; the page's text colour is the one the view inherits.
std::string LongDocumentScript(bool pageScrolls) {
  std::string view =
      pageScrolls ? "TextView.markdown('doc', text)" : "TextView.markdown('doc', text).scrollable(true).size_full()";
  std::string page = pageScrolls ? "div().id('page').size_full().overflow_y_scroll()"
                                 : "div().id('page').size_full().flex().flex_col()";
  return "import { View, div } from 'vorn-kit';\n"
         "import { TextView } from 'vorn-base';\n"
         "const text = Array.from({ length: " +
         std::to_string(kParagraphs) +
         " }, (_, i) => `Paragraph ${i} holds a few **marked** words and text enough for a line or two of the view.`)"
         ".join('\\n\\n');\n"
         "export default class LongDocument extends View {\n"
         "  render() {\n"
         "    return " +
         page + ".text_color('#c02020').child(" + view +
         ");\n"
         "  }\n"
         "}\n";
}

// The paragraphs the last frame laid out (their numbers) and the first one's text element.
struct Shown {
  std::vector<int> numbers;
  El* first = nullptr;
};

Shown ShownParagraphs(ShellApp& a) {
  Shown s;
  std::vector<El*> all;
  ElTreeAll(a.Root(), &all);
  for (El* e : all) {
    if (e->kind != ElText || e->text.len == 0) continue;
    // Words are laid out one text element each: the number follows "Paragraph ".
    if (ElTreeText(e) != "Paragraph " || !e->next || e->next->text.len == 0 || !std::isdigit(u8(e->next->text.s[0])))
      continue;
    s.numbers.push_back(std::atoi(ElTreeText(e->next).c_str()));
    if (!s.first) s.first = e;
  }
  return s;
}

class LongDocumentApp : public ::testing::TestWithParam<bool> {
 protected:
  shell_test::TempDir dir;
};

TEST_P(LongDocumentApp, BuildsOnlyTheBlocksInView) {
  shell_test::WriteFile(dir / "main.js", LongDocumentScript(GetParam()));
  ShellApp a(dir.path, 800, 600);
  ASSERT_TRUE(a.loaded()) << a.failure();
  a.Draw();
  a.Draw();
  Shown s = ShownParagraphs(a);
  ASSERT_FALSE(s.numbers.empty()) << a.Dump();
  EXPECT_EQ(s.numbers.front(), 0);
  // 600 points show a dozen or so paragraphs; what is laid out beyond them stays within a few
  // viewports.
  EXPECT_LT(s.numbers.size(), 80u);
  // The text is in the colour the page hands the view.
  ASSERT_NE(s.first, nullptr);
  EXPECT_EQ(s.first->style.fg, (Rgba{0xc0, 0x20, 0x20, 0xff}));
  // Scrolled far down, the paragraphs there are laid out, and still only a few viewports of them.
  for (int i = 0; i < 40; i++) {
    TestSimulateScrollWheel(a.window, base::PointF{400, 300}, base::PointF{0, -400}, Modifiers{});
    a.Draw();
  }
  s = ShownParagraphs(a);
  ASSERT_FALSE(s.numbers.empty()) << a.Dump();
  EXPECT_GT(s.numbers.front(), 100);
  EXPECT_LT(s.numbers.size(), 80u);
}

INSTANTIATE_TEST_SUITE_P(ViewOrPageScrolls, LongDocumentApp, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "PageScrolls" : "ViewScrolls";
                         });

}  // namespace
}  // namespace vorn::component_shell::test
