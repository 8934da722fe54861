// The manifest and plug-in calls of application loading: the manifest's presence, its entry module
// and Git dependencies, the dependency store (which fetches none in this build) and plug-in
// unloading. Paths are built in fixed 1,024-byte buffers; a longer one counts as absent.

#include "vorn/shell/app_manifest.h"

#include <cstdio>

#include "vorn/base/arena.h"
#include "vorn/base/json.h"
#include "vorn/base/platform.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn::shell {

namespace {

constexpr int kPathBuffer = 1024;

// "%s/vorn-shell.json" into out; false when it needs 1,024 bytes or more.
bool ManifestPath(base::Str folder, char (&out)[kPathBuffer]) {
  int n = snprintf(out, sizeof out, "%.*s/%s", folder.len, folder.s ? folder.s : "", kManifestName);
  return n > 0 && n < kPathBuffer;
}

void SetError(ShellError* error, const char* path, const char* what) {
  char text[kPathBuffer + 128];
  snprintf(text, sizeof text, "%s: %s", path, what);
  ShellErrorSet(error, base::Str(text));
}

bool SameManifestText(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

}  // namespace

PluginManifest::~PluginManifest() {
  base::StrFree(id);
  base::StrFree(entry);
  for (GitDependency& d : dependencies) {
    base::StrFree(d.name);
    base::StrFree(d.url);
  }
  dependencies.Free();
}

bool ManifestAt(base::Str folder) {
  char path[kPathBuffer];
  return ManifestPath(folder, path) && base::PlatFileExists(path);
}

bool PluginManifestRead(base::Str folder, PluginManifest* manifest, ShellError* error) {
  ShellErrorClear(error);
  char path[kPathBuffer];
  if (!ManifestPath(folder, path)) {
    SetError(error, "vorn-shell.json", "cannot read the manifest");
    return false;
  }
  base::Arena* arena = base::GetTempArena();
  u64 mark = base::ArenaUsed(arena);
  base::Str text = base::ReadBoundedFileTemp(base::Str(path), kManifestMaxBytes);
  bool ok = text.s != nullptr;
  if (!ok) SetError(error, path, "cannot read the manifest");
  JsonValue* root = ok ? JsonParse(arena, text) : nullptr;
  if (ok && (!root || root->kind != kJsonObject)) {
    SetError(error, path, "the manifest is not a JSON object");
    ok = false;
  }
  JsonValue* deps = ok ? JsonGet(root, "dependencies") : nullptr;
  if (ok && deps && deps->kind != kJsonObject) {
    SetError(error, path, "`dependencies` must map each name to a Git URL");
    ok = false;
  }
  if (ok) {
    manifest->id = base::StrDup(JsonString(JsonGet(root, "id"), base::Str()));
    manifest->entry = base::StrDup(JsonString(JsonGet(root, "entry"), base::Str()));
    for (JsonValue* d = deps ? deps->firstChild : nullptr; d; d = d->next) {
      GitDependency dep{base::StrDup(d->key), base::StrDup(JsonString(d, base::Str()))};
      manifest->dependencies.Append(dep);
    }
  }
  arena->PopTo(mark);
  return ok;
}

bool GitDependencyStore::MaterializeAll(const PluginManifest& manifest, MaterializedDependencies* out,
                                        base::Str* error) {
  out->Free();
  if (manifest.dependencies.len == 0) return true;
  const GitDependency& first = manifest.dependencies[0];
  char text[512];
  snprintf(text, sizeof text,
           "Git dependency `%.*s` cannot be fetched: this build of vorn-shell does not fetch Git dependencies",
           first.name.len, first.name.s ? first.name.s : "");
  base::StrFree(*error);
  *error = base::StrDup(base::Str(text));
  return false;
}

void FreePlugin(Plugin* plugin, App* app) {
  if (!plugin) return;
  if (app && plugin->view.Valid()) EntityDrop(app, plugin->view);
  PolicyRelease(plugin->policy);
  if (plugin->runtime) plugin->runtime->Release();
  delete plugin;
}

PluginManager::~PluginManager() {
  for (Plugin* p : plugins) FreePlugin(p, p->app);
  plugins.Free();
}

bool PluginManager::Unload(base::Str id, App* app) {
  for (int i = 0; i < plugins.len; i++) {
    Plugin* p = plugins[i];
    if (!SameManifestText(p->manifest.id, id)) continue;
    plugins.RemoveAt(i);
    FreePlugin(p, app);
    return true;
  }
  return false;
}

}  // namespace vorn::shell
