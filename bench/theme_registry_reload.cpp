// Reloading a themes folder: 128 theme files of about 32 KB each (sets of several themes with
// full colour objects) written to a temporary folder, loaded once, then reloaded; the best wall
// time of a few reloads is printed beside jq -c . reading the same files, as a yardstick of
// what parsing the JSON alone costs.
//   bench_theme_registry_reload            runs both and prints one line each
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench_temp.h"
#include "vorn/base/exec.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_registry.h"

namespace {

constexpr int kFiles = 128;
constexpr size_t kFileBytes = 32 * 1024;
constexpr int kRuns = 5;

std::string Colors(int seed) {
  std::string s = "{";
  for (int i = 0; i < vorn::kThemeColorCount; i++) {
    const char* key = vorn::ThemeColorKey(i);
    if (!key) continue;
    char value[16];
    snprintf(value, sizeof value, "#%06x", (unsigned)(seed * 7919 + i * 104729) & 0xffffff);
    if (s.size() > 1) s += ",";
    s += std::string("\"") + key + "\":\"" + value + "\"";
  }
  return s + "}";
}

std::string ThemeFile(int file) {
  std::string s = R"({"name":"Bench )" + std::to_string(file) + R"(","author":"bench","themes":[)";
  for (int t = 0; s.size() < kFileBytes - 6000; t++) {
    if (t) s += ",";
    s += R"({"name":"Theme )" + std::to_string(file) + "." + std::to_string(t) + R"(","mode":")" +
         (t % 2 ? "dark" : "light") + R"(","radius":4,"colors":)" + Colors(file * 100 + t) + "}";
  }
  return s + "]}";
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  BenchTempDir scratch("theme-bench");
  if (!scratch.ok()) return 1;
  const char* dir = scratch.path.c_str();
  size_t bytes = 0;
  for (int i = 0; i < kFiles; i++) {
    std::string text = ThemeFile(i);
    bytes += text.size();
    std::string path = std::string(dir) + "/t" + std::to_string(i) + ".json";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 1;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  vorn::App* app = vorn::AppMake(false);
  vorn::RegistryOf(app);
  int added = vorn::ThemeRegistryLoadDir(app, base::Str(dir));
  double best = 1e300;
  int entries = 0;
  for (int r = 0; r < kRuns; r++) {
    auto start = std::chrono::steady_clock::now();
    entries = vorn::ThemeRegistryReload(app);
    double t = Seconds(start);
    if (t < best) best = t;
  }
  printf("ThemeRegistryReload: %d files, %.1f MB, %d themes (%d loaded first): best %.1f ms\n", kFiles, bytes / 1e6,
         entries, added, best * 1e3);
  std::string jq = std::string("jq -c . ") + dir + "/*.json > /dev/null";
  double jqBest = 1e300;
  for (int r = 0; r < kRuns; r++) {
    auto start = std::chrono::steady_clock::now();
    if (system(jq.c_str()) != 0) {
      printf("jq -c .: not run (jq missing or failed)\n");
      jqBest = -1;
      break;
    }
    double t = Seconds(start);
    if (t < jqBest) jqBest = t;
  }
  if (jqBest >= 0) printf("jq -c . over the same files: best %.1f ms\n", jqBest * 1e3);
  vorn::ExecDrain();
  vorn::AppRelease(app, false);
  return 0;
}
