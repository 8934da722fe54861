// The PE place's work beside the system's tools on the same files:
// 1. parsing 600 PE files (copies of the MinGW-built fixtures of tests/data/pe, PE32 and PE32+,
//    one of them signed) and building every page of each,
//    beside `readpe -A` run on each file one after another (the target: at most 1x);
// 2. one hash job over a PE file of 1 GiB (MVX_BENCH_PE_HASH_MIB changes the size), beside
//    md5sum, sha1sum, sha256sum, sha384sum and sha512sum of it one after another, plus sha1sum
//    and sha256sum again as the Authenticode hashes are computed too (the target: at most 1.2x).
// Both sides read from the page cache (every file is read once before timing). Digests must agree.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "places/pe/pe_fixture.h"
#include "places/pe/pe_hashes.h"
#include "places/pe/pe_pages.h"
#include "places/pe/pe_parse.h"
#include "vorn/base/process_run.h"

namespace {

constexpr int kFiles = 600;

// Processor seconds (user and system) of this process's threads or of its waited-for children.
double ProcessorSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first word of a tool's output on the file (its digest), and how long it took.
std::string RunTool(const char* tool, const char* const* args, int argc, double* seconds, bool* ran) {
  vorn::shell::ProcessOptions opt{};
  opt.timeLimitSeconds = 600;
  vorn::shell::ProcessOutput out;
  base::Str err;
  std::vector<base::Str> argv;
  for (int i = 0; i < argc; i++) argv.push_back(base::Str(args[i]));
  auto start = std::chrono::steady_clock::now();
  *ran = vorn::shell::ProcessRunBounded(base::Str(tool), argv.data(), argc, nullptr, &out, &err, &opt);
  *seconds = SecondsSince(start);
  std::string text(out.out.s ? out.out.s : "", size_t(out.out.len));
  out.Free();
  base::StrFree(err);
  return text.substr(0, text.find(' '));
}

bool HoldNothing(base::Func0) { return false; }
bool RunAtOnce(base::Func0 fn) {
  fn.Call();
  return true;
}

int BenchPages(const std::string& dir) {
  // The real fixture files (made by tools/pe-fixtures/make), copied round robin.
  const char* fixtures[] = {"test.dll", "test32.dll", "test-signed.dll"};
  std::vector<std::string> images;
  for (const char* name : fixtures) {
    std::ifstream in(std::string(MVX_SOURCE_DIR) + "/tests/data/pe/" + name, std::ios::binary);
    images.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (images.back().size() < 64) return fprintf(stderr, "could not read the fixture %s\n", name), 1;
  }
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; i++) {
    std::string path = dir + "/f" + std::to_string(i) + ".dll";
    std::ofstream out(path, std::ios::binary);
    const std::string& image = images[size_t(i) % images.size()];
    out.write(image.data(), std::streamsize(image.size()));
    if (!out) return fprintf(stderr, "could not write %s\n", path.c_str()), 1;
    paths.push_back(path);
  }
  PeHashSetThreadStarter(&HoldNothing);  // the hash jobs are measured on their own below
  auto ours = [&] {
    long rows = 0;
    for (const std::string& p : paths) {
      std::string error;
      PeFile* f = PeFileOpen(base::Str(p.data(), int(p.size())), &error);
      if (!f) return long(-1);
      for (int page = 0; page < kPePageCount; page++) rows += PeTableRowCount(PeFileTable(f, page));
    }
    PeCacheClear();
    PeHashJobsClear();
    return rows;
  };
  ours();  // the page cache, and the first use of every table
  auto start = std::chrono::steady_clock::now();
  long rows = ours();
  double ourSeconds = SecondsSince(start);
  if (rows <= 0) return fprintf(stderr, "the pages were not built\n"), 1;
  double theirSeconds = 0;
  for (const std::string& p : paths) {
    const char* args[2] = {"-A", p.c_str()};
    double s = 0;
    bool ran = false;
    RunTool("readpe", args, 2, &s, &ran);
    if (!ran) return fprintf(stderr, "readpe did not run (Debian package pev)\n"), 1;
    theirSeconds += s;
  }
  printf("%d PE files, every page built (%ld rows): %.3f s; readpe -A on each: %.3f s; ratio %.3fx\n", kFiles, rows,
         ourSeconds, theirSeconds, ourSeconds / theirSeconds);
  return 0;
}

