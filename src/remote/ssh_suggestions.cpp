// Reading the user's ssh files for the "Add SFTP" dialog's suggestions. The configuration is read
// into blocks of patterns and first values (includes continue the open block), then every plain
// alias gathers its settings from the blocks that apply to it. Every file must be a regular file
// of 1 byte to 1 MiB inside the ".ssh" folder; at most 50 are read, includes nest 4 deep.
#include "remote/ssh_suggestions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "file_list/path_names.h"
#include "vorn/base/fmt.h"

namespace {

constexpr i64 kSshFileMax = 1 << 20;
constexpr int kSshMaxDepth = 4;
constexpr int kSshMaxFiles = 50;
constexpr int kSshPatternMax = 256;
constexpr int kSshKeyHead = 80;

struct SshPat {
  base::Str text;  // temp
  bool negated;
};

struct SshBlock {
  int firstPat = 0, patCount = 0;
  base::Str hostName, user, identityFile;  // temp
  int port = 0;
  bool hasHostName = false, hasUser = false, hasIdentityFile = false, hasPort = false;
};

struct ConfigRead {
  SshSuggestions* out;
  base::Str home, sshDir;  // temp; sshDir normalised
  base::Vec<SshBlock> blocks;
  base::Vec<SshPat> pats;
  base::Vec<base::Str> files;  // normalised paths read or refused
  SshBlock open;
  bool isOpen = false;
};

bool IsSep(char c) { return c == '/' || c == '\\'; }
bool HasWild(base::Str s) { return str::ContainsChar(s, '*') || str::ContainsChar(s, '?'); }

// --- Paths ---

base::Str NormalizeTemp(base::Str path) {
  base::StrBuilder b;
  int i = 0;
  if (path.len >= 2 && ((path.s[0] | 0x20) >= 'a' && (path.s[0] | 0x20) <= 'z') && path.s[1] == ':') {
    b.Append(base::Str(path.s, 2));
    i = 2;
  }
  bool rooted = i < path.len && IsSep(path.s[i]);
  base::Vec<base::Str> parts;
  while (i < path.len) {
    while (i < path.len && IsSep(path.s[i])) i++;
    int start = i;
    while (i < path.len && !IsSep(path.s[i])) i++;
    base::Str part(path.s + start, i - start);
    if (part.len == 0 || str::Eq(part, ".")) continue;
    if (str::Eq(part, "..")) {
      if (parts.Size() > 0) parts.Resize(parts.Size() - 1);
      continue;
    }
    parts.Append(part);
  }
  if (rooted) b.AppendChar('/');
  for (int k = 0; k < parts.Size(); k++) {
    if (k > 0) b.AppendChar('/');
    b.Append(parts[k]);
  }
  return base::StrDupTemp(b.AsStr());
}

bool Inside(const ConfigRead& r, base::Str normalized) {
  if (!str::StartsWith(normalized, r.sshDir)) return false;
  return normalized.len == r.sshDir.len || IsSep(normalized.s[r.sshDir.len]) ||
         (r.sshDir.len > 0 && IsSep(r.sshDir.s[r.sshDir.len - 1]));
}

base::Str ExpandTemp(base::Str text, base::Str home, base::Str host) {
  base::StrBuilder b;
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    if (i == 0 && c == '~') {
      b.Append(home);
    } else if (c == '%' && i + 1 < text.len && (text.s[i + 1] | 0x20) == 'h') {
      b.Append(host);
      i++;
    } else if (c == '%' && i + 1 < text.len && (text.s[i + 1] | 0x20) == 'd') {
      b.Append(home);
      i++;
    } else {
      b.AppendChar(c == '\\' ? '/' : c);
    }
  }
  return base::StrDupTemp(b.AsStr());
}

