// A script path node of 10,000 commands (lines in pixels and in percentages, cubics, half-turn
// arcs) filled with a 90-degree gradient and painted once per frame into a 1600 x 900 image, drawn
// at once (no retained scene), beside plain Cairo drawing the same geometry straight: the same
// points already resolved, each arc as cairo_arc about its centre, the same linear pattern.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include "bench_check.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene_args.h"
#include "vorn/shell/material_path.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/text/runtime_services.h"

namespace {

using vorn::shell::Bridged;

constexpr int kCommands = 10000, kWidth = 1600, kHeight = 900;

// Command i's end point in pixels; every fourth is written as percentages of the box.
struct Step {
  int kind;  // 0 line, 1 cubic, 2 arc, 3 line in percentages
  float x, y;
};

const std::vector<Step>& Steps() {
  static std::vector<Step> steps = [] {
    std::vector<Step> v(kCommands);
    for (int i = 0; i < kCommands; i++) {
      float t = float(i) / kCommands;
      // A ring around the centre, wobbling so that the arcs and curves have room.
      float a = t * 6.2831853f * 7, r = 300 + 120 * std::sin(t * 91.0f);
      float x = kWidth / 2.0f + r * std::cos(a), y = kHeight / 2.0f + r * 0.9f * std::sin(a);
      if (i % 4 == 3) {  // a point on the percentage grid, so both sides draw the same place
        x = std::round(x / kWidth * 1000) / 10 * kWidth / 100;
        y = std::round(y / kHeight * 1000) / 10 * kHeight / 100;
      }
      v[i] = Step{i % 4, x, y};
    }
    return v;
  }();
  return steps;
}

constexpr float kStartX = kWidth / 2.0f + 300, kStartY = kHeight / 2.0f;

// The node as the path natives record it.
vorn::shell::SpecNode* BuildNode(vorn::shell::SpecArena* spec) {
  vorn::shell::Component c;
  c.kind = vorn::shell::SpecPathFill;
  vorn::shell::BackgroundSpec paint;
  paint.kind = vorn::shell::BackgroundSpecLinearGradient;
  paint.angle = 90;
  paint.from_color = base::Str("#ff0000");
  paint.to_color = base::Str("#0000ff");
  c.paint = &paint;
  u32 node = spec->Push(c);
  base::Arena* memory = spec->arena;
  char text[32];
  auto op = [&](const char* name, std::initializer_list<Bridged> args) {
    vorn::shell::SpecOp o;
    o.kind = vorn::shell::SpecOpCall;
    o.name = base::Str(name);
    o.arg_count = (int)args.size();
    o.args = (Bridged*)base::Alloc(memory, int(sizeof(Bridged) * args.size()));
    int i = 0;
    for (const Bridged& b : args) o.args[i++] = b;
    vorn::shell::SpecError e;
    spec->PushOp(node, o, &e);
  };
  auto percent = [&](float value, float extent) {
    int n = std::snprintf(text, sizeof text, "%.1f%%", value / extent * 100);
    return Bridged::String(base::StrDup(memory, base::Str(text, n)));
  };
  op("move_to", {Bridged::Number(kStartX), Bridged::Number(kStartY)});
  float px = kStartX, py = kStartY;
  for (const Step& s : Steps()) {
    switch (s.kind) {
      case 0:
        op("line_to", {Bridged::Number(s.x), Bridged::Number(s.y)});
        break;
      case 1:
        op("cubic_bezier_to", {Bridged::Number(s.x), Bridged::Number(s.y), Bridged::Number(px + 20),
                               Bridged::Number(py - 20), Bridged::Number(s.x - 20), Bridged::Number(s.y + 20)});
        break;
      case 2: {
        float r = std::hypot(s.x - px, s.y - py) / 2;
        op("arc_to", {Bridged::Number(r), Bridged::Number(r), Bridged::Number(0), Bridged::Bool(false),
                      Bridged::Bool(true), Bridged::Number(s.x), Bridged::Number(s.y)});
        break;
      }
      default:
        op("line_to", {percent(s.x, kWidth), percent(s.y, kHeight)});
    }
    px = s.x, py = s.y;
  }
  op("close", {});
  return spec->nodes[(int)node];
}

// Whether the middle row has an opaque pixel clearly redder than blue and one clearly bluer than
// red: the fill is there and its gradient runs across it.
bool Painted(const unsigned char* px, int stride) {
  bool red = false, blue = false;
  const unsigned char* row = px + (kHeight / 2) * stride;
  for (int x = 0; x < kWidth; x++) {
    const unsigned char* p = row + x * 4;  // blue, green, red, alpha
    if (p[3] == 255 && p[2] > p[0] + 60) red = true;
    if (p[3] == 255 && p[0] > p[2] + 60) blue = true;
  }
  return red && blue;
}

void BM_ShellPathNode10k(benchmark::State& state) {
  vorn::gSceneOn = 1;  // drawn at once
  vorn::PaintCtx ctx;
  ctx.paintApp = vorn::PaintAppNew();
  if (!vorn::PaintTargetBeginOffscreen(&ctx, kWidth, kHeight)) {
    state.SkipWithError("no off-screen target");
    return;
  }
  vorn::shell::SpecArena spec;
  vorn::shell::SpecNode* node = BuildNode(&spec);
  base::Arena* frame = base::ArenaNew();
  vorn::El* el = vorn::Div(frame);
  el->bounds = vorn::Bounds{0, 0, kWidth, kHeight};
  for (auto _ : state) vorn::shell::PaintMaterialPath(&ctx, el, node);
  std::vector<unsigned char> px(size_t(kWidth) * kHeight * 4);
  vorn::PaintTargetEndOffscreen(&ctx, px.data());
  base::ArenaDelete(frame);
  if (!Painted(px.data(), kWidth * 4)) state.SkipWithError("the path drew no gradient");
}

void BM_CairoSamePath10k(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  const std::vector<Step>& steps = Steps();
  for (auto _ : state) {
    cairo_new_path(cr);
    cairo_move_to(cr, kStartX, kStartY);
    float px = kStartX, py = kStartY;
    for (const Step& s : steps) {
      if (s.kind == 1) {
        cairo_curve_to(cr, px + 20, py - 20, s.x - 20, s.y + 20, s.x, s.y);
      } else if (s.kind == 2) {
        float cx = (px + s.x) / 2, cy = (py + s.y) / 2;
        double start = std::atan2(py - cy, px - cx);
        cairo_arc(cr, cx, cy, std::hypot(s.x - px, s.y - py) / 2, start, start + M_PI);
      } else {
        cairo_line_to(cr, s.x, s.y);
      }
      px = s.x, py = s.y;
    }
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kHeight / 2.0, kWidth, kHeight / 2.0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 1, 1);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  cairo_surface_flush(surface);
  if (!Painted(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface)))
    state.SkipWithError("the peer drew no gradient");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

BENCHMARK(BM_ShellPathNode10k)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CairoSamePath10k)->Unit(benchmark::kMillisecond)->MinTime(1.0);

MVX_BENCHMARK_MAIN();
