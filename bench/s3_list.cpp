// The S3 file system against s3rver on 127.0.0.1 beside s3cmd on the same server: a cold display
// listing of a folder of 10,000 objects (a store the process has not listed before, so neither
// the region nor the index is known) beside `s3cmd ls` of it, and 256 MiB up and down beside
// `s3cmd put` and `s3cmd get`. Prints each time and the ratio ours / s3cmd (below 1 means we are
// faster; the listing's target is at most 1.2).
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/s3rver_process.h"
#include "fs/data_root.h"
#include "fs/fs_factory.h"
#include "fs/s3/s3_client.h"
#include "fs_bench_util.h"

namespace {

// Used as both the access key and the secret key, by our connections and in s3cmd's configuration
// alike.
constexpr const char kKey[] = "S3RVER";
constexpr int kObjects = 10000;
constexpr u64 kBig = 256ull << 20;

struct Bench {
  TestS3rver server;
  std::string scratch;
  std::string config;  // s3cmd's configuration for the server
  int stores = 0;      // store names handed out, each listed once
};

// Global because the store lookup and the benchmarks are plain functions with no argument to carry
// it. Main sets it before either can run.
Bench* gBench = nullptr;

bool S3BenchFind(base::Str name, S3StoreInfo* info) {
  std::string endpoint = gBench->server.Endpoint();
  *info = S3StoreInfo{base::StrDupTemp(name), base::Str(kKey), base::Str(kKey), base::Str("bench"),
                      base::StrDupTemp(base::Str(endpoint.c_str()))};
  return true;
}

bool Fill() {
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  // Eight threads share the keys by stride: thread 3 writes objects 3, 11, 19 and so on to 9,995.
  // Each has its own connection, and only the failure counter is shared.
  for (int t = 0; t < 8; t++) {
    threads.emplace_back([&, t] {
      S3Conn c;
      ConnInit(&c, kKey, kKey, "bench", base::Str(gBench->server.Endpoint().c_str()));
      for (int i = t; i < kObjects; i += 8) {
        char key[32];
        snprintf(key, sizeof key, "big/object-%05d.txt", i);
        vorn::HttpRsp rsp;
        // The status is looked at only when the request itself succeeded; either kind of failure
        // counts, and the response is freed in both cases.
        if (!HttpObject(&c, "PUT", key, base::Str(), &rsp, base::Str(), "x", nullptr) || rsp.status != 200) failed++;
        vorn::HttpRspFree(&rsp);
      }
      ConnFree(&c);
    });
  }
  // The threads hold a reference to the counter, so all must end before it is read and goes out of
  // scope.
  for (std::thread& th : threads) th.join();
  return failed.load() == 0;
}

// Needs the scratch folder and a started server, whose port it writes down. With no bucket
// placeholder in host_bucket, s3cmd puts the bucket into the path, since a bare IP address can't
// take it as a subdomain.
void WriteConfig() {
  gBench->config = gBench->scratch + "/s3cmd.cfg";
  std::string host = "127.0.0.1:" + std::to_string(gBench->server.port());
  std::ofstream(gBench->config) << "[default]\naccess_key = " << kKey << "\nsecret_key = " << kKey
                                << "\nhost_base = " << host << "\nhost_bucket = " << host
                                << "\nuse_https = False\nsignature_v2 = False\nbucket_location = us-east-1\n";
}

std::string S3cmd(const std::string& args) { return "s3cmd -q -c '" + gBench->config + "' " + args + " > /dev/null"; }

void BM_OursColdDisplayListing(benchmark::State& state) {
  for (auto _ : state) {
    std::string root = "s3://listing-" + std::to_string(++gBench->stores) + "/big";
    FileSystem* fs = FsxCreateForPath(base::Str(root.c_str()));
    u32 listing = fs->ListDir(base::Str(root.c_str()), FSListForDisplay);
    // A complete listing has 10,001 children here, one more than the objects, so one cut short
    // fails the run.
    if (fs->Error(listing).len > 0 || fs->ChildCount(listing) != kObjects + 1) state.SkipWithError("listing failed");
    fs->Quit();
  }
}

void BM_S3cmdLs(benchmark::State& state) { RunShell(state, S3cmd("ls s3://bench/big/")); }

// Makes the upload's bytes in memory, so our side reads no file. With 100 bytes left and a
// 4,096-byte buffer it returns 100, then 0 for the end. The position never rewinds, so each upload
// needs a new reader.
struct BigReader : FSReader {
  u64 at = 0;
  int Read(void* dst, int len, char*, int) override {
    u64 n = std::min<u64>((u64)len, kBig - at);
    memset(dst, 'b', n);
    at += n;
    return (int)n;
  }
};

void BM_OursUpload(benchmark::State& state) {
  for (auto _ : state) {
    FileSystem* fs = FsxCreateForPath("s3://up/");
    BigReader source;
    char err[256] = "";
    if (!fs->Write("s3://up/up/ours.bin", kBig, 0, &source, nullptr, err, sizeof err)) state.SkipWithError(err);
    fs->Quit();
  }
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

// Also leaves theirs.bin in the bucket, the object that both download benchmarks fetch.
void BM_S3cmdPut(benchmark::State& state) {
  std::string file = gBench->scratch + "/big.bin";
  RunShell(state, S3cmd("put '" + file + "' s3://bench/up/theirs.bin"));
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

void BM_OursDownload(benchmark::State& state) {
  std::string dst = gBench->scratch + "/ours-down.bin";
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    FileSystem* fs = FsxCreateForPath("s3://down/");
    char err[256] = "";
    FSReader* r = fs->OpenRead("s3://down/up/theirs.bin", err, sizeof err);
    FILE* f = fopen(dst.c_str(), "wb");
    u64 total = 0;
    // If the reader or the file did not open, the loop ends at once with total 0, and the size
    // check below reports it.
    for (int n; r && f && (n = r->Read(buf.data(), (int)buf.size(), err, sizeof err)) > 0; total += (u64)n) {
      fwrite(buf.data(), 1, (size_t)n, f);
    }
    if (f) fclose(f);
    delete r;
    fs->Quit();
    if (total != kBig) state.SkipWithError("short download");
  }
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

void BM_S3cmdGet(benchmark::State& state) {
  // Without --force s3cmd refuses to overwrite the file that the first iteration left.
  RunShell(state, S3cmd("get --force s3://bench/up/theirs.bin '" + gBench->scratch + "/theirs-down.bin'"));
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

// Wall-clock time is compared because s3cmd works in a child process, whose processor time this
// process's own figure would miss. The order matters too: s3cmd's put must come before the two
// downloads.
BENCHMARK(BM_OursColdDisplayListing)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_S3cmdLs)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OursUpload)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_S3cmdPut)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_OursDownload)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_S3cmdGet)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  gBench = new Bench();
  gBench->scratch = BenchScratchDir("s3");
  FsSetDataRoot(base::Str(gBench->scratch.c_str()));
  std::string why;
  if (!gBench->server.Start({"bench"}, &why)) {
    fprintf(stderr, "s3rver: %s\n", why.c_str());
    return 1;
  }
  // The lookup asks the server for its endpoint, so it is registered once the server has started.
  FsSetS3StoreFind(S3BenchFind);
  WriteConfig();
  {
    // The inner block closes the file, so all 256 blocks of 1 MiB are written out before s3cmd
    // reads it. The content equals what BigReader supplies.
    std::ofstream big(gBench->scratch + "/big.bin", std::ios::binary);
    std::string block(1 << 20, 'b');
    for (u64 i = 0; i < kBig; i += block.size()) big << block;
  }
  if (!Fill()) {
    fprintf(stderr, "could not fill the bucket\n");
    return 1;
  }
  // Ours comes first in each pair and s3cmd's second. The verdict is held until the server has
  // stopped and the scratch folder is gone.
  int verdict = RunWithRatios(argc, argv,
                              {{"BM_OursColdDisplayListing", "BM_S3cmdLs"},
                               {"BM_OursUpload", "BM_S3cmdPut"},
                               {"BM_OursDownload", "BM_S3cmdGet"}});
  gBench->server.Stop();
  std::filesystem::remove_all(gBench->scratch);
  return verdict;
}
