// The hex view: a paged window over a file's bytes with go-to and a background search. The
// view reads only the page around the visible rows; the search reads the file in chunks of
// about 1 MiB on its own thread with its own reader, so neither ever holds the whole file.

#include "text_tab/hex_view.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "file_list/file_filter.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_menu.h"
#include "transfer/file_transfer.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/window_chrome.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/notifications.h"

namespace {

// A fresh page of 262144 bytes starts 65536 before the top, and at most 131072 are shown, so
// another 65536 are left below. Short scrolls either way then need no read.
constexpr int kHexSpanMax = 131072;    // the most bytes one frame shows
constexpr u64 kHexPageBefore = 65536;  // a page starts this far before the top
constexpr float kHexGap = 16;          // between a row's columns
constexpr float kHexTrackW = 12;
constexpr float kHexThumbW = 8;
constexpr float kHexThumbMinH = 24;
constexpr float kHexWheelStep = 20;  // wheel units per row
constexpr int kHexMaxBytesPerRow = 256;
constexpr int kHexRowBufBytes = kHexMaxBytesPerRow * 3 + 1;

// Key codes of the kit's key events.
constexpr int kHexKeyEscape = 27;
constexpr int kHexKeyPageUp = 33;
constexpr int kHexKeyPageDown = 34;
constexpr int kHexKeyEnd = 35;
constexpr int kHexKeyHome = 36;
constexpr int kHexKeyUp = 38;
constexpr int kHexKeyDown = 40;
constexpr int kHexKeyF = 'F';
constexpr int kHexKeyG = 'G';
constexpr int kHexKeyF3 = 114;

// Prompt kinds of the text tab's prompt.
constexpr int kHexPromptGoTo = 8;
constexpr int kHexPromptFind = 9;

// Counts records between HexSearchNew and HexSearchFree. It is atomic because the last free may
// happen on the search thread as well as on the window's.
std::atomic<int> gHexSearchesLive{0};

char HexDigitUpper(unsigned v) { return "0123456789ABCDEF"[v & 15]; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hex digits of v (at least 1).
int HexDigitsOf(u64 v) {
  int d = 1;
  while (v >= 16) {
    v >>= 4;
    d++;
  }
  return d;
}

// Rounds up so that a partial last row counts: 33 bytes at 16 per row give 3 rows. bytesPerRow
// must not be 0.
u64 HexTotalRows(const HexView* hex) {
  u64 n = u64(hex->bytesPerRow);
  return (hex->size + n - 1) / n;
}

// The row at the top when the last page is shown: 100 rows in total with 40 visible give 60. A
// file that fits gives 0.
u64 HexLastTopRow(const HexView* hex) {
  u64 total = HexTotalRows(hex);
  u64 rows = u64(hex->rows > 0 ? hex->rows : 1);
  return total > rows ? total - rows : 0;
}

HexSearch* HexSearchNew() {
  HexSearch* s = new (std::nothrow) HexSearch();
  if (s) gHexSearchesLive.fetch_add(1);
  return s;
}

// The mutex lives inside the record, so callers copy the flags they need and unlock before they
// come here.
void HexSearchFree(HexSearch* s) {
  if (!s) return;
  base::StrFree(s->path);
  delete s;
  gHexSearchesLive.fetch_sub(1);
}

// Reads len bytes at both pointers, so the caller must have checked that a whole needle fits. Only
// A to Z are folded; bytes above 127 must be equal.
bool HexMatchAt(const u8* at, const u8* needle, int len, bool ignoreCase) {
  if (!ignoreCase) return memcmp(at, needle, size_t(len)) == 0;
  for (int i = 0; i < len; i++) {
    u8 a = at[i], b = needle[i];
    if (a >= 'A' && a <= 'Z') a = u8(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = u8(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Polled once per chunk, so a cancelled thread may still finish scanning the chunk it is on.
bool HexCancelled(HexSearch* s) {
  s->mutex.Lock();
  bool cancel = s->cancel;
  s->mutex.Unlock();
  return cancel;
}

void HexAddProgress(HexSearch* s, u64 n) {
  s->mutex.Lock();
  s->progress += n;
  s->mutex.Unlock();
}

// The forward search from s->start; true with *at on a match.
bool HexSearchForward(HexSearch* s, const TextFileReader& reader, u64 size, u8* buf, u64* at) {
  u64 n = u64(s->needleLen);
  // Tested before the subtraction below, which would wrap around to a huge offset for a file
  // shorter than the needle.
  if (size < n) return false;
  u64 last = size - n;
  u64 offset = s->start;
  if (offset > last) return false;
  while (offset <= last) {
    if (HexCancelled(s)) return false;
    // A full read holds 1048576 candidate positions, each with a whole needle behind it. The read
    // may be shorter near the end of the file, and the loop below goes by what arrived.
    int count = reader.ReadAt(offset, buf, s->needleLen + kHexChunkExtra);
    if (count < s->needleLen) return false;
    for (int i = 0; i <= count - s->needleLen; i++) {
      if (HexMatchAt(buf + i, s->needle, s->needleLen, s->ignoreCase)) {
        HexAddProgress(s, u64(i) + 1);
        *at = offset + u64(i);
        return true;
      }
    }
    // Moves on by the positions examined, not the bytes read, so the next chunk rereads needleLen
    // - 1 bytes and a match across the border is found. With a 4-byte needle, 1048579 bytes read
    // advance by 1048576. The step is at least 1 because count is no less than needleLen.
    u64 advance = u64(count - s->needleLen) + 1;
    HexAddProgress(s, advance);
    offset += advance;
  }
  return false;
}

// The backward search from s->start down to offset 0; true with *at on a match.
bool HexSearchBackward(HexSearch* s, const TextFileReader& reader, u64 size, u8* buf, u64* at) {
  u64 n = u64(s->needleLen);
  // The marker is the largest u64, so without this test the clamp below would turn it into a
  // search of the whole file from its end.
  if (s->start == kHexBeforeStart || size < n) return false;
  u64 last = size - n;
  u64 c = s->start < last ? s->start : last;
  for (;;) {
    if (HexCancelled(s)) return false;
    u64 chunkStart = c > u64(kHexChunkExtra) ? c - u64(kHexChunkExtra) : 0;
    // Enough bytes for a needle that begins at c, the highest candidate. As c is at most size - n,
    // this does not reach past the size.
    int want = int(c - chunkStart + n);
    int count = reader.ReadAt(chunkStart, buf, want);
    // Unlike the forward search, this one needs the full read: the missing bytes would belong to
    // the highest candidates, which are compared first.
    if (count < want) return false;
    // The test comes before the decrement, so p runs from c down to chunkStart inclusive and the
    // loop also ends properly when chunkStart is 0, where an unsigned p >= 0 would hold forever.
    for (u64 p = c + 1; p-- > chunkStart;) {
      if (HexMatchAt(buf + (p - chunkStart), s->needle, s->needleLen, s->ignoreCase)) {
        HexAddProgress(s, c - p + 1);
        *at = p;
        return true;
      }
    }
    HexAddProgress(s, c - chunkStart + 1);
    // Must come before the step to chunkStart - 1, which would wrap at 0.
    if (chunkStart == 0) return false;
    c = chunkStart - 1;
  }
}

// --- The active tab ---

// The active tab's view when the tab has this uid; null otherwise.
HexView* HexActiveWithUid(AppView* view, u64 uid) {
  // The listeners carry the tab's int uid widened through i64; the same widening here makes the
  // two compare equal. A click that arrives after the active tab has changed finds no view and
  // does nothing.
  HexView* hex = TextActiveHex(view);
  return hex && u64(i64(view->textEditor->uid)) == uid ? hex : nullptr;
}

void HexRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

void HexOpenPrompt(AppView* view, vorn::Ctx* ctx, int kind, base::Str text) {
  TextMenuOpenPrompt(view, ctx, kind, text, false);
  HexRedraw(ctx);
}

void HexOpenFindPrompt(AppView* view, vorn::Ctx* ctx, HexView* hex) {
  HexOpenPrompt(view, ctx, kHexPromptFind, hex->searchText);
}

void HexOpenGoToPrompt(AppView* view, vorn::Ctx* ctx, HexView* hex) {
  // The 0x prefix makes HexParseOffset read the prefilled text as hexadecimal even if it has no
  // letters: 0x0010 is 16, while a bare 0010 would be 10.
  base::Str text = base::fmt("0x%s", HexOffsetTemp(hex->top, hex->size));
  HexOpenPrompt(view, ctx, kHexPromptGoTo, text);
}

// Next (forward) or previous match; without a search text, the Find prompt.
void HexFindAgain(AppView* view, vorn::Ctx* ctx, HexView* hex, bool forward) {
  if (hex->searchText.len <= 0) {
    HexOpenFindPrompt(view, ctx, hex);
    return;
  }
  HexFindStart(hex, ctx, forward, false);
  HexRedraw(ctx);
}

// --- Pointer ---

float HexThumbH(const HexView* hex) {
  // The height is the visible share of the rows, with a floor of 24: on a 300-point track, 40 of
  // 400 rows give 30, and 40 of 4000 would give 3 but get 24.
  float trackH = hex->track.h;
  u64 total = HexTotalRows(hex);
  float share = total > 0 ? float(double(hex->rows) / double(total)) : 1;
  if (share > 1) share = 1;
  float h = trackH * share;
  return h < kHexThumbMinH ? kHexThumbMinH : h;
}

// Puts the thumb's centre under the pointer's y.
void HexThumbTo(HexView* hex, float y) {
  float thumbH = HexThumbH(hex);
  float range = hex->track.h - thumbH;
  if (range <= 0) return;
  // The inverse of the position HexThumb draws at. With a track at y 100, 324 high, and a 24-point
  // thumb, a pointer at 262 gives (262 - 100 - 12) / 300 = 0.5, half of the last top offset.
  float f = (y - hex->track.y - thumbH / 2) / range;
  if (f < 0) f = 0;
  if (f > 1) f = 1;
  u64 n = u64(hex->bytesPerRow);
  u64 lastTop = HexLastTopOffset(hex);
  // Whole rows only, so that top stays a multiple of bytesPerRow.
  u64 row = u64(double(f) * double(lastTop)) / n;
  hex->top = row * n;
  HexClampTop(hex);
}

// --- Rendering ---

vorn::El* HexMonoText(vorn::Ctx* ctx, base::Str text, vorn::Rgba colour, u8 family) {
  // The text is copied into the frame's arena because callers pass stack buffers and temporary
  // strings that are gone before the element is drawn.
  vorn::El* el = vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))->Font(kHexFontSize)->Fg(colour);
  el->Mono()->Shrink0();
  if (family) el->FontFamilyId(family);
  return el;
}

vorn::El* HexRowEl(vorn::Ctx* ctx) {
  return vorn::Div(ctx->arena)->FlexRow()->H(kHexRowH)->Shrink0()->ItemsCenter()->Gap(kHexGap);
}

// The width of one monospace character at the view's size; 0 without a window to measure in.
float HexCharWidth(vorn::Ctx* ctx, u8 family) {
  // A width of 0 makes HexLayout fall back to 16 bytes per row.
  if (!ctx || !ctx->window) return 0;
  int style = vorn::kTextMono | (int(family) << vorn::kTextFamilyShift);
  base::SizeF s =
      vorn::MeasureText(&ctx->window->paint, base::Str("0123456789ABCDEF"), kHexFontSize, 0, false, style, 0);
  return s.w / 16;
}

// A data row: offset, bytes and characters, the selected bytes highlighted.
vorn::El* HexDataRow(vorn::Ctx* ctx, const HexView* hex, u64 offset, const u8* bytes, int count, u8 family) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* row = HexRowEl(ctx);
  row->Child(HexMonoText(ctx, HexOffsetTemp(offset, hex->size), t.base_blue, family));
  vorn::El* hexEl = HexMonoText(ctx, HexBytesTemp(bytes, count, hex->bytesPerRow), t.foreground, family);
  vorn::El* chars = HexMonoText(ctx, HexCharsTemp(bytes, count), t.muted_foreground, family);
  if (hex->hasSelection && hex->selLen > 0) {
    // Cuts the selection to this row as a half-open range. A selection of 4 bytes at 30 gives a =
    // 14, b = 16 in the row at 16, and a = 0, b = 2 in the row at 32. Rows it does not touch end
    // with from >= to and get no highlight.
    u64 selEnd = hex->selStart + u64(hex->selLen);
    u64 rowEnd = offset + u64(count);
    u64 from = hex->selStart > offset ? hex->selStart : offset;
    u64 to = selEnd < rowEnd ? selEnd : rowEnd;
    if (from < to) {
      int a = int(from - offset), b = int(to - offset);
      vorn::Rgba wash = vorn::RgbaOpacity(t.warning_background, 0.5f);
      // The spans go into the same arena as the elements that are handed pointers to them. If the
      // memory can't be had, the row is still shown, just without its highlight.
      void* mem = ctx->arena ? ctx->arena->Push(sizeof(vorn::TextSpan) * 2, alignof(vorn::TextSpan), true) : nullptr;
      vorn::TextSpan* spans = mem ? new (mem) vorn::TextSpan[2] : nullptr;
      if (spans) {
        // Each byte takes three characters in the hex column, two digits and a space; the - 1
        // leaves out the space after the last selected byte. Bytes 14 and 15 cover characters 42
        // to 46.
        spans[0].start = a * 3;
        spans[0].end = b * 3 - 1;
        spans[1].start = a;
        spans[1].end = b;
        for (int i = 0; i < 2; i++) {
          spans[i].color = t.foreground;
          spans[i].background = wash;
        }
        hexEl->Spans(&spans[0], 1)->Washes(&spans[0], 1);
        chars->Spans(&spans[1], 1)->Washes(&spans[1], 1);
      }
    }
  }
  row->Child(hexEl);
  row->Child(chars);
  return row;
}

vorn::El* HexHeaderRow(vorn::Ctx* ctx, const HexView* hex, u8 family) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  int d = HexOffsetDigits(hex->size);
  // Blanks as wide as the offset column, so that the column numbers stand over their bytes.
  char pad[24];
  int p = d < int(sizeof pad) - 1 ? d : int(sizeof pad) - 1;
  memset(pad, ' ', size_t(p));
  // Filled without a bounds check of its own: it relies on HexLayout keeping bytesPerRow at 256 or
  // less, which needs 767 characters.
  char cols[kHexRowBufBytes];
  int len = 0;
  for (int i = 0; i < hex->bytesPerRow; i++) {
    if (i > 0) cols[len++] = ' ';
    cols[len++] = HexDigitUpper(unsigned(i) >> 4);
    cols[len++] = HexDigitUpper(unsigned(i));
  }
  vorn::El* row = HexRowEl(ctx);
  row->Child(HexMonoText(ctx, base::Str(pad, p), t.base_blue, family));
  row->Child(HexMonoText(ctx, base::Str(cols, len), t.base_blue, family));
  // With 8 bytes per row the longer label, 12 characters, would be wider than the column under it.
  row->Child(HexMonoText(ctx, base::Str(hex->bytesPerRow < 12 ? "Text" : "Decoded text"), t.base_blue, family));
  return row;
}

vorn::El* HexThumb(vorn::Ctx* ctx, const HexView* hex) {
  u64 lastTop = HexLastTopOffset(hex);
  // No thumb when the whole file fits, which also keeps the division below from dividing by 0, nor
  // before the first frame has measured the track.
  if (lastTop == 0 || hex->track.h <= 0) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  float h = HexThumbH(hex);
  float y = float(double(hex->top) / double(lastTop)) * (hex->track.h - h);
  vorn::El* thumb = vorn::Div(ctx->arena)->Absolute()->Left(2)->Top(y)->W(kHexThumbW)->H(h)->Radius(3);
  return thumb->Bg(vorn::BackgroundSolidOf(vorn::RgbaOpacity(t.muted_foreground, 0.4f)));
}

vorn::El* HexStatusButton(vorn::Ctx* ctx, AppView* view, const char* id, const char* label, const char* tip,
                          void (*fn)(AppView*, vorn::Ctx*, const vorn::ClickEvent*, u64), int uid) {
  vorn::Listener l = vorn::ListenWithArg(vorn::Entity<AppView>{view->entity}, fn, u64(i64(uid)));
  return vorn::component::Button::New(ctx, base::Str(id))
      ->Ghost()
      ->WithSize(vorn::UiSize::XSmall())
      ->Label(base::Str(label))
      ->Tooltip(base::Str(tip))
      ->OnClick(l)
      ->IntoEl();
}

}  // namespace

// --- Status bar listeners ---

void HexOnViewAsText(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 uid) {
  if (!HexActiveWithUid(view, uid)) return;
  TextTabToggleHex(view, ctx);
  HexRedraw(ctx);
}

void HexOnGoTo(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 uid) {
  if (HexView* hex = HexActiveWithUid(view, uid)) HexOpenGoToPrompt(view, ctx, hex);
}

void HexOnFind(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 uid) {
  if (HexView* hex = HexActiveWithUid(view, uid)) HexOpenFindPrompt(view, ctx, hex);
}

void HexOnFindNext(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 uid) {
  if (HexView* hex = HexActiveWithUid(view, uid)) HexFindAgain(view, ctx, hex, true);
}

void HexOnFindPrev(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 uid) {
  if (HexView* hex = HexActiveWithUid(view, uid)) HexFindAgain(view, ctx, hex, false);
}

void HexOnFindCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 uid) {
  if (HexView* hex = HexActiveWithUid(view, uid)) {
    HexCancelSearch(hex);
    HexRedraw(ctx);
  }
}

