// The disk-change check of a shown text tab on the headless platform with its pinned clock: an
// unmodified text follows its file, a modified one gets the bar with Reload and Keep mine, a
// deleted file gets its own bar with OK (a save then asks before it writes the file again), and
// the check waits a second between looks. The test sets each rewritten file's modification time
// itself, so no change hides inside one clock tick.
// Then recovery copies: written a second after the last edit and gone on save, never for
// read-only, source-named or unmodified tabs; and the restore of an ended run's session (texts
// back in their tabs, the changed-file bar, texts kept aside under free names, a path that would
// read as another file's, and the session of a run still going left alone). The copies are
// written on a thread of their own: keys typed while one is written run at once (a seam holds the writer), and
// a save or a reload calls a copy in flight off.
#include "text_tab/text_recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "el_tree.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_prompts.h"
#include "text_tab_fixture.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/platform/headless/test_platform_internal.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/feature_timers.h"
#include "window/notifications.h"

namespace {

class TextDiskTest : public TextTabFixture {
 protected:
  // Rewrites the file as another program would, with a modification time of its own.
  void Rewrite(const std::string& path, const std::string& bytes, long seconds) {
    Write(PathName(path), bytes);
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  std::string PathName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
  // A second passes and the shown tab's file is looked at.
  void Check(TextEditorView* editor) {
    vorn::TestAdvanceClock(app, 1000);
    vorn::Ctx c = Ctx();
    TextDiskCheck(editor, &c);
  }
  std::vector<std::string> BarTexts(TextEditorView* editor) {
    vorn::Ctx c = Ctx();
    std::vector<std::string> out;
    vorn::ElTreeTexts(RenderTextDiskBar(view, &c, editor), &out);
    return out;
  }
  void Edit(TextEditorView* editor, const char* text) {
    vorn::Selection at{0, 0};
    ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &at, S(text)));
    editor->modified = true;
  }
  void Click(void (*listener)(AppView*, vorn::Ctx*, const vorn::ClickEvent*, u64), TextEditorView* editor) {
    vorn::Ctx c = Ctx();
    listener(view, &c, nullptr, (u64)(uintptr_t)editor);
  }
  static std::string Text(TextEditorView* editor) { return Std(vorn::InputValue(&editor->state)); }
};

