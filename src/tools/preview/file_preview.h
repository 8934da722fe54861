#pragma once
// The preview of a folder's selected row inside the preview panel: the first lines of a text
// file, a picture, or a title with facts laid out as aligned key and value columns; the same
// key and value layout serves the tool places' previews.
//
//   RenderFilePreview ── PreviewCacheFind / PreviewCacheNew (preview.h)
//     ├─ facts only: folders, store and archive paths, slow file systems
//     ├─ PreviewLoadImage (the image viewer's decoder) ── picture and FileInfoCol
//     └─ PreviewReadHead ── PreviewTextFrom ── the text lines
//   FileInfoCol ── FileInfoLinesTemp facts ── PreviewKeyValuesEl (up to six columns)

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
struct FileRow;
namespace vorn {
struct Ctx;
struct El;
struct RenderImage;
}  // namespace vorn

// Bytes read from the start of a file, lines shown and bytes written of one line.
constexpr int kPreviewHeadBytes = 16384;
constexpr int kPreviewMaxLines = 40;
constexpr int kPreviewLineBytes = 400;
// The largest side of a decoded preview picture, in pixels.
constexpr int kPreviewImageSide = 512;

// A key and its value, views into a facts text.
struct KeyValue {
  base::Str key;
  base::Str value;
};

// The preview of a folder's selected row.
vorn::El* RenderFilePreview(AppView* view, vorn::Ctx* ctx);

// Up to max_bytes from the start of a local regular file, in a malloc'd buffer with a NUL after
// them (the caller frees it); null when it cannot be opened or is no regular file. The file is
// opened without blocking, so a FIFO or device under a text file's name never stalls the caller.
base::Str PreviewReadHead(base::Str path, int max_bytes);
// The text shown for a file's head (complete: the head is the whole file): a byte-order mark
// skipped, carriage returns dropped, tabs as four spaces, lines cut after 400 bytes on a whole
// character, a cut last line dropped unless it is the first, at most 40 lines, each ending with a
// line feed. Heap (free with base::StrFree); null for binary content (a NUL byte).
base::Str PreviewTextFrom(base::Str head, bool complete);
// The facts of a row: its type when given, its size unless it is a folder, its modification time
// when known, then the extra lines.
base::Str FileInfoLinesTemp(const FileRow* row, base::Str type, base::Str extra);
// The "Key: value" pairs of a facts text, in the temp arena; *count gets their number.
KeyValue* PreviewPairsTemp(base::Str facts, int* count);
// The row's label over the key and value layout of its facts.
vorn::El* FileInfoCol(AppView* view, vorn::Ctx* ctx, const FileRow* row, base::Str facts, float reserved_width);
// The key and value layout in up to six columns; *copy_text gets the pairs as "Key: value" lines
// (temp arena) for the copy button.
vorn::El* PreviewKeyValuesEl(AppView* view, vorn::Ctx* ctx, const KeyValue* pairs, int count, base::Str* copy_text,
                             float reserved_width);

// --- Platform preview services ---

// Decodes an image for the preview (largest side at most 512 pixels when the decoder can reduce
// it); *facts gets its pixel size as a facts line (heap). False when it cannot be decoded.
bool PreviewLoadImage(base::Str path, int largest_side, vorn::RenderImage** image, base::Str* facts);
// A path on a network or user-space (FUSE) file system: its preview shows facts only, as reading
// it could stall the window.
bool PreviewPathIsSlow(base::Str path);