// --- Life ---

HexView* HexViewOpen(base::Str path) {
  TextFileReader* reader = new (std::nothrow) TextFileReader(path);
  if (!reader || !*reader) {
    delete reader;
    return nullptr;
  }
  HexView* hex = new (std::nothrow) HexView();
  u8* page = static_cast<u8*>(calloc(1, kHexPageBytes));
  base::Str copy = base::StrDup(path);
  // The three allocations are checked together, since deleting or freeing a null pointer does
  // nothing. An empty path may give a null copy without that being a failure.
  if (!hex || !page || (path.len > 0 && !copy.s)) {
    delete reader;
    delete hex;
    free(page);
    base::StrFree(copy);
    return nullptr;
  }
  hex->reader = reader;
  hex->page = page;
  hex->path = copy;
  // Read before the first layout, because the offset column's width and the row counts come from
  // it.
  reader->GetSize(&hex->size);
  return hex;
}

void HexViewFree(HexView* hex) {
  if (!hex) return;
  // A running thread has its own path copy and reader in or beside the record, so the view's can
  // be freed right after this without waiting for it.
  HexCancelSearch(hex);
  delete hex->reader;
  free(hex->page);
  base::StrFree(hex->path);
  base::StrFree(hex->searchText);
  delete hex;
}

// --- Layout and formatting ---

