// The SFTP file system against a private sshd on 127.0.0.1 beside OpenSSH's own clients on the
// same server and key, with one cipher for everyone (the server offers only aes128-gcm): 1 GiB
// up through FSSftp::Write beside `sftp -b` put and `scp` up, and 1 GiB down through
// FSSftp::OpenRead beside `sftp -b` get and `scp` down. Prints each time and the ratio ours /
// peer (the target is at most 1.25 against the faster peer of each direction).
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/sshd_process.h"
#include "fs/fs_factory.h"
#include "fs/sftp/fs_sftp.h"
#include "fs_bench_util.h"

namespace {

constexpr u64 kBig = 1ull << 30;

// Both directories lie under scratch: served holds the files the server reads and writes, and home
// stands in for the user's home directory.
struct Bench {
  TestSshd sshd;
  std::string scratch, served, home;
};

// A global because SftpBenchFind is passed as a plain function and receives only the store name;
// main sets it before any benchmark runs.
Bench* gBench = nullptr;

// Answers every store name with the one test server. The strings are temporary copies because key
// and the user name are gone once this returns.
bool SftpBenchFind(base::Str name, SftpStoreInfo* info) {
  std::string key = gBench->sshd.keyPlain();
  *info = SftpStoreInfo{base::StrDupTemp(name),
                        base::Str("127.0.0.1"),
                        gBench->sshd.port(),
                        base::StrDupTemp(base::Str(gBench->sshd.user().c_str())),
                        base::Str(),
                        base::StrDupTemp(base::Str(key.c_str())),
                        base::Str()};
  return true;
}

// The options the peers share with our ssh: no user configuration, the same key, no agent.
std::string PeerOptions(const char* portFlag) {
  // accept-new records the server's unknown host key on first contact, where BatchMode could not
  // answer a prompt; a key that differs from the recorded one is still refused.
  return std::string(" -F /dev/null -o BatchMode=yes -o IdentitiesOnly=yes -o IdentityAgent=none") +
         " -o StrictHostKeyChecking=accept-new -o UserKnownHostsFile=" + gBench->home + "/.ssh/known_hosts -i " +
         gBench->sshd.keyPlain() + " " + portFlag + " " + std::to_string(gBench->sshd.port());
}

std::string Remote() { return gBench->sshd.user() + "@127.0.0.1:"; }

// Makes the upload's bytes in memory, the same 'b' that fills big.bin. A read is cut to what
// remains: with 10 bytes left, a request for 4096 returns 10 and the next returns 0, the end.
struct BigReader : FSReader {
  u64 at = 0;
  int Read(void* dst, int len, char*, int) override {
    u64 n = std::min<u64>((u64)len, kBig - at);
    memset(dst, 'b', n);
    at += n;
    return (int)n;
  }
};

// served follows the store name "bench" directly, so it has to begin with a slash.
std::string StorePath(const char* name) { return "sftp://bench" + gBench->served + "/" + name; }

void BM_OursUpload(benchmark::State& state) {
  FileSystem* fs = FsxCreateForPath("sftp://bench/");
  for (auto _ : state) {
    // A reader only moves forward, so each upload needs a new one; a used one would return 0 at
    // once.
    BigReader source;
    char err[512] = "";
    if (!fs->Write(base::Str(StorePath("ours.bin").c_str()), kBig, 0, &source, nullptr, err, sizeof err)) {
      state.SkipWithError(err);
    }
  }
  fs->Quit();
  // The server runs on this machine, so the file it stored can be measured directly on disk.
  if (std::filesystem::file_size(gBench->served + "/ours.bin") != kBig) state.SkipWithError("short upload");
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

void BM_SftpPut(benchmark::State& state) {
  std::string batch = gBench->scratch + "/put.batch";
  // The temporary stream closes at the end of this statement, so the batch file is complete before
  // sftp reads it. The theirs.bin this put leaves behind is the source of all three downloads.
  std::ofstream(batch) << "put " << gBench->scratch << "/big.bin " << gBench->served << "/theirs.bin\n";
  RunShell(state, "sftp -q -b " + batch + PeerOptions("-P") + " " + gBench->sshd.user() + "@127.0.0.1 > /dev/null");
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

void BM_ScpUp(benchmark::State& state) {
  // Goes to a name of its own, so theirs.bin stays as the sftp put left it.
  RunShell(state,
           "scp -q" + PeerOptions("-P") + " " + gBench->scratch + "/big.bin " + Remote() + gBench->served + "/scp.bin");
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

void BM_OursDownload(benchmark::State& state) {
  std::string dst = gBench->scratch + "/ours-down.bin";
  std::vector<char> buf(1 << 20);
  FileSystem* fs = FsxCreateForPath("sftp://bench/");
  for (auto _ : state) {
    char err[512] = "";
    FSReader* r = fs->OpenRead(base::Str(StorePath("theirs.bin").c_str()), err, sizeof err);
    FILE* f = fopen(dst.c_str(), "wb");
    u64 total = 0;
    // Ends on 0 or a negative result, and never starts if the reader or the local file failed to
    // open. With a 1 MiB buffer, 1 GiB takes at least 1024 reads.
    for (int n; r && f && (n = r->Read(buf.data(), (int)buf.size(), err, sizeof err)) > 0; total += (u64)n) {
      fwrite(buf.data(), 1, (size_t)n, f);
    }
    if (f) fclose(f);
    delete r;
    // A failed open leaves total at 0 and a broken transfer leaves it below kBig, so both are
    // reported here.
    if (total != kBig) state.SkipWithError("short download");
  }
  fs->Quit();
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

void BM_SftpGet(benchmark::State& state) {
  std::string batch = gBench->scratch + "/get.batch";
  std::ofstream(batch) << "get " << gBench->served << "/theirs.bin " << gBench->scratch << "/sftp-down.bin\n";
  RunShell(state, "sftp -q -b " + batch + PeerOptions("-P") + " " + gBench->sshd.user() + "@127.0.0.1 > /dev/null");
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

void BM_ScpDown(benchmark::State& state) {
  RunShell(state, "scp -q" + PeerOptions("-P") + " " + Remote() + gBench->served + "/theirs.bin " + gBench->scratch +
                      "/scp-down.bin");
  state.SetBytesProcessed((int64_t)(kBig * state.iterations()));
}

// Benchmarks run in the order registered here, and BM_SftpPut must come before the downloads; a
// filter that drops it leaves them without theirs.bin. Real time is used because much of the work
// happens in the server and client processes, which this process's CPU time leaves out.
BENCHMARK(BM_OursUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SftpPut)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ScpUp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OursDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SftpGet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ScpDown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  gBench = new Bench();
  gBench->scratch = BenchScratchDir("sftp");
  gBench->served = gBench->scratch + "/served";
  gBench->home = gBench->scratch + "/home";
  std::filesystem::create_directories(gBench->served);
  std::filesystem::create_directories(gBench->home + "/.ssh");
  // Set before the server and clients start, since child processes inherit it. PeerOptions names
  // the known_hosts file under this same directory.
  setenv("HOME", gBench->home.c_str(), 1);
  std::string why;
  if (!TestSshd::Available() || !gBench->sshd.Start(gBench->scratch, "Ciphers aes128-gcm@openssh.com\n", &why)) {
    fprintf(stderr, "sshd: %s\n", why.c_str());
    return 1;
  }
  FsSetSftpStoreFind(SftpBenchFind);
  {
    // The inner scope closes the file, so all of it is written before a peer uploads it.
    std::ofstream big(gBench->scratch + "/big.bin", std::ios::binary);
    std::string block(1 << 20, 'b');
    // The block size divides kBig exactly: 1024 blocks of 1 MiB make 1 GiB.
    for (u64 i = 0; i < kBig; i += block.size()) big << block;
  }
  // Each pair names our benchmark first and then the peer it is divided by.
  int verdict = RunWithRatios(argc, argv,
                              {{"BM_OursUpload", "BM_SftpPut"},
                               {"BM_OursUpload", "BM_ScpUp"},
                               {"BM_OursDownload", "BM_SftpGet"},
                               {"BM_OursDownload", "BM_ScpDown"}});
  gBench->sshd.Stop();
  // The server is stopped first, so nothing is still serving files from the directory being
  // removed.
  std::filesystem::remove_all(gBench->scratch);
  return verdict;
}
