// Project scaffolding: a blank application from `new`, the editor declarations of `types` in every
// directory whose scripts import a built-in module, and the agent instructions of `agents`. Files
// are written whole; jsconfig.json and vorn-kit.d.ts are opened without following a link, so a
// link planted under either name never leads a write elsewhere.

#include <quickjs.h>

#include "vorn/shell/scaffolding.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "vorn/base/json.h"
#include "vorn/base/owned_str.h"
#include "vorn/base/platform.h"
#include "vorn/base/vec.h"
#include "vorn/base/whole_file.h"
#include "vorn/shell/bundle.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/fetch.h"
#include "vorn/shell/modules.h"
#include "vorn/shell/shell_typings.h"

namespace vorn {

namespace {

// The longest path accepted here, in bytes without the terminating NUL. Directories beyond it are
// refused with an error, while the walk of `types` just skips longer children and scripts.
constexpr int kPathMax = 1023;
constexpr const char* kDeclarationsName = "vorn-kit.d.ts";
constexpr const char* kDefaultComponentModule = "vorn-component";

// Returns false so that a caller can report and leave in one statement. The old text in *error is
// freed first, so *error must be empty or own heap memory, and message must not point into it.
bool Fail(base::Str* error, base::Str message) {
  if (error) {
    base::StrFree(*error);
    *error = base::StrDup(message);
  }
  return false;
}

bool Fail(ShellError* error, base::Str message) {
  ShellErrorSet(error, message);
  return false;
}

// A base::Str carries a length and need not end in a NUL, which the system calls require. The
// result is a temporary copy: pass it straight to a call and do not keep it.
const char* C(base::Str s) { return base::StrDupTemp(s).s; }

// Tells whether an entry of any kind has this name. lstat looks at the entry itself, so a link
// whose target is gone still counts as present, where stat would report nothing there.
bool LinkOrAnything(base::Str path, bool* is_link) {
  struct stat st;
  if (lstat(C(path), &st) != 0) return false;
  if (is_link) *is_link = S_ISLNK(st.st_mode);
  return true;
}

// Creates or truncates the file without following a link at its name and writes all of it; with
// exclusive, an existing entry of any kind (a dangling link too) makes it fail.
bool WriteNoFollow(base::Str path, base::Str bytes, bool exclusive) {
  // O_NOFOLLOW covers only the last component of the path; links among the parent directories are
  // still followed. O_EXCL and O_TRUNC are alternatives: the first never touches an existing file,
  // the second empties it before the new bytes arrive.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
  int fd = open(C(path), flags, 0666);
  if (fd < 0) return false;
  bool wrote = base::PlatWriteAll(fd, bytes.s, bytes.len);
  // close runs whether or not the write succeeded, so the descriptor is not leaked, and its result
  // counts because some file systems report a failed write only then.
  bool closed = close(fd) == 0;
  return wrote && closed;
}

// The module name that the import scan looks for besides the built-in ones. It falls back to the
// default name, so a script written against the styled components is still recognised when this
// host has no registry for them.
const char* ComponentModuleName(const shell::FrozenComponentRegistry* registry) {
  return registry && registry->module_specifier && registry->module_specifier[0] ? registry->module_specifier
                                                                                 : kDefaultComponentModule;
}

// Unlike ComponentModuleName this has no fallback: it says whether the registry really names a
// component module. A true result also guarantees that registry is not null, which
// ShellAppendAgentsModules relies on.
bool HasComponentModule(const shell::FrozenComponentRegistry* registry) {
  return registry && registry->module_specifier && registry->module_specifier[0];
}

// The separators between words of a folder name, for DisplayName only; ApplicationIdFor treats
// everything but ASCII letters and digits as a separator.
bool IsWordBreak(char c) { return c == ' ' || c == '-' || c == '.' || c == '_'; }

// The last component of a canonical path.
base::Str LastComponent(base::Str path) {
  // Trailing slashes are dropped but the first character is kept, so "/home/u/my-app/" gives
  // "my-app". For "/" alone the result is empty, and the name and id then take their fallbacks
  // "App" and "local.app". The result points into path and owns nothing.
  int end = path.len;
  while (end > 1 && path.s[end - 1] == '/') end--;
  int start = end;
  while (start > 0 && path.s[start - 1] != '/') start--;
  return base::Str(path.s + start, end - start);
}

// --- Templates ---

void AppendManifest(base::StrBuilder* b, base::Str id, base::Str name) {
  // The id and name come from a folder name, which may hold quotes or backslashes, so both go
  // through the JSON writer instead of being pasted between quotes. The shell-version written is
  // that of the runtime creating the project, which makes it the oldest one the new application
  // claims to support.
  b->Append(base::Str("{\n  \"id\": "));
  shell::AppendJsonString(b, id);
  b->Append(base::Str(",\n  \"name\": "));
  shell::AppendJsonString(b, name);
  b->Append(
      base::fmt(",\n  \"version\": \"0.1.0\",\n  \"shell-version\": \"%s\",\n  \"entry\": \"main.js\",\n"
                "  \"capabilities\": {\n    \"storage\": true\n  }\n}\n",
                base::Str(shell::kShellVersion)));
}

// The entry module on the styled components of a registry that has a component module.
void AppendComponentEntry(base::StrBuilder* b, base::Str name) {
  b->Append(
      base::Str("import { View, div } from \"vorn-kit\";\n"
                "import { v_flex } from \"vorn-base\";\n"
                "import { Button, TitleBar } from \"vorn-component\";\n"
                "\n"
                "export default class App extends View {\n"
                "  init() {\n"
                "    this.count = 0;\n"
                "  }\n"
                "\n"
                "  /** @param {import(\"vorn-kit\").Context} cx */\n"
                "  render(cx) {\n"
                "    return v_flex()\n"
                "      .size_full()\n"
                "      .bg(cx.theme().colors.background)\n"
                "      .child(\n"
                "        TitleBar.new().child(\n"
                "          div()\n"
                "            .text_size(13)\n"
                "            .font_medium()\n"
                "            .text_color(cx.theme().colors.foreground)\n"
                "            .child("));
  // The name is written as a JSON string, which is also a valid JavaScript string literal, so
  // quotes in a folder name cannot end the argument of child() early.
  shell::AppendJsonString(b, name);
  b->Append(base::Str(
      "),\n"
      "        ),\n"
      "      )\n"
      "      .child(\n"
      "        v_flex()\n"
      "          .flex_1()\n"
      "          .items_center()\n"
      "          .justify_center()\n"
      "          .gap(12)\n"
      "          .child(div().text_color(cx.theme().colors.foreground).child(`Clicked ${this.count} times`))\n"
      "          .child(\n"
      "            Button.new(\"increment\")\n"
      "              .primary()\n"
      "              .label(\"Click me\")\n"
      "              .on_click((_event, cx) => {\n"
      "                this.count += 1;\n"
      "                cx.notify();\n"
      "              }),\n"
      "          ),\n"
      "      );\n"
      "  }\n"
      "}\n"));
}

// The entry module on the base controls alone, styled by hand.
void AppendBaseEntry(base::StrBuilder* b, base::Str name) {
  b->Append(
      base::Str("import { View, div } from \"vorn-kit\";\n"
                "import { v_flex, Button } from \"vorn-base\";\n"
                "\n"
                "// "));
  // The name lands in a line comment here. JSON quoting turns a newline in it into an escape, so
  // the rest of the name cannot spill onto a line of code.
  shell::AppendJsonString(b, name);
  b->Append(
      base::Str("\n"
                "export default class App extends View {\n"
                "  init() {\n"
                "    this.count = 0;\n"
                "  }\n"
                "\n"
                "  /** @param {import(\"vorn-kit\").Context} cx */\n"
                "  render(cx) {\n"
                "    return v_flex()\n"
                "      .size_full()\n"
                "      .items_center()\n"
                "      .justify_center()\n"
                "      .gap(12)\n"
                "      .bg(cx.theme().colors.background)\n"
                "      .child(div().text_color(cx.theme().colors.foreground).child(`Clicked ${this.count} times`))\n"
                "      .child(\n"
                "        Button.new(\"increment\")\n"
                "          .h(28)\n"
                "          .px(12)\n"
                "          .items_center()\n"
                "          .justify_center()\n"
                "          .rounded(6)\n"
                "          .bg(cx.theme().colors.primary)\n"
                "          .text_color(cx.theme().colors.primary_foreground)\n"
                "          .on_click((_event, cx) => {\n"
                "            this.count += 1;\n"
                "            cx.notify();\n"
                "          })\n"
                "          .child(\"Click me\"),\n"
                "      );\n"
                "  }\n"
                "}\n"));
}

// The explanation is stored under a key named "// why" because plain JSON has no comments. Since
// the file is written once and then left alone, a change to this text reaches only folders that
// have no editor configuration yet.
constexpr const char* kJsconfig =
    "{\n"
    "  \"// why\": [\n"
    "    \"vorn-shell wrote this file once, because the folder had neither a jsconfig.json\",\n"
    "    \"nor a tsconfig.json. It is yours now: vorn-shell never rewrites it, and it never\",\n"
    "    \"replaces a jsconfig.json or tsconfig.json that is already there. The declarations\",\n"
    "    \"it points the editor at are in vorn-kit.d.ts, which `vorn-shell types` rewrites\",\n"
    "    \"whenever the runtime's API changes.\",\n"
    "    \"\",\n"
    "    \"moduleResolution is pinned to bundler. Left to inference, the editor may never\",\n"
    "    \"look in node_modules, where vorn-shell links the Git dependencies of the manifest,\",\n"
    "    \"and would report every import of one as a missing module, though the runtime\",\n"
    "    \"resolves it.\",\n"
    "    \"\",\n"
    "    \"lib is pinned to ES2022 alone. The browser's globals (window, fetch, console,\",\n"
    "    \"localStorage and the DOM) would collide with the runtime's own declarations of\",\n"
    "    \"those names in vorn-kit.d.ts.\",\n"
    "    \"\",\n"
    "    \"strictNullChecks is off. A view assigns its state in init(), which the checker\",\n"
    "    \"cannot see as a definite assignment, so every field would read as possibly\",\n"
    "    \"undefined. Everything else stays strict.\"\n"
    "  ],\n"
    "  \"compilerOptions\": {\n"
    "    \"target\": \"ES2022\",\n"
    "    \"module\": \"ES2022\",\n"
    "    \"moduleResolution\": \"bundler\",\n"
    "    \"lib\": [\"ES2022\"],\n"
    "    \"checkJs\": true,\n"
    "    \"strict\": true,\n"
    "    \"strictNullChecks\": false,\n"
    "    \"noEmit\": true\n"
    "  }\n"
    "}\n";

// The instructions; "{name}", "{version}", "{home}" and "{modules}" are filled in.
constexpr const char* kAgentsTemplate = R"md(# Developing a {name} application

These instructions were generated by `{name} {version}` for the coding agents and the people who
write applications for this runtime. After upgrading, regenerate them with
`{name} agents --dir <directory>`.

## What the runtime is

The runtime runs JavaScript applications natively on the kit. There is no DOM, no HTML, no CSS,
no browser and no Node.js. A script describes its interface with builder calls (`div()`,
`v_flex()`, `.child(...)`, `.bg(...)`), and the host turns that description into real kit
elements drawn on the GPU. Web APIs, React, JSX and DOM packages do not exist here; do not
import them and do not write code that expects them.

The language is modern JavaScript: ES2022 modules on QuickJS, written as `.js` files with JSDoc
types. There is no build step and no bundler: the files you write are the files that run.

## Application layout

```
my-app/
  vorn-shell.json   the manifest
  main.js           the entry module
  jsconfig.json     editor configuration, written on first run
  vorn-kit.d.ts     generated declarations — never edit, never commit
  icons/            assets, resolved against the application root
```

One application runs per process. Installed applications live under {home} and run by their
folder name (`{name} run my-app`); any other directory runs with `-d <directory>`. To ship an
application, place its directory as `app` beside the executable (or as `Contents/Resources/app`
in a macOS bundle) and start the executable with no arguments.

### vorn-shell.json

```json
{
  "id": "local.my-app",
  "name": "My App",
  "version": "0.1.0",
  "shell-version": "{version}",
  "entry": "main.js",
  "window": { "width": 480, "height": 360 },
  "capabilities": { "storage": true }
}
```

`id`, `name` and `entry` are required. `id` keys the application's data directory, so it must
stay stable once people use the application. `shell-version` is the oldest runtime the
application supports. `window` gives the opening size in logical pixels. `memory-limit` is
the script heap's limit in MiB (512 when absent, 16 to 4096): a script that allocates past it
is stopped with a message, as one that runs too long is. Fields the manifest reader does not
know are rejected, not ignored.

## The smallest application

```js
import { View, div } from "vorn-kit";
import { v_flex, Button } from "vorn-base";

export default class Counter extends View {
  init() {
    this.count = 0;
  }

  render(cx) {
    return v_flex()
      .size_full()
      .items_center()
      .justify_center()
      .gap(12)
      .bg(cx.theme().colors.background)
      .child(div().text_color(cx.theme().colors.foreground).child(`Clicked ${this.count} times`))
      .child(
        Button.new("increment")
          .h(28)
          .px(12)
          .items_center()
          .justify_center()
          .rounded(6)
          .bg(cx.theme().colors.primary)
          .text_color(cx.theme().colors.primary_foreground)
          .on_click((_event, cx) => {
            this.count += 1;
            cx.notify();
          })
          .child("Click me"),
      );
  }
}
```

## Built-in modules

{modules}

Only these names, relative modules (`./widgets.js`) and the bare names of the Git dependencies
declared in the manifest may be imported. `vorn-kit.d.ts`, written by `{name} types <directory>`,
is the source of truth for every name, method and argument type: read it before guessing.

## Rules that are easy to get wrong

- Host methods are snake_case (`size_full`, `on_click`, `text_color`); your own code may be
  camelCase.
- Components are made with `Type.new(...)`, never `new Type(...)`.
- Assign state in `init()`, not in class fields.
- `render(cx)` returns exactly one element and runs only when the view was invalidated.
- Call `cx.notify()` after changing state, never inside `render`.
- Elements are single-use: build a new one for every place it appears.
- Give interactive controls stable, unique ids.
- Check boxes and switches are controlled: pass the state in, update it in the handler.
- Base controls draw nothing by themselves; style them, or use the styled components.
- Take colours from the theme's tokens, read at the place they are used
  (`cx.theme().colors.primary`), not from constants computed once.
- A number length is pixels; a string length takes `"auto"`, a percentage, `"px"` or `"rem"`.
- Gradients go through `Background.linear_gradient(...)`, with stops from 0 to 1.
- Shadows are CSS-like records (offset, blur, spread, colour).
- Asset paths resolve against the application root, not the current directory.
- Use `.when(condition, (el) => ...)` to keep a builder chain whole instead of breaking it.

## State, events and asynchrony

- `cx.spawn(async (cx) => ...)` runs asynchronous work with a `cx` that survives `await`;
  `cx.sleep(ms)`, `cx.timer.after(ms, fn)` and `cx.timer.every(ms, fn)` call back on the UI
  thread.
- `localStorage` and `sessionStorage` belong to the application and need the storage grant.
- `fetch`, WebSocket, `fs/promises`, the clipboard and `process.run` are denied unless the
  manifest grants them:

```json
"capabilities": {
  "storage": true,
  "fs": { "read": ["${pluginDir}/data"], "write": ["${dataDir}"], "execute": ["git"] },
  "network": { "hosts": ["api.example.com"] },
  "clipboard": { "read": true, "write": true }
}
```

- `process.run` waits 30 s unless `timeoutMs` says otherwise.
- `process.spawn` is for long-running or streaming children: the same grant, an empty
  environment, handlers called on the UI thread, `exit` once after the last output, and the
  child killed when the view goes, the application reloads or the window closes.
- Console output goes to the terminal that started the runtime.
- Keep heavy code in modules loaded with dynamic `import()`.

## Workflow

```sh
{name} types -d my-app    # write vorn-kit.d.ts first, so the editor knows the API
{name} check -d my-app    # load, render and materialize once; exit 1 on error
{name} dev -d my-app      # run and reload on every save
{name} list               # what is installed under {home}
{name} run my-app         # run an installed application by name
```

Run `check` after every change. It does not exercise layout, painting, later interactions or
asynchronous states, so try those by running the application. Installing means copying or
linking the directory into {home}; an installed application keeps its data under its
manifest id.
)md";

// Copies text while replacing the four placeholders. Inserted values are not scanned again, so a
// brace in the module list stays as it is. Other braces pass through too: in `${this.count}` the
// "{" starts none of the keys and is copied like any character.
void AppendFilled(base::StrBuilder* b, base::Str text, base::Str modules) {
  static const char* const kKeys[] = {"{name}", "{version}", "{home}", "{modules}"};
  // Values pair with kKeys by position, and the loop below runs to a literal 4, so a new
  // placeholder needs a change in all three places.
  base::Str values[] = {base::Str("vorn-shell"), base::Str(shell::kShellVersion), base::Str("~/.vorn-shell/apps"),
                        modules};
  int i = 0;
  while (i < text.len) {
    bool replaced = false;
    if (text.s[i] == '{') {
      for (int k = 0; k < 4 && !replaced; k++) {
        base::Str key(kKeys[k]);
        // The length test comes first, so that a "{" near the end of the text never makes memcmp
        // read past it.
        if (i + key.len <= text.len && std::memcmp(text.s + i, key.s, (size_t)key.len) == 0) {
          b->Append(values[k]);
          i += key.len;
          replaced = true;
        }
      }
    }
    if (!replaced) b->AppendChar(text.s[i++]);
  }
}

// --- The walk of `types` ---

struct Pending {
  // Owned by the entry. When the walk takes an entry off the list, the path passes to the loop's
  // local copy, which either hands it to the targets or frees it. The root has depth 0.
  base::Str path;  // heap
  int depth;
};

// The length comparison guards the pointer arithmetic: a name shorter than the suffix would
// otherwise be read from before its start.
bool EndsWith(const char* name, const char* suffix) {
  size_t n = std::strlen(name), m = std::strlen(suffix);
  return n >= m && std::memcmp(name + n - m, suffix, m) == 0;
}

// A script that cannot be read, or that exceeds the scan limit, counts as importing nothing. It
// does not fail the walk; its directory can still qualify through another script.
bool ImportsBuiltins(base::Str path, const char* component_module) {
  base::Str text;
  if (!shell::ReadWholeFile(path, shell::kImportScanMaxBytes, &text, nullptr)) return false;
  bool imports = shell::SourceImportsBuiltins(text, component_module);
  base::StrFree(text);
  return imports;
}

// The directories that get declarations: the root first, then every directory below it (to the
// depth limit, past neither node_modules, target nor a dot-directory, nor a link) one of whose
// scripts imports a built-in module, in the order found.
bool FindTargets(base::Str root, const char* component_module, base::Vec<base::Str>* targets) {
  // One slot more than the limit, so that a directory with too many entries shows itself by
  // filling the extra slot. The buffer is on the heap and reused for each directory, which is safe
  // only because an iteration is done with its entries before the next listing overwrites them.
  base::DirEntry* entries = (base::DirEntry*)std::calloc(shell::kTypesWalkMaxEntries + 1, sizeof(base::DirEntry));
  if (!entries) return false;
  // The root is a target whatever its scripts import, so even an empty project gets declarations.
  // It has its own copy of the path, separate from the one queued for the walk.
  bool ok = targets->Append(base::StrDup(root));
  base::Vec<Pending> pending;
  ok = ok && pending.Append(Pending{base::StrDup(root), 0});
  int files = 0;
  bool stop = false;
  while (ok && !stop && pending.len > 0) {
    // Taking from the end makes this a depth-first walk: the children of a directory are visited
    // before its later siblings.
    Pending at = pending[pending.len - 1];
    pending.len--;
    int n = base::PlatListDir(C(at.path), entries, shell::kTypesWalkMaxEntries + 1);
    // The listing may be cut short here, so the walk ends. The targets found so far are kept and
    // the result is still success: only a failed allocation makes this function return false.
    if (n > shell::kTypesWalkMaxEntries) {
      base::StrFree(at.path);
      break;
    }
    bool target = false;
    // Subdirectories are pushed in reverse so that the walk visits them in listing order.
    int first_child = pending.len;
    for (int i = 0; i < n && !stop; i++) {
      const base::DirEntry& e = entries[i];
      // Skipping links keeps the walk inside the root and stops a link to a parent directory from
      // making it circle. The dot test also drops "." and "..", should a listing contain them.
      if (e.name[0] == '.' || e.isLink) continue;
      base::Str name(e.name);
      if (e.isDir) {
        // Children are queued only while they stay within the limit, so a directory at exactly the
        // maximum depth is still scanned for scripts but its subdirectories are not.
        if (at.depth <= shell::kTypesWalkMaxDepth - 1 && !base::StrEq(name, "node_modules") &&
            !base::StrEq(name, "target")) {
          base::Str child = shell::PathJoin(at.path, name);
          // A child that is too long or cannot be queued is freed and left out, and the walk goes
          // on with the rest.
          if (child.len > kPathMax || !pending.Append(Pending{child, at.depth + 1})) base::StrFree(child);
        }
        continue;
      }
      if (!e.isFile) continue;
      // The count runs over the whole walk, not per directory, and includes files that are not
      // scripts. Passing the limit stops the walk, but the code after this loop still runs, so a
      // directory already found to import a built-in module is kept.
      if (++files > shell::kTypesWalkMaxFiles) {
        stop = true;
        break;
      }
      // One importing script is enough, so once target is set no further file in this directory is
      // read.
      if (target || !(EndsWith(e.name, ".js") || EndsWith(e.name, ".mjs"))) continue;
      base::OwnedStr path(shell::PathJoin(at.path, name));
      if (path.s.len <= kPathMax && ImportsBuiltins(path.s, component_module)) target = true;
    }
    // Reverses just the entries this directory added. Children a, b, c become c, b, a, and a is
    // then taken first from the end; entries queued earlier lie below first_child and keep their
    // order.
    for (int a = first_child, z = pending.len - 1; a < z; a++, z--) {
      Pending t = pending[a];
      pending[a] = pending[z];
      pending[z] = t;
    }
    // The root is excluded because it was added before the loop; without the depth test it would
    // be listed twice. For other directories the path itself moves into targets, so it must not be
    // freed here unless the append fails.
    if (target && at.depth > 0) {
      if (!targets->Append(at.path)) ok = false, base::StrFree(at.path);
    } else {
      base::StrFree(at.path);
    }
  }
  // Entries remain only when the walk ended early, at a limit or on a failed append; their paths
  // are still owned here.
  for (Pending& p : pending) base::StrFree(p.path);
  pending.Free();
  std::free(entries);
  return ok;
}

// Writes the declarations into one target directory unless they are there already.
bool WriteDeclarationsInto(base::Str directory, base::Str text, int* count, ShellError* error) {
  // A failed allocation returns false without a message; ShellWriteTypeDeclarations notices the
  // empty error and supplies the text.
  base::DirEntry* entries = (base::DirEntry*)std::calloc(shell::kTypesWalkMaxEntries + 1, sizeof(base::DirEntry));
  if (!entries) return false;
  int n = base::PlatListDir(C(directory), entries, shell::kTypesWalkMaxEntries + 1);
  bool linked = false;
  for (int i = 0; i < n && i <= shell::kTypesWalkMaxEntries; i++)
    if (std::strcmp(entries[i].name, kDeclarationsName) == 0 && entries[i].isLink) linked = true;
  std::free(entries);
  // An incomplete listing cannot prove that the name is not a link, so the directory is refused
  // rather than written to blindly. FindTargets treats the same condition more mildly and just
  // ends its walk.
  if (n > shell::kTypesWalkMaxEntries)
    return Fail(error,
                base::fmt("cannot safely inspect `%s` for an existing %s", directory, base::Str(kDeclarationsName)));
  if (linked)
    return Fail(error, base::fmt("refusing to replace symlink `%s/%s`", directory, base::Str(kDeclarationsName)));
  // An empty result means that the joined path was too long.
  base::Str path = shell::shell_typings_JoinPathTemp(directory, base::Str(kDeclarationsName));
  if (path.len == 0) return Fail(error, base::Str("type declaration path is too long"));
  base::Str existing;
  // Identical content is left alone, which keeps the file's modification time and leaves it out of
  // the count. A file that is unreadable or over the size limit counts as different and is written
  // again.
  bool same = shell::ReadWholeFile(path, shell::kDeclarationsMaxBytes, &existing, nullptr) &&
              existing.len == text.len && base::StrEqRest(existing, text);
  base::StrFree(existing);
  if (same) return true;
  // A link put there since the listing is refused by the open itself.
  if (!WriteNoFollow(path, text, false)) return Fail(error, base::fmt("cannot write `%s`", path));
  if (count) (*count)++;
  return true;
}

}  // namespace

