// Markdown into documents: a generated 5 MB corpus of varied markdown (headings, paragraphs with
// every inline mark, links and references, lists with task items, tables, code, quotes, raw HTML,
// entities) parsed and built into a rich-text document, beside Debian's cmark-gfm with its table,
// strikethrough, autolink and task-list extensions parsing into its tree and md4c parsing with
// callbacks that do nothing. Each parser runs in a child process of its own, so the peak resident
// memory printed (the child's maximum, from wait4) is its own; the time is the best of a few runs.
// Prints MB/s, the document arena's bytes per input byte and the peak RSS.
// Usage: bench_markdown_document [megabytes]
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <md4c.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "markdown_corpus.h"
#include "vorn/base/arena.h"
#include "vorn/rich_text/document_parse.h"

namespace {

constexpr int kRuns = 3;

double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Result {
  double cpu_ms;
  u64 arena_bytes;
};

// Runs measure kRuns times in a child process; returns the best time and the child's peak RSS.
Result InChild(const std::function<u64()>& measure, long* peak_kb) {
  Result r = {};
  int fds[2];
  if (pipe(fds) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Result best = {1e300, 0};
    for (int i = 0; i < kRuns; i++) {
      double t0 = CpuMs();
      u64 bytes = measure();
      double t = CpuMs() - t0;
      if (t < best.cpu_ms) best = Result{t, bytes};
    }
    ssize_t n = write(fds[1], &best, sizeof(best));
    _exit(n == (ssize_t)sizeof(best) ? 0 : 1);
  }
  close(fds[1]);
  if (pid > 0) {
    if (read(fds[0], &r, sizeof(r)) != (ssize_t)sizeof(r)) r = Result{};
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    *peak_kb = usage.ru_maxrss;
  }
  close(fds[0]);
  return r;
}

u64 OursBuild(const std::string& source) {
  base::Arena* arena = base::ArenaNew();
  vorn::MdNode* root = vorn::MdParse(arena, base::Str(source.data(), (int)source.size()));
  u64 used = root ? base::ArenaUsed(arena) : 0;
  base::ArenaDelete(arena);
  return used;
}

u64 CmarkParse(const std::string& source) {
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
    if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
      cmark_parser_attach_syntax_extension(parser, ext);
  }
  cmark_parser_feed(parser, source.data(), source.size());
  cmark_node_free(cmark_parser_finish(parser));
  cmark_parser_free(parser);
  return 0;
}

int Block(MD_BLOCKTYPE, void*, void*) { return 0; }
int Span(MD_SPANTYPE, void*, void*) { return 0; }
int Text(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void*) { return 0; }

u64 Md4cParse(const std::string& source) {
  MD_PARSER parser = {};
  parser.flags = MD_DIALECT_GITHUB;
  parser.enter_block = Block;
  parser.leave_block = Block;
  parser.enter_span = Span;
  parser.leave_span = Span;
  parser.text = Text;
  md_parse(source.data(), (MD_SIZE)source.size(), &parser, nullptr);
  return 0;
}

void Row(const char* name, const Result& r, long peak_kb, size_t bytes) {
  double mb = bytes / 1e6;
  printf("%-22s %10.1f %10.1f %14.2f %12.1f\n", name, r.cpu_ms, r.cpu_ms > 0 ? mb / (r.cpu_ms / 1e3) : 0,
         r.arena_bytes ? (double)r.arena_bytes / (double)bytes : 0.0, peak_kb / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  size_t bytes = 5u << 20;
  if (argc > 1 && atof(argv[1]) > 0) bytes = (size_t)(atof(argv[1]) * (1 << 20));
  cmark_gfm_core_extensions_ensure_registered();
  std::string source = markdown_corpus::Corpus(bytes);
  printf("markdown corpus of %.1f MB (best of %d runs, CPU time)\n", source.size() / 1e6, kRuns);
  printf("%-22s %10s %10s %14s %12s\n", "", "cpu ms", "MB/s", "arena B/B", "peak RSS MB");
  long peak = 0;
  Result r = InChild([&] { return OursBuild(source); }, &peak);
  Row("parse + document build", r, peak, source.size());
  // A document built from the corpus keeps its text: an empty arena (or a child that reported
  // nothing) means nothing was parsed.
  bool wrong = r.arena_bytes < source.size() / 4;
  if (wrong) {
    fprintf(stderr, "benchmark FAILED: the corpus built a document of %llu bytes\n", (unsigned long long)r.arena_bytes);
  }
  r = InChild([&] { return CmarkParse(source); }, &peak);
  Row("cmark-gfm (its tree)", r, peak, source.size());
  r = InChild([&] { return Md4cParse(source); }, &peak);
  Row("md4c (no-op callbacks)", r, peak, source.size());
  return wrong ? 1 : 0;
}
