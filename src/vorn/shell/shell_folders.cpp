// The shell's folders on this system. The executable's own path comes from /proc/self/exe; the
// data home follows the XDG rule, as every other per-user data folder here does.

#include "vorn/shell/shell_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/capabilities.h"

namespace vorn::shell {

namespace {

base::Str FoldersEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? base::Str(value) : base::Str();
}

// The working directory, empty when it cannot be read into the 1,024 bytes the shell allows a path.
base::Str FoldersWorkingDirectory(char* buffer, int size) {
  if (!getcwd(buffer, size_t(size))) return base::Str();
  return base::Str(buffer);
}

bool FoldersIsFileAt(base::Str directory, const char* name) {
  base::Str path = PathJoin(directory, base::Str(name));
  struct stat st;
  bool file = path.len > 0 && stat(path.s, &st) == 0 && !S_ISDIR(st.st_mode);
  base::StrFree(path);
  return file;
}

// The fallback when no variable names a home: the shared temporary folder.
bool FoldersHomeIsShared() {
  return FoldersEnv("VORN_SHELL_HOME").len == 0 && FoldersEnv("HOME").len == 0 && FoldersEnv("USERPROFILE").len == 0;
}

}  // namespace

base::Str ShellHomeFrom(base::Str shell_home, base::Str home, base::Str user_profile) {
  if (shell_home.len > 0) {
    if (PathIsAbsolute(shell_home)) return base::StrDup(shell_home);
    char cwd[1024];
    return PathJoin(FoldersWorkingDirectory(cwd, sizeof cwd), shell_home);
  }
  base::Str base = home.len > 0 ? home : user_profile;
  if (base.len == 0) base = FoldersEnv("TEMP");
  if (base.len == 0) base = FoldersEnv("TMP");
  if (base.len == 0) base = base::Str("/tmp");
  return PathJoin(base, base::Str(".vorn-shell"));
}

base::Str ShellHome() {
  return ShellHomeFrom(FoldersEnv("VORN_SHELL_HOME"), FoldersEnv("HOME"), FoldersEnv("USERPROFILE"));
}

base::Str ShellApplicationsDirectory() {
  base::Str home = ShellHome();
  base::Str apps = home.len > 0 ? PathJoin(home, base::Str("apps")) : base::Str();
  base::StrFree(home);
  return apps;
}

