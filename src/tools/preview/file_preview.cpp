// The file preview of the preview panel and the key and value layout of every preview. A file is
// read at most once per change of its size or time: the panel's four-entry cache keeps the text,
// facts and picture between frames, and only the first 16 KiB of a file are read, from regular
// files only, without blocking. Main thread only.

#include "tools/preview/file_preview.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/remote_path.h"
#include "fs/s3/fs_s3.h"
#include "settings/settings.h"
#include "text_tab/text_encoding.h"
#include "tools/image_view/image_view.h"
#include "tools/preview/preview.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/image/render_image.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/selection.h"
#include "window/ui_style.h"

namespace {

// n zeroed records in the calling thread's temp arena.
template <class T>
T* TempArray(int n) {
  return n > 0 ? static_cast<T*>(base::GetTempArena()->Push(u64(n) * sizeof(T), alignof(T), true)) : nullptr;
}

}  // namespace

// --- Reading a file's head ---

base::Str PreviewReadHead(base::Str path, int max_bytes) {
  if (path.len <= 0 || max_bytes < 0) return base::Str();
  TempArenaScope scope;
  int fd = open(CStrTemp(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return base::Str();
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return base::Str();
  }
  char* buf = (char*)malloc((size_t)max_bytes + 1);
  if (!buf) {
    close(fd);
    return base::Str();
  }
  int got = 0;
  while (got < max_bytes) {
    ssize_t n = read(fd, buf + got, (size_t)(max_bytes - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += (int)n;
  }
  close(fd);
  buf[got] = 0;
  return base::Str(buf, got);
}

// --- The text of a head ---

namespace {

constexpr int kPreviewTextCap = 16321;
constexpr int kPreviewTabSpaces = 4;

// The length of a cut line shortened so that it does not end inside a UTF-8 sequence.
int WholeCharactersEnd(const char* line, int len) {
  int lead = len - 1;
  while (lead > 0 && base::Utf8IsCont(line[lead])) lead--;
  if (lead < 0) return len;
  unsigned char c = (unsigned char)line[lead];
  int need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return lead + need > len ? lead : len;
}

// Copies one line into out at *w; false for a NUL byte (binary content).
bool CopyPreviewLine(base::Str line, char* out, int* w) {
  int start = *w;
  bool cut = false;
  for (int i = 0; i < line.len; i++) {
    if (*w - start >= kPreviewLineBytes) {
      cut = true;
      break;
    }
    char c = line.s[i];
    if (c == 0) return false;
    if (c == '\r') continue;
    if (c == '\t') {
      for (int k = 0; k < kPreviewTabSpaces; k++) out[(*w)++] = ' ';
    } else {
      out[(*w)++] = c;
    }
  }
  if (cut) *w = start + WholeCharactersEnd(out + start, *w - start);
  out[(*w)++] = '\n';
  return true;
}

}  // namespace

base::Str PreviewTextFrom(base::Str head, bool complete) {
  if (head.len < 0 || (head.len > 0 && !head.s)) return base::Str();
  int pos = 0;
  if (head.len >= 3 && (unsigned char)head.s[0] == 0xEF && (unsigned char)head.s[1] == 0xBB &&
      (unsigned char)head.s[2] == 0xBF) {
    pos = 3;
  }
  char* out = (char*)malloc(kPreviewTextCap);
  if (!out) return base::Str();
  int w = 0, lines = 0;
  while (pos < head.len && lines < kPreviewMaxLines) {
    const char* lf = (const char*)memchr(head.s + pos, '\n', (size_t)(head.len - pos));
    int end = lf ? (int)(lf - head.s) : head.len;
    // A line the head cut off would show a fragment; the first line is kept even so.
    if (!lf && !complete && lines > 0) break;
    if (!CopyPreviewLine(base::Str(head.s + pos, end - pos), out, &w)) {
      free(out);
      return base::Str();
    }
    lines++;
    pos = end + 1;
  }
  out[w] = 0;
  return base::Str(out, w);
}

// --- Facts ---

base::Str FileInfoLinesTemp(const FileRow* row, base::Str type, base::Str extra) {
  if (!row) return extra.len > 0 ? base::StrDupTemp(extra) : base::Str();
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  if (type.len > 0) b.Append(base::fmt("Type: %s\n", type));
  if (!row->isDir) b.Append(base::fmt("Size: %s\n", FileSizeTemp(row->size)));
  if (row->modTime != 0)
    b.Append(base::fmt("Modified: %s\n", FormatGoFileTimeTemp(base::Str("2006-01-02 15:04"), row->modTime)));
  if (extra.len > 0) b.Append(extra);
  return b.AsStr();
}

KeyValue* PreviewPairsTemp(base::Str facts, int* count) {
  *count = 0;
  int lines = 1;
  for (int i = 0; i < facts.len; i++) lines += facts.s[i] == '\n';
  KeyValue* pairs = TempArray<KeyValue>(lines);
  if (!pairs) return nullptr;
  int pos = 0;
  while (pos < facts.len) {
    const char* lf = (const char*)memchr(facts.s + pos, '\n', (size_t)(facts.len - pos));
    int end = lf ? (int)(lf - facts.s) : facts.len;
    base::Str line(facts.s + pos, end - pos);
    const char* colon = (const char*)memchr(line.s, ':', (size_t)line.len);
    int at = colon ? (int)(colon - line.s) : -1;
    // A key needs a value after its colon; the value starts after ": ".
    if (at >= 0 && at + 1 < line.len) {
      int v = std::min(at + 2, line.len);
      pairs[(*count)++] = KeyValue{base::Str(line.s, at), base::Str(line.s + v, line.len - v)};
    }
    pos = end + 1;
  }
  return pairs;
}

// --- The key and value layout ---

namespace {

// Between columns, and between a key and its value.
constexpr float kKvColumnGap = 28;
constexpr float kKvPairGap = 12;
constexpr float kKvRowH = 18;
constexpr int kKvMaxColumns = 6;
// The panel's padding (12 each side) and the room of its buttons at the right.
constexpr float kKvPanelPadding = 24;
constexpr float kKvButtonRoom = 40;
// Without a window to measure in, a byte is this wide.
constexpr float kKvBytePoints = 7;

float KvTextW(vorn::Ctx* ctx, base::Str text) {
  if (!ctx || !ctx->window) return kKvBytePoints * float(text.len);
  return UiMeasureText(&ctx->window->paint, text, float(UiFont() - 1), false).w;
}

float KvAvailableW(AppView* view, vorn::Ctx* ctx, float reserved) {
  float panel = view && view->previewBounds.w > 0 ? view->previewBounds.w
                : ctx && ctx->window              ? vorn::WindowSize(ctx->window).width
                                                  : 0;
  return panel - kKvPanelPadding - kKvButtonRoom - reserved;
}

struct KvPlan {
  int columns = 1;
  bool* fits = nullptr;  // per pair: placed in the columns (else on a row of its own below)
  int fitting = 0;
};

// The column count that needs the fewest rows (the smaller count on a tie).
KvPlan PlanColumns(const float* valueW, int count, float labelW, float available) {
  KvPlan best;
  best.fits = TempArray<bool>(count);
  bool* trial = TempArray<bool>(count);
  if (!best.fits || !trial) return best;
  int bestRows = -1;
  for (int j = 1; j <= kKvMaxColumns; j++) {
    float column = (available - float(j - 1) * kKvColumnGap) / float(j);
    int fitting = 0;
    for (int i = 0; i < count; i++) {
      trial[i] = j == 1 || labelW + valueW[i] <= column;
      fitting += trial[i];
    }
    int rows = (fitting + j - 1) / j + (count - fitting);
    if (bestRows >= 0 && rows >= bestRows) continue;
    bestRows = rows;
    best.columns = j;
    best.fitting = fitting;
    std::copy(trial, trial + count, best.fits);
  }
  return best;
}

vorn::El* KvText(vorn::Ctx* ctx, base::Str text, vorn::Rgba colour) {
  return vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))->Font(float(UiFont() - 1))->Fg(colour);
}

}  // namespace

vorn::El* PreviewKeyValuesEl(AppView* view, vorn::Ctx* ctx, const KeyValue* pairs, int count, base::Str* copy_text,
                             float reserved_width) {
  if (copy_text) *copy_text = base::Str();
  vorn::El* root = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->MinW(0);
  if (!pairs || count <= 0) return root;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  float* keyW = TempArray<float>(count);
  float* valueW = TempArray<float>(count);
  if (!keyW || !valueW) return root;
  float widestKey = 0;
  base::StrBuilder copy;
  copy.arena = base::GetTempArena();
  for (int i = 0; i < count; i++) {
    keyW[i] = KvTextW(ctx, pairs[i].key);
    valueW[i] = KvTextW(ctx, pairs[i].value);
    widestKey = std::max(widestKey, keyW[i]);
    copy.Append(base::fmt("%s: %s\n", pairs[i].key, pairs[i].value));
  }
  if (copy_text) *copy_text = copy.AsStr();
  KvPlan plan = PlanColumns(valueW, count, widestKey + kKvPairGap, KvAvailableW(view, ctx, reserved_width));
  if (!plan.fits) return root;
  if (plan.fitting > 0) {
    vorn::El* columns = vorn::Div(ctx->arena)->FlexRow()->WFrac(1)->ItemsStart()->GapX(kKvColumnGap);
    int perColumn = (plan.fitting + plan.columns - 1) / plan.columns;
    int next = 0;
    for (int c = 0; c < plan.columns; c++) {
      // The column's pairs: the next perColumn fitting ones; its keys are as wide as its widest.
      int first = next, taken = 0;
      float columnKey = 0;
      for (; next < count && taken < perColumn; next++) {
        if (!plan.fits[next]) continue;
        taken++;
        columnKey = std::max(columnKey, keyW[next]);
      }
      vorn::El* column = vorn::Div(ctx->arena)->FlexCol()->Grow(1)->Basis(0)->MinW(0);
      for (int i = first; i < next; i++) {
        if (!plan.fits[i]) continue;
        vorn::El* pair = vorn::Div(ctx->arena)->FlexRow()->WFrac(1)->H(kKvRowH)->ItemsCenter()->GapX(kKvPairGap);
        pair->Child(KvText(ctx, pairs[i].key, t.muted_foreground)->W(columnKey + 1)->Shrink0());
        pair->Child(KvText(ctx, pairs[i].value, t.foreground)->Truncate()->MinW(0));
        column->Child(pair);
      }
      columns->Child(column);
    }
    root->Child(columns);
  }
  for (int i = 0; i < count; i++) {
    if (plan.fits[i]) continue;
    vorn::El* row = vorn::Div(ctx->arena)->FlexRow()->WFrac(1)->ItemsStart()->GapX(kKvPairGap)->PadY(1);
    row->Child(KvText(ctx, pairs[i].key, t.muted_foreground)->W(widestKey + 1)->Shrink0());
    row->Child(KvText(ctx, pairs[i].value, t.foreground)->Wrap()->Grow(1)->MinW(0));
    root->Child(row);
  }
  return root;
}

vorn::El* FileInfoCol(AppView* view, vorn::Ctx* ctx, const FileRow* row, base::Str facts, float reserved_width) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* column = vorn::Div(ctx->arena)->FlexCol()->Grow(1)->MinW(0)->GapY(2);
  base::Str label = row ? (row->label.len > 0 ? row->label : row->name) : base::Str();
  column->Child(vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, label))
                    ->Font(float(UiFont()))
                    ->Semibold()
                    ->Fg(t.foreground)
                    ->Truncate()
                    ->MinW(0));
  int count = 0;
  KeyValue* pairs = PreviewPairsTemp(facts, &count);
  column->Child(PreviewKeyValuesEl(view, ctx, pairs, count, nullptr, reserved_width));
  return column;
}