void HexClampTop(HexView* hex) {
  if (!hex || hex->bytesPerRow <= 0) return;
  u64 n = u64(hex->bytesPerRow);
  u64 row = hex->top / n;
  u64 last = HexLastTopRow(hex);
  // Also restores the row alignment after the row width has changed: a top of 160 at 24 bytes per
  // row becomes 144.
  hex->top = n * (row < last ? row : last);
}

void HexScrollRows(HexView* hex, i64 rows) {
  if (!hex) return;
  u64 n = u64(hex->bytesPerRow);
  if (rows < 0) {
    // Adding 1 before the negation keeps the most negative i64 from overflowing: -3 gives 2 + 1 =
    // 3.
    u64 by = u64(-(rows + 1)) + 1;
    // Compared in rows rather than bytes, so neither the product nor the subtraction can wrap.
    hex->top = by > hex->top / n ? 0 : hex->top - by * n;
  } else if (rows > 0) {
    // Limits the step to the rows left plus one, so that a huge row count can't overflow by * n.
    // What still goes past the end is cut to the size and then clamped to the last page.
    u64 room = hex->size > hex->top ? (hex->size - hex->top) / n + 1 : 0;
    u64 by = u64(rows) < room ? u64(rows) : room;
    hex->top += by * n;
    if (hex->top > hex->size) hex->top = hex->size;
  }
  HexClampTop(hex);
}

