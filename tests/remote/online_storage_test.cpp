// Adding online storage in a file-manager window on the headless test platform: the chooser's
// table, filter, keys and clicks; the S3 account dialog against s3rver on 127.0.0.1 (and the
// stand-in HTTP server for a wrong secret's message), its presets, its test held on a latch
// through the access-check seam; and the activity strip and log panel.
#include <gtest/gtest.h>

#include <cmath>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/activity_spy.h"
#include "app/windows.h"
#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "drain_main_queue.h"
#include "el_tree.h"
#include "fs/activity.h"
#include "fs/s3/fs_s3.h"
#include "headless_frame.h"
#include "http_test_server.h"
#include "remote/s3_dialog.h"
#include "remote/storage_dialog.h"
#include "s3rver_process.h"
#include "settings/settings.h"
#include "test_str.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/exec.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"

namespace {

// The tests pass it as both the access key and the secret.
constexpr const char kS3rverAccount[] = "S3RVER";  // s3rver's one account

// The activity log's time in milliseconds while a test runs. Finished alone moves it, so request
// durations come out exact however slow the machine is. It is not reset between tests, which does
// no harm because a duration is the difference of two readings.
std::atomic<u64> gClockMs{0};
u64 PinnedClock() { return gClockMs.load(); }

// The whole view in a headless window, as the program draws it, with the window's key handler of
// the file lists installed as the program installs it.
class OnlineStorageTest : public ViewWindowTest {
 protected:
  // The order matters: the data folder and the settings file must exist before FavoritesInit and
  // CmdResetForTest run, or a subclass's key bindings would not be picked up. The closing Settle
  // draws a first frame, so a test can look up elements at once.
  void SetUp() override {
    ViewWindowTest::SetUp();
    MakeDataDir();
    if (!SettingsText().empty()) WriteAll(file, SettingsText());
    FavoritesInit();
    CmdResetForTest();  // the bindings are read again, with the settings' keys
    vorn::WindowOnKey(window, vorn::Listen(vorn::Entity<AppView>{view->entity}, &FileListOnKey));
    ActivitySetClock(&PinnedClock);
    ActivityClear();
    Settle();
  }
  // The access check and the clock are set for the whole process, so they are put back here, which
  // also happens when an ASSERT has ended the test early. The base class takes the window down
  // last.
  void TearDown() override {
    S3DialogSetAccessCheck(nullptr);
    ActivitySetClock(nullptr);
    ActivityClear();
    CmdResetForTest();
    ViewWindowTest::TearDown();
  }
  // The settings file the window starts with; none by default.
  virtual std::string SettingsText() { return ""; }
  // Asks for a redraw, lets the window's pending work finish and draws again. Helpers that act on
  // the window end with it, so the element tree read by Find and HasText shows the result. It
  // waits for the pool too, so it must not be called while a test of an account is held on a
  // latch.
  void Settle() {
    window->redraw = true;
    vorn::TestSettle(window);
    Draw();
  }
  void Keys(const char* keys) {
    vorn::TestSimulateKeystrokes(window, keys);
    Settle();
  }
  void Type(const std::string& text) {
    vorn::TestSimulateInput(window, S(text));
    Settle();
  }
  void Run(CmdId id) {
    CmdRun(view, &ctx, id);
    Settle();
  }
  // Null when the last drawn frame holds no such id. An element belongs to the frame it was found
  // in, so look it up again after anything that settles or draws.
  vorn::El* Find(const std::string& id) { return ViewFindEl(root, id); }
  // Compares whole texts, not parts: "200 1.2s" is not found by asking for "200". For a prefix the
  // tests use ElTreeTextStarting.
  bool HasText(const std::string& text) {
    std::vector<std::string> texts;
    vorn::ElTreeTexts(root, &texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Presses and releases once at the middle of the element: x 10 and width 40 give x 30. The count
  // goes along with the events, so a double click is a single pair with count 2, not two calls.
  void ClickAt(vorn::El* el, int count) {
    base::PointF at{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2};
    vorn::TestSimulateMouseDown(window, at, vorn::MouseLeft, vorn::Modifiers{}, count);
    vorn::TestSimulateMouseUp(window, at, vorn::MouseLeft, vorn::Modifiers{}, count);
    Settle();
  }
  bool ClickId(const std::string& id) {
    vorn::El* el = Find(id);
    if (!el) return false;
    ClickAt(el, 1);
    return true;
  }
  // For elements known by their click number rather than an id. The cast only meets ClickAt's
  // parameter type; the element is not written to.
  bool ClickNumber(int clickId) {
    const vorn::El* el = vorn::ElTreeFindClick(root, clickId);
    if (!el) return false;
    ClickAt(const_cast<vorn::El*>(el), 1);
    return true;
  }
  // MatchingBackends fills in row numbers of the full table, not titles, so each one is looked up
  // in the unfiltered table. The titles keep the order in which the rows were returned.
  std::vector<std::string> MatchingTitles() {
    int rows[kStorageBackendsMax];
    int n = MatchingBackends(view, rows);
    const StorageBackend* table = StorageBackends(nullptr);
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) out.push_back(Std(table[rows[i]].title));
    return out;
  }
  // Runs the window until the dialog's test has ended (30 s at most).
  bool WaitTested() {
    // At most 3000 turns of 10 ms. Each turn must run the window's queue, because the result
    // reaches the dialog there; sleeping alone would leave s3Testing set until the time ran out.
    // False means the test was still running at the end.
    for (int i = 0; i < 3000 && view->s3Testing; i++) {
      vorn::TestRunUntilParked(app);
      usleep(10000);
    }
    Settle();
    return !view->s3Testing;
  }
  // Replaces all five fields, including what a preset or an earlier case left in them. The values
  // are set directly, without keystrokes, so the focus plays no part.
  void Fill(const std::string& name, const std::string& access, const std::string& secret, const std::string& bucket,
            const std::string& endpoint) {
    vorn::InputSetValue(&view->s3Name, S(name));
    vorn::InputSetValue(&view->s3Access, S(access));
    vorn::InputSetValue(&view->s3Secret, S(secret));
    vorn::InputSetValue(&view->s3Bucket, S(bucket));
    vorn::InputSetValue(&view->s3Endpoint, S(endpoint));
    Settle();
  }
  // Finishes a request of this duration on the pinned clock.
  void Finished(const char* what, bool ok, const char* result, u64 ms) {
    // The clock moves between the begin and the end, which makes the difference the duration: 1234
    // is later shown as "1.2s".
    int id = ActivityBegin(S("S3"), S(what));
    gClockMs += ms;
    ActivityEnd(id, ok, S(result));
  }
  // Asks for stores by index until S3StoreAt returns false. The names are copied into std::string
  // while the temporary arena's scope is still open, so the result outlives it.
  std::vector<std::string> StoreNames() {
    TempArenaScope scope;
    std::vector<std::string> out;
    S3StoreInfo info;
    for (int i = 0; S3StoreAt(i, &info); i++) out.push_back(Std(info.Name));
    return out;
  }
};

// --- The chooser ---

TEST_F(OnlineStorageTest, TheTableHoldsEveryKindInTitleOrder) {
  // The order ignores case: "Intercolo" comes before "IONOS" and "ArvanCloud" before "AWS", while
  // a plain byte comparison would put the capitals first. A new kind has to go in at its place
  // here, and the count below and the row numbers used in other tests change with it.
  const char* expected[] = {
      "Alibaba",     "ArvanCloud",   "AWS",        "BizflyCloud", "Ceph",       "ChinaMobile", "Cloudflare",
      "Cubbit",      "DigitalOcean", "Dreamhost",  "Exaba",       "Fastly",     "FileLu",      "FlashBlade",
      "GCS",         "HCP",          "Hetzner",    "HuaweiOBS",   "IBMCOS",     "IDrive",      "ImpossibleCloud",
      "Intercolo",   "IONOS",        "Leviia",     "Liara",       "Linode",     "LyveCloud",   "Magalu",
      "Mega",        "Minio",        "Netease",    "Outscale",    "OVHcloud",   "Petabox",     "Pixeldrain",
      "Put.io",      "Qiniu",        "Rabata",     "RackCorp",    "Rclone",     "RelAix",      "S3 compatible",
      "Scaleway",    "Scality",      "SeaweedFS",  "Selectel",    "Servercore", "SFTP",        "SpectraLogic",
      "Storj",       "Synology",     "TencentCOS", "US3",         "Wasabi",     "Zadara",      "Zata",
      "ZeroServices"};
  int count = 0;
  const StorageBackend* table = StorageBackends(&count);
  ASSERT_EQ(count, 57);
  for (int i = 0; i < count; i++) EXPECT_EQ(Std(table[i].title), expected[i]) << i;
  // Each row runs its own kind's command.
  for (int i = 0; i < count; i++) {
    std::string title = Std(table[i].title), kind = Std(table[i].kind);
    if (title == "SFTP") EXPECT_EQ(table[i].cmd, kCmdAddSftp);
    if (title == "Put.io") EXPECT_EQ(table[i].cmd, kCmdAddPutio);
    if (title == "S3 compatible") EXPECT_EQ(table[i].cmd, kCmdAddS3);
    if (title == "AWS") EXPECT_EQ(table[i].cmd, (CmdId)20126);
    // Three of the 57 titles are left out, so 54 rows must have the kind "S3". That is the number
    // the filter test expects after typing "s3".
    if (title != "SFTP" && title != "Put.io" && title != "Pixeldrain") EXPECT_EQ(kind, "S3") << title;
  }
}

// The length limit lies between 200 and 201. "." and ".." are refused but "..." is a name; slash,
// backslash, colon and tab are refused, while 0x7F and UTF-8 letters pass. An empty name is
// refused here, though the dialog accepts an empty field by using the bucket's name. Two literals
// are split because a hex escape would otherwise swallow the letters after it.
TEST_F(OnlineStorageTest, ConnectionNames) {
  struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"", false},
      {std::string(200, 'a'), true},
      {std::string(201, 'a'), false},
      {".", false},
      {"..", false},
      {"...", true},
      {"a/b", false},
      {"a:b", false},
      {"a\\b", false},
      {std::string("a\tb"), false},
      {std::string("a\x7f"
                   "b"),
       true},
      {"My photos", true},
      {"Fotos \xC3\xBC"
       "ber",
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(ConnectionNameOk(S(c.name)), c.ok) << c.name;
}

// "s3" finds rows by their kind as well as their title, and "ssh" finds SFTP, whose title does not
// contain it.
TEST_F(OnlineStorageTest, TheFilterKeepsTitleOrKindMatches) {
  Run(kCmdAddOnlineStorage);
  ASSERT_TRUE(view->storageOpen);
  EXPECT_TRUE(view->storageFilter.focused) << "the filter has the keys";
  EXPECT_NE(Find("dialog-storage"), nullptr);
  Type("s3");
  std::vector<std::string> titles = MatchingTitles();
  EXPECT_EQ(titles.size(), 54u) << "S3 compatible and the 53 listed presets";
  EXPECT_NE(std::find(titles.begin(), titles.end(), "S3 compatible"), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "SFTP"), titles.end());
  // A changed filter starts again at the first row, scrolled to the top.
  Keys("down down");
  EXPECT_EQ(view->storageSelected, 2);
  // Typing adds to what the field holds, so it is emptied first; otherwise the filter would read
  // "s3ssh" and match nothing.
  vorn::InputSetValue(&view->storageFilter, S(""));
  Type("ssh");
  EXPECT_EQ(MatchingTitles(), std::vector<std::string>{"SFTP"});
  EXPECT_EQ(view->storageSelected, 0);
  EXPECT_EQ(view->storageScroll, 0);
}

// A page is nine rows, as the step from 56 back to 47 shows. Six pages down reach row 54, and the
// seventh would be row 63, so it stops at the last row, 56.
TEST_F(OnlineStorageTest, PageDownSevenTimesReachesTheLastRowInView) {
  Run(kCmdAddOnlineStorage);
  for (int i = 0; i < 7; i++) Keys("pagedown");
  EXPECT_EQ(view->storageSelected, 56);
  // The last row's bottom edge at the list's visible bottom.
  EXPECT_FLOAT_EQ(view->storageScroll, 57 * kStorageRowH - (kStorageListH - 8));
  // The row has to be in the drawn tree too, not just selected.
  vorn::El* last = Find("storage-row-56");
  ASSERT_NE(last, nullptr);
  Keys("pageup");
  EXPECT_EQ(view->storageSelected, 47);
  // From 47, five pages up give row 2 and the sixth stops at 0; the seventh must change nothing.
  for (int i = 0; i < 7; i++) Keys("pageup");
  EXPECT_EQ(view->storageSelected, 0);
  EXPECT_FLOAT_EQ(view->storageScroll, 0);
}

// Enter and a click on Configure are tried separately, since each could start a command by its own
// way. Neither may close the chooser or open a dialog when no row is selected.
TEST_F(OnlineStorageTest, NothingMatchingDisablesConfigureAndEnter) {
  Run(kCmdAddOnlineStorage);
  Type("zzz");
  EXPECT_TRUE(HasText("Nothing matches the filter"));
  EXPECT_TRUE(MatchingTitles().empty());
  Keys("enter");
  EXPECT_TRUE(view->storageOpen) << "Enter with no row";
  EXPECT_FALSE(view->s3DialogOpen);
  vorn::El* ok = Find("dialog-storage-ok");
  ASSERT_NE(ok, nullptr);
  ClickAt(ok, 1);
  EXPECT_TRUE(view->storageOpen) << "a disabled Configure";
}

TEST_F(OnlineStorageTest, ASingleClickSelectsAndADoubleClickOpensTheKindsDialog) {
  Run(kCmdAddOnlineStorage);
  Type("compatible");
  ASSERT_EQ(MatchingTitles(), std::vector<std::string>{"S3 compatible"});
  // With the filter empty again the list shows the whole table, so storage-row-2 is the table's
  // row 2.
  vorn::InputSetValue(&view->storageFilter, S(""));
  Settle();
  vorn::El* row = Find("storage-row-2");  // AWS
  ASSERT_NE(row, nullptr);
  ClickAt(row, 1);
  EXPECT_EQ(view->storageSelected, 2);
  EXPECT_TRUE(view->storageOpen);
  EXPECT_FALSE(view->s3DialogOpen);
  // The first click drew a new frame, so the row is looked up again before its bounds are used.
  row = Find("storage-row-2");
  ASSERT_NE(row, nullptr);
  ClickAt(row, 2);
  EXPECT_FALSE(view->storageOpen);
  ASSERT_TRUE(view->s3DialogOpen);
  EXPECT_STREQ(view->s3Title, "Add AWS (S3)");
}

TEST_F(OnlineStorageTest, EscapeClosesTheChooser) {
  Run(kCmdAddOnlineStorage);
  Keys("escape");
  EXPECT_FALSE(view->storageOpen);
}

// A class of its own because the settings text must be on disk before SetUp reads the bindings; a
// test body would come too late.
class OnlineStorageKeyTest : public OnlineStorageTest {
 protected:
  std::string SettingsText() override {
    return "KeyBindings [\n\t[\n\t\tCommand = add-online-storage\n\t\tKeys = ctrl-alt-o\n\t]\n]\n";
  }
};

// The same chooser is reached in three ways: a bound key, the palette and the sidebar. Each step
// closes what it opened, so the next check cannot pass on a dialog left over from the one before.
TEST_F(OnlineStorageKeyTest, ABoundKeyAndThePaletteReachTheChooserAndThePresets) {
  Keys("ctrl-alt-o");
  EXPECT_TRUE(view->storageOpen) << "the key bound in the settings";
  Keys("escape");
  ASSERT_FALSE(view->storageOpen);
  Keys("ctrl-k");
  ASSERT_TRUE(view->paletteOpen);
  Type("Add Online Storage");
  Keys("enter");
  EXPECT_TRUE(view->storageOpen) << "the palette's row";
  Keys("escape");
  Keys("ctrl-k");
  Type("Add AWS");
  Keys("enter");
  ASSERT_TRUE(view->s3DialogOpen) << "a preset's command from the palette";
  EXPECT_STREQ(view->s3Title, "Add AWS (S3)");
  Keys("escape");
  // The quick-access sidebar's "Add online storage" row.
  Run(kCmdToggleQuickAccess);
  ASSERT_TRUE(view->quickAccessShown);
  ASSERT_TRUE(HasText("Add online storage")) << "the sidebar's row";
  // The row is clicked by its number, 28; the text check before it makes sure the sidebar is
  // really drawn.
  ASSERT_TRUE(ClickNumber(28));
  EXPECT_TRUE(view->storageOpen) << "the sidebar's row opens the chooser";
}

// --- The S3 dialog ---

TEST_F(OnlineStorageTest, PresetsFillTheDialog) {
  // A preset fills in the name, so the focus starts at the access key, the first field left to
  // type. The plain S3 dialog has no name yet and starts there. It offers its endpoint only as a
  // placeholder, while AWS has it as a value too and Cloudflare has neither.
  struct {
    CmdId cmd;
    const char* title;
    const char* name;
    const char* endpoint;
    const char* placeholder;
    bool accessFocused;
  } cases[] = {
      {(CmdId)20126, "Add AWS (S3)", "AWS", "s3.amazonaws.com", "s3.amazonaws.com", true},
      {(CmdId)20130, "Add Cloudflare (S3)", "Cloudflare", "", "", true},
      {kCmdAddS3, "Add S3", "", "", "s3.amazonaws.com", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Run(c.cmd);
    ASSERT_TRUE(view->s3DialogOpen);
    EXPECT_TRUE(HasText(c.title));
    EXPECT_EQ(Std(vorn::InputValue(&view->s3Name)), c.name);
    EXPECT_EQ(Std(vorn::InputValue(&view->s3Endpoint)), c.endpoint);
    base::Str hint = view->s3Endpoint.placeholder;
    EXPECT_EQ(hint.len > 0 ? Std(hint) : std::string(), c.placeholder);
    EXPECT_EQ(view->s3Access.focused, c.accessFocused);
    EXPECT_EQ(view->s3Name.focused, !c.accessFocused);
    EXPECT_NE(Find("s3-secret"), nullptr);
    Keys("escape");
    EXPECT_FALSE(view->s3DialogOpen);
  }
}

TEST_F(OnlineStorageTest, MissingFieldsAndUnusableNamesAreRefusedWithoutATest) {
  std::atomic<int> calls{0};
  // The access check is a plain function pointer, which a lambda can become only when it captures
  // nothing. The static pointer is how it reaches this test's counter.
  static std::atomic<int>* gCalls;
  gCalls = &calls;
  S3DialogSetAccessCheck([](base::Str, base::Str, base::Str, base::Str, char*, int) {
    (*gCalls)++;
    return true;
  });
  // A secret of two spaces counts as missing. In the last case the name is empty, so the bucket's
  // name stands in for it, and ".." is refused as a connection name.
  struct {
    const char *name, *access, *secret, *bucket, *error;
  } cases[] = {
      {"n", "", "s", "b", "Enter an access key, secret, and bucket."},
      {"n", "a", "  ", "b", "Enter an access key, secret, and bucket."},
      {"n", "a", "s", "", "Enter an access key, secret, and bucket."},
      {"a/b", "a", "s", "b", "That name cannot be used."},
      {"", "a", "s", "..", "That name cannot be used."},
  };
  Run(kCmdAddS3);
  for (const auto& c : cases) {
    Fill(c.name, c.access, c.secret, c.bucket, "");
    Keys("enter");
    EXPECT_STREQ(view->s3Error, c.error) << c.name << "/" << c.bucket;
    EXPECT_TRUE(HasText(c.error));
    EXPECT_FALSE(view->s3Testing);
  }
  // Counted over all five cases: the fields are checked before any access check is started.
  EXPECT_EQ(calls.load(), 0);
}

// Follows one store from an empty list to a saved account, through a second window and the
// metadata cache, then tries a bucket the server does not have. The steps build on each other: the
// failed metadata of the start is what the later checks expect to be forgotten.
TEST_F(OnlineStorageTest, APassingTestSavesUnderTheBucketNameAndReachesTheHomeView) {
  TestS3rver server;
  std::string why;
  ASSERT_TRUE(server.Start({"photos"}, &why)) << why;
  // Another window of the program, showing the home view.
  vorn::Entity<AppView> other = vorn::EntityNew<AppView>(app);
  AppView* otherView = vorn::EntityGet(app, other);
  InitView(otherView);
  ASSERT_NE(OpenViewWindow(app, other.id, 640, 480), nullptr);
  ASSERT_TRUE(AppGoHome(otherView));
  // Gives only the state; the text lies in temporary memory that goes with the scope. The first
  // call for a path starts a fetch, and later calls report how it stands, so the tests ask again
  // until it is no longer fetching.
  auto ask = [](const char* path) {
    TempArenaScope scope;
    base::Str text;
    return S3ObjectMetaTemp(S(path), 1, &text);
  };
  // Metadata asked for before the store exists fails, and is cached as failed.
  int state = ask("s3://photos/none.txt");
  for (int i = 0; i < 3000 && state == kS3MetaFetching; i++) {
    usleep(10000);
    state = ask("s3://photos/none.txt");
  }
  EXPECT_EQ(state, kS3MetaFailed) << "no such store yet";
  Run(kCmdAddS3);
  // The name is blank, so the store must be saved as "photos", after the bucket.
  Fill("  ", kS3rverAccount, kS3rverAccount, "photos", server.Endpoint());
  // The state before the save is checked in both places, so the checks after it prove that the
  // save made the difference.
  EXPECT_TRUE(StoreNames().empty());
  EXPECT_LT(FileListFindName(&otherView->list, S("s3://photos")), 0);
  Keys("enter");
  ASSERT_TRUE(WaitTested());
  EXPECT_STREQ(view->s3Error, "");
  EXPECT_FALSE(view->s3DialogOpen);
  EXPECT_EQ(StoreNames(), std::vector<std::string>{"photos"});
  EXPECT_GE(FileListFindName(&otherView->list, S("s3://photos")), 0) << "the other window's home view reloaded";
  Keys("alt-home");
  EXPECT_GE(FileListFindName(&view->list, S("s3://photos")), 0) << "Alt+Home lists the new store";
  // Adding the store makes the metadata cached under its root fetch again, and so does saving it
  // again.
  EXPECT_EQ(ask("s3://photos/none.txt"), kS3MetaFetching) << "the failure from before the store was kept";
  state = ask("s3://photos/none.txt");
  for (int i = 0; i < 3000 && state == kS3MetaFetching; i++) {
    usleep(10000);
    state = ask("s3://photos/none.txt");
  }
  EXPECT_EQ(state, kS3MetaFailed) << "no such object";
  // A second question right after the failure must not answer fetching: a failed result is kept
  // until the store is saved again.
  EXPECT_EQ(ask("s3://photos/none.txt"), kS3MetaFailed) << "answered from the cache";
  ASSERT_TRUE(S3StoreAdd(S("photos"), S(kS3rverAccount), S(kS3rverAccount), S("photos"), S(server.Endpoint())));
  EXPECT_EQ(ask("s3://photos/none.txt"), kS3MetaFetching);
  // The fetch started by the line above still uses the store, so it is waited for before the test
  // goes on.
  for (int i = 0; i < 3000 && ask("s3://photos/none.txt") == kS3MetaFetching; i++) usleep(10000);
  EXPECT_EQ(ask("s3://photos/none.txt"), kS3MetaFailed) << "the fetch ends before the store goes";
  // A bucket that does not exist: the dialog stays with the service's message, nothing saved.
  Run(kCmdAddS3);
  // The server was started with "photos" only, so the check itself fails, not the form's own
  // rules.
  Fill("Other", kS3rverAccount, kS3rverAccount, "missing", server.Endpoint());
  Keys("enter");
  ASSERT_TRUE(WaitTested());
  EXPECT_TRUE(view->s3DialogOpen);
  EXPECT_STRNE(view->s3Error, "");
  EXPECT_EQ(StoreNames(), std::vector<std::string>{"photos"});
}

// The server answers each request with 403 whatever the keys are. The dialog must show only the
// text of the Message element, without the code or the markup.
TEST_F(OnlineStorageTest, AWrongSecretShowsTheServicesMessage) {
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& conn) {
    conn.Respond(403,
                 "<Error><Code>SignatureDoesNotMatch</Code><Message>The request signature we calculated does not "
                 "match</Message></Error>");
  });
  Run(kCmdAddS3);
  Fill("Stand-in", "AK", "wrong", "b", server.Url(""));
  Keys("enter");
  ASSERT_TRUE(WaitTested());
  EXPECT_STREQ(view->s3Error, "The request signature we calculated does not match");
  EXPECT_TRUE(HasText("The request signature we calculated does not match"));
  EXPECT_TRUE(StoreNames().empty());
}

