// Argument instances: the parser of command definitions and the list of instances it makes.
// An instance is never freed while the program runs, since ids handed out stay bound to keys and
// menu items; the same definition text always gives back the same instance.

#include "commands/command_args.h"

#include <cstdlib>
#include <cstring>

const CmdArgSpec kCmdArgSpecs[kCmdArgSpecCount] = {
    {kCmdKillProcessByName, "name", kCmdArgText},  {kCmdCommandPalette, "query", kCmdArgText},
    {kCmdChangeTheme, "name", kCmdArgText},        {kCmdTogglePreview, "state", kCmdArgBool},
    {kCmdToggleQuickAccess, "state", kCmdArgBool}, {kCmdToggleCompactMode, "state", kCmdArgBool},
    {kCmdToggleActivitySpy, "state", kCmdArgBool}, {kCmdToggleActivityLog, "state", kCmdArgBool},
    {kCmdToggleDiskTree, "state", kCmdArgBool},    {kCmdToggleShowStockQuotes, "state", kCmdArgBool},
    {kCmdToggleStatusBar, "state", kCmdArgBool},
};

namespace {

CustomCommand* gFirstCustomCommand = nullptr;
CmdId gNextCustomCommandId = kCmdArgInstanceFirst;

// --- Text helpers ---

base::Str CmdArgTrimSpaces(base::Str s) {
  while (s.len > 0 && s.s[0] == ' ') s = base::Str(s.s + 1, s.len - 1);
  while (s.len > 0 && s.s[s.len - 1] == ' ') s.len--;
  return s;
}

base::Str CmdArgDrop(base::Str s, int n) { return base::Str(s.s + n, s.len - n); }

bool CmdArgPrefixI(base::Str text, const char* prefix, int* len) {
  *len = prefix ? int(strlen(prefix)) : 0;
  return *len > 0 && text.len >= *len && base::StrEqIRest(base::Str(text.s, *len), base::Str(prefix, *len));
}

// --- Blocks ---

// Copies a text behind the fixed part of a block; the copy ends with a NUL.
base::Str CmdArgCopyInto(char** at, base::Str s) {
  char* p = *at;
  if (s.len > 0) memcpy(p, s.s, size_t(s.len));
  p[s.len] = 0;
  *at = p + s.len + 1;
  return base::Str(p, s.len);
}

CommandArg* CmdArgNew(CmdArgKind kind, base::Str name, base::Str text, bool value) {
  size_t size = sizeof(CommandArg) + size_t(name.len) + size_t(text.len) + 2;
  CommandArg* a = static_cast<CommandArg*>(calloc(1, size));
  if (!a) return nullptr;
  char* at = reinterpret_cast<char*>(a + 1);
  a->kind = kind;
  a->name = CmdArgCopyInto(&at, name);
  a->text = CmdArgCopyInto(&at, text);
  a->value = value;
  return a;
}

void CmdArgFreeList(CommandArg* a) {
  while (a) {
    CommandArg* next = a->next;
    free(a);
    a = next;
  }
}

CmdId CmdArgAddInstance(CmdId baseId, base::Str definition, CommandArg* args) {
  CustomCommand* c = static_cast<CustomCommand*>(calloc(1, sizeof(CustomCommand) + size_t(definition.len) + 1));
  if (!c) {
    CmdArgFreeList(args);
    return 0;
  }
  char* at = reinterpret_cast<char*>(c + 1);
  c->id = gNextCustomCommandId++;
  c->baseId = baseId;
  c->definition = CmdArgCopyInto(&at, definition);
  c->args = args;
  c->next = gFirstCustomCommand;
  gFirstCustomCommand = c;
  return c->id;
}

CmdId CmdArgFindDefinition(base::Str definition) {
  for (CustomCommand* c = gFirstCustomCommand; c; c = c->next) {
    if (c->definition.len == definition.len && base::StrEqRest(c->definition, definition)) return c->id;
  }
  return 0;
}

// --- Parsing ---

// The first spec row of the command whose name, or else title, starts the text and is followed
// by a space; len gets the length of that name or title.
const CmdArgSpec* CmdArgFindCommand(base::Str text, int* len) {
  for (int i = 0; i < kCmdArgSpecCount; i++) {
    if (i > 0 && kCmdArgSpecs[i - 1].cmdId == kCmdArgSpecs[i].cmdId) continue;
    const CmdDef* def = CmdFind(kCmdArgSpecs[i].cmdId);
    if (!def) continue;
    for (const char* word : {def->name, def->title}) {
      if (CmdArgPrefixI(text, word, len) && *len < text.len && text.s[*len] == ' ') return &kCmdArgSpecs[i];
    }
  }
  return nullptr;
}

// A value at the start of the text: a double-quoted part without its quotes (to the end when the
// closing quote is missing), else the text up to the next space. rest gets what follows, trimmed.
base::Str CmdArgReadValue(base::Str text, base::Str* rest) {
  base::Str value;
  int end = 0;
  if (text.len > 0 && text.s[0] == '"') {
    const char* close = static_cast<const char*>(memchr(text.s + 1, '"', size_t(text.len - 1)));
    int stop = close ? int(close - text.s) : text.len;
    value = base::Str(text.s + 1, stop - 1);
    end = close ? stop + 1 : stop;
  } else {
    while (end < text.len && text.s[end] != ' ') end++;
    value = base::Str(text.s, end);
  }
  *rest = CmdArgTrimSpaces(CmdArgDrop(text, end));
  return value;
}

// After an argument's name: the end, "=", ": " or a space. Returns the text after the separator
// and its spaces, or false when the name is not followed by one.
bool CmdArgSkipSeparator(base::Str text, int nameLen, base::Str* after) {
  base::Str t = CmdArgDrop(text, nameLen);
  if (t.len == 0) {
    *after = t;
    return true;
  }
  if (t.s[0] == '=') {
    t = CmdArgDrop(t, 1);
  } else if (t.s[0] == ':' && t.len > 1 && t.s[1] == ' ') {
    t = CmdArgDrop(t, 1);
  } else if (t.s[0] != ' ') {
    return false;
  }
  *after = CmdArgTrimSpaces(t);
  return true;
}

enum CmdArgItem { kCmdArgItemRead, kCmdArgItemNone };

// Reads one named item "name=value" of the command's rows (first at spec). On a match the argument
// is put first on args and *text advances.
CmdArgItem CmdArgReadNamed(const CmdArgSpec* spec, base::Str* text, CommandArg** args) {
  for (const CmdArgSpec* row = spec; row < kCmdArgSpecs + kCmdArgSpecCount && row->cmdId == spec->cmdId; row++) {
    int nameLen = 0;
    base::Str afterName;
    if (!CmdArgPrefixI(*text, row->name, &nameLen) || !CmdArgSkipSeparator(*text, nameLen, &afterName)) continue;
    base::Str rest;
    base::Str value = CmdArgReadValue(afterName, &rest);
    CommandArg* a = nullptr;
    if (row->kind == kCmdArgText) {
      if (value.len == 0) continue;
      a = CmdArgNew(kCmdArgText, base::Str(row->name), value, false);
    } else {
      int b = value.len > 0 ? ParseBool(value) : -1;
      // A bare name means true; what followed it is read again as the next item.
      if (b < 0) rest = afterName;
      a = CmdArgNew(kCmdArgBool, base::Str(row->name), base::Str(), b != 0);
    }
    if (!a) return kCmdArgItemNone;
    a->next = *args;
    *args = a;
    *text = rest;
    return kCmdArgItemRead;
  }
  return kCmdArgItemNone;
}

// Reads the argument text of a command; false when it does not parse.
bool CmdArgReadAll(const CmdArgSpec* spec, base::Str text, CommandArg** args) {
  while (text.len > 0) {
    if (CmdArgReadNamed(spec, &text, args) == kCmdArgItemRead) continue;
    if (*args) return false;  // a stray item after named ones
    // The first item without a name is the value of the command's first argument.
    CommandArg* a = nullptr;
    if (spec->kind == kCmdArgText) {
      a = CmdArgNew(kCmdArgText, base::Str(spec->name), text, false);
      text = base::Str();
    } else {
      base::Str rest;
      int b = ParseBool(CmdArgReadValue(text, &rest));
      if (b < 0) return false;
      a = CmdArgNew(kCmdArgBool, base::Str(spec->name), base::Str(), b != 0);
      text = rest;
    }
    if (!a) return false;
    a->next = *args;
    *args = a;
  }
  return true;
}

}  // namespace

