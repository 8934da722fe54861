// Row visibility and sorting on a view's list: filters over folders, the home view's groups and
// the clipboard history; every sort column in both directions; registry matching of data and
// numbers; the type of a row; the command line's sort switches.
#include "file_list/file_list_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/view_rows.h"

namespace {

// Describes a row for the tests below. It holds its text in std::string, so the views that Fill
// takes from it stay valid until FileRowAlloc has copied them into the row.
struct RowSpec {
  std::string name;
  bool dir = false;
  u64 size = 0;
  u64 time = 0;
  std::string column1, column2;  // data and type (registry), publisher (column2)
  int section = 0;
  bool header = false;
  i64 id = -1;
  std::string label;
  // Offset into label where the part matched by a filter starts; the text before it is the key
  // path.
  int split = 0;
  bool unknown = false;  // size and time not looked at
};

RowSpec File(const std::string& name, u64 size = 0, u64 time = 0) {
  RowSpec r;
  r.name = name;
  r.size = size;
  r.time = time;
  return r;
}
RowSpec Dir(const std::string& name, u64 time = 0) {
  RowSpec r;
  r.name = name;
  r.dir = true;
  r.time = time;
  return r;
}

// Replaces the list's rows with one allocated row for each spec, in the given order. FileListFree
// also resets fields such as placeKind, so a test sets the kind of the list after this call, not
// before it.
void Fill(FileList* list, const std::vector<RowSpec>& specs) {
  FileListFree(list);
  list->rows = FileRowsAlloc((int)specs.size());
  list->count = (int)specs.size();
  for (size_t i = 0; i < specs.size(); i++) {
    const RowSpec& s = specs[i];
    FileRow t{};
    t.name = S(s.name);
    // Unset texts are passed as a null Str, not as an empty one, because FileRowAlloc keeps the
    // two apart in the copy.
    t.label = s.label.empty() ? base::Str() : S(s.label);
    t.column1 = s.column1.empty() ? base::Str() : S(s.column1);
    t.column2 = s.column2.empty() ? base::Str() : S(s.column2);
    t.size = s.size;
    t.modTime = s.time;
    t.isDir = s.dir;
    t.isHeader = s.header;
    t.section = s.section;
    t.itemId = s.id;
    t.matchSplit = s.split;
    t.statUnknown = s.unknown;
    t.isFsItem = 1;
    list->rows[i] = FileRowAlloc(t);
  }
}

// Lists every row in its current order, whatever the filter says; Visible is the one that applies
// it.
std::vector<std::string> Names(const FileList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; i++) out.push_back(Std(list.rows[i]->name));
  return out;
}

std::vector<std::string> Visible(AppView* view) {
  std::vector<std::string> out;
  for (int i = 0; i < view->list.count; i++) {
    if (RowMatches(view, view->list.rows[i])) out.push_back(Std(view->list.rows[i]->name));
  }
  return out;
}

// ParseFileFilter takes nothing but the view, so the text has to be in filterInput before it runs.
// Rows are not moved here; only ApplyFileSort or AppRegistryFilterChanged reorder them.
void SetFilter(AppView* view, const char* text) {
  vorn::InputSetValue(&view->filterInput, S(text));
  ParseFileFilter(view);
}

using V = std::vector<std::string>;

TEST(RowVisibility, FolderRowsUnderFilters) {
  AppView view;
  Fill(&view.list, {Dir("docs"), File(".."), File("report.pdf", 5000), File("notes.tmp", 10), File("Report.tmp", 20)});
  // File made ".." a plain file; it has to be a folder for the ":type dir" case to show that the
  // parent row is left out even there.
  view.list.rows[1]->isDir = 1;
  // "?" and ":r" hide nothing, just like an empty filter, while each filter that takes effect here
  // hides "..". Size bounds apply to files only: ":size>15" drops notes.tmp (10 bytes), keeps
  // Report.tmp (20 bytes) and lets docs through, and ":size<0" leaves docs alone. Words ignore
  // case, so "report" finds both report.pdf and Report.tmp.
  struct {
    const char* filter;
    V visible;
  } cases[] = {
      {"", {"docs", "..", "report.pdf", "notes.tmp", "Report.tmp"}},
      {"?", {"docs", "..", "report.pdf", "notes.tmp", "Report.tmp"}},
      {":r", {"docs", "..", "report.pdf", "notes.tmp", "Report.tmp"}},
      {"report", {"report.pdf", "Report.tmp"}},
      {"-tmp", {"docs", "report.pdf"}},
      {":type dir", {"docs"}},
      {":type file report", {"report.pdf", "Report.tmp"}},
      {":size>15", {"docs", "report.pdf", "Report.tmp"}},
      {":size<0", {"docs"}},
      {"nothing-matches", {}},
  };
  for (auto& c : cases) {
    SetFilter(&view, c.filter);
    EXPECT_EQ(Visible(&view), c.visible) << c.filter;
  }
}

