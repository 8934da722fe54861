// Converting and rasterising SVG files: 500 drawings (the built-in icon sources, each turned and
// scaled a little differently so that no conversion is served from a cache) read, converted into
// draw-op streams and painted into 48 x 48 bitmaps by the kit, beside Debian's rsvg-convert
// rendering the same files at a width of 48 into PNG files (one process per file, as a build
// step would run it). Prints the wall time of each side and per file.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/image/asset_icons.h"
#include "vorn/paint/vector_draw.h"
#include "vorn/text/paint_app.h"

extern char** environ;

namespace {

constexpr int kFiles = 500;
constexpr int kSize = 48;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// File i: icon i % 111 inside a group turned by i degrees about the centre and scaled slightly.
std::vector<std::string> WriteDrawings(const std::string& dir) {
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; i++) {
    std::string name = std::string(vorn::AssetIconName(i % vorn::AssetIconCount()).s);
    std::string svg = ReadAll(std::string(MVX_SOURCE_DIR) + "/src/vorn/image/icons/" + name + ".svg");
    size_t open = svg.find('>', svg.find("<svg")) + 1, close = svg.rfind("</svg>");
    char group[96];
    std::snprintf(group, sizeof group, "<g transform=\"rotate(%d 12 12) scale(%.3f)\">", i, 0.9 + (i % 10) / 100.0);
    svg = svg.substr(0, open) + group + svg.substr(open, close - open) + "</g>" + svg.substr(close);
    paths.push_back(dir + "/d" + std::to_string(i) + ".svg");
    std::ofstream(paths.back()) << svg;
  }
  return paths;
}

bool RunRsvg(const std::string& in, const std::string& out) {
  std::string width = std::to_string(kSize);
  const char* argv[] = {"rsvg-convert", "-w", width.c_str(), "-o", out.c_str(), in.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  std::string dir = std::filesystem::temp_directory_path() / ("svg-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> paths = WriteDrawings(dir);
  vorn::PaintApp* app = vorn::PaintAppNew();
  std::vector<u8> pixels(kSize * kSize * 4);

  double start = NowMs();
  int painted = 0;
  for (const std::string& p : paths) {
    std::string svg = ReadAll(p);
    painted +=
        vorn::SvgRasterizeXml(app, base::Str(svg.data(), int(svg.size())), kSize, vorn::RgbaBlack(), pixels.data());
  }
  double ours = NowMs() - start;

  start = NowMs();
  int rendered = 0;
  for (const std::string& p : paths) rendered += RunRsvg(p, p + ".png");
  double theirs = NowMs() - start;

  std::printf("svg to %dx%d pixels, %d files\n", kSize, kSize, kFiles);
  std::printf("  kit (read, convert, rasterise):  %8.1f ms  %6.3f ms/file  (%d painted)\n", ours, ours / kFiles,
              painted);
  std::printf("  rsvg-convert -w %d (per file):   %8.1f ms  %6.3f ms/file  (%d rendered)\n", kSize, theirs,
              theirs / kFiles, rendered);
  vorn::PaintAppFree(app);
  std::filesystem::remove_all(dir);
  return painted == kFiles ? 0 : 1;
}