// Unmodified text takes the file's new bytes within a second of the change, without a bar; a
// change of the bytes alone (same size) counts, and nothing is read before the second is up.
TEST_F(TextDiskTest, UnmodifiedTextFollowsItsFile) {
  std::string path = Write("a.txt", "one\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  Rewrite(path, "two, longer\n", 1000000);
  vorn::Ctx c = Ctx();
  TextDiskCheck(editor, &c);
  EXPECT_EQ(Text(editor), "one\n") << "within the second since the last look nothing is read";
  Check(editor);
  EXPECT_EQ(Text(editor), "two, longer\n");
  EXPECT_FALSE(editor->modified);
  EXPECT_TRUE(BarTexts(editor).empty());

  Rewrite(path, "TWO, LONGER\n", 1000001);
  Check(editor);
  EXPECT_EQ(Text(editor), "TWO, LONGER\n") << "the same size with another time is a change";
}

// Modified text keeps its edits and shows the bar. Keep mine hides it until the file changes
// again; Reload then takes the file's bytes and drops the edits.
TEST_F(TextDiskTest, ModifiedTextShowsTheBarWithReloadAndKeepMine) {
  std::string path = Write("notes.txt", "disk\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  Edit(editor, "mine ");
  Rewrite(path, "theirs\n", 1000000);
  Check(editor);
  EXPECT_EQ(Text(editor), "mine disk\n");
  EXPECT_TRUE(editor->modified);
  std::vector<std::string> texts = BarTexts(editor);
  for (const char* s : {"notes.txt was changed by another program.", "Reload", "Keep mine"}) {
    EXPECT_TRUE(Has(texts, s)) << s;
  }

  Click(&DiskOnKeep, editor);
  EXPECT_TRUE(BarTexts(editor).empty());
  EXPECT_EQ(Text(editor), "mine disk\n");
  EXPECT_TRUE(editor->modified) << "the text stays modified";
  Check(editor);
  EXPECT_TRUE(BarTexts(editor).empty()) << "the change the user saw is not reported again";

  Rewrite(path, "theirs again\n", 1000002);
  Check(editor);
  ASSERT_TRUE(Has(BarTexts(editor), "Reload"));
  Click(&DiskOnReload, editor);
  EXPECT_EQ(Text(editor), "theirs again\n");
  EXPECT_FALSE(editor->modified);
  EXPECT_TRUE(BarTexts(editor).empty());
}

// A deleted file gets its own bar with OK; OK hides it while the file stays missing; saving
// writes the file again, after asking when the file went since it was read. A deleted file
// that comes back is followed as before.
TEST_F(TextDiskTest, ADeletedFileGetsItsOwnBar) {
  std::string path = Write("gone.txt", "text\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(unlink(path.c_str()), 0);
  Check(editor);
  std::vector<std::string> texts = BarTexts(editor);
  EXPECT_TRUE(Has(texts, "gone.txt was deleted. Saving writes it again.")) << texts.size();
  EXPECT_TRUE(Has(texts, "OK"));
  EXPECT_FALSE(Has(texts, "Reload"));
  EXPECT_EQ(Text(editor), "text\n") << "the text stays";

  Click(&DiskOnKeep, editor);
  EXPECT_TRUE(BarTexts(editor).empty());
  Check(editor);
  EXPECT_TRUE(BarTexts(editor).empty()) << "OK holds while the file stays missing";

  Rewrite(path, "back\n", 1000000);
  Check(editor);
  EXPECT_EQ(Text(editor), "back\n") << "unmodified text follows the file that came back";
  EXPECT_FALSE(editor->deletedOnDisk);

  Edit(editor, "x");
  ASSERT_EQ(unlink(path.c_str()), 0);
  Check(editor);
  ASSERT_TRUE(Has(BarTexts(editor), "OK"));
  vorn::Ctx c = Ctx();
  // The save asks even so, as it does for any file that changed since it was read; Save writes
  // the file again.
  EXPECT_FALSE(TextEditorSave(editor, &c));
  EXPECT_FALSE(PathExists(path));
  ASSERT_EQ(view->textPromptKind, kPromptSaveChanged);
  PromptOk(view, &c, false);
  EXPECT_EQ(ReadAll(path), "xback\n");
  EXPECT_TRUE(BarTexts(editor).empty());
}

// The shown tab's file is looked at on a timer of the window's own, so a change is followed while
// the window draws nothing; a hex tab and a tab with a source name want no such timer.
TEST_F(TextDiskTest, AnIdleWindowFollowsItsFileOnItsTimer) {
  std::string path = Write("idle.txt", "one\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(FeatWanted(view, kFeatTextDisk));
  AppSyncFeatureTimers(view);
  ASSERT_NE(view->featureTimers[kFeatTextDisk], 0);
  vorn::TestRunUntilParked(app);
  Rewrite(path, "two, longer\n", 1000000);
  vorn::TestAdvanceClock(app, 1600);  // past the second since the last look, and a tick of 500 ms
  vorn::TestRunUntilParked(app);
  EXPECT_EQ(Text(editor), "two, longer\n");

  TextEditorView* hex = OpenPath(Write("bytes.bin", std::string(64, '\0')), true, true);
  ASSERT_NE(hex, nullptr);
  ASSERT_NE(hex->hex, nullptr);
  EXPECT_FALSE(FeatWanted(view, kFeatTextDisk)) << "a hex tab";
  std::string copy = Write("copy.txt", "one\n");
  ASSERT_TRUE(AppOpenTextPath(app, nullptr, S(copy), false, S("remote:/copy.txt"), false));
  TextEditorView* remote = FindEditor(S(copy));
  ASSERT_NE(remote, nullptr);
  Take(remote);
  EXPECT_FALSE(FeatWanted(view, kFeatTextDisk)) << "a tab with a source name";
}

// A tab with a source name (the local copy of a remote file) is never checked: its file is the
// program's own copy.
TEST_F(TextDiskTest, ATabWithASourceNameIsNotChecked) {
  std::string path = Write("copy.txt", "one\n");
  ASSERT_TRUE(AppOpenTextPath(app, nullptr, S(path), false, S("remote:/copy.txt"), false));
  TextEditorView* editor = FindEditor(S(path));
  ASSERT_NE(editor, nullptr);
  Take(editor);
  Rewrite(path, "two, longer\n", 1000000);
  Check(editor);
  EXPECT_EQ(Text(editor), "one\n");
}

// --- Recovery copies ---

class TextRecoveryTest : public TextDiskTest {
 protected:
  void TearDown() override {
    for (int fd : heldLocks) close(fd);
    TextDiskTest::TearDown();
  }
  std::string Root() { return dataDir + "/recovery"; }
  // The entries of a folder, sorted; empty when it cannot be read.
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") out.push_back(n);
      }
      closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The one session folder of this run; empty when none was made.
  std::string Session() {
    for (const std::string& n : Names(Root())) {
      if (n != "kept") return Root() + "/" + n;
    }
    return "";
  }
  // A session folder as an ended run left it: an unlocked lock file and the entries given as
  // (number, info text, recovered text).
  struct Entry {
    std::string number, info, text;
  };
  std::string EndedSession(const std::string& name, const std::vector<Entry>& entries) {
    std::string folder = Root() + "/" + name;
    EXPECT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    WriteFile(folder + "/lock", "");
    for (const Entry& e : entries) {
      WriteFile(folder + "/" + e.number + ".info", e.info);
      WriteFile(folder + "/" + e.number + ".txt", e.text);
    }
    return folder;
  }
  void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  static std::string Info(const std::string& path, unsigned long long mtime, unsigned long long size) {
    return "path=" + path + "\nmtime=" + std::to_string(mtime) + "\nsize=" + std::to_string(size) + "\n";
  }
  // The file time and size the editor records for a file now.
  void DiskState(const std::string& path, unsigned long long* mtime, unsigned long long* size) {
    TextEditorView probe;
    probe.path = base::StrDup(S(path));
    TextDiskRemember(&probe);
    *mtime = probe.diskModTime;
    *size = probe.diskSize;
  }
  // Every notification's text in the window of a restored tab.
  std::vector<std::string> Notes(TextEditorView* editor) {
    std::vector<std::string> out;
    AppView* v = AppFindTextTab(editor, nullptr, nullptr);
    if (!v) return out;
    for (const AppNotification& n : v->notifications) out.push_back(Std(n.message));
    return out;
  }
  void Advance(int ms) { vorn::TestAdvanceClock(app, ms); }
  // A quiet second passes and the recovery timer's tick comes, as TestAdvanceClock would bring it
  // (without running the window's frames and other timers).
  void PauseWithoutWaiting() {
    vorn::TestClockSet(vorn::TestClockNow() + 1.25);
    vorn::Ctx c = Ctx();
    TextRecoveryOnTick(view, &c, nullptr);
  }
  // The copies handed to the writer are written and their ends seen by the main thread.
  void Settle() {
    for (int pass = 0; pass < 60000 && TextRecoveryWriting(); pass++) {
      if (vorn::ExecDrain() == 0) base::PlatSleepMs(1);
    }
    ASSERT_FALSE(TextRecoveryWriting()) << "the recovery writer did not finish";
  }
  // Holds a session's lock as its running process would.
  void HoldLock(const std::string& folder) {
    int fd = open((folder + "/lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    heldLocks.push_back(fd);
  }
  static unsigned Mode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
  }
  std::vector<int> heldLocks;
};

TEST_F(TextRecoveryTest, ACopyIsWrittenASecondAfterTheLastEditAndGoesOnSave) {
  std::string path = Write("notes.txt", "one\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  Draw();
  vorn::Selection end{3, 3};
  ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &end, S("!")));
  ASSERT_TRUE(TextRecoveryTickWanted());
  Advance(750);
  EXPECT_EQ(Session(), "") << "nothing is written within the second";
  Advance(500);
  Settle();
  std::string session = Session();
  ASSERT_NE(session, "");
  const std::string uid = std::to_string(editor->uid);
  EXPECT_EQ(Names(session), (std::vector<std::string>{uid + ".info", uid + ".txt", "lock"}));
  EXPECT_EQ(ReadAll(session + "/" + uid + ".txt"), "one!\n");
  unsigned long long mtime = 0, size = 0;
  DiskState(path, &mtime, &size);
  EXPECT_EQ(ReadAll(session + "/" + uid + ".info"), Info(path, mtime, size));
  EXPECT_EQ(Mode(session), 0700u);
  EXPECT_EQ(Mode(Root()), 0700u);
  EXPECT_EQ(Mode(session + "/" + uid + ".txt"), 0600u);
  EXPECT_EQ(Mode(session + "/" + uid + ".info"), 0600u);
  EXPECT_FALSE(TextRecoveryTickWanted()) << "written: nothing more until the next edit";

  vorn::Ctx c = Ctx();
  ASSERT_TRUE(TextEditorSave(editor, &c));
  EXPECT_EQ(Names(session), (std::vector<std::string>{"lock"}));
  AppTextEditorShutdown();
  EXPECT_EQ(Names(Root()), (std::vector<std::string>{})) << "a normal exit removes the session";
}

// Holds the recovery writer once it has written its first slice (or, at the end, all of the text
// but before the copy is put in place), until the test lets it go; a hold that lasts past its
// deadline lets go by itself and says so.
struct WriterHold {
  std::mutex lock;
  std::condition_variable changed;
  bool atEnd = false;
  bool held = false, released = false, expired = false;
  int starts = 0;

  static WriterHold* current;
  static void Seam(i64 written, i64 total) {
    WriterHold* h = current;
    std::unique_lock<std::mutex> hold(h->lock);
    if (written == 0) h->starts++;
    if (written == 0 || h->held || (written == total) != h->atEnd) return;
    h->held = true;
    h->changed.notify_all();
    if (!h->changed.wait_for(hold, std::chrono::seconds(30), [h] { return h->released; })) h->expired = true;
  }
  bool WaitHeld() {
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, std::chrono::seconds(30), [this] { return held; });
  }
  void Release() {
    std::lock_guard<std::mutex> hold(lock);
    released = true;
    changed.notify_all();
  }
  WriterHold() {
    current = this;
    gTextRecoverySliceSeam = &Seam;
  }
  ~WriterHold() {
    Release();
    gTextRecoverySliceSeam = nullptr;
  }
};
WriterHold* WriterHold::current = nullptr;

// A text of several of the writer's slices.
std::string LongText() {
  std::string text;
  for (int i = 0; text.size() < (600u << 10); i++) text += "line " + std::to_string(i) + " of a long text\n";
  return text;
}

// The copy is written on a thread of its own: keys typed while it is held half way run at once, the copy that
// lands is the text of the moment it was due, untouched by those keys, and the next pause writes
// the text with them. A copy due while one is being written waits for it.
TEST_F(TextRecoveryTest, KeysAfterAPauseRunWhileTheCopyIsWritten) {
  WriterHold writer;
  std::string path = Write("long.txt", LongText());
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  Draw();
  vorn::InputTypeChar(&editor->state, app, w, 'a');
  const std::string due = Text(editor);
  PauseWithoutWaiting();
  ASSERT_TRUE(writer.WaitHeld());
  // Keys before what was written, in what is still to come, at the end, and a deletion across.
  vorn::InputMoveTo(&editor->state, app, w, 0);
  vorn::InputTypeChar(&editor->state, app, w, 'b');
  int len = editor->state.text.len;
  for (vorn::Selection range :
       {vorn::Selection{len / 2, len / 2}, vorn::Selection{len, len}, vorn::Selection{len / 4, len / 4 + 5000}}) {
    ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &range, S("typed\n")));
  }
  Draw();
  ASSERT_NE(Text(editor), due);
  PauseWithoutWaiting();
  EXPECT_EQ(writer.starts, 1) << "one copy at a time";
  writer.Release();
  Settle();
  EXPECT_FALSE(writer.expired) << "the keys waited for the writer";
  std::string copy = ReadAll(Session() + "/" + std::to_string(editor->uid) + ".txt");
  EXPECT_TRUE(copy == due) << "the copy is the text it was due with (" << copy.size() << " bytes)";

  ASSERT_TRUE(TextRecoveryTickWanted()) << "the keys typed meanwhile are still to be copied";
  PauseWithoutWaiting();
  Settle();
  EXPECT_EQ(writer.starts, 2);
  copy = ReadAll(Session() + "/" + std::to_string(editor->uid) + ".txt");
  EXPECT_TRUE(copy == Text(editor)) << "the next copy has them";
}

