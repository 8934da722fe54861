// Markdown parsing of large generated documents: block quotes and lists nested 10k and 100k deep,
// 10k and 100k link reference definitions, as many ATX headings, sibling list items and character
// references, and paragraphs of as many lines; and hostile inline text: as many unclosed emphasis
// markers (openers, closers, mixed with underscores, and one star run on each side of a word), open
// brackets followed by links, brackets opened and closed beside as many definitions, a ladder of
// unclosed backtick runs, and unclosed resource titles. For each it prints the time of the events alone (best
// of a few runs, as wall time and as the process's CPU time, which a busy machine does not inflate),
// the scratch bytes that used (its private arena plus the event list), the CPU time of the whole
// parse into a tree and the bytes of the tree's arena, the ratio of the 100k time to the 10k time
// (a linear parser stays near 10), and the time of Debian's cmark-gfm parsing the same text into its
// own tree.
//
// Every family runs twice. First with the allocator as it comes: the 100k inputs' buffers pass
// glibc's 32 MiB ceiling for reusing freed mappings, so each parse gets fresh pages from the kernel
// and pays a page fault per page, which the 10k parses (served from freed heap memory) do not.
// Then with freed memory kept in the process (mallopt), where both sizes run on reused memory and
// the ratio shows the parser's own growth.
#include <cmark-gfm/cmark-gfm.h>
#include <malloc.h>
#include <stdio.h>
#include <time.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "vorn/base/arena.h"
#include "vorn/markdown/tokenizer.h"

namespace {

constexpr int kRuns = 3;

std::string NestedQuotes(int n) { return std::string((size_t)n, '>') + " a\n"; }

std::string NestedLists(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "- ";
  return s + "a\n";
}

std::string SiblingItems(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "- item " + std::to_string(i) + "\n";
  return s;
}

std::string CharacterReferences(int n) {
  static const char* const kRefs[] = {"&amp; ", "&#35; ", "&#x1F600; ", "&CounterClockwiseContourIntegral; "};
  std::string s;
  for (int i = 0; i < n; i++) {
    s += kRefs[i % 4];
    if (i % 10 == 9) s += "\n";
  }
  return s;
}

std::string Definitions(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "[label " + std::to_string(i) + "]: /url/" + std::to_string(i) + " \"title\"\n";
  return s;
}

std::string Headings(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "## Heading number " + std::to_string(i) + " ##\n";
  return s;
}

std::string LongParagraphs(int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    s += "words of a long paragraph that runs on and on, line " + std::to_string(i) + "\n";
    if (i % 5000 == 4999) s += "\n";
  }
  return s;
}

std::string Repeat(const std::string& piece, int n) {
  std::string s;
  s.reserve(piece.size() * (size_t)n);
  for (int i = 0; i < n; i++) s += piece;
  return s;
}

std::string UnclosedOpeners(int n) { return Repeat("*a ", n); }
std::string UnclosedClosers(int n) { return Repeat("a* ", n); }

std::string MixedUnclosedEmphasis(int n) {
  static const char* const kPieces[] = {"*a ", "_a ", "a* ", "a_ ", "_a_b "};
  std::string s;
  for (int i = 0; i < n; i++) s += kPieces[i % 5];
  return s;
}

std::string StarRunsAroundAWord(int n) { return std::string((size_t)n, '*') + "a" + std::string((size_t)n, '*'); }

std::string BracketsThenLinks(int n) { return std::string((size_t)n, '[') + Repeat("[a](b) ", n); }

std::string BracketsBesideDefinitions(int n) {
  return Definitions(n) + "\n" + std::string((size_t)n, '[') + std::string((size_t)n, ']');
}

// Runs of one, two, three... backticks, each followed by a word, about ten bytes per unit of n.
std::string BacktickLadder(int n) {
  std::string s;
  for (int run = 1; s.size() < (size_t)n * 10; run++) s += std::string((size_t)run, '`') + "a ";
  return s;
}

std::string UnclosedTitles(int n) { return Repeat("[a](b (c ", n); }

double CpuMs() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Timing {
  double wall_ms = 1e300;
  double cpu_ms = 1e300;
};

