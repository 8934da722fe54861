// Markdown parsing of large generated documents: block quotes nested 10k and 100k deep, 10k and
// 100k link reference definitions, as many ATX headings, and paragraphs of as many lines. For each
// it prints the parse time (best of a few runs), the scratch bytes the parse used (its private
// arena plus the event list), the ratio of the 100k time to the 10k time (a linear parser stays
// near 10), and the time of Debian's cmark-gfm parsing the same text into its own tree.
#include <cmark-gfm/cmark-gfm.h>
#include <stdio.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "vorn/base/arena.h"
#include "vorn/markdown/tokenizer.h"

namespace {

constexpr int kRuns = 3;

std::string NestedQuotes(int n) { return std::string((size_t)n, '>') + " a\n"; }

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

double BestMs(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < kRuns; i++) {
    auto start = std::chrono::steady_clock::now();
    run();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms < best) best = ms;
  }
  return best;
}

struct Figures {
  double ms = 0;
  double peer_ms = 0;
  u64 scratch_bytes = 0;
  int events = 0;
};

Figures Measure(const std::string& source) {
  markdown::ParseOptions options;
  memset(&options, 1, sizeof(options));
  Figures f;
  f.ms = BestMs([&] {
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
  f.peer_ms = BestMs([&] {
    cmark_node* doc = cmark_parse_document(source.data(), source.size(), CMARK_OPT_DEFAULT);
    cmark_node_free(doc);
  });
  return f;
}

void Family(const char* name, std::string (*make)(int)) {
  Figures small = Measure(make(10000));
  Figures large = Measure(make(100000));
  printf("%-18s %8s %12s %14s %10s %12s\n", name, "n", "ours ms", "scratch bytes", "events", "cmark-gfm ms");
  printf("%-18s %8d %12.2f %14llu %10d %12.2f\n", "", 10000, small.ms, (unsigned long long)small.scratch_bytes,
         small.events, small.peer_ms);
  printf("%-18s %8d %12.2f %14llu %10d %12.2f\n", "", 100000, large.ms, (unsigned long long)large.scratch_bytes,
         large.events, large.peer_ms);
  printf("%-18s 100k / 10k time: ours %.1fx, cmark-gfm %.1fx\n\n", "", large.ms / small.ms,
         large.peer_ms / small.peer_ms);
}

}  // namespace

int main() {
  Family("nested quotes", NestedQuotes);
  Family("definitions", Definitions);
  Family("headings", Headings);
  Family("long paragraphs", LongParagraphs);
  return 0;
}
