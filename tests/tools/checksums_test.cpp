// Checksum lines that sha256sum -c accepts and that the verifier reads back; the verifier's line
// forms, limits and names that would leave the folder; the Verify Checksums dialog in a headless window
// with its three row kinds (kept as a PNG), its show-matching switch and closing mid-hash.
#include "tools/checksums.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app_dialog_test.h"
#include "file_list/file_list.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"

namespace {

std::string CkStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }
base::Str CkS(const std::string& s) { return base::Str(s.data(), int(s.size())); }

// --- The verifier ---

struct CkVerified {
  std::vector<std::string> rows;  // "name=kind"
  int notChecksums = 0;
  std::string error;
};

// Runs the verify thread's body over a checksum file at once, on this thread.
CkVerified CkVerify(const std::string& sumsPath) {
  auto* job = new VerifyJob;
  job->path = base::StrDup(CkS(sumsPath));
  job->folder = base::StrDup(CkS(sumsPath.substr(0, sumsPath.rfind('/'))));
  VerifyThread(job);
  CkVerified v;
  EXPECT_TRUE(job->done);
  for (VerifyResult* r : job->results) v.rows.push_back(CkStd(r->name) + "=" + std::to_string(r->kind));
  v.notChecksums = job->notChecksums;
  v.error = CkStd(job->error);
  EXPECT_EQ(job->filesDone, int(v.rows.size()));
  VerifyJobFree(job);
  return v;
}

std::string CkHexOf(const std::string& path, ChecksumAlgo algo) {
  char hex[65], err[128];
  EXPECT_TRUE(HashFileHex(CkS(path), algo, nullptr, nullptr, hex, err, int(sizeof err))) << path;
  return hex;
}

std::string CkUpper(std::string s) {
  for (char& c : s) c = char(toupper(c));
  return s;
}

TEST(Verify, LineFormsAndNamesThatLeaveTheFolder) {
  TestDir dir;
  WriteAll(dir / "a.txt", "alpha");
  WriteAll(dir / "b (1).txt", "beta");
  WriteAll(dir / "c.txt", "gamma");
  mkdir((dir / "sub").c_str(), 0700);
  WriteAll(dir / "sub/d.txt", "delta");
  std::string a5 = CkHexOf(dir / "a.txt", kChecksumMd5), a1 = CkHexOf(dir / "a.txt", kChecksumSha1);
  std::string b256 = CkHexOf(dir / "b (1).txt", kChecksumSha256), c256 = CkHexOf(dir / "c.txt", kChecksumSha256);
  std::string d1 = CkHexOf(dir / "sub/d.txt", kChecksumSha1);
  std::string other = CkHexOf(dir / "c.txt", kChecksumMd5);
  std::string sums;
  sums += "\xEF\xBB\xBF";                         // a byte order mark
  sums += a5 + " *a.txt\r\n";                     // binary mark, CRLF
  sums += CkUpper(a1) + "  a.txt\r\n";            // upper-case digest, two blanks
  sums += "SHA256 (b (1).txt) = " + b256 + "\n";  // tag form, parentheses in the name
  sums += c256 + "\tc.txt\n";                     // a tab
  sums += d1 + " *sub/d.txt\n";                   // a sub-folder
  sums += other + " *a.txt\n";                    // the wrong digest
  sums += a5 + " *gone.txt\n";                    // missing
  sums += a5 + " *../a.txt\n";                    // outside: a ".." segment
  sums += a5 + " */etc/passwd\n";                 // outside: rooted
  sums += a5 + " *c:a.txt\n";                     // outside: a drive
  sums += a5 + " *sub/./d.txt\n";                 // outside: a "." segment
  sums += "# comment\n; comment\n\n   \r\n";      // skipped
  sums += a5 + "0 *a.txt\n";                      // 33 digits: not a checksum
  sums += a5 + " a.txt\n";                        // one blank then the name: not a checksum
  sums += a5 + " *\n";                            // an empty name: not a checksum
  sums += "MD5 () = " + a5 + "\n";                // an empty tag-form name: not a checksum
  sums += "hello world\n";                        // not a checksum
  sums += a5 + " *a.txt";                         // no final line feed
  WriteAll(dir / "sums.md5", sums);
  CkVerified v = CkVerify(dir / "sums.md5");
  EXPECT_EQ(v.error, "");
  EXPECT_EQ(v.rows, (std::vector<std::string>{"a.txt=0", "a.txt=0", "b (1).txt=0", "c.txt=0", "sub/d.txt=0", "a.txt=1",
                                              "gone.txt=2", "../a.txt=3", "/etc/passwd=3", "c:a.txt=3", "sub/./d.txt=3",
                                              "a.txt=0"}));
  EXPECT_EQ(v.notChecksums, 5);
}

