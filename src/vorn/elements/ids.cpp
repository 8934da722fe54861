// Path hashes and derived ids of an element tree, the duplicate-id check and the id
// formatters. Derived ids lie in 1 .. 2^30 - 1, so they never meet the negative focus
// ids of bound inputs. The check only logs; it never changes an id. Both walks stop
// kMaxTreeDepth levels below their root, where layout and painting hide the tree.

#include "vorn/elements/ids.h"

#include <cstdio>
#include <cstdlib>

#include "vorn/base/hash.h"
#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"

namespace vorn {

namespace {

struct ElementIdEntry {
  const char* ptr;
  i32 kind;
  i32 extra;
};

base::Vec<ElementIdEntry> gElementIds;

// Standard error: the log file's sink lives in the application library, which the kit
// library cannot call.
void LogToStderr(void* ctx, base::Str line) { std::fprintf(stderr, "%.*s\n", line.len, line.s); }

base::Str NameOrUnnamed(base::Str id) { return id.len > 0 ? id : base::Str("(unnamed)"); }

// printf into a stack buffer, then a NUL-terminated copy in the arena (heap when null).
template <typename... Args>
base::Str FormatCopy(base::Arena* arena, const char* fmt, Args... args) {
  char buf[1024];
  int n = std::snprintf(buf, sizeof buf, fmt, args...);
  if (n < 0) return base::Str{};
  if (n < int(sizeof buf)) return base::StrDup(arena, base::Str(buf, n));
  char* big = static_cast<char*>(std::malloc(size_t(n) + 1));
  if (!big) return base::Str{};
  std::snprintf(big, size_t(n) + 1, fmt, args...);
  base::Str out = base::StrDup(arena, base::Str(big, n));
  std::free(big);
  return out;
}

void IdCollectAt(El* el, u32 parent, int depth) {
  if (depth >= kMaxTreeDepth) return;
  u32 h = el->id.len > 0 ? IdFoldName(parent, el->id) : parent;
  el->pathHash = h;
  i32 v = IdDerived(h);
  if (el->elFlags & ElClickFromPath) el->clickId = v;
  if (el->style.flags & StyleFocusFromPath) el->style.focusId = v;
  bool scrolls = el->style.overflowX == 2 || el->style.overflowY == 2;
  if ((el->elFlags & ElScrollFromPath) || (el->id.len > 0 && el->scrollId == 0 && scrolls)) el->scrollId = v;
  for (El* c = el->firstChild; c; c = c->next) IdCollectAt(c, h, depth + 1);
}

void IdCheckCollectAt(El* el, base::Vec<IdSeen>* seen, int depth) {
  if (depth >= kMaxTreeDepth) return;
  if (el->clickId > 0) seen->Append(IdSeen{el->clickId, el->id});
  if (el->style.focusId > 0 && el->style.focusId != el->clickId) seen->Append(IdSeen{el->style.focusId, el->id});
  for (El* c = el->firstChild; c; c = c->next) IdCheckCollectAt(c, seen, depth + 1);
}

}  // namespace

u32 IdFoldName(u32 parent, base::Str name) {
  u32 seed = base::Fnv1a32(parent ? parent : base::kFnv32Offset, "/", 1);
  return name.len > 0 ? base::Fnv1a32(seed, name.s, size_t(name.len)) : seed;
}

i32 IdDerived(u32 pathHash) {
  u32 v = pathHash & 0x3FFFFFFFu;
  return i32(v <= 1 ? 1 : v);
}

void IdCollect(El* el, u32 parent) {
  if (el) IdCollectAt(el, parent, 0);
}

void IdsCollectChildren(El* el) {
  if (!el) return;
  for (El* c = el->firstChild; c; c = c->next) IdCollectAt(c, el->pathHash, 1);
}

bool IdCheckEnabled() {
  static const bool enabled = [] {
    const char* v = std::getenv("VORN_ID_CHECK");
    return v && v[0] != '\0' && v[0] != '0';
  }();
  return enabled;
}

void IdsCollect(El* root) {
  if (!root) return;
  IdCollect(root, 0);
  if (IdCheckEnabled()) IdCheckRun(root, LogToStderr, nullptr);
}

void IdCheckCollect(El* el, base::Vec<IdSeen>* seen) {
  if (el && seen) IdCheckCollectAt(el, seen, 0);
}

int IdCheckRun(El* root, IdLogFn log, void* ctx) {
  base::Vec<IdSeen> seen;
  IdCheckCollect(root, &seen);
  int shared = 0;
  char line[512];
  for (int i = 0; i < seen.Size(); i++) {
    for (int j = i + 1; j < seen.Size(); j++) {
      if (seen[i].id != seen[j].id) continue;
      base::Str a = NameOrUnnamed(seen[i].name), b = NameOrUnnamed(seen[j].name);
      int n = std::snprintf(line, sizeof line, "id-check: %d shared by \"%.*s\" and \"%.*s\"", seen[i].id, a.len, a.s,
                            b.len, b.s);
      if (log && n > 0) log(ctx, base::Str(line, n < int(sizeof line) ? n : int(sizeof line) - 1));
      shared++;
    }
  }
  int n = std::snprintf(line, sizeof line, "id-check: %d ids, %d shared", seen.Size(), shared);
  if (log && n > 0) log(ctx, base::Str(line, n));
  return shared;
}

base::Str ElementIdNamed(base::Arena* arena, base::Str name, u64 n) {
  return FormatCopy(arena, "%.*s-%llu", name.len, name.s ? name.s : "", (unsigned long long)n);
}

// Lists name every row they build by its index, a few dozen a frame: the digits are written
// directly (the formatter's parse of "%llu" cost some twenty times the copy).
base::Str ElementIdInteger(base::Arena* arena, u64 n) {
  char buf[base::kDecimalRoom];
  char* start = base::DecimalBefore(buf + sizeof buf, n, false);
  return base::StrDup(arena, base::Str(start, int(buf + sizeof buf - start)));
}

int ElementIdKindOf(base::Str id, int* extra) {
  if (!id.s) return 0;
  for (int i = gElementIds.Size() - 1; i >= 0; i--) {
    if (gElementIds[i].ptr != id.s) continue;
    if (extra) *extra = gElementIds[i].extra;
    return gElementIds[i].kind;
  }
  return 0;
}

void ElementIdRegister(base::Str id, int kind, int extra) {
  if (id.s) gElementIds.Append(ElementIdEntry{id.s, kind, extra});
}

void ElementIdFrameBegin() { gElementIds.Clear(); }

base::Str DebugSourceMessage(base::Arena* arena, base::Str root, const char* file, int line, int column) {
  if (!file) file = "";
  bool absolute = file[0] == '/' || file[0] == '\\' || (file[0] && file[1] == ':');
  if (absolute || root.len <= 0) {
    return FormatCopy(arena, "This element was created at:\n%s:%d:%d", file, line, column);
  }
  return FormatCopy(arena, "This element was created at:\n%.*s/%s:%d:%d", root.len, root.s, file, line, column);
}

}  // namespace vorn
