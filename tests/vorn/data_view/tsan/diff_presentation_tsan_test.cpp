// The diff presentation jobs under ThreadSanitizer: states replace their files, their options
// and their background highlighter while jobs are queued or running, and every job that still
// finishes must touch nothing but its own copies.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "vorn/base/exec.h"
#include "vorn/data_view/diff_state.h"
#include "vorn/data_view/diff_state_test_util.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn::component {
namespace {

using namespace difftest;

constexpr int kDeadlineMs = 60000;  // a loaded two-core machine under the sanitizer

std::atomic<int> gReleased{0};

// Styles every word of the text; reads only what it is given.
void Words(void*, base::Str, base::Str text, base::Vec<DiffSyntaxStyle>* out) {
  for (int i = 0; i < text.len;) {
    while (i < text.len && (text.s[i] == ' ' || text.s[i] == '\n')) i++;
    int start = i;
    while (i < text.len && text.s[i] != ' ' && text.s[i] != '\n') i++;
    if (i > start) {
      DiffSyntaxStyle s;
      s.start = start;
      s.end = i;
      out->Append(s);
    }
  }
}
void Release(void*) { gReleased++; }

std::string Patch(int round, int files) {
  std::string out;
  for (int f = 0; f < files; f++) {
    std::string name = "f" + std::to_string(f) + (f % 2 ? ".cpp" : ".py");
    out += FileHead(name) + Hunk({" keep " + std::to_string(round), "-int old = " + std::to_string(f) + ";",
                                  "+long fresh = " + std::to_string(round) + ";", " tail"});
  }
  return out;
}

TEST(DiffPresentationTsan, StatesChangeWhileJobsRun) {
  App* app = TestAppNew();
  constexpr int kStates = 3;
  DiffState* states[kStates];
  for (DiffState*& s : states) {
    Entity<DiffState> e = EntityNewState<DiffState>(app);
    s = EntityGet(app, e);
    ASSERT_NE(s, nullptr);
    s->Bind(app, e.id);
  }
  gReleased = 0;
  int made = 0;
  for (int round = 0; round < 40; round++) {
    for (int i = 0; i < kStates; i++) {
      DiffState* s = states[i];
      switch ((round + i) % 4) {
        case 0:
          ASSERT_TRUE(SetPatch(s, Patch(round, 4)));
          break;
        case 1:
          s->SetBackgroundSyntaxHighlighter(&Words, nullptr, &Release, nullptr);
          made++;
          break;
        case 2:
          s->SetInlineUnit(true, round % 3 ? DiffInlineUnit::Word : DiffInlineUnit::Grapheme, nullptr);
          break;
        default:
          s->ClearSyntaxHighlighter(nullptr);
          break;
      }
      s->EnsureFilePresentation(true);
    }
    if (round % 3 == 0) ExecDrain();
  }
  // Let every state finish: each landing lets the next file start.
  for (int pass = 0; pass < 100; pass++) {
    for (DiffState* s : states) s->EnsureFilePresentation(true);
    ASSERT_TRUE(ExecWaitIdle(kDeadlineMs));
    ExecDrain();
  }
  for (DiffState* s : states) {
    EXPECT_EQ(s->job, nullptr);
    EXPECT_EQ(s->presentation_next, s->files.len);
  }
  TestAppFree(app);
  EXPECT_EQ(gReleased, made);
}

}  // namespace
}  // namespace vorn::component
