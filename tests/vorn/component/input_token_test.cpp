// Token chips in the library's look: the chip's colours for selected, plain and disabled tokens
// against the default light theme, its height from the line height (1.25 rem without one) and
// its width limit, laid out in a headless window.

#include "vorn/component/input_token.h"

#include <gtest/gtest.h>

#include "build_view.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

InlineTokenContext ChipTokenCtx(const char* label) {
  InlineTokenContext c;
  c.span.start = 0;
  c.span.end = 1;
  c.span.token.label = base::Str(label);
  return c;
}

using InputTokenTest = ComponentBuildTest;

TEST_F(InputTokenTest, ColoursFollowTheSelectedAndDisabledFlags) {
  struct Case {
    bool selected, disabled;
    Rgba border, fill;
    float opacity;
  } cases[] = {
      {false, false, t->border, Token("muted.background"), 1},
      {true, false, Token("selection.background"), Token("selection.background"), 1},
      {false, true, t->border, Token("muted.background"), 0.5f},
      {true, true, Token("selection.background"), Token("selection.background"), 0.5f},
  };
  for (const Case& c : cases) {
    InlineTokenContext tok = ChipTokenCtx("@ana");
    tok.selected = c.selected;
    tok.disabled = c.disabled;
    El* chip = DefaultInputTokenRender(&ctx, &tok, nullptr);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->style.borderColor, c.border) << c.selected << c.disabled;
    EXPECT_EQ(chip->style.bg.color, c.fill) << c.selected << c.disabled;
    EXPECT_EQ(chip->style.fg, t->foreground);
    EXPECT_FLOAT_EQ(chip->style.opacity, c.opacity);
    EXPECT_FLOAT_EQ(chip->style.radius, t->radius);
  }
}

TEST_F(InputTokenTest, AnIconComesBeforeTheLabel) {
  InlineTokenContext tok = ChipTokenCtx("notes.txt");
  El* plain = InputToken::New(&ctx, &tok)->IntoEl();
  EXPECT_EQ(ComponentChildCount(plain), 1);
  El* withIcon = InputToken::New(&ctx, &tok)->Icon(IconSearch)->IntoEl();
  ASSERT_EQ(ComponentChildCount(withIcon), 2);
  EXPECT_FLOAT_EQ(withIcon->firstChild->style.w, 12);  // 0.75 rem
  EXPECT_FLOAT_EQ(withIcon->firstChild->next->style.minW, 0);
}

// Laid out in a 16-rem window: without a line height the chip is 20 high; a given one wins; an
// available width caps the chip, and without one the chip may take the whole line.
TEST_F(InputTokenTest, HeightAndWidthInAWindow) {
  struct Case {
    float lineHeight, available;
    float height, maxWidth;  // maxWidth 0: wider than 300 allowed
  } cases[] = {
      {0, 0, 20, 0},
      {24, 0, 24, 0},
      {0, 60, 20, 60},
  };
  for (const Case& c : cases) {
    Bounds chip{};
    Entity<BuildView> view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [&](Ctx* x) {
      InlineTokenContext tok = ChipTokenCtx("a very long token label that does not fit in sixty points at all");
      tok.line_height = c.lineHeight;
      tok.available_width = c.available;
      El* el = DefaultInputTokenRender(x, &tok, nullptr);
      return Div(x->arena)->W(600)->H(100)->FlexCol()->ItemsStart()->Child(el->BoundsOut(&chip));
    };
    Window* w = TestWindowOpen(app, view.id, 600, 100, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WindowRemSize(w), 16);
    EXPECT_FLOAT_EQ(chip.h, c.height) << c.lineHeight;
    if (c.maxWidth > 0) {
      EXPECT_LE(chip.w, c.maxWidth);
    } else {
      EXPECT_GT(chip.w, 300);
    }
  }
}

}  // namespace
}  // namespace vorn::component
