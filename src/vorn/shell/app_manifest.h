#pragma once
// The application manifest "vorn-shell.json": its record, its validation with every message a
// person sees, the capabilities it declares and their grant, its schema. The Git dependencies it
// declares are fetched by git_dependencies.h.
//
//   ShellLoadApplication ── ManifestAt ── PluginManifestRead (entry, dependencies)

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/app_module.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/shell_error.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn {
struct JsonValue;
struct Policy;
struct ShellRuntime;
}  // namespace vorn

namespace vorn::shell {

inline constexpr const char* kManifestName = "vorn-shell.json";
// A manifest larger than this is refused rather than read.
inline constexpr int kManifestMaxBytes = 1 << 20;

// One Git dependency as the manifest gives it: a string ("owner/repository#ref", a URL or an scp-like
// address with an optional "#ref") or an object (git, exactly one of branch and tag, entry).
struct GitDependency {
  base::Str git;
  base::Str branch;
  base::Str tag;
  base::Str entry;  // "index.js" unless the object names another
  base::Str ref;    // the string form's "#" text; "main" for a shorthand without one
  bool from_string = false;
};

struct ManifestDependency {
  base::Str name;
  GitDependency git;
};

// One "capabilities.network.http" entry as written (the grant lower-cases and upper-cases later).
struct ManifestHttpGrant {
  base::Str scheme;
  base::Str host;
  u16 port = 0;
  bool has_port = false;
  base::Vec<base::Str> methods;
  base::Vec<base::Str> paths;
  base::Vec<base::Str> path_prefixes;
};

// A parsed "vorn-shell.json". Every string lives in the manifest's own arena; the vectors' storage
// is on the heap.
struct PluginManifest {
  base::Arena* arena = nullptr;
  base::Str id;
  base::Str name;
  base::Str version;        // "unknown" when not given
  base::Str shell_version;  // the runtime's version when not given
  base::Str entry;
  base::Vec<ManifestDependency> dependencies;  // sorted by name
  base::Vec<base::Str> fs_read;
  base::Vec<base::Str> fs_write;
  base::Vec<base::Str> fs_execute;
  base::Vec<base::Str> network_hosts;
  base::Vec<ManifestHttpGrant*> http_grants;
  bool execute_any = false;
  bool storage = true;
  bool clipboard_read = false;
  bool clipboard_write = false;
  bool process_exit = false;
  base::Vec<base::Str> process_env;
  bool has_window = false;
  f32 window_width = 0;
  f32 window_height = 0;
  u32 memory_limit_mib = kScriptHeapLimitMiB;  // "memory-limit": the script heap's limit in MiB

  PluginManifest();
  PluginManifest(const PluginManifest&) = delete;
  PluginManifest& operator=(const PluginManifest&) = delete;
  ~PluginManifest();

  // What the manifest declares, with its file patterns expanded against the application's folder,
  // its data folder and the user's home; a pattern that cannot be expanded is left out.
  Capabilities Grant(base::Str plugin_dir, base::Str data_dir) const;
};

// The folder holds an entry "vorn-shell.json" that is not a directory; a joined path of 1,024
// bytes or more counts as absent.
bool ManifestAt(base::Str folder);
// Reads the folder's manifest (at most 1 MiB) and parses it. False with "%s: cannot read the
// manifest" or "%s: %s" (path, what is wrong).
bool PluginManifestRead(base::Str folder, PluginManifest* manifest, ShellError* error);
// Validates and fills the record; the first failure stops with its message.
bool PluginManifestParse(base::Str text, PluginManifest* out, ShellError* error);
// The JSON Schema of the manifest, compact.
void PluginManifestSchema(base::StrBuilder* out);
// A stable identity for an application folder: its last component made safe, "-" and the FNV-1a
// 64 hash of the whole path. Heap.
base::Str ShellBundleIdForPath(base::Str path);

// The checks the parse shares between its blocks: the kind names of messages, an object of only the
// listed keys (spelled exactly), a required non-empty string.
bool ManifestFail(ShellError* error, base::Str message);
const char* JsonTypeName(const JsonValue* v);
bool HasOnly(const JsonValue* value, const char* const* keys, int count, base::Str context, ShellError* error);
bool RequiredString(const JsonValue* object, const char* key, base::Str* out, ShellError* error);

// The parts of the parse that read the "capabilities" block.
bool ParseCapabilities(const JsonValue* value, PluginManifest* out, ShellError* error);
bool ParseStringArray(base::Arena* arena, const JsonValue* value, base::Vec<base::Str>* out, base::Str context,
                      ShellError* error, bool required);
bool ValidatePlaceholders(const base::Vec<base::Str>& patterns, base::Str context, ShellError* error);
// The pattern with ${pluginDir}, ${dataDir} and ${homeDir} replaced, under the plug-in folder when
// relative (heap, into *out); false when it uses ${homeDir} and there is no home.
bool ExpandPath(base::Str pattern, base::Str plugin_dir, base::Str data_dir, base::Str home, base::Str* out);

}  // namespace vorn::shell
