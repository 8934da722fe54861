// The compare window's line diff: exact patch texts for the edge cases (an empty side, a last line
// without a line feed, identical texts, the line limit); random edits whose patch `patch` applies
// to A to give B, with as many changed lines as `diff --minimal` finds; and a cost-limited pair of
// very different texts whose patch still applies.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "program_window.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "tools/compare/compare.h"

namespace {

base::Str CpS(const std::string& s) { return base::Str(s.data(), int(s.size())); }

struct CpPatch {
  std::string text;
  int inserted = 0, deleted = 0;
  bool tooMany = false;
};

CpPatch MakePatch(const std::string& a, const std::string& b) {
  CpPatch p;
  base::Str made = CompareMakePatch(CpS(a), CpS(b), &p.inserted, &p.deleted, &p.tooMany);
  if (made.s) p.text.assign(made.s, size_t(made.len));
  base::StrFree(made);
  return p;
}

TEST(ComparePatch, ExactTextsOfTheEdgeCases) {
  const std::string head = "--- a/file\n+++ b/file\n";
  struct {
    const char* name;
    std::string a, b, patch;
    int inserted, deleted;
  } cases[] = {
      {"identical", "a\nb\n", "a\nb\n", "", 0, 0},
      {"both empty", "", "", "", 0, 0},
      {"empty A", "", "x\ny\n", head + "@@ -0,0 +1,2 @@\n+x\n+y\n", 2, 0},
      {"empty B", "x\n", "", head + "@@ -1,1 +0,0 @@\n-x\n", 0, 1},
      {"no final line feed in A", "a\nb", "a\nb\n",
       head + "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n", 1, 1},
      {"no final line feed in B", "a\nb\n", "a\nc",
       head + "@@ -1,2 +1,2 @@\n a\n-b\n+c\n\\ No newline at end of file\n", 1, 1},
      {"one line changed", "a\nb\nc\n", "a\nB\nc\n", head + "@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n", 1, 1},
      {"removed before added", "a\nb\nc\nd\n", "a\nX\nY\nd\n", head + "@@ -1,4 +1,4 @@\n a\n-b\n-c\n+X\n+Y\n d\n", 2,
       2},
      {"a CR stays in its line", "a\r\nb\n", "a\nb\n", head + "@@ -1,2 +1,2 @@\n-a\r\n+a\n b\n", 1, 1},
  };
  for (const auto& c : cases) {
    CpPatch p = MakePatch(c.a, c.b);
    EXPECT_FALSE(p.tooMany) << c.name;
    EXPECT_EQ(p.text, c.patch) << c.name;
    EXPECT_EQ(p.inserted, c.inserted) << c.name;
    EXPECT_EQ(p.deleted, c.deleted) << c.name;
  }
}

TEST(ComparePatch, MoreThanTheLineLimitIsRefused) {
  std::string a(size_t(kCompareMaxLines), '\n');
  CpPatch p = MakePatch(a, "x");  // one line over the limit
  EXPECT_TRUE(p.tooMany);
  EXPECT_EQ(p.text, "");
}

TEST(LineIdsTest, EqualLinesShareAnIdInOrderOfFirstSight) {
  LineIds ids;
  ASSERT_TRUE(ids.Init(6));
  const char* lines[] = {"a\n", "b\n", "a\n", "a", "", "b\n"};
  std::vector<int> got;
  for (const char* l : lines) got.push_back(ids.IdOf(base::Str(l)));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 0, 2, 3, 1})) << "a line without its line feed is another line";
  EXPECT_EQ(ids.mask, 15u) << "at least 16 slots";
  LineIds big;
  ASSERT_TRUE(big.Init(100));
  EXPECT_EQ(big.mask, 255u) << "the smallest power of two holding twice the lines";
}

// Random texts over a few distinct lines (so that lines repeat, as in real files), edited at
// random places; each patch is applied with `patch` and its size checked against diff --minimal.
TEST(ComparePatch, PatchTurnsAIntoBAndIsMinimalForRandomEdits) {
  TestDir dir;
  std::mt19937 rng(20261217);
  const char* words[] = {"alpha", "beta", "gamma", "delta", "", "  indented", "{", "}"};
  auto line = [&] { return std::string(words[rng() % 8]) + (rng() % 5 == 0 ? " x" : ""); };
  for (int round = 0; round < 60; round++) {
    std::vector<std::string> a;
    int n = int(rng() % 40);
    for (int i = 0; i < n; i++) a.push_back(line());
    std::vector<std::string> b = a;
    int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits; e++) {
      int at = b.empty() ? 0 : int(rng() % (b.size() + 1));
      switch (rng() % 3) {
        case 0:
          b.insert(b.begin() + at, line());
          break;
        case 1:
          if (at < int(b.size())) b.erase(b.begin() + at);
          break;
        default:
          if (at < int(b.size())) b[size_t(at)] = line();
      }
    }
    auto join = [&](const std::vector<std::string>& v, bool finalFeed) {
      std::string s;
      for (size_t i = 0; i < v.size(); i++) s += v[i] + (i + 1 < v.size() || finalFeed ? "\n" : "");
      return s;
    };
    std::string ta = join(a, rng() % 4 != 0), tb = join(b, rng() % 4 != 0);
    CpPatch p = MakePatch(ta, tb);
    ASSERT_FALSE(p.tooMany);
    WriteAll(dir / "a.txt", ta);
    WriteAll(dir / "b.txt", tb);
    if (p.text.empty()) {
      EXPECT_EQ(ta, tb) << "round " << round;
      continue;
    }
    WriteAll(dir / "p.diff", p.text);
    std::string apply = "cd '" + dir.path + "' && patch -s -o out.txt a.txt p.diff >/dev/null 2>&1";
    ASSERT_EQ(system(apply.c_str()), 0) << "round " << round << "\n" << p.text;
    EXPECT_EQ(ReadAll(dir / "out.txt"), tb) << "round " << round << "\n" << p.text;
    std::string changed = ShellOut("cd '" + dir.path + "' && diff --minimal a.txt b.txt | grep -c '^[<>]'");
    EXPECT_EQ(std::atoi(changed.c_str()), p.inserted + p.deleted) << "round " << round << "\n" << p.text;
  }
}

// Two long texts with nothing in common but scattered shared lines run into the cost limit; the
// patch stays correct.
TEST(ComparePatch, ACostLimitedDiffStillApplies) {
  TestDir dir;
  std::mt19937 rng(7);
  std::string a, b;
  for (int i = 0; i < 3000; i++) {
    a += "a" + std::to_string(rng() % 200) + "\n";
    b += "a" + std::to_string(rng() % 200) + "\n";
  }
  CpPatch p = MakePatch(a, b);
  ASSERT_FALSE(p.tooMany);
  ASSERT_FALSE(p.text.empty());
  WriteAll(dir / "a.txt", a);
  WriteAll(dir / "p.diff", p.text);
  std::string apply = "cd '" + dir.path + "' && patch -s -o out.txt a.txt p.diff >/dev/null 2>&1";
  ASSERT_EQ(system(apply.c_str()), 0);
  EXPECT_EQ(ReadAll(dir / "out.txt"), b);
}

}  // namespace
