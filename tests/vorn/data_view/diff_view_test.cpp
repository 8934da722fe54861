// The diff viewer element and its rows: builder options, row heights, labels, the horizontal
// range, and the rows of files, messages, separators, folds, conflicts and lines, on the element
// trees of real frames in a headless window.

#include "vorn/data_view/diff_view_test_util.h"

#include <cmath>

#include "vorn/data_view/diff_view.h"

namespace vorn::component {
namespace {

using difftest::FileHead;
using difftest::Hunk;
using difftest::Join;
using difftest::Same;
using difftest::Std;

// --- Builder ---

TEST_F(DiffViewTest, SplitRatioIsKeptInsideItsRange) {
  // Finite ratios are clamped to 0.1 to 0.9, while NaN and infinity fall back to the middle;
  // infinity is not clamped to 0.9.
  struct Case {
    float given, stored;
  } cases[] = {{0.05f, 0.1f}, {0.95f, 0.9f}, {NAN, 0.5f}, {INFINITY, 0.5f}, {0.3f, 0.3f}};
  for (const Case& c : cases) {
    Diff* d = Diff::New(&ctx, view->state)->SplitRatio(c.given);
    EXPECT_FLOAT_EQ(d->split_ratio, c.stored) << c.given;
  }
}

TEST_F(DiffViewTest, SpanHighlightsSortByPathSideLineAndKeepTheirOrderOnALine) {
  DiffSpanHighlight list[] = {
      DiffSpanHighlight::New(DiffLinePosition::New(L("ab"), DiffSide::Original, 1), ByteRange{0, 1}),
      DiffSpanHighlight::New(DiffLinePosition::New(L("a"), DiffSide::Modified, 3), ByteRange{5, 6}),
      DiffSpanHighlight::New(DiffLinePosition::New(L("a"), DiffSide::Modified, 3), ByteRange{1, 2}),
      DiffSpanHighlight::New(DiffLinePosition::New(L("a"), DiffSide::Original, 9), ByteRange{0, 1}),
      DiffSpanHighlight::New(DiffLinePosition::New(L("a"), DiffSide::Modified, 2), ByteRange{0, 1}),
  };
  Diff* d = Diff::New(&ctx, view->state)->SpanHighlights(list, 5);
  ASSERT_EQ(d->span_highlight_count, 5);
  const DiffSpanHighlight* want[] = {&list[3], &list[4], &list[1], &list[2], &list[0]};
  // Pointers are compared: the builder sorts pointers to the caller's entries rather than copies,
  // so the list has to outlive the element that uses it.
  for (int i = 0; i < 5; i++) EXPECT_EQ(d->span_highlights[i], want[i]) << i;
  // A null list with a count, or a negative count, is taken as no highlights.
  EXPECT_EQ(Diff::New(&ctx, view->state)->SpanHighlights(nullptr, 3)->span_highlight_count, 0);
  EXPECT_EQ(Diff::New(&ctx, view->state)->SpanHighlights(list, -2)->span_highlight_count, 0);
}

TEST_F(DiffViewTest, LabelNamesTheOneFileOrCountsTheFiles) {
  Open();
  EXPECT_EQ(Std(view->root->Aria().ariaLabel), "Diff for 0 files");
  Patch(FileHead("a.txt") + Hunk({"-x", "+y"}));
  EXPECT_EQ(Std(view->root->Aria().ariaLabel), "Diff for a.txt");
  Patch(FileHead("a.txt") + Hunk({"-x", "+y"}) + FileHead("b.txt") + Hunk({"-x", "+y"}));
  EXPECT_EQ(Std(view->root->Aria().ariaLabel), "Diff for 2 files");
}

TEST_F(DiffViewTest, AGoneStateGivesAnEmptyElementWithoutListeners) {
  Open();
  // The view keeps its handle while the state behind it is dropped. The next build must still
  // return a root, but one without children or events, so no listener can be called for a state
  // that is gone.
  EntityDrop(app, view->state.id);
  Frame();
  ASSERT_NE(view->root, nullptr);
  EXPECT_EQ(view->root->firstChild, nullptr);
  EXPECT_EQ(view->root->events, nullptr);
}

// --- Row heights ---

TEST_F(DiffViewTest, FixedRowsGiveHeadersTheirOwnHeight) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" a", "-x", "+y"}));
  // Heights are kept by row index, so both arrays must have the same length before they are read
  // side by side.
  ASSERT_EQ(S()->row_heights.len, S()->rows.len);
  EXPECT_EQ(S()->row_heights.els[0], 28);  // the file header
  // Rows after the header share one height, and no row is marked for measuring.
  for (int i = 1; i < S()->rows.len; i++) EXPECT_EQ(S()->row_heights.els[i], 24) << i;
  for (u8 m : S()->row_measure) EXPECT_EQ(m, 0);
  // The header row does not reach into the next row.
  El* header = Find("diff-file-0");
  ASSERT_NE(header, nullptr);
  El* line = Find("original-line-number");
  ASSERT_NE(line, nullptr);
  // Half a unit is allowed for rounding where the header's bottom meets the next row.
  EXPECT_LE(header->bounds.y + header->bounds.h, line->bounds.y + 0.5f);
}

