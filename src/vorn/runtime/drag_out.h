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

// Hands the request to the backend (PlatStartDragOut, plat.h).
bool WindowStartDragOut(Window* w, const DragOutData& data, Listener listener);
// Ends a request: the window forgets it, the requester gets the result, the request is freed.
void DragOutFinish(DragOutRequest* r, u8 result);
void DragOutRequestFree(DragOutRequest* r);
void DragOutWindowClosed(Window* w);

}  // namespace vorn
