// One row of the file list and the widths of its columns. Rows are built only for the rows in
// view, every frame, in the frame arena; the widths that depend on every row of a list are
// measured once per list (row array, row count and UI font size) and kept in small caches, so a
// frame of a huge folder measures nothing but the rows it draws.
//
//   FileRowEl ── group header (place list / home view)
//             ├─ PE, environment and Tailscale rows: their own cells
//             ├─ home view item: icon, name, location or favourite columns
//             └─ any other row: icon, name, then the cells of the list kind
//   MeasureListCols ── the place's cached widths fitted to this frame's pane width (g*ColW)

#include "window/file_list_cells.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "base/str_util.h"
#include "base/time_format.h"
#include "file_list/directory_scan.h"
#include "file_list/file_icons_posix.h"
#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/home_view_posix.h"
#include "file_list/path_names.h"
#include "fs/remote_path.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/places.h"
#include "window/status_area.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

// Hands column widths from the measuring step to the row builders through plain globals.
// MeasureListCols clears them all and fills those of the list kind the view shows, so it has to
// run for a pane before FileRowEl builds that pane's rows. A second pane measured in between
// leaves its own widths here. In this array [0] is the version and [1] the publisher column, and 0
// means the column is not drawn.
float gInstalledColW[2];
// [0] is the command column, which takes what the other two leave and is 0 when that is under 80
// points; [1] is the "starts" column.
float gStartupColW[2];
// In drawing order: DNS name, IP, OS, state. Only the DNS name can become 0 and drop out; the row
// builder adds the other three unconditionally.
float gTailscaleColW[4];
// Not in drawing order: [0] is the type column at the right end, [1] the value column drawn before
// it, which is left out at 0.
float gRegistryColW[2];
// The size 64 also appears as a literal in CellsPeCols, MeasurePeCols and CellsPeRow; all of them
// have to change together, or a wide table writes or reads past an array.
float gPeColW[64];
int gPeColCount;

