// A large file opened in a text tab shows from its first part while a thread reads the rest. The
// reading thread is held at a chosen offset through its read seam, so that edits, changes to the
// file and failed reads happen at a known point of the read, never by timing.

#include "text_tab/text_loading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "text_tab/text_editor.h"
#include "text_tab_fixture.h"
#include "vorn/base/exec.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_undo.h"

namespace {

// The reading thread's gate: it stops before reading at holdAt or beyond until released, and
// fails the read at failAt or beyond.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  i64 holdAt = -1, failAt = -1;
  bool held = false, released = false;
  void Reset(i64 hold, i64 fail) {
    std::lock_guard<std::mutex> guard(lock);
    holdAt = hold, failAt = fail;
    held = released = false;
  }
};
Gate* gGate = nullptr;

bool GateRead(i64 offset) {
  Gate* g = gGate;
  std::unique_lock<std::mutex> hold(g->lock);
  if (g->holdAt >= 0 && offset >= g->holdAt && !g->released) {
    g->held = true;
    g->changed.notify_all();
    // A test that forgot to release must fail, not hang.
    g->changed.wait_for(hold, std::chrono::seconds(60), [&] { return g->released; });
  }
  return !(g->failAt >= 0 && offset >= g->failAt);
}

// Lines of about 60 bytes, numbered, so that a misplaced byte shows.
std::string NumberedLines(int count) {
  std::string out;
  char line[96];
  for (int i = 0; i < count; i++) {
    snprintf(line, sizeof line, "%06d the quick brown fox jumps over the lazy dog %06d\n", i, i * 7);
    out += line;
  }
  return out;
}

class TextLoading : public TextTabFixture {
 protected:
  void SetUp() override {
    TextTabFixture::SetUp();
    TextLoadSizes sizes;
    sizes.minFile = 64 << 10;
    sizes.head = 4 << 10;
    sizes.chunk = 8 << 10;
    sizes.queued = 2;
    TextLoadSetSizesForTest(sizes);
    gGate = &gate;
    TextLoadSetReadHookForTest(GateRead);
  }
  void TearDown() override {
    Release();
    TextTabFixture::TearDown();  // closes the tabs, and with them any reading still going
    TextLoadSetReadHookForTest(nullptr);
    TextLoadSetSizesForTest(TextLoadSizes{});
    gGate = nullptr;
  }
  void Release() {
    std::lock_guard<std::mutex> hold(gate.lock);
    gate.released = true;
    gate.changed.notify_all();
  }
  // Runs the main queue (where the read chunks arrive) until the thread is held.
  bool UntilHeld() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard<std::mutex> hold(gate.lock);
        if (gate.held) break;
      }
      if (vorn::ExecDrain() == 0) base::PlatSleepMs(1);
    }
    vorn::ExecDrain();  // what was queued before the hold
    std::lock_guard<std::mutex> hold(gate.lock);
    return gate.held;
  }
  // Runs the main queue until the editor has all of its file (or the load ended in an error).
  bool UntilLoaded(TextEditorView* editor) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (TextLoadPending(editor) && std::chrono::steady_clock::now() < end) {
      if (vorn::ExecDrain() == 0) base::PlatSleepMs(1);
    }
    return !TextLoadPending(editor);
  }
  static std::string Text(TextEditorView* e) { return std::string(e->state.text.els, size_t(e->state.text.len)); }
  static std::string FileBytes(const std::string& path) {
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    fclose(f);
    return out;
  }
  void Type(TextEditorView* e, int at, const char* text) {
    vorn::InputMoveTo(&e->state, app, w, at);
    for (const char* c = text; *c; c++) vorn::InputTypeChar(&e->state, app, w, u32(u8(*c)));
  }

  Gate gate;
};

