#pragma once
// Open and save panels: the platform's modal file choosers, asked for paths by a caller that
// waits for the answer (a nested loop runs until the user is done).
//
//   PromptForPathTemp ── PanelOpenExts ── backend open panel ── PanelJoinPathsTemp
//   PromptForNewPathTemp ── PanelSaveExts ── backend save panel ── PanelFinishSaveNameTemp
//                        └─ the finished name is another file that exists: the panel again
//
// Filters are pattern lists ("*.png; *.jpeg"); a catch-all pattern ("*" or "*.*") in any list
// of an open panel shows every file. Answers live in the temp arena; the null string means the
// panel was cancelled (or could not be shown).

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct Window;

struct PathFilter {
  base::Str name{};
  base::Str patterns{};  // "*.ext" patterns separated by ";"
};

// An open panel.
struct PathPrompt {
  bool chooseFiles = true;
  bool chooseFolders = false;
  bool allowSeveral = false;
  base::Str message{};
  const PathFilter* filters = nullptr;
  int filterCount = 0;
  int* selectedFilter = nullptr;  // set to -1 (an open panel has no choice of filter); may be null
  base::Str startFolder{};
};

// A save panel.
struct NewPathPrompt {
  base::Str startFolder{};
  base::Str suggestedName{};
  base::Str message{};
  const PathFilter* filters = nullptr;
  int filterCount = 0;
  int selectedFilter = -1;           // the filter whose extensions the panel shows
  int* selectedFilterOut = nullptr;  // set to -1; may be null
  base::Str defaultExt{};            // with or without a leading dot
};

// The extensions an open panel filters by, in order, gathered until a list holding a catch-all;
// false (exts cleared) when there was one: the panel then shows every file.
bool PanelOpenExts(const PathPrompt& p, base::Vec<base::Str>* exts);
// The extensions a save panel shows: the selected filter's, else the default extension alone.
void PanelSaveExts(const NewPathPrompt& p, base::Vec<base::Str>* exts);
// A glob that matches the extension in any case: "png" -> "*.[pP][nN][gG]"; the characters a
// glob reads specially match only themselves.
base::Str PanelExtGlobTemp(base::Str ext);
// The chosen paths joined with line feeds (only the first unless several are allowed). A path
// holding a line feed would split in the joined answer: it is left out and logged. The null
// string when no path is left.
base::Str PanelJoinPathsTemp(const base::Str* paths, int count, bool several);
// The path a save panel's answer stands for: a repeated extension dropped ("a.csv.csv" ->
// "a.csv"), then the default extension added to a name that has none.
base::Str PanelFinishSaveNameTemp(base::Str path, base::Str defaultExt);

base::Str PromptForPathTemp(Window* w, const PathPrompt& p);
base::Str PromptForNewPathTemp(Window* w, const NewPathPrompt& p);

}  // namespace vorn