// Our lines through sha256sum -c, and sha256sum's own lines through the verifier, for names
// holding a backslash and a line feed.
TEST(Verify, LinesAgreeWithSha256sumBothWays) {
  TestDir dir;
  const std::string names[] = {"plain.txt", "back\\slash.txt", "line\nfeed.txt"};
  base::StrBuilder ours;
  for (const std::string& n : names) {
    WriteAll(dir / n, "content of " + n);
    ChecksumAppendLine(&ours, CkS(CkHexOf(dir / n, kChecksumSha256)), CkS(n));
  }
  WriteAll(dir / "ours.sha256", CkStd(ours.AsStr()));
  ours.Free();
  std::string check = "cd '" + dir.path + "' && sha256sum -c ours.sha256 >/dev/null 2>&1";
  EXPECT_EQ(system(check.c_str()), 0) << ReadAll(dir / "ours.sha256");
  CkVerified back = CkVerify(dir / "ours.sha256");
  EXPECT_EQ(back.rows, (std::vector<std::string>{"plain.txt=0", "back\\slash.txt=0", "line\nfeed.txt=0"}));
  std::string make = "cd '" + dir.path + "' && sha256sum plain.txt 'back\\slash.txt' 'line\nfeed.txt' > theirs.sha256";
  ASSERT_EQ(system(make.c_str()), 0);
  CkVerified theirs = CkVerify(dir / "theirs.sha256");
  EXPECT_EQ(theirs.rows, back.rows) << ReadAll(dir / "theirs.sha256");
  EXPECT_EQ(theirs.notChecksums, 0);
}

TEST(Verify, UnreadableAndOversizedChecksumFiles) {
  TestDir dir;
  CkVerified missing = CkVerify(dir / "none.md5");
  EXPECT_NE(missing.error, "");
  EXPECT_TRUE(missing.rows.empty());
  std::string big = dir / "big.md5";
  WriteAll(big, "");
  ASSERT_EQ(truncate(big.c_str(), (64 << 20) + 1), 0);
  CkVerified over = CkVerify(big);
  EXPECT_EQ(over.error, "The checksum file could not be read, or is too large.");
  EXPECT_TRUE(over.rows.empty());
  ASSERT_EQ(truncate(big.c_str(), 64 << 20), 0);  // exactly the limit is read (all blank lines)
  CkVerified limit = CkVerify(big);
  EXPECT_EQ(limit.error, "");
  EXPECT_EQ(limit.notChecksums, 1) << "one long line of NUL bytes";
}

// --- The dialog ---

std::vector<base::Func0> gCkHeld;
bool CkHoldThread(base::Func0 fn) {
  gCkHeld.push_back(fn);
  return true;
}
bool CkRefuseThread(base::Func0) { return false; }
void CkRunHeld() {
  std::vector<base::Func0> held;
  held.swap(gCkHeld);
  for (base::Func0& fn : held) fn.Call();
}

