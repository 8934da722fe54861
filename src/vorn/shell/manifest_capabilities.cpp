// The manifest's "capabilities" block: what it accepts, with the messages a person sees, and the
// grant it becomes. File patterns may name the application's folder, its data folder and the
// user's home only through the three placeholders: a shell spelling of the home ("~", "$HOME")
// would read as a folder of that name, so the parse refuses it with the placeholder to write.

#include <cstring>

#include "vorn/base/json.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/shell_folders.h"
#include "vorn/shell/shell_home.h"

namespace vorn::shell {

namespace {

bool CapKeyIs(const JsonValue* m, const char* key) { return base::StrEq(m->key, key); }

// Both separators count on every platform, so `~\notes` is caught as a home spelling just as
// `~/notes` is.
bool CapSeparator(char c) { return c == '/' || c == '\\'; }

// The member, null when it is absent or null (a null block counts as absent).
const JsonValue* CapBlock(const JsonValue* object, const char* key) {
  // The blocks read through here may be written as null to mean "not given". Members read with
  // JsonGet directly get no such leniency and go through their own kind checks.
  const JsonValue* v = JsonGet(object, key);
  return v && v->kind != kJsonNull ? v : nullptr;
}

// "${HOME}" would also fail the placeholder scan further down, as an unknown placeholder. Listing
// it here gets it the message that spells out the replacement. The order of the entries does not
// matter, since a spelling matches only when it ends the pattern or a separator follows it.
constexpr const char* kHomeSpellings[] = {"${HOME}", "$HOME", "${USERPROFILE}", "$USERPROFILE", "%USERPROFILE%", "~"};

}  // namespace

// Appends copies made in the arena, so the list does not point into the parsed JSON. An absent
// value passes unless required, but a JSON null is refused as a non-array. An empty array passes
// even when required, so a caller that needs an entry must check the length itself. On failure the
// entries already appended stay in the list.
bool ParseStringArray(base::Arena* arena, const JsonValue* value, base::Vec<base::Str>* out, base::Str context,
                      ShellError* error, bool required) {
  if (!value) {
    if (required) return ManifestFail(error, base::fmt("%s must be an array", context));
    return true;
  }
  if (value->kind != kJsonArray) return ManifestFail(error, base::fmt("%s must be an array", context));
  for (const JsonValue* e = value->firstChild; e; e = e->next) {
    // Later code counts on entries being non-empty: the HTTP path check reads the first character
    // of each one without testing its length.
    if (e->kind != kJsonString || e->string.len == 0)
      return ManifestFail(error, base::fmt("%s entries must be non-empty strings", context));
    out->Append(base::StrDup(arena, e->string));
  }
  return true;
}

// Runs two checks on each pattern: a home spelling at its start, then each "${...}" anywhere in
// it. Nothing is expanded here; ExpandPath does that when the grant is built.
bool ValidatePlaceholders(const base::Vec<base::Str>& patterns, base::Str context, ShellError* error) {
  for (base::Str p : patterns) {
    for (const char* spelling : kHomeSpellings) {
      base::Str s(spelling);
      // The length test comes first so that the character after the spelling is read only when
      // there is one. "~" alone and "$HOME/x" are caught, while "$HOMEPAGE/x" has 'P' after the
      // five characters of "$HOME" and passes as an ordinary name. A spelling further inside the
      // pattern is not looked for.
      if (!base::StrStartsWith(p, s) || (p.len > s.len && !CapSeparator(p.s[s.len]))) continue;
      // What follows the spelling is kept for the suggestion: "$HOME/notes" leaves "/notes", and
      // the message proposes "${homeDir}/notes".
      base::Str rest(p.s + s.len, p.len - s.len);
      return ManifestFail(error, base::fmt("\"%s\" in %s is not expanded: the manifest does not read environment "
                                           "variables or `~`; write \"${homeDir}%s\"",
                                           p, context, rest));
    }
    for (int i = 0; i + 1 < p.len; i++) {
      // A '$' without a '{' after it is ordinary text.
      if (p.s[i] != '$' || p.s[i + 1] != '{') continue;
      int close = -1;
      for (int k = i + 2; k < p.len && close < 0; k++)
        if (p.s[k] == '}') close = k;
      if (close < 0) return ManifestFail(error, base::fmt("unterminated placeholder in %s", context));
      // The slice includes both braces: in "${dataDir}/x" i is 0 and close is 9, giving the ten
      // characters of "${dataDir}".
      base::Str placeholder(p.s + i, close - i + 1);
      if (!base::StrEq(placeholder, "${pluginDir}") && !base::StrEq(placeholder, "${dataDir}") &&
          !base::StrEq(placeholder, "${homeDir}"))
        return ManifestFail(error, base::fmt("unknown placeholder `%s` in %s: the manifest may use ${pluginDir}, "
                                             "${dataDir} and ${homeDir}",
                                             placeholder, context));
      i = close;
    }
  }
  return true;
}

// Fills the manifest as it goes, so a false return leaves it partly filled and it must not be used
// for a grant. An absent or null block succeeds and changes nothing.
bool ParseCapabilities(const JsonValue* value, PluginManifest* out, ShellError* error) {
  if (!value || value->kind == kJsonNull) return true;
  base::Arena* arena = out->arena;
  const char* const keys[] = {"fs", "network", "storage", "clipboard", "process"};
  if (!HasOnly(value, keys, 5, base::Str("capabilities"), error)) return false;
  if (const JsonValue* storage = JsonGet(value, "storage")) {
    // Storage is a plain boolean rather than a block, so an explicit null is an error here, unlike
    // for the blocks below.
    if (storage->kind != kJsonBool) return ManifestFail(error, base::Str("capabilities.storage must be a boolean"));
    out->storage = storage->boolean != 0;
  }
  if (const JsonValue* fs = CapBlock(value, "fs")) {
    const char* const fsKeys[] = {"read", "write", "execute"};
    // The order of the chain matters: the placeholder checks read the lists that the two parses
    // before them have filled.
    if (!HasOnly(fs, fsKeys, 3, base::Str("capabilities.fs"), error) ||
        !ParseStringArray(arena, JsonGet(fs, "read"), &out->fs_read, base::Str("capabilities.fs.read"), error, false) ||
        !ParseStringArray(arena, JsonGet(fs, "write"), &out->fs_write, base::Str("capabilities.fs.write"), error,
                          false) ||
        !ValidatePlaceholders(out->fs_read, base::Str("capabilities.fs.read"), error) ||
        !ValidatePlaceholders(out->fs_write, base::Str("capabilities.fs.write"), error))
      return false;
    const JsonValue* execute = JsonGet(fs, "execute");
    // The only string accepted is "*". A bare "git" is refused with the advice to write ["git"],
    // so one command name is never mistaken for the unrestricted form.
    if (execute && execute->kind == kJsonString) {
      if (!base::StrEq(execute->string, "*"))
        return ManifestFail(error, base::fmt("capabilities.fs.execute must be \"*\" or an array of command names, "
                                             "not \"%s\"; write [\"%s\"] to allow only that command",
                                             execute->string, execute->string));
      out->execute_any = true;
    } else if (execute && !ParseStringArray(arena, execute, &out->fs_execute, base::Str("capabilities.fs.execute"),
                                            error, false)) {
      return false;
    }
  }
  if (const JsonValue* network = CapBlock(value, "network")) {
    const char* const netKeys[] = {"hosts", "http"};
    if (!HasOnly(network, netKeys, 2, base::Str("capabilities.network"), error) ||
        !ParseStringArray(arena, JsonGet(network, "hosts"), &out->network_hosts,
                          base::Str("capabilities.network.hosts"), error, false))
      return false;
    for (base::Str host : out->network_hosts) {
      if (base::StrContains(host, base::Str("://")) || base::StrContains(host, base::Str("/")))
        return ManifestFail(error, base::fmt("network host `%s` must be a hostname without a scheme or path", host));
    }
    const JsonValue* http = JsonGet(network, "http");
    if (http && http->kind != kJsonArray)
      return ManifestFail(error, base::Str("capabilities.network.http must be an array"));
    for (const JsonValue* e = http ? http->firstChild : nullptr; e; e = e->next) {
      const char* const httpKeys[] = {"scheme", "host", "port", "methods", "paths", "path_prefixes"};
      if (!HasOnly(e, httpKeys, 6, base::Str("capabilities.network.http entry"), error)) return false;
      const JsonValue* scheme = JsonGet(e, "scheme");
      // An entry that leaves the scheme out is an https grant; plain http has to be written.
      base::Str schemeText = scheme && scheme->kind == kJsonString ? scheme->string : base::Str("https");
      base::Str host;
      if (!RequiredString(e, "host", &host, error)) return false;
      bool schemeOk = base::StrEq(schemeText, "https") || base::StrEq(schemeText, "http");
      if (!schemeOk || base::StrContains(host, base::Str("://")) || base::StrContains(host, base::Str("/")))
        return ManifestFail(error, base::Str("invalid capabilities.network.http scheme or host"));
      auto* grant = base::ArenaNew<ManifestHttpGrant>(arena);
      if (!grant) return ManifestFail(error, base::Str("out of memory"));
      grant->scheme = base::StrDup(arena, schemeText);
      grant->host = base::StrDup(arena, host);
      // Recorded before its lists fill, so that the manifest frees them whatever fails next.
      out->http_grants.Append(grant);
      if (const JsonValue* port = JsonGet(e, "port")) {
        // The range is tested before the cast, so the conversion to an integer cannot overflow.
        // The comparison then refuses fractions: 80.5 becomes 80, which differs from 80.5.
        bool ok = port->kind == kJsonNumber && port->number >= 1 && port->number <= 65535 &&
                  port->number == double(i64(port->number));
        if (!ok) return ManifestFail(error, base::Str("capabilities.network.http port must be 1..65535"));
        grant->port = u16(port->number), grant->has_port = true;
      }
      if (!ParseStringArray(arena, JsonGet(e, "methods"), &grant->methods,
                            base::Str("capabilities.network.http.methods"), error, true))
        return false;
      // The required flag above refuses only a missing list; "methods": [] gets through it and is
      // stopped here.
      if (grant->methods.len == 0)
        return ManifestFail(error, base::Str("capabilities.network.http.methods must name at least one method"));
      if (!ParseStringArray(arena, JsonGet(e, "paths"), &grant->paths, base::Str("capabilities.network.http.paths"),
                            error, false) ||
          !ParseStringArray(arena, JsonGet(e, "path_prefixes"), &grant->path_prefixes,
                            base::Str("capabilities.network.http.path_prefixes"), error, false))
        return false;
      for (base::Str method : grant->methods) {
        if (!base::StrEq(method, "GET") && !base::StrEq(method, "POST"))
          return ManifestFail(error, base::fmt("invalid HTTP method `%s`", method));
      }
      for (const base::Vec<base::Str>* list : {&grant->paths, &grant->path_prefixes}) {
        for (base::Str path : *list) {
          if (path.s[0] != '/') return ManifestFail(error, base::Str("HTTP grant paths must start with `/`"));
        }
      }
    }
  }
  if (const JsonValue* clipboard = CapBlock(value, "clipboard")) {
    const char* const clipKeys[] = {"read", "write"};
    if (!HasOnly(clipboard, clipKeys, 2, base::Str("capabilities.clipboard"), error)) return false;
    // Walks the members instead of asking for each by name. Everything that is not "read" is
    // stored as the write grant, which relies on the key check above admitting only these two.
    for (const JsonValue* m = clipboard->firstChild; m; m = m->next) {
      if (m->kind != kJsonBool) return ManifestFail(error, base::Str("clipboard grants must be booleans"));
      (CapKeyIs(m, "read") ? out->clipboard_read : out->clipboard_write) = m->boolean != 0;
    }
  }
  if (const JsonValue* process = CapBlock(value, "process")) {
    const char* const procKeys[] = {"exit", "env"};
    if (!HasOnly(process, procKeys, 2, base::Str("capabilities.process"), error)) return false;
    if (const JsonValue* exit = JsonGet(process, "exit")) {
      if (exit->kind != kJsonBool) return ManifestFail(error, base::Str("capabilities.process.exit must be a boolean"));
      out->process_exit = exit->boolean != 0;
    }
    if (!ParseStringArray(arena, JsonGet(process, "env"), &out->process_env, base::Str("capabilities.process.env"),
                          error, false))
      return false;
    for (base::Str name : out->process_env) {
      // In an environment block '=' separates the name from the value, so a name cannot contain
      // it.
      if (base::StrContains(name, base::Str("=")))
        return ManifestFail(error, base::fmt("process.env entry `%s` must be an environment variable name", name));
    }
  }
  return true;
}

// On success the caller owns the path and frees it with StrFree. On failure the result is empty
// and there is nothing to free.
bool ExpandPath(base::Str pattern, base::Str plugin_dir, base::Str data_dir, base::Str home, base::Str* out) {
  *out = base::Str();
  // Without this, an unknown home would turn "${homeDir}/notes" into "/notes", a folder at the
  // root of the file system. Patterns that do not name the home still expand.
  if (base::StrContains(pattern, base::Str("${homeDir}")) && home.len == 0) return false;
  base::Str expanded = base::StrReplaceAll(pattern, base::Str("${pluginDir}"), plugin_dir);
  expanded = base::StrReplaceAll(expanded, base::Str("${dataDir}"), data_dir);
  expanded = base::StrReplaceAll(expanded, base::Str("${homeDir}"), home);
  *out = PathIsAbsolute(expanded) ? base::StrDup(expanded) : Join(nullptr, plugin_dir, expanded);
  return out->len > 0;
}

// Turns the parsed manifest into capabilities for one pair of folders. It reports no errors: a
// file pattern that cannot be expanded is left out and the rest is still granted.
Capabilities PluginManifest::Grant(base::Str plugin_dir, base::Str data_dir) const {
  Capabilities c;
  base::Str home = ShellHomeDirectory();
  // Pass 0 adds the read roots and pass 1 the write roots. A folder listed only under "write" is
  // added only as a write root.
  for (int pass = 0; pass < 2; pass++) {
    for (base::Str pattern : pass == 0 ? fs_read : fs_write) {
      base::Str path;
      if (!ExpandPath(pattern, plugin_dir, data_dir, home, &path)) continue;
      // "." and ".." of the expanded root are resolved here, so that what a person approves is the
      // root that is granted.
      bool escaped = false;
      base::Str root = NormalizePath(base::GetTempArena(), path, &escaped);
      if (pass == 0) c.AddReadRoot(root);
      else c.AddWriteRoot(root);
      base::StrFree(path);
    }
  }
  base::StrFree(home);
  for (base::Str name : process_env) c.AddEnvVariable(name);
  // The unrestricted form wins over any list. Both an absent "execute" and an empty array end in
  // the denied case.
  if (execute_any) c.SetExecute(ExecuteGrant::Unrestricted());
  else if (fs_execute.len > 0) c.SetExecute(ExecuteGrant::Allowed(fs_execute.els, fs_execute.len));
  else c.SetExecute(ExecuteGrant::Denied());
  for (base::Str host : network_hosts) c.AddNetworkHost(host);
  for (const ManifestHttpGrant* g : http_grants) {
    HttpRequestGrant grant(g->host);
    grant.Scheme(g->scheme);
    // Without a stated port the grant keeps whatever port rule it was constructed with; passing
    // the unset field would state a port the manifest never named.
    if (g->has_port) grant.Port(g->port);
    for (base::Str m : g->methods) grant.AddMethod(m);
    for (base::Str p : g->paths) grant.AddPath(p);
    for (base::Str p : g->path_prefixes) grant.AddPathPrefix(p);
    c.AddHttpRequest(grant);
  }
  c.Storage(storage);
  c.ClipboardRead(clipboard_read);
  c.ClipboardWrite(clipboard_write);
  c.Exit(process_exit);
  return c;
}

}  // namespace vorn::shell