u64 HexLastTopOffset(const HexView* hex) {
  u64 n = u64(hex->bytesPerRow);
  u64 whole = hex->size / n;
  u64 last = HexLastTopRow(hex);
  // For 1000 bytes at 16 per row with 40 rows visible there are 63 rows, so the last page starts
  // at row 23, offset 368.
  return n * (whole < last ? whole : last);
}

// The largest offset in the file is size - 1, so 256 bytes need two digits (FF), not three.
int HexOffsetDigits(u64 size) { return size > 0 ? HexDigitsOf(size - 1) : 1; }

base::Str HexOffsetTemp(u64 offset, u64 size) {
  int d = HexOffsetDigits(size);
  // The status text also formats the offset after the last byte, which can need one digit more
  // than the column: in a 256-byte file that is 100.
  int own = HexDigitsOf(offset);
  if (own > d) d = own;
  char buf[17];
  for (int i = d - 1; i >= 0; i--) {
    buf[i] = HexDigitUpper(unsigned(offset & 15));
    offset >>= 4;
  }
  return base::StrDupTemp(buf, d);
}

base::Str HexBytesTemp(const u8* bytes, int count, int bytesPerRow) {
  // Both limits protect the fixed buffer below, which holds at most 256 bytes' worth of digits and
  // spaces.
  if (bytesPerRow > kHexMaxBytesPerRow) bytesPerRow = kHexMaxBytesPerRow;
  if (count > bytesPerRow) count = bytesPerRow;
  char buf[kHexRowBufBytes];
  int len = 0;
  for (int i = 0; i < bytesPerRow; i++) {
    if (i > 0) buf[len++] = ' ';
    // Past the end of a short row, blanks take the digits' place, so the character column still
    // lines up with the rows above.
    if (i < count) {
      buf[len++] = HexDigitUpper(bytes[i] >> 4);
      buf[len++] = HexDigitUpper(bytes[i]);
    } else {
      buf[len++] = ' ';
      buf[len++] = ' ';
    }
  }
  return base::StrDupTemp(buf, len);
}

