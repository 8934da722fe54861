// The failure display's state: one chrome per name and id scope within a frame, a new text that
// keeps both flags, Details folding and unfolding, and Copy filling the clipboard with the whole
// text and marking the chrome copied.

#include "vorn/shell/failure_chrome.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/script_view.h"

namespace vorn {
namespace {

// These tests call ChromeFor and the ScriptView handlers directly and draw no frame, so the window
// is opened with kNoEntity and the Ctx is filled in by hand.
class FailureChromeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 200, 100, 1);
    ctx.app = app;
    ctx.window = window;
    ctx.scope = 77;
  }
  void TearDown() override { TestAppFree(app); }
  // The text is a pointer with a length, and a null pointer is swapped for "" because std::string
  // must not be built from null.
  std::string Text(const FailureChrome* c) { return std::string(c->text.s ? c->text.s : "", (size_t)c->text.len); }
  App* app = nullptr;
  Window* window = nullptr;
  Ctx ctx;
};

TEST_F(FailureChromeTest, OnePerNameAndScopeAndANewTextKeepsTheFlags) {
  FailureChrome* banner = ChromeFor(&ctx, base::Str("shell-banner"), base::Str("first"));
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(Text(banner), "first");
  EXPECT_FALSE(banner->details_open);
  EXPECT_FALSE(banner->copied);
  FailureChrome* overlay = ChromeFor(&ctx, base::Str("shell-failure"), base::Str("first"));
  EXPECT_NE(overlay, banner);
  Ctx other = ctx;
  other.scope = 78;
  EXPECT_NE(ChromeFor(&other, base::Str("shell-banner"), base::Str("first")), banner);
  banner->details_open = true;
  banner->copied = true;
  // Getting the same pointer back for "second" shows that the text is no part of the key: name and
  // scope find the chrome, and the flags set by hand above must survive the update.
  EXPECT_EQ(ChromeFor(&ctx, base::Str("shell-banner"), base::Str("second")), banner);
  EXPECT_EQ(Text(banner), "second");
  EXPECT_TRUE(banner->details_open);
  EXPECT_TRUE(banner->copied);
  // A Ctx with nothing filled in gives null instead of a chrome.
  Ctx none;
  EXPECT_EQ(ChromeFor(&none, base::Str("shell-banner"), base::Str("x")), nullptr);
}

TEST_F(FailureChromeTest, DetailsToggleAndCopyFillsTheClipboard) {
  TestPlatformClipboardClear();
  FailureChrome* c = ChromeFor(&ctx, base::Str("shell-failure"), base::Str("This view could not be rendered\n\nbad"));
  ASSERT_NE(c, nullptr);
  // The chrome travels to the handler as an address cast to u64, and the other two pointers may be
  // null here.
  ScriptView::OnFailureToggle(nullptr, &ctx, nullptr, (u64)c);
  EXPECT_TRUE(c->details_open);
  ScriptView::OnFailureToggle(nullptr, &ctx, nullptr, (u64)c);
  EXPECT_FALSE(c->details_open);
  ScriptView::OnFailureCopy(nullptr, &ctx, nullptr, (u64)c);
  EXPECT_TRUE(c->copied);
  // The arena holds the text read back, so it is deleted after the comparison.
  base::Arena* arena = base::ArenaNew();
  base::Str copied = TestReadFromClipboard(arena);
  EXPECT_EQ(std::string(copied.s ? copied.s : "", (size_t)copied.len), "This view could not be rendered\n\nbad");
  base::ArenaDelete(arena);
  // An empty text copies nothing but still shows the mark.
  TestPlatformClipboardWrite(base::Str("kept"));
  // This name is new within the test, so its copied flag starts false and the check below proves
  // that the handler set it.
  FailureChrome* empty = ChromeFor(&ctx, base::Str("shell-banner"), base::Str());
  ScriptView::OnFailureCopy(nullptr, &ctx, nullptr, (u64)empty);
  EXPECT_TRUE(empty->copied);
  arena = base::ArenaNew();
  copied = TestReadFromClipboard(arena);
  EXPECT_EQ(std::string(copied.s ? copied.s : "", (size_t)copied.len), "kept");
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
