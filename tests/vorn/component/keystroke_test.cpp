// Keystrokes: the text grammar (modifiers, a key that stands last, "-" and ">" keys, the part
// limit), both display columns, cuts at whole characters, chords and the bindings of actions in
// key contexts, through a window's focus targets and as key caps.

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/kbd.h"
#include "vorn/component/keystroke.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn::component {
namespace {

// Renders the glyph column and checks the formatter's contract on the way: the returned count is
// the number of bytes written before the NUL, so it must equal strlen. A character such as "⌃"
// counts as three.
std::string Glyphs(const Keystroke& k) {
  char buffer[128];
  int n = KbdFormatIn(KbdColumnGlyphs, k, buffer, sizeof buffer);
  EXPECT_EQ(size_t(n), std::strlen(buffer));
  return std::string(buffer, size_t(n));
}

// KbdFormat takes no column argument and gives the word form, "Ctrl+Shift+A", which the tables
// below rely on.
std::string Words(const Keystroke& k) {
  char buffer[128];
  int n = KbdFormat(k, buffer, sizeof buffer);
  return std::string(buffer, size_t(n));
}

// Gives each test a new arena. Keys parsed into it live until TearDown deletes the arena, so tests
// that pass it need not free them.
class KeystrokeTest : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }
  base::Arena* arena = nullptr;
};

// The modifiers come out in one fixed order, however they were written: "alt-ctrl-shift-win-x"
// shows as "Ctrl+Alt+Shift+Super+X". A modifier that stands last is the key itself and does not
// set its flag: "ctrl-shift" has control set, shift unset and the key "shift". The capital in
// "ctrl-A" is stored as a lower-case "a" plus the shift flag.
TEST_F(KeystrokeTest, TextsParseAndShowInBothColumns) {
  struct Case {
    const char* text;
    bool control, alt, shift, platform;
    const char* key;
    const char* glyphs;
    const char* words;
  } cases[] = {
      {"cmd-shift-p", false, false, true, true, "p", "⇧⌘P", "Shift+Super+P"},
      {"ctrl-A", true, false, true, false, "a", "⌃⇧A", "Ctrl+Shift+A"},
      // "secondary" is the keymap's shortcut modifier: Ctrl on Linux.
      {"Secondary-Enter", true, false, false, false, "enter", "⌃⏎", "Ctrl+Enter"},
      {"ctrl--", true, false, false, false, "-", "⌃-", "Ctrl+-"},
      {"-", false, false, false, false, "-", "-", "-"},
      {"ctrl-shift", true, false, false, false, "shift", "⌃⇧", "Ctrl+Shift"},
      {"fn-f5", false, false, false, false, "f5", "F5", "F5"},
      {"cmd", false, false, false, false, "platform", "Platform", "Platform"},
      {"shift", false, false, false, false, "shift", "⇧", "Shift"},
      {"ctrl", false, false, false, false, "control", "Control", "Control"},
      {"fn", false, false, false, false, "function", "Function", "Function"},
      {"alt-ctrl-shift-win-x", true, true, true, true, "x", "⌃⌥⇧⌘X", "Ctrl+Alt+Shift+Super+X"},
      {"ALT-Tab", false, true, false, false, "tab", "⌥Tab", "Alt+Tab"},
      {"super-space", false, false, false, true, "space", "⌘Space", "Super+Space"},
      {"ctrl-backspace", true, false, false, false, "backspace", "⌃⌫", "Ctrl+Backspace"},
      {"ctrl-delete", true, false, false, false, "delete", "⌃⌫", "Ctrl+Delete"},
      {"escape", false, false, false, false, "escape", "⎋", "Esc"},
      {"pageup", false, false, false, false, "pageup", "Page Up", "Page Up"},
      {"shift-down", false, false, true, false, "down", "⇧↓", "Shift+Down"},
      {"ctrl-K->x", true, false, false, false, "K", "⌃K", "Ctrl+K"},  // the rest after ">" is ignored
      {"alt-/", false, true, false, false, "/", "⌥/", "Alt+/"},
  };
  for (const Case& c : cases) {
    Keystroke k;
    // An ASSERT, as the checks below read the key, which a failed parse would not have filled in.
    ASSERT_TRUE(KeystrokeParse(arena, S(c.text), &k)) << c.text;
    EXPECT_EQ(k.control, c.control) << c.text;
    EXPECT_EQ(k.alt, c.alt) << c.text;
    EXPECT_EQ(k.shift, c.shift) << c.text;
    EXPECT_EQ(k.platform, c.platform) << c.text;
    EXPECT_EQ(Std(k.key), c.key) << c.text;
    // Reads one byte past the length, which is valid only because the parser ends its copy with a
    // NUL.
    EXPECT_EQ(k.key.s[k.key.len], 0) << c.text;  // NUL-terminated copy
    EXPECT_EQ(Glyphs(k), c.glyphs) << c.text;
    EXPECT_EQ(Words(k), c.words) << c.text;
  }
}