TEST_F(TextLoading, EditsMadeWhileTheRestIsReadStayWhereTheyWereMadeAndUndoGivesTheFile) {
  const std::string file = NumberedLines(4000);  // about 240 KB
  std::string path = Write("big.log", file);
  gate.holdAt = 40 << 10;
  TextEditorView* e = OpenPath(path);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(UntilHeld());
  Draw();  // the tab listens to its edits from its first frame
  ASSERT_TRUE(TextLoadPending(e));
  const int loaded = e->state.text.len;
  ASSERT_GT(loaded, 0);
  ASSERT_LT(loaded, int(file.size()));
  ASSERT_EQ(Text(e), file.substr(0, size_t(loaded)));
  ASSERT_EQ(file[size_t(loaded) - 1], '\n') << "what shows ends after a whole line";
  // Typing near the start, at the very end of what has come, and removing a stretch in between.
  Type(e, 10, "AB");
  Type(e, e->state.text.len, "Z");
  const int caret = e->state.selection.end;
  e->state.selection = vorn::Selection{100, 130};
  ASSERT_TRUE(vorn::InputReplace(&e->state, app, w, base::Str("", 0)));
  Release();
  ASSERT_TRUE(UntilLoaded(e));
  Draw();
  std::string want = file;
  want.insert(size_t(loaded), "Z");
  want.insert(10, "AB");
  want.erase(100, 30);
  EXPECT_EQ(Text(e), want);
  EXPECT_EQ(e->state.selection.end, 100) << "the last edit's caret, not moved by what came after";
  EXPECT_EQ(caret, loaded + 3);
  EXPECT_TRUE(e->modified);
  EXPECT_FALSE(e->readOnly);
  EXPECT_FALSE(e->lossy);
  EXPECT_EQ(e->loadError.len, 0);
  EXPECT_EQ(e->lineCount, vorn::InputLinesLen(&e->state)) << "counted again for the whole text";
  EXPECT_GT(e->lineCount, 3900);
  // The bytes read never became steps: undoing every edit gives the file, redoing them the edits.
  int undos = 0;
  while (vorn::DoUndo(&e->state, app, w)) undos++;
  EXPECT_EQ(Text(e), file);
  EXPECT_GE(undos, 2);
  while (vorn::DoRedo(&e->state, app, w)) {}
  EXPECT_EQ(Text(e), want);
  // And saving writes the whole text.
  vorn::Ctx ctx = Ctx();
  ASSERT_TRUE(TextEditorSave(e, &ctx));
  EXPECT_EQ(FileBytes(path), want);
}

TEST_F(TextLoading, SavingWhileTheRestIsReadWaitsForItAndWritesTheWholeText) {
  const std::string file = NumberedLines(3000);
  std::string path = Write("save.log", file);
  gate.holdAt = 24 << 10;
  TextEditorView* e = OpenPath(path);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(UntilHeld());
  Draw();
  Type(e, 0, "#");
  Release();  // the save below waits for the thread itself, with no pumping by the test
  vorn::Ctx ctx = Ctx();
  ASSERT_TRUE(TextEditorSave(e, &ctx));
  EXPECT_FALSE(TextLoadPending(e));
  EXPECT_EQ(FileBytes(path), "#" + file);
}