TEST(RowVisibility, HomeGroupsCollapseAndHeadersFollowTheirRows) {
  AppView view;
  RowSpec locations = Dir("Locations");
  locations.header = true;
  locations.section = 1;
  RowSpec favorites = Dir("Favorites");
  favorites.header = true;
  favorites.section = 3;
  RowSpec root = Dir("/"), home = Dir("/home/me"), fav = Dir("/srv/projects");
  root.section = home.section = 1;
  fav.section = 3;
  Fill(&view.list, {locations, root, home, favorites, fav});
  view.list.isInfo = 1;  // the home view: a synthetic list of kind 0
  // The collapsed groups are a global shared with other tests in the process. The checks below are
  // all EXPECT, which carry on after a failure, so the last line always puts the value back; an
  // ASSERT could return before it.
  u32 saved = gHomeCollapsed;
  // Bit n collapses section n, so this closes section 3, Favorites, and leaves section 1,
  // Locations, open.
  gHomeCollapsed = 1u << 3;
  SetFilter(&view, "");
  EXPECT_EQ(Visible(&view), (V{"Locations", "/", "/home/me", "Favorites"})) << "the header of a collapsed group stays";
  SetFilter(&view, "projects");
  EXPECT_EQ(Visible(&view), (V{"Favorites", "/srv/projects"})) << "a filter searches collapsed groups too";
  SetFilter(&view, "zzz");
  EXPECT_EQ(Visible(&view), V{}) << "headers go with the last of their rows";
  // "zzz" is still the filter here, so the header is hidden; the next check repeats this with the
  // header visible.
  EXPECT_FALSE(AppFileRowSelectable(&view, view.list.rows[0]));
  SetFilter(&view, "");
  EXPECT_FALSE(AppFileRowSelectable(&view, view.list.rows[0])) << "a header is never an item";
  EXPECT_TRUE(AppFileRowSelectable(&view, view.list.rows[1]));
  EXPECT_FALSE(AppFileRowSelectable(&view, view.list.rows[4])) << "collapsed";
  EXPECT_FALSE(AppFileRowSelectable(&view, nullptr));
  gHomeCollapsed = saved;
}

TEST(RowVisibility, BoundsApplyOnlyToFilesOfFolders) {
  AppView view;
  Fill(&view.list, {File("small", 1, 5), File("large", 100, 5)});
  SetFilter(&view, ":size>10");
  EXPECT_EQ(Visible(&view), V{"large"});
  view.list.isSpecial = 1;  // the clipboard history: entries have no file sizes to bound
  EXPECT_EQ(Visible(&view), (V{"small", "large"}));
  // Cleared again so that the next check shows the place kind alone is enough to switch the size
  // bound off.
  view.list.isSpecial = 0;
  view.list.placeKind = 5;
  EXPECT_EQ(Visible(&view), (V{"small", "large"}));
}

TEST(RowVisibility, PeListsMatchTheirTableOnly) {
  AppView view;
  Fill(&view.list, {File("kernel32.dll"), File("user32.dll")});
  // The kind is set but no table is attached. An empty filter still shows both rows, but a word is
  // looked up in the table and not in the row's name, so "kernel" does not find kernel32.dll.
  view.list.placeKind = 12;
  view.list.isInfo = 1;
  SetFilter(&view, "");
  EXPECT_EQ(Visible(&view), (V{"kernel32.dll", "user32.dll"}));
  SetFilter(&view, "kernel");
  EXPECT_EQ(Visible(&view), V{}) << "without a table no row stands for a table row";
}

