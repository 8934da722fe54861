// A streamed reply in a text view: a generated 200 KB markdown answer (headings, paragraphs with
// inline marks, lists, code, quotes, tables) appended in 20-byte pieces to a markdown text view
// state, each piece parsed on the worker pool from the start of the last block and committed on
// the main thread (splice, rendered index, highlight and fade bookkeeping), before the next piece
// arrives. Prints the main thread's time per commit (the PushStr call plus the landing), its
// median, 95th percentile and worst, and the time of the first and last tenth of the stream;
// beside it, Debian's cmark-gfm with its GFM extensions re-parsing the whole text so far for
// every piece, which is what a view without incremental parsing would do on its main thread.
// Usage: bench_text_view_stream [kilobytes] [piece bytes]
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <sched.h>
#include <stdio.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text_view/text_view_state.h"

namespace {

std::string Section(int i) {
  std::string n = std::to_string(i);
  std::string s = "## Step " + n + ": what *this* part does\n\n";
  s += "The answer goes on with **strong words**, `inline code`, ~~struck~~ text and a [link](http://127.0.0.1/" + n +
       ") in a paragraph long enough to wrap over a few lines of the view.\n\n";
  s += "- a point to remember\n- another one with `code`\n  1. nested\n  2. ordered\n\n";
  s += "```python\ndef step_" + n + "(x):\n    return x * " + n + "\n```\n\n";
  s += "> a quoted remark\n> over two lines\n\n";
  s += "| name | value |\n|------|------:|\n| n" + n + " | " + n + " |\n\n";
  return s;
}

std::string Reply(size_t bytes) {
  std::string s;
  for (int i = 0; s.size() < bytes; i++) s += Section(i);
  s.resize(bytes);
  return s;
}

double Ms(u64 ns) { return double(ns) / 1e6; }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t at = size_t(p * double(v.size() - 1));
  return v[at];
}

double Mean(const std::vector<double>& v, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; i++) sum += v[i];
  return to > from ? sum / double(to - from) : 0;
}

void Row(const char* name, const std::vector<double>& per) {
  size_t n = per.size(), tenth = n / 10;
  double total = Mean(per, 0, n) * double(n);
  printf("%-40s %7zu  %8.3f  %8.3f  %8.3f  %8.3f  %8.3f  %8.3f  %9.1f\n", name, n, Mean(per, 0, n),
         Percentile(per, 0.5), Percentile(per, 0.95), Percentile(per, 1.0), Mean(per, 0, tenth),
         Mean(per, n - tenth, n), total);
}

// Main-thread milliseconds per commit of the streamed view.
std::vector<double> StreamIntoView(const std::string& reply, int piece, int* commits_out, std::string* shown) {
  vorn::App* app = vorn::AppNewHeadless();
  vorn::Entity<vorn::TextViewState> e = vorn::TextViewState::Markdown(app, base::Str(""));
  vorn::TextViewState* s = vorn::EntityGet(app, e);
  vorn::ExecWaitIdle(1000);
  std::vector<double> per;
  per.reserve(reply.size() / size_t(piece) + 1);
  u64 before_commits = s->rendered_revision;
  for (size_t at = 0; at < reply.size(); at += size_t(piece)) {
    int len = int(std::min(reply.size() - at, size_t(piece)));
    u64 t0 = vorn::ClockMonotonicNs();
    s->PushStr(base::Str(reply.data() + at, len), app, nullptr);
    u64 main_ns = vorn::ClockMonotonicNs() - t0;
    // Wait for the landing; only the drain that runs it is main-thread work.
    while (s->job || vorn::ExecQueued() > 0) {
      u64 d0 = vorn::ClockMonotonicNs();
      int ran = vorn::ExecDrain();
      if (ran > 0) main_ns += vorn::ClockMonotonicNs() - d0;
      if (ran == 0) sched_yield();
    }
    per.push_back(Ms(main_ns));
  }
  *commits_out = int(s->rendered_revision - before_commits);
  base::Str text = s->RenderedText().text;
  shown->assign(text.s, size_t(text.len));
  vorn::AppFreeHeadless(app);
  return per;
}

std::vector<double> CmarkWholeTextPerPiece(const std::string& reply, int piece) {
  cmark_gfm_core_extensions_ensure_registered();
  std::vector<double> per;
  for (size_t at = 0; at < reply.size(); at += size_t(piece)) {
    size_t upto = std::min(reply.size(), at + size_t(piece));
    u64 t0 = vorn::ClockMonotonicNs();
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
      if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
        cmark_parser_attach_syntax_extension(parser, ext);
    }
    cmark_parser_feed(parser, reply.data(), upto);
    cmark_node_free(cmark_parser_finish(parser));
    cmark_parser_free(parser);
    per.push_back(Ms(vorn::ClockMonotonicNs() - t0));
  }
  return per;
}

}  // namespace

int main(int argc, char** argv) {
  size_t kb = argc > 1 ? size_t(std::atoi(argv[1])) : 200;
  int piece = argc > 2 ? std::atoi(argv[2]) : 20;
  if (kb == 0 || piece <= 0) {
    fprintf(stderr, "usage: bench_text_view_stream [kilobytes] [piece bytes]\n");
    return 2;
  }
  std::string reply = Reply(kb * 1000);
  int commits = 0;
  std::string shown;
  std::vector<double> view = StreamIntoView(reply, piece, &commits, &shown);
  std::vector<double> cmark = CmarkWholeTextPerPiece(reply, piece);
  printf("%zu-byte reply in %d-byte pieces, %d commits, %zu bytes of rendered text\n", reply.size(), piece, commits,
         shown.size());
  printf("%-40s %7s  %8s  %8s  %8s  %8s  %8s  %8s  %9s\n", "milliseconds per piece", "pieces", "mean", "median", "p95",
         "worst", "first10%", "last10%", "total");
  Row("text view state (main thread)", view);
  Row("cmark-gfm, whole text per piece", cmark);
  // The view must have shown the reply: no commit, or far less text than the reply holds beside
  // its markup, means the pieces were timed without being rendered.
  if (commits == 0 || shown.size() < reply.size() / 4) {
    fprintf(stderr, "benchmark FAILED: %d commits showed %zu bytes of a %zu-byte reply\n", commits, shown.size(),
            reply.size());
    return 1;
  }
  return 0;
}
