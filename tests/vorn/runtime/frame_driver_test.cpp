// The frame driver, driven through the headless test platform.

#include "vorn/runtime/frame_driver.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "test_files.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/paint/canvas.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"

namespace vorn {
namespace {

std::vector<std::string> gLog;

void MarkPainted(PaintCtx*, El* el, void* name) { gLog.push_back(std::string("painted ") + (const char*)name); }

// A root view: logs its renders, can re-enter the frame driver and can ask for another frame
// from its painting.
struct RootView {
  int renders = 0;
  int reenter = 0;  // re-entrant draw requests made by the next render
  bool wantsFrame = false;
  Listener surface;        // a native surface painted by the next render, when not empty
  bool pickFound = false;  // painting finds an element under the inspector's pick point
  bool paintRed = false;   // painting fills (10, 10, 20, 20) red
  base::PointF pointerSeen;
  static El* Render(RootView* v, Ctx* ctx) {
    v->renders++;
    gLog.push_back("render");
    for (; v->reenter > 0; v->reenter--) WindowDrawFrameHeadless(ctx->window, 10, 10);
    if (!v->surface.Empty()) WindowTrackPaintedNativeSurface(ctx->window, v->surface, Listener{});
    El* root = Div(ctx->arena);
    if (v->wantsFrame) {
      root->PaintHook([](PaintCtx* pc, El*, void*) { pc->wantsFrame = true; });
    }
    if (v->paintRed) {
      root->PaintHook([](PaintCtx* pc, El*, void*) { CanvasFillRect(pc, 10, 10, 20, 20, RgbaHex(0xff0000)); });
    }
    if (v->pickFound) {
      root->HookCtx(v);
      root->PaintHook([](PaintCtx* pc, El*, void* data) {
        static_cast<RootView*>(data)->pointerSeen = pc->pointer;
        pc->inspectorFound = true;
        pc->inspectorBounds = Bounds{30, 20, 25, 15};
      });
    }
    return root;
  }
};

// An overlay that renders one element, which logs when it is painted.
struct Overlay {
  const char* name = "";
  static El* Render(Overlay* o, Ctx* ctx) {
    El* el = Div(ctx->arena);
    el->LayoutHook(&MarkPainted, const_cast<char*>(o->name));
    return el;
  }
};

// A cancelled release reaches no mouse-up listener, only the outside-release listeners.
void LogMouseUp(void*, Ctx*, const void*) { gLog.push_back("up"); }
void LogCancelledUp(void*, Ctx*, const void*) { gLog.push_back("up cancelled"); }

void LogSurfaceGone(void*, Ctx*, const void* event) { gLog.push_back(event ? "surface event" : "surface gone"); }

class FrameDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    app = TestAppNew();
    view = EntityNew<RootView>(app);
    w = TestWindowOpen(app, view.id, 300, 200, 1);
    gLog.clear();
  }
  void TearDown() override { TestAppFree(app); }
  RootView* V() { return EntityGet(app, view); }
  EntityId NewOverlay(const char* name) {
    Entity<Overlay> o = EntityNew<Overlay>(app);
    EntityGet(app, o)->name = name;
    return o.id;
  }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<RootView> view;
};

TEST_F(FrameDriverTest, DrawRequestsDuringAFrameGiveExactlyOneRedrawAfterIt) {
  V()->reenter = 2;
  TestDraw(w);
  EXPECT_EQ(V()->renders, 2);  // the open frame and this one; the nested requests drew nothing
  EXPECT_TRUE(w->redraw);
  EXPECT_FALSE(w->inFrame);
  TestRunUntilParked(app);
  EXPECT_EQ(V()->renders, 3);
  TestRunUntilParked(app);
  EXPECT_EQ(V()->renders, 3);
}