namespace {

constexpr float kCellsIconW = 24;        // the icon column, and the empty cell ending home rows
constexpr float kCellsIconSize = 16;     // every row icon
constexpr float kCellsSizeW = 100;       // the size column
// ListCell pads 8 points on either side, so 16 of these are padding and 2 are spare against
// rounding.
constexpr float kCellsTextPad = 18;      // room for a cell's padding around a measured text
// Counts bytes, not characters: a two-byte UTF-8 letter is estimated at 14 points.
constexpr float kCellsBytePoints = 7;    // a row text's width per byte without a window to measure in
constexpr float kCellsDateMinW = 72;     // also the relative date column
constexpr float kCellsTypeMaxW = 220;    // the type column never grows past this
// A longer type text that first appears beyond this row does not widen the column; its cell cuts
// it with an ellipsis.
constexpr int kCellsTypeRowsMax = 5000;  // rows looked at for the type column
constexpr int kCellsTypeSeenMax = 64;    // distinct type texts remembered while measuring
constexpr int kCellsPeRowsMax = 3000;    // table rows looked at for the PE columns
constexpr float kCellsPeMinW = 50;       // PE columns are not narrowed below this
// An upper bound on the narrowing loop; most tables settle in far fewer rounds when few columns
// are too wide.
constexpr int kCellsPeRounds = 64;
constexpr float kCellsMinFitW = 40;   // an installed-programs column narrower than this goes
constexpr float kCellsMinDataW = 80;  // a computed data column narrower than this goes
// Limits the position in the filter's word list, so excluded words among the first 32 use up
// places too.
constexpr int kCellsHighlightWords = 32;

constexpr vorn::Rgba kCellsFolderColour{0xF2, 0xB9, 0x30, 0xFF};

// Home view groups and their column thresholds.
constexpr int kCellsHomeLocations = 1;
constexpr float kCellsHomeTypeMinW = 518;
constexpr float kCellsHomeSizeNarrowW = 428;
constexpr float kCellsHomeStep = 80;  // each of file system, free and size is this wide
constexpr float kCellsHomeTypeW = 90;

// Null means there is no window to measure in. The text helpers then estimate by byte count, and
// the width caches either record that difference in their key or are bypassed.
vorn::PaintCtx* CellsPaint(vorn::Ctx* ctx) { return ctx && ctx->window ? &ctx->window->paint : nullptr; }

const vorn::Theme& CellsTheme(vorn::Ctx* ctx) { return *vorn::ThemeNow(ctx ? ctx->app : nullptr); }

// A row text at the UI font; an estimate by its length without a window to measure in.
float CellsTextW(vorn::PaintCtx* pc, base::Str text, float size, bool bold) {
  if (text.len <= 0) return 0;
  if (!pc) return kCellsBytePoints * float(text.len);
  return UiMeasureText(pc, text, size, bold).w;
}

// A column label at the UI font size - 1; the given width without a window.
float CellsLabelW(vorn::PaintCtx* pc, const char* label, float fallback) {
  return pc ? UiMeasureText(pc, base::Str(label), float(UiFont() - 1), false).w : fallback;
}

// The text is copied into the arena before the element takes it, so callers may pass strings from
// the temp arena, such as a formatted date, although the element is drawn later. A font family of
// 0 leaves the element's default in place.
vorn::El* CellsText(base::Arena* arena, base::Str text, vorn::Rgba colour, float size) {
  vorn::El* el = vorn::TextEl(arena, base::StrDup(arena, text))->Font(size)->Fg(colour);
  if (u8 family = UiFontFamily()) el->FontFamilyId(family);
  return el;
}

// A text on one line, cut with an ellipsis.
vorn::El* CellsCutText(base::Arena* arena, base::Str text, vorn::Rgba colour) {
  // A flex item does not shrink below its content by default; MinW(0) allows it, and without it
  // the ellipsis would not appear in a narrow cell.
  return CellsText(arena, text, colour, float(UiFont()))->Truncate()->MinW(0);
}

// Works on a temp copy because the bytes are changed in place. Only a to z are touched, so the
// bytes of multi-byte UTF-8 characters stay as they are.
base::Str CellsUpperTemp(base::Str s) {
  base::Str up = base::StrDupTemp(s);
  for (int i = 0; i < up.len; i++) {
    if (up.s[i] >= 'a' && up.s[i] <= 'z') up.s[i] = char(up.s[i] - 'a' + 'A');
  }
  return up;
}

bool CellsIsDotDot(const FileRow* row) { return row->name.len == 2 && row->name.s[0] == '.' && row->name.s[1] == '.'; }

// All three tests are needed: isInfo alone does not tell the home view from a place, and a special
// list such as the clipboard history can have place kind 0 as well.
bool CellsIsHomeView(const FileList& list) { return list.isInfo && list.placeKind == 0 && !list.isSpecial; }

// --- Middle cuts ---

// The start of the UTF-8 character that holds byte i (i itself when it starts one).
int CellsCharStartAtOrBefore(base::Str s, int i) {
  while (i > 0 && i < s.len && base::Utf8IsCont(s.s[i])) i--;
  return i;
}

// The first character start at or after byte i.
int CellsCharStartAtOrAfter(base::Str s, int i) {
  while (i < s.len && base::Utf8IsCont(s.s[i])) i++;
  return i;
}

// head + "..." + tail where k bytes are kept and the head gets k * headNum / headDen of them;
// both ends are cut on whole characters, so the result never splits a UTF-8 sequence.
base::Str CellsMiddleJoin(base::Arena* arena, base::Str text, int k, int headNum, int headDen) {
  // Integer division leaves the remainder to the tail. With k = 7 and 1/3 the head gets 2 bytes
  // and the tail 5; with k = 10 and 1/2 on "abcdefghijklmnop" the result is "abcde...lmnop".
  // Rounding to whole characters moves the head's end back and the tail's start forward, so fewer
  // than k bytes may remain.
  int head = CellsCharStartAtOrBefore(text, k * headNum / headDen);
  int tailStart = CellsCharStartAtOrAfter(text, text.len - (k - k * headNum / headDen));
  if (tailStart < head) tailStart = head;
  base::Str h(text.s, head), t(text.s + tailStart, text.len - tailStart);
  return str::Join(arena, h, base::Str("..."), t);
}

// The largest kept byte count whose joined text fits, by binary search; the text itself when it
// fits, "..." alone when nothing more does, empty for no room.
base::Str CellsMiddleCut(vorn::PaintCtx* pc, base::Arena* arena, base::Str text, float size, float width, int headNum,
                         int headDen) {
  if (width <= 0 || text.len <= 0) return base::Str();
  if (CellsTextW(pc, text, size, false) <= width) return base::StrDup(arena, text);
  base::Str dots("...");
  // From here on the dots alone are known to fit, which is what makes 0 kept bytes a valid
  // starting point for the search below.
  if (width <= CellsTextW(pc, dots, size, false)) return base::StrDup(arena, dots);
  // The search keeps lo at a count that fits and hi at the highest count not yet ruled out. It
  // relies on the joined text not getting narrower as more bytes are kept.
  int lo = 0, hi = text.len;
  while (lo < hi) {
    // Rounds up so that each round makes progress: with lo = 4 and hi = 5, rounding down would try
    // 4 again and, as 4 fits, loop forever.
    int mid = lo + (hi - lo + 1) / 2;
    // Releases each trial string at the end of its round. The final join happens outside any of
    // these scopes, in the caller's arena, so the returned text survives even if that arena is the
    // temp arena.
    TempArenaScope scope;
    base::Str joined = CellsMiddleJoin(base::GetTempArena(), text, mid, headNum, headDen);
    if (CellsTextW(pc, joined, size, false) <= width) lo = mid;
    else hi = mid - 1;
  }
  return CellsMiddleJoin(arena, text, lo, headNum, headDen);
}

// --- Highlighting ---

vorn::Rgba CellsHighlightColour(vorn::Ctx* ctx, vorn::Rgba base) {
  // Outside dark mode the marker is plain yellow whatever the base colour. In dark mode the base
  // is lightened by 40 per channel, for example 24 to 64.
  if (vorn::ThemeGet(ctx ? ctx->app : nullptr) != vorn::ThemeModeDark) return vorn::Rgba{0xFF, 0xFF, 0x00, 0xFF};
  // 215 + 40 is exactly 255, so from 215 up the channel is pinned there; the plain sum would wrap
  // around in a u8 and turn a bright channel dark.
  auto raise = [](u8 c) { return c >= 215 ? u8(255) : u8(c + 40); };
  return vorn::Rgba{raise(base.r), raise(base.g), raise(base.b), 0xFF};
}

// The caller must make sure that at + word.len does not pass the end of text; nothing is checked
// here. Comparison goes byte by byte after folding, so a match always covers as many bytes as the
// word has.
bool CellsWordAt(base::Str text, int at, base::Str word) {
  for (int j = 0; j < word.len; j++) {
    if (FoldAscii(text.s[at + j]) != FoldAscii(word.s[j])) return false;
  }
  return true;
}

// --- Date texts ---

constexpr double kCellsTicksPerDay = 864000000000.0;

base::Str CellsRelativeAgeTemp(u64 time, u64 now) {
  // Ticks are 100 nanoseconds, 864000000000 to a day. A time at or after now counts as age 0;
  // subtracting the unsigned values the other way round would give a huge age instead.
  double d = time < now ? double(now - time) / kCellsTicksPerDay : 0;
  double value = d * 24;
  char unit = 'h';
  // The largest unit that reaches 1 wins: 36 hours give d = 1.5 and "1.5 d", 10 days give 10 / 7
  // and "1.4 w", and anything under a day stays in hours.
  if (d >= 365) {
    value = d / 365, unit = 'y';
  } else if (d >= 30) {
    value = d / 30, unit = 'm';
  } else if (d >= 7) {
    value = d / 7, unit = 'w';
  } else if (d >= 1) {
    value = d, unit = 'd';
  }
  char number[64];
  int n = snprintf(number, sizeof number, "%.1f", value);
  if (n < 0) return base::Str();
  if (n > (int)sizeof number - 1) n = (int)sizeof number - 1;
  // Drops a trailing ".0", so that "2.0" becomes "2" while "1.5" is kept. The length test keeps n
  // - 2 inside the number.
  if (n > 2 && number[n - 2] == '.' && number[n - 1] == '0') n -= 2;
  char unitText[2] = {unit, 0};
  return base::fmt("%s %s", base::Str(number, n), base::Str(unitText, 1));
}

bool CellsDateRelative(base::Str format) { return format.len <= 0 || str::EqI(format, base::Str("relative")); }

// now matters only for the relative form; with any other format the text depends on the row's time
// alone.
base::Str CellsDateTextTemp(const FileRow* row, u64 now) {
  base::Str format = SettingsFileListDateFormat();
  if (CellsDateRelative(format)) return CellsRelativeAgeTemp(row->modTime, now);
  return FormatGoFileTimeTemp(format, row->modTime);
}

// --- Icons ---

struct CellsIconFamily {
  const char* icon;
  const char* exts;  // blank-separated, each with its dot
};

// Families are tried from top to bottom and the first hit wins. Adjacent string literals join into
// one list, so a literal that continues on the next line has to end in a blank; otherwise its last
// extension would fuse with the next one and neither would match.
const CellsIconFamily kCellsIconFamilies[] = {
    {"icons/file-text.svg", ".txt .md .markdown .log .pdf .doc .docx .rtf .odt .epub .csv .tsv .xls .xlsx .ppt .pptx"},
    {"icons/file-code.svg",
     ".c .h .cpp .cc .hpp .cs .go .rs .py .js .mjs .ts .tsx .jsx .java .kt .swift .rb .php .lua .sh .bat .cmd .ps1 "
     ".json .xml .yaml .yml .toml .ini .html .htm .css .sql .zig"},
    {"icons/file-image.svg", ".png .jpg .jpeg .gif .bmp .webp .avif .svg .tif .tiff .heic .psd .jxl"},
    {"icons/file-media.svg", ".mp4 .mkv .mov .avi .webm .wmv .m4v .mp3 .flac .wav .ogg .opus .m4a .aac .wma"},
    {"icons/file-archive.svg", ".zip .7z .rar .tar .gz .bz2 .xz .zst .cab .iso .tgz .lz4"},
};

// Extensions that name programs and shortcuts: their system icon says more than a family icon.
const char* const kCellsOwnIconExts = ".exe .lnk .url .scr .msi .ico";

// Compares whole list items without regard to case, so ".c" does not match ".cpp". Items must be
// separated by exactly one blank, since two in a row would produce an empty item.
bool CellsExtInList(base::Str ext, const char* list) {
  base::Str rest(list);
  while (rest.len > 0) {
    int end = str::IndexOfChar(rest, ' ');
    base::Str item(rest.s, end < 0 ? rest.len : end);
    if (str::EqI(ext, item)) return true;
    if (end < 0) break;
    rest = base::Str(rest.s + end + 1, rest.len - end - 1);
  }
  return false;
}

const char* CellsFamilyIcon(base::Str ext) {
  for (const CellsIconFamily& f : kCellsIconFamilies) {
    if (CellsExtInList(ext, f.exts)) return f.icon;
  }
  return "icons/file.svg";
}

// The cell keeps its 24 points even without an icon, so names stay aligned from row to row. A
// 16-point icon pushed to the end leaves 8 points free on its left.
vorn::El* CellsIconCell(base::Arena* arena, vorn::El* icon) {
  vorn::El* cell =
      vorn::Div(arena)->FlexRow()->W(kCellsIconW)->H(vorn::kSizeFull)->Shrink0()->ItemsCenter()->JustifyEnd();
  if (icon) cell->Child(icon);
  return cell;
}

// May return null when there is no such icon; CellsIconCell accepts that and leaves the cell
// empty.
vorn::El* CellsAppIcon(base::Arena* arena, const char* name, vorn::Rgba colour) {
  vorn::El* icon = AppIconEl(arena, base::Str(name), kCellsIconSize);
  return icon ? icon->Fg(colour) : nullptr;
}

// Whether more than one row of the tab's list is selected: the status bar's counts, kept in the
// tab until its list changes (one count per change however many panes are drawn).
bool CellsManySelected(AppView* view) { return AppStatusCounts(view).selected > 1; }

vorn::El* CellsFileIcon(base::Arena* arena, const vorn::Theme& t, const FileRow* row) {
  base::Str label = FileRowLabel(row);
  base::Str ext = PathExt(label);
  base::Str baseName = PathBaseName(label);
  // True for names such as ".bashrc" where the extension is the whole base name. It compares
  // addresses, not text, which works because both strings are expected to be slices of the same
  // label.
  bool onlyExt = ext.len > 0 && ext.s == baseName.s && ext.len == baseName.len;
  // With outline icons on, only programs and shortcuts go on to the system icon below; every other
  // file gets its family icon in the muted colour.
  if (SettingsOutlineFileIcons() && !CellsExtInList(ext, kCellsOwnIconExts)) {
    return CellsAppIcon(arena, CellsFamilyIcon(ext), t.muted_foreground);
  }
  // A length of 1 would be a lone dot, which names no file type. Such names, dot files and types
  // without a system image end at the generic icon.
  if (ext.len > 1 && !onlyExt) {
    if (vorn::RenderImage* image = FileIconForExt(ext)) {
      vorn::El* el = vorn::ImageEl(arena, vorn::ImageSource::FromRender(image), base::Str());
      if (el) return el->W(kCellsIconSize)->H(kCellsIconSize)->Shrink0();
    }
  }
  return CellsAppIcon(arena, "icons/file.svg", t.muted_foreground);
}

vorn::El* CellsRowIcon(AppView* view, base::Arena* arena, const vorn::Theme& t, const FileRow* row) {
  // The check mark replaces even a folder's icon, but only in a multiple selection; a single
  // selected row keeps its own icon. Testing the row first means the selection count is requested
  // only for selected rows.
  if (row->selected && CellsManySelected(view)) return CellsAppIcon(arena, "icons/check-square-fill.svg", t.base_blue);
  if (row->isDir) return CellsAppIcon(arena, "icons/folder-fill.svg", kCellsFolderColour);
  return CellsFileIcon(arena, t, row);
}

// --- Group headers ---

float CellsHomeSizeThreshold(float w) { return w < kCellsHomeTypeMinW ? kCellsHomeSizeNarrowW : kCellsHomeTypeMinW; }
// Each threshold builds on the previous one, so columns go one at a time as the row narrows: Type
// below 518, Size below 428, Free below 348, File System below 268. At w = 400 the size threshold
// is 428, so Size is hidden, and this returns 428 - 80 = 348, so Free is shown.
float CellsHomeFreeThreshold(float w) {
  float s = CellsHomeSizeThreshold(w);
  return w < s ? s - kCellsHomeStep : s;
}
// Continues the same chain: at w = 300 the free threshold is 348, so this returns 268 and File
// System is the only one of the four left.
float CellsHomeFsThreshold(float w) {
  float f = CellsHomeFreeThreshold(w);
  return w < f ? f - kCellsHomeStep : f;
}

vorn::El* CellsHeaderRow(vorn::Ctx* ctx, const vorn::Theme& t, vorn::El* el, const FileRow* row) {
  base::Arena* arena = ctx->arena;
  // Radius(0) undoes the rounded corners FileRowEl gave the element, so the header forms an
  // unbroken band.
  el->Radius(0)->PadX(4)->Bg(vorn::BackgroundSolidOf(t.list_head_background))->BorderB(1, t.border);
  vorn::El* label = CellsText(arena, FileRowLabel(row), t.base_blue, float(UiFont() - 2))->Semibold()->Truncate();
  // The label cell takes all spare width, which pushes whatever CellsHomeHeader adds afterwards to
  // the right edge.
  vorn::El* cell = vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Grow(1)->MinW(0)->ClipX()->PadX(8)->ItemsCenter();
  el->Child(cell->Child(label->MinW(0)));
  return el;
}

// Has to add the same columns, in the same order, at the same widths and thresholds as
// CellsHomeItem; a difference in either puts headings over the wrong cells.
vorn::El* CellsHomeHeader(vorn::Ctx* ctx, const vorn::Theme& t, vorn::El* el, const FileRow* row, float w) {
  base::Arena* arena = ctx->arena;
  CellsHeaderRow(ctx, t, el, row);
  if (row->section == kHomeFavouritesGroup) el->Child(HomeColLabel(arena, t, base::Str("Dir"), -1, true));
  if (row->section == kCellsHomeLocations) {
    if (w >= kCellsHomeTypeMinW) el->Child(HomeColLabel(arena, t, base::Str("Type"), kCellsHomeTypeW, false));
    if (w >= CellsHomeFsThreshold(w))
      el->Child(HomeColLabel(arena, t, base::Str("File System"), kCellsHomeStep, false));
    if (w >= CellsHomeFreeThreshold(w)) el->Child(HomeColLabel(arena, t, base::Str("Free"), kCellsHomeStep, false));
    if (w >= CellsHomeSizeThreshold(w)) el->Child(HomeColLabel(arena, t, base::Str("Size"), kCellsHomeStep, false));
  }
  // Bit n of the mask stands for group n, so group 3 tests the value 8. The range check comes
  // first because shifting a 32-bit value by 32 or more is undefined; group 0 and groups outside
  // the range are drawn as open.
  bool collapsed = row->section > 0 && row->section < 32 && (gHomeCollapsed & (1u << row->section));
  vorn::El* chevron = vorn::IconEl(arena, collapsed ? vorn::IconChevronRight : vorn::IconChevronDown, 12);
  vorn::El* cell =
      vorn::Div(arena)->FlexRow()->W(kCellsIconW)->H(vorn::kSizeFull)->Shrink0()->ItemsCenter()->JustifyCenter();
  if (chevron) cell->Child(chevron->Fg(t.table_head_foreground));
  el->Child(cell);
  return el;
}

// --- Home view items ---

const char* CellsDriveTypeLabel(int driveType) {
  // A type without a case yields an empty text, so its cell is blank but still holds the column's
  // place.
  switch (driveType) {
    case 1:
      return "Local Drive";
    case 2:
      return "Network";
    case 3:
      return "Removable";
    case 4:
      return "CD-ROM";
    case 5:
      return "Remote";
    default:
      return "";
  }
}

// What the cell builders of one row share, filled once by FileRowEl. The pointers are borrowed
// from the view and the frame and are used only while that row is built.
struct CellsRowCtx {
  AppView* view;
  vorn::Ctx* ctx;
  base::Arena* arena;
  const vorn::Theme* t;
  const FileRow* row;
  int index;
  float w;  // the pane's list width - 8
  u64 now;
  vorn::Rgba text;       // the row text colour
  vorn::Rgba secondary;  // the secondary text colour
};

vorn::El* CellsName(const CellsRowCtx& r, bool bold) {
  vorn::El* name = RowNameEl(r.view, r.ctx, FileRowLabel(r.row), r.text, false);
  if (bold) name->Semibold();
  return name;
}

bool CellsBoldName(const FileRow* row) { return row->isDir && SettingsBoldDirectoryNames(); }

void CellsHomeItem(const CellsRowCtx& r, vorn::El* el) {
  base::Arena* arena = r.arena;
  const FileRow* row = r.row;
  bool bold = CellsBoldName(row);
  if (row->section == kHomeFavouritesGroup) {
    // The negative width keeps the name at its natural size, and the folder cell after it
    // stretches; in the other groups it is the name cell that stretches.
    el->Child(ListCell(arena, -1, false, CellsName(r, bold)));
    base::Str parent = PathDir(row->name);
    // A path that is its own parent has no folder worth showing. The empty stretching cell in the
    // other branch still fills the row.
    if (parent.len > 0 && !str::Eq(parent, row->name)) {
      float nameW = CellsTextW(CellsPaint(r.ctx), FileRowLabel(row), float(UiFont()), bold);
      // Subtracts the icon cell, the name, the blank end cell and 32 points for the 8-point
      // padding on both sides of two cells. With w = 500 and a name of 100 that leaves 320.
      float room = r.w - kCellsIconW - nameW - kCellsIconW - 32;
      base::Str cut = MiddleTruncateToWidth(CellsPaint(r.ctx), arena, parent, float(UiFont()), room);
      el->Child(ListCell(arena, 0, true, cut.len > 0 ? CellsText(arena, cut, r.secondary, float(UiFont())) : nullptr));
    } else {
      el->Child(ListCell(arena, 0, true, nullptr));
    }
  } else {
    el->Child(ListCell(arena, 0, false, CellsName(r, bold)->W(vorn::kSizeFull)->MinW(0)));
    if (row->section == kCellsHomeLocations) {
      float w = r.w;
      if (w >= kCellsHomeTypeMinW) {
        base::Str type(CellsDriveTypeLabel(row->driveType));
        el->Child(ListCell(arena, kCellsHomeTypeW, false, CellsCutText(arena, type, r.secondary)));
      }
      if (w >= CellsHomeFsThreshold(w))
        el->Child(ListCell(arena, kCellsHomeStep, false, CellsCutText(arena, row->kindText, r.secondary)));
      if (w >= CellsHomeFreeThreshold(w))
        el->Child(ListCell(arena, kCellsHomeStep, false, CellsCutText(arena, row->freeText, r.text)));
      if (w >= CellsHomeSizeThreshold(w))
        el->Child(ListCell(arena, kCellsHomeStep, false, CellsCutText(arena, row->sizeText, r.text)));
    }
  }
  // Sits under the chevron of the group header; without it the columns would stand 24 points to
  // the right of their headings.
  el->Child(vorn::Div(arena)->W(kCellsIconW)->H(vorn::kSizeFull)->Shrink0());
}

// --- Folder lists and the clipboard history ---

// The folder part of a flat result's name, relative to the location where it lies below it.
// Paths compare exactly: local names are case-sensitive here, and store names are anyway.
base::Str CellsFlatDir(AppView* view, const FileRow* row) {
  base::Str dir = PathDir(row->name);
  base::Str loc = view->list.dir;
  if (dir.len <= 0) return dir;
  // The file lies directly in the shown folder.
  if (loc.len > 0 && str::Eq(dir, loc)) return base::Str(".");
  if (loc.len <= 0 || !str::StartsWith(dir, loc)) return dir;
  // Remote paths use "/" whatever separator the scanner reports for local ones.
  base::Str sepText = RemoteIsPath(loc) ? base::Str("/") : DirectoryScannerSeparator(view->scanner);
  char sep = sepText.len > 0 ? sepText.s[0] : '/';
  bool endsWithSep = loc.s[loc.len - 1] == sep;
  // Guards against a sibling that merely shares the prefix: for location "/home/a" the folder
  // "/home/ab" passes StartsWith but continues with "b", so it is shown whole. "/home/a/docs"
  // passes and becomes "docs". A location that ends in the separator, such as "/", needs no such
  // test.
  if (!endsWithSep && (dir.len == loc.len || dir.s[loc.len] != sep)) return dir;
  int at = loc.len;
  while (at < dir.len && dir.s[at] == sep) at++;
  return base::Str(dir.s + at, dir.len - at);
}

vorn::El* CellsTypeCell(const CellsRowCtx& r, float typeW) {
  bool raw = false;
  base::Str type = FileTypeKeyOf(r.row, &raw);
  // TypeColW applies the same upper-casing before measuring; the two must stay alike or the
  // measured width no longer fits the text drawn here.
  if (raw) type = CellsUpperTemp(type);
  return ListCell(r.arena, typeW, false, CellsCutText(r.arena, type, r.secondary))->ClipX();
}

void CellsFolderCells(const CellsRowCtx& r, vorn::El* el) {
  AppView* view = r.view;
  bool clipboard = view->list.isSpecial != 0;
  // Zero for the clipboard history, which has no type cell; the room computed below then does not
  // subtract one.
  float typeW = clipboard ? 0 : TypeColW(view, r.ctx);
  if (view->list.isSearch) {
    base::Str dir = CellsFlatDir(view, r.row);
    if (dir.len > 0) {
      vorn::PaintCtx* pc = CellsPaint(r.ctx);
      float nameW = CellsTextW(pc, FileRowLabel(r.row), float(UiFont()), CellsBoldName(r.row));
      // What remains after the icon, the name, the three right-hand cells and another 24 points of
      // slack. With w = 800, a date of 72, a type of 96 and a name of 200 it is 284. A negative
      // result is fine: the cut then returns an empty text and the folder cell is left out.
      float room = r.w - kCellsIconW - DateColW(r.ctx) - kCellsSizeW - typeW - nameW - kCellsIconW;
      base::Str cut = MiddleTruncateToWidth(pc, r.arena, dir, float(UiFont()), room);
      if (cut.len > 0) el->Child(ListCell(r.arena, -1, true, CellsText(r.arena, cut, r.secondary, float(UiFont()))));
    }
  }
  el->Child(SizeCell(r.arena, r.row->sizeText, r.text, r.secondary));
  if (!clipboard) el->Child(CellsTypeCell(r, typeW));
  el->Child(DateCell(r.ctx, r.row, r.now, r.secondary));
}

// --- Places with columns of their own ---

void CellsRegistryCells(const CellsRowCtx& r, vorn::El* el) {
  if (gRegistryColW[1] > 0) {
    el->Child(
        ListCell(r.arena, gRegistryColW[1], false, CellsCutText(r.arena, r.row->column1, r.text)->W(vorn::kSizeFull)));
  }
  el->Child(ListCell(r.arena, gRegistryColW[0], false, CellsCutText(r.arena, r.row->column2, r.secondary)));
}

// The version and publisher columns shrink, then go, when the row's name needs the room.
void CellsFitInstalled(const CellsRowCtx& r, float* version, float* publisher) {
  // Runs for each row on the caller's copies of the widths, so a long name narrows the columns of
  // its own row and leaves the globals untouched for the others.
  float nameW = CellsTextW(CellsPaint(r.ctx), FileRowLabel(r.row), float(UiFont()), false);
  float room = r.w - DateColW(r.ctx) - (nameW + kCellsTextPad);
  // The version gives way first. With room 300, version 120 and publisher 200 it shrinks to 100;
  // with room 230 only 30 would be left, under the minimum of 40, so it goes.
  if (*version + *publisher > room) {
    *version = room - *publisher;
    if (*version < kCellsMinFitW) *version = 0;
  }
  // Reached with a need only when the version could not free enough. Negative room also ends here
  // as a width of 0 and not as a negative one, which ListCell would take to mean natural width.
  if (*publisher > room - *version) {
    *publisher = room - *version;
    if (*publisher < kCellsMinFitW) *publisher = 0;
  }
}

void CellsPlaceCells(const CellsRowCtx& r, vorn::El* el, const PlaceDef* place) {
  int kind = r.view->list.placeKind;
  // Defaults for places without measured columns: the width from the place's definition and 180
  // for the extra column. The installed and startup places replace both.
  float dataW = place->data_width, extraW = 180;
  if (kind == kPlaceKindInstalled) {
    dataW = gInstalledColW[0], extraW = gInstalledColW[1];
    CellsFitInstalled(r, &dataW, &extraW);
  } else if (kind == kPlaceKindStartup) {
    dataW = gStartupColW[0], extraW = gStartupColW[1];
  }
  // Two separate questions: data_width says whether the place has this column at all, dataW
  // whether there is room for it in this frame.
  if (place->data_width > 0 && dataW > 0) {
    bool startup = kind == kPlaceKindStartup;
    vorn::El* text = CellsCutText(r.arena, r.row->column1, r.secondary);
    if (startup) text->W(vorn::kSizeFull);
    el->Child(ListCell(r.arena, dataW, place->data_right && !startup, text));
  }
  if (place->has_size) el->Child(SizeCell(r.arena, r.row->sizeText, r.text, r.secondary));
  if (place->has_extra_col && extraW > 0) {
    el->Child(ListCell(r.arena, extraW, true, CellsCutText(r.arena, r.row->column2, r.text)));
  }
  if (place->has_date) el->Child(DateCell(r.ctx, r.row, r.now, r.secondary));
}

// The label of a flat registry search result cut in the middle, a third before the "...".
base::Str CellsRegistrySearchLabel(const CellsRowCtx& r) {
  // The last 16 points are the name cell's own padding. Cutting to the exact room here keeps the
  // end of the path visible, where a plain ellipsis would drop it.
  float room = r.w - kCellsIconW - gRegistryColW[1] - gRegistryColW[0] - 16;
  return CellsMiddleCut(CellsPaint(r.ctx), r.arena, FileRowLabel(r.row), float(UiFont()), room, 1, 3);
}

void CellsNameCell(const CellsRowCtx& r, vorn::El* el) {
  // The row being renamed shows the editor in place of its name. Only the name cell is replaced;
  // the caller still adds the remaining cells, so the columns do not move.
  if (WindowCall(gWindowHooks.fileOps.isRenamingRow, r.view, r.index)) {
    vorn::El* cell = vorn::Div(r.arena)->FlexRow()->H(vorn::kSizeFull)->Grow(1)->MinW(0)->ClipX()->PadX(3)->PadY(1);
    if (vorn::El* editor = WindowCall(gWindowHooks.fileOps.renderRename, r.view, r.ctx)) cell->Child(editor);
    el->Child(cell);
    return;
  }
  base::Str label = FileRowLabel(r.row);
  if (r.view->list.placeKind == kPlaceKindRegistry && r.view->list.isSearch) label = CellsRegistrySearchLabel(r);
  vorn::El* name = RowNameEl(r.view, r.ctx, label, r.text, false)->W(vorn::kSizeFull)->MinW(0);
  if (CellsBoldName(r.row)) name->Semibold();
  el->Child(ListCell(r.arena, 0, false, name));
}

// Builds every row that has no layout of its own, including PE and Tailscale rows whose data is
// not available. Only folder lists, the home view and the registry get an icon cell; other places
// and the clipboard history start with the name.
void CellsOtherRow(const CellsRowCtx& r, vorn::El* el) {
  const FileList& list = r.view->list;
  int kind = list.placeKind;
  if (kind == 0 && !list.isSpecial) {
    el->Child(CellsIconCell(r.arena, CellsRowIcon(r.view, r.arena, *r.t, r.row)));
  } else if (kind == kPlaceKindRegistry) {
    // Entries that are not keys always get the generic icon, since a dot in their name does not
    // mark a file type.
    vorn::El* icon = r.row->isDir ? CellsRowIcon(r.view, r.arena, *r.t, r.row)
                                  : CellsAppIcon(r.arena, "icons/file.svg", r.t->muted_foreground);
    el->Child(CellsIconCell(r.arena, icon));
  }
  if (CellsIsHomeView(list)) {
    CellsHomeItem(r, el);
    return;
  }
  CellsNameCell(r, el);
  if (kind == kPlaceKindRegistry) {
    CellsRegistryCells(r, el);
  } else if (kind == 0) {
    CellsFolderCells(r, el);
  } else if (const PlaceDef* place = PlaceFromListKind(kind)) {
    CellsPlaceCells(r, el, place);
  }
}

void CellsEnvRow(const CellsRowCtx& r, vorn::El* el) {
  el->PadX(8)->Gap(16)->ClipX();
  // The name neither shrinks nor aligns with other rows; the value takes what is left and is the
  // part that gets cut.
  el->Child(RowNameEl(r.view, r.ctx, FileRowLabel(r.row), r.text, false)->Bold()->Shrink0());
  vorn::El* cell =
      vorn::Div(r.arena)->FlexRow()->H(vorn::kSizeFull)->Grow(1)->MinW(0)->ClipX()->ItemsCenter()->JustifyEnd();
  el->Child(cell->Child(CellsCutText(r.arena, r.row->column1, r.secondary)));
}

bool CellsTailscaleRow(const CellsRowCtx& r, vorn::El* el) {
  const TailscaleDevice* device = WindowCall(gWindowHooks.places.tailscaleDevice, r.view, r.index);
  // Must return before anything is added to el: on false FileRowEl passes the same element to
  // CellsOtherRow, and cells added here would appear twice.
  if (!device) return false;
  // An offline device is muted, except in a selected row, where the normal text colour is kept.
  vorn::Rgba colour = r.row->selected || device->online ? r.text : r.t->muted_foreground;
  vorn::El* name = RowNameEl(r.view, r.ctx, FileRowLabel(r.row), colour, false)->W(vorn::kSizeFull)->MinW(0);
  el->Child(ListCell(r.arena, 0, false, name));
  if (gTailscaleColW[0] > 0)
    el->Child(ListCell(r.arena, gTailscaleColW[0], false, CellsCutText(r.arena, device->dnsName, colour)));
  el->Child(ListCell(r.arena, gTailscaleColW[1], false, CellsCutText(r.arena, device->ip, colour)));
  el->Child(ListCell(r.arena, gTailscaleColW[2], false, CellsCutText(r.arena, device->os, colour)));
  base::Str state(device->online ? "online" : "offline");
  el->Child(ListCell(r.arena, gTailscaleColW[3], false, CellsCutText(r.arena, state, colour)));
  return true;
}

bool CellsPeRow(const CellsRowCtx& r, vorn::El* el) {
  const PeTable* table = WindowCall(gWindowHooks.places.peTable, &r.view->list);
  const base::Str* cells = WindowCall(gWindowHooks.places.peRow, &r.view->list, r.index);
  // As with the Tailscale row, false is returned while el is still untouched, so the general
  // layout can use it.
  if (!table || !cells) return false;
  bool pageList = WindowCall(gWindowHooks.places.pePageOfPath, r.view->list.dir) == kPePageList;
  int n = table->columnCount < 64 ? table->columnCount : 64;
  for (int c = 0; c < n; c++) {
    vorn::El* text = RowNameEl(r.view, r.ctx, cells[c], r.text, false)->MinW(0);
    if (c == 0 && pageList) text->Semibold();
    // The last column (and so a single one) takes the rest of the row.
    float width = c == n - 1 || c >= gPeColCount ? 0 : gPeColW[c];
    // A width of 0 makes the cell stretch. That also covers columns without a measured width: if
    // nothing was measured, all columns share the row evenly.
    el->Child(ListCell(r.arena, width, false, text)->ClipX());
  }
  return true;
}

// --- Column measurement of the places ---

// What a cached measurement was made for; a change of any part measures again.
struct CellsColKey {
  // The address identifies the array and is only compared, never followed.
  const void* rows = nullptr;
  // No list has -1 rows, so a fresh cache cannot match even an empty list with a null array.
  int count = -1;
  int font = 0;
  bool measured = false;  // with a window's text measurement, not the per-byte estimate
  friend bool operator==(const CellsColKey& a, const CellsColKey& b) {
    return a.rows == b.rows && a.count == b.count && a.font == b.font && a.measured == b.measured;
  }
};

CellsColKey CellsKeyOf(const FileList& list, vorn::PaintCtx* pc) {
  return CellsColKey{list.rows, list.count, UiFont(), pc != nullptr};
}

float CellsMax(float a, float b) { return a > b ? a : b; }
float CellsMin(float a, float b) { return a < b ? a : b; }

// The widest of a row string over the list's items, + the padding; at least floor.
float CellsWidestField(vorn::PaintCtx* pc, const FileList& list, base::Str FileRow::*field, float floor) {
  float w = floor;
  for (int i = 0; i < list.count; i++) {
    const FileRow* row = list.rows[i];
    if (!row || row->isHeader) continue;
    // The padding is added to row texts only; floor is taken as the caller passes it, and it is
    // also the result for a list without items.
    w = CellsMax(w, CellsTextW(pc, row->*field, float(UiFont()), false) + kCellsTextPad);
  }
  return w;
}

float CellsWidestLabel(vorn::PaintCtx* pc, const FileList& list, float floor) {
  float w = floor;
  for (int i = 0; i < list.count; i++) {
    const FileRow* row = list.rows[i];
    if (!row || row->isHeader) continue;
    w = CellsMax(w, CellsTextW(pc, FileRowLabel(row), float(UiFont()), false) + kCellsTextPad);
  }
  return w;
}

struct CellsInstalledCols {
  CellsColKey key;
  float version = 0, publisher = 0;
};

void MeasureInstalledCols(vorn::PaintCtx* pc, const FileList& list, float w, float dateW) {
  // One entry for the whole program: two panes showing different lists of this kind replace each
  // other's entry and measure again each time. The fitting below is not cached, so resizing the
  // pane costs no measuring.
  static CellsInstalledCols cache;
  CellsColKey key = CellsKeyOf(list, pc);
  if (!(cache.key == key)) {
    cache.key = key;
    cache.version = CellsWidestField(pc, list, &FileRow::column1, CellsLabelW(pc, "Version", 67));
    cache.publisher = CellsWidestField(pc, list, &FileRow::column2, CellsLabelW(pc, "Publisher", 81) + 16);
  }
  // A publisher column is capped at 30 percent of the row but may always reach 180: the cap is 300
  // at w = 1000 and still 180 at w = 500.
  float p = CellsMin(cache.publisher, CellsMax(w * 0.3f, 180));
  // Keeps 140 points for the name.
  float room = w - dateW - 140;
  // The version is dropped whole as soon as both do not fit. With a date of 72, version 90 and
  // publisher 180, w = 600 leaves room 388 and shows both; w = 450 leaves 238, so only the
  // publisher stays; w = 300 leaves 88, which the publisher takes; at w = 280 the remaining 68 is
  // too little and it goes too.
  gInstalledColW[0] = cache.version + p > room ? 0 : cache.version;
  gInstalledColW[1] = p <= room ? p : room > 80 ? room : 0;
}

struct CellsStartupCols {
  CellsColKey key;
  float name = 0, starts = 0;
};

void MeasureStartupCols(vorn::PaintCtx* pc, const FileList& list, float w) {
  static CellsStartupCols cache;
  CellsColKey key = CellsKeyOf(list, pc);
  if (!(cache.key == key)) {
    cache.key = key;
    cache.name = CellsWidestLabel(pc, list, CellsLabelW(pc, "Program", 67));
    cache.starts = CellsWidestField(pc, list, &FileRow::column2, CellsLabelW(pc, "Starts", 60));
  }
  // The command gets what is left after the widest name and the "starts" column, so it shrinks
  // first and a name is not cut for its sake.
  float command = w - cache.name - cache.starts;
  gStartupColW[0] = command >= kCellsMinDataW ? command : 0;
  gStartupColW[1] = cache.starts;
}

struct CellsTailscaleCols {
  CellsColKey key;
  float name = 0, dns = 0, ip = 0, os = 0, state = 0, minDns = 0;
};

void MeasureTailscaleCols(AppView* view, vorn::PaintCtx* pc, float w) {
  static CellsTailscaleCols cache;
  const FileList& list = view->list;
  CellsColKey key = CellsKeyOf(list, pc);
  if (!(cache.key == key)) {
    cache.key = key;
    cache.name = CellsWidestLabel(pc, list, CellsLabelW(pc, "Name", 46));
    cache.minDns = CellsLabelW(pc, "DNS name", 74);
    cache.dns = cache.minDns;
    cache.ip = CellsLabelW(pc, "IP", 32);
    cache.os = CellsLabelW(pc, "OS", 32);
    float size = float(UiFont());
    for (int i = 0; i < list.count; i++) {
      // The device is looked up by row index, exactly as CellsTailscaleRow does, so the widths
      // come from the texts that will be drawn.
      const TailscaleDevice* d = WindowCall(gWindowHooks.places.tailscaleDevice, view, i);
      if (!d) continue;
      cache.dns = CellsMax(cache.dns, CellsTextW(pc, d->dnsName, size, false) + kCellsTextPad);
      cache.ip = CellsMax(cache.ip, CellsTextW(pc, d->ip, size, false) + kCellsTextPad);
      cache.os = CellsMax(cache.os, CellsTextW(pc, d->os, size, false) + kCellsTextPad);
    }
    // "offline" is the longer of the two state texts, so "online" fits as well.
    cache.state = pc ? CellsTextW(pc, base::Str("offline"), size, false) + kCellsTextPad : 67;
  }
  float o = w - cache.name - cache.ip - cache.os - cache.state;
  // Full width when it fits, otherwise the rest as long as the heading still fits, otherwise no
  // column. With dns 300 and a heading of 74, o = 200 gives 200 and o = 60 gives 0.
  gTailscaleColW[0] = cache.dns <= o ? cache.dns : o >= cache.minDns ? o : 0;
  gTailscaleColW[1] = cache.ip;
  gTailscaleColW[2] = cache.os;
  gTailscaleColW[3] = cache.state;
}

struct CellsRegistryCols {
  CellsColKey key;
  float name = 0, type = 0;
};

void MeasureRegistryCols(vorn::PaintCtx* pc, const FileList& list, float w) {
  static CellsRegistryCols cache;
  CellsColKey key = CellsKeyOf(list, pc);
  if (!(cache.key == key)) {
    cache.key = key;
    // Registry rows begin with an icon cell, which takes its 24 points from the same row as the
    // name.
    cache.name = CellsWidestLabel(pc, list, CellsLabelW(pc, "Name", 46)) + kCellsIconW;
    cache.type = CellsWidestField(pc, list, &FileRow::column2, CellsLabelW(pc, "Type", 46));
  }
  gRegistryColW[0] = cache.type;
  float value = w - cache.name - cache.type;
  // If the widest name leaves too little, the value column still gets 80 points as long as 100
  // remain for the name. With w = 500, name 380 and type 90 only 30 are left, but 500 - 100 - 90 =
  // 310, so it gets 80; at w = 250 that test gives 60 and the column goes.
  if (value >= kCellsMinDataW) gRegistryColW[1] = value;
  else gRegistryColW[1] = w - 100 - cache.type >= kCellsMinDataW ? kCellsMinDataW : 0;
}

// Unlike the other caches this one stores widths already fitted to the pane, so the pane's width
// is part of the key.
struct CellsPeCols {
  const PeTable* table = nullptr;
  int rows = -1;
  float w = -1;
  int font = 0;
  bool measured = false;
  float widths[64] = {};
  int count = 0;
};

// Narrows PE columns until they fit: first the widest toward the next widest, then all of
// them evenly, never below 50 points.
void CellsPeFit(float* widths, int n, float w) {
  for (int round = 0; round < kCellsPeRounds; round++) {
    float sum = 0;
    int widest = 0;
    for (int c = 0; c < n; c++) {
      sum += widths[c];
      if (widths[c] > widths[widest]) widest = c;
    }
    if (sum <= w) return;
    float excess = sum - w;
    // Starting from the minimum keeps the widest column from being cut below 50 when all others
    // are narrower, or when it is the only one.
    float other = kCellsPeMinW;
    for (int c = 0; c < n; c++) {
      if (c != widest) other = CellsMax(other, widths[c]);
    }
    // Cuts the widest no further than the next widest. Columns of 300, 100 and 100 in 400 points
    // have an excess of 100, so the first becomes 200 and the next round ends. The margin of 1
    // stops rounds being spent on tiny differences.
    if (widths[widest] - other > 1) {
      widths[widest] -= CellsMin(excess, widths[widest] - other);
      continue;
    }
    // Even the widest is at its minimum, so nothing more can be gained; the sum stays larger than
    // the pane.
    if (widths[widest] - kCellsPeMinW <= 1) return;
    // Reached when the widest columns are level. Three of 100 in 240 points lose 60 / 3 = 20 each.
    // The outer maximum leaves columns that were narrower than 50 from the start unchanged instead
    // of widening them.
    for (int c = 0; c < n; c++) widths[c] -= CellsMax(0, CellsMin(widths[c] - kCellsPeMinW, excess / float(n)));
  }
}

void MeasurePeCols(vorn::PaintCtx* pc, const FileList& list, float w) {
  static CellsPeCols cache;
  const PeTable* table = WindowCall(gWindowHooks.places.peTable, &list);
  // Reset before the early return, so that a list without a table does not pick up the count of
  // the previous one.
  gPeColCount = 0;
  if (!table || table->columnCount <= 0 || !table->cells) return;
  int n = table->columnCount < 64 ? table->columnCount : 64;
  if (cache.table != table || cache.rows != table->rowCount || cache.w != w || cache.font != UiFont() ||
      cache.measured != (pc != nullptr)) {
    cache.table = table, cache.rows = table->rowCount, cache.w = w, cache.font = UiFont();
    cache.measured = pc != nullptr, cache.count = n;
    int rows = table->rowCount < kCellsPeRowsMax ? table->rowCount : kCellsPeRowsMax;
    for (int c = 0; c < n; c++) {
      // Picks the longest cell by bytes and measures just that one, so a column costs one
      // measurement and not up to 3000. A shorter text of wide letters can exceed the result; its
      // cell clips it.
      const base::Str* widest = nullptr;
      for (int i = 0; i < rows; i++) {
        // Heading rows do not count towards any column's width.
        if (table->headings && table->headings[i]) continue;
        const base::Str& cell = table->cells[i * table->columnCount + c];
        if (!widest || cell.len > widest->len) widest = &cell;
      }
      float cellW = widest ? CellsTextW(pc, *widest, float(UiFont()), false) : 0;
      base::Str title = table->columns ? table->columns[c] : base::Str();
      float titleW = pc ? UiMeasureText(pc, title, float(UiFont() - 1), false).w : kCellsBytePoints * float(title.len);
      // 16 of the 20 points are the cell's padding.
      cache.widths[c] = CellsMax(cellW, titleW) + 20;
    }
    CellsPeFit(cache.widths, n, w);
  }
  gPeColCount = cache.count;
  for (int c = 0; c < cache.count; c++) gPeColW[c] = cache.widths[c];
}

}  // namespace

