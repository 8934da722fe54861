// The file browser's sidebar favourites on Linux: the GTK bookmarks file, one "URI [label]"
// line per bookmark. Only "file://" URIs of the local host count; removing one rewrites the
// file atomically (temporary sibling, then a rename) and keeps every other line as it was.
#include <stdlib.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "settings/finder_favorites_posix.h"

namespace {

// The local path of a bookmark line (temp); empty for other schemes and hosts.
base::Str LinePathTemp(base::Str line, base::Str* label) {
  int sp = str::IndexOfChar(line, ' ');
  base::Str uri(line.s, sp < 0 ? line.len : sp);
  *label = sp < 0 ? base::Str() : base::StrTrimAscii(base::Str(line.s + sp + 1, line.len - sp - 1));
  if (!str::StartsWithI(uri, "file://")) return base::Str();
  base::Str rest(uri.s + 7, uri.len - 7);
  if (str::StartsWithI(rest, "localhost/")) rest = base::Str(rest.s + 9, rest.len - 9);
  if (rest.len <= 0 || rest.s[0] != '/') return base::Str();
  base::Str out = base::AllocStrTemp(rest.len);
  if (!out.s) return base::Str();
  out.len = base::PercentDecode(rest, out.s);
  out.s[out.len] = 0;
  return out;
}

base::Str NormalizedTemp(base::Str p) {
  base::Str n = path::NormalizeTemp(p);
  return n.len > 0 ? n : p;
}

// Visits the lines; visit(lineStart, lineEnd, path, label) returns false to stop. Paths are
// temp strings that outlive the walk, so visitors may keep them.
template <typename Visit>
void ForEachBookmark(base::Str text, Visit visit) {
  for (int pos = 0; pos < text.len;) {
    int end = pos;
    while (end < text.len && text.s[end] != '\n') end++;
    base::Str label;
    base::Str p = LinePathTemp(base::StrTrimAscii(base::Str(text.s + pos, end - pos)), &label);
    if (p.len > 0 && !visit(pos, end < text.len ? end + 1 : end, NormalizedTemp(p), label)) return;
    pos = end + 1;
  }
}

}  // namespace

base::Str BookmarksFilePathTemp() {
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return path::JoinTemp(base::Str(config), "gtk-3.0/bookmarks");
  const char* home = getenv("HOME");
  if (!home || !*home) return base::Str();
  return path::JoinTemp(base::Str(home), ".config/gtk-3.0/bookmarks");
}

void VisitFinderFavorites(FinderVisitFn visit, void* ctx) {
  base::Str file = BookmarksFilePathTemp();
  if (file.len <= 0) return;
  base::Str text = file::ReadFile(file);
  ForEachBookmark(text, [&](int, int, base::Str p, base::Str label) { return visit(p, label, ctx); });
  str::Free(text);
}

bool ExplorerFavoriteContains(base::Str path) {
  if (path.len <= 0) return false;
  TempArenaScope scope;
  base::Str want = NormalizedTemp(path);
  struct Search {
    base::Str want;
    bool found;
  } search{want, false};
  VisitFinderFavorites(
      [](base::Str p, base::Str, void* ctx) {
        auto* s = (Search*)ctx;
        s->found = str::Eq(p, s->want);
        return !s->found;
      },
      &search);
  return search.found;
}

bool ExplorerFavoriteRemove(base::Str path) {
  if (path.len <= 0) return false;
  TempArenaScope scope;
  base::Str file = BookmarksFilePathTemp();
  base::Str want = NormalizedTemp(path);
  base::Str text = file.len > 0 ? file::ReadFile(file) : base::Str();
  int cutFrom = -1, cutTo = -1;
  ForEachBookmark(text, [&](int from, int to, base::Str p, base::Str) {
    if (!str::Eq(p, want)) return true;
    cutFrom = from, cutTo = to;
    return false;
  });
  bool ok = false;
  if (cutFrom >= 0) {
    base::Str rest =
        str::JoinTemp(base::Str(text.s, cutFrom), base::Str(text.s + cutTo, text.len - cutTo), base::Str());
    ok = file::WriteFile(file, rest.s ? rest : base::Str(""));
  }
  str::Free(text);
  return ok;
}

void ExplorerFavoritesInit() {}
void ExplorerFavoritesInvalidate() {}
void ExplorerFavoritesFree() {}
