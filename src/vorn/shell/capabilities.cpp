// The grant record of a script application: building and deep copies, the simple queries, the
// summary the tooling prints and the denial messages. Every string the record holds is a heap
// copy it owns; a copy that cannot be made is left out, which narrows the grant, never widens it.

#include "vorn/shell/capabilities.h"

#include <cstdio>
#include <new>

#include "vorn/base/arena.h"

namespace vorn {

namespace {

// --- Owned string lists ---

void AppendCopy(base::Vec<base::Str>* list, base::Str text) {
  base::Str copy = base::StrDup(text);
  // An empty text may come back without a buffer and is still listed; a non-empty one without a
  // buffer is a failed copy and is dropped.
  if (text.len > 0 && !copy.s) return;
  if (!list->Append(copy)) base::StrFree(copy);
}

// Changes ASCII letters only, whatever the locale: with upper set, "Get" becomes "GET" ('e' is
// 101, 101 - 97 + 65 = 69, 'E'). Other bytes stay as they are.
void AppendCased(base::Vec<base::Str>* list, base::Str text, bool upper) {
  base::Str copy = base::StrDup(text);
  if (text.len > 0 && !copy.s) return;
  for (int i = 0; i < copy.len; i++) {
    char c = copy.s[i];
    if (upper && c >= 'a' && c <= 'z') copy.s[i] = (char)(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') copy.s[i] = (char)(c - 'A' + 'a');
  }
  if (!list->Append(copy)) base::StrFree(copy);
}

// Appends to what the target already holds, so callers that mean to replace a list must free it
// first.
void CopyList(base::Vec<base::Str>* to, const base::Vec<base::Str>& from) {
  for (const base::Str& s : from) AppendCopy(to, s);
}

// Exact, case-sensitive match of the whole string; lengths are compared first, so a mere prefix
// never matches.
bool Listed(const base::Vec<base::Str>& list, base::Str text) {
  for (const base::Str& s : list) {
    if (s.len == text.len && base::StrEqRest(s, text)) return true;
  }
  return false;
}

bool ListedI(const base::Vec<base::Str>& list, base::Str text) {
  for (const base::Str& s : list) {
    if (s.len == text.len && base::StrEqIRest(s, text)) return true;
  }
  return false;
}

// Frees the old value before reading text, so text must not point into the field. If the copy
// fails, the field is left empty rather than keeping its old value.
void ReplaceLower(base::Str* field, base::Str text) {
  base::StrFree(*field);
  *field = base::Str();
  base::Vec<base::Str> one;
  AppendCased(&one, text, false);
  // The buffer passes to the field here. Freeing the list with StrVecFree as well would leave the
  // field pointing at freed memory.
  if (one.len == 1) *field = one[0];
}

const char* AccessWord(CapabilityAccess access) { return access == CapabilityAccess::Write ? "write" : "read"; }

// A message formatted in the temp arena, copied into the arena; the temp arena is given back
// unless it is the destination.
template <typename... Args>
base::Str MessageIn(base::Arena* arena, const char* format, const Args&... args) {
  base::Arena* temp = base::GetTempArena();
  // Taken before formatting, so that PopTo gives back the formatted text along with anything else
  // placed after this point.
  u64 mark = base::ArenaUsed(temp);
  base::Str text = base::fmt(format, args...);
  // Popping here would throw away the very text being returned.
  if (arena == temp) return text;
  // Must come before PopTo, because text lies in the region that is given back.
  base::Str copy = base::StrDup(arena, text);
  if (temp) temp->PopTo(mark);
  return copy;
}

// Names a script may see without any grant. MayShowEnvVariable compares them ignoring case, and
// ShellDefaultEnvName exposes them by position.
const char* const kDefaultEnvNames[] = {
    "HOME",
    "USER",
    "LOGNAME",
    "USERNAME",
    "USERPROFILE",
    "HOMEDRIVE",
    "HOMEPATH",
    "HOSTNAME",
    "COMPUTERNAME",
    "PROCESSOR_ARCHITECTURE",
    "LANG",
    "LANGUAGE",
    "LC_ALL",
    "LC_ADDRESS",
    "LC_COLLATE",
    "LC_CTYPE",
    "LC_IDENTIFICATION",
    "LC_MEASUREMENT",
    "LC_MESSAGES",
    "LC_MONETARY",
    "LC_NAME",
    "LC_NUMERIC",
    "LC_PAPER",
    "LC_TELEPHONE",
    "LC_TIME",
    "TZ",
    "PATH",
    "PATHEXT",
    "SHELL",
    "EDITOR",
    "VISUAL",
    "PAGER",
    "BROWSER",
    "TERM",
    "DISPLAY",
    "WAYLAND_DISPLAY",
    "XDG_CURRENT_DESKTOP",
    "XDG_SESSION_TYPE",
    "DESKTOP_SESSION",
    "NO_PROXY",
    "TMPDIR",
    "TEMP",
    "TMP",
    "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",
    "XDG_CACHE_HOME",
    "XDG_STATE_HOME",
    "XDG_RUNTIME_DIR",
    "XDG_CONFIG_DIRS",
    "XDG_DATA_DIRS",
    "APPDATA",
    "LOCALAPPDATA",
    "PROGRAMDATA",
    "PROGRAMFILES",
    "PROGRAMFILES(X86)",
    "SYSTEMROOT",
    "WINDIR",
};
constexpr int kDefaultEnvNameCount = (int)(sizeof(kDefaultEnvNames) / sizeof(kDefaultEnvNames[0]));
// Adding or removing a name stops the build until this number is changed too, so the ungranted set
// cannot change unnoticed.
static_assert(kDefaultEnvNameCount == 57, "the built-in environment list has 57 names");

}  // namespace

// --- Execute grant ---

ExecuteGrant::ExecuteGrant(const ExecuteGrant& other) : mode(other.mode) { CopyList(&names, other.names); }

ExecuteGrant& ExecuteGrant::operator=(const ExecuteGrant& other) {
  // Without this check the next step would free the names about to be copied.
  if (this == &other) return *this;
  base::StrVecFree(&names);
  mode = other.mode;
  CopyList(&names, other.names);
  return *this;
}

ExecuteGrant::~ExecuteGrant() { base::StrVecFree(&names); }

// Denial is the default-constructed state, so changing the default mode would change what
// Capabilities::Clear leaves behind.
ExecuteGrant ExecuteGrant::Denied() { return ExecuteGrant(); }

// A null array or a count of 0 gives a grant in allowed mode with no names, which permits no
// command.
ExecuteGrant ExecuteGrant::Allowed(const base::Str* commands, int count) {
  ExecuteGrant grant;
  grant.mode = ExecuteMode::allowed;
  for (int i = 0; commands && i < count; i++) AppendCopy(&grant.names, commands[i]);
  return grant;
}

ExecuteGrant ExecuteGrant::Unrestricted() {
  ExecuteGrant grant;
  grant.mode = ExecuteMode::unrestricted;
  return grant;
}

// The command must equal a listed name byte for byte: a grant for "git" covers neither "Git" nor
// "/usr/bin/git". A mode other than the two tested refuses.
bool ExecuteGrant::Allows(base::Str command) const {
  if (mode == ExecuteMode::unrestricted) return true;
  if (mode != ExecuteMode::allowed) return false;
  return Listed(names, command);
}

// --- HTTP request grant ---

HttpRequestGrant::HttpRequestGrant() { scheme = base::StrDup(base::Str("https")); }

// Delegates first so that the scheme starts as https, then stores the host in lower case.
HttpRequestGrant::HttpRequestGrant(base::Str grantHost) : HttpRequestGrant() { ReplaceLower(&host, grantHost); }

// Assignment frees the members first, which is harmless here because they start out empty.
HttpRequestGrant::HttpRequestGrant(const HttpRequestGrant& other) { *this = other; }

// A deep copy: every string and list is duplicated, so either grant can be changed or destroyed
// without touching the other. The self-check matters because the old strings are freed before the
// source is read.
HttpRequestGrant& HttpRequestGrant::operator=(const HttpRequestGrant& other) {
  if (this == &other) return *this;
  base::StrFree(scheme);
  base::StrFree(host);
  scheme = base::StrDup(other.scheme);
  host = base::StrDup(other.host);
  port = other.port;
  has_port = other.has_port;
  base::StrVecFree(&methods);
  base::StrVecFree(&paths);
  base::StrVecFree(&path_prefixes);
  CopyList(&methods, other.methods);
  CopyList(&paths, other.paths);
  CopyList(&path_prefixes, other.path_prefixes);
  return *this;
}

HttpRequestGrant::~HttpRequestGrant() {
  base::StrFree(scheme);
  base::StrFree(host);
  base::StrVecFree(&methods);
  base::StrVecFree(&paths);
  base::StrVecFree(&path_prefixes);
}

// Replaces the scheme, so the last call wins, whereas AddMethod, AddPath and AddPathPrefix
// accumulate. Each returns the grant itself so that calls can be chained.
HttpRequestGrant& HttpRequestGrant::Scheme(base::Str value) {
  ReplaceLower(&scheme, value);
  return *this;
}

HttpRequestGrant& HttpRequestGrant::Port(u16 value) {
  port = value;
  // Kept apart from the number, so a grant without a port differs from one whose port happens to
  // be 0.
  has_port = true;
  return *this;
}

// Stored in upper case, while paths and prefixes keep the case they were given.
HttpRequestGrant& HttpRequestGrant::AddMethod(base::Str method) {
  AppendCased(&methods, method, true);
  return *this;
}

HttpRequestGrant& HttpRequestGrant::AddPath(base::Str path) {
  AppendCopy(&paths, path);
  return *this;
}

HttpRequestGrant& HttpRequestGrant::AddPathPrefix(base::Str prefix) {
  AppendCopy(&path_prefixes, prefix);
  return *this;
}

// --- Errors and checked paths ---

void CapabilityErrorFree(CapabilityError* error) {
  if (!error) return;
  // The subject is owned by the error; resetting the record afterwards lets it be freed again or
  // reused.
  base::StrFree(error->subject);
  *error = CapabilityError{};
}

void CapabilityPath::Free() {
  base::StrFree(root);
  base::StrFree(relative);
  // Both strings are emptied so that a second Free finds nothing to release.
  root = relative = base::Str();
}

// --- Capabilities ---

Capabilities::Capabilities(const Capabilities& other) { CopyFrom(other); }

Capabilities& Capabilities::operator=(const Capabilities& other) {
  if (this == &other) return *this;
  // CopyFrom appends to the lists, so without clearing first the old grants would survive
  // alongside the new ones.
  Clear();
  CopyFrom(other);
  return *this;
}

Capabilities::~Capabilities() { Clear(); }

void Capabilities::AddReadRoot(base::Str path) { AppendCopy(&read_roots, path); }
void Capabilities::AddWriteRoot(base::Str path) { AppendCopy(&write_roots, path); }

void Capabilities::AddReadRootOnce(base::Str path) {
  // Compared as plain text: adding "/data" twice keeps one entry, but "/data/" counts as a
  // different root.
  if (!Listed(read_roots, path)) AddReadRoot(path);
}

void Capabilities::AddWriteRootOnce(base::Str path) {
  if (!Listed(write_roots, path)) AddWriteRoot(path);
}

void Capabilities::SetExecute(const ExecuteGrant& grant) { execute = grant; }

void Capabilities::AddNetworkHost(base::Str host) { AppendCased(&network_hosts, host, false); }

void Capabilities::AddHttpRequest(const HttpRequestGrant& grant) {
  // The record owns its own heap copy, deleted in Clear or right here when it cannot be listed;
  // the caller's grant is not kept.
  HttpRequestGrant* copy = new (std::nothrow) HttpRequestGrant(grant);
  if (copy && !http_requests.Append(copy)) delete copy;
}

void Capabilities::AddEnvVariable(base::Str name) {
  // An empty name is ignored, matching MayShowEnvVariable, which refuses empty names.
  if (name.len > 0) AppendCopy(&env_variables, name);
}

void Capabilities::Clear() {
  base::StrVecFree(&read_roots);
  base::StrVecFree(&write_roots);
  base::StrVecFree(&network_hosts);
  base::StrVecFree(&env_variables);
  // The list holds owning pointers, so the grants are deleted one by one before the list's storage
  // goes.
  for (HttpRequestGrant* grant : http_requests) delete grant;
  http_requests.Free();
  execute = ExecuteGrant::Denied();
}

// Expects empty lists in the target, as after construction or Clear, because the copies are
// appended. A string or request that cannot be copied is skipped.
void Capabilities::CopyFrom(const Capabilities& other) {
  if (this == &other) return;
  CopyList(&read_roots, other.read_roots);
  CopyList(&write_roots, other.write_roots);
  CopyList(&network_hosts, other.network_hosts);
  CopyList(&env_variables, other.env_variables);
  for (const HttpRequestGrant* grant : other.http_requests) AddHttpRequest(*grant);
  execute = other.execute;
  // Clear does not reset these flags, so assignment relies on each being overwritten here. A new
  // flag has to be added too, or an assigned record would keep its old value.
  storage = other.storage;
  clipboard_read = other.clipboard_read;
  clipboard_write = other.clipboard_write;
  exit = other.exit;
}

// The whole host name must match, ignoring case; a grant for a host does not extend to its
// subdomains. An empty host is refused whatever the list holds.
bool Capabilities::MayReach(base::Str host) const { return host.len > 0 && ListedI(network_hosts, host); }

bool Capabilities::MayRequest(base::Str scheme, base::Str host, u16 port, bool hasPort, base::Str method,
                              base::Str path) const {
  // A network host grant covers the host whatever the scheme, port, method or path, so the
  // narrower request grants are not consulted.
  if (MayReach(host)) return true;
  for (const HttpRequestGrant* grant : http_requests) {
    // One grant has to accept the whole request by itself; parts of several grants are not
    // combined.
    if (grant->Allows(scheme, host, port, hasPort, method, path)) return true;
  }
  return false;
}

bool Capabilities::MayShowEnvVariable(base::Str name) const {
  if (name.len <= 0) return false;
  for (const char* known : kDefaultEnvNames) {
    // A built-in name is visible without a grant, in any case: "Path" matches "PATH".
    if (base::StrEqI(name, known)) return true;
  }
  return ListedI(env_variables, name);
}

void Capabilities::AppendSummary(base::StrBuilder* out) const {
  if (!out) return;
  base::Str comma(", ");
  auto line = [&](const char* head, const base::Vec<base::Str>& list) {
    // An empty list prints nothing, not even its heading, so the summary shows only what was
    // granted.
    if (list.len == 0) return;
    out->Append(base::Str(head));
    AppendJoined(out, list, comma);
    out->AppendChar('\n');
  };
  line("fs read: ", read_roots);
  line("fs write: ", write_roots);
  line("network: ", network_hosts);
  for (const HttpRequestGrant* grant : http_requests) {
    out->Append(base::Str("http: "));
    AppendJoined(out, grant->methods, base::Str("|"));
    out->AppendChar(' ');
    out->Append(grant->scheme);
    out->Append(base::Str("://"));
    out->Append(grant->host);
    if (grant->has_port) {
      // The longest text is ":65535", 6 characters and the terminator, which fits in 8.
      char port[8];
      int n = snprintf(port, sizeof port, ":%u", (unsigned)grant->port);
      out->Append(base::Str(port, n));
    }
    out->AppendChar('\n');
  }
  // Allowed mode without any names prints no line, just as a denied grant does.
  if (execute.mode == ExecuteMode::allowed) line("process: ", execute.names);
  if (execute.mode == ExecuteMode::unrestricted) out->Append(base::Str("process: any command\n"));
  if (storage) out->Append(base::Str("storage\n"));
  if (clipboard_read && clipboard_write) out->Append(base::Str("clipboard: read, write\n"));
  else if (clipboard_read) out->Append(base::Str("clipboard: read\n"));
  else if (clipboard_write) out->Append(base::Str("clipboard: write\n"));
  line("env: ", env_variables);
}

int ShellDefaultEnvNameCount() { return kDefaultEnvNameCount; }

const char* ShellDefaultEnvName(int index) {
  // Valid positions are 0 to 56; anything else, negative included, gives null.
  return index >= 0 && index < kDefaultEnvNameCount ? kDefaultEnvNames[index] : nullptr;
}

void AppendJoined(base::StrBuilder* out, const base::Vec<base::Str>& strings, base::Str separator) {
  if (!out) return;
  for (int i = 0; i < strings.len; i++) {
    // The separator depends on position alone, so an empty string leaves a visible gap: "a", ""
    // and "b" joined with ", " give "a, , b".
    if (i > 0) out->Append(separator);
    if (strings[i].len > 0) out->Append(strings[i]);
  }
}

// --- Messages ---

base::Str CapabilityErrorMessage(base::Arena* arena, const CapabilityError& error) {
  const char* word = AccessWord(error.access);
  switch (error.kind) {
    case CapabilityErrorKind::NotGranted:
      return MessageIn(arena, "filesystem %s is not granted; declare capabilities.fs.%s in the manifest", word, word);
    case CapabilityErrorKind::OutsideRoots:
      return MessageIn(arena, "`%s` is outside every granted %s root", error.subject, word);
    case CapabilityErrorKind::RunNotGranted:
      return MessageIn(arena, "running `%s` is not granted; add it to capabilities.fs.execute in the manifest",
                       error.subject);
    case CapabilityErrorKind::StorageNotGranted:
      return MessageIn(arena, "storage is not granted; set capabilities.storage to true");
    case CapabilityErrorKind::None:
      // No error, no text: this case ends in the empty string below, so callers can pass an error
      // that was never set.
      break;
  }
  return base::Str();
}

base::Str GrantDenial(base::Arena* arena, const CapabilityError& error) {
  // The other kinds' messages already say which setting to change, so only the outside-roots one
  // gets the extra advice.
  if (error.kind != CapabilityErrorKind::OutsideRoots) return CapabilityErrorMessage(arena, error);
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  // Asking for the temp arena makes MessageIn leave its text in place, so it is still there for
  // the next format call.
  base::Str plain = CapabilityErrorMessage(temp, error);
  base::Str text =
      base::fmt("%s; add its directory to capabilities.fs.%s in the manifest", plain, AccessWord(error.access));
  if (arena == temp) return text;
  base::Str copy = base::StrDup(arena, text);
  // Gives back both the plain message and the extended one, which is why the mark was taken before
  // either.
  if (temp) temp->PopTo(mark);
  return copy;
}

}  // namespace vorn
