// Releasing the application: editor states that windows keep (a text field's keyed state) go
// while the windows themselves go, one window after another, and the windows' records of the last
// frame let go of each state without reading a window that is already gone. A closing window lets
// go of those records before the states it keeps, so their release does not walk them each.

#include <gtest/gtest.h>

#include "runtime_fixture.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

int gStatesDropped = 0;

void DropState(void* data) {
  delete static_cast<InputState*>(data);
  gStatesDropped++;
}

// The records of editor states left in the closing window when each kept state is released: what
// the windows' release hook walks for that state.
Window* gClosing = nullptr;
int gRecordsWalked = 0;

void CountClosingRecords(InputState*) {
  if (!gClosing) return;
  gRecordsWalked += gClosing->paint.paintedInputs.len + gClosing->paint.scrollRects.len + gClosing->focusList.len;
  if (const AccessibilityTree* tree = WindowAccessibilityTreeIf(gClosing)) gRecordsWalked += tree->nodes.len;
}

class AppLifecycleTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    gStatesDropped = 0;
  }
};

// Each window keeps a state of its own, painted in its last frame; the ones after the first go
// once the windows before them were freed.
TEST_F(AppLifecycleTest, StatesKeptByLaterWindowsGoAfterTheWindowsBeforeThem) {
  constexpr int kWindows = 3;
  for (int i = 0; i < kWindows; i++) {
    Window* w = Open();
    ASSERT_NE(w, nullptr);
    auto* state = new InputState();
    ASSERT_EQ(WindowKeyedState(w, 7, state, &DropState), state);
    w->paint.paintedInputs.Append(state);
  }
  AppRelease(app);
  app = nullptr;
  EXPECT_EQ(gStatesDropped, kWindows);
}

// A window of many fields closes: each of their states would otherwise walk the records of all
// the others, as many times as there are fields.
TEST_F(AppLifecycleTest, AClosingWindowLetsGoOfItsFrameRecordsBeforeItsStates) {
  ASSERT_TRUE(InputAddDropHook(&CountClosingRecords));
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  AccessibilityTree* tree = WindowAccessibilityTree(w);
  ASSERT_NE(tree, nullptr);
  constexpr int kFields = 40;
  for (int i = 0; i < kFields; i++) {
    auto* state = new InputState();
    ASSERT_EQ(WindowKeyedState(w, u32(100 + i), state, &DropState), state);
    w->paint.paintedInputs.Append(state);
    ScrollRect area{};
    area.scrollState = state;
    w->paint.scrollRects.Append(area);
    FocusEntry entry{};
    entry.focusId = -(i + 1);
    entry.input = state;
    w->focusList.Append(entry);
    AccessibilityNode node;
    node.input = state;
    tree->nodes.Append(node);
  }
  gClosing = w;
  gRecordsWalked = 0;
  AppQuit(w);
  ReapClosedWindows();
  gClosing = nullptr;
  EXPECT_EQ(gStatesDropped, kFields);
  EXPECT_EQ(gRecordsWalked, 0);
}

}  // namespace
}  // namespace vorn
