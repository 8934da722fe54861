// Open and save panels: the filters and names shared by every platform, and the asking loop of
// the save panel. The platform shows the panel (PlatBackend's openPanel and savePanel).

#include "vorn/runtime/file_panels.h"

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/runtime/drag_out.h"
#include "vorn/runtime/plat.h"

namespace vorn {

namespace {

bool PanelIsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Correct for ASCII letters only: whatever is not a lowercase letter is shifted as if it were
// uppercase, so callers check PanelIsAsciiLetter first.
char PanelFlipCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c - 'A' + 'a'); }

// Where the file name of a path starts.
int PanelNameStart(base::Str path) {
  // "/tmp/a.csv" gives 5, a path without a slash gives 0, and one ending in a slash gives its
  // length, an empty name.
  int start = 0;
  for (int i = 0; i < path.len; i++) {
    if (path.s[i] == '/') start = i + 1;
  }
  return start;
}

bool PanelHasLineFeed(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] == '\n') return true;
  }
  return false;
}

}  // namespace

bool PanelOpenExts(const PathPrompt& p, base::Vec<base::Str>* exts) {
  exts->Clear();
  for (int i = 0; p.filters && i < p.filterCount; i++) {
    if (!PathPatternExts(p.filters[i].patterns, exts)) {
      exts->Clear();
      return false;
    }
  }
  return true;
}

void PanelSaveExts(const NewPathPrompt& p, base::Vec<base::Str>* exts) {
  exts->Clear();
  // An index outside the list, such as the default -1, picks no filter and leaves the choice to
  // the default extension below.
  if (p.filters && p.selectedFilter >= 0 && p.selectedFilter < p.filterCount) {
    // A catch-all filter empties the list too, so the default extension then stands in for it.
    if (!PathPatternExts(p.filters[p.selectedFilter].patterns, exts)) exts->Clear();
  }
  base::Str ext = p.defaultExt;
  // Only one leading dot goes: ".tar.gz" becomes "tar.gz".
  if (ext.len > 0 && ext.s[0] == '.') ext = base::Str(ext.s + 1, ext.len - 1);
  if (exts->len == 0 && ext.len > 0) exts->Append(ext);
}

base::Str PanelExtGlobTemp(base::Str ext) {
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  b.Append(base::Str("*."));
  for (int i = 0; i < ext.len; i++) {
    char c = ext.s[i];
    if (PanelIsAsciiLetter(c)) {
      char both[4] = {'[', c, PanelFlipCase(c), ']'};
      b.Append(base::Str(both, 4));
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      char alone[3] = {'[', c, ']'};
      b.Append(base::Str(alone, 3));
    } else {
      // Digits and the bytes of non-ASCII characters are copied as they are, so "mp3" gives
      // "*.[mM][pP]3" and a non-ASCII letter matches in its given case only.
      b.AppendChar(c);
    }
  }
  return base::Str(b.els, b.len);
}

base::Str PanelJoinPathsTemp(const base::Str* paths, int count, bool several) {
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  int taken = 0;
  for (int i = 0; paths && i < count; i++) {
    if (PanelHasLineFeed(paths[i])) {
      base::log(base::fmt("file panel: a chosen path holds a line feed and is left out (%d bytes)", paths[i].len));
      continue;
    }
    if (paths[i].len <= 0) continue;
    if (taken > 0) b.AppendChar('\n');
    b.Append(paths[i]);
    // Counting kept paths instead of using i means a skipped path leaves no empty line, and a
    // single-path answer falls to the first usable path, not strictly to paths[0].
    if (++taken == 1 && !several) break;
  }
  return taken > 0 ? base::Str(b.els, b.len) : base::Str();
}

base::Str PanelFinishSaveNameTemp(base::Str path, base::Str defaultExt) {
  return PathWithDefaultExtTemp(PathDropRepeatedExtTemp(path), defaultExt);
}

base::Str PromptForPathTemp(Window* w, const PathPrompt& p) {
  if (p.selectedFilter) *p.selectedFilter = -1;
  if (!Plat()->openPanel) return base::Str();
  base::Vec<base::Str> exts;
  // The result can be ignored: a catch-all and a prompt without filters both leave exts empty, and
  // the panel is passed zero extensions either way.
  PanelOpenExts(p, &exts);
  base::Vec<base::Str> chosen;
  base::Str answer;
  if (Plat()->openPanel(w, p, exts.els, exts.len, &chosen)) {
    answer = PanelJoinPathsTemp(chosen.els, chosen.len, p.allowSeveral);
  }
  return answer;
}

base::Str PromptForNewPathTemp(Window* w, const NewPathPrompt& p) {
  if (p.selectedFilterOut) *p.selectedFilterOut = -1;
  if (!Plat()->savePanel) return base::Str();
  base::Vec<base::Str> exts;
  PanelSaveExts(p, &exts);
  base::Str folder = p.startFolder;
  base::Str name = p.suggestedName;
  // With default extension "csv", an answer "/tmp/report" becomes "/tmp/report.csv". If that
  // exists, the panel opens again with folder "/tmp" and name "report.csv"; accepting it changes
  // nothing this time, so the path is returned.
  for (;;) {
    base::Str chosen;
    if (!Plat()->savePanel(w, p, folder, name, exts.els, exts.len, &chosen) || chosen.len <= 0) return base::Str();
    base::Str path = PanelFinishSaveNameTemp(chosen, p.defaultExt);
    if (!path.s) return base::Str();
    // Lengths are compared first, so StrEqRest only sees strings of equal length.
    bool changed = path.len != chosen.len || !base::StrEqRest(path, chosen);
    // The panel asked about replacing the name it answered, not about the one it turned into:
    // when that other file exists, the user is asked again with it in the name field.
    if (!changed || !(base::PlatFileExists(path.s) || base::PlatDirExists(path.s))) return path;
    int start = PanelNameStart(path);
    // The slash before the name is dropped except for the root: "/tmp/a.csv" has start 5 and gives
    // "/tmp", "/a.csv" has start 1 and keeps "/". Both folder and name point into the bytes of
    // path, which must stay valid for the next round.
    folder = base::Str(path.s, start > 1 ? start - 1 : start);
    name = base::Str(path.s + start, path.len - start);
  }
}

}  // namespace vorn
