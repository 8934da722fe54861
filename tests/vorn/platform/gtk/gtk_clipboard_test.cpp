// The desktop clipboard and drag-out against other programs on a private X server: xclip reads
// what the kit wrote and writes what the kit reads; a small GTK peer owns the clipboard with a
// cut file list and a secret, takes a drop, or stops answering altogether.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gtk_fixture.h"
#include "gtk_peer.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/drag_out.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {
namespace {

// What xclip reads of the clipboard for a target ("" for text).
std::string XclipRead(const std::string& target, bool* ok = nullptr) {
  Command c("xclip -o -selection clipboard" + (target.empty() ? std::string() : " -t '" + target + "'"));
  std::string out = c.Wait();
  if (ok) *ok = c.Ok();
  return out;
}

void PumpFor(double seconds);

// xclip takes the clipboard with the file's bytes for the target (and keeps it until another
// program takes it). Its background half takes the clipboard a moment after the command
// returns: the write counts once the clipboard's change count has moved.
void XclipWrite(const std::string& file, const std::string& target) {
  i64 before = ClipboardChangeCount();
  std::string cmd = "xclip -i -selection clipboard -t '" + target + "' '" + file + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  double until = TimeNow() + 5;
  while (ClipboardChangeCount() == before && TimeNow() < until) PumpFor(0.02);
  ASSERT_NE(ClipboardChangeCount(), before) << "xclip never took the clipboard";
}

std::string ClipPng(int w, int h) {
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
  gdk_pixbuf_fill(pb, 0xff000080);
  gchar* buf = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pb, &buf, &size, "png", nullptr, nullptr));
  std::string png(buf, size);
  g_free(buf);
  g_object_unref(pb);
  return png;
}

void PumpFor(double seconds) {
  double until = TimeNow() + seconds;
  while (TimeNow() < until) {
    while (g_main_context_iteration(nullptr, FALSE)) {}
    g_usleep(5000);
  }
}

class GtkClipboardTest : public GtkTest {
 protected:
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string Text() {
    base::Str t = ClipboardGetText(arena, nullptr);
    return t.s ? Std(t) : "<null>";
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    GtkTest::TearDown();
  }
  TestDir dir;
  base::Arena* arena = base::ArenaNew();
};

TEST_F(GtkClipboardTest, TextRoundTripsBothWays) {
  ClipboardSetText(nullptr, S("caf\xC3\xA9 au lait"));
  EXPECT_EQ(XclipRead(""), "caf\xC3\xA9 au lait");
  EXPECT_EQ(Text(), "caf\xC3\xA9 au lait");  // read from what this process holds
  // Text that is not UTF-8, and empty text, leave the clipboard as it was.
  ClipboardSetText(nullptr, S("\xFF\xFE bad"));
  ClipboardSetText(nullptr, S(""));
  EXPECT_EQ(XclipRead(""), "caf\xC3\xA9 au lait");

  WriteFile("t.txt", "from xclip\nline two");
  XclipWrite(dir / "t.txt", "UTF8_STRING");  // waits for the change count to move
  EXPECT_EQ(Text(), "from xclip\nline two");
  ClipboardItem item = ClipboardGetItem(arena, nullptr);
  EXPECT_EQ(Std(item.text), "from xclip\nline two");
  EXPECT_EQ(item.image, nullptr);
  EXPECT_EQ(item.paths.s, nullptr);
  EXPECT_FALSE(ClipboardHasPaths(nullptr));
}

TEST_F(GtkClipboardTest, APngRoundTripsBothWaysAndUndecodableBytesAreNotWritten) {
  std::string png = ClipPng(3, 2);
  ASSERT_TRUE(ClipboardSetImage(nullptr, (const u8*)png.data(), (int)png.size()));
  EXPECT_EQ(XclipRead("image/png"), png);
  std::string targets = XclipRead("TARGETS");
  EXPECT_NE(targets.find("image/tiff"), std::string::npos) << targets;
  std::string bad = "\x89PNG\r\n\x1a\n not really";
  EXPECT_FALSE(ClipboardSetImage(nullptr, (const u8*)bad.data(), (int)bad.size()));
  EXPECT_EQ(XclipRead("image/png"), png);

  std::string other = ClipPng(5, 7);
  WriteFile("i.png", other);
  XclipWrite(dir / "i.png", "image/png");
  ClipboardOffer offer = ClipboardGetOffer();
  EXPECT_TRUE(offer.image);
  EXPECT_FALSE(offer.text);
  ClipboardItem item = ClipboardGetItem(arena, nullptr);
  ASSERT_NE(item.image, nullptr);
  EXPECT_EQ(std::string((const char*)item.image, (size_t)item.imageLen), other);
}

