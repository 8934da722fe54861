// Call scopes: generations, policy choice and inheritance, leaving in and out of order, the one
// holder of a frame's host, generation checks for a script's `cx` with adopted generations, and
// the phase names. Cases that count generations run on a thread of their own, whose counter
// starts at zero.

#include "vorn/shell/call_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vorn/base/log.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_error.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::shell {
namespace {

using shell_test::OnFreshThread;

// Enters a scope with no view, runtime or application module. The guard must be kept in a
// variable: it leaves the scope when destroyed, so a discarded result would end the scope at once.
CallScopeGuard Enter(Window* w, App* a, u8 phase = ScopePhaseEvent, Policy* policy = nullptr) {
  return ScopeEnter(w, a, phase, kNoEntity, policy, nullptr, nullptr);
}

using shell_test::LogCapture;

// For cases that need a real window and app, because a host can be held only where the scope has a
// window. They compare generations with each other, not with fixed numbers, as they don't run on a
// fresh thread.
class CallScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 120, 80, 1);
  }
  // The guards are locals of the test bodies, so their scopes have been left before the app is
  // freed.
  void TearDown() override { TestAppFree(app); }
  App* app = nullptr;
  Window* window = nullptr;
};

TEST(CallScope, GenerationsStartAtOneAndAreNeverReused) {
  OnFreshThread([] {
    EXPECT_FALSE(ScopeHasCurrent());
    EXPECT_EQ(ScopeCurrentGeneration(), 0u);
    std::vector<u64> seen;
    {
      CallScopeGuard a = Enter(nullptr, nullptr);
      seen.push_back(ScopeCurrentGeneration());
      CallScopeGuard b = Enter(nullptr, nullptr);
      seen.push_back(ScopeCurrentGeneration());
    }
    // Both earlier scopes are gone, yet this one gets 3: the generation is a running count, not
    // the depth of the stack. A cx kept from an old scope can therefore never match a newer one.
    CallScopeGuard c = Enter(nullptr, nullptr);
    seen.push_back(ScopeCurrentGeneration());
    c.Leave();
    CallScopeGuard d = Enter(nullptr, nullptr);
    seen.push_back(ScopeCurrentGeneration());
    EXPECT_EQ(seen, (std::vector<u64>{1, 2, 3, 4}));
  });
}

TEST(CallScope, AccessorsAnswerForTheInnermostScopeOrNone) {
  OnFreshThread([] {
    // With no scope entered the phase reads as render, which does not allow notify, so the
    // fallback is a restrictive one.
    EXPECT_EQ(ScopeCurrentPhase(), ScopePhaseRender);
    EXPECT_EQ(ScopeCurrentRuntime(), nullptr);
    EXPECT_EQ(ScopeCurrentView(), kNoEntity);
    EXPECT_EQ(ScopeCurrentApplication(), nullptr);
    EXPECT_EQ(ScopeCurrentPolicy(), nullptr);
    EntityId view{4, 9};
    // Made-up addresses, only ever compared. The scope has to store and return them without
    // reading what they point to.
    ShellRuntime* runtime = reinterpret_cast<ShellRuntime*>(0x1000);
    AppModule* module = reinterpret_cast<AppModule*>(0x2000);
    CallScopeGuard outer = ScopeEnter(nullptr, nullptr, ScopePhaseLayout, view, nullptr, runtime, module);
    EXPECT_EQ(ScopeCurrentPhase(), ScopePhaseLayout);
    EXPECT_EQ(ScopeCurrentView(), view);
    EXPECT_EQ(ScopeCurrentRuntime(), runtime);
    EXPECT_EQ(ScopeCurrentApplication(), module);
    {
      // The inner scope reports its own null runtime and does not fall back to the outer one; of
      // these fields only the policy is inherited, as the next test shows.
      CallScopeGuard inner = ScopeEnter(nullptr, nullptr, ScopePhaseTask, kNoEntity, nullptr, nullptr, nullptr);
      EXPECT_EQ(ScopeCurrentPhase(), ScopePhaseTask);
      EXPECT_EQ(ScopeCurrentRuntime(), nullptr);
    }
    EXPECT_EQ(ScopeCurrentPhase(), ScopePhaseLayout);
  });
}