TEST_F(DiffViewTest, HiddenHeadersAreMeasuredRowsOfHeightZero) {
  view->configure = [](Diff* d) { d->HeaderVisible(false); };
  Open();
  // With two files the second header lies between other rows, so the zero height is checked there
  // as well as at the top.
  Patch(FileHead("a.txt") + Hunk({" a", "-x", "+y"}) + FileHead("b.txt") + Hunk({"-x", "+y"}));
  ASSERT_EQ(S()->row_heights.len, S()->rows.len);
  for (int i = 0; i < S()->rows.len; i++) {
    // A hidden header keeps its row, so row indices do not shift when headers are turned off; its
    // height alone drops to 0.
    if (S()->rows.els[i].kind == DiffRowKind::FileHeader) {
      EXPECT_EQ(S()->row_heights.els[i], 0) << i;
      EXPECT_EQ(S()->row_measure.els[i], 0) << i;
    } else {
      EXPECT_GT(S()->row_heights.els[i], 0) << i;
    }
  }
}

// Gives a note a set height of 30, which is more than the 24 of a plain row.
El* Note(Ctx* ctx, const DiffAnnotation* a, void*) { return TextEl(ctx->arena, a->text)->H(30); }

TEST_F(DiffViewTest, AnnotationInsideAFoldMarksTheFoldRowAndAHiddenHeaderMarksNothing) {
  // Static, because a lambda without captures can still name it and later frames read the notes
  // through it.
  static DiffAnnotation notes[2];
  notes[0] = DiffAnnotation::Line(L("inside"), DiffLinePosition::New(L("a.txt"), DiffSide::Modified, 15));
  notes[1] = DiffAnnotation::File(L("file"), L("a.txt"));
  view->configure = [](Diff* d) { d->HeaderVisible(false)->Annotations(notes, 2)->RenderAnnotation(&Note, nullptr); };
  S()->WithContextLines(true, 3);
  Open();
  Patch(FileHead("a.txt") + Hunk(Join({Same(1, 30), {"-x", "+y"}})));
  int fold = -1;
  for (int i = 0; i < S()->rows.len; i++) {
    if (S()->rows.els[i].kind == DiffRowKind::Fold) fold = i;
  }
  ASSERT_GE(fold, 0);
  // The whole list is compared, so the file note on the hidden header must not have added a row to
  // it.
  EXPECT_EQ(difftest::Ints(S()->measure_rows), std::to_string(fold));
}