// --- Cells ---

vorn::El* ListCell(base::Arena* arena, float width, bool right, vorn::El* child) {
  // The sign of width chooses the layout: positive is a fixed width, negative the natural width of
  // the content, and 0 an equal share of the remaining space that may shrink to nothing and clips
  // its content.
  vorn::El* cell = vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->PadX(8)->ItemsCenter();
  if (width > 0) {
    cell->W(width)->Shrink0();
  } else if (width < 0) {
    cell->Shrink0();
  } else {
    cell->Grow(1)->Shrink(1)->Basis(0)->MinW(0)->ClipX();
  }
  if (right) cell->JustifyEnd();
  if (child) cell->Child(child);
  return cell;
}

// Marks every matching byte first and turns runs of marks into spans afterwards, so overlapping
// and touching matches merge: "ana" in "banana" matches at 1 and 3 and gives one span from 1 to 6.
// The spans live in the frame arena, or in the temp arena when the context has none.
int HighlightAsciiSpans(vorn::Ctx* ctx, base::Str text, const base::Str* words, int count, vorn::Rgba textColour,
                        vorn::Rgba baseColour, vorn::TextSpan** out) {
  // Cleared before any early return, so a result of 0 always comes with a null pointer.
  if (out) *out = nullptr;
  if (!ctx || text.len <= 0 || !words || count <= 0) return 0;
  base::Arena* arena = ctx->arena ? ctx->arena : base::GetTempArena();
  u8* marks = (u8*)arena->Push(u64(text.len), 1, true);
  if (!marks) return 0;
  for (int w = 0; w < count; w++) {
    base::Str word = words[w];
    if (word.len <= 0 || word.len > text.len) continue;
    for (int at = 0; at + word.len <= text.len; at++) {
      if (CellsWordAt(text, at, word)) memset(marks + at, 1, size_t(word.len));
    }
  }
  int runs = 0;
  // Counts the starts of runs, which is exactly the number of spans the second pass writes into
  // the array sized from it.
  for (int i = 0; i < text.len; i++) runs += marks[i] && (i == 0 || !marks[i - 1]);
  if (runs == 0) return 0;
  auto* spans = (vorn::TextSpan*)arena->Push(sizeof(vorn::TextSpan) * u64(runs), alignof(vorn::TextSpan), true);
  if (!spans) return 0;
  vorn::Rgba highlight = CellsHighlightColour(ctx, baseColour);
  int n = 0;
  for (int i = 0; i < text.len;) {
    if (!marks[i]) {
      i++;
      continue;
    }
    int start = i;
    while (i < text.len && marks[i]) i++;
    vorn::TextSpan& s = spans[n++];
    s.start = start, s.end = i, s.color = textColour, s.background = highlight;
  }
  if (out) *out = spans;
  return n;
}

