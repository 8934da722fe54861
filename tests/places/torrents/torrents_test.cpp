// The torrent front end in the whole file-manager view drawn headless: magnet links pasted from
// the clipboard, Enter on a .torrent file, the rows above the status bar with their Cancel
// buttons, the 500 ms tick (driven by the test) that announces finished downloads, a download
// whose data is never confirmed written, one whose save folder cannot be made, HOME unset and
// the screenshot mode. Downloads come from a seeder on 127.0.0.1 (torrent_test_peer.h); the
// engine keeps to 127.0.0.1 (MVX_TORRENT_LISTEN_INTERFACE, set by the settings fixture). A frame
// of two rows and one of a failed row go to "torrents_png".

#include "places/torrents/torrents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "torrent_test_peer.h"
#include "transfer/file_transfer.h"
#include "transfer/view_window_fixture.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/plat.h"
#include "window/notifications.h"
#include "window/status_area.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDownloadSeconds = 120;  // a loaded two-core machine
// What shutdown waits for the worker here: a slow stop is waited for, never taken for a hang.
constexpr int kTorrentsStopWaitMs = 60000;

// Forty characters is the length of a SHA-1 info hash in hex, so the links parse as real ones.
// Different digits give different torrents, and Hash('1') is "1111..." up to forty.
std::string Hash(char digit) { return std::string(40, digit); }

// The name goes into the link as it stands, so callers pass it already encoded: "First+One" here
// is drawn in the row as "First One".
std::string MagnetOf(char digit, const std::string& name) {
  return "magnet:?xt=urn:btih:" + Hash(digit) + "&dn=" + name;
}

