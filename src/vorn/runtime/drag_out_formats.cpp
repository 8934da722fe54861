// What a drag-out offers and how its image preview is sized and framed, and the small file-name
// rules of open and save panels (pattern extensions, a default extension, a repeated one). Pure
// functions over their arguments; results named Temp live in the calling thread's temp arena.

#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/runtime/drag_out.h"

namespace vorn {

namespace {

bool IsPathSep(char c) { return c == '/' || c == '\\'; }

// Where the file name starts: after the last '/' or '\'.
int NameStart(base::Str path) {
  for (int i = path.len - 1; i >= 0; i--) {
    if (IsPathSep(path.s[i])) return i + 1;
  }
  return 0;
}

u8 Clamp255(int v) { return (u8)(v > 255 ? 255 : v); }

}  // namespace

bool AppCanDragOut(App* app) { return app != nullptr; }

int DragOutFormats(const DragOutData& data, DragOutFormat* out) {
  int n = 0;
  if (data.text.len > 0) out[n++] = kDragOutText;
  if (data.paths.len > 0) out[n++] = kDragOutFiles;
  if (data.image && data.imageLen > 0) out[n++] = kDragOutImage;
  return n;
}

base::Str DragOutImageName(const DragOutData& data) {
  return data.imageName.len > 0 ? data.imageName : base::Str("image.png");
}

DragOutPreview DragOutPreviewSize(const DragOutData& data, int width, int height, float scale) {
  DragOutPreview p;
  if (width <= 0 || height <= 0) return p;
  float target = std::round(data.previewSize * (scale > 0 ? scale : 1.0f));
  if (!(target > 15)) return p;  // also refuses NaN
  int larger = width > height ? width : height;
  if (target < (float)larger) {
    int t = (int)target;
    width = width * t / larger > 0 ? width * t / larger : 1;
    height = height * t / larger > 0 ? height * t / larger : 1;
  }
  p.width = width;
  p.height = height;
  float fx = data.hotX < 0 ? 0 : (data.hotX > 1 ? 1 : data.hotX);
  float fy = data.hotY < 0 ? 0 : (data.hotY > 1 ? 1 : data.hotY);
  if (fx != fx) fx = 0;
  if (fy != fy) fy = 0;
  int hx = (int)(fx * (float)width), hy = (int)(fy * (float)height);
  p.hotX = hx < width - 1 ? hx : width - 1;
  p.hotY = hy < height - 1 ? hy : height - 1;
  return p;
}

void DragOutPreviewFrame(u8* rgba, int width, int height, int stride) {
  if (!rgba || width <= 0 || height <= 0) return;
  for (int y = 0; y < height; y++) {
    u8* row = rgba + (size_t)y * (size_t)stride;
    for (int x = 0; x < width; x++) {
      u8* px = row + (size_t)x * 4;
      if (y == 0 || y == height - 1 || x == 0 || x == width - 1) {
        px[0] = px[1] = px[2] = 60;
      } else {
        int gain = 255 - px[3];
        for (int c = 0; c < 3; c++) px[c] = Clamp255(px[c] + gain);
      }
      px[3] = 255;
    }
  }
}

bool PathPatternExts(base::Str patterns, base::Vec<base::Str>* out) {
  if (patterns.len < 0) return true;
  int entry = out->len;
  int start = 0;
  for (int i = 0; i <= patterns.len; i++) {
    if (i < patterns.len && patterns.s[i] != ';') continue;
    base::Str piece = base::StrTrimAscii(base::Str(patterns.s + start, i - start));
    start = i + 1;
    if (base::StrEq(piece, "*") || base::StrEq(piece, "*.*")) {
      out->len = entry;
      return false;
    }
    if (piece.len > 2 && piece.s[0] == '*' && piece.s[1] == '.') out->Append(base::Str(piece.s + 2, piece.len - 2));
  }
  return true;
}

base::Str PathWithDefaultExtTemp(base::Str path, base::Str ext) {
  if (ext.len > 0 && ext.s[0] == '.') ext = base::Str(ext.s + 1, ext.len - 1);
  int name = NameStart(path);
  bool hasExt = false;
  for (int i = name + 1; i < path.len; i++) hasExt = hasExt || path.s[i] == '.';
  bool endsWithSep = path.len > 0 && IsPathSep(path.s[path.len - 1]);
  if (hasExt || ext.len <= 0 || endsWithSep) return base::StrDupTemp(path);
  int n = path.len + 1 + ext.len;
  char* out = (char*)base::GetTempArena()->Push((u64)n + 1, 1, false);
  if (!out) return base::Str();
  for (int i = 0; i < path.len; i++) out[i] = path.s[i];
  out[path.len] = '.';
  for (int i = 0; i < ext.len; i++) out[path.len + 1 + i] = ext.s[i];
  out[n] = 0;
  return base::Str(out, n);
}

base::Str PathDropRepeatedExtTemp(base::Str path) {
  int name = NameStart(path);
  int first = -1, second = -1, dots = 0;
  for (int i = name; i < path.len; i++) {
    if (path.s[i] != '.') continue;
    if (++dots == 1) first = i;
    else if (dots == 2) second = i;
  }
  if (dots != 2) return base::StrDupTemp(path);
  base::Str middle(path.s + first + 1, second - first - 1);
  base::Str last(path.s + second + 1, path.len - second - 1);
  bool repeated = base::StrStartsWith(middle, last);  // an empty final extension always qualifies
  return base::StrDupTemp(repeated ? base::Str(path.s, second) : path);
}

}  // namespace vorn
