#pragma once
// Drag-out: a drag that leaves the application with text, file paths or an image. The window
// owns the request while the drag runs; the requester's listener gets exactly one result,
// as fn(data, ctx, const u8* result[, arg]).
//
//   WindowStartDragOut ── nothing to drag or one running: result 4 at once
//                      └─ PlatStartDragOut (the backend's drag; the headless backend parks it
//                         until TestFinishDragOut while the test platform is on) ── refused: result 4
//   DragOutFinish ── mouse-up while the button is held ── listener ── redraw ── free

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct Window;

struct DragOutData {
  base::Str text{};
  const u8* image = nullptr;  // encoded PNG
  int imageLen = 0;
  base::Str imageName{};     // "image.png" when empty
  base::Str paths{};         // absolute paths separated by line feeds
  float previewSize = 0;     // the preview's larger side, points
  float hotX = 0, hotY = 0;  // fractions of the preview under the pointer
  bool allowMove = false;
  bool allowLink = false;
};

enum DragOutResult : u8 {
  kDragOutCopied = 0,
  kDragOutMoved = 1,
  kDragOutLinked = 2,
  kDragOutCancelled = 3,
  kDragOutNotStarted = 4,
};

struct DragOutRequest {
  App* app = nullptr;
  Window* window = nullptr;
  Listener listener;
  DragOutData data;        // text, paths, image name and image bytes are heap copies owned here
  void* source = nullptr;  // the platform's drag source
};

enum DragOutFormat : u8 {
  kDragOutText = 0,
  kDragOutFiles = 1,
  kDragOutImage = 2,
};

// The preview of a dragged image: its pixel size and the pixel under the pointer.
struct DragOutPreview {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
};

// The result of a drag the target ended with these operations offered back: moved when it moved
// (a generic operation counts as a move) and moving was allowed, else copied when it copied,
// else linked when it linked, else cancelled. A move that was not allowed is no move.
u8 DragOutResultOf(bool moved, bool copied, bool linked, bool allowMove);

// Every application can start a drag-out here (false for null).
bool AppCanDragOut(App* app);
// The formats present, in the order text, files, image; their count (0 to 3).
int DragOutFormats(const DragOutData& data, DragOutFormat* out);
base::Str DragOutImageName(const DragOutData& data);
// All zero when no preview is to be shown (a target side of 15 pixels or less).
DragOutPreview DragOutPreviewSize(const DragOutData& data, int width, int height, float scale);
// Frames a premultiplied RGBA preview in place: a dark grey border, the rest over white.
void DragOutPreviewFrame(u8* rgba, int width, int height, int stride);

// --- File names for open and save panels ---
// Appends the extensions of a ";"-separated pattern list ("*.png; *.jpeg") as views into it;
// false (out back as it was) when a pattern means any file ("*" or "*.*").
bool PathPatternExts(base::Str patterns, base::Vec<base::Str>* out);
// The path with ".ext" appended unless its file name already has an extension (a leading dot
// does not count), the extension is empty or the path ends with a separator.
base::Str PathWithDefaultExtTemp(base::Str path, base::Str ext);
// "shot.png.png" -> "shot.png": a name with two dots whose middle extension starts with its
// final one loses the final one.
base::Str PathDropRepeatedExtTemp(base::Str path);

// Hands the request to the backend (PlatStartDragOut, plat.h).
bool WindowStartDragOut(Window* w, const DragOutData& data, Listener listener);
// Ends a request: the window forgets it, the requester gets the result, the request is freed.
void DragOutFinish(DragOutRequest* r, u8 result);
void DragOutRequestFree(DragOutRequest* r);
void DragOutWindowClosed(Window* w);

}  // namespace vorn