// The torrent engine and its overrides are process-wide, not members of the fixture, so both ends
// of each test reset them. Otherwise a download or a shortened wait would leak into the next test.
class TorrentsTest : public ViewWindowTest {
 protected:
  // The base goes first, so home is read from the HOME that its set-up leaves behind. Tests build
  // the Downloads path from it.
  void SetUp() override {
    ViewWindowTest::SetUp();
    TorrentsForgetInit();
    TorrentEngineSetShutdownWaitMs(kTorrentsStopWaitMs);
    home = getenv("HOME");
  }
  // Shutdown comes before the overrides are cleared, so the worker is still given the long wait of
  // 60000 ms and a test's flush gate stays in place until it has stopped. The base is torn down
  // last, the reverse of SetUp.
  void TearDown() override {
    TorrentsShutdown();
    TorrentEngineSetShutdownWaitMs(0);
    TorrentEngineSetFlushGate(nullptr);
    TorrentEngineSetWrittenWaitMs(0);
    TorrentsForgetInit();
    gForScreenshots = false;
    ViewWindowTest::TearDown();
  }
  void Clip(const std::string& text) { vorn::PlatClipboardSetText(window, S(text)); }
  // Links go through the ordinary paste command, the same one that pastes files, so the tests also
  // cover the choice between the two.
  void Paste() { Run(kCmdPasteFiles); }
  // Calls the tick handler directly with a context built by hand, then draws. The draw matters:
  // Shown and ViewFindEl look at the element tree, which shows a change of state only after the
  // next Draw.
  void Tick() {
    vorn::Ctx tickCtx{app, window, nullptr, view->entity, 0};
    TorrentsOnTick(view, &tickCtx, nullptr);
    Draw();
  }
  // Ticks until done() holds or the download deadline passes, as the 500 ms timer would.
  void TickUntil(const std::function<bool()>& done) {
    // Nothing tells the caller whether done() held or the time ran out, so each test asserts its
    // condition again after this returns.
    TorrentTestEventually(
        [&] {
          Tick();
          return done();
        },
        kDownloadSeconds);
  }
  // Reading doesn't clear the list, so a test compares against everything announced since it
  // began, not just the latest message.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const AppNotification& n : view->notifications) out.push_back(Std(n.message));
    return out;
  }
  // Compares whole texts, not parts: "0 peers" is found only if some element's text is exactly
  // that.
  bool Shown(const std::string& text) {
    std::vector<std::string> texts;
    vorn::ElTreeTexts(root, &texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  std::string Pending() const { return dataDir() + "/torrents"; }
  std::string dataDir() const { return Std(gTestDataDir) + "/MorvaneFileManager"; }
  // The error_code keeps a folder that can't be opened from throwing, so a missing folder and an
  // empty one both give an empty list. Directory order is unspecified, hence the sort before lists
  // are compared.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Gives the id at a position in the engine's own order, or 0 when the list is shorter than that.
  // Positions shift when a download leaves, so tests keep the id if they need it later.
  static int IdOf(int index) {
    std::vector<int> ids;
    TorrentEngineForEach([](const TorrentEngineRow& r, void* c) { static_cast<std::vector<int>*>(c)->push_back(r.id); },
                         &ids);
    return index < int(ids.size()) ? ids[size_t(index)] : 0;
  }

  // A copy, not the pointer from getenv, so it outlives unsetenv and can be used to put HOME back.
  std::string home;
};

TEST_F(TorrentsTest, PastedMagnetLinesBecomeDownloadsAndNoFilesArePasted) {
  std::vector<std::string> before = Names(work);
  // Three kinds of line at once: a bare link, a link with spaces around it and a CRLF ending, and
  // a file path. One magnet line is enough to make the whole paste a torrent paste.
  Clip(MagnetOf('1', "First+One") + "\n   " + MagnetOf('2', "Second") + "  \r\n" + work + "/a.txt\n");
  Paste();
  EXPECT_EQ(TorrentEngineCount(), 2);
  EXPECT_EQ(Names(work), before) << "the path line was not pasted as a file";
  // One pending file per download, named by info hash.
  EXPECT_EQ(Names(Pending()), (std::vector<std::string>{Hash('1') + ".magnet", Hash('2') + ".magnet"}));
  EXPECT_EQ(ReadAll(Pending() + "/" + Hash('2') + ".magnet"), MagnetOf('2', "Second")) << "the trimmed line";
  Draw();
  EXPECT_TRUE(Shown("First One"));
  EXPECT_TRUE(Shown("Second"));
  EXPECT_TRUE(Shown("Getting torrent info"));
  EXPECT_TRUE(Shown("0 peers"));
  EXPECT_TRUE(Messages().empty()) << "a started download shows its row, no message";

  // The same link again adds neither a download nor a pending file; the user gets a message
  // instead.
  Clip(MagnetOf('2', "Second"));
  Paste();
  EXPECT_EQ(TorrentEngineCount(), 2);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Already downloading from the clipboard"});
  EXPECT_EQ(Names(Pending()).size(), 2u);
}

TEST_F(TorrentsTest, WhichClipboardLinesAreMagnetLinks) {
  // " \t magnet:?x \t " trims to nine bytes and passes, so the test is on prefix and length, not
  // on a valid hash. Case is ignored, the link must start its line, and it may be on a later line
  // than the first.
  struct Case {
    std::string text;
    bool magnet;
  } cases[] = {
      {MagnetOf('3', "x"), true},
      {"MAGNET:?XT=urn:btih:" + Hash('3'), true},
      {"magnet:?", false},  // eight bytes: too short
      {" \t magnet:?x \t ", true},
      {"see magnet:?xt=urn:btih:" + Hash('3'), false},
      {"", false},
      {work + "/a.txt\n" + "magnet:?xt=urn:btih:" + Hash('3'), true},
  };
  for (const Case& c : cases) {
    Clip(c.text);
    EXPECT_EQ(ClipboardHasMagnet(window), c.magnet) << c.text;
  }
  EXPECT_EQ(TorrentEngineCount(), 0) << "asking adds nothing";
  // The ending is matched in any case, but something must stand before it: a file named just
  // ".torrent" is refused.
  for (const char* path : {"x.torrent", "/d/A.TORRENT", "/d/b.Torrent"})
    EXPECT_TRUE(PathIsTorrentFile(S(path))) << path;
  for (const char* path : {".torrent", "/d/a.torrents", "/d/a.txt", ""})
    EXPECT_FALSE(PathIsTorrentFile(S(path))) << path;
}

TEST_F(TorrentsTest, EnterOnATorrentFileDownloadsItAndTheTickAnnouncesItOnce) {
  TorrentTestSwarm swarm;
  std::string seeds = dir / "seeds";
  std::string bytes = TorrentTestBytes(2 << 20, 21);
  std::string torrent = swarm.SeedFile(seeds, "movie.bin", bytes);
  // Written before AppGoDir so that the folder listing contains it and the row can be found by
  // name.
  TorrentTestWrite(fs::path(work) / "movie.torrent", torrent);
  ASSERT_TRUE(AppGoDir(view, S(work)));
  int row = FileListFindName(&view->list, S("movie.torrent"));
  ASSERT_GE(row, 0);
  ASSERT_TRUE(AppActivateRow(view, row));
  ASSERT_EQ(TorrentEngineCount(), 1) << "Enter started the download instead of opening the file";
  // Taken now because a finished download leaves the engine's list, and the id is needed
  // afterwards to look for its Cancel button.
  int id = IdOf(0);
  Draw();
  EXPECT_TRUE(Shown("movie.bin"));

  TickUntil([&] { return TorrentEngineCount() == 0; });
  ASSERT_EQ(TorrentEngineCount(), 0) << "the finished download left at a tick";
  EXPECT_EQ(Messages(), std::vector<std::string>{"Downloaded movie.bin"});
  EXPECT_EQ(ViewFindEl(root, "torrent-cancel-" + std::to_string(id)), nullptr);
  EXPECT_FALSE(Shown("movie.bin")) << "its row is gone";
  Tick();
  EXPECT_EQ(Messages().size(), 1u) << "announced once";
  EXPECT_EQ(ReadAll(home + "/Downloads/movie.bin"), bytes);
  EXPECT_TRUE(Names(Pending()).empty()) << "its pending file went with it";
}

TEST_F(TorrentsTest, TwoDownloadsTakeFortyFourPointsAndCancelRemovesOnlyTheSecond) {
  // Measured before any download exists, so the later difference is the height of the torrent rows
  // alone: 2 x 22 = 44.
  float bottom = AppStatusAreaH(view);
  std::string seeds = dir / "seeds";
  TorrentTestWrite(fs::path(seeds) / "waiting.iso", TorrentTestBytes(3 << 20, 22));
  std::string file = dir / "waiting.torrent";
  TorrentTestWrite(file, TorrentTestMake(seeds, "waiting.iso", ""));  // no tracker, no peer: it waits
  TorrentStartFile(window, S(file));
  Clip(MagnetOf('5', "Cancelled"));
  Paste();
  ASSERT_EQ(TorrentEngineCount(), 2);
  EXPECT_EQ(TorrentRowsH(), 44);
  EXPECT_EQ(AppStatusAreaH(view) - bottom, 44) << "the bottom area grew by two rows";
  Draw();
  vorn::El* first = ViewFindEl(root, "torrent-" + std::to_string(IdOf(0)));
  vorn::El* firstCancel = ViewFindEl(root, "torrent-cancel-" + std::to_string(IdOf(0)));
  vorn::El* second = ViewFindEl(root, "torrent-cancel-" + std::to_string(IdOf(1)));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(firstCancel, nullptr);
  ASSERT_NE(second, nullptr);
  // The element called "torrent-" plus the id is 120 by 6, smaller than its row, so the row pitch
  // below is measured between the two Cancel buttons.
  EXPECT_EQ(first->bounds.w, 120);
  EXPECT_EQ(first->bounds.h, 6);
  EXPECT_EQ(second->bounds.y - firstCancel->bounds.y, 22) << "rows of 22 points, in the engine's order";
  EXPECT_LE(second->bounds.y + second->bounds.h, float(kH));
  EXPECT_TRUE(Shown("0.0% of " + Std(TransferSizeTemp(3 << 20)))) << "a .torrent file brings its size";
  EXPECT_TRUE(Shown(Std(TransferSizeTemp(0)) + "/s"));
  EXPECT_TRUE(Shown("Getting torrent info")) << "the magnet link waits for its metadata";
  vorn::HeadlessFrame f(window, kW, kH);
  EXPECT_TRUE(f.WritePng("torrents_png", "two_rows.png"));

  // Saved before the click, since the check afterwards must show that the first download is the
  // one left.
  int kept = IdOf(0);
  vorn::TestSimulateClick(
      window, base::PointF{second->bounds.x + second->bounds.w / 2, second->bounds.y + second->bounds.h / 2}, {});
  Draw();
  ASSERT_EQ(TorrentEngineCount(), 1);
  EXPECT_EQ(IdOf(0), kept);
  EXPECT_TRUE(Shown("waiting.iso"));
  EXPECT_FALSE(Shown("Cancelled"));
  EXPECT_TRUE(Messages().empty()) << "cancelling says nothing";
  // An ASSERT, so that the next line never indexes an empty list. The ending tells the two apart:
  // .torrent for a started file, .magnet for a link.
  ASSERT_EQ(Names(Pending()).size(), 1u);
  EXPECT_NE(Names(Pending())[0].find(".torrent"), std::string::npos) << "only the cancelled one's file went";
}

// The engine's flush gate never lets the flush through, so the client never says the data is in
// the file and the download fails after its (shortened) wait: the row says so, keeps its Cancel
// and its pending file, and the tick never announces it as downloaded.
TEST_F(TorrentsTest, ADownloadNeverConfirmedWrittenKeepsItsRowWithTheErrorAndIsNotAnnounced) {
  // Both overrides are set before the download starts, so they're in force when its data arrives.
  TorrentEngineSetFlushGate([] { return false; });
  TorrentEngineSetWrittenWaitMs(300);
  TorrentTestSwarm swarm;
  std::string seeds = dir / "seeds";
  std::string torrent = swarm.SeedFile(seeds, "unsaved.bin", TorrentTestBytes(300000, 23));
  std::string file = dir / "unsaved.torrent";
  TorrentTestWrite(file, torrent);
  TorrentStartFile(window, S(file));
  ASSERT_EQ(TorrentEngineCount(), 1);
  int id = IdOf(0);

  TickUntil([&] { return Shown("Not confirmed written to disk"); });
  ASSERT_TRUE(Shown("Not confirmed written to disk"));
  // One more tick after the error has appeared, to show that a later tick doesn't announce the
  // download either.
  Tick();
  EXPECT_EQ(TorrentEngineCount(), 1) << "the failed download stays listed";
  EXPECT_TRUE(Messages().empty()) << "never \"Downloaded\"";
  EXPECT_FALSE(Shown("100.0% of " + Std(TransferSizeTemp(300000)))) << "the error takes the place of the progress";
  EXPECT_TRUE(Shown("unsaved.bin"));
  vorn::El* cancel = ViewFindEl(root, "torrent-cancel-" + std::to_string(id));
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(Names(Pending()).size(), 1u) << "kept, so the next run checks the data again";
  vorn::TestSimulateClick(
      window, base::PointF{cancel->bounds.x + cancel->bounds.w / 2, cancel->bounds.y + cancel->bounds.h / 2}, {});
  Draw();
  EXPECT_EQ(TorrentEngineCount(), 0) << "Cancel lets it go";
  EXPECT_TRUE(Names(Pending()).empty());
}

// A file stands where HOME's Downloads folder should be, so the client stops the download on
// that error: the row shows the file and the system's reason in place of progress, keeps its
// Cancel and its pending file, and is never announced; the file in the way keeps its bytes.
TEST_F(TorrentsTest, ADownloadWhoseSaveFolderIsAFileShowsTheErrorInItsRow) {
  TorrentTestSwarm swarm;
  std::string seeds = dir / "seeds";
  std::string torrent = swarm.SeedFile(seeds, "stuck.bin", TorrentTestBytes(300000, 24));
  std::string file = dir / "stuck.torrent";
  TorrentTestWrite(file, torrent);
  // Must be in place before the start, so the download meets a file where it needs a folder.
  TorrentTestWrite(home + "/Downloads", "in the way");
  TorrentStartFile(window, S(file));
  ASSERT_EQ(TorrentEngineCount(), 1);
  int id = IdOf(0);

  // The reason is built with strerror, so the expected text follows the system's own wording for
  // ENOTDIR.
  std::string error = "Could not use stuck.bin: " + std::string(std::strerror(ENOTDIR));
  TickUntil([&] { return Shown(error); });
  ASSERT_TRUE(Shown(error));
  Tick();
  EXPECT_EQ(TorrentEngineCount(), 1) << "the failed download stays listed";
  EXPECT_TRUE(Messages().empty()) << "never \"Downloaded\"";
  std::vector<std::string> texts;
  vorn::ElTreeTexts(root, &texts);
  // Searches every text for a fragment, since Shown matches only whole strings and would miss a
  // percentage or speed with an unexpected number.
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find("% of "), std::string::npos) << "the error takes the place of the progress: " << text;
    EXPECT_FALSE(text.ends_with("B/s")) << "and of the speed: " << text;
  }
  EXPECT_FALSE(Shown("Getting torrent info"));
  EXPECT_TRUE(Shown("stuck.bin"));
  EXPECT_EQ(Names(Pending()).size(), 1u) << "kept, so the next run tries again";
  vorn::HeadlessFrame f(window, kW, kH);
  EXPECT_TRUE(f.WritePng("torrents_png", "failed_row.png"));
  vorn::El* cancel = ViewFindEl(root, "torrent-cancel-" + std::to_string(id));
  ASSERT_NE(cancel, nullptr);
  vorn::TestSimulateClick(
      window, base::PointF{cancel->bounds.x + cancel->bounds.w / 2, cancel->bounds.y + cancel->bounds.h / 2}, {});
  Draw();
  EXPECT_EQ(TorrentEngineCount(), 0) << "Cancel lets it go";
  EXPECT_TRUE(Names(Pending()).empty());
  EXPECT_EQ(ReadAll(home + "/Downloads"), "in the way");
}

