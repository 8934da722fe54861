// The command palette's build per keystroke beside fzf. 3,000 program names in ten PATH folders
// and 100 command-history entries: each prefix of a few typed queries is one Run-mode build of the
// palette's rows (history, PATH programs, the typed line, one stat per folder), and one `fzf
// --filter` over the same 3,100 names read from a file (a child process, its wall time taken as
// the peer's). Then the Commands mode: each prefix is one build over the command table and the
// availability snapshot, beside fzf over the command titles. Best of three runs; every build and
// every fzf run must find the name the query was typed for.

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/windows.h"
#include "bench_temp.h"
#include "commands/command_palette.h"
#include "commands/command_palette_posix.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "settings/app_data.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"

namespace {

constexpr int kRuns = 3;
constexpr int kFolders = 10;
constexpr int kPrograms = 3000;
constexpr int kHistory = 100;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Program-like names: a stem and a suffix, all different.
std::string ProgramName(int i) {
  static const char* const kStems[] = {"git",  "make", "grep",  "python", "perl",  "ssh",     "tar",
                                       "gzip", "node", "cargo", "clang",  "ld",    "objdump", "xz",
                                       "curl", "sed",  "awk",   "find",   "rsync", "vim"};
  static const char* const kSuffixes[] = {"",        "-config", "-status", "-helper", "2",
                                          "3",       "-dump",   "-daemon", "-ctl",    "-shell",
                                          "-remote", "-upload", "-keygen", "-agent",  "-diff"};
  int stems = int(sizeof kStems / sizeof kStems[0]), suffixes = int(sizeof kSuffixes / sizeof kSuffixes[0]);
  return std::string(kStems[i % stems]) + kSuffixes[(i / stems) % suffixes] + "-" +
         std::to_string(i / (stems * suffixes)) + (i % 3 == 0 ? "x" : "");
}

struct Fixture {
  std::string root, namesFile, titlesFile;
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* window = nullptr;
};

bool MakeFixture(Fixture* f) {
  f->root = BenchMakeTempDir("palette-bench");
  if (f->root.empty()) return false;
  std::string path;
  std::ofstream names(f->root + "/names.txt");
  for (int d = 0; d < kFolders; d++) {
    std::string folder = f->root + "/bin" + std::to_string(d);
    mkdir(folder.c_str(), 0755);
    path += (d ? ":" : "") + folder;
    for (int i = d; i < kPrograms; i += kFolders) {
      std::string file = folder + "/" + ProgramName(i);
      std::ofstream(file) << "#!/bin/sh\n";
      chmod(file.c_str(), 0755);
      names << ProgramName(i) << "\n";
    }
  }
  setenv("PATH", path.c_str(), 1);
  setenv("HOME", f->root.c_str(), 1);
  mkdir((f->root + "/data").c_str(), 0700);
  mkdir((f->root + "/data/MorvaneFileManager").c_str(), 0700);
  gTestDataDir = base::StrDup(base::Str((f->root + "/data").c_str()));
  FavoritesInit();
  for (int i = 0; i < kHistory; i++) {
    std::string line = ProgramName(i * 7) + " --flag " + std::to_string(i);
    CommandHistoryAdd(base::Str(line.c_str()), base::Str(f->root.c_str()));
    names << line << "\n";
  }
  f->namesFile = f->root + "/names.txt";
  f->titlesFile = f->root + "/titles.txt";
  std::ofstream titles(f->titlesFile);
  int count = 0;
  const CmdDef* defs = CmdDefs(&count);
  for (int i = 0; i < count; i++) titles << defs[i].title << "\n";
  f->app = vorn::TestAppNew();
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(f->app);
  f->view = vorn::EntityGet(f->app, e);
  InitView(f->view);
  f->window = OpenViewWindow(f->app, e.id, 1000, 640);
  if (!f->window || !AppGoPath(f->view, base::Str(f->root.c_str()))) return false;
  // A selected file, so that the commands on a selection are offered too.
  int row = FileListFindName(&f->view->list, base::Str("names.txt"));
  if (row < 0) return false;
  FileRowSetSelected(f->view->list.rows[row], true);
  vorn::Ctx ctx{f->app, f->window, nullptr, f->view->entity, 0};
  AppOpenCommandPalette(f->view, &ctx, base::Str(""));
  return f->view->paletteOverList;
}

// One build of the rows for the query; true when a row's text holds the wanted text.
bool BuildOnce(Fixture* f, base::Arena* arena, const std::string& query, const std::string& wanted) {
  vorn::InputSetValue(&f->view->paletteQuery, base::Str(query.c_str()));
  vorn::Ctx ctx{f->app, f->window, nullptr, f->view->entity, 0};
  arena->Reset();
  PaletteBuild b;
  BuildPaletteRows(f->view, &ctx, arena, &b);
  if (wanted.empty()) return b.count > 0;  // any row will do
  for (int i = 0; i < b.count; i++)
    if (base::StrFindI(b.rows[i].text, base::Str(wanted.c_str())) >= 0) return true;
  return false;
}

std::string gFzf;  // the peer's path, found before the fixture's PATH replaces the user's

bool FzfOnce(const std::string& file, const std::string& query, const std::string& wanted) {
  std::string command = "'" + gFzf + "' --filter '" + query + "' < '" + file + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string out;
  char buf[1 << 14];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return !out.empty() && out.find(wanted) != std::string::npos;
}

// Best total over the keystrokes of every query, in ms; ok cleared when a keystroke missed.
double Keystrokes(const std::vector<std::pair<std::string, std::string>>& queries, const std::string& prefix,
                  const std::function<bool(const std::string&, const std::string&)>& once, bool* ok, int* strokes) {
  double best = 1e300;
  for (int run = 0; run < kRuns; run++) {
    *strokes = 0;
    double start = NowMs();
    for (const auto& q : queries) {
      for (size_t len = 1; len <= q.first.size(); len++) {
        // Every keystroke must list something; the whole query must list its name.
        if (!once(prefix + q.first.substr(0, len), len == q.first.size() ? q.second : std::string())) *ok = false;
        ++*strokes;
      }
    }
    double t = NowMs() - start;
    if (t < best) best = t;
  }
  return best;
}

int Report(const char* what, double ours, double peer, int strokes, bool ok, bool peerOk) {
  printf("%s, %d keystrokes: ours %.3f ms per keystroke, fzf --filter %.3f ms per keystroke, ours / fzf %.3f\n", what,
         strokes, ours / strokes, peer / strokes, ours / peer);
  if (!ok || !peerOk) {
    fprintf(stderr, "benchmark FAILED: %s: %s missed a name it was typed for\n", what, ok ? "fzf" : "the palette");
    return 1;
  }
  if (ours > peer) printf("%s: slower than the peer\n", what);
  return 0;
}

}  // namespace

