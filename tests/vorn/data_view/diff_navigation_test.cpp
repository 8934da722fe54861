// Moving through a diff state: scrolling to lines, files and changes, revealing folds, the
// viewer's buttons and the "Diff" keys with their copy into the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "vorn/data_view/diff_state.h"
#include "vorn/data_view/diff_state_test_util.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/text/input_action.h"

namespace vorn::component {
namespace {

using namespace difftest;

// Three change blocks in one hunk, far enough apart to fold between them.
std::string ThreeChanges() {
  return FileHead("f") +
         Hunk(Join({Same(1, 10), {"-a", "+A"}, Same(12, 10), {"-b", "+B"}, Same(23, 10), {"-c", "+C"}, Same(34, 10)}));
}

// Lays the rows out as the viewer's list would, 24 points each, in a viewport of `rows` rows.
void LayOut(DiffState* s, int rows) {
  VirtualListHandleLayout(&s->scroll, nullptr, s->rows.len, kDiffRowHeight, float(rows) * kDiffRowHeight);
}

TEST(DiffNavigation, NextAndPreviousChangeWrap) {
  Viewer v;
  DiffState* s = v.s;
  ASSERT_TRUE(SetPatch(s, ThreeChanges()));
  ASSERT_EQ(s->change_rows.len, 3);
  int c0 = s->change_rows.els[0], c1 = s->change_rows.els[1], c2 = s->change_rows.els[2];
  struct Case {
    const char* name;
    float offset_rows;
    int viewport_rows;
    bool forward;
    int target;
  } cases[] = {
      {"next from the top", 0, 5, true, c0},
      {"next from the first change", float(c0), 5, true, c1},
      {"next from the last change", float(c2), 5, true, c0},
      {"next at the bottom wraps", float(s->rows.len - 3), 3, true, c0},
      {"previous from the second", float(c1), 5, false, c0},
      {"previous from inside the first", float(c0 + 1), 5, false, c0},
      {"previous above the first wraps", 0, 5, false, c2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->scroll.pending = false;
    s->scroll.offset = c.offset_rows * kDiffRowHeight;
    LayOut(s, c.viewport_rows);
    int before = v.notified;
    if (c.forward) {
      s->NextChange(&v.ctx);
    } else {
      s->PreviousChange(&v.ctx);
    }
    EXPECT_EQ(s->anchor_row, c.target);
    EXPECT_TRUE(s->scroll.pending);
    EXPECT_EQ(s->scroll.pending_item, c.target);
    EXPECT_EQ(s->scroll.pending_strategy, ScrollStart);
    EXPECT_EQ(v.notified, before + 1);
  }
}

TEST(DiffNavigation, ScrollToALineInACollapsedFileAndAFold) {
  Viewer v;
  DiffState* s = v.s;
  ASSERT_TRUE(SetPatch(s, FileHead("a") + Hunk({"-x"}) + ThreeChanges()));
  s->SetFileCollapsed(base::Str("f"), true, nullptr);
  ASSERT_EQ(RowWords(*s), "H @0 -1* H");
  DiffLinePosition line = DiffLinePosition::New(base::Str("f"), DiffSide::Modified, 17);  // deep in a fold
  s->ScrollToLine(line, &v.ctx);
  EXPECT_FALSE(s->IsFileCollapsed(base::Str("f")));
  int row = SourceRow(s, line);
  ASSERT_GE(row, 0);
  EXPECT_EQ(s->rows.els[row].kind, DiffRowKind::Line);
  EXPECT_EQ(s->rows.els[row].modified, 16);
  EXPECT_EQ(s->anchor_row, row);
  LayOut(s, 5);
  EXPECT_EQ(s->scroll.offset, float(row) * kDiffRowHeight);

  // Lines and files that do not exist change nothing.
  std::string rows = RowWords(*s);
  s->ScrollToLine(DiffLinePosition::New(base::Str("f"), DiffSide::Modified, 999), &v.ctx);
  s->ScrollToFile(base::Str("nope"), &v.ctx);
  EXPECT_EQ(RowWords(*s), rows);
  EXPECT_FALSE(s->scroll.pending);
  s->ScrollToFile(base::Str("f"), &v.ctx);
  EXPECT_EQ(s->scroll.pending_item, s->file_rows.els[1]);
}

TEST(DiffNavigation, ExpandFoldRevealsPartOfARange) {
  struct Case {
    DiffFoldExpansion expansion;
    int from, to;
  } cases[] = {
      {DiffFoldExpansion::Last, 30, 50},
      {DiffFoldExpansion::First, 0, 20},
      {DiffFoldExpansion::All, 0, 50},
      {DiffFoldExpansion(7), 0, 50},
  };
  for (const Case& c : cases) {
    Viewer v;
    DiffState* s = v.s;
    ASSERT_TRUE(SetPatch(s, FileHead("f") + Hunk(Join({Same(1, 50), {"+n"}}))));
    ASSERT_EQ(s->expansion_lines, 20);
    s->ExpandFold(0, 0, 50, c.expansion, &v.ctx);
    ASSERT_EQ(s->expanded.len, 1);
    EXPECT_EQ(s->expanded.els[0].from, c.from);
    EXPECT_EQ(s->expanded.els[0].to, c.to);
    EXPECT_EQ(v.notified, 1);
  }
}

TEST(DiffNavigation, ButtonsAndTheirEvents) {
  Viewer v;
  DiffState* s = v.s;
  DiffFile* files[2] = {DiffFile::ParseConflicts(S("m"), S("<<<<<<< a\nx\n=======\ny\n>>>>>>> b\n"), nullptr), nullptr};
  base::Vec<DiffFile*> parsed;
  ASSERT_TRUE(DiffFile::Parse(S(FileHead("f") + Hunk(Join({Same(1, 50), {"+n"}}))), &parsed, nullptr));
  files[1] = parsed.els[0];
  s->SetFiles(files, 2, nullptr);

  OnChoose(s, &v.ctx, (0ull << 16) | (0 << 8) | 3);
  OnChoose(s, &v.ctx, (0ull << 16) | (0 << 8) | 3);  // already chosen: still an event
  DiffConflictResolution r;
  ASSERT_TRUE(s->ConflictResolution(base::Str("m"), 0, &r));
  EXPECT_EQ(r, DiffConflictResolution::Both);
  OnChoose(s, &v.ctx, 0);
  EXPECT_FALSE(s->ConflictResolution(base::Str("m"), 0, &r));
  EXPECT_EQ(v.Events(), "chosen m #0, chosen m #0, chosen m #0");

  OnToggleFile(s, &v.ctx, 1);
  OnToggleFile(s, &v.ctx, 1);
  OnToggleFile(s, &v.ctx, 5);
  EXPECT_EQ(v.Events(), "collapsed f, expanded f");

  // A fold button: its kind 2 reveals the fold's last lines, 0 the whole fold.
  int fold = -1;
  for (int i = 0; i < s->rows.len; i++) {
    if (s->rows.els[i].kind == DiffRowKind::Fold && s->rows.els[i].file == 1) fold = i;
  }
  ASSERT_GE(fold, 0);
  ASSERT_EQ(s->rows.els[fold].fold_from, 0);
  ASSERT_EQ(s->rows.els[fold].fold_to, 47);
  OnExpand(s, &v.ctx, (1ull << 32) | (2u << 24) | 0);
  ASSERT_EQ(s->expanded.len, 1);
  EXPECT_EQ(s->expanded.els[0].from, 27);
  EXPECT_EQ(s->expanded.els[0].to, 47);
  OnExpand(s, &v.ctx, (1ull << 32) | 0);
  EXPECT_EQ(s->expanded.els[1].to, 27);  // the fold that is left
}

TEST(DiffNavigation, ScrollKeys) {
  Viewer v;
  DiffState* s = v.s;
  ASSERT_TRUE(SetPatch(s, ThreeChanges()));
  LayOut(s, 8);
  float content = s->scroll.content, viewport = s->scroll.viewport;
  ASSERT_GT(content, 3 * viewport);
  EXPECT_TRUE(OnDiffScrollAction(s, &v.ctx, 5));
  EXPECT_FLOAT_EQ(s->scroll.offset, 0.9f * viewport);
  for (int i = 0; i < 20; i++) OnDiffScrollAction(s, &v.ctx, 5);
  EXPECT_FLOAT_EQ(s->scroll.offset, content - viewport);
  OnDiffScrollAction(s, &v.ctx, 4);
  EXPECT_FLOAT_EQ(s->scroll.offset, content - viewport - 0.9f * viewport);
  float before = s->scroll.offset;
  OnDiffScrollAction(s, &v.ctx, 0);
  EXPECT_LT(s->scroll.offset, before);
  OnDiffScrollAction(s, &v.ctx, 6);
  EXPECT_EQ(s->scroll.offset, 0);
  OnDiffScrollAction(s, &v.ctx, 0);
  EXPECT_EQ(s->scroll.offset, 0);

  s->max_scroll_x = 30;
  OnDiffScrollAction(s, &v.ctx, 3);
  EXPECT_EQ(s->scroll_x, 30);
  OnDiffScrollAction(s, &v.ctx, 2);
  EXPECT_EQ(s->scroll_x, 0);

  OnDiffScrollAction(s, &v.ctx, 7);
  EXPECT_TRUE(s->scroll.pending);
  EXPECT_EQ(s->scroll.pending_item, s->rows.len - 1);
  EXPECT_EQ(s->scroll.pending_strategy, ScrollNearest);
  OnDiffScrollAction(s, &v.ctx, 1);  // a vertical move drops the request
  EXPECT_FALSE(s->scroll.pending);

  // With one row, the last is row 0.
  ASSERT_TRUE(SetPatch(s, "diff --git a/x b/y\nsimilarity index 100%\nrename from x\nrename to y\n"));
  s->collapsed_paths.Append(base::StrDup(base::Str("y")));
  Rebuild(s, true, false);
  ASSERT_EQ(s->rows.len, 1);
  OnDiffScrollAction(s, &v.ctx, 7);
  EXPECT_EQ(s->scroll.pending_item, 0);

  // Without focus the keys go on to other handlers.
  WindowSetFocusId(v.window, 0);
  EXPECT_FALSE(OnDiffScrollAction(s, &v.ctx, 1));
  EXPECT_FALSE(OnDiffAction(s, &v.ctx, input::SelectAll()));
}

TEST(DiffNavigation, ExtendSelectAndCopy) {
  Viewer v;
  DiffState* s = v.s;
  ASSERT_TRUE(SetPatch(s, FileHead("f") + Hunk({"-one", "+uno", "+dos", " tres"})));
  u32 down = ActionOf("diff::ExtendDown"), up = ActionOf("diff::ExtendUp");

  EXPECT_FALSE(OnDiffAction(s, &v.ctx, input::Copy()));  // nothing to copy
  EXPECT_FALSE(OnDiffAction(s, &v.ctx, ActionOf("diff::Unknown")));

  ASSERT_TRUE(OnDiffAction(s, &v.ctx, down));
  EXPECT_EQ(v.Events(), "changed f m1-m1, ended f m1-m1");
  EXPECT_TRUE(s->scroll.pending);
  EXPECT_EQ(s->scroll.pending_item, SourceRow(s, DiffLinePosition::New(base::Str("f"), DiffSide::Modified, 1)));
  EXPECT_EQ(s->scroll.pending_strategy, ScrollNearest);
  OnDiffAction(s, &v.ctx, down);
  EXPECT_EQ(v.Events(), "changed f m1-m2, ended f m1-m2");
  OnDiffAction(s, &v.ctx, down);
  OnDiffAction(s, &v.ctx, down);  // the last line: the same range, so no change
  EXPECT_EQ(v.Events(), "changed f m1-m3, ended f m1-m3, ended f m1-m3");
  // Back up past the anchor: the anchor stays at line 1.
  OnDiffAction(s, &v.ctx, up);
  OnDiffAction(s, &v.ctx, up);
  OnDiffAction(s, &v.ctx, up);
  OnDiffAction(s, &v.ctx, down);
  EXPECT_EQ(v.Events(),
            "changed f m1-m2, ended f m1-m2, changed f m1-m1, ended f m1-m1, ended f m1-m1, "
            "changed f m1-m2, ended f m1-m2");

  ASSERT_TRUE(OnDiffAction(s, &v.ctx, input::Copy()));
  base::Arena* arena = base::ArenaNew();
  EXPECT_EQ(Std(TestReadFromClipboard(arena)), "uno\ndos\n");

  ASSERT_TRUE(OnDiffAction(s, &v.ctx, input::SelectAll()));
  EXPECT_EQ(v.Events(), "changed f m1-m3, ended f m1-m3");
  OnDiffAction(s, &v.ctx, input::Copy());
  EXPECT_EQ(Std(TestReadFromClipboard(arena)), "uno\ndos\ntres\n");
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn::component