TEST_F(FrameDriverTest, TimingRingRecordsEachFrameAndWrapsAt256) {
  EXPECT_EQ(WindowFrameTiming(w, 0)->start, 1000.0);  // the first frame, drawn at open
  EXPECT_EQ(WindowFrameTiming(w, 1)->start, -1);      // never written
  AppInvalidate(w);
  AppInvalidate(w);
  AppInvalidate(w);
  TestAdvanceClock(app, 0);  // draws the flagged window
  const FrameTiming* second = WindowFrameTiming(w, 1);
  EXPECT_EQ(second->invalidations, 3u);
  EXPECT_EQ(second->presented, -1);  // headless frames record no present time
  EXPECT_EQ(w->invalidations, 0u);
  while (w->frame < 256) {
    TestAdvanceClock(app, 1);
    TestDraw(w);
  }
  TestAdvanceClock(app, 1);
  double frame256Start = TimeNow();
  TestDraw(w);  // frame number 256
  EXPECT_EQ(w->frame, 257u);
  EXPECT_EQ(WindowFrameTiming(w, 0), WindowFrameTiming(w, 256));
  EXPECT_EQ(WindowFrameTiming(w, 0)->start, frame256Start);
  EXPECT_NE(WindowFrameTiming(w, 1)->start, frame256Start);
  EXPECT_EQ(WindowFrameTiming(nullptr, 0), nullptr);
}

TEST_F(FrameDriverTest, AWindowWithoutARootStillDrawsFrames) {
  Window* empty = TestWindowOpen(app, kNoEntity, 120, 80, 1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->frame, 1u);
  EXPECT_EQ(WindowFrameTiming(empty, 0)->start, 1000.0);
  EXPECT_NE(empty->frameArena, nullptr);
  EXPECT_EQ(empty->paint.viewportW, 120);
  EXPECT_FALSE(empty->redraw);
  TestDraw(empty);
  EXPECT_EQ(empty->frame, 2u);
}

// A frame larger than the frame arena's block makes the next frames' arena hold it in one
// block, so later frames of that size neither chain blocks nor give pages back.
TEST_F(FrameDriverTest, TheFrameArenaKeepsItsHighWaterMark) {
  constexpr u64 kBig = 150ull << 20;
  ASSERT_NE(w->frameArena, nullptr);
  ASSERT_NE(w->frameArena->Push(kBig, 16, false), nullptr);  // as a huge frame would
  EXPECT_NE(w->frameArena->current, w->frameArena);          // it chained a block
  TestDraw(w);
  base::Arena* a = w->frameArena;
  EXPECT_EQ(a->current, a);
  EXPECT_GE(a->length, 2 * kBig);
  for (int frame = 0; frame < 3; frame++) {
    char* p = (char*)a->Push(kBig, 16, false);
    ASSERT_NE(p, nullptr);
    p[kBig - 1] = 1;
    EXPECT_EQ(a->current, a) << frame;  // no chained block
    u64 committed = a->committed;
    TestDraw(w);
    EXPECT_EQ(w->frameArena, a) << frame;         // the same arena from now on
    EXPECT_GE(a->committed, committed) << frame;  // and its pages kept
  }
  // A small window's arena stays at its usual size.
  Window* small = TestWindowOpen(app, kNoEntity, 50, 50, 1);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->frameArena->current, small->frameArena);
  EXPECT_LT(small->frameArena->length, kBig);
}

TEST_F(FrameDriverTest, ResizeWhileAButtonIsHeldCancelsTheReleaseOnceBeforeTheRebuild) {
  WindowOnMouseUp(w, ListenerOf(view.id, &LogMouseUp));
  w->buttonsHeld = 1;
  TestDraw(w);  // same size: nothing to cancel
  EXPECT_EQ(gLog, std::vector<std::string>{"render"});
  gLog.clear();
  HitRect outside{};  // as the last frame would have recorded it
  outside.bounds = Bounds{0, 0, 10, 10};
  outside.parent = -1;
  outside.onMouseUpOut = ListenerOf(view.id, &LogCancelledUp);
  w->paint.hits.Append(outside);
  TestSimulateResize(w, 500, 400);
  // The release asks for a redraw of its own, which follows the resized frame.
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog[0], "up cancelled");
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), std::string("up cancelled")), 1);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), std::string("up")), 0);
  EXPECT_EQ(w->buttonsHeld, 0);
  EXPECT_EQ(WindowSize(w).width, 500);
}

