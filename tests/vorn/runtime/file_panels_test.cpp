// Open and save panels: what a panel filters by, how the chosen paths are joined (a path with a
// line feed left out), the names a save panel's answer turns into, and the save panel asking
// again when that name is another file that exists. The test platform answers the panels.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "test_files.h"
#include "test_str.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/file_panels.h"

namespace vorn {
namespace {

class FilePanels : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }
  static void Answer(std::vector<const char*> paths) {
    std::vector<base::Str> strs;
    for (const char* p : paths) strs.push_back(base::Str(p));
    TestQueuePanelAnswer(strs.data(), (int)strs.size());
  }
  App* app = nullptr;
};

std::string OpenExts(const std::vector<PathFilter>& filters, bool* everyFile) {
  PathPrompt p;
  p.filters = filters.data();
  p.filterCount = (int)filters.size();
  base::Vec<base::Str> exts;
  *everyFile = !PanelOpenExts(p, &exts);
  std::string joined;
  for (const base::Str& e : exts) joined += (joined.empty() ? "" : ",") + Std(e);
  exts.Free();
  return joined;
}

TEST(FilePanelFilters, OpenPanelsGatherEveryListUnlessOneMeansAnyFile) {
  PathFilter png{base::Str("Pictures"), base::Str("*.png; *.jpeg")};
  PathFilter any{base::Str("All"), base::Str("*.*")};
  PathFilter odd{base::Str("Odd"), base::Str("*.zzqx")};
  bool every = false;
  EXPECT_EQ(OpenExts({png}, &every), "png,jpeg");
  EXPECT_FALSE(every);
  EXPECT_EQ(OpenExts({png, any}, &every), "");
  EXPECT_TRUE(every);
  // An extension nothing knows filters as given: a name is all a file has to match here.
  EXPECT_EQ(OpenExts({odd}, &every), "zzqx");
  EXPECT_FALSE(every);
  EXPECT_EQ(OpenExts({}, &every), "");
  EXPECT_FALSE(every);
}

TEST(FilePanelFilters, SavePanelsShowTheSelectedListElseTheDefaultExtension) {
  PathFilter filters[2] = {{base::Str("Text"), base::Str("*.txt")}, {base::Str("Table"), base::Str("*.csv;*.tsv")}};
  struct Case {
    int selected;
    const char* defaultExt;
    const char* want;
  } cases[] = {
      {1, ".md", "csv,tsv"}, {0, "", "txt"}, {2, ".md", "md"}, {-1, "md", "md"}, {-1, "", ""},
  };
  for (const Case& c : cases) {
    NewPathPrompt p;
    p.filters = filters;
    p.filterCount = 2;
    p.selectedFilter = c.selected;
    p.defaultExt = base::Str(c.defaultExt);
    base::Vec<base::Str> exts;
    PanelSaveExts(p, &exts);
    std::string joined;
    for (const base::Str& e : exts) joined += (joined.empty() ? "" : ",") + Std(e);
    exts.Free();
    EXPECT_EQ(joined, c.want) << c.selected << " " << c.defaultExt;
  }
}

TEST(FilePanelFilters, ExtensionGlobsIgnoreCaseAndQuoteGlobCharacters) {
  EXPECT_EQ(Std(PanelExtGlobTemp(base::Str("png"))), "*.[pP][nN][gG]");
  EXPECT_EQ(Std(PanelExtGlobTemp(base::Str("Mp3"))), "*.[Mm][pP]3");
  EXPECT_EQ(Std(PanelExtGlobTemp(base::Str("a*?[]"))), "*.[aA][*][?][[][]]");
  EXPECT_EQ(Std(PanelExtGlobTemp(base::Str("\xc3\xa9t\xc3\xa9"))), "*.\xc3\xa9[tT]\xc3\xa9");
}

TEST(FilePanelPaths, ChosenPathsJoinWithLineFeedsAndAPathHoldingOneIsLeftOut) {
  base::Str paths[4] = {base::Str("/a/one"), base::Str("/a/two\nthree"), base::Str("/a/four"), base::Str("/a/five")};
  EXPECT_EQ(Std(PanelJoinPathsTemp(paths, 4, true)), "/a/one\n/a/four\n/a/five");
  EXPECT_EQ(Std(PanelJoinPathsTemp(paths, 4, false)), "/a/one");
  EXPECT_EQ(Std(PanelJoinPathsTemp(paths + 1, 3, false)), "/a/four");  // the first usable one
  EXPECT_EQ(PanelJoinPathsTemp(paths + 1, 1, true).s, nullptr);
  EXPECT_EQ(PanelJoinPathsTemp(nullptr, 0, true).s, nullptr);
}

