// Module resolution: the engine's normaliser turns an import specifier into a canonical module
// name (a built-in name, the component catalog's name, "host:NAME?m=GENERATION" or
// "PATH?v=LOAD"), and its loader compiles the module of that name. Files are confined to their
// application's or dependency's folder after symbolic links are resolved, and are read only when
// loaded. Also the quoting of texts into generated JavaScript, import.meta.url and the agents
// document's module lines.

#include "vorn/shell/modules.h"

#include <quickjs.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "vorn/base/platform.h"
#include "vorn/shell/app_module.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/engine_compat.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace {

// Paths beyond this many bytes are refused, as the platform's path buffers hold no more.
constexpr int kPathMax = 1023;
// Module files beyond 8 MiB are refused rather than compiled.
constexpr int kModuleFileLimit = 8 << 20;

// These names are matched before host modules and files, so neither can shadow them. A row in
// kBuiltinModules is reached only when its name stands here as well; "vorn-shell" stands here
// without a row and therefore loads as a module with no exports.
const char* const kBuiltins[] = {"os",       "url",       "vorn",       "path",       "zlib",
                                 "buffer",   "crypto",    "console",    "process",    "vorn-kit",
                                 "vorn-fps", "vorn-base", "vorn-shell", "fs/promises"};

// The modules export the built-in element kinds under the names the nodes of those kinds carry.
using enum shell::SpecKind;
using shell::SpecKindName;

// Each entry is both the export's name and the property InitBuiltinModule reads from the backing
// object, so renaming one side alone makes the export undefined. "vorn-kit" and "vorn" share this
// list.
const char* const kKitExports[] = {"View",
                                   SpecKindName(SpecDiv),
                                   SpecKindName(SpecSvg),
                                   SpecKindName(SpecImage),
                                   SpecKindName(SpecList),
                                   SpecKindName(SpecUniformList),
                                   "PathBuilder",
                                   "Background",
                                   "with_cx"};
// A name may stand only once in a list: JS_AddModuleExport refuses a duplicate, and LoadBuiltin
// then fails the whole module.
const char* const kBaseExports[] = {SpecKindName(SpecHFlex),
                                    SpecKindName(SpecVFlex),
                                    SpecKindName(SpecButton),
                                    SpecKindName(SpecLink),
                                    SpecKindName(SpecCheckbox),
                                    SpecKindName(SpecSwitch),
                                    SpecKindName(SpecTabs),
                                    SpecKindName(SpecTab),
                                    SpecKindName(SpecProgress),
                                    SpecKindName(SpecProgressTrack),
                                    SpecKindName(SpecProgressIndicator),
                                    SpecKindName(SpecRadio),
                                    SpecKindName(SpecToggle),
                                    SpecKindName(SpecRadioGroup),
                                    SpecKindName(SpecToggleGroup),
                                    SpecKindName(SpecTable),
                                    SpecKindName(SpecTableHeader),
                                    SpecKindName(SpecTableBody),
                                    SpecKindName(SpecTableRow),
                                    SpecKindName(SpecTableHead),
                                    SpecKindName(SpecTableCell),
                                    SpecKindName(SpecTableCaption),
                                    SpecKindName(SpecHResizable),
                                    SpecKindName(SpecVResizable),
                                    SpecKindName(SpecResizablePanel),
                                    SpecKindName(SpecCollapsible),
                                    SpecKindName(SpecPopover),
                                    SpecKindName(SpecHoverCard),
                                    SpecKindName(SpecPopup),
                                    SpecKindName(SpecSelect),
                                    SpecKindName(SpecCombobox),
                                    SpecKindName(SpecDatePicker),
                                    SpecKindName(SpecScrollbar),
                                    SpecKindName(SpecVVirtualList),
                                    SpecKindName(SpecHVirtualList),
                                    "VirtualListScrollHandle",
                                    SpecKindName(SpecInput),
                                    "InputState",
                                    SpecKindName(SpecNumberInput),
                                    SpecKindName(SpecTextarea),
                                    "TextareaState",
                                    SpecKindName(SpecTextView),
                                    "SliderState",
                                    SpecKindName(SpecSlider),
                                    SpecKindName(SpecSliderTrack),
                                    SpecKindName(SpecSliderIndicator),
                                    SpecKindName(SpecSliderThumb),
                                    "OtpState",
                                    SpecKindName(SpecOtpInput),
                                    SpecKindName(SpecAvatar),
                                    SpecKindName(SpecAvatarImage),
                                    SpecKindName(SpecAvatarFallback),
                                    SpecKindName(SpecPagination),
                                    "pagination_items",
                                    "CalendarState",
                                    SpecKindName(SpecAccordion),
                                    SpecKindName(SpecAccordionItem),
                                    SpecKindName(SpecAccordionHeader),
                                    SpecKindName(SpecAccordionPanel),
                                    SpecKindName(SpecAccordionTrigger),
                                    "DockArea",
                                    SpecKindName(SpecDockArea),
                                    SpecKindName(SpecDockContent),
                                    "set_theme"};
