// The edit path keeping every kind of decoration in step with the text: typing at a range's edges,
// deleting marked and decorated text, a mask's whole-text rewrite, an edit past every mark, and
// the state's destruction with handles still held (under AddressSanitizer).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "test_str.h"
#include "vorn/editor_view/decoration_marks.h"
#include "vorn/editor_view/range_decorations.h"
#include "vorn/editor_view/text_decorations.h"
#include "vorn/text/input_mask.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// Starts at -1..-1, which no test expects, so a GetRanges that writes nothing makes the comparison
// fail instead of passing on a leftover value.
Selection RangeOf(const RangeDecorationCollection& h) {
  Selection r{-1, -1};
  h.GetRanges(&r, 1);
  return r;
}

// The empty range {at, at} turns the replacement into a pure insertion. A failed ASSERT_TRUE
// returns from this helper only, so the calling test still runs its own checks.
void Type(InputState* s, int at, const char* text) {
  Selection r{at, at};
  ASSERT_TRUE(InputReplaceTextInRange(s, nullptr, nullptr, &r, S(text)));
}

// The word "alpha" fills bytes 4..9. One byte typed at 9 stays outside and leaves 4..9, at 4 it
// pushes the whole range to 5..10, and at 6 it lands inside and grows the range to 4..10.
TEST(DecorationUpkeep, TypingAtARangesEndKeepsItAndAtItsStartMovesIt) {
  struct Case {
    const char* what;
    int at;
    Selection after;
  };
  const Case cases[] = {
      {"at its end", 9, {4, 9}},
      {"at its start", 4, {5, 10}},
      {"inside", 6, {4, 10}},
  };
  // A fresh state for each case keeps one insertion from shifting the offsets the next case counts
  // on.
  for (const Case& c : cases) {
    InputState s;
    s.mode = InputCodeEditor;
    InputSetValue(&s, S("one alpha two"));
    RangeDecoration d = RangeDecoration::New(Selection{4, 9});
    RangeDecorationCollection h = InputCreateRangeDecorationsCollection(&s, &d, 1);
    Type(&s, c.at, "x");
    Selection r = RangeOf(h);
    EXPECT_EQ(r.start, c.after.start) << c.what;
    EXPECT_EQ(r.end, c.after.end) << c.what;
  }
}

TEST(DecorationUpkeep, DeletingALineLeavesItsMarkAndRemovesItsRangeDecoration) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, S("aa\nbb word\ncc"));
  GutterDecoration line = GutterDecoration::New(Selection{3, 11});
  GutterDecorationCollection marks = InputCreateGutterDecorationsCollection(&s, &line, 1);
  RangeDecoration word = RangeDecoration::New(Selection{6, 10});
  RangeDecorationCollection ranges = InputCreateRangeDecorationsCollection(&s, &word, 1);
  Selection whole{3, 11};
  ASSERT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, &whole, S("")));
  Selection m;
  ASSERT_EQ(marks.GetRanges(&m, 1), 1);
  EXPECT_EQ(m.start, 3);
  EXPECT_EQ(m.end, 3) << "a point where the line was";
  // A null buffer with capacity 0 only asks for the count.
  EXPECT_EQ(ranges.GetRanges(nullptr, 0), 0) << "the word's decoration went with it";
  EXPECT_TRUE(ranges.IsValid()) << "the collection stays";
}

TEST(DecorationUpkeep, AnEditAfterEveryMarkLeavesTheCollectionAlone) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, S("0123456789"));
  GutterDecoration m = GutterDecoration::New(Selection{1, 3});
  GutterDecorationCollection h = InputCreateGutterDecorationsCollection(&s, &m, 1);
  const MarkEntries<GutterDecoration>* e = s.gutterDecorations->collections.Get(h.id);
  // Keeps the address of the order array. A rebuild into new storage would show up as a different
  // pointer in the last check, even though the mark's range reads the same.
  int* order = e->order.els;
  Type(&s, 5, "abc");
  Selection deleted{3, 8};
  InputReplaceTextInRange(&s, nullptr, nullptr, &deleted, S(""));
  Selection r;
  h.GetRanges(&r, 1);
  EXPECT_EQ(r.start, 1);
  EXPECT_EQ(r.end, 3);
  EXPECT_EQ(e->order.els, order) << "the index was not rebuilt";
}

