// The file compare job over two 1,000,000-line files with 1 % of their lines changed, beside
// `diff -u` on the same files (both read from the page cache: each file is read once before
// timing). Ours is the whole job: the byte comparison, both texts read and decoded, the line diff
// and the patch of every line. Each side runs three times; the best of each is printed with the
// ratio (ours / theirs, lower is better; the target is at most 1.5). The change counts must agree
// with diff's.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/compare/compare.h"
#include "vorn/base/process_run.h"

namespace {

constexpr int kLines = 1000000;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Source-like lines of varied length; every hundredth line of B differs from A's.
bool WriteFiles(const std::string& a, const std::string& b) {
  FILE* fa = fopen(a.c_str(), "wb");
  FILE* fb = fopen(b.c_str(), "wb");
  if (!fa || !fb) return false;
  unsigned long long x = 88172645463325252ull;
  for (int i = 0; i < kLines; i++) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    int indent = int(x % 5) * 2;
    fprintf(fa, "%*sint value_%d = compute(%llu, %d);\n", indent, "", i, x % 100000, i % 97);
    if (i % 100 == 50) {
      fprintf(fb, "%*sint value_%d = changed(%llu);\n", indent, "", i, x % 7777);
    } else {
      fprintf(fb, "%*sint value_%d = compute(%llu, %d);\n", indent, "", i, x % 100000, i % 97);
    }
  }
  return fclose(fa) == 0 && fclose(fb) == 0;
}

struct Ours {
  double seconds = 0;
  int inserted = -1, deleted = -1;
};

Ours RunOurs(const std::string& a, const std::string& b) {
  auto* job = new CompareJob;
  job->pathA = base::StrDup(base::Str(a.c_str()));
  job->pathB = base::StrDup(base::Str(b.c_str()));
  auto start = std::chrono::steady_clock::now();
  CompareThread(job);
  Ours o;
  o.seconds = SecondsSince(start);
  if (job->kind == CompareTextsDiffer) o.inserted = job->inserted, o.deleted = job->deleted;
  CompareJobFree(job);
  return o;
}

// diff -u with its output read through a pipe, as ours holds its patch; the changed lines it
// printed ("+" and "-" lines past the two headers).
double RunDiff(const std::string& a, const std::string& b, int* changed) {
  std::string cmd = "diff -u '" + a + "' '" + b + "'";
  auto start = std::chrono::steady_clock::now();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  static char line[1 << 16];
  int n = 0, row = 0;
  while (fgets(line, sizeof line, p)) {
    if (row++ >= 2 && (line[0] == '+' || line[0] == '-')) n++;
  }
  pclose(p);
  *changed = n;
  return SecondsSince(start);
}

}  // namespace

int main() {
  const char* tmp = getenv("TMPDIR");
  std::string dir = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/mvx-compare-bench-XXXXXX";
  if (!mkdtemp(dir.data())) return fprintf(stderr, "could not make a folder in the temporary folder\n"), 1;
  std::string a = dir + "/a.cpp", b = dir + "/b.cpp";
  if (!WriteFiles(a, b)) return fprintf(stderr, "could not write the files\n"), 1;
  int changed = 0;
  RunDiff(a, b, &changed);  // warm the page cache
  double best = 1e9, bestDiff = 1e9;
  Ours last;
  for (int round = 0; round < 3; round++) {
    last = RunOurs(a, b);
    if (last.seconds < best) best = last.seconds;
    double d = RunDiff(a, b, &changed);
    if (d < bestDiff) bestDiff = d;
  }
  bool agree = last.inserted + last.deleted == changed;
  printf(
      "compare of two %d-line files, 1 %% changed: ours %.3f s (+%d -%d)  diff -u %.3f s (%d lines)  ratio %.2f  %s\n",
      kLines, best, last.inserted, last.deleted, bestDiff, changed, best / bestDiff,
      agree ? "counts agree" : "COUNTS DIFFER");
  unlink(a.c_str());
  unlink(b.c_str());
  rmdir(dir.c_str());
  return agree ? 0 : 1;
}