TEST_F(FrameDriverTest, TheFirstFrameNeverCancelsARelease) {
  Window* fresh = WindowAlloc(app, WinOpts{});
  WindowOnMouseUp(fresh, ListenerOf(view.id, &LogMouseUp));
  fresh->buttonsHeld = 1;
  WindowDrawFrameHeadless(fresh, 100, 100);  // 0 by 0 before: a different size, but frame 0
  EXPECT_EQ(fresh->buttonsHeld, 1);
  for (const std::string& line : gLog) EXPECT_NE(line, "up");
}

TEST_F(FrameDriverTest, APromptOverlayWinsOverATooltip) {
  w->tooltip = NewOverlay("tooltip");
  TestDraw(w);
  EXPECT_EQ(gLog, (std::vector<std::string>{"render", "painted tooltip"}));
  gLog.clear();
  w->fallbackPrompt = NewOverlay("prompt");
  TestDraw(w);
  EXPECT_EQ(gLog, (std::vector<std::string>{"render", "painted prompt"}));
  gLog.clear();
  w->root = kNoEntity;  // with no root the overlay is the whole tree
  TestDraw(w);
  EXPECT_EQ(gLog, std::vector<std::string>{"painted prompt"});
}

TEST_F(FrameDriverTest, GenerationSkipsZeroWhenItWraps) {
  u32 before = w->paint.generation;
  TestDraw(w);
  EXPECT_EQ(w->paint.generation, before + 1);
  w->paint.generation = 0xFFFFFFFFu;
  TestDraw(w);
  EXPECT_EQ(w->paint.generation, 1u);
}

TEST_F(FrameDriverTest, NativeSurfacesNotPaintedInAFrameAreReleased) {
  V()->surface = ListenerOf(view.id, &LogSurfaceGone);
  TestDraw(w);
  EXPECT_EQ(w->nativeSurfaces.len, 1);
  V()->surface = Listener{};
  gLog.clear();
  TestDraw(w);
  EXPECT_EQ(gLog, (std::vector<std::string>{"render", "surface gone"}));
  EXPECT_EQ(w->nativeSurfaces.len, 0);
}

TEST_F(FrameDriverTest, PaintingThatWantsAFrameGetsAnAnimationFrame) {
  V()->wantsFrame = true;
  TestDraw(w);
  EXPECT_TRUE(w->animationFrameWanted);
  V()->wantsFrame = false;
  TestAdvanceClock(app, 16);
  EXPECT_FALSE(w->animationFrameWanted);
  EXPECT_EQ(V()->renders, 3);  // open, the draw above, and the one frame it asked for
  TestAdvanceClock(app, 100);
  EXPECT_EQ(V()->renders, 3);
}

TEST_F(FrameDriverTest, AFrameWithPixelsButNoPaintTargetIsSkipped) {
  u64 frame = w->frame;
  w->animationFrameWanted = true;
  int renders = V()->renders;
  WindowDrawFrame(w, nullptr, 600, 400, 300, 200);
  EXPECT_EQ(w->frame, frame);
  EXPECT_EQ(V()->renders, renders);
  EXPECT_TRUE(w->animationFrameWanted);  // kept for the next frame that can draw
  EXPECT_FALSE(w->inFrame);
}

TEST_F(FrameDriverTest, APendingInspectorPickSelectsWhatPaintingFound) {
  WindowToggleInspector(w);
  w->inspector.pickPending = true;
  w->inspector.pickPoint = base::PointF{40, 30};
  V()->pickFound = true;
  w->redraw = false;
  TestDraw(w);
  EXPECT_EQ(V()->pointerSeen.x, 40);  // painting looked at the pick point
  EXPECT_TRUE(w->inspector.selected);
  EXPECT_EQ(w->inspector.selectedBounds.w, 25);
  EXPECT_FALSE(w->inspector.picking);
  EXPECT_FALSE(w->inspector.pickPending);
  EXPECT_TRUE(w->redraw);
}

