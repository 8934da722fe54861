// The Winget place over a scripted back end in a headless window: upgrade marks and counts, the
// order with and without upgrades first, the filter's words and clauses, the Version column and
// the column widths, row ids, the preview completed from manifest fixtures, the menu's items while
// an operation runs, the Uninstall question that acts on its package only while it is listed, and
// an operation run through the command engine with a stand-in `winget` first on PATH that prints
// its arguments (the quoting checked), after which the list reloads; the panel drawn as a PNG.

#include "places/winget/winget.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "commands/run_command.h"
#include "places/place_frame.h"
#include "settings/settings.h"
#include "tools/preview/file_preview.h"
#include "transfer/view_window_fixture.h"
#include "vorn/component/popup_menu.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"

namespace {

namespace vc = vorn::component;

// A null pointer gives an empty string, because std::string must not be built from one; the length
// is passed along, so the text needs no terminator. Null and empty Strs therefore compare alike in
// the expectations.
std::string WingetStr(base::Str s) { return s.s ? std::string(s.s, (size_t)s.len) : std::string(); }

// One package as a test writes it down. The fields are filled by position in brace lists, so a new
// field belongs at the end, with a default, or the existing tables shift.
struct WingetPkg {
  const char* id;
  const char* name;
  const char* version;
  const char* installedVersion = "";  // installed when not null
  // Kept apart from installedVersion so that a package can be installed at an unknown version:
  // Unknown.Version has true here and an empty installedVersion.
  bool installed = false;
  const char* tags = "";
  const char* moniker = "";
  u8 pin = 0;
};

// What the scripted back end answers with and what it has been asked. The test writes the
// packages, the manifest and the flags; the back end counts reloads and records manifest requests.
struct WingetScript {
  std::vector<WingetPkg> packages;
  // One delivery is waiting. Deliver sets it and the back end clears it when it hands the list
  // over, so each delivery is taken once.
  bool pending = false;
  std::string error;
  int reloads = 0;
  bool loading = false;
  std::string manifest;
  std::vector<std::string> manifestAsked;
};
// The back end's lambdas capture nothing and reach the running test's script through this pointer.
// It is set only between SetUp and TearDown; outside them the entries would dereference null.
WingetScript* gWingetScript = nullptr;

// The entries are matched by position. The second one only counts: a reload makes no list pending,
// so the panel keeps the packages it has until the test calls Deliver again.
const WingetBackend kWingetScripted{
    [] { return true; },
    [] { gWingetScript->reloads++; },
    [] { return gWingetScript->loading; },
    [](base::Vec<WingetPackage*>* list, base::Str* error) {
      // Nothing new: false is returned with the list and the error left untouched.
      if (!gWingetScript->pending) return false;
      gWingetScript->pending = false;
      for (const WingetPkg& p : gWingetScript->packages) {
        WingetPackage v;
        v.id = base::Str(p.id);
        v.name = base::Str(p.name);
        v.version = base::Str(p.version);
        v.installedVersion = base::Str(p.installedVersion);
        v.installed = p.installed;
        // The installed name is the package's own name here, and a default Str for a package that
        // is not installed.
        v.installedAs = p.installed ? base::Str(p.name) : base::Str();
        v.tags = base::Str(p.tags);
        v.moniker = base::Str(p.moniker);
        v.pinState = p.pin;
        list->Append(WingetPackageAlloc(v));
      }
      *error = base::StrDupTemp(base::Str(gWingetScript->error.data(), (int)gWingetScript->error.size()));
      // True means a delivery was taken, even when its list is empty or it carries an error text.
      return true;
    },
    [](base::Str id, base::Str version) {
      gWingetScript->manifestAsked.push_back(WingetStr(id) + "@" + WingetStr(version));
      // The text is copied to the temp arena, so a test can change script.manifest later without
      // altering what was already returned.
      return base::StrDupTemp(base::Str(gWingetScript->manifest.data(), (int)gWingetScript->manifest.size()));
    },
};

class WingetTest : public ViewWindowTest {
 protected:
  // The script is hooked up before the back end is installed, since its entries read gWingetScript
  // as soon as they are called.
  void SetUp() override {
    ViewWindowTest::SetUp();
    Reload();
    gWingetScript = &script;
    WingetSetBackend(&kWingetScripted);
  }
  // The order matters: the view's run panels go while the view still exists, the Winget state
  // shuts down while the scripted back end is still in place, and the pointer is cleared only
  // after that back end is out of use. The base fixture goes last.
  void TearDown() override {
    if (view) RunCommandsFreeView(view);
    RunCommandsShutdown();
    RunCommandsResetForTest();
    vorn::TestPromptsDrop();
    WingetShutdown();
    WingetSetBackend(nullptr);
    gWingetScript = nullptr;
    // savedPath is filled only by StandInWinget, so the tests that never touched PATH skip this.
    if (!savedPath.empty()) setenv("PATH", savedPath.c_str(), 1);
    ViewWindowTest::TearDown();
  }
  // Only queues the list; it reaches the panel at the next Tick. A second call before that
  // replaces the first list.
  void Deliver(std::vector<WingetPkg> list) {
    script.packages = std::move(list);
    script.pending = true;
  }
  // Call Deliver first: the Tick in here is what takes the waiting list and draws it. A failed
  // ASSERT leaves only this helper, not the test that called it.
  void Show() {
    ASSERT_TRUE(AppShowWinget(view));
    Tick();
  }
  // The tick runs before the drawing so that a list taken in this tick is already in the drawn
  // tree that the tests search for text.
  void Tick() {
    WingetOnTick(view, &ctx, nullptr);
    Draw();
  }
  // Gives the ids in display order. rows.order holds indexes into rows.packages, and the ids are
  // copied to std::string because the rows live in the temp arena, which the scope gives back on
  // return.
  std::vector<std::string> Order() {
    TempArenaScope scope;
    WingetRows rows = LoadWingetRows(view, base::GetTempArena());
    std::vector<std::string> out;
    for (int i = 0; i < rows.count; i++) out.push_back(WingetStr(rows.packages[rows.order[i]]->id));
    return out;
  }
  // Puts the text in the filter input and empties view->filterText, so the text of the previous
  // filter does not linger there from one case to the next.
  void Filter(const char* text) {
    vorn::InputSetValue(&view->filterInput, S(text));
    view->filterText = base::Str();
  }
  // The selection is a row id made from the package id, not an index, so it does not depend on the
  // order or the filter. Nothing here checks that the package is listed.
  void SelectId(const char* id) { view->placeList.wingetSelected = WingetRowId(base::Str(id)); }
  // Builds the real file menu for the view and flattens it to labels, leaving out separators. A
  // disabled item gets " (off)" and a checked one " (on)", so one comparison covers the items,
  // their order and their state.
  std::vector<std::string> Menu() {
    vorn::Ctx top{app, window, arena, view->entity, 0};
    vc::PopupMenu* menu = vc::PopupMenu::New(&top, S("winget-menu-test"));
    BuildFileMenu(menu, view, &top);
    std::vector<std::string> out;
    for (const vc::MenuItem& it : menu->items) {
      if (it.kind == vc::PopupMenuItem::Separator) continue;
      out.push_back(WingetStr(it.label) + (it.disabled ? " (off)" : "") + (it.checked ? " (on)" : ""));
    }
    return out;
  }
  // A stand-in winget first on PATH that prints each argument on a line of its own.
  void StandInWinget() {
    std::string bin = dir / "bin";
    mkdir(bin.c_str(), 0755);
    // The brackets show where each argument begins and ends: an id broken by bad quoting would
    // come out as several lines or with stray quotes. The temporary stream closes at the end of
    // the statement, so the script is fully written before it is run.
    std::ofstream(bin + "/winget") << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n";
    chmod((bin + "/winget").c_str(), 0755);
    const char* path = getenv("PATH");
    // With PATH unset a usual default is taken, which also gives TearDown something to put back.
    savedPath = path ? path : "/usr/bin:/bin";
    // The directory goes in front so that this winget is found before any other, and the old
    // entries stay so that other commands still resolve.
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
  }
  // Pumps the command engine every 20 ms until the condition holds, for at most 60 seconds. It
  // does not run the Winget tick, so a test that waits for the panel to notice the end of an
  // operation must call Tick afterwards.
  bool TickUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      RunCommandsOnTick(view, &ctx, nullptr);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One more tick after the deadline, so that a result that came in during the last sleep still
    // counts.
    RunCommandsOnTick(view, &ctx, nullptr);
    return done();
  }

