// What a person sees of a script application's images, drawn headless: a markdown text view
// showing a PNG that a stand-in server on 127.0.0.1 serves to an application granted that host,
// an image element naming an icon in the application's own folder, and an SVG that links a file,
// which is refused and draws nothing.

#include <gtest/gtest.h>
#include <quickjs.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "http_test_server.h"
#include "shell_host.h"
#include "vorn/base/exec.h"
#include "vorn/shell/app_assets.h"
#include "vorn/shell/archive_writers.h"

namespace vorn {
namespace {

// A solid 16 x 16 PNG of one colour.
std::string SolidPng(u8 r, u8 g, u8 b) {
  std::vector<u8> pixels;
  for (int i = 0; i < 16 * 16; i++) pixels.insert(pixels.end(), {r, g, b, 255});
  base::Str out, error;
  EXPECT_TRUE(shell::PngEncode(pixels.data(), 16, &out, &error));
  std::string png(out.s ? out.s : "", (size_t)out.len);
  base::StrFree(out);
  base::StrFree(error);
  return png;
}

int Count(const HeadlessFrame& frame, int width, int height, u8 r, u8 g, u8 b) {
  int n = 0;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const u8* px = frame.At(x, y);
      n += px[2] == r && px[1] == g && px[0] == b;
    }
  }
  return n;
}

TEST(ScriptWebImagesPaint, ATextViewPngFromTheNetworkAndAnIconFromTheApplicationFolder) {
  const std::string red = SolidPng(255, 0, 0);
  const std::string evil =
      "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' fill='#00ff00'/>"
      "<image href='secret.png' width='16' height='16'/></svg>";
  // The same drawing in another colour without the link draws: the refusal is the link's doing.
  const std::string fine =
      "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' "
      "fill='#00ffff'/></svg>";
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/red.png") return (void)c.Respond(200, red, "Content-Type: image/png\r\n");
    if (r.target == "/fine.svg") return (void)c.Respond(200, fine, "Content-Type: image/svg+xml\r\n");
    c.Respond(200, evil, "Content-Type: image/svg+xml\r\n");
  });
  shell_test::ShellHost host(240, 200);
  host.policy->capabilities.AddNetworkHost(base::Str("127.0.0.1"));
  host.Write("icon.png", SolidPng(0, 0, 255));
  AppAssets assets(host.Folder());
  ASSERT_TRUE(assets.Install());
  std::string doc = "![red](" + server.Url("/red.png") + ")\\n\\n![svg](" + server.Url("/evil.svg") + ") ![fine](" +
                    server.Url("/fine.svg") + ")";
  host.Write("main.js", R"(
const V = __vorn;
export default class Images extends V.View {
  render() {
    return V.div().size_full().bg('background')
      .child(V.TextView.markdown('doc', ')" +
                            doc + R"('))
      .child(V.image('icon.png').w(24).h(24));
  }
}
)");
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  int redPixels = 0, bluePixels = 0;
  for (int round = 0; round < 1000 && (redPixels == 0 || bluePixels == 0 || server.RequestCount() < 3); round++) {
    ExecDrain();
    TestDraw(host.window);
    HeadlessFrame frame(host.window, 240, 200);
    redPixels = Count(frame, 240, 200, 255, 0, 0);
    bluePixels = Count(frame, 240, 200, 0, 0, 255);
    if (redPixels == 0 || bluePixels == 0) usleep(10000);
  }
  // Every request answered and every answer taken (the pool and the main queue empty after a
  // frame), so the refused SVG has had its chance to land and the linkless one has landed.
  bool settled = false;
  for (int round = 0; round < 100 && !settled; round++) {
    settled = ExecWaitIdle(10000);
    TestDraw(host.window);
    settled = settled && ExecPending() == 0 && ExecQueued() == 0;
  }
  ASSERT_TRUE(settled) << "the image loads did not finish";
  HeadlessFrame frame(host.window, 240, 200);
  frame.WritePng("shell_frames", "script_web_images.png");
  EXPECT_GT(Count(frame, 240, 200, 255, 0, 0), 100) << "the network PNG is drawn";
  EXPECT_GT(Count(frame, 240, 200, 0, 0, 255), 100) << "the folder's icon is drawn";
  EXPECT_EQ(Count(frame, 240, 200, 0, 255, 0), 0) << "the SVG that links a file draws nothing";
  EXPECT_GT(Count(frame, 240, 200, 0, 255, 255), 100) << "an SVG without links is drawn";
  EXPECT_EQ(server.RequestCount(), 3);
  server.Stop();
}

}  // namespace
}  // namespace vorn
