// Line selections: snapping to existing lines, the selected text, the drag from a gutter and
// the events observers see, in order.
#include <gtest/gtest.h>

#include <string>

#include "vorn/data_view/diff_state.h"
#include "vorn/data_view/diff_state_test_util.h"
#include "vorn/text/window_selection.h"

namespace vorn::component {
namespace {

using namespace difftest;

// One column numbered 5, 6 and 12.
DiffFile* Gapped() {
  // Numbers 7 to 11 have no line, so a range can fall into a gap as well as below 5 or above 12.
  const DiffExcerpt parts[] = {{5, base::Str("five\nsix\n")}, {12, base::Str("twelve\n")}};
  return DiffFile::Excerpts(base::Str("g"), parts, 2);
}

std::string Selection(const DiffState& s) {
  if (!s.line_selection) return "none";
  const DiffLineRange& r = s.selection;
  return Std(r.path) + " " + (r.side == DiffSide::Original ? "o" : "m") + std::to_string(r.line) + "-" +
         (r.end_side == DiffSide::Original ? "o" : "m") + std::to_string(r.end_line);
}

// Each end moves inward to the nearest existing line, so 3 to 9 becomes 5 to 6. Swapped ends give
// the same range, and one that covers no line, such as 7 to 9, clears the selection.
TEST(DiffSelection, RangesSnapToExistingLines) {
  struct Case {
    u64 from, to;
    const char* selection;
  } cases[] = {
      {3, 9, "g m5-m6"}, {9, 3, "g m5-m6"}, {7, 9, "none"}, {1, 20, "g m5-m12"}, {13, 20, "none"}, {6, 6, "g m6-m6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
    Caller caller;
    DiffState s;
    DiffFile* f = Gapped();
    ASSERT_NE(f, nullptr);
    s.SetFiles(&f, 1, nullptr);
    s.SetSelectedLines(true, DiffLineRange::New(base::Str("g"), DiffSide::Modified, 5, 5), nullptr);
    s.SetSelectedLines(true, DiffLineRange::New(base::Str("g"), DiffSide::Modified, c.from, c.to), &caller.ctx);
    EXPECT_EQ(Selection(s), c.selection);
    EXPECT_EQ(caller.notified, 1);  // a new range, or the old one cleared
    // The same request snaps to the same result, so the observer is not told again.
    s.SetSelectedLines(true, DiffLineRange::New(base::Str("g"), DiffSide::Modified, c.from, c.to), &caller.ctx);
    EXPECT_EQ(caller.notified, 1);
  }
  DiffState s;
  DiffFile* f = Gapped();
  s.SetFiles(&f, 1, nullptr);
  s.SetSelectedLines(true, DiffLineRange::New(base::Str("other"), DiffSide::Modified, 5, 6), nullptr);
  EXPECT_EQ(Selection(s), "none");
}

// Both sides start at 10 and the hunk adds one line more than it removes, so the last line, c12,
// is original 12 but modified 13.
const std::string kCrossPatch = FileHead("p") + Hunk({" c10", "-r11", "+a11", "+a12", " c12"}, 10);

// With ends on different sides the text takes the rows of both sides between them, so o10 to m12
// includes r11. The backwards case starts at c12, modified 13, and still reads from the top down.
TEST(DiffSelection, SelectedText) {
  struct Case {
    const char* name;
    DiffLineRange range;
    const char* text;
  } cases[] = {
      {"one side", DiffLineRange::New(base::Str("p"), DiffSide::Modified, 11, 12), "a11\na12\n"},
      {"across sides in patch order",
       DiffLineRange::New(base::Str("p"), DiffSide::Original, 10, 12).WithEndSide(DiffSide::Modified),
       "c10\nr11\na11\na12\n"},
      {"across sides backwards",
       DiffLineRange::New(base::Str("p"), DiffSide::Modified, 13, 11).WithEndSide(DiffSide::Original),
       "r11\na11\na12\nc12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiffState s;
    ASSERT_TRUE(SetPatch(&s, kCrossPatch));
    s.SetSelectedLines(true, c.range, nullptr);
    ASSERT_TRUE(s.line_selection);
    base::Str text = s.SelectedText(nullptr);
    EXPECT_EQ(Std(text), c.text);
    base::StrFree(text);
  }
  DiffState s;
  EXPECT_EQ(s.SelectedText(nullptr).s, nullptr);
  DiffFile* f = DiffFile::Unchanged(S("t"), S("abcd"));
  s.SetFiles(&f, 1, nullptr);
  // Both ends lie in run 0, the file's one line, with the anchor at 3 and the head at 1. They are
  // put in order first, so offsets 1 up to 3 of "abcd" give "bc".
  s.text_anchor_run = s.text_head_run = 0;
  s.text_side = DiffSide::Modified;
  s.text_range[0] = 3;
  s.text_range[1] = 1;
  s.text_selected = true;
  base::Str text = s.SelectedText(nullptr);
  EXPECT_EQ(Std(text), "bc");
  base::StrFree(text);
  // Equal offsets select nothing and give a null string, although text_selected is still true.
  s.text_range[1] = 3;
  EXPECT_EQ(s.SelectedText(nullptr).s, nullptr);
}

TEST(DiffSelection, GutterDragEventsInOrder) {
  Viewer v;
  DiffState* s = v.s;
  ASSERT_TRUE(SetPatch(s, kCrossPatch));
  auto at = [](DiffSide side, u64 line) { return DiffLinePosition::New(base::Str("p"), side, line); };
  OnDiffGutterDown(s, &v.ctx, 1, false, at(DiffSide::Modified, 11));  // not the primary button
  EXPECT_EQ(v.Events(), "");
  // The pressed line becomes the anchor. Events() empties its list on reading, so each check sees
  // just what was recorded since the one before.
  OnDiffGutterDown(s, &v.ctx, 0, false, at(DiffSide::Modified, 12));
  EXPECT_EQ(v.Events(), "began p m12-m12, changed p m12-m12");
  OnDiffGutterMove(s, &v.ctx, true, at(DiffSide::Modified, 10));
  OnDiffGutterMove(s, &v.ctx, true, at(DiffSide::Modified, 10));  // the head again
  OnDiffGutterMove(s, &v.ctx, true, at(DiffSide::Modified, 99));  // no such line
  EXPECT_EQ(v.Events(), "changed p m10-m12");
  OnDiffSelectionUp(s, &v.ctx, 0);
  OnDiffSelectionUp(s, &v.ctx, 0);
  EXPECT_EQ(v.Events(), "ended p m10-m12");
  EXPECT_FALSE(s->dragging_lines);
  // The removed r11 lies between c10 and a11, but a range with both ends on the modified side
  // leaves it out.
  base::Str text = s->SelectedText(nullptr);
  EXPECT_EQ(Std(text), "c10\na11\na12\n");
  base::StrFree(text);

  // Shift extends from the anchor; in unified mode across sides.
  OnDiffGutterDown(s, &v.ctx, 0, true, at(DiffSide::Original, 11));
  // The anchor is still modified 12, where the drag began, and with mixed sides it is written
  // first.
  EXPECT_EQ(v.Events(), "began p m12-o11, changed p m12-o11");
  OnDiffSelectionUp(s, &v.ctx, 0);
  v.Events();

  OnDiffSelectionOutside(s, &v.ctx, 0);
  EXPECT_EQ(v.Events(), "changed none");
  EXPECT_FALSE(s->line_selection);
  OnDiffSelectionOutside(s, &v.ctx, 0);
  EXPECT_EQ(v.Events(), "");
}

// The anchor is modified 12 in both modes. Unified mode lets a range span the sides; in split mode
// the Shift press starts over, and original 11 becomes both ends.
TEST(DiffSelection, ShiftPressOnTheOtherSide) {
  struct Case {
    DiffMode mode;
    const char* selection;
  } cases[] = {
      {DiffMode::Unified, "p m12-o11"},
      {DiffMode::Split, "p o11-o11"},
  };
  for (const Case& c : cases) {
    Viewer v;
    DiffState* s = v.s;
    s->mode = c.mode;
    ASSERT_TRUE(SetPatch(s, kCrossPatch));
    s->BeginLineSelection(DiffLinePosition::New(base::Str("p"), DiffSide::Modified, 12), false, &v.ctx);
    s->EndLineSelection(&v.ctx);
    s->BeginLineSelection(DiffLinePosition::New(base::Str("p"), DiffSide::Original, 11), true, &v.ctx);
    EXPECT_EQ(Selection(*s), c.selection);
  }
}

// New files end every window text selection that the state owns, in whichever window; those of
// another owner or of none stay.
TEST(DiffSelection, NewFilesClearTheWindowSelectionsTheStateOwns) {
  enum Replace { NewFiles, TakenFiles };
  for (Replace how : {NewFiles, TakenFiles}) {
    SCOPED_TRACE(how);
    Viewer v;
    ASSERT_TRUE(SetPatch(v.s, kCrossPatch));
    EntityId other = EntityNewState<int>(v.app).id;
    // The state owns the first and the last window, so clearing has to go on past the two that
    // stay.
    const EntityId owners[] = {v.entity.id, other, kNoEntity, v.entity.id};
    std::string selections;
    std::vector<Window*> windows;
    for (EntityId owner : owners) {
      Window* w = windows.empty() ? v.window : TestWindowOpen(v.app, EntityNew<Viewer::Empty>(v.app).id, 200, 100, 1);
      ASSERT_NE(w, nullptr);
      WindowSelection* sel = WindowSelectionEnsure(w);
      sel->present = true;
      sel->anchor = 0;
      sel->focus = 4;
      // A selection gets its owner through the touch source. For kNoEntity none is attached, which
      // leaves a range without an owner.
      if (owner.Valid()) {
        TouchSelectionSource o;
        o.owner = owner;
        WindowSelectionAttachTouchSource(w, o);
      }
      ASSERT_TRUE(sel->HasRange());
      windows.push_back(w);
    }
    if (how == NewFiles) {
      ASSERT_TRUE(SetPatch(v.s, FileHead("q") + Hunk({"-a", "+b"})));
    } else {
      // TakeFiles hands the files over, so they are deleted here.
      for (DiffFile* f : v.s->TakeFiles()) delete f;
    }
    for (Window* w : windows) selections += w->selection->HasRange() ? "kept " : "cleared ";
    EXPECT_EQ(selections, "cleared kept kept cleared ");
  }
}

}  // namespace
}  // namespace vorn::component
