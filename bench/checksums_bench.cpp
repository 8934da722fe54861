// HashFileHex over one large file for each algorithm, beside the system's md5sum, sha1sum and
// sha256sum on the same file (read from the page cache by both: the file is hashed once before
// timing). 256 MiB by default; MVX_BENCH_HASH_2GIB=1 makes it 2 GiB. The digests must agree.
// Prints the throughput of each side and the time ratio (ours / theirs, lower is better).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "transfer/digests.h"
#include "vorn/base/process_run.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool WriteFile(const char* path, long long mib) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::vector<unsigned char> chunk(1 << 20);
  unsigned long long x = 88172645463325252ull;
  bool ok = true;
  for (long long i = 0; i < mib && ok; i++) {
    for (size_t j = 0; j < chunk.size(); j += 8) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;  // xorshift: incompressible, reproducible
      memcpy(&chunk[j], &x, 8);
    }
    ok = write(fd, chunk.data(), chunk.size()) == ssize_t(chunk.size());
  }
  return close(fd) == 0 && ok;
}

std::string Theirs(const char* tool, const char* path, double* seconds) {
  vorn::shell::ProcessOptions opt{};
  opt.timeLimitSeconds = 600;
  vorn::shell::ProcessOutput out;
  base::Str err, arg(path);
  auto start = std::chrono::steady_clock::now();
  bool ran = vorn::shell::ProcessRunBounded(base::Str(tool), &arg, 1, nullptr, &out, &err, &opt);
  *seconds = SecondsSince(start);
  std::string hex;
  if (ran) {
    std::string text(out.out.s ? out.out.s : "", size_t(out.out.len));
    hex = text.substr(0, text.find(' '));
  }
  out.Free();
  base::StrFree(err);
  return hex;
}

}  // namespace

int main() {
  const char* big = getenv("MVX_BENCH_HASH_2GIB");
  long long mib = big && big[0] == '1' ? 2048 : 256;
  const char* tmp = getenv("TMPDIR");
  std::string pathText = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/mvx-checksums-bench-XXXXXX";
  int fd = mkstemp(pathText.data());
  if (fd < 0) return fprintf(stderr, "could not make a file in the temporary folder\n"), 1;
  close(fd);
  const char* path = pathText.c_str();
  if (!WriteFile(path, mib)) return fprintf(stderr, "could not write %s\n", path), unlink(path), 1;
  const struct {
    ChecksumAlgo algo;
    const char* name;
    const char* tool;
  } algos[] = {
      {kChecksumMd5, "MD5", "md5sum"}, {kChecksumSha1, "SHA-1", "sha1sum"}, {kChecksumSha256, "SHA-256", "sha256sum"}};
  printf("HashFileHex of a %lld MiB file beside the system's tools (page cache warm)\n", mib);
  int status = 0;
  char hex[65], err[256];
  HashFileHex(base::Str(path), kChecksumMd5, nullptr, nullptr, hex, err, int(sizeof err));  // warm the cache
  for (const auto& a : algos) {
    auto start = std::chrono::steady_clock::now();
    bool ok = HashFileHex(base::Str(path), a.algo, nullptr, nullptr, hex, err, int(sizeof err));
    double ours = SecondsSince(start);
    double theirsSec = 0;
    std::string theirs = Theirs(a.tool, path, &theirsSec);
    bool agree = ok && theirs == hex;
    if (!agree) status = 1;
    printf("%-8s ours %7.3f s (%6.0f MiB/s)  %-9s %7.3f s (%6.0f MiB/s)  ratio %.2f  digests %s\n", a.name, ours,
           double(mib) / ours, a.tool, theirsSec, double(mib) / theirsSec, ours / theirsSec,
           agree ? "agree" : "DIFFER");
  }
  unlink(path);
  return status;
}