const char* const kFpsExports[] = {"fps_monitor", "show_fps_monitor", "hide_fps_monitor", "fps_monitor_visible"};
const char* const kBufferExports[] = {"default", "Buffer"};
const char* const kConsoleExports[] = {"default"};
const char* const kCryptoExports[] = {"default",         "createHash", "randomBytes", "randomUUID",
                                      "getRandomValues", "crypto",     "webcrypto"};
const char* const kFsExports[] = {"default", "readFile", "writeFile", "readdir", "exists", "unlink",
                                  "rmdir",   "mkdir",    "stat",      "lstat",   "rename", "readlink"};
const char* const kOsExports[] = {"default", "platform", "arch", "EOL", "homedir"};
const char* const kPathExports[] = {"default", "sep",       "delimiter", "basename", "dirname", "extname", "isAbsolute",
                                    "join",    "normalize", "relative",  "resolve",  "parse",   "format"};
// "default" is no property lookup: it exports the whole backing object, here the global `process`,
// while the other names export single properties of it.
const char* const kProcessExports[] = {"default", "run", "nextTick", "exit", "platform", "arch", "env", "dataDir"};
const char* const kUrlExports[] = {"default", "URL", "URLSearchParams", "fileURLToPath", "pathToFileURL"};
const char* const kZlibExports[] = {"default", "deflateSync", "inflateSync", "gzipSync", "gunzipSync"};

// One row ties an import name to the global property that holds its object and to the names taken
// from that object. Rows are static, so pointers into them stay valid for the whole run.
struct BuiltinModule {
  const char* name;
  const char* backing;
  const char* const* exports;
  int count;
};

// The count comes from sizeof, so list must be the array itself; a pointer would compile and give
// a wrong count.
#define MODULE_ROW(name, backing, list) \
  { name, backing, list, (int)(sizeof list / sizeof list[0]) }
const BuiltinModule kBuiltinModules[] = {
    MODULE_ROW("vorn-kit", "__vorn", kKitExports),
    MODULE_ROW("vorn", "__vorn", kKitExports),
    MODULE_ROW("vorn-base", "__vorn", kBaseExports),
    MODULE_ROW("vorn-fps", "__vorn", kFpsExports),
    MODULE_ROW("buffer", "__shell_buffer", kBufferExports),
    MODULE_ROW("console", "console", kConsoleExports),
    MODULE_ROW("crypto", "__shell_crypto", kCryptoExports),
    MODULE_ROW("fs/promises", "__shell_fs", kFsExports),
    MODULE_ROW("os", "__shell_os", kOsExports),
    MODULE_ROW("path", "__shell_path", kPathExports),
    MODULE_ROW("process", "process", kProcessExports),
    MODULE_ROW("url", "__shell_url", kUrlExports),
    MODULE_ROW("zlib", "__shell_zlib", kZlibExports),
};
#undef MODULE_ROW

// Null is an expected answer, not an error: callers treat a name without a row as a module with
// nothing to export.
const BuiltinModule* BuiltinRow(const char* name) {
  for (const BuiltinModule& m : kBuiltinModules) {
    if (strcmp(m.name, name) == 0) return &m;
  }
  return nullptr;
}

// Null at any missing link (runtime, owner, registry) means there is no catalog. Its name is then
// no longer special, and an import of it goes on to the host modules and the files.
const char* CatalogName(ShellRuntimeImpl* impl) {
  const shell::FrozenComponentRegistry* registry = impl && impl->owner ? impl->owner->registry : nullptr;
  if (!registry) return nullptr;
  return registry->module_specifier ? registry->module_specifier : shell::kDefaultComponentModule;
}

// Returns null so that a resolver can raise the error and leave in one statement. A format with a
// single %s leaves b unused, which printf-style formatting permits.
char* Throw(JSContext* cx, const char* format, const char* a, const char* b = "") {
  JS_ThrowReferenceError(cx, format, a, b);
  return nullptr;
}

// The engine frees canonical names with its own allocator.
char* EngineText(JSContext* cx, const char* text) {
  // The copy includes the terminator. When js_malloc fails it leaves an out-of-memory exception
  // pending, so returning null still reports a failure to the engine.
  size_t n = strlen(text);
  char* out = (char*)js_malloc(cx, n + 1);
  if (out) memcpy(out, text, n + 1);
  return out;
}

