// The separator, skeleton and spinner families through their descriptors: payloads of another
// record refused, a dashed call drawing what a dashed export draws, the last colour winning, the
// secondary skeleton shade, the spinner's icon and easing in call order with its rotation keyed by
// the node's id, the node style on the spinner's wrapper box rather than on its icon, and children
// neither drawn nor thrown at the script.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/separator/separator.h"
#include "component_shell/skeleton/skeleton.h"
#include "component_shell/spinner/spinner.h"
#include "headless_frame.h"
#include "vorn/theme/theme.h"

namespace vorn::component_shell {
namespace {

using test::BindingTest;

// Each test opens the window with kW by kH before it draws, because Frame and PixelAt compute
// their positions from these constants rather than from the window. Frames are plain vectors of
// ints, so a test can compare two whole drawings with == and needs no stored image.
class LeafBindingsTest : public BindingTest {
 protected:
  // The window's pixels (red, green, blue) after drawing node as the view's content.
  std::vector<int> Frame(u32 node) {
    root = node;
    Redraw();
    HeadlessFrame frame(window, kW, kH);
    std::vector<int> px;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        // The frame stores blue first, so the bytes are turned round here. The result holds three
        // ints per pixel, row by row: 200 * 120 * 3 = 72000 values.
        const u8* p = frame.At(x, y);
        px.insert(px.end(), {p[2], p[1], p[0]});
      }
    return px;
  }
  // Coordinates are cut down to whole pixels and not checked against the window: x 10.7, y 2 gives
  // (2 * 200 + 10) * 3 = 1230, the index of that pixel's red. The point must lie inside the frame.
  std::vector<int> PixelAt(const std::vector<int>& frame, f32 x, f32 y) {
    int i = ((int)y * kW + (int)x) * 3;
    return {frame[i], frame[i + 1], frame[i + 2]};
  }
  static constexpr int kW = 200, kH = 120;
};

TEST_F(LeafBindingsTest, APayloadOfAnotherRecordFailsTheNode) {
  // Each forged node: another family's record, no tag at all, or the right tag without the record
  // the family keeps its data in.
  struct Forged {
    const char* component;
    u32 node;
  } cases[] = {
      {"Separator", Forge<separator::SeparatorOp>("Separator")},
      {"Separator", Forge("Separator", &shell::PayloadTagOf<separator::SeparatorPayload>::tag, nullptr)},
      {"Skeleton", Forge<spinner::SpinnerPayload>("Skeleton")},
      {"Skeleton", Forge("Skeleton", nullptr)},
      {"Spinner", Forge<skeleton::SkeletonPayload>("Spinner")},
      {"Spinner", Forge<spinner::SpinnerOp>("Spinner")},
  };
  Open(kW, kH);
  for (const Forged& c : cases) {
    // Cleared per case, since the Separator, Skeleton and Spinner cases each come twice with the
    // same expected line, and an earlier one would satisfy the search.
    test::gBindingLog.clear();
    root = c.node;
    Redraw();
    std::vector<std::pair<std::string, Bounds>> texts;
    test::CollectTexts(Last(), &texts);
    // The one text is the notice drawn in place of the refused node, so the failure stays within
    // the node and the frame is still drawn.
    ASSERT_EQ(texts.size(), 1u) << c.component;
    EXPECT_EQ(texts[0].first, std::string("Failed to render ") + c.component);
    std::string line = std::string("shell: failed to materialize `") + c.component + "`: " + c.component +
                       " received an incompatible payload\n";
    EXPECT_NE(test::gBindingLog.find(line), std::string::npos) << test::gBindingLog;
  }
}

TEST_F(LeafBindingsTest, ADashedCallDrawsTheDashedExportsLine) {
  Open(kW, kH);
  u32 dashed_call = Make("Separator", {});
  ASSERT_TRUE(Call(dashed_call, "dashed", {}));
  u32 vertical_dashed_call = Make("VerticalSeparator", {});
  ASSERT_TRUE(Call(vertical_dashed_call, "dashed", {}));
  std::vector<int> solid = Frame(Make("Separator", {}));
  std::vector<int> dashed = Frame(Make("DashedSeparator", {}));
  // Without this the equalities below would prove nothing: they would also hold if neither way of
  // asking for dashes changed a pixel.
  EXPECT_NE(solid, dashed) << "the comparison tells the lines apart";
  EXPECT_EQ(Frame(dashed_call), dashed);
  std::vector<int> vertical = Frame(Make("VerticalSeparator", {}));
  std::vector<int> vertical_dashed = Frame(Make("VerticalDashedSeparator", {}));
  EXPECT_NE(vertical, vertical_dashed);
  EXPECT_NE(vertical, solid);
  EXPECT_EQ(Frame(vertical_dashed_call), vertical_dashed);
  // A dashed line keeps its dashes after a later colour.
  u32 dashed_then_colour = Make("DashedSeparator", {});
  ASSERT_TRUE(Call(dashed_then_colour, "color", {Str("#ff0000")}));
  std::vector<int> red_dashes = Frame(dashed_then_colour);
  // The same colour on a solid line is the counterpart: had the colour call dropped the dashes,
  // the two frames would be equal.
  u32 solid_red = Make("Separator", {});
  ASSERT_TRUE(Call(solid_red, "color", {Str("#ff0000")}));
  EXPECT_NE(Frame(solid_red), red_dashes);
}

TEST_F(LeafBindingsTest, TheLastColourIsDrawnAndABadColourIsRefused) {
  Open(kW, kH);
  u32 node = Make("Separator", {});
  ASSERT_TRUE(Call(node, "color", {Str("#ff0000")}));
  ASSERT_TRUE(Call(node, "color", {Str("#0000ff")}));
  std::vector<int> frame = Frame(node);
  El* line = Last() ? Last()->firstChild : nullptr;
  ASSERT_NE(line, nullptr);
  // Sampled halfway along the line, on its top row. Red was set first and blue second, so {0, 0,
  // 255} shows that the later call replaced the earlier one.
  EXPECT_EQ(PixelAt(frame, line->bounds.x + line->bounds.w / 2, line->bounds.y), (std::vector<int>{0, 0, 255}));
  struct Case {
    const char* component;
    const char* text;
    const char* failure;  // null: accepted
  } cases[] = {
      {"Separator", "nope", "invalid Separator color: `nope` is not a color"},
      {"Spinner", "#12345", "invalid Spinner color: `#12345` is not a color"},
      {"Spinner", "", "invalid Spinner color: `` is not a color"},
      {"Separator", "#0f0", nullptr},
      {"Spinner", "#00ff00", nullptr},
  };
  for (const Case& c : cases) {
    // A fresh node per case, so a refused colour leaves nothing behind for the next. The refusal
    // comes from the call itself, before anything is drawn: five digits and an empty text fail,
    // while three and six digits pass.
    u32 target = Make(c.component, {});
    std::string failure;
    bool ok = Call(target, "color", {Str(c.text)}, &failure);
    EXPECT_EQ(ok, c.failure == nullptr) << c.component << " " << c.text;
    if (c.failure) EXPECT_EQ(failure, c.failure);
  }
}

TEST_F(LeafBindingsTest, ALabelSitsOnTheLineAndAnEmptyLabelIsNoLabel) {
  Open(kW, kH);
  u32 labelled = Make("Separator", {});
  ASSERT_TRUE(Call(labelled, "label", {Str("OR")}));
  // Drawn only for the elements it leaves in Last(); the pixels are dropped.
  Frame(labelled);
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(Last(), &texts);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].first, "OR");
  u32 empty = Make("Separator", {});
  ASSERT_TRUE(Call(empty, "label", {Str("")}));
  // Equal frames mean the empty text leaves no gap in the line, which a search for texts alone
  // would not show.
  EXPECT_EQ(Frame(empty), Frame(Make("Separator", {})));
}

