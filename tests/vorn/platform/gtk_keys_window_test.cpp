// The gtk window's keyboard pipeline on a headless window: which kit key events and characters
// a GDK key event gives, when the input method is offered the event, auto-repeat, composition
// and committed text. The window's key listener logs the key presses nothing else handled and
// every character; releases show in the window's modifier state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/platform/gtk_keys_window.h"
#include "vorn/runtime/runtime_fixture.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

struct KeyLog {
  std::vector<std::string> calls;
};

std::string Describe(const KeyEvent& e) {
  if (e.character) return "char" + std::to_string(e.character);
  std::string s = std::string(e.down ? "down" : "up") + std::to_string(e.key);
  if (e.shift) s += "+shift";
  if (e.ctrl) s += "+ctrl";
  if (e.alt) s += "+alt";
  if (e.cmd) s += "+cmd";
  if (e.fn) s += "+fn";
  if (e.repeat) s += "+repeat";
  if (e.composing) s += "+composing";
  return s;
}

void OnKey(void* data, Ctx*, const void* event) {
  static_cast<KeyLog*>(data)->calls.push_back(Describe(*static_cast<const KeyEvent*>(event)));
}

// GdkModifierType bits and X key values, written out.
constexpr u32 kShift = 1u << 0, kControl = 1u << 2;

GdkKeyFields Key(u32 keyval, u32 state, u16 keycode, u32 unicode) {
  GdkKeyFields k;
  k.keyval = keyval;
  k.state = state;
  k.hardwareKeycode = keycode;
  k.unicode = unicode;
  return k;
}

class GtkKeysWindowTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    w = Open();
    ASSERT_NE(w, nullptr);
    log = EntityNewState<KeyLog>(app);
    w->onKey = ListenerOf(log.id, &OnKey);
  }
  void TearDown() override {
    if (field.focused) InputBlur(&field, app, w);
    RuntimeFixture::TearDown();
  }
  std::vector<std::string>& Calls() { return EntityGet(app, log)->calls; }
  // A press and its release, as a person types a key.
  bool Stroke(const GdkKeyFields& k) {
    bool im = WindowGtkKeyDown(w, &held, k);
    WindowGtkKeyUp(w, &held, k);
    return im;
  }

  Window* w = nullptr;
  Entity<KeyLog> log;
  HeldKeys held;
  InputState field;
};

TEST_F(GtkKeysWindowTest, ShiftTwoWithoutFieldSendsDigitKeyThenAtSign) {
  EXPECT_FALSE(Stroke(Key(0x40, kShift, 11, '@')));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down50+shift", "char64"}));
}

TEST_F(GtkKeysWindowTest, ControlCombinationsGiveNoText) {
  EXPECT_FALSE(Stroke(Key(0x63, kControl, 54, 'c')));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down67+ctrl"}));
}

TEST_F(GtkKeysWindowTest, TabEnterEscapeAndUnknownKeys) {
  EXPECT_FALSE(Stroke(Key(0xff09, 0, 23, '\t')));
  EXPECT_FALSE(Stroke(Key(0xff0d, 0, 36, '\r')));
  EXPECT_FALSE(Stroke(Key(0xff1b, 0, 9, 27)));
  // A key without a kit code sends no key event but still types its character.
  EXPECT_FALSE(Stroke(Key(0xe9, 0, 20, 0xe9)));
  // Tab went to focus navigation, so the window listener never heard it; no key typed text.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down13", "down27", "char233"}));
}

TEST_F(GtkKeysWindowTest, HeldKeyRepeatsUntilReleased) {
  GdkKeyFields right = Key(0xff53, 0, 114, 0);
  WindowGtkKeyDown(w, &held, right);
  WindowGtkKeyDown(w, &held, right);
  WindowGtkKeyUp(w, &held, right);
  WindowGtkKeyDown(w, &held, right);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down39", "down39+repeat", "down39"}));
}

TEST_F(GtkKeysWindowTest, ModifierKeysReportTheirOwnState) {
  // GDK's state is the one before the event: Shift's own press comes without the shift bit.
  WindowGtkKeyDown(w, &held, Key(0xffe2, 0, 62, 0));
  EXPECT_TRUE(w->modifiers.shift);
  WindowGtkKeyUp(w, &held, Key(0xffe2, kShift, 62, 0));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down16"}));
  EXPECT_FALSE(w->modifiers.shift);  // the release cleared it
  Calls().clear();
  Stroke(Key(0xffe5, 0, 66, 0));   // Caps Lock sends nothing
  Stroke(Key(0xffeb, 0, 133, 0));  // nor does Super alone
  EXPECT_TRUE(Calls().empty());
}

