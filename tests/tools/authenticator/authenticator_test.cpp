// The authenticator's dialogs in a headless window: opening with no account shows the import
// dialog, an otpauth link imports and shows the list, unreadable text leaves a message, a row
// click copies the current code marked secret, Export copies the JSON marked secret, Remove All
// asks for a second click; one countdown stands above accounts of one period and each row has
// its own otherwise; the list is kept as a PNG.
#include "tools/authenticator/authenticator.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "dock_window.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "test_str.h"
#include "tools/authenticator/authenticator_codes.h"
#include "tools/authenticator/authenticator_import.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/text/input_state.h"

namespace {

// Drives the authenticator's two dialogs by calling their handlers directly, then checks the
// view's flags, the account store, the clipboard and the texts of a freshly built element tree. A
// typical test opens the tool, passes links through the import dialog's OK handler and goes on in
// the list that this opens. Accounts live outside the view, so the fixture empties the store
// before the window opens and again before the base teardown; otherwise one test's accounts would
// change which dialog the next one sees.
struct AuthenticatorTest : DockWindowTest {
  void SetUp() override {
    DockWindowTest::SetUp();
    FavoritesInit();
    // A store that cannot be emptied fails here, and gtest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(AuthAccountsDeleteAll());
    OpenWindow(800, 600);
  }
  void TearDown() override {
    AuthAccountsDeleteAll();
    DockWindowTest::TearDown();
  }
  vorn::Ctx Ctx() { return vorn::Ctx{app, window, base::GetTempArena(), viewId, 0}; }
  std::vector<std::string> Texts() {
    vorn::Ctx ctx = Ctx();
    std::vector<std::string> out;
    vorn::ElTreeTexts(RenderAuthenticator(view, &ctx), &out);
    return out;
  }
  // Counts texts made of digits and one final "s": "17s" counts, while "s", "17 s" and a bare code
  // do not. An account named "12s" would count too, so test accounts need other names.
  int Countdowns() {
    int n = 0;
    for (const std::string& t : Texts()) {
      bool seconds = t.size() >= 2 && t.back() == 's';
      for (size_t i = 0; seconds && i + 1 < t.size(); i++) seconds = isdigit((unsigned char)t[i]);
      n += seconds ? 1 : 0;
    }
    return n;
  }
  // Replaces whatever the input held, so a second call does not append to text left by a failed
  // import.
  void Import(const std::string& text) {
    vorn::InputSetValue(&view->authImportInput, S(text));
    vorn::Ctx ctx = Ctx();
    AuthImportOnOk(view, &ctx, nullptr);
  }
  std::string Clipboard() { return Text(vorn::ClipboardGetText(base::GetTempArena(), window)); }
  bool ClipboardSecret() { return vorn::ClipboardGetOffer().isPrivate; }
};

TEST_F(AuthenticatorTest, ImportThenCopyACodeMarkedSecret) {
  vorn::Ctx ctx = Ctx();
  CmdRun(view, &ctx, kCmdAuthenticator);
  ASSERT_TRUE(view->authImportOpen) << "no account: the import dialog";
  EXPECT_EQ(Text(view->authImportInput.placeholder), "otpauth-migration://offline?data=...");
  Import("hello");
  EXPECT_EQ(view->authImportError, kAuthUnreadableMessage);
  EXPECT_TRUE(view->authImportOpen);
  EXPECT_EQ(Text(vorn::InputValue(&view->authImportInput)), "hello") << "the text stays for correction";
  Import("otpauth://totp/GitHub:me?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&issuer=GitHub");
  ASSERT_TRUE(view->authListOpen);
  EXPECT_FALSE(view->authImportOpen);
  EXPECT_EQ(AuthAccountCount(), 1);
  std::vector<std::string> texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "GitHub"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "me"), texts.end());

  // The code may roll over between the click and the check. With a 30 s period, 59 falls in step 1
  // and 60 in step 2, so the codes of both times are accepted.
  time_t before = time(nullptr);
  AuthOnRow(view, &ctx, nullptr, 0);
  time_t after = time(nullptr);
  AuthAccountInfo account;
  ASSERT_TRUE(AuthAccountAt(0, &account));
  TempArenaScope scope;
  std::string copied = Clipboard();
  EXPECT_TRUE(copied == Text(CodeTemp(account, before)) || copied == Text(CodeTemp(account, after))) << copied;
  EXPECT_TRUE(ClipboardSecret()) << "marked secret, so clipboard history skips it";

  AuthOnExport(view, &ctx, nullptr);
  // With start position 0, rfind can match only at the very beginning, so this is a prefix test.
  // It also shows that the export replaced the copied code, so the secret mark checked next
  // belongs to the export.
  EXPECT_EQ(Clipboard().rfind("[{\"issuer\":\"GitHub\",\"name\":\"me\",\"secret\":", 0), 0u) << Clipboard();
  EXPECT_TRUE(ClipboardSecret());
}