TEST_F(LeafBindingsTest, TheSecondaryCallUsesTheSecondaryShade) {
  Open(kW, kH);
  const Theme& theme = *ThemeNow(app);
  struct Case {
    bool secondary;
    Rgba want;
  } cases[] = {{false, theme.skeleton_background}, {true, ThemeScaleAlpha(theme.skeleton_background, 0.5f)}};
  for (const Case& c : cases) {
    u32 node = Make("Skeleton", {});
    if (c.secondary) ASSERT_TRUE(Call(node, "secondary", {}));
    root = node;
    Redraw();
    ASSERT_NE(Last(), nullptr);
    // Read from the element's style and not from the pixels, where the alpha would already be
    // blended with what lies behind.
    Rgba got = Last()->style.bg.color;
    EXPECT_EQ((std::vector<int>{got.r, got.g, got.b, got.a}),
              (std::vector<int>{c.want.r, c.want.g, c.want.b, c.want.a}))
        << c.secondary;
  }
  // If halving left the alpha unchanged, as it would at 0, both cases would expect the same colour
  // and an ignored secondary call would pass.
  EXPECT_NE(theme.skeleton_background.a, ThemeScaleAlpha(theme.skeleton_background, 0.5f).a);
}

// The icon element inside the spinner's wrapper box.
El* SpinnerIcon(El* wrapper) {
  // Goes down through first children only, so an icon behind an earlier sibling is not found. A
  // null wrapper gives null, which the callers assert on.
  for (El* el = wrapper; el; el = el->firstChild)
    if (el->kind == ElIcon) return el;
  return nullptr;
}