// The latch the access-check seam holds a test on.
struct StorageTestLatch {
  // Guards open and calls, which the pool's thread and the test's thread both use.
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  int calls = 0;
};
// HeldCheck is a plain function and takes no context, so it finds the latch here. It is set before
// the check is installed and must stay valid until the held job has returned.
StorageTestLatch* gStorageTestLatch = nullptr;

// Runs as the dialog's access check: counts the call, wakes the waiting test, then waits for the
// latch to open. Waiting gives up the mutex, so the test can take it. After 30 s it returns
// anyway, so a failed test does not hang. The answer is true, a passing result that would save the
// store if the dialog still wanted it.
bool HeldCheck(base::Str, base::Str, base::Str, base::Str, char*, int) {
  std::unique_lock<std::mutex> lock(gStorageTestLatch->m);
  gStorageTestLatch->calls++;
  gStorageTestLatch->cv.notify_all();
  gStorageTestLatch->cv.wait_for(lock, std::chrono::seconds(30), [] { return gStorageTestLatch->open; });
  return true;
}

// While the test is held, nothing may settle the window: settling waits for the pool. The
// handlers run as the dialog's buttons and Escape run them, and frames are drawn alone.
TEST_F(OnlineStorageTest, OkWhileTestingRunsOneTestAndACancelledTestChangesNothing) {
  StorageTestLatch latch;
  gStorageTestLatch = &latch;
  S3DialogSetAccessCheck(&HeldCheck);
  Run(kCmdAddS3);
  Fill("Held", "a", "s", "b", "http://127.0.0.1:9");
  // Called directly because Keys and ClickAt settle the window, which would wait for the very job
  // that is being held.
  S3DialogOnOk(view, &ctx, nullptr);
  ASSERT_TRUE(view->s3Testing);
  Draw();
  EXPECT_TRUE(HasText("Testing..."));
  vorn::El* ok = Find("dialog-s3-ok");
  ASSERT_NE(ok, nullptr);
  S3DialogOnOk(view, &ctx, nullptr);
  {
    // Waits until the check has really been entered. Without this the cancel could come before the
    // job started, and the case of a result arriving late would not be tested.
    std::unique_lock<std::mutex> lock(latch.m);
    ASSERT_TRUE(latch.cv.wait_for(lock, std::chrono::seconds(30), [&] { return latch.calls >= 1; }));
  }
  // Cancel while the test is held, reopen: the old result must not close or fill the new dialog.
  S3DialogOnCancel(view, &ctx, nullptr);
  EXPECT_FALSE(view->s3DialogOpen);
  // CmdRun and not Run, which would settle while the check is held.
  CmdRun(view, &ctx, kCmdAddS3);
  Draw();
  ASSERT_TRUE(view->s3DialogOpen);
  EXPECT_FALSE(view->s3Testing);
  {
    std::lock_guard<std::mutex> lock(latch.m);
    latch.open = true;
    latch.cv.notify_all();
  }
  // The completion arrives through the main queue once the job is done.
  DrainMainQueue(app, 30);
  // Nothing may be left running or waiting, or the checks below would pass only because the old
  // result had not arrived yet.
  EXPECT_EQ(vorn::ExecPending() + vorn::ExecQueued(), 0) << "the test never ended";
  Settle();
  EXPECT_EQ(latch.calls, 1) << "OK while testing started another test";
  EXPECT_TRUE(view->s3DialogOpen) << "the old result closed the new dialog";
  EXPECT_STREQ(view->s3Error, "");
  EXPECT_TRUE(StoreNames().empty()) << "the cancelled test saved its store";
  gStorageTestLatch = nullptr;
}

