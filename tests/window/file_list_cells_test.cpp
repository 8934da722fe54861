// Rows of the file list as their element trees: which cells a row of each kind of list has, the
// texts and icons in them, the relative dates against a pinned now, the dimmed size unit, the
// filter highlights, middle cuts on whole characters, and the measured column widths with the
// rules that narrow or drop them in a narrow pane.
#include "window/file_list_cells.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/path_names.h"
#include "settings/embedded_assets.h"
#include "settings_test_util.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/ui_style.h"

namespace {

// File times count units of 100 ns, so an hour is 3600 s * 10,000,000 = 36,000,000,000 units.
constexpr u64 kCellsHour = 36000000000ull;
constexpr u64 kCellsDay = 24 * kCellsHour;
// 2024-03-05 09:07:00 UTC as a file time.
constexpr u64 kCellsNow = (1709629620ull * 10000000ull) + 116444736000000000ull;

// Empty state for the entity whose id the test window is opened on; the rows under test are built
// by hand and not drawn by it.
struct CellsRoot {};

// Fixture that builds rows without drawing a frame: SetRows fills the view's list, Row measures
// the columns and returns one row's elements. The arena handed to each context lives until
// TearDown, so a test can hold the trees of several Row calls side by side.
struct FileListCellsTest : SettingsTest {
  vorn::App* app = nullptr;
  // Null until the first Ctx(true) opens it, then kept for the rest of the test.
  vorn::Window* window = nullptr;
  base::Arena* arena = nullptr;
  std::unique_ptr<AppView> view{new AppView()};