// A mask that rewrites the whole text after each splice empties every collection; handles keep
// working and fill their collections again.
TEST(DecorationUpkeep, AResetEmptiesEveryCollectionWhileHandlesKeepWorking) {
  // The mask has to be in place before any text goes in, so that "1234" is already stored as
  // "1,234" when the decorations are created on it.
  InputState s;
  s.mode = InputSingleLine;
  InputSetMaskPattern(&s, MaskPatternNumber(','));
  ASSERT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, S("1234")));
  ASSERT_EQ(Std(InputValue(&s)), "1,234");
  RangeDecoration d = RangeDecoration::New(Selection{0, 3});
  RangeDecorationCollection ranges = InputCreateRangeDecorationsCollection(&s, &d, 1);
  GutterDecoration g = GutterDecoration::New(Selection{1, 1});
  GutterDecorationCollection marks = InputCreateGutterDecorationsCollection(&s, &g, 1);
  OverviewRulerDecoration o = OverviewRulerDecoration::New(Selection{1, 2});
  OverviewRulerDecorationCollection ruler = InputCreateOverviewRulerDecorationsCollection(&s, &o, 1);
  // Taken just before the edit, so the later check sees that the splice and the mask's rewrite
  // together raise the revision by exactly one.
  u64 revision = s.gutterDecorations->collections.revision;
  Type(&s, 5, "5");  // the group separator moves: the mask rewrites the whole text
  ASSERT_EQ(Std(InputValue(&s)), "12,345");
  // The range 0..3 ends before the insertion at 5, so the splice alone would have kept it. An
  // empty collection here can only come from the rewrite. The check is an ASSERT because the
  // refilling below proves nothing unless the collection was emptied first.
  ASSERT_EQ(ranges.GetRanges(nullptr, 0), 0);
  EXPECT_EQ(marks.GetRanges(nullptr, 0), 0);
  EXPECT_EQ(ruler.GetRanges(nullptr, 0), 0);
  EXPECT_EQ(s.gutterDecorations->collections.revision, revision + 1);
  EXPECT_TRUE(ranges.Set(&d, 1));
  EXPECT_EQ(ranges.GetRanges(nullptr, 0), 1);
  EXPECT_TRUE(marks.Set(&g, 1));
  EXPECT_EQ(marks.GetRanges(nullptr, 0), 1);
}

// State and handles live in unique_ptrs so that the test picks the order of destruction: the state
// first, then each handle on its own.
TEST(DecorationUpkeep, HandlesOutlivingTheStateReachNothingAndFreeTheirRecords) {
  auto s = std::make_unique<InputState>();
  s->mode = InputCodeEditor;
  InputSetValue(s.get(), S("0123456789"));
  RangeDecoration d = RangeDecoration::New(Selection{1, 3});
  TextDecoration t = TextDecoration::New(Selection{1, 3}, TextSpan{});
  GutterDecoration g = GutterDecoration::New(Selection{1, 3});
  OverviewRulerDecoration o = OverviewRulerDecoration::New(Selection{1, 3});
  auto ranges = std::make_unique<RangeDecorationCollection>(InputCreateRangeDecorationsCollection(s.get(), &d, 1));
  auto lines = std::make_unique<LineDecorationCollection>(InputCreateLineDecorationsCollection(
      s.get(), {[](InputState*, Selection, App*, base::Arena*, base::ArenaVec<LineDecoration>*, u64) {}, 0, false},
      nullptr));
  auto text = std::make_unique<TextDecorationCollection>(InputCreateDecorationsCollection(s.get(), &t, 1));
  auto marks = std::make_unique<GutterDecorationCollection>(InputCreateGutterDecorationsCollection(s.get(), &g, 1));
  auto ruler = std::make_unique<OverviewRulerDecorationCollection>(
      InputCreateOverviewRulerDecorationsCollection(s.get(), &o, 1));
  // From here on all five handles refer to a state that is gone. Queries must answer invalid or
  // empty, and Set and Append must return false without storing anything.
  s.reset();
  EXPECT_FALSE(ranges->IsValid());
  EXPECT_FALSE(ranges->Set(&d, 1));
  EXPECT_FALSE(lines->HasProvider());
  EXPECT_FALSE(text->IsValid());
  EXPECT_FALSE(text->Append(&t, 1));
  EXPECT_FALSE(marks->Set(&g, 1));
  EXPECT_EQ(marks->GetRanges(nullptr, 0), 0);
  EXPECT_FALSE(ruler->Append(&o, 1));
  // The last handle of each record frees it; AddressSanitizer reports any touch of the state.
  ranges.reset();
  lines.reset();
  text.reset();
  marks.reset();
  ruler.reset();
}

// The returned handles are temporaries that end with their statements, while the state itself
// lives on past InputDecorationsFree. Its four pointers must therefore be null afterwards, not
// left pointing at freed memory.
TEST(DecorationUpkeep, ReleaseClearsTheStatesPointers) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, S("abc"));
  RangeDecoration d = RangeDecoration::New(Selection{0, 1});
  InputCreateRangeDecorationsCollection(&s, &d, 1);
  // A null array with count 0 creates a collection without entries, which is enough to have
  // something to release.
  InputCreateGutterDecorationsCollection(&s, nullptr, 0);
  InputCreateOverviewRulerDecorationsCollection(&s, nullptr, 0);
  InputCreateDecorationsCollection(&s, nullptr, 0);
  InputDecorationsFree(&s);
  EXPECT_EQ(s.rangeDecorations, nullptr);
  EXPECT_EQ(s.gutterDecorations, nullptr);
  EXPECT_EQ(s.overviewRuler, nullptr);
  EXPECT_EQ(s.textDecorations, nullptr);
  // Nothing is compared for these three calls; the test passes if each returns normally when given
  // a null state.
  InputDecorationsAdjustForEdit(nullptr, Selection{0, 0}, 1);
  InputDecorationsReset(nullptr);
  InputDecorationsFree(nullptr);
}

}  // namespace
}  // namespace vorn