base::Str HexCharsTemp(const u8* bytes, int count) {
  if (count > kHexMaxBytesPerRow) count = kHexMaxBytesPerRow;
  char buf[kHexMaxBytesPerRow];
  for (int i = 0; i < count; i++) buf[i] = bytes[i] >= 32 && bytes[i] <= 126 ? char(bytes[i]) : '.';
  return base::StrDupTemp(buf, count > 0 ? count : 0);
}

const u8* HexLayout(HexView* hex, float charW, int* visible) {
  *visible = 0;
  // 1. Bytes per row from the content width of the last frame.
  if (hex->content.w > 0) {
    // Used until a character width is known.
    int n = 16;
    if (charW > 0) {
      double d = HexOffsetDigits(hex->size);
      // A row of n bytes takes d offset digits, 3n - 1 characters of hex and n of text: 4n + (d -
      // 1) in all, besides the fixed 54. With a width of 800, 8 digits and characters 8 wide, (800
      // - 54 - 56) / 32 gives 21 columns, cut to two groups of 8, so 16 bytes.
      double cols = std::trunc((double(hex->content.w) - 54 - (d - 1) * charW) / (4 * double(charW)));
      double groups = std::trunc(cols / 8);
      // At least one group even in a very narrow window, since bytesPerRow is a divisor all over
      // this code; the upper limit matches the row buffers.
      if (groups < 1) groups = 1;
      if (groups > kHexMaxBytesPerRow / 8) groups = kHexMaxBytesPerRow / 8;
      n = int(groups) * 8;
    }
    hex->bytesPerRow = n;
  }
  // 2. Rows from the content height.
  if (hex->content.h > 0) {
    // One row's height goes to the header: 500 points hold 25 rows, so 24 of data. At least one
    // data row remains however low the content is.
    int r = int(hex->content.h / kHexRowH);
    hex->rows = r < 3 ? 1 : r - 1;
  }
  // 3.
  HexClampTop(hex);
  // 4. Paging.
  u64 span = u64(hex->bytesPerRow) * u64(hex->rows);
  if (span > u64(kHexSpanMax)) span = kHexSpanMax;
  u64 pageEnd = hex->pageStart + u64(hex->pageLen);
  // Reads again when the top lies before the page, or when the rows run past its end and the page
  // is empty, full (more of the file may follow) or ends before the top. A partly filled page that
  // still covers the top is taken as the end of the file, so it isn't read again on every frame.
  bool stale =
      hex->top < hex->pageStart ||
      (pageEnd < hex->top + span && (hex->pageLen == 0 || hex->pageLen == kHexPageBytes || pageEnd < hex->top));
  if (stale) {
    // The size is refreshed with the page, so a file that has grown or shrunk is noticed here.
    // That is why the top is clamped a second time after the read.
    hex->reader->GetSize(&hex->size);
    hex->pageStart = hex->top > kHexPageBefore ? hex->top - kHexPageBefore : 0;
    int got = hex->reader->ReadAt(hex->pageStart, hex->page, kHexPageBytes);
    hex->pageLen = got > 0 ? got : 0;
    pageEnd = hex->pageStart + u64(hex->pageLen);
  }
  // 5.
  HexClampTop(hex);
  // No bytes to show: the read gave nothing, or the clamped top fell outside the page. *visible is
  // still 0 then.
  if (hex->top < hex->pageStart || hex->top >= pageEnd) return nullptr;
  u64 n = pageEnd - hex->top;
  *visible = int(n < span ? n : span);
  // Points into the view's page buffer, so it holds only until a later layout reads a new page.
  return hex->page + (hex->top - hex->pageStart);
}

base::Str HexStatusTemp(const HexView* hex) {
  if (HexSearch* s = hex->search) {
    // Only size and progress change while the thread runs and need the lock; forward and start
    // were set before it began.
    s->mutex.Lock();
    u64 size = s->size, progress = s->progress;
    s->mutex.Unlock();
    u64 span = 0;
    // The size is 0 until the thread has opened the file, which shows as 0%. A forward search from
    // 1000 in 5000 bytes has a span of 4000, so 1000 positions examined are 25%.
    if (s->forward) span = size > s->start ? size - s->start : 0;
    else span = s->start == kHexBeforeStart ? 0 : s->start;
    u64 pct = span > 0 ? (progress >= span ? 100 : progress * 100 / span) : 0;
    if (pct > 100) pct = 100;
    return base::fmt("Searching, %d%%", int(pct));
  }
  // The offset after the last byte shown: the rows' span within the page around the top.
  u64 span = u64(hex->bytesPerRow) * u64(hex->rows);
  if (span > u64(kHexSpanMax)) span = kHexSpanMax;
  u64 pageEnd = hex->pageStart + u64(hex->pageLen);
  u64 end = hex->top;
  // Comparing the rest of the page with the span gives the same end as the rows drawn by
  // HexLayout.
  if (hex->top >= hex->pageStart && hex->top < pageEnd) end = pageEnd - hex->top < span ? pageEnd : hex->top + span;
  base::Str size = hex->size < 1024 ? base::fmt("%s B", FormatCountTemp(i64(hex->size))) : TransferSizeTemp(hex->size);
  return base::fmt("%s - %s of %s", HexOffsetTemp(hex->top, hex->size), HexOffsetTemp(end, hex->size), size);
}