  void SetUp() override {
    SettingsTest::SetUp();
    FavoritesInit();
    app = vorn::TestAppNew();
    arena = base::ArenaNew();
  }
  void TearDown() override {
    // The view is a member of the fixture, so without this reset it would be destroyed after
    // TearDown, when the app and the settings are already gone.
    view.reset();
    base::ArenaDelete(arena);
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  // A frame context; with a window the texts are measured in the real fonts.
  vorn::Ctx Ctx(bool withWindow) {
    // Opened once and shared by later calls. Ctx(false) still hands out a null window after that,
    // so one test can compare measured widths with the windowless ones.
    if (withWindow && !window) {
      vorn::Entity<CellsRoot> e = vorn::EntityNewState<CellsRoot>(app);
      window = vorn::TestWindowOpen(app, e.id, 800, 600, 1);
    }
    return vorn::Ctx{app, withWindow ? window : nullptr, arena, vorn::kNoEntity, 0};
  }
  // Null as long as no Ctx(true) has been made, so a test that measures texts itself has to make
  // such a context first.
  vorn::PaintCtx* Paint() { return window ? &window->paint : nullptr; }

  // Replaces the view's list with rows made from the templates.
  // The new row array is made while the old one lives, as a reload does, so the two differ.
  void SetRows(const std::vector<FileRow>& rows, int placeKind = 0) {
    // TypeColW keeps its width while the row array and the count stay the same. Had the old array
    // been freed first, the new one could land on its address, and a list of equal length, such as
    // the two of 6000 rows below, would get the old width.
    FileRow** fresh = FileRowsAlloc(int(rows.size()));
    for (size_t i = 0; i < rows.size(); i++) fresh[i] = FileRowAlloc(rows[i]);
    // The old list is freed and refilled here, so tests set flags such as isInfo, isSearch and
    // isSpecial after SetRows.
    FileListFree(&view->list);
    FileListSetDir(&view->list, base::Str("/data"));
    view->list.placeKind = placeKind;
    view->list.rows = fresh;
    view->list.count = int(rows.size());
  }
  vorn::El* Row(int row, float listW, bool withWindow = false) {
    vorn::Ctx ctx = Ctx(withWindow);
    // Measuring leaves widths of place columns in globals such as gInstalledColW, so it runs for
    // the same list and pane width right before the row is built.
    MeasureListCols(view.get(), &ctx, listW);
    return FileRowEl(view.get(), &ctx, row, row, listW, kCellsNow);
  }
};

// A row as a directory listing gives it: the size is a ready-made text, and the default time, one
// day before the pinned now, is shown as "1 d". The name has to outlive the template.
FileRow CellsFile(const char* name, u64 modTime = kCellsNow - kCellsDay, const char* size = "12 kB") {
  FileRow r{};
  r.name = base::Str(name);
  r.sizeText = base::Str(size);
  r.modTime = modTime;
  r.isFsItem = 1;
  return r;
}

// The size text is empty, so a folder row yields an empty string where a file row yields its size.
FileRow CellsFolder(const char* name) {
  FileRow r = CellsFile(name, kCellsNow - kCellsDay, "");
  r.isDir = 1;
  return r;
}

// Walks siblings in the loop and children by recursion, parent first, so the texts come out in
// drawing order. Empty texts are collected too, which lets a test see a cell that is present but
// blank.
void CellsCollectTexts(const vorn::El* el, std::vector<std::string>* out) {
  for (; el; el = el->next) {
    if (el->kind == vorn::ElText) out->push_back(Std(el->text));
    CellsCollectTexts(el->firstChild, out);
  }
}

// Starts at the children, so neither the element's own text nor its siblings, such as the next
// row, are included. Null gives an empty list.
std::vector<std::string> CellsTexts(const vorn::El* el) {
  std::vector<std::string> out;
  if (el) CellsCollectTexts(el->firstChild, &out);
  return out;
}

// The embedded icon an element subtree paints first, with its colour.
const vorn::El* CellsFindAppIcon(const vorn::El* el) {
  for (; el; el = el->next) {
    // A set hook context marks the icon. CellsIconName casts that pointer to EmbeddedIcon, so a
    // row passed to it must carry no other kind of hook context ahead of its icon.
    if (el->HookCtxGet()) return el;
    if (const vorn::El* found = CellsFindAppIcon(el->firstChild)) return found;
  }
  return nullptr;
}

std::string CellsIconName(const vorn::El* row) {
  const vorn::El* icon = row ? CellsFindAppIcon(row->firstChild) : nullptr;
  return icon ? static_cast<const EmbeddedIcon*>(icon->HookCtxGet())->name : "<none>";
}

// The text element whose text is t.
const vorn::El* CellsFindText(const vorn::El* el, const std::string& t) {
  for (; el; el = el->next) {
    // The whole text must match, byte for byte, and the first hit in drawing order wins; null
    // means that no element shows it.
    if (el->kind == vorn::ElText && Std(el->text) == t) return el;
    if (const vorn::El* found = CellsFindText(el->firstChild, t)) return found;
  }
  return nullptr;
}

// The cells of a row, in order.
std::vector<const vorn::El*> CellsOf(const vorn::El* row) {
  // Direct children only: an icon or label nested inside a cell does not count as a cell of its
  // own.
  std::vector<const vorn::El*> out;
  for (const vorn::El* c = row ? row->firstChild : nullptr; c; c = c->next) out.push_back(c);
  return out;
}

// --- Folder rows ---

TEST_F(FileListCellsTest, FolderRowInA600PointPaneShowsIconNameSizeTypeAndDate) {
  SetRows({CellsFolder("docs"), CellsFile("report.zip")});
  vorn::El* row = Row(0, 600);
  std::vector<const vorn::El*> cells = CellsOf(row);
  ASSERT_EQ(cells.size(), 5u) << "icon, name, size, type, date";
  EXPECT_EQ(CellsIconName(row), "icons/folder-fill.svg");
  const vorn::El* icon = CellsFindAppIcon(row->firstChild);
  EXPECT_EQ(icon->style.fg, (vorn::Rgba{0xF2, 0xB9, 0x30, 0xFF}));
  // Five cells give four texts: the icon has none, and the folder's size cell stays with an empty
  // text so that type and date keep their columns.
  EXPECT_EQ(CellsTexts(row), (std::vector<std::string>{"docs", "", "Folder", "1 d"}));

  gSettings->OutlineFileIcons = true;
  row = Row(1, 600);
  // The type of a file is its extension in capitals, here "ZIP".
  EXPECT_EQ(CellsTexts(row), (std::vector<std::string>{"report.zip", "12 kB", "ZIP", "1 d"}));
  EXPECT_EQ(CellsIconName(row), "icons/file-archive.svg");
}

TEST_F(FileListCellsTest, FileIconsFollowTheOutlineSettingAndTheSelection) {
  struct Case {
    const char* name;
    bool outline;
    const char* icon;
  } cases[] = {
      {"a.zip", false, "icons/file.svg"},  // no system icons here: the plain file icon
      {"a.zip", true, "icons/file-archive.svg"},
      {"main.CPP", true, "icons/file-code.svg"},  // extensions compare ignoring case
      {"photo.jpeg", true, "icons/file-image.svg"},
      {"song.flac", true, "icons/file-media.svg"},
      {"notes.md", true, "icons/file-text.svg"},
      {"setup.exe", true, "icons/file.svg"},  // programs keep their own icon
      {"README", true, "icons/file.svg"},
      {"data.bin", true, "icons/file.svg"},
  };
  for (const Case& c : cases) {
    // The icon is chosen when the row is built, so the setting has to change before Row is called.
    gSettings->OutlineFileIcons = c.outline;
    SetRows({CellsFile(c.name)});
    EXPECT_EQ(CellsIconName(Row(0, 600)), c.icon) << c.name << " outline " << c.outline;
  }

  gSettings->OutlineFileIcons = false;
  FileRow a = CellsFile("a.txt"), b = CellsFile("b.txt"), d = CellsFolder("dir");
  a.selected = 1;
  SetRows({a, b, d});
  EXPECT_EQ(CellsIconName(Row(0, 600)), "icons/file.svg") << "one selected row keeps its icon";
  view->list.rows[2]->selected = 1;
  // The flag was written straight into the row, and FileListChanged announces it before the rows
  // are built again. With two rows selected the check mark replaces the icons of both, while the
  // unselected row between them keeps its own.
  FileListChanged();
  EXPECT_EQ(CellsIconName(Row(0, 600)), "icons/check-square-fill.svg");
  EXPECT_EQ(CellsIconName(Row(2, 600)), "icons/check-square-fill.svg");
  EXPECT_EQ(CellsIconName(Row(1, 600)), "icons/file.svg");
}

TEST_F(FileListCellsTest, SelectedAndCursorRowsAndPathPlaceColours) {
  const vorn::Theme& t = *vorn::ThemeNow(app);
  FileRow sel = CellsFile("a.txt");
  sel.selected = 1;
  SetRows({sel, CellsFile("b.txt")});
  view->cursor = 1;
  vorn::El* selected = Row(0, 600);
  EXPECT_EQ(selected->style.bg.color, t.list_active_background);
  // The unit "kB" still has its span in a selected row, but in the foreground colour, so it looks
  // like the number before it.
  EXPECT_EQ(CellsFindText(selected, "12 kB")->spans[0].color, t.foreground) << "a selected row's unit is not dimmed";
  vorn::El* cursor = Row(1, 600);
  EXPECT_EQ(cursor->style.borderColor, t.border);
  EXPECT_EQ(CellsFindText(cursor, "b.txt")->style.fg, t.foreground);

  // The missing folder is made with CellsFile, so its isDir stays 0. In the list of place kind 3
  // its name is drawn in the danger colour, while the row with isDir set keeps the foreground.
  FileRow dir = CellsFolder("/usr/bin"), missing = CellsFile("/opt/gone/bin");
  SetRows({dir, missing}, 3);
  EXPECT_EQ(CellsFindText(Row(0, 600), "/usr/bin")->style.fg, t.foreground);
  EXPECT_EQ(CellsFindText(Row(1, 600), "/opt/gone/bin")->style.fg, t.danger_background);
}

TEST_F(FileListCellsTest, ClipboardHistoryRowsHaveNoIconAndNoType) {
  FileRow entry = CellsFile("copied text");
  // An entry that is no file-system item, in a list marked isSpecial, leaves three cells: name,
  // size and date.
  entry.isFsItem = 0;
  SetRows({entry});
  view->list.isSpecial = 1;
  vorn::El* row = Row(0, 600);
  EXPECT_EQ(CellsTexts(row), (std::vector<std::string>{"copied text", "12 kB", "1 d"}));
  EXPECT_EQ(CellsIconName(row), "<none>");
  EXPECT_EQ(CellsOf(row).size(), 3u);
}

TEST_F(FileListCellsTest, GroupHeadersOfPlacesAndOfTheHomeView) {
  const vorn::Theme& t = *vorn::ThemeNow(app);
  // A header carries a label and a section but no name; in a place's list it makes a single cell,
  // without the icon or date of ordinary rows.
  FileRow header{};
  header.label = base::Str("Imports");
  header.isHeader = 1;
  SetRows({header}, 12);
  vorn::El* row = Row(0, 600);
  EXPECT_EQ(row->style.bg.color, t.list_head_background);
  EXPECT_EQ(row->style.borderB, 1);
  const vorn::El* label = CellsFindText(row, "Imports");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->style.fg, t.base_blue);
  EXPECT_EQ(label->style.fontSize, float(UiFont() - 2));
  EXPECT_EQ(CellsOf(row).size(), 1u);

