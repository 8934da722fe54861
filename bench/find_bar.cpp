// The text tab's find bar on a big file (printed, not run by tests): the text benchmarks'
// generated 100 MB of words in several scripts (1.6 million lines) opened in a text tab of a
// headless 1280 x 800 file-manager window; Ctrl+F opens the bar and the query is typed into it
// one key at a time. Each character is timed from its key press to the end of the frame that
// shows the new count, beside ripgrep counting the same query over the same file
// (`rg -c -F QUERY FILE`, a process per query, its wall time). Goal: each character at most 2 x
// the peer.
//   build/release/bench_find_bar [--mb N] [--query TEXT]
// Every character's count is checked against a plain count of the query in the file (matches
// not overlapping, as the bar counts them); a wrong count fails the run (exit 1). ripgrep counts
// matching lines, so its number is printed only for reference.

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/windows.h"
#include "bench_temp.h"
#include "generated_text.h"
#include "settings/app_data.h"
#include "settings/secret_store.h"
#include "settings/settings.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_loading.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/search_matcher.h"
#include "window/app_view.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 800;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Matches of the query that do not overlap, counted from the start: what the bar counts.
int PlainCount(const std::string& text, const std::string& query) {
  int n = 0;
  for (size_t at = text.find(query); at != std::string::npos; at = text.find(query, at + query.size())) n++;
  return n;
}

// ripgrep's wall time for one count over the file (ms), and the count it printed; -1 on failure.
// Started with posix_spawn, which shares the address space until the exec: a fork of this big
// process would mark every page of it copy-on-write, so the bar's next key would pay a fault for
// each page it writes (the match list) and the peer the copy of the page tables.
double PeerMs(const std::string& path, const std::string& query, long* lines) {
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFd[1]);
  std::string rg = "rg", c = "-c", f = "-F", dashes = "--", q = query, file = path;
  char* args[] = {rg.data(), c.data(), f.data(), dashes.data(), q.data(), file.data(), nullptr};
  auto t0 = Clock::now();
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, "rg", &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFd[1]);
  if (spawned != 0) {
    close(pipeFd[0]);
    return -1;
  }
  char out[64] = {};
  ssize_t got = 0, r = 0;
  while ((r = read(pipeFd[0], out + got, sizeof out - 1 - size_t(got))) > 0) got += r;
  close(pipeFd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  double ms = MsSince(t0);
  *lines = std::atol(out);
  return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? ms : -1;
}

// A private settings folder, soft wrap off: a wrapped 100 MB text measures the wrap, not the bar.
bool BenchSettings(const std::string& folder) {
  static std::string dataRoot;
  dataRoot = folder + "/settings";
  if (mkdir(dataRoot.c_str(), 0700) != 0 && errno != EEXIST) return false;
  gTestDataDir = base::Str(dataRoot.c_str(), int(dataRoot.size()));
  gSecretBackend = SecretBackend::File;
  FavoritesInit();
  SettingsSetTextPref(TextPrefWordWrap, false);
  return !SettingsTextPref(TextPrefWordWrap);
}

}  // namespace

int main(int argc, char** argv) {
  int mb = 100;
  std::string query = "delta return";
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--mb" && i + 1 < argc) mb = std::max(std::atoi(argv[++i]), 1);
    if (a == "--query" && i + 1 < argc) query = argv[++i];
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  BenchTempDir scratch("find-bar");
  if (!scratch.ok()) return 1;
  const char* folder = scratch.path.c_str();
  std::string path = std::string(folder) + "/mixed.txt";
  std::string text = GeneratedText(size_t(mb) << 20, int(1600000LL * mb / 100));
  {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0 ||
        fsync(fileno(out)) != 0) {
      return 1;
    }
    std::fclose(out);
  }
  if (!BenchSettings(folder)) return 1;
  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  InitView(vorn::EntityGet(app, e));
  vorn::Window* home = OpenViewWindow(app, e.id, kWidth, kHeight);
  if (!home || !AppOpenTextPath(app, home, base::Str(path.c_str(), int(path.size())), false, base::Str(), false)) {
    std::fprintf(stderr, "benchmark FAILED: the file did not open\n");
    return 1;
  }
  TextEditorView* editor = gTextEditors.empty() ? nullptr : gTextEditors.back();
  AppView* owner = editor ? AppFindTextTab(editor, nullptr, nullptr) : nullptr;
  vorn::Window* w = owner ? AppWindowForView(owner) : nullptr;
  if (!w) return 1;
  vorn::TestDraw(w);
  for (auto waited = Clock::now(); TextLoadPending(editor) && MsSince(waited) < 120000;) {
    if (vorn::ExecDrain() == 0) base::PlatSleepMs(1);
    else vorn::AppInvalidate(w), vorn::TestDraw(w);
  }
  vorn::InputState* s = &editor->state;
  if (TextLoadPending(editor) || s->text.len != int(text.size())) {
    std::fprintf(stderr, "benchmark FAILED: the whole text never came in\n");
    return 1;
  }
  // The keyboard in the text, as after a click in it; then Ctrl+F opens the bar over it.
  vorn::InputFocus(s, app, w);
  vorn::AppInvalidate(w);
  vorn::TestDraw(w);
  vorn::PressKeystroke(w, base::Str("ctrl-f"));
  vorn::AppInvalidate(w);
  vorn::TestDraw(w);
  if (!s->search.open || !w->focusedInput || w->focusedInput == s) {
    std::fprintf(stderr, "benchmark FAILED: Ctrl+F did not give the bar the keyboard (open %d, text focused %d)\n",
                 int(s->search.open), int(w->focusedInput == s));
    return 1;
  }
  std::printf("file: %.1f MB; window %d x %d; query \"%s\" typed into the find bar\n", text.size() / 1048576.0, kWidth,
              kHeight, query.c_str());
  std::printf("%-18s %10s %10s %10s %8s %8s\n", "typed", "matches", "bar ms", "rg ms", "ratio", "rg lines");
  int failed = 0;
  double worst = 0;
  for (size_t i = 1; i <= query.size(); i++) {
    std::string typed = query.substr(0, i);
    char key[2] = {query[i - 1], 0};
    auto t0 = Clock::now();
    vorn::PressKeystroke(w, base::Str(key));  // settles: the frame with the new count is drawn
    double bar = MsSince(t0);
    int want = PlainCount(text, typed);
    int got = s->search.matcher.matches.len;
    long lines = 0;
    double peer = PeerMs(path, typed, &lines);
    double ratio = peer > 0 ? bar / peer : 0;
    worst = std::max(worst, ratio);
    std::printf("%-18s %10d %10.1f %10.1f %8.2f %8ld%s\n", typed.c_str(), got, bar, peer, ratio, lines,
                got == want ? "" : "  WRONG COUNT");
    if (got != want || peer < 0) failed++;
  }
  std::printf("worst ratio %.2f (goal: at most 2.00)\n", worst);
  vorn::TestAppFree(app);
  AppTextEditorShutdown();
  std::remove(path.c_str());
  if (failed) std::fprintf(stderr, "benchmark FAILED: %d characters counted wrong or the peer failed\n", failed);
  return failed ? 1 : 0;
}