TEST(CallScope, PoliciesAreGivenInheritedOrTheDefault) {
  OnFreshThread([] {
    // The test holds a reference of its own here and gives it back at the end.
    Policy* fallback = PolicyDefault();
    {
      CallScopeGuard outer = Enter(nullptr, nullptr);
      EXPECT_EQ(ScopeCurrentPolicy(), fallback);
      EXPECT_FALSE(CurrentCapabilities().HasReadAccess());
      Capabilities caps;
      caps.AddReadRoot(base::Str("/r"));
      // Starts with one reference, the test's own. Entering mid makes it 2, and inner, which
      // inherits the policy, makes it 3; leaving both brings it back to 1, so the release below is
      // the last.
      Policy* given = PolicyNew(caps);
      {
        CallScopeGuard mid = Enter(nullptr, nullptr, ScopePhaseEvent, given);
        EXPECT_EQ(given->refs, 2);
        CallScopeGuard inner = Enter(nullptr, nullptr);
        EXPECT_EQ(ScopeCurrentPolicy(), given) << "inherited from the scope around it";
        EXPECT_EQ(given->refs, 3);
        EXPECT_TRUE(CurrentCapabilities().HasReadAccess());
      }
      EXPECT_EQ(given->refs, 1);
      PolicyRelease(given);
    }
    PolicyRelease(fallback);
  });
}

// A scope that leaves early takes only its own frame out of the stack, so the scopes entered after
// it stay usable.
TEST(CallScope, LeavingOutOfOrderIsLoggedAndKeepsTheInnerFrame) {
  OnFreshThread([] {
    LogCapture log;
    CallScopeGuard outer = Enter(nullptr, nullptr);
    CallScopeGuard inner = Enter(nullptr, nullptr);
    // Generation 1 is removed from beneath generation 2, which stays current while its index drops
    // from 1 to 0.
    outer.Leave();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "shell: scope 1 left out of order (1 frames above it)\n");
    EXPECT_EQ(ScopeCurrentGeneration(), 2u);
    EXPECT_EQ(ScopeFrameIndex(1), -1);
    EXPECT_EQ(ScopeFrameIndex(2), 0);
    inner.Leave();
    // The second leave of inner and the late one of outer find nothing left to do, so cleanup code
    // may call Leave again freely.
    inner.Leave();
    outer.Leave();
    EXPECT_EQ(log.lines.size(), 1u) << "an in-order or repeated leave logs nothing";
    EXPECT_FALSE(ScopeHasCurrent());
  });
}

TEST(CallScope, GuardsMoveTheirScope) {
  OnFreshThread([] {
    CallScopeGuard a = Enter(nullptr, nullptr);
    CallScopeGuard moved(static_cast<CallScopeGuard&&>(a));
    // The moved-from guard gives up its claim. Otherwise its Leave below, or its destructor, would
    // end the scope that the new guard now holds.
    EXPECT_FALSE(a.active);
    a.Leave();
    EXPECT_TRUE(ScopeHasCurrent());
    CallScopeGuard b = Enter(nullptr, nullptr);
    EXPECT_EQ(ScopeFrameIndex(2), 1);
    b = static_cast<CallScopeGuard&&>(moved);  // leaves scope 2 first, then holds scope 1
    EXPECT_EQ(ScopeFrameIndex(2), -1);
    // The assignment removed the top frame, so the scope carried over from moved is the current
    // one again.
    EXPECT_EQ(ScopeCurrentGeneration(), 1u);
    b.Leave();
    EXPECT_FALSE(ScopeHasCurrent());
  });
}

// Taking the host marks the frame as held, and further requests come back inactive with null
// pointers until that hold is released. This keeps two users from working on one window and app at
// once.
TEST_F(CallScopeTest, AFrameHasOneHostHolderAtATime) {
  CallScopeGuard scope = Enter(window, app);
  ScopeHostContext first = ScopeCurrentHost();
  EXPECT_TRUE(first.active);
  EXPECT_EQ(first.window, window);
  EXPECT_EQ(first.app, app);
  ScopeHostContext second = ScopeCurrentHost();
  EXPECT_FALSE(second.active);
  EXPECT_EQ(second.window, nullptr);
  ScopeHostContext moved(static_cast<ScopeHostContext&&>(first));
  EXPECT_FALSE(ScopeCurrentHost().active) << "moving a hold keeps it held";
  moved.Release();
  ScopeHostContext third = ScopeCurrentHost();
  EXPECT_TRUE(third.active);
  // Generations start at 1, so 0 names no frame and the hold is inactive even with a valid window
  // and app.
  ScopeHostContext unmarked(window, app, 0);
  EXPECT_FALSE(unmarked.active);
}