  header.label = base::Str("Favorites");
  // In the home view a header also names the columns of its section: section 3 shows "Dir" here,
  // while section 1 has up to four titles in the test of the locations below.
  header.section = 3;
  SetRows({header});
  view->list.isInfo = 1;
  EXPECT_EQ(CellsTexts(Row(0, 600)), (std::vector<std::string>{"Favorites", "Dir"}));
}

// --- Home view ---

FileRow CellsHomeLocation() {
  FileRow r{};
  r.name = base::Str("/");
  // The home view draws the label, so the row reads "Root" and the path "/" stays out of the
  // texts.
  r.label = base::Str("Root");
  r.sizeText = base::Str("500 GB");
  r.freeText = base::Str("120 GB");
  r.kindText = base::Str("ext4");
  // The Type column shows this value as "Local Drive"; the other columns repeat the texts given
  // above.
  r.driveType = 1;
  r.section = 1;
  r.isDir = 1;
  return r;
}

TEST_F(FileListCellsTest, HomeLocationColumnsGoAsThePaneNarrows) {
  FileRow header{};
  header.label = base::Str("Locations");
  header.section = 1;
  header.isHeader = 1;
  SetRows({header, CellsHomeLocation()});
  view->list.isInfo = 1;  // the home view
  // Columns leave in a fixed order: at 400 points type and size are gone, at 300 the free space
  // too, and at 260 only the name is left.
  struct Case {
    float listW;
    std::vector<std::string> row;
    std::vector<std::string> header;
  } cases[] = {
      {600, {"Root", "Local Drive", "ext4", "120 GB", "500 GB"}, {"Locations", "Type", "File System", "Free", "Size"}},
      {400, {"Root", "ext4", "120 GB"}, {"Locations", "File System", "Free"}},
      {300, {"Root", "ext4"}, {"Locations", "File System"}},
      {260, {"Root"}, {"Locations"}},
  };
  // The header is checked at the same width as the row, because a title that stayed after its
  // column went would stand above the wrong cells.
  for (const Case& c : cases) {
    EXPECT_EQ(CellsTexts(Row(1, c.listW)), c.row) << c.listW;
    EXPECT_EQ(CellsTexts(Row(0, c.listW)), c.header) << c.listW;
  }
  // Every home row ends with an empty 24-point cell; the header's holds the chevron.
  std::vector<const vorn::El*> cells = CellsOf(Row(1, 400));
  EXPECT_EQ(cells.back()->firstChild, nullptr);
  EXPECT_EQ(cells.back()->style.w, 24);
  EXPECT_EQ(CellsOf(Row(0, 400)).back()->firstChild->iconName, vorn::IconChevronDown);
  // Bit n collapses section n, so 1u << 1 closes section 1, the one of this header, and its
  // chevron turns to the right.
  gHomeCollapsed = 1u << 1;
  EXPECT_EQ(CellsOf(Row(0, 400)).back()->firstChild->iconName, vorn::IconChevronRight);
  // The mask is global and would otherwise leave the section collapsed for tests that run later in
  // the same process.
  gHomeCollapsed = 0;
}

TEST_F(FileListCellsTest, HomeFavouriteShowsItsParentFolderCutInTheMiddle) {
  std::string deep = "/home/someone/projects/a-rather-long-folder-name/with-more-levels/and-more/target";
  FileRow fav{};
  fav.name = base::Str(deep.c_str());
  fav.label = base::Str("target");
  fav.section = 3;
  fav.isDir = 1;
  FileRow root = fav;
  root.name = base::Str("/");
  root.label = base::Str("Root");
  SetRows({fav, root});
  view->list.isInfo = 1;
  vorn::El* row = Row(0, 300, true);
  std::vector<std::string> texts = CellsTexts(row);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "target");
  // Dropping "/target" leaves a parent that ends in "and-more". Where the cut falls depends on the
  // real font, so the checks pin only the ends: "/home/" in front and "more" at the back.
  std::string parent = deep.substr(0, deep.rfind('/'));
  EXPECT_LT(texts[1].size(), parent.size());
  EXPECT_EQ(texts[1].substr(0, 6), parent.substr(0, 6));
  EXPECT_NE(texts[1].find("..."), std::string::npos);
  EXPECT_EQ(texts[1].substr(texts[1].size() - 4), "more");
  EXPECT_EQ(CellsTexts(Row(1, 300, true)), (std::vector<std::string>{"Root"})) << "a root has no parent to show";
}