// Appends one section for each built-in module and, when the registry names a component module, a
// last one for its components. The flag first is shared by all the calls, so each section can tell
// whether another came before it.
void ShellAppendAgentsModules(base::StrBuilder* builder, const shell::FrozenComponentRegistry* registry) {
  if (!builder) return;
  struct Module {
    const char* name;
    const char* description;
  } modules[] = {
      {"vorn-kit", "VORN's own elements and the runtime (`\"vorn\"` is an alias)"},
      {"vorn-base", "unstyled controls, layout helpers and the theme"},
      {"vorn-fps", "the native performance HUD"},
  };
  bool first = true;
  for (const Module& m : modules) {
    const char* const* names = nullptr;
    int count = 0;
    ModuleExports(m.name, &names, &count);
    AppendAgentsSection(builder, &first, m.name, m.description, names, count);
  }
  // This return also protects the loops below, which use registry without testing it for null.
  if (!HasComponentModule(registry)) return;
  // Holds borrowed pointers into the registry's descriptors, so Free at the end releases the array
  // and not the names. Null descriptors and those with no name are skipped, and state exports
  // follow the components in the same list.
  base::Vec<const char*> names;
  for (const shell::ComponentDescriptor* d : registry->descriptors)
    if (d && d->name && d->name[0]) names.Append(d->name);
  for (const shell::StateDescriptor* s : registry->states)
    if (s && s->export_name && s->export_name[0]) names.Append(s->export_name);
  AppendAgentsSection(builder, &first, registry->module_specifier,
                      "this host's styled components; prefer them to hand-styled base controls", names.els, names.len);
  names.Free();
}