// The part of name before its final "?v=" suffix, cut at kPathMax bytes; *number gets the digits
// after it (0 for none). False when the name carries no "?v=" or a non-digit follows it.
bool SplitVersion(const char* name, char* path, u32* number) {
  // The search runs from the end, so a '?' inside the file name survives: "/a/b?c.js?v=12" gives
  // "/a/b?c.js" and 12. path and *number are written only on success, and path must hold kPathMax
  // + 1 bytes.
  const char* q = strrchr(name, '?');
  if (!q || q[1] != 'v' || q[2] != '=') return false;
  u64 n = 0;
  for (const char* d = q + 3; *d; d++) {
    if (*d < '0' || *d > '9') return false;
    n = n * 10 + (u64)(*d - '0');
    // Checked after each digit, so n is below 2^32 before the next multiplication and the 64-bit
    // sum cannot wrap. 4294967295 passes, 4294967296 is refused.
    if (n > 0xFFFFFFFFull) return false;
  }
  size_t len = (size_t)(q - name);
  if (len > kPathMax) len = kPathMax;
  memcpy(path, name, len);
  path[len] = 0;
  if (number) *number = (u32)n;
  return true;
}

// Maps the number in a "?v=" suffix back to its application. Null when no listed application has
// that number, which ResolveRelative reports as an unidentified importer.
AppModule* ApplicationOf(ShellRuntimeImpl* impl, u32 load) {
  for (int i = impl->applications.len - 1; i >= 0; i--) {
    if (impl->applications[i]->load_number == load) return impl->applications[i];
  }
  return nullptr;
}

// The byte after the prefix must end the path or be a slash: the folder "/a/pkg" holds
// "/a/pkg/x.js" but not "/a/pkg2/x.js". Reading path[n] is in bounds because the prefix matched
// first. The test is purely textual, and an empty folder holds nothing.
bool FolderContains(base::Str folder, const char* path) {
  size_t n = (size_t)folder.len;
  return folder.len > 0 && strncmp(path, folder.s, n) == 0 && (path[n] == 0 || path[n] == '/');
}

// The last dependency whose folder holds the importer; null when the application itself does.
const shell::MaterializedDependency* PackageOf(const AppModule* app, const char* importer) {
  const shell::MaterializedDependency* found = nullptr;
  for (const shell::MaterializedDependency& d : app->dependencies.list) {
    if (FolderContains(d.folder, importer)) found = &d;
  }
  return found;
}

// The dependency whose name is the longest prefix of specifier that ends it or is followed by '/'.
const shell::MaterializedDependency* DependencyFor(const AppModule* app, const char* specifier) {
  const shell::MaterializedDependency* best = nullptr;
  for (const shell::MaterializedDependency& d : app->dependencies.list) {
    size_t n = (size_t)d.name.len;
    if (n == 0 || strncmp(specifier, d.name.s, n) != 0 || (specifier[n] != 0 && specifier[n] != '/')) continue;
    // With dependencies "lib" and "lib/sub", the specifier "lib/sub/x" matches both and the longer
    // name wins, whatever their order in the list. For equal names the first one stays.
    if (!best || d.name.len > best->name.len) best = &d;
  }
  return best;
}

// out needs strlen(path) + 1 bytes. "/a//b.js" gives "/a", because the whole run of slashes is
// dropped; "/main.js" gives "/"; a path without a slash is copied unchanged.
void DirectoryOf(const char* path, char* out) {
  size_t len = strlen(path);
  memcpy(out, path, len + 1);
  if (len < 2) return;
  char* slash = strrchr(out, '/');
  if (!slash) return;
  while (slash > out && slash[-1] == '/') slash--;
  if (slash == out) {
    out[1] = 0;  // the root folder keeps its slash
  } else {
    *slash = 0;
  }
}

// Step 7: the joined path as it is, else with ".js" added, resolved to an existing file.
bool ResolveFile(const char* base, const char* rest, char* out) {
  // The exact name is tried first, so for "./util" an existing file "util" wins over "util.js".
  // The 8 spare bytes in joined take the suffix and the terminator once the caller has limited the
  // joined length to kPathMax.
  for (const char* suffix : {"", ".js"}) {
    char joined[kPathMax + 8];
    snprintf(joined, sizeof joined, "%s/%s%s", base, rest, suffix);
    char canonical[kPathMax + 1];
    // The canonical path is what gets returned, not the joined one, so the caller's folder check
    // judges the target of a symbolic link instead of the link's own place.
    if (base::PlatCanonicalPath(joined, canonical, (int)sizeof canonical) && base::PlatFileExists(canonical)) {
      strcpy(out, canonical);
      return true;
    }
  }
  return false;
}

