// Downloading 1 GiB from a server on 127.0.0.1: through RangedReader (4 MiB range requests with
// the kit's HTTP client) into a file, and with `curl -s -o` of the same URL. Prints both rates in
// MiB/s and the time ratio (below 1 means we are faster).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "../tests/http_test_server.h"
#include "fs/remote/remote_fetch.h"
#include "fs_bench_util.h"

namespace {

constexpr uint64_t kSize = 1ull << 30;
constexpr uint64_t kBlock = 1 << 20;  // the reader's buffer

TestHttpServer& Server() {
  static TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) { TestHttpServeRange(r, c, kSize); });
  return server;
}

struct Target {
  std::string url;
};

bool FetchRange(void* ctx, base::Str range, vorn::HttpRsp* rsp) {
  vorn::HttpHeader h[] = {{"Range", range}};
  vorn::HttpReq req;
  req.url = base::Str(((Target*)ctx)->url.c_str());
  req.headers = h;
  req.headerCount = 1;
  return vorn::HttpSend(req, rsp);
}

void BM_RangedReader(benchmark::State& state) {
  std::string dst = BenchScratchDir("download") + "/ranged.bin";
  Target target{Server().Url("/object")};
  std::vector<char> buf(kBlock);
  for (auto _ : state) {
    int fd = open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    RangedReader* r = NewRangedReader(FetchRange, &target, nullptr);
    char err[256] = {};
    uint64_t total = 0;
    for (int n; (n = r->Read(buf.data(), (int)buf.size(), err, sizeof err)) > 0; total += (uint64_t)n) {
      if (write(fd, buf.data(), (size_t)n) != n) break;
    }
    delete r;
    close(fd);
    if (total != kSize) state.SkipWithError(err[0] ? err : "short download");
  }
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
  unlink(dst.c_str());
}

void BM_Curl(benchmark::State& state) {
  std::string dst = BenchScratchDir("download") + "/curl.bin";
  RunShell(state, "curl -s -o '" + dst + "' '" + Server().Url("/object") + "'");
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
  unlink(dst.c_str());
}

BENCHMARK(BM_RangedReader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, {{"BM_RangedReader", "BM_Curl"}}); }