TEST_F(FilePanels, AnOpenPanelReturnsTheChosenPathsOrNullWhenCancelled) {
  PathFilter filters[2] = {{base::Str("Pictures"), base::Str("*.png;*.jpeg")}, {base::Str("All"), base::Str("*")}};
  int selected = 5;
  PathPrompt p;
  p.allowSeveral = true;
  p.filters = filters;
  p.filterCount = 1;
  p.selectedFilter = &selected;
  p.startFolder = base::Str("/srv/pictures");
  Answer({"/srv/pictures/a.png", "/srv/pictures/b\nc.png", "/srv/pictures/d.jpeg"});
  EXPECT_EQ(Std(PromptForPathTemp(nullptr, p)), "/srv/pictures/a.png\n/srv/pictures/d.jpeg");
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(TestLastPanel().exts, "png;jpeg");
  EXPECT_EQ(TestLastPanel().folder, "/srv/pictures");
  EXPECT_TRUE(TestLastPanel().several);
  p.filterCount = 2;
  Answer({});  // Cancel
  EXPECT_EQ(PromptForPathTemp(nullptr, p).s, nullptr);
  EXPECT_EQ(TestLastPanel().exts, "");  // the catch-all shows every file
  EXPECT_EQ(TestLastPanel().shows, 2);
  Answer({"/x\ny"});  // nothing usable is no answer
  EXPECT_EQ(PromptForPathTemp(nullptr, p).s, nullptr);
}

TEST_F(FilePanels, SavedNamesGetTheDefaultExtensionOnceAndLoseARepeatedOne) {
  TestDir dir;
  NewPathPrompt p;
  p.startFolder = base::Str(dir.path.c_str());
  p.suggestedName = base::Str("report");
  p.defaultExt = base::Str(".csv");
  int selected = 3;
  p.selectedFilterOut = &selected;
  struct Case {
    const char* answered;
    const char* want;
  } cases[] = {
      {"report", "report.csv"},
      {"report.txt", "report.txt"},
      {"report.csv.csv", "report.csv"},
      {"archive.tar.gz", "archive.tar.gz"},
  };
  for (const Case& c : cases) {
    std::string answered = dir / c.answered;
    Answer({answered.c_str()});
    EXPECT_EQ(Std(PromptForNewPathTemp(nullptr, p)), dir / c.want) << c.answered;
    EXPECT_EQ(TestLastPanel().name, "report");
    EXPECT_EQ(TestLastPanel().folder, dir.path);
    EXPECT_EQ(TestLastPanel().exts, "csv");
  }
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(TestLastPanel().shows, 4);
  Answer({});
  EXPECT_EQ(PromptForNewPathTemp(nullptr, p).s, nullptr);
}

TEST_F(FilePanels, ASaveAnswerTurnedIntoAnExistingFileIsAskedAgain) {
  TestDir dir;
  std::ofstream(dir / "report.csv") << "kept";
  NewPathPrompt p;
  p.startFolder = base::Str(dir.path.c_str());
  p.suggestedName = base::Str("report");
  p.defaultExt = base::Str("csv");
  std::string typed = dir / "report";
  std::string confirmed = dir / "report.csv";
  Answer({typed.c_str()});      // the panel asked about "report", which does not exist
  Answer({confirmed.c_str()});  // asked again about "report.csv", the user confirms it
  EXPECT_EQ(Std(PromptForNewPathTemp(nullptr, p)), confirmed);
  EXPECT_EQ(TestLastPanel().shows, 2);
  EXPECT_EQ(TestLastPanel().name, "report.csv");
  EXPECT_EQ(TestLastPanel().folder, dir.path);
  EXPECT_EQ(ReadAll(confirmed), "kept");

  // Asked again, the user cancels: nothing is chosen.
  Answer({typed.c_str()});
  Answer({});
  EXPECT_EQ(PromptForNewPathTemp(nullptr, p).s, nullptr);
  EXPECT_EQ(TestLastPanel().shows, 4);

  // A doubled extension whose single form exists: asked again with the single form in the field.
  std::string doubled = dir / "report.csv.csv";
  Answer({doubled.c_str()});
  Answer({confirmed.c_str()});
  EXPECT_EQ(Std(PromptForNewPathTemp(nullptr, p)), confirmed);
  EXPECT_EQ(TestLastPanel().shows, 6);
  EXPECT_EQ(TestLastPanel().name, "report.csv");
}

}  // namespace
}  // namespace vorn