// Callback for AppForEachVisibleRow; ctx must point to a V, to which the names are appended.
void Collect(FileRow* row, void* ctx) { ((V*)ctx)->push_back(Std(row->name)); }

TEST(RowVisibility, ForEachVisibleRowVisitsVisibleItemsInOrder) {
  AppView view;
  RowSpec header = Dir("Locations");
  header.header = true;
  // b.txt stands before a.txt on purpose: the visit has to follow the order of the list, not that
  // of the names.
  Fill(&view.list, {header, File("b.txt"), Dir(".."), File("a.txt"), File("c.md")});
  SetFilter(&view, "txt");
  V seen;
  AppForEachVisibleRow(&view, Collect, &seen);
  EXPECT_EQ(seen, (V{"b.txt", "a.txt"}));
  // A null view and a null callback are both accepted; these calls only have to return.
  AppForEachVisibleRow(nullptr, Collect, &seen);
  AppForEachVisibleRow(&view, nullptr, nullptr);
}

// Rows of every kind of order: ".." placed in the middle, an undated folder and file, equal
// sizes, known and unknown extensions, publishers that differ in case only.
std::vector<RowSpec> SortRows() {
  RowSpec jpg = File("A.jpg", 10, 100), txt = File("b.txt", 10, 200), xyz = File("c.xyz", 5, 0),
          pdf = File("d.PDF", 20, 400);
  jpg.column2 = "zeta";
  txt.column2 = "Alpha";
  pdf.column2 = "alpha";
  return {txt, Dir("Beta", 300), xyz, Dir("..", 50), pdf, Dir("alpha", 0), jpg};
}

TEST(FileSort, EveryColumnInBothDirections) {
  // Columns are 0 name, 1 size, 2 time, 3 publisher, 4 type. ".." leads in all cases, and folders
  // come before files except by time, where they mix. Ties stay in ascending name order even when
  // descending: A.jpg and b.txt, both 10 bytes, keep their places in both size orders. A time of 0
  // goes last when ascending and first when descending: alpha and c.xyz follow d.PDF (400) in one
  // and precede it in the other.
  struct {
    u8 column, desc;
    V order;
  } cases[] = {
      {0, 0, {"..", "alpha", "Beta", "A.jpg", "b.txt", "c.xyz", "d.PDF"}},
      {0, 1, {"..", "Beta", "alpha", "d.PDF", "c.xyz", "b.txt", "A.jpg"}},
      {1, 0, {"..", "alpha", "Beta", "c.xyz", "A.jpg", "b.txt", "d.PDF"}},
      {1, 1, {"..", "alpha", "Beta", "d.PDF", "A.jpg", "b.txt", "c.xyz"}},
      {2, 0, {"..", "A.jpg", "b.txt", "Beta", "d.PDF", "alpha", "c.xyz"}},
      {2, 1, {"..", "alpha", "c.xyz", "d.PDF", "Beta", "b.txt", "A.jpg"}},
      {3, 0, {"..", "alpha", "Beta", "c.xyz", "b.txt", "d.PDF", "A.jpg"}},
      {3, 1, {"..", "alpha", "Beta", "A.jpg", "b.txt", "d.PDF", "c.xyz"}},
      {4, 0, {"..", "alpha", "Beta", "A.jpg", "d.PDF", "b.txt", "c.xyz"}},
      {4, 1, {"..", "alpha", "Beta", "c.xyz", "b.txt", "d.PDF", "A.jpg"}},
  };
  for (auto& c : cases) {
    AppView view;
    Fill(&view.list, SortRows());
    view.sortColumn = c.column;
    view.sortDesc = c.desc;
    // Cursor and anchor are indexes, so the sort has to move them along with their rows. They are
    // set as positions in SortRows and checked by name afterwards.
    view.cursor = 4;  // d.PDF
    view.anchor = 5;  // alpha
    u64 gen = FileListGen();
    ApplyFileSort(&view);
    std::string at = "column " + std::to_string(c.column) + (c.desc ? " descending" : " ascending");
    EXPECT_EQ(Names(view.list), c.order) << at;
    ASSERT_GE(view.cursor, 0) << at;
    EXPECT_EQ(Std(view.list.rows[view.cursor]->name), "d.PDF") << at;
    ASSERT_GE(view.anchor, 0) << at;
    EXPECT_EQ(Std(view.list.rows[view.anchor]->name), "alpha") << at;
    EXPECT_GT(FileListGen(), gen) << at;
    EXPECT_EQ(view.sortedRows, view.list.rows) << at;
    EXPECT_EQ(view.sortedCount, view.list.count) << at;
  }
}

