// Encoding detection of 100 MB of ISO 8859-1 text (every line has accented letters, so the
// UTF-8 check fails early and the whole text is re-encoded), beside `iconv -f latin1 -t utf-8`
// on the same file. The file is made in a temporary folder and removed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "base/encodings.h"
#include "bench_check.h"
#include "vorn/base/arena.h"

namespace {

constexpr size_t kFileBytes = 100u << 20;

struct Latin1File {
  std::string dir;
  std::string path;
  std::string bytes;

  Latin1File() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/encoding_bench_XXXXXX";
    char* made = mkdtemp(pattern.data());
    if (!made) return;
    dir = made;
    path = dir + "/latin1.txt";
    // "Gr\xFC\xDF" "e aus K\xF6ln, \xE7" "a va? 10 \xB0" "C" in ISO 8859-1.
    const std::string line =
        "Gr\xFC\xDF"
        "e aus K\xF6ln, \xE7"
        "a va? Caf\xE9 \xE0 10 \xB0"
        "C, na\xEF"
        "ve.\n";
    bytes.reserve(kFileBytes);
    while (bytes.size() + line.size() <= kFileBytes) bytes += line;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  ~Latin1File() {
    if (!path.empty()) unlink(path.c_str());
    if (!dir.empty()) rmdir(dir.c_str());
  }
};

Latin1File& File() {
  static Latin1File file;
  return file;
}

void BM_DetectLatin1InMemory(benchmark::State& state) {
  Latin1File& file = File();
  base::Str text(file.bytes.data(), (int)file.bytes.size());
  for (auto _ : state) {
    base::Str utf8 = strconv::UnknownToUtf8Temp(text);
    if (!utf8.s) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(utf8.s);
    base::ResetTempArena();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)file.bytes.size());
}

void BM_DetectLatin1FromFile(benchmark::State& state) {
  Latin1File& file = File();
  std::string buf(file.bytes.size(), 0);
  for (auto _ : state) {
    FILE* f = fopen(file.path.c_str(), "rb");
    size_t n = f ? fread(buf.data(), 1, buf.size(), f) : 0;
    if (f) fclose(f);
    base::Str utf8 = strconv::UnknownToUtf8Temp(base::Str(buf.data(), (int)n));
    benchmark::DoNotOptimize(utf8.s);
    base::ResetTempArena();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)file.bytes.size());
}

void BM_IconvCommandOnTheSameFile(benchmark::State& state) {
  Latin1File& file = File();
  std::string cmd = "iconv -f latin1 -t utf-8 '" + file.path + "' > /dev/null";
  for (auto _ : state) {
    if (system(cmd.c_str()) != 0) state.SkipWithError("iconv failed");
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)file.bytes.size());
}

}  // namespace

BENCHMARK(BM_DetectLatin1InMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DetectLatin1FromFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_IconvCommandOnTheSameFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

MVX_BENCHMARK_MAIN();
