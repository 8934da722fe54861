// The highlighting adapter's whole-text pass (runs and folds) beside two peers:
//   - 1 MiB of Python (whole modules of python3's standard library, in a stable order) lexed with
//     its folds, beside python3 parsing the same modules with ast.parse and walking every node for
//     its end_lineno (what an editor that folds from a syntax tree pays); asked: at most 0.5x;
//   - 256 KiB of C++ (the tree's own sources) lexed with its folds, beside GNU Source-highlight
//     highlighting the same text in this program; asked: at most 1x.
// Each figure is the best of several passes in CPU time (this thread's; the peer process's own),
// and the run checks what it measured: the Python pass must find folds, the C++ pass runs.
// MVX_PYTHON_LIB names another folder of Python modules.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <srchilite/sourcehighlight.h>

#include "bench_temp.h"
#include "bench_timing.h"
#include "vorn/component/syntax_highlight.h"

namespace {

using namespace vorn;
using namespace vorn::component;

constexpr size_t kKiB = 1024;

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::filesystem::path PythonLib() {
  if (const char* dir = std::getenv("MVX_PYTHON_LIB")) return dir;
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator("/usr/lib")) {
    std::string name = e.path().filename().string();
    if (name.rfind("python3.", 0) == 0 && std::filesystem::exists(e.path() / "ast.py")) found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  return found.empty() ? std::filesystem::path() : found.back();
}

// Whole modules of the library's top folder, by name, until they hold at least `bytes`.
std::vector<std::filesystem::path> PythonModules(size_t bytes, size_t* total) {
  std::vector<std::filesystem::path> all, chosen;
  std::filesystem::path lib = PythonLib();
  if (lib.empty()) return chosen;
  for (const auto& e : std::filesystem::directory_iterator(lib)) {
    if (e.is_regular_file() && e.path().extension() == ".py") all.push_back(e.path());
  }
  std::sort(all.begin(), all.end());
  *total = 0;
  for (const auto& p : all) {
    if (*total >= bytes) break;
    chosen.push_back(p);
    *total += std::filesystem::file_size(p);
  }
  return chosen;
}

std::string CppText(size_t bytes) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(MVX_SOURCE_DIR) / "src")) {
    if (e.is_regular_file() && e.path().extension() == ".cpp") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::string out;
  for (const auto& f : files) {
    if (out.size() >= bytes) break;
    out += ReadFile(f);
  }
  out.resize(std::min(out.size(), bytes));
  return out;
}

constexpr const char* kPeerScript =
    "import ast, sys, time\n"
    "sources = [open(p, encoding='utf-8', errors='replace').read() for p in sys.argv[1:]]\n"
    "best, folds = 1e9, 0\n"
    "for _ in range(3):\n"
    "    t = time.process_time()\n"
    "    folds = 0\n"
    "    for src in sources:\n"
    "        for node in ast.walk(ast.parse(src)):\n"
    "            end = getattr(node, 'end_lineno', None)\n"
    "            if end is not None and end > node.lineno + 1:\n"
    "                folds += 1\n"
    "    best = min(best, time.process_time() - t)\n"
    "print(best, folds)\n";

