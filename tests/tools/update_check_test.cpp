// Self-update: the hand-off arguments, the two version comparisons, the trusted prefixes, the
// query escape and the app-specific machine id as tables; then, against an HTTPS stand-in on
// 127.0.0.1 with a throwaway authority, the check (offers, latest, refused documents), the
// command's busy and open-dialog cases, a copy that cannot replace itself, the verified download
// (size, hash, redirects), the installation over a release folder made here with its relauncher
// starting the new executable, an older version refused, and a cancelled quit. The update dialog
// is kept as a PNG.

#include "tools/update_check.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "build_view.h"
#include "dock_window.h"
#include "headless_frame.h"
#include "http_test_server.h"
#include "https_test_front.h"
#include "text_tab/text_editor.h"
#include "transfer/digests.h"
#include "vorn/base/exec.h"
#include "vorn/base/http.h"
#include "vorn/base/sha256.h"
#include "vorn/component/component_test.h"
#include "vorn/runtime/window_services.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"

namespace {

// Tests self-update from its argument and version rules up to a replaced release folder. A plain
// HTTP server holds the replies by path, a TLS front stands before it, and environment variables
// point the update code at that front. Checks and downloads run in the background, and their
// results reach the window only when the test drains the main queue, so each flow starts an
// action, drains until a condition holds and then looks at notices, files and requests. The
// installation tests add a release folder and a child process playing the running program, whose
// end lets the relauncher go on.
std::string UpStd(base::Str s) { return std::string(s.s ? s.s : "", size_t(s.len > 0 ? s.len : 0)); }
// Passes the length along with the pointer, so zero bytes inside an archive do not end the data
// early when UpSha256Hex digests it.
base::Str UpS(const std::string& s) { return base::Str(s.data(), (int)s.size()); }

// Writes two lower-case digits per byte, high half first: 0xaf becomes "af". A smaller n gives a
// shortened digest, as the request test does with 16 of 32 bytes.
std::string UpHex(const u8* bytes, int n) {
  static const char k[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < n; i++) {
    out += k[bytes[i] >> 4];
    out += k[bytes[i] & 15];
  }
  return out;
}

std::string UpSha256Hex(const std::string& data) {
  u8 d[32];
  vorn::shell::Sha256(UpS(data), d);
  return UpHex(d, 32);
}

// Reads in binary so that archive bytes arrive unchanged. A file that cannot be opened gives an
// empty string, which then fails the caller's comparison.
std::string UpReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// --- Tables ---

TEST(UpdateArgs, HandOffTable) {
  // The result is -1 when the program should go on starting, 0 when the hand-off was taken and 1
  // when an option is malformed. Names match in any letter case, values must be present and
  // non-empty, a number must consist of digits to its end, and unknown arguments are passed over.
  struct Case {
    std::vector<const char*> args;
    int want;
  } cases[] = {
      {{}, -1},
      {{"-update-self-to", "/x/app"}, 0},
      {{"-UPDATE-SELF-TO", "/x/app", "-sleep-ms", "5"}, 0},
      {{"-sleep-ms", "5", "-update-parent-pid", "123", "-delete-file", "/tmp/z"}, -1},
      {{"-SLEEP-MS", "5"}, -1},
      {{"-sleep-ms", "5x"}, 1},
      {{"-sleep-ms", "-5"}, 1},
      {{"-sleep-ms", ""}, 1},
      {{"-sleep-ms"}, 1},
      {{"-update-parent-pid", "12", "-update-self-to"}, 1},
      {{"-update-self-to", ""}, 1},
      {{"-delete-file", ""}, 1},
      {{"/some/path", "--other", "-sleep-ms", "0"}, -1},
      {{"-update-self-to", "-sleep-ms"}, 0},  // the name's value is taken as it is
  };
  for (const Case& c : cases) {
    // Laid out like the arguments of main: the program name first and a null pointer last. The
    // count passed on leaves the null out.
    std::vector<char*> argv = {const_cast<char*>("MorvaneFileManager")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(HandleUpdateArgs((int)argv.size() - 1, argv.data()), c.want) << shown;
  }
}

TEST(UpdateVersions, NewerTable) {
  struct Case {
    const char* r;
    const char* l;
    bool newer;
  } cases[] = {
      {"26.11.26.1", "26.11.26", true},
      {"26.11.26.0", "26.11.26", false},
      {"26.11.26", "26.11.26", false},
      {"27", "26.11.26", true},
      {"26.x", "26.11.26", false},
      {"26.12", "26.11.26", true},
      {"26.11.3", "26.11.26", false},
      {"26..27", "26.11.26", false},
      {"26.11.26.", "26.11.26", false},
      {"", "26.11.26", false},
      {"026.11.27", "26.11.26", true},
      {"26.11.26", "26.11.26.1", false},
      {"99999999999999999999999", "26", true},
      {"26.11.-1", "26.11.26", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UpdateVersionIsNewer(c.r, c.l), c.newer) << c.r << " vs " << c.l;
}

TEST(UpdateVersions, InstallableTable) {
  struct Case {
    const char* v;
    bool ok;
  } cases[] = {
      {"26.11.26", true},    {"26.11.26.0", true}, {"26.11.27", true},   {"27", true},
      {"26.11.25", false},   {"26.10.99", false},  {"", false},          {"26.11", false},
      {"26.11.26-rc", true}, {"x", false},         {"26.11.26.1", true}, {"26.11.25.9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UpdateVersionInstallable(c.v, "26.11.26"), c.ok) << c.v;
}

TEST(UpdateUrls, QueryEscapeTable) {
  // Letters, digits, dot, hyphen and underscore stay as they are; other bytes become a percent
  // sign and two upper-case digits. Escaping goes byte by byte, so the two UTF-8 bytes of one
  // accented letter give "%C3%A9".
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"26.11.26", "26.11.26"},         {"linux-6.1.0", "linux-6.1.0"}, {"a b~c", "a%20b%7Ec"},
      {"x_y/z?&=", "x_y%2Fz%3F%26%3D"}, {"\xc3\xa9", "%C3%A9"},         {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UpStd(QueryEscapeTemp(c.in)), c.out) << c.in;
}

TEST(UpdateUrls, TrustedPrefixesComeFromTheEnvironmentAndMatchExactly) {
  setenv("MVX_UPDATE_SITE", "https://site.test", 1);
  // One variable carries several prefixes separated by spaces. The last has no slash after its
  // host, to show that a host in the list is closed off in the same way as the site.
  setenv("MVX_UPDATE_DOWNLOAD_PREFIXES",
         "https://dl.test/software/morvanefilemanager/ http://plain.test/ https://h2.test", 1);
  struct Case {
    const char* url;
    bool trusted;
  } cases[] = {
      {"https://site.test/new.zip", true},
      {"https://site.test.evil/new.zip", false},
      {"https://dl.test/software/morvanefilemanager/a.zip", true},
      {"https://dl.test/software/other/a.zip", false},
      {"HTTPS://site.test/new.zip", false},
      {"http://site.test/new.zip", false},
      {"http://plain.test/a.zip", false},  // a plain http prefix is never trusted
      {"https://h2.test/a.zip", true},
      {"https://h2.test.evil/a.zip", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTrustedUpdateUrl(c.url), c.trusted) << c.url;
  EXPECT_EQ(UpStd(UpdateSiteTemp()), "https://site.test/");
  setenv("MVX_UPDATE_SITE", "http://site.test/", 1);
  EXPECT_EQ(UpStd(UpdateSiteTemp()), "") << "the check is never made over plain http";
  // The environment belongs to the whole process, so both variables are removed before other tests
  // run.
  unsetenv("MVX_UPDATE_SITE");
  unsetenv("MVX_UPDATE_DOWNLOAD_PREFIXES");
}

TEST(UpdateMachineId, HmacVectorsAndTheAppSpecificId) {
  // RFC 4231, test cases 2 and 6 (a key longer than a block).
  u8 mac[32];
  vorn::shell::HmacSha256("Jefe", "what do ya want for nothing?", mac);
  EXPECT_EQ(UpHex(mac, 32), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // 131 bytes exceed the 64-byte block of SHA-256, which takes the branch where HMAC first hashes
  // the key.
  std::string longKey(131, '\xaa');
  vorn::shell::HmacSha256(UpS(longKey), "Test Using Larger Than Block-Size Key - Hash Key First", mac);
  EXPECT_EQ(UpHex(mac, 32), "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");

  TestDir dir;
  std::string file = dir / "machine-id";
  const std::string raw = "0123456789abcdef0123456789abcdef";
  // Written with the line break such a file normally ends in, so reading must strip it before
  // checking the length.
  WriteAll(file, raw + "\n");
  UpdateSetMachineIdPathForTest(file.c_str());
  std::string id = UpStd(MachineIdTemp());
  EXPECT_EQ(id.size(), 64u);
  EXPECT_EQ(id.find(raw), std::string::npos) << "the raw id never leaves the machine";
  EXPECT_NE(id, UpSha256Hex(raw)) << "not a plain digest anyone could recompute from the raw id";
  EXPECT_EQ(id, UpStd(MachineIdTemp())) << "stable";
  // Empty, too short, a last character outside hexadecimal, and two characters too long. Each
  // gives an empty id and not one derived from part of the text. The file is rewritten between
  // calls, so this also shows that no earlier id is kept.
  for (const char* bad : {"", "0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef00"}) {
    WriteAll(file, bad);
    EXPECT_EQ(UpStd(MachineIdTemp()), "") << bad;
  }
  UpdateSetMachineIdPathForTest(nullptr);
}

// --- Against the HTTPS stand-in ---

struct UpReply {
  int status = 200;
  std::string body;
  // Sent as given, so each line has to bring its own carriage return and line feed.
  std::string extra;  // more header lines
  bool held = false;  // answered only after the server's Release
};

TestCertificates gUpCerts;
// Keeps the result of Make, so that a missing openssl fails the tests in SetUp with a clear
// message. It is cleared again with the files, because the derived fixture is a suite of its own
// and makes its certificates anew.
bool gUpCertsMade = false;

class UpdateFlowTest : public DockWindowTest {
 protected:
  static void SetUpTestSuite() {
    if (!gUpCertsMade) gUpCertsMade = gUpCerts.Make();
  }
  static void TearDownTestSuite() {
    gUpCerts.Remove();
    gUpCertsMade = false;
  }

  void SetUp() override {
    ASSERT_TRUE(gUpCertsMade) << "openssl could not make the test authority";
    DockWindowTest::SetUp();
    // Handlers run outside the test's thread and call Answer on this fixture, so what they share
    // with the test is guarded by m.
    server = std::make_unique<TestHttpServer>([this](const TestHttpRequest& r, TestHttpConn& c) { Answer(r, c); });
    front = std::make_unique<TestHttpsFront>(server->port(), gUpCerts);
    ASSERT_GT(front->port(), 0);
    vorn::HttpSetCaFileForTest(UpS(gUpCerts.caPem));
    setenv("MVX_UPDATE_SITE", front->Url("/").c_str(), 1);
    setenv("MVX_UPDATE_DOWNLOAD_PREFIXES", front->Url("/dl/").c_str(), 1);
    // A variable that was not set and one that was empty must be told apart, since TearDown
    // removes the one and restores the other.
    const char* oldTmp = getenv("TMPDIR");
    savedTmp = oldTmp ? oldTmp : "";
    hadTmp = oldTmp != nullptr;
    // Downloads create their folders under TMPDIR, so a directory of the test's own lets
    // DownloadFolders count leftovers without meeting those of other processes.
    setenv("TMPDIR", tmp.path.c_str(), 1);
    machineFile = tmp / "machine-id";
    WriteAll(machineFile, "0123456789abcdef0123456789abcdef\n");
    UpdateSetMachineIdPathForTest(machineFile.c_str());
    UpdateSetSelfExeForTest("/usr/lib/morvane/MorvaneFileManager");  // cannot replace itself unless a test says so
    vorn::SetOpenExternalHook(&UpdateFlowTest::RecordOpen);
    gOpened.clear();
    OpenWindow(800, 600);
    ctx = vorn::Ctx{app, window, nullptr, viewId, 0};
  }
  void TearDown() override {
    // Background work is given time to finish before hooks, paths and servers go, so that a late
    // completion does not run against settings already put back.
    vorn::ExecWaitIdle(3000);
    UpdateResetForTest();
    vorn::SetOpenExternalHook(nullptr);
    UpdateSetSelfExeForTest(nullptr);
    UpdateSetParentPidForTest(0);
    UpdateSetMachineIdPathForTest(nullptr);
    vorn::HttpSetCaFileForTest(base::Str());
    unsetenv("MVX_UPDATE_SITE");
    unsetenv("MVX_UPDATE_DOWNLOAD_PREFIXES");
    if (hadTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
    else unsetenv("TMPDIR");
    // The front passes its connections on to the server, so it is stopped first.
    front->Stop();
    server->Stop();
    DockWindowTest::TearDown();
  }

  // Stands in for the system's opener and reports success without starting a browser. Only web
  // addresses are recorded; a path is accepted and dropped.
  static bool RecordOpen(base::Str text, bool isPath) {
    if (!isPath) gOpened.push_back(UpStd(text));
    return true;
  }

  void Answer(const TestHttpRequest& r, TestHttpConn& c) {
    // Replies are looked up without the query, so the version and id parameters of a check do not
    // matter here. Without a question mark, find returns npos and the whole target is used.
    std::string path = r.target.substr(0, r.target.find('?'));
    UpReply reply;
    {
      std::lock_guard<std::mutex> g(m);
      auto it = replies.find(path);
      if (it == replies.end()) {
        reply.status = 404;
      } else {
        // Copied out under the lock. A held reply then waits without the lock, and the test can
        // still call Serve meanwhile.
        reply = it->second;
      }
    }
    // If the wait ends without a release, the connection gets no answer at all.
    if (reply.held && !server->WaitRelease()) return;
    c.Respond(reply.status, reply.body, reply.extra);
  }
  void Serve(const std::string& path, UpReply reply) {
    std::lock_guard<std::mutex> g(m);
    // Replaces an earlier reply for the same path, which lets a test change what the server says
    // between two checks.
    replies[path] = std::move(reply);
  }
  // The latest-version document for one build.
  void ServeDoc(const std::string& ver, const std::string& zip, const std::string& sha, const std::string& size,
                const std::string& dmg = "") {
    // The values go into the JSON unescaped, so they must not contain quotes or backslashes. The
    // size is passed as text and stands unquoted, as a number.
    std::string build = "{\"Zip\":\"" + zip + "\",\"ZipSha256\":\"" + sha + "\",\"ZipSize\":" + size;
    if (!dmg.empty()) build += ",\"Dmg\":\"" + dmg + "\"";
    build += "}";
    Serve("/latestver-mac.json", {200, "{\"Ver\":\"" + ver + "\",\"X64\":" + build + "}", ""});
  }

  // Drains the main queue until the test holds or ms pass.
  bool DrainUntil(const std::function<bool()>& done, int ms = 15000) {
    // Results queued for the main thread run only inside ExecDrain, so sleeping alone would never
    // bring the condition about. After the loop it drains and tests once more, which covers work
    // that arrived just as the time ran out.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
      vorn::ExecDrain();
      usleep(2000);
    }
    vorn::ExecDrain();
    return done();
  }
  // Waits until the check's request was served and its reply handled.
  void SettleCheck(int requests) {
    // The number is the total since the server started, not the number of new requests; callers
    // therefore add to a count taken beforehand. A request having been seen does not mean its
    // reply was handled, hence the second wait.
    ASSERT_TRUE(server->WaitForRequests(requests, 15000));
    ASSERT_TRUE(vorn::ExecWaitIdle(15000));
  }
  const AppNotification* Newest() { return AppNewestNotification(view); }
  std::string NewestText() {
    const AppNotification* n = Newest();
    return n ? UpStd(n->message) : "";
  }
  // Looks through every notice of the view, where NewestText sees only the latest.
  bool Shows(const std::string& text) {
    for (const AppNotification& n : view->notifications) {
      if (UpStd(n.message) == text) return true;
    }
    return false;
  }

  static std::vector<std::string> gOpened;
  std::unique_ptr<TestHttpServer> server;
  std::unique_ptr<TestHttpsFront> front;
  std::mutex m;
  std::map<std::string, UpReply> replies;
  TestDir tmp;
  std::string machineFile;
  std::string savedTmp;
  bool hadTmp = false;
  vorn::Ctx ctx;
};

std::vector<std::string> UpdateFlowTest::gOpened;

// Well-formed but matching no archive used here, so it suits tests that stop before a download is
// verified.
const std::string kUpHash(64, 'a');

TEST_F(UpdateFlowTest, AManualCheckOpensTheDialogWithTheRequestItSent) {
  ServeDoc("26.11.26.1", front->Url("/dl/new.zip"), kUpHash, "123");
  CheckForUpdates(view, &ctx);
  EXPECT_EQ(NewestText(), "Checking for updates...");
  ASSERT_TRUE(DrainUntil([&] { return view->updateDialogOpen; }));
  EXPECT_EQ(UpStd(view->updateOfferedVersion), "26.11.26.1");
  EXPECT_EQ(Newest(), nullptr) << "the update group's notices are dismissed";

  std::vector<TestHttpRequest> reqs = server->Requests();
  ASSERT_EQ(reqs.size(), 1u);
  std::string target = reqs[0].target;
  // Comparing at position 0 fixes the start of the request and leaves the kernel release after
  // "linux-" open, as it differs between machines.
  EXPECT_EQ(target.rfind("/latestver-mac.json?v=26.11.26&os=linux-", 0), 0u) << target;
  u8 digest[32];
  base::Str machine = MachineIdTemp();
  vorn::shell::Sha256(machine, digest);
  // The request carries only the first 16 bytes, 32 digits, of a SHA-256 taken over the text of
  // the app-specific id. It is a digest of a derived value, so neither that id nor the raw one
  // appears in the address.
  EXPECT_NE(target.find("&arch=x64&id=" + UpHex(digest, 16)), std::string::npos) << target;
  EXPECT_EQ(target.find("0123456789abcdef0123456789abcdef"), std::string::npos) << "no raw machine id";

  CheckForUpdates(view, &ctx);  // the dialog is open: nothing happens
  vorn::ExecWaitIdle(200);
  // The first check made one request; the count staying at 1 proves that the second call stopped
  // before asking the server.
  EXPECT_EQ(server->RequestCount(), 1);
  EXPECT_EQ(Newest(), nullptr);
}

TEST_F(UpdateFlowTest, AnAutomaticCheckPostsTheOfferWithItsAction) {
  ServeDoc("26.11.26.1", front->Url("/dl/new.zip"), kUpHash, "123");
  StartUpdateCheck(window);
  SettleCheck(1);
  const AppNotification* n = Newest();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(UpStd(n->message), "Version 26.11.26.1 is available.");
  EXPECT_EQ(UpStd(n->action), "Update");
  EXPECT_EQ(n->type, vorn::component::NotificationWarning);
  EXPECT_EQ(n->group, kUpdateNotificationGroup);
  EXPECT_EQ(n->expires_at, 0);
  EXPECT_FALSE(view->updateDialogOpen);
}

TEST_F(UpdateFlowTest, NotNewerSaysSoOnlyWhenAsked) {
  const std::string zip = front->Url("/dl/new.zip");
  // Equal, equal with a trailing zero part, malformed and older: four ways of not being newer that
  // must look the same to the user.
  for (const char* ver : {"26.11.26", "26.11.26.0", "26.x", "25.1"}) {
    ServeDoc(ver, zip, kUpHash, "123");
    int before = server->RequestCount();
    StartUpdateCheck(window);
    SettleCheck(before + 1);
    EXPECT_EQ(Newest(), nullptr) << ver << ": an automatic check stays silent";
    CheckForUpdates(view, &ctx);
    SettleCheck(before + 2);
    EXPECT_EQ(NewestText(), "You have the latest version 26.11.26") << ver;
    EXPECT_FALSE(view->updateDialogOpen);
    // Cleared so that the next round can expect no notice after its automatic check; otherwise the
    // one from this round would still be there.
    AppNotifyDismissGroup(view, kUpdateNotificationGroup);
  }
  // A newer version without a build for this platform.
  Serve("/latestver-mac.json", {200, "{\"Ver\":\"27\",\"Arm64\":{\"Zip\":\"" + zip + "\"}}", ""});
  CheckForUpdates(view, &ctx);
  // Passes the count as it stands, so the first wait is met at once and the second does the work
  // of waiting for the reply.
  SettleCheck(server->RequestCount());
  EXPECT_EQ(NewestText(), "You have the latest version 26.11.26");
}

TEST_F(UpdateFlowTest, RefusedDocumentsFailTheCheck) {
  const std::string zip = front->Url("/dl/new.zip");
  // Cutting the five characters "https" leaves "://" and the rest, so both variants differ from an
  // accepted address in their scheme alone.
  std::string httpZip = "http" + zip.substr(5);
  std::string upperZip = "HTTPS" + zip.substr(5);
  struct Case {
    const char* what;
    UpReply reply;
  } cases[] = {
      {"plain http archive",
       {200, "{\"Ver\":\"27\",\"X64\":{\"Zip\":\"" + httpZip + "\",\"ZipSha256\":\"" + kUpHash + "\",\"ZipSize\":5}}",
        ""}},
      {"upper-case scheme",
       {200, "{\"Ver\":\"27\",\"X64\":{\"Zip\":\"" + upperZip + "\",\"ZipSha256\":\"" + kUpHash + "\",\"ZipSize\":5}}",
        ""}},
      {"another host",
       {200,
        "{\"Ver\":\"27\",\"X64\":{\"Zip\":\"https://127.0.0.2/dl/a.zip\",\"ZipSha256\":\"" + kUpHash +
            "\",\"ZipSize\":5}}",
        ""}},
      {"size 0",
       {200, "{\"Ver\":\"27\",\"X64\":{\"Zip\":\"" + zip + "\",\"ZipSha256\":\"" + kUpHash + "\",\"ZipSize\":0}}", ""}},
      {"no size", {200, "{\"Ver\":\"27\",\"X64\":{\"Zip\":\"" + zip + "\",\"ZipSha256\":\"" + kUpHash + "\"}}", ""}},
      {"hash of 63",
       {200,
        "{\"Ver\":\"27\",\"X64\":{\"Zip\":\"" + zip + "\",\"ZipSha256\":\"" + kUpHash.substr(1) + "\",\"ZipSize\":5}}",
        ""}},
      {"hash of 65",
       {200, "{\"Ver\":\"27\",\"X64\":{\"Zip\":\"" + zip + "\",\"ZipSha256\":\"" + kUpHash + "a" + "\",\"ZipSize\":5}}",
        ""}},
      {"no Ver", {200, "{\"X64\":{}}", ""}},
      {"not JSON", {200, "<html>", ""}},
      {"empty body", {200, "", ""}},
      {"status 500", {500, "{\"Ver\":\"27\"}", ""}},
  };
  // Each document is tried twice, once automatically and once on request, since the same failure
  // must be silent in the first case and shown in the second. The status 500 case fails whatever
  // its body says.
  for (const Case& c : cases) {
    Serve("/latestver-mac.json", c.reply);
    int before = server->RequestCount();
    StartUpdateCheck(window);
    SettleCheck(before + 1);
    EXPECT_EQ(Newest(), nullptr) << c.what << ": an automatic check stays silent";
    CheckForUpdates(view, &ctx);
    SettleCheck(before + 2);
    const AppNotification* n = Newest();
    ASSERT_NE(n, nullptr) << c.what;
    EXPECT_EQ(UpStd(n->message), "Could not check for updates") << c.what;
    EXPECT_EQ(n->type, vorn::component::NotificationError) << c.what;
    EXPECT_FALSE(view->updateDialogOpen) << c.what;
    AppNotifyDismissGroup(view, kUpdateNotificationGroup);
  }
}

TEST_F(UpdateFlowTest, ACopyThatCannotReplaceItselfOpensTheDownload) {
  std::string dmg = front->Url("/dl/new.dmg");
  // The second argument opens the dialog at once; further down false only records the offer, and
  // the test then acts as if the notice had been clicked.
  OfferUpdate(window, true, "27", UpS(front->Url("/dl/new.zip")), UpS(kUpHash), 10, UpS(dmg));
  ASSERT_TRUE(view->updateDialogOpen);
  UpdateDialogOnOk(view, &ctx, nullptr);
  EXPECT_FALSE(view->updateDialogOpen);
  EXPECT_EQ(gOpened, std::vector<std::string>{dmg});
  EXPECT_EQ(NewestText(), "Opened the download of the new version");
  EXPECT_FALSE(UpdateBusy());
  EXPECT_EQ(server->RequestCount(), 0) << "nothing was downloaded";

  // Without a disk image the message names the site; a read-only folder is refused as well.
  TestDir rel;
  std::string folder = rel / "release";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::string exe = folder + "/MorvaneFileManager";
  UpdateSetSelfExeForTest(exe.c_str());
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  char err[512];
  // Permission bits do not bind root, so the refusal is checked only where the folder really
  // cannot be written.
  if (access(folder.c_str(), W_OK) != 0) {  // root writes anywhere
    EXPECT_FALSE(MacUpdateCanUpdateSelf(err, sizeof err));
    EXPECT_EQ(std::string(err), "can't write '" + folder + "'");
  }
  // Made writable again for two reasons: the next line expects the same folder to be accepted, and
  // the temporary directory has to be removable.
  chmod(folder.c_str(), 0755);
  EXPECT_TRUE(MacUpdateCanUpdateSelf(err, sizeof err));
  // Refused for where it lies, with a message of its own, and not for missing write permission.
  UpdateSetSelfExeForTest("/usr/bin/MorvaneFileManager");
  EXPECT_FALSE(MacUpdateCanUpdateSelf(err, sizeof err));
  EXPECT_EQ(std::string(err), "'/usr/bin' is installed by the system's package manager");
  OfferUpdate(window, false, "27", UpS(front->Url("/dl/new.zip")), UpS(kUpHash), 10, base::Str());
  UpdateNotificationOnClick(view, &ctx, nullptr);
  EXPECT_EQ(NewestText(), "Could not update; download the new version from 127.0.0.1:" + std::to_string(front->port()));
  // Still the single address from the first half: without a disk image nothing is opened and the
  // user is told where to go.
  EXPECT_EQ(gOpened.size(), 1u);
}

// --- Download and installation over a release folder made here ---

class UpdateInstallTest : public UpdateFlowTest {
 protected:
  void SetUp() override {
    UpdateFlowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before building on a half-made fixture.
    if (HasFatalFailure()) return;
    release = rel / "release";
    MakeRelease(release, "26.11.26", "old");
    UpdateSetSelfExeForTest((release + "/MorvaneFileManager").c_str());
  }
  void TearDown() override {
    // Must come before the wait below: the relauncher stays alive until its parent has ended, so
    // waiting for it first would last as long as the child's sleep.
    StopParent();
    int pid = UpdateLastRelauncherPid();
    if (pid > 0) waitpid(pid, nullptr, 0);  // it ends soon after its parent; a reaped one answers at once
    UpdateFlowTest::TearDown();
  }
  // A release folder whose program writes its tag into started.txt beside the folder. The tag is
  // written under another name and renamed, so the file appears whole: a test that sees it exist
  // must never read it before the shell has written the line.
  void MakeRelease(const std::string& folder, const std::string& version, const std::string& tag) {
    std::filesystem::create_directories(folder);
    WriteAll(folder + "/VERSION", version + "\n");
    // The script finds the folder above its own through $0, so started.txt lands beside the
    // release folder whether the program runs from the original or from the replaced one. The tag
    // tells which of the two was started.
    std::string script = "#!/bin/sh\nd=\"$(dirname \"$0\")/..\"\necho " + tag +
                         " > \"$d/started.tmp\" && mv \"$d/started.tmp\" \"$d/started.txt\"\n";
    WriteAll(folder + "/MorvaneFileManager", script);
    chmod((folder + "/MorvaneFileManager").c_str(), 0755);
  }
  // The archive of a release of that version, served under /dl/new.zip; its bytes.
  std::string MakeZip(const std::string& version, const std::string& tag) {
    std::string work = tmp / "zipwork";
    std::filesystem::remove_all(work);
    MakeRelease(work + "/MorvaneFileManager", version, tag);
    std::string zip = tmp / "new.zip";
    // The zip tool adds to an archive that already exists, so an old one would pass its members on
    // to the next release.
    std::filesystem::remove(zip);
    // Zipped from inside the work folder so that member names begin with MorvaneFileManager and
    // not with an absolute path.
    std::string cmd = "cd " + work + " && zip -qr " + zip + " MorvaneFileManager";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return UpReadAll(zip);
  }
  // A process standing in for this one: the relauncher waits until it has ended.
  void StartParent() {
    parent = fork();
    if (parent == 0) {
      execl("/bin/sleep", "sleep", "30", (char*)nullptr);
      // Reached only if sleep could not be started. _exit ends the child without running the test
      // program's exit handlers a second time.
      _exit(127);
    }
    UpdateSetParentPidForTest(parent);
  }
  void StopParent() {
    if (parent <= 0) return;
    kill(parent, SIGTERM);
    // A killed child keeps its process id until it is reaped, so without this call the relauncher
    // could go on seeing a living parent.
    waitpid(parent, nullptr, 0);
    parent = 0;
  }
  // The bytes are always served at /dl/new.zip; path changes only the address that is offered, so
  // a test can lead there through a redirect or to nothing. The offer says 27 whatever version the
  // archive holds.
  void Offer(const std::string& bytes, const std::string& sha, u64 size, const std::string& path = "/dl/new.zip") {
    Serve("/dl/new.zip", {200, bytes, ""});
    OfferUpdate(window, false, "27", UpS(front->Url(path)), UpS(sha), size, base::Str());
  }
  bool WaitFile(const std::string& path, int ms = 60000) {
    // With the default of 60000 ms this makes 3000 tries, 20 ms apart.
    for (int i = 0; i < ms / 20; i++) {
      if (access(path.c_str(), F_OK) == 0) return true;
      usleep(20000);
    }
    return false;
  }
  // The downloads' private folders left in the temporary folder.
  int DownloadFolders() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.path)) {
      if (e.path().filename().string().rfind("mvx-update-", 0) == 0) n++;
    }
    return n;
  }
  // Stages are counted beside the release folder, not in the temporary one: the new release is
  // unpacked next to the one it will replace.
  int Stages() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(rel.path)) {
      if (e.path().filename().string().rfind(".MorvaneFileManager-update-", 0) == 0) n++;
    }
    return n;
  }

  TestDir rel;
  std::string release;
  pid_t parent = 0;
};

TEST_F(UpdateInstallTest, AVerifiedDownloadReplacesTheReleaseAndStartsTheNewProgram) {
  std::string bytes = MakeZip("27.0.1", "new");
  // The archive is reached through a trusted redirect.
  Serve("/dl/moved.zip", {302, "", "Location: " + front->Url("/dl/new.zip") + "\r\n"});
  Offer(bytes, UpSha256Hex(bytes), bytes.size(), "/dl/moved.zip");
  StartParent();
  UpdateNotificationOnClick(view, &ctx, nullptr);
  EXPECT_TRUE(UpdateBusy());
  EXPECT_EQ(NewestText(), "Downloading update...");
  struct stat st;
  // The download is still running at this point, so its folder exists and its permission bits can
  // be checked before the clean-up removes it.
  ASSERT_EQ(DownloadFolders(), 1);
  for (const auto& e : std::filesystem::directory_iterator(tmp.path)) {
    if (e.path().filename().string().rfind("mvx-update-", 0) == 0) {
      ASSERT_EQ(stat(e.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u) << "a private folder";
    }
  }
  UpdateNotificationOnClick(view, &ctx, nullptr);  // a second start while busy does nothing
  CheckForUpdates(view, &ctx);
  EXPECT_EQ(NewestText(), "An update is already downloading.");

  // Verified, the quit for the update runs: nothing is modified, so it installs and closes.
  ASSERT_TRUE(DrainUntil([&] { return !AppFmViewAlive(view) || !UpdateBusy(); }));
  EXPECT_EQ(AppFmViewAlive(view), nullptr) << "every window closes for the relauncher";
  EXPECT_EQ(UpStd(UpdateReadyPath()).empty(), false);
  EXPECT_EQ(Stages(), 1) << "the stage waits beside the release";
  EXPECT_EQ(UpReadAll(release + "/VERSION"), "26.11.26\n") << "nothing moves while the old process lives";

  StopParent();
  ASSERT_TRUE(WaitFile(rel / "started.txt")) << "the relauncher starts the new program";
  EXPECT_EQ(UpReadAll(rel / "started.txt"), "new\n");
  EXPECT_EQ(UpReadAll(release + "/VERSION"), "27.0.1\n");
  int relauncher = UpdateLastRelauncherPid();
  ASSERT_GT(relauncher, 0);
  // The new program starts before the relauncher has finished tidying up, so the two counts below
  // mean something only after it has ended.
  waitpid(relauncher, nullptr, 0);
  EXPECT_EQ(Stages(), 0) << "the stage with the old release is removed";
  EXPECT_EQ(DownloadFolders(), 0) << "the archive and its folder are removed";
}

TEST_F(UpdateInstallTest, SizeHashAndRedirectFailuresLeaveNothingBehind) {
  std::string bytes = MakeZip("27", "new");
  std::string sha = UpSha256Hex(bytes);
  std::string upperSha = sha;
  for (char& c : upperSha) c = (char)toupper((unsigned char)c);
  struct Case {
    const char* what;
    std::string sha;
    u64 size;
    std::string path;
    bool ok;
  } cases[] = {
      {"size", sha, bytes.size() + 1, "/dl/new.zip", false},
      {"hash", UpSha256Hex(bytes + "x"), bytes.size(), "/dl/new.zip", false},
      {"untrusted redirect", sha, bytes.size(), "/dl/away.zip", false},
      {"missing", sha, bytes.size(), "/dl/none.zip", false},
      {"hash in upper case", upperSha, bytes.size(), "/dl/new.zip", true},
  };
  Serve("/dl/away.zip", {302, "", "Location: https://127.0.0.1:1/elsewhere.zip\r\n"});
  for (const Case& c : cases) {
    Offer(bytes, c.sha, c.size, c.path);
    // Only the accepted case gets as far as the relauncher, which needs a process to wait for.
    if (c.ok) StartParent();
    StartPendingUpdateDownload(window);
    ASSERT_TRUE(UpdateBusy()) << c.what;
    if (!c.ok) {
      ASSERT_TRUE(DrainUntil([&] { return !UpdateBusy(); })) << c.what;
      EXPECT_EQ(NewestText(), "Could not download the update") << c.what;
      EXPECT_EQ(DownloadFolders(), 0) << c.what;
      EXPECT_NE(AppFmViewAlive(view), nullptr) << c.what;
    } else {
      ASSERT_TRUE(DrainUntil([&] { return !AppFmViewAlive(view); })) << c.what << ": verified, it installs";
    }
  }
  // The pending offer outlives the failures and could be accepted again.
  std::vector<TestHttpRequest> reqs = server->Requests();
  for (const TestHttpRequest& r : reqs) EXPECT_NE(r.target, "/elsewhere.zip");
}

TEST_F(UpdateInstallTest, AnOlderReleaseIsRefusedAndTheRunningOneStays) {
  // The offer claims 27, but the VERSION file in the archive says 26.11.25. Size and hash match,
  // so the refusal can come only from comparing the unpacked version with the running 26.11.26.
  std::string bytes = MakeZip("26.11.25", "older");
  Offer(bytes, UpSha256Hex(bytes), bytes.size());
  StartParent();
  StartPendingUpdateDownload(window);
  ASSERT_TRUE(DrainUntil([&] { return !UpdateBusy(); }));
  EXPECT_NE(AppFmViewAlive(view), nullptr);
  EXPECT_EQ(NewestText(), "Could not update; download the new version from 127.0.0.1:" + std::to_string(front->port()));
  EXPECT_EQ(Stages(), 0) << "the stage is removed";
  EXPECT_EQ(DownloadFolders(), 0) << "the archive is deleted";
  EXPECT_EQ(UpReadAll(release + "/VERSION"), "26.11.26\n");

  char err[1024];
  std::string notZip = tmp / "not.zip";
  WriteAll(notZip, "not an archive");
  // Calls the installer directly to read its exact reason, which the notice in the window does not
  // give.
  EXPECT_FALSE(MacUpdateInstallZip(notZip.c_str(), "26.11.26", err, sizeof err));
  EXPECT_EQ(std::string(err), "unpacking '" + notZip + "' failed");
  EXPECT_EQ(Stages(), 0);
  bytes = MakeZip("26.11.25", "older");
  WriteAll(notZip, bytes);
  EXPECT_FALSE(MacUpdateInstallZip(notZip.c_str(), "26.11.26", err, sizeof err));
  EXPECT_EQ(std::string(err), "version '26.11.25' is not installable over '26.11.26'");
  EXPECT_EQ(Stages(), 0);
}

// The window that started the download closes while it runs: the finished archive is deleted
// and a later offer may start again.
TEST_F(UpdateInstallTest, AWindowClosedMidDownloadLetsTheArchiveGo) {
  std::string bytes = MakeZip("27", "new");
  Offer(bytes, UpSha256Hex(bytes), bytes.size());
  // Replaces the reply that Offer has just set with one that is held back, so the download is
  // certainly unfinished when the window closes.
  Serve("/dl/new.zip", {200, bytes, "", true});
  StartPendingUpdateDownload(window);
  ASSERT_TRUE(UpdateBusy());
  // Makes sure the download has reached the server; closing earlier would test a request that was
  // never sent.
  ASSERT_TRUE(server->WaitForRequests(1));
  vorn::AppClose(window);
  ASSERT_EQ(AppFmViewAlive(view), nullptr);
  server->Release();
  ASSERT_TRUE(DrainUntil([&] { return !UpdateBusy(); }));
  EXPECT_EQ(UpdateReadyPath().len, 0);
  EXPECT_EQ(DownloadFolders(), 0) << "the archive and its folder are deleted";
  EXPECT_EQ(Stages(), 0) << "nothing is installed";
  EXPECT_EQ(UpReadAll(release + "/VERSION"), "26.11.26\n");
}

// An archive whose member would land outside the stage is refused before anything is swapped.
TEST_F(UpdateInstallTest, AMemberOutsideTheStageIsRefused) {
  std::string zip = tmp / "escape.zip";
  // Python's zipfile stores the name with its leading "../" as given. The stage is a folder
  // directly inside rel, so such a member would be written to rel/escaped.txt, which is where the
  // test looks.
  std::string cmd = "python3 -c \"import zipfile; z = zipfile.ZipFile('" + zip +
                    "', 'w'); z.writestr('MorvaneFileManager/VERSION', '27\\n'); "
                    "z.writestr('../escaped.txt', 'x'); z.close()\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  char err[1024];
  EXPECT_FALSE(MacUpdateInstallZip(zip.c_str(), "26.11.26", err, sizeof err));
  EXPECT_EQ(std::string(err), "unpacking '" + zip + "' failed");
  EXPECT_FALSE(std::filesystem::exists(rel / "escaped.txt"));
  EXPECT_EQ(Stages(), 0);
  EXPECT_EQ(UpReadAll(release + "/VERSION"), "26.11.26\n");
}

// A release zip holding a symbolic link is refused whole, wherever the link stands: as the release
// folder (pointing at a folder elsewhere that looks like a release) or as the program.
TEST_F(UpdateInstallTest, SymbolicLinksInAReleaseAreRefused) {
  std::string work = tmp / "linkwork";
  // A complete release in its own right, with a version that could be installed. The link leading
  // to it is then the only ground for refusal.
  MakeRelease(work + "/elsewhere", "27", "elsewhere");
  struct Case {
    const char* what;
    std::string setup;  // run in work; then the folder MorvaneFileManager is zipped with its links
  } cases[] = {
      {"the release folder", "ln -s " + work + "/elsewhere MorvaneFileManager"},
      {"the program",
       "mkdir MorvaneFileManager && printf '27\\n' > MorvaneFileManager/VERSION && ln -s /bin/sh "
       "MorvaneFileManager/MorvaneFileManager"},
  };
  for (const Case& c : cases) {
    // Removes the link and not the folder it points to, so the target is still there for the next
    // case.
    std::filesystem::remove_all(work + "/MorvaneFileManager");
    std::string zip = tmp / "links.zip";
    std::filesystem::remove(zip);
    // The y option stores links as links; without it zip would follow them and pack ordinary
    // files, and the case would test nothing.
    std::string cmd = "cd " + work + " && " + c.setup + " && zip -qry " + zip + " MorvaneFileManager";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << c.what;
    char err[1024];
    EXPECT_FALSE(MacUpdateInstallZip(zip.c_str(), "26.11.26", err, sizeof err)) << c.what;
    EXPECT_EQ(std::string(err), "unpacking '" + zip + "' failed") << c.what;
    EXPECT_EQ(Stages(), 0) << c.what;
    EXPECT_EQ(UpReadAll(release + "/VERSION"), "26.11.26\n") << c.what;
  }
}

// The latest-version document is read over HTTPS only: a redirect to plain HTTP fails the
// check without asking there; a redirect that stays on HTTPS is followed.
TEST_F(UpdateFlowTest, TheDocumentFollowsRedirectsOnHttpsOnly) {
  std::string doc = "{\"Ver\":\"27\",\"X64\":{\"Zip\":\"" + front->Url("/dl/new.zip") + "\",\"ZipSha256\":\"" +
                    kUpHash + "\",\"ZipSize\":5}}";
  Serve("/plain.json", {200, doc, ""});
  Serve("/moved.json", {200, doc, ""});
  // Goes straight to the plain server, where the same valid document is waiting. A client that
  // followed the redirect would succeed, so the failure can come only from the change of scheme.
  std::string plain = "http://127.0.0.1:" + std::to_string(server->port()) + "/plain.json";
  Serve("/latestver-mac.json", {302, "", "Location: " + plain + "\r\n"});
  CheckForUpdates(view, &ctx);
  // Waits for the checking notice to be replaced, which happens on success and on failure alike.
  ASSERT_TRUE(DrainUntil([&] { return NewestText() != "Checking for updates..."; }));
  EXPECT_EQ(NewestText(), "Could not check for updates");
  EXPECT_FALSE(view->updateDialogOpen);
  for (const TestHttpRequest& r : server->Requests()) EXPECT_EQ(r.target.find("/plain.json"), std::string::npos);
  AppNotifyDismissGroup(view, kUpdateNotificationGroup);

  Serve("/latestver-mac.json", {302, "", "Location: " + front->Url("/moved.json") + "\r\n"});
  CheckForUpdates(view, &ctx);
  ASSERT_TRUE(DrainUntil([&] { return view->updateDialogOpen; }));
  EXPECT_EQ(UpStd(view->updateOfferedVersion), "27");
}

TEST_F(UpdateInstallTest, ACancelledQuitDeletesTheArchive) {
  std::string text = tmp / "notes.txt";
  WriteAll(text, "draft\n");
  ASSERT_TRUE(AppOpenTextPath(app, window, UpS(text), false, base::Str(), false));
  TextEditorView* editor = FindEditor(UpS(text));
  ASSERT_NE(editor, nullptr);
  // Set by hand in place of typing: a modified tab is all it takes for the quit to stop and ask.
  editor->modified = true;
  std::string bytes = MakeZip("27", "new");
  Offer(bytes, UpSha256Hex(bytes), bytes.size());
  StartPendingUpdateDownload(window);
  // The ready path is set once the archive has been verified, just before the quit begins, so the
  // question can be looked for from here on.
  ASSERT_TRUE(DrainUntil([&] { return UpdateReadyPath().len > 0; }));
  AppView* asking = nullptr;
  // State 3 is the question asked by a quit. It may appear in a window other than the one that
  // started the download, so every listed view is searched.
  for (AppView* v : gFmViews) {
    if (v->textConfirmState == 3) asking = v;
  }
  ASSERT_NE(asking, nullptr) << "the quit first asks about the modified tab";
  EXPECT_EQ(DownloadFolders(), 1);
  // The answer has to run in the window and view that are asking, so the context is built from
  // them and not taken from the fixture.
  vorn::Ctx c{app, AppWindowForView(asking), nullptr, asking->entity, 0};
  ConfirmStay(asking, &c, nullptr);
  EXPECT_EQ(UpdateReadyPath().len, 0);
  EXPECT_FALSE(UpdateBusy());
  EXPECT_EQ(DownloadFolders(), 0) << "the archive is deleted";
  // The notice may likewise land in any listed view; the other views are searched only if the
  // fixture's own does not show it.
  EXPECT_TRUE(Shows("The update was cancelled") || [&] {
    for (AppView* v : gFmViews) {
      for (const AppNotification& n : v->notifications) {
        if (UpStd(n.message) == "The update was cancelled") return true;
      }
    }
    return false;
  }());
  EXPECT_EQ(Stages(), 0);
  // Put back so that closing the windows in TearDown does not raise the question again.
  editor->modified = false;
}

// --- The dialog as a user sees it ---

TEST_F(UpdateFlowTest, TheUpdateDialogLightAndDark) {
  OfferUpdate(window, true, "26.11.26.1", UpS(front->Url("/dl/new.zip")), UpS(kUpHash), 10, base::Str());
  ASSERT_TRUE(view->updateDialogOpen);
  EXPECT_TRUE(AppOverlayOpen(view, false)) << "keys go to the dialog, not to the file list";
  for (vorn::ThemeMode mode : {vorn::ThemeModeLight, vorn::ThemeModeDark}) {
    vorn::ThemeSet(app, mode);
    vorn::TestAdvanceClock(app, 400);  // past the dialog's entrance
    Draw();
    vorn::HeadlessFrame frame(window, 800, 600);
    bool dark = mode == vorn::ThemeModeDark;
    EXPECT_TRUE(frame.WritePng("app_frames", dark ? "update_dialog_dark.png" : "update_dialog_light.png"));
  }
  // The dialog's texts and buttons in a window of its own; its Cancel closes it without a download.
  vorn::Entity<vorn::BuildView> shell = vorn::EntityNew<vorn::BuildView>(app);
  vorn::El* dialog = nullptr;
  vorn::EntityGet(app, shell)->build = [&](vorn::Ctx* c) {
    vorn::El* root = vorn::Div(c->arena)->SizeFull();
    vorn::Ctx vc = *c;
    // The dialog is drawn in another window but belongs to the fixture's view. Setting self to
    // that view makes its buttons act there and not on the view that merely hosts it.
    vc.self = viewId;
    dialog = RenderUpdateDialog(view, &vc);
    if (dialog) root->Child(dialog);
    return root;
  };
  vorn::Window* sw = vorn::TestWindowOpen(app, shell.id, 800, 600, 1);
  vorn::TestAdvanceClock(app, 400);
  sw->redraw = true;
  // The build function runs during this draw, so dialog is null before it, and its elements have
  // positions to click only afterwards.
  vorn::TestDraw(sw);
  ASSERT_NE(dialog, nullptr);
  std::string texts;
  // Collects texts in drawing order, parent before children. It is a std::function because a
  // lambda stored with auto could not call itself by name.
  std::function<void(vorn::El*)> walk = [&](vorn::El* el) {
    if (el->text.len > 0) texts += UpStd(el->text) + "|";
    for (vorn::El* k = el->firstChild; k; k = k->next) walk(k);
  };
  walk(dialog);
  EXPECT_NE(texts.find("Update available|"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Update 26.11.26.1 available (you have 26.11.26)|"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Cancel|"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Update|"), std::string::npos) << texts;
  ASSERT_NE(vorn::component::ComponentFindId(dialog, "dialog-update-ok"), nullptr);
  vorn::El* cancel = vorn::component::ComponentFindId(dialog, "dialog-update-cancel");
  ASSERT_NE(cancel, nullptr);
  vorn::TestSimulateClick(
      sw, base::PointF{cancel->bounds.x + cancel->bounds.w / 2, cancel->bounds.y + cancel->bounds.h / 2},
      vorn::Modifiers{});
  // The click in the host window has closed the dialog in the fixture's view, which shows that the
  // context passed to the renderer reached the button.
  EXPECT_FALSE(view->updateDialogOpen);
  EXPECT_FALSE(AppOverlayOpen(view, false));
  EXPECT_EQ(server->RequestCount(), 0);
  EXPECT_FALSE(UpdateBusy());
}

}  // namespace