  WingetScript script;
  std::string savedPath;
};

// Two upgrades among five installed packages: Git and Firefox. Notepad++ is no upgrade because
// 8.6.10 is above 8.6.5 when the parts are compared as numbers, and Unknown.Version has no
// installed version to compare. Firefox stands after packages without an upgrade, so the two
// orders differ.
const std::vector<WingetPkg> kWingetPackages = {
    {"Git.Git", "Git", "2.45.0", "2.44.0", true, "vcs, git", "git"},
    {"Microsoft.PowerToys", "PowerToys", "0.81.0", "0.81.0", true, "utilities"},
    {"Vim.Vim", "Vim", "9.1", "", false, "editor, vim"},
    {"Notepad++.Notepad++", "Notepad++", "8.6.5", "8.6.10", true, "editor"},  // newer than the source
    {"Mozilla.Firefox", "Firefox", "126.0", "125.0.3", true, "browser", "firefox", 2},
    {"Unknown.Version", "Mystery", "1.0", "", true},
};

TEST_F(WingetTest, UpgradesFirstAndTheCounts) {
  Deliver(kWingetPackages);
  Show();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Git.Git", "Mozilla.Firefox", "Microsoft.PowerToys", "Vim.Vim",
                                               "Notepad++.Notepad++", "Unknown.Version"}))
      << "upgrades first in list order, then the rest in list order";
  TempArenaScope scope;
  WingetRows rows = LoadWingetRows(view, base::GetTempArena());
  EXPECT_EQ(rows.installed, 5);
  EXPECT_EQ(rows.upgrades, 2);
  // A width of 0 means that the text was not found in the drawn tree.
  EXPECT_NE(place_frame::TextBounds(root, "6 packages    5 installed    2 with an upgrade").w, 0) << "the summary";

  WingetRunCommand(view, &ctx, kCmdWingetUpgradesFirst);
  EXPECT_FALSE(SettingsWingetUpgradesFirst());
  EXPECT_EQ(Order(), (std::vector<std::string>{"Git.Git", "Microsoft.PowerToys", "Vim.Vim", "Notepad++.Notepad++",
                                               "Mozilla.Firefox", "Unknown.Version"}))
      << "the back end's order";
  // A shortened status is enough: "up" selects the upgradable packages.
  Filter(":status up");
  rows = LoadWingetRows(view, base::GetTempArena());
  EXPECT_EQ(rows.count, 2);
  EXPECT_EQ(rows.installed, 5) << "the counts are over all packages whatever the filter";
}