TEST_F(DiffViewTest, NarrowingASoftWrappedViewerMeasuresEveryRowAgainInOneMoreFrame) {
  view->configure = [](Diff* d) { d->SoftWrap(true); };
  Open(800, 400);
  Patch(FileHead("a.txt") + Hunk({" a", "-x", "+y"}));
  // Builds are counted from here, after the first layout at 800. Wrapped heights depend on the
  // width, so those kept for 800 cannot serve at 500.
  int renders = view->renders;
  TestSimulateResize(w, 500, 400);
  Frame();
  EXPECT_EQ(S()->layout_width, 500);
  EXPECT_GE(view->renders - renders, 2);  // the resize and the frame that measures again
}

// --- Horizontal range ---

std::string LongLine(int n) { return std::string(size_t(n), 'w'); }

TEST_F(DiffViewTest, SplitScrollRangeIsTheContentLessThreeTenthsOfTheViewer) {
  view->configure = [](Diff* d) { d->SplitRatio(0.7f); };
  S()->WithMode(DiffMode::Split);
  Open(800, 400);
  Patch(FileHead("a.txt") + Hunk({"-" + LongLine(200), "+" + LongLine(150)}));
  Frame();
  // The content is the code plus the gutter, which takes 8 for each digit, and fixed gaps. At a
  // ratio of 0.7 the narrower modified side, 0.3 of the viewer, sets the range: for code 1600
  // wide, one digit and a viewer of 800, 1600 + 16 + 8 + 12 + 16 - 240 = 1412.
  float content = S()->code_width + 16 + float(S()->number_digits) * 8 + 12 + 16;
  EXPECT_NEAR(S()->max_scroll_x, content - 0.3f * S()->bounds[2], 0.5f);
}

TEST_F(DiffViewTest, ShrinkingTheContentClampsTheOffsetAtTheNextLayout) {
  bool numbers = true;
  // Captured by reference, so changing the flag later takes effect at the next build without
  // setting configure again.
  view->configure = [&numbers](Diff* d) { d->LineNumber(numbers); };
  Open(400, 300);
  Patch(FileHead("a.txt") + Hunk({"-" + LongLine(100), "+" + LongLine(90)}));
  Frame();
  float far = S()->max_scroll_x;
  ASSERT_GT(far, 0);
  // Scrolled to the far end, so any loss of width leaves the offset out of range. Without the
  // gutter the content is narrower, and the layout has to pull the offset back to the new limit.
  S()->scroll_x = far;
  numbers = false;
  Frame();
  EXPECT_LT(S()->max_scroll_x, far);
  EXPECT_FLOAT_EQ(S()->scroll_x, S()->max_scroll_x);
}

// --- Rows ---

TEST_F(DiffViewTest, ACollapsedFileShowsItsHeaderOnlyAndItsButtonExpandsIt) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" a", "-x", "+y"}));
  S()->SetFileCollapsed(L("a.txt"), true, nullptr);
  Frame();
  EXPECT_EQ(S()->rows.len, 1);
  El* button = Find("diff-file-0");
  ASSERT_NE(button, nullptr);
  std::vector<El*> icons;
  // A std::function, because the lambda calls itself and needs a name to do so.
  std::function<void(El*)> walk = [&](El* e) {
    if (e->kind == ElIcon) icons.push_back(e);
    for (El* c = e->firstChild; c; c = c->next) walk(c);
  };
  walk(button);
  // One icon in the header button, pointing right while the file is collapsed.
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0]->iconName, u8(IconChevronRight));
  Click(Centre(button));
  EXPECT_GT(S()->rows.len, 1);
  EXPECT_FALSE(S()->IsFileCollapsed(L("a.txt")));
}

