#pragma once
// Key chords, named keys and the process-wide keymap.
//
// Shortcut text ("secondary-shift-k", "ctrl-k ctrl-s") parses into key chords; modules register
// bindings from chord sequences to action ids, optionally limited by a key-context predicate
// ("Editor > Input", "mode == editor", "!Popover"); key dispatch feeds every typed chord into
// the keymap and gets back the actions it completes under the focused element's contexts.
//
//   KeymapBind ── KeyChordsParse + predicate parse ── gBindings / gPreds
//   KeymapMatchAll ── pending strokes ── one pass per context level, then unconditioned bindings
//
// Main thread only; the tables are process-wide and have no lock.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// One key with its modifiers. "secondary" is the platform's shortcut modifier (Ctrl on Linux,
// see PlatSecondaryIsCommand); "cmd", "super" and "win" name the command (Super) key. `shift` is
// the effective shift state (written, implied by a shifted symbol such as "?", or by an
// upper-case letter); `explicitShift` only says "shift" was written. Codes follow the Windows
// virtual-key numbering, extended with F25-F35 = 256-266 and the command keys "cut".."begin" =
// 267-280.
struct KeyChord {
  int key = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool cmd = false;
  bool fn = false;
  const char* symbol = nullptr;  // the row name of a shifted symbol ("?"), else null
  bool explicitShift = false;
};

struct NamedKey {
  const char* name;
  int key;
  bool shifted;
};
extern const NamedKey kNamedKeys[];
extern const int kNamedKeyCount;

// A binding as modules hand it to KeymapBind: whitespace-separated chords (at most three), the
// action id, an optional key-context predicate (null: everywhere) and the action's argument.
struct KeyBinding {
  const char* chords;
  u32 action;
  const char* predicate;
  i64 arg;
};

constexpr int kKeyMatchMax = 9;
constexpr int kKeyContextLevels = 8;

struct KeyMatchList {
  u32 actions[kKeyMatchMax];
  i64 args[kKeyMatchMax];
  int count;
  bool pending;  // nothing matched yet, but a longer binding still can
};

struct KeyMatch {
  u32 action;  // 0 when none
  i64 arg;
  bool pending;
};

// --- Chords and key names ---

bool KeyChordParse(base::Str text, KeyChord* out);
// Parses whitespace-separated chords; 0 when any fails, there are more than max, or out is null.
int KeyChordsParse(base::Str text, KeyChord* out, int max);
bool KeyChordEq(const KeyChord& a, const KeyChord& b);
bool KeyIsPrintable(int key);
// Display name ("enter", "f10", "a", "-"); "" for codes without one. Letters, digits and F-keys
// live in a static buffer valid until the next call.
base::Str KeyName(int key);

// --- The keymap ---

void KeymapBind(const KeyBinding* items, int count);
void KeymapClear();
u32 KeymapGeneration();
bool KeymapPending();
// Forgets an open chord sequence.
void KeymapClearPending();
// Feeds one typed chord into the pending sequence; contexts are innermost first (8 used at most).
KeyMatchList KeymapMatchAll(const KeyChord& chord, const u32* contexts, int count);
KeyMatch KeymapMatch(const KeyChord& chord, const u32* contexts, int count);
// The chord to show for an action under a context stack (first chord of a sequence).
bool KeymapBindingForAction(u32 action, const u32* contexts, int count, KeyChord* out);
bool KeymapAnyBindingForAction(u32 action, KeyChord* out);
bool KeymapAnyBindingForActionArg(u32 action, i64 arg, KeyChord* out);
// Number of stored bindings and predicate nodes (diagnostics and tests).
int KeymapBindingCount();
int KeymapPredicateNodeCount();

}  // namespace vorn
