// Text operations on a 50 MB selection beside the system's tools on the same bytes: sort
// ascending beside `LC_ALL=C sort -s`, remove duplicates beside `awk '!s[$0]++'`, tabify beside
// `unexpand -t4`, untabify beside `expand -t4` and Base64 encoding beside `base64 -w0` (ours
// writes no line breaks either). The tools read a temporary file and write another; the outputs
// are compared after timing. Prints both times and the ratio (ours / theirs, lower is better).
// MVX_BENCH_TEXT_MB sets the size in MB.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "text_tab/text_ops.h"
#include "vorn/base/arena.h"
#include "vorn/base/process_run.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lines of words from a small vocabulary (so that many lines repeat), indented by spaces or by
// tabs; inner gaps of one or two spaces. A gap that would begin on a tab stop is one space:
// unexpand turns a run of spaces from a stop on into a tab, where a lone space before a stop
// stays a space here, and the outputs are to be compared. Reproducible.
std::string MakeText(long long bytes, bool tabs) {
  static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "x", "yy", "Zeta", "eta", "theta", "io"};
  std::string out;
  out.reserve(size_t(bytes) + 128);
  unsigned long long x = 88172645463325252ull;
  auto next = [&x](unsigned n) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    return unsigned(x % n);
  };
  while ((long long)out.size() < bytes) {
    unsigned indent = next(4);
    size_t lineStart = out.size();
    if (tabs) out.append(indent, '\t');
    else out.append(indent * 4 + next(3), ' ');
    unsigned words = 1 + next(6);
    for (unsigned w = 0; w < words; w++) {
      if (w > 0) {
        size_t column = out.size() - lineStart + 1;  // of the gap's first space (no tabs before it here)
        unsigned gap = 1 + next(5) / 3;
        out.append(!tabs && column % 4 == 0 ? 1 : gap, ' ');
        if (tabs && next(4) == 0) out += '\t';
      }
      out += kWords[next(10)];
    }
    out += '\n';
  }
  if (!out.empty()) out.pop_back();  // the selection ends before the last line break
  return out;
}

// The text, and the line break after it that a file of lines ends with when asked.
bool WriteText(const std::string& path, const std::string& text, bool lineBreak) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size() && (!lineBreak || fputc('\n', f) != EOF);
  return fclose(f) == 0 && ok;
}

std::string ReadText(const std::string& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[1 << 16];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return out;
}

// Runs a shell command line; the wall time.
double RunTool(const std::string& command) {
  vorn::shell::ProcessOptions opt{};
  opt.inheritEnv = true;
  opt.timeLimitSeconds = 600;
  vorn::shell::ProcessOutput out;
  base::Str err;
  base::Str args[] = {base::Str("-c"), base::Str(command.c_str())};
  auto start = std::chrono::steady_clock::now();
  bool ran = vorn::shell::ProcessRunBounded(base::Str("/bin/sh"), args, 2, nullptr, &out, &err, &opt);
  double seconds = SecondsSince(start);
  if (!ran || out.status != 0) fprintf(stderr, "%s: did not run\n", command.c_str());
  out.Free();
  base::StrFree(err);
  return seconds;
}

}  // namespace

int main() {
  const char* mbEnv = getenv("MVX_BENCH_TEXT_MB");
  long long mb = mbEnv && atoll(mbEnv) > 0 ? atoll(mbEnv) : 50;
  const char* tmp = getenv("TMPDIR");
  std::string dir = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/mvx-text-ops-bench-XXXXXX";
  if (!mkdtemp(dir.data())) return fprintf(stderr, "could not make a folder in the temporary folder\n"), 1;
  std::string spaced = MakeText(mb * 1000 * 1000, false);
  std::string tabbed = MakeText(mb * 1000 * 1000, true);
  std::string spacedPath = dir + "/spaced.txt", tabbedPath = dir + "/tabbed.txt", bytesPath = dir + "/bytes.bin",
              outPath = dir + "/out.txt";
  if (!WriteText(spacedPath, spaced, true) || !WriteText(tabbedPath, tabbed, true) ||
      !WriteText(bytesPath, spaced, false)) {
    return fprintf(stderr, "could not write the inputs in %s\n", dir.c_str()), 1;
  }
  const struct {
    TextOp op;
    const char* name;
    const std::string* text;
    const char* tool;
    const char* input;
    bool lineBreakAfter;  // the tool ends its output with a line break that our selection leaves out
  } runs[] = {
      {TextOpSortAsc, "sort", &spaced, "LC_ALL=C sort -s", "spaced.txt", true},
      {TextOpRemoveDuplicates, "remove duplicates", &spaced, "awk '!s[$0]++'", "spaced.txt", true},
      {TextOpTabifyAll, "tabify", &spaced, "unexpand -t4", "spaced.txt", true},
      {TextOpUntabifyAll, "untabify", &tabbed, "expand -t4", "tabbed.txt", true},
      {TextOpBase64Encode, "Base64 encode", &spaced, "base64 -w0", "bytes.bin", false},
  };
  printf("Text operations on a %lld MB selection beside the system's tools (files in the page cache)\n", mb);
  int status = 0;
  for (const auto& r : runs) {
    TextOpArgs args;
    args.tabWidth = 4;
    base::Str result;
    base::Str text(r.text->data(), int(r.text->size()));
    auto start = std::chrono::steady_clock::now();
    bool ok = TextOpApply(r.op, text, args, &result);
    double ours = SecondsSince(start);
    std::string mine = ok ? std::string(result.s, size_t(result.len)) : std::string();
    base::ResetTempArena();
    std::string command = std::string(r.tool) + " < '" + dir + "/" + r.input + "' > '" + outPath + "'";
    double theirs = RunTool(command);
    std::string expected = ReadText(outPath);
    if (r.lineBreakAfter) mine += '\n';
    bool agree = ok && expected == mine;
    if (!agree) status = 1;
    printf("%-18s ours %7.3f s  %-18s %7.3f s  ratio %.2f  outputs %s\n", r.name, ours, r.tool, theirs, ours / theirs,
           agree ? "agree" : "DIFFER");
  }
  unlink(spacedPath.c_str());
  unlink(tabbedPath.c_str());
  unlink(bytesPath.c_str());
  unlink(outPath.c_str());
  rmdir(dir.c_str());
  return status;
}
