// SHA-256 throughput. The Google Benchmark table covers small and medium inputs; then a 1 GiB
// file is hashed by this implementation (read in 1 MiB pieces) and by the system's sha256sum,
// which must agree, and the ratio of the two times is printed (lower is better).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_check.h"
#include "bench_temp.h"
#include "vorn/base/process_run.h"
#include "vorn/base/sha256.h"

namespace {

void BM_Sha256(benchmark::State& state) {
  // Filled before the timed loop, so building the input is not counted in the throughput.
  std::vector<char> data(size_t(state.range(0)), 'a');
  uint8_t digest[32];
  for (auto _ : state) {
    vorn::shell::Sha256(base::Str(data.data(), int(data.size())), digest);
    benchmark::DoNotOptimize(digest);
  }
  // Total bytes hashed, from which the library derives the rate: 1,000 iterations at 4,096 bytes
  // report 4,096,000.
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Sha256)->Arg(64)->Arg(4096)->Arg(1 << 20);

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string Hex(const uint8_t* d) {
  std::string s;
  // Room for two hex digits and the terminating NUL; "%02x" keeps the leading zero, so byte 0x0a
  // adds "0a" and 32 bytes always give 64 characters.
  char b[3];
  for (int i = 0; i < 32; i++) snprintf(b, sizeof b, "%02x", d[i]), s += b;
  return s;
}

bool WriteGibFile(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::vector<uint8_t> chunk(1 << 20);
  // The seed must not be zero, since xorshift maps zero to itself. The state carries on from one
  // chunk to the next, so the chunks differ.
  uint64_t x = 88172645463325252ull;
  bool ok = true;
  for (int i = 0; i < 1024 && ok; i++) {
    for (size_t j = 0; j < chunk.size(); j += 8) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;  // xorshift: incompressible, reproducible
      memcpy(&chunk[j], &x, 8);
    }
    // A short write counts as a failure and ends the loop.
    ok = write(fd, chunk.data(), chunk.size()) == ssize_t(chunk.size());
  }
  // close comes first in the expression so that the descriptor is released even after a failed
  // write.
  return close(fd) == 0 && ok;
}

std::string OursOverFile(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  std::vector<char> buf(1 << 20);
  vorn::shell::Sha256Ctx ctx;
  vorn::shell::Sha256Init(&ctx);
  ssize_t n;
  while ((n = read(fd, buf.data(), buf.size())) > 0) vorn::shell::Sha256Update(&ctx, buf.data(), n);
  close(fd);
  uint8_t d[32];
  vorn::shell::Sha256Final(&ctx, d);
  return Hex(d);
}

int CompareWithSha256sum() {
  BenchTempDir scratch("sha256-bench");
  std::string file = scratch.path + "/gib.bin";
  const char* path = file.c_str();
  if (!WriteGibFile(path)) return fprintf(stderr, "could not write %s\n", path), 1;
  OursOverFile(path);  // warm the page cache so both read from memory
  auto start = std::chrono::steady_clock::now();
  std::string ours = OursOverFile(path);
  double oursSec = Seconds(start);
  vorn::shell::ProcessOptions opt{};
  opt.timeLimitSeconds = 300;
  vorn::shell::ProcessOutput out;
  base::Str err, arg(path);
  // This time also includes starting the sha256sum process, which the in-process figure has no
  // equivalent of.
  start = std::chrono::steady_clock::now();
  bool ran = vorn::shell::ProcessRunBounded("sha256sum", &arg, 1, nullptr, &out, &err, &opt);
  double theirsSec = Seconds(start);
  unlink(path);
  // sha256sum prints 64 hex digits before the file name. They are copied out before the output is
  // freed; a failed run or short output leaves "", which cannot equal our 64 digits and so ends as
  // DIFFER.
  std::string theirs = ran && out.out.len >= 64 ? std::string(out.out.s, 64) : "";
  out.Free();
  base::StrFree(err);
  // The file is 1,024 MiB, so 0.5 s prints as 2048 MiB/s.
  printf("\n1 GiB: this SHA-256 %.3f s (%.0f MiB/s), sha256sum %.3f s (%.0f MiB/s)\n", oursSec, 1024 / oursSec,
         theirsSec, 1024 / theirsSec);
  printf("time ratio this / sha256sum: %.2f (lower is better)\n", oursSec / theirsSec);
  printf("digests %s: %s\n", ours == theirs ? "agree" : "DIFFER", ours.c_str());
  return ours == theirs ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CheckedReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  benchmark::Shutdown();
  int compared = CompareWithSha256sum();
  // The comparison runs even when the table failed, but the table's non-zero verdict takes
  // precedence as exit code.
  return verdict != 0 ? verdict : compared;
}