TEST_F(GtkKeysWindowTest, LosingTheFocusReleasesHeldKeysAndModifiers) {
  WindowGtkKeyDown(w, &held, Key(0xffe3, 0, 37, 0));  // Control held
  GdkKeyFields c = Key(0x63, kControl, 54, 'c');
  WindowGtkKeyDown(w, &held, c);
  ASSERT_TRUE(w->modifiers.ctrl);
  WindowGtkFocusLost(w, &held);
  EXPECT_FALSE(w->modifiers.ctrl);
  EXPECT_FALSE(w->modifiers.shift || w->modifiers.alt || w->modifiers.cmd);
  // The release went to another window; back here, the same key is a new press, not a repeat.
  WindowGtkKeyDown(w, &held, Key(0x63, 0, 54, 'c'));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down17", "down67+ctrl", "down67", "char99"}));
}

// Keys an embedded web page handed back: chords reach the window's keys (no text), plain keys
// stay with the page, and a modifier's release comes after so that it does not stay down.
TEST_F(GtkKeysWindowTest, APageHandsBackChordsOnly) {
  constexpr u32 kAlt = 1u << 3, kSuper = 1u << 26;
  EXPECT_TRUE(WindowGtkPageKeyDown(w, Key(0x77, kControl, 25, 'w')));
  EXPECT_TRUE(w->modifiers.ctrl);
  WindowGtkPageKeyUp(w, Key(0x77, kControl, 25, 'w'));  // not a modifier: the page keeps it
  EXPECT_TRUE(w->modifiers.ctrl);
  WindowGtkPageKeyUp(w, Key(0xffe3, kControl, 37, 0));
  EXPECT_FALSE(w->modifiers.ctrl);
  EXPECT_TRUE(WindowGtkPageKeyDown(w, Key(0xffc2, kAlt, 71, 0)));       // Alt+F5
  EXPECT_TRUE(WindowGtkPageKeyDown(w, Key(0x73, kSuper, 39, 's')));     // Super+S
  EXPECT_FALSE(WindowGtkPageKeyDown(w, Key(0xff08, 0, 22, 8)));         // Backspace
  EXPECT_FALSE(WindowGtkPageKeyDown(w, Key(0x61, kShift, 38, 'A')));    // Shift+A
  EXPECT_FALSE(WindowGtkPageKeyDown(w, Key(0xfe03, kControl, 92, 0)));  // AltGr: no kit key
  EXPECT_FALSE(WindowGtkPageKeyDown(nullptr, Key(0x77, kControl, 25, 'w')));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down87+ctrl", "down116+alt", "down83+cmd"}));
}

TEST_F(GtkKeysWindowTest, FocusedFieldTakesTextThroughTheInputMethod) {
  InputFocus(&field, app, w);
  EXPECT_TRUE(WindowGtkKeyDown(w, &held, Key(0x61, 0, 38, 'a')));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down65"}));
  WindowGtkCommit(w, base::Str("a\xC3\xA9\xF0\x9F\x98\x80"));  // "aé😀"
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down65", "char97", "char233", "char128512"}));
  // Combinations never reach the input method, except Ctrl+Shift chords (its code point entry).
  EXPECT_FALSE(WindowGtkKeyDown(w, &held, Key(0x65, 1u << 3, 26, 'e')));  // Alt-e
  EXPECT_FALSE(WindowGtkKeyDown(w, &held, Key(0x75, kControl, 30, 'u')));
  EXPECT_TRUE(WindowGtkKeyDown(w, &held, Key(0x55, kControl | kShift, 30, 'U')));
  WindowGtkKeyText(w, Key(0x55, kControl | kShift, 30, 'U'));  // not taken: no text
  EXPECT_NE(Calls().back().rfind("char", 0), 0u);
}

