// The kit's runtime switches taken off the command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/layout_pass/layout_reuse.h"
#include "vorn/paint/scene_args.h"
#include "vorn/runtime/app.h"

namespace vorn {
namespace {

// Runs the scanner over a copy of args; returns what is left.
std::vector<std::string> Take(std::vector<std::string> args) {
  std::vector<char*> argv;
  // The pointers lead into the strings of args, the function's own copy, so args must stay
  // unchanged while argv is in use.
  for (auto& a : args) argv.push_back(a.data());
  // Ends the array with a null as main's argv does. The count passed to the scanner leaves this
  // entry out.
  argv.push_back(nullptr);
  char* sentinel = argv.back();
  int n = VornTakeRuntimeArgs((int)args.size(), argv.data());
  std::vector<std::string> kept;
  for (int i = 0; i < n; i++) kept.emplace_back(argv[i]);
  // Runs to argv.size() so that the terminator is checked too: with three arguments and one taken,
  // n is 2 and entries 2 and 3 must both be null.
  for (size_t i = (size_t)n; i < argv.size(); i++) EXPECT_EQ(argv[i], sentinel) << "entry " << i << " not nulled";
  return kept;
}

struct GeomCase {
  const char* arg;
  // When false, the four numbers are left out of the case and stay 0 unread.
  bool stored;
  int x, y, w, h;
};

TEST(RuntimeArgs, WindowGeometryValuesAreRemovedAndStoredOnlyWhenUsable) {
  // A position may be negative but a size must be above 0. A width of 999999 is stored, while a
  // height of 1234567 is refused.
  const GeomCase cases[] = {
      {"-vorn-window=10,20,800,600", true, 10, 20, 800, 600},
      {"-vorn-window=-50,-60,800,600", true, -50, -60, 800, 600},
      {"-vorn-window=1,2,999999,3", true, 1, 2, 999999, 3},
      {"-vorn-window=10,20,800,0", false},
      {"-vorn-window=10,20,800", false},
      {"-vorn-window=1,2,3,4,5", false},
      {"-vorn-window=1,2,3,1234567", false},
      {"-vorn-window=1,2,3,-4", false},
      {"-vorn-window=1;2,3,4", false},
      {"-vorn-window=1,2,3,4x", false},
      {"-vorn-window=", false},
      {"-vorn-window=10,20,800,", false},
  };
  int x = 0, y = 0, w = 0, h = 0;
  for (const GeomCase& c : cases) {
    // A sentinel rectangle shows whether this argument stored anything.
    Take({"prog", "-vorn-window=7,7,7,7"});
    auto kept = Take({"prog", c.arg, "file"});
    EXPECT_EQ(kept, (std::vector<std::string>{"prog", "file"})) << c.arg;
    // Holds for refused values too, since the 7,7,7,7 request stored just before is still in
    // force.
    ASSERT_TRUE(WindowGeomRequested(&x, &y, &w, &h));
    if (c.stored) {
      EXPECT_EQ(x, c.x) << c.arg;
      EXPECT_EQ(y, c.y) << c.arg;
      EXPECT_EQ(w, c.w) << c.arg;
      EXPECT_EQ(h, c.h) << c.arg;
    } else {
      // The width alone is enough, because no refused case has a width of 7.
      EXPECT_EQ(w, 7) << c.arg << " should have been ignored";
    }
  }
}

TEST(RuntimeArgs, ArgumentZeroIsNeverTakenAndNearMissesAreKept) {
  // The first entry is an exact switch and survives only through its position. The others are a
  // letter too long, a letter too short, prefixed, empty, or lack the "=" and value.
  auto kept = Take({"-vorn-inspector", "-vorn-inspectorx", "-vorn-windo=1,2,3,4", "x-vorn-inspector", "", "__scene",
                    "__layout_reuse"});
  EXPECT_EQ(kept, (std::vector<std::string>{"-vorn-inspector", "-vorn-inspectorx", "-vorn-windo=1,2,3,4",
                                            "x-vorn-inspector", "", "__scene", "__layout_reuse"}));
}

TEST(RuntimeArgs, InspectorSceneAndLayoutReuseSwitches) {
  // Switches are taken from between plain arguments, whose order is kept, and "OFF" shows that
  // case does not matter.
  auto kept = Take({"prog", "a", "-vorn-inspector", "__scene=OFF", "b", "__layout_reuse=off", "c"});
  EXPECT_EQ(kept, (std::vector<std::string>{"prog", "a", "b", "c"}));
  EXPECT_TRUE(InspectorRequested());
  EXPECT_FALSE(SceneOn());
  EXPECT_FALSE(LayoutReuseOn());

  // Any value after the prefix is taken; only the four words change the switch.
  kept = Take({"prog", "__scene=2", "__layout_reuse=yes"});
  EXPECT_EQ(kept, (std::vector<std::string>{"prog"}));
  EXPECT_FALSE(SceneOn());
  EXPECT_FALSE(LayoutReuseOn());

  // Also leaves both switches on, as they keep their state after this test.
  Take({"prog", "__scene=On", "__layout_reuse=1"});
  EXPECT_TRUE(SceneOn());
  EXPECT_TRUE(LayoutReuseOn());
}

TEST(RuntimeArgs, ClampToDisplay) {
  int w = 3000, h = 500;
  WindowClampToDisplay(&w, &h, 1440, 900);
  EXPECT_EQ(w, 1224);  // 1440 * 0.85
  // 500 already fits a display 900 high, so only the width shrinks.
  EXPECT_EQ(h, 500);
  w = 3000;
  WindowClampToDisplay(&w, &h, 0, 0);  // unknown display: nothing changes
  EXPECT_EQ(w, 3000);
}

}  // namespace
}  // namespace vorn
