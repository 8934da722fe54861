// The script library's network and hashing against the tools people reach for: a fetch of 8 MiB
// from a server on 127.0.0.1 (the whole request core a script fetch runs on its worker: grant
// check, the client's collected body with the 8 MiB cap, the copy into the result) beside
// `curl -s -o /dev/null` of the same URL, and SHA-256 of 64 MiB through the script's
// crypto.createHash beside `sha256sum` of the same bytes in a file. Both ratios (ours / peer) are
// printed; the target is at most 1.5 for each.

#include <quickjs.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/http_test_server.h"
#include "fs_bench_util.h"
#include "shell_bench_util.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/engine_compat.h"
#include "vorn/shell/fetch.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/shell_runtime.h"

namespace {

constexpr uint64_t kFetchBytes = 8ull << 20;
constexpr int kHashBytes = 64 << 20;

TestHttpServer& Server() {
  static TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) {
    if (c.Write("HTTP/1.1 200 X\r\nContent-Length: " + std::to_string(kFetchBytes) + "\r\n\r\n")) {
      TestHttpWriteBytes(c, 0, kFetchBytes);
    }
  });
  return server;
}

void BM_ScriptFetch(benchmark::State& state) {
  std::string url = Server().Url("/object");
  vorn::Capabilities caps;
  caps.AddNetworkHost(base::Str("127.0.0.1"));
  for (auto _ : state) {
    vorn::shell::FetchRequest request;
    request.url = base::StrDup(base::Str(url.data(), (int)url.size()));
    vorn::shell::FetchResult result;
    bool ok = vorn::shell::FetchSend(request, caps, &result);
    if (!ok || result.status != 200 || (uint64_t)result.body.len != kFetchBytes ||
        result.body.els[12345] != (u8)TestHttpByteAt(12345)) {
      state.SkipWithError("the fetch did not return the 8 MiB body");
    }
  }
  state.SetBytesProcessed((int64_t)(kFetchBytes * state.iterations()));
}

void BM_Curl(benchmark::State& state) {
  RunShell(state, "curl -s -f -o /dev/null '" + Server().Url("/object") + "'");
  state.SetBytesProcessed((int64_t)(kFetchBytes * state.iterations()));
}

// The bytes both sides hash: the test server's pattern, in the script and in a file.
std::string HashFile() {
  static std::string path;
  if (path.empty()) {
    path = BenchScratchDir("shell_web") + "/hash.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::string bytes = TestHttpBytes(0, kHashBytes);
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  return path;
}

void BM_ScriptSha256(benchmark::State& state) {
  vorn::ShellError error;
  vorn::ShellRuntime* runtime = vorn::ShellRuntime::New(nullptr, &error, nullptr);
  vorn::ShellErrorClear(&error);
  if (!runtime) {
    state.SkipWithError("no script runtime");
    return;
  }
  // The pattern's 2 MiB period, repeated: the same bytes as the file.
  std::string period = TestHttpBytes(0, kTestHttpPeriod);
  std::string fill = "globalThis.data = new Uint8Array(" + std::to_string(kHashBytes) + ");";
  std::string failure = ShellBenchEval(runtime, fill);
  JSContext* cx = runtime->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  JSValue data = JS_GetPropertyStr(cx, global, "data");
  size_t size = 0;
  uint8_t* bytes = JS_GetUint8Array(cx, &size, data);
  for (size_t at = 0; bytes && at < size; at += period.size()) std::memcpy(bytes + at, period.data(), period.size());
  JS_FreeValue(cx, data);
  JS_FreeValue(cx, global);
  std::string expected;
  for (auto _ : state) {
    failure =
        ShellBenchEval(runtime, "globalThis.hex = __shell_crypto.createHash('sha256').update(data).digest('hex');");
    if (!failure.empty()) state.SkipWithError(failure.c_str());
  }
  // Checked against the tool outside the timing.
  std::string command = "sha256sum '" + HashFile() + "'";
  FILE* p = popen(command.c_str(), "r");
  char line[128] = {};
  if (p) {
    if (!std::fgets(line, sizeof line, p)) line[0] = 0;
    pclose(p);
  }
  if (ShellBenchGlobal(runtime, "hex") != std::string(line, 64))
    state.SkipWithError("the digest differs from sha256sum's");
  state.SetBytesProcessed((int64_t)kHashBytes * state.iterations());
  runtime->Release();
}

void BM_Sha256sum(benchmark::State& state) {
  RunShell(state, "sha256sum '" + HashFile() + "' > /dev/null");
  state.SetBytesProcessed((int64_t)kHashBytes * state.iterations());
}

BENCHMARK(BM_ScriptFetch)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_ScriptSha256)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_ScriptFetch", "BM_Curl"}, {"BM_ScriptSha256", "BM_Sha256sum"}});
}
