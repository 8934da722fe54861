// Chord text to key chords, and key codes to display names. A chord is modifier words joined by
// "-" and a key; the last character is never a separator, so "cmd--" is command plus minus.
// Pure functions except KeyName, whose numbered names live in a static buffer (main thread).

#include <cstdio>

#include "vorn/base/platform.h"
#include "vorn/runtime/keymap.h"

namespace vorn {

// Turns keystroke text into KeyChord values, and key codes back into names. KeyChordsParse cuts a
// sequence at white space and hands each word to KeyChordParse, which gives the pieces before a
// "-" to ApplyModifier and the last piece to ParseKey. This table serves both directions: ParseKey
// searches it by name and KeyName by code. The first matching row wins, so row order matters: code
// 13 is shown as "enter" because that row stands before "return". Shifted rows are used for
// parsing only.
const NamedKey kNamedKeys[] = {
    {"backspace", 8, false},
    {"tab", 9, false},
    {"enter", 13, false},
    {"return", 13, false},
    {"escape", 27, false},
    {"space", 32, false},
    {"pageup", 33, false},
    {"pagedown", 34, false},
    {"end", 35, false},
    {"home", 36, false},
    {"left", 37, false},
    {"up", 38, false},
    {"right", 39, false},
    {"down", 40, false},
    {"insert", 45, false},
    {"delete", 46, false},
    {"back", 166, false},
    {"forward", 167, false},
    {"volumemute", 173, false},
    {"volumedown", 174, false},
    {"volumeup", 175, false},
    {"medianext", 176, false},
    {"mediaprev", 177, false},
    {"mediastop", 178, false},
    {"mediaplaypause", 179, false},
    {"menu", 93, false},
    {"numpad0", 96, false},
    {"numpad1", 97, false},
    {"numpad2", 98, false},
    {"numpad3", 99, false},
    {"numpad4", 100, false},
    {"numpad5", 101, false},
    {"numpad6", 102, false},
    {"numpad7", 103, false},
    {"numpad8", 104, false},
    {"numpad9", 105, false},
    {"cut", 267, false},
    {"copy", 268, false},
    {"paste", 269, false},
    {"new", 270, false},
    {"open", 271, false},
    {"save", 272, false},
    {"add", 273, false},
    {"subtract", 274, false},
    {"multiply", 275, false},
    {"divide", 276, false},
    {"decimal", 277, false},
    {"separator", 278, false},
    {"equal", 279, false},
    {"begin", 280, false},
    // Unshifted symbols.
    {"-", 189, false},
    {"=", 187, false},
    {"[", 219, false},
    {"]", 221, false},
    {"\\", 220, false},
    {";", 186, false},
    {"'", 222, false},
    {",", 188, false},
    {".", 190, false},
    {"/", 191, false},
    {"`", 192, false},
    // Symbols typed with shift: the key is the one that carries them on a US layout.
    {"_", 189, true},
    {"+", 187, true},
    {"{", 219, true},
    {"}", 221, true},
    {"|", 220, true},
    {":", 186, true},
    {"\"", 222, true},
    {"<", 188, true},
    {">", 190, true},
    {"?", 191, true},
    {"~", 192, true},
    {"!", 49, true},
    {"@", 50, true},
    {"#", 51, true},
    {"$", 52, true},
    {"%", 53, true},
    {"^", 54, true},
    {"&", 55, true},
    {"*", 56, true},
    {"(", 57, true},
    {")", 48, true},
};
const int kNamedKeyCount = int(sizeof(kNamedKeys) / sizeof(kNamedKeys[0]));
// Adding or removing a row stops the build until this number is changed as well.
static_assert(sizeof(kNamedKeys) / sizeof(kNamedKeys[0]) == 82, "82 named keys");

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Compares n characters of s, which need not end in zero, with a zero-terminated word. The test of
// word[i] inside the loop keeps it from reading past a shorter word, and the last test rejects a
// mere prefix: "ctr" against "ctrl" leaves the loop with 'l' still unread.
bool EqualsIgnoringCase(const char* s, int n, const char* word) {
  int i = 0;
  for (; i < n; i++) {
    if (word[i] == 0 || LowerAscii(s[i]) != LowerAscii(word[i])) return false;
  }
  return word[i] == 0;
}

// Applies one modifier word; false for an empty or unknown word.
bool ApplyModifier(const char* s, int n, KeyChord* c) {
  if (EqualsIgnoringCase(s, n, "secondary")) {
    // The platform's shortcut modifier: Ctrl here, since Super belongs to the window manager.
    (base::PlatSecondaryIsCommand() ? c->cmd : c->ctrl) = true;
  } else if (EqualsIgnoringCase(s, n, "super") || EqualsIgnoringCase(s, n, "cmd") || EqualsIgnoringCase(s, n, "win")) {
    c->cmd = true;
  } else if (EqualsIgnoringCase(s, n, "option") || EqualsIgnoringCase(s, n, "alt")) {
    c->alt = true;
  } else if (EqualsIgnoringCase(s, n, "shift")) {
    c->shift = true;
    // Set only for the written word. "shift-a" and "A" both end with shift true, but only the
    // first has explicitShift.
    c->explicitShift = true;
  } else if (EqualsIgnoringCase(s, n, "ctrl")) {
    c->ctrl = true;
  } else if (EqualsIgnoringCase(s, n, "fn")) {
    c->fn = true;
  } else {
    // An empty piece ends here too, so "-a" and "ctrl--a" do not parse.
    return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "f1".."f35"; 0 when the text is not a function key.
int FunctionKey(const char* s, int n) {
  if ((n != 2 && n != 3) || (s[0] != 'f' && s[0] != 'F')) return 0;
  int v = 0;
  for (int i = 1; i < n; i++) {
    if (!IsDigit(s[i])) return 0;
    v = v * 10 + (s[i] - '0');
  }
  // The codes lie in two separate ranges: "f1" gives 112 and "f24" gives 135, then "f25" gives 256
  // and "f35" gives 266. KeyName undoes the same two offsets, so both places must change together.
  if (v >= 1 && v <= 24) return 111 + v;
  if (v >= 25 && v <= 35) return 231 + v;
  return 0;
}

// Tries the table first, then function keys, then a single letter or digit. A shifted symbol also
// turns shift on: "?" becomes key 191 with shift true and symbol "?".
bool ParseKey(const char* s, int n, KeyChord* c) {
  for (int i = 0; i < kNamedKeyCount; i++) {
    if (!EqualsIgnoringCase(s, n, kNamedKeys[i].name)) continue;
    c->key = kNamedKeys[i].key;
    if (kNamedKeys[i].shifted) {
      c->shift = true;
      c->symbol = kNamedKeys[i].name;
    }
    return true;
  }
  // Short names such as "up", "end" and "tab" have matched the table by now, so only function keys
  // can still succeed at these lengths.
  if (n == 2 || n == 3) {
    if (s[0] == 'f' || s[0] == 'F') {
      c->key = FunctionKey(s, n);
      return c->key != 0;
    }
    return false;
  }
  if (n != 1) return false;
  char ch = s[0];
  if (ch >= 'a' && ch <= 'z') {
    c->key = ch - 'a' + 'A';
  } else if (ch >= 'A' && ch <= 'Z') {
    // A capital implies shift, which makes "A" equal to "shift-a" under KeyChordEq.
    c->key = ch;
    c->shift = true;
  } else if (IsDigit(ch)) {
    c->key = ch;
  } else {
    return false;
  }
  return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// Builds the chord in a local, so out keeps its old value when any piece fails.
bool KeyChordParse(base::Str text, KeyChord* out) {
  if (!out || !text.s || text.len <= 0) return false;
  KeyChord c;
  int pos = 0;
  // Stopping before the last character lets "-" be a key. In "cmd--" the separator at index 3 ends
  // the modifier and index 4 is left for ParseKey.
  for (int i = 0; i < text.len - 1; i++) {
    if (text.s[i] != '-' || i < pos) continue;
    if (!ApplyModifier(text.s + pos, i - pos, &c)) return false;
    pos = i + 1;
  }
  if (pos >= text.len || !ParseKey(text.s + pos, text.len - pos, &c)) return false;
  *out = c;
  return true;
}

// Returns the number of chords, so "ctrl-k ctrl-s" gives 2. One bad word or one chord too many
// makes the whole result 0, never a shortened sequence; entries parsed before that point have
// already been written to out.
int KeyChordsParse(base::Str text, KeyChord* out, int max) {
  if (!out || max < 1 || !text.s) return 0;
  int count = 0;
  int i = 0;
  while (i < text.len) {
    while (i < text.len && IsSpace(text.s[i])) i++;
    if (i >= text.len) break;
    int start = i;
    while (i < text.len && !IsSpace(text.s[i])) i++;
    // Tested before parsing, since out[count] would lie past the array once count reaches max.
    if (count >= max) return 0;
    if (!KeyChordParse(base::Str(text.s + start, i - start), &out[count])) return 0;
    count++;
  }
  return count;
}

// Leaves out explicitShift and symbol, so two spellings of the same key and modifiers compare
// equal.
bool KeyChordEq(const KeyChord& a, const KeyChord& b) {
  return a.key == b.key && a.shift == b.shift && a.ctrl == b.ctrl && a.alt == b.alt && a.cmd == b.cmd && a.fn == b.fn;
}

// Works by exclusion: a positive code that is not listed counts as printable, so 9, 13 and 32
// return true.
bool KeyIsPrintable(int key) {
  if (key <= 0) return false;
  switch (key) {
    case 8:
    case 16:
    case 17:
    case 18:
    case 20:
    case 27:
    case 45:
    case 46:
    case 91:
    case 92:
    case 166:
    case 167:
      return false;
    default:
      break;
  }
  if (key >= 33 && key <= 40) return false;
  if (key >= 112 && key <= 135) return false;
  if (key >= 160 && key <= 165) return false;
  if (key >= 173 && key <= 179) return false;
  if (key >= 256 && key <= 266) return false;
  return true;
}

// Letters, digits and function keys are written to the shared buffer, so a later call for such a
// key overwrites the earlier text; copy it if it must last.
base::Str KeyName(int key) {
  static char buf[8];
  for (int i = 0; i < kNamedKeyCount; i++) {
    // Without the shifted test, key 49 would be named "!" instead of reaching the digit branch and
    // giving "1".
    if (kNamedKeys[i].key == key && !kNamedKeys[i].shifted) return base::Str(kNamedKeys[i].name);
  }
  int n = 0;
  if (key >= 112 && key <= 135) {
    n = std::snprintf(buf, sizeof buf, "f%d", key - 111);
  } else if (key >= 256 && key <= 266) {
    n = std::snprintf(buf, sizeof buf, "f%d", key - 231);
  } else if (key >= 'A' && key <= 'Z') {
    buf[0] = char(key - 'A' + 'a');
    n = 1;
  } else if (key >= '0' && key <= '9') {
    buf[0] = char(key);
    n = 1;
  } else {
    // A code with no name gives empty text, not an error.
    return base::Str("", 0);
  }
  buf[n] = 0;
  return base::Str(buf, n);
}

}  // namespace vorn
