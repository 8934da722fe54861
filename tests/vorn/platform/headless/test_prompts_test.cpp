// Prompts and drag-outs parked by the test platform and answered by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/drag_out.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/prompts.h"

namespace vorn {
namespace {

// Checks that prompts and drag-outs started on a headless window wait in the test platform until
// the test answers them. Listeners turn each callback into a string in the Log entity, so the
// tests can compare both the values delivered and their order. The fixture opens the window first,
// then AskOkCancel or StartDrag parks a request, and TestSimulatePromptAnswer or TestFinishDragOut
// resolves it. Requests can also end without an answer from the test: closing the window reports
// -1 to a prompt's listener, and freeing the app empties the queue.
struct Log {
  std::vector<std::string> events;
};

// The event is the index of the chosen button in the array given to WindowPrompt; -1 means the
// window closed unanswered.
void OnAnswer(void* data, Ctx*, const void* event) {
  int index = *static_cast<const int*>(event);
  static_cast<Log*>(data)->events.push_back("answer " + std::to_string(index));
}

void OnDragResult(void* data, Ctx*, const void* event) {
  // The result arrives as a single byte, so it must be read as u8; reading an int here would take
  // in bytes beyond it.
  int result = *static_cast<const u8*>(event);
  static_cast<Log*>(data)->events.push_back("drag " + std::to_string(result));
}

void OnMouseUp(void* data, Ctx*, const void* event) {
  // The window-level listener hears only real releases; a cancelled one never reaches it.
  const auto* up = static_cast<const MouseUpEvent*>(event);
  static_cast<Log*>(data)->events.push_back(std::string("up ") + (up->button == MouseLeft ? "done" : "other button"));
}

class TestPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    log = EntityNewState<Log>(app);
    w = TestWindowOpen(app, kNoEntity, 400, 300, 1);
  }
  void TearDown() override {
    // Two tests free the app themselves and set it to null, and this check keeps it from being
    // freed twice.
    if (app) TestAppFree(app);
  }
  Log* L() { return EntityGet(app, log); }
  void AskOkCancel(const char* title = "Delete?", const char* message = "It goes for good.") {
    PromptButton buttons[2] = {PromptButton::From(base::Str("ok")), PromptButton::From(base::Str("cancel"))};
    WindowPrompt(w, 0, base::Str(title), base::Str(message), buttons, 2, ListenerOf(log.id, &OnAnswer), nullptr);
  }
  bool StartDrag(const char* text) {
    DragOutData data;
    data.text = base::Str(text);
    return WindowStartDragOut(w, data, ListenerOf(log.id, &OnDragResult));
  }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<Log> log;
};

TEST(PromptButton, FromWords) {
  struct Case {
    const char* word;
    u8 kind;
    const char* label;
  } cases[] = {
      {"CANCEL", kPromptCancel, "Cancel"}, {"cancel", kPromptCancel, "Cancel"}, {"Ok", kPromptOk, "OK"},
      {"okay", kPromptCustom, "okay"},     {"Save", kPromptCustom, "Save"},
  };
  for (const Case& c : cases) {
    // "cancel" and "ok" are recognised whatever their letter case and get a fixed label, so
    // "CANCEL" becomes "Cancel"; "okay" matches neither and keeps its own text as a custom button.
    PromptButton b = PromptButton::From(base::Str(c.word));
    EXPECT_EQ(b.kind, c.kind) << c.word;
    EXPECT_TRUE(base::StrEq(b.label, c.label)) << c.word;
  }
}

TEST_F(TestPromptsTest, AnsweringByExactLabel) {
  AskOkCancel();
  ASSERT_TRUE(TestHasPendingPrompt());
  base::Str message, detail;
  ASSERT_TRUE(TestPendingPrompt(&message, &detail));
  EXPECT_TRUE(base::StrEq(message, "Delete?"));
  EXPECT_TRUE(base::StrEq(detail, "It goes for good."));

  EXPECT_FALSE(TestSimulatePromptAnswer(base::Str("cancel")));  // labels match byte for byte
  EXPECT_TRUE(TestHasPendingPrompt());
  EXPECT_TRUE(L()->events.empty());

  // "Cancel" stands second in AskOkCancel's array, hence index 1; the label is the one
  // PromptButton::From made out of "cancel".
  EXPECT_TRUE(TestSimulatePromptAnswer(base::Str("Cancel")));
  EXPECT_EQ(L()->events, std::vector<std::string>{"answer 1"});
  EXPECT_FALSE(TestHasPendingPrompt());
  EXPECT_EQ(w->prompts.len, 0);
  EXPECT_FALSE(TestSimulatePromptAnswer(base::Str("OK")));
}