TEST_F(TorrentsTest, WithoutAHomeFolderAPasteCannotStart) {
  unsetenv("HOME");
  Clip(MagnetOf('6', "Nowhere"));
  Paste();
  // HOME belongs to the whole process, so it's put back right after the paste, before the checks
  // and the teardown.
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(TorrentEngineCount(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Could not start torrent from the clipboard"});
}

TEST_F(TorrentsTest, StartUpRestoresThePendingDownloadsButNotInTheScreenshotMode) {
  // Written by hand under the name a paste would give it, standing in for a download left by an
  // earlier run.
  TorrentTestWrite(fs::path(Pending()) / (Hash('7') + ".magnet"), MagnetOf('7', "Kept"));
  gForScreenshots = true;
  TorrentsRestorePending();
  EXPECT_EQ(TorrentEngineCount(), 0) << "nothing restored while taking screenshots";
  // A download can still start in this mode; it just leaves no pending file, so the folder holds
  // only the one written above.
  Clip(MagnetOf('8', "Shot"));
  Paste();
  EXPECT_EQ(TorrentEngineCount(), 1);
  EXPECT_EQ(Names(Pending()), std::vector<std::string>{Hash('7') + ".magnet"}) << "nothing kept for the next run";

  // Acts out a restart within one process: stop, forget the set-up, leave the mode, restore. A
  // count of 1 afterwards shows that the '8' download is gone and the '7' one came back from its
  // file.
  TorrentsShutdown();
  TorrentsForgetInit();
  gForScreenshots = false;
  TorrentsRestorePending();
  EXPECT_EQ(TorrentEngineCount(), 1);
  Draw();
  EXPECT_TRUE(Shown("Kept"));
}

}  // namespace
