// The terminal screen model fed 100 MB of mixed shell output (plain lines, SGR colour runs,
// true colours, wide characters, cursor moves and erases; every line scrolls) on a 120 x 40
// screen with 5000 lines of scrollback, in 16 KiB chunks as the pseudo terminal's reader hands
// them over; beside the npm package @xterm/headless under node on the same bytes (installed in
// tools/xterm-headless by scripts/install-deps; node prints its own feed time, the benchmark's
// time for it includes node's start).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "bench_check.h"
#include "terminal/term_emu.h"

namespace {

constexpr size_t kFeedBytes = 100u << 20;
constexpr int kFeedChunk = 16384;

std::string MixedOutput() {
  const char* words[] = {"build", "src/term_emu.cpp", "warning:", "ok", "0x7ffd", "make[2]:", "done", "-rw-r--r--"};
  std::string out;
  out.reserve(kFeedBytes + 4096);
  unsigned seed = 12345;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  while (out.size() < kFeedBytes) {
    unsigned kind = next() % 10;
    std::string line;
    if (kind < 4) {  // plain text
      while (line.size() < 70 + next() % 40) line += std::string(words[next() % 8]) + " ";
    } else if (kind < 7) {  // colour runs
      for (int i = 0; i < 8; i++) {
        line += "\033[" + std::to_string(30 + next() % 8) + (next() % 2 ? ";1m" : "m") + words[next() % 8];
        line += "\033[0m \033[38;5;" + std::to_string(next() % 256) + "m" + words[next() % 8] + "\033[m ";
      }
      line += "\033[38;2;" + std::to_string(next() % 256) + ";10;200mtrue colour\033[0m";
    } else if (kind < 9) {  // wide characters among narrow ones
      for (int i = 0; i < 20; i++) line += i % 3 ? "\xE4\xB8\xAD\xE6\x96\x87" : "ab";
    } else {  // a progress line redrawn in place
      for (int p = 0; p <= 100; p += 25)
        line += "\r\033[K" + std::to_string(p) + "% \033[7m" + std::string(p / 5, ' ') + "\033[0m";
    }
    out += line + "\r\n";
  }
  out.resize(kFeedBytes);
  return out;
}

struct FeedFile {
  std::string bytes = MixedOutput();
  std::string dir, path;
  FeedFile() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/term_feed_XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    dir = pattern;
    path = dir + "/output.bin";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  ~FeedFile() {
    if (!path.empty()) unlink(path.c_str());
    if (!dir.empty()) rmdir(dir.c_str());
  }
};

FeedFile& File() {
  static FeedFile file;
  return file;
}

void BM_TermFeed120x40(benchmark::State& state) {
  const std::string& bytes = File().bytes;
  for (auto _ : state) {
    Term* t = TermNew(120, 40, 5000);
    for (size_t at = 0; at < bytes.size(); at += kFeedChunk) {
      size_t n = bytes.size() - at < (size_t)kFeedChunk ? bytes.size() - at : (size_t)kFeedChunk;
      TermWrite(t, base::Str(bytes.data() + at, (int)n));
    }
    benchmark::DoNotOptimize(t->cursorRow);
    TermFree(t);
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
}

void BM_XtermHeadlessUnderNode(benchmark::State& state) {
  FeedFile& file = File();
  std::string cmd = "node '" MVX_SOURCE_DIR "/tools/xterm-headless/feed-bench.js' '" + file.path + "' 2>/dev/null";
  for (auto _ : state) {
    if (system(cmd.c_str()) != 0) state.SkipWithError("node failed (scripts/install-deps installs the package)");
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)file.bytes.size());
}

}  // namespace

BENCHMARK(BM_TermFeed120x40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_XtermHeadlessUnderNode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

MVX_BENCHMARK_MAIN();