int Python() {
  size_t total = 0;
  std::vector<std::filesystem::path> modules = PythonModules(1024 * kKiB, &total);
  if (modules.empty()) {
    std::fprintf(stderr, "benchmark FAILED: syntax_adapter: no python3 standard library under /usr/lib\n");
    return 1;
  }
  std::vector<std::string> sources;
  for (const auto& p : modules) sources.push_back(ReadFile(p));
  signed char python = SyntaxLangFor(base::Str("python"));
  base::Vec<HlRun> runs;
  base::Vec<FoldRange> folds;
  double best = 1e30;
  long foldCount = 0;
  for (int pass = 0; pass < 5; pass++) {
    double t0 = BenchThreadSeconds();
    long n = 0;
    for (const std::string& s : sources) {
      SynHlLexInto(python, base::Str(s.data(), int(s.size())), &runs, &folds);
      n += folds.len;
    }
    best = std::min(best, BenchThreadSeconds() - t0);
    foldCount = n;
  }
  std::string script = BenchRunDir() + "/syntax_adapter_peer.py";
  std::ofstream(script) << kPeerScript;
  std::string cmd = "python3 " + script;
  for (const auto& p : modules) cmd += " '" + p.string() + "'";
  FILE* peer = popen(cmd.c_str(), "r");
  double peerSeconds = 0;
  long peerFolds = 0;
  if (!peer || std::fscanf(peer, "%lf %ld", &peerSeconds, &peerFolds) != 2) {
    if (peer) pclose(peer);
    std::fprintf(stderr, "benchmark FAILED: syntax_adapter: python3 did not answer\n");
    return 1;
  }
  pclose(peer);
  std::remove(script.c_str());
  double ratio = best / peerSeconds;
  std::printf(
      "Python, %zu modules, %.0f KiB: SynHlLexInto %.1f ms (%ld folds), python3 ast.parse + end_lineno walk "
      "%.1f ms (%ld multi-line nodes): %.3fx (asked: at most 0.5x)\n",
      modules.size(), double(total) / kKiB, best * 1e3, foldCount, peerSeconds * 1e3, peerFolds, ratio);
  if (foldCount == 0) {
    std::fprintf(stderr, "benchmark FAILED: syntax_adapter: no Python folds found\n");
    return 1;
  }
  return ratio <= 0.5 ? 0 : 2;
}

int Cpp() {
  std::string text = CppText(256 * kKiB);
  if (text.size() < 256 * kKiB) {
    std::fprintf(stderr, "benchmark FAILED: syntax_adapter: fewer than 256 KiB of sources under %s\n", MVX_SOURCE_DIR);
    return 1;
  }
  signed char cpp = SyntaxLangFor(base::Str("cpp"));
  base::Vec<HlRun> runs;
  base::Vec<FoldRange> folds;
  double ours = 1e30;
  for (int pass = 0; pass < 7; pass++) {
    double t0 = BenchThreadSeconds();
    SynHlLexInto(cpp, base::Str(text.data(), int(text.size())), &runs, &folds);
    ours = std::min(ours, BenchThreadSeconds() - t0);
  }
  double peer = 1e30;
  size_t peerBytes = 0;
  try {
    srchilite::SourceHighlight highlighter("esc.outlang");
    for (int pass = 0; pass < 7; pass++) {
      std::istringstream in(text);
      std::ostringstream out;
      double t0 = BenchThreadSeconds();
      highlighter.highlight(in, out, "cpp.lang");
      peer = std::min(peer, BenchThreadSeconds() - t0);
      peerBytes = out.str().size();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark FAILED: syntax_adapter: Source-highlight: %s\n", e.what());
    return 1;
  }
  double ratio = ours / peer;
  std::printf(
      "C++, %zu KiB: SynHlLexInto %.2f ms (%d runs, %d folds), Source-highlight %.2f ms (%zu bytes out): "
      "%.3fx (asked: at most 1x)\n",
      text.size() / kKiB, ours * 1e3, runs.len, folds.len, peer * 1e3, peerBytes, ratio);
  if (runs.len == 0 || folds.len == 0) {
    std::fprintf(stderr, "benchmark FAILED: syntax_adapter: the C++ pass found nothing\n");
    return 1;
  }
  return ratio <= 1.0 ? 0 : 2;
}

}  // namespace

int main() {
  int python = Python();
  int cpp = Cpp();
  if (python == 1 || cpp == 1) return 1;
  if (python == 2 || cpp == 2) {
    std::fprintf(stderr, "benchmark FAILED: syntax_adapter: slower than asked beside its peer\n");
    return 1;
  }
  return 0;
}
