// Completion: the bounded request, stale answers, accepting with additional edits, lazy
// documentation, the label highlighters, and inline completion on the pinned kit clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_test_util.h"
#include "vorn/base/kit_clock.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// Runs completion against a provider that answers from Items and logs there what it was asked.
// Text enters through InputReplaceTextInRange, a request fills and opens the session, and
// accepting or dismissing closes it again. The highlighters are tested apart from any state, as
// functions that are called once to count and once to fill. Inline completion depends on a pinned
// clock and on InputUpdateInlineCompletion being called again, since time passing does nothing by
// itself. The clock is shared, so each test that pins it also unpins it.
struct Items {
  std::vector<std::string> labels;
  // One entry for each call, so an empty list also proves that the provider was not asked.
  std::vector<int> rooms;
  std::vector<std::string> queries;
  // Shared by all items of an answer, because Complete gives each of them a pointer to this array.
  TextEditItem extra[2];
  int extraCount = 0;
  std::string insert;
  InputState* moveCaretOf = nullptr;  // the provider moves this state's caret while answering
};

// Logs the request first, then returns the full number of labels even if only cap of them were
// written. That surplus is what makes the editor ask again with more room.
int Complete(void* context, base::Str, int, base::Str query, const CompletionTrigger*, CompletionItem* out, int cap) {
  auto* it = static_cast<Items*>(context);
  it->rooms.push_back(cap);
  it->queries.emplace_back(query.s, query.len);
  // Stands in for a caret that moves between question and answer, without needing a second thread.
  if (it->moveCaretOf) it->moveCaretOf->selection = Selection{0, 0};
  int n = int(it->labels.size());
  for (int i = 0; i < n && i < cap; i++) {
    out[i].label = TS(it->labels[i]);
    out[i].insertText = TS(it->insert);
    out[i].edits = it->extra;
    out[i].editCount = it->extraCount;
  }
  return n;
}

struct CompletionFixture : ::testing::Test {
  InputState s;
  Items items;
  void SetUp() override {
    s.mode = InputCodeEditor;
    CompletionProvider p;
    p.context = &items;
    p.complete = Complete;
    CompletionProvider::Install(p, &s, CompletionMenuOptions{-5});
  }
  // The null range means the text goes in at the caret, so successive calls append as typing does.
  void Type(const std::string& text) { InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS(text)); }
};

// The first call offers 32 places, the answer is 40, and the second call offers exactly 40. The
// labels count down from w39 to w0 and none begins with "wo", so sorting or filtering by the
// editor would break the comparison. The word starts at 4, after "x = ".
TEST_F(CompletionFixture, FortyItemsForRoomThirtyTwoAreAskedAgainAndKeptInOrder) {
  EXPECT_EQ(s.completionMenuOptions.width, 0);  // negative counts as 0
  for (int i = 0; i < 40; i++) items.labels.push_back("w" + std::to_string(39 - i));
  Type("x = wo");
  InputRequestCompletion(&s, nullptr, nullptr, false, CompletionTriggerKind::Typing);
  EXPECT_EQ(items.rooms, (std::vector<int>{32, 40}));
  EXPECT_EQ(items.queries.back(), "wo");
  CompletionMenuState m = CompletionMenuState::Of(&s);
  ASSERT_TRUE(m.open);
  ASSERT_EQ(m.count, 40);
  EXPECT_EQ(m.wordStart, 4);
  for (int i = 0; i < 40; i++) EXPECT_EQ(std::string(m.items[i].label.s, m.items[i].label.len), items.labels[i]);
}

TEST_F(CompletionFixture, AnEmptyWordClosesUnlessForced) {
  items.labels = {"a"};
  Type("ab");
  InputRequestCompletion(&s, nullptr, nullptr, false, CompletionTriggerKind::Typing);
  ASSERT_TRUE(s.completionSession.open);
  // The space leaves an empty word before the caret. A typing request then closes the session,
  // while the forced request below opens it with the same text.
  Type(" ");
  InputRequestCompletion(&s, nullptr, nullptr, false, CompletionTriggerKind::Typing);
  EXPECT_FALSE(s.completionSession.open);
  InputRequestCompletion(&s, nullptr, nullptr, true, CompletionTriggerKind::Invoked);
  EXPECT_TRUE(s.completionSession.open);
}