class VerifyDialogTest : public AppDialogTest {
 protected:
  vorn::El* RenderDialog(AppView* v, vorn::Ctx* c) override { return RenderVerifyTool(v, c); }
  void SetUp() override {
    AppDialogTest::SetUp();
    old = VerifySetThreadStarter(&CkHoldThread);
  }
  void TearDown() override {
    VerifyFreeView(view);
    CkRunHeld();
    VerifySetThreadStarter(old);
    AppDialogTest::TearDown();
  }
  // The folder listed with only `name` selected.
  void Select(const std::string& folder, const std::string& name) {
    ASSERT_TRUE(FileListLoad(&view->list, CkS(folder)));
    bool found = false;
    for (int i = 0; i < view->list.count; i++) {
      FileRow* row = view->list.rows[i];
      row->selected = CkStd(row->name) == name;
      found = found || row->selected;
    }
    ASSERT_TRUE(found) << name;
  }
  // Every text of the dialog, in tree order, joined by "|".
  static void Texts(vorn::El* el, std::string* out) {
    if (!el) return;
    if (el->text.len > 0) *out += CkStd(el->text) + "|";
    for (vorn::El* c = el->firstChild; c; c = c->next) Texts(c, out);
  }
  std::string Shown() {
    std::string s;
    Texts(dialogEl, &s);
    return s;
  }
  // The tool over a checksum file of n absent files ("gone-0.txt" ...), checked and drawn once
  // past the dialog's entrance.
  void OpenMissing(int n) {
    std::string sums;
    for (int i = 0; i < n; i++) sums += std::string(32, 'a') + " *gone-" + std::to_string(i) + ".txt\n";
    WriteAll(dir / "many.md5", sums);
    Select(dir.path, "many.md5");
    VerifyOpen(view, &ctx);
    CkRunHeld();
    VerifyOnTick(view, &ctx, nullptr);
    vorn::TestAdvanceClock(app, 500);
    Draw();
  }

  VerifyThreadStarter old = nullptr;
  TestDir dir;
};

