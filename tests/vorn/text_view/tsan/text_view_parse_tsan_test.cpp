// Concurrency of text view parse jobs, built and run under ThreadSanitizer (ctest label "tsan"):
// many states stream text while their jobs run on the pool, some are replaced or dropped while a
// job is in flight, and the main thread lands the results. Survivors must end with exactly their
// text, shown as a whole parse of it would show it; dropped ones must leave nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/rich_text/document_parse.h"
#include "vorn/rich_text/rendered_index.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {
namespace {

constexpr int kStates = 12;
constexpr int kChunks = 150;

std::string Chunk(int state, int i) {
  static const char* pieces[] = {"word ", "more **bold** ", "\n\n", "- item ", "`code` ", "# Head ", "x\n"};
  return std::string(pieces[(state + i) % 7]) + std::to_string(i) + " ";
}

std::string WholeParseText(const std::string& source) {
  base::Arena* arena = base::ArenaNew();
  MdNode* doc = MdParse(arena, base::Str(source.c_str(), (int)source.size()));
  RenderedIndex* x = RenderedIndexNew(doc, base::Str(source.c_str(), (int)source.size()));
  std::string out(RenderedIndexText(x).s, size_t(RenderedIndexText(x).len));
  RenderedIndexFree(x);
  base::ArenaDelete(arena);
  return out;
}

TEST(TextViewParseStress, StreamingReplacingAndDroppingStatesWhileJobsRun) {
  App* app = TestAppNew();
  std::vector<Entity<TextViewState>> states;
  std::vector<std::string> texts(kStates);
  for (int s = 0; s < kStates; s++) states.push_back(TextViewState::Markdown(app, base::Str("start\n\n")));
  for (int s = 0; s < kStates; s++) texts[s] = "start\n\n";
  for (int i = 0; i < kChunks; i++) {
    for (int s = 0; s < kStates; s++) {
      TextViewState* st = EntityGet(app, states[s]);
      if (!st) continue;
      if (s % 4 == 3 && i == kChunks / 2) {  // dropped mid-stream, a job most likely in flight
        EntityDrop(app, states[s].id);
        continue;
      }
      if (s % 4 == 2 && i % 50 == 49) {  // replaced: older results must never show again
        texts[s] = "replaced " + std::to_string(i) + "\n\n" + std::string(5000, 'r');
        st->SetText(base::Str(texts[s].c_str(), (int)texts[s].size()), app, nullptr);
        continue;
      }
      std::string piece = Chunk(s, i);
      texts[s] += piece;
      st->PushStr(base::Str(piece.c_str(), (int)piece.size()), app, nullptr);
    }
    ExecDrain();
  }
  ASSERT_TRUE(ExecWaitIdle(60000));
  for (int s = 0; s < kStates; s++) {
    TextViewState* st = EntityGet(app, states[s]);
    if (s % 4 == 3) {
      EXPECT_EQ(st, nullptr);
      continue;
    }
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->job, nullptr);
    EXPECT_EQ(std::string(st->Source().s, size_t(st->Source().len)), texts[s]) << s;
    base::Str shown = st->RenderedText().text;
    EXPECT_EQ(std::string(shown.s, size_t(shown.len)), WholeParseText(texts[s])) << s;
  }
  EXPECT_EQ(ExecPending(), 0);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
