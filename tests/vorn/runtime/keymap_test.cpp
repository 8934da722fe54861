// Chord parsing, key names and the keymap's matching rules: sequences, context predicates and
// their precedence, masking order, and the generation that makes modules bind again.

#include <gtest/gtest.h>

#include <cstring>

#include "vorn/elements/actions.h"
#include "vorn/runtime/keymap.h"

namespace vorn {
namespace {

// Checks the keymap from the outside: text goes in as chords, predicates and context names, and
// key codes, action lists and pending flags come out. The table tests cover parsing and key names,
// which need no bindings. The fixture tests work on one keymap shared by the whole process, so
// bindings, an open sequence and the generation outlive a call. The order of Bind and Match calls
// therefore matters: a later binding outranks an earlier one, and each Match may advance or end a
// sequence. Context lists run from the innermost element outwards.
struct ChordCase {
  const char* text;
  // Rows with false here stop at this member; the rest are zero-initialised and the table test
  // doesn't compare them.
  bool ok;
  int key;
  bool shift, ctrl, alt, cmd, fn;
  // Null means the parsed chord must carry no symbol. It is set where a shifted character was
  // typed as itself: "ctrl-?" gives key 191 with shift on and symbol "?".
  const char* symbol;
};

// "secondary" is Ctrl on Linux; "cmd", "super" and "win" are the Super key.
const ChordCase kChords[] = {
    {"cmd--", true, 189, false, false, false, true, false, nullptr},
    {"-", true, 189, false, false, false, false, false, nullptr},
    {"cmd-", false},
    {"A", true, 65, true, false, false, false, false, nullptr},
    {"shift-a", true, 65, true, false, false, false, false, nullptr},
    {"a", true, 65, false, false, false, false, false, nullptr},
    {"F5", true, 116, false, false, false, false, false, nullptr},
    {"f5", true, 116, false, false, false, false, false, nullptr},
    {"f1", true, 112, false, false, false, false, false, nullptr},
    {"f24", true, 135, false, false, false, false, false, nullptr},
    {"f25", true, 256, false, false, false, false, false, nullptr},
    {"f35", true, 266, false, false, false, false, false, nullptr},
    {"f0", false},
    {"f36", false},
    {"f123", false},
    {"f", true, 70, false, false, false, false, false, nullptr},
    {"SECONDARY-Shift-Space", true, 32, true, true, false, false, false, nullptr},
    {"secondary-s", true, 83, false, true, false, false, false, nullptr},
    {"cmd-s", true, 83, false, false, false, true, false, nullptr},
    {"super-win-x", true, 88, false, false, false, true, false, nullptr},
    {"ctrl-?", true, 191, true, true, false, false, false, "?"},
    {"ctrl-+", true, 187, true, true, false, false, false, "+"},
    {"option-left", true, 37, false, false, true, false, false, nullptr},
    {"alt-fn-f1", true, 112, false, false, true, false, true, nullptr},
    {"ctrl-Enter", true, 13, false, true, false, false, false, nullptr},
    {"return", true, 13, false, false, false, false, false, nullptr},
    {"numpad7", true, 103, false, false, false, false, false, nullptr},
    {"begin", true, 280, false, false, false, false, false, nullptr},
    {"ctrl-7", true, 55, false, true, false, false, false, nullptr},
    {"CTRL-K", true, 75, true, true, false, false, false, nullptr},
    {"", false},
    {"ctrl-", false},
    {"hyper-a", false},
    {"ctrl--a", false},
    {"--", false},
    {"ab", false},
    {"ctrl-shift", false},
    {"ctrl-\xc3\xa9", false},
};

// Runs every row through one parse. The ASSERT returns from the whole test, so rows after the
// first wrong success or failure are not tried.
TEST(KeyChordParse, Table) {
  for (const ChordCase& c : kChords) {
    SCOPED_TRACE(c.text);
    KeyChord out;
    // No row expects -7 as a key, so any write made by a failed parse shows up below.
    out.key = -7;
    ASSERT_EQ(KeyChordParse(base::Str(c.text), &out), c.ok);
    if (!c.ok) {
      EXPECT_EQ(out.key, -7) << "a failed parse leaves the output alone";
      continue;
    }
    EXPECT_EQ(out.key, c.key);
    EXPECT_EQ(out.shift, c.shift);
    EXPECT_EQ(out.ctrl, c.ctrl);
    EXPECT_EQ(out.alt, c.alt);
    EXPECT_EQ(out.cmd, c.cmd);
    EXPECT_EQ(out.fn, c.fn);
    if (c.symbol) {
      ASSERT_NE(out.symbol, nullptr);
      EXPECT_STREQ(out.symbol, c.symbol);
    } else {
      EXPECT_EQ(out.symbol, nullptr);
    }
  }
}

// Equality leaves explicitShift out: "A" and "shift-a" compare equal although only the second has
// the flag set.
TEST(KeyChordParse, ExplicitShiftOnlyWhenWritten) {
  KeyChord upper, written;
  ASSERT_TRUE(KeyChordParse("A", &upper));
  ASSERT_TRUE(KeyChordParse("shift-a", &written));
  EXPECT_TRUE(KeyChordEq(upper, written));
  EXPECT_FALSE(upper.explicitShift);
  EXPECT_TRUE(written.explicitShift);
  // Valid text still fails when there is nowhere to put the result.
  EXPECT_FALSE(KeyChordParse("a", nullptr));
}

// The return value is the number of strokes, and 0 stands for every kind of failure.
TEST(KeyChordsParse, Sequences) {
  KeyChord out[3];
  EXPECT_EQ(KeyChordsParse("ctrl-k ctrl-s", out, 3), 2);
  EXPECT_EQ(out[0].key, 75);
  EXPECT_EQ(out[1].key, 83);
  EXPECT_TRUE(out[1].ctrl);
  // Runs of spaces and tabs separate strokes, and those at either end add none, so this is two
  // strokes.
  EXPECT_EQ(KeyChordsParse("  a \t b  ", out, 3), 2);
  // Four strokes do not fit in three slots; the result is 0 and not a sequence cut to three.
  EXPECT_EQ(KeyChordsParse("a b c d", out, 3), 0);
  // One bad stroke voids the whole sequence, even though ctrl-k before it parses.
  EXPECT_EQ(KeyChordsParse("ctrl-k bogus", out, 3), 0);
  EXPECT_EQ(KeyChordsParse("a", nullptr, 3), 0);
  EXPECT_EQ(KeyChordsParse("a", out, 0), 0);
}

// Names come back in lower case, and a code without a name, such as 300 or 0, gives an empty
// string rather than an error.
TEST(KeyName, Names) {
  struct {
    int key;
    const char* name;
  } cases[] = {{13, "enter"}, {121, "f10"}, {112, "f1"}, {135, "f24"}, {256, "f25"},  {65, "a"},
               {48, "0"},     {189, "-"},   {191, "/"},  {300, ""},    {32, "space"}, {0, ""}};
  for (auto& c : cases) {
    base::Str s = KeyName(c.key);
    // Built from pointer and length, so the comparison does not rely on a terminating zero.
    EXPECT_EQ(std::string(s.s, size_t(s.len)), c.name) << c.key;
  }
}

// The function keys mark the edges here: 112 and 135 are f1 and f24, 256 and 266 are f25 and f35.
// Code 267, one past the last of them, counts as printable again.
TEST(KeyIsPrintable, Codes) {
  for (int key : {9, 13, 32, 65, 48, 186, 191, 200, 267}) EXPECT_TRUE(KeyIsPrintable(key)) << key;
  for (int key : {0, -3, 8, 16, 27, 33, 37, 40, 45, 46, 91, 112, 135, 160, 166, 173, 179, 256, 266})
    EXPECT_FALSE(KeyIsPrintable(key)) << key;
}

// Clears the shared keymap on both sides of each test, so that no binding or half-typed sequence
// leaks into the next one. Each clear also moves the generation, so tests can only compare it with
// an earlier reading.
class Keymap : public ::testing::Test {
 protected:
  void SetUp() override { KeymapClear(); }
  void TearDown() override { KeymapClear(); }

  // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value;
  // after a failed parse the chord is still returned.
  static KeyChord Chord(const char* text) {
    KeyChord c;
    EXPECT_TRUE(KeyChordParse(base::Str(text), &c)) << text;
    return c;
  }
  // Feeds one stroke to the keymap, with contexts listed innermost first. This is not a plain
  // query: it can open, continue or end a sequence. The id buffer limits a call to 16 contexts.
  static KeyMatchList Match(const char* chord, std::initializer_list<const char*> contexts = {}) {
    u32 ids[16];
    int n = 0;
    for (const char* c : contexts) ids[n++] = KeyContextOf(base::Str(c));
    return KeymapMatchAll(Chord(chord), ids, n);
  }
  // Adds one binding, newer than all those before it, so the order of Bind calls in a test decides
  // which one wins within a pass.
  static void Bind(const char* chords, u32 action, const char* pred = nullptr, i64 arg = 0) {
    KeyBinding b{chords, action, pred, arg};
    KeymapBind(&b, 1);
  }
};

TEST_F(Keymap, SequenceCompletesOrEnds) {
  Bind("ctrl-k ctrl-s", 7);
  KeyMatchList r = Match("ctrl-k");
  EXPECT_EQ(r.count, 0);
  EXPECT_TRUE(r.pending);
  EXPECT_TRUE(KeymapPending());
  r = Match("ctrl-s");
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.actions[0], 7u);
  EXPECT_FALSE(KeymapPending());

