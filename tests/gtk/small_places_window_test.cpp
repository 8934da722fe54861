// The small places in the program's real window on a private X server: Ctrl+K "Show Environment
// Variables" lists HOME and a variable the test gave the program; with a stand-in `tailscale`
// first on PATH (a script printing a fixture file), Ctrl+K "Show Tailscale Devices" lists its
// devices; the status area's "A" opens the authenticator's import dialog, an otpauth link typed
// and Import list the account with the code oathtool gives, a click copies it (read back with
// xclip) and clipboard history leaves it out, while a text xclip puts on the clipboard shows in
// Ctrl+K "Clipboard History" without a key pressed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "layout_dump_window_test.h"

namespace {

class SmallPlacesWindow : public LayoutDumpWindowTest {
 protected:
  SmallPlacesWindow() : LayoutDumpWindowTest("small_places_window") {}
  bool ClickText(const std::string& text) {
    std::vector<LayoutBox> boxes = BoxesWithText(Boxes(), text);
    if (boxes.empty()) return false;
    ClickAt(int(boxes.back().CentreX()), int(boxes.back().CentreY()));
    return true;
  }
  void RunPaletteCommand(const std::string& main, const std::string& title) {
    Keys(main, "ctrl+k");
    ASSERT_TRUE(Eventually([&] { return Shows(title); })) << "the palette offers " << title;
    Type(main, title);
    Keys(main, "Return");
  }
  // The first box of the last frame whose text is six digits; null when none is.
  static const LayoutBox* CodeBox(const std::vector<LayoutBox>& boxes) {
    for (const LayoutBox& b : boxes) {
      if (b.text.size() != 6) continue;
      bool digits = true;
      for (char c : b.text) digits = digits && c >= '0' && c <= '9';
      if (digits) return &b;
    }
    return nullptr;
  }
  std::string ShownCode() const {
    std::vector<LayoutBox> boxes = Boxes();
    const LayoutBox* b = CodeBox(boxes);
    return b ? b->text : "";
  }
  // Clicks where the code is shown. By its place, not its text: the thirty-second step may turn
  // between reading the code and clicking it, and the next code takes the same place.
  bool ClickShownCode() {
    std::vector<LayoutBox> boxes = Boxes();
    const LayoutBox* b = CodeBox(boxes);
    if (!b) return false;
    ClickAt(int(b->CentreX()), int(b->CentreY()));
    return true;
  }
};

TEST_F(SmallPlacesWindow, PaletteShowsTheEnvironment) {
  std::string main = Launch({{"MVX_PLACE_PROBE", "probe-value"}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  RunPaletteCommand(main, "Show Environment Variables");
  ASSERT_TRUE(Eventually([&] { return Shows("Environment variable"); })) << "the place's header";
  // The environment may be long: the filter narrows the rows to the ones looked for.
  Type(main, "/HOME");
  EXPECT_TRUE(Eventually([&] { return Shows("HOME"); })) << "the place lists HOME";
  Keys(main, "BackSpace BackSpace BackSpace BackSpace");
  Type(main, "MVX_PLACE");
  EXPECT_TRUE(Eventually([&] { return Shows("MVX_PLACE_PROBE") && Shows("probe-value"); }))
      << "and the program's own variables with their values";
  Shot(main, "environment.png");
}

TEST_F(SmallPlacesWindow, PaletteShowsTheStandInsTailscaleDevices) {
  std::string bin = fx_.root / "bin";
  mkdir(bin.c_str(), 0755);
  std::string script = bin + "/tailscale";
  std::ofstream(script) << "#!/bin/sh\ncat '" << MVX_TEST_DATA_DIR << "/tailscale/status.json'\n";
  chmod(script.c_str(), 0755);
  const char* path = getenv("PATH");
  std::string withStandIn = bin + ":" + (path ? path : "/usr/bin:/bin");
  std::string main = Launch({{"PATH", withStandIn.c_str()}});
  ASSERT_FALSE(main.empty()) << "no window appeared";
  RunPaletteCommand(main, "Show Tailscale Devices");
  EXPECT_TRUE(Eventually([&] { return Shows("workstation (you)") && Shows("apple") && Shows("Berry"); }))
      << "the stand-in's devices";
  EXPECT_TRUE(Shows("100.64.0.3") && Shows("berry.tail1234.ts.net"));
  // The state column holds its words whole. Cut to a column that has no room for the cell's
  // padding, they came out narrower than the five letters of the header above them.
  std::vector<LayoutBox> boxes = Boxes();
  std::vector<LayoutBox> header = BoxesWithText(boxes, "State");
  ASSERT_FALSE(header.empty());
  for (const char* word : {"online", "offline"}) {
    std::vector<LayoutBox> cells = BoxesWithText(boxes, word);
    ASSERT_FALSE(cells.empty()) << word;
    EXPECT_GT(cells[0].w, header[0].w) << word << " is cut";
  }
  Shot(main, "tailscale.png");
}

std::string SmallPlacesOathtool(const std::string& secret, long long at) {
  std::string code = ShellOut("oathtool --totp -b " + secret + " -N @" + std::to_string(at) + " 2>/dev/null");
  while (!code.empty() && (code.back() == '\n' || code.back() == '\r')) code.pop_back();
  return code;
}

TEST_F(SmallPlacesWindow, AuthenticatorImportsCopiesSecretlyAndHistoryTakesOtherTexts) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
  if (access("/usr/bin/oathtool", X_OK) != 0) GTEST_SKIP() << "oathtool is not installed";
  const std::string secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
  std::string main = Launch();
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("A"); })) << "the authenticator's button";
  ASSERT_TRUE(ClickText("A"));
  ASSERT_TRUE(Eventually([&] { return Shows("Add authenticator accounts"); })) << "the import dialog";
  Type(main, "otpauth://totp/Probe:me?secret=" + secret + "&issuer=Probe");
  ASSERT_TRUE(ClickText("Import"));
  ASSERT_TRUE(Eventually([&] { return Shows("Authenticator") && Shows("Probe") && !ShownCode().empty(); }))
      << "the list with the account and its code";
  // The code of the second it was drawn: oathtool's for a second around now.
  std::set<std::string> codes;
  long long now = (long long)time(nullptr);
  for (long long t = now - 3; t <= now + 3; t++) codes.insert(SmallPlacesOathtool(secret, t));
  std::string shown = ShownCode();
  EXPECT_TRUE(codes.count(shown)) << shown;
  Shot(main, "authenticator.png");

  ASSERT_TRUE(ClickShownCode());
  std::string copied;
  Eventually([&] {
    copied = ShellOut(Display() + "timeout 5 xclip -selection clipboard -o 2>/dev/null");
    return copied.size() == 6;
  });
  codes.clear();
  now = (long long)time(nullptr);
  for (long long t = now - 5; t <= now + 1; t++) codes.insert(SmallPlacesOathtool(secret, t));
  EXPECT_TRUE(codes.count(copied)) << "the copied code: " << copied;

  Keys(main, "Escape");
  bool closed = Eventually([&] { return !Shows("Import more"); });
  Shot(main, "after_escape.png");
  ASSERT_TRUE(closed) << "Escape closes the list";
  RunPaletteCommand(main, "Clipboard History");
  ASSERT_TRUE(Eventually([&] { return Shows("Clipboard History"); }));
  std::string put =
      Display() + "sh -c 'printf %s \"a probe text from xclip\" | xclip -i -selection clipboard' >/dev/null 2>&1";
  ASSERT_EQ(std::system(put.c_str()), 0);
  EXPECT_TRUE(Eventually([&] { return Shows("a probe text from xclip"); })) << "listed without a key pressed";
  EXPECT_FALSE(Shows(copied)) << "the code was copied marked secret: not in the history";
  Shot(main, "clipboard_history.png");
}

}  // namespace
