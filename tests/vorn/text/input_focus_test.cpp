// Focus and blur of editor states in a headless window: event order across two fields, focus
// handles, the window's pointers, a blur during composition, and listeners switched off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_test_util.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_ime.h"

namespace vorn {
namespace {

struct Tagged {
  std::vector<std::string>* log;
  std::string tag;
};

void OnEvent(void* data, Ctx*, const void* event) {
  auto* t = static_cast<Tagged*>(data);
  const char* names[] = {"change", "submit", "focus", "blur"};
  t->log->push_back(t->tag + ":" + names[static_cast<const InputEvent*>(event)->kind]);
}

struct FocusFixture : ::testing::Test {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, kNoEntity, 200, 100, 1);
  std::vector<std::string> log;
  InputState a, b;

  void Listen(InputState* s, const char* tag) {
    auto* t = new Tagged{&log, tag};
    EntityId id = EntityNewRaw(app, t, nullptr, [](void* d) { delete static_cast<Tagged*>(d); });
    s->onEvent = ListenerOf(id, &OnEvent);
  }
  void SetUp() override {
    ASSERT_TRUE(w);
    Listen(&a, "a");
    Listen(&b, "b");
  }
  void TearDown() override {
    if (a.focused) InputBlur(&a, app, w);
    if (b.focused) InputBlur(&b, app, w);
    AppFree(app);
  }
};

TEST_F(FocusFixture, SecondFieldBlursTheFirstBeforeItsFocus) {
  InputFocus(&a, app, w);
  InputFocus(&b, app, w);
  EXPECT_EQ(log, (std::vector<std::string>{"a:focus", "a:blur", "b:focus"}));
  EXPECT_EQ(w->focusedInput, &b);
  EXPECT_EQ(w->editingInput, &b);
  EXPECT_EQ(w->focusedId, b.focusId);
  EXPECT_FALSE(a.focused);
  EXPECT_TRUE(b.focused);
  EXPECT_EQ(b.window, w);
  // Fresh handles, with no other taken between, are consecutive: the second one lower.
  EXPECT_EQ(b.focusId, a.focusId - 1);
  InputFocus(&b, app, w);  // already focused: nothing again
  EXPECT_EQ(log.size(), 3u);
  InputBlur(&b, app, w);
  EXPECT_EQ(log.back(), "b:blur");
  EXPECT_EQ(w->focusedInput, nullptr);
  EXPECT_EQ(w->editingInput, nullptr);
  EXPECT_EQ(w->focusedId, 0);
}

TEST_F(FocusFixture, BlurDuringCompositionKeepsTheTextAndTellsItFirst) {
  InputFocus(&a, app, w);
  InputReplaceAndMarkText(&a, app, w, TS("ka"), nullptr, nullptr);
  InputReplaceAndMarkText(&a, app, w, TS("\xE3\x81\x8B"), nullptr, nullptr);
  InputBlur(&a, app, w);
  EXPECT_EQ(Value(a), "\xE3\x81\x8B");
  EXPECT_FALSE(a.hasMarked);
  EXPECT_EQ(log, (std::vector<std::string>{"a:focus", "a:change", "a:blur"}));
  EXPECT_EQ(a.undo.undoStack.len, 1);
}

TEST_F(FocusFixture, ListenersOffStillMoveFocus) {
  a.eventsEnabled = 0;
  InputFocus(&a, app, w);
  EXPECT_EQ(w->focusedInput, &a);
  InputBlur(&a, app, w);
  EXPECT_EQ(w->focusedInput, nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(FocusFixture, FocusElsewhereInTheWindowBlursTheField) {
  InputFocus(&a, app, w);
  WindowSetFocusId(w, -5);  // some other element takes the focus
  EXPECT_FALSE(a.focused);
  EXPECT_EQ(w->focusedInput, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:focus", "a:blur"}));
}

TEST_F(FocusFixture, BlurEndsPointerGestures) {
  a.dragSelecting = true;
  a.selectionReversed = 1;
  a.wordAnchorActive = 1;
  a.gestureAnchor = 4;
  InputFocus(&a, app, w);
  InputBlur(&a, app, w);
  EXPECT_FALSE(a.dragSelecting);
  EXPECT_EQ(a.selectionReversed, 0);
  EXPECT_EQ(a.wordAnchorActive, 0);
  EXPECT_EQ(a.gestureAnchor, -1);
}

}  // namespace
}  // namespace vorn