// --- Dates ---

TEST_F(FileListCellsTest, RelativeDatesAgainstAPinnedNow) {
  // The value is shown with one decimal in a unit from hours to years: 10 minutes are 0.167 h,
  // rounded to "0.2 h", and 400 days are 400 / 365 = 1.096 years, rounded to "1.1 y". A time in
  // the future is held at zero and does not turn negative.
  struct Case {
    u64 modTime;
    const char* text;
  } cases[] = {
      {kCellsNow - 36 * kCellsHour, "1.5 d"}, {kCellsNow - 10 * 60 * 10000000ull, "0.2 h"},
      {kCellsNow - 3 * kCellsDay, "3 d"},  // the trailing .0 is cut
      {kCellsNow - 14 * kCellsDay, "2 w"},    {kCellsNow - 60 * kCellsDay, "2 m"},
      {kCellsNow - 400 * kCellsDay, "1.1 y"}, {kCellsNow + kCellsDay, "0 h"},  // a time after now
  };
  vorn::Ctx ctx = Ctx(false);
  for (const Case& c : cases) {
    FileRow r = CellsFile("f.txt", c.modTime);
    EXPECT_EQ(CellsTexts(DateCell(&ctx, &r, kCellsNow, vorn::RgbaBlack())), (std::vector<std::string>{c.text}));
  }
  // Two rows without a date: one has no time at all, and ".." stays blank although its template is
  // a day old.
  FileRow none = CellsFile("f.txt", 0), up = CellsFolder("..");
  EXPECT_TRUE(CellsTexts(DateCell(&ctx, &none, kCellsNow, vorn::RgbaBlack())).empty());
  EXPECT_TRUE(CellsTexts(DateCell(&ctx, &up, kCellsNow, vorn::RgbaBlack())).empty());
  // The blank cell keeps its full width, so the row stays aligned with its neighbours.
  EXPECT_EQ(DateCell(&ctx, &none, kCellsNow, vorn::RgbaBlack())->style.w, 72);
}

TEST_F(FileListCellsTest, DateLayoutFromTheSettingAndItsColumnWidth) {
  // Formatted dates are in local time, so the zone is pinned to UTC to get 09:07:00. The C library
  // takes up the changed variable with tzset.
  setenv("TZ", "UTC", 1);
  tzset();
  vorn::Ctx ctx = Ctx(true);
  EXPECT_EQ(DateColW(&ctx), 72) << "relative dates";
  // The layout is written as Go's reference date. "_2" pads a one-digit day with a blank, hence
  // the two blanks in "Mar  5" below.
  StrSetOwned(&gSettings->FileList.DateFormat, base::Str("Mon Jan _2 2006 15:04:05"));
  FileRow r = CellsFile("f.txt", kCellsNow);
  vorn::El* cell = DateCell(&ctx, &r, kCellsNow, vorn::RgbaBlack());
  EXPECT_EQ(CellsTexts(cell), (std::vector<std::string>{"Tue Mar  5 2024 09:07:00"}));
  // The column is sized by one sample date in the chosen layout plus 20 points, not by the dates
  // in the list, so its width does not change from row to row.
  float sample = UiMeasureText(Paint(), base::Str("Wed Sep 28 2022 22:58:58"), float(UiFont()), false).w;
  EXPECT_FLOAT_EQ(DateColW(&ctx), sample + 20);
  EXPECT_FLOAT_EQ(cell->style.w, sample + 20);
  // With no window there is no font to measure in, so even the long layout falls back to 72.
  vorn::Ctx windowless = Ctx(false);
  EXPECT_EQ(DateColW(&windowless), 72);
  StrSetOwned(&gSettings->FileList.DateFormat, base::Str("15"));
  EXPECT_EQ(DateColW(&ctx), 72) << "a short layout keeps the smallest width";
  // The word is recognised in capitals too and is not taken for a date layout. The now passed
  // below is three days after the file's time, hence "3 d".
  StrSetOwned(&gSettings->FileList.DateFormat, base::Str("RELATIVE"));
  EXPECT_EQ(CellsTexts(DateCell(&ctx, &r, kCellsNow + 3 * kCellsDay, vorn::RgbaBlack())),
            (std::vector<std::string>{"3 d"}));
  // The zone belongs to the whole process, so it is taken back for the tests that follow.
  unsetenv("TZ");
  tzset();
}

// --- Sizes ---