// --- Platform preview services ---

bool PreviewLoadImage(base::Str path, int largest_side, vorn::RenderImage** image, base::Str* facts) {
  *image = nullptr;
  *facts = base::Str();
  ImageData* data = LoadDecodedImage(path, ImageSize{largest_side, largest_side});
  if (!data || !data->image) {
    delete data;
    return false;
  }
  // The preview keeps at most its side's pixels: four cached previews of large pictures would hold
  // hundreds of megabytes at full size.
  *image = vorn::RenderImageFitWithin(data->image, largest_side);
  if (!*image) {
    delete data;
    return false;
  }
  *facts = base::StrDup(base::fmt("Dimensions: %d x %d\n", (int)data->size.w, (int)data->size.h));
  delete data;
  return true;
}

bool PreviewPathIsSlow(base::Str path) {
  if (path.len <= 0) return false;
  TempArenaScope scope;
  struct statfs fs;
  if (statfs(CStrTemp(path), &fs) != 0) return false;
  // Network file systems and user-space ones (sshfs, cloud mounts): a read may wait on a server.
  static const unsigned long kSlowTypes[] = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x65735546,  // FUSE
      0x01021997,  // 9P
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x73757245,  // Coda
  };
  for (unsigned long type : kSlowTypes) {
    if ((unsigned long)fs.f_type == type) return true;
  }
  return false;
}