TEST_F(WingetTest, FilterWordsAndClauses) {
  Deliver(kWingetPackages);
  Show();
  // With upgrades first switched off the expected ids can be written in list order.
  SettingsSetWingetUpgradesFirst(false);
  struct Case {
    const char* filter;
    std::vector<std::string> ids;
  } cases[] = {
      {"git", {"Git.Git"}},
      {"FIREFOX", {"Mozilla.Firefox"}},  // name, id or moniker, case ignored
      {"-microsoft -mozilla", {"Git.Git", "Vim.Vim", "Notepad++.Notepad++", "Unknown.Version"}},
      {":status installed",
       {"Git.Git", "Microsoft.PowerToys", "Notepad++.Notepad++", "Mozilla.Firefox", "Unknown.Version"}},
      {":status -installed", {"Vim.Vim"}},
      {":status upgradable", {"Git.Git", "Mozilla.Firefox"}},
      {":tag editor", {"Vim.Vim", "Notepad++.Notepad++"}},
      {":tag -editor vim", {}},
      {":tag EDIT :status inst", {"Notepad++.Notepad++"}},
  };
  // Clauses and words must all hold. ":tag EDIT :status inst" matches Vim and Notepad++ by tag,
  // ignoring case and accepting part of the word, and then keeps only the installed Notepad++.
  // ":tag -editor vim" finds nothing, because Vim is itself tagged editor.
  for (const Case& c : cases) {
    Filter(c.filter);
    EXPECT_EQ(Order(), c.ids) << c.filter;
  }
}