// --- Frames into a real paint target ---

// A 300 x 200 ARGB image surface standing in for the platform view.
struct Surface {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200);
  cairo_t* cr = cairo_create(s);
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  // The pixel as 0xAARRGGBB (premultiplied, as Cairo keeps it).
  u32 At(int x, int y) {
    cairo_surface_flush(s);
    const u8* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const u32*>(row)[x];
  }
};

int Channel(u32 px, int shift) { return int(px >> shift & 0xff); }

TEST_F(FrameDriverTest, AFrameIntoAPaintTargetClearsToTheBackgroundAndIsPresented) {
  Surface out;
  cairo_set_source_rgba(out.cr, 0, 1, 0, 1);  // stale pixels the frame must cover
  cairo_paint(out.cr);
  V()->paintRed = true;
  u64 frame = w->frame;
  WindowDrawFrame(w, out.cr, 300, 200, 300, 200);
  ASSERT_EQ(w->frame, frame + 1);
  EXPECT_EQ(out.At(100, 100), 0xfffafafau);  // the runtime style's background
  EXPECT_EQ(out.At(15, 15), 0xffff0000u);    // what painting drew
  EXPECT_GT(WindowFrameTiming(w, frame)->presented, 0);
  EXPECT_EQ(w->paint.target, nullptr);  // the target lives for one frame

  V()->paintRed = false;  // the next frame starts from the background again
  WindowDrawFrame(w, out.cr, 300, 200, 300, 200);
  EXPECT_EQ(out.At(15, 15), 0xfffafafau);
}

// A 100 x 100 button at the top-left: red, blue while hovered, green while pressed.
struct ButtonView {
  static El* Render(ButtonView*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    El* button = Div(ctx->arena)->W(100)->H(100)->Click(5);
    button->Bg(BackgroundSolidOf(RgbaHex(0xff0000)))->HoverBg(BackgroundSolidOf(RgbaHex(0x0000ff)));
    button->ActiveBg(BackgroundSolidOf(RgbaHex(0x00ff00)));
    return root->Child(button);
  }
};

TEST_F(FrameDriverTest, PaintingSeesTheHoveredAndPressedElements) {
  Entity<ButtonView> view = EntityNew<ButtonView>(app);
  Window* bw = TestWindowOpen(app, view.id, 300, 200, 1);
  Surface out;
  auto frame = [&] { WindowDrawFrame(bw, out.cr, 300, 200, 300, 200); };
  auto input = [&](PlatformInput in) { WindowDispatchInput(bw, &in); };
  frame();
  EXPECT_EQ(out.At(50, 50), 0xffff0000u);
  input(InputMouseMove(50, 50, false, MouseLeft, Modifiers{}));
  frame();
  EXPECT_EQ(out.At(50, 50), 0xff0000ffu);
  input(InputMouseDown(MouseLeft, 50, 50, Modifiers{}, 1, false));
  frame();
  EXPECT_EQ(out.At(50, 50), 0xff00ff00u);
  input(InputMouseUp(MouseLeft, 50, 50, Modifiers{}, 1));
  input(InputMouseMove(250, 150, false, MouseLeft, Modifiers{}));
  frame();
  EXPECT_EQ(out.At(50, 50), 0xffff0000u);
}

TEST_F(FrameDriverTest, AnUnchangedFrameIsNotReplayedOrCountedAsPresented) {
  Surface out;
  V()->paintRed = true;
  WindowDrawFrame(w, out.cr, 300, 200, 300, 200);
  u64 second = w->frame;
  w->redraw = false;
  WindowDrawFrame(w, out.cr, 300, 200, 300, 200);
  EXPECT_EQ(WindowFrameTiming(w, second)->presented, -1);
  EXPECT_FALSE(w->redraw);                 // skipping the replay is not a failure to draw
  EXPECT_EQ(out.At(15, 15), 0xffff0000u);  // what is on screen stays
  V()->paintRed = false;                   // a change is replayed and presented
  WindowDrawFrame(w, out.cr, 300, 200, 300, 200);
  EXPECT_GT(WindowFrameTiming(w, second + 1)->presented, 0);
  EXPECT_EQ(out.At(15, 15), 0xfffafafau);
}

