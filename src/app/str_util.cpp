// The file manager's flat helpers over names, paths, "reg://" locations, file-list rows, the UI
// font settings and modal scaffolding. Invariants: a Temp result lives in the calling thread's
// temp arena and is NUL-terminated; a function whose result does not live there leaves the temp
// arena as it found it; the path views never copy.
#include "app/str_util.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "app/app_view.h"
#include "base/str_util.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "fs/archive_path.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/base/platform.h"
#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace {

// The longest digit run ParseAsciiDigits takes: any nine digits fit an int, ten may not.
constexpr int kParseDigitsMax = 9;
// Buffers of the platform calls, as the callers' paths have always been bounded.
constexpr int kPathBuffer = 1024;
constexpr int kSizeBuffer = 32;
constexpr base::Str kRegPrefix("reg://", 6);
// The shadow pair of a modal panel: a soft drop and a tight contact line, black at about a tenth.
constexpr u8 kModalShadowAlpha = 0x1a;

bool StrUtilIsEmpty(base::Str s) { return !s.s || s.len <= 0; }

// A temp copy; the null Str for an empty text.
base::Str StrUtilTempCopy(const char* s, int n) {
  if (!s || n <= 0) return base::Str();
  return base::StrDupTemp(s, n);
}

// Index of the last separator ('/' or '\'), -1 when there is none.
int StrUtilLastSep(base::Str p) {
  for (int i = p.len - 1; i >= 0; i--) {
    if (PathIsSep(p.s[i])) return i;
  }
  return -1;
}

int StrUtilLastChar(base::Str p, char c) {
  for (int i = p.len - 1; i >= 0; i--) {
    if (p.s[i] == c) return i;
  }
  return -1;
}

}  // namespace

// --- Ownership ---

void StrSetOwned(base::Str* dst, base::Str value) {
  if (!dst) return;
  // Copy before freeing: value may be the very string *dst holds.
  base::Str copy = value.s && value.len > 0 ? base::StrDup(value) : base::Str();
  base::StrFree(*dst);
  *dst = copy;
}

// --- Names and comparison ---

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

bool AsciiIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

base::Str AsciiLowerTemp(base::Str s) {
  base::Str out = StrUtilTempCopy(s.s, s.len);
  for (int i = 0; i < out.len; i++) out.s[i] = FoldAscii(out.s[i]);
  return out;
}

int StrCmpIOrder(base::Str a, base::Str b) { return str::CmpI(a, b); }

bool FsNamesCaseSensitive(base::Str path) {
  (void)path;
  return true;  // local file systems here are case-sensitive, and stores and archives always were
}

int FsNameCmp(base::Str a, base::Str b, bool caseSensitive) {
  return caseSensitive ? base::StrCmp(a, b) : StrCmpIOrder(a, b);
}

bool FsNameEq(base::Str a, base::Str b, bool caseSensitive) { return caseSensitive ? str::Eq(a, b) : str::EqI(a, b); }

bool ParseAsciiDigits(base::Str s, int* out) {
  if (!out || StrUtilIsEmpty(s) || s.len > kParseDigitsMax) return false;
  int value = 0;
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] < '0' || s.s[i] > '9') return false;
    value = value * 10 + (s.s[i] - '0');
  }
  *out = value;
  return true;
}

// --- Paths ---

base::Str PathBaseName(base::Str path) {
  if (StrUtilIsEmpty(path)) return base::Str();
  int sep = StrUtilLastSep(path);
  base::Str name(path.s + sep + 1, path.len - sep - 1);
  if (name.len <= 0) return base::Str();
  if (name.len > 1 && name.s[name.len - 1] == '!' && ArchiveIsRoot(path)) name.len--;
  return name;
}

base::Str PathExt(base::Str path) {
  if (StrUtilIsEmpty(path)) return base::Str();
  int sep = StrUtilLastSep(path);
  base::Str name(path.s + sep + 1, path.len - sep - 1);
  int dot = StrUtilLastChar(name, '.');
  if (dot < 0) return base::Str();
  return base::Str(name.s + dot, name.len - dot);
}

base::Str PathDir(base::Str path) {
  if (StrUtilIsEmpty(path)) return base::Str();
  int sep = StrUtilLastSep(path);
  if (sep < 0) return base::Str();
  if (sep == 0) return base::Str(path.s, 1);
  if (sep == 2 && path.s[1] == ':') return base::Str(path.s, 3);
  return base::Str(path.s, sep);
}