// A save or a reload while a copy is being written, half way or written whole and about to be put
// in place: the copy never lands after it, so no stale text waits to be "recovered" at the next
// start; later edits get copies again.
TEST_F(TextRecoveryTest, ASaveOrReloadWithACopyInFlightLeavesNoCopy) {
  for (int run = 0; run < 4; run++) {
    const bool save = run % 2 == 0;
    WriterHold writer;
    writer.atEnd = run >= 2;
    std::string path = Write((save ? "saved" : "reloaded") + std::to_string(run) + ".txt", LongText());
    TextEditorView* editor = OpenPath(path);
    ASSERT_NE(editor, nullptr);
    Draw();
    vorn::InputTypeChar(&editor->state, app, w, 'a');
    PauseWithoutWaiting();
    ASSERT_TRUE(writer.WaitHeld());
    const std::string uid = std::to_string(editor->uid);
    vorn::Ctx c = Ctx();
    if (save) {
      ASSERT_TRUE(TextEditorSave(editor, &c));
    } else {
      DiskOnReload(view, &c, nullptr, (u64)(uintptr_t)editor);
    }
    EXPECT_FALSE(editor->modified) << run;
    writer.Release();
    Settle();
    std::vector<std::string> names = Names(Session());
    EXPECT_TRUE(std::find(names.begin(), names.end(), uid + ".txt") == names.end()) << run;
    EXPECT_TRUE(std::find(names.begin(), names.end(), uid + ".info") == names.end()) << run;

    vorn::InputTypeChar(&editor->state, app, w, 'b');
    PauseWithoutWaiting();
    Settle();
    EXPECT_EQ(ReadAll(Session() + "/" + uid + ".txt"), Text(editor)) << run;
    ASSERT_TRUE(TextEditorSave(editor, &c));
  }
}