// A specifier starting with '.' is looked up beside the importer; a dependency's bare name gives
// its entry; a dependency's name with a subpath is looked up in its folder; anything else is
// looked up under the application's root, and only for the application's own files. The file found
// must then lie within the root that belongs to the chosen case.
char* ResolveRelative(JSContext* cx, ShellRuntimeImpl* impl, const char* importer, const char* specifier) {
  char path[kPathMax + 1];
  u32 load = 0;
  // The importer's own "?v=" suffix tells which application is importing. A module named without
  // it, such as a "host:" one, can import only what ModuleNormalize settles before calling here.
  AppModule* app = SplitVersion(importer, path, &load) ? ApplicationOf(impl, load) : nullptr;
  if (!app) return Throw(cx, "cannot identify the application importing `%s` from `%s`", specifier, importer);
  const shell::MaterializedDependency* package = PackageOf(app, path);
  char base_dir[kPathMax + 1];
  const char* rest = specifier;
  // For relative imports the root is the importing package's folder, so "../" cannot climb from a
  // dependency into the application around it.
  base::Str root = package ? package->folder : app->root;
  if (specifier[0] == '.') {
    DirectoryOf(path, base_dir);
  } else {
    const shell::MaterializedDependency* dep = DependencyFor(app, specifier);
    if (dep && (size_t)dep->name.len == strlen(specifier)) {
      char name[kPathMax + 32];
      // The recorded entry is used as it stands, with no lookup here, so an unreadable entry is
      // reported only when LoadFile reads it. It carries the importer's load number, which lets
      // imports made by the entry find the same application.
      snprintf(name, sizeof name, "%.*s?v=%u", dep->entry.len, dep->entry.s, load);
      return EngineText(cx, name);
    }
    if (dep) {
      snprintf(base_dir, sizeof base_dir, "%.*s", dep->folder.len, dep->folder.s);
      // Skips the name and its slash: "lib/sub/x.js" with the dependency "lib" leaves "sub/x.js".
      // The root below moves to that dependency's folder, since the file no longer belongs to the
      // importer's package.
      rest = specifier + dep->name.len + 1;
      root = dep->folder;
    } else if (package) {
      // Code inside a dependency does not fall back to the application's root: a bare name there
      // must be a listed dependency, or the import fails.
      return Throw(cx, "cannot resolve module `%s` from `%s`", specifier, importer);
    } else {
      // A specifier with a leading slash that matches no dependency comes here too and is joined
      // below the root, so "/lib/x.js" means the application's lib/x.js and not a path of the file
      // system.
      snprintf(base_dir, sizeof base_dir, "%.*s", app->root.len, app->root.s);
      root = app->root;
    }
  }
  // Measured before joining, because snprintf in ResolveFile would cut an overlong path silently
  // and might then look up a different file. The 1 stands for the slash between the two parts.
  size_t joined = strlen(base_dir) + 1 + strlen(rest);
  if (joined == 0 || joined > kPathMax) return Throw(cx, "module path `%s` is too long", specifier);
  char resolved[kPathMax + 1];
  if (!ResolveFile(base_dir, rest, resolved)) {
    if (strcmp(specifier, "vorn-component") == 0) {
      return Throw(cx,
                   "cannot resolve module `%s`: this runtime has no component catalog. `vorn-shell` provides it with "
                   "its default `components` feature; a build without that feature, or an embedding host that "
                   "registers no catalog, does not.",
                   specifier);
    }
    return Throw(cx, "cannot resolve module `%s` from `%s`", specifier, importer);
  }
  char root_text[kPathMax + 1];
  snprintf(root_text, sizeof root_text, "%.*s", root.len, root.s);
  // This must follow ResolveFile: only a resolved path shows where "../" steps and symbolic links
  // lead. The comparison is textual, so the root has to be in canonical form as well.
  if (!WithinRoot(base::Str(root_text), base::Str(resolved))) {
    return Throw(cx, "module `%s` resolves outside the application directory `%s`", specifier, root_text);
  }
  char name[kPathMax + 32];
  // The engine keeps modules by name, so the load number keeps the same file in two loads apart:
  // each load compiles its own module instead of receiving the earlier one.
  snprintf(name, sizeof name, "%s?v=%u", resolved, load);
  return EngineText(cx, name);
}

// --- Loading ---

