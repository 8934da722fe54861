// The application manifest: reading and validating it (the first failure stops with its message),
// its schema, the folder identity of bundles and plug-in unloading. Paths are built in fixed
// 1,024-byte buffers; a longer one counts as absent.

#include "vorn/shell/app_manifest.h"

#include <cstdio>
#include <cstdlib>

#include "vorn/base/arena.h"
#include "vorn/base/hash.h"
#include "vorn/base/json.h"
#include "vorn/base/platform.h"
#include "vorn/shell/fetch.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_folders.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn::shell {

namespace {

constexpr int kPathBuffer = 1024;

// "%s/vorn-shell.json" into out; false when it needs 1,024 bytes or more.
bool ManifestPath(base::Str folder, char (&out)[kPathBuffer]) {
  // snprintf returns the length without the terminator, so 1023 is the longest path that fits.
  // `/apps/demo` gives 10 + 1 + 15 = 26 bytes.
  int n = snprintf(out, sizeof out, "%.*s/%s", folder.len, folder.s ? folder.s : "", kManifestName);
  return n > 0 && n < kPathBuffer;
}

void SetError(ShellError* error, const char* path, const char* what) {
  char text[kPathBuffer + 128];
  snprintf(text, sizeof text, "%s: %s", path, what);
  ShellErrorSet(error, base::Str(text));
}

}  // namespace

// The arena holds the strings and the JSON tree of the manifest, so none of its texts may be used
// after the manifest is destroyed. PluginManifestParse checks for an arena that could not be made.
PluginManifest::PluginManifest() : arena(base::ArenaNew()) {}

// The lists keep their storage outside the arena and are freed one by one. The arena goes last,
// since the loop still reads through the grant pointers.
PluginManifest::~PluginManifest() {
  dependencies.Free();
  fs_read.Free();
  fs_write.Free();
  fs_execute.Free();
  network_hosts.Free();
  for (ManifestHttpGrant* g : http_grants) {
    g->methods.Free();
    g->paths.Free();
    g->path_prefixes.Free();
  }
  http_grants.Free();
  process_env.Free();
  if (arena) base::ArenaDelete(arena);
}

// Tests existence only; whether the content is valid shows when PluginManifestRead runs. Callers
// use it to tell an application without a manifest from one with a broken manifest.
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
  // The text is temporary, which is enough because PluginManifestParse copies the strings it keeps
  // into the manifest's arena.
  base::Str text = base::ReadBoundedFileTemp(base::Str(path), kManifestMaxBytes);
  if (!text.s) {
    SetError(error, path, "cannot read the manifest");
    return false;
  }
  // The parser knows no path, so its message is collected separately and then prefixed with the
  // file it concerns.
  ShellError inner;
  bool ok = PluginManifestParse(text, manifest, &inner);
  if (!ok) ShellErrorSet(error, base::fmt("%s: %s", path, ShellErrorText(inner)));
  ShellErrorClear(&inner);
  return ok;
}

// --- Parsing ---

const char* JsonTypeName(const JsonValue* v) {
  // Indexed by the kind's number, so the order must stay that of the JSON kinds from null to
  // object.
  static const char* const kNames[] = {"null", "a boolean", "a number", "a string", "an array", "an object"};
  return v && v->kind <= kJsonObject ? kNames[v->kind] : "a value";
}

// Returns false so that a check can set its message and leave in one statement.
bool ManifestFail(ShellError* error, base::Str message) {
  ShellErrorSet(error, message);
  return false;
}

// Refuses unknown fields, so a misspelt optional field is reported instead of being silently
// ignored. Missing fields are not its concern; count must match the length of keys.
bool HasOnly(const JsonValue* value, const char* const* keys, int count, base::Str context, ShellError* error) {
  if (!value || value->kind != kJsonObject)
    return ManifestFail(error, base::fmt("%s must be an object, found %s", context, JsonTypeName(value)));
  for (const JsonValue* m = value->firstChild; m; m = m->next) {
    bool known = false;
    for (int i = 0; i < count && !known; i++) known = base::StrEq(m->key, keys[i]);
    if (!known) return ManifestFail(error, base::fmt("unknown field `%s` in %s", m->key, context));
  }
  return true;
}