// --- Interface ---

int ParseBool(base::Str text) {
  for (const char* word : {"1", "on", "yes", "true"}) {
    if (base::StrEqI(text, word)) return 1;
  }
  for (const char* word : {"0", "off", "no", "false"}) {
    if (base::StrEqI(text, word)) return 0;
  }
  return -1;
}

CmdId CmdFromDefinition(base::Str definition) {
  base::Str text = CmdArgTrimSpaces(definition);
  if (text.len <= 0) return 0;
  if (CmdId id = CmdByName(text)) return id;
  if (CmdId id = CmdArgFindDefinition(text)) return id;
  int nameLen = 0;
  const CmdArgSpec* spec = CmdArgFindCommand(text, &nameLen);
  if (!spec) return 0;
  base::Str argText = CmdArgTrimSpaces(CmdArgDrop(text, nameLen));
  if (argText.len == 0) return 0;
  CommandArg* args = nullptr;
  if (!CmdArgReadAll(spec, argText, &args)) {
    CmdArgFreeList(args);
    return 0;
  }
  return CmdArgAddInstance(spec->cmdId, text, args);
}

CmdId CmdWithStringArg(CmdId id, base::Str name, base::Str value) {
  const CmdDef* def = CmdFind(id);
  if (!def) return 0;
  base::Str cmdName(def->name);
  int len = cmdName.len + 1 + value.len;
  char* text = static_cast<char*>(malloc(size_t(len) + 1));
  if (!text) return 0;
  memcpy(text, cmdName.s, size_t(cmdName.len));
  text[cmdName.len] = ' ';
  if (value.len > 0) memcpy(text + cmdName.len + 1, value.s, size_t(value.len));
  text[len] = 0;
  base::Str definition(text, len);
  CmdId found = CmdArgFindDefinition(definition);
  if (!found) found = CmdArgAddInstance(def->id, definition, CmdArgNew(kCmdArgText, name, value, false));
  free(text);
  return found;
}

