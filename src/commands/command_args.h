#pragma once
// Commands with arguments: a definition such as "toggle-preview state=on" names a command and
// arguments, and resolves to an instance with its own id (30000 and up) that remembers the command
// it runs and the parsed arguments. Instances live for the rest of the run. Main thread only.

#include "commands/commands.h"

enum CmdArgKind : u8 {
  kCmdArgBool = 1,
  kCmdArgText = 2,
};

// An argument a command takes. The rows of one command stand together; the first is the one a
// bare value fills.
struct CmdArgSpec {
  CmdId cmdId;
  const char* name;
  CmdArgKind kind;
};

constexpr int kCmdArgSpecCount = 11;
extern const CmdArgSpec kCmdArgSpecs[kCmdArgSpecCount];

// One parsed argument (one heap block with its strings).
struct CommandArg {
  CommandArg* next;
  CmdArgKind kind;
  base::Str name;
  base::Str text;  // empty for a boolean
  bool value;      // for a boolean
};

// An argument instance (one heap block with its definition text).
struct CustomCommand {
  CustomCommand* next;
  CmdId id;
  CmdId baseId;
  base::Str definition;  // as given, trimmed of spaces at both ends
  CommandArg* args;      // the most recently parsed first
};

// The id a definition names: a command's name or title gives its own id, a command with arguments
// gives an instance; 0 when it names no command or its arguments do not parse.
CmdId CmdFromDefinition(base::Str definition);
// The instance that runs the command with one text argument, made on first use; 0 when the command
// has no row.
CmdId CmdWithStringArg(CmdId id, base::Str name, base::Str value);
// The instance with the id; null when there is none (always below 30000).
CustomCommand* FindCustomCommand(CmdId id);
// The command an instance runs; any other id unchanged.
CmdId CmdOrigId(CmdId id);
// The instance whose command's operation is running now (an operation receives the command's own
// id); null outside an operation or when the command ran without arguments.
const CustomCommand* CmdRunningInstance();
// The instance's argument of that name (ASCII case ignored), the last parsed when it occurs twice.
const CommandArg* GetCommandArg(const CustomCommand* command, base::Str name);
bool GetCommandBoolArg(const CustomCommand* command, base::Str name, bool fallback);
base::Str GetCommandStringArg(const CustomCommand* command, base::Str name, base::Str fallback);
// 1 for "1", "on", "yes", "true"; 0 for "0", "off", "no", "false" (ASCII case ignored); -1 else.
int ParseBool(base::Str text);

// Frees every instance and restarts ids at 30000. For tests only.
void CmdArgsResetForTest();
