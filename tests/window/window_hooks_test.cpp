// The window's hook table in the linked program: every slot holds the operation of the feature
// that owns it. A feature whose registrar went missing (its file left out of the link, a slot
// forgotten) would leave a key, a click or a drawing of the window silently dead; a slot wired to
// a neighbour's operation of the same type would run the wrong one.

#include "window/window_hooks.h"

#include <gtest/gtest.h>

#include "app/about.h"
#include "app/activity_spy.h"
#include "app/launcher.h"
#include "app/op_progress.h"
#include "commands/command_palette.h"
#include "commands/command_palette_ctx.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "commands/run_command.h"
#include "places/disk_tree.h"
#include "places/pe/pe_view.h"
#include "places/quick_access.h"
#include "places/registry_view_posix.h"
#include "places/tailscale.h"
#include "places/torrents/torrents.h"
#include "terminal/terminal.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_menu.h"
#include "tools/authenticator/authenticator.h"
#include "tools/preview/preview.h"
#include "tools/screenshot_posix.h"
#include "tools/update_check.h"
#include "transfer/clipboard_history.h"
#include "transfer/clipboard_view.h"
#include "transfer/drag_out.h"
#include "transfer/entry_dialog.h"
#include "transfer/file_ops.h"
#include "transfer/local_files.h"
#include "window/chrome/caption_bar.h"

