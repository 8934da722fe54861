#pragma once
// Where the shell keeps installed applications and their data, and how a command line's
// application word becomes a folder. Nothing is cached: every call reads the environment and the
// file system again.
//
//   HOME (VORN_SHELL_HOME, or ~/.vorn-shell) ── apps/NAME     installed applications
//   DATA (XDG_DATA_HOME, or ~/.local/share) ── vorn-shell/apps/ID   an application's data
//   EXE/../Resources/app, EXE/app                               an application beside the executable

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/shell/shell_cli.h"
#include "vorn/shell/shell_error.h"

namespace vorn::shell {

// The shell home from the three environment values given: VORN_SHELL_HOME (a relative one under
// the working directory), else HOME, else USERPROFILE, else TEMP, TMP or "/tmp", joined with
// ".vorn-shell". Heap.
base::Str ShellHomeFrom(base::Str shell_home, base::Str home, base::Str user_profile);
// ShellHomeFrom over the environment. Heap.
base::Str ShellHome();
// The shell home joined with "apps". Heap.
base::Str ShellApplicationsDirectory();

// A shell home that fell back to the shared temporary folder (no VORN_SHELL_HOME, HOME or
// USERPROFILE) is used only when it is the user's own and no one else may write it: it is made
// 0700 when missing; one that another user made could hold applications they planted. True when
// the home may be used; else false with a message.
bool ShellHomeUsable(base::Str* error);

// The folder holds "vorn-shell.json" or "main.js", neither a directory (links followed).
bool IsApplication(base::Str directory);
// The application packaged beside the executable: EXE/../Resources/app, then EXE/app. On success
// *directory (when given) receives it as joined (heap).
bool ShellBundledApplication(base::Str* directory);
// The invocation's application as a folder (heap, into *directory when given); false with a
// message (heap, into *error when given).
bool ShellResolveApplication(const Invocation& invocation, base::Str* directory, base::Str* error);

// Prints the installed applications (folder name, then the manifest's name, version and id and
// the capabilities it would be granted) to standard output and returns 0; with none installed, a
// message to standard error and 1. Control bytes of what an application wrote print as \xNN.
int ShellListApplications();
// The same listing into builders.
int ShellListApplicationsTo(base::StrBuilder* out, base::StrBuilder* err);
// Appends text with its control bytes (below 0x20 but line breaks when keep_lines, and 0x7F) as
// \xNN, so that an application's text cannot send a terminal its escape sequences.
void AppendPrintable(base::StrBuilder* out, base::Str text, bool keep_lines);

// The per-user data home: XDG_DATA_HOME when set and not empty, else HOME (or the user's home from
// the password database) joined with ".local/share". Heap; empty when neither is known.
base::Str ShellDataHome();
// dir, "/" unless dir is empty or already ends in a separator, then name; in the arena (the heap
// when null).
base::Str Join(base::Arena* arena, base::Str dir, base::Str name);
// Creates every missing folder of path, one level at a time, each readable only by the user (a
// level that exists is left as it is); false when the last level is not a folder afterwards.
bool MakePrivateFolders(base::Str path);
// An application identity: not empty; lower-case ASCII letters, digits, '.', '-' and '_'; neither
// end one of '.', '-' and '_'; no "..". The manifest's id and the data folders' names.
bool ValidId(base::Str id);
// DATA/vorn-shell/apps/ID in the arena; empty with "`%s` is not a usable application identity"
// when the id is not lower-case letters, digits, '-', '.' and '_' without a separator at either
// end or "..".
base::Str ShellAppDataDirectory(base::Str id, base::Arena* arena, ShellError* error);

}  // namespace vorn::shell
