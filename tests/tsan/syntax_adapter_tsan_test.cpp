// Code editors closed while their background lex is queued, running or done, round after round:
// the thread sanitizer sees no race between a job and its editor (the job reads only its own copy
// of the text, and the editor clears the job's owner before it cancels), and the leak checker
// sees every job freed once, by the cancel or by its own completion.
#include <gtest/gtest.h>

#include <string>

#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/syntax_highlight.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"

namespace {

using namespace vorn;
using namespace vorn::component;

constexpr int kSynHlTsanRounds = 30;

TEST(SyntaxAdapterTsan, EditorsClosedAtEveryStageOfTheirJob) {
  ExecInit();
  std::string text;
  while (text.size() < 300 * 1024) text += "int value = 42; /* a line of C */ f(a, [b]);\n";
  signed char c = SyntaxLangFor(base::Str("c"));
  int installed = 0;
  for (int round = 0; round < kSynHlTsanRounds; round++) {
    auto* editor = new InputState();
    editor->mode = InputCodeEditor;
    InputSetValue(editor, base::Str(text.data(), i32(text.size())));
    Ctx ctx;
    SynHlRefresh(&ctx, editor, c, 0, Rgba{});
    SynHlAdapter* a = SynHlAdapterOf(editor);
    ASSERT_NE(a, nullptr);
    a->dueTime = TimeNow();  // the quiet period over
    SynHlRefresh(&ctx, editor, c, 0, Rgba{});
    ASSERT_NE(a->pendingJob, nullptr);
    switch (round % 3) {
      case 0:  // queued or just started
        break;
      case 1:  // most likely running
        base::PlatSleepMs(2);
        break;
      default:  // done: the result is installed first
        ASSERT_TRUE(ExecWaitIdle(20000));
        installed += a->upToDate && a->pendingJob == nullptr && a->runs.len > 0;
        break;
    }
    delete editor;
    if (round % 2 == 1) ASSERT_TRUE(ExecWaitIdle(20000));
  }
  EXPECT_TRUE(ExecWaitIdle(20000));
  EXPECT_EQ(installed, kSynHlTsanRounds / 3);
}

}  // namespace
