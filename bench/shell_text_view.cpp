// A long markdown document in a script application's window, opened as `vorn-shell run` opens
// it (the component catalogue, so the component library is initialised and its text-view defaults
// make the view inherit its text colour), on the headless platform at 1200 x 800: a scrolling
// TextView.markdown of 1 MB of the document benchmarks' corpus, and of CommonMark's spec text
// (205 KB, from the npm package under tools/commonmark-spec or the file MVX_COMMONMARK_SPEC
// names). Prints the first frame that shows the content once the parse has landed (target under
// 100 ms), frames that each scroll one viewport further by the wheel (99th percentile under
// 16 ms), the resident memory those frames add (under 100 MB), and the source to its first
// content frame with the parse; beside it, WebKitGTK 4.1 showing cmark-gfm's HTML of the same
// text in a 1200 by 800 window under Xvfb, from the load of the HTML to its first painted
// snapshot (median of loads after one that starts the web process).
// Usage: bench_shell_text_view [corpus | spec]
#include <cairo.h>
#include <gtk/gtk.h>
#include <quickjs.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/xvfb_server.h"
#include "bench_temp.h"
#include "bench_timing.h"
#include "component_shell/registry.h"
#include "kit_frame_timing.h"
#include "markdown_corpus.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_cli.h"
#include "vorn/shell/shell_runtime.h"
#include "webkit_markdown_peer.h"

