// Diff parsing speed beside git. A generated Git diff of 2,000 files and about 50 MB (index
// lines, hunks of context, removals and additions, tabs, a few quoted names) is parsed by our
// parser and read by `git apply --numstat` (a child process reading the same file, its wall
// time taken as the peer's); best wall time of three runs each, and our time over git's. Each
// run checks its result: every file's added and removed counts equal git's. Then the word-level
// diff of 10,000 changed 200-byte line pairs, in word and in grapheme units.
#include <fcntl.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_temp.h"
#include "vorn/data_view/diff_file.h"

using namespace vorn::component;

namespace {

constexpr int kRuns = 3;
constexpr int kFiles = 2000;
constexpr size_t kBytes = 50u << 20;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double BestMs(const std::function<bool()>& run, bool* ok) {
  double best = 1e300;
  for (int i = 0; i < kRuns; i++) {
    double start = NowMs();
    if (!run()) *ok = false;
    double t = NowMs() - start;
    if (t < best) best = t;
  }
  return best;
}

// A line of code-like text, different for every seed.
std::string CodeLine(unsigned seed, bool tab) {
  static const char* const kWords[] = {"int", "value", "return", "count", "if", "for", "buffer", "size", "=",
                                       "+",   "(",     ")",      "{",     "}",  ";",   "index",  "next", "->"};
  std::string s = tab ? "\t" : "    ";
  unsigned x = seed * 2654435761u + 12345;
  while (s.size() < 56) {
    x = x * 1103515245u + 12345;
    s += kWords[(x >> 16) % (sizeof(kWords) / sizeof(kWords[0]))];
    s += ' ';
  }
  return s + std::to_string(seed % 1000);
}

struct Generated {
  std::string text;
  std::vector<std::pair<int, int>> counts;  // added, removed per file
};

Generated MakeDiff() {
  Generated g;
  g.text.reserve(kBytes + (1u << 20));
  size_t per_file = kBytes / kFiles;
  unsigned seed = 1;
  for (int f = 0; f < kFiles; f++) {
    std::string name = f % 97 == 5 ? "\"src/dir" + std::to_string(f % 40) + "/f\\303\\251 " + std::to_string(f) + ".c\""
                                   : "src/dir" + std::to_string(f % 40) + "/file" + std::to_string(f) + ".c";
    std::string a = name[0] == '"' ? "\"a/" + name.substr(1) : "a/" + name;
    std::string b = name[0] == '"' ? "\"b/" + name.substr(1) : "b/" + name;
    size_t start = g.text.size();
    g.text += "diff --git " + a + " " + b + "\nindex 83db48f..bf269f4 100644\n--- " + a + "\n+++ " + b + "\n";
    int added = 0, removed = 0;
    unsigned line = 1;
    while (g.text.size() - start < per_file) {
      line += 7;
      g.text += "@@ -" + std::to_string(line) + ",8 +" + std::to_string(line) + ",8 @@ static int step(void)\n";
      for (int k = 0; k < 3; k++) g.text += " " + CodeLine(seed++, k == 1) + "\n";
      for (int k = 0; k < 2; k++) g.text += "-" + CodeLine(seed++, false) + "\n";
      for (int k = 0; k < 2; k++) g.text += "+" + CodeLine(seed++, k == 0) + "\n";
      for (int k = 0; k < 3; k++) g.text += " " + CodeLine(seed++, false) + "\n";
      line += 8;
      added += 2;
      removed += 2;
    }
    g.counts.push_back({added, removed});
  }
  return g;
}

bool ParseOnce(const Generated& g) {
  base::Vec<DiffFile*> files;
  DiffParseError error;
  bool ok = DiffFile::Parse(base::Str(g.text.data(), (int)g.text.size()), &files, &error);
  ok = ok && files.len == kFiles;
  for (int i = 0; i < files.len; i++) {
    if (ok && (files.els[i]->added != g.counts[i].first || files.els[i]->removed != g.counts[i].second)) ok = false;
    delete files.els[i];
  }
  if (!ok) fprintf(stderr, "parse failed: line %d: %.*s\n", error.line, error.message.len, error.message.s);
  return ok;
}

bool GitOnce(const std::string& path, const Generated& g) {
  std::string command = "git apply --numstat '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string out;
  char buf[1 << 16];
  for (size_t n; (n = fread(buf, 1, sizeof(buf), pipe)) > 0;) out.append(buf, n);
  if (pclose(pipe) != 0) return false;
  size_t at = 0;
  for (int i = 0; i < kFiles; i++) {
    int added = 0, removed = 0;
    if (sscanf(out.c_str() + at, "%d\t%d\t", &added, &removed) != 2) return false;
    if (added != g.counts[i].first || removed != g.counts[i].second) return false;
    at = out.find('\n', at);
    if (at == std::string::npos) return i == kFiles - 1;
    at++;
  }
  return true;
}

int InlineBench() {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (unsigned i = 0; i < 10000; i++) {
    std::string a, b;
    for (unsigned k = 0; a.size() < 200; k++) a += CodeLine(i * 7 + k, false) + " ";
    b = a;
    // A few words changed, one inserted, one removed: a typical edited line.
    b.replace(20, 5, "changed");
    b.replace(90, 3, "x");
    b.insert(150, "new ");
    a.resize(200);
    b.resize(200);
    pairs.push_back({a, b});
  }
  bool ok = true;
  for (DiffInlineUnit unit : {DiffInlineUnit::Word, DiffInlineUnit::Grapheme}) {
    long runs = 0;
    double ms = BestMs(
        [&] {
          runs = 0;
          base::Vec<DiffRun> ra, rb;
          for (const auto& p : pairs) {
            DiffChangedRuns(base::Str(p.first.data(), (int)p.first.size()),
                            base::Str(p.second.data(), (int)p.second.size()), unit, &ra, &rb);
            runs += ra.len + rb.len;
          }
          return runs > 10000;  // every pair has changes on both sides
        },
        &ok);
    printf("intra-line, 10,000 changed 200-byte line pairs, %s: %.1f ms (%.2f us a pair, %ld runs)\n",
           unit == DiffInlineUnit::Word ? "words" : "graphemes", ms, ms * 1000 / 10000, runs);
  }
  return ok ? 0 : 1;
}

}  // namespace

int main() {
  Generated g = MakeDiff();
  std::string file = BenchRunDir() + "/diff";
  const char* path = file.c_str();
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, g.text.data(), g.text.size()) != (ssize_t)g.text.size()) {
    fprintf(stderr, "cannot write the diff\n");
    return 1;
  }
  close(fd);
  bool ok = true;
  double ours = BestMs([&] { return ParseOnce(g); }, &ok);
  bool git_ok = true;
  double git = BestMs([&] { return GitOnce(path, g); }, &git_ok);
  unlink(path);
  double mb = g.text.size() / 1048576.0;
  printf(
      "diff parse, %.1f MB, %d files: ours %.1f ms (%.0f MB/s), git apply --numstat %.1f ms (%.0f MB/s), "
      "ours / git %.2f\n",
      mb, kFiles, ours, mb * 1000 / ours, git, mb * 1000 / git, ours / git);
  if (!ok || !git_ok) {
    fprintf(stderr, "benchmark FAILED: %s counts differ from the generated diff\n", ok ? "git's" : "our");
    return 1;
  }
  return InlineBench();
}
