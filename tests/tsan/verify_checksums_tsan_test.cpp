// The Verify Checksums job under ThreadSanitizer: its thread hashes the listed files while the
// window polls it the way its timer does, and the window closes the tool at different moments
// (at once, mid-hash, after the end). Whatever the order, the job is freed exactly once: by the
// tool when the thread was done, else by the thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_list/file_list.h"
#include "test_files.h"
#include "tools/checksums.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "window/app_view.h"

namespace verify_checksums_tsan_test {

std::vector<base::PlatJoinable*> gThreads;

bool JoinableThread(base::Func0 fn) {
  base::PlatJoinable* t = base::PlatThreadStart(fn);
  if (t) gThreads.push_back(t);
  return t != nullptr;
}

TEST(VerifyChecksumsTsan, ClosingAtAnyMomentFreesTheJobOnce) {
  TestDir dir;
  std::string big(4 << 20, 'x');
  std::ofstream(dir / "big.bin", std::ios::binary) << big;
  std::string sums;
  for (int i = 0; i < 6; i++) sums += std::string(64, '0') + " *big.bin\n";
  std::ofstream(dir / "sums.sha256") << sums;

  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  AppView* view = vorn::EntityGet(app, e);
  view->entity = e.id;
  VerifyThreadStarter old = VerifySetThreadStarter(&JoinableThread);
  ASSERT_TRUE(FileListLoad(&view->list, base::Str(dir.path.c_str())));
  for (int i = 0; i < view->list.count; i++) {
    FileRow* row = view->list.rows[i];
    row->selected = std::string(row->name.s, size_t(row->name.len)) == "sums.sha256";
  }
  // Polls before closing: 0 closes at once, larger counts close later, the last waits for the end.
  for (int polls : {0, 1, 3, 10, 30, -1}) {
    VerifyOpen(view, nullptr);
    ASSERT_NE(view->verifyTool, nullptr);
    for (int i = 0; (polls < 0 || i < polls) && VerifyTickWanted(view); i++) VerifyOnTick(view, nullptr, nullptr);
    if (polls < 0) {
      EXPECT_EQ(view->verifyTool->results.len, 6);
    }
    VerifyFreeView(view);
    EXPECT_EQ(view->verifyTool, nullptr);
  }
  for (base::PlatJoinable* t : gThreads) base::PlatThreadJoin(t);
  gThreads.clear();
  VerifySetThreadStarter(old);
  vorn::TestAppFree(app);
}

}  // namespace verify_checksums_tsan_test