// Rows whose look-up failed or is still to come carry no size or time: by size and by date they
// go after the known rows of their group in both directions, in label order, and the cursor
// stays on its row.
TEST(FileSort, RowsWithUnknownSizeAndTimeGoLast) {
  auto unknown = [](RowSpec r) {
    r.unknown = true;
    return r;
  };
  // The file "empty" has a known size and time of 0, which is not the same as unknown. By time it
  // stands after small (30) when ascending and before it when descending, while a-gone, lost-dir
  // and zz-gone stay at the end both times. By name the unknown mark makes no difference, and
  // lost-dir sorts among the folders.
  struct {
    u8 column, desc;
    V order;
  } cases[] = {
      {1, 0, {"..", "dir", "lost-dir", "empty", "small", "big", "a-gone", "zz-gone"}},
      {1, 1, {"..", "dir", "lost-dir", "big", "small", "empty", "a-gone", "zz-gone"}},
      {2, 0, {"..", "big", "dir", "small", "empty", "a-gone", "lost-dir", "zz-gone"}},
      {2, 1, {"..", "empty", "small", "dir", "big", "a-gone", "lost-dir", "zz-gone"}},
      {0, 0, {"..", "dir", "lost-dir", "a-gone", "big", "empty", "small", "zz-gone"}},
  };
  for (auto& c : cases) {
    AppView view;
    Fill(&view.list, {unknown(File("zz-gone")), File("big", 100, 10), Dir("..", 5), unknown(Dir("lost-dir")),
                      File("small", 1, 30), unknown(File("a-gone")), File("empty"), Dir("dir", 20)});
    view.sortColumn = c.column;
    view.sortDesc = c.desc;
    view.cursor = 0;  // zz-gone
    ApplyFileSort(&view);
    std::string at = "column " + std::to_string(c.column) + (c.desc ? " descending" : " ascending");
    EXPECT_EQ(Names(view.list), c.order) << at;
    ASSERT_GE(view.cursor, 0) << at;
    EXPECT_EQ(Std(view.list.rows[view.cursor]->name), "zz-gone") << at;
  }
}

TEST(FileSort, OnlySortableListsAreReordered) {
  // A list of kind 1 is sorted even with isInfo set, but one of kind 0 or 5 with isInfo keeps the
  // order it was filled in, and so does kind 9 without it. Being special does not stop the sort.
  struct {
    i32 isInfo, placeKind, isSpecial;
    bool sorted;
  } cases[] = {{0, 0, 0, true}, {0, 0, 1, true},  {0, 1, 0, true},  {1, 1, 0, true},
               {0, 4, 0, true}, {1, 0, 0, false}, {1, 5, 0, false}, {0, 9, 0, false}};
  for (auto& c : cases) {
    AppView view;
    Fill(&view.list, {File("b"), File("a")});
    view.list.isInfo = c.isInfo;
    view.list.placeKind = c.placeKind;
    view.list.isSpecial = c.isSpecial;
    ApplyFileSort(&view);
    EXPECT_EQ(Names(view.list), c.sorted ? (V{"a", "b"}) : (V{"b", "a"})) << c.isInfo << " " << c.placeKind;
    EXPECT_EQ(view.sortedRows, view.list.rows) << "recorded as sorted either way";
    EXPECT_EQ(view.sortedCount, 2);
  }
  AppView empty;
  ApplyFileSort(&empty);
  EXPECT_EQ(empty.sortedCount, 0);
  ApplyFileSort(nullptr);
}