TEST_F(FrameDriverTest, ATransparentWindowClearsToNothing) {
  Surface out;
  cairo_set_source_rgba(out.cr, 0, 1, 0, 1);
  cairo_paint(out.cr);
  w->paint.transparent = true;
  WindowDrawFrame(w, out.cr, 300, 200, 300, 200);
  EXPECT_EQ(out.At(100, 100), 0u);
}

TEST_F(FrameDriverTest, EveryFrameAdvancesTheMeasurementFrame) {
  u32 before = w->paint.measFrame;
  TestDraw(w);
  Surface out;
  WindowDrawFrame(w, out.cr, 300, 200, 300, 200);
  EXPECT_EQ(w->paint.measFrame, before + 2);
  EXPECT_NE(w->paint.paintApp, nullptr);  // text can be shaped in every window
}

TEST_F(FrameDriverTest, TheInspectorOutlinesThePickAndFillsItFaintly) {
  Surface out;
  WindowToggleInspector(w);
  w->inspector.pickPending = true;
  w->inspector.pickPoint = base::PointF{40, 30};
  V()->pickFound = true;  // bounds (30, 20, 25, 15)
  WindowDrawFrame(w, out.cr, 300, 200, 300, 200);
  // The outline is the accent colour #3b82f6 on the element's edge pixels.
  EXPECT_EQ(out.At(30, 27), 0xff3b82f6u);
  EXPECT_EQ(out.At(54, 27), 0xff3b82f6u);
  EXPECT_EQ(out.At(40, 20), 0xff3b82f6u);
  // Inside: a fifth of the accent's alpha (51) over the background #fafafa.
  u32 inside = out.At(40, 27);
  EXPECT_NEAR(Channel(inside, 16), (59 * 51 + 250 * 204) / 255, 2);
  EXPECT_NEAR(Channel(inside, 8), (130 * 51 + 250 * 204) / 255, 2);
  EXPECT_NEAR(Channel(inside, 0), (246 * 51 + 250 * 204) / 255, 2);
  EXPECT_EQ(out.At(100, 100), 0xfffafafau);

  // Once picked, the selection is outlined only.
  V()->pickFound = false;
  WindowDrawFrame(w, out.cr, 300, 200, 300, 200);
  EXPECT_EQ(out.At(30, 27), 0xff3b82f6u);
  EXPECT_EQ(out.At(40, 27), 0xfffafafau);
}

// --- Diagnostics switches ---

TEST(FrameBenchParse, ReadsASignedCountFromTheFirstFifteenBytes) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {" 3", 3},
      {"3", 3},
      {"+7", 7},
      {"-5", -5},
      {"0", 0},
      {"", 0},
      {"abc", 0},
      {"12abc", 12},
      {"\t\n\x01 4", 4},
      {"\xc3\xa9"
       "5",
       5},
      {"- 5", 0},
      {"99999999999999", 0x7fffffff},
      {"              9", 9},
      {"               9", 0},  // the digit is the sixteenth byte
  };
  for (const Case& c : cases) EXPECT_EQ(FrameBenchParse(c.text), c.want) << '"' << c.text << '"';
  EXPECT_EQ(FrameBenchParse(nullptr), 0);
}