TEST_F(AuthenticatorTest, RemoveAllTakesASecondClick) {
  vorn::Ctx ctx = Ctx();
  AppOpenAuthenticator(view, &ctx);
  Import("otpauth://totp/A?secret=GEZDGNBV");
  ASSERT_TRUE(view->authListOpen);
  AuthOnDeleteAll(view, &ctx, nullptr);
  EXPECT_TRUE(view->authDeleteArmed);
  EXPECT_EQ(AuthAccountCount(), 1);
  std::vector<std::string> texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Click again to remove all"), texts.end());
  // Runs between the two clicks, so the second click also proves that the armed state survived a
  // scroll.
  AuthOnScroll(view, &ctx, nullptr);
  EXPECT_TRUE(view->authDeleteArmed) << "scrolling keeps it armed";
  AuthOnDeleteAll(view, &ctx, nullptr);
  EXPECT_EQ(AuthAccountCount(), 0);
  EXPECT_FALSE(view->authListOpen);
  EXPECT_FALSE(view->authDeleteArmed);
  EXPECT_EQ(RenderAuthenticator(view, &ctx), nullptr) << "closed";
}

TEST_F(AuthenticatorTest, CancelReturnsToTheListOrCloses) {
  vorn::Ctx ctx = Ctx();
  AppOpenAuthenticator(view, &ctx);
  AuthImportOnCancel(view, &ctx, nullptr);
  EXPECT_FALSE(view->authImportOpen || view->authListOpen) << "no account: closed";
  AppOpenAuthenticator(view, &ctx);
  Import("otpauth://totp/A?secret=GEZDGNBV");
  AuthOnImportMore(view, &ctx, nullptr);
  ASSERT_TRUE(view->authImportOpen);
  AuthImportOnCancel(view, &ctx, nullptr);
  EXPECT_TRUE(view->authListOpen) << "with accounts: back to the list";
  AuthOnClose(view, &ctx, nullptr);
  EXPECT_FALSE(view->authListOpen);
}

TEST_F(AuthenticatorTest, OneCountdownForOnePeriodElseOnePerRow) {
  vorn::Ctx ctx = Ctx();
  AppOpenAuthenticator(view, &ctx);
  // One import takes several links, one per line; neither names a period, so both get the default.
  Import("otpauth://totp/A?secret=GEZDGNBV\notpauth://totp/B?secret=MFRGGZDF");
  ASSERT_TRUE(view->authListOpen);
  EXPECT_EQ(Countdowns(), 1) << "all at 30 s: one countdown above the list";
  AuthOnImportMore(view, &ctx, nullptr);
  Import("otpauth://totp/C?secret=MZXW6YTB&period=60");
  ASSERT_TRUE(view->authListOpen);
  // The second import adds to the first, giving three rows. A shared countdown left above them
  // would make the count 4.
  EXPECT_EQ(Countdowns(), 3) << "periods 30 and 60: a countdown per row";
}

TEST_F(AuthenticatorTest, TheTickRedrawsWhenTheSecondChanged) {
  vorn::Ctx ctx = Ctx();
  EXPECT_FALSE(AuthenticatorShown(view));
  AppOpenAuthenticator(view, &ctx);
  Import("otpauth://totp/A?secret=GEZDGNBV");
  EXPECT_TRUE(AuthenticatorShown(view)) << "the timer runs while the list is open";
  // Sets the recorded second back so that the tick finds a different one without the test having
  // to wait.
  view->authRenderedSecond = 0;
  // Opening and importing may already have asked for a redraw; clearing the flag ties the final
  // check to the tick.
  window->redraw = false;
  AuthenticatorOnTick(view, &ctx, nullptr);
  EXPECT_TRUE(window->redraw);
}

TEST_F(AuthenticatorTest, ListDrawnAsPng) {
  vorn::Ctx ctx = Ctx();
  AppOpenAuthenticator(view, &ctx);
  // Digits and algorithm differ but no link sets a period, so the single countdown is still
  // expected below.
  Import(
      "otpauth://totp/GitHub:octocat?secret=GEZDGNBVGY3TQOJQ&issuer=GitHub\n"
      "otpauth://totp/Mail?secret=MFRGGZDFMZTWQ2LK&digits=8\n"
      "otpauth://totp/Bank:me?secret=MZXW6YTBOI&algorithm=SHA256");
  ASSERT_TRUE(view->authListOpen);
  // The first draw brings the dialog in, so that the clock step has an entrance to finish before
  // the second draw.
  Draw();
  vorn::TestAdvanceClock(app, 400);  // the dialog's entrance
  Draw();
  vorn::HeadlessFrame frame(window, 800, 600);
  EXPECT_TRUE(frame.WritePng("authenticator_png", "list.png"));
  EXPECT_EQ(Countdowns(), 1);
  // The dialog draws over the window's middle: dark ink of its texts there.
  int ink = 0;
  // Samples the central 400 by 300 pixels, 120000 in all, and counts those whose first channel is
  // below 90. Just over 200 are enough, so the check tolerates changes in font or layout but not
  // an empty light area.
  for (int y = 150; y < 450; y++)
    for (int x = 200; x < 600; x++) ink += frame.At(x, y)[0] < 90 ? 1 : 0;
  EXPECT_GT(ink, 200);
}

}  // namespace