// An explicit null counts as missing. The result points into the parsed tree and is not a copy.
bool RequiredString(const JsonValue* object, const char* key, base::Str* out, ShellError* error) {
  const JsonValue* v = JsonGet(object, key);
  if (!v || v->kind == kJsonNull) return ManifestFail(error, base::fmt("missing field `%s`", key));
  if (v->kind != kJsonString)
    return ManifestFail(error, base::fmt("field `%s` must be a string, found %s", key, JsonTypeName(v)));
  if (v->string.len == 0) return ManifestFail(error, base::fmt("field `%s` is empty", key));
  *out = v->string;
  return true;
}

// A check of the text alone, with both kinds of slash as separators; links are resolved later,
// when EntryInside looks at the real file. A colon is refused anywhere, which rules out drive
// letters and URLs.
bool ValidEntry(base::Str entry) {
  if (entry.len == 0 || entry.s[0] == '/' || entry.s[0] == '\\') return false;
  int start = 0;
  // Runs one step past the end so that the last segment is checked like the others. In
  // `lib/../main.js` the segment from 4 to 6 is `..` and fails; `a..b/main.js` passes, because its
  // first segment is four bytes long.
  for (int i = 0; i <= entry.len; i++) {
    if (i < entry.len && entry.s[i] == ':') return false;
    if (i == entry.len || entry.s[i] == '/' || entry.s[i] == '\\') {
      if (i - start == 2 && entry.s[start] == '.' && entry.s[start + 1] == '.') return false;
      start = i + 1;
    }
  }
  return true;
}

// Outputs are optional and written only on success. For `1.20.3-beta` they get 1, 20 and 3; the
// suffix is checked for its characters but reaches no output, so it plays no part in comparisons.
bool ParseSemver(base::Str text, int* major, int* minor, int* patch) {
  int values[3] = {0, 0, 0};
  int i = 0;
  for (int part = 0; part < 3; part++) {
    if (i >= text.len || text.s[i] < '0' || text.s[i] > '9') return false;
    // A number may be a plain 0 but not start with one: `0.1.0` passes, `01.2.3` does not.
    if (text.s[i] == '0' && i + 1 < text.len && text.s[i + 1] >= '0' && text.s[i + 1] <= '9') return false;
    i64 v = 0;
    while (i < text.len && text.s[i] >= '0' && text.s[i] <= '9') {
      // Tested before the next digit is added, so the value can reach at most 1000000009, which
      // still fits the int it is stored in.
      if (v > 100000000) return false;
      v = v * 10 + (text.s[i] - '0');
      i++;
    }
    values[part] = int(v);
    if (part < 2) {
      if (i >= text.len || text.s[i] != '.') return false;
      i++;
    }
  }
  if (i < text.len) {
    if (text.s[i] != '-' && text.s[i] != '+') return false;
    for (; i < text.len; i++) {
      char c = text.s[i];
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                c == '+';
      if (!ok) return false;
    }
  }
  if (major) *major = values[0];
  if (minor) *minor = values[1];
  if (patch) *patch = values[2];
  return true;
}

// Follows Git's own rules for reference names, so a bad name fails while the manifest is read and
// not later inside Git.
bool ValidGitRefName(base::Str ref) {
  if (ref.len == 0 || base::StrEq(ref, "@")) return false;
  char last = ref.s[ref.len - 1], first = ref.s[0];
  // A leading `-` matters most: on a Git command line such a name would be read as an option.
  if (last == '.' || last == '/' || first == '-' || first == '.' || first == '/') return false;
  if (base::StrContains(ref, base::Str("..")) || base::StrContains(ref, base::Str("@{")) ||
      base::StrContains(ref, base::Str("//")))
    return false;
  for (int i = 0; i < ref.len; i++) {
    unsigned char c = (unsigned char)ref.s[i];
    // Everything below `!` covers the control bytes and the space. Bytes from 128 up pass, so
    // names in UTF-8 are allowed.
    if (c < '!' || c == 127 || c == '*' || c == ':' || c == '?' || c == '[' || c == '\\' || c == '^' || c == '~')
      return false;
  }
  int start = 0;
  for (int i = 0; i <= ref.len; i++) {
    if (i < ref.len && ref.s[i] != '/') continue;
    // Git applies these rules to each slash-separated part, so `feature/.x` and `x.lock/y` fail
    // although the whole name neither starts with a dot nor ends in `.lock`.
    base::Str part(ref.s + start, i - start);
    if (part.len == 0 || part.s[0] == '.') return false;
    if (part.len > 4 && base::StrEndsWith(part, base::Str(".lock"))) return false;
    start = i + 1;
  }
  return true;
}