CustomCommand* FindCustomCommand(CmdId id) {
  if (id < kCmdArgInstanceFirst) return nullptr;
  for (CustomCommand* c = gFirstCustomCommand; c; c = c->next) {
    if (c->id == id) return c;
  }
  return nullptr;
}

CmdId CmdOrigId(CmdId id) {
  const CustomCommand* c = FindCustomCommand(id);
  return c ? c->baseId : id;
}

const CommandArg* GetCommandArg(const CustomCommand* command, base::Str name) {
  if (!command) return nullptr;
  for (const CommandArg* a = command->args; a; a = a->next) {
    if (a->name.len == name.len && base::StrEqIRest(a->name, name)) return a;
  }
  return nullptr;
}

bool GetCommandBoolArg(const CustomCommand* command, base::Str name, bool fallback) {
  const CommandArg* a = GetCommandArg(command, name);
  return a ? a->value : fallback;
}

base::Str GetCommandStringArg(const CustomCommand* command, base::Str name, base::Str fallback) {
  const CommandArg* a = GetCommandArg(command, name);
  return a ? a->text : fallback;
}

void CmdArgsResetForTest() {
  while (gFirstCustomCommand) {
    CustomCommand* next = gFirstCustomCommand->next;
    CmdArgFreeList(gFirstCustomCommand->args);
    free(gFirstCustomCommand);
    gFirstCustomCommand = next;
  }
  gNextCustomCommandId = kCmdArgInstanceFirst;
}