bool WriteBigPe(const char* path, long long mib) {
  PeImageBuilder b = pe_fixture::Make(true);
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, b.bytes.data(), b.bytes.size()) == ssize_t(b.bytes.size());
  std::vector<unsigned char> chunk(1 << 20);
  unsigned long long x = 88172645463325252ull;
  long long total = (mib << 20) - (long long)b.bytes.size();
  while (total > 0 && ok) {
    for (size_t j = 0; j < chunk.size(); j += 8) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;  // xorshift: incompressible, reproducible
      memcpy(&chunk[j], &x, 8);
    }
    size_t n = size_t(std::min<long long>(total, (long long)chunk.size()));
    ok = write(fd, chunk.data(), n) == ssize_t(n);
    total -= (long long)n;
  }
  return close(fd) == 0 && ok;
}

std::string Lower(base::Str s) {
  std::string out(s.s ? s.s : "", size_t(s.len));
  for (char& c : out) c = char(tolower((unsigned char)c));
  return out;
}

int BenchHashJob(const std::string& dir) {
  const char* size = getenv("MVX_BENCH_PE_HASH_MIB");
  long long mib = size && atoll(size) > 0 ? atoll(size) : 1024;
  std::string path = dir + "/big.dll";
  if (!WriteBigPe(path.c_str(), mib)) return fprintf(stderr, "could not write %s\n", path.c_str()), 1;
  std::string error;
  PeFile* f = PeFileOpen(base::Str(path.data(), int(path.size())), &error);  // warms the page cache too
  if (!f) return fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str()), 1;
  PeHashSetThreadStarter(&RunAtOnce);
  bool pending = false;
  double ourProcessor = ProcessorSeconds(RUSAGE_SELF);
  auto start = std::chrono::steady_clock::now();
  PeHashJob* job = HashJobEnsure(f, &pending);
  double ourSeconds = SecondsSince(start);
  ourProcessor = ProcessorSeconds(RUSAGE_SELF) - ourProcessor;
  if (pending || !PeHashJobDone(job)) return fprintf(stderr, "the hash job did not finish\n"), 1;
  const struct {
    const char* tool;
    int result;
  } tools[] = {{"md5sum", kPeMd5},          {"sha1sum", kPeSha1},     {"sha256sum", kPeSha256},
               {"sha384sum", kPeSha384},    {"sha512sum", kPeSha512}, {"sha1sum", kPeAuthSha1},
               {"sha256sum", kPeAuthSha256}};
  double theirSeconds = 0, theirProcessor = ProcessorSeconds(RUSAGE_CHILDREN);
  int status = 0;
  for (int i = 0; i < 7; i++) {
    const char* args[1] = {path.c_str()};
    double s = 0;
    bool ran = false;
    std::string hex = RunTool(tools[i].tool, args, 1, &s, &ran);
    if (!ran) return fprintf(stderr, "%s did not run\n", tools[i].tool), 1;
    theirSeconds += s;
    // The whole-file digests agree with the tools; the Authenticode ones leave bytes out.
    if (i < 5 && hex != Lower(PeHashJobResult(job, tools[i].result))) {
      fprintf(stderr, "%s disagrees\n", tools[i].tool);
      status = 1;
    }
  }
  theirProcessor = ProcessorSeconds(RUSAGE_CHILDREN) - theirProcessor;
  printf(
      "hash job on a %lld MiB PE file: %.3f s; md5sum, sha1sum, sha256sum, sha384sum, sha512sum, sha1sum and "
      "sha256sum: %.3f s; ratio %.3fx\n",
      mib, ourSeconds, theirSeconds, ourSeconds / theirSeconds);
  // Processor time, which a busy machine disturbs less: the job's passes on all its threads
  // beside the tools' own.
  printf("  processor time: hash job %.3f s on its threads; the tools %.3f s; ratio %.3fx\n", ourProcessor,
         theirProcessor, ourProcessor / theirProcessor);
  PeCacheClear();
  PeHashJobsClear();
  return status;
}

}  // namespace

int main() {
  const char* tmp = getenv("TMPDIR");
  std::string dirText = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/mvx-pe-bench-XXXXXX";
  if (!mkdtemp(dirText.data())) return fprintf(stderr, "could not make a folder in the temporary folder\n"), 1;
  int status = BenchPages(dirText);
  if (status == 0) status = BenchHashJob(dirText);
  std::string cleanup = "rm -rf '" + dirText + "'";
  if (std::system(cleanup.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dirText.c_str());
  return status;
}
