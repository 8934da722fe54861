#pragma once
// What a script application may do: the record of its grants (directories to read and write,
// programs to run, hosts and HTTP requests to reach, storage, clipboard, exit, environment) and
// every check made against it, with the denial messages scripts see. A check never prompts and
// never widens a grant; what the record lacks is refused with a message naming the manifest key.
//
//   native ── CurrentCapabilities() ── ResolvePath / MayRun / FetchAuthorize / ... ── message
//
// Every check only reads the record: a change of grants makes a new policy holding a copy, so the
// checks need no lock and run on any thread. Path checks are lexical and use the thread's temp
// arena as scratch.

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace base {
struct Arena;
}

namespace vorn {

enum class CapabilityAccess : u8 { Read = 0, Write = 1 };

enum class ExecuteMode : u8 { denied = 0, allowed = 1, unrestricted = 2 };

// Which programs may be started; the names are heap copies owned by the grant.
struct ExecuteGrant {
  ExecuteMode mode = ExecuteMode::denied;
  base::Vec<base::Str> names;

  ExecuteGrant() = default;
  ExecuteGrant(const ExecuteGrant& other);
  ExecuteGrant& operator=(const ExecuteGrant& other);
  ~ExecuteGrant();

  static ExecuteGrant Denied();
  static ExecuteGrant Allowed(const base::Str* commands, int count);
  static ExecuteGrant Unrestricted();

  // Denied: never; allowed: a listed name byte for byte; unrestricted: always.
  bool Allows(base::Str command) const;
};

// One narrow HTTP grant: scheme, host and port, the methods, and exact paths or path prefixes
// (each non-empty and beginning with "/").
struct HttpRequestGrant {
  base::Str scheme;  // ASCII lower case; "https" unless set
  base::Str host;    // ASCII lower case
  u16 port = 0;
  bool has_port = false;
  base::Vec<base::Str> methods;  // ASCII upper case
  base::Vec<base::Str> paths;
  base::Vec<base::Str> path_prefixes;

  HttpRequestGrant();
  explicit HttpRequestGrant(base::Str grantHost);
  HttpRequestGrant(const HttpRequestGrant& other);
  HttpRequestGrant& operator=(const HttpRequestGrant& other);
  ~HttpRequestGrant();

  HttpRequestGrant& Scheme(base::Str value);
  HttpRequestGrant& Port(u16 value);
  HttpRequestGrant& AddMethod(base::Str method);
  HttpRequestGrant& AddPath(base::Str path);
  HttpRequestGrant& AddPathPrefix(base::Str prefix);

  // All of: scheme and host (ASCII case-insensitive), the effective ports, one method, and the
  // path equal to a path or under a prefix at a "/" boundary. No methods, or neither paths nor
  // prefixes, allows nothing.
  bool Allows(base::Str reqScheme, base::Str reqHost, u16 reqPort, bool reqHasPort, base::Str method,
              base::Str path) const;
};

enum class CapabilityErrorKind : u8 {
  None = 0,
  NotGranted = 1,    // no root of the requested access at all
  OutsideRoots = 2,  // the path lies under no root
  RunNotGranted = 3,
  StorageNotGranted = 4,
};

struct CapabilityError {
  CapabilityErrorKind kind = CapabilityErrorKind::None;
  CapabilityAccess access = CapabilityAccess::Read;
  base::Str subject;  // heap: the path as the script wrote it (kind 2) or the command (kind 3)
};
void CapabilityErrorFree(CapabilityError* error);

// A path that passed its check: the granted root that holds it and the part below that root.
struct CapabilityPath {
  base::Str root;      // heap, normalised
  base::Str relative;  // heap, normalised, "." for the root itself
  void Free();
};

struct Capabilities {
  base::Vec<base::Str> read_roots;  // order matters: a relative path lies under the first
  base::Vec<base::Str> write_roots;
  ExecuteGrant execute;
  base::Vec<base::Str> network_hosts;  // ASCII lower case
  base::Vec<HttpRequestGrant*> http_requests;
  bool storage = false;
  bool clipboard_read = false;
  bool clipboard_write = false;
  bool exit = false;
  base::Vec<base::Str> env_variables;

  Capabilities() = default;
  Capabilities(const Capabilities& other);
  Capabilities& operator=(const Capabilities& other);
  ~Capabilities();