TEST_F(TestPromptsTest, PromptsAreAnsweredOldestFirst) {
  AskOkCancel("first");
  AskOkCancel("second");
  base::Str message;
  ASSERT_TRUE(TestPendingPrompt(&message, nullptr));
  EXPECT_TRUE(base::StrEq(message, "first"));
  EXPECT_TRUE(TestSimulatePromptAnswer(base::Str("OK")));
  ASSERT_TRUE(TestPendingPrompt(&message, nullptr));
  EXPECT_TRUE(base::StrEq(message, "second"));
}

TEST_F(TestPromptsTest, ClosingTheWindowAnswersMinusOneOnce) {
  AskOkCancel();
  // Closing calls the listener at once, without waiting for the test to answer.
  WindowClosed(w);
  EXPECT_EQ(L()->events, std::vector<std::string>{"answer -1"});
  // The test queue still holds the answered request; answering it again calls nobody.
  EXPECT_TRUE(TestSimulatePromptAnswer(base::Str("OK")));
  EXPECT_EQ(L()->events.size(), 1u);
}

TEST_F(TestPromptsTest, FreeingTheAppDropsPendingPromptsWithoutCallingBack) {
  AskOkCancel();
  TestAppFree(app);
  app = nullptr;
  EXPECT_FALSE(TestHasPendingPrompt());  // and nothing leaks (checked by the sanitizer)
}

TEST_F(TestPromptsTest, FinishedDragReleasesTheHeldButtonBeforeTheResult) {
  WindowOnMouseUp(w, ListenerOf(log.id, &OnMouseUp));
  // Stands in for a left button pressed before the drag. Finishing the drag delivers the matching
  // release, "up done", ahead of the result and leaves no button held.
  w->buttonsHeld = 1;
  ASSERT_TRUE(StartDrag("some text"));
  DragOutData parked;
  ASSERT_TRUE(TestPendingDragOut(&parked));
  EXPECT_TRUE(base::StrEq(parked.text, "some text"));
  EXPECT_EQ(w->dragOut != nullptr, true);

  w->redraw = false;
  ASSERT_TRUE(TestFinishDragOut(kDragOutCopied));
  EXPECT_EQ(L()->events, (std::vector<std::string>{"up done", "drag 0"}));
  EXPECT_EQ(w->buttonsHeld, 0);
  EXPECT_EQ(w->dragOut, nullptr);
  EXPECT_FALSE(TestPendingDragOut(nullptr));
  EXPECT_FALSE(TestFinishDragOut(kDragOutCopied));
}

TEST_F(TestPromptsTest, DragThatCannotStartReportsNotStarted) {
  DragOutData empty;
  EXPECT_FALSE(WindowStartDragOut(w, empty, ListenerOf(log.id, &OnDragResult)));
  ASSERT_TRUE(StartDrag("a"));
  EXPECT_FALSE(StartDrag("b"));  // one drag-out per window at a time
  // Both refusals reach the listener as well as returning false, and the first drag stays parked:
  // finishing it still yields its own result, 3.
  EXPECT_EQ(L()->events, (std::vector<std::string>{"drag 4", "drag 4"}));
  EXPECT_TRUE(TestFinishDragOut(kDragOutCancelled));
  EXPECT_EQ(L()->events.back(), "drag 3");
}

TEST_F(TestPromptsTest, FreeingTheAppDiscardsAParkedDrag) {
  ASSERT_TRUE(StartDrag("a"));
  TestAppFree(app);
  app = nullptr;
  EXPECT_FALSE(TestPendingDragOut(nullptr));
}

}  // namespace
}  // namespace vorn
