// The image pipeline with real decodes: data URLs (base64 PNG decoded on the worker pool, SVG
// payloads as streams), asset paths, web addresses fetched from a server of the test's own on
// 127.0.0.1, encoded bytes shared by hash, store removal, and clearing while a decode runs.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "image_fixtures.h"
#include "test_files.h"
#include "vorn/base/exec.h"
#include "vorn/base/http.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/el_records.h"
#include "vorn/image/assets.h"
#include "vorn/image/draw_ops.h"
#include "vorn/image/image_cache.h"
#include "vorn/image/image_source.h"
#include "vorn/image/render_image.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"

namespace vorn {
namespace {

std::string Base64(const fixtures::Bytes& b) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < b.size(); i += 3) {
    u32 v = u32(b[i]) << 16 | (i + 1 < b.size() ? u32(b[i + 1]) << 8 : 0) | (i + 2 < b.size() ? b[i + 2] : 0);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < b.size() ? digits[v >> 6 & 63] : '=';
    out += i + 2 < b.size() ? digits[v & 63] : '=';
    if (out.size() % 77 == 76) out += "\n";  // line breaks inside the payload are skipped
  }
  return out;
}

fixtures::Bytes RedPng(int w = 3, int h = 2) {
  GdkPixbuf* pb = fixtures::PixbufOf(w, h, true, [](int, int) { return fixtures::Rgba8{255, 0, 0, 255}; });
  fixtures::Bytes png = fixtures::Encode(pb, "png");
  g_object_unref(pb);
  return png;
}

const char* kSvgText = R"svg(<svg viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)svg";

// Runs main-thread tasks until the pool and the queue are empty (30 s at most: decodes on a
// loaded two-core machine under the sanitizers take seconds).
void Settle() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((ExecPending() > 0 || ExecQueued() > 0 || HttpFetchPending() > 0) &&
         std::chrono::steady_clock::now() < deadline) {
    ExecDrain();
    usleep(5000);
  }
  ExecWaitIdle(200);
}

class ImagePipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ASSERT_NE(app, nullptr);
    AssetsClear();
    ImageCacheClear();
    HttpSetEnabled(true);
    lookup = ImageLookup{app, nullptr, AppPaintApp(app), kNoEntity};
  }
  void TearDown() override {
    Settle();
    ImageCacheClear();
    AssetsClear();
    TimeNowUnpin();
    TestAppFree(app);
  }
  int State(base::Str src, double* secs = nullptr) {
    double s = 0;
    return ImageSrcState(lookup, src, secs ? secs : &s);
  }
  App* app = nullptr;
  ImageLookup lookup;
};

TEST_F(ImagePipelineTest, Base64PngIsReadyAfterItsBackgroundDecode) {
  std::string url = "data:image/png;base64," + Base64(RedPng());
  base::Str src(url.c_str());
  EXPECT_EQ(State(src), ImageLoading);  // a placeholder while the worker decodes
  EXPECT_EQ(ImageForSrc(lookup, src), nullptr);
  Settle();
  EXPECT_EQ(State(src), ImageReady);
  RenderImage* image = ImageForSrc(lookup, src);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(RenderImageSizePx(image, 0).w, 3);
  EXPECT_EQ(RenderImageSizePx(image, 0).h, 2);
  int len = 0;
  EXPECT_EQ(ImageVectorForSrc(lookup, src, &len), nullptr);
  EXPECT_EQ(ImageCacheResourceCount(app), 1);
}

TEST_F(ImagePipelineTest, SvgPayloadsGiveStreamsAndNoImage) {
  fixtures::Bytes svg(kSvgText, kSvgText + std::strlen(kSvgText));
  std::string b64 = "data:image/svg+xml;base64," + Base64(svg);
  std::string pct = std::string("data:image/svg+xml,%3Csvg viewBox=\"0 0 10 10\"><path d=\"M1 1L9%209\"/></svg>");
  for (const std::string& url : {b64, pct}) {
    base::Str src(url.c_str());
    EXPECT_EQ(State(src), ImageReady) << url;
    int len = 0;
    const u8* ops = ImageVectorForSrc(lookup, src, &len);
    ASSERT_NE(ops, nullptr) << url;
    base::SizeF view;
    EXPECT_TRUE(DrawOpsViewBox(ops, len, &view));
    EXPECT_EQ(view.w, 10);
    EXPECT_EQ(ImageForSrc(lookup, src), nullptr);
  }
}