vorn::El* RowNameEl(AppView* view, vorn::Ctx* ctx, base::Str text, vorn::Rgba colour, bool plain) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  vorn::El* el = CellsText(arena, OneLineNameTemp(text), colour, float(UiFont()))->Truncate();
  if (plain || !view || !ctx) return el;
  base::Str words[kCellsHighlightWords];
  int n = 0;
  for (int i = 0; i < view->filter.wordCount && i < kCellsHighlightWords; i++) {
    const FilterWord& fw = view->filter.words[i];
    if (fw.excluded || fw.text[0] == 0) continue;
    // The word sits in a fixed array; strnlen stops at its end even if no terminator is found.
    words[n++] = base::Str(fw.text, int(strnlen(fw.text, sizeof fw.text)));
  }
  vorn::TextSpan* spans = nullptr;
  // Searches the element's own text, not the argument: the name was turned into one line first,
  // and the span offsets have to fit what is drawn.
  int count = HighlightAsciiSpans(ctx, el->text, words, n, colour, CellsTheme(ctx).list_background, &spans);
  if (count > 0) el->Spans(spans, count);
  return el;
}

vorn::El* SizeCell(base::Arena* arena, base::Str sizeText, vorn::Rgba colour, vorn::Rgba unitColour) {
  vorn::El* text = CellsText(arena, sizeText, colour, float(UiFont()));
  base::Str shown = text->text;
  // Looks for the last blank to colour the unit apart: in "1.5 MB" it is at 3, so the span covers
  // 4 to 6. Without a blank, or with nothing after it, the text keeps one colour.
  int blank = shown.len - 1;
  while (blank >= 1 && shown.s[blank] != ' ') blank--;
  if (blank >= 1 && blank + 1 < shown.len) {
    auto* span =
        (vorn::TextSpan*)(arena ? arena->Push(sizeof(vorn::TextSpan), alignof(vorn::TextSpan), true)
                                : base::GetTempArena()->Push(sizeof(vorn::TextSpan), alignof(vorn::TextSpan), true));
    if (span) {
      span->start = blank + 1, span->end = shown.len, span->color = unitColour;
      text->Spans(span, 1);
    }
  }
  return ListCell(arena, kCellsSizeW, true, text);
}