TEST_F(VerifyDialogTest, OkFailedAndMissingRowsAndTheMatchingSwitch) {
  WriteAll(dir / "good.txt", "good");
  WriteAll(dir / "bad.txt", "bad");
  std::string good = CkHexOf(dir / "good.txt", kChecksumSha256);
  WriteAll(dir / "list.sha256", good + " *good.txt\n" + good + " *bad.txt\n" + good + " *gone.txt\nnoise\n");
  Select(dir.path, "list.sha256");
  VerifyOpen(view, &ctx);
  ASSERT_NE(view->verifyTool, nullptr);
  EXPECT_TRUE(VerifyTickWanted(view));
  Draw();
  EXPECT_NE(Shown().find("Checking 1: |"), std::string::npos) << Shown();
  EXPECT_NE(Shown().find("Cancel"), std::string::npos) << "the job runs";
  VerifyOpen(view, &ctx);  // a second open while one is open changes nothing
  EXPECT_EQ(gCkHeld.size(), 1u);
  CkRunHeld();
  VerifyOnTick(view, &ctx, nullptr);
  EXPECT_FALSE(VerifyTickWanted(view));
  vorn::TestAdvanceClock(app, 500);  // past the entrance
  Draw();
  std::string shown = Shown();
  EXPECT_NE(shown.find("2 of 3 files don't match|"), std::string::npos) << shown;
  EXPECT_NE(shown.find("bad.txt|different|gone.txt|missing or unreadable|"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("good.txt"), std::string::npos) << "matching files are hidden at first";
  EXPECT_NE(shown.find("1 lines were not checksums|"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Close"), std::string::npos);
  // Show files that match: the three row kinds.
  vorn::El* box = vorn::component::ComponentFindId(dialogEl, "verify-show-ok");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->clickId, 0);
  vorn::TestSimulateClick(w, base::PointF{box->bounds.x + 4, box->bounds.y + box->bounds.h / 2}, vorn::Modifiers{});
  Draw();
  shown = Shown();
  EXPECT_NE(shown.find("good.txt|OK|bad.txt|different|gone.txt|missing or unreadable|"), std::string::npos) << shown;
  vorn::HeadlessFrame frame(w, 800, 600);
  EXPECT_TRUE(frame.WritePng("app_frames", "verify_dialog.png"));
  // The close button ends the tool.
  vorn::El* close = vorn::component::ComponentFindId(dialogEl, "verify-close");
  ASSERT_NE(close, nullptr);
  vorn::TestSimulateClick(w, base::PointF{close->bounds.x + close->bounds.w / 2, close->bounds.y + close->bounds.h / 2},
                          vorn::Modifiers{});
  EXPECT_EQ(view->verifyTool, nullptr);
}

TEST_F(VerifyDialogTest, HeadlinesForEmptyAllMatchingAndUnreadableFiles) {
  WriteAll(dir / "x.txt", "x");
  std::string x = CkHexOf(dir / "x.txt", kChecksumMd5);
  struct {
    std::string file, content, headline;
  } cases[] = {
      {"empty.md5", "# nothing\n", "No checksums in this file|"},
      {"all.md5", x + " *x.txt\n" + x + " *x.txt\n", "All 2 files match|"},
  };
  for (const auto& c : cases) {
    WriteAll(dir / c.file, c.content);
    Select(dir.path, c.file);
    VerifyOpen(view, &ctx);
    CkRunHeld();
    VerifyOnTick(view, &ctx, nullptr);
    Draw();
    EXPECT_NE(Shown().find(c.headline), std::string::npos) << Shown();
    VerifyFreeView(view);
  }
  // Nothing selected, or two rows: nothing opens.
  Select(dir.path, "x.txt");
  view->list.rows[0]->selected = true;
  VerifyOpen(view, &ctx);
  EXPECT_EQ(view->verifyTool, nullptr);
  // A thread that cannot start.
  VerifySetThreadStarter(&CkRefuseThread);
  Select(dir.path, "all.md5");
  VerifyOpen(view, &ctx);
  VerifyOnTick(view, &ctx, nullptr);
  Draw();
  EXPECT_NE(Shown().find("Could not start verifying.|"), std::string::npos) << Shown();
  VerifySetThreadStarter(&CkHoldThread);
}

// A long list scrolls under the wheel and keeps its place from frame to frame.
TEST_F(VerifyDialogTest, TheListScrolls) {
  OpenMissing(60);
  vorn::El* list = vorn::component::ComponentFindId(dialogEl, "verify-list");
  ASSERT_NE(list, nullptr);
  base::PointF at{list->bounds.x + 20, list->bounds.y + 20};
  vorn::TestSimulateScrollWheel(w, at, base::PointF{0, -120}, vorn::Modifiers{});
  Draw();
  Draw();
  EXPECT_GT(view->verifyTool->scroll.offset, 0);
  float kept = view->verifyTool->scroll.offset;
  Draw();
  EXPECT_EQ(view->verifyTool->scroll.offset, kept);
}

// Thousands of results build one screen of rows; the tool's scroll handle takes the table to its
// last row, which is then among the built ones.
TEST_F(VerifyDialogTest, OnlyTheRowsInViewAreBuiltAndTheHandleReachesTheLast) {
  OpenMissing(5000);
  Draw();
  auto rows = [&] {
    std::string shown = Shown();
    int n = 0;
    for (size_t at = shown.find("|gone-"); at != std::string::npos; at = shown.find("|gone-", at + 1)) n++;
    return n;
  };
  EXPECT_GE(rows(), 5);
  EXPECT_LE(rows(), 30) << "a dialog of at most 520 points shows about 15 rows of 24";
  EXPECT_NE(Shown().find("|gone-0.txt|"), std::string::npos);
  vorn::VirtualListScrollToBottomDeferred(&view->verifyTool->scroll);
  Draw();
  Draw();
  EXPECT_NE(Shown().find("|gone-4999.txt|missing or unreadable|"), std::string::npos) << Shown();
  EXPECT_EQ(Shown().find("|gone-0.txt|"), std::string::npos);
  EXPECT_LE(rows(), 30);
  EXPECT_NEAR(view->verifyTool->scroll.offset, 5000 * 24 - view->verifyTool->scroll.viewport, 1);
}

// Closing while the thread is still to run leaves the job to it; it frees the job when it ends
// (the sanitizers see a leak or a use after free otherwise).
TEST_F(VerifyDialogTest, ClosingMidHashLeavesTheJobToItsThread) {
  WriteAll(dir / "x.txt", "x");
  std::string x = CkHexOf(dir / "x.txt", kChecksumMd5);
  WriteAll(dir / "s.md5", x + " *x.txt\n");
  Select(dir.path, "s.md5");
  VerifyOpen(view, &ctx);
  ASSERT_EQ(gCkHeld.size(), 1u);
  VerifyFreeView(view);
  EXPECT_EQ(view->verifyTool, nullptr);
  CkRunHeld();
}

}  // namespace
