// Find in a large text, timed from outside by farm-bench beside ripgrep on the same file:
//   bench_search_matcher make FILE               writes 100 MB of mixed scripts (1.4 M lines)
//   bench_search_matcher count FILE QUERY [-i]   maps FILE, gives the matcher its copy, matches
//                                                QUERY, prints the count and both times
//   bench_search_matcher rematch FILE QUERY [-i] loads FILE into an editor state with a live
//                                                search, types two characters in the middle and
//                                                prints the time of each with its re-match
// and the peers: rg -c -F QUERY FILE (-i). ripgrep counts matching lines, the matcher counts
// non-overlapping matches; the two counts agree only for queries found at most once per line.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "vorn/text/input_state.h"
#include "vorn/text/search_matcher.h"

namespace {

const char* const kPieces[] = {
    "The quick brown fox ",
    "jumps over the lazy dog. ",
    "Ünïcödé façade ",
    "Привет мир ",
    "Γειά σου ",
    "こんにちは世界 ",
    "中文文本 ",
    "snake_case.value = 42; ",
    "return nullptr; ",
    "\xF0\x9F\x98\x80 ",
    "quick_fox_needle_16 ",
};

// The file mapped read-only, as the peer reads it: the only copy of the text the timings pay
// for is the one the matcher (or the editor state) keeps.
struct MappedFile {
  const char* data = nullptr;
  size_t size = 0;

  bool Open(const char* path) {
    int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && st.st_size < (i64(1) << 31);
    size = ok ? size_t(st.st_size) : 0;
    if (ok && size > 0) {
      void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      ok = p != MAP_FAILED;
      data = ok ? static_cast<const char*>(p) : nullptr;
    }
    ::close(fd);
    return ok;
  }
  ~MappedFile() {
    if (data) ::munmap(const_cast<char*>(data), size);
  }
  base::Str Text() const { return base::Str(data ? data : "", int(size)); }
};

int Make(const char* path) {
  std::mt19937 rng(5);
  std::string s;
  s.reserve(100u << 20);
  int inLine = 0;
  while (s.size() < (100u << 20)) {
    s += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
    if (++inLine == 4) {  // about 74 bytes a line
      s += '\n';
      inLine = 0;
    }
  }
  FILE* f = std::fopen(path, "wb");
  if (!f || std::fwrite(s.data(), 1, s.size(), f) != s.size()) return 1;
  return std::fclose(f) == 0 ? 0 : 1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Count(base::Str text, const char* query, bool ignoreCase) {
  vorn::SearchMatcher m;
  auto t = std::chrono::steady_clock::now();
  vorn::SearchMatcherUpdate(&m, text);
  double copy = Seconds(t);
  t = std::chrono::steady_clock::now();
  vorn::SearchMatcherUpdateQuery(&m, base::Str(query), ignoreCase);
  std::printf("%d matches, copy %.3f s, match %.3f s\n", m.matches.len, copy, Seconds(t));
  return 0;
}

int Rematch(base::Str text, const char* query, bool ignoreCase) {
  vorn::InputState s;
  s.mode = vorn::InputCodeEditor;
  vorn::InputSetValue(&s, text);
  vorn::InputSetSearchQuery(&s, nullptr, nullptr, base::Str(query), ignoreCase);
  int mid = text.len / 2;
  s.selection = vorn::Selection{mid, mid};
  // The first keystroke also grows the text buffer; the second is what typing costs.
  for (const char* pass : {"first", "second"}) {
    auto t = std::chrono::steady_clock::now();
    vorn::InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, base::Str("x"));
    std::printf("%d matches, %s keystroke with re-match %.3f s\n", s.search.matcher.matches.len, pass, Seconds(t));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "make") == 0) return Make(argv[2]);
  bool ignoreCase = argc == 5 && std::strcmp(argv[4], "-i") == 0;
  if (argc < 4 || (argc == 5 && !ignoreCase)) {
    std::fprintf(stderr, "usage: %s make FILE | count FILE QUERY [-i] | rematch FILE QUERY [-i]\n", argv[0]);
    return 2;
  }
  MappedFile file;
  if (!file.Open(argv[2])) {
    std::fprintf(stderr, "cannot read %s (or it is 2 GB or more)\n", argv[2]);
    return 1;
  }
  if (std::strcmp(argv[1], "count") == 0) return Count(file.Text(), argv[3], ignoreCase);
  if (std::strcmp(argv[1], "rematch") == 0) return Rematch(file.Text(), argv[3], ignoreCase);
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