// The whole file when it is a regular file of 1 byte to 1 MiB (temp); empty otherwise.
base::Str ReadSmallFileTemp(base::Str path, int limit) {
  struct stat st;
  char* cpath = CStrTemp(path);
  if (stat(cpath, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 1 || st.st_size > kSshFileMax) {
    return base::Str();
  }
  int want = limit > 0 && st.st_size > limit ? limit : (int)st.st_size;
  int fd = open(cpath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::Str();
  base::Str buf = base::AllocStrTemp(want);
  int got = 0;
  while (buf.s && got < want) {
    ssize_t n = read(fd, buf.s + got, (size_t)(want - got));
    if (n <= 0) break;
    got += (int)n;
  }
  close(fd);
  return buf.s ? base::Str(buf.s, got) : base::Str();
}

// Names of a folder's entries that are not folders (links followed), in the listing's order.
void ListFiles(base::Str folder, base::Vec<base::Str>* names) {
  DIR* d = opendir(CStrTemp(folder));
  if (!d) return;
  while (dirent* e = readdir(d)) {
    base::Str n(e->d_name);
    if (str::Eq(n, ".") || str::Eq(n, "..")) continue;
    struct stat st;
    if (stat(CStrTemp(str::JoinTemp(folder, "/", n)), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    names->Append(base::StrDupTemp(n));
  }
  closedir(d);
}

// --- Suggestions ---

void AddKey(SshSuggestions* s, base::Str path) {
  if (path.len <= 0 || s->keys.Size() >= kSshMaxKeys) return;
  for (base::Str k : s->keys) {
    if (str::Eq(k, path)) return;
  }
  s->keys.Append(base::StrDup(path));
}

void AddSuggestion(SshSuggestions* s, base::Str name, base::Str host, base::Str user, int port, base::Str key) {
  if (name.len <= 0 || host.len <= 0 || s->hosts.Size() >= kSshMaxHosts || HasWild(name) || HasWild(host)) return;
  for (const SshHostSuggestion& h : s->hosts) {
    if (str::EqI(h.name, name)) return;
  }
  s->hosts.Append(
      SshHostSuggestion{base::StrDup(name), base::StrDup(host), base::StrDup(user), port, base::StrDup(key)});
  AddKey(s, key);
}

// --- Configuration text ---

// The next token of a line from *pos (unquoted, backslashes taken literally); false at the end.
bool NextTok(base::Str line, int* pos, base::Str* tok) {
  int i = *pos;
  while (i < line.len && (line.s[i] == ' ' || line.s[i] == '\t')) i++;
  if (i >= line.len || line.s[i] == '#') {
    *pos = line.len;
    return false;
  }
  base::StrBuilder b;
  bool quoted = line.s[i] == '"';
  if (quoted) i++;
  while (i < line.len) {
    char c = line.s[i];
    if (quoted ? c == '"' : (c == ' ' || c == '\t' || c == '#')) break;
    if (c == '\\' && i + 1 < line.len) c = line.s[++i];
    b.AppendChar(c);
    i++;
  }
  if (quoted && i < line.len) i++;  // the closing quote
  *pos = i;
  *tok = base::StrDupTemp(b.AsStr());
  return true;
}

void FinishBlock(ConfigRead* r) {
  if (r->isOpen && r->open.patCount > 0) r->blocks.Append(r->open);
  r->isOpen = false;
}

void OpenBlock(ConfigRead* r) {
  FinishBlock(r);
  r->open = SshBlock{};
  r->open.firstPat = r->pats.Size();
  r->isOpen = true;
}

void AddPat(ConfigRead* r, base::Str p) {
  bool negated = p.len > 0 && p.s[0] == '!';
  if (negated) p = base::Str(p.s + 1, p.len - 1);
  if (p.len <= 0) return;
  r->pats.Append(SshPat{p, negated});
  r->open.patCount++;
}

void ParseFile(ConfigRead* r, base::Str path, int depth);

void LoadInclude(ConfigRead* r, base::Str pattern, int depth) {
  base::Str p = ExpandTemp(pattern, r->home, base::Str());
  if (p.len <= 0) return;
  if (!IsSep(p.s[0])) p = str::JoinTemp(r->sshDir, "/", p);
  p = NormalizeTemp(p);
  if (!Inside(*r, p)) return;
  int slash = p.len - 1;
  while (slash >= 0 && !IsSep(p.s[slash])) slash--;
  base::Str folder(p.s, slash > 0 ? slash : (slash == 0 ? 1 : 0)), name(p.s + slash + 1, p.len - slash - 1);
  if (HasWild(folder)) return;
  if (!HasWild(name)) return ParseFile(r, p, depth);
  base::Vec<base::Str> names;
  ListFiles(folder, &names);
  for (base::Str n : names) {
    if (r->files.Size() >= kSshMaxFiles) break;
    if (SshGlobMatch(name, n)) ParseFile(r, str::JoinTemp(folder, "/", n), depth);
  }
}

bool PortValue(base::Str v, int* port) {
  if (v.len < 1 || v.len > 5) return false;
  int n = 0;
  for (int i = 0; i < v.len; i++) {
    if (!str::IsDigit(v.s[i])) return false;
    n = n * 10 + (v.s[i] - '0');
  }
  if (n < 1 || n > 65535) return false;
  *port = n;
  return true;
}

void ParseLine(ConfigRead* r, base::Str line, int depth) {
  int pos = 0;
  base::Str tok, value;
  if (!NextTok(line, &pos, &tok)) return;
  base::Str keyword = tok;
  bool hasEq = false;
  int eq = tok.len > 1 ? str::IndexOfChar(base::Str(tok.s + 1, tok.len - 1), '=') : -1;
  if (eq >= 0) {
    keyword = base::Str(tok.s, eq + 1);
    value = base::Str(tok.s + eq + 2, tok.len - eq - 2);
    hasEq = true;
  }
  if (str::EqI(keyword, "Host")) {
    OpenBlock(r);
    if (hasEq) AddPat(r, value);
    while (NextTok(line, &pos, &tok)) AddPat(r, tok);
    return;
  }
  bool known = str::EqI(keyword, "Include") || str::EqI(keyword, "HostName") || str::EqI(keyword, "User") ||
               str::EqI(keyword, "Port") || str::EqI(keyword, "IdentityFile");
  if (!known) return;
  if (!r->isOpen) OpenBlock(r);
  if (r->open.patCount == 0) AddPat(r, "*");
  if (str::EqI(keyword, "Include")) {
    if (hasEq) LoadInclude(r, value, depth + 1);
    while (NextTok(line, &pos, &tok)) LoadInclude(r, tok, depth + 1);
    return;
  }
  // "Keyword = value" (a lone "=" between blanks) reads as keyword and value too.
  if (!hasEq && (!NextTok(line, &pos, &value) || (str::Eq(value, "=") && !NextTok(line, &pos, &value)))) return;
  SshBlock& b = r->open;
  if (str::EqI(keyword, "HostName") && !b.hasHostName) {
    b.hostName = value;
    b.hasHostName = true;
  } else if (str::EqI(keyword, "User") && !b.hasUser) {
    b.user = value;
    b.hasUser = true;
  } else if (str::EqI(keyword, "IdentityFile") && !b.hasIdentityFile) {
    b.identityFile = value;
    b.hasIdentityFile = true;
  } else if (str::EqI(keyword, "Port") && !b.hasPort) {
    b.hasPort = PortValue(value, &b.port);
  }
}

void ParseText(ConfigRead* r, base::Str text, int depth) {
  if (text.len >= 3 && memcmp(text.s, "\xEF\xBB\xBF", 3) == 0) text = base::Str(text.s + 3, text.len - 3);
  int start = 0;
  while (start < text.len) {
    int end = start;
    while (end < text.len && text.s[end] != '\n') end++;
    int stop = end > start && text.s[end - 1] == '\r' ? end - 1 : end;
    ParseLine(r, base::Str(text.s + start, stop - start), depth);
    start = end + 1;
  }
}

void ParseFile(ConfigRead* r, base::Str path, int depth) {
  if (depth > kSshMaxDepth || r->files.Size() > kSshMaxFiles) return;
  base::Str p = NormalizeTemp(path);
  if (!Inside(*r, p)) return;
  for (base::Str f : r->files) {
    if (str::Eq(f, p)) return;
  }
  r->files.Append(p);
  base::Str text = ReadSmallFileTemp(p, 0);
  if (text.len > 0) ParseText(r, text, depth);
}

bool BlockApplies(const ConfigRead& r, const SshBlock& b, base::Str alias) {
  bool any = false;
  for (int i = b.firstPat; i < b.firstPat + b.patCount; i++) {
    bool m = SshGlobMatch(r.pats[i].text, alias);
    if (m && r.pats[i].negated) return false;
    any = any || (m && !r.pats[i].negated);
  }
  return any;
}

void AddAlias(ConfigRead* r, base::Str alias) {
  SshBlock got;
  for (const SshBlock& b : r->blocks) {
    if (!BlockApplies(*r, b, alias)) continue;
    if (b.hasHostName && !got.hasHostName) got.hostName = b.hostName, got.hasHostName = true;
    if (b.hasUser && !got.hasUser) got.user = b.user, got.hasUser = true;
    if (b.hasPort && !got.hasPort) got.port = b.port, got.hasPort = true;
    if (b.hasIdentityFile && !got.hasIdentityFile) got.identityFile = b.identityFile, got.hasIdentityFile = true;
  }
  base::Str host = got.hasHostName ? ExpandTemp(got.hostName, r->home, alias) : base::Str();
  if (host.len <= 0) host = alias;
  base::Str key = got.hasIdentityFile ? ExpandTemp(got.identityFile, r->home, alias) : base::Str();
  AddSuggestion(r->out, alias, host, got.user, got.port, key);
  if (!str::EqI(host, alias)) AddSuggestion(r->out, host, host, got.user, got.port, key);
}

// --- Known hosts and key files ---

void AddKnownEntry(SshSuggestions* s, base::Str entry) {
  base::Str host = entry;
  int port = 0;
  if (entry.len > 0 && entry.s[0] == '[') {
    int close = str::IndexOfChar(entry, ']');
    if (close <= 1) return;
    host = base::Str(entry.s + 1, close - 1);
    base::Str rest(entry.s + close + 1, entry.len - close - 1);
    if (rest.len > 1 && rest.s[0] == ':' && !PortValue(base::Str(rest.s + 1, rest.len - 1), &port)) port = 0;
  }
  if (host.len <= 0 || HasWild(host)) return;
  AddSuggestion(s, host, host, base::Str(), port, base::Str());
}

void AddKnownHosts(SshSuggestions* s, base::Str sshDir) {
  base::Str text = ReadSmallFileTemp(str::JoinTemp(sshDir, "/", "known_hosts"), 0);
  int start = 0;
  while (start < text.len) {
    int end = start;
    while (end < text.len && text.s[end] != '\n') end++;
    int i = start;
    while (i < end && (text.s[i] == ' ' || text.s[i] == '\t')) i++;
    int f = i;
    while (f < end && text.s[f] != ' ' && text.s[f] != '\t' && text.s[f] != '\r') f++;
    bool skip = i >= end || text.s[i] == '#' || text.s[i] == '@' || text.s[i] == '|' || text.s[i] == '\r';
    for (int a = i; !skip && a < f;) {
      int b = a;
      while (b < f && text.s[b] != ',') b++;
      AddKnownEntry(s, base::Str(text.s + a, b - a));
      a = b + 1;
    }
    start = end + 1;
  }
}

bool NotAKeyName(base::Str n) {
  static const char* const kNames[] = {"config",          "known_hosts", "known_hosts.old",
                                       "authorized_keys", "environment", "rc"};
  if (n.len >= 4 && str::EqI(base::Str(n.s + n.len - 4, 4), ".pub")) return true;
  for (const char* k : kNames) {
    if (str::EqI(n, k)) return true;
  }
  return false;
}

bool LooksPrivate(base::Str head) {
  return str::StartsWith(head, "-----BEGIN ") || str::StartsWith(head, "PuTTY-User-Key-File-") ||
         str::Contains(head, "PRIVATE KEY-----");
}

void AddKeyFiles(SshSuggestions* s, base::Str sshDir) {
  base::Vec<base::Str> names;
  ListFiles(sshDir, &names);
  for (base::Str n : names) {
    if (s->keys.Size() >= kSshMaxKeys) break;
    if (NotAKeyName(n)) continue;
    base::Str path = str::JoinTemp(sshDir, "/", n);
    if (LooksPrivate(ReadSmallFileTemp(path, kSshKeyHead))) AddKey(s, path);
  }
}

}  // namespace

bool SshGlobMatch(base::Str pattern, base::Str name) {
  if (pattern.len > kSshPatternMax || name.len > kSshPatternMax) return false;
  return WildcardMatch(pattern, name);
}

void SshSuggestionsFree(SshSuggestions* s) {
  if (!s) return;
  for (SshHostSuggestion& h : s->hosts) {
    base::StrFree(h.name);
    base::StrFree(h.host);
    base::StrFree(h.user);
    base::StrFree(h.key);
  }
  s->hosts.Free();
  for (base::Str& k : s->keys) base::StrFree(k);
  s->keys.Free();
}

void SshLoadSuggestions(SshSuggestions* s) {
  SshSuggestionsFree(s);
  const char* home = getenv("HOME");
  if (!home || !home[0]) return;
  TempArenaScope scope;
  ConfigRead r;
  r.out = s;
  r.home = base::StrDupTemp(base::Str(home));
  bool sep = IsSep(r.home.s[r.home.len - 1]);
  r.sshDir = NormalizeTemp(str::JoinTemp(r.home, sep ? "" : "/", ".ssh"));
  ParseFile(&r, str::JoinTemp(r.sshDir, "/", "config"), 0);
  FinishBlock(&r);
  for (const SshBlock& b : r.blocks) {
    for (int i = b.firstPat; i < b.firstPat + b.patCount; i++) {
      if (!r.pats[i].negated && !HasWild(r.pats[i].text)) AddAlias(&r, r.pats[i].text);
    }
  }
  AddKnownHosts(s, r.sshDir);
  AddKeyFiles(s, r.sshDir);
}