TEST_F(ImagePipelineTest, DataUrlsWithoutPayloadFail) {
  for (const char* url : {"data:image/png;base64,", "data:text/plain", "data:;base64,====", "data:"}) {
    EXPECT_EQ(State(base::Str(url)), ImageFailed) << url;
  }
}

TEST_F(ImagePipelineTest, MissingAssetFailsAndTheFailureIsRemembered) {
  TestDir dir;
  AssetsAddRoot(base::Str(dir.path.c_str()));
  EXPECT_EQ(State(base::Str("img/late.png")), ImageFailed);
  fixtures::Bytes png = RedPng();
  std::filesystem::create_directories(dir / "img");
  std::ofstream(dir / "img/late.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  EXPECT_EQ(State(base::Str("img/late.png")), ImageFailed);  // until the stores are cleared
  ImageCacheClear(app);
  EXPECT_EQ(State(base::Str("img/late.png")), ImageFailed);  // the asset's absence is still remembered
  ImageCacheClear();
  ImageCacheClear(app);
  EXPECT_EQ(State(base::Str("img/late.png")), ImageLoading);
  Settle();
  EXPECT_EQ(State(base::Str("img/late.png")), ImageReady);
}

TEST_F(ImagePipelineTest, SvgAssetsAreDrawnFromTheSvgCache) {
  TestDir dir;
  std::ofstream(dir / "logo.svg") << kSvgText;
  AssetsAddRoot(base::Str(dir.path.c_str()));
  int len = 0;
  EXPECT_NE(ImageVectorForSrc(lookup, base::Str("logo.svg"), &len), nullptr);
  EXPECT_GT(len, 0);
  EXPECT_EQ(ImageVectorForSrc(lookup, base::Str("logo.png"), &len), nullptr);
}

TEST_F(ImagePipelineTest, WithoutAPaintApplicationOnlySvgBytesAreDecoded) {
  ImageLookup bare;  // no application, no paint application: the process-wide store
  std::string png = "data:image/png;base64," + Base64(RedPng());
  EXPECT_EQ(ImageSrcState(bare, base::Str(png.c_str()), nullptr), ImageLoading);  // no slot
  EXPECT_EQ(ImageCacheResourceCount(nullptr), 0);
  std::string svg = std::string("data:image/svg+xml,") + kSvgText;
  int len = 0;
  EXPECT_NE(ImageVectorForSrc(bare, base::Str(svg.c_str()), &len), nullptr);
  EXPECT_EQ(ImageCacheResourceCount(nullptr), 1);
}

TEST_F(ImagePipelineTest, EncodedBytesShareOneSlotUntilDropped) {
  fixtures::Bytes png = RedPng(), copy = png;
  ImageSource a = ImageSource::FromImage(png.data(), int(png.size()));
  ImageSource b = ImageSource::FromImage(copy.data(), int(copy.size()));
  double secs = 0;
  EXPECT_EQ(ImageSourceState(lookup, a, &secs), ImageLoading);
  EXPECT_EQ(ImageSourceState(lookup, b, &secs), ImageLoading);
  EXPECT_EQ(ImageCacheEncodedCount(app), 1);
  Settle();
  EXPECT_EQ(ImageSourceState(lookup, b, &secs), ImageReady);
  EXPECT_EQ(ImageForSource(lookup, a), ImageForSource(lookup, b));
  EXPECT_TRUE(ImageDropEncoded(app, png.data(), int(png.size())));
  EXPECT_FALSE(ImageDropEncoded(app, png.data(), int(png.size())));
  EXPECT_EQ(ImageCacheEncodedCount(app), 0);
  EXPECT_EQ(ImageSourceState(lookup, a, &secs), ImageLoading);  // decoded again
  EXPECT_EQ(ImageCacheEncodedCount(app), 1);
}

TEST_F(ImagePipelineTest, ClearDuringADecodeDiscardsItsResult) {
  std::string url = "data:image/png;base64," + Base64(RedPng(64, 64));
  base::Str src(url.c_str());
  ASSERT_EQ(State(src), ImageLoading);
  ImageResourceSlot* slot = ImageSlotFor(lookup, src);
  ASSERT_TRUE(slot && slot->image);
  RenderImage* placeholder = slot->image;
  RenderImageRetain(placeholder);  // kept to look at after the clear
  ImageCacheClear(app);
  EXPECT_EQ(ImageCacheResourceCount(app), 0);
  Settle();  // the completion arrives after the clear
  EXPECT_EQ(placeholder->status, RenderImageLoading);
  EXPECT_EQ(placeholder->frames.len, 0);  // the decoded frames were freed, not handed over
  RenderImageRelease(placeholder);
  EXPECT_EQ(State(src), ImageLoading);  // asked again: a new decode
  Settle();
  EXPECT_EQ(State(src), ImageReady);
}

TEST_F(ImagePipelineTest, RemovingTheFirstOfThreeSlotsMovesTheLastIntoItsPlace) {
  ImageCache cache;
  for (const char* s : {"data:,a<svg/>", "data:,b<svg/>", "data:,c<svg/>"}) {
    ImageResourceSlot slot;
    slot.src = strdup(s);
    slot.srcLen = int(std::strlen(s));
    slot.used = 1;
    cache.store->resources.Append(slot);
  }
  cache.Remove(base::Str("data:,a<svg/>"));
  ASSERT_EQ(cache.Len(), 2);
  EXPECT_STREQ(cache.store->resources[0].src, "data:,c<svg/>");
  EXPECT_STREQ(cache.store->resources[1].src, "data:,b<svg/>");
  cache.Remove(base::Str("nothing"));
  EXPECT_EQ(cache.Len(), 2);
}

// A ready image of w x h pixels whose surface costs nothing until it is drawn into.
RenderImage* LargeImage(int w, int h) {
  ImageFrame frame;
  frame.widthPx = w;
  frame.heightPx = h;
  frame.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  return RenderImageWithFrame(frame);
}

ImageResourceSlot SlotOf(const char* src, RenderImage* image, u64 lastFrame) {
  ImageResourceSlot slot;
  slot.src = strdup(src);
  slot.srcLen = int(std::strlen(src));
  slot.image = image;
  slot.lastFrame = lastFrame;
  slot.used = 1;
  return slot;
}

std::vector<std::string> Sources(const ImageStore* store) {
  std::vector<std::string> out;
  for (const ImageResourceSlot& s : store->resources) out.push_back(s.src);
  return out;
}

TEST_F(ImagePipelineTest, IdleReadyImagesAreReleasedOldestFirstOncePastTheBudget) {
  for (int i = 0; i < 2000; i++) ImageFrameAdvance();
  u64 now = ImageFrameNow();
  constexpr u64 kMiB64 = 64ull << 20;
  ImageCache cache;
  ImageStore* store = cache.store;
  store->resources.Append(SlotOf("a", LargeImage(4096, 4096), now - 500));
  store->resources.Append(SlotOf("b", LargeImage(4096, 4096), now - 300));
  store->resources.Append(SlotOf("recent", LargeImage(4096, 4096), now - 10));
  store->resources.Append(SlotOf("failed", nullptr, now - 1900));
  store->resources.Append(SlotOf("loading", RenderImageNewLoading(), now - 1900));
  store->resources.Append(SlotOf("oldest", LargeImage(4096, 4096), now - 1000));
  EXPECT_EQ(ImagePixelBytes(store->resources[0].image), kMiB64);
  // 256 MiB exactly: within the budget, nothing goes.
  EXPECT_EQ(ImageStoreEvictIdle(store, kImageStoreBudgetBytes), 0);
  store->resources.Append(SlotOf("h", LargeImage(4096, 4096), now - 400));
  // 320 MiB: the least recently used idle image goes, and only it.
  EXPECT_EQ(ImageStoreEvictIdle(store, kImageStoreBudgetBytes), 1);
  EXPECT_EQ(Sources(store), (std::vector<std::string>{"a", "b", "recent", "failed", "loading", "h"}));
  // With no room at all every idle ready image goes; the recent one, the failure and the
  // loading image stay.
  EXPECT_EQ(ImageStoreEvictIdle(store, 0), 3);
  EXPECT_EQ(Sources(store), (std::vector<std::string>{"recent", "failed", "loading"}));
}

TEST_F(ImagePipelineTest, ALookupPastTheBudgetReleasesIdleImagesWhichDecodeAgain) {
  std::string url = "data:image/png;base64," + Base64(RedPng());
  base::Str src(url.c_str());
  ASSERT_EQ(State(src), ImageLoading);
  Settle();
  ASSERT_EQ(State(src), ImageReady);
  // A big idle image in the same store puts it past the budget.
  ImageStore* store = ImageResourceStore(lookup);
  store->resources.Append(SlotOf("big", LargeImage(8192, 8200), ImageFrameNow()));
  for (u64 i = 0; i < kImageIdleFrames; i++) ImageFrameAdvance();
  EXPECT_EQ(State(src), ImageReady);  // looked up again: no longer idle
  EXPECT_EQ(ImageCacheResourceCount(app), 2);
  // A new source's lookup makes room: the idle big image goes, the one just used stays.
  std::string other = "data:image/png;base64," + Base64(RedPng(5, 5));
  EXPECT_EQ(State(base::Str(other.c_str())), ImageLoading);
  EXPECT_EQ(ImageCacheResourceCount(app), 2);
  EXPECT_EQ(State(src), ImageReady);
  Settle();
  // Each frame drawn counts.
  u64 before = ImageFrameNow();
  TestDraw(TestWindowOpen(app, kNoEntity, 40, 30, 1));
  EXPECT_GT(ImageFrameNow(), before);
}

TEST(ImageSrcIsLocal, PathsAndDataUrlsAreLocal) {
  EXPECT_FALSE(ImageSrcIsLocal(base::Str("https://example.invalid/a.png")));
  EXPECT_TRUE(ImageSrcIsLocal(base::Str("img/a.png")));
  EXPECT_TRUE(ImageSrcIsLocal(base::Str("data:image/png;base64,AAAA")));
  EXPECT_FALSE(ImageSrcIsLocal(base::Str("")));
}

// --- Web addresses on a loopback server ---

TEST_F(ImagePipelineTest, WebImageLoadsThenIsReadyAndAFailureStays) {
  fixtures::Bytes png = RedPng();
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/slow.png") server.WaitRelease();
    if (r.target == "/missing.png") return (void)c.Respond(404, "no");
    c.Respond(200, std::string(png.begin(), png.end()));
  });
  TimeNowPin(100);
  std::string slow = server.Url("/slow.png");
  double secs = -1;
  EXPECT_EQ(State(base::Str(slow.c_str()), &secs), ImageLoading);
  EXPECT_EQ(secs, 0);
  TimeNowPin(100.5);
  EXPECT_EQ(State(base::Str(slow.c_str()), &secs), ImageLoading);  // the fetch is in flight
  EXPECT_DOUBLE_EQ(secs, 0.5);
  server.Release();
  TimeNowUnpin();
  Settle();
  State(base::Str(slow.c_str()));  // takes the body, starts the decode
  Settle();
  EXPECT_EQ(State(base::Str(slow.c_str())), ImageReady);
  ASSERT_NE(ImageForSrc(lookup, base::Str(slow.c_str())), nullptr);
  std::string missing = server.Url("/missing.png");
  EXPECT_EQ(State(base::Str(missing.c_str())), ImageLoading);
  Settle();
  EXPECT_EQ(State(base::Str(missing.c_str())), ImageFailed);
  Settle();
  EXPECT_EQ(State(base::Str(missing.c_str())), ImageFailed);  // remembered: not fetched again
  EXPECT_EQ(server.RequestCount(), 2);
}

}  // namespace
}  // namespace vorn