TEST(FileSort, ClipboardTiesPutNewerEntriesFirst) {
  AppView view;
  RowSpec older = File("same text"), newer = File("same text"), other = File("another");
  // The older entry is also filled in first, so keeping the original order for equal texts would
  // fail: id 9 has to move ahead of id 3. The third entry has the lowest id and still leads,
  // because ids count only between equal names.
  older.id = 3;
  newer.id = 9;
  other.id = 1;
  Fill(&view.list, {older, other, newer});
  view.list.isSpecial = 1;
  ApplyFileSort(&view);
  ASSERT_EQ(Names(view.list), (V{"another", "same text", "same text"}));
  EXPECT_EQ(view.list.rows[1]->itemId, 9);
  EXPECT_EQ(view.list.rows[2]->itemId, 3);
}

TEST(FileSort, TypeOfARow) {
  // raw is true when the type is just the extension as written, as with "GZ", and false when it is
  // a type name. Only the part after the last dot counts, so archive.tar.GZ gives "GZ". A dot that
  // starts the last path component or ends the name makes no extension, and a folder is "Folder"
  // whatever its name.
  struct {
    RowSpec row;
    std::string type;
    bool raw;
  } cases[] = {
      {File("photo.JPG"), "JPEG", false},
      {File("a.jpeg"), "JPEG", false},
      {File("notes.Markdown"), "Markdown", false},
      {File("shortcut.lnk"), "Shortcut", false},
      {File("data.xyz"), "xyz", true},
      {File("archive.tar.GZ"), "GZ", true},
      {File(".profile"), "File", false},
      {File("sub/.profile"), "File", false},
      {File("trailing."), "File", false},
      {File("README"), "File", false},
      {Dir("photos.jpg"), "Folder", false},
  };
  for (auto& c : cases) {
    AppView view;
    Fill(&view.list, {c.row});
    // Starts as the opposite of the expected value, so a call that leaves it unwritten fails the
    // check.
    bool raw = !c.raw;
    EXPECT_EQ(Text(FileTypeKeyOf(view.list.rows[0], &raw)), c.type) << c.row.name;
    EXPECT_EQ(raw, c.raw) << c.row.name;
  }
  AppView view;
  RowSpec header = Dir("Favorites");
  header.header = true;
  Fill(&view.list, {header});
  // A header has no type, and the raw pointer may be null.
  EXPECT_EQ(Text(FileTypeKeyOf(view.list.rows[0], nullptr)), "");
  EXPECT_EQ(Text(FileTypeKeyOf(nullptr, nullptr)), "");
}

TEST(FileSort, SwitchesAndColumnNames) {
  // One or two dashes are accepted and case is ignored. The direction is 0 when the switch names
  // none, 1 for ascending and -1 for descending.
  struct {
    const char* arg;
    bool ok;
    int direction;
  } args[] = {{"--sort", true, 0},   {"-SORT-ASC", true, 1}, {"--sort-desc", true, -1}, {"sort", false, 7},
              {"---sort", false, 7}, {"-sortx", false, 7},   {"-", false, 7},           {"--", false, 7}};
  for (auto& a : args) {
    // 7 is no valid direction; finding it afterwards proves that a refused argument leaves the
    // output alone.
    int direction = 7;
    EXPECT_EQ(AppSortArgParse(S(a.arg), &direction), a.ok) << a.arg;
    EXPECT_EQ(direction, a.direction) << a.arg;
  }
  // Column names compare without case, and "_", "-" and space count as the same character; a dot
  // does not.
  EXPECT_TRUE(AppColumnNameEq(S("Process_Name"), S("process name")));
  EXPECT_TRUE(AppColumnNameEq(S("remote-port"), S("REMOTE_PORT")));
  EXPECT_TRUE(AppColumnNameEq(S(""), S("")));
  EXPECT_FALSE(AppColumnNameEq(S("pid"), S("pids")));
  EXPECT_FALSE(AppColumnNameEq(S("a.b"), S("a b")));
}