  // The result is dropped on purpose; the call only opens the sequence that "x" then breaks.
  Match("ctrl-k");
  r = Match("x");
  EXPECT_EQ(r.count, 0);
  EXPECT_FALSE(r.pending);
  EXPECT_FALSE(KeymapPending());
  // The stroke after a broken sequence starts afresh: ctrl-s alone is bound to nothing.
  EXPECT_EQ(Match("ctrl-s").count, 0);
}

// The sequence stays open through two strokes, and the binding's argument arrives in args at the
// same index as its action.
TEST_F(Keymap, ThreeStrokeSequence) {
  Bind("a b c", 9, nullptr, 4);
  EXPECT_TRUE(Match("a").pending);
  EXPECT_TRUE(Match("b").pending);
  KeyMatchList r = Match("c");
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.args[0], 4);
}

// Both bindings are reported when the context holds, the conditioned one first and the other
// behind it as a fallback.
TEST_F(Keymap, ContextBindingComesBeforeUnconditionedOne) {
  Bind("ctrl-b", 1);           // X, everywhere
  Bind("ctrl-b", 2, "Input");  // Y, in inputs
  KeyMatchList r = Match("ctrl-b", {"Input"});
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.actions[0], 2u);
  EXPECT_EQ(r.actions[1], 1u);
  r = Match("ctrl-b", {"Editor"});
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.actions[0], 1u);
}

// Each context level is one pass, inner before outer. Masking ends with the pass: 11 is lost to
// the newer 12, yet 10, the oldest of the three, survives because it is found at the Outer level.
TEST_F(Keymap, InnerContextFirstAndNewestWinsWithinAPass) {
  Bind("enter", 10, "Outer");
  Bind("enter", 11, "Inner");
  Bind("enter", 12, "Inner");  // newer: masks 11 within the same pass
  KeyMatchList r = Match("enter", {"Inner", "Outer"});
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.actions[0], 12u);
  EXPECT_EQ(r.actions[1], 10u);
}

// The no-action entry is listed like any other and does not remove action 20, which stays behind
// it.
TEST_F(Keymap, NoActionBindingComesFirstSoItCanMask) {
  Bind("space", 20);  // outer, unconditioned
  Bind("space", action::NoAction(), "PopoverContent");
  KeyMatchList r = Match("space", {"PopoverContent", "Popover"});
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.actions[0], action::NoAction());
  EXPECT_EQ(r.actions[1], 20u);
}

// The predicate holds at level A and again at level B, so the same binding is found in two passes
// but listed once.
TEST_F(Keymap, SameActionAndArgumentCountOnce) {
  Bind("ctrl-d", 30, "A || B");
  KeyMatchList r = Match("ctrl-d", {"A", "B"});
  EXPECT_EQ(r.count, 1);
}