// The provider moves the caret from 2 to 0 while it answers, so the items belong to a place the
// caret has left. Even a forced request drops them, and the unchanged revision shows that nothing
// was published.
TEST_F(CompletionFixture, AnAnswerAfterTheCaretMovedIsDropped) {
  items.labels = {"alpha"};
  items.moveCaretOf = &s;
  Type("al");
  u64 revision = s.completionSession.revision;
  InputRequestCompletion(&s, nullptr, nullptr, true, CompletionTriggerKind::Invoked);
  EXPECT_FALSE(s.completionSession.open);
  EXPECT_EQ(s.completionSession.revision, revision);
}

// The word "fo" at 2 to 4 becomes "fox", then the first edit puts "use fox;" and a line break in
// front. The second edit replaces bytes 0 to 3, which by now hold "use", with "import". Against
// the original text the same range would have hit "a f".
TEST_F(CompletionFixture, AcceptingReplacesTheTypedWordAndAppliesEditsInListOrder) {
  std::string imp = "use fox;\n";
  items.labels = {"fox"};
  items.insert = "fox";
  // Both additional edits run against the text as the previous edit left it.
  items.extra[0] = TextEditItem{Selection{0, 0}, TS(imp)};
  items.extra[1] = TextEditItem{Selection{0, 3}, base::Str("import")};
  items.extraCount = 2;
  Type("a fo");
  InputShowCompletions(&s, nullptr, nullptr);
  ASSERT_TRUE(s.completionSession.open);
  InputAcceptCompletion(&s, nullptr, nullptr);
  EXPECT_EQ(Value(s), "import fox;\na fox");
  EXPECT_FALSE(s.completionSession.open);
  EXPECT_EQ(s.completionSession.wordStart, -1);
  // The flag is raised only while the edits run. If it stayed set, later typing would count as a
  // feature edit and schedule no inline completion.
  EXPECT_FALSE(s.applyingFeatureEdit);
}

// A negative count rejects the whole item, so not even the label replaces the typed word.
TEST_F(CompletionFixture, InvalidEditCountsInsertNothing) {
  items.labels = {"fox"};
  items.extraCount = -1;
  Type("fo");
  InputShowCompletions(&s, nullptr, nullptr);
  InputAcceptCompletion(&s, nullptr, nullptr);
  EXPECT_EQ(Value(s), "fo");
}

// Read-only state and plain multi-line mode are tried one at a time, and in both the provider is
// not even asked.
TEST_F(CompletionFixture, ShowingOnCommandNeedsAnEditableCodeEditor) {
  items.labels = {"a"};
  s.readOnly = true;
  InputShowCompletions(&s, nullptr, nullptr);
  EXPECT_TRUE(items.rooms.empty());
  s.readOnly = false;
  s.mode = InputMultiLine;
  InputShowCompletions(&s, nullptr, nullptr);
  EXPECT_TRUE(items.rooms.empty());
}

// Documentation is fetched when it is read, not when the list opens. A second read of the same
// item uses the stored result, and selecting another item leads to one more call.
TEST_F(CompletionFixture, DocumentationIsResolvedOnceOnDemand) {
  static int resolves = 0;
  resolves = 0;
  s.completionProvider.resolve = [](void*, base::Arena* arena, const CompletionItem* item) {
    resolves++;
    // The text goes into the arena because it has to outlive this call.
    return base::StrDup(arena, base::Str(item->label.s, item->label.len));
  };
  items.labels = {"alpha", "beta"};
  Type("a");
  InputRequestCompletion(&s, nullptr, nullptr, false, CompletionTriggerKind::Typing);
  base::Str doc = InputCompletionDocumentation(&s);
  EXPECT_EQ(std::string(doc.s, doc.len), "alpha");
  InputCompletionDocumentation(&s);
  EXPECT_EQ(resolves, 1);
  ASSERT_TRUE(InputCompletionAction(&s, nullptr, nullptr, InputAction::MoveDown));
  // There are only two items, so this step cannot move, yet the key still counts as handled and
  // does not reach the editor.
  ASSERT_TRUE(InputCompletionAction(&s, nullptr, nullptr, InputAction::MoveDown));
  EXPECT_EQ(s.completionSession.selected, 1);  // no wrap past the last
  doc = InputCompletionDocumentation(&s);
  EXPECT_EQ(std::string(doc.s, doc.len), "beta");
  EXPECT_EQ(resolves, 2);
  // Actions the menu has no use for return false, which leaves them to the caller.
  EXPECT_FALSE(InputCompletionAction(&s, nullptr, nullptr, InputAction::Copy));
  ASSERT_TRUE(InputCompletionAction(&s, nullptr, nullptr, InputAction::Escape));
  EXPECT_FALSE(s.completionSession.open);
}