TEST_F(LeafBindingsTest, TheSpinnersLastIconWinsAndItsStyleSizesTheWrapper) {
  Open(kW, kH);
  u32 plain = Make("Spinner", {});
  root = plain;
  Redraw();
  El* icon = SpinnerIcon(Last());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->iconName, IconLoader);
  // Kept as a number, because icon is pointed at other elements after later redraws. It is the
  // width of a spinner with no size call, the yardstick for both checks below.
  f32 medium = icon->bounds.w;

  u32 node = Make("Spinner", {});
  ASSERT_TRUE(Call(node, "icon", {Lit("loader_circle")}));
  ASSERT_TRUE(Call(node, "icon", {Lit("loader")}));
  Style(node, "w_12");
  Style(node, "h_12");
  root = node;
  Redraw();
  ASSERT_NE(Last(), nullptr);
  // 12 units of the style scale are 48 pixels, 4 to a unit.
  EXPECT_EQ(Last()->bounds.w, 48) << "the wrapper takes the style";
  EXPECT_EQ(Last()->bounds.h, 48);
  icon = SpinnerIcon(Last());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->iconName, IconLoader);
  EXPECT_EQ(icon->bounds.w, medium) << "the icon keeps its semantic size";

  // The last icon above is also the default one, so this spinner shows that an icon call has an
  // effect at all.
  u32 circle = Make("Spinner", {});
  ASSERT_TRUE(Call(circle, "icon", {Lit("loader_circle")}));
  ASSERT_TRUE(Call(circle, "size", {Lit("large")}));
  ASSERT_TRUE(Call(circle, "size", {Lit("xsmall")}));
  root = circle;
  Redraw();
  icon = SpinnerIcon(Last());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->iconName, IconLoaderCircle);
  EXPECT_LT(icon->bounds.w, medium) << "xsmall, the later size";
}

TEST_F(LeafBindingsTest, ALinearEaseTurnsLikeNoEaseAndAnotherEaseDoesNot) {
  // Four spinners side by side, started in one frame; a quarter period later the unshaped and the
  // linear one have turned alike and the eased ones otherwise.
  u32 row = Plain(shell::SpecDiv);
  Style(row, "flex");
  const char* eases[] = {nullptr, "linear", "ease_in_out", "ease_out_quint"};
  const char* ids[] = {"s-none", "s-linear", "s-in-out", "s-quint"};
  for (int i = 0; i < 4; i++) {
    u32 made = Make("Spinner", {});
    // The rotation is keyed by the node's id, so distinct ids give each spinner its own.
    Id(made, ids[i]);
    if (eases[i]) ASSERT_TRUE(Call(made, "ease", {Lit(eases[i])}));
    Attach(row, made);
  }
  // Set before Open, unlike in the tests above: no Redraw comes before the clock moves, so the
  // rotations must start in the frame that Open draws.
  root = row;
  Open(kW, kH);
  // Off the middle of the period on purpose: a symmetric ease-in-out curve meets the linear one at
  // the halfway point, where the turns could not be told apart.
  TestAdvanceClock(app, 200);
  Redraw();
  f32 turns[4];
  ASSERT_NE(Last(), nullptr);
  El* wrapper = Last()->firstChild;
  // Siblings follow the order of attachment, so turns[i] belongs to eases[i].
  for (int i = 0; i < 4; i++, wrapper = wrapper->next) {
    ASSERT_NE(wrapper, nullptr) << ids[i];
    El* icon = SpinnerIcon(wrapper);
    ASSERT_NE(icon, nullptr);
    turns[i] = icon->Cold().rotate;
  }
  EXPECT_GT(turns[0], 0) << "the spinner turns";
  // Exact equality, with no tolerance: the linear ease has to give the very same value as no ease.
  EXPECT_EQ(turns[0], turns[1]);
  EXPECT_NE(turns[0], turns[2]);
  EXPECT_NE(turns[0], turns[3]);
}

TEST_F(LeafBindingsTest, ChildrenAreNotDrawnAndNotThrownAtTheScript) {
  Open(kW, kH);
  for (const char* component : {"Separator", "Skeleton", "Spinner"}) {
    u32 node = Make(component, {});
    u32 child = Plain(shell::SpecDiv);
    // A red block of 32 by 32 pixels, with a size of its own so that it would show if the parent
    // drew it.
    Style(child, "bg", "#ff0000");
    Style(child, "h_8");
    Style(child, "w_8");
    Attach(node, child);
    test::gBindingLog.clear();
    root = node;
    Redraw();
    ASSERT_NE(Last(), nullptr) << component;
    std::vector<std::pair<std::string, Bounds>> texts;
    test::CollectTexts(Last(), &texts);
    // No text also means no "Failed to render" notice: the parent is still drawn, and only the
    // child is left out.
    EXPECT_TRUE(texts.empty()) << component << " " << (texts.empty() ? "" : texts[0].first);
    HeadlessFrame frame(window, kW, kH);
    int red = 0;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        const u8* p = frame.At(x, y);
        // Counts pixels of pure red only, the child's exact colour, so a single one is enough to
        // fail.
        red += p[2] == 255 && p[1] == 0 && p[0] == 0;
      }
    EXPECT_EQ(red, 0) << component << ": the child is not drawn";
  }
}

}  // namespace
}  // namespace vorn::component_shell