  // --- Building (each copies its argument) ---
  void AddReadRoot(base::Str path);
  void AddWriteRoot(base::Str path);
  void AddReadRootOnce(base::Str path);
  void AddWriteRootOnce(base::Str path);
  void SetExecute(const ExecuteGrant& grant);
  void AddNetworkHost(base::Str host);
  void AddHttpRequest(const HttpRequestGrant& grant);
  void Storage(bool on) { storage = on; }
  void ClipboardRead(bool on) { clipboard_read = on; }
  void ClipboardWrite(bool on) { clipboard_write = on; }
  void Exit(bool on) { exit = on; }
  void AddEnvVariable(base::Str name);
  // Empties every list and denies execution; the four switches keep their values.
  void Clear();
  // Appends deep copies of every list of other, takes its execute grant and its switches.
  void CopyFrom(const Capabilities& other);

  // --- Queries ---
  bool HasReadAccess() const { return read_roots.len > 0; }
  bool HasWriteAccess() const { return write_roots.len > 0; }
  bool HasStorage() const { return storage; }
  bool IsClipboardReadable() const { return clipboard_read; }
  bool IsClipboardWritable() const { return clipboard_write; }
  bool MayExit() const { return exit; }
  bool MayRun(base::Str command) const { return execute.Allows(command); }
  bool MayReach(base::Str host) const;
  bool MayRequest(base::Str scheme, base::Str host, u16 port, bool hasPort, base::Str method, base::Str path) const;
  bool MayShowEnvVariable(base::Str name) const;
  // Whether a GET of the URL is granted, as shell::FetchAuthorize answers it.
  bool MayGet(base::Str url) const;
  // The granted root that holds path and the part below it, or false with the error. Lexical:
  // symbolic links play no part. Both out-parameters are emptied first.
  bool ResolvePath(base::Str path, CapabilityAccess access, CapabilityPath* out, CapabilityError* error) const;
  // One line per present grant, for the tooling's list command.
  void AppendSummary(base::StrBuilder* out) const;
};

// The environment variable names every application may read.
int ShellDefaultEnvNameCount();
const char* ShellDefaultEnvName(int index);  // null outside 0 .. count - 1

// Lexical normalisation: "/" and "\" separate; empty components and "." go; ".." removes the
// last kept component, or sets *escaped when none is kept. "/" or "." when nothing is kept.
// The result lives in the arena (the heap for null).
base::Str NormalizePath(base::Arena* arena, base::Str path, bool* escaped);

// Messages in the arena (the heap for null); null for kind 0.
base::Str CapabilityErrorMessage(base::Arena* arena, const CapabilityError& error);
// The script's message: kind 2 also says which manifest key to extend.
base::Str GrantDenial(base::Arena* arena, const CapabilityError& error);
// The full path of a checked path: root, separator, relative (the root alone for ".").
base::Str JoinGrantedPath(base::Arena* arena, const CapabilityPath& path);
// The strings with the separator between them; empty strings are skipped but keep their separator.
void AppendJoined(base::StrBuilder* out, const base::Vec<base::Str>& strings, base::Str separator);

// Whether a URL may be handed to the system to open: http(s), a printable authority with a host
// and a valid port, at most 32768 bytes.
bool IsOpenableUrl(base::Str url);

namespace shell {

// True when a request of that method ("GET" when empty) to that URL is granted; false with the
// denial message (or the URL parser's) in *error, a heap text the callee first frees.
bool FetchAuthorize(base::Str url, base::Str method, const Capabilities& capabilities, base::Str* error);

// The request path as grants are matched against it: "." and "%2e" dropped, ".." and its
// percent-encoded spellings climb, "/" joined, in the arena (the heap for null). *encodedSeparator
// is set when a segment holds "%2f", "%5c" or a backslash, which a server may route as a separator.
base::Str FetchMatchPath(base::Arena* arena, base::Str path, bool* encodedSeparator);

bool PathIsAbsolute(base::Str path);
// A heap string: second alone when first is empty, first alone when second is, else the two with
// one "/" between unless first ends in a separator.
base::Str PathJoin(base::Str first, base::Str second);
// Without leading and trailing bytes up to and including the space.
base::Str TrimAscii(base::Str text);

}  // namespace shell

}  // namespace vorn