vorn::El* DateCell(vorn::Ctx* ctx, const FileRow* row, u64 now, vorn::Rgba colour) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  vorn::El* text = nullptr;
  // Rows without a time and the ".." row get an empty cell of full width, so the columns before it
  // stay in line.
  if (row && row->modTime != 0 && !CellsIsDotDot(row)) {
    text = CellsText(arena, CellsDateTextTemp(row, now), colour, float(UiFont()));
  }
  return ListCell(arena, DateColW(ctx), true, text);
}

float DateColW(vorn::Ctx* ctx) {
  static base::Str cachedFormat;  // heap
  static int cachedFont = 0;
  static float cachedW = 0;
  base::Str format = SettingsFileListDateFormat();
  vorn::PaintCtx* pc = CellsPaint(ctx);
  // Checked before the cache, so a width estimated without a window is never stored.
  if (CellsDateRelative(format) || !pc) return kCellsDateMinW;
  if (cachedFont == UiFont() && cachedW > 0 && str::Eq(cachedFormat, format)) return cachedW;
  // A sample with wide digits and long names: Wednesday 28 September 2022, 22:58:58.
  tm sample{};
  sample.tm_year = 2022 - 1900, sample.tm_mon = 8, sample.tm_mday = 28, sample.tm_wday = 3;
  sample.tm_hour = 22, sample.tm_min = 58, sample.tm_sec = 58;
  float w = CellsTextW(pc, FormatGoTimeTemp(format, &sample), float(UiFont()), false);
  // The cache keeps its own copy of the format, because the comparison above must see the old text
  // after the setting has changed.
  StrSetOwned(&cachedFormat, format);
  cachedFont = UiFont();
  cachedW = CellsMax(w + 20, kCellsDateMinW);
  return cachedW;
}