// Calls the highlighter twice, first with no room to learn the count and then with a buffer of
// that size. A highlightLen of -1 leaves the item's own length unset.
std::vector<std::pair<int, int>> HighlightRangesOf(int (*fn)(void*, base::Str, const CompletionItem*, ByteRange*, int),
                                                   const std::string& query, const std::string& label,
                                                   int highlightLen = -1) {
  CompletionItem item;
  item.label = TS(label);
  if (highlightLen >= 0) {
    item.hasHighlightLen = true;
    item.highlightLen = highlightLen;
  }
  int n = fn(nullptr, TS(query), &item, nullptr, 0);
  // Without the check a negative count would turn into a huge size_t.
  std::vector<ByteRange> out(size_t(n > 0 ? n : 0));
  fn(nullptr, TS(query), &item, out.data(), n);
  std::vector<std::pair<int, int>> got;
  for (const ByteRange& r : out) got.push_back({r.start, r.end});
  return got;
}

TEST(CompletionHighlight, TheThreeHighlighters) {
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(HighlightRangesOf(HighlightPrefix, "abc", "ab\xC3\xA9z"), (V{{0, 2}}));  // cut back to a boundary
  EXPECT_EQ(HighlightRangesOf(HighlightPrefix, "zzz", "abcdef"), (V{{0, 3}}));       // length only, no comparison
  // The item's own length of 5 wins over the query's length of 3.
  EXPECT_EQ(HighlightRangesOf(HighlightPrefix, "abc", "abcdef", 5), (V{{0, 5}}));
  EXPECT_EQ(HighlightRangesOf(HighlightPrefix, "", "abc"), V{});
  // The match ignores case: "str" is found as "Str" at bytes 2 to 5.
  EXPECT_EQ(HighlightRangesOf(HighlightContains, "str", "toString"), (V{{2, 5}}));
  EXPECT_EQ(HighlightRangesOf(HighlightContains, "\xC3\xA9t\xC3\xA9", "L'\xC3\x89T\xC3\x89"),
            (V{{2, 7}}));  // non-ASCII folds
  EXPECT_EQ(HighlightRangesOf(HighlightContains, "longer", "long"), V{});
  // "a" matches byte 0, and "d", "e", "f" match bytes 3 to 5, where neighbours join into one
  // range. A query with one character missing, like "ax" below, gives no ranges at all instead of
  // a partial match.
  EXPECT_EQ(HighlightRangesOf(HighlightCharacters, "adef", "abcdef"), (V{{0, 1}, {3, 6}}));
  EXPECT_EQ(HighlightRangesOf(HighlightCharacters, "ax", "abcdef"), V{});
  EXPECT_TRUE(CharsEqIgnoreCase(0x0100, 0x0101));
  EXPECT_FALSE(CharsEqIgnoreCase(0x0130, 'i'));  // its full lowercase is two code points
}

