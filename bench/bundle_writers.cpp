// The bundle command on a 60 MiB application beside the common tools that pack the same folder:
// the Linux bundle (its tar wrapped in gzip's stored blocks, and install.sh) beside
// `tar -cf - | gzip -1`, and the Windows bundle (a zip of stored blocks with the runtime from
// the cache) beside `zip -0 -r`. Each run's archive is checked; the ratios are printed with the
// target of at most 1.5. The application is generated in a temporary folder and removed after.
//
// Run a release build on two cores: taskset -c 0,1 build/release/bench_bundle_writers
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench_check.h"
#include "bench_temp.h"
#include "vorn/base/sha256.h"
#include "vorn/shell/bundle.h"
#include "vorn/shell/bundle_windows.h"

namespace {

constexpr int kFiles = 60;
constexpr int kFileBytes = 1 << 20;  // 60 files of 1 MiB: 60 MiB, inside the tar's 64 MiB

struct Workspace {
  std::string root;
  std::string app;
  std::string out;
  bool ok = false;

  Workspace() {
    root = BenchMakeTempDir("bundle-writers");
    if (root.empty()) return;
    app = root + "/app";
    out = root + "/out";
    mkdir(app.c_str(), 0755);
    mkdir((app + "/assets").c_str(), 0755);
    mkdir(out.c_str(), 0755);
    ok = Write(app + "/vorn-shell.json",
               R"({"id": "com.example.big", "name": "Big", "version": "1.0.0", "entry": "main.js"})") &&
         Write(app + "/main.js", "export default class {}\n");
    // Half text that compresses, half noise that does not, as an application's scripts and
    // images are.
    std::mt19937 rng(20261218);
    for (int i = 0; ok && i < kFiles; i++) {
      std::string bytes(kFileBytes, '\0');
      if (i % 2 == 0) {
        for (int j = 0; j < kFileBytes; j++) bytes[j] = "export const value = 42;\n"[j % 25];
      } else {
        for (int j = 0; j < kFileBytes; j += 4) {
          unsigned r = rng();
          std::memcpy(&bytes[j], &r, 4);
        }
      }
      ok = Write(app + "/assets/file" + std::to_string(i) + (i % 2 == 0 ? ".js" : ".bin"), bytes);
    }
    ok = ok && SeedWindowsRuntime();
  }
  ~Workspace() {
    if (!root.empty()) (void)std::system(("rm -rf '" + root + "'").c_str());
  }

  static bool Write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
  }

  // A cached runtime (a small PE image and its digest), so that the Windows bundle never
  // downloads: the benchmark measures the packing alone, as zip -0 -r does.
  bool SeedWindowsRuntime() {
    std::string home = root + "/home";
    setenv("VORN_SHELL_HOME", home.c_str(), 1);
    std::string dir = home + "/cache/runtime/v0.7.3/x86_64-pc-windows-msvc";
    if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return false;
    std::string exe(4096, '\0');
    exe[0] = 'M';
    exe[1] = 'Z';
    exe[0x3C] = 0x40;
    std::memcpy(&exe[0x40], "PE\0\0", 4);
    exe[0x40 + 24] = 0x0B;
    exe[0x40 + 25] = 0x02;
    uint8_t d[32];
    vorn::shell::Sha256(base::Str(exe.data(), (int)exe.size()), d);
    char hex[65];
    for (int i = 0; i < 32; i++) std::snprintf(hex + 2 * i, 3, "%02x", d[i]);
    return Write(dir + "/vorn-shell.exe", exe) && Write(dir + "/vorn-shell.exe.sha256", std::string(hex) + "\n");
  }
};

Workspace& TheWorkspace() {
  static Workspace w;
  return w;
}

long long SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

bool Bundle(vorn::shell::BundlePlatform platform, std::string* error) {
  Workspace& w = TheWorkspace();
  vorn::shell::Invocation in;
  in.command = vorn::shell::ShellCommand::Bundle;
  in.platform_given = true;
  in.platform = platform;
  in.out = base::Str(w.out.c_str());
  base::Str message, err;
  bool ok = vorn::shell::ShellBundle(base::Str(w.app.c_str()), in, &message, &err);
  if (!ok) *error = std::string(err.s ? err.s : "", (size_t)err.len);
  base::StrFree(message);
  base::StrFree(err);
  return ok;
}