TEST(InteractionBenchParse, OnUnlessUnsetEmptyOrStartingWithZero) {
  EXPECT_FALSE(InteractionBenchParse(nullptr));
  EXPECT_FALSE(InteractionBenchParse(""));
  EXPECT_FALSE(InteractionBenchParse("0"));
  EXPECT_FALSE(InteractionBenchParse("0yes"));
  EXPECT_TRUE(InteractionBenchParse("1"));
  EXPECT_TRUE(InteractionBenchParse("yes"));
}

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("VORN_LAYOUT_DUMP");
    unsetenv("VORN_INTERACTION_BENCH");
    unsetenv("VORN_FRAME_BENCH");
    FrameDiagnosticsForget();
  }
  void TearDown() override {
    unsetenv("VORN_LAYOUT_DUMP");
    unsetenv("VORN_INTERACTION_BENCH");
    unsetenv("VORN_FRAME_BENCH");
    FrameDiagnosticsForget();
  }
};

TEST_F(DiagnosticsTest, SwitchesAreReadOncePerProcess) {
  setenv("VORN_INTERACTION_BENCH", "yes", 1);
  setenv("VORN_FRAME_BENCH", "4", 1);
  EXPECT_TRUE(InteractionBenchOn());
  EXPECT_EQ(FrameBenchWant(), 4);
  setenv("VORN_INTERACTION_BENCH", "0", 1);
  setenv("VORN_FRAME_BENCH", "9", 1);
  EXPECT_TRUE(InteractionBenchOn());
  EXPECT_EQ(FrameBenchWant(), 4);
  EXPECT_EQ(LayoutDumpFile(), nullptr);  // unset at the first read
  setenv("VORN_LAYOUT_DUMP", "/tmp/never-opened", 1);
  EXPECT_EQ(LayoutDumpFile(), nullptr);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct NamedView {
  static El* Render(NamedView*, Ctx* ctx) {
    El* root = Div(ctx->arena);
    root->id = base::Str("top");
    root->clickId = 7;
    root->Child(TextEl(ctx->arena, base::Str("a\ttext longer than forty bytes,\nwhich the dump cuts")));
    return root;
  }
};

TEST_F(DiagnosticsTest, LayoutDumpWritesEveryFrameWithARoot) {
  TestDir tmp;
  std::string path = tmp / "layout-dump.txt";
  setenv("VORN_LAYOUT_DUMP", path.c_str(), 1);
  App* app = TestAppNew();
  Window* empty = TestWindowOpen(app, kNoEntity, 10, 10, 1);  // no root: no dump
  Entity<NamedView> view = EntityNew<NamedView>(app);
  Window* w = TestWindowOpen(app, view.id, 300, 200, 1);
  TestDraw(w);
  TestDraw(empty);
  // Frames into a paint target record a scene: its clear and the text, then nothing changes.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200);
  cairo_t* cr = cairo_create(surface);
  WindowDrawFrame(w, cr, 300, 200, 300, 200);
  WindowDrawFrame(w, cr, 300, 200, 300, 200);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  FrameDiagnosticsForget();  // closes the file
  std::string dump = ReadAll(path);
  EXPECT_NE(dump.find("--- frame 2 t=1000.000 view=300x200 prims=2 presented=1 "), std::string::npos);
  EXPECT_NE(dump.find("--- frame 3 t=1000.000 view=300x200 prims=2 presented=0 "), std::string::npos);
  EXPECT_NE(dump.find("--- frame 0 t=1000.000 view=300x200 prims=-1 presented=1 nodes=2"), std::string::npos);
  EXPECT_EQ(dump.find("view=10x10"), std::string::npos);
  EXPECT_NE(dump.find("\n0 id=7 x=0.0 y=0.0 w=300.0 h=200.0\n"), std::string::npos);
  EXPECT_NE(dump.find("\n  1 id=0 x=0.0 y=0.0 w=300.0 h="), std::string::npos);
  EXPECT_NE(dump.find(" a text longer than forty bytes, which th\n"), std::string::npos);
  // Every frame is closed by its end line, the newest one too.
  size_t frames = 0, ends = 0;
  for (size_t at = dump.find("--- frame"); at != std::string::npos; at = dump.find("--- frame", at + 1)) frames++;
  for (size_t at = dump.find("\n--- end\n"); at != std::string::npos; at = dump.find("\n--- end\n", at + 1)) ends++;
  EXPECT_GT(frames, 0u);
  EXPECT_EQ(ends, frames);
  EXPECT_EQ(dump.size() >= 8 ? dump.substr(dump.size() - 8) : dump, "--- end\n");
  TestAppFree(app);
}

struct OtherView {
  static El* Render(OtherView*, Ctx* ctx) {
    El* root = Div(ctx->arena);
    root->Child(TextEl(ctx->arena, base::Str("the other window")));
    return root;
  }
};

// The real-window tests' reader finds every open window's newest frame, even one that idled while
// another window drew after it, and forgets a window once it closed.
TEST_F(DiagnosticsTest, TheDumpReaderKeepsEachOpenWindowsNewestFrame) {
  TestDir tmp;
  std::string path = tmp / "layout-dump-windows.txt";
  setenv("VORN_LAYOUT_DUMP", path.c_str(), 1);
  App* app = TestAppNew();
  Window* first = TestWindowOpen(app, EntityNew<NamedView>(app).id, 300, 200, 1);
  Window* second = TestWindowOpen(app, EntityNew<OtherView>(app).id, 120, 80, 1);
  TestDraw(second);
  TestDraw(first);
  TestDraw(first);
  auto texts = [&] {
    std::vector<std::string> out;
    for (const LayoutBox& b : LastLayoutFramesOfAllWindows(path)) {
      if (!b.text.empty()) out.push_back(b.text.substr(0, 16));
    }
    return out;
  };
  // The window drawn last comes first; the idle one is still there.
  EXPECT_EQ(texts(), (std::vector<std::string>{"a text longer th", "the other window"}));
  std::vector<LayoutFrame> frames = LastLayoutFrames(path);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].window, first->serial);
  EXPECT_EQ(frames[1].window, second->serial);
  EXPECT_NE(frames[1].header.find("view=120x80"), std::string::npos);
  EXPECT_EQ(LastLayoutFrame(path).size(), frames[0].boxes.size()) << "the window that drew last alone";
  // A frame still being written (no end line yet) leaves its window's previous frame in place.
  {
    FILE* f = LayoutDumpFile();
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "--- frame 99 t=0 view=120x80 win=%llu\n0 id=0 x=0.0 y=0.0 w=9.0 h=9.0 half\n",
                 (unsigned long long)second->serial);
    std::fflush(f);
  }
  EXPECT_EQ(texts(), (std::vector<std::string>{"a text longer th", "the other window"}));
  WindowClosed(second);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a text longer th"}));
  FrameDiagnosticsForget();
  TestAppFree(app);
}

