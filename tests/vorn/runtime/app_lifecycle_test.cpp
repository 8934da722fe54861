// Releasing the application: editor states that windows keep (a text field's keyed state) go
// while the windows themselves go, one window after another, and the windows' records of the last
// frame let go of each state without reading a window that is already gone.

#include <gtest/gtest.h>

#include "runtime_fixture.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

int gStatesDropped = 0;

void DropState(void* data) {
  delete static_cast<InputState*>(data);
  gStatesDropped++;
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

}  // namespace
}  // namespace vorn