// The refused texts cover a second key ("x-y"), a modifier after the key ("a-ctrl"), a missing key
// ("ctrl-") and the empty text. A "-" key takes no ">" tail, so "ctrl-->x" fails where "ctrl-K->x"
// in the table above passes.
TEST_F(KeystrokeTest, BrokenTextsAreRefusedAndLeaveTheRecordAlone) {
  const char* broken[] = {"a--b", "a-ctrl", "ctrl-a-b", "x-y", "ctrl-", "", "a--", "ctrl-->x"};
  for (const char* text : broken) {
    // Filled with a marker beforehand, so that a parser which stores the key before it has
    // accepted the whole text is caught.
    Keystroke k{true, true, true, true, base::Str("keep")};
    EXPECT_FALSE(KeystrokeParse(arena, S(text), &k)) << text;
    EXPECT_EQ(Std(k.key), "keep") << text;
  }
  Keystroke k;
  // A negative length and a null output record are refused with false, even though the text itself
  // is valid.
  EXPECT_FALSE(KeystrokeParse(arena, base::Str("ctrl-a", -1), &k));
  EXPECT_FALSE(KeystrokeParse(arena, base::Str("ctrl-a"), nullptr));
}

// Each "ctrl-" adds one part and the key is the last: 31 + 1 = 32 parts pass, and one more
// modifier makes 33. Repeating a modifier is no error, it leaves the same flag set.
TEST_F(KeystrokeTest, ThirtyTwoPartsAreAcceptedAndThirtyThreeRefused) {
  std::string text;
  for (int i = 0; i < 31; i++) text += "ctrl-";
  Keystroke k;
  ASSERT_TRUE(KeystrokeParse(arena, S(text + "a"), &k));
  EXPECT_TRUE(k.control);
  EXPECT_EQ(Std(k.key), "a");
  EXPECT_FALSE(KeystrokeParse(arena, S("ctrl-" + text + "a"), &k));
}

TEST_F(KeystrokeTest, TheKeyIsACopyInTheArenaOrOnTheHeap) {
  std::string text = "ctrl-q";
  Keystroke k;
  ASSERT_TRUE(KeystrokeParse(arena, S(text), &k));
  // Index 5 is the "q" of "ctrl-q". The key would change with it if the parser had kept a pointer
  // into the caller's text.
  text[5] = 'z';
  EXPECT_EQ(Std(k.key), "q");
  Keystroke heap;
  // Without an arena the key is allocated on the heap and the caller owns it, hence the StrFree
  // below.
  ASSERT_TRUE(KeystrokeParse(nullptr, base::Str("alt-w"), &heap));
  EXPECT_EQ(Std(heap.key), "w");
  base::StrFree(heap.key);
}

// The message quotes the text as it was given and is built from that text alone, with no failed
// parse needed first.
TEST(KeystrokeError, NamesTheTextAndTheGrammar) {
  EXPECT_EQ(Std(KeystrokeParseErrorTemp(base::Str("a--b"))),
            "Invalid keystroke \"a--b\". Expected a sequence of modifiers (`ctrl`, `alt`, `shift`, `fn`, `cmd`, "
            "`super`, or `win`) followed by a key, separated by `-`.");
}