TEST_F(WingetTest, VersionTextColumnsAndRowIds) {
  Deliver(kWingetPackages);
  Show();
  std::vector<std::string> versions;
  // The arrow appears only for an upgrade. Otherwise the installed version is shown (8.6.10 for
  // Notepad++, not the source's 8.6.5), or the source's version when no installed one is known, as
  // for Vim and Mystery.
  for (const WingetPackage* p : WingetList()) versions.push_back(WingetStr(WingetVersionTextTemp(p)));
  EXPECT_EQ(versions, (std::vector<std::string>{"2.44.0 \xe2\x86\x92 2.45.0", "0.81.0", "9.1", "8.6.10",
                                                "125.0.3 \xe2\x86\x92 126.0", "1.0"}));
  // Row ids tell capitals apart, although the filter ignores case.
  EXPECT_NE(WingetRowId(base::Str("A.b")), WingetRowId(base::Str("a.B")));
  EXPECT_EQ(WingetRowId(base::Str("x")) & 1, 1u);
  EXPECT_EQ(WingetRowId(base::Str()), 14695981039346656037ull);

  TempArenaScope scope;
  WingetRows rows = LoadWingetRows(view, base::GetTempArena());
  // Without a window a byte is 7 points: the widest version is "125.0.3 → 126.0" (17 bytes),
  // the widest id "Notepad++.Notepad++" (19 bytes).
  WingetColumns wide = WingetComputeColumns(nullptr, rows, 1000);
  // The arrow takes three bytes in UTF-8, which is how "125.0.3 → 126.0" comes to 17: 17 * 7 + 2 =
  // 121.
  EXPECT_FLOAT_EQ(wide.version, 17 * 7 + 2);
  EXPECT_FLOAT_EQ(wide.id, 19 * 7 + 2);
  // 40 of the 1000 points are not shared out among the columns; Name gets the rest: 960 - 121 -
  // 135 = 704.
  EXPECT_FLOAT_EQ(wide.name, 960 - wide.version - wide.id);
  WingetColumns capped = WingetComputeColumns(nullptr, rows, 400);
  // The cap is 129.6, below the 135 the widest id asks for. Name is left with 360 - 121 - 129.6 =
  // 109.4, still above its minimum of 104.
  EXPECT_FLOAT_EQ(capped.id, 0.36f * 360) << "Id takes at most 36 per cent";
  EXPECT_FLOAT_EQ(capped.name, 360 - capped.version - capped.id);
  WingetColumns middle = WingetComputeColumns(nullptr, rows, 380);
  // Of 340 points the capped Id would take 122.4 and leave Name 96.6. Id gives up the missing 7.4
  // and ends at 115.
  EXPECT_FLOAT_EQ(middle.name, 104) << "Id gives Name what it lacks of its minimum";
  EXPECT_FLOAT_EQ(middle.id, 340 - 104 - middle.version);
  WingetColumns narrow = WingetComputeColumns(nullptr, rows, 300);
  // Of 260 points Id would have to shrink to 35 to give Name its 104, so it stops at 40. The
  // columns then add up to 265, 5 more than there is room for.
  EXPECT_FLOAT_EQ(narrow.id, 40) << "but never goes below 40";
  EXPECT_FLOAT_EQ(narrow.name, 104) << "Name is drawn at least at its minimum";
}

