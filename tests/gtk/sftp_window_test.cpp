// Adding an SFTP store in the program's real window on a private X server, driven with real key
// presses (xdotool), against a private sshd on 127.0.0.1 started by the test: the chooser's "SFTP"
// row opens "Add SFTP", the keys fill it with a private key that has a passphrase (which ssh asks
// the program itself for, in its askpass mode), Enter saves the store after its test, and Alt+Home
// lists the store, whose root a double click opens. What the window shows is read from the
// program's layout dump; screenshots are kept among the test artefacts, in "sftp_window".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"
#include "sshd_process.h"

namespace {

class SftpWindow : public ProgramWindowTest {
 protected:
  SftpWindow() : ProgramWindowTest("sftp_window") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    std::ofstream(fx_.data + "/MorvaneFileManager/settings.txt")
        << "KeyBindings [\n\t[\n\t\tCommand = add-online-storage\n\t\tKeys = ctrl-alt-o\n\t]\n]\n";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }

  std::string dump_;
};

TEST_F(SftpWindow, TheChoosersRowAndTheDialogSaveAStoreForTheTestsSshdThatAltHomeOpens) {
  if (!TestSshd::Available() || access("/usr/bin/ssh", X_OK) != 0) GTEST_SKIP() << "no ssh or sshd";
  std::string sshdDir = fx_.root / "sshd";
  mkdir(sshdDir.c_str(), 0700);
  mkdir((fx_.home + "/.ssh").c_str(), 0700);  // ssh keeps the server's key there
  TestSshd sshd;
  std::string why;
  ASSERT_TRUE(sshd.Start(sshdDir, "", &why)) << why;
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("report.txt"); }));

  Keys(main, "ctrl+alt+o");
  ASSERT_TRUE(Eventually([&] { return Shows("Add online storage"); }));
  Type(main, "sftp");
  ASSERT_TRUE(Eventually([&] { return Shows("SFTP") && !Shows("S3 compatible"); }));
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Shows("Add SFTP"); })) << "the SFTP row opens the dialog";
  // The focus is in the name field; Tab moves through host, port, user, password, key and
  // passphrase.
  Type(main, "lab");
  Keys(main, "Tab");
  Type(main, "127.0.0.1");
  Keys(main, "Tab");
  Type(main, std::to_string(sshd.port()));
  Keys(main, "Tab");
  Type(main, sshd.user());
  Keys(main, "Tab Tab");
  Type(main, sshd.keyPass());
  Keys(main, "Tab");
  Type(main, TestSshd::kPassphrase);
  Shot(main, "dialog.png");
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return !Shows("Add SFTP"); })) << "the test passed and the dialog closed";
  EXPECT_NE(ReadAll(fx_.home + "/.ssh/known_hosts").find("ssh-ed25519"), std::string::npos) << "ssh connected";

  Keys(main, "alt+Home");
  ASSERT_TRUE(Eventually([&] { return Shows("lab"); })) << "the home view lists the store";
  std::vector<LayoutBox> rows = BoxesWithText(Boxes(), "lab");
  ASSERT_FALSE(rows.empty());
  ClickAt(int(rows.back().CentreX()), int(rows.back().CentreY()), 2);
  EXPECT_TRUE(Eventually([&] { return Shows("usr") && Shows("tmp"); })) << "the server's root is listed";
  Shot(main, "store.png");
}

}  // namespace