// Both modifier glyphs take three bytes in UTF-8 and the letter one, so the full text "⌃⌥A" needs
// 3 + 3 + 1 bytes and a NUL, 8 in all. The sizes tried step through each place where one more
// character fits.
TEST(KbdFormat, NeverWritesPastTheBufferNorHalfACharacter) {
  Keystroke k{true, true, false, false, base::Str("a")};
  char buffer[16];
  // The filler shows which bytes the formatter touched: a size of zero or less must leave even the
  // first one alone, while a size of 1 leaves room for just the NUL.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(KbdFormatIn(KbdColumnGlyphs, k, buffer, 0), 0);
  EXPECT_EQ(KbdFormatIn(KbdColumnGlyphs, k, buffer, -3), 0);
  EXPECT_EQ(buffer[0], '#');  // nothing written
  EXPECT_EQ(KbdFormatIn(KbdColumnGlyphs, k, buffer, 1), 0);
  EXPECT_EQ(buffer[0], 0);
  // Room for five bytes and the NUL: the control glyph fits, the alt glyph does not, and nothing
  // after the cut is written either.
  EXPECT_EQ(KbdFormatIn(KbdColumnGlyphs, k, buffer, 6), 3);
  EXPECT_EQ(std::string(buffer), "⌃");
  EXPECT_EQ(buffer[6], '#');
  EXPECT_EQ(KbdFormatIn(KbdColumnGlyphs, k, buffer, 7), 6);
  EXPECT_EQ(std::string(buffer), "⌃⌥");
  EXPECT_EQ(KbdFormatIn(KbdColumnGlyphs, k, buffer, 8), 7);
  EXPECT_EQ(std::string(buffer), "⌃⌥A");
  // A null buffer gives 0, whatever size is claimed for it.
  EXPECT_EQ(KbdFormat(k, nullptr, 8), 0);
}

TEST_F(KeystrokeTest, FormattedLabelsAreCutAtSixtyThreeBytesOnACharacterBoundary) {
  // Only the arena is set here: formatting a label needs neither an app nor a window.
  Ctx ctx{nullptr, nullptr, arena, kNoEntity, 0};
  std::string letters(80, 'q');
  base::Str label = KbdFormatStr(&ctx, Keystroke{false, false, false, false, S(letters)});
  EXPECT_EQ(label.len, 63);
  // Only the first letter of the key is raised to a capital, the other 62 stay as they are.
  EXPECT_EQ(Std(label), "Q" + std::string(62, 'q'));
  EXPECT_EQ(label.s[63], 0);
  // "Ctrl+", "X" and two-byte letters: the 29th "é" would end at byte 64, so 28 are kept.
  std::string accents = "x";
  for (int i = 0; i < 40; i++) accents += "é";
  label = KbdFormatStr(&ctx, Keystroke{true, false, false, false, S(accents)});
  std::string expected = "Ctrl+X";
  for (int i = 0; i < 28; i++) expected += "é";
  EXPECT_EQ(Std(label), expected);
  // "Ctrl+X" takes 6 bytes and 28 letters take 56, which gives 62: the label ends one byte short
  // of the limit rather than split a letter.
  EXPECT_EQ(label.len, 62);
}

// Goes from text to KeyChord to Keystroke and compares the word form, so each row checks the
// naming of the key and the modifiers together.
TEST(KeystrokeFromChord, NamesTheKeyAndCopiesTheModifiers) {
  struct Case {
    const char* chord;
    const char* words;
  } cases[] = {
      {"secondary-shift-k", "Ctrl+Shift+K"},
      {"alt-f12", "Alt+F12"},
      {"cmd-enter", "Super+Enter"},
      {"ctrl-?", "Ctrl+?"},  // a shifted symbol shows no Shift unless it was written
      {"shift-?", "Shift+?"},
      {"ctrl-A", "Ctrl+Shift+A"},
      {"ctrl-5", "Ctrl+5"},
      {"ctrl-]", "Ctrl+]"},
  };
  for (const Case& c : cases) {
    KeyChord chord;
    ASSERT_TRUE(KeyChordParse(S(c.chord), &chord)) << c.chord;
    Keystroke k;
    ASSERT_TRUE(KeystrokeFromChord(chord, &k)) << c.chord;
    EXPECT_EQ(Words(k), c.words) << c.chord;
  }
  KeyChord unknown;
  // A key code that has no name: the conversion returns false and must leave the key of the output
  // record as it was.
  unknown.key = 999;
  Keystroke k{false, false, false, false, base::Str("keep")};
  EXPECT_FALSE(KeystrokeFromChord(unknown, &k));
  EXPECT_EQ(Std(k.key), "keep");
}

// --- Bindings of actions ---

constexpr int kPaneFocus = 41;
constexpr int kToolbarFocus = 42;

// Workspace > Pane > (focus 41), and Workspace > Toolbar > (focus 42).
struct ContextView {
  static El* Render(ContextView*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->KeyContext(base::Str("Workspace"));
    El* pane =
        Div(ctx->arena)->KeyContext(base::Str("Pane"))->Child(Div(ctx->arena)->W(10)->H(10)->FocusId(kPaneFocus));
    El* bar =
        Div(ctx->arena)->KeyContext(base::Str("Toolbar"))->Child(Div(ctx->arena)->W(10)->H(10)->FocusId(kToolbarFocus));
    return root->Child(pane)->Child(bar);
  }
};