// The two installers differ on purpose. The arm64 one comes first, has no type of its own and
// prohibits the download command; the x64 one comes second, is written "X64" and overrides the top
// level's exe with msi. Cutting the text before the second leaves a manifest with arm64 only.
const char kWingetManifest[] =
    "PackageIdentifier: Mozilla.Firefox\n"
    "Publisher: Mozilla\n"
    "Description: |\n"
    "  A free browser.\n"
    "  Fast.\n"
    "Tags:\n"
    "- browser\n"
    "- \"web\"\n"
    "Documentations:\n"
    "- DocumentLabel: Support\n"
    "  DocumentUrl: https://example.invalid/support\n"
    "InstallerType: exe\n"
    "Installers:\n"
    "- Architecture: arm64\n"
    "  InstallerUrl: https://example.invalid/arm64.exe\n"
    "  DownloadCommandProhibited: true\n"
    "- Architecture: X64\n"
    "  InstallerUrl: https://example.invalid/x64.msi\n"
    "  InstallerType: msi\n"
    "  InstallerSha256: ABCDEF\n";

// Returns the first match. The "<absent>" answer tells a row that was left out from one that is
// there with an empty value.
std::string WingetValue(const KeyValue* pairs, int n, const char* key) {
  for (int i = 0; i < n; i++)
    if (WingetStr(pairs[i].key) == key) return WingetStr(pairs[i].value);
  return "<absent>";
}

TEST_F(WingetTest, PreviewFromTheManifest) {
  Deliver(kWingetPackages);
  script.manifest = kWingetManifest;
  Show();
  SelectId("Mozilla.Firefox");
  TempArenaScope scope;
  KeyValue pairs[kWingetPreviewRows];
  const WingetPackage* p = WingetSelectedPackage(view);
  ASSERT_NE(p, nullptr);
  int n = WingetPreviewPairs(p, pairs);
  // The installed version with a note, since 125.0.3 is below the source's 126.0.
  EXPECT_EQ(WingetValue(pairs, n, "Installed"), "125.0.3 (upgrade available)");
  EXPECT_EQ(WingetValue(pairs, n, "Winget pin"), "Pinned");
  EXPECT_EQ(WingetValue(pairs, n, "Publisher"), "Mozilla");
  EXPECT_EQ(WingetValue(pairs, n, "Description"), "A free browser.\nFast.");
  EXPECT_EQ(WingetValue(pairs, n, "Tags"), "browser, web");
  EXPECT_EQ(WingetValue(pairs, n, "Documentation"), "Support: https://example.invalid/support");
  EXPECT_EQ(WingetValue(pairs, n, "Installer Type"), "msi") << "the x64 installer, written in capitals";
  EXPECT_EQ(WingetValue(pairs, n, "Installer Url"), "https://example.invalid/x64.msi");
  EXPECT_EQ(WingetValue(pairs, n, "Installer SHA256"), "ABCDEF");
  // The reverse of DownloadCommandProhibited: the x64 installer does not carry that key, so the
  // answer is true, while the arm64 one sets it and gives false further down.
  EXPECT_EQ(WingetValue(pairs, n, "Offline Distribution Supported"), "true");
  EXPECT_EQ(WingetValue(pairs, n, "Homepage"), "<absent>") << "empty values leave their row out";
  WingetPreviewPairs(p, pairs);
  Draw();
  // The request names the source's version, 126.0, not the installed 125.0.3.
  EXPECT_EQ(std::count(script.manifestAsked.begin(), script.manifestAsked.end(), "Mozilla.Firefox@126.0"), 1)
      << "the manifest is fetched once per package, not per frame";

  // Without an x64 installer the first one is shown; an installed package of unknown version.
  script.manifest = std::string(kWingetManifest).substr(0, std::string(kWingetManifest).find("- Architecture: X64"));
  // A package not previewed before is needed here: the manifest is fetched once per package, so
  // Firefox would still show the earlier text.
  SelectId("Unknown.Version");
  p = WingetSelectedPackage(view);
  n = WingetPreviewPairs(p, pairs);
  EXPECT_EQ(WingetValue(pairs, n, "Installed"), "yes");
  EXPECT_EQ(WingetValue(pairs, n, "Installer Url"), "https://example.invalid/arm64.exe");
  EXPECT_EQ(WingetValue(pairs, n, "Installer Type"), "exe") << "the top level's when the installer has none";
  EXPECT_EQ(WingetValue(pairs, n, "Offline Distribution Supported"), "false");
  EXPECT_EQ(WingetValue(pairs, n, "Winget pin"), "<absent>");

  // An empty manifest stands for none. Vim has not been asked for yet, so this answer is the one
  // it gets.
  script.manifest.clear();
  SelectId("Vim.Vim");
  n = WingetPreviewPairs(WingetSelectedPackage(view), pairs);
  EXPECT_EQ(WingetValue(pairs, n, "Tags"), "editor, vim") << "the package's own tags without a manifest";
  // Without a manifest the row is left out rather than filled with a default.
  EXPECT_EQ(WingetValue(pairs, n, "Offline Distribution Supported"), "<absent>");
  EXPECT_EQ(WingetValue(pairs, n, "Installed"), "<absent>");
}