// --- Go to and search ---

bool HexViewGoTo(HexView* hex, u64 offset) {
  if (!hex) return false;
  if (!(offset < hex->size || (hex->size == 0 && offset == 0))) return false;
  hex->hasSelection = true;
  hex->selStart = offset;
  hex->selLen = 1;
  u64 n = u64(hex->bytesPerRow);
  // Rounds down to the row's start: offset 100 at 16 per row gives 96. Near the end of the file
  // the clamp moves the top up, so the row is then visible but not first.
  hex->top = offset / n * n;
  HexClampTop(hex);
  return true;
}

bool HexParseOffset(base::Str text, u64* offset) {
  if (!offset) return false;
  while (text.len > 0 && text.s[0] == ' ') {
    text.s++;
    text.len--;
  }
  while (text.len > 0 && text.s[text.len - 1] == ' ') text.len--;
  int base = 10;
  if (text.len >= 3 && text.s[0] == '0' && (text.s[1] == 'x' || text.s[1] == 'X')) {
    base = 16;
    text.s += 2;
    text.len -= 2;
  } else if (text.len >= 2 && (text.s[text.len - 1] == 'h' || text.s[text.len - 1] == 'H')) {
    base = 16;
    text.len--;
  } else {
    // A bare text with a letter from a to f is hexadecimal, one without is decimal, so 1f is 31
    // but 10 is ten. Other characters are not refused here but by the digit loop.
    for (int i = 0; i < text.len; i++) {
      char c = text.s[i];
      if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) base = 16;
    }
  }
  if (text.len <= 0) return false;
  u64 v = 0;
  for (int i = 0; i < text.len; i++) {
    int digit = base == 16 ? HexDigitValue(text.s[i]) : (text.s[i] >= '0' && text.s[i] <= '9' ? text.s[i] - '0' : -1);
    if (digit < 0) return false;
    // Checks before multiplying that the new value still fits in 64 bits. On this and the other
    // failures *offset keeps its old value.
    if (v > (~0ull - u64(digit)) / u64(base)) return false;
    v = v * u64(base) + u64(digit);
  }
  *offset = v;
  return true;
}

bool HexParseNeedle(base::Str text, u8* buf, int capacity, int* length, bool* ignoreCase) {
  if (!buf || !length || !ignoreCase || capacity <= 0) return false;
  // "text": its bytes with case.
  if (text.len >= 2 && text.s[0] == '"' && text.s[text.len - 1] == '"') {
    // An empty pair of quotes is refused. A single quote mark on its own is too short for this
    // branch and is searched for as plain text.
    int n = text.len - 2;
    if (n <= 0 || n > capacity) return false;
    memcpy(buf, text.s + 1, size_t(n));
    *length = n;
    *ignoreCase = false;
    return true;
  }
  // 0x...: bytes, two digits each, spaces and commas between.
  if (text.len > 2 && text.s[0] == '0' && (text.s[1] == 'x' || text.s[1] == 'X')) {
    int n = 0;
    int i = 2;
    while (i < text.len) {
      char c = text.s[i];
      if (c == ' ' || c == ',') {
        i++;
        continue;
      }
      // A digit with a separator or the end after it is a byte of its own, so 0x4D 5A,1 gives 4D
      // 5A 01. A wrong character makes the whole text fail rather than fall through to a plain
      // text search.
      int hi = HexDigitValue(c);
      if (hi < 0) return false;
      int value = hi;
      i++;
      if (i < text.len && text.s[i] != ' ' && text.s[i] != ',') {
        int lo = HexDigitValue(text.s[i]);
        if (lo < 0) return false;
        value = hi * 16 + lo;
        i++;
      }
      if (n >= capacity) return false;
      buf[n++] = u8(value);
    }
    if (n == 0) return false;
    *length = n;
    *ignoreCase = false;
    return true;
  }
  // Anything else: its own bytes, ignoring ASCII case.
  if (text.len <= 0 || text.len > capacity) return false;
  memcpy(buf, text.s, size_t(text.len));
  *length = text.len;
  *ignoreCase = true;
  return true;
}

void HexSearchThread(HexSearch* s) {
  if (!s) return;
  u64 at = 0;
  bool found = false;
  TextFileReader reader(s->path);
  if (reader) {
    u64 size = 0;
    reader.GetSize(&size);
    s->mutex.Lock();
    s->size = size;
    s->mutex.Unlock();
    // Fits the largest read of either direction: 1048575 bytes plus the needle.
    u8* buf = static_cast<u8*>(malloc(size_t(s->needleLen) + kHexChunkExtra));
    if (buf) {
      found = s->forward ? HexSearchForward(s, reader, size, buf, &at) : HexSearchBackward(s, reader, size, buf, &at);
      free(buf);
    }
  }
  // Reached on every path, also when the file can't be opened or the buffer can't be had, so the
  // view sees done in those cases too.
  s->mutex.Lock();
  // A cancelled search reports no match.
  s->found = found && !s->cancel;
  s->foundOffset = at;
  s->done = true;
  // done is set and abandoned is read under one lock, as HexCancelSearch reads done and sets
  // abandoned under one. Whichever comes second sees the other's flag, so exactly one side frees
  // the record.
  bool abandoned = s->abandoned;
  s->mutex.Unlock();
  // Tests the local copy: unless the search was abandoned, the view may free the record as soon as
  // the mutex is released.
  if (abandoned) HexSearchFree(s);
}

