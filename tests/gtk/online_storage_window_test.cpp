// Adding an S3 store in the program's real window on a private X server, driven with real key
// presses and clicks (xdotool), against s3rver on 127.0.0.1: a key bound in the fixture's settings
// opens "Add online storage", "s3" and Enter open a provider's dialog, the keys fill it and Enter
// saves the store after its test; Alt+Home lists the store, a double click on its row shows the
// bucket, and the activity strip names the request. What the window shows is read from the
// program's layout dump; screenshots are kept among the test artefacts, in "online_storage".

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fs/s3/s3_client.h"
#include "gtk/layout_boxes.h"
#include "program_window_test.h"
#include "s3rver_process.h"
#include "test_str.h"

namespace {

class OnlineStorageWindow : public ProgramWindowTest {
 protected:
  OnlineStorageWindow() : ProgramWindowTest("online_storage") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    std::ofstream(fx_.data + "/MorvaneFileManager/settings.txt")
        << "KeyBindings [\n\t[\n\t\tCommand = add-online-storage\n\t\tKeys = ctrl-alt-o\n\t]\n"
        << "\t[\n\t\tCommand = toggle-activity-spy\n\t\tKeys = ctrl-alt-y\n\t]\n]\n";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  bool ShowsStarting(const std::string& prefix) const {
    for (const LayoutBox& b : Boxes()) {
      if (b.text.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  std::string dump_;
};

// Puts an object into the bucket through the program's own S3 client.
bool PutObject(const std::string& endpoint, const std::string& bucket, const std::string& key,
               const std::string& body) {
  S3Conn c;
  if (!ConnInit(&c, S("S3RVER"), S("S3RVER"), S(bucket), S(endpoint))) return false;
  vorn::HttpRsp rsp;
  bool ok = HttpObject(&c, S("PUT"), S(key), base::Str(), &rsp, base::Str(), S(body), nullptr) && rsp.status == 200;
  vorn::HttpRspFree(&rsp);
  ConnFree(&c);
  return ok;
}

TEST_F(OnlineStorageWindow, ABoundKeyTheChooserAndTheDialogSaveAStoreThatListsItsBucket) {
  TestS3rver server;
  std::string why;
  ASSERT_TRUE(server.Start({"photos"}, &why)) << why;
  ASSERT_TRUE(PutObject(server.Endpoint(), "photos", "beach.jpg", "sand"));
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));
  Keys(main, "ctrl+alt+y");  // the activity strip, shown once a request is made

  Keys(main, "ctrl+alt+o");
  ASSERT_TRUE(Eventually([&] { return Shows("Add online storage"); })) << "the bound key opens the chooser";
  Type(main, "s3");
  ASSERT_TRUE(Eventually([&] { return Shows("S3 compatible") && !Shows("SFTP"); }));
  Shot(main, "chooser.png");
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Shows("Add Alibaba (S3)"); })) << "the first matching row's dialog";
  // The focus is in the access key field; Tab moves through the secret, the bucket and the endpoint.
  Type(main, "S3RVER");
  Keys(main, "Tab");
  Type(main, "S3RVER");
  Keys(main, "Tab");
  Type(main, "photos");
  Keys(main, "Tab");
  Type(main, server.Endpoint());
  Shot(main, "dialog.png");
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return !Shows("Add Alibaba (S3)"); })) << "the test passed and the dialog closed";
  EXPECT_TRUE(Eventually([&] { return Shows("Activity:") && Shows("S3"); })) << "the strip names the test's request";

  Keys(main, "alt+Home");
  ASSERT_TRUE(Eventually([&] { return Shows("Locations") && Shows("Alibaba"); })) << "the home view lists the store";
  std::vector<LayoutBox> rows = BoxesWithText(Boxes(), "Alibaba");
  ASSERT_FALSE(rows.empty());
  ClickAt(int(rows.back().CentreX()), int(rows.back().CentreY()), 2);
  EXPECT_TRUE(Eventually([&] { return Shows("beach.jpg"); })) << "the bucket is listed";
  EXPECT_TRUE(Eventually([&] { return ShowsStarting("GET /photos"); })) << "the strip shows the listing's request";
  Shot(main, "bucket.png");
}

}  // namespace
