// The syntax lexer's speed, in one process or timed from outside:
//   bench_syntax_lexer                      prints the lexer's MB/s over the tree's own C++ sources
//                                           (16 MiB of them, repeated when fewer), and the time
//                                           of 1 MiB of "[" beside 1 MiB of ordinary Markdown
//                                           (the tree's READMEs) with their ratio
//   bench_syntax_lexer make KIND FILE       writes the input KIND (cpp, md, brackets) to FILE
//   bench_syntax_lexer lex LANG FILE [N]    lexes FILE N times (default 1) as LANG and prints the
//                                           token count; with N = 0 it only reads the file, the
//                                           baseline of a whole-process timing
// Every figure is the best of several passes in this thread's CPU time, each pass visiting every
// token as a caller colouring the text would.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "vorn/component/syntax.h"

namespace {

using vorn::component::SyntaxLangFor;
using vorn::component::SyntaxLexer;
using vorn::component::SyntaxLexNext;
using vorn::component::SyntaxLexStart;

constexpr size_t kMiB = size_t(1) << 20;

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files under the tree's folder with one of the extensions, in a stable order, joined and
// then repeated or cut to exactly `bytes`.
std::string TreeText(const std::vector<std::string>& folders, const std::vector<std::string>& exts, size_t bytes) {
  std::vector<std::filesystem::path> files;
  for (const std::string& folder : folders) {
    std::filesystem::path root = std::filesystem::path(MVX_SOURCE_DIR) / folder;
    if (!std::filesystem::exists(root)) continue;
    if (std::filesystem::is_regular_file(root)) {
      files.push_back(root);
      continue;
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (!e.is_regular_file()) continue;
      for (const std::string& ext : exts) {
        if (e.path().extension() == ext) files.push_back(e.path());
      }
    }
  }
  std::sort(files.begin(), files.end());
  std::string all;
  for (const auto& f : files) all += ReadFile(f);
  if (all.empty()) return std::string();
  std::string out;
  out.reserve(bytes);
  while (out.size() < bytes) out.append(all, 0, std::min(all.size(), bytes - out.size()));
  return out;
}

std::string Input(const std::string& kind) {
  if (kind == "cpp") return TreeText({"src"}, {".cpp", ".h"}, 16 * kMiB);
  if (kind == "md") return TreeText({"README.md", "fuzz"}, {".md"}, kMiB);
  if (kind == "brackets") return std::string(kMiB, '[');
  return std::string();
}

// One pass; the token count keeps the loop from being optimised away.
long LexAll(signed char lang, const std::string& text) {
  SyntaxLexer lx;
  SyntaxLexStart(&lx, lang, base::Str(text.data(), int(text.size())));
  long tokens = 0, kinds = 0;
  while (SyntaxLexNext(&lx)) {
    tokens++;
    kinds += lx.kind;
  }
  return tokens + (kinds & 1);
}

// Passes are timed in this thread's processor time: on a shared machine a pass that was
// preempted does not count the time it waited.
double PassSeconds(signed char lang, const std::string& text, long* tokens) {
  double t0 = BenchThreadSeconds();
  *tokens = LexAll(lang, text);
  return BenchThreadSeconds() - t0;
}

int Figures() {
  std::string cpp = Input("cpp"), md = Input("md"), brackets = Input("brackets");
  if (cpp.empty() || md.empty()) {
    std::fprintf(stderr, "bench_syntax_lexer: no sources under %s\n", MVX_SOURCE_DIR);
    return 1;
  }
  long tokens = 0;
  double s = 1e30;
  for (int i = 0; i < 5; i++) s = std::min(s, PassSeconds(SyntaxLangFor("cpp"), cpp, &tokens));
  std::printf("C++ sources: %.1f MiB, %ld tokens, best %.1f ms: %.0f MB/s\n", double(cpp.size()) / kMiB, tokens,
              s * 1e3, double(cpp.size()) / s / 1e6);
  // The two inputs in turn, so that a change of the machine's speed touches both alike; the
  // ratio is the median of the pairs' ratios.
  signed char mdLang = SyntaxLangFor("markdown");
  long mdTokens = 0, bracketTokens = 0;
  double mdS = 1e30, brS = 1e30;
  std::vector<double> ratios;
  for (int i = 0; i < 41; i++) {
    double m = PassSeconds(mdLang, md, &mdTokens), b = PassSeconds(mdLang, brackets, &bracketTokens);
    mdS = std::min(mdS, m);
    brS = std::min(brS, b);
    ratios.push_back(b / m);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("1 MiB of Markdown: %ld tokens, best %.2f ms\n", mdTokens, mdS * 1e3);
  std::printf("1 MiB of \"[\":     %ld tokens, best %.2f ms\n", bracketTokens, brS * 1e3);
  std::printf("ratio \"[\" / Markdown: median %.2f, of the best times %.2f (asked: at most 3)\n",
              ratios[ratios.size() / 2], brS / mdS);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return Figures();
  std::string mode = argv[1];
  if (mode == "make" && argc == 4) {
    std::string text = Input(argv[2]);
    if (text.empty()) {
      std::fprintf(stderr, "bench_syntax_lexer: unknown input %s (cpp, md, brackets)\n", argv[2]);
      return 2;
    }
    std::ofstream(argv[3], std::ios::binary) << text;
    return 0;
  }
  if (mode == "lex" && (argc == 4 || argc == 5)) {
    signed char lang = SyntaxLangFor(base::Str(argv[2]));
    std::string text = ReadFile(argv[3]);
    int n = argc == 5 ? std::atoi(argv[4]) : 1;
    long tokens = 0;
    for (int i = 0; i < n; i++) tokens = LexAll(lang, text);
    std::printf("%zu bytes, %ld tokens\n", text.size(), tokens);
    return 0;
  }
  std::fprintf(stderr, "usage: bench_syntax_lexer [make cpp|md|brackets FILE | lex LANG FILE [N]]\n");
  return 2;
}