TEST_F(TextRecoveryTest, ReadOnlySourceNamedAndUnmodifiedTabsGetNoCopies) {
  struct Case {
    const char* what;
    bool viewOnly;
    const char* sourceName;
    bool modified;
  } cases[] = {
      {"read-only", true, "", true},
      {"a source name", false, "remote:/b.txt", true},
      {"unmodified", false, "", false},
  };
  for (const Case& c : cases) {
    std::string path = Write(std::string(c.what) + ".txt", "text\n");
    ASSERT_TRUE(AppOpenTextPath(app, nullptr, S(path), c.viewOnly, S(c.sourceName), false)) << c.what;
    TextEditorView* editor = FindEditor(S(path));
    ASSERT_NE(editor, nullptr) << c.what;
    TextRecoveryEdited(editor);  // an edit counted, as the change listener counts it
    editor->modified = c.modified;
    EXPECT_FALSE(TextRecoveryTickWanted()) << c.what;
    Advance(1500);
    vorn::Ctx ctx{app, nullptr, arena, vorn::kNoEntity, 0};
    TextRecoveryOnTick(nullptr, &ctx, nullptr);
    EXPECT_EQ(Session(), "") << c.what;
    editor->modified = false;
  }
}

TEST_F(TextRecoveryTest, AnEndedRunsTextsComeBackModifiedAndItsFolderGoes) {
  std::string a = Write("a.txt", "saved a\n"), b = Write("b.txt", "saved b\n");
  unsigned long long am, as, bm, bs;
  DiskState(a, &am, &as);
  DiskState(b, &bm, &bs);
  std::string ended =
      EndedSession("4242-1f", {{"1", Info(a, am, as), "unsaved a\n"}, {"2", Info(b, bm, bs), "unsaved b\n"}});
  TextRecoveryRestore(app, nullptr);
  for (const auto& [path, text] : {std::pair{a, "unsaved a\n"}, std::pair{b, "unsaved b\n"}}) {
    TextEditorView* editor = FindEditor(S(path));
    ASSERT_NE(editor, nullptr) << path;
    EXPECT_EQ(Text(editor), text);
    EXPECT_TRUE(editor->modified);
    EXPECT_FALSE(editor->changedOnDisk) << "the file is as the copy found it";
    std::string name = path.substr(path.rfind('/') + 1);
    std::vector<std::string> notes = Notes(editor);
    EXPECT_TRUE(Has(notes, "Recovered unsaved changes to " + name)) << name;
    EXPECT_TRUE(TextRecoveryTickWanted()) << "this run writes its own copy";
  }
  EXPECT_EQ(ReadAll(a), "saved a\n") << "the file itself is not written";
  EXPECT_FALSE(PathExists(ended));
}