TEST_F(WingetTest, KeysMenuAndAnOperationThroughAStandInWinget) {
  StandInWinget();
  std::vector<WingetPkg> list = kWingetPackages;
  // The apostrophe in the id puts the shell quoting to the test. The package is an upgrade, so
  // although appended last it is listed among the first, and Unknown.Version remains the last row.
  list.push_back({"It's.Quoted", "Quoted", "2.0", "1.0", true, "", "", 1});
  Deliver(list);
  Show();
  constexpr int kDown = 40, kEnd = 35;
  vorn::KeyEvent key;
  key.down = true;
  key.key = kEnd;
  ASSERT_TRUE(WingetPanelOnKey(view, &ctx, &key));
  EXPECT_EQ(WingetStr(WingetSelectedPackage(view)->id), "Unknown.Version");
  key.key = kDown;
  ASSERT_TRUE(WingetPanelOnKey(view, &ctx, &key));
  EXPECT_EQ(WingetStr(WingetSelectedPackage(view)->id), "Unknown.Version") << "the last row stays";

  SelectId("It's.Quoted");
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Upgrade", "Pin", "Uninstall", "Download installer...", "More info (on)",
                                              "Upgrades first (on)"}));
  CmdRun(view, &ctx, kCmdWingetUpgrade);
  // Pending from the moment the command returns, before any tick has run.
  ASSERT_TRUE(WingetOperationPending());
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Upgrade (off)", "Pin (off)", "Uninstall (off)",
                                              "Download installer... (off)", "More info (on)", "Upgrades first (on)"}))
      << "every operation item is off while one runs";
  CmdRun(view, &ctx, kCmdWingetUninstall);
  EXPECT_FALSE(vorn::TestHasPendingPrompt()) << "no second operation while one runs";
  // Noted while the operation is still pending, so the check at the end measures only the reload
  // that its completion causes.
  int reloads = script.reloads;
  RunCommandPanel* panel = view->runPanels.empty() ? nullptr : view->runPanels.back();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(TickUntil([&] { return panel->done; }));
  EXPECT_EQ(panel->output,
            "[upgrade]\n[--id]\n[It's.Quoted]\n[--exact]\n[--accept-source-agreements]\n"
            "[--accept-package-agreements]\n");
  // Inside single quotes an apostrophe is written by closing the quotes, adding an escaped one and
  // opening them again. The shell turns this back into It's.Quoted, as the output above shows.
  EXPECT_EQ(panel->command,
            "winget upgrade --id 'It'\\''s.Quoted' --exact --accept-source-agreements --accept-package-agreements");
  // TickUntil has only driven the command engine; this Winget tick comes after the panel is done
  // and is followed by the check that the operation has ended.
  Tick();
  EXPECT_FALSE(WingetOperationPending());
  EXPECT_EQ(script.reloads, reloads + 1) << "the list reloads when the operation ends";
}