// ">" asks for a direct parent. With the inner context first, {"Input", "Editor"} is an Input
// inside an Editor; a Pane between the two breaks the match.
TEST_F(Keymap, ChildOfPredicate) {
  Bind("ctrl-e", 40, "Editor > Input");
  EXPECT_EQ(Match("ctrl-e", {"Input", "Editor"}).count, 1);
  EXPECT_EQ(Match("ctrl-e", {"Editor", "Input"}).count, 0);
  EXPECT_EQ(Match("ctrl-e", {"Input", "Pane", "Editor"}).count, 0);
  EXPECT_EQ(Match("ctrl-e", {"Input"}).count, 0);
}

// Negation looks at the whole stack: "!Editor" fails for an Input inside an Editor, although the
// Input itself is no Editor. A missing attribute counts as different, so "mode != editor" holds
// for a plain "Input".
TEST_F(Keymap, AttributeAndNegationPredicates) {
  Bind("ctrl-m", 50, "mode == editor");
  Bind("ctrl-n", 51, "!Editor");
  Bind("ctrl-o", 52, "mode != editor");
  EXPECT_EQ(Match("ctrl-m", {"Input mode=editor"}).count, 1);
  EXPECT_EQ(Match("ctrl-m", {"Input mode = single"}).count, 0);
  EXPECT_EQ(Match("ctrl-m", {"Input"}).count, 0);
  EXPECT_EQ(Match("ctrl-n", {"Input", "Editor"}).count, 0);
  EXPECT_EQ(Match("ctrl-n", {"Input", "Pane"}).count, 1);
  EXPECT_EQ(Match("ctrl-o", {"Input mode=editor"}).count, 0);
  EXPECT_EQ(Match("ctrl-o", {"Input"}).count, 1);
}

TEST_F(Keymap, PrecedenceAndGrouping) {
  // "&&" binds tighter than "||": a || (b && c).
  Bind("ctrl-p", 60, "A || B && C");
  // A alone tells the two readings apart: grouped as (A || B) && C it would not match.
  EXPECT_EQ(Match("ctrl-p", {"A"}).count, 1);
  EXPECT_EQ(Match("ctrl-p", {"B"}).count, 0);
  Bind("ctrl-q", 61, "(A || B) && C");
  EXPECT_EQ(Match("ctrl-q", {"A"}).count, 0);
}

// Bad entries are dropped one by one without stopping the batch. Besides malformed predicates, the
// rows cover an unknown modifier, more than three strokes, missing or blank chord text, and action
// 0.
TEST_F(Keymap, BadBindingsAreSkipped) {
  const KeyBinding bad[] = {
      {"ctrl-a", 70, "a =="}, {"ctrl-a", 71, "(a"},      {"ctrl-a", 72, "a & b"},  {"ctrl-a", 73, ""},
      {"ctrl-a", 74, "!=a"},  {"ctrl-a", 75, "!a == b"}, {"bogus-a", 76, nullptr}, {"a b c d", 77, nullptr},
      {nullptr, 78, nullptr}, {"ctrl-a", 0, nullptr},    {"   ", 79, nullptr},
  };
  KeymapBind(bad, int(sizeof bad / sizeof bad[0]));
  EXPECT_EQ(KeymapBindingCount(), 0);
  Bind("ctrl-a", 80, "  a  ==  b ");  // white space around tokens and at the end is fine
  EXPECT_EQ(KeymapBindingCount(), 1);
}

