// The file manager's check boxes in a real window on a private X server: the conflict question
// of a three-file copy onto same-named files, where a click ticks "Do this for all remaining
// files" and Skip then settles the two later conflicts without asking; and the Verify Checksums
// dialog, where a click on "Show files that match" lists the matching file. The panes open on the
// test's folders through a saved window layout.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "file_list_fixture.h"
#include "gtk/layout_boxes.h"
#include "gtk/program_window_test.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One saved pane holding one tab at the folder.
std::string Pane(const std::string& folder) {
  return "\t\t\t[\n\t\t\t\tSplit = false\n\t\t\t\tVertical = false\n\t\t\t\tActiveTab = 0\n\t\t\t\tTabs [\n"
         "\t\t\t\t\t[\n\t\t\t\t\t\tLocation = " +
         folder + "\n\t\t\t\t\t]\n\t\t\t\t]\n\t\t\t]\n";
}

class ChoiceWindow : public ProgramWindowTest {
 protected:
  ChoiceWindow() : ProgramWindowTest("choice_window", kW + 100, kH + 100) {}

  // The window layout: the panes in pre-order (a split first when there are two), the first
  // leaf focused.
  void SaveLayout(const std::vector<std::string>& folders) {
    std::string docks;
    if (folders.size() == 2)
      docks += "\t\t\t[\n\t\t\t\tSplit = true\n\t\t\t\tVertical = false\n\t\t\t\tRatio = 0.5\n\t\t\t]\n";
    for (const std::string& f : folders) docks += Pane(f);
    int focused = folders.size() == 2 ? 1 : 0;
    std::ofstream(fx_.data + "/MorvaneFileManager/settings.txt")
        << "WindowLayouts [\n\t[\n\t\tX = 0\n\t\tY = 0\n\t\tDx = " << kW << "\n\t\tDy = " << kH
        << "\n\t\tMaximized = false\n\t\tFocusedDock = " << focused << "\n\t\tDocks [\n"
        << docks << "\t\t]\n\t]\n]\n";
  }
  std::string Launch() {
    dump_ = fx_.root / "layout.txt";
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  // The first box with that text whose centre lies in [x0, x1).
  static const LayoutBox* Named(const std::vector<LayoutBox>& b, const std::string& text, float x0 = 0,
                                float x1 = 1e9f) {
    for (const LayoutBox& x : b)
      if (x.text == text && x.CentreX() >= x0 && x.CentreX() < x1) return &x;
    return nullptr;
  }
  // Boxes until `done` holds (30 s at most: a loaded machine draws late).
  bool Until(const std::function<bool(const std::vector<LayoutBox>&)>& done, std::vector<LayoutBox>* out) {
    for (int i = 0; i < 150; i++) {
      *out = Boxes();
      if (done(*out)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  // The texts of the boxes, for a failure message.
  static std::string Texts(const std::vector<LayoutBox>& b) {
    std::string out;
    for (const LayoutBox& x : b)
      if (!x.text.empty() && out.size() < 600) out += x.text + "|";
    return out;
  }
  void ClickBox(const LayoutBox& b) { ClickAt(int(b.CentreX()), int(b.CentreY())); }

  std::string dump_;
};

TEST_F(ChoiceWindow, ConflictBoxTickedThenSkipSettlesEveryLaterConflict) {
  const std::string src = fx_.home + "/src", dst = fx_.home + "/dst";
  mkdir(src.c_str(), 0755);
  mkdir(dst.c_str(), 0755);
  for (const char* n : {"alpha.txt", "beta.txt", "gamma.txt"}) {
    std::ofstream(src + "/" + n) << "new";
    std::ofstream(dst + "/" + n) << "old";
  }
  SaveLayout({src, dst});
  std::string id = Launch();
  ASSERT_FALSE(id.empty()) << "no window appeared";
  std::vector<LayoutBox> b;
  const float middle = kW / 2.0f;
  ASSERT_TRUE(Until(
      [&](const std::vector<LayoutBox>& b) {
        return Named(b, "alpha.txt", 0, middle) && Named(b, "gamma.txt", middle);
      },
      &b))
      << "the two panes did not list their folders: " << Texts(b) << Shot(id, "0_start.png").w;
  ClickBox(*Named(b, "alpha.txt", 0, middle));
  Keys(id, "ctrl+a F5");
  // Enter goes to the question only once it shows; a loaded machine may take seconds to draw it.
  ASSERT_TRUE(Until([&](const std::vector<LayoutBox>& b) { return Named(b, "Copy") && Named(b, "Cancel"); }, &b))
      << "F5 showed no copy question: " << Texts(b);
  Shot(id, "1_copy_dialog.png");
  Keys(id, "Return");
  const std::string forAll = "Do this for all remaining files";
  ASSERT_TRUE(Until([&](const std::vector<LayoutBox>& b) { return Named(b, "Skip") && Named(b, forAll); }, &b))
      << "no conflict question with the check box";
  // The mark box stands before its label: unfilled now, filled with the primary colour once
  // ticked.
  const LayoutBox label = *Named(b, forAll);
  int bx = int(label.x) - 8 - 8, by = int(label.y + 10);
  WindowShot before = Shot(id, "2_question.png");
  ASSERT_TRUE(before.Ok());
  unsigned char was[3] = {before.At(bx, by)[0], before.At(bx, by)[1], before.At(bx, by)[2]};
  ClickBox(label);
  WindowShot ticked = ShotUntil(id, "3_ticked.png", [&](const WindowShot& s) { return !s.Same(bx, by, was); });
  EXPECT_FALSE(ticked.Same(bx, by, was)) << "the box did not fill";
  ASSERT_TRUE(Until([&](const std::vector<LayoutBox>& b) { return Named(b, "Skip") != nullptr; }, &b));
  ClickBox(*Named(b, "Skip"));
  // Each unanswered conflict holds the copy at its question, so a settled window means the two
  // later ones were skipped without asking.
  EXPECT_TRUE(Until(
      [&](const std::vector<LayoutBox>& b) {
        return !Named(b, "Skip") && !Named(b, forAll) && !Named(b, "Cancel") && Named(b, "beta.txt", middle);
      },
      &b))
      << "the copy asked again or did not end";
  Shot(id, "4_settled.png");
  for (const char* n : {"alpha.txt", "beta.txt", "gamma.txt"}) EXPECT_EQ(ReadText(dst + "/" + n), "old") << n;
}

TEST_F(ChoiceWindow, VerifyBoxShowsTheMatchingFiles) {
  const std::string sums = fx_.home + "/sums";
  mkdir(sums.c_str(), 0755);
  std::ofstream(sums + "/good.txt") << "good";
  std::ofstream(sums + "/bad.txt") << "bad";
  std::string good = ShellOut("cd '" + sums + "' && sha256sum good.txt");
  std::ofstream(sums + "/list.sha256") << good
                                       << "0000000000000000000000000000000000000000000000000000000000000000  bad.txt\n";
  SaveLayout({sums});
  std::string id = Launch();
  ASSERT_FALSE(id.empty()) << "no window appeared";
  std::vector<LayoutBox> b;
  ASSERT_TRUE(Until([&](const std::vector<LayoutBox>& b) { return Named(b, "list.sha256") != nullptr; }, &b));
  ClickBox(*Named(b, "list.sha256"));
  Keys(id, "ctrl+k");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  Type(id, "Verify Checksums");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  Keys(id, "Return");
  const std::string show = "Show files that match";
  ASSERT_TRUE(Until(
      [&](const std::vector<LayoutBox>& b) { return Named(b, show) && Named(b, "different") && !Named(b, "OK"); }, &b))
      << "no verify dialog with its check box";
  Shot(id, "5_verify.png");
  ClickBox(*Named(b, show));
  EXPECT_TRUE(Until([&](const std::vector<LayoutBox>& b) { return Named(b, "OK") && Named(b, "different"); }, &b))
      << "the matching file was not listed";
  Shot(id, "6_verify_all.png");
}

}  // namespace
