// Key bindings: chords bound to commands, from the table's default keys, the KeyBindings setting
// and the keys of user commands, built once on first use. Lookups take the first match in binding
// order, so a chord bound to two commands runs the one bound first (in the scope asked for).

#include <cstring>

#include "commands/command_args.h"
#include "commands/commands.h"
#include "settings/settings.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/keymap.h"

struct CmdBinding {
  vorn::KeyChord chord;
  CmdId id;
};

namespace {

base::Vec<CmdBinding> gBindings;
bool gBindingsBuilt = false;
base::Str gBindingProblem;  // heap; empty when none

// Only the last problem is kept for the user; every one is logged.
void CmdKeysSetProblem(base::Str message) {
  base::StrFree(gBindingProblem);
  gBindingProblem = base::StrDup(message);
}

void CmdKeysRemoveId(CmdId id) {
  for (int i = gBindings.len - 1; i >= 0; i--) {
    if (gBindings[i].id == id) gBindings.RemoveAt(i);
  }
}

void CmdKeysRemoveChord(const vorn::KeyChord& chord) {
  for (int i = gBindings.len - 1; i >= 0; i--) {
    if (vorn::KeyChordEq(gBindings[i].chord, chord)) gBindings.RemoveAt(i);
  }
}

void CmdKeysAddDefaults() {
  int count = 0;
  const CmdDef* defs = CmdDefs(&count);
  for (int i = 0; i < count; i++) {
    if (defs[i].keys && defs[i].keys[0]) AddBindings(defs[i].id, base::Str(defs[i].keys), false);
  }
}

// A KeyBindings entry replaces the command's default keys; an empty Keys leaves it without any.
void CmdKeysAddSettingBindings() {
  int count = KeyBindingCount();
  for (int i = 0; i < count; i++) {
    base::Str command, keys;
    if (!KeyBindingAt(i, &command, &keys)) continue;
    CmdId id = CmdFromDefinition(command);
    if (id) CmdKeysRemoveId(id);
    if (id && AddBindings(id, keys, true)) continue;
    base::logf("settings: KeyBindings: can't give '%s' the keys '%s'\n", command, keys);
    CmdKeysSetProblem(base::fmt("KeyBindings: can't give '%s' the keys '%s'", command, keys));
  }
}

void CmdKeysAddUserCommands() {
  int count = UserCommandCount();
  for (int i = 0; i < count; i++) {
    base::Str name, command, keys;
    if (!UserCommandAt(i, &name, &command, &keys)) continue;
    if (i < kCmdUserMax && name.len > 0 && command.len > 0) {
      if (AddBindings(kCmdUserFirst + i, keys, true)) continue;
      base::logf("settings: UserCommands: can't give '%s' the keys '%s'\n", name, keys);
      CmdKeysSetProblem(base::fmt("UserCommands: can't give '%s' the keys '%s'", name, keys));
    } else {
      base::logf("settings: UserCommands: skipped '%s'\n", name);
      CmdKeysSetProblem(base::fmt("UserCommands: skipped '%s'", name));
    }
  }
}

// Backspace without control and alt acts in the file list only, whatever its command's scope, so
// that deleting text in a field never goes up a folder.
CmdScope CmdKeysScopeOf(const CmdBinding& b, const CmdDef* def) {
  const vorn::KeyChord& c = b.chord;
  if (c.key == 8 && !c.ctrl && !c.alt) return kCmdScopeList;
  return def->scope;
}

struct CmdKeyLabel {
  int key;
  const char* label;
};

const CmdKeyLabel kKeyLabels[] = {
    {37, "Left"}, {39, "Right"},  {38, "Up"},       {40, "Down"},   {36, "Home"},   {35, "End"}, {33, "PgUp"},
    {34, "PgDn"}, {46, "Del"},    {8, "Backspace"}, {13, "Enter"},  {27, "Esc"},    {9, "Tab"},  {32, "Space"},
    {45, "Ins"},  {273, "Num +"}, {274, "Num -"},   {275, "Num *"}, {276, "Num /"},
};

void CmdKeysAppendLabel(base::StrBuilder* out, int key) {
  for (const CmdKeyLabel& l : kKeyLabels) {
    if (l.key == key) {
      out->Append(base::Str(l.label));
      return;
    }
  }
  base::Str name = vorn::KeyName(key);
  if (name.len <= 0) return;
  char first = name.s[0];
  out->AppendChar(first >= 'a' && first <= 'z' ? char(first - 'a' + 'A') : first);
  out->Append(base::Str(name.s + 1, name.len - 1));
}

}  // namespace

bool AddBindings(CmdId id, base::Str keys, bool replace) {
  bool ok = true;
  int start = 0;
  for (int i = 0; i <= keys.len; i++) {
    if (i < keys.len && keys.s[i] != ',') continue;
    base::Str piece(keys.s + start, i - start);
    start = i + 1;
    if (piece.len == 0) continue;
    vorn::KeyChord chord;
    if (!vorn::KeyChordParse(piece, &chord)) {
      ok = false;
      continue;
    }
    if (replace) CmdKeysRemoveChord(chord);
    gBindings.Append(CmdBinding{chord, id});
  }
  return ok;
}

void EnsureBindings() {
  if (gBindingsBuilt) return;
  gBindingsBuilt = true;
  CmdKeysAddDefaults();
  CmdKeysAddSettingBindings();
  CmdKeysAddUserCommands();
}

CmdId CmdForKey(const vorn::KeyEvent* key, CmdScope scope) {
  if (!key) return 0;
  EnsureBindings();
  vorn::KeyChord press;
  press.key = key->key;
  press.shift = key->shift;
  // "ctrl" in a chord is the platform's shortcut modifier: Command where it is the Command key,
  // else Control; command and fn chords never match a press.
  press.ctrl = base::PlatSecondaryIsCommand() ? key->cmd : key->ctrl;
  press.alt = key->alt;
  for (const CmdBinding& b : gBindings) {
    if (!vorn::KeyChordEq(b.chord, press)) continue;
    const CmdDef* def = CmdFind(CmdOrigId(b.id));
    if (def && CmdKeysScopeOf(b, def) == scope) return b.id;
  }
  return 0;
}

base::Str CmdTakeBindingProblem() {
  EnsureBindings();
  base::Str problem = gBindingProblem;
  gBindingProblem = base::Str();
  return problem;
}

base::Str CmdShortcutTemp(CmdId id) {
  EnsureBindings();
  const CmdBinding* found = nullptr;
  for (const CmdBinding& b : gBindings) {
    if (b.id == id) {
      found = &b;
      break;
    }
  }
  if (!found) return base::Str();
  bool symbols = base::PlatSecondaryIsCommand();
  base::StrBuilder out;
  if (found->chord.ctrl) out.Append(base::Str(symbols ? "\xE2\x8C\x98" : "Ctrl+"));
  if (found->chord.alt) out.Append(base::Str(symbols ? "\xE2\x8C\xA5" : "Alt+"));
  if (found->chord.shift) out.Append(base::Str(symbols ? "\xE2\x87\xA7" : "Shift+"));
  CmdKeysAppendLabel(&out, found->chord.key);
  return base::StrDupTemp(out.AsStr());
}

void CmdBindingsResetForTest() {
  gBindings.Free();
  gBindingsBuilt = false;
  base::StrFree(gBindingProblem);
  gBindingProblem = base::Str();
}