float TypeColW(AppView* view, vorn::Ctx* ctx) {
  vorn::PaintCtx* pc = CellsPaint(ctx);
  if (!view || !pc) return 96;
  // Kept in the view and not in a static, so panes of different windows do not push out each
  // other's width.
  AppTypeColCache& cache = view->typeCol;
  const FileList& list = view->list;
  if (cache.rows == list.rows && cache.count == list.count && cache.font == UiFont() && cache.width > 0) {
    return cache.width;
  }
  float size = float(UiFont());
  float widest = UiMeasureText(pc, base::Str("Type"), size - 1, false).w + 16;
  base::Str seen[kCellsTypeSeenMax];
  int seenCount = 0;
  int rows = list.count < kCellsTypeRowsMax ? list.count : kCellsTypeRowsMax;
  // One scope around the whole loop and not one per row: seen holds upper-cased strings from the
  // temp arena that later rows are compared with.
  TempArenaScope scope;
  // Stops as soon as the cap is reached, at a text of 202 points with the padding of 18, since no
  // later row could change the result.
  for (int i = 0; i < rows && widest + kCellsTextPad < kCellsTypeMaxW; i++) {
    bool raw = false;
    base::Str type = FileTypeKeyOf(list.rows[i], &raw);
    if (type.len <= 0) continue;
    if (raw) type = CellsUpperTemp(type);
    bool known = false;
    for (int s = 0; s < seenCount && !known; s++) known = str::Eq(seen[s], type);
    if (known) continue;
    // When the list is full, further texts are still measured but not remembered, which costs
    // repeated measuring and does not change the width.
    if (seenCount < kCellsTypeSeenMax) seen[seenCount++] = type;
    widest = CellsMax(widest, CellsTextW(pc, type, size, false));
  }
  cache.rows = list.rows, cache.count = list.count, cache.font = UiFont();
  cache.width = CellsMin(widest + kCellsTextPad, kCellsTypeMaxW);
  return cache.width;
}