bool PathIsDriveRoot(base::Str p) {
  if (StrUtilIsEmpty(p)) return false;
  if (p.len == 1) return PathIsSep(p.s[0]);
  char c = p.s[0];
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (!letter || p.s[1] != ':') return false;
  return p.len == 2 || (p.len == 3 && PathIsSep(p.s[2]));
}

base::Str StripOuterQuotes(base::Str s) {
  if (s.s && s.len >= 2 && s.s[0] == '"' && s.s[s.len - 1] == '"') return base::Str(s.s + 1, s.len - 2);
  return s;
}

base::Str CanonicalPathTemp(base::Str path) {
  char resolved[kPathBuffer];
  bool made = false;
  {
    TempArenaScope scope;  // the C string of the argument is not part of the result
    base::Str c = StrUtilTempCopy(path.s, path.len);
    made = c.s && base::PlatCanonicalPath(c.s, resolved, kPathBuffer);
  }
  if (made) return StrUtilTempCopy(resolved, int(strlen(resolved)));
  return StrUtilTempCopy(path.s, path.len);
}

base::Str CwdTemp() {
  char buf[kPathBuffer];
  if (!base::PlatGetCwd(buf, kPathBuffer)) return base::Str();
  return StrUtilTempCopy(buf, int(strlen(buf)));
}

base::Str EnvVarTemp(base::Str name) {
  if (StrUtilIsEmpty(name)) return base::Str();
  const char* value = nullptr;
  {
    TempArenaScope scope;
    base::Str c = StrUtilTempCopy(name.s, name.len);
    value = c.s ? getenv(c.s) : nullptr;
  }
  return value ? StrUtilTempCopy(value, int(strlen(value))) : base::Str();
}

base::Str PercentDecodeTemp(base::Str s) {
  if (StrUtilIsEmpty(s)) return base::Str();
  base::Str out = base::AllocStrTemp(s.len);
  if (!out.s) return base::Str();
  int n = base::PercentDecode(s, out.s);
  out.s[n] = 0;
  return base::Str(out.s, n);
}

void SplitCommandQuery(base::Str text, base::Str* program, base::Str* rest) {
  base::Str prog, after;
  if (!StrUtilIsEmpty(text)) {
    int end = 0;
    if (text.s[0] == '"') {
      if (text.len == 1) {
        end = 1;
        prog = text;
      } else {
        end = text.len;
        for (int i = 1; i < text.len; i++) {
          if (text.s[i] == '"') {
            end = i + 1;
            break;
          }
        }
        bool closed = end >= 2 && text.s[end - 1] == '"';
        prog = closed ? base::Str(text.s + 1, end - 2) : base::Str(text.s, end);
      }
    } else {
      while (end < text.len && !AsciiIsSpace(text.s[end])) end++;
      prog = base::Str(text.s, end);
    }
    if (end < text.len) after = base::Str(text.s + end, text.len - end);
  }
  if (program) *program = prog;
  if (rest) *rest = after;
}

// --- "reg://" locations ---

base::Str RegPathRest(base::Str path) {
  if (!RegIsPath(path)) return base::Str();
  base::Str rest(path.s + kRegPrefix.len, path.len - kRegPrefix.len);
  while (rest.len > 0 && rest.s[rest.len - 1] == '\\') rest.len--;
  return rest.len > 0 ? rest : base::Str();
}

base::Str RegChildTemp(base::Str keyPath, base::Str name) {
  base::Str rest = RegPathRest(keyPath);
  if (rest.len > 0) return str::Join(base::GetTempArena(), kRegPrefix, rest, base::Str("\\", 1), name, base::Str());
  return str::JoinTemp(kRegPrefix, name, base::Str());
}

base::Str RegParentTemp(base::Str path) {
  base::Str rest = RegPathRest(path);
  if (rest.len <= 0) return base::Str();
  int slash = StrUtilLastChar(rest, '\\');
  return str::JoinTemp(kRegPrefix, slash < 0 ? base::Str() : base::Str(rest.s, slash), base::Str());
}

base::Str RegLeafName(base::Str path) {
  base::Str rest = RegPathRest(path);
  if (rest.len <= 0) return base::Str();
  int slash = StrUtilLastChar(rest, '\\');
  return slash < 0 ? rest : base::Str(rest.s + slash + 1, rest.len - slash - 1);
}

// --- File lists ---