// Ctrl+Shift+U goes to the input method before any binding of the kit, but only while a field is
// focused and not composing, and only with exactly Control and Shift.
TEST_F(GtkKeysWindowTest, TheCodePointEntryChordIsTheInputMethodsFirst) {
  constexpr u32 kAlt = 1u << 3;
  GdkKeyFields upper = Key(0x55, kControl | kShift, 30, 'U');
  EXPECT_FALSE(WindowGtkCodePointEntryChord(w, upper)) << "no field focused";
  InputFocus(&field, app, w);
  struct Case {
    const char* what;
    GdkKeyFields key;
    bool want;
  } cases[] = {
      {"Ctrl+Shift+U", upper, true},
      {"Ctrl+Shift+u (lower key value)", Key(0x75, kControl | kShift, 30, 'u'), true},
      {"Ctrl+U", Key(0x75, kControl, 30, 'u'), false},
      {"Ctrl+Shift+Alt+U", Key(0x55, kControl | kShift | kAlt, 30, 'U'), false},
      {"Ctrl+Shift+I", Key(0x49, kControl | kShift, 31, 'I'), false},
      {"resent by the input method", Key(0x55, kControl | kShift | kGdkKeyResentMask, 30, 'U'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowGtkCodePointEntryChord(w, c.key), c.want) << c.what;
  WindowGtkPreedit(w, base::Str("u"), 1);
  EXPECT_FALSE(WindowGtkCodePointEntryChord(w, upper)) << "composing: the kit sees it first as ever";
  EXPECT_FALSE(WindowGtkCodePointEntryChord(nullptr, upper));
}

TEST_F(GtkKeysWindowTest, KeyTheInputMethodLeftIsTyped) {
  InputFocus(&field, app, w);
  GdkKeyFields b = Key(0x62, 0, 56, 'b');
  ASSERT_TRUE(WindowGtkKeyDown(w, &held, b));
  WindowGtkKeyText(w, b);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down66", "char98"}));
}

TEST_F(GtkKeysWindowTest, ResentKeyIsNotAKeyEventAgain) {
  InputFocus(&field, app, w);
  GdkKeyFields x = Key(0x78, 0, 53, 'x');
  ASSERT_TRUE(WindowGtkKeyDown(w, &held, x));
  GdkKeyFields again = x;
  again.state |= kGdkKeyResentMask;
  EXPECT_TRUE(WindowGtkKeyDown(w, &held, again));
  WindowGtkKeyText(w, again);
  WindowGtkKeyUp(w, &held, again);
  WindowGtkKeyUp(w, &held, x);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down88", "char120"}));
}

TEST_F(GtkKeysWindowTest, ComposingSendsEveryKeyToTheInputMethod) {
  InputFocus(&field, app, w);
  WindowGtkPreedit(w, base::Str("\xE3\x81\x8B"), 1);  // "か"
  EXPECT_TRUE(field.hasMarked);
  EXPECT_TRUE(WindowGtkKeyDown(w, &held, Key(0xff08, 0, 22, 8)));  // Backspace edits the preedit
  EXPECT_TRUE(WindowGtkKeyDown(w, &held, Key(0xff0d, 0, 36, '\r')));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down8+composing", "down13+composing"}));
  WindowGtkCommit(w, base::Str("\xE5\x8A\xA0"));  // "加" takes the composition's place
  EXPECT_FALSE(field.hasMarked);
  EXPECT_EQ(std::string(InputCStr(&field)), "\xE5\x8A\xA0");
  WindowGtkPreedit(w, base::Str("\xE3\x81\x8B"), 1);
  WindowGtkPreedit(w, base::Str(""), 0);  // cancelled: the composed text goes
  WindowGtkPreeditEnd(w);
  EXPECT_FALSE(field.hasMarked);
  EXPECT_EQ(std::string(InputCStr(&field)), "\xE5\x8A\xA0");
  EXPECT_FALSE(WindowGtkKeyDown(w, &held, Key(0xff08, 0, 22, 8)));  // no longer composing
}

// The preedit's cursor is counted in characters; the field's caret lands on the byte offset.
TEST_F(GtkKeysWindowTest, PreeditCursorIsACharacterIndex) {
  InputFocus(&field, app, w);
  WindowGtkPreedit(w, base::Str("\xC3\xA9t\xC3\xA9"), 2);  // "été", cursor after "ét"
  EXPECT_EQ(field.marked.start, 0);
  EXPECT_EQ(field.marked.end, 5);
  EXPECT_EQ(field.selection.start, 3);
  WindowGtkPreeditEnd(w);
  EXPECT_FALSE(field.hasMarked);
  EXPECT_EQ(std::string(InputCStr(&field)), "\xC3\xA9t\xC3\xA9");
}

TEST_F(GtkKeysWindowTest, CommitWithoutFocusedFieldIsDropped) {
  WindowGtkCommit(w, base::Str("abc"));
  WindowGtkPreedit(w, base::Str("abc"), 3);
  WindowGtkPreeditEnd(w);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(GtkKeysWindowTest, NullWindowAndBrokenTextAreSafe) {
  EXPECT_FALSE(WindowGtkKeyDown(nullptr, &held, Key(0x61, 0, 38, 'a')));
  WindowGtkKeyUp(nullptr, &held, Key(0x61, 0, 38, 'a'));
  WindowGtkCommit(nullptr, base::Str("a"));
  InputFocus(&field, app, w);
  WindowGtkCommit(w, base::Str("\xC3z\x80", 3));  // broken bytes are skipped, the rest typed
  EXPECT_EQ(Calls(), (std::vector<std::string>{"char122"}));
  HeldKeys h;
  EXPECT_FALSE(h.Press(300));  // out-of-range key codes are never held
  EXPECT_FALSE(h.Press(300));
}

}  // namespace
}  // namespace vorn