// The label has 6 bytes, with é at 1 to 3. Ranges that leave the label or cut a character are
// dropped, and the rest are sorted and joined, so {3, 5} and {4, 6} become {3, 6}.
TEST(CompletionHighlight, RetainMergesAndDropsBrokenRanges) {
  std::string label =
      "a\xC3\xA9"
      "bcd";
  ByteRange in[] = {{4, 6}, {0, 1}, {1, 2}, {5, 9}, {3, 5}, {-1, 1}};
  ByteRange out[4];
  int n = RetainHighlightRanges(TS(label), in, 6, out, 4);
  ASSERT_EQ(n, 2);  // {1, 2} ends inside é, {5, 9} and {-1, 1} are outside; {3, 5} and {4, 6} overlap
  EXPECT_EQ(out[0].start, 0);
  EXPECT_EQ(out[0].end, 1);
  EXPECT_EQ(out[1].start, 3);
  EXPECT_EQ(out[1].end, 6);
  // Ranges that only touch are joined too: {0, 3} and {3, 4} give {0, 4}.
  ByteRange touching[] = {{3, 4}, {0, 3}};
  EXPECT_EQ(RetainHighlightRanges(TS(label), touching, 2, out, 4), 1);
  EXPECT_EQ(out[0].end, 4);
}

base::Str Ghost(void*, base::Arena* arena, base::Str, int) { return base::StrDup(arena, base::Str("ghost")); }

// A true result from the update means a request is still waiting for its time. The two times lie
// one millisecond either side of 100.3, so the test does not rest on how the exact sum is rounded.
TEST(InlineCompletion, NotBeforeTheDelayAndCancelledByACaretMove) {
  TimeNowPin(100);
  InputState s;
  s.mode = InputCodeEditor;
  CompletionProvider p;
  p.inlineComplete = Ghost;
  CompletionProvider::Install(p, &s, CompletionMenuOptions{});
  InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("ab"));
  EXPECT_TRUE(InputUpdateInlineCompletion(&s, false));
  TimeNowPin(100.299);
  EXPECT_TRUE(InputUpdateInlineCompletion(&s, false));
  EXPECT_FALSE(InputHasInlineCompletion(&s));
  TimeNowPin(100.301);
  EXPECT_FALSE(InputUpdateInlineCompletion(&s, false));
  ASSERT_TRUE(InputHasInlineCompletion(&s));
  ASSERT_TRUE(InputAcceptInlineCompletion(&s, nullptr, nullptr));
  EXPECT_EQ(Value(s), "abghost");
  // The ghost text goes in at caret 2 and its 5 bytes leave the caret at 7.
  EXPECT_EQ(s.selection.start, 7);
  EXPECT_TRUE(s.inlineCompletion.idle);  // a feature edit schedules nothing
  // Typing schedules a new request, so there is something for the caret move to cancel. At 101 the
  // delay has long passed and still nothing appears.
  InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("!"));
  InputMoveTo(&s, nullptr, nullptr, 0);  // a caret move before the delay cancels it
  TimeNowPin(101);
  EXPECT_FALSE(InputUpdateInlineCompletion(&s, false));
  EXPECT_FALSE(InputHasInlineCompletion(&s));
  TimeNowUnpin();
}

int gGhostAsks = 0;
base::Str CountedGhost(void*, base::Arena* arena, base::Str, int) {
  gGhostAsks++;
  return base::StrDup(arena, base::Str("!"));
}