base::Str MiddleTruncateToWidth(vorn::PaintCtx* pc, base::Arena* arena, base::Str text, float fontSize, float width) {
  return CellsMiddleCut(pc, arena, text, fontSize, width, 1, 2);
}

vorn::El* HomeColLabel(base::Arena* arena, const vorn::Theme& theme, base::Str text, float width, bool right) {
  vorn::El* cell = vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Shrink0()->PadX(8)->ItemsCenter();
  if (width > 0) cell->W(width);
  if (right) cell->JustifyEnd();
  return cell->Child(CellsText(arena, text, theme.table_head_foreground, float(UiFont() - 2)));
}

// --- Columns of the places ---

void MeasureListCols(AppView* view, vorn::Ctx* ctx, float w) {
  // Clears the widths of every kind, not just the shown one, so none are left over from a pane or
  // list measured earlier.
  memset(gInstalledColW, 0, sizeof gInstalledColW);
  memset(gStartupColW, 0, sizeof gStartupColW);
  memset(gTailscaleColW, 0, sizeof gTailscaleColW);
  memset(gRegistryColW, 0, sizeof gRegistryColW);
  gPeColCount = 0;
  if (!view) return;
  vorn::PaintCtx* pc = CellsPaint(ctx);
  // The same 8 points FileRowEl takes off; if the two differed, columns would be fitted to a width
  // the rows do not have.
  float inner = w - 8;
  switch (view->list.placeKind) {
    case kPlaceKindInstalled:
      MeasureInstalledCols(pc, view->list, inner, DateColW(ctx));
      break;
    case kPlaceKindStartup:
      MeasureStartupCols(pc, view->list, inner);
      break;
    case kPlaceKindTailscale:
      MeasureTailscaleCols(view, pc, inner);
      break;
    case kPlaceKindRegistry:
      MeasureRegistryCols(pc, view->list, inner);
      break;
    case kPlaceKindPe:
      MeasurePeCols(pc, view->list, inner);
      break;
    default:
      break;
  }
}