TEST_F(FileListCellsTest, SizeUnitIsDrawnInTheUnitColour) {
  vorn::Rgba text{1, 2, 3, 255}, unit{9, 9, 9, 255};
  vorn::El* cell = SizeCell(arena, base::Str("12 kB"), text, unit);
  EXPECT_EQ(cell->style.w, 100);
  const vorn::El* label = cell->firstChild;
  // One span covers the unit and the rest of the label keeps its own colour. In "12 kB" the blank
  // is byte 2, so the unit runs from 3 up to, but not including, 5.
  ASSERT_EQ(label->spanCount, 1);
  EXPECT_EQ(label->spans[0].start, 3);
  EXPECT_EQ(label->spans[0].end, 5);
  EXPECT_EQ(label->spans[0].color, unit);
  EXPECT_EQ(label->style.fg, text);
  EXPECT_EQ(SizeCell(arena, base::Str("1,023 B"), text, unit)->firstChild->spans[0].start, 6);
  // Without a blank there is no unit to split off, so a status text gets no span.
  EXPECT_EQ(SizeCell(arena, base::Str("scanning"), text, unit)->firstChild->spanCount, 0);
  EXPECT_EQ(SizeCell(arena, base::Str(" B"), text, unit)->firstChild->spanCount, 0) << "no number before the blank";
  EXPECT_EQ(SizeCell(arena, base::Str(""), text, unit)->firstChild->spanCount, 0);
}

// --- Highlights ---

struct CellsSpan {
  // Byte offsets into the text; end is one past the last byte of the run.
  int start, end;
  bool operator==(const CellsSpan&) const = default;
};

// Runs the highlighter on plain strings and copies the ranges into a comparable type. Both colours
// are black because only the positions matter here; the colours have their own test.
std::vector<CellsSpan> CellsHighlight(vorn::Ctx* ctx, const char* text, std::vector<const char*> words) {
  std::vector<base::Str> ws;
  for (const char* w : words) ws.push_back(base::Str(w));
  // Stays unread when no word matches, since the count is then 0.
  vorn::TextSpan* spans = nullptr;
  int n = HighlightAsciiSpans(ctx, base::Str(text), ws.data(), int(ws.size()), vorn::RgbaBlack(), vorn::RgbaBlack(),
                              &spans);
  std::vector<CellsSpan> out;
  for (int i = 0; i < n; i++) out.push_back({spans[i].start, spans[i].end});
  return out;
}

