// The window's side of running transfers under ThreadSanitizer: two real copy workers write
// their progress and ask about existing files while the main thread ticks, draws the panel and
// the question, answers one question for all remaining files and cancels the other transfer from
// its row. Every field the two sides share is read and written under the transfer's mutex.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/temp_arena_scope.h"
#include "base/threads.h"
#include "test_files.h"
#include "transfer/file_transfer.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace transfer_tick_tsan_test {

constexpr int kFiles = 8;

std::string Sources(const TestDir& dir, const char* folder) {
  std::string list;
  for (int i = 0; i < kFiles; i++) {
    std::string path = dir / (std::string(folder) + "/f" + std::to_string(i));
    list += path + '\0';
  }
  return list + '\0';
}

TEST(TransferTickTsan, TickPanelAndQuestionBesideRunningWorkers) {
  TestDir dir;
  for (const char* d : {"s", "d1", "d2"}) std::filesystem::create_directories(dir / d);
  for (int i = 0; i < kFiles; i++) {
    std::string name = "/f" + std::to_string(i);
    std::ofstream(dir / ("s" + name)) << std::string(64 * 1024, char('a' + i));
    std::ofstream(dir / ("d1" + name)) << "old";  // every file asks in d1
  }
  int live = TransferRecordsLive();
  vorn::App* app = vorn::TestAppNew();
  vorn::ThemeStateOf(app);
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  AppView* view = vorn::EntityGet(app, e);
  view->entity = e.id;
  gFmViews.push_back(view);  // as its window's opening lists it; the destructor takes it out
  vorn::Ctx ctx{app, nullptr, nullptr, e.id, 0};
  std::string list = Sources(dir, "s");
  ASSERT_TRUE(AppStartFileTransfer(view, list.data(), base::Str((dir / "d1").c_str()), false));
  ASSERT_TRUE(AppStartFileTransfer(view, list.data(), base::Str((dir / "d2").c_str()), false));
  const int second = view->transfers[1]->id;
  int asked = 0;
  bool cancelled = false;
  for (int i = 0; i < 20000 && !view->transfers.IsEmpty(); i++) {
    TempArenaScope scope;
    ctx.arena = base::ArenaNew();  // one frame's arena
    vorn::TickEvent tick{100};
    FileTransferOnTick(view, &ctx, &tick);
    RenderFileTransfer(view, &ctx);
    RenderTransferConflict(view, &ctx);
    base::ArenaDelete(ctx.arena);
    ctx.arena = nullptr;
    if (view->conflictTransfer) {
      asked++;
      ConflictOnToggleAll(view, &ctx, nullptr);
      ConflictOnAnswer(view, &ctx, nullptr, 3);  // skip, for all remaining files
    }
    if (!cancelled && i == 3) {
      FileTransferOnCancel(view, &ctx, nullptr, second);
      cancelled = true;
    }
    SleepInMs(1);
  }
  EXPECT_TRUE(view->transfers.IsEmpty());
  EXPECT_EQ(asked, 1) << "one answer settled every later conflict";
  for (int i = 0; i < kFiles; i++) EXPECT_EQ(ReadAll(dir / ("d1/f" + std::to_string(i))), "old");
  vorn::TestAppFree(app);
  EXPECT_EQ(TransferRecordsLive(), live);
}

}  // namespace transfer_tick_tsan_test
