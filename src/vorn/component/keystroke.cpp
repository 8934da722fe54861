// Keystroke texts, chords and display forms. A text is modifier words and one key joined by "-";
// a key stands last, except "-" itself (a text ending in "-") and a ">..." continuation, after
// which the rest is ignored. Display forms are cut at whole UTF-8 characters, so a cut label is
// still valid text (a glyph is three bytes: it shows whole or not at all).

#include "vorn/component/keystroke.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/elements/actions.h"
#include "vorn/runtime/key_dispatch.h"

namespace vorn::component {

const KbdKeyName kKbdKeyNames[kKbdKeyNameCount] = {
    {"ctrl", "⌃", "Ctrl"},
    {"alt", "⌥", "Alt"},
    {"shift", "⇧", "Shift"},
    {"cmd", "⌘", "Super"},  // the command key is the Super key on Linux
    {"space", "Space", nullptr},
    {"backspace", "⌫", "Backspace"},
    {"delete", "⌫", "Delete"},
    {"escape", "⎋", "Esc"},
    {"enter", "⏎", "Enter"},
    {"pagedown", "Page Down", "Page Down"},
    {"pageup", "Page Up", "Page Up"},
    {"left", "←", "Left"},
    {"right", "→", "Right"},
    {"up", "↑", "Up"},
    {"down", "↓", "Down"},
};

KbdColumn KbdPlatformColumn() { return KbdColumnWords; }

namespace {

// A text may have at most this many parts: 31 repeated modifiers and a key.
constexpr int kMaxParts = 32;
// KbdFormatStr's buffer: 63 bytes of text and the NUL.
constexpr int kFormatBuffer = 64;

enum Modifier : u8 { ModNone, ModShift, ModControl, ModAlt, ModPlatform, ModFunction };

struct ParseFlags {
  bool shift = false, control = false, alt = false, platform = false, function = false;
};

Modifier ModifierOf(base::Str part) {
  if (base::StrEqI(part, "ctrl")) return ModControl;
  if (base::StrEqI(part, "alt")) return ModAlt;
  if (base::StrEqI(part, "shift")) return ModShift;
  if (base::StrEqI(part, "cmd") || base::StrEqI(part, "win") || base::StrEqI(part, "super")) return ModPlatform;
  // The platform's shortcut modifier, as the keymap binds it (Ctrl here).
  if (base::StrEqI(part, "secondary")) return base::PlatSecondaryIsCommand() ? ModPlatform : ModControl;
  if (base::StrEqI(part, "fn")) return ModFunction;
  return ModNone;
}

void SetModifier(ParseFlags* f, Modifier m) {
  if (m == ModShift) f->shift = true;
  else if (m == ModControl) f->control = true;
  else if (m == ModAlt) f->alt = true;
  else if (m == ModPlatform) f->platform = true;
  else if (m == ModFunction) f->function = true;
}

// The part of the text from `start` to the next "-" (or the end).
base::Str PartAt(base::Str text, int start) {
  int end = start;
  while (end < text.len && text.s[end] != '-') end++;
  return base::Str(text.s + start, end - start);
}

int CountParts(base::Str text) {
  int parts = 1;
  for (int i = 0; i < text.len; i++) parts += text.s[i] == '-';
  return parts;
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
char LowerAscii(char c) { return IsUpperLetter(c) ? char(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A key that stands last: a single capital letter implies shift; stored in lower case.
base::Str LastKey(base::Arena* arena, base::Str part, ParseFlags* f) {
  if (part.len == 1 && IsUpperLetter(part.s[0])) f->shift = true;
  base::Str copy = base::StrDup(arena, part);
  if (!copy.s) return copy;
  for (int i = 0; i < copy.len; i++) const_cast<char*>(copy.s)[i] = LowerAscii(copy.s[i]);
  return copy;
}

// Every part was a modifier: the first of them in the order shift, control, alt, platform,
// function becomes the key, named as a word, and loses its flag.
const char* ModifierAsKey(ParseFlags* f) {
  if (f->shift) return f->shift = false, "shift";
  if (f->control) return f->control = false, "control";
  if (f->alt) return f->alt = false, "alt";
  if (f->platform) return f->platform = false, "platform";
  if (f->function) return f->function = false, "function";
  return nullptr;
}

// The key at the part starting at `start`, or a null Str when the grammar is broken.
base::Str KeyAt(base::Arena* arena, base::Str text, int start, ParseFlags* f) {
  base::Str part = PartAt(text, start);
  int next = start + part.len + 1;
  if (next > text.len) {
    // An empty last part is no key at all ("ctrl-", ""): refused rather than an empty cap.
    return part.len > 0 ? LastKey(arena, part, f) : base::Str{};
  }
  base::Str following = PartAt(text, next);
  if (part.len > 0 && following.len > 1 && following.s[0] == '>') return base::StrDup(arena, part);
  if (following.len == 0 && part.len == 0 && text.s[text.len - 1] == '-') return base::StrDup(arena, base::Str("-"));
  return base::Str{};
}

}  // namespace

bool KeystrokeParse(base::Arena* arena, base::Str text, Keystroke* out) {
  if (!out || text.len < 0 || (text.len > 0 && !text.s)) return false;
  if (CountParts(text) > kMaxParts) return false;
  ParseFlags flags;
  base::Str key{};
  for (int start = 0; start <= text.len;) {
    base::Str part = PartAt(text, start);
    Modifier m = ModifierOf(part);
    if (m == ModNone) {
      key = KeyAt(arena, text, start, &flags);
      if (!key.s) return false;
      break;
    }
    SetModifier(&flags, m);
    start += part.len + 1;
  }
  if (!key.s) key = base::StrDup(arena, base::Str(ModifierAsKey(&flags)));
  if (!key.s) return false;
  *out = Keystroke{flags.control, flags.alt, flags.shift, flags.platform, key};
  return true;
}

base::Str KeystrokeParseErrorTemp(base::Str text) {
  return base::fmt(
      "Invalid keystroke \"%s\". Expected a sequence of modifiers (`ctrl`, `alt`, `shift`, `fn`, `cmd`, `super`, or "
      "`win`) followed by a key, separated by `-`.",
      text);
}

// --- Chords and bindings ---

bool KeystrokeFromChord(const KeyChord& chord, Keystroke* out) {
  if (!out) return false;
  // A shifted symbol ("?") is keyed by its text; shift shows only when it was written.
  base::Str key = chord.symbol ? base::Str(chord.symbol) : KeyName(chord.key);
  if (key.len <= 0) return false;
  bool shift = chord.symbol ? chord.explicitShift : chord.shift;
  *out = Keystroke{chord.ctrl, chord.alt, shift, chord.cmd, key};
  return true;
}

bool KeystrokeForAction(u32 action, const char* keyContext, Keystroke* out) {
  KeyChord chord;
  bool found = false;
  if (keyContext) {
    u32 context = KeyContextOf(base::Str(keyContext));
    found = KeymapBindingForAction(action, &context, 1, &chord);
  } else {
    found = KeymapAnyBindingForAction(action, &chord);
  }
  return found && KeystrokeFromChord(chord, out);
}

bool KeystrokeForActionAtFocus(Ctx* ctx, u32 action, FocusHandle handle, Keystroke* out) {
  if (!ctx || !ctx->window || action == 0 || handle == 0) return false;
  KeyChord chord;
  return WindowBindingForActionAtFocus(ctx->window, action, handle, &chord) && KeystrokeFromChord(chord, out);
}

// --- Display forms ---

namespace {

struct Out {
  char* buffer;
  int size;
  int len = 0;
  bool full = false;  // a character did not fit: nothing after it is written either
};

// Appends whole characters while they fit before the NUL; stops for good at the first that does
// not, so a cut label is a prefix of the whole one.
void Put(Out* o, base::Str text) {
  for (int i = 0; i < text.len && !o->full;) {
    int n = base::Utf8CharLen(u8(text.s[i]));
    if (n > text.len - i || o->len + n > o->size - 1) {
      o->full = true;
      return;
    }
    std::memcpy(o->buffer + o->len, text.s + i, size_t(n));
    o->len += n;
    i += n;
  }
}

void PutChar(Out* o, char c) { Put(o, base::Str(&c, 1)); }

const KbdKeyName* KeyNameRow(base::Str key) {
  for (const KbdKeyName& row : kKbdKeyNames) {
    if (base::StrEq(key, row.key)) return &row;
  }
  return nullptr;
}

// The key as shown: its named text, one character in upper case, or its first letter capitalised.
void PutKey(Out* o, KbdColumn column, base::Str key) {
  if (const KbdKeyName* named = KeyNameRow(key)) {
    Put(o, base::Str(column == KbdColumnWords && named->other ? named->other : named->glyph));
    return;
  }
  if (key.len <= 0) return;
  PutChar(o, UpperAscii(key.s[0]));
  Put(o, base::Str(key.s + 1, key.len - 1));
}

void PutGlyphs(Out* o, const Keystroke& k) {
  if (k.control) Put(o, base::Str("⌃"));
  if (k.alt) Put(o, base::Str("⌥"));
  if (k.shift) Put(o, base::Str("⇧"));
  if (k.platform) Put(o, base::Str("⌘"));
  PutKey(o, KbdColumnGlyphs, k.key);
}

void PutWords(Out* o, const Keystroke& k) {
  const bool on[] = {k.control, k.alt, k.shift, k.platform};
  const char* const words[] = {"Ctrl", "Alt", "Shift", "Super"};
  for (int i = 0; i < 4; i++) {
    if (!on[i]) continue;
    Put(o, base::Str(words[i]));
    PutChar(o, '+');
  }
  PutKey(o, KbdColumnWords, k.key);
}

}  // namespace

int KbdFormatIn(KbdColumn column, const Keystroke& keystroke, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  Out o{buffer, size};
  if (column == KbdColumnGlyphs) PutGlyphs(&o, keystroke);
  else PutWords(&o, keystroke);
  buffer[o.len] = 0;
  return o.len;
}

int KbdFormat(const Keystroke& keystroke, char* buffer, int size) {
  return KbdFormatIn(KbdPlatformColumn(), keystroke, buffer, size);
}

base::Str KbdFormatStr(Ctx* ctx, const Keystroke& keystroke) {
  char buffer[kFormatBuffer];
  int n = KbdFormat(keystroke, buffer, kFormatBuffer);
  return base::StrDup(ctx ? ctx->arena : nullptr, base::Str(buffer, n));
}

}  // namespace vorn::component
