#pragma once
// The `vorn-shell` command line: the argument vector classified into one invocation, the help
// text, and the window an application runs in. The parser only classifies words; turning the
// application word into a folder is the folders' job (shell_folders.h), and the executable's
// main glues the two together.
//
//   main ── ShellParseInvocation ── ShellResolveApplication ── run / check / list / ...
//   run ── ShellOpenWindow ── registry's opener, or WindowOpen + the root builder

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_registry.h"

namespace vorn::shell {

enum class ShellCommand : u8 {
  Run = 0,                  // run, dev
  RunBesideExecutable = 1,  // no command word and no application
  List = 2,
  Check = 3,
  Types = 4,
  Agents = 5,
  New = 6,
  Bundle = 7,
  Help = 8,
  Version = 9,
};

enum class ApplicationSource : u8 {
  None = 0,
  Name = 1,  // an installed application, by folder name
  Path = 2,  // a directory (or the main.js inside it)
  BesideExecutable = 3,
  CurrentDirectory = 4,
};

enum class BundlePlatform : u8 { macos = 0, linux = 1, windows = 2 };

// The parsed command line. The string fields are views into the argument vector, which must
// outlive the record.
struct Invocation {
  ShellCommand command = ShellCommand::Run;
  ApplicationSource source = ApplicationSource::None;
  base::Str application;
  bool watch = false;
  bool debug_log = false;
  bool development = false;
  bool packaged = false;
  bool print_spec = false;
  bool platform_given = false;
  BundlePlatform platform = BundlePlatform::macos;
  base::Str icon;
  base::Str out;
  base::Str download_url;
};

// Parses the words after the program name. True with the record filled; false with a heap
// message in *error (freed and emptied on entry; the caller frees it).
bool ShellParseInvocation(const char* const* args, int count, Invocation* out, base::Str* error);

// Appends the help text; a null builder is ignored.
void ShellFormatHelp(base::StrBuilder* out);

// Opens the window an application runs in: through the registry's window opener when it has one,
// else a plain kit window whose root is what the builder makes, its first frame asked for. Null
// when there is no app or builder, or the window could not be opened.
Window* ShellOpenWindow(App* app, const FrozenComponentRegistry* registry, const ComponentWindowOptions& options,
                        RootBuilderFn root, void* user);

}  // namespace vorn::shell