// The second argument asks for a cancel, but it is only acted on once the delay is over. At 50 the
// request stays scheduled; at 50.5 it is dropped and the provider is never called.
TEST(InlineCompletion, ACancelWaitsForTheDelayThenDropsTheRequestUnasked) {
  TimeNowPin(50);
  gGhostAsks = 0;
  InputState s;
  s.mode = InputCodeEditor;
  CompletionProvider p;
  p.inlineComplete = CountedGhost;
  p.inlineDelayMs = -20;  // counts as no delay
  CompletionProvider::Install(p, &s, CompletionMenuOptions{});
  EXPECT_EQ(s.completionProvider.inlineDelayMs, 0);
  // Installing again replaces the provider, so the delay is 300 ms for the rest of the test.
  p.inlineDelayMs = 300;
  CompletionProvider::Install(p, &s, CompletionMenuOptions{});
  InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("a"));
  EXPECT_TRUE(InputUpdateInlineCompletion(&s, true));  // not due yet: still scheduled
  EXPECT_FALSE(s.inlineCompletion.idle);
  TimeNowPin(50.5);
  EXPECT_FALSE(InputUpdateInlineCompletion(&s, true));
  EXPECT_EQ(gGhostAsks, 0);
  EXPECT_TRUE(s.inlineCompletion.idle);
  // -1 marks that no request is pending.
  EXPECT_EQ(s.inlineCompletion.requestOffset, -1);
  InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("b"));
  // The text was typed at 50.5, so the request is due at 50.8 and 51 is late enough for it to be
  // asked.
  TimeNowPin(51);
  EXPECT_FALSE(InputUpdateInlineCompletion(&s, false));
  EXPECT_EQ(gGhostAsks, 1);
  EXPECT_TRUE(InputHasInlineCompletion(&s));
  s.readOnly = true;  // a read-only state drops the ghost text without inserting it
  EXPECT_TRUE(InputAcceptInlineCompletion(&s, nullptr, nullptr));
  EXPECT_EQ(Value(s), "ab");
  EXPECT_FALSE(InputHasInlineCompletion(&s));
  // The call above returned true because there was ghost text to take away. Now there is none, so
  // the key is left to others.
  EXPECT_FALSE(InputAcceptInlineCompletion(&s, nullptr, nullptr));
  TimeNowUnpin();
}

// With insertText the typed "va" stays and "(1)" follows it. With only a label, bytes 2 to 4 are
// replaced, although the text now goes on behind them, so the range decides and not the end of the
// text.
TEST_F(CompletionFixture, InsertingOneItemPutsItsTextAtTheEndOrItsLabelOverTheRange) {
  Type("x.va");
  CompletionItem withInsert;
  withInsert.label = base::Str("ignored");
  withInsert.insertText = base::Str("(1)");
  InputInsertCompletion(&s, nullptr, nullptr, &withInsert, Selection{2, 4});
  EXPECT_EQ(Value(s), "x.va(1)");
  CompletionItem labelOnly;
  labelOnly.label = base::Str("value");
  InputInsertCompletion(&s, nullptr, nullptr, &labelOnly, Selection{2, 4});
  EXPECT_EQ(Value(s), "x.value(1)");
  EXPECT_FALSE(s.applyingFeatureEdit);
}

// Items can be shown without asking the provider. The session takes the given word start and the
// current caret, so Enter replaces bytes 0 to 2 with the second label.
TEST_F(CompletionFixture, PresentedItemsReplaceTheSessionAndADismissEmptiesIt) {
  Type("ab");
  CompletionItem given[2];
  given[0].label = base::Str("abc");
  given[1].label = base::Str("abd");
  // Read before the items are presented, to check that a new list raises the revision.
  u64 revision = s.completionSession.revision;
  InputPresentCompletionItems(&s, 0, base::Str("ab"), given, 2);
  CompletionMenuState m = CompletionMenuState::Of(&s);
  EXPECT_TRUE(m.open);
  EXPECT_EQ(m.count, 2);
  EXPECT_EQ(m.wordStart, 0);
  EXPECT_EQ(std::string(m.query.s, m.query.len), "ab");
  EXPECT_EQ(s.completionSession.caret, 2);
  EXPECT_GT(m.revision, revision);
  ASSERT_TRUE(InputCompletionAction(&s, nullptr, nullptr, InputAction::MoveDown));
  ASSERT_TRUE(InputCompletionAction(&s, nullptr, nullptr, InputAction::Enter));
  EXPECT_EQ(Value(s), "abd");
  // The count decides, not the pointer: the array is still valid, but zero items close the menu.
  InputPresentCompletionItems(&s, 0, base::Str("a"), given, 0);  // nothing to show: closed
  EXPECT_FALSE(s.completionSession.open);
  // A null state gives a closed view with word start -1, so a caller need not check first.
  CompletionMenuState none = CompletionMenuState::Of(nullptr);
  EXPECT_FALSE(none.open);
  EXPECT_EQ(none.wordStart, -1);
}

}  // namespace
}  // namespace vorn