// --- The file preview ---

namespace {

// Fills a fresh cache entry (kind facts) by the first case that applies.
void FillFilePreview(PreviewCacheEntry* e, const FileRow* row, base::Str path) {
  if (row->isDir || RemoteIsPath(path) || PreviewPathIsSlow(path)) return;
  base::Str ext = PathExt(path);
  if (IsImageExt(ext)) {
    vorn::RenderImage* image = nullptr;
    base::Str facts;
    if (PreviewLoadImage(path, kPreviewImageSide, &image, &facts)) {
      e->kind = kPreviewImage;
      e->image = image;
      e->facts = facts;
      return;
    }
  }
  // Executables, shortcuts and sounds have no facts of their own on this platform; only text
  // files show more than the row's facts.
  if (!AppIsTextFilePath(path)) return;
  base::Str head = PreviewReadHead(path, kPreviewHeadBytes);
  if (!head.s) return;
  base::Str text = PreviewTextFrom(head, (u64)head.len >= row->size);
  free(head.s);
  if (text.len > 0) {
    e->kind = kPreviewText;
    e->text = text;
  } else {
    base::StrFree(text);
  }
}

base::Str PreviewTypeTemp(const FileRow* row, base::Str path) {
  if (row->isDir) return base::Str("Folder");
  base::Str ext = PathExt(path);
  return ext.len >= 2 ? base::Str(ext.s + 1, ext.len - 1) : base::Str();
}

vorn::El* PreviewNote(vorn::Ctx* ctx, base::Str text) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  return vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))->Font(float(UiFont() - 1))->Fg(t.muted_foreground);
}