TEST_F(TextRecoveryTest, AFileChangedSinceTheCopyShowsTheBarAtOnce) {
  std::string path = Write("c.txt", "saved\n");
  unsigned long long m, sz;
  DiskState(path, &m, &sz);
  EndedSession("77-a", {{"3", Info(path, m - 10000000, sz), "mine\n"}});
  TextRecoveryRestore(app, nullptr);
  TextEditorView* editor = FindEditor(S(path));
  ASSERT_NE(editor, nullptr);
  Take(editor);
  EXPECT_TRUE(editor->changedOnDisk);
  EXPECT_TRUE(Has(BarTexts(editor), "c.txt was changed by another program."));
  EXPECT_TRUE(Has(BarTexts(editor), "Reload"));
}

TEST_F(TextRecoveryTest, TheTextOfADeletedFileIsKeptUnderAFreeName) {
  std::string gone = dir / "gone.txt";
  std::string kept = dataDir + "/recovery/kept";
  ASSERT_EQ(system(("mkdir -p '" + kept + "'").c_str()), 0);
  WriteFile(kept + "/gone.txt", "an older kept text");
  EndedSession("5-b", {{"1", Info(gone, 0, 0), "lost words\n"}});
  TextRecoveryRestore(app, nullptr);
  EXPECT_EQ(ReadAll(kept + "/gone.txt"), "an older kept text") << "a kept text is never replaced";
  EXPECT_EQ(ReadAll(kept + "/2-gone.txt"), "lost words\n");
  TextEditorView* editor = FindEditor(S(kept + "/2-gone.txt"));
  ASSERT_NE(editor, nullptr) << "opened in an editable tab";
  EXPECT_FALSE(editor->readOnly);
  EXPECT_TRUE(Has(Notes(editor), gone + " no longer exists. Its unsaved text is in " + kept + "/2-gone.txt"));
}