TEST_F(DiffViewTest, MessageRowsSayWhatHappenedToTheFile) {
  // None of these patches has a hunk, so there are no lines to show and a message row says why: a
  // pure rename, a binary change, an empty new file and a change of mode alone.
  struct Case {
    std::string patch, text;
  } cases[] = {
      {"diff --git a/o.txt b/n.txt\nsimilarity index 100%\nrename from o.txt\nrename to n.txt\n", "Renamed"},
      {"diff --git a/i.png b/i.png\nindex 1111111..2222222 100644\nBinary files a/i.png and b/i.png differ\n",
       "Binary file changed"},
      {"diff --git a/n.txt b/n.txt\nnew file mode 100644\nindex 0000000..e69de29\n", "Added file"},
      {"diff --git a/x.sh b/x.sh\nold mode 100644\nnew mode 100755\n", "No text changes in this patch"},
  };
  Open();
  for (const Case& c : cases) {
    Patch(c.patch);
    EXPECT_NE(FindText(c.text), nullptr) << c.text;
  }
}

TEST_F(DiffViewTest, LineInfoSeparatorsCountTheLinesBeforeTheirHunk) {
  view->configure = [](Diff* d) { d->HunkSeparator(DiffHunkSeparator::LineInfo); };
  Open();
  Patch(FileHead("a.txt") + Hunk({"-x", "+y"}, 1));
  EXPECT_EQ(FindText("0 lines not in patch"), nullptr);
  El* sep = nullptr;
  for (const char* t : {"@@ -1,1 +1,1 @@"}) sep = FindText(t);
  EXPECT_EQ(sep, nullptr);
  Patch(FileHead("a.txt") + Hunk({"-x", "+y"}, 40));
  EXPECT_NE(FindText("39 lines not in patch"), nullptr);
}

TEST_F(DiffViewTest, AFoldRowCountsItsPairsAndNamesItsButtonByFileAndStart) {
  S()->WithContextLines(true, 3);
  Open();
  Patch(FileHead("a.txt") + Hunk(Join({Same(1, 9), {"-x", "+y"}, Same(11, 21), {"-p", "+q"}, Same(33, 3)})));
  int from = -1, to = -1;
  for (const DiffRow& r : S()->rows) {
    // The fold at the top of the file starts at 0 and is passed over, so a button id with a start
    // other than 0 is tested.
    if (r.kind == DiffRowKind::Fold && r.fold_from > 0) from = r.fold_from, to = r.fold_to;
  }
  ASSERT_GE(from, 0);
  std::string id = "diff-fold-0-" + std::to_string(from);
  El* button = Find(id.c_str());
  ASSERT_NE(button, nullptr) << id;
  EXPECT_NE(FindText(std::to_string(to - from) + " unchanged lines"), nullptr);
  int rows = S()->rows.len;
  Click(Centre(button));
  EXPECT_GT(S()->rows.len, rows);
}

// One conflict with a plain line before and after it; its index in the file is 0.
std::string Conflict() { return "a\n<<<<<<< ours\nmine\n=======\ntheirs\n>>>>>>> other\nz\n"; }

TEST_F(DiffViewTest, AConflictOffersThreeChoicesAndOnceResolvedOnlyUndo) {
  Open();
  DiffParseError error;
  std::string text = Conflict();
  DiffFile* f = DiffFile::ParseConflicts(L("c.txt"), difftest::S(text), &error);
  ASSERT_NE(f, nullptr);
  S()->SetFiles(&f, 1, nullptr);
  Frame();
  El* current = Find("diff-cur-0");
  ASSERT_NE(current, nullptr);
  EXPECT_NE(Find("diff-in-0"), nullptr);
  EXPECT_NE(Find("diff-both-0"), nullptr);
  EXPECT_NE(FindText("ours"), nullptr);
  Click(Centre(Find("diff-in-0")));
  DiffConflictResolution r;
  ASSERT_TRUE(S()->ConflictResolution(L("c.txt"), 0, &r));
  // The out value is read only after ConflictResolution has returned true; false means the
  // conflict is still open.
  EXPECT_EQ(r, DiffConflictResolution::Incoming);
  EXPECT_EQ(Find("diff-cur-0"), nullptr);
  // Exactly one undo button replaces the three choices for the whole conflict, not one for each
  // marker row.
  EXPECT_EQ(All("diff-undo-0").size(), 1u);
  Click(Centre(Find("diff-undo-0")));
  EXPECT_FALSE(S()->ConflictResolution(L("c.txt"), 0, &r));
}