vorn::El* TextLinesEl(vorn::Ctx* ctx, base::Str text) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* column = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->MinW(0)->ClipX();
  int pos = 0;
  while (pos < text.len) {
    const char* lf = (const char*)memchr(text.s + pos, '\n', (size_t)(text.len - pos));
    int end = lf ? (int)(lf - text.s) : text.len;
    base::Str line = end > pos ? base::Str(text.s + pos, end - pos) : base::Str(" ");
    vorn::El* el = vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, line))->Font(12)->Mono();
    if (t.mono_font_family.len > 0) el->FontFamily(t.mono_font_family);
    column->Child(el->LineHeight(1.35f)->Shrink0()->Fg(t.foreground));
    pos = end + 1;
  }
  return column;
}

// The metadata line of an S3 object, asked again whenever its size or time changes.
base::Str S3FactsTemp(vorn::Ctx* ctx, const FileRow* row, base::Str path) {
  if (row->isDir || RemoteStoreKindOf(path) != RemoteStoreS3) return base::Str();
  base::Str text;
  switch (S3ObjectMetaTemp(path, row->size ^ row->modTime, &text)) {
    case kS3MetaDone:
      return text;
    case kS3MetaFetching:
      // The panel polls until the answer is there.
      if (ctx->window) vorn::WindowRequestAnimationFrame(ctx->window);
      return base::Str("Metadata: loading...\n");
    default:
      return base::Str("Metadata: could not be read\n");
  }
}

}  // namespace