// The keymap is shared by the whole process, so it is cleared before the rows are bound and again
// afterwards. Otherwise bindings would leak from one test into the next.
class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeymapClear();
    const KeyBinding rows[] = {
        {"ctrl-w", close, "Pane", 0},
        {"ctrl-shift-w", close, "Workspace", 0},
        {"alt-f4", close, nullptr, 0},
        {"ctrl-s", save, "Editor", 0},
    };
    KeymapBind(rows, 4);
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    KeymapClear();
  }
  // These initializers run when the fixture is constructed, before SetUp, so the ids are ready
  // when the rows are built. The id in unbound gets no row on purpose.
  const u32 close = ActionOf(base::Str("test::Close"));
  const u32 save = ActionOf(base::Str("test::Save"));
  const u32 unbound = ActionOf(base::Str("test::Nothing"));
  base::Arena* arena = nullptr;
};

TEST_F(BindingTest, ForActionLooksInTheNamedContextOrAnywhere) {
  Keystroke k;
  // The binding without a context would apply here too, but the one that names the context wins.
  ASSERT_TRUE(KeystrokeForAction(close, "Pane", &k));
  EXPECT_EQ(Words(k), "Ctrl+W");
  ASSERT_TRUE(KeystrokeForAction(close, "Workspace", &k));
  EXPECT_EQ(Words(k), "Ctrl+Shift+W");
  ASSERT_TRUE(KeystrokeForAction(close, "Elsewhere", &k));
  EXPECT_EQ(Words(k), "Alt+F4");  // the binding without a context holds everywhere
  // A null context accepts a binding from any context: save is bound in "Editor" alone and is
  // still found. Asking for it in "Pane" fails, as it has no row without a context to fall back
  // on.
  ASSERT_TRUE(KeystrokeForAction(save, nullptr, &k));
  EXPECT_EQ(Words(k), "Ctrl+S");
  EXPECT_FALSE(KeystrokeForAction(save, "Pane", &k));
  EXPECT_FALSE(KeystrokeForAction(unbound, nullptr, &k));
  Ctx ctx{nullptr, nullptr, arena, kNoEntity, 0};
  // No binding means no key cap: callers get null and must check before they use it.
  EXPECT_EQ(Kbd::ForAction(&ctx, unbound, nullptr), nullptr);
  Kbd* cap = Kbd::ForAction(&ctx, close, "Pane");
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(Std(cap->label), "Ctrl+W");
}

TEST_F(BindingTest, AtFocusUsesTheContextsThatEncloseTheTargetInnermostFirst) {
  App* app = TestAppNew();
  Entity<ContextView> view = EntityNew<ContextView>(app);
  Window* w = TestWindowOpen(app, view.id, 100, 100, 1);
  ASSERT_NE(w, nullptr);
  Ctx ctx{app, w, arena, kNoEntity, 0};
  Keystroke k;
  // Pane and Workspace both enclose this target and both bind close. The search goes from the
  // inside out, so Ctrl+W is found before Ctrl+Shift+W.
  ASSERT_TRUE(KeystrokeForActionAtFocus(&ctx, close, kPaneFocus, &k));
  EXPECT_EQ(Words(k), "Ctrl+W");
  ASSERT_TRUE(KeystrokeForActionAtFocus(&ctx, close, kToolbarFocus, &k));
  EXPECT_EQ(Words(k), "Ctrl+Shift+W");  // the toolbar has no binding of its own: the workspace's
  EXPECT_FALSE(KeystrokeForActionAtFocus(&ctx, close, 77, &k));  // not a focus target
  EXPECT_FALSE(KeystrokeForActionAtFocus(&ctx, unbound, kPaneFocus, &k));
  // A focus id of 0 names no target and finds nothing. Without a window, as below, there are no
  // focus targets to search, so even a valid id fails.
  EXPECT_FALSE(KeystrokeForActionAtFocus(&ctx, close, 0, &k));
  Ctx windowless{app, nullptr, arena, kNoEntity, 0};
  EXPECT_FALSE(KeystrokeForActionAtFocus(&windowless, close, kPaneFocus, &k));
  Kbd* cap = Kbd::ForActionAtFocus(&ctx, close, kPaneFocus);
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(Std(cap->label), "Ctrl+W");
  EXPECT_EQ(Kbd::ForActionAtFocus(&ctx, unbound, kPaneFocus), nullptr);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