base::Str FileRowPathTemp(const FileList* list, int row) {
  base::Str buf = base::AllocStrTemp(kPathBuffer - 1);
  if (!buf.s) return base::Str();
  int n = FileListRowPath(list, row, buf.s, kPathBuffer);
  if (n >= kPathBuffer) {
    buf = base::AllocStrTemp(n);
    if (!buf.s) return base::Str();
    n = FileListRowPath(list, row, buf.s, n + 1);
  }
  if (n <= 0) return base::Str();
  return base::Str(buf.s, n);
}

base::Str FileSizeTemp(u64 bytes) {
  base::Str buf = base::AllocStrTemp(kSizeBuffer - 1);
  if (!buf.s) return base::Str();
  int n = FileListFormatSize(bytes, buf.s, kSizeBuffer);
  return n > 0 ? base::Str(buf.s, n) : base::Str();
}

bool FileListLoadPathSelect(FileList* list, base::Str path, base::Str* selectName) {
  char name[kPathBuffer];
  if (!FileListLoadPath(list, path, name, kPathBuffer)) return false;
  if (selectName) *selectName = StrUtilTempCopy(name, int(strlen(name)));
  return true;
}

// --- Dates and times ---

namespace {

constexpr const char* kGoTimeMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kGoTimeWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
// Each layout byte becomes at most eleven output bytes: a one-byte token ("1".."5") can carry any
// int a caller's tm holds, "-2147483648" at the widest. Sizing by that rather than by the longest
// name keeps an out-of-range field from writing past the buffer.
constexpr int kGoTimeBytesPerLayoutByte = 11;
constexpr int kGoTimeSlack = 16;
// Seconds from 1601-01-01 (where file times count from) to the Unix epoch, and ticks per second.
constexpr u64 kGoTimeEpochDiff = 11644473600ull;
constexpr u64 kGoTimeTicksPerSecond = 10000000ull;

enum GoTimeToken : u8 {
  kGoMonthLong,
  kGoMonthShort,
  kGoDayLong,
  kGoDayShort,
  kGoYear,
  kGoMonth2,
  kGoDay2,
  kGoHour12_2,
  kGoMinute2,
  kGoSecond2,
  kGoYear2,
  kGoHour24_2,
  kGoDaySpace,
  kGoPmUpper,
  kGoPmLower,
  kGoMonth1,
  kGoDay1,
  kGoHour12_1,
  kGoMinute1,
  kGoSecond1,
};

struct GoTimeTokenText {
  const char* text;
  int len;
  GoTimeToken token;
};

// Tried in this order at every layout position: the first match wins.
constexpr GoTimeTokenText kGoTimeTokens[] = {
    {"January", 7, kGoMonthLong}, {"Jan", 3, kGoMonthShort}, {"Monday", 6, kGoDayLong},
    {"Mon", 3, kGoDayShort},      {"2006", 4, kGoYear},      {"01", 2, kGoMonth2},
    {"02", 2, kGoDay2},           {"03", 2, kGoHour12_2},    {"04", 2, kGoMinute2},
    {"05", 2, kGoSecond2},        {"06", 2, kGoYear2},       {"15", 2, kGoHour24_2},
    {"_2", 2, kGoDaySpace},       {"PM", 2, kGoPmUpper},     {"pm", 2, kGoPmLower},
    {"1", 1, kGoMonth1},          {"2", 1, kGoDay1},         {"3", 1, kGoHour12_1},
    {"4", 1, kGoMinute1},         {"5", 1, kGoSecond1},
};

// Index into a table of n names; negative fields wrap instead of reading before the table.
int GoTimeWrap(int value, int n) { return ((value % n) + n) % n; }

// Writes text at *at, advancing it.
void GoTimeCopy(char** at, const char* text, int len) {
  memcpy(*at, text, size_t(len));
  *at += len;
}

// Writes a number in decimal, at least `width` wide with `pad` in front; wider values in full.
// 64-bit so that a field near the int limits (plus the year's 1900 or the month's 1) cannot
// overflow.
void GoTimeNumber(char** at, long long value, int width, char pad) {
  char digits[24];
  int n = 0;
  unsigned long long mag = value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value;
  do {
    digits[n++] = char('0' + mag % 10);
    mag /= 10;
  } while (mag);
  if (value < 0) digits[n++] = '-';
  for (int i = n; i < width; i++) *(*at)++ = pad;
  while (n > 0) *(*at)++ = digits[--n];
}

}  // namespace