JSModuleDef* Compile(JSContext* cx, const char* name, base::Str source) {
  // Compiles without running. A null source becomes an empty text, because JS_Eval needs a valid
  // pointer; it also expects a zero byte right after the given length, which the source passed in
  // must provide.
  JSValue v = JS_Eval(cx, source.s ? source.s : "", (size_t)(source.s ? source.len : 0), name,
                      JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
  if (JS_IsException(v)) return nullptr;
  JSModuleDef* m = (JSModuleDef*)JS_VALUE_GET_PTR(v);
  // The context's module list keeps the module alive, so the value's reference is dropped here and
  // the bare pointer stays usable.
  JS_FreeValue(cx, v);
  return m;
}

JSModuleDef* LoadBuiltin(JSContext* cx, const char* name) {
  // Export names have to be declared before the engine links the importers; their values follow
  // later, when the engine calls InitBuiltinModule to evaluate the module.
  JSModuleDef* m = JS_NewCModule(cx, name, InitBuiltinModule);
  if (!m) return nullptr;
  const char* const* exports = nullptr;
  int count = 0;
  // The result is not needed: for a name without a row the count is 0, and the module is created
  // with no exports.
  ModuleExports(name, &exports, &count);
  for (int i = 0; i < count; i++) {
    if (JS_AddModuleExport(cx, m, exports[i]) < 0) return nullptr;
  }
  return m;
}

JSModuleDef* LoadHost(JSContext* cx, const char* canonical) {
  const char* q = strrchr(canonical, '?');
  if (!q || q[1] != 'm' || q[2] != '=' || !q[3]) return nullptr;
  u64 generation = 0;
  for (const char* d = q + 3; *d; d++) {
    // The limit is tested before multiplying: at most 1844674407370955160 may be extended, and ten
    // times that plus 9 still fits 64 bits. The few values above 18446744073709551609 are refused
    // too.
    if (*d < '0' || *d > '9' || generation > (~0ull - 9) / 10) return nullptr;
    generation = generation * 10 + (u64)(*d - '0');
  }
  // 5 is the length of "host:". In "host:db?m=3" the '?' is at index 7, which leaves 2 bytes,
  // "db".
  base::Str name(canonical + 5, (int)(q - canonical - 5));
  HostModules* set = HostModulesCurrent();
  HostModule* module = set ? HostModulesGet(set, name) : nullptr;
  // The generation in the name dates from normalising. If the registry has changed since, the
  // functions found now may not be those the import was resolved against, so the load fails
  // instead of mixing the two.
  if (!module || HostModulesGeneration(set) != generation) {
    if (set) HostModulesRelease(set);
    JS_ThrowReferenceError(cx,
                           "the HostModule registry changed while `%.*s` was being imported; export modules before "
                           "loading an application",
                           name.len, name.s);
    return nullptr;
  }
  base::StrBuilder source;
  bool ok = true;
  for (int i = 0; ok && i < module->functions.len; i++) {
    const HostFunction* fn = module->functions[i];
    // The function's name is written bare after `export const`, where quoting is impossible, so
    // anything but an identifier would break or alter the generated source.
    if (!HostIsIdentifier(fn->name)) {
      JS_ThrowReferenceError(cx, "HostModule `%.*s` registered `%.*s`, which is not a JavaScript identifier", name.len,
                             name.s, fn->name.len, fn->name.s);
      ok = false;
      break;
    }
    // An async function "query" of the module "db" becomes `export const
    // query=(...args)=>__host_async_call("db","query",args);`. Only the two names are embedded,
    // and the call looks the function up by them.
    source.Append(base::Str("export const "));
    source.Append(fn->name);
    source.Append(base::Str(fn->is_async ? "=(...args)=>__host_async_call(" : "=(...args)=>__host_call("));
    AppendJsQuoted(&source, name);
    source.AppendChar(',');
    AppendJsQuoted(&source, fn->name);
    source.Append(base::Str(",args);\n"));
  }
  // Released only after the loop, because module and its functions belong to the set. Each path
  // that obtained a set has to release it, the failing ones included.
  HostModulesRelease(set);
  if (!ok) return nullptr;
  return Compile(cx, canonical, source.AsStr());
}

JSModuleDef* LoadFile(JSContext* cx, const char* canonical) {
  char path[kPathMax + 1];
  // A name without a valid "?v=" suffix is taken whole as the path.
  if (!SplitVersion(canonical, path, nullptr)) snprintf(path, sizeof path, "%s", canonical);
  ShellError error;
  base::Str bytes = ReadModuleFileTemp(base::Str(path), &error);
  if (!bytes.s) {
    // The message goes through "%s" because it can contain the module's path, in which a percent
    // sign would otherwise be read as a format.
    JS_ThrowReferenceError(cx, "%s", ShellErrorIsEmpty(error) ? "module load failed" : error.text);
    ShellErrorClear(&error);
    return nullptr;
  }
  JSModuleDef* m = Compile(cx, canonical, bytes);
  // Set between compiling and evaluating, so the module's top-level code can already read
  // import.meta.url. The canonical name is passed whole, as SetFileImportMeta removes the suffix
  // itself.
  if (m) SetFileImportMeta(cx, m, canonical);
  return m;
}

}  // namespace

// Matches whole names only, so "os/x" is no built-in. A built-in's canonical name equals its
// specifier, which is why ModuleNormalize and ModuleLoad can both ask here.
bool IsBuiltin(const char* name) {
  for (const char* b : kBuiltins) {
    if (strcmp(b, name) == 0) return true;
  }
  return false;
}

