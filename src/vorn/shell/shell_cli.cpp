// The command line's words, classified. Every match is on the whole word, byte for byte: help and
// version win over everything (so a mistyped line still shows the help), flags may stand before
// the command word, and the first word that is neither is the one application.

#include "vorn/shell/shell_cli.h"

#include "vorn/runtime/window.h"
#include "vorn/shell/bundle.h"
#include "vorn/shell/fetch.h"
#include "vorn/shell/shell_folders.h"

namespace vorn::shell {

namespace {

// Turns the argument list into one Invocation, writes the help text, and opens application
// windows. Parsing searches the whole line for help and then for version, walks the words once,
// and checks most flags against the command only after the walk, since a flag may come before its
// command word. The parsing helpers return false with the message already stored, so a caller can
// pass the failure straight on. An application's source is first judged from the look of its word;
// --dir or the command may then overrule it.
bool CliIs(const char* word, const char* text) { return base::StrEq(base::Str(word), text); }

// Always returns false, so a failing check can report and return in one statement. The message is
// copied to the heap because formatted text is temporary; the receiver frees the copy.
bool CliFail(base::Str* error, base::Str message) {
  if (error) *error = base::StrDup(message);
  return false;
}

// Takes the word after the one at *index as the flag's value.
bool FlagValue(const char* const* args, int count, int* index, const char* flag, const char* description,
               base::Str* value, base::Str* error) {
  // A next word that starts with a dash counts as a missing value: `--out --icon a.png` fails at
  // --out and does not take --icon as a directory. The count is tested first, so the read stays
  // inside the list.
  if (*index + 1 >= count || args[*index + 1][0] == '-')
    return CliFail(error, base::fmt("`%s` expects %s", flag, description));
  *index += 1;
  *value = base::Str(args[*index]);
  // The index now stands on the value, so the caller's loop steps over it and does not read it as
  // a command or an application.
  return true;
}

// Records the application word and classifies it: anything that looks like a path is one.
bool TakeApplication(Invocation* in, bool* taken, base::Str word, base::Str* error) {
  // One application per line, whether it came as a plain word or through --dir: `run a b` and `run
  // a -d b` both fail here.
  if (*taken) return CliFail(error, base::fmt("unexpected argument `%s`; vorn-shell runs one application", word));
  *taken = true;
  in->application = word;
  // The empty word is tested first, which keeps the read of its first character in range. So
  // `notes` is a name, while `./notes`, `..` and `~/notes` are paths.
  bool path = word.len == 0 || base::StrEq(word, ".") || base::StrEq(word, "..") || word.s[0] == '~';
  // Both kinds of slash count on every platform, so a word means the same wherever it is typed.
  for (int i = 0; i < word.len && !path; i++) path = word.s[i] == '/' || word.s[i] == '\\';
  in->source = path ? ApplicationSource::Path : ApplicationSource::Name;
  return true;
}

// Parallel to kCommandOf: the index of a word here picks its command there, so both lists must
// change together. The word `dev` must also stay at index 1, which the parser tests to tell it
// from `run`, as both map to Run.
constexpr const char* kCommandWords[] = {"run", "dev", "new", "list", "check", "types", "agents", "bundle"};
constexpr ShellCommand kCommandOf[] = {ShellCommand::Run,    ShellCommand::Run,   ShellCommand::New,
                                       ShellCommand::List,   ShellCommand::Check, ShellCommand::Types,
                                       ShellCommand::Agents, ShellCommand::Bundle};

}  // namespace

// On success the fields describe one consistent command. On failure, out may already hold values
// from the words read before the error, so the caller should use it only after a true result.
bool ShellParseInvocation(const char* const* args, int count, Invocation* out, base::Str* error) {
  Invocation scratch;
  // A null out is allowed: the line is parsed into a local record and only the verdict and the
  // message come back.
  Invocation* in = out ? out : &scratch;
  *in = Invocation();
  if (error) {
    // The old text is freed, so error must arrive empty or holding a heap string, such as the
    // message of an earlier failed call.
    base::StrFree(*error);
    *error = base::Str();
  }
  // This looks at every word, even one standing where a flag's value belongs: `bundle --out -h`
  // and `run --bogus -h` both give the help, not an error.
  for (int i = 0; i < count; i++) {
    if (CliIs(args[i], "-h") || CliIs(args[i], "--help")) {
      in->command = ShellCommand::Help;
      return true;
    }
  }
  // A second loop, not a test in the first, so that help wins in any order: `-V -h` is Help.
  for (int i = 0; i < count; i++) {
    if (CliIs(args[i], "-V") || CliIs(args[i], "--version")) {
      in->command = ShellCommand::Version;
      return true;
    }
  }
  bool commandSeen = false, isDev = false, applicationTaken = false;
  const char* bundleOnly = nullptr;  // the first bundle-only flag given
  for (int i = 0; i < count; i++) {
    const char* word = args[i];
    // Only the first word that is not a flag or a flag's value can be the command. In `run list`,
    // the second word is therefore an application named list. After `-d x`, a following `run` is
    // no longer a command and is refused as a second application.
    if (!commandSeen && !applicationTaken) {
      int found = -1;
      for (int k = 0; k < int(sizeof(kCommandWords) / sizeof(kCommandWords[0])) && found < 0; k++)
        if (CliIs(word, kCommandWords[k])) found = k;
      if (found >= 0) {
        commandSeen = true;
        in->command = kCommandOf[found];
        // The command alone can no longer tell `dev` from `run`, so the difference is kept here
        // for the flag checks and defaults below.
        isDev = found == 1;
        continue;
      }
    }
    if (CliIs(word, "--platform")) {
      base::Str value;
      if (!FlagValue(args, count, &i, word, "macos, linux or windows", &value, error)) return false;
      if (!BundlePlatformParse(value, &in->platform))
        return CliFail(error, base::fmt("unknown platform `%s`; `--platform` is macos, linux or windows", value));
      in->platform_given = true;
      // Just the first such flag is kept, for the message. It cannot be judged yet, because in
      // `--icon a.png bundle` the command is still to come.
      if (!bundleOnly) bundleOnly = word;
    } else if (CliIs(word, "--icon")) {
      if (!FlagValue(args, count, &i, word, "a PNG image", &in->icon, error)) return false;
      if (!bundleOnly) bundleOnly = word;
    } else if (CliIs(word, "--out")) {
      if (!FlagValue(args, count, &i, word, "a directory", &in->out, error)) return false;
      if (!bundleOnly) bundleOnly = word;
    } else if (CliIs(word, "--download-url")) {
      base::Str value;
      if (!FlagValue(args, count, &i, word, "a URL", &value, error)) return false;
      if (!base::StrStartsWith(value, base::Str("https://")) && !base::StrStartsWith(value, base::Str("http://")))
        return CliFail(error, base::fmt("`--download-url` expects an http(s) URL, not `%s`", value));
      in->download_url = value;
      if (!bundleOnly) bundleOnly = word;
    } else if (CliIs(word, "--dir") || CliIs(word, "-d")) {
      // The same test as in FlagValue, with a message that names --dir even when -d was typed.
      if (i + 1 >= count || args[i + 1][0] == '-')
        return CliFail(error, base::fmt("`%s` expects an application directory", "--dir"));
      i++;
      if (!TakeApplication(in, &applicationTaken, base::Str(args[i]), error)) return false;
      // Set after the word was classified, because TakeApplication would call a bare `notes` a
      // name; given with --dir it is a directory.
      in->source = ApplicationSource::Path;
    } else if (CliIs(word, "--watch")) {
      in->watch = true;
    } else if (CliIs(word, "--packaged")) {
      in->packaged = true;
    } else if (CliIs(word, "--dev")) {
      in->development = true;
    } else if (CliIs(word, "--print-spec")) {
      // Every known flag has been tried by now, so any other word with a leading dash is refused,
      // a lone `-` included, and never becomes an application.
      in->print_spec = true;
    } else if (word[0] == '-') {
      return CliFail(error, base::fmt("unknown flag `%s`", word));
    } else if (!TakeApplication(in, &applicationTaken, base::Str(word), error)) {
      return false;
    }
  }
  // A line with no command word fails here too: the command field then still holds its initial
  // value, so commandSeen is tested first.
  if (bundleOnly && !(commandSeen && in->command == ShellCommand::Bundle))
    return CliFail(error, base::fmt("`%s` is only for `bundle`", bundleOnly));
  // For a command other than `dev`, all three run flags are checked. The other branch covers `dev`
  // and a line with no command, where --watch and --dev pass and only --packaged is refused.
  if (commandSeen && !isDev) {
    bool run = in->command == ShellCommand::Run;
    if (in->watch && !run) return CliFail(error, base::fmt("`%s` is only for `run` and `dev`", "--watch"));
    if (in->development && !run) return CliFail(error, base::fmt("`%s` is only for `run` and `dev`", "--dev"));
    if (in->packaged && !run) return CliFail(error, base::Str("`--packaged` is only for `run`"));
  } else if (in->packaged) {
    return CliFail(error, base::Str("`--packaged` is only for `run`"));
  }
  if (!commandSeen) {
    if (applicationTaken) {
      // The hint repeats the application in a form that works: `notes` suggests `run notes`, while
      // `-d notes` or `./notes` suggests `run -d` with that path.
      base::Str shown = in->source == ApplicationSource::Name ? in->application : base::fmt("-d %s", in->application);
      return CliFail(error, base::fmt("an application runs with `vorn-shell run %s`", shown));
    }
    // No command and no application, though --watch or --dev may have been given and stay set.
    in->command = ShellCommand::RunBesideExecutable;
    in->source = ApplicationSource::BesideExecutable;
    return true;
  }
  switch (in->command) {
    case ShellCommand::List:
      if (applicationTaken) return CliFail(error, base::Str("`list` takes no application"));
      break;
    // No default is filled in: without an application the source keeps its initial value, not the
    // current directory as for the commands below.
    case ShellCommand::Agents:
      break;
    case ShellCommand::New:
      if (!applicationTaken) return CliFail(error, base::Str("`new` expects the directory to create"));
      // The word names a directory to create, so even a bare `notes` is a path and not an
      // installed application.
      in->source = ApplicationSource::Path;
      break;
    case ShellCommand::Run:
    case ShellCommand::Check:
    case ShellCommand::Types:
    case ShellCommand::Bundle:
      // An application given on the line keeps the source already chosen for it.
      if (!applicationTaken) in->source = ApplicationSource::CurrentDirectory;
      // Makes `dev` a Run with reloading and debug logging switched on, whether or not --watch was
      // typed.
      if (isDev) in->watch = true, in->debug_log = true, in->packaged = false;
      break;
    default:
      break;
  }
  return true;
}

void ShellFormatHelp(base::StrBuilder* out) {
  if (!out) return;
  // This is a format string with three placeholders, filled in order by the applications
  // directory, the version and the version again; an edit must keep their number and order. The
  // literal is split before the second 1024 because a hex escape takes in every hex digit that
  // follows it, and the digits would otherwise become part of the escape.
  static const char* const kUsage =
      "\n\n"
      "Usage: vorn-shell dev [<name> | --dir <directory>] [--dev]\n"
      "       vorn-shell run [<name> | --dir <directory>] [--watch] [--dev] [--packaged]\n"
      "       vorn-shell new <directory>\n"
      "       vorn-shell list\n"
      "       vorn-shell check [<name> | --dir <directory>] [--print-spec]\n"
      "       vorn-shell types [<name> | --dir <directory>]\n"
      "       vorn-shell agents [<name> | --dir <directory>]\n"
      "       vorn-shell bundle [<name> | --dir <directory>] [--platform <platform>]\n"
      "              [--icon <png>] [--out <directory>] [--download-url <url>]\n"
      "\n"
      "Arguments:\n"
      "  <name>       An installed application: the directory of that name in\n"
      "               %s. An argument containing a path\n"
      "               separator is a path instead, as if given with --dir.\n"
      "\n"
      "`run`, `dev`, `check`, `types` and `bundle` with no application use the\n"
      "current directory. With no arguments at all, vorn-shell runs the application\n"
      "packaged beside its executable (`app` beside the executable, or `../Resources/app`\n"
      "inside a macOS bundle), and prints this help when there is none.\n"
      "\n"
      "Commands:\n"
      "  dev          Run an application while you edit it: reload it when its\n"
      "               sources change, and log at debug level.\n"
      "  run          Run one application in a window.\n"
      "  new          Create a blank application in a new directory, relative to\n"
      "               where the command runs: manifest, entry module, editor types\n"
      "               and AGENTS.md.\n"
      "  list         Print the installed applications \xe2\x80\x94 id, name, version and\n"
      "               requested capabilities \xe2\x80\x94 without running any.\n"
      "  agents       Print the development instructions a coding agent needs to write\n"
      "               an application for this runtime, or write them into the\n"
      "               application's AGENTS.md (only ever replacing one it generated).\n"
      "  types        Write vorn-kit.d.ts next to the application, so an editor \xe2\x80\x94 or a\n"
      "               model writing the code \xe2\x80\x94 sees the whole API and catches a\n"
      "               mistyped style method before it runs.\n"
      "  check        Load the application, build its description, and materialize its\n"
      "               eager native elements in a hidden window. Exit 0 on success or\n"
      "               1 on load, render, or registered-component materialization errors.\n"
      "               Does not check layout, paint, deferred slots, nested view renders,\n"
      "               or later interaction and asynchronous states.\n"
      "  bundle       Package the application as a desktop application. Needs\n"
      "               vorn-shell.json. macOS: an unsigned .app. Linux: a .tar.gz, and an\n"
      "               install.sh beside it that installs it. Both hold no runtime:\n"
      "               they use an installed vorn-shell %s or later, or\n"
      "               download that release. Windows: a portable .zip whose .exe is\n"
      "               vorn-shell %s itself.\n"
      "\n"
      "Options:\n"
      "  -d, --dir <directory>\n"
      "               The application root, or the main.js inside it.\n"
      "  --packaged   With run, run the directory as a packaged application, the way a\n"
      "               bundle's launcher does: its data stays under the manifest's id\n"
      "               wherever it is, and no editor files are written into it.\n"
      "  --watch      With run, reload the application when its sources change.\n"
      "               `dev` always does.\n"
      "  --dev        With run or dev, development mode: relax the sandbox, opening\n"
      "               eval and the built-in prototypes. Capabilities are unchanged.\n"
      "  --print-spec With check, also print the element description that was built.\n"
      "  --platform <platform>\n"
      "               With bundle, the platform: macos, linux or windows. Defaults to\n"
      "               the one this runs on.\n"
      "  --icon <png> With bundle, a square PNG icon, ideally 1024\xc3\x97"
      "1024.\n"
      "  --out <directory>\n"
      "               With bundle, where the bundle is written. Defaults to ./dist.\n"
      "  --download-url <url>\n"
      "               With bundle for Linux, where the archive will be published, so\n"
      "               install.sh run on its own downloads it from there.\n"
      "  --help       Print this message and exit.\n"
      "  --version    Print the version and exit.\n";
  base::Str apps = ShellApplicationsDirectory();
  out->Append(base::fmt("vorn-shell %s", kShellVersion));
  out->Append(base::fmt(kUsage, apps, kShellVersion, kShellVersion));
  // The directory text belongs to this function and is freed only after it has been formatted into
  // the output.
  base::StrFree(apps);
}

Window* ShellOpenWindow(App* app, const FrozenComponentRegistry* registry, const ComponentWindowOptions& options,
                        RootBuilderFn root, void* user) {
  if (!app || !root) return nullptr;
  // A registry with its own opener takes over completely: it receives the root builder and must
  // use it itself, since nothing below runs.
  if (registry && registry->window_opener) return registry->window_opener(app, options, root, user);
  Window* window = WindowOpen(app, options.title, options.width, options.height, options.options);
  if (!window) return nullptr;
  // The root is built after the window exists, because the builder takes the window as an
  // argument.
  window->root = root(window, app, user);
  // The redraw is requested only once the root is in place, so the new window has content to draw.
  AppInvalidate(window);
  return window;
}

}  // namespace vorn::shell