TEST_F(TextRecoveryTest, APathWithALineBreakNeverNamesAnotherFile) {
  // Written raw, the path of "x<LF>y.txt" would end its line at "x": the text of one file
  // would go into the other.
  std::string victim = Write("x", "victim\n");
  std::string odd = Write("x\ny.txt", "odd file\n");
  TextEditorView* editor = OpenPath(odd);
  ASSERT_NE(editor, nullptr);
  Draw();
  vorn::Selection at{0, 0};
  ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &at, S("edited ")));
  Advance(1250);
  Settle();
  std::string session = Session();
  ASSERT_NE(session, "");
  std::string info = ReadAll(session + "/" + std::to_string(editor->uid) + ".info");
  EXPECT_EQ(info.find('\n'), info.find("\nmtime=")) << "the path stays on its line: " << info;

  // The session as an ended run leaves it, restored by the next start.
  std::string ended = Root() + "/9-c";
  ASSERT_EQ(rename(session.c_str(), ended.c_str()), 0);
  editor->modified = false;  // the tab of the ended run is gone
  AppTextEditorShutdown();
  TextRecoveryRestore(app, nullptr);
  EXPECT_EQ(ReadAll(victim), "victim\n");
  TextEditorView* restored = FindEditor(S(odd));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(Text(restored), "edited odd file\n");
  EXPECT_EQ(FindEditor(S(victim)), nullptr);

  // An info that does not parse keeps its text aside.
  EndedSession("10-d", {{"4", "path=/bad%zz\n", "orphan\n"}});
  TextRecoveryRestore(app, nullptr);
  std::vector<std::string> kept = Names(Root() + "/kept");
  EXPECT_EQ(kept, (std::vector<std::string>{"4.txt"}));
}

TEST_F(TextRecoveryTest, ARunningInstancesSessionIsLeftAlone) {
  std::string path = Write("d.txt", "saved\n");
  unsigned long long m, sz;
  DiskState(path, &m, &sz);
  std::string running = EndedSession("600-e", {{"1", Info(path, m, sz), "theirs\n"}});
  HoldLock(running);
  TextRecoveryRestore(app, nullptr);
  EXPECT_EQ(FindEditor(S(path)), nullptr);
  EXPECT_EQ(Names(running), (std::vector<std::string>{"1.info", "1.txt", "lock"}));
}

TEST(TextRecoveryInfo, NumbersAreTheDigitsAfterTheirKey) {
  struct Case {
    const char* info;
    const char* key;
    u64 value;
  } cases[] = {
      {"path=/a\nmtime=123\nsize=45\n", "mtime", 123},
      {"path=/a\nmtime=123\nsize=45\n", "size", 45},
      {"size=7x9\n", "size", 7},
      {"size=\n", "size", 0},
      {"sizes=9\nsize=3\n", "size", 3},
      {"mtime=1\nmtime=2\n", "mtime", 1},
      {"path=/a\n", "mtime", 0},
      {"size=18446744073709551615\n", "size", 18446744073709551615ull},
  };
  for (const Case& c : cases) EXPECT_EQ(InfoNumber(S(c.info), S(c.key)), c.value) << c.info << c.key;
}

}  // namespace
