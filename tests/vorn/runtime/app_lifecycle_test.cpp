// Releasing the application: editor states that windows keep (a text field's keyed state) go
// while the windows themselves go, one window after another, and the windows' records of the last
// frame let go of each state without reading a window that is already gone. A closing window lets
// go of those records before the states it keeps, so their release does not walk them each. A
// state released while its window stays open lets go of the records that name it, and only those.

#include <gtest/gtest.h>

#include <new>
#include <vector>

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

// --- States released while their window stays open ---

// Names the state in each of the window's last-frame records that can hold one.
void Record(Window* w, InputState* state) {
  w->paint.paintedInputs.Append(state);
  ScrollRect area{};
  area.scrollState = state;
  w->paint.scrollRects.Append(area);
  FocusEntry entry{};
  entry.focusId = -(w->focusList.len + 1);
  entry.input = state;
  w->focusList.Append(entry);
  AccessibilityNode node;
  node.input = state;
  AccessibilityTree* tree = WindowAccessibilityTree(w);
  tree->nodes.Append(node);
  tree->sources.Append(AccessibilityNodeSource{});  // the lists go index by index
}

// How many of the window's records name the state.
int Names(Window* w, const InputState* state) {
  int n = 0;
  for (const InputState* p : w->paint.paintedInputs) n += p == state;
  for (const ScrollRect& r : w->paint.scrollRects) n += r.scrollState == state;
  for (const FocusEntry& e : w->focusList) n += e.input == state;
  if (const AccessibilityTree* tree = WindowAccessibilityTreeIf(w))
    for (const AccessibilityNode& node : tree->nodes) n += node.input == state;
  return n;
}

TEST_F(AppLifecycleTest, AStateReleasedBetweenFramesLetsGoOfItsRecordsAndNoOthers) {
  Window* w = Open();
  Window* other = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(other, nullptr);
  constexpr int kFields = 60;
  std::vector<InputState*> states;
  for (int i = 0; i < kFields; i++) {
    states.push_back(new InputState());
    Record(w, states.back());
  }
  // One state is shown by both windows, and twice in the focus list of the first.
  Record(other, states[1]);
  FocusEntry again{};
  again.focusId = -1000;
  again.input = states[1];
  w->focusList.Append(again);
  ASSERT_EQ(Names(w, states[1]), 5);

  for (int i = 1; i < kFields; i += 2) {
    delete states[i];
    EXPECT_EQ(Names(w, states[i]), 0) << i;
  }
  EXPECT_EQ(Names(other, states[1]), 0);
  for (int i = 0; i < kFields; i += 2) EXPECT_EQ(Names(w, states[i]), 4) << i;

  // A record that names a state after the others were let go of is let go of too.
  auto* late = new InputState();
  Record(w, late);
  delete late;
  EXPECT_EQ(Names(w, late), 0);
  for (int i = 0; i < kFields; i += 2) delete states[i];
  AppRelease(app);
  app = nullptr;
}

TEST_F(AppLifecycleTest, AStateMadeWhereAReleasedOneLivedIsLetGoOfAfterTheNextFrame) {
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  // The second state is made in the first's storage, so it has the released one's address.
  alignas(InputState) unsigned char storage[sizeof(InputState)];
  constexpr int kFields = 40;  // enough records for the windows to index them
  std::vector<InputState*> others;
  auto* first = new (storage) InputState();
  Record(w, first);
  for (int i = 0; i < kFields; i++) {
    others.push_back(new InputState());
    Record(w, others.back());
  }
  first->~InputState();
  ASSERT_EQ(Names(w, first), 0);
  const void* before[] = {w->paint.paintedInputs.els, w->paint.scrollRects.els, w->focusList.els,
                          WindowAccessibilityTree(w)->nodes.els};

  // Frames make the records anew; the next names as many states, in other places, in the same
  // storage (a frame swaps the scroll areas with the frame before's).
  WindowDrawFrameHeadless(w, 800, 600);
  WindowDrawFrameHeadless(w, 800, 600);
  w->paint.paintedInputs.Clear();
  w->paint.scrollRects.Clear();
  w->focusList.Clear();
  WindowAccessibilityTree(w)->nodes.Clear();
  WindowAccessibilityTree(w)->sources.Clear();
  auto* second = new (storage) InputState();
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  for (InputState* s : others) Record(w, s);
  Record(w, second);  // where the first was, another state is now
  const void* after[] = {w->paint.paintedInputs.els, w->paint.scrollRects.els, w->focusList.els,
                         WindowAccessibilityTree(w)->nodes.els};
  for (int i = 0; i < 4; i++) EXPECT_EQ(after[i], before[i]) << "list " << i << " kept its storage";
  EXPECT_EQ(Names(w, second), 4);
  second->~InputState();
  EXPECT_EQ(Names(w, second), 0);
  for (InputState* s : others) {
    EXPECT_EQ(Names(w, s), 4);
    delete s;
  }
}

}  // namespace
}  // namespace vorn