void HexCancelSearch(HexView* hex) {
  if (!hex || !hex->search) return;
  HexSearch* s = hex->search;
  hex->search = nullptr;
  s->mutex.Lock();
  s->cancel = true;
  bool done = s->done;
  if (!done) s->abandoned = true;
  s->mutex.Unlock();
  if (done) HexSearchFree(s);
}

int HexSearchRecordsLive() { return gHexSearchesLive.load(); }

void HexFindStart(HexView* hex, vorn::Ctx* ctx, bool forward, bool fresh) {
  if (!hex) return;
  // Keeps it to one search per view. It comes before the text is parsed, so a text that can't be
  // searched for also stops the search before it.
  HexCancelSearch(hex);
  HexSearch* s = HexSearchNew();
  if (!s) return;
  if (!HexParseNeedle(hex->searchText, s->needle, kHexNeedleMax, &s->needleLen, &s->ignoreCase)) {
    HexSearchFree(s);
    if (ctx)
      AppNotify(ctx, base::Str("That can't be searched for"), vorn::component::NotificationWarning, kHexMessageMs);
    return;
  }
  s->path = base::StrDup(hex->path);
  s->forward = forward;
  if (hex->hasSelection && !fresh) {
    // Continues one byte past the selection's start, not its end, so overlapping matches are
    // found: aa in aaaa matches at 0, 1 and 2. Backwards from 0 there is nothing left, and the
    // marker stands in for the -1 that a u64 can't hold.
    s->start = forward ? hex->selStart + 1 : (hex->selStart == 0 ? kHexBeforeStart : hex->selStart - 1);
  } else {
    s->start = hex->top;
  }
  // Everything the thread reads without the lock must be set by now, since it may start at once in
  // the next call.
  hex->search = s;
  if (!base::PlatThreadRun(base::MakeFunc0(&HexSearchThread, s))) {
    // No thread: the search ends at once without a match.
    s->mutex.Lock();
    s->done = true;
    s->mutex.Unlock();
  }
}

void HexViewFind(HexView* hex, vorn::Ctx* ctx, base::Str text) {
  if (!hex) return;
  // Copied before the old text is freed, so a text that points into the stored one survives.
  base::Str copy = base::StrDup(text);
  if (text.len > 0 && !copy.s) return;
  base::StrFree(hex->searchText);
  hex->searchText = copy;
  HexFindStart(hex, ctx, true, true);
}

bool HexViewTakeSearch(vorn::Ctx* ctx, HexView* hex) {
  if (!hex || !hex->search) return false;
  HexSearch* s = hex->search;
  s->mutex.Lock();
  bool done = s->done, found = s->found;
  u64 at = s->foundOffset;
  s->mutex.Unlock();
  if (!done) return false;
  // Taken out before the record is freed, as both are needed for the message or the selection.
  bool forward = s->forward;
  int len = s->needleLen;
  hex->search = nullptr;
  HexSearchFree(s);
  if (!found) {
    if (ctx) {
      AppNotify(ctx, base::Str(forward ? "No more matches below" : "No more matches above"),
                vorn::component::NotificationInfo, kHexMessageMs);
    }
    return true;
  }
  hex->hasSelection = true;
  hex->selStart = at;
  hex->selLen = len;
  u64 n = u64(hex->bytesPerRow);
  u64 shown = n * u64(hex->rows);
  // A match that is fully in view only moves the selection; the rows stay where they are.
  bool inside = at >= hex->top && at + u64(len) <= hex->top + shown;
  if (!inside) {
    // Otherwise the match lands about a quarter of the way down, with some context above it. With
    // 40 rows of 16 bytes, a match at 1000 gives 1000 - 160 = 840, rounded to 832.
    u64 back = n * u64(hex->rows / 4);
    u64 target = at > back ? at - back : 0;
    hex->top = target / n * n;
    HexClampTop(hex);
  }
  return true;
}

// --- The tab ---