// --- Rows ---

vorn::El* FileRowEl(AppView* view, vorn::Ctx* ctx, int row, int vis, float listW, u64 now) {
  (void)vis;  // rows are placed by the pane; a row's look depends on the row alone
  // Null for a row that does not exist, so the caller has to check the result before adding it.
  if (!view || !ctx || row < 0 || row >= view->list.count || !view->list.rows[row]) return nullptr;
  const FileList& list = view->list;
  const FileRow* r = list.rows[row];
  const vorn::Theme& t = CellsTheme(ctx);
  base::Arena* arena = ctx->arena;
  float w = listW - 8;
  vorn::El* el =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(float(UiRowH()))->ItemsCenter()->Shrink0()->Radius(5);
  // Headers return before the colours below, so they show neither selection nor cursor.
  if (r->isHeader) {
    return CellsIsHomeView(list) ? CellsHomeHeader(ctx, t, el, r, w) : CellsHeaderRow(ctx, t, el, r);
  }
  // Selection wins over the cursor: the border appears only on a cursor row that is not selected.
  if (r->selected) el->Bg(vorn::BackgroundSolidOf(t.list_active_background));
  else if (view->cursor == row) el->Border(1, t.border);
  // In the path place an entry not marked as a folder stands out in the danger colour.
  vorn::Rgba text = list.placeKind == kPlaceKindPath && !r->isDir ? t.danger_background : t.foreground;
  vorn::Rgba secondary = r->selected ? text : t.muted_foreground;
  CellsRowCtx rc{view, ctx, arena, &t, r, row, w, now, text, secondary};
  // When no table data is available the call adds nothing and the row continues to the general
  // layout at the end.
  if (list.placeKind == kPlaceKindPe && CellsPeRow(rc, el)) return el;
  if (list.placeKind == kPlaceKindEnvironment) {
    CellsEnvRow(rc, el);
    return el;
  }
  if (list.placeKind == kPlaceKindTailscale && CellsTailscaleRow(rc, el)) return el;
  CellsOtherRow(rc, el);
  return el;
}