namespace {

using AnyFn = void (*)();

// Gives function pointers of different signatures one common type, so that they fit in a single
// table and can be compared. F is deduced from the argument, so an owner passed by bare name must
// not be overloaded, or the call does not compile.
template <typename F>
AnyFn Any(F fn) {
  // The result is only compared and printed, never called: calling through a pointer of the wrong
  // function type is undefined. The cast keeps a null pointer null and equal functions equal, and
  // both checks in the loop below rely on that.
  return reinterpret_cast<AnyFn>(fn);
}

// Nothing here fills the table. The test reads the global as it stands when tests run, so the
// features must have put their operations in place before that, without any setup call from this
// test.
TEST(WindowHooksTest, EverySlotHoldsItsFeaturesOperation) {
  const WindowHooks& h = gWindowHooks;
  // One row per slot: the name for the failure message, the pointer found in the table and the
  // function expected there.
  struct Slot {
    const char* name;
    AnyFn held;
    AnyFn owner;
  };
  // The expected function is written out by hand in each row, because the names do not follow from
  // the slot: places.peLoad holds FileListLoadPePath and chrome.takeScreenshot holds
  // CaptionOnScreenshot. A new slot needs one row here, and a renamed or removed owner shows up
  // when this test is built, not when it runs.
  const Slot slots[] = {
      {"textTab.onKey", Any(h.textTab.onKey), Any(&TextTabOnKey)},
      {"textTab.menuIsOpen", Any(h.textTab.menuIsOpen), Any(&TextMenuIsOpen)},
      {"textTab.render", Any(h.textTab.render), Any(&RenderTextTab)},
      {"textTab.titleTemp", Any(h.textTab.titleTemp), Any(&TextTabTitleTemp)},
      {"textTab.path", Any(h.textTab.path), Any(&TextTabPath)},
      {"textTab.locationTemp", Any(h.textTab.locationTemp), Any(&TextTabLocationTemp)},
      {"textTab.askSave", Any(h.textTab.askSave), Any(&TextTabAskSave)},
      {"textTab.blur", Any(h.textTab.blur), Any(&TextTabBlur)},
      {"textTab.free", Any(h.textTab.free), Any(&TextTabFree)},
      {"textTab.hexMouseMove", Any(h.textTab.hexMouseMove), Any(&HexViewOnMouseMove)},
      {"textTab.hexMouseUp", Any(h.textTab.hexMouseUp), Any(&HexViewOnMouseUp)},
      {"textTab.hexWheel", Any(h.textTab.hexWheel), Any(&HexViewOnWheel)},
      {"textTab.openContent", Any(h.textTab.openContent), Any(&AppOpenTextContent)},
      {"terminal.onKey", Any(h.terminal.onKey), Any(&TerminalOnKey)},
      {"terminal.render", Any(h.terminal.render), Any(&RenderTerminalTab)},
      {"terminal.titleTemp", Any(h.terminal.titleTemp), Any(&TerminalTitleTemp)},
      {"diskTree.shown", Any(h.diskTree.shown), Any(&DiskTreeShown)},
      {"diskTree.render", Any(h.diskTree.render), Any(&RenderDiskTree)},
      {"diskTree.onKey", Any(h.diskTree.onKey), Any(&DiskTreeOnKey)},
      {"diskTree.onWheel", Any(h.diskTree.onWheel), Any(&DiskTreeOnWheel)},
      {"diskTree.rescan", Any(h.diskTree.rescan), Any(&DiskTreeRescan)},
      {"commands.run", Any(h.commands.run), Any(&CmdRun)},
      {"commands.canRun", Any(h.commands.canRun), Any(&AppCanRunCommands)},
      {"commands.togglePalette", Any(h.commands.togglePalette), Any(&AppToggleCommandPalette)},
      {"commands.openPalette", Any(h.commands.openPalette), Any(&AppOpenCommandPalette)},
      {"commands.paletteOnKey", Any(h.commands.paletteOnKey), Any(&CommandPaletteOnKey)},
      {"commands.paletteOnWheel", Any(h.commands.paletteOnWheel), Any(&CommandPaletteOnWheel)},
      {"commands.runPanelsContainY", Any(h.commands.runPanelsContainY), Any(&RunCommandPanelsContainY)},
      {"commands.availableHere", Any(h.commands.availableHere), Any(&CmdAvailableHere)},
      {"fileOps.showMenu", Any(h.fileOps.showMenu), Any(&AppShowFileMenu)},
      {"fileOps.menuIsOpen", Any(h.fileOps.menuIsOpen), Any(&FileMenuIsOpen)},
      {"fileOps.menuContains", Any(h.fileOps.menuContains), Any(&FileMenuContains)},
      {"fileOps.menuDismiss", Any(h.fileOps.menuDismiss), Any(&FileMenuDismiss)},
      {"fileOps.menuColumns", Any(h.fileOps.menuColumns), Any(&AppMenuColumns)},
      {"fileOps.startDrag", Any(h.fileOps.startDrag), Any(&AppStartFileDrag)},
      {"fileOps.isRenamingRow", Any(h.fileOps.isRenamingRow), Any(&AppIsRenamingRow)},
      {"fileOps.renderRename", Any(h.fileOps.renderRename), Any(&RenderEntryRename)},
      {"fileOps.dialogsOpen", Any(h.fileOps.dialogsOpen), Any(&FileOpDialogsOpen)},
      {"fileOps.openPath", Any(h.fileOps.openPath), Any(&FsOpenPath)},
      {"fileOps.startTorrentFile", Any(h.fileOps.startTorrentFile), Any(&TorrentActivateFile)},
      {"fileOps.clipboardLoad", Any(h.fileOps.clipboardLoad), Any(&ClipboardHistoryLoad)},
      {"fileOps.clipboardOpenEntry", Any(h.fileOps.clipboardOpenEntry), Any(&ClipboardHistoryOpenEntry)},
      {"fileOps.clipboardDefaultSort", Any(h.fileOps.clipboardDefaultSort), Any(&ClipboardHistorySetDefaultSort)},
      {"places.peIsPath", Any(h.places.peIsPath), Any(&PeIsPath)},
      {"places.pePageOfPath", Any(h.places.pePageOfPath), Any(&PePageOfPath)},
      {"places.pePageName", Any(h.places.pePageName), Any(&PePageName)},
      {"places.peFilePathTemp", Any(h.places.peFilePathTemp), Any(&PeFilePathTemp)},
      {"places.peRootPathTemp", Any(h.places.peRootPathTemp), Any(&PeRootPathTemp)},
      {"places.peLoad", Any(h.places.peLoad), Any(&FileListLoadPePath)},
      {"places.peCanBrowse", Any(h.places.peCanBrowse), Any(&PeCanBrowse)},
      {"places.peBrowsesOnEnter", Any(h.places.peBrowsesOnEnter), Any(&PeBrowsesOnEnter)},
      {"places.pePageRowPathTemp", Any(h.places.pePageRowPathTemp), Any(&PePageRowPathTemp)},
      {"places.peTable", Any(h.places.peTable), Any(&PeTableForList)},
      {"places.peRow", Any(h.places.peRow), Any(&PeRowForList)},
      {"places.tailscaleDevice", Any(h.places.tailscaleDevice), Any(&TailscaleDeviceForRow)},
      {"places.tailscaleActivate", Any(h.places.tailscaleActivate), Any(&TailscaleActivate)},
      {"places.registryEditSelected", Any(h.places.registryEditSelected), Any(&RegistryEditSelected)},
      {"chrome.showAbout", Any(h.chrome.showAbout), Any(&AppShowAbout)},
      {"chrome.aboutCard", Any(h.chrome.aboutCard), Any(&AboutHoverCardEl)},
      {"chrome.birdFlies", Any(h.chrome.birdFlies), Any(&OpProgressBirdFlies)},
      {"chrome.renderBird", Any(h.chrome.renderBird), Any(&RenderOpProgressBird)},
      {"chrome.exitCompactMode", Any(h.chrome.exitCompactMode), Any(&AppExitCompactMode)},
      {"chrome.activitySpyH", Any(h.chrome.activitySpyH), Any(&ActivitySpyH)},
      {"chrome.renderActivitySpy", Any(h.chrome.renderActivitySpy), Any(&RenderActivitySpy)},
      {"chrome.openAuthenticator", Any(h.chrome.openAuthenticator), Any(&AppOpenAuthenticator)},
      {"chrome.takeScreenshot", Any(h.chrome.takeScreenshot), Any(&CaptionOnScreenshot)},
      {"chrome.screenshotHotkey", Any(h.chrome.screenshotHotkey), Any(&ScreenshotHotkeyRegistered)},
      {"chrome.torrentRowsH", Any(h.chrome.torrentRowsH), Any(&TorrentRowsH)},
      {"chrome.updateOfferOnClick", Any(h.chrome.updateOfferOnClick), Any(&UpdateNotificationOnClick)},
      {"chrome.previewH", Any(h.chrome.previewH), Any(&PreviewPanelH)},
      {"chrome.renderPreview", Any(h.chrome.renderPreview), Any(&RenderPreviewPanel)},
      {"chrome.previewOnWheel", Any(h.chrome.previewOnWheel), Any(&PreviewOnWheel)},
      {"chrome.quickAccessW", Any(h.chrome.quickAccessW), Any(&QuickAccessW)},
      {"chrome.toggleQuickAccess", Any(h.chrome.toggleQuickAccess), Any(&AppToggleQuickAccess)},
      {"chrome.quickAccessOnKey", Any(h.chrome.quickAccessOnKey), Any(&QuickAccessOnKey)},
      {"chrome.quickAccessOnWheel", Any(h.chrome.quickAccessOnWheel), Any(&QuickAccessOnWheel)},
      {"chrome.cpuUsageTooltip", Any(h.chrome.cpuUsageTooltip), Any(&RenderCpuUsageTooltip)},
  };
  // The checks are expects, not asserts, so one run reports every slot that is empty or wrong
  // instead of stopping at the first.
  for (const Slot& slot : slots) {
    // Kept apart from the comparison below so that the message tells an empty slot from one
    // holding another function. An empty slot fails both checks, as the owner's address is never
    // null.
    EXPECT_NE(slot.held, nullptr) << slot.name << " was never filled";
    EXPECT_EQ(slot.held, slot.owner) << slot.name;
  }
  // Every slot of the table is in the list above: a slot added without a row here would go
  // unchecked.
  EXPECT_EQ(sizeof(WindowHooks), sizeof(slots) / sizeof(slots[0]) * sizeof(AnyFn));
}

// An empty slot is a feature that is not there: queries answer "no" and actions do nothing.
TEST(WindowHooksTest, AnEmptySlotAnswersNoAndDoesNothing) {
  // Four null pointers stand in for empty slots, one for each kind of result: a bool, a string, a
  // number and nothing. They are local, so the real table stays untouched. The filled slot at the
  // end is a lambda without captures, turned into a plain function pointer by the unary plus; its
  // true answer needs the 7-character argument to arrive, since an empty slot would answer false.
  bool (*noQuery)(base::Str) = nullptr;
  base::Str (*noName)(int) = nullptr;
  float (*noHeight)() = nullptr;
  void (*noAction)(AppView*) = nullptr;
  // The argument is a path that a real query might accept, but with no function to ask the answer
  // is still false.
  EXPECT_FALSE(WindowCall(noQuery, base::Str("pe:///x")));
  // The result is an empty string with length 0, so a caller can use it as a name without first
  // testing the slot.
  EXPECT_EQ(WindowCall(noName, 3).len, 0);
  // A height of exactly 0 means that a layout adding up heights gives a missing feature no room.
  EXPECT_EQ(WindowCall(noHeight), 0.0f);
  // There is no result to check: the test passes if the call returns instead of jumping through
  // the null pointer. The cast gives the argument the type AppView*, where a bare nullptr would
  // have a type of its own.
  WindowCall(noAction, static_cast<AppView*>(nullptr));
  // A filled slot is called with the arguments given.
  EXPECT_TRUE(WindowCall(
      +[](base::Str s) { return s.len == 7; }, base::Str("pe:///x")));
}

}  // namespace