bool ModuleExports(const char* name, const char* const** out, int* count) {
  const BuiltinModule* row = BuiltinRow(name);
  *out = row ? row->exports : nullptr;
  *count = row ? row->count : 0;
  return row != nullptr;
}

// Called by the engine when a built-in module is evaluated. It learns which module it serves from
// the module's name, reads the backing object from the global object and fills the exports
// LoadBuiltin declared. The script library must therefore have installed its globals by then; a
// property it lacks is exported as undefined, without an error.
int InitBuiltinModule(JSContext* cx, JSModuleDef* m) {
  JSAtom atom = JS_GetModuleName(cx, m);
  const char* name = JS_AtomToCString(cx, atom);
  JS_FreeAtom(cx, atom);
  if (!name) return -1;
  const BuiltinModule* row = BuiltinRow(name);
  // row points into the static table and not into name, so name can be released before row is
  // used.
  JS_FreeCString(cx, name);
  JSValue global = JS_GetGlobalObject(cx);
  JSValue backing = JS_GetPropertyStr(cx, global, row ? row->backing : "__vorn");
  JS_FreeValue(cx, global);
  if (JS_IsException(backing)) return -1;
  int result = 0;
  for (int i = 0; row && i < row->count && result == 0; i++) {
    // JS_SetModuleExport takes over the value it is given, even when it fails. The default export
    // therefore needs a reference of its own, as backing is released after the loop.
    JSValue v = strcmp(row->exports[i], "default") == 0 ? JS_DupValue(cx, backing)
                                                        : JS_GetPropertyStr(cx, backing, row->exports[i]);
    if (JS_IsException(v) || JS_SetModuleExport(cx, m, row->exports[i], v) < 0) result = -1;
  }
  JS_FreeValue(cx, backing);
  return result;
}

// The order decides who wins a name: built-in, then catalog, then host module, then file. The
// first two keep their specifier as canonical name, so importers in any application share one
// module.
char* ModuleNormalize(JSContext* cx, const char* importer, const char* specifier, void* opaque) {
  ShellRuntimeImpl* impl = static_cast<ShellRuntimeImpl*>(opaque);
  const char* catalog = CatalogName(impl);
  if (IsBuiltin(specifier) || (catalog && strcmp(specifier, catalog) == 0)) return EngineText(cx, specifier);
  // Specifiers that look like paths skip the host registry, so a host module can be imported only
  // by a bare name.
  if (specifier[0] != '.' && specifier[0] != '/' && specifier[0] != '\\') {
    HostModules* set = HostModulesCurrent();
    if (set && HostModulesGet(set, base::Str(specifier))) {
      char name[kPathMax + 64];
      // With the generation in the name, an import made after a registry change gets a new module
      // instead of the one the engine holds for the earlier state.
      snprintf(name, sizeof name, "host:%s?m=%llu", specifier, (unsigned long long)HostModulesGeneration(set));
      HostModulesRelease(set);
      return EngineText(cx, name);
    }
    if (set) HostModulesRelease(set);
  }
  return ResolveRelative(cx, impl, importer, specifier);
}

// Picks the loader from the form of the canonical name alone. The catalog is compared before the
// built-ins, so a registry whose module name equals a built-in's takes that name over.
JSModuleDef* ModuleLoad(JSContext* cx, const char* canonical, void* opaque) {
  ShellRuntimeImpl* impl = static_cast<ShellRuntimeImpl*>(opaque);
  const char* catalog = CatalogName(impl);
  // The catalog's source is generated from the frozen registry on the first import and kept for
  // the runtime's lifetime: its state proof never changes.
  if (catalog && strcmp(canonical, catalog) == 0) {
    if (!impl->catalog_source.s)
      impl->catalog_source = impl->owner->registry->JavaScriptModuleSource(impl->state_proof);
    if (!impl->catalog_source.s) {
      JS_ThrowReferenceError(cx, "the component module `%s` could not be generated: out of memory", catalog);
      return nullptr;
    }
    return Compile(cx, canonical, impl->catalog_source);
  }
  if (IsBuiltin(canonical)) return LoadBuiltin(cx, canonical);
  if (strncmp(canonical, "host:", 5) == 0) return LoadHost(cx, canonical);
  return LoadFile(cx, canonical);
}