Timing Best(const std::function<void()>& run) {
  Timing best;
  for (int i = 0; i < kRuns; i++) {
    auto start = std::chrono::steady_clock::now();
    double cpu_start = CpuMs();
    run();
    double cpu = CpuMs() - cpu_start;
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (wall < best.wall_ms) best.wall_ms = wall;
    if (cpu < best.cpu_ms) best.cpu_ms = cpu;
  }
  return best;
}

struct Figures {
  Timing ours;
  Timing tree;
  Timing peer;
  u64 scratch_bytes = 0;
  u64 tree_bytes = 0;
  int events = 0;
};

Figures Measure(const std::string& source) {
  markdown::ParseOptions options;
  memset(&options, 1, sizeof(options));
  Figures f;
  f.ours = Best([&] {
    base::Arena* scratch = base::ArenaNew();
    markdown::ParseState state = {};
    state.scratch = scratch;
    state.options = &options;
    state.bytes = source.data();
    state.length = (i32)source.size();
    base::Vec<markdown::Event> events = markdown::Parse(&state);
    f.events = events.len;
    f.scratch_bytes = base::ArenaUsed(scratch) + (u64)events.cap * sizeof(markdown::Event);
    markdown::ParseStateFree(&state);
    base::ArenaDelete(scratch);
  });
  f.tree = Best([&] {
    base::Arena* arena = base::ArenaNew();
    markdown::ToMdast(arena, base::Str(source.data(), (int)source.size()), options);
    f.tree_bytes = base::ArenaUsed(arena);
    base::ArenaDelete(arena);
  });
  f.peer = Best([&] {
    cmark_node* doc = cmark_parse_document(source.data(), source.size(), CMARK_OPT_DEFAULT);
    cmark_node_free(doc);
  });
  return f;
}

void Row(int n, const Figures& f) {
  printf("%8d %10.2f %10.2f %14llu %10d %10.2f %12llu %10.2f %10.2f\n", n, f.ours.wall_ms, f.ours.cpu_ms,
         (unsigned long long)f.scratch_bytes, f.events, f.tree.cpu_ms, (unsigned long long)f.tree_bytes, f.peer.wall_ms,
         f.peer.cpu_ms);
}

// Families whose name contains this text run; all when it is empty (the first argument).
const char* g_only = "";

void Family(const char* name, std::string (*make)(int)) {
  if (!strstr(name, g_only)) return;
  Figures small = Measure(make(10000));
  Figures large = Measure(make(100000));
  printf("%s\n%8s %10s %10s %14s %10s %10s %12s %10s %10s\n", name, "n", "wall ms", "cpu ms", "scratch bytes", "events",
         "tree cpu", "tree bytes", "peer wall", "peer cpu");
  Row(10000, small);
  Row(100000, large);
  printf("100k / 10k CPU time: events %.1fx, tree %.1fx, cmark-gfm %.1fx\n\n", large.ours.cpu_ms / small.ours.cpu_ms,
         large.tree.cpu_ms / small.tree.cpu_ms, large.peer.cpu_ms / small.peer.cpu_ms);
}

void Families() {
  Family("nested quotes", NestedQuotes);
  Family("nested lists", NestedLists);
  Family("sibling list items", SiblingItems);
  Family("character references", CharacterReferences);
  Family("definitions", Definitions);
  Family("headings", Headings);
  Family("long paragraphs", LongParagraphs);
  Family("unclosed emphasis openers", UnclosedOpeners);
  Family("unclosed emphasis closers", UnclosedClosers);
  Family("mixed unclosed emphasis", MixedUnclosedEmphasis);
  Family("star runs around a word", StarRunsAroundAWord);
  Family("open brackets then links", BracketsThenLinks);
  Family("brackets beside definitions", BracketsBesideDefinitions);
  Family("backtick ladder", BacktickLadder);
  Family("unclosed titles", UnclosedTitles);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_only = argv[1];
  printf("== freed memory returned to the kernel (glibc defaults)\n\n");
  Families();
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  printf("== freed memory kept in the process\n\n");
  Families();
  return 0;
}