TEST(FileSort, CommandLineSortPicksColumnAndDirection) {
  // Direction 0 picks the column's own default: descending for size and date, ascending for name,
  // type and publisher. An unknown or empty name is refused and changes neither the sort fields,
  // nor the rows, nor the scroll position.
  struct {
    const char* column;
    int direction;
    bool ok;
    u8 sortColumn, sortDesc;
    V order;
  } cases[] = {
      {"size", 0, true, 1, 1, {"..", "dir", "big", "small"}},
      {"SIZE", 1, true, 1, 0, {"..", "dir", "small", "big"}},
      {"date", 0, true, 2, 1, {"..", "small", "dir", "big"}},
      {"name", 0, true, 0, 0, {"..", "dir", "big", "small"}},
      {"name", -1, true, 0, 1, {"..", "dir", "small", "big"}},
      {"type", 0, true, 4, 0, {"..", "dir", "big", "small"}},
      {"publisher", 0, true, 3, 0, {"..", "dir", "big", "small"}},
      {"owner", 0, false, 2, 1, {"small", "..", "big", "dir"}},
      {"", -1, false, 2, 1, {"small", "..", "big", "dir"}},
  };
  for (auto& c : cases) {
    AppView view;
    Fill(&view.list, {File("small", 1, 30), Dir("..", 5), File("big", 100, 10), Dir("dir", 20)});
    view.sortColumn = 2;
    view.sortDesc = 1;
    // A non-zero scroll shows that an accepted sort returns to the top and a refused one stays
    // put.
    view.scroll = 40;
    EXPECT_EQ(AppApplySortArg(&view, S(c.column), c.direction), c.ok) << c.column;
    EXPECT_EQ(view.sortColumn, c.sortColumn) << c.column;
    EXPECT_EQ(view.sortDesc, c.sortDesc) << c.column;
    EXPECT_EQ(Names(view.list), c.order) << c.column;
    EXPECT_EQ(view.scroll, c.ok ? 0 : 40) << c.column;
  }
  EXPECT_FALSE(AppApplySortArg(nullptr, S("size"), 0));
  AppView processes;
  processes.list.placeKind = 9;
  // The place sorts its own columns; the file list's sort is left alone.
  EXPECT_TRUE(AppApplySortArg(&processes, S("cpu"), 0));
  EXPECT_EQ(processes.placeList.procSortColumn, 3);
  EXPECT_EQ(processes.placeList.procSortDesc, 1);
  // Names belong to the kind of list: "size", accepted for a folder above, is refused here.
  EXPECT_FALSE(AppApplySortArg(&processes, S("size"), 0));
  EXPECT_EQ(processes.sortColumn, 0);
}

// A registry value row: name, type text and data text.
RowSpec RegValue(const std::string& name, const std::string& type, const std::string& data) {
  RowSpec r = File(name);
  r.column2 = type;
  r.column1 = data;
  return r;
}

TEST(RegistryFilter, WordsMatchNamesDataAndNumbers) {
  AppView view;
  Fill(&view.list,
       {Dir("Software"), RegValue("Other", "REG_SZ", "hello 42 world"),
        RegValue("Answer", "REG_DWORD", "0x0000002a (42)"), RegValue("Big", "REG_QWORD", "0xffffffffffffffff"),
        RegValue("Bin", "REG_BINARY", "2a 00"), RegValue("Odd", "REG_DWORD", "0x2g (2)")});
  view.list.placeKind = 7;
  view.list.isInfo = 1;
  // "0x2a" finds Answer by value, since its text reads 0x0000002a, and "42" finds Other by its
  // text. "2a" does not find Bin, although the data text starts with it. The 20-digit decimal form
  // of Big's value finds nothing, while its sixteen hex digits do. An excluded word tests the same
  // things, so "-42" hides exactly the rows that "42" shows.
  struct {
    const char* filter;
    V visible;
  } cases[] = {
      {"", {"Software", "Other", "Answer", "Big", "Bin", "Odd"}},
      {"42", {"Other", "Answer"}},
      {"0x2a", {"Answer"}},
      {"0X2A", {"Answer"}},
      {"2a", {"Answer"}},
      {"-42", {"Software", "Big", "Bin", "Odd"}},
      {"hello", {"Other"}},
      {"soft", {"Software"}},
      {"ffffffffffffffff", {"Big"}},
      {"18446744073709551615", {}},
      {":type key", {"Software"}},
      {":type value 42", {"Other", "Answer"}},
  };
  for (auto& c : cases) {
    SetFilter(&view, c.filter);
    EXPECT_EQ(Visible(&view), c.visible) << c.filter;
  }
}

