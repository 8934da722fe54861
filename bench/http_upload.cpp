// Uploading 1 GiB to a server on 127.0.0.1: a PUT whose body the kit's HTTP client reads from a
// file through a body reader, and `curl -s -T` of the same file. The server reads and discards
// the bodies. Prints both rates in MiB/s and the time ratio (below 1 means we are faster).
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "../tests/http_test_server.h"
#include "fs_bench_util.h"
#include "vorn/base/http.h"

namespace {

constexpr uint64_t kSize = 1ull << 30;

TestHttpServer& Server() {
  static TestHttpServer* server = [] {
    auto* s = new TestHttpServer([](const TestHttpRequest& r, TestHttpConn& c) {
      c.Respond(r.bodySize == kSize ? 200 : 400, std::to_string(r.bodySize));
    });
    s->DiscardBodies();
    return s;
  }();
  return *server;
}

// The file to upload, written once from the test pattern; the server answers 400 unless the
// whole size arrived.
const std::string& Source() {
  static const std::string path = [] {
    std::string p = BenchScratchDir("upload") + "/source.bin";
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string period = TestHttpBytes(0, kTestHttpPeriod);
    for (uint64_t at = 0; at < kSize; at += kTestHttpPeriod) {
      if (write(fd, period.data(), period.size()) != (ssize_t)period.size()) break;
    }
    close(fd);
    return p;
  }();
  return path;
}

int ReadFile(void* data, char* buf, int max) {
  ssize_t n = read(*(int*)data, buf, (size_t)max);
  return n > 0 ? (int)n : 0;
}

void BM_BodyReader(benchmark::State& state) {
  std::string url = Server().Url("/upload");
  for (auto _ : state) {
    int fd = open(Source().c_str(), O_RDONLY | O_CLOEXEC);
    vorn::HttpReq req;
    req.url = base::Str(url.c_str());
    req.method = "PUT";
    req.bodyReader = ReadFile;
    req.bodyReaderData = &fd;
    req.bodyLength = (i64)kSize;
    vorn::HttpRsp rsp;
    bool ok = vorn::HttpSend(req, &rsp);
    close(fd);
    if (!ok || rsp.status != 200) state.SkipWithError("the upload failed");
    vorn::HttpRspFree(&rsp);
  }
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
}

void BM_Curl(benchmark::State& state) {
  RunShell(state, "curl -s -f -o /dev/null -T '" + Source() + "' '" + Server().Url("/upload") + "'");
  state.SetBytesProcessed((int64_t)(kSize * state.iterations()));
}

BENCHMARK(BM_BodyReader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  int result = RunWithRatios(argc, argv, {{"BM_BodyReader", "BM_Curl"}});
  unlink(Source().c_str());
  return result;
}