// --- The activity strip and log ---

TEST_F(OnlineStorageTest, TheStripShowsTheNewestRequest) {
  ActivityClear();
  Run(kCmdToggleActivitySpy);
  ASSERT_TRUE(view->activitySpyShown);
  // Below a second the duration is in milliseconds, above it in seconds with one decimal that is
  // cut, not rounded: 1999 gives "1.9s". The request's text is the same in all three cases, so
  // only the state tells which request is shown.
  struct {
    u64 ms;
    bool ok;
    const char* state;
  } cases[] = {{1234, true, "200 1.2s"}, {999, true, "200 999ms"}, {1999, false, "403 1.9s"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    Finished("GET /photos/a.jpg", c.ok, c.ok ? "200" : "403", c.ms);
    Settle();
    EXPECT_GT(ActivitySpyH(view), 0);
    EXPECT_TRUE(HasText("Activity:"));
    EXPECT_TRUE(HasText("GET /photos/a.jpg"));
    EXPECT_TRUE(HasText(c.state));
    vorn::El* state = vorn::ElTreeTextStarting(root, c.state);
    ASSERT_NE(state, nullptr);
    const vorn::Theme& t = *vorn::ThemeNow(app);
    if (!c.ok) EXPECT_EQ(state->style.fg, t.danger_background) << "a failure in the danger colour";
    if (c.ok) EXPECT_EQ(state->style.fg, t.muted_foreground);
  }
}

// Both views are switched on, yet they take no room and draw nothing while the log is empty. The
// flags and the height are therefore separate things to check.
TEST_F(OnlineStorageTest, NoHeightBeforeTheFirstRequest) {
  ActivityClear();
  Run(kCmdToggleActivitySpy);
  Run(kCmdToggleActivityLog);
  EXPECT_TRUE(view->activitySpyShown);
  EXPECT_TRUE(view->activityLogShown);
  EXPECT_EQ(ActivitySpyH(view), 0);
  EXPECT_EQ(Find("activity-log"), nullptr);
  EXPECT_FALSE(HasText("Activity log"));
}

TEST_F(OnlineStorageTest, TheLogFollowsItsEndKeepsASelectionAndClears) {
  ActivityClear();
  Finished("GET /first", true, "200", 5);
  Run(kCmdToggleActivityLog);
  ASSERT_TRUE(view->activityLogShown);
  EXPECT_FLOAT_EQ(ActivitySpyH(view), 220);
  ASSERT_NE(Find("activity-log"), nullptr);
  // The log's text is an input field's value, so the caret and the selection can be read from its
  // state.
  vorn::InputState* in = &view->activityLogInput;
  std::string text = Std(vorn::InputValue(in));
  EXPECT_NE(text.find("GET /first"), std::string::npos);
  EXPECT_EQ(in->selection.start, (int)text.size()) << "the caret at the end";
  // At the end: a new line moves the caret to the new end.
  Finished("GET /second", true, "200", 5);
  Settle();
  text = Std(vorn::InputValue(in));
  EXPECT_NE(text.find("GET /second"), std::string::npos);
  EXPECT_EQ(in->selection.start, (int)text.size());
  // With a selection: it stays put while lines are added.
  vorn::InputSetSelectedRange(in, app, window, 2, 6);
  Finished("GET /third", true, "200", 5);
  Settle();
  EXPECT_NE(Std(vorn::InputValue(in)).find("GET /third"), std::string::npos);
  // New lines go in after the selected text, so offsets 2 to 6 still cover the same characters.
  EXPECT_EQ(in->selection.start, 2);
  EXPECT_EQ(in->selection.end, 6);
  // Clear empties the log, and with nothing running the panel goes.
  ASSERT_TRUE(ClickNumber(33)) << "no Clear button";
  Settle();
  EXPECT_EQ(ActivityLogLen(), 0);
  EXPECT_EQ(ActivitySpyH(view), 0);
}

// A log longer than its panel opens scrolled to its end, and each new line is shown whole: the
// bottom of the text is the bottom of the area.
TEST_F(OnlineStorageTest, TheLogOpensAtItsEndAndShowsTheNewestLineWhole) {
  ActivityClear();
  for (int i = 0; i < 40; i++) Finished(("GET /file-" + std::to_string(i)).c_str(), true, "200", 5);
  Run(kCmdToggleActivityLog);
  Settle();
  vorn::InputState* in = &view->activityLogInput;
  // The content must be taller than the area, or an offset of 0 would count as the end. The end is
  // the content's height less the area's: 800 in 180 gives 620, within half a point.
  auto atEnd = [&] {
    return in->contentH > in->viewportH && in->viewportH > 0 &&
           std::abs(in->scrollOffsetY - (in->contentH - in->viewportH)) < 0.5;
  };
  EXPECT_TRUE(atEnd()) << "scrolled " << in->scrollOffsetY << " of " << in->contentH << " in " << in->viewportH;
  for (int i = 0; i < 3; i++) {
    Finished(("GET /more-" + std::to_string(i)).c_str(), true, "200", 5);
    Settle();
    EXPECT_TRUE(atEnd()) << "after line " << i << ": scrolled " << in->scrollOffsetY << " of " << in->contentH << " in "
                         << in->viewportH;
  }
}

TEST_F(OnlineStorageTest, ShowActivityLogTwiceClosesIt) {
  ActivityClear();
  Finished("GET /x", true, "200", 5);
  Run(kCmdToggleActivitySpy);
  ASSERT_TRUE(ClickNumber(30)) << "no Show activity log button";
  EXPECT_TRUE(view->activityLogShown);
  EXPECT_TRUE(HasText("Activity log"));
  // The same handler that the button runs: called a second time, it hides the log again.
  ActivitySpyOnExpand(view, &ctx, nullptr);
  EXPECT_FALSE(view->activityLogShown);
  Settle();
  ASSERT_TRUE(ClickNumber(31)) << "no Hide activity button";
  EXPECT_FALSE(view->activitySpyShown);
  EXPECT_EQ(ActivitySpyH(view), 0);
}

TEST_F(OnlineStorageTest, TheTickRepaintsOnlyWhileARequestRuns) {
  ActivityClear();
  Run(kCmdToggleActivitySpy);
  int id = ActivityBegin(S("S3"), S("GET /slow"));
  Settle();
  // The flag is cleared by hand before each tick, so a set flag afterwards can only come from that
  // tick. The four ticks cover a new request, one still running, one just ended and none at all.
  window->redraw = false;
  ActivitySpyOnTick(view, &ctx, nullptr);
  EXPECT_TRUE(view->activityBusy);
  EXPECT_TRUE(window->redraw) << "a new request";
  window->redraw = false;
  ActivitySpyOnTick(view, &ctx, nullptr);
  EXPECT_TRUE(window->redraw) << "still running: the duration counts on";
  window->redraw = false;
  ActivityEnd(id, true, S("200"));
  ActivitySpyOnTick(view, &ctx, nullptr);  // the ring changed: one repaint, no longer busy
  EXPECT_FALSE(view->activityBusy);
  Settle();
  window->redraw = false;
  ActivitySpyOnTick(view, &ctx, nullptr);
  EXPECT_FALSE(window->redraw) << "nothing runs and nothing changed";
}

// --- Pictures, light and dark (folder "online_storage_png") ---

TEST_F(OnlineStorageTest, PicturesOfTheChooserTheDialogAndTheActivityViews) {
  // Made once, before the loop. The clock does not move again, so both themes show "403 1.2s".
  Finished("GET /photos/a.jpg", false, "403", 1234);
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    const std::string suffix = dark ? "_dark.png" : "_light.png";
    const vorn::Theme& t = *vorn::ThemeNow(app);

    // The chooser: the filter field above the list, 28-point rows, the kind at the row's right.
    Run(kCmdAddOnlineStorage);
    vorn::TestAdvanceClock(app, 500);
    Settle();
    {
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("online_storage_png", ("chooser" + suffix).c_str()));
      vorn::El* field = Find("storage-filter");
      vorn::El* row = Find("storage-row-0");
      ASSERT_TRUE(field && row);
      EXPECT_LT(field->bounds.y + field->bounds.h, row->bounds.y);
      EXPECT_FLOAT_EQ(row->bounds.h, kStorageRowH);
      // The row's first child is the title and the second is the kind.
      vorn::El* kind = row->firstChild ? row->firstChild->next : nullptr;
      ASSERT_NE(kind, nullptr);
      EXPECT_EQ(Std(kind->text), "S3");
      EXPECT_NEAR(kind->bounds.x + kind->bounds.w, row->bounds.x + row->bounds.w - 8, 1.5f) << "the kind at the right";
      // The selected row is filled; the next one shows the list's own background.
      vorn::El* next = Find("storage-row-1");
      ASSERT_NE(next, nullptr);
      // Counts pixels close to the list's background. For a row of 400 by 28, an area of 11200,
      // the unselected row must have more than 5600 of them and the selected one fewer than 1120.
      int area = int(row->bounds.w * row->bounds.h);
      EXPECT_GT(vorn::component::ComponentCountNear(f, next->bounds, t.background, 3), area / 2);
      EXPECT_LT(vorn::component::ComponentCountNear(f, row->bounds, t.background, 3), area / 10)
          << "the selected row's fill";
    }
    Keys("escape");

    // The S3 dialog with an error in the danger colour.
    Run(kCmdAddS3);
    // Enter on the empty form brings up the missing-fields message without starting a test.
    Keys("enter");
    vorn::TestAdvanceClock(app, 500);
    Settle();
    {
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("online_storage_png", ("s3_dialog" + suffix).c_str()));
      vorn::El* error = vorn::ElTreeTextStarting(root, "Enter an access key");
      ASSERT_NE(error, nullptr);
      // The wide tolerance, 40 against the 3 used for fills, lets the softened edges of the
      // letters count as the danger colour too.
      EXPECT_GT(vorn::component::ComponentCountNear(f, error->bounds, t.danger_background, 40), 20) << "the error";
    }
    Keys("escape");

    // The strip: 22 points, "Activity:", the area, the request and its result in the danger colour.
    Run(kCmdToggleActivitySpy);
    {
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("online_storage_png", ("activity_strip" + suffix).c_str()));
      vorn::El* label = vorn::ElTreeTextStarting(root, "Activity:");
      ASSERT_NE(label, nullptr);
      vorn::El* strip = vorn::ElTreeParent(root, label);
      ASSERT_NE(strip, nullptr);
      EXPECT_FLOAT_EQ(strip->bounds.h, 22);
      EXPECT_GT(strip->bounds.y, kH / 2) << "at the bottom of the window";
      vorn::El* state = vorn::ElTreeTextStarting(root, "403 1.2s");
      ASSERT_NE(state, nullptr);
      EXPECT_GT(vorn::component::ComponentCountNear(f, state->bounds, t.danger_background, 40), 10);
    }
    // The log panel: 220 points, its text in the monospace face.
    Run(kCmdToggleActivityLog);
    {
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("online_storage_png", ("activity_log" + suffix).c_str()));
      vorn::El* log = Find("activity-log");
      ASSERT_NE(log, nullptr);
      EXPECT_NEAR(log->bounds.h, 189, 1);
      EXPECT_TRUE(log->style.flags & vorn::StyleMono);
      vorn::El* title = vorn::ElTreeTextStarting(root, "Activity log");
      ASSERT_NE(title, nullptr);
      // Measures the whole panel from two elements inside it: from 3 points above the title to 8
      // points below the log area. With the area at 189, that leaves about 23 points of the 220
      // above it.
      EXPECT_NEAR(log->bounds.y + log->bounds.h + 8 - (title->bounds.y - 3), 220, 4) << "the panel's height";
    }
    // These commands toggle, so both views must be closed here; otherwise the dark round would
    // close them where it means to open them.
    Run(kCmdToggleActivityLog);
    Run(kCmdToggleActivitySpy);
  }
}

}  // namespace