TEST(RegistryFilter, WholeMatchesMoveToTheTop) {
  AppView view;
  Fill(&view.list, {RegValue("Other", "REG_SZ", "hello 42 world"), RegValue("Zed", "REG_SZ", "42"),
                    RegValue("Answer", "REG_DWORD", "0x0000002a (42)"), Dir("My Key"), File("..")});
  view.list.placeKind = 7;
  view.list.isInfo = 1;
  // Unlike ApplyFileSort, which keeps both on their rows, this reordering resets cursor and anchor
  // to -1.
  view.cursor = 1;
  view.anchor = 2;
  SetFilter(&view, "42");
  u64 gen = FileListGen();
  AppRegistryFilterChanged(&view);
  EXPECT_EQ(Names(view.list), (V{"Answer", "Zed", "..", "My Key", "Other"}))
      << "whole matches by number and by data first, then the default order";
  EXPECT_EQ(view.cursor, -1);
  EXPECT_EQ(view.anchor, -1);
  EXPECT_GT(FileListGen(), gen);

  SetFilter(&view, "my KEY");
  AppRegistryFilterChanged(&view);
  EXPECT_EQ(Names(view.list)[0], "My Key") << "all the words make the whole name";
  SetFilter(&view, "my -x key");
  // SetFilter has not moved any rows, so row 0 is still "My Key" from the reordering above.
  EXPECT_EQ(RegistryRowMatch(&view.filter, S("My Key"), view.list.rows[0]), 1) << "an excluded word takes no part";

  view.list.placeKind = 0;  // not a registry list: nothing moves
  // "Other" is the whole name of a row, which would move to the top in a registry list.
  SetFilter(&view, "Other");
  AppRegistryFilterChanged(&view);
  EXPECT_EQ(Names(view.list)[0], "My Key");
}

TEST(RegistryFilter, FlatResultsMatchTheNameAfterTheKeyPath) {
  AppView view;
  RowSpec value = RegValue("x", "REG_SZ", "data");
  value.label = "HKCU\\Software\\Answer";
  // The split is 14, the length of the path with its closing backslash, so "Answer" is matched and
  // "software" is not.
  value.split = (int)std::string("HKCU\\Software\\").size();
  RowSpec key = Dir("k");
  key.label = "HKCU\\Software\\Vendor\\Tool";
  // The split leaves "Vendor\Tool", yet only "Tool" is matched, because the row is a key.
  key.split = (int)std::string("HKCU\\Software\\").size();
  Fill(&view.list, {value, key});
  view.list.placeKind = 7;
  view.list.isSearch = 1;
  SetFilter(&view, "software");
  EXPECT_EQ(Visible(&view), V{});
  SetFilter(&view, "answer");
  EXPECT_EQ(Visible(&view), V{"x"});
  SetFilter(&view, "vendor");
  EXPECT_EQ(Visible(&view), V{}) << "a key is matched by its last component";
  SetFilter(&view, "tool");
  EXPECT_EQ(Visible(&view), V{"k"});
}

TEST(RegistryFilter, WordsDenotingNumbers) {
  // A word may be read as decimal or as hex, with or without 0x, so "10" denotes both 10 and 16.
  // Bad words such as "0x" and "g1" are paired with 0, so a failed read that yields 0 would show
  // up as a match. "0x1ffffffffffffffff" has 17 hex digits, more than 64 bits hold, and must be
  // refused rather than wrapped.
  struct {
    const char* word;
    u64 number;
    bool is;
  } cases[] = {
      {"42", 42, true},
      {"0x2a", 42, true},
      {"2a", 42, true},
      {"10", 10, true},
      {"10", 16, true},
      {"10", 11, false},
      {"0x", 0, false},
      {"0X1F", 31, true},
      {"", 0, false},
      {"g1", 0, false},
      {"0x1g", 0, false},
      {"-1", 1, false},
      {"ffffffffffffffff", ~0ull, true},
      {"0xffffffffffffffff", ~0ull, true},
      {"12345678901234567", 0, false},
      {"0x1ffffffffffffffff", 0, false},
      {"9999999999999999", 9999999999999999ull, true},
  };
  for (auto& c : cases) EXPECT_EQ(RegNumberIs(S(c.word), c.number), c.is) << c.word << " " << c.number;
}

}  // namespace