void SetFileImportMeta(JSContext* cx, JSModuleDef* m, const char* name) {
  char path[kPathMax + 1];
  if (!SplitVersion(name, path, nullptr)) snprintf(path, sizeof path, "%s", name);
  // `| 0x20` folds ASCII letters to lower case, so "C:/x" and "c:\x" both count as drive paths.
  // Each later byte is read only if the earlier one matched, which keeps short names within
  // bounds.
  bool drive =
      ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
  // Names that are no absolute path, such as "<module>", get no import.meta.url at all.
  if (path[0] != '/' && path[0] != '\\' && !drive) return;
  base::StrBuilder url;
  url.Append(base::Str("file://"));
  if (path[0] != '/') url.AppendChar('/');
  for (const char* p = path; *p; p++) {
    unsigned char c = (unsigned char)*p;
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("-./:_~", c);
    if (plain) {
      url.AppendChar((char)c);
    } else {
      char esc[4];
      snprintf(esc, sizeof esc, "%%%02X", c);
      url.Append(base::Str(esc, 3));
    }
  }
  JSValue meta = JS_GetImportMeta(cx, m);
  if (JS_IsException(meta)) return;
  // JS_SetPropertyStr takes over the new string, so only meta is released afterwards.
  JS_SetPropertyStr(cx, meta, "url", JS_NewStringLen(cx, url.AsStr().s, (size_t)url.len));
  JS_FreeValue(cx, meta);
}

void AppendJsQuoted(base::StrBuilder* b, base::Str text) {
  b->AppendChar('"');
  for (int i = 0; i < text.len; i++) {
    unsigned char c = (unsigned char)text.s[i];
    if (c == '\t') {
      b->Append(base::Str("\\t"));
    } else if (c == '\n') {
      b->Append(base::Str("\\n"));
    } else if (c == '\r') {
      b->Append(base::Str("\\r"));
    } else if (c == '"' || c == '\\') {
      // Without the backslash a quote in the text would end the literal early, and the rest would
      // be read as code.
      b->AppendChar('\\');
      b->AppendChar((char)c);
    } else if (c < 32) {
      char esc[8];
      snprintf(esc, sizeof esc, "\\u00%02x", c);
      b->Append(base::Str(esc, 6));
    } else {
      b->AppendChar((char)c);
    }
  }
  b->AppendChar('"');
}

base::Str ReadModuleFileTemp(base::Str path, ShellError* error) {
  if (error) ShellErrorClear(error);
  // The upper limit also protects the copy into z below, which has room for kPathMax bytes and a
  // terminator.
  if (path.len <= 0 || path.len > kPathMax) {
    ShellErrorSet(error, base::Str("module path is empty or too long"));
    return base::Str();
  }
  base::Str bytes = base::ReadBoundedFileTemp(path, kModuleFileLimit);
  if (!bytes.s) {
    // The read refused what is not a regular file without waiting on it; the reason is looked
    // up only for the message.
    char z[kPathMax + 1];
    memcpy(z, path.s, (size_t)path.len);
    z[path.len] = 0;
    struct stat st;
    // If stat itself fails, for a missing file for instance, the general "failed" message is used.
    // Nothing but the wording depends on this second look at the file.
    bool irregular = stat(z, &st) == 0 && !S_ISREG(st.st_mode);
    char text[kPathMax + 64];
    snprintf(text, sizeof text, irregular ? "module `%.*s` is not a regular file" : "reading module `%.*s` failed",
             path.len, path.s);
    ShellErrorSet(error, base::Str(text));
  }
  return bytes;
}

// A matching prefix must end at a slash or at the path's end: "/app" contains "/app/x.js" but not
// "/apple/x.js". Both texts must already be canonical, since ".." is not interpreted, and root
// must not end in a slash.
bool WithinRoot(base::Str root, base::Str path) {
  if (root.len <= 0 || path.len < root.len || memcmp(path.s, root.s, (size_t)root.len) != 0) return false;
  return path.len == root.len || path.s[root.len] == '/';
}

void AppendAgentsSection(base::StrBuilder* b, bool* first, const char* module, const char* description,
                         const char* const* names, int count) {
  // Leaves *first untouched, so a skipped module does not cost the next one its place as first
  // section.
  if (!module) return;
  // A null first counts as not being the first section, so a line break is written.
  if (first && *first) {
    *first = false;
  } else {
    b->AppendChar('\n');
  }
  char head[512];
  int n = snprintf(head, sizeof head, "- `\"%s\"` \xE2\x80\x94 %s: ", module, description ? description : "");
  // snprintf returns the length it wanted, not what it stored. A head of 600 bytes is therefore
  // cut to the 511 held in the buffer; the names are appended directly and have no such limit.
  b->Append(base::Str(head, n < (int)sizeof head ? n : (int)sizeof head - 1));
  for (int i = 0; i < count; i++) {
    if (i > 0) b->Append(base::Str(", "));
    b->AppendChar('`');
    b->Append(base::Str(names[i]));
    b->AppendChar('`');
  }
}

// --- Modules given by the host ---