namespace {

constexpr int kWidth = 1200, kHeight = 800;
constexpr int kPeerLoads = 5;
// Enough one-viewport scrolls that the 99th percentile is not simply the slowest frame; a
// document shorter than that many viewports is scrolled to its end.
constexpr int kScrolls = 400;

using kit_frame_timing::NowMs;
using kit_frame_timing::ResidentMb;

// The text as a script string literal.
std::string ScriptString(const std::string& text) {
  std::string out = "\"";
  out.reserve(text.size() + text.size() / 8 + 2);
  for (size_t i = 0; i < text.size(); i++) {
    unsigned char c = (unsigned char)text[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20) {
      char esc[8];
      snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else if (c == 0xE2 && i + 2 < text.size() && (unsigned char)text[i + 1] == 0x80 &&
               ((unsigned char)text[i + 2] == 0xA8 || (unsigned char)text[i + 2] == 0xA9)) {
      out += (unsigned char)text[i + 2] == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// --- Ours ---

struct Loading {
  vorn::ShellRuntime* runtime = nullptr;
  vorn::Policy* policy = nullptr;
  std::string folder;
  bool loaded = false;
};

vorn::EntityId BuildRoot(vorn::Window* window, vorn::App* app, void* user) {
  auto* run = static_cast<Loading*>(user);
  vorn::ShellError error;
  vorn::EntityId root = vorn::shell::ShellLoadApplication(
      run->runtime, base::Str(run->folder.data(), int(run->folder.size())), window, app, run->policy, &error, nullptr);
  run->loaded = root.Valid();
  if (!run->loaded) fprintf(stderr, "the application did not load: %.*s\n", error.len, error.text ? error.text : "");
  vorn::ShellErrorClear(&error);
  return root;
}

double DrawMs(vorn::Window* w, cairo_surface_t* surface) {
  return kit_frame_timing::DrawMs(w, surface, kWidth, kHeight);
}

// Samples of the frame that are ink on the page.
int Ink(cairo_surface_t* surface) {
  int ink = 0;
  const unsigned char* px = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kHeight; y += 3)
    for (int x = 0; x < kWidth; x += 3) ink += px[y * stride + x * 4 + 1] < 128;
  return ink;
}

struct Figures {
  double firstFrame = 0, sourceToFrame = 0, scrollMedian = 0, scrollP99 = 0, addedMb = 0;
  int scrolls = 0;
};

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return bool(out);
}

bool Ours(const std::string& source, Figures* out) {
  BenchTempDir scratch("shell-text-view");
  if (!scratch.ok()) return false;
  const std::string& dir = scratch.path;
  bool ok = WriteFile(dir + "/document.js", "export const text = " + ScriptString(source) + ";\n") &&
            WriteFile(dir + "/main.js",
                      "import { View, div } from 'vorn-kit';\n"
                      "import { TextView } from 'vorn-base';\n"
                      "import { text } from './document.js';\n"
                      "export default class Document extends View {\n"
                      "  render() {\n"
                      "    return div().id('page').size_full().flex().flex_col().bg('background')\n"
                      "      .child(TextView.markdown('doc', text).scrollable(true).size_full());\n"
                      "  }\n"
                      "}\n");
  vorn::App* app = ok ? vorn::TestAppNew() : nullptr;
  const vorn::shell::FrozenComponentRegistry& components = vorn::component_shell::Components();
  Loading run;
  run.folder = dir;
  vorn::ShellError error;
  run.runtime = app ? vorn::ShellRuntime::New(app, &error, &components) : nullptr;
  vorn::ShellErrorClear(&error);
  run.policy =
      vorn::PolicyNew(vorn::shell::PluginManifest{}.Grant(base::Str(dir.data(), int(dir.size())), base::Str()));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  vorn::shell::ComponentWindowOptions options;
  options.title = base::Str("document");
  options.width = kWidth;
  options.height = kHeight;
  double t0 = NowMs();
  vorn::Window* w = run.runtime ? vorn::shell::ShellOpenWindow(app, &components, options, BuildRoot, &run) : nullptr;
  ok = w && run.loaded;
  if (ok) {
    DrawMs(w, surface);  // the window's first frame, while the document parses on a worker
    ok = vorn::ExecWaitIdle(60000);
    vorn::TestRunUntilParked(app);
  }
  if (ok) {
    double before = ResidentMb();
    out->firstFrame = DrawMs(w, surface);
    out->sourceToFrame = NowMs() - t0;
    if (Ink(surface) < 500) {
      fprintf(stderr, "benchmark FAILED: the first content frame shows no text\n");
      ok = false;
    }
    std::vector<double> frames;
    for (int i = 0; ok && i < kScrolls; i++) {
      vorn::TestDispatchInputRaw(
          w, vorn::InputScrollWheel(kWidth / 2, kHeight / 2, 0, -kHeight, true, vorn::Modifiers{}, vorn::TouchMoved));
      frames.push_back(DrawMs(w, surface));
    }
    out->addedMb = ResidentMb() - before;
    if (ok && Ink(surface) < 500) {
      fprintf(stderr, "benchmark FAILED: the last scrolled frame shows no text\n");
      ok = false;
    }
    if (ok) {
      std::sort(frames.begin(), frames.end());
      out->scrolls = int(frames.size());
      out->scrollMedian = frames[frames.size() / 2];
      out->scrollP99 = frames[std::min(frames.size() - 1, size_t(double(frames.size()) * 0.99))];
    }
  }
  cairo_surface_destroy(surface);
  if (run.policy) vorn::PolicyRelease(run.policy);
  if (run.runtime) run.runtime->Release();
  if (app) vorn::TestAppFree(app);
  return ok;
}

// --- The peer ---

bool Peer(const std::string& html, double* firstPaint) {
  return webkit_markdown_peer::FirstPaint(html, kWidth, kHeight, kPeerLoads, firstPaint);
}

// --- The cases ---

bool SpecText(std::string* out) {
  const char* env = getenv("MVX_COMMONMARK_SPEC");
  std::string path = env && *env ? env : MVX_SOURCE_DIR "/tools/commonmark-spec/node_modules/commonmark-spec/spec.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fprintf(stderr,
            "no CommonMark spec text at %s: scripts/install-deps installs the npm package commonmark-spec "
            "under tools/commonmark-spec, or set MVX_COMMONMARK_SPEC to its spec.txt\n",
            path.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

bool Case(const char* name, const std::string& source) {
  Figures f;
  if (!Ours(source, &f)) return false;
  double peer = 0;
  if (!Peer(webkit_markdown_peer::HtmlOf(source), &peer)) return false;
  printf("script application text view: %s, %.0f KB of markdown, scrollable %d x %d, component library initialised\n",
         name, double(source.size()) / 1024.0, kWidth, kHeight);
  printf("  ours  first content frame after the parse %8.2f ms (target under 100 ms)\n", f.firstFrame);
  printf(
      "        one-viewport wheel scroll frames %.2f ms median, %.2f ms 99th percentile of %d (target under 16 ms)\n",
      f.scrollMedian, f.scrollP99, f.scrolls);
  printf("        memory the frames add %.1f MB (target under 100 MB)\n", f.addedMb);
  printf("        source to first content frame, loading and parse included %8.2f ms\n", f.sourceToFrame);
  printf("  peer  WebKitGTK load to first paint %7.2f ms (median of %d loads)\n", peer, kPeerLoads);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string only = argc > 1 ? argv[1] : "";
  XvfbServer server;
  if (!server.ShareOrStart(1600, 1000)) return 1;
  if (only.empty() || only == "corpus") {
    std::string source = markdown_corpus::Corpus(1024 * 1024);
    source.resize(1024 * 1024);
    if (!Case("1 MB corpus", source)) return 1;
  }
  if (only.empty() || only == "spec") {
    std::string spec;
    if (!SpecText(&spec) || !Case("CommonMark spec", spec)) return 1;
  }
  return 0;
}