base::Str FormatGoTimeTemp(base::Str layout, const tm* time) {
  if (!time) return base::Str();
  int len = layout.s && layout.len > 0 ? layout.len : 0;
  if (len > (INT32_MAX - kGoTimeSlack) / kGoTimeBytesPerLayoutByte) return base::Str();
  base::Str buf = base::AllocStrTemp(len * kGoTimeBytesPerLayoutByte + kGoTimeSlack);
  if (!buf.s) return base::Str();

  // Worked out once per call.
  const char* month = kGoTimeMonths[GoTimeWrap(time->tm_mon, 12)];
  const char* weekday = kGoTimeWeekdays[GoTimeWrap(time->tm_wday, 7)];
  int hour12 = time->tm_hour % 12;
  if (hour12 == 0) hour12 = 12;
  bool pm = time->tm_hour >= 12;
  long long year = (long long)time->tm_year + 1900;

  char* at = buf.s;
  for (int i = 0; i < len;) {
    const GoTimeTokenText* hit = nullptr;
    for (const GoTimeTokenText& t : kGoTimeTokens) {
      if (t.len <= len - i && memcmp(layout.s + i, t.text, size_t(t.len)) == 0) {
        hit = &t;
        break;
      }
    }
    if (!hit) {
      *at++ = layout.s[i++];
      continue;
    }
    i += hit->len;
    switch (hit->token) {
      case kGoMonthLong:
        GoTimeCopy(&at, month, int(strlen(month)));
        break;
      case kGoMonthShort:
        GoTimeCopy(&at, month, 3);
        break;
      case kGoDayLong:
        GoTimeCopy(&at, weekday, int(strlen(weekday)));
        break;
      case kGoDayShort:
        GoTimeCopy(&at, weekday, 3);
        break;
      case kGoYear:
        GoTimeNumber(&at, year, 1, '0');
        break;
      case kGoMonth2:
        GoTimeNumber(&at, (long long)time->tm_mon + 1, 2, '0');
        break;
      case kGoDay2:
        GoTimeNumber(&at, time->tm_mday, 2, '0');
        break;
      case kGoHour12_2:
        GoTimeNumber(&at, hour12, 2, '0');
        break;
      case kGoMinute2:
        GoTimeNumber(&at, time->tm_min, 2, '0');
        break;
      case kGoSecond2:
        GoTimeNumber(&at, time->tm_sec, 2, '0');
        break;
      case kGoYear2:
        GoTimeNumber(&at, GoTimeWrap(int(year % 100), 100), 2, '0');
        break;
      case kGoHour24_2:
        GoTimeNumber(&at, time->tm_hour, 2, '0');
        break;
      case kGoDaySpace:
        GoTimeNumber(&at, time->tm_mday, 2, ' ');
        break;
      case kGoPmUpper:
        GoTimeCopy(&at, pm ? "PM" : "AM", 2);
        break;
      case kGoPmLower:
        GoTimeCopy(&at, pm ? "pm" : "am", 2);
        break;
      case kGoMonth1:
        GoTimeNumber(&at, (long long)time->tm_mon + 1, 1, '0');
        break;
      case kGoDay1:
        GoTimeNumber(&at, time->tm_mday, 1, '0');
        break;
      case kGoHour12_1:
        GoTimeNumber(&at, hour12, 1, '0');
        break;
      case kGoMinute1:
        GoTimeNumber(&at, time->tm_min, 1, '0');
        break;
      case kGoSecond1:
        GoTimeNumber(&at, time->tm_sec, 1, '0');
        break;
    }
  }
  *at = 0;
  return base::Str(buf.s, int(at - buf.s));
}

base::Str FormatGoTimeNowTemp(base::Str layout) {
  time_t now = time(nullptr);
  tm local;
  if (now == time_t(-1) || !localtime_r(&now, &local)) return base::Str();
  return FormatGoTimeTemp(layout, &local);
}

base::Str FormatGoFileTimeTemp(base::Str layout, u64 fileTime) {
  u64 seconds = fileTime / kGoTimeTicksPerSecond;
  // Before the Unix epoch, or within its first second: the epoch itself.
  time_t unix = seconds > kGoTimeEpochDiff ? time_t(seconds - kGoTimeEpochDiff) : time_t(0);
  tm local;
  if (!localtime_r(&unix, &local)) return base::Str();
  return FormatGoTimeTemp(layout, &local);
}