vorn::El* RenderFilePreview(AppView* view, vorn::Ctx* ctx) {
  int selected = AppSelectedCount(view);
  if (selected >= 2) {
    base::Str note = base::fmt("%s items selected", FormatCountTemp(selected));
    return PreviewPanelFrame(view, ctx, PreviewNote(ctx, note), base::Str());
  }
  int r = AppSingleSelectedRow(view);
  const FileRow* row = r >= 0 ? view->list.rows[r] : nullptr;
  // ".." is the way up, not an item of the folder: it has nothing to preview.
  bool parent = row && row->name.len == 2 && row->name.s[0] == '.' && row->name.s[1] == '.';
  if (!row || !FileRowIsItem(row) || parent) {
    return PreviewPanelFrame(view, ctx, PreviewNote(ctx, base::Str("Select a file to preview it")), base::Str());
  }
  base::Str path = FileRowPathTemp(&view->list, r);
  PreviewCacheEntry* e = PreviewCacheFind(path);
  if (!e || e->modTime != row->modTime || e->size != row->size) {
    e = PreviewCacheNew(path, e);
    e->modTime = row->modTime;
    e->size = row->size;
    e->kind = kPreviewFacts;
    FillFilePreview(e, row, path);
  }
  if (e->kind == kPreviewText) return PreviewPanelFrame(view, ctx, TextLinesEl(ctx, e->text), e->text);

  base::Str type = PreviewTypeTemp(row, path);
  base::StrBuilder extra;
  extra.arena = base::GetTempArena();
  extra.Append(e->facts);
  extra.Append(S3FactsTemp(ctx, row, path));
  base::Str facts = FileInfoLinesTemp(row, type, extra.AsStr());
  base::Str label = row->label.len > 0 ? row->label : row->name;
  base::Str copy = base::fmt("%s\n%s", label, facts);
  int setting = SettingsPreviewHeight();
  if (e->kind == kPreviewImage && e->image) {
    float side = setting > 0 ? PreviewHeightRule(setting) - 20 : 132;
    vorn::El* body = vorn::Div(ctx->arena)->FlexRow()->WFrac(1)->ItemsStart()->GapX(16);
    vorn::El* box = vorn::Div(ctx->arena)->W(side)->H(side)->ItemsCenter()->JustifyCenter()->Shrink0();
    base::Str alt = base::StrDup(ctx->arena, label);
    if (vorn::El* image = vorn::ImageEl(ctx->arena, vorn::ImageSource::FromRender(e->image), alt)) {
      box->Child(image->W(side)->H(side));
    }
    body->Child(box);
    body->Child(FileInfoCol(view, ctx, row, facts, setting > 0 ? PreviewHeightRule(setting) - 4 : 148));
    return PreviewPanelFrame(view, ctx, body, copy);
  }
  return PreviewPanelFrame(view, ctx, FileInfoCol(view, ctx, row, facts, 0), copy);
}
