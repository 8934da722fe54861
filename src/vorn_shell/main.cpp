// vorn-shell: runs, checks and creates script applications from the command line. The words are
// parsed first (a usage error exits 2 with its message), the application word becomes a folder,
// and the command runs: `run` in a desktop window until it closes, `check` in a window of the
// headless platform, so that it needs no display; `new`, `types` and `agents` write files into
// the application's folder. Exit status 0 on success, 1 on a failure. The desktop backend is a
// module that `run` opens (vorn-shell-desktop.so beside the program, else the copy built into it):
// the other commands load none of the desktop libraries.

#include <quickjs.h>

#include <cstdio>

#include "component_shell/registry.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/func.h"
#include "vorn/base/platform.h"
#include "vorn/platform/desktop_module.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/bundle.h"
#include "vorn/shell/fetch.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/scaffolding.h"
#include "vorn/shell/shell_cli.h"
#include "vorn/shell/shell_folders.h"
#include "vorn/shell/shell_root.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/source_watcher.h"

// The desktop module's image, built into the program (vorn_shell_desktop_image.c).
extern "C" const u8 vorn_shell_desktop_image[];
extern "C" const u8 vorn_shell_desktop_image_end[];

namespace {

using namespace vorn;
using namespace vorn::shell;

void PrintTo(FILE* out, base::Str text) { std::fwrite(text.s, 1, size_t(text.len), out); }

int Fail(base::Str message) {
  PrintTo(stderr, base::fmt("vorn-shell: %s\n", message));
  return 1;
}

int PrintHelp() {
  base::StrBuilder help;
  ShellFormatHelp(&help);
  PrintTo(stdout, help.AsStr());
  return 0;
}

// The grants an application runs with: its manifest's, with its data folder (created 0700) and the
// storage file there when it may store; without a manifest, storage only, under the folder's
// identity. Null with the manifest's message.
Policy* ApplicationPolicy(base::Str folder, PluginManifest* manifest, ShellError* error) {
  if (ManifestAt(folder) && !PluginManifestRead(folder, manifest, error)) return nullptr;
  base::Arena* arena = base::GetTempArena();
  base::Str id = manifest->id;
  base::Str bundleId;
  if (id.len == 0) id = bundleId = ShellBundleIdForPath(folder);
  base::Str data = ShellAppDataDirectory(id, arena, nullptr);
  Capabilities granted = manifest->Grant(folder, data);
  Policy* policy = PolicyNew(granted);
  PolicySetApplication(policy, id);
  if (data.len > 0) {
    // The data home may not exist yet.
    MakePrivateFolders(data);
    PolicySetDataDir(policy, data);
    if (granted.storage) {
      base::Str failure;
      if (!PolicySetStoragePath(policy, base::fmt("%s/store.json", data), &failure))
        PrintTo(stderr, base::fmt("vorn-shell: storage is unavailable for `%s`: %s\n", id, failure));
      base::StrFree(failure);
    }
  }
  base::StrFree(bundleId);
  return policy;
}

// What the root builder of the run's window needs, and what it reports back.
struct RunContext {
  ShellRuntime* runtime = nullptr;
  Policy* policy = nullptr;
  base::Str folder;
  base::Str entry;  // heap
  ShellError error;
  bool loaded = false;
  bool watch = false;
  EntityId watcher = kNoEntity;
};

// With --watch (and for dev) the application reloads when its sources change. A folder the
// watcher cannot follow (too many scripts, say) still runs, without reloading, after saying why.
void WatchApplication(RunContext* run, EntityId root, Window* window, App* app) {
  ShellRoot* shell_root = ShellRoot::Of(app, root);
  if (!shell_root) return;
  ShellError failure;
  run->watcher = ShellWatcher::Start(run->runtime, shell_root->content, run->folder, run->entry, window, app, &failure);
  if (!run->watcher.Valid())
    PrintTo(stderr, base::fmt("vorn-shell: not watching for changes: %s\n", ShellErrorText(failure)));
  ShellErrorClear(&failure);
}

EntityId BuildApplicationRoot(Window* window, App* app, void* user) {
  auto* run = static_cast<RunContext*>(user);
  base::StrFree(run->entry);
  run->entry = base::Str();
  EntityId root = ShellLoadApplication(run->runtime, run->folder, window, app, run->policy, &run->error, &run->entry);
  run->loaded = root.Valid();
  if (run->loaded && run->watch) WatchApplication(run, root, window, app);
  return root;
}

// The last part of the folder's path, the window's title.
base::Str FolderName(base::Str folder) {
  int end = folder.len;
  while (end > 1 && folder.s[end - 1] == '/') end--;
  int start = end;
  while (start > 0 && folder.s[start - 1] != '/') start--;
  return base::Str(folder.s + start, end - start);
}

// process.exit(code) from a granted application: the window closes once the script's call has
// returned (closing it inside the call would pull the window out from under the dispatch), and
// the command ends with the code the script gave.
struct ExitAsked {
  bool asked = false;
  int code = 0;
  App* app = nullptr;
  u64 window = 0;  // serial: the window may close on its own before the posted close runs
};
ExitAsked gExitAsked;

void CloseAskedWindow() {
  if (Window* w = AppWindowBySerial(gExitAsked.app, gExitAsked.window)) AppQuit(w);
}

void OnScriptExit(const ShellExitRequest& request, Ctx* ctx) {
  gExitAsked.asked = true;
  gExitAsked.code = request.code;
  if (!ctx || !ctx->window) return;
  gExitAsked.app = ctx->app;
  gExitAsked.window = ctx->window->serial;
  ExecPost(base::MakeFunc0(&CloseAskedWindow));
}

// The GTK backend, from the desktop module; null after saying why.
const PlatBackend* DesktopBackend() {
  PlatModuleImage image{vorn_shell_desktop_image, i64(vorn_shell_desktop_image_end - vorn_shell_desktop_image)};
  base::Str error;
  using Entry = const PlatBackend* (*)();
  auto entry =
      reinterpret_cast<Entry>(PlatOpenModule("vorn-shell-desktop.so", image, "vorn_shell_desktop_backend", &error));
  if (!entry) {
    Fail(base::fmt("cannot open a window: %s", error));
    base::StrFree(error);
    return nullptr;
  }
  return entry();
}

int Run(const Invocation& in, base::Str folder) {
  const PlatBackend* desktop = DesktopBackend();
  if (!desktop) return 1;
  ShellSetDevelopmentMode(in.development);
  ShellOnExitRequest(&OnScriptExit);
  PlatInstall(desktop);
  App* app = AppMake(true);
  if (!app || !app->plat || !app->plat->initialised) return Fail(base::Str("cannot open a window: no display"));
  const FrozenComponentRegistry& components = component_shell::Components();
  RunContext run;
  run.folder = folder;
  run.watch = in.watch;
  PluginManifest manifest;
  run.policy = ApplicationPolicy(folder, &manifest, &run.error);
  if (!run.policy) return Fail(ShellErrorText(run.error));
  run.runtime = ShellRuntime::New(app, &run.error, &components);
  if (!run.runtime) return Fail(ShellErrorText(run.error));
  // A packaged application's folder is not a project: no editor links are written into it.
  run.runtime->SetEditorFiles(!in.packaged);
  ComponentWindowOptions options;
  options.title = manifest.name.len > 0 ? manifest.name : FolderName(folder);
  options.width = manifest.has_window ? int(manifest.window_width + 0.5f) : 800;
  options.height = manifest.has_window ? int(manifest.window_height + 0.5f) : 600;
  Window* window = ShellOpenWindow(app, &components, options, BuildApplicationRoot, &run);
  int status = 1;
  if (!window) {
    Fail(base::Str("cannot open the application's window"));
  } else if (!run.loaded) {
    Fail(ShellErrorText(run.error));
  } else {
    status = AppRun(app) == 0 ? 0 : 1;
    if (gExitAsked.asked) status = gExitAsked.code;
  }
  EntityDrop(app, run.watcher);
  base::StrFree(run.entry);
  ShellErrorClear(&run.error);
  PolicyRelease(run.policy);
  run.runtime->Release();
  AppRelease(app, false);
  PlatInstall(nullptr);
  ShellOnExitRequest(nullptr);
  return status;
}

int Check(const Invocation& in, base::Str folder) {
  App* app = TestAppNew();
  const FrozenComponentRegistry& components = component_shell::Components();
  ShellError error;
  PluginManifest manifest;
  Policy* policy = ApplicationPolicy(folder, &manifest, &error);
  ShellRuntime* runtime = policy ? ShellRuntime::New(app, &error, &components) : nullptr;
  int status = 1;
  if (runtime) {
    struct Blank {
      static El* Render(Blank*, Ctx* ctx) { return Div(ctx->arena); }
    };
    Window* window = TestWindowOpen(app, EntityNew<Blank>(app).id, 800, 600, 1);
    base::Arena* arena = base::GetTempArena();
    base::Str spec = ShellCheckApplication(arena, runtime, folder, window, app, policy, &error);
    if (ShellErrorIsEmpty(error)) {
      base::StrBuilder shown;
      AppendPrintable(&shown, spec, true);
      if (in.print_spec) PrintTo(stdout, shown.AsStr());
      status = 0;
    }
    runtime->Release();
  }
  if (!ShellErrorIsEmpty(error)) Fail(ShellErrorText(error));
  ShellErrorClear(&error);
  PolicyRelease(policy);
  TestAppFree(app);
  return status;
}

int Bundle(const Invocation& in, base::Str folder) {
  base::Str message, error;
  bool ok = ShellBundle(folder, in, &message, &error);
  // A builder that fails on a last step of its own (making install.sh executable) has no sentence
  // for it; the user still learns that the bundle is not complete.
  if (ok) PrintTo(stdout, base::fmt("%s\n", message));
  else Fail(error.len > 0 ? error : base::Str("the bundle could not be finished"));
  base::StrFree(message);
  base::StrFree(error);
  return ok ? 0 : 1;
}

// `types` and `agents` take the application as `run` does: a directory, or the main.js in it.
base::Str ApplicationDirectory(base::Str folder) {
  if (folder.len > 0 && !base::PlatDirExists(base::StrDupTemp(folder).s) && base::StrEndsWith(folder, base::Str(".js")))
    return ParentPath(folder);
  return base::StrDup(folder);
}

int New(const Invocation& in) {
  base::Str created, error;
  bool ok = ShellCreateApplication(in.application, &component_shell::Components(), &created, &error);
  if (ok) PrintTo(stdout, base::fmt("created %s\n", created));
  else Fail(error);
  base::StrFree(created);
  base::StrFree(error);
  return ok ? 0 : 1;
}

int Types(base::Str folder) {
  base::Str directory = ApplicationDirectory(folder);
  int count = 0;
  ShellError error;
  bool ok = ShellWriteTypeDeclarations(directory, nullptr, &count, &error, &component_shell::Components());
  if (ok) PrintTo(stdout, base::fmt("wrote %d %s in %s\n", count, base::Str(count == 1 ? "file" : "files"), directory));
  else Fail(ShellErrorText(error));
  ShellErrorClear(&error);
  base::StrFree(directory);
  return ok ? 0 : 1;
}

int Agents(const Invocation& in, base::Str folder) {
  const FrozenComponentRegistry* registry = &component_shell::Components();
  if (in.source == ApplicationSource::None) {
    base::Str text = ShellAgentsText(registry);
    PrintTo(stdout, text);
    base::StrFree(text);
    return 0;
  }
  base::Str directory = ApplicationDirectory(folder);
  base::Str written, error;
  bool ok = ShellWriteAgents(directory, registry, &written, &error);
  if (!ok) Fail(error);
  else if (written.len > 0) PrintTo(stdout, base::fmt("wrote %s\n", written));
  else PrintTo(stdout, base::fmt("%s/AGENTS.md is up to date\n", directory));
  base::StrFree(written);
  base::StrFree(error);
  base::StrFree(directory);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int kept = VornTakeRuntimeArgs(argc, argv);
  Invocation in;
  base::Str error;
  if (!ShellParseInvocation(argv + 1, kept - 1, &in, &error)) {
    PrintTo(stderr, base::fmt("vorn-shell: %s\n", error));
    base::StrFree(error);
    return 2;
  }
  switch (in.command) {
    case ShellCommand::Help:
      return PrintHelp();
    case ShellCommand::Version:
      PrintTo(stdout, base::fmt("vorn-shell %s\n", kShellVersion));
      return 0;
    default:
      break;
  }
  if ((in.source == ApplicationSource::Name || in.command == ShellCommand::List) && !ShellHomeUsable(&error)) {
    int status = Fail(error);
    base::StrFree(error);
    return status;
  }
  // `new` names a directory that does not exist yet.
  if (in.command == ShellCommand::New) return New(in);
  base::Str folder;
  if (in.command == ShellCommand::RunBesideExecutable && kept <= 1 && !ShellBundledApplication(nullptr))
    return PrintHelp();
  if (in.source != ApplicationSource::None && !ShellResolveApplication(in, &folder, &error)) {
    int status = Fail(error);
    base::StrFree(error);
    return status;
  }
  int status = 1;
  switch (in.command) {
    case ShellCommand::Run:
    case ShellCommand::RunBesideExecutable:
      status = Run(in, folder);
      break;
    case ShellCommand::Check:
      status = Check(in, folder);
      break;
    case ShellCommand::List:
      status = ShellListApplications();
      break;
    case ShellCommand::Bundle:
      status = Bundle(in, folder);
      break;
    case ShellCommand::Types:
      status = Types(folder);
      break;
    case ShellCommand::Agents:
      status = Agents(in, folder);
      break;
    default:
      status = Fail(base::Str("this command is not available in this build"));
      break;
  }
  base::StrFree(folder);
  return status;
}