bool ShellHomeUsable(base::Str* error) {
  if (!FoldersHomeIsShared()) return true;
  base::Str home = ShellHome();
  bool ok = home.len > 0;
  if (ok && mkdir(home.s, 0700) != 0 && errno != EEXIST) ok = false;
  struct stat st;
  ok = ok && lstat(home.s, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
       (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (!ok && error)
    *error = base::StrDup(
        base::fmt("the shell home %s is in a shared folder and is not yours alone; set VORN_SHELL_HOME or HOME", home));
  base::StrFree(home);
  return ok;
}

bool IsApplication(base::Str directory) {
  return FoldersIsFileAt(directory, "vorn-shell.json") || FoldersIsFileAt(directory, "main.js");
}

bool ShellBundledApplication(base::Str* directory) {
  if (directory) *directory = base::Str();
  char exe[1024];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return false;
  exe[n] = 0;
  char* slash = std::strrchr(exe, '/');
  if (!slash) return false;
  slash[1] = 0;
  int len = int(slash - exe) + 1;
  while (len > 1 && exe[len - 1] == '/') exe[--len] = 0;
  const char* candidates[] = {"../Resources/app", "app"};
  for (const char* candidate : candidates) {
    base::Str path = PathJoin(base::Str(exe, len), base::Str(candidate));
    if (path.len > 0 && IsApplication(path)) {
      if (directory) *directory = path;
      else base::StrFree(path);
      return true;
    }
    base::StrFree(path);
  }
  return false;
}

bool ShellResolveApplication(const Invocation& invocation, base::Str* directory, base::Str* error) {
  if (directory) *directory = base::Str();
  auto fail = [&](base::Str message) {
    if (error) *error = base::StrDup(message);
    return false;
  };
  switch (invocation.source) {
    case ApplicationSource::Name: {
      base::Str apps = ShellApplicationsDirectory();
      base::Str path = PathJoin(apps, invocation.application);
      base::StrFree(apps);
      if (path.len > 0 && IsApplication(path)) {
        if (directory) *directory = path;
        else base::StrFree(path);
        return true;
      }
      base::Str message = base::fmt(
          "no application `%s` is installed: %s has no main.js or vorn-shell.json. `vorn-shell list` shows what is "
          "installed; to run a directory, use `vorn-shell run -d %s`.",
          invocation.application, path, invocation.application);
      base::StrFree(path);
      return fail(message);
    }
    case ApplicationSource::Path:
      if (directory) *directory = base::StrDup(invocation.application);
      return true;
    case ApplicationSource::BesideExecutable: {
      if (ShellBundledApplication(directory)) return true;
      base::Str apps = ShellApplicationsDirectory();
      base::Str message = base::fmt(
          "nothing to run: no application is packaged beside this executable. Run one with `vorn-shell run <name>` "
          "or `vorn-shell run -d <directory>`; `vorn-shell list` shows what is installed in %s.",
          apps);
      base::StrFree(apps);
      return fail(message);
    }
    case ApplicationSource::CurrentDirectory: {
      char cwd[1024];
      base::Str here = FoldersWorkingDirectory(cwd, sizeof cwd);
      if (here.len == 0) return fail(base::Str("cannot read the current directory"));
      if (directory) *directory = base::StrDup(here);
      return true;
    }
    case ApplicationSource::None:
      break;
  }
  return fail(base::Str("no application was named"));
}

void AppendPrintable(base::StrBuilder* out, base::Str text, bool keep_lines) {
  for (int i = 0; i < text.len; i++) {
    unsigned char c = (unsigned char)text.s[i];
    if ((c < 0x20 && !(keep_lines && c == '\n')) || c == 0x7f) out->Append(base::fmt("\\x%02x", unsigned(c)));
    else out->AppendChar(char(c));
  }
}

int ShellListApplicationsTo(base::StrBuilder* out, base::StrBuilder* err) {
  base::Str apps = ShellApplicationsDirectory();
  std::vector<std::string> kept;
  std::vector<base::DirEntry> entries(512);
  int n = apps.len > 0 ? base::PlatListDir(apps.s, entries.data(), 512) : -1;
  for (int i = 0; i < n; i++) {
    if (!entries[i].isDir || entries[i].isLink) continue;
    base::Str path = PathJoin(apps, base::Str(entries[i].name));
    if (path.len > 0 && IsApplication(path)) kept.emplace_back(path.s, size_t(path.len));
    base::StrFree(path);
  }
  if (kept.empty()) {
    err->Append(
        base::fmt("no application is installed in %s. Each application is a directory there holding main.js "
                  "and, usually, vorn-shell.json.\n",
                  apps));
    base::StrFree(apps);
    return 1;
  }
  base::StrFree(apps);
  std::sort(kept.begin(), kept.end());
  for (const std::string& dir : kept) {
    base::Str folder(dir.c_str(), int(dir.size()));
    size_t cut = dir.find_last_of("/\\");
    AppendPrintable(out, base::Str(dir.c_str() + cut + 1, int(dir.size() - cut - 1)), false);
    if (!FoldersIsFileAt(folder, "vorn-shell.json")) {
      out->Append(base::fmt("\n    no %s: local defaults (storage only)\n", "vorn-shell.json"));
      continue;
    }
    PluginManifest manifest;
    ShellError error;
    if (!PluginManifestRead(folder, &manifest, &error)) {
      out->Append(base::Str("\n    invalid: "));
      AppendPrintable(out, ShellErrorText(error), false);
      out->AppendChar('\n');
      ShellErrorClear(&error);
      continue;
    }
    out->Append(base::Str("  "));
    AppendPrintable(out, manifest.name, false);
    out->AppendChar(' ');
    AppendPrintable(out, manifest.version, false);
    out->Append(base::Str(" ("));
    AppendPrintable(out, manifest.id, false);
    out->Append(base::Str(")\n"));
    base::Str data = ShellAppDataDirectory(manifest.id, base::GetTempArena(), nullptr);
    Capabilities granted = manifest.Grant(folder, data);
    base::StrBuilder summary;
    granted.AppendSummary(&summary);
    base::Str text = summary.AsStr();
    if (text.len == 0) out->Append(base::Str("    no capabilities\n"));
    for (int at = 0; at < text.len;) {
      int end = at;
      while (end < text.len && text.s[end] != '\n') end++;
      out->Append(base::Str("    "));
      AppendPrintable(out, base::Str(text.s + at, end - at), false);
      out->AppendChar('\n');
      at = end + 1;
    }
  }
  return 0;
}

int ShellListApplications() {
  base::StrBuilder out, err;
  int status = ShellListApplicationsTo(&out, &err);
  std::fwrite(out.els, 1, size_t(out.len), stdout);
  std::fwrite(err.els, 1, size_t(err.len), stderr);
  return status;
}

base::Str ShellDataHome() {
  base::Str xdg = FoldersEnv("XDG_DATA_HOME");
  if (xdg.len > 0) return base::StrDup(xdg);
  base::Str home = FoldersEnv("HOME");
  if (home.len == 0) {
    struct passwd* pw = getpwuid(geteuid());
    if (pw && pw->pw_dir) home = base::Str(pw->pw_dir);
  }
  if (home.len == 0) return base::Str();
  return PathJoin(home, base::Str(".local/share"));
}

base::Str Join(base::Arena* arena, base::Str dir, base::Str name) {
  bool separator = dir.len > 0 && dir.s[dir.len - 1] != '/' && dir.s[dir.len - 1] != '\\';
  return base::StrDup(arena, base::fmt(separator ? "%s/%s" : "%s%s", dir, name));
}

bool MakePrivateFolders(base::Str path) {
  if (path.len <= 0) return false;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  for (int i = 1; i <= path.len; i++) {
    if (i < path.len && path.s[i] != '/') continue;
    base::Str prefix = base::StrDupTemp(path.s, i);
    mkdir(prefix.s, 0700);
  }
  bool ok = base::PlatDirExists(base::StrDupTemp(path.s, path.len).s);
  temp->PopTo(mark);
  return ok;
}

bool ValidId(base::Str id) {
  if (id.len == 0) return false;
  auto edge = [](char c) { return c == '-' || c == '.' || c == '_'; };
  if (edge(id.s[0]) || edge(id.s[id.len - 1])) return false;
  for (int i = 0; i < id.len; i++) {
    char c = id.s[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || edge(c);
    if (!ok || (c == '.' && i + 1 < id.len && id.s[i + 1] == '.')) return false;
  }
  return true;
}

base::Str ShellAppDataDirectory(base::Str id, base::Arena* arena, ShellError* error) {
  if (!ValidId(id)) {
    ShellErrorSet(error, base::fmt("`%s` is not a usable application identity", id));
    return base::Str();
  }
  base::Str data = ShellDataHome();
  base::Arena* temp = base::GetTempArena();
  base::Str apps = Join(temp, Join(temp, data, base::Str("vorn-shell")), base::Str("apps"));
  base::StrFree(data);
  return Join(arena, apps, id);
}

}  // namespace vorn::shell
