// The platform door: prompts, drag-out and the clipboard reach whichever backend is installed,
// and a backend that leaves those entries out refuses them the way a platform without them does.

#include <gtest/gtest.h>

#include <vector>

#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/drag_out.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/prompts.h"

namespace vorn {
namespace {

// Checks that prompts, drags to other applications and clipboard calls go through the table of
// functions given to PlatInstall. A test leaves the default in place, puts its own functions into
// a copy of the headless table, or sets entries to null. It then calls the public functions and
// looks at what the test platform, these two lists and the drag listener received. The table's
// functions carry no test object, so the lists are global and must be emptied before each test.
std::vector<PromptRequest*> gPromptsTaken;
std::vector<DragOutRequest*> gDragsTaken;

// Returning true tells the caller that the backend has taken the request. The list keeps just the
// pointer and does not own it.
bool TakePrompt(Window*, PromptRequest* r) {
  gPromptsTaken.push_back(r);
  return true;
}

bool TakeDrag(Window*, DragOutRequest* r) {
  gDragsTaken.push_back(r);
  return true;
}

// The event is a single byte with the outcome of the drag, and data is the vector held by the
// results entity.
void OnDragResult(void* data, Ctx*, const void* event) {
  static_cast<std::vector<int>*>(data)->push_back(*static_cast<const u8*>(event));
}

class PlatDoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPromptsTaken.clear();
    gDragsTaken.clear();
    app = TestAppNew();
    results = EntityNewState<std::vector<int>>(app);
    w = TestWindowOpen(app, kNoEntity, 400, 300, 1);
  }
  void TearDown() override {
    // The installed table is a member of this fixture, so the default is put back before the
    // fixture goes away, and before the app is freed.
    PlatInstall(nullptr);
    TestAppFree(app);
  }
  // The headless backend with the prompt, drag-out and clipboard entries left out.
  void InstallWithoutServices() {
    // Copying the whole table first keeps the window entries working and leaves the shared
    // headless table unchanged. Only the services set to null below are missing.
    backend = *PlatHeadlessBackend();
    backend.windowPrompt = nullptr;
    backend.promptHeld = nullptr;
    backend.promptForget = nullptr;
    backend.startDragOut = nullptr;
    backend.clipboardSetText = nullptr;
    backend.clipboardSetPaths = nullptr;
    backend.clipboardGetItem = nullptr;
    backend.clipboardSetImage = nullptr;
    backend.clipboardClear = nullptr;
    backend.clipboardGetText = nullptr;
    backend.clipboardChangeCount = nullptr;
    backend.clipboardOffer = nullptr;
    PlatInstall(&backend);
  }
  void Ask() {
    PromptButton ok = PromptButton::From(base::Str("ok"));
    WindowPrompt(w, 0, base::Str("Title"), base::Str("Message"), &ok, 1, Listener{}, nullptr);
  }
  // The return value says whether the drag began, while the outcome reaches the results vector
  // through the listener. The tests check both, because a refused drag must still report.
  bool Drag() {
    DragOutData data;
    data.text = base::Str("dragged");
    return WindowStartDragOut(w, data, ListenerOf(results.id, &OnDragResult));
  }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<std::vector<int>> results;
  PlatBackend backend{};
};

TEST_F(PlatDoorTest, HeadlessBackendHandsPromptsAndDragsToTheTestPlatform) {
  Ask();
  EXPECT_TRUE(TestHasPendingPrompt());
  EXPECT_TRUE(Drag());
  DragOutData parked;
  ASSERT_TRUE(TestPendingDragOut(&parked));
  EXPECT_TRUE(base::StrEq(parked.text, "dragged"));
}

// The window keeps the request in dragOut while the backend has it. Nothing is reported until
// DragOutFinish is called, as a real backend would do at the end of the drag, and then the
// listener hears exactly one outcome.
TEST_F(PlatDoorTest, InstalledBackendTakesPromptsAndDragsInsteadOfTheTestPlatform) {
  backend = *PlatHeadlessBackend();
  backend.windowPrompt = TakePrompt;
  backend.startDragOut = TakeDrag;
  PlatInstall(&backend);
  Ask();
  ASSERT_EQ(gPromptsTaken.size(), 1u);
  EXPECT_TRUE(base::StrEq(base::Str(gPromptsTaken[0]->title, gPromptsTaken[0]->titleLen), "Title"));
  EXPECT_FALSE(TestHasPendingPrompt());
  EXPECT_TRUE(Drag());
  ASSERT_EQ(gDragsTaken.size(), 1u);
  EXPECT_EQ(w->dragOut, gDragsTaken[0]);
  EXPECT_FALSE(TestPendingDragOut(nullptr));
  DragOutFinish(gDragsTaken[0], kDragOutCopied);
  ASSERT_EQ(EntityGet(app, results)->size(), 1u);
  EXPECT_EQ((*EntityGet(app, results))[0], kDragOutCopied);
}

