// Window button layouts parsed from decoration-layout text, and what a platform supports.

#include <gtest/gtest.h>

#include "vorn/runtime/button_layout.h"

namespace vorn {
namespace {

// Feeds decoration-layout texts to the parser, compares the result slot by slot, and then asks the
// support flags about single buttons. The short names keep the table below readable: a row spells
// out three slots a side, with N where nothing was parsed.
constexpr WindowButton N = WindowButtonNone, Mi = WindowButtonMinimize, Ma = WindowButtonMaximize,
                       C = WindowButtonClose;

struct Case {
  const char* text;
  WindowButton left[3];
  WindowButton right[3];
};

TEST(WindowButtonLayout, ParsesBothSides) {
  // Slots fill in text order with recognised names only. In "minimize,bogus,close,maximize,close:"
  // the unknown name uses up no slot, so close lands in slot 1, maximize in slot 2, and the last
  // close finds the side full. The first colon splits the text: "close:maximize,:minimize" has the
  // right items "maximize" and ":minimize", and the second matches no name.
  const Case cases[] = {
      {"close,minimize,maximize:", {C, Mi, Ma}, {N, N, N}},
      {": minimize , maximize ,close", {N, N, N}, {Mi, Ma, C}},
      {"menu:minimize,maximize,close", {N, N, N}, {Mi, Ma, C}},
      {"close,minimize:", {C, Mi, N}, {N, N, N}},
      {"icon,close:", {C, N, N}, {N, N, N}},                            // unknown name takes no slot
      {"close,minimize,maximize,close:close", {C, Mi, Ma}, {C, N, N}},  // a side holds three
      {"minimize,bogus,close,maximize,close:", {Mi, C, Ma}, {N, N, N}},
      {"Close,MINIMIZE:Maximize", {N, N, N}, {N, N, N}},  // names are case-sensitive
      {",, close ,,:", {C, N, N}, {N, N, N}},             // empty items skipped
      {"\t\r\n\fclose\f:", {C, N, N}, {N, N, N}},
      {"\vclose:", {N, N, N}, {N, N, N}},                 // a vertical tab is not trimmed
      {"close:minimize:maximize", {C, N, N}, {N, N, N}},  // later colons stay in the right text
      {"close:maximize,:minimize", {C, N, N}, {Ma, N, N}},
      {":", {N, N, N}, {N, N, N}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WindowButtonLayout layout;
    layout.left[0] = layout.right[2] = WindowButtonClose;  // a parse replaces every slot
    ASSERT_TRUE(WindowButtonLayoutParse(base::Str(c.text), &layout));
    EXPECT_EQ(layout.present, 1);
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(layout.left[i], c.left[i]) << "left " << i;
      EXPECT_EQ(layout.right[i], c.right[i]) << "right " << i;
    }
  }
}

TEST(WindowButtonLayout, WithoutColonLeavesTheLayoutAsItWas) {
  WindowButtonLayout layout;
  // Gives the layout a known content first, so that a failed parse which cleared or half-filled it
  // would show.
  ASSERT_TRUE(WindowButtonLayoutParse(base::Str("minimize:close"), &layout));
  for (const char* text : {"close,minimize,maximize", "", "close;minimize"}) {
    EXPECT_FALSE(WindowButtonLayoutParse(base::Str(text), &layout)) << text;
    EXPECT_EQ(layout.present, 1);
    EXPECT_EQ(layout.left[0], WindowButtonMinimize);
    EXPECT_EQ(layout.right[0], WindowButtonClose);
  }
  EXPECT_FALSE(WindowButtonLayoutParse(base::Str(), &layout));
  // The text alone would parse, so the null layout is what makes this call return false.
  EXPECT_FALSE(WindowButtonLayoutParse(base::Str("close:"), nullptr));
}

TEST(WindowButtonLayout, ColonInsideCountedTextOnly) {
  // The text is length-counted: a colon after its end does not count.
  const char text[] = "close:minimize";
  WindowButtonLayout layout;
  // Five characters are just "close"; the colon at index 5 is the first one outside the count.
  EXPECT_FALSE(WindowButtonLayoutParse(base::Str(text, 5), &layout));
  EXPECT_EQ(layout.present, 0);
  // Eight characters give "close:mi", so the colon counts and the right side is cut short.
  ASSERT_TRUE(WindowButtonLayoutParse(base::Str(text, 8), &layout));
  EXPECT_EQ(layout.right[0], WindowButtonNone);  // "mi" is no button
}

TEST(WindowButtonSide, FillsOnlyRecognisedSlots) {
  // Starts with full slots because the side parser, unlike the whole-layout parse, leaves the
  // slots it has no name for as they were.
  WindowButton slots[3] = {WindowButtonClose, WindowButtonClose, WindowButtonClose};
  ParseWindowButtonSide(base::Str("maximize"), slots);
  EXPECT_EQ(slots[0], WindowButtonMaximize);
  EXPECT_EQ(slots[1], WindowButtonClose);  // untouched
  // Nothing to compare here: the call only has to return when given no slots.
  ParseWindowButtonSide(base::Str("close"), nullptr);
}

TEST(WindowButtonSupport, CloseIsAlwaysSupported) {
  // The flags are given as minimize, then maximize, as the results for onlyMax show.
  WindowButtonSupport none{false, false};
  WindowButtonSupport both{true, true};
  WindowButtonSupport onlyMax{false, true};
  EXPECT_TRUE(none.Has(WindowButtonClose));
  EXPECT_FALSE(none.Has(WindowButtonMinimize));
  EXPECT_FALSE(none.Has(WindowButtonMaximize));
  EXPECT_TRUE(both.Has(WindowButtonMinimize));
  EXPECT_TRUE(both.Has(WindowButtonMaximize));
  EXPECT_FALSE(onlyMax.Has(WindowButtonMinimize));
  EXPECT_TRUE(onlyMax.Has(WindowButtonMaximize));
  // With both flags on, a value that is none of the three buttons must still be reported as
  // unsupported.
  EXPECT_FALSE(both.Has(WindowButtonNone));
  EXPECT_FALSE(both.Has(WindowButton(7)));
}

}  // namespace
}  // namespace vorn