TEST_F(DiagnosticsTest, FrameBenchSamplesAfterWarmUpThenClosesTheWindow) {
  setenv("VORN_FRAME_BENCH", " 3", 1);
  App* app = TestAppNew();
  Window* w = WindowOpen(app, base::Str("bench"), 300, 200, WinOpts{});  // a platform window
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 32; i++) WindowDrawFrameHeadless(w, 300, 200);
  EXPECT_TRUE(w->continuousAnimation);
  EXPECT_FALSE(w->opts.continuousAnimation);  // the stored options stay as opened
  EXPECT_TRUE(w->redraw);
  EXPECT_NE(w->plat, nullptr);  // 30 warm-up frames and 2 samples so far
  WindowDrawFrameHeadless(w, 300, 200);
  EXPECT_EQ(w->plat, nullptr);     // the third sample ends the bench and closes the window
  EXPECT_EQ(FrameBenchWant(), 0);  // once per process
  TestAppFree(app);
  HeadlessReset();
}

TEST_F(DiagnosticsTest, FrameBenchOffForNonPositiveCounts) {
  setenv("VORN_FRAME_BENCH", "-5", 1);
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, kNoEntity, 10, 10, 1);
  for (int i = 0; i < 40; i++) TestDraw(w);
  EXPECT_FALSE(w->continuousAnimation);
  EXPECT_FALSE(w->redraw);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