// The two services fall back differently. A prompt is still shown, by the window itself, so it is
// active although no platform request is queued. A drag has no substitute: the call returns false,
// the listener gets kDragOutNotStarted and no request stays on the window.
TEST_F(PlatDoorTest, BackendWithoutServicesShowsTheInWindowPromptAndStartsNoDrag) {
  InstallWithoutServices();
  Ask();
  EXPECT_FALSE(TestHasPendingPrompt());
  EXPECT_EQ(w->prompts.len, 0);
  EXPECT_TRUE(WindowHasActivePrompt(w));  // the kit's own card asks instead
  EXPECT_FALSE(Drag());
  ASSERT_EQ(EntityGet(app, results)->size(), 1u);
  EXPECT_EQ((*EntityGet(app, results))[0], kDragOutNotStarted);
  EXPECT_EQ(w->dragOut, nullptr);
}

TEST_F(PlatDoorTest, ClipboardGoesThroughTheBackend) {
  base::Arena* arena = base::GetTempArena();
  PlatClipboardSetText(w, base::Str("copied"));
  EXPECT_TRUE(base::StrEq(TestReadFromClipboard(arena), "copied"));
  EXPECT_TRUE(PlatClipboardSetPaths(w, base::Str("/a\n/b"), true));
  ClipboardItem item;
  ASSERT_TRUE(PlatClipboardGetItem(arena, w, &item));
  EXPECT_EQ(item.text.s, nullptr);  // writing paths cleared the text
  EXPECT_TRUE(base::StrEq(item.paths, "/a\n/b"));
  EXPECT_TRUE(item.cut);
  EXPECT_FALSE(PlatClipboardSetPaths(w, base::Str(""), false));  // nothing written
}

// The counter is compared only with earlier readings, since the size of its steps is not fixed
// here. Every write replaces what was there: setting paths removes the text from the offer, and
// clearing removes the paths too.
TEST_F(PlatDoorTest, ClipboardCountMovesWithEveryWriteAndTheOfferSaysWhatIsThere) {
  i64 start = ClipboardChangeCount();
  ClipboardSetText(w, base::Str("text"));
  i64 afterText = ClipboardChangeCount();
  EXPECT_GT(afterText, start);
  ClipboardOffer offer = ClipboardGetOffer();
  EXPECT_TRUE(offer.text);
  EXPECT_EQ(offer.files, 0);
  EXPECT_FALSE(ClipboardHasPaths(w));
  // Text read into the heap belongs to the caller and is released with StrFree, unlike the reads
  // below that use the temporary arena.
  base::Str heap = ClipboardGetText(nullptr, w);  // a null arena is the heap
  EXPECT_TRUE(base::StrEq(heap, "text"));
  base::StrFree(heap);
  EXPECT_TRUE(ClipboardSetPaths(w, base::Str("/a\n\n/b"), false));
  EXPECT_GT(ClipboardChangeCount(), afterText);
  offer = ClipboardGetOffer();
  EXPECT_FALSE(offer.text);
  EXPECT_EQ(offer.files, 2);  // the empty line names no file
  EXPECT_TRUE(ClipboardHasPaths(w));
  EXPECT_FALSE(ClipboardGetItem(base::GetTempArena(), w).cut);
  ClipboardClear(w);
  EXPECT_FALSE(ClipboardHasPaths(w));
  EXPECT_EQ(ClipboardGetText(base::GetTempArena(), w).s, nullptr);
  // The in-memory clipboard holds no image; an image only ever goes to a desktop clipboard.
  const u8 png[] = {0x89, 'P', 'N', 'G'};
  EXPECT_FALSE(ClipboardSetImage(w, png, 4));
  EXPECT_FALSE(ClipboardSetImage(w, nullptr, 0));
}

TEST_F(PlatDoorTest, BackendWithoutClipboardWritesAndReadsNothing) {
  InstallWithoutServices();
  PlatClipboardSetText(w, base::Str("lost"));
  EXPECT_FALSE(PlatClipboardSetPaths(w, base::Str("/a"), false));
  ClipboardItem item;
  EXPECT_FALSE(PlatClipboardGetItem(base::GetTempArena(), w, &item));
  EXPECT_EQ(ClipboardChangeCount(), 0);
  EXPECT_EQ(ClipboardGetOffer().files, 0);
  EXPECT_EQ(ClipboardGetText(nullptr, w).s, nullptr);
  // With the default back in place, the test platform's own clipboard can be read to show that
  // "lost" did not reach it by another way.
  PlatInstall(nullptr);
  EXPECT_EQ(TestReadFromClipboard(base::GetTempArena()).s, nullptr);  // the test platform saw nothing
}

}  // namespace
}  // namespace vorn