// Best of the runs, per slot: Linux bundle, tar | gzip -1, Windows bundle, zip -0 -r. Wall time,
// and processor time (user and system) of this process for the bundles and of the finished
// children (the shell and its pipeline) for the peers, which a loaded machine disturbs less.
double gSeconds[4];
double gCpuSeconds[4];

double CpuSeconds(int who) {
  struct rusage u;
  getrusage(who, &u);
  return (double)u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + (double)u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

void Timed(benchmark::State& state, int slot, bool (*run)(std::string*), const std::string& archive) {
  if (!TheWorkspace().ok) {
    state.SkipWithError("the 60 MiB application could not be written");
    return;
  }
  int who = slot % 2 == 0 ? RUSAGE_SELF : RUSAGE_CHILDREN;
  double best = 1e9, bestCpu = 1e9;
  for (auto _ : state) {
    unlink(archive.c_str());
    double cpu = CpuSeconds(who);
    auto start = std::chrono::steady_clock::now();
    std::string error;
    bool ok = run(&error);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = CpuSeconds(who) - cpu;
    if (!ok || SizeOf(archive) < (long long)kFiles * kFileBytes / 2) {
      state.SkipWithError(("no archive: " + error).c_str());
      return;
    }
    if (seconds < best) best = seconds;
    if (cpu < bestCpu) bestCpu = cpu;
  }
  gSeconds[slot] = best;
  gCpuSeconds[slot] = bestCpu;
  state.counters["MiB/s"] = kFiles * (double)kFileBytes / (1 << 20) / best;
  state.counters["cpu_ms"] = bestCpu * 1000;
}

bool RunLinux(std::string* error) { return Bundle(vorn::shell::BundlePlatform::linux, error); }
bool RunWindows(std::string* error) { return Bundle(vorn::shell::BundlePlatform::windows, error); }
bool RunTarGzip(std::string* error) {
  Workspace& w = TheWorkspace();
  bool ok = std::system(("tar -cf - -C '" + w.app + "' . | gzip -1 > '" + w.out + "/peer.tar.gz'").c_str()) == 0;
  if (!ok) *error = "tar or gzip failed";
  return ok;
}
bool RunZip(std::string* error) {
  Workspace& w = TheWorkspace();
  bool ok = std::system(("cd '" + w.app + "' && zip -q -0 -r '" + w.out + "/peer.zip' .").c_str()) == 0;
  if (!ok) *error = "zip failed";
  return ok;
}

void BM_BundleLinux(benchmark::State& state) {
  Timed(state, 0, RunLinux, TheWorkspace().out + "/big-1.0.0-linux.tar.gz");
}
void BM_PeerTarGzip1(benchmark::State& state) { Timed(state, 1, RunTarGzip, TheWorkspace().out + "/peer.tar.gz"); }
void BM_BundleWindows(benchmark::State& state) {
  Timed(state, 2, RunWindows, TheWorkspace().out + "/big-1.0.0-windows-x86_64.zip");
}
void BM_PeerZipStored(benchmark::State& state) { Timed(state, 3, RunZip, TheWorkspace().out + "/peer.zip"); }

BENCHMARK(BM_BundleLinux)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PeerTarGzip1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BundleWindows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PeerZipStored)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CheckedReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  benchmark::Shutdown();
  const char* peers[2] = {"Linux bundle / tar -cf - | gzip -1", "Windows bundle / zip -0 -r"};
  for (int i = 0; i < 2; i++) {
    if (gSeconds[2 * i] <= 0 || gSeconds[2 * i + 1] <= 0) continue;
    std::printf("%s: %.2f in wall time, %.2f in processor time (target at most 1.5)\n", peers[i],
                gSeconds[2 * i] / gSeconds[2 * i + 1], gCpuSeconds[2 * i] / gCpuSeconds[2 * i + 1]);
  }
  return verdict;
}