// --- UI metrics and style ---

int UiFont() {
  int size = SettingsUiFontSize();
  if (size <= 0) return kUiFontDefault;
  return size < kUiFontMin ? kUiFontMin : size > kUiFontMax ? kUiFontMax : size;
}

int UiRowH() {
  // Nine points of the row are its padding: 13-point text in a 22-point row.
  constexpr int kRowPadding = 9;
  return UiFont() + kRowPadding;
}

void AppChangeUiFont(vorn::App* app, int delta) {
  (void)app;  // the size is one setting for every window of the process
  int size = UiFont() + delta;
  if (size < kUiFontMin || size > kUiFontMax) return;
  SettingsSetUiFontSize(size);
  AppInvalidateFmWindows();
}

void AppResetUiFont(vorn::App* app) {
  (void)app;
  SettingsSetUiFontSize(kUiFontDefault);
  AppInvalidateFmWindows();
}

u8 UiFontFamily() {
  base::Str name = SettingsUiFontName();
  if (StrUtilIsEmpty(name) || str::EqI(name, "default")) return 0;
  return vorn::FontFamilyIntern(name);
}

base::SizeF UiMeasureText(vorn::PaintCtx* pc, base::Str text, float size, bool bold) {
  constexpr int kBoldWeightClass = 7;  // 700
  int style = (bold ? kBoldWeightClass : 0) | (int(UiFontFamily()) << vorn::kTextFamilyShift);
  return vorn::MeasureText(pc, text, size, 0, false, style, 0);
}

vorn::InputEditorStyle AppInputStyle(const vorn::Theme& theme, float fontSize) {
  constexpr float kSelectionOpacity = 0.4f;
  vorn::InputEditorStyle style;
  style.text_color = theme.foreground;
  style.placeholder_color = theme.muted_foreground;
  style.caret_color = theme.caret;
  style.selection_color = vorn::ThemeScaleAlpha(theme.selection_background, kSelectionOpacity);
  style.font_size = fontSize;
  return style;
}

vorn::El* AppModalPanel(vorn::Ctx* ctx, float width, float maxHeight) {
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  return vorn::Div(vorn::CtxArena(ctx))
      ->FlexCol()
      ->W(width)
      ->MaxH(maxHeight)
      ->Bg(vorn::ThemeTokenByKey(t, "popover.background"))
      ->Border(1, t.border)
      ->Radius(t.radius_lg)
      ->StopMouseDown();
}

vorn::El* AppModalScrim(vorn::Ctx* ctx, vorn::El* panel, vorn::Listener onPress) {
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  if (panel) {
    vorn::Rgba shade{0, 0, 0, kModalShadowAlpha};
    const vorn::BoxShadow shadows[2] = {{0, 1, 1.5f, 0, shade, 0}, {0, 1, 1, -1, shade, 0}};
    panel->Shadows(shadows, 2);
  }
  vorn::El* scrim = vorn::Div(arena)
                        ->Absolute()
                        ->Top(0)
                        ->Right(0)
                        ->Bottom(0)
                        ->Left(0)
                        ->Bg(vorn::ThemeTokenByKey(t, "overlay"))
                        ->Flex()
                        ->ItemsCenter()
                        ->JustifyCenter()
                        ->OnMouseDown(onPress);
  if (panel) scrim->Child(panel);
  return scrim;
}

// --- Clipboard ---

bool ClipboardSetJoinedLines(vorn::Window* window, const base::Str* items, int count, bool quote) {
  if (!window || !items || count <= 0) return false;
  TempArenaScope scope;  // the joined text goes to the clipboard, not to the caller
  int quotes = quote ? 2 : 0, total = 0;
  for (int i = 0; i < count; i++) total += (items[i].len > 0 ? items[i].len : 0) + quotes + (i > 0 ? 2 : 0);
  base::Str text = base::AllocStrTemp(total);
  if (!text.s) return false;
  char* at = text.s;
  for (int i = 0; i < count; i++) {
    if (i > 0) *at++ = '\r', *at++ = '\n';
    if (quote) *at++ = '"';
    if (items[i].s && items[i].len > 0) memcpy(at, items[i].s, size_t(items[i].len)), at += items[i].len;
    if (quote) *at++ = '"';
  }
  *at = 0;
  vorn::ClipboardSetText(window, base::Str(text.s, total));
  return true;
}
