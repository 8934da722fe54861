// Options, folding and conflict resolution of the diff state; the merged text of resolved
// conflicts is checked against git merge-file's own resolutions of the same three texts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "test_files.h"
#include "vorn/data_view/diff_state.h"
#include "vorn/data_view/diff_state_test_util.h"

namespace vorn::component {
namespace {

using namespace difftest;

const std::string kTwoFiles = FileHead("a") + Hunk(kOneChange) + FileHead("b") + Hunk({"-x", "+y"});

int Folds(const DiffState& s) {
  int n = 0;
  for (const DiffRow& r : s.rows) n += r.kind == DiffRowKind::Fold;
  return n;
}

// Marks the rows as measured, so that a rebuild that throws heights away shows.
void Measure(DiffState* s) {
  ASSERT_TRUE(s->row_heights.Resize(s->rows.len) && s->row_measure.Resize(s->rows.len));
  for (int r = 0; r < s->rows.len; r++) {
    s->row_heights.els[r] = 30;
    s->row_measure.els[r] = 0;
  }
}

TEST(DiffOptions, SetFormsActOnlyOnAChange) {
  Caller caller;
  DiffState s;
  ASSERT_TRUE(SetPatch(&s, kTwoFiles));
  Measure(&s);
  s.scroll_x = 40;

  s.SetMode(DiffMode::Unified, &caller.ctx);
  s.SetContextLines(true, 3, &caller.ctx);
  s.SetMinCollapsedLines(2, &caller.ctx);
  s.SetExpansionLines(20, &caller.ctx);
  s.SetAllFilesCollapsed(false, &caller.ctx);
  s.SetFileCollapsed(base::Str("none"), true, &caller.ctx);
  s.SetFilesCollapsed(nullptr, 0, true, &caller.ctx);
  EXPECT_EQ(caller.notified, 0);
  EXPECT_EQ(s.row_heights.len, s.rows.len);
  EXPECT_EQ(s.scroll_x, 40);
  EXPECT_EQ(s.collapsed_paths.len, 0);

  s.SetMode(DiffMode::Split, &caller.ctx);
  EXPECT_EQ(caller.notified, 1);
  EXPECT_EQ(s.row_heights.len, 0);  // other rows, other heights
  EXPECT_EQ(s.scroll_x, 0);
  EXPECT_EQ(RowWords(s), "H @0 F7 8/8 9/9 10/10 11/11* 12/12 13/13 14/14 F7 H @0 1/1*");

  s.SetExpansionLines(0, &caller.ctx);
  EXPECT_EQ(s.expansion_lines, 1);
  EXPECT_EQ(caller.notified, 2);
  s.SetMinCollapsedLines(-4, &caller.ctx);
  EXPECT_EQ(s.min_collapsed_lines, 1);
  EXPECT_EQ(caller.notified, 3);
  EXPECT_EQ(s.WithExpansionLines(-1)->expansion_lines, 1);
}

TEST(DiffOptions, WithFormsReturnTheViewToTheTop) {
  DiffState s;
  ASSERT_TRUE(SetPatch(&s, kTwoFiles));
  s.scroll.offset = 96;
  EXPECT_EQ(s.WithMode(DiffMode::Split)->WithContextLines(true, 1), &s);
  EXPECT_EQ(s.scroll.offset, 0);
  EXPECT_FALSE(s.scroll.pending);
  EXPECT_EQ(RowWords(s), "H @0 F9 10/10 11/11* 12/12 F9 H @0 1/1*");
  s.WithMinCollapsedLines(10);
  EXPECT_EQ(RowWords(s),
            "H @0 1/1 2/2 3/3 4/4 5/5 6/6 7/7 8/8 9/9 10/10 11/11* 12/12 13/13 14/14 15/15 16/16 17/17 "
            "18/18 19/19 20/20 21/21 H @0 1/1*");
}

TEST(DiffOptions, RevealedLinesAndTheirReset) {
  Caller caller;
  DiffState s;
  ASSERT_TRUE(SetPatch(&s, kTwoFiles));
  std::string folded = RowWords(s);
  ASSERT_EQ(Folds(s), 2);

  s.ExpandUnchanged(&caller.ctx);
  EXPECT_EQ(Folds(s), 0);
  EXPECT_EQ(s.rows.len, 1 + 1 + 22 + 1 + 1 + 2);
  s.CollapseUnchanged(&caller.ctx);
  EXPECT_EQ(RowWords(s), folded);

  s.ExpandUnchanged(&caller.ctx);
  s.SetContextLines(true, 3, &caller.ctx);  // unchanged: the revealed lines stay
  EXPECT_EQ(Folds(s), 0);
  s.SetContextLines(true, 2, &caller.ctx);
  EXPECT_EQ(s.expanded.len, 0);
  EXPECT_EQ(Folds(s), 2);
  s.SetContextLines(false, 2, &caller.ctx);
  EXPECT_EQ(Folds(s), 0);
  EXPECT_EQ(caller.notified, 5);
}

TEST(DiffOptions, CollapsingFiles) {
  Caller caller;
  DiffState s;
  ASSERT_TRUE(SetPatch(&s, kTwoFiles));
  std::string all = RowWords(s);

  s.SetFileCollapsed(base::Str("b"), true, &caller.ctx);
  EXPECT_TRUE(s.IsFileCollapsed(base::Str("b")));
  EXPECT_FALSE(s.IsFileCollapsed(base::Str("a")));
  EXPECT_EQ(RowWords(s), all.substr(0, all.rfind(" H")) + " H");
  s.SetFileCollapsed(base::Str("b"), true, &caller.ctx);  // already
  EXPECT_EQ(caller.notified, 1);

  s.SetAllFilesCollapsed(true, &caller.ctx);
  EXPECT_EQ(RowWords(s), "H H");
  EXPECT_EQ(s.collapsed_paths.len, 2);
  const base::Str both[] = {base::Str("a"), base::Str("zzz")};
  s.SetFilesCollapsed(both, 2, false, &caller.ctx);
  EXPECT_EQ(s.collapsed_paths.len, 1);
  EXPECT_EQ(caller.notified, 3);

  // Expanding all also drops paths of files no longer shown.
  s.collapsed_paths.Append(base::StrDup(base::Str("gone")));
  s.SetAllFilesCollapsed(false, &caller.ctx);
  EXPECT_EQ(s.collapsed_paths.len, 0);
  EXPECT_EQ(RowWords(s), all);
  EXPECT_EQ(caller.notified, 4);
}

DiffFile* Conflicts(const std::string& path, const std::string& text) {
  DiffParseError error;
  DiffFile* f = DiffFile::ParseConflicts(S(path), S(text), &error);
  EXPECT_NE(f, nullptr) << Std(error.message);
  return f;
}

TEST(DiffOptions, ResolvingABlock) {
  Caller caller;
  DiffState s;
  DiffFile* f = Conflicts("m", "p\n<<<<<<< a\nx\n=======\ny\n>>>>>>> b\nq\n");
  ASSERT_NE(f, nullptr);
  s.SetFiles(&f, 1, nullptr);
  DiffConflictResolution r;
  EXPECT_FALSE(s.ConflictResolution(base::Str("m"), 0, &r));

  s.ResolveConflict(base::Str("m"), 0, true, DiffConflictResolution::Both, &caller.ctx);
  s.ResolveConflict(base::Str("m"), 0, true, DiffConflictResolution::Both, &caller.ctx);
  EXPECT_EQ(caller.notified, 1);
  ASSERT_TRUE(s.ConflictResolution(base::Str("m"), 0, &r));
  EXPECT_EQ(r, DiffConflictResolution::Both);
  EXPECT_EQ(RowWords(s), "H +1 <0 +3 +5 +7");

  s.ResolveConflict(base::Str("m"), 0, true, DiffConflictResolution::Incoming, &caller.ctx);
  EXPECT_EQ(s.resolutions.len, 1);
  ASSERT_TRUE(s.ConflictResolution(base::Str("m"), 0, &r));
  EXPECT_EQ(r, DiffConflictResolution::Incoming);
  EXPECT_EQ(RowWords(s), "H +1 <0 +5 +7");

  // Unknown files and blocks out of range change nothing.
  s.ResolveConflict(base::Str("other"), 0, true, DiffConflictResolution::Current, &caller.ctx);
  s.ResolveConflict(base::Str("m"), 1, true, DiffConflictResolution::Current, &caller.ctx);
  s.ResolveConflict(base::Str("m"), -1, true, DiffConflictResolution::Current, &caller.ctx);
  EXPECT_EQ(caller.notified, 2);

  s.ResolveConflict(base::Str("m"), 0, false, DiffConflictResolution::Current, &caller.ctx);
  EXPECT_FALSE(s.ConflictResolution(base::Str("m"), 0, &r));
  s.ResolveConflict(base::Str("m"), 0, false, DiffConflictResolution::Current, &caller.ctx);
  EXPECT_EQ(caller.notified, 3);
  EXPECT_EQ(RowWords(s), "H +1 <0 +3* >0 +5* +7");
}

TEST(DiffOptions, ResolvedTextKeepsEachLinesEnding) {
  const char* text = "p\r\n<<<<<<< a\nx\n=======\ny\r\n>>>>>>> b\nq";
  struct Case {
    int resolution;  // -1 unresolved
    bool ok;
    const char* merged;
  } cases[] = {
      {int(DiffConflictResolution::Current), true, "p\r\nx\nq"},
      {int(DiffConflictResolution::Incoming), true, "p\r\ny\r\nq"},
      {int(DiffConflictResolution::Both), true, "p\r\nx\ny\r\nq"},
      {-1, false, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merged);
    DiffState s;
    DiffFile* f = Conflicts("m", text);
    ASSERT_NE(f, nullptr);
    s.SetFiles(&f, 1, nullptr);
    if (c.resolution >= 0) s.ResolveConflict(base::Str("m"), 0, true, DiffConflictResolution(c.resolution), nullptr);
    base::Str out("untouched");
    EXPECT_EQ(s.ResolvedText(nullptr, base::Str("m"), &out), c.ok);
    EXPECT_EQ(Std(out), c.merged);
    if (c.ok) {
      EXPECT_EQ(out.s[out.len], '\0');
      base::StrFree(out);
    }
  }
}

TEST(DiffOptions, ResolvedTextOfOtherFiles) {
  DiffState s;
  DiffFile* files[2] = {Conflicts("plain", "one\ntwo\n"), nullptr};
  base::Vec<DiffFile*> parsed;
  ASSERT_TRUE(DiffFile::Parse(S(FileHead("patch") + Hunk({"-x"})), &parsed, nullptr));
  files[1] = parsed.els[0];
  s.SetFiles(files, 2, nullptr);
  base::Arena* arena = base::ArenaNew();
  base::Str out;
  ASSERT_TRUE(s.ResolvedText(arena, base::Str("plain"), &out));
  EXPECT_EQ(Std(out), "one\ntwo\n");
  base::Str kept("kept");
  out = kept;
  EXPECT_FALSE(s.ResolvedText(arena, base::Str("patch"), &out));
  EXPECT_FALSE(s.ResolvedText(arena, base::Str("missing"), &out));
  EXPECT_EQ(out.s, kept.s);
  base::ArenaDelete(arena);
}

// --- git merge-file as the oracle ---

struct MergeDir {
  std::string dir;
  MergeDir() {
    std::string name = TestTempRoot() + "/diffmergeXXXXXX";
    if (mkdtemp(name.data())) dir = name;
  }
  ~MergeDir() {
    for (const char* f : {"/cur", "/base", "/other"}) unlink((dir + f).c_str());
    rmdir(dir.c_str());
  }
  void Write(const char* name, const std::string& text) { std::ofstream(dir + "/" + name, std::ios::binary) << text; }
  // git merge-file's output with the given options; it leaves the three files as they are.
  std::string Merge(const std::string& options) {
    std::string command = "cd " + dir + " && git merge-file -p " + options + " cur base other 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }
};

TEST(DiffOptions, ResolvedTextMatchesGitMergeFile) {
  struct Texts {
    const char* name;
    const char* cur;
    const char* base;
    const char* other;
  } texts[] = {
      {"two blocks", "a\nB1\nc\nd\nE1\n", "a\nb\nc\nd\ne\n", "a\nB2\nc\nd\nE2\n"},
      {"a clean change beside a block", "1\nX\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
       "1\nY\nY2\n3\n4\n5\n6\n7\nchanged\n9\n"},
      {"blocks at both ends, one side deleting", "S\nm\n", "s\nm\ne\n", "s2\nm\ne2\n"},
      {"common lines at a block's end", "a\nx\ncommon\n", "a\n", "a\ny\ncommon\n"},
      {"crlf lines", "a\r\nB\r\nc\r\n", "a\r\nb\r\nc\r\n", "a\r\nC\r\nc\r\n"},
  };
  struct Choice {
    const char* option;
    DiffConflictResolution resolution;
  } choices[] = {
      {"--ours", DiffConflictResolution::Current},
      {"--theirs", DiffConflictResolution::Incoming},
      {"--union", DiffConflictResolution::Both},
  };
  for (const Texts& t : texts) {
    MergeDir dir;
    ASSERT_FALSE(dir.dir.empty());
    dir.Write("cur", t.cur);
    dir.Write("base", t.base);
    dir.Write("other", t.other);
    for (const char* style : {"", "--diff3"}) {
      SCOPED_TRACE(std::string(t.name) + " " + style);
      std::string marked = dir.Merge(style);
      DiffFile* f = Conflicts("m", marked);
      ASSERT_NE(f, nullptr) << marked;
      ASSERT_GT(f->conflicts.len, 0) << marked;
      DiffState s;
      s.SetFiles(&f, 1, nullptr);
      for (const Choice& c : choices) {
        SCOPED_TRACE(c.option);
        for (int b = 0; b < s.files.els[0]->conflicts.len; b++) {
          s.ResolveConflict(base::Str("m"), b, true, c.resolution, nullptr);
        }
        base::Str out;
        ASSERT_TRUE(s.ResolvedText(nullptr, base::Str("m"), &out));
        EXPECT_EQ(Std(out), dir.Merge(std::string(style) + " " + c.option));
        base::StrFree(out);
      }
    }
  }
}

}  // namespace
}  // namespace vorn::component