namespace shell {

// Turns a folder name into a title: "my-app_two" becomes "My App Two", and a run of separators
// counts as one. Only ASCII letters are capitalised; other bytes are copied unchanged, so UTF-8
// names survive. A name made of separators alone gives "App". The caller frees the result.
base::Str DisplayName(base::Str folder_name) {
  base::StrBuilder b;
  int i = 0;
  while (i < folder_name.len) {
    while (i < folder_name.len && IsWordBreak(folder_name.s[i])) i++;
    if (i >= folder_name.len) break;
    if (b.len > 0) b.AppendChar(' ');
    char c = folder_name.s[i];
    b.AppendChar(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    for (i++; i < folder_name.len && !IsWordBreak(folder_name.s[i]); i++) b.AppendChar(folder_name.s[i]);
  }
  if (b.len == 0) b.Append(base::Str("App"));
  base::Str out = base::StrDup(b.AsStr());
  b.Free();
  return out;
}

// Builds an id from lower-case ASCII letters, digits and single dashes: "My App!!2" becomes
// "local.my-app-2". Every other byte is a separator, including those of non-ASCII letters, and a
// name with nothing to keep gives "local.app". Different folders can therefore get the same id.
// The caller frees the result.
base::Str ApplicationIdFor(base::Str folder_name) {
  base::StrBuilder b;
  b.Append(base::Str("local."));
  int start = b.len;
  bool pending_dash = false;
  for (int i = 0; i < folder_name.len; i++) {
    char c = folder_name.s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (pending_dash) b.AppendChar('-');
      pending_dash = false;
      // Reaching here moves b.len past start, and only after that can a separator set
      // pending_dash, so the id never has a dash right after "local.".
      b.AppendChar(c);
    } else if (b.len > start) {
      pending_dash = true;  // written only before the next kept character: no trailing "-"
    }
  }
  if (b.len == start) b.Append(base::Str("app"));
  base::Str out = base::StrDup(b.AsStr());
  b.Free();
  return out;
}

// Borrowed static text, the same bytes that ShellWriteTypeDeclarations writes; the caller must not
// free it.
base::Str ShellJsconfigText() { return base::Str(kJsconfig); }

// Creates the directory, writes the manifest, the entry module and .gitignore, and then has the
// functions below add the editor files and AGENTS.md. *created is cleared at the start and set
// only after every step succeeded, so it never names a half-made project. Files written before a
// failure stay on disk.
bool ShellCreateApplication(base::Str directory, const FrozenComponentRegistry* registry, base::Str* created,
                            base::Str* error) {
  if (created) {
    base::StrFree(*created);
    *created = base::Str();
  }
  if (directory.len > 0 && directory.len <= kPathMax && base::PlatDirExists(C(directory))) {
    // A few entries are enough, because the question is just whether the directory holds anything.
    // An existing empty directory is accepted.
    base::DirEntry entries[kNewInspectEntries];
    if (base::PlatListDir(C(directory), entries, kNewInspectEntries) > 0)
      return Fail(error,
                  base::fmt("`%s` already exists and is not empty; `new` only creates an application", directory));
  }
  base::Str made;
  if (!DependencyMakeDirectories(directory, &made)) {
    // On failure made holds the reason, if there is one, and not a path; the general message is
    // used when it is empty.
    bool said = made.len > 0;
    Fail(error, said ? made : base::fmt("cannot create `%s`", directory));
    base::StrFree(made);
    return false;
  }
  char real[4096];
  // The name and id come from the resolved path, so creating in "." from inside /home/u/my-app
  // still yields "My App" and "local.my-app". This has to follow the creation of the directory,
  // since a path that does not exist cannot be resolved.
  if (!base::PlatCanonicalPath(C(directory), real, (int)sizeof real) || std::strlen(real) > kPathMax)
    return Fail(error, base::fmt("cannot read `%s`", directory));
  // root and folder both point into the buffer real and are valid only inside this function, which
  // is why *created receives a copy.
  base::Str root(real);
  base::Str folder = LastComponent(root);
  base::OwnedStr id(ApplicationIdFor(folder)), name(DisplayName(folder));

  base::StrBuilder manifest, entry;
  AppendManifest(&manifest, id.s, name.s);
  if (HasComponentModule(registry)) AppendComponentEntry(&entry, name.s);
  else AppendBaseEntry(&entry, name.s);
  struct File {
    const char* name;
    base::Str text;
  } files[] = {
      {kManifestName, manifest.AsStr()},
      {"main.js", entry.AsStr()},
      {".gitignore", base::Str("vorn-kit.d.ts\nnode_modules/\ndist/\n")},
  };
  bool ok = true;
  for (const File& f : files) {
    base::OwnedStr path(PathJoin(root, base::Str(f.name)));
    if (!WriteWholeFile(path.s, f.text, error)) {
      ok = false;
      break;
    }
  }
  manifest.Free();
  entry.Free();
  if (!ok) return false;

  int count = 0;
  // The declarations report through a ShellError while this function reports through a string, so
  // the text is copied across before the ShellError is cleared.
  ShellError types;
  if (!ShellWriteTypeDeclarations(root, nullptr, &count, &types, registry)) {
    base::Str why = ShellErrorIsEmpty(types) ? base::Str("unknown error") : ShellErrorText(types);
    Fail(error, base::fmt("cannot write type declarations: %s", why));
    ShellErrorClear(&types);
    return false;
  }
  if (!ShellWriteAgents(root, registry, nullptr, error)) return false;
  if (created) *created = base::StrDup(root);
  return true;
}

// Writes the editor configuration if there is none, then the declarations into each directory that
// FindTargets returns. *count is the number of files written: a new project with one importing
// subdirectory gives 3 (jsconfig.json and two declaration files), and a second run with nothing
// changed gives 0.
bool ShellWriteTypeDeclarations(base::Str directory, const HostModules* host_modules, int* count, ShellError* error,
                                const FrozenComponentRegistry* registry) {
  ShellErrorClear(error);
  if (count) *count = 0;
  if (directory.len < 1 || directory.len > kPathMax)
    return Fail(error, base::Str("application directory is empty or too long"));
  if (!base::PlatDirExists(C(directory)))
    return Fail(error, base::fmt("application directory `%s` does not exist", directory));

  base::StrBuilder text;
  ShellTypeDeclarations(&text, host_modules, registry);
  // The text is checked before anything is written, so a failure here leaves the directory as it
  // was. The same limit bounds the later read of an existing file, so declarations that pass can
  // also be compared.
  if (text.len == 0 || text.len > kDeclarationsMaxBytes) {
    text.Free();
    return Fail(error, base::Str("type declarations exceed the size limit"));
  }

  bool ok = true;
  // The editor configuration, once: a jsconfig.json or tsconfig.json of any kind is the user's.
  base::Str jsconfig = shell_typings_JoinPathTemp(directory, base::Str("jsconfig.json"));
  base::Str tsconfig = shell_typings_JoinPathTemp(directory, base::Str("tsconfig.json"));
  if (jsconfig.len == 0 || tsconfig.len == 0) {
    ok = Fail(error, base::Str("editor configuration path is too long"));
  } else if (!LinkOrAnything(jsconfig, nullptr) && !LinkOrAnything(tsconfig, nullptr)) {
    // Exclusive creation closes the gap after the test above: if an entry appears under this name
    // in between, the open fails and that entry is not overwritten.
    if (WriteNoFollow(jsconfig, base::Str(kJsconfig), true)) {
      if (count) (*count)++;
    } else {
      ok = Fail(error, base::fmt("cannot write `%s`", jsconfig));
    }
  }

  base::Vec<base::Str> targets;
  if (ok && !FindTargets(directory, ComponentModuleName(registry), &targets))
    ok = Fail(error, base::Str("out of memory while writing type declarations"));
  // Stops at the first directory that fails; those before it keep their new declarations and stay
  // in *count.
  for (int i = 0; ok && i < targets.len; i++) ok = WriteDeclarationsInto(targets[i], text.AsStr(), count, error);
  for (base::Str& t : targets) base::StrFree(t);
  targets.Free();
  text.Free();
  // Covers failures that left no message, such as a failed allocation in WriteDeclarationsInto.
  if (!ok && error && !error->text) Fail(error, base::Str("out of memory while writing type declarations"));
  return ok;
}

base::Str ShellAgentsText(const FrozenComponentRegistry* registry) {
  base::StrBuilder modules, b;
  ShellAppendAgentsModules(&modules, registry);
  // The marker must come first: ShellWriteAgents recognises its own files by comparing the opening
  // bytes with it.
  b.Append(base::Str(kAgentsMarker));
  b.Append(base::Str("\n\n"));
  AppendFilled(&b, base::Str(kAgentsTemplate), modules.AsStr());
  base::Str out = base::StrDup(b.AsStr());
  modules.Free();
  b.Free();
  return out;
}

// Three outcomes: a file that already matches is a success with *written left empty, a missing or
// earlier generated file is written and its path returned in *written, and any other existing file
// is an error and stays untouched. *written thus tells the caller whether something changed.
bool ShellWriteAgents(base::Str directory, const FrozenComponentRegistry* registry, base::Str* written,
                      base::Str* error) {
  if (written) {
    base::StrFree(*written);
    *written = base::Str();
  }
  if (directory.len < 1 || directory.len > kPathMax || !base::PlatDirExists(C(directory)))
    return Fail(error, base::fmt("`%s` is not a directory", directory));
  base::OwnedStr text(ShellAgentsText(registry));
  base::OwnedStr path(PathJoin(directory, base::Str("AGENTS.md")));
  // This also sees a link whose target is gone. Such a link exists but cannot be read, so it ends
  // in the refusal below and nothing is written through it.
  bool exists = LinkOrAnything(path.s, nullptr);
  base::Str existing;
  bool read = exists && ReadWholeFile(path.s, kAgentsMaxBytes, &existing, nullptr);
  base::OwnedStr held(existing);
  if (read && existing.len == text.s.len && base::StrEqRest(existing, text.s)) return true;
  // A file that could not be read in full was not shown to be generated: it is the user's.
  base::Str marker(kAgentsMarker);
  // Only the marker is compared, so a generated file from another runtime version is replaced, and
  // so are edits made below the marker. Removing the marker makes the file the user's own. The
  // length test keeps memcmp within a short file.
  bool generated = read && existing.len >= marker.len && std::memcmp(existing.s, marker.s, (size_t)marker.len) == 0;
  if (exists && !generated)
    return Fail(error, base::fmt("%s exists and was not generated by vorn-shell; it is left alone. Run `vorn-shell "
                                 "agents` to print the instructions instead.",
                                 path.s));
  if (!WriteWholeFile(path.s, text.s, error)) return false;
  if (written) *written = base::StrDup(path.s);
  return true;
}

}  // namespace shell
}  // namespace vorn