TEST_F(GtkClipboardTest, CutPathsRoundTripBothWays) {
  ASSERT_TRUE(ClipboardSetPaths(nullptr, S("/tmp/a b\n\n/tmp/c%"), true));
  EXPECT_EQ(XclipRead("text/uri-list"), "file:///tmp/a%20b\r\nfile:///tmp/c%25\r\n");
  EXPECT_EQ(XclipRead("org.vorn.cut-paths"), "cut");
  EXPECT_EQ(XclipRead("x-special/gnome-copied-files"), "cut\nfile:///tmp/a%20b\nfile:///tmp/c%25");
  ClipboardItem item = ClipboardGetItem(arena, nullptr);
  EXPECT_EQ(Std(item.paths), "/tmp/a b\n/tmp/c%");
  EXPECT_TRUE(item.cut);
  EXPECT_EQ(ClipboardGetOffer().files, 2);

  // A copy carries no marker; text afterwards replaces the paths.
  ASSERT_TRUE(ClipboardSetPaths(nullptr, S("/srv/x"), false));
  bool markerRead = true;
  XclipRead("org.vorn.cut-paths", &markerRead);
  EXPECT_FALSE(markerRead);
  EXPECT_EQ(XclipRead("x-special/gnome-copied-files"), "copy\nfile:///srv/x");
  EXPECT_FALSE(ClipboardGetItem(arena, nullptr).cut);
  ClipboardSetText(nullptr, S("words"));
  EXPECT_FALSE(ClipboardHasPaths(nullptr));
  EXPECT_FALSE(ClipboardSetPaths(nullptr, S("\n\n"), false));

  // Another program's list: only local files count, escapes decode.
  WriteFile("u.txt", "file:///x/y%20z\r\nfile://elsewhere/q\r\n");
  XclipWrite(dir / "u.txt", "text/uri-list");
  // A read gives xclip one second to answer; on a loaded machine it may need more, so ask again
  // for a while before calling the list unseen.
  bool seen = ClipboardHasPaths(nullptr);
  for (double until = TimeNow() + 10; !seen && TimeNow() < until;) {
    PumpFor(0.1);
    seen = ClipboardHasPaths(nullptr);
  }
  EXPECT_TRUE(seen);
  item = ClipboardGetItem(arena, nullptr);
  EXPECT_EQ(Std(item.paths), "/x/y z");
  EXPECT_FALSE(item.cut);
}

TEST_F(GtkClipboardTest, AnotherProgramsCutListAndSecretAreRead) {
  Peer peer({"own", "/p/one\n/p/two"});
  ASSERT_EQ(peer.Line(), "ready:\n");
  ClipboardOffer offer = ClipboardGetOffer();
  EXPECT_TRUE(offer.isPrivate);
  EXPECT_TRUE(offer.text);
  EXPECT_EQ(offer.files, 2);
  ClipboardItem item = ClipboardGetItem(arena, nullptr);
  EXPECT_EQ(Std(item.paths), "/p/one\n/p/two");
  EXPECT_TRUE(item.cut);
  EXPECT_EQ(Std(item.text), "hunter2");
  ClipboardClear(nullptr);  // the peer loses the clipboard and ends
  EXPECT_EQ(peer.Wait(), 0);
  EXPECT_EQ(Text(), "<null>");
}

// An owner that never answers costs a read a second, and nothing of the kit runs meanwhile.
TEST_F(GtkClipboardTest, AHungOwnerIsGivenUpOnWithoutRunningTheLoop) {
  Peer peer({"own", "/p/x"});
  ASSERT_EQ(peer.Line(), "ready:\n");
  peer.Stop();
  bool idleRan = false;
  g_idle_add(
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &idleRan);
  double start = TimeNow();
  EXPECT_EQ(Text(), "<null>");
  double took = TimeNow() - start;
  EXPECT_FALSE(idleRan);
  EXPECT_GE(took, 0.9);
  EXPECT_LT(took, 5.0);
}

TEST_F(GtkClipboardTest, ClearEndsAnotherProgramsHold) {
  WriteFile("t.txt", "held by xclip");
  XclipWrite(dir / "t.txt", "UTF8_STRING");
  EXPECT_EQ(Text(), "held by xclip");
  ClipboardClear(nullptr);
  EXPECT_EQ(Text(), "<null>");
  bool ok = true;
  XclipRead("", &ok);
  EXPECT_FALSE(ok);
}

// --- Drag-out: a press on the box starts a drag of text, a file and an image; the peer takes
// the drop. ---

constexpr ScreenBounds kDragFrame{50, 50, 400, 300};
constexpr Bounds kDragBox{20, 20, 100, 100};

struct DragScene {
  EntityId self;
  DragOutData data;
  int results = 0;
  int result = -1;
  int frames = 0;
  bool started = false;