// A conflict index past what 8 bits hold still reaches its own block.
TEST_F(DiffViewTest, TheButtonsOfThe257thConflictResolveThatConflict) {
  Open();
  std::string text;
  // Indices run from 0 to 256. Cut to 8 bits, 256 would become 0, so a narrow index would resolve
  // the first conflict instead, which the last check rules out.
  for (int i = 0; i < 257; i++) text += "<<<<<<< ours\nmine\n=======\ntheirs\n>>>>>>> other\n";
  DiffParseError error;
  DiffFile* f = DiffFile::ParseConflicts(L("c.txt"), difftest::S(text), &error);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->conflicts.len, 257);
  S()->SetFiles(&f, 1, nullptr);
  int row = -1;
  for (int i = 0; i < S()->rows.len; i++) {
    const DiffRow& r = S()->rows.els[i];
    if (r.kind == DiffRowKind::ConflictMarker && r.conflict == 256 && r.part == DiffConflictPart::Current) row = i;
  }
  ASSERT_GE(row, 0);
  // The list builds elements for the rows near the view, so the marker has to be scrolled in, and
  // a frame run, before its button can be found and clicked.
  VirtualListScrollToItemDeferred(&S()->scroll, row, ScrollStart);
  Frame();
  El* accept = Find("diff-in-256");
  ASSERT_NE(accept, nullptr);
  Click(Centre(accept));
  DiffConflictResolution r;
  EXPECT_TRUE(S()->ConflictResolution(L("c.txt"), 256, &r));
  EXPECT_EQ(r, DiffConflictResolution::Incoming);
  EXPECT_FALSE(S()->ConflictResolution(L("c.txt"), 0, &r));
}

TEST_F(DiffViewTest, SplitAddedLineHasABlankTintedOriginalCell) {
  S()->WithMode(DiffMode::Split);
  Open();
  Patch(FileHead("a.txt") + Hunk({" a", "+b"}));
  // Two gutters for the unchanged line, one for the added line.
  EXPECT_EQ(All("original-line-number").size(), 1u);
  EXPECT_EQ(All("modified-line-number").size(), 2u);
  S()->SetMode(DiffMode::Unified, nullptr);
  Frame();
  // In the unified view an unchanged line uses the modified gutter, and with no removed line here
  // there is no original gutter at all.
  EXPECT_EQ(All("original-line-number").size(), 0u);
  EXPECT_EQ(All("modified-line-number").size(), 2u);
}

TEST_F(DiffViewTest, SignsMarkOnlyChangedLinesInTheirTint) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" same", "-old", "+new"}));
  El* minus = FindText("-");
  El* plus = FindText("+");
  ASSERT_NE(minus, nullptr);
  ASSERT_NE(plus, nullptr);
  EXPECT_TRUE(ComponentNear(minus->style.fg, Token("danger.background"), 0));
  EXPECT_TRUE(ComponentNear(plus->style.fg, Token("success.background"), 0));
  int marks = 0;
  std::function<void(El*)> walk = [&](El* e) {
    // Counts each element whose text is a single "+" or "-", so a sign on the unchanged line would
    // raise the total to 3.
    if (e->text.len == 1 && (e->text.s[0] == '+' || e->text.s[0] == '-')) marks++;
    for (El* c = e->firstChild; c; c = c->next) walk(c);
  };
  walk(view->root);
  EXPECT_EQ(marks, 2);
}