vorn::El* RenderHexView(AppView* view, vorn::Ctx* ctx, HexView* hex, int uid) {
  if (!view || !ctx || !hex) return nullptr;
  base::Arena* a = ctx->arena;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  u8 family = t.mono_font_family.len > 0 ? vorn::FontFamilyIntern(t.mono_font_family) : 0;
  int visible = 0;
  // Must run before any row is built, as it settles the rows, the bytes per row and the top. It
  // works from the bounds the last frame stored, so a resize shows its effect one frame later.
  const u8* bytes = HexLayout(hex, HexCharWidth(ctx, family), &visible);

  vorn::El* content = vorn::Div(a)->FlexCol()->Grow(1)->Basis(0)->H(vorn::kSizeFull)->MinW(0)->ClipY()->PadX(10);
  content->BoundsOut(&hex->content);
  content->Child(HexHeaderRow(ctx, hex, family));
  u64 n = u64(hex->bytesPerRow);
  // Stops at the bytes there are: 40 visible bytes at 16 per row make rows of 16, 16 and 8.
  for (int r = 0; r < hex->rows && u64(r) * n < u64(visible); r++) {
    int from = r * hex->bytesPerRow;
    int count = visible - from < hex->bytesPerRow ? visible - from : hex->bytesPerRow;
    content->Child(HexDataRow(ctx, hex, hex->top + u64(from), bytes + from, count, family));
  }
  if (visible == 0 && hex->size > 0) {
    content->Child(vorn::TextEl(a, base::Str("The file could not be read"))->Font(kHexFontSize)->Fg(t.foreground));
  }

  vorn::El* track = vorn::Div(a)->W(kHexTrackW)->H(vorn::kSizeFull)->Shrink0();
  track->BoundsOut(&hex->track);
  track->OnMouseDown(vorn::ListenWithArg(vorn::Entity<AppView>{view->entity}, &HexOnTrackDown, u64(i64(uid))));
  if (vorn::El* thumb = HexThumb(ctx, hex)) track->Child(thumb);

  vorn::El* body = vorn::Div(a)->FlexRow()->W(vorn::kSizeFull)->Grow(1)->MinH(0)->PadT(4);
  body->Child(content)->Child(track);

  vorn::component::StatusBar* bar = vorn::component::StatusBar::New(ctx);
  bool running = hex->search != nullptr;
  bar->Left(HexStatusButton(ctx, view, "hex-as-text", "View As Text", "View As Text\tShift+F3", &HexOnViewAsText, uid));
  bar->Left(HexStatusButton(ctx, view, "hex-go-to", "Go To Offset", "Go To Offset\tCtrl+G", &HexOnGoTo, uid));
  bar->Left(HexStatusButton(ctx, view, "hex-find", "Find", "Find\tCtrl+F", &HexOnFind, uid));
  if (running) {
    bar->Left(HexStatusButton(ctx, view, "hex-find-cancel", "Cancel", "Cancel\tEsc", &HexOnFindCancel, uid));
  } else if (hex->searchText.len > 0) {
    bar->Left(HexStatusButton(ctx, view, "hex-find-next", "Next", "Next\tF3", &HexOnFindNext, uid));
    bar->Left(HexStatusButton(ctx, view, "hex-find-prev", "Previous", "Previous\tCtrl+F3", &HexOnFindPrev, uid));
  }
  bar->Right(HexStatusTemp(hex));

  vorn::El* root =
      vorn::Div(a)->FlexCol()->W(vorn::kSizeFull)->Grow(1)->MinH(0)->Bg(vorn::ThemeTokenByKey(t, "background"));
  root->PathId(base::fmt("hex-tab-%d", uid));
  root->Child(body)->Child(bar->IntoEl());
  return root;
}

bool HexViewKey(AppView* view, vorn::Ctx* ctx, HexView* hex, const vorn::KeyEvent* e) {
  if (!hex || !e || e->character != 0 || e->key == 0) return false;
  // Handled before the modifier test, and used only while a search runs; otherwise the key is left
  // for others.
  if (e->key == kHexKeyEscape) {
    if (!hex->search) return false;
    HexCancelSearch(hex);
    HexRedraw(ctx);
    return true;
  }
  // Leaves Shift and Alt combinations to other handlers, among them the Shift+F3 that the status
  // bar names for going back to text.
  if (e->shift || e->alt) return false;
  if (e->ctrl && e->key == kHexKeyF) {
    HexOpenFindPrompt(view, ctx, hex);
    return true;
  }
  if (e->ctrl && e->key == kHexKeyG) {
    HexOpenGoToPrompt(view, ctx, hex);
    return true;
  }
  if (e->key == kHexKeyF3) {
    HexFindAgain(view, ctx, hex, !e->ctrl);
    return true;
  }
  // One row less than is visible, so a row of the old page stays in sight, but at least 1.
  i64 page = (hex->rows > 2 ? hex->rows : 2) - 1;
  switch (e->key) {
    case kHexKeyPageUp:
      HexScrollRows(hex, -page);
      break;
    case kHexKeyPageDown:
      HexScrollRows(hex, page);
      break;
    case kHexKeyHome:
      hex->top = 0;
      HexClampTop(hex);
      break;
    case kHexKeyEnd:
      hex->top = HexLastTopOffset(hex);
      HexClampTop(hex);
      break;
    case kHexKeyUp:
      HexScrollRows(hex, -1);
      break;
    case kHexKeyDown:
      HexScrollRows(hex, 1);
      break;
    default:
      return false;
  }
  HexRedraw(ctx);
  return true;
}

bool HexViewOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  return HexViewKey(view, ctx, TextActiveHex(view), event);
}

bool HexViewWheel(HexView* hex, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) {
  if (!hex || !wheel) return false;
  hex->wheelRemainder += wheel->dy;
  // Truncates towards zero, so small steps add up in both directions: a delta of 50 moves two rows
  // and keeps 10, and another 10 then completes the third.
  float steps = std::trunc(hex->wheelRemainder / kHexWheelStep);
  hex->wheelRemainder -= steps * kHexWheelStep;
  if (steps != 0) {
    HexScrollRows(hex, -i64(steps));
    HexRedraw(ctx);
  }
  return true;
}

void HexViewTrackPress(HexView* hex, vorn::Ctx* ctx, float y) {
  if (!hex) return;
  hex->dragging = true;
  HexThumbTo(hex, y);
  HexRedraw(ctx);
}

bool HexViewPointerMove(HexView* hex, vorn::Ctx* ctx, const vorn::MouseMoveEvent* move) {
  if (!hex || !move || !hex->dragging) return false;
  // Catches a release that never reached the view: the first move without the button held ends the
  // drag instead of pulling the thumb along.
  if (!move->buttonHeld || move->button != vorn::MouseLeft) {
    hex->dragging = false;
    return false;
  }
  HexThumbTo(hex, move->y);
  HexRedraw(ctx);
  return true;
}

void HexViewPointerUp(HexView* hex) {
  if (hex) hex->dragging = false;
}

void HexOnTrackDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* down, u64 uid) {
  HexView* hex = HexActiveWithUid(view, uid);
  if (hex && down) HexViewTrackPress(hex, ctx, down->y);
}