// A file that changes while it is read may hold old and new bytes: the tab keeps what was read and
// typed, turns read-only so that it never writes that mixture over the file, and says why.
TEST_F(TextLoading, AFileChangedOrUnreadableMidReadEndsReadOnlyWithAnErrorAndLosesNothing) {
  enum What { Grows, Shrinks, FailsToRead };
  struct Case {
    What what;
    const char* error;
  } cases[] = {{Grows, "changed while it was read"},
               {Shrinks, "changed while it was read"},
               {FailsToRead, "Could not read all of"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error + std::to_string(int(c.what)));
    const std::string file = NumberedLines(3000);
    std::string path = Write("changing" + std::to_string(int(c.what)) + ".log", file);
    gate.Reset(32 << 10, c.what == FailsToRead ? 32 << 10 : -1);
    TextEditorView* e = OpenPath(path);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(UntilHeld());
    Draw();
    Type(e, 5, "typed");
    std::string onDisk = file;
    if (c.what == Grows) onDisk += "a line written by someone else\n";
    if (c.what == Shrinks) onDisk.resize(20000);
    if (c.what != FailsToRead) Write("changing" + std::to_string(int(c.what)) + ".log", onDisk);
    Release();
    ASSERT_TRUE(UntilLoaded(e));
    std::string text = Text(e);
    EXPECT_NE(std::string(e->loadError.s ? e->loadError.s : "", size_t(e->loadError.len)).find(c.error),
              std::string::npos);
    EXPECT_TRUE(e->readOnly);
    EXPECT_TRUE(e->lossy);
    EXPECT_EQ(text.substr(0, 10), std::string("00000typed"));
    EXPECT_EQ(text.substr(10, 30000), file.substr(5, 30000)) << "what was read before the change stays";
    // Saving over the file is refused; the file stays as the other writer left it.
    vorn::Ctx ctx = Ctx();
    EXPECT_FALSE(TextEditorSave(e, &ctx));
    EXPECT_FALSE(TextEditorWriteTo(e, &ctx, S(path), false)) << "not under its own name either";
    EXPECT_EQ(FileBytes(path), onDisk);
    std::string copy = std::string(dir / "copy.txt");
    EXPECT_TRUE(TextEditorWriteTo(e, &ctx, S(copy), true)) << "the text can be kept elsewhere";
    EXPECT_EQ(FileBytes(copy), text);
    // The next frame shows the error once.
    Draw();
    EXPECT_EQ(e->loadError.len, 0);
  }
}

TEST_F(TextLoading, ARestThatIsNotPlainTextIsReadAgainWholeUnlessSomethingWasTyped) {
  for (bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed" : "not typed");
    std::string file = NumberedLines(3000);
    file.replace(100000, 1, "\r\n");  // a CRLF break far past the first part
    std::string path = Write(typed ? "crlf-typed.log" : "crlf.log", file);
    gate.Reset(typed ? 16 << 10 : -1, -1);
    TextEditorView* e = OpenPath(path);
    ASSERT_NE(e, nullptr);
    if (typed) {
      ASSERT_TRUE(UntilHeld());
      Draw();
      Type(e, 0, "x");
      Release();
    }
    ASSERT_TRUE(UntilLoaded(e));
    std::string lf = file;
    lf.erase(100000, 1);
    if (typed) {
      EXPECT_TRUE(e->readOnly);
      EXPECT_NE(std::string(e->loadError.s, size_t(e->loadError.len)).find("is not plain UTF-8 text"),
                std::string::npos);
      EXPECT_EQ(Text(e).substr(0, 50000), "x" + file.substr(0, 49999));
    } else {
      EXPECT_EQ(Text(e), lf);
      EXPECT_EQ(e->loadError.len, 0);
      EXPECT_FALSE(e->modified);
    }
  }
}

TEST_F(TextLoading, SmallOrUnplainFilesAreReadWholeAtOnce) {
  const std::string lines = NumberedLines(2000);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"small", lines.substr(0, 50000)},
      {"bom", "\xEF\xBB\xBF" + lines},
      {"crlf", "a\r\n" + lines},
      {"latin1", "caf\xE9\n" + lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Write(std::string(c.name) + ".txt", c.bytes);
    TextEditorView* e = OpenPath(path);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(TextLoadPending(e));
    base::Str whole;
    ASSERT_TRUE(AppReadTextForCompare(S(path), &whole));
    EXPECT_EQ(Text(e), std::string(whole.s, size_t(whole.len)));
    base::StrFree(whole);
  }
}

TEST_F(TextLoading, ClosingTheTabWhileTheRestIsReadStopsTheThread) {
  std::string path = Write("closing.log", NumberedLines(4000));
  gate.holdAt = 16 << 10;
  TextEditorView* e = OpenPath(path);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(UntilHeld());
  Release();
  // The tabs go with the application: the thread is stopped and joined, its chunks freed.
  vorn::TestAppFree(app);
  app = vorn::TestAppNew();
  EXPECT_TRUE(gTextEditors.empty());
}

}  // namespace