TEST_F(Keymap, EightContextLevelsAndOneActionPerLevel) {
  const char* names[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};
  // C1 gets action 100 and so on up to C9 with 108.
  for (u32 i = 0; i < 9; i++) Bind("ctrl-g", 100 + i, names[i]);
  Bind("ctrl-g", 200);
  Bind("ctrl-g", 201, "C1 || C2");
  KeyMatchList r = Match("ctrl-g", {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"});
  // Level C1: 201 (newest holding), C2: 201 again (deduped), C3..C8: their own, then 200; the
  // ninth context is beyond the stack, so 108 never matches.
  EXPECT_EQ(r.count, 8);
  EXPECT_EQ(r.actions[0], 201u);
  EXPECT_EQ(r.actions[1], 102u);
  // 200 is newer than 102 to 107 but comes last, since unconditioned bindings follow all context
  // levels. The eight entries are 201, the six from 102 to 107, and 200.
  EXPECT_EQ(r.actions[7], 200u);
  for (int i = 0; i < r.count; i++) EXPECT_NE(r.actions[i], 108u);
}

TEST_F(Keymap, ChordForAction) {
  Bind("ctrl-c", 90);
  Bind("ctrl-shift-c", 90, "Terminal");
  KeyChord out;
  u32 term = KeyContextOf("Terminal");
  ASSERT_TRUE(KeymapBindingForAction(90, &term, 1, &out));
  EXPECT_TRUE(out.shift);
  // Without contexts the Terminal binding can't hold, so the older plain ctrl-c is found.
  ASSERT_TRUE(KeymapBindingForAction(90, nullptr, 0, &out));
  EXPECT_FALSE(out.shift);
  EXPECT_FALSE(KeymapBindingForAction(0, nullptr, 0, &out));
  EXPECT_FALSE(KeymapBindingForAction(91, nullptr, 0, &out));
  ASSERT_TRUE(KeymapAnyBindingForAction(90, &out));
  EXPECT_TRUE(out.shift) << "the newest binding, whatever its predicate";
  Bind("ctrl-k ctrl-z", 92, nullptr, 3);
  ASSERT_TRUE(KeymapAnyBindingForActionArg(92, 3, &out));
  // For a sequence the chord returned is its first stroke, ctrl-k.
  EXPECT_EQ(out.key, 75);
  EXPECT_FALSE(KeymapAnyBindingForActionArg(92, 4, &out));
}

// A module following the registration convention: binds on first use after the generation moved.
struct Module {
  // Must differ from the keymap's generation before the first Use, or that call would return
  // without binding.
  u32 generation = 0;
  int binds = 0;
  void Use() {
    if (generation == KeymapGeneration()) return;
    KeyBinding b{"ctrl-u", 300, nullptr, 0};
    KeymapBind(&b, 1);
    // Without this each Use would add another ctrl-u binding.
    generation = KeymapGeneration();
    binds++;
  }
};

TEST_F(Keymap, GenerationMakesModulesRebindLazily) {
  Module m;
  m.Use();
  m.Use();
  EXPECT_EQ(m.binds, 1);
  EXPECT_EQ(Match("ctrl-u").count, 1);
  u32 before = KeymapGeneration();
  KeymapClear();
  EXPECT_EQ(KeymapGeneration(), before + 1);
  EXPECT_EQ(KeymapBindingCount(), 0);
  EXPECT_EQ(KeymapPredicateNodeCount(), 0);
  EXPECT_EQ(Match("ctrl-u").count, 0) << "nothing until the module is used again";
  m.Use();
  EXPECT_EQ(m.binds, 2);
  EXPECT_EQ(Match("ctrl-u").count, 1);
}

// The first stroke is kept by the keymap between calls, so clearing has to drop it along with the
// bindings.
TEST_F(Keymap, ClearForgetsAnOpenSequence) {
  Bind("ctrl-k ctrl-s", 7);
  Match("ctrl-k");
  KeymapClear();
  EXPECT_FALSE(KeymapPending());
}

TEST_F(Keymap, UnregisteredContextMatchesByWholeHash) {
  // A context id never registered (as beyond the 128th) is matched only as a whole.
  Bind("ctrl-w", 310, "Zeta");
  // ActionOf yields the id without registering a context; Match would not do here, as it goes
  // through KeyContextOf.
  u32 whole = ActionOf("Zeta");
  KeyChord c = Chord("ctrl-w");
  EXPECT_EQ(KeymapMatchAll(c, &whole, 1).count, 1);
  // Unregistered, this text is one hash and is not split into a name and an attribute, so "Zeta"
  // is not found in it.
  u32 other = ActionOf("Zeta mode=x");
  EXPECT_EQ(KeymapMatchAll(c, &other, 1).count, 0);
}

}  // namespace
}  // namespace vorn