TEST_F(WingetTest, UninstallAsksAndActsOnlyWhileThePackageIsListed) {
  StandInWinget();
  Deliver(kWingetPackages);
  Show();
  SelectId("Git.Git");
  CmdRun(view, &ctx, kCmdWingetUninstall);
  base::Str title, message;
  ASSERT_TRUE(vorn::TestPendingPrompt(&title, &message));
  EXPECT_EQ(WingetStr(title), "Uninstall Git?");
  EXPECT_EQ(WingetStr(message), "Git.Git");
  // The package leaves the list before the answer: nothing runs.
  std::vector<WingetPkg> without(kWingetPackages.begin() + 1, kWingetPackages.end());
  Deliver(without);
  // The new list is taken while the question is still open, so the answer below meets a list
  // without Git.Git.
  Tick();
  // The prompt is answered by the label of its button.
  ASSERT_TRUE(vorn::TestSimulatePromptAnswer(base::Str("Uninstall")));
  EXPECT_FALSE(WingetOperationPending());
  EXPECT_TRUE(view->runPanels.empty());

  // Asked and answered Cancel: nothing; answered Uninstall while listed: it runs for that id,
  // even though the selection moved meanwhile.
  SelectId("Notepad++.Notepad++");
  CmdRun(view, &ctx, kCmdWingetUninstall);
  ASSERT_TRUE(vorn::TestSimulatePromptAnswer(base::Str("Cancel")));
  EXPECT_FALSE(WingetOperationPending());
  CmdRun(view, &ctx, kCmdWingetUninstall);
  // Moves the selection while the question is open; the command checked below must still name
  // Notepad++.
  SelectId("Vim.Vim");
  ASSERT_TRUE(vorn::TestSimulatePromptAnswer(base::Str("Uninstall")));
  ASSERT_TRUE(WingetOperationPending());
  ASSERT_FALSE(view->runPanels.empty());
  EXPECT_EQ(view->runPanels.back()->command,
            "winget uninstall --id 'Notepad++.Notepad++' --exact --source winget --disable-interactivity");
  RunCommandPanel* panel = view->runPanels.back();
  ASSERT_TRUE(TickUntil([&] { return panel->done; }));

  // Vim is not installed: no question at all, and no Pin for a package with pin state 0.
  CmdRun(view, &ctx, kCmdWingetUninstall);
  EXPECT_FALSE(vorn::TestHasPendingPrompt());
}

// The panel drawn by the scripted back end, kept as "winget_png/panel.png": the summary line, the
// header and a row for each package with the check of the installed ones.
TEST_F(WingetTest, PanelDrawnAsAPng) {
  Deliver(kWingetPackages);
  Show();
  SelectId("Git.Git");
  Draw();
  vorn::Bounds summary = place_frame::TextBounds(root, "6 packages");
  // Finds a row by its element id, "winget-" followed by the row id in hexadecimal.
  auto rowOf = [&](const char* id) {
    return place_frame::BoundsOf(root, WingetStr(base::fmt("winget-%llx", (unsigned long long)WingetRowId(S(id)))));
  };
  vorn::Bounds git = rowOf("Git.Git"), vim = rowOf("Vim.Vim");
  // The rectangles further down are computed from these bounds, so the test stops here if a row
  // was not drawn.
  ASSERT_GT(summary.w, 0);
  ASSERT_GT(git.h, 0);
  ASSERT_GT(vim.h, 0);
  EXPECT_NE(place_frame::TextBounds(root, "2.44.0 \xe2\x86\x92 2.45.0").w, 0);
  vorn::HeadlessFrame frame(window, kW, kH);
  EXPECT_TRUE(frame.WritePng("winget_png", "panel.png"));
  EXPECT_GT(place_frame::Ink(frame, summary), 50);
  // The installed package's row carries the check in its first 34 points; the other row none.
  vorn::Bounds gitIcon{git.x + 8, git.y + 2, 18, git.h - 4}, vimIcon{vim.x + 8, vim.y + 2, 18, vim.h - 4};
  // The sampled box runs from 8 to 26 points into the row and leaves out 2 points at the top and
  // bottom, which keeps the row's edges and the name out of the count.
  EXPECT_GT(place_frame::Ink(frame, gitIcon), 10);
  EXPECT_EQ(place_frame::Ink(frame, vimIcon), 0);

  // Null takes the scripted back end away. The panel must be drawn again before the text is looked
  // up, because TextBounds searches the drawn tree.
  WingetSetBackend(nullptr);
  Draw();
  EXPECT_NE(place_frame::TextBounds(root, "winget isn't installed").w, 0) << "this platform's back end";
}

}  // namespace