TEST_F(FileListCellsTest, HighlightSpansCoverMaximalRunsOfMatches) {
  vorn::Ctx ctx = Ctx(false);
  // Matches that merely touch are joined as well: "ab" is found in "Abab" at 0-2 and 2-4, which
  // gives 0-4. In "REPORT.txt" the dot at byte 6 lies between the two matches, so they stay apart.
  struct Case {
    const char* text;
    std::vector<const char*> words;
    std::vector<CellsSpan> spans;
  } cases[] = {
      {"aaa", {"aa"}, {{0, 3}}},  // overlapping matches make one run
      {"Abab", {"ab"}, {{0, 4}}},
      {"abcb", {"b", "xy"}, {{1, 2}, {3, 4}}},
      {"report", {"", "reports"}, {}},  // empty words and words longer than the text
      {"REPORT.txt", {"port", "TXT"}, {{2, 6}, {7, 10}}},
      {"", {"a"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CellsHighlight(&ctx, c.text, c.words), c.spans) << c.text;
}

TEST_F(FileListCellsTest, HighlightColourInLightAndDarkMode) {
  vorn::Ctx ctx = Ctx(false);
  base::Str word("ab");
  vorn::TextSpan* spans = nullptr;
  vorn::Rgba text{1, 2, 3, 255}, base{10, 100, 230, 128};
  ASSERT_EQ(HighlightAsciiSpans(&ctx, base::Str("xab"), &word, 1, text, base, &spans), 1);
  EXPECT_EQ(spans[0].background, (vorn::Rgba{0xFF, 0xFF, 0x00, 0xFF}));
  EXPECT_EQ(spans[0].color, text);
  // The same context is used again: the mode is looked up at each call, not when the context is
  // made.
  vorn::ThemeSet(app, vorn::ThemeModeDark);
  ASSERT_EQ(HighlightAsciiSpans(&ctx, base::Str("xab"), &word, 1, text, base, &spans), 1);
  // Dark mode derives the background from the base colour: each channel goes up by 40 and stops at
  // 255, so 10, 100, 230 become 50, 140, 255, and the half-transparent alpha becomes opaque. The
  // yellow of light mode ignores the base.
  EXPECT_EQ(spans[0].background, (vorn::Rgba{50, 140, 255, 255}));
}

TEST_F(FileListCellsTest, RowNamesHighlightTheFiltersWordsButNotExcludedOnes) {
  SetRows({CellsFile("alpha-beta.txt")});
  view->filter.wordCount = 2;
  strcpy(view->filter.words[0].text, "BETA");
  strcpy(view->filter.words[1].text, "alpha");
  // An excluded word is skipped even though the name contains it, so the only span is "beta" at
  // bytes 6 to 10, found despite the capitals in the filter.
  view->filter.words[1].excluded = 1;
  const vorn::El* name = CellsFindText(Row(0, 600), "alpha-beta.txt");
  ASSERT_EQ(name->spanCount, 1);
  EXPECT_EQ(name->spans[0].start, 6);
  EXPECT_EQ(name->spans[0].end, 10);
  vorn::Ctx ctx = Ctx(false);
  // The last argument asks for a plain name, which drops the highlight although the filter's word
  // still matches.
  EXPECT_EQ(RowNameEl(view.get(), &ctx, base::Str("beta"), vorn::RgbaBlack(), true)->spanCount, 0) << "plain";
}

TEST_F(FileListCellsTest, ANameWithControlBytesStaysOnOneLine) {
  // Linux allows any byte but '/' in a name; a line feed drawn as one would break the row in two.
  SetRows({CellsFile("new\nline\t.txt"), CellsFile("bell\x07 and del\x7F"), CellsFile("caf\xC3\xA9 \xFF")});
  view->filter.wordCount = 1;
  strcpy(view->filter.words[0].text, "line");
  const vorn::El* name = CellsFindText(Row(0, 600), "new?line?.txt");
  ASSERT_NE(name, nullptr) << CellsTexts(Row(0, 600))[0];
  // Each control byte is replaced by exactly one "?", so offsets do not shift: "line" is at 4 to 8
  // in the stored name and in the shown one.
  ASSERT_EQ(name->spanCount, 1) << "the highlight stands on the same bytes";
  EXPECT_EQ(name->spans[0].start, 4);
  EXPECT_EQ(name->spans[0].end, 8);
  EXPECT_EQ(CellsTexts(Row(1, 600))[0], "bell? and del?");
  EXPECT_EQ(CellsTexts(Row(2, 600))[0], "caf\xC3\xA9 \xFF") << "bytes from 0x80 are text, shown as they are";
  EXPECT_EQ(Std(view->list.rows[0]->name), "new\nline\t.txt") << "only the shown text changes";
}

// --- Middle cuts ---

bool CellsValidUtf8(const std::string& s) {
  // Checks the structure only, lead bytes and the continuation bytes they call for, which is
  // enough to notice a character that was cut apart.
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes, and 0xF0 >> 3
    // is 30, so four. A continuation byte in this position gives 0 and fails the text.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence that runs past the end was cut in its middle; this also keeps the loop below
    // inside the string.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; k++)
      if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST_F(FileListCellsTest, MiddleTruncationKeepsBothEndsOnWholeCharacters) {
  // The context itself is not needed; the call opens the window so that Paint returns a measuring
  // context and not null.
  Ctx(true);
  vorn::PaintCtx* pc = Paint();
  float size = 13;
  base::Str text("/srv/archive/2024/quarterly-reports/finance/summary");
  float full = UiMeasureText(pc, text, size, false).w;
  EXPECT_EQ(Std(MiddleTruncateToWidth(pc, arena, text, size, full)), Std(text)) << "fits";
  // No width at all gives an empty text, while a width too small for any of the text, as the 5
  // points below, still gives the dots.
  EXPECT_EQ(MiddleTruncateToWidth(pc, arena, text, size, 0).len, 0);
  EXPECT_EQ(MiddleTruncateToWidth(pc, arena, base::Str(""), size, 100).len, 0);
  EXPECT_EQ(Std(MiddleTruncateToWidth(pc, arena, text, size, 5)), "...");

  std::string cut = Std(MiddleTruncateToWidth(pc, arena, text, size, full / 2));
  EXPECT_LE(UiMeasureText(pc, base::Str(cut.c_str()), size, false).w, full / 2);
  size_t dots = cut.find("...");
  ASSERT_NE(dots, std::string::npos);
  std::string whole = Std(text);
  // What stands before and after the dots must be an untouched start and end of the text. Asking
  // for more than four bytes on each side rules out a cut that keeps only one end.
  EXPECT_EQ(whole.substr(0, dots), cut.substr(0, dots));
  std::string tail = cut.substr(dots + 3);
  EXPECT_EQ(whole.substr(whole.size() - tail.size()), tail);
  EXPECT_GT(dots, 4u);
  EXPECT_GT(tail.size(), 4u);

  // Two-byte and four-byte characters: no width cuts one apart.
  std::string accents;
  // Every third character takes four bytes and the others two, so 40 characters make 14 * 4 + 26 *
  // 2 = 108 bytes, and a cut at an arbitrary byte would often fall inside one.
  for (int i = 0; i < 40; i++) accents += (i % 3 == 0) ? "\xF0\x9F\x93\x81" : "\xC3\xA9";
  base::Str u(accents.c_str(), int(accents.size()));
  float uw = UiMeasureText(pc, u, size, false).w;
  // The width grows in small steps so that the cut falls at many different places in the text.
  for (float w = 20; w < uw; w += 7) {
    std::string s = Std(MiddleTruncateToWidth(pc, arena, u, size, w));
    EXPECT_TRUE(CellsValidUtf8(s)) << w;
  }
}

TEST_F(FileListCellsTest, FlatResultShowsALongDirectoryAsStartDotsEnd) {
  // Flat results carry the path as the name and the entry's own name as the label.
  std::string name = "/far/away/storage/with/a/very/long/directory/path/that/does/not/fit/here/file.txt";
  FileRow found = CellsFile(name.c_str());
  found.label = base::Str("file.txt");
  SetRows({found});
  view->list.isSearch = 1;
  vorn::El* row = Row(0, 600, true);
  std::vector<std::string> texts = CellsTexts(row);
  ASSERT_EQ(texts.size(), 5u) << "name, directory, size, type, date";
  const std::string& dir = texts[1];
  EXPECT_EQ(dir.substr(0, 4), "/far");
  EXPECT_NE(dir.find("..."), std::string::npos);
  EXPECT_EQ(dir.substr(dir.size() - 4), "here");

  // The directory is shown relative to the list's own: the location itself becomes ".", a folder
  // below it loses the location with or without a trailing slash, and a folder elsewhere keeps its
  // whole path.
  struct Case {
    const char* loc;
    const char* name;
    const char* dir;
  } cases[] = {
      {"/data", "/data/a.txt", "."},
      {"/data", "/data/sub/a.txt", "sub"},
      {"/data/", "/data/sub/a.txt", "sub"},
      {"/data", "/database/a.txt", "/database"},  // a longer name is not below the location
      {"/data", "/DATA/sub/a.txt", "/DATA/sub"},  // another folder on a case-sensitive disk
      {"/data", "sub/a.txt", "sub"},
  };
  for (const Case& c : cases) {
    FileRow row = CellsFile(c.name);
    row.label = base::Str("a.txt");
    SetRows({row});
    // SetRows has just set "/data", so the location of the case is put in afterwards. The pane is
    // 900 points wide so that these short directories are not cut.
    FileListSetDir(&view->list, base::Str(c.loc));
    view->list.isSearch = 1;
    EXPECT_EQ(CellsTexts(Row(0, 900, true))[1], c.dir) << c.loc << " " << c.name;
  }
}

// --- Type column ---

std::vector<FileRow> CellsTypedRows(int n, const char* name) {
  std::vector<FileRow> rows;
  for (int i = 0; i < n; i++) rows.push_back(CellsFile(name));
  return rows;
}

TEST_F(FileListCellsTest, TypeWidthLooksAtTheFirst5000RowsOnly) {
  vorn::Ctx ctx = Ctx(true);
  float font = float(UiFont());
  // The heading sets the smallest width: it is measured one point smaller than the rows and gets
  // 16 points extra.
  float head = UiMeasureText(Paint(), base::Str("Type"), font - 1, false).w + 16;
  float longType = UiMeasureText(Paint(), base::Str("LONGEXTENSION"), font, false).w;
  // Both conditions give the test its meaning: a long type no wider than the heading, or one
  // beyond the cap of 220, would yield the same width whether its row was looked at or not.
  ASSERT_GT(longType, head);
  ASSERT_LT(longType + 18, 220);

  std::vector<FileRow> rows = CellsTypedRows(6000, "a.qq");
  // Index 5000 is the 5001st row, the first one that is not measured.
  for (int i = 5000; i < 6000; i++) rows[size_t(i)] = CellsFile("b.longextension");
  SetRows(rows);
  float qq = UiMeasureText(Paint(), base::Str("QQ"), font, false).w;
  EXPECT_FLOAT_EQ(TypeColW(view.get(), &ctx), (qq > head ? qq : head) + 18);

  // Index 4999 is the last row that counts, so one long type there widens the column.
  rows[4999] = CellsFile("b.longextension");
  SetRows(rows);
  EXPECT_FLOAT_EQ(TypeColW(view.get(), &ctx), longType + 18);

  vorn::Ctx windowless = Ctx(false);
  EXPECT_EQ(TypeColW(view.get(), &windowless), 96);
}

TEST_F(FileListCellsTest, TypeWidthIsCappedAndCachedByRowsCountAndFont) {
  vorn::Ctx ctx = Ctx(true);
  std::vector<FileRow> rows;
  std::vector<std::string> names;
  // Extensions of 10 to 109 letters, the longest far beyond the cap. All the names are made before
  // any row points at one, as a growing vector may move its strings.
  for (int i = 0; i < 100; i++) names.push_back("f." + std::string(size_t(10 + i), char('a' + i % 26)));
  for (const std::string& n : names) rows.push_back(CellsFile(n.c_str()));
  SetRows(rows);
  EXPECT_EQ(TypeColW(view.get(), &ctx), 220);

  SetRows(CellsTypedRows(3, "a.x"));
  float small = TypeColW(view.get(), &ctx);
  EXPECT_LT(small, 100);
  // The same rows and count: the cached width, even after a row's text changed in place.
  view->list.rows[0]->name = base::Str("a.muchlongertypename");
  EXPECT_EQ(TypeColW(view.get(), &ctx), small);
  view->list.count = 2;
  EXPECT_GT(TypeColW(view.get(), &ctx), small) << "a new count measures again";
  // The array still holds three rows, so the count is put back before the view frees its list.
  view->list.count = 3;
}

// --- Installed programs ---

FileRow CellsProgram(const std::string& label) {
  // Keeps each label's bytes after the caller's string is gone. The strings sit behind pointers so
  // that growth of the vector does not move the bytes a row already points at.
  static std::vector<std::unique_ptr<std::string>> keep;
  keep.push_back(std::make_unique<std::string>(label));
  FileRow r{};
  r.name = base::Str(keep.back()->c_str());
  r.column1 = base::Str("1.2.3");
  r.column2 = base::Str("Publisher Inc");
  r.modTime = kCellsNow - kCellsDay;
  return r;
}

TEST_F(FileListCellsTest, InstalledProgramColumnsFitThePane) {
  // Without a window texts count 7 points a byte: version max(67, 5*7+18) = 67, publisher
  // max(81+16, 13*7+18) = 109; the date column is 72.
  SetRows({CellsProgram("App")}, 1);
  vorn::Ctx ctx = Ctx(false);
  // The room works out as listW - 8 - 72 for the date - 140 for the name: 380, 110 and 80. The
  // version goes first when both do not fit (67 + 109 = 176 is more than 110), and it does not
  // come back at 80, although its 67 points would fit there.
  struct Case {
    float listW;
    float version, publisher;
  } cases[] = {
      {600, 67, 109},  // room 380 holds both
      {330, 0, 109},   // room 110: the version goes, the publisher fits
      {300, 0, 0},     // room 80 is too little for either
  };
  for (const Case& c : cases) {
    MeasureListCols(view.get(), &ctx, c.listW);
    EXPECT_EQ(gInstalledColW[0], c.version) << c.listW;
    EXPECT_EQ(gInstalledColW[1], c.publisher) << c.listW;
  }
}

TEST_F(FileListCellsTest, InstalledProgramRowGivesItsNameRoom) {
  // W = 592, date 72; the room is 592 - 72 - (7 * name bytes + 18).
  std::string mid(50, 'm'), wide(60, 'w');
  SetRows({CellsProgram("App"), CellsProgram(mid), CellsProgram(wide)}, 1);
  // A name of 50 bytes takes 50 * 7 + 18 = 368 points, so the room is 592 - 72 - 368 = 152, and
  // 152 - 109 leaves 43 for the version. With 60 bytes the name takes 438 and the room is 82, less
  // than the publisher's 109.
  struct Case {
    int row;
    std::vector<float> widths;  // of the data, extra and date cells after the name
  } cases[] = {
      {0, {67, 109, 72}},
      {1, {43, 109, 72}},  // room 152: the version takes what the publisher leaves
      {2, {82, 72}},       // room 82: the version goes, the publisher takes the room
  };
  for (const Case& c : cases) {
    std::vector<const vorn::El*> cells = CellsOf(Row(c.row, 600));
    // The extra cell is the name. A column that is dropped has no cell at all, so the count has to
    // be right before the widths are read by index.
    ASSERT_EQ(cells.size(), c.widths.size() + 1) << c.row;
    for (size_t i = 0; i < c.widths.size(); i++) EXPECT_EQ(cells[i + 1]->style.w, c.widths[i]) << c.row << " " << i;
  }
}

// --- Other places ---

TEST_F(FileListCellsTest, StartupAndRegistryColumnWidths) {
  vorn::Ctx ctx = Ctx(false);
  FileRow prog{};
  prog.name = base::Str("updater");
  prog.column1 = base::Str("/usr/bin/updater --quiet");
  prog.column2 = base::Str("At login");  // 8 * 7 + 18 = 74 above "Starts" (60)
  SetRows({prog}, 2);
  MeasureListCols(view.get(), &ctx, 400);  // name max(67, 7*7+18) = 67
  // Index 0 is the command, which takes what is left, 392 - 67 - 74 = 251; index 1 is the start
  // column, sized by its text.
  EXPECT_EQ(gStartupColW[0], 392 - 67 - 74);
  EXPECT_EQ(gStartupColW[1], 74);
  // 192 - 67 - 74 leaves 51 points for the command.
  MeasureListCols(view.get(), &ctx, 200);
  EXPECT_EQ(gStartupColW[0], 0) << "a command column under 80 goes";

  FileRow value{};
  value.name = base::Str("Path");
  value.column1 = base::Str("C:\\bin");
  value.column2 = base::Str("REG_SZ");  // 6 * 7 + 18 = 60 above "Type" (46)
  SetRows({value}, 7);
  MeasureListCols(view.get(), &ctx, 400);  // name max(46, 4*7+18) + 24 = 70
  EXPECT_EQ(gRegistryColW[0], 60);
  EXPECT_EQ(gRegistryColW[1], 392 - 70 - 60);
  MeasureListCols(view.get(), &ctx, 218);  // 210 - 130 = 80: still the remainder
  EXPECT_EQ(gRegistryColW[1], 80);
  MeasureListCols(view.get(), &ctx, 200);  // 192 - 100 - 60 = 32: too little
  EXPECT_EQ(gRegistryColW[1], 0);
  // Row measures again at 400 points, so the widths left by the narrow pane above do not reach
  // these cells.
  std::vector<const vorn::El*> cells = CellsOf(Row(0, 400));
  EXPECT_EQ(CellsIconName(Row(0, 400)), "icons/file.svg") << "a value row";
  ASSERT_EQ(cells.size(), 4u);  // icon, name, value, type
  // The value cell gets the remainder, 392 - 70 - 60 = 262. The cells stand in the opposite order
  // to the globals: value, index 1, comes before type, index 0.
  EXPECT_EQ(cells[2]->style.w, 262);
  EXPECT_EQ(cells[3]->style.w, 60);
}

TEST_F(FileListCellsTest, FlatRegistryResultKeepsAThirdOfItsLabelBeforeTheDots) {
  std::string label;
  // A hundred bytes in a repeating pattern, so the cut can be read off: "abcdefghi", the dots,
  // then the last 18 bytes, "cdefghijabcdefghij".
  for (int i = 0; i < 10; i++) label += "abcdefghij";
  FileRow key{};
  key.name = base::Str(label.c_str());
  key.column2 = base::Str("REG_SZ");
  SetRows({key}, 7);
  view->list.isSearch = 1;
  // Without a window 7 points a byte. W = 392; the name column (742) leaves the value its 80 and
  // the type 60, so the label has 392 - 24 - 80 - 60 - 16 = 212 points: 30 bytes with the dots,
  // 27 of the label's, 9 before the dots and 18 after them.
  std::string expected = label.substr(0, 9) + "..." + label.substr(label.size() - 18);
  EXPECT_EQ(CellsTexts(Row(0, 400))[0], expected);
  view->list.isSearch = 0;
  EXPECT_EQ(CellsTexts(Row(0, 400))[0], label) << "only search results are cut";
}

TEST_F(FileListCellsTest, EnvironmentRowShowsNameAndValue) {
  // Only the name and one column are set, and the row shows just these two texts: no size, type or
  // date.
  FileRow var{};
  var.name = base::Str("EDITOR");
  var.column1 = base::Str("vim");
  SetRows({var}, 5);
  vorn::El* row = Row(0, 600);
  EXPECT_EQ(CellsTexts(row), (std::vector<std::string>{"EDITOR", "vim"}));
  EXPECT_EQ(CellsFindText(row, "vim")->style.fg, vorn::ThemeNow(app)->muted_foreground);
}

}  // namespace
