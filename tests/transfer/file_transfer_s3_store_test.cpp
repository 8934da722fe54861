// An S3 store saved by the settings, against s3rver on 127.0.0.1: it shows as a row of the home
// view and on the status bar's S3 button, a file list opened on it lists the bucket, and a copy
// started from a local folder (the F5 road: a transfer thread of a window) uploads a file that
// the list then shows.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/temp_arena_scope.h"
#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "fs/fs_factory.h"
#include "s3rver_process.h"
#include "settings_test_util.h"
#include "transfer/file_transfer.h"
#include "window/app_view.h"
#include "window/chrome/status_bar.h"

namespace {

constexpr const char kAccount[] = "S3RVER";  // s3rver's one account

std::vector<std::string> RowNames(const FileList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; i++) out.push_back(Std(FileRowLabel(list.rows[i])));
  return out;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct S3StoreWindowTest : SettingsTest {
  TestS3rver server;
  FileList list{};
  void SetUp() override {
    SettingsTest::SetUp();
    std::string why;
    ASSERT_TRUE(server.Start({"photos"}, &why)) << why;
    FavoritesInit();
  }
  void TearDown() override {
    FileListFree(&list);
    server.Stop();
    SettingsTest::TearDown();
  }
};

TEST_F(S3StoreWindowTest, ASavedStoreShowsListsAndTakesACopy) {
  ASSERT_TRUE(S3StoreAdd("Holiday", kAccount, kAccount, "photos", S(server.Endpoint())));

  // Alt+Home's rows and the status bar's S3 button name it.
  {
    TempArenaScope scope;
    base::Vec<HomeRow> rows;
    HomeViewRowsTemp(&rows);
    bool found = false;
    for (const HomeRow& r : rows) found = found || (Std(r.label) == "Holiday" && Std(r.name) == "s3://Holiday");
    EXPECT_TRUE(found);
    EXPECT_EQ(Std(StoreNameTemp(RemoteStoreS3, 0)), "Holiday");
  }

  // A folder made in the bucket shows when the store is opened.
  FileSystem* fs = FsxCreateForPath("s3://Holiday/");
  char err[256] = "";
  ASSERT_TRUE(fs->CreateDir("s3://Holiday/beach", err, sizeof err)) << err;
  fs->Quit();
  ASSERT_TRUE(FileListLoad(&list, "s3://Holiday"));
  EXPECT_STREQ(list.error, "");
  EXPECT_TRUE(Has(RowNames(list), "beach")) << ::testing::PrintToString(RowNames(list));

  // F5 from a local folder: the copy runs on a transfer thread of the window.
  std::string source = root + "/home/sunset.jpg";
  WriteAll(source, std::string(300000, 's'));
  std::unique_ptr<AppView> view{new AppView()};
  std::string sources = source + '\0' + '\0';
  ASSERT_TRUE(AppStartFileTransfer(view.get(), sources.data(), "s3://Holiday/beach", false));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool listed = false;
  while (!listed && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(FileListLoad(&list, "s3://Holiday/beach"));
    listed = Has(RowNames(list), "sunset.jpg");
  }
  EXPECT_TRUE(listed);
  view.reset();
}

}  // namespace
