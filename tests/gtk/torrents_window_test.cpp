// Torrents in the program's real window on a private X server, against a seeder and a tracker
// stand-in on 127.0.0.1 in this test's process (the program keeps to 127.0.0.1 through
// MVX_TORRENT_LISTEN_INTERFACE): a magnet link of the seeder put on the clipboard with xclip and
// Ctrl+V in a folder show a row, then "Downloaded %s", and the file lands in $HOME/Downloads;
// Enter on a .torrent file starts another download. Screenshots go to "torrents_window".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "program_window_test.h"
#include "test_files.h"
#include "torrent_test_peer.h"

namespace {

namespace fs = std::filesystem;

class TorrentsWindow : public ProgramWindowTest {
 protected:
  TorrentsWindow() : ProgramWindowTest("torrents_window") {}

  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  bool Shows(const std::string& text) const { return !BoxesWithText(LastLayoutFrame(dump_), text).empty(); }
  void XclipCopy(const std::string& text) {
    std::string file = fx_.root / "clip.txt";
    std::ofstream(file, std::ios::binary) << text;
    std::string cmd = Display() + "xclip -i -selection clipboard '" + file + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  std::string dump_;
};

TEST_F(TorrentsWindow, CtrlVOfAMagnetDownloadsItAndEnterOnATorrentFileStartsAnother) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
  TorrentTestSwarm swarm;
  std::string seeds = fx_.root / "seeds";
  std::string first = TorrentTestBytes(3 << 20, 41), second = TorrentTestBytes(1 << 20, 42);
  TorrentTestWrite(fs::path(seeds) / "first-film.bin", first);
  TorrentTestWrite(fs::path(seeds) / "second-film.bin", second);
  std::string firstTorrent = TorrentTestMake(seeds, "first-film.bin", "");
  std::string secondTorrent = TorrentTestMake(seeds, "second-film.bin", swarm.TrackerUrl());
  swarm.Seed(firstTorrent, seeds);
  swarm.Seed(secondTorrent, seeds);
  TorrentTestWrite(fx_.home + "/zz-second.torrent", secondTorrent);

  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("zz-second.torrent"); })) << "the home folder's listing";

  XclipCopy(TorrentTestMagnet(TorrentTestHashHex(firstTorrent), "First+Film", swarm.SeederPort()));
  Keys(main, "ctrl+v");
  ASSERT_TRUE(Eventually([&] { return Shows("Cancel") && (Shows("First Film") || Shows("first-film.bin")); }))
      << "the download's row";
  Shot(main, "row.png");
  ASSERT_TRUE(Eventually([&] { return Shows("Downloaded first-film.bin"); })) << "the finished download's message";
  Shot(main, "downloaded.png");
  EXPECT_EQ(ReadAll(fx_.home + "/Downloads/first-film.bin"), first);
  EXPECT_FALSE(Shows("Cancel")) << "its row is gone";

  Type(main, "zz");
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Shows("Downloaded second-film.bin"); })) << "Enter started the .torrent file";
  EXPECT_EQ(ReadAll(fx_.home + "/Downloads/second-film.bin"), second);
}

}  // namespace