// Adds the accepted forms to every dependency message, so callers pass just the specific reason.
bool SetDependencyError(ShellError* error, base::Str inner) {
  return ManifestFail(
      error, base::fmt("invalid `dependencies`: %s. Use a GitHub owner/repository shorthand or full Git URL with an "
                       "optional #ref, or an object with a Git URL, exactly one non-empty `branch` or `tag`, and an "
                       "optional repository-relative `entry`",
                       inner));
}

// The host of the owner/repository shorthand: a setting of the environment, so that a mirror or a
// test can stand in for the public one.
base::Str ManifestShorthandHost() {
  // A variable that is set but empty counts as unset. The result may point into the environment's
  // own storage, so the caller formats it into a copy at once.
  const char* host = std::getenv("VORN_SHELL_GIT_HOST");
  return host && host[0] ? base::Str(host) : base::Str("github.com");
}

// The space is refused too, as it lies below `!`; an empty string passes.
bool ManifestNoControlBytes(base::Str s) {
  for (int i = 0; i < s.len; i++)
    if ((unsigned char)s.s[i] < '!') return false;
  return true;
}

// Checks one side of owner/repository. `.` and `..` consist of allowed characters but would act as
// path steps in the URL built from them.
bool ManifestShorthandPart(base::Str part) {
  if (part.len == 0 || base::StrEq(part, ".") || base::StrEq(part, "..")) return false;
  for (int i = 0; i < part.len; i++) {
    char c = part.s[i];
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The string form: fills git and ref; false with the inner message.
bool ParseDependencyString(base::Arena* arena, base::Str text, GitDependency* dep, base::Str* inner) {
  // Counts the `#` signs and keeps the position of the first. In `owner/repo#v2` it is 10, which
  // gives the location `owner/repo` and the ref `v2`.
  int hashes = 0, hash = -1;
  for (int i = 0; i < text.len; i++)
    if (text.s[i] == '#') hashes++, hash = hash < 0 ? i : hash;
  // Blanks or control bytes at either end are refused, not trimmed.
  if (text.len == 0 || (unsigned char)text.s[0] < '!' || (unsigned char)text.s[text.len - 1] < '!' || hashes > 1) {
    *inner = base::Str("a string dependency must be a Git URL or GitHub owner/repository with one optional #Git ref");
    return false;
  }
  base::Str location = text, ref;
  if (hash >= 0) {
    if (hash == text.len - 1) {
      *inner = base::Str("a string dependency #Git ref must not be empty");
      return false;
    }
    ref = base::Str(text.s + hash + 1, text.len - hash - 1);
    if (!ValidGitRefName(ref)) {
      *inner = base::fmt("string dependency selector `%s` is not a valid Git ref", ref);
      return false;
    }
    location = base::Str(text.s, hash);
  }
  // Recognises the scp form, such as `git@host:owner/repo`: a user before the first colon, no
  // slash before it and one after it. A text with `://` is a URL whatever colons it has, so that
  // is tested first.
  int colon = -1;
  for (int i = 0; i < location.len && colon < 0; i++)
    if (location.s[i] == ':') colon = i;
  bool url = base::StrContains(location, base::Str("://"));
  bool scp = false;
  if (!url && colon > 0) {
    base::Str before(location.s, colon), after(location.s + colon + 1, location.len - colon - 1);
    scp = base::StrContains(before, base::Str("@")) && !base::StrContains(before, base::Str("/")) &&
          base::StrContains(after, base::Str("/"));
  }
  if (url || scp) {
    // A text that starts or ends with `://` has no scheme or no address.
    if (!ManifestNoControlBytes(location) || base::StrStartsWith(location, base::Str("://")) ||
        base::StrEndsWith(location, base::Str("://"))) {
      *inner = base::Str("a string dependency must contain a valid Git URL");
      return false;
    }
    dep->git = base::StrDup(arena, location);
    // Without a `#` the ref stays empty here; unlike the shorthand, a full URL gets no default
    // branch name.
    dep->ref = base::StrDup(arena, ref);
  } else {
    int slash = -1, slashes = 0;
    for (int i = 0; i < location.len; i++)
      if (location.s[i] == '/') slashes++, slash = slash < 0 ? i : slash;
    // The slash count is tested first: with no slash the position is -1, and the slices after it
    // would get a negative length.
    bool ok = slashes == 1 && ManifestShorthandPart(base::Str(location.s, slash)) &&
              ManifestShorthandPart(base::Str(location.s + slash + 1, location.len - slash - 1));
    if (!ok) {
      *inner = base::Str("GitHub shorthand must contain exactly owner/repository plus an optional #Git ref");
      return false;
    }
    dep->git = base::StrDup(arena, base::fmt("https://%s/%s", ManifestShorthandHost(), location));
    dep->ref = base::StrDup(arena, ref.len > 0 ? ref : base::Str("main"));
  }
  // The string form has no way to name an entry, so it gets the same default as an object without
  // one. The from_string mark makes ParseDependencies skip the branch, tag and entry checks, which
  // do not apply to it.
  dep->entry = base::StrDup(arena, base::Str("index.js"));
  dep->from_string = true;
  return true;
}

// Accepts names such as `tool` or `@scope/tool`. Refuses whatever an import could mistake for a
// path or URL: a leading dot or slash, a backslash, a colon, an empty segment or a `..` segment.
bool ManifestValidModuleName(base::Str name) {
  if (name.len == 0 || name.s[0] == '.' || name.s[0] == '/') return false;
  if (base::StrContains(name, base::Str("\\")) || base::StrContains(name, base::Str(":"))) return false;
  int start = 0;
  for (int i = 0; i <= name.len; i++) {
    if (i < name.len && name.s[i] != '/') continue;
    if (i - start == 0 || (i - start == 2 && name.s[start] == '.' && name.s[start + 1] == '.')) return false;
    start = i + 1;
  }
  return true;
}

// Blank means empty or made of spaces and control bytes, so a field holding a single space is
// treated like an empty one.
bool ManifestBlank(base::Str s) {
  for (int i = 0; i < s.len; i++)
    if ((unsigned char)s.s[i] >= '!') return false;
  return true;
}

bool ParseDependencies(const JsonValue* value, PluginManifest* out, ShellError* error) {
  // The block is optional; absent and null both leave the list empty.
  if (!value || value->kind == kJsonNull) return true;
  if (value->kind != kJsonObject) return SetDependencyError(error, base::Str("the block must be an object"));
  base::Arena* arena = out->arena;
  for (const JsonValue* m = value->firstChild; m; m = m->next) {
    base::Str name = m->key, inner;
    ManifestDependency d;
    d.name = base::StrDup(arena, name);
    if (m->kind == kJsonObject) {
      const char* const keys[] = {"git", "branch", "tag", "entry"};
      for (const JsonValue* k = m->firstChild; k; k = k->next) {
        bool known = false;
        for (const char* key : keys) known = known || base::StrEq(k->key, key);
        if (!known) return SetDependencyError(error, base::fmt("unknown field `%s` in `%s`", k->key, name));
      }
      const JsonValue* git = JsonGet(m, "git");
      // The types are settled for all four fields before any value is read, so the code below can
      // use git->string without another test. A null in an optional field counts as absent.
      bool shape = git && git->kind == kJsonString;
      for (const char* key : {"branch", "tag", "entry"}) {
        const JsonValue* v = JsonGet(m, key);
        shape = shape && (!v || v->kind == kJsonString || v->kind == kJsonNull);
      }
      if (!shape)
        return SetDependencyError(
            error,
            base::fmt("`%s` must name a string `git`, and string `branch`, `tag` and `entry` where present", name));
      d.git.git = base::StrDup(arena, git->string);
      d.git.branch = base::StrDup(arena, JsonString(JsonGet(m, "branch"), base::Str()));
      d.git.tag = base::StrDup(arena, JsonString(JsonGet(m, "tag"), base::Str()));
      base::Str entry = JsonString(JsonGet(m, "entry"), base::Str());
      const JsonValue* e = JsonGet(m, "entry");
      // Only an absent or null entry gets the default. An empty string is kept as given, and
      // ValidEntry refuses it further down.
      d.git.entry = base::StrDup(arena, e && e->kind == kJsonString ? entry : base::Str("index.js"));
    } else if (m->kind == kJsonString) {
      if (!ParseDependencyString(arena, m->string, &d.git, &inner)) return SetDependencyError(error, inner);
    } else {
      return SetDependencyError(error, base::fmt("`%s` must be a string or an object", name));
    }
    if (!ManifestValidModuleName(name))
      return SetDependencyError(error, base::fmt("`%s` is not a valid bare module name", name));
    // Names the host keeps for itself are refused, since an import of such a name could not mean
    // both.
    if (HostIsReservedSpecifier(name))
      return SetDependencyError(error,
                                base::fmt("`%s` is reserved by vorn-shell and cannot name a Git dependency", name));
    if (ManifestBlank(d.git.git)) return SetDependencyError(error, base::fmt("`%s.git` must not be empty", name));
    if (!d.git.from_string) {
      if (d.git.branch.len > 0 && d.git.tag.len > 0)
        return SetDependencyError(error, base::fmt("`%s` must select either `branch` or `tag`, not both", name));
      // Two filled selectors were refused just above, so equal flags here mean that neither is
      // usable. A branch of one space with the tag `v1` already fails as both, because that test
      // looks at length, not at blankness.
      bool branch = !ManifestBlank(d.git.branch), tag = !ManifestBlank(d.git.tag);
      if (branch == tag)
        return SetDependencyError(error, base::fmt("`%s` must select one non-empty `branch` or `tag`", name));
      base::Str selector = branch ? d.git.branch : d.git.tag;
      if (!ValidGitRefName(selector))
        return SetDependencyError(error, base::fmt("`%s` selector `%s` is not a valid Git ref name", name, selector));
      if (!ValidEntry(d.git.entry))
        return SetDependencyError(error, base::fmt("`%s.entry` must be a path inside the Git repository", name));
    } else if (d.git.ref.len > 0 && !ValidGitRefName(d.git.ref)) {
      return SetDependencyError(error, base::fmt("`%s` selector `%s` is not a valid Git ref", name, d.git.ref));
    }
    // Inserts in name order, so the list does not depend on the order in the file: `b`, `a`, `c`
    // ends as `a`, `b`, `c`. The strict comparison puts an equal name after the earlier one.
    int at = out->dependencies.len;
    while (at > 0 && base::StrCmp(out->dependencies[at - 1].name, name) > 0) at--;
    out->dependencies.InsertAt(at, d);
  }
  return true;
}

bool WindowFail(ShellError* error, base::Str inner) {
  return ManifestFail(error, base::fmt("invalid `window`: %s. Expected an object such as {\"width\": 360, "
                                       "\"height\": 520}, in logical pixels",
                                       inner));
}

bool ParseWindow(const JsonValue* value, PluginManifest* out, ShellError* error) {
  if (!value || value->kind == kJsonNull) return true;
  if (value->kind != kJsonObject) return WindowFail(error, base::Str("expected an object"));
  bool hasW = false, hasH = false;
  f64 w = 0, h = 0;
  for (const JsonValue* m = value->firstChild; m; m = m->next) {
    bool isW = base::StrEq(m->key, "width"), isH = base::StrEq(m->key, "height");
    if (!isW && !isH) return WindowFail(error, base::fmt("unknown field `%s`", m->key));
    if (m->kind != kJsonNumber)
      return WindowFail(error,
                        base::fmt("`%s` must be a positive number of logical pixels, found a non-number", m->key));
    // Written as a negated range so that a NaN would fail as well. The upper bound keeps the value
    // well inside what an f32 can hold.
    if (!(m->number > 0 && m->number < 1e10))
      return WindowFail(error,
                        base::fmt("`%s` must be a positive number of logical pixels, found %g", m->key, m->number));
    // If a field is repeated, the last one wins.
    if (isW) w = m->number, hasW = true;
    if (isH) h = m->number, hasH = true;
  }
  if (!hasW) return WindowFail(error, base::Str("missing field `width`"));
  if (!hasH) return WindowFail(error, base::Str("missing field `height`"));
  // The manifest is touched only once both sides are valid, so has_window never stands beside a
  // half-filled size.
  out->window_width = f32(w), out->window_height = f32(h), out->has_window = true;
  return true;
}

// "memory-limit": a whole number of MiB in the runtime's range; absent or null keeps the default.
bool ParseMemoryLimit(const JsonValue* value, PluginManifest* out, ShellError* error) {
  if (!value || value->kind == kJsonNull) return true;
  f64 n = value->kind == kJsonNumber ? value->number : 0;
  // The range is tested before the cast, as converting a double outside the u32 range is
  // undefined. The last test finds fractions: 64.5 becomes 64 and no longer equals itself.
  if (n < kScriptHeapLimitMinMiB || n > kScriptHeapLimitMaxMiB || n != (f64)(u32)n)
    return ManifestFail(error, base::fmt("invalid `memory-limit`: expected a whole number of MiB from %d to %d",
                                         (int)kScriptHeapLimitMinMiB, (int)kScriptHeapLimitMaxMiB));
  out->memory_limit_mib = (u32)n;
  return true;
}

// Fills out step by step, so after a false return it may already hold some fields; its content
// means something only after true.
bool PluginManifestParse(base::Str text, PluginManifest* out, ShellError* error) {
  ShellErrorClear(error);
  if (!out || !out->arena) return ManifestFail(error, base::Str("manifest output is not initialized"));
  // The tree is built in the manifest's arena and freed with it. Empty text skips the parser and
  // gets the same message as broken JSON.
  JsonValue* root = text.len > 0 ? JsonParse(out->arena, text) : nullptr;
  if (!root) return ManifestFail(error, base::Str("the manifest is not valid JSON"));
  const char* const keys[] = {"id",           "name",         "version", "shell-version", "entry",
                              "dependencies", "capabilities", "window",  "memory-limit"};
  // A new manifest field needs its key in this list, the count raised with it, and an entry in
  // PluginManifestSchema.
  if (!HasOnly(root, keys, 9, base::Str("the manifest"), error)) return false;
  base::Str id, name, entry;
  if (!RequiredString(root, "id", &id, error) || !RequiredString(root, "name", &name, error) ||
      !RequiredString(root, "entry", &entry, error))
    return false;
  if (!ValidId(id))
    return ManifestFail(error, base::fmt("invalid `id` `%s`: use lowercase letters, digits, `.`, `-` and `_`, "
                                         "beginning and ending with a letter or digit",
                                         id));
  if (!ValidEntry(entry))
    return ManifestFail(error, base::fmt("invalid `entry` `%s`: expected a path inside the plugin directory", entry));
  base::Str version("unknown");
  const JsonValue* v = JsonGet(root, "version");
  if (v && v->kind != kJsonNull) {
    // A value of another type is turned into an empty string, so one test refuses both; the
    // message then shows an empty version.
    base::Str given = v->kind == kJsonString ? v->string : base::Str();
    if (given.len == 0 || (!base::StrEq(given, "unknown") && !ParseSemver(given, nullptr, nullptr, nullptr)))
      return ManifestFail(error, base::fmt("invalid `version` `%s`: expected a semantic version", given));
    version = given;
  }
  // An application that names no shell version is taken to fit this one, and the comparison below
  // then finds equal numbers.
  base::Str shell_version(kShellVersion);
  const JsonValue* sv = JsonGet(root, "shell-version");
  int major = 0, minor = 0, patch = 0;
  if (sv && sv->kind != kJsonNull) {
    base::Str given = sv->kind == kJsonString ? sv->string : base::Str();
    if (given.len == 0 || !ParseSemver(given, &major, &minor, &patch))
      return ManifestFail(error, base::fmt("invalid `shell-version` `%s`: expected a semantic version", given));
    shell_version = given;
  } else {
    ParseSemver(shell_version, &major, &minor, &patch);
  }
  int own[3] = {0, 0, 0};
  ParseSemver(base::Str(kShellVersion), &own[0], &own[1], &own[2]);
  int need[3] = {major, minor, patch};
  // Compares from the major number down, and the first difference decides. Needing 0.3.9 on 0.4.0
  // is accepted at the second number, without looking at 9 against 0; needing 1.0.0 on 0.9.9 is
  // refused at the first.
  for (int i = 0; i < 3; i++) {
    if (need[i] < own[i]) break;
    if (need[i] > own[i])
      return ManifestFail(error, base::fmt("this application requires vorn-shell %s, but this runtime is %s and is "
                                           "not compatible",
                                           shell_version, kShellVersion));
  }
  out->id = base::StrDup(out->arena, id);
  out->name = base::StrDup(out->arena, name);
  out->version = base::StrDup(out->arena, version);
  out->shell_version = base::StrDup(out->arena, shell_version);
  out->entry = base::StrDup(out->arena, entry);
  // The order decides which message the user sees when several blocks are wrong: the chain stops
  // at the first failure.
  return ParseDependencies(JsonGet(root, "dependencies"), out, error) &&
         ParseCapabilities(JsonGet(root, "capabilities"), out, error) &&
         ParseWindow(JsonGet(root, "window"), out, error) &&
         ParseMemoryLimit(JsonGet(root, "memory-limit"), out, error);
}

// Appends to whatever the builder holds. The schema is looser than the parser: entry paths,
// version formats and the forms of a dependency are checked only when a manifest is parsed.
void PluginManifestSchema(base::StrBuilder* out) {
  if (!out) return;
  out->Append(base::Str(
      "{\"$schema\":\"https://json-schema.org/draft/2020-12/schema\",\"title\":\"vorn-shell application "
      "manifest\",\"type\":\"object\",\"additionalProperties\":false,\"required\":[\"id\",\"name\",\"entry\"],"
      "\"properties\":{\"id\":{\"type\":\"string\"},\"name\":{\"type\":\"string\"},\"version\":{\"type\":"
      "\"string\"},\"shell-version\":{\"type\":\"string\"},\"entry\":{\"type\":\"string\"},\"dependencies\":{"
      "\"type\":\"object\"},\"capabilities\":{\"type\":\"object\",\"properties\":{\"fs\":{\"type\":\"object\","
      "\"properties\":{\"execute\":{\"anyOf\":[{\"type\":\"array\",\"items\":{\"type\":\"string\"}},{\"type\":"
      "\"string\",\"const\":\"*\"}]}}}}},\"window\":{\"type\":\"object\",\"additionalProperties\":false,"
      "\"required\":[\"width\",\"height\"],\"properties\":{\"width\":{\"type\":\"number\"},\"height\":{\"type\":"
      "\"number\"}}},\"memory-limit\":{\"type\":\"integer\","));
  // The limits come from the constants that ParseMemoryLimit tests, so the two agree. The closing
  // braces end the memory-limit field, the properties and the schema itself.
  out->Append(base::fmt("\"minimum\":%d,\"maximum\":%d}}}", (int)kScriptHeapLimitMinMiB, (int)kScriptHeapLimitMaxMiB));
}

base::Str ShellBundleIdForPath(base::Str path) {
  // The hash covers the whole path as given, before any lower-casing, so folders with the same
  // name in different places get different ids. Another spelling of the same path, such as one
  // with a trailing slash, also gives another id.
  u64 hash = base::Fnv1a64(base::kFnv64Offset, path.s, size_t(path.len));
  int start = path.len;
  while (start > 0 && path.s[start - 1] != '/' && path.s[start - 1] != '\\') start--;
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  bool lastKeptDot = false;
  for (int i = start; i < path.len; i++) {
    char c = path.s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    // A dot right after a kept dot becomes `-`, so no two dots stand together: `a..b` gives `a.-b`
    // and `a...b` gives `a.-.b`.
    if (!keep || (c == '.' && lastKeptDot)) c = '-';
    lastKeptDot = c == '.';
    b.AppendChar(c);
  }
  base::Str name = b.AsStr();
  // Trims separators so that the name begins and ends with a letter or digit: `_Demo_` becomes
  // `demo`.
  auto edge = [](char c) { return c == '.' || c == '-' || c == '_'; };
  while (name.len > 0 && edge(name.s[0])) name = base::Str(name.s + 1, name.len - 1);
  while (name.len > 0 && edge(name.s[name.len - 1])) name.len--;
  // Reached when the last component is empty, as after a trailing slash, or holds nothing but
  // separators: `...` turns into `.-.` and is trimmed away.
  if (name.len == 0) name = base::Str("app");
  // The hash is padded to 16 digits, so its length is fixed: `/Apps/My App` gives `my-app-` and 16
  // hexadecimal digits. The result is a heap copy that the caller frees, as the name was built in
  // the temporary arena.
  return base::StrDup(base::fmt("%s-%016llx", name, (unsigned long long)hash));
}

}  // namespace vorn::shell