  static void OnDone(void* d, Ctx*, const void* e) {
    DragScene* s = static_cast<DragScene*>(d);
    s->results++;
    s->result = *static_cast<const u8*>(e);
  }
  static void OnDown(void* d, Ctx* ctx, const void*) {
    DragScene* s = static_cast<DragScene*>(d);
    WindowStartDragOut(ctx->window, s->data, ListenerOf(s->self, &OnDone));
    s->started = true;
  }
  static void Paint(PaintCtx* pc, El*, void* d) {
    DragScene* s = static_cast<DragScene*>(d);
    s->frames++;
    CanvasFillRect(pc, 0, 0, pc->viewportW, pc->viewportH, Rgba{255, 255, 255, 255});
    HitRect box{};
    box.bounds = kDragBox;
    box.id = 1;
    box.parent = -1;
    box.mouseDownPhase = PhaseBubble;
    box.onMouseDown = ListenerOf(s->self, &OnDown);
    pc->hits.Append(box);
  }
  static El* Render(DragScene* s, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->PaintHook(&Paint, s);
    return root;
  }
};

TEST_F(GtkClipboardTest, ADragOutReachesAnotherProgramWithTextFilesAndTheImageAsAFile) {
  WriteFile("x y.txt", "a dragged file");
  std::string png = ClipPng(40, 20);
  Entity<DragScene> scene = EntityNew<DragScene>(app);
  DragScene& s = *EntityGet(app, scene);
  s.self = scene.id;
  std::string paths = dir / "x y.txt";
  s.data.text = base::Str("dragged text");
  s.data.paths = base::Str(paths.c_str(), (int)paths.size());
  s.data.image = (const u8*)png.data();
  s.data.imageLen = (int)png.size();
  s.data.imageName = base::Str("../shot.png");
  s.data.previewSize = 32;
  Window* w = Open(scene.id, kDragFrame);
  ASSERT_NE(w, nullptr);

  Peer peer({"drop", "600", "100"});
  ASSERT_EQ(peer.Line(), "ready:\n");
  int bx = kDragFrame.x + 70, by = kDragFrame.y + 70;
  // Each move waits for the one before it to have been seen, with deadlines made for a loaded
  // two-core machine: the press must have started the drag before the pointer leaves, and the
  // peer must have answered a motion over its window before the button is let go; fixed pauses
  // between them let a slow kit or peer drop the drag as cancelled.
  constexpr double kWait = 30;
  enum { kPress, kMove, kRelease, kDone } stage = kPress;
  std::unique_ptr<Command> xdo;
  std::string seen, waitedFor = "the press to start the drag";
  double since = 0, lastNudge = 0;
  int nudge = 0;
  int code = RunScript(
      [&](double t) {
        if (s.frames == 0 || t < 0.5) return true;
        std::string line;
        while (peer.TryLine(&line)) seen += line;
        if (xdo && !xdo->Done()) return true;
        if (stage == kPress) {
          if (!xdo) {
            xdo = std::make_unique<Command>("xdotool mousemove " + std::to_string(bx) + " " + std::to_string(by) +
                                            " mousedown 1");
            since = t;
            return true;
          }
          if (!s.started) return t - since < kWait;
          stage = kMove, since = t, waitedFor = "the peer to see the drag over its window";
          xdo = std::make_unique<Command>("xdotool mousemove 700 200 sleep 0.2 mousemove 720 220");
          lastNudge = t;
          return true;
        }
        if (stage == kMove) {
          if (seen.find("motion:") == std::string::npos) {
            // A drag target hears of the pointer only when it moves: move it a little each second.
            if (t - lastNudge >= 1) {
              nudge ^= 1;
              xdo = std::make_unique<Command>("xdotool mousemove " + std::to_string(720 + 4 * nudge) + " " +
                                              std::to_string(220 + 4 * nudge));
              lastNudge = t;
            }
            return t - since < kWait;
          }
          stage = kRelease, since = t, waitedFor = "the drop's result";
          xdo = std::make_unique<Command>("xdotool mouseup 1");
          return true;
        }
        if (s.results == 0) return t - since < kWait;
        stage = kDone;
        return false;
      },
      150);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(stage, kDone) << "waited " << kWait << " s for " << waitedFor;
  std::string got = seen + peer.Rest();
  EXPECT_EQ(s.results, 1);
  EXPECT_EQ(s.result, kDragOutCopied);
  // The image comes first, as a file of its own with a safe name; then the path; then the text.
  size_t uris = got.find("uris:file://");
  ASSERT_NE(uris, std::string::npos) << got;
  size_t sep = got.find('|', uris);
  ASSERT_NE(sep, std::string::npos) << got;
  std::string imageUri = got.substr(uris + 12, sep - uris - 12);
  EXPECT_EQ(imageUri.substr(imageUri.rfind('/')), "/.._shot.png") << imageUri;
  std::ifstream image(imageUri, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, png);
  EXPECT_NE(got.find("|file://" + std::string(paths).replace(paths.find(' '), 1, "%20") + "|"), std::string::npos)
      << got;
  EXPECT_NE(got.find("text:dragged text\n"), std::string::npos) << got;
}

}  // namespace
}  // namespace vorn