TEST_F(CallScopeTest, AScopeWithoutAWindowHasNoHost) {
  CallScopeGuard scope = Enter(nullptr, app, ScopePhaseTask);
  EXPECT_FALSE(ScopeCurrentHost().active);
  // Here the window and app are real, but a hold also needs a frame to mark.
  EXPECT_FALSE(ScopeHostContext::Acquire(window, app, 987654).active) << "no frame of that generation";
}

TEST_F(CallScopeTest, OnlyTheInnermostGenerationOrItsAdoptedOneIsLive) {
  CallScopeGuard render = Enter(window, app, ScopePhaseRender);
  u64 renderGen = ScopeCurrentGeneration();
  CallScopeGuard layout = Enter(window, app, ScopePhaseLayout);
  u64 layoutGen = ScopeCurrentGeneration();
  ShellError error;
  // The render scope is still open beneath layout, yet its generation is refused: being on the
  // stack is not enough, it must be the innermost.
  ScopeHostContext stale = ScopeHostForGeneration(renderGen, &error);
  EXPECT_FALSE(stale.active);
  EXPECT_EQ(std::string(error.text ? error.text : ""),
            "cx is no longer valid: it was captured during an earlier call and used later. Use cx.spawn or take cx "
            "from the callback arguments instead.");
  // Lets the innermost frame, layout, also answer to the render generation, so a cx made by the
  // outer call works inside the nested one.
  ScopeAdopt(renderGen);
  // Both numbers lead to the same frame, so they share one hold. It ends with each pass of the
  // loop, which is what lets the second generation acquire it.
  for (u64 gen : {renderGen, layoutGen}) {
    ShellErrorClear(&error);
    ScopeHostContext host = ScopeHostForGeneration(gen, &error);
    EXPECT_TRUE(host.active) << gen;
    EXPECT_EQ(host.generation, layoutGen) << "the hold is on the frame's own generation";
    EXPECT_TRUE(ShellErrorIsEmpty(error));
    ScopeHostContext busy = ScopeHostForGeneration(gen, &error);
    EXPECT_FALSE(busy.active) << "held already";
    EXPECT_FALSE(ShellErrorIsEmpty(error));
  }
  ShellErrorClear(&error);
  EXPECT_FALSE(ScopeHostForGeneration(0, &error).active);
  EXPECT_FALSE(ShellErrorIsEmpty(error));
  ShellErrorClear(&error);
  layout.Leave();
  // With layout gone, render is innermost again and live by its own number, with no adoption
  // needed. A null error pointer is accepted.
  EXPECT_TRUE(ScopeHostForGeneration(renderGen, nullptr).active);
  ScopeAdopt(0);
  EXPECT_FALSE(ScopeHostForGeneration(layoutGen, nullptr).active) << "the adopting frame is gone";
}

TEST_F(CallScopeTest, AHoldEndsWithItsFrame) {
  // Declared outside the block so that the hold outlives the frame it marks.
  ScopeHostContext host;
  {
    CallScopeGuard scope = Enter(window, app);
    host = ScopeCurrentHost();
    EXPECT_TRUE(host.active);
  }
  host.Release();  // its frame is gone: nothing to clear
  CallScopeGuard again = Enter(window, app);
  // The new scope has its own generation and mark, so neither the old hold nor its late release
  // affects it.
  EXPECT_TRUE(ScopeCurrentHost().active);
}

TEST(CallScope, PhaseNames) {
  struct Case {
    // Written as plain numbers so that renumbering the phases fails here. Values outside 0 to 3
    // are treated as render, with notify refused.
    u8 phase;
    const char* name;
    bool notify;
  } cases[] = {{0, "render", false}, {1, "event", true},   {2, "task", true},
               {3, "layout", false}, {7, "render", false}, {255, "render", false}};
  for (const Case& c : cases) {
    EXPECT_STREQ(ScopePhaseName(c.phase), c.name) << (int)c.phase;
    EXPECT_EQ(ScopePhaseAllowsNotify(c.phase), c.notify) << (int)c.phase;
  }
  // Built from pointer and length, so no terminating zero is assumed. Only the first 24 characters
  // are compared; the full wording is checked in the generation test above.
  EXPECT_EQ(std::string(ScopeStaleContextMessage().s, (size_t)ScopeStaleContextMessage().len).substr(0, 24),
            "cx is no longer valid: i");
}

}  // namespace
}  // namespace vorn::shell
