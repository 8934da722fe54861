// The put.io and pixeldrain stores moving 256 MiB each way against their stand-ins on 127.0.0.1:
// a download through the store's reader (4 MiB range requests) into a file and an upload of a
// file through the store's writer, each beside `curl` making the same transfer of the same bytes
// from the same stand-in. Prints each pair's time ratio (below 1 means the store is faster).
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../tests/test_str.h"
#include "../tests/web_store_stand_ins.h"
#include "../tests/web_test_stores.h"
#include "fs/fs_factory.h"
#include "fs/fs_stores.h"
#include "fs_bench_util.h"

namespace {

constexpr uint64_t kSize = 256ull << 20;
constexpr int kBlock = 1 << 20;  // the download's buffer
constexpr const char kToken[] = "bench-token";
constexpr const char kKey[] = "bench-key";

struct Stands {
  PutioStandIn io{kToken};
  PixeldrainStandIn pd{kKey};
  TestWebStores stores;
  int64_t putioFile = 0;
  Stands() {
    io.DiscardBodies();
    pd.DiscardBodies();
    putioFile = io.AddPatternFile(0, "big.bin", kSize);
    pd.AddPatternFile("big.bin", kSize);
    stores.Putio("io", kToken);
    stores.Pixeldrain("pd", kKey);
    stores.Origin(kWebOriginPutioApi, io.Origin());
    stores.Origin(kWebOriginPutioUpload, io.Origin());
    stores.Origin(kWebOriginPixeldrain, pd.Origin());
  }
};

Stands& Stand() {
  static Stands s;
  return s;
}

// The upload's source: 256 MiB of pattern bytes in the scratch folder, made once.
std::string SourceFile() {
  static std::string path;
  if (!path.empty()) return path;
  path = BenchScratchDir("http_store") + "/source.bin";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::string period = TestHttpBytes(0, kTestHttpPeriod);
  for (uint64_t at = 0; at < kSize; at += period.size()) {
    if (write(fd, period.data(), period.size()) != (ssize_t)period.size()) break;
  }
  close(fd);
  return path;
}

void Download(benchmark::State& state, const std::string& path) {
  Stand();
  std::string dst = BenchScratchDir("http_store") + "/down.bin";
  std::vector<char> buf(kBlock);
  for (auto _ : state) {
    FileSystem* fs = FsxCreateForPath(S(path));
    char err[256] = {};
    FSReader* r = fs->OpenRead(S(path), err, sizeof err);
    int fd = open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    uint64_t total = 0;
    for (int n; r && (n = r->Read(buf.data(), (int)buf.size(), err, sizeof err)) > 0; total += (uint64_t)n) {
      if (write(fd, buf.data(), (size_t)n) != n) break;
    }
    delete r;
    close(fd);
    fs->Quit();
    if (total != kSize) state.SkipWithError(err[0] ? err : "short download");
  }
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
  unlink(dst.c_str());
}

// What the stand-in received of the last upload to that path: the file's size for pixeldrain;
// for put.io the multipart body, the file between a head and a tail of a few hundred bytes (its
// stand-in counts discarded bodies without reading the parts).
bool UploadedWhole(const std::string& path) {
  if (path.rfind("pixeldrain://pd/", 0) == 0) return Stand().pd.Size(path.substr(16)) == kSize;
  uint64_t body = Stand().io.lastUploadBody.exchange(0);
  return body >= kSize && body < kSize + 4096;
}

void Upload(benchmark::State& state, const std::string& path) {
  Stand();
  std::string source = SourceFile();
  for (auto _ : state) {
    FileSystem* local = FsxCreateForPath(S(source));
    FileSystem* fs = FsxCreateForPath(S(path));
    char err[256] = {};
    FSReader* r = local->OpenRead(S(source), err, sizeof err);
    bool ok = r && fs->Write(S(path), kSize, 0, r, nullptr, err, sizeof err);
    delete r;
    fs->Quit();
    local->Quit();
    if (!ok) state.SkipWithError(err[0] ? err : "upload failed");
    if (ok && !UploadedWhole(path)) state.SkipWithError("the stand-in did not get the whole file");
  }
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
}

std::string PixeldrainAuth() { return "Authorization: Basic " + StandInBase64(std::string(":") + kKey); }

void BM_PixeldrainDown(benchmark::State& state) { Download(state, "pixeldrain://pd/big.bin"); }
void BM_CurlPixeldrainDown(benchmark::State& state) {
  std::string dst = BenchScratchDir("http_store") + "/curl.bin";
  RunShell(state, "curl -s -H '" + PixeldrainAuth() + "' -o '" + dst + "' '" + Stand().pd.Origin() +
                      "/api/filesystem/me/big.bin'");
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
  unlink(dst.c_str());
}
void BM_PixeldrainUp(benchmark::State& state) { Upload(state, "pixeldrain://pd/up.bin"); }
void BM_CurlPixeldrainUp(benchmark::State& state) {
  // No "Expect: 100-continue": the stand-in never answers it, and curl would wait a second for it.
  RunShell(state, "curl -s -o /dev/null -H 'Expect:' -H '" + PixeldrainAuth() + "' -T '" + SourceFile() + "' '" +
                      Stand().pd.Origin() + "/api/filesystem/me/curl.bin'");
  if (!UploadedWhole("pixeldrain://pd/curl.bin")) state.SkipWithError("curl's upload did not arrive whole");
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
}

void BM_PutioDown(benchmark::State& state) { Download(state, "putio://io/big.bin"); }
void BM_CurlPutioDown(benchmark::State& state) {
  // The link put.io's download answer redirects to.
  std::string dst = BenchScratchDir("http_store") + "/curl.bin";
  RunShell(state,
           "curl -s -o '" + dst + "' '" + Stand().io.Origin() + "/dl/" + std::to_string(Stand().putioFile) + "'");
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
  unlink(dst.c_str());
}
void BM_PutioUp(benchmark::State& state) { Upload(state, "putio://io/up.bin"); }
void BM_CurlPutioUp(benchmark::State& state) {
  RunShell(state, std::string("curl -s -o /dev/null -H 'Expect:' -H 'Authorization: Bearer ") + kToken +
                      "' -F parent_id=0 -F 'file=@" + SourceFile() + ";type=application/octet-stream' '" +
                      Stand().io.Origin() + "/v2/files/upload'");
  if (!UploadedWhole("putio://io/curl.bin")) state.SkipWithError("curl's upload did not arrive whole");
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
}

BENCHMARK(BM_PixeldrainDown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlPixeldrainDown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PixeldrainUp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlPixeldrainUp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PutioDown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlPutioDown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PutioUp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlPutioUp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_PixeldrainDown", "BM_CurlPixeldrainDown"},
                        {"BM_PixeldrainUp", "BM_CurlPixeldrainUp"},
                        {"BM_PutioDown", "BM_CurlPutioDown"},
                        {"BM_PutioUp", "BM_CurlPutioUp"}});
}