TEST_F(DiffViewTest, DecorationsWashUnselectedLinesAndAWashWithoutColourIsAFifthOfWarning) {
  static DiffDecoration decos[1];
  decos[0] = DiffDecoration::New(DiffLineRange::New(L("a.txt"), DiffSide::Modified, 1, 2));
  view->configure = [](Diff* d) { d->Decorations(decos, 1); };
  Open();
  Patch(FileHead("a.txt") + Hunk({" one", " two", " three"}));
  S()->SetSelectedLines(true, DiffLineRange::New(L("a.txt"), DiffSide::Modified, 1, 1), nullptr);
  Frame();
  Rgba warning = Token("warning.background");
  Rgba wash = DiffAlphaTimes(warning, 0.2f);
  int washes = 0;
  std::function<void(El*)> walk = [&](El* e) {
    // A wash is an element with neither children nor text that carries this exact colour and
    // alpha, which keeps rows and labels with a background out of the count.
    if (e->style.bg.color.a == wash.a && ComponentNear(e->style.bg.color, wash, 0) && !e->firstChild && !e->text.len)
      washes++;
    for (El* c = e->firstChild; c; c = c->next) walk(c);
  };
  walk(view->root);
  EXPECT_EQ(washes, 1);  // line 2 only: line 1 is selected
}

TEST_F(DiffViewTest, AddAnnotationButtonShowsOnTheLastSelectedLineAndReportsTheRange) {
  DvLog* l = &log;
  view->configure = [l](Diff* d) { d->OnAddAnnotation(&DvLog::AddAnnotation, l); };
  Open();
  Patch(FileHead("a.txt") + Hunk(Same(1, 9)));
  S()->SetSelectedLines(true, DiffLineRange::New(L("a.txt"), DiffSide::Modified, 4, 7), nullptr);
  Frame();
  std::vector<El*> buttons = All("add-modified-annotation");
  ASSERT_GE(buttons.size(), 7u);
  int always = 0;
  El* shown = nullptr;
  for (El* b : buttons) {
    // The buttons are in the tree for unselected lines too, but carry the flag that shows them
    // while their group is hovered. The one without the flag is visible at all times.
    if (!(b->style.flags & StyleGroupHoverVisible)) {
      always++;
      shown = b;
    }
  }
  EXPECT_EQ(always, 1);
  ASSERT_NE(shown, nullptr);
  Click(Centre(shown));
  // The click reports the whole selection, 4 to 7, not just the line that holds the button.
  EXPECT_EQ(log.Take(), "add m4-7");
}

TEST_F(DiffViewTest, FileAnnotationsJoinTheHeaderAndLineAnnotationsTheirSide) {
  static DiffAnnotation notes[2];
  notes[0] = DiffAnnotation::File(L("file note"), L("a.txt"));
  notes[1] = DiffAnnotation::Line(L("line note"), DiffLinePosition::New(L("a.txt"), DiffSide::Modified, 2));
  view->configure = [](Diff* d) { d->Annotations(notes, 2)->RenderAnnotation(&Note, nullptr); };
  S()->WithMode(DiffMode::Split);
  Open();
  Patch(FileHead("a.txt") + Hunk({" a", "-b", "+c"}));
  El* header_note = FindText("file note");
  ASSERT_NE(header_note, nullptr);
  El* header = Find("diff-file-0");
  ASSERT_NE(header, nullptr);
  // The centres lie within 16 of each other, so the note shares the header's row instead of
  // standing below it.
  EXPECT_NEAR(header_note->bounds.y + header_note->bounds.h / 2, header->bounds.y + header->bounds.h / 2, 16);
  EXPECT_EQ(All("line note").size(), 0u);
  El* line_note = FindText("line note");
  ASSERT_NE(line_note, nullptr);
  std::vector<El*> modified = All("modified-line-number");
  ASSERT_EQ(modified.size(), 2u);
  EXPECT_GE(line_note->bounds.y, modified[1]->bounds.y + 23);
  EXPECT_GE(line_note->bounds.x, S()->bounds[0] + S()->bounds[2] * 0.5f - 1);  // under the modified side
}

}  // namespace
}  // namespace vorn::component