int main() {
  FILE* which = popen("command -v fzf", "r");
  char found[4096] = {};
  if (which) {
    if (!fgets(found, sizeof found, which)) found[0] = 0;
    pclose(which);
  }
  gFzf = found;
  while (!gFzf.empty() && (gFzf.back() == '\n' || gFzf.back() == ' ')) gFzf.pop_back();
  if (gFzf.empty()) {
    fprintf(stderr, "benchmark FAILED: fzf, the peer, is not installed (scripts/install-deps installs it)\n");
    return 1;
  }
  const char* userPath = getenv("PATH");
  std::string savedPath = userPath ? userPath : "";
  Fixture f;
  if (!MakeFixture(&f)) {
    fprintf(stderr, "benchmark FAILED: cannot make the fixture\n");
    return 1;
  }
  base::Arena* arena = base::ArenaNew();
  // What is typed and a name each of its prefixes must find.
  std::vector<std::pair<std::string, std::string>> run = {
      {"git-status", "git-status"}, {"python3", "python3"}, {"rsync-remote", "rsync-remote"}};
  std::vector<std::pair<std::string, std::string>> commands = {
      {"copy files", "Copy Files"}, {"split pane", "Split pane"}, {"refresh", "Refresh"}};
  int strokes = 0;
  bool ok = true, peerOk = true;
  double ours = Keystrokes(
      run, "!", [&](const std::string& q, const std::string& w) { return BuildOnce(&f, arena, q, w); }, &ok, &strokes);
  double peer = Keystrokes(
      run, "", [&](const std::string& q, const std::string& w) { return FzfOnce(f.namesFile, q, w); }, &peerOk,
      &strokes);
  int verdict = Report("Run mode, 3,000 PATH names and 100 history entries", ours, peer, strokes, ok, peerOk);
  ok = peerOk = true;
  ours = Keystrokes(
      commands, ">", [&](const std::string& q, const std::string& w) { return BuildOnce(&f, arena, q, w); }, &ok,
      &strokes);
  peer = Keystrokes(
      commands, "", [&](const std::string& q, const std::string& w) { return FzfOnce(f.titlesFile, q, w); }, &peerOk,
      &strokes);
  verdict |= Report("Commands mode, the command table", ours, peer, strokes, ok, peerOk);
  base::ArenaDelete(arena);
  CommandPaletteShutdown();
  vorn::TestAppFree(f.app);
  setenv("PATH", savedPath.c_str(), 1);
  BenchRemoveTree(f.root);
  return verdict;
}