namespace {

// The compiled module's own record, which evaluation keeps alive in the context; null with the
// failure captured.
JSModuleDef* CompileGiven(ShellRuntimeImpl* impl, const char* name, base::Str source, JSValue* compiled,
                          ShellError* error) {
  *compiled = shell::EvalText(impl, source, name, JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY, error);
  // The pointer is only borrowed from *compiled, which still holds the reference that LoadModule
  // hands to JS_EvalFunction.
  return JS_IsException(*compiled) ? nullptr : (JSModuleDef*)JS_VALUE_GET_PTR(*compiled);
}

// The module's default export when it is a function; JS_UNDEFINED with the failure set otherwise.
JSValue DefaultExport(ShellRuntimeImpl* impl, JSModuleDef* m, ShellError* error) {
  JSContext* cx = impl->context;
  // Meaningful only once evaluation has settled: before that, the default binding may not be
  // initialised, and reading it throws.
  JSValue space = JS_GetModuleNamespace(cx, m);
  if (JS_IsException(space)) {
    CaptureException(impl, error);
    return JS_UNDEFINED;
  }
  JSValue value = JS_GetPropertyStr(cx, space, "default");
  JS_FreeValue(cx, space);
  if (JS_IsException(value)) {
    CaptureException(impl, error);
    return JS_UNDEFINED;
  }
  // A JavaScript class is a function, so this accepts classes, but it accepts plain functions too;
  // whether the value extends View is not tested here. The reference passes to the caller.
  if (JS_IsFunction(cx, value)) return value;
  JS_FreeValue(cx, value);
  ShellErrorSet(error, base::Str("main.js must `export default` a class that extends View"));
  return JS_UNDEFINED;
}

}  // namespace

// Compiles, sets import.meta.url, evaluates, waits for the promise and only then reads the default
// export. Each step runs only if the one before succeeded, so *error keeps the first failure. The
// scope guard stays in place throughout, so top-level code and the waiting run under the given
// policy and application.
ViewType* LoadModule(ShellRuntime* runtime, base::Str name, base::Str source, AppModule* application, Policy* policy,
                     ShellError* error) {
  if (error) ShellErrorClear(error);
  ShellRuntimeImpl* impl = runtime ? runtime->impl : nullptr;
  if (!impl || !impl->context) {
    ShellErrorSet(error, base::Str("the script runtime has no JavaScript engine"));
    return nullptr;
  }
  // Module code runs on no window's behalf: it may start tasks but has nothing to draw into.
  shell::CallScopeGuard scope =
      shell::ScopeEnter(nullptr, nullptr, ScopePhaseTask, kNoEntity, policy, runtime, application);
  shell::HostEntry entry(impl);
  // The engine and SetFileImportMeta take a zero-terminated name, which a base::Str need not be;
  // hence the copy, freed once the module has settled or failed.
  base::Str owned = base::StrDup(name.len > 0 ? name : base::Str("<module>"));
  if (!owned.s) {
    ShellErrorSet(error, base::Str("out of memory"));
    return nullptr;
  }
  JSContext* cx = impl->context;
  JSValue compiled = JS_UNDEFINED;
  JSModuleDef* m = CompileGiven(impl, owned.s, source, &compiled, error);
  ViewType* type = nullptr;
  if (m) {
    SetFileImportMeta(cx, m, owned.s);
    // The compiled value must not be released afterwards, whether evaluation succeeds or fails. m
    // stays usable because the context keeps the module.
    JSValue result = JS_EvalFunction(cx, compiled);  // takes the compiled module
    bool ok = !JS_IsException(result);
    if (!ok) CaptureException(impl, error);
    // Evaluating a module gives a promise, so an error thrown by its top-level code can arrive as
    // a rejection here instead of as an exception above.
    ok = ok && Await(impl, result, error);
    JS_FreeValue(cx, result);
    JSValue cls = ok ? DefaultExport(impl, m, error) : JS_UNDEFINED;
    if (!JS_IsUndefined(cls)) {
      type = ViewTypeNew(runtime, cls, application);
      if (!type) ShellErrorSet(error, base::Str("out of memory"));
      // This function's reference to the class is dropped whether or not a view type was created.
      JS_FreeValue(cx, cls);
    }
  }
  base::StrFree(owned);
  return type;
}

ViewType* ShellRuntime::LoadSource(base::Str name, base::Str source, ShellError* error) {
  return LoadSource(name, source, nullptr, error);
}

// Passes no application. Unless name ends in the "?v=" number of a loaded application, the
// module's file imports fail in ResolveRelative; built-in, catalog and host modules still resolve.
ViewType* ShellRuntime::LoadSource(base::Str name, base::Str source, Policy* policy, ShellError* error) {
  return LoadModule(this, name, source, nullptr, policy, error);
}

}  // namespace vorn
